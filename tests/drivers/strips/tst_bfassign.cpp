// DCA and mute-group membership drivers.

#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

#include "drivers/strips/mutegroupbfassigndriver.h"
#include "stripfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{
// Appears on the wire as 0x1B, the fourth byte of the frames in setOneBit. It also selects
// muteGroupAssign rather than dcaAssign as the mirror field to check.
constexpr UBYTE kParamMuteGroups = 27;
// Appears on the wire as 0x1D. make() compares against this value to decide the driver's last
// constructor argument, which is true for DCAs alone.
constexpr UBYTE kParamDcas = 29;
}  // namespace

// Each test gets a fresh StripHub and makes its drivers through make(). Data takes two paths. A
// local edit through setAssignState changes the driver's value at once and reaches the network and
// the mirror at the next TickA. A console message or broadcast goes through the hub to the driver,
// which emits internalBfAssignChanged each time it is told and valueChanged when its value
// differs. Tests set the mirror directly through dcaField and muteField.
class tst_bfassign : public QObject
{
    Q_OBJECT

    std::unique_ptr<StripHub> mHub;
    // Owns the drivers, so the raw pointers make() hands out stay valid until cleanup() clears the
    // vector.
    std::vector<std::unique_ptr<cQtMuteGroupBfAssignDriver>> mDrivers;

    // Builds the driver with the net lock held and returns a borrowed pointer. The vector may
    // reallocate on a later call, but the drivers themselves do not move because it stores
    // unique_ptrs.
    cQtMuteGroupBfAssignDriver* make(UBYTE param, UBYTE channel)
    {
        cCMNetLocker lock;
        mDrivers.push_back(
            std::make_unique<cQtMuteGroupBfAssignDriver>(param, DEST_MIXER, channel, param == kParamDcas));
        return mDrivers.back().get();
    }
    // References straight into the live mirror. Writing through them sends no message, so an
    // existing driver keeps its old value until something makes it read again.
    ULONG& dcaField(int ch) { return mHub->Live().channels[ch].dcaAssign; }
    ULONG& muteField(int ch) { return mHub->Live().channels[ch].muteGroupAssign; }

private slots:
    void init()
    {
        mHub = std::make_unique<StripHub>();
        // The tests compare whole values, such as 8 after setting bit 3, so the fields must start
        // with no other bit set. Channels 0 to 7 cover the ones used here.
        for (int ch = 0; ch < 8; ++ch)
            dcaField(ch) = muteField(ch) = 0;
    }
    void cleanup()
    {
        {
            // The drivers go first, under the lock, while the hub they are listed with still
            // exists. The inner scope releases the lock before the hub is destroyed.
            cCMNetLocker lock;
            mDrivers.clear();
        }
        mHub.reset();
    }

