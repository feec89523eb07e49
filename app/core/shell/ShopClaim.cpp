#include "core/shell/ShopClaim.h"

#include "core/db/DataFolder.h"
#include "core/db/Database.h"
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

// A message shown before anything of the program is: it takes the program's look and the
// language last chosen on the shop first.
void tellBeforeStart(const QString &databaseFile, const DatabaseError &message,
                     const QString &objectName)
{
    applyAppTheme();
    {
        // Shown in that language, not chosen in it: nothing is kept of it.
        const QSignalBlocker quiet(&languageNotifier());
        languageNotifier().setLanguage(lastShopLanguage(databaseFile));
    }
    applyLanguage();
    // In Arabic the message reads from the right although it starts with "VELMORAN".
    QMessageBox box(QMessageBox::Warning, QStringLiteral("VELMORAN"),
                    withLanguageDirection(message.shownText()), QMessageBox::Ok);
    box.setObjectName(objectName);
    box.setProperty("look", QStringLiteral("confirm"));
    box.exec();
}

} // namespace

QString lastShopLanguage(const QString &databaseFile)
{
    if (databaseFile.isEmpty()) {
        return QStringLiteral("fr");
    }
    QFile file(languageFile(databaseFile));
    if (file.open(QIODevice::ReadOnly) && file.read(8).trimmed() == "ar") {
        return QStringLiteral("ar");
    }
    return QStringLiteral("fr");
}

void tellShopInUse(const QString &databaseFile)
{
    tellBeforeStart(databaseFile, DatabaseError::withKey("base_deja_ouverte"),
                    QStringLiteral("shopInUseMessage"));
}

bool claimShop(const QString &databaseFile)
{
    QString otherComputer;
    switch (databaseFile.isEmpty() ? ShopLock::Failed : lockShop(databaseFile, &otherComputer)) {
    case ShopLock::Taken:
        rememberLanguageChoices(databaseFile);
        return true;
    case ShopLock::InUse:
        tellShopInUse(databaseFile);
        return false;
    case ShopLock::HeldElsewhere:
        // No window here to close: the owner is told which computer holds the shop, and which
        // file to remove when the program no longer runs there.
        tellBeforeStart(databaseFile,
                        DatabaseError::withKey(
                            "base_ouverte_autre_ordinateur",
                            {{QStringLiteral("ordinateur"), otherComputer},
                             {QStringLiteral("fichier"),
                              QDir::toNativeSeparators(databaseFile + QStringLiteral(".lock"))}}),
                        QStringLiteral("shopInUseElsewhereMessage"));
        return false;
    case ShopLock::Failed:
        break;
    }
    tellBeforeStart(databaseFile, DatabaseError::withKey("base_verrou_impossible"),
                    QStringLiteral("shopLockFailedMessage"));
    return false;
}

} // namespace core
