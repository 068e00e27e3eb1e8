/*
 * Turns a compressor's settings into pixel geometry for a graph with input level along x and
 * output level along y, both spanning mMinDB to mMaxDB. Setters go through Store, and its notify
 * signals run the two Update slots before the setter returns. The line calculation fills the point
 * lists and places the drag handles; getRatioIndex reads the handle positions back to turn a drag
 * into a list index.
 */
#include "processing/dynamics/compcurve.h"

#include <cmath>

#include "metering/render/pixels.h"
#include "processing/eq/eqgeometry.h"

using eqgeometry::ThinPolyline;
using eqgeometry::tPolyline;

namespace
{
// Stores a different value and emits the notify signal.
template <class T>
void Store(cCompQmlBackEnd* item, T& member, const T& value, void (cCompQmlBackEnd::*notify)())
{
    if (member == value)
        return;
    // Assigned before the signal, because the connected slots run inside the emit and read the
    // member again.
    member = value;
    (item->*notify)();
}

constexpr float kLn10 = 2.3025851f;

// A pixel position computed from the values written from QML (any float,
// also huge, infinite or not a number), limited before it becomes an int.
int PixelAt(float value) { return int(pixels::Finite(double(value))); }
}  // namespace

cCompQmlBackEnd::cCompQmlBackEnd(QQuickItem* parent) : QQuickItem(parent)
{
    // Qt calls slots in the order of connection, so for the four signals shared with the loop
    // below the make-up offset is already new when yPixelCoordsChanged goes out.
    for (auto signal : {&cCompQmlBackEnd::heightInPixelsChanged, &cCompQmlBackEnd::makeUpGainChanged,
                        &cCompQmlBackEnd::maxDBChanged, &cCompQmlBackEnd::minDBChanged})
        connect(this, signal, this, &cCompQmlBackEnd::UpdateYPixelMakeupGain);
    for (auto signal :
         {&cCompQmlBackEnd::thresholdChanged, &cCompQmlBackEnd::makeUpGainChanged,
          &cCompQmlBackEnd::maxThresholdDBChanged, &cCompQmlBackEnd::dspLogScalingFactorChanged,
          &cCompQmlBackEnd::ratiosChanged, &cCompQmlBackEnd::ratioIndexChanged, &cCompQmlBackEnd::heightInPixelsChanged,
          &cCompQmlBackEnd::widthInPixelsChanged, &cCompQmlBackEnd::maxDBChanged, &cCompQmlBackEnd::minDBChanged,
          &cCompQmlBackEnd::softKneeChanged, &cCompQmlBackEnd::softKneeCoeffsChanged,
          &cCompQmlBackEnd::hardKneeCoeffsChanged})
        connect(this, signal, this, &cCompQmlBackEnd::UpdateLineCalculation);
}

void cCompQmlBackEnd::setMinDB(float value) { Store(this, mMinDB, value, &cCompQmlBackEnd::minDBChanged); }
void cCompQmlBackEnd::setMaxDB(float value) { Store(this, mMaxDB, value, &cCompQmlBackEnd::maxDBChanged); }
void cCompQmlBackEnd::setMinThresholdDB(float value)
{
    Store(this, mMinThresholdDB, value, &cCompQmlBackEnd::minThresholdDBChanged);
}
void cCompQmlBackEnd::setMaxThresholdDB(float value)
{
    Store(this, mMaxThresholdDB, value, &cCompQmlBackEnd::maxThresholdDBChanged);
}
void cCompQmlBackEnd::setMinMakeupGainDB(float value)
{
    Store(this, mMinMakeupGainDB, value, &cCompQmlBackEnd::minMakeupGainDBChanged);
}
void cCompQmlBackEnd::setMaxMakeupGainDB(float value)
{
    Store(this, mMaxMakeupGainDB, value, &cCompQmlBackEnd::maxMakeupGainDBChanged);
}
void cCompQmlBackEnd::setSoftKneeCoeffs(const QList<float>& value)
{
    Store(this, mSoftKneeCoeffs, value, &cCompQmlBackEnd::softKneeCoeffsChanged);
}
void cCompQmlBackEnd::setHardKneeCoeffs(const QList<float>& value)
{
    Store(this, mHardKneeCoeffs, value, &cCompQmlBackEnd::hardKneeCoeffsChanged);
}
void cCompQmlBackEnd::setRatios(const QList<double>& value)
{
    Store(this, mRatios, value, &cCompQmlBackEnd::ratiosChanged);
}
void cCompQmlBackEnd::setDspLogScalingFactor(int value)
{
    Store(this, mDspLogScalingFactor, value, &cCompQmlBackEnd::dspLogScalingFactorChanged);
}
void cCompQmlBackEnd::setWidthInPixels(double value)
{
    Store(this, mWidth, pixels::GraphPixels(value), &cCompQmlBackEnd::widthInPixelsChanged);
}
void cCompQmlBackEnd::setHeightInPixels(double value)
{
    Store(this, mHeight, pixels::GraphPixels(value), &cCompQmlBackEnd::heightInPixelsChanged);
}
void cCompQmlBackEnd::setMakeUpGain(float value)
{
    // Limited before the comparison: with the default range of 0 to 18, writing 25 and then 30
    // stores 18 once and signals once.
    Store(this, mMakeUpGain, qBound(mMinMakeupGainDB, value, mMaxMakeupGainDB), &cCompQmlBackEnd::makeUpGainChanged);
}
void cCompQmlBackEnd::setThreshold(float value)
{
    Store(this, mThreshold, qBound(mMinThresholdDB, value, mMaxThresholdDB), &cCompQmlBackEnd::thresholdChanged);
}
// Not limited here, so index and list may be written in either order; UpdateLineCalculation waits
// until the index fits.
void cCompQmlBackEnd::setRatioIndex(int value) { Store(this, mRatioIndex, value, &cCompQmlBackEnd::ratioIndexChanged); }
void cCompQmlBackEnd::setSoftKnee(bool value) { Store(this, mSoftKnee, value, &cCompQmlBackEnd::softKneeChanged); }
void cCompQmlBackEnd::setBypassed(bool value) { Store(this, mBypassed, value, &cCompQmlBackEnd::bypassedChanged); }

