// cPEQQmlBackEnd ("PEQQmlBackEnd"): the EQ graph behind every equaliser
// page (presented by the QML component "PEQ").  It owns a fixed list of
// bands (peqbands.h), binds to one band interface of a driver holder for
// the console's values, sums the bands into a combined curve, builds the
// scale (SVG line paths for the page and label objects) and draws curves,
// fills, drag handles and the 0 dB line as one node of coloured vertices in
// triangle-strip mode.  The user's drags and pinches move the bands, whose
// new values it sends through the interface.
//
// Frames: the application's 40 ms update tick (on which the meters and the
// analyser move too, so that one frame serves them all) asks for a frame
// when a band is dirty or the picture must be redrawn; the dirty bands are
// recomputed, their handles announced (graphDragPointChanged) and the
// vertices built in the polish step of that frame, on the GUI thread;
// updatePaintNode, on the render thread, only copies the vertices.  Tests
// drive the tick by hand (InternalActionTick) and build without a window
// (BuildFrame).
#pragma once

#include <QColor>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QString>

#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "processing/eq/eqgeometry.h"
#include "processing/eq/peqbands.h"
#include "processing/eq/peqdriverinterface.h"

// A gain label of an EQ scale as an engineer reads it: "+12", "0", "-12".
// The sign is the point of the label: without it the cut half of the scale
// reads as a second boost half.
inline QString GainScaleText(int dB) { return (dB > 0 ? QStringLiteral("+") : QString()) + QString::number(dB); }

class cPEQScaleText : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString scaleText READ scaleText NOTIFY scaleTextChanged)
    Q_PROPERTY(QPointF position READ position NOTIFY positionChanged)

public:
    cPEQScaleText(const QString& text, QPointF position, QObject* parent)
        : QObject(parent), mScaleText(text), mPosition(position)
    {
    }
    QString scaleText() const { return mScaleText; }
    QPointF position() const { return mPosition; }

signals:
    void scaleTextChanged();
    void positionChanged();

private:
    QString mScaleText;
    QPointF mPosition;
};

class cPEQQmlBackEnd : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(cPEQDriverInterface* driver READ driver WRITE setDriver NOTIFY driverChanged)
    Q_PROPERTY(QString svgPathDataScaleMinor READ svgPathDataScaleMinor NOTIFY svgPathDataScaleMinorChanged)
    Q_PROPERTY(QString svgPathDataScaleMajor READ svgPathDataScaleMajor NOTIFY svgPathDataScaleMajorChanged)
    Q_PROPERTY(QString svgPathDataScaleZero READ svgPathDataScaleZero NOTIFY svgPathDataScaleZeroChanged)
    Q_PROPERTY(QQmlObjectListModel<cPEQScaleText>* scaleTextList READ scaleTextList CONSTANT)
    Q_PROPERTY(QQmlListProperty<cPEQQmlBandBase> bandList READ bandList NOTIFY bandListChanged)
    Q_PROPERTY(double zeroYPos READ zeroYPos NOTIFY zeroYPosChanged)
    Q_PROPERTY(int gainRangeMin READ gainRangeMin WRITE setGainRangeMin)
    Q_PROPERTY(int gainRangeMax READ gainRangeMax WRITE setGainRangeMax)
    Q_PROPERTY(QColor combinedColor READ combinedColor WRITE setCombinedColor NOTIFY combinedColorChanged)
    Q_PROPERTY(
        QColor combinedFillColor READ combinedFillColor WRITE setCombinedFillColor NOTIFY combinedFillColorChanged)
    Q_PROPERTY(bool fillCurves READ fillCurves WRITE setFillCurves NOTIFY fillCurvesChanged)
    Q_PROPERTY(bool overviewMode READ overviewMode WRITE setOverviewMode NOTIFY overviewModeChanged)
    Q_PROPERTY(bool fillFromMin READ fillFromMin WRITE setFillFromMin NOTIFY fillFromMinChanged)
    Q_PROPERTY(float thickLineWidth READ thickLineWidth WRITE setThickLineWidth NOTIFY thickLineWidthChanged)
    Q_PROPERTY(int dragPointRadius READ dragPointRadius WRITE setDragPointRadius NOTIFY dragPointRadiusChanged)
    Q_PROPERTY(QColor grayFillColor READ grayFillColor WRITE setGrayFillColor NOTIFY grayFillColorChanged)
    Q_PROPERTY(QColor grayLineColor READ grayLineColor WRITE setGrayLineColor NOTIFY grayLineColorChanged)
    Q_PROPERTY(bool allowSizeChanges READ allowSizeChanges WRITE setAllowSizeChanges NOTIFY allowSizeChangesChanged)
    Q_PROPERTY(float xScaleMargin READ xScaleMargin WRITE setXScaleMargin NOTIFY xScaleMarginChanged)
    Q_PROPERTY(float yScaleMargin READ yScaleMargin WRITE setYScaleMargin NOTIFY yScaleMarginChanged)
    Q_PROPERTY(bool showDragHandles READ showDragHandles WRITE setShowDragHandles NOTIFY showDragHandlesChanged)
    Q_PROPERTY(bool drawCombinedCurve READ drawCombinedCurve WRITE setDrawCombinedCurve NOTIFY drawCombinedCurveChanged)
    Q_PROPERTY(float opacityFalloff READ opacityFalloff WRITE setOpacityFalloff NOTIFY opacityFalloffChanged)
    // Frames built since creation (each a polish step with vertices).
    Q_PROPERTY(int frames READ frames NOTIFY framesChanged)

