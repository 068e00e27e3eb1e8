// Scene recall through recall filters and channel safes, on (live, scene)
// pairs made from the built-in console-model templates: what a filter bit or
// a safe protects, how routes, insert sends and preamps stay consistent, the
// stereo links, the gang check, and that recalls share no working state.
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recall/scenerecall.h"
#include "mirror/recipients/mixer/channelfieldmask.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "support/logcapture.h"
#include "support/sceneimage.h"

namespace
{

using Image = sceneimage::Image;

// A live state as a show recall of the model's template leaves it, and a
// scene that starts as a copy of it.  Unless asked to keep them, the
// template's recall filters (its global filter protects the stereo links) are
// cleared, so that each test says what it protects.
struct Pair
{
    // The pair owns both states. They are separate objects, so a test can change one side without
    // touching the other, and assigning S() = L() copies the whole data block between them.
    std::unique_ptr<cNVData> live;
    std::unique_ptr<cScene> scene;
    // Tests keep these references across a recall and read results through them. That works
    // because ApplySceneWithFilter writes into the sNVData it is given instead of handing back a
    // new one.
    sNVData& L() { return live->Data(); }
    sNVData& S() { return scene->Data(); }
};

// Loads the template for the given box, brings it up to date in place, then copies it into both
// sides. The result is null when the template can't be loaded, so callers check the pointer before
// they use it.
std::unique_ptr<Pair> MakePair(UBYTE box = 3, bool keepFilters = false)
{
    auto base = std::make_unique<cScene>();
    if (!LoadModelTemplate(box, *base))
        return nullptr;
    sNVData& d = base->Data();
    d.header.kind = cNVData::kStatusRecalled;
    // Source and destination are the same struct, so the template is migrated in place before
    // anything is copied from it.
    cNVData::MigrateNVData(d, d, nullptr);
    if (!keepFilters)
    {
        // Clearing happens before the two copies below, so neither the live state nor the scene
        // carries a template filter into a test that sets its own protection.
        std::memset(&d.globalFilter, 0, sizeof d.globalFilter);
        std::memset(&d.sceneFilter, 0, sizeof d.sceneFilter);
    }
    // The channel table is shared by the whole process and is not part of the pair. It describes
    // the pair made last, so anything that asks for a channel type must run after this call.
    RebuildChannelTable(d);
    auto p = std::make_unique<Pair>();
    // Both sides are copied from the one prepared base, so they start equal, and a difference
    // after a recall comes from what the test changed.
    p->live = std::make_unique<cNVData>(*base);
    p->scene = std::make_unique<cScene>(*base);
    return p;
}

// Each call gives a fresh filter on the heap, so a test can set bits in it without affecting
// another test.
std::unique_ptr<sNVSceneFilter> ZeroFilter() { return std::make_unique<sNVSceneFilter>(); }

// Changes the live side in place under the filter passed here. Tests that need the earlier live
// value must therefore read it before the call.
void Recall(Pair& p, const sNVSceneFilter& filter) { ApplySceneWithFilter(p.L(), *p.scene, filter); }

// Turns one strip into a byte image of fixed size, so a whole strip can be saved before a recall
// and compared afterwards with FirstDifference.
Image StripImage(const sNVData& d, int c)
{
    Image out(NV_CHANNEL_IMAGE_SIZE);
    cScene::SerialiseStrip(d, c, out.data(), out.size());
    return out;
}

// Packs the channel's send slots one after another. Slot j starts at j times NV_SEND_IMAGE_SIZE,
// so dividing a reported difference offset by that size gives the slot that changed.
Image SendsImage(const sNVData& d, int c)
{
    Image out(size_t(NV_NUM_SEND_SLOTS) * NV_SEND_IMAGE_SIZE);
    for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
        SerialiseSendImage(d.sends[c][j], out.data() + NV_SEND_IMAGE_SIZE * size_t(j));
    return out;
}

// Offset of the first differing byte, or -1.
qsizetype FirstDifference(const Image& a, const Image& b)
{
    // The loop stops at the end of the shorter image, so images of unequal length are never read
    // out of bounds.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return qsizetype(i);
    // With equal common bytes, a difference in length still counts, and its offset is the shorter
    // length. Images of 10 and 12 bytes that agree in the first 10 give 10, not -1.
    return a.size() == b.size() ? -1 : qsizetype(std::min(a.size(), b.size()));
}

// Builds a route with its flags at 0. The tests use Route(0, 0) for an unassigned route.
sNVRouting Route(int index, UBYTE type) { return sNVRouting{UWORD(index), type, 0}; }
// Compares index and type and leaves the route's flags out, so a recall that changes only the
// flags still matches.
bool Is(const sNVRouting& r, int index, UBYTE type) { return r.index == index && r.type == type; }
QString Str(const sNVRouting& r) { return QStringLiteral("{%1,%2}").arg(r.index).arg(r.type); }

// Changes every recallable field of a strip (not its safe flag, gang index
// or insert-send references).
void MutateStrip(sNVChannel& ch, int k)
{
    // The whole field is cleared first because snprintf stops at its terminator, and old
    // characters behind it would stay in the name bytes. For k = 5 the name is "S00005", six
    // characters, so it also survives the cut to six that namesArriveCutToSix checks.
    std::memset(ch.name, 0, sizeof ch.name);
    std::snprintf(ch.name, sizeof ch.name, "S%05d", k);
    // Fields changed by adding k stay as they are when k is 0, so callers pass a nonzero k. Fields
    // changed with XOR below differ for any k.
    ch.colour.colour += ULONG(k);
    ch.colour.flags = 1;
    // The three routes get different indices from one k, so a mix-up between them would show. For
    // k = 5 they are 25, 6 and 7. The ranges are 20 to 39, 1 to 20 and 2 to 21.
    ch.inputSource = Route(20 + k % 20, ROUTING_TYPE_SOURCE_LOCAL);
    ch.gateSideChain = Route(1 + k % 20, ROUTING_TYPE_SOURCE_LOCAL);
    ch.compSideChain = Route(2 + k % 20, ROUTING_TYPE_SOURCE_LOCAL);
    ch.insertSetting ^= 1;
    ch.insertSetting2 += 3;
    ch.stereoWidth += UWORD(k);
    ch.stereoMode ^= 1;
    ch.preampModel.param16 += UWORD(k);
    ch.preampModel.drive += 1;
    ch.preampModel.in ^= 1;
    ch.hpf.freq += UWORD(k);
    ch.hpf.in ^= 1;
    ch.lpf.freq += UWORD(k);
    ch.lpf.in ^= 1;
    ch.gate.threshold += UWORD(k);
    ch.gate.scFreq += UWORD(k);
    ch.gate.in ^= 1;
    // One band stands for the whole PEQ block here, as one gain does for the GEQ below. A recall
    // that dropped the block would leave that value behind.
    ch.peq.bands[1].gain += UWORD(k);
    ch.peq.in ^= 1;
    ch.geq.gains[5] += UWORD(k);
    ch.geq.in ^= 1;
    ch.comp.u.area.W3 += UWORD(k);
    ch.comp.scFreq += UWORD(k);
    ch.comp.in ^= 1;
    ch.delay.time += UWORD(k);
    ch.delay.in ^= 1;
    // Bit n belongs to DCA n, so 0x5 flips the assignments to DCA 0 and DCA 2 and leaves the other
    // assignments alone.
    ch.dcaAssign ^= 0x5u;
    ch.muteGroupAssign ^= 0x3u;
    ch.trim += UWORD(k);
    ch.directOutLevel += UWORD(k);
    ch.sendSource ^= 1;
    ch.outputBalance ^= 1;
    // XOR with just these two bits leaves the safe flag as it was. Tests that want the scene's
    // safe flag cleared do that themselves.
    ch.flags ^= NV_CHANNEL_FLAG_POLARITY | NV_CHANNEL_FLAG_MUTE;
}

// Changes each send of channel c by a different amount, so a recall that swapped or skipped slots
// would show up in SendsImage.
void MutateSends(sNVData& d, int c, int k)
{
    for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
    {
        sNVSend& s = d.sends[c][j];
        // With k = 4, slot 0 rises by 4 and slot 16 by 20. A k of 0 would leave the level of slot
        // 0 unchanged.
        s.level += UWORD(k + j);
        s.pan ^= 0x11;
        s.flags ^= NV_SEND_FLAG_ASSIGNED;
        // Slot j feeds channel kFirstMixChannel + j, so the two slots left out here are the left
        // and right sides of Main LR. Flipping their pre switch would make the whole-image
        // comparison of a freely recalled channel fail.
        if (kFirstMixChannel + j != kMainChannel && kFirstMixChannel + j != kMainChannel + 1)
            s.flags ^= NV_SEND_FLAG_PRE;  // a recall takes no pre switch into Main LR
    }
}

// The first mix slot whose channel has the given type, or -1.
int FirstSlotOfType(eChannelType type)
{
    // Reads the shared channel table, so MakePair must have run first. The slot found depends on
    // the box that pair was made from.
    for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
        if (ChannelType(unsigned(kFirstMixChannel + j)) == type)
            return j;
    // Callers must check for -1 before turning the slot into an unsigned channel number.
    return -1;
}

// A gang lives in two places: one selection word per gang and a gang index on each member. This
// sets both but removes no earlier member, so a test that moves a gang must first reset the old
// members to kNoGang.
void MakeGang(sNVData& d, int gang, ULONG selection, std::initializer_list<int> members)
{
    d.controlSelections[gang].value = selection;
    for (int c : members)
        d.channels[c].gangIndex = UBYTE(gang);
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. The tests build their own states and don't depend on one another's order;
// the channel table is the state they share.
class tst_scenerecall : public QObject
{
    Q_OBJECT

private slots:
    // Runs once after the last test and resets the process-wide table that MakePair kept
    // rebuilding.
    void cleanupTestCase() { ResetChannelTable(); }

    void identicalStatesChangeNothing_data();
    void identicalStatesChangeNothing();
    void recallThroughLiveState();
    void filterBitDecidesField_data();
    void filterBitDecidesField();
    void safeChannelKeepsItsFields();
    void safeChannelStillGangs_data();
    void safeChannelStillGangs();
    void globalGangBit_data();
    void globalGangBit();
    void namesArriveCutToSix_data();
    void namesArriveCutToSix();
    void protectedLocalRouteKeepsInsertSend();
    void sourceHeldByProtectedRoute_data();
    void sourceHeldByProtectedRoute();
    void insertSendAndReturnMustAgree_data();
    void insertSendAndReturnMustAgree();
    void stereoLinks_data();
    void stereoLinks();
    void paflBusKeepsEverything();
    void keptPreampsAreNotTakenSources();
    void outputPreamps_data();
    void outputPreamps();
    void olderSceneIsMigrated();
    void recallIntoItself();
    void recallsShareNoWorkingState();
    void channelsEqualUnderMask_data();
    void channelsEqualUnderMask();
    void sendsEqualUnderMask();
};

void tst_scenerecall::identicalStatesChangeNothing_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("allSafe");
    for (int box : {1, 2, 3, 7})
    {
        QTest::addRow("box %d, zero filter", box) << box << false;
        QTest::addRow("box %d, every channel safe", box) << box << true;
    }
}

void tst_scenerecall::identicalStatesChangeNothing()
{
    QFETCH(int, box);
    QFETCH(bool, allSafe);
    // The template's own filters are kept here, so they are part of the states being compared. The
    // filter given to the recall is still the zero one.
    auto p = MakePair(UBYTE(box), true);
    QVERIFY(p);
    if (allSafe)
    {
        // The flag goes on the live side, where the recall looks for it, and the scene is copied
        // again afterwards. Without that second copy the two states would no longer be identical.
        for (sNVChannel& ch : p->L().channels)
            ch.flags |= NV_CHANNEL_FLAG_SAFE;
        p->S() = p->L();
    }
    const Image before = sceneimage::WriteImage(p->L());
    // Checks the starting point first. If the two images already differed, a change after the
    // recall would say nothing about the recall itself.
    QCOMPARE(FirstDifference(before, sceneimage::WriteImage(p->S())), qsizetype(-1));
    Recall(*p, *ZeroFilter());
    QCOMPARE(FirstDifference(before, sceneimage::WriteImage(p->L())), qsizetype(-1));
}

void tst_scenerecall::recallThroughLiveState()
{
    auto p = MakePair();
    QVERIFY(p);
    // RecallScene reaches the recall code through what is installed here, so this must come before
    // the call. The log check below fails the test if the message about a missing recall appears.
    InstallSceneRecall();
    // The bit is set in the live global filter alone, while the scene's copy stays zero. Channel 1
    // can therefore keep its trim only if the live filter is the one applied.
    p->L().globalFilter.channelBits[1] = RecallChannelBit(RECALL_CH_TRIM);
    // Both channels get the same change of 100, one under the filter bit and one without it, so
    // the pair of results shows that the bit makes the difference.
    p->S().channels[1].trim = UWORD(p->L().channels[1].trim + 100);
    p->S().channels[2].trim = UWORD(p->L().channels[2].trim + 100);
    // Saved now because the recall overwrites the live state in place.
    const UWORD keptTrim = p->L().channels[1].trim;
    const ULONG filterWord = ULONG(p->L().globalFilter.channelBits[1]);

    // Must exist before the recall starts, or messages logged during it would be missed.
    LogCapture log;
    p->live->RecallScene(*p->scene);
    QVERIFY(!log.contains("No scene recall installed"));
    QCOMPARE(p->L().channels[1].trim, keptTrim);                      // the live global filter protects it
    QCOMPARE(p->L().channels[2].trim, p->S().channels[2].trim);       // taken from the scene
    QCOMPARE(ULONG(p->L().globalFilter.channelBits[1]), filterWord);  // the filter itself is untouched
    QCOMPARE(p->L().header.kind, cNVData::kStatusRecalled);
    QCOMPARE(int(p->L().version.patch), 1);
}

// One strip field per row: the scene changes it; with its filter bit set the
// live value stays, with the bit clear the scene's arrives.
struct sFieldCase
{
    const char* name;
    // Used only when bit is 0 or more. In the other rows the number is a filler, since their
    // lambdas name the record they touch.
    int channel;
    int bit;  // channel bit, or -1 for a filter set by `protect`
    // Applied to the scene alone, so the live side keeps the value it had.
    std::function<void(sNVData&)> change;
    // Reduces the field to one ULONG so that a single test body can compare values of different
    // kinds. Flag fields are masked to one bit, so a change in a neighbouring bit doesn't count.
    std::function<ULONG(const sNVData&)> read;
    // Must be set when bit is -1, because calling an empty std::function throws. It is null in the
    // rows that use a channel bit.
    std::function<void(sNVSceneFilter&)> protect;
};

// Rows are passed between the _data slot and the test as an index into this one table, because the
// lambdas themselves are not put in a QtTest column.
static const std::vector<sFieldCase>& FieldCases()
{
    // Filter bits and data don't always line up. In mixerSwitchBits, bit 1 guards switch bit 2,
    // bit 2 guards switch bit 1, and bit 5 guards a separate byte. A send can be kept from its
    // source channel's bits or from the mix: slot 16 is protected by channelBits[72 + 16]. The
    // record filters hold several bits each, such as 1, 2 and 4 for the assignment, settings and
    // name of a soft rotary.
    static const std::vector<sFieldCase> cases = {
        {"trim", 3, RECALL_CH_TRIM, [](sNVData& d) { d.channels[3].trim += 77; },
         [](const sNVData& d) { return ULONG(d.channels[3].trim); }, nullptr},
        {"mute", 3, RECALL_CH_MUTE, [](sNVData& d) { d.channels[3].flags ^= NV_CHANNEL_FLAG_MUTE; },
         [](const sNVData& d) { return ULONG(d.channels[3].flags & NV_CHANNEL_FLAG_MUTE); }, nullptr},
        {"polarity", 3, RECALL_CH_POLARITY, [](sNVData& d) { d.channels[3].flags ^= NV_CHANNEL_FLAG_POLARITY; },
         [](const sNVData& d) { return ULONG(d.channels[3].flags & NV_CHANNEL_FLAG_POLARITY); }, nullptr},
        {"hpf frequency", 3, RECALL_CH_HPF, [](sNVData& d) { d.channels[3].hpf.freq += 500; },
         [](const sNVData& d) { return ULONG(d.channels[3].hpf.freq); }, nullptr},
        {"hpf in", 3, RECALL_CH_HPF_IN, [](sNVData& d) { d.channels[3].hpf.in ^= 1; },
         [](const sNVData& d) { return ULONG(d.channels[3].hpf.in); }, nullptr},
        {"gate side-chain filter", 3, RECALL_CH_GATE_SC_FILTER, [](sNVData& d) { d.channels[3].gate.scFreq += 9; },
         [](const sNVData& d) { return ULONG(d.channels[3].gate.scFreq); }, nullptr},
        {"gate threshold", 3, RECALL_CH_GATE, [](sNVData& d) { d.channels[3].gate.threshold += 9; },
         [](const sNVData& d) { return ULONG(d.channels[3].gate.threshold); }, nullptr},
        {"gate block keeps its in switch", 3, RECALL_CH_GATE_IN, [](sNVData& d) { d.channels[3].gate.in ^= 1; },
         [](const sNVData& d) { return ULONG(d.channels[3].gate.in); }, nullptr},
        {"compressor", 3, RECALL_CH_COMP, [](sNVData& d) { d.channels[3].comp.u.area.W2 += 9; },
         [](const sNVData& d) { return ULONG(d.channels[3].comp.u.area.W2); }, nullptr},
        {"compressor in", 3, RECALL_CH_COMP_IN, [](sNVData& d) { d.channels[3].comp.in ^= 1; },
         [](const sNVData& d) { return ULONG(d.channels[3].comp.in); }, nullptr},
        {"delay time", 3, RECALL_CH_DELAY_TIME, [](sNVData& d) { d.channels[3].delay.time += 9; },
         [](const sNVData& d) { return ULONG(d.channels[3].delay.time); }, nullptr},
        {"direct out level", 3, RECALL_CH_DIRECT_OUT, [](sNVData& d) { d.channels[3].directOutLevel += 9; },
         [](const sNVData& d) { return ULONG(d.channels[3].directOutLevel); }, nullptr},
        {"colour", 3, RECALL_CH_COLOUR, [](sNVData& d) { d.channels[3].colour.colour += 9; },
         [](const sNVData& d) { return ULONG(d.channels[3].colour.colour); }, nullptr},
        {"main LR level", 3, RECALL_CH_MAIN_LEVEL, [](sNVData& d) { d.sends[3][32].level += 9; },
         [](const sNVData& d) { return ULONG(d.sends[3][32].level); }, nullptr},
        {"aux send level by the source", 3, RECALL_CH_SEND_LEVEL, [](sNVData& d) { d.sends[3][16].level += 9; },
         [](const sNVData& d) { return ULONG(d.sends[3][16].level); }, nullptr},
        {"aux send level by the mix", 3, -1, [](sNVData& d) { d.sends[3][16].level += 9; },
         [](const sNVData& d) { return ULONG(d.sends[3][16].level); },
         [](sNVSceneFilter& f) { f.channelBits[72 + 16] = RecallChannelBit(RECALL_CH_MIX_LEVEL); }},
        {"send pre by the mix", 3, -1, [](sNVData& d) { d.sends[3][20].flags ^= NV_SEND_FLAG_PRE; },
         [](const sNVData& d) { return ULONG(d.sends[3][20].flags & NV_SEND_FLAG_PRE); },
         [](sNVSceneFilter& f) { f.channelBits[72 + 20] = RecallChannelBit(RECALL_CH_MIX_PRE); }},
        {"DCA 5 assignment kept by the DCA", 3, -1, [](sNVData& d) { d.channels[3].dcaAssign ^= 1u << 5; },
         [](const sNVData& d) { return ULONG(d.channels[3].dcaAssign & (1u << 5)); },
         [](sNVSceneFilter& f) { f.dcaBits[5] = 1; }},
        {"DCA level", 3, -1, [](sNVData& d) { d.dcas[7].level += 9; },
         [](const sNVData& d) { return ULONG(d.dcas[7].level); }, [](sNVSceneFilter& f) { f.dcaBits[7] = 4; }},
        {"mute-group mute", 3, -1, [](sNVData& d) { d.muteGroups[2].mute ^= 1; },
         [](const sNVData& d) { return ULONG(d.muteGroups[2].mute); },
         [](sNVSceneFilter& f) { f.muteGroupBits[2] = 2; }},
        {"FX unit program", 3, -1, [](sNVData& d) { d.fx[4].params[3] += 9; },
         [](const sNVData& d) { return ULONG(d.fx[4].params[3]); }, [](sNVSceneFilter& f) { f.fxUnitBits[4] = 1; }},
        {"FX unit last word", 3, -1, [](sNVData& d) { d.fx[4].level152 += 9; },
         [](const sNVData& d) { return ULONG(d.fx[4].level152); }, [](sNVSceneFilter& f) { f.fxUnitBits[4] = 2; }},
        {"soft key", 3, -1, [](sNVData& d) { d.softKeys[6].type ^= 3; },
         [](const sNVData& d) { return ULONG(d.softKeys[6].type); }, [](sNVSceneFilter& f) { f.softKeyBits[6] = 1; }},
        {"mixer switch 1 guards switch bit 2", 3, -1, [](sNVData& d) { d.mixerSwitches.mixerSwitches ^= 0x04; },
         [](const sNVData& d) { return ULONG(d.mixerSwitches.mixerSwitches & 0x04); },
         [](sNVSceneFilter& f) { f.mixerSwitchBits = 0x02; }},
        {"mixer switch 0 guards switch bit 0", 3, -1, [](sNVData& d) { d.mixerSwitches.mixerSwitches ^= 0x01; },
         [](const sNVData& d) { return ULONG(d.mixerSwitches.mixerSwitches & 0x01); },
         [](sNVSceneFilter& f) { f.mixerSwitchBits = 0x01; }},
        {"mixer switch 2 guards switch bit 1", 3, -1, [](sNVData& d) { d.mixerSwitches.mixerSwitches ^= 0x02; },
         [](const sNVData& d) { return ULONG(d.mixerSwitches.mixerSwitches & 0x02); },
         [](sNVSceneFilter& f) { f.mixerSwitchBits = 0x04; }},
        {"mixer switch 4 guards switch bit 4", 3, -1, [](sNVData& d) { d.mixerSwitches.mixerSwitches ^= 0x10; },
         [](const sNVData& d) { return ULONG(d.mixerSwitches.mixerSwitches & 0x10); },
         [](sNVSceneFilter& f) { f.mixerSwitchBits = 0x10; }},
        {"mixer switch 5 guards the first byte", 3, -1, [](sNVData& d) { d.mixerSwitches.mixerParam19 ^= 0x5A; },
         [](const sNVData& d) { return ULONG(d.mixerSwitches.mixerParam19); },
         [](sNVSceneFilter& f) { f.mixerSwitchBits = 0x20; }},
        {"soft rotary assignment", 3, -1, [](sNVData& d) { d.softRotaries[9].assignment[2] ^= 0x33; },
         [](const sNVData& d) { return ULONG(d.softRotaries[9].assignment[2]); },
         [](sNVSceneFilter& f) { f.softRotaryBits[9] = 1; }},
        {"soft rotary settings", 3, -1, [](sNVData& d) { d.softRotaries[9].value16 ^= 0x1234; },
         [](const sNVData& d) { return ULONG(d.softRotaries[9].value16); },
         [](sNVSceneFilter& f) { f.softRotaryBits[9] = 2; }},
        {"soft rotary name", 3, -1, [](sNVData& d) { std::strcpy(d.softRotaries[9].name, "Qz"); },
         [](const sNVData& d) { return ULONG(UBYTE(d.softRotaries[9].name[1])); },
         [](sNVSceneFilter& f) { f.softRotaryBits[9] = 4; }},
        {"control record", 3, -1, [](sNVData& d) { d.surfaceRecords[15].byte3 ^= 0x21; },
         [](const sNVData& d) { return ULONG(d.surfaceRecords[15].byte3); },
         [](sNVSceneFilter& f) { f.controlRecordBits[15] = 1; }},
        {"FX unit word before the last", 3, -1, [](sNVData& d) { d.fx[15].level150 += 9; },
         [](const sNVData& d) { return ULONG(d.fx[15].level150); }, [](sNVSceneFilter& f) { f.fxUnitBits[15] = 4; }},
        {"DCA name", 3, -1, [](sNVData& d) { d.dcas[31].name[0] ^= 0x20; },
         [](const sNVData& d) { return ULONG(UBYTE(d.dcas[31].name[0])); },
         [](sNVSceneFilter& f) { f.dcaBits[31] = 8; }},
        {"DCA colour", 3, -1, [](sNVData& d) { d.dcas[0].colour.colour += 9; },
         [](const sNVData& d) { return ULONG(d.dcas[0].colour.colour); }, [](sNVSceneFilter& f) { f.dcaBits[0] = 16; }},
        {"mute-group colour", 3, -1, [](sNVData& d) { d.muteGroups[31].colour.colour += 9; },
         [](const sNVData& d) { return ULONG(d.muteGroups[31].colour.colour); },
         [](sNVSceneFilter& f) { f.muteGroupBits[31] = 8; }},
        {"monitor word", 3, -1, [](sNVData& d) { d.monitorWord += 9; },
         [](const sNVData& d) { return ULONG(d.monitorWord); },
         [](sNVSceneFilter& f) { f.recallBits = 1u << RECALL_FLAG_MONITOR_WORD; }},
        {"control selections", 3, -1, [](sNVData& d) { d.controlSelections[12].value ^= 0x404; },
         [](const sNVData& d) { return ULONG(d.controlSelections[12].value); },
         [](sNVSceneFilter& f) { f.recallBits = 1u << RECALL_FLAG_GANGING; }},
        {"mic mixer", 3, -1, [](sNVData& d) { d.amm.gains[4] += 9; },
         [](const sNVData& d) { return ULONG(d.amm.gains[4]); },
         [](sNVSceneFilter& f) { f.recallBits = 1u << RECALL_FLAG_AMM; }},
        {"layer banks", 3, -1, [](sNVData& d) { d.layers[2].strips[4].index ^= 7; },
         [](const sNVData& d) { return ULONG(d.layers[2].strips[4].index); },
         [](sNVSceneFilter& f) { f.recallBits = 1u << RECALL_FLAG_LAYERS; }},
    };
    // The table is a function-local static, so references to its entries stay valid for the whole
    // run.
    return cases;
}

void tst_scenerecall::filterBitDecidesField_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("protect");
    const auto& cases = FieldCases();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Each case runs twice. The free row shows that the change does arrive without the bit, so
        // the protected row can't pass merely because the recall ignores the field.
        QTest::addRow("%s, protected", cases[i].name) << int(i) << true;
        QTest::addRow("%s, free", cases[i].name) << int(i) << false;
    }
}

