/*
 * Reads the result of a voucher statement into compact rows and answers for them by position. In
 * one pass, the read fills the shared text block, the rows, the sums over all of them and the
 * search keys. Rows hold only spans into the text block, so number and date become strings when a
 * row is asked for. Search keys are appended in row order, which lets a position found by a search
 * serve as a row index.
 */
#include "vouchers/VoucherHistory.h"

#include "core/db/RowReader.h"
#include "core/text/Format.h"

namespace vouchers {

qint64 remainingCents(double total, double paid)
{
    // Each amount is converted before the subtraction, so the difference is between integers and
    // carries no floating-point residue.
    return core::toCents(total) - core::toCents(paid);
}

VoucherSummaryRow VoucherRows::operator[](int index) const
{
    const Stored &row = at(index);
    return {row.id,
            m_texts.text(row.num),
            m_texts.text(row.date),
            row.party,
            row.walkIn,
            row.lineCount,
            row.total,
            row.remainingCents};
}

QStringView VoucherRows::num(int index) const
{
    return m_texts.view(at(index).num);
}

void VoucherRows::setWalkInLabel(const QString &label)
{
    for (Stored &row : m_rows) {
        if (row.walkIn) {
            row.party = label;
        }
    }
}

core::SearchIndex VoucherRows::makeSearchIndex() const
{
    core::SearchIndex index;
    for (const Stored &row : m_rows) {
        index.append({m_texts.view(row.num), row.party});
    }
    return index;
}

VoucherTotals VoucherRows::totals(const std::vector<int> &positions) const
{
    // Positions are distinct, so a list as long as the rows covers them all; a repeated position
    // would break this shortcut.
    if (positions.size() == m_rows.size()) {
        return m_allTotals;
    }
    VoucherTotals totals;
    totals.count = static_cast<qint64>(positions.size());
    for (const int index : positions) {
        const Stored &row = at(index);
        totals.total += row.total;
        totals.creditCents += row.remainingCents;
    }
    return totals;
}

VoucherRows VoucherRows::read(core::SqlRunner &db, const QString &statement,
                              const core::SqlParams &params, const Columns &columns,
                              const QString &walkIn)
{
    core::RowReader rows(db, statement, params);
    const int id = rows.column("id");
    const int num = rows.column("num");
    const int date = rows.column("date");
    const int party = rows.column(columns.party);
    const int lineCount = rows.column("nb");
    const int total = rows.column("total");
    const int versement = rows.column("versement");
    // -1 stands for a statement without a client column, whose rows are then never walk-in.
    const int client = columns.walkInClient ? rows.column(columns.walkInClient) : -1;
    core::RowReader::SharedTexts parties;
    VoucherRows read;
    while (rows.next()) {
        Stored row;
        row.id = rows.id(id);
        row.num = rows.appendText(num, read.m_texts);
        row.date = rows.appendText(date, read.m_texts);
        // A client without a value counts as 0, hence as a walk-in.
        row.walkIn = client >= 0 && rows.integer(client).value_or(0) == 0;
        row.party =
            row.walkIn ? walkIn : rows.sharedText(party, parties).value_or(columns.missingParty);
        row.lineCount = rows.integer(lineCount).value_or(0);
        row.total = rows.number(total).value_or(0);
        // A walk-in row adds nothing to the credit sum, whatever its "versement" holds.
        row.remainingCents =
            row.walkIn ? 0 : remainingCents(row.total, rows.number(versement).value_or(0));
        read.m_allTotals.total += row.total;
        read.m_allTotals.creditCents += row.remainingCents;
        // The key is made before the row is moved from, while its party is still there.
        read.m_search.append({read.m_texts.view(row.num), row.party});
        read.m_rows.push_back(std::move(row));
    }
    read.m_allTotals.count = read.size();
    return read;
}

} // namespace vouchers
