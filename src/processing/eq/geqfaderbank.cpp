/*
 * Draws a row of fader bands as flat rectangles, gathered into one strip per depth so that the
 * number of nodes does not grow with the bands. Changes of band, colour, layout or count end in
 * polish(), which Qt answers before the next frame with updatePolish, so several changes share one
 * rebuild. That step refills mDepths, sets mVerticesDirty and asks for a repaint, and
 * updatePaintNode then uploads the strips. The order of the strips is the order of the child
 * nodes.
 */
#include "processing/eq/geqfaderbank.h"

#include <QSGMaterial>
#include <algorithm>
#include <cmath>
#include <vector>

#include "metering/render/pixels.h"
#include "processing/eq/vertexnode.h"
#include "protocol/wire/log.h"

using namespace eqgeometry;

namespace
{
const QColor kCap{"#3b414c"};
const QColor kCapBorder{"#596170"};

void AddRect(tStrip& list, const QRectF& rect, sRgba colour)
{
    // A rectangle that has shrunk to nothing, such as a bar left no length by its cut corners,
    // adds no vertices.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const auto vertex = [&](double x, double y)
    {
        tVertex v;
        v.set(pixels::ToFloat(x), pixels::ToFloat(y), colour.r, colour.g, colour.b, colour.a);
        return v;
    };
    AppendStrip(list, {vertex(rect.left(), rect.top()), vertex(rect.left(), rect.bottom()),
                       vertex(rect.right(), rect.top()), vertex(rect.right(), rect.bottom())});
}

// A rectangle whose corners are cut by one step, a third of `radius` deep:
// at arm's length a rounded corner, in one or three flat rectangles.
std::vector<QRectF> SoftRectPieces(const QRectF& rect, double radius)
{
    // The limit of half the shorter side keeps the two side columns from overlapping. A radius of
    // 4 gives a step of 1.33 and three pieces; a radius of 2 gives 0.67, less than a pixel, and
    // the plain rectangle.
    const double step = std::min(radius / 3, std::min(rect.width(), rect.height()) / 2);
    if (step < 1)
        return {rect};
    return {rect.adjusted(step, 0, -step, 0), rect.adjusted(0, step, -rect.width() + step, -step),
            rect.adjusted(rect.width() - step, step, 0, -step)};
}

// The border, `border` pixels wide, of a soft rectangle (four bars that
// stop short of the cut corners); the inside is filled with `fill` unless
// that is null.  No pixel is drawn twice.
void AddFramedRect(tStrip& outline, tStrip* inside, const QRectF& rect, double radius, double border, sRgba line,
                   sRgba fill = {})
{
    double step = std::min(radius / 3, std::min(rect.width(), rect.height()) / 2);
    if (step < 1)
        step = 0;
    // With uncut corners the top and bottom bars cover the corners, so the upright bars must start
    // one border further in: step 0 and border 1 give 1.
    const double side = std::max(step, border);
    AddRect(outline, QRectF(rect.left() + step, rect.top(), rect.width() - 2 * step, border), line);
    AddRect(outline, QRectF(rect.left() + step, rect.bottom() - border, rect.width() - 2 * step, border), line);
    AddRect(outline, QRectF(rect.left(), rect.top() + side, border, rect.height() - 2 * side), line);
    AddRect(outline, QRectF(rect.right() - border, rect.top() + side, border, rect.height() - 2 * side), line);
    if (inside != nullptr)
        for (const QRectF& piece : SoftRectPieces(rect.adjusted(border, border, -border, -border), radius - border))
            AddRect(*inside, piece, fill);
}
}  // namespace

cGEQFaderBankItem::cGEQFaderBankItem(QQuickItem* parent) : QQuickItem(parent)
{
    // Without this flag Qt does not call updatePaintNode.
    setFlag(ItemHasContents, true);
    connect(this, &cGEQFaderBankItem::coloursChanged, this, &QQuickItem::polish);
    connect(this, &cGEQFaderBankItem::layoutChanged, this, &QQuickItem::polish);
    connect(this, &cGEQFaderBankItem::countChanged, this, &QQuickItem::polish);
}

void cGEQFaderBankItem::setCount(int count)
{
    // From QML: a graphic EQ has kMaxCount bands, and no more are made.
    if (count < 0 || count > kMaxCount)
    {
        LOG_ERROR("GEQ band count %d limited to 0 ... %d", count, kMaxCount);
        count = std::clamp(count, 0, kMaxCount);
    }
    if (count == this->count())
        return;
    // Bands that remain keep their position and held state.
    mBands.resize(size_t(count));
    emit countChanged();
}

double cGEQFaderBankItem::travel() const
{
    // The room in which the cap's top edge moves: the space above the track, the cap's own height
    // and 4 pixels at the bottom come off the height.
    return pixels::Extent(pixels::Finite(height()) - 4 - trackTop() - kCapHeight);
}

