/*
 * Checks a box identity object: which model index a box type selects, which record belongs to a
 * model, how the version text is formed, and how the object copes when its change hook or another
 * thread calls back into it. Expected records are held here as raw bytes and compared by memory,
 * so a moved member is noticed as well as a changed value. The data tables name a record by
 * number, and 0 there means that a null pointer is expected.
 */
#include "mirror/sockets/boxinfo.h"
#include "support/logcapture.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace
{

// Bytes follow the member order of sBoxModelInfo. In kZE6 the first byte, 24, is mStripsPerLayer
// and the last, 14, is mLocalOutputs, as recordFields confirms.
const UBYTE kDI5[15] = {16, 6, 17, 8, 0, 48, 12, 1, 6, 4, 8, 8, 8, 32, 12};
const UBYTE kZE6[15] = {24, 6, 25, 16, 4, 48, 12, 1, 6, 4, 8, 8, 8, 32, 14};
const UBYTE kRO7[15] = {32, 6, 33, 16, 8, 48, 12, 1, 6, 4, 8, 8, 8, 32, 16};

// 0 none, 1 DI-5/KX-R, 2 ZE-6, 3 RO-7
const UBYTE* RecordBytes(int which)
{
    switch (which)
    {
        case 1: return kDI5;
        case 2: return kZE6;
        case 3: return kRO7;
        default: return nullptr;
    }
}

bool SameRecord(const sBoxModelInfo* info, int which)
{
    const UBYTE* expected = RecordBytes(which);
    // Null matches record 0 alone. With one side null and the other not, both operands cannot be
    // true, so the result is false and memcmp is never reached with a null pointer.
    if (!info || !expected)
        return !info && !expected;
    return std::memcmp(info, expected, sizeof(sBoxModelInfo)) == 0;
}

// Runs f on another thread; a call that does not come back in time is a
// deadlock, which no later test could survive, so the process stops.
template <typename F>
void RunBounded(F f)
{
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        std::fprintf(stderr, "deadlock: call did not return\n");
        // The future from std::async waits for its task when destroyed, so returning or throwing
        // here would hang on the blocked call. _Exit ends the process without running destructors.
        std::_Exit(1);
    }
    // Rethrows an exception raised by f, which would otherwise be lost with the future.
    done.get();
}

// Re-reads the whole identity from its change hook.
class cRereadingBoxInfo : public cBoxInfo
{
public:
    // Runs inside SetBoxInfo on the calling thread. If that call still held a plain mutex which
    // these getters also take, the first getter would block forever, and RunBounded would report
    // it.
    void BoxInfoChanged() override
    {
        ++mCalls;
        mSeenModel = GetModelIndex();
        mSeenText = GetVersionText();
        mSeenRecord = GetModelInfo();
        mSeenBuild = GetBuildNumber();
        mSeenFlag = GetFlag();
    }
    void PendingBoxInfoChanged() override { ++mPendingCalls; }

    int mCalls = 0;
    int mPendingCalls = 0;
    UBYTE mSeenModel = 0;
    std::string mSeenText;
    const sBoxModelInfo* mSeenRecord = nullptr;
    ULONG mSeenBuild = 0;
    UBYTE mSeenFlag = 0;
};

}  // namespace

class tst_boxinfo : public QObject
{
    Q_OBJECT
private slots:
    void newIdentityIsRO7()
    {
        cBoxInfo info;
        QCOMPARE(int(info.GetModelIndex()), 3);
        QCOMPARE(QString::fromStdString(info.GetVersionText()), QStringLiteral("0.0.0"));
        QCOMPARE(info.GetMajor(), 0u);
        QCOMPARE(int(info.GetMinor()), 0);
        QCOMPARE(int(info.GetPatch()), 0);
        QCOMPARE(info.GetBuildNumber(), 0u);
        QCOMPARE(int(info.GetFlag()), 0);
        QVERIFY(SameRecord(info.GetModelInfo(), 3));
    }

    // Types 1, 2, 3 and 7 keep their own number and the other rows fall back to 3. Type 7 needs
    // separate model and record columns: it stays model 7 but uses the record of model 1.
    void boxTypeToModel_data()
    {
        QTest::addColumn<int>("boxType");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("record");
        QTest::newRow("0") << 0 << 3 << 3;
        QTest::newRow("1 DI-5") << 1 << 1 << 1;
        QTest::newRow("2 ZE-6") << 2 << 2 << 2;
        QTest::newRow("3 RO-7") << 3 << 3 << 3;
        QTest::newRow("4") << 4 << 3 << 3;
        QTest::newRow("5") << 5 << 3 << 3;
        QTest::newRow("6") << 6 << 3 << 3;
        QTest::newRow("7 KX-R") << 7 << 7 << 1;
        QTest::newRow("8") << 8 << 3 << 3;
        QTest::newRow("200") << 200 << 3 << 3;
        QTest::newRow("255") << 255 << 3 << 3;
    }
    void boxTypeToModel()
    {
        QFETCH(int, boxType);
        QFETCH(int, model);
        QFETCH(int, record);
        cBoxInfo info;
        info.SetBoxInfo(UBYTE(boxType), 1, 6, 1, 92418, 0);
        QCOMPARE(int(info.GetModelIndex()), model);
        QCOMPARE(int(cBoxInfo::ModelIndexForBoxType(UBYTE(boxType))), model);
        // Never null once an identity is set.
        QVERIFY(info.GetModelInfo() != nullptr);
        QVERIFY(SameRecord(info.GetModelInfo(), record));
    }

