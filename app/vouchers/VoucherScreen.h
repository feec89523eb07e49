#pragma once

#include "core/db/DatabaseThread.h"
#include "core/print/TicketPrinting.h"
#include "core/shell/PageScaffold.h"
#include "core/ui/RecordCard.h"
#include "vouchers/ProductSearchIndex.h"
#include "vouchers/VoucherHeaderCard.h"
#include "vouchers/VoucherLine.h"
#include "vouchers/VoucherLinesPanel.h"
#include "vouchers/VoucherSavedDialog.h"
#include "vouchers/VoucherState.h"

#include <QDate>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace core {
class LoadPages;
}

namespace vouchers {

class ProductSearchField;
class VoucherTotalsBar;

// How a voucher asks for a new party (a client, a supplier): the form's answer (its success key),
// or none when it was cancelled.
using NewPartyForm = std::function<std::optional<QString>(QWidget *parent)>;

// What sets one kind of voucher screen apart in its frame.
struct VoucherLook
{
    const char *pageKey;      // the menu entry it highlights, "bon_vente"
    const char *priceKey;     // the price column of its lines, "prod_prix_vente"
    const char *missingKey;   // edit mode, the voucher gone: "vente_introuvable"
    const char *remainingKey; // what stays unpaid: "vente_reste"
    VoucherPartyLook party;
    bool edit = false; // a stored voucher: "Enregistrer les modifications" on wide windows
};

// "12 pièce(s)": a stock as a line shows it, the number kept whole inside Arabic text.
QString stockText(double quantity, const QString &unit);
// "code  •  Stock : 12 pièce(s)".
QString codeAndStock(const QString &code, double stock, const QString &unit);
// An option of the product search: the name; the code and stock, red at 0 or below; the trailing
// text (the voucher's price) in bold.
core::RecordCard productOptionCard(const QString &name, const QString &detail, bool noStock,
                                   const QString &trailing);
template <typename Product>
core::RecordCard productOptionCard(const Product &product, const QString &trailing)
{
    return productOptionCard(product.nom, codeAndStock(product.code, product.stock, product.unite),
                             product.stock <= 0, trailing);
}

// The frame of a voucher screen, sale or purchase: the page while it loads, the text of a failed
// load, and the voucher itself: above a scrolling column of the header card, the product search,
// the message banner and the lines, the totals bar fixed at the bottom (in a narrow window, below
// the lines in the scrolling column). The frame passes what the user does to the voucher (the
// hooks below) and runs what every voucher does alike: removing a line, a product added, the first
// and last steps of a save, the dialog after it with its ticket, a party added through its form,
// the date picker.
class VoucherScreen : public core::PageScaffold
{
    Q_OBJECT
public:
    VoucherHeaderCard *headerCard() const { return m_header; }
    ProductSearchField *searchField() const { return m_search; }
    VoucherLinesPanel *linesPanel() const { return m_lines; }
    VoucherTotalsBar *totalsBar() const { return m_totals; }
    QLabel *messageBanner() const { return m_banner; }
    // The text of a failed load or of a voucher gone.
    QLabel *pageText() const;
    // Where the keyboard goes when the screen is chosen again in the menu: the scan field.
    Q_INVOKABLE void focusStart() { focusScanField(); }

protected:
    VoucherScreen(const VoucherLook &look, QWidget *parent);
    // The search and the lines start reading the voucher, and a language switch shows it again:
    // called once by the voucher's own constructor, when its state exists, before it loads.
    void startVoucher();

    // Where a voucher adds its own pieces: above the scrolling part (the band of open sales),
    // above the header inside it (the reception banner), beside the search (the shortcuts).
    QVBoxLayout *contentColumn() const { return m_contentColumn; }
    QVBoxLayout *partsColumn() const { return m_partsColumn; }
    QHBoxLayout *searchRow() const { return m_searchRow; }
    QWidget *content() const { return m_content; }

