#pragma once

// What the benchmarks of the account statements share (a client's, a supplier's): the dialog's
// whole opening, what it reads through our layer, and the same two statements stepped bare.
#include "ScreenBench.h"
#include "ShopBench.h"
#include "accounts/AccountStatementDialog.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace benchsupport {

// The dialog that make() answers, shown until its rows are in: widgets, the reads on the database
// thread, the rows drawn.
inline void
measureStatementOpen(benchmark::State &state,
                     const std::function<std::unique_ptr<accounts::AccountStatementDialog>()> &make)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::unique_ptr<accounts::AccountStatementDialog> dialog = make();
        dialog->show();
        deliverUntil([&dialog] { return !dialog->isLoading(); });
        rows = dialog->lines().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// What the dialog reads when it opens, through our layer: the party again, then its statement.
inline void measureStatementRead(benchmark::State &state, core::SqlRunner &db,
                                 const accounts::StatementParty &party)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto fresh = party.readBalance(db);
        rows = accounts::accountStatement(db, *party.account, party.id, fresh->balance).size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The same two statements stepped bare on the same file: the party's read (partySql, ":id"), then
// its statement.
inline void measureStatementReadBare(benchmark::State &state, const QString &partySql,
                                     const accounts::PartyAccount &account, qint64 id)
{
    static BareShop bare;
    const core::SqlParams byId{{QStringLiteral("id"), id}};
    const BareStatement party = bareStatement(partySql, byId);
    const BareStatement statement = bareStatement(accounts::accountStatementSql(account), byId);
    std::size_t rows = 0;
    for (auto _ : state) {
        stepAll(bare.handle(), party.sql, party.bind);
        rows = stepAll(bare.handle(), statement.sql, statement.bind);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace benchsupport