void tst_scenerecall::filterBitDecidesField()
{
    QFETCH(int, index);
    QFETCH(bool, protect);
    const sFieldCase& c = FieldCases()[size_t(index)];
    auto p = MakePair();
    QVERIFY(p);
    c.change(p->S());
    // Both values are read before the recall, since afterwards the live one may be gone.
    const ULONG liveValue = c.read(p->L());
    const ULONG sceneValue = c.read(p->S());
    // Guards the row itself: if the change had no effect on what read returns, both outcomes would
    // look the same and the test would prove nothing.
    QVERIFY(liveValue != sceneValue);
    auto filter = ZeroFilter();
    if (protect)
    {
        // A channel bit is shifted as a 64-bit value, because shifting a plain int would be
        // invalid for bits above 31. Other rows set their own part of the filter.
        if (c.bit >= 0)
            filter->channelBits[c.channel] = u64(1) << c.bit;
        else
            c.protect(*filter);
    }
    Recall(*p, *filter);
    // In the trim case a live value of t meets t + 77 in the scene. The protected row must end at
    // t and the free row at t + 77.
    QCOMPARE(c.read(p->L()), protect ? liveValue : sceneValue);
}

void tst_scenerecall::safeChannelKeepsItsFields()
{
    auto p = MakePair();
    QVERIFY(p);
    const int safe = 4;
    const int free = 5;
    sNVData& L = p->L();
    sNVData& S = p->S();
    L.channels[safe].flags |= NV_CHANNEL_FLAG_SAFE;
    // Pins the safe channel to Local socket 4, so that localPreamps[4] is the preamp it depends
    // on.
    L.channels[safe].inputSource = Route(4, ROUTING_TYPE_SOURCE_LOCAL);
    // Copied after the safe channel is set up, so the two sides differ just in the changes that
    // follow.
    S = L;
    for (int c : {safe, free})
    {
        MutateStrip(S.channels[c], c);
        MutateSends(S, c, c);
    }
    // The scene says the channel is not safe. Whatever is kept must therefore come from the live
    // flag, not from the scene's.
    S.channels[safe].flags &= UBYTE(~NV_CHANNEL_FLAG_SAFE);
    // The preamp is stored with the socket, outside the strip, so safing has to reach it through
    // the channel's input source. The scene asks for 0x100 more gain, and the test expects the
    // live gain to stay.
    S.localPreamps[4].gain += 0x100;  // the safe channel's source socket
    // Images of the safe channel are taken before the recall, as the live state is changed in
    // place.
    const Image strip = StripImage(L, safe);
    const Image sends = SendsImage(L, safe);
    const sNVPreamp preamp = L.localPreamps[4];

    Recall(*p, *ZeroFilter());
    QCOMPARE(FirstDifference(StripImage(L, safe), strip), qsizetype(-1));
    QCOMPARE(FirstDifference(SendsImage(L, safe), sends), qsizetype(-1));
    QCOMPARE(L.localPreamps[4].gain, preamp.gain);
    // The channel beside it takes the scene.
    QCOMPARE(FirstDifference(StripImage(L, free), StripImage(S, free)), qsizetype(-1));
    QCOMPARE(FirstDifference(SendsImage(L, free), SendsImage(S, free)), qsizetype(-1));
}

