// cRTAManager: the QML face of one analyser: its eight setting drivers, its
// core driver, the mode menu and the channel menu.  The composition root
// makes two, "rtaManager" for RTA 0 and "rtaPEQManager" for RTA 1.  GUI
// thread; made and deleted with the global lock held (its drivers register
// with the hub).
#pragma once

#include <QObject>
#include <QPointer>

#include "channels/rta/rtacoredriver.h"
#include "drivers/faces/paramdriverfaces.h"
#include "listmodels/menus/menumodel.h"

#include "channels/strips/channel.h"
class cChannelManager;
class cConnectionManager;
class cQtUserPermissionManager;

class cRTAManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cRTACoreDriver* rtaCoreDriver READ rtaCoreDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaBiasDriver READ rtaBiasDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaAvgDriver READ rtaAvgDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaMaxDriver READ rtaMaxDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaOpacityDriver READ rtaOpacityDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaBarLineDriver READ rtaBarLineDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaFreqWeightDriver READ rtaFreqWeightDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaStereoModeDriver READ rtaStereoModeDriver CONSTANT)
    Q_PROPERTY(cParamDriver* rtaPeakModeDriver READ rtaPeakModeDriver CONSTANT)
    Q_PROPERTY(cMenuModel* rtaModeModel READ rtaModeModel CONSTANT)
    Q_PROPERTY(cMenuModel* rtaChannelModel READ rtaChannelModel NOTIFY rtaChannelModelChanged)
    Q_PROPERTY(cChannel* rtaSourceChannel READ rtaSourceChannel NOTIFY rtaSourceChannelChanged)

public:
    // DEST_RTA parameters of the eight settings.
    enum eSetting : UBYTE
    {
        PARAM_STEREO_MODE = 13,
        PARAM_AVERAGE = 19,
        PARAM_MAX = 20,
        PARAM_OPACITY = 21,
        PARAM_BIAS = 22,
        PARAM_FREQ_WEIGHT = 24,
        PARAM_BAR_LINE = 25,
        PARAM_PEAK_MODE = 26,
    };

    cRTAManager(UBYTE rtaIndex, cConnectionManager* connectionManager, cChannelManager* channelManager,
                cQtUserPermissionManager* permissionManager, QObject* parent = nullptr);
    // Deletes the drivers under the global lock.
    ~cRTAManager() override;

    cRTACoreDriver* rtaCoreDriver() const { return mCoreDriver; }
    cParamDriver* rtaBiasDriver() const { return mBiasDriver; }
    cParamDriver* rtaAvgDriver() const { return mAvgDriver; }
    cParamDriver* rtaMaxDriver() const { return mMaxDriver; }
    cParamDriver* rtaOpacityDriver() const { return mOpacityDriver; }
    cParamDriver* rtaBarLineDriver() const { return mBarLineDriver; }
    cParamDriver* rtaFreqWeightDriver() const { return mFreqWeightDriver; }
    cParamDriver* rtaStereoModeDriver() const { return mStereoModeDriver; }
    cParamDriver* rtaPeakModeDriver() const { return mPeakModeDriver; }
    cMenuModel* rtaModeModel() const { return mModeModel; }
    cMenuModel* rtaChannelModel() const { return mChannelModel; }
    cChannel* rtaSourceChannel() const { return mSourceChannel; }
    UBYTE RtaIndex() const { return mRtaIndex; }

    // A row of the mode menu; out of range does nothing.
    Q_INVOKABLE void setFollowMode(int ModeMenuIndex);
    // The channel menu's current channel (the argument is not used).
    Q_INVOKABLE void setFixedChannel(int ChannelMenuIndex);

signals:
    void rtaChannelModelChanged();
    void rtaSourceChannelChanged();

public slots:
    void UpdateChannelModelSlot();
    void UpdateModelsSlot(UBYTE mode, UBYTE channel);

private:
    cParamDriver* MakeSetting(UBYTE param) const;
    // The channel menu's current value, 255 when none.
    UBYTE CurrentChannel() const;
    void SetSourceChannel(UBYTE channel);

    UBYTE mRtaIndex;
    cChannelManager* mChannelManager;
    QPointer<cConnectionManager> mConnectionManager;
    cParamDriver* mBiasDriver;
    cParamDriver* mAvgDriver;
    cParamDriver* mMaxDriver;
    cParamDriver* mOpacityDriver;
    cParamDriver* mBarLineDriver;
    cParamDriver* mFreqWeightDriver;
    cParamDriver* mStereoModeDriver;
    cParamDriver* mPeakModeDriver;
    cRTACoreDriver* mCoreDriver;
    cMenuModel* mModeModel;
    cMenuModel* mChannelModel;
    cChannel* mSourceChannel = nullptr;
};
