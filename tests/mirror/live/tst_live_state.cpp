/*
 * Tests the live console state held by a cCMNetLiveSystem and the migration of older states.
 * Images reach the live state as a sync message, as scene-manager parameters, as pasted parts, as
 * library records or through the recall calls; a refused one must leave it byte for byte as it
 * was. For each run init builds a new hub, makes it the global system and clears the event list
 * into which the recorder classes write, so the tests can check the order of broadcasts. The
 * migration tests work on separate states and check which steps run for a version and which ones a
 * filter holds back.
 */
#include <QtTest>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livesystem.h"
#include "support/logcapture.h"
#include "support/sceneimage.h"

using namespace sceneimage;

namespace
{
// One list shared by the recorders below, which have no link to the test object. Entries stay in
// order of arrival, and init empties it, since it outlives the hub.
QStringList& Events()
{
    static QStringList events;
    return events;
}

class cBaseLog : public cCMNetRecipient
{
public:
    cBaseLog() : cCMNetRecipient(nullptr, 20, 1) {}
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override
    {
        // Byte 2 is the parameter number and the four bytes from 3 on are its value, low byte
        // first. Parameter 1 with value 2 is noted as "base1=2".
        Events().append(QString("base%1=%2").arg(msg[2]).arg(ReadLE32(msg.GetData() + 3)));
    }
};

// Notes the name the live state has at the moment the message arrives, which shows whether this
// recipient is served before or after the state is replaced.
class cRow : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        Events().append("row3");
        // Goes through the global system pointer, so CMNetSetSystem must have run, as init does.
        mName = QString::fromLatin1(gCMNetSystem->mNVData->Data().name);
    }
    QString mName;
};

class cTestSystem : public cCMNetLiveSystem
{
public:
    using cCMNetLiveSystem::cCMNetLiveSystem;
    void ReportSceneRecall(bool ok, const char* text) override
    {
        // The flag is printed as 1 or 0, so a refusal reads "report 0 Invalid Scene".
        Events().append(QString("report %1 %2").arg(ok).arg(text));
    }
};

std::unique_ptr<cScene> SceneNamed(const char* name, sNVVersion version = {1, 6, 1, 1})
{
    auto state = MakeState(NV_KIND_STATE, version);
    std::strcpy(state->name, name);
    return MakeScene(WriteImage(*state));
}

// Puts the image behind a 7-byte head. Despite its name, extra is the number of bytes left off the
// end: 1 makes an image that is one byte too short.
cCMNetMessage ParamImage(UBYTE param, const Image& image, ULONG extra = 0)
{
    cCMNetMessage m(ULONG(7 + image.size() - extra), TD_MT_PARAM);
    m.Clear();
    m[0] = m[1] = DEST_SCENEMANAGER;
    m[2] = param;
    std::memcpy(m.GetData() + 7, image.data(), image.size() - extra);
    return m;
}

int gApplied = 0;
// Takes the place of the real filtered recall. It copies the name as proof that the scene arrived,
// counts the call, and spoils the filter it is given so that recallScene can tell whether that was
// the live one.
void FakeApply(sNVData& live, const cScene& scene, sNVSceneFilter& filter)
{
    ++gApplied;
    filter.recallBits = 0xFF;  // the live global filter must not change
    std::memcpy(live.name, scene.Data().name, sizeof live.name);
}
}  // namespace

class tst_live_state : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stateImageReplacesLiveAfterRow3();
    void refusedImagesLeaveLiveUntouched_data();
    void refusedImagesLeaveLiveUntouched();
    void sceneImageParameter2();
    void pasteDCAAssign();
    void pasteMixSends_data();
    void pasteMixSends();
    void pasteChannelStrip();
    void pasteUnexpectedTypes();
    void libraryRecall();
    void libraryInputPatchAndPreamp();
    void recallShowBroadcasts_data();
    void recallShowBroadcasts();
    void recallShowRefusals();
    void recallScene();
    void wholeStateGivesABusItsMakeUp_data();
    void wholeStateGivesABusItsMakeUp();
    void migrationSteps();
    void wholeMigrationGivesTheMicMixerDefaults_data();
    void wholeMigrationGivesTheMicMixerDefaults();
    void wholeMigrationGivesTheMultibandLinkState_data();
    void wholeMigrationGivesTheMultibandLinkState();
    void sinkPolarityBitsByFilterBit_data();
    void sinkPolarityBitsByFilterBit();
    void migrationFilterKeepsGangs();
    void migrationStepsByVersion_data();
    void migrationStepsByVersion();
    void migrationPolarityThroughFilter();
    void registryFXUnitAndIdentity();
    void cleanAMMChannelList();

private:
    // Created in init and deleted in cleanup, so it is valid only while a test runs.
    cTestSystem* mHub = nullptr;
    // Borrowed: the recipient is handed to the hub as a unique_ptr, so this pointer must not be
    // deleted or used after cleanup.
    cBaseLog* mBase = nullptr;
};

// Qt Test calls this before each test function and again for each data row, so no row sees changes
// made by an earlier one.
void tst_live_state::init()
{
    auto initial = SceneNamed("Initial");
    mHub = new cTestSystem(*initial, nullptr);
    mBase = mHub->InstallRecipient(DEST_MIXER, std::make_unique<cBaseLog>());
    CMNetSetSystem(mHub);
    // Cleared after the hub and its recipient are set up, so that nothing sent during the setup
    // counts as an event of the test.
    Events().clear();
    // The hooks are global and outlive the hub. Without this, the function installed by
    // recallScene would still be in place for later tests.
    NVDataHooks() = sNVDataHooks();
}

void tst_live_state::cleanup()
{
    delete mHub;
    mHub = nullptr;
}

void tst_live_state::stateImageReplacesLiveAfterRow3()
{
    cRow row;
    mHub->AddToInformList(&row, DEST_REGISTRY, 3);
    auto state = MakeState();
    std::strcpy(state->name, "Console");
    state->mixerConfig.stereo[0] = 1;  // inputs 0/1 linked
    Image image = WriteImage(*state);
    cCMNetMessage m(ULONG(image.size()), TD_MT_SYNC_REPLY);
    std::memcpy(m.GetData(), image.data(), image.size());
    // Goes by way of the system's message buffer, so the results are read after DrainMessageBuffer
    // has worked through it.
    QVERIFY(PostMessageToSystem(m));
    mHub->DrainMessageBuffer();
    QCOMPARE(row.mName, QString("Initial"));  // told before the mirror parsed
    QCOMPARE(QString::fromLatin1(mHub->mNVData->Data().name), QString("Console"));
    QVERIFY(ChannelIsStereo(0));  // the channel table follows the new state
    // The row lives on this function's stack, so it has to leave the inform list before the
    // function returns.
    mHub->RemoveFromInformList(&row, DEST_REGISTRY, 3);
}

