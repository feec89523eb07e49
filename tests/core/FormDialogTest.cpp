#include "core/dialogs/FormDialog.h"
#include "core/i18n/Language.h"
#include "core/ui/FieldText.h"
#include "core/ui/KeyRules.h"
#include "core/ui/Theme.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A form as a screen writes one: a name, a price and enough notes to scroll.
class PriceForm final : public core::FormDialog
{
public:
    explicit PriceForm(bool edit) : FormDialog(edit)
    {
        setTitleKeys("rang_ajouter", "rang_modifier_titre");
        setFormWidth(400);
        price = core::priceField("priceEdit");
        fieldsLayout()->addWidget(core::labelledField("rang_nom", core::textField("nameEdit")));
        fieldsLayout()->addWidget(core::labelledField("prod_prix_achat", price));
        for (int i = 0; i < 12; ++i) {
            fieldsLayout()->addWidget(core::labelledField(
                "prod_delais", core::textField("delaisEdit"), "prod_delais_aide"));
        }
    }
    using FormDialog::finish;
    using FormDialog::setSaving;
    using FormDialog::showErrorKey;

    QLineEdit *price = nullptr;
};

class FormDialogTest : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        testsupport::expectQtWarning(QStringLiteral("propagateSizeHints"));
        core::applyAppTheme();
        testsupport::setLanguage(QString::fromLatin1(GetParam()));
    }
    void TearDown() override { testsupport::setLanguage(QStringLiteral("fr")); }
};

TEST_P(FormDialogTest, ThePriceSuffixStandsAtTheEndOfTheFieldAndKeepsItsRoom)
{
    PriceForm form(false);
    form.show();
    testsupport::settle();
    auto *suffix = form.price->findChild<QLabel *>(QStringLiteral("currencySuffix"));
    ASSERT_TRUE(suffix);
    EXPECT_EQ(suffix->text(), QStringLiteral("DA"));
    const bool rightToLeft = core::isArabic();
    const int middle = form.price->width() / 2;
    // The end of a field is its right in French and its left in Arabic; the typed text keeps out
    // of the suffix's way on that side only.
    EXPECT_EQ(suffix->geometry().center().x() > middle, !rightToLeft);
    const QMargins margins = form.price->textMargins();
    EXPECT_GT(rightToLeft ? margins.left() : margins.right(), 0);
    EXPECT_EQ(rightToLeft ? margins.right() : margins.left(), 0);
}

// A form of count notes, each a field under its label with its help line.
class NotesForm final : public core::FormDialog
{
public:
    explicit NotesForm(int count) : FormDialog(false)
    {
        setTitleKeys("rang_ajouter", "rang_modifier_titre");
        setFormWidth(400);
        for (int i = 0; i < count; ++i) {
            fieldsLayout()->addWidget(core::labelledField(
                "prod_delais", core::textField("delaisEdit"), "prod_delais_aide"));
        }
    }
};

// A form opens at the height its fields need, up to the height its screen has for it, its frame
// included: a short form shows whole, a long one fills the screen and scrolls.
TEST_P(FormDialogTest, AFormTakesTheHeightItNeedsUpToTheScreens)
{
    // Five notes need more than the first few fields' room and less than the screen's.
    for (const int count : {2, 5, 30}) {
        SCOPED_TRACE(count);
        NotesForm form(count);
        form.show();
        testsupport::settle();
        const int available = form.screen()->availableGeometry().height();
        auto *scroll = form.findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        QWidget *fields = scroll->widget();
        const int whole = form.frameGeometry().height() - scroll->height() +
                          (fields->hasHeightForWidth() ? fields->heightForWidth(fields->width())
                                                       : fields->sizeHint().height());
        EXPECT_LE(form.frameGeometry().height(), available) << "the dialog stands on its screen";
        if (whole <= available) {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the form shows whole";
        } else {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
            EXPECT_GE(form.frameGeometry().height(), available - 60) << "the form fills the screen";
        }
    }
}

