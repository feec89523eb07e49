/*
 * Starts the engine inside a Qt widget and keeps that widget hidden until there is something to
 * see. The project's paths and arguments go to the engine as UTF-8 texts, and the controller it
 * returns gives access to the engine and its view. The view is laid out in the window, then a
 * redraw is requested whose callback shows the window. The window holds the controller until its
 * destructor runs.
 */
#include "HostWindow.h"

#include "velmoran_printing.h"

#include <QDir>
#include <QVBoxLayout>

// With the folder /opt/app the library path is /opt/app/data/app.so; a relative folder gives
// relative paths.
EngineProject engineProjectFor(const QString &executableFolder, const QStringList &arguments)
{
    const QDir folder(executableFolder);
    return EngineProject{folder.filePath(QStringLiteral("data/app_assets")),
                         folder.filePath(QStringLiteral("data/icudtl.dat")),
                         folder.filePath(QStringLiteral("data/app.so")), arguments};
}

HostWindow::HostWindow(EngineProject project) : m_project(std::move(project)) {}

HostWindow::~HostWindow()
{
    // This body runs before QWidget's destructor deletes the child widgets, so the engine shuts
    // down while the window still stands.
    if (m_viewController) {
        VelViewController *controller = m_viewController;
        m_viewController = nullptr;
        VelViewControllerDestroy(controller);
    }
}

bool HostWindow::createHostWindow(const QString &title, QPoint origin, QSize size)
{
    setWindowTitle(title);
    // Qt works in device-independent pixels: the platform scales them by the monitor's DPI.
    setGeometry(QRect(origin, size));

    const QByteArray assets = m_project.assetsPath.toUtf8();
    const QByteArray icu = m_project.icuDataPath.toUtf8();
    const QByteArray library = m_project.appLibraryPath.toUtf8();
    // The engine is given bare pointers, so these copies must live until the create call returns;
    // a pointer into a temporary toUtf8() result would dangle.
    std::vector<QByteArray> argumentTexts;
    for (const QString &argument : m_project.arguments) {
        argumentTexts.push_back(argument.toUtf8());
    }
    std::vector<const char *> arguments;
    for (const QByteArray &argument : argumentTexts) {
        arguments.push_back(argument.constData());
    }

    VelEngineProject project{};
    project.assets_path = assets.constData();
    project.icu_data_path = icu.constData();
    project.app_library_path = library.constData();
    project.entry_point = nullptr;
    project.argument_count = static_cast<int>(arguments.size());
    project.arguments = arguments.data();

    m_viewController = VelViewControllerCreate(size.width(), size.height(), &project);
    VelEngine *engine = VelViewControllerGetEngine(m_viewController);
    auto *view = static_cast<QWidget *>(VelViewControllerGetView(m_viewController));
    if (!engine || !view) {
        return false;
    }

    VelPrintingPluginRegister(VelEngineGetRegistrarForPlugin(engine, "printing"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->setFocus();

    // Set before the redraw is requested, so that the frame it causes is the one that shows the
    // window.
    VelEngineSetNextFrameCallback(engine, &HostWindow::showHostWindow, this);
    VelEngineForceRedraw(engine);
    return true;
}

void HostWindow::showHostWindow(void *window)
{
    auto *self = static_cast<HostWindow *>(window);
    self->showNormal();
    self->activateWindow();
}
