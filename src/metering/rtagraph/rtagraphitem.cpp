/*
 * Turns an analyser driver's shown levels into four point lists, x in pixels and y as a fraction
 * of the dB range, for three band layouts. A variant's constructor picks its driver through
 * IndicatorDriver and joins it with UseDriver; from then on a driver update or a changed size or
 * mode raises mGeometryDirty, and UpdateTimer answers with BuildVertices. BuildVertices takes the
 * layout from the virtual GetBandCount, GetBandPixelX and MapDominantBand and from mBandOffset, so
 * a variant changes those and needs no rebuild of its own, but they must agree with each other.
 * Listeners read the lists on pointListChanged, which comes last.
 */
#include "metering/rtagraph/rtagraphitem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "metering/indicators/indicatormanager.h"
#include "metering/render/pixels.h"
#include "protocol/wire/codes.h"
#include "protocol/wire/log.h"

namespace
{

// Fractions of the item width for 31 bands. The step is about 0.0286, with a wider gap of about
// 0.043 before entries 10 and 20, so the positions cannot be replaced by one linear formula.
constexpr std::array<float, 31> kStereoPositions = {
    0.0686f,  0.09715f, 0.1257f,  0.15425f, 0.1828f,  0.21135f, 0.2399f,  0.26845f, 0.297f,   0.32555f, 0.3686f,
    0.39715f, 0.4257f,  0.45425f, 0.4828f,  0.51135f, 0.5399f,  0.56845f, 0.597f,   0.62555f, 0.66835f, 0.6969f,
    0.72545f, 0.754f,   0.78255f, 0.8111f,  0.83965f, 0.8682f,  0.89675f, 0.9253f,  0.95385f};

// The same axis at half the step: entry 2i matches stereo entry i to within rounding (entry 20 is
// 0.3684, stereo entry 10 is 0.3686). The wider gaps therefore fall before entries 20 and 40.
constexpr std::array<float, 61> kMonoPositions = {
    0.0686f, 0.0829f, 0.0972f, 0.1114f, 0.1257f, 0.14f,   0.1543f, 0.1685f, 0.1828f, 0.1971f, 0.2114f, 0.2256f, 0.2399f,
    0.2542f, 0.2685f, 0.2827f, 0.297f,  0.3113f, 0.3256f, 0.3398f, 0.3684f, 0.3827f, 0.3969f, 0.4112f, 0.4255f, 0.4398f,
    0.454f,  0.4683f, 0.4826f, 0.4969f, 0.5111f, 0.5254f, 0.5397f, 0.554f,  0.5682f, 0.5825f, 0.5968f, 0.6111f, 0.6253f,
    0.6396f, 0.6682f, 0.6824f, 0.6967f, 0.711f,  0.7253f, 0.7395f, 0.7538f, 0.7681f, 0.7824f, 0.7966f, 0.8109f, 0.8252f,
    0.8395f, 0.8537f, 0.868f,  0.8823f, 0.8966f, 0.9108f, 0.9251f, 0.9394f, 0.9537f};

// One decade of the R20 series of preferred numbers.
constexpr std::array<float, 20> kR20 = {1.0f,  1.12f, 1.25f, 1.4f, 1.6f, 1.8f, 2.0f, 2.24f, 2.5f, 2.8f,
                                        3.15f, 3.55f, 4.0f,  4.5f, 5.0f, 5.6f, 6.3f, 7.1f,  8.0f, 9.0f};

// Centre frequencies and their frequency codes, two arrays with the same band index. GetBandPixelX
// spaces the bars by the codes; the Hz values are what BandCentre returns.
struct sPEQCentres
{
    std::array<float, cRtaMeterDriver::kBandCount> hz;
    std::array<UWORD, cRtaMeterDriver::kBandCount> code;
    sPEQCentres()
    {
        // 20 Hz is entry 6 of the decade from 10 Hz.
        for (int i = 0; i < cRtaMeterDriver::kBandCount; ++i)
        {
            const int n = i + 6;
            // The remainder picks the entry within the decade and the quotient picks the decade.
            // Band 0 has n = 6: 2.0 x 10 x 1 = 20 Hz; band 14 has n = 20: 1.0 x 10 x 10 = 100 Hz;
            // band 60 has n = 66: 2.0 x 10 x 1000 = 20 kHz.
            hz[size_t(i)] = kR20[size_t(n % 20)] * 10.0f * std::pow(10.0f, float(n / 20));
            code[size_t(i)] = HzToFreqCode(double(hz[size_t(i)]));
        }
    }
};

const sPEQCentres& PEQCentres()
{
    // Built once, on the first call. The language makes this initialisation thread-safe, which
    // matters because a rebuild can also come from the render thread.
    static const sPEQCentres centres;
    return centres;
}

int Clamp(int value) { return std::clamp(value, cRTAGraphItem::kLowestValue, cRTAGraphItem::kHighestValue); }

// The pick function runs only when a manager exists, so the lambdas in the constructors may use
// their reference without a check.
cRtaMeterDriver* IndicatorDriver(cRtaMeterDriver* (*pick)(const cIndicatorManager&))
{
    const cIndicatorManager* manager = cIndicatorManager::Current();
    return manager ? pick(*manager) : nullptr;
}

}  // namespace

