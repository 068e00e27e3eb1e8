/*
 * Keeps the current mixer state in mData and changes it from network messages, library records,
 * paste data, scene recalls and version migration. Whole images are parsed into a scratch scene
 * and copied over mData once the parse succeeds, after which WholeStateTakenIn brings the
 * compressor bookkeeping in line and the channel table is rebuilt. Library and paste data are
 * checked for length and index first and then written directly into the strip, send or FX unit
 * they address. Recall and migration call out through NVDataHooks for the work on filters, and
 * take a copy of the filter first because it lives inside the state being written.
 */
#include "mirror/live/livestate.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/migration/nvmigrationsteps.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
// eCPRType values the live state handles itself.
constexpr UBYTE kCPRPreamp = 10;
constexpr UBYTE kCPRDCAAssign = 13;
constexpr UBYTE kCPRMixSends = 14;
constexpr UBYTE kCPRScene = 15;
constexpr UBYTE kCPRSceneFilter = 16;
// One byte for each strip: non-zero assigns it, zero removes it.
constexpr size_t kDCAAssignBytes = NV_NUM_CHANNELS;
constexpr size_t kMixSendsBytes = size_t(NV_NUM_CHANNELS) * NV_SEND_IMAGE_SIZE;
// Bytes of a library record a recall may read: up to the include-preamp byte.
constexpr size_t kLibraryRecallBytes = LIB_OFS_INCLUDE_PREAMP + 1;

// A null filter gives false, so an unfiltered migration is held back by nothing. The word argument
// is evaluated before this test, which is why callers pass 0 for it when filter is null.
bool FilterBit(const sNVSceneFilter* filter, ULONG word, int bit) { return filter && ((word >> bit) & 1u); }
}  // namespace

// The hooks are a function-local static, created on the first call and shared by the whole
// program. Callers get a reference, so installing a hook is an assignment to a member.
sNVDataHooks& NVDataHooks()
{
    static sNVDataHooks hooks;
    return hooks;
}

// The scene copied in may hold compressor values that were not yet brought in line, so it gets the
// same treatment as a parsed image.
cNVData::cNVData(const cScene& initial) : cScene(initial) { WholeStateTakenIn(); }

// Replaces the whole state or nothing: a throwing parse leaves mData, mValid and the make-up flags
// as they were and gives its text through error, which may be null. Rebuilding the channel table
// is left to the caller.
bool cNVData::ParseIntoLive(const UBYTE* image, size_t length, std::string* error)
{
    // A scene is large: never on the stack.
    auto scratch = std::make_unique<cScene>();
    try
    {
        scratch->DeserialiseChecked(image, length, false);
    }
    catch (const std::exception& e)
    {
        if (error)
            *error = e.what();
        return false;
    }
    mData = scratch->Data();
    mValid = true;
    mErrorText.clear();
    // Has to follow the copy into mData, since it reads the compressor type of each strip from
    // there.
    WholeStateTakenIn();
    return true;
}

// A strip number out of range gives false and does not index the array.
bool cNVData::MakeUpGiven(int strip) const { return strip >= 0 && strip < NV_NUM_CHANNELS && mMakeUpGiven[strip]; }

void cNVData::NoteMakeUpGiven(int strip)
{
    if (strip >= 0 && strip < NV_NUM_CHANNELS)
        mMakeUpGiven[strip] = true;
}

// Derives the make-up flags from the compressor types, so notes made earlier by NoteMakeUpGiven
// are overwritten. Call it after any replacement of the whole state.
void cNVData::WholeStateTakenIn()
{
    for (int strip = 0; strip < NV_NUM_CHANNELS; ++strip)
    {
        sNVComp& comp = mData.channels[strip].comp;
        mMakeUpGiven[strip] = comp.type <= COMP_TYPE_DYNA_COMP;
        // Bus compressors have a lower bound on W4: smaller values are raised to kBusMakeUpStart,
        // larger ones stay.
        if (comp.type == COMP_TYPE_BUS && comp.u.area.W4 < kBusMakeUpStart)
            comp.u.area.W4 = kBusMakeUpStart;
    }
}

