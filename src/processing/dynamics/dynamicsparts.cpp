/*
 * Tells, by a range test, which channel types get dynamics drivers; null gets none.
 */
#include "processing/dynamics/dynamicsparts.h"

#include "channels/strips/channel.h"

namespace dynamics
{
bool IsBlockChannel(const cChannel* channel)
{
    // The test relies on the enumerators from INPUT to MAIN_LR being contiguous.
    return channel != nullptr && channel->uiChannelType() >= cChannel::INPUT &&
           channel->uiChannelType() <= cChannel::MAIN_LR;
}
}  // namespace dynamics
