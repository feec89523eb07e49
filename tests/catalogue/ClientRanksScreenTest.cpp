/*
 * Drives the client ranks screen and its form as a user would, against a temporary database, in
 * French and in Arabic. Each test prepares rows, opens the screen, then waits for the database,
 * because loads, saves and deletions answer later through the event loop. Results are read from
 * the cards, the message bar, the screen's loaded state or the table itself. Confirmations are
 * answered in advance through a seam shared by the whole process, which is why it is reset after
 * each test.
 */
#include "catalogue/ClientRanksScreen.h"
#include "catalogue/ClientRankFormDialog.h"
#include "core/dialogs/ConfirmDialog.h"
#include "core/i18n/Language.h"
#include "core/shell/MessageBar.h"
#include "core/ui/CardList.h"
#include "core/ui/Theme.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using catalogue::ClientRank;
using catalogue::ClientRankFormDialog;
using catalogue::ClientRanksScreen;

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Joins the pieces of a card line, so a check covers the whole text whatever pieces it is cut
// into.
QString cardText(const core::CardLine &line)
{
    QString joined;
    for (const core::CardPiece &piece : line) {
        joined += piece.text;
    }
    return joined;
}

// The texts the screen must show, in each language.
struct Language
{
    const char *code;
    const char *title;
    const char *goldSubtitle; // the "Gros" rank with one client
    const char *added;
};

// French must stay first, since texts() picks by position. The client count stands between a
// left-to-right isolate and its closing mark, so it keeps its own direction inside an Arabic line.
const Language kLanguages[] = {
    {"fr", "Rangs clients", "Prix de vente 3  •  \u20661\u2069 client(s)",
     "Rang ajouté avec succès."},
    {"ar", "رتب الزبائن", "سعر البيع 3  •  عدد الزبائن: \u20661\u2069", "تمت إضافة الرتبة بنجاح."},
};

class ClientRanksScreenTest : public testsupport::ThemedScreenTest
{
protected:
    // The order matters: pending database work ends while the screen it answers to still exists,
    // then the screen goes, and only then does the base class take down what lies beneath. The
    // message and the prepared confirmation would otherwise reach the next test.
    void TearDown() override
    {
        testsupport::waitForDatabase();
        m_screen.reset();
        core::hideMessage();
        core::confirmationSeam().reset();
        ThemedScreenTest::TearDown();
        testsupport::settle();
    }

    // The texts of the test's language.
    static const Language &texts()
    {
        // The test parameter is the language code: "fr" gives the first entry and anything else
        // the Arabic one.
        return qstrcmp(GetParam(), kLanguages[0].code) == 0 ? kLanguages[0] : kLanguages[1];
    }

    // Answers the screen while its list may still be loading; a test calls waitForDatabase()
    // before it looks at the ranks. The fixture keeps ownership.
    ClientRanksScreen *openScreen()
    {
        m_screen = std::make_unique<ClientRanksScreen>();
        // Read right after construction, before settle() lets events run: by then the load could
        // have ended and the loading page would be missed.
        m_openedLoading = m_screen->state().loading && currentPage() == 0;
        m_screen->resize(1100, 700);
        m_screen->show();
        testsupport::settle();
        return m_screen.get();
    }

    // Page 0 is the loading indicator, 1 the load error with its retry button, 2 the list.
    int currentPage() const { return m_screen->findChild<QStackedWidget *>()->currentIndex(); }

    // The rank must exist: value() throws on an empty answer, which ends the test instead of
    // adding a client with a wrong rank.
    qint64 addClient(const QString &rank)
    {
        const auto id = db().queryScalar(QStringLiteral("SELECT id FROM rangs WHERE nom = :nom"),
                                         {{QStringLiteral("nom"), rank}});
        return shop().addClient({.nom = QStringLiteral("Client"), .rang = id.value().toLongLong()});
    }

    // Gives each rank as "name:level", such as "Gros:3", in the order shown. It reads what the
    // screen has loaded, not the table, so it also tells whether a reload took place.
    QStringList rankNames() const
    {
        QStringList names;
        for (const ClientRank &r : m_screen->state().ranks) {
            names << QStringLiteral("%1:%2").arg(r.nom).arg(r.niveauPrix);
        }
        return names;
    }

