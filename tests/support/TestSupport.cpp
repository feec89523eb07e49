/*
 * Lets tests drive widgets that depend on queued events and background jobs, then take pictures of
 * them. Waiting rests on one polling loop, used for the worker pool and the database thread alike,
 * which runs events on the calling thread until the job count is zero. The language, the clock and
 * the expected warnings are shared by the whole process.
 */
#include "support/TestSupport.h"

#include "core/base/Clock.h"
#include "core/db/Worker.h"
#include "core/i18n/Language.h"
#include "core/i18n/LanguageSwitch.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

QStringList &expectedWarnings()
{
    static QStringList fragments;
    return fragments;
}

void expectQtWarning(const QString &fragment)
{
    expectedWarnings().append(fragment);
}

void setLanguage(const QString &language)
{
    // A toggle made when the language already matches would switch away from it.
    if (core::languageNotifier().language() != language) {
        core::toggleLanguage();
    }
}

void waitUntilDelivered(int (*pending)(), const char *who)
{
    // A bound against a hung job, not a measure of speed.
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (pending() > 0) {
        if (deadline.hasExpired()) {
            ADD_FAILURE() << who << " did not finish its jobs";
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    // The count may reach zero with the last results still queued for this thread, so one more
    // pass runs them.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitForWorkers()
{
    waitUntilDelivered(core::pendingWorkerJobs, "the worker pool");
}

void settle()
{
    QCoreApplication::processEvents();
    // Outside a running event loop, processEvents leaves deleteLater requests waiting, so they are
    // sent by type; the pass after it handles what the deletions queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

FixedClock::FixedClock(const QDateTime &moment)
{
    core::setNowForTesting(moment);
}

FixedClock::~FixedClock()
{
    // Goes back to the system clock even if another fixed clock was set before this one.
    core::setNowForTesting(std::nullopt);
}

void showSettled(QWidget &widget, const QSize &size)
{
    widget.resize(size);
    widget.show();
    waitForDatabase();
    QTest::qWait(50);
    // Once more: a window shown for the first time may take its own size first.
    widget.resize(size);
    QTest::qWait(50);
}

bool saveShot(QWidget &widget, const QString &folder, const QString &name)
{
    return widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

InkSpan lightInkSpan(const QImage &image)
{
    // Starts inverted, so that finding no ink leaves left > right: a picture 100 pixels wide has
    // columns 10 to 89 read and answers 100 and -1 when none is light.
    InkSpan span{image.width(), -1};
    constexpr int kEnds = 10;
    for (int x = kEnds; x < image.width() - kEnds; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y).red() > 160) {
                span.left = std::min(span.left, x);
                span.right = std::max(span.right, x);
            }
        }
    }
    return span;
}

bool saveDialogShot(QWidget &dialog, const QString &folder, const QString &name)
{
    QWidget *opener = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    if (!opener) {
        return saveShot(dialog, folder, name);
    }
    QPixmap picture = opener->grab();
    {
        QPainter painter(&picture);
        // A dialog at (300, 200) on the screen over a window at (100, 50) is drawn at (200, 150).
        painter.drawPixmap(dialog.mapToGlobal(QPoint(0, 0)) - opener->mapToGlobal(QPoint(0, 0)),
                           dialog.grab());
    }
    return picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

ShotsFolder::ShotsFolder() : m_path(qEnvironmentVariable("VELMORAN_SHOTS_DIR"))
{
    if (m_path.isEmpty()) {
        m_temporary = std::make_unique<QTemporaryDir>();
        // If no folder can be made the path stays empty, which isValid() reports.
        if (m_temporary->isValid()) {
            m_path = m_temporary->path();
        }
    }
}

} // namespace testsupport
