/*
 * Gives the listed product units their label in the interface language and writes quantities
 * together with their unit.
 */
#include "catalogue/ProductUnits.h"

#include "core/i18n/Language.h"
#include "core/text/Format.h"

namespace catalogue {

extern const std::array<const char *, 6> kProductUnits{"pièce", "carton", "paquet",
                                                       "kg",    "litre",  "mètre"};

QString unitLabel(const QString &unit)
{
    for (const char *known : kProductUnits) {
        if (unit == QString::fromUtf8(known)) {
            // The key is built from the unit's own text, as in "unite_kg", so changing a listed
            // unit also changes the translation key it needs.
            return core::tr(QStringLiteral("unite_") + unit);
        }
    }
    return unit;
}

QString quantityWithUnit(double quantity, const QString &unit)
{
    return core::isolateNumber(core::formatDecimal(quantity)) + QChar(0x00A0) + unitLabel(unit);
}

} // namespace catalogue