void tst_scenerecall::safeChannelStillGangs_data()
{
    QTest::addColumn<bool>("sceneChangesGate");
    QTest::addColumn<int>("expectedGang");
    // 255 is the index of a channel in no gang. A safe channel keeps its settings but not
    // necessarily its gang: once the first member's gate has moved away from its own, the two
    // can't stay ganged on the gate.
    QTest::newRow("first member's gate recalled: the safe member leaves") << true << 255;
    QTest::newRow("gate unchanged: the safe member stays") << false << 0;
}

void tst_scenerecall::safeChannelStillGangs()
{
    QFETCH(bool, sceneChangesGate);
    QFETCH(int, expectedGang);
    auto p = MakePair();
    QVERIFY(p);
    sNVData& L = p->L();
    // Gang 0 links the gate alone, with channel 0 as first member and channel 4, the safe one, as
    // the other.
    MakeGang(L, 0, ControlSelect(CONTROL_SELECT_GATE), {0, 4});
    L.channels[4].flags |= NV_CHANNEL_FLAG_SAFE;
    p->S() = L;
    p->S().channels[4].flags &= UBYTE(~NV_CHANNEL_FLAG_SAFE);
    // Trim is outside the gang's selection. It must arrive on channel 0 in both rows without
    // pushing channel 4 out of the gang.
    p->S().channels[0].trim += 5;
    // In the first row channel 0 takes a threshold 40 higher while safe channel 4 keeps its own,
    // which is the mismatch that removes channel 4.
    if (sceneChangesGate)
        p->S().channels[0].gate.threshold += 40;

    Recall(*p, *ZeroFilter());
    QCOMPARE(int(L.channels[4].gangIndex), expectedGang);
    // The first member keeps its gang index even when the other member has left.
    QCOMPARE(int(L.channels[0].gangIndex), 0);
    QCOMPARE(L.channels[0].trim, p->S().channels[0].trim);
    // When the member leaves, its gate must still differ from the first member's. Equal gates
    // would mean that the gang had overwritten a safe channel.
    if (expectedGang == 255)
        QVERIFY(L.channels[4].gate.threshold != L.channels[0].gate.threshold);
}

