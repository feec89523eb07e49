/*
 * Checks how supplier orders are numbered, validated, listed, received and deleted, working
 * directly on a test database. Most tests create orders through one helper, which asks for the
 * next number just before writing, and then read them back with listSupplierOrders. Refusals are
 * told apart by the key in the result. An order starts as pending, and marking it received closes
 * it to deletion.
 */
#include "PurchasingFixture.h"

#include "purchasing/SupplierOrderStore.h"

#include <limits>

using purchasing::OrderLineValues;
using purchasing::SupplierOrder;
using purchasingtest::PurchasingTest;

namespace {

class SupplierOrders : public PurchasingTest
{
protected:
    // The default date is the same for each call, so orders made without one tie on date and their
    // ids decide the listing. A failed creation is reported here and returns 0. EXPECT is used
    // because ASSERT would return without a value, which does not compile in a function that
    // returns one.
    qint64 create(std::vector<OrderLineValues> lines, std::optional<qint64> supplier = std::nullopt,
                  const char *date = "2025-03-01 10:00:00")
    {
        const auto [result, id] = purchasing::createSupplierOrder(
            db(), QString::fromLatin1(date), supplier, lines, purchasing::nextOrderNumber(db()));
        EXPECT_TRUE(result.ok) << result.key.toStdString();
        return id.value_or(0);
    }
};

TEST_F(SupplierOrders, NumbersFollowTheHighestIdEvenAfterADeletion)
{
    EXPECT_TRUE(purchasing::listSupplierOrders(db()).empty());
    EXPECT_EQ(purchasing::nextOrderNumber(db()), QStringLiteral("BC000001"));
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    qint64 last = 0;
    for (int i = 0; i < 5; ++i) {
        last = create({{product, 1, 10}});
    }
    EXPECT_EQ(purchasing::nextOrderNumber(db()), QStringLiteral("BC000006"));
    EXPECT_TRUE(purchasing::deleteSupplierOrder(db(), last).ok);
    // The number comes from the highest id still present plus one. With ids 1 to 5 it is BC000006;
    // once 5 is deleted the highest is 4, so BC000005 is offered again. The new row still takes id
    // 6, so a number cannot be used to work out an id.
    EXPECT_EQ(purchasing::nextOrderNumber(db()), QStringLiteral("BC000005"));
    EXPECT_EQ(create({{product, 1, 10}}), 6); // the id is not reused, the number is
}

TEST_F(SupplierOrders, LinesAreCheckedBeforeAnythingIsWritten)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *behaviour;
        std::vector<OrderLineValues> lines;
    };
    // A bad line placed after a valid one shows that the whole list is checked before the first
    // write. NaN needs its own rows because NaN <= 0 is false, so a check of that form alone would
    // accept it.
    const Case cases[] = {
        {"no line", {}},
        {"a quantity of 0 among valid lines", {{product, 2, 10}, {product, 0, 10}}},
        {"a negative quantity", {{product, 2, 10}, {product, -1, 10}}},
        {"a quantity that is not a number", {{product, nan, 10}}},
        {"a price that is not a number", {{product, 2, nan}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        const auto [result, id] =
            purchasing::createSupplierOrder(db(), QStringLiteral("2025-03-01 10:00:00"),
                                            std::nullopt, c.lines, QStringLiteral("BC000001"));
        EXPECT_EQ(result.key, QStringLiteral("cmd_err_lignes"));
        EXPECT_FALSE(id);
        EXPECT_EQ(snapshot(), QString());
    }
}

TEST_F(SupplierOrders, ListedNewestFirstWithTheirSupplierAndLines)
{
    const qint64 sucre = addProduct(QStringLiteral("Sucre"));
    const qint64 gone = addProduct(QStringLiteral("Sel"));
    const qint64 kept = addSupplier(QStringLiteral("Grossiste"));
    const qint64 removed = addSupplier(QStringLiteral("Ancien"));
    const qint64 withoutSupplier = create({{sucre, 2, 150}, {gone, 0.5, 40}});
    const qint64 sameDateHigherId = create({{sucre, 1, 10}}, kept);
    const qint64 newest = create({{sucre, 3, 1}}, removed, "2025-03-02 08:00:00");
    // Deleted only after the orders exist, so the list has to cope with references to rows that
    // are gone. An inner join would lose these orders or lines.
    execute("DELETE FROM produits WHERE id = :id", {{QStringLiteral("id"), gone}});
    execute("DELETE FROM fournisseurs WHERE id = :id", {{QStringLiteral("id"), removed}});

    const std::vector<SupplierOrder> orders = purchasing::listSupplierOrders(db());

    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0].id, newest);
    // The order keeps the id of the deleted supplier and only the name is blank, which differs
    // from an order made without a supplier, where the id itself is absent.
    EXPECT_EQ(orders[0].supplierId, removed);
    EXPECT_EQ(orders[0].supplierName, QString());
    EXPECT_EQ(orders[1].id, sameDateHigherId);
    EXPECT_EQ(orders[1].supplierName, QStringLiteral("Grossiste"));
    // Oldest date and lowest id, hence last. The two orders of 1 March tie on date and the higher
    // id comes first.
    const SupplierOrder &first = orders[2];
    EXPECT_EQ(first.id, withoutSupplier);
    EXPECT_EQ(first.num, QStringLiteral("BC000001"));
    EXPECT_EQ(first.etat, QStringLiteral("en_attente"));
    EXPECT_FALSE(first.supplierId);
    EXPECT_EQ(first.supplierName, QString());
    ASSERT_EQ(first.lines.size(), 2u);
    EXPECT_EQ(first.lines[0].nom, QStringLiteral("Sucre"));
    EXPECT_EQ(first.lines[1].productId, gone);
    EXPECT_EQ(first.lines[1].nom, QStringLiteral("-"));
    EXPECT_EQ(first.lines[1].code, QString());
    EXPECT_EQ(first.lines[1].quantite, 0.5);
    EXPECT_EQ(first.lines[1].prix_achat, 40);
    // 2 x 150 + 0.5 x 40 = 320: the line of the deleted product still counts, at the price stored
    // with the order.
    EXPECT_EQ(purchasing::orderEstimatedTotal(first), 320);
    EXPECT_EQ(purchasing::pendingOrdersCount(orders), 3);
}

