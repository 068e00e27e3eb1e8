// Soft keys, soft rotaries, MIDI strips, surface options and KX Control setup.
#include <QTest>

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/surface/kxcontrolrecipient.h"
#include "mirror/recipients/surface/midirecipient.h"
#include "mirror/recipients/surface/softkeyrecipient.h"
#include "mirror/recipients/surface/softrotaryrecipient.h"
#include "mirror/recipients/surface/surfaceoptionsrecipient.h"
#include "support/hubfixture.h"
#include "support/logcapture.h"

// Sends hand-built messages to five recipients and checks their three effects: what lands in the
// live state or the recipient's own strip table, how many listeners are informed, and what is
// logged. Most tests build a LiveFixture, construct a recipient on its nv, register a
// CountingListener for a parameter number, then call EntrypointMessage and inspect the result. In
// these messages byte 2 is the parameter and byte 3 the key, rotary, strip or slot. Refusal tests
// take a Snapshot of the state first, so a stray write anywhere in it shows up, not just one in
// the addressed record.
class tst_surfacerecipients : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and again before each data row, so one case
    // cannot pass its channel table on to the next.
    void init() { ResetChannelTable(); }

    // --- soft keys ---------------------------------------------------------
    void softKeyRecallSceneStoresWordIndexAndIsClearedWhenOutOfRange();
    // Qt Test pairs a test with its rows by the _data suffix, so the two slots must be renamed
    // together.
    void softKeyValidityAfterWholeStateUpdate_data();
    void softKeyValidityAfterWholeStateUpdate();
    void softKeyOtherBaseParametersClearNothing();
    void softKeyRefusesKeysFrom32AndShortMessages_data();
    void softKeyRefusesKeysFrom32AndShortMessages();
    void softKeyPressInformsAndStoresNothing();
    void softKeyUnhandledParamIsDroppedSilently();
    void softKeyRawPointerAndBuildMessage();
    void softKeyNameTables_data();
    void softKeyNameTables();
    void typeStringFromSoftKey();

    // --- soft rotaries -------------------------------------------------------
    void softRotaryAssignment();
    void softRotaryRefusals_data();
    void softRotaryRefusals();
    void softRotaryNames();

    // --- MIDI ----------------------------------------------------------------
    void midiBlockSetsStripsAndInformsNobody();
    void midiShortBlockIsRefused();
    void midiParamsForStripAbove31InformButStoreNothing();
    void midiParams_data();
    void midiParams();
    void midiReadsOutsideTheTableLog();
    void midiDefaultMessage();

    // --- surface options and KX Control --------------------------------------
    void surfaceOptionsInformEverything();
    void kxControlAssignment();
    void kxControlInvalidTabIsLoggedAndInformed();
    void kxControlShortAssignmentIsRefused();
    void kxControlTypeNames();
};

// A type-5 (Recall Scene) key takes its index from the UWORD at byte 5; an
// index of 300 is stored as sent and cleared by the next whole-state update.
void tst_surfacerecipients::softKeyRecallSceneStoresWordIndexAndIsClearedWhenOutOfRange()
{
    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    CountingListener l;
    keys.AddToInformList(&l, 12, 4);
    // Preset to a non-zero pattern so that the later check for 0 proves the assignment cleared the
    // value, rather than finding it already empty.
    live.data().softKeys[4].value = 0xDEADBEEF;

    cCMNetMessage m = Param7(DEST_SOFTKEY, 12, 4, 5, 0x012c);
    // Writing both bytes by hand pins the order as low byte first: 0x2c + 0x01 * 256 = 300.
    m[5] = 0x2c;
    m[6] = 0x01;
    keys.EntrypointMessage(m, nullptr);
    const sNVSoftKey& k = live.data().softKeys[4];
    QCOMPARE(int(k.type), 5);
    QCOMPARE(int(k.index), 300);
    QCOMPARE(int(k.subtype), 0);
    QCOMPARE(k.value, 0u);  // the four further bytes are cleared
    QCOMPARE(l.count, 1);

    // index 299 on another key stays valid
    cCMNetMessage ok = Param7(DEST_SOFTKEY, 12, 5, 5, 299);
    keys.EntrypointMessage(ok, nullptr);

    // Base parameter 1 is what triggers the validity check. Key 4 holds index 300 and is reset to
    // type 0, while key 5 holds 299, the highest index accepted here, and survives. Until this
    // message arrives the bad index stays in the record, as the checks above show.
    cCMNetMessage base = BaseParam(1, NV_UPDATE_SCENE);
    keys.EntrypointBaseParamMessage(base);
    QCOMPARE(int(live.data().softKeys[4].type), 0);
    QCOMPARE(int(live.data().softKeys[4].index), 0);
    QCOMPARE(int(live.data().softKeys[5].type), 5);
    QCOMPARE(int(live.data().softKeys[5].index), 299);
}

