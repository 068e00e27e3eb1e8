/*
 * Checks how logical sockets, given as a routing kind and an index, are judged valid, described by
 * feature flags and turned into hardware addresses. It also checks the byte formats that carry the
 * socket tables of the two option ports. Most tests build a fresh mapper, set a box id or apply a
 * port report, then query it, while LogCapture shows whether a refusal was silent or reported.
 * Reports replace the port tables, ResetMaps puts the defaults back, and the local tables stay as
 * they are through both. The last test runs queries against changing maps under a time limit.
 */
#include "mirror/sockets/socketmapperobject.h"
#include "support/logcapture.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{

// One row per box id under test. sinkA has its own field because it does not follow from outputs:
// it equals the count for three models, but RO-7 has 16 outputs and places sink 32 at 18.
struct sModel
{
    const char* name;
    UBYTE box;
    int inputs;   // numbered local inputs
    int outputs;  // numbered local outputs
    ULONG sinkA;  // hardware index of local sink 32
};
const sModel kModels[] = {
    {"DI-5", 1, 16, 12, 12},
    {"ZE-6", 2, 24, 14, 14},
    {"RO-7", 3, 32, 16, 18},
    {"KX-R", 7, 16, 12, 12},
};

std::unique_ptr<cSocketMapperObject> MapperFor(int box)
{
    auto m = std::make_unique<cSocketMapperObject>();
    m->SetBoxId(UBYTE(box));
    return m;
}

// Lets the data tables hold kinds as plain ints, and lets tests loop over numbers or pass kinds
// that a function does not handle.
eRoutingType K(int kind) { return eRoutingType(kind); }

// A port block whose source entries i carry the given flags and sink entries
// their own; hardware code 0x40 + i % 8, index 1000 + i.
std::vector<UBYTE> MakeBlock(ULONG (*sourceFlags)(int), ULONG (*sinkFlags)(int))
{
    // Source entries come first, 128 * 20 = 2560 bytes, then sink entries, 128 * 12 = 1536 bytes,
    // which makes 4096 in total.
    std::vector<UBYTE> block(SOCKET_MAP_BLOCK_SIZE, 0);
    for (int i = 0; i < MapSize; ++i)
    {
        // The code repeats every eight entries while the index is unique, so an entry read from
        // the wrong place is noticed. Source entry 9 gets code 0x41 and index 1009.
        sSourceMap s{sourceFlags(i), 7, ULONG(0x40 + i % 8), ULONG(1000 + i), 4, 5, 6};
        cSocketMapperObject::SerialiseSourceEntry(s, block.data() + i * SOCKET_SOURCE_ENTRY_SIZE);
        sSinkMap k{sinkFlags(i), ULONG(0x50 + i % 8), ULONG(2000 + i), 3};
        cSocketMapperObject::SerialiseSinkEntry(k,
                                                block.data() + SOCKET_SOURCE_BLOCK_SIZE + i * SOCKET_SINK_ENTRY_SIZE);
    }
    return block;
}

template <typename F>
void RunBounded(F f, int seconds)
{
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready)
    {
        std::fprintf(stderr, "deadlock: socket maps did not come back\n");
        // A normal return would wait for the stuck task in the future's destructor, so the process
        // is ended without unwinding.
        std::_Exit(1);
    }
    done.get();
}

}  // namespace

