/*
 * Keeps the drivers that tie one strip's compressor controls and meters to its parameters, and
 * moves them to another strip instead of building them anew. UpdateDrivers is the entry: its first
 * run creates the drivers and registers them with mCleaner, later runs retarget them. Other parts
 * depend on the compressor type: its value picks the metering points in UpdateMeterDrivers, and
 * its change makes ReadRecordAgain fetch stored values again. The destructors clean up under the
 * same kind of lock that the type-change slots take.
 */
#include "processing/dynamics/compholder.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/selectionmanager.h"
#include "drivers/curves/compressorcurves.h"
#include "drivers/curves/faderlaw.h"
#include "mirror/recipients/processing/comprecipient.h"
#include "processing/dynamics/dynamicsparts.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

using namespace dynamics;

// Row n gives entry n of the holder's ratio texts, so inserting a row shifts every later index.
// Some texts are rounded while the number is exact: "2.3 : 1" stands for 2.25. The row shown as
// infinity holds 60.0, a finite value that can still be divided by.
const sCompRatio gCompRatios[kCompRatioCount] = {
    {"1  : 1", "1   :1", 1.0},     {"1.03 : 1", "1.03:1", 1.025}, {"1.05 : 1", "1.05:1", 1.05},
    {"1.07 : 1", "1.07:1", 1.075}, {"1.1 : 1", "1.1 :1", 1.1},    {"1.15 : 1", "1.15:1", 1.15},
    {"1.2 : 1", "1.2 :1", 1.2},    {"1.25 : 1", "1.25:1", 1.25},  {"1.3 : 1", "1.3 :1", 1.3},
    {"1.35 : 1", "1.35:1", 1.35},  {"1.4 : 1", "1.4 :1", 1.4},    {"1.5 : 1", "1.5 :1", 1.5},
    {"1.6 : 1", "1.6 :1", 1.6},    {"1.7 : 1", "1.7 :1", 1.7},    {"1.8 : 1", "1.8 :1", 1.8},
    {"1.9 : 1", "1.9 :1", 1.9},    {"2 : 1", "2   :1", 2.0},      {"2.3 : 1", "2.3 :1", 2.25},
    {"2.5 : 1", "2.5 :1", 2.5},    {"2.7 : 1", "2.7 :1", 2.75},   {"3 : 1", "3   :1", 3.0},
    {"3.3 : 1", "3.3 :1", 3.25},   {"3.5 : 1", "3.5 :1", 3.5},    {"3.7 : 1", "3.7 :1", 3.75},
    {"4 : 1", "4   :1", 4.0},      {"4.3 : 1", "4.3 :1", 4.25},   {"4.5 : 1", "4.5 :1", 4.5},
    {"4.7 : 1", "4.7 :1", 4.75},   {"5 : 1", "5   :1", 5.0},      {"5.3 : 1", "5.3 :1", 5.25},
    {"5.5 : 1", "5.5 :1", 5.5},    {"5.7 : 1", "5.7 :1", 5.75},   {"6 : 1", "6   :1", 6.0},
    {"7 : 1", "7   :1", 7.0},      {"8 : 1", "8   :1", 8.0},      {"10 : 1", "10  :1", 10.0},
    {"12 : 1", "12  :1", 12.0},    {"16 : 1", "16  :1", 16.0},    {"20 : 1", "20  :1", 20.0},
    {"40 : 1", "40  :1", 40.0},    {"Infinity", "Infnty", 60.0},
};

namespace
{
constexpr int kPointPeakLevel = 23;
constexpr int kPointPeakKey = 24;
constexpr int kPointPeakReduction = 25;
// Points 8 and 9 give way to 19 and 18 for the types that UpdateMeterDrivers counts as VU types;
// 20 is bound for those only, 23 to 25 whatever the type.
constexpr int kPointKey = 8;
constexpr int kPointKeyVU = 19;
constexpr int kPointLevel = 9;
constexpr int kPointLevelVU = 18;
constexpr int kPointReductionVU = 20;

bool CreateOrRetargetCurved(cDriverCleaner& cleaner, cNonLinearCCDriver** slot, const cNonLinearLookup* table,
                            UBYTE param, UBYTE ch)
{
    // Everything but table, parameter and channel is fixed here for the compressor block. Callers
    // signal on true, so true has to mean that the slot holds another pointer.
    return cleaner.CreateOrRetargetNonLinearCCDriver(slot, table, param, DEST_COMP, ch, 0, ch, true, false,
                                                     CMNET_OBJ_SCAN_ON_DEMAND);
}
}  // namespace

