// cRTACoreDriver: the source of one of the console's two analysers (RTA 0
// and RTA 1).  It follows the PAFL bus (mode 0), the selected strip (mode 1)
// or a fixed channel (mode 2), sends the follow and channel messages, listens
// to the console's status and tells the menus what to show.
//
// Threads: made, used and deleted on the GUI thread (deleted with the global
// lock held).  EntrypointMessage runs on the dispatch thread and only emits
// signals, which reach the slots queued; messages built on the GUI thread
// cross to the dispatch thread through the locked outgoing queue, flushed by
// ActionTick.
#pragma once

#include <QObject>
#include <QPointer>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

class cChannelManager;
class cConnectionManager;
class cQtUserPermissionManager;

class cRTACoreDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(bool selectedIsCurrent READ selectedIsCurrent NOTIFY selectedIsCurrentChanged)
    Q_PROPERTY(bool rtaFollowingMe READ rtaFollowingMe WRITE setRtaFollowingMe NOTIFY rtaFollowingMeChanged)

public:
    enum eFollowMode : UBYTE
    {
        FOLLOW_PAFL = 0,
        FOLLOW_SELECTED = 1,
        FOLLOW_FIXED = 2,
    };
    static constexpr UBYTE kNoChannel = 255;
    // DEST_RTA parameters.
    static constexpr UBYTE kParamStatus = 12;
    static constexpr UBYTE kParamFollowRequest = 14;
    static constexpr UBYTE kParamFollowSelection = 16;
    static constexpr UBYTE kParamFixedChannel = 17;
    static constexpr UBYTE kParamModeAndChannel = 18;
    static constexpr UBYTE kParamStatusRequest = 27;

    // connectionManager: its offline mode and `cleanupSignal()`; none counts
    // as offline.  Global lock held (registers with the hub).
    cRTACoreDriver(UBYTE rtaIndex, cConnectionManager* connectionManager, cChannelManager* channelManager,
                   cQtUserPermissionManager* permissionManager);
    ~cRTACoreDriver() override;

    bool selectedIsCurrent() const { return mSelectedIsCurrent; }
    bool rtaFollowingMe() const { return mRtaFollowingMe; }
    // Stores "RTAFollowMe"; true also asks the console to follow this client.
    void setRtaFollowingMe(bool value);

    void SetFollowMode(UBYTE mode, UBYTE channel);
    void SetFixedChannel(UBYTE channel);

    UBYTE RtaIndex() const { return mRtaIndex; }
    UBYTE FollowMode() const { return mFollowMode; }
    UBYTE RtaChannel() const { return mRtaChannel; }
    UBYTE SelectedChannel() const { return mSelectedChannel; }

    const char* GetName() const override { return "cRTACoreDriver"; }
    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;

signals:
    void selectedIsCurrentChanged();
    void rtaFollowingMeChanged();
    void UpdateRTASelection(UBYTE ChannelIndex);
    void UpdateRTAStatus(UBYTE FollowMode, UBYTE ChannelIndex);
    void InvalidateChannelModel();
    void UpdateModels(UBYTE RtaMode, UBYTE ChannelIndex);

private slots:
    void UpdateRTASelectionSlot(UBYTE ChannelIndex);
    void UpdateRTAStatusSlot(UBYTE FollowMode, UBYTE ChannelIndex);
    void SelectedChannelChangedSlot();
    void CleanupSlot();
    void RtaFollowSettingsChangedSlot();

private:
    // A 7-byte parameter message of DEST_RTA, queued for the next tick.
    void Send(UBYTE param, UBYTE byte3, UBYTE byte4, UBYTE byte5, UBYTE byte6);
    void SendFollowRequest();
    void SendStatusRequest();
    bool IsOnline() const;
    bool MayFollow() const;
    void UpdateSelectedIsCurrent();
    UBYTE CurrentSelection() const;

    QPointer<cQtUserPermissionManager> mPermissionManager;
    cChannelManager* mChannelManager;
    QPointer<cConnectionManager> mConnectionManager;
    UBYTE mFollowMode;
    UBYTE mRtaChannel;
    UBYTE mSelectedChannel;
    bool mSelectedIsCurrent = true;
    bool mRtaFollowingMe = false;
    cDeferredMessageQueue mQueue;
    UBYTE mRtaIndex;
};
