#pragma once

// How long the window's thread goes without answering input: while it runs one step of its own (a
// screen made and shown, a pass of the event loop that delivers rows and draws them, a screen
// closed), a key pressed waits. The screen benchmarks time every such step and keep the longest.
#include "core/base/FreeAway.h"
#include "core/i18n/LanguageSwitch.h"
#include "core/ui/Breakpoints.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QStackedLayout>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace benchsupport {

// The longest of the steps timed through it, in milliseconds.
class StallClock
{
public:
    template <typename Step> void time(Step &&step)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        m_longestMs = std::max(m_longestMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    // Runs the event loop until done() holds, each pass timed, with a millisecond between passes
    // as a user's input would find; then a few more passes, for what the window draws after.
    template <typename Done> void deliverUntil(const Done &done)
    {
        const auto pass = [this] {
            time([] { QCoreApplication::processEvents(); });
            QThread::msleep(1);
        };
        while (!done()) {
            pass();
        }
        for (int settle = 0; settle < 20; ++settle) {
            pass();
        }
    }

    double longestMs() const { return m_longestMs; }

private:
    double m_longestMs = 0;
};

// The window the screens are shown in, one for the run, as the program's main window holds its
// pages: a screen switch draws into the window's existing surface.
inline QWidget &screenHost()
{
    static QWidget *host = [] {
        auto *window = new QWidget;
        new QStackedLayout(window);
        window->resize(1280, 720);
        window->show();
        return window;
    }();
    return *host;
}

// The window thread's longest stall at the three moments a user feels one: the screen opened
// (made, shown, and what the user asks of it before its large rows: ask), its rows arriving and put
// on screen (every pass of the event loop until loaded() holds), and the screen left (closed with
// what it holds). The iteration's time is the longest of the three; each shows as a counter (the
// longest over the iterations) beside the goal of 16 ms, one frame.
template <typename Screen>
void measureStalls(benchmark::State &state, const std::function<std::unique_ptr<Screen>()> &make,
                   const std::function<bool(const Screen &)> &loaded,
                   const std::function<void(Screen &)> &ask = {})
{
    // A screen opened, its rows awaited and the screen left, each step timed on its clock.
    const auto visit = [&](StallClock &open, StallClock &arrive, StallClock &leave) {
        std::unique_ptr<Screen> screen;
        open.time([&] {
            screen = make();
            auto *pages = static_cast<QStackedLayout *>(screenHost().layout());
            pages->addWidget(screen.get());
            pages->setCurrentWidget(screen.get());
            QCoreApplication::processEvents();
        });
        if (ask) {
            arrive.deliverUntil([&] { return loaded(*screen); });
            open.time([&] {
                ask(*screen);
                QCoreApplication::processEvents();
            });
        }
        arrive.deliverUntil([&] { return loaded(*screen); });
        leave.time([&] {
            screen.reset();
            QCoreApplication::processEvents();
        });
        // What was handed to other threads to free ends before the next screen opens.
        core::freeingPool().waitForDone();
        QThreadPool::globalInstance()->waitForDone();
    };
    // Once before the time: what the program makes once per run (fonts, icons, pictures of the
    // first screen) is not what a switch between screens pays.
    {
        StallClock open;
        StallClock arrive;
        StallClock leave;
        visit(open, arrive, leave);
    }
    double opening = 0;
    double arrival = 0;
    double leaving = 0;
    for (auto _ : state) {
        StallClock open;
        StallClock arrive;
        StallClock leave;
        visit(open, arrive, leave);
        state.SetIterationTime(std::max({open.longestMs(), arrive.longestMs(), leave.longestMs()}) /
                               1e3);
        opening = std::max(opening, open.longestMs());
        arrival = std::max(arrival, arrive.longestMs());
        leaving = std::max(leaving, leave.longestMs());
    }
    state.counters["opening_ms"] = opening;
    state.counters["arrival_ms"] = arrival;
    state.counters["leaving_ms"] = leaving;
    state.SetLabel("longest stall of the window's thread, goal <= 16 ms");
}

// A change a user makes to an open screen, made one way then back, each way timed on its own (its
// counter's name first).
struct ChangeBackAndForth
{
    const char *thereCounter;
    std::function<void()> there;
    const char *backCounter;
    std::function<void()> back;
};

// The window narrowed across the narrow limit, then widened again. The window takes any width, as
// a user's window does under a desktop whose pages let it go down to their narrow layouts.
inline ChangeBackAndForth acrossTheNarrowLimit()
{
    return {"narrowing_ms",
            [] {
                QWidget &window = screenHost();
                window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
                window.setMinimumSize(0, 0);
                window.resize(core::kNarrowWidth - 40, 720);
            },
            "widening_ms", [] { screenHost().resize(1280, 720); }};
}

// The interface switched to the other language, then back.
inline ChangeBackAndForth languageSwitch()
{
    return {"switch_ms", [] { core::toggleLanguage(); }, "switch_back_ms",
            [] { core::toggleLanguage(); }};
}

// The window thread's longest stall while a screen, open with its rows (and what the user asks of
// it: ask), follows a change made one way then back (see acrossTheNarrowLimit, languageSwitch):
// each way, the change made, then every pass of the event loop until settled() holds, each timed.
// The iteration's time is the longer of the two ways; each shows as a counter (the longest over
// the iterations) beside the goal of 16 ms, one frame.
template <typename Screen>
void measureChangeStalls(benchmark::State &state,
                         const std::function<std::unique_ptr<Screen>()> &make,
                         const std::function<bool(const Screen &)> &settled,
                         const std::function<void(Screen &)> &ask, const ChangeBackAndForth &change)
{
    std::unique_ptr<Screen> screen = make();
    auto *pages = static_cast<QStackedLayout *>(screenHost().layout());
    pages->addWidget(screen.get());
    pages->setCurrentWidget(screen.get());
    const auto untimed = [&] {
        StallClock clock;
        clock.deliverUntil([&] { return settled(*screen); });
    };
    untimed();
    if (ask) {
        ask(*screen);
        untimed();
    }
    const auto way = [&](StallClock &clock, const std::function<void()> &apply) {
        clock.time([&] {
            apply();
            QCoreApplication::processEvents();
        });
        clock.deliverUntil([&] { return settled(*screen); });
    };
    // Once before the time: what the program makes once per run (the other language's font).
    {
        StallClock there;
        StallClock back;
        way(there, change.there);
        way(back, change.back);
    }
    double thereMs = 0;
    double backMs = 0;
    for (auto _ : state) {
        StallClock there;
        StallClock back;
        way(there, change.there);
        way(back, change.back);
        state.SetIterationTime(std::max(there.longestMs(), back.longestMs()) / 1e3);
        thereMs = std::max(thereMs, there.longestMs());
        backMs = std::max(backMs, back.longestMs());
    }
    state.counters[change.thereCounter] = thereMs;
    state.counters[change.backCounter] = backMs;
    state.SetLabel("longest stall of the window's thread, goal <= 16 ms");
    screen.reset();
    QCoreApplication::processEvents();
    core::freeingPool().waitForDone();
    QThreadPool::globalInstance()->waitForDone();
}

// How a stall benchmark runs: a few screens opened and closed, its time set by measureStalls.
inline void stallRuns(benchmark::internal::Benchmark *benchmark)
{
    benchmark->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

} // namespace benchsupport

// A list screen's two change benchmarks, resizeStalls and languageStalls, from its
// changeStalls(state, change): the window narrowed across the narrow limit and widened again, and
// the language switched and back.
#define VEL_CHANGE_STALLS(changeStalls)                                                            \
    void resizeStalls(benchmark::State &state)                                                     \
    {                                                                                              \
        changeStalls(state, benchsupport::acrossTheNarrowLimit());                                 \
    }                                                                                              \
    BENCHMARK(resizeStalls)->Apply(benchsupport::stallRuns);                                       \
    void languageStalls(benchmark::State &state)                                                   \
    {                                                                                              \
        changeStalls(state, benchsupport::languageSwitch());                                       \
    }                                                                                              \
    BENCHMARK(languageStalls)->Apply(benchsupport::stallRuns)
