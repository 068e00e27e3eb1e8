// The indicator-state decoder, the soft key and soft rotary drivers and the
// soft key button driver, against the family hub with ticks by hand.
#include <QtTest>

#include <QSignalSpy>
#include <atomic>
#include <memory>
#include <thread>

#include "drivers/surface/softkeydrivers.h"
#include "drivers/surface/softkeyleddriverbase.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"
#include "surfacefixture.h"

namespace
{
// Feeds console messages in through the fixture and checks what the drivers report, and pushes
// edits in and checks what they send. Edits wait in a driver's queue until TickA(), which turns
// them into network frames, change signals and new values in the Live() record. A message from the
// console side that arrives before the tick empties the queue instead, so the order of push,
// FromConsole() and TickA() decides each result. The indicator tests need no tick, because the
// decoder calls its hooks while the message is being delivered.
constexpr UBYTE kIndicatorType = 9;

// An indicator-state message: 100 bytes, all zero but what the caller sets.
cCMNetMessage Indicator(ULONG length = 100)
{
    // The layout used below fills the 100 bytes exactly: DCA bits from byte 0, the first PAFL
    // array at 4-35, the second at 36-67 and one lamp code per key at 68-99.
    cCMNetMessage m(length, kIndicatorType);
    m.Clear();
    m.SetFramingFlag(1);
    return m;
}

// Records every report with the copy it saw at that moment.
class cLedProbe : public cSoftKeyLedDriverBase
{
public:
    // Elements 0-122 end inside array byte 15, since 122 / 8 = 15. That makes byte 15 the last one
    // compared.
    cLedProbe() : cSoftKeyLedDriverBase(0, 122) {}
    // The hooks run before the stored copy is overwritten, so mDcaPafl, mFirst, mSecond and mLamps
    // still hold the old values here. The "was" part of each string pins that order: updating the
    // copy first would make old and new equal.
    void DcaPaflChanged(ULONG bits) override { calls << QStringLiteral("dca %1 was %2").arg(bits).arg(mDcaPafl); }
    void PaflElementChanged(UBYTE i, UBYTE a, UBYTE b) override
    {
        calls << QStringLiteral("pafl %1 %2 %3 was %4 %5").arg(i).arg(a).arg(b).arg(mFirst[i]).arg(mSecond[i]);
    }
    void SoftKeyChanged(UBYTE key, UBYTE code) override
    {
        calls << QStringLiteral("key %1 %2 was %3").arg(key).arg(code).arg(mLamps[key]);
    }
    QStringList calls;
};

// The parameters follow the order on the wire (type, subtype, index), while the struct starts with
// the index. The initialiser therefore reorders them.
sNVSoftKey Key(UBYTE type, UBYTE subtype, UWORD index) { return sNVSoftKey{index, type, subtype, 0}; }

sNVSoftRotary Rotary(UBYTE type, UBYTE subtype, UBYTE value, UBYTE function)
{
    sNVSoftRotary r{};
    r.assignment[0] = type;
    r.assignment[1] = subtype;
    r.assignment[2] = value;
    r.assignment[3] = function;
    return r;
}
}  // namespace

// Each test builds its drivers as locals after init() has made the fixture, so they are destroyed
// when the test function returns, before cleanup() drops the fixture they work with.
class tst_softkeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<cSurfaceFixture> f;

