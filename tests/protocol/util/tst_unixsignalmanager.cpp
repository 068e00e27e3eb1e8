// The signal tests run in a child process: the test starts its own
// executable with "--signal-child <mode>", so that signals, handlers and
// descriptor limits never touch the test runner itself.
#include "protocol/util/unixsignalmanager.h"
#include "protocol/wire/log.h"
#include "support/logcapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr const char* kChildFlag = "--signal-child";

void Say(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs the event loop once, bounded by a watchdog; prints "exec<n> <result>".
int RunLoop(QCoreApplication& app, int n, int watchdogMs)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &app, [] { QCoreApplication::exit(99); });
    watchdog.start(watchdogMs);
    const int rc = app.exec();
    std::printf("exec%d %d\n", n, rc);
    std::fflush(stdout);
    return rc;
}

int RunChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argv[2];

    if (mode == "loop1" || mode == "loop2")
    {
        cUnixSignalManager manager;
        if (!manager.IsWatching() || cUnixSignalManager::SetUpUnixHandler() != 0)
            return 3;
        Say("ready");
        RunLoop(app, 1, 10000);
        if (mode == "loop2")
            RunLoop(app, 2, 10000);
        return 0;
    }

    if (mode == "nomanager")
    {
        // The handler is installed but no pair exists yet: it must write
        // nowhere (descriptor 0 included) and leave errno alone.
        // Descriptor 0 becomes one end of a socket pair, so that anything
        // written to it shows up at the other end.
        int watch[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, watch) != 0 || ::dup2(watch[0], 0) != 0)
            return 3;
        if (cUnixSignalManager::SetUpUnixHandler() != 0)
            return 3;
        errno = EDOM;
        std::raise(SIGTERM);
        std::raise(SIGINT);
        if (errno != EDOM)
            return 4;
        char byte;
        if (::recv(watch[1], &byte, 1, MSG_DONTWAIT) != -1)
            return 5;  // the handler wrote to descriptor 0
        Say("alive");
        return 0;
    }

    if (mode == "nopair")
    {
        // Make every new descriptor fail while the manager is built, so the
        // pair cannot be created; the limit is restored right after, since the
        // sanitizer runtime needs descriptors for its own checks.  Log once
        // before, so the log's path is set up while descriptors are available.
        LOG_ERROR("%s", "child without descriptors");
        const int probe = ::open("/dev/null", O_RDONLY);
        if (probe < 0)
            return 3;
        ::close(probe);
        struct rlimit saved;
        ::getrlimit(RLIMIT_NOFILE, &saved);
        struct rlimit limit = saved;
        limit.rlim_cur = rlim_t(probe);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 3;
        cUnixSignalManager manager;
        ::setrlimit(RLIMIT_NOFILE, &saved);
        if (manager.IsWatching())
            return 4;
        if (cUnixSignalManager::SetUpUnixHandler() != 0)
            return 3;
        std::raise(SIGTERM);
        Say("alive");
        return 0;
    }

    if (mode == "raise2")
    {
        // Two SIGINTs in quick succession, each delivered before the loop
        // has served the first.
        cUnixSignalManager manager;
        if (!manager.IsWatching() || cUnixSignalManager::SetUpUnixHandler() != 0)
            return 3;
        QTimer::singleShot(0,
                           []
                           {
                               std::raise(SIGINT);
                               std::raise(SIGINT);
                           });
        RunLoop(app, 1, 10000);
        RunLoop(app, 2, 10000);
        return 0;
    }

    if (mode == "flood")
    {
        // No event loop drains the pair, so it fills up; the handler must
        // neither block nor change errno when its write fails.
        cUnixSignalManager manager;
        if (!manager.IsWatching() || cUnixSignalManager::SetUpUnixHandler() != 0)
            return 3;
        for (int i = 0; i < 20000; ++i)
        {
            errno = EDOM;
            std::raise(SIGTERM);
            if (errno != EDOM)
                return 4;
        }
        // The pending numbers still quit the loop once it runs.
        return RunLoop(app, 1, 10000) == 0 ? 0 : 5;
    }
    return 2;
}

}  // namespace

class tst_unixsignalmanager : public QObject
{
    Q_OBJECT

    struct sChild
    {
        QProcess process;
        QByteArray out;
    };

