// Builds the database of a large, busy shop for benchmarks and demonstrations: the blank seed
// brought up to date by the program's own opening (every migration step), then filled with
// 100,000 products in categories, 5,000 clients, 300 suppliers, 200,000 sales with 2,000,000
// lines, 20,000 purchases with 200,000 lines, client and supplier payments, supplier orders and
// the cash-ledger rows of every movement. The same seed gives the same file content.
//
// vel_shop_generator <base_vierge.db> <output.db> [--seed N] [--scale F]
//
// --scale multiplies every count (0.001 makes a small shop for tests).

#include "core/db/Database.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// mt19937_64 is fully specified, and the draws below use only its raw output, so a seed gives the
// same shop on every machine.
class Random
{
public:
    // The same seed restarts the same sequence of draws.
    explicit Random(std::uint64_t seed) : m_engine(seed) {}
    // 0 <= n < bound
    std::int64_t below(std::int64_t bound)
    {
        // The bound must be above zero, since the remainder of a division by zero is undefined.
        // The slight favour a remainder gives to low values does not matter with 64-bit draws and
        // bounds this small.
        return static_cast<std::int64_t>(m_engine() % static_cast<std::uint64_t>(bound));
    }
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        // Both ends can come out: between(1, 3) is 1 plus a draw of 0, 1 or 2. The high end must
        // not be below the low one.
        return low + below(high - low + 1);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The
    // result may be 0 but never reaches 1, which popularProduct relies on to stay inside the
    // catalogue.
    double unit() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    // Uses up one draw whatever the answer; p = 0 never succeeds and p = 1 always does.
    bool chance(double p) { return unit() < p; }
    template <typename T, size_t N> const T &pick(const std::array<T, N> &items)
    {
        // The length of the list sets the bound, so adding or removing an entry changes which
        // items a given seed picks.
        return items[static_cast<size_t>(below(static_cast<std::int64_t>(N)))];
    }

private:
    // Each draw moves the engine on, so adding or dropping a draw anywhere shifts the values of
    // those after it.
    std::mt19937_64 m_engine;
};

// Errors travel as exceptions up to main, which prints the message and returns 1 before the
// unfinished file can take the output's name.
[[noreturn]] void fail(const std::string &message)
{
    throw std::runtime_error(message);
}

// Lets unique_ptr own a prepared statement. The inserts are locals of generate, so they are
// finalized before main lets go of the database.
struct StatementDeleter
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// One prepared insert, reused for every row: bind in order, then run.
class Insert
{
public:
    // The connection is borrowed and must outlive the insert. A failed prepare reports the SQL
    // text too, since the SQLite message alone may not tell which statement was meant.
    Insert(sqlite3 *db, const char *sql) : m_db(db)
    {
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
            fail(std::string(sqlite3_errmsg(db)) + " in " + sql);
        }
        m_statement.reset(raw);
    }
    // SQLite numbers parameters from 1, so the index is raised before it is used. Values must be
    // streamed in the order of the question marks.
    Insert &operator<<(std::int64_t value)
    {
        sqlite3_bind_int64(m_statement.get(), ++m_index, value);
        return *this;
    }
    // Without this overload a plain int would convert equally well to int64_t and to double, and
    // the call would not compile.
    Insert &operator<<(int value) { return *this << static_cast<std::int64_t>(value); }
    Insert &operator<<(double value)
    {
        sqlite3_bind_double(m_statement.get(), ++m_index, value);
        return *this;
    }
    Insert &operator<<(const std::string &text)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so temporary strings can be streamed
        // and may be gone before run().
        sqlite3_bind_text(m_statement.get(), ++m_index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // An empty column has to be streamed as well: leaving it out would move the following values
    // one column to the left.
    Insert &operator<<(std::nullptr_t)
    {
        sqlite3_bind_null(m_statement.get(), ++m_index);
        return *this;
    }
    std::int64_t run()
    {
        // An insert yields no rows, so anything but SQLITE_DONE, such as a broken constraint, is
        // an error.
        if (sqlite3_step(m_statement.get()) != SQLITE_DONE) {
            fail(sqlite3_errmsg(m_db));
        }
        // Reset makes the statement ready to run again; clearing the bindings and the index keeps
        // one row's values from reaching the next.
        sqlite3_reset(m_statement.get());
        sqlite3_clear_bindings(m_statement.get());
        m_index = 0;
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    sqlite3 *m_db;
    std::unique_ptr<sqlite3_stmt, StatementDeleter> m_statement;
    int m_index = 0;
};

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(std::string(sqlite3_errmsg(db)) + " in " + sql);
    }
}