void tst_scenerecall::globalGangBit_data()
{
    QTest::addColumn<bool>("gangBit");
    QTest::newRow("ganging protected") << true;
    QTest::newRow("ganging recalled") << false;
}

void tst_scenerecall::globalGangBit()
{
    QFETCH(bool, gangBit);
    auto p = MakePair();
    QVERIFY(p);
    sNVData& L = p->L();
    sNVData& S = p->S();
    // The live gang links two controls, while the scene's gang 1 links a third one. The final
    // selection word therefore tells which side won.
    const ULONG selection = ControlSelect(CONTROL_SELECT_TRIM) | ControlSelect(CONTROL_SELECT_MUTE);
    MakeGang(L, 1, selection, {8, 9, 10});
    // The scene gangs other channels with another selection.
    S = L;
    // Membership copied from the live side has to be removed by hand, because MakeGang only adds
    // members.
    for (int c : {8, 9, 10})
        S.channels[c].gangIndex = kNoGang;
    MakeGang(S, 1, ControlSelect(CONTROL_SELECT_PEQ), {11, 12});
    // If the three trims start at t, the scene holds t + 30, t + 60 and t + 90. With ganging
    // protected, channel 9 ends at t + 30, taken from channel 8, and channel 10 stays at t because
    // of its own filter bit. With ganging recalled, channel 9 keeps its t + 60.
    S.channels[8].trim = UWORD(L.channels[8].trim + 30);
    S.channels[9].trim = UWORD(L.channels[9].trim + 60);
    S.channels[10].trim = UWORD(L.channels[10].trim + 90);

    auto filter = ZeroFilter();
    // This bit covers both the selection words and the gang index of each channel, as the checks
    // below show.
    if (gangBit)
        filter->recallBits = 1u << RECALL_FLAG_GANGING;
    filter->channelBits[10] = RecallChannelBit(RECALL_CH_TRIM);  // channel 10's trim stays live
    const UWORD liveTrim10 = L.channels[10].trim;
    Recall(*p, *filter);

    if (gangBit)
    {
        QCOMPARE(L.controlSelections[1].value, selection);
        QCOMPARE(int(L.channels[8].gangIndex), 1);
        QCOMPARE(int(L.channels[9].gangIndex), 1);
        QCOMPARE(int(L.channels[11].gangIndex), 255);
        QCOMPARE(int(L.channels[12].gangIndex), 255);
        // Channel 10 kept its trim, now different from the first member's:
        // it leaves the gang.
        QCOMPARE(L.channels[10].trim, liveTrim10);
        QCOMPARE(int(L.channels[10].gangIndex), 255);
        // Channel 9 stays and takes the first member's ganged trim.
        QCOMPARE(L.channels[9].trim, S.channels[8].trim);
    }
    else
    {
        QCOMPARE(L.controlSelections[1].value, ControlSelect(CONTROL_SELECT_PEQ));
        // The old live members must leave, and the scene's members join with the scene's
        // selection. Channel 9 is no longer ganged, so its own scene trim stands.
        for (int c : {8, 9, 10})
            QCOMPARE(int(L.channels[c].gangIndex), 255);
        QCOMPARE(int(L.channels[11].gangIndex), 1);
        QCOMPARE(int(L.channels[12].gangIndex), 1);
        QCOMPARE(L.channels[9].trim, S.channels[9].trim);
    }
}

