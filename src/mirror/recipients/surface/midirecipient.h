// The 32 MIDI strips the console shows for a MIDI controller: fader, LEDs and
// name.  They are not part of shows, so they live here, not in the state.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

constexpr ULONG kNumMidiStrips = 32;
constexpr ULONG kMidiNameSize = 13;
// The whole strips block (message type 16): 32 entries of 16 bytes, then 32
// name entries of 13 bytes from byte 512.
constexpr ULONG kMidiBlockSize = 928;

struct sMidiStrip
{
    UBYTE fader = 0;
    UBYTE flag = 0;  // bit 0 of the strip message's flag byte
    UBYTE muteLED = 0;
    UBYTE selectLED = 0;
    UBYTE paflLED = 0;
};

class cMidiRecipient : public cCMNetRecipient
{
public:
    enum eParam : UBYTE
    {
        PARAM_MIDI_FADER = 16,
        PARAM_MIDI_SELECT_LED = 17,
        PARAM_MIDI_MUTE_LED = 18,
        PARAM_MIDI_PAFL_LED = 19,
        PARAM_MIDI_SELECT_KEY = 20,
        PARAM_MIDI_MUTE_KEY = 21,
        PARAM_MIDI_PAFL_KEY = 22,
    };

    explicit cMidiRecipient(cNVData* data);
    ~cMidiRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cMidiRecipient"; }
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

    // The offline answer to the MIDI strips request: type 16, 928 zero bytes.
    static void BuildDefaultMidiMessage(cCMNetMessage& message);

    // Strip i's 13-byte name entry, or null above 31 (read and written by the
    // name-and-colour recipient).
    char* GetStripName(UWORD strip);
    const char* GetStripName(UWORD strip) const;
    // Strip i, or null above 31.
    const sMidiStrip* GetStrip(UWORD strip) const;

private:
    sMidiStrip mStrips[kNumMidiStrips];
    char mNames[kNumMidiStrips][kMidiNameSize];
};