// --- parallel path -----------------------------------------------------------------

cParallelPathDriverPackage::cParallelPathDriverPackage(cChannel* channel, QObject* parent)
    : QObject(parent), mCleaner(new cDriverCleaner(this))
{
    UpdateDrivers(channel);
}

cParallelPathDriverPackage::~cParallelPathDriverPackage()
{
    // Clean is called here and not left to the cleaner's own end, which comes after this body,
    // when the lock is released.
    cCMNetLocker lock;
    mCleaner->Clean();
}

void cParallelPathDriverPackage::UpdateDrivers(cChannel* channel)
{
    if (!IsBlockChannel(channel))
        return;
    const UBYTE ch = UBYTE(channel->channelIndex());
    if (Standard(*mCleaner, &mParallelPathDriver, kParamOn, DEST_COMP, ch))
        emit parallelPathDriverChanged();
    if (Standard(*mCleaner, &mWetDriver, kParamWet, DEST_COMP, ch))
        emit wetDriverChanged();
    if (Standard(*mCleaner, &mDryDriver, kParamDry, DEST_COMP, ch))
        emit dryDriverChanged();
    // Wet and dry each have two drivers on the same parameter, a plain one and this one, which
    // goes through the fader law table.
    if (CreateOrRetargetCurved(*mCleaner, &mWetCCDriver, &gFaderLawLookupTo0dB, kParamWet, ch))
        emit wetCCDriverChanged();
    if (CreateOrRetargetCurved(*mCleaner, &mDryCCDriver, &gFaderLawLookupTo0dB, kParamDry, ch))
        emit dryCCDriverChanged();
}

// --- make-up -------------------------------------------------------------------------

cMakeUpGainDriver::cMakeUpGainDriver(UBYTE ch)
    : cParamDriver(PARAM_COMP_MAKEUP_GAIN, DEST_COMP, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND)
{
    // Gives the flag its first value; nobody can be connected yet, so a signal from here reaches
    // no one.
    ReadGiven();
}

void cMakeUpGainDriver::UpdateFromNV(bool force)
{
    cParamDriver::UpdateFromNV(force);
    // Whether the gain was given is a separate fact kept by the recipient, so it is read again
    // even when the value itself stays the same.
    ReadGiven();
}

bool cMakeUpGainDriver::HandleParamMessage(UBYTE* data)
{
    if (data[1] != UBYTE(GetDest()) || data[2] != GetParam())
        return false;
    // The recipient has stored it already: the value as it was kept.
    UpdateFromNV(false);
    return true;
}

void cMakeUpGainDriver::ActionTick()
{
    cParamDriver::ActionTick();
    // The tick picks up a flag that changed without a parameter message.
    ReadGiven();
}

void cMakeUpGainDriver::ReadGiven()
{
    // A null recipient or one of another class makes the cast null, which counts as not given, as
    // does a disabled driver.
    const auto* comp = dynamic_cast<const cCompRecipient*>(GetRecipient());
    const bool given = IsEnabled() && comp != nullptr && comp->MakeUpGiven(GetChannel());
    if (mGiven.exchange(given) != given)
        emit givenChanged();
}

// --- compressor ----------------------------------------------------------------------

cCompDriverHolder::cCompDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this))
{
    for (const sCompRatio& row : gCompRatios)
        mRatioStrings << QString::fromLatin1(row.text);
    UpdateDrivers(channel);
}

cCompDriverHolder::~cCompDriverHolder()
{
    cCMNetLocker lock;
    mCleaner->Clean();
}