void tst_scenerecall::namesArriveCutToSix_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("minor");
    for (const char* what : {"channel", "dca", "mute group", "soft rotary"})
    {
        QTest::addRow("%s, 1.6 scene", what) << QString::fromLatin1(what) << 6;
        QTest::addRow("%s, 1.4 scene", what) << QString::fromLatin1(what) << 4;
    }
}

void tst_scenerecall::namesArriveCutToSix()
{
    QFETCH(QString, what);
    QFETCH(int, minor);
    auto p = MakePair();
    QVERIFY(p);
    // Marks just the scene as 1.6 or 1.4, so the same cut is checked for a current scene and for
    // one that has to be migrated.
    p->S().version = sNVVersion{1, UBYTE(minor), 0, 0};
    // Returns the name buffer of the chosen record type in either state, so one test body serves
    // the four kinds. A text that matches none of the first three selects the soft rotary.
    auto field = [&](sNVData& d) -> char*
    {
        if (what == "channel")
            return d.channels[7].name;
        if (what == "dca")
            return d.dcas[7].name;
        if (what == "mute group")
            return d.muteGroups[7].name;
        return d.softRotaries[7].name;
    };
    // Copies twelve letters and the terminator, 13 bytes in all.
    std::memcpy(field(p->S()), "ABCDEFGHIJKL", 13);
    // The live name is filled with other letters so that leftovers would be seen. The expected
    // result has zeros behind "ABCDEF", so ending the string after six characters is not enough.
    std::memcpy(field(p->L()), "zzzzzzzzzzzz", 13);
    Recall(*p, *ZeroFilter());
    const char expected[13] = {'A', 'B', 'C', 'D', 'E', 'F', 0, 0, 0, 0, 0, 0, 0};
    // Compares 13 raw bytes, including those behind the terminator, which a string comparison
    // would skip.
    QCOMPARE(QByteArray(field(p->L()), 13), QByteArray(expected, 13));
}

void tst_scenerecall::protectedLocalRouteKeepsInsertSend()
{
    auto p = MakePair();
    QVERIFY(p);
    const int c = 2;
    sNVData& L = p->L();
    sNVData& S = p->S();
    // An insert send is recorded at both ends: the output names channel 2's send as its source,
    // and the channel names output 3 as its sink. Both are set so that the live state starts
    // consistent.
    L.localSinks[3] = Route(c, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L);
    L.channels[c].insertSendLeft = Route(3, ROUTING_TYPE_SINK_LOCAL);
    L.channels[c].insertReturn = Route(9, ROUTING_TYPE_SOURCE_LOCAL);
    L.channels[c].insertIn = 0;
    // The scene unpatches output 3. The filter below protects that output, so the channel's
    // reference to it has to survive as well.
    S.localSinks[3] = Route(0, 0);
    S.channels[c].insertReturn = Route(5, ROUTING_TYPE_SOURCE_LOCAL);
    S.channels[c].insertIn = 0;

    auto filter = ZeroFilter();
    filter->globalBits = 1u << RECALL_GLOBAL_LOCAL_OUTPUTS;
    Recall(*p, *filter);
    QVERIFY2(Is(L.localSinks[3], c, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L), qPrintable(Str(L.localSinks[3])));
    QVERIFY2(Is(L.channels[c].insertSendLeft, 3, ROUTING_TYPE_SINK_LOCAL),
             qPrintable(Str(L.channels[c].insertSendLeft)));
    // The return belongs to the channel and is not protected, so it moves from the live socket 9
    // to the scene's socket 5. A socket return fits a send to a Local output, so the insert is not
    // bypassed.
    QVERIFY2(Is(L.channels[c].insertReturn, 5, ROUTING_TYPE_SOURCE_LOCAL), qPrintable(Str(L.channels[c].insertReturn)));
    QCOMPARE(int(L.channels[c].insertIn), 0);
}

