/*
 * Drives the shared widgets, dialogs, card drawing, text helpers and list search through real Qt
 * events, and compares what they draw, emit and tell a screen reader with expected values. The
 * fixture puts the process-wide state (theme, language, message bar, prepared confirmation
 * answers) into a known condition around each of its tests. A typical test builds a TestWindow,
 * shows it, acts through QTest, calls testsupport::settle() and then reads the result, since an
 * answer read before the events have run can still be the old one. Layout is checked either on the
 * rectangles of the layout functions or on the pixels of a painted image. Many tests walk a table
 * of cases, with SCOPED_TRACE naming the case that failed.
 */
#include "core/dialogs/ConfirmDialog.h"
#include "core/dialogs/DoneDialog.h"
#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/i18n/LineText.h"
#include "core/shell/LoadPages.h"
#include "core/shell/MessageBar.h"
#include "core/text/Format.h"
#include "core/text/ListFilter.h"
#include "core/ui/BalanceColour.h"
#include "core/ui/CardList.h"
#include "core/ui/DialogScrim.h"
#include "core/ui/FieldText.h"
#include "core/ui/FlowLayout.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "core/ui/QuantityStepper.h"
#include "core/ui/RecordCard.h"
#include "core/ui/ResponsiveRow.h"
#include "core/ui/RowActionsMenu.h"
#include "core/ui/SuggestionList.h"
#include "core/ui/Theme.h"
#include "core/ui/UniformRowsView.h"
#include "core/ui/WrappedLabel.h"
#include "support/DrawnText.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Decodes the char literals of the case tables, so that their accents and Arabic letters become
// single characters; a Latin-1 reading would split them into several.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A shown top-level window of a given width holding the widget under test.
class TestWindow final
{
public:
    // The window is created hidden, so a test can fill it before show() and the first layout
    // already has the widgets in it. The default height of 600 matters where something stands
    // against the bottom edge, such as a message bar.
    explicit TestWindow(int width, int height = 600) : m_window(std::make_unique<QWidget>())
    {
        // The window takes the layout over, and the layout makes the window the parent of what is
        // added to it, so everything goes when m_window is destroyed.
        m_window->setLayout(new QVBoxLayout);
        m_window->resize(width, height);
    }

    // Gives the widget back with its own type, so that a test can create, place and keep it in one
    // expression. The window becomes its owner: pass a widget made with new and do not delete it
    // afterwards.
    template <typename Widget> Widget *add(Widget *widget)
    {
        m_window->layout()->addWidget(widget);
        return widget;
    }

    // The widgets must be added and configured before this where a test checks the first layout.
    void show()
    {
        m_window->show();
        // Makes the window the active one without waiting for a window manager. Without an active
        // window no widget holds the keyboard focus, and the tests that press keys on the focus
        // widget would have no target.
        QApplication::setActiveWindow(m_window.get());
        testsupport::settle();
    }

    // Changes the width alone and lets the events run before it returns, so that states that
    // depend on the width (isNarrow(), isStacked()) can be read on the next line.
    void resize(int width)
    {
        m_window->resize(width, m_window->height());
        testsupport::settle();
    }

    // The TestWindow keeps the ownership. A dialog on the stack that takes this as its parent must
    // be declared after the TestWindow: it is then destroyed first, where the other order would
    // have the window delete an object on the stack.
    QWidget *get() const { return m_window.get(); }

private:
    std::unique_ptr<QWidget> m_window;
};

// Start and end state for the tests that touch shown windows, the language or the message bar.
// Tests written with plain TEST do without it and set up for themselves what they need, for
// instance the theme.
class WidgetsTest : public testing::Test
{
protected:
    // Runs before the test body, so the expected warnings are declared before a window can cause
    // them. A derived fixture that overrides this has to call it first.
    void SetUp() override
    {
        // What the offscreen platform cannot do for shown windows and pop-ups.
        for (const char *fragment : {"does not support propagateSizeHints",
                                     "does not support raise", "does not support grabbing"}) {
            // A Qt warning fails a test, so the three messages that the platform causes here are
            // declared by a fragment of their text.
            testsupport::expectQtWarning(QLatin1String(fragment));
        }
        core::applyAppTheme();
        // The literal expectations, such as "Actualiser" or "Annuler", are French, so the test
        // starts in French whatever language ran before it.
        testsupport::setLanguage(QStringLiteral("fr"));
    }
    // The message bar, the prepared confirmation answer and the language belong to the whole
    // application and would leak into the next test. The local windows of the test body are
    // already destroyed at this point; those that are members of a fixture still live.
    void TearDown() override
    {
        core::hideMessage();
        core::confirmationSeam().reset();
        testsupport::setLanguage(QStringLiteral("fr"));
        // Comes last, so that the events caused by the three resets above run within this test and
        // not in the next one.
        testsupport::settle();
    }
};

// Gives the dialog's button the focus and presses key on whatever has the focus then, as the
// keyboard does.
void pressEnterOn(QDialog &dialog, const char *button, Qt::Key key = Qt::Key_Return)
{
    // The dialog has to be shown and active before one of its buttons can take the focus.
    testsupport::settle();
    // The name must belong to a QPushButton of this dialog: findChild gives null for another name,
    // and the result is used at once.
    dialog.findChild<QPushButton *>(QLatin1String(button))->setFocus(Qt::TabFocusReason);
    // A failed ASSERT leaves this helper but not the test that called it, which then goes on
    // without a key having been pressed.
    ASSERT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton *>(QLatin1String(button)));
    // Sent to the focus widget and not to the dialog, so the key takes the same way as one typed
    // by a user who tabbed to the button.
    QTest::keyClick(QApplication::focusWidget(), key);
}

// ---- matchesQuery ------------------------------------------------------------------------------

struct QueryCase
{
    // Goes into the failure trace, so a wrong answer names the rule that was broken.
    const char *behaviour;
    QStringList fields;
    const char *query;
    // The answer expected from all the forms of the search that the test tries.
    bool matches;
};

// Asks each case in three forms: matchesQuery on the fields, a SearchQuery on the joined key, and
// a SearchIndex that holds all the cases as its rows. The joining is the point to keep in mind:
// "Ali", an empty field and "Alger" join to "ali  alger" with two blanks, so a query with a single
// blank does not find that row.
TEST_F(WidgetsTest, MatchesQueryAsOneSubstringOfTheJoinedFields)
{
    const QueryCase cases[] = {
        {"an empty query keeps every row", {text("Ali")}, "", true},
        {"a query of blanks keeps every row", {text("Ali")}, "   ", true},
        {"letter case is ignored on both sides", {text("Gros")}, "gROS", true},
        {"accented capitals are lowered too", {text("ÉPICERIE")}, "épi", true},
        {"the query is trimmed", {text("0555 12 34 56")}, "  12 34 ", true},
        {"inner blanks of the query are kept", {text("0555 12 34 56")}, "1234", false},
        {"fields are joined by one blank", {text("Ali"), text("0555")}, "ali 0555", true},
        {"an empty field still adds its blank",
         {text("Ali"), QString(), text("Alger")},
         "ali  alger",
         true},
        {"so a single blank does not bridge it",
         {text("Ali"), QString(), text("Alger")},
         "ali alger",
         false},
        {"a match may start inside a field", {text("P001"), text("Tabac")}, "01 tab", true},
        {"Arabic text matches as typed", {text("محمد"), text("الجزائر")}, "محمد ال", true},
        {"no match", {text("Ali"), text("0555")}, "omar", false},
        {"no row field: only an empty query passes", {}, "a", false},
    };
    for (const QueryCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const QString query = text(c.query);
        // The reference answer; the forms below are measured against the same expected value, so a
        // rule changed in one form alone shows up here.
        EXPECT_EQ(core::matchesQuery(c.fields, query), c.matches);
        // The split form used by long lists answers the same.
        EXPECT_EQ(core::SearchQuery(query).matches(core::searchKey(c.fields)), c.matches);
    }
    // So does the index of a whole list, every case a row of it: a match never runs from one
    // row's key into the next. Its keys may be given as texts or as views of texts.
    core::SearchIndex index;
    // Filled with the same rows as index but through string views, so both ways of adding a row
    // have to give the same keys.
    core::SearchIndex viewed;
    for (const QueryCase &c : cases) {
        index.append(c.fields);
        // value(0) copes with the case that has no field, where [0] would not. It returns a copy,
        // and the view outlives that copy; the characters stay valid because the copy shares them
        // with the string held in cases.
        const QStringView first = c.fields.value(0);
        // The length of a braced list is fixed in the source, so the field counts 3, 2 and 1 each
        // need a branch of their own. A case with four fields would end in the last branch and be
        // indexed as a row without fields: add a branch before adding such a case.
        if (c.fields.size() == 3) {
            viewed.append({first, c.fields[1], c.fields[2]});
        } else if (c.fields.size() == 2) {
            viewed.append({first, c.fields[1]});
        } else if (c.fields.size() == 1) {
            viewed.append({first});
        } else {
            viewed.append({});
        }
    }
    // Row n of both indexes is case n, since they were filled in the order of the table.
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const QueryCase &c = cases[row];
        SCOPED_TRACE(c.behaviour);
        for (core::SearchIndex *searched : {&index, &viewed}) {
            const std::vector<int> &rows = searched->matching(core::SearchQuery(text(c.query)));
            // Looks for the case's own row and ignores the others: the query is run against all
            // the rows at once, and an empty query, for example, keeps them all.
            EXPECT_EQ(std::find(rows.begin(), rows.end(), row) != rows.end(), c.matches);
        }
    }
}

// A code pasted from a message or sent by a scanner with a character that shows nothing before or
// after it finds its row as the code alone does, in every form of the search.
TEST_F(WidgetsTest, ACharacterThatShowsNothingAroundTheQueryIsNoPartOfIt)
{
    // The row that has to be found. It is appended second, so its position in the index is 1.
    const QStringList row = {text("6130000015838"), text("Huile Elio 5 L")};
    core::SearchIndex index;
    // A neighbour whose code differs in the last digit alone (6130000015830 against
    // 6130000015838). An index that dropped too much of the query would keep both rows and answer
    // {0, 1}.
    index.append({text("6130000015830"), text("Sucre")});
    index.append(row);
    for (const char16_t invisible : testsupport::kInvisibleCharacters) {
        for (const bool before : {true, false}) {
            // The invisible character goes in front of the code or behind it according to before,
            // never between its digits.
            const QString query = testsupport::aroundText(text("6130000015838"), invisible, before);
            SCOPED_TRACE(QString::number(invisible, 16).toStdString() +
                         (before ? " before" : " after"));
            EXPECT_TRUE(core::matchesQuery(row, query));
            EXPECT_TRUE(core::SearchQuery(query).matches(core::searchKey(row)));
            // The whole answer is compared, so finding the right row together with the neighbour
            // also fails.
            EXPECT_EQ(index.matching(core::SearchQuery(query)), std::vector<int>{1});
        }
    }
    // Between the joined letters of an Arabic word the zero-width non-joiner stays a letter of it.
    EXPECT_FALSE(core::matchesQuery({text("محمد")}, text("مح\u200Cمد")));
}

// Lower case written into a block (the search keys' and the reorder names'): what QString::toLower
// makes of every letter of the first pages of Unicode (Latin-1's capitals, × and ß, Latin
// Extended, Greek, Cyrillic, Arabic), alone after what the block holds and inside a word.
TEST_F(WidgetsTest, AppendLowerCaseLowersAsToLowerDoes)
{
    // Ends with a blank and starts with a capital. The capital has to survive: appendLowerCase
    // lowers the text it adds and leaves what the block already holds as it is.
    const QString held = text("Déjà ");
    // Runs from 1 to 0x7FF. These values lie below the surrogates, so each of them is a complete
    // character in one QChar.
    for (char16_t c = 1; c < 0x800; ++c) {
        const QString letter(QChar{c});
        QString block = held;
        // The letter on its own, behind text that is already in the block.
        core::appendLowerCase(block, letter);
        ASSERT_EQ(block, held + letter.toLower()) << int(c);
        // The same letter between others, so that a letter treated by its neighbours or by its
        // place in the text would show. The lower case can be longer than the original: toLower
        // makes two characters of İ (U+0130), so a block sized by the length of the text would be
        // too short.
        const QString word = text("AbÉ") + letter + text("Zé");
        QString lowered;
        core::appendLowerCase(lowered, word);
        // An ASSERT, so that the run stops at the first letter that differs, and the message gives
        // its code.
        ASSERT_EQ(lowered, word.toLower()) << int(c);
    }
}

// The rows whose fields hold typed, by a plain search of every row.
std::vector<int> plainSearch(const QList<QStringList> &rows, const QString &typed)
{
    // Serves as the reference for the index tests. The positions come out in ascending order, so
    // the result can be compared with matching() by ==, which checks the order as well as the
    // rows.
    std::vector<int> kept;
    for (int i = 0; i < rows.size(); ++i) {
        if (core::matchesQuery(rows[i], typed)) {
            kept.push_back(i);
        }
    }
    return kept;
}

// Typing on, erasing, and a row leaving the list: the index answers what a search of every row
// would.
TEST_F(WidgetsTest, ASearchIndexAnswersAsASearchOfEveryRow)
{
    // Small enough to check by hand: "huile d" should keep row 2 alone, "ali" rows 0 and 4 through
    // "Alimentation". One empty field and one Arabic row are among them.
    QList<QStringList> rows = {{text("P001"), text("Huile"), text("Alimentation")},
                               {text("P002"), text("Savon"), text("Hygiène")},
                               {text("P003"), text("Huile d'olive"), QString()},
                               {text("P010"), text("حليب"), text("ألبان")},
                               {text("P011"), text("Sel"), text("Alimentation")}};
    // One index answers the whole sequence of queries below. A result kept from the keystroke
    // before and reused where it no longer applies would therefore show.
    core::SearchIndex index;
    for (const QStringList &fields : std::as_const(rows)) {
        index.append(fields);
    }
    // Captures rows by reference, so after a removal it searches the shortened list without being
    // made anew.
    const auto expected = [&rows](const QString &typed) { return plainSearch(rows, typed); };
    // "li" and "p01" begin with a letter that appears first where the rest does not follow.
    const QStringList typing = {text("h"),  text("hu"),  text("hui"), text("huile d"), text("hui"),
                                text(""),   text("p01"), text("p0"),  text("ali"),     text("li"),
                                text("حل"), text("x"),   text("xy")};
    // The first pass runs on five rows, the second on the four that are left.
    for (int step = 0; step < 2; ++step) {
        for (const QString &typed : typing) {
            SCOPED_TRACE(typed.toStdString());
            EXPECT_EQ(index.matching(core::SearchQuery(typed)), expected(typed));
        }
        // A row leaves the list, then the same typing again.
        index.removeAt(1);
        // Both lists must lose the same row, or the positions no longer mean the same. The rows
        // behind it move up: "Huile d'olive" goes from position 2 to position 1.
        rows.removeAt(1);
    }
}

