/*
 * Checks the interface's texts at three levels: the compiled tables and their lookup, the
 * application's sources read from disk as plain text, and live widgets whose language is switched
 * while they exist. The key scan blanks out comments and string contents at unchanged offsets, so
 * its regular expressions can tell a real call from text that looks like one. The widget tests
 * change process-wide state (language, font, style sheet, Qt's message handler), so a fixture puts
 * French back around each test and a guard object holds the warnings. Their expected texts are
 * looked up with an explicit language and so do not depend on the one in force.
 */
#include "core/i18n/Translations.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/RouteTable.h"
#include "core/text/Format.h"
#include "core/text/Period.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// The interface's keys: those of every screen plus "erreur_impression" for print failures and
// "base_deja_ouverte" for a second program on the same shop, "prod_err_pas_image" for a picked
// file that is not a picture, "cmd_deja_recue" for an order that a purchase would receive twice,
// "vente_ligne_retiree" for a sale line whose product was deleted, "base_verrou_impossible" for a
// lock that cannot be made, "base_ouverte_autre_ordinateur" for a shop held from another computer,
// "users_err_mdp_long" for a password beyond what bcrypt reads, "montant_err_trop_grand" for an
// amount of 1e13 or more, "saisie_err_nombre" for a typed text that is no number,
// "scan_dans_montant" for a barcode read into an amount, the database's (a damaged shop file, one
// that is no database, one that misses a table) and the printer's own failures in plain words (a
// system without a printer among them), what only a screen reader says (a line's controls named
// after its product, a scanned line with the new total, the period bar's name, a printed ticket,
// the language a live switch turned to), and the Arabic counts of days chosen by their number.
constexpr std::size_t kInterfaceKeyCount = 380;

// Joins both tables, so that checks run over the result, such as the one for duplicate keys, also
// compare a key of one table with the keys of the other.
std::vector<core::TranslationRow> allRows()
{
    std::vector<core::TranslationRow> rows(core::kTranslations,
                                           core::kTranslations + core::kTranslationCount);
    rows.insert(rows.end(), core::kControlTexts, core::kControlTexts + core::kControlTextCount);
    return rows;
}

// Returns a set, so neither the order nor the repetition of placeholders counts: "{n} / {total} /
// {n}" gives {n} and {total}. Only lower-case ASCII names in braces are recognised; "{N}" or
// "{n1}" is ordinary text here.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{[a-z]+\\}"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(text)) {
        found.insert(match.captured());
    }
    return found;
}

TEST(TranslationTable, HoldsEveryKeyOnceWithAFrenchAndAnArabicText)
{
    // Pins the size of the main table alone; the control texts are not counted. Adding or removing
    // a row there means changing the constant too.
    EXPECT_EQ(core::kTranslationCount, kInterfaceKeyCount);
    // Words of lower-case letters, digits, è or é, joined by single underscores: "cli_nom"
    // matches, "_nom", "cli__nom" and "Cli_nom" do not.
    static const QRegularExpression keyShape(
        QStringLiteral("^[a-z0-9\u00E8\u00E9]+(_[a-z0-9\u00E8\u00E9]+)*$"));

    std::set<QString> keys;
    for (const core::TranslationRow &row : allRows()) {
        const QString key = QString::fromUtf8(row.key);
        SCOPED_TRACE(key.toStdString());
        // insert().second is false when the key is already in the set. A lookup takes the first
        // row of a key, so the texts of a second row would never be shown.
        EXPECT_TRUE(keys.insert(key).second) << "key written twice";
        EXPECT_TRUE(keyShape.match(key).hasMatch());
        // Trimmed first, so that a text made of blanks alone counts as missing.
        EXPECT_FALSE(QString::fromUtf8(row.fr).trimmed().isEmpty());
        EXPECT_FALSE(QString::fromUtf8(row.ar).trimmed().isEmpty());
    }
    // The "ctl_" prefix separates the two tables: each control text carries it here, and the next
    // loop checks that no row of the main table does.
    for (std::size_t i = 0; i < core::kControlTextCount; ++i) {
        EXPECT_TRUE(QString::fromUtf8(core::kControlTexts[i].key).startsWith(QLatin1String("ctl_")))
            << core::kControlTexts[i].key;
    }
    for (std::size_t i = 0; i < core::kTranslationCount; ++i) {
        EXPECT_FALSE(
            QString::fromUtf8(core::kTranslations[i].key).startsWith(QLatin1String("ctl_")))
            << core::kTranslations[i].key;
    }
}