    // The voucher's state and lines, as the frame reads and writes them.
    virtual VoucherPageState &pageState() = 0;
    virtual int lineCount() const = 0;
    virtual VoucherLineTexts &lineTexts(int row) = 0;
    virtual VoucherLineView lineView(int row) const = 0;
    virtual void eraseLine(int row) = 0;
    virtual std::vector<int> searchProducts(const QString &text, int limit) const = 0;
    // The product whose code is exactly code: what a scanner's code adds.
    virtual std::optional<int> productWithCode(const QString &code) const = 0;
    virtual core::RecordCard optionCard(int product) const = 0;
    // What the user did.
    virtual void productChosen(int product) = 0;
    virtual void numberTyped(const QString &text) = 0;
    virtual void paymentTyped(const QString &text) = 0;
    virtual void partyChosen(qint64 id) = 0;
    virtual void dateRequested() = 0;
    virtual void addPartyRequested() = 0;
    virtual void saveRequested() = 0;
    // The totals bar again after a change of the lines or the payment.
    virtual void showTotals() = 0;
    virtual void showSaving();
    // The loaded voucher's texts again, in the new language.
    virtual void retranslateVoucher() = 0;

    // The loading page, the text page (a failed load, a voucher gone) or the voucher.
    void showPage();
    void setMessage(const QString &key, const QString &detail = {});
    void loadFailed(const QString &error);
    // A line edited: its amount, detail and the totals again.
    void lineEdited(int row);
    // Removes a line (refused while saving).
    void removeLine(int row);
    // After a product was added: row is the line that took one more, none for a new last line;
    // the search is emptied and, with refocus, takes the focus.
    void lineAdded(std::optional<int> row, bool refocus);
    // Says to a screen reader the line's product and quantity and the new total, which a cashier
    // who sees the screen reads there after a scan.
    void announceLine(int row);
    // What announceLine says: the line's product and quantity, the total, and the line's warning
    // when it shows one (a stock too low).
    QString lineAnnouncement(int row) const;
    // The scan field takes the keyboard focus when the voucher is ready to scan (loaded, shown,
    // not saving), so that a scanner's code and Enter always land in it: called whenever the
    // voucher is shown afresh and after whatever took the focus away (a dialog, a removed line).
    // The keys held since a dialog closed over a voucher (core::holdKeys: the saved dialog, a
    // confirmation) then reach it, once no load of it is on its way (the next voucher after a save,
    // whether this screen shows it or a new one: a purchase opens a new screen for the next
    // purchase).
    void focusScanField();
    // The voucher's controls in the Tab order of their reading order (the band of open sales,
    // the header, the search and what is beside it, each line's fields, the payment, save):
    // called again whenever the voucher made new controls.
    void orderVoucherTabStops();

    // The save button's first step: nothing while saving or loading; a form error in the banner;
    // else saving goes on and the message goes. Answers whether the save goes on.
    bool startSaving(const std::optional<QString> &error);
    // Saving off; a refusal's key and detail in the banner. Answers whether it was saved.
    bool savingEnded(const core::OperationResult &result, const QString &detail = {});
    // Whatever made the save fail: saving off, the failure's text after "users_err_db"; the
    // voucher keeps what was typed and may be saved again.
    void saveFailed(const QString &error);

    // After a save: the saved dialog; on "imprimer" load(db) reads the stored voucher on the
    // database thread and print(context, voucher) prints its ticket. Then, whatever the answer
    // and whatever printing did (a failed print never leaves the saved voucher open to be saved
    // again), finish(answer). Nothing happens once the screen is gone.
    template <typename Load, typename Print>
    void afterVoucherSaved(const VoucherSavedRequest &request, Load load, Print print,
                           std::function<void(const QString &answer)> finish)
    {
        QPointer<VoucherScreen> alive(this);
        const QString answer = VoucherSavedDialog::ask(this, request);
        if (!alive) {
            return;
        }
        if (answer != kAnswerPrint) {
            finishAfterSave(finish, answer);
            return;
        }
        core::runOnDatabase(
            this, std::move(load),
            [this, print, finish, answer](auto stored) {
                QPointer<VoucherScreen> shown(this);
                if (stored) {
                    print(this, *stored);
                }
                if (shown) {
                    finishAfterSave(finish, answer);
                }
            },
            [this, finish, answer](const QString &error) {
                core::reportPrintFailure(this, error);
                finishAfterSave(finish, answer);
            });
    }

