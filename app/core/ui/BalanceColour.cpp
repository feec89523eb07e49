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

} // namespace core