// Over a list of many keys, Latin and Arabic, in capitals and with accents, every kind of keystroke
// (the first letter, typing on, erasing, clearing) answers what a plain search of every key does,
// before and after rows leave the list.
TEST_F(WidgetsTest, ASearchIndexOfManyKeysAnswersAsAPlainSearchForEveryKeystroke)
{
    // Thirteen texts that mix capitals, accents, ligatures and Arabic. Words that differ in case
    // alone, such as "Huile" and "HUILE d'olive", must fall under the same query.
    const QStringList words = {text("Huile"),   text("HUILE d'olive"), text("Café moulu"),
                               text("CAFÉ"),    text("Élément"),       text("Ça va"),
                               text("حليب"),    text("ألبان"),         text("زيت الزيتون"),
                               text("Sel fin"), text("Œuf"),           text("İstanbul"),
                               text("ß straße")};
    QList<QStringList> rows;
    core::SearchIndex index;
    // 600 rows over 13 words repeat each word many times, so the answers are long lists of
    // positions and a single lost row is noticed.
    for (int i = 0; i < 600; ++i) {
        // Row 1 reads "P07919", "HUILE d'olive Élément", "31". The code is i * 7919 modulo 100000,
        // padded to five digits, so the codes are scattered: row 13 gives 102947, hence "P02947".
        // Each fifth row has an empty last field, which puts keys that end in a blank into the
        // index.
        const QStringList fields = {
            QStringLiteral("P%1").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0')),
            words[i % words.size()] + QLatin1Char(' ') + words[(i * 3 + 1) % words.size()],
            i % 5 == 0 ? QString() : QString::number(i * 31)};
        rows.append(fields);
        index.append(fields);
    }
    // Searches the live list by reference, as the rows are removed between the rounds.
    const auto expected = [&rows](const QString &typed) { return plainSearch(rows, typed); };
    // Includes queries at the edges of lower-casing: "i̇st" is the lower case of "İst" with two
    // characters for its first letter, and "ss" is asked next to "ß". What they should find is not
    // written down here; the plain search decides it.
    const QStringList typed = {text("huile d"), text("CAFÉ m"), text("élé"), text("ça"),
                               text("حليب ز"),  text("زيت"),    text("p0"),  text("p1234"),
                               text("93"),      text("œu"),     text("i̇st"), text("ss"),
                               text("ß"),       text("e m"),    text("zz"),  text("ل")};
    // Three rounds of the same keystrokes, on 600, 597 and 594 rows.
    for (int round = 0; round < 3; ++round) {
        for (const QString &word : typed) {
            // The states of the field as a user would produce them. For "p0" they are "p", "p0",
            // "p", the empty text, and "p0" again.
            QStringList steps;
            for (qsizetype length = 1; length <= word.size(); ++length) {
                steps.append(word.left(length)); // typing on
            }
            for (qsizetype length = word.size() - 1; length >= 1; --length) {
                steps.append(word.left(length)); // erasing
            }
            steps.append(QString()); // cleared
            // From the empty text straight to the whole word, a jump that cannot be answered by
            // narrowing the result of a shorter prefix.
            steps.append(word);      // pasted at once
            for (const QString &step : std::as_const(steps)) {
                SCOPED_TRACE(step.toStdString());
                // An ASSERT, since one wrong state would otherwise be followed by a flood of
                // others with the same cause.
                ASSERT_EQ(index.matching(core::SearchQuery(step)), expected(step));
            }
        }
        // Rows leave the list (the first, one in the middle, the last), then the same keystrokes.
        for (const auto &at : {std::function<int()>([] { return 0; }),
                               std::function<int()>([&] { return int(rows.size()) / 2; }),
                               std::function<int()>([&] { return int(rows.size()) - 1; })}) {
            // Read once before the two removals: called again after the first, it could name
            // another row.
            const int row = at();
            index.removeAt(row);
            rows.removeAt(row);
        }
        // Rows that were merely hidden from the answers and not taken out would still be counted
        // here.
        EXPECT_EQ(index.size(), rows.size());
    }
}

// ---- stepQuantity ------------------------------------------------------------------------------

struct StepCase
{
    // The texts before and after are written as the field shows them, with the decimal comma,
    // except in the case that types a point.
    const char *behaviour;
    const char *before;
    int step;
    const char *after;
    // Stands for two things at once: the value that stepQuantity returns, and whether
    // quantityEdited is emitted.
    bool reported;
};

// A badge keeps a gap from the text beside it in both directions: its outline never touches a
// product's code ("6133400100058 Important").
TEST_F(WidgetsTest, ABadgeStandsApartFromTheTextBesideItInBothDirections)
{
    // A red far from the grey scale, so that the pixels of the badge and those of the dark text
    // can be told apart after smoothing.
    const QColor red(220, 0, 0);
    core::RecordCard card;
    card.title = {core::cardText(QStringLiteral("6133400100058")),
                  core::cardChip(QStringLiteral("Important"), red)};
    // Wide enough for the title to be drawn whole, so the distance measured is the one the layout
    // intends and not the effect of shortening.
    const QRect row(0, 0, 700, 72);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        const QFont font = QApplication::font();
        // Layout and painting are two calls. The painter must get the same card, direction and
        // font as the layout, or the texts are drawn into rectangles measured for something else.
        const core::CardGeometry geometry =
            core::layoutRecordCard(card, row, false, direction, font);
        QImage image(row.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels; without the white ground they could be taken for
        // ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        core::paintRecordCard(painter, card, geometry, direction, font);
        // The painter has to finish before the image is read.
        painter.end();
        // The columns holding the text's dark ink and the badge's red.
        int inkFirst = row.width(), inkLast = -1, redFirst = row.width(), redLast = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // Red is tested first, as a strong red is dark too and could otherwise be taken
                // for text. Pale pixels from smoothed edges pass neither test and count as ground.
                if (pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110) {
                    redFirst = std::min(redFirst, x);
                    redLast = std::max(redLast, x);
                } else if (pixel.lightness() < 110) {
                    inkFirst = std::min(inkFirst, x);
                    inkLast = std::max(inkLast, x);
                }
            }
        }
        // The last column starts at -1, so a text or a badge that was not drawn at all fails here
        // and does not reach the gap calculation with meaningless numbers.
        ASSERT_GE(inkLast, 0);
        ASSERT_GE(redLast, 0);
        // Measured from the text towards the badge, which stands to its right or to its left
        // according to the direction. A difference of 6 between the columns leaves five free
        // columns.
        const int gap = direction == Qt::LeftToRight ? redFirst - inkLast : inkFirst - redLast;
        EXPECT_GE(gap, 6) << "the badge touches the text";
    }
}

// A step is refused when its result would not be above zero: 1 - 1 gives 0 and 0,5 - 1 gives -0,5,
// so both leave the field as it was. Plus starts from nothing when the field holds no number,
// which gives 1; the result is written with a comma and without needless decimals, so "2,0" plus 1
// reads "3".
TEST_F(WidgetsTest, StepQuantityNeverGoesToZeroOrBelow)
{
    const StepCase cases[] = {
        {"minus on 1 leaves 1 and reports nothing", "1", -1, "1", false},
        {"minus on 2,5 gives 1,5", "2,5", -1, "1,5", true},
        {"plus on an empty field gives 1", "", 1, "1", true},
        {"plus on a text that is no number gives 1", "abc", 1, "1", true},
        {"minus on 0,5 leaves it", "0,5", -1, "0,5", false},
        {"minus on an empty field leaves it empty", "", -1, "", false},
        {"a point reads as a decimal separator", "1.5", 1, "2,5", true},
        {"a whole result has no decimals", "2,0", 1, "3", true},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        core::QuantityStepper stepper;
        // Fills the field before the spy exists, so the spy counts what the step itself reports.
        core::setFieldText(stepper.field(), text(c.before));
        QSignalSpy edited(&stepper, &core::QuantityStepper::quantityEdited);

        EXPECT_EQ(core::stepQuantity(&stepper, c.step), c.reported);

        EXPECT_EQ(stepper.text(), text(c.after));
        // An ASSERT, because the next check reads the first record of the spy, which must be
        // there.
        ASSERT_EQ(edited.count(), c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(edited.first().first().toString(), text(c.after));
        }
    }
}

// From 2 the clicks give 3, 4 and 3, and the two typed characters give "3," and "3,5". Each change
// is reported once with the text as it stands, the unfinished "3," included, so a receiver has to
// cope with a number that is not complete yet.
TEST_F(WidgetsTest, StepperButtonsAndTypingReportTheNewQuantity)
{
    TestWindow window(400);
    auto *stepper = window.add(new core::QuantityStepper);
    window.show();
    core::setFieldText(stepper->field(), QStringLiteral("2"));
    QSignalSpy edited(stepper, &core::QuantityStepper::quantityEdited);

    QTest::mouseClick(stepper->findChild<QToolButton *>(QStringLiteral("plusButton")),
                      Qt::LeftButton);
    QTest::mouseClick(stepper->findChild<QToolButton *>(QStringLiteral("plusButton")),
                      Qt::LeftButton);
    QTest::mouseClick(stepper->findChild<QToolButton *>(QStringLiteral("minusButton")),
                      Qt::LeftButton);
    // Typing is tested after the clicks to show that it continues from the text the buttons left
    // behind.
    stepper->field()->setFocus();
    // Sends one key for the comma and one for the 5, hence two reports.
    QTest::keyClicks(stepper->field(), QStringLiteral(",5"));

    // The spy keeps a list of arguments for each emission; the first argument of each is the new
    // text.
    const QStringList reported = [&] {
        QStringList texts;
        for (const QList<QVariant> &args : edited) {
            texts << args.first().toString();
        }
        return texts;
    }();
    EXPECT_EQ(reported, (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("3"),
                                     QStringLiteral("3,"), QStringLiteral("3,5")}));
}

// ---- setFieldText / clearField -----------------------------------------------------------------

TEST_F(WidgetsTest, SetFieldTextDropsTheSelectionAndIsNotAnEdit)
{
    // Starts with another text that is selected as a whole, because a selection left behind would
    // let the next key typed replace the new value.
    QLineEdit field(QStringLiteral("ancien texte"));
    field.selectAll();
    // QLineEdit emits textEdited for the user's changes and not for setText, so code that fills a
    // field must not set off the handlers of typing.
    QSignalSpy edited(&field, &QLineEdit::textEdited);

    core::setFieldText(&field, QStringLiteral("12"));

    EXPECT_EQ(field.text(), QStringLiteral("12"));
    EXPECT_FALSE(field.hasSelectedText());
    // The cursor stands behind the last character of "12", where a user would go on typing.
    EXPECT_EQ(field.cursorPosition(), 2);
    EXPECT_EQ(edited.count(), 0);

    // Moves the cursor away from the end, so that clearing starts from another position than the
    // one setFieldText leaves.
    field.setCursorPosition(1);
    core::clearField(&field);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(field.cursorPosition(), 0);
}

// ---- balanceColour -----------------------------------------------------------------------------

TEST_F(WidgetsTest, BalanceColourJudgesTheAmountInCents)
{
    // The colour follows the amount rounded to cents: above zero red, below zero blue, zero green.
    // So 0.005 counts as one cent and is red, while 0.004 and -0.004 round to nothing and are
    // green. The rest of a floating-point sum thus does not colour a settled balance.
    const QColor red(0xDC, 0x35, 0x45);
    const QColor blue(0x0D, 0x6E, 0xFD);
    const QColor green(0x19, 0x87, 0x54);
    const struct
    {
        double value;
        QColor colour;
    } cases[] = {
        {1500.0, red},  {0.01, red},  {0.005, red},   {-0.01, blue},
        {-250.5, blue}, {0.0, green}, {0.004, green}, {-0.004, green},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(core::balanceColour(c.value), c.colour);
    }
}

// ---- RecordCard --------------------------------------------------------------------------------

core::RowAction action(const char *icon, std::function<void()> onTap = {})
{
    // The icon name doubles as the label, which lets the menu tests recognise an action by a text
    // such as "edit". Without onTap the action carries an empty function, enough where just the
    // layout is of interest.
    return {QLatin1String(icon), Qt::red, QLatin1String(icon), std::move(onTap)};
}

// A sample card with the first actionCount actions of payments, edit, delete, in that order; with
// 2 the second one is "edit". actionCount must lie between 0 and 3, the length of the icon array.
core::RecordCard card(int actionCount)
{
    core::RecordCard card;
    card.leading = {core::cardAvatar(QStringLiteral("A"), Qt::darkGreen)};
    card.title = {core::cardText(QStringLiteral("Ali"), {}, QFont::DemiBold)};
    card.subtitle = {core::cardText(QStringLiteral("0555 12 34 56"))};
    card.trailing = {core::cardText(QStringLiteral("1 500,00 DA"))};
    const char *icons[] = {"payments", "edit", "delete"};
    for (int i = 0; i < actionCount; ++i) {
        card.actions.append(action(icons[i]));
    }
    return card;
}

struct CardCase
{
    // Handed to the layout as it is; the row's width of 500 or 900 is chosen to go with it.
    bool narrow;
    int actions;
    // How many actions are expected as buttons of their own. On a narrow row one action keeps its
    // button, but two go into the menu together: buttons 0 and menu true.
    int buttons;
    bool menu;
};

// Works on the rectangles alone, with no widget shown. Each case is laid out in both directions,
// and the comparisons are mirrored through rtl, so left-to-right and right-to-left obey one set of
// rules.
TEST_F(WidgetsTest, RecordCardShowsItsActionsAsButtonsOrAMenu)
{
    const CardCase cases[] = {
        {false, 0, 0, false}, {false, 1, 1, false}, {false, 2, 2, false},
        {true, 0, 0, false},  {true, 1, 1, false},  {true, 2, 0, true},
    };
    const QFont font = QApplication::font();
    for (const CardCase &c : cases) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message()
                         << (c.narrow ? "narrow" : "wide") << ", " << c.actions << " action(s), "
                         << (direction == Qt::RightToLeft ? "rtl" : "ltr"));
            const QRect row(0, 0, c.narrow ? 500 : 900, 80);
            // The rectangles come back in the coordinates of row, which starts at (0, 0) here.
            const core::CardGeometry g =
                core::layoutRecordCard(card(c.actions), row, c.narrow, direction, font);

            EXPECT_EQ(g.actionButtons.size(), c.buttons);
            EXPECT_EQ(!g.menuButton.isEmpty(), c.menu);
            // Buttons stand at the end side, after the text, in the actions' order.
            const bool rtl = direction == Qt::RightToLeft;
            // Collects whatever stands at the end side, buttons or the menu button, so that one
            // loop checks their place in both forms.
            QList<QRect> ends = g.actionButtons;
            if (c.menu) {
                ends.append(g.menuButton);
            }
            // Does nothing for the cards without actions, where the list is empty.
            for (qsizetype i = 0; i < ends.size(); ++i) {
                EXPECT_TRUE(row.contains(ends[i]));
                EXPECT_FALSE(ends[i].intersects(g.title));
                EXPECT_EQ(rtl ? ends[i].right() < g.title.left() : ends[i].left() > g.title.right(),
                          true);
                if (i > 0) {
                    // Compares with the button before it: in reading direction each stands further
                    // from the title than the last, with no overlap.
                    EXPECT_EQ(rtl ? ends[i].right() < ends[i - 1].left()
                                  : ends[i].left() > ends[i - 1].right(),
                              true);
                }
            }
            // The avatar stands on the start side of the title, mirrored with the direction.
            EXPECT_EQ(rtl ? g.leading.left() > g.title.right() : g.leading.right() < g.title.left(),
                      true);
            if (c.narrow) {
                // The trailing part stands under the subtitle, 4 below it.
                EXPECT_EQ(g.trailing.top(), g.subtitle.bottom() + 1 + 4);
            } else {
                // The trailing part stands at the end side, beside the title and subtitle.
                EXPECT_FALSE(g.trailing.intersects(g.title) || g.trailing.intersects(g.subtitle));
                EXPECT_EQ(rtl ? g.trailing.right() < g.title.left()
                              : g.trailing.left() > g.title.right(),
                          true);
                for (const QRect &button : std::as_const(g.actionButtons)) {
                    // Both the trailing part and the buttons stand at the end side of a wide row,
                    // so they have to share it without overlapping.
                    EXPECT_FALSE(button.intersects(g.trailing));
                }
            }
        }
    }
}

// Uses three actions, which come out as buttons on the wide row and as a menu on the narrow one,
// so the indicator is checked against both forms.
TEST_F(WidgetsTest, AnIndicatorStandsAtTheVeryEndAndTapsTheRow)
{
    const QFont font = QApplication::font();
    for (const bool narrow : {false, true}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(testing::Message() << (narrow ? "narrow" : "wide") << ", "
                                            << (direction == Qt::RightToLeft ? "rtl" : "ltr"));
            const bool rtl = direction == Qt::RightToLeft;
            const QRect row(0, 0, narrow ? 500 : 900, 80);
            core::RecordCard withArrow = card(3);
            withArrow.indicator = QStringLiteral("expand_more");
            const core::CardGeometry g =
                core::layoutRecordCard(withArrow, row, narrow, direction, font);
            ASSERT_FALSE(g.indicator.isEmpty());
            EXPECT_TRUE(row.contains(g.indicator));
            // Gathers the targets that compete for the end side; the check below that the list is
            // not empty keeps the loop from passing for lack of buttons.
            QList<QRect> buttons = g.actionButtons;
            if (!g.menuButton.isEmpty()) {
                buttons.append(g.menuButton);
            }
            ASSERT_FALSE(buttons.isEmpty());
            for (const QRect &button : std::as_const(buttons)) {
                EXPECT_TRUE(rtl ? g.indicator.right() < button.left()
                                : g.indicator.left() > button.right());
            }
            // A tap on the arrow counts as a tap on the row: the arrow shows a state and has no
            // action of its own.
            EXPECT_EQ(core::hitRecordCard(g, g.indicator.center()).kind, core::CardHit::Kind::Row);
            // The actions give room to it rather than share it.
            const core::CardGeometry without =
                core::layoutRecordCard(card(3), row, narrow, direction, font);
            EXPECT_TRUE(without.indicator.isEmpty());
            // The title pays for the room of the indicator. A title as wide as before would mean
            // that something overlaps.
            EXPECT_LT(g.title.width(), without.title.width());
        }
    }
}

