// End to end: the real `norvik` started offscreen with folders of its own,
// in this test's private network namespace; it boots, ignores SIGUSR1 and
// ends cleanly on SIGTERM, SIGINT and SIGHUP.  A second start on the same
// folders hands over to the running copy and ends.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

namespace
{
const QRegularExpression kBooted(QStringLiteral("^(Debug: )?Booted in:\\s+(\\d+)\\s+ms$"),
                                 QRegularExpression::MultilineOption);

QStringList Lines(const QByteArray& text)
{
    QStringList lines = QString::fromLocal8Bit(text).split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
}  // namespace

class tst_norvik : public QObject
{
    Q_OBJECT

private slots:
    void bootAndQuit_data();
    void bootAndQuit();
    void secondStart_data();
    void secondStart();

private:
    struct Run
    {
        std::unique_ptr<QTemporaryDir> home;
        std::unique_ptr<QProcess> process;
        QByteArray out;
        QByteArray err;
        void Read()
        {
            out += process->readAllStandardOutput();
            err += process->readAllStandardError();
        }
    };
    bool Start(Run& run, bool renderDebug, const QString& home = QString());
    static bool Booted(Run& run)
    {
        return QTest::qWaitFor([&] { return run.Read(), kBooted.match(QString::fromLocal8Bit(run.err)).hasMatch(); },
                               60000);
    }
};

namespace
{
// The data folder of a start on `home`'s folders.
QString DataFolder(const QString& home) { return home + "/data/Tandrel/KX-Norvik V1.6.1 - Rev. 92418"; }

// Every entry under `folder` with its bytes (a folder as "/").
QMap<QString, QByteArray> Tree(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString path = it.next();
        QFile file(path);
        tree.insert(QDir(folder).relativeFilePath(path), it.fileInfo().isDir() ? QByteArray("/")
                                                         : it.fileInfo().isFile() && file.open(QIODevice::ReadOnly)
                                                             ? file.readAll()
                                                             : QByteArray("other"));
    }
    return tree;
}
}  // namespace

bool tst_norvik::Start(Run& run, bool renderDebug, const QString& home)
{
    if (home.isEmpty())
    {
        run.home = std::make_unique<QTemporaryDir>();
        if (!run.home->isValid())
            return false;
    }
    const QString folder = home.isEmpty() ? run.home->path() : home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QDir root(folder);
    for (const char* name : {"config", "data", "tmp", "home", "runtime"})
        if (!root.mkpath(name))
            return false;
    QFile::setPermissions(root.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", root.filePath("config"));
    env.insert("XDG_DATA_HOME", root.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
    env.insert("TMPDIR", root.filePath("tmp"));
    env.insert("HOME", root.filePath("home"));
    env.remove("QT_MESSAGE_PATTERN");
    env.remove("QT_LOGGING_RULES");
    if (renderDebug)
        env.insert("QSG_RENDERER_DEBUG", "render");
    else
        env.remove("QSG_RENDERER_DEBUG");

    run.process = std::make_unique<QProcess>();
    run.process->setProcessEnvironment(env);
    run.process->setWorkingDirectory(root.filePath("home"));
    run.process->start(NORVIK_BINARY, QStringList());
    return run.process->waitForStarted(10000);
}

void tst_norvik::bootAndQuit_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("renderDebug");
    // Each run boots the whole application: the render handler's run is
    // also the one that ends on SIGHUP.
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP, render debug") << int(SIGHUP) << true;
}

void tst_norvik::bootAndQuit()
{
    QFETCH(int, signal);
    QFETCH(bool, renderDebug);

    Run run;
    QVERIFY(Start(run, renderDebug));
    // The messages go to standard output only with the render handler.
    QByteArray& log = renderDebug ? run.out : run.err;
    QTRY_VERIFY_WITH_TIMEOUT((run.Read(), kBooted.match(QString::fromLocal8Bit(log)).hasMatch()), 60000);
    const QRegularExpressionMatch booted = kBooted.match(QString::fromLocal8Bit(log));
    QCOMPARE(booted.captured(1).isEmpty(), !renderDebug);
    QVERIFY(booted.captured(2).toLongLong() < 60000);

    // SIGUSR1 is ignored: the application keeps running.
    QCOMPARE(::kill(pid_t(run.process->processId()), SIGUSR1), 0);
    QVERIFY(!run.process->waitForFinished(500));
    QCOMPARE(run.process->state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(run.process->processId()), signal), 0);
    QVERIFY(run.process->waitForFinished(60000));
    run.Read();
    const QString failure = QString::fromLocal8Bit(run.out + "\n--- stderr ---\n" + run.err);
    QVERIFY2(run.process->exitStatus() == QProcess::NormalExit, qPrintable(failure));
    QVERIFY2(run.process->exitCode() == 0, qPrintable(failure));

    const QStringList lines = Lines(log);
    QVERIFY2(!lines.isEmpty(), qPrintable(failure));
    QCOMPARE(lines.last(), renderDebug ? QString("Debug: App finished") : QString("App finished"));
    // The about-to-quit step found the composition root, which the main
    // document built.
    QVERIFY2(!failure.contains("AppDestroyed Called before connectionInterface exists"), qPrintable(failure));
    // The main document loaded without a word from QML.
    QVERIFY2(!failure.contains("qrc:/") && !failure.contains("QML"), qPrintable(failure));
    if (renderDebug)
        QVERIFY2(!run.err.contains("Booted in"), run.err.constData());
}

