// Crash safety of saves: the test binary runs the current test function
// again as a child that saves in a loop, and the parent kills it with
// SIGKILL at seeded random moments, checking after every kill that what is
// on disk is whole (the old file or the new one, never a mix or a stub).
//
//   void killedMidSave()
//   {
//       if (CrashSave::InChild())
//       {
//           ... set up, one whole round of saves ...
//           CrashSave::Ready();
//           for (;;) ... save ...
//       }
//       const int kills = CrashSave::KillRepeatedly(folder, 12, 54321, 400, [&] { ... QVERIFY ... });
//       QCOMPARE(kills, 12);
//   }
//
// The child finds the folder in CrashSave::Folder().  It must print nothing
// else on standard output.  A data-driven function's child runs the same
// data row.  A child may time one round of its saves and hand it to Ready:
// with kOneRound for maxDelayMs the parent then kills within one round, so
// that the kills fall on the saves however busy the machine is.  The parent makes the folder with MakeFolder(), on
// a memory file system: the kills check a process's death, not a power cut,
// and the test's time must not hang on the disk's sync speed.  The test is
// bounded by its count of kills.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "support/memoryfolder.h"

namespace CrashSave
{

inline const char* ChildVariable() { return "NORVIK_CRASHSAVE_CHILD"; }

inline bool InChild() { return qEnvironmentVariableIsSet(ChildVariable()); }

// In the parent: a fresh folder for the saves, on a memory file system
// where there is one.
inline std::unique_ptr<QTemporaryDir> MakeFolder() { return MemoryFolder::Make(); }

// The folder the parent handed to the child.
inline QString Folder() { return qEnvironmentVariable(ChildVariable()); }

// KillRepeatedly's maxDelayMs for "within the round the child timed".
constexpr int kOneRound = -1;

// In the child: the set-up is done and saving starts now; `roundMs`, when
// given, is how long one round of the child's saves took.
inline void Ready(qint64 roundMs = -1)
{
    std::fprintf(stdout, "ready %lld\n", static_cast<long long>(roundMs));
    std::fflush(stdout);
}

// The test function (and data row) the child runs.
inline QString ChildFunction()
{
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag(); tag && *tag)
        function += QLatin1Char(':') + QString::fromLatin1(tag);
    return function;
}

// In the parent: `kills` times, starts the child for the current test
// function, waits for its Ready (at most 60 s), lets it save for a random
// 0 to maxDelayMs milliseconds (seeded; kOneRound: a random fraction of the
// round the child timed), kills it with SIGKILL, and runs `check`.  Stops
// at the first failed check.  Answers the kills made.
inline int KillRepeatedly(const QString& folder, int kills, unsigned seed, int maxDelayMs,
                          const std::function<void()>& check)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, qMax(maxDelayMs, 0));
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable()), folder);
    // A killed child removes no temporary folder of its own: it makes them
    // in one of the parent's, which goes with the parent.
    const QTemporaryDir childTemp;
    env.insert(QStringLiteral("TMPDIR"), childTemp.path());
    env.remove(QStringLiteral("NORVIK_TEST_ELSEWHERE"));  // the child runs its one function
    int made = 0;
    for (int i = 0; i < kills; ++i)
    {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {ChildFunction()});
        QByteArray out;
        const QDeadlineTimer deadline(60000);
        const auto readyLine = [&out]
        {
            const qsizetype at = out.indexOf("ready ");
            return at >= 0 && out.indexOf('\n', at) >= 0 ? at : -1;
        };
        while (readyLine() < 0 && !deadline.hasExpired() && child.state() != QProcess::NotRunning)
            if (child.waitForReadyRead(int(deadline.remainingTime())))
                out += child.readAllStandardOutput();
        const qsizetype at = readyLine();
        if (at < 0)
        {
            child.kill();
            child.waitForFinished();
            qWarning("crash-save child never became ready: %s", child.readAllStandardError().constData());
            return made;
        }
        const qint64 roundMs = out.mid(at + 6, out.indexOf('\n', at) - at - 6).trimmed().toLongLong();
        if (maxDelayMs == kOneRound && roundMs <= 0)
        {
            child.kill();
            child.waitForFinished();
            qWarning("crash-save child timed no round");
            return made;
        }
        // The moment of the kill is the point of the test, not a wait.
        const int delayMs = maxDelayMs == kOneRound ? int(fraction(random) * double(roundMs)) : delay(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        child.kill();  // SIGKILL
        child.waitForFinished();
        ++made;
        check();
        if (QTest::currentTestFailed())
            return made;
    }
    return made;
}

}  // namespace CrashSave
