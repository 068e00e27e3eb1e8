// The band objects of the EQ graphs.  A band computes the response of one
// filter band per pixel column of its graph, turns it into a thinned curve
// in the graph's pixels, and turns drags and pinches on its handle into new
// frequency, gain and width values (announced by FreqChanged, GainChanged,
// WidthChanged, on which the graph sends them to the console).
//
//   cPEQQmlBand  ("PEQQmlBand")  bell, low and high shelf, low and high pass
//   cHPFQmlBand  ("HPFQmlBand")  the channel high-pass filter slopes
//   cDynEqBand   ("DynEqBand")   a dynamic-EQ band: static and live curve
//
// The pixel mapping is the graph's (sPEQGraphMapping); a band without one
// computes, drags and places nothing.  GUI thread; the graph recomputes its
// dirty bands in the polish step of a frame.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <vector>

#include "processing/eq/eqgeometry.h"
#include "protocol/wire/types.h"

// The pixel space of one EQ graph: W columns (0 ... W), H rows, P pixels per
// dB, gainMax dB at the top, frequency codes cMin and cMax at the edges.
struct sPEQGraphMapping
{
    int W = 0;
    int H = 325;
    double P = 8.125;
    int gainMax = 20;
    UWORD cMin = 0;
    UWORD cMax = 0;

    // Cmin + (Cmax - Cmin) x / W (x as an unsigned 16-bit value, at most W);
    // 0 when W is 0.
    UWORD XPixelToFreq(int x) const;
    float FreqToXPixel(UWORD code) const;
    // (gainMax - y / P) * 256, y limited to H (as an unsigned 16-bit value).
    double YPixelToGain(int y) const;
    float DbToYPixel(double dB) const;
};

class cPEQQmlBandBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QPointF graphDragPoint READ graphDragPoint NOTIFY graphDragPointChanged)
    Q_PROPERTY(bool drawBand READ drawBand WRITE setDrawBand NOTIFY drawBandChanged)
    Q_PROPERTY(bool bypassed READ bypassed NOTIFY bypassedChanged)
    Q_PROPERTY(
        double frequencyRangeMin READ frequencyRangeMin WRITE setFrequencyRangeMin NOTIFY frequencyRangeMinChanged)
    Q_PROPERTY(
        double frequencyRangeMax READ frequencyRangeMax WRITE setFrequencyRangeMax NOTIFY frequencyRangeMaxChanged)
    Q_PROPERTY(double gainRangeMin READ gainRangeMin WRITE setGainRangeMin NOTIFY gainRangeMinChanged)
    Q_PROPERTY(double gainRangeMax READ gainRangeMax WRITE setGainRangeMax NOTIFY gainRangeMaxChanged)
    Q_PROPERTY(bool addToCombined READ addToCombined WRITE setAddToCombined)
    Q_PROPERTY(QColor bandLineColor READ bandLineColor WRITE setBandLineColor NOTIFY bandLineColorChanged)
    Q_PROPERTY(QColor bandFillColor READ bandFillColor WRITE setBandFillColor NOTIFY bandFillColorChanged)
    Q_PROPERTY(double bandLineWidth READ bandLineWidth WRITE setBandLineWidth NOTIFY bandLineWidthChanged)
    Q_PROPERTY(bool bandSelected READ bandSelected WRITE setBandSelected NOTIFY bandSelectedChanged)

