/*
 * A small application library for the engine tests: its entry copies its launch data into
 * properties of the view, then fails, throws or adds a label, as its first argument says.
 */
#include "velmoran_engine.h"

#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QWidget>

#include <stdexcept>

// Records what it was given on the view, and fails when its first argument is "fail".
extern "C" VEL_EXPORT int velmoran_app_main(const VelAppLaunch *launch)
{
    QStringList arguments;
    for (int i = 0; i < launch->argument_count; ++i) {
        arguments.append(QString::fromUtf8(launch->arguments[i]));
    }
    auto *view = static_cast<QWidget *>(launch->view);
    view->setProperty("arguments", arguments);
    view->setProperty("assets", QString::fromUtf8(launch->assets_path));
    // The properties are set before this point, so they are on the view even when the entry fails.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("fail")) {
        return 1;
    }
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("throw")) {
        throw std::runtime_error("entry failed");
    }
    view->layout()->addWidget(new QLabel(QStringLiteral("test"), view));
    return 0;
}
