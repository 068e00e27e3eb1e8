/*
 * Computes the curves of the multiband crossover graph. The base class maps pixel columns to
 * frequency codes and dB to heights, and builds the grid. Each band caches its complex filter
 * response per pixel column, and the back end weights and sums those responses into the static,
 * potential and measured curves. Changes only mark data as dirty in the back end, whose timer then
 * recomputes, first asking its bands to refresh. A nonzero pixel size, a driver holder and enough
 * bands are needed before any sum is made.
 */
#include "processing/fx/mbcgraph.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "processing/eq/eqgeometry.h"
#include "processing/fx/fxparts.h"
#include "protocol/wire/codes.h"
#include "protocol/wire/log.h"

using fxparts::FxParamIndex;
using tComplex = std::complex<double>;

namespace
{
constexpr double kFreqMaxHz = 19997.0;
constexpr UWORD kSwitchOn = 0x8010;
constexpr UWORD kSlope18 = 0x8010;
constexpr UWORD kSlope24 = 0x8020;
// This magnitude is -100 dB. At or below it the logarithm is skipped and a fixed floor is used, so
// a zero response never reaches log10.
constexpr double kMinMagnitude = 1e-5;
constexpr double kStripFloorDb = -80.0;
constexpr double kMaxReductionDb = -18.0;

// The trailing space lets segments be appended to one another as a single path: (1, 0, 1, 20.5)
// gives "M 1,0 L 1,20.5 ".
QString LinePath(double x1, double y1, double x2, double y2)
{
    const auto n = [](double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); };
    return QStringLiteral("M %1,%2 L %3,%4 ").arg(n(x1), n(y1), n(x2), n(y2));
}

// Section kinds: first- and second-order low and high pass, unity.
enum eSection
{
    UNITY = 0,
    LOW2 = 10,
    HIGH2 = 11,
    LOW1 = 12,
    HIGH1 = 13,
};
// Sections come in groups of four per crossover, two low pass and then two high pass, so section i
// belongs to crossover i / 4. The three kind tables must keep this layout, as kBandSections and
// SectionsResponse rely on it.
constexpr int kSections = 12;
constexpr int kKinds6[kSections] = {LOW1, UNITY, HIGH1, UNITY, LOW1, UNITY, HIGH1, UNITY, LOW1, UNITY, HIGH1, UNITY};
constexpr int kKinds18[kSections] = {LOW1, LOW2, HIGH1, HIGH2, LOW1, LOW2, HIGH1, HIGH2, LOW1, LOW2, HIGH1, HIGH2};
constexpr int kKinds24[kSections] = {LOW2, LOW2, HIGH2, HIGH2, LOW2, LOW2, HIGH2, HIGH2, LOW2, LOW2, HIGH2, HIGH2};

// First and one-past-last section of each band, four and three bands.
constexpr int kBandSections[2][4][2] = {{{0, 2}, {2, 6}, {6, 10}, {10, 12}}, {{0, 2}, {2, 6}, {6, 8}, {0, 0}}};

tComplex Section(int kind, double omega, double omegaC, double damping)
{
    const tComplex jw(0.0, omega);
    switch (kind)
    {
        case LOW1: return omegaC / (omegaC + jw);
        case HIGH1: return jw / (omegaC + jw);
        case LOW2: return (omegaC * omegaC) / (omegaC * omegaC - omega * omega + damping * jw);
        case HIGH2: return -(omega * omega) / (omegaC * omegaC - omega * omega + damping * jw);
        default: return 1.0;
    }
}
}  // namespace

// --- layout and grid --------------------------------------------------------------

cMBCLogGraph::cMBCLogGraph(QQuickItem* parent)
    : QQuickItem(parent), mScaleTextList(new QQmlObjectListModel<cPEQScaleText>(this))
{
    connect(this, &QQuickItem::heightChanged, this, &cMBCLogGraph::qmlSizeChanged);
    connect(this, &QQuickItem::widthChanged, this, &cMBCLogGraph::qmlSizeChanged);
    UpdateScales();
}

cMBCLogGraph::~cMBCLogGraph() { DeleteModelItems(mScaleTextList); }

// The upper share of the height spans 46 dB and the strip below it 6 dB. This has to run after
// each change of the pixel height and before anything is placed by dB.
void cMBCLogGraph::UpdateScales()
{
    mPlotHeight = kPlotShare * mPixelHeight;
    mStripScale = (mPixelHeight - mPlotHeight) / 6.0;
    mPlotScale = mPlotHeight / 46.0;
}

