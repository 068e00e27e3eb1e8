/*
 * Checks three things: the message buffer with its length, capacity and copy rules, the pool that
 * lends such messages from three tiers of fixed capacity, and a helper that takes a value apart
 * digit by digit through logged calls until it throws. The tests build their own messages and
 * pools and share no state, except for the helper's static tag, which is set before a run and put
 * back to 0 after it. Pool nodes are taken by size and returned through a static call that finds
 * the tier from the node itself.
 */
#include "protocol/wire/message.h"
#include "support/logcapture.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The range is half open: from 4 to 16 reads bytes 4 to 15, and an empty range counts as a match.
bool AllBytes(const cCMNetMessage& m, ULONG from, ULONG to, UBYTE value)
{
    for (ULONG i = from; i < to; ++i)
        if (m[i] != value)
            return false;
    return true;
}

// Ends where the file path begins, so it has to be compared with startsWith and does not depend on
// the place the helper logs from.
QString FuncLine(const char* name, ULONG tag, ULONG value)
{
    return QString("\x1b[0;31mERROR: %1 vTag:%2 Val:%3\t(file:///").arg(name).arg(tag).arg(value);
}

}  // namespace

class tst_message : public QObject
{
    Q_OBJECT
private slots:
    void defaultMessage()
    {
        cCMNetMessage m;
        QCOMPARE(m.GetLength(), 0u);
        QCOMPARE(m.GetCapacity(), 0u);
        // There is no buffer at all until SetLength asks for one, as the grown message in
        // newBuffersAreZeroFilled does.
        QVERIFY(m.GetData() == nullptr);
        QCOMPARE(m.mType, UBYTE(0));
        QCOMPARE(m.GetFramingFlag(), UBYTE(0));
        QCOMPARE(m.GetTag(), 0u);
    }

    void constructors()
    {
        const UBYTE bytes[7] = {7, 7, 12, 3, 0, 0x34, 0x12};
        cCMNetMessage a(bytes, 7, 8);
        QCOMPARE(a.GetLength(), 7u);
        QCOMPARE(a.mType, UBYTE(8));
        QCOMPARE(a.GetFramingFlag(), UBYTE(0));
        QCOMPARE(std::memcmp(a.GetData(), bytes, 7), 0);
        cCMNetMessage b(bytes, 7, 8, 1);
        QCOMPARE(b.GetFramingFlag(), UBYTE(1));
        // With two numbers the first is the length and the second the type; no bytes are passed.
        cCMNetMessage c(20, 25);
        QCOMPARE(c.GetLength(), 20u);
        QCOMPARE(c.mType, UBYTE(25));
    }

