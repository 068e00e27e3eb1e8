// Follows the gang (0-7, or 255 for none) of one input channel.  It only
// reads; the QML face overrides the hook and shows the value.
#pragma once

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

class cRecipientBase;

class cChannelGangIndexDriver : public cKoDriverBase
{
public:
    static constexpr UBYTE kNoGang = 255;

    // Caller holds the global lock; the owner calls UpdateFromNV once after.
    explicit cChannelGangIndexDriver(UBYTE channel);

    void EntrypointMessage(cCMNetMessage& msg) override;

    // For an input channel, GangIndexChanged with the mirror's gang index;
    // any other channel does nothing.  Dispatch thread or under the global lock.
    void UpdateFromNV();
    // Called on every re-read, changed or not.  Stores the index here.
    virtual void GangIndexChanged(UBYTE gangIndex) { mGangIndex = gangIndex; }

    UBYTE Channel() const { return mChannel; }
    UBYTE GangIndex() const { return mGangIndex; }

private:
    UBYTE mChannel;
    UBYTE mGangIndex = kNoGang;
    cRecipientBase* mRecipient = nullptr;
};