// Handles two message types and ignores others. In a parameter message byte 2 selects the action,
// and the payload starts at byte 7; for a paste, byte 3 holds the type and bytes 5-6 the
// little-endian index.
void cNVData::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.mType == TD_MT_SYNC_REPLY)
    {
        if (msg.GetLength() < NV_IMAGE_SIZE)
        {
            LOG_ERROR("%s - State image too short (%u)", "cNVData::EntrypointMessage", msg.GetLength());
            return;
        }
        std::string error;
        if (!ParseIntoLive(msg.GetData(), msg.GetLength(), &error))
        {
            LOG_ERROR("%s Msg:%s", "DeserialiseSceneAndCatchExceptions", error.c_str());
            // mData still holds the earlier state here, so mValid and mErrorText are what tell a
            // reader that the sync failed.
            mValid = false;
            mErrorText = error;
            return;
        }
        // The new state is already in mData at this point. An exception from the table rebuild is
        // logged and does not clear mValid.
        try
        {
            RebuildChannelTable(mData);
        }
        catch (const std::exception& e)
        {
            SceneDeserialisationError(e.what());
        }
        return;
    }
    if (msg.mType != TD_MT_PARAM)
        return;
    // Byte 2 is read by the switch below, so three bytes are the least a parameter message can
    // have.
    if (msg.GetLength() < 3)
    {
        LOG_ERROR("%s Unexpected Length:%u", "cNVData::EntrypointMessage", msg.GetLength());
        return;
    }
    switch (msg[2])
    {
        case PARAM_BASE_INIT: LOG_ERROR("cNVData::EntrypointMessage - PARAM_BASE_INIT"); break;
        case PARAM_BASE_SHOW_RECALL:
        case PARAM_BASE_SCENE_RECALL:
            // The image follows a 7-byte header, so the message must hold both before the pointer
            // is moved past the header.
            if (msg.GetLength() < 7 + NV_IMAGE_SIZE)
            {
                LOG_ERROR("%s - Scene image too short (%u)", "cNVData::EntrypointMessage", msg.GetLength());
                return;
            }
            LoadSceneImage(msg.GetData() + 7, msg.GetLength() - 7);
            break;
        case 5:
            // A message of exactly 7 bytes passes with a payload length of 0;
            // DeserialisePasteReset then applies the length check of the type concerned.
            if (msg.GetLength() < 7)
            {
                LOG_ERROR("%s Unexpected Length:%u", "cNVData::EntrypointMessage", msg.GetLength());
                return;
            }
            try
            {
                DeserialisePasteReset(msg.GetData() + 7, msg.GetLength() - 7, msg[3], ReadLE16(msg.GetData() + 5));
            }
            catch (const std::exception& e)
            {
                CopyPasteResetDeserialisationError(e.what());
            }
            break;
        default: break;
    }
}

// Order matters: parse, rebuild the channel table, then clean the AMM list against the new channel
// layout. A false from the parse means the old state is still in place, while a false from the
// rebuild comes after mData was replaced.
bool cNVData::LoadSceneImage(const UBYTE* image, size_t length)
{
    if (!image || length < NV_IMAGE_SIZE)
    {
        LOG_ERROR("%s - Scene image too short (%zu)", "LoadSceneImage", image ? length : size_t(0));
        return false;
    }
    std::string error;
    if (!ParseIntoLive(image, length, &error))
    {
        SceneDeserialisationError(error.c_str());
        return false;
    }
    try
    {
        RebuildChannelTable(mData);
    }
    catch (const std::exception& e)
    {
        SceneDeserialisationError(e.what());
        return false;
    }
    CleanAMMChannelList(mData);
    return true;
}

