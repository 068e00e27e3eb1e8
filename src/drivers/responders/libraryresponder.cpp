/*
 * Answers library-manager messages while the hub is offline. EntrypointMessage picks the action
 * from the parameter byte; store, overwrite, rename and delete end in a local reply, and a recall
 * ends in a registry message that carries a full record. Store and Overwrite fill a copy and put
 * it in the reply, whereas a rename edits the slot itself. Replies and recalls are built in the
 * same mMessage, so one must be sent before the next is started.
 */
#include "drivers/responders/libraryresponder.h"

#include <algorithm>
#include <cstring>

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/mixer/channelfieldmask.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

namespace
{
// The 7 header bytes plus record bytes 0-387: 7 + 388 = 395.
constexpr ULONG kLibraryMessageLength = kParamMessageLength + LIB_RECALL_MESSAGE_BYTES;  // 395
constexpr size_t kMaxLibraryName = 16;
constexpr UBYTE kNumFXLibraryUnits = 8;  // FX libraries are stored from units 0-7
constexpr UBYTE kLibraryOptionPreamp = 0x01;
constexpr UBYTE kLibraryOptionName = 0x02;
constexpr UBYTE kLibraryOptionColour = 0x04;
constexpr UBYTE kLibraryOptionHPF = 0x08;
// The preamp word a recall carries when no preamp is recalled: gain 0x9C00.
constexpr UWORD kNoPreampGain = 0x9C00;

// Parameters of the recall requests.
enum : UBYTE
{
    kRecallFactoryPreset1 = 12,
    kRecallUser1 = 13,
    kRecallFactoryFX = 15,
    kRecallUser2 = 16,
    kRecallFactoryPreset2 = 18,
    kRecallUser3 = 19,
    kRecallFactoryPreset3 = 21,
    kRecallUser4 = 22,
};

// The channel field-mask kind a library of types 1-7 recalls with.
UBYTE RecallMaskKind(ULONG type)
{
    // Input and mix channel libraries share one kind. The cases cover the whole range that
    // IsChannelLibrary accepts, so RecallLibrary does not reach the default.
    switch (type)
    {
        case LIB_TYPE_INPUT_CHANNEL:
        case LIB_TYPE_MIX_CHANNEL: return MASK_KIND_CHANNEL;
        case LIB_TYPE_PREAMP_MODEL: return MASK_KIND_PREAMP_MODEL;
        case LIB_TYPE_GATE: return MASK_KIND_GATE_WITH_FILTER;
        case LIB_TYPE_PEQ: return MASK_KIND_PEQ;
        case LIB_TYPE_GEQ: return MASK_KIND_GEQ;
        case LIB_TYPE_COMPRESSOR: return MASK_KIND_COMP_WITH_FILTER;
        default: return MASK_KIND_NONE;
    }
}

// Relies on the channel library types being numbered without a gap from input channel to
// compressor; a new type placed between them would be treated as a channel library.
bool IsChannelLibrary(ULONG type) { return type >= LIB_TYPE_INPUT_CHANNEL && type <= LIB_TYPE_COMPRESSOR; }

// Bytes 0-387 of the record as the serialiser writes it into a 0xFF-filled
// record, from byte 7 of msg.
void PutRecord(cCMNetMessage& msg, const sLibrary& library)
{
    UBYTE record[NV_LIBRARY_SIZE];
    // Bytes the serialiser does not write go out as 0xFF. The buffer has the full record size,
    // though the message takes only its leading part.
    std::memset(record, 0xFF, sizeof record);
    cLibrary::Serialise(library, record, sizeof record);
    std::memcpy(msg.GetData() + kParamMessageLength, record, LIB_RECALL_MESSAGE_BYTES);
}

// The preamp of the socket that feeds a channel, or null.
sNVPreamp* SourcePreamp(sNVData& live, UBYTE channel, UWORD offset)
{
    const sNVRouting& source = live.channels[channel].inputSource;
    return GetPreampForSocket(live, source.type, ULONG(source.index) + offset);
}
}  // namespace

