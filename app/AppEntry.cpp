#include "velmoran_engine.h"

#include "AllScreens.h"

#include "core/base/AppPaths.h"
#include "core/db/DataFolder.h"
#include "core/db/Database.h"
#include "core/print/PrintServiceLookup.h"
#include "core/shell/AppRoot.h"
#include "core/shell/ShopClaim.h"

#include <QLayout>
#include <QWidget>

// The application claims its shop, then starts its root and nothing else: no database is opened
// and no setting is read until the first data operation.
extern "C" VEL_EXPORT int velmoran_app_main(const VelAppLaunch *launch)
{
    if (!launch || !launch->view) {
        return 1;
    }
    core::setAssetsFolder(QString::fromUtf8(launch->assets_path));
    core::setServiceLookup(
        [engine = launch->engine, lookup = launch->lookup_service](const char *name) {
            return lookup ? lookup(engine, name) : nullptr;
        });

    // Two copies on one shop would undo each other's edits: the second one leaves at once, and so
    // does a copy that cannot take the lock (it would not keep a later one out).
    QString databaseFile;
    try {
        databaseFile = core::defaultDatabaseFile();
    } catch (const core::DatabaseError &) {
        // No data folder at all: no lock can be made either.
    }
    if (!core::claimShop(databaseFile)) {
        return 1;
    }

    registerAllScreens();

    auto *view = static_cast<QWidget *>(launch->view);
    auto *root = new core::AppRoot(view);
    if (view->layout()) {
        view->layout()->addWidget(root);
    }
    return 0;
}