// The meaning of channel depends on type: a strip for channel and processing records, an FX unit
// for LIB_TYPE_FX, and unused for an input patch. Each case checks its own index and length before
// writing, and exceptions from the parsers end in the log.
void cNVData::DeserialiseLibrary(const UBYTE* record, size_t length, UBYTE channel, ULONG type)
{
    try
    {
        switch (type)
        {
            case LIB_TYPE_NONE: return;
            case LIB_TYPE_INPUT_CHANNEL:
            case LIB_TYPE_MIX_CHANNEL:
            {
                if (channel >= NV_NUM_CHANNELS || !record || length < kLibraryRecallBytes)
                {
                    LOG_ERROR("%s - Refused Ch:%d LibType:%u Length:%zu", "DeserialiseLibrary", int(channel), type,
                              length);
                    return;
                }
                sNVChannel& strip = mData.channels[channel];
                // The preamp of the socket the strip was patched to before the record.
                const sNVRouting source = strip.inputSource;
                // The socket id packs the type above the index: type 2, index 5 gives 0x00020005.
                // The lookup must come before DeserialiseChannel, which writes the strip, and a
                // null result means there is no preamp to set.
                sNVPreamp* preamp = GetPreampForSocketId(mData, (ULONG(source.type) << 16) | source.index);
                if (!DeserialiseChannel(record + LIB_OFS_CHANNEL, length - LIB_OFS_CHANNEL, strip))
                    return;
                // Reached only when the channel data was accepted, so a refused record leaves the
                // preamp alone too. The preamp values are applied when the record asks for them
                // and the earlier socket has a preamp.
                if (record[LIB_OFS_INCLUDE_PREAMP] != 0 && preamp)
                {
                    preamp->gain = ReadLE16(record + LIB_OFS_PREAMP);
                    preamp->phantom = record[LIB_OFS_PREAMP + 2];
                    preamp->pad = record[LIB_OFS_PREAMP + 3];
                }
                return;
            }
            case LIB_TYPE_PREAMP_MODEL:
            case LIB_TYPE_GATE:
            case LIB_TYPE_PEQ:
            case LIB_TYPE_GEQ:
            case LIB_TYPE_COMPRESSOR:
                if (channel >= NV_NUM_CHANNELS || !record || length < kLibraryRecallBytes)
                {
                    LOG_ERROR("%s - Refused Ch:%d LibType:%u Length:%zu", "DeserialiseLibrary", int(channel), type,
                              length);
                    return;
                }
                cLibrary::DeserialiseProcessing(record + LIB_OFS_CHANNEL, length - LIB_OFS_CHANNEL,
                                                mData.channels[channel], type);
                return;
            case LIB_TYPE_FX:
                // The limit here is the number of FX units, not strips, and the record must hold a
                // complete FX image after its header.
                if (channel >= NV_NUM_FX_UNITS || !record || length < size_t(LIB_OFS_DATA) + size_t(NV_FX_IMAGE_SIZE))
                {
                    LOG_ERROR("%s - Refused FX unit:%d Length:%zu", "DeserialiseLibrary", int(channel), length);
                    return;
                }
                DeserialiseFX(record + LIB_OFS_DATA, length - LIB_OFS_DATA, mData.fx[channel]);
                return;
            case LIB_TYPE_INPUT_PATCH:
            {
                if (!record ||
                    length < size_t(LIB_OFS_DATA) + size_t(LIB_NUM_PATCH_ROUTES) * size_t(NV_ROUTING_IMAGE_SIZE))
                {
                    LOG_ERROR("%s - Refused patch Length:%zu", "DeserialiseLibrary", length);
                    return;
                }
                // Route k of the record goes to the input source of strip k. The length check
                // above covers the full set, so a short record changes no route.
                for (int k = 0; k < LIB_NUM_PATCH_ROUTES; ++k)
                {
                    const UBYTE* p = record + LIB_OFS_DATA + NV_ROUTING_IMAGE_SIZE * k;
                    sNVRouting& route = mData.channels[k].inputSource;
                    route.index = ReadLE16(p);
                    route.type = p[2];
                    // Bit 0 is the one flag taken from the record; the other bits of the stored
                    // flags become 0.
                    route.flags = UBYTE(p[3] & 1u);
                }
                return;
            }
            default: LOG_ERROR("Unexpected LibType (%d)", int(type)); return;
        }
    }
    catch (const std::exception& e)
    {
        LibraryDeserialisationError(e.what());
    }
}