// Pads to six digits: ("BV", 42) gives BV000042. A longer number is not cut, it just makes the
// text wider.
std::string number(const char *prefix, std::int64_t id)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%06lld", prefix, static_cast<long long>(id));
    return text;
}

// Amounts in whole dinars or in quarters, as a till sees them.
double money(double value)
{
    // Rounds to the nearest quarter: 12.30 becomes 49.2 quarters, then 49, then 12.25. Quarters
    // are exact in binary, so adding them up brings in no rounding error at these sizes. It also
    // rounds weights in the sales.
    return std::round(value * 4) / 4;
}

// generate takes these by position, so the list must hold at least as many names as
// Counts::categories, 40.
constexpr std::array kCategories = {
    "Boissons",     "Épicerie",   "Conserves",     "Produits laitiers",
    "Boulangerie",  "Confiserie", "Café et thé",   "Hygiène",
    "Entretien",    "Surgelés",   "Fruits",        "Légumes",
    "Viandes",      "Papeterie",  "Quincaillerie", "Électrique",
    "Cosmétiques",  "Bébé",       "Animaux",       "Céréales",
    "Épices",       "Huiles",     "Pâtes et riz",  "Biscuits",
    "Eaux",         "Jus",        "Plastiques",    "Emballages",
    "Outillage",    "Peinture",   "Plomberie",     "Jardin",
    "Cuisine",      "Textile",    "Chaussures",    "Jouets",
    "Informatique", "Téléphonie", "Piles",         "Divers",
};
constexpr std::array kProductWords = {
    "Lait",    "Huile",  "Sucre",   "Farine",  "Semoule", "Café",     "Thé",    "Savon",
    "Eau",     "Jus",    "Biscuit", "Fromage", "Yaourt",  "Beurre",   "Riz",    "Pâtes",
    "Sel",     "Poivre", "Tomate",  "Sardine", "Thon",    "Chocolat", "Bonbon", "Shampooing",
    "Lessive", "Javel",  "Éponge",  "Câble",   "Ampoule", "Pile",     "Cahier", "Stylo",
};
constexpr std::array kProductKinds = {
    "classique", "extra",  "bio",    "premium", "léger", "familial", "nature", "vanille",
    "citron",    "fraise", "menthe", "doux",    "fort",  "blanc",    "rouge",  "mini",
};
constexpr std::array kSizes = {"250 g", "500 g", "1 kg", "2 kg", "25 cl", "33 cl", "1 L",
                               "1,5 L", "2 L",   "5 L",  "x6",   "x12",   "x24",   "unité"};
constexpr std::array kUnits = {"pièce", "carton", "paquet", "kg", "litre", "mètre"};
constexpr std::array kFirstNames = {
    "Mohamed", "Ahmed", "Karim",  "Yacine", "Sofiane", "Amine",  "Nadia",  "Samira",
    "Fatima",  "Amina", "Rachid", "Nabil",  "Leïla",   "Meriem", "Hocine", "Omar",
    "Yasmine", "Sarah", "Walid",  "Farid",  "Djamel",  "Lynda",  "Salim",  "Houda",
};
constexpr std::array kLastNames = {
    "Benali",  "Bouzid",   "Haddad", "Mansouri", "Belkacem", "Saidi",   "Khelifi", "Brahimi",
    "Cherif",  "Djebbar",  "Amrani", "Rahmani",  "Boudiaf",  "Ziani",   "Hamidi",  "Larbi",
    "Meziane", "Bensalem", "Touati", "Kaci",     "Aouadi",   "Slimani", "Ferhat",  "Guerfi",
};
constexpr std::array kCities = {"Alger",  "Oran",  "Constantine", "Blida",  "Sétif",
                                "Annaba", "Batna", "Tizi Ouzou",  "Béjaïa", "Tlemcen",
                                "Médéa",  "Chlef", "Boumerdès",   "Bouira", "Djelfa"};
