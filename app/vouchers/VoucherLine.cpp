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
    return core::roundToCents(followsTotal ? total : core::parseAmount(typed).value_or(0.0));
}

QString automaticPaymentText(double total)
{
    return core::formatDecimal(core::roundToCents(total));
}

std::optional<QString> checkLineTexts(const VoucherLineTexts &line, const char *priceKey)
{
    // Compared as typed, before any rounding: "-0,004" is below 0 even though it shows 0,00, and
    // times a large quantity it would be a real negative amount. "-0" is 0. parseAmount never
    // answers a number that is not finite.
    const std::optional<double> price = core::parseAmount(line.priceText);
    if (!price || *price < 0) {
        return core::amountRefusalKey(line.priceText, priceKey);
    }
    const std::optional<double> quantity = core::parseAmount(line.quantityText);
    if (!quantity || !(*quantity > 0)) {
        // A quantity is no amount: only a text that is no number at all gets its own message.
        return core::isNotANumber(line.quantityText) ? QStringLiteral("saisie_err_nombre")
                                                     : QStringLiteral("achat_err_quantite");
    }
    return std::nullopt;
}

std::optional<QString> checkPaymentText(const QString &payment)
{
    if (payment.trimmed().isEmpty()) {
        return std::nullopt;
    }
    const std::optional<double> paid = core::parseAmount(payment);
    if (!paid || *paid < 0) { // as typed, like a price
        return core::amountRefusalKey(payment, "vente_err_versement");
    }
    return std::nullopt;
}

QString oneMore(const QString &quantity)
{
    return core::formatDecimal(core::parseAmount(quantity).value_or(0.0) + 1);
}

} // namespace vouchers
