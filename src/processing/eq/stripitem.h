// The base of the curve items that draw one triangle strip of coloured
// vertices (eqgeometry): the derived item builds the strip in BuildStrip,
// which runs in the polish step on the GUI thread whenever the item asks
// for a polish or changes size; the render thread only copies the strip
// into the item's node.
#pragma once

#include <QQuickItem>

#include "processing/eq/eqgeometry.h"

class cStripItem : public QQuickItem
{
    Q_OBJECT
    // Vertices of the last strip built (for tests and benchmarks).
    Q_PROPERTY(int vertexCount READ vertexCount NOTIFY vertexCountChanged)

public:
    explicit cStripItem(QQuickItem* parent = nullptr);

    int vertexCount() const { return int(mVertices.size()); }
    const eqgeometry::tStrip& Vertices() const { return mVertices; }
    // Rebuilds mVertices from the item's data.
    virtual void BuildStrip() = 0;

signals:
    void vertexCountChanged();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

    eqgeometry::tStrip mVertices;

private:
    bool mVerticesDirty = false;
};
