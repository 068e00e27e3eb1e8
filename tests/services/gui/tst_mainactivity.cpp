/*
 * Runs the main activity against the real application object and its threads, which are set up
 * once for the whole run. The first test shows that the activity connects to the application only
 * after the event loop has turned, and only once. The others cover its use as a QML singleton
 * owned by the engine, and the help page: opening it, a missing page, and the copy installed with
 * the program. Browser calls and log lines are captured by helper objects, so what the activity
 * did is read back from them. Tests that fetch the instance directly delete it at the end, so that
 * the next one starts with a new one.
 */
#include "support/logcapture.h"
#include "support/urlrecorder.h"

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "mirror/channels/channeltable.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "services/gui/mainactivity.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace
{

// This text is logged when the application object receives appMayTerminate here. Counting it
// therefore counts live connections: with two of them, one emission would add two entries.
const char* kNoRoot = "AppDestroyed Called before connectionInterface exists";

// The path is relative to the test executable, so the page written by openHelp() is the one the
// activity looks for. It needs a running QCoreApplication and is therefore a function and not a
// constant.
QString HelpPage() { return QCoreApplication::applicationDirPath() + "/../Resources/help/Connection_Help.html"; }

}  // namespace

class tst_mainactivity : public QObject
{
    Q_OBJECT

private slots:
    // The application object as start-up makes it, threads running, for the
    // whole run: the main activity connects to it.
    void initTestCase()
    {
        // The system is created before the application threads start, and the application is
        // installed as host only after that. The tests that fetch a main activity run with all
        // three steps done.
        mHub = CreateCMNetSystem();
        QVERIFY(mHub);
        cApplication::Instance()->StartThreads();
        // As the composition root does.
        iApplicationHost::Install(cApplication::Instance());
    }
    void cleanupTestCase()
    {
        // The application object goes first, before the network connection and the system that was
        // created ahead of it. The system setting and the channel table are reset last, leaving
        // nothing of this run behind.
        cApplication::Destroy();
        cNetworkConnection::DeleteInstance();
        delete mHub;
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    // Qt Test calls this after each test and each data row, even a failed one, so a page written
    // by one row cannot make the missing-page test find a file.
    void cleanup() { QFile::remove(HelpPage()); }

    void initialisedOnceAfterTheEventLoopStarts()
    {
        LogCapture log;
        cMainActivity* activity = cMainActivity::QmlInstance();
        QCOMPARE(cMainActivity::QmlInstance(), activity);
        // No parent means that whoever fetched the instance without a QML engine has to delete it,
        // as the tests here do.
        QVERIFY(!activity->parent());
        // No turn of the event loop yet: not connected.
        emit activity->appMayTerminate();
        QCOMPARE(log.count(kNoRoot), 0);

        // Emitted on every turn until the application object hears it: the
        // first that arrives is the only one counted.
        QDeadlineTimer deadline(2000);
        // The check comes before each new emission, so the loop stops after the first one that is
        // heard. The two-second deadline keeps a missing connection from hanging the run; the
        // comparison after the loop then fails with 0.
        while (log.count(kNoRoot) == 0 && !deadline.hasExpired())
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            emit activity->appMayTerminate();
        }
        QCOMPARE(log.count(kNoRoot), 1);

        // Another hand-shake connects nothing twice.
        emit activity->waitForEventLoop();
        QCoreApplication::processEvents();
        // Events are processed twice so that work posted while handling the first batch gets its
        // turn as well.
        QCoreApplication::processEvents();
        emit activity->appMayTerminate();
        // One emission adds one entry, 1 + 1 = 2. A doubled connection would give 3.
        QCOMPARE(log.count(kNoRoot), 2);
        delete activity;
    }

    void oneInstanceForEveryDocument()
    {
        qmlRegisterSingletonType<cMainActivity>("MainActivitySingleton", 1, 0, "MainActivity",
                                                &cMainActivity::QmlInstance);
        // Held by pointer because the engine has to be destroyed in the middle of the test, to see
        // what happens to the singleton.
        auto engine = std::make_unique<QQmlEngine>();
        // Each document stores the singleton and copies some of its properties, so the import, the
        // property reads and the method call are all evaluated when the document is created.
        const QByteArray document = "import QtQuick\nimport MainActivitySingleton 1.0\n"
                                    "QtObject { property var activity: MainActivity\n"
                                    "  property bool paused: MainActivity.appPaused\n"
                                    "  property string wifi: MainActivity.wifiNetworkName\n"
                                    "  property string note: MainActivity.notificationMessage\n"
                                    "  property string device: MainActivity.androidDeviceName() }\n";
        QList<QObject*> documents;
        for (int n = 0; n < 3; ++n)
        {
            QQmlComponent component(engine.get());
            // A different URL for each pass makes these three separate documents, not one loaded
            // three times.
            component.setData(document, QUrl(QStringLiteral("doc%1.qml").arg(n)));
            QObject* object = component.create();
            QVERIFY2(object, qPrintable(component.errorString()));
            // A root object made by create() belongs to the caller; as a child of the engine it is
            // deleted together with it.
            object->setParent(engine.get());
            documents.append(object);
        }
        QObject* activity = documents.first()->property("activity").value<QObject*>();
        QVERIFY(activity);
        for (QObject* d : documents)
        {
            QCOMPARE(d->property("activity").value<QObject*>(), activity);
            QCOMPARE(d->property("paused").toBool(), false);
            QCOMPARE(d->property("wifi").toString(), QString());
            QCOMPARE(d->property("note").toString(), QString());
            QCOMPARE(d->property("device").toString(), QString());
        }
        // JavaScript ownership lets the engine delete the singleton, so this test must not delete
        // it itself, unlike the others.
        QCOMPARE(QQmlEngine::objectOwnership(activity), QQmlEngine::JavaScriptOwnership);
        QCOMPARE(cMainActivity::QmlInstance(), activity);
        // QPointer turns null when its object dies, which makes the deletion visible without
        // touching freed memory.
        QPointer<QObject> watch(activity);
        engine.reset();  // deleted with the engine
        QVERIFY(watch.isNull());
    }

