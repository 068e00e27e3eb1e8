// cFaderMeterClipItem: the mask of the meter behind a fader.  Besides the
// band above the level (as cMeterClipItem) it draws a shadow where the
// fader knob covers the mask and the knob's top line, stripe and bottom
// line, all in one vertex-coloured triangle strip.  Unlike the level meter
// it asks for a repaint at once on every relevant change.
#pragma once

#include <QColor>
#include <QQuickItem>

class QSGGeometry;

class cFaderMeterClipItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(float radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool invertY READ invertY WRITE setInvertY NOTIFY invertYChanged)
    Q_PROPERTY(float clipHeight READ clipHeight WRITE setClipHeight NOTIFY clipHeightChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(float knobHeight READ knobHeight WRITE setKnobHeight NOTIFY knobHeightChanged)
    Q_PROPERTY(float knobStripeHeight READ knobStripeHeight WRITE setKnobStripeHeight NOTIFY knobStripeHeightChanged)
    Q_PROPERTY(float knobYPos READ knobYPos WRITE setKnobYPos NOTIFY knobYPosChanged)
    Q_PROPERTY(float knobStripeYPos READ knobStripeYPos WRITE setKnobStripeYPos NOTIFY knobStripeYPosChanged)
    Q_PROPERTY(int minDb READ minDb WRITE setMinDb NOTIFY minDbChanged)
    Q_PROPERTY(int maxDb READ maxDb WRITE setMaxDb NOTIFY maxDbChanged)
    Q_PROPERTY(int currentDb READ currentDb WRITE setCurrentDb NOTIFY currentDbChanged)
    Q_PROPERTY(QColor knobColor READ knobColor WRITE setKnobColor NOTIFY knobColorChanged)

public:
    // The shadow where the knob covers the mask.
    static constexpr int kShadowRed = 50;
    static constexpr int kShadowGreen = 50;
    static constexpr int kShadowBlue = 50;
    static constexpr int kShadowAlpha = 64;

    explicit cFaderMeterClipItem(QQuickItem* parent = nullptr);

    float radius() const { return mRadius; }
    bool invertY() const { return mInvertY; }
    float clipHeight() const { return mClipHeight; }
    QColor color() const { return mColor; }
    float knobHeight() const { return mKnobHeight; }
    float knobStripeHeight() const { return mKnobStripeHeight; }
    float knobYPos() const { return mKnobYPos; }
    float knobStripeYPos() const { return mKnobStripeYPos; }
    int minDb() const { return mMinDb; }
    int maxDb() const { return mMaxDb; }
    int currentDb() const { return mCurrentDb; }
    QColor knobColor() const { return mKnobColor; }

    void setRadius(float radius);  // negative: 0
    void setInvertY(bool invertY);
    void setClipHeight(float clipHeight);
    void setColor(const QColor& color);
    void setKnobHeight(float height);
    void setKnobStripeHeight(float height);
    void setKnobYPos(float y);
    void setKnobStripeYPos(float y);  // relative to the knob
    void setMinDb(int minDb);
    void setMaxDb(int maxDb);
    void setCurrentDb(int currentDb);
    void setKnobColor(const QColor& color);

    bool IsRebuildNeeded() const { return mRebuild; }

signals:
    void radiusChanged();
    void invertYChanged();
    void clipHeightChanged();
    void colorChanged();
    void knobHeightChanged();
    void knobStripeHeightChanged();
    void knobYPosChanged();
    void knobStripeYPosChanged();
    void minDbChanged();
    void maxDbChanged();
    void currentDbChanged();
    void knobColorChanged();

public slots:
    void SetGeometryDirty();
    void SetHeightDirty();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    void UpdateClipHeight();
    void BuildGeometry(QSGGeometry* geometry);

    float mRadius = 0;
    bool mInvertY = false;
    float mClipHeight = 0;
    QColor mColor{QStringLiteral("white")};
    bool mRebuild = true;
    float mKnobHeight = 0;
    float mKnobStripeHeight = 0;
    float mKnobYPos = 0;
    float mKnobStripeYPos = 0;
    int mMinDb = -7680;
    int mMaxDb = 4608;
    int mCurrentDb = 0;
    QColor mKnobColor{QStringLiteral("white")};
};
