/*
 * Copies a stored scene over the live mixer state field by field, leaving alone whatever a filter
 * bit protects: throughout, a set bit means keep the live value and a clear bit means take the
 * scene's. The public entry point hands over to Recall, which builds one working record holding
 * the merged filter and two sets of marks, and passes it through the steps. Their order matters,
 * because later steps read the routes, insert references and marks that earlier ones leave behind.
 * The gang check comes last, on finished strips, and uses the masked comparisons in the second
 * half to decide which members must leave their gang. The install function puts the recall into
 * the hook table.
 */
#include "mirror/recall/scenerecall.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/mixer/channelfieldmask.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

namespace
{

// FX inputs 0-7 take part in a recall; the others are carried.
constexpr int kRecalledFXInputs = 8;
// Input pairs whose stereo link a recall may change.
constexpr int kRecalledInputPairs = 24;
// Mix slots of Main LR in a strip's sends.
constexpr int kMainSlotLeft = kMainChannel - kFirstMixChannel;
constexpr int kMainSlotRight = kMainSlotLeft + 1;
// Characters a recalled name keeps.
constexpr int kShortNameLength = 6;
// Bytes of an FX record that its program bit protects.
constexpr size_t kFXProgramBytes = 150;

// For the 64-bit channel words; HasBit does the same for ULONG words. The bit must lie in 0 to 63,
// since a wider shift is undefined.
inline bool Has(u64 word, int bit) { return ((word >> bit) & 1u) != 0; }

// A block whose in switch has its own filter bit: the settings and the
// switch are taken apart.
template <typename Block>
void TakeBlockWithIn(Block& live, const Block& scene, bool takeSettings, bool takeIn)
{
    if (takeSettings)
    {
        // The block assignment overwrites the switch too, so it is saved first and put back after.
        const UBYTE in = live.in;
        live = scene;
        live.in = in;
    }
    // Runs after the settings so that it has the last word. With live in 1, scene in 0 and both
    // flags set, the step above restores 1 and this one then writes 0.
    if (takeIn)
        live.in = scene.in;
}

// A dynamics block: settings, side-chain filter and in switch each have
// their own filter bit.
template <typename Block>
void TakeDynamicsBlock(Block& live, const Block& scene, bool takeSettings, bool takeSideChain, bool takeIn)
{
    if (takeSettings)
    {
        // The whole live block is saved because the assignment also replaces the four fields that
        // answer to other filter bits. They are put back here, and the two tests below then decide
        // on them separately.
        const Block kept = live;
        live = scene;
        live.scFreq = kept.scFreq;
        live.scType = kept.scType;
        live.scIn = kept.scIn;
        live.in = kept.in;
    }
    if (takeSideChain)
    {
        live.scFreq = scene.scFreq;
        live.scType = scene.scType;
        live.scIn = scene.scIn;
    }
    if (takeIn)
        live.in = scene.in;
}
inline bool HasBit(ULONG word, int bit) { return ((word >> bit) & 1u) != 0; }
// Builds a lookup key for the scratch sets; the index is narrowed to UWORD.
inline sNVRouting Key(int index, UBYTE type) { return sNVRouting{UWORD(index), type, 0}; }
// Relies on the socket source kinds being numbered without a gap from LOCAL to IOPORT. A kind
// inserted between them would count as a socket.
inline bool IsSocketSource(UBYTE type)
{
    return type >= ROUTING_TYPE_SOURCE_LOCAL && type <= ROUTING_TYPE_SOURCE_IOPORT;
}
inline bool IsInsertSendSource(UBYTE type)
{
    return type == ROUTING_TYPE_SOURCE_CH_INSERTSEND_L || type == ROUTING_TYPE_SOURCE_CH_INSERTSEND_R;
}

// The live name cleared, then at most six characters of the recalled one.
void CopyRecalledName(char* live, const char* recalled, size_t size)
{
    // Clearing the whole field first removes the tail of a longer live name: "Vocals" replaced by
    // "Kick" must not end as "Kickls". A recalled "Guitar 1" is cut to "Guitar", and in a field
    // longer than six bytes the cleared rest ends the string.
    std::memset(live, 0, size);
    for (int i = 0; i < kShortNameLength && size_t(i) < size && recalled[i] != 0; ++i)
        live[i] = recalled[i];
}

// Replaces only the bits in the mask. Live 1010, recalled 0101 and mask 0011 give 1000 | 0001 =
// 1001. The casts bring the result back to T, as the operators widen small types to int.
template <typename T>
void CopyBits(T& live, const T& recalled, T mask)
{
    live = T((live & T(~mask)) | (recalled & mask));
}

// The working sets of one recall.  Built afresh for every recall and dropped
// with it.
struct sRecallWork
{
    // Only binds the references. Recall clears both scratch sets straight after construction, and
    // BuildEffectiveFilter fills in the filter and the two kept masks.
    sRecallWork(sNVData& l, const sNVData& s) : live(l), scene(s) {}

    // Changed in place, so each step sees what the earlier steps wrote; the scene is only read.
    sNVData& live;
    const sNVData& scene;
    // The effective filter.
    alignas(8) sNVSceneFilter filter;
    // Sources that protected routes hold, and the protected routes themselves
    // (by sink kind and index); also the insert-send counts.
    sRecallScratch taken;
    // Sockets (kinds 1-4) whose preamp and digital-socket byte stay live.
    sRecallScratch kept;
    // DCA and mute-group bits whose assignment the filter protects.
    ULONG keptDCAs = 0;
    ULONG keptMuteGroups = 0;
};

// Sets one bit per index in the bitmap of the given kind: index 13 lands in byte 1, bit 5. An
// unknown kind or an index outside 0 to 255 is dropped silently, so callers need no range check of
// their own.
void Take(sRecallScratch& scratch, UBYTE type, int index)
{
    if (type >= NV_NUM_ROUTING_TYPES || index < 0 || index >= 256)
        return;
    scratch.takenSources[type][index / 8] |= UBYTE(1u << (index % 8));
}

// Sink kinds and source kinds go into the same set under their type number, so the marks
// MarkTakenSources makes for protected sinks are found again by kind and index.
bool IsProtectedRoute(const sRecallWork& w, UBYTE sinkType, int index)
{
    return w.taken.IsMarked(Key(index, sinkType));
}

// Adds the socket of a route (and the next one for a stereo channel) to the
// kept preamps.
void KeepSocketOf(sRecallScratch& kept, const sNVRouting& route, bool stereo)
{
    // Other sources, such as FX outputs or insert sends, have no socket whose preamp could be
    // kept.
    if (!IsSocketSource(route.type))
        return;
    MarkSource(kept, route);
    // The right side of a stereo channel is taken to sit on the following socket. Index 255 is the
    // last one a set can hold, so it has no partner.
    if (stereo && route.index < 255)
        MarkSource(kept, Key(route.index + 1, route.type));
}

// ---------------------------------------------------------------------------
// 1. The effective filter.

void BuildEffectiveFilter(sRecallWork& w, const sNVSceneFilter& given)
{
    sNVSceneFilter& e = w.filter;
    // Starts from zero because everything below is ORed in: the safe strips, the given filter, the
    // live global filter and the scene's own filter. Each of them can add protection and none can
    // lift what another set; only the gang bit is settled separately at the end.
    std::memset(&e, 0, sizeof e);
    // A safe strip protects all its fields except its gang membership, which the mixer-wide
    // ganging flag decides further down. Bit 63 is left out as well.
    const u64 safeWord = ~RecallChannelBit(RECALL_CH_GANG) & ~(u64(1) << 63);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        if (w.live.channels[c].flags & NV_CHANNEL_FLAG_SAFE)
            e.channelBits[c] = safeWord;

    // Merging byte by byte covers every field without naming it, so a field added to the filter is
    // merged with no change here. It works only while the struct is plain data in which a set bit
    // means protect.
    UBYTE* out = reinterpret_cast<UBYTE*>(&e);
    const UBYTE* a = reinterpret_cast<const UBYTE*>(&given);
    const UBYTE* b = reinterpret_cast<const UBYTE*>(&w.live.globalFilter);
    const UBYTE* s = reinterpret_cast<const UBYTE*>(&w.scene.sceneFilter);
    for (size_t i = 0; i < sizeof e; ++i)
        out[i] = UBYTE(out[i] | a[i] | b[i] | s[i]);

    // Overwrites the gang bit in each channel word instead of ORing it, so that all strips agree:
    // either every strip takes its gang index from the scene or none does, whatever the merged
    // filters said for a single channel.
    const bool ganging = HasBit(e.recallBits, RECALL_FLAG_GANGING);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        u64 word = e.channelBits[c];
        word = ganging ? (word | RecallChannelBit(RECALL_CH_GANG)) : (word & ~RecallChannelBit(RECALL_CH_GANG));
        e.channelBits[c] = word;
    }

