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
    // Tries up to 50 times, because programOptions and programEditorOptions start the emulator as
    // a process of its own, which may run for a while before it listens. On loopback a refusal
    // comes back quickly, so the pauses of 100 ms make up most of the waiting, about 5 s in all.
    bool Connect()
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            mSocket.connectToHost(QHostAddress::LocalHost, 51326);
            if (mSocket.waitForConnected(1000))
                return true;
            // Puts the socket back to unconnected, as connectToHost refuses to start on a socket
            // that is still busy with the last attempt.
            mSocket.abort();
            QTest::qWait(100);  // the emulator process may still be starting
        }
        return false;
    }
    // flush writes what the system takes at once. The rest of a large push goes out later, while
    // Read or a QTRY macro waits.
    void Send(const QByteArray& bytes)
    {
        mSocket.write(bytes);
        mSocket.flush();
    }
    // Exactly n bytes, or what arrived within the time.
    QByteArray Read(qsizetype n, int ms = 5000)
    {
        // One deadline covers the whole read, so a reply that trickles in pieces cannot stretch
        // it.
        QDeadlineTimer deadline(ms);
        while (mBuffer.size() < n && !deadline.hasExpired())
        {
            // Waits only when nothing is buffered, since bytes that have already arrived need not
            // raise another readyRead. The minimum of 1 ms covers a deadline that runs out between
            // the loop's test and this call.
            if (mSocket.bytesAvailable() == 0)
                mSocket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            mBuffer.append(mSocket.readAll());
        }
        // Bytes beyond n stay in mBuffer for the next call, so replies sent back to back can be
        // read one by one. A short read also uses up what it returns.
        const QByteArray out = mBuffer.left(n);
        mBuffer.remove(0, out.size());
        return out;
    }

private:
    QTcpSocket mSocket;
    QByteArray mBuffer;
};

// Fills the F7 requests up to their fixed 8 bytes: four bytes of head and these four.
const QByteArray kZero4(4, '\0');

QList<eSyncRequest> Kinds(const cConsoleEmulator& emulator)
{
    QList<eSyncRequest> kinds;
    for (const sEmulatorFrame& f : emulator.SyncRequests())
        kinds.append(SyncRequestOf(f));
    return kinds;
}

// Editor-sync requests as the application frames them.
QByteArray Short(int param, int index) { return Bytes({0xF7, 5, 5, param, index & 0xFF, index >> 8, 0, 0}); }
// Puts 13 bytes ahead of the item: TypedFrame's 6 (0x7F, the type 8 and a 32-bit length, low byte
// first) and the 7 built here. In the finished frame param is byte 8 and the index bytes 9 and 10,
// which editorSync relies on to find them again.
QByteArray Typed(int param, int index, const QByteArray& item)
{
    return cConsoleEmulator::TypedFrame(8, Bytes({5, 5, param, index & 0xFF, index >> 8, 0, 0}) + item);
}
// Takes a copy, so the caller's item stays intact. XOR with a value other than zero is sure to
// change the byte while the length stays right, which leaves the CRC-32 check as the one to
// object. The item must be longer than 100 bytes; library records have 512.
QByteArray Damaged(QByteArray item)
{
    item[100] = char(item[100] ^ 0x5A);
    return item;
}
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }
}  // namespace

