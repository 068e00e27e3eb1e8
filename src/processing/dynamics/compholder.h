// The compressor of the selected channel (DEST_COMP).  The console's ten
// compressor models share one parameter set in which each model uses its
// own parameters, so the holder binds every parameter at once; the page
// picks its controls by the type driver's value.  With them: the ratio
// texts, the side chain, the parallel path (dry/wet mix of the compressed
// and the plain signal) and nine meters whose metering points follow the
// model.
//
// GUI thread; made, retargeted and destroyed inside the owner's locked work
// (the destructor and compTypeChangedSlot take the global lock themselves).
#pragma once

#include <QStringList>
#include <atomic>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "metering/drivers/meteringdriver.h"
#include "processing/dynamics/sidechain.h"

class cAudioChannel;

// One row of the ratio table: the text of the pages, the short text of the
// surface (six characters) and the ratio the transfer curve uses.
struct sCompRatio
{
    const char* text;
    const char* shortText;
    double ratio;
};
constexpr int kCompRatioCount = 41;
extern const sCompRatio gCompRatios[kCompRatioCount];

// The dry/wet mix of the compressed and the plain signal, plain and as
// fader positions on the fader law ending at 0 dB.
class cParallelPathDriverPackage : public QObject, public cDriverHolderInterface
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* parallelPathDriver READ parallelPathDriver NOTIFY parallelPathDriverChanged)
    Q_PROPERTY(cParamDriver* dryDriver READ dryDriver NOTIFY dryDriverChanged)
    Q_PROPERTY(cParamDriver* wetDriver READ wetDriver NOTIFY wetDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* dryCCDriver READ dryCCDriver NOTIFY dryCCDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* wetCCDriver READ wetCCDriver NOTIFY wetCCDriverChanged)

public:
    static constexpr UBYTE kParamOn = 46;
    static constexpr UBYTE kParamDry = 47;
    static constexpr UBYTE kParamWet = 48;

    // Global lock held.
    cParallelPathDriverPackage(cChannel* channel, QObject* parent);
    // Takes the global lock.
    ~cParallelPathDriverPackage() override;

    void UpdateDrivers(cChannel* channel) override;

    cParamDriver* parallelPathDriver() const { return mParallelPathDriver; }
    cParamDriver* dryDriver() const { return mDryDriver; }
    cParamDriver* wetDriver() const { return mWetDriver; }
    cNonLinearCCDriver* dryCCDriver() const { return mDryCCDriver; }
    cNonLinearCCDriver* wetCCDriver() const { return mWetCCDriver; }

signals:
    void parallelPathDriverChanged();
    void dryDriverChanged();
    void wetDriverChanged();
    void dryCCDriverChanged();
    void wetCCDriverChanged();

private:
    cDriverCleaner* mCleaner;
    cParamDriver* mParallelPathDriver = nullptr;
    cParamDriver* mDryDriver = nullptr;
    cParamDriver* mWetDriver = nullptr;
    cNonLinearCCDriver* mDryCCDriver = nullptr;
    cNonLinearCCDriver* mWetCCDriver = nullptr;
};

// The compressor's make-up (parameter 16) of one channel.  Besides the
// value, whether the strip's make-up holds a value that was given
// (`given`, cNVData::MakeUpGiven): the Bus model's make-up lies beyond what
// a state image carries of its record, so online it is known only once the
// console gives it or this application sets it after the last image.  A
// make-up the console sends outside the range the mirror keeps at the
// range's end (a 0 as 0 dB): the driver shows what the mirror kept.
class cMakeUpGainDriver : public cParamDriver
{
    Q_OBJECT
    Q_PROPERTY(bool given READ given NOTIFY givenChanged)

public:
    // Mix 0, inform index ch, per channel, scanned on demand.  Global lock
    // held.
    explicit cMakeUpGainDriver(UBYTE ch);

    bool given() const { return mGiven.load(); }

    const char* GetName() const override { return "cMakeUpGainDriver"; }
    // The value and `given` as the mirror holds them.
    void UpdateFromNV(bool force) override;
    // Its own parameter: what the mirror kept of it.
    bool HandleParamMessage(UBYTE* data) override;
    // A value sent is given once the mirror has it.
    void ActionTick() override;

signals:
    void givenChanged();

private:
    // Global lock held.
    void ReadGiven();

