/*
 * Keeps the key source and key filter of one dynamics block in step with the console. A menu
 * choice runs from setRoutingIndex through SetSource, which caches it and requests a scan, to
 * ActionTick, which sends it. The way back is separate: EntrypointMessage has the stored route
 * read again, and the signal from that read moves the menu's current row. Both directions identify
 * a source by channel index, with the block's own channel standing for self keyed.
 */
#include "processing/dynamics/sidechain.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "drivers/core/paramhelpers.h"
#include "drivers/routing/routinghelpers.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "processing/dynamics/dynamicsparts.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/log.h"

namespace
{
// Compared with byte 2 of a parameter message: 2 and 3 count when byte 1 is DEST_SCENEMANAGER, 19
// when it is DEST_REGISTRY.
constexpr UBYTE kSceneParamRecall = 2;
constexpr UBYTE kSceneParamShowRecall = 3;
constexpr UBYTE kRegistryParamWholeState = 19;
}  // namespace

// --- routing driver ------------------------------------------------------------

cSideChainRoutingDriver::cSideChainRoutingDriver(UBYTE ownChannel, eRegistryDest dest, UBYTE sinkType,
                                                 UBYTE sourceParam, eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mDest(dest), mSinkType(sinkType), mSourceParam(sourceParam), mOwnChannel(ownChannel),
      mRouter(RoutingRecipient())
{
    Attach();
}

// The message carries the own channel, so SetChannel has to build it anew along with the
// registrations.
void cSideChainRoutingDriver::Attach()
{
    RegisterRouteInterests(*this);
    BuildParamMessage(mMessage, mDest, mSourceParam, mOwnChannel, 0);
}

void cSideChainRoutingDriver::SetChannel(UBYTE ownChannel)
{
    UnregisterAll();
    mOwnChannel = ownChannel;
    Attach();
    ReadRoute();
}

void cSideChainRoutingDriver::SetSource(UWORD index, UBYTE type)
{
    bool changed;
    {
        cDriverMutexLocker lock(mMutex);
        // Index and type are compared and stored under one lock, so that ActionTick cannot pair a
        // new index with an old type.
        changed = index != mIndex || type != mType;
        mIndex = index;
        mType = type;
    }
    if (changed)
        CMNetRequestScan(this);
}

UWORD cSideChainRoutingDriver::CachedIndex() const
{
    cDriverMutexLocker lock(mMutex);
    return mIndex;
}

UBYTE cSideChainRoutingDriver::CachedType() const
{
    cDriverMutexLocker lock(mMutex);
    return mType;
}

void cSideChainRoutingDriver::ReadRoute()
{
    const sNVRouting route = StoredRoute(mRouter, mOwnChannel, mSinkType);
    {
        cDriverMutexLocker lock(mMutex);
        mIndex = route.index;
        mType = route.type;
    }
    // A route of type 0 is reported with the own channel as its index, because the self-keyed row
    // of the menu holds that value: on channel 5 the signal carries 5, 5, 0. The cache keeps the
    // index as it was read.
    emit UpdateRoutingDataSignal(mOwnChannel, route.type != 0 ? UWORD(route.index) : UWORD(mOwnChannel), route.type);
}

void cSideChainRoutingDriver::ActionTick()
{
    UWORD index;
    UBYTE type;
    {
        cDriverMutexLocker lock(mMutex);
        index = mIndex;
        type = mType;
    }
    // Byte 5 has room for one byte of the index. For type 0 the cached index is ignored.
    mMessage[5] = type != 0 ? UBYTE(index) : mOwnChannel;
    mMessage[6] = 0;
    Send(mMessage);
}

void cSideChainRoutingDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == DEST_ROUTER)
    {
        // Bytes 5 and 6 name the sink here, so a route into another channel or another kind of
        // sink causes no read. The messages tested further down are not narrowed to a sink.
        if ((param == PARAM_ROUTER_DISCONNECT || param == PARAM_ROUTER_CONNECT) && msg[5] == mOwnChannel &&
            msg[6] == mSinkType)
            ReadRoute();
        return;
    }
    if ((dest == DEST_SCENEMANAGER && (param == kSceneParamRecall || param == kSceneParamShowRecall)) ||
        (dest == DEST_REGISTRY && param == kRegistryParamWholeState))
        ReadRoute();
}

// --- package ---------------------------------------------------------------------

