/*
 * Paints a rotary control's face with QPainter, in layers from the track up to the pointer. The
 * setters store a value, emit a signal and call update only on a real change, and paint derives
 * all sizes afresh from the item's smaller side.
 */
#include "metering/render/knobface.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{
// The track's ends, in QPainter's degrees (counter-clockwise from three
// o'clock): from the lower left, clockwise over the top to the lower right.
constexpr qreal kStartDegrees = 225;
constexpr qreal kSweepDegrees = -270;
}  // namespace

cKnobFaceItem::cKnobFaceItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setOpaquePainting(false);
}

void cKnobFaceItem::setPosition(qreal value)
{
    // NaN is singled out first because std::clamp would let it through.
    value = std::isnan(value) ? 0 : std::clamp(value, qreal(0), qreal(1));
    if (value == mPosition)
        return;
    mPosition = value;
    emit positionChanged();
    update();
}

void cKnobFaceItem::SetColour(QColor& member, const QColor& colour)
{
    if (colour == member)
        return;
    member = colour;
    emit coloursChanged();
    update();
}

void cKnobFaceItem::paint(QPainter* painter)
{
    const qreal s = std::min(width(), height());
    // The disc's diameter is s - 30, so at this size or below nothing would be left of it.
    if (s <= 30)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2, height() / 2);

    const qreal r = s / 2 - 6;
    const QRectF arc(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPen pen(mTrack, 8, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree: the start is 3600 and the full sweep -4320,
    // negative for clockwise.
    painter->drawArc(arc, int(kStartDegrees * 16), int(kSweepDegrees * 16));
    if (mPosition > 0)
    {
        pen.setColor(mValue);
        painter->setPen(pen);
        painter->drawArc(arc, int(kStartDegrees * 16), int(std::lround(kSweepDegrees * mPosition * 16)));
    }

    // The rim inside the disc's edge, as a bordered rectangle draws it.
    const qreal d = s - 30;
    painter->setPen(QPen(mRim, 2));
    painter->setBrush(mDisc);
    painter->drawEllipse(QRectF(centre.x() - d / 2 + 1, centre.y() - d / 2 + 1, d - 2, d - 2));

    painter->translate(centre);
    // The pointer is drawn upright and turned about the centre: -135 degrees at 0, upright at 0.5,
    // 135 at 1. This comes last because the changed transform would displace the other shapes.
    painter->rotate(-135 + 270 * mPosition);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mPointer);
    painter->drawRoundedRect(QRectF(-2, -d / 2 + 5, 4, 0.3 * d), 2, 2);
}
