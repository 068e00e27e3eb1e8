// The analyser graph items.  An item turns one analyser band driver's shown
// values into four normalised point lists (values and peaks, left and right)
// and the dominant band; the QML canvas "RTACanvas" paints the bars from
// them, so the item itself draws no vertices.
//
//   cRTAGraphItemSTD  the meter page's analyser: 31 bands per side in
//                     stereo, 61 in mono, on the standard driver
//   cRTAGraphItemPEQ  laid over the parametric EQ graph: 61 bands on a
//                     logarithmic frequency axis, on the PEQ driver
//   cRTAGraphItemGEQ  laid over the graphic EQ: 28 bands, on the GEQ driver
//
// Each item takes its driver from the live indicator manager when it is
// made (null when there is none; QML may set `meterDriver` later).  Driver
// updates and property changes only set the rebuild flag; an 80 ms timer
// rebuilds the lists when the flag is set and the item is visible, so a busy
// analyser costs at most one rebuild per 80 ms and a hidden one none.
//
// Values are in 1/256 dB; each band is clamped to -40 dB ... +18 dB and
// normalised over minDb ... maxDb (an empty range gives 0).  All on the GUI
// thread, except the rebuild reached through the base's paint, which runs on
// the render thread while the GUI thread is blocked.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include "metering/render/renderbaseitem.h"
#include "metering/rta/rtameterdriver.h"

