/*
 * Fills a mixer state in place with its factory defaults, chosen by role (monitor, or anything
 * else as standard) and by box type. BuildDefaultNVData is the sequence that drives the rest: it
 * clears or copies broad areas first, then builds the mixes, and lays the routing on top last, so
 * later steps deliberately overwrite values from earlier ones. Box types are folded into three
 * model families that select the layer banks, the local socket map and the monitor outputs. The
 * per-mix and per-send setters work on one slot at a time, so they also serve mix resets through
 * the installed hooks.
 */
#include "mirror/defaults/factorydefaults.h"

#include <cstring>
#include <initializer_list>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/migration/nvmigrationsteps.h"
#include "mirror/recipients/library/libraryfactorytables.h"
#include "mirror/recipients/processing/mixerconfigrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UWORD kUnityGain = 0x8000;
constexpr int kMainSlot = 32;         // Main LR, channel 104
constexpr int kLastLocalPreamp = 58;  // the local socket no input is patched to
// The two flag bits the defaults own. Clearing with this mask leaves the other bits of a send's
// flags as they were.
constexpr UBYTE kSendFlagBits = NV_SEND_FLAG_PRE | NV_SEND_FLAG_ASSIGNED;

// ---------------------------------------------------------------------------
// Layer templates.  A segment is `count` strips of one type with ascending
// indexes from `first`; type 0 is `count` empty strips.

struct sLayerSegment
{
    UBYTE type;
    UBYTE first;
    UBYTE count;
};
using tBank = std::initializer_list<sLayerSegment>;

// Both ends are inclusive: Ch(0, 15) becomes {1, 0, 16}, sixteen strips for channels 0 to 15.
constexpr sLayerSegment Ch(int first, int last) { return {1, UBYTE(first), UBYTE(last - first + 1)}; }
// Used where neighbours must be skipped. The standard banks list 40, 42, 44 and 46 without the odd
// channels, because the default routing links those pairs and the left strip stands for both.
constexpr sLayerSegment Ch(int one) { return {1, UBYTE(one), 1}; }
constexpr sLayerSegment Dca(int first, int last) { return {2, UBYTE(first), UBYTE(last - first + 1)}; }
constexpr sLayerSegment Empty(int count) { return {0, 0, UBYTE(count)}; }

// Banks are filled from the left, so a list shorter than the bank leaves the remaining strips
// empty, and {} is a wholly empty bank.
struct sLayerTemplate
{
    tBank banks[6];
};

// The table has to stay static: an initializer_list only refers to its elements, and these live as
// long as the table does. The family indexes the array unchecked and must be 0 to 2, which is what
// ModelFamily returns.
const sLayerTemplate& LayerTemplate(int family, UBYTE role)
{
    // family 0 DI-5/KX-R, 1 ZE-6, 2 RO-7; [family][role]
    static const sLayerTemplate kTemplates[3][2] = {
        {
            {{{Ch(0, 15)},
              {Ch(16, 31)},
              {Ch(32, 40), Ch(42), Ch(44), Ch(46), Ch(64, 67)},
              {Ch(88, 95), Ch(72, 75), Ch(107, 110)},
              {Ch(104), Ch(115, 117), Empty(4), Dca(0, 7)},
              {}}},
            {{{Ch(0, 15)},
              {Ch(16, 31)},
              {Ch(32, 47)},
              {Empty(12), Ch(64, 67)},
              {Ch(88, 99), Ch(107, 110)},
              {Empty(8), Dca(0, 7)}}},
        },
        {
            {{{Ch(0, 23)},
              {Ch(24, 40), Ch(42), Ch(44), Ch(46), Ch(64, 67)},
              {Ch(88, 95), Ch(72, 75), Ch(107, 110), Empty(4), Ch(104), Ch(115, 117)},
              {Empty(16), Dca(0, 7)},
              {},
              {}}},
            {{{Ch(0, 23)},
              {Ch(24, 47)},
              {Ch(88, 99), Ch(107, 110), Empty(4), Ch(64, 67)},
              {Empty(16), Dca(0, 7)},
              {},
              {}}},
        },
        {
            {{{Ch(0, 31)},
              {Ch(32, 40), Ch(42), Ch(44), Ch(46), Ch(64, 67)},
              {Ch(88, 95), Ch(72, 75), Ch(107, 110), Empty(4), Ch(104), Ch(115, 117), Dca(0, 7)},
              {},
              {},
              {}}},
            {{{Ch(0, 31)}, {Ch(32, 47), Ch(64, 67)}, {Ch(88, 99), Ch(107, 110), Empty(8), Dca(0, 7)}, {}, {}, {}}},
        },
    };
    return kTemplates[family][role == DEFAULTS_ROLE_MONITOR ? 1 : 0];
}

