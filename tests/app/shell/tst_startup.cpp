// The process steps before the GUI application: the environment, the choice
// of message handler and DebugMessageHandler itself; and the one copy per
// data folder (cSingleRun), with its answer timeout made short.  The handler runs in a
// child process (this executable with "--handler-child"), so that the
// runner's own output and process stay untouched.
#include "app/shell/startup.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/shell/singlerun.h"

namespace
{
constexpr const char* kChildFlag = "--handler-child";

// Prepares the process as main does, then sends one message of each kind.
int RunChild(const char* mode)
{
    const bool installed = PrepareProcessEnvironment();
    std::printf("installed=%d predictive=%s\n", installed ? 1 : 0,
                qgetenv("QT_ANDROID_ENABLE_WORKAROUND_TO_DISABLE_PREDICTIVE_TEXT").constData());
    std::fflush(stdout);
    qDebug("debug line");
    qWarning("warning line %d", 2);
    qCritical("critical line");
    qInfo("info line");
    if (std::strcmp(mode, "fatal") == 0)
        qFatal("fatal line");
    return 0;
}
}  // namespace

class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void applicationName();
    void handlerChoice_data();
    void handlerChoice();
    void fatalAborts();
    void singleRun_data();
    void singleRun();

private:
    QProcess* StartChild(const char* mode, const QByteArray* rendererDebug);
};

void tst_startup::applicationName()
{
    QCOMPARE(ApplicationNameText(), QString("KX-Norvik V1.6.1 - Rev. 92418"));
    QCOMPARE(QString(kOrganisationName), QString("Tandrel"));
}

QProcess* tst_startup::StartChild(const char* mode, const QByteArray* rendererDebug)
{
    auto* child = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_MESSAGE_PATTERN");
    env.remove("QT_LOGGING_RULES");
    env.remove("QT_ANDROID_ENABLE_WORKAROUND_TO_DISABLE_PREDICTIVE_TEXT");
    if (rendererDebug)
        env.insert("QSG_RENDERER_DEBUG", QString::fromLatin1(*rendererDebug));
    else
        env.remove("QSG_RENDERER_DEBUG");
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), {kChildFlag, mode});
    return child;
}

void tst_startup::handlerChoice_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("toStdout");
    QTest::newRow("unset") << false << QByteArray() << false;
    QTest::newRow("empty") << true << QByteArray("") << false;
    QTest::newRow("Render") << true << QByteArray("Render") << false;
    QTest::newRow("RENDER") << true << QByteArray("RENDER") << false;
    QTest::newRow("blank before") << true << QByteArray(" render") << false;
    QTest::newRow("blank after") << true << QByteArray("render ") << false;
    QTest::newRow("renderer") << true << QByteArray("renderer") << false;
    QTest::newRow("render") << true << QByteArray("render") << true;
}

void tst_startup::handlerChoice()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(bool, toStdout);

    QProcess* child = StartChild("all", set ? &value : nullptr);
    QVERIFY(child->waitForFinished(30000));
    QCOMPARE(child->exitStatus(), QProcess::NormalExit);
    QCOMPARE(child->exitCode(), 0);
    const QByteArray out = child->readAllStandardOutput();
    const QByteArray err = child->readAllStandardError();

    const QByteArray head = QByteArray("installed=") + (toStdout ? "1" : "0") + " predictive=1\n";
    if (toStdout)
    {
        QCOMPARE(out, head + "Debug: debug line\n"
                             "Warning: warning line 2\n"
                             "Critical: critical line\n"
                             "Info: info line\n");
        QVERIFY2(!err.contains("line"), err.constData());
    }
    else
    {
        // Qt's own handler: every message on standard error, none on output.
        QCOMPARE(out, head);
        for (const char* text : {"debug line", "warning line 2", "critical line", "info line"})
            QVERIFY2(err.contains(text), err.constData());
    }
}

void tst_startup::fatalAborts()
{
    const QByteArray render("render");
    QProcess* child = StartChild("fatal", &render);
    QVERIFY(child->waitForFinished(30000));
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    const QByteArray out = child->readAllStandardOutput();
    QVERIFY2(out.endsWith("Info: info line\nFatal: fatal line\n"), out.constData());
}

// A start on a data folder where nothing runs, where a copy runs and
// answers, and where the lock's copy does not answer (a socket that is never
// read): it runs, hands over, or names the copy after the timeout.
void tst_startup::singleRun_data()
{
    QTest::addColumn<QString>("running");  // "none", "answering", "silent"
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("line");  // <pid> and <host>: this process's
    QTest::newRow("nothing runs") << "none" << int(cSingleRun::eStart::First) << "";
    QTest::newRow("a copy runs and answers")
        << "answering" << int(cSingleRun::eStart::HandedOver)
        << "KX-Norvik is already running for this user: its window was brought forward";
    QTest::newRow("a copy runs and does not answer")
        << "silent" << int(cSingleRun::eStart::NotReached)
        << "KX-Norvik is already running for this user (process <pid> on <host>)";
}

void tst_startup::singleRun()
{
    QFETCH(QString, running);
    QFETCH(int, start);
    QFETCH(QString, line);
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString folder = data.path() + "/Tandrel/KX-Norvik";
    std::unique_ptr<cSingleRun> first;
    std::unique_ptr<QLockFile> lock;
    QLocalServer silent;
    if (running == "answering")
    {
        first = std::make_unique<cSingleRun>(folder);
        QCOMPARE(first->Start(), cSingleRun::eStart::First);
        QCOMPARE(first->Line(), QString());
    }
    else if (running == "silent")
    {
        QVERIFY(QDir().mkpath(folder));
        lock = std::make_unique<QLockFile>(folder + "/norvik.lock");
        QVERIFY(lock->tryLock(0));
        QVERIFY(silent.listen(folder + "/norvik.socket"));
    }
    std::unique_ptr<QSignalSpy> raised;
    if (first)
        raised = std::make_unique<QSignalSpy>(first.get(), &cSingleRun::raiseRequested);
    cSingleRun second(folder, 300);
    QElapsedTimer took;
    took.start();
    QCOMPARE(int(second.Start()), start);
    const qint64 elapsed = took.elapsed();
    QCOMPARE(second.Line(), QString(line)
                                .replace("<pid>", QString::number(QCoreApplication::applicationPid()))
                                .replace("<host>", QSysInfo::machineHostName()));
    if (running == "silent")
        QVERIFY2(elapsed >= 300, qPrintable(QString::number(elapsed)));
    if (running == "answering")
        QTRY_COMPARE(raised->size(), 1);
    // The first start's socket is a file in the data folder.
    if (running != "silent")
        QVERIFY(QFileInfo(folder + "/norvik.socket").exists());
}

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argv[2]);
    QCoreApplication app(argc, argv);
    tst_startup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
