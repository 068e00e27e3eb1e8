// The application's meter path against the console emulator with its meters
// on (private network namespace, 127.0.0.1): the network connection, the
// dispatch and tick threads, and an input strip's compressor In driver and
// gain-reduction and level meters as the strip makes them.  The gain
// reduction stays at 0 dB while the compressor is out, moves within a second
// of In and is back at 0 dB within a second of Out.
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <memory>

#include "drivers/core/paramdriverbase.h"
#include "emulator/emulator.h"
#include "metering/drivers/historymeteringdriver.h"
#include "protocol/net/networkconnection.h"
#include "support/driverfixture.h"

namespace
{

using eSource = cMeteringDriverBase::eMeterSource;
using eSide = cMeteringDriverBase::eMeterSide;

constexpr UBYTE kInput = 4;

// Every value a meter driver receives, in order (dispatch thread).
class cSamples
{
public:
    explicit cSamples(cHistoryMeteringDriver* driver)
    {
        QObject::connect(
            driver, &cHistoryMeteringDriver::newData, driver,
            [this, driver]
            {
                QMutexLocker lock(&mMutex);
                mValues.append(driver->gain());
            },
            Qt::DirectConnection);
    }
    int Count() const
    {
        QMutexLocker lock(&mMutex);
        return int(mValues.size());
    }
    QList<int> From(int index) const
    {
        QMutexLocker lock(&mMutex);
        return mValues.mid(index);
    }

private:
    mutable QMutex mMutex;
    QList<int> mValues;
};

// Of no values: INT_MAX and INT_MIN.
int Min(const QList<int>& values)
{
    return values.isEmpty() ? INT_MAX : *std::min_element(values.begin(), values.end());
}
int Max(const QList<int>& values)
{
    return values.isEmpty() ? INT_MIN : *std::max_element(values.begin(), values.end());
}

}  // namespace

class tst_emulator_gainreduction : public QObject
{
    Q_OBJECT

private slots:
    void compressorInAndOut()
    {
        qRegisterMetaType<UBYTE>("UBYTE");
        cConsoleEmulator::sConfig config;
        config.mEcho = true;
        config.mMeters = true;
        config.mSync.mBoxId = DriverFixture::kBoxKX7;
        cConsoleEmulator emulator(config);
        QVERIFY(emulator.Start());
        // The input's power-on compressor: out, -6 dB, 3 : 1.
        QCOMPARE(emulator.Dynamics(kInput).mCompIn, false);
        QCOMPARE(emulator.Dynamics(kInput).mCompThreshold, uint16_t(0x7A00));
        QCOMPARE(emulator.Dynamics(kInput).mCompRatio, uint8_t(20));
        {
            DriverFixture f;
            cNetworkConnection* net = cNetworkConnection::Instance();
            QVERIFY(net);
            QCOMPARE(f.Mirror(DEST_COMP, kInput, 0, 12), ULONG(0));
            std::unique_ptr<cParamDriverBase> compIn;
            std::unique_ptr<cHistoryMeteringDriver> reduction;
            std::unique_ptr<cHistoryMeteringDriver> level;
            {
                cCMNetLocker lock;
                compIn = std::make_unique<cParamDriverBase>(12, DEST_COMP, kInput, 0, kInput, true, false,
                                                            CMNET_OBJ_SCAN_ON_DEMAND);
                compIn->UpdateFromNV(true);
                reduction =
                    std::make_unique<cHistoryMeteringDriver>(eSource::SOURCE_INPUT, kInput, 10, eSide::SIDE_LEFT);
                level = std::make_unique<cHistoryMeteringDriver>(eSource::SOURCE_INPUT, kInput, 1, eSide::SIDE_LEFT);
            }
            cSamples reductions(reduction.get());
            cSamples levels(level.get());
            // A live session with the console: its meters are taken.
            gCMNetSystem->mOffline = false;
            f.StartThreads();

            QSignalSpy connected(net, &cNetworkConnection::SocketConnected);
            QVERIFY(net->AcquireConnection("127.0.0.1"));
            QVERIFY(connected.wait(5000));
            QVERIFY(connected[0][0].toBool());

            // Out: a whole turn of the wave (30 messages) moves the level
            // between -20 and 0 dB by more than 5 dB, and reduces nothing.
            QTRY_VERIFY_WITH_TIMEOUT(reductions.Count() >= 30 && levels.Count() >= 30, 5000);
            QCOMPARE(Max(reductions.From(0)), 0);
            QCOMPARE(Min(reductions.From(0)), 0);
            QVERIFY(Min(levels.From(0)) >= -20 * 256);
            QVERIFY(Max(levels.From(0)) <= 0);
            QVERIFY(Max(levels.From(0)) - Min(levels.From(0)) > 5 * 256);

            // In: within a second the reduction moves; over a whole turn it
            // reaches close to the 4 dB a 0 dB level gives over -6 dB at
            // 3 : 1, and never more.
            QVERIFY(compIn->SetValue(1, false));
            compIn->RequestScan();
            const int in = reductions.Count();
            QTRY_VERIFY_WITH_TIMEOUT(Min(reductions.From(in)) < 0, 1000);
            QTRY_COMPARE_WITH_TIMEOUT(f.Mirror(DEST_COMP, kInput, 0, 12), ULONG(1), 1000);
            const int moving = reductions.Count();
            QTRY_VERIFY_WITH_TIMEOUT(reductions.Count() >= moving + 30, 5000);
            QVERIFY(Min(reductions.From(moving)) >= -4 * 256);
            QVERIFY(Min(reductions.From(moving)) <= -1000);
            QCOMPARE(Max(reductions.From(moving)), 0);

            // Out: within a second the console has it, and from the messages
            // after the two that may have been on their way the reduction is
            // 0 dB for a whole turn.
            QVERIFY(compIn->SetValue(0, false));
            compIn->RequestScan();
            QTRY_VERIFY_WITH_TIMEOUT(!emulator.Dynamics(kInput).mCompIn, 1000);
            const int out = reductions.Count() + 2;
            QTRY_VERIFY_WITH_TIMEOUT(reductions.Count() >= out + 30, 5000);
            QCOMPARE(Min(reductions.From(out)), 0);
            QCOMPARE(Max(reductions.From(out)), 0);

            net->StopConnectionThread();
            f.StopThreads();
            cCMNetLocker lock;
            compIn.reset();
            reduction.reset();
            level.reset();
        }
        cNetworkConnection::DeleteInstance();
    }
};

QTEST_GUILESS_MAIN(tst_emulator_gainreduction)
#include "tst_emulator_gainreduction.moc"
