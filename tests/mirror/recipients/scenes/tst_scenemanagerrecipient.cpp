/*
 * Exercises the scene manager recipient, which keeps 300 scene slots, the cue list, the current
 * and next positions, crossfade times, default scenes and the show scene; a few checks at the end
 * cover the show manager. Tests build a message with the local helpers, pass it through send() to
 * EntrypointMessage, and then compare slots, live data, listeners and log with what the message
 * should have caused. Several results depend on the connection, so a test calls online() before it
 * sends. The hub is shared by the run and reset before each row.
 */
#include <QtTest>
#include <cstring>
#include <memory>

#include "scenetestsupport.h"
#include "support/logcapture.h"
#include "support/sceneimage.h"

using namespace sceneimage;

namespace
{
constexpr UBYTE D = DEST_SCENEMANAGER;

// A scene cache reply of `length` bytes whose record i has flags f(i) and the
// name "Scene i" (record 7 holds a 16-character name and byte 17 = 0x55).
cCMNetMessage CacheReply(ULONG length)
{
    // The bytes that no record fills are left as Msg made them; the 6000-byte message has such a
    // tail behind its last record.
    cCMNetMessage m = Msg(D, {PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY}, length);
    for (ULONG i = 0; i < kNumSceneSlots; ++i)
    {
        // Records are 18 bytes long and start after a 7-byte header: record 299 begins at 5389 and
        // ends at 5407, the length of a full reply.
        const ULONG o = 7 + 18 * i;
        // With 5406 bytes the last record no longer fits, and writing it would run past the end of
        // the message.
        if (o + 18 > length)
            break;
        // The high four bits are noise that the recipient has to strip. The low four repeat every
        // 16 slots, so records with and without the stored bit (0) and the filter bit (3) occur
        // throughout.
        m[o] = UBYTE(0xF0 | (i % 16));
        const QByteArray name = i == 7 ? QByteArray("ABCDEFGHIJKLMNOP") : QByteArray("Scene ") + QByteArray::number(i);
        std::memcpy(m.GetData() + o + 1, name.constData(), size_t(name.size()));
        // Occupies the place of the string terminator, so that a name of 16 characters would run
        // on if the recipient did not zero it.
        m[o + 17] = 0x55;
    }
    return m;
}

// Puts a state image behind the 7-byte header, with the scene word in bytes 3 and 4. `cut` drops
// bytes from the end of the image and must not exceed its size.
cCMNetMessage SceneImageMessage(UBYTE param, UWORD word, const Image& image, ULONG cut = 0)
{
    cCMNetMessage m = Msg(D, {param, UBYTE(word & 0xFF), UBYTE(word >> 8)}, ULONG(7 + image.size() - cut));
    std::memcpy(m.GetData() + 7, image.data(), image.size() - cut);
    return m;
}
}  // namespace

class tst_scenemanagerrecipient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SceneHub> mHub;
    cSceneManagerRecipient* R() { return mHub->scenes; }
    sNVData& live() { return mHub->live(); }
    // The message is copied, so a test can send the same one again or change it afterwards.
    void send(cCMNetMessage m, cCMNetObject* sender = nullptr) { R()->EntrypointMessage(m, sender); }