// Accepts types 1 to 16. Three of them return without touching the state, DCA assign and mix sends
// write one column across the strips, and the rest replace one whole strip. The index is therefore
// a bit number, a mix channel or a strip, and each case applies its own limit.
void cNVData::DeserialisePasteReset(const UBYTE* data, size_t length, UBYTE type, UWORD index)
{
    if (type == 0 || type > kCPRSceneFilter)
    {
        LOG_ERROR("Unexpected eCPRType:%u", unsigned(type));
        return;
    }
    switch (type)
    {
        case kCPRPreamp:
        case kCPRScene:
        case kCPRSceneFilter: return;
        case kCPRDCAAssign:
        {
            // The index becomes a shift count below, and shifting a 32-bit value by 32 or more is
            // undefined.
            if (index > 31)
            {
                LOG_ERROR("CPR_TYPE_DCA_ASSIGN Index too large (%d)", int(index));
                return;
            }
            if (!data || length < kDCAAssignBytes)
            {
                LOG_ERROR("%s - Paste data too short (%zu)", "CPR_TYPE_DCA_ASSIGN", length);
                return;
            }
            const ULONG bit = 1u << index;
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
            {
                ULONG& word = mData.channels[c].dcaAssign;
                // Changes one bit and keeps the strip's other assignments: with index 5 the bit is
                // 0x20, so a word of 0x03 becomes 0x23 for a non-zero byte and stays 0x03 for a
                // zero one.
                word = data[c] ? (word | bit) : (word & ~bit);
            }
            return;
        }
        case kCPRMixSends:
        {
            // The slot comes from the whole 16-bit index: 72..121 only.
            const int m = int(index) - kFirstMixChannel;
            // Index 80 gives slot 8. Index 71 gives -1, which is refused here and logged as 255,
            // its low byte.
            if (m < 0 || m >= NV_NUM_SEND_SLOTS)
            {
                LOG_ERROR("CPR_TYPE_MIX_SENDS Index too large (%d)", m < 0 ? (m & 0xFF) : m);
                return;
            }
            if (!data || length < kMixSendsBytes)
            {
                LOG_ERROR("%s - Paste data too short (%zu)", "CPR_TYPE_MIX_SENDS", length);
                return;
            }
            for (int c = 0; c < NV_NUM_CHANNELS; ++c)
            {
                // The sends arrive packed by strip, with NV_SEND_IMAGE_SIZE bytes each, and land
                // in the same slot m of each strip.
                const UBYTE* p = data + NV_SEND_IMAGE_SIZE * c;
                sNVSend& send = mData.sends[c][m];
                send.level = ReadLE16(p);
                send.pan = ReadLE16(p + 2);
                send.flags = p[4];
                send.extra = p[5];
            }
            return;
        }
        default:
        {
            // The channel-block types: a whole strip, the field mask already
            // applied by the sender.
            if (index >= NV_NUM_CHANNELS)
            {
                LOG_ERROR("%s - Strip out of range (%d) eCPRType:%u", "DeserialisePasteReset", int(index),
                          unsigned(type));
                return;
            }
            if (!data || length < NV_CHANNEL_IMAGE_SIZE)
            {
                LOG_ERROR("%s - Paste data too short (%zu)", "DeserialisePasteReset", length);
                return;
            }
            DeserialiseChannel(data, length, mData.channels[index]);
            return;
        }
    }
}

// The filter is the one in the current state, not the one in the recalled scene.
void cNVData::RecallScene(const cScene& scene)
{
    // Applying the scene writes mData, and globalFilter is part of it, so the hook gets a copy
    // that stays constant while it works. The copy is on the heap, like the scratch scene.
    auto filter = std::make_unique<sNVSceneFilter>(mData.globalFilter);
    if (NVDataHooks().applySceneWithFilter)
        NVDataHooks().applySceneWithFilter(mData, scene, *filter);
    else
        LOG_TODO("%s - No scene recall installed", "cNVData::RecallScene");
    mData.header.kind = kStatusRecalled;
    // The recall may have changed compressor types or values, so the flags and the lower bound are
    // worked out again.
    WholeStateTakenIn();
}