void tst_scenerecall::sourceHeldByProtectedRoute_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("unassigned");
    // Each holder names what the filter protects. In the first three rows the send is in use at a
    // place that stays live, so the scene can't give it to another input.
    QTest::newRow("protected Local output") << "local" << true;
    QTest::newRow("channel's insert sends protected") << "channel" << true;
    QTest::newRow("protected FX input") << "fx" << true;
    QTest::newRow("nothing protected") << "none" << false;
}

void tst_scenerecall::sourceHeldByProtectedRoute()
{
    QFETCH(QString, holder);
    QFETCH(bool, unassigned);
    auto p = MakePair();
    QVERIFY(p);
    sNVData& L = p->L();
    sNVData& S = p->S();
    const sNVRouting send = Route(2, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L);
    auto filter = ZeroFilter();
    if (holder == "fx")
    {
        // The bit value 8 in fxUnitBits protects the input route of that unit, apart from the bits
        // for its program and levels.
        L.fxInputs[1].route = send;
        filter->fxUnitBits[1] = 8;
    }
    else
    {
        // The other three rows share this live patch and differ in the filter. In the "none" row
        // output 3 takes the scene's route, which frees the send for channel 6.
        L.localSinks[3] = send;
        if (holder == "local")
            filter->globalBits = 1u << RECALL_GLOBAL_LOCAL_OUTPUTS;
        else if (holder == "channel")
            filter->channelBits[2] = RecallChannelBit(RECALL_CH_INSERT_SENDS);
    }
    // Gives channel 6 a known live source, so that falling back to it could be told apart from
    // being unassigned.
    L.channels[6].inputSource = Route(6, ROUTING_TYPE_SOURCE_LOCAL);
    S.channels[6].inputSource = send;
    Recall(*p, *filter);
    // When the source is held, channel 6 ends with no source at all. It neither keeps its live
    // socket 6 nor takes the send.
    if (unassigned)
        QVERIFY2(Is(L.channels[6].inputSource, 0, 0), qPrintable(Str(L.channels[6].inputSource)));
    else
        QVERIFY2(Is(L.channels[6].inputSource, 2, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L),
                 qPrintable(Str(L.channels[6].inputSource)));
}

void tst_scenerecall::insertSendAndReturnMustAgree_data()
{
    QTest::addColumn<int>("returnIndex");
    QTest::addColumn<int>("returnType");
    QTest::addColumn<bool>("bypassed");
    // A send into an FX unit needs the return of that same unit. The send goes to unit 1, so the
    // return from unit 1 is accepted, while a socket or unit 2 is not.
    QTest::newRow("FX send, socket return") << 3 << int(ROUTING_TYPE_SOURCE_LOCAL) << true;
    QTest::newRow("FX send, its FX unit's return") << 1 << int(ROUTING_TYPE_SOURCE_FXUNIT_L) << false;
    QTest::newRow("FX send, another FX unit's return") << 2 << int(ROUTING_TYPE_SOURCE_FXUNIT_L) << true;
}

void tst_scenerecall::insertSendAndReturnMustAgree()
{
    QFETCH(int, returnIndex);
    QFETCH(int, returnType);
    QFETCH(bool, bypassed);
    auto p = MakePair();
    QVERIFY(p);
    const int c = 3;
    sNVData& L = p->L();
    sNVData& S = p->S();
    // Only the FX input's route is set in the scene. The channel's own reference to that sink is
    // checked after the recall, which has to bring it into line with this route.
    S.fxInputs[1].route = Route(c, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L);
    S.channels[c].insertReturn = Route(returnIndex, UBYTE(returnType));
    // The scene has the insert active, so a 1 after the recall shows that the recall itself
    // bypassed it.
    S.channels[c].insertIn = 0;
    Recall(*p, *ZeroFilter());
    QVERIFY2(Is(L.channels[c].insertSendLeft, 1, ROUTING_TYPE_SINK_FXUNIT_L),
             qPrintable(Str(L.channels[c].insertSendLeft)));
    // A rejected return is removed and the insert is switched to bypass. For the row with return
    // {2, FX left} this gives {0,0} and insertIn 1, while {1, FX left} passes through with
    // insertIn 0.
    if (bypassed)
    {
        QVERIFY2(Is(L.channels[c].insertReturn, 0, 0), qPrintable(Str(L.channels[c].insertReturn)));
        QCOMPARE(int(L.channels[c].insertIn), 1);
    }
    else
    {
        QVERIFY(Is(L.channels[c].insertReturn, returnIndex, UBYTE(returnType)));
        QCOMPARE(int(L.channels[c].insertIn), 0);
    }
}

void tst_scenerecall::stereoLinks_data()
{
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("protectPair1");
    QTest::addColumn<bool>("pair0Linked");
    QTest::addColumn<bool>("pair1Linked");
    QTest::addColumn<bool>("auxStereo");
    // The live state starts unlinked, so false means that the link was kept and true that the
    // scene's link arrived. A 1.5 scene must not change links even though nothing is protected.
    QTest::newRow("1.5 scene keeps the links") << 5 << false << false << false << false;
    QTest::newRow("1.6 scene changes them") << 6 << false << true << true << true;
    QTest::newRow("1.6 scene, pair 1 protected") << 6 << true << true << false << true;
}

void tst_scenerecall::stereoLinks()
{
    QFETCH(int, minor);
    QFETCH(bool, protectPair1);
    QFETCH(bool, pair0Linked);
    QFETCH(bool, pair1Linked);
    QFETCH(bool, auxStereo);
    auto p = MakePair();
    QVERIFY(p);
    // Found after MakePair because the lookup needs the channel table of this box.
    const int aux = FirstSlotOfType(CH_TYPE_AUX);
    QVERIFY(aux >= 0);
    const unsigned auxChannel = kFirstMixChannel + unsigned(aux);
    sNVData& L = p->L();
    sNVData& S = p->S();
    // Each input pair has one bit, so 0x3 covers pair 0 (channels 0 and 1) and pair 1 (channels 2
    // and 3). The mix flags start four elements further on in the same array.
    L.mixerConfig.stereo[0] &= ~0x3u;
    SetStateMixStereo(L.mixerConfig.stereo + 4, auxChannel, false);
    // The scene is copied while both sides are unlinked, then gets its version and its links.
    // Nothing else differs.
    S = L;
    S.version = sNVVersion{1, UBYTE(minor), 0, 0};
    S.mixerConfig.stereo[0] |= 0x3u;
    SetStateMixStereo(S.mixerConfig.stereo + 4, auxChannel, true);
    auto filter = ZeroFilter();
    if (protectPair1)
        filter->channelBits[3] = RecallChannelBit(RECALL_CH_STEREO_LINK);  // the right channel of pair 1
    Recall(*p, *filter);
    // The link query takes a channel number, not a pair number, so pair 1 is asked for through
    // channel 2. A filter bit on the right channel alone must hold the whole pair.
    QCOMPARE(StateInputIsLinked(L.mixerConfig.stereo, 0), pair0Linked);
    QCOMPARE(StateInputIsLinked(L.mixerConfig.stereo, 2), pair1Linked);
    QCOMPARE(StateMixIsStereo(L.mixerConfig.stereo + 4, auxChannel), auxStereo);
}

// The PAFL bus is kept without a filter bit and without a safe flag. The recall must leave its
// strip and sends alone whatever the scene holds.
void tst_scenerecall::paflBusKeepsEverything()
{
    auto p = MakePair();
    QVERIFY(p);
    sNVData& L = p->L();
    sNVData& S = p->S();
    MutateStrip(S.channels[kPAFLChannel], 3);
    MutateSends(S, kPAFLChannel, 3);
    // MutateStrip leaves the insert return and gang index alone, so they are changed here to cover
    // those parts of the strip too.
    S.channels[kPAFLChannel].insertReturn = Route(7, ROUTING_TYPE_SOURCE_LOCAL);
    S.channels[kPAFLChannel].gangIndex = 2;
    const Image strip = StripImage(L, kPAFLChannel);
    const Image sends = SendsImage(L, kPAFLChannel);
    Recall(*p, *ZeroFilter());
    QCOMPARE(FirstDifference(StripImage(L, kPAFLChannel), strip), qsizetype(-1));
    QCOMPARE(FirstDifference(SendsImage(L, kPAFLChannel), sends), qsizetype(-1));
}

