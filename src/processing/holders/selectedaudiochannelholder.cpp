/*
 * Keeps one child holder per processing block and points them all at the channel it is given.
 * Construction and later selections take the same path through UpdateDrivers: an empty slot is
 * filled, registered with the cleaner and announced, and a filled one is only retargeted. The
 * cleaner is given the address of each slot, so it works on the member itself when the destructor
 * runs it.
 */
#include "processing/holders/selectedaudiochannelholder.h"

#include "processing/holders/holderparts.h"
#include "protocol/core/endpoint.h"

cSelectedAudioChannelDriverHolder::cSelectedAudioChannelDriverHolder(cChannel* channel, cChannelManager* owner,
                                                                     QObject* parent, sRoutingBlockMakers routingMakers)
    : cDriverHolder(owner, parent), mCleaner(new cPropertyCleaner(this)), mRoutingMakers(std::move(routingMakers))
{
    // Needs mRoutingMakers already in place, which the initializer list ensures. If the channel is
    // refused, every slot stays null until a later UpdateDrivers brings a processing channel.
    UpdateDrivers(channel);
}

cSelectedAudioChannelDriverHolder::~cSelectedAudioChannelDriverHolder()
{
    // Cleaning has to happen in this body: once it ends, the slots and this class's notify signals
    // are gone.
    cCMNetLocker lock;
    mCleaner->Clean();
}

cDriverHolder* cSelectedAudioChannelDriverHolder::Make(cChannel* channel, cChannelManager* owner)
{
    return new cSelectedAudioChannelDriverHolder(channel, owner, nullptr);
}

template <class H>
void cSelectedAudioChannelDriverHolder::UpdateBlock(H** slot, void (cSelectedAudioChannelDriverHolder::*notify)(),
                                                    cChannel* channel)
{
    if (*slot != nullptr)
    {
        (*slot)->UpdateDrivers(channel);
        // No signal here: the property still holds the same pointer, so bindings to it remain
        // valid.
        return;
    }
    *slot = new H(channel, mChannelManager, this);
    mCleaner->Register(slot);
    (this->*notify)();
}

void cSelectedAudioChannelDriverHolder::UpdateRoutingBlock(
    cDriverHolder** slot, void (cSelectedAudioChannelDriverHolder::*notify)(),
    const std::function<cDriverHolder*(cChannel*, cChannelManager*, QObject*)>& make, cChannel* channel)
{
    if (*slot != nullptr)
    {
        (*slot)->UpdateDrivers(channel);
        return;
    }
    // Calling an empty std::function would throw, so the slot is left null.
    if (!make)
        return;
    *slot = make(channel, mChannelManager, this);
    // A maker may return null; nothing is registered or announced, and the next selection calls it
    // again.
    if (*slot == nullptr)
        return;
    mCleaner->Register(slot);
    (this->*notify)();
}

void cSelectedAudioChannelDriverHolder::UpdateDrivers(cChannel* channel)
{
    if (!holders::IsProcessingChannel(channel))
        return;
    UpdateBlock(&mPreampDriverHolder, &cSelectedAudioChannelDriverHolder::preampDriverHolderChanged, channel);
    UpdateBlock(&mCompDriverHolder, &cSelectedAudioChannelDriverHolder::compDriverHolderChanged, channel);
    UpdateBlock(&mGateDriverHolder, &cSelectedAudioChannelDriverHolder::gateDriverHolderChanged, channel);
    UpdateBlock(&mGeqDriverHolder, &cSelectedAudioChannelDriverHolder::geqDriverHolderChanged, channel);
    UpdateBlock(&mPeqDriverHolder, &cSelectedAudioChannelDriverHolder::peqDriverHolderChanged, channel);
    UpdateBlock(&mHpfDriverHolder, &cSelectedAudioChannelDriverHolder::hpfDriverHolderChanged, channel);
    UpdateRoutingBlock(&mInsertDriverHolder, &cSelectedAudioChannelDriverHolder::insertDriverHolderChanged,
                       mRoutingMakers.insertHolder, channel);
    // Written out because the FX holder takes a fourth constructor argument, which UpdateBlock
    // cannot pass.
    if (mFxDriverHolder != nullptr)
    {
        mFxDriverHolder->UpdateDrivers(channel);
    }
    else
    {
        mFxDriverHolder = new cFXDriverHolder(channel, mChannelManager, this, mRoutingMakers.fxRoutingEditor);
        mCleaner->Register(&mFxDriverHolder);
        emit fxDriverHolderChanged();
    }
    UpdateBlock(&mPreampModelDriverHolder, &cSelectedAudioChannelDriverHolder::preampModelDriverHolderChanged, channel);
    UpdateBlock(&mAmmSideChainDriverHolder, &cSelectedAudioChannelDriverHolder::ammSideChainDriverHolderChanged,
                channel);
    UpdateRoutingBlock(&mRoutingSettingsDriverHolder,
                       &cSelectedAudioChannelDriverHolder::routingSettingsDriverHolderChanged,
                       mRoutingMakers.routingSettingsHolder, channel);
}