// The bytes 'A', 'B', 0 give "AB" and terminated true. Without the 0 the text runs to the end of
// the message and terminated is false; an offset at or past the end gives an empty text, also
// unterminated.
std::string MessageText(const cCMNetMessage& msg, ULONG offset, bool* terminated)
{
    std::string text;
    bool found = false;
    for (ULONG i = offset; i < msg.GetLength(); ++i)
    {
        if (msg[i] == 0)
        {
            found = true;
            break;
        }
        text.push_back(char(msg[i]));
    }
    if (terminated)
        *terminated = found;
    return text;
}

cLibraryManagerResponder::cLibraryManagerResponder() : cDestinationResponder(DEST_LIBRARYMANAGER) {}

cLibraryManagerRecipient* cLibraryManagerResponder::Libraries() const
{
    // Null when there is no recipient or it is of another class. The slot getters below use the
    // result unchecked, so EntrypointMessage tests it before it calls any handler.
    return dynamic_cast<cLibraryManagerRecipient*>(mRecipient);
}

cLibrary* cLibraryManagerResponder::UserLibrary(UWORD index) const
{
    return index < cLibraryManagerRecipient::kUserSlots ? &Libraries()->mSlots[index] : nullptr;
}

// The index counts within its own group: 3 means slot kFirstFactoryFXSlot + 3. The range check is
// made on the group index, before the offset is added.
cLibrary* cLibraryManagerResponder::FactoryFXLibrary(UWORD index) const
{
    return index < cLibraryManagerRecipient::kFactoryFXSlots
               ? &Libraries()->mSlots[cLibraryManagerRecipient::kFirstFactoryFXSlot + index]
               : nullptr;
}

cLibrary* cLibraryManagerResponder::FactoryPresetLibrary(UWORD index) const
{
    return index < cLibraryManagerRecipient::kFactoryPresetSlots
               ? &Libraries()->mSlots[cLibraryManagerRecipient::kFirstFactoryPresetSlot + index]
               : nullptr;
}

void cLibraryManagerResponder::EntrypointMessage(cCMNetMessage& msg)
{
    // The length check must come before the reads of bytes 2 to 6 here and in the handlers.
    if (!IsHubOffline() || !Libraries() || msg.GetLength() < kParamMessageLength)
        return;
    // Low byte first: 0x2C, 0x01 gives 0x012C, slot 300.
    const UWORD index = ReadLE16(msg.GetData() + 5);
    switch (msg[2])
    {
        case kRecallFactoryPreset1:
        case kRecallFactoryPreset2:
        case kRecallFactoryPreset3:
            HandleRecallMessage(msg, [this](UWORD i) { return FactoryPresetLibrary(i); });
            break;
        case kRecallUser1:
        case kRecallUser2:
        case kRecallUser3:
        case kRecallUser4: HandleRecallMessage(msg, [this](UWORD i) { return UserLibrary(i); }); break;
        case kRecallFactoryFX: HandleRecallMessage(msg, [this](UWORD i) { return FactoryFXLibrary(i); }); break;
        case PARAM_LIBRARYMANAGER_RENAME: RenameLibrary(msg); break;
        case PARAM_LIBRARYMANAGER_STORE: Store(msg); break;
        case PARAM_LIBRARYMANAGER_OVERWRITE: Overwrite(msg); break;
        case PARAM_LIBRARYMANAGER_DELETE:
            StartParamMessage(mMessage, DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_CLEARED, kParamMessageLength);
            // The result tells only whether the index lies in the user range, so an empty slot
            // also gives 1. This case writes nothing to the slot itself.
            mMessage[4] = index < cLibraryManagerRecipient::kUserSlots ? 1 : 0;
            WriteLE16(mMessage.GetData() + 5, index);
            SendLocalMessage(mMessage, nullptr);
            break;
        default: break;
    }
}

// --- store, overwrite, rename -----------------------------------------------------------

