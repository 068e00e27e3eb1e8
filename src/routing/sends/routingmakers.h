// The makers of every holder the channel model keeps: the selected-channel
// holder with its insert and routing-settings blocks and the FX unit's
// routing editor, the send holder of each audio channel and the source
// holder of each matrix.  The composition root hands them to the channel
// manager.
#pragma once

#include "channels/strips/channelholdermakers.h"

sChannelHolderMakers RoutingChannelHolderMakers();
