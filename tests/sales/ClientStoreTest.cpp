/*
 * Checks how clients and their payments are validated, stored and read back, without a screen. The
 * form tests pass a changed validForm() to the validator or to the parameter builder and need no
 * database; the others write rows through the fixture, call the store and compare its result with
 * what the tables hold afterwards. The amounts rest on one rule: a client's credit is the initial
 * balance plus its sales, less what was paid with them and apart. Payments also leave rows in the
 * balances ledger, so several tests compare that table or its row count as well.
 */
#include "SalesFixture.h"

#include "sales/ClientStore.h"

#include <functional>

using sales::ClientFormData;
using salestest::LedgerRow;
using salestest::SalesTest;

namespace {

// Reads the literal as UTF-8, which also lets a case embed control bytes.
QString text(const char *t)
{
    return QString::fromUtf8(t);
}

// Passes validation as it stands. The name and the address have blanks round them so that trimming
// can be seen, and rankId is left unset. Each caller gets its own copy to alter.
ClientFormData validForm()
{
    ClientFormData form;
    form.nom = text(" Karim Benali ");
    form.telephone = text("0550 12 34 56");
    form.adresse = text(" Oran ");
    form.initialBalanceText = text("100");
    return form;
}

// One change to an otherwise valid form and the key expected for it; std::nullopt stands for no
// error.
struct FormCase
{
    const char *behaviour;
    std::function<void(ClientFormData &)> change;
    std::optional<const char *> key;
};

// One key comes back however many fields are wrong, in the order name, telephone, balance. The
// cases that spoil two fields at once pin that order.
TEST(ClientFormValidation, AnswersTheFirstErrorInOrder)
{
    // A telephone that is not blank has 6 to 30 characters, and a plus sign passes at its start
    // but not inside. A blank telephone or balance is accepted, a blank name is not. 1e999 counts
    // as no number because it overflows a double to infinity, while 999 999 999 999 999 is finite
    // but too large: doubles lie 0.125 apart there, so single cents are lost.
    const FormCase cases[] = {
        {"a complete form is valid", [](ClientFormData &) {}, std::nullopt},
        {"a name of blanks", [](ClientFormData &f) { f.nom = text("  "); }, "cli_err_nom"},
        {"the name comes before the telephone",
         [](ClientFormData &f) {
             f.nom.clear();
             f.telephone = text("abc");
         },
         "cli_err_nom"},
        {"an empty telephone is allowed", [](ClientFormData &f) { f.telephone = text(" "); },
         std::nullopt},
        {"a telephone with plus, hyphen and slash",
         [](ClientFormData &f) { f.telephone = text("+213 555-12/34"); }, std::nullopt},
        {"six characters are enough", [](ClientFormData &f) { f.telephone = text("123456"); },
         std::nullopt},
        {"five characters are too few", [](ClientFormData &f) { f.telephone = text("12345"); },
         "cli_err_telephone"},
        {"thirty characters are the most",
         [](ClientFormData &f) { f.telephone = QString(30, u'5'); }, std::nullopt},
        {"thirty-one characters are too many",
         [](ClientFormData &f) { f.telephone = QString(31, u'5'); }, "cli_err_telephone"},
        {"letters in a telephone", [](ClientFormData &f) { f.telephone = text("0550 ab 34"); },
         "cli_err_telephone"},
        {"a plus sign inside", [](ClientFormData &f) { f.telephone = text("0550+123456"); },
         "cli_err_telephone"},
        {"a line break inside", [](ClientFormData &f) { f.telephone = text("0550\n123456"); },
         "cli_err_telephone"},
        {"a name of hidden characters is no name",
         [](ClientFormData &f) { f.nom = QStringLiteral("\u202E\u0001 \u2066"); }, "cli_err_nom"},
        {"the telephone comes before the balance",
         [](ClientFormData &f) {
             f.telephone = text("x");
             f.initialBalanceText = text("x");
         },
         "cli_err_telephone"},
        {"an empty balance is allowed", [](ClientFormData &f) { f.initialBalanceText = text(" "); },
         std::nullopt},
        {"a negative balance is allowed",
         [](ClientFormData &f) { f.initialBalanceText = text("-1 250,75"); }, std::nullopt},
        {"a balance that is no number",
         [](ClientFormData &f) { f.initialBalanceText = text("12a"); }, "saisie_err_nombre"},
        {"NaN as a balance", [](ClientFormData &f) { f.initialBalanceText = text("NaN"); },
         "saisie_err_nombre"},
        {"Infinity as a balance",
         [](ClientFormData &f) { f.initialBalanceText = text("Infinity"); }, "saisie_err_nombre"},
        {"an overflowing balance", [](ClientFormData &f) { f.initialBalanceText = text("1e999"); },
         "saisie_err_nombre"},
        {"a balance where cents are no longer exact is too large",
         [](ClientFormData &f) { f.initialBalanceText = text("999 999 999 999 999"); },
         "montant_err_trop_grand"},
        {"a balance in hexadecimal", [](ClientFormData &f) { f.initialBalanceText = text("0x10"); },
         "saisie_err_nombre"},
    };
    // Each case starts from a fresh validForm(), so one change cannot leak into the next.
    for (const FormCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        ClientFormData form = validForm();
        c.change(form);
        const auto key = sales::validateClientForm(form);
        if (c.key) {
            EXPECT_EQ(key, QString::fromUtf8(*c.key));
        } else {
            EXPECT_EQ(key, std::nullopt);
        }
    }
}

// Cleaning happens while the parameters are built: blanks round a text go, and the balance turns
// from typed text into a number.
TEST(ClientFormValidation, TheFormBecomesTrimmedParameters)
{
    ClientFormData form = validForm();
    form.rankId = 2;
    form.initialBalanceText = text(" 1 500,50 ");
    const core::SqlParams params = sales::clientFormToMap(form);
    EXPECT_EQ(params.value(QStringLiteral("nom")), QVariant(text("Karim Benali")));
    EXPECT_EQ(params.value(QStringLiteral("adresse")), QVariant(text("Oran")));
    EXPECT_EQ(params.value(QStringLiteral("id_rang")).toLongLong(), 2);
    EXPECT_DOUBLE_EQ(params.value(QStringLiteral("solde_initial")).toDouble(), 1500.5);
    form.initialBalanceText = text("-1 250,756");
    // -1250.756 rounds to -1250.76. EXPECT_EQ asks for exactly the double that this literal gives,
    // so a result merely close to it would fail.
    EXPECT_EQ(sales::clientFormToMap(form).value(QStringLiteral("solde_initial")).toDouble(),
              -1250.76)
        << "an initial credit is stored to the cent";

    // Hidden characters are not stored; an address keeps its lines and loses the rest.
    form.nom = QStringLiteral("\u202EKarim\u0001 ");
    form.telephone = QStringLiteral(" 0555 12 34 56 ");
    // The CRLF becomes a single line feed, the bell character and the direction marks vanish, and
    // the blank in front and the line break at the end are trimmed, which leaves two lines.
    form.adresse = QStringLiteral(" Rue 1\r\nOran\u0007\u2066 centre\u2069\n");
    const core::SqlParams cleaned = sales::clientFormToMap(form);
    EXPECT_EQ(cleaned.value(QStringLiteral("nom")), QVariant(text("Karim")));
    EXPECT_EQ(cleaned.value(QStringLiteral("telephone")), QVariant(text("0555 12 34 56")));
    EXPECT_EQ(cleaned.value(QStringLiteral("adresse")), QVariant(text("Rue 1\nOran centre")));

    // An unset rank gives a null value rather than 0, which would look like an id, whereas an
    // empty balance does mean 0.
    form.rankId.reset();
    form.initialBalanceText.clear();
    const core::SqlParams blank = sales::clientFormToMap(form);
    EXPECT_TRUE(blank.value(QStringLiteral("id_rang")).isNull());
    EXPECT_DOUBLE_EQ(blank.value(QStringLiteral("solde_initial")).toDouble(), 0);
}

class ClientStoreTest : public SalesTest
{
protected:
    // The example of the clients' accounts: owes 100 at the start, buys for 300 and pays 50 of it,
    // then pays 120 apart.
    qint64 clientOfTheExample()
    {
        // 100 + (300 - 50) - 120 = 230, the credit that the tests using this client expect.
        const qint64 client = addClient(QStringLiteral("Karim"), 100);
        addSaleRow(QStringLiteral("2025-03-01 10:00:00"), client, 300, 50);
        addPayment(client, QStringLiteral("2025-03-02 10:00:00"), 120);
        return client;
    }
};

TEST_F(ClientStoreTest, ListClientsComputesCreditRankAndSales)
{
    const qint64 rank = db().executeSql(QStringLiteral("INSERT INTO rangs (nom, niveau_prix) "
                                                       "VALUES ('Grossiste', 3)"))
                            .lastInsertId;
    const qint64 karim = clientOfTheExample();
    // The small first letter matters: a plain byte order would put K (75) before a (97), so this
    // client comes first only if case is ignored.
    const qint64 amel = addClient(QStringLiteral("amel"), -40, rank);
    addSaleRow(QStringLiteral("2025-03-01 11:00:00"), 0, 999,
               999); // a walk-in sale counts for no one

    const std::vector<sales::Client> clients = sales::listClients(db());
    ASSERT_EQ(clients.size(), 2U);
    EXPECT_EQ(clients[0].id, amel); // by name ignoring case
    EXPECT_EQ(clients[0].rang, QStringLiteral("Grossiste"));
    EXPECT_EQ(clients[0].idRang, rank);
    EXPECT_EQ(clients[0].niveau, 3);
    EXPECT_DOUBLE_EQ(clients[0].credit, -40);
    EXPECT_DOUBLE_EQ(clients[0].soldeInitial, -40);
    EXPECT_EQ(clients[0].nbVentes, 0);

    EXPECT_EQ(clients[1].id, karim);
    EXPECT_EQ(clients[1].nom, QStringLiteral("Karim"));
    EXPECT_EQ(clients[1].telephone, QStringLiteral("0550 12 34 56"));
    EXPECT_EQ(clients[1].adresse, QStringLiteral("Oran"));
    // Without a rank the id is unset and the rank's name empty, but the level falls back to 1, not
    // 0.
    EXPECT_EQ(clients[1].idRang, std::nullopt);
    EXPECT_EQ(clients[1].rang, QString());
    EXPECT_EQ(clients[1].niveau, 1);
    EXPECT_DOUBLE_EQ(clients[1].credit, 230);
    EXPECT_EQ(clients[1].nbVentes, 1);

    // An unknown id gives std::nullopt, so the result has to be tested before it is dereferenced.
    const auto one = sales::getClient(db(), karim);
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->credit, 230);
    EXPECT_EQ(sales::getClient(db(), 99), std::nullopt);
}

