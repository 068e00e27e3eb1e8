// A render base item that draws one quad of the colour-texture layout, for
// the render tests and the meter window.
#pragma once

#include <algorithm>

#include "metering/render/renderbaseitem.h"

namespace meteringtest
{

// A base item with a buffer of 4 colour-texture vertices: a quad over the
// whole item in one vertex colour, with the flat-colour material or the
// colour-texture material over ":/SolidColor".
class cQuadItem : public cQSGRenderBaseItem
{
public:
    explicit cQuadItem(bool flat = true, QRgb vertexColour = qRgba(255, 0, 0, 255), QQuickItem* parent = nullptr)
        : cQSGRenderBaseItem(QStringLiteral(":/SolidColor"), 4, parent), mVertexColour(vertexColour)
    {
        mAttributes = &ColorTextureAttributes();
        mUseFlatColor = flat;
    }
    using cQSGRenderBaseItem::updatePaintNode;
    int builds = 0;

protected:
    void BuildVertices() override
    {
        ++builds;
        const float w = float(width());
        const float h = float(height());
        const auto r = static_cast<unsigned char>(qRed(mVertexColour));
        const auto g = static_cast<unsigned char>(qGreen(mVertexColour));
        const auto b = static_cast<unsigned char>(qBlue(mVertexColour));
        const auto a = static_cast<unsigned char>(qAlpha(mVertexColour));
        const sColorTextureVertex quad[4] = {
            {0, 0, 0, 0, r, g, b, a}, {w, 0, 1, 0, r, g, b, a}, {0, h, 0, 1, r, g, b, a}, {w, h, 1, 1, r, g, b, a}};
        std::copy(quad, quad + 4, mVertices.get());
        mVertexCount = 4;
    }

private:
    QRgb mVertexColour;
};

}  // namespace meteringtest
