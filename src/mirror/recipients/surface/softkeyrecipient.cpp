/*
 * Stores what each soft key does and translates assignments to and from parameter messages. An
 * assign message is decoded by EntrypointMessage into the key's record in the shared state, and
 * BuildSoftKeyMessage performs the reverse step, so the two must agree on the byte layout. Neither
 * judges the assignment: IsSoftKeyValid is applied only when a base parameter message reports a
 * state update, and records that fail are then reset. The remaining methods turn type and index
 * numbers into display texts.
 */
#include "mirror/recipients/surface/softkeyrecipient.h"

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 21;
constexpr ULONG kRecipientChannels = 256;
constexpr UBYTE kBaseParamNVUpdate = 1;

// Indexed directly by the type number stored in a record, so the order of the entries must not
// change.
const char* const kTypeNames[cSoftKeyRecipient::kNumSoftKeyTypeNames] = {
    "Unassigned",
    "Channel Mute",
    "Mute Group",
    "DCA Mute",
    "Tap Tempo",
    "Recall Scene",
    "Scene Store Current",
    "Scene Recall Go",
    "Scene Next",
    "Scene Previous",
    "Channel PAFL",
    "DCA PAFL",
    "PAFL Clear",
    "KX Drive Stereo Play",
    "KX Drive Stereo Rec",
    "KX Drive Multitrack",
    "MMC",
    "DAW Control",
    "Talk",
    "Mix select",
    "Global Tap Tempo",
    "Amm In/Out",
    "Amm Channel On/Off",
    "MIDI Note On/Off",
    "MIDI Program Change",
    "DCA Spill",
    "Select",
    "Ch to All Mix",
};

const char* const kTransportNames[6] = {"Previous", "Stop", "Play / Pause", "Record", "Next", "Rec / Stop"};
const char* const kMMCNames[6] = {"Rewind", "Play", "Pause", "Stop", "FFwd", "Record"};
const char* const kDAWNames[2] = {"Bank Up", "Bank Down"};
const char* const kSUBNames[5] = {"None", "Left", "Right", "Left & Right", "Auto Increment"};

// The bound is tested first so that ChannelType is never asked about an index past the table.
bool ChannelExists(UWORD index) { return index < kChannelTableSize && ChannelType(index) != CH_TYPE_INVALID; }
}  // namespace

cSoftKeyRecipient::cSoftKeyRecipient(cNVData* data) : cCMNetRecipient(data, kRecipientParams, kRecipientChannels) {}

cSoftKeyRecipient::~cSoftKeyRecipient() = default;

sNVSoftKey* cSoftKeyRecipient::SoftKey(UWORD key) const
{
    if (mNVData == nullptr || key >= kNumSoftKeys)
        return nullptr;
    return &mNVData->Data().softKeys[key];
}

void cSoftKeyRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    const ULONG length = message.GetLength();
    const UBYTE* m = message.GetData();
    if (length < kParamMessageLength)
    {
        LOG_ERROR("cSoftKeyRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }
    const UBYTE param = m[2];
    // Other parameters are dropped without a log line, before byte 3 is taken as a key number.
    if (param != PARAM_SOFTKEY_ASSIGN && param != PARAM_SOFTKEY_PRESS)
        return;
    const UBYTE key = m[3];
    if (key >= kNumSoftKeys)
    {
        LOG_ERROR("cSoftKeyRecipient::%s Param:%d Invalid Key:%d", "EntrypointMessage", int(param), int(key));
        return;
    }
    // A press changes no record and goes straight to Inform. An assignment that finds no state
    // returns early, so listeners do not hear of a change that was not kept.
    if (param == PARAM_SOFTKEY_ASSIGN)
    {
        sNVSoftKey* rec = SoftKey(key);
        if (rec == nullptr)
            return;
        const UBYTE type = m[4];
        rec->type = type;
        // A scene number can exceed one byte, so for this type bytes 5 and 6 together hold a
        // little-endian index and no room is left for a subtype. Scene 299 arrives as 2B 01:
        // 0x012B = 299. Other types carry the subtype in byte 5 and a one-byte index in byte 6.
        if (type == SOFTKEY_TYPE_RECALL_SCENE)
        {
            rec->index = ReadLE16(m + 5);
            rec->subtype = 0;
        }
        else
        {
            rec->index = m[6];
            rec->subtype = m[5];
        }
        rec->value = 0;
    }
    Inform(message, sender);
}

// For parameters other than the assignment, raw is left untouched, so the caller should set it
// beforehand.
ULONG cSoftKeyRecipient::GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void** raw) const
{
    if (raw != nullptr && param == PARAM_SOFTKEY_ASSIGN)
        *raw = SoftKey(channel);
    return 0;
}