    std::atomic<bool> mGiven{false};
};

class cCompDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* typeDriver READ typeDriver NOTIFY typeDriverChanged)
    Q_PROPERTY(cParamDriver* thresholdDriver READ thresholdDriver NOTIFY thresholdDriverChanged)
    Q_PROPERTY(cParamDriver* ratioDriver READ ratioDriver NOTIFY ratioDriverChanged)
    Q_PROPERTY(cParamDriver* makeUpGainDriver READ makeUpGainDriver NOTIFY makeUpGainDriverChanged)
    Q_PROPERTY(cParamDriver* attackDriver READ attackDriver NOTIFY attackDriverChanged)
    Q_PROPERTY(cParamDriver* releaseDriver READ releaseDriver NOTIFY releaseDriverChanged)
    Q_PROPERTY(cParamDriver* softKneeDriver READ softKneeDriver NOTIFY softKneeDriverChanged)
    Q_PROPERTY(cParamDriver* optoAttackStateDriver READ optoAttackStateDriver NOTIFY optoAttackStateDriverChanged)
    Q_PROPERTY(cParamDriver* optoRecoveryStateDriver READ optoRecoveryStateDriver NOTIFY optoRecoveryStateDriverChanged)
    Q_PROPERTY(cParamDriver* optoBurnDriver READ optoBurnDriver NOTIFY optoBurnDriverChanged)
    Q_PROPERTY(cParamDriver* optoTransientDriver READ optoTransientDriver NOTIFY optoTransientDriverChanged)
    Q_PROPERTY(cParamDriver* signedGainDriver READ signedGainDriver NOTIFY signedGainDriverChanged)
    Q_PROPERTY(cParamDriver* duckerAttackDriver READ duckerAttackDriver NOTIFY duckerAttackDriverChanged)
    Q_PROPERTY(cParamDriver* duckerReleaseDriver READ duckerReleaseDriver NOTIFY duckerReleaseDriverChanged)
    Q_PROPERTY(cParamDriver* duckerThresholdDriver READ duckerThresholdDriver NOTIFY duckerThresholdDriverChanged)
    Q_PROPERTY(cParamDriver* duckerDepthDriver READ duckerDepthDriver NOTIFY duckerDepthDriverChanged)
    Q_PROPERTY(cParamDriver* duckerHoldDriver READ duckerHoldDriver NOTIFY duckerHoldDriverChanged)
    Q_PROPERTY(cParamDriver* a76RatioStateDriver READ a76RatioStateDriver NOTIFY a76RatioStateDriverChanged)
    Q_PROPERTY(cParamDriver* a76ABStateDriver READ a76ABStateDriver NOTIFY a76ABStateDriverChanged)
    Q_PROPERTY(cParamDriver* levelAmpPeakDriver READ levelAmpPeakDriver NOTIFY levelAmpPeakDriverChanged)
    Q_PROPERTY(cParamDriver* levelAmpLimitDriver READ levelAmpLimitDriver NOTIFY levelAmpLimitDriverChanged)
    Q_PROPERTY(cParamDriver* r37Driver READ r37Driver NOTIFY r37DriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* nonLinearA76AttackDriver READ nonLinearA76AttackDriver NOTIFY
                   nonLinearA76AttackDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* nonLinearA76ReleaseDriver READ nonLinearA76ReleaseDriver NOTIFY
                   nonLinearA76ReleaseDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* nonLinearInGainDriver READ nonLinearInGainDriver NOTIFY nonLinearInGainDriverChanged)
    Q_PROPERTY(
        cNonLinearCCDriver* nonLinearOutGainDriver READ nonLinearOutGainDriver NOTIFY nonLinearOutGainDriverChanged)
    Q_PROPERTY(cParamDriver* inGainDriver READ inGainDriver NOTIFY inGainDriverChanged)
    Q_PROPERTY(cParamDriver* outGainDriver READ outGainDriver NOTIFY outGainDriverChanged)
    Q_PROPERTY(cParamDriver* dynaDetectorDriver READ dynaDetectorDriver NOTIFY dynaDetectorDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* nonLinearDynaThreshDriver READ nonLinearDynaThreshDriver NOTIFY
                   nonLinearDynaThreshDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* nonLinearDynaReleaseDriver READ nonLinearDynaReleaseDriver NOTIFY
                   nonLinearDynaReleaseDriverChanged)
    Q_PROPERTY(QStringList ratioStrings READ ratioStrings NOTIFY ratioStringsChanged)
    Q_PROPERTY(int ratioCount READ ratioCount NOTIFY ratioCountChanged)
    Q_PROPERTY(cMeteringDriver* compSCMeterDriver READ compSCMeterDriver NOTIFY compSCMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compLMeterDriver READ compLMeterDriver NOTIFY compLMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compRMeterDriver READ compRMeterDriver NOTIFY compRMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compHighestMeterDriver READ compHighestMeterDriver NOTIFY compHighestMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compGRVUMeterDriver READ compGRVUMeterDriver NOTIFY compGRVUMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compPeakLMeterDriver READ compPeakLMeterDriver NOTIFY compPeakLMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compPeakRMeterDriver READ compPeakRMeterDriver NOTIFY compPeakRMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compPeakSCMeterDriver READ compPeakSCMeterDriver NOTIFY compPeakSCMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* compPeakGRMeterDriver READ compPeakGRMeterDriver NOTIFY compPeakGRMeterDriverChanged)
    Q_PROPERTY(cSideChainDriverPackage* compSideChainDriverPackage READ compSideChainDriverPackage NOTIFY
                   compSideChainDriverPackageChanged)
    Q_PROPERTY(cParallelPathDriverPackage* compParallelPathDriverPackage READ compParallelPathDriverPackage NOTIFY
                   compParallelPathDriverPackageChanged)