// 0 DI-5/KX-R, 1 ZE-6, 2 RO-7.
int ModelFamily(UBYTE boxType)
{
    // The result indexes both the layer templates and the socket maps, so the three must keep the
    // same order. A type not named here falls into family 2; callers that need to reject unknown
    // types check the model info first.
    switch (boxType)
    {
        case BOX_TYPE_DI5:
        case BOX_TYPE_KXR: return 0;
        case BOX_TYPE_ZE6: return 1;
        default: return 2;
    }
}

// Rewrites every bank: strips are emptied first, then the segments are laid end to end. Banks from
// index 6 on have no template and stay empty.
void BuildLayers(UBYTE role, UBYTE boxType, sNVData& data)
{
    const sLayerTemplate& t = LayerTemplate(ModelFamily(boxType), role);
    for (int b = 0; b < NV_NUM_LAYER_BANKS; ++b)
    {
        sNVLayerStrip* strips = data.layers[b].strips;
        for (int k = 0; k < NV_NUM_LAYER_STRIPS; ++k)
            strips[k] = sNVLayerStrip{0, 0, 0};
        if (b >= 6)
            continue;
        // k runs on across the segments, and an empty segment still advances it. For the standard
        // DI-5 bank {Ch(104), Ch(115, 117), Empty(4), Dca(0, 7)}, channel 104 takes strip 0, the
        // matrices strips 1 to 3, strips 4 to 7 stay empty and the DCAs take 8 to 15. Whatever
        // exceeds the bank is dropped.
        int k = 0;
        for (const sLayerSegment& seg : t.banks[b])
            for (int n = 0; n < seg.count && k < NV_NUM_LAYER_STRIPS; ++n, ++k)
                if (seg.type != 0)
                    strips[k] = sNVLayerStrip{seg.type, UBYTE(seg.first + n), 0};
    }
}

// ---------------------------------------------------------------------------
// The local socket layout of a box type (the model's own maps, whatever
// console the hub mirrors at the moment).

const cSocketMapperObject& SocketLayout(UBYTE boxType)
{
    struct sLayouts
    {
        // Indexed by ModelFamily, so KX-R shares the DI-5 map.
        cSocketMapperObject maps[3];
        sLayouts()
        {
            maps[0].SetBoxId(BOX_TYPE_DI5);
            maps[1].SetBoxId(BOX_TYPE_ZE6);
            maps[2].SetBoxId(BOX_TYPE_RO7);
        }
    };
    // Never destroyed: the hub's thread may still read it while the process
    // runs its exit handlers.
    static const sLayouts* const layouts = new sLayouts;
    return layouts->maps[ModelFamily(boxType)];
}

bool LocalSourceValid(UBYTE boxType, int socket)
{
    return SocketLayout(boxType).SourceSocketIsValid(ROUTING_TYPE_SOURCE_LOCAL, UWORD(socket));
}

void SetRoute(sNVRouting& route, int index, UBYTE type)
{
    route.index = UWORD(index);
    route.type = type;  // the flags byte is kept
}

// Only index and type are reset. The flags byte survives, so an unassigned route is not
// necessarily all zero.
void Unassign(sNVRouting& route) { SetRoute(route, 0, ROUTING_TYPE_UNASSIGNED); }

// At most 6 characters are copied into the 13 zeroed bytes, so the name is terminated even when
// the text is cut.
void SetShortName(char (&name)[13], const char* text)
{
    std::memset(name, 0, sizeof name);
    std::strncpy(name, text, 6);
}

// ---------------------------------------------------------------------------
// FX factory presets of the first four units.

struct sFXPreset
{
    UBYTE program;
    const char* name;
};