// Each row is a record written straight into the state, with whether it survives the check. The
// rule differs by type: some look at the index alone, some need a certain subtype, and having a
// name does not decide it, since 29 has none and stays while 26 and 27 are named and go.
void tst_surfacerecipients::softKeyValidityAfterWholeStateUpdate_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("subtype");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("stays");

    QTest::newRow("unassigned") << 0 << 0 << 0 << true;
    // Subtype 9 and index 999 are deliberately odd: for type 29 neither is range-checked, so the
    // record is kept as it stands.
    QTest::newRow("29 has no name but is valid") << 29 << 9 << 999 << true;
    QTest::newRow("channel mute, input 47") << 1 << 0 << 47 << true;
    QTest::newRow("channel mute, empty slot 50") << 1 << 0 << 50 << false;
    QTest::newRow("channel PAFL, index 300") << 10 << 0 << 300 << false;
    QTest::newRow("mute group 31") << 2 << 0 << 31 << true;
    QTest::newRow("mute group 32") << 2 << 0 << 32 << false;
    QTest::newRow("DCA mute 8") << 3 << 0 << 8 << false;
    // Tap tempo depends on the subtype: index 1 is refused with subtype 0, yet the larger index 7
    // is accepted with subtype 3.
    QTest::newRow("tap tempo subtype 0") << 4 << 0 << 1 << false;
    QTest::newRow("tap tempo subtype 3 index 7") << 4 << 3 << 7 << true;
    QTest::newRow("store current subtype 1") << 6 << 1 << 3 << false;
    QTest::newRow("recall go subtype 4") << 7 << 4 << 299 << true;
    QTest::newRow("recall go subtype 2") << 7 << 2 << 1 << false;
    QTest::newRow("MMC 6") << 16 << 0 << 6 << false;
    QTest::newRow("DAW 1") << 17 << 0 << 1 << true;
    QTest::newRow("mix select 71 (FX return)") << 19 << 0 << 71 << false;
    QTest::newRow("AMM channel 47") << 22 << 0 << 47 << true;
    QTest::newRow("MIDI note subtype 16") << 23 << 16 << 0 << false;
    QTest::newRow("MIDI note subtype 15 index 127") << 23 << 15 << 127 << true;
    QTest::newRow("MIDI program index 128") << 24 << 0 << 128 << false;
    // 255 is accepted as a special index for type 25 although it lies far above the normal range,
    // where 8 is already too large. A plain upper-bound check would break this row.
    QTest::newRow("DCA spill 255") << 25 << 0 << 255 << true;
    QTest::newRow("DCA spill 8") << 25 << 0 << 8 << false;
    QTest::newRow("select (named, never valid)") << 26 << 0 << 0 << false;
    QTest::newRow("ch to all mix (named, never valid)") << 27 << 0 << 0 << false;
    QTest::newRow("28") << 28 << 0 << 0 << false;
    QTest::newRow("200") << 200 << 0 << 0 << false;
}

void tst_surfacerecipients::softKeyValidityAfterWholeStateUpdate()
{
    QFETCH(int, type);
    QFETCH(int, subtype);
    QFETCH(int, index);
    QFETCH(bool, stays);

    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    // The last of the 32 records, so a check loop that stops one short leaves the invalid rows
    // uncleared and fails.
    sNVSoftKey& k = live.data().softKeys[31];
    k.type = UBYTE(type);
    k.subtype = UBYTE(subtype);
    k.index = UWORD(index);
    k.value = 0x11223344;

    cCMNetMessage base = BaseParam(1, NV_UPDATE_SHOW);
    keys.EntrypointBaseParamMessage(base);
    // A valid record must come through with its four fields unchanged, value included. For a
    // cleared one the test asks for type, subtype and index to be 0.
    if (stays)
    {
        QCOMPARE(int(k.type), type);
        QCOMPARE(int(k.subtype), subtype);
        QCOMPARE(int(k.index), index);
        QCOMPARE(k.value, 0x11223344u);
    }
    else
    {
        QCOMPARE(int(k.type), 0);
        QCOMPARE(int(k.subtype), 0);
        QCOMPARE(int(k.index), 0);
    }
}

