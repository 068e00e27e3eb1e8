// The published meter: one notification per update tick at most, none for a
// value that never changes; the larger of two meters; the meter history.
#include <QtTest>

#include "meterfixture.h"
#include "metering/drivers/historymeteringdriver.h"
#include "metering/drivers/meteringdriver.h"
#include "services/update/globalupdate.h"

using namespace meter;
using eSource = cMeteringDriverBase::eMeterSource;
using eSide = cMeteringDriverBase::eMeterSide;

namespace
{

// The update tick, as its timer would fire it.
void Tick() { cGlobalUpdate::Instance()->UpdateTimer(); }

// Builds the meter with the lock held, and holds it until the pointer is returned. It always makes
// a left side, so a right one has to be built by hand.
template <class T = cMeteringDriver>
std::unique_ptr<T> MakeMeter(int input = 0)
{
    cCMNetLocker lock;
    return std::make_unique<T>(eSource::SOURCE_INPUT, input, 1, eSide::SIDE_LEFT);
}

// Ends a meter under the lock at a chosen point of a test, where leaving it to the end of the
// scope would be too late.
void Delete(std::unique_ptr<cMeteringDriver>& d)
{
    cCMNetLocker lock;
    d.reset();
}

}  // namespace

// Gains are in 1/256 dB, with -32767 for silence. A meter takes a new gain at once but emits
// gainChanged only on Tick(), so the tests check the value and the signal separately. The fixture
// is declared first in each test and so outlives the meters.
class tst_meteringdriver : public QObject
{
    Q_OBJECT

private slots:
    void startsSilentUnderTheDummyParent()
    {
        DriverFixture f;
        auto d = MakeMeter();
        QCOMPARE(d->gain(), -32767);
        QVERIFY(!d->IsPending());
        QCOMPARE(d->parent()->objectName(), QStringLiteral("MeteringDriverDummyParent"));
        QCOMPARE(d->property("gain").toInt(), -32767);
    }

    void unchangedValueNeverNotifies()
    {
        DriverFixture f;
        auto d = MakeMeter();
        QSignalSpy spy(d.get(), &cMeteringDriver::gainChanged);
        Tick();
        // The starting silence is not a change, so even the first tick stays quiet.
        QCOMPARE(spy.count(), 0);
        // Silence again (code 0), as a console with nothing on the input sends.
        QVERIFY(f.FromConsole(TwoCodes(6, 10, 0, 32, 0)));
        Tick();
        Tick();
        QCOMPARE(spy.count(), 0);
    }

    void severalChangesInOneTickNotifyOnce()
    {
        DriverFixture f;
        auto d = MakeMeter();
        QSignalSpy spy(d.get(), &cMeteringDriver::gainChanged);
        d->SetGain(-10);
        d->SetGain(-12);
        d->SetGain(-10);
        QCOMPARE(spy.count(), 0);  // nothing before the tick
        Tick();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(d->gain(), -10);
        Tick();
        QCOMPARE(spy.count(), 1);
        // A change that changes back before the tick still notifies once.
        d->SetGain(-11);
        // Any change marks the meter as pending. The tick does not compare the gain with the one
        // last notified, so -10 to -11 and back counts.
        d->SetGain(-10);
        Tick();
        QCOMPARE(spy.count(), 2);
    }