// Searches the factory library for the first record whose name matches and takes its settings.
// Without a match the unit keeps the contents it came with, but program and name are still
// written, so the unit shows the preset either way.
void LoadFXPreset(sNVFX& fx, const sFXPreset& preset)
{
    for (int i = 0; i < GetFactoryLibraryCount(); ++i)
    {
        const UBYTE* record = GetFactoryLibrary(i);
        // The record's name starts at byte 2 and at most 18 characters are compared; empty library
        // positions are skipped.
        if (record == nullptr || std::strncmp(reinterpret_cast<const char*>(record + 2), preset.name, 18) != 0)
            continue;
        sNVFX library{};
        DeserialiseFX(record, NV_FX_IMAGE_SIZE, library);
        // The first 150 bytes; the two levels stay those of the empty record.
        library.level150 = fx.level150;
        library.level152 = fx.level152;
        fx = library;
        break;
    }
    // Set after the copy, so the preset's program number wins over the one in the library record.
    fx.progType = preset.program;
    std::memset(fx.name, 0, sizeof fx.name);
    std::strncpy(fx.name, preset.name, sizeof fx.name - 1);
}

void BuildDefaultFX(UBYTE role, sNVData& data)
{
    // Every unit is reset before any preset is loaded, because LoadFXPreset carries over the two
    // levels it finds in the unit. Units past the first four stay in this empty condition.
    for (sNVFX& fx : data.fx)
    {
        std::memset(&fx, 0, sizeof fx);
        fx.level150 = 0x7C00;
        fx.level152 = 0x7C00;
    }
    static const sFXPreset kStandard[4] = {
        {4, "EMT 250"}, {2, "Hall 480"}, {35, "Stereo Tap Vocal"}, {9, "ADT Classic"}};
    static const sFXPreset kMonitor[4] = {{4, "EMT 250"}, {4, "EMT 250"}, {4, "EMT 250"}, {4, "EMT 250"}};
    const sFXPreset* presets = role == DEFAULTS_ROLE_MONITOR ? kMonitor : kStandard;
    for (int u = 0; u < 4; ++u)
        LoadFXPreset(data.fx[u], presets[u]);
    data.monitorWord = 500;
}

// ---------------------------------------------------------------------------

void MixResetSetDefaultMix(sNVData& state, UBYTE role, UBYTE mixSlot, UBYTE mixType)
{
    // Adapter for the hook's argument order, which puts the state first.
    SetDefaultMix(role, mixSlot, mixType, state);
}

void MixResetSetDefaultSend(sNVData& state, UBYTE role, UBYTE source, UBYTE mixSlot, UBYTE mixType, bool clear)
{
    // As above; clear also moves, from last place to just before the state.
    SetDefaultSend(role, source, mixSlot, mixType, clear, state);
}
}  // namespace

// A box type counts as known when a model record exists for it. BuildDefaultNVData asks this
// before its first write, so a refusal leaves the state untouched.
bool IsDefaultsBoxType(UBYTE boxType) { return cBoxInfo::GetModelInfoForModel(boxType) != nullptr; }

// Sets level, pan and the assigned flag of one send according to the type of the mix it feeds. An
// index out of range is logged and changes nothing. The assigned flag is decided anew in each
// call, so clear really governs the pre flag: without it, an existing pre setting survives.
void SetDefaultSend(UBYTE role, UBYTE source, UBYTE mixSlot, UBYTE mixType, bool clear, sNVData& data)
{
    if (source >= NV_NUM_CHANNELS || mixSlot >= NV_NUM_SEND_SLOTS)
    {
        LOG_ERROR("%s - Send out of range Src:%d Slot:%d", "SetDefaultSend", int(source), int(mixSlot));
        return;
    }
    const bool monitor = role == DEFAULTS_ROLE_MONITOR;
    sNVSend& send = data.sends[source][mixSlot];
    if (clear)
        send.flags &= UBYTE(~(mixType == DEFAULT_MIX_FX_SEND ? NV_SEND_FLAG_PRE : kSendFlagBits));
    send.pan = kDefaultSendPan;
    bool assign = false;
    switch (mixType)
    {
        // Group sends are left unassigned but at unity, so assigning one later passes signal at
        // full level at once. The other assigned mix types work the opposite way: assigned, with
        // the level at 0.
        case DEFAULT_MIX_GROUP: send.level = kUnityGain; break;
        case DEFAULT_MIX_AUX:
            send.level = 0;
            assign = true;
            // Standard auxes start pre; on the monitor role the flag stays cleared. Without clear
            // the existing choice is respected.
            if (!monitor && clear)
                send.flags |= NV_SEND_FLAG_PRE;
            break;
        case DEFAULT_MIX_MAIN:
            send.level = monitor ? kUnityGain : 0;
            assign = !monitor;
            break;
        case DEFAULT_MIX_MATRIX:
            send.level = 0;
            assign = true;
            break;
        case DEFAULT_MIX_FX_SEND:
            // FX returns start at channel 64 and FX sends at slot 35 (channel 107), hence the
            // offset: 64 - 29 = 35, 65 - 29 = 36. The source's type is read from the global
            // channel table, not from data, so the table's contents at the time of the call
            // matter.
            send.level = 0;
            // An FX return does not feed its own FX unit.
            assign = !(ChannelType(source) == CH_TYPE_FX_RET && int(source) - 29 == int(mixSlot));
            break;
        default: send.level = 0; break;
    }
    if (assign)
        send.flags |= NV_SEND_FLAG_ASSIGNED;
    else
        send.flags &= UBYTE(~NV_SEND_FLAG_ASSIGNED);
}

