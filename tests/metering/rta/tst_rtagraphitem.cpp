// The analyser graph items over the indicator manager's drivers, fed with
// type-22 payloads of chosen codes.
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

#include "metering/drivers/meterfixture.h"
#include "metering/indicators/indicatormanager.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "protocol/wire/codes.h"
#include "support/logcapture.h"

namespace
{

// The code of a value in 1/256 dB.
UWORD Code(int value) { return UWORD(0x8000 + value); }

// Declaration order sets lifetimes: the fixture exists before the manager is built and is still
// there when the manager goes. Items are declared after the bench in the tests that feed data, so
// they are destroyed before the manager whose drivers they use.
struct sBench
{
    DriverFixture f;
    QObject root;
    cIndicatorManager* indicators = new cIndicatorManager(&root);
    // The destructor body runs before the members are destroyed, so the manager goes first. A
    // QObject deleted this way leaves its parent's child list, so root does not delete it a second
    // time.
    ~sBench() { delete indicators; }
    // Sends one payload and returns once the driver has reported it. The wait runs the event loop,
    // so an item's own timer may also rebuild it in the meantime. A failed QVERIFY here leaves
    // Feed but not the calling test, which carries on with stale values.
    void Feed(const cCMNetMessage& msg, cRtaMeterDriver* d)
    {
        // The spy is connected before the message goes out. wait() counts signals that arrive
        // after it starts, so this relies on the driver reporting later from the event loop and
        // not from inside FromConsole().
        QSignalSpy updated(d, &cRtaMeterDriver::GuiGainsUpdated);
        f.FromConsole(msg);
        QVERIFY(updated.wait(2000));
    }
};

// The item takes its driver from the current indicator manager when it is constructed, so a bench
// must already exist if the test wants real data. Pixel positions scale with w and h; the default
// width of 1000 turns a fraction such as 0.0686 into 68.6 pixels.
template <class Item>
std::unique_ptr<Item> MakeItem(qreal w = 1000, qreal h = 200)
{
    auto item = std::make_unique<Item>();
    item->setSize(QSizeF(w, h));
    return item;
}

}  // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the slot of the
// same name. Tests that check list contents call BuildVertices() themselves, so their results do
// not depend on when the timer fires.
class tst_rtagraphitem : public QObject
{
    Q_OBJECT

private slots:
    void driversFromTheIndicatorManager()
    {
        sBench b;
        QCOMPARE(cIndicatorManager::Current(), b.indicators);
        auto std = MakeItem<cRTAGraphItemSTD>();
        auto peq = MakeItem<cRTAGraphItemPEQ>();
        auto geq = MakeItem<cRTAGraphItemGEQ>();
        QCOMPARE(std->meterDriver(), b.indicators->rtaSTDMeterDriver());
        QCOMPARE(peq->meterDriver(), b.indicators->rtaPEQMeterDriver());
        QCOMPARE(geq->meterDriver(), b.indicators->rtaGEQMeterDriver());
        QCOMPARE(std->stereoMode(), true);
        QCOMPARE(peq->stereoMode(), false);
        QCOMPARE(geq->stereoMode(), true);
        QCOMPARE(std->bandCount(), 31);
        QCOMPARE(peq->bandCount(), 61);
        QCOMPARE(geq->bandCount(), 28);
        // Levels are in 1/256 dB: -40 x 256 = -10240 and 18 x 256 = 4608.
        QCOMPARE(std->minDb(), -10240);
        QCOMPARE(std->maxDb(), 4608);
        QCOMPARE(std->bandWidth(), 2.0f);
        QCOMPARE(std->bandHeight(), 100.0f);
        QCOMPARE(std->leftBase(), 10.0f);
        QCOMPARE(std->rightBase(), 100.0f);
        QCOMPARE(std->bandColor(), QColor(128, 128, 0, 128));
        QCOMPARE(std->dominantBandColor(), QColor(128, 0, 0, 128));
        QCOMPARE(std->dominantBand(), 0);
    }