void cCompDriverHolder::UpdateDrivers(cChannel* channel)
{
    if (!IsBlockChannel(channel))
        return;
    // Set while the drivers move one after another: a type value arriving meanwhile must not make
    // compTypeChangedSlot rebind the meters, which happens once at the end. The early return comes
    // before this line, so it cannot leave the flag set.
    mUpdating = true;
    const UBYTE ch = UBYTE(channel->channelIndex());
    const auto plain = [this, ch](cParamDriver** slot, UBYTE param, void (cCompDriverHolder::*notify)())
    {
        if (Standard(*mCleaner, slot, param, DEST_COMP, ch))
            (this->*notify)();
    };
    const auto curved = [this, ch](cNonLinearCCDriver** slot, const cNonLinearLookup* table, UBYTE param,
                                   void (cCompDriverHolder::*notify)())
    {
        if (CreateOrRetargetCurved(*mCleaner, slot, table, param, ch))
            (this->*notify)();
    };
    plain(&mThresholdDriver, 14, &cCompDriverHolder::thresholdDriverChanged);
    // The make-up driver has a class of its own and is therefore created and registered by hand.
    // Afterwards the same object is retargeted, so its pointer stays and needs no signal.
    if (mMakeUpGainDriver == nullptr)
    {
        mMakeUpGainDriver = new cMakeUpGainDriver(ch);
        mCleaner->Register(&mMakeUpGainDriver);
        emit makeUpGainDriverChanged();
    }
    else
    {
        mMakeUpGainDriver->Retarget(ch, 0, ch, true);
    }
    plain(&mRatioDriver, 15, &cCompDriverHolder::ratioDriverChanged);
    plain(&mAttackDriver, 17, &cCompDriverHolder::attackDriverChanged);
    plain(&mReleaseDriver, 18, &cCompDriverHolder::releaseDriverChanged);
    plain(&mSoftKneeDriver, 19, &cCompDriverHolder::softKneeDriverChanged);
    // Connected only when Standard reports a new driver; connecting on each retarget would run the
    // slot several times for one change. The type driver has to be in place before
    // UpdateMeterDrivers below asks for its value.
    if (Standard(*mCleaner, &mTypeDriver, 13, DEST_COMP, ch))
    {
        connect(mTypeDriver, &cParamDriver::valueChanged, this, &cCompDriverHolder::compTypeChangedSlot);
        emit typeDriverChanged();
    }
    // A second driver on parameter 13. Its direct connection runs ReadRecordAgain on the thread
    // that emits, before the emit returns, whereas the connection above is queued to the holder's
    // thread if the emit comes from another one.
    if (Standard(*mCleaner, &mMirrorTypeDriver, 13, DEST_COMP, ch))
        connect(mMirrorTypeDriver, &cParamDriver::valueChanged, this, &cCompDriverHolder::ReadRecordAgain,
                Qt::DirectConnection);
    plain(&mOptoAttackStateDriver, 20, &cCompDriverHolder::optoAttackStateDriverChanged);
    plain(&mOptoRecoveryStateDriver, 21, &cCompDriverHolder::optoRecoveryStateDriverChanged);
    plain(&mOptoBurnDriver, 22, &cCompDriverHolder::optoBurnDriverChanged);
    plain(&mOptoTransientDriver, 23, &cCompDriverHolder::optoTransientDriverChanged);
    plain(&mSignedGainDriver, 35, &cCompDriverHolder::signedGainDriverChanged);
    plain(&mDuckerAttackDriver, 24, &cCompDriverHolder::duckerAttackDriverChanged);
    plain(&mDuckerReleaseDriver, 25, &cCompDriverHolder::duckerReleaseDriverChanged);
    plain(&mDuckerThresholdDriver, 26, &cCompDriverHolder::duckerThresholdDriverChanged);
    plain(&mDuckerDepthDriver, 27, &cCompDriverHolder::duckerDepthDriverChanged);
    plain(&mDuckerHoldDriver, 28, &cCompDriverHolder::duckerHoldDriverChanged);
    plain(&mA76RatioStateDriver, 29, &cCompDriverHolder::a76RatioStateDriverChanged);
    plain(&mA76ABStateDriver, 32, &cCompDriverHolder::a76ABStateDriverChanged);
    plain(&mLevelAmpPeakDriver, 41, &cCompDriverHolder::levelAmpPeakDriverChanged);
    plain(&mLevelAmpLimitDriver, 40, &cCompDriverHolder::levelAmpLimitDriverChanged);
    plain(&mR37Driver, 39, &cCompDriverHolder::r37DriverChanged);
    curved(&mNonLinearA76AttackDriver, &gCompA76AttackLookup, 30, &cCompDriverHolder::nonLinearA76AttackDriverChanged);
    curved(&mNonLinearA76ReleaseDriver, &gCompA76ReleaseLookup, 31,
           &cCompDriverHolder::nonLinearA76ReleaseDriverChanged);
    // The gain knobs travel over what the console accepts (0 to +18 dB):
    // below 0 dB it keeps 0 dB, so the lower half of the full tables would
    // move nothing.
    curved(&mNonLinearInGainDriver, &gCompInGainAcceptedLookup, 33, &cCompDriverHolder::nonLinearInGainDriverChanged);
    curved(&mNonLinearOutGainDriver, &gCompOutGainAcceptedLookup, 34,
           &cCompDriverHolder::nonLinearOutGainDriverChanged);
    plain(&mInGainDriver, 33, &cCompDriverHolder::inGainDriverChanged);
    plain(&mOutGainDriver, 34, &cCompDriverHolder::outGainDriverChanged);
    plain(&mDynaDetectorDriver, 36, &cCompDriverHolder::dynaDetectorDriverChanged);
    curved(&mNonLinearDynaThreshDriver, &gCompDynaThresholdLookup, 37,
           &cCompDriverHolder::nonLinearDynaThreshDriverChanged);
    curved(&mNonLinearDynaReleaseDriver, &gCompDynaReleaseLookup, 38,
           &cCompDriverHolder::nonLinearDynaReleaseDriverChanged);
    if (mCompSideChainDriverPackage != nullptr)
    {
        mCompSideChainDriverPackage->UpdateDrivers(channel);
    }
    else
    {
        mCompSideChainDriverPackage =
            new cSideChainDriverPackage(mChannelManager, DEST_COMP, kSideChainSink, kParamSideChainSource,
                                        kParamSideChainType, kParamSideChainFreq, kParamSideChainIn, channel, this);
        mCleaner->Register(&mCompSideChainDriverPackage);
        emit compSideChainDriverPackageChanged();
    }
    if (mCompParallelPathDriverPackage != nullptr)
    {
        mCompParallelPathDriverPackage->UpdateDrivers(channel);
    }
    else
    {
        // The constructor binds its drivers to the channel itself, so UpdateDrivers is called only
        // on later runs.
        mCompParallelPathDriverPackage = new cParallelPathDriverPackage(channel, this);
        mCleaner->Register(&mCompParallelPathDriverPackage);
        emit compParallelPathDriverPackageChanged();
    }
    // A channel that is no cAudioChannel turns into null here, which UpdateMeterDrivers logs
    // before it returns.
    UpdateMeterDrivers(qobject_cast<cAudioChannel*>(channel));
    mUpdating = false;
}