// Counts downward from the top of the strip and stops at the item's bottom. With a 60 pixel strip
// the scale is 10 pixels per dB, so -3 dB lies 30 pixels down and -20 dB is held at 60.
double cMBCLogGraph::StripY(double dB) const
{
    return mPlotHeight + std::min(-dB * mStripScale, mPixelHeight - mPlotHeight);
}

UWORD cMBCLogGraph::ColumnCode(int column) const
{
    if (mPixelWidth <= 0)
        return kCodeMin;
    // The product is formed in 64 bits because a column times the code span may exceed 32 bits.
    // Column 0 gives kCodeMin.
    return UWORD(qint64(column) * kCodeSpan / mPixelWidth + kCodeMin);
}

// Uses the same rounding as the zero line in BuildGrid, the middle of a pixel row, so items placed
// by it line up with that line.
float cMBCLogGraph::zeroYPos() const { return float(std::floor(PlotY(0)) + 0.5); }

void cMBCLogGraph::qmlSizeChanged()
{
    // Written as negations so that a NaN size is refused as well.
    if (!mAllowSizeChanges || !(width() > 0) || !(height() > 0))
        return;
    // Sizes beyond 16 bits have no pixel columns here.
    const auto pixels = [](double v) { return v < 65536.0 ? int(v) : 0; };
    const int w = pixels(width());
    const int h = pixels(height());
    // Sizes are compared as whole pixels, so a change from 300.2 to 300.9 rebuilds nothing.
    if (w == mPixelWidth && h == mPixelHeight)
        return;
    mPixelWidth = w;
    mPixelHeight = h;
    UpdateScales();
    BuildGrid();
}

void cMBCLogGraph::setAllowSizeChanges(bool value)
{
    mAllowSizeChanges = value;
    // Picks up a size change that was ignored while changes were not allowed.
    if (value)
        qmlSizeChanged();
    emit allowSizeChangesChanged();
}

void cMBCLogGraph::setXScaleMargin(float margin)
{
    if (!eqgeometry::StoreScaleMargin(mXScaleMargin, margin))
        return;
    emit xScaleMarginChanged();
    BuildGrid();
}

void cMBCLogGraph::setYScaleMargin(float margin)
{
    if (!eqgeometry::StoreScaleMargin(mYScaleMargin, margin))
        return;
    emit yScaleMarginChanged();
    BuildGrid();
}

void cMBCLogGraph::BuildGrid()
{
    mSvgMinor.clear();
    mSvgMajor.clear();
    const int w = mPixelWidth;
    const int h = mPixelHeight;
    const int bottom = int(h - mXScaleMargin);
    const int left = int(mYScaleMargin);
    const auto x = [this](double hz) { return CodeToX(HzToFreqCode(hz)); };
    // The lines start at 20 Hz. In the fourth decade 20000 Hz is above the limit and ends the
    // loop, which leaves 10 kHz as the last line.
    for (int decade = 1; decade <= 4; ++decade)
        for (int n = decade == 1 ? 2 : 1; n <= 9; ++n)
        {
            const double f = n * std::pow(10.0, decade);
            if (f >= kFreqMaxHz)
                break;
            const int column = int(x(f));
            // Lines that would fall in the margin of the dB labels are left out.
            if (column >= left)
                (n == 1 || n == 2 || n == 5 ? mSvgMajor : mSvgMinor) += LinePath(column, 0, column, bottom);
        }

    // The old labels are deleted here because the list is refilled from scratch on each build.
    DeleteModelItems(mScaleTextList);
    QList<cPEQScaleText*> texts;
    static const double kHz[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000};
    static const char* const kTexts[] = {"50", "100", "200", "500", "1k", "2k", "5k", "10k"};
    for (int i = 0; i < 8; ++i)
        texts << new cPEQScaleText(QString::fromLatin1(kTexts[i]), QPointF(x(kHz[i]), h - mXScaleMargin / 2), this);
    for (int dB : {12, 6, 0, -6, -12})
    {
        const double y = PlotY(dB);
        // The zero line is assigned, not appended, which is why mSvgZero needs no clearing at the
        // top.
        if (dB == 0)
            mSvgZero = LinePath(0, std::floor(y) + 0.5, w, std::floor(y) + 0.5);
        else
            mSvgMinor += LinePath(left, y + 0.5, w, y + 0.5);
        texts << new cPEQScaleText(GainScaleText(dB), QPointF(mYScaleMargin / 2, y), this);
    }
    mSvgMinor += LinePath(left, mPlotHeight + 0.5, w, mPlotHeight + 0.5);
    mScaleTextList->append(texts);
    emit svgPathDataScaleMajorChanged();
    emit svgPathDataScaleMinorChanged();
    emit svgPathDataScaleZeroChanged();
    emit zeroYPosChanged();
    // Emitted last: the back end and the bands listen to it, so the pixel size and scales must
    // already be final.
    emit svgGraphRedraw();
}

