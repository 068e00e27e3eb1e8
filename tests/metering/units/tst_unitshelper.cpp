// The value texts of every unit and the value conversions.
#include <QTest>
#include <limits>

#include "metering/units/unitshelper.h"
#include "support/logcapture.h"

using U = cUnitsHelper;

// Compares the text shown for a raw value in each unit, and the conversions between raw codes and
// real quantities, against fixed expectations. The main table passes value, unit and exponent to
// getStringForValue and also demands an empty log, so valid input must stay silent. Separate tests
// cover the inputs that must be logged: units outside the table and list indices out of range. One
// helper object serves all tests, as the calls do not depend on each other.
class tst_unitshelper : public QObject
{
    Q_OBJECT

    cUnitsHelper units;

private slots:
    void texts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("exponent");
        QTest::addColumn<QString>("text");

        // Stores the unit as int to match the column type; texts() casts it back.
        const auto row = [](const char* name, int value, U::eUnit unit, int exponent, const QString& text)
        { QTest::newRow(name) << value << int(unit) << exponent << text; };

        row("no units", -12, U::NO_UNITS, 3, "-12");
        row("gain 0 dB, 1 decimal", 0x8000, U::GAIN_OFFSET_DB, 1, "0.0 dB");
        // Gains are (value - 0x8000) / 256 dB. 0x7F80 is -128 / 256 = -0.5, and with no decimals
        // it goes down to -1, not towards zero.
        row("gain -0.5 dB rounds down", 0x7F80, U::GAIN_OFFSET_DB, 0, "-1 dB");
        row("gain no signal", 0, U::GAIN_OFFSET_DB, 1, "-Inf dB");
        // A negative number of decimals is answered with a fixed text instead of being passed to
        // the formatter.
        row("gain negative decimals", 0x8000, U::GAIN_OFFSET_DB, -1, "INVALID");
        row("gain +0.125 dB, 2 decimals", 0x8020, U::GAIN_OFFSET_DB, 2, "0.12 dB");
        row("gain +10 dB", 0x8A00, U::GAIN_OFFSET_DB, 1, "10.0 dB");
        row("gain no units", 0x7F80, U::GAIN_OFFSET_DB_NO_UNITS, 1, "-0.5");
        row("gain no units never -0", 0x7FFF, U::GAIN_OFFSET_DB_NO_UNITS, 0, "-1");
        row("force zero +0.125 dB", 0x8020, U::GAIN_OFFSET_DB_FORCE_ZERO, 2, "0.00 dB");
        // A small gain of either sign becomes a plain zero without a minus, while -0.5 dB in the
        // next row keeps its value.
        row("force zero -0.125 dB", 0x7FE0, U::GAIN_OFFSET_DB_FORCE_ZERO, 2, "0.00 dB");
        row("force zero -0.5 dB", 0x7F80, U::GAIN_OFFSET_DB_FORCE_ZERO, 1, "-0.5 dB");
        // The same -0.5 dB as above, but cut towards zero here. The result must not read as -0.
        row("kx rounding truncates, never -0", 0x7F80, U::GAIN_OFFSET_DB_KX_ROUNDING, 0, "0 dB");
        row("kx rounding 1 decimal", 0x7F80, U::GAIN_OFFSET_DB_KX_ROUNDING, 1, "-0.5 dB");
        row("kx rounding invalid", 0x7F80, U::GAIN_OFFSET_DB_KX_ROUNDING, -2, "INVALID");
        // The pad takes off 20 dB before the cut: -0.5 - 20 = -20.5, shown as -20.
        row("padded kx rounding", 0x7F80, U::PADDED_GAIN_OFFSET_DB_KX_ROUNDING, 0, "-20 dB");
        // The switch to kHz must allow for rounding: 999.65 without decimals would otherwise read
        // 1000 Hz.
        row("freq 999.65 Hz", 36704, U::FREQ_HZ, 0, "1.00 kHz");
        row("freq 999 Hz", 36700, U::FREQ_HZ, 0, "999 Hz");
        row("freq 99.4 Hz", 21359, U::FREQ_HZ, 0, "99.4 Hz");
        row("freq 15 kHz", 54710, U::FREQ_HZ, 0, "15.0 kHz");
        row("freq 9994.3 Hz", 52010, U::FREQ_HZ, 0, "9.99 kHz");
        // 9.9958 kHz rounds up to 10.00 and keeps two decimals, although 15 kHz is shown with one.
        // The decimals follow the value before rounding.
        row("freq 9995.8 Hz", 52011, U::FREQ_HZ, 0, "10.00 kHz");
        row("freq 9997.3 Hz", 52012, U::FREQ_HZ, 0, "10.00 kHz");
        row("freq 9998.8 Hz", 52013, U::FREQ_HZ, 0, "10.00 kHz");
        row("fx freq 9995.8 Hz", 52011, U::FX_FREQ_L20HZ_OFF, 0, "10.00 kHz");
        row("fx freq below 20 Hz", 10698, U::FX_FREQ_L20HZ_OFF, 0, "Off");
        row("fx freq 15 kHz", 54710, U::FX_FREQ_L20HZ_OFF, 0, "15.0 kHz");
        row("time 1 s", 35747 + 1, U::TIME_SEC, 9, "1.00 s");
        row("time 0 code", 0, U::TIME_SEC, 0, QString::fromUtf8("0.00 \u00b5s"));
        // Milliseconds are rounded to the nearest second: 187499 stays at 7 s and 187500 moves on
        // to 8 s.
        row("clock 3:07.499", 187499, U::TIME_HHMMSS, 0, "00:03:07");
        row("clock 3:07.5", 187500, U::TIME_HHMMSS, 0, "00:03:08");
        // Hours run past 24 and may take three digits.
        row("clock 100 h", 360000000, U::TIME_HHMMSS, 0, "100:00:00");
        // Delays count 96000 samples a second, so 960 samples are 10 ms.
        row("delay 960 samples ms", 960, U::DELAY_TIME_MS, 2, "10.00 ms");
        row("delay samples", 960, U::DELAY_TIME_SAMPLES, 0, "960 S");
        // 1000 samples are 10.417 ms, and the nearest quarter is 10.50.
        row("delay quarter ms", 1000, U::DELAY_TIME_QUARTER_MS, 2, "10.50 ms");
        // For distances the exponent argument is the speed of sound in metres per second, not a
        // number of decimals. 96000 samples are one second, hence 343 m; the next row uses 1 m/s
        // to get 1 m, or 3.28 ft.
        row("distance metres", 96000, U::DISTANCE_METERS, 343, "343.00 m");
        row("distance feet", 96000, U::DISTANCE_FEET, 1, "3.28 ft");
        // The code stands for 21.5 degrees; the half is dropped and the decimal is shown as 0.
        row("celsius", 32768 + 256 * 21 + 128, U::TEMP_CELCIUS, 0, QString::fromUtf8("21.0\u00b0C"));
        row("fahrenheit", 32768 + 256 * 100, U::TEMP_FARENHEIT, 0, QString::fromUtf8("212.0\u00b0F"));
        // Without a list this unit gives an empty text and no log line, unlike an index outside a
        // given list.
        row("string array alone", 0, U::STRING_ARRAY, 0, "");
        // Effect values move 16 codes a step around 32768, so 48 below is step -3.
        row("fx linear step", 32768 - 16 * 3, U::FX_LINEAR_OFFSET, 0, "-3");
        row("fx linear decimals", 32768 + 8, U::FX_LINEAR_OFFSET, 1, "0.5");
        // Five half steps are 2.5 dB, cut to 2 when no decimals are asked for.
        row("fx half dB whole", 32768 + 16 * 5, U::FX_LINEAR_OFFSET_HALFDB, 0, "2");
        row("fx half dB decimals", 32768 + 16 * 5, U::FX_LINEAR_OFFSET_HALFDB, 1, "2.5");
        row("fx time ms", 32768 + 16 * 7, U::FX_LINEAR_OFFSET_TIME_MS, 1, "7.0 ms");
        row("fx gain -40 dB off", 22528, U::FX_GAIN_M40DB_OFF, 1, "Off");
        row("fx gain just below -40 dB", 22527, U::FX_GAIN_M40DB_OFF, 1, "-40.0 dB");
        row("fx gain 0 dB", 0x8000, U::FX_GAIN_M40DB_OFF, 1, "0.0 dB");
        row("dyneq width 0", 32768, U::FX_DYNEQ_WIDTHS, 0, "2.25 oct");
        // Step 32 is the last width. Steps 33 and -1 give an empty text instead of reading outside
        // the table.
        row("dyneq width 32", 32768 + 16 * 32, U::FX_DYNEQ_WIDTHS, 0, "1/9 oct");
        row("dyneq width 33", 32768 + 16 * 33, U::FX_DYNEQ_WIDTHS, 0, "");
        row("dyneq width -1", 32768 - 16, U::FX_DYNEQ_WIDTHS, 0, "");
        row("dyneq shelf 0", 32768, U::FX_DYNEQ_WIDTHS_SHELF, 0, "Shelf");
        row("dyneq shelf 1", 32768 + 16, U::FX_DYNEQ_WIDTHS_SHELF, 0, "2.1 oct");
        row("ratio 0", 32768, U::FX_MULTI_B_COMP_RATIO, 0, "1 :1");
        row("ratio 52", 32768 + 16 * 52, U::FX_MULTI_B_COMP_RATIO, 0, "20 :1");
        row("ratio 53", 32768 + 16 * 53, U::FX_MULTI_B_COMP_RATIO, 0, "");
        // -1 / 16 is cut to 0, so this code still selects the first ratio.
        row("ratio truncates to 0", 32767, U::FX_MULTI_B_COMP_RATIO, 0, "1 :1");
        row("scene crossfade", 2500, U::SCENE_XFADE_TIME, 1, "2.5 s");
        // Values from QML at the ends of int: no overflow.
        row("FX step of INT_MIN", std::numeric_limits<int>::min(), U::FX_LINEAR_OFFSET, 0, "-134219776");
        // (2147483647 - 32768) / 16 is cut to 134215679, and half of that to 67107839. At the
        // INT_MIN end the subtraction itself leaves the 32-bit range, so it needs a wider type.
        row("FX half step of INT_MAX", std::numeric_limits<int>::max(), U::FX_LINEAR_OFFSET_HALFDB, 0, "67107839");
    }
    void texts()
    {
        QFETCH(int, value);
        QFETCH(int, unit);
        QFETCH(int, exponent);
        QFETCH(QString, text);
        LogCapture log;
        QCOMPARE(units.getStringForValue(value, U::eUnit(unit), exponent), text);
        QCOMPARE(log.lines(), QStringList());
    }

    void unitOutsideTableIsLoggedAndEmpty_data()
    {
        QTest::addColumn<int>("unit");
        // The count is the first number past the real units, so it has to be refused like any
        // other unknown one.
        QTest::newRow("count") << int(U::NUMBER_OF_UNIT_TYPES);
        QTest::newRow("above") << 99;
        QTest::newRow("negative") << -1;
    }
    void unitOutsideTableIsLoggedAndEmpty()
    {
        QFETCH(int, unit);
        LogCapture log;
        QCOMPARE(units.getStringForValue(0x8000, U::eUnit(unit), 1), QString());
        QCOMPARE(log.count(QStringLiteral("KoUnitsHelper unhandled unit: %1").arg(unit)), 1);
    }

    void stringArray()
    {
        const QStringList list = {"A", "B"};
        LogCapture log;
        QCOMPARE(units.getStringForValue(1, U::STRING_ARRAY, 0, list), QStringLiteral("B"));
        QCOMPARE(log.count("STRING_ARRAY - Out of range"), 0);
        QCOMPARE(units.getStringForValue(2, U::STRING_ARRAY, 0, list), QString());
        QCOMPARE(units.getStringForValue(-1, U::STRING_ARRAY, 0, list), QString());
        // Two, one for each failed lookup: index 2, just past the end, and index -1.
        QCOMPARE(log.count("STRING_ARRAY - Out of range"), 2);
        // Any other unit ignores the list.
        QCOMPARE(units.getStringForValue(0x8000, U::GAIN_OFFSET_DB, 1, list), QStringLiteral("0.0 dB"));
    }

    void conversions()
    {
        // -1 step is 32768 - 16 = 32752, and fxToSigned turns it back below.
        QCOMPARE(units.fxToOffset(-1), UWORD(32752));
        QCOMPARE(units.fxToOffset(0), UWORD(32768));
        QCOMPARE(units.fxToSigned(32752), SWORD(-1));
        QCOMPARE(units.fxToSigned(32767), SWORD(0));
        QCOMPARE(units.fxToSigned(32768 + 16 * 52), SWORD(52));
        QCOMPARE(units.delayTimeToUWORD(0.01), UWORD(960));
        // One second is 96000 samples, more than 16 bits hold. The result keeps the low 16 bits,
        // 30464, and is not clamped to 65535.
        QCOMPARE(units.delayTimeToUWORD(1.0), UWORD(96000 & 0xFFFF));
        // NaN and numbers far beyond the integer range have no defined integer conversion, so both
        // must be caught and give 0.
        QCOMPARE(units.delayTimeToUWORD(std::nan("")), UWORD(0));
        QCOMPARE(units.delayTimeToUWORD(1e300), UWORD(0));
        QCOMPARE(units.timeToUWORD(0), UWORD(0));
        QCOMPARE(units.uwordToTime(0), 0.0);
        // Time codes must survive the way to seconds and back without losing a step to rounding.
        QCOMPARE(units.timeToUWORD(units.uwordToTime(35748)), UWORD(35748));
    }

    void enumeratorsAreNamed()
    {
        const QMetaEnum e = QMetaEnum::fromType<U::eUnit>();
        QCOMPARE(e.keyCount(), 28);
        // keyToValue returns -1 for an unknown name, so a renamed unit fails here as well as a
        // renumbered one.
        QCOMPARE(e.keyToValue("SCENE_XFADE_TIME"), 26);
        QCOMPARE(e.keyToValue("FX_MULTI_B_COMP_RATIO"), 25);
    }
};

QTEST_GUILESS_MAIN(tst_unitshelper)
#include "tst_unitshelper.moc"
