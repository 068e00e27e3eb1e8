// The multiband-compressor holder of an FX unit over the drivers' bench:
// the drivers and meters at their parameter indexes and metering points,
// the band controls' ranges, the index checks of the accessors, the update
// signals, the firmware versions without link and release, and the
// retarget to another unit.
#include <QSignalSpy>
#include <QtTest>

#include "processing/fx/fxholderbench.h"
#include "processing/fx/mbcholder.h"
#include "support/logcapture.h"

// Drives a multiband-compressor holder through a bench that plays the console: values go in with
// FromConsole, and what the holder sends comes back through Sent. The tests read the drivers and
// meters through the holder's accessors and compare index, channel, range and signal counts. Each
// test gets a new bench from init on FX return 3, so a retarget or a firmware version set in one
// test does not reach the next.
class tst_mbcholder : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Declared after mStore, so a bench still alive at the end is destroyed before its directory.
    std::unique_ptr<FxHolderBench<cMBCDriverHolder>> mBench;

    cMBCDriverHolder* Holder() const { return mBench->holder.get(); }
    // Collects 20 pointers in a fixed order: 3 crossovers, 4 drivers for each of 4 bands, then the
    // slope. retargetToAnotherUnit compares two such lists, so the order must not vary between
    // calls.
    QList<cParamDriver*> Drivers() const
    {
        QList<cParamDriver*> out;
        for (UWORD i = 0; i < 3; ++i)
            out << Holder()->GetFreqDriver(i);
        for (UWORD b = 0; b < 4; ++b)
            out << Holder()->GetGainDriver(b) << Holder()->GetThresholdDriver(b) << Holder()->GetRatioDriver(b)
                << Holder()->GetInDriver(b);
        return out << Holder()->GetSlopeDriver();
    }

