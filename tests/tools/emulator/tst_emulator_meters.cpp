// The console emulator's input meters: the record of each input at a step of
// the level wave, with its gate and compressor as the parameter messages set
// them; the same records over the data link, every 40 ms while a client is
// connected and only then; and the kx-emulator option.
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include "emulator/emulator.h"
#include "emulator/meters.h"

namespace
{

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(uint8_t(v)));
    return out;
}

// The seven bytes of a parameter message.
QByteArray Param(int dest, int param, int channel, int value)
{
    return Bytes({dest, dest, param, channel, 0, value & 0xFF, (value >> 8) & 0xFF});
}

// Input 0 at the first step of the wave (-10 dB), gate and compressor out:
// points 2, 14, 4, 6, 9, 1, 3 and 8 at -10 dB, the two gain reductions at
// 0 dB, the AMM send without signal.
const QByteArray kRecordOut = Bytes({0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x00,
                                     0x76, 0x00, 0x76, 0x00, 0x76, 0x00, 0x80, 0x00, 0x80, 0x00, 0x00});
// The compressor in at -30 dB, 3 : 1: 20 dB over, 13.33 dB off (0x72AB), the
// compressor and strip meters at -23.33 dB (0x68AB).
const QByteArray kRecordComp = Bytes({0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0xAB, 0x68, 0xAB,
                                      0x68, 0x00, 0x76, 0x00, 0x76, 0x00, 0x80, 0xAB, 0x72, 0x00, 0x00});
// The gate in at -5 dB with 20 dB depth: closed at -10 dB, 20 dB off (0x6C00),
// the meters after it at -30 dB (0x6200); the compressor at -30 dB then
// takes nothing.
const QByteArray kRecordGate = Bytes({0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x00, 0x62, 0x00,
                                      0x62, 0x00, 0x76, 0x00, 0x76, 0x00, 0x6C, 0x00, 0x80, 0x00, 0x00});

// A client of both links: the control link and a UDP socket whose port it
// gives the emulator.
class cClient
{
public:
    bool Connect()
    {
        if (!mUdp.bind(QHostAddress::LocalHost, 0))
            return false;
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            mTcp.connectToHost(QHostAddress::LocalHost, 51326);
            if (mTcp.waitForConnected(1000))
                break;
            mTcp.abort();
            QTest::qWait(100);  // the emulator process may still be starting
        }
        if (mTcp.state() != QAbstractSocket::ConnectedState)
            return false;
        const uint16_t port = mUdp.localPort();
        Send(Bytes({0x7F, 0x00, 0x02, 0x00, 0x00, 0x00, port & 0xFF, port >> 8}));
        // The console's UDP port, 51244.
        QByteArray answer;
        QDeadlineTimer deadline(5000);
        while (answer.size() < 8 && !deadline.hasExpired())
        {
            mTcp.waitForReadyRead(100);
            answer.append(mTcp.readAll());
        }
        return answer == Bytes({0x7F, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2C, 0xC8});
    }
    void Send(const QByteArray& bytes)
    {
        mTcp.write(bytes);
        mTcp.flush();
    }
    void Close()
    {
        mTcp.disconnectFromHost();
        if (mTcp.state() != QAbstractSocket::UnconnectedState)
            mTcp.waitForDisconnected(1000);
    }
    // The next datagram of any type, or an empty one when none came within
    // the time.
    QNetworkDatagram NextOfAnyType(int ms = 2000)
    {
        QDeadlineTimer deadline(ms);
        while (!mUdp.hasPendingDatagrams() && !deadline.hasExpired())
            mUdp.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        return mUdp.hasPendingDatagrams() ? mUdp.receiveDatagram() : QNetworkDatagram();
    }
    // The next input meter message (type 6), passing the compressor's
    // meter messages sent with each; an empty one when none came in time.
    QNetworkDatagram Next(int ms = 2000)
    {
        QDeadlineTimer deadline(ms);
        for (;;)
        {
            QNetworkDatagram d = NextOfAnyType(int(qMax<qint64>(1, deadline.remainingTime())));
            if (d.data().size() < 2 || uint8_t(d.data().at(1)) == 6 || deadline.hasExpired())
            {
                ++mCount;
                return d;
            }
        }
    }
    // The first datagram of the first step of the wave from the emulator's
    // message number `from` on; the emulator starts at that step and sends
    // one step per message.
    QNetworkDatagram NextFirstStep(uint64_t from)
    {
        while (mCount < from || mCount % 30 != 0)
            Next();
        return Next();
    }