// A line cut short or carried over two lines starts where the title starts, at the leading edge of
// its room, in both directions: its text is narrower than the room, and it must not stand in its
// middle.
TEST_F(WidgetsTest, ALineCutShortStartsAtItsLeadingEdge)
{
    // A short title as the reference line, and a subtitle too long for the widths below, so that
    // it has to be cut or wrapped.
    core::RecordCard c;
    c.title = {core::cardText(QStringLiteral("Eau minérale 1,5 L"))};
    c.subtitle = {core::cardText(
        QStringLiteral("Boissons  •  Prix d'achat : 80,00 DA  •  Prix de vente : 120,00 DA / "
                       "110,00 DA / 100,00 DA  •  Stock min. : 12  •  Délai : 7 jours"))};
    const QFont font = QApplication::font();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = direction == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "rtl" : "ltr");
        // Several widths, as the line breaks at another place in each and leaves another amount of
        // free room, which centred or end-aligned text would make visible.
        for (const int width : {300, 333, 357, 410}) {
            SCOPED_TRACE(width);
            // The height is asked for the same width and font first, since a subtitle that wraps
            // makes the row higher.
            const QRect row(0, 0, width, core::recordCardHeight(c, width, false, font));
            const core::CardGeometry g = core::layoutRecordCard(c, row, false, direction, font);
            QImage image(row.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            core::paintRecordCard(painter, c, g, direction, font);
            painter.end();
            // The leading ink of the subtitle's band, and of the title's.
            const auto leadingInk = [&](const QRect &band) {
                // Starts at the far side of the reading direction, so that the first ink found
                // replaces it: the smallest x for left-to-right, the greatest for right-to-left.
                int found = rtl ? -1 : width;
                for (int y = band.top(); y <= band.bottom(); ++y) {
                    for (int x = 0; x < width; ++x) {
                        // Counts clearly dark pixels; the pale edge of a smoothed letter would
                        // move the result by a pixel.
                        if (qGray(image.pixel(x, y)) < 160) {
                            found = rtl ? std::max(found, x) : std::min(found, x);
                        }
                    }
                }
                return found;
            };
            const int title = leadingInk(g.title);
            const int subtitle = leadingInk(g.subtitle);
            // Letters leave a small blank of varying width at their sides, so the two lines are
            // compared within 5 pixels and not for equality.
            EXPECT_LE(std::abs(subtitle - title), 5)
                << "title " << title << ", cut line " << subtitle;
        }
    }
}

// Top, bottom and divider depend on the position alone: index 0 gets the top corners, index count
// - 1 the bottom ones, and rows after the first a divider. With one row both ends meet, hence
// {true, true, false}.
TEST_F(WidgetsTest, CardCornersJoinTheRowsIntoOneCard)
{
    const struct
    {
        const char *behaviour;
        int index;
        int count;
        core::CardCorners corners;
    } cases[] = {
        {"a single row is rounded all round, no divider", 0, 1, {true, true, false}},
        {"the first of three: top corners only", 0, 3, {true, false, false}},
        {"a middle row: square, divider above", 1, 3, {false, false, true}},
        {"the last row: bottom corners and divider", 2, 3, {false, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(core::cardCorners(c.index, c.count), c.corners);
    }
}

// ---- CardList ----------------------------------------------------------------------------------

class CardListTest : public WidgetsTest
{
protected:
    struct Taps
    {
        QStringList log;
    };

    // Fills a list with rows that leave a trace: the builder counts its calls in m_built, and the
    // taps are written to m_taps as "row:action" or "row:row". The list belongs to the window,
    // while its callbacks hold this fixture, which outlives a window local to the test.
    core::CardList *makeList(TestWindow &window, int count, int actionCount)
    {
        auto *list = window.add(new core::CardList);
        list->setEmptyTextKey(QStringLiteral("cli_aucun"));
        // The list calls this when it needs a row and does not receive the cards beforehand, which
        // is what makes the counts in m_built meaningful.
        list->setItemBuilder([this, actionCount](int i) {
            ++m_built;
            core::RecordCard c = card(actionCount);
            c.title = {core::cardText(QStringLiteral("Client %1").arg(i))};
            for (qsizetype a = 0; a < c.actions.size(); ++a) {
                // Row and action number are copied into the tap, as it runs long after the loop
                // and the builder call are over.
                c.actions[a].onTap = [this, i, a] {
                    m_taps << QStringLiteral("%1:%2").arg(i).arg(a);
                };
            }
            c.onTap = [this, i] { m_taps << QStringLiteral("%1:row").arg(i); };
            return c;
        });
        list->setItemCount(count);
        return list;
    }

    static QPoint centreOf(const QRect &rect) { return rect.center(); }

    // Computes where the parts of a row are, in the coordinates of the viewport, so that the
    // result can be clicked directly. It repeats the drawing's own inputs: the row's rectangle
    // less the side padding and one pixel at the top, the list's narrow state, its direction and
    // its font. actionCount must be the one given to makeList, or the buttons are looked for in
    // the wrong places.
    core::CardGeometry geometryOfRow(core::CardList *list, int row, int actionCount)
    {
        QListView *view = list->view();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        const QMargins padding = list->padding();
        return core::layoutRecordCard(card(actionCount),
                                      rect.adjusted(padding.left(), 1, -padding.right(), 0),
                                      list->isNarrow(), view->layoutDirection(), view->font());
    }

    // Calls of the item builder so far. Tests set it back to 0 right before the part they want to
    // measure.
    int m_built = 0;
    // The taps in the order in which they ran.
    QStringList m_taps;
};

// Clicks the second action before the first, so that the log "1:1", "1:0", "1:row" proves which
// button ran and not just that something did. The click on the title falls on no button and goes
// to the row's own tap.
TEST_F(CardListTest, ClicksRunTheRowsOwnActions)
{
    TestWindow window(900);
    core::CardList *list = makeList(window, 3, 2);
    window.show();
    // Buttons of their own exist for two actions on a wide row alone; the positions read below
    // depend on it.
    ASSERT_FALSE(list->isNarrow());
    QWidget *viewport = list->view()->viewport();

    const core::CardGeometry second = geometryOfRow(list, 1, 2);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(second.actionButtons[1]));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(second.actionButtons[0]));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(second.title));
    testsupport::settle();

    EXPECT_EQ(m_taps,
              (QStringList{QStringLiteral("1:1"), QStringLiteral("1:0"), QStringLiteral("1:row")}));
}

// On 500 pixels two actions share one menu button. The click has to open the menu and do nothing
// else; the chosen entry then runs the action of row 2, the row whose button was clicked.
TEST_F(CardListTest, NarrowRowsOfferSeveralActionsThroughTheirMenu)
{
    TestWindow window(500);
    core::CardList *list = makeList(window, 3, 2);
    window.show();
    ASSERT_TRUE(list->isNarrow());

    const core::CardGeometry row = geometryOfRow(list, 2, 2);
    ASSERT_FALSE(row.menuButton.isEmpty());
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, centreOf(row.menuButton));
    testsupport::settle();
    // The menu is found as the open pop-up of the application, as the list gives no direct access
    // to it.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("edit"));
    // Checked before an entry is chosen: opening the menu must not count as a tap on the row.
    EXPECT_TRUE(m_taps.isEmpty());

    // Triggering the action does not close the menu, so it is closed by hand before the next
    // events run.
    menu->actions().at(1)->trigger();
    menu->close();
    testsupport::settle();
    EXPECT_EQ(m_taps, QStringList{QStringLiteral("2:1")});
}

TEST_F(CardListTest, RowsSpeakToScreenReadersAndAnswerTheKeyboard)
{
    TestWindow window(900);
    auto *list = window.add(new core::CardList);
    // A builder of its own instead of makeList, since this test needs the real edit and delete
    // actions, a badge, and a tap of its own on row 2 alone.
    list->setItemBuilder([this](int i) {
        core::RecordCard c;
        c.title = {core::cardText(QStringLiteral("Client %1").arg(i)),
                   core::cardChip(QStringLiteral("VIP"), Qt::darkRed)};
        c.subtitle = {core::cardText(QStringLiteral("Ligne %1").arg(i))};
        c.trailing = {core::cardFilledChip(QStringLiteral("%1 DA").arg(i), Qt::darkGreen)};
        c.actions = {core::editAction([this, i] { m_taps << QStringLiteral("%1:edit").arg(i); }),
                     core::deleteAction([this, i] { m_taps << QStringLiteral("%1:del").arg(i); })};
        // Rows 0 and 1 stay without a tap, so that Enter has to fall back on their first action
        // there.
        if (i == 2) {
            c.onTap = [this] { m_taps << QStringLiteral("2:row"); };
        }
        return c;
    });
    list->setItemCount(3);
    window.show();
    QListView *view = list->view();

    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->childCount(), 3);
    // The name joins the parts of the title with a blank, badge included, so the badge is heard as
    // well as seen.
    EXPECT_EQ(reader->child(1)->text(QAccessible::Name), QStringLiteral("Client 1 VIP"));
    // The description joins the subtitle and the trailing part with the bullet, written here as
    // its code point.
    EXPECT_EQ(reader->child(1)->text(QAccessible::Description), text("Ligne 1 \u2022 1 DA"));
    EXPECT_EQ(reader->child(1)->role(), QAccessible::ListItem);
    // The way down and the way back have to agree, as a screen reader uses both to find its place
    // in the list.
    EXPECT_EQ(reader->indexOfChild(reader->child(1)), 1);
    EXPECT_EQ(reader->child(1)->parent(), reader);

    // Each row's actions are accessible actions of the row, run as their buttons run them.
    QAccessibleActionInterface *actions = reader->child(1)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The names are the translated labels of the actions and are also the keys with which doAction
    // is called.
    EXPECT_EQ(actions->actionNames(), (QStringList{core::tr("modifier"), core::tr("supprimer")}));
    actions->doAction(core::tr("supprimer"));
    testsupport::settle();
    EXPECT_EQ(m_taps, QStringList{QStringLiteral("1:del")});
    // The log is emptied so that the next comparison sees the keyboard's taps alone.
    m_taps.clear();

    // Taking the focus by Tab makes the first row current, which gives the arrow keys a place to
    // start from.
    view->setFocus(Qt::TabFocusReason);
    testsupport::settle();
    ASSERT_EQ(view->currentIndex().row(), 0);
    // Moves from row 0 to row 1, the row the following cases act on.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return); // the row's main action: edit
    testsupport::settle();
    EXPECT_EQ(m_taps, QStringList{QStringLiteral("1:edit")});

    struct Case
    {
        const char *behaviour;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{"the menu key", Qt::Key_Menu, Qt::NoModifier},
                 {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    // Both keys act on the current row, which stays row 1 over the two turns; the Down after the
    // loop relies on that to reach row 2.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        m_taps.clear();
        QTest::keyClick(view, c.key, c.modifiers);
        testsupport::settle();
        // Looked up anew in each turn, since the menu of the turn before has been closed.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions().at(0)->text(), core::tr("modifier"));
        EXPECT_EQ(menu->actions().at(1)->text(), core::tr("supprimer"));
        // A screen reader finds it among the application's windows, a menu of the row's actions
        // open on the first, which it says.
        QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface *read = nullptr;
        // The menu is searched among the children of the application and not asked for directly,
        // because that is the way by which a screen reader comes to it.
        for (int i = 0; i < application->childCount(); ++i) {
            if (application->child(i)->object() == menu) {
                read = application->child(i);
            }
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::PopupMenu);
        ASSERT_EQ(read->childCount(), 2);
        EXPECT_EQ(read->child(0)->text(QAccessible::Name), core::tr("modifier"));
        EXPECT_EQ(read->child(1)->text(QAccessible::Name), core::tr("supprimer"));
        // The first entry is active as soon as the menu opens, so the arrows and Enter work
        // without a first key to enter the menu.
        EXPECT_EQ(menu->activeAction(), menu->actions().at(0));
        EXPECT_TRUE(read->child(0)->state().focused);
        menu->actions().at(1)->trigger();
        // Has to be closed before the next key, which is meant for the list and not for an open
        // pop-up.
        menu->close();
        testsupport::settle();
        EXPECT_EQ(m_taps, QStringList{QStringLiteral("1:del")});
    }

    // A row with a tap of its own runs it on Enter.
    m_taps.clear();
    // From row 1 to row 2, the one with an onTap: there Enter gives "2:row" and not "2:edit".
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Enter);
    testsupport::settle();
    EXPECT_EQ(m_taps, QStringList{QStringLiteral("2:row")});
}

// The limit belongs to the wide side: 600 is wide and 599 is narrow. The test crosses it in both
// directions, since a list that only ever switched to narrow would pass a one-way check.
TEST_F(CardListTest, FollowsTheWindowWidthAcrossTheNarrowLimit)
{
    TestWindow window(core::kNarrowWidth);
    core::CardList *list = makeList(window, 2, 2);
    window.show();
    EXPECT_FALSE(list->isNarrow()); // exactly 600 is wide

    window.resize(core::kNarrowWidth - 1);
    EXPECT_TRUE(list->isNarrow());
    EXPECT_FALSE(geometryOfRow(list, 0, 2).menuButton.isEmpty());

    window.resize(1000);
    EXPECT_FALSE(list->isNarrow());
}