public:
    explicit cPEQQmlBandBase(QObject* parent = nullptr);

    virtual void SetPointCount(int count);
    virtual QPointF graphDragPoint() const;
    Q_INVOKABLE virtual void setDragPos(int XPos, int YPos);
    Q_INVOKABLE virtual void setPinchDelta(double PinchDelta);
    // Recomputes response, curve and fill curve; nothing without a mapping
    // or columns.
    virtual void UpdateSPlaneCalculation() = 0;
    virtual void setType(int type) = 0;
    virtual int type() const = 0;

    bool drawBand() const { return mDrawBand; }
    void setDrawBand(bool value);
    bool bypassed() const { return mBypassed; }
    // Sets dirty and signals on a change.
    void setBypassed(bool value);
    double frequencyRangeMin() const;
    void setFrequencyRangeMin(double hz);
    double frequencyRangeMax() const;
    void setFrequencyRangeMax(double hz);
    double gainRangeMin() const { return mGainRangeMin / 256.0; }
    void setGainRangeMin(double dB);
    double gainRangeMax() const { return mGainRangeMax / 256.0; }
    void setGainRangeMax(double dB);
    bool addToCombined() const { return mAddToCombined; }
    void setAddToCombined(bool value) { mAddToCombined = value; }
    QColor bandLineColor() const { return mBandLineColor; }
    void setBandLineColor(const QColor& colour);
    QColor bandFillColor() const { return mBandFillColor; }
    void setBandFillColor(const QColor& colour);
    double bandLineWidth() const { return mBandLineWidth; }
    void setBandLineWidth(double width);
    bool bandSelected() const { return mBandSelected; }
    void setBandSelected(bool value);

    // The graph's side.
    void SetOwner(const sPEQGraphMapping* mapping) { mOwner = mapping; }
    bool Dirty() const { return mDirty; }
    void SetDirty(bool value) { mDirty = value; }
    UWORD Frequency() const { return mFrequency; }
    UWORD Width() const { return mWidth; }
    GAIN Gain() const { return mGain; }
    GAIN Meter() const { return mMeter; }
    UWORD FrequencyRangeMinCode() const { return mFreqRangeMin; }
    UWORD FrequencyRangeMaxCode() const { return mFreqRangeMax; }
    int PointCount() const { return mPointCount; }
    const std::vector<double>& Response() const { return mResponse; }
    const eqgeometry::tPolyline& Curve() const { return mCurve; }
    const eqgeometry::tPolyline& FillCurve() const { return mFillCurve; }
    // The line width drawn: bandLineWidth, or 2 when that is not above 0.
    float DrawnLineWidth() const { return mBandLineWidth > 0 ? float(mBandLineWidth) : 2.0f; }

    // 20 log10 of a magnitude; exactly 0 gives -80 (nothing else is
    // floored).
    static double MagnitudeToDb(double magnitude);
    // The dynamic band's form: any magnitude up to 1e-5 gives -80.
    static double DynamicMagnitudeToDb(float magnitude);

    static const double kParametricWidths[25];
    static const double kDynamicWidths[33];

signals:
    void graphDragPointChanged();
    void drawBandChanged();
    void bypassedChanged();
    void frequencyRangeMinChanged();
    void frequencyRangeMaxChanged();
    void gainRangeMinChanged();
    void gainRangeMaxChanged();
    void bandLineColorChanged();
    void bandFillColorChanged();
    void bandLineWidthChanged();
    void bandSelectedChanged();
    // The user moved the band.
    void FreqChanged();
    void GainChanged();
    void WidthChanged();

public slots:
    // Values from the console: stored, dirty on a change, no signal.
    void SetFrequency(UWORD Frequency);
    void SetWidth(UWORD Width);
    void SetGain(UWORD Gain);
    void SetMeter(GAIN Meter);
    void SetFrequencyRangeMinMax(UWORD FrequencyRangeMin, UWORD FrequencyRangeMax);

