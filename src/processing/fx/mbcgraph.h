// The multiband compressor's graph (QML "MBCLogGraph", "MBCBackEnd",
// "MBCQmlBand"): a log-frequency grid over a main plot of +20 ... -26 dB and,
// below it, a strip of 0 ... -6 dB in which each band's crossover response
// is drawn as a filled shape; in the main plot the summed static response,
// the potential response (every band reduced as far as its threshold and
// ratio allow) and the region between the static response and the response
// reduced by the bands' measured gain reduction.
//
//   cMBCLogGraph  the layout: pixel size, the plot and strip scales, the grid
//                 as SVG paths for QtQuick.Shapes and its scale texts
//   cMBCBackEnd   the graph of one multiband program: its bands and the three
//                 curves of the main plot, recomputed on an 80 ms timer only
//                 when something changed
//   cMBCQmlBand   one band: its crossover response per pixel column (kept for
//                 the back end's sums) and its shape in the strip
//
// Pixels: y downwards; the plot takes 0.6383 of the height (P), the strip
// the rest.  Frequency codes 6091 ... 56621 (10 Hz ... 20 kHz) span the
// width.  GUI thread; the curves reach QML as point lists (cQMLPointList),
// drawn by cMBCCurveItem.
#pragma once

#include <QColor>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QTimer>
#include <complex>
#include <vector>

#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/render/renderbaseitem.h"
#include "processing/eq/peqgraphitem.h"
#include "processing/fx/mbcholder.h"

class cMBCQmlBand;

class cMBCLogGraph : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QString svgPathDataScaleMinor READ svgPathDataScaleMinor NOTIFY svgPathDataScaleMinorChanged)
    Q_PROPERTY(QString svgPathDataScaleMajor READ svgPathDataScaleMajor NOTIFY svgPathDataScaleMajorChanged)
    Q_PROPERTY(QString svgPathDataScaleZero READ svgPathDataScaleZero NOTIFY svgPathDataScaleZeroChanged)
    Q_PROPERTY(bool allowSizeChanges READ allowSizeChanges WRITE setAllowSizeChanges NOTIFY allowSizeChangesChanged)
    Q_PROPERTY(float xScaleMargin READ xScaleMargin WRITE setXScaleMargin NOTIFY xScaleMarginChanged)
    Q_PROPERTY(float yScaleMargin READ yScaleMargin WRITE setYScaleMargin NOTIFY yScaleMarginChanged)
    Q_PROPERTY(float zeroYPos READ zeroYPos NOTIFY zeroYPosChanged)
    Q_PROPERTY(int gainRangeMin READ gainRangeMin WRITE setGainRangeMin)
    Q_PROPERTY(int gainRangeMax READ gainRangeMax WRITE setGainRangeMax)
    Q_PROPERTY(QQmlObjectListModel<cPEQScaleText>* scaleTextList READ scaleTextList NOTIFY scaleTextListChanged)
    // The plot's height in pixels (the strip lies below it).
    Q_PROPERTY(float plotHeight READ plotHeight NOTIFY svgGraphRedraw)

public:
    static constexpr UWORD kCodeMin = 6091;   // 9.9993 Hz
    static constexpr UWORD kCodeMax = 56621;  // 19997 Hz
    static constexpr int kCodeSpan = kCodeMax - kCodeMin;
    static constexpr double kPlotShare = 0.6383;

    explicit cMBCLogGraph(QQuickItem* parent = nullptr);
    ~cMBCLogGraph() override;

    QString svgPathDataScaleMinor() const { return mSvgMinor; }
    QString svgPathDataScaleMajor() const { return mSvgMajor; }
    QString svgPathDataScaleZero() const { return mSvgZero; }
    bool allowSizeChanges() const { return mAllowSizeChanges; }
    void setAllowSizeChanges(bool value);
    float xScaleMargin() const { return mXScaleMargin; }
    void setXScaleMargin(float margin);
    float yScaleMargin() const { return mYScaleMargin; }
    void setYScaleMargin(float margin);
    float zeroYPos() const;
    int gainRangeMin() const { return mGainRangeMin; }
    void setGainRangeMin(int dB) { mGainRangeMin = qint8(dB); }
    int gainRangeMax() const { return mGainRangeMax; }
    void setGainRangeMax(int dB) { mGainRangeMax = qint8(dB); }
    QQmlObjectListModel<cPEQScaleText>* scaleTextList() const { return mScaleTextList; }
    float plotHeight() const { return float(mPlotHeight); }

    // The layout in whole pixels (649 x 325 until the first size change; a
    // size beyond 16 bits counts as 0).
    int PixelWidth() const { return mPixelWidth; }
    int PixelHeight() const { return mPixelHeight; }
    double PlotHeight() const { return mPlotHeight; }
    double PlotScale() const { return mPlotScale; }
    double StripScale() const { return mStripScale; }
    // Main plot: +20 dB at the top, -26 dB at P.
    double PlotY(double dB) const { return (20.0 - dB) * mPlotScale; }
    double PlotDb(double y) const { return 20.0 - y / mPlotScale; }
    // Strip: 0 dB at P, -6 dB at the bottom; lower values stay there.
    double StripY(double dB) const;
    double StripDb(double y) const { return -y / mStripScale; }
    double CodeToX(double code) const { return (code - kCodeMin) * mPixelWidth / kCodeSpan; }
    // The frequency code of pixel column j (0 ... W - 1).
    UWORD ColumnCode(int column) const;

