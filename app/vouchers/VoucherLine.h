#pragma once

#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace vouchers {

// The price and quantity of a voucher line (sale or purchase) exactly as typed: only the amounts
// and the save read them as numbers.
struct VoucherLineTexts
{
    QString priceText;
    QString quantityText;
};

// The typed price times the typed quantity, an unreadable text counting as 0.
double voucherLineAmount(const VoucherLineTexts &line);

// The sum of the amounts of a voucher's lines.
template <typename Line> double voucherLinesTotal(const std::vector<Line> &lines)
{
    double total = 0;
    for (const VoucherLineTexts &line : lines) {
        total += voucherLineAmount(line);
    }
    return total;
}

// What a voucher's payment is: the total while it follows the total, else the typed amount
// (unreadable or empty: 0).
double voucherPayment(bool followsTotal, const QString &typed, double total);

// A line's error in a voucher's form, or none: an unreadable or negative price (priceKey), then an
// unreadable quantity or one of 0 or less ("achat_err_quantite"). A price of 0 is accepted.
std::optional<QString> checkLineTexts(const VoucherLineTexts &line, const char *priceKey);
// A typed payment's error, or none: empty counts as 0; unreadable or below 0 is
// "vente_err_versement". A payment above the total is accepted.
std::optional<QString> checkPaymentText(const QString &payment);

// The quantity text plus 1, an unreadable one counting as 0.
QString oneMore(const QString &quantity);

// The first error of a voucher's lines and payment, in the form's order, or none: no line
// ("achat_err_lignes"); then each line in order; then the payment, when the voucher has one.
template <typename Line>
std::optional<QString> checkVoucherLines(const std::vector<Line> &lines, const char *priceKey,
                                         const std::optional<QString> &payment)
{
    if (lines.empty()) {
        return QStringLiteral("achat_err_lignes");
    }
    for (const VoucherLineTexts &line : lines) {
        if (auto error = checkLineTexts(line, priceKey)) {
            return error;
        }
    }
    return payment ? checkPaymentText(*payment) : std::nullopt;
}

// One more of the product on a voucher: the first line holding it takes 1 more (an unreadable
// quantity counts as 0) and its row is answered; none when no line holds the product.
template <typename Line> std::optional<int> addOneToLine(std::vector<Line> &lines, qint64 productId)
{
    const auto found = std::find_if(lines.begin(), lines.end(), [productId](const Line &line) {
        return line.product.id == productId;
    });
    if (found == lines.end()) {
        return std::nullopt;
    }
    found->quantityText = oneMore(found->quantityText);
    return static_cast<int>(found - lines.begin());
}
// The highest id of a list of clients or suppliers (the one just added), none when it is empty.
template <typename Party> std::optional<qint64> highestId(const std::vector<Party> &parties)
{
    const auto newest = std::max_element(
        parties.begin(), parties.end(), [](const Party &a, const Party &b) { return a.id < b.id; });
    return newest == parties.end() ? std::nullopt : std::optional<qint64>(newest->id);
}

} // namespace vouchers
