#include "core/shell/ShopClaim.h"

#include "core/db/DataFolder.h"
#include "core/i18n/Language.h"

#include <QMessageBox>

namespace core {

bool claimShop(const QString &databaseFile)
{
    const ShopLock lock = databaseFile.isEmpty() ? ShopLock::Failed : lockShop(databaseFile);
    if (lock == ShopLock::Taken) {
        return true;
    }
    const bool inUse = lock == ShopLock::InUse;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VELMORAN"),
                    core::tr(inUse ? "base_deja_ouverte" : "base_verrou_impossible"),
                    QMessageBox::Ok);
    box.setObjectName(inUse ? QStringLiteral("shopInUseMessage")
                            : QStringLiteral("shopLockFailedMessage"));
    box.exec();
    return false;
}

} // namespace core
