#include "core/ui/BalanceColour.h"

#include "core/text/Format.h"

namespace core {

QColor balanceColour(double value)
{
    switch (moneySign(value)) {
    case 1:
        return {0xDC, 0x35, 0x45};
    case -1:
        return {0x0D, 0x6E, 0xFD};
    default:
        return {0x19, 0x87, 0x54};
    }
}

} // namespace core
