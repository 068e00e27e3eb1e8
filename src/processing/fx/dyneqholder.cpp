/*
 * Binds the band parameters and meters of one FX unit and turns their changes into band signals.
 * UpdateDrivers does the binding and then publishes meters and gains for the unit now bound.
 * Connections are made only when a bind reports true, because a second connection on the same
 * driver would handle each change twice. The gain has no parameter of its own: a change of ratio,
 * threshold or direction recomputes it into mBandGains, which GetGain returns.
 */
#include "processing/fx/dyneqholder.h"

#include <algorithm>
#include <cmath>

#include "drivers/responders/responderhub.h"
#include "processing/fx/fxparts.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

using fxparts::FxParamIndex;

namespace
{
constexpr int kGainMeterPoint = 38;
constexpr int kThresholdMeterPoint = 26;
constexpr int kLeftMeterPoint = 21;
constexpr int kRightMeterPoint = 22;
constexpr UBYTE kTypeLowBand = 15;   // cDynEqBand::PEQ_ALLPASS_LPF
constexpr UBYTE kTypeHighBand = 16;  // cDynEqBand::PEQ_ALLPASS_HPF
constexpr UBYTE kTypeBellBand = 17;  // cDynEqBand::PEQ_ALLPASS_BPF
constexpr double kGainLimitDb = 15.0;

// The first program parameter index of each band parameter.
constexpr UBYTE kFirstIndex[] = {0, 4, 8, 12, 16, 24};

// 1 - 1/R for R = 1.04 ... 25, ratio indexes 25 to 48 (and, negated, 23
// down to 0).
constexpr float kRatioFactors[24] = {0.0384615f, 0.0740741f, 0.1071429f, 0.1379310f, 0.1666667f, 0.2063492f,
                                     0.2424242f, 0.2857143f, 0.3333333f, 0.375f,     0.4117647f, 0.4444444f,
                                     0.5f,       0.5652174f, 0.6153846f, 0.6666667f, 0.7142857f, 0.75f,
                                     0.8f,       0.8333333f, 0.875f,     0.9166667f, 0.9444444f, 0.96f};
}  // namespace

cDynEQDriverHolder::cDynEQDriverHolder(cChannel* channel, cChannelManager* /*owner*/, QObject* parent)
    : cPEQScaledDriverInterface(kPEQBandScale, parent), mCleaner(new cDriverCleaner(this))
{
    UpdateDrivers(channel);
}

cDynEQDriverHolder::~cDynEQDriverHolder()
{
    cCMNetLocker lock;
    mCleaner->Clean();
    fxparts::ReleaseMeters(this, mGainMeterDrivers, &cDynEQDriverHolder::gainMeterDriversChanged);
    fxparts::ReleaseMeters(this, mThresholdMeterDrivers, &cDynEQDriverHolder::thresholdMeterDriversChanged);
    fxparts::ReleaseMeter(this, mLeftMeterDriver, &cDynEQDriverHolder::leftMeterDriverChanged);
    fxparts::ReleaseMeter(this, mRightMeterDriver, &cDynEQDriverHolder::rightMeterDriverChanged);
}

void cDynEQDriverHolder::UpdateDrivers(cChannel* channel)
{
    const int unit = fxparts::FxUnit(channel);
    // Without an FX unit the drivers keep their present binding and no signal is sent.
    if (unit < 0)
        return;
    const auto bind = [this, unit](cParamDriver** slot, UBYTE index)
    { return fxparts::BindFxParam(*mCleaner, slot, unit, index); };
    // The row's first index plus the band gives the program parameter, for example THRESHOLD (row
    // 3) of band 2 is 12 + 2 = 14.
    for (int param = 0; param < kParams; ++param)
        for (uint band = 0; band < uint(kBands); ++band)
            if (bind(&mDrivers[param][band], UBYTE(kFirstIndex[param] + band)))
                connect(mDrivers[param][band], &cParamDriver::valueChanged, this,
                        [this, param, band] { BandParamChanged(eBandParam(param), band); });
    if (bind(&mBypassAllDriver, kBypassAllIndex))
    {
        connect(mBypassAllDriver, &cParamDriver::valueChanged, this,
                [this] { emit FullyBypassedChanged(GetFullyBypassed()); });
        emit bypassAllDriverChanged();
    }
    UpdateMeters(channel);
    // The list is still null if no meter source has been found so far; the loop then runs zero
    // times.
    for (int band = 0; band < (mGainMeterDrivers != nullptr ? mGainMeterDrivers->count() : 0); ++band)
        emit MeterChanged(uint(band), GetMeter(uint(band)));
    // Recomputed for every band, so that mBandGains does not keep results of the unit bound
    // before.
    for (uint band = 0; band < uint(kBands); ++band)
        UpdateBandGain(band);
}

