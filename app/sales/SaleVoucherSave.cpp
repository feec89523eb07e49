// The save button of the point of sale and what follows a saved sale.

#include "core/base/Clock.h"
#include "core/db/DatabaseThread.h"
#include "core/print/TicketPrinting.h"
#include "core/shell/Router.h"
#include "core/text/Format.h"
#include "sales/SaleTicket.h"
#include "sales/SaleVoucherScreen.h"

namespace sales {
namespace {

// What the save answers: the number the sale was saved under (fetched afresh while the tab's
// number is automatic), the store's result and the sale's id.
struct SaleSaving
{
    QString number;
    core::OperationResult result;
    std::optional<qint64> id;
};

} // namespace

void SaleVoucherScreen::saveCurrentSale()
{
    const std::shared_ptr<SaleTab> tab = m_state.currentTab;
    if (!startSaving(validateSaleTab(*tab))) {
        return;
    }

    if (tab->dateAuto) {
        tab->date = core::now();
        showHeader();
    }
    const bool freshNumber = tab->numberAuto;
    const QString number = tab->numberText;
    const QString date = core::formatDateTime(tab->date);
    const std::optional<qint64> editId = m_state.editSaleId;
    const qint64 clientId = tab->clientId;
    std::vector<SaleLineValues> lines;
    lines.reserve(tab->lines.size());
    for (const SaleLineDraft &line : tab->lines) {
        lines.push_back({line.product.id, line.cost,
                         core::parseAmount(line.priceText).value_or(0.0),
                         core::parseAmount(line.quantityText).value_or(0.0)});
    }
    const double total = tabTotal(*tab);
    // What reaches the ledger is whole cents: a walk-in sale pays its total rounded, as the
    // automatic payment of a client sale does.
    const double versement = clientId == 0 ? core::roundToCents(total) : paymentValue(*tab);

    core::runOnDatabase(
        this,
        [=](core::SqlRunner &db) {
            // An automatic number is the next one at the moment of saving, whatever the tab's
            // place.
            SaleSaving saving;
            saving.number = freshNumber ? nextSaleNumber(db) : number;
            std::tie(saving.result, saving.id) =
                saveSale(db, date, editId, clientId, lines, saving.number, versement);
            return saving;
        },
        [this, tab, total](SaleSaving saving) {
            tab->numberText = saving.number;
            if (tab == m_state.currentTab) {
                headerCard()->setNumber(saving.number);
            }
            if (savingEnded(saving.result) && saving.id) {
                afterSaleSaved(tab, saving.result.key, *saving.id, total);
            }
        },
        [this](const QString &error) { saveFailed(error); });
}

void SaleVoucherScreen::afterSaleSaved(const std::shared_ptr<SaleTab> &tab, const QString &key,
                                       qint64 id, double total)
{
    // The ticket is made from the stored sale.
    afterVoucherSaved(
        {key, tab->numberText, total, m_state.isEdit(), "vente_nouveau"},
        [id](core::SqlRunner &db) { return loadSaleDetail(db, id); }, printSaleTicket,
        [this, tab, id](const QString &answer) { finishAfterSale(tab, answer, id); });
}

void SaleVoucherScreen::finishAfterSale(const std::shared_ptr<SaleTab> &tab, const QString &answer,
                                        qint64 id)
{
    if (m_state.isEdit()) {
        core::navigateTo(QStringLiteral("/historique_vente_detail"), id);
        return;
    }
    closeSaleTab(tab, answer == vouchers::kAnswerNew);
    loadSaleVoucher();
}

} // namespace sales
