// The process steps before the GUI application: the environment, the choice
// of message handler and DebugMessageHandler itself.  The handler runs in a
// child process (this executable with "--handler-child"), so that the
// runner's own output and process stay untouched.
#include "app/shell/startup.h"

#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstring>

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

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argv[2]);
    QCoreApplication app(argc, argv);
    tst_startup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
