/*
 * Keeps the bands of one EQ graph in step with a driver and turns them into coloured triangles,
 * with the grid as SVG paths and its labels as a list model. Driver values come in through the
 * SetBand slots and mark bands dirty; the update tick asks for a polish, where dirty bands
 * recompute and the vertex list is rebuilt for the paint step to upload. Drags run the other way,
 * from a band's signal to the driver setter with the same index. Bands share the item's pixel
 * mapping by pointer. They must be appended before the start call, which sets their columns and
 * connects their drag signals.
 */
#include "processing/eq/peqgraphitem.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "metering/render/pixels.h"
#include "processing/eq/vertexnode.h"
#include "protocol/wire/codes.h"
#include "protocol/wire/log.h"
#include "services/update/globalupdate.h"

using namespace eqgeometry;

namespace
{
// The three default tables serve a graph without a driver. UpdateScale repeats their sizes as the
// literals 8 and 7, so a changed table needs a changed count there.
const float kDefaultScaleHz[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000};
const char* const kDefaultScaleTexts[] = {"50", "100", "200", "500", "1k", "2k", "5k", "10k"};
const int kDefaultScaleDb[] = {20, 12, 6, 0, -6, -12, -20};

// The trailing space lets paths be joined by plain appending: (10.5, 0, 10.5, 300) gives "M 10.5,0
// L 10.5,300 ".
QString LinePath(double x1, double y1, double x2, double y2)
{
    return QStringLiteral("M %1,%2 L %3,%4 ").arg(x1).arg(y1).arg(x2).arg(y2);
}

// Drawn or summed into the combined curve.
bool Shown(const cPEQQmlBandBase& band) { return band.drawBand() || band.addToCombined(); }
}  // namespace

cPEQQmlBackEnd::cPEQQmlBackEnd(QQuickItem* parent)
    : QQuickItem(parent), mScaleTextList(new QQmlObjectListModel<cPEQScaleText>(this))
{
    mMapping.cMin = HzToFreqCode(mFreqRangeMinHz);
    mMapping.cMax = HzToFreqCode(mFreqRangeMaxHz);
    // Qt Quick does not call updatePaintNode on an item without this flag.
    setFlag(ItemHasContents, true);
    connect(this, &QQuickItem::heightChanged, this, &cPEQQmlBackEnd::qmlSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &cPEQQmlBackEnd::qmlSizeChanged);
}

cPEQQmlBackEnd::~cPEQQmlBackEnd()
{
    // The labels are copied out before the clear, as the model must let go of them before they are
    // deleted.
    const QList<cPEQScaleText*> labels = mScaleTextList->items();
    mScaleTextList->clear();
    qDeleteAll(labels);
    // The mapping is a member of this item and dies with it, while a band may live on. With a null
    // owner such a band computes and places nothing instead of reading a dead mapping.
    for (cPEQQmlBandBase* band : std::as_const(mBands))
        band->SetOwner(nullptr);
}

// --- bands ------------------------------------------------------------------

QQmlListProperty<cPEQQmlBandBase> cPEQQmlBackEnd::bandList()
{
    // The list carries no data pointer; the callbacks reach the graph through list->object, so
    // appending from QML takes the same path as AppendBand.
    return {this,
            nullptr,
            &cPEQQmlBackEnd::AppendBandTo,
            &cPEQQmlBackEnd::BandCount,
            &cPEQQmlBackEnd::BandAt,
            &cPEQQmlBackEnd::ClearBands};
}

void cPEQQmlBackEnd::AppendBand(cPEQQmlBandBase* band)
{
    if (band == nullptr)
        return;
    band->SetOwner(&mMapping);
    mBands.append(band);
    // RefreshBand skips a hidden band, so its values may be stale when it is switched on; this
    // fetches them then. The index is looked up when the signal comes, because the list may have
    // been cleared since and the band is then ignored.
    connect(band, &cPEQQmlBandBase::drawBandChanged, this,
            [this, band]
            {
                const qsizetype index = mBands.indexOf(band);
                if (index >= 0)
                    RefreshBand(uint(index));
            });
}

