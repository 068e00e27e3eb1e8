// The standard driver: whole 32-bit LowData values, 16-bit values beside
// channel and mix, the mix filter, and a disabled driver that follows nothing.
#include <QtTest>

#include "drivers/core/stddriver.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{
// The only parameter Bench hands to Install. Drivers on it are expected to report IsWide(),
// drivers on kNarrow are not.
constexpr UBYTE kWide = 30;
constexpr UBYTE kNarrow = 20;

// Members are initialised in declaration order, so the hub and dest exist before Install uses
// them, and f is destroyed last. Keep this order, and declare the Bench before the drivers in a
// test so that they go first.
struct Bench
{
    DriverFixture f;
    UBYTE dest = 0;
    cStubRecipient* stub = cStubRecipient::Install(f.Hub(), dest, {kWide});
    eRegistryDest Dest() const { return eRegistryDest(dest); }
};
}  // namespace

class tst_stddriver : public QObject
{
    Q_OBJECT

private slots:
    // A wide driver drops the channel and mix it is given, with one log line for each. LogCapture
    // has to be in place before construction, because the constructor writes those lines.
    void lowDataValueTravelsWhole()
    {
        Bench b;
        LogCapture log;
        cStdDriver d(kWide, b.Dest(), 4, 2, 4, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(
            log.count(QStringLiteral("cStdDriver Ch:4 Mix:2 Param:30 Dest:%1 - LowData Params can't have a channel")
                          .arg(b.dest)),
            1);
        QCOMPARE(
            log.count(
                QStringLiteral("cStdDriver Ch:4 Mix:2 Param:30 Dest:%1 - LowData Params can't filter mix").arg(b.dest)),
            1);
        QVERIFY(d.IsWide());
        // Registered under channel 0 although the constructor was given channel 4.
        QVERIFY(d.IsRegistered({0, b.Dest(), kWide, 0}));

        QVERIFY(b.f.FromConsole(ParamLong(b.dest, kWide, 0x12345678)));
        QCOMPARE(d.GetValue(), ULONG(0x12345678));
        d.RequestScan();
        b.f.TickA();
        QCOMPARE(b.f.network.count(), 0);  // equal to the mirror

        QVERIFY(d.SetValue(0x87654321, false));
        d.RequestScan();
        b.f.TickA();
        // The value follows the parameter with its lowest byte first: 0x87654321 goes out as 21 43
        // 65 87, with no channel or mix bytes.
        QCOMPARE(b.f.network.frames(),
                 (QList<QByteArray>{Bytes({0xF7, b.dest, b.dest, kWide, 0x21, 0x43, 0x65, 0x87})}));
        QCOMPARE(b.f.Mirror(b.dest, 0, 0, kWide), ULONG(0x87654321));
        // The mirror now holds the value and no new scan was requested, so a second tick must not
        // repeat the frame.
        b.f.TickA();
        QCOMPARE(b.f.network.count(), 1);
    }

    // With scan on tick no RequestScan is needed. The frame is as long as the wide one, but
    // channel 4 and mix 2 take the place of two value bytes, and 0x1234 follows as 34 12.
    void sixteenBitValueBesideChannelAndMix()
    {
        Bench b;
        cStdDriver d(kNarrow, b.Dest(), 4, 2, 4, true, false, CMNET_OBJ_SCAN_ON_TICK);
        QVERIFY(!d.IsWide());
        QVERIFY(b.f.FromConsole(Param7(b.dest, kNarrow, 4, 2, 0xA55A)));
        QCOMPARE(d.GetValue(), ULONG(0xA55A));
        d.SetValue(0x1234, false);
        b.f.TickA();
        QCOMPARE(b.f.network.frames(), (QList<QByteArray>{Bytes({0xF7, b.dest, b.dest, kNarrow, 4, 2, 0x34, 0x12})}));
    }

    // The vectors are compared element by element, so the order of registration counts too. The
    // fifth constructor argument is 9 and the channel 4, so that swapping the two would show in
    // the listings.
    void attachRegistersInOrder()
    {
        Bench b;
        cStdDriver d(kNarrow, b.Dest(), 4, 2, 9, true, false, CMNET_OBJ_SCAN_NONE);
        std::vector<sListing> expected = {
            {0, 4, 9}, {0, 5, 9}, {0, 8, 4}, {0, 19, 0}, {2, 2, 0}, {2, 3, 0}, {b.dest, kNarrow, 4},
        };
        QCOMPARE(b.f.Listings(&d), expected);
        QCOMPARE(int(d.Registrations().size()), 7);
        cStdDriver shortForm(kNarrow, b.Dest(), CMNET_OBJ_SCAN_NONE);
        QCOMPARE(shortForm.GetChannel(), UBYTE(0));
        QCOMPARE(shortForm.GetMix(), UBYTE(0));
        QVERIFY(!shortForm.IsPerChannel());
        QVERIFY(shortForm.IsRegistered({0, b.Dest(), kNarrow, 0}));
    }

    // Messages go straight to EntrypointMessage, past the hub's routing, so the driver's own
    // checks decide. Another mix is dropped silently, another parameter is logged, and a message
    // of type 9 leaves the value alone.
    void mixFilterAndOtherMessages()
    {
        Bench b;
        cStdDriver d(kNarrow, b.Dest(), 4, 2, 9, true, true, CMNET_OBJ_SCAN_NONE);
        d.SetValue(0x1111, false);
        LogCapture log;
        cCMNetMessage otherMix = Param7(b.dest, kNarrow, 4, 3, 0x2222);
        d.EntrypointMessage(otherMix);
        QCOMPARE(d.GetValue(), ULONG(0x1111));
        QVERIFY(log.lines().isEmpty());
        cCMNetMessage otherParam = Param7(b.dest, kNarrow + 1, 4, 2, 0x2222);
        d.EntrypointMessage(otherParam);
        QCOMPARE(log.count(QStringLiteral("Unexpected destination:%1").arg(b.dest)), 1);
        cCMNetMessage indicator = Param7(b.dest, kNarrow, 4, 2, 0x2222);
        indicator.SetType(9);
        d.EntrypointMessage(indicator);
        QCOMPARE(d.GetValue(), ULONG(0x1111));
        b.stub->Set(kNarrow, 4, 2, 0x4444);
        cCMNetMessage update = ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SHOW);
        d.EntrypointMessage(update);
        // The update message does not carry 0x4444; the driver has to fetch it from the stub.
        QCOMPARE(d.GetValue(), ULONG(0x4444));
    }

