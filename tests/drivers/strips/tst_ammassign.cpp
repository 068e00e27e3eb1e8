// The AMM assignment driver: queued edits, console changes, recalls.

#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "drivers/strips/ammassigndriver.h"
#include "mirror/recipients/processing/ammrecipient.h"
#include "stripfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{
// Every signal of the driver, in the order it came.
struct SignalLog : QObject
{
    // One list for all three signals keeps their relative order, which separate spies would not
    // show.
    QStringList events;
    explicit SignalLog(cQtAmmAssignDriver* d)
    {
        connect(d, &cQtAmmAssignDriver::AssignSignal, this,
                [this](int a, int i) { events << QString("assign %1 %2").arg(a).arg(i); });
        connect(d, &cQtAmmAssignDriver::UnassignSignal, this,
                [this](int a) { events << QString("unassign %1").arg(a); });
        connect(d, &cQtAmmAssignDriver::ResetSignal, this, [this](int n) { events << QString("reset %1").arg(n); });
    }
};
}  // namespace

// A test sets up the mirror first, then calls build, then pushes edits or plays console messages
// and compares the signals, the frames and the driver's table.
class tst_ammassign : public QObject
{
    Q_OBJECT

    std::unique_ptr<StripHub> mHub;
    std::unique_ptr<cQtAmmAssignDriver> mDriver;
    std::unique_ptr<SignalLog> mLog;

    sNVAMM& amm() { return mHub->Live().amm; }
    void assignInMirror(int ammChannel, UBYTE input)
    {
        // The mask bit marks the channel as assigned and the array says to which input, so both
        // are written. The 64-bit one is needed because channels go up to 47, beyond a 32-bit
        // shift.
        amm().masks[AMM_MASK_ASSIGNED] |= u64(1) << ammChannel;
        amm().channels[ammChannel] = input;
    }
    // Reads one channel from a copy of the driver's whole table of 48; 255 means that no input is
    // assigned.
    UBYTE entry(int ammChannel)
    {
        UBYTE table[48];
        mDriver->GetAssignments(table);
        return table[ammChannel];
    }
    // Called by each test once its mirror is ready, as the driver reads its starting table from
    // there. The log is connected afterwards and so holds only later signals.
    void build()
    {
        cCMNetLocker lock;
        mDriver = std::make_unique<cQtAmmAssignDriver>();
        mLog = std::make_unique<SignalLog>(mDriver.get());
    }

private slots:
    void init()
    {
        mHub = std::make_unique<StripHub>();
        amm().masks[AMM_MASK_ASSIGNED] = 0;
        amm().count = 1;
        // Input 12 is a mono input, input 10 the left side of a stereo pair.
        mHub->Live().mixerConfig.stereo[0] |= ULONG(1) << (10 / 2);
        // The channel queries below answer from this table, so it is rebuilt after the stereo
        // setting has changed.
        RebuildChannelTable(mHub->Live());
        QCOMPARE(int(ChannelType(12)), int(CH_TYPE_INPUT));
        QVERIFY(!ChannelIsStereo(12));
        QVERIFY(ChannelIsStereo(10));
    }
    void cleanup()
    {
        {
            // The inner block releases the lock before the hub is destroyed. The log and the
            // driver go first, since the driver is registered with the hub.
            cCMNetLocker lock;
            mLog.reset();
            mDriver.reset();
        }
        mHub.reset();
    }

    void registrations()
    {
        build();
        std::vector<sListing> expected{{0, 19, 0}, {2, 2, 0}, {2, 3, 0}};
        for (int param : {13, 14})
            for (int n = 0; n < 48; ++n)
                expected.push_back({22, param, n});
        expected.push_back({22, 15, 0});
        QCOMPARE(mHub->Listings(mDriver.get()), expected);
        // Three recall interests, 48 channels for each of the parameters 13 and 14, and one for
        // the count: 3 + 96 + 1 = 100.
        QCOMPARE(mDriver->Registrations().size(), size_t(100));
    }

    void readsTheMirror()
    {
        assignInMirror(3, 7);
        amm().channels[4] = 9;  // not assigned: the mask decides
        amm().count = 2;
        build();
        QCOMPARE(int(entry(3)), 7);
        QCOMPARE(int(entry(4)), 255);
        QCOMPARE(int(entry(0)), 255);
        QCOMPARE(int(mDriver->GetAmmCount()), 2);
    }

    // Edits that match the current table, an assignment already held and the unassignment of a
    // free channel, produce neither a frame nor a signal.
    void heldAssignmentSendsNothing()
    {
        assignInMirror(5, 12);
        build();
        mDriver->PushAssign(5, 12);
        mDriver->PushUnassign(6);
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
        QVERIFY(mLog->events.isEmpty());
    }