void cPEQQmlBackEnd::AppendBandTo(QQmlListProperty<cPEQQmlBandBase>* list, cPEQQmlBandBase* band)
{
    static_cast<cPEQQmlBackEnd*>(list->object)->AppendBand(band);
}

qsizetype cPEQQmlBackEnd::BandCount(QQmlListProperty<cPEQQmlBandBase>* list)
{
    return static_cast<cPEQQmlBackEnd*>(list->object)->mBands.size();
}

cPEQQmlBandBase* cPEQQmlBackEnd::BandAt(QQmlListProperty<cPEQQmlBandBase>* list, qsizetype index)
{
    const QList<cPEQQmlBandBase*>& bands = static_cast<cPEQQmlBackEnd*>(list->object)->mBands;
    return index >= 0 && index < bands.size() ? bands.at(index) : nullptr;
}

void cPEQQmlBackEnd::ClearBands(QQmlListProperty<cPEQQmlBandBase>* list)
{
    static_cast<cPEQQmlBackEnd*>(list->object)->mBands.clear();
}

void cPEQQmlBackEnd::RefreshBand(uint index)
{
    cPEQQmlBandBase* band = Band(index);
    // A band the graph neither draws nor sums stands for a band the driver
    // may not have (the dynamic EQ has four, a mix no high-pass filter): it
    // is not asked until it is shown.
    if (mDriver == nullptr || band == nullptr || !Shown(*band))
        return;
    // SetGain takes the raw 16-bit word of the signed gain: -1 dB is -256 and is passed as 65280.
    band->SetGain(UWORD(mDriver->GetGain(index)));
    band->SetFrequency(mDriver->GetFreq(index));
    band->SetWidth(mDriver->GetWidth(index));
    band->setType(mDriver->GetType(index));
    band->SetFrequencyRangeMinMax(mDriver->getFreqMin(index), mDriver->getFreqMax(index));
    band->setBypassed(mDriver->GetBypassed(index));
}

cPEQQmlBandBase* cPEQQmlBackEnd::Band(uint index) const
{
    // Null for an index beyond the list, which callers must check. A negative int cast to uint
    // becomes huge and ends here as well.
    return index < uint(mBands.size()) ? mBands.at(int(index)) : nullptr;
}

// --- start, tick, size ----------------------------------------------------------

void cPEQQmlBackEnd::setQMLPEQObjectAndStart(QQuickItem* QMLPEQ)
{
    // A second start would connect the signals again and send each drag to the driver twice.
    if (mStarted)
        return;
    mStarted = true;
    mQmlItem = QMLPEQ;
    UpdatePixelsPerDb();
    for (cPEQQmlBandBase* band : std::as_const(mBands))
        band->SetPointCount(mMapping.W);
    UpdateScale();
    if (QMLPEQ != nullptr)
        mOverviewMode = QMLPEQ->property("overviewMode").toBool();
    // The lambdas capture the position in the list, which is also the driver's band number, so the
    // order of the bands must not change after the start.
    for (int i = 0; i < mBands.size(); ++i)
    {
        cPEQQmlBandBase* band = mBands.at(i);
        // Bypass and selection alter how a band is drawn or whether it is summed, so the whole
        // picture is marked for repainting.
        connect(band, &cPEQQmlBandBase::bypassedChanged, this, [this] { mRepaint = true; });
        connect(band, &cPEQQmlBandBase::bandSelectedChanged, this, [this] { mRepaint = true; });
        connect(band, &cPEQQmlBandBase::FreqChanged, this, [this, i] { BandFreqChanged(i); });
        connect(band, &cPEQQmlBandBase::GainChanged, this, [this, i] { BandGainChanged(i); });
        connect(band, &cPEQQmlBandBase::WidthChanged, this, [this, i] { BandWidthChanged(i); });
    }
    connect(cGlobalUpdate::Instance(), &cGlobalUpdate::Update, this, &cPEQQmlBackEnd::InternalActionTick);
}