constexpr std::array kStreets = {
    "rue des Frères",  "boulevard de la Liberté", "cité 500 logements",  "rue Larbi Ben M'hidi",
    "avenue de l'ALN", "zone industrielle",       "rue Didouche Mourad", "lotissement El Amel"};
constexpr std::array kCharges = {"Électricité", "Loyer",     "Transport",  "Salaire",
                                 "Eau",         "Téléphone", "Réparation", "Fournitures"};
constexpr std::array kDelays = {"24 heures", "2 jours", "3 jours", "1 semaine", "15 jours"};

std::string person(Random &random)
{
    return std::string(random.pick(kFirstNames)) + " " + random.pick(kLastNames);
}

// Ten digits: a 0, then 5, 6 or 7, then eight digits padded with zeros. Draws of 6 and 1234567
// give 0601234567.
std::string phone(Random &random)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%lld%08lld", static_cast<long long>(random.between(5, 7)),
                  static_cast<long long>(random.below(100000000)));
    return text;
}

std::string address(Random &random)
{
    return std::to_string(random.between(1, 120)) + " " + random.pick(kStreets) + ", " +
           random.pick(kCities);
}

// The prices of a product stay in memory, at index id - 1, so that millions of voucher lines can
// copy them without a query. A price2 or price3 of 0 means the product has none.
struct Product
{
    double cost;
    double price;
    double price2;
    double price3;
    bool byWeight;
};

// Lines wait here until the voucher's total is known: the voucher row holds the payment, which
// depends on the total, and is inserted before its lines.
struct VoucherLine
{
    std::int64_t productId;
    double cost;
    double price;
    double quantity;
};

// The default values are the full-size shop, and scaled() starts from them.
struct Counts
{
    std::int64_t categories = 40;
    std::int64_t products = 100'000;
    std::int64_t clients = 5'000;
    std::int64_t suppliers = 300;
    std::int64_t sales = 200'000;
    std::int64_t saleLines = 2'000'000;
    std::int64_t purchases = 20'000;
    std::int64_t purchaseLines = 200'000;
    std::int64_t clientPayments = 30'000;
    std::int64_t supplierPayments = 4'000;
    std::int64_t orders = 1'000;
    std::int64_t charges = 3'000;
    std::int64_t shortcuts = 24;
};

// Each count has a floor, so that even a tiny shop has something in every table. At 0.001 there
// are 100 products and 200 sales, while suppliers would round to 0 and stay at 3. A scale of 0
// gives the floors alone.
Counts scaled(double scale)
{
    const auto times = [scale](std::int64_t n, std::int64_t least) {
        return std::max<std::int64_t>(least, std::llround(static_cast<double>(n) * scale));
    };
    Counts base;
    Counts c;
    // Capped as well as scaled, because there are only 40 category names: a scale of 10 still
    // gives 40.
    c.categories = std::min<std::int64_t>(base.categories, times(base.categories, 3));
    c.products = times(base.products, 20);
    c.clients = times(base.clients, 5);
    c.suppliers = times(base.suppliers, 3);
    c.sales = times(base.sales, 10);
    // Ten lines per voucher, to agree with the exact sum that lineCounts keeps.
    c.saleLines = c.sales * 10;
    c.purchases = times(base.purchases, 5);
    c.purchaseLines = c.purchases * 10;
    c.clientPayments = times(base.clientPayments, 5);
    c.supplierPayments = times(base.supplierPayments, 3);
    c.orders = times(base.orders, 2);
    c.charges = times(base.charges, 3);
    // Each shortcut points to its own product, so there cannot be more of them than products. The
    // smallest shop, with 20 products, gets 20.
    c.shortcuts = std::min<std::int64_t>(base.shortcuts, c.products);
    return c;
}