cRTAGraphItem::cRTAGraphItem(const QString& texturePath, QQuickItem* parent)
    // The curves reach QML as point lists: no vertex buffer of its own.
    : cQSGRenderBaseItem(texturePath, 0, parent), mPointList(new cQMLPointList(this)),
      mMaxPointList(new cQMLPointList(this)), mPointListR(new cQMLPointList(this)),
      mMaxPointListR(new cQMLPointList(this)), mTimer(new QTimer(this))
{
    mAttributes = &ColorTextureAttributes();
    mUseFlatColor = false;
    connect(mTimer, &QTimer::timeout, this, &cRTAGraphItem::UpdateTimer);
    // Ticks for the item's whole life, hidden or not; UpdateTimer decides whether there is work.
    mTimer->start(kRebuildInterval);
}

cRTAGraphItem::~cRTAGraphItem() = default;

// Sets the driver without meterDriverChanged, as it runs during construction. When the driver is
// destroyed, the QPointer becomes null and Qt drops the connection, so the next rebuild finds no
// driver.
void cRTAGraphItem::UseDriver(cRtaMeterDriver* driver)
{
    mMeterDriver = driver;
    if (driver)
        connect(driver, &cRtaMeterDriver::GuiGainsUpdated, this, &cRTAGraphItem::SetGeometryDirty);
}

void cRTAGraphItem::SetGeometryDirty() { mGeometryDirty = true; }

void cRTAGraphItem::UpdateTimer()
{
    // The flag stays set while the item is hidden, so the first tick after it is shown brings the
    // lists up to date.
    if (mGeometryDirty && isVisible())
    {
        BuildVertices();
        mGeometryDirty = false;
    }
}

// Reduces a colour to 8-bit RGB. Alpha is cut, not rounded: 0.5 gives 127.5 and is stored as 127.
QColor cRTAGraphItem::StoredColor(const QColor& color)
{
    return QColor(color.red(), color.green(), color.blue(), int(color.alphaF() * 255.0f));
}

void cRTAGraphItem::setBandColor(const QColor& color)
{
    mBandColor = StoredColor(color);
    emit bandColorChanged();
    SetGeometryDirty();
}

void cRTAGraphItem::setDominantBandColor(const QColor& color)
{
    mDominantBandColor = StoredColor(color);
    emit dominantBandColorChanged();
    SetGeometryDirty();
}

void cRTAGraphItem::setBackgroundColor(const QColor& color)
{
    mBackgroundColor = StoredColor(color);
    emit backgroundColorChanged();
    SetGeometryDirty();
}

namespace
{
// Levels are 16-bit values in 1/256 dB; a range bound outside them is refused,
// so the differences taken when normalising cannot overflow.
bool AcceptedDbBound(int value, const char* which)
{
    if (value >= -32768 && value <= 32767)
        return true;
    LOG_ERROR("%s %d refused (-32768 ... 32767)", which, value);
    return false;
}
}  // namespace

// A refused bound keeps the old value and emits nothing. The two bounds are not compared with each
// other here; Normalise deals with equal ones.
void cRTAGraphItem::setMinDb(int value)
{
    if (value == mMinDb || !AcceptedDbBound(value, "minDb"))
        return;
    mMinDb = value;
    emit minDbChanged();
}

void cRTAGraphItem::setMaxDb(int value)
{
    if (value == mMaxDb || !AcceptedDbBound(value, "maxDb"))
        return;
    mMaxDb = value;
    emit maxDbChanged();
}

void cRTAGraphItem::SetFloat(float& field, float value, void (cRTAGraphItem::*changed)())
{
    // A relative comparison: 100.0005 counts as equal to 100 and is ignored, while against a
    // stored 0 only 0 itself is equal.
    if (qFuzzyCompare(value, field))
        return;
    // Stored before the signal, so a slot that reads the property back sees the new value.
    field = value;
    emit(this->*changed)();
    SetGeometryDirty();
}

void cRTAGraphItem::SetFlag(bool& field, bool value, void (cRTAGraphItem::*changed)())
{
    if (value == field)
        return;
    field = value;
    emit(this->*changed)();
    SetGeometryDirty();
}