void tst_live_state::refusedImagesLeaveLiveUntouched_data()
{
    QTest::addColumn<int>("kind");  // 0 too short, 1 version 1.7, 2 bad sentinel
    QTest::newRow("short") << 0;
    QTest::newRow("version 1.7") << 1;
    QTest::newRow("bad sentinel") << 2;
}

void tst_live_state::refusedImagesLeaveLiveUntouched()
{
    QFETCH(int, kind);
    LogCapture log;
    // Version 1.7 is newer than the 1.6 this code ends at and must be refused. The other two kinds
    // start from an acceptable version, so their fault is the damage done below.
    auto state = MakeState(NV_KIND_STATE, kind == 1 ? sNVVersion{1, 7, 0, 0} : sNVVersion{1, 6, 1, 1});
    std::strcpy(state->name, "Other");
    state->channels[3].dcaAssign = 0x1234;
    Image image = WriteImage(*state);
    // Overwrites one of the sentinel words in the finished image. The size and the version stay
    // right, so the sentinel check is what has to catch it.
    if (kind == 2)
        WriteLE32(image.data() + NV_SENTINEL_OFFSETS[6], 0);
    if (kind == 0)
        image.resize(NV_IMAGE_SIZE - 1);
    // Taken before the message is sent. Comparing the whole structure also catches an image that
    // is refused only after part of it was copied.
    auto before = std::make_unique<sNVData>(mHub->mNVData->Data());
    cCMNetMessage m(ULONG(image.size()), TD_MT_SYNC_REPLY);
    std::memcpy(m.GetData(), image.data(), image.size());
    mHub->SendLocalMessage(m, nullptr);
    QVERIFY(std::memcmp(before.get(), &mHub->mNVData->Data(), sizeof(sNVData)) == 0);
    QVERIFY(!log.lines().isEmpty());
    // The same through parameter 2 and 3 of the scene manager's image path.
    for (UBYTE p : {UBYTE(2), UBYTE(3)})
    {
        cCMNetMessage pm = ParamImage(p, image);
        mHub->mNVData->EntrypointMessage(pm);
        QVERIFY(std::memcmp(before.get(), &mHub->mNVData->Data(), sizeof(sNVData)) == 0);
    }
    // The message shows three of the four version numbers, hence 1.7.0.
    if (kind == 1)
        QVERIFY(log.contains("SceneDeserialisationError(Incompatible scene version:1.7.0)"));
}

// Parameter 2 is tried with an image lacking one byte and parameter 3 with a whole one. The name
// tells whether the live state was replaced.
void tst_live_state::sceneImageParameter2()
{
    LogCapture log;
    auto state = MakeState();
    std::strcpy(state->name, "Scene");
    Image image = WriteImage(*state);
    cCMNetMessage shortMsg = ParamImage(2, image, 1);
    mHub->mNVData->EntrypointMessage(shortMsg);
    QCOMPARE(QString::fromLatin1(mHub->mNVData->Data().name), QString("Initial"));
    QVERIFY(log.contains("too short"));
    cCMNetMessage m = ParamImage(3, image);
    mHub->mNVData->EntrypointMessage(m);
    QCOMPARE(QString::fromLatin1(mHub->mNVData->Data().name), QString("Scene"));
    // Parameter 0 carries the same image, but what is checked for it is the log line.
    cCMNetMessage init = ParamImage(0, image);
    mHub->mNVData->EntrypointMessage(init);
    QVERIFY(log.contains("cNVData::EntrypointMessage - PARAM_BASE_INIT"));
}

// Lays out a paste: byte 2 is parameter 5, byte 3 the type, bytes 5 and 6 the index with the low
// byte first, and the data starts at 7. Byte 4 stays 0 from Clear.
static cCMNetMessage PasteMessage(UBYTE type, UWORD index, const QByteArray& data)
{
    cCMNetMessage m(ULONG(7 + data.size()), TD_MT_PARAM);
    m.Clear();
    m[2] = 5;
    m[3] = type;
    WriteLE16(m.GetData() + 5, index);
    std::memcpy(m.GetData() + 7, data.constData(), size_t(data.size()));
    return m;
}

// The index is a bit number in dcaAssign and the data holds one byte for each of the 122 channels:
// nonzero sets the bit, zero clears it.
void tst_live_state::pasteDCAAssign()
{
    LogCapture log;
    sNVData& live = mHub->mNVData->Data();
    // Bits 31 and 0 are set everywhere, so the test sees both the clearing of the addressed bit
    // and the survival of the other one.
    for (auto& c : live.channels)
        c.dcaAssign = 0x80000001u;
    QByteArray data(122, 0);
    data[5] = 1;
    data[121] = 1;
    data[0] = 0;
    // 32 is the first number past a 32-bit word; shifting by it would be undefined in C++, so the
    // index must be refused before it is used.
    cCMNetMessage refused = PasteMessage(13, 32, data);
    mHub->mNVData->EntrypointMessage(refused);
    QVERIFY(log.contains("CPR_TYPE_DCA_ASSIGN Index too large (32)"));
    QCOMPARE(live.channels[5].dcaAssign, 0x80000001u);
    cCMNetMessage ok = PasteMessage(13, 31, data);
    mHub->mNVData->EntrypointMessage(ok);
    QCOMPARE(live.channels[5].dcaAssign, 0x80000001u);
    // Byte 0 is zero, so bit 31 goes and 0x80000001 becomes 0x00000001. Channel 5 has a 1 and
    // keeps both bits.
    QCOMPARE(live.channels[0].dcaAssign, 0x00000001u);
    QCOMPARE(live.channels[121].dcaAssign, 0x80000001u);
    QCOMPARE(live.channels[60].dcaAssign, 0x00000001u);
    // One byte short of 122. Index 0 is used because applying the data would clear bit 0 of
    // channel 0, which the last check would notice.
    cCMNetMessage shortData = PasteMessage(13, 0, data.left(121));
    mHub->mNVData->EntrypointMessage(shortData);
    QCOMPARE(live.channels[5].dcaAssign, 0x80000001u);  // unchanged
    QCOMPARE(live.channels[0].dcaAssign, 0x00000001u);
}

