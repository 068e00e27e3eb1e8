/*
 * Holds the follow mode and the channel shown by one analyser, and keeps the console and the menus
 * in step with them. Local actions update the state at once, queue a message to the console and
 * emit UpdateModels; status messages from the console come in through EntrypointMessage and
 * overwrite the same state in a queued slot. Code that changes mRtaChannel or mSelectedChannel
 * after construction calls UpdateSelectedIsCurrent afterwards, since that flag is derived from the
 * two. The follow-me setting is shared by all instances, and each keeps a cached copy.
 */
#include "channels/rta/rtacoredriver.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "protocol/wire/destinations.h"
#include "services/connection/connectionmanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/users/userpermissionmanager.h"

namespace
{

// One stored setting serves every analyser, so a change made through one driver reaches the others
// by its valueChanged signal.
cPersistentSettingBool* FollowSetting() { return cPersistentLocalSettings::Instance()->rtaFollowMe(); }

}  // namespace

cRTACoreDriver::cRTACoreDriver(UBYTE rtaIndex, cConnectionManager* connectionManager, cChannelManager* channelManager,
                               cQtUserPermissionManager* permissionManager)
    : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND), mPermissionManager(permissionManager), mChannelManager(channelManager),
      mConnectionManager(connectionManager), mFollowMode(rtaIndex == 1 ? FOLLOW_SELECTED : FOLLOW_PAFL),
      mRtaIndex(rtaIndex)
{
    // These five registrations match the branches of EntrypointMessage, except that
    // kParamModeAndChannel has no branch there. A new branch needs its registration here too.
    Register(DEST_RTA, kParamModeAndChannel, rtaIndex);
    Register(DEST_RTA, kParamStatus, rtaIndex);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    // Both channels start equal, which agrees with mSelectedIsCurrent starting as true.
    mSelectedChannel = CurrentSelection();
    mRtaChannel = mSelectedChannel;
    if (mChannelManager && mChannelManager->selected())
        connect(mChannelManager->selected(), &cSelectionManager::channelChanged, this,
                &cRTACoreDriver::SelectedChannelChangedSlot);
    // Queued: emitted from the dispatch thread, and from the GUI thread they
    // still run after the message has been handled.
    connect(this, &cRTACoreDriver::UpdateRTASelection, this, &cRTACoreDriver::UpdateRTASelectionSlot,
            Qt::QueuedConnection);
    connect(this, &cRTACoreDriver::UpdateRTAStatus, this, &cRTACoreDriver::UpdateRTAStatusSlot, Qt::QueuedConnection);
    connect(FollowSetting(), &cPersistentSetting::valueChanged, this, &cRTACoreDriver::RtaFollowSettingsChangedSlot);
    if (connectionManager)
        connect(connectionManager, &cConnectionManager::cleanupSignal, this, &cRTACoreDriver::CleanupSlot);
    // Loads the stored value into the cache. No follow request goes out from here, even when the
    // setting is on.
    RtaFollowSettingsChangedSlot();
}

cRTACoreDriver::~cRTACoreDriver() = default;

// Gives kNoChannel (255) when there is no manager, no selection object or no selected channel.
UBYTE cRTACoreDriver::CurrentSelection() const
{
    const cSelectionManager* selection = mChannelManager ? mChannelManager->selected() : nullptr;
    const cChannel* channel = selection ? selection->channel() : nullptr;
    return channel ? UBYTE(channel->channelIndex()) : kNoChannel;
}

// Uses the layout that EntrypointMessage reads: destination in byte 1, parameter in byte 2,
// payload from byte 3. The message only enters the queue here; the requested scan leads to
// ActionTick, which flushes it.
void cRTACoreDriver::Send(UBYTE param, UBYTE byte3, UBYTE byte4, UBYTE byte5, UBYTE byte6)
{
    const UBYTE bytes[7] = {DEST_RTA, DEST_RTA, param, byte3, byte4, byte5, byte6};
    mQueue.PushData(bytes, sizeof(bytes), TD_MT_PARAM, this);
    CMNetRequestScan(this);
}

// For analyser 1 with channel 12 selected, the bytes after the destination are 14, 1, 12, 1, 0.
void cRTACoreDriver::SendFollowRequest() { Send(kParamFollowRequest, mRtaIndex, mSelectedChannel, 1, 0); }

void cRTACoreDriver::SendStatusRequest() { Send(kParamStatusRequest, mRtaIndex, 0, 0, 0); }

void cRTACoreDriver::ActionTick() { mQueue.Flush(); }

bool cRTACoreDriver::IsOnline() const { return mConnectionManager && !mConnectionManager->offlineMode(); }

bool cRTACoreDriver::MayFollow() const
{
    // Without a logged-in user there is no id to look up, so following is refused.
    if (!mPermissionManager || !mPermissionManager->currentUser())
        return false;
    return mPermissionManager->isAllowed(mPermissionManager->CurrentUserId(),
                                         {cQtUserPermissionManager::USER_PERMISSION_RTA_FOLLOW});
}

void cRTACoreDriver::setRtaFollowingMe(bool value)
{
    FollowSetting()->setValue(value);
    // Brings the cache up to date before the request is sent. The slot is also connected to the
    // setting's valueChanged, but whichever call comes second finds the value unchanged and
    // returns, so the signal goes out once. Sending does not depend on a change: setting true
    // again repeats the request.
    RtaFollowSettingsChangedSlot();
    if (value)
        SendFollowRequest();
}

void cRTACoreDriver::RtaFollowSettingsChangedSlot()
{
    const bool value = FollowSetting()->value();
    if (value == mRtaFollowingMe)
        return;
    mRtaFollowingMe = value;
    emit rtaFollowingMeChanged();
}