    // Bit 0 of a DCA's word protects its assignments on all strips. Collected into one mask here,
    // it lets RecallChannelFields merge a strip's assignments in a single expression. Mute groups
    // work the same way.
    for (int d = 0; d < NV_NUM_DCAS; ++d)
        if (e.dcaBits[d] & 1u)
            w.keptDCAs |= ULONG(1) << d;
    for (int g = 0; g < NV_NUM_MUTE_GROUPS; ++g)
        if (e.muteGroupBits[g] & 1u)
            w.keptMuteGroups |= ULONG(1) << g;
}

// ---------------------------------------------------------------------------
// 2. Taken sources and protected routes, from the live routes.

struct sSinkGroup
{
    // The live and scene arrays run in parallel: entry k of both is the same sink, with k below
    // count.
    sNVRouting* live;
    const sNVRouting* scene;
    int count;
    UBYTE type;
    // Bit in globalBits that protects every sink of the group at once.
    int globalBit;
    UBYTE* liveDigital;  // link-port and I/O-port sinks
    // Null exactly where liveDigital is null, so testing liveDigital alone is enough.
    const UBYTE* sceneDigital;
};

// The one table of output sinks, used both for marking protected sinks and for recalling them, so
// the two steps cannot disagree on kind, count or filter bit. The caller's array must hold five
// entries, and the pointers refer into the live and scene data without owning anything.
int SinkGroups(sRecallWork& w, sSinkGroup out[5])
{
    sNVData& l = w.live;
    const sNVData& s = w.scene;
    out[0] = {l.localSinks, s.localSinks, NV_NUM_LOCAL_SINKS, ROUTING_TYPE_SINK_LOCAL, RECALL_GLOBAL_LOCAL_OUTPUTS,
              nullptr,      nullptr};
    out[1] = {l.pmSinks, s.pmSinks, NV_NUM_PM_SINKS, ROUTING_TYPE_SINK_LU, RECALL_GLOBAL_PM_OUTPUTS, nullptr, nullptr};
    out[2] = {
        l.linkSinks,       s.linkSinks,      NV_NUM_LINK_SINKS, ROUTING_TYPE_SINK_TOVEL, RECALL_GLOBAL_LINK_OUTPUTS,
        l.linkSinkDigital, s.linkSinkDigital};
    out[3] = {l.usbSinks, s.usbSinks, NV_NUM_USB_SINKS, ROUTING_TYPE_SINK_USB, RECALL_GLOBAL_USB_OUTPUTS,
              nullptr,    nullptr};
    out[4] = {l.ioSinks,       s.ioSinks,      NV_NUM_IO_SINKS, ROUTING_TYPE_SINK_IOPORT, RECALL_GLOBAL_IO_OUTPUTS,
              l.ioSinkDigital, s.ioSinkDigital};
    return 5;
}

// Fills the taken set with two sorts of marks: the sinks whose routes must stay, and the sources
// those routes hold. It reads live routes of FX inputs and output sinks, so it has to run before
// any step changes a route.
void MarkTakenSources(sRecallWork& w)
{
    const sNVSceneFilter& e = w.filter;
    sRecallScratch& t = w.taken;
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        const u64 word = e.channelBits[c];
        if (Has(word, RECALL_CH_INSERT_SENDS))
        {
            Take(t, ROUTING_TYPE_SOURCE_CH_INSERTSEND_L, c);
            Take(t, ROUTING_TYPE_SOURCE_CH_INSERTSEND_R, c);
        }
        if (Has(word, RECALL_CH_OUTPUTS_AS_SOURCES))
        {
            Take(t, ROUTING_TYPE_SOURCE_INPUT_DIRECT_L, c);
            Take(t, ROUTING_TYPE_SOURCE_INPUT_DIRECT_R, c);
        }
        // Protecting only the input preamp also holds the input route. Otherwise the strip could
        // move to another socket and the preamp kept for it would no longer be the one it had. For
        // the insert return and the side chains, only the route bit holds the route.
        if (Has(word, RECALL_CH_INPUT_ROUTE) || Has(word, RECALL_CH_INPUT_PREAMP))
            Take(t, ROUTING_TYPE_SINK_CH_SOURCE, c);
        if (Has(word, RECALL_CH_INSERT_RETURN))
            Take(t, ROUTING_TYPE_SINK_CH_INSERT_RETURN, c);
        if (Has(word, RECALL_CH_GATE_SC_ROUTE))
        {
            Take(t, ROUTING_TYPE_SINK_GATE_SC_L, c);
            Take(t, ROUTING_TYPE_SINK_GATE_SC_R, c);
        }
        if (Has(word, RECALL_CH_COMP_SC_ROUTE))
        {
            Take(t, ROUTING_TYPE_SINK_COMP_SC_L, c);
            Take(t, ROUTING_TYPE_SINK_COMP_SC_R, c);
        }
    }

    for (int i = 0; i < kRecalledFXInputs; ++i)
    {
        // Bit 3 of an FX unit's word protects its input route; bits 0 to 2 cover the program and
        // the two levels and are read in RecallMixerWide.
        if (!HasBit(e.fxUnitBits[i], 3))
            continue;
        Take(t, ROUTING_TYPE_SINK_FXUNIT_L, i);
        Take(t, ROUTING_TYPE_SINK_FXUNIT_R, i);
        // Holds the unit's own outputs too. The loop depends on the FX source kinds being numbered
        // consecutively from FX_L to FXUNIT_R.
        for (UBYTE type = ROUTING_TYPE_SOURCE_FX_L; type <= ROUTING_TYPE_SOURCE_FXUNIT_R; ++type)
            Take(t, type, i);
        const sNVRouting& source = w.live.fxInputs[i].route;
        // An insert send that feeds this protected input is held along with it.
        if (source.type == ROUTING_TYPE_SOURCE_CH_INSERTSEND_L)
            Take(t, source.type, source.index);
    }

    sSinkGroup groups[5];
    const int n = SinkGroups(w, groups);
    for (int g = 0; g < n; ++g)
    {
        // A group is protected as a whole or not at all; an unprotected one leaves no marks.
        if (!HasBit(e.globalBits, groups[g].globalBit))
            continue;
        for (int k = 0; k < groups[g].count; ++k)
        {
            Take(t, groups[g].type, k);
            const sNVRouting& source = groups[g].live[k];
            if (source.type == ROUTING_TYPE_SOURCE_CH_INSERTSEND_L)
                Take(t, source.type, source.index);
        }
    }
}

