/*
 * Checks how the GUI settings object turns a width and a height scaling factor into pixel sizes,
 * gaps and font sizes, and which change signals it emits on the way. The tests build a fresh
 * settings object, write factors or plain properties, and read results both from it and from the
 * font settings object it owns. Signals are recorded either by spies, which count them, or by one
 * shared list, which keeps their order. Refused factors are detected through a log capture. The
 * last test covers the single instance handed to QML.
 */
#include "services/gui/guisettings.h"
#include "support/logcapture.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

// Qt Test runs the private slots as tests; a slot whose name ends in _data only fills the table
// for the slot of the same name without that ending, which then runs once per row.
class tst_guisettings : public QObject
{
    Q_OBJECT

private slots:
    void startValues()
    {
        cGuiSettings gui;
        QCOMPARE(gui.buttonWidth(), 200);
        QCOMPARE(gui.buttonHeight(), 70);
        QCOMPARE(gui.horizontalGap(), 10);
        QCOMPARE(gui.verticalGap(), 10);
        QCOMPARE(gui.fixedGap(), 10);
        // Read by property name, as QML does, so this also fails if the property is renamed or no
        // longer registered.
        QCOMPARE(gui.property("desktopMode").toBool(), true);
        QCOMPARE(gui.property("stateTransitionTime").toDouble(), 0.25);
        QCOMPARE(gui.property("metersEnabled").toBool(), true);
        const QColor panel = gui.property("panelColor").value<QColor>();
        QCOMPARE(panel.spec(), QColor::Rgb);
        // QRgba64 holds 16 bits per channel, and an 8-bit value v widens to v * 257: alpha 12
        // becomes 3084, which is 0x0C0C. Comparing 16-bit values also catches a colour that is
        // only close to 12/255.
        QCOMPARE(panel.rgba64().alpha(), quint16(0x0C0C));
        QCOMPARE(panel.rgba64().red(), quint16(0xFFFF));
        QCOMPARE(panel.rgba64().green(), quint16(0xFFFF));
        QCOMPARE(panel.rgba64().blue(), quint16(0xFFFF));
        cFontSettings* fonts = gui.fontSettings();
        // The font settings are a child of the settings object, so they are deleted with it and
        // the pointer must not outlive gui.
        QCOMPARE(fonts->parent(), &gui);
        QCOMPARE(fonts->normalFamily(), QStringLiteral("Arial"));
        QCOMPARE(fonts->digitalFamily(), QString());
        QCOMPARE(fonts->smallerThanNormalPixelSize(), 23);
        QCOMPARE(fonts->normalPixelSize(), 28);
        QCOMPARE(fonts->FontScalingFactor(), 1.0);
    }