    // The result tells whether the value changed; passing true as the second argument reports a
    // change even for an equal value.
    void setValueReportsChange()
    {
        Bench b;
        cStdDriver d(kWide, b.Dest(), CMNET_OBJ_SCAN_NONE);
        QVERIFY(d.SetValue(0xFFFFFFFF, false));
        QVERIFY(!d.SetValue(0xFFFFFFFF, false));
        QVERIFY(d.SetValue(0xFFFFFFFF, true));
        QCOMPARE(d.GetValue(), ULONG(0xFFFFFFFF));
    }

    void disabledFollowsNothing()
    {
        Bench b;
        cStdDriver d(kNarrow, b.Dest(), 4, 2, 9, true, false, CMNET_OBJ_SCAN_ON_TICK);
        d.UpdateFromNV(true);
        d.SetValue(0x0101, false);
        d.Retarget(5, 2, 9, false);
        QVERIFY(b.f.Listings(&d).empty());
        d.RequestScan();
        QVERIFY(!b.f.Hub().IsOnScanOnceList(&d));
        b.stub->Set(kNarrow, 4, 2, 0x0202);
        // The message must be accepted, so that the unchanged value below shows the driver
        // ignoring it and not a lost message.
        QVERIFY(b.f.FromConsole(ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SCENE)));
        QCOMPARE(d.GetValue(), ULONG(0x0101));
        // Disabled, its tick sends nothing.
        b.f.TickA();
        QCOMPARE(b.f.network.count(), 0);

        b.stub->Set(kNarrow, 5, 2, 0x0505);
        d.Retarget(5, 2, 9, true);
        // Enabling again fetches the value of the new channel 5, so the tick below finds nothing
        // to send.
        QCOMPARE(d.GetValue(), ULONG(0x0505));
        QCOMPARE(int(b.f.Listings(&d).size()), 7);
        QVERIFY(d.IsRegistered({0, b.Dest(), kNarrow, 5}));
        b.f.TickA();
        QCOMPARE(b.f.network.count(), 0);
    }

    void rangeFromTheRecipient()
    {
        Bench b;
        // Set before construction, so the limits are in place whenever the driver asks for them.
        b.stub->mMin = 1;
        b.stub->mMax = 0x7FFFFFFF;
        cStdDriver d(kWide, b.Dest(), CMNET_OBJ_SCAN_NONE);
        QCOMPARE(d.min(), 1);
        QCOMPARE(d.max(), 0x7FFFFFFF);
    }
};

QTEST_GUILESS_MAIN(tst_stddriver)
#include "tst_stddriver.moc"