// A row short of room never hides a figure: a badge without one goes first, then names and notes
// are cut short, each keeping its first word; a figure that still does not fit moves whole to a
// line of its own and the row grows to hold it. In both languages, from a wide window to a narrow
// one.
TEST_F(CardListTest, ARowShortOfRoomNeverHidesAFigure)
{
    // The same formatter the cards use, so the figures searched for have the exact blanks and
    // currency of the drawn ones.
    const auto money = [](double amount) { return core::formatMoneyDisplay(amount); };
    const QString longName = QStringLiteral(
        "Boulangerie-Pâtisserie Ben Ahmed et Fils (Bab Ezzouar) – dépôt de la zone industrielle de "
        "Rouiba, Lot 47");
    const QString arabicName =
        QStringLiteral("مؤسسة النور للتجارة العامة والتوزيع بالجملة – فرع باب الزوار");
    const QString note =
        QStringLiteral("Condor : virement CPA n° 0042 du 05/03 pour la commande de "
                       "vingt réfrigérateurs et six climatiseurs");
    struct Case
    {
        // Names the case in the trace, together with the language and the width.
        const char *behaviour;
        core::RecordCard card;
        // Each of these has to be drawn complete at all four widths; they are the texts that may
        // move to another line but not be shortened.
        QStringList figures;
        // The beginnings that have to survive the shortening. The first entry also serves to find
        // the line of the name, for the badge and for the joint.
        QStringList words;
        QString badge; // drawn only while the name is whole
        QString joint; // drawn on the line of the first word, however the words are cut
    };
    // A card of the three lines with count actions.
    const auto makeCard = [](core::CardLine title, core::CardLine subtitle, core::CardLine trailing,
                             int count) {
        // The lines are taken by value and moved in, so the table can build its cards from
        // temporaries.
        core::RecordCard c;
        c.title = std::move(title);
        c.subtitle = std::move(subtitle);
        c.trailing = std::move(trailing);
        // The actions do nothing here; their number decides how much room the buttons take from
        // the texts.
        for (int i = 0; i < count; ++i) {
            c.actions << core::editAction([] {});
        }
        return c;
    };
    // Each case sets long names or notes against figures. Isolated parts are wrapped so that Latin
    // and Arabic texts keep their own order next to numbers, and the payment's party name contains
    // the row separator on purpose: it must be treated as one name and not be broken up there.
    const Case cases[] = {
        {"a long name keeps its first word, its badge gone first",
         makeCard({core::cardUserText(longName, {}, QFont::DemiBold),
                   core::cardChip(QStringLiteral("Grossiste"), core::palette::kPrimary)},
                  {core::cardText(core::isolateNumber(QStringLiteral("0550 12 34 56")))},
                  {core::cardText(core::labelled("cli_credit", money(9600000)),
                                  core::palette::kDanger, QFont::Bold)},
                  3),
         {QStringLiteral("0550 12 34 56"), money(9600000)},
         {QStringLiteral("Boulangerie-Pâtisserie")},
         QStringLiteral("Grossiste"),
         {}},
        {"an Arabic name keeps its first word",
         makeCard({core::cardUserText(arabicName, {}, QFont::DemiBold),
                   core::cardChip(QStringLiteral("Grossiste"), core::palette::kPrimary)},
                  {}, {core::cardText(money(12850000), {}, QFont::Bold)}, 2),
         {money(12850000)},
         {QStringLiteral("مؤسسة")},
         QStringLiteral("Grossiste"),
         {}},
        {"prices move whole to a line of their own",
         makeCard(
             {core::cardUserText(QStringLiteral("ثلاجة Condor CRF-T42 سعة 420 لتر"), {},
                                 QFont::DemiBold)},
             {core::cardText(core::joinedLine(
                 {core::isolated(QStringLiteral("Électroménager et climatisation")),
                  core::labelled("prod_prix_achat", money(1185000)),
                  core::labelled("prod_prix_vente", money(1290000) + QStringLiteral(" / ") +
                                                        money(1270000) + QStringLiteral(" / ") +
                                                        money(1250000)),
                  core::labelled("prod_delais", core::isolated(QStringLiteral("15 jours")))}))},
             {core::cardFilledChip(core::isolateNumber(QStringLiteral("1 250")),
                                   core::palette::kSuccess)},
             3),
         {money(1185000), money(1290000), money(1270000), money(1250000), QStringLiteral("1 250")},
         {QStringLiteral("ثلاجة")},
         {},
         {}},
        {"a note gives way to the balance and the amount",
         makeCard({core::cardText(QStringLiteral("Versement fournisseur"), {}, QFont::DemiBold),
                   core::cardText(QStringLiteral("   ") + core::isolated(note))},
                  {core::cardText(
                      core::joinedLine({core::isolateNumber(QStringLiteral("07/03/2025 08:10")),
                                        core::isolated(QStringLiteral("admin")),
                                        core::labelled("bal_solde_apres", money(12345678.9))}))},
                  {core::cardText(core::formatSignedMoneyDisplay(-2500000), core::palette::kDanger,
                                  QFont::Bold)},
                  1),
         {QStringLiteral("07/03/2025 08:10"), money(12345678.9), money(2500000)},
         {QStringLiteral("Condor")},
         {},
         {}},
        {"a payment keeps its party's beginning, the colon and its note's beginning, the party's "
         "name holding the row's separator",
         makeCard({core::cardText(QStringLiteral("Versement client"), {}, QFont::DemiBold),
                   core::cardText(QStringLiteral("   ") +
                                  core::isolated(QStringLiteral("Boulangerie Ben Ahmed") +
                                                 core::kRowSeparator.toString() +
                                                 QStringLiteral("Fils (Bab Ezzouar)")) +
                                  QStringLiteral(" : ")),
                   core::cardText(core::isolated(
                       QStringLiteral("chèque BDL n° 7781 remis par le fils aîné au comptoir")))},
                  {core::cardText(
                      core::joinedLine({core::isolateNumber(QStringLiteral("07/03/2025 10:30")),
                                        core::isolated(QStringLiteral("admin")),
                                        core::labelled("bal_solde_apres", money(14335000))}))},
                  {core::cardText(core::formatSignedMoneyDisplay(1250000), core::palette::kSuccess,
                                  QFont::Bold)},
                  0),
         {QStringLiteral("07/03/2025 10:30"), money(14335000), money(1250000)},
         {QStringLiteral("Boulangerie"), QStringLiteral("chèque")},
         {},
         QStringLiteral(":")},
    };
    // Strips the invisible formatting characters, such as the marks that isolate a name, so that a
    // word is found even where one of them stands inside the drawn run.
    const auto plain = [](QString text) {
        text.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
        return text;
    };
    // The language changes the direction of the interface and the labels in front of the figures,
    // and with them the room that is left.
    for (const char *language : {"fr", "ar"}) {
        testsupport::setLanguage(QString::fromLatin1(language));
        for (const Case &c : cases) {
            // Two widths above the narrow limit of 600 and two below it, so both forms of the card
            // are squeezed.
            for (const int width : {1000, 700, 480, 360}) {
                SCOPED_TRACE(testing::Message() << language << " " << c.behaviour << " " << width);
                TestWindow window(width);
                auto *list = window.add(new core::CardList);
                // Refers to the case of the current turn. That holds because the window with the
                // list is destroyed at the end of the same turn.
                list->setItemBuilder([&c](int) { return c.card; });
                list->setItemCount(1);
                window.show();
                QListView *view = list->view();
                // The rectangle of the row bounds the check: a figure drawn outside it, or cut off
                // by its edge, does not count as shown.
                const QRect row = view->visualRect(view->model()->index(0, 0));
                const QList<testsupport::DrawnText> runs =
                    testsupport::drawnTexts(*view->viewport());
                // The figures come first, as they are the promise of the card; words and badge are
                // checked for how they give way.
                for (const QString &figure : c.figures) {
                    EXPECT_TRUE(testsupport::drawsWhole(runs, figure, row)) << figure.toStdString();
                }
                for (const QString &word : c.words) {
                    EXPECT_TRUE(testsupport::drawsWhole(runs, word, row)) << word.toStdString();
                }
                if (!c.joint.isEmpty()) {
                    const auto firstWord =
                        std::find_if(runs.begin(), runs.end(), [&](const auto &run) {
                            return run.text.contains(c.words.first());
                        });
                    // The search below uses this run's position, so a name that is missing
                    // altogether has to stop the test here.
                    ASSERT_NE(firstWord, runs.end());
                    // Being drawn somewhere is not enough: the joint has to share the line of the
                    // first word. Tops less than one pixel apart count as the same line, since the
                    // positions are fractions.
                    EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const auto &run) {
                        return run.text.contains(c.joint) &&
                               std::abs(run.rect.top() - firstWord->rect.top()) < 1;
                    })) << "the joint is lost";
                }
                // The name counts as cut when one run holds both the ellipsis and its first word.
                // An ellipsis in a note elsewhere on the card does not make the badge wrong.
                const bool nameCut = std::any_of(runs.begin(), runs.end(), [&](const auto &run) {
                    return run.text.contains(QChar(0x2026)) && !c.words.isEmpty() &&
                           plain(run.text).contains(c.words.first());
                });
                if (nameCut && !c.badge.isEmpty()) {
                    EXPECT_FALSE(std::any_of(runs.begin(), runs.end(), [&](const auto &run) {
                        return run.text.contains(c.badge);
                    })) << "the badge stays while the name is cut";
                }
            }
        }
    }
    testsupport::setLanguage(QStringLiteral("fr"));
}

// Guards the cost of a long list: painting, a jump to the end and painting again may build fewer
// than 100 of the 100000 rows. A change that walks the whole list in one of these steps fails here
// even though the screen looks the same.
TEST_F(CardListTest, BuildsOnlyTheRowsItShowsOfAHundredThousand)
{
    TestWindow window(900, 700);
    core::CardList *list = makeList(window, 100000, 3);
    window.show();
    // Starts the count after the window is shown, so the rows built for the first layout are left
    // out.
    m_built = 0;
    list->view()->viewport()->repaint();
    list->view()->scrollToBottom();
    list->view()->viewport()->repaint();

    EXPECT_GT(m_built, 0);
    EXPECT_LT(m_built, 100);
    const QModelIndex last = list->view()->model()->index(99999, 0);
    // Shows that the jump did arrive at the last row; a list that had not scrolled would also have
    // built few rows.
    EXPECT_TRUE(list->view()->viewport()->rect().intersects(list->view()->visualRect(last)));
}

// A long list is laid out without measuring more than the rows in sight; the rows spread over it
// are measured in the following passes of the event loop, and a row taller than the others grows
// them all, whether it is one of those or one only scrolled to later: no row is drawn short of
// the room it needs.
TEST_F(CardListTest, ALongListMeasuresTheRowsInSightFirstAndGrowsForATallerRowAnywhere)
{
    // Long enough that measuring each row would stand out in m_built at once.
    constexpr int kCount = 100000;
    constexpr int kTallest = kCount - 1; // among the rows spread over the list
    constexpr int kScrolledTo = 50001;   // not among them
    // The builder reads this variable by reference, so the test can move the tall row. The view
    // does not notice the change by itself: a new layout has to follow.
    int tall = kTallest;
    TestWindow window(900, 700);
    auto *list = window.add(new core::CardList);
    list->setItemBuilder([this, &tall](int i) {
        ++m_built;
        core::RecordCard c = card(0);
        c.title = {core::cardText(QStringLiteral("Client %1").arg(i))};
        if (i == tall) {
            // An avatar of 120 makes this row, and no other, much higher than a line of text.
            c.leading = {core::cardAvatar(QStringLiteral("C"), core::palette::kPrimary, 120)};
        }
        return c;
    });
    list->setItemCount(kCount);
    window.show();
    // The list hands out its view as a QListView; rowsMeasured() belongs to the derived class, so
    // the cast is needed to ask it.
    auto *view = static_cast<core::UniformRowsView *>(list->view());
    // The rows share one height, so a single row tells the height of them all; the tests below ask
    // row 0 about the effect of a tall row far away.
    const auto rowHeight = [view](int row) {
        return view->visualRect(view->model()->index(row, 0)).height();
    };
    // Runs the event loop until the view has measured the rows it spreads over the list. The limit
    // of 10000 passes ends the loop if that never happens, and the ASSERT after the first call
    // then reports it.
    const auto measureAll = [view] {
        for (int pass = 0; pass < 10000 && !view->rowsMeasured(); ++pass) {
            QCoreApplication::processEvents();
        }
    };
    measureAll();
    ASSERT_TRUE(view->rowsMeasured());
    // The height that the tall row imposes, kept as the reference for the later steps.
    const int tallHeight = rowHeight(kTallest);
    EXPECT_GE(tallHeight, 120);

    // A new count: the rows in sight at once, the others later.
    m_built = 0;
    // Begins the measuring again. The calls counted until the next check come from this one layout
    // pass, as no events run in between.
    view->doItemsLayout();
    EXPECT_GT(m_built, 0);
    EXPECT_LT(m_built, 30);
    EXPECT_FALSE(view->rowsMeasured());
    // The rows in sight are short ones, so right after the layout the list is still low although
    // the tall row exists.
    EXPECT_LT(rowHeight(0), tallHeight);
    measureAll();
    // Row 0 itself is short; its height shows that the tall row found later has raised the whole
    // list.
    EXPECT_EQ(rowHeight(0), tallHeight);

    // A tall row that only scrolling brings into sight.
    tall = kScrolledTo;
    // Lays the list out again after the tall row has moved to the middle.
    view->doItemsLayout();
    measureAll();
    // Confirms that the measuring passes did not meet row 50001. Without this the next steps would
    // not test what scrolling does.
    ASSERT_LT(rowHeight(0), tallHeight);
    view->scrollTo(view->model()->index(kScrolledTo, 0), QAbstractItemView::PositionAtTop);
    // The row is first built when it comes into sight, and the height must be right with this very
    // repaint, before the event loop has run.
    view->viewport()->repaint();
    EXPECT_EQ(rowHeight(kScrolledTo), tallHeight);
    testsupport::settle();
    // Asked again after the events, because the growth of the rows above moves the position of
    // this one.
    const QRect shown = view->visualRect(view->model()->index(kScrolledTo, 0));
    EXPECT_EQ(shown.height(), tallHeight);
    EXPECT_EQ(shown.top(), 0) << "the row scrolled to stays at the top as the rows grow";
}

// The keys move the current row through a list longer than the window, and the list scrolls to
// keep it in sight.
TEST_F(CardListTest, TheKeyboardWalksALongListAndKeepsTheCurrentRowInSight)
{
    // The height of 700 sets how many rows are in sight and with it the ranges expected from the
    // page keys below.
    TestWindow window(900, 700);
    core::CardList *list = makeList(window, 1000, 0);
    window.show();
    QListView *view = list->view();
    view->setFocus(Qt::TabFocusReason);
    testsupport::settle();
    ASSERT_EQ(view->currentIndex().row(), 0);

    struct Case
    {
        const char *behaviour;
        Qt::Key key;
        // The accepted range for the current row. A page depends on the height of a row, so it is
        // given as 1 to 13 rows; the other keys have exact targets, where lowest and highest are
        // equal.
        int lowest;
        int highest;
    };
    // The order matters, as each key starts from the row the one before has reached: End 999, Up
    // 998, Page Up between 985 and 997, Home 0. The last Down follows Page Down's range of 1 to 13
    // and therefore gives 2 to 14.
    const Case cases[] = {
        {"End goes to the last row", Qt::Key_End, 999, 999},
        {"Up goes one row up", Qt::Key_Up, 998, 998},
        {"Page Up goes up by about the rows in sight", Qt::Key_PageUp, 985, 997},
        {"Home goes to the first row", Qt::Key_Home, 0, 0},
        {"Up stays on the first row", Qt::Key_Up, 0, 0},
        {"Page Down goes down by about the rows in sight", Qt::Key_PageDown, 1, 13},
        {"Down goes one row down", Qt::Key_Down, 2, 14},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QTest::keyClick(view, c.key);
        testsupport::settle();
        const QModelIndex current = view->currentIndex();
        EXPECT_GE(current.row(), c.lowest);
        EXPECT_LE(current.row(), c.highest);
        // The whole row has to be in sight; a row cut by the edge of the viewport fails.
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(current)));
        // The way from the row to its place and back has to agree, as mouse clicks depend on the
        // second half.
        EXPECT_EQ(view->indexAt(view->visualRect(current).center()), current);
    }
}

TEST_F(CardListTest, OneRowIsDrawnRoundedAllRoundWithoutDivider)
{
    TestWindow window(700);
    core::CardList *list = makeList(window, 1, 0);
    window.show();
    QListView *view = list->view();
    // Grabs the viewport, so the image has the same coordinates as visualRect.
    const QImage image = view->viewport()->grab().toImage();
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // The row fills the whole width of the view; the card starts inside the side padding.
    const QRect cardRect = row.adjusted(list->padding().left(), 0, -list->padding().right(), 0);
    const QColor white(Qt::white);

    // Just inside each corner of the rectangle lies outside the rounded card; along the edges the
    // card is white.
    const QPoint corners[] = {
        cardRect.topLeft() + QPoint(1, 1), cardRect.topRight() + QPoint(-1, 1),
        cardRect.bottomLeft() + QPoint(1, -1), cardRect.bottomRight() + QPoint(-1, -1)};
    // The ground must show through one pixel inside each corner, which a square card would cover
    // in white.
    for (const QPoint corner : corners) {
        SCOPED_TRACE(testing::Message() << corner.x() << "," << corner.y());
        EXPECT_NE(image.pixelColor(corner), white);
    }
    // 12 pixels from the left lies past the curve of the corner, and 2 from the edge past its
    // border, so this spot is card surface.
    EXPECT_EQ(image.pixelColor(cardRect.left() + 12, cardRect.top() + 2), white);
    EXPECT_EQ(image.pixelColor(cardRect.left() + 12, cardRect.bottom() - 2), white);

    // With a second row the first one loses its bottom corners and a divider begins the second.
    list->setItemCount(2);
    // The new row count has to reach the screen before the second image is taken.
    testsupport::settle();
    const QImage two = view->viewport()->grab().toImage();
    const QRect second = view->visualRect(view->model()->index(1, 0));
    // The same point was outside the rounded card a moment ago. Now the first row runs on into the
    // second and is white there.
    EXPECT_EQ(two.pixelColor(cardRect.bottomLeft() + QPoint(1, -1)), white);
    // The divider takes the top line of the second row; two pixels lower the card is white again.
    EXPECT_NE(two.pixelColor(cardRect.left() + 12, second.top()), white);
    EXPECT_EQ(two.pixelColor(cardRect.left() + 12, second.top() + 2), white);
}

// The first F5 is pressed while no refresh is set, when the action is disabled. So the count of 2
// comes from the second F5 and from the direct trigger.
TEST_F(CardListTest, F5AndTheRefreshActionRunTheRefresh)
{
    TestWindow window(700);
    core::CardList *list = makeList(window, 3, 0);
    window.show();
    EXPECT_FALSE(list->refreshAction()->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_F5);

    int refreshes = 0;
    // Setting the callback is what enables the action.
    list->setOnRefresh([&refreshes] { ++refreshes; });
    QTest::keyClick(window.get(), Qt::Key_F5);
    list->refreshAction()->trigger();

    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(list->refreshAction()->text(), QStringLiteral("Actualiser"));
}