    void openHelp_data()
    {
        QTest::addColumn<QList<int>>("geometry");
        QTest::newRow("1,2,3,4") << QList<int>{1, 2, 3, 4};
        QTest::newRow("zeros") << QList<int>{0, 0, 0, 0};
        // Negative, very large and zero values must pass through unchanged: the geometry shows up
        // in the log line but does not decide whether the page opens.
        QTest::newRow("odd") << QList<int>{-5, 9999, 10, 0};
    }
    void openHelp()
    {
        QFETCH(QList<int>, geometry);
        // The help directory need not exist beside the test executable, and QFile::open() does not
        // create directories.
        QVERIFY(QDir().mkpath(QFileInfo(HelpPage()).absolutePath()));
        QFile page(HelpPage());
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        UrlRecorder browser;
        LogCapture log;
        cMainActivity* activity = cMainActivity::QmlInstance();
        // Handed to the browser: the page can say it opened.
        QVERIFY(activity->openHelp(geometry[0], geometry[1], geometry[2], geometry[3]));
        // A second call while help is already open must succeed again and reach the browser again,
        // which is why two log lines and two URLs are expected.
        QVERIFY(activity->openHelp(geometry[0], geometry[1], geometry[2], geometry[3]));
        activity->closeHelp();
        // Chained arg() calls fill the lowest remaining marker each time. The "odd" row gives
        // "Opening help(-5,9999,10,0)".
        const QString opening = QStringLiteral("Opening help(%1,%2,%3,%4)")
                                    .arg(geometry[0])
                                    .arg(geometry[1])
                                    .arg(geometry[2])
                                    .arg(geometry[3]);
        QCOMPARE(log.count(opening), 2);
        QCOMPARE(log.count("Failed to open help"), 0);
        const QUrl expected =
            QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/../Resources/help/Connection_Help.html");
        QCOMPARE(browser.opened, (QList<QUrl>{expected, expected}));
        QVERIFY(activity->helpInstalled());
        delete activity;
    }

    void missingHelpPageIsLogged()
    {
        QFile::remove(HelpPage());
        UrlRecorder browser;
        LogCapture log;
        cMainActivity* activity = cMainActivity::QmlInstance();
        QVERIFY(!activity->openHelp(1, 2, 3, 4));
        // The opening line is logged even though the call fails, so that line alone does not mean
        // that a page was shown.
        QCOMPARE(log.count("Opening help(1,2,3,4)"), 1);
        QCOMPARE(log.count("Failed to open help from URL:"), 1);
        QVERIFY(browser.opened.isEmpty());
        // The page can say where help belongs.
        QVERIFY(!activity->helpInstalled());
        // The location is meant for display, so it is the cleaned form of the path, with the ".."
        // step resolved.
        QCOMPARE(activity->helpPageLocation(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources/help/Connection_Help.html"));
        QVERIFY(!activity->helpPageLocation().contains(".."));
        QCOMPARE(activity->androidDeviceName(), QString());
        delete activity;
    }

    void helpPageShippedNextToTheProgram()
    {
        // Reads the page under NORVIK_PROGRAM_DIR and not the one at HelpPage(), whose content is
        // only a stub written by openHelp().
        QFile page(QStringLiteral(NORVIK_PROGRAM_DIR) + "/../Resources/help/Connection_Help.html");
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QByteArray text = page.readAll();
        QVERIFY(text.contains("<title>Connecting to a console</title>"));
        QVERIFY(text.contains("Offline"));
    }

private:
    // Created in initTestCase() and deleted in cleanupTestCase(); the tests in between do not
    // touch it.
    cCMNetSystem* mHub = nullptr;
};

QTEST_MAIN(tst_mainactivity)
#include "tst_mainactivity.moc"