void cCompDriverHolder::UpdateMeterDrivers(cAudioChannel* channel)
{
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    // source has no value until GetMeterSourceParameters fills it, so nothing may use it before
    // this check has passed.
    if (channel == nullptr || !channel->GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Unable to get meter source parameters");
        return;
    }
    if (!channel->hasComp())
        return;
    const UWORD type = mTypeDriver != nullptr ? mTypeDriver->GetValue() : UWORD(COMP_TYPE_MANUAL_PEAK);
    // These three types are metered at the VU points: an opto compressor reads its level at 18,
    // its key at 19 and its reduction at 20, while a manual peak one reads level at 9 and key at
    // 8.
    const bool vu = type == COMP_TYPE_OPTO || type == COMP_TYPE_16_VU || type == COMP_TYPE_AMPLIFIER_76;
    const bool stereo = channel->isStereo();
    using Side = cMeteringDriverBase::eMeterSide;
    const Side h = stereo ? cMeteringDriverBase::SIDE_HIGHEST : cMeteringDriverBase::SIDE_LEFT;
    // Moves an existing meter to the new source, or creates, registers and announces it on first
    // use. For meters that exist, a type change thus alters only what they are bound to.
    const auto bind =
        [this, source, index](cMeteringDriver** slot, void (cCompDriverHolder::*notify)(), int point, Side side)
    {
        if (*slot != nullptr)
        {
            (*slot)->SetMeterSource(source, index, point, side);
            return;
        }
        *slot = new cMeteringDriver(source, index, point, side);
        mCleaner->Register(slot);
        (this->*notify)();
    };
    // On a mono strip the left and right peak drivers are both bound to the highest side, so the
    // pair shows one reading.
    bind(&mCompPeakLMeterDriver, &cCompDriverHolder::compPeakLMeterDriverChanged, kPointPeakLevel,
         stereo ? cMeteringDriverBase::SIDE_LEFT : cMeteringDriverBase::SIDE_HIGHEST);
    bind(&mCompPeakRMeterDriver, &cCompDriverHolder::compPeakRMeterDriverChanged, kPointPeakLevel,
         stereo ? cMeteringDriverBase::SIDE_RIGHT : cMeteringDriverBase::SIDE_HIGHEST);
    bind(&mCompPeakSCMeterDriver, &cCompDriverHolder::compPeakSCMeterDriverChanged, kPointPeakKey, h);
    bind(&mCompPeakGRMeterDriver, &cCompDriverHolder::compPeakGRMeterDriverChanged, kPointPeakReduction, h);
    bind(&mCompSCMeterDriver, &cCompDriverHolder::compSCMeterDriverChanged, vu ? kPointKeyVU : kPointKey, h);
    const int level = vu ? kPointLevelVU : kPointLevel;
    bind(&mCompLMeterDriver, &cCompDriverHolder::compLMeterDriverChanged, level, cMeteringDriverBase::SIDE_LEFT);
    if (stereo)
        bind(&mCompRMeterDriver, &cCompDriverHolder::compRMeterDriverChanged, level, cMeteringDriverBase::SIDE_RIGHT);
    bind(&mCompHighestMeterDriver, &cCompDriverHolder::compHighestMeterDriverChanged, level, h);
    if (vu)
        bind(&mCompGRVUMeterDriver, &cCompDriverHolder::compGRVUMeterDriverChanged, kPointReductionVU,
             stereo ? cMeteringDriverBase::SIDE_LOWEST : cMeteringDriverBase::SIDE_LEFT);
}