// Line counts of vouchers averaging ten, between 1 and 19, summing to exactly ten per voucher:
// pairs of vouchers trade lines.
std::vector<int> lineCounts(Random &random, std::int64_t vouchers)
{
    // Everyone starts at ten; what one of a pair gains the other loses, so the sum stays put. A
    // delta of 7 gives 17 and 3. With an odd number of vouchers the last keeps its ten.
    std::vector<int> counts(static_cast<size_t>(vouchers), 10);
    for (size_t i = 0; i + 1 < counts.size(); i += 2) {
        const int delta = static_cast<int>(random.between(-9, 9));
        counts[i] += delta;
        counts[i + 1] -= delta;
    }
    return counts;
}

// Voucher dates spread evenly over three years, in the order of the vouchers, during opening
// hours (8:00 to 19:00).
class Calendar
{
public:
    // At least one event is assumed, so that at() never divides by zero.
    explicit Calendar(std::int64_t events) : m_events(std::max<std::int64_t>(1, events)) {}
    std::string at(std::int64_t index) const
    {
        const QDate start(2022, 1, 1);
        // daysTo leaves out the last day, hence the 1: the three years, one of them a leap year,
        // make 1096 days.
        const double days = static_cast<double>(start.daysTo(QDate(2024, 12, 31)) + 1);
        // The whole part is the day and the fraction is the time within opening hours. With
        // 200,000 events, index 100 gives 0.548: the first day, 0.548 of eleven hours after 8:00,
        // or 14:01:40. The index must stay below the number of events, or the date runs past the
        // end of 2024.
        const double position = static_cast<double>(index) * days / static_cast<double>(m_events);
        const double day = std::floor(position);
        const int seconds = 8 * 3600 + static_cast<int>((position - day) * 11 * 3600);
        // UTC has no clock changes, so the written time does not depend on the time zone of the
        // machine.
        const QDateTime moment(start.addDays(static_cast<qint64>(day)),
                               QTime(0, 0).addSecs(seconds), Qt::UTC);
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    }

private:
    std::int64_t m_events;
};

