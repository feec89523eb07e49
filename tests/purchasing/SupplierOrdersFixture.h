#pragma once

#include "core/dialogs/ConfirmDialog.h"
#include "core/print/PrintServiceLookup.h"
#include "core/print/TicketPrinting.h"
#include "core/session/Session.h"
#include "core/shell/MessageBar.h"
#include "purchasing/OrderCreatedDialog.h"
#include "purchasing/ReorderCandidateList.h"
#include "purchasing/ReorderPanel.h"
#include "purchasing/ReorderSuggestions.h"
#include "purchasing/SupplierOrderListPanel.h"
#include "purchasing/SupplierOrdersScreen.h"
#include "support/Fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace purchasingtest {

// The supplier orders screen in each language on a temporary shop, the clock fixed at 7 March 2025
// 09:05 and the blank seed's administrator logged in.
class SupplierOrdersTest : public testsupport::ShopScreenTest
{
protected:
    void SetUp() override
    {
        ShopScreenTest::SetUp();
        core::session().userId = 1;
        core::session().role = QStringLiteral("admin");
    }

    void TearDown() override
    {
        ShopScreenTest::TearDown();
        purchasing::orderCreatedSeam().reset();
        core::setPrintServiceForTesting(nullptr);
        core::clearSession();
    }

    void closeWidgets() override { m_screen.reset(); }

    // A product bought once (its stock and last purchase price) and sold once on a day.
    qint64 addProduct(const testsupport::ProductRow &row, double bought = 0, double price = 80,
                      double sold = 0,
                      const QString &soldOn = QStringLiteral("2025-03-01 09:00:00"))
    {
        const qint64 id = shop().addProduct(row);
        if (bought > 0) {
            shop().addPurchase(
                {.num = QStringLiteral("BA"),
                 .lines = {{.produit = id, .quantite = bought, .prixAchat = price}}});
        }
        if (sold > 0) {
            shop().addSale({.num = QStringLiteral("BV"),
                            .date = soldOn,
                            .lines = {{.produit = id, .quantite = sold}}});
        }
        return id;
    }

    purchasing::SupplierOrdersScreen *openScreen(const QSize &size = QSize(1100, 700))
    {
        m_screen = std::make_unique<purchasing::SupplierOrdersScreen>();
        m_screen->resize(size);
        m_screen->show();
        testsupport::waitForDatabase();
        return m_screen.get();
    }

    purchasing::ReorderPanel *panel() const { return m_screen->reorderPanel(); }
    purchasing::ReorderCandidateList *list() const { return panel()->list(); }

    // The ids of the candidates shown, in order.
    std::vector<qint64> shownIds() const
    {
        std::vector<qint64> ids;
        for (const purchasing::ReorderCandidate *c : list()->rows()) {
            ids.push_back(c->id);
        }
        return ids;
    }

    QModelIndex rowOf(qint64 productId) const
    {
        const auto &rows = list()->rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->id == productId) {
                return list()->model()->index(static_cast<int>(i), 0);
            }
        }
        return {};
    }

    QString quantityOf(qint64 productId) const
    {
        return rowOf(productId).data(Qt::EditRole).toString();
    }
    bool isTicked(qint64 productId) const
    {
        return rowOf(productId).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    // Types into the product's quantity as a user does: a click in its field, then the keys over
    // what it holds.
    void typeQuantity(qint64 productId, const QString &keys)
    {
        const QModelIndex row = rowOf(productId);
        ASSERT_TRUE(row.isValid());
        list()->scrollTo(row);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->quantityRect(row.row()).center());
        QLineEdit *editor = list()->quantityEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->objectName(), QStringLiteral("quantite_commande_%1").arg(productId));
        editor->selectAll();
        QTest::keyClicks(editor, keys);
    }

    QString labelText(const char *name) const
    {
        return core::withoutDirectionMark(
            m_screen->findChild<QLabel *>(QString::fromLatin1(name))->text());
    }

    QString scalar(const QString &sql)
    {
        return db().queryScalar(sql).value_or(QStringLiteral("NULL"));
    }

    std::unique_ptr<purchasing::SupplierOrdersScreen> m_screen;
};

// An amount as the screens show it: isolated, grouped with no-break spaces, "DA".
inline QString money(const char *digits)
{
    return u'\u2066' + QString::fromUtf8(digits) + QStringLiteral("\u00a0DA") + u'\u2069';
}

} // namespace purchasingtest
