/*
 * Fills the table of factory functions through which channel code obtains its routing holders
 * without naming their classes. Nothing is built here; each holder is made when its function is
 * called.
 */
#include "routing/sends/routingmakers.h"

#include "processing/holders/selectedaudiochannelholder.h"
#include "routing/fx/fxbackpanel.h"
#include "routing/sends/routingholders.h"
#include "routing/sends/sendpackages.h"

namespace
{
// Gives each block holder class a plain function of one signature, so that its address can be
// stored in the block makers.
template <class H>
cDriverHolder* MakeBlock(cChannel* channel, cChannelManager* owner, QObject* parent)
{
    return new H(channel, owner, parent);
}
}  // namespace

sChannelHolderMakers RoutingChannelHolderMakers()
{
    sChannelHolderMakers makers;
    makers.selectedChannel = [](cChannel* channel, cChannelManager* owner) -> cDriverHolder*
    {
        sRoutingBlockMakers blocks;
        blocks.insertHolder = &MakeBlock<cInsertDriverHolder>;
        blocks.routingSettingsHolder = &MakeBlock<cRoutingSettingsDriverHolder>;
        blocks.fxRoutingEditor = [](UBYTE unit, cChannelManager* channels) -> cFxRoutingEditorBase*
        { return new cQtFxBackPanelDriver(unit, channels); };
        return new cSelectedAudioChannelDriverHolder(channel, owner, nullptr, std::move(blocks));
    };
    // The channel is also the parent, so the holder goes with its strip at the latest.
    makers.sends = [](cChannel* channel, cChannelManager* owner) -> cDriverHolder*
    { return new cRoutingChannelSendDriverHolder(channel, owner, channel); };
    makers.sources = [](cChannel* channel, cChannelManager* owner) -> cDriverHolder*
    { return new cFixedChannelMatrixSourceDriverHolder(channel, owner, channel); };
    return makers;
}
