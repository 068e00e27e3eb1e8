/*
 * Decides which channels the block holders may bind, and gives their per-channel parameter drivers
 * one common set of arguments.
 */
#include "processing/holders/holderparts.h"

#include "channels/strips/audiochannel.h"

namespace holders
{
bool IsProcessingChannel(const cChannel* channel)
{
    // A range test on enum order: a type inserted between INPUT and MAIN_LR would pass too.
    return channel != nullptr && channel->uiChannelType() >= cChannel::INPUT &&
           channel->uiChannelType() <= cChannel::MAIN_LR;
}

cAudioChannel* ProcessingChannel(cChannel* channel)
{
    return IsProcessingChannel(channel) ? qobject_cast<cAudioChannel*>(channel) : nullptr;
}

bool CreateOrRetargetStandard(cDriverCleaner& cleaner, cParamDriver** slot, UBYTE param, eRegistryDest dest, UBYTE ch)
{
    return cleaner.CreateOrRetargetParamDriver(slot, param, dest, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
}
}  // namespace holders
