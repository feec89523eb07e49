#pragma once

#include "core/db/DatabaseThread.h"
#include "core/shell/PageScaffold.h"
#include "vouchers/VoucherDetailHeader.h"
#include "vouchers/VoucherDetailLines.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vouchers {

// What makes one voucher's detail screen (a sale's, a purchase's) what it is.
struct VoucherDetailKind
{
    QString routeKey;           // its list's menu entry: "historique_vente"
    QString objectName;         // "saleDetailScreen"
    const char *titleKey;       // "hist_vente_detail_titre"
    const char *notFoundKey;    // "vente_introuvable"
    const char *confirmKey;     // the delete question, before the number
    const char *confirmHelpKey; // the grey paragraph under it
    QString historyRoute;       // "/historique_vente"
    QString editRoute;          // opened with the voucher's id: "/bon_vente"
};

// What a deletion answers: its result, and the name of the product it stopped on, which follows
// the message in parentheses.
struct VoucherDeletion
{
    core::OperationResult result;
    QString productName;
};

// One stored voucher, read once when the screen opens: a busy ring, then its failure (the database
// text after "erreur_db"), "not found" with the way back to the history, or the header card (pairs,
// print, modify, delete) above the lines card, in one scrolling page. Modify opens the voucher's
// editor on its id. Delete asks first, then shows its answer for 4 seconds on the main window's
// bar, which stays through the return to the history on success; a refusal keeps the screen as it
// was.
class VoucherDetailScreen : public core::PageScaffold
{
    Q_OBJECT
public:
    enum class Status { Loading, Failed, NotFound, Found };
    Status status() const { return m_status; }

    VoucherDetailHeader *header() const { return m_header; }
    VoucherDetailLines *lines() const { return m_lines; }
    // The text of the failed and not-found pages.
    QLabel *pageText() const { return m_pageText; }
    QPushButton *backButton() const { return m_back; }

    void backToHistory();
    void editVoucher();
    void confirmAndDeleteVoucher();
    virtual void printVoucher() = 0;

    static constexpr int kDeletionMessageMs = 4000;

protected:
    VoucherDetailScreen(const VoucherDetailKind &kind, qint64 id, QWidget *parent);

    qint64 voucherId() const { return m_id; }

    // Reads the voucher on the database thread; take keeps it, then the page shows it.
    template <typename Detail>
    void loadVoucher(std::function<std::optional<Detail>(core::SqlRunner &)> read,
                     std::function<void(Detail)> take)
    {
        core::runOnDatabase<std::optional<Detail>>(
            this, std::move(read),
            [this, take = std::move(take)](std::optional<Detail> detail) {
                if (!detail) {
                    showStatus(Status::NotFound);
                    return;
                }
                take(std::move(*detail));
                showStatus(Status::Found);
            },
            [this](const QString &error) {
                m_error = error;
                showStatus(Status::Failed);
            });
    }

    // Fills the header's pairs and the lines card from the loaded voucher, in the current
    // language: once it is read, then after each language switch.
    virtual void showVoucher() = 0;
    // The loaded voucher's number, named in the delete question.
    virtual QString voucherNumber() const = 0;
    // The deletion of the loaded voucher, run on the database thread (it holds what it needs).
    virtual std::function<VoucherDeletion(core::SqlRunner &)> deletion() const = 0;

private:
    void showStatus(Status status);
    void showPage();

    VoucherDetailKind m_kind;
    qint64 m_id;
    Status m_status = Status::Loading;
    QString m_error;
    bool m_deleting = false;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_pageText = nullptr;
    QPushButton *m_back = nullptr;
    VoucherDetailHeader *m_header = nullptr;
    VoucherDetailLines *m_lines = nullptr;
};

} // namespace vouchers
