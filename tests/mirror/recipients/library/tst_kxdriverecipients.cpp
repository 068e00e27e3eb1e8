/*
 * Feeds hand-built parameter messages to a live hub and checks what the drive recipients make of
 * them: file name caches, drive status, name tables, option flags, listener calls and log lines. A
 * test builds a message byte by byte and passes it to Deliver, then reads the recipients' state
 * directly. Chunk and status messages go to the host recipient, but their effect shows in the
 * caches of the stereo and multitrack recipients, so the four recipients must be installed
 * together. init builds a fresh hub for each test row and cleanup deletes it; tests that loop over
 * parameters call the pair themselves to start each pass clean.
 */
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "librarytestsupport.h"
#include "mirror/recipients/drive/kxdriverecipients.h"
#include "protocol/core/system.h"
#include "support/logcapture.h"

namespace
{
// A chunk message (host parameter 16, 17 or 22): count in bytes 3-4, the
// given names, each followed by a NUL unless `terminateLast` is false for
// the last one.
cCMNetMessage Chunk(UBYTE param, UWORD count, const QList<QByteArray>& names, bool terminateLast = true)
{
    // The payload is put together first because the message length is fixed when the message is
    // constructed. The names "A", "B" and "C" give 6 payload bytes and so a message of 13.
    QByteArray payload;
    for (int i = 0; i < names.size(); ++i)
    {
        payload += names[i];
        if (i + 1 < names.size() || terminateLast)
            payload += '\0';
    }
    cCMNetMessage m = Message(DEST_KXUDRIVE_HOST, param, ULONG(7 + payload.size()));
    // The count is written as given and not derived from the names, so that a test can announce
    // more or fewer names than the payload holds.
    WriteLE16(m.GetData() + 3, count);
    std::memcpy(m.GetData() + 7, payload.constData(), size_t(payload.size()));
    return m;
}

// A whole-list or block message of `records` records of `size` bytes named
// "<prefix><k>", typed form, with `count` in bytes 3-6 (or 3-4 and 5-6).
cCMNetMessage Records(UBYTE dest, UBYTE param, size_t size, size_t records, ULONG count, const char* prefix = "F")
{
    // Message clears the buffer, so a name shorter than its record is followed by zeros. With
    // `records` 0 the message is just the 7 header bytes.
    cCMNetMessage m = Message(dest, param, ULONG(7 + size * records), true);
    // This fills bytes 3 to 6 as one 32-bit value. A test that needs two 16-bit fields there
    // overwrites them afterwards.
    WriteLE32(m.GetData() + 3, count);
    for (size_t k = 0; k < records; ++k)
    {
        const QByteArray name = QByteArray(prefix) + QByteArray::number(qulonglong(k));
        // The limit keeps a long name from running into the next record; a name that fills its
        // record exactly has no NUL.
        std::memcpy(m.GetData() + 7 + size * k, name.constData(), std::min(size_t(name.size()), size));
    }
    return m;
}

// A host message with the status in byte 3, the flags in byte 4 and up to four 32-bit words from
// byte 7. `length` must be at least 5, because bytes 3 and 4 are written unchecked.
cCMNetMessage Status(UBYTE param, UBYTE status, UBYTE flags, ULONG length = 23)
{
    cCMNetMessage m = Message(DEST_KXUDRIVE_HOST, param, length);
    m[3] = status;
    m[4] = flags;
    // Only words that fit whole are written: 23 bytes hold four (7 + 4 * 4), 22 hold three and 7
    // hold none. The words are 0x01010101 to 0x04040404, whose four bytes are equal, so a wrong
    // value points to a wrong position and not to byte order.
    for (ULONG i = 0; i < 4 && 7 + 4 * (i + 1) <= length; ++i)
        WriteLE32(m.GetData() + 7 + 4 * i, 0x01010101u * (i + 1));
    return m;
}

// Counts by walking the cache with ForEach, so it also finds valid items that lie behind a gap.
// Cache::Item lets the same code serve the long and the short file caches.
template <class Cache>
int CountValid(const Cache& cache)
{
    int n = 0;
    cache.ForEach([&n](const typename Cache::Item& item) { n += item.IsValid() ? 1 : 0; });
    return n;
}
}  // namespace

// Test class whose private slots QtTest runs one by one. The hub and the recipient pointers are
// replaced for each run, while `live` stays for the life of the object and has its data reset in
// init.
class tst_kxdriverecipients : public QObject
{
    Q_OBJECT

private:
    LiveFixture live;
    // The hub owns the four recipients below; these pointers are borrowed and may be used only
    // between init and cleanup.
    cCMNetSystem* hub = nullptr;
    cKXDriveUSB* usb = nullptr;
    cKXDriveHost* host = nullptr;
    cKXDriveStereoRecipient* stereo = nullptr;
    cKXDriveMultitrackRecipient* multi = nullptr;

    // The message is handled before this returns, so tests can check the result on the next line.
    // It takes a non-const reference, which is why each message is a named variable and not a
    // temporary.
    void Deliver(cCMNetMessage& m) { hub->SendLocalMessage(m, nullptr); }

