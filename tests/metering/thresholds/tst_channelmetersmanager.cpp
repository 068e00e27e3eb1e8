// The channel meter thresholds editor: its driver lists, its texts and the
// colour a meter of a given level takes.
#include <QTest>
#include <algorithm>

#include "metering/thresholds/channelmetersmanager.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{

// Feeds threshold parameters to the manager as the console would and checks the colours and texts
// it derives from them. Five thresholds each have a level, a colour and an intensity, held by
// drivers in three parallel lists with the same index. Set and FactoryReset send the messages that
// fill those drivers, and getMeterColour then picks the band of a level and scales its colour. The
// manager is built after the fixture and destroyed before it.
cCMNetMessage ThresholdMessage(UBYTE param, UBYTE index, UWORD value)
{
    // The value goes last, low byte first: level 0x8C00 is sent as 0x00, 0x8C. The index selects
    // one of the five thresholds.
    const UBYTE bytes[7] = {
        DEST_CHANNEL_METERS_MANAGER, DEST_CHANNEL_METERS_MANAGER, param, index, 0, UBYTE(value), UBYTE(value >> 8)};
    return cCMNetMessage(bytes, 7, TD_MT_PARAM);
}

// One row of the editor. A level counts 256 steps per dB around 0x8000, so 0x8300 is +3 dB.
struct sThreshold
{
    UWORD level;
    UWORD colour;
    UWORD intensity;
};

}  // namespace

class tst_channelmetersmanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    std::unique_ptr<cQtChannelMetersManager> manager;

    // Parameters 12, 13 and 14 carry level, colour and intensity. A list shorter than five leaves
    // the remaining thresholds as they were.
    void Set(const QList<sThreshold>& thresholds)
    {
        for (int i = 0; i < thresholds.size(); ++i)
        {
            QVERIFY(f->FromConsole(ThresholdMessage(12, UBYTE(i), thresholds[i].level)));
            QVERIFY(f->FromConsole(ThresholdMessage(13, UBYTE(i), thresholds[i].colour)));
            QVERIFY(f->FromConsole(ThresholdMessage(14, UBYTE(i), thresholds[i].intensity)));
        }
    }
    // Parameter 15 carries no useful index or value. The drivers have to fall back to the factory
    // numbers by themselves on receiving it.
    void FactoryReset() { QVERIFY(f->FromConsole(ThresholdMessage(15, 0, 0))); }

