/*
 * Keeps the masked band of a level meter in step with its level and size. A new level or item
 * height goes through UpdateClipHeight, whose signal marks the geometry dirty by way of the
 * connections made in the constructor. CopyVertices later turns the stored properties into the
 * outline's vertices.
 */
#include "metering/render/meterclipitem.h"

#include "metering/render/clipoutline.h"

// Only the properties that shape the outline are connected. The level and its range act through
// the clip height instead.
cMeterClipItem::cMeterClipItem(QQuickItem* parent) : cQSGRenderBaseItem(QStringLiteral(":/SolidColor"), 0, parent)
{
    connect(this, &cMeterClipItem::clipHeightChanged, this, &cQSGRenderBaseItem::SetGeometryDirty);
    connect(this, &cMeterClipItem::radiusChanged, this, &cQSGRenderBaseItem::SetGeometryDirty);
    connect(this, &cMeterClipItem::invertYChanged, this, &cQSGRenderBaseItem::SetGeometryDirty);
}

void cMeterClipItem::setRadius(float radius)
{
    if (radius < 0)
        radius = 0;
    // The value is limited before it is compared, so a second negative radius emits no signal.
    if (radius == mRadius)
        return;
    mRadius = radius;
    emit radiusChanged();
}

void cMeterClipItem::setInvertY(bool invertY)
{
    if (invertY == mInvertY)
        return;
    mInvertY = invertY;
    emit invertYChanged();
}

void cMeterClipItem::setClipHeight(float clipHeight)
{
    if (clipHeight == mClipHeight)
        return;
    mClipHeight = clipHeight;
    emit clipHeightChanged();
}

void cMeterClipItem::setMinDb(int minDb)
{
    if (minDb == mMinDb)
        return;
    mMinDb = minDb;
    emit minDbChanged();
}

void cMeterClipItem::setMaxDb(int maxDb)
{
    if (maxDb == mMaxDb)
        return;
    mMaxDb = maxDb;
    emit maxDbChanged();
}

void cMeterClipItem::setCurrentDb(int currentDb)
{
    if (currentDb == mCurrentDb)
        return;
    mCurrentDb = currentDb;
    emit currentDbChanged();
    UpdateClipHeight();
}

void cMeterClipItem::HeightUpdated() { UpdateClipHeight(); }

void cMeterClipItem::UpdateClipHeight()
{
    const float h = MeterClipHeight(mCurrentDb, mMinDb, mMaxDb, float(height()));
    // A level change that leaves the height as it was, such as one further above maxDb, causes no
    // redraw.
    if (h == mClipHeight)
        return;
    mClipHeight = h;
    emit clipHeightChanged();
}

void cMeterClipItem::CopyVertices(QSGGeometry* geometry)
{
    const float w = float(width());
    const float h = float(height());
    // The negated form catches NaN as well. This path returns without clearing mGeometryDirty.
    if (!(w > 0) || !(h > 0))
    {
        geometry->allocate(0, 0);
        return;
    }
    const sClipOutline outline(w, h, mClipHeight, mRadius, mInvertY);
    // Allocation must come before the vertex pointer is taken, since it can replace the storage.
    // The count and Write come from the same outline, so they agree.
    geometry->allocate(outline.VertexCount(), 0);
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    outline.Write([v](int i, float x, float y) { v[i].set(x, y); });
    mGeometryDirty = false;
}
