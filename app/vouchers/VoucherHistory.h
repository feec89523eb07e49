#pragma once

#include "core/db/Database.h"
#include "core/text/ListFilter.h"
#include "core/text/TextBlock.h"

#include <QString>
#include <QStringView>

#include <deque>
#include <optional>
#include <vector>

namespace vouchers {

// One row of a voucher history (sales or purchases), as its card shows it.
struct VoucherSummaryRow
{
    qint64 id = 0;
    QString num;
    QString date;        // the stored text
    QString party;       // the client's or the supplier's name as the row shows it
    bool walkIn = false; // a walk-in sale: party is the walk-in label of the interface language
    qint64 lineCount = 0;
    double total = 0;
    qint64 remainingCents = 0; // what is left to pay, in cents; below 0 when more was paid
};

// What is left to pay, judged to the cent as both amounts are shown: a total of 0.1 + 0.2 paid
// with 0.3 leaves nothing, never "-0,00".
qint64 remainingCents(double total, double paid);

// The summary line over the rows a search keeps: their count, the sum of their totals and what is
// left to pay on them (negative remainders lower it).
struct VoucherTotals
{
    qint64 count = 0;
    double total = 0;
    qint64 creditCents = 0;
};

// The rows of a history as read, with their search keys (number and party). The numbers and dates
// of all rows share one block of text, so that a history of hundreds of thousands of vouchers costs
// little more to read and keep than its statement takes to run.
class VoucherRows final
{
public:
    using value_type = VoucherSummaryRow;

    int size() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    // The row at index (0 <= index < size()).
    VoucherSummaryRow operator[](int index) const;
    qint64 id(int index) const { return at(index).id; }
    QStringView num(int index) const;

    // Names the walk-in rows label; their search keys are to be made again (makeSearchIndex).
    void setWalkInLabel(const QString &label);
    // The search keys, made with the rows (taken once).
    core::SearchIndex takeSearchIndex() { return std::move(m_search); }
    // The search keys of the rows as they are named now: a whole history's take a while, so they
    // are made off the window's thread, from a copy of the rows (a copy shares their texts).
    core::SearchIndex makeSearchIndex() const;

    // The summary of the rows at positions (distinct, each below size()).
    VoucherTotals totals(const std::vector<int> &positions) const;

    // The columns of a statement that lists vouchers: "id", "num", "date", "nb" (the number of
    // lines), "total" and "versement", the party's name, and for sales the client's id, 0 for a
    // walk-in sale (who leaves nothing to pay).
    struct Columns
    {
        const char *party;
        const char *walkInClient = nullptr;
        QString missingParty{}; // the party of a row whose name is NULL
    };
    // Runs statement with params and keeps its rows, a walk-in sale named walkIn. Throws
    // DatabaseError.
    static VoucherRows read(core::SqlRunner &db, const QString &statement,
                            const core::SqlParams &params, const Columns &columns,
                            const QString &walkIn = {});

private:
    struct Stored
    {
        qint64 id = 0;
        core::TextBlock::Span num;
        core::TextBlock::Span date;
        QString party;
        qint64 lineCount = 0;
        double total = 0;
        qint64 remainingCents = 0;
        bool walkIn = false;
    };
    const Stored &at(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

    std::deque<Stored> m_rows;
    core::TextBlock m_texts;
    VoucherTotals m_allTotals; // of every row: clearing the search is a keystroke too
    core::SearchIndex m_search;
};

} // namespace vouchers