// The slot is the index minus 72, so 72 to 121 give slots 0 to 49. Index 71 lies one below and is
// reported as 255. Index 328 gives 256, which must be compared before it is cut to a byte, or it
// would pass as slot 0.
void tst_live_state::pasteMixSends_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("slot");  // -1 refused
    QTest::addColumn<QString>("logText");
    QTest::newRow("71") << 71 << -1 << "CPR_TYPE_MIX_SENDS Index too large (255)";
    QTest::newRow("72") << 72 << 0 << "";
    QTest::newRow("121") << 121 << 49 << "";
    QTest::newRow("122") << 122 << -1 << "CPR_TYPE_MIX_SENDS Index too large (50)";
    QTest::newRow("328 (would wrap to 0)") << 328 << -1 << "CPR_TYPE_MIX_SENDS Index too large (256)";
}

void tst_live_state::pasteMixSends()
{
    QFETCH(int, index);
    QFETCH(int, slot);
    QFETCH(QString, logText);
    LogCapture log;
    auto before = std::make_unique<sNVData>(mHub->mNVData->Data());
    // Six bytes for each channel: the level in bytes 0 and 1, low byte first, and the flags in
    // byte 4. The channel number in the low byte gives 0x8000 + c, so data landing at the wrong
    // channel is noticed.
    QByteArray data(122 * 6, 0);
    for (int c = 0; c < 122; ++c)
    {
        data[c * 6] = char(c);
        data[c * 6 + 1] = char(0x80);
        data[c * 6 + 4] = 3;
    }
    cCMNetMessage m = PasteMessage(14, UWORD(index), data);
    mHub->mNVData->EntrypointMessage(m);
    const sNVData& live = mHub->mNVData->Data();
    // A refused index must be logged and must leave the whole state alone, so the checks on single
    // sends below do not apply.
    if (slot < 0)
    {
        QVERIFY(log.contains(logText));
        QVERIFY(std::memcmp(before.get(), &live, sizeof(sNVData)) == 0);
        return;
    }
    for (int c = 0; c < 122; ++c)
    {
        QCOMPARE(int(live.sends[c][slot].level), 0x8000 + c);
        QCOMPARE(int(live.sends[c][slot].flags), 3);
    }
}

// Type 1 replaces a whole strip from its 336-byte serialised form. The record is a copy of strip 0
// with a changed name and DCA word, and it is pasted into strip 9 so that source and target
// differ.
void tst_live_state::pasteChannelStrip()
{
    LogCapture log;
    sNVChannel strip = mHub->mNVData->Data().channels[0];
    std::strcpy(strip.name, "Kick");
    strip.dcaAssign = 7;
    QByteArray image(336, 0);
    QVERIFY(SerialiseChannel(strip, reinterpret_cast<UBYTE*>(image.data()), 336));
    auto before = std::make_unique<sNVData>(mHub->mNVData->Data());
    // Strips run from 0 to 121, so 122 is the first one refused.
    cCMNetMessage refused = PasteMessage(1, 122, image);
    mHub->mNVData->EntrypointMessage(refused);
    QVERIFY(log.contains("Strip out of range (122)"));
    QVERIFY(std::memcmp(before.get(), &mHub->mNVData->Data(), sizeof(sNVData)) == 0);
    cCMNetMessage ok = PasteMessage(1, 9, image);
    mHub->mNVData->EntrypointMessage(ok);
    QCOMPARE(QString::fromLatin1(mHub->mNVData->Data().channels[9].name), QString("Kick"));
    QCOMPARE(mHub->mNVData->Data().channels[9].dcaAssign, 7u);
}

void tst_live_state::pasteUnexpectedTypes()
{
    LogCapture log;
    auto before = std::make_unique<sNVData>(mHub->mNVData->Data());
    // Filled with ones and longer than the strip and mix-send data above, so a copy made for one
    // of these types would probably show in the comparison.
    QByteArray data(800, 1);
    for (UBYTE t : {UBYTE(0), UBYTE(17), UBYTE(10), UBYTE(15), UBYTE(16)})
    {
        cCMNetMessage m = PasteMessage(t, 3, data);
        mHub->mNVData->EntrypointMessage(m);
    }
    QVERIFY(log.contains("Unexpected eCPRType:0"));
    QVERIFY(log.contains("Unexpected eCPRType:17"));
    // The count of 2 belongs to types 0 and 17. Types 10, 15 and 16 also change nothing, but do
    // not produce this line.
    QCOMPARE(log.count("Unexpected eCPRType"), 2);
    QVERIFY(std::memcmp(before.get(), &mHub->mNVData->Data(), sizeof(sNVData)) == 0);
}

void tst_live_state::libraryRecall()
{
    LogCapture log;
    cNVData& nv = *mHub->mNVData;
    auto before = std::make_unique<sNVData>(nv.Data());
    cLibrary lib;
    lib.Data().type = LIB_TYPE_FX;
    lib.Data().data.fx = nv.Data().fx[0];
    lib.Data().data.fx.progType = 29;
    // DeserialiseLibrary is given the image and not the Data structure, so the image has to be
    // refreshed after the fields are filled in.
    lib.UpdateImage();
    // Six calls that must change nothing: FX units 16 and 121, where 15 is the last; library types
    // 9 and 11; strip 122; and a record of 300 bytes instead of the full size.
    nv.DeserialiseLibrary(lib.Image(), NV_LIBRARY_SIZE, 16, LIB_TYPE_FX);
    nv.DeserialiseLibrary(lib.Image(), NV_LIBRARY_SIZE, 121, LIB_TYPE_FX);
    nv.DeserialiseLibrary(lib.Image(), NV_LIBRARY_SIZE, 3, LIB_TYPE_USER_PERMISSIONS);
    nv.DeserialiseLibrary(lib.Image(), NV_LIBRARY_SIZE, 3, 11);
    nv.DeserialiseLibrary(lib.Image(), NV_LIBRARY_SIZE, 122, LIB_TYPE_INPUT_CHANNEL);
    nv.DeserialiseLibrary(lib.Image(), 300, 3, LIB_TYPE_GATE);
    QVERIFY(std::memcmp(before.get(), &nv.Data(), sizeof(sNVData)) == 0);
    QVERIFY(log.contains("Unexpected LibType (9)"));
    QVERIFY(log.contains("Unexpected LibType (11)"));
    // The same record with the last valid unit goes through, which shows that the refusals above
    // were not caused by the record itself.
    nv.DeserialiseLibrary(lib.Image(), NV_LIBRARY_SIZE, 15, LIB_TYPE_FX);
    QCOMPARE(int(nv.Data().fx[15].progType), 29);
}

