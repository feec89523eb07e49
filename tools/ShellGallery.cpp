// Draws the login screen and the page frame offscreen into PNG files, in French and Arabic, on a
// wide and a narrow window, so that their look can be checked by eye:
//     QT_QPA_PLATFORM=offscreen build/vel_shell_gallery <folder>
#include "core/base/AppPaths.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/session/Session.h"
#include "core/shell/AppRoot.h"
#include "core/shell/CoreScreens.h"
#include "core/shell/LoginScreen.h"
#include "core/shell/PageScaffold.h"
#include "core/shell/Router.h"
#include "core/shell/SideMenu.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

// Keeps handling events until the time is up, even when the queue runs empty early, so that timers
// due within the delay also fire before a picture is taken.
void settle(int ms = 400)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Waits first, so the picture shows the window after pending layout and paint work. The path is
// printed for the person who will open the file.
void save(QWidget *window, const QDir &folder, const QString &name)
{
    settle();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    window->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vel_shell_gallery <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    core::registerCoreScreens();

    core::AppRoot root;
    root.show();
    struct Size
    {
        const char *name;
        QSize size;
    };
    const Size sizes[] = {{"wide", QSize(1280, 720)}, {"narrow", QSize(500, 800)}};
    for (const char *language : {"fr", "ar"}) {
        // The switch only toggles, so it is called just when the current language is not the
        // wanted one.
        if (core::languageNotifier().language() != QLatin1String(language)) {
            core::toggleLanguage();
        }
        const QString lang = QString::fromLatin1(language);
        // Each language and size gives four pictures, sixteen in all, with names such as
        // login_fr_wide.png.
        for (const Size &size : sizes) {
            const QString suffix = lang + QLatin1Char('_') + QString::fromLatin1(size.name);
            root.resize(size.size);
            // The previous pass ended with a filled session; it is cleared so that this one starts
            // logged out.
            core::clearSession();
            core::navigateTo(QStringLiteral("/"));
            save(&root, folder, QStringLiteral("login_") + suffix);

            auto *login = qobject_cast<core::LoginScreen *>(core::navigator().currentPage());
            // Only the name is filled in before the click; the password field is left as the
            // screen made it.
            login->findChild<QLineEdit *>(QStringLiteral("usernameField"))
                ->setText(QStringLiteral("admin"));
            login->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
            save(&root, folder, QStringLiteral("login_error_") + suffix);

            // The session is filled by hand, so the page frame can be drawn without a successful
            // log-in.
            core::session().userId = 1;
            core::session().userName = QStringLiteral("admin");
            core::session().role = QStringLiteral("admin");
            core::navigateTo(QStringLiteral("/produits"));
            save(&root, folder, QStringLiteral("scaffold_") + suffix);
            auto *page = qobject_cast<core::PageScaffold *>(core::navigator().currentPage());
            if (page->isWide()) {
                core::toggleSidebar();
                save(&root, folder, QStringLiteral("scaffold_collapsed_") + suffix);
                // Toggled back, so that the next wide picture starts from the same sidebar state.
                core::toggleSidebar();
            } else {
                page->openDrawer();
                save(&root, folder, QStringLiteral("scaffold_drawer_") + suffix);
            }
        }
    }
    return 0;
}
