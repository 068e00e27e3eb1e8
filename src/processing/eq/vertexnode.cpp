/*
 * Creates the coloured triangle-strip node and refills its vertex buffer, reallocating only when
 * the vertex count changes.
 */
#include "processing/eq/vertexnode.h"

#include <QSGVertexColorMaterial>
#include <algorithm>
#include <cstring>

namespace eqgeometry
{
QSGGeometryNode* NewVertexNode()
{
    auto* node = new QSGGeometryNode;
    auto* geometry =
        new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 3, 0, QSGGeometry::UnsignedShortType);
    geometry->setLineWidth(1.0f);
    geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    auto* material = new QSGVertexColorMaterial;
    material->setFlag(QSGMaterial::Blending);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

void UploadVertices(QSGGeometryNode* node, const tStrip& vertices)
{
    QSGGeometry* geometry = node->geometry();
    // A strip of two vertices is padded to three; the clearing below leaves the spare one at the
    // origin with alpha 0.
    const int count = std::max(3, int(vertices.size()));
    if (geometry->vertexCount() != count)
        geometry->allocate(count);
    tVertex* out = geometry->vertexDataAsColoredPoint2D();
    // allocate leaves the vertex data uninitialised, so the padding has to be cleared here before
    // the strip is copied over the front.
    std::memset(static_cast<void*>(out), 0, size_t(count) * sizeof(tVertex));
    if (!vertices.empty())
        std::memcpy(static_cast<void*>(out), vertices.data(), vertices.size() * sizeof(tVertex));
    node->markDirty(QSGNode::DirtyGeometry);
}
}  // namespace eqgeometry
