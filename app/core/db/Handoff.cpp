/*
 * Carries the outcome of a background job back to the UI thread and keeps the pending count right
 * on each way out. The constructor counts the job in, and either run or skip counts it out. The
 * job executes on the thread that calls run, which catches what it throws and queues a closure on
 * the application object; that closure checks the context and calls the handler.
 */
#include "core/db/Handoff.h"

#include "core/base/FreeAway.h"
#include "core/db/Database.h"
#include "core/i18n/Language.h"

#include <QCoreApplication>
#include <QDebug>

#include <exception>

namespace core::detail {
namespace {

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError &error) {
        return error.shownText();
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        return isArabic() ? isolated(text) : text;
    } catch (...) {
        return QStringLiteral("Erreur inconnue");
    }
}

} // namespace

// Copies of a Handoff share one QPointer through m_guard, so the copy made in run on the
// background thread leaves the QPointer itself untouched.
Handoff::Handoff(QObject *context, FailureHandler failed, std::atomic<int> &pending,
                 const char *handlerName, std::function<bool()> wanted)
    : m_hasContext(context != nullptr), m_guard(std::make_shared<const QPointer<QObject>>(context)),
      m_failed(std::move(failed)), m_wanted(std::move(wanted)), m_pending(&pending),
      m_handlerName(handlerName)
{
    Q_ASSERT(QCoreApplication::instance());
    ++pending;
}

void Handoff::run(const std::function<Delivery()> &job) const
{
    Delivery delivery;
    std::exception_ptr failure;
    try {
        delivery = job();
    } catch (...) {
        failure = std::current_exception();
    }
    // Handed to the UI thread; the context is checked there, where it lives.
    auto deliver = [self = *this, delivery = std::move(delivery), failure]() mutable {
        // Counts the job out on each exit, early return and throwing handler included, and only
        // once the handler has finished.
        struct Done
        {
            std::atomic<int> *pending;
            ~Done() { --*pending; }
        } done{self.m_pending};
        // A null guard alone is ambiguous: m_hasContext tells a destroyed context from one that
        // was null from the start.
        if ((self.m_hasContext && self.m_guard->isNull()) || (self.m_wanted && !self.m_wanted())) {
            // A result nobody takes (the screen left while its rows were read) can be a whole
            // list: it is freed off the window's thread too.
            freeAway(std::move(delivery));
            return;
        }
        try {
            if (!failure) {
                delivery();
            } else if (self.m_failed) {
                self.m_failed(failureText(failure));
            }
        } catch (const std::exception &error) {
            qWarning().nospace() << "A " << self.m_handlerName
                                 << " result handler failed: " << error.what();
        } catch (...) {
            qWarning().nospace() << "A " << self.m_handlerName << " result handler failed.";
        }
    };
    if (!QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(deliver),
                                   Qt::QueuedConnection)) {
        // The closure was not queued, so its Done will never count down.
        --*m_pending;
    }
}

void Handoff::skip() const
{
    --*m_pending;
}

} // namespace core::detail