void cPEQQmlBackEnd::InternalActionTick()
{
    // Changes between two ticks merge into one polish request, however many values the driver
    // sent.
    bool dirty = mRepaint;
    for (const cPEQQmlBandBase* band : std::as_const(mBands))
        dirty = dirty || band->Dirty();
    if (dirty)
    {
        ++mFrameRequests;
        polish();
    }
    // The path signals wait for the tick, so several scale rebuilds in a row make the QML bindings
    // run once.
    if (mScaleDue)
    {
        mScaleDue = false;
        emit svgPathDataScaleMajorChanged();
        emit svgPathDataScaleMinorChanged();
        emit svgPathDataScaleZeroChanged();
        emit zeroYPosChanged();
    }
}

void cPEQQmlBackEnd::qmlSizeChanged()
{
    // While size changes are held the mapping keeps its old size; setAllowSizeChanges(true) calls
    // this again to catch up.
    if (!mAllowSizeChanges)
        return;
    // A size from QML or a layout may be anything: limited before it
    // becomes an int, and to the columns a graph has.
    const int h = pixels::GraphPixels(height());
    // An unchanged size ends here, and so does an empty one, so the mapping keeps its last usable
    // width and height.
    const int w = pixels::GraphPixels(width());
    if ((h == mMapping.H && w == mMapping.W) || h <= 0 || w <= 0)
        return;
    mMapping.H = h;
    mMapping.W = w;
    // Needs the new height, since pixels per dB follow from it.
    UpdatePixelsPerDb();
    for (cPEQQmlBandBase* band : std::as_const(mBands))
        band->SetPointCount(w);
    UpdateScale();
    // The curves are in pixels, so a new size outdates them even though no band value changed.
    for (cPEQQmlBandBase* band : std::as_const(mBands))
        band->SetDirty(true);
}

void cPEQQmlBackEnd::UpdatePixelsPerDb()
{
    // For example, 325 rows over -20 to +20 dB give 325 / 40 = 8.125 pixels per dB. An empty or
    // reversed range is logged and leaves the previous P in place, which avoids a division by zero
    // or a negative scale.
    mMapping.gainMax = mGainRangeMax;
    if (mGainRangeMax <= mGainRangeMin)
    {
        LOG_ERROR("Gain range %d to %d has no height", mGainRangeMin, mGainRangeMax);
        return;
    }
    mMapping.P = double(mMapping.H) / (mGainRangeMax - mGainRangeMin);
}

// The half pixel puts a one-pixel line on the middle of a row, so it is not smeared over two.
double cPEQQmlBackEnd::zeroYPos() const { return std::floor(mMapping.DbToYPixel(0)) + 0.5; }

// --- scale ------------------------------------------------------------------------

