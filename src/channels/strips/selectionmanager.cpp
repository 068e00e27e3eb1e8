/*
 * Keeps the selected channel and mix, and moves them on requests from the interface, the console's
 * surface, configuration changes and recalls. All of these end in setChannel and setMix, which
 * update the strips' selected state, the processing drivers and the channel manager before they
 * signal the change. The console's own last selection is remembered even while following is off,
 * so that turning it on can catch up. setChannel clears the notice and leaves mOnMasterStrip
 * alone, so callers set either one after it.
 */
#include "channels/strips/selectionmanager.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/surface/followseldriver.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"
#include "services/settings/persistentlocalsettings.h"

namespace
{
// Null counts as not audio, so a true result also guards the casts to cAudioChannel below.
bool IsAudio(const cChannel* channel) { return channel != nullptr && channel->isAudioChannel(); }

// The strips whose processing the holder binds: inputs, mixes, FX and Main LR.
bool HasProcessing(const cChannel* channel)
{
    // Depends on the order of the enum: a type added between INPUT and MAIN_LR would count as
    // having processing.
    return channel != nullptr && channel->uiChannelType() >= cChannel::INPUT &&
           channel->uiChannelType() <= cChannel::MAIN_LR;
}
}  // namespace

// The console selection starts at Main LR, so turning following on before the console has reported
// anything selects that. The initialisers use the parameter because mChannelManager is declared,
// and so initialised, after both members.
cSelectionManager::cSelectionManager(cChannelManager* channelManager, QObject* parent, sChannelHolderMakers makers)
    : QObject(parent), mConsoleChannel(channelManager->mainLRChannel()), mConsoleMix(channelManager->mainLRChannel()),
      mChannelManager(channelManager), mMakers(std::move(makers))
{
    {
        cCMNetLocker lock;
        mFollowSelectDriver = new cQtFollowSelDriver(nullptr);
    }
    connect(mFollowSelectDriver, &cQtFollowSelDriver::SelChannelSignal, this, &cSelectionManager::FollowSelChannelSlot);
    connect(mFollowSelectDriver, &cQtFollowSelDriver::SelMixSignal, this, &cSelectionManager::FollowSelMixSlot);
    cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
    connect(settings->followSelectChannel(), &cPersistentSettingBool::valueChanged, this,
            &cSelectionManager::FollowSelectChannelChangedSlot);
    connect(settings->followSelectMix(), &cPersistentSettingBool::valueChanged, this,
            &cSelectionManager::FollowSelectMixChangedSlot);
    connect(channelManager, &cChannelManager::mixerConfigChanged, this, &cSelectionManager::MixerConfigSlot);
    connect(channelManager, &cChannelManager::routingTypeSinkFxLeftFinished, this, &cSelectionManager::MixerConfigSlot);
}

cSelectionManager::~cSelectionManager()
{
    cCMNetLocker lock;
    cQtFollowSelDriver* driver = mFollowSelectDriver;
    // Cleared and announced before the delete, so that a listener reading the property gets null
    // and not a dying driver.
    mFollowSelectDriver = nullptr;
    emit followSelectDriverChanged();
    delete driver;
    delete mChannelDrivers;
    mChannelDrivers = nullptr;
}

bool cSelectionManager::FollowChannel() { return cPersistentLocalSettings::Instance()->followSelectChannel()->value(); }

bool cSelectionManager::FollowMix() { return cPersistentLocalSettings::Instance()->followSelectMix()->value(); }

void cSelectionManager::setChannel(cChannel* channel)
{
    // Selecting the same channel again also leaves a standing notice in place.
    if (channel == mChannel)
        return;
    if (mChannel != nullptr)
    {
        mChannel->setSelected(false);
        // Without this, a stereo change on a deselected strip would still rebind the drivers, and
        // selecting it again would connect it twice.
        if (IsAudio(mChannel))
            disconnect(static_cast<cAudioChannel*>(mChannel), &cAudioChannel::isStereoChanged, this,
                       &cSelectionManager::UpdateChannelStereoSlot);
    }
    mChannel = channel;
    if (channel != nullptr)
    {
        channel->setSelected(true);
        if (IsAudio(channel))
            connect(static_cast<cAudioChannel*>(channel), &cAudioChannel::isStereoChanged, this,
                    &cSelectionManager::UpdateChannelStereoSlot);
    }
    UpdateChannelDrivers();
    SetNotice(QString());
    emit channelChanged();
}

void cSelectionManager::SetNotice(const QString& notice)
{
    if (notice == mNotice)
        return;
    mNotice = notice;
    emit noticeChanged();
}

QObject* cSelectionManager::channelDrivers() const { return mChannelDrivers; }

void cSelectionManager::UpdateChannelDrivers()
{
    // Null or a strip without processing leaves the holder bound to the strip it had before.
    if (!HasProcessing(mChannel))
        return;
    cCMNetLocker lock;
    if (mChannelDrivers != nullptr)
    {
        // The holder object stays the same, so channelDriversChanged is not emitted for a new
        // target.
        mChannelDrivers->UpdateDrivers(mChannel);
        return;
    }
    // The makers are empty by default; channelDrivers then stays null.
    if (!mMakers.selectedChannel)
        return;
    // Owned here, not by a QObject parent: it goes in the destructor, under
    // the global lock.
    mChannelDrivers = mMakers.selectedChannel(mChannel, mChannelManager);
    if (mChannelDrivers != nullptr)
        emit channelDriversChanged();
}

