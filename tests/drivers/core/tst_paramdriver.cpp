// The parameter driver: registrations in order, the prebuilt message, the
// scan that sends only what the mirror lacks, LowData parameters, the mix
// filter, retargeting, and the tick while disabled.
#include <QtTest>

#include "drivers/core/paramdriverbase.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{
constexpr UBYTE kFader = 14;      // DEST_MIXER fader level
constexpr UBYTE kDirectOut = 19;  // DEST_MIXER direct-out source: a LowData parameter
constexpr UBYTE kMain = 32;       // mix 32: Main LR

class cSubDriver : public cParamDriverBase
{
public:
    using cParamDriverBase::cParamDriverBase;
    // Differs from the base class name, so the LowData test can tell which name the constructor's
    // log lines use.
    const char* GetName() const override { return "cSubDriver"; }
};

// Works on its own copy. Drivers keep their record sorted, so expected entries can be written in
// any order and sorted here before comparing.
std::vector<sDriverRegistration> Sorted(std::vector<sDriverRegistration> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

class tst_paramdriver : public QObject
{
    Q_OBJECT

private slots:
    void faderSendsOnceAtTheNextTickA()
    {
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        // Loads the mirror's value, so that driver and mirror agree and only the SetValue below
        // makes a difference.
        d.UpdateFromNV(true);
        // Guards the test itself: were the mirror already at 0x7F00, the scan would rightly send
        // nothing.
        QVERIFY(f.Mirror(DEST_MIXER, 5, kMain, kFader) != 0x7F00);
        QVERIFY(d.SetValue(0x7F00, false));
        d.RequestScan();
        d.RequestScan();  // one scan however often asked
        QCOMPARE(f.network.count(), 0);
        // A requested scan waits for tick A; tick B must not run it.
        f.TickB();
        QCOMPARE(f.network.count(), 0);
        f.TickA();
        // Destination 7 twice, parameter 14, channel 5, mix 32 (0x20), then 0x7F00 low byte first
        // as 00 7F.
        QCOMPARE(f.network.frames(), (QList<QByteArray>{Bytes({0xF7, 0x07, 0x07, 0x0E, 0x05, 0x20, 0x00, 0x7F})}));
        // Sending also brought the mirror up to date. The scans that follow therefore find nothing
        // to send, and the count stays at 1.
        QCOMPARE(f.Mirror(DEST_MIXER, 5, kMain, kFader), ULONG(0x7F00));
        f.TickA();
        f.TickB();
        d.RequestScan();
        f.TickA();
        QCOMPARE(f.network.count(), 1);
    }

    void equalToTheMirrorNeverSends_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("tick A") << int(CMNET_OBJ_SCAN_ON_TICK);
        QTest::newRow("tick B") << int(CMNET_OBJ_SCAN_ON_TICK_B);
        QTest::newRow("both") << int(CMNET_OBJ_SCAN_ON_BOTH_TICKS);
        QTest::newRow("on demand") << int(CMNET_OBJ_SCAN_ON_DEMAND);
    }
    void equalToTheMirrorNeverSends()
    {
        QFETCH(int, style);
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, eCMNetObjectScanStyle(style));
        d.UpdateFromNV(true);
        // Requests and both ticks are repeated, so every style gets its chance to scan.
        for (int i = 0; i < 3; ++i)
        {
            d.RequestScan();
            f.TickA();
            f.TickB();
        }
        // A console value is followed and never sent back.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 5, kMain, 0x1234)));
        // The console's message changed mirror and driver together, so the scan below sees no
        // difference and returns nothing to the console.
        QCOMPARE(d.GetValue(), UWORD(0x1234));
        d.RequestScan();
        f.TickA();
        f.TickB();
        QCOMPARE(f.network.count(), 0);
    }

    void styleNoneNeverSends()
    {
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, CMNET_OBJ_SCAN_NONE);
        d.SetValue(0x4242, false);
        d.RequestScan();
        QVERIFY(!f.Hub().IsOnScanOnceList(&d));
        // Called by hand, past the hub's scan list: even then a driver of this style must send
        // nothing.
        d.ActionTick();
        f.TickA();
        QCOMPARE(f.network.count(), 0);
    }

    void tickListDriverResendsWhatTheMirrorRefuses()
    {
        DriverFixture f;
        UBYTE dest = 0;
        // Install picks the destination itself and hands it back in dest, which the driver and the
        // expected frames then use.
        cStubRecipient* stub = cStubRecipient::Install(f.Hub(), dest);
        QVERIFY(stub);
        cParamDriverBase d(20, eRegistryDest(dest), 3, 1, 255, true, false, CMNET_OBJ_SCAN_ON_TICK);
        d.SetValue(0x0102, false);
        f.TickA();
        // 0x0102 travels as 02 01.
        QCOMPARE(f.network.frames(), (QList<QByteArray>{Bytes({0xF7, dest, dest, 20, 3, 1, 0x02, 0x01})}));
        // The stub stores it: no second send.
        f.TickA();
        QCOMPARE(f.network.count(), 1);
        // The mirror changes behind the driver's back (no message): the scan
        // sends the cached value again.
        stub->Set(20, 3, 1, 7);
        // The mirror holds 7 and the driver still 0x0102, so the comparison fails and the driver's
        // value goes out a second time.
        f.TickA();
        QCOMPARE(f.network.count(), 2);
        // The mirror is compared as a wide value: 0xFFFFFFFF is not 0xFFFF.
        d.SetValue(0xFFFF, false);
        stub->Set(20, 3, 1, 0xFFFFFFFF);
        // Cutting the mirror's value to 16 bits would give 0xFFFF, equal to the driver's, and this
        // third send would be missing.
        f.TickA();
        QCOMPARE(f.network.count(), 3);
        QCOMPARE(f.network.frames().last(), Bytes({0xF7, dest, dest, 20, 3, 1, 0xFF, 0xFF}));
    }

    void attachRegistersInOrder_data()
    {
        QTest::addColumn<bool>("perChannel");
        QTest::addColumn<int>("informIndex");
        QTest::newRow("per channel") << true << 9;
        QTest::newRow("per channel, no inform index") << true << 255;
        QTest::newRow("channel 0") << false << 9;
    }
    void attachRegistersInOrder()
    {
        QFETCH(bool, perChannel);
        QFETCH(int, informIndex);
        DriverFixture f;
        // Channel 5 and inform index 9 differ on purpose, which shows which of the two each
        // registration uses.
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, UBYTE(informIndex), perChannel, false, CMNET_OBJ_SCAN_NONE);
        std::vector<sDriverRegistration> expected;
        if (perChannel)
        {
            expected.push_back({0, DEST_MIXER, kFader, 5});
            // 255 stands for no inform index, and both registry entries that would use it are left
            // out.
            if (informIndex != 255)
            {
                expected.push_back({0, DEST_REGISTRY, 5, UWORD(informIndex)});
                expected.push_back({0, DEST_REGISTRY, 4, UWORD(informIndex)});
            }
        }
        else
        {
            // A driver that is not per channel listens under channel 0.
            expected.push_back({0, DEST_MIXER, kFader, 0});
        }
        // Registered under the driver's own channel in all rows, even where the mixer entry uses
        // channel 0 or there is no inform index.
        expected.push_back({0, DEST_REGISTRY, 8, 5});
        QVERIFY(d.Registrations() == Sorted(expected));
        // The system listeners are in the recipients' lists but not in the driver's record, so
        // they are added only for this comparison. The first row ends with seven listings: these
        // three and four of its own.
        std::vector<sListing> lists = {{0, 19, 0}, {2, 2, 0}, {2, 3, 0}};
        for (const sDriverRegistration& r : expected)
            lists.push_back({int(r.destination), r.parameter, r.channel});
        std::sort(lists.begin(), lists.end());
        QCOMPARE(f.Listings(&d), lists);
        // The message is built with channel 5 and mix 32 in every row, whatever channel the driver
        // listens on, and with the value bytes still 0.
        QCOMPARE(Bytes(d.GetMessage()), Bytes({7, 7, kFader, 5, kMain, 0, 0}));
        QCOMPARE(int(d.GetMessage().GetType()), 8);
        QCOMPARE(int(d.GetMessage().GetFramingFlag()), 0);
    }

    void noInformIndexIgnoresLibraryRecallOfItsStrip()
    {
        DriverFixture f;
        cParamDriverBase with(kFader, DEST_MIXER, 5, kMain, 5, true, false, CMNET_OBJ_SCAN_NONE);
        cParamDriverBase without(kFader, DEST_MIXER, 5, kMain, 255, true, false, CMNET_OBJ_SCAN_NONE);
        // A marker value: a driver that still holds 0x5555 after the paste has not read the mirror
        // again.
        with.SetValue(0x5555, false);
        without.SetValue(0x5555, false);
        // Paste data for channel 5 (type 1, index 5): informs key 5 of row 5.
        cCMNetMessage paste = ParamMessage(DEST_REGISTRY, {5, 15, 0, 5, 0}, 7);
        f.Deliver(paste, nullptr);
        QCOMPARE(with.GetValue(), UWORD(f.Mirror(DEST_MIXER, 5, kMain, kFader)));
        QCOMPARE(without.GetValue(), UWORD(0x5555));
    }

    void lowDataParameter_data()
    {
        QTest::addColumn<bool>("subclass");
        QTest::newRow("base") << false;
        QTest::newRow("subclass") << true;
    }
    void lowDataParameter()
    {
        QFETCH(bool, subclass);
        DriverFixture f;
        // Must exist before the driver, because the lines it is to catch are logged during
        // construction.
        LogCapture log;
        std::unique_ptr<cParamDriverBase> d;
        // Asks for both per channel and mix filter, which a LowData parameter cannot have; the
        // constructor logs each and turns it off.
        if (subclass)
            d = std::make_unique<cSubDriver>(kDirectOut, DEST_MIXER, 5, 3, 5, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        else
            d = std::make_unique<cParamDriverBase>(kDirectOut, DEST_MIXER, 5, 3, 5, true, true,
                                                   CMNET_OBJ_SCAN_ON_DEMAND);
        // The base class name is expected in the subclass row too: while a base constructor runs,
        // a virtual call does not yet reach the derived override.
        QCOMPARE(log.count(QStringLiteral(
                     "cParamDriverBase Ch:5 Mix:3 Param:19 Dest:7 - LowData Params can't have a channel")),
                 1);
        QCOMPARE(
            log.count(QStringLiteral("cParamDriverBase Ch:5 Mix:3 Param:19 Dest:7 - LowData Params can't filter mix")),
            1);
        QVERIFY(d->IsLowData());
        QVERIFY(!d->IsPerChannel());
        QVERIFY(!d->IsMixFiltered());
        // With per channel turned off, the registration falls back to channel 0, though the driver
        // was built for channel 5.
        QVERIFY(d->IsRegistered({0, DEST_MIXER, kDirectOut, 0}));
        QVERIFY(!d->IsRegistered({0, DEST_MIXER, kDirectOut, 5}));

        d->UpdateFromNV(true);
        // Picks a value that is sure to differ from the one just loaded, as an equal value would
        // not be sent.
        const UWORD v = UWORD(d->GetValue() == 0x0203 ? 0x0304 : 0x0203);
        d->SetValue(v, false);
        d->RequestScan();
        f.TickA();
        // A LowData message has no channel or mix; the value follows the parameter directly.
        // 0x0203 goes out as 03 02 and two zero bytes.
        QCOMPARE(f.network.frames(), (QList<QByteArray>{Bytes({0xF7, 7, 7, kDirectOut, v & 0xFF, v >> 8, 0, 0})}));
        // An incoming LowData value is read at byte 3.
        cCMNetMessage in = ParamLong(DEST_MIXER, kDirectOut, 0x0000BEEF);
        // The low 16 bits of the long value are taken, giving 0xBEEF.
        d->EntrypointMessage(in);
        QCOMPARE(d->GetValue(), UWORD(0xBEEF));
    }

    void mixFilter()
    {
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, true, CMNET_OBJ_SCAN_NONE);
        d.SetValue(0x1111, false);
        LogCapture log;
        // Registrations go by parameter and channel, not by mix, so this message for mix 3 does
        // reach the driver. The filter must drop it without changing the value or logging.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 5, 3, 0x2222)));
        QCOMPARE(d.GetValue(), UWORD(0x1111));
        QCOMPARE(log.count(QStringLiteral("Unexpected destination")), 0);
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 5, kMain, 0x3333)));
        QCOMPARE(d.GetValue(), UWORD(0x3333));
        // Another parameter of the driver's destination is not its own.
        cCMNetMessage other = Param7(DEST_MIXER, 12, 5, kMain, 1);
        // The driver is not registered for parameter 12, so the message is handed to it directly.
        // Unlike a foreign mix, a foreign parameter is logged.
        d.EntrypointMessage(other);
        QCOMPARE(log.count(QStringLiteral("Unexpected destination:7")), 1);
    }

    void setValueReportsChange()
    {
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, CMNET_OBJ_SCAN_NONE);
        QVERIFY(d.SetValue(0x100, false));
        QVERIFY(!d.SetValue(0x100, false));
        // The second argument forces the result: the value is already 0x100, yet the call reports
        // a change.
        QVERIFY(d.SetValue(0x100, true));
        QCOMPARE(d.GetValue(), UWORD(0x100));
    }

    void rangeFromTheRecipient()
    {
        DriverFixture f;
        UBYTE dest = 0;
        cStubRecipient* stub = cStubRecipient::Install(f.Hub(), dest);
        // The limits are set before the driver is built, so the test does not depend on when the
        // driver asks for them.
        stub->mMin = 10;
        stub->mMax = 0xFFF0;
        cParamDriverBase d(20, eRegistryDest(dest), 3, 1, 255, true, false, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(d.min(), 10);
        QCOMPARE(d.max(), 0xFFF0);
    }

    void retargetDisabled()
    {
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        d.UpdateFromNV(true);
        const UWORD before = d.GetValue();
        // The arguments are channel, mix, inform index and whether to enable. Disabling drops
        // every recorded registration, while the system listeners stay.
        d.Retarget(6, kMain, 6, false);
        QVERIFY(!d.IsEnabled());
        QVERIFY(d.Registrations().empty());
        QCOMPARE(f.Listings(&d), (std::vector<sListing>{{0, 19, 0}, {2, 2, 0}, {2, 3, 0}}));
        // Changes the mirror without the driver hearing of it, which leaves the two one apart.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 5, kMain, UWORD(before + 1))));
        QCOMPARE(d.GetValue(), before);
        d.RequestScan();
        // A request from a disabled driver is not even queued.
        QVERIFY(!f.Hub().IsOnScanOnceList(&d));
        // A whole-state update still re-reads (the old channel).
        QVERIFY(f.FromConsole(ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SCENE)));
        // Channel 5, not 6: a Retarget that disables does not take over the new channel. The value
        // read is the one the console set while the driver was not listening.
        QCOMPARE(d.GetValue(), UWORD(f.Mirror(DEST_MIXER, 5, kMain, kFader)));
        QCOMPARE(d.GetValue(), UWORD(before + 1));
    }

    void retargetEnabled()
    {
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        // Stored in the mirror while the driver still listens to channel 5. The 0x6006 found after
        // Retarget can therefore only come from reading the mirror again.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 6, kMain, 0x6006)));
        d.Retarget(6, kMain, 0x0106, true);
        QVERIFY(d.IsEnabled());
        QCOMPARE(d.GetChannel(), UBYTE(6));
        QCOMPARE(d.GetInformIndex(), UBYTE(6));  // the low byte of the 16-bit argument
        QCOMPARE(d.GetValue(), UWORD(0x6006));
        QVERIFY(d.IsRegistered({0, DEST_MIXER, kFader, 6}));
        QVERIFY(d.IsRegistered({0, DEST_REGISTRY, 4, 6}));
        QVERIFY(!d.IsRegistered({0, DEST_MIXER, kFader, 5}));
        // The prebuilt message has to follow the new channel, or the driver would listen to
        // channel 6 and send to channel 5.
        QCOMPARE(Bytes(d.GetMessage()), Bytes({7, 7, kFader, 6, kMain, 0, 0}));
        // The old channel's registration is gone, so this must not disturb the value of channel 6.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 5, kMain, 0x5005)));
        QCOMPARE(d.GetValue(), UWORD(0x6006));
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 6, kMain, 0x6116)));
        QCOMPARE(d.GetValue(), UWORD(0x6116));
    }

    // A disabled driver must not send its stale value over the console's.
    void disabledDriverDoesNotTick_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("tick A") << int(CMNET_OBJ_SCAN_ON_TICK);
        QTest::newRow("scan queued before disabling") << int(CMNET_OBJ_SCAN_ON_DEMAND);
    }
    void disabledDriverDoesNotTick()
    {
        QFETCH(int, style);
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, eCMNetObjectScanStyle(style));
        d.UpdateFromNV(true);
        // Moves the driver's value away from the mirror's, so that an enabled driver would send at
        // the next tick.
        d.SetValue(UWORD(d.GetValue() + 0x100), false);
        // For the on-demand row this queues the scan while the driver is still enabled. Refusing
        // new requests is then not enough; the tick itself has to check.
        d.RequestScan();
        // Target and inform index stay the same; only the enabled state changes.
        d.Retarget(5, kMain, 5, false);
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 5, kMain, 0x0777)));
        f.TickA();
        f.TickB();
        QCOMPARE(f.network.count(), 0);
        // Had the old value been sent, it would have replaced the console's 0x0777 here.
        QCOMPARE(f.Mirror(DEST_MIXER, 5, kMain, kFader), ULONG(0x0777));
    }

    // The GUI thread sets and asks; the dispatch thread sends at its tick.
    void realThreads()
    {
        DriverFixture f;
        std::unique_ptr<cParamDriverBase> d;
        {
            // The driver is built and loaded under the global lock, which is released before the
            // dispatch thread starts.
            cCMNetLocker lock;
            d = std::make_unique<cParamDriverBase>(kFader, DEST_MIXER, 5, kMain, 5, true, false,
                                                   CMNET_OBJ_SCAN_ON_DEMAND);
            d->UpdateFromNV(true);
        }
        f.StartThreads();
        QVERIFY(d->SetValue(0x7F00, false));
        d->RequestScan();
        // The tick comes from another thread at its own time, so the test waits for the frame
        // instead of expecting it at once.
        QTRY_COMPARE_WITH_TIMEOUT(f.network.count(), 1, 5000);
        QCOMPARE(f.network.frames().first(), Bytes({0xF7, 0x07, 0x07, 0x0E, 0x05, 0x20, 0x00, 0x7F}));
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, kFader, 5, kMain, 0x0400)));
        QCOMPARE(d->GetValue(), UWORD(0x0400));
        f.StopThreads();
        // Checked after the threads have stopped, so no late tick can add a frame: the console's
        // 0x0400 was not sent back.
        QCOMPARE(f.network.count(), 1);
        cCMNetLocker lock;
        d.reset();
    }

    void sendValueSendsWithoutComparing()
    {
        DriverFixture f;
        cParamDriverBase d(kFader, DEST_MIXER, 5, kMain, 5, true, false, CMNET_OBJ_SCAN_NONE);
        d.UpdateFromNV(true);
        // The value was just loaded and equals the mirror's, so a scan would send nothing.
        // SendValue skips that comparison, and the scan style does not hold it back either.
        d.SendValue(d.GetValue());
        QCOMPARE(f.network.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_paramdriver)
#include "tst_paramdriver.moc"
