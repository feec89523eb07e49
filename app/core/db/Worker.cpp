#include "core/db/Worker.h"

#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace core {
namespace {

std::atomic<int> pendingJobs{0};

} // namespace

namespace detail {

void enqueueWorkerJob(QObject *context, std::function<Delivery()> job, FailureHandler failed)
{
    const Handoff handoff(context, std::move(failed), pendingJobs, "worker");
    // The future is not kept: the handoff delivers the result.
    static_cast<void>(QtConcurrent::run([handoff, job = std::move(job)] { handoff.run(job); }));
}

} // namespace detail

int pendingWorkerJobs()
{
    return pendingJobs.load();
}

} // namespace core
