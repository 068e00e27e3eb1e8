/*
 * Turns the settings of equalizer bands into curves for the graph, and drags on the graph back
 * into settings. SetPointCount fixes the columns and their angular frequencies and has to run
 * before a calculation. The setters for frequency, width, gain and type store the value and set
 * mDirty; the curves themselves change when UpdateSPlaneCalculation runs. That evaluates the
 * band's transfer function at each column, turns the magnitudes into dB and has Points map them to
 * pixels through the owner's mapping.
 */
#include "processing/eq/peqbands.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

#include "protocol/wire/codes.h"
#include "protocol/wire/log.h"

using eqgeometry::tPolyline;

namespace
{
// Both constants are rounded alike (kTwoPi is exactly 2 * kPi). The columns use one and the band
// frequency the other, so the rounding cancels in their ratio, which is what shapes the curve.
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr double kButterworthQ = 0.707106781187;

using tComplex = std::complex<double>;
using tComplexF = std::complex<float>;

// (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0) at s = j omega.
struct sSection
{
    double b2, b1, b0, a2, a1, a0;
    // With s = j omega the square of s is -omega2, so the s^2 terms are subtracted from the real
    // parts and the s terms form the imaginary parts.
    tComplex At(double omega, double omega2) const
    {
        return tComplex(b0 - b2 * omega2, b1 * omega) / tComplex(a0 - a2 * omega2, a1 * omega);
    }
};

// At omega0 the magnitude equals q: 0.7071 gives -3 dB there, 1.0 gives 0 dB.
sSection HighPass2(double omega0, double q) { return {1, 0, 0, 1, omega0 / q, omega0 * omega0}; }
sSection HighPass1(double omega0) { return {0, 1, 0, 0, 1, omega0}; }

// Limits a double to the range of a GAIN before it becomes one.
GAIN ToGain(double value)
{
    // std::clamp would let a NaN through, and converting that to an integer is undefined.
    if (std::isnan(value))
        return 0;
    return GAIN(std::clamp(value, double(std::numeric_limits<GAIN>::min()), double(std::numeric_limits<GAIN>::max())));
}
}  // namespace

// Indexed by the high byte of mWidth. The bell divides pi by the entry, so a larger entry makes a
// narrower bell.
const double cPEQQmlBandBase::kParametricWidths[25] = {0.92,  0.991, 1.073, 1.169, 1.281, 1.415,  1.492, 1.578, 1.673,
                                                       1.781, 1.903, 2.041, 2.145, 2.388, 2.608,  2.872, 3.194, 3.596,
                                                       4.319, 4.801, 5.765, 7.209, 8.653, 11.096, 12.022};

// Indexed by mWidth itself, without a shift, and used directly as the q of the band-pass type.
const double cPEQQmlBandBase::kDynamicWidths[33] = {
    0.58,  0.63, 0.7,   0.8, 0.9,   1.0, 1.1,   1.2,   1.25, 1.3,   1.35, 1.4,   1.45, 1.5,   1.55, 1.6,   1.65,
    1.781, 1.85, 1.929, 2.0, 2.145, 2.3, 2.608, 3.194, 3.75, 4.363, 5.0,  5.765, 7.1,  8.653, 10.0, 12.022};

// --- the mapping ------------------------------------------------------------

UWORD sPEQGraphMapping::XPixelToFreq(int x) const
{
    if (W == 0)
        return 0;
    // The cast wraps a negative x to a large number, which ends up at the right edge;
    // DraggedFrequency therefore passes no x below 0. With cMin 10699, cMax 56622 and W 300,
    // column 100 gives 10699 + 15307 = 26006.
    const int column = std::min(int(UWORD(x)), W);
    return UWORD(int(cMin) + (int(cMax) - int(cMin)) * column / W);
}

// The inverse of XPixelToFreq, but not limited: a code below cMin gives a negative x.
float sPEQGraphMapping::FreqToXPixel(UWORD code) const
{
    if (cMax == cMin)
        return 0;
    return float(double(int(code) - int(cMin)) * W / (int(cMax) - int(cMin)));
}

// P is pixels per dB and the result is in 1/256 dB: with gainMax 15 and P 10, row 30 is 12 dB,
// returned as 3072. DbToYPixel maps 12 dB to 30.5, half a pixel further down.
double sPEQGraphMapping::YPixelToGain(int y) const
{
    const int row = std::min(int(UWORD(y)), H);
    return (gainMax - row / P) * 256.0;
}

float sPEQGraphMapping::DbToYPixel(double dB) const { return float((gainMax - dB) * P + 0.5); }