private slots:
    void init() { f = std::make_unique<cSurfaceFixture>(); }
    void cleanup() { f.reset(); }

    // --- indicator state ---------------------------------------------------

    void indicatorReportsOnlyChanges()
    {
        auto probe = MakeDriver<cLedProbe>();
        f->FromConsole(Indicator());
        // The copy starts at zero, so an all-zero first message holds no change and calls no hook.
        QCOMPARE(probe->calls, QStringList());

        cCMNetMessage m = Indicator();
        m[0] = 5;
        // Changes are found per byte, not per element. Bit 7 of byte 15 is element 15 * 8 + 7 =
        // 127, beyond 122, yet the whole byte is reported as 128. Byte 16 lies past the last
        // compared byte and stays silent.
        m[4 + 15] = 0x80;  // elements 120-127
        m[4 + 16] = 0x01;  // element 128: outside 0-122
        m[36 + 1] = 0x02;  // element 9, second array only
        m[68 + 3] = 8;     // lamp code above 7 is still reported
        f->FromConsole(m);
        QCOMPARE(probe->calls,
                 QStringList({"dca 5 was 0", "pafl 1 0 2 was 0 0", "pafl 15 128 0 was 0 0", "key 3 8 was 0"}));

        // The same message again: nothing.  Then element 9 in both arrays.
        probe->calls.clear();
        f->FromConsole(m);
        QCOMPARE(probe->calls, QStringList());
        // Only the first array changes now, but the hook gets both bytes of the pair, hence "1 2
        // 2". The old pair is 0 and 2, left by the message before.
        m[4 + 1] = 0x02;
        f->FromConsole(m);
        QCOMPARE(probe->calls, QStringList({"pafl 1 2 2 was 0 2"}));
    }

    void paflStateOfElementNine_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("state");
        QTest::newRow("off") << 0x00 << 0x00 << 0;
        QTest::newRow("lit") << 0x02 << 0x00 << 1;
        QTest::newRow("short flash") << 0x00 << 0x02 << 2;
        QTest::newRow("long flash") << 0x02 << 0x02 << 3;
        // 0xFD has all bits set except bit 1, the one element 9 uses, so a result other than 0
        // would mean that a neighbouring bit leaked into the state.
        QTest::newRow("neighbours only") << 0xFD << 0xFD << 0;
    }
    void paflStateOfElementNine()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, state);
        // 9 % 8 = 1 selects mask 0x02 in both bytes. The first array adds 1 to the state and the
        // second adds 2, so both together give 3.
        QCOMPARE(int(cSoftKeyLedDriverBase::PaflState(UBYTE(first), UBYTE(second), 9 % 8)), state);
    }

    void indicatorBaseLogsOverrideMe()
    {
        LogCapture logs;
        auto base = MakeDriver<cSoftKeyLedDriverBase>(UBYTE(0), UBYTE(122));
        cCMNetMessage m = Indicator();
        m[0] = 5;
        m[4 + 15] = 0x01;
        m[68 + 3] = 8;
        f->FromConsole(m);
        QCOMPARE(logs.count("DcaPaflChanged(0x0005) Override Me!"), 1);
        // The log text puts the two array bytes first and the byte index last, whereas the hook
        // takes the index first. The soft key line likewise logs the code 8 before the key 3.
        QCOMPARE(logs.count("PaflElementChanged(0x01, 0x00, 15) Override Me!"), 1);
        QCOMPARE(logs.count("SoftKeyChanged(0x08, 3) Override Me!"), 1);
        // The copy was still updated: the same message again logs nothing.
        logs.clear();
        f->FromConsole(m);
        QCOMPARE(logs.lines(), QStringList());
    }

    void indicatorShortMessageDropped()
    {
        LogCapture logs;
        auto probe = MakeDriver<cLedProbe>();
        // 99 bytes is one short of the last lamp code at byte 99. The message is dropped whole:
        // even the DCA bits in byte 0, which did arrive, are not reported.
        cCMNetMessage m = Indicator(99);
        m[0] = 5;
        f->FromConsole(m);
        QCOMPARE(probe->calls, QStringList());
        QCOMPARE(logs.count("Indicator state too short: 99 bytes"), 1);
        // A parameter message reaching it directly is ignored.
        cCMNetMessage p = Param7(DEST_REGISTRY, 25, 0, 0, 5);
        probe->EntrypointMessage(p);
        QCOMPARE(probe->calls, QStringList());
    }

    // --- soft key driver ---------------------------------------------------

    void metatypesRegistered()
    {
        auto keys = MakeDriver<cQtSoftKeyDriver>();
        // fromName() looks a type up by its text name, which works only once the type is
        // registered, so the driver is constructed first.
        QVERIFY(QMetaType::fromName("sNVSoftKey").isValid());
        QVERIFY(QMetaType::fromName("sNVSoftRotary").isValid());
    }

    void threeHundredEditsLeaveAtOneTick()
    {
        auto keys = MakeDriver<cQtSoftKeyDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy changed(keys.get(), &cQtSoftKeyDriver::SoftKeyChangedSignal);
        QList<sSoftKeyEdit> first, second;
        // The edits go in as batches of 100 and 200, to show that a second push appends to the
        // queue and that one tick drains both in order. Keys repeat every 32 edits, yet earlier
        // edits of the same key are still sent, not merged.
        for (int i = 0; i < 300; ++i)
            (i < 100 ? first : second).append({Key(1, 0, UWORD(i % 48)), UBYTE(i % 32)});
        keys->PushSoftKeyEdits(first);
        keys->PushSoftKeyEdits(second);
        QCOMPARE(f->network.count(), 0);
        f->TickA();
        const QList<QByteArray> frames = f->network.frames();
        QCOMPARE(frames.size(), 300);
        QCOMPARE(changed.size(), 300);
        for (int i = 0; i < 300; ++i)
        {
            QCOMPARE(frames[i], Bytes({0xF7, 0x20, 0x20, 0x0C, i % 32, 0x01, 0x00, i % 48}));
            QCOMPARE(changed[i][0].value<UBYTE>(), UBYTE(i % 32));
            QCOMPARE(changed[i][1].value<sNVSoftKey>().index, UWORD(i % 48));
        }
        // The mirror holds the last edit of each key; nothing is left for later.
        QCOMPARE(int(f->Live().softKeys[11].index), 11);  // edit 299
        QCOMPARE(int(f->Live().softKeys[31].index), 47);  // edit 287
        f->TickA();
        QCOMPARE(f->network.count(), 300);
    }

    void consoleMessageDiscardsQueuedEdits()
    {
        auto keys = MakeDriver<cQtSoftKeyDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy changed(keys.get(), &cQtSoftKeyDriver::SoftKeyChangedSignal);
        keys->PushSoftKeyEdit(Key(1, 0, 4), 0);
        keys->PushSoftKeyEdit(Key(1, 0, 5), 1);
        // Key 7 is neither of the queued keys 4 and 5, so the console's change discards the whole
        // queue, not just edits of the same key. In 0x0200 the high byte is the index 2 and the
        // low byte the subtype 0.
        f->FromConsole(Param7(DEST_SOFTKEY, 12, 7, 3, 0x0200));  // key 7: DCA mute, index 2
        QCOMPARE(keys->PendingEdits(), 0);
        f->TickA();
        QCOMPARE(f->network.count(), 0);
        // The one signal belongs to the console's key 7. Discarded edits are never announced.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<UBYTE>(), UBYTE(7));
        const sNVSoftKey got = changed[0][1].value<sNVSoftKey>();
        QCOMPARE(int(got.type), 3);
        QCOMPARE(int(got.index), 2);
    }

    void recallBroadcastEmptiesQueueAndAsksForReRead()
    {
        auto keys = MakeDriver<cQtSoftKeyDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy buffer(keys.get(), &cQtSoftKeyDriver::SoftKeyBufferChangedSignal);
        keys->PushSoftKeyEdit(Key(1, 0, 4), 0);
        f->RecallFromConsole();
        // The signal has already fired here, before the tick, so a listener can re-read the keys
        // at once.
        QCOMPARE(buffer.size(), 1);
        f->TickA();
        QCOMPARE(f->network.count(), 0);
    }

    void sceneRecallKeyCarriesWholeIndex()
    {
        auto keys = MakeDriver<cQtSoftKeyDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        auto button = MakeDriver<cQtSoftKeyRecallDriver>(UBYTE(9), CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy followed(button.get(), &cQtSoftKeyRecallDriver::softKeyChanged);
        // For type 5 the index takes both value bytes: 300 = 0x012C goes out as 0x2C, 0x01. That
        // leaves no room for the subtype, so the 7 given here is lost and reads back as 0.
        keys->PushSoftKeyEdit(Key(5, 7, 300), 9);
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x20, 0x20, 0x0C, 0x09, 0x05, 0x2C, 0x01})}));
        QCOMPARE(followed.size(), 1);
        const sNVSoftKey got = followed[0][0].value<sNVSoftKey>();
        QCOMPARE(int(got.index), 300);
        QCOMPARE(int(got.subtype), 0);
        QCOMPARE(int(got.type), 5);
        // The same assignment again is no change.
        f->FromConsole(Param7(DEST_SOFTKEY, 12, 9, 5, 300));
        // Still one signal: the button compares the incoming assignment with what is recorded, and
        // key 9 already holds type 5 with index 300.
        QCOMPARE(followed.size(), 1);
    }

    void getSoftKeysReadsUnderTheGlobalLock()
    {
        auto keys = MakeDriver<cQtSoftKeyDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        sNVSoftKey out[32] = {};
        std::atomic<bool> started{false};
        std::atomic<bool> done{false};
        // The lock is taken before the thread exists. Otherwise the reader could finish its copy
        // before the write to key 4 below.
        LockCMNet();
        std::thread reader(
            [&]
            {
                started = true;
                keys->GetSoftKeys(out);
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(started.load(), 2000);
        QVERIFY(!done.load());
        f->Live().softKeys[4] = Key(11, 0, 6);  // written while the reader waits
        // Unlocking has to come before join(), or the reader would wait for the lock and this
        // thread for the reader. After join() the array is complete and may be read here.
        UnlockCMNet();
        reader.join();
        QCOMPARE(int(out[4].type), 11);
        QCOMPARE(int(out[4].index), 6);
        QCOMPARE(int(out[0].type), int(f->Live().softKeys[0].type));
    }

    void outOfRangeKeyEditDropped()
    {
        auto keys = MakeDriver<cQtSoftKeyDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        LogCapture logs;
        // Keys run from 0 to 31, so 32 is the first invalid one. It is refused at the push and
        // never enters the queue.
        keys->PushSoftKeyEdit(Key(1, 0, 4), 32);
        QCOMPARE(logs.count("Invalid key 32"), 1);
        QCOMPARE(keys->PendingEdits(), 0);
    }

    // --- soft rotary driver ------------------------------------------------

    void rotaryEditIsTypedFrame()
    {
        auto rotaries = MakeDriver<cQtSoftRotaryDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy changed(rotaries.get(), &cQtSoftRotaryDriver::SoftRotaryChangedSignal);
        QList<sSoftRotaryEdit> edits;
        for (int i = 0; i < 300; ++i)
            edits.append({Rotary(3, 1, UBYTE(i % 200), 2), UBYTE(i % 32)});
        rotaries->PushSoftRotaryEdits(edits);
        f->TickA();
        const QList<QByteArray> frames = f->network.frames();
        QCOMPARE(frames.size(), 300);
        QCOMPARE(changed.size(), 300);
        // Edit 16 shows the whole frame: an 8-byte header, then parameter 0x0E, rotary 0x10 and
        // the four assignment bytes. The loop below checks just the part after the header, for all
        // 300 frames.
        QCOMPARE(frames[16],
                 Bytes({0x7F, 0x08, 0x08, 0x00, 0x00, 0x00, 0x21, 0x21, 0x0E, 0x10, 0x03, 0x01, 0x10, 0x02}));
        for (int i = 0; i < 300; ++i)
            QCOMPARE(frames[i].mid(8), Bytes({0x0E, i % 32, 0x03, 0x01, i % 200, 0x02}));
        // Rotary 16 was last set by edit 272 = 8 * 32 + 16, so its value byte is 72.
        QCOMPARE(int(f->Live().softRotaries[16].assignment[2]), 272 % 200);
    }

    void rotaryConsoleChangeDiscardsQueue()
    {
        auto rotaries = MakeDriver<cQtSoftRotaryDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy changed(rotaries.get(), &cQtSoftRotaryDriver::SoftRotaryChangedSignal);
        rotaries->PushSoftRotaryEdit(Rotary(3, 1, 16, 2), 4);
        // The payload is parameter 14, rotary 5, then the assignment 7, 0, 9, 1. The queued edit
        // for rotary 4 is dropped although the rotary differs, as with the soft keys.
        f->FromConsole(ParamMessage(DEST_SOFTROTARY, {14, 5, 7, 0, 9, 1}, 8, 1));
        f->TickA();
        QCOMPARE(f->network.count(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<UBYTE>(), UBYTE(5));
        QCOMPARE(int(changed[0][1].value<sNVSoftRotary>().assignment[2]), 9);
        sNVSoftRotary all[32];
        rotaries->GetSoftRotaries(all);
        QCOMPARE(int(all[5].assignment[0]), 7);
    }

    // --- soft key button ---------------------------------------------------

    void pressAndReleaseLeaveInOrder()
    {
        auto button = MakeDriver<cQtSoftKeyRecallDriver>(UBYTE(6), CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy valueChanged(button.get(), &cQtSoftKeyRecallDriver::valueChanged);
        QSignalSpy nameChanged(button.get(), &cQtSoftKeyRecallDriver::nameChanged);
        QVERIFY(button->setProperty("value", 1));
        // Setting the property queues a press but leaves value() at 0. The following write of 0
        // must therefore still queue a release, even though it equals the value being read;
        // dropping it as unchanged would leave the key pressed.
        QCOMPARE(button->property("value").toInt(), 0);
        QVERIFY(button->setProperty("value", 0));
        QCOMPARE(f->network.count(), 0);
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x20, 0x20, 0x0D, 0x06, 0x00, 0x00, 0x01}),
                                                         Bytes({0xF7, 0x20, 0x20, 0x0D, 0x06, 0x00, 0x00, 0x00})}));
        f->TickA();
        // The count is cumulative, so 2 means that the second tick sent nothing more.
        QCOMPARE(f->network.count(), 2);
        QCOMPARE(button->value(), UWORD(0));
        QCOMPARE(button->name(), QString());
        // A console message and a recall change the record, never value or name.
        f->FromConsole(Param7(DEST_SOFTKEY, 12, 6, 1, 0x0300));
        f->FromConsole(ParamMessage(DEST_REGISTRY, {PARAM_BASE_NV_UPDATE}, 7));
        QCOMPARE(valueChanged.size(), 0);
        QCOMPARE(nameChanged.size(), 0);
    }

    void buttonWithoutScanSendsNothing()
    {
        // The same setValue() and tick as in the press test, but with CMNET_OBJ_SCAN_NONE no frame
        // leaves: sending depends on the scan mode given at construction.
        auto button = MakeDriver<cQtSoftKeyRecallDriver>(UBYTE(6), CMNET_OBJ_SCAN_NONE);
        button->setValue(1);
        f->TickA();
        QCOMPARE(f->network.count(), 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(tst_softkeys)
#include "tst_softkeys.moc"