private:
    QTcpSocket mTcp;
    QUdpSocket mUdp;
    uint64_t mCount = 0;
};

}  // namespace

class tst_emulator_meters : public QObject
{
    Q_OBJECT

private slots:
    // Input 0 at the first step after the messages of each row.
    void records_data()
    {
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("power-on") << QList<QByteArray>{} << kRecordOut;
        QTest::newRow("compressor in at -6 dB, under it") << QList<QByteArray>{Param(19, 12, 0, 1)} << kRecordOut;
        QTest::newRow("compressor in at -30 dB, 3:1")
            << QList<QByteArray>{Param(19, 14, 0, 0x6200), Param(19, 12, 0, 1)} << kRecordComp;
        QTest::newRow("compressor in at -30 dB, 60:1")
            << QList<QByteArray>{Param(19, 14, 0, 0x6200), Param(19, 15, 0, 40), Param(19, 12, 0, 1)}
            << Bytes({0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x00, 0x76, 0x56, 0x62, 0x56,
                      0x62, 0x00, 0x76, 0x00, 0x76, 0x00, 0x80, 0x56, 0x6C, 0x00, 0x00});
        QTest::newRow("compressor out again")
            << QList<QByteArray>{Param(19, 14, 0, 0x6200), Param(19, 12, 0, 1), Param(19, 12, 0, 0)} << kRecordOut;
        QTest::newRow("another input's compressor")
            << QList<QByteArray>{Param(19, 14, 1, 0x6200), Param(19, 12, 1, 1)} << kRecordOut;
        QTest::newRow("gate in at -5 dB")
            << QList<QByteArray>{Param(15, 14, 0, 0x7B00), Param(15, 12, 0, 1)} << kRecordGate;
        QTest::newRow("gate open at -30 dB") << QList<QByteArray>{Param(15, 12, 0, 1)} << kRecordOut;
        QTest::newRow("gate before the compressor") << QList<QByteArray>{Param(15, 14, 0, 0x7B00), Param(15, 12, 0, 1),
                                                                         Param(19, 14, 0, 0x6200), Param(19, 12, 0, 1)}
                                                    << kRecordGate;
        QTest::newRow("a new type takes its defaults and goes out")
            << QList<QByteArray>{Param(19, 14, 0, 0x6200), Param(19, 12, 0, 1), Param(19, 13, 0, 2)} << kRecordOut;
        QTest::newRow("short messages are not read")
            << QList<QByteArray>{Param(19, 14, 0, 0x6200).left(6), Param(19, 12, 0, 1).left(6)} << kRecordOut;
    }
    void records()
    {
        QFETCH(QList<QByteArray>, messages);
        QFETCH(QByteArray, record);
        cEmulatorMeters meters;
        for (const QByteArray& m : messages)
            meters.Receive(m);
        const QByteArray payload = meters.Payload(0);
        QCOMPARE(payload.size(), 1056);
        QCOMPARE(payload.left(22).toHex(' '), record.toHex(' '));
    }

    // The settings kept, as the console keeps them.
    void settings()
    {
        cEmulatorMeters meters;
        QCOMPARE(meters.Dynamics(5).mCompIn, false);
        QCOMPARE(meters.Dynamics(5).mCompThreshold, uint16_t(0x7A00));
        QCOMPARE(meters.Dynamics(5).mCompRatio, uint8_t(20));
        QVERIFY(meters.Receive(Param(19, 12, 5, 1)));
        QCOMPARE(meters.Dynamics(5).mCompIn, true);
        // Below -46 dB the threshold is -46 dB; above +18 dB it is +18 dB.
        QVERIFY(meters.Receive(Param(19, 14, 5, 0x1000)));
        QCOMPARE(meters.Dynamics(5).mCompThreshold, uint16_t(0x5200));
        QVERIFY(meters.Receive(Param(19, 14, 5, 0xA000)));
        QCOMPARE(meters.Dynamics(5).mCompThreshold, uint16_t(0x9200));
        // Ratio index 41 has no ratio: the last one stays.
        QVERIFY(meters.Receive(Param(19, 15, 5, 40)));
        QVERIFY(meters.Receive(Param(19, 15, 5, 41)));
        QCOMPARE(meters.Dynamics(5).mCompRatio, uint8_t(40));
        // Peak to RMS keeps everything.
        QVERIFY(meters.Receive(Param(19, 13, 5, 0)));
        QCOMPARE(meters.Dynamics(5).mCompIn, true);
        QCOMPARE(meters.Dynamics(5).mCompThreshold, uint16_t(0x9200));
        // The opto takes -14 dB and ratio index 30, out.
        QVERIFY(meters.Receive(Param(19, 13, 5, 2)));
        QCOMPARE(meters.Dynamics(5).mCompIn, false);
        QCOMPARE(meters.Dynamics(5).mCompThreshold, uint16_t(0x7200));
        QCOMPARE(meters.Dynamics(5).mCompRatio, uint8_t(30));
        // The gate.
        QVERIFY(meters.Receive(Param(15, 12, 5, 1)));
        QVERIFY(meters.Receive(Param(15, 15, 5, 0x8A00)));
        QCOMPARE(meters.Dynamics(5).mGateIn, true);
        QCOMPARE(meters.Dynamics(5).mGateDepth, uint16_t(0x8A00));
        // Inputs only (0 to 47), these two destinations only, seven bytes.
        QVERIFY(!meters.Receive(Param(19, 12, 48, 1)));
        QVERIFY(!meters.Receive(Param(19, 12, 255, 1)));
        QVERIFY(!meters.Receive(Param(17, 12, 5, 1)));
        QVERIFY(!meters.Receive(Param(19, 12, 6, 1).left(6)));
        QVERIFY(!meters.Receive(QByteArray()));
        QCOMPARE(meters.Dynamics(6).mCompIn, false);
        QCOMPARE(meters.Dynamics(48).mCompIn, false);
        QCOMPARE(meters.Dynamics(-1).mCompIn, false);
    }

