// Draws a compressor transfer curve: the curve without make-up gain as a
// thin grey line with the area below it filled, and the curve shifted by
// the make-up offset as the bright line.  The triangle strip is built in
// the polish step on the GUI thread from the back end's thinned point
// lists; the render thread only copies it into its node.
#pragma once

#include <QColor>
#include <QPointer>

#include "processing/dynamics/compcurve.h"
#include "processing/eq/stripitem.h"

class cCompCurveItem : public cStripItem
{
    Q_OBJECT
    Q_PROPERTY(cCompQmlBackEnd* backEnd READ backEnd WRITE setBackEnd NOTIFY backEndChanged)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor bypassedLineColor READ bypassedLineColor WRITE setBypassedLineColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor bypassedFillColor READ bypassedFillColor WRITE setBypassedFillColor NOTIFY coloursChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY coloursChanged)

public:
    explicit cCompCurveItem(QQuickItem* parent = nullptr);

    cCompQmlBackEnd* backEnd() const { return mBackEnd; }
    void setBackEnd(cCompQmlBackEnd* backEnd);
    QColor lineColor() const { return mLineColor; }
    void setLineColor(const QColor& colour) { SetColour(mLineColor, colour); }
    QColor fillColor() const { return mFillColor; }
    void setFillColor(const QColor& colour) { SetColour(mFillColor, colour); }
    QColor bypassedLineColor() const { return mBypassedLineColor; }
    void setBypassedLineColor(const QColor& colour) { SetColour(mBypassedLineColor, colour); }
    QColor bypassedFillColor() const { return mBypassedFillColor; }
    void setBypassedFillColor(const QColor& colour) { SetColour(mBypassedFillColor, colour); }
    double lineWidth() const { return mLineWidth; }
    void setLineWidth(double width);
    void BuildStrip() override;

signals:
    void backEndChanged();
    void coloursChanged();

private:
    void SetColour(QColor& member, const QColor& colour);

    QPointer<cCompQmlBackEnd> mBackEnd;
    QColor mLineColor{QColor::fromRgbF(0.42f, 0.776f, 1.0f, 1.0f)};
    QColor mFillColor{QColor::fromRgbF(0.42f, 0.776f, 1.0f, 0.5f)};
    QColor mBypassedLineColor{QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)};
    QColor mBypassedFillColor{QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f)};
    double mLineWidth = 1.0;
};
