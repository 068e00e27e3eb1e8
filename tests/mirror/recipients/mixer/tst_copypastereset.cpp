// Copy, paste and reset: the validity table, payload sizes, the channel field
// masks, and the paste and reset results with their gang copies.
#include <QtTest>

#include <set>

#include "mirror/recipients/mixer/channelfieldmask.h"
#include "mixertestsupport.h"
#include "support/compdefaults.h"
#include "support/logcapture.h"

namespace
{

// A strip with every field set to something recognisable.
void FillStrip(sNVChannel& c, UBYTE seed)
{
    // Fills the whole strip, padding included, so two strips with different seeds differ in each
    // field not set below. The name takes seven bytes with its terminator; the rest of it keeps
    // the seed.
    std::memset(&c, seed, sizeof c);
    std::memcpy(c.name, "SOURCE", 7);
    // The flags do not depend on the seed, so two filled strips agree on them. A test that must
    // see a flag move or stay has to change one side, as inputChannelFieldList does.
    c.flags = NV_CHANNEL_FLAG_POLARITY | NV_CHANNEL_FLAG_MUTE | NV_CHANNEL_FLAG_SAFE;
    c.comp.type = COMP_TYPE_OPTO;
    c.insertIn = 1;
    c.insertSetting2 = seed;
}

// Decodes into a copy of start, so whatever the image does not carry keeps start's value and the
// live strip passed in stays untouched.
sNVChannel ReadPayload(const std::vector<UBYTE>& payload, const sNVChannel& start)
{
    sNVChannel c = start;
    DeserialiseChannel(payload.data(), payload.size(), c);
    return c;
}

// Compares raw memory, padding included, which suits parts that were copied as a block; whole
// strips are compared through Img.
bool SameBytes(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

// A strip's image form (fields only, fill zero), to compare strips without
// their memory padding.
QByteArray Img(const sNVChannel& c)
{
    QByteArray b(int(NV_CHANNEL_IMAGE_SIZE), '\0');
    SerialiseChannel(c, reinterpret_cast<UBYTE*>(b.data()), NV_CHANNEL_IMAGE_SIZE);
    return b;
}
// Offset and length are positions in the serialised image, not in the struct: 244 and 59, for
// example, cover the compressor with its side-chain filter.
QByteArray Part(const sNVChannel& c, int offset, int length) { return Img(c).mid(offset, length); }

}  // namespace

// A test first copies a strip, DCA or mix into the recipient's buffer, or asks for a reset, and
// receives a payload that holds the complete result for the target. The target's live state does
// not change until that payload is sent to the registry as parameter 5, which dcaMembers does. The
// exception is a gang: its other members are updated through the hub before the paste or reset
// call returns, and the recorder collects those messages.
class tst_copypastereset : public QObject
{
    Q_OBJECT

private:
    // A new hub for each test function and data row, so the copy buffer, gangs and live state
    // never carry over.
    std::unique_ptr<cMixerFixture> f;
    // Owned by the test; the hub only has it in its inform lists, so it has to leave them before
    // it is deleted.
    MessageRecorder* copies = nullptr;

    // Sixteen spare bytes of 0xEE follow the size the type needs. A DCA payload gets 122 + 16
    // bytes, and byte 122 must still be 0xEE after the paste.
    std::vector<UBYTE> payload(ULONG type) { return std::vector<UBYTE>(GetCPRDataSize(type) + 16, 0xEE); }

private slots:
    void init()
    {
        f = std::make_unique<cMixerFixture>();
        copies = new MessageRecorder;
        // Registry parameter 8 carries the gang copies. The hub lets the gang recipient handle
        // such a message first and informs listeners afterwards, so a recorded copy has already
        // been handled.
        f->hub->AddToAllChannelInformList(copies, DEST_REGISTRY, 8);
    }
    // The order matters: the recorder leaves the hub's list while the hub still exists, then it is
    // freed, then the hub goes. Qt Test calls this after a failed test as well.
    void cleanup()
    {
        f->hub->RemoveFromAllChannelInformList(copies, DEST_REGISTRY, 8);
        delete copies;
        f.reset();
    }

    // ------------------------------------------------------------------
    // Tables

    void validityTable_data()
    {
        QTest::addColumn<int>("copied");
        QTest::addColumn<QList<int>>("targets");
        QTest::newRow("0 null") << 0 << QList<int>{};
        QTest::newRow("1 PEQ") << 1 << QList<int>{1, 11, 12};
        // A single band goes back as the same band or into a whole channel. It cannot become
        // another band, which would put its settings in a different place of the PEQ.
        QTest::newRow("2 PEQ LF") << 2 << QList<int>{2, 11, 12};
        QTest::newRow("3 PEQ LM") << 3 << QList<int>{3, 11, 12};
        QTest::newRow("4 PEQ HM") << 4 << QList<int>{4, 11, 12};
        QTest::newRow("5 PEQ HF") << 5 << QList<int>{5, 11, 12};
        QTest::newRow("6 GEQ") << 6 << QList<int>{6, 12};
        QTest::newRow("7 HPF") << 7 << QList<int>{7, 11};
        QTest::newRow("8 COMP") << 8 << QList<int>{8, 11, 12};
        QTest::newRow("9 GATE") << 9 << QList<int>{9, 11};
        QTest::newRow("10 PREAMP") << 10 << QList<int>{10, 11};
        // The table is not symmetrical: a whole input can be pasted as PEQ, high-pass, compressor
        // or gate, but not as one PEQ band, although a band may be pasted onto a whole input.
        QTest::newRow("11 IPCHANNEL") << 11 << QList<int>{1, 7, 8, 9, 11};
        QTest::newRow("12 MIXCHANNEL") << 12 << QList<int>{1, 6, 8, 12};
        QTest::newRow("13 DCA") << 13 << QList<int>{13};
        QTest::newRow("14 MIX_SENDS") << 14 << QList<int>{14};
        QTest::newRow("15 SCENE") << 15 << QList<int>{15};
        QTest::newRow("16 SCENEFILTER") << 16 << QList<int>{16};
    }
    void validityTable()
    {
        QFETCH(int, copied);
        QFETCH(QList<int>, targets);
        // Walks every target type, so a cell missing from the row's list is checked to be 0 and an
        // extra permission fails as surely as a missing one.
        for (int t = 0; t < int(NUMBER_OF_CPR_TYPES); ++t)
            QCOMPARE(int(gCPRPasteValidity[copied][t]), targets.contains(t) ? 1 : 0);
    }

