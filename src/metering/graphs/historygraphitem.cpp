/*
 * Draws a short run of 0..1 values as filled bars in the Qt Quick scene graph. Values come in two
 * ways: refreshData copies the driver's stored history, and NewData appends one live position per
 * signal; both then trim the list to the display count. NewData only raises a flag, which
 * UpdateTick turns into a paint request. The painting itself happens in updatePaintNode, which
 * rebuilds the bar geometry from the stored values each time.
 */
#include "metering/graphs/historygraphitem.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <algorithm>

#include "protocol/wire/log.h"
#include "services/update/globalupdate.h"

cHistoryGraphItem::cHistoryGraphItem(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode and the item stays blank.
    setFlag(ItemHasContents, true);
    connect(cGlobalUpdate::Instance(), &cGlobalUpdate::Update, this, &cHistoryGraphItem::UpdateTick);
}

void cHistoryGraphItem::setHistoryMeteringDriver(cHistoryMeteringDriver* driver)
{
    if (mDriver == driver)
        return;
    if (mDriver)
        disconnect(mDriver, &cHistoryMeteringDriver::newData, this, &cHistoryGraphItem::NewData);
    mDriver = driver;
    // History is loaded before the connection is made, so live samples are appended behind it.
    refreshData();
    if (mDriver)
        connect(mDriver, &cHistoryMeteringDriver::newData, this, &cHistoryGraphItem::NewData);
    emit historyMeteringDriverChanged();
}

void cHistoryGraphItem::setNumDataPointsToDisplay(int n)
{
    if (n < 0 || n == mNumDataPoints)
        return;
    mNumDataPoints = n;
    emit numDataPointsToDisplayChanged();
    // A smaller count drops old values at once. A larger one brings none back until refreshData,
    // so the bars leave a gap on the left.
    DropOldest();
    update();
}

void cHistoryGraphItem::setBarColor(const QColor& colour)
{
    if (colour == mBarColor)
        return;
    mBarColor = colour;
    emit barColorChanged();
    update();
}

void cHistoryGraphItem::setInvertY(bool invert)
{
    if (invert == mInvertY)
        return;
    mInvertY = invert;
    emit invertYChanged();
    update();
}

void cHistoryGraphItem::refreshData()
{
    if (!mDriver)
        mValues.clear();
    else
    {
        mValues = mDriver->History();
        DropOldest();
    }
    update();
}

void cHistoryGraphItem::NewData()
{
    if (!mDriver)
        return;
    // The position is read when this slot runs, not when the signal was sent.
    mValues.append(std::clamp(mDriver->CurrentPosition(), 0.0, 1.0));
    DropOldest();
    mSamplesDue = true;
}

void cHistoryGraphItem::UpdateTick()
{
    // While hidden the flag stays set, so itemChange can catch up when the item is shown.
    if (!mSamplesDue || !isVisible())
        return;
    mSamplesDue = false;
    ++mSamplePaints;
    update();
}

void cHistoryGraphItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Shown again: the samples that came while hidden.
    if (change == ItemVisibleHasChanged && value.boolValue)
        UpdateTick();
    QQuickItem::itemChange(change, value);
}

void cHistoryGraphItem::DropOldest()
{
    // With 12 values and a count of 10, the first 2 go.
    const qsizetype keep = std::max(mNumDataPoints, 0);
    if (mValues.size() > keep)
        mValues.remove(0, mValues.size() - keep);
}

QList<QPointF> cHistoryGraphItem::BarVertices(double w, double h) const
{
    QList<QPointF> out;
    const qsizetype k = mValues.size();
    if (mNumDataPoints <= 0 || k == 0)
        return out;
    const double n = mNumDataPoints;
    const double step = w / n;
    out.reserve(4 * k);
    for (qsizetype i = 0; i < k; ++i)
    {
        const double v = mValues.at(i);
        // Bars are right-aligned: with w = 100, n = 10 and k = 3, they start at 70, 80 and 90.
        const double x0 = (n - double(k) + double(i)) * step;
        const double x1 = x0 + step;
        const double base = mInvertY ? 0 : h;
        const double tip = mInvertY ? h * v : h * (1 - v);
        // Neighbouring bars meet at the same x, so the strip's joining triangles have no area and
        // one strip can draw all bars.
        out << QPointF(x0, base) << QPointF(x0, tip) << QPointF(x1, base) << QPointF(x1, tip);
    }
    return out;
}

QSGNode* cHistoryGraphItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QSGGeometryNode* node = nullptr;
    if (oldNode)
    {
        node = dynamic_cast<QSGGeometryNode*>(oldNode);
        if (!node)
        {
            LOG_ERROR("Could not get geometry node");
            // Returning the old node keeps what is already on screen.
            return oldNode;
        }
        if (auto* material = dynamic_cast<QSGFlatColorMaterial*>(node->material()))
            if (material->color() != mBarColor)
            {
                material->setColor(mBarColor);
                node->markDirty(QSGNode::DirtyMaterial);
            }
    }
    else
    {
        // The 3 vertices are a placeholder; allocate below sets the real number on every paint.
        auto* geometry =
            new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 3, 0, QSGGeometry::UnsignedShortType);
        geometry->setLineWidth(1);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        node = new QSGGeometryNode;
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        auto* material = new QSGFlatColorMaterial;
        material->setColor(mBarColor);
        node->setMaterial(material);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    const QList<QPointF> vertices = BarVertices(width(), height());
    QSGGeometry* geometry = node->geometry();
    // Zero vertices is a valid result and clears the bars.
    geometry->allocate(int(vertices.size()));
    QSGGeometry::Point2D* points = geometry->vertexDataAsPoint2D();
    for (qsizetype i = 0; i < vertices.size(); ++i)
        points[i].set(float(vertices.at(i).x()), float(vertices.at(i).y()));
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
