// The application object.  It starts "KX Find" discovery, so this test runs
// in a private network namespace.
#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "platform/share/filesharer.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "metering/offline/dummymetersource.h"
#include "mirror/channels/channeltable.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/syscallthread.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "protocol/net/unitfinder.h"
#include "support/logcapture.h"
#include "support/urlrecorder.h"

namespace
{
// Unit() and the finder lookups share this one name, so the units the tests report belong to the
// search whose count and list they check.
const QString kFind = QStringLiteral("KX Find");

// The tests use loopback addresses here and hand the result straight to SingleUnitFound, so no
// unit has to answer on the network.
sUnit Unit(const char* address, const char* name) { return sUnit{QHostAddress(address), name, kFind}; }

// Counts the ticks it is given on tick list A.
class TickCounter : public cCMNetObject
{
public:
    // The flag passed to the base selects the tick list. The count is atomic because the test
    // polls it from its own thread while the tick thread is running.
    TickCounter() : cCMNetObject(CMNET_OBJ_SCAN_ON_TICK) {}
    void ActionTick() override { ++ticks; }
    const char* GetName() const override { return "TickCounter"; }
    std::atomic<int> ticks{0};
};
}  // namespace

// Qt Test runs the private slots in declaration order, and these tests depend on it.
// errorBeforeTheObjectExists must come first because it needs a process without an application
// object, constructedState reads the log it saved, and threadsRunAndStopInOrder must stay last
// because it destroys the object the others share.
class tst_application : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void errorBeforeTheObjectExists();
    void constructedState();
    void heldErrorsDeliveredInOrder();
    void heldErrorReachesTheMainDocument();
    void refreshTwiceReportsEveryUnitLost();
    void suspendAndForeground();
    void mayTerminateWithoutCompositionRoot();
    void shareFileKeepsAUtf8Name();
    void dummyMeteringSwitchesTheSource();
    void instanceFromManyThreads();
    void threadsRunAndStopInOrder();

private:
    // Made in initTestCase and deleted in cleanupTestCase; the tests in between share it.
    cCMNetSystem* mHub = nullptr;
    // Log lines captured while the first ErrorMessage call made the application object. They are
    // kept because that moment cannot be repeated for constructedState.
    QStringList mConstructionLog;
};

void tst_application::initTestCase()
{
    mHub = CreateCMNetSystem();
    QVERIFY(mHub);
}

// Takes things down in the reverse of their dependence: the application first, then the network
// connection, then the hub. Destroy is called even though the last test already did so, which
// covers a run that stopped early or ran only selected functions.
void tst_application::cleanupTestCase()
{
    cApplication::Destroy();
    cNetworkConnection::DeleteInstance();
    CMNetSetNetworkFactory(nullptr);
    delete mHub;
    // Follows the delete so that the process-wide pointer is not left on a freed hub.
    CMNetSetSystem(nullptr);
    ResetChannelTable();
}

void tst_application::errorBeforeTheObjectExists()
{
    // Existing() only looks and does not create. Any earlier Instance() or ErrorMessage() call in
    // the process would make this check fail.
    QCOMPARE(cApplication::Existing(), nullptr);
    LogCapture log;
    // The static call makes the object itself, which is why Existing() returns one a few lines
    // further on.
    cApplication::ErrorMessage("T", "X");
    mConstructionLog = log.lines();

    cApplication* app = cApplication::Existing();
    QVERIFY(app != nullptr);
    QCOMPARE(cApplication::Instance(), app);
    QCOMPARE(log.count("ErrorMessage(T,X)"), 1);

    // Nothing listened yet: the error waits for the first receiver.
    QSignalSpy spy(app, &cApplication::errorMessage);
    // The macro runs the event loop while it waits. The spy was connected after the error was
    // raised, so a count of 1 shows that the error was held and not dropped.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 2000);
    QCOMPARE(spy[0][0].toString(), QString("T"));
    QCOMPARE(spy[0][1].toString(), QString("X"));
}

