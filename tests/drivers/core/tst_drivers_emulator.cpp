// End to end, with the real dispatch and tick threads, the network connection
// and the console emulator on 127.0.0.1 in a private network namespace: a
// fader driver's change reaches the console as one frame, and the console's
// change of the same fader reaches the driver and is not sent back.
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

#include "drivers/core/paramdriverbase.h"
#include "emulator/emulator.h"
#include "protocol/net/networkconnection.h"
#include "support/driverfixture.h"

namespace
{
// Counts the ticks A the dispatch thread runs.
class cTickCounter : public cCMNetObject
{
public:
    cTickCounter() : cCMNetObject(CMNET_OBJ_SCAN_ON_TICK) {}
    void ActionTick() override { ticks.fetch_add(1); }
    std::atomic<int> ticks{0};
};

int FramesMatching(const cConsoleEmulator& emulator, const QByteArray& raw)
{
    int n = 0;
    for (const sEmulatorFrame& f : emulator.FramesOfType(TD_MT_PARAM, sEmulatorFrame::LINK_TCP))
        n += f.mRaw == raw ? 1 : 0;
    return n;
}

int FaderFrames(const cConsoleEmulator& emulator)
{
    int n = 0;
    for (const sEmulatorFrame& f : emulator.FramesOfType(TD_MT_PARAM, sEmulatorFrame::LINK_TCP))
        n += f.mPayload.startsWith(Bytes({7, 7, 14, 5, 32})) ? 1 : 0;
    return n;
}
}  // namespace

class tst_drivers_emulator : public QObject
{
    Q_OBJECT

private slots:
    void faderBothWays()
    {
        qRegisterMetaType<UBYTE>("UBYTE");
        cConsoleEmulator emulator;
        QVERIFY(emulator.Start());
        {
            DriverFixture f;
            cNetworkConnection* net = cNetworkConnection::Instance();
            QVERIFY(net);
            std::unique_ptr<cParamDriverBase> fader;
            std::unique_ptr<cTickCounter> ticks;
            {
                cCMNetLocker lock;
                fader =
                    std::make_unique<cParamDriverBase>(14, DEST_MIXER, 5, 32, 5, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
                fader->UpdateFromNV(true);
                ticks = std::make_unique<cTickCounter>();
            }
            QVERIFY(fader->GetValue() != 0x7F00);
            f.StartThreads();

            QSignalSpy connected(net, &cNetworkConnection::SocketConnected);
            QVERIFY(net->AcquireConnection("127.0.0.1"));
            QVERIFY(connected.wait(5000));
            QVERIFY(connected[0][0].toBool());
            QTRY_VERIFY_WITH_TIMEOUT(emulator.AppUdpPort() != 0, 5000);

            // GUI thread: set and ask for a scan.
            QVERIFY(fader->SetValue(0x7F00, false));
            fader->RequestScan();
            const QByteArray expected = Bytes({0xF7, 0x07, 0x07, 0x0E, 0x05, 0x20, 0x00, 0x7F});
            QVERIFY(emulator.WaitForTcpFrames(1, 5000));
            QTRY_COMPARE_WITH_TIMEOUT(FramesMatching(emulator, expected), 1, 5000);
            // Several ticks later still exactly one.
            const int seen = ticks->ticks.load();
            QTRY_VERIFY_WITH_TIMEOUT(ticks->ticks.load() >= seen + 5, 5000);
            QCOMPARE(FaderFrames(emulator), 1);

            // The console moves the same fader.
            emulator.SendTcp(cConsoleEmulator::ParamFrame(7, 14, 5, 32, 0x1234));
            QTRY_COMPARE_WITH_TIMEOUT(fader->GetValue(), UWORD(0x1234), 5000);
            QCOMPARE(f.Mirror(DEST_MIXER, 5, 32, 14), ULONG(0x1234));
            fader->RequestScan();
            const int later = ticks->ticks.load();
            QTRY_VERIFY_WITH_TIMEOUT(ticks->ticks.load() >= later + 5, 5000);
            QCOMPARE(FaderFrames(emulator), 1);

            net->StopConnectionThread();
            f.StopThreads();
            cCMNetLocker lock;
            fader.reset();
            ticks.reset();
        }
        cNetworkConnection::DeleteInstance();
    }
};

QTEST_GUILESS_MAIN(tst_drivers_emulator)
#include "tst_drivers_emulator.moc"
