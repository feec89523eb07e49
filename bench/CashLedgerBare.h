#pragma once

// The statements the cash book runs for "Tout", made for the bare engine: every ledger row, and
// the till's balance (the one the rows start from, and the one the balance card shows).
#include "ShopBench.h"
#include "cashbook/CashBookStore.h"

namespace benchsupport {

struct CashLedgerBare
{
    QByteArray rows;
    QByteArray balance;
};

// The layer binds ":du" and ":au" as NULL for "Tout"; an unbound "?" is NULL too.
inline const CashLedgerBare &cashLedgerBare()
{
    static const CashLedgerBare statements{
        core::bindNamedParameters(
            cashbook::listCashMovementsStatement(),
            {{QStringLiteral("du"), QVariant()}, {QStringLiteral("au"), QVariant()}})
            .first.toUtf8(),
        "SELECT COALESCE(SUM(montant), 0) FROM balances "
        "WHERE (?1 IS NULL OR substr(`date`, 1, 10) <= ?1)"};
    return statements;
}

// Times the ledger's rows stepped bare, then its balance as many times as the operation measured
// beside it reads it.
inline void measureCashLedgerBare(benchmark::State &state, int balances)
{
    const BareShop bare;
    const CashLedgerBare &ledger = cashLedgerBare();
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = stepAll(bare.handle(), ledger.rows);
        for (int i = 0; i < balances; ++i) {
            stepAll(bare.handle(), ledger.balance);
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace benchsupport