void tst_surfacerecipients::softKeyOtherBaseParametersClearNothing()
{
    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    // Type 26 is cleared by a whole-state update (see the validity rows), so its survival here
    // shows that base parameter 2 does not run the check at all.
    live.data().softKeys[0].type = 26;
    cCMNetMessage show = BaseParam(2, 0);
    keys.EntrypointBaseParamMessage(show);
    QCOMPARE(int(live.data().softKeys[0].type), 26);
}

// Raw bytes are two destination bytes, parameter, key, then the payload. In 20200c20010003 the
// parameter is 0x0c = 12 (assign) and the key 0x20 = 32, the first one past the table.
void tst_surfacerecipients::softKeyRefusesKeysFrom32AndShortMessages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("assign key 32") << QByteArray::fromHex("20200c20010003");
    QTest::newRow("assign key 255") << QByteArray::fromHex("20200cff010003");
    QTest::newRow("press key 40") << QByteArray::fromHex("20200d28000001");
    // Key 0 is in range, so the length alone, one byte under the seven needed, causes this
    // refusal.
    QTest::newRow("6 bytes") << QByteArray::fromHex("20200c000100");
}

// Nothing outside the 32 records is written, and nobody is told.
void tst_surfacerecipients::softKeyRefusesKeysFrom32AndShortMessages()
{
    QFETCH(QByteArray, bytes);
    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    CountingListener l;
    // Both parameters are watched because the rows mix assignments (12) and presses (13);
    // listening to one only would let the other inform unnoticed.
    keys.AddToAllChannelInformList(&l, 12);
    keys.AddToAllChannelInformList(&l, 13);
    const QByteArray before = Snapshot(live.data());

    // Started after the setup, so the expected single line belongs to the refused message.
    LogCapture log;
    cCMNetMessage m(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM);
    keys.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(Snapshot(live.data()) == before);
}

void tst_surfacerecipients::softKeyPressInformsAndStoresNothing()
{
    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    // Two listeners on neighbouring keys show that a press reaches the one registered for key 7
    // and not the one for key 6.
    CountingListener onKey, other;
    keys.AddToInformList(&onKey, 13, 7);
    keys.AddToInformList(&other, 13, 6);
    const QByteArray before = Snapshot(live.data());
    cCMNetMessage m = Param7(DEST_SOFTKEY, 13, 7, 0, 0x0100);
    keys.EntrypointMessage(m, nullptr);
    QCOMPARE(onKey.count, 1);  // keyed by byte 3
    QCOMPARE(other.count, 0);
    QVERIFY(Snapshot(live.data()) == before);
}

// Parameter 14 is unknown to soft keys and is ignored without a log line, unlike a key out of
// range or a short message, which each log one.
void tst_surfacerecipients::softKeyUnhandledParamIsDroppedSilently()
{
    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    CountingListener l;
    keys.AddToAllChannelInformList(&l, 14);
    LogCapture log;
    cCMNetMessage m = Param7(DEST_SOFTKEY, 14, 0, 0, 1);
    keys.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
    QVERIFY(log.lines().isEmpty());
}