    // Edits are queued in order and not merged: both frames go out in one tick, even though the
    // second undoes the first.
    void assignThenUnassignInOneTick()
    {
        build();
        mDriver->PushAssign(5, 12);
        mDriver->PushUnassign(5);
        QCOMPARE(mHub->network.count(), 0);
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), (QList<QByteArray>{Bytes({0xF7, 0x16, 0x16, 0x0D, 0x05, 0x00, 0x0C, 0x00}),
                                                            Bytes({0xF7, 0x16, 0x16, 0x0E, 0x05, 0x00, 0x00, 0x00})}));
        QCOMPARE(mLog->events, (QStringList{"assign 5 12", "unassign 5"}));
        QCOMPARE(int(entry(5)), 255);
        // The queue is empty after the first tick, so the total stays at two frames.
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 2);
    }

    void assignStaysInTheTable()
    {
        build();
        mDriver->PushAssign(40, 12);
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{Bytes({0xF7, 0x16, 0x16, 0x0D, 40, 0x00, 0x0C, 0x00})});
        // The table and the mirror agree after the tick, so the sent message was applied locally
        // as well.
        QCOMPARE(int(entry(40)), 12);
        QCOMPARE(int(amm().channels[40]), 12);
    }

    // The recipient takes mono inputs only: the signal has gone out, the
    // table keeps the mirror's value.
    void refusedAssignment()
    {
        build();
        LogCapture log;
        mDriver->PushAssign(2, 10);
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 1);
        QCOMPARE(mLog->events, QStringList{"assign 2 10"});
        QCOMPARE(int(entry(2)), 255);
        QVERIFY(log.contains("PARAM_AUTO_MIC_MIXER_ASSIGN Fail ChannelIndex:10"));
    }

    // 48 is the first channel past the end of the 48-entry table. It is turned away with a log
    // line when pushed, so not even a scan is requested.
    void ammChannelAbove47IsRefused()
    {
        build();
        LogCapture log;
        mDriver->PushAssign(48, 12);
        mDriver->PushUnassign(200);
        QVERIFY(!mHub->Hub().IsOnScanOnceList(mDriver.get()));
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
        QCOMPARE(log.count("cQtAmmAssignDriver::PushAssign AMM channel out of range (48)"), 1);
        QCOMPARE(log.count("cQtAmmAssignDriver::PushUnassign AMM channel out of range (200)"), 1);
    }

    void followsTheConsole()
    {
        build();
        mHub->FromConsole(Param7(DEST_AMM, 13, 7, 0, 12));
        QCOMPARE(int(entry(7)), 12);
        mHub->FromConsole(Param7(DEST_AMM, 14, 7, 0, 0));
        QCOMPARE(int(entry(7)), 255);
        QCOMPARE(mLog->events, (QStringList{"assign 7 12", "unassign 7"}));
        // A change that came from the console is taken over without being sent back.
        QCOMPARE(mHub->network.count(), 0);
    }

    void consoleAssignAbove47IsIgnored()
    {
        build();
        mHub->FromConsole(Param7(DEST_AMM, 13, 48, 0, 12));
        // Also when handed over directly.
        cCMNetMessage m = Param7(DEST_AMM, 13, 48, 0, 12);
        {
            cCMNetLocker lock;
            // Handing the message over directly bypasses the registrations, which cover channels 0
            // to 47 only, so this checks the driver's own range test.
            mDriver->EntrypointMessage(m);
        }
        QVERIFY(mLog->events.isEmpty());
        for (int n = 0; n < 48; ++n)
            QCOMPARE(int(entry(n)), 255);
    }

    // A whole-state update always gives a reset. A scene or show recall gives one only if the
    // assignments or the count differ from what the driver holds.
    void recalls_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("change");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("whole state, unchanged") << int(DEST_REGISTRY) << 19 << false << QStringList{"reset 1"};
        QTest::newRow("whole state, changed") << int(DEST_REGISTRY) << 19 << true << QStringList{"reset 2"};
        QTest::newRow("scene recall, unchanged") << int(DEST_SCENEMANAGER) << 3 << false << QStringList{};
        QTest::newRow("scene recall, changed") << int(DEST_SCENEMANAGER) << 3 << true << QStringList{"reset 2"};
        QTest::newRow("show recall, unchanged") << int(DEST_SCENEMANAGER) << 2 << false << QStringList{};
        QTest::newRow("show recall, changed") << int(DEST_SCENEMANAGER) << 2 << true << QStringList{"reset 2"};
    }
    void recalls()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(bool, change);
        QFETCH(QStringList, events);
        assignInMirror(1, 3);
        build();
        // Changes the mirror behind the driver's back, so the broadcast that follows is what makes
        // it read the new state.
        if (change)
        {
            assignInMirror(20, 4);
            amm().count = 2;
        }
        mHub->Broadcast(UBYTE(dest), UBYTE(param));
        QCOMPARE(mLog->events, events);
        // Channel 20 holds input 4 only in the changed rows, while channel 1 must survive the new
        // reading in all of them.
        QCOMPARE(int(entry(20)), change ? 4 : 255);
        QCOMPARE(int(entry(1)), 3);
    }

    void ammCount()
    {
        build();
        // The count is already 1 from init, so this message changes nothing and gives no reset;
        // the next one, with 2, does.
        mHub->FromConsole(ParamLong(DEST_AMM, 15, 1));
        QVERIFY(mLog->events.isEmpty());
        mHub->FromConsole(ParamLong(DEST_AMM, 15, 2));
        QCOMPARE(mLog->events, QStringList{"reset 2"});
        QCOMPARE(int(mDriver->GetAmmCount()), 2);
    }

    void otherMessages()
    {
        build();
        LogCapture log;
        const cCMNetMessage messages[] = {
            Param7(DEST_AMM, 17, 3, 0, 5),
            Param7(DEST_REGISTRY, 4, 3, 0, 0),
            Param7(DEST_SCENEMANAGER, 12, 0, 0, 0),
            Param7(DEST_MIXER, 27, 0, 0, 0),
        };
        for (cCMNetMessage m : messages)
        {
            cCMNetLocker lock;
            mDriver->EntrypointMessage(m);
        }
        QVERIFY(mLog->events.isEmpty());
        // Of the four messages only the one for the mixer, destination 7, is logged. The others
        // have a known destination with a parameter of no interest and are dropped silently.
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(log.count("Unexpected destination:7"), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ammassign)
#include "tst_ammassign.moc"