    // The compressor's VU (type 22) and peak (type 24) meters: per input its
    // level, key and gain reduction, as the input record has them.
    void compressorRecords()
    {
        cEmulatorMeters meters;
        QByteArray payload = meters.CompPayload(0);
        QCOMPARE(payload.size(), 288);
        // Out: -10 dB level and key, no reduction.
        QCOMPARE(payload.left(6).toHex(' '), Bytes({0x00, 0x76, 0x00, 0x76, 0x00, 0x80}).toHex(' '));
        // In at -30 dB, 3 : 1: -23.33 dB after it, 13.33 dB off.
        meters.Receive(Param(19, 14, 0, 0x6200));
        meters.Receive(Param(19, 12, 0, 1));
        payload = meters.CompPayload(0);
        QCOMPARE(payload.left(6).toHex(' '), Bytes({0xAB, 0x68, 0x00, 0x76, 0xAB, 0x72}).toHex(' '));
        // Another input's compressor reduces nothing.
        QCOMPARE(uint8_t(payload.at(6 + 4)), uint8_t(0x00));
        QCOMPARE(uint8_t(payload.at(6 + 5)), uint8_t(0x80));
        // The three frames of a step: 7F, the type, the length.
        const QList<QByteArray> frames = meters.NextFrames();
        QCOMPARE(frames.size(), 3);
        QCOMPARE(frames[0].left(6), Bytes({0x7F, 0x06, 0x20, 0x04, 0x00, 0x00}));
        QCOMPARE(frames[1].left(6), Bytes({0x7F, 0x16, 0x20, 0x01, 0x00, 0x00}));
        QCOMPARE(frames[2].left(6), Bytes({0x7F, 0x18, 0x20, 0x01, 0x00, 0x00}));
        QCOMPARE(frames[1].mid(6, 6).toHex(' '), Bytes({0xAB, 0x68, 0x00, 0x76, 0xAB, 0x72}).toHex(' '));
        QCOMPARE(frames[2].mid(6), frames[1].mid(6));
        QCOMPARE(meters.Step(), 1);
    }

    // The wave: between -20 and 0 dB on every input, repeating after 30
    // steps, the AMM send never with signal.
    void wave()
    {
        const cEmulatorMeters meters;
        for (int step = 0; step < 30; ++step)
        {
            const QByteArray payload = meters.Payload(step);
            QCOMPARE(payload, meters.Payload(step + 30));
            for (int input = 0; input < 48; ++input)
            {
                const auto* r = reinterpret_cast<const uint8_t*>(payload.constData()) + 22 * input;
                const int level = r[10] | (r[11] << 8);
                QVERIFY2(level >= 0x8000 - 20 * 256 && level <= 0x8000, qPrintable(QString::number(level)));
                QCOMPARE(r[20] | (r[21] << 8), 0);
            }
        }
    }

