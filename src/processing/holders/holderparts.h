// What the block holders share: a parameter driver with the standard
// arguments of a per-channel block parameter, the replace-style meter, and
// the release of a driver the holder owns.  Every call runs on the GUI
// thread with the global lock held.
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "metering/drivers/meteringdriver.h"

class cAudioChannel;
class cChannel;

namespace holders
{
// Inputs, mixes, FX and Main LR: the strips a block holder binds.
bool IsProcessingChannel(const cChannel* channel);
// The audio strip of a processing channel, else null.
cAudioChannel* ProcessingChannel(cChannel* channel);

// Creates (true) or retargets (false) a driver of parameter `param` of
// `dest` for global channel `ch`: mix 0, inform index ch, per channel, no
// mix filter, scanned on demand.
bool CreateOrRetargetStandard(cDriverCleaner& cleaner, cParamDriver** slot, UBYTE param, eRegistryDest dest, UBYTE ch);

// Emits the holder's notify signal when `created`.
template <class H>
void NotifyIf(H* holder, bool created, void (H::*notify)())
{
    if (created)
    {
        (holder->*notify)();
    }
}

// Replaces the meter in *slot: a new driver (when `wanted`) is stored and
// registered, the notify signal emitted, and only then the old one deleted.
template <class H>
void ReplaceMeter(H* holder, cDriverCleaner& cleaner, cMeteringDriver** slot, void (H::*notify)(), bool wanted,
                  cMeteringDriverBase::eMeterSource source, int index, int point, cMeteringDriverBase::eMeterSide side)
{
    cMeteringDriver* old = cleaner.Take(slot);
    if (wanted)
    {
        *slot = new cMeteringDriver(source, index, point, side);
        cleaner.Register(slot);
    }
    if (old != nullptr || *slot != nullptr)
    {
        (holder->*notify)();
    }
    delete old;
}

// Takes a driver out of the cleaner: the member becomes null, the notify
// signal is emitted, then the driver is deleted.
template <class H, class T>
void Release(H* holder, cDriverCleaner& cleaner, T** slot, void (H::*notify)())
{
    T* object = cleaner.Take(slot);
    if (object == nullptr)
        return;
    (holder->*notify)();
    delete object;
}
}  // namespace holders