void tst_scenerecall::keptPreampsAreNotTakenSources()
{
    // A safe channel keeps the preamp of its socket; the scene may still
    // patch that socket straight to an output.
    auto p = MakePair();
    QVERIFY(p);
    sNVData& L = p->L();
    sNVData& S = p->S();
    L.channels[4].flags |= NV_CHANNEL_FLAG_SAFE;
    L.channels[4].inputSource = Route(12, ROUTING_TYPE_SOURCE_LOCAL);
    // The live output starts unassigned, so the route found after the recall must have come from
    // the scene.
    L.localSinks[5] = Route(0, 0);
    S = L;
    S.channels[4].flags &= UBYTE(~NV_CHANNEL_FLAG_SAFE);
    // Keeping a preamp is weaker than holding a source. A source held by a protected route is
    // refused to others, as sourceHeldByProtectedRoute checks, but here socket 12 must still reach
    // output 5 while its gain stays live.
    S.localSinks[5] = Route(12, ROUTING_TYPE_SOURCE_LOCAL);
    S.localPreamps[12].gain += 0x200;
    const UWORD gain = L.localPreamps[12].gain;
    Recall(*p, *ZeroFilter());
    QVERIFY2(Is(L.localSinks[5], 12, ROUTING_TYPE_SOURCE_LOCAL), qPrintable(Str(L.localSinks[5])));
    QCOMPARE(L.localPreamps[12].gain, gain);
}

void tst_scenerecall::outputPreamps_data()
{
    QTest::addColumn<bool>("bit4");
    QTest::addColumn<bool>("usedByChannel");
    QTest::addColumn<bool>("kept");
    // The bit protects a preamp only when its socket feeds an output directly. Once a channel also
    // uses the socket, the channel's filter decides, and here that lets the scene's gain in.
    QTest::newRow("bit 4, socket only on an output") << true << false << true;
    QTest::newRow("bit 4, socket also a channel's source") << true << true << false;
    QTest::newRow("no bit 4") << false << false << false;
}

void tst_scenerecall::outputPreamps()
{
    QFETCH(bool, bit4);
    QFETCH(bool, usedByChannel);
    QFETCH(bool, kept);
    auto p = MakePair();
    QVERIFY(p);
    sNVData& L = p->L();
    sNVData& S = p->S();
    // Socket 30 patched straight to Local output 7 (and to nothing else).
    for (sNVChannel& ch : L.channels)
        if (Is(ch.inputSource, 30, ROUTING_TYPE_SOURCE_LOCAL) || Is(ch.insertReturn, 30, ROUTING_TYPE_SOURCE_LOCAL))
            ch.inputSource = Route(0, 0);
    L.localSinks[7] = Route(30, ROUTING_TYPE_SOURCE_LOCAL);
    if (usedByChannel)
        L.channels[9].inputSource = Route(30, ROUTING_TYPE_SOURCE_LOCAL);
    // Both sides share the same patch, so the preamp gain set below is the one difference and the
    // routing can't influence the result.
    S = L;
    S.localPreamps[30].gain += 0x300;
    auto filter = ZeroFilter();
    if (bit4)
        filter->recallBits = 1u << RECALL_FLAG_OUTPUT_PREAMPS;
    const UWORD liveGain = L.localPreamps[30].gain;
    Recall(*p, *filter);
    // The scene raises the gain by 0x300, so a kept preamp ends at the live gain and a recalled
    // one at the live gain plus 0x300.
    QCOMPARE(L.localPreamps[30].gain, kept ? liveGain : S.localPreamps[30].gain);
}

void tst_scenerecall::olderSceneIsMigrated()
{
    auto p = MakePair();
    QVERIFY(p);
    // Only the scene is made old. The live state must come out at the current version and not take
    // over 1.3 from the scene.
    p->S().version = sNVVersion{1, 3, 0, 0};
    p->S().controlSelections[2].value = ControlSelect(CONTROL_SELECT_GATE);
    MakeGang(p->S(), 2, ControlSelect(CONTROL_SELECT_GATE), {0, 1});
    auto filter = ZeroFilter();
    Recall(*p, *filter);
    // Up to date, and a 1.3 scene's gangs are cleared unless ganging is protected.
    QCOMPARE(int(p->L().version.major), 1);
    QCOMPARE(int(p->L().version.minor), 6);
    QCOMPARE(int(p->L().version.patch), 1);
    QCOMPARE(int(p->L().version.fourth), 1);
    // The gang is set in the scene on channels 0 and 1. With a zero filter it would normally
    // arrive, so the 255 here comes from clearing the old scene's gangs.
    QCOMPARE(int(p->L().channels[0].gangIndex), 255);
    QCOMPARE(p->L().controlSelections[2].value, ULONG(0));
}

// The same object is both source and destination, so a recall that cleared or overwrote a field
// before reading it from the scene would lose data here. The helper Recall can't be used, since it
// passes the pair's separate scene.
void tst_scenerecall::recallIntoItself()
{
    auto p = MakePair();
    QVERIFY(p);
    // Gives channel 0 a distinct name, short enough not to be cut to six characters, so its loss
    // would show in the image.
    std::memcpy(p->L().channels[0].name, "Kick", 5);
    const Image before = sceneimage::WriteImage(p->L());
    ApplySceneWithFilter(p->L(), *p->live, *ZeroFilter());
    QCOMPARE(FirstDifference(before, sceneimage::WriteImage(p->L())), qsizetype(-1));
}

// Runs each recall alone to get the expected image, then repeats both at once on two threads and
// counts the results that differ. Both pairs use the same box, so the shared channel table fits
// both, and they are made before the threads start.
void tst_scenerecall::recallsShareNoWorkingState()
{
    // Two recalls with different filters over their own pairs, at the same
    // time on two threads: each must give what it gives alone.
    auto a = MakePair();
    auto b = MakePair();
    QVERIFY(a && b);
    const sNVRouting send = Route(2, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L);
    for (Pair* p : {a.get(), b.get()})
    {
        p->L().localSinks[3] = send;
        p->L().channels[4].flags |= NV_CHANNEL_FLAG_SAFE;
        p->L().channels[4].inputSource = Route(12, ROUTING_TYPE_SOURCE_LOCAL);
        p->S() = p->L();
        p->S().channels[4].flags &= UBYTE(~NV_CHANNEL_FLAG_SAFE);
        // Where this send ends up depends on the filter. Filter A protects output 3, so the send
        // is held and channel 6 gets nothing; under filter B output 3 is released and channel 6
        // receives the send.
        p->S().channels[6].inputSource = send;
        p->S().localSinks[3] = Route(0, 0);
        p->S().localSinks[5] = Route(12, ROUTING_TYPE_SOURCE_LOCAL);
        p->S().localPreamps[12].gain += 0x200;
        p->S().localPreamps[13].gain += 0x200;
    }
    auto filterA = ZeroFilter();
    filterA->globalBits = 1u << RECALL_GLOBAL_LOCAL_OUTPUTS;
    auto filterB = ZeroFilter();
    // Filter B keeps the preamp of socket 13 through channel 5, which is patched to that socket
    // below. Filter A lets the scene's gain in.
    filterB->channelBits[5] = RecallChannelBit(RECALL_CH_INPUT_PREAMP);
    // Set on both sides of pair b, after the scene was copied, so the source itself doesn't change
    // and just the preamp gain is in question.
    b->L().channels[5].inputSource = Route(13, ROUTING_TYPE_SOURCE_LOCAL);
    b->S().channels[5].inputSource = Route(13, ROUTING_TYPE_SOURCE_LOCAL);

    // The recall overwrites the live state, so its starting point is saved for the repeated runs.
    auto startA = std::make_unique<sNVData>(a->L());
    auto startB = std::make_unique<sNVData>(b->L());
    Recall(*a, *filterA);
    Recall(*b, *filterB);
    const Image expectedA = sceneimage::WriteImage(a->L());
    const Image expectedB = sceneimage::WriteImage(b->L());
    // The two expected images must differ. If they were equal, working state leaking from one
    // recall into the other could go unnoticed.
    QVERIFY(FirstDifference(expectedA, expectedB) >= 0);

    // Atomic because both threads may count at the same time. The result is compared on the main
    // thread after the joins.
    std::atomic<int> mismatches{0};
    auto run = [&mismatches](Pair* p, const sNVData* start, const sNVSceneFilter* filter, const Image* expected)
    {
        for (int i = 0; i < 40; ++i)
        {
            // Each round starts again from the saved state; otherwise later rounds would recall
            // onto a state that had already been recalled. Forty rounds give the two threads many
            // chances to overlap.
            p->L() = *start;
            ApplySceneWithFilter(p->L(), *p->scene, *filter);
            if (FirstDifference(sceneimage::WriteImage(p->L()), *expected) >= 0)
                ++mismatches;
        }
    };
    // The threads get plain pointers, and each has its own pair, start, filter and expected image.
    // The owners are locals of this test and outlive both threads because of the joins.
    std::thread ta(run, a.get(), startA.get(), filterA.get(), &expectedA);
    std::thread tb(run, b.get(), startB.get(), filterB.get(), &expectedB);
    // Both joins are needed before the locals go away, and destroying a thread that was not joined
    // would end the program.
    ta.join();
    tb.join();
    QCOMPARE(mismatches.load(), 0);
}

