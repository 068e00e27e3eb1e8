/*
 * Keeps the four assignment bytes of each soft rotary in the shared state and passes accepted
 * changes on through Inform. The bytes are copied as a block in both directions, by
 * EntrypointMessage into the record and by BuildSoftRotaryMessage out of it, without being
 * interpreted or checked.
 */
#include "mirror/recipients/surface/softrotaryrecipient.h"

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 17;
constexpr ULONG kRecipientChannels = 256;

// Indexed by type number, so the order of the entries matters.
const char* const kTypeNames[cSoftRotaryRecipient::kNumSoftRotaryTypes] = {
    "Unassigned",
    "Main Level Fader",
    "DCA Level Fader",
    "Send Level Fader",
    "Pan",
    "Gate",
    "Compressor",
    "Preamp",
    "HPF Frequency",
    "PEQ Band",
    "AMM Priority",
    "Preamp Model",
    "MIDI CC Absolute",
    "MIDI CC Relative",
    "FX Param",
    "MIDI Program Change",
    "PAFL Listen Level",
};
}  // namespace

cSoftRotaryRecipient::cSoftRotaryRecipient(cNVData* data) : cCMNetRecipient(data, kRecipientParams, kRecipientChannels)
{
}

cSoftRotaryRecipient::~cSoftRotaryRecipient() = default;

sNVSoftRotary* cSoftRotaryRecipient::SoftRotary(UWORD rotary) const
{
    if (mNVData == nullptr || rotary >= kNumSoftRotaries)
        return nullptr;
    return &mNVData->Data().softRotaries[rotary];
}

void cSoftRotaryRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    const ULONG length = message.GetLength();
    const UBYTE* m = message.GetData();
    // Length 3 is required before byte 2 can be read. Other parameters leave quietly here, so the
    // length error below is logged only for assignments.
    if (length < 3 || m[2] != PARAM_SOFTROTARY_ASSIGN)
        return;
    if (length < kAssignMessageLength)
    {
        LOG_ERROR("cSoftRotaryRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }
    sNVSoftRotary* rec = SoftRotary(m[3]);
    // Null means a rotary number above 31 or no state; either way nothing is stored and listeners
    // are not told.
    if (rec == nullptr)
    {
        LOG_ERROR("cSoftRotaryRecipient::%s Invalid Rotary:%d", "EntrypointMessage", int(m[3]));
        return;
    }
    std::memcpy(rec->assignment, m + 4, sizeof rec->assignment);
    Inform(message, sender);
}

ULONG cSoftRotaryRecipient::GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void** raw) const
{
    // With another parameter raw keeps its old value, so callers should preset it.
    if (raw != nullptr && param == PARAM_SOFTROTARY_ASSIGN)
        *raw = SoftRotary(channel);
    return 0;
}

void cSoftRotaryRecipient::BuildSoftRotaryMessage(const sNVSoftRotary& record, UBYTE rotary, cCMNetMessage& message)
{
    if (message.GetLength() < kAssignMessageLength)
        message.SetLength(kAssignMessageLength);
    // Bytes 0 and 1 are not written; the caller has to fill in whatever they must hold.
    UBYTE* m = message.GetData();
    m[2] = PARAM_SOFTROTARY_ASSIGN;
    m[3] = rotary;
    std::memcpy(m + 4, record.assignment, 4);
}

const char* cSoftRotaryRecipient::SoftRotaryTypeStringFromType(int type)
{
    if (type < 0 || type >= kNumSoftRotaryTypes)
    {
        LOG_ERROR("SoftRotaryTypeStringFromType(%d) Arg too large", type);
        return "";
    }
    return kTypeNames[type];
}