void tst_live_state::libraryInputPatchAndPreamp()
{
    cNVData& nv = *mHub->mNVData;
    // Input patch: strips 0-63 only, flags bit 0 only.
    cLibrary patch;
    patch.Data().type = LIB_TYPE_INPUT_PATCH;
    // Route k gets index k + 1, so strip 63 must end up with 64. The flags go in as 0xFF and must
    // come out as 1.
    for (int k = 0; k < LIB_NUM_PATCH_ROUTES; ++k)
        patch.Data().data.patch[k] = sNVRouting{UWORD(k + 1), 1, 0xFF};
    patch.UpdateImage();
    // A marker in the first strip past the patch; it has to keep its 9.
    nv.Data().channels[64].inputSource = sNVRouting{9, 9, 0};
    nv.DeserialiseLibrary(patch.Image(), NV_LIBRARY_SIZE, 0, LIB_TYPE_INPUT_PATCH);
    QCOMPARE(int(nv.Data().channels[63].inputSource.index), 64);
    QCOMPARE(int(nv.Data().channels[63].inputSource.flags), 1);
    QCOMPARE(int(nv.Data().channels[64].inputSource.index), 9);

    // Input channel with include-preamp: the preamp of the socket the strip
    // was patched to before the record was applied.
    nv.Data().channels[2].inputSource = sNVRouting{5, 1, 0};
    cLibrary ch;
    ch.Data().type = LIB_TYPE_INPUT_CHANNEL;
    ch.Data().data.channel.channel = nv.Data().channels[2];
    // The record routes the strip to socket 7 while the strip is still on 5, so the test can see
    // which of the two sockets receives the preamp values.
    ch.Data().data.channel.channel.inputSource = sNVRouting{7, 1, 0};
    ch.Data().data.channel.preamp = sNVPreamp{0x9000, 1, 1};
    ch.Data().data.channel.includePreamp = true;
    ch.UpdateImage();
    // A socket id has the routing's second number in the upper 16 bits and its index in the lower
    // ones. Both pointers lead into the live state, so after the recall they show the new values.
    sNVPreamp* old = GetPreampForSocketId(nv.Data(), (1u << 16) | 5);
    sNVPreamp* next = GetPreampForSocketId(nv.Data(), (1u << 16) | 7);
    QVERIFY(old && next);
    // Copied by value, because next itself would follow any change made by the recall.
    const sNVPreamp nextBefore = *next;
    nv.DeserialiseLibrary(ch.Image(), NV_LIBRARY_SIZE, 2, LIB_TYPE_INPUT_CHANNEL);
    QCOMPARE(int(old->gain), 0x9000);
    QCOMPARE(int(next->gain), int(nextBefore.gain));
    // The route does move to socket 7; the preamp gain went to socket 5.
    QCOMPARE(int(nv.Data().channels[2].inputSource.index), 7);
}

void tst_live_state::recallShowBroadcasts_data()
{
    QTest::addColumn<bool>("init");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("init") << true << QStringList({"base0=0", "base1=1", "base2=1"});
    QTest::newRow("no init") << false << QStringList({"base1=1", "base2=1"});
}

void tst_live_state::recallShowBroadcasts()
{
    QFETCH(bool, init);
    QFETCH(QStringList, expected);
    auto state = MakeState(NV_KIND_SCENE, {1, 6, 0, 0});
    std::strcpy(state->name, "Show");
    Image image = WriteImage(*state);
    QVERIFY(mHub->RecallShow(image.data(), ULONG(image.size()), init));
    // The whole list is compared, so an additional broadcast or a different order fails. With init
    // set, parameter 0 comes before 1 and 2.
    QCOMPARE(Events(), expected);
    const sNVData& live = mHub->mNVData->Data();
    QCOMPARE(QString::fromLatin1(live.name), QString("Show"));
    QCOMPARE(live.header.kind, 181u);
    QCOMPARE(int(live.version.patch), 1);
    QCOMPARE(int(live.version.fourth), 1);
}

void tst_live_state::recallShowRefusals()
{
    LogCapture log;
    auto before = std::make_unique<sNVData>(mHub->mNVData->Data());
    Image image = MakeValidImage();
    // Flipping a single bit makes the checksum disagree with the content.
    image[100] ^= 1;
    QVERIFY(!mHub->RecallShow(image.data(), ULONG(image.size()), true));
    QVERIFY(log.contains("RecallShow CRC Fail!"));
    QVERIFY(!mHub->RecallShow(image.data(), 1000, true));
    // A refused show must not announce anything, or the recipients would reload a state that has
    // not changed.
    QVERIFY(Events().isEmpty());

    auto scene = SceneNamed("New", {1, 7, 0, 0});
    // The lines of the two refusals above are dropped, so that the count of three covers this call
    // alone.
    log.clear();
    QVERIFY(!mHub->RecallShow(*scene, true));
    const QString rule(74, '=');
    QStringList lines = log.lines();
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].contains(rule));
    QVERIFY(lines[1].contains("cCMNetSystem::RecallShow() INCOMPATIBLE SHOW VERSION!!!, SHOW NOT LOADED  "));
    QVERIFY(lines[2].contains(rule));
    QVERIFY(std::memcmp(before.get(), &mHub->mNVData->Data(), sizeof(sNVData)) == 0);
    QVERIFY(Events().isEmpty());
}

// A whole state taken in: a record of the models 0 to 7 comes whole, its
// make-up included (given); a Bus record comes with its first six bytes
// only, and its make-up then holds the start value, 0 dB, not yet given.  A
// show recalled from a scene in memory keeps the make-up the scene holds.
void tst_live_state::wholeStateGivesABusItsMakeUp_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("busMakeUp");
    QTest::newRow("state image") << "sync" << 0x8000;
    QTest::newRow("scene image") << "scene" << 0x8000;
    QTest::newRow("show from its file") << "file" << 0x8000;
    QTest::newRow("show in memory") << "memory" << 0x8800;
}

