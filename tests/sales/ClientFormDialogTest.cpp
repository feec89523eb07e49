/*
 * Covers the client form in both languages, for new clients and for existing ones. Most tests
 * build the dialog directly, wait for it to load the ranks, fill the fields by object name and
 * compare the answer with the stored row. The last one goes through the blocking ask() call, where
 * timers queued beforehand act on the modal dialog. A failed load of the ranks must neither block
 * saving nor lose the client's rank.
 */
#include "SalesScreenFixture.h"

#include "core/i18n/Language.h"
#include "sales/ClientFormDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using sales::Client;
using sales::ClientFormDialog;

namespace {

class ClientFormDialogTest : public salestest::SalesScreenTest
{
protected:
    // Finds a field by its object name, so renaming the widget in the dialog breaks these tests; a
    // missing one gives nullptr.
    static QLineEdit *field(const QWidget &dialog, const char *name)
    {
        return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    static QComboBox *rankCombo(const QWidget &dialog)
    {
        return dialog.findChild<QComboBox *>(QStringLiteral("rankCombo"));
    }

    QString stored(const char *column, const QString &nom)
    {
        return db()
            .queryScalar(QStringLiteral("SELECT %1 FROM clients WHERE nom = :nom")
                             .arg(QString::fromLatin1(column)),
                         {{QStringLiteral("nom"), nom}})
            .value_or(QStringLiteral("<none>"));
    }

    qint64 rank(const QString &nom, int level)
    {
        return db()
            .executeSql(QStringLiteral("INSERT INTO rangs (nom, niveau_prix) VALUES (:n, :l)"),
                        {{QStringLiteral("n"), nom}, {QStringLiteral("l"), level}})
            .lastInsertId;
    }
};

TEST_P(ClientFormDialogTest, RefusesWhatTheStoreRefusesAndSavesTheRest)
{
    struct Case
    {
        const char *behaviour;
        const char *name;
        const char *telephone;
        const char *initialBalance;
        const char *errorKey; // none: saved
        const char *storedBalance;
    };
    // An empty credit is stored as 0, and "1 500,50" loses its grouping blank and takes the comma
    // as the decimal sign, giving 1500.5. Unlike a payment, an initial credit may be negative.
    const Case cases[] = {
        {"a name is needed", "  ", "", "", "cli_err_nom", nullptr},
        {"five characters are no telephone", "Ali", "12345", "", "cli_err_telephone", nullptr},
        {"letters are no credit", "Ali", "", "beaucoup", "saisie_err_nombre", nullptr},
        {"plus, blanks, hyphen and slash", "Amine", "+213 555-12/34", "", nullptr, "0"},
        {"grouped with a decimal comma", "Farid", "", "1 500,50", nullptr, "1500.5"},
        {"a negative initial credit", "Nadia", "0550123456", "-20", nullptr, "-20"},
    };
    // A new dialog for each case, opened without a client and so for adding one; nothing typed or
    // refused carries over.
    for (const Case &c : cases) {
        ClientFormDialog dialog(std::nullopt);
        dialog.show();
        testsupport::waitForDatabase();
        // Typed key by key rather than set, so the text passes through the field's own input
        // handling.
        QTest::keyClicks(field(dialog, "nameEdit"), QString::fromUtf8(c.name));
        QTest::keyClicks(field(dialog, "telephoneEdit"), QString::fromUtf8(c.telephone));
        QTest::keyClicks(field(dialog, "initialBalanceEdit"), QString::fromUtf8(c.initialBalance));
        QTest::mouseClick(dialog.saveButton(), Qt::LeftButton);
        testsupport::waitForDatabase();
        if (c.errorKey) {
            EXPECT_EQ(dialog.errorKey(), QString::fromLatin1(c.errorKey)) << c.behaviour;
            // A refusal keeps the dialog open, so the user can correct the entry.
            EXPECT_TRUE(dialog.isVisible()) << c.behaviour;
            EXPECT_EQ(field(dialog, "telephoneEdit")->text(), QString::fromUtf8(c.telephone))
                << "what was typed stays";
        } else {
            EXPECT_EQ(dialog.answer(), QStringLiteral("cli_ok_ajoute")) << c.behaviour;
            EXPECT_EQ(stored("solde_initial", QString::fromUtf8(c.name)),
                      QString::fromLatin1(c.storedBalance))
                << c.behaviour;
            EXPECT_EQ(dialog.savedClientId(), stored("id", QString::fromUtf8(c.name)).toLongLong());
        }
    }
    // Three of the six cases save; a refused one that left a row behind would raise the count.
    EXPECT_EQ(db().queryScalar(QStringLiteral("SELECT COUNT(*) FROM clients")),
              QStringLiteral("3"));
}

TEST_P(ClientFormDialogTest, EditingFillsTheFieldsAndOffersTheRanksByLevelThenName)
{
    const qint64 vip = rank(QStringLiteral("vip"), 3);
    // Added after vip but listed before it, so the order by id would not pass for the order by
    // level and name.
    rank(QStringLiteral("Amis"), 3);
    db().executeSql(QStringLiteral("DELETE FROM rangs WHERE nom = 'Demi-gros'"));
    struct Case
    {
        double initial;
        QString field;
        std::optional<qint64> rank;
        int selected;
    };
    // Item 0 means no rank, so the fourth rank is at index 4. An initial credit of 0 shows as an
    // empty field, and 1500.5 is written with a decimal comma and no grouping.
    const Case cases[] = {
        {0, QString(), vip, 4},                     // "Détail", "Amis", "Gros", "vip"
        {1500.5, QStringLiteral("1500,5"), 999, 0}, // a rank no longer listed: no rank
    };
    for (const Case &c : cases) {
        Client client;
        // The row and the struct are filled alike; the dialog gets the struct, and its rank is set
        // there only.
        client.id = shop().addClient({.nom = QStringLiteral("Karim"), .soldeInitial = c.initial});
        client.nom = QStringLiteral("Karim");
        client.soldeInitial = c.initial;
        client.idRang = c.rank;
        ClientFormDialog dialog(client);
        dialog.show();
        testsupport::waitForDatabase();
        EXPECT_EQ(field(dialog, "initialBalanceEdit")->text(), c.field);
        QStringList items;
        for (int i = 0; i < rankCombo(dialog)->count(); ++i) {
            items << rankCombo(dialog)->itemText(i);
        }
        const auto level = [](int n) {
            return QString(QStringLiteral(" - ") +
                           core::tr(QStringLiteral("rang_niveau_%1").arg(n)));
        };
        EXPECT_EQ(items,
                  (QStringList{core::tr("cli_sans_rang"), QString::fromUtf8("Détail") + level(1),
                               QStringLiteral("Amis") + level(3), QStringLiteral("Gros") + level(3),
                               QStringLiteral("vip") + level(3)}));
        EXPECT_EQ(rankCombo(dialog)->currentIndex(), c.selected);
        EXPECT_EQ(dialog.saveButton()->text(), core::tr("enregistrer_modifs"));
    }
}

TEST_P(ClientFormDialogTest, WithoutTheRanksTheFormStillSavesAndKeepsTheClientsRank)
{
    // Looked up before the table is renamed, when the query can still answer.
    const qint64 gros =
        db().queryScalar(QStringLiteral("SELECT id FROM rangs WHERE nom = 'Gros'"))->toLongLong();
    Client client;
    client.id = shop().addClient({.nom = QStringLiteral("Karim"), .rang = gros});
    client.nom = QStringLiteral("Karim");
    client.idRang = gros;
    // Makes loading the ranks fail while the clients table stays usable.
    db().executeSql(QStringLiteral("ALTER TABLE rangs RENAME TO rangs_cache"));

    ClientFormDialog dialog(client);
    dialog.show();
    testsupport::waitForDatabase();
    EXPECT_EQ(dialog.errorKey(), QStringLiteral("users_err_db"));
    EXPECT_EQ(rankCombo(dialog)->count(), 1) << "only the no-rank item";
    field(dialog, "telephoneEdit")->setText(QStringLiteral("0770 11 22 33"));
    // Saving goes ahead although an error is already shown: that error concerns the ranks, not
    // what was typed.
    dialog.submitClientForm();
    testsupport::waitForDatabase();
    EXPECT_EQ(dialog.answer(), QStringLiteral("cli_ok_modifie"));
    // The combo holds just the no-rank item here, so saving its selection would wipe the rank. The
    // client's own rank has to be kept when the list could not be loaded.
    EXPECT_EQ(stored("id_rang", QStringLiteral("Karim")), QString::number(gros));
    db().executeSql(QStringLiteral("ALTER TABLE rangs_cache RENAME TO rangs"));
}

TEST_P(ClientFormDialogTest, AskAnswersTheNewClientsIdAndNothingWhenCancelled)
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    // Runs inside the event loop of ask(), which does not return until the dialog closes. A failed
    // ASSERT_NE leaves only this lambda, and needs it to return void.
    const auto fillAndSave = [] {
        auto *dialog = qobject_cast<ClientFormDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        testsupport::waitForDatabase();
        EXPECT_EQ(dialog->width(), 460);
        dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(QStringLiteral("Ali"));
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("addressEdit"))
            ->setPlainText(QStringLiteral("Rue 1\nOran"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    };
    // Queued before the call: a timer of 0 fires once the loop inside ask() is running, when the
    // dialog is the active modal widget.
    QTimer::singleShot(0, fillAndSave);
    const auto saved = ClientFormDialog::ask(&window);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->key, QStringLiteral("cli_ok_ajoute"));
    EXPECT_EQ(saved->clientId, stored("id", QStringLiteral("Ali")).toLongLong());
    // The line break typed into the address is stored as it is.
    EXPECT_EQ(stored("adresse", QStringLiteral("Ali")), QStringLiteral("Rue 1\nOran"));

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<ClientFormDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    // An empty optional is how a caller tells cancelling from saving.
    EXPECT_FALSE(ClientFormDialog::ask(&window).has_value());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ClientFormDialogTest, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