    static void StartChild(sChild& child, const char* mode)
    {
        child.process.setProgram(QCoreApplication::applicationFilePath());
        child.process.setArguments({kChildFlag, mode});
        child.process.start();
        QVERIFY(child.process.waitForStarted(5000));
    }

    static bool WaitForLine(sChild& child, const QByteArray& line, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (!child.out.contains(line + '\n'))
        {
            if (timer.elapsed() > ms)
                return false;
            child.process.waitForReadyRead(100);
            child.out += child.process.readAllStandardOutput();
            if (child.process.state() == QProcess::NotRunning)
            {
                child.out += child.process.readAllStandardOutput();
                return child.out.contains(line + '\n');
            }
        }
        return true;
    }

    static void Finish(sChild& child)
    {
        QVERIFY(child.process.waitForFinished(15000));
        child.out += child.process.readAllStandardOutput();
    }

private slots:
    void quitSignals_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
    }
    void quitSignals()
    {
        QFETCH(int, sig);
        sChild child;
        StartChild(child, "loop1");
        QVERIFY2(WaitForLine(child, "ready", 10000), child.out.constData());
        QCOMPARE(::kill(pid_t(child.process.processId()), sig), 0);
        Finish(child);
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY2(child.out.contains("exec1 0\n"), child.out.constData());  // the loop returned 0
    }

    void sigusr1IsIgnored()
    {
        sChild child;
        StartChild(child, "loop1");
        QVERIFY2(WaitForLine(child, "ready", 10000), child.out.constData());
        const pid_t pid = pid_t(child.process.processId());
        QCOMPARE(::kill(pid, SIGUSR1), 0);
        QVERIFY(!WaitForLine(child, "exec1 0", 500));
        QCOMPARE(child.process.state(), QProcess::Running);
        QCOMPARE(::kill(pid, SIGTERM), 0);
        Finish(child);
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY2(child.out.contains("exec1 0\n"), child.out.constData());
    }

    void firstOfTwoSigintsQuits()
    {
        sChild child;
        StartChild(child, "loop2");
        QVERIFY2(WaitForLine(child, "ready", 10000), child.out.constData());
        const pid_t pid = pid_t(child.process.processId());
        QCOMPARE(::kill(pid, SIGINT), 0);
        QVERIFY2(WaitForLine(child, "exec1 0", 10000), child.out.constData());
        QCOMPARE(child.process.state(), QProcess::Running);
        QCOMPARE(::kill(pid, SIGINT), 0);
        Finish(child);
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY2(child.out.contains("exec1 0\nexec2 0\n"), child.out.constData());
    }

    void twoSigintsInQuickSuccession()
    {
        sChild child;
        StartChild(child, "raise2");
        Finish(child);
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        // Each SIGINT asks for a quit: the first ends the first loop, the
        // second, still pending in the pair, ends the next one at once.
        QVERIFY2(child.out.contains("exec1 0\nexec2 0\n"), child.out.constData());
    }

    void handlerBeforeAnyManager()
    {
        sChild child;
        StartChild(child, "nomanager");
        Finish(child);
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY2(child.out.contains("alive\n"), child.out.constData());
    }

    void failedSocketPair()
    {
        sChild child;
        StartChild(child, "nopair");
        Finish(child);
        const QByteArray err = child.process.readAllStandardError();
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY2(child.out.contains("alive\n"), child.out.constData());
        QVERIFY2(err.contains("ERROR: Couldn't create signal socketpair"), err.constData());
    }

    void floodNeitherBlocksNorTouchesErrno()
    {
        sChild child;
        StartChild(child, "flood");
        Finish(child);
        QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.process.exitCode(), 0);
        QVERIFY2(child.out.contains("exec1 0\n"), child.out.constData());
    }

    void handlerInstallsInProcess()
    {
        // Installing in the runner itself is harmless: the handler has no
        // pair here unless a manager exists, and we restore the defaults.
        cUnixSignalManager manager;
        QVERIFY(manager.IsWatching());
        LogCapture log;
        QCOMPARE(cUnixSignalManager::SetUpUnixHandler(), 0);
        QVERIFY(log.lines().isEmpty());
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1})
        {
            struct sigaction current;
            QCOMPARE(::sigaction(sig, nullptr, &current), 0);
            QVERIFY(current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
            QCOMPARE(current.sa_flags & SA_RESTART, 0);
            std::signal(sig, SIG_DFL);
        }
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_unixsignalmanager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unixsignalmanager.moc"
