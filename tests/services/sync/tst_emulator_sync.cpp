// The console emulator's answers to the connect-time sync, seen from a plain
// TCP client on 127.0.0.1 (private network namespace): every reply framed
// byte for byte, the switches, the withheld reply, the silent filter, and the
// same switches as kx-emulator options.
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

#include "emulator/emulator.h"
#include "emulator/syncanswers.h"
#include "support/messagebytes.h"

namespace
{
// A client of the emulator's control link.
class cClient
{
public:
    bool Connect()
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            mSocket.connectToHost(QHostAddress::LocalHost, 51326);
            if (mSocket.waitForConnected(1000))
                return true;
            mSocket.abort();
            QTest::qWait(100);  // the emulator process may still be starting
        }
        return false;
    }
    void Send(const QByteArray& bytes)
    {
        mSocket.write(bytes);
        mSocket.flush();
    }
    // Exactly n bytes, or what arrived within the time.
    QByteArray Read(qsizetype n, int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (mBuffer.size() < n && !deadline.hasExpired())
        {
            if (mSocket.bytesAvailable() == 0)
                mSocket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            mBuffer.append(mSocket.readAll());
        }
        const QByteArray out = mBuffer.left(n);
        mBuffer.remove(0, out.size());
        return out;
    }

private:
    QTcpSocket mSocket;
    QByteArray mBuffer;
};

const QByteArray kZero4(4, '\0');
}  // namespace

