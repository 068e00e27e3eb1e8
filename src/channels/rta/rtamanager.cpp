/*
 * Keeps the mode menu and the channel menu of one analyser in step with its core driver. Menu
 * picks go out through setFollowMode and setFixedChannel, which turn the current rows into values
 * for the core driver. Changes come back through its UpdateModels signal, which moves both menus
 * and the source channel, and through InvalidateChannelModel, which rebuilds the channel rows. The
 * constructor must set the mode row and the source channel before it first fills the channel menu,
 * because that step reads both.
 */
#include "channels/rta/rtamanager.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"
#include "services/connection/connectionmanager.h"

namespace
{

constexpr int kMenuItemType = 0;

}  // namespace

cRTAManager::cRTAManager(UBYTE rtaIndex, cConnectionManager* connectionManager, cChannelManager* channelManager,
                         cQtUserPermissionManager* permissionManager, QObject* parent)
    : QObject(parent), mRtaIndex(rtaIndex), mChannelManager(channelManager), mConnectionManager(connectionManager)
{
    {
        // The inner block ends the lock once the drivers exist, so the menus below are built
        // without it.
        cCMNetLocker lock;
        mBiasDriver = MakeSetting(PARAM_BIAS);
        mAvgDriver = MakeSetting(PARAM_AVERAGE);
        mMaxDriver = MakeSetting(PARAM_MAX);
        mOpacityDriver = MakeSetting(PARAM_OPACITY);
        mBarLineDriver = MakeSetting(PARAM_BAR_LINE);
        mFreqWeightDriver = MakeSetting(PARAM_FREQ_WEIGHT);
        mStereoModeDriver = MakeSetting(PARAM_STEREO_MODE);
        mPeakModeDriver = MakeSetting(PARAM_PEAK_MODE);
        mCoreDriver = new cRTACoreDriver(rtaIndex, connectionManager, channelManager, permissionManager);
    }
    // Starting on the main LR channel lets the first UpdateChannelModelSlot select its row;
    // without a channel manager this stays null and no row is restored.
    mSourceChannel = channelManager ? channelManager->mainLRChannel() : nullptr;
    // Row 0 means FOLLOW_PAFL on RTA 0 but FOLLOW_SELECTED on any other index, so go by a row's
    // value and not by its position.
    const QList<sMenuEntry> modes =
        rtaIndex == 0
            ? QList<sMenuEntry>{{QStringLiteral("PAFL"), kMenuItemType, cRTACoreDriver::FOLLOW_PAFL},
                                {QStringLiteral("Fixed Ch"), kMenuItemType, cRTACoreDriver::FOLLOW_FIXED}}
            : QList<sMenuEntry>{{QStringLiteral("Selected Ch"), kMenuItemType, cRTACoreDriver::FOLLOW_SELECTED},
                                {QStringLiteral("Fixed Ch"), kMenuItemType, cRTACoreDriver::FOLLOW_FIXED}};
    mModeModel = new cMenuModel(QStringLiteral("RTAModeModel"), modes, this);
    mModeModel->setCurrentIndex(0);
    mChannelModel = new cMenuModel(QStringLiteral("RTAChannelModel"), this);
    UpdateChannelModelSlot();
    // Queued, so the rows are replaced from the event loop and not in the middle of the driver's
    // emit.
    connect(mCoreDriver, &cRTACoreDriver::InvalidateChannelModel, this, &cRTAManager::UpdateChannelModelSlot,
            Qt::QueuedConnection);
    connect(mCoreDriver, &cRTACoreDriver::UpdateModels, this, &cRTAManager::UpdateModelsSlot);
}

cRTAManager::~cRTAManager()
{
    // Held to the end of the body. The two menus are children of this object and go later, in the
    // QObject destructor, after the lock is released.
    cCMNetLocker lock;
    delete mBiasDriver;
    delete mAvgDriver;
    delete mMaxDriver;
    delete mOpacityDriver;
    delete mBarLineDriver;
    delete mFreqWeightDriver;
    delete mStereoModeDriver;
    delete mPeakModeDriver;
    delete mCoreDriver;
}

