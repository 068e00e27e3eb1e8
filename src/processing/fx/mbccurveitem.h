// cMBCCurveItem ("MBCCurveItem"): draws one point list of the multiband
// graph through the scene graph, as a thick line, as a line with the area
// down to the item's bottom filled (a band's shape), or as the filled
// region inside an outline made of a curve left to right and a second
// curve right to left (the gain-reduction region).  The triangle strip is
// built in the polish step on the GUI thread when the points change; the
// render thread only copies it into its node.
#pragma once

#include <QColor>
#include <QPointer>

#include "metering/render/renderbaseitem.h"
#include "processing/eq/stripitem.h"

class cMBCCurveItem : public cStripItem
{
    Q_OBJECT
    Q_PROPERTY(cQMLPointList* points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(eMode mode READ mode WRITE setMode NOTIFY styleChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY styleChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY styleChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY styleChanged)

public:
    enum eMode
    {
        LINE = 0,
        FILL_TO_BOTTOM = 1,
        FILL_OUTLINE = 2,
    };
    Q_ENUM(eMode)

    explicit cMBCCurveItem(QQuickItem* parent = nullptr);

    cQMLPointList* points() const { return mPoints; }
    void setPoints(cQMLPointList* points);
    eMode mode() const { return mMode; }
    void setMode(eMode mode);
    QColor lineColor() const { return mLineColor; }
    void setLineColor(const QColor& colour);
    QColor fillColor() const { return mFillColor; }
    void setFillColor(const QColor& colour);
    double lineWidth() const { return mLineWidth; }
    void setLineWidth(double width);
    // The strip of the current points.
    void BuildStrip() override;

    // The region inside an outline of an x-increasing curve followed by an
    // x-decreasing one, as a strip between the two curves.
    static void AddOutlineFill(eqgeometry::tStrip& list, const eqgeometry::tPolyline& outline,
                               eqgeometry::sRgba colour);

signals:
    void pointsChanged();
    void styleChanged();

private:
    QPointer<cQMLPointList> mPoints;
    eMode mMode = LINE;
    QColor mLineColor{Qt::white};
    QColor mFillColor{Qt::transparent};
    double mLineWidth = 2.0;
};
