/*
 * Builds the strip on the GUI thread in the polish step and copies it into the node in the paint
 * step, with a dirty flag so that a repaint without a new strip skips the upload.
 */
#include "processing/eq/stripitem.h"

#include "processing/eq/vertexnode.h"

cStripItem::cStripItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void cStripItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void cStripItem::updatePolish()
{
    const int before = vertexCount();
    BuildStrip();
    mVerticesDirty = true;
    if (vertexCount() != before)
        emit vertexCountChanged();
    update();
}

QSGNode* cStripItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (node == nullptr)
    {
        node = eqgeometry::NewVertexNode();
        // A new node holds no strip yet, so even an unchanged one has to be uploaded.
        mVerticesDirty = true;
    }
    if (mVerticesDirty)
    {
        mVerticesDirty = false;
        eqgeometry::UploadVertices(node, mVertices);
    }
    return node;
}
