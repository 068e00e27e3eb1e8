/*
 * Draws a row of small block meters, one column per channel, in a single geometry node.
 * setChannels stores the model and its window of rows, and AllChannelsDataChanged resolves them
 * into mDrivers and mValues, two lists that share the column as index. Gain signals change single
 * entries and raise mUpdate; the global update tick turns that flag into one repaint request.
 * updatePaintNode then builds the triangles from mValues alone, without touching the drivers.
 */
#include "metering/render/minimetergroupitem.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <algorithm>
#include <cmath>

#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/meteringdriver.h"
#include "metering/render/pixels.h"
#include "protocol/wire/log.h"
#include "services/update/globalupdate.h"

namespace
{
constexpr int kHighestAudioType = 6;  // INPUT … MAIN_LR
constexpr int kRedRows = 3;           // rows 0 … 2 carry red
constexpr int kFirstGreenRow = 1;     // rows 1 … 9 carry green
constexpr float kDim = 0.33f;

// The meter driver of an audio strip, null for anything else.
cMeteringDriver* MeterOf(QObject* channel)
{
    if (channel == nullptr)
        return nullptr;
    bool ok = false;
    // A missing or non-numeric property clears ok, so such an object is treated as having no
    // meter. The cast below likewise gives null if the property holds some other object.
    const int type = channel->property("uiChannelType").toInt(&ok);
    if (!ok || type < 0 || type > kHighestAudioType)
        return nullptr;
    return qobject_cast<cMeteringDriver*>(channel->property("meterDriver").value<QObject*>());
}
}  // namespace

cMiniMeterGroupItem::cMiniMeterGroupItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    connect(cGlobalUpdate::Instance(), &cGlobalUpdate::Update, this, &cMiniMeterGroupItem::UpdateTimer);
}

// The driver lambdas use the item's lists, so they are cut off before those members are destroyed.
cMiniMeterGroupItem::~cMiniMeterGroupItem() { DisconnectDrivers(); }

void cMiniMeterGroupItem::setChannels(QQmlObjectListModelBase* AllChannels, int StartIndex, int Count)
{
    // The old model's connections go first; otherwise its later row changes, or its destruction,
    // would still act on this item after the switch.
    for (const QMetaObject::Connection& c : std::as_const(mModelConnections))
        disconnect(c);
    mModelConnections.clear();
    mModel = AllChannels;
    if (mModel != nullptr)
    {
        mModelConnections
            << connect(mModel, &QObject::destroyed, this, &cMiniMeterGroupItem::AllChannelsDestroyed)
            << connect(mModel, &QAbstractItemModel::rowsInserted, this, &cMiniMeterGroupItem::AllChannelsDataChanged)
            << connect(mModel, &QAbstractItemModel::rowsRemoved, this, &cMiniMeterGroupItem::AllChannelsDataChanged)
            << connect(mModel, &QAbstractItemModel::rowsMoved, this, &cMiniMeterGroupItem::AllChannelsDataChanged);
    }
    mStartIndex = StartIndex;
    // The page shows eight columns; a count beyond any page is cut down.
    mCount = std::clamp(Count, 0, kMaxColumns);
    if (mCount != Count)
        LOG_ERROR("Column count %d clamped to %d", Count, mCount);
    AllChannelsDataChanged();
}

void cMiniMeterGroupItem::AllChannelsDestroyed()
{
    // The connections ended with the model, so only the stored handles are dropped. The columns
    // stay, and each one is cleared by its own driver's destroyed signal.
    mModel = nullptr;
    mModelConnections.clear();
}

void cMiniMeterGroupItem::DisconnectDrivers()
{
    for (const QMetaObject::Connection& c : std::as_const(mDriverConnections))
        disconnect(c);
    mDriverConnections.clear();
}

