// The scene-graph node every curve item draws into: one triangle strip of
// coloured vertices with blending.  Render thread (inside
// updatePaintNode), while the GUI thread waits.
#pragma once

#include <QSGGeometryNode>

#include "processing/eq/eqgeometry.h"

namespace eqgeometry
{
// A node with a three-vertex strip, owning its geometry and material.
QSGGeometryNode* NewVertexNode();
// Copies the strip into the node's geometry and marks it dirty.  Never
// fewer than three vertices: a geometry once drawn with none is not drawn
// again after it grows, so an empty strip becomes three zero vertices.
void UploadVertices(QSGGeometryNode* node, const tStrip& vertices);
}  // namespace eqgeometry
