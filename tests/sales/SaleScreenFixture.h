#pragma once

#include "sales/SaleTabBar.h"
#include "sales/SaleVoucherScreen.h"
#include "support/VoucherScreenTest.h"

#include <memory>
#include <optional>

namespace salestest {

// The point of sale on a temporary shop, in each language, on a fixed clock, with an
// administrator logged in and no open sale: each test starts as a first visit after login.
template <typename Base> class SaleScreenFixture : public Base
{
protected:
    using Base::Base;

    void SetUp() override
    {
        Base::SetUp();
        core::resetSaleTabs();
    }

    void TearDown() override
    {
        Base::TearDown();
        core::resetSaleTabs();
        sales::setNewClientForm({});
    }

    // Opens the point of sale (an id: on that stored sale) and waits for its load.
    sales::SaleVoucherScreen *openScreen(std::optional<qint64> saleId = std::nullopt,
                                         QSize size = {1100, 700})
    {
        this->m_screen.reset();
        testsupport::settle();
        return this->show(std::make_unique<sales::SaleVoucherScreen>(saleId), size);
    }

    sales::SaleTab &tab() { return this->m_shown->currentTab(); }

    void chooseClient(qint64 id) { this->chooseParty(id); }

    qint64 addProduct(const QString &code, const QString &nom, double prixVente = 100,
                      std::optional<double> prix2 = std::nullopt,
                      std::optional<double> prix3 = std::nullopt, double stock = 50)
    {
        const qint64 id = this->shop().addProduct({.code = code,
                                                   .nom = nom,
                                                   .prixAchat = 60,
                                                   .prixVente = prixVente,
                                                   .prixVente2 = prix2,
                                                   .prixVente3 = prix3});
        if (stock > 0) {
            this->shop().buy(id, stock, 60);
        }
        return id;
    }

    // A client of the seeded rank whose price level is level ("Détail" 1, "Demi-gros" 2, "Gros" 3).
    qint64 addRankedClient(const QString &nom, int level, double soldeInitial = 0)
    {
        const qint64 rank =
            this->db()
                .queryScalar(QStringLiteral("SELECT id FROM rangs WHERE niveau_prix = :n"),
                             {{QStringLiteral("n"), level}})
                .value_or(QString())
                .toLongLong();
        return this->shop().addClient({.nom = nom, .rang = rank, .soldeInitial = soldeInitial});
    }
};

using SaleScreenTest = SaleScreenFixture<testsupport::VoucherScreenTest<sales::SaleVoucherScreen>>;
using SaleWalkthroughTest =
    SaleScreenFixture<testsupport::VoucherWalkthrough<sales::SaleVoucherScreen>>;

} // namespace salestest