void tst_surfacerecipients::softKeyRawPointerAndBuildMessage()
{
    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    // A non-null dummy, never dereferenced. Set again before the second call, it proves that key
    // 32 makes the function write nullptr instead of leaving the caller's pointer alone.
    const void* raw = reinterpret_cast<const void*>(0x1);
    QCOMPARE(keys.GetNVValueForParam(3, 0, 12, &raw), 0u);
    QCOMPARE(raw, static_cast<const void*>(&live.data().softKeys[3]));
    raw = reinterpret_cast<const void*>(0x1);
    keys.GetNVValueForParam(32, 0, 12, &raw);
    QCOMPARE(raw, static_cast<const void*>(nullptr));

    sNVSoftKey rec{};
    rec.type = 5;
    rec.index = 0x0123;
    cCMNetMessage m(7, TD_MT_PARAM);
    // Type 5 sends its index as a word in bytes 5 and 6, low byte first: parameter 0c, key 09,
    // type 05, then 0x0123 as 23 01.
    cSoftKeyRecipient::BuildSoftKeyMessage(rec, 9, m);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.GetData()) + 2, 5), QByteArray::fromHex("0c09052301"));

    // Type 23 uses the same two bytes differently: byte 5 carries the subtype (0f) and byte 6 the
    // index, so 0x017f goes out as 7f.
    rec.type = 23;
    rec.subtype = 15;
    rec.index = 0x017f;  // only the low byte travels
    cSoftKeyRecipient::BuildSoftKeyMessage(rec, 31, m);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.GetData()) + 2, 5), QByteArray::fromHex("0c1f170f7f"));

    // A message built for a key reads back as the same record.
    m[0] = m[1] = DEST_SOFTKEY;
    keys.EntrypointMessage(m, nullptr);
    QCOMPARE(int(live.data().softKeys[31].type), 23);
    QCOMPARE(int(live.data().softKeys[31].subtype), 15);
    QCOMPARE(int(live.data().softKeys[31].index), 0x7f);
}

// The logged column holds the text expected in the log, and an empty one means that nothing may be
// logged. Most tables are probed at their last named entry and the one after it.
void tst_surfacerecipients::softKeyNameTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("arg");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");

    QTest::newRow("type 0") << "type" << 0 << "Unassigned"
                            << "";
    QTest::newRow("type 27") << "type" << 27 << "Ch to All Mix"
                             << "";
    QTest::newRow("type 28") << "type" << 28 << ""
                             << "TypeStringFromType(28) Arg too large";
    QTest::newRow("transport 5") << "transport" << 5 << "Rec / Stop"
                                 << "";
    // Within the accepted range but without a name: the result is empty and nothing is logged.
    // Only from a larger argument such as 28 does the transport lookup complain, and it does so
    // with the same text as the type lookup.
    QTest::newRow("transport 10") << "transport" << 10 << ""
                                  << "";
    QTest::newRow("transport 28") << "transport" << 28 << ""
                                  << "TypeStringFromType(28) Arg too large";
    QTest::newRow("MMC 5") << "mmc" << 5 << "Record"
                           << "";
    QTest::newRow("MMC 6") << "mmc" << 6 << ""
                           << "SoftKeyMMCStringFromIndex(6) Arg too large";
    QTest::newRow("DAW 1") << "daw" << 1 << "Bank Down"
                           << "";
    QTest::newRow("DAW 2") << "daw" << 2 << ""
                           << "SoftKeyDAWStringFromIndex(2) Arg too large";
    QTest::newRow("SUB 4") << "sub" << 4 << "Auto Increment"
                           << "";
    QTest::newRow("SUB 5") << "sub" << 5 << ""
                           << "SoftKeySUBStringFromIndex(5) Arg too large";
    // The argument is signed, so a lower-bound check is needed as well; a negative index shares
    // the "too large" message.
    QTest::newRow("SUB -1") << "sub" << -1 << ""
                            << "SoftKeySUBStringFromIndex(-1) Arg too large";
}

void tst_surfacerecipients::softKeyNameTables()
{
    QFETCH(QString, table);
    QFETCH(int, arg);
    QFETCH(QString, text);
    QFETCH(QString, logged);

    LogCapture log;
    const char* s = nullptr;
    if (table == "type")
        s = cSoftKeyRecipient::SoftKeyTypeStringFromType(arg);
    else if (table == "transport")
        s = cSoftKeyRecipient::SoftKeyTransportStringFromType(arg);
    else if (table == "mmc")
        s = cSoftKeyRecipient::SoftKeyMMCStringFromIndex(arg);
    else if (table == "daw")
        s = cSoftKeyRecipient::SoftKeyDAWStringFromIndex(arg);
    else
        s = cSoftKeyRecipient::SoftKeySUBStringFromIndex(arg);
    // Needed before the comparison: QString::fromUtf8 turns a null pointer into a null string,
    // which compares equal to an empty one and would hide a null result.
    QVERIFY(s != nullptr);
    QCOMPARE(QString::fromUtf8(s), text);
    if (logged.isEmpty())
        QVERIFY(log.lines().isEmpty());
    else
    {
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.contains(logged));
    }
}

