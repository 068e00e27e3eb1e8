// The driver mutex is counted per thread, and in the Debug tree a thread
// that holds one may not take the global lock, ask for a scan, send or
// register: each case runs in a child process that must stop with a clear
// message.
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <memory>
#include <thread>

#include "drivers/core/drivermutex.h"
#include "drivers/core/paramdriverbase.h"
#include "support/driverfixture.h"

namespace
{
// Child-process modes: each holds a driver mutex and makes one forbidden call.
int RunChild(const char* mode)
{
    // The order matters: the driver registers itself while being built, which is one of the
    // forbidden calls, so the mutex is locked only after everything else is set up.
    DriverFixture f;
    cParamDriverBase d(14, DEST_MIXER, 5, 32, 5, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
    cDriverMutex m;
    cDriverMutexLocker lock(m);
    if (std::strcmp(mode, "lock") == 0)
        LockCMNet();
    else if (std::strcmp(mode, "scan") == 0)
        CMNetRequestScan(&d);
    else if (std::strcmp(mode, "send") == 0)
        d.SendValue(1);
    else if (std::strcmp(mode, "local") == 0)
        d.SendLocalMessage(*std::make_unique<cCMNetMessage>(d.GetMessage()), nullptr);
    else if (std::strcmp(mode, "register") == 0)
        d.Register(DEST_MIXER, 12, 5);
    // Reached when the call did not abort or the mode is unknown. The parent then sees a normal
    // exit and its test fails.
    return 0;
}
}  // namespace

class tst_drivermutex : public QObject
{
    Q_OBJECT

private slots:
    void countedPerThread()
    {
        cDriverMutex a;
        cDriverMutex b;
        QCOMPARE(CMNetDriverMutexesHeld(), 0);
        {
            cDriverMutexLocker la(a);
            QCOMPARE(CMNetDriverMutexesHeld(), 1);
            {
                // The standard lock wrapper has to be counted just like cDriverMutexLocker.
                std::unique_lock<cDriverMutex> lb(b);
                QCOMPARE(CMNetDriverMutexesHeld(), 2);
                // Starts at -1 so that the 0 checked below must have been written by the thread,
                // which holds nothing itself while this one holds two.
                int other = -1;
                std::thread t([&] { other = CMNetDriverMutexesHeld(); });
                t.join();
                QCOMPARE(other, 0);
            }
            QCOMPARE(CMNetDriverMutexesHeld(), 1);
            // Reads as (!b.try_lock()) == false, which is true when the lock was obtained. No
            // locker object owns it, so it is released by hand below.
            QVERIFY(!b.try_lock() == false);
            QCOMPARE(CMNetDriverMutexesHeld(), 2);
            b.unlock();
        }
        QCOMPARE(CMNetDriverMutexesHeld(), 0);
    }

    void allowedWithoutADriverMutex()
    {
        DriverFixture f;
        cParamDriverBase d(14, DEST_MIXER, 5, 32, 5, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        {
            // Taken and released before the calls: a count that did not return to 0 would stop the
            // Debug tree at LockCMNet.
            cDriverMutex m;
            cDriverMutexLocker lock(m);
        }
        LockCMNet();
        CMNetRequestScan(&d);
        d.SendValue(1);
        UnlockCMNet();
        // The one message comes from SendValue; the requested scan has not run, as no tick was
        // made.
        QCOMPARE(f.network.count(), 1);
    }

    void forbiddenCallsAbort_data()
    {
        // mode is what the child gets on its command line, operation the name its error message
        // must contain.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("operation");
        QTest::newRow("LockCMNet") << "lock"
                                   << "LockCMNet";
        QTest::newRow("CMNetRequestScan") << "scan"
                                          << "CMNetRequestScan";
        QTest::newRow("Send") << "send"
                              << "cCMNetObject::Send";
        QTest::newRow("SendLocalMessage") << "local"
                                          << "cCMNetObject::SendLocalMessage";
        QTest::newRow("Register") << "register"
                                  << "cKoDriverBase::Register";
    }
    void forbiddenCallsAbort()
    {
#ifdef NDEBUG
        QSKIP("the lock-order check is part of the Debug tree");
#endif
        QFETCH(QString, mode);
        QFETCH(QString, operation);
        QProcess child;
        // Runs this same executable again; main sees the two arguments and goes to RunChild
        // instead of the tests.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
        QVERIFY(child.waitForFinished(60000));
        // A child that returned from RunChild would report a normal exit, so this alone shows that
        // the call was stopped.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString err = QString::fromUtf8(child.readAllStandardError());
        QVERIFY2(err.contains(operation + QStringLiteral(" called while this thread holds 1 driver mutex(es)")),
                 qPrintable(err));
    }
};

int main(int argc, char** argv)
{
    // Comes before the application object and QTest, so the child runs just the one case and QTest
    // never sees its arguments.
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2]);
    QCoreApplication app(argc, argv);
    tst_drivermutex t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_drivermutex.moc"