TEST_P(FormDialogTest, AnErrorIsScrolledIntoViewAboveTheFields)
{
    PriceForm form(false);
    form.show();
    testsupport::settle();
    auto *scroll = form.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the fields must scroll";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());

    form.showErrorKey(QStringLiteral("rang_err_existe"));
    testsupport::settle();
    auto *banner = form.findChild<QLabel *>(QStringLiteral("errorBanner"));
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->visibleRegion().isEmpty());
    EXPECT_EQ(core::withoutDirectionMark(banner->text()), core::tr("rang_err_existe"));
}

// Its first word Latin ("VELMORAN"), an error still reads in the interface's direction.
TEST_P(FormDialogTest, AnErrorReadsInTheInterfacesDirection)
{
    PriceForm form(false);
    form.show();
    form.showErrorKey(QStringLiteral("base_deja_ouverte"));
    const QString shown = form.findChild<QLabel *>(QStringLiteral("errorBanner"))->text();
    EXPECT_EQ(shown.isRightToLeft(), core::isArabic()) << shown.toStdString();
    EXPECT_EQ(core::withoutDirectionMark(shown), core::tr("base_deja_ouverte"));
}

TEST_P(FormDialogTest, TheSaveButtonTurnsInPlaceOfItsTextWhileSaving)
{
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit" : "add");
        PriceForm form(edit);
        form.show();
        testsupport::settle();
        QPushButton *save = form.saveButton();
        const QString label = save->text();
        const int width = save->width();

        form.setSaving(true);
        testsupport::settle();
        EXPECT_TRUE(save->text().isEmpty());
        EXPECT_FALSE(save->icon().isNull()) << "the ring";
        EXPECT_EQ(save->width(), width);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_TRUE(form.isVisible());

        form.setSaving(false);
        EXPECT_EQ(save->text(), label);
        EXPECT_TRUE(save->icon().isNull());
    }
}

TEST_P(FormDialogTest, AFinishedSaveAnswersItsKeyAndCloses)
{
    PriceForm form(true);
    form.show();
    QSignalSpy saved(&form, &core::FormDialog::saved);
    EXPECT_EQ(form.answer(), std::nullopt);
    form.setSaving(true);
    form.finish(QStringLiteral("rang_ok_modifie"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.answer(), QStringLiteral("rang_ok_modifie"));
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), QStringLiteral("rang_ok_modifie"));
}

// The red message of a refused save shows where the eye is, the keyboard staying on the save
// button: a screen reader hears it from the form itself (the window that has the keyboard), in the
// language shown.
TEST_P(FormDialogTest, ARefusedSaveIsSaidInTheLanguageShown)
{
    core::installKeyRules();
    PriceForm form(false);
    form.show();
    testsupport::settle();
    const auto said = [&form] {
        auto *status =
            form.findChild<QWidget *>(QStringLiteral("spokenStatus"), Qt::FindDirectChildrenOnly);
        if (!status || !status->isVisible()) {
            return QString();
        }
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(status);
        return node->role() == QAccessible::Notification ? node->text(QAccessible::Name)
                                                         : QStringLiteral("(not a notification)");
    };
    EXPECT_EQ(said(), QString()) << "nothing said before a refusal";
    form.showErrorKey(QStringLiteral("rang_err_existe"));
    EXPECT_EQ(said(), core::tr("rang_err_existe"));
}

// A form whose fields were made after its buttons, a choice drawn above the fields made last:
// Tab goes from the top of the form down, the choice first, "Annuler" and the save button last.
TEST_P(FormDialogTest, TabFollowsTheFormFromTheTopDown)
{
    class ChoiceForm final : public core::FormDialog
    {
    public:
        ChoiceForm() : FormDialog(false)
        {
            auto *name = core::textField("nameEdit");
            auto *choice = new QPushButton;
            choice->setObjectName(QStringLiteral("choiceButton"));
            fieldsLayout()->addWidget(core::labelledField("rang_nom", name));
            fieldsLayout()->insertWidget(0, choice);
        }
    };
    ChoiceForm form;
    form.show();
    testsupport::settle();
    QStringList order;
    QWidget *stop = form.findChild<QWidget *>(QStringLiteral("choiceButton"));
    for (int i = 0; i < 4 && stop; ++i) {
        order << stop->objectName();
        do {
            stop = stop->nextInFocusChain();
        } while (stop && (!(stop->focusPolicy() & Qt::TabFocus) || !stop->isVisible()));
    }
    EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(),
              "choiceButton nameEdit cancelButton saveButton");
}