// Applies SetDefaultSend to the range of sources that may feed the mix type. Groups take channels
// 0 to 71; auxes, main and FX sends also take the groups, up to 87; matrices take 72 to 104, that
// is groups, auxes and Main LR.
void SetDefaultMixSends(UBYTE role, UBYTE mixSlot, UBYTE mixType, bool clear, sNVData& data)
{
    int first = 0;
    // With last below first the loop does not run, so an unknown mix type changes no send.
    int last = -1;
    switch (mixType)
    {
        case DEFAULT_MIX_GROUP: last = 71; break;
        case DEFAULT_MIX_AUX:
        case DEFAULT_MIX_MAIN:
        case DEFAULT_MIX_FX_SEND: last = 87; break;
        case DEFAULT_MIX_MATRIX:
            first = 72;
            last = 104;
            break;
        default: break;
    }
    for (int s = first; s <= last; ++s)
        SetDefaultSend(role, UBYTE(s), mixSlot, mixType, clear, data);
}

// Resets a mix from both sides: its own strip (stereo bit, send source and, except for groups, its
// level into the main slot) and then the sends into it, with their pre flags cleared. Slot m is
// channel 72 + m, so slot 49 is channel 121.
void SetDefaultMix(UBYTE role, UBYTE mixSlot, UBYTE mixType, sNVData& data)
{
    if (mixSlot >= NV_NUM_SEND_SLOTS)
    {
        LOG_ERROR("%s - Mix slot out of range %d", "SetDefaultMix", int(mixSlot));
        return;
    }
    const bool monitor = role == DEFAULTS_ROLE_MONITOR;
    const unsigned channel = kFirstMixChannel + mixSlot;
    sNVChannel& strip = data.channels[channel];
    // The first four stereo words are the input links; the mix bits start at the fifth.
    ULONG* mixWords = data.mixerConfig.stereo + 4;
    switch (mixType)
    {
        case DEFAULT_MIX_GROUP:
            SetStateMixStereo(mixWords, channel, true);
            strip.sendSource = 3;
            break;
        case DEFAULT_MIX_AUX:
            SetStateMixStereo(mixWords, channel, true);
            strip.sendSource = monitor ? 3 : 2;
            data.sends[channel][kMainSlot].level = kUnityGain;
            break;
        case DEFAULT_MIX_MAIN:
            SetStateMixStereo(mixWords, channel, true);
            strip.sendSource = 3;
            data.sends[channel][kMainSlot].level = monitor ? 0 : kUnityGain;
            break;
        case DEFAULT_MIX_MATRIX:
            SetStateMixStereo(mixWords, channel, true);
            strip.sendSource = 3;
            data.sends[channel][kMainSlot].level = kUnityGain;
            break;
        case DEFAULT_MIX_FX_SEND:
            SetStateMixStereo(mixWords, channel, false);
            strip.sendSource = 3;
            data.sends[channel][kMainSlot].level = kUnityGain;
            break;
        default: break;
    }
    SetDefaultMixSends(role, mixSlot, mixType, true, data);
}

// Covers every group, aux, FX send and matrix slot of the layout, not only as many as the mixer
// configuration enables. The main mix also sets the main sends of the groups, which the group case
// leaves alone.
void BuildDefaultMixes(UBYTE role, sNVData& data)
{
    for (int j = 0; j <= 15; ++j)
        SetDefaultMix(role, UBYTE(j), DEFAULT_MIX_GROUP, data);
    for (int j = 16; j <= 31; ++j)
        SetDefaultMix(role, UBYTE(j), DEFAULT_MIX_AUX, data);
    for (int j = 35; j <= 42; ++j)
        SetDefaultMix(role, UBYTE(j), DEFAULT_MIX_FX_SEND, data);
    for (int j = 43; j <= 49; ++j)
        SetDefaultMix(role, UBYTE(j), DEFAULT_MIX_MATRIX, data);
    SetDefaultMix(role, kMainSlot, DEFAULT_MIX_MAIN, data);
    // Slot 34 is channel 106, the PAFL bus. It gets its stereo bit only, with no strip or send
    // defaults.
    SetStateMixStereo(data.mixerConfig.stereo + 4, kFirstMixChannel + 34, true);
}

