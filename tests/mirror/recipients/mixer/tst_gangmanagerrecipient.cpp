// The gang recipient: definitions, the cache, the whole-strip gang copy with
// its copy messages, the offline forwarding rule and refused messages.
#include <QtTest>

#include "mixertestsupport.h"
#include "support/logcapture.h"
#include "support/recordingnetwork.h"

namespace
{
constexpr ULONG kMute = ControlSelect(CONTROL_SELECT_MUTE);
constexpr ULONG kPan = ControlSelect(CONTROL_SELECT_PAN);
constexpr ULONG kFader = ControlSelect(CONTROL_SELECT_FADER);
constexpr ULONG kRouting = ControlSelect(CONTROL_SELECT_ROUTING);
// The low twelve bits each select something in fieldMasksOfSelections_data, while bits 12-19 there
// select nothing. A mask of this value therefore turns on every selection that has an effect.
constexpr ULONG kAll = 0xFFF;
}  // namespace

// Qt Test runs each private slot as a test and calls init() before and cleanup() after it, once
// per data row where a matching _data slot supplies rows. Tests can therefore change the live
// state, the offline flag and the gangs freely, because the next one starts from a new fixture.
class tst_gangmanagerrecipient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cMixerFixture> f;
    // Both recorders are owned here through raw pointers, while the hub holds them in its inform
    // lists. They must leave those lists before they are deleted.
    MessageRecorder* copies = nullptr;  // registry row 8: the gang copy messages
    MessageRecorder* gangListener = nullptr;

