/*
 * Draws an item from a vertex buffer that a subclass fills, using one scene-graph node that is
 * built on the first paint and reused after that. Property and size changes only set flags; the
 * tick turns them into an update() call, and the paint then goes through updatePaintNode,
 * CopyVertices and the subclass's BuildVertices in that order. Drawing mode, material kind and
 * attribute set are read while the node is created, so a subclass has to set them before the first
 * paint. The point list at the end shares none of this state and simply splits points into x and y
 * lists for QML.
 */
#include "metering/render/renderbaseitem.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <cstring>

#include "metering/render/colortexturematerial.h"
#include "protocol/wire/log.h"
#include "services/update/globalupdate.h"

namespace
{

// The node of a colour-texture item: it owns the texture its material shows,
// so the texture goes with the node, on the render thread.
class cTexturedGeometryNode : public QSGGeometryNode
{
public:
    // The material holds only the bare pointer to this texture. It stays null when the image did
    // not load or the item has no window.
    std::unique_ptr<QSGTexture> mTexture;
};

}  // namespace

cQSGRenderBaseItem::cQSGRenderBaseItem(const QString& texturePath, unsigned long vertexCapacity, QQuickItem* parent)
    : QQuickItem(parent), mTexturePath(texturePath), mAttributes(&QSGGeometry::defaultAttributes_Point2D()),
      mVertexCapacity(vertexCapacity)
{
    // Without a buffer mVertices stays null, which CopyVertices takes as the sign of an item that
    // draws nothing itself.
    if (vertexCapacity != 0)
        mVertices = std::make_unique<sColorTextureVertex[]>(vertexCapacity);
    // Qt Quick calls updatePaintNode only for items with this flag.
    setFlag(ItemHasContents, true);
    connect(this, &QQuickItem::widthChanged, this, &cQSGRenderBaseItem::SetGeometryDirty);
    connect(this, &QQuickItem::heightChanged, this, &cQSGRenderBaseItem::SetHeightDirty);
    connect(this, &QQuickItem::visibleChanged, this, &cQSGRenderBaseItem::SetGeometryDirty);
    connect(cGlobalUpdate::Instance(), &cGlobalUpdate::Update, this, &cQSGRenderBaseItem::UpdateTimer);
}

cQSGRenderBaseItem::~cQSGRenderBaseItem() = default;

const QSGGeometry::AttributeSet& cQSGRenderBaseItem::ColorTextureAttributes()
{
    // Both statics must outlive every geometry made from them, because QSGGeometry keeps a
    // reference to the set. The attributes lie at bytes 0, 8 and 16: two floats, two floats, four
    // colour bytes.
    static const QSGGeometry::Attribute attributes[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 4, QSGGeometry::UnsignedByteType,
                                                        QSGGeometry::ColorAttribute),
    };
    static const QSGGeometry::AttributeSet set = {3, int(sizeof(sColorTextureVertex)), attributes};
    return set;
}

void cQSGRenderBaseItem::setColor(const QColor& color)
{
    if (color == mColor)
        return;
    mColor = color;
    emit colorChanged();
    // No geometry flag here: the flat material takes the new colour at the next paint and the
    // vertices stay as they are.
    mUpdateNeeded = true;
}

void cQSGRenderBaseItem::SetGeometryDirty()
{
    mGeometryDirty = true;
    mUpdateNeeded = true;
}

void cQSGRenderBaseItem::SetHeightDirty()
{
    HeightUpdated();
    SetGeometryDirty();
}

void cQSGRenderBaseItem::SetWidthDirty()
{
    WidthUpdated();
    SetGeometryDirty();
}

void cQSGRenderBaseItem::UpdateTimer()
{
    if (mUpdateNeeded && isVisible())
    {
        update();
        mUpdateNeeded = false;
    }
}

