// A row of small block meters: one column of ten blocks per channel for up
// to eight consecutive channels of a channel list, as the processing page
// shows above its channel strip selector.  A column follows the channel's
// meter driver (`meterDriver`) when the channel is an audio strip
// (`uiChannelType` 0 to 6); other rows and rows past the list leave an
// invisible column.  Level changes only mark the item; it repaints at most
// once per 40 ms update tick.
//
// The channels are read through their properties, so the item needs nothing
// of the channel model but the list.
//
// GUI thread; the geometry is built on the render thread while the GUI
// thread waits.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QQuickItem>

class cMeteringDriver;
class QQmlObjectListModelBase;

class cMiniMeterGroupItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(float minDb READ minDb WRITE setMinDb NOTIFY minDbChanged)
    Q_PROPERTY(float maxDb READ maxDb WRITE setMaxDb NOTIFY maxDbChanged)
    Q_PROPERTY(float blockWidth READ blockWidth WRITE setBlockWidth NOTIFY blockWidthChanged)
    Q_PROPERTY(float blockHeight READ blockHeight WRITE setBlockHeight NOTIFY blockHeightChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    static constexpr int kRows = 10;
    static constexpr int kVerticesPerColumn = kRows * 6;
    static constexpr int kMaxColumns = 64;

    explicit cMiniMeterGroupItem(QQuickItem* parent = nullptr);
    ~cMiniMeterGroupItem() override;

    // Shows Count columns from StartIndex of the list and follows its rows.
    Q_INVOKABLE void setChannels(QQmlObjectListModelBase* AllChannels, int StartIndex, int Count);

    float minDb() const { return mMinDb; }
    void setMinDb(float value);
    float maxDb() const { return mMaxDb; }
    void setMaxDb(float value);
    float blockWidth() const { return mBlockWidth; }
    void setBlockWidth(float value);
    float blockHeight() const { return mBlockHeight; }
    void setBlockHeight(float value);
    bool enabled() const { return mEnabled; }
    // False zeroes every column; always signals.
    void setEnabled(bool enabled);

    // Per column: 0 … 1, 0 while disabled, −1 without a meter.
    const QList<float>& values() const { return mValues; }
    bool updatePending() const { return mUpdate; }

signals:
    void minDbChanged();
    void maxDbChanged();
    void blockWidthChanged();
    void blockHeightChanged();
    void enabledChanged();

public slots:
    void AllChannelsDataChanged();
    void AllChannelsDestroyed();
    void UpdateTimer();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    float Normalised(const cMeteringDriver* driver) const;
    void LevelChanged(int column);
    void DriverDestroyed(int column);
    void DisconnectDrivers();

    QQmlObjectListModelBase* mModel = nullptr;  // not owned
    QList<QMetaObject::Connection> mModelConnections;
    int mStartIndex = 0;
    int mCount = 0;
    QList<cMeteringDriver*> mDrivers;
    QList<QMetaObject::Connection> mDriverConnections;
    QList<float> mValues;
    float mMinDb = -40.0f;
    float mMaxDb = 18.0f;
    float mBlockHeight = 0.0f;
    float mBlockWidth = 0.0f;
    bool mUpdate = true;
    bool mEnabled = false;
};
