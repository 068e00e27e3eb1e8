// End to end: the real `norvik` started offscreen with folders of its own,
// in this test's private network namespace; it boots, ignores SIGUSR1 and
// ends cleanly on SIGTERM, SIGINT and SIGHUP.
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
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
    bool Start(Run& run, bool renderDebug);
};

bool tst_norvik::Start(Run& run, bool renderDebug)
{
    run.home = std::make_unique<QTemporaryDir>();
    if (!run.home->isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QDir root(run.home->path());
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

QTEST_GUILESS_MAIN(tst_norvik)
#include "tst_norvik.moc"
