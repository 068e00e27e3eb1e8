// The compressor's transfer curve without a window: the curve and its
// handles for known settings, the limits of the written values, the ratio
// drag, and the cases that must compute nothing.
#include <QSignalSpy>
#include <QtTest>
#include <limits>

#include "processing/dynamics/compcurve.h"

namespace
{
const QList<double> kRatios = {1.0, 1.025, 1.05, 1.075, 1.1, 1.15, 1.2, 1.25, 1.3,  1.35, 1.4,  1.5,  1.6, 1.7,
                               1.8, 1.9,   2.0,  2.25,  2.5, 2.75, 3.0, 3.25, 3.5,  3.75, 4.0,  4.25, 4.5, 4.75,
                               5.0, 5.25,  5.5,  5.75,  6.0, 7.0,  8.0, 10.0, 12.0, 16.0, 20.0, 40.0, 60.0};

// The y of the thinned polyline at x, between its points.
double YAt(const cCompQmlBackEnd& curve, double x)
{
    const QList<qreal> xs = curve.getXPixelCoords();
    const QList<qreal> ys = curve.getYPixelCoords();
    for (qsizetype i = 1; i < xs.size(); ++i)
        if (xs[i] >= x)
            return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    return qQNaN();
}

void Setup(cCompQmlBackEnd& curve, double w, double h, float threshold, int ratio, bool soft)
{
    curve.setRatios(kRatios);
    curve.setWidthInPixels(w);
    curve.setHeightInPixels(h);
    curve.setThreshold(threshold);
    curve.setRatioIndex(ratio);
    curve.setSoftKnee(soft);
}
}  // namespace