void tst_application::constructedState()
{
    cApplication* app = cApplication::Instance();
    // With no QObject parent, nothing else deletes the object; its life ends with
    // cApplication::Destroy().
    QCOMPARE(app->parent(), nullptr);
    // The finder, published for the connection code.
    QVERIFY(app->UnitFinder() != nullptr);
    QCOMPARE(app->UnitFinder()->parent(), app);
    QCOMPARE(ApplicationUnitFinder(), app->UnitFinder());
    QCOMPARE(app->UnitFinder()->FinderCount(kFind), 1);
    QCOMPARE(app->UnitFinder()->FindersNamed(kFind).size(), 1);
    // Threads made, not started; the name comes from start-up.
    QVERIFY(app->DispatchThread() && !app->DispatchThread()->isRunning());
    // The null test comes first in each of these pairs, so a missing object fails the check
    // instead of being dereferenced.
    QVERIFY(app->TickController() && !app->TickController()->Thread()->isRunning());
    QVERIFY(app->ApplicationName().isEmpty());
    app->SetApplicationName("KX-Norvik V1.6.1 - Rev. 92418");
    QCOMPARE(app->ApplicationName(), QString("KX-Norvik V1.6.1 - Rev. 92418"));

    // The error is logged first, then the object it needs is made.
    const QString device = "deviceName() ->  " + QHostInfo::localHostName();
    // indexOf wants the whole line to match, while the error line is searched by content because
    // it may carry other text around the message.
    const int deviceLine = mConstructionLog.indexOf(device);
    QVERIFY2(deviceLine >= 0, qPrintable(mConstructionLog.join('\n')));
    int errorLine = -1;
    for (int i = 0; i < mConstructionLog.size(); ++i)
        if (mConstructionLog[i].contains("ErrorMessage(T,X)"))
            errorLine = i;
    QVERIFY(errorLine >= 0 && errorLine < deviceLine);
}

void tst_application::heldErrorsDeliveredInOrder()
{
    // The spies of earlier tests ended with their functions, so nothing is connected to
    // errorMessage here and all three errors are held.
    cApplication* app = cApplication::Instance();
    cApplication::ErrorMessage("A", "1");
    cApplication::ErrorMessage("B", "2");
    cApplication::ErrorMessage("C", QString::fromUtf8("3 \xE2\x82\xAC"));
    // Lets the event loop turn once with no receiver. Held errors must survive this and not be
    // sent to nobody.
    QCoreApplication::processEvents();

    QSignalSpy first(app, &cApplication::errorMessage);
    QTRY_COMPARE_WITH_TIMEOUT(first.count(), 3, 2000);
    QCOMPARE(first[0], QVariantList({"A", "1"}));
    QCOMPARE(first[1], QVariantList({"B", "2"}));
    QCOMPARE(first[2], QVariantList({"C", QString::fromUtf8("3 \xE2\x82\xAC")}));

    // Delivered once: a later receiver does not get them again.
    QSignalSpy second(app, &cApplication::errorMessage);
    QCoreApplication::processEvents();
    QCOMPARE(second.count(), 0);

    // With a receiver, an error goes out at once.
    cApplication::ErrorMessage("D", "4");
    // Checked without running the event loop, so the signal has to be emitted inside the
    // ErrorMessage call. The first spy goes from 3 to 4 and the second from 0 to 1.
    QCOMPARE(first.count(), 4);
    QCOMPARE(second.count(), 1);
    QCOMPARE(second[0], QVariantList({"D", "4"}));
}

void tst_application::heldErrorReachesTheMainDocument()
{
    cApplication* app = cApplication::Instance();
    // Raised before the page exists, so the page can only get it through the held list.
    cApplication::ErrorMessage("Settings import", "The working copy could not be copied");

    // Declared before the page so that it is destroyed after it; the page needs its engine for as
    // long as it lives.
    QQmlEngine engine;
    engine.addImportPath(NORVIK_QML_DIR);
    QList<QQmlError> warnings;
    connect(&engine, &QQmlEngine::warnings, this, [&](const QList<QQmlError>& w) { warnings += w; });
    QQmlComponent component(&engine, QUrl::fromLocalFile(QString(NORVIK_QML_DIR) + "/controls/ErrorAlert.qml"));
    // errorSource is passed as an initial property so that it is set before creation completes,
    // not assigned to a finished page.
    std::unique_ptr<QObject> page(
        component.createWithInitialProperties({{"errorSource", QVariant::fromValue<QObject*>(app)}}));
    QVERIFY2(page, qPrintable(component.errorString()));

    QTRY_COMPARE_WITH_TIMEOUT(page->property("alertShown").toBool(), true, 2000);
    QCOMPARE(page->property("alertTitle").toString(), QString("Settings import"));
    QCOMPARE(page->property("alertText").toString(), QString("The working copy could not be copied"));
    // The count includes the error on show: 1 now, 2 once "Second" arrives. The first acknowledge
    // brings "Second" up and the next one hides the alert.
    QCOMPARE(page->property("pendingErrors").toInt(), 1);

    // A later error waits behind the one shown.
    cApplication::ErrorMessage("Second", "error");
    QCOMPARE(page->property("pendingErrors").toInt(), 2);
    QCOMPARE(page->property("alertTitle").toString(), QString("Settings import"));
    QVERIFY(QMetaObject::invokeMethod(page.get(), "acknowledge"));
    QCOMPARE(page->property("alertTitle").toString(), QString("Second"));
    QVERIFY(QMetaObject::invokeMethod(page.get(), "acknowledge"));
    QCOMPARE(page->property("alertShown").toBool(), false);
    // Destroyed before the warnings are checked, so that those raised during teardown count too.
    page.reset();
    // The message argument may be evaluated even when the check passes, so the conditional keeps
    // warnings[0] away from an empty list.
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.isEmpty() ? QString() : warnings[0].toString()));
}

