/*
 * Binds the gate's five parameters, its side chain and its four meters to one channel, and moves
 * them when another channel is selected. Parameter drivers are created on the first pass, with
 * their range, and only retargeted afterwards, so their pointers stay valid across channels.
 * Meters are instead rebuilt on every successful pass, because their source, point and side are
 * constructor arguments here. The constructor and later channel changes share the path through
 * UpdateDrivers, which ends in UpdateMeterDrivers. Both expect the caller to hold the global lock.
 */
#include "processing/dynamics/gateholder.h"

#include "channels/strips/audiochannel.h"
#include "processing/dynamics/dynamicsparts.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

using namespace dynamics;

namespace
{

// The gate's controls take the ranges of the console's ducker, the same
// detector (the gate recipient gives none): threshold -46 to +18 dB, depth 0
// to 60 dB, attack 30 us to 300 ms, hold 10 ms to 5 s, release 50 ms to 2 s.
struct sGateRange
{
    UBYTE param;
    int min;
    int max;
};
// Level ends count 256 steps per dB with 0 dB at 0x8000: 0x5200 is 0x2e00 below it, 11776 / 256 =
// 46, so -46 dB. Time ends are logarithmic, about 5958 steps per factor of ten above 1 us: 10 ms
// is four decades, 4 x 5958 = 23832 = 0x5d18.
constexpr sGateRange kGateRanges[] = {
    {cGateDriverHolder::kParamThreshold, 0x5200, 0x9200}, {cGateDriverHolder::kParamDepth, 0x8000, 0xbc00},
    {cGateDriverHolder::kParamAttack, 0x2261, 0x7f79},    {cGateDriverHolder::kParamHold, 0x5d18, 0x9be8},
    {cGateDriverHolder::kParamRelease, 0x6d5c, 0x92a5},
};
// A new meter (when wanted) is stored and registered and announced before
// the old one is deleted.
void ReplaceMeter(cGateDriverHolder* holder, cDriverCleaner& cleaner, cMeteringDriver** slot,
                  void (cGateDriverHolder::*notify)(), bool wanted, cMeteringDriverBase::eMeterSource source, int index,
                  int point, cMeteringDriverBase::eMeterSide side)
{
    // Take empties the slot, so an unwanted meter leaves the property null.
    cMeteringDriver* old = cleaner.Take(slot);
    // The old meter is still alive during this allocation, so the new pointer always differs from
    // the old one.
    if (wanted)
    {
        *slot = new cMeteringDriver(source, index, point, side);
        cleaner.Register(slot);
    }
    // Silent only when there was no meter before and there is none now.
    if (old != nullptr || *slot != nullptr)
        (holder->*notify)();
    // Deleted last, so a listener that rereads the property on the signal already has the new
    // pointer or null.
    delete old;
}
}  // namespace

cGateDriverHolder::cGateDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this))
{
    // Needs mCleaner, which the initializer list has already made.
    UpdateDrivers(channel);
}

cGateDriverHolder::~cGateDriverHolder()
{
    // Held for the whole body, so all releases happen under one lock.
    cCMNetLocker lock;
    Release(this, *mCleaner, &mThresholdDriver, &cGateDriverHolder::thresholdDriverChanged);
    Release(this, *mCleaner, &mDepthDriver, &cGateDriverHolder::depthDriverChanged);
    Release(this, *mCleaner, &mAttackDriver, &cGateDriverHolder::attackDriverChanged);
    Release(this, *mCleaner, &mHoldDriver, &cGateDriverHolder::holdDriverChanged);
    Release(this, *mCleaner, &mReleaseDriver, &cGateDriverHolder::releaseDriverChanged);
    Release(this, *mCleaner, &mGateSCMeterDriver, &cGateDriverHolder::gateSCMeterDriverChanged);
    Release(this, *mCleaner, &mGateLMeterDriver, &cGateDriverHolder::gateLMeterDriverChanged);
    Release(this, *mCleaner, &mGateRMeterDriver, &cGateDriverHolder::gateRMeterDriverChanged);
    Release(this, *mCleaner, &mGateHighestMeterDriver, &cGateDriverHolder::gateHighestMeterDriverChanged);
    Release(this, *mCleaner, &mSideChain, &cGateDriverHolder::gateSideChainDriverPackageChanged);
}