// A second start on the same folders while the first runs: it hands over
// (the first brings its window forward and runs on, its data untouched) and
// ends with 0.  A first copy that cannot answer (stopped) or that runs on
// another host is named in one line, and the start ends with 1.  A copy that
// was killed stops no start.
void tst_norvik::secondStart_data()
{
    QTest::addColumn<QString>("first");  // "running", "stopped", "killed" or "elsewhere"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");  // the second start's line; <pid> and <host> the first's
    QTest::newRow("the first runs") << "running" << 0
                                    << "KX-Norvik is already running for this user: its window was brought forward";
    QTest::newRow("the first is stopped")
        << "stopped" << 1 << "KX-Norvik is already running for this user (process <pid> on <host>)";
    QTest::newRow("the first runs on another host")
        << "elsewhere" << 1 << "KX-Norvik is already running for this user (process 4242 on console-room-pc)";
    QTest::newRow("the first was killed") << "killed" << 0 << "";
}

void tst_norvik::secondStart()
{
    QFETCH(QString, first);
    QFETCH(int, exitCode);
    QFETCH(QString, line);

    Run one;
    qint64 pid = 4242;
    QString home;
    if (first == "elsewhere")
    {
        one.home = std::make_unique<QTemporaryDir>();
        QVERIFY(one.home->isValid());
        QVERIFY(QDir().mkpath(DataFolder(one.home->path())));
        QFile lock(DataFolder(one.home->path()) + "/norvik.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        QVERIFY(lock.write("4242\nnorvik\nconsole-room-pc\n") > 0);
        lock.close();
        home = one.home->path();
    }
    else
    {
        QVERIFY(Start(one, false));
        QVERIFY2(Booted(one), one.err.constData());
        home = one.home->path();
        pid = one.process->processId();
        if (first == "stopped")
            QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
        if (first == "killed")
        {
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
            QVERIFY(one.process->waitForFinished(10000));
        }
    }
    const QMap<QString, QByteArray> before = Tree(home + "/data");

    Run two;
    QVERIFY(Start(two, false, home));
    if (first == "killed")
    {
        // The lock of the killed copy is taken over: this start comes up.
        QVERIFY2(Booted(two), two.err.constData());
        QCOMPARE(::kill(pid_t(two.process->processId()), SIGTERM), 0);
        QVERIFY(two.process->waitForFinished(60000));
        two.Read();
        QVERIFY2(two.process->exitCode() == 0, two.err.constData());
        QVERIFY2(Lines(two.err).last() == "App finished", two.err.constData());
        return;
    }
    QElapsedTimer took;
    took.start();
    QVERIFY(two.process->waitForFinished(60000));
    two.Read();
    const QString failure = QString::fromLocal8Bit(two.out + "\n--- stderr ---\n" + two.err);
    QVERIFY2(two.process->exitStatus() == QProcess::NormalExit, qPrintable(failure));
    QVERIFY2(two.process->exitCode() == exitCode, qPrintable(failure));
    QString expected = line;
    expected.replace("<pid>", QString::number(pid)).replace("<host>", QSysInfo::machineHostName());
    QCOMPARE(Lines(two.err), QStringList{expected});
    QVERIFY(two.out.isEmpty());
    // The stopped copy was waited for as long as a start waits: 5 s.
    if (first == "stopped")
        QVERIFY2(took.elapsed() >= 4900, qPrintable(QString::number(took.elapsed())));
    // Nothing of the first's data was read into or written by the second.
    QCOMPARE(Tree(home + "/data"), before);
    if (first == "elsewhere")
        return;

    if (first == "stopped")
        QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    else
        QTRY_VERIFY_WITH_TIMEOUT((one.Read(), one.err.contains("\nAnother start: the window was brought forward\n")),
                                 20000);
    // The first runs on and ends as ever.
    QCOMPARE(one.process->state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
    QVERIFY(one.process->waitForFinished(60000));
    one.Read();
    QVERIFY2(one.process->exitCode() == 0, one.err.constData());
    QVERIFY2(Lines(one.err).last() == "App finished", one.err.constData());
}

QTEST_GUILESS_MAIN(tst_norvik)
#include "tst_norvik.moc"