// Each test brings up its own emulator, as an object or as a process, on the one fixed port 51326,
// so two of them cannot run at the same time. The client is declared after the emulator and
// therefore closes first.
class tst_emulator_sync : public QObject
{
    Q_OBJECT

private slots:
    // size is the length of the whole reply. For a 7F reply it is 6 bytes of head plus the length
    // in bytes 2 to 5, low byte first: users has D0 02, that is 720, and 720 + 6 = 726.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("size");
        // After the head come box id 7, hardware 1, feature 6, maintenance 1, the revision in four
        // bytes with the low one first, the busy flag and a zero. The switches test changes these
        // one by one.
        QTest::newRow("discovery") << Bytes({0x7F, 0x01, 0, 0, 0, 0})
                                   << Bytes({0x7F, 0x02, 0x0A, 0, 0, 0, 7, 1, 6, 1, 0x02, 0x69, 0x01, 0, 0, 0}) << 16;
        QTest::newRow("users") << Bytes({0x7F, 0x14, 0, 0, 0, 0}) << Bytes({0x7F, 0x15, 0xD0, 0x02, 0, 0}) << 726;
        QTest::newRow("feature set") << Bytes({0x7F, 0x0B, 2, 0, 0, 0, 2, 0}) << Bytes({0x7F, 0x0C, 2, 0, 0, 0, 2, 0})
                                     << 8;
        QTest::newRow("socket maps") << Bytes({0x7F, 0x0D, 0, 0, 0, 0}) << Bytes({0x7F, 0x0E, 0x08, 0x20, 0, 0})
                                     << 8206;
        QTest::newRow("midi strips") << Bytes({0x7F, 0x0F, 0, 0, 0, 0}) << Bytes({0x7F, 0x10, 0xA0, 0x03, 0, 0}) << 934;
        // The caches carry 7 more bytes of head before their entries, 13 in all. 5413 - 13 = 5400
        // bytes make 300 scene entries of 18 bytes; the library cache's 10253 - 13 = 10240 make
        // 512 entries of 20.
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
        // The one reply in this table that comes in the short F7 form, which has a fixed 8 bytes
        // and no length field.
        QTest::newRow("usb host") << Bytes({0xF7, 0x1A, 0x1A, 0x20}) + kZero4
                                  << Bytes({0xF7, 0x1A, 0x1A, 0x1C, 0, 0, 0, 0}) << 8;
        QTest::newRow("stereo list") << Bytes({0xF7, 0x1D, 0x1D, 0x20}) + kZero4
                                     << Bytes({0x7F, 0x08, 0x07, 0, 0, 0, 0x1D, 0x1D, 0x24, 0, 0, 0, 0}) << 13;
        QTest::newRow("multi list") << Bytes({0xF7, 0x1E, 0x1E, 0x20}) + kZero4
                                    << Bytes({0x7F, 0x08, 0x07, 0, 0, 0, 0x1E, 0x1E, 0x21, 0, 0, 0, 0}) << 13;
        QTest::newRow("scene status") << Bytes({0xF7, 2, 2, 0x24}) + kZero4
                                      << Bytes({0x7F, 0x08, 0x0F, 0, 0, 0, 2, 2, 0x25, 0, 0, 0, 0}) << 21;
        // The image follows the 6-byte head directly: 00 00 02 00 is 131072, and 131072 + 6 =
        // 131078.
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
        // Read returns less than asked when time runs out, so the length is settled before the
        // content is compared.
        QCOMPARE(reply.size(), size);
        QCOMPARE(reply.left(head.size()), head);
        QCOMPARE(client.Read(1, 100), QByteArray());  // nothing more
        QCOMPARE(emulator.SyncRequestCount(), 1);
        QCOMPARE(emulator.SyncRequests()[0].mRaw, request);
        // The size serves as the row's identity here, as no other row has 131078. The image must
        // be the one for box 7, the id the discovery row reports by default.
        if (size == 131078)
            QCOMPARE(reply.mid(6), ModelStateImage(7));
        // The first user's name lies 32 bytes into the payload; the sixth byte compared is its
        // terminator.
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
        // The length field 00 20 00 00 is 8192, the size of the zero payload. The emulator has to
        // consume all of it, or it would not find the start of the next frame.
        client.Send(Bytes({0x7F, 0x0A, 0x00, 0x20, 0, 0}) + QByteArray(8192, '\0'));
        client.Send(Bytes({0x7F, 0x0B, 2, 0, 0, 0, 3, 0}));
        // The first 8 bytes to arrive answer the second request, which shows that nothing was sent
        // for the filter before it.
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
        // Four different bytes make the byte order visible: the discovery reply must carry 04 03
        // 02 01.
        sync.mSvnRevision = 0x01020304;
        sync.mBusy = true;
        sync.mRefuseMode = true;
        // Counts requests from 1, so 2 drops the reply to the second frame sent below.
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
        // A refused mode is answered with 0 where an accepted one would be echoed as 2. As this
        // reply follows straight after the discovery reply, the users block was indeed held back.
        QCOMPARE(client.Read(8), Bytes({0x7F, 0x0C, 2, 0, 0, 0, 0, 0}));
        const QByteArray state = client.Read(131078);
        QCOMPARE(state.left(6), Bytes({0x7F, 0x04, 0, 0, 0x02, 0}));
        QCOMPARE(state.mid(6), ModelStateImage(3));
        // Guards the comparison above: if both boxes had the same image, it could not tell whether
        // the box id had been used.
        QVERIFY(ModelStateImage(3) != ModelStateImage(7));
        // The withheld request is counted too, and the busy and refuse switches did not stop the
        // emulator from taking the later ones.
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
        // Waits for the record first. Without it, the empty read below could simply mean that the
        // request had not got through yet.
        QTRY_COMPARE_WITH_TIMEOUT(emulator.SyncRequestCount(), 1, 2000);
        QCOMPARE(client.Read(1, 200), QByteArray());
    }

    // The editor sync: every request answered from the held items, pushes
    // kept after their CRC-32 check, and the misbehaviours.
    void editorSync_data()
    {
        const QByteArray scene = EmulatorSceneImage(7, "Two");
        const QByteArray record = EmulatorLibraryRecord("Lib");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QString>("reply");  // the first 13 bytes at most
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("fault");
        // This answer has a param one lower than the request, 14 and 0D. The other answers in the
        // table have it one higher, such as 19 and 14 hex. In a short answer bytes 4 and 5 are the
        // index and byte 6 is the result, 0 for success.
        QTest::newRow("ready") << Short(14, 0) << "F7 05 05 0D 00 00 00 00" << 8 << "";
        QTest::newRow("not ready") << Short(14, 0) << "" << 0 << "not ready";
        QTest::newRow("push start") << Short(15, 0) << "" << 0 << "";
        QTest::newRow("state push") << Typed(19, 0, scene) << "F7 05 05 14 00 00 00 00" << 8 << "";
        // A failed CRC has its own result for each kind of item: 3 for the state, 5 for a scene
        // and 7 for a library record.
        QTest::newRow("state push bad") << Typed(19, 0, Damaged(scene)) << "F7 05 05 14 00 00 03 00" << 8 << "";
        QTest::newRow("scene push") << Typed(21, 2, scene) << "F7 05 05 16 02 00 00 00" << 8 << "";
        QTest::newRow("scene push bad") << Typed(21, 2, Damaged(scene)) << "F7 05 05 16 02 00 05 00" << 8 << "";
        // Index 300 is 2C 01 with the low byte first. It lies just past the 300 entries of the
        // scene cache, 0 to 299, and is refused with result 11 hex although the scene itself is
        // intact.
        QTest::newRow("scene push 300") << Typed(21, 300, scene) << "F7 05 05 16 2C 01 11 00" << 8 << "";
        QTest::newRow("library push") << Typed(23, 9, record) << "F7 05 05 18 09 00 00 00" << 8 << "";
        QTest::newRow("library push bad") << Typed(23, 9, Damaged(record)) << "F7 05 05 18 09 00 07 00" << 8 << "";
        // The length 07 00 02 00 is 131079, 7 bytes of head and the 131072 of the image; with the
        // 6 in front that gives 131085.
        QTest::newRow("state pull") << Short(25, 0) << "7F 08 07 00 02 00 05 05 1A 00 00 00 00" << 131085 << "";
        QTest::newRow("scene pull") << Short(27, 1) << "7F 08 07 00 02 00 05 05 1C 01 00 00 00" << 131085 << "";
        // Result 0C means that nothing is held at this index; editorSync fills only scene 1 and
        // library 3.
        QTest::newRow("scene pull empty") << Short(27, 4) << "F7 05 05 1C 04 00 0C 00" << 8 << "";
        QTest::newRow("library pull") << Short(29, 3) << "7F 08 07 02 00 00 05 05 1E 03 00 00 00" << 525 << "";
        QTest::newRow("library pull empty") << Short(29, 4) << "F7 05 05 1E 04 00 0C 00" << 8 << "";
        QTest::newRow("busy") << Short(27, 1) << "F7 05 05 1C 01 00 01 00" << 8 << "busy";
        // The scene is undamaged, so result 5 can only come from the switch.
        QTest::newRow("result") << Typed(21, 2, scene) << "F7 05 05 16 02 00 05 00" << 8 << "result";
        QTest::newRow("withheld") << Short(27, 1) << "" << 0 << "withheld";
        QTest::newRow("end") << Short(31, 0) << "F7 05 05 20 00 00 00 00" << 8 << "";
        QTest::newRow("end withheld") << Short(31, 0) << "" << 0 << "end withheld";
    }
    void editorSync()
    {
        QFETCH(QByteArray, request);
        QFETCH(QString, reply);
        QFETCH(int, size);
        QFETCH(QString, fault);
        sEmulatorSync sync;
        sync.mScenes[1] = EmulatorSceneImage(7, "One");
        sync.mLibraries[3] = EmulatorLibraryRecord("Three");
        sync.mSyncReady = fault != "not ready";
        sync.mWithholdEndAck = fault == "end withheld";
        // The request meant is param 27 with index 1, and the third value makes it happen once. In
        // mItemResult below, the last value is the result to send.
        if (fault == "busy")
            sync.mItemBusy = {27, 1, 1, 0};
        if (fault == "result")
            sync.mItemResult = {21, 2, 0, 5};
        if (fault == "withheld")
            sync.mItemWithheld = {27, 1, 1, 0};
        cConsoleEmulator emulator;
        emulator.SetSync(sync);
        QVERIFY(emulator.Start());
        cClient client;
        QVERIFY(client.Connect());
        client.Send(request);
        const QByteArray answer = client.Read(size, size == 0 ? 200 : 5000);
        QCOMPARE(answer.size(), size);
        // 13 bytes take in the full head of a reply with an item and the whole of a short one.
        QCOMPARE(Hex(answer.left(13)), reply);
        QTRY_COMPARE_WITH_TIMEOUT(emulator.SyncRequestCount(), 1, 2000);
        QCOMPARE(SyncRequestOf(emulator.SyncRequests()[0]), SYNC_EDITOR);
        const sEmulatorSync after = emulator.Sync();
        // Only a push with result 0 may change what is held. Ready and end are answered with 0 as
        // well, so the F7 test rules the short requests out. The length test comes first because
        // some rows have no answer to index.
        const bool stored = answer.size() == 8 && answer[6] == 0 && !request.startsWith(char(0xF7));
        if (stored)
        {
            const QByteArray item = request.mid(13);
            // The low byte is enough, as the pushes that get stored use the indexes 0, 2 and 9;
            // the one to 300 is refused.
            const int index = uint8_t(request[9]);
            const int param = uint8_t(request[8]);
            QCOMPARE(param == 19   ? after.mState
                     : param == 21 ? after.mScenes.value(index)
                                   : after.mLibraries.value(index),
                     item);
        }
        else
        {
            // Whatever was refused, pulled or unanswered must leave the held items as they were
            // set: no state, scene 1 and library 3.
            QVERIFY(after.mState.isEmpty());
            QCOMPARE(after.mScenes.keys(), QList<int>{1});
            QCOMPARE(after.mLibraries.keys(), QList<int>{3});
        }
        if (size == 131085 && request[3] == 27)
            QCOMPARE(answer.mid(13), sync.mScenes[1]);
        // No state was set here, so the pull returns the image that belongs to box 7.
        if (size == 131085 && request[3] == 25)
            QCOMPARE(answer.mid(13), ModelStateImage(7));
        if (size == 525)
            QCOMPARE(answer.mid(13), sync.mLibraries[3]);
        // The same request goes out again and must now get the scene, which shows that the fault
        // was spent on the first one.
        if (fault == "busy" || fault == "withheld")  // once only
        {
            client.Send(request);
            QCOMPARE(Hex(client.Read(13)), QStringLiteral("7F 08 07 00 02 00 05 05 1C 01 00 00 00"));
        }
    }

    // The caches list the held scenes and libraries; the requests are kept
    // in order.
    void caches()
    {
        sEmulatorSync sync;
        sync.mScenes[1] = EmulatorSceneImage(7, "Verse");
        sync.mLibraries[5] = EmulatorLibraryRecord("Vox");
        cConsoleEmulator emulator;
        emulator.SetSync(sync);
        QVERIFY(emulator.Start());
        cClient client;
        QVERIFY(client.Connect());
        client.Send(Bytes({0xF7, 2, 2, 0x20}) + kZero4);
        client.Send(Bytes({0xF7, 4, 4, 0x25}) + kZero4);
        const QByteArray scenes = client.Read(5413);
        // Entry 0 is all zeros because no scene 0 is held. Entry 1, 18 bytes on, starts with 1 and
        // then has the name.
        QCOMPARE(scenes.mid(13, 18), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(scenes.mid(13 + 18, 18), QByteArray("\x01Verse\0\0\0\0\0\0\0\0\0\0\0\0", 18));
        const QByteArray libraries = client.Read(10253);
        // Entry 5 starts at 13 + 5 * 20 = 113 and has three bytes, 01 05 00, ahead of the name.
        QCOMPARE(libraries.mid(13 + 5 * 20, 20), QByteArray("\x01\x05\0Vox\0\0\0\0\0\0\0\0\0\0\0\0\0", 20));
        // The head holds no byte of value 1, so a single one in the whole reply means that a
        // single entry is marked as held.
        QCOMPARE(libraries.count(char(1)), 1);
        QCOMPARE(Kinds(emulator), (QList<eSyncRequest>{SYNC_SCENE_CACHE, SYNC_LIBRARY_CACHE}));
    }

    // The same switches as options of the program.
    void programOptions()
    {
        QProcess program;
        // The revision 258 is 0102 hex and must show up as 02 01 00 00 in the discovery reply.
        // Replies are read by exact length, so a frame nobody asked for would shift those after
        // it.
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
        // Waits until the process has gone, so that port 51326 is free for the next test. If a
        // check above fails, the destructor of QProcess ends the process instead.
        QVERIFY(program.waitForFinished(5000));
    }

    // The editor sync's options of the program.
    void programEditorOptions()
    {
        QProcess program;
        // The values are param, index and then a number: 27:2:1 makes the pull of scene 2 busy
        // once, 23:7:5 answers the push of library 7 with result 5, and 29:0 withholds the pull of
        // library 0.
        program.start(QStringLiteral(KX_EMULATOR), {"--quiet", "--heartbeat-ms", "0", "--no-sync-ready", "--scene", "2",
                                                    "--library", "7", "--sync-busy", "27:2:1", "--sync-result",
                                                    "23:7:5", "--sync-withhold", "29:0", "--withhold-end-ack"});
        QVERIFY(program.waitForStarted(5000));
        cClient client;
        QVERIFY(client.Connect());
        client.Send(Short(14, 0));  // not ready: no answer
        client.Send(Short(29, 0));  // withheld
        client.Send(Short(31, 0));  // not acknowledged
        client.Send(Short(27, 2));
        // Three requests without an answer went ahead, so these first bytes must belong to the
        // scene pull.
        QCOMPARE(Hex(client.Read(8)), QStringLiteral("F7 05 05 1C 02 00 01 00"));
        client.Send(Short(27, 2));
        const QByteArray scene = client.Read(131085);
        QCOMPARE(Hex(scene.left(13)), QStringLiteral("7F 08 07 00 02 00 05 05 1C 02 00 00 00"));
        // The name lies 20 bytes into the scene and counts from one, so index 2 is "Scene 3". The
        // library record has it at 368 and uses the index as it is.
        QCOMPARE(scene.mid(13 + 20, 8), QByteArray("Scene 3\0", 8));
        client.Send(Typed(23, 7, EmulatorLibraryRecord("Seven")));
        QCOMPARE(Hex(client.Read(8)), QStringLiteral("F7 05 05 18 07 00 05 00"));
        // The push before this was answered with result 5, so the pull must still find the
        // program's own "Library 7" and not "Seven".
        client.Send(Short(29, 7));
        const QByteArray library = client.Read(525);
        QCOMPARE(library.mid(13 + 368, 10), QByteArray("Library 7\0", 10));
        // Nothing is left over, so none of the three silent requests was answered late.
        QCOMPARE(client.Read(1, 100), QByteArray());
        program.kill();
        QVERIFY(program.waitForFinished(5000));
    }
};

// Sockets and QProcess need an application object but no display, so the one without a GUI will
// do.
QTEST_GUILESS_MAIN(tst_emulator_sync)
#include "tst_emulator_sync.moc"