TEST_F(SupplierOrders, OnlyAPendingOrderIsDeleted)
{
    const qint64 product = addProduct(QStringLiteral("Sucre"));
    const qint64 pending = create({{product, 2, 10}, {product, 1, 5}});
    const qint64 received = create({{product, 1, 10}});
    // 12 is the purchase id stored with the order. The second call returns false and changes
    // nothing, which the id_achat check below confirms by still finding 12.
    ASSERT_TRUE(purchasing::markOrderReceived(db(), received, 12));
    EXPECT_FALSE(purchasing::markOrderReceived(db(), received, 13)); // received once only

    EXPECT_EQ(purchasing::deleteSupplierOrder(db(), 99).key, QStringLiteral("cmd_err_introuvable"));
    EXPECT_EQ(purchasing::deleteSupplierOrder(db(), received).key, QStringLiteral("cmd_err_recue"));
    EXPECT_EQ(purchasing::deleteSupplierOrder(db(), pending).key,
              QStringLiteral("cmd_ok_supprime"));

    const std::vector<SupplierOrder> orders = purchasing::listSupplierOrders(db());
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].etat, QStringLiteral("recue"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT id_achat FROM commandes")), QStringLiteral("12"));
    // The pending order had two lines and the received one has one, so a count of 1 shows that
    // deleting an order removes its lines too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM commandes_details")),
              QStringLiteral("1"));
    EXPECT_EQ(purchasing::pendingOrdersCount(orders), 0);
}

} // namespace
