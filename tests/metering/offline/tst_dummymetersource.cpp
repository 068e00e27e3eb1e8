// The synthetic meter source: the 30 prepared input-meter frames, and the
// timer step that posts them into the hub's ring while the message system
// runs, the "OfflineMetering" preference is on and the ring is not backed
// up.  Every frame here is built with a fixed noise source.
#include <QtTest>

#include <QTemporaryDir>

#include "drivers/core/kodriverbase.h"
#include "metering/offline/dummymetersource.h"
#include "metering/preferencestore.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{

// Each channel has a record of 22 bytes, and byte is the place inside it: channel 2, byte 10 is
// read at 54.
UWORD Word(const cCMNetMessage& m, int channel, int byte) { return ReadLE16(m.GetData() + 22 * channel + byte); }

// With the noise fixed, the expected words in values_data() are the same on every run.
cDummyMeterSourceDriver::tNoise Constant(int r)
{
    return [r] { return r; };
}

// A different value for every call.
cDummyMeterSourceDriver::tNoise Counting()
{
    // The lambda keeps its own n, so each new Counting() starts again with 37, 74, 111, and two
    // sources built from it get the same noise.
    return [n = 0]() mutable { return (n += 37); };
}

// Records every input-meter message the registry hands out (row 20).
class cRow20Listener : public cKoDriverBase
{
public:
    // Registers on construction, so the tests create and destroy a listener with the lock held.
    cRow20Listener() : cKoDriverBase(CMNET_OBJ_SCAN_NONE) { Register(DEST_REGISTRY, 20, 0); }
    // Keeps the bytes and not the reference, so the frames can be compared long after the call has
    // returned.
    void EntrypointMessage(cCMNetMessage& msg) override { got.append(Bytes(msg)); }
    QList<QByteArray> got;
};

// Counts the steps that got as far as the preference.
class cCountingSource : public cDummyMeterSourceDriver
{
public:
    using cDummyMeterSourceDriver::cDummyMeterSourceDriver;
    mutable int asked = 0;

protected:
    bool OfflineMeteringOn() const override
    {
        // Counts first and then lets the real preference decide. A count still at 0 after a step
        // shows that the step turned back before asking.
        ++asked;
        return cDummyMeterSourceDriver::OfflineMeteringOn();
    }
};

void SetOfflineMetering(bool on) { cPersistentLocalSettings::Instance()->offlineMetering()->setValue(on); }

}  // namespace

class tst_dummymetersource : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;

