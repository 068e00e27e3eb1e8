// The two selections of the user interface: the selected channel, whose
// processing the processing pages edit, and the selected mix, which every
// strip shows on its fader (sends on faders).  The selection can follow the
// console's surface ("FollowChannelSelect", "FollowMixSelect"), and falls
// back to Main LR when the mixer configuration removes what was selected,
// saying so in `notice` until another channel is selected.
//
// GUI thread.  The follow-select driver's signals arrive queued from the
// dispatch thread; drivers are created and deleted with the global lock
// held.
#pragma once

#include <QObject>

#include "channels/strips/channelholdermakers.h"
#include "drivers/surface/followseldriver.h"
#include "protocol/wire/types.h"

class cChannel;
class cChannelManager;
class cDriverHolder;

class cSelectionManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cChannel* channel READ channel WRITE setChannel NOTIFY channelChanged)
    Q_PROPERTY(cChannel* mix READ mix WRITE setMix NOTIFY mixChanged)
    Q_PROPERTY(QObject* channelDrivers READ channelDrivers NOTIFY channelDriversChanged)
    Q_PROPERTY(cQtFollowSelDriver* followSelectDriver READ followSelectDriver NOTIFY followSelectDriverChanged)
    // Why the selected channel moved by itself ("Aux8 is no longer
    // configured: Main LR selected"); empty once another channel is selected.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    cSelectionManager(cChannelManager* channelManager, QObject* parent = nullptr, sChannelHolderMakers makers = {});
    ~cSelectionManager() override;

    cChannel* channel() const { return mChannel; }
    cChannel* mix() const { return mMix; }
    // The processing drivers of the selected audio channel: made by the
    // holder maker at the first selection of an input, mix, FX or Main LR
    // strip and retargeted at every later one; null until then.
    QObject* channelDrivers() const;
    cDriverHolder* ChannelDriverHolder() const { return mChannelDrivers; }
    cQtFollowSelDriver* followSelectDriver() const { return mFollowSelectDriver; }
    bool onMasterStrip() const { return mOnMasterStrip; }
    QString notice() const { return mNotice; }

    void setChannel(cChannel* channel);
    void setMix(cChannel* mix);
    Q_INVOKABLE void setChannelWithStrip(cChannel* Channel, bool bSelOnMasterStrip);
    // Main LR as channel (on the master strip) and as mix.
    void SelectMainLR();
    void SelectMainLROnRecall();
    // After the console model changed: Main LR as after a recall, and, when
    // the selection moved, `notice` says why.
    void SelectMainLROnModelChange(const QString& modelName);

signals:
    void channelChanged();
    void mixChanged();
    void channelDriversChanged();
    void followSelectDriverChanged();
    void noticeChanged();

public slots:
    void MixerConfigSlot();
    void UpdateChannelStereoSlot();
    void UpdateMixChannelStereoSlot();
    void FollowSelChannelSlot(UBYTE Type, UBYTE Index, bool bSelOnMasterStrip);
    void FollowSelMixSlot(UBYTE Index);
    void FollowSelectChannelChangedSlot();
    void FollowSelectMixChangedSlot();

private:
    void UpdateChannelDrivers();
    static bool FollowChannel();
    static bool FollowMix();
    void SetNotice(const QString& notice);

    cChannel* mChannel = nullptr;
    cChannel* mMix = nullptr;
    cChannel* mConsoleChannel;
    cChannel* mConsoleMix;
    cChannelManager* mChannelManager;  // not owned
    cDriverHolder* mChannelDrivers = nullptr;
    sChannelHolderMakers mMakers;
    cQtFollowSelDriver* mFollowSelectDriver = nullptr;
    bool mConsoleOnMasterStrip = true;
    bool mOnMasterStrip = true;
    QString mNotice;
};