public:
    enum eCompType
    {
        COMP_TYPE_MANUAL_PEAK = 0,
        COMP_TYPE_MANUAL_RMS = 1,
        COMP_TYPE_OPTO = 2,
        COMP_TYPE_16T = 3,
        COMP_TYPE_16_VU = 4,
        COMP_TYPE_DUCKER = 5,
        COMP_TYPE_AMPLIFIER_76 = 6,
        COMP_TYPE_DYNA_COMP = 7,
        COMP_TYPE_LEVEL_AMP = 8,
        COMP_TYPE_BUS = 9,
        NUMBER_OF_COMP_TYPES = 10,
    };
    Q_ENUM(eCompType)

    static constexpr UBYTE kParamSideChainSource = 42;
    static constexpr UBYTE kParamSideChainFreq = 43;
    static constexpr UBYTE kParamSideChainType = 44;
    static constexpr UBYTE kParamSideChainIn = 45;
    static constexpr UBYTE kSideChainSink = 36;

    cCompDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cCompDriverHolder() override;

    // Every audio channel gets the drivers (announced only when made); the
    // meters follow only channels with a compressor.
    void UpdateDrivers(cChannel* channel) override;
    // Retargets (or makes) the meters for the channel and the current model.
    void UpdateMeterDrivers(cAudioChannel* channel);

    cParamDriver* typeDriver() const { return mTypeDriver; }
    cParamDriver* thresholdDriver() const { return mThresholdDriver; }
    cParamDriver* ratioDriver() const { return mRatioDriver; }
    cParamDriver* makeUpGainDriver() const { return mMakeUpGainDriver; }
    cParamDriver* attackDriver() const { return mAttackDriver; }
    cParamDriver* releaseDriver() const { return mReleaseDriver; }
    cParamDriver* softKneeDriver() const { return mSoftKneeDriver; }
    cParamDriver* optoAttackStateDriver() const { return mOptoAttackStateDriver; }
    cParamDriver* optoRecoveryStateDriver() const { return mOptoRecoveryStateDriver; }
    cParamDriver* optoBurnDriver() const { return mOptoBurnDriver; }
    cParamDriver* optoTransientDriver() const { return mOptoTransientDriver; }
    cParamDriver* signedGainDriver() const { return mSignedGainDriver; }
    cParamDriver* duckerAttackDriver() const { return mDuckerAttackDriver; }
    cParamDriver* duckerReleaseDriver() const { return mDuckerReleaseDriver; }
    cParamDriver* duckerThresholdDriver() const { return mDuckerThresholdDriver; }
    cParamDriver* duckerDepthDriver() const { return mDuckerDepthDriver; }
    cParamDriver* duckerHoldDriver() const { return mDuckerHoldDriver; }
    cParamDriver* a76RatioStateDriver() const { return mA76RatioStateDriver; }
    cParamDriver* a76ABStateDriver() const { return mA76ABStateDriver; }
    cParamDriver* levelAmpPeakDriver() const { return mLevelAmpPeakDriver; }
    cParamDriver* levelAmpLimitDriver() const { return mLevelAmpLimitDriver; }
    cParamDriver* r37Driver() const { return mR37Driver; }
    cNonLinearCCDriver* nonLinearA76AttackDriver() const { return mNonLinearA76AttackDriver; }
    cNonLinearCCDriver* nonLinearA76ReleaseDriver() const { return mNonLinearA76ReleaseDriver; }
    cNonLinearCCDriver* nonLinearInGainDriver() const { return mNonLinearInGainDriver; }
    cNonLinearCCDriver* nonLinearOutGainDriver() const { return mNonLinearOutGainDriver; }
    cParamDriver* inGainDriver() const { return mInGainDriver; }
    cParamDriver* outGainDriver() const { return mOutGainDriver; }
    cParamDriver* dynaDetectorDriver() const { return mDynaDetectorDriver; }
    cNonLinearCCDriver* nonLinearDynaThreshDriver() const { return mNonLinearDynaThreshDriver; }
    cNonLinearCCDriver* nonLinearDynaReleaseDriver() const { return mNonLinearDynaReleaseDriver; }
    cMeteringDriver* compSCMeterDriver() const { return mCompSCMeterDriver; }
    cMeteringDriver* compLMeterDriver() const { return mCompLMeterDriver; }
    cMeteringDriver* compRMeterDriver() const { return mCompRMeterDriver; }
    cMeteringDriver* compHighestMeterDriver() const { return mCompHighestMeterDriver; }
    cMeteringDriver* compGRVUMeterDriver() const { return mCompGRVUMeterDriver; }
    cMeteringDriver* compPeakLMeterDriver() const { return mCompPeakLMeterDriver; }
    cMeteringDriver* compPeakRMeterDriver() const { return mCompPeakRMeterDriver; }
    cMeteringDriver* compPeakSCMeterDriver() const { return mCompPeakSCMeterDriver; }
    cMeteringDriver* compPeakGRMeterDriver() const { return mCompPeakGRMeterDriver; }
    cSideChainDriverPackage* compSideChainDriverPackage() const { return mCompSideChainDriverPackage; }
    cParallelPathDriverPackage* compParallelPathDriverPackage() const { return mCompParallelPathDriverPackage; }
    QStringList ratioStrings() const { return mRatioStrings; }
    int ratioCount() const { return int(mRatioStrings.size()); }

