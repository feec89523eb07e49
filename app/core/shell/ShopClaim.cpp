#include "core/shell/ShopClaim.h"

#include "core/db/DataFolder.h"
#include "core/i18n/Language.h"

#include <QMessageBox>

namespace core {

bool claimShop(const QString &databaseFile)
{
    if (lockShop(databaseFile) != ShopLock::InUse) {
        return true;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VELMORAN"), core::tr("base_deja_ouverte"),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("shopInUseMessage"));
    box.exec();
    return false;
}

} // namespace core