// ---------------------------------------------------------------------------
// 3. Stereo links.

void RecallStereoLinks(sRecallWork& w)
{
    // A scene turned away here leaves every live link untouched, for input pairs and mixes alike.
    const sNVVersion& v = w.scene.version;
    if (v.major == 0 || v.minor < 6)
        return;
    const sNVSceneFilter& e = w.filter;
    ULONG* liveWords = w.live.mixerConfig.stereo;
    const ULONG* sceneWords = w.scene.mixerConfig.stereo;
    for (int p = 0; p < kRecalledInputPairs; ++p)
    {
        // One link bit serves two channels, so protection on either of them keeps it. Pair 23 asks
        // channels 46 and 47 and lives in word 0, bit 23.
        if (Has(e.channelBits[2 * p], RECALL_CH_STEREO_LINK) || Has(e.channelBits[2 * p + 1], RECALL_CH_STEREO_LINK))
            continue;
        CopyBits(liveWords[p / 32], sceneWords[p / 32], ULONG(1) << (p % 32));
    }
    for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
    {
        const unsigned ch = kFirstMixChannel + unsigned(j);
        const eChannelType type = ChannelType(ch);
        // Slots of any other type, Main among them, keep their live link.
        if (type != CH_TYPE_GROUP && type != CH_TYPE_AUX && type != CH_TYPE_MATRIX)
            continue;
        // Unlike the input pairs, each mix slot is judged by its own filter word alone.
        if (Has(e.channelBits[ch], RECALL_CH_STEREO_LINK))
            continue;
        // Mix links are kept from the fifth word of the array on, apart from the input pairs,
        // whose 24 bits all fit in the first word.
        SetStateMixStereo(liveWords + 4, ch, StateMixIsStereo(sceneWords + 4, ch));
    }
}

// ---------------------------------------------------------------------------
// 5. One channel's fields and sends.

void RecallChannelFields(sRecallWork& w, int c)
{
    // Takes everything of a strip except its four routes, which RecallChannelRoutes handles in a
    // later pass. The flags byte is never copied whole: polarity and mute are moved bit by bit, so
    // the safe flag is not touched here.
    const u64 word = w.filter.channelBits[c];
    sNVChannel& l = w.live.channels[c];
    const sNVChannel& s = w.scene.channels[c];

    if (!Has(word, RECALL_CH_NAME))
        CopyRecalledName(l.name, s.name, sizeof l.name);
    if (!Has(word, RECALL_CH_COLOUR))
        l.colour = s.colour;
    // The insert's in switch shares this bit with its settings. CheckInserts can still change it
    // later.
    if (!Has(word, RECALL_CH_INSERT_SETTINGS))
    {
        l.insertSetting = s.insertSetting;
        l.insertIn = s.insertIn;
        l.insertSetting2 = s.insertSetting2;
    }
    if (!Has(word, RECALL_CH_STEREO))
    {
        l.stereoWidth = s.stereoWidth;
        l.stereoMode = s.stereoMode;
    }
    TakeBlockWithIn(l.preampModel, s.preampModel, !Has(word, RECALL_CH_PREAMP_MODEL),
                    !Has(word, RECALL_CH_PREAMP_MODEL_IN));
    // Copied field by field so that the in switch, which has its own filter bit, is left out.
    if (!Has(word, RECALL_CH_HPF))
    {
        l.hpf.freq = s.hpf.freq;
        l.hpf.type = s.hpf.type;
    }
    if (!Has(word, RECALL_CH_HPF_IN))
        l.hpf.in = s.hpf.in;
    if (!Has(word, RECALL_CH_LPF))
    {
        l.lpf.freq = s.lpf.freq;
        l.lpf.type = s.lpf.type;
    }
    if (!Has(word, RECALL_CH_LPF_IN))
        l.lpf.in = s.lpf.in;
    TakeDynamicsBlock(l.gate, s.gate, !Has(word, RECALL_CH_GATE), !Has(word, RECALL_CH_GATE_SC_FILTER),
                      !Has(word, RECALL_CH_GATE_IN));
    TakeBlockWithIn(l.peq, s.peq, !Has(word, RECALL_CH_PEQ), !Has(word, RECALL_CH_PEQ_IN));
    TakeBlockWithIn(l.geq, s.geq, !Has(word, RECALL_CH_GEQ), !Has(word, RECALL_CH_GEQ_IN));
    TakeDynamicsBlock(l.comp, s.comp, !Has(word, RECALL_CH_COMP), !Has(word, RECALL_CH_COMP_SC_FILTER),
                      !Has(word, RECALL_CH_COMP_IN));
    if (!Has(word, RECALL_CH_DELAY_TIME))
        l.delay.time = s.delay.time;
    if (!Has(word, RECALL_CH_DELAY_IN))
        l.delay.in = s.delay.in;
    // Two levels of protection: the strip's bit keeps the whole word, the kept mask only single
    // DCAs. With kept 0010, live 0011 and scene 0100, the result is 0010 | 0100 = 0110: DCA 1
    // stays assigned, DCA 0 is dropped and DCA 2 is added.
    if (!Has(word, RECALL_CH_DCA_ASSIGN))
        l.dcaAssign = (l.dcaAssign & w.keptDCAs) | (s.dcaAssign & ~w.keptDCAs);
    if (!Has(word, RECALL_CH_MUTEGROUP_ASSIGN))
        l.muteGroupAssign = (l.muteGroupAssign & w.keptMuteGroups) | (s.muteGroupAssign & ~w.keptMuteGroups);
    if (!Has(word, RECALL_CH_TRIM))
        l.trim = s.trim;
    if (!Has(word, RECALL_CH_DIRECT_OUT))
        l.directOutLevel = s.directOutLevel;
    if (!Has(word, RECALL_CH_MIX_TYPE))
        l.sendSource = s.sendSource;
    if (!Has(word, RECALL_CH_BALANCE))
        l.outputBalance = s.outputBalance;
    // The explicit UBYTE lets the flag constant convert; deduction would demand that all three
    // arguments have the same type.
    if (!Has(word, RECALL_CH_POLARITY))
        CopyBits<UBYTE>(l.flags, s.flags, NV_CHANNEL_FLAG_POLARITY);
    if (!Has(word, RECALL_CH_MUTE))
        CopyBits<UBYTE>(l.flags, s.flags, NV_CHANNEL_FLAG_MUTE);
    // BuildEffectiveFilter gave this bit the same value on every strip, so gang indexes come over
    // for all strips or for none.
    if (!Has(word, RECALL_CH_GANG))
        l.gangIndex = s.gangIndex;

    // Rebuilt from the routes that feed them once the sinks are recalled.
    l.insertSendLeft.index = 0;
    l.insertSendLeft.type = 0;
    l.insertSendRight.index = 0;
    l.insertSendRight.type = 0;

    for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
    {
        sNVSend& to = w.live.sends[c][j];
        const sNVSend& from = w.scene.sends[c][j];
        // The main slots are guarded by the strip's own bits only; no mix channel's filter is
        // asked, and the pre flag is not copied for them.
        if (j == kMainSlotLeft || j == kMainSlotRight)
        {
            if (!Has(word, RECALL_CH_MAIN_LEVEL))
                to.level = from.level;
            if (!Has(word, RECALL_CH_MAIN_PAN))
                to.pan = from.pan;
            if (!Has(word, RECALL_CH_MAIN_ASSIGN))
                CopyBits<UBYTE>(to.flags, from.flags, NV_SEND_FLAG_ASSIGNED);
            continue;
        }
        // For the other slots either end can protect the send: the strip it leaves or the mix it
        // feeds. Slot 2 of strip 3 is judged by the words of channel 3 and of channel
        // kFirstMixChannel + 2, and a set bit in one of them keeps the live value.
        const u64 mix = w.filter.channelBits[kFirstMixChannel + j];
        if (!Has(word, RECALL_CH_SEND_LEVEL) && !Has(mix, RECALL_CH_MIX_LEVEL))
            to.level = from.level;
        if (!Has(word, RECALL_CH_SEND_PAN) && !Has(mix, RECALL_CH_MIX_PAN))
            to.pan = from.pan;
        if (!Has(word, RECALL_CH_SEND_ASSIGN) && !Has(mix, RECALL_CH_MIX_ASSIGN))
            CopyBits<UBYTE>(to.flags, from.flags, NV_SEND_FLAG_ASSIGNED);
        if (!Has(word, RECALL_CH_SEND_PRE) && !Has(mix, RECALL_CH_MIX_PRE))
            CopyBits<UBYTE>(to.flags, from.flags, NV_SEND_FLAG_PRE);
    }
}

