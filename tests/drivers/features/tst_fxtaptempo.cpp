// FX tap tempo: the tap-tempo programs and where their parameters sit, the
// tempo conversions (with the tempo and time of 0 that used to divide into
// an integer overflow), and the tap timer on an injected clock writing into
// an FX unit's tap-delay driver.
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

#include "drivers/features/fxtaphelper.h"
#include "drivers/features/taptempotimer.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

// Tests the static functions of cFXTapHelper, which need neither fixture nor driver. Where a
// function can refuse its input, a LogCapture made before the call tells a logged refusal from a
// silent zero, since 0 is also a genuine parameter position.
class tst_fxtaptempo : public QObject
{
    Q_OBJECT

private slots:
    void tapTempoPrograms_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<bool>("tap");
        QTest::addColumn<bool>("bpm");
        // These programs have a tap delay but no BPM mode; 34 and 35 below have both, so the BPM
        // programs are a subset of the tap-tempo ones.
        for (int p : {6, 10, 20})
            QTest::addRow("program %d", p) << p << true << false;
        for (int p : {34, 35})
            QTest::addRow("program %d", p) << p << true << true;
        // The neighbours of the accepted numbers, plus -1, catch a range test used in place of a
        // list.
        for (int p : {0, 5, 7, 33, 36, 40, 41, -1})
            QTest::addRow("program %d", p) << p << false << false;
    }
    void tapTempoPrograms()
    {
        QFETCH(int, program);
        QFETCH(bool, tap);
        QFETCH(bool, bpm);
        QCOMPARE(cFXTapHelper::IsTapTempoProgram(program), tap);
        QCOMPARE(cFXTapHelper::IsBpmProgram(program), bpm);
    }

    void parameterPositions_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("position");
        // Bucket Brigade: tap delays 0 and 1, link 4, mode 13, notes 14 and 15, lock 16.
        QTest::newRow("34 tap left") << "tapL" << 34 << 0;
        QTest::newRow("34 tap right") << "tapR" << 34 << 1;
        QTest::newRow("34 link") << "link" << 34 << 4;
        QTest::newRow("34 mode") << "mode" << 34 << 13;
        QTest::newRow("34 note left") << "noteL" << 34 << 14;
        QTest::newRow("34 note right") << "noteR" << 34 << 15;
        QTest::newRow("34 lock") << "lock" << 34 << 16;
        QTest::newRow("34 bpm tap left") << "bpmTapL" << 34 << 0;
        QTest::newRow("34 bpm tap right") << "bpmTapR" << 34 << 1;
        // Delay: tap delays 0 and 1, link 9, lock 10, notes 11 and 12, mode 13.
        QTest::newRow("35 tap left") << "tapL" << 35 << 0;
        QTest::newRow("35 tap right") << "tapR" << 35 << 1;
        QTest::newRow("35 link") << "link" << 35 << 9;
        QTest::newRow("35 lock") << "lock" << 35 << 10;
        QTest::newRow("35 note left") << "noteL" << 35 << 11;
        QTest::newRow("35 note right") << "noteR" << 35 << 12;
        QTest::newRow("35 mode") << "mode" << 35 << 13;
        QTest::newRow("35 bpm tap right") << "bpmTapR" << 35 << 1;
    }
    void parameterPositions()
    {
        QFETCH(QString, what);
        QFETCH(int, program);
        QFETCH(int, position);
        LogCapture logs;
        // Starts at -1, which is no expected position, so a misspelt name in a row fails instead
        // of passing as position 0.
        int got = -1;
        if (what == "tapL")
            got = cFXTapHelper::GetTapDelayParameter(program, 0, true);
        else if (what == "tapR")
            got = cFXTapHelper::GetTapDelayParameter(program, 7, false);
        else if (what == "noteL")
            got = cFXTapHelper::GetBpmDelayParameter(program, 3, true);
        else if (what == "noteR")
            got = cFXTapHelper::GetBpmDelayParameter(program, 3, false);
        else if (what == "link")
            got = cFXTapHelper::GetTapDelayLinkedParameter(program, 1);
        else if (what == "lock")
            got = cFXTapHelper::GetTapDelayLockedToGlobalParameter(program, 2);
        else if (what == "mode")
            got = cFXTapHelper::GetTapDelayBPMModeParameter(program, 4);
        else if (what == "bpmTapL")
            got = cFXTapHelper::GetBpmTapDelayLeftParameter(program);
        else if (what == "bpmTapR")
            got = cFXTapHelper::GetBpmTapDelayRightParameter(program);
        QCOMPARE(got, position);
        // A valid look-up must be silent; this separates a real position 0 from the 0 given after
        // a logged refusal.
        QVERIFY(logs.lines().isEmpty());
    }

    void invalidUnitIsLoggedAndGivesZero()
    {
        LogCapture logs;
        // Left tap delay of program 34 is at 0 anyway, so here just the log shows that unit 8 was
        // refused.
        QCOMPARE(int(cFXTapHelper::GetTapDelayParameter(34, 8, true)), 0);
        QCOMPARE(int(cFXTapHelper::GetTapDelayParameter(35, 8, false)), 0);  // would be 1
        QCOMPARE(int(cFXTapHelper::GetBpmDelayParameter(35, 200, true)), 0);
        QCOMPARE(int(cFXTapHelper::GetTapDelayLinkedParameter(35, -1)), 0);
        // Both calls with unit 8 log, one for each side. The messages show 200 and -1 as they were
        // passed, not wrapped to another width.
        QCOMPARE(logs.count("FXUnit 8 is not valid"), 2);
        QCOMPARE(logs.count("FXUnit 200 is not valid"), 1);
        QCOMPARE(logs.count("FXUnit -1 is not valid"), 1);
    }

    void emptyProgramRowsLogTheLookUp_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("log");
        // These programs pass the tap-tempo test, yet the table has no position for them. The
        // look-up gives 0 and logs the three numbers it searched with.
        QTest::newRow("6 left") << 6 << true << "GetParameterIndex ProgramType:6 ParameterType:23 ParameterSubType:0";
        QTest::newRow("10 right") << 10 << false
                                  << "GetParameterIndex ProgramType:10 ParameterType:46 ParameterSubType:0";
        QTest::newRow("20 left") << 20 << true
                                 << "GetParameterIndex ProgramType:20 ParameterType:91 ParameterSubType:0";
    }
    void emptyProgramRowsLogTheLookUp()
    {
        QFETCH(int, program);
        QFETCH(bool, left);
        QFETCH(QString, log);
        LogCapture logs;
        QCOMPARE(int(cFXTapHelper::GetTapDelayParameter(program, 0, left)), 0);
        QCOMPARE(logs.count(log), 1);
        // Together with the count above, this allows the look-up message and nothing else.
        QCOMPARE(logs.lines().size(), 1);
    }

    void programsOutsideAListGiveZeroWithoutALog()
    {
        LogCapture logs;
        // Here the program is turned away before any look-up, so there is no log. Program 6 has a
        // tap delay but is still outside the lists for notes, lock and BPM mode.
        QCOMPARE(int(cFXTapHelper::GetTapDelayParameter(36, 0, true)), 0);
        QCOMPARE(int(cFXTapHelper::GetBpmDelayParameter(6, 0, true)), 0);
        QCOMPARE(int(cFXTapHelper::GetTapDelayLockedToGlobalParameter(20, 0)), 0);
        QCOMPARE(int(cFXTapHelper::GetTapDelayBPMModeParameter(10, 0)), 0);
        QCOMPARE(int(cFXTapHelper::GetBpmTapDelayLeftParameter(6)), 0);
        QVERIFY(logs.lines().isEmpty());
        // Calling the look-up directly gives 1, the position of the right tap delay in program 35.
        QCOMPARE(int(cFXTapHelper::GetParameterIndex(35, 215, 90)), 1);
    }

    void switchesAndRanges()
    {
        // Switches run from 32768 (off) to 32784.
        QVERIFY(!cFXTapHelper::IsTapDelayLinked(35, 32768));
        // Anything above 32768 counts as on, not just the upper end 32784.
        QVERIFY(cFXTapHelper::IsTapDelayLinked(35, 32769));
        QVERIFY(cFXTapHelper::IsTapDelayLinked(6, 32784));
        // The program is checked as well as the value: 36 has no link switch, so even the highest
        // value reads as off. The same holds below for the lock of 6 and the BPM mode of 10.
        QVERIFY(!cFXTapHelper::IsTapDelayLinked(36, 32784));
        QVERIFY(cFXTapHelper::IsTapDelayLockedToGlobal(34, 32770));
        QVERIFY(!cFXTapHelper::IsTapDelayLockedToGlobal(34, 32768));
        QVERIFY(!cFXTapHelper::IsTapDelayLockedToGlobal(6, 32770));
        QVERIFY(cFXTapHelper::IsTapDelayBPMMode(35, 32769));
        QVERIFY(!cFXTapHelper::IsTapDelayBPMMode(10, 32769));

        QCOMPARE(int(cFXTapHelper::GetTapDelayMin(35, true)), 5);
        QCOMPARE(int(cFXTapHelper::GetTapDelayMax(34, false)), 2700);
        QCOMPARE(int(cFXTapHelper::GetTapDelayCode(34, true)), 3);
        QCOMPARE(int(cFXTapHelper::GetTapDelayCode(35, true)), 2);
        // Programs 6, 10 and 20 use parameter values above 32768 for their delays, so their limits
        // cannot be compared with the 5 to 2700 of programs 34 and 35.
        QCOMPARE(int(cFXTapHelper::GetTapDelayMin(6, true)), 32848);
        QCOMPARE(int(cFXTapHelper::GetTapDelayMax(6, false)), 43648);
        QCOMPARE(int(cFXTapHelper::GetTapDelayCode(10, true)), 13);
        QCOMPARE(int(cFXTapHelper::GetTapDelayMax(20, true)), 38317);
        QCOMPARE(int(cFXTapHelper::GetTapDelayMin(36, true)), 0);
        QCOMPARE(int(cFXTapHelper::GetTapDelayMax(36, true)), 0);
        // An unlisted program gets 0 for both limits but 1 for the code, so a code of 1 does not
        // by itself mean that a range exists.
        QCOMPARE(int(cFXTapHelper::GetTapDelayCode(36, true)), 1);
        QCOMPARE(int(cFXTapHelper::GetTapDelayLinkedMin(35)), 32768);
        QCOMPARE(int(cFXTapHelper::GetTapDelayLinkedMax(20)), 32784);
        QCOMPARE(int(cFXTapHelper::GetTapDelayLinkedMax(36)), 0);
        QCOMPARE(int(cFXTapHelper::GetBpmTapDelayMin(34)), 5);
        QCOMPARE(int(cFXTapHelper::GetBpmTapDelayMax(35)), 2700);
        QCOMPARE(int(cFXTapHelper::GetBpmTapDelayMax(6)), 0);

        // The limits mirror each other: 60000 / 2700 is 22.2, taken up to 23, and 60000 / 5 is
        // 12000.
        QCOMPARE(int(cFXTapHelper::GetMinTapBpm()), 23);
        QCOMPARE(int(cFXTapHelper::GetMaxTapBpm()), 12000);
        QCOMPARE(int(cFXTapHelper::GetMinTapMs()), 5);
        QCOMPARE(int(cFXTapHelper::GetMaxTapMs()), 2700);
        QCOMPARE(cFXTapHelper::GetTapLedThreshold(), -1536);
    }

    void bpmToMs_data()
    {
        QTest::addColumn<int>("bpm");
        QTest::addColumn<int>("note");
        QTest::addColumn<double>("ms");
        // A quarter lasts 60000 / BPM, so 500 ms at 120. The other notes scale it: a dotted whole
        // is 500 * 4 * 1.5 = 3000 ms, which also shows that the result is not held to the 2700 ms
        // limit.
        QTest::newRow("120 quarter") << 120 << 7 << 500.0;
        QTest::newRow("120 dotted whole") << 120 << 14 << 3000.0;
        QTest::newRow("120 sixteenth triplet") << 120 << 0 << 125 * 0.6666666666;
        QTest::newRow("120 dotted eighth") << 120 << 6 << 375.0;
        QTest::newRow("60 half triplet") << 60 << 8 << 2000 * 0.6666666666;
        QTest::newRow("100 whole") << 100 << 13 << 2400.0;
    }
    void bpmToMs()
    {
        QFETCH(int, bpm);
        QFETCH(int, note);
        QFETCH(double, ms);
        QCOMPARE(cFXTapHelper::BPMToMs(UWORD(bpm), note), ms);
    }

    void tripletIsTheConsolesFactor()
    {
        const double ms = cFXTapHelper::BPMToMs(120, 0);
        // 125 * 0.6666666666 is 83.333333325. An exact two thirds would give 83.33333333333 and
        // fail both checks, so the shortened factor must not be tidied into 2.0 / 3.0.
        QVERIFY(ms < 83.3333333333);
        QVERIFY(ms != 250.0 / 3.0);
    }

    void unhandledNoteCountsAsAQuarter()
    {
        LogCapture logs;
        // Notes run from 0 to 14. A number beyond that is logged and treated as one beat, 60000 /
        // 100 = 600 ms in the next line.
        QCOMPARE(cFXTapHelper::BPMToMs(120, 15), 500.0);
        QCOMPARE(cFXTapHelper::BPMToMs(100, 255), 600.0);
        QCOMPARE(logs.count("Unhandled Note: 15"), 1);
        QCOMPARE(logs.count("Unhandled Note: 255"), 1);
    }

    void conversions()
    {
        // There are 96 samples to a millisecond: 500 ms * 96 = 48000.
        QCOMPARE(cFXTapHelper::BPMToSamples(120, 7), uint64_t(48000));
        // The product is about 1502608.7 and the fraction is dropped. The factors stand in this
        // order so that the rounding of the doubles matches.
        QCOMPARE(cFXTapHelper::BPMToSamples(23, 14), uint64_t(60000.0 / 23 * 4.0 * 1.5 * 96));
        QCOMPARE(cFXTapHelper::MsToSamples(1.5), uint64_t(144));
        // 0.01 ms is 0.96 of a sample, and the conversion cuts off instead of rounding.
        QCOMPARE(cFXTapHelper::MsToSamples(0.01), uint64_t(0));
        QCOMPARE(cFXTapHelper::SamplesToMs(48000), 500.0);
        // 60000 / 2700 is 22.2, below the lowest tempo, so 23 comes back. At the other end 1 ms
        // would be 60000 BPM and is held to 12000.
        QCOMPARE(int(cFXTapHelper::MsToBPM(2700)), 23);
        QCOMPARE(int(cFXTapHelper::MsToBPM(5)), 12000);
        QCOMPARE(int(cFXTapHelper::MsToBPM(1)), 12000);
        QCOMPARE(int(cFXTapHelper::MsToBPM(480)), 125);
        // 60000 / 499.9 is about 120.02, which becomes 120.
        QCOMPARE(int(cFXTapHelper::MsToBPM(499.9)), 120);
        QCOMPARE(int(cFXTapHelper::SamplesToBPM(48000)), 120);
    }

    void maximumNoteForTempo_data()
    {
        QTest::addColumn<int>("bpm");
        QTest::addColumn<int>("note");
        // Rows come in pairs on either side of a step. At 29 BPM note 8, a half triplet, would
        // last about 2759 ms and does not fit, so 7 stays; at 30 BPM it lasts about 2667 ms and is
        // allowed.
        const int rows[][2] = {{0, 7},   {23, 7},  {29, 7},   {30, 8},   {33, 8},     {34, 9},
                               {44, 9},  {45, 10}, {59, 10},  {60, 11},  {66, 11},    {67, 12},
                               {88, 12}, {89, 13}, {133, 13}, {134, 14}, {12000, 14}, {65535, 14}};
        for (const auto& r : rows)
            QTest::addRow("%d BPM", r[0]) << r[0] << r[1];
    }
    void maximumNoteForTempo()
    {
        QFETCH(int, bpm);
        QFETCH(int, note);
        QCOMPARE(cFXTapHelper::GetMaximumNoteForBPM(UWORD(bpm)), note);
        // The longest note fits 2700 ms, the next longer one does not.
        if (bpm >= 23 && bpm <= 12000)
        {
            QVERIFY(cFXTapHelper::BPMToMs(UWORD(bpm), note) <= 2700.0);
            // Note 14 is the last one; asking for 15 would log and return the length of a quarter,
            // which proves nothing about the limit.
            if (note < 14)
                QVERIFY(cFXTapHelper::BPMToMs(UWORD(bpm), note + 1) > 2700.0);
        }
    }

    // Mended: a time of 0 and a tempo of 0 no longer turn infinity into an
    // integer (the sanitiser stops the test on undefined behaviour).
    void zeroTimeAndTempo_data()
    {
        QTest::addColumn<double>("ms");
        QTest::addColumn<int>("bpm");
        // Zero, negative and NaN times all give the highest tempo, as the shortest time would,
        // while infinity and 1e300 give the lowest. NaN needs its own row because every ordering
        // comparison with it is false.
        QTest::newRow("0 ms") << 0.0 << 12000;
        QTest::newRow("-0 ms") << -0.0 << 12000;
        QTest::newRow("negative") << -480.0 << 12000;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 12000;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 23;
        QTest::newRow("tiny") << 1e-300 << 12000;
        QTest::newRow("huge") << 1e300 << 23;
    }
    void zeroTimeAndTempo()
    {
        QFETCH(double, ms);
        QFETCH(int, bpm);
        QCOMPARE(int(cFXTapHelper::MsToBPM(ms)), bpm);
    }

    void zeroTempoIsTheLowest()
    {
        // A tempo of 0 is raised to 23 before the division, so both sides take the same path and
        // come out equal.
        QCOMPARE(cFXTapHelper::BPMToMs(0, 7), cFXTapHelper::BPMToMs(23, 7));
        QCOMPARE(cFXTapHelper::BPMToSamples(0, 14), cFXTapHelper::BPMToSamples(23, 14));
        // About 250434.8 before the fraction is cut off.
        QCOMPARE(cFXTapHelper::BPMToSamples(0, 7), uint64_t(60000.0 / 23 * 96));
        // No samples is a time of 0 ms, which ends at the top tempo as in zeroTimeAndTempo.
        QCOMPARE(int(cFXTapHelper::SamplesToBPM(0)), 12000);
        // The result is unsigned, so a negative time becomes 0 and infinity the largest value,
        // instead of being converted out of range.
        QCOMPARE(cFXTapHelper::MsToSamples(-5.0), uint64_t(0));
        QCOMPARE(cFXTapHelper::MsToSamples(std::numeric_limits<double>::quiet_NaN()), uint64_t(0));
        QCOMPARE(cFXTapHelper::MsToSamples(std::numeric_limits<double>::infinity()), UINT64_MAX);
    }
};