    // No manager when the item is made (or null set from QML): the bands
    // are skipped, the x positions still come.
    void nullDriverSkipsTheBands()
    {
        DriverFixture f;
        // Deleting a manager has to reset Current(), otherwise the bench of an earlier test would
        // leave a stale pointer that a new item would pick up.
        QCOMPARE(cIndicatorManager::Current(), nullptr);
        auto item = MakeItem<cRTAGraphItemSTD>();
        QCOMPARE(item->meterDriver(), nullptr);
        item->BuildVertices();
        QCOMPARE(item->pointList()->Count(), 31);
        QCOMPARE(item->pointList()->y().at(0), 0.0);
        // The fraction of the width plus half the default band width of 2: 68.6 + 1 = 69.6. The
        // sum is done in float and then widened, to match the value stored in the list.
        QCOMPARE(item->pointList()->x().at(0), double(1000 * 0.0686f + 1.0f));
        sBench b;
        auto other = MakeItem<cRTAGraphItemSTD>();
        // Here a manager exists, so the item starts with a driver and loses it through the setter;
        // the lists must still get their full 31 entries.
        other->setMeterDriver(nullptr);
        other->BuildVertices();
        QCOMPARE(other->maxPointList()->Count(), 31);
    }

    // The expected y is (value - minDb) / (maxDb - minDb), limited to 0 ... 1. For 0 dB in the
    // default range that is 10240 / 14848, about 0.69; in the narrow range 2560 / 5120 = 0.5. With
    // equal bounds the divisor would be zero, and the result must be 0 instead of NaN or infinity.
    void normalisation_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("minDb");
        QTest::addColumn<int>("maxDb");
        QTest::addColumn<double>("y");
        QTest::newRow("no signal is clamped to -40 dB") << -32767 << -10240 << 4608 << 0.0;
        QTest::newRow("-40 dB") << -10240 << -10240 << 4608 << 0.0;
        QTest::newRow("+18 dB") << 4608 << -10240 << 4608 << 1.0;
        QTest::newRow("above +18 dB") << 6000 << -10240 << 4608 << 1.0;
        QTest::newRow("0 dB") << 0 << -10240 << 4608 << 10240.0 / 14848.0;
        QTest::newRow("narrow range") << 0 << -2560 << 2560 << 0.5;
        QTest::newRow("empty range is 0") << 0 << 1000 << 1000 << 0.0;
    }
    void normalisation()
    {
        QFETCH(int, value);
        QFETCH(int, minDb);
        QFETCH(int, maxDb);
        QFETCH(double, y);
        sBench b;
        auto item = MakeItem<cRTAGraphItemSTD>();
        item->setMinDb(minDb);
        item->setMaxDb(maxDb);
        // The no-signal row is sent as raw code 0, because Code(-32767) would give 1. Value and
        // peak get the same code, so one expected y serves all four lists below.
        b.Feed(meter::UniformAnalyserPayload(value == -32767 ? 0 : Code(value), value == -32767 ? 0 : Code(value)),
               b.indicators->rtaSTDMeterDriver());
        item->BuildVertices();
        for (cQMLPointList* list : {item->pointList(), item->maxPointList(), item->pointListR(), item->maxPointListR()})
        {
            QCOMPARE(list->Count(), 31);
            // Band 30 is the last of the 31, so this also shows that the lists are filled to the
            // end. The finite check is there for the empty range.
            QVERIFY(std::isfinite(list->y().at(30)));
            QCOMPARE(float(list->y().at(30)), float(y));
        }
    }

    void showRTAOffKeepsTheOtherLists()
    {
        sBench b;
        auto item = MakeItem<cRTAGraphItemSTD>();
        b.Feed(meter::UniformAnalyserPayload(Code(0), Code(4608)), b.indicators->rtaSTDMeterDriver());
        item->BuildVertices();
        const double x5 = item->pointList()->x().at(5);
        QCOMPARE(item->maxPointList()->y().at(5), 1.0);
        item->setShowRTA(false);
        // The second payload is at the bottom of the range, so a list rebuilt from it would read
        // 0. The peaks must stay at 1 and the right values at the 0 dB height of the first build,
        // while the left values drop to 0 and keep their x.
        b.Feed(meter::UniformAnalyserPayload(Code(-10240), Code(-10240)), b.indicators->rtaSTDMeterDriver());
        item->BuildVertices();
        QCOMPARE(item->pointList()->x().at(5), x5);
        QCOMPARE(item->pointList()->y().at(5), 0.0);
        QCOMPARE(item->maxPointList()->y().at(5), 1.0);
        QCOMPARE(item->maxPointListR()->y().at(5), 1.0);
        QCOMPARE(float(item->pointListR()->y().at(5)), float(10240.0 / 14848.0));
    }

    void stereoModeSwitchesTables()
    {
        sBench b;
        auto item = MakeItem<cRTAGraphItemSTD>();
        // Changing the mode swaps the x table and the band count together: band 10 moves from
        // 368.6 + 1 to 211.4 + 1 pixels, and the lists grow from 31 to 61 entries at the next
        // build.
        QSignalSpy count(item.get(), &cRTAGraphItem::stereoModeChanged);
        item->BuildVertices();
        QCOMPARE(item->pointList()->Count(), 31);
        QCOMPARE(float(item->pointList()->x().at(10)), 1000 * 0.3686f + 1.0f);
        item->setStereoMode(false);
        QCOMPARE(count.count(), 1);
        QCOMPARE(item->bandCount(), 61);
        item->BuildVertices();
        QCOMPARE(item->pointList()->Count(), 61);
        QCOMPARE(float(item->pointList()->x().at(10)), 1000 * 0.2114f + 1.0f);
        QCOMPARE(float(item->pointList()->x().at(60)), 1000 * 0.9537f + 1.0f);
    }

    // Mono reads the mono set (standard: interleaved blocks 0 and 1), the
    // line mode the mono set whatever the stereo mode.
    void monoAndLineReadTheMonoSet()
    {
        sBench b;
        auto item = MakeItem<cRTAGraphItemSTD>();
        // A range of 0 ... 1000 makes the fractions easy to read: code value 500 comes out as 0.5.
        item->setMinDb(0);
        item->setMaxDb(1000);
        cCMNetMessage msg = meter::UniformAnalyserPayload(Code(0), Code(0));
        WriteLE16(msg.GetData() + 706, Code(500));  // block 1 entry 0: right band 0, mono band 1
        b.Feed(msg, b.indicators->rtaSTDMeterDriver());
        item->BuildVertices();
        // In stereo the altered entry belongs to the right side, so left band 1 stays at 0. In
        // mono the two blocks alternate, which puts the same entry at mono band 1.
        QCOMPARE(item->pointList()->y().at(1), 0.0);
        QCOMPARE(item->pointListR()->y().at(0), 0.5);
        item->setStereoMode(false);
        item->BuildVertices();
        QCOMPARE(item->pointList()->y().at(1), 0.5);
        item->setStereoMode(true);
        item->setLineMode(true);
        item->BuildVertices();
        QCOMPARE(item->pointList()->y().at(1), 0.5);
    }

    // Fractions of the item width, before any band width is added. The valid bands depend on the
    // variant and the mode, and an index outside them, negative included, gives 0 instead of
    // reading past the table.
    void bandXPositions_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<int>("band");
        QTest::addColumn<float>("fraction");
        QTest::newRow("std stereo 0") << 0 << true << 0 << 0.0686f;
        QTest::newRow("std stereo 30") << 0 << true << 30 << 0.95385f;
        QTest::newRow("std stereo 31 is 0") << 0 << true << 31 << 0.0f;
        QTest::newRow("std mono 60") << 0 << false << 60 << 0.9537f;
        QTest::newRow("std mono 61 is 0") << 0 << false << 61 << 0.0f;
        QTest::newRow("std negative is 0") << 0 << true << -1 << 0.0f;
        QTest::newRow("peq mono 20") << 1 << false << 20 << 0.3684f;
        QTest::newRow("geq 0") << 2 << true << 0 << 0.0115f;
        QTest::newRow("geq 27") << 2 << true << 27 << 0.983176f;
        QTest::newRow("geq 28 is 0") << 2 << true << 28 << 0.0f;
    }
    void bandXPositions()
    {
        QFETCH(int, variant);
        QFETCH(bool, stereo);
        QFETCH(int, band);
        QFETCH(float, fraction);
        std::unique_ptr<cRTAGraphItem> item;
        if (variant == 0)
            item = MakeItem<cRTAGraphItemSTD>();
        else if (variant == 1)
            item = MakeItem<cRTAGraphItemPEQ>();
        else
            item = MakeItem<cRTAGraphItemGEQ>();
        item->setStereoMode(stereo);
        QCOMPARE(item->getBandXPosition(band), fraction);
        // Calls the method by name through the meta-object, as QML does, which fails if it is not
        // invokable or does not return float. The call overwrites fraction, so the next compare
        // sets its result against a direct call.
        QCOMPARE(
            QMetaObject::invokeMethod(item.get(), "getBandXPosition", Q_RETURN_ARG(float, fraction), Q_ARG(int, band)),
            true);
        QCOMPARE(item->getBandXPosition(band), fraction);
    }

    // The standard and graphic EQ items keep the fraction, 333 x 0.8704 = 289.84, whereas the
    // parametric one cuts its result to a whole pixel.
    void bandYPositions()
    {
        auto std = MakeItem<cRTAGraphItemSTD>(1000, 333);
        auto peq = MakeItem<cRTAGraphItemPEQ>(1000, 333);
        auto geq = MakeItem<cRTAGraphItemGEQ>(1000, 333);
        QCOMPARE(std->getBandYPosition(0), float(333 * 0.8704));
        QCOMPARE(geq->getBandYPosition(5), float(333 * 0.8704));
        QCOMPARE(peq->getBandYPosition(0), 234.0f);  // trunc(234.979...)
    }

    // x is width x (code - 10699) / 45922 less half the band width, where 45922 = 56621 - 10699 is
    // the code span from 20 Hz to 20 kHz. For 1 kHz: 1000 x 26007 / 45922 = 566.33, less 1 gives
    // 565.33. The half width is taken off without a lower limit, so 20 Hz lands at -1.
    void peqLogarithmicAxis_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("width");
        QTest::addColumn<float>("bandWidth");
        QTest::addColumn<float>("x");
        QTest::newRow("20 Hz") << 0 << 1000.0 << 2.0f << -1.0f;
        QTest::newRow("1 kHz") << 34 << 1000.0 << 2.0f << 565.33f;
        QTest::newRow("20 kHz") << 60 << 1000.0 << 2.0f << 999.0f;
        // 60000 x 45922 passes 2^31.
        QTest::newRow("20 kHz at 60000 pixels") << 60 << 60000.0 << 0.0f << 60000.0f;
        QTest::newRow("1 kHz at 60000 pixels") << 34 << 60000.0 << 0.0f << float(60000.0 * 26007 / 45922);
    }
    void peqLogarithmicAxis()
    {
        QFETCH(int, band);
        QFETCH(double, width);
        QFETCH(float, bandWidth);
        QFETCH(float, x);
        QCOMPARE(HzToFreqCode(20.0), UWORD(10699));
        QCOMPARE(HzToFreqCode(20000.0), UWORD(56621));
        auto peq = MakeItem<cRTAGraphItemPEQ>(width, 100);
        peq->setBandWidth(bandWidth);
        // The tolerance covers expected values written to two decimals and float rounding at large
        // widths.
        QVERIFY(std::abs(peq->GetBandPixelX(band) - x) < 0.01f);
    }

    // A negative, huge or infinite size (from QML or a layout) gives pixel
    // positions limited to 0 ... 2^24, never a width cut to 16 bits.
    void hostileSizesGiveLimitedPixels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("size");
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("y");
        const double inf = std::numeric_limits<double>::infinity();
        // 70000 does not fit in 16 bits; a cut width would be 70000 - 65536 = 4464.
        QTest::newRow("PEQ 20 kHz at 70000 pixels") << "peq" << 60 << 70000.0 << 70000.0f << 49395.0f;
        // x stops at 0, but y may be negative: about -3.53 is cut towards zero to -3.
        QTest::newRow("PEQ 20 kHz at -5 pixels") << "peq" << 60 << -5.0 << 0.0f << -3.0f;
        QTest::newRow("PEQ 20 kHz at 1e300 pixels") << "peq" << 60 << 1e300 << 16777216.0f << 16777216.0f;
        QTest::newRow("PEQ 20 kHz at infinity") << "peq" << 60 << inf << 16777216.0f << 16777216.0f;
        QTest::newRow("PEQ 20 kHz at -infinity") << "peq" << 60 << -inf << 0.0f << -16777216.0f;
        // The width is limited first and then scaled: 0.0115 x 2^24 gives 192937. The height is
        // scaled first and then limited, so y is the full 2^24 and not 0.8704 of it.
        QTest::newRow("GEQ band 0 at 1e300 pixels") << "geq" << 0 << 1e300 << 192937.0f << 16777216.0f;
        QTest::newRow("GEQ band 0 at -1 pixel") << "geq" << 0 << -1.0 << 0.0f << -0.8704f;
        QTest::newRow("analyser band 0 at 1e300 pixels") << "std" << 0 << 1e300 << 1150917.0f << 16777216.0f;
        QTest::newRow("analyser band 0 at infinity") << "std" << 0 << inf << 1150917.0f << 16777216.0f;
    }
    void hostileSizesGiveLimitedPixels()
    {
        QFETCH(QString, kind);
        QFETCH(int, band);
        QFETCH(double, size);
        QFETCH(float, x);
        QFETCH(float, y);
        std::unique_ptr<cRTAGraphItem> item;
        if (kind == "peq")
            item = MakeItem<cRTAGraphItemPEQ>(size, size);
        else if (kind == "geq")
            item = MakeItem<cRTAGraphItemGEQ>(size, size);
        else
            item = MakeItem<cRTAGraphItemSTD>(size, size);
        // With no band width there is no half-band shift, so the x values can be compared directly
        // across the three variants.
        item->setBandWidth(0);
        QVERIFY2(std::abs(item->GetBandPixelX(band) - x) <= 1.0f,
                 qPrintable(QString::number(item->GetBandPixelX(band))));
        QVERIFY2(std::abs(item->getBandYPosition(band) - y) <= 1.0f,
                 qPrintable(QString::number(item->getBandYPosition(band))));
        item->BuildVertices();
        // An infinite size times a zero fraction would give NaN, so the limit must also hold in
        // the lists that are drawn, not just in the single-band getters.
        for (const double px : item->pointList()->x())
            QVERIFY(std::isfinite(px));
    }

    void peqCentresAreR20()
    {
        // The R20 series has 20 steps a decade, so the three decades from 20 Hz to 20 kHz take 60
        // steps and 61 bands. The centres are the rounded nominal values: 22.4, not 22.44. An
        // index past the last band gives 0.
        const float expected[] = {20, 22.4f, 25, 28, 31.5f, 35.5f, 40, 45, 50, 56, 63, 71, 80, 90, 100};
        for (int i = 0; i < 15; ++i)
            QCOMPARE(cRTAGraphItemPEQ::BandCentre(i), expected[i]);
        QCOMPARE(cRTAGraphItemPEQ::BandCentre(34), 1000.0f);
        QCOMPARE(cRTAGraphItemPEQ::BandCentre(60), 20000.0f);
        QCOMPARE(cRTAGraphItemPEQ::BandCentre(61), 0.0f);
    }

    void geqReadsWithOffsetTwo()
    {
        sBench b;
        auto geq = MakeItem<cRTAGraphItemGEQ>(1000, 100);
        geq->setMinDb(0);
        geq->setMaxDb(1000);
        cCMNetMessage msg = meter::UniformAnalyserPayload(Code(0), Code(0));
        // Entry n + 2 feeds list index n, so entry 2 shows up at index 0, as 250 / 1000 = 0.25.
        WriteLE16(msg.GetData() + 772 + 2 * 2, Code(250));  // block 2 entry 2: GEQ band 2
        b.Feed(msg, b.indicators->rtaGEQMeterDriver());
        geq->BuildVertices();
        QCOMPARE(geq->pointList()->Count(), 28);
        QCOMPARE(geq->pointList()->y().at(0), 0.25);
        QCOMPARE(geq->pointListR()->y().at(0), 0.25);
        // The graphic EQ cuts the scaled position to a whole pixel before adding half the band
        // width: 47.488 becomes 47, then 48.
        QCOMPARE(geq->pointList()->x().at(1), double(std::trunc(1000 * float(0.0115 + 0.035988)) + 1.0));
        // 255 means no dominant band and passes through unchanged; other values are limited to 2
        // ... 29, the 28 faders shifted by the offset of two.
        QCOMPARE(geq->MapDominantBand(255), 255);
        QCOMPARE(geq->MapDominantBand(0), 2);
        QCOMPARE(geq->MapDominantBand(40), 29);
    }

    void dominantBandFromTheMonoSet()
    {
        sBench b;
        auto item = MakeItem<cRTAGraphItemSTD>();
        QSignalSpy dominant(item.get(), &cRTAGraphItem::dominantBandChanged);
        cCMNetMessage msg = meter::UniformAnalyserPayload(Code(0), Code(0), 0);
        // Left and mono get different bands, so the result shows which byte was read. The item is
        // in stereo mode and must still report the mono one, 17. The second build finds the same
        // band and must not signal again.
        msg[702] = 3;   // left
        msg[704] = 17;  // mono
        b.Feed(msg, b.indicators->rtaSTDMeterDriver());
        item->BuildVertices();
        QCOMPARE(item->dominantBand(), 17);
        item->BuildVertices();
        QCOMPARE(dominant.count(), 1);
    }

    // The graphic EQ page shows the dominant band on faders 2 ... 29.
    void geqShowsTheMappedDominantBand_data()
    {
        QTest::addColumn<int>("received");
        QTest::addColumn<int>("shown");
        QTest::newRow("0") << 0 << 2;
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("30") << 30 << 29;
        QTest::newRow("31") << 31 << 29;
        QTest::newRow("none") << 255 << 255;
    }
    void geqShowsTheMappedDominantBand()
    {
        QFETCH(int, received);
        sBench b;
        auto geq = MakeItem<cRTAGraphItemGEQ>();
        b.Feed(meter::UniformAnalyserPayload(Code(0), Code(0), UBYTE(received)), b.indicators->rtaGEQMeterDriver());
        geq->BuildVertices();
        QTEST(geq->dominantBand(), "shown");
    }

    // Range bounds outside the 16-bit levels are refused with a log.
    void hostileRangeIsRefused_data()
    {
        QTest::addColumn<int>("bound");
        QTest::newRow("INT_MIN") << std::numeric_limits<int>::min();
        QTest::newRow("INT_MAX") << std::numeric_limits<int>::max();
        QTest::newRow("just below") << -32769;
        QTest::newRow("just above") << 32768;
    }
    void hostileRangeIsRefused()
    {
        QFETCH(int, bound);
        sBench b;
        auto item = MakeItem<cRTAGraphItemSTD>();
        LogCapture log;
        item->setMinDb(bound);
        item->setMaxDb(bound);
        QCOMPARE(item->minDb(), -10240);
        QCOMPARE(item->maxDb(), 4608);
        QCOMPARE(log.count(QStringLiteral("refused")), 2);
        // The outermost 16-bit levels are accepted. Their distance is 65535, more than a signed
        // 16-bit number holds, so the range must be computed in a wider type.
        item->setMinDb(-32768);
        item->setMaxDb(32767);
        b.Feed(meter::UniformAnalyserPayload(Code(0), Code(0)), b.indicators->rtaSTDMeterDriver());
        item->BuildVertices();
        QCOMPARE(float(item->pointList()->y().at(0)), 32768.0f / 65535.0f);
    }

    // Driver updates wait for the 80 ms timer; a hidden item never rebuilds.
    void rebuildsOnTheTimerOnly()
    {
        sBench b;
        auto item = MakeItem<cRTAGraphItemSTD>();
        QSignalSpy lists(item.get(), &cRTAGraphItem::pointListChanged);
        // Lets the first timer-driven rebuild finish, so that the count taken next is a steady
        // starting point.
        QTRY_VERIFY_WITH_TIMEOUT(!item->IsGeometryDirty(), 1000);
        const int first = lists.count();
        // Sent without Feed(), whose wait would run the event loop and could let the timer rebuild
        // before the next line checks that nothing has happened yet.
        b.f.FromConsole(meter::UniformAnalyserPayload(Code(0), Code(0)));
        QCOMPARE(lists.count(), first);  // nothing at once
        QVERIFY(lists.wait(1000));
        QCOMPARE(lists.count(), first + 1);
        item->setVisible(false);
        b.f.FromConsole(meter::UniformAnalyserPayload(Code(10), Code(10)));
        // 300 ms covers more than three timer periods. The dirty flag must survive them, because
        // it is what brings the rebuild once the item is visible again.
        QVERIFY(!lists.wait(300));
        QVERIFY(item->IsGeometryDirty());
        item->setVisible(true);
        QVERIFY(lists.wait(1000));
    }

    void settersFlagAndCompare()
    {
        auto item = MakeItem<cRTAGraphItemSTD>();
        item->BuildVertices();
        // Called by hand, with no event loop running, so the flag is known to be clear before the
        // setters are tried.
        item->UpdateTimer();
        QVERIFY(!item->IsGeometryDirty());
        QSignalSpy minDb(item.get(), &cRTAGraphItem::minDbChanged);
        item->setMinDb(-5000);
        item->setMinDb(-5000);
        QCOMPARE(minDb.count(), 1);
        // A new range is picked up at the next rebuild, whatever triggers it; a new band width
        // moves the x positions and asks for a rebuild itself.
        QVERIFY(!item->IsGeometryDirty());  // the range alone does not rebuild
        QSignalSpy width(item.get(), &cRTAGraphItem::bandWidthChanged);
        item->setBandWidth(2.000001f);  // fuzzy-equal
        QCOMPARE(width.count(), 0);
        item->setBandWidth(3.0f);
        QCOMPARE(width.count(), 1);
        QVERIFY(item->IsGeometryDirty());
        QSignalSpy colour(item.get(), &cRTAGraphItem::bandColorChanged);
        item->setBandColor(QColor(10, 20, 30, 40));
        item->setBandColor(QColor(10, 20, 30, 40));
        QCOMPARE(colour.count(), 2);  // colours store without comparing
        QCOMPARE(item->bandColor(), QColor(10, 20, 30, 40));
    }
};

// Provides main() with the Qt application that the timers and signal waits need. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_rtagraphitem)
#include "tst_rtagraphitem.moc"