// --- the base ---------------------------------------------------------------

cPEQQmlBandBase::cPEQQmlBandBase(QObject* parent) : QObject(parent) {}

void cPEQQmlBandBase::SetPointCount(int count)
{
    if (mOwner == nullptr || count < 0)
        return;
    mPointCount = count;
    // One more column than count, so that both ends of the graph are included. The frequencies
    // come from the owner's mapping, so a changed mapping needs a new call.
    const size_t columns = size_t(count) + 1;
    mResponse.assign(columns, 0.0);
    mOmega.resize(columns);
    mOmega2.resize(columns);
    for (size_t i = 0; i < columns; ++i)
    {
        mOmega[i] = 2 * kPi * FreqCodeToHz(mOwner->XPixelToFreq(int(i)));
        mOmega2[i] = mOmega[i] * mOmega[i];
    }
}

int cPEQQmlBandBase::HandleColumn() const
{
    // The limits keep the conversion to int defined for codes far outside the graph. Adding just
    // under one half rounds to the nearest column, halves away from zero: 2.5 becomes 3 and -2.5
    // becomes -3.
    const float x = std::clamp(mOwner->FreqToXPixel(mFrequency), -1e6f, 1e6f);
    return int(x + (x < 0 ? -0.49999997f : 0.49999997f));
}

QPointF cPEQQmlBandBase::graphDragPoint() const
{
    if (!Computable())
        return {0, 0};
    return {double(HandleColumn()), double(mOwner->DbToYPixel(mGain / 256.0))};
}

UWORD cPEQQmlBandBase::DraggedFrequency(int x) const
{
    const UWORD code = mOwner->XPixelToFreq(std::max(x, 0));
    // std::clamp needs an upper limit not below the lower one; if the range is set the wrong way
    // round, the result is the minimum.
    return std::clamp(code, mFreqRangeMin, std::max(mFreqRangeMin, mFreqRangeMax));
}

void cPEQQmlBandBase::setDragPos(int XPos, int /*YPos*/)
{
    if (!Computable())
        return;
    mFrequency = DraggedFrequency(XPos);
    emit FreqChanged();
    mDirty = true;
}

void cPEQQmlBandBase::setPinchDelta(double /*PinchDelta*/) {}

void cPEQQmlBandBase::setDrawBand(bool value)
{
    if (value == mDrawBand)
        return;
    mDrawBand = value;
    mDirty = true;
    emit drawBandChanged();
}

void cPEQQmlBandBase::setBypassed(bool value)
{
    if (value == mBypassed)
        return;
    mBypassed = value;
    mDirty = true;
    emit bypassedChanged();
}

double cPEQQmlBandBase::frequencyRangeMin() const { return FreqCodeToHz(mFreqRangeMin); }
double cPEQQmlBandBase::frequencyRangeMax() const { return FreqCodeToHz(mFreqRangeMax); }

template <class T>
void cPEQQmlBandBase::StoreRange(T& field, T value, void (cPEQQmlBandBase::*changed)())
{
    if (value == field)
        return;
    field = value;
    emit(this->*changed)();
}

void cPEQQmlBandBase::setFrequencyRangeMin(double hz)
{
    // Compared as codes, so two values in Hz that fall on the same code emit no signal.
    StoreRange(mFreqRangeMin, HzToFreqCode(hz), &cPEQQmlBandBase::frequencyRangeMinChanged);
}

void cPEQQmlBandBase::setFrequencyRangeMax(double hz)
{
    StoreRange(mFreqRangeMax, HzToFreqCode(hz), &cPEQQmlBandBase::frequencyRangeMaxChanged);
}

// A value that is not a whole number of 1/256 dB is stored truncated.
void cPEQQmlBandBase::setGainRangeMin(double dB)
{
    if (dB * 256 != mGainRangeMin)
        StoreRange(mGainRangeMin, ToGain(dB * 256), &cPEQQmlBandBase::gainRangeMinChanged);
}

void cPEQQmlBandBase::setGainRangeMax(double dB)
{
    if (dB * 256 != mGainRangeMax)
        StoreRange(mGainRangeMax, ToGain(dB * 256), &cPEQQmlBandBase::gainRangeMaxChanged);
}

void cPEQQmlBandBase::setBandLineColor(const QColor& colour)
{
    mBandLineColor = colour;
    mDirty = true;
}

void cPEQQmlBandBase::setBandFillColor(const QColor& colour)
{
    mBandFillColor = colour;
    mDirty = true;
}

