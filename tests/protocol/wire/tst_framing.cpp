/*
 * Drives the stream reader and the framing functions against each other and against literal bytes.
 * A frame is either F7 with seven payload bytes, or 7F, a type byte, a four-byte little-endian
 * length and the payload. Bytes go through Reader::Feed into DataReceived, and complete messages
 * come back through MessageReceived, where Reader records them. Log lines are part of the expected
 * result. The pattern watch outlives a single reader and is reset before runs that compare logs,
 * and an allocation counter is switched on only around the code it measures.
 */
#include "protocol/wire/destinations.h"
#include "protocol/wire/framing.h"
#include "support/logcapture.h"

#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// ---------------------------------------------------------------------------
// Largest single allocation, to show the reader never allocates what a frame
// header announces.
namespace
{
// Off by default, so that Qt, the test setup and the building of inputs do not count. A test
// clears the maximum first and then sets this flag.
std::atomic<bool> sWatchAllocations{false};
std::atomic<size_t> sLargestAllocation{0};
// Runs inside operator new or the malloc hook, so it must not allocate itself, or it would call
// itself again.
void NoteAllocation(size_t size)
{
    if (!sWatchAllocations.load(std::memory_order_relaxed))
        return;
    size_t seen = sLargestAllocation.load(std::memory_order_relaxed);
    // Keeps a maximum without a lock. A failed exchange loads the current value into seen, so the
    // loop ends once a larger size is stored by this thread or another.
    while (size > seen && !sLargestAllocation.compare_exchange_weak(seen, size))
    {
    }
}
}  // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__.
// Repeating an identical definition is allowed if a compiler offers both.
#define NORVIK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NORVIK_ASAN 1
#endif