private slots:
    // FX return 3: unit 2.
    void init() { mBench = std::make_unique<FxHolderBench<cMBCDriverHolder>>(mStore, "tst_mbcholder", 3); }
    // Without this reset, init would build the next bench while the old one still exists, over the
    // same directory.
    void cleanup() { mBench.reset(); }

    void driversAtTheirIndexes()
    {
        // Comes first because the lines below dereference these pointers; a failed QCOMPARE leaves
        // the test.
        QCOMPARE(Drivers().count(nullptr), 0);
        QCOMPARE(int(Holder()->GetFreqDriver(0)->GetMix()), 20);
        QCOMPARE(int(Holder()->GetFreqDriver(2)->GetMix()), 22);
        QCOMPARE(int(Holder()->GetThresholdDriver(1)->GetMix()), 1);
        QCOMPARE(int(Holder()->GetInDriver(3)->GetMix()), 7);
        QCOMPARE(int(Holder()->GetGainDriver(0)->GetMix()), 8);
        QCOMPARE(int(Holder()->GetRatioDriver(3)->GetMix()), 15);
        QCOMPARE(int(Holder()->GetSlopeDriver()->GetMix()), 23);
        for (cParamDriver* d : Drivers())
        {
            QCOMPARE(int(d->GetChannel()), 2);
            QCOMPARE(d->GetDest(), DEST_FX);
        }
        // Ratio of the second band: 02 0D in the message matches channel 2 and index 13 (12 + 1),
        // and 60 81 is the value 0x8160, low byte first.
        Holder()->GetRatioDriver(1)->setValue(0x8160);
        QCOMPARE(mBench->Sent(), QStringList({"F7 17 17 0C 02 0D 60 81"}));
    }

    // A band threshold steps -80 to 0 dB, the make-up -6 to +18 dB: the
    // ends the band controls take from their drivers, on every unit.
    void bandRangesOnTheDrivers()
    {
        // The first pass checks FX return 3, the second FX send 4, since ranges must survive a
        // retarget.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (UWORD b = 0; b < 4; ++b)
            {
                // With -18 dB at 0x8000 and 1 dB per 16 codes, 0x7c20 is 62 steps down (-80 dB)
                // and 0x8120 is 18 steps up (0 dB).
                QCOMPARE(Holder()->GetThresholdDriver(b)->min(), 0x7c20);
                QCOMPARE(Holder()->GetThresholdDriver(b)->max(), 0x8120);
                QCOMPARE(Holder()->GetGainDriver(b)->min(), 0x7f40);
                QCOMPARE(Holder()->GetGainDriver(b)->max(), 0x8240);
            }
            mBench->Retarget(mBench->Send(4));
        }
    }

    void metersAtTheirPoints()
    {
        QCOMPARE(Holder()->gainMeterDrivers()->count(), 4);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(0)->MeteringPoint(), 49);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(3)->MeteringPoint(), 52);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(3)->Side(), cMeteringDriverBase::SIDE_LEFT);
        QCOMPARE(Holder()->thresholdMeterDrivers()->items().at(0)->MeteringPoint(), 42);
        QCOMPARE(Holder()->thresholdMeterDrivers()->items().at(3)->MeteringPoint(), 45);
        QCOMPARE(Holder()->leftMeterDriver()->MeteringPoint(), 46);
        // Left and right share point 46, so the point alone does not tell them apart.
        QCOMPARE(Holder()->rightMeterDriver()->MeteringPoint(), 46);
        QCOMPARE(Holder()->leftMeterDriver()->ChannelIndex(), 2);
    }

    void indexesOutOfRange()
    {
        LogCapture log;
        QCOMPARE(Holder()->GetGainDriver(4), nullptr);
        QCOMPARE(log.count("cMBCDriverHolder::GetGainDriver Band Index out of range : 4"), 1);
        QCOMPARE(Holder()->GetInDriver(65535), nullptr);
        QCOMPARE(log.count("cMBCDriverHolder::GetInDriver Band Index out of range : 65535"), 1);
        QCOMPARE(Holder()->GetThresholdDriver(9), nullptr);
        QCOMPARE(Holder()->GetRatioDriver(4), nullptr);
        // Sums the gain, in, threshold and ratio messages, one each. The crossover message says
        // "Freq Index" and is not counted here.
        QCOMPARE(log.count("Band Index out of range"), 4);
        QCOMPARE(Holder()->GetFreqDriver(3), nullptr);
        QCOMPARE(log.count("cMBCDriverHolder::GetFreqDriver Freq Index out of range : 3"), 1);
    }

    void consoleChangesAskForUpdates()
    {
        // The spies start after init, so signals from building the bench are not in the counts.
        QSignalSpy curves(Holder(), &cMBCDriverHolder::SPlaneUpdateSignal);
        QSignalSpy bands(Holder(), &cMBCDriverHolder::BandUpdateSignal);
        mBench->FromConsole(2, 12, 0x8100);  // ratio of band 1: the curves only
        QCOMPARE(curves.count(), 1);
        QCOMPARE(bands.count(), 0);
        mBench->FromConsole(2, 21, 30000);  // crossover 2: the bands too, queued
        QCOMPARE(curves.count(), 2);
        // Still 0 because the signal waits for the event loop, which QTRY_COMPARE then runs.
        QCOMPARE(bands.count(), 0);
        QTRY_COMPARE(bands.count(), 1);
        mBench->FromConsole(2, 23, 0x8010);  // slope
        mBench->FromConsole(2, 5, 0x8010);   // in of band 2
        QCOMPARE(curves.count(), 4);
        // Slope and in each add one to the earlier 1: queued band updates are not merged.
        QTRY_COMPARE(bands.count(), 3);
        QSignalSpy gains(Holder(), &cMBCDriverHolder::gainMeterDriversChanged);
        Holder()->gainMeterDrivers()->items().at(2)->SetGain(-512);
        QTRY_COMPARE(gains.count(), 1);
        // A new gain reduction asks for the curves as well, the fifth request in this test.
        QCOMPARE(curves.count(), 5);
    }

    void linkAndRelease_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<bool>("available");
        // Only 1.4.0 and 1.4.1 lack link and release. The older 1.3.1 has them, so a plain minimum
        // version would not do, and 2.4.0 shows that the major number counts.
        QTest::newRow("1.4.0") << 1 << 4 << 0 << false;
        QTest::newRow("1.4.1") << 1 << 4 << 1 << false;
        QTest::newRow("1.4.2") << 1 << 4 << 2 << true;
        QTest::newRow("1.3.1") << 1 << 3 << 1 << true;
        QTest::newRow("2.4.0") << 2 << 4 << 0 << true;
    }
    void linkAndRelease()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(bool, available);
        mBench->bench.hub->Hub().SetBoxInfo(DriverFixture::kBoxKX7, ULONG(major), UBYTE(minor), UBYTE(patch), 0, 0);
        QCOMPARE(Holder()->isLinkRelAvailable(), available);
        QSignalSpy changed(Holder(), &cMBCDriverHolder::isLinkRelAvailableChanged);
        // The target is the same unit as before, so the signal depends on the firmware version and
        // not on a new unit.
        mBench->Retarget(mBench->Return(3));
        QCOMPARE(changed.count(), available ? 0 : 1);
    }

    void retargetToAnotherUnit()
    {
        const QList<cParamDriver*> before = Drivers();
        cMeteringDriver* gain3 = Holder()->gainMeterDrivers()->items().at(3);
        cMeteringDriver* right = Holder()->rightMeterDriver();
        QSignalSpy curves(Holder(), &cMBCDriverHolder::SPlaneUpdateSignal);
        mBench->Retarget(mBench->Send(4));
        // Compares pointers: the holder must move its drivers to the new unit, not replace them,
        // so that pointers taken earlier stay valid.
        QCOMPARE(Drivers(), before);
        for (cParamDriver* d : before)
            QCOMPARE(int(d->GetChannel()), 3);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(3), gain3);
        QCOMPARE(gain3->MeterSource(), cMeteringDriverBase::SOURCE_FX_SEND);
        QCOMPARE(gain3->ChannelIndex(), 3);
        // The same meter was on the left side for FX return 3, so the side has to be set again
        // along with source and channel.
        QCOMPARE(gain3->Side(), cMeteringDriverBase::SIDE_RIGHT);
        QCOMPARE(Holder()->rightMeterDriver(), right);
        // The new unit's values, and once more at the end.
        QVERIFY(!curves.isEmpty());
    }
};

QTEST_MAIN(tst_mbcholder)
#include "tst_mbcholder.moc"
