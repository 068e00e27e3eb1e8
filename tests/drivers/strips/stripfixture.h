// The driver bench with what the strip driver tests add: the local
// responders on demand, and the broadcasts a recipient makes after a recall.
#pragma once

#include "drivers/core/kodriverbase.h"
#include "drivers/responders/responderhub.h"
#include "support/driverfixture.h"
#include "support/hubfixture.h"

struct StripHub : DriverFixture
{
    // withResponders: the local responders answer in the console's place
    // (the hub starts offline).
    explicit StripHub(bool withResponders = false)
    {
        if (withResponders)
            CreateLocalResponders(Hub());
    }
    // What a recipient tells its listeners after a recall or a whole-state
    // update (dest, param, key 0), without the payload that made it.
    void Broadcast(UBYTE dest, UBYTE param) { Inform(dest, param, 0, Param7(dest, param, 0, 0, 0)); }
    // Tells the listeners of (dest, param, key) of msg, as the recipient does
    // once it has applied it.
    void Inform(UBYTE dest, UBYTE param, UWORD key, cCMNetMessage msg)
    {
        cCMNetLocker lock;
        Recipient(dest)->InformListeners(param, key, msg, nullptr);
    }
};

// A registration of one channel's list.
inline sDriverRegistration Reg(int dest, int param, int channel)
{
    return {sDriverRegistration::kOneChannel, eRegistryDest(dest), UBYTE(param), UWORD(channel)};
}
