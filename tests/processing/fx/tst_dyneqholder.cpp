// The dynamic-EQ holder of an FX unit over the drivers' bench: the band
// gain computed from threshold, direction and ratio, the band types, the
// bands the graph asks beyond the four dynamic ones, the meters, and the
// retarget to another unit.
#include <QSignalSpy>
#include <QtTest>

#include "processing/fx/dyneqholder.h"
#include "processing/fx/fxholderbench.h"
#include "support/logcapture.h"

// Feeds parameter values in as the console would and checks what the holder reports through its
// getters, its signals and the frames it sends. Each test function, and each data row, starts on a
// fresh bench bound to FX return 2, which is unit 1 because units count from zero. Values arrive
// through FromConsole and leave through Sent, which runs one tick A and then clears the recorded
// frames. Most parameters are stepped words: 0x8000 is index 0 and each index adds 16.
class tst_dyneqholder : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Built with a reference to mStore, which is declared first and therefore outlives it.
    std::unique_ptr<FxHolderBench<cDynEQDriverHolder>> mBench;

    cDynEQDriverHolder* Holder() const { return mBench->holder.get(); }

private slots:
    // FX return 2: unit 1.
    void init() { mBench = std::make_unique<FxHolderBench<cDynEQDriverHolder>>(mStore, "tst_dyneqholder", 2); }
    void cleanup() { mBench.reset(); }

    void bandGain_data()
    {
        // The inputs are raw console words; the expected gain is in 1/256 dB.
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("aboveBelow");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<int>("gain");
        // Threshold index -12 (-30 dB) unless said otherwise.
        QTest::newRow("below, ratio 37 (k 0.5)") << 0x7F40 << 0x8000 << 0x8250 << 3840;
        // Direction word 0x8010 is index 1. The expected 3840 is 15 x 256, so +15 dB.
        QTest::newRow("above: -50 dB, limited") << 0x7F40 << 0x8010 << 0x8250 << 3840;
        // 0x80B0 is index 11. With k = -0.5 the 30 dB threshold gives -15 dB, and -15 x 256 =
        // -3840.
        QTest::newRow("ratio 11 (k -0.5)") << 0x7F40 << 0x8000 << 0x80B0 << -3840;
        QTest::newRow("ratio 24 (1 : 1)") << 0x7F40 << 0x8000 << 0x8180 << 0;
        // With a 1 : 1 ratio the gain is 0 in both directions; this row takes the other direction
        // and another threshold.
        QTest::newRow("ratio 24 at threshold 0") << 0x8000 << 0x8010 << 0x8180 << 0;
        // 0x7FF0 lies one step below index 0. It must fall back to index 0 and not wrap to a large
        // index.
        QTest::newRow("ratio below 0x8000 is index 0") << 0x7F40 << 0x8000 << 0x7FF0 << -3840;
        QTest::newRow("ratio 49 is index 0") << 0x7F40 << 0x8000 << 0x8310 << -3840;
        // Threshold index 0 stands for -18 dB, so 18 x 0.5 = 9 dB, and 9 x 256 = 2304.
        QTest::newRow("threshold 0x8000 (-18 dB)") << 0x8000 << 0x8000 << 0x8250 << 2304;
        // 0x80A0 is index 10, so -18 + 10 = -8 dB. 8 x 0.96 = 7.68 dB, and 7.68 x 256 = 1966.08,
        // of which 1966 remains.
        QTest::newRow("ratio 48 (k 0.96) at -8 dB") << 0x80A0 << 0x8000 << 0x8300 << 1966;
    }
    void bandGain()
    {
        QFETCH(int, threshold);
        QFETCH(int, aboveBelow);
        QFETCH(int, ratio);
        QFETCH(int, gain);
        QSignalSpy gains(Holder(), &cPEQDriverInterface::GainChanged);
        // The unit's parameters lie in groups of four, one per band: widths from 0, frequencies
        // from 4, ratios from 8, thresholds from 12, directions from 16 and band switches from 24.
        // Band 2 therefore uses 14, 18 and 10 here.
        mBench->FromConsole(1, 14, UWORD(threshold));  // band 2
        mBench->FromConsole(1, 18, UWORD(aboveBelow));
        mBench->FromConsole(1, 10, UWORD(ratio));
        QCOMPARE(int(Holder()->GetGain(2)), gain);
        QVERIFY(!gains.isEmpty());
        // Only the last signal is compared, because earlier writes may already have announced a
        // gain made from a mix of old and new inputs.
        QCOMPARE(gains.last().at(0).toUInt(), 2u);
        QCOMPARE(int(gains.last().at(1).value<GAIN>()), gain);
        // The static function must agree with the value the holder derived from its drivers.
        QCOMPARE(int(cDynEQDriverHolder::BandGain(UWORD(threshold), UWORD(aboveBelow), UWORD(ratio))), gain);
    }

    void typesFollowTheWidth()
    {
        QSignalSpy types(Holder(), &cPEQDriverInterface::TypeChanged);
        QSignalSpy widths(Holder(), &cPEQDriverInterface::WidthChanged);
        // Width index 0 on all four bands; the type then depends on the band, 15 for band 0 and 16
        // for band 2.
        for (int b = 0; b < 4; ++b)
            mBench->FromConsole(1, b, 0x8000);
        QCOMPARE(int(Holder()->GetType(0)), 15);
        QCOMPARE(int(Holder()->GetType(2)), 16);
        // 0x50 / 16 = 5. A width index other than 0 turns band 2 from type 16 into 17, so one
        // width message must announce both a width and a type.
        mBench->FromConsole(1, 2, 0x8050);  // width index 5
        QCOMPARE(int(Holder()->GetType(2)), 17);
        QCOMPARE(int(Holder()->GetWidth(2)), 5);
        QCOMPARE(widths.last().at(0).toUInt(), 2u);
        QCOMPARE(widths.last().at(1).value<UWORD>(), UWORD(5));
        QCOMPARE(types.last().at(1).value<UBYTE>(), UBYTE(17));
    }

    // The EQ graph asks its fifth band (the high-pass band) too.
    void bandsAboveThree()
    {
        // Installed before the getters run, so that the one message for band 4 is caught.
        LogCapture log;
        QCOMPARE(int(Holder()->GetGain(4)), 0);
        QCOMPARE(int(Holder()->GetType(4)), 17);
        QCOMPARE(log.count("unhandled Band: 4"), 1);
        QCOMPARE(Holder()->GetFreq(4), UWORD(10699));
        QCOMPARE(Holder()->getFreqMax(4), UWORD(41314));
        QCOMPARE(Holder()->getFreqMax(3), UWORD(56622));
        QCOMPARE(Holder()->GetWidth(4), UWORD(0));
        QVERIFY(!Holder()->GetBypassed(4));
        // Writes to bands without a driver, just past the end and far past it, must send nothing.
        Holder()->SetBandFreq(4, 30000);
        Holder()->SetBandFreq(1000, 30000);
        QCOMPARE(mBench->Sent(), QStringList());
        QCOMPARE(Holder()->bandDriver(cDynEQDriverHolder::FREQUENCY, 4), nullptr);
        // Parameters run from 0 to 5, so 6 and -1 are the first values outside on either side.
        QCOMPARE(Holder()->bandDriver(6, 0), nullptr);
        QCOMPARE(Holder()->bandDriver(-1, 0), nullptr);
    }

    void frequencyBothWays()
    {
        QSignalSpy freqs(Holder(), &cPEQDriverInterface::FreqChanged);
        Holder()->SetBandFreq(1, 30000);
        // 30000 is 0x7530, sent low byte first as 30 75. The bytes before it are parameter 12
        // (0C), unit 1 and index 5, which is the frequency of band 1.
        QCOMPARE(mBench->Sent(), QStringList({"F7 17 17 0C 01 05 30 75"}));
        mBench->FromConsole(1, 7, 40000);
        QCOMPARE(Holder()->GetFreq(3), UWORD(40000));
        QCOMPARE(freqs.last().at(0).toUInt(), 3u);
        QCOMPARE(freqs.last().at(1).value<UWORD>(), UWORD(40000));
    }

    void bypassSwitches()
    {
        QSignalSpy bypass(Holder(), &cPEQDriverInterface::BypassChanged);
        QSignalSpy fully(Holder(), &cPEQDriverInterface::FullyBypassedChanged);
        // The band switch says "in", so 0x8010 means not bypassed and 0x8000 bypassed. Switch 32
        // has the opposite sense: 0x8010 bypasses the whole unit.
        mBench->FromConsole(1, 25, 0x8010);
        QVERIFY(!Holder()->GetBypassed(1));
        mBench->FromConsole(1, 25, 0x8000);
        QVERIFY(Holder()->GetBypassed(1));
        QCOMPARE(bypass.last().at(0).toUInt(), 1u);
        QCOMPARE(bypass.last().at(1).toBool(), true);
        mBench->FromConsole(1, 32, 0x8010);
        QVERIFY(Holder()->GetFullyBypassed());
        QCOMPARE(fully.last().at(0).toBool(), true);
        mBench->FromConsole(1, 32, 0x8000);
        QVERIFY(!Holder()->GetFullyBypassed());
    }

    void metersOfflineAndOnline()
    {
        QCOMPARE(Holder()->gainMeterDrivers()->count(), 4);
        QCOMPARE(Holder()->thresholdMeterDrivers()->count(), 4);
        // Gain meters take points 38 to 41 in band order.
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(0)->MeteringPoint(), 38);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(3)->MeteringPoint(), 41);
        QCOMPARE(Holder()->thresholdMeterDrivers()->items().at(2)->MeteringPoint(), 28);
        QCOMPARE(Holder()->leftMeterDriver()->MeteringPoint(), 21);
        QCOMPARE(Holder()->rightMeterDriver()->MeteringPoint(), 22);
        QCOMPARE(Holder()->rightMeterDriver()->Side(), cMeteringDriverBase::SIDE_RIGHT);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(0)->MeterSource(), cMeteringDriverBase::SOURCE_FX_RETURN);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(0)->ChannelIndex(), 1);

        // A stored meter value must stay hidden while the hub is offline: GetMeter gives 0 for it,
        // as it does for bands 4 and 5, which have no meter.
        Holder()->gainMeterDrivers()->items().at(1)->SetGain(-1200);
        for (uint b = 0; b < 6; ++b)
            QCOMPARE(int(Holder()->GetMeter(b)), 0);
        mBench->bench.hub->Hub().mOffline = false;
        // The same stored value shows once the hub is online, without a new SetGain.
        QCOMPARE(int(Holder()->GetMeter(1)), -1200);
        QCOMPARE(int(Holder()->GetMeter(4)), 0);
    }

    void retargetToAnotherUnit()
    {
        // Keeps the pointers of all 24 band drivers and the bypass driver. A retarget must move
        // these objects and not replace them, since whoever holds a pointer would otherwise be
        // left with the old one.
        QList<cParamDriver*> drivers;
        for (int p = 0; p < 6; ++p)
            for (int b = 0; b < 4; ++b)
                drivers << Holder()->bandDriver(p, b);
        drivers << Holder()->bypassAllDriver();
        QCOMPARE(drivers.count(nullptr), 0);
        cMeteringDriver* left = Holder()->leftMeterDriver();
        cMeteringDriver* gain0 = Holder()->gainMeterDrivers()->items().at(0);
        QSignalSpy created(Holder(), &cDynEQDriverHolder::bypassAllDriverChanged);

        mBench->Retarget(mBench->Return(5));
        QList<cParamDriver*> after;
        for (int p = 0; p < 6; ++p)
            for (int b = 0; b < 4; ++b)
                after << Holder()->bandDriver(p, b);
        after << Holder()->bypassAllDriver();
        QCOMPARE(after, drivers);
        QCOMPARE(created.count(), 0);
        // FX return 5 is unit 4; the channel moves while the index within the unit (GetMix) stays.
        for (cParamDriver* d : after)
            QCOMPARE(int(d->GetChannel()), 4);
        QCOMPARE(int(Holder()->bandDriver(cDynEQDriverHolder::ABOVE_BELOW, 3)->GetMix()), 19);
        QCOMPARE(int(Holder()->bandDriver(cDynEQDriverHolder::BAND_IN, 0)->GetMix()), 24);
        QCOMPARE(Holder()->leftMeterDriver(), left);
        QCOMPARE(Holder()->gainMeterDrivers()->items().at(0), gain0);
        QCOMPARE(left->ChannelIndex(), 4);
        QCOMPARE(gain0->ChannelIndex(), 4);
        QCOMPARE(gain0->Side(), cMeteringDriverBase::SIDE_RIGHT);

        // An input binds nothing.
        mBench->Retarget(mBench->bench.Audio(cChannel::INPUT, 1));
        // The drivers keep the last FX unit, 4, instead of following the input.
        QCOMPARE(int(Holder()->bypassAllDriver()->GetChannel()), 4);
    }
};

QTEST_MAIN(tst_dyneqholder)
#include "tst_dyneqholder.moc"