// ---------------------------------------------------------------------------
// 6. DCA and mute-group records.

void RecallGroupRecords(sRecallWork& w)
{
    const sNVSceneFilter& e = w.filter;
    for (int d = 0; d < NV_NUM_DCAS; ++d)
    {
        sNVDCA& l = w.live.dcas[d];
        const sNVDCA& s = w.scene.dcas[d];
        // Bit 1 protects the mute, 2 the level, 3 the name and 4 the colour. Bit 0 guards the
        // assignments, which are stored in the strips and already dealt with there.
        const ULONG bits = e.dcaBits[d];
        if (!HasBit(bits, 2))
            l.level = s.level;
        if (!HasBit(bits, 1))
            l.mute = s.mute;
        if (!HasBit(bits, 3))
            CopyRecalledName(l.name, s.name, sizeof l.name);
        if (!HasBit(bits, 4))
            l.colour = s.colour;
    }
    for (int g = 0; g < NV_NUM_MUTE_GROUPS; ++g)
    {
        sNVMuteGroup& l = w.live.muteGroups[g];
        const sNVMuteGroup& s = w.scene.muteGroups[g];
        // A mute group has no level, so its name and colour sit one bit lower than in a DCA's
        // word.
        const ULONG bits = e.muteGroupBits[g];
        if (!HasBit(bits, 1))
            l.mute = s.mute;
        if (!HasBit(bits, 2))
            CopyRecalledName(l.name, s.name, sizeof l.name);
        if (!HasBit(bits, 3))
            l.colour = s.colour;
    }
}

// ---------------------------------------------------------------------------
// 7. The four routes of one channel.

void RecallChannelRoutes(sRecallWork& w, int c)
{
    struct sStripRoute
    {
        // A pointer to member, so that one loop can treat the four routes of a strip alike.
        sNVRouting sNVChannel::*route;
        UBYTE sinkType;
        // Keeps the live preamp of whatever socket the route ends on.
        eRecallChannelBit preampBit;
    };
    // The side chains are looked up by their left sink only; MarkTakenSources marks left and right
    // together, so one lookup answers for both.
    static constexpr sStripRoute kRoutes[] = {
        {&sNVChannel::inputSource, ROUTING_TYPE_SINK_CH_SOURCE, RECALL_CH_INPUT_PREAMP},
        {&sNVChannel::insertReturn, ROUTING_TYPE_SINK_CH_INSERT_RETURN, RECALL_CH_INSERT_RETURN_PREAMP},
        {&sNVChannel::gateSideChain, ROUTING_TYPE_SINK_GATE_SC_L, RECALL_CH_GATE_SC_PREAMP},
        {&sNVChannel::compSideChain, ROUTING_TYPE_SINK_COMP_SC_L, RECALL_CH_COMP_SC_PREAMP},
    };
    const u64 word = w.filter.channelBits[c];
    const bool stereo = ChannelIsStereo(unsigned(c));
    sNVChannel& l = w.live.channels[c];
    const sNVChannel& s = w.scene.channels[c];
    for (const sStripRoute& r : kRoutes)
    {
        // The taken set goes along with the route, so it must be complete before the first call.
        if (!IsProtectedRoute(w, r.sinkType, c))
            ApplyRecalledRoute(w.taken, l.*r.route, s.*r.route);
        // Must follow the line above, since it keeps the socket the strip uses from now on. If an
        // insert return moves from local socket 3 to 7 with its preamp bit set, socket 7 keeps its
        // live preamp, and so does socket 8 on a stereo channel.
        if (Has(word, r.preampBit))
            KeepSocketOf(w.kept, l.*r.route, stereo);
    }
}

// A sink fed by a channel's insert send becomes that send's reference.
void NoteInsertSend(sRecallWork& w, const sNVRouting& source, UBYTE sinkType, int sinkIndex)
{
    // The index is about to stand for a channel, so it has to be in range. The PAFL channel is
    // left out because a recall does not touch that strip.
    if (!IsInsertSendSource(source.type) || source.index >= NV_NUM_CHANNELS || source.index == kPAFLChannel)
        return;
    // Packs the source into one word with the kind above bit 15 and the channel below: kind 5 on
    // channel 3 becomes 0x50003.
    NoteInsertSendChange(w.taken, w.live, (ULONG(source.type) << 16) | source.index, sinkType, UBYTE(sinkIndex));
}