// Fills the tables parents first: products, clients and suppliers, then the vouchers and payments
// that point to them. Ids are counted here and not read back from the inserts, so the tables
// filled must start empty and number their rows from 1. All of it is one transaction, which spares
// SQLite a commit per row; an exception leaves it uncommitted.
void generate(sqlite3 *db, std::uint64_t seed, const Counts &counts)
{
    Random random(seed);
    exec(db, "BEGIN");

    // The password hash is copied from user 1, so both new accounts open with the administrator's
    // password. The SELECT finds no row, and adds no account, when there is no user 1.
    Insert users(db, "INSERT INTO users (username, password, `rank`) SELECT ?, password, ? FROM "
                     "users WHERE id = 1");
    users << std::string("caisse") << std::string("agent");
    users.run();
    users << std::string("livreur") << std::string("livreur");
    users.run();
    // The administrator and the two accounts just added, taken to have ids 1 to 3. Ledger rows are
    // shared out among them.
    const std::int64_t userCount = 3;

    Insert category(db, "INSERT INTO categories (nom) VALUES (?)");
    for (std::int64_t i = 0; i < counts.categories; ++i) {
        category << std::string(kCategories[static_cast<size_t>(i)]);
        category.run();
    }

    std::vector<Product> products;
    products.reserve(static_cast<size_t>(counts.products));
    Insert product(db,
                   "INSERT INTO produits (code, nom, id_categorie, prix_achat, prix_vente, "
                   "prix_vente2, prix_vente3, unite, image, stock_min, delais, id_rank_produit) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (std::int64_t id = 1; id <= counts.products; ++id) {
        // The fifth power pulls most costs towards the low end of 20 to 5000: a draw of 0.5 gives
        // 20 + 0.03125 * 4980 = 175.625, rounded to 175.75, so about half the products cost less
        // than that.
        const double cost = money(20 + std::pow(random.unit(), 5) * 4980);
        // A margin of 15 to 40 percent, rounded up to a multiple of 5. A cost of 100 with a middle
        // draw gives 127.5, so 130. Rounding up keeps the price above the cost.
        const double price = std::ceil(cost * (1.15 + random.unit() * 0.25) / 5) * 5;
        const bool wholesale = random.chance(0.3);
        // The second and third prices keep 60 and 35 percent of the margin: for a cost of 100 and
        // a price of 130 they are 118 and 110.5, rounded up to 120 and 115. They stay above the
        // cost and never pass the normal price.
        const double price2 = wholesale ? std::ceil((cost + (price - cost) * 0.6) / 5) * 5 : 0;
        const double price3 = wholesale ? std::ceil((cost + (price - cost) * 0.35) / 5) * 5 : 0;
        // The second pick may land on the same unit again, so about three quarters of the products
        // are sold by the piece and one in twenty by the kilogram.
        const char *unit = random.chance(0.7) ? "pièce" : random.pick(kUnits);
        products.push_back({cost, price, price2, price3, std::string(unit) == "kg"});
        char code[16];
        // Thirteen digits. 7919 shares no factor with 10, so different ids give different codes
        // for up to ten thousand million products, while neighbours look unrelated: product 1 gets
        // 6130000007919.
        std::snprintf(code, sizeof code, "613%010lld",
                      static_cast<long long>(id * 7919 % 10000000000LL));
        // The words repeat often in a large catalogue; the id at the end keeps each name distinct.
        product << std::string(code)
                << std::string(random.pick(kProductWords)) + " " + random.pick(kProductKinds) +
                       " " + random.pick(kSizes) + " #" + std::to_string(id);
        // One product in twenty has no category, so screens and queries meet that case too.
        if (random.chance(0.95)) {
            product << random.between(1, counts.categories);
        } else {
            product << nullptr;
        }
        product << cost << price;
        // In the table a missing price is NULL, while the copy in memory has 0.
        if (wholesale) {
            product << price2 << price3;
        } else {
            product << nullptr << nullptr;
        }
        // The NULL is the image: no generated product has a picture.
        product << std::string(unit) << nullptr;
        if (random.chance(0.3)) {
            product << random.between(5, 50);
        } else {
            product << nullptr;
        }
        if (random.chance(0.2)) {
            product << std::string(random.pick(kDelays));
        } else {
            product << nullptr;
        }
        product << random.between(1, 3);
        product.run();
    }
    // Sales favour a small part of the catalogue, as in a real shop.
    const auto popularProduct = [&] {
        // Squaring the draw favours low ids: 0.5 gives product 25,001 of 100,000, so half the
        // lines fall on the first quarter of the catalogue. As the draw stays below 1, the result
        // runs from 1 to the number of products.
        const double u = random.unit();
        return static_cast<std::int64_t>(u * u * static_cast<double>(counts.products)) + 1;
    };

    std::vector<std::string> clientNames;
    std::vector<std::string> supplierNames;
    Insert client(db, "INSERT INTO clients (nom, telephone, adresse, id_rang, solde_initial) "
                      "VALUES (?, ?, ?, ?, ?)");
    for (std::int64_t id = 1; id <= counts.clients; ++id) {
        // The name is kept because the ledger row of a later payment shows it as its text.
        clientNames.push_back(person(random));
        client << clientNames.back() << phone(random) << address(random);
        if (random.chance(0.6)) {
            client << random.between(1, 3);
        } else {
            client << nullptr;
        }
        // One client in ten starts with a balance, of up to 50,000; the others start at zero.
        client << (random.chance(0.1) ? money(random.unit() * 50000) : 0.0);
        client.run();
    }

    Insert supplier(db, "INSERT INTO fournisseurs (nom, telephone, adresse) VALUES (?, ?, ?)");
    for (std::int64_t id = 1; id <= counts.suppliers; ++id) {
        supplierNames.push_back("Ets " + person(random));
        supplier << supplierNames.back() << phone(random) << address(random);
        supplier.run();
    }

    Insert ledger(db, "INSERT INTO balances (`date`, mouvement, details, montant, id_user) VALUES "
                      "(?, ?, ?, ?, ?)");
    // Writes one row of the cash ledger: money coming in is positive and money going out negative.
    // A voucher with nothing paid moves no cash and leaves no row.
    const auto record = [&](const std::string &date, const char *kind, const std::string &details,
                            double amount) {
        if (amount == 0) {
            return;
        }
        ledger << date << std::string(kind) << details << amount << random.between(1, userCount);
        ledger.run();
    };

    // Purchases.
    Insert purchase(db, "INSERT INTO achats (num, `date`, id_fournisseur, versement) VALUES "
                        "(?, ?, ?, ?)");
    Insert purchaseLine(db, "INSERT INTO achats_details (id_achat, id_produit, prix_achat, "
                            "quantite) VALUES (?, ?, ?, ?)");
    {
        // Each block has its own calendar over the same three years. Ledger rows therefore follow
        // the dates within a block but start again at 2022 with the next one, so a reader of the
        // table has to sort by date.
        const Calendar calendar(counts.purchases);
        const std::vector<int> lines = lineCounts(random, counts.purchases);
        for (std::int64_t id = 1; id <= counts.purchases; ++id) {
            const std::string date = calendar.at(id - 1);
            const std::string num = number("BA", id);
            const std::int64_t supplierId = random.between(1, counts.suppliers);
            std::vector<VoucherLine> voucher;
            double total = 0;
            for (int line = 0; line < lines[static_cast<size_t>(id - 1)]; ++line) {
                const std::int64_t productId = random.between(1, counts.products);
                // The quantity shrinks as the cost grows past 50. For a draw of 100, a cost of 50
                // or less gives 100 units, a cost of 1000 gives 5 and a cost of 5000 gives 1; the
                // result is never below 1.
                const Product &p = products[static_cast<size_t>(productId - 1)];
                // Cheap goods come by the hundred, dear ones by the unit.
                const double quantity =
                    std::max(1.0, std::round(static_cast<double>(random.between(10, 200)) * 50 /
                                             std::max(50.0, p.cost)));
                // A purchase has no selling price, so the cost fills both fields and only the
                // first is written.
                voucher.push_back({productId, p.cost, p.cost, quantity});
                total += p.cost * quantity;
            }
            const double u = random.unit();
            // Four purchases in five are paid in full, 15 percent in part and 5 percent not at
            // all. The second draw is made only for a part payment.
            const double paid = u < 0.8 ? total : u < 0.95 ? money(total * random.unit()) : 0.0;
            purchase << num << date << supplierId << paid;
            purchase.run();
            for (const VoucherLine &line : voucher) {
                // The loop counter serves as the voucher's id, which holds because the vouchers
                // are inserted one by one in the same order.
                purchaseLine << id << line.productId << line.cost << line.quantity;
                purchaseLine.run();
            }
            // Paying a supplier takes cash out, hence the minus.
            record(date, "achat", num, -paid);
        }
    }

    // Sales.
    Insert sale(db, "INSERT INTO ventes (num, `date`, id_client, versement) VALUES (?, ?, ?, ?)");
    Insert saleLine(db, "INSERT INTO ventes_details (id_vente, id_produit, prix_achat, prix_vente, "
                        "quantite) VALUES (?, ?, ?, ?, ?)");
    {
        const Calendar calendar(counts.sales);
        const std::vector<int> lines = lineCounts(random, counts.sales);
        for (std::int64_t id = 1; id <= counts.sales; ++id) {
            const std::string date = calendar.at(id - 1);
            const std::string num = number("BV", id);
            const bool walkIn = random.chance(0.4);
            // Client 0 stands for a sale without a known client; generated clients start at 1.
            const std::int64_t clientId = walkIn ? 0 : random.between(1, counts.clients);
            // The price level is drawn for each sale and does not look at the id_rang given to the
            // client above. Sales without a client use the normal price.
            const int level = walkIn ? 1 : static_cast<int>(random.between(1, 3));
            std::vector<VoucherLine> voucher;
            double total = 0;
            for (int line = 0; line < lines[static_cast<size_t>(id - 1)]; ++line) {
                const std::int64_t productId = popularProduct();
                const Product &p = products[static_cast<size_t>(productId - 1)];
                // A product without the special prices falls back to the normal one, whatever the
                // level.
                const double price = level == 3 && p.price3 > 0   ? p.price3
                                     : level == 2 && p.price2 > 0 ? p.price2
                                                                  : p.price;
                // Goods sold by weight go from 0.25 to 5.25 in steps of a quarter. Others are
                // mostly 1 to 3 pieces, and 4 to 12 one time in five.
                const double quantity =
                    p.byWeight ? money(0.25 + random.unit() * 5)
                               : static_cast<double>(random.chance(0.8) ? random.between(1, 3)
                                                                        : random.between(4, 12));
                // Both cost and price are copied into the line, so the profit on a sale can be
                // worked out even if the product's prices change later.
                voucher.push_back({productId, p.cost, price, quantity});
                total += price * quantity;
            }
            const double u = random.unit();
            // A sale without a client is always paid in full, as there would be nobody to owe the
            // rest. Known clients pay in full 7 times in 10, in part twice and not at all once.
            const double paid = walkIn || u < 0.7 ? total
                                : u < 0.9         ? money(total * random.unit())
                                                  : 0.0;
            sale << num << date << clientId << paid;
            sale.run();
            for (const VoucherLine &line : voucher) {
                saleLine << id << line.productId << line.cost << line.price << line.quantity;
                saleLine.run();
            }
            record(date, "vente", num, paid);
        }
    }

    // Payments made apart from the vouchers.
    Insert clientPayment(db, "INSERT INTO versements (id_client, id_vente, `date`, montant, note) "
                             "VALUES (?, NULL, ?, ?, ?)");
    {
        // These payments are tied to a client but to no sale: the INSERT sets id_vente to NULL
        // itself, so four values are streamed for five columns.
        const Calendar calendar(counts.clientPayments);
        for (std::int64_t i = 0; i < counts.clientPayments; ++i) {
            const std::string date = calendar.at(i);
            const double amount = money(500 + random.unit() * 30000);
            const bool noted = random.chance(0.3);
            const std::int64_t clientId = random.between(1, counts.clients);
            const std::string &name = clientNames[static_cast<size_t>(clientId - 1)];
            clientPayment << clientId << date << amount;
            if (noted) {
                clientPayment << std::string("acompte");
            } else {
                clientPayment << nullptr;
            }
            clientPayment.run();
            // The ledger repeats the note after the client's name, so the two rows of one payment
            // tell the same story.
            record(date, "versement_client", noted ? name + " : acompte" : name, amount);
        }
    }
    Insert supplierPayment(db, "INSERT INTO versements_fournisseurs (id_fournisseur, `date`, "
                               "montant, note) VALUES (?, ?, ?, NULL)");
    {
        const Calendar calendar(counts.supplierPayments);
        for (std::int64_t i = 0; i < counts.supplierPayments; ++i) {
            const std::string date = calendar.at(i);
            const double amount = money(5000 + random.unit() * 200000);
            const std::int64_t supplierId = random.between(1, counts.suppliers);
            // The note is a fixed NULL in the SQL, so three values complete the row.
            supplierPayment << supplierId << date << amount;
            supplierPayment.run();
            record(date, "versement_fournisseur",
                   supplierNames[static_cast<size_t>(supplierId - 1)], -amount);
        }
    }

    // Charges, contributions, withdrawals and a monthly cash count.
    {
        const Calendar calendar(counts.charges);
        for (std::int64_t i = 0; i < counts.charges; ++i) {
            const std::string date = calendar.at(i);
            // One draw decides the kind: 70 percent expenses, 15 percent contributions, 12 percent
            // withdrawals and 3 percent cash counts. Only contributions bring money in; a count
            // may go either way, by up to 1000, and leaves no row when it rounds to zero.
            const double u = random.unit();
            if (u < 0.7) {
                record(date, "charge", random.pick(kCharges), -money(200 + random.unit() * 20000));
            } else if (u < 0.85) {
                record(date, "charge", "Apport", money(10000 + random.unit() * 100000));
            } else if (u < 0.97) {
                record(date, "charge", "Retrait", -money(5000 + random.unit() * 50000));
            } else {
                record(date, "ajustement", "Comptage de caisse",
                       money(random.unit() * 2000 - 1000));
            }
        }
    }

    // Supplier orders, the older ones received into a purchase.
    Insert order(db, "INSERT INTO commandes (num, `date`, id_fournisseur, etat, id_achat) VALUES "
                     "(?, ?, ?, ?, ?)");
    Insert orderLine(db, "INSERT INTO commandes_details (id_commande, id_produit, quantite, "
                         "prix_achat) VALUES (?, ?, ?, ?)");
    {
        const Calendar calendar(counts.orders);
        for (std::int64_t id = 1; id <= counts.orders; ++id) {
            // The first nine tenths by id, which are also the oldest by date: 900 of 1,000. The
            // division is in whole numbers, so with the minimum of 2 orders one is received and
            // one is still waiting.
            const bool received = id <= counts.orders * 9 / 10;
            order << number("BC", id) << calendar.at(id - 1) << random.between(1, counts.suppliers)
                  << std::string(received ? "recue" : "en_attente");
            if (received) {
                // Purchases are already in place, so the drawn id exists. It is taken at random,
                // and the supplier and lines of that purchase need not match the order's.
                order << random.between(1, counts.purchases);
            } else {
                order << nullptr;
            }
            order.run();
            for (int line = 0; line < 5; ++line) {
                const std::int64_t productId = random.between(1, counts.products);
                orderLine << id << productId << static_cast<double>(random.between(10, 100))
                          << products[static_cast<size_t>(productId - 1)].cost;
                orderLine.run();
            }
        }
    }

    Insert shortcut(db, "INSERT INTO raccourcis (id_produit, ordre) VALUES (?, ?)");
    for (std::int64_t i = 0; i < counts.shortcuts; ++i) {
        // Products 1, 2, 3 and so on at positions 0, 1, 2: the low ids, which are also those that
        // popularProduct sells most.
        shortcut << i + 1 << i;
        shortcut.run();
    }

    exec(db, "COMMIT");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <base_vierge.db> <output.db> [--seed N] [--scale F]\n",
                     argv[0]);
        return 2;
    }
    // Fixed, so that runs without --seed also agree with each other.
    std::uint64_t seed = 20240229;
    double scale = 1;
    // Options come in pairs of name and value after the two file names.
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seed") {
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (option == "--scale") {
            scale = std::strtod(argv[i + 1], nullptr);
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    const QString seedFile = QFile::decodeName(argv[1]);
    const QString output = QFile::decodeName(argv[2]);
    // The work is done under another name, so a stopped run never leaves a half-filled file where
    // the finished one is expected.
    const QString partial = output + QStringLiteral(".part");
    try {
        // What an earlier stopped run left behind must go first, or the new shop would be built on
        // top of its rows.
        QFile::remove(partial);
        // The real first run: seeded, then every migration step.
        core::prepareDatabaseFile(partial, QString(), seedFile);
        {
            // The inner braces end the handle's life before the rename, which Windows refuses
            // while a file is open in the usual way.
            core::DatabaseHandle db = core::openDatabaseFile(partial);
            // Nothing to protect while the file is being made: no journal, no syncing.
            exec(db.get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                           "PRAGMA cache_size = -200000");
            generate(db.get(), seed, scaled(scale));
            // This has to come after the COMMIT in generate, as SQLite does not change the journal
            // mode inside a transaction.
            exec(db.get(), "PRAGMA journal_mode = DELETE");
        }
        // QFile::rename does not replace an existing file, so the old output is removed first, and
        // only once the new one is complete.
        QFile::remove(output);
        if (!QFile::rename(partial, output)) {
            fail("cannot rename " + partial.toStdString());
        }
    } catch (const core::DatabaseError &error) {
        std::fprintf(stderr, "vel_shop_generator: %s\n", error.what());
        return 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "vel_shop_generator: %s\n", error.what());
        return 1;
    }
    return 0;
}