// clientStatement() is handed the present credit and works from the newest line to the oldest,
// adding a payment back and taking off the unpaid part of a sale. Starting at 230, undoing the
// payment of 120 gives 350 after the sale.
TEST_F(ClientStoreTest, TheStatementWalksTheBalanceBackToTheInitialOne)
{
    const qint64 client = clientOfTheExample();
    const std::vector<sales::ClientStatementLine> lines =
        sales::clientStatement(db(), client, sales::getClient(db(), client)->credit);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_FALSE(lines[0].isVoucher);
    EXPECT_DOUBLE_EQ(lines[0].amount, 120);
    // A payment's sum stands in amount; paid tells only what was handed over with a sale, so it is
    // 0 here.
    EXPECT_DOUBLE_EQ(lines[0].paid, 0);
    EXPECT_DOUBLE_EQ(lines[0].balanceAfter, 230);
    EXPECT_EQ(lines[0].label, QString());
    EXPECT_EQ(lines[0].date, QStringLiteral("2025-03-02 10:00:00"));
    EXPECT_TRUE(lines[1].isVoucher);
    EXPECT_EQ(lines[1].label, QStringLiteral("BV-2025-03-01 10:00:00"));
    EXPECT_DOUBLE_EQ(lines[1].amount, 300);
    EXPECT_DOUBLE_EQ(lines[1].paid, 50);
    EXPECT_DOUBLE_EQ(lines[1].balanceAfter, 350);
    // Undoing the oldest line as well, 350 - (300 - 50), must land on the initial balance. A line
    // left out or counted twice would show here.
    EXPECT_DOUBLE_EQ(lines[1].balanceAfter - (lines[1].amount - lines[1].paid), 100);
}