// The sheet is written with names that start with @ and are replaced by colours; a mistyped name
// would stay in the text and Qt would ignore the rule or reject it.
TEST(ThemeTest, TheStyleSheetNamesOnlyColoursOfThePalette)
{
    const QString sheet = core::appStyleSheet();
    EXPECT_FALSE(sheet.contains(u'@')) << "a colour name the palette does not know";
    // QColor::name() gives lower-case digits, while the sheet writes its colours in capitals.
    EXPECT_TRUE(sheet.contains(core::palette::kPrimary.name().toUpper()));
    // A colour with transparency has to be written as rgba(), since its alpha value would be lost
    // in the plain form.
    EXPECT_TRUE(sheet.contains(QStringLiteral("rgba(255, 255, 255, 138)")));
}

// The height of the ink of a text drawn by the widget, from its highest to its lowest dark row.
int inkHeight(QWidget &widget)
{
    // Gives the widget the size its text asks for, so that the letters are not cut at the top or
    // bottom before they are measured.
    widget.adjustSize();
    const QImage image = widget.grab().toImage();
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 160) {
                // The first dark row sets top and later ones leave it; bottom moves with each dark
                // row. One dark pixel settles a row, hence the break.
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    // Both ends count: ink in the rows 4 to 11 is 8 high. A picture without ink gives 0.
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(ThemeTest, ArabicTextReadsAsTallAsTheFrench)
{
    // This test runs without the fixture, so it applies the theme by itself.
    core::applyAppTheme();
    struct Case
    {
        const char *behaviour;
        const char *look; // a style sheet's font size, or none for the application font
    };
    // The second case covers a size that comes from the style sheet, which takes a different way
    // than the application font.
    const Case cases[] = {{"a plain label", nullptr}, {"a heading of the style sheet", "heading"}};
    // Letter bodies only: the French x-height against Arabic teeth that rise no higher than the
    // body, carry no dots and do not descend (the dotless beh, joined).
    const QString bodies[] = {QStringLiteral("xxxx"), QStringLiteral("\u066E\u066E\u066E\u066E")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        int heights[2] = {};
        // arabic is used both as the switch of the language and as the index into bodies and
        // heights.
        for (const int arabic : {0, 1}) {
            // Set before the label is created, so the label starts with the font of that language.
            testsupport::setLanguage(arabic ? QStringLiteral("ar") : QStringLiteral("fr"));
            QLabel label(bodies[arabic]);
            if (c.look) {
                // The property has to be in place before the label is measured, as the style sheet
                // picks its rule by it.
                label.setProperty("look", QString::fromLatin1(c.look));
            }
            heights[arabic] = inkHeight(label);
        }
        testsupport::setLanguage(QStringLiteral("fr"));
        // Without this, two empty pictures would pass, as 0 is not less than 0.
        EXPECT_GT(heights[0], 0);
        // Amiri's teeth at the French size are about two thirds of the x-height: the Arabic is
        // sized up to stand at least as tall.
        EXPECT_GE(heights[1], heights[0]);
    }
}

// The rule is tried at each pixel width, since the danger lies at the few widths where the room
// ends between two digits or before the currency.
TEST(CardTextTest, EllipsisNeverCutsInsideAnAmount)
{
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // The amount in the form the interface uses. Its digit 1 occurs nowhere else in the text, and
    // the check below is built on that.
    const QString amount = core::formatMoneyDisplay(1500);
    const QString text = QStringLiteral("Total ") + amount + QStringLiteral(" payé en espèces");
    // Every width from nothing to the whole text: the amount is whole or absent.
    for (int width = 0; width <= metrics.horizontalAdvance(text) + 4; ++width) {
        SCOPED_TRACE(width);
        const QString shown = core::elideKeepingNumbers(text, metrics, width);
        // A digit 1 without the complete amount means that the amount was cut in its middle.
        const bool whole = shown.contains(amount);
        EXPECT_TRUE(whole || !shown.contains(QLatin1Char('1'))) << shown.toStdString();
        if (shown != text) {
            // The ellipsis held to the Latin letters before it.
            EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026\u200E")) ||
                        shown == QStringLiteral("\u2026"))
                << shown.toStdString();
        }
    }
    EXPECT_EQ(core::elideKeepingNumbers(text, metrics, 100000), text);
    // An amount that is not isolated stays whole with its currency, wherever the room ends in it.
    const QString bare = QStringLiteral("Sucre 1\u00A0500,00\u00A0DA");
    // One pixel less than this ends the room inside the currency. The amount then has to go as a
    // whole, leaving "Sucre…", although all its digits would fit.
    const int whole = metrics.horizontalAdvance(bare);
    const struct
    {
        const char *behaviour;
        int room;
        QString shown;
    } cases[] = {
        {"the room ends inside the digits",
         metrics.horizontalAdvance(QStringLiteral("Sucre 1\u00A05…")),
         QStringLiteral("Sucre…\u200E")},
        {"the room ends inside the currency", whole - 1, QStringLiteral("Sucre…\u200E")},
        {"the room holds the whole amount", whole, bare},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The result has no blank between the word and the ellipsis, and ends with the
        // left-to-right mark.
        EXPECT_EQ(core::elideKeepingNumbers(bare, metrics, c.room), c.shown);
    }
}

// A name cut short shows its beginning and the ellipsis right after the last letters kept, at the
// end of their own reading direction, on an Arabic screen as on a French one: after a Latin word
// on its right, after an Arabic word on its left, never across the name at the line's end.
TEST(CardTextTest, TheEllipsisFollowsTheLastWordKept)
{
    // The widths are measured in the same font that lays the text out below, or the room would not
    // match the beginning that should be kept.
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const struct
    {
        const char *behaviour;
        QString name;
        QString kept; // the room: this beginning and an ellipsis
    } cases[] = {
        {"a Latin name", QStringLiteral("Boulangerie-Pâtisserie Ben Ahmed et Fils"),
         QStringLiteral("Boulangerie-Pâtisserie Ben")},
        {"an Arabic name cut inside its Latin brand",
         QStringLiteral("ثلاجة Condor CRF-T42 سعة 420 لتر"), QStringLiteral("ثلاجة Condor")},
        {"a Latin brand cut inside its Arabic words",
         QStringLiteral("Condor ثلاجة كبيرة سعة 420 لتر"), QStringLiteral("Condor ثلاجة")},
    };
    // The same names run under both paragraph directions, because an ellipsis is a neutral
    // character and takes its place from what surrounds it.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.behaviour << (direction == Qt::RightToLeft ? " rtl" : " ltr"));
            // The room is the width of the expected beginning with its ellipsis, plus one pixel
            // for rounding. Given as a text, it follows the font in use.
            const QString shown = core::elidedIsolated(
                c.name, metrics, metrics.horizontalAdvance(c.kept + QChar(0x2026)) + 1);
            const qsizetype ellipsis = shown.indexOf(QChar(0x2026));
            // A name that fitted whole would hold no ellipsis, and the positions below would be
            // meaningless.
            ASSERT_GE(ellipsis, 0) << shown.toStdString();
            qsizetype letter = ellipsis - 1;
            // Steps back over blanks, hyphens and invisible marks to the last character that has a
            // direction to follow.
            while (letter > 0 && !shown.at(letter).isLetterOrNumber()) {
                --letter;
            }
            // Lays the shortened text out as a label would, in order to ask where its characters
            // are drawn; their order in the string does not tell that.
            QTextLayout layout(shown, font);
            QTextOption option;
            option.setTextDirection(direction);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            // Wide enough to keep the whole text on one line, so that all the positions belong to
            // the same line.
            line.setLineWidth(2000);
            layout.endLayout();
            // The middle of a character as drawn.
            const auto middle = [&line](qsizetype at) {
                // The mean of the two edges of a character. The edges swap sides between Latin and
                // Arabic text, and the middle is the same either way.
                return (line.cursorToX(int(at), QTextLine::Leading) +
                        line.cursorToX(int(at), QTextLine::Trailing)) /
                       2;
            };
            // The direction of the letter decides the side: the ellipsis is expected on the right
            // of a Latin letter and on the left of an Arabic one, whatever the paragraph.
            const bool latin = shown.at(letter).direction() == QChar::DirL;
            const qreal gap = middle(ellipsis) - middle(letter);
            EXPECT_TRUE(latin ? gap > 0 : gap < 0) << shown.toStdString() << " gap " << gap;
            // The right side alone is not enough: an ellipsis at the far end of the line also lies
            // on it. It has to stand within about one wide letter.
            EXPECT_LT(std::abs(gap), metrics.horizontalAdvance(QStringLiteral("W…")))
                << shown.toStdString();
        }
    }
}

TEST(CardTextTest, AnAddressTypedOverSeveralLinesStaysOnTheCardsLine)
{
    // The three ways to end a line (\n, \r\n and \r) each become one blank. The \r at the end
    // becomes one too, which is why the expected text ends with a blank.
    EXPECT_EQ(core::cardText(QStringLiteral("Cité 200\nTlemcen\r\nAlgérie\r")).text,
              QStringLiteral("Cité 200 Tlemcen Algérie "));
    // A user's text also gets the marks U+2068 and U+2069 around it, which keep its inner order
    // apart from the line it is placed in.
    EXPECT_EQ(core::cardUserText(QStringLiteral("Rue 1\nOran")).text,
              QStringLiteral("\u2068Rue 1 Oran\u2069"));
}

TEST(CardTextTest, ANameKeepsItsOwnOrderInsideAnArabicLine)
{
    // Starts and ends with characters that have no direction of their own. In a right-to-left line
    // such characters move to the other side unless the text is isolated.
    const QString typed = QStringLiteral("'; DROP TABLE produits; --");
    // Where the quote and the dashes are drawn, from the left, in a right-to-left paragraph.
    const auto edges = [](const QString &shown, qsizetype quote, qsizetype dashes) {
        // Works on the bare text layout without a widget, with the paragraph direction set by hand
        // to that of an Arabic interface.
        QTextLayout layout(shown, QApplication::font());
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1000);
        layout.endLayout();
        // Returns the x of the quote and of the dashes, in that order.
        return std::pair(line.cursorToX(int(quote)), line.cursorToX(int(dashes)));
    };
    // In the isolated text the leading quote follows the Latin words and stays at their left;
    // bare, it would take the direction of the line and be drawn at the right end.
    const QString shown = core::isolated(typed);
    // Positions inside the text (after the quote, between the dashes), where no run ends.
    const auto [quote, dashes] =
        edges(shown, shown.indexOf(QLatin1Char('\'')) + 1, shown.indexOf(QStringLiteral("--")) + 1);
    EXPECT_LT(quote, dashes) << "the quote stays at the text's left end";
    // An empty name stays empty and does not turn into a pair of invisible marks, which would no
    // longer test as empty.
    EXPECT_EQ(core::isolated(QString()), QString());
}

TEST_F(WidgetsTest, ARowMenuOpensInsideItsWindow)
{
    // Both directions, since the corner lies at the right edge in one and at the left edge in the
    // other.
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QWidget window;
        window.setLayoutDirection(direction);
        // A window as narrow as a phone, placed away from the origin, so that window and global
        // coordinates cannot be mixed up unnoticed.
        window.setGeometry(100, 100, 360, 640);
        window.show();
        const QList<core::RowAction> actions = {
            core::editAction([] {}), core::deleteAction([] {}),
            core::RowAction{QStringLiteral("print"), core::palette::kInkSoft,
                            QStringLiteral("Imprimer l'étiquette du produit"), [] {}}};
        // Opened from the end-side corner of a row at the bottom of the window.
        const QPoint corner = window.mapToGlobal(
            QPoint(direction == Qt::RightToLeft ? 4 : window.width() - 4, window.height() - 4));
        // The corner is 4 pixels inside the window: (356, 636) for left-to-right and (4, 636) for
        // right-to-left. A menu that simply opened downwards from there would leave the window, so
        // it has to be moved.
        core::RowActionsMenu::popup(actions, &window, corner);
        auto *menu = window.findChild<QMenu *>(QStringLiteral("rowActionsPopup"));
        ASSERT_NE(menu, nullptr);
        // The menu is a window of its own with global coordinates, so the frame is brought to
        // global ones before they are compared.
        const QRect frame(window.mapToGlobal(QPoint(0, 0)), window.size());
        EXPECT_TRUE(frame.contains(menu->geometry()))
            << menu->geometry().x() << "," << menu->geometry().y() << " "
            << menu->geometry().width() << "x" << menu->geometry().height();
        // Closed before the window goes at the end of the turn.
        menu->close();
    }
}

// A dialog stands over the window it was opened from: centred inside it, the window dimmed; a
// dialog opened from a dialog dims that dialog in turn.
TEST_F(WidgetsTest, AShownDialogDimsItsWindowAndStandsInsideIt)
{
    QWidget window;
    // Away from the origin, so that a dialog centred on the screen or at (0, 0) would not pass for
    // one centred in its window.
    window.move(200, 100);
    window.resize(800, 600);
    window.show();
    {
        QDialog dialog(&window);
        // Has to be called before the dialog is shown, as the placing and the dimming belong to
        // the moment of showing.
        core::presentOverWindow(&dialog);
        dialog.resize(400, 300);
        dialog.show();
        QCoreApplication::processEvents();
        auto *scrim = window.findChild<QWidget *>(QStringLiteral("dialogScrim"));
        ASSERT_NE(scrim, nullptr);
        EXPECT_TRUE(scrim->isVisible());
        // The scrim is a child of the window, so its geometry is in the window's coordinates and
        // has to equal rect().
        EXPECT_EQ(scrim->geometry(), window.rect());
        // The page under it is darker than the page itself.
        EXPECT_LT(qGray(window.grab().toImage().pixel(5, 5)), 230);
        // (800 - 400) / 2 = 200 across and (600 - 300) / 2 = 150 down.
        EXPECT_EQ(dialog.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                  QPoint(200, 150));

        QDialog inner(&dialog);
        core::presentOverWindow(&inner);
        inner.resize(200, 100);
        inner.show();
        QCoreApplication::processEvents();
        // The second dialog gets its layer on the first dialog and not on the window, which keeps
        // its own.
        EXPECT_NE(dialog.findChild<QWidget *>(QStringLiteral("dialogScrim")), nullptr);
        // Centred in the first dialog: (400 - 200) / 2 and (300 - 100) / 2 both give 100.
        EXPECT_EQ(inner.mapToGlobal(QPoint(0, 0)) - dialog.mapToGlobal(QPoint(0, 0)),
                  QPoint(100, 100));
        // The dialogs are hidden from the innermost outwards, as a user would leave them.
        inner.hide();

        dialog.hide();
        QCoreApplication::processEvents();
        // The layer has to be gone, not just hidden; one left behind for each dialog would pile up
        // on the window.
        EXPECT_EQ(window.findChild<QWidget *>(QStringLiteral("dialogScrim")), nullptr);
    }
}

// ---- ResponsiveRow -----------------------------------------------------------------------------

TEST_F(WidgetsTest, ResponsiveRowStacksOnNarrowWindows)
{
    TestWindow window(900);
    auto *row = window.add(new core::ResponsiveRow);
    auto *code = new QLineEdit;
    auto *name = new QLineEdit;
    // The factors 2 and 5 share out the width that remains after the gap.
    row->addExpanding(code, 2);
    row->addGap(12);
    row->addExpanding(name, 5);
    window.show();

    ASSERT_FALSE(row->isStacked());
    EXPECT_EQ(code->y(), name->y());
    // The gap is measured between the edges of the fields, so margins added by the row would show
    // here.
    EXPECT_EQ(name->x() - (code->x() + code->width()), 12);
    // The widths are whole pixels, so the ratio of 2.5 is met within 0.05.
    EXPECT_NEAR(double(name->width()) / code->width(), 5.0 / 2.0, 0.05);

    // Below the narrow limit the factors no longer count: both fields take the full width and
    // stand one under the other.
    window.resize(500);
    ASSERT_TRUE(row->isStacked());
    EXPECT_EQ(code->width(), row->width());
    EXPECT_EQ(name->width(), row->width());
    EXPECT_EQ(name->y() - (code->y() + code->height()), core::ResponsiveRow::kStackedGap);

    // Back to the wide form, to show that stacking leaves nothing behind, such as a field still at
    // full width.
    window.resize(900);
    EXPECT_FALSE(row->isStacked());
    EXPECT_EQ(code->y(), name->y());
}