void cLibraryManagerResponder::MakeStoredReply(cCMNetMessage& msg, const cLibrary* library, UBYTE channel, UWORD index,
                                               bool result)
{
    StartParamMessage(msg, DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_STORED, kLibraryMessageLength, 1);
    msg[3] = channel;
    msg[4] = result ? 1 : 0;
    WriteLE16(msg.GetData() + 5, index);
    // A failed request sends the header only with result 0; no record is written, even if the
    // caller passed a partly filled library.
    if (result && library)
        PutRecord(msg, library->Data());
}

void cLibraryManagerResponder::SendStoredReply(const cLibrary* library, UBYTE channel, UWORD index, bool result)
{
    MakeStoredReply(mMessage, library, channel, index, result);
    SendLocalMessage(mMessage, nullptr);
}

void cLibraryManagerResponder::Store(const cCMNetMessage& msg)
{
    const UBYTE channel = msg[3];
    const ULONG type = msg[4];
    cLibraryManagerRecipient* libraries = Libraries();
    // Takes the lowest invalid user slot. When all are in use the index stays 0, so a reader of
    // the reply must look at the result before the index.
    UWORD freeSlot = 0;
    bool found = false;
    for (size_t i = 0; i < cLibraryManagerRecipient::kUserSlots && !found; ++i)
        if (!libraries->mSlots[i].IsValid())
        {
            freeSlot = UWORD(i);
            found = true;
        }
    bool ok = false;
    cLibrary library;
    if (found)
    {
        bool terminated = false;
        const std::string name = MessageText(msg, kParamMessageLength, &terminated);
        // Without a terminator the name may have been cut short, so the store is refused and a
        // failure reply follows.
        if (!terminated)
            LOG_ERROR("%s Library name without terminator Type:%d Channel:%d", "Store", int(type), int(channel));
        else
            ok = StoreLibraryFromChannel(&library, type, channel, name.c_str());
    }
    SendStoredReply(&library, channel, freeSlot, ok);
}

void cLibraryManagerResponder::Overwrite(const cCMNetMessage& msg)
{
    const UBYTE channel = msg[3];
    const UWORD index = ReadLE16(msg.GetData() + 5);
    const cLibrary* slot = UserLibrary(index);
    cLibrary copy;
    bool ok = false;
    if (slot)
    {
        // Working on a copy leaves the slot unchanged if the store fails. Type and name come from
        // the slot; the message supplies only the index and the channel.
        copy = *slot;
        // The name may fill its field with no NUL after it, hence the bounded length.
        const std::string name(copy.Data().name, strnlen(copy.Data().name, sizeof copy.Data().name));
        ok = StoreLibraryFromChannel(&copy, copy.Data().type, channel, name.c_str());
    }
    SendStoredReply(&copy, channel, index, ok);
}

void cLibraryManagerResponder::RenameLibrary(const cCMNetMessage& msg)
{
    const UWORD index = ReadLE16(msg.GetData() + 5);
    cLibrary* library = UserLibrary(index);
    const std::string name = MessageText(msg, kParamMessageLength);
    // An index out of range gives a null library, which StoreLibraryName refuses and
    // MakeStoredReply accepts when the result is false. The reply names channel 0, since a rename
    // concerns no channel.
    const bool ok = StoreLibraryName(library, name.c_str());
    SendStoredReply(library, 0, index, ok);
}

