// The bodies of the graphic EQ's band faders drawn as flat, vertex-coloured,
// opaque rectangles: per band the outline of its panel (the page shows
// through), the value box (where it has one), the groove and the cap with its
// centre line.  Rectangles that overlap go in separate nodes
// (one per depth, back to front), so that the renderer draws them in its
// opaque pass, front to back, without blending.  Labels, value texts and touch
// stay with the page, which tells the item each band's position and whether
// it is held (`setBand`), and reads where the travel lies (`trackTop`,
// `travel`).  Band k stands at x = k * pitch, `bandWidth` wide.
#pragma once

#include <QColor>
#include <QQuickItem>
#include <array>
#include <vector>

#include "metering/render/pixels.h"
#include "processing/eq/eqgeometry.h"

class cGEQFaderBankItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(double pitch READ pitch WRITE setPitch NOTIFY layoutChanged)
    Q_PROPERTY(double bandWidth READ bandWidth WRITE setBandWidth NOTIFY layoutChanged)
    // Where the value box starts (below the band's label).
    Q_PROPERTY(double readoutTop READ readoutTop WRITE setReadoutTop NOTIFY layoutChanged)
    // The part of the item that can be seen (a flickable's contentX and
    // width): bands wholly outside it are not built.  A width of 0 or less
    // builds every band.
    Q_PROPERTY(double viewLeft READ viewLeft WRITE setViewLeft NOTIFY layoutChanged)
    Q_PROPERTY(double viewWidth READ viewWidth WRITE setViewWidth NOTIFY layoutChanged)
    Q_PROPERTY(double trackTop READ trackTop NOTIFY layoutChanged)
    Q_PROPERTY(double travel READ travel NOTIFY layoutChanged)
    // The value box's height; 0: no box (the page shows the value on the
    // cap), and the track starts under the label.
    Q_PROPERTY(double readoutHeight READ readoutHeight WRITE setReadoutHeight NOTIFY layoutChanged)
    Q_PROPERTY(QColor outlineColor MEMBER mOutline WRITE setOutlineColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor trackColor MEMBER mTrack WRITE setTrackColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor accentColor MEMBER mAccent WRITE setAccentColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor heldCapColor MEMBER mHeldCap WRITE setHeldCapColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor lineColor MEMBER mLine WRITE setLineColor NOTIFY coloursChanged)
    Q_PROPERTY(int vertexCount READ vertexCount NOTIFY vertexCountChanged)

public:
    static constexpr double kReadoutHeight = 32;
    static constexpr double kCapWidth = 46;
    static constexpr double kCapHeight = 44;
    // The bands of a graphic EQ: a larger count from QML is limited to it.
    static constexpr int kMaxCount = 31;

    explicit cGEQFaderBankItem(QQuickItem* parent = nullptr);

    int count() const { return int(mBands.size()); }
    void setCount(int count);
    double pitch() const { return mPitch; }
    void setPitch(double pitch) { SetLayout(mPitch, pitch); }
    double bandWidth() const { return mBandWidth; }
    void setBandWidth(double width) { SetLayout(mBandWidth, width); }
    double readoutTop() const { return mReadoutTop; }
    void setReadoutTop(double top) { SetLayout(mReadoutTop, top); }
    double readoutHeight() const { return mReadoutHeight; }
    void setReadoutHeight(double height) { SetLayout(mReadoutHeight, pixels::Extent(height)); }
    double viewLeft() const { return mViewLeft; }
    void setViewLeft(double left) { SetLayout(mViewLeft, left); }
    double viewWidth() const { return mViewWidth; }
    void setViewWidth(double width) { SetLayout(mViewWidth, width); }
    double trackTop() const { return mReadoutTop + (mReadoutHeight > 0 ? mReadoutHeight + 4 : 0); }
    // Layout values are limited to the pixels a float holds (not a number is 0).
    // The cap's travel: the track less the cap's height, never below 0.
    double travel() const;
    void setOutlineColor(const QColor& colour) { SetColour(mOutline, colour); }
    void setTrackColor(const QColor& colour) { SetColour(mTrack, colour); }
    void setAccentColor(const QColor& colour) { SetColour(mAccent, colour); }
    void setHeldCapColor(const QColor& colour) { SetColour(mHeldCap, colour); }
    void setLineColor(const QColor& colour) { SetColour(mLine, colour); }
    // Vertices of the last rectangles built, every depth (for tests).
    int vertexCount() const;

    // A band's position (limited to 0 ... 1) and whether a finger holds it;
    // an index outside the bands changes nothing.
    Q_INVOKABLE void setBand(int index, double position, bool held);
    // The top of a band's cap in the item (for tests); -1 outside the bands.
    Q_INVOKABLE double capY(int index) const;

signals:
    void countChanged();
    void layoutChanged();
    void coloursChanged();
    void vertexCountChanged();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct sBand
    {
        double position = 0;
        bool held = false;
    };
    void SetLayout(double& member, double value);
    void SetColour(QColor& member, const QColor& colour);
    void BuildRectangles();

    std::vector<sBand> mBands;
    double mPitch = 76;
    double mBandWidth = 72;
    double mReadoutTop = 0;
    double mReadoutHeight = kReadoutHeight;
    double mViewLeft = 0;
    double mViewWidth = 0;
    QColor mOutline{"#3a3f4a"};
    QColor mTrack{"#0c0d10"};
    QColor mAccent{"#3fa7ff"};
    QColor mHeldCap{"#2a2e36"};
    QColor mLine{"#e8eaee"};
    // Panel outline, box and groove outlines, box and groove, cap outline,
    // cap, centre line: each depth over the one before.
    static constexpr int kDepths = 6;
    std::array<eqgeometry::tStrip, kDepths> mDepths;
    bool mVerticesDirty = false;
};