    // Gives each cache a different number of valid items (2, 1 and 3), so that a mix-up between
    // caches would show. The drive need not be ready for this. A QCOMPARE that fails here returns
    // from this helper alone; the test is marked as failed but the caller runs on.
    void FillAllCaches()
    {
        cCMNetMessage a = Chunk(PARAM_KXD_HOST_STEREO_REC_LIST, 2, {"rec1.wav", "rec2.wav"});
        cCMNetMessage b = Chunk(PARAM_KXD_HOST_STEREO_PLAY_LIST, 1, {"play.wav"});
        cCMNetMessage c = Chunk(PARAM_KXD_HOST_MULTI_PLAY_LIST, 3, {"A", "B", "C"});
        Deliver(a);
        Deliver(b);
        Deliver(c);
        QCOMPARE(CountValid(stereo->mRecordings), 2);
        QCOMPARE(CountValid(stereo->mPlaylist), 1);
        QCOMPARE(CountValid(multi->mFiles), 3);
    }

private slots:
    void init()
    {
        // The data must be reset before the hub and recipients are built on it, otherwise a value
        // such as the usbFlags set by one test would be seen by the next.
        live.data() = sNVData{};
        hub = new cCMNetSystem(live.nv.get());
        // After a cleanup the hub set earlier no longer exists, so each init has to set the new
        // one.
        CMNetSetSystem(hub);
        // The unique_ptr hands ownership to the hub, and the returned pointer keeps the concrete
        // type, which lets tests reach members such as the caches without a cast.
        usb = hub->InstallRecipient(DEST_KXUDRIVE_USB, std::make_unique<cKXDriveUSB>(live.nv.get()));
        host = hub->InstallRecipient(DEST_KXUDRIVE_HOST, std::make_unique<cKXDriveHost>(live.nv.get()));
        stereo = hub->InstallRecipient(DEST_KXDRIVE_STEREO, std::make_unique<cKXDriveStereoRecipient>(live.nv.get()));
        multi = hub->InstallRecipient(DEST_KXDRIVE_MULTITRACK,
                                      std::make_unique<cKXDriveMultitrackRecipient>(live.nv.get()));
    }
    void cleanup()
    {
        delete hub;  // deletes the recipients
        hub = nullptr;
    }

