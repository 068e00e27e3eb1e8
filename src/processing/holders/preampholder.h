// The input section of the selected channel: delay and its in switch,
// polarity, digital trim, the stereo mode and width of an input pair, the
// preamp meters, and the routed source (`preampControls`) with the gain,
// pad and phantom power of the socket patched to the channel.
//
// GUI thread; the owner holds the global lock around UpdateDrivers, the
// destructor takes it.
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "metering/drivers/meteringdriver.h"
#include "processing/holders/channelsourceholder.h"

class cAudioChannel;

class cPreampDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* delayDriver READ delayDriver NOTIFY delayDriverChanged)
    Q_PROPERTY(cParamDriver* delayInDriver READ delayInDriver NOTIFY delayInDriverChanged)
    Q_PROPERTY(cParamDriver* polDriver READ polDriver NOTIFY polDriverChanged)
    Q_PROPERTY(cParamDriver* trimDriver READ trimDriver NOTIFY trimDriverChanged)
    Q_PROPERTY(cParamDriver* stereoModeDriver READ stereoModeDriver NOTIFY stereoModeDriverChanged)
    Q_PROPERTY(cParamDriver* stereoWidthDriver READ stereoWidthDriver NOTIFY stereoWidthDriverChanged)
    Q_PROPERTY(cMeteringDriver* preampLMeterDriver READ preampLMeterDriver NOTIFY preampLMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* preampRMeterDriver READ preampRMeterDriver NOTIFY preampRMeterDriverChanged)
    Q_PROPERTY(
        cMeteringDriver* preampHighestMeterDriver READ preampHighestMeterDriver NOTIFY preampHighestMeterDriverChanged)
    Q_PROPERTY(cChannelSourceDriverHolder* preampControls READ preampControls CONSTANT)

public:
    // Delay parameters (DEST_DELAY) and preamp parameters (DEST_PREAMP).
    static constexpr UBYTE kParamDelayIn = 12;
    static constexpr UBYTE kParamDelay = 13;
    static constexpr UBYTE kParamTrim = 15;
    static constexpr UBYTE kParamPolarity = 16;
    static constexpr UBYTE kParamStereoMode = 17;
    static constexpr UBYTE kParamStereoWidth = 18;
    static constexpr int kMeterPoint = 2;

    cPreampDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cPreampDriverHolder() override;

    // Binds a channel with a preamp (inputs and mixes); any other channel
    // leaves every binding as it is.
    void UpdateDrivers(cChannel* channel) override;
    // Replaces the three preamp meters for the channel's meter source.
    void UpdateMeterDrivers(cAudioChannel* channel);

    cParamDriver* delayDriver() const { return mDelayDriver; }
    cParamDriver* delayInDriver() const { return mDelayInDriver; }
    cParamDriver* polDriver() const { return mPolDriver; }
    cParamDriver* trimDriver() const { return mTrimDriver; }
    cParamDriver* stereoModeDriver() const { return mStereoModeDriver; }
    cParamDriver* stereoWidthDriver() const { return mStereoWidthDriver; }
    cMeteringDriver* preampLMeterDriver() const { return mPreampLMeterDriver; }
    cMeteringDriver* preampRMeterDriver() const { return mPreampRMeterDriver; }
    cMeteringDriver* preampHighestMeterDriver() const { return mPreampHighestMeterDriver; }
    cChannelSourceDriverHolder* preampControls() const { return mPreampControls; }

signals:
    void delayDriverChanged();
    void delayInDriverChanged();
    void polDriverChanged();
    void trimDriverChanged();
    void stereoModeDriverChanged();
    void stereoWidthDriverChanged();
    void preampLMeterDriverChanged();
    void preampRMeterDriverChanged();
    void preampHighestMeterDriverChanged();

private:
    cDriverCleaner* mCleaner;
    cChannelSourceDriverHolder* mPreampControls;  // child
    cParamDriver* mDelayDriver = nullptr;
    cParamDriver* mDelayInDriver = nullptr;
    cParamDriver* mPolDriver = nullptr;
    cParamDriver* mTrimDriver = nullptr;
    cParamDriver* mStereoModeDriver = nullptr;
    cParamDriver* mStereoWidthDriver = nullptr;
    cMeteringDriver* mPreampLMeterDriver = nullptr;
    cMeteringDriver* mPreampRMeterDriver = nullptr;
    cMeteringDriver* mPreampHighestMeterDriver = nullptr;
};
