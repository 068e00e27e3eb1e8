// The rotary's face painted without a window: where the value arc runs for
// a position, the disc and the pointer, and the position's bounds.
#include <QtTest>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "metering/render/knobface.h"

namespace
{
const QColor kTrack(10, 10, 10);
const QColor kValue(0, 160, 255);
const QColor kDisc(50, 55, 65);
const QColor kRim(90, 97, 112);
const QColor kPointer(240, 240, 240);

// The face of a 100-pixel knob at `position`, on transparent pixels.
QImage Face(qreal position)
{
    cKnobFaceItem face;
    face.setSize(QSizeF(100, 100));
    face.setTrackColor(kTrack);
    face.setValueColor(kValue);
    face.setDiscColor(kDisc);
    face.setRimColor(kRim);
    face.setPointerColor(kPointer);
    face.setPosition(position);
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    face.paint(&painter);
    return image;
}

// The pixel on the track (radius 44 about the centre) at `degrees`
// clockwise from the top.
QColor OnTrack(const QImage& image, double degrees)
{
    const double a = degrees * M_PI / 180;
    return image.pixelColor(int(std::lround(50 + 44 * std::sin(a))), int(std::lround(50 - 44 * std::cos(a))));
}
}  // namespace

class tst_knobface : public QObject
{
    Q_OBJECT

private slots:
    // The value arc runs clockwise from the lower left (-135 degrees from
    // the top) for 270 degrees times the position; the rest is track, the
    // gap at the bottom is left clear.
    void valueArcFollowsThePosition_data()
    {
        QTest::addColumn<qreal>("position");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("0: left end is track") << qreal(0) << -120.0 << kTrack;
        QTest::newRow("0.5: left end lit") << qreal(0.5) << -120.0 << kValue;
        QTest::newRow("0.5: just before the top lit") << qreal(0.5) << -8.0 << kValue;
        QTest::newRow("0.5: just after the top track") << qreal(0.5) << 8.0 << kTrack;
        QTest::newRow("1: right end lit") << qreal(1) << 120.0 << kValue;
        QTest::newRow("1: bottom gap clear") << qreal(1) << 180.0 << QColor(Qt::transparent);
    }
    void valueArcFollowsThePosition()
    {
        QFETCH(qreal, position);
        QFETCH(double, degrees);
        QFETCH(QColor, expected);
        QCOMPARE(OnTrack(Face(position), degrees), expected);
    }

    // The disc of diameter 70 with its rim, the pointer turned with the
    // position: up at 0.5, to the right at 5/6 (+90 degrees).
    void discAndPointer()
    {
        const QImage middle = Face(0.5);
        QCOMPARE(middle.pixelColor(50, 22), kPointer);                 // 7 pixels inside the disc's top
        QCOMPARE(middle.pixelColor(78, 50), kDisc);                    // no pointer to the right
        QCOMPARE(middle.pixelColor(50, 16), kRim);                     // the rim at the disc's top edge
        QCOMPARE(middle.pixelColor(50, 12), QColor(Qt::transparent));  // between disc and track
        const QImage right = Face(5.0 / 6.0);
        QCOMPARE(right.pixelColor(78, 50), kPointer);
        QCOMPARE(right.pixelColor(50, 22), kDisc);
    }

    void positionIsClampedAndSignalledOnce()
    {
        cKnobFaceItem face;
        QSignalSpy changed(&face, &cKnobFaceItem::positionChanged);
        face.setPosition(1.7);
        QCOMPARE(face.position(), 1.0);
        face.setPosition(2.0);
        QCOMPARE(changed.count(), 1);
        face.setPosition(-0.5);
        QCOMPARE(face.position(), 0.0);
        face.setPosition(std::nan(""));
        QCOMPARE(face.position(), 0.0);
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(tst_knobface)
#include "tst_knobface.moc"