    void recallNotifiesAtTheNextTick()
    {
        DriverFixture f;
        auto d = MakeMeter();
        // The gain is the code minus 0x8000: 0x7800 is 30720, and 30720 - 32768 = -2048.
        QVERIFY(f.FromConsole(TwoCodes(6, 10, 0x7800, 32, 0)));
        Tick();
        QCOMPARE(d->gain(), -2048);
        QSignalSpy spy(d.get(), &cMeteringDriver::gainChanged);
        {
            cCMNetLocker lock;
            cCMNetMessage m = Param(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
            f.Recipient(DEST_SCENEMANAGER)->InformListeners(PARAM_BASE_SCENE_RECALL, 0, m, nullptr);
        }
        // The recall silences the meter immediately, but its signal waits for the tick like any
        // other change.
        QCOMPARE(d->gain(), -32767);
        QCOMPARE(spy.count(), 0);
        Tick();
        QCOMPARE(spy.count(), 1);
    }

    // The whole road with the real threads: console message, dispatch
    // thread, driver, the 40 ms tick on this thread.
    void publishedOnTheUpdateTick()
    {
        DriverFixture f;
        auto left = MakeMeter(46);
        std::unique_ptr<cMeteringDriver> right;
        {
            cCMNetLocker lock;
            right = std::make_unique<cMeteringDriver>(eSource::SOURCE_INPUT, 46, 1, eSide::SIDE_RIGHT);
        }
        f.StartThreads();
        QSignalSpy spy(right.get(), &cMeteringDriver::gainChanged);
        QVERIFY(f.FromConsole(OffsetPayload(6)));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 2000);
        // Each word holds 0x8000 plus its offset, so the gain is the offset read. Input 0 reads at
        // 10 (left) and 32 (right), and inputs lie 22 bytes apart: 46 * 22 = 1012 gives 1022 and
        // 1044.
        QCOMPARE(right->gain(), 1044);
        QCOMPARE(left->gain(), 1022);
        // The threads stop before any meter goes, so none is destroyed during a dispatch.
        f.StopThreads();
        Delete(right);
    }

    void highestOfTwo_data()
    {
        QTest::addColumn<int>("next1");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("notified");
        QTest::newRow("driver 1 rises above") << -400 << -400 << 1;
        // Driver 1 does change, from -3000 to -2000, but the larger of the two stays -500, so
        // nothing is notified.
        QTest::newRow("driver 1 stays below") << -2000 << -500 << 0;
    }
    void highestOfTwo()
    {
        QFETCH(int, next1);
        QFETCH(int, gain);
        QFETCH(int, notified);
        DriverFixture f;
        auto d1 = MakeMeter(0);
        auto d2 = MakeMeter(1);
        cRtaHighestDriver highest(nullptr, d1.get(), d2.get());
        QCOMPARE(highest.gain(), -32767);
        d1->SetGain(-3000);
        d2->SetGain(-500);
        Tick();
        QCOMPARE(highest.gain(), -500);

        // Attached after the first tick, so it counts the second step alone.
        QSignalSpy spy(&highest, &cRtaHighestDriver::gainChanged);
        d1->SetGain(GAIN(next1));
        Tick();
        QCOMPARE(highest.gain(), gain);
        QCOMPARE(spy.count(), notified);
    }

    void destroyedDriverStillCounts()
    {
        DriverFixture f;
        std::unique_ptr<cMeteringDriver> d1 = MakeMeter(0);
        auto d2 = MakeMeter(1);
        cRtaHighestDriver highest(nullptr, d1.get(), nullptr);
        cRtaHighestDriver both(nullptr, d1.get(), d2.get());
        d1->SetGain(-400);
        d2->SetGain(-500);
        Tick();
        QCOMPARE(both.gain(), -400);
        // The last gain of a destroyed driver, -400, stays in the comparison.
        Delete(d1);
        QSignalSpy spy(&both, &cRtaHighestDriver::gainChanged);
        // -450 beats this driver's own -500 but not the -400 left by the destroyed one, so neither
        // value nor signal may change.
        d2->SetGain(-450);
        Tick();
        QCOMPARE(both.gain(), -400);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(highest.gain(), -400);
    }

