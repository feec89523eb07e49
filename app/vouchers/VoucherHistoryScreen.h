#pragma once

#include "core/db/DatabaseThread.h"
#include "core/print/TicketPrinting.h"
#include "core/shell/ListScreen.h"
#include "core/text/Period.h"
#include "vouchers/VoucherHistory.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace core {
class PeriodChips;
}

namespace vouchers {

class VoucherSummaryLine;

// What makes one voucher history (sales, purchases) what it is.
struct VoucherHistoryKind
{
    QString routeKey;         // the menu entry's key: "historique_vente"
    QString objectName;       // the screen's: "salesHistoryScreen"
    const char *titleKey;     // "menu_historique_vente"
    const char *searchKey;    // the search field's hint
    const char *emptyKey;     // the list's text without rows
    const char *walkInKey;    // the party of a walk-in row; nullptr when there is none
    const char *remainingKey; // what a row left unpaid: "vente_reste"
    const char *creditKey;    // the summary's total left unpaid: "hist_a_credit"
    QString detailRoute;      // opened with the voucher's id: "/historique_vente_detail"
    QString icon;             // the rows' leading icon, in iconColour on iconFill
    QColor iconColour;
    QColor iconFill;
    core::Periode firstPeriod = core::Periode::jour;
};

// The vouchers of the period whose day lies between the two days (inclusive; none: open), newest
// first, a walk-in sale named walkIn (VoucherRows::read); runs on the reading connection.
using VoucherRowsRead =
    std::function<VoucherRows(core::SqlRunner &db, const std::optional<QString> &du,
                              const std::optional<QString> &au, const QString &walkIn)>;

// A list of stored vouchers: the period chips, the search by number or party with the summary
// line of the rows it keeps beside it, then one row per voucher (number and party, date, number of
// lines and what is left to pay, total) that prints its ticket again or opens its detail. Each
// period reads its rows again on the reading connection; a keystroke filters them in memory.
// SalesHistoryScreen and the purchase history are instances.
class VoucherHistoryScreen : public core::ListScreen
{
    Q_OBJECT
public:
    const VoucherRows &rows() const { return m_rows; }
    // The positions in rows() that the search keeps, in order.
    const std::vector<int> &shownRows() const { return m_shown; }
    core::PeriodChips *periodChips() const { return m_period; }
    VoucherSummaryLine *summaryLine() const { return m_summary; }

    // The row of the shown voucher at index.
    core::RecordCard voucherCard(int index);
    // Replaces this screen by the voucher's detail.
    void openVoucherDetail(qint64 id);
    // Reads the stored voucher again and prints its ticket.
    virtual void printVoucher(qint64 id) = 0;

protected:
    VoucherHistoryScreen(const VoucherHistoryKind &kind, VoucherRowsRead read, QWidget *parent);
    ~VoucherHistoryScreen() override;

    int rowCount() const override { return static_cast<int>(m_shown.size()); }
    void filterChanged() override;

private:
    void takeRows(VoucherRows rows);
    // The walk-in rows named in the interface language, their search keys made again.
    void nameWalkInsAnew();
    QString walkInLabel() const;

    VoucherHistoryKind m_kind;
    core::ListState m_state;
    VoucherRows m_rows;
    QString m_rowsWalkIn;      // the walk-in label the rows and their search keys hold
    QString m_requestedWalkIn; // the one the load under way was asked with
    std::vector<int> m_shown;
    core::PeriodChips *m_period = nullptr;
    VoucherSummaryLine *m_summary = nullptr;
};

// Reads a stored voucher on the database thread and prints its ticket while context is shown; a
// voucher deleted meanwhile prints nothing and says nothing, a failure to read it is shown as a
// print failure.
template <typename Detail>
void printStoredVoucher(QWidget *context,
                        std::function<std::optional<Detail>(core::SqlRunner &)> read,
                        std::function<void(QWidget *, const Detail &)> print)
{
    core::runOnDatabase<std::optional<Detail>>(
        context, std::move(read),
        [context, print = std::move(print)](std::optional<Detail> detail) {
            if (detail) {
                print(context, *detail);
            }
        },
        [context](const QString &error) { core::reportPrintFailure(context, error); });
}

} // namespace vouchers