void tst_live_state::wholeStateGivesABusItsMakeUp()
{
    QFETCH(QString, way);
    QFETCH(int, busMakeUp);
    auto state = MakeState();
    // Strip 3 is the Bus case under test and strip 4 is an ordinary model for comparison. Their
    // values 0x8800 and 0x8400 differ from each other and from the start value 0x8000, so each
    // result shows where it came from.
    state->channels[3].comp.type = COMP_TYPE_BUS;
    state->channels[3].comp.u.area.W4 = 0x8800;
    state->channels[4].comp.type = COMP_TYPE_MANUAL_RMS;
    state->channels[4].comp.u.area.W4 = 0x8400;
    state->channels[5].comp.type = COMP_TYPE_LEVEL_AMP;
    const Image image = WriteImage(*state);
    cNVData& nv = *mHub->mNVData;
    // Strips 3 and 5 are marked as given beforehand. When the checks find the marks gone, the
    // intake must have removed them.
    nv.NoteMakeUpGiven(3);
    nv.NoteMakeUpGiven(5);
    nv.NoteMakeUpGiven(NV_NUM_CHANNELS);  // no such strip: nothing noted
    QVERIFY(nv.MakeUpGiven(3));
    // Asking for a strip just past either end answers false.
    QVERIFY(!nv.MakeUpGiven(NV_NUM_CHANNELS));
    QVERIFY(!nv.MakeUpGiven(-1));
    if (way == "sync")
    {
        cCMNetMessage m(ULONG(image.size()), TD_MT_SYNC_REPLY);
        std::memcpy(m.GetData(), image.data(), image.size());
        nv.EntrypointMessage(m);
    }
    else if (way == "scene")
    {
        cCMNetMessage m = ParamImage(3, image);
        nv.EntrypointMessage(m);
    }
    else if (way == "file")
    {
        QVERIFY(mHub->RecallShow(image.data(), ULONG(image.size()), false));
    }
    else
    {
        auto scene = std::make_unique<cScene>();
        // The state is assigned directly and does not pass through an image, so the Bus make-up is
        // not lost on the way and 0x8800 can be kept.
        scene->Data() = *state;
        QVERIFY(mHub->RecallShow(*scene, false));
    }
    const sNVData& live = nv.Data();
    QCOMPARE(int(live.channels[3].comp.type), int(COMP_TYPE_BUS));
    QCOMPARE(int(live.channels[3].comp.u.area.W4), busMakeUp);
    // The mark is missing in all four ways, even where the value itself was kept: the value and
    // the note that it was given are separate things.
    QVERIFY(!nv.MakeUpGiven(3));
    QCOMPARE(int(live.channels[4].comp.u.area.W4), 0x8400);
    QVERIFY(nv.MakeUpGiven(4));
    // The level amplifier's make-up lives elsewhere; its make-up word is
    // not carried either.
    QVERIFY(!nv.MakeUpGiven(5));
    QVERIFY(nv.MakeUpGiven(0));
}

// The checks run in the order validity, version, filter. Both refusals are reported with a text
// and send no broadcast.
void tst_live_state::recallScene()
{
    LogCapture log;
    auto invalid = std::make_unique<cScene>();
    QVERIFY(!mHub->RecallScene(*invalid));
    QVERIFY(log.contains("RecallScene Scene->IsValid() -> false"));
    auto old = SceneNamed("Old", {1, 6, 0, 0});
    // Changed after the scene was built, so it still counts as valid and reaches the version
    // check.
    old->Data().version.minor = 7;
    QVERIFY(!mHub->RecallScene(*old));
    QVERIFY(log.contains("RecallScene Version Check Fail!"));
    QCOMPARE(Events(), QStringList({"report 0 Invalid Scene", "report 0 Failed Version Check"}));

    Events().clear();
    gApplied = 0;
    NVDataHooks().applySceneWithFilter = &FakeApply;
    // A value different from the 0xFF that FakeApply writes. Finding 1 afterwards shows that the
    // hook worked on a copy of the filter.
    mHub->mNVData->Data().globalFilter.recallBits = 1;
    auto good = SceneNamed("Good");
    QVERIFY(mHub->RecallScene(*good));
    QCOMPARE(gApplied, 1);
    // A scene sends parameters 1 and 3 with value 2, where a show sends 1 and 2 with value 1. The
    // success report comes after the broadcasts.
    QCOMPARE(Events(), QStringList({"base1=2", "base3=2", "report 1 Ok"}));
    QCOMPARE(QString::fromLatin1(mHub->mNVData->Data().name), QString("Good"));
    QCOMPARE(mHub->mNVData->Data().globalFilter.recallBits, 1u);  // the live filter is untouched
    QCOMPARE(mHub->mNVData->Data().header.kind, 181u);
}

void tst_live_state::migrationSteps()
{
    auto state = MakeState(NV_KIND_STATE, {1, 4, 2, 0});
    // Eight characters, two more than the six that step 6 keeps.
    std::strcpy(state->channels[0].name, "Overhead");
    state->channels[0].gangIndex = 3;
    // Both low bits are set. Step 8 clears bit 0 and leaves bit 1, so 3 becomes 2.
    state->channels[0].inputSource.flags = 3;
    state->localSinks[0].flags = 1;
    state->controlSelections[0].value = 5;
    cNVData::MigrateNVData(*state, *state, nullptr);
    QCOMPARE(QString::fromLatin1(state->channels[0].name), QString("Overhe"));
    QCOMPARE(int(state->channels[0].gangIndex), 3);          // 1.4 takes no gang reset
    QCOMPARE(int(state->channels[0].inputSource.flags), 2);  // step 8
    QCOMPARE(int(state->localSinks[0].flags), 0);
    // Cues are numbered from 1, so the last one, at index 299, gets 300.
    QCOMPARE(int(state->cues[299].cueNumber), 300);  // step 7
    QCOMPARE(int(state->cues[0].scene), 0xFFFF);
    QCOMPARE(int(state->ammWord[0]), 4);
    QCOMPARE(QString::fromLatin1(state->controlSetup[5].name), QString("Tab 6"));
    QCOMPARE(int(state->wordBeforeCues), 0x9400);  // step 6
    QCOMPARE(int(state->version.minor), 6);
    QCOMPARE(int(state->version.patch), 1);

    // From 1.5 on the names are no longer cut.
    auto current = MakeState(NV_KIND_STATE, {1, 5, 0, 0});
    std::strcpy(current->channels[0].name, "Overhead");
    cNVData::MigrateNVData(*current, *current, nullptr);
    QCOMPARE(QString::fromLatin1(current->channels[0].name), QString("Overhead"));

    // A 1.6.0 state keeps its routing flags and cue numbers; what changes here is the version,
    // which rises to 1.6.1.1.
    auto recent = MakeState(NV_KIND_STATE, {1, 6, 0, 0});
    recent->channels[0].inputSource.flags = 1;
    recent->cues[3].cueNumber = 77;
    cNVData::MigrateNVData(*recent, *recent, nullptr);
    QCOMPARE(int(recent->channels[0].inputSource.flags), 1);
    QCOMPARE(int(recent->cues[3].cueNumber), 77);
    QCOMPARE(int(recent->version.patch), 1);
    QCOMPARE(int(recent->version.fourth), 1);
}

// The whole migration runs the mic mixer step for 1.0 and 1.1 states only.
void tst_live_state::wholeMigrationGivesTheMicMixerDefaults_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("defaults");
    QTest::newRow("1.0") << 0 << true;
    QTest::newRow("1.1") << 1 << true;
    QTest::newRow("1.2") << 2 << false;
}