class tst_socketmaps : public QObject
{
    Q_OBJECT
private slots:
    void sourceValidity_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        // Each model contributes the same set of rows, and the model name in the row title keeps
        // the titles distinct. The lambda's reference to m is used only within its own pass of the
        // loop.
        for (const sModel& m : kModels)
        {
            auto row = [&m](const char* what, int kind, int index, bool valid)
            { QTest::addRow("%s %s", m.name, what) << int(m.box) << kind << index << valid; };
            row("talkback (1,58)", 1, 58, true);
            row("(1,59)", 1, 59, false);
            // Index 16 is the seventeenth input, so it is valid on ZE-6 and RO-7 and missing on
            // DI-5 and KX-R.
            row("(1,16)", 1, 16, m.inputs > 16);
            row("first input", 1, 0, true);
            row("last input", 1, m.inputs - 1, true);
            // The count itself is the first bad index: 16 on DI-5, 24 on ZE-6 and 32 on RO-7.
            row("first missing input", 1, m.inputs, false);
            row("(1,47)", 1, 47, false);
            row("ST1L", 1, 48, true);
            row("ST3R", 1, 53, true);
            row("(1,54)", 1, 54, false);
            row("(1,127)", 1, 127, false);
            // The tables have 128 entries, so 128 is the first index outside them and 65535 is the
            // largest a 16-bit index can hold. Both must be refused before the table is read.
            row("(1,128)", 1, 128, false);
            row("(1,65535)", 1, 65535, false);
            row("USB 31", 3, 31, true);
            // Still inside the 128-entry table, so this refusal depends on the entry's content and
            // not on the table bound.
            row("USB 32", 3, 32, false);
            row("USB 48", 3, 48, false);
            row("monitor 5", 17, 5, true);
            row("monitor 6", 17, 6, false);
            row("FX out 15", 24, 15, true);
            row("FX out 16", 24, 16, false);
            // With no port report applied, the default link table already marks its last entry as
            // valid.
            row("link port 127", 2, 127, true);
            row("link port 128", 2, 128, false);
            row("IO port 0", 4, 0, true);
            row("unassigned", 0, 0, false);
            row("siggen", 19, 0, false);
            row("sink kind", 26, 0, false);
        }
    }
    void sourceValidity()
    {
        QFETCH(int, box);
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(bool, valid);
        // Created before the mapper, so a message from its constructor or from SetBoxId would also
        // break the empty-log check below.
        LogCapture log;
        auto m = MapperFor(box);
        QCOMPARE(m->SourceSocketIsValid(K(kind), UWORD(index)), valid);
        // For these kinds both queries must agree. The others are left out because the answers
        // differ by design: kind 26 index 0 is a valid sink but no source, and kind 17 makes
        // SocketIsValid log a message.
        if (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 24)
            QCOMPARE(m->SocketIsValid(K(kind), UWORD(index)), valid);
        QCOMPARE(log.lines().size(), 0);
    }

    void sinkValidity_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        for (const sModel& m : kModels)
        {
            auto row = [&m](const char* what, int kind, int index, bool valid)
            { QTest::addRow("%s %s", m.name, what) << int(m.box) << kind << index << valid; };
            row("first output", 26, 0, true);
            row("last output", 26, m.outputs - 1, true);
            // One past the numbered outputs, so 12 on DI-5 and KX-R, 14 on ZE-6 and 16 on RO-7,
            // while sinks 32 and 33 exist on every model.
            row("first missing output", 26, m.outputs, false);
            row("A", 26, 32, true);
            row("B", 26, 33, true);
            row("ST2L", 26, 34, false);
            row("AES L", 26, 40, true);
            row("AES R", 26, 41, true);
            row("(26,42)", 26, 42, false);
            row("(26,128)", 26, 128, false);
            // Kind 27 is valid in a window that does not begin at 0: indexes 20 to 59 inclusive,
            // forty sockets.
            row("LU 19", 27, 19, false);
            row("LU 20", 27, 20, true);
            row("LU 59", 27, 59, true);
            row("LU 60", 27, 60, false);
            row("link 127", 28, 127, true);
            row("USB 31", 29, 31, true);
            row("USB 32", 29, 32, false);
            row("IO 0", 30, 0, true);
            // Past the 128-entry port table, so it must be refused by the bound even though the
            // port's default entries are valid.
            row("IO 200", 30, 200, false);
            row("FX in 15", 43, 15, true);
            row("FX in 16", 43, 16, false);
        }
    }
    void sinkValidity()
    {
        QFETCH(int, box);
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(bool, valid);
        LogCapture log;
        auto m = MapperFor(box);
        QCOMPARE(m->SocketIsValid(K(kind), UWORD(index)), valid);
        QCOMPARE(log.lines().size(), 0);
    }

    void unhandledKinds()
    {
        LogCapture log;
        cSocketMapperObject m;
        // Kind 17 belongs to sources only. SocketIsValid refuses it with a message, while
        // SourceSocketIsValid accepts the same socket.
        QVERIFY(!m.SocketIsValid(K(17), 0));
        QCOMPARE(log.count("SocketIsValid Type:17 Unhandled in switch "), 1);
        QVERIFY(m.SourceSocketIsValid(K(17), 0));
        log.clear();
        // Kind 0 is a known case that is refused silently, unlike kind 31 below. The log is
        // cleared first so that the earlier message does not count.
        QVERIFY(!m.SocketIsValid(K(0), 5));
        QCOMPARE(log.lines().size(), 0);
        QVERIFY(!m.SocketIsValid(K(31), 0));
        QCOMPARE(log.count("SocketIsValid Type:31 Unhandled in switch "), 1);
        sSourceMap s{};
        // The copy functions answer an unknown kind with false and a message, so callers must
        // check the result before using the element.
        QVERIFY(!m.CopySourceMapElement(K(5), 0, &s));
        QCOMPARE(log.count("SourceMapElement Type:5 Unhandled in switch "), 1);
        sSinkMap k{};
        QVERIFY(!m.CopySinkMapElement(K(32), 0, &k));
        QCOMPARE(log.count("SinkMapElement Type:32 Unhandled in switch "), 1);
        // Out of range gives no element, without a message.
        log.clear();
        QVERIFY(!m.CopySourceMapElement(K(1), 128, &s));
        QVERIFY(!m.CopySinkMapElement(K(26), 128, &k));
        QCOMPARE(log.lines().size(), 0);
    }

    void preampFlags_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("phantom");
        QTest::addColumn<bool>("pad");
        QTest::addColumn<bool>("gain");
        QTest::addColumn<bool>("mono");
        for (const sModel& m : kModels)
        {
            auto row = [&m](const char* what, int kind, int index, bool p, bool d, bool g, bool mono)
            { QTest::addRow("%s %s", m.name, what) << int(m.box) << kind << index << p << d << g << mono; };
            row("input 0", 1, 0, true, true, true, false);
            // A missing input still carries its preamp features.
            row("input 20", 1, 20, true, true, true, false);
            // Features do not depend on the input being present: index 47 is invalid on every
            // model in sourceValidity, yet it reports phantom power, pad and gain.
            row("input 47", 1, 47, true, true, true, false);
            row("ST1L", 1, 48, false, false, false, false);
            row("(1,55)", 1, 55, false, false, false, false);
            // The one local input in these rows that has the preamp features and is mono as well.
            row("talkback", 1, 58, true, true, true, true);
            // An index outside the table answers false to every feature query and logs nothing, so
            // callers may ask without checking the range first.
            row("(1,128)", 1, 128, false, false, false, false);
            row("(1,65535)", 1, 65535, false, false, false, false);
            row("USB 0", 3, 0, false, false, false, false);
            // Port sockets carry no preamp features by default. They gain them from the flags of a
            // port report, as defaultSyncReply shows.
            row("link 0", 2, 0, false, false, false, false);
            row("link 128", 2, 128, false, false, false, false);
            row("IO 300", 4, 300, false, false, false, false);
            row("monitor 0", 17, 0, false, false, false, true);
            // Mono goes with the kind here and not with validity: kind 19 is refused by
            // SourceSocketIsValid and still answers mono.
            row("siggen", 19, 0, false, false, false, true);
            row("FX out 0", 24, 0, false, false, false, true);
        }
    }
    void preampFlags()
    {
        QFETCH(int, box);
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(bool, phantom);
        QFETCH(bool, pad);
        QFETCH(bool, gain);
        QFETCH(bool, mono);
        LogCapture log;
        auto m = MapperFor(box);
        QCOMPARE(m->SourceHasPhantomPower(K(kind), UWORD(index)), phantom);
        QCOMPARE(m->SourceHasPad(K(kind), UWORD(index)), pad);
        QCOMPARE(m->SourceHasGain(K(kind), UWORD(index)), gain);
        QCOMPARE(m->SourceIsMono(K(kind), UWORD(index)), mono);
        // Holds for every row because no port report has been applied. In syncReplyFieldOffsets a
        // source becomes digital through flag bit 0x08 of its entry.
        QVERIFY(!m->SourceIsDigital(K(kind), UWORD(index)));
        QCOMPARE(log.lines().size(), 0);
    }

    void typeHasPreamps()
    {
        // Answers for the kind as a whole, not for one socket: kind 1 counts as having preamps
        // although its index 48 has none.
        for (int k = 0; k < 47; ++k)
            QCOMPARE(cSocketMapperObject::TypeHasPreamps(K(k)), k == 1 || k == 2 || k == 4);
    }

    // Local inputs are wired in reversed groups of eight, so input 0 sits at 7 and input 7 at 0.
    // From input 16 on, positions are moved up by eight, since 16 to 22 are taken by the stereo
    // inputs and talkback: input 16 becomes 16 + 8 + 7 = 31 and input 24 becomes 39.
    void hardwareIndex_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("code");
        QTest::addColumn<uint>("hw");
        for (const sModel& m : kModels)
        {
            auto row = [&m](const char* what, int kind, int index, bool ok, uint code, uint hw)
            { QTest::addRow("%s %s", m.name, what) << int(m.box) << kind << index << ok << code << hw; };
            row("input 0", 1, 0, true, 15, 7);
            row("input 7", 1, 7, true, 15, 0);
            row("input 8", 1, 8, true, 15, 15);
            row("input 15", 1, 15, true, 15, 8);
            if (m.inputs > 16)
            {
                row("input 16", 1, 16, true, 15, 31);
                row("input 23", 1, 23, true, 15, 24);
            }
            else
            {
                // The expected values are the ones the test stores beforehand, so a failed lookup
                // must leave both output arguments untouched.
                row("input 16", 1, 16, false, 0xDEAD, 0xBEEF);
            }
            if (m.inputs > 24)
            {
                row("input 24", 1, 24, true, 15, 39);
                row("input 31", 1, 31, true, 15, 32);
            }
            // Within each stereo pair the left side has the higher index, and the pairs are not in
            // numeric order: ST1 uses 19 and 18, ST2 uses 21 and 20, ST3 uses 17 and 16.
            row("ST1L", 1, 48, true, 15, 19);
            row("ST1R", 1, 49, true, 15, 18);
            row("ST2L", 1, 50, true, 15, 21);
            row("ST2R", 1, 51, true, 15, 20);
            row("ST3L", 1, 52, true, 15, 17);
            row("ST3R", 1, 53, true, 15, 16);
            row("talkback", 1, 58, true, 15, 22);
            // Numbered outputs keep their order, with no reversal as on the inputs.
            row("output 0", 26, 0, true, 15, 0);
            row("last output", 26, m.outputs - 1, true, 15, uint(m.outputs - 1));
            row("A", 26, 32, true, 15, m.sinkA);
            row("B", 26, 33, true, 15, m.sinkA + 1);
            // These two sinks share kind 26 with the local outputs but live under another hardware
            // code, where their index starts again at 0.
            row("AES L", 26, 40, true, 4, 0);
            row("AES R", 26, 41, true, 4, 1);
            // For the following port kinds the index passes through unchanged and the kind decides
            // the code. Input and output directions share a code, for example 14 for kinds 3 and
            // 29.
            row("USB in 5", 3, 5, true, 14, 5);
            row("USB out 3", 29, 3, true, 14, 3);
            row("LU 20", 27, 20, true, 9, 20);
            row("link in 9", 2, 9, true, 9, 9);
            row("link out 7", 28, 7, true, 9, 7);
            row("IO in 9", 4, 9, true, 6, 9);
            row("IO out 7", 30, 7, true, 6, 7);
            // A socket can be valid and still have no hardware address, as FX out 0 is, so callers
            // need the return value of SocketHardwareIndex too.
            row("FX out 0 has no address", 24, 0, false, 0xDEAD, 0xBEEF);
            row("FX in 0 has no address", 43, 0, false, 0xDEAD, 0xBEEF);
            row("(1,128)", 1, 128, false, 0xDEAD, 0xBEEF);
        }
    }
    void hardwareIndex()
    {
        QFETCH(int, box);
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(bool, ok);
        QFETCH(uint, code);
        QFETCH(uint, hw);
        auto m = MapperFor(box);
        ULONG c = 0xDEAD, i = 0xBEEF;
        QCOMPARE(m->SocketHardwareIndex(K(kind), UWORD(index), &c, &i), ok);
        QCOMPARE(uint(c), code);
        QCOMPARE(uint(i), hw);
    }

    void sourceEntryWire()
    {
        // Byte 0 holds the flags, byte 1 mWord1, byte 2 the hardware code, and byte 3 is not
        // stored. Four little-endian words follow, so 44 33 22 11 reads as 0x11223344.
        const UBYTE wire[20] = {0xC5, 0x12, 0x34, 0xEE, 0x44, 0x33, 0x22, 0x11, 1,    0,
                                0,    0x80, 2,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
        // The upper flag bits are set beforehand to show that reading replaces the low byte alone:
        // 0xABCD0055 with wire byte 0xC5 becomes 0xABCD00C5.
        sSourceMap e{0xABCD0055, 0, 0, 0, 0, 0, 0};
        cSocketMapperObject::DeserialiseSourceEntry(wire, e);
        QCOMPARE(e.mFlags, 0xABCD00C5u);  // bits 8-31 stay
        QCOMPARE(e.mWord1, 0x12u);
        QCOMPARE(e.mHardwareCode, 0x34u);
        QCOMPARE(e.mHardwareIndex, 0x11223344u);
        QCOMPARE(e.mWord4, 0x80000001u);
        QCOMPARE(e.mWord5, 2u);
        QCOMPARE(e.mWord6, 0xFFFFFFFFu);
        UBYTE out[20];
        // A non-zero fill makes a byte that the serialiser fails to write visible in the
        // comparison.
        std::memset(out, 0xAA, sizeof(out));
        cSocketMapperObject::SerialiseSourceEntry(e, out);
        QCOMPARE(int(out[3]), 0);
        // Byte 3 is written as 0 and its received value, 0xEE, is not kept, so it is patched in
        // before the whole entry is compared.
        out[3] = wire[3];
        QVERIFY(std::memcmp(out, wire, 20) == 0);
    }

    void sinkEntryWire()
    {
        // Three flag bits are taken from the first byte: 0xFD & 7 is 5, and with the existing
        // 0x100 the result is 0x105. Bytes 2 and 3 hold values that must not reach the hardware
        // code.
        const UBYTE wire[12] = {0xFD, 0x06, 0x77, 0x88, 0x80, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
        sSinkMap e{0x100, 0, 0, 0};
        cSocketMapperObject::DeserialiseSinkEntry(wire, e);
        QCOMPARE(e.mFlags, 0x105u);  // bits 0-2 only
        QCOMPARE(e.mHardwareCode, 6u);
        QCOMPARE(e.mHardwareIndex, 0x80u);
        QCOMPARE(e.mWord3, 0x12345678u);
        UBYTE out[12];
        std::memset(out, 0xAA, sizeof(out));
        // Drops the 0x100 that was there before reading, so the entry written holds wire flags
        // alone. Bytes 2 and 3 are then expected as zero, not as the 0x77 and 0x88 received.
        e.mFlags = 0x05;
        cSocketMapperObject::SerialiseSinkEntry(e, out);
        const UBYTE expected[12] = {0x05, 0x06, 0, 0, 0x80, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
        QVERIFY(std::memcmp(out, expected, 12) == 0);
    }

    // Readers take whole entries only and never read past the buffer (the
    // buffer is exactly `size` bytes so the sanitiser sees any over-read).
    void deserialiseSizes_data()
    {
        QTest::addColumn<bool>("source");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("log");
        QTest::newRow("source empty") << true << 0 << 0 << QString();
        QTest::newRow("source one") << true << 20 << 1 << QString();
        // 30 bytes are one entry of 20 and ten left over, so one entry is stored and the rest is
        // reported.
        QTest::newRow("source part entry")
            << true << 30 << 1 << "DeserialiseSourceMap pBuf part entry ignored: 30 bytes";
        QTest::newRow("source short") << true << 19 << 0 << "DeserialiseSourceMap pBuf part entry ignored: 19 bytes";
        QTest::newRow("source full") << true << 2560 << 128 << QString();
        // More than a full table is reported as too large, even where the excess is only part of
        // an entry, as with these ten bytes. The 128 entries that fit are still stored.
        QTest::newRow("source 2570") << true << 2570 << 128 << "DeserialiseSourceMap pBuf too large: 2570 bytes";
        QTest::newRow("source 2580") << true << 2580 << 128 << "DeserialiseSourceMap pBuf too large: 2580 bytes";
        QTest::newRow("sink empty") << false << 0 << 0 << QString();
        QTest::newRow("sink one") << false << 12 << 1 << QString();
        QTest::newRow("sink part entry") << false << 18 << 1 << "DeserialiseSinkMap pBuf part entry ignored: 18 bytes";
        QTest::newRow("sink full") << false << 1536 << 128 << QString();
        QTest::newRow("sink 1548") << false << 1548 << 128 << "DeserialiseSinkMap pBuf too large: 1548 bytes";
    }
    void deserialiseSizes()
    {
        QFETCH(bool, source);
        QFETCH(int, size);
        QFETCH(int, stored);
        QFETCH(QString, log);
        LogCapture capture;
        const int entrySize = source ? 20 : 12;
        std::vector<UBYTE> buf(static_cast<size_t>(size));
        // Puts a 1 at the start of each entry and 0 elsewhere, so an entry counts as stored when
        // its flags equal 1.
        for (int i = 0; i < size; ++i)
            buf[i] = (i % entrySize == 0) ? 0x01 : 0;  // flags bit 0 in each entry
        if (source)
        {
            tSourceMapTable map{};
            // An empty vector may or may not return a null pointer, so size 0 passes null
            // explicitly. Null with length 0 is accepted without a message.
            cSocketMapperObject::DeserialiseSourceMap(map, size ? buf.data() : nullptr, UWORD(size));
            int n = 0;
            // The bound is tested first, so a completely filled table ends the loop at 128 without
            // reading past it.
            while (n < MapSize && map[n].mFlags == 1)
                ++n;
            QCOMPARE(n, stored);
        }
        else
        {
            tSinkMapTable map{};
            cSocketMapperObject::DeserialiseSinkMap(map, size ? buf.data() : nullptr, UWORD(size));
            int n = 0;
            while (n < MapSize && map[n].mFlags == 1)
                ++n;
            QCOMPARE(n, stored);
        }
        // An empty text means that nothing at all may be logged, not merely that one message is
        // missing.
        if (log.isEmpty())
            QCOMPARE(capture.lines().size(), 0);
        else
            QCOMPARE(capture.count(log), 1);
    }

    void tableRoundTrip()
    {
        tSourceMapTable sources{};
        tSinkMapTable sinks{};
        for (int i = 0; i < MapSize; ++i)
        {
            // Values stay within what the wire can carry, or the memory comparison would fail:
            // eight flag bits and one byte each for mWord1 and the code. The index reaches 127000,
            // which needs more than two bytes.
            sources[i] = {ULONG(i & 0xFF), ULONG(i), ULONG(i + 1), ULONG(i * 1000), 4, 5, ULONG(i) << 20};
            // Sink flags are cut to the three bits that survive reading. The shift by 24 puts a
            // value in the top byte of the last word.
            sinks[i] = {ULONG(i & 0x7), ULONG(i + 2), ULONG(i * 7), ULONG(i) << 24};
        }
        std::vector<UBYTE> sbuf(SOCKET_SOURCE_BLOCK_SIZE), kbuf(SOCKET_SINK_BLOCK_SIZE);
        cSocketMapperObject::SerialiseSourceMap(sources, sbuf.data(), ULONG(sbuf.size()));
        cSocketMapperObject::SerialiseSinkMap(sinks, kbuf.data(), ULONG(kbuf.size()));
        tSourceMapTable s2{};
        tSinkMapTable k2{};
        cSocketMapperObject::DeserialiseSourceMap(s2, sbuf.data(), UWORD(sbuf.size()));
        cSocketMapperObject::DeserialiseSinkMap(k2, kbuf.data(), UWORD(kbuf.size()));
        for (int i = 0; i < MapSize; ++i)
        {
            QCOMPARE(std::memcmp(&s2[i], &sources[i], sizeof(sSourceMap)), 0);
            QCOMPARE(std::memcmp(&k2[i], &sinks[i], sizeof(sSinkMap)), 0);
        }
    }

    void defaultSerialisers()
    {
        std::vector<UBYTE> src(SOCKET_SOURCE_BLOCK_SIZE, 0xAA);
        cSocketMapperObject::SerialiseDefaultSourceMap(src.data(), ULONG(src.size()));
        for (int k = 0; k < MapSize; ++k)
        {
            const UBYTE* p = src.data() + k * 20;
            // 0x37 sets bits 0 to 5 except 0x08, which is why these sources have phantom power,
            // pad and gain but are not digital.
            QCOMPARE(int(p[0]), 0x37);
            QCOMPARE(int(p[1]), 2);
            QCOMPARE(int(p[2]), 0);
            QCOMPARE(int(p[3]), 0);
            QCOMPARE(ReadLE32(p + 4), ULONG(k));
            // Combining the three words with OR gives 0 only if each one is 0.
            QCOMPARE(ReadLE32(p + 8) | ReadLE32(p + 12) | ReadLE32(p + 16), 0u);
        }
        std::vector<UBYTE> snk(SOCKET_SINK_BLOCK_SIZE, 0xAA);
        cSocketMapperObject::SerialiseDefaultSinkMap(snk.data(), ULONG(snk.size()));
        for (int k = 0; k < MapSize; ++k)
        {
            const UBYTE* p = snk.data() + k * 12;
            // Reads flags, code and the two unused bytes as one word, so 3 also proves that the
            // other three bytes were cleared.
            QCOMPARE(ReadLE32(p), 3u);
            QCOMPARE(ReadLE32(p + 4), ULONG(k));
            QCOMPARE(ReadLE32(p + 8), 0u);
        }
    }

    // A length that is not whole entries writes only the entries that fit.
    void defaultSerialisersPartLength()
    {
        // Room for one 20-byte entry and half of the next. The last ten bytes must keep their
        // fill, which shows that no partial entry is written.
        std::vector<UBYTE> src(30, 0xAA);
        cSocketMapperObject::SerialiseDefaultSourceMap(src.data(), 30);
        QCOMPARE(int(src[0]), 0x37);
        for (int i = 20; i < 30; ++i)
            QCOMPARE(int(src[i]), 0xAA);
        std::vector<UBYTE> snk(20, 0xAA);
        cSocketMapperObject::SerialiseDefaultSinkMap(snk.data(), 20);
        QCOMPARE(ReadLE32(snk.data()), 3u);
        for (int i = 12; i < 20; ++i)
            QCOMPARE(int(snk[i]), 0xAA);
        // Shorter than one 12-byte sink entry, so nothing may be written.
        std::vector<UBYTE> tiny(7, 0xAA);
        cSocketMapperObject::SerialiseDefaultSinkMap(tiny.data(), 7);
        QCOMPARE(int(tiny[0]), 0xAA);
    }

    void defaultSyncReply_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::newRow("flag set") << true;
        QTest::newRow("flag clear") << false;
    }
    void defaultSyncReply()
    {
        QFETCH(bool, flag);
        // The reply is 8200 bytes: a 4-byte header and a 4096-byte block for the first port, then
        // the same for the second. The second header therefore starts at 4100 and its block at
        // 4104.
        std::vector<UBYTE> payload(SOCKET_MAPPER_SYNC_REPLY_SIZE, 0xEE);
        cSocketMapperObject::SerialiseDefaultSyncReply(payload.data(), flag);
        QCOMPARE(int(payload[0]), 2);
        QCOMPARE(int(payload[1]), flag ? 1 : 0);
        QCOMPARE(int(payload[2]), 0xEE);  // untouched
        QCOMPARE(int(payload[3]), 0xEE);
        // The second header uses all four of its bytes: card present, card id, port type and
        // personal mixing. The first uses two, type and mixing.
        QCOMPARE(int(payload[4100]), 1);
        QCOMPARE(int(payload[4101]), 0);
        QCOMPARE(int(payload[4102]), 2);
        QCOMPARE(int(payload[4103]), flag ? 1 : 0);
        QCOMPARE(int(payload[4 + 2560]), 3);  // first Ambrex sink
        // Offset 4 of a source entry is its hardware index, so this reads the last source entry of
        // the second block.
        QCOMPARE(ReadLE32(&payload[4104 + 20 * 127 + 4]), 127u);

        LogCapture log;
        cSocketMapperObject m;
        QVERIFY(m.ApplySyncReply(payload.data(), ULONG(payload.size())));
        QCOMPARE(log.lines().size(), 0);
        for (const sOptionPortInfo& info : {m.GetAmbrexPortInfo(), m.GetRizeZEzedInfo()})
        {
            QCOMPARE(QString(info.mName), QStringLiteral("VY"));
            QCOMPARE(int(info.mPortType), 2);
            QCOMPARE(info.mPersonalMixing, flag);
            for (int w = 0; w < 4; ++w)
            {
                // Each port has 128 sockets, one bit per socket in four 32-bit words. The default
                // flags contain the bits the masks are built from, 0x20 for sources and 0x02 for
                // sinks, so every bit is set.
                QCOMPARE(info.mSourceMask[w], 0xFFFFFFFFu);
                QCOMPARE(info.mSinkMask[w], 0xFFFFFFFFu);
            }
        }
        QCOMPARE(m.GetRizeZEzedInfo().mCardPresent, true);
        // The first port's header has no card byte, so its card state stays false whatever the
        // reply says.
        QCOMPARE(m.GetAmbrexPortInfo().mCardPresent, false);
        for (int kind : {2, 4})
        {
            QVERIFY(m.SourceSocketIsValid(K(kind), 127));
            QVERIFY(m.SourceHasGain(K(kind), 127));
            QVERIFY(m.SourceHasPad(K(kind), 0));
            QVERIFY(m.SourceHasPhantomPower(K(kind), 64));
            QVERIFY(!m.SourceIsDigital(K(kind), 0));
            // Starting from 99 shows that the code 0 was really written and is not a leftover.
            ULONG c = 99, i = 99;
            QVERIFY(m.SocketHardwareIndex(K(kind), 5, &c, &i));
            QCOMPARE(c, 0u);
            QCOMPARE(i, 5u);
            sSourceMap s{};
            QVERIFY(m.CopySourceMapElement(K(kind), 3, &s));
            QCOMPARE(s.mWord1, 2u);
        }
        QVERIFY(m.SocketIsValid(K(28), 127));
        QVERIFY(m.SocketIsValid(K(30), 0));
        // The port reports do not touch the fixed maps.
        QVERIFY(m.SourceSocketIsValid(K(1), 58));
        QVERIFY(m.SocketIsValid(K(29), 31));
    }

    // A short or missing report is refused with a log and changes nothing.
    void shortInputRefused_data()
    {
        QTest::addColumn<int>("entry");  // 0 sync reply, 1 Ambrex, 2 RizeZEzed
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("null");
        QTest::addColumn<QString>("log");
        // One byte below the required 8200, the nearest length that must be refused.
        QTest::newRow("sync reply 8199") << 0 << 8199 << false << "ApplySyncReply payload too short: 8199 bytes";
        // The first port's data is complete at this length but the second header is absent. The
        // length is judged before anything is applied, so the first port must stay unchanged as
        // well.
        QTest::newRow("sync reply 4100") << 0 << 4100 << false << "ApplySyncReply payload too short: 4100 bytes";
        QTest::newRow("sync reply 0") << 0 << 0 << false << "ApplySyncReply payload too short: 0 bytes";
        QTest::newRow("sync reply null") << 0 << 8200 << true << "ApplySyncReply payload too short";
        QTest::newRow("Ambrex 4095") << 1 << 4095 << false << "SetAmbrexMaps map block too short: 4095 bytes";
        QTest::newRow("Ambrex 7") << 1 << 7 << false << "SetAmbrexMaps map block too short: 7 bytes";
        QTest::newRow("Ambrex null") << 1 << 4096 << true << "SetAmbrexMaps map block too short";
        QTest::newRow("RizeZEzed 4095") << 2 << 4095 << false << "SetRizeZEzedMaps map block too short: 4095 bytes";
        QTest::newRow("RizeZEzed null") << 2 << 4096 << true << "SetRizeZEzedMaps map block too short";
    }
    void shortInputRefused()
    {
        QFETCH(int, entry);
        QFETCH(int, size);
        QFETCH(bool, null);
        QFETCH(QString, log);
        // The buffer is exactly `size` bytes: reading a full block from it
        // would be caught by the sanitiser.
        std::vector<UBYTE> bytes(static_cast<size_t>(size), 0x7F);
        const UBYTE* p = null ? nullptr : (size ? bytes.data() : nullptr);
        // An empty vector may return null, so the zero-length row borrows a real address. That way
        // it tests the length check and not the null check.
        std::vector<UBYTE> empty(1);
        if (!p && !null)
            p = empty.data();
        cSocketMapperObject m;
        LogCapture capture;
        bool ok = true;
        switch (entry)
        {
            case 0: ok = m.ApplySyncReply(p, ULONG(size)); break;
            case 1: ok = m.SetAmbrexMaps(p, UWORD(size), 3, true); break;
            default: ok = m.SetRizeZEzedMaps(p, UWORD(size), true, 0x20, 0, true); break;
        }
        QVERIFY(!ok);
        QCOMPARE(capture.count(log), 1);
        // Both ports must still look as they did after construction, whichever of the three calls
        // was refused.
        for (const sOptionPortInfo& info : {m.GetAmbrexPortInfo(), m.GetRizeZEzedInfo()})
        {
            QCOMPARE(QString(info.mName), QStringLiteral("Not Connected"));
            QCOMPARE(info.mPersonalMixing, false);
            QCOMPARE(int(info.mPortType), 0);
            QCOMPARE(info.mSourceMask[0] | info.mSinkMask[3], 0u);
        }
        sSourceMap s{};
        QVERIFY(m.CopySourceMapElement(K(2), 0, &s));
        // The default entries are still in place: kind 2 with hardware code 9 and kind 4 with code
        // 6.
        QCOMPARE(s.mFlags, ULONG(SOURCE_MAP_VALID));
        QCOMPARE(s.mHardwareCode, 9u);
        QVERIFY(m.CopySourceMapElement(K(4), 127, &s));
        QCOMPARE(s.mHardwareCode, 6u);
    }

    // Every field of the type-14 payload is taken from its own offset.
    void syncReplyFieldOffsets()
    {
        std::vector<UBYTE> payload(SOCKET_MAPPER_SYNC_REPLY_SIZE, 0);
        payload[0] = 3;     // Ambrex port type
        payload[1] = 0;     // Ambrex personal mixing clear
        // Set to 0xFF so that a reader using these bytes for a neighbouring field would produce a
        // visibly wrong value.
        payload[2] = 0xFF;  // not read
        payload[3] = 0xFF;
        // Entry 5 is the single source with bit 0x20 and entry 6 the single sink with bit 0x02.
        // Each port marks different entries, so swapped blocks or swapped tables give the wrong
        // mask.
        const auto ambrex = MakeBlock([](int i) { return ULONG(i == 5 ? 0x38 : 0x10); },
                                      [](int i) { return ULONG(i == 6 ? 0x03 : 0x01); });
        std::copy(ambrex.begin(), ambrex.end(), payload.begin() + 4);
        payload[4100] = 1;     // card present
        payload[4101] = 0x20;  // card id
        // Type 0 leaves the name to the card id, so the expected name below also proves that byte
        // 4101 was read.
        payload[4102] = 0;     // port type
        payload[4103] = 7;     // personal mixing set (any non-zero)
        const auto rize = MakeBlock([](int i) { return ULONG(i == 9 ? 0x30 : 0x10); },
                                    [](int i) { return ULONG(i == 10 ? 0x03 : 0x01); });
        std::copy(rize.begin(), rize.end(), payload.begin() + 4104);

        cSocketMapperObject m;
        LogCapture log;
        QVERIFY(m.ApplySyncReply(payload.data(), ULONG(payload.size())));
        QCOMPARE(log.lines().size(), 0);
        const sOptionPortInfo a = m.GetAmbrexPortInfo();
        QCOMPARE(QString(a.mName), QStringLiteral("Kormalo"));
        QCOMPARE(int(a.mPortType), 3);
        QVERIFY(!a.mPersonalMixing);
        QVERIFY(!a.mCardPresent);
        QCOMPARE(a.mSourceMask[0], 1u << 5);
        QCOMPARE(a.mSinkMask[0], 1u << 6);
        const sOptionPortInfo r = m.GetRizeZEzedInfo();
        QCOMPARE(QString(r.mName), QStringLiteral("Dante"));
        QCOMPARE(int(r.mCardId), 0x20);
        QVERIFY(r.mCardPresent);
        QVERIFY(r.mPersonalMixing);
        QCOMPARE(r.mSourceMask[0], 1u << 9);
        QCOMPARE(r.mSinkMask[0], 1u << 10);
        // Entry 5 has flag 0x08 on the first port and lacks it on the second, so the two queries
        // also show that the port tables are separate.
        QVERIFY(m.SourceIsDigital(K(2), 5));
        QVERIFY(!m.SourceIsDigital(K(4), 5));
        ULONG c = 0, i = 0;
        QVERIFY(m.SocketHardwareIndex(K(30), 10, &c, &i));
        // 10 % 8 is 2, so the code is 0x52. Index 2010 is the 2000 base plus entry 10.
        QCOMPARE(c, ULONG(0x50 + 10 % 8));
        QCOMPARE(i, 2010u);
    }

    void longBlockAccepted()
    {
        std::vector<UBYTE> block = MakeBlock([](int) { return ULONG(0x3F); }, [](int) { return ULONG(3); });
        // The extra 904 bytes lie behind the 4096 that are needed. A longer block is accepted,
        // while a shorter one is refused.
        block.resize(5000, 0x11);
        cSocketMapperObject m;
        QVERIFY(m.SetAmbrexMaps(block.data(), UWORD(block.size()), 1, false));
        QCOMPARE(QString(m.GetAmbrexPortInfo().mName), QStringLiteral("Ophira"));
        QVERIFY(m.SourceIsDigital(K(2), 127));
        QVERIFY(!m.SourceIsDigital(K(4), 127));  // the other port keeps its defaults
        ULONG c = 0, i = 0;
        QVERIFY(m.SocketHardwareIndex(K(28), 9, &c, &i));
        QCOMPARE(c, 0x51u);
        QCOMPARE(i, 2009u);
    }

    void portMasks()
    {
        // Chosen at the word borders: socket n is bit n % 32 of word n / 32. Sources 0 and 31 give
        // 0x80000001 in word 0, 32 is bit 0 of word 1, and 127 is the top bit of word 3.
        std::vector<UBYTE> block =
            MakeBlock([](int i) { return ULONG((i == 0 || i == 31 || i == 32 || i == 127) ? 0x30 : 0x10); },
                      [](int i) { return ULONG((i == 1 || i == 64) ? 0x03 : 0x01); });
        cSocketMapperObject m;
        QVERIFY(m.SetRizeZEzedMaps(block.data(), UWORD(block.size()), true, 0x2A, 0, true));
        const sOptionPortInfo info = m.GetRizeZEzedInfo();
        QCOMPARE(info.mSourceMask[0], 0x80000001u);
        QCOMPARE(info.mSourceMask[1], 0x00000001u);
        QCOMPARE(info.mSourceMask[2], 0u);
        QCOMPARE(info.mSourceMask[3], 0x80000000u);
        QCOMPARE(info.mSinkMask[0], 0x00000002u);
        QCOMPARE(info.mSinkMask[1], 0u);
        QCOMPARE(info.mSinkMask[2], 0x00000001u);
        QCOMPARE(info.mSinkMask[3], 0u);
        QCOMPARE(QString(info.mName), QStringLiteral("MADI"));
        QCOMPARE(int(info.mCardId), 0x2A);
        QVERIFY(info.mCardPresent);
        QVERIFY(info.mPersonalMixing);
        // The other port is untouched.
        QCOMPARE(m.GetAmbrexPortInfo().mSourceMask[0], 0u);
    }

    void rizeZEzedNames_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("portType");
        QTest::addColumn<QString>("name");
        QTest::newRow("Tovel card") << true << 0x28 << 0 << "Tovel";
        QTest::newRow("Dante card") << true << 0x20 << 0 << "Dante";
        QTest::newRow("Waves card") << true << 0x21 << 0 << "Waves";
        QTest::newRow("MADI card") << true << 0x2A << 0 << "MADI";
        // A non-zero port type takes precedence over the card id: 0x28 alone gives the card's
        // name, but together with type 3 the port type decides.
        QTest::newRow("card of port kind") << true << 0x28 << 3 << "Kormalo";
        QTest::newRow("empty slot") << false << 0 << 0 << "Not Connected";
        QTest::newRow("unknown card") << true << 0x22 << 0 << "Not Connected";
        // The id counts only while the card is reported as present.
        QTest::newRow("id without card") << false << 0x28 << 0 << "Not Connected";
        // An unknown port type and an unknown card id are named differently: the first gives
        // "Unexpected", the second "Not Connected".
        QTest::newRow("port type 9") << true << 0 << 9 << "Unexpected";
        QTest::newRow("port type 1") << false << 0 << 1 << "Ophira";
        QTest::newRow("port type 5") << false << 0 << 5 << "VY";
    }
    void rizeZEzedNames()
    {
        QFETCH(bool, present);
        QFETCH(int, card);
        QFETCH(int, portType);
        QFETCH(QString, name);
        const std::vector<UBYTE> block(SOCKET_MAP_BLOCK_SIZE, 0);
        cSocketMapperObject m;
        QVERIFY(m.SetRizeZEzedMaps(block.data(), SOCKET_MAP_BLOCK_SIZE, present, UBYTE(card), UBYTE(portType), false));
        QCOMPARE(QString(m.GetRizeZEzedInfo().mName), name);
        QCOMPARE(QString(m.GetAmbrexPortInfo().mName), QStringLiteral("Not Connected"));
    }

    void ambrexNames_data()
    {
        QTest::addColumn<int>("portType");
        QTest::addColumn<QString>("name");
        // Types 4 to 6 repeat the names of 1 to 3, so the name alone does not identify the port
        // type. From 7 on the type is unknown.
        const char* names[] = {"Not Connected", "Ophira", "VY", "Kormalo", "Ophira", "VY", "Kormalo", "Unexpected"};
        for (int t = 0; t < 8; ++t)
            QTest::addRow("port type %d", t) << t << names[t];
        QTest::newRow("port type 255") << 255 << "Unexpected";
    }
    void ambrexNames()
    {
        QFETCH(int, portType);
        QFETCH(QString, name);
        QCOMPARE(QString(OptionPortTypeName(UBYTE(portType))), name);
        const std::vector<UBYTE> block(SOCKET_MAP_BLOCK_SIZE, 0);
        cSocketMapperObject m;
        QVERIFY(m.SetAmbrexMaps(block.data(), SOCKET_MAP_BLOCK_SIZE, UBYTE(portType), true));
        const sOptionPortInfo info = m.GetAmbrexPortInfo();
        QCOMPARE(QString(info.mName), name);
        // SetAmbrexMaps takes no card arguments, so presence and id keep their empty values even
        // after a successful call.
        QVERIFY(!info.mCardPresent);
        QCOMPARE(int(info.mCardId), 0);
    }

    void cardNames()
    {
        // Runs through every value a byte can hold, so a card id added to the mapper must be added
        // here too.
        for (int id = 0; id < 256; ++id)
        {
            const char* expected = id == 0x20   ? "Dante"
                                   : id == 0x21 ? "Waves"
                                   : id == 0x28 ? "Tovel"
                                   : id == 0x2A ? "MADI"
                                                : "Not Connected";
            QCOMPARE(QString(OptionCardTypeName(UBYTE(id))), QString(expected));
        }
    }

    // A new identity resets both ports; the box id and the models stay.
    void resetAfterIdentity()
    {
        std::vector<UBYTE> payload(SOCKET_MAPPER_SYNC_REPLY_SIZE, 0);
        cSocketMapperObject::SerialiseDefaultSyncReply(payload.data(), true);
        cSocketMapperObject m;
        // Fills both ports first, so the checks below see the reset undo something and not just
        // the state after construction.
        QVERIFY(m.ApplySyncReply(payload.data(), ULONG(payload.size())));
        m.SetBoxId(2);
        m.ResetMaps();
        QCOMPARE(int(m.GetBoxId()), 2);
        for (const sOptionPortInfo& info : {m.GetAmbrexPortInfo(), m.GetRizeZEzedInfo()})
        {
            QCOMPARE(QString(info.mName), QStringLiteral("Not Connected"));
            QVERIFY(!info.mCardPresent);
            QVERIFY(!info.mPersonalMixing);
            for (int w = 0; w < 4; ++w)
                QCOMPARE(info.mSourceMask[w] | info.mSinkMask[w], 0u);
        }
        for (int i = 0; i < MapSize; ++i)
        {
            for (int kind : {2, 4})
            {
                QVERIFY(m.SourceSocketIsValid(K(kind), UWORD(i)));
                sSourceMap s{};
                QVERIFY(m.CopySourceMapElement(K(kind), UWORD(i), &s));
                QCOMPARE(s.mFlags, ULONG(SOURCE_MAP_VALID));
                // The report applied above carries 0 in this word, so a 1 shows that the default
                // entry was rebuilt and not merely given new flags.
                QCOMPARE(s.mWord5, 1u);
            }
            for (int kind : {28, 30})
            {
                sSinkMap k{};
                QVERIFY(m.CopySinkMapElement(K(kind), UWORD(i), &k));
                QCOMPARE(k.mFlags, ULONG(SINK_MAP_VALID));
            }
        }
        // Read after the reset, so an emptied model would show up here as a wrong size.
        QCOMPARE(m.SocketModel(cSocketMapperObject::MODEL_SOURCE_TOVEL).size(), size_t(128));
        QCOMPARE(m.SourceModelLocal()->size(), size_t(31));
    }

    void localWordsCarried()
    {
        cSocketMapperObject m;
        sSourceMap s{};
        QVERIFY(m.CopySourceMapElement(K(1), 58, &s));
        QCOMPARE(s.mWord1, 1u);
        QCOMPARE(s.mWord5, 1u);
        // Copying succeeds although the entry is unused and zero. The return value says that the
        // index lies in the table, not that the socket is valid.
        QVERIFY(m.CopySourceMapElement(K(1), 59, &s));
        QCOMPARE(s.mWord1 | s.mWord5 | s.mFlags, 0u);
        QVERIFY(m.CopySourceMapElement(K(3), 47, &s));
        QCOMPARE(s.mWord5, 1u);
        // Entry 47 has no valid flag and still carries mWord5, so a filled word is no sign of a
        // usable socket.
        QCOMPARE(s.mFlags, 0u);
        // Entry 15 is beyond the six valid monitor sources and still holds its hardware code.
        QVERIFY(m.CopySourceMapElement(K(17), 15, &s));
        QCOMPARE(s.mWord5, 1u);
        QCOMPARE(s.mHardwareCode, 12u);
    }

    // Queries on many threads while the maps and the box id change: the two
    // mutexes are always taken in one order, so nothing locks up.
    void concurrentUse()
    {
        cSocketMapperObject m;
        std::vector<UBYTE> payload(SOCKET_MAPPER_SYNC_REPLY_SIZE, 0);
        cSocketMapperObject::SerialiseDefaultSyncReply(payload.data(), true);
        LogCapture log;
        RunBounded(
            [&]
            {
                std::atomic<bool> stop{false};
                std::vector<std::thread> readers;
                for (int t = 0; t < 3; ++t)
                {
                    readers.emplace_back(
                        [&m, &stop]
                        {
                            while (!stop.load())
                            {
                                ULONG c, i;
                                // Index 58 of kind 1 and index 40 of kind 26 exist on every model,
                                // so these lookups follow their full path whichever box id is set
                                // at that moment.
                                m.SocketHardwareIndex(K(1), 58, &c, &i);
                                m.SocketHardwareIndex(K(26), 40, &c, &i);
                                m.SourceHasGain(K(2), 5);
                                m.SourceIsMono(K(4), 7);
                                (void)m.SourceNameLocal(58, 0);
                                (void)m.SinkModelLocal();
                                (void)m.GetAmbrexPortInfo();
                            }
                        });
                }
                for (int n = 0; n < 2000; ++n)
                {
                    const UBYTE boxes[] = {1, 2, 3, 7};
                    // The box id changes on every pass, and the reset and the new report that
                    // follow rewrite both port tables while the readers are querying them.
                    m.SetBoxId(boxes[n % 4]);
                    m.ResetMaps();
                    m.ApplySyncReply(payload.data(), ULONG(payload.size()));
                }
                // Must be set before the joins, or the readers would never leave their loops.
                // Joining inside the bounded function puts a reader that is stuck under the time
                // limit too.
                stop = true;
                for (auto& r : readers)
                    r.join();
            },
            60);
        QCOMPARE(log.count("Unexpected"), 0);
        // The last pass, n = 1999, leaves box id 7. Talkback is valid on every model, so this
        // holds whichever id comes last.
        QVERIFY(m.SourceSocketIsValid(K(1), 58));
    }
};

QTEST_MAIN(tst_socketmaps)
#include "tst_socketmaps.moc"