TEST_F(WidgetsTest, AFlowLayoutWrapsItsItemsFromTheStartSide)
{
    // Three chips 100 wide and a search field that may grow from 150 up to 320, gaps of 8.
    const struct
    {
        const char *behaviour;
        int width;
        Qt::LayoutDirection direction;
        // The expected rectangles of the three chips and then of the search field, in the order in
        // which they are added.
        std::vector<QRect> places;
        // Has a default, so the cases that do not concern it can leave it out.
        bool justified = false;
    } cases[] = {
        {"one line: the field takes what is left, up to its maximum",
         900,
         Qt::LeftToRight,
         {{0, 0, 100, 30}, {108, 0, 100, 30}, {216, 0, 100, 30}, {324, 0, 320, 30}}},
        {"one line, the field below its maximum",
         600,
         Qt::LeftToRight,
         {{0, 0, 100, 30}, {108, 0, 100, 30}, {216, 0, 100, 30}, {324, 0, 276, 30}}},
        {"the field goes under the chips",
         400,
         Qt::LeftToRight,
         {{0, 0, 100, 30}, {108, 0, 100, 30}, {216, 0, 100, 30}, {0, 38, 320, 30}}},
        {"right to left: mirrored",
         400,
         Qt::RightToLeft,
         {{300, 0, 100, 30}, {192, 0, 100, 30}, {84, 0, 100, 30}, {80, 38, 320, 30}}},
        {"narrower than two chips",
         210,
         Qt::LeftToRight,
         {{0, 0, 100, 30}, {108, 0, 100, 30}, {0, 38, 100, 30}, {0, 76, 210, 30}}},
        {"justified: the room left goes into the gaps, a lone item stays at the start",
         400,
         Qt::LeftToRight,
         {{0, 0, 100, 30}, {150, 0, 100, 30}, {300, 0, 100, 30}, {0, 38, 320, 30}},
         true},
        {"justified, right to left",
         400,
         Qt::RightToLeft,
         {{300, 0, 100, 30}, {150, 0, 100, 30}, {0, 0, 100, 30}, {80, 38, 320, 30}},
         true},
    };
    // The chips with their gaps take 3 × 108 = 324. Of 900 the field gets its maximum of 320, of
    // 600 the remaining 276. Of 400 only 76 remain, less than its minimum of 150, so it goes to
    // the next line at y = 30 + 8 = 38. On 210 two chips fit (208), the third starts a line, and
    // the field needs yet another at y = 76.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QWidget host;
        host.setLayoutDirection(c.direction);
        auto *flow = new core::FlowLayout(&host, 8);
        // Justified, the free room of a line goes between its items: 400 - 300 = 100 over two gaps
        // puts the chips at 0, 150 and 300. Right to left is the mirror image, x being the width
        // less the left-to-right x and the item's width: 400 - 0 - 320 = 80 for the field.
        flow->setJustified(c.justified);
        std::vector<QWidget *> items;
        for (int i = 0; i < 3; ++i) {
            auto *chip = new QWidget;
            chip->setFixedSize(100, 30);
            items.push_back(chip);
            flow->addWidget(chip);
        }
        auto *search = new QLineEdit;
        // Minimum, maximum and the Expanding policy together make this the item that grows; the
        // chips have a fixed size.
        search->setMinimumWidth(150);
        search->setMaximumWidth(320);
        search->setFixedHeight(30);
        search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        items.push_back(search);
        flow->addWidget(search);
        // The height is asked first and then given to the layout, the way a parent handles an item
        // whose height depends on its width. The host is not shown for this.
        const int height = flow->heightForWidth(c.width);
        flow->setGeometry(QRect(0, 0, c.width, height));
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->geometry(), c.places[i]) << "item " << i;
        }
        // The height ends with the last item, with no gap after it: a field at y = 38 that is 30
        // high gives 68.
        EXPECT_EQ(height, c.places.back().bottom() + 1);
    }
}

// The dialog is 400 wide throughout, which is below the limit, yet its row is not stacked while
// the window is 900 wide. The state therefore follows the window behind the dialog and not the
// dialog's own width.
TEST_F(WidgetsTest, ADialogFollowsTheWidthOfItsWindow)
{
    TestWindow window(900);
    window.show();
    QDialog dialog(window.get());
    dialog.setLayout(new QVBoxLayout);
    auto *row = new core::ResponsiveRow;
    row->addExpanding(new QLineEdit);
    row->addGap(12);
    row->addExpanding(new QLineEdit);
    dialog.layout()->addWidget(row);
    dialog.resize(400, 300);
    dialog.show();
    testsupport::settle();
    EXPECT_FALSE(row->isStacked());

    // Resizes the window and leaves the dialog untouched; the row has to hear of it all the same.
    window.resize(500);
    EXPECT_TRUE(row->isStacked());
}

// ---- showMessage -------------------------------------------------------------------------------

QList<core::MessageBar *> visibleBars(QWidget *host)
{
    // A bar that has been replaced may still be a child of the window until the event loop has
    // run, so the visible ones are picked out.
    QList<core::MessageBar *> bars;
    for (core::MessageBar *bar : host->findChildren<core::MessageBar *>()) {
        if (bar->isVisible()) {
            bars.append(bar);
        }
    }
    return bars;
}

TEST_F(WidgetsTest, ASecondMessageReplacesTheFirstAtOnce)
{
    TestWindow window(900);
    auto *page = window.add(new QWidget);
    window.show();

    // Both messages are shown without letting events run in between, which is the case of two
    // results in quick succession.
    core::showMessage(page, "cli_ok_ajoute");
    core::showMessage(page, QStringLiteral("cli_err_credit"), false);

    // Searched from the window, although the message was asked for with the page: the bar belongs
    // to the whole window.
    const QList<core::MessageBar *> bars = visibleBars(window.get());
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.first()->text(), core::tr("cli_err_credit"));
    EXPECT_FALSE(bars.first()->isOk());
    EXPECT_EQ(core::MessageBar::current(), bars.first());
    // Floating at the bottom of the window, centred.
    const QRect geometry = bars.first()->geometry();
    // The bar's geometry is in the window's coordinates, so its centre can be compared with that
    // of the window's rect().
    EXPECT_EQ(geometry.center().x(), window.get()->rect().center().x());
    EXPECT_LT(window.get()->height() - geometry.bottom(), 40);
    testsupport::settle();
    // After the events the replaced bar is gone from the window as well, and does not stay as a
    // hidden child.
    EXPECT_EQ(window.get()->findChildren<core::MessageBar *>().size(), 1);
}

TEST_F(WidgetsTest, AMessageGoesAwayAfterItsDuration)
{
    TestWindow window(900);
    window.show();
    // With a duration of 0 the bar is due to go as soon as the event loop runs. It can still be
    // seen on the next line, as no events have run by then.
    core::showMessage(window.get(), "cli_ok_ajoute", true, 0);
    ASSERT_EQ(visibleBars(window.get()).size(), 1);
    EXPECT_TRUE(visibleBars(window.get()).first()->isOk());
    testsupport::settle();
    EXPECT_TRUE(window.get()->findChildren<core::MessageBar *>().isEmpty());
}

TEST_F(WidgetsTest, AShownMessageFollowsALanguageSwitch)
{
    TestWindow window(900);
    window.show();
    core::showMessage(window.get(), "cli_ok_ajoute");
    // The bar is not shown again by the test: it has to take the new text from its key by itself.
    testsupport::setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(core::MessageBar::current()->text(),
              core::trIn(QStringLiteral("ar"), QStringLiteral("cli_ok_ajoute")));
}

// A message takes the interface's direction whatever its first word: in Arabic one that starts
// with the Latin "VELMORAN" still reads from the right, in French one that starts with
// an Arabic name from the left. As its label lays it out: from the first letter that has a
// direction.
TEST_F(WidgetsTest, AMessageReadsInTheInterfacesDirectionWhateverItsFirstWord)
{
    TestWindow window(900);
    window.show();
    struct Case
    {
        const char *language;
        // Empty in the case that gives its message directly; the loop uses that to choose between
        // showMessage and showMessageText.
        QString key; // a key's text, or the message as given
        QString message;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {"ar", QStringLiteral("base_deja_ouverte"),
         core::trIn(QStringLiteral("ar"), QStringLiteral("base_deja_ouverte")), Qt::RightToLeft},
        {"fr", QString(), QStringLiteral("محمد a été ajouté."), Qt::LeftToRight},
    };
    // isRightToLeft() looks for the first character with a strong direction, an invisible mark
    // included, as the label does when it lays the text out.
    const auto direction = [](const QString &text) {
        return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        testsupport::setLanguage(QString::fromLatin1(c.language));
        if (c.key.isEmpty()) {
            // The message is passed as a function that returns it. The text is copied into the
            // function, which lives on in the bar.
            core::showMessageText(
                window.get(), [m = c.message] { return m; }, false);
        } else {
            core::showMessage(window.get(), c.key, false);
        }
        ASSERT_TRUE(core::MessageBar::current());
        // The label inside the bar and the bar's own text() are read apart. In the French case the
        // message starts with an Arabic name, yet the label has to read from the left while text()
        // still equals the message as given.
        const auto *bar =
            core::MessageBar::current()->findChild<QLabel *>(QStringLiteral("messageText"));
        EXPECT_EQ(direction(bar->text()), c.direction) << "the message bar";
        EXPECT_EQ(core::MessageBar::current()->text(), c.message);

        core::ConfirmRequest request;
        // The confirmation uses the same message in both turns; in each it has to read in the
        // direction of the current language.
        request.messageKey = QStringLiteral("base_deja_ouverte");
        core::ConfirmDialog confirmation(request, window.get());
        const auto *question = confirmation.findChild<QLabel *>(QStringLiteral("confirmMessage"));
        EXPECT_EQ(direction(question->text()), c.direction) << "a confirmation";
        // The HTML is that of the message alone, so whatever steers the direction is added to the
        // label and not to this text.
        EXPECT_EQ(confirmation.messageHtml(), core::tr("base_deja_ouverte").toHtmlEscaped());
        // Each turn starts without a bar, so current() cannot return that of the case before.
        core::hideMessage();
    }
}

class ShowCounter final : public QObject
{
public:
    // The number of Show events since the filter was installed.
    int count = 0;

protected:
    // Counts and returns false, so the watched widget still receives the event and behaves as it
    // would without the filter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

// What is said to a screen reader wherever its focus is: a notification, which it says as it
// shows, named by its text; an announcement shows again each time, the same words included.
TEST_F(WidgetsTest, MessagesAndAnnouncementsAreNotificationsThatShowWithTheirText)
{
    TestWindow window(900);
    window.show();
    core::showMessage(window.get(), "cli_ok_ajoute");
    // The interface is fetched once and asked again after the language switch: the name has to be
    // looked up at each question.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(core::MessageBar::current());
    EXPECT_EQ(bar->role(), QAccessible::Notification);
    EXPECT_EQ(bar->text(QAccessible::Name), core::tr("cli_ok_ajoute"));
    testsupport::setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(bar->text(QAccessible::Name),
              core::trIn(QStringLiteral("ar"), QStringLiteral("cli_ok_ajoute")));

    // The text is handed over as a function, which allows it to be asked again later.
    core::announce(window.get(), [] { return QStringLiteral("Farine, quantité 2"); });
    auto *status = window.get()->findChild<QWidget *>(QStringLiteral("spokenStatus"));
    ASSERT_NE(status, nullptr);
    QAccessibleInterface *said = QAccessible::queryAccessibleInterface(status);
    EXPECT_EQ(said->role(), QAccessible::Notification);
    EXPECT_EQ(said->text(QAccessible::Name), QStringLiteral("Farine, quantité 2"));
    EXPECT_TRUE(status->isVisible());
    // The status must not take the focus, or an announcement would pull the keyboard away from the
    // field being typed in.
    EXPECT_EQ(status->focusPolicy(), Qt::NoFocus);

    // Installed after the first announcement, which is therefore not in the count. It is declared
    // after the window and so is destroyed before it.
    ShowCounter shows;
    status->installEventFilter(&shows);
    core::announce(window.get(), [] { return QStringLiteral("Farine, quantité 2"); });
    core::announce(window.get(), [] { return QStringLiteral("Farine, quantité 3"); });
    // Two announcements give two Show events, although the first of them repeats words already on
    // display: without a new showing the screen reader would stay silent.
    EXPECT_EQ(shows.count, 2);
    EXPECT_EQ(said->text(QAccessible::Name), QStringLiteral("Farine, quantité 3"));
    // The one status widget is used again and again instead of a new one for each announcement.
    EXPECT_EQ(window.get()->findChildren<QWidget *>(QStringLiteral("spokenStatus")).size(), 1);
}

// What a screen reader can still hear follows a live switch: an announcement made before it and a
// message built from keys and values read in the new language; and the switch itself is said at
// once, in the new language, by the window that has the keyboard.
TEST_F(WidgetsTest, AnnouncementsAndMessagesFollowALiveSwitchWhichIsSaid)
{
    // What the window is saying at the moment, or an empty text when it has no status or the
    // status is hidden. The search stays with the direct children, so a status deeper in the
    // window is not taken for its own.
    const auto said = [](QWidget *window) {
        auto *status = window->findChild<QWidget *>(QStringLiteral("spokenStatus"),
                                                    Qt::FindDirectChildrenOnly);
        return status && status->isVisible()
                   ? QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name)
                   : QString();
    };
    TestWindow printed(900);
    printed.show();
    // Announced by key, so that the words can be read anew in another language.
    core::announceKey(printed.get(), QStringLiteral("impression_ok"));
    // A message put together from two keys. Passed as a function, it can be built again as a whole
    // after the switch.
    core::showMessageText(
        printed.get(),
        []() -> QString { return core::tr("erreur_impression") + core::tr("cli_ok_ajoute"); },
        false);
    EXPECT_EQ(said(printed.get()),
              core::trIn(QStringLiteral("fr"), QStringLiteral("impression_ok")));
    // Shown second, so it becomes the active window and printed loses the keyboard. The test needs
    // the two roles in two windows.
    TestWindow active(600);
    active.show();
    // Nothing has been announced here yet; what is said after the switch can thus come from the
    // switch alone.
    EXPECT_EQ(said(active.get()), QString());

    testsupport::setLanguage(QStringLiteral("ar"));
    EXPECT_EQ(said(printed.get()),
              core::trIn(QStringLiteral("ar"), QStringLiteral("impression_ok")));
    EXPECT_EQ(core::MessageBar::current()->text(),
              core::trIn(QStringLiteral("ar"), QStringLiteral("erreur_impression")) +
                  core::trIn(QStringLiteral("ar"), QStringLiteral("cli_ok_ajoute")));
    // The switch is announced by the active window, while printed keeps its own announcement,
    // translated.
    EXPECT_EQ(said(active.get()),
              core::trIn(QStringLiteral("ar"), QStringLiteral("langue_active")));
    // Switching back has to be said too, so that the announcement is not a matter of the first
    // switch only.
    testsupport::setLanguage(QStringLiteral("fr"));
    EXPECT_EQ(said(active.get()),
              core::trIn(QStringLiteral("fr"), QStringLiteral("langue_active")));
}

// ---- delete confirmation -----------------------------------------------------------------------

struct ConfirmCase
{
    // Chosen before the dialog is created; the expected button texts are written out and not taken
    // from the translations, so a wrong translation fails.
    const char *language;
    const char *cancel;
    const char *confirm;
    const char *shown; // the paragraph as the reader sees it, the name isolated for bidi
};

TEST_F(WidgetsTest, TheDeleteConfirmationShowsTheNameEscapedInBold)
{
    const ConfirmCase cases[] = {
        {"fr", "Annuler", "Supprimer",
         "Voulez-vous vraiment supprimer le client \u2068A & <B>\u2069 ?"},
        {"ar", "إلغاء", "حذف", "هل تريد حقًا حذف الزبون \u2068A & <B>\u2069؟"},
    };
    for (const ConfirmCase &c : cases) {
        SCOPED_TRACE(c.language);
        testsupport::setLanguage(QLatin1String(c.language));
        // The name holds &, < and >. Put into the HTML as it is, "<B>" would act as a tag and
        // vanish from the question.
        core::ConfirmRequest request;
        request.messageKey = QStringLiteral("cli_confirmer_suppr");
        request.name = QStringLiteral("A & <B>");
        core::ConfirmDialog dialog(request);

        // Turns the HTML back into the text a reader sees, in which the escaped characters are
        // plain again.
        QTextDocument shown;
        shown.setHtml(dialog.messageHtml());
        EXPECT_EQ(shown.toPlainText(), text(c.shown));
        // The counterpart in the source: escaped, bold, and with the isolating marks inside the
        // bold part.
        EXPECT_TRUE(dialog.messageHtml().contains(text("<b>\u2068A &amp; &lt;B&gt;\u2069</b>")));
        EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("cancelButton"))->text(),
                  text(c.cancel));
        EXPECT_EQ(dialog.findChild<QPushButton *>(QStringLiteral("confirmButton"))->text(),
                  text(c.confirm));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("confirmTitle"))->text(),
                  core::tr("confirmation"));
    }
}