void cPEQQmlBackEnd::UpdateScale()
{
    ++mScaleBuilds;
    const sPEQGraphMapping& m = mMapping;
    const double span = double(int(m.cMax) - int(m.cMin));
    // Columns are linear in the frequency code, not in Hz: a code a quarter of the way from cMin
    // to cMax lands at W / 4. Equal range ends give column 0 instead of a division by zero.
    const auto column = [&](double hz) { return span == 0 ? 0.0f : float((HzToFreqCode(hz) - m.cMin) * m.W / span); };
    // A pixel column as the paths take it: truncated to 16 bits.
    const auto pixel = [](float x) { return int(UWORD(std::clamp(x, 0.0f, 65535.0f))); };
    // The clamp comes before the cast because converting a negative or too large float to an
    // unsigned 16-bit value is undefined.
    mSvgMajor.clear();
    mSvgMinor.clear();
    const int bottom = int(float(m.H) - mXScaleMargin);
    const int left = int(mYScaleMargin);
    // Steps through the decades by the power of ten at or below f: from 20 Hz it goes 20, 30 ...
    // 90, 100, then 200, 300 and so on, ending before the upper limit. A line where f equals its
    // step, such as 100 or 1000, is major, the others are minor. The test f > 0 keeps log10 from a
    // start value that would give no usable step.
    for (float f = float(mFreqRangeMinHz); float(mFreqRangeMaxHz) > f && f > 0;)
    {
        const float step = std::pow(10.0f, std::floor(std::log10(f)));
        const int x = pixel(column(double(f)));
        // Lines left of the vertical scale's margin are left out, so they do not run through the
        // gain labels.
        if (x >= left)
            (f == step ? mSvgMajor : mSvgMinor) += LinePath(x + 0.5, 0, x + 0.5, bottom);
        f += step;
    }

    // The model drops the old labels before they are deleted, so that it does not hand out dead
    // objects.
    const QList<cPEQScaleText*> old = mScaleTextList->items();
    mScaleTextList->clear();
    qDeleteAll(old);

    QList<cPEQScaleText*> labels;
    const int freqLabels = mDriver ? mDriver->GetNumberOfFreqScaleTexts() : 8;
    for (int n = 0; n < freqLabels; ++n)
    {
        const double hz = mDriver ? mDriver->GetFreqScaleHz(UWORD(n)) : kDefaultScaleHz[n];
        const QString text = mDriver ? mDriver->GetFreqScaleText(UWORD(n)) : QString::fromLatin1(kDefaultScaleTexts[n]);
        labels << new cPEQScaleText(text, QPointF(column(hz), m.H - 0.5 * mXScaleMargin), this);
    }
    const int gainLabels = mDriver ? mDriver->GetNumberOfGainScaleTexts() : 7;
    for (int n = 0; n < gainLabels; ++n)
    {
        const int dB = mDriver ? mDriver->GetGainScaleDb(UWORD(n)) : kDefaultScaleDb[n];
        const float y = m.DbToYPixel(dB);
        // A gain on the top or bottom edge gets neither line nor label, as its text would be cut
        // off there.
        if (std::floor(y) <= 0 || std::ceil(y) >= m.H - 1)
            continue;
        // The 0 dB line has its own path and starts at column 0; the other gain lines start at the
        // margin.
        if (dB != 0)
            mSvgMinor += LinePath(left, y + 0.5, m.W, y + 0.5);
        else
            mSvgZero = LinePath(0, std::floor(y) + 0.5, m.W, std::floor(y) + 0.5);
        labels << new cPEQScaleText(GainScaleText(dB), QPointF(0.5 * mYScaleMargin, y), this);
    }
    mScaleTextList->append(labels);
    mScaleDue = true;
}

// --- driver -----------------------------------------------------------------------