class tst_emulator_sync : public QObject
{
    Q_OBJECT

private slots:
    void replies_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("size");
        QTest::newRow("discovery") << Bytes({0x7F, 0x01, 0, 0, 0, 0})
                                   << Bytes({0x7F, 0x02, 0x0A, 0, 0, 0, 7, 1, 6, 1, 0x02, 0x69, 0x01, 0, 0, 0}) << 16;
        QTest::newRow("users") << Bytes({0x7F, 0x14, 0, 0, 0, 0}) << Bytes({0x7F, 0x15, 0xD0, 0x02, 0, 0}) << 726;
        QTest::newRow("feature set") << Bytes({0x7F, 0x0B, 2, 0, 0, 0, 2, 0}) << Bytes({0x7F, 0x0C, 2, 0, 0, 0, 2, 0})
                                     << 8;
        QTest::newRow("socket maps") << Bytes({0x7F, 0x0D, 0, 0, 0, 0}) << Bytes({0x7F, 0x0E, 0x08, 0x20, 0, 0})
                                     << 8206;
        QTest::newRow("midi strips") << Bytes({0x7F, 0x0F, 0, 0, 0, 0}) << Bytes({0x7F, 0x10, 0xA0, 0x03, 0, 0}) << 934;
        QTest::newRow("scene cache") << Bytes({0xF7, 2, 2, 0x20}) + kZero4
                                     << Bytes({0x7F, 0x08, 0x1F, 0x15, 0, 0, 2, 2, 0x21, 0, 0, 0, 0}) << 5413;
        QTest::newRow("library cache") << Bytes({0xF7, 4, 4, 0x25}) + kZero4
                                       << Bytes({0x7F, 0x08, 0x07, 0x28, 0, 0, 4, 4, 0x26, 0, 0, 0, 0}) << 10253;
        QTest::newRow("factory processing") << Bytes({0xF7, 4, 4, 0x27}) + kZero4
                                            << Bytes({0x7F, 0x08, 0xCF, 0x05, 0, 0, 4, 4, 0x28, 0, 0, 0, 0}) << 1493;
        QTest::newRow("factory fx") << Bytes({0xF7, 4, 4, 0x29}) + kZero4
                                    << Bytes({0x7F, 0x08, 0x9F, 0x08, 0, 0, 4, 4, 0x2A, 0, 0, 0, 0}) << 2213;
        QTest::newRow("drive info") << Bytes({0xF7, 0x1A, 0x1A, 0x26}) + kZero4
                                    << Bytes({0x7F, 0x08, 0x17, 0, 0, 0, 0x1A, 0x1A, 0x27, 0, 0, 0, 0}) << 29;
        QTest::newRow("usb host") << Bytes({0xF7, 0x1A, 0x1A, 0x20}) + kZero4
                                  << Bytes({0xF7, 0x1A, 0x1A, 0x1C, 0, 0, 0, 0}) << 8;
        QTest::newRow("stereo list") << Bytes({0xF7, 0x1D, 0x1D, 0x20}) + kZero4
                                     << Bytes({0x7F, 0x08, 0x07, 0, 0, 0, 0x1D, 0x1D, 0x24, 0, 0, 0, 0}) << 13;
        QTest::newRow("multi list") << Bytes({0xF7, 0x1E, 0x1E, 0x20}) + kZero4
                                    << Bytes({0x7F, 0x08, 0x07, 0, 0, 0, 0x1E, 0x1E, 0x21, 0, 0, 0, 0}) << 13;
        QTest::newRow("scene status") << Bytes({0xF7, 2, 2, 0x24}) + kZero4
                                      << Bytes({0x7F, 0x08, 0x0F, 0, 0, 0, 2, 2, 0x25, 0, 0, 0, 0}) << 21;
        QTest::newRow("state") << Bytes({0x7F, 0x03, 0, 0, 0, 0}) << Bytes({0x7F, 0x04, 0, 0, 0x02, 0}) << 131078;
    }
    void replies()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, head);
        QFETCH(int, size);
        cConsoleEmulator emulator;
        QVERIFY(emulator.Start());
        cClient client;
        QVERIFY(client.Connect());
        client.Send(request);
        const QByteArray reply = client.Read(size);
        QCOMPARE(reply.size(), size);
        QCOMPARE(reply.left(head.size()), head);
        QCOMPARE(client.Read(1, 100), QByteArray());  // nothing more
        QCOMPARE(emulator.SyncRequestCount(), 1);
        QCOMPARE(emulator.SyncRequests()[0].mRaw, request);
        if (size == 131078)
            QCOMPARE(reply.mid(6), ModelStateImage(7));
        if (size == 726)
            QCOMPARE(reply.mid(6 + 32, 6), QByteArray("Admin\0", 6));
    }

    // The filter is never answered; the requests are kept in order.
    void filterUnanswered()
    {
        cConsoleEmulator emulator;
        QVERIFY(emulator.Start());
        cClient client;
        QVERIFY(client.Connect());
        client.Send(Bytes({0x7F, 0x0A, 0x00, 0x20, 0, 0}) + QByteArray(8192, '\0'));
        client.Send(Bytes({0x7F, 0x0B, 2, 0, 0, 0, 3, 0}));
        QCOMPARE(client.Read(8), Bytes({0x7F, 0x0C, 2, 0, 0, 0, 3, 0}));
        QTRY_COMPARE_WITH_TIMEOUT(emulator.SyncRequestCount(), 2, 2000);
        QCOMPARE(SyncRequestOf(emulator.SyncRequests()[0]), SYNC_FILTER);
        QCOMPARE(SyncRequestOf(emulator.SyncRequests()[1]), SYNC_FEATURE_SET);
    }

    void switches()
    {
        sEmulatorSync sync;
        sync.mBoxId = 3;
        sync.mHardwareVersion = 2;
        sync.mFeatureVersion = 5;
        sync.mMaintenanceVersion = 9;
        sync.mSvnRevision = 0x01020304;
        sync.mBusy = true;
        sync.mRefuseMode = true;
        sync.mWithhold = 2;
        cConsoleEmulator emulator;
        emulator.SetSync(sync);
        QVERIFY(emulator.Start());
        cClient client;
        QVERIFY(client.Connect());
        client.Send(Bytes({0x7F, 0x01, 0, 0, 0, 0}));
        client.Send(Bytes({0x7F, 0x14, 0, 0, 0, 0}));  // request 2: withheld
        client.Send(Bytes({0x7F, 0x0B, 2, 0, 0, 0, 2, 0}));
        client.Send(Bytes({0x7F, 0x03, 0, 0, 0, 0}));
        QCOMPARE(client.Read(16), Bytes({0x7F, 0x02, 0x0A, 0, 0, 0, 3, 2, 5, 9, 4, 3, 2, 1, 1, 0}));
        QCOMPARE(client.Read(8), Bytes({0x7F, 0x0C, 2, 0, 0, 0, 0, 0}));
        const QByteArray state = client.Read(131078);
        QCOMPARE(state.left(6), Bytes({0x7F, 0x04, 0, 0, 0x02, 0}));
        QCOMPARE(state.mid(6), ModelStateImage(3));
        QVERIFY(ModelStateImage(3) != ModelStateImage(7));
        QCOMPARE(emulator.SyncRequestCount(), 4);
    }

    // Silent: nothing answered, but still recorded.
    void silent()
    {
        cConsoleEmulator emulator;
        QVERIFY(emulator.Start());
        emulator.SetSilent(true);
        cClient client;
        QVERIFY(client.Connect());
        client.Send(Bytes({0x7F, 0x01, 0, 0, 0, 0}));
        QTRY_COMPARE_WITH_TIMEOUT(emulator.SyncRequestCount(), 1, 2000);
        QCOMPARE(client.Read(1, 200), QByteArray());
    }

    // The same switches as options of the program.
    void programOptions()
    {
        QProcess program;
        program.start(QStringLiteral(KX_EMULATOR),
                      {"--quiet", "--heartbeat-ms", "0", "--box-id", "2", "--hardware", "1", "--feature", "6",
                       "--maintenance", "7", "--svn", "258", "--busy", "--refuse-mode", "--withhold", "2"});
        QVERIFY(program.waitForStarted(5000));
        cClient client;
        QVERIFY(client.Connect());
        client.Send(Bytes({0x7F, 0x01, 0, 0, 0, 0}));
        client.Send(Bytes({0x7F, 0x14, 0, 0, 0, 0}));
        client.Send(Bytes({0x7F, 0x0B, 2, 0, 0, 0, 2, 0}));
        QCOMPARE(client.Read(16), Bytes({0x7F, 0x02, 0x0A, 0, 0, 0, 2, 1, 6, 7, 0x02, 0x01, 0, 0, 1, 0}));
        QCOMPARE(client.Read(8), Bytes({0x7F, 0x0C, 2, 0, 0, 0, 0, 0}));
        program.kill();
        QVERIFY(program.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(tst_emulator_sync)
#include "tst_emulator_sync.moc"