    // New buffers are zero-filled, even where the heap held other bytes.
    void newBuffersAreZeroFilled_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("7") << 7;
        QTest::newRow("16") << 16;
        QTest::newRow("1580") << 1580;
        QTest::newRow("131100") << 131100;
    }
    void newBuffersAreZeroFilled()
    {
        QFETCH(int, size);
        for (int round = 0; round < 4; ++round)
        {
            {
                // A block of the same size is filled with 0xAA and freed just before the message
                // is made. The allocator may well hand the same memory out again, and a missing
                // clear would then show. Four rounds raise the chance.
                std::unique_ptr<UBYTE[]> dirty(new UBYTE[size]);
                std::memset(dirty.get(), 0xAA, size_t(size));
            }
            cCMNetMessage m(ULONG(size), 8);
            QVERIFY(AllBytes(m, 0, ULONG(size), 0));
            // Growing from no buffer takes another path than the sized constructor and must clear
            // as well.
            cCMNetMessage grown;
            grown.SetLength(ULONG(size));
            QVERIFY(AllBytes(grown, 0, ULONG(size), 0));
        }
    }

    void setLengthRules()
    {
        cCMNetMessage m(16, 8);
        for (ULONG i = 0; i < 16; ++i)
            m[i] = UBYTE(i + 1);
        const UBYTE* buffer = m.GetData();

        // Within the capacity: same buffer, old bytes kept.
        QCOMPARE(m.SetLength(10), 10u);
        QCOMPARE(m.GetLength(), 10u);
        QCOMPARE(m.GetCapacity(), 16u);
        QVERIFY(m.GetData() == buffer);
        // Reads up to 16 although the length is now 10: shortening leaves the bytes past the
        // length in the buffer, and they can still be indexed.
        for (ULONG i = 0; i < 16; ++i)
            QCOMPARE(m[i], UBYTE(i + 1));
        QCOMPARE(m.SetLength(16), 16u);
        QVERIFY(m.GetData() == buffer);
        QCOMPARE(m[15], UBYTE(16));

        // Beyond it: a new buffer of exactly that size, not carrying the old bytes.
        QCOMPARE(m.SetLength(20), 20u);
        QCOMPARE(m.GetCapacity(), 20u);
        QVERIFY(AllBytes(m, 0, 20, 0));

        // Capacity never shrinks.
        const UBYTE* grown = m.GetData();
        // The length may fall to 0 and the buffer of 20 still stays with the message.
        QCOMPARE(m.SetLength(5), 5u);
        QCOMPARE(m.GetCapacity(), 20u);
        QVERIFY(m.GetData() == grown);
        QCOMPARE(m.SetLength(0), 0u);
        QCOMPARE(m.GetCapacity(), 20u);
    }

    void clearZeroesOnlyTheLength()
    {
        cCMNetMessage m(16, 8);
        std::memset(m.GetData(), 0xFF, 16);
        m.SetLength(4);
        // Only 4 bytes lie within the length at this moment. Raising the length again stays within
        // the capacity and clears nothing, so bytes 4 to 15 come back as 0xFF. Whoever reuses a
        // message this way must overwrite them.
        m.Clear();
        m.SetLength(16);
        QVERIFY(AllBytes(m, 0, 4, 0));
        QVERIFY(AllBytes(m, 4, 16, 0xFF));
    }

    void copyAndAssign()
    {
        const UBYTE bytes[3] = {1, 2, 3};
        cCMNetMessage src(bytes, 3, 25, 1);
        src.SetTag(0xDEADBEEF);

        cCMNetMessage copy(src);
        QCOMPARE(copy.GetLength(), 3u);
        QCOMPARE(copy.mType, UBYTE(25));
        QCOMPARE(copy.GetFramingFlag(), UBYTE(1));
        QCOMPARE(copy.GetTag(), 0xDEADBEEFu);
        QCOMPARE(std::memcmp(copy.GetData(), bytes, 3), 0);
        // Each message owns its own buffer, so a change to one cannot reach the other.
        QVERIFY(copy.GetData() != src.GetData());

        // Assignment keeps its own buffer when large enough.
        cCMNetMessage dst(16, 8);
        const UBYTE* own = dst.GetData();
        dst = src;
        QVERIFY(dst.GetData() == own);
        // Length, type, framing flag and tag come from the source, but the capacity stays that of
        // the target: 16 here for 3 bytes of content.
        QCOMPARE(dst.GetCapacity(), 16u);
        QCOMPARE(dst.GetLength(), 3u);
        QCOMPARE(dst.mType, UBYTE(25));
        QCOMPARE(dst.GetFramingFlag(), UBYTE(1));
        QCOMPARE(dst.GetTag(), 0xDEADBEEFu);
        QCOMPARE(std::memcmp(dst.GetData(), bytes, 3), 0);

        // An empty message copies as an empty message.
        cCMNetMessage empty;
        empty.SetTag(4);
        cCMNetMessage emptyCopy(empty);
        QCOMPARE(emptyCopy.GetLength(), 0u);
        QVERIFY(emptyCopy.GetData() == nullptr);
        QCOMPARE(emptyCopy.GetTag(), 4u);
        // The target still holds 3 bytes here; a source without a buffer must nevertheless bring
        // its length of 0 and its tag.
        dst = empty;
        QCOMPARE(dst.GetLength(), 0u);
        QCOMPARE(dst.GetTag(), 4u);

        // Self-assignment changes nothing.
        cCMNetMessage& alias = src;
        // An assignment that cleared or released its target before copying would lose the three
        // bytes here.
        src = alias;
        QCOMPARE(src.GetLength(), 3u);
        QCOMPARE(std::memcmp(src.GetData(), bytes, 3), 0);
    }

    void freshPool()
    {
        cCMNetMessagePool pool;
        // The tiers stand in rising order of capacity, and a request goes to the smallest one that
        // fits it.
        const ULONG capacity[3] = {16, 1580, 131100};
        const UWORD count[3] = {2048, 1024, 10};
        for (int id = 0; id < 3; ++id)
        {
            QCOMPARE(pool.Tier(id).GetId(), UWORD(id));
            QCOMPARE(pool.Tier(id).GetCapacity(), capacity[id]);
            QCOMPARE(pool.Tier(id).GetCount(), count[id]);
            QCOMPARE(pool.Tier(id).FreeCount(), count[id]);
        }
    }

    void tierBoundaries_data()
    {
        // The sizes are 64 bits wide because the last row, 0xFFFFFFFF, does not fit an int.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("tier");  // -1: none
        // An empty message still takes a node, from the smallest tier.
        QTest::newRow("0") << qint64(0) << 0;
        QTest::newRow("7") << qint64(7) << 0;
        QTest::newRow("16") << qint64(16) << 0;
        // One byte past a tier's capacity moves the request up: 16 is served by tier 0, 17 by tier
        // 1.
        QTest::newRow("17") << qint64(17) << 1;
        QTest::newRow("1580") << qint64(1580) << 1;
        QTest::newRow("1581") << qint64(1581) << 2;
        QTest::newRow("131100") << qint64(131100) << 2;
        QTest::newRow("131101") << qint64(131101) << -1;
        // The largest 32-bit size; a check that first added something to it would wrap round to a
        // small number.
        QTest::newRow("4 GiB - 1") << qint64(0xFFFFFFFF) << -1;
    }
    void tierBoundaries()
    {
        QFETCH(qint64, size);
        QFETCH(int, tier);
        cCMNetMessagePool pool;
        LogCapture log;
        sCMNetMessageList* node = pool.GetCMNetMessageList(ULONG(size));
        if (tier < 0)
        {
            QVERIFY(node == nullptr);
            // A size beyond the last tier is logged by the pool itself, unlike the empty tier in
            // fullTierNeverBorrows.
            QCOMPARE(log.lines().size(), 1);
            QVERIFY(log.lines().first().startsWith(
                QString("\x1b[0;31mERROR: Message too big for pools %1\t(file:///").arg(size)));
            return;
        }
        QVERIFY(node != nullptr);
        QCOMPARE(log.lines().size(), 0);
        // The node carries a pointer to its tier, which lets the static return call work without
        // being given the pool.
        QCOMPARE(node->mPool, &pool.Tier(tier));
        QCOMPARE(node->mMessage.GetCapacity(), pool.Tier(tier).GetCapacity());
        // The subtraction yields an int, and QCOMPARE wants the same type on both sides, hence the
        // cast.
        QCOMPARE(pool.Tier(tier).FreeCount(), UWORD(pool.Tier(tier).GetCount() - 1));
        cCMNetMessagePool::ReturnCMNetMessageList(node);
        QCOMPARE(pool.Tier(tier).FreeCount(), pool.Tier(tier).GetCount());
    }

    void lastInFirstOut()
    {
        cCMNetMessagePool pool;
        sCMNetMessageList* a = pool.GetCMNetMessageList(7);
        sCMNetMessageList* b = pool.GetCMNetMessageList(7);
        // Handed out last-built first.
        QCOMPARE(b, a - 1);
        // Returned in the order a, b, so b lies on top and goes out first. Sizes 3 and 16 both
        // draw from tier 0.
        cCMNetMessagePool::ReturnCMNetMessageList(a);
        cCMNetMessagePool::ReturnCMNetMessageList(b);
        QCOMPARE(pool.GetCMNetMessageList(3), b);
        QCOMPARE(pool.GetCMNetMessageList(16), a);
        // A returned node goes back to its own tier, whatever it carries.
        sCMNetMessageList* m = pool.GetCMNetMessageList(1000);
        m->mMessage.SetLength(7);
        cCMNetMessagePool::ReturnCMNetMessageList(m);
        // 17 is the smallest size that tier 1 serves. Getting m back shows that its length of 7
        // did not send it to tier 0.
        QCOMPARE(pool.GetCMNetMessageList(17), m);
        QCOMPARE(m->mMessage.GetCapacity(), 1580u);
    }

    void fullTierNeverBorrows()
    {
        cCMNetMessagePool pool;
        std::vector<sCMNetMessageList*> taken;
        // Takes all 2048 nodes of tier 0, so the next small request finds the tier empty.
        for (int i = 0; i < 2048; ++i)
        {
            sCMNetMessageList* n = pool.GetCMNetMessageList(7);
            QVERIFY(n != nullptr);
            taken.push_back(n);
        }
        LogCapture log;
        QVERIFY(pool.GetCMNetMessageList(7) == nullptr);
        QCOMPARE(log.lines().size(), 0);  // exhaustion is the caller's to log
        // The failed request must not have taken a node from the next tier, which could have held
        // it.
        QCOMPARE(pool.Tier(1).FreeCount(), UWORD(1024));
        sCMNetMessageList* medium = pool.GetCMNetMessageList(17);
        QVERIFY(medium != nullptr);
        cCMNetMessagePool::ReturnCMNetMessageList(medium);
        for (sCMNetMessageList* n : taken)
            cCMNetMessagePool::ReturnCMNetMessageList(n);
        QCOMPARE(pool.Tier(0).FreeCount(), UWORD(2048));
    }

    void pooledAssignmentNeverAllocates()
    {
        cCMNetMessagePool pool;
        sCMNetMessageList* node = pool.GetCMNetMessageList(1580);
        const UBYTE* buffer = node->mMessage.GetData();
        // Exactly the capacity of the tier, the largest content the node can take without a new
        // buffer.
        cCMNetMessage big(1580, 4);
        node->mMessage = big;
        QVERIFY(node->mMessage.GetData() == buffer);
        cCMNetMessage small(7, 8);
        node->mMessage = small;
        QVERIFY(node->mMessage.GetData() == buffer);
        // The capacity must survive the small message, or the next borrower of this node could get
        // less room than its tier promises.
        QCOMPARE(node->mMessage.GetCapacity(), 1580u);
        cCMNetMessagePool::ReturnCMNetMessageList(node);
    }

    void funcSelecta_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<uint>("tag");
        QTest::addColumn<QStringList>("expected");
        // 1580 is 0x62C, taken apart from the lowest digit: C leaves 0x62, which is 98, then 2
        // leaves 6, then 6 leaves 0. FuncSelecta logs the value it receives, the function of the
        // digit logs what remains, and a value of 0 ends the chain.
        QTest::newRow("1580") << qint64(1580) << 0u
                              << QStringList{FuncLine("FuncSelecta", 0, 1580), FuncLine("Func_C", 0, 98),
                                             FuncLine("FuncSelecta", 0, 98),   FuncLine("Func_2", 0, 6),
                                             FuncLine("FuncSelecta", 0, 6),    FuncLine("Func_6", 0, 0),
                                             FuncLine("FuncSelecta", 0, 0)};
        QTest::newRow("0 throws at once") << qint64(0) << 0u << QStringList{FuncLine("FuncSelecta", 0, 0)};
        // A digit of 0 does not end the chain, only a value of 0 does: 0x10 goes through Func_0
        // with 1 left, then Func_1 with 0 left.
        QTest::newRow("digit 0 with tag")
            << qint64(0x10) << 9u
            << QStringList{FuncLine("FuncSelecta", 9, 16), FuncLine("Func_0", 9, 1), FuncLine("FuncSelecta", 9, 1),
                           FuncLine("Func_1", 9, 0), FuncLine("FuncSelecta", 9, 0)};
        QStringList all;
        // The digits from the low end are 8, 9, A up to F, so this row runs through the upper half
        // of the functions. It expects 17 lines: nine from FuncSelecta and eight from the digits.
        ULONG v = 0xFEDCBA98;
        const char* names[16] = {"Func_0", "Func_1", "Func_2", "Func_3", "Func_4", "Func_5", "Func_6", "Func_7",
                                 "Func_8", "Func_9", "Func_A", "Func_B", "Func_C", "Func_D", "Func_E", "Func_F"};
        while (true)
        {
            all << FuncLine("FuncSelecta", 0, v);
            if (v == 0)
                break;
            all << FuncLine(names[v & 15], 0, v >> 4);
            v >>= 4;
        }
        QTest::newRow("32-bit value") << qint64(0xFEDCBA98) << 0u << all;
    }
    void funcSelecta()
    {
        QFETCH(qint64, value);
        QFETCH(uint, tag);
        QFETCH(QStringList, expected);
        // The tag is static and shows up in each logged line, so it has to be set before the call.
        cStackValueHelper::SetTag(tag);
        LogCapture log;
        std::string thrown;
        // The exception is the normal end of the chain; if none came, thrown would stay empty and
        // the comparison below would fail.
        try
        {
            cStackValueHelper::FuncSelecta(ULONG(value));
        }
        catch (const std::string& text)
        {
            thrown = text;
        }
        // Reset before the checks: a failing QCOMPARE leaves the function at once and would pass
        // the tag on to the next row.
        cStackValueHelper::SetTag(0);
        QCOMPARE(thrown, std::string("ValueInStackException"));
        const QStringList lines = log.lines();
        // Comparing the sizes first keeps the index in the loop valid for both lists.
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i]));
    }
};

QTEST_MAIN(tst_message)
#include "tst_message.moc"