public:
    explicit cPEQQmlBackEnd(QQuickItem* parent = nullptr);
    ~cPEQQmlBackEnd() override;

    // Starts the graph once: scale, band columns, band connections, the
    // tick.  A second call does nothing (it would connect every band
    // twice and send each drag twice).
    Q_INVOKABLE void setQMLPEQObjectAndStart(QQuickItem* QMLPEQ);
    // Passes a pinch (finger distance change in mm) to the selected bands.
    Q_INVOKABLE void setPinchDelta(double PinchDelta);

    cPEQDriverInterface* driver() const { return mDriver; }
    void setDriver(cPEQDriverInterface* driver);
    QString svgPathDataScaleMinor() const { return mSvgMinor; }
    QString svgPathDataScaleMajor() const { return mSvgMajor; }
    QString svgPathDataScaleZero() const { return mSvgZero; }
    QQmlObjectListModel<cPEQScaleText>* scaleTextList() const { return mScaleTextList; }
    QQmlListProperty<cPEQQmlBandBase> bandList();
    double zeroYPos() const;
    int gainRangeMin() const { return mGainRangeMin; }
    void setGainRangeMin(int dB);
    int gainRangeMax() const { return mGainRangeMax; }
    void setGainRangeMax(int dB);
    QColor combinedColor() const { return mCombinedColor; }
    void setCombinedColor(const QColor& colour);
    QColor combinedFillColor() const { return mCombinedFillColor; }
    void setCombinedFillColor(const QColor& colour);
    bool fillCurves() const { return mFillCurves; }
    void setFillCurves(bool value);
    bool overviewMode() const { return mOverviewMode; }
    void setOverviewMode(bool value) { mOverviewMode = value; }
    bool fillFromMin() const { return mFillFromMin; }
    void setFillFromMin(bool value) { mFillFromMin = value; }
    float thickLineWidth() const { return mThickLineWidth; }
    void setThickLineWidth(float width) { mThickLineWidth = width; }
    int dragPointRadius() const { return mDragPointRadius; }
    void setDragPointRadius(int radius) { mDragPointRadius = radius; }
    QColor grayFillColor() const { return mGrayFillColor; }
    void setGrayFillColor(const QColor& colour);
    QColor grayLineColor() const { return mGrayLineColor; }
    void setGrayLineColor(const QColor& colour);
    bool allowSizeChanges() const { return mAllowSizeChanges; }
    void setAllowSizeChanges(bool value);
    float xScaleMargin() const { return mXScaleMargin; }
    void setXScaleMargin(float margin);
    float yScaleMargin() const { return mYScaleMargin; }
    void setYScaleMargin(float margin);
    bool showDragHandles() const { return mShowDragHandles; }
    void setShowDragHandles(bool value);
    bool drawCombinedCurve() const { return mDrawCombinedCurve; }
    void setDrawCombinedCurve(bool value);
    float opacityFalloff() const { return mOpacityFalloff; }
    void setOpacityFalloff(float value);
    int frames() const { return mFrames; }

    // What the bands and the tests read.
    const sPEQGraphMapping& Mapping() const { return mMapping; }
    const QList<cPEQQmlBandBase*>& Bands() const { return mBands; }
    void AppendBand(cPEQQmlBandBase* band);
    // The band's values from the driver, when it is drawn or summed.
    void RefreshBand(uint index);
    const eqgeometry::tPolyline& CombinedCurve() const { return mCombinedCurve; }
    bool RepaintPending() const { return mRepaint; }
    bool Started() const { return mStarted; }
    int ScaleBuilds() const { return mScaleBuilds; }
    // Ticks that asked for a frame since creation.
    int FrameRequests() const { return mFrameRequests; }
    // The polish step's work: recomputes the dirty bands (announcing their
    // handles), the combined curve, and the vertices.
    void BuildFrame();
    const eqgeometry::tStrip& Vertices() const { return mVertices; }

    GAIN GetBandMeter(unsigned int band) const;
    GAIN GetBandGain(unsigned int band) const;
    UWORD GetBandFreq(unsigned int band) const;
    UWORD GetBandWidth(unsigned int band) const;
    UWORD GetBandFreqRangeMin(unsigned int band) const;
    UWORD GetBandFreqRangeMax(unsigned int band) const;
    int GetBandType(unsigned int band) const;

