/*
 * Binds the multiband-compressor parameters and meters of one FX unit to driver objects and turns
 * their value changes into requests to redraw the graph. The constructor and later selections
 * share one path, UpdateDrivers, which binds the parameter drivers, has UpdateMeters place the
 * meters, and ends by asking for new curves. Drivers that shape a band's crossover response raise
 * both BandUpdateSignal and SPlaneUpdateSignal, while gain, threshold, ratio and the
 * gain-reduction meters raise only the latter. QML fetches single drivers through the
 * bounds-checked getters.
 */
#include "processing/fx/mbcholder.h"

#include "mirror/fx/fxtables.h"
#include "mirror/sockets/boxinfo.h"
#include "processing/fx/fxparts.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

namespace
{
constexpr int kGainMeterPoint = 49;
constexpr int kThresholdMeterPoint = 42;
constexpr int kLevelMeterPoint = 46;
}  // namespace

cMBCDriverHolder::cMBCDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this))
{
    // Seeded before UpdateDrivers, which compares against it, so that the first
    // isLinkRelAvailableChanged marks a real difference.
    mLinkRel = isLinkRelAvailable();
    UpdateDrivers(channel);
}

cMBCDriverHolder::~cMBCDriverHolder()
{
    cCMNetLocker lock;
    mCleaner->Clean();
    fxparts::ReleaseMeters(this, mThresholdMeterDrivers, &cMBCDriverHolder::thresholdMeterDriversChanged);
    fxparts::ReleaseMeters(this, mGainMeterDrivers, &cMBCDriverHolder::gainMeterDriversChanged);
    fxparts::ReleaseMeter(this, mLeftMeterDriver, &cMBCDriverHolder::leftMeterDriverChanged);
    fxparts::ReleaseMeter(this, mRightMeterDriver, &cMBCDriverHolder::rightMeterDriverChanged);
}

void cMBCDriverHolder::UpdateDrivers(cChannel* channel)
{
    // A negative unit means the channel belongs to no FX unit; the return leaves drivers and
    // meters as they are and emits nothing.
    const int unit = fxparts::FxUnit(channel);
    if (unit < 0)
        return;
    // Takes the slot's address because binding may create the driver there. Connections are made
    // only on a true result: connect adds a further connection on each call, so connecting a kept
    // driver again would double its signals.
    const auto bind = [this, unit](cParamDriver** slot, UBYTE index)
    { return fxparts::BindFxParam(*mCleaner, slot, unit, index); };
    // Crossovers, in switches and the slope change the bands' responses
    // (queued, so that the bands recompute inside the next computation) and
    // the curves.
    const auto bandAndCurves = [this](cParamDriver* d)
    {
        connect(d, &cParamDriver::valueChanged, this, &cMBCDriverHolder::BandUpdateSignal, Qt::QueuedConnection);
        connect(d, &cParamDriver::valueChanged, this, &cMBCDriverHolder::SPlaneUpdateSignal);
    };
    for (int i = 0; i < kCrossovers; ++i)
        if (bind(&mFreqDrivers[i], UBYTE(kFreqIndex + i)))
            bandAndCurves(mFreqDrivers[i]);
    // These groups leave the crossover responses alone, so they skip the costlier band
    // recomputation. The parameter index is the group's first index plus the band: the ratio of
    // the third band (b = 2) is 12 + 2 = 14.
    const struct
    {
        cParamDriver** drivers;
        UBYTE first;
    } curveOnly[] = {{mGainDrivers, kGainIndex}, {mThresholdDrivers, kThresholdIndex}, {mRatioDrivers, kRatioIndex}};
    for (const auto& group : curveOnly)
        for (int b = 0; b < kBands; ++b)
            if (bind(&group.drivers[b], UBYTE(group.first + b)))
                connect(group.drivers[b], &cParamDriver::valueChanged, this, &cMBCDriverHolder::SPlaneUpdateSignal);
    // A band's make-up is the FX tables' "Gain" (-6 to +18 dB): its control
    // takes the ends from the driver, as the FX recipient gives none.
    const sFXParamTypeInfo& gain = GetFXParamTypeInfo(IFX_PARAM_GAIN_124);
    // Runs on every call, not only when a driver was created; the null test covers a slot without
    // a driver.
    for (cParamDriver* d : mGainDrivers)
        if (d)
            d->SetOwnRange(gain.mMin, gain.mMax);
    // The thresholds, which the tables leave without a range, the same way.
    for (cParamDriver* d : mThresholdDrivers)
        if (d)
            d->SetOwnRange(kThresholdMin, kThresholdMax);
    for (int b = 0; b < kBands; ++b)
        if (bind(&mInDrivers[b], UBYTE(kInIndex + b)))
            bandAndCurves(mInDrivers[b]);
    UpdateMeters(channel);
    if (bind(&mSlopeDriver, kSlopeIndex))
        bandAndCurves(mSlopeDriver);
    // mLinkRel holds only the last announced answer; the property itself is worked out afresh on
    // each read.
    const bool linkRel = isLinkRelAvailable();
    if (linkRel != mLinkRel)
    {
        mLinkRel = linkRel;
        emit isLinkRelAvailableChanged();
    }
    // Sent even if no driver reported a new value, since the curves now belong to another
    // selection.
    emit SPlaneUpdateSignal();
}