// Each refusal returns before the library or the live state is written, so a caller can rely on
// both being unchanged after false. Keep new checks ahead of the first write.
bool cLibraryManagerResponder::StoreLibraryFromChannel(cLibrary* library, ULONG type, UBYTE channel, const char* name)
{
    if (!library)
    {
        LOG_ERROR("%s pLibrary == nullptr Type:%d Channel:%d Name:%s", "StoreLibraryFromChannel", int(type),
                  int(channel), name ? name : "");
        return false;
    }
    if (type < LIB_TYPE_INPUT_CHANNEL || type > LIB_TYPE_INPUT_PATCH)
    {
        LOG_ERROR("Unhandled library type!");
        return false;
    }
    sNVData* live = ResponderLiveData();
    if (!live || !name)
        return false;
    // A name that cannot be stored fails the store before anything, the live
    // FX record included, is touched: we check the length first on purpose
    // rather than copy and then find the name too long.
    const size_t nameLength = std::strlen(name);
    // A name of 16 characters is stored and one of 17 is refused; StoreLibraryName cuts a long
    // name instead.
    if (nameLength > kMaxLibraryName)
        return false;
    sLibrary& data = library->Data();
    if (IsChannelLibrary(type))
    {
        if (channel >= NV_NUM_CHANNELS || ChannelType(channel) == CH_TYPE_INVALID)
            return false;
        data.data.channel.channel = live->channels[channel];
        // Reset first because an overwrite starts from a copy that may still have the flag set. It
        // becomes true only when the channel can route a source and that socket has a preamp.
        data.data.channel.includePreamp = false;
        if (ChannelHasCaps(channel, CH_CAP_SOURCE_ROUTE))
        {
            if (const sNVPreamp* preamp = SourcePreamp(*live, channel, 0))
            {
                data.data.channel.preamp = *preamp;
                data.data.channel.includePreamp = true;
            }
        }
    }
    else if (type == LIB_TYPE_FX)
    {
        if (channel >= kNumFXLibraryUnits)
            return false;
        // A reference into the live state: the unit itself is renamed, and the copy taken
        // afterwards holds the same name.
        sNVFX& fx = live->fx[channel];
        std::memset(fx.name, 0, sizeof fx.name);
        std::memcpy(fx.name, name, nameLength);
        data.data.fx = fx;
    }
    else if (type == LIB_TYPE_INPUT_PATCH)
    {
        // Route i is the input source of channel i; the channel argument plays no part for a
        // patch.
        for (int i = 0; i < LIB_NUM_PATCH_ROUTES; ++i)
            data.data.patch[i] = live->channels[i].inputSource;
    }
    // Zeroing the whole field first keeps the tail of a longer old name from showing after a
    // shorter new one.
    std::memset(data.name, 0, sizeof data.name);
    std::memcpy(data.name, name, nameLength);
    data.major = 1;
    data.minor = 6;
    data.patch = 1;
    data.fourth = 1;
    data.format = NV_FORMAT_WORD;
    data.type = eLibraryType(type);
    return true;
}

bool cLibraryManagerResponder::StoreLibraryName(cLibrary* library, const char* name)
{
    // A null name is treated as empty, so it clears the name of a valid library.
    const char* text = name ? name : "";
    if (!library)
    {
        LOG_ERROR("%s(%p,%s)", "StoreLibraryName", static_cast<const void*>(library), text);
        return false;
    }
    if (!library->IsValid())
    {
        LOG_ERROR("%s(%p,%s) - Invalid library", "StoreLibraryName", static_cast<const void*>(library), text);
        return false;
    }
    sLibrary& data = library->Data();
    std::memset(data.name, 0, sizeof data.name);
    // Copies at most 16 characters: a name of 20 keeps its first 16 and the rename still succeeds.
    std::memcpy(data.name, text, strnlen(text, kMaxLibraryName));
    if (data.type == LIB_TYPE_FX)
        std::memcpy(data.data.fx.name, data.name, sizeof data.data.fx.name);
    return true;
}

// --- recall -------------------------------------------------------------------------------------

void cLibraryManagerResponder::HandleRecallMessage(const cCMNetMessage& msg, const LibraryGetter& getter)
{
    const UBYTE channel = msg[3];
    const UWORD index = ReadLE16(msg.GetData() + 5);
    cLibrary* library = getter(index);
    // An index outside the getter's group ends the recall without a reply.
    if (!library)
        return;
    if (!library->IsValid())
        LOG_ERROR("%s Calling invalid library!", "HandleRecallMessage");
    RecallLibrary(library->Data(), channel);
}