void cSelectionManager::setMix(cChannel* mix)
{
    if (mix == mMix)
        return;
    cChannel* old = mMix;
    if (old != nullptr)
        old->setMixSelected(false);
    mMix = mix;
    if (mix != nullptr)
        mix->setMixSelected(true);
    mChannelManager->UpdateSelectedMix(mMix);
    emit mixChanged();
    // When the old mix was being edited from the master strip, the channel moves along: with Main
    // LR as both, choosing Aux 3 as mix selects Aux 3 as channel too. A selected input stays
    // selected.
    if (old != nullptr && old == mChannel && mOnMasterStrip)
        setChannel(mix);
    // A former mix is not disconnected, so UniqueConnection keeps one that is selected again from
    // being connected twice.
    if (IsAudio(mix))
        connect(static_cast<cAudioChannel*>(mix), &cAudioChannel::isStereoChanged, this,
                &cSelectionManager::UpdateMixChannelStereoSlot, Qt::UniqueConnection);
}

void cSelectionManager::setChannelWithStrip(cChannel* Channel, bool bSelOnMasterStrip)
{
    setChannel(Channel);
    // Stored even when setChannel returned early, as the same channel may now be selected on the
    // other strip.
    mOnMasterStrip = bSelOnMasterStrip;
}

void cSelectionManager::SelectMainLR()
{
    setChannel(mChannelManager->mainLRChannel());
    mOnMasterStrip = true;
    setMix(mChannelManager->mainLRChannel());
}

// A show recalled selects Main LR; when the selection moved, `notice` says
// so (the editor would otherwise change channel without a word).
void cSelectionManager::SelectMainLROnRecall()
{
    // Has to be read before SelectMainLR changes mChannel; no selection at all counts as moved.
    const bool moved = mChannel != mChannelManager->mainLRChannel();
    SelectMainLR();
    if (moved)
        SetNotice(QStringLiteral("Show recalled: the editor moved to Main LR"));
}

void cSelectionManager::SelectMainLROnModelChange(const QString& modelName)
{
    const bool moved = mChannel != mChannelManager->mainLRChannel();
    SelectMainLR();
    if (moved)
        SetNotice(QStringLiteral("Console model changed to %1: the editor moved to Main LR").arg(modelName));
}

void cSelectionManager::UpdateChannelStereoSlot() { UpdateChannelDrivers(); }

// Passes the current mix, whichever strip sent the signal.
void cSelectionManager::UpdateMixChannelStereoSlot() { mChannelManager->UpdateSelectedMix(mMix); }

void cSelectionManager::FollowSelChannelSlot(UBYTE Type, UBYTE Index, bool bSelOnMasterStrip)
{
    cChannel* channel =
        Type != 0 ? mChannelManager->GetChannelForLayerStrip(Type, Index) : mChannelManager->unusedChannel();
    // A type and index that match no strip change nothing, not even the remembered console
    // selection.
    if (channel == nullptr)
        return;
    mConsoleChannel = channel;
    mConsoleOnMasterStrip = bSelOnMasterStrip;
    if (FollowChannel())
    {
        setChannel(channel);
        mOnMasterStrip = bSelOnMasterStrip;
    }
}

void cSelectionManager::FollowSelMixSlot(UBYTE Index)
{
    cChannel* channel = mChannelManager->GetChannelForLayerStrip(1, Index);
    mConsoleMix = channel;
    if (FollowMix())
        setMix(channel);
}

void cSelectionManager::FollowSelectChannelChangedSlot()
{
    if (!FollowChannel())
        return;
    // Catches up with what the console selected while following was off. Turning the setting off
    // leaves the selection where it is.
    setChannel(mConsoleChannel);
    mOnMasterStrip = mConsoleOnMasterStrip;
}

void cSelectionManager::FollowSelectMixChangedSlot()
{
    if (FollowMix())
        setMix(mConsoleMix);
}

void cSelectionManager::MixerConfigSlot()
{
    // Only logged: a null channel or mix is replaced by Main LR below, like one that is no longer
    // valid.
    if (mChannel == nullptr || mMix == nullptr)
        LOG_ERROR("Unexpected nullptr - mChannel:%p mMix:%p", static_cast<void*>(mChannel), static_cast<void*>(mMix));
    if (mChannel == nullptr || !mChannel->isValid())
    {
        // Taken before setChannel replaces mChannel. It stays empty when nothing was selected, and
        // then no notice is given.
        const QString gone = mChannel != nullptr ? mChannel->designator() : QString();
        setChannel(mChannelManager->mainLRChannel());
        mOnMasterStrip = true;
        if (!gone.isEmpty())
            SetNotice(QStringLiteral("%1 is no longer configured: Main LR selected").arg(gone));
    }
    // An FX mix can still be valid while its strip is hidden; it is given up in that case too.
    bool hiddenFx = false;
    if (mMix != nullptr && mMix->isFXChannel())
        hiddenFx = !static_cast<cFXChannel*>(mMix)->stripIsVisible();
    if (mMix == nullptr || !mMix->isValid() || hiddenFx)
    {
        LOG_ERROR("setMix(mChannelManager->mainLRChannel())");
        setMix(mChannelManager->mainLRChannel());
    }
}