cParamDriver* cRTAManager::MakeSetting(UBYTE param) const
{
    return new cParamDriver(param, DEST_RTA, mRtaIndex, 0, mRtaIndex, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
}

UBYTE cRTAManager::CurrentChannel() const
{
    const iQtMenuItemInterface* item = mChannelModel->itemAtCurrentIndex();
    return item ? UBYTE(item->value()) : cRTACoreDriver::kNoChannel;
}

void cRTAManager::UpdateChannelModelSlot()
{
    // The items stay the model's children after clear(): delete them once
    // no view holds them any more.
    const QList<iQtMenuItemInterface*> old = mChannelModel->items()->items();
    mChannelModel->items()->clear();
    for (iQtMenuItemInterface* item : old)
        item->deleteLater();
    // "None" has to stay row 0, because UpdateModelsSlot falls back to row 0 for a channel it
    // cannot find.
    mChannelModel->AddItem(QStringLiteral("None"), kMenuItemType, cRTACoreDriver::kNoChannel);
    if (mChannelManager)
    {
        auto addList = [this](const cChannelManager::tChannelList* list)
        {
            if (!list)
                return;
            for (cChannel* channel : list->items())
                mChannelModel->AddChannelItem(channel, kMenuItemType, channel->channelIndex());
        };
        addList(mChannelManager->configuredInputChannels());
        addList(mChannelManager->configuredGroupChannels());
        addList(mChannelManager->configuredAuxChannels());
        if (cChannel* mainLR = mChannelManager->mainLRChannel())
            mChannelModel->AddChannelItem(mainLR, kMenuItemType, mainLR->channelIndex());
        addList(mChannelManager->configuredMatrixChannels());
    }
    emit rtaChannelModelChanged();
    // The rebuild replaced the rows, so the present mode and source channel are replayed to select
    // the matching row again.
    if (mSourceChannel)
        UpdateModelsSlot(UBYTE(mModeModel->CurrentValue()), UBYTE(mSourceChannel->channelIndex()));
}

void cRTAManager::UpdateModelsSlot(UBYTE mode, UBYTE channel)
{
    const int modeRow = mModeModel->indexForValue(mode);
    if (modeRow < 0)
        LOG_ERROR("cRTAManager::%s() Invalid Mode Selected: %d", "UpdateModelsSlot", int(mode));
    else
        mModeModel->setCurrentIndex(modeRow);
    const int channelRow = mChannelModel->indexForValue(channel);
    // A channel without a row shows as "None", but SetSourceChannel still gets its index, so the
    // source may be a channel the menu does not list.
    mChannelModel->setCurrentIndex(channelRow < 0 ? 0 : channelRow);
    SetSourceChannel(channel);
}

void cRTAManager::SetSourceChannel(UBYTE channel)
{
    cChannel* source = mChannelManager && channel != cRTACoreDriver::kNoChannel
                           ? mChannelManager->GetAudioChannelByIndex(channel)
                           : nullptr;
    // Comparing first keeps a replay of the same channel, as after a rebuild, from signalling a
    // change.
    if (source == mSourceChannel)
        return;
    mSourceChannel = source;
    emit rtaSourceChannelChanged();
}

void cRTAManager::setFollowMode(int ModeMenuIndex)
{
    if (ModeMenuIndex < 0 || ModeMenuIndex >= mModeModel->items()->count())
        return;
    mCoreDriver->SetFollowMode(UBYTE(mModeModel->ItemAt(ModeMenuIndex)->value()), CurrentChannel());
}

void cRTAManager::setFixedChannel(int)
{
    // The channel menu must already stand on the new row when this is called, as the channel is
    // read from there.
    const UBYTE channel = CurrentChannel();
    mCoreDriver->SetFixedChannel(channel);
    // Moves the source at once, without waiting for UpdateModels from the core driver.
    SetSourceChannel(channel);
}
