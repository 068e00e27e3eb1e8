/*
 * Writes control-setup slot assignments from parameter messages into the shared state, and
 * supplies the names of the control types. The message type and length are checked before the
 * fields are read. Listeners are informed after the write, so they find the new slot already in
 * the state. An assignment out of range is logged but still forwarded, whereas an unknown
 * parameter is logged and dropped.
 */
#include "mirror/recipients/surface/kxcontrolrecipient.h"

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 14;
constexpr ULONG kRecipientChannels = 256;

const std::map<int, const char*> kControlTypeNames = {
    {0, "Unassigned"}, {1, "Send Level Fader"}, {2, "Main Level Fader"}, {3, "Mute"},
    {4, "Assign"},     {5, "Assign Radio"},     {6, "DCA Level Fader"},  {7, "Mute Group"},
    {8, "Softkey"},    {9, "Scene Recall"},     {10, "Meter"},           {11, "DCA Mute"},
};
}  // namespace

cKXControlRecipient::cKXControlRecipient(cNVData* data) : cCMNetRecipient(data, kRecipientParams, kRecipientChannels) {}

cKXControlRecipient::~cKXControlRecipient() = default;

void cKXControlRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    const ULONG length = message.GetLength();
    const UBYTE* m = message.GetData();
    if (length < kParamMessageLength)
    {
        LOG_ERROR("cKXControlRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }
    const UBYTE param = m[2];
    if (param == PARAM_KXCONTROL_SETUP_ASSIGN_TO_SLOT)
    {
        // The value occupies bytes 7 to 10, so this parameter needs more than the common header.
        if (length < kAssignMessageLength)
        {
            LOG_ERROR("cKXControlRecipient::%s PARAM_KXCONTROL_SETUP_ASSIGN_TO_SLOT Unexpected Length:%u",
                      "EntrypointMessage", unsigned(length));
            return;
        }
        const UBYTE slot = m[3];
        // Byte 4 is shared: the low three bits are the tab, the upper five go to byte1. 0x2B gives
        // tab 3 and byte1 5.
        const UBYTE tab = m[4] & 0x07;
        // Three bits can also hold 6 and 7, so the mask alone does not keep the tab inside the
        // table.
        if (tab < kNumControlSetupTabs && slot < kNumControlSetupSlots && mNVData != nullptr)
        {
            sNVControlSlot& s = mNVData->Data().controlSetup[tab].entries[slot];
            s.control = m[5];
            s.byte1 = UBYTE(m[4] >> 3);
            s.type = m[6];
            // Low half first: bytes 34 12 78 56 give 0x56781234.
            s.value = ULONG(ReadLE16(m + 7)) | (ULONG(ReadLE16(m + 9)) << 16);
        }
        else
        {
            LOG_ERROR("cKXControlRecipient::%s PARAM_KXCONTROL_SETUP_ASSIGN_TO_SLOT Invalid Range: Tab:%d, SlotId:%d",
                      "EntrypointMessage", int(tab), int(slot));
        }
    }
    else if (param != PARAM_KXCONTROL_SETUP_13)
    {
        LOG_ERROR("cKXControlRecipient Unhandled Param:%d Index:%d", int(param), int(m[3]));
        return;
    }
    Inform(message, sender);
}

ULONG cKXControlRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE, const void**) const { return 0; }

const std::map<int, const char*>& cKXControlRecipient::ControlTypeNames() { return kControlTypeNames; }

const char* cKXControlRecipient::ControlTypeName(int type)
{
    // The result points to a string literal or "", so it is never null and callers need not free
    // it.
    const auto it = kControlTypeNames.find(type);
    return it != kControlTypeNames.end() ? it->second : "";
}