class cRTAGraphItem : public cQSGRenderBaseItem
{
    Q_OBJECT
    Q_PROPERTY(QColor bandColor READ bandColor WRITE setBandColor NOTIFY bandColorChanged)
    Q_PROPERTY(
        QColor dominantBandColor READ dominantBandColor WRITE setDominantBandColor NOTIFY dominantBandColorChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(int minDb READ minDb WRITE setMinDb NOTIFY minDbChanged)
    Q_PROPERTY(int maxDb READ maxDb WRITE setMaxDb NOTIFY maxDbChanged)
    Q_PROPERTY(float bandWidth READ bandWidth WRITE setBandWidth NOTIFY bandWidthChanged)
    Q_PROPERTY(float bandHeight READ bandHeight WRITE setBandHeight NOTIFY bandHeightChanged)
    // Follows stereoMode (31 or 61 bands on the standard and PEQ items).
    Q_PROPERTY(int bandCount READ bandCount NOTIFY stereoModeChanged)
    Q_PROPERTY(bool stereoMode READ stereoMode WRITE setStereoMode NOTIFY stereoModeChanged)
    Q_PROPERTY(bool maxIndicator READ maxIndicator WRITE setMaxIndicator NOTIFY maxIndicatorChanged)
    Q_PROPERTY(bool lineMode READ lineMode WRITE setLineMode NOTIFY lineModeChanged)
    Q_PROPERTY(bool showRTA READ showRTA WRITE setShowRTA NOTIFY showRTAChanged)
    Q_PROPERTY(float leftBase READ leftBase WRITE setLeftBase NOTIFY leftBaseChanged)
    Q_PROPERTY(float rightBase READ rightBase WRITE setRightBase NOTIFY rightBaseChanged)
    Q_PROPERTY(cRtaMeterDriver* meterDriver READ meterDriver WRITE setMeterDriver NOTIFY meterDriverChanged)
    Q_PROPERTY(cQMLPointList* pointList READ pointList NOTIFY pointListChanged)
    Q_PROPERTY(cQMLPointList* maxPointList READ maxPointList NOTIFY pointListChanged)
    Q_PROPERTY(cQMLPointList* pointListR READ pointListR NOTIFY pointListChanged)
    Q_PROPERTY(cQMLPointList* maxPointListR READ maxPointListR NOTIFY pointListChanged)
    Q_PROPERTY(int dominantBand READ dominantBand NOTIFY dominantBandChanged)

public:
    static constexpr int kDefaultMinDb = -10240;  // -40 dB
    static constexpr int kDefaultMaxDb = 4608;    // +18 dB
    static constexpr int kLowestValue = -10240;   // band values are clamped to these
    static constexpr int kHighestValue = 4608;
    static constexpr int kRebuildInterval = 80;  // ms

    cRTAGraphItem(const QString& texturePath, QQuickItem* parent);
    ~cRTAGraphItem() override;

    QColor bandColor() const { return mBandColor; }
    QColor dominantBandColor() const { return mDominantBandColor; }
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBandColor(const QColor& color);
    void setDominantBandColor(const QColor& color);
    void setBackgroundColor(const QColor& color);
    int minDb() const { return mMinDb; }
    int maxDb() const { return mMaxDb; }
    void setMinDb(int value);
    void setMaxDb(int value);
    float bandWidth() const { return mBandWidth; }
    float bandHeight() const { return mBandHeight; }
    float leftBase() const { return mLeftBase; }
    float rightBase() const { return mRightBase; }
    void setBandWidth(float value);
    void setBandHeight(float value);
    void setLeftBase(float value);
    void setRightBase(float value);
    int bandCount() const { return GetBandCount(); }
    bool stereoMode() const { return mStereoMode; }
    bool maxIndicator() const { return mMaxIndicator; }
    bool lineMode() const { return mLineMode; }
    bool showRTA() const { return mShowRTA; }
    void setStereoMode(bool value);
    void setMaxIndicator(bool value);
    void setLineMode(bool value);
    void setShowRTA(bool value);
    cRtaMeterDriver* meterDriver() const { return mMeterDriver; }
    void setMeterDriver(cRtaMeterDriver* driver);
    cQMLPointList* pointList() const { return mPointList; }
    cQMLPointList* maxPointList() const { return mMaxPointList; }
    cQMLPointList* pointListR() const { return mPointListR; }
    cQMLPointList* maxPointListR() const { return mMaxPointListR; }
    int dominantBand() const { return mDominantBand; }

    // The band's x as a fraction of the width (0 past the band table).
    Q_INVOKABLE virtual float getBandXPosition(int BandIndex) const;
    // The bars' y in pixels, the same for every band.
    Q_INVOKABLE virtual float getBandYPosition(int BandIndex) const;
    virtual int MapDominantBand(int band) const { return band; }
    // The pixel x at which band i's bar starts.
    virtual float GetBandPixelX(int band) const;
    virtual UBYTE GetBandCount() const;

    // Rebuilds the point lists now (the 80 ms timer's work).
    void BuildVertices() override;

signals:
    void bandColorChanged();
    void dominantBandColorChanged();
    void backgroundColorChanged();
    void minDbChanged();
    void maxDbChanged();
    void bandWidthChanged();
    void bandHeightChanged();
    void stereoModeChanged();
    void maxIndicatorChanged();
    void lineModeChanged();
    void showRTAChanged();
    void leftBaseChanged();
    void rightBaseChanged();
    void meterDriverChanged();
    void pointListChanged();
    void dominantBandChanged();

public slots:
    // The rebuild flag only (no repaint request: nothing is drawn here).
    void SetGeometryDirty();
    // Every 80 ms: rebuilds when flagged and visible.
    void UpdateTimer();

protected:
    // The stereo (31) and mono (61) band tables of the standard and PEQ items.
    static float StereoOrMonoPosition(bool stereo, int band);
    // Joins the driver's updates (called by the variants' constructors).
    void UseDriver(cRtaMeterDriver* driver);
    // 0 for an empty range.
    float Normalise(int value) const;

    bool mStereoMode = true;
    bool mMonoSource = true;  // in mono, read the mono set instead of the left
    int mBandOffset = 0;

private:
    static QColor StoredColor(const QColor& color);
    void SetFlag(bool& field, bool value, void (cRTAGraphItem::*changed)());
    void SetFloat(float& field, float value, void (cRTAGraphItem::*changed)());

    int mMinDb = kDefaultMinDb;
    int mMaxDb = kDefaultMaxDb;
    float mBandWidth = 2.0f;
    float mBandHeight = 100.0f;
    float mLeftBase = 10.0f;
    float mRightBase = 100.0f;
    bool mMaxIndicator = true;
    bool mLineMode = false;
    bool mShowRTA = true;
    int mDominantBand = 0;
    QPointer<cRtaMeterDriver> mMeterDriver;
    cQMLPointList* mPointList;
    cQMLPointList* mMaxPointList;
    cQMLPointList* mPointListR;
    cQMLPointList* mMaxPointListR;
    QList<QPointF> mPoints;
    QList<QPointF> mMaxPoints;
    QList<QPointF> mPointsR;
    QList<QPointF> mMaxPointsR;
    QTimer* mTimer;
    QColor mBandColor{128, 128, 0, 128};
    QColor mDominantBandColor{128, 0, 0, 128};
    QColor mBackgroundColor{0, 0, 0, 0};
};

class cRTAGraphItemSTD : public cRTAGraphItem
{
    Q_OBJECT
public:
    explicit cRTAGraphItemSTD(QQuickItem* parent = nullptr);
};

class cRTAGraphItemPEQ : public cRTAGraphItem
{
    Q_OBJECT
public:
    explicit cRTAGraphItemPEQ(QQuickItem* parent = nullptr);

    // float(trunc(height x 0.705645)).
    Q_INVOKABLE float getBandYPosition(int BandIndex) const override;
    // The bar centred on the band's centre frequency on a logarithmic axis
    // from 20 Hz to 20 kHz (frequency codes).
    float GetBandPixelX(int band) const override;

    // The 61 band centres in Hz (the R20 series 20 Hz ... 20 kHz).
    static float BandCentre(int band);
};

class cRTAGraphItemGEQ : public cRTAGraphItem
{
    Q_OBJECT
public:
    static constexpr int kBands = 28;

    explicit cRTAGraphItemGEQ(QQuickItem* parent = nullptr);

    // 0.0115 + 0.035988 i (0 outside 0 ... 27).
    Q_INVOKABLE float getBandXPosition(int BandIndex) const override;
    float GetBandPixelX(int band) const override;
    UBYTE GetBandCount() const override { return kBands; }
    // 255 stays 255, anything else is clamped to 2 ... 29.
    int MapDominantBand(int band) const override;
};