void cPEQQmlBackEnd::setDriver(cPEQDriverInterface* driver)
{
    if (driver == mDriver)
        return;
    // Without this the old driver's signals would still write into the bands.
    if (mDriver)
        disconnect(mDriver, nullptr, this, nullptr);
    mDriver = driver;
    if (driver != nullptr)
    {
        // The signals report later changes only; the present values are fetched by RefreshBand
        // below.
        connect(driver, &cPEQDriverInterface::MeterChanged, this, &cPEQQmlBackEnd::SetBandMeter);
        connect(driver, &cPEQDriverInterface::GainChanged, this, &cPEQQmlBackEnd::SetBandGain);
        connect(driver, &cPEQDriverInterface::FreqChanged, this, &cPEQQmlBackEnd::SetBandFreq);
        connect(driver, &cPEQDriverInterface::WidthChanged, this, &cPEQQmlBackEnd::SetBandWidth);
        connect(driver, &cPEQDriverInterface::TypeChanged, this, &cPEQQmlBackEnd::SetBandType);
        connect(driver, &cPEQDriverInterface::FreqRangeChanged, this, &cPEQQmlBackEnd::SetBandFreqRange);
        connect(driver, &cPEQDriverInterface::BypassChanged, this, &cPEQQmlBackEnd::SetBypass);
        connect(driver, &cPEQDriverInterface::FullyBypassedChanged, this, &cPEQQmlBackEnd::SetFullyBypassed);
        mGainRangeMin = driver->GetGainRangeMin();
        mGainRangeMax = driver->GetGainRangeMax();
        // The ranges go into the shared mapping before the bands are refreshed, so the bands find
        // the new scale when they next compute. A null driver skips this block and leaves ranges
        // and band values as they were.
        UpdatePixelsPerDb();
        mFreqRangeMinHz = driver->GetFreqRangeMinHz();
        mFreqRangeMaxHz = driver->GetFreqRangeMaxHz();
        mMapping.cMin = HzToFreqCode(mFreqRangeMinHz);
        mMapping.cMax = HzToFreqCode(mFreqRangeMaxHz);
        for (uint i = 0; i < uint(mBands.size()); ++i)
            RefreshBand(i);
        SetFullyBypassed(driver->GetFullyBypassed());
    }
    emit driverChanged();
}

void cPEQQmlBackEnd::SetBandMeter(uint BandIndex, GAIN Meter)
{
    if (cPEQQmlBandBase* band = Band(BandIndex))
        band->SetMeter(Meter);
    else
        LOG_ERROR("Band index out of range %d", int(BandIndex));
}

void cPEQQmlBackEnd::SetBandGain(uint BandIndex, GAIN Gain)
{
    if (cPEQQmlBandBase* band = Band(BandIndex))
        band->SetGain(UWORD(Gain));
    else
        LOG_ERROR("Band index out of range %d", int(BandIndex));
}

void cPEQQmlBackEnd::SetBandFreq(uint BandIndex, UWORD Freq)
{
    // An index beyond the bands is dropped without a log entry here and in SetBandType, unlike in
    // the other band slots.
    if (cPEQQmlBandBase* band = Band(BandIndex))
        band->SetFrequency(Freq);
}

void cPEQQmlBackEnd::SetBandWidth(uint BandIndex, UWORD Width)
{
    if (cPEQQmlBandBase* band = Band(BandIndex))
        band->SetWidth(Width);
    else
        LOG_ERROR("Band index out of range");
}

void cPEQQmlBackEnd::SetBandFreqRange(uint BandIndex, UWORD FreqMin, UWORD FreqMax)
{
    if (cPEQQmlBandBase* band = Band(BandIndex))
        band->SetFrequencyRangeMinMax(FreqMin, FreqMax);
    else
        LOG_ERROR("Band index out of range");
}

void cPEQQmlBackEnd::SetBandType(uint BandIndex, UBYTE Type)
{
    if (cPEQQmlBandBase* band = Band(BandIndex))
        band->setType(Type);
}

void cPEQQmlBackEnd::SetBypass(uint BandIndex, bool Bypass)
{
    if (cPEQQmlBandBase* band = Band(BandIndex))
        band->setBypassed(Bypass);
    else
        LOG_ERROR("Band index out of range");
}

void cPEQQmlBackEnd::SetFullyBypassed(bool Bypass)
{
    if (Bypass == mFullyBypassed)
        return;
    // No band needs recomputing, as this changes colours and not responses; the repaint flag alone
    // brings the next frame.
    mFullyBypassed = Bypass;
    mRepaint = true;
}

void cPEQQmlBackEnd::BandFreqChanged(int BandIndex)
{
    // The band's signal carries no value, so the new one is read back from the band. Values from
    // the driver enter through band slots that store without this signal, so they are not sent
    // back to it.
    if (mDriver)
        mDriver->SetBandFreq(uint(BandIndex), GetBandFreq(uint(BandIndex)));
}