QSGNode* cQSGRenderBaseItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    // The cast below is valid only for a geometry node, so another kind is handed back untouched.
    if (oldNode && oldNode->type() != QSGNode::GeometryNodeType)
    {
        LOG_ERROR("Could not get geometry node");
        return oldNode;
    }
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (!node)
    {
        // A new node starts without the item's vertices, even if the flag was cleared for an
        // earlier node.
        mGeometryDirty = true;
        // The three vertices are a placeholder; CopyVertices allocates the real count in this same
        // pass.
        auto* geometry = new QSGGeometry(*mAttributes, 3, 0, QSGGeometry::UnsignedShortType);
        geometry->setLineWidth(1.0f);
        geometry->setDrawingMode(mDrawingMode);
        if (mUseFlatColor)
        {
            node = new QSGGeometryNode();
            auto* material = new QSGFlatColorMaterial();
            material->setColor(mColor);
            node->setMaterial(material);
        }
        else
        {
            auto* textured = new cTexturedGeometryNode();
            const QImage image(mTexturePath);
            if (image.isNull())
                LOG_ERROR("Could not load texture %s", qPrintable(mTexturePath));
            else if (QQuickWindow* w = window())
                textured->mTexture.reset(w->createTextureFromImage(image));
            auto* material = new cQSGColorTextureMaterial();
            material->setTexture(textured->mTexture.get());
            textured->setMaterial(material);
            node = textured;
        }
        node->setGeometry(geometry);
        // With these flags the node deletes its geometry and material, so neither is freed here.
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    if (auto* flat = dynamic_cast<QSGFlatColorMaterial*>(node->material()))
    {
        flat->setColor(mColor);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    if (mGeometryDirty)
    {
        CopyVertices(node->geometry());
        node->markDirty(QSGNode::DirtyGeometry);
    }
    return node;
}

void cQSGRenderBaseItem::CopyVertices(QSGGeometry* geometry)
{
    // An item that draws no vertices of its own (an analyser curve handed
    // to QML as points) keeps an empty geometry.
    if (!mVertices)
    {
        geometry->allocate(0, 0);
        return;
    }
    // Reset before the size check, so VertexCount() reports 0 for an item without area.
    mVertexCount = 0;
    if (width() <= 0 || height() <= 0)
    {
        geometry->allocate(0, 0);
        return;
    }
    BuildVertices();
    // The copy below moves whole 20-byte vertices. The default Point2D set has a stride of 8 and
    // is refused, so a subclass with a buffer must point mAttributes at ColorTextureAttributes().
    if (geometry->sizeOfVertex() != int(sizeof(sColorTextureVertex)))
    {
        LOG_ERROR("Vertex buffer needs the colour-texture layout, not %d bytes", geometry->sizeOfVertex());
        geometry->allocate(0, 0);
        return;
    }
    // This bounds the copy only; BuildVertices itself has to stay within the capacity while it
    // writes.
    if (mVertexCount < 0 || static_cast<unsigned long>(mVertexCount) > mVertexCapacity)
    {
        LOG_ERROR("Vertex count %d outside the buffer of %lu", mVertexCount, mVertexCapacity);
        mVertexCount = 0;
    }
    geometry->allocate(mVertexCount, 0);
    if (mVertexCount > 0)
        std::memcpy(geometry->vertexData(), mVertices.get(), size_t(mVertexCount) * sizeof(sColorTextureVertex));
    mGeometryDirty = false;
}

void cQMLPointList::SetPoints(const QList<QPointF>& points)
{
    const int n = int(points.size());
    // The lists are rebuilt only when their length changes. With equal counts each index below n
    // already exists, so assigning by index is valid.
    if (n != mCount)
    {
        mX.clear();
        mY.clear();
        mX.reserve(n);
        mY.reserve(n);
        for (const QPointF& p : points)
        {
            mX.append(p.x());
            mY.append(p.y());
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            mX[i] = points[i].x();
            mY[i] = points[i].y();
        }
    }
    mCount = n;
    emit pointsChanged();
}
