// The monitor on the kernel's own mount table: mounts, unmounts and moves of
// tmpfs file systems in a private mount namespace.
#include "platform/volumes/volumemonitor.h"
#include "support/volumeevents.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/mount.h>

class tst_volumemonitor_mounts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() keeps the test function from running, so nothing is mounted
        // unless the variable is set.
        if (!qEnvironmentVariableIsSet("NORVIK_PRIVATE_MOUNTS"))
            QSKIP("needs a private mount namespace (run through ctest)");
    }

    void followsTheKernelsMountTable()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString stick = root.path() + "/media/u/Stick";
        const QString renamed = root.path() + "/media/u/Renamed";
        QVERIFY(QDir().mkpath(stick));
        QVERIFY(QDir().mkpath(renamed));

        // Built after the directories and before the first mount, so that mount is a change and
        // not part of the starting set.
        cMacVolumeMonitor monitor;
        QSignalSpy spy(&monitor, &cMacVolumeMonitor::macVolumeChanged);
        QThread* seen = nullptr;
        connect(&monitor, &cMacVolumeMonitor::macVolumeChanged, this,
                [&seen](const QString&, bool) { seen = QThread::currentThread(); });

        QCOMPARE(::mount("norvik", stick.toLocal8Bit().constData(), "tmpfs", 0, nullptr), 0);
        // The kernel's change arrives through the event loop, which this macro keeps running for
        // up to 5 seconds until the events match.
        QTRY_COMPARE_WITH_TIMEOUT(Events(spy), (QList<Event>{{stick, true}}), 5000);
        QCOMPARE(seen, QThread::currentThread());

        spy.clear();
        // MS_MOVE ignores the file system type and data, hence the null pointers. One move gives
        // two events, the old path's removal first.
        QCOMPARE(::mount(stick.toLocal8Bit().constData(), renamed.toLocal8Bit().constData(), nullptr, MS_MOVE, nullptr),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(Events(spy), (QList<Event>{{stick, false}, {renamed, true}}), 5000);

        spy.clear();
        // Also leaves the directory unmounted, so that QTemporaryDir can delete it at the end.
        QCOMPARE(::umount(renamed.toLocal8Bit().constData()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Events(spy), (QList<Event>{{renamed, false}}), 5000);
    }
};

QTEST_GUILESS_MAIN(tst_volumemonitor_mounts)
#include "tst_volumemonitor_mounts.moc"