// --- the back end -----------------------------------------------------------------

const float cMBCBackEnd::kRatioTable[53] = {
    0.0f,      0.02439f,  0.047619f, 0.069767f, 0.090909f, 0.111111f, 0.130434f, 0.148936f, 0.166666f,
    0.2f,      0.230769f, 0.259259f, 0.285714f, 0.310344f, 0.333333f, 0.354838f, 0.375f,    0.393939f,
    0.411764f, 0.428571f, 0.444444f, 0.473684f, 0.5f,      0.523809f, 0.545454f, 0.565217f, 0.583333f,
    0.6f,      0.615384f, 0.642857f, 0.666666f, 0.6875f,   0.705882f, 0.722222f, 0.736842f, 0.75f,
    0.761904f, 0.772727f, 0.782608f, 0.791666f, 0.8f,      0.807692f, 0.818181f, 0.833333f, 0.846153f,
    0.857142f, 0.866666f, 0.875f,    0.888888f, 0.9f,      0.916666f, 0.9375f,   0.95f};

cMBCBackEnd::cMBCBackEnd(QQuickItem* parent)
    : cMBCLogGraph(parent), mGrPoints(new cQMLPointList(this)), mPotentialPoints(new cQMLPointList(this)),
      mStaticPoints(new cQMLPointList(this))
{
    connect(this, &cMBCLogGraph::svgGraphRedraw, this, &cMBCBackEnd::SPlaneUpdateSlot);
    connect(&mTimer, &QTimer::timeout, this, &cMBCBackEnd::UpdateTimer);
    mTimer.start(kPeriodMs);
}

// Detaches the bands while this object is still whole. They are held by guarded pointers and are
// not deleted here, so they may outlive the graph.
cMBCBackEnd::~cMBCBackEnd()
{
    for (const QPointer<cMBCQmlBand>& band : std::as_const(mBands))
        if (band)
            band->SetGraph(nullptr);
}

void cMBCBackEnd::setDriver(cMBCDriverHolder* driver)
{
    if (driver == mDriver)
        return;
    if (mDriver)
        disconnect(mDriver, nullptr, this, nullptr);
    mDriver = driver;
    if (driver != nullptr)
        connect(driver, &cMBCDriverHolder::SPlaneUpdateSignal, this, &cMBCBackEnd::SPlaneUpdateSlot);
    mDirty = true;
    emit driverChanged();
}

void cMBCBackEnd::setType(eMBCBandNumber type)
{
    if (type == mType)
        return;
    mType = type;
    // The type decides which sections a band uses, so cached responses no longer fit and each live
    // band is notified.
    for (const QPointer<cMBCQmlBand>& band : std::as_const(mBands))
        if (band)
            band->UpdateSPlaneCalculationSlot();
    mDirty = true;
    emit typeChanged();
}

int cMBCBackEnd::GetBandCount() const
{
    switch (mType)
    {
        case FOUR_BAND: return 4;
        case THREE_BAND: return 3;
        default: LOG_ERROR("Invalid Type for MBCType"); return 0;
    }
}

QQmlListProperty<cMBCQmlBand> cMBCBackEnd::bandList()
{
    // The data pointer stays null because the callbacks reach the bands through the list's object.
    return {this,
            nullptr,
            &cMBCBackEnd::AppendBandTo,
            &cMBCBackEnd::BandCount,
            &cMBCBackEnd::BandAt,
            &cMBCBackEnd::ClearBands};
}

void cMBCBackEnd::AppendBand(cMBCQmlBand* band)
{
    if (band == nullptr)
        return;
    band->SetGraph(this);
    mBands.append(band);
    mDirty = true;
    emit bandListChanged();
}

