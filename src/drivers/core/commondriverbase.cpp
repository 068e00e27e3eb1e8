/*
 * Feeds value drivers from two sides: messages carrying the driver's own value go to
 * HandleParamMessage, and the rest at most trigger a re-read through UpdateFromNV. Construction
 * joins the system lists and destruction leaves them. These entries are not in the registration
 * record, so UnregisterAll leaves them standing when a driver is retargeted.
 */
#include "drivers/core/commondriverbase.h"

#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

// Uses the private helper because a virtual call from a constructor would not reach a derived
// override.
cCommonDriverBase::cCommonDriverBase(eCMNetObjectScanStyle style) : cKoDriverBase(style) { AddSystemListeners(); }

cCommonDriverBase::~cCommonDriverBase() { RemoveSystemListeners(); }

void cCommonDriverBase::AddSystemListeners()
{
    cCMNetSystem* hub = gCMNetSystem;
    if (!hub)
        return;
    for (const sSystemListener& l : kSystemListeners)
        hub->AddToInformList(this, UBYTE(l.destination), l.parameter, 0);
}

void cCommonDriverBase::RemoveSystemListeners()
{
    cCMNetSystem* hub = gCMNetSystem;
    if (!hub)
        return;
    for (const sSystemListener& l : kSystemListeners)
        hub->RemoveFromInformList(this, UBYTE(l.destination), l.parameter, 0);
}

void cCommonDriverBase::RegisterSystemListeners() { AddSystemListeners(); }

void cCommonDriverBase::UnregisterSystemListeners() { RemoveSystemListeners(); }

void cCommonDriverBase::Refresh() { UpdateFromNV(false); }

bool cCommonDriverBase::HandleParamMessage(UBYTE*) { return false; }

void cCommonDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.mType != TD_MT_PARAM)
        return;
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("%s Unexpected Length:%u", GetName(), msg.GetLength());
        return;
    }
    UBYTE* data = msg.GetData();
    // Byte 1 is the destination and byte 2 the parameter: an unclaimed message with 2 and 3 there
    // causes a re-read.
    if (!HandleParamMessage(data))
        OtherCMNetMessage(data[1], data);
}

void cCommonDriverBase::OtherCMNetMessage(UBYTE dest, UBYTE* data)
{
    switch (ClassifyOtherMessage(dest, data[2]))
    {
        case eOtherMessage::Refresh: UpdateFromNV(false); break;
        case eOtherMessage::Ignore: break;
        case eOtherMessage::Unexpected: LOG_ERROR("Unexpected destination:%d", int(dest)); break;
    }
}