std::string languageName(const testing::TestParamInfo<const char *> &param)
{
    return param.param;
}

// What is typed keeps its own order in both languages: a Latin address that starts with a number
// keeps the number first, a negative price its sign before its digits, an Arabic name reads from
// the right.
TEST_P(FormDialogTest, TypedTextKeepsItsOwnOrder)
{
    struct Case
    {
        const char *behaviour;
        const char *field;
        QString text;
        int later; // a position after the start, in the text's own order
        bool leftToRight;
    };
    const Case cases[] = {
        {"a Latin address starting with a number", "nameEdit",
         QStringLiteral("12 rue Larbi Ben M'hidi, Oran"), 3, true},
        {"a negative price", "priceEdit", QStringLiteral("-5"), 1, true},
        {"an Arabic name with a number", "nameEdit", QStringLiteral("محل 12 الأمانة"), 2, false},
    };
    PriceForm form(false);
    form.show();
    testsupport::settle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        auto *field = form.findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field);
        field->setFocus();
        field->clear();
        // As typed; QTest cannot type Arabic letters.
        field->insert(c.text);
        const auto cursorAt = [field](int position) {
            field->setCursorPosition(position);
            return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        EXPECT_EQ(cursorAt(c.later) > cursorAt(0), c.leftToRight);
    }
}

TEST_P(FormDialogTest, AnAddressOverTwoLinesStartsAtTheLanguagesSideLikeEveryField)
{
    QPlainTextEdit *address = core::twoLineField("addressEdit", 200);
    address->resize(400, address->height());
    address->show();
    core::setFieldText(address, QStringLiteral("Rue 5"));
    testsupport::settle();
    const int end = address->cursorRect().center().x();
    const bool arabic = core::isArabic();
    EXPECT_EQ(end > address->viewport()->width() / 2, arabic)
        << "the end of a Latin address at " << end;
    delete address;
}

TEST_P(FormDialogTest, AnAddressKeepsToItsBoundHoweverTheTextComesAndNeverHalfACharacter)
{
    const QString emoji = QStringLiteral("\U0001F600");
    struct Case
    {
        const char *behaviour;
        QString before;
        bool selectAll;
        QString pasted; // none: set by the program instead
        QString after;
    };
    const Case cases[] = {
        {"a long paste is cut to the room left", QStringLiteral("Rue"), false,
         QStringLiteral("1234567890"), QStringLiteral("Rue1234567")},
        {"a full field takes nothing more", QStringLiteral("0123456789"), false,
         QStringLiteral("x"), QStringLiteral("0123456789")},
        {"a paste over the whole text has the whole room", QStringLiteral("0123456789"), true,
         QStringLiteral("Rue 2"), QStringLiteral("Rue 2")},
        {"a paste never keeps half an emoji", QStringLiteral("012345678"), false, emoji,
         QStringLiteral("012345678")},
        {"a whole emoji fits in two units of room", QStringLiteral("01234567"), false, emoji,
         QStringLiteral("01234567") + emoji},
        {"a text set by the program is cut before half an emoji", QString(), false, QString(),
         QStringLiteral("012345678")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::unique_ptr<QPlainTextEdit> address(core::twoLineField("addressEdit", 10));
        address->show();
        if (c.pasted.isEmpty()) {
            address->setPlainText(QStringLiteral("012345678") + emoji + QStringLiteral("z"));
        } else {
            address->setPlainText(c.before);
            address->moveCursor(QTextCursor::End);
            if (c.selectAll) {
                address->selectAll();
            }
            QApplication::clipboard()->setText(c.pasted);
            address->paste();
        }
        EXPECT_EQ(address->toPlainText(), c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FormDialogTest, testing::Values("fr", "ar"), languageName);

} // namespace