void cMiniMeterGroupItem::AllChannelsDataChanged()
{
    // The lambdas hold column numbers of the old layout. If they outlived it, an old driver could
    // write into a column that now belongs to another channel.
    DisconnectDrivers();
    mDrivers.clear();
    mValues.clear();
    if (mModel != nullptr && mStartIndex >= 0 && mStartIndex < mModel->count())
    {
        // The sum is taken in 64 bits because a large start index plus the count could overflow an
        // int. With 20 rows, start 16 and count 8, end is 20: four columns are filled here and
        // four are padded below.
        const int end = int(std::min<qint64>(mModel->count(), qint64(mStartIndex) + mCount));
        for (int row = mStartIndex; row < end; ++row)
        {
            // Taken before the append, this is the index that the driver and its value are about
            // to get. Rows without a meter are appended too, so columns keep matching rows.
            const int column = int(mDrivers.size());
            cMeteringDriver* driver = MeterOf(mModel->get(row));
            if (driver != nullptr)
            {
                mDriverConnections << connect(driver, &QObject::destroyed, this,
                                              [this, column] { DriverDestroyed(column); })
                                   << connect(driver, &cMeteringDriver::gainChanged, this,
                                              [this, column] { LevelChanged(column); });
            }
            mDrivers.append(driver);
            // -1 marks a column without a meter and is drawn invisible, while 0 is a silent meter
            // whose blocks are dim.
            mValues.append(driver == nullptr ? -1.0f : (mEnabled ? Normalised(driver) : 0.0f));
        }
    }
    while (mDrivers.size() < mCount)
    {
        mDrivers.append(nullptr);
        mValues.append(-1.0f);
    }
    // Only the flag is set, so several row changes between two ticks cost one repaint.
    mUpdate = true;
}

float cMiniMeterGroupItem::Normalised(const cMeteringDriver* driver) const
{
    // The gain is in 1/256 dB, so the limits are scaled to match. With limits of -30 and 18, a
    // gain of 0 gives 7680 / 12288 = 0.625.
    const float v = (float(driver->gain()) - mMinDb * 256.0f) / ((mMaxDb - mMinDb) * 256.0f);
    return std::clamp(v, 0.0f, 1.0f);
}

void cMiniMeterGroupItem::LevelChanged(int column)
{
    // Levels are ignored while disabled, since they would overwrite the zeros that setEnabled
    // wrote.
    if (!mEnabled || column < 0 || column >= mValues.size())
        return;
    const cMeteringDriver* driver = mDrivers.at(column);
    const float v = driver != nullptr ? Normalised(driver) : -1.0f;
    // Levels beyond the range clamp to the same value and so do not ask for a repaint.
    if (v != mValues.at(column))
    {
        mValues[column] = v;
        mUpdate = true;
    }
}

void cMiniMeterGroupItem::DriverDestroyed(int column)
{
    if (column < 0 || column >= mValues.size())
        return;
    // The entry is emptied but not removed, as removal would shift the column numbers held by the
    // other drivers' lambdas. The pointer is not used here because the driver is already being
    // destroyed.
    mDrivers[column] = nullptr;
    mValues[column] = -1.0f;
    mUpdate = true;
}

void cMiniMeterGroupItem::UpdateTimer()
{
    // Limits repaint requests to one per tick, however many levels have changed in between.
    if (!mUpdate)
        return;
    update();
    mUpdate = false;
}

void cMiniMeterGroupItem::setMinDb(float value)
{
    if (value == mMinDb)  // a NaN never compares equal: it counts as a change
        return;
    mMinDb = value;
    emit minDbChanged();
    mUpdate = true;
}

void cMiniMeterGroupItem::setMaxDb(float value)
{
    if (value == mMaxDb)
        return;
    mMaxDb = value;
    emit maxDbChanged();
    mUpdate = true;
}

void cMiniMeterGroupItem::setBlockWidth(float value)
{
    value = pixels::ToFloat(double(value));
    if (value == mBlockWidth)
        return;
    mBlockWidth = value;
    emit blockWidthChanged();
}

void cMiniMeterGroupItem::setBlockHeight(float value)
{
    value = pixels::ToFloat(double(value));
    if (value == mBlockHeight)
        return;
    mBlockHeight = value;
    emit blockHeightChanged();
}

