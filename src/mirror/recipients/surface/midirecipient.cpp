/*
 * Holds the MIDI strips' faders, lights and names, filled in two ways: a sync reply overwrites all
 * strips at once, and a parameter message changes one field of one strip. The sync path returns
 * without informing listeners. The parameter path informs them even for a key action or a strip
 * out of range, where nothing is stored. Names do not travel in the parameter messages handled
 * here; they come with the block or are written through GetStripName.
 */
#include "mirror/recipients/surface/midirecipient.h"

#include <cstring>

#include "mirror/state/nvdata.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 25;
constexpr ULONG kRecipientChannels = 256;

constexpr ULONG kStripEntrySize = 16;
constexpr ULONG kStripFaderByte = 12;
constexpr ULONG kStripFlagByte = 13;
constexpr ULONG kNamesOffset = 512;

constexpr UBYTE kFlagBit = 0x01;
constexpr UBYTE kMuteLEDBit = 0x02;
constexpr UBYTE kSelectLEDBit = 0x04;
constexpr UBYTE kPAFLLEDBit = 0x08;

UBYTE Bit(UBYTE b, UBYTE mask) { return (b & mask) != 0 ? 1 : 0; }
}  // namespace

cMidiRecipient::cMidiRecipient(cNVData* data) : cCMNetRecipient(data, kRecipientParams, kRecipientChannels)
{
    // The strips have member initialisers but the name array has none, so without this the names
    // would be garbage until the first sync.
    std::memset(mNames, 0, sizeof mNames);
}

cMidiRecipient::~cMidiRecipient() = default;

// Hands out the live array, so a write takes effect at once and must stay within 13 bytes,
// terminator included.
char* cMidiRecipient::GetStripName(UWORD strip) { return strip < kNumMidiStrips ? mNames[strip] : nullptr; }

const char* cMidiRecipient::GetStripName(UWORD strip) const { return strip < kNumMidiStrips ? mNames[strip] : nullptr; }

const sMidiStrip* cMidiRecipient::GetStrip(UWORD strip) const
{
    return strip < kNumMidiStrips ? &mStrips[strip] : nullptr;
}

void cMidiRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    const ULONG length = message.GetLength();
    const UBYTE* m = message.GetData();

    // The sync reply has no parameter header: strip 0 starts at byte 0, so it must be handled
    // before the parameter checks.
    if (message.GetType() == TD_MT_MIDI_STRIP_SYNC_REPLY)
    {
        // The last name starts at 512 + 13 * 31 = 915 and ends at 928, so this check covers every
        // read in the loop.
        if (length < kMidiBlockSize)
        {
            LOG_ERROR("cMidiRecipient::%s MIDI block too short:%u", "EntrypointMessage", unsigned(length));
            return;
        }
        for (ULONG i = 0; i < kNumMidiStrips; ++i)
        {
            const UBYTE* entry = m + kStripEntrySize * i;
            // One byte carries four flags: 0x0A means mute and PAFL lit, select dark.
            const UBYTE flags = entry[kStripFlagByte];
            sMidiStrip& s = mStrips[i];
            s.fader = entry[kStripFaderByte];
            s.flag = Bit(flags, kFlagBit);
            s.muteLED = Bit(flags, kMuteLEDBit);
            s.selectLED = Bit(flags, kSelectLEDBit);
            s.paflLED = Bit(flags, kPAFLLEDBit);
            // Names keep at most six characters.
            CopyShortName(reinterpret_cast<const char*>(m + kNamesOffset + kMidiNameSize * i), mNames[i]);
        }
        return;
    }
    if (message.GetType() != TD_MT_PARAM)
        return;
    if (length < kParamMessageLength)
    {
        LOG_ERROR("cMidiRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }
    const UBYTE param = m[2];
    // The seven parameters are contiguous, so a new one outside 16 to 22 needs this test widened.
    if (param < PARAM_MIDI_FADER || param > PARAM_MIDI_PAFL_KEY)
        return;
    const UBYTE strip = m[3];
    const UWORD value = ReadLE16(m + 5);
    if (strip < kNumMidiStrips)
    {
        sMidiStrip& s = mStrips[strip];
        switch (param)
        {
            // The low byte alone is kept: 0x0180 is stored as 0x80.
            case PARAM_MIDI_FADER: s.fader = UBYTE(value); break;
            case PARAM_MIDI_SELECT_LED: s.selectLED = value != 0; break;
            case PARAM_MIDI_MUTE_LED: s.muteLED = value != 0; break;
            case PARAM_MIDI_PAFL_LED: s.paflLED = value != 0; break;
            default:  // key actions store nothing
                break;
        }
    }
    Inform(message, sender);
}

ULONG cMidiRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void**) const
{
    if (channel < kNumMidiStrips)
    {
        const sMidiStrip& s = mStrips[channel];
        switch (param)
        {
            case PARAM_MIDI_FADER: return s.fader;
            case PARAM_MIDI_SELECT_LED: return s.selectLED;
            case PARAM_MIDI_MUTE_LED: return s.muteLED;
            case PARAM_MIDI_PAFL_LED: return s.paflLED;
            case PARAM_MIDI_SELECT_KEY:
            case PARAM_MIDI_MUTE_KEY:
            // Keys have no stored state; all bits set cannot be confused with a fader or light,
            // which fit in a byte.
            case PARAM_MIDI_PAFL_KEY: return 0xFFFFFFFFu;
            default: break;
        }
    }
    LOG_ERROR("%s Channel:%d, Mix:%d, Unhandled Param:%d", "GetNVValueForParam", int(channel), int(mix), int(param));
    return 0;
}

void cMidiRecipient::BuildDefaultMidiMessage(cCMNetMessage& message)
{
    // Given to EntrypointMessage, this message just meets the length check and zeroes every
    // strip's fader and lights.
    message.SetType(TD_MT_MIDI_STRIP_SYNC_REPLY);
    message.SetLength(kMidiBlockSize);
    message.Clear();
}
