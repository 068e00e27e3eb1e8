/*
 * Relays surface option messages to listeners without keeping their content. EntrypointMessage
 * checks type and length, then asks SetNVValueForParam whether to go on to Inform; as that accepts
 * everything, each parameter message of sufficient length is passed on.
 */
#include "mirror/recipients/surface/surfaceoptionsrecipient.h"

#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 30;
constexpr ULONG kRecipientChannels = 256;
}  // namespace

cSurfaceOptionsRecipient::cSurfaceOptionsRecipient(cNVData* data)
    : cCMNetRecipient(data, kRecipientParams, kRecipientChannels)
{
}

cSurfaceOptionsRecipient::~cSurfaceOptionsRecipient() = default;

void cSurfaceOptionsRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    if (message.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cSurfaceOptionsRecipient::%s Unexpected Length:%u", "EntrypointMessage",
                  unsigned(message.GetLength()));
        return;
    }
    const UBYTE* m = message.GetData();
    // Bytes 5 and 6 form a little-endian value; the length check above covers them.
    if (SetNVValueForParam(ReadLE16(m + 5), m[3], m[4], m[2], nullptr))
        Inform(message, sender);
}

bool cSurfaceOptionsRecipient::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE, const void*) { return true; }