// ---------------------------------------------------------------------------
// 8. FX inputs 0-7.

void RecallFXInputs(sRecallWork& w)
{
    for (int i = 0; i < kRecalledFXInputs; ++i)
        if (!IsProtectedRoute(w, ROUTING_TYPE_SINK_FXUNIT_L, i))
            ApplyRecalledRoute(w.taken, w.live.fxInputs[i].route, w.scene.fxInputs[i].route);
    // Has no protection test on purpose: RecallChannelFields cleared every strip's send
    // references, so a protected input must register its source again just like a recalled one.
    for (int i = 0; i < kRecalledFXInputs; ++i)
        NoteInsertSend(w, w.live.fxInputs[i].route, ROUTING_TYPE_SINK_FXUNIT_L, i);
}

// ---------------------------------------------------------------------------
// 9. Output sinks.

void RecallSinks(sRecallWork& w)
{
    const bool keepOutputPreamps = HasBit(w.filter.recallBits, RECALL_FLAG_OUTPUT_PREAMPS);
    sSinkGroup groups[5];
    const int n = SinkGroups(w, groups);
    for (int g = 0; g < n; ++g)
    {
        const sSinkGroup& group = groups[g];
        for (int k = 0; k < group.count; ++k)
        {
            sNVRouting& live = group.live[k];
            if (!IsProtectedRoute(w, group.type, k))
            {
                ApplyRecalledRoute(w.taken, live, group.scene[k]);
                // The digital byte goes with the route, so a protected sink keeps both.
                if (group.liveDigital)
                    group.liveDigital[k] = group.sceneDigital[k];
            }
            // Done for protected sinks too, since their insert sends also lost their references in
            // the field pass.
            NoteInsertSend(w, live, group.type, k);
            // Looks at the route as it now stands. The mark only takes effect in RecallPreamps,
            // which therefore has to run after this step.
            if (keepOutputPreamps && IsSocketSource(live.type))
                MarkSourceIfFree(w.kept, w.live, live);
        }
    }
}

// ---------------------------------------------------------------------------
// 10. Insert send and return must agree.

bool InsertAgrees(const sNVChannel& ch)
{
    // The left send stands for both sides of the insert. An insert with only one end assigned
    // matches none of the cases below and counts as a disagreement.
    const sNVRouting& send = ch.insertSendLeft;
    const sNVRouting& ret = ch.insertReturn;
    if (send.type == ROUTING_TYPE_UNASSIGNED && ret.type == ROUTING_TYPE_UNASSIGNED)
        return true;
    const bool socketSink = send.type == ROUTING_TYPE_SINK_LOCAL || send.type == ROUTING_TYPE_SINK_TOVEL ||
                            send.type == ROUTING_TYPE_SINK_USB || send.type == ROUTING_TYPE_SINK_IOPORT;
    // Sockets need not match in kind or number: a send to local output 4 with a return from USB
    // input 9 is an ordinary external insert.
    if (socketSink && IsSocketSource(ret.type))
        return true;
    // An FX insert must come back from the unit it goes to, so a send to unit 2 with a return from
    // unit 3 fails. Only the low byte of each index is compared.
    return send.type == ROUTING_TYPE_SINK_FXUNIT_L && ret.type == ROUTING_TYPE_SOURCE_FXUNIT_L &&
           (send.index & 0xFFu) == (ret.index & 0xFFu);
}

void CheckInserts(sRecallWork& w)
{
    // Works only after the FX inputs and output sinks are recalled, because the send references
    // are rebuilt there.
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        if (c == kPAFLChannel)
            continue;
        sNVChannel& ch = w.live.channels[c];
        if (InsertAgrees(ch))
            continue;
        // Only the return is cleared. The send reference stays, as it mirrors the route of a sink
        // that still listens to it.
        ch.insertReturn.index = 0;
        ch.insertReturn.type = 0;
        ch.insertIn = 1;  // bypassed
    }
}

// ---------------------------------------------------------------------------
// 11. Preamps and the mixer-wide records.

void RecallPreamps(sRecallWork& w)
{
    // Comes after all route steps, which decide what is in the kept set. The two monitor routes
    // are added without asking the filter, so the preamps of the sockets they use always stay live
    // here.
    sNVData& l = w.live;
    const sNVData& s = w.scene;
    // The two routes of the monitor block that are no sink of their own.
    for (int i = 0; i < 2; ++i)
        KeepSocketOf(w.kept, l.monitorBlock.routes[i], false);

    for (int i = 0; i < NV_NUM_LOCAL_PREAMPS; ++i)
        if (!w.kept.IsMarked(Key(i, ROUTING_TYPE_SOURCE_LOCAL)))
            l.localPreamps[i] = s.localPreamps[i];
    // The socket's digital byte moves together with its preamp, so the two never come from
    // different states.
    for (int i = 0; i < NV_NUM_LINK_PREAMPS; ++i)
        if (!w.kept.IsMarked(Key(i, ROUTING_TYPE_SOURCE_TOVEL)))
        {
            l.linkPreamps[i] = s.linkPreamps[i];
            l.linkSourceDigital[i] = s.linkSourceDigital[i];
        }
    for (int i = 0; i < NV_NUM_IO_PREAMPS; ++i)
        if (!w.kept.IsMarked(Key(i, ROUTING_TYPE_SOURCE_IOPORT)))
        {
            l.ioPreamps[i] = s.ioPreamps[i];
            l.ioSourceDigital[i] = s.ioSourceDigital[i];
        }
}