    // Finds a rank's position by its exact name, or -1 when it is not in the loaded list. Rows
    // shift after a deletion, so look the position up again each time.
    int rowOf(const QString &name) const
    {
        const auto &ranks = m_screen->state().ranks;
        for (std::size_t i = 0; i < ranks.size(); ++i) {
            if (ranks[i].nom == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::unique_ptr<ClientRanksScreen> m_screen;
    bool m_openedLoading = false;
};

TEST_P(ClientRanksScreenTest, ShowsItsLoadingStateThenEachRankWithItsLevelAndClients)
{
    // One client in "Gros" gives the count of 1 in the expected subtitle; the three ranks counted
    // below come with the temporary shop.
    addClient(QStringLiteral("Gros"));
    ClientRanksScreen *screen = openScreen();
    EXPECT_TRUE(m_openedLoading) << "the loading indicator shows while the list loads";

    testsupport::waitForDatabase();
    EXPECT_FALSE(screen->state().loading);
    EXPECT_EQ(screen->title(), text(texts().title));
    EXPECT_EQ(screen->list()->itemCount(), 3);
    EXPECT_TRUE(screen->list()->isVisible());

    const core::RecordCard gros = screen->rankCard(rowOf(QStringLiteral("Gros")));
    EXPECT_EQ(cardText(gros.leading), QStringLiteral("3"));
    // The name is isolated so that its own letters decide its order inside the line.
    EXPECT_EQ(cardText(gros.title), text("\u2068Gros\u2069"));
    EXPECT_EQ(cardText(gros.subtitle), text(texts().goldSubtitle));
    ASSERT_EQ(gros.actions.size(), 2);
    EXPECT_EQ(gros.actions[0].label, core::tr("modifier"));
    EXPECT_EQ(gros.actions[1].label, core::tr("supprimer"));
}

TEST_P(ClientRanksScreenTest, AddsARankThroughTheFormThenShowsTheMessageAndReloads)
{
    ClientRanksScreen *screen = openScreen();
    testsupport::waitForDatabase();

    bool answered = false;
    // Set before the click, so that it runs from whichever event loop turns once the form is open,
    // even if the click returns only when the form closes.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ClientRankFormDialog *>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves only the lambda, not the test. The answered flag, checked
        // after the click, stops the test when the form never came up.
        ASSERT_NE(dialog, nullptr);
        answered = true;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("nameField"));
        EXPECT_EQ(dialog->focusWidget(), name);
        // The spaces are typed on purpose: the list must show "VIP:3", without them.
        QTest::keyClicks(name, QStringLiteral("  VIP "));
        auto *level = dialog->findChild<QComboBox *>(QStringLiteral("levelField"));
        EXPECT_EQ(level->currentData().toInt(), 1) << "a new rank starts at the first level";
        level->setCurrentIndex(level->findData(3));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(screen->floatingButton(), Qt::LeftButton);
    testsupport::waitForDatabase();

    ASSERT_TRUE(answered);
    ASSERT_NE(core::MessageBar::current(), nullptr);
    EXPECT_EQ(core::MessageBar::current()->text(), text(texts().added));
    EXPECT_TRUE(core::MessageBar::current()->isOk());
    // The new rank is in the loaded state, so the screen has read the list again after the save.
    EXPECT_EQ(rankNames(), (QStringList{text("Détail:1"), QStringLiteral("Demi-gros:2"),
                                        QStringLiteral("Gros:3"), QStringLiteral("VIP:3")}));
}

TEST_P(ClientRanksScreenTest, DeletesOnlyAfterYesAndOnlyARankWithoutClients)
{
    addClient(QStringLiteral("Gros"));
    ClientRanksScreen *screen = openScreen();
    testsupport::waitForDatabase();

    // Three attempts follow: one answered no, one on a rank that has a client, and one that
    // succeeds. The answer is set before each tap because the tap asks for it.
    core::confirmationSeam().setNext(false);
    screen->rankCard(rowOf(QStringLiteral("Demi-gros"))).actions[1].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(screen->list()->itemCount(), 3) << "no is no";

    core::confirmationSeam().setNext(true);
    // The answer is yes, yet "Gros" has a client: the refusal comes as an error message and the
    // three rows stay.
    screen->rankCard(rowOf(QStringLiteral("Gros"))).actions[1].onTap();
    testsupport::waitForDatabase();
    ASSERT_NE(core::MessageBar::current(), nullptr);
    EXPECT_EQ(core::MessageBar::current()->text(), core::tr("rang_err_utilise"));
    EXPECT_FALSE(core::MessageBar::current()->isOk());
    EXPECT_EQ(screen->list()->itemCount(), 3);

    // The row goes from the loaded list at once; a rank added meanwhile elsewhere does not appear
    // since nothing is reloaded.
    db().executeSql(QStringLiteral("INSERT INTO rangs (nom, niveau_prix) VALUES ('Ailleurs', 1)"));
    core::confirmationSeam().setNext(true);
    screen->rankCard(rowOf(QStringLiteral("Demi-gros"))).actions[1].onTap();
    testsupport::waitForDatabase();
    EXPECT_EQ(core::MessageBar::current()->text(), core::tr("rang_ok_supprime"));
    // "Ailleurs" is in the table but not here, which shows that the row was taken out of the list
    // in memory.
    EXPECT_EQ(rankNames(), (QStringList{text("Détail:1"), QStringLiteral("Gros:3")}));
    EXPECT_EQ(screen->list()->itemCount(), 2);
}

TEST_P(ClientRanksScreenTest, AFailedLoadShowsTheReasonAndRetries)
{
    // Renaming the table makes the load fail for a missing table, and renaming it back later keeps
    // its rows for the retry.
    db().executeSql(QStringLiteral("ALTER TABLE rangs RENAME TO rangs_cache"));
    ClientRanksScreen *screen = openScreen();
    testsupport::waitForDatabase();

    ASSERT_EQ(currentPage(), 1);
    const QString shown = screen->findChild<QLabel *>(QStringLiteral("loadErrorText"))->text();
    EXPECT_TRUE(shown.startsWith(core::tr("erreur_db"))) << shown.toStdString();
    // The text is exactly the general prefix and the translated reason, so nothing of the database
    // driver's message may be added to it.
    EXPECT_EQ(shown, core::tr("erreur_db") + core::tr("db_err_table_absente"))
        << "the driver's own words go to the log";

    db().executeSql(QStringLiteral("ALTER TABLE rangs_cache RENAME TO rangs"));
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("retryButton")),
                      Qt::LeftButton);
    testsupport::waitForDatabase();
    // The retry replaces the error page with the list in the same screen, without opening it
    // again.
    EXPECT_EQ(currentPage(), 2);
    EXPECT_EQ(screen->list()->itemCount(), 3);
}

