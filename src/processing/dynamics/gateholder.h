// The gate of the selected channel (DEST_GATE): threshold, depth, attack,
// hold and release, four gate meters and the gate's side chain.
//
// GUI thread; made, retargeted and destroyed inside the owner's locked work
// (the destructor takes the global lock itself).
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "metering/drivers/meteringdriver.h"
#include "processing/dynamics/sidechain.h"

class cAudioChannel;

// Owns its drivers, meters and side chain through raw pointers that start null and are released in
// the destructor. Users read them through the properties and must drop or reread a pointer when
// its signal comes, since the old object is deleted right after it.
class cGateDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* thresholdDriver READ thresholdDriver NOTIFY thresholdDriverChanged)
    Q_PROPERTY(cParamDriver* depthDriver READ depthDriver NOTIFY depthDriverChanged)
    Q_PROPERTY(cParamDriver* attackDriver READ attackDriver NOTIFY attackDriverChanged)
    Q_PROPERTY(cParamDriver* holdDriver READ holdDriver NOTIFY holdDriverChanged)
    Q_PROPERTY(cParamDriver* releaseDriver READ releaseDriver NOTIFY releaseDriverChanged)
    Q_PROPERTY(cMeteringDriver* gateSCMeterDriver READ gateSCMeterDriver NOTIFY gateSCMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* gateLMeterDriver READ gateLMeterDriver NOTIFY gateLMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* gateRMeterDriver READ gateRMeterDriver NOTIFY gateRMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* gateHighestMeterDriver READ gateHighestMeterDriver NOTIFY gateHighestMeterDriverChanged)
    Q_PROPERTY(cSideChainDriverPackage* gateSideChainDriverPackage READ gateSideChainDriverPackage NOTIFY
                   gateSideChainDriverPackageChanged)

public:
    // Parameter numbers within DEST_GATE. The table of ranges in the source file is searched by
    // these numbers, so a new control needs an entry there to get its own range.
    static constexpr UBYTE kParamThreshold = 14;
    static constexpr UBYTE kParamDepth = 15;
    static constexpr UBYTE kParamAttack = 16;
    static constexpr UBYTE kParamRelease = 17;
    // Hold is numbered after release, although it is bound before it.
    static constexpr UBYTE kParamHold = 18;
    static constexpr UBYTE kParamSideChainSource = 19;
    static constexpr UBYTE kParamSideChainFreq = 20;
    static constexpr UBYTE kParamSideChainType = 21;
    static constexpr UBYTE kParamSideChainIn = 22;
    // Passed to the side chain package as its sink, not used as a parameter number.
    static constexpr UBYTE kSideChainSink = 34;
    // Metering point of the side chain meter; the left, right and highest meters use
    // kMeterPointGate.
    static constexpr int kMeterPointKey = 3;
    static constexpr int kMeterPointGate = 4;

    // Binds to the channel at once; with a null or unsuitable channel all properties stay null
    // until a later UpdateDrivers.
    cGateDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cGateDriverHolder() override;

    // Every audio channel gets the drivers; the meters exist only where the
    // strip has a gate (the right one only on a stereo strip).
    void UpdateDrivers(cChannel* channel) override;
    // Replaces the meters rather than retargeting them, so their pointers change even for the same
    // channel. On a null channel, or one without a meter source, it logs an error and keeps the
    // old ones.
    void UpdateMeterDrivers(cAudioChannel* channel);

    cParamDriver* thresholdDriver() const { return mThresholdDriver; }
    cParamDriver* depthDriver() const { return mDepthDriver; }
    cParamDriver* attackDriver() const { return mAttackDriver; }
    cParamDriver* holdDriver() const { return mHoldDriver; }
    cParamDriver* releaseDriver() const { return mReleaseDriver; }
    // Null while the strip has no gate.
    cMeteringDriver* gateSCMeterDriver() const { return mGateSCMeterDriver; }
    cMeteringDriver* gateLMeterDriver() const { return mGateLMeterDriver; }
    // Also null on a mono strip, so check it separately from the left meter.
    cMeteringDriver* gateRMeterDriver() const { return mGateRMeterDriver; }
    cMeteringDriver* gateHighestMeterDriver() const { return mGateHighestMeterDriver; }
    cSideChainDriverPackage* gateSideChainDriverPackage() const { return mSideChain; }

signals:
    // The parameter and side chain signals come on creation and release, not on a retarget.
    void thresholdDriverChanged();
    void depthDriverChanged();
    void attackDriverChanged();
    void holdDriverChanged();
    void releaseDriverChanged();
    // The meter signals come on each replacement, also when the result is null.
    void gateSCMeterDriverChanged();
    void gateLMeterDriverChanged();
    void gateRMeterDriverChanged();
    void gateHighestMeterDriverChanged();
    void gateSideChainDriverPackageChanged();

private:
    // Works on the addresses of the pointer members below: it fills, empties and registers them.
    // It must exist before the first UpdateDrivers and until the last Release.
    cDriverCleaner* mCleaner;
    cParamDriver* mThresholdDriver = nullptr;
    cParamDriver* mDepthDriver = nullptr;
    cParamDriver* mAttackDriver = nullptr;
    cParamDriver* mHoldDriver = nullptr;
    cParamDriver* mReleaseDriver = nullptr;
    cMeteringDriver* mGateSCMeterDriver = nullptr;
    cMeteringDriver* mGateLMeterDriver = nullptr;
    cMeteringDriver* mGateRMeterDriver = nullptr;
    cMeteringDriver* mGateHighestMeterDriver = nullptr;
    // Made once, then retargeted through its own UpdateDrivers.
    cSideChainDriverPackage* mSideChain = nullptr;
};
