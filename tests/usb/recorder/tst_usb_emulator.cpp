// End to end in a private network namespace, with the real dispatch and tick
// threads, the network connection and the console emulator on 127.0.0.1 with
// a ready drive: the connect-time drive pulls list the emulator's three
// stereo and two multitrack recordings; opening the second sends the open command the emulator
// records, and its play report moves the stereo player's state, name and
// time.
#include <QSignalSpy>
#include <QtTest>

#include "emulator/emulator.h"
#include "protocol/net/networkconnection.h"
#include "support/driverfixture.h"
#include "usb/recorder/usbconfigmanager.h"
#include "usbfixture.h"

namespace
{
// A drive pull straight to the console, as the connect-time sync sends it.
void Pull(UBYTE dest, UBYTE param)
{
    const UBYTE bytes[kParamMessageLength] = {dest, dest, param, 0, 0, 0, 0};
    cCMNetMessage msg(bytes, kParamMessageLength, TD_MT_PARAM);
    SendToNetwork(msg);
}

int FramesMatching(const cConsoleEmulator& emulator, const QByteArray& raw)
{
    int n = 0;
    for (const sEmulatorFrame& f : emulator.FramesOfType(TD_MT_PARAM, sEmulatorFrame::LINK_TCP))
        n += f.mRaw == raw ? 1 : 0;
    return n;
}
}  // namespace

class tst_usb_emulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { usb::UsbFixture::UsePrivateFolders(); }

    void recordingsListAndPlayBothWays()
    {
        qRegisterMetaType<UBYTE>("UBYTE");
        cConsoleEmulator emulator;
        sEmulatorSync sync;
        sync.mDriveReady = true;
        sync.mStereoRecordings = {"Soundcheck", "Doors", "Encore"};
        sync.mMultiFiles = {"Gig 1", "Gig 2"};
        emulator.SetSync(sync);
        emulator.SetRecord(true);
        QVERIFY(emulator.Start());
        {
            DriverFixture f;
            auto manager = std::make_unique<cUSBConfigManager>(nullptr);
            cQtStereoUSBDriver* stereo = manager->kxDriveStereoDriver();
            f.StartThreads();
            cNetworkConnection* net = cNetworkConnection::Instance();
            QSignalSpy connected(net, &cNetworkConnection::SocketConnected);
            QVERIFY(net->AcquireConnection("127.0.0.1"));
            QVERIFY(connected.wait(5000));
            QTRY_VERIFY_WITH_TIMEOUT(emulator.AppUdpPort() != 0, 5000);

            Pull(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STATUS_REQUEST);
            QTRY_VERIFY_WITH_TIMEOUT(stereo->kxDriveUSBKey(), 5000);
            Pull(DEST_KXDRIVE_STEREO, PARAM_KXD_STEREO_REMOTE_PULL);
            QTRY_COMPARE_WITH_TIMEOUT(manager->stereoRecordList()->items()->count(), 3, 5000);
            QCOMPARE(manager->stereoRecordList()->ItemAt(1)->buttonText(), QString("Doors"));
            Pull(DEST_KXDRIVE_MULTITRACK, PARAM_KXD_MULTI_REMOTE_PULL);
            QTRY_COMPARE_WITH_TIMEOUT(manager->multiRecordList()->items()->count(), 2, 5000);
            QCOMPARE(manager->multiRecordList()->ItemAt(1)->buttonText(), QString("Gig 2"));

            stereo->sendStereoPlayOpenCmd(false, manager->stereoRecordList()->ItemAt(1)->value());
            QTRY_COMPARE_WITH_TIMEOUT(FramesMatching(emulator, usb::Bytes("F7 19 19 0E 05 01 00 00")), 1, 5000);
            QTRY_VERIFY_WITH_TIMEOUT(stereo->stereoPlayActive(), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(stereo->currentPlayFilename(), QString("Doors"), 5000);
            QCOMPARE(stereo->totalPlayTime(), 180u);
            QCOMPARE(stereo->currentPlayTime(), 0u);

            net->StopConnectionThread();
            f.StopThreads();
            manager.reset();
        }
        cNetworkConnection::DeleteInstance();
    }
};

QTEST_GUILESS_MAIN(tst_usb_emulator)
#include "tst_usb_emulator.moc"