void cDynEQDriverHolder::UpdateMeters(cChannel* channel)
{
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    if (!fxparts::MeterSource(channel, source, index))
        return;
    if (fxparts::CreateOrMoveMeters(mGainMeterDrivers, this, source, index, kGainMeterPoint,
                                    cMeteringDriverBase::SIDE_LEFT, cMeteringDriverBase::SIDE_RIGHT))
        for (int band = 0; band < kBands; ++band)
            connect(mGainMeterDrivers->items().at(band), &cMeteringDriver::gainChanged, this,
                    [this, band] { emit MeterChanged(uint(band), GetMeter(uint(band))); });
    emit gainMeterDriversChanged();
    fxparts::CreateOrMoveMeters(mThresholdMeterDrivers, this, source, index, kThresholdMeterPoint,
                                cMeteringDriverBase::SIDE_LEFT, cMeteringDriverBase::SIDE_RIGHT);
    emit thresholdMeterDriversChanged();
    // A gain change is passed on as the property's own notify signal, so bindings that go through
    // the driver are evaluated again at each new level.
    if (fxparts::CreateOrMoveMeter(mLeftMeterDriver, source, index, kLeftMeterPoint, cMeteringDriverBase::SIDE_RIGHT,
                                   cMeteringDriverBase::SIDE_RIGHT))
        connect(mLeftMeterDriver, &cMeteringDriver::gainChanged, this, &cDynEQDriverHolder::leftMeterDriverChanged);
    emit leftMeterDriverChanged();
    if (fxparts::CreateOrMoveMeter(mRightMeterDriver, source, index, kRightMeterPoint, cMeteringDriverBase::SIDE_RIGHT,
                                   cMeteringDriverBase::SIDE_RIGHT))
        connect(mRightMeterDriver, &cMeteringDriver::gainChanged, this, &cDynEQDriverHolder::rightMeterDriverChanged);
    emit rightMeterDriverChanged();
}

// Checks the band alone; param must be a valid eBandParam, which bandDriver ensures for calls from
// QML.
cParamDriver* cDynEQDriverHolder::Driver(eBandParam param, uint band) const
{
    return band < uint(kBands) ? mDrivers[param][band] : nullptr;
}

UWORD cDynEQDriverHolder::Index(eBandParam param, uint band) const
{
    const cParamDriver* d = Driver(param, band);
    // A missing driver reads like a real index 0, which is why GetBypassed tests for the driver
    // first.
    return d != nullptr ? UWORD(FxParamIndex(d->value())) : 0;
}

cParamDriver* cDynEQDriverHolder::bandDriver(int param, int band) const
{
    if (param < 0 || param >= kParams || band < 0)
        return nullptr;
    return Driver(eBandParam(param), uint(band));
}

void cDynEQDriverHolder::BandParamChanged(eBandParam param, uint band)
{
    switch (param)
    {
        // Width and type come from one parameter: when band 0 goes from width index 0 to 5, its
        // type also changes from 15 to 17.
        case WIDTH:
            emit WidthChanged(band, GetWidth(band));
            emit TypeChanged(band, GetType(band));
            break;
        case FREQUENCY: emit FreqChanged(band, GetFreq(band)); break;
        case BAND_IN: emit BypassChanged(band, GetBypassed(band)); break;
        // RATIO, THRESHOLD and ABOVE_BELOW all feed the computed gain.
        default: UpdateBandGain(band); break;
    }
}

float cDynEQDriverHolder::RatioFactor(UWORD ratio)
{
    int n = FxParamIndex(ratio);
    // Values out of range become index 0 and so get the factor -0.96, not the neutral 0 of index
    // 24.
    if (ratio < 0x8000 || n >= kRatios)
        n = 0;
    if (n == 24)
        return 0.0f;
    // The table holds one half of the scale and the other half mirrors it: index 25 reads entry 0
    // (0.0384615) and index 23 the same entry negated; index 48 reads entry 23 (0.96) and index 0
    // gives -0.96.
    return n > 24 ? kRatioFactors[n - 25] : -kRatioFactors[23 - n];
}