// Two different failures are told apart by their log text. Key 3 exists but holds type 40, so the
// type lookup logs 40; key 32 does not exist, so the key lookup logs 32 itself.
void tst_surfacerecipients::typeStringFromSoftKey()
{
    LiveFixture live;
    cSoftKeyRecipient keys(live.nv.get());
    live.data().softKeys[2].type = 18;
    live.data().softKeys[3].type = 40;
    LogCapture log;
    QCOMPARE(QString(keys.TypeStringFromSoftKey(2)), QString("Talk"));
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(QString(keys.TypeStringFromSoftKey(3)), QString());
    QVERIFY(log.contains("TypeStringFromType(40) Arg too large"));
    QCOMPARE(QString(keys.TypeStringFromSoftKey(32)), QString());
    QVERIFY(log.contains("TypeStringFromSoftKey(32) Arg too large"));
}

void tst_surfacerecipients::softRotaryAssignment()
{
    LiveFixture live;
    cSoftRotaryRecipient rot(live.nv.get());
    CountingListener l;
    rot.AddToAllChannelInformList(&l, 14);
    std::memset(live.data().softRotaries[6].name, 'N', 13);
    // Eight bytes in total: two for the destination, then parameter 14, rotary 6 and the four
    // assignment bytes 07 01 02 03, which are stored in that order.
    cCMNetMessage m = ParamMessage(DEST_SOFTROTARY, {14, 6, 7, 1, 2, 3});
    rot.EntrypointMessage(m, nullptr);
    const sNVSoftRotary& r = live.data().softRotaries[6];
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(r.assignment), 4), QByteArray::fromHex("07010203"));
    QCOMPARE(r.name[0], 'N');  // the first 24 bytes are not touched
    QCOMPARE(l.count, 1);

    const void* raw = nullptr;
    rot.GetNVValueForParam(6, 0, 14, &raw);
    QCOMPARE(raw, static_cast<const void*>(&r));

    // Created one byte too short on purpose: BuildSoftRotaryMessage has to bring the length to 8
    // itself.
    cCMNetMessage out(7, TD_MT_PARAM);
    cSoftRotaryRecipient::BuildSoftRotaryMessage(r, 6, out);
    QCOMPARE(out.GetLength(), 8u);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out.GetData()) + 2, 6), QByteArray::fromHex("0e0607010203"));
}

// The first two rows are logged refusals, for rotary 0x20 = 32 and for a message one byte short.
// Parameter 12 is well formed but not handled here, and is dropped without a log line.
void tst_surfacerecipients::softRotaryRefusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("logs");
    QTest::newRow("rotary 32") << QByteArray::fromHex("21210e2007010203") << true;
    QTest::newRow("7 bytes") << QByteArray::fromHex("21210e01070102") << true;
    QTest::newRow("parameter 12") << QByteArray::fromHex("21210c0107010203") << false;
}

void tst_surfacerecipients::softRotaryRefusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, logs);
    LiveFixture live;
    cSoftRotaryRecipient rot(live.nv.get());
    CountingListener l;
    rot.AddToAllChannelInformList(&l, 14);
    rot.AddToAllChannelInformList(&l, 12);
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    cCMNetMessage m(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM);
    rot.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
    QCOMPARE(!log.lines().isEmpty(), logs);
    QVERIFY(Snapshot(live.data()) == before);
}

// 16 is the last type with a name, so 17 is the first to give an empty string and a log line.
void tst_surfacerecipients::softRotaryNames()
{
    LogCapture log;
    QCOMPARE(QString(cSoftRotaryRecipient::SoftRotaryTypeStringFromType(16)), QString("PAFL Listen Level"));
    QCOMPARE(QString(cSoftRotaryRecipient::SoftRotaryTypeStringFromType(11)), QString("Preamp Model"));
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(QString(cSoftRotaryRecipient::SoftRotaryTypeStringFromType(17)), QString());
    QVERIFY(log.contains("SoftRotaryTypeStringFromType(17) Arg too large"));
}