private slots:
    void init()
    {
        f = std::make_unique<DriverFixture>();
        manager = std::make_unique<cQtChannelMetersManager>();  // takes the global lock itself
    }
    void cleanup()
    {
        // The manager's drivers are listed with the fixture's recipients, so they have to leave
        // before the fixture does.
        manager.reset();
        f.reset();
    }

    void driverLists()
    {
        QCOMPARE(manager->maxColour(), 9);
        const QList<QQmlObjectListModel<cParamDriver>*> lists = {manager->levelDrivers(), manager->colourDrivers(),
                                                                 manager->intensityDrivers()};
        for (int l = 0; l < 3; ++l)
        {
            QCOMPARE(lists[l]->count(), 5);
            for (int i = 0; i < 5; ++i)
            {
                const cParamDriver* d = lists[l]->items().at(i);
                const std::vector<sListing> listings = f->Listings(d);
                // Exactly one entry: a missing one would lose updates. A driver's other listings
                // are not checked.
                QCOMPARE(std::count(listings.begin(), listings.end(), sListing{DEST_CHANNEL_METERS_MANAGER, 12 + l, i}),
                         1);
                QCOMPARE(d->GetScanStyle(), CMNET_OBJ_SCAN_ON_DEMAND);
            }
        }
        // Reads the list through the Qt property, whose type is the model's base class, and
        // expects the same object.
        QCOMPARE(manager->property("levelDrivers").value<QQmlObjectListModelBase*>(), manager->levelDrivers());
    }

    void deletionLeavesEveryList()
    {
        // cleanup then finds an empty pointer, and its reset does nothing.
        manager.reset();
        for (int p = 12; p <= 14; ++p)
        {
            // The inform lists are read under the global lock, taken anew for each parameter.
            cCMNetLocker lock;
            for (UWORD c = 0; c < 5; ++c)
                QCOMPARE(f->Recipient(DEST_CHANNEL_METERS_MANAGER)->InformList(UBYTE(p), c).Size(), size_t(0));
        }
    }

    void colourTexts_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contrast");
        QTest::newRow("0") << 0 << "#cccccc"
                           << "White"
                           << "black";
        QTest::newRow("1") << 1 << "#ff0000"
                           << "Red"
                           << "black";
        QTest::newRow("2") << 2 << "#ff6600"
                           << "Orange"
                           << "black";
        QTest::newRow("3") << 3 << "#d29f00"
                           << "Orange/<br>Yellow"
                           << "black";
        QTest::newRow("4") << 4 << "#cccc00"
                           << "Yellow"
                           << "black";
        QTest::newRow("5") << 5 << "#00d200"
                           << "Green"
                           << "black";
        QTest::newRow("6") << 6 << "#009963"
                           << "Green/<br>Blue"
                           << "black";
        QTest::newRow("7") << 7 << "#0000ff"
                           << "Blue"
                           << "white";
        QTest::newRow("8") << 8 << "#8000ff"
                           << "Blue/<br>Red"
                           << "white";
        // 9 is the highest real colour, a chosen Off with grey text. Numbers above it also read as
        // Off and black, but with black text, as the next two rows show.
        QTest::newRow("9") << 9 << "#000000"
                           << "Off"
                           << "#7f7f7f";
        QTest::newRow("10") << 10 << "#000000"
                            << "Off"
                            << "black";
        QTest::newRow("65535") << 65535 << "#000000"
                               << "Off"
                               << "black";
    }
    void colourTexts()
    {
        QFETCH(int, colour);
        QFETCH(QString, hex);
        QFETCH(QString, name);
        QFETCH(QString, contrast);
        QCOMPARE(manager->getColorStringFromMeterColour(UWORD(colour)), hex);
        QCOMPARE(manager->getColorNameFromMeterColour(UWORD(colour)), name);
        QCOMPARE(manager->getContrastingTextColorStringFromMeterColour(UWORD(colour)), contrast);
    }

    void intensityNames()
    {
        QCOMPARE(manager->getIntensityNameFromMeterIntensity(0), QStringLiteral("Fixed"));
        QCOMPARE(manager->getIntensityNameFromMeterIntensity(1), QStringLiteral("Variable 1"));
        QCOMPARE(manager->getIntensityNameFromMeterIntensity(2), QStringLiteral("Variable 2"));
        // A number past the last name gives an empty text.
        QCOMPARE(manager->getIntensityNameFromMeterIntensity(3), QString());
    }

    void meterColour_data()
    {
        QTest::addColumn<QList<sThreshold>>("thresholds");
        QTest::addColumn<int>("meter");
        QTest::addColumn<QColor>("colour");
        // The levels are +12, +3, -20, -40 and -50 dB. A meter belongs to the first threshold it
        // is strictly above, so 0x8000 falls to index 2, colour 5, whose full green is 210.
        const QList<sThreshold> factory = {
            {0x8C00, 2, 2}, {0x8300, 3, 2}, {0x6C00, 5, 2}, {0x5800, 6, 2}, {0x4E00, 7, 2}};
        // 0 dB: band 2, green 210 x 12800 / 17408.
        QTest::newRow("factory 0 dB") << factory << 0x8000 << QColor(0, 154, 0);
        // Exactly on the lowest threshold is not above it, so no band applies and the result is
        // black.
        QTest::newRow("factory -50 dB is black") << factory << 0x4E00 << QColor(0, 0, 0);
        QTest::newRow("factory silence is black") << factory << 0 << QColor(0, 0, 0);
        // +60 dB: band 0 at intensity 2 reached 2.6; full orange now.
        QTest::newRow("intensity 2 above +18 dB") << factory << 0xBC00 << QColor(255, 102, 0);
        QList<sThreshold> fixed = factory;
        // Index 2 is the band of 0x8000, so changing this one entry is enough to affect the
        // result. Intensity 0 gives half of 210, which is 105.
        fixed[2].intensity = 0;
        QTest::newRow("fixed is half") << fixed << 0x8000 << QColor(0, 105, 0);
        QList<sThreshold> unknown = factory;
        unknown[2].intensity = 3;
        QTest::newRow("unknown intensity is black") << unknown << 0x8000 << QColor(0, 0, 0);
        QList<sThreshold> off = factory;
        off[2].colour = 12;
        QTest::newRow("colour above 9 is off") << off << 0x8000 << QColor(0, 0, 0);
        // Intensity 1, band 2 (above -20 dB up to +3 dB): the span runs
        // from -40 dB + 1 step to +3 dB - 1 step, 0.01 to 0.9.
        QList<sThreshold> variable = factory;
        variable[2].intensity = 1;
        // 0x82FF is the top of the span, one step under the +3 dB threshold: 210 x 0.9 = 189.
        QTest::newRow("variable 1 at the top") << variable << 0x82FF << QColor(0, 189, 0);
        // (0x6C01 - 0x5801) / (0x82FF - 0x5801) x 0.89 + 0.01 = 0.4246
        QTest::newRow("variable 1 at the bottom") << variable << 0x6C01 << QColor(0, 89, 0);
        // Same colour below: the span runs on to the lowest threshold.
        // (0x6C01 - 0x4E00) / (0x82FF - 0x4E00) x 0.89 + 0.01 = 0.5139
        QList<sThreshold> joined = variable;
        // With indices 2 to 4 all in colour 5, the fade runs through the three bands as one and
        // does not restart at each threshold. The same level is thus brighter than in the row
        // before, 108 against 89.
        joined[3].colour = 5;
        joined[4].colour = 5;
        QTest::newRow("variable 1 joined span") << joined << 0x6C01 << QColor(0, 108, 0);
        // Unsorted or touching thresholds leave no span: full intensity,
        // never a wrapped or divided-by-zero colour.
        const QList<sThreshold> unsorted = {
            {0x7000, 1, 1}, {0x6000, 5, 1}, {0x7000, 7, 1}, {0x5000, 6, 1}, {0x4E00, 8, 1}};
        // 0x6800 is above 0x6000, so index 1 applies. Its span would run from 0x7000 + 1 up to
        // 0x7000 - 1, which is backwards.
        QTest::newRow("unsorted, no span") << unsorted << 0x6800 << QColor(0, 210, 0);
        const QList<sThreshold> touching = {
            {0x8000, 1, 1}, {0x7FFE, 5, 1}, {0x7FFE, 7, 1}, {0x5000, 6, 1}, {0x4E00, 8, 1}};
        // Both ends of the span come to 0x7FFF, so its length is 0 and would be the divisor.
        QTest::newRow("touching, empty span") << touching << 0x7FFF << QColor(0, 210, 0);
        // Below the span's low end (wrapped round as unsigned before):
        // clamped to 0.
        const QList<sThreshold> below = {
            {0x9000, 1, 1}, {0x6000, 5, 1}, {0x7000, 7, 1}, {0x5000, 6, 1}, {0x4E00, 8, 1}};
        // Index 1 applies again, but its span starts at 0x7000 + 1, above the meter's 0x6800. The
        // clamped result is 0, not the 0.01 found at the low end of a normal span.
        QTest::newRow("below the span") << below << 0x6800 << QColor(0, 0, 0);
    }
    void meterColour()
    {
        QFETCH(QList<sThreshold>, thresholds);
        QFETCH(int, meter);
        QFETCH(QColor, colour);
        // All five thresholds are sent for each row, so a row does not depend on factory values.
        Set(thresholds);
        const QColor c = manager->getMeterColour(UWORD(meter));
        QVERIFY(c.isValid());
        // Alpha needs its own check because name() gives only red, green and blue.
        QCOMPARE(c.alpha(), 255);
        QCOMPARE(c.toRgb().name(), colour.name());
    }

    void factoryResetIsFollowed()
    {
        // Every level is above 0x8000, so no band applies and the meter is black until the reset.
        Set({{0x9000, 1, 0}, {0x9000, 1, 0}, {0x9000, 1, 0}, {0x9000, 1, 0}, {0x9000, 1, 0}});
        QCOMPARE(manager->getMeterColour(0x8000).name(), QStringLiteral("#000000"));
        FactoryReset();
        // These are the numbers of the factory list in meterColour_data, and the last line expects
        // the same 154 green as its 0 dB row.
        QCOMPARE(manager->levelDrivers()->items().at(2)->value(), UWORD(0x6C00));
        QCOMPARE(manager->colourDrivers()->items().at(4)->value(), UWORD(7));
        QCOMPARE(manager->getMeterColour(0x8000).name(), QColor(0, 154, 0).name());
    }

    void restoreToDefaultsSendsNothing()
    {
        Set({{0x9000, 1, 0}});
        manager->restoreToDefaults();
        // Both ticks are run, so a parameter waiting for either of them would be counted.
        f->TickA();
        f->TickB();
        QCOMPARE(f->network.count(), 0);
        QCOMPARE(manager->levelDrivers()->items().at(0)->value(), UWORD(0x9000));
    }
};

QTEST_GUILESS_MAIN(tst_channelmetersmanager)
#include "tst_channelmetersmanager.moc"