// Migrates mData in place, as both source and destination. Unfiltered passes a null filter, which
// also enables the steps that reset global settings.
void cNVData::MigrateOldVersion(bool unfiltered)
{
    if (unfiltered)
    {
        MigrateNVData(mData, mData, nullptr);
        return;
    }
    // The steps write the state; filter with a copy of the live filter.
    auto filter = std::make_unique<sNVSceneFilter>(mData.globalFilter);
    MigrateNVData(mData, mData, filter.get());
}

bool cNVData::IsVersionCompatible(const sNVData& data)
{
    const bool major = data.version.major == 0 || (data.version.major == 1 && data.version.minor < 7);
    return major && data.format == NV_FORMAT_WORD;
}

// Runs the numbered steps in ascending order, each gated by the version the source had on entry. A
// source at 1.3, for instance, skips step 2 and goes through 3, 4 and 6 to 9. A null filter means
// the whole state is migrated; with a filter, global resets are skipped and set filter bits keep
// the items they guard. Only the version is read from source, the values being changed are those
// already in state.
void cNVData::MigrateNVData(sNVData& state, const sNVData& source, const sNVSceneFilter* filter)
{
    // source may be state itself: take its version before any step writes.
    const UBYTE major = source.version.major;
    const UBYTE minor = source.version.minor;
    const UBYTE patch = source.version.patch;
    const bool v1 = major == 1 && minor < 6;
    UWORD& smFlags = state.optionFlags.words.sceneManagerFlags;

    // 1: the mic mixer block takes its defaults.
    if (MigrationNeedsAMMDefaults(major, minor, patch))
        MigrateAMMDefaults(state, filter);

    // 2: soft rotaries assigned to type 7 get their key function.
    if (v1 && minor <= 2)
    {
        for (int i = 0; i < NV_NUM_SOFT_ROTARIES; ++i)
        {
            // Bit 0 set in a rotary's filter entry keeps that rotary as it is.
            if (filter && (filter->softRotaryBits[i] & 1u))
                continue;
            UBYTE* a = state.softRotaries[i].assignment;
            // With a[0] at 7, an a[1] of 1 gives a[3] = 2, and any other a[1] gives 1.
            if (a[0] == 7)
                a[3] = a[1] == 1 ? 2 : 1;
        }
    }

    // 3 and 4.
    if (v1 && minor <= 3)
    {
        if (!filter)
        {
            // Bits 4 and 5 are cleared for sources up to 1.2; a 1.3 source keeps them.
            if (minor <= 2)
                smFlags &= UWORD(~0x0030u);
            smFlags |= 0x0040u;
            state.optionFlags.libraryFlags &= UBYTE(~0x06u);
            std::memset(state.linkSourceDigital, 0, sizeof state.linkSourceDigital);
            std::memset(state.ioSourceDigital, 0, sizeof state.ioSourceDigital);
            std::memset(state.linkSinkDigital, 3, sizeof state.linkSinkDigital);
            std::memset(state.ioSinkDigital, 3, sizeof state.ioSinkDigital);
        }
        // Filter bit 3 protects the control selections and gang indexes. Without a filter the test
        // gives false, so the block runs and the nested unfiltered part is reached.
        if (!FilterBit(filter, filter ? filter->recallBits : 0, 3))
        {
            for (uControlSelection& s : state.controlSelections)
                s.value = 0;
            for (sNVChannel& c : state.channels)
                c.gangIndex = 255;
            if (!filter)
            {
                if (NVDataHooks().normaliseGlobalFilter)
                    NVDataHooks().normaliseGlobalFilter(state.globalFilter);
                else
                    LOG_TODO("%s - No recall-filter items installed (step 4)", "MigrateNVData");
                smFlags |= 0x0080u;
            }
        }
    }

    // 5: multiband compressors get their link state.
    if (MigrationNeedsMultiBandLinkState(major, minor, patch))
        MigrateMultiBandLinkState(state, filter);

    // 6: names keep six characters; defaults of the fields added in 1.5.
    if (v1 && minor <= 4)
    {
        if (!filter)
        {
            state.optionFlags.usbFlags &= UBYTE(~0x01u);
            std::memset(state.switchBytes, 0, sizeof state.switchBytes);
        }
        // Clears from byte 6 to the end of the field, so "Guitar 2" becomes "Guitar". The four
        // name loops run with or without a filter.
        for (sNVChannel& c : state.channels)
            std::memset(c.name + 6, 0, sizeof c.name - 6);
        for (sNVSoftRotary& r : state.softRotaries)
            std::memset(r.name + 6, 0, sizeof r.name - 6);
        for (sNVDCA& d : state.dcas)
            std::memset(d.name + 6, 0, sizeof d.name - 6);
        for (sNVMuteGroup& g : state.muteGroups)
            std::memset(g.name + 6, 0, sizeof g.name - 6);
        if (!filter)
        {
            static const UBYTE kRTA0[NV_RTA_IMAGE_SIZE] = {0x00, 0x00, 0xD1, 0x18, 0xB8, 0x3F,
                                                           0x00, 0x80, 0x88, 0x00, 0x00, 0xFF};
            static const UBYTE kRTA1[NV_RTA_IMAGE_SIZE] = {0x5A, 0x00, 0xD1, 0x18, 0xB8, 0x3F,
                                                           0x00, 0x80, 0x88, 0x01, 0x01, 0xFF};
            const UBYTE* images[NV_NUM_RTAS] = {kRTA0, kRTA1};
            for (int i = 0; i < NV_NUM_RTAS; ++i)
            {
                // Unpacks each image field by field. The 16-bit values are read as little-endian,
                // independent of the host's byte order and struct padding.
                const UBYTE* p = images[i];
                sNVRTA& r = state.rta[i];
                r.switches = p[0];
                r.carried1 = p[1];
                r.param20 = ReadLE16(p + 2);
                r.param19 = ReadLE16(p + 4);
                r.param22 = ReadLE16(p + 6);
                r.param21 = p[8];
                r.param13 = p[9];
                r.value[0] = p[10];
                r.value[1] = p[11];
            }
            state.mixerSwitches.carried26[2] = state.mixerSwitches.carried26[1];  // byte 28 = byte 27
            state.wordBeforeCues = 0x9400;
            // Replaces the field in bits 8-12 with 3 and keeps the rest: 0x1E41 becomes 0x0341.
            smFlags = UWORD((smFlags & ~0x1F00u) | (3u << 8));
            state.optionFlags.flags17 &= ~0x0100u;  // bit 0 of the second byte after the word
        }
    }

    // 7: cue list reset.
    if (v1 && !filter)
    {
        // Clears bits 13 and 14, leaving the field that step 6 may have set in bits 8-12.
        smFlags &= UWORD(~0x6000u);
        for (int k = 0; k < NV_NUM_CUES; ++k)
        {
            sNVCueEntry& cue = state.cues[k];
            // Cue numbers start at 1, so entry 0 becomes cue 1, with both fractional parts at 0.
            cue.cueNumber = UWORD(k + 1);
            cue.tenths = 0;
            cue.hundredths = 0;
            cue.scene = 0xFFFF;
        }
        std::memset(state.crossfadeTimes, 0, sizeof state.crossfadeTimes);
    }

    // 8: polarity bits moved to the output sockets.
    if (v1)
    {
        state.ammWord[0] = 0x04;
        state.ammWord[1] = 0x06;
        for (sNVChannel& c : state.channels)
        {
            // The list holds pointers, so the bit is cleared in the strip's own routes and not in
            // copies. These six routes are not guarded by the filter.
            for (sNVRouting* r : {&c.inputSource, &c.insertReturn, &c.gateSideChain, &c.compSideChain,
                                  &c.insertSendLeft, &c.insertSendRight})
                r->flags &= UBYTE(~1u);
        }
        auto clear = [](sNVRouting* routes, int n)
        {
            for (int i = 0; i < n; ++i)
                routes[i].flags &= UBYTE(~1u);
        };
        // Three filter bits guard the sinks: 14 the Local sinks, 16 the
        // personal-mixing and link-port sinks, 18 the USB and I/O-port sinks
        // (bits 15 and 17 guard nothing here).
        const ULONG global = filter ? filter->globalBits : 0;
        if (!FilterBit(filter, global, 14))
            clear(state.localSinks, NV_NUM_LOCAL_SINKS);
        // A filter with just bit 16 set keeps these two groups, while the Local, USB and I/O-port
        // sinks are still cleared.
        if (!FilterBit(filter, global, 16))
        {
            clear(state.pmSinks, NV_NUM_PM_SINKS);
            clear(state.linkSinks, NV_NUM_LINK_SINKS);
        }
        if (!FilterBit(filter, global, 18))
        {
            clear(state.usbSinks, NV_NUM_USB_SINKS);
            clear(state.ioSinks, NV_NUM_IO_SINKS);
        }
        for (sNVFXInput& in : state.fxInputs)
            in.route.flags &= UBYTE(~1u);
    }

    // 9: filter items of the stereo links and the control setup; setup tabs.
    if (v1 && !filter)
    {
        // Sets bits 5 and 6 and keeps the recall bits already there.
        state.globalFilter.recallBits |= 0x60u;
        if (NVDataHooks().addStereoAndControlSetupItems)
            NVDataHooks().addStereoAndControlSetupItems(state.globalFilter);
        else
            LOG_TODO("%s - No recall-filter items installed (step 9)", "MigrateNVData");
        // The mask covers bits 14 to 18 of this word; its other bits are kept.
        state.mixerConfig.stereo[5] &= ~(0x1Fu << 14);
        for (int t = 0; t < NV_NUM_CONTROL_SETUPS; ++t)
        {
            sNVControlSetup& setup = state.controlSetup[t];
            for (sNVControlSlot& slot : setup.entries)
            {
                slot.control = 0;
                slot.type = 255;
                slot.value = 0xFFFFFFFFu;
            }
            // Zeroing the field first leaves no remains of a longer old name behind the
            // terminator. The first setup is then named "Tab 1", since t counts from 0.
            std::memset(setup.name, 0, sizeof setup.name);
            std::snprintf(setup.name, sizeof setup.name, "Tab %lu", static_cast<unsigned long>(t + 1));
            setup.word600 = 0;
        }
    }

    // Stamped for filtered and unfiltered runs alike, so a later call gates its steps on this
    // version instead of the old one.
    state.version.major = kVersionMajor;
    state.version.minor = kVersionMinor;
    state.version.patch = kVersionPatch;
    state.version.fourth = kVersionFourth;
}

// Replaces unusable entries with 255, the empty mark, in place: the list is not closed up, so the
// remaining channels keep their positions. Stereo channels and those of invalid type are dropped.
void cNVData::CleanAMMChannelList(sNVData& data)
{
    for (UBYTE& ch : data.amm.channels)
    {
        // Empty entries are skipped before the look-ups, so 255 is not passed to them as a channel
        // number.
        if (ch == 255)
            continue;
        if (ChannelIsStereo(ch) || ChannelType(ch) == CH_TYPE_INVALID)
            ch = 255;
    }
}

// Logs and nothing more: mValid and mErrorText are left alone, and the sync path sets them itself
// when a parse fails.
void cNVData::SceneDeserialisationError(const char* text) { LOG_ERROR("%s(%s)", "SceneDeserialisationError", text); }

void cNVData::LibraryDeserialisationError(const char* text)
{
    LOG_ERROR("%s(%s)", "LibraryDeserialisationError", text);
}

void cNVData::CopyPasteResetDeserialisationError(const char* text)
{
    LOG_ERROR("%s(%s)", "CopyPasteResetDeserialisationError", text);
}