void cMiniMeterGroupItem::setEnabled(bool enabled)
{
    mEnabled = enabled;
    if (!enabled)
    {
        for (float& v : mValues)
            v = 0.0f;
        mUpdate = true;
    }
    emit enabledChanged();
}

QSGNode* cMiniMeterGroupItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    QSGGeometryNode* node = nullptr;
    if (old == nullptr)
    {
        node = new QSGGeometryNode;
        // The initial three vertices are replaced by the allocation below; no index list is used,
        // so each group of three vertices forms a triangle.
        auto* geometry =
            new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 3, 0, QSGGeometry::UnsignedShortType);
        geometry->setLineWidth(1);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    else
    {
        // A node of another type gives null and is returned unchanged.
        node = dynamic_cast<QSGGeometryNode*>(old);
        if (node == nullptr)
        {
            LOG_ERROR("Could not get geometry node");
            return old;
        }
    }
    QSGGeometry* geometry = node->geometry();
    // Sizes limited before any becomes an int (a huge or infinite height
    // from a layout would not fit one).
    const float w = float(pixels::Extent(width()));
    const float h = float(pixels::Extent(height()));
    const int columns = int(mValues.size());
    if (w <= 0.0f || h <= 0.0f)
    {
        // With no vertices the node draws nothing, and marking it dirty makes the renderer drop
        // the earlier blocks.
        geometry->allocate(0);
        node->markDirty(QSGNode::DirtyGeometry);
        return node;
    }
    // The loops below advance v by six vertices per block and kRows blocks per column, so
    // kVerticesPerColumn has to equal that product.
    geometry->allocate(columns * kVerticesPerColumn);
    QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
    // A column is always an eighth of the width, however many columns there are, so fewer channels
    // leave the right side empty.
    const float columnStep = float(w * 0.125);
    // Each block is a pixels high, followed by a gap of 2. For h = 120, a is 10 and the pitch 12,
    // so ten rows fill the height exactly.
    const int a = int(std::floor(h / 10.0f - 2.0f));
    const int pitch = a + 2;
    // Centres the ten rows and shifts them down by half of mBlockHeight: with h = 120 and a block
    // height of 4 the first row starts at 2.
    const int y0 = int((h - 10.0f * float(pitch) - mBlockHeight) * 0.5f + mBlockHeight);
    for (int k = 0; k < columns; ++k)
    {
        const float value = mValues.at(k);
        const float x = float(k) * columnStep + 1.0f;
        // Rows count from the top, so a higher level lowers the threshold. A value of 0.625 gives
        // 3.75: row 4 and those below it are lit, rows 0 to 3 are dim.
        const float threshold = (1.0f - value) * 10.0f;
        for (int j = 0; j < kRows; ++j)
        {
            float f = 0.0f;
            // Zero needs its own case, and negative values get 0, which makes the block fully
            // transparent.
            if (value <= 0.0f)
                f = value == 0.0f ? kDim : 0.0f;
            else
                f = float(j) >= threshold ? 1.0f : kDim;
            // The same number serves as colour and alpha, which gives the premultiplied form this
            // material expects. A dim block gets 84 for both.
            const auto full = uchar(255.0f * f);
            // Row 0 is red only, rows 1 and 2 carry both channels and appear yellow, and the rows
            // below are green.
            const uchar red = j < kRedRows ? full : 0;
            const uchar green = j >= kFirstGreenRow ? full : 0;
            const float y = float(j * pitch + y0);
            const float right = x + mBlockWidth;
            const float bottom = y + float(a);
            // Two triangles that share the diagonal from the top left to the bottom right corner.
            const float corners[6][2] = {{x, y}, {right, y}, {right, bottom}, {x, y}, {x, bottom}, {right, bottom}};
            for (const auto& c : corners)
                (v++)->set(c[0], c[1], red, green, 0, full);
        }
    }
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