void RecallMixerWide(sRecallWork& w)
{
    sNVData& l = w.live;
    const sNVData& s = w.scene;
    const sNVSceneFilter& e = w.filter;

    // Filter bits 0-4 guard these switch bits of the block's second byte.
    static constexpr int kSwitchOfFilterBit[5] = {0, 2, 1, 3, 4};
    // The filter bits do not line up with the switch bits: filter bit 1 guards switch bit 2 and
    // filter bit 2 guards switch bit 1, while 0, 3 and 4 match.
    for (int b = 0; b < 5; ++b)
        if (!HasBit(e.mixerSwitchBits, b))
            CopyBits<UBYTE>(l.mixerSwitches.mixerSwitches, s.mixerSwitches.mixerSwitches,
                            UBYTE(1u << kSwitchOfFilterBit[b]));
    if (!HasBit(e.mixerSwitchBits, 5))
        l.mixerSwitches.mixerParam19 = s.mixerSwitches.mixerParam19;

    for (int k = 0; k < NV_NUM_SOFT_KEYS; ++k)
    {
        // One bit protects all three fields, so a key never ends up with the type of one state and
        // the index of the other.
        if (e.softKeyBits[k] & 1u)
            continue;
        l.softKeys[k].index = s.softKeys[k].index;
        l.softKeys[k].type = s.softKeys[k].type;
        l.softKeys[k].subtype = s.softKeys[k].subtype;
    }
    for (int r = 0; r < NV_NUM_SOFT_ROTARIES; ++r)
    {
        sNVSoftRotary& to = l.softRotaries[r];
        const sNVSoftRotary& from = s.softRotaries[r];
        // Bit 0 protects the assignments, bit 1 the two value fields and bit 2 the name.
        const UBYTE bits = e.softRotaryBits[r];
        if (!(bits & 1u))
            std::memcpy(to.assignment, from.assignment, sizeof to.assignment);
        if (!(bits & 4u))
            CopyRecalledName(to.name, from.name, sizeof to.name);
        if (!(bits & 2u))
        {
            to.value16 = from.value16;
            to.byte20 = from.byte20;
        }
    }
    for (int k = 0; k < NV_NUM_SURFACE_RECORDS; ++k)
    {
        if (e.controlRecordBits[k] & 1u)
            continue;
        l.surfaceRecords[k].word0 = s.surfaceRecords[k].word0;
        l.surfaceRecords[k].byte2 = s.surfaceRecords[k].byte2;
        l.surfaceRecords[k].byte3 = s.surfaceRecords[k].byte3;
    }
    for (int u = 0; u < NV_NUM_FX_UNITS; ++u)
    {
        sNVFX& to = l.fx[u];
        const sNVFX& from = s.fx[u];
        const ULONG bits = e.fxUnitBits[u];
        if (!HasBit(bits, 0))
        {
            // Ties the field list below to the layout: everything before level150 belongs to the
            // program. Adding or moving a field ahead of it stops the build here, as a reminder
            // that the copies must be extended.
            static_assert(offsetof(sNVFX, level150) == kFXProgramBytes);
            to.carried0 = from.carried0;
            to.progType = from.progType;
            std::memcpy(to.name, from.name, sizeof to.name);
            std::memcpy(to.carried19, from.carried19, sizeof to.carried19);
            std::memcpy(to.params, from.params, sizeof to.params);
            std::memcpy(to.carried118, from.carried118, sizeof to.carried118);
        }
        if (!HasBit(bits, 1))
            to.level152 = from.level152;
        if (!HasBit(bits, 2))
            to.level150 = from.level150;
    }
    if (!HasBit(e.recallBits, RECALL_FLAG_MONITOR_WORD))
        l.monitorWord = s.monitorWord;
    if (!HasBit(e.recallBits, RECALL_FLAG_AMM))
        l.amm = s.amm;
    // The same flag that governs the strips' gang indexes, so membership and the gangs' selections
    // come from the same state.
    if (!HasBit(e.recallBits, RECALL_FLAG_GANGING))
        for (int g = 0; g < NV_NUM_CONTROL_SELECTIONS; ++g)
            l.controlSelections[g] = s.controlSelections[g];
}

// ---------------------------------------------------------------------------
// 13. Gang check.

// Whether a filter word protects a block the gang's selection gangs.
bool FilterMeetsSelection(u64 word, ULONG selection)
{
    struct sPair
    {
        u64 filterBits;
        ULONG selectionBits;
    };
    // Builds a mask with both ends included: bits(15, 18) gives 0x78000.
    auto bits = [](int first, int last)
    {
        u64 m = 0;
        for (int b = first; b <= last; ++b)
            m |= u64(1) << b;
        return m;
    };
    // The left column holds literal positions in a channel's filter word, so renumbering those
    // bits means changing this table as well. Bit 31 is paired with an open-ended mask: it meets
    // the compressor selection and any selection bit above it.
    const sPair pairs[] = {
        {bits(10, 10), 1u << CONTROL_SELECT_TRIM},
        {bits(15, 18), 1u << CONTROL_SELECT_FILTER},
        {bits(21, 23), 1u << CONTROL_SELECT_GATE},
        {bits(24, 25), 1u << CONTROL_SELECT_PEQ},
        {bits(26, 27), 1u << CONTROL_SELECT_GEQ},
        {bits(30, 30) | bits(32, 32), 1u << CONTROL_SELECT_COMPRESSOR},
        {bits(31, 31), ~ULONG(0) << CONTROL_SELECT_COMPRESSOR},
        {bits(33, 34), 1u << CONTROL_SELECT_DELAY},
        {bits(35, 35), 1u << CONTROL_SELECT_DIRECTOUT},
        {bits(39, 39), 1u << CONTROL_SELECT_MUTE},
        {bits(40, 40), 1u << CONTROL_SELECT_FADER},
        {bits(41, 41), 1u << CONTROL_SELECT_PAN},
        {bits(42, 46), 1u << CONTROL_SELECT_ROUTING},
    };
    // One pair hit on both sides is enough; an empty filter word or an empty selection can never
    // meet.
    for (const sPair& p : pairs)
        if ((word & p.filterBits) != 0 && (selection & p.selectionBits) != 0)
            return true;
    return false;
}

// Compares only the fields the gang's selection covers, as given by the masks: first the strips,
// then slot by slot their sends. It stops at the first difference.
bool MemberDiffers(const sNVData& live, UBYTE member, UBYTE first, const sGangFieldMasks& masks)
{
    if (!ChannelsEqualUnderMask(live.channels[member], live.channels[first], masks.strip))
        return true;
    const eChannelType memberType = ChannelType(member);
    for (int j = 0; j < NV_NUM_SEND_SLOTS; ++j)
    {
        const eChannelType slotType = ChannelType(unsigned(kFirstMixChannel + j));
        // Sends that the member's channel type does not have are passed over, so stale values in
        // such a slot cannot push a strip out of its gang.
        if (!(gSendCompatibility[memberType][slotType] & SEND_EXISTS))
            continue;
        const u64 mask = slotType == CH_TYPE_MAIN ? masks.mainSend : masks.otherSend;
        if (!SendsEqualUnderMask(live.sends[member][j], live.sends[first][j], mask))
            return true;
    }
    return false;
}

