#pragma once

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QWidget;

namespace testsupport {

// Qt warnings that a test expects; any other warning fails the running test.
void expectQtWarning(const QString &fragment);

// Sets the interface language for a test ("fr" or "ar") and applies it to the application.
void setLanguage(const QString &language);

// Waits until pending() is 0, processing events meanwhile, then processes what is left: for jobs
// whose results are delivered on this thread. who names the thread in the failure of a hung job.
void waitUntilDelivered(int (*pending)(), const char *who);
// Waits until every job asked of the worker pool has run and its result has been delivered.
void waitForWorkers();

// The application clock fixed at a moment for as long as this lives (a fixture's member), then
// back on the system clock.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &moment);
    ~FixedClock();
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;
};

// Runs what widgets queue for after the current event (row actions, closing bars, deletions).
void settle();

// The characters that show nothing which a scanner's prefix or a code pasted from a message may
// carry around a code: the zero-width space, the direction marks (Latin and Arabic), the byte order
// mark, the word joiner and the soft hyphen.
inline constexpr char16_t kInvisibleCharacters[] = {u'\u200B', u'\u200E', u'\u200F', u'\u061C',
                                                    u'\uFEFF', u'\u2060', u'\u00AD'};
// text with the character before it (before) or after it.
inline QString aroundText(const QString &text, char16_t invisible, bool before)
{
    return before ? QString(QChar(invisible) + text) : QString(text + QChar(invisible));
}

// Runs act on the modal dialog of type Dialog that the next step opens (and waits on), as the user
// would: a form's ask, a dialog's exec.
template <typename Dialog> void whenDialogOpens(std::function<void(Dialog *)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Shows widget at size and lets it settle (its loads delivered, its layout done at that size),
// ready to be grabbed.
void showSettled(QWidget &widget, const QSize &size);
// Saves a picture of widget as folder/name.png; false when it cannot be written.
bool saveShot(QWidget &widget, const QString &folder, const QString &name);

// Where a filled button's light ink (its icon and words) lies across a picture of it, its rounded
// ends left out: the first and last columns holding any. Empty (left > right) when it shows none.
struct InkSpan
{
    int left = 0;
    int right = -1;
    double middle() const { return (left + right) / 2.0; }
};
InkSpan lightInkSpan(const QImage &button);

// Saves a picture of dialog as a person sees it: standing over the window it was opened from
// (the window grabbed with what dims it, the dialog drawn where it stands), as folder/name.png.
bool saveDialogShot(QWidget &dialog, const QString &folder, const QString &name);

// Where the pictures of a walk through a screen go: VELMORAN_SHOTS_DIR when it is set, else a
// temporary folder that goes with this object, so that the walk is checked all the same.
class ShotsFolder
{
public:
    ShotsFolder();
    QString path() const { return m_path; }
    // The folder can be written to.
    bool isValid() const { return !m_path.isEmpty(); }

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_path;
};

} // namespace testsupport
