/*
 * Turns the sign that moneySign gives an amount into a palette colour or a tone name; both
 * switches must change together, and any sign but 1 or -1 reads as success.
 */
#include "core/ui/BalanceColour.h"

#include "core/text/Format.h"
#include "core/ui/Palette.h"

namespace core {

QColor balanceColour(double value)
{
    switch (moneySign(value)) {
    case 1:
        return palette::kDanger;
    case -1:
        return palette::kPrimary;
    default:
        return palette::kSuccess;
    }
}

QString balanceTone(double value)
{
    switch (moneySign(value)) {
    case 1:
        return QStringLiteral("danger");
    case -1:
        return QStringLiteral("primary");
    default:
        return QStringLiteral("success");
    }
}

} // namespace core
