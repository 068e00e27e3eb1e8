// Discovery between two network namespaces joined by a veth pair: the console
// emulator answers in one, a finder looks for it from the other.  The test
// makes both namespaces with private addresses that exist only inside them,
// runs itself inside each (ip netns exec) and removes them again.
#include "emulator/emulator.h"
#include "protocol/net/unitfinder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

// Both addresses share the /24 that Create appends, so each end reaches the other directly over
// the veth link and no route has to be added.
const QString kConsoleAddress = QStringLiteral("10.213.7.1");
const QString kAppAddress = QStringLiteral("10.213.7.2");
// Must not contain '|', because the finder's output line is split on that character.
const QString kConsoleName = QStringLiteral("Emulated Desk");

// Helper: the console side, until stdin closes or 20 s have passed.
int RunConsole(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cConsoleEmulator::sConfig config;
    config.mAddress = QHostAddress(QString::fromLocal8Bit(argv[2]));
    config.mName = QString::fromUtf8(argv[3]);
    config.mDiscovery = true;
    config.mHeartbeatMs = 0;
    cConsoleEmulator emulator(config);
    if (!emulator.Start())
    {
        std::printf("bind failed\n");
        return 1;
    }
    std::printf("ready\n");
    // Stdout is a pipe here and so block-buffered; without the flush the parent would wait for
    // "ready" in vain.
    std::fflush(stdout);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    // Capturing emulator by reference is sound because aboutToQuit is emitted while exec() is
    // still running, before the locals go.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { emulator.Stop(); });
    // The parent ends us by closing our stdin.
    auto* watch = new QTimer(&app);
    QObject::connect(watch, &QTimer::timeout, &app,
                     []
                     {
                         char c;
                         fd_set set;
                         FD_ZERO(&set);
                         FD_SET(0, &set);
                         timeval tv{0, 0};
                         // The zero timeout makes select a poll, so the event loop never blocks on
                         // stdin. A closed pipe counts as readable and read then returns 0, which
                         // quits; a byte that does arrive is swallowed and ignored.
                         if (select(1, &set, nullptr, nullptr, &tv) > 0 && read(0, &c, 1) <= 0)
                             QCoreApplication::quit();
                     });
    watch->start(50);
    return app.exec();
}

// Helper: a finder; prints the first unit found and how long it took.
int RunFinder(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    // Started before the finder is built, so the printed time covers the whole wait for its first
    // query; the test's lower bound relies on this.
    clock.start();
    cMultiUnitFinder finder;
    // Stays 1 when the 4 s limit ends the loop with no unit found.
    int rc = 1;
    QObject::connect(&finder, &cMultiUnitFinder::UnitFound, &app,
                     [&](sUnit unit)
                     {
                         // The test parses this line as name, address and milliseconds.
                         std::printf("found %s|%s|%lld\n", unit.mName.toUtf8().constData(),
                                     unit.mAddress.toString().toUtf8().constData(),
                                     static_cast<long long>(clock.elapsed()));
                         std::fflush(stdout);
                         rc = 0;
                         QCoreApplication::quit();
                     });
    finder.AddFinder(QStringLiteral("KX Find"));
    QTimer::singleShot(4000, &app, &QCoreApplication::quit);
    app.exec();
    return rc;
}

// The caller must call Remove after Create, even when Create fails, since a failed step leaves the
// earlier ones in place.
struct sNetns
{
    QString mConsole;
    QString mApp;
    QString mLinkConsole;
    QString mLinkApp;
    QString mError;

    // Runs one ip command to its end; error is written only on failure and must not be null.
    static bool Ip(const QStringList& args, QString* error)
    {
        QProcess ip;
        ip.setProcessChannelMode(QProcess::MergedChannels);
        ip.start(QStringLiteral("ip"), args);
        // Also false when ip could not be started, where there is no output to quote, hence
        // errorString.
        if (!ip.waitForFinished(10000))
        {
            *error = QStringLiteral("ip %1: %2").arg(args.join(' '), ip.errorString());
            return false;
        }
        if (ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0)
        {
            *error = QStringLiteral("ip %1: %2").arg(args.join(' '), QString::fromLocal8Bit(ip.readAll()).trimmed());
            return false;
        }
        return true;
    }

