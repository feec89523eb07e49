/*
 * Ties the purchase voucher's state to the shared voucher page. The constructor settles the mode,
 * builds the banner and starts a load; the loaded data goes into m_state, and the show methods
 * redraw the page from there. Handlers for typing, choosing and picking write m_state first and
 * refresh the widgets afterwards. Saving validates the state, copies it into a draft, stores that
 * on the database side, and only after a success goes on to the ticket and the next page.
 */
#include "purchasing/PurchaseVoucherScreen.h"

#include "core/base/Clock.h"
#include "core/base/FreeAway.h"
#include "core/db/DatabaseThread.h"
#include "core/i18n/Language.h"
#include "core/i18n/LineText.h"
#include "core/i18n/Retranslate.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "core/ui/Icons.h"
#include "core/ui/Palette.h"
#include "core/ui/WrappedLabel.h"
#include "purchasing/PurchaseTicket.h"
#include "vouchers/ProductSearchField.h"
#include "vouchers/VoucherLine.h"
#include "vouchers/VoucherTotalsBar.h"

#include <QBoxLayout>
#include <QLabel>

namespace purchasing {
namespace {

vouchers::NewPartyForm &newSupplierForm()
{
    // One form is shared by the whole process. It is built on first use, so a call to
    // setNewSupplierForm finds it ready whenever it comes.
    static vouchers::NewPartyForm form;
    return form;
}

constexpr vouchers::VoucherPartyLook kSupplierLook{
    "achat_fournisseur", "local_shipping", "supplierBox", "addSupplierButton", "add",
    "four_ajouter",      nullptr,          false};

} // namespace

void setNewSupplierForm(vouchers::NewPartyForm form)
{
    // The form is looked up when a supplier is being added, so a voucher that is already open uses
    // the new one too.
    newSupplierForm() = std::move(form);
}

PurchaseVoucherScreen::PurchaseVoucherScreen(std::optional<qint64> purchaseId,
                                             std::optional<qint64> orderId, QWidget *parent)
    : vouchers::VoucherScreen({"bon_achat", "prod_prix_achat", "achat_introuvable", "achat_reste",
                               kSupplierLook, purchaseId.has_value()},
                              parent)
{
    setObjectName(QStringLiteral("purchaseVoucherScreen"));
    m_state.editedPurchaseId = purchaseId;
    // An edit wins over an order. With both ids given the order is dropped, so saving the edit
    // marks no order as received.
    m_state.orderId = purchaseId ? std::nullopt : orderId;
    // This date stays for a new purchase and for a reception. An edit replaces it with the stored
    // date, unless that one cannot be read.
    m_state.date = core::now();
    setTitleKey(purchaseId ? "achat_modifier_titre" : "menu_bon_achat");
    // What is not found as typed stays in the search field, for the user to see.
    searchField()->setKeepsUnmatchedText(true);
    // The banner has to exist before the first showVoucher, which uses it without a null check.
    buildReceptionBanner();
    startVoucher();

    initPurchaseEditor();
}

PurchaseVoucherScreen::~PurchaseVoucherScreen()
{
    // Gives up the screen's share of the catalogue, which holds every loaded product and the
    // search index, through freeAway instead of leaving it to the member's own destruction.
    core::freeAway(std::move(m_state.catalogue));
}

void PurchaseVoucherScreen::buildReceptionBanner()
{
    m_reception = new QFrame(content());
    m_reception->setObjectName(QStringLiteral("receptionBanner"));
    m_reception->setProperty("look", QStringLiteral("successBanner"));
    m_reception->setAttribute(Qt::WA_StyledBackground);
    auto *icon =
        core::iconLabel(QStringLiteral("inventory"), core::palette::kSuccessInk, 24, m_reception);
    m_receptionText = new core::WrappedLabel(m_reception);
    m_receptionText->setObjectName(QStringLiteral("receptionText"));
    core::setLanguageDirection(m_receptionText);
    auto *row = new QHBoxLayout(m_reception);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(m_receptionText, 1);
    // It stays hidden until a load brings an order number; showVoucher decides on it each time.
    m_reception->hide();
    // Position 0 puts the banner above the other parts of the column.
    partsColumn()->insertWidget(0, m_reception);
}

void PurchaseVoucherScreen::initPurchaseEditor()
{
    // The ids are copied so that the two database functions capture plain values and not the
    // screen, whose state belongs to the interface thread.
    const std::optional<qint64> purchaseId = m_state.editedPurchaseId;
    const std::optional<qint64> orderId = m_state.orderId;
    loadVoucher([purchaseId, orderId](
                    core::SqlRunner &db) { return loadPurchaseVoucher(db, purchaseId, orderId); },
                [purchaseId](core::SqlRunner &db) {
                    // An edit keeps its stored number, so no next number is asked for.
                    return purchaseId ? QString() : nextPurchaseNumber(db);
                },
                [this](PurchaseVoucherData loaded, QString number) {
                    // The number already read with a stored purchase must not be overwritten. An
                    // edit whose purchase is gone takes the empty string given above.
                    if (!loaded.purchase) {
                        loaded.number = std::move(number);
                    }
                    // The state must be filled before showVoucher, which takes what it shows from
                    // there.
                    applyLoadedPurchaseData(m_state, std::move(loaded));
                    showVoucher();
                    // A stored purchase opened for editing waits for the user's choice.
                    if (!m_state.isEdit()) {
                        focusScanField();
                    }
                });
}

// Redraws the whole page from m_state, after a load and again when the language changes. Number,
// payment and lines live in the state as typed, so a redraw loses none of them.
void PurchaseVoucherScreen::showVoucher()
{
    showPage();
    showHeader();
    m_reception->setVisible(!m_state.orderNumber.isEmpty());
    m_receptionText->setText(
        core::tr("cmd_reception_de")
            .replace(QStringLiteral("{n}"), core::isolateNumber(m_state.orderNumber)));
    searchField()->clearSearch();
    linesPanel()->reset();
    totalsBar()->setPaymentText(m_state.paymentText);
    showTotals();
    setMessage(m_state.messageKey, m_state.messageDetail);
    showSaving();
}

void PurchaseVoucherScreen::showHeader()
{
    vouchers::VoucherHeaderCard *header = headerCard();
    header->setNumber(m_state.numberText);
    header->setDate(m_state.date);
    header->setParties(m_state.suppliers, m_state.supplierId);
}

// Called after each change that can move the total or the payment. With lines worth 400 and 150
// typed, 250 remains; while the payment follows the total, the remainder is 0 and the hint shows
// the amount.
void PurchaseVoucherScreen::showTotals()
{
    const double total = purchaseLinesTotal(m_state);
    vouchers::VoucherTotalsBar *totals = totalsBar();
    totals->setLineCount(lineCount());
    totals->setTotal(total);
    totals->setPaymentHint(m_state.paymentAuto ? vouchers::automaticPaymentText(total) : QString());
    totals->setRemaining(total - purchasePaymentValue(m_state));
}

vouchers::VoucherLineView PurchaseVoucherScreen::lineView(int row) const
{
    const PurchaseLineDraft &line = m_state.lines[static_cast<std::size_t>(row)];
    return {line.product.nom,
            vouchers::codeAndStock(line.product.code, line.product.stock, line.product.unite),
            false,
            line.priceText,
            line.quantityText,
            vouchers::voucherLineAmount(line)};
}

core::RecordCard PurchaseVoucherScreen::optionCard(int product) const
{
    // The position is the one searchPurchaseProducts returned. It is valid only for the catalogue
    // now in the state and is not checked here.
    const PurchaseProduct &p = m_state.catalogue->products[static_cast<std::size_t>(product)];
    return vouchers::productOptionCard(p, core::tr("achat_meilleur_prix") + core::labelColon() +
                                              core::formatMoneyDisplay(p.meilleur));
}

std::vector<int> PurchaseVoucherScreen::searchPurchaseProducts(const QString &text, int limit) const
{
    return m_state.catalogue->search->search(text, limit);
}

void PurchaseVoucherScreen::productChosen(int product)
{
    addProductToPurchase(m_state.catalogue->products[static_cast<std::size_t>(product)]);
}

void PurchaseVoucherScreen::addProductToPurchase(const PurchaseProduct &product, bool refocus)
{
    setMessage({});
    // A product has one line at most through this path: a second choice raises the quantity of its
    // line. The row is empty when there was none, and it stays empty after the append, which tells
    // lineAdded that the line is new.
    const std::optional<int> row = vouchers::addOneToLine(m_state.lines, product.id);
    if (!row) {
        m_state.lines.push_back(makePurchaseLine(product));
    }
    lineAdded(row, refocus);
}

void PurchaseVoucherScreen::eraseLine(int row)
{
    m_state.lines.erase(m_state.lines.begin() + row);
}

void PurchaseVoucherScreen::paymentTyped(const QString &text)
{
    m_state.paymentText = text;
    // This must be off before showTotals, or the total would still count as the payment. Emptying
    // the field later does not turn it on again: the payment is then 0.
    m_state.paymentAuto = false;
    // Only a message about the payment is withdrawn; an error about something else still stands.
    if (m_state.messageKey == QLatin1String("vente_err_versement")) {
        setMessage({});
    }
    showTotals();
}

void PurchaseVoucherScreen::selectPurchaseSupplier(qint64 id)
{
    m_state.supplierId = id;
    if (m_state.messageKey == QLatin1String("achat_err_fournisseur")) {
        setMessage({});
    }
    showHeader();
}

void PurchaseVoucherScreen::addSupplierFromPurchase()
{
    // The supplier list is read again after the form and replaced as a whole, so the header gets
    // the new supplier and its selection together.
    addPartyThrough(
        newSupplierForm(), [](core::SqlRunner &db) { return listSuppliersWithBalance(db); },
        [this](std::vector<SupplierSummary> suppliers) {
            m_state.suppliers = std::move(suppliers);
            // The supplier just made has the highest id, wherever its name sorts.
            m_state.supplierId = vouchers::highestId(m_state.suppliers);
            if (m_state.messageKey == QLatin1String("achat_err_fournisseur")) {
                setMessage({});
            }
            showHeader();
        });
}

void PurchaseVoucherScreen::pickPurchaseDate()
{
    if (const auto day = askVoucherDay(m_state.date.date())) {
        applyPickedPurchaseDate(*day);
    }
}

void PurchaseVoucherScreen::applyPickedPurchaseDate(QDate day)
{
    // The time of day stays the voucher's, to the second.
    const QTime time = m_state.date.time();
    // Rebuilding the time from hour, minute and second drops the milliseconds: 14:05:09.870
    // becomes 14:05:09 on the picked day.
    m_state.date = QDateTime(day, QTime(time.hour(), time.minute(), time.second()), Qt::UTC);
    showHeader();
}

void PurchaseVoucherScreen::savePurchaseVoucher()
{
    // The validation's error key, or none, goes to startSaving; when that returns false nothing is
    // stored.
    if (!startSaving(validatePurchaseVoucher(m_state))) {
        return;
    }
    // Draft and total are taken before the database work starts, so typing during the save changes
    // neither what is stored nor the total reported afterwards.
    const PurchaseDraft draft = purchaseDraftOf(m_state);
    const double total = purchaseLinesTotal(m_state);
    core::runOnDatabase(
        this, [draft](core::SqlRunner &db) { return savePurchase(db, draft); },
        [this, total](PurchaseOutcome saved) {
            // A stock refusal names the product it stopped on.
            const QString detail = saved.productName.isEmpty()
                                       ? QString()
                                       : QLatin1Char('(') + saved.productName + QLatin1Char(')');
            // Both a successful result and an id are needed to go on, because the ticket and the
            // detail page are opened by that id.
            if (savingEnded(saved.result, detail) && saved.id) {
                afterPurchaseSaved(saved.result.key, *saved.id, total);
            }
        },
        [this](const QString &error) { saveFailed(error); });
}

void PurchaseVoucherScreen::afterPurchaseSaved(const QString &key, qint64 id, double total)
{
    // The ticket is made from the stored purchase. A new purchase (a received order too) makes
    // way for a fresh voucher; an edit shows the purchase.
    afterVoucherSaved(
        {key, m_state.numberText, total, m_state.isEdit(), "achat_nouveau"},
        [id](core::SqlRunner &db) { return loadPurchaseDetail(db, id); }, printPurchaseTicket,
        [this, id](const QString &) {
            if (m_state.isEdit()) {
                core::navigateTo(QStringLiteral("/historique_achat_detail"), id);
            } else {
                core::navigateTo(QStringLiteral("/bon_achat"));
            }
        });
}

} // namespace purchasing
