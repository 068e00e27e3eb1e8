/*
 * Keeps the names and colours of channel strips and DCAs and the names of mute groups in the
 * shared state, and reaches MIDI strip names through a separate recipient. Parameter messages and
 * direct SetNVValueForParam calls both end in Apply, which checks the target, finds its field
 * through GetNamePointer or GetColorPointer and writes there. A message that Apply accepts goes on
 * to Inform and so to the listeners. Acceptance does not prove that something was stored: a DCA
 * number without a field, for example, is accepted and passed on too.
 */
#include "mirror/recipients/surface/nameandcolorrecipient.h"

#include <cstring>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/surface/midirecipient.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 14;
constexpr ULONG kRecipientChannels = 256;
constexpr UWORD kNumNamedGroups = 8;  // DCAs and mute groups that carry names and colours
}  // namespace

cNameAndColorRecipient::cNameAndColorRecipient(cNVData* data)
    : cCMNetRecipient(data, kRecipientParams, kRecipientChannels)
{
}

cNameAndColorRecipient::~cNameAndColorRecipient() = default;

// A recipient set through SetMidiRecipient wins over the hub's. The cast yields null when the
// hub's slot is empty or holds another class, so callers must test the result.
cMidiRecipient* cNameAndColorRecipient::MidiRecipient() const
{
    if (mMidi != nullptr)
        return mMidi;
    if (gCMNetSystem == nullptr)
        return nullptr;
    return dynamic_cast<cMidiRecipient*>(gCMNetSystem->mRecipients[DEST_MIDI]);
}

// The type is checked first, so the default branch of the switch below can only mean a mute group.
// MIDI strips are answered before the state is looked at, because their names do not depend on
// mNVData. The pointer leads straight into the live field, so writing through it changes the
// state.
char* cNameAndColorRecipient::GetNamePointer(UBYTE type, UWORD index) const
{
    if (type > TARGET_MIDI_STRIP)
    {
        LOG_ERROR("cNameAndColorRecipient::%s - Unhandled Type (%d)", "GetNamePointer", int(type));
        return nullptr;
    }
    if (type == TARGET_MIDI_STRIP)
    {
        cMidiRecipient* midi = MidiRecipient();
        return midi != nullptr ? midi->GetStripName(index) : nullptr;
    }
    if (mNVData == nullptr)
        return nullptr;
    sNVData& nv = mNVData->Data();
    switch (type)
    {
        case TARGET_CHANNEL: return index < NV_NUM_CHANNELS ? nv.channels[index].name : nullptr;
        case TARGET_DCA: return index < kNumNamedGroups ? nv.dcas[index].name : nullptr;
        default:  // TARGET_MUTE_GROUP
            return index < kNumNamedGroups ? nv.muteGroups[index].name : nullptr;
    }
}

// Asking for the colour of a mute group or MIDI strip is logged as an error, while an index out of
// range quietly gives null.
sNVColour* cNameAndColorRecipient::GetColorPointer(UBYTE type, UWORD index) const
{
    if (type != TARGET_CHANNEL && type != TARGET_DCA)
    {
        LOG_ERROR("cNameAndColorRecipient::%s - Unhandled Type (%d)", "GetColorPointer", int(type));
        return nullptr;
    }
    if (mNVData == nullptr)
        return nullptr;
    sNVData& nv = mNVData->Data();
    if (type == TARGET_CHANNEL)
        return index < NV_NUM_CHANNELS ? &nv.channels[index].colour : nullptr;
    return index < kNumNamedGroups ? &nv.dcas[index].colour : nullptr;
}