private slots:
    void initTestCase()
    {
        // A preference store of our own, before anything opens one.
        QVERIFY(mConfig.isValid());
        meteringtest::UsePreferenceStore(mConfig, QStringLiteral("tst_dummymetersource"));
    }
    void cleanup()
    {
        // The preference and the running flag are shared by the whole process. Qt Test calls
        // cleanup() after a failed test too, so neither leaks into the next one.
        SetOfflineMetering(false);
        SetCMNetRunning(false);
    }

    void framesAreInputMeterMessages()
    {
        cDummyMeterSourceDriver source(nullptr, Constant(0));
        for (int a = 0; a < cDummyMeterSourceDriver::kFrames; ++a)
        {
            QCOMPARE(int(source.Frame(a).GetType()), 6);
            // 48 channels of 22 bytes each make 1056.
            QCOMPARE(int(source.Frame(a).GetLength()), 1056);
        }
        QVERIFY(!source.IsRunning());
    }

    // Bytes 16 and 20 are fixed; the last frame and the last channel have
    // no pull-down, so the compressor-side values equal the others.
    void fixedPlacesAndNoPullDown()
    {
        // Every draw gives another value here, so equal words in a record must come from the same
        // draw and cannot match by chance.
        cDummyMeterSourceDriver source(nullptr, Counting());
        for (int a = 0; a < cDummyMeterSourceDriver::kFrames; ++a)
            for (int i = 0; i < 48; ++i)
            {
                const cCMNetMessage& m = source.Frame(a);
                QCOMPARE(Word(m, i, 16), UWORD(0x8000));
                QCOMPARE(Word(m, i, 20), UWORD(0));
                QCOMPARE(Word(m, i, 2), Word(m, i, 0));
                QCOMPARE(Word(m, i, 4), Word(m, i, 0));
                QCOMPARE(Word(m, i, 6), Word(m, i, 0));
                QCOMPARE(Word(m, i, 12), Word(m, i, 0));
                QCOMPARE(Word(m, i, 14), Word(m, i, 0));
                QCOMPARE(Word(m, i, 10), Word(m, i, 8));
                if (a == 29 || i == 47)
                {
                    QCOMPARE(Word(m, i, 8), Word(m, i, 0));
                    // 0x8000 stands for a gain of 0, so byte 18 says no reduction here, and bytes
                    // 8 and 10 then equal byte 0.
                    QCOMPARE(Word(m, i, 18), UWORD(0x8000));
                }
            }
    }

    void values_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("noise");
        QTest::addColumn<int>("d");  // bytes 0-6, 12, 14
        QTest::addColumn<int>("e");  // bytes 8, 10
        QTest::addColumn<int>("c");  // byte 18
        QTest::newRow("frame 0 channel 0") << 0 << 0 << 50 << 0x7600 << 0x6C00 << 0x7600;
        // Taken as distances from 0x8000, e is d plus c, give or take one unit. Here -608 and
        // -1776 make -2384, and 0x76AF is -2385; in the next row -400 and -447 make -847, which is
        // exactly 0x7CB1.
        QTest::newRow("frame 7 channel 4") << 7 << 4 << 50 << 0x7DA0 << 0x76AF << 0x7910;
        QTest::newRow("frame 15 channel 30") << 15 << 30 << 99 << 0x7E70 << 0x7CB1 << 0x7E41;
        // -1 marks a column that is not checked; values() then compares byte 18 alone.
        QTest::newRow("frame 0 channel 23 pull-down") << 0 << 23 << 50 << -1 << -1 << 0x7AE5;
    }
    void values()
    {
        QFETCH(int, frame);
        QFETCH(int, channel);
        QFETCH(int, noise);
        QFETCH(int, d);
        QFETCH(int, e);
        QFETCH(int, c);
        cDummyMeterSourceDriver source(nullptr, Constant(noise));
        const cCMNetMessage& m = source.Frame(frame);
        if (d >= 0)
        {
            QCOMPARE(int(Word(m, channel, 0)), d);
            QCOMPARE(int(Word(m, channel, 8)), e);
        }
        QCOMPARE(int(Word(m, channel, 18)), c);
    }

    // A strip meter (point 1) of an offline input stays within about -32
    // and +2 dB.
    void stripMeterRange()
    {
        for (int r : {0, 99})
        {
            cDummyMeterSourceDriver source(nullptr, Constant(r));
            for (int a = 0; a < 30; ++a)
                for (int i = 0; i < 48; ++i)
                {
                    // Byte 10 is where the meter mapper test expects point 1 of an input. Gains
                    // count in 1/256 dB, so the limits are -8192 and 512.
                    const int gain = int(Word(source.Frame(a), i, 10)) - 0x8000;
                    QVERIFY2(gain >= -32 * 256 && gain <= 2 * 256, qPrintable(QString::number(gain)));
                }
        }
    }

    void timerSwitchesOnAndOff()
    {
        cDummyMeterSourceDriver source(nullptr, Constant(0));
        source.SetEnabled(false);  // never started: nothing to stop
        QVERIFY(!source.IsRunning());
        source.SetEnabled(true);
        QVERIFY(source.IsRunning());
        source.SetEnabled(false);
        QVERIFY(!source.IsRunning());
    }

    // Preference off: the timer runs and asks, nothing is posted; switched
    // on, frames arrive through the hub.
    void preferenceGatesEveryStep()
    {
        DriverFixture f;
        std::unique_ptr<cRow20Listener> listener;
        {
            cCMNetLocker lock;
            listener = std::make_unique<cRow20Listener>();
        }
        // The listener is registered before the dispatch thread starts, so no frame can go by
        // unseen.
        f.StartThreads();  // also sets the running flag
        cCountingSource source(nullptr, Constant(0));
        source.SetEnabled(true);
        // Three questions prove that the timer really runs while the preference is off; without
        // this an empty list would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(source.asked >= 3, 2000);
        // Lets a frame that was wrongly posted reach the listener before the list is checked, as
        // otherwise it could be empty merely because delivery was late.
        QVERIFY(f.WaitIdle());
        QCOMPARE(listener->got.size(), 0);

        SetOfflineMetering(true);
        QTRY_VERIFY_WITH_TIMEOUT(listener->got.size() >= 2, 2000);
        // The source stops first, then the threads, and only then does the listener go, so no
        // delivery can still be heading for it.
        source.SetEnabled(false);
        f.StopThreads();
        {
            cCMNetLocker lock;
            listener.reset();
        }
    }

    void notRunningPostsNothing()
    {
        DriverFixture f;
        SetOfflineMetering(true);
        // Cleared after the fixture is built, and with the preference on, so the flag is the one
        // thing holding the step back.
        SetCMNetRunning(false);
        cCountingSource source(nullptr, Constant(0));
        const int counter = cDummyMeterSourceDriver::FrameCounter();
        source.Step();
        // The running flag is tested before the preference, so the preference is not even asked.
        QCOMPARE(source.asked, 0);
        QCOMPARE(int(NumberOfMessagesInBuffer()), 0);
        QCOMPARE(cDummyMeterSourceDriver::FrameCounter(), counter);
    }

    // The frames go out in order, the counter wraps after 29 and survives
    // switching off and on, and a new source carries on from it.
    void counterWrapsAndSurvives()
    {
        DriverFixture f;
        std::unique_ptr<cRow20Listener> listener;
        {
            cCMNetLocker lock;
            listener = std::make_unique<cRow20Listener>();
        }
        SetOfflineMetering(true);
        // Only the flag is set and no thread is started: the test drains the ring itself after
        // each step, which gives one delivery per step in a fixed order.
        SetCMNetRunning(true);
        auto source = std::make_unique<cDummyMeterSourceDriver>(nullptr, Counting());
        // The counter is static and earlier tests may have moved it, so everything below is
        // measured from this value.
        const int first = cDummyMeterSourceDriver::FrameCounter();
        source->SetEnabled(true);
        // One step more than there are frames, so the counter wraps whatever value it started
        // from; the last step posts the same frame as the first.
        for (int k = 0; k < 31; ++k)
        {
            source->Step();
            f.Hub().DrainMessageBuffer();
            if (k == 14)
            {
                source->SetEnabled(false);
                source->SetEnabled(true);
            }
        }
        // With first at 29, for example, 60 % 30 gives 0.
        QCOMPARE(cDummyMeterSourceDriver::FrameCounter(), (first + 31) % 30);
        QCOMPARE(listener->got.size(), 31);
        for (int k = 0; k < 31; ++k)
            QCOMPARE(listener->got[k], Bytes(source->Frame((first + k) % 30)));

        // The new source prepares its own frames, but the static counter goes on, so its first
        // step posts frame (first + 31) % 30 and not frame 0.
        source = std::make_unique<cDummyMeterSourceDriver>(nullptr, Counting());
        source->Step();
        f.Hub().DrainMessageBuffer();
        QCOMPARE(listener->got.last(), Bytes(source->Frame((first + 31) % 30)));
        {
            cCMNetLocker lock;
            listener.reset();
        }
    }

    void backedUpRingPostsNothing_data()
    {
        QTest::addColumn<int>("queued");
        QTest::addColumn<bool>("posted");
        // The two rows sit on either side of the limit: with 203 waiting one more goes in, with
        // 204 the step posts nothing and logs a line.
        QTest::newRow("203 waiting") << 203 << true;
        QTest::newRow("204 waiting") << 204 << false;
    }
    void backedUpRingPostsNothing()
    {
        QFETCH(int, queued);
        QFETCH(bool, posted);
        DriverFixture f;
        SetOfflineMetering(true);
        SetCMNetRunning(true);
        const UBYTE bytes[7] = {0, 0, 40, 0, 0, 0, 0};
        const cCMNetMessage filler(bytes, 7, 8);
        // No thread runs in this test, so nothing takes the fillers out and exactly this many are
        // waiting when the step looks.
        for (int k = 0; k < queued; ++k)
            QVERIFY(f.Hub().PostMessage(filler));
        cDummyMeterSourceDriver source(nullptr, Constant(0));
        const int counter = cDummyMeterSourceDriver::FrameCounter();
        LogCapture log;
        source.Step();
        QCOMPARE(int(NumberOfMessagesInBuffer()), queued + (posted ? 1 : 0));
        QCOMPARE(log.count(QStringLiteral("NumberOfMessagesInBuffer exceeds max! (%1)").arg(queued)), posted ? 0 : 1);
        // A step that posts nothing must leave the counter alone, so that its frame is not skipped
        // but goes out next time.
        QCOMPARE(cDummyMeterSourceDriver::FrameCounter(), posted ? (counter + 1) % 30 : counter);
        // Empties the ring before the fixture goes and the next row fills it again.
        f.Hub().DrainMessageBuffer();
    }
};

QTEST_MAIN(tst_dummymetersource)
#include "tst_dummymetersource.moc"
