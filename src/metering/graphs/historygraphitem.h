// cHistoryGraphItem: the recent history of one meter as one bar per sample
// (the gain reduction of the gate and the compressor), fed by a history
// metering driver.  Values are positions 0..1 (0 at 0 dB, 1 at -30 dB),
// oldest first; the newest bar touches the right edge.
//
// The driver is not owned and held by a guarded pointer: once it is deleted
// the item behaves as without one.  Its newData() arrives queued from the
// dispatch thread; everything else runs on the GUI thread.
//
// A sample is stored at once but drawn on the next update tick, with the
// meters, and only while the item is visible: a paint requested as each
// message arrives would redraw the whole window a second time per tick
// whenever the console's messages and the tick are out of phase (even for a
// hidden item, since any request redraws the window).
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

#include "metering/drivers/historymeteringdriver.h"

class cHistoryGraphItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(cHistoryMeteringDriver* historyMeteringDriver READ historyMeteringDriver WRITE setHistoryMeteringDriver
                   NOTIFY historyMeteringDriverChanged)
    Q_PROPERTY(int numDataPointsToDisplay READ numDataPointsToDisplay WRITE setNumDataPointsToDisplay NOTIFY
                   numDataPointsToDisplayChanged)
    Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor NOTIFY barColorChanged)
    Q_PROPERTY(bool invertY READ invertY WRITE setInvertY NOTIFY invertYChanged)

public:
    explicit cHistoryGraphItem(QQuickItem* parent = nullptr);

    cHistoryMeteringDriver* historyMeteringDriver() const { return mDriver.data(); }
    void setHistoryMeteringDriver(cHistoryMeteringDriver* driver);
    int numDataPointsToDisplay() const { return mNumDataPoints; }
    void setNumDataPointsToDisplay(int n);
    QColor barColor() const { return mBarColor; }
    void setBarColor(const QColor& colour);
    bool invertY() const { return mInvertY; }
    void setInvertY(bool invert);

    // Reloads the newest values from the driver (none without one).
    Q_INVOKABLE void refreshData();

    const QList<double>& Values() const { return mValues; }
    // How often new samples have asked for a paint (tests).
    int SamplePaints() const { return mSamplePaints; }
    // The triangle-strip vertices of the bars for a w x h item: four per
    // value (tests and the paint node).
    QList<QPointF> BarVertices(double w, double h) const;

signals:
    void historyMeteringDriverChanged();
    void numDataPointsToDisplayChanged();
    void barColorChanged();
    void invertYChanged();

public slots:
    void NewData();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void DropOldest();
    // The update tick: paints the samples that came since the last one.
    void UpdateTick();

    QPointer<cHistoryMeteringDriver> mDriver;
    QList<double> mValues;
    int mNumDataPoints = 10;
    QColor mBarColor = QColor(255, 0, 0);
    bool mInvertY = true;
    bool mSamplesDue = false;
    int mSamplePaints = 0;
};
