// The static transfer curve of the channel compressor, output level over
// input level in dB, as pixel coordinates (one point per column, thinned),
// with the positions of the threshold, ratio and make-up handles and the
// vertical pixel offset of the make-up gain.  It draws nothing itself: the
// compressor graph reads the lists and strokes them.
//
// Every property change that matters recomputes synchronously through the
// item's own connections; a written value equal to the stored one computes
// nothing.  GUI thread only.
#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>

class cCompQmlBackEnd : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(float minDB READ minDB WRITE setMinDB NOTIFY minDBChanged)
    Q_PROPERTY(float maxDB READ maxDB WRITE setMaxDB NOTIFY maxDBChanged)
    Q_PROPERTY(float minThresholdDB READ minThresholdDB WRITE setMinThresholdDB NOTIFY minThresholdDBChanged)
    Q_PROPERTY(float maxThresholdDB READ maxThresholdDB WRITE setMaxThresholdDB NOTIFY maxThresholdDBChanged)
    Q_PROPERTY(float minMakeupGainDB READ minMakeupGainDB WRITE setMinMakeupGainDB NOTIFY minMakeupGainDBChanged)
    Q_PROPERTY(float maxMakeupGainDB READ maxMakeupGainDB WRITE setMaxMakeupGainDB NOTIFY maxMakeupGainDBChanged)
    Q_PROPERTY(QList<float> softKneeCoeffs READ softKneeCoeffs WRITE setSoftKneeCoeffs NOTIFY softKneeCoeffsChanged)
    Q_PROPERTY(QList<float> hardKneeCoeffs READ hardKneeCoeffs WRITE setHardKneeCoeffs NOTIFY hardKneeCoeffsChanged)
    Q_PROPERTY(QList<double> ratios READ ratios WRITE setRatios NOTIFY ratiosChanged)
    Q_PROPERTY(
        int dspLogScalingFactor READ dspLogScalingFactor WRITE setDspLogScalingFactor NOTIFY dspLogScalingFactorChanged)
    Q_PROPERTY(double widthInPixels READ widthInPixels WRITE setWidthInPixels NOTIFY widthInPixelsChanged)
    Q_PROPERTY(double heightInPixels READ heightInPixels WRITE setHeightInPixels NOTIFY heightInPixelsChanged)
    Q_PROPERTY(float makeUpGain READ makeUpGain WRITE setMakeUpGain NOTIFY makeUpGainChanged)
    Q_PROPERTY(float threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(int ratioIndex READ ratioIndex WRITE setRatioIndex NOTIFY ratioIndexChanged)
    Q_PROPERTY(bool softKnee READ softKnee WRITE setSoftKnee NOTIFY softKneeChanged)
    Q_PROPERTY(bool bypassed READ bypassed WRITE setBypassed NOTIFY bypassedChanged)
    Q_PROPERTY(int yPixelMakeupGain READ yPixelMakeupGain NOTIFY yPixelMakeupGainChanged)
    Q_PROPERTY(QPointF thresholdDragPoint READ thresholdDragPoint NOTIFY thresholdDragPointChanged)
    Q_PROPERTY(QPointF ratioDragPoint READ ratioDragPoint NOTIFY ratioDragPointChanged)
    Q_PROPERTY(QPointF makeupGainDragPoint READ makeupGainDragPoint NOTIFY makeupGainDragPointChanged)
    Q_PROPERTY(double makeupGainDragOffset READ makeupGainDragOffset CONSTANT)

public:
    explicit cCompQmlBackEnd(QQuickItem* parent = nullptr);

    Q_INVOKABLE QList<qreal> getXPixelCoords() const { return mX; }
    Q_INVOKABLE QList<qreal> getYPixelCoords() const { return mY; }
    // The ratio index for a drag of the ratio handle to height Y: as many
    // pixels as the threshold handle lies below the top step through the
    // whole list; limited to the list.
    Q_INVOKABLE int getRatioIndex(float Y) const;

    float minDB() const { return mMinDB; }
    float maxDB() const { return mMaxDB; }
    float minThresholdDB() const { return mMinThresholdDB; }
    float maxThresholdDB() const { return mMaxThresholdDB; }
    float minMakeupGainDB() const { return mMinMakeupGainDB; }
    float maxMakeupGainDB() const { return mMaxMakeupGainDB; }
    QList<float> softKneeCoeffs() const { return mSoftKneeCoeffs; }
    QList<float> hardKneeCoeffs() const { return mHardKneeCoeffs; }
    QList<double> ratios() const { return mRatios; }
    int dspLogScalingFactor() const { return mDspLogScalingFactor; }
    double widthInPixels() const { return mWidth; }
    double heightInPixels() const { return mHeight; }
    float makeUpGain() const { return mMakeUpGain; }
    float threshold() const { return mThreshold; }
    int ratioIndex() const { return mRatioIndex; }
    bool softKnee() const { return mSoftKnee; }
    bool bypassed() const { return mBypassed; }
    int yPixelMakeupGain() const { return mYPixelMakeupGain; }
    QPointF thresholdDragPoint() const { return mThresholdDragPoint; }
    QPointF ratioDragPoint() const { return mRatioDragPoint; }
    QPointF makeupGainDragPoint() const { return mMakeupGainDragPoint; }
    double makeupGainDragOffset() const { return 6.0; }

    void setMinDB(float value);
    void setMaxDB(float value);
    void setMinThresholdDB(float value);
    void setMaxThresholdDB(float value);
    void setMinMakeupGainDB(float value);
    void setMaxMakeupGainDB(float value);
    void setSoftKneeCoeffs(const QList<float>& value);
    void setHardKneeCoeffs(const QList<float>& value);
    void setRatios(const QList<double>& value);
    void setDspLogScalingFactor(int value);
    // Truncated to whole pixels.
    void setWidthInPixels(double value);
    void setHeightInPixels(double value);
    // Limited to the make-up range.
    void setMakeUpGain(float value);
    // Limited to the threshold range.
    void setThreshold(float value);
    void setRatioIndex(int value);
    void setSoftKnee(bool value);
    void setBypassed(bool value);

signals:
    void minDBChanged();
    void maxDBChanged();
    void minThresholdDBChanged();
    void maxThresholdDBChanged();
    void minMakeupGainDBChanged();
    void maxMakeupGainDBChanged();
    void softKneeCoeffsChanged();
    void hardKneeCoeffsChanged();
    void ratiosChanged();
    void dspLogScalingFactorChanged();
    void widthInPixelsChanged();
    void heightInPixelsChanged();
    void makeUpGainChanged();
    void thresholdChanged();
    void ratioIndexChanged();
    void softKneeChanged();
    void bypassedChanged();
    void yPixelMakeupGainChanged();
    void thresholdDragPointChanged();
    void ratioDragPointChanged();
    void makeupGainDragPointChanged();
    void yPixelCoordsChanged();

public slots:
    // Skipped while the size is not positive, the level range is empty or
    // the ratio index lies outside the list.
    void UpdateLineCalculation();
    void UpdateYPixelMakeupGain();

private:
    QList<qreal> mX;
    QList<qreal> mY;
    int mYPixelMakeupGain = 0;
    int mWidth = 0;
    int mHeight = 0;
    float mMinDB = -72.0f;
    float mMaxDB = 20.0f;
    float mMinThresholdDB = -46.0f;
    float mMaxThresholdDB = 18.0f;
    float mMinMakeupGainDB = 0.0f;
    float mMaxMakeupGainDB = 18.0f;
    float mMakeUpGain = 0.0f;
    float mThreshold = 0.0f;
    int mRatioIndex = 0;
    bool mSoftKnee = false;
    bool mBypassed = false;
    QList<float> mSoftKneeCoeffs{0.05261576f, 0.57880676f, 0.52649117f};
    QList<float> mHardKneeCoeffs{0.0f, 1.0f, 0.0f};
    QList<double> mRatios{1.0};
    int mDspLogScalingFactor = 16;
    QPointF mThresholdDragPoint;
    QPointF mRatioDragPoint;
    QPointF mMakeupGainDragPoint;
};
