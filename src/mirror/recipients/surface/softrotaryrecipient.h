// The 32 soft rotaries of the console surface (kept in the state).
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;
struct sNVSoftRotary;

constexpr ULONG kNumSoftRotaries = 32;

class cSoftRotaryRecipient : public cCMNetRecipient
{
public:
    static constexpr UBYTE PARAM_SOFTROTARY_ASSIGN = 14;  // byte 3 rotary, bytes 4-7 the assignment
    static constexpr ULONG kAssignMessageLength = 8;
    static constexpr int kNumSoftRotaryTypes = 17;

    explicit cSoftRotaryRecipient(cNVData* data);
    ~cSoftRotaryRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cSoftRotaryRecipient"; }
    // Parameter 14 of rotaries 0-31 points raw at the rotary's record; always 0.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

    // Bytes 2 to 7 of an 8-byte parameter message: 14, the rotary, the four
    // assignment bytes (the message grows to 8 bytes when shorter).
    static void BuildSoftRotaryMessage(const sNVSoftRotary& record, UBYTE rotary, cCMNetMessage& message);
    // The 17 type names; above 16 an empty text and a log line.
    static const char* SoftRotaryTypeStringFromType(int type);

    // Rotary `rotary`'s record in the live state, or null above 31.
    sNVSoftRotary* SoftRotary(UWORD rotary) const;
};