private slots:
    void initTestCase() { mHub = std::make_unique<SceneHub>(); }
    void cleanupTestCase() { mHub.reset(); }
    void init() { mHub->Reset(); }

    // Fixes the state that the other tests start from, and the limits: slot 299 exists, 300 gives
    // null for both the scene and its cache record.
    void construction()
    {
        QCOMPARE(R()->FirstStoredSceneIndex(), kNoScene);
        QCOMPARE(R()->CurrentScene(), UWORD(0));
        QCOMPARE(R()->CurrentCue(), UWORD(0));
        QCOMPARE(R()->NextScene(), UWORD(0));
        QCOMPARE(R()->NextCue(), UWORD(0));
        QVERIFY(R()->GetScene(299) != nullptr);
        QVERIFY(R()->GetScene(300) == nullptr);
        QVERIFY(!R()->GetScene(0)->IsValid());
        QCOMPARE(R()->NumParams(), size_t(51));
        QCOMPARE(R()->NumChannels(), size_t(300));
        QCOMPARE(QString(R()->GetClassName()), QString("cSceneManagerRecipient"));
        QCOMPARE(R()->SceneCache(0)->flags, UBYTE(0));
        QVERIFY(R()->SceneCache(300) == nullptr);
        // Two slots are marked so that the answer shows the lowest stored index being returned,
        // not the last one marked.
        R()->GetScene(42)->SetValid(true);
        R()->GetScene(200)->SetValid(true);
        QCOMPARE(R()->FirstStoredSceneIndex(), UWORD(42));
        QCOMPARE(cSceneManagerRecipient::DefaultSceneName(1), std::string("Scene 1"));
    }

    void sceneCacheReply_data()
    {
        QTest::addColumn<ULONG>("length");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("applied");
        QTest::newRow("5406 bytes") << ULONG(5406) << true << false;
        QTest::newRow("5407 bytes online") << ULONG(5407) << true << true;
        QTest::newRow("5407 bytes offline") << ULONG(5407) << false << true;
        QTest::newRow("longer online") << ULONG(6000) << true << true;
    }
    // The reply updates the cache in both connection states, but the slots take over its flags and
    // names just when online. The length is a minimum: 5407 and 6000 bytes pass, 5406 is refused
    // as a whole.
    void sceneCacheReply()
    {
        QFETCH(ULONG, length);
        QFETCH(bool, online);
        QFETCH(bool, applied);
        if (online)
            mHub->online();
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY, 0);
        send(CacheReply(length));
        // A refused reply is not informed, in contrast to several other messages of this
        // recipient.
        QCOMPARE(l.count(), applied ? 1 : 0);
        if (!applied)
        {
            // No record may have been taken, not even the 299 that were complete in the short
            // message.
            for (UWORD i = 0; i < kNumSceneSlots; ++i)
                QCOMPARE(R()->SceneCache(i)->flags, UBYTE(0));
            QCOMPARE(R()->FirstStoredSceneIndex(), kNoScene);
            return;
        }
        for (UWORD i = 0; i < kNumSceneSlots; ++i)
        {
            const sSceneCache* c = R()->SceneCache(i);
            // Slot 20, for instance, was sent 0xF4 and must hold 4.
            QCOMPARE(c->flags, UBYTE(i % 16));  // bits 4-7 cleared
            QCOMPARE(c->terminator, UBYTE(0));  // byte 17 forced to 0
        }
        QCOMPARE(QByteArray(R()->SceneCache(299)->name), QByteArray("Scene 299"));
        // Read with an explicit length because all 16 places are used by the name.
        QCOMPARE(QByteArray(R()->SceneCache(7)->name, 16), QByteArray("ABCDEFGHIJKLMNOP"));
        // Slots follow the cache only while a normal online connection runs.
        cScene* s7 = R()->GetScene(7);  // flags 7: stored, bits 1 and 2, no filter
        cScene* s9 = R()->GetScene(9);  // flags 9: stored, has filter
        cScene* s2 = R()->GetScene(2);  // flags 2: not stored
        if (online)
        {
            QVERIFY(s7->IsValid());
            QCOMPARE(QString::fromStdString(s7->GetName()), QString("ABCDEFGHIJKLMNOP"));
            QVERIFY(!s7->HasFilter());
            QVERIFY(s9->IsValid());
            QVERIFY(s9->HasFilter());
            QVERIFY(!s2->IsValid());
            // Slot 0 was sent flags 0, so slot 1 is the first with the stored bit.
            QCOMPARE(R()->FirstStoredSceneIndex(), UWORD(1));
            const sSceneInfo info = R()->GetSceneInfo(9);
            QVERIFY(info.stored);
            QVERIFY(info.hasFilter);
            QCOMPARE(QString::fromStdString(info.name), QString("Scene 9"));
        }
        else
        {
            // Offline the cache is full by now, yet the slots still report nothing stored.
            QCOMPARE(R()->FirstStoredSceneIndex(), kNoScene);
            QCOMPARE(QString::fromStdString(s7->GetName()), QString());
        }
    }

    // A slot the cache fills keeps its flags and name in a record until the
    // slot's scene is first asked for.  What the slot reports must not depend
    // on that: before and after, and the scene it becomes, all match a scene
    // populated from the same record.
    void slotFilledFromCache_data()
    {
        // The rows vary the two flag bits on their own and together, and names that are awkward as
        // text: no terminator within the field, control bytes, and a first byte of 0xFF.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("leaveOnline");  // editor sync after the reply
        QTest::newRow("stored") << 0x01 << QByteArray("Verse") << false;
        QTest::newRow("stored with filter") << 0x09 << QByteArray("Chorus") << false;
        QTest::newRow("filter, not stored") << 0x08 << QByteArray() << false;
        QTest::newRow("16 characters") << 0x07 << QByteArray("ABCDEFGHIJKLMNOP") << false;
        QTest::newRow("control bytes") << 0x01 << QByteArray("A\x01\x7f\x80Z") << false;
        QTest::newRow("first byte 0xFF") << 0x01 << QByteArray("\xffName") << false;
        QTest::newRow("filter flag after leaving online") << 0x09 << QByteArray("Bridge") << true;
    }
    void slotFilledFromCache()
    {
        QFETCH(int, flags);
        QFETCH(QByteArray, name);
        QFETCH(bool, leaveOnline);
        constexpr UWORD kSlot = 123;
        // Zeroed first, so a name shorter than 16 characters is followed by zeros.
        sSceneCache record{};
        record.flags = UBYTE(flags);
        std::memcpy(record.name, name.constData(), size_t(name.size()));
        mHub->online();
        cCMNetMessage reply = Msg(D, {PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY}, kSceneCacheReplyLength);
        // Record 123 starts at 7 + 18 * 123 = 2221. The rest of the reply stays empty, which makes
        // slot 123 the only candidate for the first stored scene.
        std::memcpy(reply.GetData() + 7 + sizeof(sSceneCache) * kSlot, &record, sizeof record);
        send(reply);
        if (leaveOnline)
            R()->ConnectionModeChanged(false, true);

        auto reference = std::make_unique<cScene>();
        // PopulateSceneFromSceneCache expects a scene marked to ignore online data and logs a
        // complaint otherwise, so the mark is set before the call and given its final value after
        // it.
        reference->SetIgnoreOnlineData(true);
        cSceneManagerRecipient::PopulateSceneFromSceneCache(reference.get(), &record);
        reference->SetIgnoreOnlineData(!leaveOnline);

        // Must come before GetScene(): that call turns the record into a scene, and these two
        // answers have to be taken while the slot is still a record.
        const sSceneInfo before = R()->GetSceneInfo(kSlot);
        const UWORD firstBefore = R()->FirstStoredSceneIndex();
        QCOMPARE(firstBefore, (flags & 1) ? kSlot : kNoScene);
        // From here on the slot holds a real scene, which is compared with the reference down to
        // the bytes of its data and its image.
        cScene* scene = R()->GetScene(kSlot);
        QVERIFY(scene != nullptr);
        QCOMPARE(scene->IsValid(), reference->IsValid());
        QCOMPARE(scene->IgnoreOnlineData(), reference->IgnoreOnlineData());
        QCOMPARE(scene->HasFilterFlag(), reference->HasFilterFlag());
        QCOMPARE(scene->HasFilter(), reference->HasFilter());
        QCOMPARE(Raw(&scene->Data(), sizeof(sNVData)), Raw(&reference->Data(), sizeof(sNVData)));
        QCOMPARE(Raw(scene->Image(), NV_IMAGE_SIZE), Raw(reference->Image(), NV_IMAGE_SIZE));

        const sSceneInfo after = R()->GetSceneInfo(kSlot);
        QCOMPARE(R()->FirstStoredSceneIndex(), firstBefore);
        // Both answers go through the same checks, so a difference between the record and the
        // scene fails on one of the two passes.
        for (const sSceneInfo* info : {&before, &after})
        {
            // A cache record carries no format or version, so both are reported as zero even for a
            // stored scene.
            QCOMPARE(info->format, ULONG(0));
            QCOMPARE(Raw(info->version, 4), QByteArray(4, 0));
            QCOMPARE(info->stored, reference->IsValid());
            QCOMPARE(info->hasFilter, reference->HasFilter());
            QCOMPARE(QString::fromStdString(info->name), QString::fromStdString(reference->GetName()));
        }
    }

    void sceneCleared_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("online, done") << true << true << true;
        QTest::newRow("online, not done") << true << false << false;
        QTest::newRow("offline, done") << false << true << false;
    }
    // A slot is cleared just when the connection is online and the message reports completion; the
    // cues that pointed at the scene then lose it.
    void sceneCleared()
    {
        QFETCH(bool, online);
        QFETCH(bool, done);
        QFETCH(bool, cleared);
        if (online)
            mHub->online();
        R()->GetScene(12)->SetValid(true);
        // Emptied first, so that exactly the three cues set below refer to a scene.
        for (int k = 0; k < NV_NUM_CUES; ++k)
            live().cues[k].scene = kNoScene;
        live().cues[3].scene = 12;
        live().cues[40].scene = 12;
        // Points at the next scene and must survive in each row.
        live().cues[41].scene = 13;
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_SCENE_CLEARED, 0);
        // 0x20 in byte 4 is bit 13 of the scene word, giving 0x200C: scene 12, done. Listeners are
        // informed with or without it.
        send(Msg(D, {PARAM_SCENEMANAGER_SCENE_CLEARED, 12, UBYTE(done ? 0x20 : 0x00), 0, 0}));
        QCOMPARE(l.count(), 1);
        QCOMPARE(R()->GetScene(12)->IsValid(), !cleared);
        QCOMPARE(live().cues[3].scene, cleared ? kNoScene : UWORD(12));
        QCOMPARE(live().cues[40].scene, cleared ? kNoScene : UWORD(12));
        QCOMPARE(live().cues[41].scene, UWORD(13));
    }

    // Three conditions must hold together: online, done, and an image that is complete to the last
    // byte. Each failing row breaks one of them.
    void sceneStored_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("done");
        QTest::addColumn<ULONG>("cut");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("online, done, whole image") << true << true << ULONG(0) << true;
        QTest::newRow("online, done, one byte short") << true << true << ULONG(1) << false;
        QTest::newRow("online, done, header only") << true << true << ULONG(131000) << false;
        QTest::newRow("online, not done") << true << false << ULONG(0) << false;
        QTest::newRow("offline") << false << true << ULONG(0) << false;
    }
    void sceneStored()
    {
        QFETCH(bool, online);
        QFETCH(bool, done);
        QFETCH(ULONG, cut);
        QFETCH(bool, parsed);
        if (online)
            mHub->online();
        auto state = MakeState(NV_KIND_SCENE);
        std::strcpy(state->name, "Stored");
        // One filter bit is enough for the slot to report a filter, so HasFilter() shows that the
        // image was parsed and not just the name taken over.
        state->sceneFilter.channelBits[3] = 1;
        const Image image = WriteImage(*state);
        LogCapture log;
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_SCENE_STORED, 0);
        // Scene 257 needs more than one byte, so a recipient that read only byte 3 would end up in
        // slot 1.
        const UWORD word = UWORD(257 | (done ? kSceneWordDone : 0));
        send(SceneImageMessage(PARAM_SCENEMANAGER_SCENE_STORED, word, image, cut));
        QCOMPARE(l.count(), 1);  // informed in every case
        cScene* slot = R()->GetScene(257);
        QCOMPARE(slot->IsValid(), parsed);
        QCOMPARE(QString::fromStdString(slot->GetName()), parsed ? QString("Stored") : QString());
        QCOMPARE(slot->HasFilter(), parsed);
        // The length is complained about just when the image would have been used; the other rows
        // stop earlier and are not checked for it.
        if (online && done && cut)
            QVERIFY(log.contains("Unexpected Length"));
    }

    // An image of the right length can still be refused when it is parsed. The slot then loses its
    // earlier stored state and keeps a text that tells why.
    void sceneStoredBadImageLeavesSlotInvalid()
    {
        mHub->online();
        Image image = MakeValidImage(NV_KIND_SCENE);
        WriteLE32(image.data() + NV_SENTINEL_OFFSETS[4], 0);  // a broken sentinel
        // Set so that the check below proves the failure cleared it; a fresh slot would be invalid
        // anyway.
        R()->GetScene(4)->SetValid(true);
        LogCapture log;
        send(SceneImageMessage(PARAM_SCENEMANAGER_SCENE_STORED, UWORD(4 | kSceneWordDone), image));
        QVERIFY(!R()->GetScene(4)->IsValid());
        QVERIFY(!R()->GetScene(4)->ErrorText().empty());
    }

    void nextAndCurrentScene()
    {
        // Scene 0x012C is 300 and cue 0x0007 is 7. The number is kept as sent, although the last
        // slot is 299.
        send(Msg(D, {PARAM_SCENEMANAGER_NEXT_SCENE, 0x2C, 0x01, 0x07, 0x00}));
        QCOMPARE(R()->NextScene(), UWORD(300));
        QCOMPARE(R()->NextCue(), UWORD(7));
        QCOMPARE(R()->GetNVValueForParam(0, 0, PARAM_SCENEMANAGER_NEXT_SCENE, nullptr), ULONG(300));
        // The word is 0x6105; without bits 12 to 15 the scene is 0x105, or 261.
        send(Msg(D, {PARAM_SCENEMANAGER_CURRENT_SCENE, 0x05, 0x61, 0, 0}));  // flags in bits 12-15
        QCOMPARE(R()->CurrentScene(), UWORD(0x105));
    }

    // Current scene and cue end at byte 11, next scene and cue at byte 15. A reply between those
    // lengths updates the first pair and leaves the second as it was.
    void statusReply_data()
    {
        QTest::addColumn<ULONG>("length");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("currentCue");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("nextCue");
        QTest::newRow("15 bytes") << ULONG(15) << 4 << 2 << 5 << 3;
        QTest::newRow("11 bytes keeps next") << ULONG(11) << 4 << 2 << 9 << 8;
        QTest::newRow("14 bytes keeps next") << ULONG(14) << 4 << 2 << 9 << 8;
        QTest::newRow("10 bytes refused") << ULONG(10) << 1 << 1 << 9 << 8;
    }
    void statusReply()
    {
        QFETCH(ULONG, length);
        QFETCH(int, current);
        QFETCH(int, currentCue);
        QFETCH(int, next);
        QFETCH(int, nextCue);
        // Starting values that differ from those in the reply, so "kept" and "updated" can be told
        // apart.
        send(Msg(D, {PARAM_SCENEMANAGER_NEXT_SCENE, 9, 0, 8, 0}));
        send(Msg(D, {PARAM_SCENEMANAGER_CURRENT_SCENE, 1, 0, 0, 0}));
        // From byte 7 on come four 16-bit numbers, low byte first: current scene 4, its cue 2,
        // next scene 5, its cue 3.
        cCMNetMessage m = Msg(D, {PARAM_SCENEMANAGER_STATUS_PULL_REPLY, 0, 0, 0, 0, 4, 0, 2, 0, 5, 0, 3, 0}, 15);
        m.SetLength(length);
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_STATUS_PULL_REPLY, 0);
        send(m);
        // Informed even for the 10-byte reply, which changes nothing.
        QCOMPARE(l.count(), 1);
        QCOMPARE(int(R()->CurrentScene()), current);
        // The cue of the current scene is read with it.
        if (length >= 11)
            QCOMPARE(int(R()->CurrentCue()), currentCue);
        QCOMPARE(int(R()->NextScene()), next);
        QCOMPARE(int(R()->NextCue()), nextCue);
        QCOMPARE(int(R()->GetNVValueForParam(0, 0, PARAM_SCENEMANAGER_NEXT_SCENE, nullptr)), next);
    }

    void switches_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("bit");
        QTest::newRow("cue list active") << int(PARAM_SCENEMANAGER_CUELIST_ACTIVE) << 13;
        QTest::newRow("auto increment") << int(PARAM_SCENEMANAGER_AUTO_INCREMENT) << 14;
    }
    // Each switch is one bit of a shared flag word, so setting and clearing it must keep the
    // others: 0x1001 becomes 0x3001 for bit 13 or 0x5001 for bit 14, and then 0x1001 again.
    void switches()
    {
        QFETCH(int, param);
        QFETCH(int, bit);
        // A reference into the live data, so the comparisons below see what the messages did.
        UWORD& flags = live().optionFlags.words.sceneManagerFlags;
        flags = 0x1001;
        send(Msg(D, {UBYTE(param), 0x03, 0, 0, 0}));  // bit 0 of byte 3 only
        QCOMPARE(flags, UWORD(0x1001 | (1u << bit)));
        QCOMPARE(R()->GetNVValueForParam(0, 0, UBYTE(param), nullptr), ULONG(1));
        // The value is not zero, but its bit 0 is clear, and that switches the bit off.
        send(Msg(D, {UBYTE(param), 0x02, 0, 0, 0}));
        QCOMPARE(flags, UWORD(0x1001));
        QCOMPARE(R()->GetNVValueForParam(0, 0, UBYTE(param), nullptr), ULONG(0));
    }

    void crossfade()
    {
        // The word 0x4101 names scene 0x101, or 257, once bits 12 to 15 are removed; the time
        // follows as 0x1234.
        send(Msg(D, {PARAM_SCENEMANAGER_CROSSFADE, 0x01, 0x41, 0x34, 0x12}));
        QCOMPARE(live().crossfadeTimes[257], UWORD(0x1234));
        QCOMPARE(R()->GetCrossFade(257), UWORD(0x1234));
        // Bits 0-11 of 0x0FFF name scene 4095: nothing changes.
        const QByteArray before = Raw(live().crossfadeTimes, sizeof live().crossfadeTimes);
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_CROSSFADE, 0);
        // An index of 4095 would lie far past the table if it were used unchecked. The message is
        // still informed.
        send(Msg(D, {PARAM_SCENEMANAGER_CROSSFADE, 0xFF, 0x0F, 1, 0}));
        QCOMPARE(Raw(live().crossfadeTimes, sizeof live().crossfadeTimes), before);
        QCOMPARE(l.count(), 1);
        // A scene without an entry in the table reads as no crossfade time.
        QCOMPARE(R()->GetCrossFade(300), UWORD(0));
    }

    void cueListReply_data()
    {
        QTest::addColumn<ULONG>("length");
        QTest::addColumn<bool>("applied");
        QTest::newRow("2407 bytes") << ULONG(2407) << true;
        QTest::newRow("2406 bytes") << ULONG(2406) << false;
        QTest::newRow("7 bytes") << ULONG(7) << false;
    }
    // The list is taken whole or not at all: 300 entries of 8 bytes behind the 7-byte header make
    // 2407 bytes, and one byte less leaves each cue as it was.
    void cueListReply()
    {
        QFETCH(ULONG, length);
        QFETCH(bool, applied);
        cCMNetMessage m = Msg(D, {PARAM_SCENEMANAGER_CUELIST}, 2407);
        for (int i = 0; i < NV_NUM_CUES; ++i)
        {
            UBYTE* p = m.GetData() + 7 + 8 * i;
            // The fields are derived from the index so that swapped or shifted entries show. Cue
            // 123 gets hundredths 3, tenths 2, number 223 and scene 176.
            p[0] = UBYTE(i % 10);
            p[1] = UBYTE((i / 10) % 10);
            WriteLE16(p + 2, UWORD(i + 100));
            WriteLE16(p + 4, UWORD(299 - i));
            // The last two bytes of an entry are filled with a pattern, so a reader that used a
            // wrong offset would pick up odd numbers.
            p[6] = 0xAA;
            p[7] = 0xBB;
        }
        m.SetLength(length);
        // A value that no untouched cue could be confused with: for a refused list the 9s have to
        // be still there.
        for (sNVCueEntry& c : live().cues)
            c = sNVCueEntry{9, 9, 9, 9};
        LogCapture log;
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_CUELIST, 0);
        send(m);
        QCOMPARE(l.count(), 1);
        for (int i = 0; i < NV_NUM_CUES; ++i)
        {
            const sNVCueEntry c = R()->GetCueEntry(UWORD(i));
            if (applied)
            {
                QCOMPARE(int(c.hundredths), i % 10);
                QCOMPARE(int(c.tenths), (i / 10) % 10);
                QCOMPARE(int(c.cueNumber), i + 100);
                QCOMPARE(int(c.scene), 299 - i);
            }
            else
            {
                QCOMPARE(int(c.cueNumber), 9);
                QCOMPARE(int(c.scene), 9);
            }
        }
        QCOMPARE(log.contains("Unexpected Length"), !applied);
    }

    // The typed form with at least 11 bytes carries the cue data. The short form counts as
    // incomplete even when it is 11 bytes long, and cue 300 is complete but outside the table, so
    // it is ignored without the log line.
    void cueAdded_data()
    {
        QTest::addColumn<UBYTE>("framing");
        QTest::addColumn<ULONG>("length");
        QTest::addColumn<int>("cue");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("expectedMore");
        QTest::newRow("typed, 11 bytes") << UBYTE(1) << ULONG(11) << 17 << true << false;
        QTest::newRow("short form") << UBYTE(0) << ULONG(7) << 17 << false << true;
        QTest::newRow("short form, 11 bytes") << UBYTE(0) << ULONG(11) << 17 << false << true;
        QTest::newRow("typed, 10 bytes") << UBYTE(1) << ULONG(10) << 17 << false << true;
        QTest::newRow("typed, cue 300") << UBYTE(1) << ULONG(11) << 300 << false << false;
    }
    void cueAdded()
    {
        QFETCH(UBYTE, framing);
        QFETCH(ULONG, length);
        QFETCH(int, cue);
        QFETCH(bool, applied);
        QFETCH(bool, expectedMore);
        for (sNVCueEntry& c : live().cues)
            c = sNVCueEntry{0, 0, 0, kNoScene};
        const QByteArray before = Raw(live().cues, sizeof live().cues);
        // Bytes 3 and 4 hold scene 44, bytes 5 and 6 the cue, byte 7 the hundredths, byte 8 the
        // tenths, and bytes 9 and 10 the cue number 12.
        cCMNetMessage m = Msg(
            D, {PARAM_SCENEMANAGER_CUELIST_ADDED, 44, 0, UBYTE(cue & 0xFF), UBYTE(cue >> 8), 4, 3, 12, 0}, 0, framing);
        m.SetLength(length);
        LogCapture log;
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_CUELIST_ADDED, 0);
        send(m);
        // Informed in each row, including those that change no cue.
        QCOMPARE(l.count(), 1);
        QCOMPARE(log.contains("cSceneManagerRecipient::EntrypointMessage(...) PARAM_SCENEMANAGER_CUELIST_ADDED - "
                              "Expected More Data"),
                 expectedMore);
        if (!applied)
        {
            QCOMPARE(Raw(live().cues, sizeof live().cues), before);
            return;
        }
        const sNVCueEntry c = R()->GetCueEntry(UWORD(cue));
        QCOMPARE(int(c.hundredths), 4);
        QCOMPARE(int(c.tenths), 3);
        QCOMPARE(int(c.cueNumber), 12);
        QCOMPARE(int(c.scene), 44);
    }

    // Removing a cue empties its scene but does not move the others up. Changing a number rewrites
    // the three number fields and keeps the scene.
    void cueRemovedAndNumber()
    {
        for (sNVCueEntry& c : live().cues)
            c = sNVCueEntry{1, 2, 3, 4};
        // 0x012B is 299, the last cue; the neighbour 298 must keep its scene.
        send(Msg(D, {PARAM_SCENEMANAGER_CUELIST_REMOVED, 0x2B, 0x01, 0, 0}));  // cue 299
        QCOMPARE(live().cues[299].scene, kNoScene);
        QCOMPARE(live().cues[298].scene, UWORD(4));
        send(Msg(D, {PARAM_SCENEMANAGER_CUELIST_REMOVED, 0x2C, 0x01, 0, 0}));  // cue 300: nothing
        // Cue 5 in bytes 3 and 4, then two unused bytes, then 7 hundredths, 8 tenths and number
        // 0x0010, which is 16.
        send(Msg(D, {PARAM_SCENEMANAGER_CUE_NUMBER_CHANGED, 5, 0, 0, 0, 7, 8, 0x10, 0x00}));
        QCOMPARE(int(live().cues[5].hundredths), 7);
        QCOMPARE(int(live().cues[5].tenths), 8);
        QCOMPARE(int(live().cues[5].cueNumber), 16);
        QCOMPARE(int(live().cues[5].scene), 4);
        // Shorter than 11 bytes: refused, still informed.
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_CUE_NUMBER_CHANGED, 0);
        // Eight bytes behind the two of the header make 10, so the high byte of the cue number is
        // lacking.
        cCMNetMessage shortMsg = Msg(D, {PARAM_SCENEMANAGER_CUE_NUMBER_CHANGED, 6, 0, 0, 0, 7, 8, 0x10});
        send(shortMsg);
        QCOMPARE(l.count(), 1);
        QCOMPARE(int(live().cues[6].hundredths), 1);
        send(Msg(D, {PARAM_SCENEMANAGER_CUELIST_ALL_REMOVED, 0, 0, 0, 0}));
        for (const sNVCueEntry& c : live().cues)
            QCOMPARE(c.scene, kNoScene);
        // An index past the table gives an entry without a scene, the same as a removed cue.
        QCOMPARE(R()->GetCueEntry(300).scene, kNoScene);
    }

    void sceneFilterReply_data()
    {
        QTest::addColumn<ULONG>("length");
        QTest::addColumn<ULONG>("scene");
        QTest::addColumn<bool>("applied");
        QTest::newRow("whole block") << ULONG(1403) << ULONG(20) << true;
        QTest::newRow("one byte short") << ULONG(1402) << ULONG(20) << false;
        QTest::newRow("scene 300") << ULONG(1403) << ULONG(300) << false;
    }
    // The reply carries a complete filter block: 7 bytes of header and 1396 of data make 1403. It
    // is copied as it stands, not built from a summary.
    void sceneFilterReply()
    {
        QFETCH(ULONG, length);
        QFETCH(ULONG, scene);
        QFETCH(bool, applied);
        cCMNetMessage m = Msg(D, {PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY}, 1403);
        // Unlike the 16-bit words of most messages here, the scene number fills the four bytes 3
        // to 6.
        WriteLE32(m.GetData() + 3, scene);
        // Word 10 of the block starts at byte 7 + 80 = 87 and recallBits at 7 + 1392 = 1399, so
        // the two values check both ends of the copy.
        WriteLE64(m.GetData() + 7 + 8 * 10, 0x0000004000000001ull);
        m[7 + 1392] = 0x20;
        m.SetLength(length);
        MessageRecorder keyed, other;
        keyed.listen(R(), PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY, 20);
        other.listen(R(), PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY, 0);
        send(m);
        // Listeners are keyed by the scene number, and hear of the short reply too. A listener on
        // key 0 gets nothing, although that key serves many other messages.
        QCOMPARE(keyed.count(), scene == 20 ? 1 : 0);
        QCOMPARE(other.count(), 0);
        const sNVSceneFilter& f = R()->GetScene(20)->Data().sceneFilter;
        QCOMPARE(f.channelBits[10], applied ? u64(0x0000004000000001ull) : u64(0));
        QCOMPARE(f.recallBits, applied ? ULONG(0x20) : ULONG(0));
    }

    // The key is the scene number from bytes 3 and 4: 0x0102 is 258.
    void filterPullRequestKey()
    {
        MessageRecorder keyed;
        keyed.listen(R(), PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST, 258);
        send(Msg(D, {PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST, 0x02, 0x01, 0, 0}));
        QCOMPARE(keyed.count(), 1);
    }

    // The last two values, 51 and 200, lie beyond the 51 parameters that the recipient has.
    void ignoredParameters_data()
    {
        QTest::addColumn<int>("param");
        for (int p : {1, 5, 8, 12, 16, 19, 23, 24, 29, 32, 36, 39, 51, 200})
            QTest::newRow(qPrintable(QString("param %1").arg(p))) << p;
    }
    void ignoredParameters()
    {
        QFETCH(int, param);
        MessageRecorder l;
        // Parameters from 51 on have no place to listen at, so for them just the live data is
        // checked.
        if (param < 51)
            l.listen(R(), UBYTE(param), 0);
        const QByteArray before = Raw(&live(), sizeof(sNVData));
        send(Msg(D, {UBYTE(param), 1, 0x20, 1, 0}));
        QCOMPARE(l.count(), 0);
        QCOMPARE(Raw(&live(), sizeof(sNVData)), before);
    }

    // These parameters are passed on to listeners without changing a value. One recorder listens
    // on four of them, so four messages give a count of 4.
    void informOnlyParameters()
    {
        MessageRecorder l;
        for (UBYTE p : {UBYTE(40), UBYTE(44), UBYTE(45), UBYTE(47)})
            l.listen(R(), p, 0);
        MessageRecorder sender;
        sender.listen(R(), 40, 0);
        for (UBYTE p : {UBYTE(40), UBYTE(44), UBYTE(45), UBYTE(47)})
            send(Msg(D, {p, 1, 0, 0, 0}), &sender);
        QCOMPARE(l.count(), 4);
        QCOMPARE(sender.count(), 0);  // the sender is skipped
    }

    void shortAndForeignMessages()
    {
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_NEXT_SCENE, 0);
        LogCapture log;
        cCMNetMessage shortMsg = Msg(D, {PARAM_SCENEMANAGER_NEXT_SCENE, 5, 0});
        // Five bytes without the cue. A short message of this kind is dropped without informing,
        // unlike a short status reply.
        send(shortMsg);
        QCOMPARE(R()->NextScene(), UWORD(0));
        QCOMPARE(l.count(), 0);
        QVERIFY(log.contains("Unexpected Length"));
        cCMNetMessage other = Msg(D, {PARAM_SCENEMANAGER_NEXT_SCENE, 5, 0, 0, 0});
        // The content is valid and would make scene 5 the next one; the type alone has it ignored.
        other.SetType(4);
        send(other);
        QCOMPARE(R()->NextScene(), UWORD(0));
        QCOMPARE(l.count(), 0);
        send(Msg(D, {PARAM_BASE_INIT, 0, 0, 0, 0}));
        QVERIFY(log.contains("cSceneManagerRecipient::EntrypointMessage - PARAM_BASE_INIT"));
    }

    void stateImage_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<ULONG>("cut");
        QTest::newRow("9") << 9 << ULONG(0);
        QTest::newRow("10") << 10 << ULONG(0);
        QTest::newRow("11") << 11 << ULONG(0);
        QTest::newRow("11 short") << 11 << ULONG(1);
    }
    // A complete image sent with parameter 9, 10 or 11 is loaded into the live state. Listeners
    // then hear of a show recall that carries the image, not of the parameter that was sent. A
    // short image has none of these effects.
    void stateImage()
    {
        QFETCH(int, param);
        QFETCH(ULONG, cut);
        auto base = std::make_unique<BaseRecorder>();
        // A reference to the table entry, so the assignment below really puts the recorder into
        // the hub.
        cRecipientBase*& slot = mHub->hub->mRecipients[100];
        cRecipientBase* const previous = slot;
        slot = base.get();
        // Puts the old entry back on each way out, including the early return of a failed
        // QCOMPARE. It is declared after `base`, so it runs before the recorder is freed and the
        // hub is not left with a dangling pointer.
        auto restore = qScopeGuard([&] { slot = previous; });
        auto state = MakeState();
        std::strcpy(state->name, "Loaded");
        const Image image = WriteImage(*state);
        MessageRecorder p2, self;
        p2.listen(R(), PARAM_SCENEMANAGER_SHOW_RECALL, 0);
        self.listen(R(), UBYTE(param), 0);
        LogCapture log;
        send(SceneImageMessage(UBYTE(param), 0, image, cut));
        QCOMPARE(self.count(), 0);
        if (cut)
        {
            QCOMPARE(p2.count(), 0);
            QVERIFY(base->got.isEmpty());
            QCOMPARE(QString(live().name), QString());
            QVERIFY(log.contains("Unexpected Length"));
            return;
        }
        QCOMPARE(QString(live().name), QString("Loaded"));
        // The order counts too: the recorder must get the pair 2, 3 before the pair 1, 3.
        QCOMPARE(base->got, (QList<QPair<int, int>>{{2, 3}, {1, 3}}));
        QCOMPARE(p2.count(), 1);
        // Byte 2 holds parameter 2, the show recall, and the word after it is 3.
        QCOMPARE(p2.got[0].mid(2, 5), QByteArray::fromHex("0203000000"));
        QCOMPARE(p2.got[0].size(), int(7 + NV_IMAGE_SIZE));
    }

    // A scene recall is informed under its own parameter, in contrast to the images above.
    void showAndSceneRecallReachLiveState()
    {
        auto state = MakeState();
        std::strcpy(state->name, "Recalled");
        MessageRecorder l;
        l.listen(R(), PARAM_SCENEMANAGER_SCENE_RECALL, 0);
        send(SceneImageMessage(PARAM_SCENEMANAGER_SCENE_RECALL, 0, WriteImage(*state)));
        QCOMPARE(QString(live().name), QString("Recalled"));
        QCOMPARE(l.count(), 1);
    }

    // The first argument says offline and the second editor sync. Just the normal online
    // connection, with both false, marks the slots to ignore online data; leaving it removes the
    // mark.
    void connectionMode()
    {
        QVERIFY(!R()->OnlineIgnore());
        R()->ConnectionModeChanged(true, false);  // offline: unchanged
        QVERIFY(!R()->GetScene(0)->IgnoreOnlineData());
        R()->ConnectionModeChanged(false, false);  // normal online connection
        QVERIFY(R()->OnlineIgnore());
        for (UWORD i = 0; i < kNumSceneSlots; ++i)
            QVERIFY(R()->GetScene(i)->IgnoreOnlineData());
        // The same mode again touches no slot.
        R()->GetScene(5)->SetIgnoreOnlineData(false);
        R()->ConnectionModeChanged(false, false);
        QVERIFY(!R()->GetScene(5)->IgnoreOnlineData());
        R()->ConnectionModeChanged(false, true);  // editor sync
        QVERIFY(!R()->OnlineIgnore());
        for (UWORD i = 0; i < kNumSceneSlots; ++i)
            QVERIFY(!R()->GetScene(i)->IgnoreOnlineData());
    }

    // Boxes 1, 2, 3 and 7 have a default scene of their own; the other numbers, here 5, 0 and -1,
    // fall back to that of 3.
    void defaultScenes_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("model");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("5") << 5 << 3;
        QTest::newRow("7") << 7 << 7;
        QTest::newRow("0") << 0 << 3;
        QTest::newRow("-1") << -1 << 3;
    }
    void defaultScenes()
    {
        QFETCH(int, box);
        QFETCH(int, model);
        QVERIFY(R()->DefaultSceneForBox(box) == nullptr);
        // Indexed by model number, hence eight places for a highest model of 7. The recipient
        // takes over the scenes, so they are not deleted here.
        cScene* scenes[8] = {};
        // Stored out of order, so the lookup cannot depend on the order in which the scenes
        // arrive.
        for (int id : {7, 1, 2, 3})
        {
            scenes[id] = new cScene;
            R()->SetDefaultSceneForBox(scenes[id], id);
        }
        QCOMPARE(R()->DefaultSceneForBox(box), scenes[model]);
    }

    void defaultSceneReplaced()
    {
        // Replacing a model's default scene frees the one it replaces (the
        // leak checker fails the run otherwise); storing the same again keeps it.
        cScene* first = new cScene;
        R()->SetDefaultSceneForBox(first, 3);
        // The pointer is already in place; freeing the old scene without comparing would destroy
        // the one being stored.
        R()->SetDefaultSceneForBox(first, 3);
        QCOMPARE(R()->DefaultSceneForBox(3), first);
        cScene* second = new cScene;
        // Frees `first`, which must not be used from here on. Box 5 then finds the new scene
        // through model 3.
        R()->SetDefaultSceneForBox(second, 3);
        QCOMPARE(R()->DefaultSceneForBox(5), second);
    }

    // The show scene must match the given one in its name, its valid state, its mark to ignore
    // online data and the bytes of its image.
    void showScene()
    {
        auto state = MakeState();
        std::strcpy(state->name, "Show");
        auto scene = MakeScene(WriteImage(*state));
        scene->SetIgnoreOnlineData(true);
        R()->SetShowScene(*scene);
        QCOMPARE(QString::fromStdString(R()->ShowScene()->GetName()), QString("Show"));
        QVERIFY(R()->ShowScene()->IsValid());
        QVERIFY(R()->ShowScene()->IgnoreOnlineData());
        QCOMPARE(Raw(R()->ShowScene()->Image(), NV_IMAGE_SIZE), Raw(scene->Image(), NV_IMAGE_SIZE));
    }

    void sceneInfo()
    {
        auto state = MakeState(NV_KIND_SCENE, {1, 5, 2, 9});
        // Longer than the 16 characters that a scene name shows; the info must end after "Info
        // name longer".
        std::strcpy(state->name, "Info name longer than 16");
        *R()->GetScene(3) = *MakeScene(WriteImage(*state));
        const sSceneInfo info = R()->GetSceneInfo(3);
        QCOMPARE(info.format, ULONG(4));
        QCOMPARE(int(info.version[0]), 1);
        QCOMPARE(int(info.version[1]), 5);
        QCOMPARE(int(info.version[2]), 2);
        QCOMPARE(int(info.version[3]), 9);
        QVERIFY(info.stored);
        QVERIFY(!info.hasFilter);
        QCOMPARE(QString::fromStdString(info.name), QString("Info name longer"));
        // A slot that does not exist gives an empty description, so callers get no null to check
        // for.
        const sSceneInfo none = R()->GetSceneInfo(300);
        QCOMPARE(none.format, ULONG(0));
        QVERIFY(!none.stored);
        QVERIFY(none.name.empty());
    }

    void populateFromCache()
    {
        LogCapture log;
        // Null arguments are logged and the call returns, without touching a scene.
        cSceneManagerRecipient::PopulateSceneFromSceneCache(nullptr, nullptr);
        QVERIFY(log.contains("PopulateSceneFromSceneCache(") && log.contains("argument cannot be nullptr"));
        sSceneCache c{};
        c.flags = 0x09;
        std::memcpy(c.name, "Sixteen chars!!!", 16);
        // A slot after a reset is not marked to ignore online data, which is the state that the
        // call complains about.
        cScene* s = R()->GetScene(0);
        // Drops the text of the first call, so the next check can match just what the second one
        // writes.
        log.clear();
        cSceneManagerRecipient::PopulateSceneFromSceneCache(s, &c);  // not marked: logged, populated all the same
        QVERIFY(log.contains("PopulateSceneFromSceneCache OnlineIgnoreData in unexpected state:0"));
        QVERIFY(s->IsValid());
        QVERIFY(s->HasFilterFlag());
        QCOMPARE(QString::fromStdString(s->GetName()), QString("Sixteen chars!!!"));
    }

    // The mask has one bit for each of 256 parameters: parameter p is bit p % 8 of byte p / 8, so
    // 33 is bit 1 of byte 4. With false each bit is set, with true just a few parameters are.
    void filterMasks()
    {
        UBYTE block[32];
        std::memset(block, 0, sizeof block);
        R()->FillParamFilterMask(block, sizeof block, false);
        for (UBYTE b : block)
            QCOMPARE(b, UBYTE(0xFF));
        // Zeroed again because the block is full of ones by now; bits left over would look like
        // parameters that pass.
        std::memset(block, 0, sizeof block);
        R()->FillParamFilterMask(block, sizeof block, true);
        for (int i = 0; i < 32; ++i)
            QCOMPARE(block[i], UBYTE(i == 4 ? 0x02 : 0x00));  // parameter 33 only

        cShowManagerRecipient* show = mHub->shows;
        QCOMPARE(show->NumParams(), size_t(34));
        QCOMPARE(show->NumChannels(), size_t(256));
        std::memset(block, 0, sizeof block);
        show->FillParamFilterMask(block, sizeof block, false);
        for (UBYTE b : block)
            QCOMPARE(b, UBYTE(0xFF));
        std::memset(block, 0, sizeof block);
        show->FillParamFilterMask(block, sizeof block, true);
        // Works out as 0x20 in byte 1, 0x50 in byte 2, 0x55 in byte 3 and 0x01 in byte 4.
        UBYTE expected[32] = {};
        for (int p : {13, 20, 22, 24, 26, 28, 30, 32})
            expected[p / 8] |= UBYTE(1u << (p % 8));
        QCOMPARE(Raw(block, 32), Raw(expected, 32));
    }

    // The show manager hands the message to its listeners and stores nothing. It has no values of
    // its own either: a request falls through to the base class, which logs it and returns 0.
    void showManagerOnlyInforms()
    {
        cShowManagerRecipient* show = mHub->shows;
        MessageRecorder l;
        l.listen(show, 20, 0);
        const QByteArray before = Raw(&live(), sizeof(sNVData));
        cCMNetMessage m = Msg(DEST_SHOWMANAGER, {20, 7, 0, 0, 0});
        show->EntrypointMessage(m, nullptr);
        QCOMPARE(l.count(), 1);
        QCOMPARE(Raw(&live(), sizeof(sNVData)), before);
        LogCapture log;
        QCOMPARE(show->GetNVValueForParam(0, 0, 20, nullptr), ULONG(0));
        QVERIFY(log.contains("Subclass needs to override cRecipientBase::GetNVValueForParam"));
    }
};

QTEST_MAIN(tst_scenemanagerrecipient)
#include "tst_scenemanagerrecipient.moc"