void cMBCBackEnd::AppendBandTo(QQmlListProperty<cMBCQmlBand>* list, cMBCQmlBand* band)
{
    static_cast<cMBCBackEnd*>(list->object)->AppendBand(band);
}

qsizetype cMBCBackEnd::BandCount(QQmlListProperty<cMBCQmlBand>* list)
{
    return static_cast<cMBCBackEnd*>(list->object)->mBands.size();
}

cMBCQmlBand* cMBCBackEnd::BandAt(QQmlListProperty<cMBCQmlBand>* list, qsizetype index)
{
    return static_cast<cMBCBackEnd*>(list->object)->getBand(int(index));
}

void cMBCBackEnd::ClearBands(QQmlListProperty<cMBCQmlBand>* list)
{
    auto* self = static_cast<cMBCBackEnd*>(list->object);
    for (const QPointer<cMBCQmlBand>& band : std::as_const(self->mBands))
        if (band)
            band->SetGraph(nullptr);
    self->mBands.clear();
    emit self->bandListChanged();
}

cMBCQmlBand* cMBCBackEnd::getBand(int index) const
{
    // Null both for an index out of range and for a band that has been deleted meanwhile.
    return index >= 0 && index < mBands.size() ? mBands.at(index).data() : nullptr;
}

void cMBCBackEnd::UpdateTimer()
{
    // Changes that arrive within one period are gathered into a single computation.
    if (!mDirty)
        return;
    ComputeCurves();
    mDirty = false;
}

// Gives the linear gain for a signal at full level from the distance of the threshold below index
// 18. Threshold 0x8060 is index 6, so -12; ratio 0x8160 is index 22, factor 0.5; the product of -6
// dB gives a gain of about 0.501. A ratio index outside the table counts as 0, which means no
// reduction.
double cMBCBackEnd::StaticGain(UWORD threshold, UWORD ratio)
{
    int index = FxParamIndex(ratio);
    if (index < 0 || index > 52)
        index = 0;
    const double x = (FxParamIndex(threshold) - 18) * double(kRatioTable[index]);
    return std::pow(10.0, std::max(x, kMaxReductionDb) / 20.0);
}

// The meter counts 256 per dB with an offset of 18 dB: 4608 is 0 dB, a gain of 1, and 0 is -18 dB.
double cMBCBackEnd::MeasuredGain(GAIN meter) { return std::pow(10.0, (meter / 256.0 - 18.0) / 20.0); }

double cMBCBackEnd::Db(tComplex z)
{
    const double magnitude = std::abs(z);
    return magnitude <= kMinMagnitude ? -140.0 : 20.0 * std::log10(magnitude);
}

// Make-up gain is applied here and not in the cached response, so a gain change needs no new
// filter calculation. mMakeUp must be filled first; a column the cache does not hold counts as
// silence.
tComplex cMBCBackEnd::BandResponse(const cMBCQmlBand& band, int b, int column) const
{
    const std::vector<tComplex>& response = band.Response();
    return size_t(column) < response.size() ? response[size_t(column)] * mMakeUp[b] : tComplex();
}