// The block holds 16 bytes per strip, with the fader at offset 12 and the flag bits at 13,
// followed from byte 512 (32 * 16) by 13-byte names. Strip 3 thus has its flags at 16 * 3 + 13 =
// 61 and its name at 512 + 39 = 551.
void tst_surfacerecipients::midiBlockSetsStripsAndInformsNobody()
{
    LiveFixture live;
    cMidiRecipient midi(live.nv.get());
    CountingListener l;
    // Covers the parameters 16 to 22 that single-strip messages use, so a block that informed
    // through one of them would be counted.
    for (UBYTE p = 16; p <= 22; ++p)
        midi.AddToAllChannelInformList(&l, p);

    cCMNetMessage block(kMidiBlockSize, TD_MT_MIDI_STRIP_SYNC_REPLY);
    block[16 * 3 + 12] = 0x7F;  // strip 3 fader
    block[61] = 0x04;           // strip 3 flag byte: select LED only
    // 0x0B is 0x01 + 0x02 + 0x08, leaving the select bit 0x04 clear; together with strip 3, which
    // has only that bit set, this shows that the bits are unpacked separately.
    block[16 * 4 + 13] = 0x0B;  // strip 4: flag, mute, PAFL
    const char name[13] = {'G', 'u', 'i', 't', 'a', 'r', 'X', 'Y', 0, 0, 0, 0, 0};
    std::memcpy(block.GetData() + 512 + 13 * 3, name, 13);
    block[512 + 13 * 31 + 12] = 0x55;  // last byte of the last name entry
    midi.EntrypointMessage(block, nullptr);

    QCOMPARE(l.count, 0);
    const sMidiStrip* s3 = midi.GetStrip(3);
    QCOMPARE(int(s3->fader), 0x7F);
    QCOMPARE(int(s3->selectLED), 1);
    QCOMPARE(int(s3->muteLED), 0);
    QCOMPARE(int(s3->paflLED), 0);
    QCOMPARE(int(s3->flag), 0);
    const sMidiStrip* s4 = midi.GetStrip(4);
    QCOMPARE(int(s4->flag), 1);
    QCOMPARE(int(s4->muteLED), 1);
    QCOMPARE(int(s4->selectLED), 0);
    QCOMPARE(int(s4->paflLED), 1);
    QCOMPARE(midi.GetNVValueForParam(3, 0, 17, nullptr), 1u);
    QCOMPARE(midi.GetNVValueForParam(3, 0, 16, nullptr), 0x7Fu);

    const char* n3 = midi.GetStripName(3);
    QCOMPARE(QByteArray(n3, 6), QByteArray("Guitar"));
    // The name was sent as GuitarXY: the X at index 6 is overwritten with the terminator, while
    // the Y behind it is kept.
    QCOMPARE(int(n3[6]), 0);  // seventh byte forced to 0
    QCOMPARE(n3[7], 'Y');     // the further bytes travel with it
    QCOMPARE(int(UBYTE(midi.GetStripName(31)[12])), 0x55);
    QVERIFY(midi.GetStripName(32) == nullptr);
}

void tst_surfacerecipients::midiShortBlockIsRefused()
{
    LiveFixture live;
    cMidiRecipient midi(live.nv.get());
    cCMNetMessage block(kMidiBlockSize - 1, TD_MT_MIDI_STRIP_SYNC_REPLY);
    // A value that would show up in strip 0 if the block were applied in spite of being one byte
    // short.
    block[16 * 0 + 12] = 9;
    LogCapture log;
    midi.EntrypointMessage(block, nullptr);
    QCOMPARE(log.lines().size(), 1);
    QCOMPARE(int(midi.GetStrip(0)->fader), 0);
}

// Unlike soft keys, an out-of-range strip is neither refused nor logged: listeners for strip 40
// still hear about it. The loop checks every strip, so an index wrapped into the table (40 - 32 =
// 8) would be caught.
void tst_surfacerecipients::midiParamsForStripAbove31InformButStoreNothing()
{
    LiveFixture live;
    cMidiRecipient midi(live.nv.get());
    CountingListener l;
    midi.AddToInformList(&l, 17, 40);
    LogCapture log;
    cCMNetMessage m = Param7(DEST_MIDI, 17, 40, 0, 1);
    midi.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);
    QVERIFY(log.lines().isEmpty());
    for (UWORD s = 0; s < kNumMidiStrips; ++s)
        QCOMPARE(int(midi.GetStrip(s)->selectLED), 0);
}