void tst_live_state::wholeMigrationGivesTheMicMixerDefaults()
{
    QFETCH(int, minor);
    QFETCH(bool, defaults);
    auto state = MakeState(NV_KIND_STATE, {1, UBYTE(minor), 3, 0});
    // Fills the block with a value that is not a default, so an untouched byte is recognised. For
    // 1.2 the count must still read 0xEE.
    std::memset(&state->amm, 0xEE, sizeof state->amm);
    cNVData::MigrateNVData(*state, *state, nullptr);
    const sNVAMM& a = state->amm;
    if (!defaults)
    {
        QCOMPARE(int(a.count), 0xEE);
        // The checks after this expect defaults and do not apply to a state that skipped the step.
        return;
    }
    QCOMPARE(a.masks[0], u64(0));
    QCOMPARE(a.gains[0], UWORD(0x8000));
    QCOMPARE(a.gains[NV_NUM_AMM_CHANNELS - 1], UWORD(0x8000));
    QCOMPARE(a.freqs[0], UWORD(0x6b62));
    QCOMPARE(a.freqs[1], UWORD(0xb92e));
    QCOMPARE(int(a.count), 2);
    QCOMPARE(int(a.switches[2]), 1);
    QCOMPARE(int(state->ammWord[0]), 0x04);
    QCOMPARE(int(state->ammWord[1]), 0x06);
    QCOMPARE(int(state->version.minor), 6);
}

// The whole migration gives multiband compressors (program 29) of states
// before 1.4.2 their link state (parameter 36 becomes 0x8000).
void tst_live_state::wholeMigrationGivesTheMultibandLinkState_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<int>("param36");
    QTest::newRow("1.4.1") << 4 << 1 << 0x8000;
    QTest::newRow("1.3.0") << 3 << 0 << 0x8000;
    QTest::newRow("1.4.2") << 4 << 2 << 0x1234;
}

void tst_live_state::wholeMigrationGivesTheMultibandLinkState()
{
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(int, param36);
    auto state = MakeState(NV_KIND_STATE, {1, UBYTE(minor), UBYTE(patch), 0});
    state->fx[0].progType = 29;
    state->fx[0].params[36] = 0x1234;
    // The neighbouring parameter gets its own value to show that the step writes 36 and not 35.
    state->fx[0].params[35] = 0x4321;
    cNVData::MigrateNVData(*state, *state, nullptr);
    QCOMPARE(int(state->fx[0].params[36]), param36);
    QCOMPARE(int(state->fx[0].params[35]), 0x4321);
}

// Step 8 clears bit 0 of every sink route; three filter bits guard the
// sinks: 14 the Local sinks, 16 the personal-mixing and link-port sinks, 18
// the USB and I/O-port sinks.  Bits 15 and 17 guard nothing here.
void tst_live_state::sinkPolarityBitsByFilterBit_data()
{
    QTest::addColumn<int>("bit");       // -1: no filter
    QTest::addColumn<QString>("kept");  // sink groups that keep bit 0: L P K U I
    QTest::newRow("no filter") << -1 << "";
    QTest::newRow("empty filter") << 0 << "";
    QTest::newRow("bit 14") << 14 << "L";
    QTest::newRow("bit 15") << 15 << "";
    QTest::newRow("bit 16") << 16 << "PK";
    QTest::newRow("bit 17") << 17 << "";
    QTest::newRow("bit 18") << 18 << "UI";
}

void tst_live_state::sinkPolarityBitsByFilterBit()
{
    QFETCH(int, bit);
    QFETCH(QString, kept);
    auto state = MakeState(NV_KIND_STATE, {1, 5, 0, 0});
    struct sGroup
    {
        char tag;
        sNVRouting* routes;
        int count;
    };
    // The tag is the letter used in the kept column. The pointers lead into state, so the same
    // list serves for filling before the migration and for checking after it.
    const sGroup groups[] = {{'L', state->localSinks, NV_NUM_LOCAL_SINKS},
                             {'P', state->pmSinks, NV_NUM_PM_SINKS},
                             {'K', state->linkSinks, NV_NUM_LINK_SINKS},
                             {'U', state->usbSinks, NV_NUM_USB_SINKS},
                             {'I', state->ioSinks, NV_NUM_IO_SINKS}};
    for (const sGroup& g : groups)
        for (int i = 0; i < g.count; ++i)
            g.routes[i].flags = 3;
    auto filter = std::make_unique<sNVSceneFilter>();
    std::memset(filter.get(), 0, sizeof(sNVSceneFilter));
    // The rows -1 and 0 both leave the filter zero. Row 0 passes this empty filter, while row -1
    // passes no filter at all, and both must give the same result.
    if (bit > 0)
        filter->globalBits = 1u << bit;
    cNVData::MigrateNVData(*state, *state, bit < 0 ? nullptr : filter.get());
    for (const sGroup& g : groups)
    {
        // Bit 1 was set too and must survive in either case, so the result is 3 or 2 and not 1 or
        // 0.
        const int expected = kept.contains(QChar(g.tag)) ? 3 : 2;
        QCOMPARE(int(g.routes[0].flags), expected);
        // Looks at the last route as well as the first, so a loop that ends too early is found.
        QCOMPARE(int(g.routes[g.count - 1].flags), expected);
    }
}

void tst_live_state::migrationFilterKeepsGangs()
{
    for (bool protectGangs : {true, false})
    {
        auto state = MakeState(NV_KIND_STATE, {1, 3, 0, 0});
        for (auto& c : state->channels)
            c.gangIndex = 2;
        state->controlSelections[1].value = 9;
        auto filter = std::make_unique<sNVSceneFilter>();
        std::memset(filter.get(), 0, sizeof(sNVSceneFilter));
        // 0x08 in the recall bits protects the gangs and the control selections together. Without
        // it a gang index becomes 255 and a selection becomes 0.
        filter->recallBits = protectGangs ? 0x08u : 0u;
        cNVData::MigrateNVData(*state, *state, filter.get());
        QCOMPARE(int(state->channels[40].gangIndex), protectGangs ? 2 : 255);
        QCOMPARE(state->controlSelections[1].value, protectGangs ? 9u : 0u);
    }
    // With no filter at all a 1.3 state is treated as unprotected and loses its gangs.
    auto state = MakeState(NV_KIND_STATE, {1, 3, 0, 0});
    state->channels[7].gangIndex = 1;
    cNVData::MigrateNVData(*state, *state, nullptr);
    QCOMPARE(int(state->channels[7].gangIndex), 255);
}

