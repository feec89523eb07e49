#include "HostWindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Qt gets the program name only: the command line belongs to the application, so an argument
    // such as -reverse never changes the interface.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("com.velmoran"));
    QCoreApplication::setApplicationName(QStringLiteral("velmoran"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.8+9"));

    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }

    HostWindow window(engineProjectFor(QCoreApplication::applicationDirPath(), arguments));
    if (!window.createHostWindow(QStringLiteral("velmoran"), QPoint(10, 10), QSize(1280, 720))) {
        return 1;
    }
    QApplication::exec();
    return 0;
}