    void registrations_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("pastes");
        QTest::newRow("DCAs") << int(kParamDcas) << true;
        QTest::newRow("mute groups") << int(kParamMuteGroups) << false;
    }
    // Checks the exact set of (destination, parameter, index) keys under which the hub lists the
    // driver. The comparison depends on order, so the expected list is built in ascending key
    // order: 13 entries for a DCA driver, 5 for a mute-group driver.
    void registrations()
    {
        QFETCH(int, param);
        QFETCH(bool, pastes);
        cQtMuteGroupBfAssignDriver* d = make(UBYTE(param), 5);
        std::vector<sListing> expected{{0, 4, 5}};
        if (pastes)
            for (int i = 0; i < 8; ++i)
                expected.push_back({0, 5, i});
        expected.insert(expected.end(), {{0, 19, 0}, {2, 2, 0}, {2, 3, 0}, {7, param, 5}});
        QCOMPARE(mHub->Listings(d), expected);
        QCOMPARE(d->Registrations().size(), expected.size());
    }

    void readsTheMirror()
    {
        // 0x85 has bits 0, 2 and 7 set. It is written before the driver is made, because the
        // driver takes its starting value from the mirror.
        dcaField(5) = 0x85;
        auto* d = make(kParamDcas, 5);
        QCOMPARE(int(d->value()), 0x85);
    }

    void setOneBit_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("DCA 4") << int(kParamDcas) << Bytes({0xF7, 0x07, 0x07, 0x1D, 0x05, 0x03, 0x01, 0x00});
        QTest::newRow("mute group 4") << int(kParamMuteGroups)
                                      << Bytes({0xF7, 0x07, 0x07, 0x1B, 0x05, 0x03, 0x01, 0x00});
    }
    // Group index 3 becomes the bit 1 << 3 = 8. The frame does not carry the mask: its last bytes
    // are the parameter, channel 5, bit index 3 and the new state 1. After the first tick the
    // mirror also holds 8, so the second tick finds no difference and sends nothing.
    void setOneBit()
    {
        QFETCH(int, param);
        QFETCH(QByteArray, frame);
        auto* d = make(UBYTE(param), 5);
        QSignalSpy changed(d, &cQtMuteGroupBfAssignDriver::valueChanged);
        d->setAssignState(true, 3);
        QCOMPARE(int(d->value()), 8);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(mHub->network.count(), 0);
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{frame});
        QCOMPARE(param == kParamDcas ? dcaField(5) : muteField(5), ULONG(8));
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    // Bit 3 is already set (value 8) and bit 2 already clear, so both calls ask for the state
    // held. The driver must not even queue itself for a scan.
    void bitAlreadySetDoesNothing()
    {
        dcaField(5) = 8;
        auto* d = make(kParamDcas, 5);
        QSignalSpy changed(d, &cQtMuteGroupBfAssignDriver::valueChanged);
        d->setAssignState(true, 3);
        d->setAssignState(false, 2);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!mHub->Hub().IsOnScanOnceList(d));
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
    }

    // The value goes 0x02, 0x42, 0x40. The tick sends one frame per differing bit in ascending bit
    // order, not in call order: bit 1 cleared goes out before bit 6 set, although bit 6 was
    // changed first.
    void twoBitsLowerFirst()
    {
        dcaField(6) = 0x02;
        auto* d = make(kParamDcas, 6);
        d->setAssignState(true, 6);
        d->setAssignState(false, 1);
        QCOMPARE(int(d->value()), 0x40);
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), (QList<QByteArray>{Bytes({0xF7, 0x07, 0x07, 0x1D, 0x06, 0x01, 0x00, 0x00}),
                                                            Bytes({0xF7, 0x07, 0x07, 0x1D, 0x06, 0x06, 0x01, 0x00})}));
        QCOMPARE(dcaField(6), ULONG(0x40));
    }

    // A bit toggled and back before the tick sends nothing.
    void toggledBackSendsNothing()
    {
        auto* d = make(kParamDcas, 5);
        QSignalSpy changed(d, &cQtMuteGroupBfAssignDriver::valueChanged);
        d->setAssignState(true, 0);
        d->setAssignState(false, 0);
        // Both edits were real changes of the driver's value, so each one signals. The tick
        // compares the end result with the mirror, and both are 0.
        QCOMPARE(changed.count(), 2);
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
    }

    // Valid group indexes are 0 to 7. Index 8 is rejected before any state changes: the value
    // stays 0, no signal is emitted, no scan is queued and one line is logged.
    void groupAbove7IsRefused()
    {
        auto* d = make(kParamMuteGroups, 5);
        QSignalSpy changed(d, &cQtMuteGroupBfAssignDriver::valueChanged);
        LogCapture log;
        d->setAssignState(true, 8);
        QCOMPARE(int(d->value()), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!mHub->Hub().IsOnScanOnceList(d));
        QCOMPARE(log.count("setAssignState Channel:5 Param:27 - group index out of range (8)"), 1);
    }

    void consoleChange()
    {
        auto* d = make(kParamDcas, 5);
        QSignalSpy internal(d, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged);
        QSignalSpy changed(d, &cQtMuteGroupBfAssignDriver::valueChanged);
        // The last two arguments are the bit index and its state, so 2 and 1 set 1 << 2 = 4 in the
        // channel's value.
        mHub->FromConsole(Param7(DEST_MIXER, kParamDcas, 5, 2, 1));
        QCOMPARE(internal.count(), 1);
        QCOMPARE(internal.at(0).at(0).toUInt(), 4u);
        QCOMPARE(internal.at(0).at(1).toBool(), false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(d->value()), 4);
        // The same bit again: the driver is told, QML sees no change.
        mHub->FromConsole(Param7(DEST_MIXER, kParamDcas, 5, 2, 1));
        QCOMPARE(internal.count(), 2);
        QCOMPARE(changed.count(), 1);
        // The console's value is already in the mirror, so the driver has nothing to send back.
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
    }

    // With the real threads the console's change is announced on the
    // dispatch thread and reaches QML on the GUI thread, queued.
    void consoleChangeCrossesToTheGuiThread()
    {
        auto* d = make(kParamDcas, 5);
        // Atomic because the first lambda writes these on the dispatch thread while the test reads
        // them here. The plain variables below are written by a handler that runs on this thread.
        std::atomic<QThread*> toldOn{nullptr};
        std::atomic<int> told{0};
        QThread* changedOn = nullptr;
        int changed = 0;
        // The direct connection makes the lambda run on whichever thread emits. With the default
        // connection type it would be queued to the driver's own thread, and the check on toldOn
        // would prove nothing.
        connect(
            d, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged, d,
            [&]
            {
                toldOn = QThread::currentThread();
                ++told;
            },
            Qt::DirectConnection);
        connect(d, &cQtMuteGroupBfAssignDriver::valueChanged, d,
                [&]
                {
                    changedOn = QThread::currentThread();
                    ++changed;
                });
        mHub->StartThreads();
        QVERIFY(mHub->FromConsole(Param7(DEST_MIXER, kParamDcas, 5, 2, 1)));
        // The macro keeps processing events while it waits. Without that the queued update would
        // never be delivered to this thread.
        QTRY_COMPARE_WITH_TIMEOUT(int(d->value()), 4, 2000);
        QVERIFY(toldOn.load() != QThread::currentThread());
        QCOMPARE(changedOn, QThread::currentThread());
        QCOMPARE(changed, 1);
        QVERIFY(mHub->FromConsole(Param7(DEST_MIXER, kParamDcas, 5, 2, 1)));
        QTRY_COMPARE_WITH_TIMEOUT(told.load(), 2, 2000);
        // told reaches 2 on the dispatch thread. Processing events runs what has been queued by
        // then, so a wrongly repeated valueChanged could show up before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(changed, 1);
        // The threads stop while the locals captured by reference above still exist.
        mHub->StopThreads();
    }

    void recallsAlwaysTellTheDriver_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::newRow("scene recall") << int(DEST_SCENEMANAGER) << 3;
        QTest::newRow("show recall") << int(DEST_SCENEMANAGER) << 2;
        QTest::newRow("whole state") << int(DEST_REGISTRY) << 19;
    }
    // The first broadcast finds the mirror unchanged: the internal signal fires but valueChanged
    // does not. Then 0x11 (bits 0 and 4) is put in the mirror without a message, and the second
    // broadcast makes the driver pick it up.
    void recallsAlwaysTellTheDriver()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        auto* d = make(kParamMuteGroups, 5);
        QSignalSpy internal(d, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged);
        QSignalSpy changed(d, &cQtMuteGroupBfAssignDriver::valueChanged);
        mHub->Broadcast(UBYTE(dest), UBYTE(param));
        QCOMPARE(internal.count(), 1);
        QCOMPARE(changed.count(), 0);
        muteField(5) = 0x11;
        mHub->Broadcast(UBYTE(dest), UBYTE(param));
        QCOMPARE(internal.count(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(d->value()), 0x11);
    }

    // Paste and reset data of DCA indexes 0-7 reach DCA drivers of every
    // channel, whatever the kind; mute-group drivers only follow their own
    // channel's library recalls.
    void pastesAndLibraryRecalls()
    {
        auto* dca = make(kParamDcas, 5);
        auto* mute = make(kParamMuteGroups, 5);
        QSignalSpy dcaTold(dca, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged);
        QSignalSpy muteTold(mute, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged);
        for (UBYTE kind : {UBYTE(13), UBYTE(8), UBYTE(2)})
            for (UWORD index = 0; index < 8; ++index)
            {
                cCMNetMessage m = Param7(DEST_REGISTRY, 5, kind, 0, index);
                mHub->Inform(DEST_REGISTRY, 5, index, m);
            }
        // Three kinds times eight indexes gives 24 notices.
        QCOMPARE(dcaTold.count(), 24);
        QCOMPARE(muteTold.count(), 0);
        // The DCA driver is listed for indexes 0 to 7, so index 8 does not reach it.
        mHub->Inform(DEST_REGISTRY, 5, 8, Param7(DEST_REGISTRY, 5, 13, 0, 8));
        QCOMPARE(dcaTold.count(), 24);

        // Both drivers sit on channel 5, so the first recall adds one notice to each and the one
        // for channel 6 adds none: 1 for the mute driver, 24 + 1 = 25 for the DCA driver.
        mHub->Inform(DEST_REGISTRY, 4, 5, Param7(DEST_REGISTRY, 4, 5, 0, 0));
        mHub->Inform(DEST_REGISTRY, 4, 6, Param7(DEST_REGISTRY, 4, 6, 0, 0));
        QCOMPARE(muteTold.count(), 1);
        QCOMPARE(dcaTold.count(), 25);
    }

    // The first message differs from the driver's key in the channel, the second in the parameter.
    // Either difference must be enough to keep it away.
    void otherChannelLeavesTheDriverAlone()
    {
        auto* d = make(kParamDcas, 5);
        QSignalSpy internal(d, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged);
        mHub->FromConsole(Param7(DEST_MIXER, kParamDcas, 6, 2, 1));
        mHub->FromConsole(Param7(DEST_MIXER, kParamMuteGroups, 5, 2, 1));
        QCOMPARE(internal.count(), 0);
        QCOMPARE(int(d->value()), 0);
    }

    void otherMessages()
    {
        auto* d = make(kParamDcas, 5);
        QSignalSpy internal(d, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged);
        LogCapture log;
        const cCMNetMessage messages[] = {
            Param7(DEST_REGISTRY, 7, 5, 0, 0),
            Param7(DEST_SCENEMANAGER, 12, 0, 0, 0),
            Param7(DEST_AMM, 13, 5, 0, 0),
        };
        for (cCMNetMessage m : messages)
        {
            cCMNetLocker lock;
            // Calling the entry point directly skips the hub's listing, so the driver also sees
            // messages it never registered for. Unhandled registry and scene manager parameters
            // are dropped silently; a destination it does not handle is logged.
            d->EntrypointMessage(m);
        }
        QCOMPARE(internal.count(), 0);
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(log.count("Unexpected destination:22"), 1);
    }
};

// Creates a QCoreApplication, which is enough for the queued signals used here. The moc include
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_bfassign)
#include "tst_bfassign.moc"