    void dataSize_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<uint>("size");
        // Types 1 to 12 share the 336-byte strip image, even when a single band is copied; the
        // field mask decides what in it changes. Type 10, the preamp, has no payload.
        for (uint t = 1; t <= 12; ++t)
            QTest::addRow("type %u", t) << t << (t == 10 ? 0u : 336u);
        QTest::newRow("0") << 0u << 0u;
        // One byte for each of the 122 strips. The sends below take six bytes per strip, 122 * 6 =
        // 732.
        QTest::newRow("13 DCA") << 13u << 122u;
        QTest::newRow("14 sends") << 14u << 732u;
        // Scenes and scene filters carry no payload, and numbers outside the known types also give
        // 0, so a size of 0 alone does not tell whether a type exists.
        QTest::newRow("15") << 15u << 0u;
        QTest::newRow("16") << 16u << 0u;
        QTest::newRow("17") << 17u << 0u;
        QTest::newRow("255") << 255u << 0u;
    }
    void dataSize()
    {
        QFETCH(uint, type);
        QFETCH(uint, size);
        QCOMPARE(uint(GetCPRDataSize(type)), size);
    }

    // ------------------------------------------------------------------
    // Field masks

    void maskKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flags");  // bit 0 preamp, 1 name, 2 colour, 3 HPF with PEQ
        QTest::addColumn<qulonglong>("mask");
        // The processing fields from stereo width (10) to trim (25), and the polarity flag (29).
        // Name, colour and preamp are left out and come in through the flags.
        const u64 channel = FieldBits(10, 25) | FieldBit(29);
        QTest::newRow("0") << 0 << 0 << 0ull;
        QTest::newRow("1 preamp") << 1 << 0 << qulonglong(FieldBit(0));
        QTest::newRow("2 channel") << 2 << 0 << qulonglong(channel);
        // 0x7 is fields 0, 1 and 2 together: 1 for the preamp, 2 for the name, 4 for the colour.
        QTest::newRow("2 with preamp name colour") << 2 << 7 << qulonglong(channel | 0x7);
        QTest::newRow("2 name only") << 2 << 2 << qulonglong(channel | 0x2);
        QTest::newRow("3") << 3 << 0 << qulonglong(FieldBit(11));
        QTest::newRow("4") << 4 << 0 << qulonglong(FieldBit(12));
        // Kinds and fields run in opposite order here: kind 5 is the whole gate (field 15) and
        // kind 6 just its side-chain filter (field 14). Kinds 14 and 15 do the same for the
        // compressor with fields 23 and 22.
        QTest::newRow("5") << 5 << 0 << qulonglong(FieldBit(15));
        QTest::newRow("6") << 6 << 0 << qulonglong(FieldBit(14));
        QTest::newRow("7") << 7 << 0 << qulonglong(FieldBit(14) | FieldBit(15));
        QTest::newRow("8") << 8 << 0 << qulonglong(FieldBit(16));
        QTest::newRow("8 with HPF") << 8 << 8 << qulonglong(FieldBit(16) | FieldBit(12));
        QTest::newRow("9") << 9 << 0 << qulonglong(FieldBit(17));
        QTest::newRow("10") << 10 << 0 << qulonglong(FieldBit(18));
        QTest::newRow("11") << 11 << 0 << qulonglong(FieldBit(19));
        QTest::newRow("12") << 12 << 0 << qulonglong(FieldBit(20));
        QTest::newRow("13") << 13 << 0 << qulonglong(FieldBit(21));
        QTest::newRow("14") << 14 << 0 << qulonglong(FieldBit(23));
        QTest::newRow("15") << 15 << 0 << qulonglong(FieldBit(22));
        QTest::newRow("16") << 16 << 0 << qulonglong(FieldBit(22) | FieldBit(23));
        // Adds direct out level (26) and the safe flag (33) to the channel mask. Unlike kind 2 it
        // ignores the preamp, name and colour flags, which are set in this row.
        QTest::newRow("17 whole strip") << 17 << 7 << qulonglong(FieldBits(10, 26) | FieldBit(29) | FieldBit(33));
        // The first kind past the known ones gives an empty mask, even with all four flags set.
        QTest::newRow("18") << 18 << 15 << 0ull;
    }
    void maskKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, flags);
        QFETCH(qulonglong, mask);
        const cChannelFieldMask& m = cChannelFieldMask::Instance();
        QCOMPARE(qulonglong(m.MaskForCPRType(UBYTE(kind), flags & 1, flags & 2, flags & 4, flags & 8)), mask);
        QCOMPARE(qulonglong(m.BaseMask()), 0ull);
    }

    void channelMasks_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<qulonglong>("mask");
        // Name and colour are allowed for any index, including ones without a strip, so a mask
        // that is not 0 does not prove that the channel exists.
        const u64 always = FieldBit(1) | FieldBit(2);
        // Input: source route, PEQ, width, trim, preamp model, HPF, gate, compressor, delay; no GEQ.
        const u64 input = always | FieldBit(0) | FieldBits(16, 20) | FieldBit(10) | FieldBit(25) | FieldBit(29) |
                          FieldBit(11) | FieldBit(12) | FieldBit(14) | FieldBit(15) | FieldBit(22) | FieldBit(23) |
                          FieldBit(24);
        QTest::newRow("input 0") << 0 << qulonglong(input);
        // An FX return adds just the PEQ: field 16 for the whole and 17 to 20 for its four bands.
        QTest::newRow("FX return") << 64 << qulonglong(always | FieldBits(16, 20));
        // Group 0xCE2F: source route, GEQ, PEQ, trim, compressor, delay.
        const u64 mix = always | FieldBit(0) | FieldBit(21) | FieldBits(16, 20) | FieldBit(25) | FieldBit(29) |
                        FieldBit(22) | FieldBit(23) | FieldBit(24);
        QTest::newRow("group") << 72 << qulonglong(mix);
        QTest::newRow("aux") << 88 << qulonglong(mix);
        QTest::newRow("main") << 104 << qulonglong(mix);
        QTest::newRow("FX send") << 107 << qulonglong(always);
        QTest::newRow("no channel") << 50 << qulonglong(always);
        // 300 lies beyond the 122 strips and must get the same fallback as an unused strip.
        QTest::newRow("beyond the strips") << 300 << qulonglong(always);
    }
    void channelMasks()
    {
        QFETCH(int, channel);
        QFETCH(qulonglong, mask);
        QCOMPARE(qulonglong(cChannelFieldMask::Instance().MaskForChannel(unsigned(channel))), mask);
    }

    // Each bit copies its field and nothing else.
    void copyChannelFieldsPerBit_data()
    {
        QTest::addColumn<int>("bit");
        for (int b = 0; b <= 37; ++b)
            QTest::addRow("bit %d", b) << b;
    }
    // Builds the expected strip from the untouched destination by changing the one field by hand,
    // then compares complete images, so a byte copied too many fails as well as one missed.
    void copyChannelFieldsPerBit()
    {
        QFETCH(int, bit);
        auto src = std::make_unique<sNVChannel>();
        auto dst = std::make_unique<sNVChannel>();
        FillStrip(*src, 0x11);
        std::memset(dst.get(), 0x22, sizeof *dst);
        // Gives 0xFA: the upper five bits are set and must survive, while 1 and 4 are clear.
        // Copying bit 29 then gives 0xFB and bit 33 gives 0xFE.
        dst->flags = 0x22 | 0xF8;
        const sNVChannel before = *dst;
        cChannelFieldMask::CopyChannelFields(*src, *dst, FieldBit(unsigned(bit)));

        sNVChannel expect = before;
        switch (bit)
        {
            case 1: std::memcpy(expect.name, src->name, 13); break;
            case 2: expect.colour = src->colour; break;
            case 3: expect.dcaAssign = src->dcaAssign; break;
            case 4: expect.muteGroupAssign = src->muteGroupAssign; break;
            case 5: expect.inputSource = src->inputSource; break;
            case 6: expect.insertReturn = src->insertReturn; break;
            case 8: expect.gateSideChain = src->gateSideChain; break;
            case 9: expect.compSideChain = src->compSideChain; break;
            case 10:
                // One field bit covers two members here; width and mode travel together.
                expect.stereoWidth = src->stereoWidth;
                expect.stereoMode = src->stereoMode;
                break;
            case 11: expect.preampModel = src->preampModel; break;
            case 12: expect.hpf = src->hpf; break;
            case 13: expect.lpf = src->lpf; break;
            case 14:
                // The side-chain filter can be copied on its own, while the next field takes the
                // whole gate, filter included. The compressor has the same pair in fields 22 and
                // 23.
                expect.gate.scFreq = src->gate.scFreq;
                expect.gate.scType = src->gate.scType;
                expect.gate.scIn = src->gate.scIn;
                break;
            case 15: expect.gate = src->gate; break;
            case 16: expect.peq = src->peq; break;
            case 17:
            case 18:
            case 19:
            // Fields 17 to 20 map to bands 0 to 3, so bit 18 copies band 1.
            case 20: expect.peq.bands[bit - 17] = src->peq.bands[bit - 17]; break;
            case 21: expect.geq = src->geq; break;
            case 22:
                expect.comp.scFreq = src->comp.scFreq;
                expect.comp.scType = src->comp.scType;
                expect.comp.scIn = src->comp.scIn;
                break;
            case 23: expect.comp = src->comp; break;
            case 24: expect.delay = src->delay; break;
            case 25: expect.trim = src->trim; break;
            case 26: expect.directOutLevel = src->directOutLevel; break;
            case 27: expect.routingSwitch14 = src->routingSwitch14; break;
            case 28: expect.routingSwitch15 = src->routingSwitch15; break;
            // Flag fields replace one bit of the shared byte and leave its neighbours as the
            // destination had them.
            case 29: expect.flags = UBYTE((before.flags & ~1) | 1); break;
            case 30: expect.flags = UBYTE((before.flags & ~2) | 2); break;
            case 31: expect.sendSource = src->sendSource; break;
            case 32: expect.outputBalance = src->outputBalance; break;
            case 33: expect.flags = UBYTE((before.flags & ~4) | 4); break;
            default: break;  // 0, 7, 34-37 copy nothing here
        }
        QCOMPARE(Img(*dst), Img(expect));
        QCOMPARE(int(dst->flags), int(expect.flags));
    }

    void copySendAndRoutingFields()
    {
        const sNVSend src{0x7000, 10, NV_SEND_FLAG_PRE | NV_SEND_FLAG_ASSIGNED, 0x55};
        // 0x80 stands for a flag bit outside the two copied ones; it has to survive each step. The
        // value 0x33 in extra is checked at the end, as none of these fields copies it.
        sNVSend dst{0x1000, 60, 0x80, 0x33};
        cChannelFieldMask::CopySendFields(src, dst, FieldBit(FIELD_SEND_LEVEL));
        QCOMPARE(int(dst.level), 0x7000);
        QCOMPARE(int(dst.pan), 60);
        cChannelFieldMask::CopySendFields(src, dst, FieldBit(FIELD_SEND_PAN) | FieldBit(FIELD_SEND_ASSIGN));
        QCOMPARE(int(dst.pan), 10);
        // The source also has the pre flag set, but it stays out until its own field is asked for.
        QCOMPARE(int(dst.flags), 0x80 | NV_SEND_FLAG_ASSIGNED);
        cChannelFieldMask::CopySendFields(src, dst, FieldBit(FIELD_SEND_PRE));
        QCOMPARE(int(dst.flags), 0x80 | NV_SEND_FLAG_ASSIGNED | NV_SEND_FLAG_PRE);
        QCOMPARE(int(dst.extra), 0x33);

        const sNVPreamp p{0x9C00, 1, 1};
        sNVPreamp q{0, 0, 0};
        // Every field except the preamp is requested, and the gain must remain 0.
        cChannelFieldMask::CopyRoutingFields(p, q, ~FieldBit(FIELD_PREAMP));
        QCOMPARE(int(q.gain), 0);
        cChannelFieldMask::CopyRoutingFields(p, q, FieldBit(FIELD_PREAMP));
        QCOMPARE(int(q.gain), 0x9C00);
        QCOMPARE(int(q.phantom), 1);
        QCOMPARE(int(q.pad), 1);
    }

    // ------------------------------------------------------------------
    // Copy and paste

    // A PEQ band (LM) refused as HM, accepted as a whole input channel onto
    // an input with only band 2 taken.
    void peqBandOntoInput()
    {
        sNVData& s = f->live();
        FillStrip(s.channels[0], 0x31);
        FillStrip(s.channels[1], 0x42);
        // The low-mid band is bands[1]; the types LF, LM, HM and HF follow the order of bands 0 to
        // 3.
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_PEQ_LM, 0));
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_PEQ_HM, 1));
        auto out = payload(CPR_TYPE_IPCHANNEL);
        // The paste repeats the validity check itself, so a caller that skips IsPasteValid is
        // still refused.
        QVERIFY(!f->cpr->PasteFromBuffer(CPR_TYPE_PEQ_HM, 1, out.data(), out.size()));
        QVERIFY(f->cpr->IsPasteValid(CPR_TYPE_IPCHANNEL, 1));
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_IPCHANNEL, 1, out.data(), out.size()));
        // The payload is a complete strip: the target's own settings with one band replaced, not
        // just the band.
        sNVChannel expect = s.channels[1];
        expect.peq.bands[1] = s.channels[0].peq.bands[1];
        const sNVChannel got = ReadPayload(out, s.channels[1]);
        QCOMPARE(Img(got), Img(expect));
        // Nothing in the live state changes until the payload is applied.
        QVERIFY(!SameBytes(&s.channels[1].peq.bands[1], &s.channels[0].peq.bands[1], sizeof(sNVPEQBand)));
    }

    // An input channel pasted as a whole input onto another input.
    void inputChannelFieldList()
    {
        sNVData& s = f->live();
        FillStrip(s.channels[0], 0x31);
        FillStrip(s.channels[2], 0x42);
        // Makes the flags differ from the source, which has polarity, mute and safe set. Polarity
        // must arrive, the target's mute must stay, and the source's safe must not appear.
        s.channels[2].flags = NV_CHANNEL_FLAG_MUTE;
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_IPCHANNEL, 0));
        auto out = payload(CPR_TYPE_IPCHANNEL);
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_IPCHANNEL, 2, out.data(), out.size()));
        const sNVChannel& src = s.channels[0];
        // Still the state before the paste, since the call writes to the payload and not to the
        // live strip.
        const sNVChannel& was = s.channels[2];
        const sNVChannel got = ReadPayload(out, was);
        // Taken.
        QCOMPARE(got.stereoWidth, src.stereoWidth);
        QCOMPARE(got.stereoMode, src.stereoMode);
        QCOMPARE(Part(got, 56, 26), Part(src, 56, 26));    // preamp model
        QCOMPARE(Part(got, 84, 4), Part(src, 84, 4));      // high-pass
        QCOMPARE(Part(got, 92, 30), Part(src, 92, 30));    // gate with its side-chain filter
        QCOMPARE(Part(got, 124, 50), Part(src, 124, 50));  // PEQ
        QCOMPARE(Part(got, 244, 59), Part(src, 244, 59));  // compressor with its side-chain filter
        QCOMPARE(Part(got, 304, 3), Part(src, 304, 3));    // delay
        QCOMPARE(got.trim, src.trim);
        QCOMPARE(int(got.flags & NV_CHANNEL_FLAG_POLARITY), int(NV_CHANNEL_FLAG_POLARITY));
        // Kept: name, colour, routes, assignments, direct out, mute, safe, low-pass, GEQ (no input has one).
        QCOMPARE(Part(got, 0, 24), Part(was, 0, 24));    // name and colour
        QCOMPARE(Part(got, 24, 24), Part(was, 24, 24));  // the six routes
        QCOMPARE(got.dcaAssign, was.dcaAssign);
        QCOMPARE(got.muteGroupAssign, was.muteGroupAssign);
        QCOMPARE(got.directOutLevel, was.directOutLevel);
        QCOMPARE(int(got.flags & (NV_CHANNEL_FLAG_MUTE | NV_CHANNEL_FLAG_SAFE)), int(NV_CHANNEL_FLAG_MUTE));
        QCOMPARE(Part(got, 88, 4), Part(was, 88, 4));      // low-pass
        QCOMPARE(Part(got, 176, 66), Part(was, 176, 66));  // GEQ
        QCOMPARE(got.gangIndex, was.gangIndex);
    }

    // A whole input onto a mix as a mix channel is refused; as a compressor
    // onto a mix it takes the compressor only.
    void inputOntoMix()
    {
        sNVData& s = f->live();
        FillStrip(s.channels[0], 0x31);
        FillStrip(s.channels[88], 0x42);
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_IPCHANNEL, 0));
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_MIXCHANNEL, 88));
        auto out = payload(CPR_TYPE_COMP);
        // An input copied as a whole can serve as the source of a single part: the table allows
        // type 11 to be pasted as 8, but not as 12.
        QVERIFY(f->cpr->IsPasteValid(CPR_TYPE_COMP, 88));
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_COMP, 88, out.data(), out.size()));
        sNVChannel expect = s.channels[88];
        expect.comp = s.channels[0].comp;
        const sNVChannel got = ReadPayload(out, s.channels[88]);
        QCOMPARE(Img(got), Img(expect));
        // A mix has no HPF: an HPF copy cannot go there.
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_HPF, 88));
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_IPCHANNEL, 122));
    }

    void copyRefusals_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("index");
        // An FX send allows only name and colour, so none of the processing types can be copied
        // from it. The next rows do the same with one missing section each.
        QTest::newRow("PEQ on FX send") << uint(CPR_TYPE_PEQ) << 107;
        QTest::newRow("GEQ on an input") << uint(CPR_TYPE_GEQ) << 3;
        QTest::newRow("HPF on a group") << uint(CPR_TYPE_HPF) << 72;
        QTest::newRow("gate on FX return") << uint(CPR_TYPE_GATE) << 64;
        QTest::newRow("channel 122") << uint(CPR_TYPE_IPCHANNEL) << 122;
        // 76 falls between the last group, 75, and the first aux, 88: within the table, but with
        // no channel type.
        QTest::newRow("channel without type") << uint(CPR_TYPE_MIXCHANNEL) << 76;
        QTest::newRow("preamp never") << uint(CPR_TYPE_PREAMP) << 0;
        QTest::newRow("scene filter never") << uint(CPR_TYPE_SCENEFILTER) << 0;
        QTest::newRow("DCA 8") << uint(CPR_TYPE_DCA_ASSIGN) << 8;
        // Mixes start at 72, so 71 is the last index below them and 122 the first one past the
        // strips.
        QTest::newRow("sends of 71") << uint(CPR_TYPE_MIX_SENDS) << 71;
        QTest::newRow("sends of 122") << uint(CPR_TYPE_MIX_SENDS) << 122;
        // 72 + 256 = 328 has the low byte 72, which is a valid group. The index has to be checked
        // at its full 16 bits before it is narrowed.
        QTest::newRow("sends of 72+256 (no byte wrap)") << uint(CPR_TYPE_MIX_SENDS) << 72 + 256;
        QTest::newRow("sends of a missing mix") << uint(CPR_TYPE_MIX_SENDS) << 76;
        QTest::newRow("type 17") << 17u << 0;
        QTest::newRow("type 0") << 0u << 0;
    }
    void copyRefusals()
    {
        QFETCH(uint, type);
        QFETCH(int, index);
        // Fills the buffer first, so the refused copy has something to clear. The paste at the end
        // would succeed if the old contents had survived.
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_IPCHANNEL, 0));
        QVERIFY(!f->cpr->CopyToBuffer(type, UWORD(index)));
        QCOMPARE(uint(f->cpr->CopiedType()), 0u);  // a failed copy leaves nothing to paste
        auto out = payload(CPR_TYPE_IPCHANNEL);
        QVERIFY(!f->cpr->PasteFromBuffer(CPR_TYPE_IPCHANNEL, 1, out.data(), out.size()));
    }

    // DCA memberships: copy from 8 refused, paste onto 3 gives 122 bytes.
    void dcaMembers()
    {
        sNVData& s = f->live();
        // Bit 2 means DCA 2. Strips 50 and 121 carry the bit as well but have no channel type, so
        // they must not be counted as members.
        for (int c : {0, 5, 47, 50, 88, 115, 121})
            s.channels[c].dcaAssign = 1u << 2;
        QCOMPARE(ChannelType(50), CH_TYPE_INVALID);
        QCOMPARE(ChannelType(121), CH_TYPE_INVALID);
        // Channel 6 belongs to DCA 3 beforehand and is not in DCA 2. The paste replaces the
        // membership instead of adding to it, so this bit must be gone at the end.
        s.channels[6].dcaAssign = 1u << 3;
        QVERIFY(!f->cpr->CopyToBuffer(CPR_TYPE_DCA_ASSIGN, 8));
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_DCA_ASSIGN, 2));
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_DCA_ASSIGN, 8));
        QVERIFY(f->cpr->IsPasteValid(CPR_TYPE_DCA_ASSIGN, 3));
        auto out = payload(CPR_TYPE_DCA_ASSIGN);
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_DCA_ASSIGN, 3, out.data(), out.size()));
        for (int c = 0; c < 122; ++c)
        {
            // One byte per strip, 1 for a member; strips without a type are written as 0.
            const bool member = c == 0 || c == 5 || c == 47 || c == 88 || c == 115;  // 50 and 121 do not exist
            QVERIFY2(int(out[size_t(c)]) == (member ? 1 : 0), qPrintable(QString("channel %1").arg(c)));
        }
        QCOMPARE(int(out[122]), 0xEE);  // 122 bytes exactly

        // Applied through the registry, DCA 3 takes the members.
        cCMNetMessage m(7 + 122, TD_MT_PARAM);
        m[0] = DEST_COPYPASTERESET;
        m[1] = DEST_REGISTRY;
        m[2] = 5;
        // Byte 3 carries the type, bytes 5 and 6 the target DCA, and the payload starts at byte 7.
        // As the type is not a scene, the hub hands the message to the live state.
        m[3] = CPR_TYPE_DCA_ASSIGN;
        WriteLE16(m.GetData() + 5, 3);
        std::memcpy(m.GetData() + 7, out.data(), 122);
        f->hub->SendLocalMessage(m, nullptr);
        // Channel 5 keeps DCA 2 and gains DCA 3, 0x4 | 0x8; the source DCA loses nobody.
        QCOMPARE(s.channels[5].dcaAssign, (1u << 2) | (1u << 3));
        QCOMPARE(s.channels[6].dcaAssign, 0u);
    }

    void mixSends()
    {
        sNVData& s = f->live();
        for (int c = 0; c < 122; ++c)
        {
            // Send slots count from the first mix: 88 - 72 = 16 and 89 - 72 = 17. Adding c gives
            // each source its own level, so a payload with shifted rows would be noticed.
            s.sends[c][16] = {UWORD(0x7000 + c), 20, NV_SEND_FLAG_ASSIGNED | NV_SEND_FLAG_PRE, 0};  // aux 88
            s.sends[c][17] = {0x1000, 50, 0, 0x44};                                                 // aux 89
        }
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_MIX_SENDS, 88));
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_MIX_SENDS, 104));  // Main LR
        auto out = payload(CPR_TYPE_MIX_SENDS);
        QVERIFY(!f->cpr->PasteFromBuffer(CPR_TYPE_MIX_SENDS, 104, out.data(), out.size()));
        // 72 + 256 + 17 = 345 has the low byte 89, a valid aux, and must be refused all the same.
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_MIX_SENDS, 72 + 256 + 17));

        QVERIFY(f->cpr->IsPasteValid(CPR_TYPE_MIX_SENDS, 89));
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_MIX_SENDS, 89, out.data(), out.size()));
        QCOMPARE(int(out[732]), 0xEE);
        for (int c : {0, 47, 64, 72})
        {  // inputs, FX returns and groups send to auxes
            sNVSend got{};
            // The image of source c starts at 6 * c, so source 47 is found at byte 282.
            DeserialiseSendImage(out.data() + 6 * c, got);
            QCOMPARE(int(got.level), 0x7000 + c);
            // Aux 88 and 89 are mono in this layout: pan stays; pre is never pasted.
            QCOMPARE(int(got.pan), 50);
            // The copied send has both flags set and the target neither: the assignment arrives
            // and pre does not.
            QCOMPARE(int(got.flags), int(NV_SEND_FLAG_ASSIGNED));
            QCOMPARE(int(got.extra), 0x44);
        }
        sNVSend got{};
        DeserialiseSendImage(out.data() + 6 * 88, got);  // an aux cannot send to an aux
        // A source that cannot feed the mix still has its place in the payload, holding the
        // target's own value, so applying it changes nothing there.
        QCOMPARE(int(got.level), 0x1000);

        // Pan comes along between stereo mixes.
        s.mixerConfig.stereo[4] |= (1u << 16) | (1u << 17);
        RebuildChannelTable(s);
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_MIX_SENDS, 88));
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_MIX_SENDS, 89, out.data(), out.size()));
        DeserialiseSendImage(out.data(), got);
        // The target's live pan is still 50, because the first payload was never applied, so 20
        // can only come from aux 88.
        QCOMPARE(int(got.pan), 20);
    }

    // Group sends pasted onto a matrix: no source can send to both.
    void mixSendsWithoutOverlap()
    {
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_MIX_SENDS, 72));
        // The copied type and the pasted type match and both mixes exist, so the refusal rests on
        // the sources alone.
        QVERIFY(!f->cpr->IsPasteValid(CPR_TYPE_MIX_SENDS, 115));
        auto out = payload(CPR_TYPE_MIX_SENDS);
        QVERIFY(!f->cpr->PasteFromBuffer(CPR_TYPE_MIX_SENDS, 115, out.data(), out.size()));
    }

    void shortPayloadRefused()
    {
        LogCapture log;
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_IPCHANNEL, 0));
        // One byte less than the strip image needs; the copy before it is valid, so the size is
        // the only reason to refuse.
        std::vector<UBYTE> out(335);
        QVERIFY(!f->cpr->PasteFromBuffer(CPR_TYPE_IPCHANNEL, 1, out.data(), out.size()));
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_PEQ, 1, out.data(), out.size()));
        // A null payload is refused even when the stated size would be enough.
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_PEQ, 1, nullptr, 336));
        QVERIFY(log.contains("Payload too short"));
    }

    // ------------------------------------------------------------------
    // Resets

    void geqReset()
    {
        sNVData& s = f->live();
        FillStrip(s.channels[88], 0x42);
        // The reset must keep the GEQ type, so the target gets a value that can be recognised
        // afterwards.
        s.channels[88].geq.type = 2;
        auto out = payload(CPR_TYPE_GEQ);
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_GEQ, 3, out.data(), out.size()));  // inputs have no GEQ
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_GEQ, 88, out.data(), out.size()));
        const sNVChannel got = ReadPayload(out, s.channels[88]);
        // Each gain goes to 0x8000, and the GEQ is left switched in instead of cleared to zero.
        for (UWORD g : got.geq.gains)
            QCOMPARE(int(g), 0x8000);
        QCOMPARE(int(got.geq.carried), 0);
        QCOMPARE(int(got.geq.type), 2);
        QCOMPARE(int(got.geq.in), 1);
        // The expected strip is the live one with its GEQ exchanged, so a reset that touched
        // another section would fail here.
        sNVChannel expect = s.channels[88];
        expect.geq = got.geq;
        QCOMPARE(Img(got), Img(expect));
    }

    // A PEQ reset takes the PEQ of the same strip of the built-in default.
    void peqResetFromBuiltInDefault()
    {
        sNVData& s = f->live();
        FillStrip(s.channels[3], 0x42);
        // Marks the default with its own seed; a PEQ full of 0x17 can then come from nowhere but
        // the same strip of the initial scene.
        FillStrip(f->init().channels[3], 0x17);
        auto out = payload(CPR_TYPE_PEQ);
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_PEQ, 3, out.data(), out.size()));
        const sNVChannel got = ReadPayload(out, s.channels[3]);
        QVERIFY(SameBytes(&got.peq, &f->init().channels[3].peq, sizeof got.peq));
        sNVChannel expect = s.channels[3];
        expect.peq = got.peq;
        QCOMPARE(Img(got), Img(expect));
    }

    void compReset_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("recordOf");
        QTest::newRow("ducker keeps its type") << 5 << 5;
        QTest::newRow("opto") << 2 << 2;
        QTest::newRow("manual RMS") << 1 << 1;
        // Types 8 and 9 do not keep their type: the payload holds the record of type 1, and the
        // strip becomes type 1 with it.
        QTest::newRow("level amp takes the RMS record") << 8 << 1;
        QTest::newRow("bus takes the RMS record") << 9 << 1;
    }
    void compReset()
    {
        QFETCH(int, current);
        QFETCH(int, recordOf);
        sNVData& s = f->live();
        FillStrip(s.channels[4], 0x42);
        s.channels[4].comp.type = UBYTE(current);
        auto out = payload(CPR_TYPE_COMP);
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_COMP, 4, out.data(), out.size()));
        const sNVChannel got = ReadPayload(out, s.channels[4]);
        // The expected values are looked up under recordOf, not under the strip's current type,
        // which differs in the last two rows.
        const sNVComp expect = CompDefaultsFromTable(recordOf);
        QCOMPARE(int(got.comp.type), recordOf);
        QVERIFY(SameBytes(got.comp.u.bytes, expect.u.bytes, 48));
        QCOMPARE(got.comp.scFreq, expect.scFreq);
        QCOMPARE(got.comp.in, expect.in);
        // An FX send has no compressor field, so a strip that exists can still be refused.
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_COMP, 107, out.data(), out.size()));  // FX send: no compressor
    }

    void dcaAndSendResets()
    {
        sNVData& s = f->live();
        f->init().channels[5].dcaAssign = 1u << 6;
        f->init().channels[50].dcaAssign = 1u << 6;  // no such channel in the layout
        // Live state and default disagree on DCA 6; the payload has to follow the default and mark
        // channel 5 as a member.
        s.channels[5].dcaAssign = 0;
        auto dca = payload(CPR_TYPE_DCA_ASSIGN);
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_DCA_ASSIGN, 8, dca.data(), dca.size()));
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_DCA_ASSIGN, 6, dca.data(), dca.size()));
        QCOMPARE(int(dca[5]), 1);
        QCOMPARE(int(dca[50]), 0);
        QCOMPARE(int(dca[4]), 0);

        f->init().sends[9][49] = {0x6543, 12, 2, 0};
        auto sends = payload(CPR_TYPE_MIX_SENDS);
        // States the rule instead of a fixed answer: a sends reset works exactly when the strip
        // has a channel type in the current layout.
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_MIX_SENDS, 121, sends.data(), sends.size()) ==
                (ChannelType(121) != CH_TYPE_INVALID));
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_MIX_SENDS, 88, sends.data(), sends.size()));
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_MIX_SENDS, 76, sends.data(), sends.size()));
        // 72 + 256 + 16 = 344 has the low byte 88, the aux that was just accepted, so a narrowed
        // index would pass.
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_MIX_SENDS, 72 + 256 + 16, sends.data(), sends.size()));
        // Slot 16 belongs to aux 88, and source 9 is read back at byte 54.
        f->init().sends[9][16] = {0x6543, 12, 2, 0};
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_MIX_SENDS, 88, sends.data(), sends.size()));
        sNVSend got{};
        DeserialiseSendImage(sends.data() + 6 * 9, got);
        QCOMPARE(int(got.level), 0x6543);
        // Aux 88 is mono here and the pan still comes from the default; the rule that keeps the
        // target's pan applies to pasting between mono mixes, not to a reset.
        QCOMPARE(int(got.pan), 12);
    }

    void resetOtherTypes()
    {
        auto out = payload(CPR_TYPE_IPCHANNEL);
        QVERIFY(!f->cpr->ResetToDefault(0, 0, out.data(), out.size()));
        QVERIFY(!f->cpr->ResetToDefault(17, 0, out.data(), out.size()));
        // The preamp has a payload size of 0, like the scene types below, but cannot be reset.
        QVERIFY(!f->cpr->ResetToDefault(CPR_TYPE_PREAMP, 0, out.data(), out.size()));
        // No payload is needed for scenes and scene filters, so a null pointer with size 0 is
        // accepted here, while a strip type refuses it.
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_SCENE, 0, nullptr, 0));
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_SCENEFILTER, 0, nullptr, 0));
    }

    // The channel-block resets refuse strips beyond 121.
    void resetIndexAbove121_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("index");
        // Type 10 is left out because it is refused at any valid strip too, as resetOtherTypes
        // shows for strip 0.
        for (uint t : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 11u, 12u})
        {
            QTest::addRow("type %u index 122", t) << t << 122;
            QTest::addRow("type %u index 65535", t) << t << 65535;
        }
    }
    void resetIndexAbove121()
    {
        QFETCH(uint, type);
        QFETCH(int, index);
        LogCapture log;
        auto out = payload(type);
        const std::vector<UBYTE> before = out;
        QVERIFY(!f->cpr->ResetToDefault(type, UWORD(index), out.data(), out.size()));
        // Compares the whole buffer with its spare bytes: the index is refused before anything is
        // written. The single log line shows that the range is reported once.
        QVERIFY(out == before);
        QCOMPARE(log.count(QString("Channel out of range (%1)").arg(index)), 1);
    }

    // ------------------------------------------------------------------
    // Gangs

    // A compressor pasted onto a member of a "Compressor" gang: one copy
    // message per other member, each with the pasted compressor, before the
    // paste returns.
    void compressorPasteInGang_data()
    {
        QTest::addColumn<uint>("selection");
        QTest::addColumn<bool>("inGang");
        QTest::addColumn<int>("messages");
        // The gang has members 0, 1 and 5, and the paste goes to 0, so two others remain to be
        // copied to.
        QTest::newRow("Compressor gang") << uint(ControlSelect(CONTROL_SELECT_COMPRESSOR)) << true << 2;
        QTest::newRow("gang without Compressor")
            << uint(ControlSelect(CONTROL_SELECT_GATE) | ControlSelect(CONTROL_SELECT_MUTE)) << true << 0;
        // No gang is defined in this row, so the selection is never used.
        QTest::newRow("no gang") << uint(0xFFF) << false << 0;
    }
    void compressorPasteInGang()
    {
        QFETCH(uint, selection);
        QFETCH(bool, inGang);
        QFETCH(int, messages);
        sNVData& s = f->live();
        f->hub->mOffline = false;  // the definition copies nothing
        if (inGang)
            f->defineGang(1, selection, {0, 1, 5});
        // Channel 3 is the source and not a member of the gang, so it must not receive a copy
        // itself.
        FillStrip(s.channels[3], 0x42);
        s.channels[3].comp.type = COMP_TYPE_DUCKER;
        // A gate value that is not in the source, to show that the copy to member 1 takes over the
        // compressor alone.
        s.channels[1].gate.threshold = 0x1111;
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_COMP, 3));
        auto out = payload(CPR_TYPE_COMP);
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_COMP, 0, out.data(), out.size()));
        QCOMPARE(copies->got.size(), messages);
        const sNVChannel pasted = ReadPayload(out, s.channels[0]);
        QCOMPARE(Part(pasted, 244, 59), Part(s.channels[3], 244, 59));
        if (messages == 0)
        {
            // The default state has compressor type 0; without a matching gang the other strips
            // stay as they were.
            QCOMPARE(int(s.channels[1].comp.type), 0);
            return;
        }
        // Byte 3 of a gang copy names the member it is for; the copies go out in the order 1, then
        // 5.
        QCOMPARE(int(UBYTE(copies->got[0][3])), 1);
        QCOMPARE(int(UBYTE(copies->got[1][3])), 5);
        for (const QByteArray& m : copies->got)
        {
            QCOMPARE(int(m.size()), 643);
            sNVChannel member{};
            // The member's 336-byte strip image begins after the seven header bytes.
            DeserialiseChannel(reinterpret_cast<const UBYTE*>(m.constData()) + 7, 336, member);
            QCOMPARE(Part(member, 244, 59), Part(s.channels[3], 244, 59));
        }
        // The members took it in the live state; the rest of member 1 is its own.
        QCOMPARE(Part(s.channels[1], 244, 59), Part(s.channels[3], 244, 59));
        QCOMPARE(int(s.channels[1].gate.threshold), 0x1111);
        // The target itself only changes when the payload is applied.
        QCOMPARE(int(s.channels[0].comp.type), 0);
    }

    // A reset reaches the other members of the channel's gang.
    void resetInGang()
    {
        sNVData& s = f->live();
        f->hub->mOffline = false;
        f->defineGang(0, ControlSelect(CONTROL_SELECT_PEQ), {2, 3});
        // The gang is defined before the strips are filled, and the two seeds differ so that each
        // strip's own values can be told apart.
        FillStrip(s.channels[2], 0x42);
        FillStrip(s.channels[3], 0x43);
        auto out = payload(CPR_TYPE_PEQ);
        QVERIFY(f->cpr->ResetToDefault(CPR_TYPE_PEQ, 2, out.data(), out.size()));
        QCOMPARE(copies->got.size(), 1);
        // Member 3 ends up with the PEQ that channel 2 was reset to, and the single message shows
        // that channel 2 gets no copy of its own reset.
        QVERIFY(SameBytes(&s.channels[3].peq, &f->init().channels[2].peq, sizeof(sNVPEQ)));
        // The seed 0x43 in both bytes: the high-pass is not part of a PEQ reset and stays as
        // filled.
        QCOMPARE(int(s.channels[3].hpf.freq), 0x4343);
    }

    // ------------------------------------------------------------------
    // Scenes and the entry point

    void sceneCopy()
    {
        LogCapture log;
        // Scene indices end at 299, which is accepted as a paste target further down; 300 is
        // turned away before any lookup has been installed.
        QVERIFY(!f->cpr->CopyToBuffer(CPR_TYPE_SCENE, 300));
        QVERIFY(log.contains("CPR_TYPE_SCENE CopyIndex out of range 300"));

        auto good = std::make_unique<cScene>();
        good->SetName("Verse");
        good->SetValid(true);
        auto bad = std::make_unique<cScene>();
        // Index 4 gives the valid scene and any other index the one never marked valid. The lambda
        // refers to both locals, so the recipient may use this lookup only while the test is
        // running.
        f->cpr->SetSceneLookup([&](UWORD i) -> const cScene* { return i == 4 ? good.get() : bad.get(); });
        QVERIFY(!f->cpr->CopyToBuffer(CPR_TYPE_SCENE, 7));
        QVERIFY(log.contains("CPR_TYPE_SCENE Attempt to copy a corrupt scene 7"));
        QVERIFY(f->cpr->CopyToBuffer(CPR_TYPE_SCENE, 4));
        QCOMPARE(uint(f->cpr->CopiedType()), uint(CPR_TYPE_SCENE));
        QCOMPARE(int(f->cpr->CopiedIndex()), 4);
        QCOMPARE(QByteArray(f->cpr->CopyBuffer().GetName().c_str()), QByteArray("Verse"));
        QVERIFY(f->cpr->IsPasteValid(CPR_TYPE_SCENE, 299));
        // A scene paste succeeds with no buffer at all, in line with its payload size of 0.
        QVERIFY(f->cpr->PasteFromBuffer(CPR_TYPE_SCENE, 12, nullptr, 0));
    }

    void entryPoint()
    {
        // Lives on the stack, so it has to leave the hub's lists before this function returns;
        // cleanup() destroys the hub later.
        MessageRecorder listener;
        for (UBYTE p : {5, 15, 18, 19})
            f->hub->AddToAllChannelInformList(&listener, DEST_COPYPASTERESET, p);
        LogCapture log;
        cCMNetMessage m = Param7(DEST_COPYPASTERESET, 15, CPR_TYPE_PEQ, 0, 3);
        f->hub->SendLocalMessage(m, nullptr);
        QCOMPARE(listener.got.size(), 1);
        m = Param7(DEST_COPYPASTERESET, 18, 0, 0, 0);
        f->hub->SendLocalMessage(m, nullptr);
        // Parameter 18 reaches the recipient but is not announced, so the count stays at 1;
        // parameter 5 below raises it to 2.
        QCOMPARE(listener.got.size(), 1);
        m = Param7(DEST_COPYPASTERESET, 5, 0, 0, 0);
        f->hub->SendLocalMessage(m, nullptr);
        QCOMPARE(listener.got.size(), 2);
        QCOMPARE(int(f->cpr->GetNVValueForParam(0, 0, 16, nullptr)), 0);
        for (UBYTE p : {5, 15, 18, 19})
            f->hub->RemoveFromAllChannelInformList(&listener, DEST_COPYPASTERESET, p);
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code is included here,
// after the definition it needs.
QTEST_MAIN(tst_copypastereset)
#include "tst_copypastereset.moc"