// Patches inputs, outputs and FX on top of a state whose routes are already unassigned and whose
// mixes are already built. Sockets it does not mention are mostly left as found, so it is not a
// full reset by itself. An unknown box type returns false before anything is written.
bool BuildDefaultRouting(UBYTE role, UBYTE boxType, sNVData& data)
{
    const sBoxModelInfo* model = cBoxInfo::GetModelInfoForModel(boxType);
    if (model == nullptr)
    {
        LOG_ERROR("%s - No model for box type %d", "BuildDefaultRouting", int(boxType));
        return false;
    }
    const bool monitor = role == DEFAULTS_ROLE_MONITOR;
    ULONG* mixWords = data.mixerConfig.stereo + 4;
    constexpr UBYTE kLeft = ROUTING_TYPE_SOURCE_INPUT_DIRECT_L;   // 15 a mix or direct output, left or mono
    constexpr UBYTE kRight = ROUTING_TYPE_SOURCE_INPUT_DIRECT_R;  // 16 its right side
    constexpr UBYTE kMon = ROUTING_TYPE_SOURCE_PAFL_L;            // 17 the monitor sources
    constexpr UBYTE kMonRight = ROUTING_TYPE_SOURCE_PAFL_R;       // 18
    constexpr UBYTE kLocal = ROUTING_TYPE_SOURCE_LOCAL;

    // 1. Mono auxes.
    for (int j = 16; j <= (monitor ? 21 : 19); ++j)
        SetStateMixStereo(mixWords, kFirstMixChannel + j, false);

    // 2. Inputs from the local sockets of the model.
    const int inputs = int(model->mInputPatchLimit) - 1;
    // Channel i takes local socket i. The bound is one below the model's patch limit: a limit of
    // 41 would cover channels 0 to 39. Sockets the model lacks leave their channel's route
    // unchanged.
    for (int i = 0; i < inputs && i < NV_NUM_CHANNELS; ++i)
        if (i != kLastLocalPreamp && LocalSourceValid(boxType, i))
            SetRoute(data.channels[i].inputSource, i, kLocal);

    if (!monitor)
    {
        // 3. Stereo inputs 40/41 to 46/47.
        static const char* const kNames[4] = {"ST1", "ST2", "ST3", "USB"};
        // Replaces the one-to-one patch of the last eight inputs. For p = 0, left is 40, link bit
        // 20 is set and the pair takes sockets 48 and 49; for p = 3, left is 46, bit 23 is set and
        // the pair takes USB 0 and 1. All four bits fall in word 0, which spans channels 0 to 63.
        for (int p = 0; p < 4; ++p)
        {
            const int left = 40 + 2 * p;
            data.mixerConfig.stereo[0] |= ULONG(1) << (left / 2);
            if (p < 3)
            {
                SetRoute(data.channels[left].inputSource, 48 + 2 * p, kLocal);
                SetRoute(data.channels[left + 1].inputSource, 49 + 2 * p, kLocal);
            }
            else
            {
                SetRoute(data.channels[left].inputSource, 0, ROUTING_TYPE_SOURCE_USB);
                SetRoute(data.channels[left + 1].inputSource, 1, ROUTING_TYPE_SOURCE_USB);
            }
            SetShortName(data.channels[left].name, kNames[p]);
        }
    }
    else
    {
        // 4. The talkback input.
        SetShortName(data.channels[47].name, "TTS");
        data.channels[47].colour.colour = 0xFFFF00;
        data.channels[47].colour.flags = 1;
    }

    // 5. Local outputs.
    sNVRouting* local = data.localSinks;
    // Auxes 88 to 91 were made mono in step 1 for both roles, so one socket each is enough.
    for (int s = 0; s <= 3; ++s)
        SetRoute(local[s], 88 + s, kLeft);
    if (!monitor)
    {
        SetRoute(local[4], 92, kLeft);
        SetRoute(local[5], 92, kRight);
        // Each entry is {first socket, mix channel}; the right side goes to the next socket. {6,
        // 93} puts aux 93 on sockets 6 and 7.
        const int pairs[5][2] = {{6, 93}, {8, 94}, {10, 104}, {12, 115}, {14, 116}};
        for (const auto& p : pairs)
        {
            SetRoute(local[p[0]], p[1], kLeft);
            SetRoute(local[p[0] + 1], p[1], kRight);
        }
        SetRoute(local[32], 115, kLeft);
        SetRoute(local[33], 115, kRight);
        SetRoute(local[40], 104, kLeft);
        SetRoute(local[41], 104, kRight);
    }
    else
    {
        // The monitor role has two more mono auxes, 92 and 93, which take one socket each; stereo
        // pairs start with 94 on sockets 6 and 7.
        SetRoute(local[4], 92, kLeft);
        SetRoute(local[5], 93, kLeft);
        SetRoute(local[6], 94, kLeft);
        SetRoute(local[7], 94, kRight);
        SetRoute(local[8], 95, kLeft);
        SetRoute(local[9], 95, kRight);
        for (int s = 10; s <= 15; ++s)
            Unassign(local[s]);
        // The families differ in how many further stereo auxes fit before the monitor source:
        // none, 96, or 96 and 97. That source lands on socket 11, 13 or 15, and the socket just
        // before it stays unassigned.
        switch (ModelFamily(boxType))
        {
            case 0:
                SetRoute(local[11], 4, kMon);  // Listen M
                break;
            case 1:
                SetRoute(local[10], 96, kLeft);
                SetRoute(local[11], 96, kRight);
                SetRoute(local[13], 4, kMon);
                break;
            default:
                SetRoute(local[10], 96, kLeft);
                SetRoute(local[11], 96, kRight);
                SetRoute(local[12], 97, kLeft);
                SetRoute(local[13], 97, kRight);
                SetRoute(local[15], 4, kMon);
                break;
        }
        SetRoute(local[32], 0, kMon);
        SetRoute(local[33], 1, kMon);
        Unassign(local[40]);
        Unassign(local[41]);
    }
    SetRoute(local[42], 0, kMon);
    SetRoute(local[43], 0, kMonRight);

    // 6. Personal-mixing outputs.
    for (int k = 0; k < (monitor ? 40 : 32); ++k)
        SetRoute(data.pmSinks[20 + k], k, kLeft);
    // Two sinks per input pair, even k left and odd k right. For k = 5 that is sink 57, channel 40
    // + 2 * 2 = 44, right side.
    for (int k = 0; k < 8; ++k)
        SetRoute(data.pmSinks[52 + k], 40 + 2 * (k / 2), (k & 1) ? kRight : kLeft);

    // 7. USB outputs.
    if (!monitor)
    {
        SetRoute(data.usbSinks[0], kMainChannel, kLeft);
        SetRoute(data.usbSinks[1], kMainChannel, kRight);
    }
    else
    {
        SetRoute(data.usbSinks[0], 0, kLocal);
        SetRoute(data.usbSinks[1], 1, kLocal);
    }
    // The sink number advances only for sockets the model has, so missing sockets leave no gaps.
    // Sinks 0 and 1 are already taken above, and filling stops after sink 31.
    int sink = 2;
    for (int socket = 2; socket < kLastLocalPreamp && sink <= 31; ++socket)
        if (LocalSourceValid(boxType, socket))
            SetRoute(data.usbSinks[sink++], socket, kLocal);

    // 8. I/O-port outputs.
    sink = 0;
    // Packed the same way, but from socket 0 and including socket 58, which the USB loop leaves
    // out.
    for (int socket = 0; socket <= kLastLocalPreamp && sink < NV_NUM_IO_SINKS; ++socket)
        if (LocalSourceValid(boxType, socket))
            SetRoute(data.ioSinks[sink++], socket, kLocal);

    // 9. FX inputs and returns.
    for (int u = 0; u < 4; ++u)
    {
        SetRoute(data.fxInputs[u].route, 24 + u, ROUTING_TYPE_SOURCE_MIXER_MIX);
        SetRoute(data.channels[kFirstFXReturnChannel + u].inputSource, u, ROUTING_TYPE_SOURCE_FX_L);
        // On the standard role the main mix defaults have just set this level to 0, so this must
        // come after BuildDefaultMixes.
        data.sends[kFirstFXReturnChannel + u][kMainSlot].level = kUnityGain;
    }

    // 10. Router switch of the auxes.
    for (int c = 88; c <= (monitor ? 99 : 95); ++c)
        data.channels[c].routingSwitch15 = 1;
    return true;
}

