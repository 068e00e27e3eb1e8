// The graphic EQ's fader bank item without a window: a band count and layout
// values from QML beyond what a graphic EQ and a pixel can be are limited.
#include <QtTest>
#include <cmath>
#include <limits>

#include "processing/eq/geqfaderbank.h"
#include "support/logcapture.h"

namespace
{
// Builds the rectangles as the polish step of a frame does.
class BankUnderTest : public cGEQFaderBankItem
{
public:
    void Polish() { updatePolish(); }
};
}  // namespace

class tst_geqfaderbank : public QObject
{
    Q_OBJECT

private slots:
    void countIsLimitedToTheBands_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("logged");
        QTest::newRow("31") << 31 << 31 << 0;
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("32") << 32 << 31 << 1;
        QTest::newRow("INT_MAX") << std::numeric_limits<int>::max() << 31 << 1;
        QTest::newRow("-1") << -1 << 0 << 1;
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min() << 0 << 1;
    }
    void countIsLimitedToTheBands()
    {
        QFETCH(int, count);
        QFETCH(int, kept);
        QFETCH(int, logged);
        BankUnderTest bank;
        bank.setSize(QSizeF(2400, 400));
        LogCapture log;
        bank.setCount(count);
        QCOMPARE(bank.count(), kept);
        QCOMPARE(log.count("GEQ band count"), logged);
        bank.Polish();
        QCOMPARE(bank.vertexCount() > 0, kept > 0);
    }

    // A band's track starts under its value box, or under its label where
    // the band shows its value on its cap (no box); its travel is the rest
    // of the band less the cap and 4 px at the foot.
    void trackStartsUnderTheValueBox_data()
    {
        QTest::addColumn<double>("readoutHeight");
        QTest::addColumn<double>("trackTop");
        QTest::addColumn<double>("travel");
        QTest::newRow("box") << 32.0 << 72.0 << 80.0;
        QTest::newRow("value on the cap") << 0.0 << 36.0 << 116.0;
        QTest::newRow("negative") << -10.0 << 36.0 << 116.0;
    }
    void trackStartsUnderTheValueBox()
    {
        QFETCH(double, readoutHeight);
        QFETCH(double, trackTop);
        QFETCH(double, travel);
        BankUnderTest bank;
        bank.setCount(31);
        bank.setSize(QSizeF(2400, 200));
        bank.setReadoutTop(36);
        bank.setReadoutHeight(readoutHeight);
        QCOMPARE(bank.trackTop(), trackTop);
        QCOMPARE(bank.travel(), travel);
        bank.setBand(0, 1.0, false);
        QCOMPARE(bank.capY(0), trackTop);
        bank.setBand(0, 0.0, false);
        QCOMPARE(bank.capY(0), trackTop + travel);
    }

    // Pitch, widths and the item's height at the edges of a double: the
    // rectangles are built with finite pixels and the caps stay in the item.
    void hostileLayoutGivesFinitePixels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("pitch");
        QTest::newRow("1e300") << 1e300 << 16777216.0;
        QTest::newRow("-1e300") << -1e300 << -16777216.0;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 16777216.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    }
    void hostileLayoutGivesFinitePixels()
    {
        QFETCH(double, value);
        QFETCH(double, pitch);
        BankUnderTest bank;
        bank.setCount(31);
        bank.setSize(QSizeF(1000, std::isnan(value) ? 400.0 : value));
        bank.setPitch(value);
        bank.setBandWidth(value);
        bank.setReadoutTop(value);
        bank.setReadoutHeight(value);
        bank.setViewLeft(value);
        bank.setViewWidth(value);
        bank.setBand(30, value, false);
        QCOMPARE(bank.pitch(), pitch);
        QCOMPARE(bank.bandWidth(), pitch);
        bank.Polish();
        for (int k : {0, 30})
        {
            QVERIFY(std::isfinite(bank.capY(k)));
            QVERIFY(bank.travel() >= 0 && bank.travel() <= 16777216.0);
        }
    }
};

QTEST_MAIN(tst_geqfaderbank)
#include "tst_geqfaderbank.moc"
