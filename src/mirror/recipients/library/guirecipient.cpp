/*
 * Hands each parameter message to Inform whatever its parameter number; since nothing is stored,
 * setting a value just reports success, and reading one returns 0 and leaves the caller's raw
 * pointer as it was.
 */
#include "mirror/recipients/library/guirecipient.h"

#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

namespace
{
constexpr size_t kRecipientParams = 49;
constexpr size_t kRecipientChannels = 256;
}  // namespace

cGUIRecipient::cGUIRecipient(cNVData* nvData) : cCMNetRecipient(nvData, kRecipientParams, kRecipientChannels) {}

cGUIRecipient::~cGUIRecipient() = default;

void cGUIRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    Inform(msg, sender);  // refuses (and logs) a message too short for its key
}

bool cGUIRecipient::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE, const void*) { return true; }

ULONG cGUIRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE, const void**) const { return 0; }
