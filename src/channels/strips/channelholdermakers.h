// The makers of the driver holders that the channel model keeps but whose
// classes live in the processing layer above it.  The composition root
// fills them in; a maker left empty makes nothing.
#pragma once

#include <functional>

class cChannel;
class cChannelManager;
class cDriverHolder;

struct sChannelHolderMakers
{
    // The holder of the selected audio channel's processing drivers, made
    // at the first audio selection with (channel, channel manager as owner)
    // and no parent; the selection manager owns it.  Called with the global
    // lock held.
    std::function<cDriverHolder*(cChannel*, cChannelManager*)> selectedChannel;
    // The send holder of an audio channel (input, aux, group, FX return,
    // Main LR) and the source holder of a matrix, each made with (channel,
    // channel manager as owner) and the channel as parent the first time the
    // channel's `sends` or `sources` is read; the channel keeps it there.
    // Called with the global lock held.
    std::function<cDriverHolder*(cChannel*, cChannelManager*)> sends;
    std::function<cDriverHolder*(cChannel*, cChannelManager*)> sources;
};