// Collects each band's gains, refreshes the band responses, then sums the bands as complex numbers
// per column so that their phases around a crossover count. An early return leaves the published
// curves as they were.
bool cMBCBackEnd::ComputeCurves()
{
    const int w = PixelWidth();
    if (w <= 0 || !mDriver)
        return false;
    const int n = mType == THREE_BAND ? 3 : 4;
    if (mBands.size() < n)
        return false;
    cMBCQmlBand* bands[4] = {};
    double potential[4] = {};
    double measured[4] = {};
    const QQmlObjectListModel<cMeteringDriver>* meters = mDriver->gainMeterDrivers();
    for (int b = 0; b < n; ++b)
    {
        bands[b] = mBands.at(b);
        const cParamDriver* threshold = mDriver->GetThresholdDriver(UWORD(b));
        const cParamDriver* ratio = mDriver->GetRatioDriver(UWORD(b));
        const cParamDriver* gain = mDriver->GetGainDriver(UWORD(b));
        const cParamDriver* in = mDriver->GetInDriver(UWORD(b));
        if (bands[b] == nullptr || threshold == nullptr || ratio == nullptr || gain == nullptr || in == nullptr)
            return false;
        // A band that is not switched in still contributes to the sum, at unity make-up.
        mMakeUp[b] = in->value() == kSwitchOn ? std::pow(10.0, GainCodeToDb(gain->value()) / 20.0) : 1.0;
        potential[b] = StaticGain(threshold->value(), ratio->value());
        // The three-band program measures its third band on the fourth meter.
        const int meter = mType == THREE_BAND && b == 2 ? 3 : b;
        measured[b] = MeasuredGain(
            meters != nullptr && meter < meters->count() ? GAIN(meters->items().at(meter)->gain()) : kMeterNoSignal);
    }

    mStatic.resize(size_t(w));
    mPotential.resize(size_t(w));
    mOutline.resize(2 * size_t(w));
    bool recomputed = false;
    // The call stands left of the || so that each band is updated; the other way round, the first
    // band that recomputed would stop the rest.
    for (int b = 0; b < n; ++b)
        recomputed = bands[b]->UpdateSPlaneCalculation() || recomputed;
    const double plot = PlotHeight();
    for (int j = 0; j < w; ++j)
    {
        // While j runs left to right, l runs right to left, so one pass fills both halves of the
        // outline. For a width of 4, entries 0-3 have x 0, 1, 2, 3 and entries 4-7 have x 3, 2, 1,
        // 0, the order AddOutlineFill expects.
        const int l = w - 1 - j;
        tComplex s;
        tComplex r;
        tComplex q;
        for (int b = 0; b < n; ++b)
        {
            s += BandResponse(*bands[b], b, j);
            const tComplex mirrored = BandResponse(*bands[b], b, l);
            r += mirrored * measured[b];
            q += mirrored * potential[b];
        }
        const double yq = PlotY(Db(q));
        mStatic[size_t(j)] = QPointF(j, std::clamp(PlotY(Db(s)), 0.0, plot));
        mOutline[size_t(j)] = mStatic[size_t(j)];
        mPotential[size_t(j)] = QPointF(l, yq);
        // Since y grows downward, the minimum keeps the measured curve from being drawn below the
        // potential one.
        mOutline[size_t(w + j)] = QPointF(l, std::min(std::clamp(PlotY(Db(r)), 0.0, plot), yq));
    }
    const auto store = [](cQMLPointList* list, const std::vector<QPointF>& points)
    {
        const eqgeometry::tPolyline thinned = eqgeometry::ThinPolyline(points);
        list->SetPoints(QList<QPointF>(thinned.begin(), thinned.end()));
    };
    store(mPotentialPoints, mPotential);
    store(mGrPoints, mOutline);
    store(mStaticPoints, mStatic);
    ++mComputations;
    // Tells listeners about new band curves only if at least one band was recalculated; the gain
    // curves are announced on each successful run.
    if (recomputed)
        emit bandsChanged();
    emit grPointsChanged();
    return true;
}

// --- one band ---------------------------------------------------------------------

cMBCQmlBand::cMBCQmlBand(QObject* parent) : QObject(parent), mBandCurve(new cQMLPointList(this)) {}

void cMBCQmlBand::setBandIndex(int index)
{
    mBandIndex = index;
    mDirty = true;
}

// The holder's signal is queued, so the recalculation runs from the band's event loop and not
// inside the emitter. The direct call at the end does nothing if no graph is set yet, and the band
// then stays dirty.
void cMBCQmlBand::setDriverHolder(cMBCDriverHolder* holder)
{
    if (mDriverHolder)
        disconnect(mDriverHolder, nullptr, this, nullptr);
    mDriverHolder = holder;
    emit driverHolderChanged();
    if (holder != nullptr)
        connect(holder, &cMBCDriverHolder::BandUpdateSignal, this, &cMBCQmlBand::UpdateSPlaneCalculationSlot,
                Qt::QueuedConnection);
    mDirty = true;
    UpdateSPlaneCalculation();
}

void cMBCQmlBand::setBandColor(const QColor& colour)
{
    if (colour == mBandColor)
        return;
    mBandColor = colour;
    emit bandColorChanged();
}

void cMBCQmlBand::SetGraph(cMBCBackEnd* graph)
{
    if (mGraph)
        disconnect(mGraph, nullptr, this, nullptr);
    mGraph = graph;
    // The number of columns, their frequencies and the type all come from the graph, so the cached
    // response is void with a new one.
    mDirty = true;
    if (graph != nullptr)
        connect(graph, &cMBCLogGraph::svgGraphRedraw, this, &cMBCQmlBand::UpdateSPlaneCalculationSlot);
}