// After a recall, a protected member may hold values the rest of its gang no longer shares. Such a
// member leaves the gang; the remaining ones are then copied from the first. It must run on
// finished strips, after every other step.
void CheckGangs(sRecallWork& w)
{
    sNVData& live = w.live;
    auto cache = std::make_unique<sGangCache>();
    cGangManagerRecipient::BuildGangCache(live, *cache);

    // The copy runs without sending: the hub's gang recipient serves when
    // there is one, else one made for this recall.
    cGangManagerRecipient* gangs = nullptr;
    // Declared outside the loop so that a recipient made for one gang lives on for the next ones;
    // gangs only points at it.
    std::unique_ptr<cGangManagerRecipient> own;
    // The cast yields null for an empty entry or one of another class, which leads to the fallback
    // in the loop.
    if (gCMNetSystem)
        gangs = dynamic_cast<cGangManagerRecipient*>(gCMNetSystem->mRecipients[DEST_GANG_MANAGER]);

    for (int g = 0; g < kNumGangs; ++g)
    {
        // Taken by value, so the member list being walked is not affected by the changes to the
        // cache below.
        const sGangSettings settings = cache->gangs[g];
        if (settings.count < 2)
            continue;
        // The first member is the reference and the source of the copy. The loop starts at 1, so
        // it is never removed, even when its own fields were protected.
        const UBYTE first = settings.members[0];
        const sGangFieldMasks masks = ControlSelectionToFieldMasks(settings.selection);
        // The second bound keeps the read inside the member array whatever the count says.
        for (int i = 1; i < settings.count && i < kMaxGangMembers; ++i)
        {
            const UBYTE member = settings.members[i];
            if (member >= NV_NUM_CHANNELS)
                continue;
            // Differing is not reason enough to leave: a member with nothing protected in the
            // ganged blocks stays and is left to the copy below.
            if (!FilterMeetsSelection(w.filter.channelBits[member], settings.selection.value))
                continue;
            if (MemberDiffers(live, member, first, masks))
            {
                // Both records must change: the live index is the lasting state, and the cache is
                // what the rebuild and the copy below work from.
                live.channels[member].gangIndex = kNoGang;
                cache->channelGang[member] = kNoGang;
            }
        }
        // Has to come before the copy, or the members just removed would still be listed and have
        // their protected values overwritten.
        cGangManagerRecipient::RebuildGangMembers(*cache);
        if (!gangs)
        {
            own = std::make_unique<cGangManagerRecipient>(nullptr);
            gangs = own.get();
        }
        gangs->GangCopy(live, *cache, first, nullptr, false);
    }
}

// Runs the numbered steps on one working record. The scene must not share memory with the live
// data, which ApplySceneWithFilter sees to. The working record is freed when the recall ends, so
// no marks carry over to the next one.
void Recall(sNVData& live, const sNVData& scene, const sNVSceneFilter& given)
{
    auto work = std::make_unique<sRecallWork>(live, scene);
    sRecallWork& w = *work;
    w.taken.Clear();
    w.kept.Clear();

    // Everything below reads the merged filter, and the taken sources must be collected while the
    // live routes are still unchanged.
    BuildEffectiveFilter(w, given);
    MarkTakenSources(w);
    RecallStereoLinks(w);
    // One flag covers all layer banks together.
    if (!HasBit(w.filter.recallBits, RECALL_FLAG_LAYERS))
        for (int b = 0; b < NV_NUM_LAYER_BANKS; ++b)
            live.layers[b] = scene.layers[b];
    // The PAFL bus is never touched by a recall.
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        if (c != kPAFLChannel)
            RecallChannelFields(w, c);
    RecallGroupRecords(w);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        if (c != kPAFLChannel)
            RecallChannelRoutes(w, c);
    // The FX inputs and sinks refill the insert references that the field pass cleared, so they
    // must follow it for all strips and come before CheckInserts.
    RecallFXInputs(w);
    RecallSinks(w);
    CheckInserts(w);
    RecallPreamps(w);
    RecallMixerWide(w);
    // Gets the merged filter, not the caller's. It runs before the gang check, so that the members
    // are compared in their final state.
    cNVData::MigrateNVData(live, scene, &w.filter);
    CheckGangs(w);
}

// Adapts the signature the hook table expects. The filter arrives as a mutable reference but is
// passed on as const and not changed.
void RecallHook(sNVData& live, const cScene& scene, sNVSceneFilter& filter)
{
    ApplySceneWithFilter(live, scene, filter);
}

}  // namespace

void ApplySceneWithFilter(sNVData& live, const cScene& scene, const sNVSceneFilter& filter)
{
    // Compares addresses, not contents. Without the copy, CopyRecalledName would clear a live name
    // and then read the same cleared bytes as the recalled one, so every unprotected name would be
    // lost.
    if (&scene.Data() == &live)
    {
        // Recalling the live state into itself: read from a copy, so that no
        // field is read after it was written.
        auto copy = std::make_unique<sNVData>(live);
        Recall(live, *copy, filter);
        return;
    }
    Recall(live, scene.Data(), filter);
}

// ---------------------------------------------------------------------------
// Comparisons of the gang check.

namespace
{

// In mode 0 the parameters do not count and equal switches suffice; in mode 2 every parameter must
// match. Any other mode is reported as different even for identical blocks, so a caller cannot
// read false as proof of differing values.
bool PreampModelsEqual(const sNVPreampModel& a, const sNVPreampModel& b)
{
    if (a.mode != b.mode || a.in != b.in)
        return false;
    if (a.mode == 0)
        return true;
    if (a.mode != 2)
        return false;
    return a.param16 == b.param16 && a.param19 == b.param19 && a.trim == b.trim && a.param14 == b.param14 &&
           a.param15 == b.param15 && a.param18 == b.param18 && a.param17 == b.param17 && a.type == b.type &&
           a.drive == b.drive;
}

bool FiltersEqual(const sNVFilter& a, const sNVFilter& b)
{
    return a.freq == b.freq && a.type == b.type && a.in == b.in;
}

// A nonzero carried field on either side makes the gates unequal, even if both hold the same
// value. The side-chain fields are left out because they have a mask bit of their own.
bool GatesEqual(const sNVGate& a, const sNVGate& b)
{
    return a.carried == 0 && b.carried == 0 && a.in == b.in && a.attack == b.attack && a.release == b.release &&
           a.hold == b.hold && a.threshold == b.threshold && a.depth == b.depth;
}

bool BandsEqual(const sNVPEQBand& a, const sNVPEQBand& b)
{
    return a.gain == b.gain && a.freq == b.freq && a.width == b.width && a.type == b.type;
}

// A type above 3 is never equal to anything, itself included.
bool GEQsEqual(const sNVGEQ& a, const sNVGEQ& b)
{
    if (a.type > 3 || a.type != b.type || a.in != b.in)
        return false;
    for (int i = 0; i < 31; ++i)
        if (a.gains[i] != b.gains[i])
            return false;
    return true;
}

bool CompsEqual(const sNVComp& a, const sNVComp& b)
{
    // The type test has to come first, since the type is used below as the row number of the field
    // table.
    if (a.type > COMP_TYPE_DYNA_COMP || a.type != b.type || a.in != b.in)
        return false;
    struct sFields
    {
        // Byte offsets of the 16-bit fields. The count beside them is needed because unused places
        // are filled with 0, which is also a valid offset.
        UBYTE words[5];
        int numWords;
        UBYTE bytes[5];
        int numBytes;
    };
    // The union fields each compressor type uses, by offset in the block.
    static constexpr sFields kFields[8] = {
        {{0, 2, 4, 6}, 4, {23, 28}, 2},    {{0, 2, 4, 6}, 4, {23, 28}, 2}, {{4, 6}, 2, {23, 24, 25, 26, 27}, 5},
        {{4, 6}, 2, {23, 28}, 2},          {{4, 6}, 2, {23}, 1},           {{0, 2, 4, 12, 14}, 5, {}, 0},
        {{8, 10, 16, 18, 20}, 5, {22}, 1}, {{2, 4, 6}, 3, {22}, 1},
    };
    // Only fields the type uses are compared, so leftovers elsewhere in the union do not matter.
    // Type 4 checks the words at 4 and 6 and the byte at 23; a difference at offset 28 goes
    // unnoticed.
    const sFields& f = kFields[a.type];
    const UBYTE* x = a.u.bytes;
    const UBYTE* y = b.u.bytes;
    for (int i = 0; i < f.numWords; ++i)
        if (ReadLE16(x + f.words[i]) != ReadLE16(y + f.words[i]))
            return false;
    for (int i = 0; i < f.numBytes; ++i)
        if (x[f.bytes[i]] != y[f.bytes[i]])
            return false;
    return true;
}

}  // namespace