    bool Create()
    {
        // The pid keeps parallel runs apart. Interface names may have at most 15 characters on
        // Linux: "nvk", a seven-digit pid and one letter make 11.
        const QString tag = QString::number(getpid());
        mConsole = "norvik-" + tag + "-console";
        mApp = "norvik-" + tag + "-app";
        mLinkConsole = "nvk" + tag + "c";
        mLinkApp = "nvk" + tag + "a";
        // Order matters: the namespaces must exist before the link ends move into them, and
        // addresses come after the move because changing namespace drops an interface's addresses.
        const QList<QStringList> steps = {
            {"netns", "add", mConsole},
            {"netns", "add", mApp},
            {"link", "add", mLinkConsole, "type", "veth", "peer", "name", mLinkApp},
            {"link", "set", mLinkConsole, "netns", mConsole},
            {"link", "set", mLinkApp, "netns", mApp},
            {"-n", mConsole, "addr", "add", kConsoleAddress + "/24", "dev", mLinkConsole},
            {"-n", mApp, "addr", "add", kAppAddress + "/24", "dev", mLinkApp},
            {"-n", mConsole, "link", "set", "lo", "up"},
            {"-n", mApp, "link", "set", "lo", "up"},
            {"-n", mConsole, "link", "set", mLinkConsole, "up"},
            {"-n", mApp, "link", "set", mLinkApp, "up"},
        };
        for (const QStringList& step : steps)
            if (!Ip(step, &mError))
                return false;
        return true;
    }

    void Remove()
    {
        QString ignored;
        if (!mConsole.isEmpty())
            Ip({"netns", "del", mConsole}, &ignored);
        if (!mApp.isEmpty())
            Ip({"netns", "del", mApp}, &ignored);
        // Deleting one end of a veth pair deletes its peer, so mLinkApp needs no call.
        Ip({"link", "del", mLinkConsole}, &ignored);  // only if it never moved
    }
};

}  // namespace

class tst_discovery_netns : public QObject
{
    Q_OBJECT
private slots:
    void finderListsConsoleAcrossNamespaces()
    {
        if (geteuid() != 0)
            QSKIP("network namespaces need root: the two-namespace discovery round trip was not run");
        sNetns netns;
        if (!netns.Create())
        {
            // The guard below does not exist yet and QSKIP returns from the function, so the
            // partial setup is removed by hand.
            netns.Remove();
            QSKIP(qPrintable("cannot make the two network namespaces, round trip not run: " + netns.mError));
        }
        // A failing QVERIFY or QCOMPARE returns early, so removal sits in a destructor. Declared
        // before the processes, it runs after theirs, which kill any helper still running.
        struct sCleanup
        {
            sNetns& n;
            ~sCleanup() { n.Remove(); }
        } cleanup{netns};

        const QString self = QCoreApplication::applicationFilePath();
        QProcess console;
        console.start(QStringLiteral("ip"),
                      {"netns", "exec", netns.mConsole, self, "--console", kConsoleAddress, kConsoleName});
        QVERIFY(console.waitForStarted(5000));
        // The finder starts only once the emulator has reported itself started.
        QVERIFY(console.waitForReadyRead(10000));
        QCOMPARE(console.readLine().trimmed(), QByteArray("ready"));

        QProcess finder;
        finder.start(QStringLiteral("ip"), {"netns", "exec", netns.mApp, self, "--finder"});
        // Longer than the finder's own 4 s limit, so a fruitless search ends by itself and shows
        // up as empty output below.
        QVERIFY(finder.waitForFinished(15000));
        const QByteArray out = finder.readAllStandardOutput().trimmed();
        // Gives the console helper end-of-file on stdin, which its 50 ms poll turns into a normal
        // exit.
        console.closeWriteChannel();
        QVERIFY(console.waitForFinished(10000));

        QVERIFY2(out.startsWith("found "), out.constData());
        const QList<QByteArray> fields = out.mid(6).split('|');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(QString::fromUtf8(fields[0]), kConsoleName);
        QCOMPARE(QString::fromUtf8(fields[1]), kConsoleAddress);
        // The first query leaves one period after the finder is built.
        const qint64 ms = fields[2].toLongLong();
        QVERIFY2(ms < 2000, fields[2].constData());
        // With the check above, 900 to 1999 ms passes; 850 would mean an answer before the first
        // period was up.
        QVERIFY2(ms >= 900, fields[2].constData());
    }
};

int main(int argc, char** argv)
{
    // Checked before any QCoreApplication exists, since each helper builds its own, and before
    // QTest could reject the unknown option. The argc test covers argv[2] and argv[3], which
    // RunConsole reads unchecked.
    if (argc >= 4 && std::strcmp(argv[1], "--console") == 0)
        return RunConsole(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--finder") == 0)
        return RunFinder(argc, argv);
    QCoreApplication app(argc, argv);
    tst_discovery_netns test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_discovery_netns.moc"