signals:
    void svgPathDataScaleMinorChanged();
    void svgPathDataScaleMajorChanged();
    void svgPathDataScaleZeroChanged();
    void svgGraphRedraw();
    void zeroYPosChanged();
    void allowSizeChangesChanged();
    void xScaleMarginChanged();
    void yScaleMarginChanged();
    void scaleTextListChanged();

public slots:
    void qmlSizeChanged();

protected:
    void BuildGrid();

private:
    void UpdateScales();

    int mPixelWidth = 649;
    int mPixelHeight = 325;
    double mPlotHeight = 0;
    double mPlotScale = 0;
    double mStripScale = 0;
    qint8 mGainRangeMin = -26;
    qint8 mGainRangeMax = 20;
    bool mAllowSizeChanges = false;
    float mXScaleMargin = 0;
    float mYScaleMargin = 0;
    QString mSvgMinor;
    QString mSvgMajor;
    QString mSvgZero;
    QQmlObjectListModel<cPEQScaleText>* mScaleTextList;
};

class cMBCBackEnd : public cMBCLogGraph
{
    Q_OBJECT
    Q_PROPERTY(cMBCDriverHolder* driver READ driver WRITE setDriver NOTIFY driverChanged)
    Q_PROPERTY(eMBCBandNumber type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QQmlListProperty<cMBCQmlBand> bandList READ bandList NOTIFY bandListChanged)
    Q_PROPERTY(cQMLPointList* grPoints READ grPoints NOTIFY grPointsChanged)
    Q_PROPERTY(cQMLPointList* potentialPoints READ potentialPoints NOTIFY potentialPointsChanged)
    Q_PROPERTY(cQMLPointList* staticPoints READ staticPoints NOTIFY staticPointsChanged)
    // Curve computations since creation (each at most one per period).
    Q_PROPERTY(int computations READ computations NOTIFY grPointsChanged)

public:
    enum eMBCBandNumber
    {
        FOUR_BAND = 0,
        THREE_BAND = 1,
        NUMBER_OF_MBC_BAND_NUMBERS = 2,
    };
    Q_ENUM(eMBCBandNumber)

    static constexpr int kPeriodMs = 80;
    // 1 - 1/r truncated to six decimals, ratio indexes 0 to 52.
    static const float kRatioTable[53];

    explicit cMBCBackEnd(QQuickItem* parent = nullptr);
    ~cMBCBackEnd() override;

    cMBCDriverHolder* driver() const { return mDriver; }
    void setDriver(cMBCDriverHolder* driver);
    eMBCBandNumber type() const { return mType; }
    void setType(eMBCBandNumber type);
    QQmlListProperty<cMBCQmlBand> bandList();
    cQMLPointList* grPoints() const { return mGrPoints; }
    cQMLPointList* potentialPoints() const { return mPotentialPoints; }
    cQMLPointList* staticPoints() const { return mStaticPoints; }
    int computations() const { return mComputations; }
    Q_INVOKABLE cMBCQmlBand* getBand(int index) const;

    // 4 or 3; another type logs "Invalid Type for MBCType" and gives 0.
    int GetBandCount() const;
    void AppendBand(cMBCQmlBand* band);
    bool Dirty() const { return mDirty; }
    // The period's timer (tests stop it to drive UpdateTimer by hand).
    QTimer& PeriodTimer() { return mTimer; }
    // The curves now, when the band list holds every band of the type:
    // false (and nothing changed) otherwise.
    bool ComputeCurves();