// Rewrites data step by step and returns false, with nothing changed, for an unknown box type.
// Some contents are carried over on purpose, such as route flag bytes and other send flag bits, so
// data must already hold a meaningful state. It may be the same object as initial.
bool BuildDefaultNVData(UBYTE role, UBYTE boxType, sNVData& data, const sNVData& initial)
{
    if (!IsDefaultsBoxType(boxType))
    {
        LOG_ERROR("%s - Unexpected box type %d", "BuildDefaultNVData", int(boxType));
        return false;
    }
    const bool monitor = role == DEFAULTS_ROLE_MONITOR;
    // 1. Header.
    data.version = sNVVersion{1, 6, 1, 1};
    data.format = NV_FORMAT_WORD;

    // 2. Mixer configuration.
    static const UBYTE kStandardConfig[MIXCFG_NUM_BYTES] = {0, 4, 4, 0, 0, 8, 0, 3, 1, 1};
    // Monitor trades the four groups for four more auxes, 12 instead of 8. The layer banks and the
    // router switch loop use the matching aux ranges, 88 to 99 and 88 to 95.
    static const UBYTE kMonitorConfig[MIXCFG_NUM_BYTES] = {0, 0, 4, 0, 0, 12, 0, 3, 1, 1};
    std::memcpy(data.mixerConfig.config, monitor ? kMonitorConfig : kStandardConfig, MIXCFG_NUM_BYTES);
    // Starts from no links and no stereo mixes, because the routing step only sets input link bits
    // and would keep stale ones.
    for (ULONG& w : data.mixerConfig.stereo)
        w = 0;

    // 3. Layer banks.
    BuildLayers(role, boxType, data);

    // 4. Strips from the initial state, unpatched.
    for (int k = 0; k < NV_NUM_CHANNELS; ++k)
    {
        // Skips the copy when data and initial are the same state. The route is unassigned after
        // the copy, which would otherwise bring back the initial patch.
        if (&data.channels[k] != &initial.channels[k])
            data.channels[k] = initial.channels[k];
        Unassign(data.channels[k].inputSource);
    }

    // 5. Sends.
    for (auto& source : data.sends)
        for (sNVSend& send : source)
        {
            // Covers all sources and slots, including those the mix defaults in step 7 never
            // reach, such as slots 33 and 34.
            send.level = 0;
            send.pan = kDefaultSendPan;
            send.flags &= UBYTE(~kSendFlagBits);
        }

    // 6. DCAs and mute groups.
    for (sNVDCA& d : data.dcas)
    {
        d.colour = sNVColour{0, 0};
        d.level = kUnityGain;
        d.mute = 0;
        std::memset(d.name, 0, sizeof d.name);
    }
    for (sNVMuteGroup& g : data.muteGroups)
    {
        g.colour = sNVColour{0, 0};
        g.mute = 0;
        std::memset(g.name, 0, sizeof g.name);
    }

    // 7. Mixes.
    BuildDefaultMixes(role, data);

    // 8. Preamps, except the one the monitor block's source route names.
    const sNVRouting& monitorSource = data.monitorBlock.routes[4];
    // Stays null when the route is not of a preamp-bearing type, and then every preamp is reset.
    // Comparing addresses lets one lambda serve all three arrays.
    const sNVPreamp* kept = nullptr;
    if (monitorSource.type == ROUTING_TYPE_SOURCE_LOCAL || monitorSource.type == ROUTING_TYPE_SOURCE_TOVEL ||
        monitorSource.type == ROUTING_TYPE_SOURCE_IOPORT)
        kept = GetPreampForSocket(data, monitorSource.type, monitorSource.index);
    auto resetPreamps = [kept](sNVPreamp* preamps, int count)
    {
        for (int i = 0; i < count; ++i)
            if (&preamps[i] != kept)
                preamps[i] = sNVPreamp{kDefaultPreampGain, 0, 0};
    };
    resetPreamps(data.localPreamps, NV_NUM_LOCAL_PREAMPS);
    resetPreamps(data.linkPreamps, NV_NUM_LINK_PREAMPS);
    resetPreamps(data.ioPreamps, NV_NUM_IO_PREAMPS);

    // 9. Digital-socket bytes.
    std::memset(data.linkSourceDigital, 0, sizeof data.linkSourceDigital);
    std::memset(data.ioSourceDigital, 0, sizeof data.ioSourceDigital);
    std::memset(data.linkSinkDigital, 3, sizeof data.linkSinkDigital);
    std::memset(data.ioSinkDigital, 3, sizeof data.ioSinkDigital);

    // 10. Sink routes.
    for (sNVRouting& r : data.localSinks)
        Unassign(r);
    for (sNVRouting& r : data.pmSinks)
        Unassign(r);
    for (sNVRouting& r : data.linkSinks)
        Unassign(r);
    for (sNVRouting& r : data.usbSinks)
        Unassign(r);
    for (sNVRouting& r : data.ioSinks)
        Unassign(r);

    // 11. Monitor block and the switch block after it.
    Unassign(data.monitorBlock.routes[0]);
    Unassign(data.monitorBlock.routes[1]);
    sNVMixerSwitches& sw = data.mixerSwitches;
    sw.mixerParam19 = 0x05;  // word 0 = 0x1A05
    sw.mixerSwitches = 0x1A;
    sw.carried8 = kUnityGain;
    sw.carried10 = 0x5A67;
    sw.carried12[0] = 1;
    sw.carried12[1] = 1;
    sw.monitorParam22 = kUnityGain;
    sw.monitorParam24 = kUnityGain;
    sw.monitorParam25 = kUnityGain;
    sw.carried20 = 0x5853;
    sw.paflDelay = 0;
    // Rebuilds the two switch bytes as one word, keeping only bit 0 of the high byte. If
    // monitorSwitches2 is 0x83, 0x8300 & 0x0100 leaves 0x0100, so it becomes 0x01. The low byte
    // becomes 0xE4 for monitor and 0xE4 | 8 = 0xEC otherwise.
    const UWORD flagWord = UWORD((UWORD(sw.monitorSwitches2 << 8) & 0x0100u) | 0xE4u | (monitor ? 0u : 8u));
    sw.monitorSwitches = UBYTE(flagWord);
    sw.monitorSwitches2 = UBYTE(flagWord >> 8);

    // 12. Soft keys.
    std::memset(data.softKeys, 0, sizeof data.softKeys);
    auto key = [&data](int k, UBYTE type, int index)
    {
        data.softKeys[k].type = type;
        data.softKeys[k].index = UWORD(index);
    };
    for (int k = 0; k <= 5; ++k)
        key(k, 2, k);
    if (monitor)
    {
        key(6, 2, 6);
        key(7, 2, 7);
    }
    else
    {
        // Key 6 keeps the zeros from the clear above on the standard role.
        key(7, 20, 0);
    }
    for (int k = 8; k <= 15; ++k)
        key(k, 3, k - 8);

    // 13. Soft rotaries and the control records after them.
    for (sNVSoftRotary& r : data.softRotaries)
    {
        std::memset(r.name, 0, sizeof r.name);
        r.value16 = 0;
        r.byte20 = 0;
        std::memset(r.assignment, 0, sizeof r.assignment);
        r.value28 = 0;
    }
    for (sNVSurfaceRecord& r : data.surfaceRecords)
        r = sNVSurfaceRecord{0, 0, 0, 0, 0, 0};

    // 14. Scene-manager flag word.
    UWORD& smFlags = data.optionFlags.words.sceneManagerFlags;
    // Both bits are cleared before the monitor role sets the lower one, so no earlier value
    // lingers; the rest of the word is preserved.
    smFlags &= UWORD(~0x0030u);
    if (monitor)
        smFlags |= 0x0010u;

    // 15. FX units.
    BuildDefaultFX(role, data);

    // 16. Mic mixer.
    SetDefaultNVAMM(data.amm);

    // 17. Control selections.
    for (uControlSelection& s : data.controlSelections)
        s.value = 0;

    // 18. Routing.
    return BuildDefaultRouting(role, boxType, data);
}

// Works directly on the live state's data, with no intermediate copy, so a reader that is not kept
// out could see a half-built state.
bool SetNVDataDefaults(cNVData& live, const cScene& initial, UBYTE role, UBYTE boxType)
{
    return BuildDefaultNVData(role, boxType, live.Data(), initial.Data());
}

// Makes a mix reset use the same setters as the full defaults. Calling it again just stores the
// same two pointers.
void InstallFactoryDefaultHooks()
{
    sMixResetHooks& hooks = MixResetHooks();
    hooks.setDefaultMix = &MixResetSetDefaultMix;
    hooks.setDefaultSend = &MixResetSetDefaultSend;
}