void cCompDriverHolder::ReadRecordAgain()
{
    // Reached through the direct connection of mMirrorTypeDriver, on whichever thread emits; the
    // destructor cleans the drivers under such a lock too. Neither type driver is in the lists, as
    // reading the mirror again inside its own signal could re-enter this method. A parameter
    // driver added to UpdateDrivers needs an entry here to follow a type change.
    cCMNetLocker lock;
    // The strip's In (its record switches the compressor out) is read again
    // by the strip's own driver, whichever strip it is.
    for (cParamDriver* driver :
         {mThresholdDriver,     mRatioDriver,           mMakeUpGainDriver,      mAttackDriver,
          mReleaseDriver,       mSoftKneeDriver,        mOptoAttackStateDriver, mOptoRecoveryStateDriver,
          mOptoBurnDriver,      mOptoTransientDriver,   mSignedGainDriver,      mDuckerAttackDriver,
          mDuckerReleaseDriver, mDuckerThresholdDriver, mDuckerDepthDriver,     mDuckerHoldDriver,
          mA76RatioStateDriver, mA76ABStateDriver,      mLevelAmpPeakDriver,    mLevelAmpLimitDriver,
          mR37Driver,           mInGainDriver,          mOutGainDriver,         mDynaDetectorDriver})
        if (driver != nullptr && driver->IsEnabled())
            driver->UpdateFromNV(false);
    // A braced list holds one pointer type, so the curved drivers need their own loop.
    for (cNonLinearCCDriver* driver :
         {mNonLinearA76AttackDriver, mNonLinearA76ReleaseDriver, mNonLinearInGainDriver, mNonLinearOutGainDriver,
          mNonLinearDynaThreshDriver, mNonLinearDynaReleaseDriver})
        if (driver != nullptr && driver->IsEnabled())
            driver->UpdateFromNV(false);
    // Still null if the type changes during the first UpdateDrivers run, which connects the mirror
    // driver before it makes the package.
    if (mCompParallelPathDriverPackage != nullptr)
    {
        for (cParamDriver* driver :
             {mCompParallelPathDriverPackage->parallelPathDriver(), mCompParallelPathDriverPackage->dryDriver(),
              mCompParallelPathDriverPackage->wetDriver()})
            if (driver != nullptr && driver->IsEnabled())
                driver->UpdateFromNV(false);
        for (cNonLinearCCDriver* driver :
             {mCompParallelPathDriverPackage->dryCCDriver(), mCompParallelPathDriverPackage->wetCCDriver()})
            if (driver != nullptr && driver->IsEnabled())
                driver->UpdateFromNV(false);
    }
}

void cCompDriverHolder::compTypeChangedSlot()
{
    // During UpdateDrivers the meters are bound at its end anyway. Otherwise the channel comes
    // from the current selection, so without a manager or a selected strip there is nothing to
    // rebind.
    if (mUpdating || mChannelManager == nullptr || mChannelManager->selected() == nullptr)
        return;
    cAudioChannel* channel = qobject_cast<cAudioChannel*>(mChannelManager->selected()->channel());
    if (!IsBlockChannel(channel))
        return;
    // Rebinding may also create and register drivers, such as the VU reduction meter when the type
    // first becomes a VU one.
    cCMNetLocker lock;
    UpdateMeterDrivers(channel);
}
