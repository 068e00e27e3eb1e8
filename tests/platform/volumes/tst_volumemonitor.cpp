/*
 * Checks the mount parser on literal text and the volume monitor on a scripted mount table. In the
 * monitor tests a fake table is handed to a monitor, a spy is attached once construction has taken
 * in the first mounts, and a changed list must then come out as removed and added paths. The row
 * tests compare events in order, while the set of mount points has no order.
 */
#include "support/fakemounttable.h"

#include "platform/volumes/volumemonitor.h"
#include "support/volumeevents.h"

#include <QSignalSpy>
#include <QTest>

namespace
{

// Stands for a mount table that cannot be read: while mFail is set a read gives an empty byte
// array, whatever list Set() has stored.
class cFailingTable : public cFakeMountTable
{
public:
    using cFakeMountTable::cFakeMountTable;
    QByteArray ReadTable() override { return mFail ? QByteArray() : cFakeMountTable::ReadTable(); }
    bool mFail = false;
};

}  // namespace

class tst_volumemonitor : public QObject
{
    Q_OBJECT

private slots:
    void parsesMountInfoLines()
    {
        // The doubled backslashes leave the octal escapes \040 (32, a space) and \134 (92, a
        // backslash) in the text, and both must come back decoded. The cut-off line "71 22" and
        // the blank line add no point.
        const QByteArray table = "22 1 8:1 / / rw - ext4 /dev/vda rw\n"
                                 "69 22 0:41 / /media/u/My\\040Stick rw,relatime - vfat /dev/sdb1 rw\n"
                                 "70 22 0:42 / /media/u/back\\134slash rw - vfat /dev/sdc1 rw\n"
                                 "71 22\n"
                                 "\n";
        const QSet<QString> points = ParseMountPoints(table);
        QCOMPARE(points, (QSet<QString>{"/", "/media/u/My Stick", "/media/u/back\\slash"}));
    }

    void existingMountsRaiseNothing()
    {
        auto* table = new cFakeMountTable({"/", "/media/u/Stick"});
        cMacVolumeMonitor monitor(table);
        QSignalSpy spy(&monitor, &cMacVolumeMonitor::macVolumeChanged);
        QCOMPARE(monitor.MountPoints(), (QSet<QString>{"/", "/media/u/Stick"}));
        table->Set(table->mountPoints());
        QCOMPARE(spy.size(), 0);
        // The monitor becomes the table's QObject parent and so deletes it, which is why the tests
        // create tables with new and free none.
        QCOMPARE(table->parent(), &monitor);
    }

    void changesAreReported_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<Event>>("expected");
        QTest::newRow("mount") << QStringList{"/"} << QStringList{"/", "/media/u/Stick"}
                               << QList<Event>{{"/media/u/Stick", true}};
        QTest::newRow("unmount") << QStringList{"/", "/media/u/Stick"} << QStringList{"/"}
                                 << QList<Event>{{"/media/u/Stick", false}};
        QTest::newRow("relabel: old path gone first, then the new one")
            << QStringList{"/", "/media/u/Stick"} << QStringList{"/", "/media/u/Backup"}
            << QList<Event>{{"/media/u/Stick", false}, {"/media/u/Backup", true}};
        // The new list names B before A, so the expected A, B shows that the order comes from
        // sorting and not from the table.
        QTest::newRow("two at once, sorted") << QStringList{"/"} << QStringList{"/", "/media/u/B", "/media/u/A"}
                                             << QList<Event>{{"/media/u/A", true}, {"/media/u/B", true}};
        QTest::newRow("space in the name")
            << QStringList{"/"} << QStringList{"/", "/media/u/My Stick"} << QList<Event>{{"/media/u/My Stick", true}};
        QTest::newRow("stacked mount on a known point")
            << QStringList{"/", "/m"} << QStringList{"/", "/m", "/m"} << QList<Event>{};
    }

    void changesAreReported()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QList<Event>, expected);
        auto* table = new cFakeMountTable(before);
        cMacVolumeMonitor monitor(table);
        QSignalSpy spy(&monitor, &cMacVolumeMonitor::macVolumeChanged);
        table->Set(after);
        QCOMPARE(Events(spy), expected);
    }

    void failedReadIsNotAnUnmount()
    {
        auto* table = new cFailingTable({"/", "/media/u/Stick"});
        cMacVolumeMonitor monitor(table);
        QSignalSpy spy(&monitor, &cMacVolumeMonitor::macVolumeChanged);
        table->mFail = true;
        table->Set({"/"});
        QCOMPARE(spy.size(), 0);
        table->mFail = false;
        // No Set() comes before this rescan, so the lost stick is found against the mounts known
        // before the failed read. Had that read emptied them, "/" would now be reported as
        // mounted.
        monitor.Rescan();
        QCOMPARE(Events(spy), (QList<Event>{{"/media/u/Stick", false}}));
    }
};

QTEST_GUILESS_MAIN(tst_volumemonitor)
#include "tst_volumemonitor.moc"