cSideChainDriverPackage::cSideChainDriverPackage(cChannelManager* owner, eRegistryDest dest, UBYTE sinkType,
                                                 UBYTE sourceParam, UBYTE filterTypeParam, UBYTE filterFreqParam,
                                                 UBYTE filterInParam, cChannel* channel, QObject* parent)
    : QObject(parent), mOwner(owner), mDest(dest), mFilterTypeParam(filterTypeParam), mFilterFreqParam(filterFreqParam),
      mFilterInParam(filterInParam), mCleaner(new cDriverCleaner(this))
{
    const UBYTE own = UBYTE(channel != nullptr ? channel->channelIndex() : 0);
    mRoutingDriver = new cSideChainRoutingDriver(own, dest, sinkType, sourceParam, CMNET_OBJ_SCAN_ON_DEMAND);
    // Connected before UpdateDrivers, whose route read can emit the first signal.
    connect(mRoutingDriver, &cSideChainRoutingDriver::UpdateRoutingDataSignal, this,
            &cSideChainDriverPackage::UpdateRoutingDataSlot);
    mOwnChannel = own;
    // UpdateDrivers returns early for a null or non-block channel; building here gives the menu
    // its rows in that case too.
    BuildSourceMenu();
    UpdateDrivers(channel);
    if (mOwner != nullptr)
        connect(mOwner, &cChannelManager::mixerConfigChanged, this, &cSideChainDriverPackage::MixerConfigChangedSlot);
}

cSideChainDriverPackage::~cSideChainDriverPackage()
{
    cCMNetLocker lock;
    mCleaner->Clean();
    // The routing driver has no QObject parent and is deleted by hand. The menu model is a child
    // of the package and goes with it, after its items.
    delete mRoutingDriver;
    if (mRoutingModel != nullptr)
        DeleteModelItems(mRoutingModel->items());
}

void cSideChainDriverPackage::UpdateDrivers(cChannel* channel)
{
    if (!dynamics::IsBlockChannel(channel))
        return;
    mOwnChannel = UBYTE(channel->channelIndex());
    const auto standard = [this](cParamDriver** slot, UBYTE param)
    { return dynamics::Standard(*mCleaner, slot, param, mDest, mOwnChannel); };
    if (standard(&mFilterType, mFilterTypeParam))
        emit scFilterTypeChanged();
    if (standard(&mFilterFreq, mFilterFreqParam))
        emit scFilterFreqChanged();
    if (standard(&mFilterIn, mFilterInParam))
        emit scFilterInChanged();
    // The order matters: the rows are built from the new mOwnChannel, and they must be in place
    // before SetChannel reads the route, since the slot looks up the reported index among them.
    BuildSourceMenu();
    mRoutingDriver->SetChannel(mOwnChannel);
}

void cSideChainDriverPackage::BuildSourceMenu()
{
    if (mRoutingModel == nullptr)
        mRoutingModel = new cMenuModel(QStringLiteral("SCRoutingModel"), this);
    DeleteModelItems(mRoutingModel->items());
    mRoutingModel->setCurrentIndex(-1);
    emit scRoutingModelChanged();
    mRoutingModel->AddItem(QStringLiteral("Self Keyed"), 0, mOwnChannel);
    if (mOwner != nullptr)
    {
        const auto addList = [this](const cChannelManager::tChannelList* list)
        {
            // The own channel is left out because the self-keyed row already holds its index, and
            // a second row of that value would make the lookup by value ambiguous. On channel 5,
            // row 0 has type 0 and value 5, while channel 7 is added with type 13 and value 7.
            for (cChannel* channel : list->items())
                if (channel != nullptr && channel->channelIndex() != mOwnChannel)
                    mRoutingModel->AddChannelItem(channel, cSideChainRoutingDriver::kSourceTypeChannel,
                                                  channel->channelIndex());
        };
        addList(mOwner->configuredInputChannels());
        addList(mOwner->configuredGroupChannels());
        addList(mOwner->configuredAuxChannels());
        const cChannel* mainLR = mOwner->mainLRChannel();
        if (mainLR != nullptr && mainLR->channelIndex() != mOwnChannel)
            mRoutingModel->AddItem(QStringLiteral("Main"), cSideChainRoutingDriver::kSourceTypeChannel,
                                   mainLR->channelIndex());
        addList(mOwner->configuredMatrixChannels());
    }
    emit scRoutingModelChanged();
}

void cSideChainDriverPackage::setRoutingIndex(int index)
{
    if (mRoutingModel == nullptr || index < 0 || index >= mRoutingModel->items()->count())
        return;
    const iQtMenuItemInterface* item = mRoutingModel->ItemAt(index);
    if (item == nullptr)
        return;
    // The current row is not moved here; that waits for the route to be reported.
    mRoutingDriver->SetSource(UWORD(item->value()), UBYTE(item->type()));
}

void cSideChainDriverPackage::UpdateRoutingDataSlot(UWORD Channel, UWORD Index, UBYTE /*Type*/)
{
    // A queued signal can arrive after the package has moved to another channel; the channel it
    // carries shows that it is out of date.
    if (Channel != mOwnChannel || mRoutingModel == nullptr)
        return;
    const int row = mRoutingModel->indexForValue(Index);
    if (row < 0)
    {
        LOG_ERROR("Invalid Channel Index %d or Invalid MenuModel", int(Index));
        return;
    }
    mRoutingModel->setCurrentIndex(row);
}

void cSideChainDriverPackage::MixerConfigChangedSlot() { BuildSourceMenu(); }