void cMBCDriverHolder::UpdateMeters(cChannel* channel)
{
    // Has no value until MeterSource returns true, so nothing below may run before that test.
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    if (!fxparts::MeterSource(channel, source, index))
        return;
    if (fxparts::CreateOrMoveMeters(mGainMeterDrivers, this, source, index, kGainMeterPoint,
                                    cMeteringDriverBase::SIDE_LEFT, cMeteringDriverBase::SIDE_RIGHT))
    {
        for (cMeteringDriver* meter : mGainMeterDrivers->items())
        {
            // A change of one meter is announced for the whole list. It also marks the curves
            // dirty, because one of them shows the measured gain reduction; the graph's timer
            // limits how often that leads to a computation.
            connect(meter, &cMeteringDriver::gainChanged, this, &cMBCDriverHolder::gainMeterDriversChanged);
            connect(meter, &cMeteringDriver::gainChanged, this, &cMBCDriverHolder::SPlaneUpdateSignal);
        }
        emit gainMeterDriversChanged();
    }
    if (fxparts::CreateOrMoveMeters(mThresholdMeterDrivers, this, source, index, kThresholdMeterPoint,
                                    cMeteringDriverBase::SIDE_LEFT, cMeteringDriverBase::SIDE_RIGHT))
    {
        for (cMeteringDriver* meter : mThresholdMeterDrivers->items())
            connect(meter, &cMeteringDriver::gainChanged, this, &cMBCDriverHolder::thresholdMeterDriversChanged);
        emit thresholdMeterDriversChanged();
    }
    if (fxparts::CreateOrMoveMeter(mLeftMeterDriver, source, index, kLevelMeterPoint, cMeteringDriverBase::SIDE_RIGHT,
                                   cMeteringDriverBase::SIDE_RIGHT))
        connect(mLeftMeterDriver, &cMeteringDriver::gainChanged, this, &cMBCDriverHolder::leftMeterDriverChanged);
    // Emitted on every pass, also when an existing meter was merely moved, unlike the list signals
    // above.
    emit leftMeterDriverChanged();
    if (fxparts::CreateOrMoveMeter(mRightMeterDriver, source, index, kLevelMeterPoint, cMeteringDriverBase::SIDE_RIGHT,
                                   cMeteringDriverBase::SIDE_RIGHT))
        connect(mRightMeterDriver, &cMeteringDriver::gainChanged, this, &cMBCDriverHolder::rightMeterDriverChanged);
    emit rightMeterDriverChanged();
}

cParamDriver* cMBCDriverHolder::GetFreqDriver(UWORD index) const
{
    if (index >= kCrossovers)
    {
        LOG_ERROR("cMBCDriverHolder::%s Freq Index out of range : %d", "GetFreqDriver", int(index));
        return nullptr;
    }
    return mFreqDrivers[index];
}

// Taking the array by reference fixes its length at kBands at compile time, so the bound tested
// here matches the array passed. The index is unsigned, so one comparison is enough; function only
// names the caller in the log.
cParamDriver* cMBCDriverHolder::Band(cParamDriver* const (&drivers)[kBands], UWORD index, const char* function) const
{
    if (index >= kBands)
    {
        LOG_ERROR("cMBCDriverHolder::%s Band Index out of range : %d", function, int(index));
        return nullptr;
    }
    return drivers[index];
}

cParamDriver* cMBCDriverHolder::GetGainDriver(UWORD index) const { return Band(mGainDrivers, index, "GetGainDriver"); }

cParamDriver* cMBCDriverHolder::GetThresholdDriver(UWORD index) const
{
    return Band(mThresholdDrivers, index, "GetThresholdDriver");
}

cParamDriver* cMBCDriverHolder::GetRatioDriver(UWORD index) const
{
    return Band(mRatioDrivers, index, "GetRatioDriver");
}

cParamDriver* cMBCDriverHolder::GetInDriver(UWORD index) const { return Band(mInDrivers, index, "GetInDriver"); }

// Answers true while no box information exists. Only 1.4.0 and 1.4.1 give false: 1.4.2 fails the
// patch test and 1.5.0 the minor test, so both count as available.
bool cMBCDriverHolder::isLinkRelAvailable() const
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mBoxInfo == nullptr)
        return true;
    ULONG major = 0;
    UBYTE minor = 0;
    UBYTE patch = 0;
    gCMNetSystem->mBoxInfo->GetVersion(&major, &minor, &patch);
    return !(major == 1 && minor == 4 && (patch == 0 || patch == 1));
}