void cPEQQmlBandBase::setBandLineWidth(double width)
{
    if (width == mBandLineWidth)
        return;
    mBandLineWidth = width;
    emit bandLineWidthChanged();
}

void cPEQQmlBandBase::setBandSelected(bool value)
{
    if (value == mBandSelected)
        return;
    mBandSelected = value;
    emit bandSelectedChanged();
}

// Marks the curve for recalculation only on a real change, and emits nothing: values set from
// outside are not reported back, unlike those of a drag.
template <class T>
void cPEQQmlBandBase::StoreValue(T& field, T value)
{
    if (value == field)
        return;
    field = value;
    mDirty = true;
}

void cPEQQmlBandBase::SetFrequency(UWORD Frequency) { StoreValue(mFrequency, Frequency); }
void cPEQQmlBandBase::SetWidth(UWORD Width) { StoreValue(mWidth, Width); }
// The word carries a signed gain in 1/256 dB, and the cast restores the sign: 65280 becomes -256,
// which is -1 dB.
void cPEQQmlBandBase::SetGain(UWORD Gain) { StoreValue(mGain, GAIN(Gain)); }
void cPEQQmlBandBase::SetMeter(GAIN Meter) { StoreValue(mMeter, Meter); }

void cPEQQmlBandBase::SetFrequencyRangeMinMax(UWORD FrequencyRangeMin, UWORD FrequencyRangeMax)
{
    mFreqRangeMin = FrequencyRangeMin;
    mFreqRangeMax = FrequencyRangeMax;
    mDirty = true;
}

// The index of a value is its x. After thinning the index no longer tells the column, so a lookup
// by column has to use mResponse.
tPolyline cPEQQmlBandBase::Points(const std::vector<double>& dB) const
{
    tPolyline points;
    points.reserve(dB.size());
    for (size_t i = 0; i < dB.size(); ++i)
        points.emplace_back(double(i), double(mOwner->DbToYPixel(dB[i])));
    return eqgeometry::ThinPolyline(points);
}

double cPEQQmlBandBase::MagnitudeToDb(double magnitude)
{
    // log10(0) is minus infinity, which has no place on the graph; a magnitude of 0.5 gives -6.02
    // dB.
    return magnitude == 0.0 ? -80.0 : 20.0 * std::log10(magnitude);
}

double cPEQQmlBandBase::DynamicMagnitudeToDb(float magnitude)
{
    return magnitude <= 1e-5f ? -80.0 : double(20.0f * std::log10(magnitude));
}

// The callable gets a column index and reads mOmega and mOmega2 with it, so both must hold
// mPointCount + 1 entries. These bands have one response, which serves as line and as fill.
template <class Magnitude>
void cPEQQmlBandBase::FillResponse(Magnitude magnitude)
{
    const size_t columns = size_t(mPointCount) + 1;
    mResponse.resize(columns);
    for (size_t i = 0; i < columns; ++i)
        mResponse[i] = MagnitudeToDb(magnitude(i));
    mCurve = Points(mResponse);
    mFillCurve = mCurve;
}

void cPEQQmlBandBase::GainDrag(int y) { mGain = ToGain(std::trunc(mOwner->YPixelToGain(std::max(y, 0)))); }

// --- parametric band ----------------------------------------------------------

void cPEQQmlBand::setType(int type)
{
    mType = type;
    mDirty = true;
}

void cPEQQmlBand::setDragPos(int XPos, int YPos)
{
    if (!Computable())
        return;
    mFrequency = DraggedFrequency(XPos);
    // A low or high pass has no gain, so only the horizontal part of the drag counts. Both values
    // are final before the first signal, so a slot reads a matching pair.
    if (mType != LPASS && mType != HPASS)
        GainDrag(YPos);
    mGain = std::clamp(mGain, mGainRangeMin, std::max(mGainRangeMin, mGainRangeMax));
    emit FreqChanged();
    emit GainChanged();
    mDirty = true;
}

void cPEQQmlBand::setPinchDelta(double PinchDelta)
{
    if (!Computable() || !std::isfinite(PinchDelta))
        return;
    // A delta of 50 crosses the whole range, and a positive one lowers the width code, which
    // broadens the bell. With a range of 0 to 6144, a width of 3072 and a delta of 10: 3072 -
    // 1228.8, stored as 1843. The limits are tested on the double, before the cast could wrap.
    const double w = mWidth + (double(mWidthRangeMin) - double(mWidthRangeMax)) / 50.0 * PinchDelta;
    if (w > mWidthRangeMax)
        mWidth = mWidthRangeMax;
    else if (!(w >= mWidthRangeMin))
        mWidth = mWidthRangeMin;
    else
        mWidth = UWORD(w);
    emit WidthChanged();
    mDirty = true;
}