// Example: threshold index 8 gives t = -10, and with direction index 0 also d = -10; ratio index
// 37 has the factor 0.5, so the gain is 5 dB, returned as 1280. With another direction index d is
// -80 + 10 = -70, the product 35 is clamped to 15 dB, and the result is 3840.
GAIN cDynEQDriverHolder::BandGain(UWORD threshold, UWORD aboveBelow, UWORD ratio)
{
    // The index byte is signed: 250 counts as -6 and gives t = -24.
    const double t = double(qint8(FxParamIndex(threshold))) - 18.0;
    const double d = FxParamIndex(aboveBelow) == 0 ? t : -80.0 - t;
    const double dB = std::clamp(-d * double(RatioFactor(ratio)), -kGainLimitDb, kGainLimitDb);
    // Truncation goes toward zero, so a boost and a cut of the same size give values of the same
    // size.
    return GAIN(std::trunc(dB * 256.0));
}

void cDynEQDriverHolder::UpdateBandGain(uint band)
{
    const cParamDriver* ratio = Driver(RATIO, band);
    const cParamDriver* threshold = Driver(THRESHOLD, band);
    const cParamDriver* aboveBelow = Driver(ABOVE_BELOW, band);
    // The three drivers are bound one after another, so a change signalled in between can find one
    // missing; the stored gain then stays as it is and nothing is sent.
    if (ratio == nullptr || threshold == nullptr || aboveBelow == nullptr)
        return;
    mBandGains[band] = BandGain(threshold->value(), aboveBelow->value(), ratio->value());
    emit GainChanged(band, mBandGains[band]);
}

GAIN cDynEQDriverHolder::GetMeter(uint band)
{
    if (IsHubOffline() || mGainMeterDrivers == nullptr || band >= uint(mGainMeterDrivers->count()))
        return 0;
    return GAIN(mGainMeterDrivers->items().at(int(band))->gain());
}

GAIN cDynEQDriverHolder::GetGain(uint band) { return band < uint(kBands) ? mBandGains[band] : GAIN(0); }

// The frequency is passed as the raw parameter value, and SetBandFreq likewise writes it without
// conversion. A band without a driver reads as kFreqMin.
UWORD cDynEQDriverHolder::GetFreq(uint band)
{
    const cParamDriver* d = Driver(FREQUENCY, band);
    return d != nullptr ? d->value() : getFreqMin(band);
}

UWORD cDynEQDriverHolder::GetWidth(uint band) { return Index(WIDTH, band); }
UWORD cDynEQDriverHolder::getFreqMin(uint /*band*/) { return kFreqMin; }
UWORD cDynEQDriverHolder::getFreqMax(uint band) { return band == 4 ? kHpfFreqMax : kFreqMax; }

UBYTE cDynEQDriverHolder::GetType(uint band)
{
    // Bands above 3 read width 0 here and so run on to the error line.
    if (GetWidth(band) != 0)
        return kTypeBellBand;
    if (band == 0)
        return kTypeLowBand;
    if (band < uint(kBands))
        return kTypeHighBand;
    LOG_ERROR("unhandled Band: %d\r\n", int(band));
    return kTypeBellBand;
}

bool cDynEQDriverHolder::GetBypassed(uint band)
{
    // A band without a driver counts as not bypassed.
    return Driver(BAND_IN, band) != nullptr && Index(BAND_IN, band) == 0;
}

bool cDynEQDriverHolder::GetFullyBypassed()
{
    // The sense is opposite to the band switch: index 1 means bypassed here, index 0 there.
    return mBypassAllDriver != nullptr && FxParamIndex(mBypassAllDriver->value()) == 1;
}

void cDynEQDriverHolder::SetBandFreq(uint BandIndex, UWORD Freq)
{
    // Sends no signal itself; FreqChanged comes from BandParamChanged once the driver reports the
    // new value.
    if (cParamDriver* d = Driver(FREQUENCY, BandIndex))
        d->setValue(Freq);
}