// With equal dates the kind of line decides first and then the id, the later payment on top.
// Without such a rule the balance beside each line would depend on the order in which the rows
// happen to be read.
TEST_F(ClientStoreTest, AtTheSameSecondThePaymentIsListedFirst)
{
    const qint64 client = addClient(QStringLiteral("Karim"));
    const QString at = QStringLiteral("2025-03-01 10:00:00");
    const qint64 sale = addSaleRow(at, client, 300, 0);
    const qint64 olderPayment = addPayment(client, at, 20);
    const qint64 newerPayment = addPayment(client, at, 30);
    // The credit is passed in by hand: 300 - 20 - 30 = 250. Going down the list, 250 + 30 = 280
    // stands after the older payment and 280 + 20 = 300 after the sale.
    const std::vector<sales::ClientStatementLine> lines = sales::clientStatement(db(), client, 250);
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0].id, newerPayment);
    EXPECT_EQ(lines[1].id, olderPayment);
    EXPECT_EQ(lines[2].id, sale);
    EXPECT_DOUBLE_EQ(lines[1].balanceAfter, 280);
    EXPECT_DOUBLE_EQ(lines[2].balanceAfter, 300);
}

// With no rows to add up, the credit is the initial balance itself, and the statement gives that
// balance no line of its own.
TEST_F(ClientStoreTest, AClientWithNothingOwesItsInitialBalanceAndHasAnEmptyStatement)
{
    const qint64 client = addClient(QStringLiteral("Karim"), 75.25);
    EXPECT_DOUBLE_EQ(sales::getClient(db(), client)->credit, 75.25);
    EXPECT_TRUE(sales::clientStatement(db(), client, 75.25).empty());
}

