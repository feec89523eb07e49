#include "vouchers/VoucherLine.h"

#include "core/text/Format.h"

namespace vouchers {

double voucherLineAmount(const VoucherLineTexts &line)
{
    return core::parseAmount(line.priceText).value_or(0.0) *
           core::parseAmount(line.quantityText).value_or(0.0);
}

double voucherPayment(bool followsTotal, const QString &typed, double total)
{
    return followsTotal ? total : core::parseAmount(typed).value_or(0.0);
}

std::optional<QString> checkLineTexts(const VoucherLineTexts &line, const char *priceKey)
{
    // Prices are amounts: one that rounds to 0,00 is not below 0. parseAmount never answers a
    // number that is not finite.
    const std::optional<double> price = core::parseAmount(line.priceText);
    if (!price || core::moneySign(*price) < 0) {
        return QString::fromLatin1(priceKey);
    }
    const std::optional<double> quantity = core::parseAmount(line.quantityText);
    if (!quantity || !(*quantity > 0)) {
        return QStringLiteral("achat_err_quantite");
    }
    return std::nullopt;
}

std::optional<QString> checkPaymentText(const QString &payment)
{
    if (payment.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<double> paid = core::parseAmount(payment);
    if (!paid || core::moneySign(*paid) < 0) {
        return QStringLiteral("vente_err_versement");
    }
    return std::nullopt;
}

QString oneMore(const QString &quantity)
{
    return core::formatDecimal(core::parseAmount(quantity).value_or(0.0) + 1);
}

} // namespace vouchers
