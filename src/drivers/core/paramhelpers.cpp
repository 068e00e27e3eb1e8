/*
 * Turns a parameter's address into what a driver works with: a message ready to send, its
 * registrations, and the recipient that supplies its range. It keeps no state of its own, and the
 * hub is looked up afresh on every call.
 */
#include "drivers/core/paramhelpers.h"

#include "protocol/core/recipient.h"
#include "protocol/core/system.h"

void BuildParamMessage(cCMNetMessage& msg, eRegistryDest dest, UBYTE param, UBYTE ch, UBYTE mix)
{
    msg.SetLength(kParamMessageLength);
    msg.SetType(TD_MT_PARAM);
    msg.SetFramingFlag(0);
    msg.SetTag(0);
    UBYTE* m = msg.GetData();
    m[0] = UBYTE(dest);
    m[1] = UBYTE(dest);
    m[2] = param;
    m[3] = ch;
    m[4] = mix;
    // The value slot of an ordinary parameter starts out as zero; a driver fills it in just before
    // sending.
    m[5] = 0;
    m[6] = 0;
}

void RegisterParamInterests(cKoDriverBase& driver, eRegistryDest dest, UBYTE param, UBYTE ch, UBYTE informIndex,
                            bool perChannel)
{
    if (!perChannel)
    {
        driver.Register(dest, param, 0);
        return;
    }
    driver.Register(dest, param, ch);
    if (informIndex != kNoInformIndex)
    {
        driver.Register(DEST_REGISTRY, kRegistryParamPasteReset, informIndex);
        driver.Register(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, informIndex);
    }
}

cRecipientBase* RecipientOfDest(eRegistryDest dest)
{
    cCMNetSystem* hub = gCMNetSystem;
    if (!hub || int(dest) < 0 || int(dest) >= kRegistryDestCount)
        return nullptr;
    return hub->mRecipients[dest];
}

int RangeMin(const cRecipientBase* recipient, UBYTE param, UBYTE mix, UBYTE ch)
{
    // One 64-bit word carries both bounds: 0x0000001200000000 gives 0 here and 18 in RangeMax.
    return recipient ? int(ULONG(recipient->GetNVValueRangeForParam(param, mix, ch))) : 0;
}

int RangeMax(const cRecipientBase* recipient, UBYTE param, UBYTE mix, UBYTE ch)
{
    return recipient ? int(ULONG(recipient->GetNVValueRangeForParam(param, mix, ch) >> 32)) : 0;
}