// An id of 0 adds a client; another id changes the client it names, or is refused when there is
// none.
TEST_F(ClientStoreTest, SavingAddsChangesAndFindsAMissingClient)
{
    EXPECT_EQ(sales::saveClient(db(), 0, validForm()).key, QStringLiteral("cli_ok_ajoute"));
    const std::vector<sales::Client> clients = sales::listClients(db());
    ASSERT_EQ(clients.size(), 1U);
    EXPECT_EQ(clients[0].nom, QStringLiteral("Karim Benali"));
    EXPECT_DOUBLE_EQ(clients[0].soldeInitial, 100);

    ClientFormData changed = validForm();
    changed.nom = text("Karim B.");
    // An emptied balance overwrites the stored 100 with 0; it does not mean that the old value is
    // kept.
    changed.initialBalanceText.clear();
    EXPECT_EQ(sales::saveClient(db(), clients[0].id, changed).key,
              QStringLiteral("cli_ok_modifie"));
    EXPECT_EQ(sales::getClient(db(), clients[0].id)->nom, QStringLiteral("Karim B."));
    EXPECT_DOUBLE_EQ(sales::getClient(db(), clients[0].id)->soldeInitial, 0);

    // Only one client exists, so its id + 1 names nobody. The store has to report this itself,
    // since an UPDATE that matches no row is no error in SQL.
    const core::OperationResult missing = sales::saveClient(db(), clients[0].id + 1, changed);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.key, QStringLiteral("cli_err_introuvable"));
}

// Both paths are tried with each bad value, id 0 for adding and a real id for changing, because
// each of them has to validate before it writes.
TEST_F(ClientStoreTest, ARefusedFormWritesNothing)
{
    const qint64 client = addClient(QStringLiteral("Karim"), 10);
    const std::vector<qint64> before = writtenCounts();
    for (const char *telephone : {"12345", "0550-abc-12", "+"}) {
        SCOPED_TRACE(telephone);
        ClientFormData form = validForm();
        form.telephone = text(telephone);
        EXPECT_EQ(sales::saveClient(db(), 0, form).key, QStringLiteral("cli_err_telephone"));
        EXPECT_EQ(sales::saveClient(db(), client, form).key, QStringLiteral("cli_err_telephone"));
    }
    // NaN and Infinity are refused although number parsers commonly accept them, and 1,2,3 has one
    // decimal comma too many.
    for (const char *balance : {"NaN", "Infinity", "1e999", "abc", "1,2,3"}) {
        SCOPED_TRACE(balance);
        ClientFormData form = validForm();
        form.initialBalanceText = text(balance);
        EXPECT_EQ(sales::saveClient(db(), 0, form).key, QStringLiteral("saisie_err_nombre"));
        EXPECT_EQ(sales::saveClient(db(), client, form).key, QStringLiteral("saisie_err_nombre"));
    }
    // Row counts would miss a client changed in place, so its balance is read back as well.
    EXPECT_EQ(writtenCounts(), before);
    EXPECT_DOUBLE_EQ(sales::getClient(db(), client)->soldeInitial, 10);
}

