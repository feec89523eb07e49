#include "core/shell/ShopClaim.h"

#include "core/db/DataFolder.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/ui/Theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSignalBlocker>

namespace core {
namespace {

// The file beside the database that keeps the last chosen language.
QString languageFile(const QString &databaseFile)
{
    return QFileInfo(databaseFile).dir().filePath(QStringLiteral("langue"));
}

void keepLanguage(const QString &databaseFile, const QString &language)
{
    QSaveFile file(languageFile(databaseFile));
    if (file.open(QIODevice::WriteOnly) && file.write(language.toLatin1()) >= 0 && file.commit()) {
        makeOwnerOnlyFile(file.fileName());
    }
}

// Each language the user switches to is kept for the shop whose lock this copy holds.
void rememberLanguageChoices(const QString &databaseFile)
{
    static QString shop;
    static bool following = false;
    shop = databaseFile;
    if (!following) {
        following = true;
        QObject::connect(&languageNotifier(), &LanguageNotifier::languageChanged,
                         &languageNotifier(),
                         [](const QString &language) { keepLanguage(shop, language); });
    }
}

} // namespace

QString lastShopLanguage(const QString &databaseFile)
{
    QFile file(languageFile(databaseFile));
    if (file.open(QIODevice::ReadOnly) && file.read(8).trimmed() == "ar") {
        return QStringLiteral("ar");
    }
    return QStringLiteral("fr");
}

void tellShopInUse(const QString &databaseFile)
{
    // Nothing of the program is shown yet: the message takes its look and language first.
    applyAppTheme();
    {
        // Shown in that language, not chosen in it: nothing is kept of it.
        const QSignalBlocker quiet(&languageNotifier());
        languageNotifier().setLanguage(lastShopLanguage(databaseFile));
    }
    applyLanguage();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VELMORAN"), core::tr("base_deja_ouverte"),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("shopInUseMessage"));
    box.setProperty("look", QStringLiteral("confirm"));
    box.exec();
}

bool claimShop(const QString &databaseFile)
{
    switch (lockShop(databaseFile)) {
    case ShopLock::Taken:
        rememberLanguageChoices(databaseFile);
        return true;
    case ShopLock::InUse:
        tellShopInUse(databaseFile);
        return false;
    case ShopLock::Failed:
        return true;
    }
    return true;
}

} // namespace core
