// Names and colours of channel strips, DCAs, mute groups and MIDI strips.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cMidiRecipient;
class cNVData;
struct sNVColour;

class cNameAndColorRecipient : public cCMNetRecipient
{
public:
    // Message layout: byte 2 parameter, byte 3 type, byte 4 index, payload
    // from byte 7 (a NUL-terminated name, or the 5-byte colour: ULONG colour
    // word, then the colour byte).
    enum eParam : UBYTE
    {
        PARAM_NAME = 7,          // stores the name (also arrives on DEST_REGISTRY)
        PARAM_NAME_CHANGE = 12,  // accepted, stored when it comes back as 7
        PARAM_COLOUR = 13,
    };
    enum eTargetType : UBYTE
    {
        TARGET_CHANNEL = 0,     // strip 0-121
        TARGET_DCA = 1,         // 0-7
        TARGET_MUTE_GROUP = 2,  // 0-7
        TARGET_MIDI_STRIP = 3,  // 0-31, names only
    };
    static constexpr ULONG kNameFieldSize = 13;
    static constexpr ULONG kNameCharacters = 6;
    static constexpr ULONG kColourPayloadSize = 5;

    explicit cNameAndColorRecipient(cNVData* data);
    ~cNameAndColorRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cNameAndColorRecipient"; }
    // Clears the colour of every existing channel strip.
    void SetNVDefaults() override;
    // channel = index, mix = type; raw: `value` bytes, a name of up to six
    // characters that ends at the first NUL (7) or a 5-byte colour (13); null
    // for none.  A colour of fewer than 5 bytes is refused and logged.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // The lists of the parameter and of byte 4 (the index).
    void Inform(cCMNetMessage& message, cCMNetObject* sender) override;

    // The 13-byte name field of a target, or null where there is none.
    char* GetNamePointer(UBYTE type, UWORD index) const;
    // The colour record of a channel strip (0-121) or DCA (0-7), or null.
    sNVColour* GetColorPointer(UBYTE type, UWORD index) const;

    // The MIDI recipient that holds the MIDI strip names.  When none is set,
    // the one in the global hub's DEST_MIDI slot is used.
    void SetMidiRecipient(cMidiRecipient* midi) { mMidi = midi; }

private:
    // Applies a name or colour given as `length` payload bytes; false refuses.
    bool Apply(UBYTE param, UBYTE type, UWORD index, const UBYTE* payload, ULONG length);
    cMidiRecipient* MidiRecipient() const;

    cMidiRecipient* mMidi = nullptr;
};