// Describes a client by what makes up its credit: soldeInitial, plus 100 for an unpaid sale, less
// payments. If both sale flags were set, withSale would win and the single sale would count as
// paid.
struct DeleteCase
{
    const char *behaviour;
    double soldeInitial;
    double payments; // paid apart, in one payment; 0 for none
    bool withSale;   // one sale of 100, all paid
    bool unpaidSale; // one sale of 100, nothing paid
    const char *key;
};

// The credit is checked before the sales. The first case breaks both rules, owing 100 on a sale,
// and gets the credit key; only the paid sale gets as far as the second check.
TEST_F(ClientStoreTest, DeletingAClientChecksItsGuardsInOrder)
{
    // A credit in either direction blocks the deletion: 0 - 30 = -30 is refused like a debt. The
    // comparison with zero needs some tolerance, because 0.1 + 0.2 - 0.3 leaves about 5.6e-17 in
    // doubles.
    const DeleteCase cases[] = {
        {"a client who owes and has sales is refused for its credit", 0, 0, false, true,
         "cli_err_credit"},
        {"a client the shop owes is refused", 0, 30, false, false, "cli_err_credit"},
        {"a settled client with a sale is refused for its sales", 0, 0, true, false,
         "cli_err_ventes"},
        {"a client whose payments equal its initial balance goes", 250.1, 250.1, false, false,
         "cli_ok_supprime"},
        {"a settled balance of a few rounding crumbs is zero", 0.1 + 0.2, 0.3, false, false,
         "cli_ok_supprime"},
        {"a client with nothing goes", 0, 0, false, false, "cli_ok_supprime"},
    };
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const qint64 client = addClient(QStringLiteral("Karim"), c.soldeInitial);
        if (c.payments != 0) {
            addPayment(client, QStringLiteral("2025-03-01 10:00:00"), c.payments);
        }
        if (c.withSale || c.unpaidSale) {
            addSaleRow(QStringLiteral("2025-03-01 10:00:00"), client, 100, c.withSale ? 100 : 0);
        }
        // Taken after this case's rows are in place and anew each time, since refused clients and
        // their rows stay in the database for the cases that follow.
        const std::vector<qint64> before = writtenCounts();
        const core::OperationResult result = sales::deleteClient(db(), client);
        EXPECT_EQ(result.key, QString::fromUtf8(c.key));
        if (result.ok) {
            EXPECT_EQ(sales::getClient(db(), client), std::nullopt);
            // before[3] is the count of versements and before[2] that of balances, so these lines
            // depend on the order in which writtenCounts() lists its tables. The client's payment
            // is deleted along with the client.
            EXPECT_EQ(count("versements"), before[3] - (c.payments != 0 ? 1 : 0));
            EXPECT_EQ(count("balances"), before[2]); // the payments' cash stays in the ledger
        } else {
            EXPECT_EQ(writtenCounts(), before);
        }
    }
    EXPECT_EQ(sales::deleteClient(db(), 999).key, QStringLiteral("cli_err_introuvable"));
}

// One action on a client who already has a payment of 200, with the whole ledger and the newest
// payment expected after it. act receives the ids of both; a case aims at a missing payment by
// adding 1 to the payment's id.
struct PaymentCase
{
    const char *behaviour;
    std::function<core::OperationResult(core::SqlRunner &, qint64 client, qint64 payment)> act;
    const char *key;
    std::vector<LedgerRow> ledger; // after the first payment of 200 "acompte"
    // The newest stored payment, none when there is none left.
    std::optional<double> storedAmount;
    // Empty when the note is stored as NULL, and also when no payment is left.
    std::optional<QString> storedNote;
};

