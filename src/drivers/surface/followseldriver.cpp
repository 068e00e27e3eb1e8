/*
 * Turns the console's selection messages into Qt signals. A channel selection is passed on as it
 * comes, while a mix selection is first converted from the console's mix number to a global
 * channel index, using the aux and group counts in the mirror. A recall or state update only
 * requests a scan; the tick that follows sends the selection request prepared in the constructor.
 */
#include "drivers/surface/followseldriver.h"

#include "drivers/surface/surfacemessages.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr UBYTE kFirstGroup = kFirstGroupChannel;  // 72
constexpr UBYTE kFirstAux = kFirstAuxChannel;      // 88
constexpr UBYTE kMain = kMainChannel;              // 104
constexpr UBYTE kBeforeFXSends = kPAFLChannel;     // 106: mix A + G + 1 is the first FX send, 107

// The master strip's number: the connected model's fader-strip count.
int MasterStrip()
{
    // With no model known the result is -1, which no strip byte can equal, so no selection is
    // reported as being on the master strip.
    if (gCMNetSystem == nullptr || gCMNetSystem->mBoxInfo == nullptr)
        return -1;
    const sBoxModelInfo* info = gCMNetSystem->mBoxInfo->GetModelInfo();
    // Strips count from 0, so the count itself is the number after the last fader: with 16 strips
    // per layer, the master is strip 16.
    return info ? info->mStripsPerLayer : -1;
}
}  // namespace

cQtFollowSelDriver::cQtFollowSelDriver(QObject* parent) : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    Register(DEST_LAYER, kParamChannelSelected, 0);
    Register(DEST_LAYER, kParamMixSelected, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    PrepareParamMessage(mMessage, DEST_LAYER, kParamSelectionRequest);
}

int cQtFollowSelDriver::MixNumberToChannel(int m, int auxes, int groups)
{
    // With 4 auxes and 4 groups, mix 3 gives 88 + 3 = 91, mix 5 gives 72 + 1 = 73, mix 8 gives 104
    // and mix 9 gives 106 + 1 = 107. The order of the tests matters, as each one relies on the
    // earlier ranges being excluded.
    if (m < auxes)
        return kFirstAux + m;
    if (m < auxes + groups)
        return kFirstGroup + (m - auxes);
    if (m == auxes + groups)
        return kMain;
    return kBeforeFXSends + (m - auxes - groups);
}

void cQtFollowSelDriver::ActionTick() { Send(mMessage); }

void cQtFollowSelDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE* m = msg.GetData();
    const UBYTE dest = m[1];
    const UBYTE param = m[2];
    switch (dest)
    {
        case DEST_LAYER:
            // Selection messages are read up to byte 6, beyond the three bytes checked above.
            if (msg.GetLength() < kParamMessageLength)
                return;
            if (param == kParamChannelSelected)
            {
                if (m[3] > kHighestStrip)
                    return;
                mLastChannel = m[6];
                // Emitted for repeats too, unlike the mix signal below.
                emit SelChannelSignal(m[5], m[6], int(m[3]) == MasterStrip());
            }
            else if (param == kParamMixSelected)
            {
                const int number = m[3];
                // The same mix number again is dropped. Without the mirror the number cannot be
                // converted, and it is not remembered, so a later message with it is still
                // handled.
                if (number == mLastMixNumber || gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
                    return;
                const UBYTE* config = gCMNetSystem->mNVData->Data().mixerConfig.config;
                const int channel = MixNumberToChannel(number, config[MIXCFG_AUXES], config[MIXCFG_GROUPS]);
                // Tested before anything is stored, so a refused number does not count as the last
                // one and is logged again if it returns.
                if (channel > kLastStripChannel)
                {
                    LOG_ERROR("%s Mix number out of range %d", "cQtFollowSelDriver", number);
                    return;
                }
                mLastMixNumber = number;
                mLastMix = channel;
                emit SelMixSignal(UBYTE(channel));
            }
            return;
        case DEST_REGISTRY:
        case DEST_SCENEMANAGER:
            // The request goes out at the tick, not from within this message's handling.
            if (IsRecallOrStateUpdate(dest, param))
                CMNetRequestScan(this);
            return;
        default: LOG_ERROR("Unexpected destination:%d", int(dest)); return;
    }
}