void tst_scenerecall::channelsEqualUnderMask_data()
{
    // The number selects a case in the switch of the test, so a new row needs a matching case. An
    // unknown number fails the test.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("equal");
    QTest::newRow("name differs") << 0 << false;
    QTest::newRow("colour differs, one colour flag 0") << 1 << true;
    QTest::newRow("colour differs, both flags set") << 2 << false;
    QTest::newRow("gate carried byte set") << 3 << false;
    QTest::newRow("preamp model mode 1") << 4 << false;
    QTest::newRow("preamp model mode 0, other fields differ") << 5 << true;
    QTest::newRow("preamp model mode 2, drive differs") << 6 << false;
    QTest::newRow("compressor type 2: word 0 not compared") << 7 << true;
    QTest::newRow("compressor type 2: byte 27 compared") << 8 << false;
    QTest::newRow("compressor type 8 never equal") << 9 << false;
    QTest::newRow("PEQ band 2 differs, only band 1 selected") << 10 << true;
    QTest::newRow("PEQ band 2 differs, whole PEQ selected") << 11 << false;
    QTest::newRow("GEQ type 4 never equal") << 12 << false;
    QTest::newRow("route flags are not compared") << 13 << true;
    QTest::newRow("unselected field differs") << 14 << true;
}

void tst_scenerecall::channelsEqualUnderMask()
{
    QFETCH(int, row);
    QFETCH(bool, equal);
    auto a = std::make_unique<sNVChannel>();
    // Both channels start as all zero bytes, so each case differs only in the fields it sets.
    std::memset(a.get(), 0, sizeof *a);
    auto b = std::make_unique<sNVChannel>(*a);
    u64 mask = 0;
    switch (row)
    {
        case 0:
            mask = FieldBit(FIELD_NAME);
            std::memcpy(a->name, "Kick", 5);
            std::memcpy(b->name, "Kicx", 5);
            break;
        // The colour is compared only when both sides have a nonzero colour flag. Here the flags
        // are 1 and 0, so colours 0 and 4 count as equal; in the next case the flags are 1 and 2,
        // and the same colours count as different.
        case 1:
            mask = FieldBit(FIELD_COLOUR);
            a->colour.flags = 1;
            b->colour.colour = 4;
            break;
        case 2:
            mask = FieldBit(FIELD_COLOUR);
            a->colour.flags = 1;
            b->colour.flags = 2;
            b->colour.colour = 4;
            break;
        // Both sides are the same and the answer is still not equal: a gate with this byte set
        // never matches. Preamp model mode 1, compressor type 8 and GEQ type 4 below behave alike.
        case 3:
            mask = FieldBit(FIELD_GATE);
            a->gate.carried = 1;
            b->gate.carried = 1;
            break;
        case 4:
            mask = FieldBit(FIELD_PREAMP_MODEL);
            a->preampModel.mode = b->preampModel.mode = 1;
            break;
        // With mode 0 on both sides the drive of 9 against 0 is ignored, while mode 2 in the next
        // case makes the same difference count.
        case 5:
            mask = FieldBit(FIELD_PREAMP_MODEL);
            b->preampModel.drive = 9;
            break;
        case 6:
            mask = FieldBit(FIELD_PREAMP_MODEL);
            a->preampModel.mode = b->preampModel.mode = 2;
            b->preampModel.drive = 9;
            break;
        // For compressor type 2 only part of the parameter block is compared. Byte 0 may differ,
        // but byte 27 in the next case may not.
        case 7:
            mask = FieldBit(FIELD_COMP);
            a->comp.type = b->comp.type = 2;
            b->comp.u.bytes[0] = 9;
            break;
        case 8:
            mask = FieldBit(FIELD_COMP);
            a->comp.type = b->comp.type = 2;
            b->comp.u.bytes[27] = 9;
            break;
        case 9:
            mask = FieldBit(FIELD_COMP);
            a->comp.type = b->comp.type = 8;
            break;
        // Array index 1 is the second band, while the mask selects the first, so the difference of
        // 9 is outside the selection. The next case adds the whole-PEQ bit and the same difference
        // is found.
        case 10:
            mask = FieldBit(FIELD_PEQ_BAND1);
            b->peq.bands[1].gain = 9;
            break;
        case 11:
            mask = FieldBit(FIELD_PEQ) | FieldBit(FIELD_PEQ_BAND1);
            b->peq.bands[1].gain = 9;
            break;
        case 12:
            mask = FieldBit(FIELD_GEQ);
            a->geq.type = b->geq.type = 4;
            break;
        case 13:
            mask = FieldBit(FIELD_INPUT_SOURCE);
            b->inputSource.flags = 1;
            break;
        case 14:
            mask = FieldBit(FIELD_TRIM);
            b->delay.time = 9;
            b->name[0] = 'q';
            break;
        default: QFAIL("no such row");
    }
    // The comparison must give the same answer in both directions. This matters for cases such as
    // the colour flag, where one side alone carries the setting.
    QCOMPARE(ChannelsEqualUnderMask(*a, *b, mask), equal);
    QCOMPARE(ChannelsEqualUnderMask(*b, *a, mask), equal);
}

void tst_scenerecall::sendsEqualUnderMask()
{
    const sNVSend a{100, 37, NV_SEND_FLAG_PRE, 0};
    sNVSend b = a;
    // The two sends share the flags byte but not the assign bit, so comparing the pre switch must
    // look at its own bit and not at the whole byte. The extra field differs too and must not
    // matter.
    b.flags = NV_SEND_FLAG_ASSIGNED | NV_SEND_FLAG_PRE;
    b.extra = 5;
    QVERIFY(SendsEqualUnderMask(a, b, FieldBit(FIELD_SEND_PRE) | FieldBit(FIELD_SEND_LEVEL)));
    QVERIFY(!SendsEqualUnderMask(a, b, FieldBit(FIELD_SEND_ASSIGN)));
    // Starts over from an exact copy, so the pan, 40 against 37, is the only difference left.
    b = a;
    b.pan = 40;
    QVERIFY(SendsEqualUnderMask(a, b, FieldBit(FIELD_SEND_LEVEL)));
    QVERIFY(!SendsEqualUnderMask(a, b, FieldBit(FIELD_SEND_PAN)));
}

// Supplies main() and runs the test class. The class is declared in a .cpp file, so its moc output
// has to be included below for Q_OBJECT to link.
QTEST_MAIN(tst_scenerecall)
#include "tst_scenerecall.moc"
