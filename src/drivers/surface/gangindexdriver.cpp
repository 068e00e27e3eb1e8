/*
 * Passes the mirror's gang index for one input channel to a virtual hook. Recalls, state updates
 * and gang definition messages all lead to the same re-read, and the driver sends nothing, so it
 * has no scan.
 */
#include "drivers/surface/gangindexdriver.h"

#include "drivers/surface/surfacemessages.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// The first read is left to the owner because the hook is virtual: called from here, it would run
// this class's version and not a subclass's.
cChannelGangIndexDriver::cChannelGangIndexDriver(UBYTE channel) : cKoDriverBase(CMNET_OBJ_SCAN_NONE), mChannel(channel)
{
    RegisterRecallAndStateUpdate(*this);
    Register(DEST_GANG_MANAGER, PARAM_GANG_MANAGER_DEFINITION, 0);
    mRecipient = gCMNetSystem ? gCMNetSystem->mRecipients[DEST_GANG_MANAGER] : nullptr;
}

void cChannelGangIndexDriver::UpdateFromNV()
{
    // The type test also guards the array access below, which uses the channel number as its
    // index.
    if (ChannelType(mChannel) != CH_TYPE_INPUT || gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return;
    GangIndexChanged(gCMNetSystem->mNVData->Data().channels[mChannel].gangIndex);
}

void cChannelGangIndexDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    // The message only says that something may have changed; its payload is ignored and the index
    // comes from the mirror.
    const bool reread =
        (dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE) ||
        (dest == DEST_SCENEMANAGER && (param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL)) ||
        (dest == DEST_GANG_MANAGER && param == PARAM_GANG_MANAGER_DEFINITION);
    if (reread)
        UpdateFromNV();
}