void cPEQQmlBand::UpdateSPlaneCalculation()
{
    if (!Computable())
        return;
    // The low byte has no effect on the curve: 1843 >> 8 is 7, which picks 1.578.
    int index = mWidth >> 8;
    if (index >= 25)
    {
        LOG_ERROR("Width index out of range %d", index);
        index = 24;
    }
    const double wn = kParametricWidths[index];
    const double omega0 = FreqCodeToHz(mFrequency) * kTwoPi;
    const double a = std::pow(10.0, (mGain / 256.0) / 20.0);
    sSection s{};
    switch (mType)
    {
        case LFSHELF:
        {
            // Gain a at low frequencies, 1 at high ones. Dividing by 1 + a makes boost and cut
            // mirror images: a = 2 puts the pole at 2.09 and the zero at 4.19 times omega0, a =
            // 0.5 swaps them.
            const double corner = kTwoPi * omega0 / (1 + a);
            s = {0, 1, a * corner, 0, 1, corner};
            break;
        }
        case HFSHELF:
        {
            const double h = kTwoPi / (1 + a);
            s = {0, a * h, omega0, 0, h, omega0};
            break;
        }
        case LPASS: s = {0, 0, omega0 * omega0, 1, omega0 / kButterworthQ, omega0 * omega0}; break;
        case HPASS: s = HighPass2(omega0, kButterworthQ); break;
        default:
        {
            // At omega0 only the middle terms remain, and (k + c) / (k - c) is a: for k = 1 and a
            // = 2 that is 1.333 / 0.667. At 0 dB c is 0 and the curve is flat.
            const double k = kPi / wn;
            const double c = k * (a - 1) / (a + 1);
            s = {1, (k + c) * omega0, omega0 * omega0, 1, (k - c) * omega0, omega0 * omega0};
            break;
        }
    }
    FillResponse(
        [&](size_t i)
        {
            const tComplex h = s.At(mOmega[i], mOmega2[i]);
            return std::hypot(h.real(), h.imag());
        });
}

// --- high-pass filter -----------------------------------------------------------

void cHPFQmlBand::setType(int type)
{
    mHighPassType = type;
    mDirty = true;
}

void cHPFQmlBand::UpdateSPlaneCalculation()
{
    if (!Computable())
        return;
    const double omega0 = FreqCodeToHz(mFrequency) * kTwoPi;
    sSection first = HighPass2(omega0, kButterworthQ);
    sSection second{};
    // While this is false the empty second section must stay unused: all its coefficients are 0,
    // and 0 / 0 would spoil the curve.
    bool twoSections = true;
    switch (mHighPassType)
    {
        case HPF_BUTTERWORTH_12_DB: twoSections = false; break;
        case HPF_BUTTERWORTH_18_DB:
            first = HighPass1(omega0);
            second = HighPass2(omega0, 1.0);
            break;
        case HPF_BUTTERWORTH_24_DB:
            // The two q values multiply to 0.7071, so the pair is 3 dB down at omega0, like the 12
            // dB type.
            first = HighPass2(omega0, 0.541196100146);
            second = HighPass2(omega0, 1.306562964876);
            break;
        case HPF_BESSEL_18_DB:
            // The divisors shift both corners so that the product is again 3 dB down at the set
            // frequency: about 0.798 * 0.886 = 0.707.
            first = HighPass1(omega0 / 1.32267579991);
            second = HighPass2(omega0 / 1.44761713315, 0.691046625825);
            break;
        default:
            LOG_ERROR("%s mHighPassType unknown (%d)", "UpdateSPlaneCalculation", mHighPassType);
            twoSections = false;
            break;
    }
    FillResponse(
        [&](size_t i)
        {
            tComplex h = first.At(mOmega[i], mOmega2[i]);
            if (twoSections)
                h *= second.At(mOmega[i], mOmega2[i]);
            return std::hypot(h.real(), h.imag());
        });
}

// --- dynamic-EQ band ------------------------------------------------------------

void cDynEqBand::setType(int type)
{
    mType = type;
    mDirty = true;
}

