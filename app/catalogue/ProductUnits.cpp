#include "catalogue/ProductUnits.h"

#include "core/i18n/Language.h"

namespace catalogue {

extern const std::array<const char *, 6> kProductUnits{"pièce", "carton", "paquet",
                                                       "kg",    "litre",  "mètre"};

QString unitLabel(const QString &unit)
{
    for (const char *known : kProductUnits) {
        if (unit == QString::fromUtf8(known)) {
            return core::tr(QStringLiteral("unite_") + unit);
        }
    }
    return unit;
}

} // namespace catalogue