void cPEQQmlBackEnd::BandGainChanged(int BandIndex)
{
    if (mDriver)
        mDriver->SetBandGain(uint(BandIndex), GetBandGain(uint(BandIndex)));
}

void cPEQQmlBackEnd::BandWidthChanged(int BandIndex)
{
    if (mDriver)
        mDriver->SetBandWidth(uint(BandIndex), GetBandWidth(uint(BandIndex)));
}

void cPEQQmlBackEnd::BandFreqRangeChanged(int BandIndex)
{
    if (mDriver)
        mDriver->SetBandFreqRange(uint(BandIndex), GetBandFreqRangeMin(uint(BandIndex)),
                                  GetBandFreqRangeMax(uint(BandIndex)));
}

void cPEQQmlBackEnd::BandTypeChanged(int BandIndex)
{
    if (mDriver)
        mDriver->SetBandType(uint(BandIndex), UBYTE(GetBandType(uint(BandIndex))));
}

// The expression is pasted in where the local variable named band is in scope, so it has to use
// that name. A bad index is logged and returns 0, which a caller cannot tell from a real 0.
#define PEQ_BAND_GETTER(name, type, expression)         \
    type cPEQQmlBackEnd::name(unsigned int index) const \
    {                                                   \
        const cPEQQmlBandBase* band = Band(index);      \
        if (band == nullptr)                            \
        {                                               \
            LOG_ERROR("Band index out of range");       \
            return 0;                                   \
        }                                               \
        return type(expression);                        \
    }
PEQ_BAND_GETTER(GetBandMeter, GAIN, band->Meter())
PEQ_BAND_GETTER(GetBandGain, GAIN, band->Gain())
PEQ_BAND_GETTER(GetBandFreq, UWORD, band->Frequency())
PEQ_BAND_GETTER(GetBandWidth, UWORD, band->Width())
PEQ_BAND_GETTER(GetBandFreqRangeMin, UWORD, band->FrequencyRangeMinCode())
PEQ_BAND_GETTER(GetBandFreqRangeMax, UWORD, band->FrequencyRangeMaxCode())
PEQ_BAND_GETTER(GetBandType, int, band->type())
#undef PEQ_BAND_GETTER

void cPEQQmlBackEnd::setPinchDelta(double PinchDelta)
{
    // A pinch has no handle of its own, so it goes to the selected bands; with none selected it
    // does nothing.
    for (cPEQQmlBandBase* band : std::as_const(mBands))
        if (band->bandSelected())
            band->setPinchDelta(PinchDelta);
}

// --- properties -------------------------------------------------------------------

void cPEQQmlBackEnd::setGainRangeMin(int dB) { mGainRangeMin = dB; }
void cPEQQmlBackEnd::setGainRangeMax(int dB) { mGainRangeMax = dB; }

void cPEQQmlBackEnd::setCombinedColor(const QColor& colour)
{
    mCombinedColor = colour;
    emit combinedColorChanged();
}

void cPEQQmlBackEnd::setCombinedFillColor(const QColor& colour)
{
    mCombinedFillColor = colour;
    emit combinedFillColorChanged();
}

void cPEQQmlBackEnd::setFillCurves(bool value)
{
    mFillCurves = value;
    emit fillCurvesChanged();
}

void cPEQQmlBackEnd::setGrayFillColor(const QColor& colour)
{
    if (colour == mGrayFillColor)
        return;
    mGrayFillColor = colour;
    mRepaint = true;
}

void cPEQQmlBackEnd::setGrayLineColor(const QColor& colour)
{
    if (colour == mGrayLineColor)
        return;
    mGrayLineColor = colour;
    mRepaint = true;
}

void cPEQQmlBackEnd::setAllowSizeChanges(bool value)
{
    mAllowSizeChanges = value;
    // Picks up a size that changed while changes were held.
    if (value)
        qmlSizeChanged();
}