// For a channel library the message holds the channel's present strip with only the permitted
// library fields laid over it, so a receiver can take the record whole without losing the other
// settings. FX and patch records are sent as stored.
void cLibraryManagerResponder::RecallLibrary(const sLibrary& library, UBYTE channel)
{
    const ULONG type = library.type;
    if (type == LIB_TYPE_USER_PERMISSIONS)
    {
        LOG_ERROR("LIB_USERPERMISSIONS Unhandled");
        return;
    }
    if (!IsChannelLibrary(type) && type != LIB_TYPE_FX && type != LIB_TYPE_INPUT_PATCH)
        return;
    sNVData* live = ResponderLiveData();
    if (!live)
        return;

    StartParamMessage(mMessage, DEST_REGISTRY, PARAM_BASE_LIB_RECALL, kLibraryMessageLength, 1);
    mMessage[3] = channel;
    mMessage[4] = UBYTE(type);

    if (!IsChannelLibrary(type))
    {
        PutRecord(mMessage, library);
        Send(mMessage);
        return;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("%s Channel out of range:%d", "RecallLibrary", int(channel));
        return;
    }

    // Each option bit lets one group of fields through: flags 0x05 pass the preamp and colour bits
    // and leave name and HPF at zero.
    const UBYTE options = live->optionFlags.libraryFlags;
    const cChannelFieldMask& masks = cChannelFieldMask::Instance();
    u64 mask = masks.MaskForCPRType(RecallMaskKind(type), options & kLibraryOptionPreamp, options & kLibraryOptionName,
                                    options & kLibraryOptionColour, options & kLibraryOptionHPF);
    // A field is recalled only if the library type with its options and the channel both allow it.
    mask &= masks.MaskForChannel(channel);

    sNVPreamp* preamp = nullptr;
    // Three conditions must hold for a preamp recall: the mask includes it, the library contains
    // one, and the channel's source socket has one. If any fails, preamp stays null and the record
    // is sent without a preamp.
    if ((mask & FieldBit(FIELD_PREAMP)) && library.data.channel.includePreamp)
    {
        preamp = SourcePreamp(*live, channel, 0);
        if (preamp)
        {
            // Writes straight into the live preamp, before the message is sent. The record below
            // then copies that result, so fields outside the mask carry their live values.
            cChannelFieldMask::CopyRoutingFields(library.data.channel.preamp, *preamp, mask);
            // A stereo channel's right side is the next socket.
            if (ChannelIsStereo(channel))
                if (sNVPreamp* right = SourcePreamp(*live, channel, 1))
                    cChannelFieldMask::CopyRoutingFields(library.data.channel.preamp, *right, mask);
        }
    }

    sLibrary merged = library;
    // The live strip has to go in before the masked copy; the other way round it would wipe out
    // the recalled fields. Type, name and the other header fields still come from the library.
    merged.data.channel.channel = live->channels[channel];
    cChannelFieldMask::CopyChannelFields(library.data.channel.channel, merged.data.channel.channel, mask);
    if (preamp)
    {
        merged.data.channel.preamp = *preamp;
        merged.data.channel.includePreamp = true;
    }
    else
    {
        merged.data.channel.includePreamp = false;
    }
    PutRecord(mMessage, merged);
    if (!preamp)
    {
        // The serialiser leaves the preamp word of a record without one as
        // fill; the recall carries the no-preamp word instead.
        UBYTE* word = mMessage.GetData() + kParamMessageLength + LIB_OFS_PREAMP;
        // Must follow PutRecord, which would overwrite it. Low byte first, the four bytes become
        // 00 9C 00 00.
        WriteLE16(word, kNoPreampGain);
        word[2] = 0;
        word[3] = 0;
    }
    Send(mMessage);

    // The gang copy comes after the recall is sent and gets the same mask, so it is limited to the
    // fields recalled here. It is skipped when there is no system or no gang manager recipient.
    if (gCMNetSystem)
        if (auto* gang = dynamic_cast<cGangManagerRecipient*>(gCMNetSystem->mRecipients[DEST_GANG_MANAGER]))
            gang->GangCopyWithSettings(*live, channel, &mask, true);
}