protected:
    bool Computable() const { return mOwner != nullptr && mPointCount > 0; }
    // The frequency of a drag to column x (negative counts as 0), within the
    // band's range.
    UWORD DraggedFrequency(int x) const;
    // The column of the handle: FreqToXPixel rounded half away from zero.
    int HandleColumn() const;
    // response[i] and the thinned curve from one magnitude per column.
    template <class Magnitude>
    void FillResponse(Magnitude magnitude);
    eqgeometry::tPolyline Points(const std::vector<double>& dB) const;
    void GainDrag(int y);
    // Stores a console value; dirty when it changed.
    template <class T>
    void StoreValue(T& field, T value);
    // Stores a range limit; signals when it changed.
    template <class T>
    void StoreRange(T& field, T value, void (cPEQQmlBandBase::*changed)());

    UWORD mFrequency = 10699;
    UWORD mWidth = 0;
    GAIN mGain = 0;
    GAIN mMeter = 0;
    bool mDirty = false;
    UWORD mFreqRangeMin = 10699;
    UWORD mFreqRangeMax = 56622;
    GAIN mGainRangeMin = -3840;
    GAIN mGainRangeMax = 3840;
    UWORD mWidthRangeMin = 0;
    UWORD mWidthRangeMax = 6272;
    double mBandLineWidth = -1.0;
    bool mBypassed = false;
    bool mDrawBand = true;
    std::vector<double> mResponse;
    const sPEQGraphMapping* mOwner = nullptr;
    int mPointCount = 0;
    std::vector<double> mOmega;
    std::vector<double> mOmega2;
    bool mAddToCombined = true;
    QColor mBandLineColor{0, 255, 0};
    QColor mBandFillColor = QColor::fromRgba64(0, 0xFFFF, 0, 0x7F7F);
    eqgeometry::tPolyline mCurve;
    eqgeometry::tPolyline mFillCurve;
    bool mBandSelected = false;
};

class cPEQQmlBand : public cPEQQmlBandBase
{
    Q_OBJECT
    Q_PROPERTY(eType type READ bandType WRITE setBandType)

public:
    enum eType
    {
        BELL = 0,
        LFSHELF = 1,
        HFSHELF = 2,
        LPASS = 3,
        HPASS = 4,
    };
    Q_ENUM(eType)

    explicit cPEQQmlBand(QObject* parent = nullptr) : cPEQQmlBandBase(parent) {}

    void setDragPos(int XPos, int YPos) override;
    void setPinchDelta(double PinchDelta) override;
    void UpdateSPlaneCalculation() override;
    void setType(int type) override;
    int type() const override { return mType; }
    eType bandType() const { return eType(mType); }
    // From QML: stored only.
    void setBandType(eType type) { mType = type; }

private:
    int mType = BELL;
};

class cHPFQmlBand : public cPEQQmlBandBase
{
    Q_OBJECT

public:
    enum eHighPassType
    {
        HPF_BUTTERWORTH_6_DB = 0,
        HPF_BUTTERWORTH_12_DB = 1,
        HPF_BUTTERWORTH_18_DB = 2,
        HPF_BUTTERWORTH_24_DB = 3,
        HPF_BESSEL_18_DB = 4,
        NUMBER_OF_HPF_TYPES = 5,
    };
    Q_ENUM(eHighPassType)

    explicit cHPFQmlBand(QObject* parent = nullptr) : cPEQQmlBandBase(parent) {}

    void UpdateSPlaneCalculation() override;
    void setType(int type) override;
    int type() const override { return mHighPassType; }

private:
    int mHighPassType = HPF_BUTTERWORTH_12_DB;
};

class cDynEqBand : public cPEQQmlBandBase
{
    Q_OBJECT
    Q_PROPERTY(eDynEqBandType type READ bandType WRITE setBandType)

public:
    enum eDynEqBandType
    {
        PEQ_ALLPASS_LPF = 15,
        PEQ_ALLPASS_HPF = 16,
        PEQ_ALLPASS_BPF = 17,
    };
    Q_ENUM(eDynEqBandType)

    explicit cDynEqBand(QObject* parent = nullptr) : cPEQQmlBandBase(parent) {}

    // Columns from 20 Hz to 20 kHz, logarithmic, whatever the graph's range.
    void SetPointCount(int count) override;
    QPointF graphDragPoint() const override;
    void setDragPos(int XPos, int YPos) override;
    void setPinchDelta(double PinchDelta) override;
    // Only the three band types compute; any other keeps the old curves.
    void UpdateSPlaneCalculation() override;
    void setType(int type) override;
    int type() const override { return mType; }
    eDynEqBandType bandType() const { return eDynEqBandType(mType); }
    void setBandType(eDynEqBandType type) { mType = type; }

private:
    int mType = PEQ_ALLPASS_BPF;
};