// The tap timer on an injected clock, writing the tap delay of FX unit 2.
class tst_fxtaptempo_timer : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    cParamDriver* delay = nullptr;  // FX unit 2, program 35, left tap delay
    // A second driver on the same unit, at position 1, used to check that SetDriver() moves the
    // writes from one driver to another.
    cParamDriver* other = nullptr;
    // Refers to delay without owning it, so cleanup() destroys the timer first.
    std::unique_ptr<cQtTapTempoTimer> timer;
    // The lambda given to SetClock() reads this field at each call, so assigning it is all a test
    // does to move time.
    qint64 now = 100000;

    void TapAt(qint64 ms)
    {
        // The clock has to be set before Tap(), which reads it to measure the interval.
        now = ms;
        timer->Tap();
    }

private slots:
    void init()
    {
        f = std::make_unique<DriverFixture>();
        cCMNetLocker lock;
        // Program and stored value go in before the drivers are made, so that they start from 300.
        // Tests use 300 as the sign that nothing was written.
        f->Live().fx[2].progType = 35;
        f->Live().fx[2].params[0] = 300;
        const UBYTE position = cFXTapHelper::GetTapDelayParameter(35, 2, true);
        delay = new cParamDriver(12, DEST_FX, 2, position, kNoInformIndex, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        other = new cParamDriver(12, DEST_FX, 2, 1, kNoInformIndex, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        // Intervals from 5 to 2700 ms, both ends included, are written to the driver.
        timer = std::make_unique<cQtTapTempoTimer>(delay, 5, 2700);
        timer->SetClock([this] { return now; });
        // Discards whatever was sent during set-up, so that twoTapsWriteTheInterval can compare
        // the whole list of frames.
        f->network.clear();
    }
    void cleanup()
    {
        // The timer goes while its driver still exists. The drivers are then deleted under the
        // lock, and the fixture they were made in goes last.
        timer.reset();
        {
            cCMNetLocker lock;
            delete delay;
            delete other;
        }
        f.reset();
    }

    void twoTapsWriteTheInterval()
    {
        QCOMPARE(timer->driver(), delay);
        TapAt(1000);
        QVERIFY(timer->IsMeasuring());
        // One tap gives no interval: it starts the measurement and leaves the driver alone.
        QCOMPARE(int(delay->value()), 300);
        TapAt(1480);
        QCOMPARE(int(delay->value()), 480);
        {
            cCMNetLocker lock;
            // The new value shows in the driver at once, but the frame is checked after this tick.
            f->TickA();
        }
        // The last two bytes are the interval, low byte first: 0x01E0 is 480. Before them stand
        // the unit, 0x02, and the position, 0x00.
        QCOMPARE(f->network.frames(), QList<QByteArray>{Bytes({0xF7, 0x17, 0x17, 0x0C, 0x02, 0x00, 0xE0, 0x01})});
        QCOMPARE(int(timer->value()), 0);
    }

    void tapsMeasureFromTheLastTap_data()
    {
        QTest::addColumn<QList<int>>("taps");    // clock of each tap
        QTest::addColumn<QList<int>>("values");  // the driver's value after each
        // The third tap counts from the second, 1000 - 480 = 520, and not from the first.
        QTest::newRow("three taps") << QList<int>{0, 480, 1000} << QList<int>{300, 480, 520};
        // 3000 ms is too long and is not written, but that tap starts a new measurement: 3480 -
        // 3000 = 480.
        QTest::newRow("after the longest") << QList<int>{0, 3000, 3480} << QList<int>{300, 300, 480};
        QTest::newRow("exactly the longest") << QList<int>{0, 2700} << QList<int>{300, 2700};
        // One past the limit is refused; the next tap, 5 ms later, is written because 5 is the
        // lower limit itself.
        QTest::newRow("just past the longest") << QList<int>{0, 2701, 2706} << QList<int>{300, 300, 5};
        // A tap after 4 ms is refused too and still becomes the new start, so the next interval is
        // 480 - 4 = 476.
        QTest::newRow("shorter than the shortest") << QList<int>{0, 4, 480} << QList<int>{300, 300, 476};
        QTest::newRow("shortest") << QList<int>{0, 5} << QList<int>{300, 5};
    }
    void tapsMeasureFromTheLastTap()
    {
        QFETCH(QList<int>, taps);
        QFETCH(QList<int>, values);
        for (int i = 0; i < taps.size(); ++i)
        {
            TapAt(100000 + taps[i]);
            QCOMPARE(int(delay->value()), values[i]);
            // Every tap leaves a measurement running, whether its interval was written or refused.
            QVERIFY(timer->IsMeasuring());
        }
    }

    void writingTheValueIsATap()
    {
        QSignalSpy valueChanged(timer.get(), &cQtTapTempoTimer::valueChanged);
        now = 0;
        // The written number does not matter: 1 and 77 both act as a tap, and the interval of 250
        // comes from the clock. Starting at 0 also checks that a clock reading of 0 is a valid
        // start.
        QVERIFY(timer->setProperty("value", 1));
        now = 250;
        QVERIFY(timer->setProperty("value", 77));
        QCOMPARE(int(delay->value()), 250);
        // The property keeps reading 0 and does not signal, so a binding to it is not disturbed by
        // the taps.
        QCOMPARE(timer->property("value").toInt(), 0);
        QCOMPARE(valueChanged.count(), 0);
    }

    void tapWithoutADriverIsLogged()
    {
        timer->SetDriver(nullptr, 5, 2700);
        LogCapture logs;
        TapAt(0);
        TapAt(480);
        // The first tap has nothing to write and logs nothing; the second has an interval but no
        // driver, which gives the one message.
        QCOMPARE(logs.count("mQtParamDriver == NULL"), 1);
        QCOMPARE(int(delay->value()), 300);
        QVERIFY(timer->IsMeasuring());
    }

    void setDriverStopsAndAnnouncesOnlyAChange()
    {
        QSignalSpy changed(timer.get(), &cQtTapTempoTimer::driverChanged);
        TapAt(0);
        // The same driver with new limits: no signal, but the limits are replaced and the running
        // measurement is dropped.
        timer->SetDriver(delay, 10, 2000);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!timer->IsMeasuring());
        QCOMPARE(int(timer->ShortestMs()), 10);
        QCOMPARE(int(timer->LongestMs()), 2000);
        // The tap after SetDriver starts anew.
        TapAt(480);
        // 480 ms would fit the new limits, so the unchanged 300 shows that the tap at 0 was
        // forgotten.
        QCOMPARE(int(delay->value()), 300);

        timer->SetDriver(other, 0, 2000);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(timer->driver(), other);
        QVERIFY(!timer->IsMeasuring());
        TapAt(1000);
        TapAt(1600);
        // 1600 - 1000 = 600 goes to the new driver, and the old one keeps its value.
        QCOMPARE(int(other->value()), 600);
        QCOMPARE(int(delay->value()), 300);
        timer->SetDriver(other, 5, 2700);
        QCOMPARE(changed.count(), 1);
    }

    void deletedDriverIsNotWritten()
    {
        {
            cCMNetLocker lock;
            delete other;
            // Set to null so that the delete in cleanup() does nothing the second time.
            other = nullptr;
        }
        cParamDriver* doomed = nullptr;
        {
            cCMNetLocker lock;
            doomed = new cParamDriver(12, DEST_FX, 2, 3, kNoInformIndex, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        }
        timer->SetDriver(doomed, 5, 2700);
        {
            cCMNetLocker lock;
            delete doomed;
        }
        // The timer notices the deletion by itself: its driver reads as null, and later taps take
        // the same path as in tapWithoutADriverIsLogged.
        QCOMPARE(timer->driver(), nullptr);
        LogCapture logs;
        TapAt(0);
        TapAt(480);
        QCOMPARE(logs.count("mQtParamDriver == NULL"), 1);
    }

    void realTimerRunsOut()
    {
        // Without the injected clock the timer's own expiry ends a measurement.
        timer->SetClock(nullptr);
        // A longest interval of 30 ms makes the expiry come quickly; the 2000 ms below is just the
        // patience of the test.
        timer->SetDriver(delay, 5, 30);
        timer->Tap();
        QVERIFY(timer->IsMeasuring());
        // Expiry needs a running event loop, which this macro provides while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(!timer->IsMeasuring(), 2000);
        timer->Tap();
        // After the expiry a tap is a first tap again, so nothing is written.
        QCOMPARE(int(delay->value()), 300);
    }
};

// Two test classes share this program, so it has its own main in place of a QTEST macro, which
// runs a single class.
int main(int argc, char** argv)
{
    // Must exist before the tests, since the real timer in realTimerRunsOut depends on its event
    // handling.
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        tst_fxtaptempo helper;
        // qExec() returns nonzero when tests fail. Combining the results with OR keeps a failure
        // of the first class visible when the second passes, and both classes run in either case.
        rc |= QTest::qExec(&helper, argc, argv);
    }
    {
        tst_fxtaptempo_timer timer;
        rc |= QTest::qExec(&timer, argc, argv);
    }
    return rc;
}

#include "tst_fxtaptempo.moc"