void tst_live_state::migrationStepsByVersion_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<bool>("filtered");  // an all-zero filter but soft rotary 1 protected
    // Steps expected: 2 soft rotaries, 3 digital sockets and flags, 4 gangs,
    // 6 (names), 6 (the no-filter fields), 7 cue list, 8 polarity, 9 setup tabs.
    QTest::addColumn<QList<bool>>("steps");
    using L = QList<bool>;
    QTest::newRow("1.0") << 0 << 0 << false << L{true, true, true, true, true, true, true, true};
    // With a filter, the entries for digital sockets, no-filter fields, cue list and setup tabs
    // turn false, while names and polarity still run. The 1.4 and 1.5 rows show the same pattern.
    QTest::newRow("1.2 filtered") << 2 << 0 << true << L{true, false, true, true, false, false, true, false};
    QTest::newRow("1.3") << 3 << 0 << false << L{false, true, true, true, true, true, true, true};
    QTest::newRow("1.4") << 4 << 0 << false << L{false, false, false, true, true, true, true, true};
    QTest::newRow("1.4 filtered") << 4 << 0 << true << L{false, false, false, true, false, false, true, false};
    QTest::newRow("1.5") << 5 << 0 << false << L{false, false, false, false, false, true, true, true};
    QTest::newRow("1.5 filtered") << 5 << 0 << true << L{false, false, false, false, false, false, true, false};
    QTest::newRow("1.6") << 6 << 0 << false << L{false, false, false, false, false, false, false, false};
}

// Gives each field that a step touches a value the step would change, runs the migration once, and
// then checks step by step that the field was changed or left alone.
void tst_live_state::migrationStepsByVersion()
{
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(bool, filtered);
    QFETCH(QList<bool>, steps);
    NVDataHooks() = sNVDataHooks();
    LogCapture log;  // the filter items are installed by the scene-filter recipient, not here
    auto state = MakeState(NV_KIND_STATE, {1, UBYTE(minor), UBYTE(patch), 0});
    // Two rotaries get the same assignment, but the filter protects only rotary 1, so one run
    // shows both outcomes.
    for (int r : {0, 1})
    {
        UBYTE* a = state->softRotaries[r].assignment;
        a[0] = 7;
        a[1] = 1;
        a[3] = 9;
    }
    // Bits 6 and 7 are clear because steps 3 and 4 have to set them. The bits that other steps
    // clear start out set.
    state->optionFlags.words.sceneManagerFlags = 0x7F3F;
    state->optionFlags.libraryFlags = 0x0F;
    state->optionFlags.usbFlags = 0x03;
    state->optionFlags.flags17 = 0x1FFFF;
    std::memset(state->linkSourceDigital, 7, sizeof state->linkSourceDigital);
    std::memset(state->ioSinkDigital, 7, sizeof state->ioSinkDigital);
    std::memset(state->switchBytes, 0x55, sizeof state->switchBytes);
    state->controlSelections[2].value = 5;
    state->channels[4].gangIndex = 1;
    std::strcpy(state->channels[4].name, "Snare Top");
    std::strcpy(state->dcas[3].name, "Drums");
    // Puts seven bytes behind the NUL that ends "Drums". They are invisible in the name but show
    // whether the rest of the field is wiped.
    std::memset(state->dcas[3].name + 6, 'x', 7);
    std::memset(state->muteGroups[31].name, 'm', sizeof state->muteGroups[31].name);
    std::memset(state->softRotaries[2].name, 'r', sizeof state->softRotaries[2].name);
    state->mixerSwitches.carried26[1] = 0x42;  // byte 27 of the block
    state->cues[10].cueNumber = 500;
    state->crossfadeTimes[4] = 9;
    state->channels[5].insertReturn.flags = 1;
    state->fxInputs[15].route.flags = 1;
    state->mixerConfig.stereo[5] = 0xFFFFFFFFu;
    std::memset(state->controlSetup[1].name, 'z', sizeof state->controlSetup[1].name);

    auto filter = std::make_unique<sNVSceneFilter>();
    std::memset(filter.get(), 0, sizeof(sNVSceneFilter));
    filter->softRotaryBits[1] = 1;
    cNVData::MigrateNVData(*state, *state, filtered ? filter.get() : nullptr);
    const Image image = WriteImage(*state);
    // Points into the image, which therefore has to live until the last check. Reading the flags
    // here also tests where they are stored.
    const UBYTE* flags = image.data() + NV_OFS_OPTION_FLAGS;
    const UWORD smFlags = ReadLE16(flags + 18);

    // 2: rotaries whose assignment type is 7 take key function 2 (byte 25 is 1).
    QCOMPARE(int(state->softRotaries[0].assignment[3]), steps[0] ? 2 : 9);
    QCOMPARE(int(state->softRotaries[1].assignment[3]), steps[0] && !filtered ? 2 : 9);
    // 3: digital sockets, library flags, scene-manager bits 4-6.
    QCOMPARE(int(state->linkSourceDigital[127]), steps[1] ? 0 : 7);
    QCOMPARE(int(state->ioSinkDigital[0]), steps[1] ? 3 : 7);
    // Of the four bits set, bits 1 and 2 are cleared: 0x0F becomes 0x09.
    QCOMPARE(int(flags[4] & 0x0F), steps[1] ? 0x09 : 0x0F);  // bits 4-7 are fill
    QCOMPARE(bool(smFlags & 0x0040), steps[1]);
    // Bits 4 and 5 are cleared for versions up to 1.2 only. The 1.3 row runs step 3 as well but
    // keeps them.
    QCOMPARE(int(smFlags & 0x0030), steps[1] && minor <= 2 ? 0 : 0x30);
    // 4: gangs and control selections; the flag bit only without a filter.
    QCOMPARE(int(state->channels[4].gangIndex), steps[2] ? 255 : 1);
    QCOMPARE(state->controlSelections[2].value, steps[2] ? 0u : 5u);
    QCOMPARE(bool(smFlags & 0x0080), steps[2] && !filtered);
    // 6, always: names keep six characters.
    const char* expectedName = steps[3] ? "Snare " : "Snare Top";
    QCOMPARE(QString::fromLatin1(state->channels[4].name), QString(expectedName));
    // A DCA record takes 24 bytes in the image with the name at 11, so the name of DCA 3 starts 83
    // bytes into the block.
    const UBYTE* dca = image.data() + NV_OFS_DCA + 3 * 24 + 11;  // the name and the six bytes after it
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(dca), 13),
             steps[3] ? QByteArray("Drums\0\0\0\0\0\0\0\0", 13) : QByteArray("Drums\0xxxxxxx", 13));
    QCOMPARE(int(state->muteGroups[31].name[6]), steps[3] ? 0 : 'm');
    QCOMPARE(int(state->muteGroups[31].name[5]), int('m'));
    QCOMPARE(int(state->softRotaries[2].name[12]), steps[3] ? 0 : 'r');
    // 6, no filter only: exact bytes.
    const QByteArray rta(reinterpret_cast<const char*>(image.data() + NV_OFS_RTA), 24);
    if (steps[4])
    {
        // fromHex skips the blanks, which are there for reading. The text holds two records of 12
        // bytes, 24 in all.
        QCOMPARE(rta, QByteArray::fromHex("0000d118b83f00808800 00ff 5a00d118b83f00808801 01ff"));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(state->switchBytes), 12), QByteArray(12, 0));
        // The 0x42 set in byte 27 of the block turns up one byte further on, at 28. Without this
        // step that byte stays 0.
        QCOMPARE(int(image[NV_OFS_MIXER_SWITCHES + 28]), 0x42);
        QCOMPARE(ReadLE16(image.data() + NV_OFS_WORD_BEFORE_CUES), UWORD(0x9400));
        QCOMPARE(int(flags[3]), 0x02);
        // Bits 8 to 12 started with all five set and now hold 3.
        QCOMPARE(int((smFlags >> 8) & 0x1F), 3);
        // Bit 8 of the 17 flags is cleared. It is the lowest bit of the second byte, hence 0xFE,
        // while the first byte stays 0xFF.
        QCOMPARE(int(flags[21]), 0xFE);
        QCOMPARE(int(flags[20]), 0xFF);
    }
    else
    {
        QCOMPARE(rta, QByteArray(24, 0));
        QCOMPARE(int(image[NV_OFS_MIXER_SWITCHES + 28]), 0);
        QCOMPARE(int(flags[3]), 0x03);
        QCOMPARE(int(flags[21]), 0xFF);
        QCOMPARE(int(state->switchBytes[11]), 0x55);
    }
    // 7: the cue list, no filter only.
    QCOMPARE(int(state->cues[10].cueNumber), steps[5] ? 11 : 500);
    QCOMPARE(int(state->crossfadeTimes[4]), steps[5] ? 0 : 9);
    // Bits 13 and 14 go together with the cue list.
    QCOMPARE(int(smFlags & 0x6000), steps[5] ? 0 : 0x6000);
    // 8: polarity bits, and the word after the mic mixer block.
    QCOMPARE(int(state->channels[5].insertReturn.flags), steps[6] ? 0 : 1);
    QCOMPARE(int(state->fxInputs[15].route.flags), steps[6] ? 0 : 1);
    // 9: no filter only.
    QCOMPARE(state->mixerConfig.stereo[5], steps[7] ? 0xFFF83FFFu : 0xFFFFFFFFu);
    QCOMPARE(state->globalFilter.recallBits & 0x60u, steps[7] ? 0x60u : 0u);
    // Reads six characters, so the NUL after "Tab 2" is checked too. The number is the index plus
    // one.
    QCOMPARE(QString::fromLatin1(state->controlSetup[1].name, 6),
             steps[7] ? QString("Tab 2") + QChar(0) : QString("zzzzzz"));
    if (steps[7])
    {
        QCOMPARE(int(state->controlSetup[1].entries[47].type), 255);
        QCOMPARE(state->controlSetup[1].entries[47].value, 0xFFFFFFFFu);
    }
    // Always the current version.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(image.data() + NV_OFS_VERSION), 4),
             QByteArray::fromHex("01060101"));
}