void tst_surfacerecipients::midiParams_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("value");
    QTest::addColumn<uint>("readBack");
    QTest::addColumn<bool>("informed");

    QTest::newRow("fader low byte") << 16 << 0x1234 << 0x34u << true;
    QTest::newRow("select LED 2") << 17 << 2 << 1u << true;
    // The low byte of 0x100 is 0, so reading back 1 shows that the LED is set from the whole word.
    // The fader row is the opposite case, keeping only 0x34 of 0x1234.
    QTest::newRow("mute LED 0x100") << 18 << 0x100 << 1u << true;
    QTest::newRow("PAFL LED 0") << 19 << 0 << 0u << true;
    // Key parameters are passed on to listeners but have no stored state, so reading them returns
    // 0xFFFFFFFF rather than the value sent.
    QTest::newRow("select key") << 20 << 1 << 0xFFFFFFFFu << true;
    QTest::newRow("PAFL key") << 22 << 1 << 0xFFFFFFFFu << true;
}

void tst_surfacerecipients::midiParams()
{
    QFETCH(int, param);
    QFETCH(int, value);
    QFETCH(uint, readBack);
    QFETCH(bool, informed);
    LiveFixture live;
    cMidiRecipient midi(live.nv.get());
    CountingListener l;
    midi.AddToInformList(&l, UBYTE(param), 9);
    cCMNetMessage m = Param7(DEST_MIDI, UBYTE(param), 9, 0, UWORD(value));
    midi.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, informed ? 1 : 0);
    QCOMPARE(midi.GetNVValueForParam(9, 0, UBYTE(param), nullptr), ULONG(readBack));
}

// Strip 32 and parameter 23 both read as 0. A message for parameter 23 is not passed on either,
// although a listener is registered for it.
void tst_surfacerecipients::midiReadsOutsideTheTableLog()
{
    LiveFixture live;
    cMidiRecipient midi(live.nv.get());
    LogCapture log;
    QCOMPARE(midi.GetNVValueForParam(32, 1, 16, nullptr), 0u);
    QCOMPARE(midi.GetNVValueForParam(0, 0, 23, nullptr), 0u);
    QVERIFY(log.contains("GetNVValueForParam Channel:0, Mix:0, Unhandled Param:23"));

    CountingListener l;
    midi.AddToAllChannelInformList(&l, 23);
    cCMNetMessage m = Param7(DEST_MIDI, 23, 0, 0, 1);
    midi.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
}

void tst_surfacerecipients::midiDefaultMessage()
{
    // Starts with the wrong type, the wrong length and a non-zero byte, so the builder must
    // replace all three and not rely on a fresh message.
    cCMNetMessage m(3, TD_MT_PARAM);
    m[1] = 0x55;
    cMidiRecipient::BuildDefaultMidiMessage(m);
    QCOMPARE(int(m.GetType()), int(TD_MT_MIDI_STRIP_SYNC_REPLY));
    QCOMPARE(m.GetLength(), kMidiBlockSize);
    for (ULONG i = 0; i < m.GetLength(); ++i)
        QCOMPARE(int(m[i]), 0);
}

// Channel 200 and value 0xFFFF go through without a range check, and nothing is stored. The log is
// checked for emptiness before the read, because GetNVValueForParam ends in the base class, which
// logs and returns 0.
void tst_surfacerecipients::surfaceOptionsInformEverything()
{
    LiveFixture live;
    cSurfaceOptionsRecipient opts(live.nv.get());
    CountingListener l;
    opts.AddToAllChannelInformList(&l, 29);
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    cCMNetMessage m = Param7(DEST_SURF_OPTS, 29, 200, 3, 0xFFFF);
    opts.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);
    QVERIFY(log.lines().isEmpty());
    QVERIFY(Snapshot(live.data()) == before);
    QVERIFY(opts.SetNVValueForParam(1, 2, 3, 4, nullptr));
    QCOMPARE(opts.GetNVValueForParam(0, 0, 12, nullptr), 0u);
    QVERIFY(log.contains("Subclass needs to override cRecipientBase::GetNVValueForParam"));
}