void cPEQQmlBackEnd::setXScaleMargin(float margin)
{
    if (!StoreScaleMargin(mXScaleMargin, margin))
        return;
    emit xScaleMarginChanged();
    // The margins decide where grid lines end and labels sit, so the scale is rebuilt; the curves
    // do not use them and stay as they are.
    UpdateScale();
}

void cPEQQmlBackEnd::setYScaleMargin(float margin)
{
    if (!StoreScaleMargin(mYScaleMargin, margin))
        return;
    emit yScaleMarginChanged();
    UpdateScale();
}

void cPEQQmlBackEnd::setShowDragHandles(bool value)
{
    if (value == mShowDragHandles)
        return;
    mShowDragHandles = value;
    mRepaint = true;
    emit showDragHandlesChanged();
}

void cPEQQmlBackEnd::setDrawCombinedCurve(bool value)
{
    if (value == mDrawCombinedCurve)
        return;
    mDrawCombinedCurve = value;
    mRepaint = true;
    emit drawCombinedCurveChanged();
}

void cPEQQmlBackEnd::setOpacityFalloff(float value)
{
    if (value == mOpacityFalloff)
        return;
    mOpacityFalloff = value;
    emit opacityFalloffChanged();
}

// --- frame ------------------------------------------------------------------------

void cPEQQmlBackEnd::UpdateCombinedCurve()
{
    // One more than W, because both edge columns 0 and W get a point.
    const int columns = mMapping.W + 1;
    tPolyline points;
    points.reserve(size_t(columns));
    for (int i = 0; i < columns; ++i)
    {
        // Bands in series multiply their magnitudes, so their dB values add. A band whose response
        // is shorter, for instance not computed yet, adds nothing to the missing columns.
        double sum = 0;
        for (const cPEQQmlBandBase* band : std::as_const(mBands))
            if (band->addToCombined() && !band->bypassed() && size_t(i) < band->Response().size())
                sum += band->Response()[size_t(i)];
        // With gainMax 20 and P 8.125, bands of +4 and +2 dB sum to 6 and give (20 - 6) * 8.125 +
        // 0.5 = 114.25 pixels from the top.
        points.emplace_back(double(i), double(float((mMapping.gainMax - sum) * mMapping.P + 0.5)));
    }
    mCombinedCurve = ThinPolyline(points);
}

void cPEQQmlBackEnd::BuildFrame()
{
    // Recomputing may change a handle's place: the handles' bindings run
    // here, on the GUI thread.
    for (cPEQQmlBandBase* band : std::as_const(mBands))
    {
        if (!band->Dirty())
            continue;
        // The flag is cleared without computing; left set, it would make the tick ask for a frame
        // again and again for a band that shows nothing.
        if (!Shown(*band))
        {
            band->SetDirty(false);
            continue;
        }
        band->UpdateSPlaneCalculation();
        band->SetDirty(false);
        // Set before BuildVertices, which sums the combined curve again only when it finds this
        // flag.
        mRepaint = true;
        emit band->graphDragPointChanged();
    }
    BuildVertices();
    mVerticesDirty = true;
    ++mFrames;
    emit framesChanged();
}

