// What the dynamics holders share: the standard per-channel driver of a
// block parameter and the release of an object a holder owns (member null,
// notify signal, then delete).  GUI thread, global lock held.
#pragma once

#include "drivers/ownership/propertycleaner.h"
#include "protocol/core/endpoint.h"

class cChannel;

namespace dynamics
{
// Inputs, mixes, FX and Main LR.
bool IsBlockChannel(const cChannel* channel);

// Creates (true) or retargets (false) the driver of `param` of `dest` for
// channel ch: mix 0, inform index ch, per channel, scanned on demand.
inline bool Standard(cDriverCleaner& cleaner, cParamDriver** slot, UBYTE param, eRegistryDest dest, UBYTE ch)
{
    return cleaner.CreateOrRetargetParamDriver(slot, param, dest, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
}

template <class H, class T>
void Release(H* holder, cDriverCleaner& cleaner, T** slot, void (H::*notify)())
{
    T* object = cleaner.Take(slot);
    if (object == nullptr)
        return;
    (holder->*notify)();
    delete object;
}
}  // namespace dynamics
