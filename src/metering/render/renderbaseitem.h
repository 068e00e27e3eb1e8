// cQSGRenderBaseItem: the base of the scene-graph items that draw their own
// geometry (meter clip items, analyser graphs).  It owns one geometry node
// with one material (flat colour, or the colour-texture material below) and
// redraws on the application's 40 ms update tick, not on every property
// change: setters only set dirty flags, the tick asks for one update() when
// something changed and the item is visible, and the vertices are rebuilt in
// the render pass only when flagged.
//
// Threads: members are set on the GUI thread; updatePaintNode, CopyVertices
// and BuildVertices run on the render thread while the GUI thread is blocked.
#pragma once

#include <QColor>
#include <QQuickItem>
#include <QSGGeometry>
#include <QString>
#include <memory>

// One vertex of the colour-texture material: 20 bytes, position, texture
// coordinate, colour.
struct sColorTextureVertex
{
    float x;
    float y;
    float u;
    float v;
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};
static_assert(sizeof(sColorTextureVertex) == 20, "the colour-texture vertex is 20 bytes");

class cQSGRenderBaseItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    // texturePath: the image of the colour-texture material; vertexCapacity:
    // the vertex buffer, allocated once (none for 0).
    cQSGRenderBaseItem(const QString& texturePath, unsigned long vertexCapacity, QQuickItem* parent = nullptr);
    ~cQSGRenderBaseItem() override;

    QColor color() const { return mColor; }
    void setColor(const QColor& color);

    // The shared attribute set of sColorTextureVertex (3 attributes, stride 20).
    static const QSGGeometry::AttributeSet& ColorTextureAttributes();

    bool IsGeometryDirty() const { return mGeometryDirty; }
    bool IsUpdateNeeded() const { return mUpdateNeeded; }
    int VertexCount() const { return mVertexCount; }

signals:
    void colorChanged();

public slots:
    void SetGeometryDirty();
    void SetHeightDirty();
    void SetWidthDirty();
    // The 40 ms tick: one update() when something changed and the item is
    // visible; a hidden item keeps the flag until it is shown.
    void UpdateTimer();

protected:
    // Fills mVertices and mVertexCount; nothing here.
    virtual void BuildVertices() {}
    // Moves the vertices into the node's geometry and clears mGeometryDirty;
    // a zero-sized item gets no vertices and stays dirty.
    virtual void CopyVertices(QSGGeometry* geometry);
    // Before the dirty flags are set on a size change; nothing here.
    virtual void HeightUpdated() {}
    virtual void WidthUpdated() {}

    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

    QString mTexturePath;
    QColor mColor{QStringLiteral("white")};
    bool mGeometryDirty = true;
    bool mUpdateNeeded = true;
    bool mUseFlatColor = true;
    unsigned int mDrawingMode = QSGGeometry::DrawTriangleStrip;
    const QSGGeometry::AttributeSet* mAttributes;
    std::unique_ptr<sColorTextureVertex[]> mVertices;
    int mVertexCount = 0;

private:
    unsigned long mVertexCapacity = 0;
};

// A list of points handed to QML (analyser curves, multiband compressor
// curve view).  Its owner creates it as a child and fills it.
class cQMLPointList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<qreal> x READ x NOTIFY pointsChanged)
    Q_PROPERTY(QList<qreal> y READ y NOTIFY pointsChanged)

public:
    explicit cQMLPointList(QObject* parent = nullptr) : QObject(parent) {}

    QList<qreal> x() const { return mX; }
    QList<qreal> y() const { return mY; }
    int Count() const { return mCount; }

    // Overwrites in place when the count is unchanged; announces every call.
    void SetPoints(const QList<QPointF>& points);

signals:
    void pointsChanged();

private:
    int mCount = 0;
    QList<qreal> mX;
    QList<qreal> mY;
};