    // The potential gain of a band from its threshold and ratio values
    // (linear, at least -18 dB); a ratio index outside 0 ... 52 counts as 0.
    static double StaticGain(UWORD threshold, UWORD ratio);
    // The gain a meter value (1/256 dB) measures, 10^((G/256 - 18) / 20).
    static double MeasuredGain(GAIN meter);
    // 20 log10 |z|, or -140 when |z| <= 1e-5.
    static double Db(std::complex<double> z);

signals:
    void driverChanged();
    void typeChanged();
    void bandListChanged();
    void grPointsChanged();
    void potentialPointsChanged();
    void staticPointsChanged();
    void bandsChanged();

public slots:
    void SPlaneUpdateSlot() { mDirty = true; }
    // Every period: the curves when dirty.
    void UpdateTimer();

private:
    static void AppendBandTo(QQmlListProperty<cMBCQmlBand>* list, cMBCQmlBand* band);
    static qsizetype BandCount(QQmlListProperty<cMBCQmlBand>* list);
    static cMBCQmlBand* BandAt(QQmlListProperty<cMBCQmlBand>* list, qsizetype index);
    static void ClearBands(QQmlListProperty<cMBCQmlBand>* list);
    // The band's response at a column with its make-up gain when it is in.
    std::complex<double> BandResponse(const cMBCQmlBand& band, int b, int column) const;

    QPointer<cMBCDriverHolder> mDriver;
    eMBCBandNumber mType = FOUR_BAND;
    QList<QPointer<cMBCQmlBand>> mBands;
    cQMLPointList* mGrPoints;
    cQMLPointList* mPotentialPoints;
    cQMLPointList* mStaticPoints;
    std::vector<QPointF> mStatic;
    std::vector<QPointF> mPotential;
    std::vector<QPointF> mOutline;
    double mMakeUp[4] = {1, 1, 1, 1};
    QTimer mTimer;
    bool mDirty = true;
    int mComputations = 0;
};

class cMBCQmlBand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int bandIndex READ bandIndex WRITE setBandIndex)
    Q_PROPERTY(cMBCDriverHolder* driverHolder READ driverHolder WRITE setDriverHolder NOTIFY driverHolderChanged)
    Q_PROPERTY(QColor bandColor READ bandColor WRITE setBandColor NOTIFY bandColorChanged)
    Q_PROPERTY(cQMLPointList* bandCurve READ bandCurve NOTIFY bandCurveChanged)

public:
    explicit cMBCQmlBand(QObject* parent = nullptr);

    int bandIndex() const { return mBandIndex; }
    void setBandIndex(int index);
    cMBCDriverHolder* driverHolder() const { return mDriverHolder; }
    void setDriverHolder(cMBCDriverHolder* holder);
    QColor bandColor() const { return mBandColor; }
    void setBandColor(const QColor& colour);
    cQMLPointList* bandCurve() const { return mBandCurve; }

    // The back end's side.
    void SetGraph(cMBCBackEnd* graph);
    bool Dirty() const { return mDirty; }
    // Recomputes response and shape when dirty; false when nothing was
    // computed (not dirty, no graph, no holder, no band of that index, no
    // width).
    bool UpdateSPlaneCalculation();
    const std::vector<std::complex<double>>& Response() const { return mResponse; }

    // The response of one band of a program at angular frequency omega
    // with the three crossover frequencies (Hz) and the slope value.
    static std::complex<double> SectionsResponse(cMBCBackEnd::eMBCBandNumber type, int band, double omega,
                                                 const double crossoverHz[3], UWORD slope);
    // Whether the band of the program has any section.
    static bool HasSections(cMBCBackEnd::eMBCBandNumber type, int band);

signals:
    void driverHolderChanged();
    void bandCurveChanged();
    void bandColorChanged();

public slots:
    void UpdateSPlaneCalculationSlot() { mDirty = true; }

private:
    int mBandIndex = 0;
    QPointer<cMBCDriverHolder> mDriverHolder;
    QColor mBandColor;
    cQMLPointList* mBandCurve;
    QPointer<cMBCBackEnd> mGraph;
    bool mDirty = true;
    std::vector<std::complex<double>> mResponse;
    QList<QPointF> mPoints;
};