void cDynEqBand::SetPointCount(int count)
{
    // Unlike the base method this rejects 0 as well, since the ratio below divides by count.
    if (mOwner == nullptr || count <= 0)
        return;
    mPointCount = count;
    const size_t columns = size_t(count) + 1;
    mResponse.assign(columns, 0.0);
    mOmega.resize(columns);
    mOmega2.resize(columns);
    // The columns run over three decades from 20 Hz (125.66 rad/s), whatever the owner's mapping
    // says: with a count of 300, column 100 is 200 Hz. The curve lines up with the handle only if
    // the mapping covers the same span.
    const float ratio = std::pow(10.0f, 3.0f / float(count));
    float omega = 125.66371f;
    for (size_t i = 0; i < columns; ++i)
    {
        if (i > 0)
            omega *= ratio;
        mOmega[i] = omega;
        mOmega2[i] = double(omega * omega);
    }
    mDirty = true;
}

QPointF cDynEqBand::graphDragPoint() const
{
    if (!Computable())
        return {0, 0};
    const int x = HandleColumn();
    if (x < 0 || size_t(x) >= mResponse.size())
        return {0, 0};
    // The handle sits on the response as last calculated, not at mGain.
    const float y = std::clamp(mOwner->DbToYPixel(mResponse[size_t(x)]), -1e6f, 1e6f);
    return {double(x), double(int(y + (y < 0 ? -0.49999997f : 0.49999997f)))};
}

void cDynEqBand::setDragPos(int XPos, int /*YPos*/)
{
    if (!Computable())
        return;
    const UWORD frequency = DraggedFrequency(XPos);
    if (frequency == mFrequency)
        return;
    mFrequency = frequency;
    emit FreqChanged();
    mDirty = true;
}

void cDynEqBand::setPinchDelta(double PinchDelta)
{
    if (!Computable() || !std::isfinite(PinchDelta))
        return;
    const double step = (double(mWidthRangeMax) - double(mWidthRangeMin)) / 50.0 * PinchDelta;
    // The width is a table index, so only whole steps count: with a range of 0 to 32, a delta of 5
    // gives 3.2 and moves it by 3, a delta of 1 moves nothing.
    const double w = double(mWidth) - std::trunc(std::clamp(step, -1e6, 1e6));
    mWidth = UWORD(std::clamp(w, double(mWidthRangeMin), double(mWidthRangeMax)));
    emit WidthChanged();
    mDirty = true;
}

void cDynEqBand::UpdateSPlaneCalculation()
{
    if (!Computable() || (mType != PEQ_ALLPASS_LPF && mType != PEQ_ALLPASS_HPF && mType != PEQ_ALLPASS_BPF))
        return;
    int index = mWidth;
    if (index > 32)
    {
        LOG_ERROR("Width index out of range %d", index);
        index = 32;
    }
    const float q = float(kDynamicWidths[index]);
    const float omega0 = float(FreqCodeToHz(mFrequency)) * 6.2831855f;
    const float g = std::pow(10.0f, (float(mGain) / 256.0f) / 20.0f);
    // The live level bends the fill curve by at most 15 dB either way.
    const float m = std::clamp(float(mMeter) / 256.0f, -15.0f, 15.0f);
    const float live = std::pow(10.0f, m / 20.0f);
    const size_t columns = size_t(mPointCount) + 1;
    std::vector<double> dynamic(columns);
    mResponse.resize(columns);
    const auto dB = [](tComplexF h) { return DynamicMagnitudeToDb(std::hypot(h.real(), h.imag())); };
    for (size_t i = 0; i < columns; ++i)
    {
        const tComplexF s(0.0f, float(mOmega[i]));
        const tComplexF s2(-float(mOmega2[i]), 0.0f);
        // An all-pass, with magnitude 1 throughout. It is -1 where the gain should act (at omega0,
        // at the top or at the bottom, by type) and 1 where the signal should stay unchanged.
        tComplexF h1;
        if (mType == PEQ_ALLPASS_BPF)
            h1 = (s2 - (omega0 / q) * s + omega0 * omega0) / (s2 + (omega0 / q) * s + omega0 * omega0);
        else if (mType == PEQ_ALLPASS_HPF)
            h1 = (omega0 - s) / (s + omega0);
        else
            h1 = (s - omega0) / (s + omega0);
        const tComplexF one(1.0f, 0.0f);
        // Where h1 is 1 the second term vanishes and the result is 1; where h1 is -1 the first
        // vanishes and the result is g. The next line repeats this with the live gain.
        mResponse[i] = dB(0.5f * (one + h1) + 0.5f * g * (one - h1));
        dynamic[i] = dB(0.5f * (one + h1) + 0.5f * live * (one - h1));
    }
    mCurve = Points(mResponse);
    mFillCurve = Points(dynamic);
}