    // A 2-byte parameter message reaching a drive recipient directly is
    // refused without reading byte 2 (the buffer is exactly 2 bytes: ASan
    // reports any read past it), and the hub's direct delivery refuses it
    // before any recipient sees it.
    void twoByteParameterMessage_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<QString>("logged");
        QTest::newRow("host 26") << int(DEST_KXUDRIVE_HOST) << "cKXDriveHost::EntrypointMessage Unexpected Length:2";
        QTest::newRow("stereo 29") << int(DEST_KXDRIVE_STEREO)
                                   << "cKXDriveStereoRecipient::EntrypointMessage Unexpected Length:2";
        QTest::newRow("multitrack 30") << int(DEST_KXDRIVE_MULTITRACK)
                                       << "cKXDriveMultitrackRecipient::EntrypointMessage Unexpected Length:2";
    }
    void twoByteParameterMessage()
    {
        QFETCH(int, dest);
        QFETCH(QString, logged);
        cCMNetMessage m(2, TD_MT_PARAM);
        m[0] = UBYTE(dest);
        m[1] = UBYTE(dest);
        LogCapture log;
        // Calling the recipient directly goes round the hub's own length check, so the refusal
        // seen here is the recipient's. The second delivery below goes through the hub.
        hub->mRecipients[dest]->EntrypointMessage(m, nullptr);
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
        // Emptied so that the single line expected next can only come from the second delivery. A
        // second line would mean that the recipient had been reached as well.
        log.clear();
        hub->DeliverToDestination(m);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.contains("DeliverToDestination Unexpected Length:2"));
    }

    void construction()
    {
        QCOMPARE(usb->NumParams(), size_t(21));
        QCOMPARE(host->NumParams(), size_t(40));
        QCOMPARE(stereo->NumChannels(), size_t(999));
        QCOMPARE(multi->NumChannels(), size_t(999));
        QVERIFY(!host->IsReady());
        QCOMPARE(stereo->mRecordings.GetCapacity(), 999);
        // An index of -1 means that no item qualifies: an empty cache has no first valid item,
        // while its first free item is 0.
        QCOMPARE(stereo->mRecordings.FirstValidIndex(), -1);
        QCOMPARE(stereo->mPlaylist.FirstFreeIndex(), 0);
        QCOMPARE(multi->mFiles.FirstValidIndex(), -1);
    }

    // The rows agree with a test of bits 1 to 3 alone, (status & 0x0E) == 0x04. 0xF5 gives 0x04
    // and is ready; 0x06 gives 0x06 and 0x0C gives 0x0C, and both are not. Bit 0 and the upper
    // four bits make no difference in these rows.
    void readyTest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ready");
        QTest::newRow("0x04") << 0x04 << true;
        QTest::newRow("0x05") << 0x05 << true;
        QTest::newRow("0xF5") << 0xF5 << true;
        QTest::newRow("0x06") << 0x06 << false;
        QTest::newRow("0x0C") << 0x0C << false;
        QTest::newRow("0x00") << 0x00 << false;
        QTest::newRow("0x02") << 0x02 << false;
    }
    void readyTest()
    {
        QFETCH(int, status);
        QFETCH(bool, ready);
        // Both messages carry status and flags in the same two bytes and must lead to the same
        // state. The hub is rebuilt for each, so the second pass cannot pass on what the first one
        // left behind.
        for (UBYTE param : {PARAM_KXD_HOST_DRIVE_STATUS, PARAM_KXD_HOST_STATUS_REPLY})
        {
            cleanup();
            init();
            CountingListener l;
            host->AddToInformList(&l, param, 0);
            cCMNetMessage m = Status(param, UBYTE(status), 0xFD);
            Deliver(m);
            QCOMPARE(host->IsReady(), ready);
            // The status is the low byte and the flags the high byte, without flag bits 3 to 7:
            // status 0x04 with flags 0xFD reads back as 0x0504.
            QCOMPARE(host->Status(), UWORD(status | (0x05 << 8)));
            QCOMPARE(l.count, 1);
            // Both messages are 23 bytes long and hold the same four words, but only the status
            // reply stores them as drive info.
            QCOMPARE(host->DriveInfo(3), param == PARAM_KXD_HOST_STATUS_REPLY ? 0x04040404u : 0u);
        }
    }

    // The caches are emptied by the change from ready to not ready, not by a not-ready status as
    // such. The change is seen across the two kinds of status message: one makes the drive ready,
    // the other ends it.
    void readyToNotReadyEmptiesAllCaches()
    {
        // 7 bytes are enough for a drive status, while the status reply further down needs its
        // full 23.
        cCMNetMessage ready = Status(PARAM_KXD_HOST_DRIVE_STATUS, 0x04, 0, 7);
        Deliver(ready);
        QVERIFY(host->IsReady());
        FillAllCaches();

        cCMNetMessage stillReady = Status(PARAM_KXD_HOST_DRIVE_STATUS, 0x05, 0, 7);
        Deliver(stillReady);
        QCOMPARE(CountValid(stereo->mRecordings), 2);

        cCMNetMessage gone = Status(PARAM_KXD_HOST_STATUS_REPLY, 0x06, 0);
        Deliver(gone);
        QVERIFY(!host->IsReady());
        QCOMPARE(CountValid(stereo->mRecordings), 0);
        QCOMPARE(CountValid(stereo->mPlaylist), 0);
        QCOMPARE(CountValid(multi->mFiles), 0);

        // Staying not ready empties nothing further.
        FillAllCaches();
        cCMNetMessage stillGone = Status(PARAM_KXD_HOST_DRIVE_STATUS, 0x0C, 0, 7);
        Deliver(stillGone);
        QCOMPARE(CountValid(stereo->mRecordings), 2);
        QCOMPARE(CountValid(multi->mFiles), 3);
    }

    // Here the caches are filled while the drive is not ready yet. Becoming ready must keep them,
    // since names may arrive before the first ready status.
    void firstReadyClearsNothing()
    {
        FillAllCaches();
        cCMNetMessage ready = Status(PARAM_KXD_HOST_DRIVE_STATUS, 0x04, 0, 7);
        Deliver(ready);
        QVERIFY(host->IsReady());
        QCOMPARE(CountValid(stereo->mRecordings), 2);
    }

    // Each shortest accepted length is 7 header bytes plus a fixed record: 7 + 0 for drive status
    // and playback mode, 7 + 16 = 23 for drive info and status reply, 7 + 276 = 283 for the play
    // and record reports, 7 + 48 = 55 for statistics. Rows one byte below the limit must be
    // refused.
    void shortStatusMessagesAreRefused_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("status 6") << 13 << 6 << false;
        QTest::newRow("status 7") << 13 << 7 << true;
        QTest::newRow("reply 22") << 39 << 22 << false;
        QTest::newRow("reply 23") << 39 << 23 << true;
        QTest::newRow("drive info 22") << 14 << 22 << false;
        QTest::newRow("drive info 23") << 14 << 23 << true;
        QTest::newRow("play status 282") << 18 << 282 << false;
        QTest::newRow("play status 283") << 18 << 283 << true;
        QTest::newRow("record status 282") << 19 << 282 << false;
        QTest::newRow("multi play status 282") << 23 << 282 << false;
        QTest::newRow("multi record status 283") << 24 << 283 << true;
        QTest::newRow("statistics 54") << 27 << 54 << false;
        QTest::newRow("statistics 55") << 27 << 55 << true;
        QTest::newRow("playback mode 6") << 21 << 6 << false;
        QTest::newRow("playback mode 7") << 26 << 7 << true;
    }
    void shortStatusMessagesAreRefused()
    {
        QFETCH(int, param);
        QFETCH(int, length);
        QFETCH(bool, accepted);
        CountingListener l;
        host->AddToInformList(&l, UBYTE(param), 0);
        LogCapture log;
        cCMNetMessage m = Status(UBYTE(param), 0x04, 0x07, ULONG(length));
        // In a drive info message byte 3 is the drive number, and drive 0 is the one whose info is
        // kept. For the other parameters 0x04 would make the drive ready if a short message were
        // taken by mistake.
        m[3] = param == 14 ? 0 : 0x04;
        Deliver(m);
        QCOMPARE(l.count, accepted ? 1 : 0);
        // A refused message must leave no trace: no listener call, and status, drive info and
        // ready state as they were after construction.
        if (!accepted)
        {
            QVERIFY(log.contains("Unexpected Length"));
            QCOMPARE(host->Status(), UWORD(0));
            QCOMPARE(host->DriveInfo(0), 0u);
            QVERIFY(!host->IsReady());
        }
        else if (param == 14)
        {
            QCOMPARE(host->DriveInfo(0), 0x01010101u);
            QCOMPARE(host->DriveInfo(3), 0x04040404u);
        }
    }

    // A wrong drive number is treated differently from a wrong length: the words are dropped and
    // the number is logged, yet listeners are still told.
    void driveInfoForAnotherDrive()
    {
        CountingListener l;
        host->AddToInformList(&l, PARAM_KXD_HOST_DRIVE_INFO, 0);
        LogCapture log;
        cCMNetMessage m = Status(PARAM_KXD_HOST_DRIVE_INFO, 2, 0);
        Deliver(m);
        QVERIFY(log.contains("cKXDriveHost::EntrypointMessage Invalid DriveId:2"));
        QCOMPARE(host->DriveInfo(0), 0u);
        QCOMPARE(l.count, 1);
    }

    void statusReportsLeaveCachesAlone()
    {
        FillAllCaches();
        for (UBYTE p : {PARAM_KXD_HOST_STEREO_PLAY_STATUS, PARAM_KXD_HOST_STEREO_REC_STATUS})
        {
            cCMNetMessage m = Message(DEST_KXUDRIVE_HOST, p, 283);
            // Byte 27 is where the file name of the report starts, 7 header bytes plus 20 bytes of
            // record. A name arriving here must not end up in either stereo cache.
            std::memcpy(m.GetData() + 27, "other.wav", 9);
            Deliver(m);
        }
        QCOMPARE(CountValid(stereo->mRecordings), 2);
        QCOMPARE(CountValid(stereo->mPlaylist), 1);
    }

    void statusRecordAndStatistics()
    {
        // Filling the record with 'n' leaves no NUL anywhere in the name, so the length of 255
        // checked below shows that the terminator is added when the record is read.
        UBYTE record[kUsbAudioStatusSize];
        std::memset(record, 'n', sizeof record);  // an unterminated name
        WriteLE32(record + 4, 7);
        WriteLE32(record + 12, 1234);
        WriteLE16(record + 16, 3);
        // The value 2 and not 1, to show that the byte need not be exactly 1 to read as true.
        record[18] = 2;
        sUsbAudioStatus s;
        QVERIFY(!DeserialiseUsbAudioStatus(record, sizeof record - 1, s));
        QVERIFY(DeserialiseUsbAudioStatus(record, sizeof record, s));
        QCOMPARE(s.fileNumber, 7u);
        QCOMPARE(s.currentTime, 1234u);
        QCOMPARE(s.errorCount, UWORD(3));
        QVERIFY(s.diskFull);
        QCOMPARE(std::strlen(s.name), size_t(255));

        UBYTE stats[kUsbAudioStatisticsSize] = {};
        // Entry 1 has its value at byte 8 and its valid mark at byte 12. Entry 0 stays zero and
        // must come out as not valid.
        WriteLE32(stats + 8, 65535);
        stats[12] = 1;
        sUsbAudioStatistics st;
        QVERIFY(!DeserialiseUsbAudioStatistics(stats, 47, st));
        QVERIFY(DeserialiseUsbAudioStatistics(stats, sizeof stats, st));
        QCOMPARE(st.entries[1].value, 65535u);
        QVERIFY(st.entries[1].valid);
        QVERIFY(!st.entries[0].valid);
    }

    void stereoChunks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::addColumn<bool>("terminateLast");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("three") << 3 << QList<QByteArray>{"a.wav", "b.wav", "c.wav"} << true
                               << QStringList{"a.wav", "b.wav", "c.wav"};
        // An empty name ends the list, so "c.wav" behind it is not stored although the count of 3
        // would cover it.
        QTest::newRow("second empty") << 3 << QList<QByteArray>{"a.wav", "", "c.wav"} << true << QStringList{"a.wav"};
        QTest::newRow("count below names") << 1 << QList<QByteArray>{"a.wav", "b.wav"} << true << QStringList{"a.wav"};
        // The count is only an upper limit. Reading also ends with the payload, so 40 announced
        // names yield the two that are there.
        QTest::newRow("count beyond payload")
            << 40 << QList<QByteArray>{"a.wav", "b.wav"} << true << QStringList{"a.wav", "b.wav"};
        // A name that reaches the end of the payload without a NUL may be incomplete and is left
        // out, so "b.w" is not stored.
        QTest::newRow("last name cut off") << 2 << QList<QByteArray>{"a.wav", "b.w"} << false << QStringList{"a.wav"};
        QTest::newRow("count zero") << 0 << QList<QByteArray>{"a.wav"} << true << QStringList{};
        // A long name is cut to 255 characters and kept, not refused. "next" is left out because
        // the count is 1.
        QTest::newRow("300 characters") << 1 << QList<QByteArray>{QByteArray(300, 'L'), "next"} << true
                                        << QStringList{QString(255, 'L')};
    }
    void stereoChunks()
    {
        QFETCH(int, count);
        QFETCH(QList<QByteArray>, names);
        QFETCH(bool, terminateLast);
        QFETCH(QStringList, stored);
        for (UBYTE param : {PARAM_KXD_HOST_STEREO_PLAY_LIST, PARAM_KXD_HOST_STEREO_REC_LIST})
        {
            cleanup();
            init();
            CountingListener l;
            host->AddToInformList(&l, param, 0);
            cCMNetMessage m = Chunk(param, UWORD(count), names, terminateLast);
            Deliver(m);
            QCOMPARE(l.count, 1);
            cKXDriveLongFileCache& cache =
                param == PARAM_KXD_HOST_STEREO_PLAY_LIST ? stereo->mPlaylist : stereo->mRecordings;
            // The list the message is not meant for must stay empty, which would reveal play and
            // record names going to the wrong side.
            cKXDriveLongFileCache& other =
                param == PARAM_KXD_HOST_STEREO_PLAY_LIST ? stereo->mRecordings : stereo->mPlaylist;
            QCOMPARE(CountValid(cache), int(stored.size()));
            QCOMPARE(CountValid(other), 0);
            for (int i = 0; i < stored.size(); ++i)
                QCOMPARE(QString::fromStdString(cache.ItemAt(i).Name()), stored[i]);
        }
    }

    void chunksAppendFromTheFirstFreeItem()
    {
        cCMNetMessage a = Chunk(PARAM_KXD_HOST_STEREO_REC_LIST, 3, {"a", "b", "c"});
        Deliver(a);
        // Leaves a gap at item 1 while item 2 still holds "c". The free item is looked up once,
        // for the start of the chunk; the names then go to consecutive items, so "y" replaces "c".
        stereo->mRecordings.SetValid(false, 1);
        cCMNetMessage b = Chunk(PARAM_KXD_HOST_STEREO_REC_LIST, 2, {"x", "y"});
        Deliver(b);
        // From item 1 on, consecutive items: 1 and 2.
        QCOMPARE(stereo->mRecordings.ItemAt(0).Name(), std::string("a"));
        QCOMPARE(stereo->mRecordings.ItemAt(1).Name(), std::string("x"));
        QCOMPARE(stereo->mRecordings.ItemAt(2).Name(), std::string("y"));
        QCOMPARE(stereo->mRecordings.FirstFreeIndex(), 3);
    }

    void fullCacheTakesNoMoreNames()
    {
        // Marking items valid gives them no name, so any name found afterwards must have been
        // written by the chunk.
        stereo->mPlaylist.SetAllValid(true);
        QCOMPARE(stereo->mPlaylist.FirstFreeIndex(), -1);
        CountingListener l;
        host->AddToInformList(&l, PARAM_KXD_HOST_STEREO_PLAY_LIST, 0);
        cCMNetMessage m = Chunk(PARAM_KXD_HOST_STEREO_PLAY_LIST, 1, {"late.wav"});
        Deliver(m);
        QCOMPARE(l.count, 1);
        for (int i = 0; i < 999; ++i)
            QVERIFY(stereo->mPlaylist.ItemAt(i).Name().empty());

        // Near the end, a chunk stops at item 998.
        stereo->mPlaylist.SetValid(false, 997);
        // Two items are now free, 997 and 998. Of the five names "p" and "q" fit; "r", "s" and "t"
        // are dropped because the cache ends at 999 items.
        stereo->mPlaylist.SetValid(false, 998);
        cCMNetMessage tail = Chunk(PARAM_KXD_HOST_STEREO_PLAY_LIST, 5, {"p", "q", "r", "s", "t"});
        Deliver(tail);
        QCOMPARE(stereo->mPlaylist.ItemAt(997).Name(), std::string("p"));
        QCOMPARE(stereo->mPlaylist.ItemAt(998).Name(), std::string("q"));
        QCOMPARE(stereo->mPlaylist.FirstFreeIndex(), -1);
    }

    void multitrackChunks()
    {
        CountingListener l;
        host->AddToInformList(&l, PARAM_KXD_HOST_MULTI_PLAY_LIST, 0);
        LogCapture log;
        // Names of 15, 12 and 5 characters: one over the limit, one exactly on it and one below.
        // The long one is logged and cut to its first 12 characters, and the names after it are
        // still read.
        cCMNetMessage m = Chunk(PARAM_KXD_HOST_MULTI_PLAY_LIST, 3, {"ABCDEFGHIJKLMNO", "Twelve_Chars", "Short"});
        Deliver(m);
        QCOMPARE(l.count, 1);
        QVERIFY(log.contains("operator()::PARAM_KXD_HOST_MULTI_PLAY_LIST Invalid File nameLength:15"));
        QCOMPARE(log.count("Invalid File nameLength"), 1);  // 12 characters are fine
        QCOMPARE(multi->mFiles.ItemAt(0).Name(), std::string("ABCDEFGHIJKL"));
        QCOMPARE(multi->mFiles.ItemAt(1).Name(), std::string("Twelve_Chars"));
        QCOMPARE(multi->mFiles.ItemAt(2).Name(), std::string("Short"));
        QCOMPARE(multi->mFiles.FirstFreeIndex(), 3);

        // A chunk with count 0 empties the multitrack list, which held three names, and listeners
        // are told of it like any other chunk.
        cCMNetMessage empty = Chunk(PARAM_KXD_HOST_MULTI_PLAY_LIST, 0, {});
        Deliver(empty);
        QCOMPARE(l.count, 2);
        QCOMPARE(multi->mFiles.FirstValidIndex(), -1);
    }

    // 1200 records exceed the 999 items of the cache: the first 999 are kept, so the last name is
    // "Take998". An empty list is valid input too and leaves no item.
    void wholeMultitrackList_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("valid");
        QTest::newRow("300") << 300 << 300;
        QTest::newRow("1200") << 1200 << 999;
        QTest::newRow("0") << 0 << 0;
    }
    void wholeMultitrackList()
    {
        QFETCH(int, records);
        QFETCH(int, valid);
        // An earlier name shows that the list is replaced and not added to; with 0 records "old"
        // has to be gone.
        cCMNetMessage c = Chunk(PARAM_KXD_HOST_MULTI_PLAY_LIST, 1, {"old"});
        Deliver(c);
        CountingListener l;
        multi->AddToInformList(&l, PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY, 0);
        cCMNetMessage m = Records(DEST_KXDRIVE_MULTITRACK, PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY, 12, size_t(records),
                                  ULONG(records), "Take");
        Deliver(m);
        QCOMPARE(l.count, 1);
        QCOMPARE(CountValid(multi->mFiles), valid);
        if (valid > 0)
        {
            QCOMPARE(multi->mFiles.ItemAt(0).Name(), std::string("Take0"));
            QCOMPARE(multi->mFiles.ItemAt(valid - 1).Name(), "Take" + std::to_string(valid - 1));
        }
    }

    // A whole list is taken completely or not at all. A count of 3 needs 3 * 256 = 768 payload
    // bytes; with two records there are 512, and the list is refused instead of being filled in
    // part. The short form is refused even where the sizes fit.
    void wholeListsRefuseWhatTheyDoNotHold_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("records");
        QTest::addColumn<uint>("count");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<bool>("taken");
        const int st = DEST_KXDRIVE_STEREO, mt = DEST_KXDRIVE_MULTITRACK;
        const int p36 = PARAM_KXD_HOST_STEREO_REC_REMOTE_PULL_REPLY, p33 = PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY;
        QTest::newRow("stereo fits") << st << p36 << 256 << 3 << 3u << true << true;
        QTest::newRow("stereo one short") << st << p36 << 256 << 2 << 3u << true << false;
        // 256 x 0x01000001 wraps to 256 in 32 bits.
        QTest::newRow("stereo wrapping count") << st << p36 << 256 << 1 << 0x01000001u << true << false;
        QTest::newRow("stereo huge count") << st << p36 << 256 << 1 << 0xFFFFFFFFu << true << false;
        QTest::newRow("stereo short form") << st << p36 << 256 << 3 << 3u << false << false;
        QTest::newRow("multi fits") << mt << p33 << 12 << 4 << 4u << true << true;
        // 12 x 0x15555556 wraps to 8 in 32 bits.
        QTest::newRow("multi wrapping count") << mt << p33 << 12 << 1 << 0x15555556u << true << false;
        QTest::newRow("multi short form") << mt << p33 << 12 << 4 << 4u << false << false;
    }
    void wholeListsRefuseWhatTheyDoNotHold()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, size);
        QFETCH(int, records);
        QFETCH(uint, count);
        QFETCH(bool, typed);
        QFETCH(bool, taken);
        // Filled beforehand so that a refusal can be recognised by the old names and counts being
        // still there.
        FillAllCaches();
        // The cast gives both branches of the conditional a common type; the two recipient pointer
        // types would not convert to each other.
        cCMNetRecipient* r = dest == DEST_KXDRIVE_STEREO ? static_cast<cCMNetRecipient*>(stereo) : multi;
        CountingListener l;
        r->AddToInformList(&l, UBYTE(param), 0);
        cCMNetMessage m = Records(UBYTE(dest), UBYTE(param), size_t(size), size_t(records), count, "New");
        // Records marks its message as typed, so the form wanted by the row is set afterwards.
        m.SetFramingFlag(typed ? 1 : 0);
        Deliver(m);
        QCOMPARE(l.count, 1);  // informed in any case
        const std::string first =
            dest == DEST_KXDRIVE_STEREO ? stereo->mRecordings.ItemAt(0).Name() : multi->mFiles.ItemAt(0).Name();
        const int valid = dest == DEST_KXDRIVE_STEREO ? CountValid(stereo->mRecordings) : CountValid(multi->mFiles);
        if (taken)
        {
            QCOMPARE(first, std::string("New0"));
            // The count equals the records sent, which means that the old items went: three new
            // stereo names give 3 and not 2 + 3 = 5.
            QCOMPARE(valid, records);
        }
        else
        {
            QCOMPARE(first, std::string(dest == DEST_KXDRIVE_STEREO ? "rec1.wav" : "A"));
            QCOMPARE(valid, dest == DEST_KXDRIVE_STEREO ? 2 : 3);
        }
    }

    void wholeListRecordNamesKeepEleven()
    {
        cCMNetMessage m = Records(DEST_KXDRIVE_MULTITRACK, PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY, 12, 1, 1);
        // Fills the 12-byte record with no NUL. In this message a name keeps 11 characters,
        // whereas a name in a chunk may have 12.
        std::memcpy(m.GetData() + 7, "ABCDEFGHIJKL", 12);
        Deliver(m);
        QCOMPARE(multi->mFiles.ItemAt(0).Name(), std::string("ABCDEFGHIJK"));
    }

    // The playlist starts with one name. Block 0 replaces it (3 valid), a later block appends (1 +
    // 3 = 4), and an empty block 0 clears the list. Unlike a whole list, a block with too high a
    // count stores the records it has. With 512 as the count listeners are told, with 513 they are
    // not, though the two names are stored in both cases.
    void playlistBlocks_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("blockNumber");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("valid");
        QTest::addColumn<bool>("informed");
        QTest::newRow("first block") << 3 << 3 << 0 << true << 3 << true;
        QTest::newRow("later block appends") << 3 << 3 << 1 << true << 4 << true;
        QTest::newRow("count beyond payload") << 10 << 2 << 0 << true << 2 << true;
        QTest::newRow("count 512") << 512 << 2 << 0 << true << 2 << true;
        QTest::newRow("count 513") << 513 << 2 << 0 << true << 2 << false;
        QTest::newRow("count 0 first block") << 0 << 0 << 0 << true << 0 << true;
        QTest::newRow("short form dropped") << 3 << 3 << 0 << false << 1 << false;
    }
    void playlistBlocks()
    {
        QFETCH(int, count);
        QFETCH(int, records);
        QFETCH(int, blockNumber);
        QFETCH(bool, typed);
        QFETCH(int, valid);
        QFETCH(bool, informed);
        cCMNetMessage old = Chunk(PARAM_KXD_HOST_STEREO_PLAY_LIST, 1, {"old.wav"});
        Deliver(old);
        CountingListener l;
        stereo->AddToInformList(&l, PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK, 0);
        cCMNetMessage m =
            Records(DEST_KXDRIVE_STEREO, PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK, 256, size_t(records), 0, "Block");
        // These two writes replace the 32-bit count from Records: bytes 3 and 4 hold the record
        // count, bytes 5 and 6 the block number.
        WriteLE16(m.GetData() + 3, UWORD(count));
        WriteLE16(m.GetData() + 5, UWORD(blockNumber));
        m.SetFramingFlag(typed ? 1 : 0);
        Deliver(m);
        QCOMPARE(l.count, informed ? 1 : 0);
        QCOMPARE(CountValid(stereo->mPlaylist), valid);
        if (typed && records > 0)
            QCOMPARE(stereo->mPlaylist.ItemAt(blockNumber == 0 ? 0 : 1).Name(), std::string("Block0"));
    }

    // The number of entries changed is the smallest of the count, the fields in the payload and
    // the table size of 48: 60 and 60 give 48, a count of 2 with 48 fields gives 2, and a count of
    // 48 with 3 fields gives 3.
    void nameTables_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<uint>("count");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("changed");
        QTest::newRow("outputs 60") << 28 << 60u << 60 << 48;
        QTest::newRow("inputs 60") << 29 << 60u << 60 << 48;
        QTest::newRow("outputs 2") << 28 << 2u << 48 << 2;
        QTest::newRow("payload of 3") << 29 << 48u << 3 << 3;
        QTest::newRow("huge count") << 28 << 0xFFFFFFFFu << 5 << 5;
    }
    void nameTables()
    {
        QFETCH(int, param);
        QFETCH(uint, count);
        QFETCH(int, fields);
        QFETCH(int, changed);
        // Both tables get a known text first, so that entries past the last changed one, and the
        // table not addressed, can be seen to be untouched.
        for (int i = 0; i < cKXDriveHost::kNameTableSize; ++i)
        {
            host->mRoutedInputNames[size_t(i)] = "old";
            host->mRoutedOutputNames[size_t(i)] = "old";
        }
        CountingListener l;
        host->AddToInformList(&l, UBYTE(param), 0);
        cCMNetMessage m = Message(DEST_KXUDRIVE_HOST, UBYTE(param), ULONG(7 + 13 * fields));
        WriteLE32(m.GetData() + 3, count);
        for (int i = 0; i < fields; ++i)
        {
            const QByteArray name = "Ch " + QByteArray::number(i);
            std::memcpy(m.GetData() + 7 + 13 * i, name.constData(), size_t(name.size()));
        }
        // A field is 13 bytes, 12 characters and a NUL. With no NUL the name must stop after 12
        // and not run on into field 1, which is checked on its own below.
        std::memset(m.GetData() + 7, 'W', 13);  // field 0: 13 characters, no NUL
        Deliver(m);
        QCOMPARE(l.count, 1);
        auto name = [&](int i) { return param == 28 ? host->RoutedOutputName(i) : host->RoutedInputName(i); };
        QCOMPARE(name(0), QString(12, 'W'));
        for (int i = 1; i < cKXDriveHost::kNameTableSize; ++i)
            QCOMPARE(name(i), i < changed ? QString("Ch %1").arg(i) : QString("old"));
        QCOMPARE(param == 28 ? host->RoutedInputName(1) : host->RoutedOutputName(1), QString("old"));
    }

    void hostUnhandledParameters_data()
    {
        QTest::addColumn<int>("param");
        for (int p : {0, 11, 15, 25, 30, 32, 38, 40, 200})
            QTest::addRow("%d", p) << p;
    }
    void hostUnhandledParameters()
    {
        QFETCH(int, param);
        CountingListener l;
        // The host has 40 parameters, 0 to 39, so no listener is registered for 40 and 200; for
        // those two rows the log line is the real check.
        if (param < 40)
            host->AddToInformList(&l, UBYTE(param), 0);
        LogCapture log;
        cCMNetMessage m = Message(DEST_KXUDRIVE_HOST, UBYTE(param));
        Deliver(m);
        QCOMPARE(l.count, 0);
        QVERIFY(log.contains(QString("cKXDriveHost::EntrypointMessage Unhandled Param:%1").arg(param)));
    }

    // The host logs a parameter it does not handle, while the stereo and multitrack recipients
    // drop it without a log line or a listener call.
    void listSidesIgnoreOtherParametersSilently()
    {
        CountingListener ls, lm;
        stereo->AddToInformList(&ls, 14, 0);
        multi->AddToInformList(&lm, 14, 0);
        LogCapture log;
        cCMNetMessage a = Message(DEST_KXDRIVE_STEREO, 14);
        cCMNetMessage b = Message(DEST_KXDRIVE_MULTITRACK, 14);
        Deliver(a);
        Deliver(b);
        QCOMPARE(ls.count + lm.count, 0);
        QVERIFY(log.lines().isEmpty());

        stereo->AddToInformList(&ls, PARAM_KXD_STEREO_MODES, 0);
        // The modes message needs at least 10 bytes: with 9 it is ignored, with 10 listeners are
        // told.
        cCMNetMessage shortModes = Message(DEST_KXDRIVE_STEREO, PARAM_KXD_STEREO_MODES, 9);
        Deliver(shortModes);
        QCOMPARE(ls.count, 0);
        cCMNetMessage modes = Message(DEST_KXDRIVE_STEREO, PARAM_KXD_STEREO_MODES, 10);
        Deliver(modes);
        QCOMPARE(ls.count, 1);
    }

    void usbDestination_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<uint>("value");
        QTest::addColumn<bool>("informed");
        QTest::addColumn<int>("flag");
        QTest::newRow("stereo player") << 14 << 3u << true << 0;
        QTest::newRow("multi recorder") << 17 << 1u << true << 0;
        // This row and the next share the same high half and differ in bit 0, and that bit decides
        // the flag.
        QTest::newRow("48 kHz") << 18 << 0x00010001u << true << 1;
        QTest::newRow("96 kHz") << 18 << 0x00010000u << true << 0;
        QTest::newRow("unhandled") << 19 << 1u << false << 0;
    }
    void usbDestination()
    {
        QFETCH(int, param);
        QFETCH(uint, value);
        QFETCH(bool, informed);
        QFETCH(int, flag);
        // The upper bits are set beforehand to prove that the handler changes bit 0 alone: 0xF0
        // becomes 0xF1 for the 48 kHz row and stays 0xF0 in the others.
        live.data().optionFlags.usbFlags = 0xF0;
        CountingListener l;
        usb->AddToInformList(&l, UBYTE(param), 0);
        LogCapture log;
        cCMNetMessage m = Message(DEST_KXUDRIVE_USB, UBYTE(param));
        WriteLE32(m.GetData() + 3, value);
        Deliver(m);
        QCOMPARE(l.count, informed ? 1 : 0);
        QCOMPARE(int(live.data().optionFlags.usbFlags), 0xF0 | flag);
        // Reading parameter 18 back gives the single flag as 0 or 1, without the other bits of
        // usbFlags.
        QCOMPARE(usb->GetNVValueForParam(0, 0, 18, nullptr), ULONG(flag));
        QVERIFY(usb->IsLongValueParam(18));
        QVERIFY(!usb->IsLongValueParam(14));
    }

    // Values without a name give an empty string, both past the end and in a gap: error 5 has none
    // although 10 and 25 do. The closing count entries, state 5 and error 25, do have names.
    // QString() equals a null as well as an empty string, so these checks accept either.
    void names()
    {
        QCOMPARE(QString(cKXDriveHost::PlaybackModeName(3)), QString("KXDUA_MODE_REPEAT_SINGLE"));
        QCOMPARE(QString(cKXDriveHost::PlaybackModeName(5)), QString());
        QCOMPARE(QString(cKXDriveHost::StateName(5)), QString("UAS_NUM_STATES"));
        QCOMPARE(QString(cKXDriveHost::StateName(6)), QString());
        QCOMPARE(QString(cKXDriveHost::ErrorName(10)), QString("KXD_ERR_PLAY_UNDERRUN"));
        QCOMPARE(QString(cKXDriveHost::ErrorName(5)), QString());
        QCOMPARE(QString(cKXDriveHost::ErrorName(25)), QString("KXD_ERR_COUNT"));
        QCOMPARE(QString(cKXDriveHost::ErrorName(26)), QString());
        const QMetaEnum e = QMetaEnum::fromType<KXDriveGlobal::eUsbAudioState>();
        QCOMPARE(QString(e.valueToKey(KXDriveGlobal::UAS_PAUSED)), QString("UAS_PAUSED"));
    }

    void cacheOperations()
    {
        cKXDriveShortFileCache cache;
        QCOMPARE(cache.FirstValidIndex(), -1);
        UBYTE records[3 * 12] = {};
        // The first byte of each record doubles as its item index, here 2, 5 and 7. A hex escape
        // takes in every hex digit that follows, so the letter after it must not be one of a to f.
        std::memcpy(records, "\x02one", 4);
        std::memcpy(records + 12, "\x05two", 4);
        std::memcpy(records + 24, "\x07six", 4);
        // With true each record goes to the item named by its first byte, so items 0 and 1 stay
        // free and the first valid one is 2.
        cache.DeserialiseList(records, sizeof records, 3, true);  // by first byte
        QCOMPARE(cache.ItemAt(2).Name(), std::string("\x02one"));
        QCOMPARE(cache.ItemAt(5).Name(), std::string("\x05two"));
        QCOMPARE(cache.FirstValidIndex(), 2);
        // With false the records go to items 0, 1 and so on. 35 bytes hold two whole records of
        // 12, and a count of 2 shows that items 2, 5 and 7 from the first list were cleared.
        cache.DeserialiseList(records, sizeof records - 1, 3, false);  // the third record is incomplete
        QCOMPARE(CountValid(cache), 2);
        // Item 998 is the last one, so 999 is refused. The next call fails because 11 bytes are
        // one short of a record.
        QVERIFY(!cache.SetItem(records, 12, 999));
        QVERIFY(!cache.SetItem(records, 11, 4));
        QVERIFY(cache.SetItem(records, 12, 998));
        // Ten records are asked for but 36 bytes hold three. The return value is the number
        // stored, which is why it is 0 below when no item is free.
        QCOMPARE(cache.FillFromFirstFree(records, sizeof records, 10), 3);
        cache.SetAllValid(true);
        QCOMPARE(cache.FirstFreeIndex(), -1);
        QCOMPARE(cache.FillFromFirstFree(records, sizeof records, 1), 0);
        // Unlike DeserialiseList this leaves items beyond the data as they are, so item 2 is still
        // valid from SetAllValid.
        cache.DeserialiseAll(records, 24);  // two whole records only
        QCOMPARE(cache.ItemAt(1).Name(), std::string("\x05two"));
        QVERIFY(cache.ItemAt(2).IsValid());  // untouched
    }

    // Listeners are told with no cache mutex held: one that reads the cache
    // from another thread while being told must not wait for the recipient.
    void listenersAreToldWithoutTheCacheMutex()
    {
        class CacheReader : public cCMNetObject
        {
        public:
            explicit CacheReader(cKXDriveLongFileCache& c) : cache(c) {}
            void EntrypointMessage(cCMNetMessage&) override
            {
                // The cache is read on a second thread because the point is a mutex held by the
                // delivering thread; reading on that same thread would not show whether others
                // have to wait.
                auto done = std::async(std::launch::async, [this] { return CountValid(cache); });
                if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready)
                    seen = done.get();
                else
                    blocked = true;
            }
            cKXDriveLongFileCache& cache;
            // Stays at -1 if the listener is never called. The expected 2 therefore also shows
            // that the names were stored before listeners were told.
            int seen = -1;
            bool blocked = false;
        };
        CacheReader reader(stereo->mRecordings);
        host->AddToInformList(&reader, PARAM_KXD_HOST_STEREO_REC_LIST, 0);
        cCMNetMessage m = Chunk(PARAM_KXD_HOST_STEREO_REC_LIST, 2, {"a", "b"});
        Deliver(m);
        QVERIFY(!reader.blocked);
        QCOMPARE(reader.seen, 2);

        CacheReader playlistReader(stereo->mPlaylist);
        stereo->AddToInformList(&playlistReader, PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK, 0);
        // The count of 2 fills bytes 3 to 6, which a playlist block reads as count 2 and block
        // number 0, the first block.
        cCMNetMessage block = Records(DEST_KXDRIVE_STEREO, PARAM_KXD_HOST_STEREO_PLAYLIST_BLOCK, 256, 2, 2);
        Deliver(block);
        QVERIFY(!playlistReader.blocked);
        QCOMPARE(playlistReader.seen, 2);
    }

    // A reader thread walks the caches (cache mutex only, as the GUI thread
    // does) while the dispatch side fills and empties them under the global
    // lock: no deadlock, and every walk sees whole names.
    void readersRaceTheDispatchSide()
    {
        // These are shared between the two threads and so must be atomic. The reader only notes a
        // bad name in `torn`, and the check is made on the test's own thread after the join.
        std::atomic<bool> stop{false};
        std::atomic<int> walks{0};
        std::atomic<bool> torn{false};
        std::thread reader(
            [&]
            {
                while (!stop.load())
                {
                    stereo->mRecordings.ForEach(
                        [&](const cKXDriveLongFile& item)
                        {
                            // Every name sent to this cache is the same text, so a valid item
                            // holding anything else would be one caught halfway through a write.
                            if (item.IsValid() && item.Name() != "recording-name.wav")
                                torn = true;
                        });
                    multi->mFiles.ForEach([](const cKXDriveShortFile&) {});
                    ++walks;
                }
            });
        // On a loaded machine the reader may start late: the rounds begin once
        // it walks, and go on until it has walked a few times beside them.
        QTRY_VERIFY_WITH_TIMEOUT(walks.load() > 0, 10000);
        const int before = walks.load();
        // Runs at least 200 rounds and goes on until ten more walks have been counted, so both
        // conditions must be met before it ends.
        for (int round = 0; round < 200 || walks.load() < before + 10; ++round)
        {
            // The drive has to become ready in each round, because the not-ready status at the end
            // empties the caches only as a change from ready. That also keeps the four names from
            // piling up over the rounds.
            cCMNetMessage ready = Status(PARAM_KXD_HOST_DRIVE_STATUS, 0x04, 0, 7);
            Deliver(ready);
            cCMNetMessage chunk =
                Chunk(PARAM_KXD_HOST_STEREO_REC_LIST, 4,
                      {"recording-name.wav", "recording-name.wav", "recording-name.wav", "recording-name.wav"});
            Deliver(chunk);
            cCMNetMessage multiChunk = Chunk(PARAM_KXD_HOST_MULTI_PLAY_LIST, 1, {"take"});
            Deliver(multiChunk);
            cCMNetMessage gone = Status(PARAM_KXD_HOST_DRIVE_STATUS, 0x00, 0, 7);
            Deliver(gone);
        }
        stop = true;
        // The reader is joined before the checks, since a failing check returns from the function
        // and destroying a std::thread that is still joinable ends the program.
        reader.join();
        QVERIFY(!torn.load());
        QVERIFY(walks.load() >= before + 10);
        // The last round ended with the drive not ready, so nothing may be left in the cache.
        QCOMPARE(CountValid(stereo->mRecordings), 0);
    }
};

// Supplies main, which runs the private slots as tests, pairs each with its _data slot and calls
// init and cleanup around every row. The moc output is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(tst_kxdriverecipients)
#include "tst_kxdriverecipients.moc"