    // Over the data link from the console's port 51244, every 40 ms, with the
    // parameters received over the control link; nothing once the client
    // has gone or the meters are switched off.
    void overTheDataLink()
    {
        cConsoleEmulator::sConfig config;
        config.mHeartbeatMs = 0;
        config.mMeters = true;
        cConsoleEmulator emulator(config);
        QVERIFY(emulator.Start());
        cClient client;
        QVERIFY(client.Connect());

        QNetworkDatagram first = client.Next();
        QCOMPARE(first.senderPort(), 51244);
        QCOMPARE(first.senderAddress(), QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(first.data().size(), 1062);
        QCOMPARE(first.data().left(6), Bytes({0x7F, 0x06, 0x20, 0x04, 0x00, 0x00}));
        QCOMPARE(first.data().mid(6, 22).toHex(' '), kRecordOut.toHex(' '));
        // The compressor's VU and peak meters follow each input message.
        const QNetworkDatagram vu = client.NextOfAnyType();
        QCOMPARE(vu.data().left(6), Bytes({0x7F, 0x16, 0x20, 0x01, 0x00, 0x00}));
        QCOMPARE(vu.data().size(), 294);
        const QNetworkDatagram peak = client.NextOfAnyType();
        QCOMPARE(peak.data().left(6), Bytes({0x7F, 0x18, 0x20, 0x01, 0x00, 0x00}));
        QCOMPARE(peak.data().mid(6, 6).toHex(' '), Bytes({0x00, 0x76, 0x00, 0x76, 0x00, 0x80}).toHex(' '));

        // One message every 40 ms: never more in a second (the timer does
        // not catch up), and not far fewer.
        QElapsedTimer clock;
        clock.start();
        const uint64_t before = emulator.MeterFramesSent();
        QTest::qWait(1000);
        const uint64_t sent = emulator.MeterFramesSent() - before;
        const qint64 ms = clock.elapsed();
        QVERIFY2(sent >= 10 && sent <= uint64_t(ms / 40 + 1), qPrintable(QString("%1 in %2 ms").arg(sent).arg(ms)));
        QCOMPARE(client.Next().data().size(), 1062);

        client.Send(QByteArray(1, char(0xF7)) + Param(19, 14, 0, 0x6200));
        client.Send(QByteArray(1, char(0xF7)) + Param(19, 12, 0, 1));
        QTRY_VERIFY_WITH_TIMEOUT(emulator.Dynamics(0).mCompIn, 5000);
        QCOMPARE(client.NextFirstStep(emulator.MeterFramesSent()).data().mid(6, 22).toHex(' '), kRecordComp.toHex(' '));
        client.Send(QByteArray(1, char(0xF7)) + Param(15, 14, 0, 0x7B00));
        client.Send(QByteArray(1, char(0xF7)) + Param(15, 12, 0, 1));
        QTRY_VERIFY_WITH_TIMEOUT(emulator.Dynamics(0).mGateIn, 5000);
        QCOMPARE(client.NextFirstStep(emulator.MeterFramesSent()).data().mid(6, 22).toHex(' '), kRecordGate.toHex(' '));

        emulator.SetMeters(false);
        QTest::qWait(100);
        const uint64_t off = emulator.MeterFramesSent();
        QTest::qWait(200);
        QCOMPARE(emulator.MeterFramesSent(), off);
        emulator.SetMeters(true);
        QTRY_VERIFY_WITH_TIMEOUT(emulator.MeterFramesSent() > off, 5000);

        client.Close();
        QTRY_COMPARE_WITH_TIMEOUT(emulator.ClientCount(), 0, 5000);
        const uint64_t gone = emulator.MeterFramesSent();
        QTest::qWait(200);
        QCOMPARE(emulator.MeterFramesSent(), gone);
    }

    // Without the switch no meters go out.
    void offByDefault()
    {
        cConsoleEmulator emulator;
        QVERIFY(emulator.Start());
        cClient client;
        QVERIFY(client.Connect());
        QTest::qWait(200);
        QCOMPARE(emulator.MeterFramesSent(), uint64_t(0));
        client.Close();
    }

    // kx-emulator --meters.
    void programOption()
    {
        QProcess program;
        program.start(QStringLiteral(KX_EMULATOR), {"--quiet", "--heartbeat-ms", "0", "--meters"});
        QVERIFY(program.waitForStarted(5000));
        {
            cClient client;
            QVERIFY(client.Connect());
            const QNetworkDatagram first = client.Next();
            QCOMPARE(first.data().size(), 1062);
            QCOMPARE(first.data().left(6), Bytes({0x7F, 0x06, 0x20, 0x04, 0x00, 0x00}));
            client.Close();
        }
        program.kill();
        QVERIFY(program.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(tst_emulator_meters)
#include "tst_emulator_meters.moc"