    // One load of the voucher in two parts: read(db), the long one (the parties, every product, a
    // stored voucher), on the reading connection, so that a save never waits behind it; and
    // number(db), a short read on the database thread, which takes its turn after every save asked
    // before it, so that the number it reads is never one a save took meanwhile. Once both are
    // there, apply(read's result, number's result); a failure of either goes to loadFailed. A newer
    // load replaces this one, which then never applies.
    template <typename Read, typename Number, typename Apply>
    void loadVoucher(Read read, Number number, Apply apply)
    {
        using ReadResult = std::invoke_result_t<Read &, core::SqlRunner &>;
        using NumberResult = std::invoke_result_t<Number &, core::SqlRunner &>;
        struct Parts
        {
            std::optional<ReadResult> read;
            std::optional<NumberResult> number;
        };
        const int load = ++m_loadsAsked;
        auto parts = std::make_shared<Parts>();
        auto applyWhenWhole = [this, load, parts, apply]() mutable {
            if (load == m_loadsAsked && parts->read && parts->number) {
                m_loadsEnded = load;
                apply(std::move(*parts->read), std::move(*parts->number));
            }
        };
        const auto failed = [this, load](const QString &error) {
            if (load == m_loadsAsked) {
                m_loadsEnded = load;
                loadFailed(error);
            }
        };
        core::loadOnReader(
            this, std::move(read),
            [parts, applyWhenWhole](ReadResult result) mutable {
                parts->read = std::move(result);
                applyWhenWhole();
            },
            failed);
        core::runOnDatabase(
            this, std::move(number),
            [parts, applyWhenWhole](NumberResult result) mutable {
                parts->number = std::move(result);
                applyWhenWhole();
            },
            failed);
    }

    // A party added through its form: once saved, list(db) reads the parties again on the
    // reading connection (it sees the saved party) and apply(parties) takes them. Nothing when the
    // form is cancelled.
    template <typename List, typename Apply>
    void addPartyThrough(const NewPartyForm &form, List list, Apply apply)
    {
        if (!form) {
            return;
        }
        QPointer<VoucherScreen> alive(this);
        const std::optional<QString> answer = form(this);
        if (!alive) {
            return;
        }
        focusScanField();
        if (!answer) {
            return;
        }
        // The header is the context of its own load, so that it never replaces the voucher's.
        core::loadOnReader(
            m_header, std::move(list), std::move(apply),
            [this](const QString &error) { setMessage(QStringLiteral("users_err_db"), error); });
    }

    // The date picker, from 2000-01-01 to tomorrow, open on shown; the day picked, none when it
    // was cancelled or the screen went meanwhile.
    std::optional<QDate> askVoucherDay(QDate shown);

private:
    void buildContent(const VoucherLook &look);
    // The totals bar below the lines in the scrolling column, or fixed at the bottom.
    void placeTotals(bool withLines);
    // The keys held for the voucher reach it, when it is still ready to scan.
    void releaseHeldKeysWhenReady();
    // The voucher's own step after the saved dialog, then the scan field for the next voucher
    // (the screen may be gone: the step can leave it).
    void finishAfterSave(const std::function<void(const QString &answer)> &finish,
                         const QString &answer);

    QString m_missingKey;
    core::LoadPages *m_pages = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentColumn = nullptr;
    QVBoxLayout *m_partsColumn = nullptr;
    QHBoxLayout *m_searchRow = nullptr;
    VoucherHeaderCard *m_header = nullptr;
    ProductSearchField *m_search = nullptr;
    QLabel *m_banner = nullptr;
    VoucherLinesPanel *m_lines = nullptr;
    VoucherTotalsBar *m_totals = nullptr;
    int m_loadsAsked = 0;
    int m_loadsEnded = 0; // the last load asked that ended, applied or failed
};

} // namespace vouchers