// Adding writes the full amount, changing writes the difference, and deleting writes the amount
// with its sign turned. The ledger's sum therefore stays equal to the payments still stored: 200 -
// 50 = 150 after the change, 200 - 200 = 0 after the deletion.
TEST_F(ClientStoreTest, EveryPaymentChangeWritesItsLedgerRowInTheSameTransaction)
{
    const auto row = [](const char *details, double amount) {
        return LedgerRow{QStringLiteral("versement_client"), QString::fromUtf8(details), amount};
    };
    const QString acompte = QStringLiteral("acompte");
    // The ledger's text is the client's name, then a colon and the note if there is one, then a
    // suffix in brackets for a change or a deletion.
    const PaymentCase cases[] = {
        {"lowering the amount writes the difference",
         [](core::SqlRunner &db, qint64, qint64 p) {
             // 150 - 200 = -50 goes into the ledger under the new note, trimmed, not under the old
             // one.
             return sales::updateClientPayment(db, p, text("150"), text(" solde "));
         },
         "vers_ok_modifie",
         {row("Karim : acompte", 200), row("Karim : solde (modification)", -50)},
         150,
         QStringLiteral("solde")},
        {"changing only the note writes no row",
         [](core::SqlRunner &db, qint64, qint64 p) {
             // 200,00 reads as the same 200, so the difference is 0 and there is no movement of
             // money to record.
             return sales::updateClientPayment(db, p, text("200,00"), text("reste"));
         },
         "vers_ok_modifie",
         {row("Karim : acompte", 200)},
         200,
         QStringLiteral("reste")},
        {"deleting gives the amount back",
         [](core::SqlRunner &db, qint64, qint64 p) { return sales::deleteClientPayment(db, p); },
         "vers_ok_supprime",
         {row("Karim : acompte", 200), row("Karim : acompte (suppression)", -200)},
         std::nullopt,
         std::nullopt},
        {"a note of blanks is stored as none and leaves the name alone",
         [](core::SqlRunner &db, qint64 c, qint64) {
             // Blanks count as no note, so the separator goes too and the ledger shows the name
             // alone.
             return sales::addClientPayment(db, c, text("1 500,50"), text("   "));
         },
         "vers_ok_ajoute",
         {row("Karim : acompte", 200), row("Karim", 1500.5)},
         1500.5,
         std::nullopt},
        {"an amount is stored to the cent and a note without its hidden characters",
         [](core::SqlRunner &db, qint64 c, qint64) {
             // The bytes 01 and 1B are dropped as control characters, while the printable [2J
             // behind them is kept. 12.346 rounds to 12.35, and the ledger and the payment must
             // hold the same rounded amount.
             return sales::addClientPayment(db, c, text("12,346"), text(" fz \x01\x1b[2J "));
         },
         "vers_ok_ajoute",
         {row("Karim : acompte", 200), row("Karim : fz [2J", 12.35)},
         12.35,
         QStringLiteral("fz [2J")},
        {"changing a payment that is gone writes nothing",
         [](core::SqlRunner &db, qint64, qint64 p) {
             // p is the only payment, so p + 1 does not exist. A ledger row written here would
             // record money that no payment accounts for.
             return sales::updateClientPayment(db, p + 1, text("10"), text(""));
         },
         "users_err_db",
         {row("Karim : acompte", 200)},
         200,
         acompte},
        {"deleting a payment that is gone writes nothing",
         [](core::SqlRunner &db, qint64, qint64 p) {
             return sales::deleteClientPayment(db, p + 1);
         },
         "users_err_db",
         {row("Karim : acompte", 200)},
         200,
         acompte},
    };
    for (const PaymentCase &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Both tables are emptied so that ledger() and the newest payment belong to this case
        // alone. Clients are kept, hence a new one for each case, whose id is compared at the end.
        db().executeSql(QStringLiteral("DELETE FROM balances"));
        db().executeSql(QStringLiteral("DELETE FROM versements"));
        const qint64 client = addClient(QStringLiteral("Karim"));
        EXPECT_EQ(sales::addClientPayment(db(), client, text("200"), text(" acompte ")).key,
                  QStringLiteral("vers_ok_ajoute"));
        // Read back rather than taken to be 1, since earlier cases have already stored and deleted
        // payments.
        const qint64 payment =
            db().queryScalar(QStringLiteral("SELECT MIN(id) FROM versements"))->toLongLong();

        EXPECT_EQ(c.act(db(), client, payment).key, QString::fromUtf8(c.key));
        EXPECT_EQ(ledger(), c.ledger);
        const auto stored = db().queryFirstRow(
            QStringLiteral("SELECT montant, note, `date`, id_client FROM versements ORDER BY id "
                           "DESC LIMIT 1"));
        // Presence is compared first. The details are read only when both sides have a payment,
        // because a deletion leaves nothing to dereference.
        EXPECT_EQ(stored.has_value(), c.storedAmount.has_value());
        if (stored && c.storedAmount) {
            EXPECT_DOUBLE_EQ(stored->text(QStringLiteral("montant")).toDouble(), *c.storedAmount);
            EXPECT_EQ(stored->value(QStringLiteral("note")), c.storedNote);
            // A changed payment is held to the same date as an added one. The date is a constant,
            // so this works only while the time the store uses stands still.
            EXPECT_EQ(stored->text(QStringLiteral("date")), QStringLiteral("2025-03-07 09:05:00"));
            EXPECT_EQ(stored->text(QStringLiteral("id_client")), QString::number(client));
        }
    }
}

