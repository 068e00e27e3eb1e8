// Runs every test function (and data row) of a Qt Test in a process of its
// own, with XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR and HOME in a fresh
// temporary folder: preferences and data of one scenario never meet another's.
// The folder is on a memory file system where there is one (MemoryFolder).
//
// Under the offscreen platform the child has one screen of 800 x 600.
//
// Start each test function with NORVIK_SCENARIO().  In the parent it runs the
// same binary for the current function and data tag with the fresh folder and
// checks that the child passed; in the child it does nothing and the body runs.
// Files made in the process-wide initTestCase() belong to the child only.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "support/memoryfolder.h"
#include "support/splitmain.h"

namespace Scenario
{

inline const char* ChildVariable() { return "NORVIK_SCENARIO_CHILD"; }

inline bool InChild() { return qEnvironmentVariableIsSet(ChildVariable()); }

// The fresh folder of this child ("" in the parent).
inline QString Root() { return qEnvironmentVariable(ChildVariable()); }

inline bool RunInChild(QString& output)
{
    // On a memory file system: a scenario's saves sync, and its time must
    // not hang on the disk's.
    const auto made = MemoryFolder::Make();
    QTemporaryDir& root = *made;
    if (!root.isValid())
    {
        output = QStringLiteral("no temporary folder");
        return false;
    }
    const QString path = root.path();
    for (const char* sub : {"config", "data", "tmp", "home"})
        QDir(path).mkpath(QString::fromLatin1(sub));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path + QStringLiteral("/data"));
    env.insert(QStringLiteral("TMPDIR"), path + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("HOME"), path + QStringLiteral("/home"));
    env.insert(QString::fromLatin1(ChildVariable()), path);
    // The child runs the one function named on its command line, not those
    // its parent's CTest entry leaves to other entries.
    env.remove(QStringLiteral("NORVIK_TEST_ELSEWHERE"));
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")) == QLatin1String("offscreen"))
    {
        // One screen of 800 x 600.
        QFile screens(path + QStringLiteral("/screens.json"));
        if (!screens.open(QIODevice::WriteOnly) ||
            screens.write(R"({"screens": [{"name": "Offscreen", "x": 0, "y": 0, "width": 800, "height": 600,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        {
            output = QStringLiteral("cannot write the screen configuration");
            return false;
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
    }
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += ':' + QString::fromLocal8Bit(QTest::currentDataTag());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {name});
    const bool finished = child.waitForFinished(60000);
    output = QString::fromLocal8Bit(child.readAll());
    if (!finished)
        child.kill();
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace Scenario

#define NORVIK_SCENARIO()                                                     \
    do                                                                        \
    {                                                                         \
        if (!Scenario::InChild())                                             \
        {                                                                     \
            QString scenarioOutput;                                           \
            const bool scenarioPassed = Scenario::RunInChild(scenarioOutput); \
            if (!scenarioPassed)                                              \
                qInfo().noquote() << scenarioOutput;                          \
            QVERIFY2(scenarioPassed, "scenario failed in its own process");   \
            return;                                                           \
        }                                                                     \
    } while (false)

// main() of a scenario test: a GUI application object under this release's
// names (they key the settings store and the data folders).  Its functions
// may be shared out among CTest entries (splitmain.h).
#define NORVIK_SCENARIO_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                            \
    {                                                                                          \
        QGuiApplication app(argc, argv);                                                       \
        QCoreApplication::setOrganizationName(QStringLiteral("Tandrel"));                      \
        QCoreApplication::setApplicationName(QStringLiteral("KX-Norvik V1.6.1 - Rev. 92418")); \
        TestClass test;                                                                        \
        return QTest::qExec(&test, splitmain::Arguments(test, app.arguments()));               \
    }