signals:
    void typeDriverChanged();
    void thresholdDriverChanged();
    void ratioDriverChanged();
    void makeUpGainDriverChanged();
    void attackDriverChanged();
    void releaseDriverChanged();
    void softKneeDriverChanged();
    void optoAttackStateDriverChanged();
    void optoRecoveryStateDriverChanged();
    void optoBurnDriverChanged();
    void optoTransientDriverChanged();
    void signedGainDriverChanged();
    void duckerAttackDriverChanged();
    void duckerReleaseDriverChanged();
    void duckerThresholdDriverChanged();
    void duckerDepthDriverChanged();
    void duckerHoldDriverChanged();
    void a76RatioStateDriverChanged();
    void a76ABStateDriverChanged();
    void levelAmpPeakDriverChanged();
    void levelAmpLimitDriverChanged();
    void r37DriverChanged();
    void nonLinearA76AttackDriverChanged();
    void nonLinearA76ReleaseDriverChanged();
    void nonLinearInGainDriverChanged();
    void nonLinearOutGainDriverChanged();
    void inGainDriverChanged();
    void outGainDriverChanged();
    void dynaDetectorDriverChanged();
    void nonLinearDynaThreshDriverChanged();
    void nonLinearDynaReleaseDriverChanged();
    void ratioStringsChanged();
    void ratioCountChanged();
    void compSCMeterDriverChanged();
    void compLMeterDriverChanged();
    void compRMeterDriverChanged();
    void compHighestMeterDriverChanged();
    void compGRVUMeterDriverChanged();
    void compPeakLMeterDriverChanged();
    void compPeakRMeterDriverChanged();
    void compPeakSCMeterDriverChanged();
    void compPeakGRMeterDriverChanged();
    void compSideChainDriverPackageChanged();
    void compParallelPathDriverPackageChanged();