void tst_application::refreshTwiceReportsEveryUnitLost()
{
    cApplication* app = cApplication::Instance();
    cMultiUnitFinder* finder = app->UnitFinder();
    QSignalSpy lost(finder, &cMultiUnitFinder::UnitLost);

    finder->SingleUnitFound(Unit("127.0.0.7", "FOH"));
    finder->SingleUnitFound(Unit("127.0.0.8", "Monitor"));
    app->RefreshUnitFinder();
    // A refresh reports each known unit as lost and empties the list, yet leaves one finder of
    // that name. A second finder would mean the old one had not been replaced.
    QCOMPARE(lost.count(), 2);
    QVERIFY(finder->FoundUnits(kFind).isEmpty());
    QCOMPARE(finder->FinderCount(kFind), 1);

    finder->SingleUnitFound(Unit("127.0.0.9", "Stage"));
    app->RefreshUnitFinder();
    QCOMPARE(lost.count(), 3);
    // The spy keeps counting across both refreshes: signals 0 and 1 came from the first, so index
    // 2 is the unit lost in the second.
    QCOMPARE(lost[2][0].value<sUnit>(), Unit("127.0.0.9", "Stage"));
    QVERIFY(finder->FoundUnits(kFind).isEmpty());
    QCOMPARE(finder->FinderCount(kFind), 1);
}

void tst_application::suspendAndForeground()
{
    cApplication* app = cApplication::Instance();
    cMultiUnitFinder* finder = app->UnitFinder();
    QSignalSpy suspend(app, &cApplication::AppWillSuspendSignal);
    QSignalSpy foreground(app, &cApplication::AppWillEnterForegroundSignal);
    QSignalSpy lost(finder, &cMultiUnitFinder::UnitLost);

    finder->SingleUnitFound(Unit("127.0.0.7", "FOH"));
    // Invoked by name through the meta-object. The call returns false if no such slot exists, so a
    // renamed slot fails here.
    QVERIFY(QMetaObject::invokeMethod(app, "AppWillSuspendSlot"));
    QCOMPARE(suspend.count(), 1);
    QCOMPARE(lost.count(), 1);
    // Suspending removes the named search and reports its unit lost, but the cMultiUnitFinder
    // itself stays, as the last check of this test confirms.
    QCOMPARE(finder->FinderCount(kFind), 0);

    // No finder: refreshing does nothing.
    app->RefreshUnitFinder();
    QCOMPARE(finder->FinderCount(kFind), 0);
    QCOMPARE(lost.count(), 1);

    QVERIFY(QMetaObject::invokeMethod(app, "AppWillEnterForegroundSlot"));
    QCOMPARE(finder->FinderCount(kFind), 1);
    QVERIFY(QMetaObject::invokeMethod(app, "AppWillEnterForegroundSlot"));
    // A second foreground call finds the search already running and must not add another.
    QCOMPARE(finder->FinderCount(kFind), 1);
    // The foreground slot restores the search without emitting AppWillEnterForegroundSignal.
    QCOMPARE(foreground.count(), 0);
    QCOMPARE(suspend.count(), 1);
    QCOMPARE(ApplicationUnitFinder(), finder);
}

void tst_application::mayTerminateWithoutCompositionRoot()
{
    LogCapture log;
    // No connection interface has been set up in this test program, so the slot must get by
    // without one and leave a single log line.
    cApplication::Instance()->AppMayTerminateSlot();
    QCOMPARE(log.count("AppDestroyed Called before connectionInterface exists"), 1);
}