void cCompQmlBackEnd::UpdateYPixelMakeupGain()
{
    const float range = mMaxDB - mMinDB;
    if (!(range > 0.0f))
        return;
    // Negative because y grows downwards: at 460 pixels for 92 dB, a gain of 6 dB gives -5 * 6 =
    // -30.
    const int offset = PixelAt((-float(mHeight) / range) * mMakeUpGain);
    Store(this, mYPixelMakeupGain, offset, &cCompQmlBackEnd::yPixelMakeupGainChanged);
}

void cCompQmlBackEnd::UpdateLineCalculation()
{
    const float range = mMaxDB - mMinDB;
    // Leaves the old lists and handles in place and emits nothing; a scaling factor of 0 would
    // divide by zero in k.
    if (mWidth <= 0 || mHeight <= 0 || !(range > 0.0f) || mRatioIndex < 0 || mRatioIndex >= mRatios.size() ||
        mDspLogScalingFactor == 0)
        return;
    const QList<float>& c = mSoftKnee ? mSoftKneeCoeffs : mHardKneeCoeffs;
    // value() yields 0 for a missing coefficient, so an empty list gives a straight line.
    const float c0 = c.value(0);
    const float c1 = c.value(1);
    const float c2 = c.value(2);
    const float W = float(mWidth);
    const float H = float(mHeight);

    const float mx = W * 6.0f / range;
    mMakeupGainDragPoint = QPointF(mx, (1.0f - mx / W - mMakeUpGain / range) * H);
    emit makeupGainDragPointChanged();

    // k scales dB to the argument of the knee polynomial, and the division by k below scales back.
    // s is the slope change above the threshold: 0 at a ratio of 1, 1/4 - 1 = -0.75 at 4.
    const float k = kLn10 / (20.0f * float(mDspLogScalingFactor));
    const float s = 1.0f / float(mRatios.at(mRatioIndex)) - 1.0f;
    const float t0 = (mMaxDB - mThreshold) * k;
    const float yScale = -H / range;
    tPolyline points(static_cast<size_t>(mWidth));
    for (int i = 0; i < mWidth; ++i)
    {
        // u is the input relative to mMaxDB, z its scaled distance from the threshold. With the
        // default hard knee and range, threshold 0, ratio 4 and a height of 460, an input of +8 dB
        // has u = -12 and g = 8 * -0.75 - 12 = -18, thus y = 90, an output of +2 dB.
        const float u = (1.0f - float(i) / W) * -range;
        const float z = u * k + t0;
        const float p = (c2 * z + c1) * z + c0;
        const float g = std::max(0.0f, p) * s / k + u;
        points[size_t(i)] = QPointF(i, double(g * yScale));
    }

    const int tx = PixelAt((mThreshold - mMinDB) * W / range);
    // A threshold left of the graph takes the height of column 0; one at or past the right edge
    // leaves the handle where it was.
    if (tx < mWidth)
    {
        mThresholdDragPoint = QPointF(tx - 0.5, points[size_t(std::max(tx, 0))].y());
        emit thresholdDragPointChanged();
    }
    const int rx = PixelAt((1.0f - 3.0f / range) * W);
    if (rx >= 0 && rx < mWidth)
    {
        mRatioDragPoint = QPointF(rx - 0.5, points[size_t(rx)].y());
        emit ratioDragPointChanged();
    }

    const tPolyline thin = ThinPolyline(points);
    mX.resize(qsizetype(thin.size()));
    mY.resize(qsizetype(thin.size()));
    for (size_t n = 0; n < thin.size(); ++n)
    {
        mX[qsizetype(n)] = thin[n].x();
        mY[qsizetype(n)] = thin[n].y();
    }
    emit yPixelCoordsChanged();
}

int cCompQmlBackEnd::getRatioIndex(float Y) const
{
    // Steps are rounded towards zero, so a drag shorter than one step keeps the index. With 41
    // ratios and the threshold handle at y = 100, dragging 6 pixels down gives 40 * 6 / 100 = 2.4,
    // two entries further on.
    const int n = int(mRatios.size()) - 1;
    if (n < 0)
        return 0;
    const float top = float(mThresholdDragPoint.y());
    if (!(top > 0.0f))
        return qBound(0, mRatioIndex, n);
    const float d = Y - float(mRatioDragPoint.y());
    // Limited before the conversion: a step past the list changes nothing more.
    const float b = qBound(-float(n + 1), float(n) * d / top, float(n + 1));
    float step = 0.0f;
    if (d > 0.0f)
        step = std::floor(b);
    else if (d < 0.0f)
        step = std::ceil(b);
    return qBound(0, mRatioIndex + int(step), n);
}
