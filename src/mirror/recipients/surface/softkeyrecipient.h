// The 32 soft keys of the console surface: their assignments (kept in the
// state, so they belong to shows) and the names of their functions.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;
struct sNVSoftKey;

constexpr ULONG kNumSoftKeys = 32;

class cSoftKeyRecipient : public cCMNetRecipient
{
public:
    enum eParam : UBYTE
    {
        PARAM_SOFTKEY_ASSIGN = 12,  // byte 3 key, byte 4 type, then subtype/index
        PARAM_SOFTKEY_PRESS = 13,   // byte 3 key, byte 6 1 pressed / 0 released
    };
    // Soft key types with a special encoding or rule.
    static constexpr UBYTE SOFTKEY_TYPE_UNASSIGNED = 0;
    static constexpr UBYTE SOFTKEY_TYPE_RECALL_SCENE = 5;
    static constexpr UBYTE kNumSoftKeyTypeNames = 28;

    explicit cSoftKeyRecipient(cNVData* data);
    ~cSoftKeyRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cSoftKeyRecipient"; }
    // Parameter 12 of keys 0-31 points raw at the key's record; always 0.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // Base parameter 1 (a whole-state update): every key whose assignment is
    // no longer valid is cleared to Unassigned.
    void EntrypointBaseParamMessage(cCMNetMessage& message) override;

    // Writes bytes 2 to 6 of a parameter message for key `key` (the message
    // grows to 7 bytes when shorter).
    static void BuildSoftKeyMessage(const sNVSoftKey& record, UBYTE key, cCMNetMessage& message);
    // The validity rule applied after whole-state updates.
    static bool IsSoftKeyValid(UBYTE type, UBYTE subtype, UWORD index);

    // Name tables: an empty text (and a log line) when the argument is too
    // large.
    static const char* SoftKeyTypeStringFromType(int type);
    static const char* SoftKeyTransportStringFromType(int type);
    static const char* SoftKeyMMCStringFromIndex(int index);
    static const char* SoftKeyDAWStringFromIndex(int index);
    static const char* SoftKeySUBStringFromIndex(int index);
    // The type name of key 0-31's current assignment.
    const char* TypeStringFromSoftKey(int key) const;

    // Key `key`'s record in the live state, or null above 31.
    sNVSoftKey* SoftKey(UWORD key) const;
};
