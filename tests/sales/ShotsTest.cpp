/*
 * Renders the clients screen, an empty and a filled client form and one client's account
 * statement, and saves each as a picture, per language and per window size. SetUp decides whether
 * the test runs at all, then fills the test database through the fixture's helpers. fillShop
 * leaves the id of one client in m_karim, and the test body reads that client back to open the
 * form and the statement. Nothing compares the pictures with earlier ones: the expectations
 * concern only whether saving worked.
 */
#include "SalesScreenFixture.h"

#include "sales/ClientFormDialog.h"
#include "sales/ClientStatementDialog.h"
#include "sales/ClientsScreen.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

// Pictures of the clients screen, the client form and the statement dialog for a person to look
// at, written only when VELMORAN_SHOTS_DIR names a folder.
namespace {

QString shotsFolder()
{
    return qEnvironmentVariable("VELMORAN_SHOTS_DIR");
}

class ClientShots : public salestest::SalesScreenTest
{
protected:
    void SetUp() override
    {
        // The check comes before the base SetUp so that a skipped run prepares no screen or data.
        // GTEST_SKIP returns from SetUp and keeps the test body from running, but TearDown is
        // still called.
        if (shotsFolder().isEmpty()) {
            GTEST_SKIP() << "VELMORAN_SHOTS_DIR is not set";
        }
        SalesScreenTest::SetUp();
        fillShop();
    }

    void fillShop()
    {
        // The result is dereferenced straight away, so rangs must already hold rows with exactly
        // these two names when fillShop runs.
        const qint64 gros =
            db().queryScalar(QStringLiteral("SELECT id FROM rangs WHERE nom = 'Gros'"))
                ->toLongLong();
        const qint64 demi =
            db().queryScalar(QStringLiteral("SELECT id FROM rangs WHERE nom = 'Demi-gros'"))
                ->toLongLong();
        m_karim = shop().addClient({.nom = QStringLiteral("Karim Benali"),
                                    .telephone = QStringLiteral("0555 12 34 56"),
                                    .adresse = QStringLiteral("12 rue Larbi Ben M'hidi, Oran"),
                                    .rang = gros,
                                    .soldeInitial = 1500.5});
        // Karim's entries have rising dates and end on a payment. The test hands the statement's
        // front line to startEditPayment, so changing these entries or their order can change what
        // that picture shows.
        sellOnCredit(m_karim, QStringLiteral("BV000001"), QStringLiteral("2025-02-10 10:15:00"),
                     12500, 5000);
        addPayment(m_karim, QStringLiteral("2025-02-20 17:40:00"), 3000, QStringLiteral("espèces"));
        sellOnCredit(m_karim, QStringLiteral("BV000007"), QStringLiteral("2025-03-01 09:00:00"),
                     4200, 4200);
        addPayment(m_karim, QStringLiteral("2025-03-05 12:00:00"), 1000);
        shop().addClient({.nom = QStringLiteral("مراد بوزيد"),
                          .telephone = QStringLiteral("+213 661-22/33 44"),
                          .adresse = QStringLiteral("وهران"),
                          .rang = demi,
                          .soldeInitial = 820});
        // Together the four opening balances (1500.5, 820, 0 and -350) put a fraction, a whole
        // amount, zero and a negative in the list; the missing fields show how a row looks without
        // them.
        shop().addClient({.nom = QStringLiteral("Salim Haddad"), .soldeInitial = 0});
        shop().addClient({.nom = QStringLiteral("Yacine Meziane"),
                          .adresse = QStringLiteral("Tlemcen"),
                          .soldeInitial = -350});
    }

    void save(QWidget &widget, const QString &name)
    {
        EXPECT_TRUE(testsupport::saveShot(widget, shotsFolder(), name)) << name.toStdString();
    }

    QString language() const { return QString::fromLatin1(GetParam()); }

    static constexpr QSize kSizes[] = {QSize(1280, 720), QSize(480, 800)};
    static QString widthName(const QSize &size)
    {
        // 1280 gives "wide" and 480 gives "narrow". Another size on the same side of 600 would get
        // the same suffix, and its pictures the same names.
        return size.width() > 600 ? QStringLiteral("wide") : QStringLiteral("narrow");
    }

    qint64 m_karim = 0;
};

TEST_P(ClientShots, ListFormAndStatement)
{
    QDir().mkpath(shotsFolder());
    for (const QSize size : kSizes) {
        const QString suffix = language() + QLatin1Char('-') + widthName(size);
        sales::ClientsScreen screen;
        testsupport::showSettled(screen, size);
        save(screen, QStringLiteral("clients-") + suffix);

        {
            // No client is passed, so the form is a blank one. The block destroys it before the
            // next dialog opens over the same screen.
            sales::ClientFormDialog form(std::nullopt, &screen);
            form.show();
            form.submitClientForm(); // the banner
            testsupport::waitForDatabase();
            // qWait keeps handling events for 50 ms, so pending layout and painting are done
            // before the picture is taken.
            QTest::qWait(50);
            save(form, QStringLiteral("client-new-") + suffix);
        }
        const sales::Client karim = *sales::getClient(db(), m_karim);
        {
            sales::ClientFormDialog form(karim, &screen);
            form.show();
            testsupport::waitForDatabase();
            QTest::qWait(50);
            save(form, QStringLiteral("client-edit-") + suffix);
        }
        sales::ClientStatementDialog statement(karim, &screen);
        statement.show();
        testsupport::waitForDatabase();
        // front() needs at least one line, so the wait for the database has to stay before this
        // call.
        statement.startEditPayment(statement.lines().front());
        QTest::qWait(50);
        EXPECT_TRUE(testsupport::saveDialogShot(statement, shotsFolder(),
                                                QStringLiteral("statement-") + suffix));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ClientShots, testsupport::bothLanguages(),
                         testsupport::languageName);

} // namespace
