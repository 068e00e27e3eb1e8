#include "processing/holders/selectedaudiochannelholder.h"

#include "processing/holders/holderparts.h"
#include "protocol/core/endpoint.h"

cSelectedAudioChannelDriverHolder::cSelectedAudioChannelDriverHolder(cChannel* channel, cChannelManager* owner,
                                                                     QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cPropertyCleaner(this))
{
    UpdateDrivers(channel);
}

cSelectedAudioChannelDriverHolder::~cSelectedAudioChannelDriverHolder()
{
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
        return;
    }
    *slot = new H(channel, mChannelManager, this);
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
    // Not yet built, in this order: the insert and FX holders.
    UpdateBlock(&mPreampModelDriverHolder, &cSelectedAudioChannelDriverHolder::preampModelDriverHolderChanged, channel);
    UpdateBlock(&mAmmSideChainDriverHolder, &cSelectedAudioChannelDriverHolder::ammSideChainDriverHolderChanged,
                channel);
    // Not yet built: the routing settings holder.
}