void cRTACoreDriver::CleanupSlot() {}

void cRTACoreDriver::UpdateSelectedIsCurrent()
{
    // Emits only when the result flips, so callers may run it after every update.
    const bool current = mRtaChannel == mSelectedChannel;
    if (current == mSelectedIsCurrent)
        return;
    mSelectedIsCurrent = current;
    emit selectedIsCurrentChanged();
}

void cRTACoreDriver::SetFollowMode(UBYTE mode, UBYTE channel)
{
    mFollowMode = mode;
    // The channel argument counts only in fixed mode. Selected mode takes the current selection,
    // and PAFL mode leaves mRtaChannel as it was.
    if (mode == FOLLOW_SELECTED)
    {
        mRtaChannel = mSelectedChannel;
        // Choosing this mode also turns follow-me on, but only when online and permitted.
        // Otherwise the mode still changes and is still sent below, while the setting stays as it
        // is.
        if (IsOnline() && MayFollow())
        {
            FollowSetting()->setValue(true);
            RtaFollowSettingsChangedSlot();
            SendFollowRequest();
        }
    }
    else if (mode == FOLLOW_FIXED)
    {
        mRtaChannel = channel;
    }
    // Fixed mode on channel 20 for analyser 0 sends parameter 18 with 0, 20, 2, 0. A follow
    // request from the branch above is queued ahead of it.
    Send(kParamModeAndChannel, mRtaIndex, mRtaChannel, mFollowMode, 0);
    UpdateSelectedIsCurrent();
    emit UpdateModels(mFollowMode, mRtaChannel);
}

// Leaves mFollowMode alone, so the menus are told the new channel together with the mode already
// in force.
void cRTACoreDriver::SetFixedChannel(UBYTE channel)
{
    Send(kParamFixedChannel, mRtaIndex, channel, 0, 0);
    mRtaChannel = channel;
    UpdateSelectedIsCurrent();
    emit UpdateModels(mFollowMode, mRtaChannel);
}

void cRTACoreDriver::SelectedChannelChangedSlot()
{
    const cSelectionManager* selection = mChannelManager ? mChannelManager->selected() : nullptr;
    const cChannel* channel = selection ? selection->channel() : nullptr;
    const cChannel* unused = mChannelManager ? mChannelManager->unusedChannelAudio() : nullptr;
    // An empty selection or the unused placeholder strip is ignored, and mSelectedChannel keeps
    // the last real strip.
    if (!channel || (unused && channel->channelIndex() == unused->channelIndex()))
        return;
    mSelectedChannel = UBYTE(channel->channelIndex());
    // Both conditions are needed before the analyser moves with the selection. In the other cases
    // only mSelectedChannel changes, and selectedIsCurrent turns false if the two channels now
    // differ. In this message the channel travels in byte 6, not in byte 4 as in the follow
    // request.
    if (mRtaFollowingMe && mFollowMode == FOLLOW_SELECTED)
    {
        mRtaChannel = mSelectedChannel;
        // Bytes 3 and 4 carry the analyser and 0, as in every other request.
        Send(kParamFollowSelection, mRtaIndex, 0, 1, mRtaChannel);
    }
    UpdateSelectedIsCurrent();
    emit UpdateModels(mFollowMode, mRtaChannel);
}

// Changes the channel only; the status slot below replaces the mode as well.
void cRTACoreDriver::UpdateRTASelectionSlot(UBYTE ChannelIndex)
{
    mRtaChannel = ChannelIndex;
    UpdateSelectedIsCurrent();
    emit UpdateModels(mFollowMode, mRtaChannel);
}

// The console has the last word: its report replaces whatever mode and channel were set locally,
// and nothing is sent back.
void cRTACoreDriver::UpdateRTAStatusSlot(UBYTE FollowMode, UBYTE ChannelIndex)
{
    mFollowMode = FollowMode;
    mRtaChannel = ChannelIndex;
    UpdateSelectedIsCurrent();
    emit UpdateModels(mFollowMode, mRtaChannel);
}

void cRTACoreDriver::EntrypointMessage(cCMNetMessage& msg)
{
    // Seven bytes are the least the branches need, as the 32-bit value below spans bytes 3 to 6.
    if (msg.mType != TD_MT_PARAM || msg.GetLength() < 7)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == DEST_RTA && param == kParamStatus)
    {
        // Status for the other analyser is skipped. The message has the channel in byte 4 and the
        // mode in byte 5, while the signal takes the mode first: payload 1, 20, 2 means analyser 1
        // fixed on channel 20.
        if (msg[3] == mRtaIndex)
            emit UpdateRTAStatus(msg[5], msg[4]);
    }
    else if (dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE)
    {
        // Every such update invalidates the channel model, but only NV_UPDATE_SHOW also asks for
        // the status again.
        emit InvalidateChannelModel();
        if (ReadLE32(msg.GetData() + 3) == NV_UPDATE_SHOW)
            SendStatusRequest();
    }
    else if (dest == DEST_SCENEMANAGER && param == PARAM_BASE_SHOW_RECALL)
    {
        emit InvalidateChannelModel();
        // Called straight from the dispatch thread. It reads only mRtaIndex, which stays fixed
        // after construction, and goes through the locked queue, so the members owned by the GUI
        // thread are not touched.
        SendStatusRequest();
    }
    else if (dest == DEST_SCENEMANAGER && param == PARAM_BASE_SCENE_RECALL)
    {
        // A scene recall refreshes the channel model without asking for the status, unlike a show
        // recall.
        emit InvalidateChannelModel();
    }
}