bool cNameAndColorRecipient::Apply(UBYTE param, UBYTE type, UWORD index, const UBYTE* payload, ULONG length)
{
    // Checked first so that ChannelType below is only asked about strips under NV_NUM_CHANNELS.
    if ((param == PARAM_NAME || param == PARAM_COLOUR) && type == TARGET_CHANNEL && index >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cNameAndColorRecipient %s Param:%d Invalid Channel:%d", "SetNVValueForParam", int(param),
                  int(index));
        return false;
    }
    switch (param)
    {
        case PARAM_NAME:
            if (char* name = GetNamePointer(type, index))
            {
                // Clearing the whole field removes the rest of a longer old name and terminates
                // the new one. At most 6 of the 13 bytes are filled, so "Vocals1" is stored as
                // "Vocals". With length 0 the loop never reads payload, which may then be null.
                std::memset(name, 0, kNameFieldSize);
                for (ULONG i = 0; i < kNameCharacters && i < length && payload[i] != 0; ++i)
                    name[i] = char(payload[i]);
            }
            return true;
        case PARAM_NAME_CHANGE: return true;
        case PARAM_COLOUR:
        {
            // Colours of existing channel strips and of DCAs 0-7 are kept; any
            // other target is accepted unchanged.
            const bool channel = type == TARGET_CHANNEL && ChannelType(index) != CH_TYPE_INVALID;
            const bool dca = type == TARGET_DCA && index < kNumNamedGroups;
            const bool target = channel || dca;
            if (!target)
                return true;
            // Length 0 passes because it means "clear the colour"; 1 to 4 bytes are refused, and
            // bytes after the fifth are ignored.
            if (length != 0 && length < kColourPayloadSize)
            {
                LOG_ERROR("cNameAndColorRecipient %s Colour too short:%u", "SetNVValueForParam", unsigned(length));
                return false;
            }
            sNVColour* colour = GetColorPointer(type, index);
            if (colour == nullptr)
                return true;
            if (length == 0)
            {
                colour->colour = 0;
                colour->flags = 0;
            }
            else
            {
                // The word is little-endian: payload 01 02 00 00 05 gives colour 0x0201 and flags
                // 5.
                colour->colour = ReadLE32(payload);
                colour->flags = payload[4];
            }
            return true;
        }
        default:
            LOG_ERROR("cNameAndColorRecipient %s Unhandled Param:%d", "SetNVValueForParam", int(param));
            return false;
    }
}

void cNameAndColorRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    const ULONG length = message.GetLength();
    if (length < kParamMessageLength)
    {
        LOG_ERROR("cNameAndColorRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }
    const UBYTE* m = message.GetData();
    // A 12-byte message leaves 12 - 7 = 5 payload bytes, just enough for a colour; a 7-byte one
    // leaves none, and Apply then clears the field.
    const ULONG payloadLength = length - kParamMessageLength;
    if (Apply(m[2], m[3], m[4], payloadLength != 0 ? m + kParamMessageLength : nullptr, payloadLength))
        Inform(message, sender);
}

bool cNameAndColorRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    const UBYTE* payload = static_cast<const UBYTE*>(raw);
    if (payload == nullptr)
        return Apply(param, mix, channel, nullptr, 0);
    if (value == 0)
    {
        LOG_ERROR("cNameAndColorRecipient %s Param:%d no payload length", "SetNVValueForParam", int(param));
        return false;
    }
    return Apply(param, mix, channel, payload, value);
}

// For a name the return value is the field size even when the pointer is null, so test the
// pointer. For a colour it is the flags byte, and the colour word is reached only through raw.
ULONG cNameAndColorRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    switch (param)
    {
        case PARAM_NAME:
        case PARAM_NAME_CHANGE:
        {
            char* name = GetNamePointer(mix, channel);
            if (raw != nullptr)
                *raw = name;
            return kNameFieldSize;
        }
        case PARAM_COLOUR:
        {
            const sNVColour* colour = GetColorPointer(mix, channel);
            if (raw != nullptr)
                *raw = colour;
            return colour != nullptr ? colour->flags : 0;
        }
        default: LOG_ERROR("cNameAndColorRecipient %s Unhandled Param:%d", "GetNVValueForParam", int(param)); return 0;
    }
}

void cNameAndColorRecipient::Inform(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetLength() < 5)
        return;
    InformListeners(message[2], message[4], message, sender);
}

void cNameAndColorRecipient::SetNVDefaults()
{
    if (mNVData == nullptr)
        return;
    sNVData& nv = mNVData->Data();
    // Names and DCA colours are left as they are.
    for (UWORD c = 0; c < NV_NUM_CHANNELS; ++c)
        if (ChannelType(c) != CH_TYPE_INVALID)
        {
            nv.channels[c].colour.colour = 0;
            nv.channels[c].colour.flags = 0;
        }
}