// Tests the fields selected in the mask and returns at the first difference; an empty mask makes
// any two strips equal. Field bits here are eChannelField positions, not the recall filter's bit
// numbers.
bool ChannelsEqualUnderMask(const sNVChannel& a, const sNVChannel& b, u64 mask)
{
    auto sel = [mask](eChannelField f) { return (mask & FieldBit(f)) != 0; };
    auto flag = [](const sNVChannel& c, UBYTE bit) { return (c.flags & bit) != 0; };

    // Bytes after the terminating zero are ignored, and the size limit covers a name that fills
    // its whole field.
    if (sel(FIELD_NAME) && std::strncmp(a.name, b.name, sizeof a.name) != 0)
        return false;
    // A strip whose colour flags are zero matches any colour; only two strips with flags set can
    // differ.
    if (sel(FIELD_COLOUR) && a.colour.flags != 0 && b.colour.flags != 0 && a.colour.colour != b.colour.colour)
        return false;
    if (sel(FIELD_DCA_ASSIGN) && a.dcaAssign != b.dcaAssign)
        return false;
    if (sel(FIELD_MUTEGROUP_ASSIGN) && a.muteGroupAssign != b.muteGroupAssign)
        return false;
    if (sel(FIELD_INPUT_SOURCE) && RoutesDiffer(a.inputSource, b.inputSource))
        return false;
    if (sel(FIELD_INSERT_RETURN) && RoutesDiffer(a.insertReturn, b.insertReturn))
        return false;
    if (sel(FIELD_GATE_SC_ROUTE) && RoutesDiffer(a.gateSideChain, b.gateSideChain))
        return false;
    if (sel(FIELD_COMP_SC_ROUTE) && RoutesDiffer(a.compSideChain, b.compSideChain))
        return false;
    if (sel(FIELD_STEREO) && (a.stereoWidth != b.stereoWidth || a.stereoMode != b.stereoMode))
        return false;
    if (sel(FIELD_PREAMP_MODEL) && !PreampModelsEqual(a.preampModel, b.preampModel))
        return false;
    if (sel(FIELD_HPF) && !FiltersEqual(a.hpf, b.hpf))
        return false;
    if (sel(FIELD_LPF) && !FiltersEqual(a.lpf, b.lpf))
        return false;
    if (sel(FIELD_GATE_SC_FILTER) &&
        (a.gate.scFreq != b.gate.scFreq || a.gate.scType != b.gate.scType || a.gate.scIn != b.gate.scIn))
        return false;
    if (sel(FIELD_GATE) && !GatesEqual(a.gate, b.gate))
        return false;
    if (sel(FIELD_PEQ))
    {
        // Selecting the whole equaliser also compares the in switch, and a nonzero carried field
        // on either side counts as a difference.
        if (a.peq.carried != 0 || b.peq.carried != 0 || a.peq.in != b.peq.in)
            return false;
        for (int band = 0; band < 4; ++band)
            if (!BandsEqual(a.peq.bands[band], b.peq.bands[band]))
                return false;
    }
    else
    {
        // With single bands selected, the in switch and the carried field are not looked at. The
        // band fields must be numbered consecutively from FIELD_PEQ_BAND1.
        for (int band = 0; band < 4; ++band)
            if (sel(eChannelField(FIELD_PEQ_BAND1 + band)) && !BandsEqual(a.peq.bands[band], b.peq.bands[band]))
                return false;
    }
    if (sel(FIELD_GEQ) && !GEQsEqual(a.geq, b.geq))
        return false;
    if (sel(FIELD_COMP_SC_FILTER) &&
        (a.comp.scFreq != b.comp.scFreq || a.comp.scType != b.comp.scType || a.comp.scIn != b.comp.scIn))
        return false;
    if (sel(FIELD_COMP) && !CompsEqual(a.comp, b.comp))
        return false;
    if (sel(FIELD_DELAY) && (a.delay.time != b.delay.time || a.delay.in != b.delay.in))
        return false;
    if (sel(FIELD_TRIM) && a.trim != b.trim)
        return false;
    if (sel(FIELD_DIRECT_OUT) && a.directOutLevel != b.directOutLevel)
        return false;
    if (sel(FIELD_ROUTING_SWITCH14) && a.routingSwitch14 != b.routingSwitch14)
        return false;
    if (sel(FIELD_ROUTING_SWITCH15) && a.routingSwitch15 != b.routingSwitch15)
        return false;
    if (sel(FIELD_POLARITY) && flag(a, NV_CHANNEL_FLAG_POLARITY) != flag(b, NV_CHANNEL_FLAG_POLARITY))
        return false;
    if (sel(FIELD_MUTE) && flag(a, NV_CHANNEL_FLAG_MUTE) != flag(b, NV_CHANNEL_FLAG_MUTE))
        return false;
    if (sel(FIELD_MIX_TYPE) && a.sendSource != b.sendSource)
        return false;
    if (sel(FIELD_BALANCE) && a.outputBalance != b.outputBalance)
        return false;
    if (sel(FIELD_SAFE) && flag(a, NV_CHANNEL_FLAG_SAFE) != flag(b, NV_CHANNEL_FLAG_SAFE))
        return false;
    return true;
}

// Masked like the strip comparison. For the flags, XOR leaves just the bits that differ, so a
// change in one flag does not count when only the other is selected.
bool SendsEqualUnderMask(const sNVSend& a, const sNVSend& b, u64 mask)
{
    if ((mask & FieldBit(FIELD_SEND_LEVEL)) && a.level != b.level)
        return false;
    if ((mask & FieldBit(FIELD_SEND_PAN)) && a.pan != b.pan)
        return false;
    if ((mask & FieldBit(FIELD_SEND_PRE)) && ((a.flags ^ b.flags) & NV_SEND_FLAG_PRE))
        return false;
    if ((mask & FieldBit(FIELD_SEND_ASSIGN)) && ((a.flags ^ b.flags) & NV_SEND_FLAG_ASSIGNED))
        return false;
    return true;
}

// Recalls made through the hook table arrive here only once this has run; direct calls to
// ApplySceneWithFilter do not depend on it. Calling it again just stores the same pointer.
void InstallSceneRecall() { NVDataHooks().applySceneWithFilter = &RecallHook; }