void cGEQFaderBankItem::setBand(int index, double position, bool held)
{
    // A position that is not a number says nothing: the band stays.
    if (index < 0 || index >= count() || std::isnan(position))
        return;
    sBand& band = mBands[size_t(index)];
    // Clamped before the comparison, so that a repeated 1.2 equals the stored 1 and causes no
    // rebuild.
    position = std::clamp(position, 0.0, 1.0);
    if (band.position == position && band.held == held)
        return;
    band.position = position;
    band.held = held;
    polish();
}

double cGEQFaderBankItem::capY(int index) const
{
    if (index < 0 || index >= count())
        return -1;
    // Position 1 is the top: with a travel of 200, a position of 0.25 puts the cap 150 below
    // trackTop().
    return trackTop() + (1 - mBands[size_t(index)].position) * travel();
}

void cGEQFaderBankItem::SetLayout(double& member, double value)
{
    value = pixels::Finite(value);
    if (qFuzzyCompare(member, value))
        return;
    member = value;
    emit layoutChanged();
}

void cGEQFaderBankItem::SetColour(QColor& member, const QColor& colour)
{
    if (member == colour)
        return;
    member = colour;
    emit coloursChanged();
}

void cGEQFaderBankItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Panel and travel depend on the height, but the item's width enters no rectangle, so a change
    // of width alone needs no rebuild.
    if (newGeometry.height() != oldGeometry.height())
        emit layoutChanged();
}

int cGEQFaderBankItem::vertexCount() const
{
    int count = 0;
    for (const tStrip& depth : mDepths)
        count += int(depth.size());
    return count;
}

void cGEQFaderBankItem::BuildRectangles()
{
    for (tStrip& depth : mDepths)
        depth.clear();
    // The six names follow the order of the strips in mDepths, so adding or moving a depth has to
    // be done in both places.
    auto& [panelLine, boxLine, boxFill, capLine, capFill, centreLine] = mDepths;
    const sRgba outline = Premultiplied(mOutline);
    const sRgba track = Premultiplied(mTrack);
    const sRgba accent = Premultiplied(mAccent);
    const sRgba line = Premultiplied(mLine);
    const double grooveX = mBandWidth * 0.64;
    const double travelHeight = travel();
    for (int k = 0; k < count(); ++k)
    {
        const sBand& band = mBands[size_t(k)];
        const double left = k * mPitch;
        // Bands wholly outside the view are skipped; a view width of 0 draws them all. With pitch
        // 100, band width 90 and a view from 250 to 550, bands 2 to 5 are drawn: band 1 ends at
        // 190 and band 6 starts at 600.
        if (mViewWidth > 0 && (left + mBandWidth < mViewLeft || left > mViewLeft + mViewWidth))
            continue;
        AddFramedRect(panelLine, nullptr, QRectF(left, 0, mBandWidth, pixels::Extent(height())), 8, 1, outline);
        if (mReadoutHeight > 0)
            AddFramedRect(boxLine, &boxFill, QRectF(left + 4, mReadoutTop, mBandWidth - 8, mReadoutHeight), 4, 1,
                          band.held ? accent : outline, track);
        const double centre = left + grooveX;
        // The groove starts half a cap below trackTop() and is as long as the travel, so its ends
        // lie under the middle of the cap at positions 1 and 0.
        AddFramedRect(boxLine, &boxFill, QRectF(centre - 3, trackTop() + kCapHeight / 2, 6, travelHeight), 3, 1,
                      outline, track);
        const QRectF cap(centre - kCapWidth / 2, capY(k), kCapWidth, kCapHeight);
        AddFramedRect(capLine, &capFill, cap, 6, 2, band.held ? accent : Premultiplied(kCapBorder),
                      Premultiplied(band.held ? mHeldCap : kCap));
        AddRect(centreLine, QRectF(cap.left() + 6, cap.center().y() - 1.5, kCapWidth - 12, 3), line);
    }
}

void cGEQFaderBankItem::updatePolish()
{
    // The total is taken before the rebuild to compare with the new one. A moved cap usually
    // leaves it the same, yet the vertices still have to be uploaded.
    const int before = vertexCount();
    BuildRectangles();
    mVerticesDirty = true;
    if (vertexCount() != before)
        emit vertexCountChanged();
    update();
}

QSGNode* cGEQFaderBankItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    QSGNode* root = oldNode;
    if (root == nullptr)
    {
        root = new QSGNode;
        for (int i = 0; i < kDepths; ++i)
        {
            QSGGeometryNode* node = NewVertexNode();
            // Every colour is opaque: the opaque pass draws it, no blending.
            node->material()->setFlag(QSGMaterial::Blending, false);
            root->appendChildNode(node);
        }
        // A new root needs the strips even if they were already uploaded to an earlier one.
        mVerticesDirty = true;
    }
    if (mVerticesDirty)
    {
        mVerticesDirty = false;
        // Nodes and strips are walked side by side, so kDepths has to match the number of strips
        // in mDepths.
        QSGNode* node = root->firstChild();
        for (const tStrip& depth : mDepths)
        {
            UploadVertices(static_cast<QSGGeometryNode*>(node), depth);
            node = node->nextSibling();
        }
    }
    return root;
}
