#pragma once

#include "sales/SaleDetailScreen.h"
#include "sales/SaleVoucherScreen.h"
#include "sales/SalesHistoryScreen.h"
#include "sales/SalesScreens.h"
#include "support/VoucherHistoryTest.h"

namespace salestest {

// The sales history and the sale detail in the real window, with the point of sale their edits go
// to (see testsupport::VoucherHistoryTest).
class HistoryTest : public testsupport::VoucherHistoryTest
{
protected:
    void SetUp() override
    {
        VoucherHistoryTest::SetUp();
        core::resetSaleTabs();
        sales::registerScreens();
    }

    void TearDown() override
    {
        VoucherHistoryTest::TearDown();
        core::resetSaleTabs();
        sales::setNewClientForm({});
    }

    static sales::SalesHistoryScreen *history()
    {
        return qobject_cast<sales::SalesHistoryScreen *>(core::navigator().currentPage());
    }
    static sales::SaleDetailScreen *detail()
    {
        return qobject_cast<sales::SaleDetailScreen *>(core::navigator().currentPage());
    }

    // A product with stock bought at 60.
    qint64 addProduct(const QString &code, const QString &nom, double stock,
                      const QString &unite = QStringLiteral("pièce"))
    {
        const qint64 id = shop().addProduct(
            {.code = code, .nom = nom, .prixAchat = 60, .prixVente = 100, .unite = unite});
        shop().buy(id, stock, 60);
        return id;
    }
};

} // namespace salestest