void cGateDriverHolder::UpdateDrivers(cChannel* channel)
{
    // A null or unsuitable channel changes nothing: existing drivers keep their former target.
    if (!IsBlockChannel(channel))
        return;
    const UBYTE ch = UBYTE(channel->channelIndex());
    const auto bind = [this, ch](cParamDriver** slot, UBYTE param, void (cGateDriverHolder::*notify)())
    {
        // A retargeted driver is the same object, so it needs neither a new range nor a signal.
        if (!Standard(*mCleaner, slot, param, DEST_GATE, ch))
            return;
        // The range is set before the signal, so listeners first meet the driver with its limits
        // in place.
        for (const sGateRange& r : kGateRanges)
        {
            if (r.param == param)
                (*slot)->SetOwnRange(r.min, r.max);
        }
        (this->*notify)();
    };
    bind(&mThresholdDriver, kParamThreshold, &cGateDriverHolder::thresholdDriverChanged);
    bind(&mDepthDriver, kParamDepth, &cGateDriverHolder::depthDriverChanged);
    bind(&mAttackDriver, kParamAttack, &cGateDriverHolder::attackDriverChanged);
    bind(&mHoldDriver, kParamHold, &cGateDriverHolder::holdDriverChanged);
    bind(&mReleaseDriver, kParamRelease, &cGateDriverHolder::releaseDriverChanged);
    if (mSideChain != nullptr)
    {
        mSideChain->UpdateDrivers(channel);
    }
    else
    {
        // The type number goes before the frequency number here, although their values run the
        // other way (21, then 20).
        mSideChain =
            new cSideChainDriverPackage(mChannelManager, DEST_GATE, kSideChainSink, kParamSideChainSource,
                                        kParamSideChainType, kParamSideChainFreq, kParamSideChainIn, channel, this);
        mCleaner->Register(&mSideChain);
        emit gateSideChainDriverPackageChanged();
    }
    // The cast gives null for a channel that is no cAudioChannel; the meter update then logs and
    // returns.
    UpdateMeterDrivers(qobject_cast<cAudioChannel*>(channel));
}

void cGateDriverHolder::UpdateMeterDrivers(cAudioChannel* channel)
{
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    // The null test must come first; source has no value until this call succeeds.
    if (channel == nullptr || !channel->GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Unable to get meter source parameters");
        // Leaves the present meters untouched.
        return;
    }
    const bool gate = channel->hasGate();
    const bool stereo = channel->isStereo();
    // On a mono strip the key and highest meters read the left side, the only one in use.
    const auto pair = stereo ? cMeteringDriverBase::SIDE_HIGHEST : cMeteringDriverBase::SIDE_LEFT;
    ReplaceMeter(this, *mCleaner, &mGateSCMeterDriver, &cGateDriverHolder::gateSCMeterDriverChanged, gate, source,
                 index, kMeterPointKey, pair);
    ReplaceMeter(this, *mCleaner, &mGateLMeterDriver, &cGateDriverHolder::gateLMeterDriverChanged, gate, source, index,
                 kMeterPointGate, cMeteringDriverBase::SIDE_LEFT);
    // Moving from a stereo to a mono strip passes false here, which deletes the right meter and
    // announces null.
    ReplaceMeter(this, *mCleaner, &mGateRMeterDriver, &cGateDriverHolder::gateRMeterDriverChanged, gate && stereo,
                 source, index, kMeterPointGate, cMeteringDriverBase::SIDE_RIGHT);
    ReplaceMeter(this, *mCleaner, &mGateHighestMeterDriver, &cGateDriverHolder::gateHighestMeterDriverChanged, gate,
                 source, index, kMeterPointGate, pair);
}
