// cMeterClipItem: the dark mask of a level meter, laid over a gradient drawn
// by QML.  The band above the level (currentDb within minDb..maxDb, in
// 1/256 dB) is covered in `color`, with corners rounded by `radius`.  Redraws
// on the render base item's 40 ms tick.
#pragma once

#include "metering/render/renderbaseitem.h"

class cMeterClipItem : public cQSGRenderBaseItem
{
    Q_OBJECT
    Q_PROPERTY(float radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool invertY READ invertY WRITE setInvertY NOTIFY invertYChanged)
    Q_PROPERTY(float clipHeight READ clipHeight WRITE setClipHeight NOTIFY clipHeightChanged)
    Q_PROPERTY(int minDb READ minDb WRITE setMinDb NOTIFY minDbChanged)
    Q_PROPERTY(int maxDb READ maxDb WRITE setMaxDb NOTIFY maxDbChanged)
    Q_PROPERTY(int currentDb READ currentDb WRITE setCurrentDb NOTIFY currentDbChanged)

public:
    static constexpr int kDefaultMinDb = -7680;  // -30 dB
    static constexpr int kDefaultMaxDb = 4608;   // +18 dB

    explicit cMeterClipItem(QQuickItem* parent = nullptr);

    float radius() const { return mRadius; }
    bool invertY() const { return mInvertY; }
    float clipHeight() const { return mClipHeight; }
    int minDb() const { return mMinDb; }
    int maxDb() const { return mMaxDb; }
    int currentDb() const { return mCurrentDb; }

    // A negative radius is stored as 0.
    void setRadius(float radius);
    void setInvertY(bool invertY);
    // The computed height overwrites it at the next level or height change.
    void setClipHeight(float clipHeight);
    // The range alone does not move the mask: it follows at the next level
    // or height change.
    void setMinDb(int minDb);
    void setMaxDb(int maxDb);
    void setCurrentDb(int currentDb);

signals:
    void radiusChanged();
    void invertYChanged();
    void clipHeightChanged();
    void minDbChanged();
    void maxDbChanged();
    void currentDbChanged();

protected:
    // The outline, written straight into the node's two-float geometry.
    void CopyVertices(QSGGeometry* geometry) override;
    void HeightUpdated() override;

private:
    void UpdateClipHeight();

    float mRadius = 0;
    bool mInvertY = false;
    float mClipHeight = 0;
    int mMinDb = kDefaultMinDb;
    int mMaxDb = kDefaultMaxDb;
    int mCurrentDb = 0;
};