signals:
    void driverChanged();
    void svgPathDataScaleMinorChanged();
    void svgPathDataScaleMajorChanged();
    void svgPathDataScaleZeroChanged();
    void bandListChanged();
    void zeroYPosChanged();
    void combinedColorChanged();
    void combinedFillColorChanged();
    void fillCurvesChanged();
    void overviewModeChanged();
    void fillFromMinChanged();
    void thickLineWidthChanged();
    void dragPointRadiusChanged();
    void grayFillColorChanged();
    void grayLineColorChanged();
    void allowSizeChangesChanged();
    void xScaleMarginChanged();
    void yScaleMarginChanged();
    void showDragHandlesChanged();
    void drawCombinedCurveChanged();
    void opacityFalloffChanged();
    void framesChanged();

public slots:
    // From the driver.
    void SetBandMeter(uint BandIndex, GAIN Meter);
    void SetBandGain(uint BandIndex, GAIN Gain);
    void SetBandFreq(uint BandIndex, UWORD Freq);
    void SetBandWidth(uint BandIndex, UWORD Width);
    void SetBandFreqRange(uint BandIndex, UWORD FreqMin, UWORD FreqMax);
    void SetBandType(uint BandIndex, UBYTE Type);
    void SetBypass(uint BandIndex, bool Bypass);
    void SetFullyBypassed(bool Bypass);
    // To the driver.
    void BandFreqChanged(int BandIndex);
    void BandGainChanged(int BandIndex);
    void BandWidthChanged(int BandIndex);
    void BandFreqRangeChanged(int BandIndex);
    void BandTypeChanged(int BandIndex);
    // The update tick.
    void InternalActionTick();
    void qmlSizeChanged();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    static void AppendBandTo(QQmlListProperty<cPEQQmlBandBase>* list, cPEQQmlBandBase* band);
    static qsizetype BandCount(QQmlListProperty<cPEQQmlBandBase>* list);
    static cPEQQmlBandBase* BandAt(QQmlListProperty<cPEQQmlBandBase>* list, qsizetype index);
    static void ClearBands(QQmlListProperty<cPEQQmlBandBase>* list);

    cPEQQmlBandBase* Band(uint index) const;
    // P = H / (gainRangeMax - gainRangeMin); a range of no height keeps P.
    void UpdatePixelsPerDb();
    void UpdateScale();
    void UpdateCombinedCurve();
    void BuildVertices();

    QPointer<cPEQDriverInterface> mDriver;
    bool mStarted = false;
    QQuickItem* mQmlItem = nullptr;
    bool mAllowSizeChanges = false;
    eqgeometry::tPolyline mCombinedCurve;
    QColor mCombinedColor;
    QColor mCombinedFillColor;
    bool mFillCurves = true;
    bool mFillFromMin = false;
    bool mOverviewMode = false;
    float mThickLineWidth = 2.0f;
    int mDragPointRadius = 5;
    QColor mGrayFillColor;
    QColor mGrayLineColor;
    float mOpacityFalloff = 0.0f;
    QString mSvgMinor;
    QString mSvgMajor;
    QString mSvgZero;
    sPEQGraphMapping mMapping;
    float mXScaleMargin = 0;
    float mYScaleMargin = 0;
    double mFreqRangeMinHz = 20.0;
    double mFreqRangeMaxHz = 20000.0;
    int mGainRangeMin = -20;
    int mGainRangeMax = 20;
    bool mRepaint = false;
    bool mScaleDue = false;
    QQmlObjectListModel<cPEQScaleText>* mScaleTextList;
    QList<cPEQQmlBandBase*> mBands;
    bool mFullyBypassed = false;
    bool mShowDragHandles = true;
    bool mDrawCombinedCurve = true;
    int mFrames = 0;
    int mScaleBuilds = 0;
    int mFrameRequests = 0;
    eqgeometry::tStrip mVertices;
    bool mVerticesDirty = false;
};
