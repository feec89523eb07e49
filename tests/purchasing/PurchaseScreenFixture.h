#pragma once

#include "core/shell/Router.h"
#include "purchasing/PurchaseVoucherScreen.h"
#include "support/VoucherScreenTest.h"

#include <memory>
#include <optional>

namespace purchasingtest {

// The purchase voucher on a temporary shop, in each language, on a fixed clock (7 March 2025,
// 09:05), with an administrator logged in.
template <typename Base> class PurchaseScreenFixture : public Base
{
protected:
    using Base::Base;

    void TearDown() override
    {
        Base::TearDown();
        purchasing::setNewSupplierForm({});
    }

    void closeWidgets() override
    {
        Base::closeWidgets();
        // Where a save moved on to.
        delete core::navigator().currentPage();
    }

    // Opens the voucher (a purchase id: its edit; an order id: its reception) and waits for it.
    purchasing::PurchaseVoucherScreen *openScreen(std::optional<qint64> purchaseId = std::nullopt,
                                                  std::optional<qint64> orderId = std::nullopt,
                                                  QSize size = {1100, 700})
    {
        this->m_screen.reset();
        testsupport::settle();
        return this->show(std::make_unique<purchasing::PurchaseVoucherScreen>(purchaseId, orderId),
                          size);
    }

    const purchasing::PurchaseVoucherState &state() { return this->m_shown->state(); }

    void chooseSupplier(qint64 id) { this->chooseParty(id); }

    qint64 addProduct(const QString &code, const QString &nom, double prixAchat = 60)
    {
        return this->shop().addProduct({.code = code, .nom = nom, .prixAchat = prixAchat});
    }
};

using PurchaseScreenTest =
    PurchaseScreenFixture<testsupport::VoucherScreenTest<purchasing::PurchaseVoucherScreen>>;
using PurchaseWalkthroughTest =
    PurchaseScreenFixture<testsupport::VoucherWalkthrough<purchasing::PurchaseVoucherScreen>>;

} // namespace purchasingtest