TEST_F(ClientStoreTest, AFailingLedgerWriteLeavesThePaymentsAsTheyWere)
{
    const qint64 client = addClient(QStringLiteral("Karim"));
    ASSERT_TRUE(sales::addClientPayment(db(), client, text("200"), QString()).ok);
    const qint64 payment =
        db().queryScalar(QStringLiteral("SELECT MIN(id) FROM versements"))->toLongLong();
    // Created after the first payment, which needs a ledger row of its own. In SQLite, ABORT
    // undoes only the failing statement and leaves the transaction open, so a payment already
    // written disappears only if the store rolls the transaction back.
    db().executeSql(QStringLiteral("CREATE TRIGGER caisse_fermee BEFORE INSERT ON balances BEGIN "
                                   "SELECT RAISE(ABORT, 'caisse fermée'); END"));
    const std::vector<qint64> before = writtenCounts();
    EXPECT_EQ(sales::addClientPayment(db(), client, text("50"), QString()).key,
              QStringLiteral("users_err_db"));
    // 50 differs from the stored 200, so this change needs a ledger row and meets the trigger.
    // With the amount unchanged, no row would be written and the trigger would not fire.
    EXPECT_EQ(sales::updateClientPayment(db(), payment, text("50"), QString()).key,
              QStringLiteral("users_err_db"));
    EXPECT_EQ(sales::deleteClientPayment(db(), payment).key, QStringLiteral("users_err_db"));
    EXPECT_EQ(writtenCounts(), before);
    // Equal row counts do not rule out an altered amount, so the 200 itself is read back.
    EXPECT_EQ(db().queryScalar(QStringLiteral("SELECT montant FROM versements")),
              QStringLiteral("200"));
}

TEST_F(ClientStoreTest, ReadingAPaymentGivesItsAmountNoteAndClientName)
{
    const qint64 client = addClient(QStringLiteral("Karim"));
    ASSERT_TRUE(sales::addClientPayment(db(), client, text("80"), text("avance")).ok);
    // The payment just added is the first in this test's database and has id 1, which leaves 2 as
    // an unknown id. The amount arrives as text, and nom is the client's name, given along with
    // the payment's own columns.
    const auto row = sales::readClientPayment(db(), 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("montant")), QStringLiteral("80"));
    EXPECT_EQ(row->value(QStringLiteral("note")), QStringLiteral("avance"));
    EXPECT_EQ(row->value(QStringLiteral("nom")), QStringLiteral("Karim"));
    EXPECT_EQ(sales::readClientPayment(db(), 2), std::nullopt);
}

} // namespace