void cRTAGraphItem::setBandWidth(float value) { SetFloat(mBandWidth, value, &cRTAGraphItem::bandWidthChanged); }
void cRTAGraphItem::setBandHeight(float value) { SetFloat(mBandHeight, value, &cRTAGraphItem::bandHeightChanged); }
void cRTAGraphItem::setLeftBase(float value) { SetFloat(mLeftBase, value, &cRTAGraphItem::leftBaseChanged); }
void cRTAGraphItem::setRightBase(float value) { SetFloat(mRightBase, value, &cRTAGraphItem::rightBaseChanged); }
void cRTAGraphItem::setStereoMode(bool value) { SetFlag(mStereoMode, value, &cRTAGraphItem::stereoModeChanged); }
void cRTAGraphItem::setMaxIndicator(bool value) { SetFlag(mMaxIndicator, value, &cRTAGraphItem::maxIndicatorChanged); }
void cRTAGraphItem::setLineMode(bool value) { SetFlag(mLineMode, value, &cRTAGraphItem::lineModeChanged); }
void cRTAGraphItem::setShowRTA(bool value) { SetFlag(mShowRTA, value, &cRTAGraphItem::showRTAChanged); }

void cRTAGraphItem::setMeterDriver(cRtaMeterDriver* driver)
{
    if (driver == mMeterDriver)
        return;
    mMeterDriver = driver;
    emit meterDriverChanged();
    SetGeometryDirty();
}

// The same index lies elsewhere in each table: band 10 is at 0.3686 in stereo and at 0.2114 in
// mono.
float cRTAGraphItem::StereoOrMonoPosition(bool stereo, int band)
{
    if (band < 0)
        return 0.0f;
    if (stereo)
        return band < int(kStereoPositions.size()) ? kStereoPositions[size_t(band)] : 0.0f;
    return band < int(kMonoPositions.size()) ? kMonoPositions[size_t(band)] : 0.0f;
}

float cRTAGraphItem::getBandXPosition(int BandIndex) const { return StereoOrMonoPosition(mStereoMode, BandIndex); }

float cRTAGraphItem::getBandYPosition(int) const { return pixels::ToFloat(height() * 0.8704); }

// Goes through the virtual getBandXPosition, so a variant that overrides only the fraction also
// moves its bars.
float cRTAGraphItem::GetBandPixelX(int band) const
{
    return pixels::ToFloat(pixels::Extent(width()) * double(getBandXPosition(band)));
}

// These counts must equal the sizes of the two position tables: a band past its table would be
// placed at x = 0.
UBYTE cRTAGraphItem::GetBandCount() const { return mStereoMode ? 31 : 61; }

// Not limited to 0 ... 1. With the default range 0 dB gives 10240 / 14848, about 0.69; with maxDb
// lowered to 0, a band at +18 dB gives 14848 / 10240 = 1.45.
float cRTAGraphItem::Normalise(int value) const
{
    if (mMaxDb == mMinDb)
        return 0.0f;
    return float(value - mMinDb) / float(mMaxDb - mMinDb);
}

void cRTAGraphItem::BuildVertices()
{
    const int n = GetBandCount();
    const float bw = mBandWidth;
    mPoints.resize(n);
    mMaxPoints.resize(n);
    mPointsR.resize(n);
    mMaxPointsR.resize(n);
    const cRtaMeterDriver* d = mMeterDriver.data();
    for (int i = 0; i < n; ++i)
    {
        // GetBandPixelX gives the bar's left edge; half the bar width moves the point to its
        // centre.
        const double x = double(GetBandPixelX(i) + bw * 0.5f);
        // Set before the skips below, so a band without a driver or with showRTA off still has its
        // x, at value 0.
        mPoints[i] = QPointF(x, 0.0);
        const int band = mBandOffset + i;
        // No driver (none yet, or set to null from QML): no band to read.
        if (!d || band < 0 || band >= cRtaMeterDriver::kBandCount)
            continue;
        int value1 = Clamp(d->ShownValue(cRtaMeterDriver::SET_LEFT, band));
        int peak1 = Clamp(d->ShownPeak(cRtaMeterDriver::SET_LEFT, band));
        const int value2 = Clamp(d->ShownValue(cRtaMeterDriver::SET_RIGHT, band));
        const int peak2 = Clamp(d->ShownPeak(cRtaMeterDriver::SET_RIGHT, band));
        const int monoValue = Clamp(d->ShownValue(cRtaMeterDriver::SET_MONO, band));
        const int monoPeak = Clamp(d->ShownPeak(cRtaMeterDriver::SET_MONO, band));
        // Mono replaces the left values only where mMonoSource is set; the GEQ item clears it and
        // keeps showing the left set.
        if (!mStereoMode && mMonoSource)
        {
            value1 = monoValue;
            peak1 = monoPeak;
        }
        if (!mShowRTA)
            continue;
        // The line follows the mono set even in stereo mode, and the right lists are not written.
        if (mLineMode)
        {
            mPoints[i] = QPointF(x, Normalise(monoValue));
            mMaxPoints[i] = QPointF(x, Normalise(monoPeak));
            continue;
        }
        mPoints[i] = QPointF(x, Normalise(value1));
        mMaxPoints[i] = QPointF(x, Normalise(peak1));
        if (mStereoMode)
        {
            mPointsR[i] = QPointF(x, Normalise(value2));
            mMaxPointsR[i] = QPointF(x, Normalise(peak2));
        }
    }
    // All four lists are handed over before any signal, so a slot on either signal below sees one
    // consistent rebuild.
    mPointList->SetPoints(mPoints);
    mMaxPointList->SetPoints(mMaxPoints);
    mPointListR->SetPoints(mPointsR);
    mMaxPointListR->SetPoints(mMaxPointsR);
    // The graphic EQ shows its dominant band on one of its faders: the mapping
    // keeps it on the page's range.
    const int dominant = d ? MapDominantBand(d->ShownDominantBand(cRtaMeterDriver::SET_MONO)) : mDominantBand;
    // Without a driver the last dominant band is kept, so nothing is emitted for it.
    if (dominant != mDominantBand)
    {
        mDominantBand = dominant;
        emit dominantBandChanged();
    }
    emit pointListChanged();
}

