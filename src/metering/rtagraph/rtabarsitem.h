// cRTABarsItem ("RTABars"): draws an analyser graph item's bands as
// scene-graph geometry, laid over the graph item (same geometry): bars from
// `pointList` (and `pointListR` below in stereo), 2-pixel peak marks from the
// max lists, the dominant band in its own colours, optional per-band
// backgrounds with a track and a frame, or in line mode a 1-pixel line
// through the values.  The QML document "RTACanvas" presents it.
//
// Drawn with one node: vertex-coloured triangles (premultiplied colours) in
// a buffer allocated once for the largest band count.  The number of
// vertices depends only on the band count and the drawing flags, so moving
// values rewrite the node's geometry in place; a bar or peak that is not
// shown becomes an empty quad.
//
// Repaints when the graph item rebuilds its lists, when its dominant band or
// showRTA changes, and on any property or size change: the request waits for
// the application's 40 ms update tick, on which the meters move too, so the
// window draws one frame per tick for all of them; the vertices are rebuilt
// in the polish step of that frame.  Never while `resizing` is set, and not
// while the item is hidden (the request waits until it is shown or the
// resize ends).
//
// Threads: everything on the GUI thread except updatePaintNode, which runs on
// the render thread while the GUI thread is blocked and only copies the
// vertices built in the polish step.
#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QSGGeometry>
#include <memory>

#include "metering/rtagraph/rtagraphitem.h"

class cRTABarsItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(cRTAGraphItem* graphItem READ graphItem WRITE setGraphItem NOTIFY graphItemChanged)
    Q_PROPERTY(bool resizing READ resizing WRITE setResizing NOTIFY resizingChanged)
    Q_PROPERTY(bool lineMode READ lineMode WRITE setLineMode NOTIFY lineModeChanged)
    Q_PROPERTY(bool drawBackground READ drawBackground WRITE setDrawBackground NOTIFY drawBackgroundChanged)
    Q_PROPERTY(bool drawTrack READ drawTrack WRITE setDrawTrack NOTIFY drawTrackChanged)
    // Added to the graph item's dominant band before comparing it with a
    // band index (the GEQ page uses -2).
    Q_PROPERTY(int bandOffset READ bandOffset WRITE setBandOffset NOTIFY bandOffsetChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor meterColor READ meterColor WRITE setMeterColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor peakColor READ peakColor WRITE setPeakColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor dominantColor READ dominantColor WRITE setDominantColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor dominantPeakColor READ dominantPeakColor WRITE setDominantPeakColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor dominantBackgroundColor READ dominantBackgroundColor WRITE setDominantBackgroundColor NOTIFY
                   colorsChanged)
    // Its own signal: the document binds it to meterColor.
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)
    // Paints since creation: each counts one rebuild of the bars with
    // something to draw.
    Q_PROPERTY(int paints READ paints NOTIFY paintsChanged)

public:
    // Bands per side beyond this are not drawn (the graph items have 61 at
    // most).
    static constexpr int kMaxBands = 64;
    static constexpr int kMaxBandOffset = 256;
    // Vertices of one band: background, track, four frame edges, bar, peak.
    static constexpr int kBandVertices = 8 * 6;
    // Vertices of one line segment: two quads, fading out on either side.
    static constexpr int kSegmentVertices = 2 * 6;
    static constexpr int kMaxVertices = 2 * (kMaxBands * kBandVertices + (kMaxBands - 1) * kSegmentVertices);

    explicit cRTABarsItem(QQuickItem* parent = nullptr);
    ~cRTABarsItem() override;

    cRTAGraphItem* graphItem() const { return mGraphItem; }
    void setGraphItem(cRTAGraphItem* item);
    bool resizing() const { return mResizing; }
    void setResizing(bool value);
    bool lineMode() const { return mLineMode; }
    void setLineMode(bool value);
    bool drawBackground() const { return mDrawBackground; }
    void setDrawBackground(bool value);
    bool drawTrack() const { return mDrawTrack; }
    void setDrawTrack(bool value);
    int bandOffset() const { return mBandOffset; }
    void setBandOffset(int value);
    QColor backgroundColor() const { return mBackgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor meterColor() const { return mMeterColor; }
    void setMeterColor(const QColor& color);
    QColor peakColor() const { return mPeakColor; }
    void setPeakColor(const QColor& color);
    QColor dominantColor() const { return mDominantColor; }
    void setDominantColor(const QColor& color);
    QColor dominantPeakColor() const { return mDominantPeakColor; }
    void setDominantPeakColor(const QColor& color);
    QColor dominantBackgroundColor() const { return mDominantBackgroundColor; }
    void setDominantBackgroundColor(const QColor& color);
    QColor lineColor() const { return mLineColor; }
    void setLineColor(const QColor& color);
    int paints() const { return mPaints; }

    // Builds the vertices from the graph item now (the polish step's work);
    // false when there is nothing to draw (no graph item, no point list, or
    // neither showRTA nor backgrounds), leaving no vertices.
    bool BuildVertices();
    int VertexCount() const { return mVertexCount; }
    const QSGGeometry::ColoredPoint2D* Vertices() const { return mVertices.get(); }

signals:
    void graphItemChanged();
    void resizingChanged();
    void lineModeChanged();
    void drawBackgroundChanged();
    void drawTrackChanged();
    void bandOffsetChanged();
    void colorsChanged();
    void lineColorChanged();
    void paintsChanged();

public slots:
    // Asks for a rebuild at the next update tick.
    void Repaint();
    // The 40 ms tick: schedules the rebuild when one was asked for and the
    // item is visible and not resizing.
    void UpdateTimer();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct sSide;
    void BuildSide(const sSide& side, int& at);
    void SetFlag(bool& field, bool value, void (cRTABarsItem::*changed)());
    void SetColor(QColor& field, const QColor& value, void (cRTABarsItem::*changed)() = &cRTABarsItem::colorsChanged);

    QPointer<cRTAGraphItem> mGraphItem;
    bool mResizing = false;
    bool mLineMode = false;
    bool mDrawBackground = false;
    bool mDrawTrack = false;
    int mBandOffset = 0;
    QColor mBackgroundColor{0x1e, 0x21, 0x27};
    QColor mMeterColor = QColor::fromRgbF(1, 1, 0, 0.66f);
    QColor mPeakColor = QColor::fromRgbF(1, 1, 0, 1);
    QColor mDominantColor = QColor::fromRgbF(1, 0, 0, 0.75f);
    QColor mDominantPeakColor = QColor::fromRgbF(1, 0, 0, 1);
    QColor mDominantBackgroundColor = QColor::fromRgbF(0.25f, 0, 0, 0.5f);
    QColor mLineColor = QColor::fromRgbF(1, 1, 0, 0.66f);
    int mPaints = 0;
    bool mRepaintRequested = true;
    bool mGeometryDirty = true;
    bool mOpaque = false;
    std::unique_ptr<QSGGeometry::ColoredPoint2D[]> mVertices;
    int mVertexCount = 0;
};