    void historyOldestFirst()
    {
        DriverFixture f;
        auto h = MakeMeter<cHistoryMeteringDriver>();
        QVERIFY(h->History().isEmpty());
        QSignalSpy spy(h.get(), &cHistoryMeteringDriver::newData);
        h->SetGain(256);  // +1 dB
        h->SetGain(-1920);
        h->SetGain(-32767);
        // One signal per sample and no Tick() in between: the history does not wait for the update
        // tick.
        QCOMPARE(spy.count(), 3);
        // A position is the level below 0 dB divided by 30 dB, held between 0 and 1. +1 dB gives
        // 0, -1920 is -7.5 dB and gives 0.25, and silence gives 1.
        QCOMPARE(h->History(), (QList<double>{0.0, 0.25, 1.0}));
        QCOMPARE(h->WriteIndex(), 3);
        QVERIFY(!h->Wrapped());
    }

    void historyWraps_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("writeIndex");
        QTest::addColumn<int>("oldest");  // the sample number at the front
        QTest::newRow("999") << 999 << 999 << 0;
        QTest::newRow("1000") << 1000 << 0 << 0;
        QTest::newRow("1001") << 1001 << 1 << 1;
        // The ring holds 1000 samples: 2500 mod 1000 = 500 is the next place to write, and 2500 -
        // 1000 = 1500 is the oldest sample left.
        QTest::newRow("2500") << 2500 << 500 << 1500;
    }
    void historyWraps()
    {
        QFETCH(int, samples);
        QFETCH(int, writeIndex);
        QFETCH(int, oldest);
        DriverFixture f;
        auto h = MakeMeter<cHistoryMeteringDriver>();
        // Sample k is -(k mod 7680)/256 dB: position (k mod 7680) / 7680.
        for (int k = 0; k < samples; ++k)
            h->SetGain(GAIN(-(k % 7680)));
        QCOMPARE(h->WriteIndex(), writeIndex);
        // Wrapped as soon as the ring is full: after exactly 1000 samples the write index is back
        // at 0, though no sample has been lost yet.
        QCOMPARE(h->Wrapped(), samples >= 1000);
        const QList<double> history = h->History();
        QCOMPARE(history.size(), std::min(samples, 1000));
        for (int i = 0; i < history.size(); ++i)
            QCOMPARE(history[i], double((oldest + i) % 7680) / 7680.0);
    }

    void positions()
    {
        DriverFixture f;
        auto h = MakeMeter<cHistoryMeteringDriver>();
        // The current position is not limited as the history is: silence is about -128 dB and
        // gives 4.2665, well past 1.
        QCOMPARE(h->CurrentPosition(), 1.0 - (-32767.0 / 256.0 + 30.0) / 30.0);
        QVERIFY(qAbs(h->CurrentPosition() - 4.2665) < 0.0001);
        QCOMPARE(cHistoryMeteringDriver::Position(-1920), 0.25);
        QCOMPARE(cHistoryMeteringDriver::Position(-3840), 0.5);
        QCOMPARE(cHistoryMeteringDriver::Position(0), 0.0);
        h->SetGain(-7680);
        QCOMPARE(h->CurrentPosition(), 1.0);
        h->SetGain(512);
        // +2 dB is stored as 0, the upper limit of the history.
        QCOMPARE(h->History(), (QList<double>{1.0, 0.0}));
    }

    // Retargeting keeps the ring: the old source's samples stay in front.
    void retargetKeepsTheHistory()
    {
        DriverFixture f;
        auto h = MakeMeter<cHistoryMeteringDriver>();
        h->SetGain(-1920);
        {
            cCMNetLocker lock;
            h->SetMeterSource(eSource::SOURCE_INPUT, 1, 10, eSide::SIDE_LEFT);
        }
        // The new source is read at byte 40. The code 0x8000 - 3840 gives -15 dB and so position
        // 0.5. Two entries in total show that retargeting adds no sample of its own.
        QVERIFY(f.FromConsole(TwoCodes(6, 22 + 18, 0x8000 - 3840, 0, 0)));
        QCOMPARE(h->History(), (QList<double>{0.25, 0.5}));
    }
};

// The update timer needs an event loop but no GUI.
QTEST_GUILESS_MAIN(tst_meteringdriver)
#include "tst_meteringdriver.moc"