// A dialog that closes at a click outside belongs to no window, so that the window under it hears
// that click: the window activated while it shows (its title bar, Alt+Tab) must not leave it behind
// with the page taking the keys. The dialog takes the keyboard back; a click outside still closes
// it.
TEST_F(WidgetsTest, AQuestionStaysOnTopWhenItsWindowIsActivated)
{
    TestWindow window(900);
    // A button under the dialog that could take the focus, and at the end also the target for the
    // click outside.
    auto *page = window.add(new QPushButton(QStringLiteral("page")));
    window.show();
    core::ConfirmRequest request;
    request.messageKey = QStringLiteral("prod_confirmer_suppr");
    request.name = QStringLiteral("Tabac");
    core::ConfirmDialog dialog(request, window.get());
    dialog.show();
    testsupport::settle();
    // The rest is about who gets the activation back, so the dialog must have it to begin with.
    ASSERT_EQ(QApplication::activeWindow(), &dialog);

    // Asks for the activation by way of the window system and also sets it directly, so the change
    // happens whichever of the two the platform honours.
    window.get()->activateWindow();
    QApplication::setActiveWindow(window.get());
    testsupport::settle();
    // The dialog has taken the activation back while the events ran.
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(page->hasFocus());

    // The same window is touched once more, this time by a click: that closes the dialog where the
    // activation alone did not.
    QTest::mouseClick(page, Qt::LeftButton);
    testsupport::settle();
    EXPECT_FALSE(dialog.isVisible()) << "a click outside closes it";
}

TEST_F(WidgetsTest, OnlyTheRedButtonAnswersYes)
{
    TestWindow window(900);
    window.show();
    // Copied into the lambda that clicks beside the dialog, as the dialog is the only thing handed
    // to the answers.
    QWidget *outside = window.get();
    core::ConfirmRequest request;
    request.messageKey = QStringLiteral("prod_confirmer_suppr");
    request.name = QStringLiteral("Tabac");

    // No answer: the dialog is still open.
    constexpr int kStillOpen = -1;
    // The expected result is -1 for a dialog that is still open, the same value the loop sets
    // before showing it.
    const struct
    {
        const char *behaviour;
        std::function<void(core::ConfirmDialog &)> answer;
        int result;
    } cases[] = {
        {"Esc answers no", [](core::ConfirmDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); },
         QDialog::Rejected},
        {"Enter answers no", [](core::ConfirmDialog &d) { QTest::keyClick(&d, Qt::Key_Return); },
         QDialog::Rejected},
        {"Enter as it opens answers no",
         [](core::ConfirmDialog &) {
             // Goes to whatever has the focus when the dialog opens, with no button chosen first.
             // A key pressed by habit must not delete anything.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         QDialog::Rejected},
        {"Enter on the focused Annuler answers no",
         [](core::ConfirmDialog &d) { pressEnterOn(d, "cancelButton"); }, QDialog::Rejected},
        {"Enter on the focused red button answers yes",
         [](core::ConfirmDialog &d) { pressEnterOn(d, "confirmButton"); }, QDialog::Accepted},
        {"Space on the focused red button answers yes",
         [](core::ConfirmDialog &d) { pressEnterOn(d, "confirmButton", Qt::Key_Space); },
         QDialog::Accepted},
        {"the repeats of an Enter held on the focused red button answer nothing",
         [](core::ConfirmDialog &d) {
             auto *red = d.findChild<QPushButton *>(QStringLiteral("confirmButton"));
             // The red button has the focus, so a fresh Enter would answer yes; what keeps the
             // dialog open is that this one is a repeat.
             red->setFocus(Qt::TabFocusReason);
             // The last argument marks the event as an automatic repeat, which QTest::keyClick
             // does not offer; the event is therefore built and sent by hand.
             QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
             QApplication::sendEvent(red, &repeat);
         },
         kStillOpen},
        {"closing answers no", [](core::ConfirmDialog &d) { d.close(); }, QDialog::Rejected},
        {"a click outside answers no",
         [outside](core::ConfirmDialog &) {
             // Through the window system, as a real click reaches the pop-up's owner.
             QTest::mouseClick(outside->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
         },
         QDialog::Rejected},
        {"Annuler answers no",
         [](core::ConfirmDialog &d) {
             QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cancelButton")),
                               Qt::LeftButton);
         },
         QDialog::Rejected},
        {"the red button answers yes",
         [](core::ConfirmDialog &d) {
             QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("confirmButton")),
                               Qt::LeftButton);
         },
         QDialog::Accepted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A new dialog in each turn, as an answered one keeps its result.
        core::ConfirmDialog dialog(request, window.get());
        // -1 is neither Rejected (0) nor Accepted (1). A dialog that closed without setting a
        // result would otherwise pass for one that answered no.
        dialog.setResult(-1);
        dialog.show();
        testsupport::settle();
        ASSERT_TRUE(dialog.isVisible());
        c.answer(dialog);
        testsupport::settle();
        // Visibility and result are checked together: a yes that left the dialog open would be as
        // wrong as a dialog that closed with the wrong answer.
        EXPECT_EQ(dialog.isVisible(), c.result == kStillOpen);
        EXPECT_EQ(dialog.result(), c.result);
    }
}

// Outside a dialog Qt presses no button on Enter by itself: the keyboard rule does, for the
// numeric keypad's Enter as for the main one.
TEST_F(WidgetsTest, EnterPressesTheFocusedButtonOfAScreen)
{
    TestWindow window(900);
    auto *tool = window.add(new QToolButton);
    // Lets the tool button take the focus both by Tab and by click.
    tool->setFocusPolicy(Qt::StrongFocus);
    auto *push = window.add(new QPushButton(QStringLiteral("Enregistrer")));
    window.show();
    testsupport::settle();
    const struct
    {
        const char *behaviour;
        QAbstractButton *button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // How many times clicked is emitted: 1, so that one key does not press twice, or 0 for the
        // combination with Ctrl.
        int presses;
    } cases[] = {
        {"Enter presses a tool button", tool, Qt::Key_Return, Qt::NoModifier, 1},
        {"the keypad's Enter presses a tool button", tool, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"the keypad's Enter presses a push button", push, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"Ctrl+Enter presses nothing", push, Qt::Key_Return, Qt::ControlModifier, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Each case needs its own button focused, as the rule concerns the button that has the
        // focus.
        c.button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.button->hasFocus());
        // A new spy in each turn starts at zero, although two cases share the same button.
        QSignalSpy clicked(c.button, &QAbstractButton::clicked);
        QTest::keyClick(c.button, c.key, c.modifiers);
        EXPECT_EQ(clicked.count(), c.presses);
    }
}

TEST_F(WidgetsTest, TheTestAnswerIsUsedOnceWithoutShowingTheDialog)
{
    // Prepares the answer to the next question. confirmDelete then returns it without opening a
    // dialog, so no parent window is needed here.
    core::confirmationSeam().setNext(true);
    EXPECT_TRUE(core::confirmDelete(nullptr, "cli_confirmer_suppr", QStringLiteral("Ali")));
    // Set again for the second call, as the first one has used its answer up.
    core::confirmationSeam().setNext(false);
    EXPECT_FALSE(core::confirmDelete(nullptr, "cli_confirmer_suppr", QStringLiteral("Ali")));
    // Nothing is left over that a later question could take by mistake.
    EXPECT_FALSE(core::confirmationSeam().hasNext());
}

// ---- FormDialog --------------------------------------------------------------------------------

TEST_F(WidgetsTest, ADoneDialogClosesAsItsOptionsSay)
{
    using Choice = core::DoneDialog::Choice;
    // Returns a function for the table, which looks the button up in the dialog when it runs. It
    // keeps the pointer to the name, which is valid because the names are string literals.
    const auto click = [](const char *name) {
        return [name](QDialog &d) {
            QTest::mouseClick(d.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
        };
    };
    const auto escape = [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); };
    const auto enterOn = [](const char *name) {
        return [name](QDialog &d) { pressEnterOn(d, name); };
    };
    // Lets the opening finish first, since the loop below acts right after show() and the focus
    // may not be settled yet.
    const auto enterAsItOpens = [](QDialog &) {
        testsupport::settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    const struct
    {
        const char *behaviour;
        // Decides what Esc does: nothing when false, and the same as the next step when true.
        bool closable;
        std::function<void(QDialog &)> act;
        bool stillShown;
        // Stays None as long as the dialog is open, which tells "no answer yet" from an answer.
        Choice choice;
    } cases[] = {
        {"print", false, click("printButton"), false, Choice::Print},
        {"the next step", false, click("nextButton"), false, Choice::Next},
        {"Esc does nothing where every way out leads somewhere", false, escape, true, Choice::None},
        {"Esc goes on to the next step where it may close", true, escape, false, Choice::Next},
        {"Enter on the focused print button prints", false, enterOn("printButton"), false,
         Choice::Print},
        {"Enter on the focused next button goes on", false, enterOn("nextButton"), false,
         Choice::Next},
        {"Enter as it opens goes on to the next step", false, enterAsItOpens, false, Choice::Next},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        core::DoneDialogOptions options;
        options.titleKey = QStringLiteral("vente_ok_ajoute");
        options.summary = QStringLiteral("BV000001");
        // The object name given to the button of the next step; the actions above find it by this
        // name.
        options.nextName = QStringLiteral("nextButton");
        options.nextTextKey = QStringLiteral("vente_nouveau");
        options.closable = c.closable;
        core::DoneDialog dialog(options);
        dialog.show();
        c.act(dialog);
        // Read directly after the action with no events run in between, so the dialog has to close
        // within the key or click itself.
        EXPECT_EQ(dialog.isVisible(), c.stillShown);
        EXPECT_EQ(dialog.choice(), c.choice);
    }
}

// A drop-down list under its label, alone or beside its add button: a screen reader says the label
// as its name whatever is chosen (nothing included) and the choice as its value and text.
TEST_F(WidgetsTest, ADropDownListIsNamedByItsLabelAndReadsItsChoiceAsItsValue)
{
    // The name has to reach the list in both arrangements: given directly to labelledField, or
    // lying inside a container with another button.
    for (bool besideAButton : {false, true}) {
        SCOPED_TRACE(besideAButton ? "beside its add button" : "alone");
        testsupport::setLanguage(QStringLiteral("fr"));
        TestWindow window(600);
        auto *box = new QComboBox;
        // The first entry is empty and stands for no choice.
        box->addItems({QString(), QStringLiteral("Boissons"), QStringLiteral("Épicerie")});
        QWidget *field = box;
        if (besideAButton) {
            field = new QWidget;
            auto *row = new QHBoxLayout(field);
            row->addWidget(box, 1);
            row->addWidget(new QToolButton);
        }
        window.add(core::labelledField("prod_categorie", field));
        window.show();

        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(box);
        ASSERT_EQ(read->role(), QAccessible::ComboBox);
        ASSERT_NE(read->textInterface(), nullptr);
        // Goes through all the entries and back to the empty one, so the value must follow in both
        // directions and also become empty again.
        for (int choice : {0, 1, 2, 0}) {
            SCOPED_TRACE(choice);
            box->setCurrentIndex(choice);
            // The name is the label at each choice; a reader that got the chosen text as the name
            // would no longer say which field it is.
            EXPECT_EQ(read->text(QAccessible::Name), core::tr("prod_categorie"));
            EXPECT_EQ(read->text(QAccessible::Value), box->itemText(choice));
            // The text interface is a second way to the same words and has to agree with the
            // value.
            QAccessibleTextInterface *shown = read->textInterface();
            EXPECT_EQ(shown->text(0, shown->characterCount()), box->itemText(choice));
        }
        // Its list of choices is its child, as a screen reader expects to find it.
        ASSERT_EQ(read->childCount(), 1);
        // The accessible child has to be the list the box opens, and not some inner part of the
        // box.
        EXPECT_EQ(read->child(0)->object(), box->view());
        EXPECT_EQ(read->indexOfChild(read->child(0)), 0);

        testsupport::setLanguage(QStringLiteral("ar"));
        // The name follows the label's language without the field being built again.
        EXPECT_EQ(read->text(QAccessible::Name),
                  core::trIn(QStringLiteral("ar"), QStringLiteral("prod_categorie")));
    }
}

// The smallest form that can be tested: one field and two titles. It makes setSaving and
// showErrorKey public, as the tests call from outside what a form normally calls on itself.
class RankDialog final : public core::FormDialog
{
public:
    explicit RankDialog(bool edit) : FormDialog(edit)
    {
        // The first key is the title for adding, the second the one for editing.
        setTitleKeys("rang_ajouter", "rang_modifier_titre");
        fieldsLayout()->addWidget(new QLineEdit(this));
    }
    using FormDialog::setSaving;
    using FormDialog::showErrorKey;
};

// A button stretched wider than its icon and words (a full-width button on a narrow window) keeps
// them together in its middle, in either direction.
TEST_F(WidgetsTest, AWideButtonKeepsItsIconBesideItsWordsInItsMiddle)
{
    // Both directions: in Arabic the icon stands on the other side of the words, and the pair
    // still has to be in the middle.
    for (const char *language : {"fr", "ar"}) {
        SCOPED_TRACE(language);
        testsupport::setLanguage(QString::fromLatin1(language));
        TestWindow window(460);
        auto *button = window.add(new QPushButton);
        // The look comes with white ink on a dark ground, and the measuring below relies on light
        // pixels.
        button->setProperty("look", QStringLiteral("primary"));
        button->setIcon(core::materialIcon(QStringLiteral("add"), core::palette::kOnPrimary, 20));
        button->setText(core::tr("home_nouveau_bon"));
        window.show();
        // With less room to spare, a button that put its icon at the edge could still pass as
        // centred.
        ASSERT_GT(button->width(), button->sizeHint().width() + 100);

        // The white ink of the icon and the words, inside the rounded ends.
        const testsupport::InkSpan ink = testsupport::lightInkSpan(button->grab().toImage());
        // Fails when no light ink was found, before the middle is computed from it.
        ASSERT_LT(ink.left, ink.right);
        EXPECT_NEAR(ink.middle(), button->width() / 2.0, 8.0)
            << "ink from " << ink.left << " to " << ink.right << " of " << button->width();
        // Being centred is not enough: an icon at one end and words at the other would also have
        // their middle there. The ink must be narrower than the button's natural size.
        EXPECT_LT(ink.right - ink.left, button->sizeHint().width())
            << "no gap between icon and words";
    }
}

TEST_F(WidgetsTest, TheSaveButtonSaysWhetherTheFormEdits)
{
    const struct
    {
        const char *language;
        bool edit;
        const char *save;
        // A null title means that it is not checked in that case.
        const char *title;
    } cases[] = {
        {"fr", false, "Enregistrer", "Ajouter un rang"},
        {"fr", true, "Enregistrer les modifications", "Modifier le rang"},
        {"ar", false, "حفظ", nullptr},
        {"ar", true, "حفظ التعديلات", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.edit ? " edit" : " add"));
        testsupport::setLanguage(QLatin1String(c.language));
        // The language is set first, so the dialog is built with the texts of that language.
        RankDialog dialog(c.edit);
        EXPECT_EQ(dialog.isEdit(), c.edit);
        // Compared with the written-out words, so a key used for the wrong mode would show.
        EXPECT_EQ(dialog.saveButton()->text(), text(c.save));
        if (c.title) {
            EXPECT_EQ(dialog.windowTitle(), text(c.title));
        }
    }
}