TEST(TranslationTable, ArabicKeepsThePlaceholdersAndTheBlankBeforeAnAppendedValue)
{
    for (const core::TranslationRow &row : allRows()) {
        SCOPED_TRACE(row.key);
        const QString fr = QString::fromUtf8(row.fr);
        const QString ar = QString::fromUtf8(row.ar);
        // Compared as sets, because Arabic may need its placeholders in another order. A name
        // present in one language only would leave a raw "{n}" on screen or drop the value.
        EXPECT_EQ(placeholders(fr), placeholders(ar));
        // Code that appends a value relies on the blank being part of the text, so both languages
        // must end with one or neither may.
        EXPECT_EQ(fr.endsWith(QLatin1Char(' ')), ar.endsWith(QLatin1Char(' ')));
        // At most the one blank before an appended value, and none in front.
        for (const QString &text : {fr, ar}) {
            // Rebuilds the only accepted form: "Total : " trims to "Total :" and gets its blank
            // back, so it is equal, while a text with two final blanks or a leading one differs.
            const QString blank = text.endsWith(QLatin1Char(' ')) ? QStringLiteral(" ") : QString();
            EXPECT_EQ(text, text.trimmed() + blank);
        }
    }
}

// Pins exact wording for a few keys, where the checks on the table's shape would accept any
// non-empty text.
TEST(TranslationTable, TextsThatTheScreensRelyOn)
{
    struct Case
    {
        const char *behaviour;
        const char *language;
        const char *key;
        QString text;
    };
    const Case cases[] = {
        {"the language button names Arabic in French", "fr", "autre_langue",
         QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064A\u0629")},
        {"the language button names French in Arabic", "ar", "autre_langue",
         QStringLiteral("Fran\u00E7ais")},
        {"the database error is followed by the driver's text after one blank", "fr", "erreur_db",
         QStringLiteral("Erreur de connexion \u00E0 la base de donn\u00E9es : ")},
        {"a print failure is followed by its reason", "fr", "erreur_impression",
         QStringLiteral("Erreur d'impression : ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(core::trIn(QString::fromLatin1(c.language), QString::fromLatin1(c.key)), c.text);
    }
}

// Covers the keys that the source scan leaves out because they are put together from a prefix and
// a value. The families written out below must be extended by hand when a role, rank, movement or
// order state is added; menu entries and periods are read from their own tables, so a new one is
// checked without a change here.
TEST(TranslationTable, EveryKeyBuiltAtRunTimeHasItsTexts)
{
    std::map<QString, std::vector<QString>> families = {
        {QStringLiteral("role_"),
         {QStringLiteral("admin"), QStringLiteral("agent"), QStringLiteral("livreur"),
          QStringLiteral("fournisseur")}},
        {QStringLiteral("rank_produit_"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("rang_niveau_"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {QStringLiteral("mvt_"),
         {QStringLiteral("vente"), QStringLiteral("achat"), QStringLiteral("versement_client"),
          QStringLiteral("versement_fournisseur"), QStringLiteral("charge"),
          QStringLiteral("ajustement")}},
        {QStringLiteral("cmd_etat_"), {QStringLiteral("en_attente"), QStringLiteral("recue")}},
    };
    for (const core::MenuEntry &entry : core::kMenuEntries) {
        // operator[] creates the "menu_" family on the first entry; keyText() supplies the part
        // after the prefix.
        families[QStringLiteral("menu_")].push_back(entry.keyText());
    }
    std::vector<QString> keys;
    for (const core::Periode periode : core::kPeriodes) {
        // periodeKey() gives the whole key, so periods go straight into the list instead of
        // through a prefix.
        keys.push_back(core::periodeKey(periode));
    }
    for (const auto &[prefix, values] : families) {
        for (const QString &value : values) {
            keys.push_back(prefix + value);
        }
    }
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(core::hasTranslation(key));
        // A lookup that finds nothing returns the key itself, hence the comparison with the key. A
        // French fallback would pass this line; missing Arabic is caught by the test that requires
        // both texts in each row.
        EXPECT_NE(core::trIn(QStringLiteral("ar"), key), key);
    }
}

TEST(TranslationLookup, FallsBackFromArabicToFrenchAndThenToTheKey)
{
    // Rows made for this test, so that each step of the fallback can be reached without depending
    // on the real table. The last two share a key on purpose.
    const core::TranslationRow rows[] = {
        {"complet", "Complet", "\u0643\u0627\u0645\u0644"},
        {"sans_arabe", "Sans arabe", ""},
        {"vide", "", ""},
        {"double", "Premier", "\u0623\u0648\u0644"},
        {"double", "Second", "\u062B\u0627\u0646"},
    };
    // Built from a pointer and a count over rows, which is declared first and so outlives the
    // lookup.
    const core::TranslationLookup lookup(rows, std::size(rows));
    struct Case
    {
        const char *behaviour;
        const char *language;
        const char *key;
        QString text;
    };
    const Case cases[] = {
        {"Arabic text when there is one", "ar", "complet",
         QStringLiteral("\u0643\u0627\u0645\u0644")},
        {"French text in French", "fr", "complet", QStringLiteral("Complet")},
        {"French text when Arabic lacks it", "ar", "sans_arabe", QStringLiteral("Sans arabe")},
        {"the key when no language has it", "ar", "absente", QStringLiteral("absente")},
        {"the key when French is missing too", "fr", "vide", QStringLiteral("vide")},
        {"French for another language", "en", "complet", QStringLiteral("Complet")},
        {"the first row of a key wins", "fr", "double", QStringLiteral("Premier")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(lookup.text(QString::fromLatin1(c.language), QString::fromLatin1(c.key)), c.text);
    }
}

// --- Keys written in the sources -------------------------------------------------------------

struct SourceFile
{
    // Starts with VEL_SOURCE_DIR, since the directory walk begins there; relativePath() depends on
    // that.
    QString path;
    QString text;
};

// Reads each .cpp and .h file under app, subfolders included, decoded as UTF-8. A folder that does
// not exist yields an empty list, which the key scan turns into a failure. The order of the files
// is whatever the directory walk gives, and no check depends on it.
std::vector<SourceFile> appSources()
{
    std::vector<SourceFile> files;
    QDirIterator it(QStringLiteral(VEL_SOURCE_DIR "/app"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) {
            files.push_back({file.fileName(), QString::fromUtf8(file.readAll())});
        }
    }
    return files;
}

// The code with its comments blanked out, and with the contents of its string literals blanked
// too when blankStrings is set. Raw string literals (R"(...)") are understood.
QString codeOnly(const QString &source, bool blankStrings)
{
    // Blanking replaces characters one for one, so the result has the length of the source and an
    // offset means the same place in both. The key scan compares two such copies position by
    // position.
    QString out = source;
    // Blanks the half-open range from..to. Newlines stay, so that line numbers can still be
    // counted, and the bound on out.size() absorbs a range that runs past the end.
    const auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to && i < out.size(); ++i) {
            if (out[i] != QLatin1Char('\n')) {
                out[i] = QLatin1Char(' ');
            }
        }
    };
    // R"( opens a raw string unless the R ends an identifier (u8R, LR, uR and UR are prefixes).
    const auto startsRawString = [&source](qsizetype at) {
        if (at == 0) {
            return true;
        }
        // Only the character just before the R is looked at: in u8R"( it is '8', which belongs to
        // a prefix, so the string is raw; in BAR"( it is 'A', so R ends a name and an ordinary
        // string follows.
        const QChar before = source[at - 1];
        const bool identifier = before.isLetterOrNumber() || before == QLatin1Char('_');
        return !identifier || QStringLiteral("u8LU").contains(before);
    };
    qsizetype i = 0;
    const qsizetype n = source.size();
    // Each branch moves i past a whole comment or literal. That is what keeps the // in "a//b"
    // from opening a comment, and a quote inside a comment from opening a string.
    while (i < n) {
        const QChar c = source[i];
        const QChar next = i + 1 < n ? source[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = source.indexOf(QLatin1Char('\n'), i);
            // Without a final newline the comment runs to the end of the text. The newline itself
            // is left for the next turn.
            const qsizetype stop = end < 0 ? n : end;
            blank(i, stop);
            i = stop;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            blank(i, stop);
            i = stop;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && startsRawString(i)) {
            const qsizetype open = source.indexOf(QLatin1Char('('), i + 2);
            // The delimiter is what stands between the quote and the parenthesis. For R"x(a)x"
            // from i = 0: open is 3, the delimiter is "x", close is 5 and stop is 5 + 1 + 2 = 8,
            // just past the last quote.
            const QString delimiter = source.mid(i + 2, open - i - 2);
            const qsizetype close =
                source.indexOf(QLatin1Char(')') + delimiter + QLatin1Char('"'), open);
            const qsizetype stop = close < 0 ? n : close + delimiter.size() + 2;
            if (blankStrings) {
                // Only what lies between the parentheses is blanked; the quotes and the delimiter
                // stay.
                blank(open + 1, close < 0 ? n : close);
            }
            i = stop;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Character literals share this branch, so that '"' does not open a string. j ends on
            // the closing quote, or on the newline if there is none, which limits an unclosed
            // quote to its line.
            qsizetype j = i + 1;
            while (j < n && source[j] != c && source[j] != QLatin1Char('\n')) {
                // A backslash takes the next character with it, so \" does not close the string.
                // After a backslash at the very end j can be n + 1, which blank() tolerates.
                j += source[j] == QLatin1Char('\\') ? 2 : 1;
            }
            if (blankStrings) {
                // The quotes themselves are kept: a key literal is matched from its opening quote,
                // which must be the same in both copies to count as code.
                blank(i + 1, j);
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

QString relativePath(const QString &path)
{
    // The extra 1 drops the slash after the root: with the root "/src", "/src/app/a.cpp" becomes
    // "app/a.cpp". The path must begin with VEL_SOURCE_DIR.
    return path.mid(QStringLiteral(VEL_SOURCE_DIR).size() + 1);
}

bool isTranslationTable(const QString &path)
{
    // The leading slash makes the whole file name match, so "OtherControlTexts.cpp" would still be
    // scanned.
    return path.endsWith(QLatin1String("/TranslationTable.cpp")) ||
           path.endsWith(QLatin1String("/ControlTexts.cpp"));
}

TEST(TranslationSources, EveryKeyWrittenInTheCodeHasATextAndTrIsAlwaysCoreTr)
{
    const std::vector<SourceFile> sources = appSources();
    // Fatal, because with no files the loop below would check nothing.
    ASSERT_FALSE(sources.empty());

    // Keys handed to the helpers; a literal followed by "+" is the prefix of a run-time key.
    static const QRegularExpression trCall(
        QStringLiteral("\\btr(?:In)?\\s*\\((?:[^,()\"]*,)?\\s*\"([^\"\\\\]*)\"\\s*(\\+?)"));
    // The key must be the last argument: bindText(title, "cli_ajouter") captures cli_ajouter.
    // Excluding ';' and quotes before the comma keeps a match from running on into another
    // statement or past an earlier literal.
    static const QRegularExpression bindCall(
        QStringLiteral("\\bbind(?:Text|Placeholder|ToolTip|WindowTitle)\\s*\\([^;\"]*,\\s*\"([^"
                       "\"\\\\]*)\"\\s*\\)"));
    // Result keys returned by the stores are plain literals shaped as keys of an area.
    static const QRegularExpression keyLiteral(QStringLiteral(
        "\"((?:menu|role|login|home|stat|col|prod|cat|unite|rang|rank_produit|racc|vente|cli|vers|"
        "hist|achat|cmd|four|bal|mvt|users|ticket|periode|ctl)_[a-z0-9_\u00E8\u00E9]*[a-z0-"
        "9\u00E8\u00E9])\""));
    // Three forms are refused: a bare tr(, a qualified one such as QObject::tr(, and a member call
    // through '.' or '->'. "QString tr(" is let through, since that is how the function is
    // declared, and the \w in the lookbehind spares names that merely end in tr.
    static const QRegularExpression unqualifiedTr(QStringLiteral(
        "(?<!core::)(?<!QString )(?<![\\w.>:])tr\\s*\\(|(?<!core)::tr\\s*\\(|[.>]tr\\s*\\("));

    // Counts matches, not distinct keys: tr("cli_nom") fits both trCall and keyLiteral and adds
    // two. Only its being above zero means something.
    std::size_t keysSeen = 0;
    for (const SourceFile &file : sources) {
        if (isTranslationTable(file.path)) {
            continue;
        }
        const QString path = relativePath(file.path);
        // Two copies with the same offsets: code keeps the string contents, where the keys are,
        // and bare blanks them, to show what is outside a literal.
        const QString code = codeOnly(file.text, false);
        const QString bare = codeOnly(file.text, true);
        // A match that starts inside a string literal is text, not code.
        const auto inCode = [&](const QRegularExpressionMatch &m) {
            // Inside a string, the 't' of a quoted tr( is still there in code but a blank in bare,
            // so the two differ and the match is dropped.
            return bare[m.capturedStart()] == code[m.capturedStart()];
        };
        const auto expectKey = [&](const QString &key) {
            // Uses EXPECT, not ASSERT, so that one run lists all unknown keys with their files.
            ++keysSeen;
            EXPECT_TRUE(core::hasTranslation(key))
                << path.toStdString() << ": \"" << key.toStdString() << '"';
        };
        for (const QRegularExpressionMatch &m : trCall.globalMatch(code)) {
            // Group 2 holds the "+" if there is one: tr("role_" + role) captures "role_" and "+",
            // and is skipped because a prefix alone has no text of its own.
            if (inCode(m) && m.captured(2).isEmpty()) {
                expectKey(m.captured(1));
            }
        }
        for (const QRegularExpressionMatch &m : bindCall.globalMatch(code)) {
            if (inCode(m)) {
                expectKey(m.captured(1));
            }
        }
        // Finds keys that are not written inside a tr or bind call. The pattern wants a letter or
        // digit before the closing quote, so a prefix such as "cmd_etat_" does not match.
        for (const QRegularExpressionMatch &m : keyLiteral.globalMatch(code)) {
            if (inCode(m)) {
                expectKey(m.captured(1));
            }
        }

        // Runs on bare, where string contents are already blank, so no inCode check is needed.
        for (const QRegularExpressionMatch &m : unqualifiedTr.globalMatch(bare)) {
            const qsizetype line = bare.left(m.capturedStart()).count(QLatin1Char('\n')) + 1;
            ADD_FAILURE() << path.toStdString() << ':' << line << ": tr( without core::";
        }
    }
    // Guards against patterns that have stopped matching, with which the test would pass without
    // checking a key.
    EXPECT_GT(keysSeen, 0u) << "the scan found no key at all";
}

TEST(TranslationSources, DirectionControlsAreWrittenAsEscapes)
{
    // Invisible in an editor, a pasted control would silently reorder a text.
    static const QRegularExpression control(
        QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]"));
    // Searches the raw text, comments, strings and translation tables included. A control written
    // as an escape is plain ASCII in the source and does not match.
    for (const SourceFile &file : appSources()) {
        EXPECT_FALSE(control.match(file.text).hasMatch()) << relativePath(file.path).toStdString();
    }
}

// --- Language switch on live widgets ----------------------------------------------------------

// Collects the Qt warnings raised while it lives, instead of failing the test on them.
class WarningCapture final
{
public:
    // qInstallMessageHandler returns the handler it replaces, kept for the destructor. A message
    // that arrives before s_current is set is dropped by the null check in handle().
    WarningCapture() : m_previous(qInstallMessageHandler(&WarningCapture::handle))
    {
        s_current = this;
    }
    ~WarningCapture()
    {
        // Puts the earlier handler back before clearing s_current, so messages reach it again from
        // this point on.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // A copy would restore the handler a second time when destroyed.
    WarningCapture(const WarningCapture &) = delete;
    WarningCapture &operator=(const WarningCapture &) = delete;

    QString all() const { return m_messages.join(QLatin1Char('\n')); }
    bool empty() const { return m_messages.isEmpty(); }

private:
    // Static because Qt takes a plain function pointer with no user data; the object is reached
    // through s_current. Debug and info messages are dropped, the rest are recorded, and nothing
    // is passed on to the previous handler.
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && s_current) {
            s_current->m_messages.append(message);
        }
    }
    // One pointer, not a stack: captures must not overlap, since the end of an inner one would
    // leave the outer without messages.
    static inline WarningCapture *s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_messages;
};

// Expected Arabic text, independent of the current language. Keys are read as Latin-1, so pass
// plain ASCII ones; the same goes for fr().
QString ar(const char *key)
{
    return core::trIn(QStringLiteral("ar"), QString::fromLatin1(key));
}
QString fr(const char *key)
{
    return core::trIn(QStringLiteral("fr"), QString::fromLatin1(key));
}

class LanguageSwitchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::setLanguage(QStringLiteral("fr"));
        // Read after French is set, because the Arabic interface changes the application's font.
        m_frenchFamily = QApplication::font().family();
    }
    // Runs even after a fatal assertion, so a test that stops while in Arabic does not pass that
    // on to the next.
    void TearDown() override { testsupport::setLanguage(QStringLiteral("fr")); }

    QString m_frenchFamily;
};

// A small form such as every screen builds: bound texts, a text built from a key and a value,
// a typed field and a number field.
struct Form
{
    // Must stay the first member: the initialisers below use it as parent, and it is destroyed
    // last, taking its children with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // QPointer turns null when its object is deleted, which lets a test notice a widget destroyed
    // by the switch.
    QPointer<QLineEdit> name = new QLineEdit(window.get());
    QPointer<QLabel> title = new QLabel(window.get());
    QPointer<QPushButton> save = new QPushButton(window.get());
    QPointer<QLabel> lines = new QLabel(window.get());
    QPointer<QDoubleSpinBox> amount = new QDoubleSpinBox(window.get());
    QPointer<QAction> edit = new QAction(window.get());

    Form()
    {
        auto *layout = new QVBoxLayout(window.get());
        for (QWidget *widget : std::initializer_list<QWidget *>{title, name, lines, amount, save}) {
            layout->addWidget(widget);
        }
        name->setObjectName(QStringLiteral("nameField"));
        core::bindText(title, "cli_ajouter");
        core::bindPlaceholder(name, "cli_nom");
        core::bindText(save, "enregistrer");
        window->addAction(edit);
        core::bindText(edit, "modifier");
        // The update runs once on registration, so the label has its text when the constructor
        // ends, and again at each switch. The label is also the context: the update ends with it,
        // so the raw pointer captured here is not used after its deletion.
        core::onRetranslate(lines, [label = lines.data()] {
            label->setText(
                core::tr("achat_nb_lignes").replace(QStringLiteral("{n}"), QStringLiteral("3")));
        });
    }
};

TEST_F(LanguageSwitchTest, KeepsEveryWidgetAndWhatIsTypedAndTurnsTheInterfaceRightToLeft)
{
    Form form;
    QTest::keyClicks(form.name, QStringLiteral("Client 42"));
    ASSERT_EQ(form.title->text(), fr("cli_ajouter"));

    core::toggleLanguage();

    // Non-null pointers show that the widgets survived; the findChild below shows that the named
    // field is still the same object and not a replacement.
    ASSERT_TRUE(form.name && form.title && form.save && form.lines);
    EXPECT_EQ(form.window->findChild<QLineEdit *>(QStringLiteral("nameField")), form.name.data());
    EXPECT_EQ(form.name->text(), QStringLiteral("Client 42"));
    EXPECT_TRUE(core::isArabic());
    EXPECT_EQ(form.window->layoutDirection(), Qt::RightToLeft);
    // The field has no direction of its own and takes the window's.
    EXPECT_EQ(form.name->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(form.title->text(), ar("cli_ajouter"));
    EXPECT_EQ(form.name->placeholderText(), ar("cli_nom"));
    EXPECT_EQ(form.save->text(), ar("enregistrer"));
    EXPECT_EQ(form.edit->text(), ar("modifier"));
    EXPECT_EQ(form.lines->text(),
              ar("achat_nb_lignes").replace(QStringLiteral("{n}"), QStringLiteral("3")));
    EXPECT_EQ(form.title->font().family(), QStringLiteral("Amiri"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("ar_DZ"));
    // The spin box formats numbers with its widget locale, so this is checked apart from the
    // default QLocale above.
    EXPECT_EQ(form.amount->locale().name(), QStringLiteral("ar_DZ"));
    EXPECT_EQ(QLocale().toString(7), QStringLiteral("7")) << "digits stay Latin";
    // A text of Qt's own, used on standard buttons. Being neither the English source nor the
    // French text shows that the translation changed too, not just the application's tables.
    const QString qtCancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    EXPECT_NE(qtCancel, QStringLiteral("Cancel"));
    EXPECT_NE(qtCancel, QStringLiteral("Annuler"));

    // The way back is checked in full, since an Arabic font, locale or direction could otherwise
    // remain on the widgets.
    core::toggleLanguage();

    EXPECT_FALSE(core::isArabic());
    EXPECT_EQ(form.name->text(), QStringLiteral("Client 42"));
    EXPECT_EQ(form.window->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(form.title->text(), fr("cli_ajouter"));
    EXPECT_EQ(form.name->placeholderText(), fr("cli_nom"));
    EXPECT_EQ(form.lines->text(),
              fr("achat_nb_lignes").replace(QStringLiteral("{n}"), QStringLiteral("3")));
    EXPECT_EQ(form.title->font().family(), m_frenchFamily);
    EXPECT_EQ(form.amount->locale().name(), QStringLiteral("fr_FR"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
}

TEST_F(LanguageSwitchTest, WidgetsStyledByTheStyleSheetTakeTheArabicFontToo)
{
    // The style sheet belongs to the whole application, so it is saved here and restored on the
    // last line. The checks between are non-fatal; an ASSERT that failed would return before the
    // restoration.
    const QString appSheet = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QLabel#menuLabel { font-size: 15px; color: white; }"));
    QWidget window;
    auto *label = new QLabel(QStringLiteral("Huile Elio 5 L"), &window);
    label->setObjectName(QStringLiteral("menuLabel"));
    // Showing the window and processing events applies the sheet to the label, so that the switch
    // meets an already styled widget.
    window.show();
    QCoreApplication::processEvents();

    core::toggleLanguage();
    EXPECT_EQ(label->font().family(), QStringLiteral("Amiri"));
    // The sheet sets a size but no family: the switch must change the family and leave the 15
    // pixels alone.
    EXPECT_EQ(label->font().pixelSize(), 15);
    core::toggleLanguage();
    EXPECT_EQ(label->font().family(), m_frenchFamily);
    qApp->setStyleSheet(appSheet);
}

TEST_F(LanguageSwitchTest, AFixedTextThatNoBindingRetranslatesIsReported)
{
    Form form;
    // The text is fetched once, in French, and bound to nothing, so it stays French after the
    // switch.
    auto *forgotten = new QLabel(core::tr("annuler"), form.window.get());
    forgotten->setObjectName(QStringLiteral("forgottenLabel"));
    // What the user typed is data, even when it reads like a text of the interface.
    form.name->setText(fr("vente_passage"));

    // Must exist before the switch, during which the warning is raised.
    WarningCapture warnings;
    core::toggleLanguage();

    EXPECT_TRUE(warnings.all().contains(QLatin1String("forgottenLabel")))
        << warnings.all().toStdString();
    // Asked with the language just left. Exactly one entry is expected: the forgotten label, and
    // not the field whose typed text equals an interface text.
    const QStringList stale = core::staleTexts(QStringLiteral("fr"));
    ASSERT_EQ(stale.size(), 1) << stale.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(stale.first().contains(QLatin1String("annuler")));
}

TEST_F(LanguageSwitchTest, ABindingThatCannotWorkWarnsInsteadOfShowingNothing)
{
    QWidget window;
    struct Case
    {
        const char *behaviour;
        std::function<void()> bind;
        const char *warning;
    };
    // The lambdas hold window by reference and run in the loop below while it is alive; it owns
    // the widgets they create.
    const Case cases[] = {
        {"a key missing from the table",
         [&] { core::bindText(new QLabel(&window), "cle_inconnue"); }, "cle_inconnue"},
        {"a widget without a text", [&] { core::bindText(new QWidget(&window), "annuler"); },
         "cannot show"},
        {"a field without a hint", [&] { core::bindPlaceholder(new QLabel(&window), "cli_nom"); },
         "no placeholder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // A new capture for each case, so that a warning from one cannot satisfy the next.
        WarningCapture warnings;
        c.bind();
        EXPECT_TRUE(warnings.all().contains(QLatin1String(c.warning)))
            << warnings.all().toStdString();
    }
}

TEST_F(LanguageSwitchTest, AnUpdateStopsWithItsContextAndNothingEscapesIt)
{
    // Both variables are captured by reference, so they are declared before the contexts and
    // outlive the updates.
    int runs = 0;
    bool failing = false;
    auto context = std::make_unique<QObject>();
    core::onRetranslate(context.get(), [&runs] { ++runs; });
    auto failingContext = std::make_unique<QObject>();
    // Does not throw yet: registration runs the update at once, while failing is still false.
    core::onRetranslate(failingContext.get(), [&failing] {
        if (failing) {
            throw std::runtime_error("texte introuvable");
        }
    });
    // The one run is that of the registration; no switch has happened.
    EXPECT_EQ(runs, 1);

    failing = true;
    {
        WarningCapture warnings;
        core::toggleLanguage();
        // The exception neither leaves toggleLanguage() nor prevents the counting update from
        // running.
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(warnings.all().contains(QLatin1String("texte introuvable")));
    }
    // Both contexts go before the next switch, so the count must stay at 2 and the failing update
    // can no longer throw.
    context.reset();
    failingContext.reset();
    core::toggleLanguage();
    EXPECT_EQ(runs, 2);
}

TEST_F(LanguageSwitchTest, ADataLabelReadsInTheDirectionOfTheInterface)
{
    QWidget window;
    auto *voucher = new QLabel(&window);
    // isRightToLeft() goes by the first strongly directed character. This text starts with a Latin
    // letter and the next with an Arabic one, so each needs help in one of the two languages.
    core::setDirectedText(voucher, QStringLiteral("BV000012 \u0645\u062D\u0645\u062F"));
    auto *client = new QLabel(&window);
    core::setDirectedText(client, QStringLiteral("\u0645\u062D\u0645\u062F - BV000012"));
    auto *bound = new QLabel(&window);
    core::setLanguageDirection(bound);
    core::bindText(bound, "col_num");

    EXPECT_FALSE(voucher->text().isRightToLeft());
    EXPECT_FALSE(client->text().isRightToLeft()) << "an Arabic name in the French interface";

    core::toggleLanguage();

    EXPECT_TRUE(voucher->text().isRightToLeft()) << "a voucher number in the Arabic interface";
    EXPECT_TRUE(client->text().isRightToLeft());
    EXPECT_TRUE(bound->text().isRightToLeft());
    // Without its mark the text is exactly what was passed in, so code that reads a label back can
    // recover the data.
    EXPECT_EQ(core::withoutDirectionMark(voucher->text()),
              QStringLiteral("BV000012 \u0645\u062D\u0645\u062F"));
    EXPECT_EQ(core::withoutDirectionMark(bound->text()), ar("col_num"));

    core::toggleLanguage();

    // Back in French the direction must turn again, so a mark left over from Arabic would fail
    // here.
    EXPECT_FALSE(voucher->text().isRightToLeft());
    EXPECT_EQ(core::withoutDirectionMark(bound->text()), fr("col_num"));
}

TEST_F(LanguageSwitchTest, AKeyThatNoLanguageHasShowsAsItself)
{
    for (const QString &language : {QStringLiteral("fr"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        testsupport::setLanguage(language);
        // A key with no text is returned unchanged in both languages, so it shows on screen
        // instead of a blank; the empty key on the next line gives an empty text.
        EXPECT_EQ(core::tr("role_gerant"), QStringLiteral("role_gerant"));
        EXPECT_EQ(core::tr(QString()), QString());
    }
}

} // namespace