private slots:
    void init()
    {
        f = std::make_unique<cMixerFixture>();
        copies = new MessageRecorder;
        gangListener = new MessageRecorder;
        f->hub->AddToAllChannelInformList(copies, DEST_REGISTRY, 8);
        f->hub->AddToAllChannelInformList(gangListener, DEST_GANG_MANAGER, 12);
    }
    void cleanup()
    {
        // Order matters: the recorders are unregistered while the hub still exists, then deleted,
        // and the fixture that owns the hub goes last.
        f->hub->RemoveFromAllChannelInformList(copies, DEST_REGISTRY, 8);
        f->hub->RemoveFromAllChannelInformList(gangListener, DEST_GANG_MANAGER, 12);
        delete copies;
        delete gangListener;
        f.reset();
    }

    // Gang 2 = {0, 1, 5} with "Mute" and "Pan", offline.
    void definitionCopiesSelectedBlocks()
    {
        sNVData& s = f->live();
        s.channels[7].gangIndex = 2;  // an earlier member
        s.channels[0].flags = NV_CHANNEL_FLAG_MUTE;
        // The filter is set on the source strip only and is not part of the selection, so it shows
        // that unselected blocks stay behind.
        s.channels[0].hpf = {0x3333, 1, 1};
        // Each pan equals its slot number, so a copied pan shows which slot it came from: slot 16
        // must arrive as 16 and slot 32 as 32.
        for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
            s.sends[0][m] = {UWORD(0x7000 + m), UWORD(m), NV_SEND_FLAG_ASSIGNED, 0};
        // Strip 5 gets its own level, pan and switch in slot 3. After the copy only the pan may
        // differ: 70 becomes 3, while 0x1111 and the pre flag stay.
        s.sends[5][3] = {0x1111, 70, NV_SEND_FLAG_PRE, 0x22};

        f->defineGang(2, kMute | kPan, {0, 1, 5});

        // 255 means "in no gang". A new definition replaces the whole member list, so strip 7 is
        // released although the message does not name it.
        QCOMPARE(int(s.channels[7].gangIndex), 255);
        for (int c : {0, 1, 5})
            QCOMPARE(int(s.channels[c].gangIndex), 2);
        QCOMPARE(s.controlSelections[2].value, kMute | kPan);
        const sGangSettings& g = f->gang->Cache().gangs[2];
        QCOMPARE(int(g.count), 3);
        QCOMPARE(int(g.members[2]), 5);
        QCOMPARE(int(g.members[3]), 255);

        for (int c : {1, 5})
        {
            QCOMPARE(int(s.channels[c].flags & NV_CHANNEL_FLAG_MUTE), int(NV_CHANNEL_FLAG_MUTE));
            QCOMPARE(int(s.channels[c].hpf.freq), 0);  // not selected
        }
        // Pans follow into every laid-out mix; levels and switches do not.
        QCOMPARE(int(s.sends[5][16].pan), 16);
        QCOMPARE(int(s.sends[5][32].pan), 32);
        QCOMPARE(int(s.sends[5][16].level), 0);
        QCOMPARE(int(s.sends[5][3].pan), 3);
        QCOMPARE(int(s.sends[5][3].level), 0x1111);
        QCOMPARE(int(s.sends[5][3].flags), int(NV_SEND_FLAG_PRE));
        // Slot 4 (channel 76) holds no mix: left alone.
        QCOMPARE(int(s.sends[1][4].pan), 37);

        // One message goes out for each strip copied to, and none for strip 0, the source. Byte 3
        // holds the target strip.
        QCOMPARE(copies->got.size(), 2);
        // 643 bytes are 7 of header, 336 of strip image and 50 send images of 6 bytes each (7 +
        // 336 + 300).
        QCOMPARE(int(copies->got[0].size()), 643);
        QCOMPARE(int(UBYTE(copies->got[0][3])), 1);
        QCOMPARE(int(UBYTE(copies->got[1][3])), 5);
        const QByteArray& msg = copies->got[1];
        QCOMPARE(int(UBYTE(msg[0])), 47);
        QCOMPARE(int(UBYTE(msg[1])), 0);
        QCOMPARE(int(UBYTE(msg[2])), 8);
        // The strip image carries the mute; a slot without a mix is silent and centred.
        QCOMPARE(int(UBYTE(msg[7 + NV_CH_OFS_FLAGS]) & NV_CHANNEL_FLAG_MUTE), int(NV_CHANNEL_FLAG_MUTE));
        // The send images start after header and strip image, at 7 + 336 = 343. Slot 3 is at 343 +
        // 18 = 361, with its level in the first two bytes, low byte first, and its pan in the next
        // two.
        const UBYTE* sends = reinterpret_cast<const UBYTE*>(msg.constData()) + 343;
        QCOMPARE(int(ReadLE16(sends + 6 * 3)), 0x1111);
        QCOMPARE(int(ReadLE16(sends + 6 * 3 + 2)), 3);
        QCOMPARE(int(ReadLE16(sends + 6 * 4)), 0);
        QCOMPARE(int(ReadLE16(sends + 6 * 4 + 2)), 37);
        QCOMPARE(int(sends[6 * 4 + 4] & 3), 0);
        QCOMPARE(gangListener->got.size(), 1);
    }

    void definitionOnlineCopiesNothing()
    {
        // When online, the definition is still stored, so strip 1 joins the gang, but its mute
        // flag stays clear and no copy message is sent.
        f->hub->mOffline = false;
        f->live().channels[0].flags = NV_CHANNEL_FLAG_MUTE;
        f->defineGang(2, kMute, {0, 1});
        QCOMPARE(int(f->live().channels[1].gangIndex), 2);
        QCOMPARE(int(f->live().channels[1].flags), 0);
        QCOMPARE(copies->got.size(), 0);
    }

    // Counts above 12, gangs above 7 and members above 121.
    void refusedDefinitions()
    {
        // Strip 3 is already in gang 1, so a refused redefinition that cleared old members before
        // checking the count would show up in the snapshot.
        f->live().channels[3].gangIndex = 1;
        const QByteArray before = Snapshot(f->live());
        // Thirteen members is one more than a gang can hold. The whole definition is dropped
        // rather than cut to twelve, yet listeners on the definition parameter still receive the
        // message.
        f->defineGang(1, kMute, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        QCOMPARE(Snapshot(f->live()), before);
        QCOMPARE(gangListener->got.size(), 1);
        f->defineGang(8, kMute, {0, 1});
        QCOMPARE(Snapshot(f->live()), before);
        QCOMPARE(gangListener->got.size(), 2);

        // Bad members are skipped one by one, unlike a bad count or gang number. Strips 122 and
        // 200 are dropped, 6 is accepted, and the count becomes 1. Because this definition is
        // valid, it also releases strip 3.
        f->defineGang(1, kMute, {122, 200, 6});
        QCOMPARE(int(f->live().channels[6].gangIndex), 1);
        QCOMPARE(int(f->live().channels[3].gangIndex), 255);
        QCOMPARE(int(f->gang->Cache().gangs[1].count), 1);
    }

    void shortDefinitionRefused()
    {
        LogCapture log;
        // The selection word sits in bytes 7-10, the count in byte 11 and the members from byte
        // 12. Three members need 12 + 3 = 15 bytes, so a length of 14 is one short and the handler
        // must compare the count with the length before reading.
        cCMNetMessage m(14, TD_MT_PARAM);  // says 3 members, carries 2
        m[0] = m[1] = DEST_GANG_MANAGER;
        m[2] = 12;
        m[3] = 0;
        m[11] = 3;
        m[12] = 0;
        m[13] = 1;
        const QByteArray before = Snapshot(f->live());
        f->hub->SendLocalMessage(m, nullptr);
        QCOMPARE(Snapshot(f->live()), before);
        QVERIFY(log.contains("Gang definition too short"));
        QCOMPARE(gangListener->got.size(), 1);
    }

    // Gang-copy messages shorter than 643 bytes or for a strip beyond 121.
    void badCopyMessagesRefused_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("channel");
        // One byte short of a full copy message, which catches an off-by-one in the length check.
        QTest::newRow("642 bytes") << 642 << 3;
        QTest::newRow("7 bytes") << 7 << 3;
        // The length is right here, so only the strip number, the first one past 121, can cause
        // the refusal.
        QTest::newRow("channel 122") << 643 << 122;
    }
    void badCopyMessagesRefused()
    {
        QFETCH(int, length);
        QFETCH(int, channel);
        LogCapture log;
        cCMNetMessage m(ULONG(length), TD_MT_PARAM);
        // The filler differs from ordinary state, so even a partial copy would change the
        // snapshot. The header bytes are written afterwards because this fill covers them too.
        std::memset(m.GetData(), 0xAB, size_t(length));
        m[0] = 47;
        m[1] = DEST_GANG_MANAGER;
        m[2] = 8;
        m[3] = UBYTE(channel);
        const QByteArray before = Snapshot(f->live());
        f->hub->SendLocalMessage(m, nullptr);
        QCOMPARE(Snapshot(f->live()), before);
        // Some log line is required, but its wording is left open.
        QVERIFY(log.lines().size() >= 1);
    }

    void copyMessageApplies()
    {
        auto other = std::make_unique<sNVData>();
        // A complete default state gives every field of the image a defined value. The delay and
        // send slot 7 are then changed, so one check covers the strip image and another the send
        // images.
        FillDefaultState(*other);
        other->channels[9].delay = {0x0123, 1};
        other->sends[9][7] = {0x4567, 11, 2, 0};
        cCMNetMessage m(643, TD_MT_PARAM);
        m[0] = 47;
        m[1] = DEST_GANG_MANAGER;
        m[2] = 8;
        m[3] = 9;
        QVERIFY(SerialiseChannel(other->channels[9], m.GetData() + 7, 336));
        // All 50 slots are written, with or without a mix. Slot 7 starts at 343 + 42 = 385, and
        // slot 49 ends on byte 642, the last one of the message.
        for (int j = 0; j < 50; ++j)
            SerialiseSendImage(other->sends[9][j], m.GetData() + 343 + 6 * j);
        f->hub->SendLocalMessage(m, nullptr);
        QCOMPARE(int(f->live().channels[9].delay.time), 0x0123);
        QCOMPARE(int(f->live().sends[9][7].level), 0x4567);
        QCOMPARE(int(f->live().sends[9][7].pan), 11);
    }

    void oneMemberGangDoesNothing()
    {
        f->hub->mOffline = false;
        f->defineGang(4, kAll, {3});
        // The mute is set after the definition and sending is requested below, so the lack of
        // change and of messages comes from there being no other member to copy to.
        f->live().channels[3].flags = NV_CHANNEL_FLAG_MUTE;
        const QByteArray before = Snapshot(f->live());
        f->gang->GangCopyWithSettings(f->live(), 3, nullptr, true);
        QCOMPARE(Snapshot(f->live()), before);
        QCOMPARE(copies->got.size(), 0);
    }

    // A limit with nothing in common with the selection copies nothing.
    void limitMask()
    {
        f->hub->mOffline = false;
        // Defining the gang online leaves strip 1 untouched, so a mute found there later can only
        // come from the explicit copy calls.
        f->defineGang(0, kMute, {0, 1});
        f->live().channels[0].flags = NV_CHANNEL_FLAG_MUTE;
        // The limit is combined with the fields of the selection. Mute selects only its own strip
        // field and this limit holds only compressor fields, so nothing is left to copy.
        const u64 limit = FieldBit(FIELD_COMP) | FieldBit(FIELD_COMP_SC_FILTER);
        f->gang->GangCopyWithSettings(f->live(), 0, &limit, true);
        QCOMPARE(int(f->live().channels[1].flags), 0);
        QCOMPARE(copies->got.size(), 0);
        // A null limit means no restriction. The copy now reaches the live state, while the false
        // argument suppresses the messages.
        f->gang->GangCopyWithSettings(f->live(), 0, nullptr, false);
        QCOMPARE(int(f->live().channels[1].flags), int(NV_CHANNEL_FLAG_MUTE));
        QCOMPARE(copies->got.size(), 0);  // no sending asked
    }

    // Thirteen strips with one gang index: the first twelve are listed; strips
    // only exist up to 121.
    void cacheFromState()
    {
        sNVData& s = f->live();
        for (int c = 0; c < 13; ++c)
            s.channels[c + 10].gangIndex = 6;
        s.channels[50].gangIndex = 5;   // channel 50 has no type in this layout
        s.channels[115].gangIndex = 5;  // a matrix
        s.controlSelections[6].value = kPan;
        // The gang indices above were written straight into the live state, so the cache does not
        // know them yet. The scene recall message makes it rebuild from that state.
        cCMNetMessage recall = BaseParam(PARAM_BASE_SCENE_RECALL, 2);
        f->gang->EntrypointBaseParamMessage(recall);
        const sGangCache& cache = f->gang->Cache();
        QCOMPARE(int(cache.gangs[6].count), 12);
        // The gang holds strips 10 to 22 and is listed in ascending order, so the twelfth and last
        // entry is 21.
        QCOMPARE(int(cache.gangs[6].members[11]), 21);
        QCOMPARE(cache.gangs[6].selection.value, kPan);
        // Strip 22 did not fit in the member list but still maps to gang 6. The two halves of the
        // cache can therefore disagree once a gang has more than twelve strips.
        QCOMPARE(int(cache.channelGang[22]), 6);
        QCOMPARE(int(cache.channelGang[50]), 255);
        QCOMPARE(int(cache.gangs[5].count), 1);
        QCOMPARE(int(cache.gangs[5].members[0]), 115);
        // The lookup has an entry for every byte value, so a channel number taken from a message
        // can index it directly. Entries past strip 121 read as "no gang".
        for (int c = 122; c < 256; ++c)
            QCOMPARE(int(cache.channelGang[c]), 255);
    }

    // The offline forwarding rule.
    void forwarding_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("mix");
        QTest::addColumn<uint>("selection");
        QTest::addColumn<bool>("forwarded");
        // Mix 32 is the main mix and 16 an aux. The same level parameter depends on Fader for the
        // first and on Routing for the second, so each is tried with the right and the wrong
        // selection.
        QTest::newRow("level into main needs Fader") << int(DEST_MIXER) << 14 << 32 << uint(kFader) << true;
        QTest::newRow("level into main, Routing only") << int(DEST_MIXER) << 14 << 32 << uint(kRouting) << false;
        QTest::newRow("level into an aux, Fader only") << int(DEST_MIXER) << 14 << 16 << uint(kFader) << false;
        QTest::newRow("level into an aux needs Routing") << int(DEST_MIXER) << 14 << 16 << uint(kRouting) << true;
        QTest::newRow("mute") << int(DEST_MIXER) << 12 << 0 << uint(kMute) << true;
        // Every selection except Mute is on, which proves that no other bit lets a mute through.
        QTest::newRow("mute without Mute") << int(DEST_MIXER) << 12 << 0 << uint(kAll & ~kMute) << false;
        QTest::newRow("assign") << int(DEST_MIXER) << 13 << 16 << uint(kRouting) << true;
        QTest::newRow("pre/post") << int(DEST_MIXER) << 15 << 16 << uint(kRouting) << true;
        QTest::newRow("pan") << int(DEST_MIXER) << 16 << 16 << uint(kPan) << true;
        QTest::newRow("direct out") << int(DEST_MIXER) << 25 << 0 << uint(ControlSelect(CONTROL_SELECT_DIRECTOUT))
                                    << true;
        // Even with everything selected this parameter stays with the strip that was changed. The
        // other "never" rows work the same way.
        QTest::newRow("balance never") << int(DEST_MIXER) << 17 << 0 << uint(kAll) << false;
        QTest::newRow("DCA assign never") << int(DEST_MIXER) << 29 << 0 << uint(kAll) << false;
        QTest::newRow("trim") << int(DEST_PREAMP) << 15 << 0 << uint(ControlSelect(CONTROL_SELECT_TRIM)) << true;
        QTest::newRow("filter") << int(DEST_HPF_LPF) << 13 << 0 << uint(ControlSelect(CONTROL_SELECT_FILTER)) << true;
        QTest::newRow("gate") << int(DEST_GATE) << 14 << 0 << uint(ControlSelect(CONTROL_SELECT_GATE)) << true;
        QTest::newRow("PEQ") << int(DEST_PEQ) << 12 << 0 << uint(ControlSelect(CONTROL_SELECT_PEQ)) << true;
        QTest::newRow("PEQ without PEQ") << int(DEST_PEQ) << 12 << 0 << uint(kAll & ~ControlSelect(CONTROL_SELECT_PEQ))
                                         << false;
        QTest::newRow("GEQ") << int(DEST_GEQ) << 14 << 3 << uint(ControlSelect(CONTROL_SELECT_GEQ)) << true;
        QTest::newRow("compressor") << int(DEST_COMP) << 14 << 0 << uint(ControlSelect(CONTROL_SELECT_COMPRESSOR))
                                    << true;
        QTest::newRow("delay") << int(DEST_DELAY) << 13 << 0 << uint(ControlSelect(CONTROL_SELECT_DELAY)) << true;
        QTest::newRow("insert never") << int(DEST_INSERT) << 12 << 0 << uint(kAll) << false;
    }
    void forwarding()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, mix);
        QFETCH(uint, selection);
        QFETCH(bool, forwarded);
        f->hub->mOffline = false;                    // no copy on definition
        f->defineGang(3, selection, {0, 1, 5, 50});  // 50 has no type
        // Created after the definition, so the counts below cover the forwarding alone.
        cRecordingNetworkHook net;
        MessageRecorder responder;
        cCMNetMessage m = Param7(UBYTE(dest), UBYTE(param), 1, UBYTE(mix), 0x7A00);
        f->gang->ForwardToGangMembers(m, &responder);
        if (!forwarded)
        {
            QCOMPARE(net.count(), 0);
            return;
        }
        // Of the members 0, 1, 5 and 50, strip 1 is the sender and 50 has no type, which leaves
        // two messages, in member order.
        QCOMPARE(net.count(), 2);
        const QList<cCMNetMessage> sent = net.messages();
        QCOMPARE(int(sent[0][3]), 0);
        QCOMPARE(int(sent[1][3]), 5);
        for (const cCMNetMessage& s : sent)
        {
            // Only the strip number in byte 3 changes. Destination, parameter, mix and value must
            // be passed on as received.
            QCOMPARE(int(s[1]), dest);
            QCOMPARE(int(s[2]), param);
            QCOMPARE(int(s[4]), mix);
            QCOMPARE(int(ReadLE16(s.GetData() + 5)), 0x7A00);
        }
        if (dest == DEST_MIXER && param == 14)
        {
            QCOMPARE(int(f->live().sends[0][mix].level), 0x7A00);  // applied locally too
            QCOMPARE(int(f->live().sends[5][mix].level), 0x7A00);
        }
    }

    void notInGangNotForwarded()
    {
        cRecordingNetworkHook net;
        MessageRecorder responder;
        // Strip 200 does not exist and strip 9 below exists but is in no gang. Both must end
        // without a network message.
        cCMNetMessage m = Param7(DEST_MIXER, 12, 200, 0, 1);
        f->gang->ForwardToGangMembers(m, &responder);
        m = Param7(DEST_MIXER, 12, 9, 0, 1);
        f->gang->ForwardToGangMembers(m, &responder);
        QCOMPARE(net.count(), 0);
    }

    void fieldMasksOfSelections_data()
    {
        QTest::addColumn<uint>("selection");
        QTest::addColumn<qulonglong>("strip");
        QTest::addColumn<qulonglong>("mainSend");
        QTest::addColumn<qulonglong>("otherSend");
        const u64 level = FieldBit(FIELD_SEND_LEVEL), pan = FieldBit(FIELD_SEND_PAN);
        const u64 sw = FieldBit(FIELD_SEND_PRE) | FieldBit(FIELD_SEND_ASSIGN);
        QTest::newRow("Trim") << uint(1 << 0) << qulonglong(FieldBit(25)) << 0ull << 0ull;
        QTest::newRow("Filter") << uint(1 << 1) << qulonglong(FieldBit(12) | FieldBit(13)) << 0ull << 0ull;
        QTest::newRow("Gate") << uint(1 << 2) << qulonglong(FieldBit(14) | FieldBit(15)) << 0ull << 0ull;
        QTest::newRow("PEQ") << uint(1 << 3) << qulonglong(FieldBits(16, 20)) << 0ull << 0ull;
        QTest::newRow("GEQ") << uint(1 << 4) << qulonglong(FieldBit(21)) << 0ull << 0ull;
        QTest::newRow("Compressor") << uint(1 << 5) << qulonglong(FieldBit(22) | FieldBit(23)) << 0ull << 0ull;
        QTest::newRow("Delay") << uint(1 << 6) << qulonglong(FieldBit(24)) << 0ull << 0ull;
        // Fader reaches only the level into the main mix. Routing, below, covers the switches
        // everywhere but the level only in the other mixes, so the two never claim the same level.
        // This matches the level rows in forwarding_data.
        QTest::newRow("Fader") << uint(1 << 7) << 0ull << qulonglong(level) << 0ull;
        QTest::newRow("Mute") << uint(1 << 8) << qulonglong(FieldBit(30)) << 0ull << 0ull;
        QTest::newRow("Pan") << uint(1 << 9) << 0ull << qulonglong(pan) << qulonglong(pan);
        QTest::newRow("Routing") << uint(1 << 10) << 0ull << qulonglong(sw) << qulonglong(level | sw);
        QTest::newRow("DirectOut") << uint(1 << 11) << qulonglong(FieldBit(26)) << 0ull << 0ull;
        QTest::newRow("bits 12-19 select nothing") << uint(0xFF000) << 0ull << 0ull << 0ull;
    }
    void fieldMasksOfSelections()
    {
        QFETCH(uint, selection);
        QFETCH(qulonglong, strip);
        QFETCH(qulonglong, mainSend);
        QFETCH(qulonglong, otherSend);
        const sGangFieldMasks m = ControlSelectionToFieldMasks(uControlSelection{selection});
        QCOMPARE(qulonglong(m.strip), strip);
        QCOMPARE(qulonglong(m.mainSend), mainSend);
        QCOMPARE(qulonglong(m.otherSend), otherSend);
    }

    void settingsWireForm()
    {
        sGangSettings g{};
        // Bits above 19 are set on purpose: the wire form keeps the low 20 bits, so 0xFFFF0301
        // becomes 0x000F0301.
        g.selection.value = 0xFFFF0301;
        g.count = 2;
        std::memset(g.members, 255, sizeof g.members);
        g.members[0] = 4;
        g.members[1] = 9;
        // Four bytes of selection, one of count and twelve of members make 17. The list is sent at
        // full length, with unused entries as 255, so a 16-byte buffer is refused even for two
        // members.
        UBYTE out[17] = {};
        QVERIFY(!SerialiseGangSettings(g, out, 16));
        QVERIFY(SerialiseGangSettings(g, out, sizeof out));
        QCOMPARE(ReadLE32(out), 0x000F0301u);
        QCOMPARE(int(out[4]), 2);
        QCOMPARE(int(out[5]), 4);
        QCOMPARE(int(out[6]), 9);
        QCOMPARE(int(out[16]), 255);
        QCOMPARE(QByteArray(gControlSelectionNames[CONTROL_SELECT_COMPRESSOR]), QByteArray("Compressor"));
        QCOMPARE(QByteArray(gControlSelectionNames[CONTROL_SELECT_DIRECTOUT]), QByteArray("DirectOut"));
    }

    void selectionWordThroughGetter()
    {
        f->hub->mOffline = false;
        f->defineGang(7, 0xFFFFFFFFu, {1, 2});
        const void* raw = nullptr;
        QCOMPARE(int(f->gang->GetNVValueForParam(7, 0, 12, &raw)), 0);
        // The getter hands out the address of the live word rather than a copy, so the pointer
        // depends on the fixture's state staying alive.
        QCOMPARE(raw, static_cast<const void*>(&f->live().controlSelections[7]));
        QCOMPARE(f->live().controlSelections[7].value, 0x000FFFFFu);  // bits 20-31 dropped
        LogCapture log;
        // Gang 8 is out of range. The pointer still holds the address from the call above, so
        // finding it null proves that the getter clears it on refusal.
        f->gang->GetNVValueForParam(8, 0, 12, &raw);
        QVERIFY(raw == nullptr);
        QVERIFY(f->gang->SetNVValueForParam(5, 300, 9, 99, nullptr));
    }
};

// Generates main(), which runs the slots of the class. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_gangmanagerrecipient)
#include "tst_gangmanagerrecipient.moc"