#ifdef NORVIK_ASAN
#include <sanitizer/allocator_interface.h>
namespace
{
// AddressSanitizer brings its own operator new and malloc, so this build listens through its hooks
// instead of replacing the operators. The hooks see plain malloc calls as well, which the other
// branch does not.
void MallocHook(const volatile void*, size_t size) { NoteAllocation(size); }
void FreeHook(const volatile void*) {}
// A namespace-scope variable, so the hooks are installed during static initialization, before main
// runs.
const int sHooksInstalled = __sanitizer_install_malloc_and_free_hooks(&MallocHook, &FreeHook);
}  // namespace
#else
// Replaces the global operator for the whole test program, including library code that resolves to
// it. malloc(0) may return null, which would look like a failure here, so a zero size asks for one
// byte.
void* operator new(size_t size)
{
    NoteAllocation(size);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array allocation is noted once.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    NoteAllocation(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Memory from the replaced operators comes from malloc, so each matching delete has to use free.
// The sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#endif

// ---------------------------------------------------------------------------
namespace
{

// Lets the tables show bytes in readable groups: "F7 07" becomes two bytes.
QByteArray H(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Writes a message as type:flag:payload in hex, so a short frame reads 8:0:07070c03003412 and an
// empty type-5 frame reads 5:1: with nothing after the colon.
QString Describe(const cCMNetMessage& m)
{
    const QByteArray payload(reinterpret_cast<const char*>(m.GetData()), qsizetype(m.GetLength()));
    return QString("%1:%2:%3").arg(m.mType).arg(m.GetFramingFlag()).arg(QString::fromLatin1(payload.toHex()));
}

// Records deliveries in one of three ways: as text by default, as message copies with keep, or as
// a bare count with countOnly, which wins if both are set. The count goes up in all three.
class Reader : public cCMNetConnectionBase
{
public:
    void SendMessage(const cCMNetMessage&) override {}
    void MessageReceived(const cCMNetMessage& m) override
    {
        // Leaves before any container grows, because readerNeverAllocatesPerFrame expects no
        // allocation at all.
        if (countOnly)
        {
            ++count;
            return;
        }
        if (keep)
            kept.push_back(m);
        else
            received << Describe(m);
        ++count;
    }
    void Feed(const QByteArray& bytes)
    {
        DataReceived(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()));
    }
    using cCMNetConnectionBase::MarkClosed;

    QStringList received;
    std::vector<cCMNetMessage> kept;
    bool keep = false;
    bool countOnly = false;
    int count = 0;
};

// The matcher is a free function whose progress carries over from one reader to the next. 0xFF is
// not part of the pattern 02, six times 00, 0C, so it drops a match left half done by an earlier
// input.
void ResetPatternWatch() { CheckPattern(0xFF); }

// Expected start of an error line: the red colour code, the text, then a tab and the opening of
// the source location. The path and line that follow are left out, since they depend on the build.
QString ErrorLine(const QString& text) { return "\x1b[0;31mERROR: " + text + "\t(file:///"; }

}  // namespace

class tst_framing : public QObject
{
    Q_OBJECT

    void CheckLogs(const QStringList& lines, const QStringList& logs)
    {
        // QCOMPARE returns on a mismatch, so the loop below does not index past the shorter list.
        // It also makes missing and additional lines fail.
        QCOMPARE(lines.size(), logs.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(ErrorLine(logs[i])), qPrintable(lines[i] + " / " + logs[i]));
    }

    // Feeds input to a fresh reader cut into reads at the given points.
    void Run(const QByteArray& input, const QList<int>& cuts, const QStringList& messages, const QStringList& logs)
    {
        // Done before the capture starts, so that the log holds only what the input itself causes.
        ResetPatternWatch();
        LogCapture log;
        Reader reader;
        int from = 0;
        for (int cut : cuts)
        {
            reader.Feed(input.mid(from, cut - from));
            from = cut;
        }
        // Feeds what follows the last cut, or the whole input if there are no cuts. Cuts must be
        // in ascending order, since each one is the end of a read and the start of the next.
        reader.Feed(input.mid(from));
        QCOMPARE(reader.received, messages);
        CheckLogs(log.lines(), logs);
        // Inputs must end on a frame boundary, or the reader would still be waiting here.
        QCOMPARE(reader.GetRxState(), CMNET_NO_MESSAGE_BEING_RXED);
        // The receive buffer must keep its size, even after frames that were skipped.
        QCOMPARE(reader.GetRxMessage().GetCapacity(), kMaxFramePayload);
    }

private slots:
    void reader_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("logs");

        // The short form carries no type or length: the reader supplies type 8 and takes exactly
        // seven bytes.
        QTest::newRow("short frame") << H("F7 07 07 0C 03 00 34 12") << QStringList{"8:0:07070c03003412"}
                                     << QStringList{};
        // Outside a frame, a byte other than F7 or 7F is logged and dropped, and the search for a
        // start goes on with the next one.
        QTest::newRow("unexpected byte before a frame")
            << H("01 F7 07 07 0C 03 00 34 12") << QStringList{"8:0:07070c03003412"}
            << QStringList{"CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x01"};
        QTest::newRow("unexpected bytes between frames")
            << H("F7 01 01 0C 00 00 01 00 00 FF F7 01 01 0C 00 00 02 00")
            << QStringList{"8:0:01010c00000100", "8:0:01010c00000200"}
            << QStringList{"CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0xFF"};
        QTest::newRow("empty type-5 frame") << H("7F 05 00 00 00 00") << QStringList{"5:1:"} << QStringList{};
        QTest::newRow("empty type-8 frame") << H("7F 08 00 00 00 00") << QStringList{"8:1:"} << QStringList{};
        // 19 is type 25 and 03 00 00 00 is the length 3, lowest byte first.
        QTest::newRow("typed frame") << H("7F 19 03 00 00 00 AA BB CC") << QStringList{"25:1:aabbcc"} << QStringList{};
        // The same payload as the short frame, but the flag is 1: it records which form arrived,
        // so equal contents remain distinguishable.
        QTest::newRow("typed parameter message")
            << H("7F 08 07 00 00 00 07 07 0C 03 00 34 12") << QStringList{"8:1:07070c03003412"} << QStringList{};
        QTest::newRow("several frames in one read")
            << H("F7 07 07 0C 03 00 34 12 7F 05 00 00 00 00 7F 00 02 00 00 00 39 30 F7 01 01 0D 00 00 01 00")
            << QStringList{"8:0:07070c03003412", "5:1:", "0:1:3930", "8:0:01010d00000100"} << QStringList{};
        QTest::newRow("highest known type")
            << H("7F 1A 08 00 00 00 E8 03 00 00 00 00 00 00") << QStringList{"26:1:e803000000000000"} << QStringList{};
        // 1B is 27, the first type past the known ones. The reader still trusts the length and
        // logs the type, then one line for each of the two bytes, then the total.
        QTest::newRow("unknown type skipped exactly")
            << H("7F 1B 02 00 00 00 AA BB F7 07 07 0C 03 00 34 12") << QStringList{"8:0:07070c03003412"}
            << QStringList{"Unknown MsgType:27", "CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:27",
                           "CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:27", "Unknown message 2 bytes received"};
        // F7 and 7F inside the skipped payload must not start a frame. Searching for a start byte
        // instead of counting would deliver a wrong message here.
        QTest::newRow("unknown type with frame bytes inside")
            << H("7F FF 03 00 00 00 F7 7F 05 7F 05 00 00 00 00") << QStringList{"5:1:"}
            << QStringList{"Unknown MsgType:255", "CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:255",
                           "CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:255", "CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:255",
                           "Unknown message 3 bytes received"};
        // Sixteen bytes are the most that get a line each; the next row shows the limit at work.
        QTest::newRow("unknown frame of 16 bytes: a line each")
            << H("7F 1E 10 00 00 00") + QByteArray(16, char(0xF7)) + H("7F 05 00 00 00 00") << QStringList{"5:1:"}
            << QStringList{"Unknown MsgType:30"} + QStringList(16, "CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:30") +
                   QStringList{"Unknown message 16 bytes received"};
        // 30 75 00 00 is 0x7530, or 30000. The per-byte lines stop after 16, but the total still
        // counts all the bytes, and the parameter frame behind them is found.
        QTest::newRow("unknown frame of 30000 bytes between two parameter frames")
            << H("F7 07 07 0C 03 00 34 12 7F 1E 30 75 00 00") + QByteArray(30000, char(0x7F)) +
                   H("F7 07 07 0C 04 00 78 56")
            << QStringList{"8:0:07070c03003412", "8:0:07070c04007856"}
            << QStringList{"Unknown MsgType:30"} + QStringList(16, "CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:30") +
                   QStringList{"Unknown message 30000 bytes received"};
        // With length 0 there is nothing to skip, so the summary line is absent and the next byte
        // starts a frame.
        QTest::newRow("empty unknown frame")
            << H("7F 1B 00 00 00 00 7F 05 00 00 00 00") << QStringList{"5:1:"} << QStringList{"Unknown MsgType:27"};
        // The first frame takes four bytes as payload. The F7 after them is then a real start, and
        // the seven bytes behind it belong to the short frame although they hold both start
        // values.
        QTest::newRow("F7 and 7F inside payloads")
            << H("7F 08 04 00 00 00 F7 7F F7 7F F7 7F F7 7F F7 7F F7 7F")
            << QStringList{"8:1:f77ff77f", "8:0:7ff77ff77ff77f"} << QStringList{};
        // The pattern is only reported; the message is delivered unchanged.
        QTest::newRow("crash pattern inside a payload")
            << H("7F 0A 0A 00 00 00 FF 02 00 00 00 00 00 00 0C FF") << QStringList{"10:1:ff020000000000000cff"}
            << QStringList{"CheckPattern Crash Pattern Found: 2,0,0,0,0,0,0,C,"};
        // The type byte 02, the four length bytes, two stray zeros and a stray 0C form the
        // pattern, so matching ignores frame boundaries. The order of the lines shows that a byte
        // is checked for the pattern before it is reported as unexpected.
        QTest::newRow("crash pattern across a header and the bytes after it")
            << H("7F 02 00 00 00 00 00 00 0C") << QStringList{"2:1:"}
            << QStringList{"CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CheckPattern Crash Pattern Found: 2,0,0,0,0,0,0,C,",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x0C"};
        QTest::newRow("crash pattern between frames")
            << H("02 00 00 00 00 00 00 0C") << QStringList{}
            << QStringList{"CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x02",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x00",
                           "CheckPattern Crash Pattern Found: 2,0,0,0,0,0,0,C,",
                           "CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x0C"};
        // The matcher starts afresh after a hit, so the second occurrence gives its own line.
        QTest::newRow("crash pattern twice") << H("7F 0A 10 00 00 00 02 00 00 00 00 00 00 0C 02 00 00 00 00 00 00 0C")
                                             << QStringList{"10:1:020000000000000c020000000000000c"}
                                             << QStringList{"CheckPattern Crash Pattern Found: 2,0,0,0,0,0,0,C,",
                                                            "CheckPattern Crash Pattern Found: 2,0,0,0,0,0,0,C,"};
        // The second 02 breaks the match begun by the first and is not taken as a new start, so
        // the pattern in the last eight bytes goes unreported.
        QTest::newRow("no crash pattern for 02 02 00 ...") << H("7F 0A 09 00 00 00 02 02 00 00 00 00 00 00 0C")
                                                           << QStringList{"10:1:02020000000000000c"} << QStringList{};
        // 1D 00 02 00 is 131101, one byte more than the largest payload accepted. A known type
        // that is too long gives a single line, without the per-byte lines of an unknown type.
        QTest::newRow("oversized known type skipped")
            << H("7F 08 1D 00 02 00") + QByteArray(131101, '\0') + H("7F 05 00 00 00 00") << QStringList{"5:1:"}
            << QStringList{"Message too big, skipped Type:8 Length:131101"};
    }

    // Every case gives the same result however the bytes are cut into reads.
    void reader()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, logs);

        Run(input, {}, messages, logs);
        // Step 1 puts a read boundary after every byte. The other steps let boundaries fall at
        // changing places in headers and payloads.
        for (int step : {1, 2, 3, 5, 256})
        {
            QList<int> cuts;
            for (int at = step; at < input.size(); at += step)
                cuts << at;
            Run(input, cuts, messages, logs);
        }
        // Tries each possible single cut. Every run feeds the whole input again, so the work grows
        // with the square of its size, and long inputs are left to the fixed steps.
        if (input.size() <= 64)
        {
            for (int at = 1; at < input.size(); ++at)
                Run(input, {at}, messages, logs);
        }
    }

    void typedFrameSplitAfterThirdByte()
    {
        const QByteArray frame = H("7F 19 03 00 00 00 AA BB CC");
        Reader reader;
        // The cut leaves the start byte, the type and one of four length bytes. The reader must
        // keep this partial header across calls and not act on a length it has only begun to read.
        reader.Feed(frame.left(3));
        QCOMPARE(reader.count, 0);
        QCOMPARE(reader.GetRxState(), CMNET_HEADER_BEING_RXED);
        reader.Feed(frame.mid(3));
        QCOMPARE(reader.received, QStringList{"25:1:aabbcc"});
    }

    void emptyFrameDeliveredOnLastLengthByte()
    {
        Reader reader;
        reader.Feed(H("7F 05 00 00 00"));
        // Four of the six header bytes may look like a complete short length, but the message must
        // wait for the fourth length byte.
        QCOMPARE(reader.count, 0);
        reader.Feed(H("00"));
        // An empty payload brings no further byte to trigger delivery, so the header's last byte
        // has to do it. Otherwise a heartbeat would wait for the next frame.
        QCOMPARE(reader.count, 1);
        QCOMPARE(reader.GetRxState(), CMNET_NO_MESSAGE_BEING_RXED);
    }

    void tagLeftAlone()
    {
        Reader reader;
        reader.keep = true;
        reader.Feed(H("F7 07 07 0C 03 00 34 12 7F 05 00 00 00 00"));
        QCOMPARE(reader.kept.size(), size_t(2));
        // The tag is not carried in a frame, so a received message must show 0 in both forms.
        QCOMPARE(reader.kept[0].GetTag(), 0u);
        QCOMPARE(reader.kept[1].GetTag(), 0u);
    }

    void largestPoolSizedFrameDelivered()
    {
        // 1C 00 02 00 is 0x0002001C, or 131100, the last length that is delivered; the table above
        // has 131101 being skipped.
        QByteArray input = H("7F 04 1C 00 02 00");  // 131100 bytes
        QByteArray payload(131100, '\0');
        // 7 is odd, so any 256 neighbouring bytes are all different, and a lost or doubled byte
        // shows in the comparison.
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 7 + 3);
        input += payload + H("7F 05 00 00 00 00");
        // 131106 is the six header bytes plus the payload, so that read ends exactly with the
        // first frame and the second frame arrives alone.
        for (int step : {256, 1000, 131106})
        {
            LogCapture log;
            Reader reader;
            reader.keep = true;
            for (int at = 0; at < input.size(); at += step)
                reader.Feed(input.mid(at, step));
            QCOMPARE(reader.kept.size(), size_t(2));
            QCOMPARE(reader.kept[0].mType, UBYTE(4));
            QCOMPARE(reader.kept[0].GetLength(), 131100u);
            QCOMPARE(std::memcmp(reader.kept[0].GetData(), payload.constData(), 131100), 0);
            QCOMPARE(reader.kept[1].mType, UBYTE(5));
            QCOMPARE(log.lines().size(), 0);
        }
    }

    // A header announcing 4 GiB is consumed exactly without allocating it,
    // with one log, and the next frame parses.
    void fourGigabyteHeaderNeverAllocated()
    {
        const QByteArray header = H("7F 08 FF FF FF FF");
        Reader reader;  // built before watching: its own buffer is the pool size
        LogCapture log;
        // Allocated before watching begins, since this 1 MiB block is itself larger than the limit
        // checked below.
        std::vector<UBYTE> zeros(1 << 20, 0);
        sLargestAllocation = 0;
        sWatchAllocations = true;
        reader.Feed(header);
        u64 left = 0xFFFFFFFEull;  // all but the last payload byte
        while (left > 0)
        {
            // Gives 4096 reads, the last of them two bytes shorter. DataReceived is called
            // directly on the same block, so the test need not build 4 GiB of input.
            const ULONG n = ULONG(std::min<u64>(left, zeros.size()));
            reader.DataReceived(zeros.data(), n);
            left -= n;
        }
        // With one byte still due the reader must be skipping. Together with the check after that
        // byte, this catches a counter that is off by one or has wrapped.
        QCOMPARE(reader.GetRxState(), CMNET_OVERSIZED_MESSAGE_BEING_RXED);
        reader.DataReceived(zeros.data(), 1);
        QCOMPARE(reader.GetRxState(), CMNET_NO_MESSAGE_BEING_RXED);
        // Sent while still watching, so going back to normal reception is also covered by the
        // limit.
        reader.Feed(H("F7 07 07 0C 03 00 34 12"));
        sWatchAllocations = false;
        QCOMPARE(reader.received, QStringList{"8:0:07070c03003412"});
        CheckLogs(log.lines(), {"Message too big, skipped Type:8 Length:4294967295"});
        // Small allocations for the log line and the recorded text are allowed; a buffer of the
        // announced size is not.
        QVERIFY2(sLargestAllocation <= kMaxFramePayload, qPrintable(QString::number(sLargestAllocation)));
        QCOMPARE(reader.GetRxMessage().GetCapacity(), kMaxFramePayload);
    }

    void readerNeverAllocatesPerFrame()
    {
        Reader reader;
        reader.countOnly = true;
        QByteArray stream;
        // Each round adds a short frame and a type-4 frame with 0x1000, or 4096, payload bytes. A
        // payload repeats one value, so the crash pattern does not occur and nothing is logged.
        for (int i = 0; i < 64; ++i)
            stream += H("F7 07 07 0C 03 00 34 12 7F 04 00 10 00 00") + QByteArray(4096, char(i));
        sLargestAllocation = 0;
        sWatchAllocations = true;
        // Reads point straight into the stream, because cutting pieces with mid() would create new
        // byte arrays while allocations are watched.
        for (int at = 0; at < stream.size(); at += 256)
            reader.DataReceived(reinterpret_cast<const UBYTE*>(stream.constData()) + at,
                                ULONG(std::min<qsizetype>(256, stream.size() - at)));
        sWatchAllocations = false;
        // 64 rounds of two frames. Without this check, a reader that dropped everything would also
        // pass with no allocations.
        QCOMPARE(reader.count, 128);
        QCOMPARE(sLargestAllocation.load(), size_t(0));
    }

    // Only the first MarkClosed call returns true, so its result tells a caller whether it was the
    // one that closed the connection.
    void closedFlagSetOnce()
    {
        Reader reader;
        QVERIFY(!reader.IsClosed());
        QVERIFY(reader.MarkClosed());
        QVERIFY(reader.IsClosed());
        QVERIFY(!reader.MarkClosed());
    }

    void framing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");
        // Flag 1 asks for the typed form. Flag 0 permits the short form, which is used only for
        // type 8 with exactly seven bytes, as nothing in a short frame could express another type
        // or length.
        QTest::newRow("typed, type 25") << 25 << 1 << H("01 02 03") << H("7F 19 03 00 00 00 01 02 03");
        QTest::newRow("short parameter message") << 8 << 0 << H("07 07 0C 03 00 34 12") << H("F7 07 07 0C 03 00 34 12");
        QTest::newRow("typed parameter message")
            << 8 << 1 << H("07 07 0C 03 00 34 12") << H("7F 08 07 00 00 00 07 07 0C 03 00 34 12");
        // Eight bytes in a short frame would leave the last one to be read as a stray byte, so
        // this goes typed despite flag 0.
        QTest::newRow("flag 0, long parameter message goes typed")
            << 8 << 0 << H("18 18 0C 03 00 41 42 43") << H("7F 08 08 00 00 00 18 18 0C 03 00 41 42 43");
        QTest::newRow("flag 0, short parameter message goes typed")
            << 8 << 0 << H("07 07 0C") << H("7F 08 03 00 00 00 07 07 0C");
        // Sent short, this would come back as type 8.
        QTest::newRow("flag 0, seven bytes of another type go typed")
            << 3 << 0 << H("01 02 03 04 05 06 07") << H("7F 03 07 00 00 00 01 02 03 04 05 06 07");
        QTest::newRow("flag 0, empty heartbeat goes typed") << 5 << 0 << QByteArray() << H("7F 05 00 00 00 00");
        QTest::newRow("empty typed") << 3 << 1 << QByteArray() << H("7F 03 00 00 00 00");
        // 0x1234 is written as 34 12 00 00, which shows the byte order that lengths below 256
        // cannot.
        QTest::newRow("length above 255")
            << 10 << 1 << QByteArray(0x1234, '\x5A') << H("7F 0A 34 12 00 00") + QByteArray(0x1234, '\x5A');
    }
    void framing()
    {
        QFETCH(int, type);
        QFETCH(int, flag);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, frame);
        cCMNetMessage m(reinterpret_cast<const UBYTE*>(payload.constData()), ULONG(payload.size()), UBYTE(type),
                        UBYTE(flag));
        // A value unlike any byte in the expected frames, so a tag written by mistake would change
        // the result.
        m.SetTag(0xA5A5A5A5);  // never on the wire
        // Compared as spaced hex, so a failure prints readable bytes.
        QCOMPARE(FrameMessage(m).toHex(' '), frame.toHex(' '));
        // The size is computed separately from the frame and must agree with it, for callers that
        // need the size beforehand.
        QCOMPARE(FramedSize(m), size_t(frame.size()));

        // The reader gives the message back.
        Reader reader;
        reader.keep = true;
        reader.Feed(frame);
        QCOMPARE(reader.kept.size(), size_t(1));
        QCOMPARE(int(reader.kept[0].mType), type);
        QCOMPARE(reader.kept[0].GetLength(), ULONG(payload.size()));
        // The empty case is tested first, so memcmp is not called with pointers that may be null.
        QVERIFY(payload.isEmpty() || std::memcmp(reader.kept[0].GetData(), payload.constData(), payload.size()) == 0);
    }

    void framingOfAnEmptyMessage()
    {
        cCMNetMessage m;
        m.mType = 1;
        // Whatever flag a default message has, an empty one of type 1 does not fit the short form.
        QCOMPARE(FrameMessage(m), H("7F 01 00 00 00 00"));
    }

    void rawFraming_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("frame");
        // The first raw byte is the type and the rest is payload, so one byte in gives length 0
        // and a frame of six bytes.
        QTest::newRow("heartbeat") << H("05") << H("7F 05 00 00 00 00");
        QTest::newRow("UDP port") << H("00 39 30") << H("7F 00 02 00 00 00 39 30");
        QTest::newRow("time answer") << H("1A 01 02 03 04 05 06 07 08")
                                     << H("7F 1A 08 00 00 00 01 02 03 04 05 06 07 08");
    }
    void rawFraming()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, frame);
        const auto* p = reinterpret_cast<const UBYTE*>(bytes.constData());
        QCOMPARE(FrameRaw(p, ULONG(bytes.size())).toHex(' '), frame.toHex(' '));
        QCOMPARE(FramedRawSize(ULONG(bytes.size())), size_t(frame.size()));
    }

    void rawFramingWithoutType()
    {
        LogCapture log;
        const UBYTE b = 5;
        // A length of 0 lacks even the type byte, so there is nothing to frame: the result is
        // empty and no header is made up.
        QCOMPARE(FrameRaw(&b, 0), QByteArray());
        QCOMPARE(FramedRawSize(0), size_t(0));
        // One line for both calls together.
        QCOMPARE(log.lines().size(), 1);
    }

    // Many framed messages fed in random reads come back unchanged.
    void roundTrip()
    {
        // mt19937 gives the same sequence everywhere for a given seed, so a failure can be
        // repeated.
        std::mt19937 rng(12345);
        std::vector<cCMNetMessage> sent;
        QByteArray stream;
        for (int i = 0; i < 500; ++i)
        {
            const int kind = int(rng() % 3);
            // Kind 0 is a seven-byte parameter message in short form. Kind 1 has up to 39 bytes,
            // which gives many headers and some empty payloads, and kind 2 has up to 2999, so that
            // payloads span several reads.
            const ULONG length = kind == 0 ? 7 : ULONG(rng() % (kind == 1 ? 40 : 3000));
            // The remainder by 27 gives types 0 to 26, all known to the reader, so no message is
            // skipped.
            cCMNetMessage m(length, kind == 0 ? UBYTE(8) : UBYTE(rng() % 27));
            for (ULONG b = 0; b < length; ++b)
                m[b] = UBYTE(rng());
            m.SetFramingFlag(kind == 0 ? 0 : 1);
            stream += FrameMessage(m);
            sent.push_back(m);
        }
        ResetPatternWatch();
        LogCapture log;  // swallow any pattern report in the random bytes
        Reader reader;
        reader.keep = true;
        for (qsizetype at = 0; at < stream.size();)
        {
            // At least one byte and at most 700, cut to what is left, so the loop moves forward
            // and ends exactly at the end of the stream.
            const qsizetype n = std::min<qsizetype>(1 + rng() % 700, stream.size() - at);
            reader.Feed(stream.mid(at, n));
            at += n;
        }
        QCOMPARE(reader.kept.size(), sent.size());
        for (size_t i = 0; i < sent.size(); ++i)
        {
            QCOMPARE(reader.kept[i].mType, sent[i].mType);
            // The reader derives the flag from the form it saw, so the expected value comes from
            // the rule that chose the form, not from the flag that was set.
            QCOMPARE(reader.kept[i].GetFramingFlag(), UsesShortFrame(sent[i]) ? UBYTE(0) : UBYTE(1));
            QCOMPARE(reader.kept[i].GetLength(), sent[i].GetLength());
            QVERIFY(sent[i].GetLength() == 0 ||
                    std::memcmp(reader.kept[i].GetData(), sent[i].GetData(), sent[i].GetLength()) == 0);
        }
        // Random bytes may happen to contain the pattern, so those lines are accepted. Any other
        // line means the reader lost its place in the stream.
        for (const QString& line : log.lines())
            QVERIFY2(line.contains("Crash Pattern Found"), qPrintable(line));
    }
};

QTEST_MAIN(tst_framing)
#include "tst_framing.moc"
