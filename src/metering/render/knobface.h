// The face of a rotary control ("KnobFace"): the track, the arc of the
// value along it, the knob's disc with its rim and its pointer, painted
// antialiased into one texture, so that a page full of rotaries costs the
// scene graph one quad each instead of hundreds of thin triangles, and is
// repainted only when the position or a colour changes.
//
// The geometry follows the item's smaller side s: the track is a 270 degree
// arc of radius s/2 - 6 and 8 pixels wide with round ends, opening at the
// bottom; the disc has diameter s - 30 with a 2 pixel rim; the pointer, 4
// pixels wide and 0.3 of the disc long, starts 5 pixels inside the rim and
// turns with the position (0 at the track's left end, 1 at its right end).
#pragma once

#include <QColor>
#include <QQuickPaintedItem>

class cKnobFaceItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(qreal position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor valueColor READ valueColor WRITE setValueColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor discColor READ discColor WRITE setDiscColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor rimColor READ rimColor WRITE setRimColor NOTIFY coloursChanged)
    Q_PROPERTY(QColor pointerColor READ pointerColor WRITE setPointerColor NOTIFY coloursChanged)

public:
    explicit cKnobFaceItem(QQuickItem* parent = nullptr);

    // Clamped to 0 ... 1; not a number counts as 0.
    qreal position() const { return mPosition; }
    void setPosition(qreal value);
    QColor trackColor() const { return mTrack; }
    void setTrackColor(const QColor& colour) { SetColour(mTrack, colour); }
    QColor valueColor() const { return mValue; }
    void setValueColor(const QColor& colour) { SetColour(mValue, colour); }
    QColor discColor() const { return mDisc; }
    void setDiscColor(const QColor& colour) { SetColour(mDisc, colour); }
    QColor rimColor() const { return mRim; }
    void setRimColor(const QColor& colour) { SetColour(mRim, colour); }
    QColor pointerColor() const { return mPointer; }
    void setPointerColor(const QColor& colour) { SetColour(mPointer, colour); }

    void paint(QPainter* painter) override;

signals:
    void positionChanged();
    void coloursChanged();

private:
    void SetColour(QColor& member, const QColor& colour);

    qreal mPosition = 0;
    QColor mTrack{Qt::black};
    QColor mValue{Qt::white};
    QColor mDisc{Qt::darkGray};
    QColor mRim{Qt::gray};
    QColor mPointer{Qt::white};
};