void tst_surfacerecipients::kxControlAssignment()
{
    LiveFixture live;
    cKXControlRecipient kx(live.nv.get());
    CountingListener l;
    kx.AddToAllChannelInformList(&l, 12);
    sNVControlSlot& slot = live.data().controlSetup[5].entries[47];
    // carried3 and carried8 have no counterpart in the message; presetting them shows that an
    // assignment updates the slot field by field instead of overwriting the whole record.
    slot.carried3 = 0xAB;
    slot.carried8 = 0xCAFEBABE;
    // slot 47, byte 4 = (value 0x1F << 3) | tab 5
    cCMNetMessage m = ParamMessage(DEST_KXCONTROL_SETUP, {12, 47, 0xFD, 8, 3, 0x34, 0x12, 0x78, 0x56});
    kx.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);
    QCOMPARE(int(slot.control), 8);
    QCOMPARE(int(slot.byte1), 0x1F);
    QCOMPARE(int(slot.type), 3);
    QCOMPARE(slot.value, 0x56781234u);
    QCOMPARE(int(slot.carried3), 0xAB);
    QCOMPARE(slot.carried8, 0xCAFEBABEu);
    // Reads 0 even though the slot has just been assigned, so callers cannot fetch an assignment
    // this way.
    QCOMPARE(kx.GetNVValueForParam(47, 5, 12, nullptr), 0u);
}

void tst_surfacerecipients::kxControlInvalidTabIsLoggedAndInformed()
{
    LiveFixture live;
    cKXControlRecipient kx(live.nv.get());
    CountingListener l;
    kx.AddToAllChannelInformList(&l, 12);
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    // 0x2E is binary 00101 110, so the low three bits give tab 6, one past the last valid tab. The
    // second message has a valid tab 0 but slot 48, one past the last slot.
    cCMNetMessage tab6 = ParamMessage(DEST_KXCONTROL_SETUP, {12, 3, 0x2E, 8, 3, 1, 2, 3, 4});
    kx.EntrypointMessage(tab6, nullptr);
    cCMNetMessage slot48 = ParamMessage(DEST_KXCONTROL_SETUP, {12, 48, 0x00, 8, 3, 1, 2, 3, 4});
    kx.EntrypointMessage(slot48, nullptr);
    // Both bad assignments still inform the listener; only the store is skipped. A message that is
    // too short is treated differently and informs nobody.
    QCOMPARE(l.count, 2);
    QVERIFY(log.contains("cKXControlRecipient::EntrypointMessage PARAM_KXCONTROL_SETUP_ASSIGN_TO_SLOT Invalid "
                         "Range: Tab:6, SlotId:3"));
    QVERIFY(log.contains("Invalid Range: Tab:0, SlotId:48"));
    QVERIFY(Snapshot(live.data()) == before);
}

void tst_surfacerecipients::kxControlShortAssignmentIsRefused()
{
    LiveFixture live;
    cKXControlRecipient kx(live.nv.get());
    CountingListener l;
    kx.AddToAllChannelInformList(&l, 12);
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    // Tab 0 and slot 0 are valid, so the refusal comes from the length alone: the value is missing
    // its last byte.
    cCMNetMessage m = ParamMessage(DEST_KXCONTROL_SETUP, {12, 0, 0, 8, 3, 1, 2, 3});  // 10 bytes
    kx.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(Snapshot(live.data()) == before);

    // parameter 13 stores nothing and is informed
    kx.AddToAllChannelInformList(&l, 13);
    cCMNetMessage p13 = Param7(DEST_KXCONTROL_SETUP, 13, 1, 0, 0);
    kx.EntrypointMessage(p13, nullptr);
    QCOMPARE(l.count, 1);
}

// Twelve names cover types 0 to 11; 12 is the first index past them and must give an empty string
// instead of reading beyond the list.
void tst_surfacerecipients::kxControlTypeNames()
{
    QCOMPARE(int(cKXControlRecipient::ControlTypeNames().size()), 12);
    QCOMPARE(QString(cKXControlRecipient::ControlTypeName(0)), QString("Unassigned"));
    QCOMPARE(QString(cKXControlRecipient::ControlTypeName(8)), QString("Softkey"));
    QCOMPARE(QString(cKXControlRecipient::ControlTypeName(11)), QString("DCA Mute"));
    QCOMPARE(QString(cKXControlRecipient::ControlTypeName(12)), QString());
}

// Supplies main() and runs the slots. The class uses Q_OBJECT inside a .cpp file, so its moc
// output has to be included after the class definition or the test will not link.
QTEST_MAIN(tst_surfacerecipients)
#include "tst_surfacerecipients.moc"