// --- standard -------------------------------------------------------------

cRTAGraphItemSTD::cRTAGraphItemSTD(QQuickItem* parent) : cRTAGraphItem(QStringLiteral(":/SolidColor"), parent)
{
    UseDriver(IndicatorDriver([](const cIndicatorManager& m) -> cRtaMeterDriver* { return m.rtaSTDMeterDriver(); }));
}

// --- PEQ ------------------------------------------------------------------

cRTAGraphItemPEQ::cRTAGraphItemPEQ(QQuickItem* parent) : cRTAGraphItem(QStringLiteral(":/RTABarGradient"), parent)
{
    // Written directly, not through setStereoMode: it selects the 61-band layout before anything
    // can be connected to the signal.
    mStereoMode = false;
    UseDriver(IndicatorDriver([](const cIndicatorManager& m) -> cRtaMeterDriver* { return m.rtaPEQMeterDriver(); }));
}

float cRTAGraphItemPEQ::getBandYPosition(int) const { return pixels::ToFloat(std::trunc(height() * 0.705645)); }

float cRTAGraphItemPEQ::BandCentre(int band)
{
    if (band < 0 || band >= cRtaMeterDriver::kBandCount)
        return 0.0f;
    return PEQCentres().hz[size_t(band)];
}

float cRTAGraphItemPEQ::GetBandPixelX(int band) const
{
    if (band < 0 || band >= cRtaMeterDriver::kBandCount)
        return 0.0f;
    const sPEQCentres& centres = PEQCentres();
    const double lo = centres.code.front();
    const double hi = centres.code.back();
    // In floating point, the width limited to what a pixel can be: a
    // negative, huge or infinite width (from QML or a layout) is no width or
    // the largest one, never cut to 16 bits.
    const double w = pixels::Extent(std::trunc(width()));
    // Interpolates between the first and last codes, then steps back half a bar. With the default
    // bar width of 2, band 0 starts at -1 and band 60 at w - 1; BuildVertices adds the half back,
    // so their points land on 0 and w.
    return pixels::ToFloat(w * (centres.code[size_t(band)] - lo) / (hi - lo) - 0.5 * double(bandWidth()));
}

// --- GEQ ------------------------------------------------------------------

cRTAGraphItemGEQ::cRTAGraphItemGEQ(QQuickItem* parent) : cRTAGraphItem(QStringLiteral(":/SolidColor"), parent)
{
    mMonoSource = false;
    // Item bands 0 ... 27 read driver bands 2 ... 29, the range MapDominantBand clamps to; change
    // the two together.
    mBandOffset = 2;
    UseDriver(IndicatorDriver([](const cIndicatorManager& m) -> cRtaMeterDriver* { return m.rtaGEQMeterDriver(); }));
}

float cRTAGraphItemGEQ::getBandXPosition(int BandIndex) const
{
    if (BandIndex < 0 || BandIndex >= kBands)
        return 0.0f;
    // Evenly spaced, from 0.0115 for band 0 to about 0.983 for band 27.
    return float(0.0115 + 0.035988 * BandIndex);
}

float cRTAGraphItemGEQ::GetBandPixelX(int band) const
{
    // Cut to a whole pixel: at a width of 1000, band 1 gives 47.488 and starts at 47.
    return pixels::ToFloat(std::trunc(double(float(pixels::Extent(width())) * getBandXPosition(band))));
}

int cRTAGraphItemGEQ::MapDominantBand(int band) const
{
    // Tested before the clamp, which would otherwise turn "no dominant band" into band 29.
    if (band == cRtaMeterDriver::kNoDominantBand)
        return band;
    return std::clamp(band, 2, 29);
}