    void scaling_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<int>("horizontalGap");
        QTest::addColumn<int>("buttonHeight");
        QTest::addColumn<int>("verticalGap");
        QTest::addColumn<double>("fontFactor");
        // very small, small, smaller than normal, normal, large, very large
        QTest::addColumn<QList<int>>("sizeBased");
        // small, normal, large width-centric, then height-centric
        QTest::addColumn<QList<int>>("centric");
        // Width alone scales the button width and horizontal gap: 200 * 1.5 = 300 and 10 * 1.5 =
        // 15. The font factor equals the smaller of the two factors in these rows, here 1.0, so
        // the six size-based fonts keep their start sizes while the width-centric ones grow, 28 *
        // 1.5 = 42.
        QTest::newRow("wide 1.5") << 1.5 << 1.0 << 300 << 15 << 70 << 10 << 1.0 << QList<int>{16, 18, 23, 28, 36, 48}
                                  << QList<int>{27, 42, 54, 18, 28, 36};
        // Layout sizes are rounded but font sizes are cut off. The gap 10 * 0.85 = 8.5 becomes 9,
        // while the normal font 28 * 0.85 = 23.8 becomes 23. The height-centric fonts use 0.9
        // instead: 28 * 0.9 = 25.2 gives 25.
        QTest::newRow("0.85 x 0.9") << 0.85 << 0.9 << 170 << 9 << 63 << 9 << 0.85 << QList<int>{13, 15, 19, 23, 30, 40}
                                    << QList<int>{15, 23, 30, 16, 25, 32};
        // Halves round up for the layout: 70 * 1.25 = 87.5 gives 88 and 10 * 1.25 = 12.5 gives 13.
        // The small height-centric font, 18 * 1.25 = 22.5, is still cut to 22.
        QTest::newRow("tall 1.25") << 1.0 << 1.25 << 200 << 10 << 88 << 13 << 1.0 << QList<int>{16, 18, 23, 28, 36, 48}
                                   << QList<int>{18, 28, 36, 22, 35, 45};
        // The vertical gap 10.4 rounds down to 10 while the button height 72.8 rounds up to 73, so
        // neither plain truncation nor rounding up would pass. The small height-centric font,
        // 18.72, stays 18.
        QTest::newRow("just below half") << 1.0 << 1.04 << 200 << 10 << 73 << 10 << 1.0
                                         << QList<int>{16, 18, 23, 28, 36, 48} << QList<int>{18, 28, 36, 18, 29, 37};
    }
    void scaling()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        cGuiSettings gui;
        // Height is set before width, so the font factor has to be worked out from both stored
        // factors and not just from the one written last.
        gui.setHeightScalingFactor(h);
        gui.setWidthScalingFactor(w);
        cFontSettings* f = gui.fontSettings();
        QTEST(gui.buttonWidth(), "buttonWidth");
        QTEST(gui.horizontalGap(), "horizontalGap");
        QTEST(gui.buttonHeight(), "buttonHeight");
        QTEST(gui.verticalGap(), "verticalGap");
        QTEST(f->FontScalingFactor(), "fontFactor");
        const QList<int> sizeBased{f->verySmallPixelSize(), f->smallPixelSize(), f->smallerThanNormalPixelSize(),
                                   f->normalPixelSize(),    f->largePixelSize(), f->veryLargePixelSize()};
        QTEST(sizeBased, "sizeBased");
        const QList<int> centric{f->smallWidthCentricPixelSize(),   f->normalWidthCentricPixelSize(),
                                 f->largeWidthCentricPixelSize(),   f->smallHeightCentricPixelSize(),
                                 f->normalHeightCentricPixelSize(), f->largeHeightCentricPixelSize()};
        QTEST(centric, "centric");
    }

    // A factor that is not a number or outside 0 ... 100 is refused with a
    // log: the sizes stay those of the last good factor.
    void hostileFactorIsRefused_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("1.8e11") << 1.8e11;
        QTest::newRow("negative") << -0.5;
        // NaN compares false with everything, so a range check written as "below 0 or above 100"
        // would let it through.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("just above 100") << 100.01;
    }
    void hostileFactorIsRefused()
    {
        QFETCH(double, factor);
        cGuiSettings gui;
        // A good factor other than the start value 1.0 goes in first, so that keeping the last
        // good factor can be told apart from falling back to the default.
        gui.setWidthScalingFactor(1.5);
        LogCapture log;
        gui.setWidthScalingFactor(factor);
        gui.setHeightScalingFactor(factor);
        // One log entry for the refused width and one for the refused height.
        QCOMPARE(log.count(QStringLiteral("scaling factor")), 2);
        QCOMPARE(gui.widthScalingFactor(), 1.5);
        // The height was never set to a good value, so its last good factor is the start value.
        QCOMPARE(gui.heightScalingFactor(), 1.0);
        QCOMPARE(gui.buttonWidth(), 300);
        QCOMPARE(gui.fontSettings()->largeWidthCentricPixelSize(), 54);
        // The upper bound itself is accepted, 200 * 100 = 20000, and the setter still works after
        // a refusal.
        gui.setWidthScalingFactor(100.0);
        QCOMPARE(gui.buttonWidth(), 20000);
    }

    void widthFactorSignalsInOrder()
    {
        cGuiSettings gui;
        QStringList order;
        // Makes one slot per label. The label pointer is copied into the slot because the
        // parameter is gone once this helper returns; order is captured by reference and outlives
        // the emissions below.
        const auto log = [&](const char* name) { return [&order, name] { order.append(name); }; };
        connect(&gui, &cGuiSettings::widthScalingFactorChanged, this, log("factor"));
        connect(gui.fontSettings(), &cFontSettings::smallWidthCentricPixelSizeChanged, this, log("font"));
        // This and the normalPixelSize connection are there to show silence: if either signal
        // fired, its label would appear in the list and the comparison would fail.
        connect(gui.fontSettings(), &cFontSettings::FontScalingFactorChanged, this, log("fontFactor"));
        connect(&gui, &cGuiSettings::buttonWidthChanged, this, log("buttonWidth"));
        connect(&gui, &cGuiSettings::horizontalGapChanged, this, log("horizontalGap"));
        connect(&gui, &cGuiSettings::fixedGapChanged, this, log("fixedGap"));
        connect(gui.fontSettings(), &cFontSettings::normalPixelSizeChanged, this, log("normal"));
        gui.setWidthScalingFactor(1.5);
        // Larger width, height 1.0: the font factor stays, no size-based change.
        QCOMPARE(order, (QStringList{"factor", "font", "buttonWidth", "horizontalGap", "fixedGap"}));
    }

    void sameFactorAgainEmitsNothing()
    {
        cGuiSettings gui;
        gui.setWidthScalingFactor(0.85);
        gui.setHeightScalingFactor(0.9);
        // The spies are made after the first writes, so they count only what the repeated writes
        // emit.
        QSignalSpy any(&gui, &cGuiSettings::widthScalingFactorChanged);
        QSignalSpy height(&gui, &cGuiSettings::heightScalingFactorChanged);
        QSignalSpy button(&gui, &cGuiSettings::buttonWidthChanged);
        QSignalSpy fixed(&gui, &cGuiSettings::fixedGapChanged);
        QSignalSpy font(gui.fontSettings(), &cFontSettings::FontScalingFactorChanged);
        QSignalSpy normal(gui.fontSettings(), &cFontSettings::normalPixelSizeChanged);
        gui.setWidthScalingFactor(0.85);
        gui.setHeightScalingFactor(0.9);
        QCOMPARE(any.count() + height.count() + button.count() + fixed.count() + font.count() + normal.count(), 0);
    }

    // The signal may announce an unchanged value, but it must not be missing when one of the
    // rounded gaps changes.
    void fixedGapFollowsTheSmallerGap()
    {
        cGuiSettings gui;
        QSignalSpy fixed(&gui, &cGuiSettings::fixedGapChanged);
        gui.setWidthScalingFactor(0.5);  // horizontal 5
        QCOMPARE(gui.fixedGap(), 5);
        QCOMPARE(fixed.count(), 1);
        gui.setHeightScalingFactor(2.0);  // vertical 20: the smaller is still 5, yet it signals
        QCOMPARE(gui.fixedGap(), 5);
        QCOMPARE(fixed.count(), 2);
        gui.setHeightScalingFactor(0.3);  // vertical 3
        QCOMPARE(gui.fixedGap(), 3);
        QCOMPARE(fixed.count(), 3);
        // 10 * 0.54 = 5.4 rounds to 5, the gap that 0.5 had already given. The comparison is
        // therefore made on the rounded gap and not on the factor.
        gui.setWidthScalingFactor(0.54);  // horizontal 5 again: no gap change, no signal
        QCOMPARE(fixed.count(), 3);
    }

    void plainPropertiesSignalOnChangeOnly()
    {
        cGuiSettings gui;
        QSignalSpy nav(&gui, &cGuiSettings::navBarYChanged);
        QSignalSpy meters(&gui, &cGuiSettings::metersEnabledChanged);
        QSignalSpy portrait(&gui, &cGuiSettings::isPortraitChanged);
        QSignalSpy faderTest(&gui, &cGuiSettings::isFaderTestChanged);
        QSignalSpy family(gui.fontSettings(), &cFontSettings::normalFamilyChanged);
        // The second pass writes the same values again, so a setter that emits without comparing
        // would raise its count to 2.
        for (int i = 0; i < 2; ++i)
        {
            gui.setNavBarY(12.5);
            gui.setMetersEnabled(false);
            gui.setIsPortrait(true);
            gui.setIsFaderTest(true);
            gui.fontSettings()->setNormalFamily(QStringLiteral("Open Sans"));
        }
        QCOMPARE(nav.count(), 1);
        QCOMPARE(meters.count(), 1);
        QCOMPARE(portrait.count(), 1);
        QCOMPARE(faderTest.count(), 1);
        QCOMPARE(family.count(), 1);
        QCOMPARE(gui.fontSettings()->normalFamily(), QStringLiteral("Open Sans"));
    }

    void safeAreaMarginsAreZero()
    {
        cGuiSettings gui;
        QQuickWindow window;
        // Both no window and a real window must give the same four zero margins.
        for (QQuickWindow* w : {static_cast<QQuickWindow*>(nullptr), &window})
        {
            const QVariantMap margins = gui.safeAreaMargins(w);
            // QVariantMap keeps its keys sorted, hence the alphabetical order.
            QCOMPARE(margins.keys(), (QStringList{"bottom", "left", "right", "top"}));
            for (const QVariant& v : margins)
            {
                // The type is checked as well, since toInt() would also turn a zero stored as a
                // double or a string into 0.
                QCOMPARE(v.typeId(), QMetaType::Int);
                QCOMPARE(v.toInt(), 0);
            }
        }
    }

    void oneInstance()
    {
        cGuiSettings* first = cGuiSettings::QmlInstance();
        QCOMPARE(cGuiSettings::QmlInstance(), first);
        // Deleting the instance must also clear what QmlInstance() remembers. Otherwise the next
        // call would return the dead object and the second delete would free it twice. The two
        // addresses are not compared, because the allocator may reuse the first one.
        delete first;
        cGuiSettings* second = cGuiSettings::QmlInstance();
        QVERIFY(second);
        delete second;
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below it;
// without that include the meta-object code is missing at link time.
QTEST_MAIN(tst_guisettings)
#include "tst_guisettings.moc"