    // Lookup by model has no fallback, unlike lookup by box type: 0, 4 and 255 give null here,
    // while the same values as box types end up as model 3.
    void modelInfoForModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("record");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("4") << 4 << 0;
        QTest::newRow("5") << 5 << 0;
        QTest::newRow("6") << 6 << 0;
        QTest::newRow("7 shares DI-5") << 7 << 1;
        QTest::newRow("8") << 8 << 0;
        QTest::newRow("255") << 255 << 0;
    }
    void modelInfoForModel()
    {
        QFETCH(int, model);
        QFETCH(int, record);
        QVERIFY(SameRecord(cBoxInfo::GetModelInfoForModel(UBYTE(model)), record));
    }

    void recordFields()
    {
        // The named fields sit on the bytes other parts read by position.
        const sBoxModelInfo* ze6 = cBoxInfo::GetModelInfoForModel(2);
        QVERIFY(ze6);
        QCOMPARE(int(ze6->mStripsPerLayer), 24);
        QCOMPARE(int(ze6->mInputPatchLimit), 25);
        QCOMPARE(int(ze6->mSoftKeys), 16);
        QCOMPARE(int(ze6->mSoftRotaries), 4);
        QCOMPARE(int(ze6->mMatrixSlots), 6);
        QCOMPARE(int(ze6->mMidiStrips), 32);
        QCOMPARE(int(ze6->mLocalOutputs), 14);
        // Compares addresses, not contents, so models 1 and 7 must return the same object.
        QCOMPARE(cBoxInfo::GetModelInfoForModel(1), cBoxInfo::GetModelInfoForModel(7));
    }

    void versionText_data()
    {
        QTest::addColumn<uint>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.6.1") << 1u << 6 << 1 << "1.6.1";
        QTest::newRow("zero") << 0u << 0 << 0 << "0.0.0";
        // The longest text possible for a 32-bit major and two byte-sized parts: 10 + 1 + 3 + 1 +
        // 3 = 18 characters before the terminator.
        QTest::newRow("widest") << 4294967295u << 255 << 255 << "4294967295.255.255";
        QTest::newRow("two digits") << 10u << 12 << 99 << "10.12.99";
    }
    void versionText()
    {
        QFETCH(uint, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(QString, text);
        cBoxInfo info;
        info.SetBoxInfo(2, major, UBYTE(minor), UBYTE(patch), 1234, 9);
        QCOMPARE(QString::fromStdString(info.GetVersionText()), text);
        QCOMPARE(info.GetMajor(), ULONG(major));
        QCOMPARE(int(info.GetMinor()), minor);
        QCOMPARE(int(info.GetPatch()), patch);
        QCOMPARE(info.GetBuildNumber(), 1234u);
        QCOMPARE(int(info.GetFlag()), 9);
    }

    // The hook runs once per change, after the mutex is released, and sees
    // the new identity.
    void hookRereadsWithoutDeadlock()
    {
        cRereadingBoxInfo info;
        QCOMPARE(info.mCalls, 0);  // the constructor's change is the base's own
        RunBounded([&info] { info.SetBoxInfo(1, 1, 6, 1, 92418, 5); });
        QCOMPARE(info.mCalls, 1);
        QCOMPARE(int(info.mSeenModel), 1);
        QCOMPARE(QString::fromStdString(info.mSeenText), QStringLiteral("1.6.1"));
        QVERIFY(SameRecord(info.mSeenRecord, 1));
        QCOMPARE(info.mSeenBuild, 92418u);
        QCOMPARE(int(info.mSeenFlag), 5);
        // Calling the pending hook directly must raise its own counter and leave mCalls at 1.
        RunBounded([&info] { info.PendingBoxInfoChanged(); });
        QCOMPARE(info.mPendingCalls, 1);
        QCOMPARE(info.mCalls, 1);
    }

    // Readers on other threads never see a torn version.
    void versionReadTogether()
    {
        cBoxInfo info;
        // Must come before the reader starts, because the constructor's 0.0.0 matches neither
        // accepted triple and would be counted as torn.
        info.SetBoxInfo(3, 1, 6, 1, 0, 0);
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::thread reader(
            [&]
            {
                while (!stop.load())
                {
                    ULONG major = 0;
                    UBYTE minor = 0, patch = 0;
                    info.GetVersion(&major, &minor, &patch);
                    const bool a = major == 1 && minor == 6 && patch == 1;
                    const bool b = major == 2 && minor == 7 && patch == 3;
                    if (!a && !b)
                        ++torn;
                }
            });
        for (int i = 0; i < 20000; ++i)
        {
            // Starting from 1.6.1, i = 0 writes 2.7.3 and i = 1 writes 1.6.1 again, so every pass
            // changes all three version parts.
            if (i % 2)
                info.SetBoxInfo(3, 1, 6, 1, 0, 0);
            else
                info.SetBoxInfo(2, 2, 7, 3, 0, 0);
        }
        stop = true;
        // Joined before the comparison: a failing QCOMPARE returns from the slot, and destroying a
        // thread that is still joinable terminates the program.
        reader.join();
        QCOMPARE(torn.load(), 0);
    }
};

QTEST_MAIN(tst_boxinfo)
#include "tst_boxinfo.moc"
