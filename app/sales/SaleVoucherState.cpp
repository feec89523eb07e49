/*
 * Works out, apart from the widgets, what the point of sale needs to know about an open tab, a
 * draft line or a stored sale: prices, payment, stock limits, form errors and ticket wording. An
 * open tab's payment and its validation both start from tabTotal. Numbering takes three steps:
 * automaticallyNumberedTabs collects the tabs, nextSaleNumbers reads as many numbers from the
 * database, and giveSaleNumbers pairs the two lists by position, so their order must not change in
 * between.
 */
#include "sales/SaleVoucherState.h"

#include "catalogue/RankStore.h"
#include "core/text/Format.h"
#include "core/text/TextInput.h"

#include <algorithm>

namespace sales {

// The pointer leads into clients, so it holds only until that vector is changed or replaced.
const Client *SaleVoucherState::selectedClient() const
{
    if (!currentTab) {
        return nullptr;
    }
    const qint64 id = currentTab->clientId;
    const auto found =
        std::find_if(clients.begin(), clients.end(), [id](const Client &c) { return c.id == id; });
    return found == clients.end() ? nullptr : &*found;
}

int SaleVoucherState::clientPriceLevel() const
{
    const Client *client = selectedClient();
    return client ? client->niveau : 1;
}

double levelPrice(const SaleProduct &product, int level)
{
    return catalogue::levelPrice(product.prixVente, product.prixVente2, product.prixVente3, level);
}

double paymentValue(const SaleTab &tab)
{
    return vouchers::voucherPayment(tab.paymentAuto, tab.paymentText, tabTotal(tab));
}

// Editing a sale gives back what it already took: with 3 in stock and 2 saved on the line, 5 are
// available.
double availableStock(const SaleLineDraft &line)
{
    return line.product.stock + line.savedQuantity;
}

bool isOverStock(const SaleLineDraft &line)
{
    // Text that cannot be read counts as 0. Asking for exactly the available quantity is not over
    // stock.
    return core::parseAmount(line.quantityText).value_or(0.0) > availableStock(line);
}

std::optional<QString> validateSale(const std::vector<SaleLineDraft> &lines,
                                    const std::optional<QString> &number, bool isWalkIn,
                                    const QString &payment)
{
    if (number && core::cleanLineText(*number).isEmpty()) {
        return QStringLiteral("achat_err_num");
    }
    return vouchers::checkVoucherLines(lines, "vente_err_prix",
                                       isWalkIn ? std::nullopt : std::optional<QString>(payment));
}

std::optional<QString> validateSaleTab(const SaleTab &tab)
{
    const QString payment =
        tab.paymentAuto ? vouchers::automaticPaymentText(tabTotal(tab)) : tab.paymentText;
    // An automatic number is taken when the sale is saved: a sale saved at once after the one
    // before goes, even before the tab shows its number.
    return validateSale(tab.lines, tab.numberAuto ? std::nullopt : std::optional(tab.numberText),
                        tab.clientId == 0, payment);
}

QStringList refreshSaleTab(SaleTab &tab, const SaleCatalogue &catalogue,
                           const std::vector<Client> &clients)
{
    if (tab.clientId != 0 && std::none_of(clients.begin(), clients.end(), [&tab](const Client &c) {
            return c.id == tab.clientId;
        })) {
        // A kept id would make selectedClient answer null while isWalkInSale still said the sale
        // was a client's.
        tab.clientId = 0;
    }
    QStringList dropped;
    std::erase_if(tab.lines, [&](SaleLineDraft &line) {
        const SaleProduct *fresh = catalogue.find(line.product.id);
        if (!fresh) {
            dropped.append(line.product.nom);
            return true;
        }
        // Only the product is replaced: savedQuantity and quantityText stay, so isOverStock then
        // compares the same quantity with the fresh stock.
        line.product = *fresh;
        return false;
    });
    return dropped;
}

std::vector<std::weak_ptr<SaleTab>> automaticallyNumberedTabs()
{
    // Weak pointers let a tab be closed while its number is being read, without this list keeping
    // it alive.
    std::vector<std::weak_ptr<SaleTab>> tabs;
    for (int i = 0; i < saleTabCount(); ++i) {
        if (auto tab = saleTabAt(i); tab->numberAuto) {
            tabs.push_back(tab);
        }
    }
    return tabs;
}

std::vector<QString> nextSaleNumbers(core::SqlRunner &db, std::size_t count)
{
    std::vector<QString> numbers;
    for (std::size_t k = 0; k < count; ++k) {
        numbers.push_back(nextSaleNumber(db, static_cast<qint64>(k)));
    }
    return numbers;
}

void giveSaleNumbers(const std::vector<std::weak_ptr<SaleTab>> &tabs,
                     const std::vector<QString> &numbers)
{
    for (std::size_t k = 0; k < tabs.size() && k < numbers.size(); ++k) {
        // A skipped tab still uses up its place: if the second of three tabs was closed, the third
        // keeps the third number.
        if (auto tab = tabs[k].lock(); tab && tab->numberAuto) {
            tab->numberText = numbers[k];
        }
    }
}

double saleTotal(const SaleDetail &detail)
{
    double total = 0;
    for (const SaleDetailLine &line : detail.lines) {
        total += line.pv * line.quantite;
    }
    return total;
}

double newBalanceAfterSale(const SaleDetail &detail)
{
    if (detail.clientId == 0) {
        return 0;
    }
    // A balance of 100, a total of 50 and a payment of 30 leave 120; paying more than the total
    // lowers the balance.
    return detail.previousBalance + saleTotal(detail) - detail.versement;
}

// For a client's total of 100, a payment of 100 or more gives "ticket_especes", 40 gives
// "ticket_partiel" and 0 gives "ticket_a_credit". Full payment is tested first, so a total of 0
// with nothing paid is not worded as credit.
QString paymentWordingKey(const SaleDetail &detail)
{
    const double total = saleTotal(detail);
    const double paid = detail.clientId == 0 ? total : detail.versement;
    if (core::moneySign(paid - total) >= 0) {
        return QStringLiteral("ticket_especes");
    }
    if (core::moneySign(paid) <= 0) {
        return QStringLiteral("ticket_a_credit");
    }
    return QStringLiteral("ticket_partiel");
}

} // namespace sales
