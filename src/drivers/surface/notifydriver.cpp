/*
 * Entry goes through the registration made in the constructor plus, when mWatchRecalls is set, the
 * entries of kRecallListeners added directly to gCMNetSystem. All of them end in the same handler,
 * which ignores the message, so a receiver of notify() must re-read whatever it shows.
 */
#include "drivers/surface/notifydriver.h"

#include "drivers/core/dummyparent.h"
#include "protocol/core/system.h"

namespace
{
// The recall and whole-state listeners, entered straight into the
// recipients' lists.
struct sRecallListener
{
    UBYTE dest;
    UBYTE param;
};
constexpr sRecallListener kRecallListeners[] = {
    {DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL},
    {DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL},
    {DEST_REGISTRY, PARAM_BASE_NV_UPDATE},
};
}  // namespace

cQtNotifyDriver::cQtNotifyDriver(UBYTE param, eRegistryDest dest, UBYTE index, bool watchRecalls)
    : QObject(&gQtNotifyDriverDummyParent), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND), mParam(param), mDest(dest),
      mIndex(index), mWatchRecalls(watchRecalls)
{
    if (mWatchRecalls && gCMNetSystem)
        for (const sRecallListener& l : kRecallListeners)
            gCMNetSystem->AddToInformList(this, l.dest, l.param, 0);
    // kAnyIndex (255) becomes channel 0; an index such as 5 registers on channel 5.
    Register(mDest, mParam, mIndex == kAnyIndex ? 0 : mIndex);
}

cQtNotifyDriver::~cQtNotifyDriver()
{
    // Must mirror the constructor's list, destination, parameter and channel 0 alike.
    if (mWatchRecalls && gCMNetSystem)
        for (const sRecallListener& l : kRecallListeners)
            gCMNetSystem->RemoveFromInformList(this, l.dest, l.param, 0);
}

void cQtNotifyDriver::EntrypointMessage(cCMNetMessage&) { emit notify(); }