void cSoftKeyRecipient::EntrypointBaseParamMessage(cCMNetMessage& message)
{
    if (message.GetLength() < 3 || message[2] != kBaseParamNVUpdate)
        return;
    for (UWORD k = 0; k < kNumSoftKeys; ++k)
    {
        sNVSoftKey* rec = SoftKey(k);
        // For example, a DCA mute (type 3) with index 9 fails the "index < 8" rule and is
        // unassigned. The change is made in the record only; no message is sent from here.
        if (rec != nullptr && !IsSoftKeyValid(rec->type, rec->subtype, rec->index))
        {
            rec->index = 0;
            rec->type = SOFTKEY_TYPE_UNASSIGNED;
            rec->subtype = 0;
            rec->value = 0;
        }
    }
}

// The record's value field is not transmitted, and bytes 0 and 1 are left to the caller.
void cSoftKeyRecipient::BuildSoftKeyMessage(const sNVSoftKey& record, UBYTE key, cCMNetMessage& message)
{
    if (message.GetLength() < kParamMessageLength)
        message.SetLength(kParamMessageLength);
    UBYTE* m = message.GetData();
    m[2] = PARAM_SOFTKEY_ASSIGN;
    m[3] = key;
    m[4] = record.type;
    if (record.type == SOFTKEY_TYPE_RECALL_SCENE)
        WriteLE16(m + 5, record.index);
    else
    {
        m[5] = record.subtype;
        m[6] = UBYTE(record.index);
    }
}

// Each type has its own limits on index, and some on subtype as well; where a case ignores the
// subtype, any value passes. Type 19 needs an existing channel within 72 to 122, and type 25 takes
// 255 besides 0 to 7. A type added to the name table must get a case here too, or the next state
// update clears its keys.
bool cSoftKeyRecipient::IsSoftKeyValid(UBYTE type, UBYTE subtype, UWORD index)
{
    switch (type)
    {
        case 0:
        case 12:
        case 18:
        case 20:
        case 29: return true;
        case 1:
        case 10: return ChannelExists(index);
        case 2: return index < 32;
        case 3:
        case 11: return index < 8;
        case 4: return subtype >= 1 && subtype <= 3 && index < 8;
        case 5:
        case 6:
        case 8:
        case 9: return subtype == 0 && index < 300;
        case 7: return (subtype == 0 || subtype == 4) && index < 300;
        case 13:
        case 14:
        case 15:
        case 16: return index < 6;
        case 17:
        case 21: return index < 2;
        case 19: return ChannelExists(index) && index >= 72 && index <= 122;
        case 22: return index < 48;
        case 23:
        case 24: return subtype < 16 && index < 128;
        case 25: return index == 255 || index < 8;
        default:  // 26, 27, 28, 30 and above
            return false;
    }
}

const char* cSoftKeyRecipient::SoftKeyTypeStringFromType(int type)
{
    if (type < 0 || type >= int(kNumSoftKeyTypeNames))
    {
        LOG_ERROR("TypeStringFromType(%d) Arg too large", type);
        return "";
    }
    return kTypeNames[type];
}

const char* cSoftKeyRecipient::SoftKeyTransportStringFromType(int type)
{
    if (type < 0 || type >= int(kNumSoftKeyTypeNames))
    {
        LOG_ERROR("TypeStringFromType(%d) Arg too large", type);
        return "";
    }
    // Types 6 to 27 give an empty text without a log line; only values outside 0 to 27 are logged.
    return type < 6 ? kTransportNames[type] : "";
}

const char* cSoftKeyRecipient::SoftKeyMMCStringFromIndex(int index)
{
    if (index < 0 || index >= 6)
    {
        LOG_ERROR("SoftKeyMMCStringFromIndex(%d) Arg too large", index);
        return "";
    }
    return kMMCNames[index];
}

const char* cSoftKeyRecipient::SoftKeyDAWStringFromIndex(int index)
{
    if (index < 0 || index >= 2)
    {
        LOG_ERROR("SoftKeyDAWStringFromIndex(%d) Arg too large", index);
        return "";
    }
    return kDAWNames[index];
}

const char* cSoftKeyRecipient::SoftKeySUBStringFromIndex(int index)
{
    if (index < 0 || index >= 5)
    {
        LOG_ERROR("SoftKeySUBStringFromIndex(%d) Arg too large", index);
        return "";
    }
    return kSUBNames[index];
}

const char* cSoftKeyRecipient::TypeStringFromSoftKey(int key) const
{
    // The range is tested on the int before the cast, since 65536 narrowed to UWORD would turn
    // into key 0. A missing state takes the same error path as a bad key.
    const sNVSoftKey* rec = (key >= 0 && key < int(kNumSoftKeys)) ? SoftKey(UWORD(key)) : nullptr;
    if (rec == nullptr)
    {
        LOG_ERROR("TypeStringFromSoftKey(%d) Arg too large", key);
        return "";
    }
    return SoftKeyTypeStringFromType(rec->type);
}