void tst_live_state::migrationPolarityThroughFilter()
{
    // Bits 14, 16 and 18 of the global bits protect the polarity of the Local,
    // link-port and I/O-port outputs; strip routes and FX inputs always lose it.
    for (ULONG bits : {0u, (1u << 14) | (1u << 16) | (1u << 18)})
    {
        auto state = MakeState(NV_KIND_STATE, {1, 5, 0, 0});
        state->localSinks[43].flags = 1;
        state->linkSinks[127].flags = 1;
        state->ioSinks[0].flags = 1;
        // Flags of 3 become 2 in both passes, since no bit in this filter covers strip routes.
        state->channels[121].compSideChain.flags = 3;
        state->fxInputs[0].route.flags = 1;
        auto filter = std::make_unique<sNVSceneFilter>();
        std::memset(filter.get(), 0, sizeof(sNVSceneFilter));
        filter->globalBits = bits;
        cNVData::MigrateNVData(*state, *state, filter.get());
        const int kept = bits ? 1 : 0;
        QCOMPARE(int(state->localSinks[43].flags), kept);
        QCOMPARE(int(state->linkSinks[127].flags), kept);
        QCOMPARE(int(state->ioSinks[0].flags), kept);
        QCOMPARE(int(state->channels[121].compSideChain.flags), 2);
        QCOMPARE(int(state->fxInputs[0].route.flags), 0);
        // The two bytes are 04 and 06, read with the low byte first. They are written whether or
        // not the sinks are protected.
        QCOMPARE(ReadLE16(state->ammWord), UWORD(0x0604));
    }
}

void tst_live_state::registryFXUnitAndIdentity()
{
    mHub->mNVData->Data().fx[4].progType = 30;
    // The registry lookup has to read the live state at the time of the call: the program number
    // was written to unit 4 directly, without a message.
    QCOMPARE(mHub->GetNVValueForParam(4, 0, 26, nullptr), 30u);
    mHub->SetBoxInfo(1, 1, 6, 1, 1234, 0);
    QCOMPARE(int(mHub->GetBoxId()), 1);
    // The box id has to reach the socket mapper as well, so that the hub and its mapper agree on
    // which box this is.
    QCOMPARE(int(mHub->mSocketMapper->GetBoxId()), 1);
    QVERIFY(LiveSystem() == mHub);
}

void tst_live_state::cleanAMMChannelList()
{
    auto state = MakeState();
    state->mixerConfig.stereo[0] = 1;  // inputs 0 and 1 linked
    // This state does not become the live one, so the test has to build the channel table from its
    // links before the list is cleaned.
    RebuildChannelTable(*state);
    // 255 marks a free place. Starting from an empty list leaves the four entries below as the
    // only ones to judge.
    for (auto& ch : state->amm.channels)
        ch = 255;
    state->amm.channels[0] = 0;    // left of a linked pair
    state->amm.channels[1] = 1;    // right of a linked pair
    state->amm.channels[2] = 5;    // mono input
    state->amm.channels[3] = 130;  // no such channel
    cNVData::CleanAMMChannelList(*state);
    // Both halves of a linked pair are taken out, not just the right one, and so is channel 130,
    // which lies past 121. The list is not closed up: the mono input stays in place 2.
    QCOMPARE(int(state->amm.channels[0]), 255);
    QCOMPARE(int(state->amm.channels[1]), 255);
    QCOMPARE(int(state->amm.channels[2]), 5);
    QCOMPARE(int(state->amm.channels[3]), 255);
}

QTEST_MAIN(tst_live_state)
#include "tst_live_state.moc"