public slots:
    // A model change (from QML or the console) moves the meters of the
    // selected channel to the model's metering points.  Takes the lock.
    void compTypeChangedSlot();

private:
    // A new model resets the record to the model's values: every driver
    // reads them again as the type message reaches the mirror, in the same
    // dispatch (so a value set after it is never overwritten).  Takes the
    // (recursive) global lock.
    void ReadRecordAgain();

    cDriverCleaner* mCleaner;
    bool mUpdating = false;
    QStringList mRatioStrings;
    // The type as the mirror holds it: hears the type message after the
    // mirror has it, whoever sent it.
    cParamDriver* mMirrorTypeDriver = nullptr;
    cParamDriver* mTypeDriver = nullptr;
    cParamDriver* mThresholdDriver = nullptr;
    cParamDriver* mRatioDriver = nullptr;
    cParamDriver* mMakeUpGainDriver = nullptr;  // a cMakeUpGainDriver
    cParamDriver* mAttackDriver = nullptr;
    cParamDriver* mReleaseDriver = nullptr;
    cParamDriver* mSoftKneeDriver = nullptr;
    cParamDriver* mOptoAttackStateDriver = nullptr;
    cParamDriver* mOptoRecoveryStateDriver = nullptr;
    cParamDriver* mOptoBurnDriver = nullptr;
    cParamDriver* mOptoTransientDriver = nullptr;
    cParamDriver* mSignedGainDriver = nullptr;
    cParamDriver* mDuckerAttackDriver = nullptr;
    cParamDriver* mDuckerReleaseDriver = nullptr;
    cParamDriver* mDuckerThresholdDriver = nullptr;
    cParamDriver* mDuckerDepthDriver = nullptr;
    cParamDriver* mDuckerHoldDriver = nullptr;
    cParamDriver* mA76RatioStateDriver = nullptr;
    cParamDriver* mA76ABStateDriver = nullptr;
    cParamDriver* mLevelAmpPeakDriver = nullptr;
    cParamDriver* mLevelAmpLimitDriver = nullptr;
    cParamDriver* mR37Driver = nullptr;
    cNonLinearCCDriver* mNonLinearA76AttackDriver = nullptr;
    cNonLinearCCDriver* mNonLinearA76ReleaseDriver = nullptr;
    cNonLinearCCDriver* mNonLinearInGainDriver = nullptr;
    cNonLinearCCDriver* mNonLinearOutGainDriver = nullptr;
    cParamDriver* mInGainDriver = nullptr;
    cParamDriver* mOutGainDriver = nullptr;
    cParamDriver* mDynaDetectorDriver = nullptr;
    cNonLinearCCDriver* mNonLinearDynaThreshDriver = nullptr;
    cNonLinearCCDriver* mNonLinearDynaReleaseDriver = nullptr;
    cMeteringDriver* mCompSCMeterDriver = nullptr;
    cMeteringDriver* mCompLMeterDriver = nullptr;
    cMeteringDriver* mCompRMeterDriver = nullptr;
    cMeteringDriver* mCompHighestMeterDriver = nullptr;
    cMeteringDriver* mCompGRVUMeterDriver = nullptr;
    cMeteringDriver* mCompPeakLMeterDriver = nullptr;
    cMeteringDriver* mCompPeakRMeterDriver = nullptr;
    cMeteringDriver* mCompPeakSCMeterDriver = nullptr;
    cMeteringDriver* mCompPeakGRMeterDriver = nullptr;
    cSideChainDriverPackage* mCompSideChainDriverPackage = nullptr;
    cParallelPathDriverPackage* mCompParallelPathDriverPackage = nullptr;
};
