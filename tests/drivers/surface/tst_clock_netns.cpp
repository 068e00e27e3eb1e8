// The console's time request end to end: the console emulator sends a
// type-25 frame over the control link, the dispatch thread hands it to the
// clock driver, whose type-26 answer reaches the emulator on the same link.
// Runs in a private network namespace (it binds the console port).
#include <QtTest>

#include <QSignalSpy>
#include <memory>

#include "drivers/surface/utcdriver.h"
#include "emulator/emulator.h"
#include "protocol/net/networkconnection.h"
#include "surfacefixture.h"

class tst_clock_netns : public QObject
{
    Q_OBJECT

private slots:
    void timeRequestAnsweredOnTheLink()
    {
        cSurfaceFixture f;
        cConsoleEmulator emulator;
        QVERIFY(emulator.Start());
        auto clock = MakeDriver<cQtUTCDriver>();
        f.StartThreads();

        cNetworkConnection* net = cNetworkConnection::Instance();
        QVERIFY(net);
        QSignalSpy connected(net, &cNetworkConnection::SocketConnected);
        QVERIFY(net->AcquireConnection("127.0.0.1"));
        QVERIFY(connected.wait(5000));
        QVERIFY(connected[0][0].toBool());
        QTRY_VERIFY_WITH_TIMEOUT(emulator.AppUdpPort() != 0, 5000);

        const qint64 before = QDateTime::currentSecsSinceEpoch();
        emulator.SendTcp(cConsoleEmulator::TypedFrame(25, QByteArray()));
        QTRY_COMPARE_WITH_TIMEOUT(emulator.FramesOfType(26, sEmulatorFrame::LINK_TCP).size(), 1, 5000);
        const sEmulatorFrame answer = emulator.FramesOfType(26, sEmulatorFrame::LINK_TCP)[0];
        QCOMPARE(answer.mPayload.size(), 8);
        QCOMPARE(answer.mRaw.left(6), QByteArray::fromHex("7F1A08000000"));
        const qint64 seconds = qFromLittleEndian<quint32>(answer.mPayload.constData());
        QVERIFY(seconds >= (before & 0xFFFFFFFF) && seconds <= (QDateTime::currentSecsSinceEpoch() & 0xFFFFFFFF));

        net->UninitialiseLostComms();
        net->StopConnectionThread();
        f.StopThreads();
        cNetworkConnection::DeleteInstance();
    }
};

QTEST_MAIN(tst_clock_netns)
#include "tst_clock_netns.moc"