void cPEQQmlBackEnd::BuildVertices()
{
    mVertices.clear();
    // The row of 0 dB, moved to its middle: 20 * 8.125 + 0.5 = 163 gives 163.5. Fills reach to
    // this row, or to the item's bottom edge with mFillFromMin.
    const float y0 = std::floor(float(mMapping.gainMax * mMapping.P + 0.5)) + 0.5f;
    const float base = mFillFromMin ? float(height()) : y0;
    // The vertex colour material expects colours already multiplied by their alpha.
    const sRgba grayLine = Premultiplied(mGrayLineColor);
    const sRgba grayFill = Premultiplied(mGrayFillColor);
    for (const cPEQQmlBandBase* band : std::as_const(mBands))
    {
        if (!band->drawBand())
            continue;
        // A full bypass greys the bands that count towards the combined curve; one that is merely
        // drawn keeps its colours unless it is bypassed itself.
        const bool gray = band->bypassed() || (mFullyBypassed && band->addToCombined());
        if (mFillCurves)
        {
            AddThickLine(mVertices, band->Curve(), band->DrawnLineWidth(),
                         gray ? grayLine : Premultiplied(band->bandLineColor()));
            AddFillStrip(mVertices, band->FillCurve(), base, mOpacityFalloff,
                         gray ? grayFill : Premultiplied(band->bandFillColor()));
        }
        // Handles keep the band's own colours even when its curve is grey, so a bypassed band can
        // still be told apart.
        if (mShowDragHandles)
            AddDragHandle(mVertices, band->graphDragPoint(), mDragPointRadius, mThickLineWidth,
                          Premultiplied(band->bandLineColor()), band->bandSelected(),
                          Premultiplied(band->bandFillColor()));
    }
    if (mDrawCombinedCurve)
    {
        // Frames that a repaint did not ask for reuse the last combined curve. The flag also feeds
        // the tick, so clearing it here ends the repaint requests.
        if (mRepaint)
        {
            UpdateCombinedCurve();
            mRepaint = false;
        }
        // The combined curve is filled only when the single bands are not, so the fills do not
        // pile up.
        if (!mFillCurves)
            AddFillStrip(mVertices, mCombinedCurve, base, mOpacityFalloff,
                         mFullyBypassed ? grayFill : Premultiplied(mCombinedFillColor));
        AddThickLine(mVertices, mCombinedCurve, mThickLineWidth,
                     mFullyBypassed ? grayLine : Premultiplied(mCombinedColor));
    }
    // Added last, so the white 0 dB line lies over the curves.
    if (!mOverviewMode)
        AddThickLine(mVertices, {QPointF(0, y0), QPointF(mMapping.W, y0)}, 1.0f, {255, 255, 255, 255});
    const double w = width();
    const double h = height();
    // Each call cuts the strip along one edge, given by a point on it and a direction; bottom runs
    // left, top right, left edge up and right edge down, clockwise round the item. The sides are
    // cut only with handles shown, since a handle near an edge column reaches past it.
    mVertices = ClipTriangleStrip(mVertices, QPointF(0, h), QPointF(-1, 0));
    mVertices = ClipTriangleStrip(mVertices, QPointF(0, 0), QPointF(1, 0));
    if (mShowDragHandles)
    {
        mVertices = ClipTriangleStrip(mVertices, QPointF(0, 0), QPointF(0, -1));
        mVertices = ClipTriangleStrip(mVertices, QPointF(w, 0), QPointF(0, 1));
    }
}

void cPEQQmlBackEnd::updatePolish()
{
    // Vertices are built here on the GUI thread; update() then makes Qt call updatePaintNode for
    // the same frame.
    BuildFrame();
    update();
}

QSGNode* cPEQQmlBackEnd::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    // While size changes are held the old picture stays. mVerticesDirty is left set, so the newest
    // vertices are uploaded once the hold ends. A first node is still created.
    if (oldNode != nullptr && !mAllowSizeChanges)
        return oldNode;
    QSGGeometryNode* node = nullptr;
    if (oldNode == nullptr)
    {
        node = NewVertexNode();
        // A fresh node has no geometry, so the present vertices must be uploaded even if they have
        // not changed since the last upload.
        mVerticesDirty = true;
    }
    else
    {
        node = dynamic_cast<QSGGeometryNode*>(oldNode);
        if (node == nullptr)
        {
            LOG_ERROR("Could not get geometry node");
            return oldNode;
        }
    }
    if (!mVerticesDirty)
        return node;
    mVerticesDirty = false;
    // Qt blocks the GUI thread during this call, so the render thread can read mVertices without a
    // lock.
    UploadVertices(node, mVertices);
    return node;
}