TEST_P(ClientRanksScreenTest, TheFormKeepsTheTypedValuesWithTheReasonOfARefusal)
{
    const auto gros = std::make_optional(ClientRank{0, QStringLiteral("Gros"), 3, 0});
    const qint64 id =
        db().queryScalar(QStringLiteral("SELECT id FROM rangs WHERE nom = 'Gros'"))->toLongLong();
    ClientRank editing = *gros;
    // The id is read from the table because a save must change the existing row; the 0 above only
    // fills the place.
    editing.id = id;
    ClientRankFormDialog dialog(editing);
    dialog.show();
    testsupport::settle();
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("nameField"));
    auto *level = dialog.findChild<QComboBox *>(QStringLiteral("levelField"));
    EXPECT_EQ(name->text(), QStringLiteral("Gros"));
    EXPECT_EQ(level->currentData().toInt(), 3);
    EXPECT_EQ(level->currentText(), core::tr("rang_niveau_3"));
    EXPECT_EQ(dialog.saveButton()->text(), core::tr("enregistrer_modifs"));

    // "détail" differs from the existing "Détail" only by its capital, and it is refused as a name
    // already taken.
    name->setText(text("détail"));
    QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
    // Checked before the wait: the button is off only until the database answers, then on again so
    // that the user can correct the name.
    EXPECT_FALSE(dialog.saveButton()->isEnabled()) << "saving";
    testsupport::waitForDatabase();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.errorKey(), QStringLiteral("rang_err_existe"));
    EXPECT_EQ(name->text(), text("détail"));
    EXPECT_TRUE(dialog.saveButton()->isEnabled());

    // The same form is used again after the refusal, this time with the Return key, which saves as
    // the button does.
    name->setText(QStringLiteral("Gros clients"));
    level->setCurrentIndex(level->findData(2));
    QTest::keyClick(name, Qt::Key_Return);
    testsupport::waitForDatabase();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After a successful save the form closes as accepted and holds the key of the message to
    // show, not its translated text.
    EXPECT_EQ(dialog.answer(), QStringLiteral("rang_ok_modifie"));
    EXPECT_EQ(db().queryScalar(
                  QStringLiteral("SELECT nom || ':' || niveau_prix FROM rangs WHERE id = :id"),
                  {{QStringLiteral("id"), id}}),
              QStringLiteral("Gros clients:2"));
}

// Runs every test above once per language, with the language code as its parameter.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ClientRanksScreenTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
