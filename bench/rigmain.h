// The main of a benchmark that talks over the network to a rig (an emulated
// console and the application's side): inside a private network namespace,
// with a settings store of its own and no window system, it builds the rig,
// runs the benchmarks and tears the rig down.  `global` is where the
// benchmark functions find the rig.  WaitFor is the event-loop wait the rig
// benchmarks share.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "privatenetns.h"

// Runs the event loop until the condition holds or the time is up; whether
// it held.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

template <class App, class Rig>
int RunRigBenchmarks(int argc, char** argv, const char* name, Rig*& global)
{
    if (!EnterPrivateNetns(argc, argv, name))
        return 1;
    QTemporaryDir store;
    if (!store.isValid())
        return 1;
    setenv("XDG_CONFIG_HOME", store.path().toLocal8Bit().constData(), 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tandrel"));
    QCoreApplication::setApplicationName(QStringLiteral("KX-Norvik ") + QString::fromLatin1(name));
    // The program's log lines would drown the figures (NORVIK_BENCH_LOG keeps them).
    if (!std::getenv("NORVIK_BENCH_LOG"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    Rig rig;
    global = &rig;
    const bool ready = rig.Build();
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    if (ready)
        benchmark::RunSpecifiedBenchmarks();
    else
        rc = 1;
    benchmark::Shutdown();
    rig.Tear();
    global = nullptr;
    return rc;
}