class tst_compcurve : public QObject
{
    Q_OBJECT

private slots:
    void ratioOneIsAStraightDiagonal_data()
    {
        QTest::addColumn<bool>("soft");
        QTest::newRow("hard knee") << false;
        QTest::newRow("soft knee") << true;
    }
    void ratioOneIsAStraightDiagonal()
    {
        QFETCH(bool, soft);
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -20, 0, soft);
        QCOMPARE(curve.getXPixelCoords(), QList<qreal>({0, 919}));
        QCOMPARE(curve.getYPixelCoords().size(), 2);
        QCOMPARE(curve.getYPixelCoords().at(0), 368.0);
        QVERIFY(qAbs(curve.getYPixelCoords().at(1) - 0.4) < 0.01);
    }

    void twoToOneAtTheHardKnee()
    {
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -20, 16, false);
        QVERIFY(qAbs(curve.thresholdDragPoint().x() - 519.5) < 0.01);
        QVERIFY(qAbs(curve.thresholdDragPoint().y() - 160) < 0.01);
        QVERIFY(qAbs(YAt(curve, 300) - 248) < 0.5);
        QVERIFY(qAbs(YAt(curve, 720) - 120) < 0.5);
        QVERIFY(curve.getXPixelCoords().size() < 10);

        // Ratio 60: almost flat at the threshold's height above it.
        curve.setRatioIndex(40);
        // 0.1 dB below the top: -20 + 39.9 / 60 dB, y 157.3.
        QVERIFY(qAbs(YAt(curve, 919) - 157.3) < 0.5);
        QVERIFY(qAbs(YAt(curve, 720) - 158.7) < 0.5);
    }

    void theSoftKneeBendsBelowTheThreshold()
    {
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -20, 16, true);
        // 14 dB below the threshold the soft knee has begun (hard: 240 exactly).
        QVERIFY(qAbs(YAt(curve, 380) - 216) < 1.0);
        // 2 dB below it already 3.1 dB of reduction: y 180.3 (hard: 168).
        QVERIFY(qAbs(YAt(curve, 500) - 180.3) < 0.5);
    }

    void handlesWithTheDefaultRange()
    {
        cCompQmlBackEnd curve;
        Setup(curve, 1000, 400, -20, 16, false);
        QCOMPARE(curve.ratioDragPoint().x(), 966.5);  // column trunc(0.9674 * 1000) = 967
        QVERIFY(qAbs(curve.makeupGainDragPoint().x() - 6000.0 / 92) < 0.001);
        // 6 dB above the bottom: (1 - 6/92) * 400.
        QVERIFY(qAbs(curve.makeupGainDragPoint().y() - 373.913) < 0.01);
        curve.setHeightInPixels(325);
        curve.setMakeUpGain(6);
        QCOMPARE(curve.yPixelMakeupGain(), -21);
    }

    void writtenValuesAreLimited()
    {
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -50, 16, false);
        QCOMPARE(curve.threshold(), -46.0f);
        // Threshold column trunc(26 * 10) = 260.
        QCOMPARE(curve.thresholdDragPoint().x(), 259.5);
        curve.setThreshold(30);
        QCOMPARE(curve.threshold(), 18.0f);
        curve.setMakeUpGain(-3);
        QCOMPARE(curve.makeUpGain(), 0.0f);
        curve.setMakeUpGain(25);
        QCOMPARE(curve.makeUpGain(), 18.0f);
        curve.setWidthInPixels(300.9);
        QCOMPARE(curve.widthInPixels(), 300.0);
    }

    // Values written from QML may be anything: the sizes are limited to
    // 0 ... 16384 pixels, and a pixel position computed from the levels to
    // -2^24 ... 2^24, before either becomes an int (UBSan halts on one out
    // of range).  The make-up gain is written last, as high as a float goes.
    void hostileValuesAreLimited_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("offset");  // yPixelMakeupGain
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("width not a number") << QByteArray("widthInPixels") << nan << 0.0 << 368.0 << -72;
        QTest::newRow("width infinite") << QByteArray("widthInPixels") << inf << 16384.0 << 368.0 << -72;
        QTest::newRow("width minus infinity") << QByteArray("widthInPixels") << -inf << 0.0 << 368.0 << -72;
        QTest::newRow("width 1e300") << QByteArray("widthInPixels") << 1e300 << 16384.0 << 368.0 << -72;
        QTest::newRow("width -5") << QByteArray("widthInPixels") << -5.0 << 0.0 << 368.0 << -72;
        QTest::newRow("height 1e300") << QByteArray("heightInPixels") << 1e300 << 920.0 << 16384.0 << -3205;
        QTest::newRow("height not a number") << QByteArray("heightInPixels") << nan << 920.0 << 0.0 << 0;
        QTest::newRow("lowest level -3e38") << QByteArray("minDB") << -3e38 << 920.0 << 368.0 << 0;
        QTest::newRow("range of a millionth dB") << QByteArray("maxDB") << -71.99999 << 920.0 << 368.0 << -16777216;
        QTest::newRow("make-up gain unlimited") << QByteArray("maxMakeupGainDB") << inf << 920.0 << 368.0 << -16777216;
    }
    void hostileValuesAreLimited()
    {
        QFETCH(QByteArray, property);
        QFETCH(double, value);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, offset);
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -20, 16, false);
        QVERIFY(curve.setProperty(property.constData(), value));
        curve.setMakeUpGain(3e38f);
        curve.setThreshold(-20.5f);  // a new calculation
        QCOMPARE(curve.widthInPixels(), width);
        QCOMPARE(curve.heightInPixels(), height);
        QCOMPARE(curve.yPixelMakeupGain(), offset);
    }

    void equalValuesComputeNothing()
    {
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -20, 16, false);
        QSignalSpy computed(&curve, &cCompQmlBackEnd::yPixelCoordsChanged);
        curve.setThreshold(-20);
        curve.setRatioIndex(16);
        curve.setWidthInPixels(920.4);
        curve.setSoftKnee(false);
        curve.setRatios(kRatios);
        curve.setMinThresholdDB(-40);  // no calculation either
        QCOMPARE(computed.count(), 0);
        curve.setThreshold(-21);
        QCOMPARE(computed.count(), 1);
    }

    void nothingIsComputedWithoutARangeOrARatio()
    {
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -20, 16, false);
        const QList<qreal> ys = curve.getYPixelCoords();
        QSignalSpy computed(&curve, &cCompQmlBackEnd::yPixelCoordsChanged);
        curve.setRatios({});
        curve.setThreshold(-30);
        QCOMPARE(computed.count(), 0);
        QCOMPARE(curve.getYPixelCoords(), ys);
        QCOMPARE(curve.getRatioIndex(500), 0);
        curve.setRatios(kRatios);
        QCOMPARE(computed.count(), 1);

        // An empty level range: skipped, and no division by it (UBSan).
        curve.setMakeUpGain(6);
        const int offset = curve.yPixelMakeupGain();
        computed.clear();
        curve.setMaxDB(-72);
        QCOMPARE(computed.count(), 0);
        QCOMPARE(curve.yPixelMakeupGain(), offset);
        curve.setHeightInPixels(200);
        QCOMPARE(computed.count(), 0);
        curve.setRatioIndex(41);
        curve.setMaxDB(20);
        QCOMPARE(computed.count(), 0);
    }

    void ratioDragStaysInTheList_data()
    {
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("index");
        QTest::newRow("no move") << 0.4f << 16;
        QTest::newRow("down a little") << 20.4f << 21;
        QTest::newRow("up a little") << -19.6f << 11;
        QTest::newRow("far down") << 1.0e6f << 40;
        QTest::newRow("far up") << -1.0e6f << 0;
        QTest::newRow("huge") << 3.0e38f << 40;
    }
    void ratioDragStaysInTheList()
    {
        QFETCH(float, y);
        QFETCH(int, index);
        cCompQmlBackEnd curve;
        Setup(curve, 920, 368, -20, 16, false);
        // Ratio handle at the top region: y of column 887.
        QCOMPARE(curve.thresholdDragPoint().y(), 160.0);
        const float ratioY = float(curve.ratioDragPoint().y());
        QCOMPARE(curve.getRatioIndex(y - 0.4f + ratioY), index);
    }

    void ratioDragBeforeTheFirstCalculation()
    {
        // The threshold handle at y 0 (never computed, or at the top): the
        // index stays (UBSan: no division by zero converted to int).
        cCompQmlBackEnd curve;
        curve.setRatios(kRatios);
        curve.setRatioIndex(12);
        QCOMPARE(curve.thresholdDragPoint().y(), 0.0);
        QCOMPARE(curve.getRatioIndex(100), 12);
        QCOMPARE(curve.getRatioIndex(-100), 12);
    }
};

QTEST_MAIN(tst_compcurve)
#include "tst_compcurve.moc"