bool cMBCQmlBand::HasSections(cMBCBackEnd::eMBCBandNumber type, int band)
{
    if (band < 0 || band > 3)
        return false;
    const auto& range = kBandSections[type == cMBCBackEnd::THREE_BAND ? 1 : 0][band];
    // The fourth band of the three-band layout has the empty range {0, 0} and therefore no
    // sections.
    return range[1] > range[0];
}

// Multiplies the responses of the band's sections. Band 1 runs sections 2-5: the high pass of
// crossover 0 (2 / 4 and 3 / 4 are 0), then the low pass of crossover 1.
tComplex cMBCQmlBand::SectionsResponse(cMBCBackEnd::eMBCBandNumber type, int band, double omega,
                                       const double crossoverHz[3], UWORD slope)
{
    if (!HasSections(type, band))
        return {};
    // A slope code other than the two named ones falls back to the first-order table.
    const int* kinds = slope == kSlope18 ? kKinds18 : slope == kSlope24 ? kKinds24 : kKinds6;
    const auto& range = kBandSections[type == cMBCBackEnd::THREE_BAND ? 1 : 0][band];
    tComplex h = 1.0;
    for (int i = range[0]; i < range[1]; ++i)
    {
        const double omegaC = 2.0 * std::numbers::pi * crossoverHz[i / 4];
        // With sqrt2 the two equal second-order sections give 0.5, or -6 dB, at the crossover.
        // With damping omegaC the first- and second-order pair gives 0.707, or -3 dB.
        const double damping = slope == kSlope24 ? std::numbers::sqrt2 * omegaC : omegaC;
        h *= Section(kinds[i], omega, omegaC, damping);
    }
    return h;
}

// Rebuilds the band's response per pixel column and the strip curve derived from it, and returns
// true only if it did so. The dirty flag is cleared at the very end, so a call that returns early
// for lack of a graph, driver or width is tried again by the next one.
bool cMBCQmlBand::UpdateSPlaneCalculation()
{
    // An index beyond 16 bits is out of range too.
    const UWORD index = mBandIndex >= 0 && mBandIndex <= 0xFFFF ? UWORD(mBandIndex) : UWORD(0xFFFF);
    if (!mDirty || !mGraph || !mDriverHolder || mDriverHolder->GetGainDriver(index) == nullptr)
        return false;
    const cParamDriver* slope = mDriverHolder->GetSlopeDriver();
    const int w = mGraph->PixelWidth();
    if (w == 0)
    {
        LOG_ERROR("%s mPixelWidth is 0", "UpdateSPlaneCalculation");
        return false;
    }
    double crossoverHz[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const cParamDriver* d = mDriverHolder->GetFreqDriver(UWORD(i));
        if (d == nullptr || slope == nullptr)
            return false;
        crossoverHz[i] = FreqCodeToHz(d->value());
    }
    const cMBCBackEnd::eMBCBandNumber type = mGraph->type();
    const bool sections = HasSections(type, mBandIndex);
    const double h = mGraph->PixelHeight();
    mResponse.resize(size_t(w));
    mPoints.clear();
    mPoints.reserve(w + 1);
    // One corner point at the item's bottom is added per band: bottom left ahead of band 0, bottom
    // right after the others. That makes the w + 1 points reserved above.
    if (mBandIndex == 0)
        mPoints << QPointF(0, h);
    // Stays zero for a band without sections, which then gets a silent response and a curve along
    // the bottom of the strip.
    tComplex previous;
    for (int j = 0; j < w; ++j)
    {
        if (sections)
            previous = SectionsResponse(type, mBandIndex, 2.0 * std::numbers::pi * FreqCodeToHz(mGraph->ColumnCode(j)),
                                        crossoverHz, slope->value());
        mResponse[size_t(j)] = previous;
        const double magnitude = std::abs(previous);
        const double dB = magnitude <= kMinMagnitude ? kStripFloorDb : 20.0 * std::log10(magnitude);
        mPoints << QPointF(j, mGraph->StripY(dB));
    }
    if (mBandIndex != 0)
        mPoints << QPointF(w, h);
    mBandCurve->SetPoints(mPoints);
    emit bandCurveChanged();
    mDirty = false;
    return true;
}