void tst_application::shareFileKeepsAUtf8Name()
{
    QTemporaryDir source;
    QTemporaryDir temp;
    QVERIFY(source.isValid() && temp.isValid());
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Set after both temporary directories are made, so only the share folder is affected by the
    // change.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    UrlRecorder recorder;

    // Outside Latin-1: lost if the path were narrowed on the way.
    const QString name = QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC \xCE\xA9.zip");
    QFile file(QDir(source.path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("zip");
    file.close();
    QQuickItem anchor;
    cApplication::Instance()->ShareFile(file.fileName(), "Sharing show", &anchor);
    // Read while TMPDIR still points at temp, since the folder is expected below that path.
    const QString share = cMacFileSharer::ShareFolder();

    qputenv("TMPDIR", oldTmp);
    QVERIFY(share.startsWith(temp.path()));
    // Looked up by the original name, so a name altered during the copy makes the open fail.
    QFile copy(QDir(share).filePath(name));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("zip"));
    QCOMPARE(recorder.opened.size(), 1);
}

void tst_application::dummyMeteringSwitchesTheSource()
{
    // The one synthetic meter source, a child of the application object,
    // idle until offline mode switches it on.
    const auto sources = cApplication::Instance()->findChildren<cDummyMeterSourceDriver*>();
    QCOMPARE(sources.size(), 1);
    cDummyMeterSourceDriver* source = sources.first();
    QVERIFY(!source->IsRunning());
    LogCapture log;
    cApplication::Instance()->SetDummyMetering(true);
    QVERIFY(source->IsRunning());
    cApplication::Instance()->SetDummyMetering(false);
    QVERIFY(!source->IsRunning());
    // Switching the source on and off must not write to the log.
    QVERIFY(log.lines().isEmpty());
}

void tst_application::instanceFromManyThreads()
{
    cApplication* app = cApplication::Instance();
    std::atomic<int> same{0};
    std::vector<std::thread> threads;
    // Each of the 4 threads compares 10000 times, so 40000 matches mean that no call returned
    // another object. The workers only tally; the result is checked after the joins, which also
    // keep the captured locals alive long enough.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 10000; ++i)
                    if (cApplication::Instance() == app)
                        ++same;
            });
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(same.load(), 40000);
}

void tst_application::threadsRunAndStopInOrder()
{
    cApplication* app = cApplication::Instance();
    TickCounter* counter = nullptr;
    {
        // The object is created, and later deleted, under the lock. The inner scope releases it
        // before the threads start.
        cCMNetLocker lock;
        counter = new TickCounter();
    }

    app->StartThreads();
    QVERIFY(app->DispatchThread()->isRunning());
    QCOMPARE(app->DispatchThread()->priority(), QThread::NormalPriority);
    QThread* tickThread = app->TickController()->Thread();
    // The dispatch thread must be running as soon as StartThreads returns, while the tick thread
    // is given up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(tickThread->isRunning(), 2000);
    QCOMPARE(tickThread->priority(), QThread::HighPriority);

    SetCMNetRunning(true);
    // Three ticks show that ticking repeats and was not a single call.
    QTRY_VERIFY_WITH_TIMEOUT(counter->ticks.load() >= 3, 5000);
    SetCMNetRunning(false);

    // The tick thread ends and goes before the dispatch thread.
    QStringList events;
    // The notes come from the ending threads as well as from the test thread, so the list needs a
    // lock.
    QMutex eventsMutex;
    const auto note = [&](const char* what)
    {
        QMutexLocker lock(&eventsMutex);
        events.append(what);
    };
    // A direct connection notes the end on the finishing thread itself. A queued one would wait
    // for this thread's event loop, which does not run before the list is compared.
    connect(
        tickThread, &QThread::finished, tickThread, [&] { note("tick thread ended"); }, Qt::DirectConnection);
    connect(app->TickController(), &QObject::destroyed, this, [&] { note("tick controller deleted"); });
    connect(
        app->DispatchThread(), &QThread::finished, app->DispatchThread(), [&] { note("dispatch thread ended"); },
        Qt::DirectConnection);
    connect(app->DispatchThread(), &QObject::destroyed, this, [&] { note("dispatch thread deleted"); });
    connect(app->UnitFinder(), &QObject::destroyed, this, [&] { note("finder deleted"); });

    cApplication::Destroy();
    QCOMPARE(cApplication::Existing(), nullptr);
    QCOMPARE(ApplicationUnitFinder(), nullptr);
    // Compared straight after Destroy, which therefore has to finish both threads and delete the
    // objects before it returns.
    QCOMPARE(events, QStringList({"tick thread ended", "tick controller deleted", "dispatch thread ended",
                                  "dispatch thread deleted", "finder deleted"}));
    {
        cCMNetLocker lock;
        // Deleted only after the threads have ended, so no tick can reach a freed counter.
        delete counter;
    }
}

// Creates a GUI-capable application object, which the QML page test relies on.
QTEST_MAIN(tst_application)
#include "tst_application.moc"