TEST_F(WidgetsTest, ASavingFormCannotBeCancelledAndShowsItsError)
{
    TestWindow window(900);
    window.show();
    RankDialog dialog(false);
    dialog.show();
    testsupport::settle();
    // The banner exists from the start and is hidden; it appears with the first error.
    auto *banner = dialog.findChild<QLabel *>(QStringLiteral("errorBanner"));
    EXPECT_FALSE(banner->isVisible());

    // While a save runs, the buttons and also Esc are out of use: a form closed halfway could not
    // show how the save ended.
    dialog.setSaving(true);
    EXPECT_FALSE(dialog.saveButton()->isEnabled());
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    // Ends the saving state before the error is shown, as a form does when its save fails; the
    // user can then correct or cancel.
    dialog.setSaving(false);
    dialog.showErrorKey(QStringLiteral("rang_err_existe"));
    EXPECT_TRUE(banner->isVisible());
    // The banner's text carries an invisible mark for its direction, which is taken off before the
    // words are compared.
    EXPECT_EQ(core::withoutDirectionMark(banner->text()), core::tr("rang_err_existe"));
    // The same key that did nothing during the save now closes the form, with Rejected as the
    // result.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// A narrow window gives its fields more room around their text; the stepper stays a dense field
// 64 wide with its buttons beside it, never under it, in either direction.
TEST_F(WidgetsTest, TheStepperKeepsItsButtonsBesideItsFieldInANarrowWindow)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        TestWindow window(480);
        // Set on the window before the stepper is created, so that the wider padding of narrow
        // windows is already in force when the stepper is laid out.
        window.get()->setProperty("narrowInputs", true);
        window.get()->setLayoutDirection(direction);
        auto *stepper = window.add(new core::QuantityStepper);
        window.show();
        const QWidget *field = stepper->field();
        const auto *minus = stepper->findChild<QWidget *>(QStringLiteral("minusButton"));
        const auto *plus = stepper->findChild<QWidget *>(QStringLiteral("plusButton"));
        // Both buttons are used through these pointers below, so a renamed button has to stop the
        // test here.
        ASSERT_TRUE(minus && plus);
        EXPECT_EQ(field->width(), 64);
        EXPECT_FALSE(field->geometry().intersects(minus->geometry()));
        EXPECT_FALSE(field->geometry().intersects(plus->geometry()));
        // Not overlapping the buttons is not enough; a field pushed out of the stepper would also
        // be clear of them.
        EXPECT_TRUE(stepper->rect().contains(field->geometry()));
    }
}

// ---- language switch ---------------------------------------------------------------------------

TEST_F(WidgetsTest, EveryWidgetFollowsALanguageSwitchInPlace)
{
    // The widgets are created in French and kept through the switch, so each has to change its own
    // texts instead of being built again.
    TestWindow window(900);
    auto *list = window.add(new core::CardList);
    list->setEmptyTextKey(QStringLiteral("prod_aucun"));
    auto *stepper = window.add(new core::QuantityStepper);
    stepper->setLabelKey(QStringLiteral("ticket_quantite"));
    // A typed quantity is the user's data and has to survive the switch unchanged; it is checked
    // below.
    core::setFieldText(stepper->field(), QStringLiteral("2,5"));
    window.show();
    // The form and the confirmation are not shown, so they have to follow the switch while hidden
    // as well.
    RankDialog form(true);
    core::ConfirmRequest request;
    request.messageKey = QStringLiteral("rang_confirmer_suppr");
    request.name = QStringLiteral("Gros");
    core::ConfirmDialog confirm(request);
    core::showMessage(window.get(), "rang_ok_modifie");

    // A text left in French would be reported as a Qt warning, which fails the test.
    testsupport::setLanguage(QStringLiteral("ar"));

    EXPECT_EQ(list->refreshAction()->text(),
              core::trIn(QStringLiteral("ar"), QStringLiteral("ctl_actualiser")));
    // core::tr() now answers in Arabic, so comparing with it is enough to prove the change.
    EXPECT_EQ(stepper->field()->toolTip(), core::tr("ticket_quantite"));
    EXPECT_EQ(stepper->text(), QStringLiteral("2,5"));
    EXPECT_EQ(form.saveButton()->text(), core::tr("enregistrer_modifs"));
    EXPECT_TRUE(confirm.messageHtml().startsWith(core::tr("rang_confirmer_suppr")));
    // The question mark is the Arabic one, U+061F, and stands inside the span that ends the HTML.
    EXPECT_TRUE(confirm.messageHtml().endsWith(QStringLiteral("\u061F</span>")));
    EXPECT_EQ(core::MessageBar::current()->text(), core::tr("rang_ok_modifie"));
}

// ---- SuggestionList ----------------------------------------------------------------------------

class SuggestionListTest : public WidgetsTest
{
protected:
    // Builds a field with room beneath it and a suggestion list attached to the field. The window
    // is a member and exists before this runs, but it is shown here, after the base class has set
    // the theme and the expected warnings.
    void SetUp() override
    {
        // Must come first: showing the window below relies on what it prepares.
        WidgetsTest::SetUp();
        m_field = m_window.add(new QLineEdit);
        // Keeps the field at the top with at least 400 pixels under it, where the list opens.
        m_window.add(new QWidget)->setMinimumHeight(400);
        m_list = new core::SuggestionList(m_field);
        m_window.show();
        // The keys of the tests go to the field, which keeps the focus while the list is open.
        m_field->setFocus();
    }

    // Offers count made-up products, each named after its number; 0 closes the list.
    void offer(int count)
    {
        m_list->setOptions(count, [](int i) {
            core::RecordCard option;
            option.title = {core::cardText(QStringLiteral("Produit %1").arg(i))};
            option.subtitle = {core::cardText(QStringLiteral("P%1").arg(i))};
            option.trailing = {core::cardText(QStringLiteral("10,00 DA"), {}, QFont::Bold)};
            return option;
        });
    }

    // True when the whole highlighted row lies inside the viewport. Meant for a list that is open
    // with a highlight, as highlighted() is -1 otherwise.
    bool highlightInView() const
    {
        QListView *view = m_list->view();
        const QRect rect = view->visualRect(view->model()->index(m_list->highlighted(), 0));
        return view->viewport()->rect().contains(rect);
    }

    // Owns the field. The raw pointers below are set in SetUp, anew for each test.
    TestWindow m_window{900, 700};
    QLineEdit *m_field = nullptr;
    core::SuggestionList *m_list = nullptr;
};

TEST_F(SuggestionListTest, ArrowsMoveTheHighlightAndKeepItInView)
{
    // 30 options are more than kMaxHeight can show at once, so the list has to scroll in this
    // test.
    offer(30);
    ASSERT_TRUE(m_list->isVisible());
    // The first option is highlighted at once, so Enter has something to take without an arrow
    // key.
    EXPECT_EQ(m_list->highlighted(), 0);
    EXPECT_LE(m_list->height(), core::SuggestionList::kMaxHeight);
    EXPECT_LE(m_list->width(), core::SuggestionList::kMaxWidth);
    // The list starts two pixels under the field. Its place is in the coordinates of the window,
    // hence mapTo.
    EXPECT_EQ(m_list->geometry().topLeft(),
              m_field->mapTo(m_window.get(), m_field->rect().bottomLeft()) + QPoint(0, 2));

    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(m_field, Qt::Key_Down);
    }
    // 20 steps down from 0.
    EXPECT_EQ(m_list->highlighted(), 20);
    EXPECT_TRUE(highlightInView());

    QTest::keyClick(m_field, Qt::Key_Up);
    EXPECT_EQ(m_list->highlighted(), 19);
    // From 19, nineteen steps lead to 0 and the twentieth goes round to 29.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(m_field, Qt::Key_Up);
    }
    EXPECT_EQ(m_list->highlighted(), 29) << "up from the first goes round to the last";
    // The jump from the first to the last option has to scroll the whole list, not just by a row.
    EXPECT_TRUE(highlightInView());
}

TEST_F(SuggestionListTest, EnterIsLeftToTheFieldsOwnHandler)
{
    offer(5);
    // Moves the highlight from 0 to 1, so the value read on Enter is not the starting one.
    QTest::keyClick(m_field, Qt::Key_Down);
    // -1 would mean that nothing is highlighted, so -2 is used to tell that the handler did not
    // run.
    int readOnEnter = -2;
    QObject::connect(m_field, &QLineEdit::returnPressed, m_field,
                     [&] { readOnEnter = m_list->highlighted(); });

    // Typing leaves the highlight where it is, as no new options are offered here.
    QTest::keyClicks(m_field, QStringLiteral("6130"));
    QTest::keyClick(m_field, Qt::Key_Return);

    // When the field's handler runs, the list must still have its highlight: the handler is what
    // decides between the typed text and the option.
    EXPECT_EQ(readOnEnter, 1);
    // Enter did not write the option into the field.
    EXPECT_EQ(m_field->text(), QStringLiteral("6130"));
}

// Choosing and closing both end with a hidden list, but only the click emits selected, and it
// carries the position of the option.
TEST_F(SuggestionListTest, AClickChoosesAnOptionAndEscCloses)
{
    offer(4);
    QSignalSpy selected(m_list, &core::SuggestionList::selected);
    QListView *view = m_list->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(2, 0)).center());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().first().toInt(), 2);
    EXPECT_FALSE(m_list->isVisible());
    // The highlight goes with the list, so an Enter afterwards does not take an option that is no
    // longer seen.
    EXPECT_EQ(m_list->highlighted(), -1);

    // Opening again after a choice shows that the list can be used more than once.
    offer(4);
    QTest::keyClick(m_field, Qt::Key_Escape);
    EXPECT_FALSE(m_list->isVisible());
    // An empty offer must not bring up an empty frame.
    offer(0);
    EXPECT_FALSE(m_list->isVisible());
}

TEST_F(SuggestionListTest, StandsUnderTheFieldsStartInArabic)
{
    // Switched before the offer, so the list is placed with the mirrored direction already in
    // force.
    testsupport::setLanguage(QStringLiteral("ar"));
    offer(3);
    const QPoint corner = m_field->mapTo(m_window.get(), m_field->rect().bottomRight());
    // In a right-to-left interface the field begins at its right edge. Both values are the last
    // column inside their rectangles, so they can be compared without a correction.
    EXPECT_EQ(m_list->geometry().right(), corner.x());
}

} // namespace

// ---- LoadPages ---------------------------------------------------------------------------------

// The failure page says a failed load with the driver's text, or the screen's own text (a voucher
// gone), and says it again in the language chosen afterwards.
TEST_F(WidgetsTest, LoadPagesSayTheFailureOrTheirOwnTextInTheLanguageShown)
{
    const struct
    {
        const char *behaviour;
        // The call that brings up the failure page, kept as a function so that each case can use
        // its own.
        std::function<void(core::LoadPages &)> show;
        // A function and not a text, because it has to be evaluated again after the switch, in the
        // language then shown.
        std::function<QString()> expected;
    } cases[] = {
        {"a failed load",
         [](core::LoadPages &pages) { pages.showLoad(false, QStringLiteral("disk I/O error")); },
         [] { return core::tr("erreur_db") + QStringLiteral("disk I/O error"); }},
        {"a text of the screen's own",
         [](core::LoadPages &pages) { pages.showText(QStringLiteral("vente_introuvable")); },
         [] { return core::tr("vente_introuvable"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.behaviour);
        testsupport::setLanguage(QStringLiteral("fr"));
        // The pages get the label as their content; it is page 2, while the failure text is on
        // page 1.
        core::LoadPages pages(new QLabel);
        c.show(pages);
        EXPECT_EQ(pages.currentIndex(), 1);
        // Kept so that the text after the switch can be shown to differ from it.
        const QString french = pages.errorText()->text();
        EXPECT_EQ(french, c.expected());
        testsupport::setLanguage(QStringLiteral("ar"));
        EXPECT_EQ(pages.errorText()->text(), c.expected());
        // Two equal texts would mean that nothing was translated, even if both matched what was
        // expected.
        EXPECT_NE(pages.errorText()->text(), french);
        // A load that ends without an error leaves the failure page and shows the content.
        pages.showLoad(false, std::nullopt);
        EXPECT_EQ(pages.currentIndex(), 2);
    }
}

// ---- WrappedLabel ------------------------------------------------------------------------------

// A wrapped label keeps its heights only while nothing that shapes its text changes: after each
// change it answers, at every width, what a new wrapped label in the same state answers.
// A wrapped label draws every line inside its box, in both directions: the first letters of a
// Latin name wrapped in an Arabic label included (the blanks that end its lines stand outside the
// letters). A figure and its unit, and a model code with its hyphen, stand on one line.
TEST(WrappedLabelTest, EveryLineStandsInsideItsBoxWithItsWordsWhole)
{
    // Contains the pieces that wrapping could break: a code with a hyphen, and an isolated number
    // joined to its unit by a no-break space.
    const QString text =
        QStringLiteral("Lot professionnel de matériel de boulangerie Condor CRF-T42 inox, ") +
        core::isolateNumber(QStringLiteral("17")) + QChar(0x00A0) + QStringLiteral("pièce");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        // 41 widths from 90 to 330, so that the line ends fall at many different places in the
        // text.
        for (int width = 90; width <= 330; width += 6) {
            SCOPED_TRACE(testing::Message()
                         << (direction == Qt::RightToLeft ? "rtl " : "ltr ") << width);
            core::WrappedLabel label;
            label.setLayoutDirection(direction);
            // The text begins with a direction mark that sets its paragraph to the direction under
            // test; the Latin first word would otherwise make it left-to-right.
            label.setText(QChar(direction == Qt::RightToLeft ? 0x200F : 0x200E) + text);
            // The label gets exactly the height it asks for, so text that needs more would not be
            // drawn inside.
            label.resize(width, label.heightForWidth(width));
            const QList<testsupport::DrawnText> runs = testsupport::drawnTexts(label);
            ASSERT_FALSE(runs.isEmpty());
            for (const testsupport::DrawnText &run : runs) {
                // A run of blanks alone may hang over the edge of a line; nothing is seen of it.
                if (!run.text.trimmed().isEmpty()) {
                    // Positions are fractions of a pixel, hence the half pixel of tolerance on
                    // both sides.
                    EXPECT_GE(run.rect.left(), -0.5) << run.text.toStdString();
                    EXPECT_LE(run.rect.right(), width + 0.5) << run.text.toStdString();
                }
            }
            for (const QString &whole :
                 {QStringLiteral("Lot"), QStringLiteral("CRF-T42"), QStringLiteral("17 pièce")}) {
                EXPECT_TRUE(testsupport::drawsWhole(runs, whole, label.rect()))
                    << whole.toStdString();
            }
        }
    }
}

TEST(WrappedLabelTest, AnswersAsANewLabelAfterEachChangeThatShapesItsText)
{
    struct Change
    {
        const char *what;
        // Takes the label as a QLabel. Its setters are not virtual, so a change made this way does
        // not pass through code of the derived class; the label has to learn of it by the events
        // or the state it can see.
        std::function<void(QLabel &)> apply;
    };
    // The changes add up on the same two labels: the bigger font and the margins are still in
    // force when the rich text arrives, and "no wrapping" is followed by a new text.
    const std::vector<Change> changes = {
        {"a longer text",
         [](QLabel &l) { l.setText(QStringLiteral("Huile d'olive ").repeated(9)); }},
        {"a bigger font",
         [](QLabel &l) {
             QFont font = l.font();
             font.setPointSize(font.pointSize() * 2);
             l.setFont(font);
         }},
        {"a margin", [](QLabel &l) { l.setMargin(9); }},
        {"an indent", [](QLabel &l) { l.setIndent(40); }},
        {"contents margins", [](QLabel &l) { l.setContentsMargins(30, 7, 30, 7); }},
        {"rich text", [](QLabel &l) { l.setText(QStringLiteral("<b>Sucre</b><br>1 kg<br>x")); }},
        {"no wrapping", [](QLabel &l) { l.setWordWrap(false); }},
        {"a shorter text", [](QLabel &l) { l.setText(QStringLiteral("Sel")); }},
    };
    // A narrow, a middle and a wide label, so that the number of lines differs between the
    // answers.
    const std::vector<int> widths = {60, 160, 480};
    core::WrappedLabel wrapped;
    core::WrappedLabel plain;
    // Both labels start with the same text and receive the same changes, so a difference in height
    // can come only from what was asked of them before.
    for (QLabel *label : {static_cast<QLabel *>(&wrapped), static_cast<QLabel *>(&plain)}) {
        label->setText(QStringLiteral("Farine de blé tendre type 55, sac de 25 kg"));
    }
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        // Every width asked first, so that the answers before the change are the ones kept.
        for (int width : widths) {
            wrapped.heightForWidth(width);
        }
        change.apply(wrapped);
        change.apply(plain);
        for (int width : widths) {
            EXPECT_EQ(wrapped.heightForWidth(width), plain.heightForWidth(width)) << width;
        }
    }
}
