// What the FX Unit page shows for an FX program parameter: each parameter
// type's value in its unit, never the code the console holds; and every
// parameter of every program has a range and a unit.
#include <QtTest>

#include "mirror/fx/fxtables.h"
#include "processing/fx/fxparamtext.h"

// Checks the text, step and label functions for FX parameters against tables of expected results,
// then walks the program table for gaps. A _data slot fills the rows and Qt Test runs the slot of
// the same name once per row, so a new case is one more row. The two walks take their input from
// GetFXProgParamEntry instead, and gather what lacks a unit or a label into a list, so that one
// run names every gap. No state is kept between the slots.
class tst_fxparamtext : public QObject
{
    Q_OBJECT

private slots:
    void textPerParameterType_data()
    {
        // Names and types of the columns must match the QFETCH calls in textPerParameterType. Qt
        // Test turns the literals streamed into the QString column into QString.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The delay ("Delay", program 35).
        QTest::newRow("215 Delay 454 ms") << 215 << 454 << "454 ms";
        // Type 215 holds plain milliseconds, so code and number shown agree from 5 to 2700.
        QTest::newRow("215 Delay shortest") << 215 << 5 << "5 ms";
        QTest::newRow("215 Delay longest") << 215 << 2700 << "2700 ms";
        // Mode codes count from 0x8000 in steps of 16: 0x8010 is index 1, 0x8020 index 2.
        QTest::newRow("216 Delay Mode 1") << 216 << 0x8010 << "Ping-Pong";
        QTest::newRow("216 Delay Mode 2") << 216 << 0x8020 << "Cross";
        // A percent is 16 codes above 0x8000: 0x81e0 - 0x8000 = 480, and 480 / 16 = 30.
        QTest::newRow("217 Delay Regen 30") << 217 << 0x81e0 << "30 %";
        QTest::newRow("217 Delay Regen top") << 217 << 0x8640 << "100 %";
        // 13653 lies below 0x8000, the code of 0 %, so the text stops at the bottom of the range
        // instead of going negative.
        QTest::newRow("217 Delay Regen raw 13653") << 217 << 13653 << "0 %";
        QTest::newRow("218 Delay Width 80") << 218 << 0x8500 << "80 %";
        // Frequency codes are logarithmic, about 4608 to an octave: 10 kHz (52015) to 20 kHz
        // (56622) is 4607 codes. The text keeps three significant digits, hence 20.0 Hz, 100 Hz
        // and 2.00 kHz.
        QTest::newRow("219 DelayInHPF 100 Hz") << 219 << 21399 << "100 Hz";
        QTest::newRow("219 DelayInHPF 20 Hz") << 219 << 10699 << "20.0 Hz";
        QTest::newRow("219 DelayInHPF 2 kHz") << 219 << 41314 << "2.00 kHz";
        // 10922 is 223 codes above 20 Hz, and 223 / 4608 of an octave is a factor of 1.034: 20.7
        // Hz. Codes under 0x8000 are ordinary values here, unlike for the percent types.
        QTest::newRow("219 DelayInHPF raw 10922") << 219 << 10922 << "20.7 Hz";
        QTest::newRow("219 DelayInHPF below its range") << 219 << 0 << "20.0 Hz";
        QTest::newRow("215 Delay below its range") << 215 << 0 << "5 ms";
        QTest::newRow("220 DelayInLPF 10 kHz") << 220 << 52015 << "10.0 kHz";
        // The three codes under 10 kHz that read as 10 kHz read as it does.
        QTest::newRow("220 DelayInLPF 9995.8 Hz") << 220 << 52011 << "10.0 kHz";
        // 9.9973 kHz rounds to 10.00 at two decimals, so the number of decimals has to follow the
        // rounded value, not the exact one.
        QTest::newRow("220 DelayInLPF 9997.3 Hz") << 220 << 52012 << "10.0 kHz";
        QTest::newRow("220 DelayInLPF 9998.8 Hz") << 220 << 52013 << "10.0 kHz";
        // 9.9943 kHz still rounds to 9.99, which makes this the highest code that keeps two
        // decimals.
        QTest::newRow("220 DelayInLPF 9994.3 Hz") << 220 << 52010 << "9.99 kHz";
        QTest::newRow("220 DelayInLPF 20 kHz") << 220 << 56622 << "20.0 kHz";
        QTest::newRow("221 DlyDampFreq 1 kHz") << 221 << 36707 << "1.00 kHz";
        QTest::newRow("222 DlyDampSlpe") << 222 << 0x8010 << "12 dB/oct";
        QTest::newRow("223 DlyLink off") << 223 << 0x8000 << "Off";
        QTest::newRow("223 DlyLink on") << 223 << 0x8010 << "On";
        QTest::newRow("180 LockGlobal on") << 180 << 0x8010 << "On";
        QTest::newRow("180 LockGlobal off") << 180 << 0x8000 << "Off";
        // 0x80f0 is index 15, one past the dotted whole at index 14, so the last note value is
        // shown.
        QTest::newRow("224 Note above its range") << 224 << 0x80f0 << "6 beats";
        QTest::newRow("225 BPM/MS MODE off") << 225 << 0x8000 << "Off";
        QTest::newRow("226 NoteMode") << 226 << 0x8000 << "Both";
        // Note values: a quarter note's share (sixteenth triplet to dotted whole).
        QTest::newRow("224 Note sixteenth triplet") << 224 << 0x8000 << "1/6 beat";
        QTest::newRow("224 Note dotted sixteenth") << 224 << 0x8030 << "3/8 beat";
        QTest::newRow("224 Note dotted eighth") << 224 << 0x8060 << "3/4 beat";
        QTest::newRow("224 Note quarter") << 224 << 0x8070 << "1 beat";
        // Above one beat the unit turns plural; fractions below it and 1 itself keep "beat".
        QTest::newRow("224 Note half triplet") << 224 << 0x8080 << "4/3 beats";
        QTest::newRow("224 Note dotted whole") << 224 << 0x80e0 << "6 beats";
        // The bucket brigade (program 34).
        QTest::newRow("202 Delay V1") << 202 << 90 << "90 ms";
        QTest::newRow("210 Note V1 eighth") << 210 << 0x8040 << "1/2 beat";
        QTest::newRow("205 DlyLink on") << 205 << 0x8010 << "On";
        // The flanger (program 7), at the program's own starting values.
        QTest::newRow("34 ModLFOSelct") << 34 << 0x8000 << "Sine";
        QTest::newRow("35 ModLFOPhase") << 35 << 0x85a0 << "90\u00b0";
        // The speed is (index + 1) * 0.05 Hz, so index 0 is not a standstill: index 4 gives 0.25
        // Hz and 0x8c70, index 199, gives 10.00 Hz.
        QTest::newRow("33 ModLFOSpeed") << 33 << 0x8040 << "0.25 Hz";
        QTest::newRow("33 ModLFOSpeed top") << 33 << 0x8c70 << "10.00 Hz";
        QTest::newRow("39 Mod Depth") << 39 << 0x8060 << "6 %";
        QTest::newRow("41 Mod Width") << 41 << 0x8640 << "100 %";
        QTest::newRow("42 Mod Regen") << 42 << 0x8100 << "16 %";
        QTest::newRow("44 Mod Type") << 44 << 0x8010 << "Negative";
        QTest::newRow("36 ModPanSpeed") << 36 << 0x8010 << "0.10 Hz";
        QTest::newRow("37 ModPanDepth") << 37 << 0x8000 << "0 %";
        QTest::newRow("43 Mod Mode") << 43 << 0x8010 << "Stereo";
        QTest::newRow("40 ModPredelay") << 40 << 0x8010 << "1 ms";
        QTest::newRow("47 Manual LFO") << 47 << 0x8320 << "50 %";
        // The multiband compressors' and the dynamic EQ's own settings.
        QTest::newRow("135 Trim 0 dB") << 135 << 0x8000 << "0.0 dB";
        // Trim moves 0.5 dB per index around 0x8000: 3 * 0.5 = +1.5 dB, and 0x7e80 is 24 indexes
        // below, -12.0 dB. Values above zero carry a plus sign, zero itself none.
        QTest::newRow("135 Trim +1.5 dB") << 135 << 0x8030 << "+1.5 dB";
        QTest::newRow("135 Trim bottom") << 135 << 0x7e80 << "-12.0 dB";
        QTest::newRow("119 Dyn EQ Trim top") << 119 << 0x8180 << "+12.0 dB";
        // The factor doubles every 8 indexes from 0.25: index 8 gives 0.50, index 16 gives 1.00
        // and index 32 gives 4.00.
        QTest::newRow("122 Attack step 8") << 122 << 0x8080 << "\u00d70.50";
        QTest::newRow("122 Attack bottom") << 122 << 0x8000 << "\u00d70.25";
        QTest::newRow("122 Attack top") << 122 << 0x8200 << "\u00d74.00";
        QTest::newRow("123 Release step 16") << 123 << 0x8100 << "\u00d71.00";
        QTest::newRow("131 Type") << 131 << 0x8010 << "RMS";
        QTest::newRow("132 Soft Knee on") << 132 << 0x8010 << "On";
        QTest::newRow("116 Band In off") << 116 << 0x8000 << "Off";
        // The codes of the table's other units.
        QTest::newRow("124 Gain bottom") << 124 << 0x7f40 << "-6.0 dB";
        QTest::newRow("124 Gain top") << 124 << 0x8240 << "+18.0 dB";
        QTest::newRow("1 Predelay top") << 1 << 0x8aa0 << "170 ms";
        // 0xa2e9 is no multiple of 16 above 0x8000: the decay time does not count in indexes, and
        // steps_data expects no step for it.
        QTest::newRow("2 Decay Time top") << 2 << 0xa2e9 << "10.00 s";
        QTest::newRow("45 Delay Left bottom") << 45 << 22038 << "5.00 ms";
        // Level has 256 codes per dB where Trim has 32: 0x8000 - 0x5800 = 10240, and 10240 / 256 =
        // 40.
        QTest::newRow("11 Level bottom") << 11 << 0x5800 << "-40.0 dB";
        QTest::newRow("5 LF Cut bottom") << 5 << 0x29aa << "19.9 Hz";
        // 0x8f63 is 36707, the code that also reads 1.00 kHz for type 221.
        QTest::newRow("15 LF XOver top") << 15 << 0x8f63 << "1.00 kHz";
        // Without a range the number held is all there is.
        QTest::newRow("26 Delay Regen, no range") << 26 << 13653 << "13653";
        QTest::newRow("0 Null") << 0 << 7 << "7";
        // A type past either end of the table gives the bare number, so the lookup has to check
        // for negative types as well as large ones.
        QTest::newRow("239 outside the table") << 239 << 5 << "5";
        QTest::newRow("-1 outside the table") << -1 << 5 << "5";
    }
    void textPerParameterType()
    {
        QFETCH(int, type);
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(FXParamText(type, value), text);
    }

    void steps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("step");
        QTest::newRow("217 Delay Regen") << 217 << 16;
        QTest::newRow("224 Note") << 224 << 16;
        QTest::newRow("135 Trim") << 135 << 16;
        QTest::newRow("122 Attack") << 122 << 16;
        // Codes of type 215 are milliseconds, so a step of 16 would skip 15 delays between two
        // settings.
        QTest::newRow("215 Delay") << 215 << 1;
        // An FX program's settings move by one index, 16, the switches from
        // 0x8000 (off) to 0x8010 (on) among them.
        QTest::newRow("223 DlyLink") << 223 << 16;
        QTest::newRow("180 LockGlobal") << 180 << 16;
        QTest::newRow("225 BPM/MS MODE") << 225 << 16;
        QTest::newRow("216 Delay Mode") << 216 << 16;
        QTest::newRow("218 Delay Width") << 218 << 16;
        QTest::newRow("222 DlyDampSlpe") << 222 << 16;
        QTest::newRow("226 NoteMode") << 226 << 16;
        QTest::newRow("33 ModLFOSpeed") << 33 << 16;
        QTest::newRow("35 ModLFOPhase") << 35 << 16;
        QTest::newRow("40 ModPredelay") << 40 << 16;
        QTest::newRow("43 Mod Mode") << 43 << 16;
        QTest::newRow("47 Manual LFO") << 47 << 16;
        QTest::newRow("202 Delay V1") << 202 << 1;
        // Step 0 means no fixed step: the logarithmic frequencies, the decay time and type 26,
        // which has no range. Adding it to a value would not move the value.
        QTest::newRow("221 DlyDampFreq") << 221 << 0;
        QTest::newRow("219 DelayInHPF") << 219 << 0;
        QTest::newRow("2 Decay Time") << 2 << 0;
        QTest::newRow("26 no range") << 26 << 0;
    }
    void steps()
    {
        QFETCH(int, type);
        QFETCH(int, step);
        QCOMPARE(FXParamStep(type), step);
    }

    // Every parameter a program lists has a range and reads in a unit
    // (program 18, the console's parameter test, excepted: its 24 test
    // parameters have neither).
    void everyProgramParameterHasAUnit()
    {
        QStringList bare;
        // Counting keeps the check from passing on an empty table and makes a parameter added to
        // or dropped from a program show up.
        int counted = 0;
        for (int program = 0; program < IFX_PROG_TYPE_COUNT; ++program)
        {
            if (program == 18)
                continue;
            for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
            {
                const int type = int(GetFXProgParamEntry(program, i).mParamType);
                // Type 0 marks an unused index. Lists have gaps (program 34 has 7 parameters, one
                // of them at index 16), so the walk goes on to the next index instead of ending.
                if (type == 0)
                    continue;
                ++counted;
                const sFXParamTypeInfo& info = GetFXParamTypeInfo(type);
                // Equal ends count as no range too. The entry is noted rather than failed at once,
                // so the walk reaches the remaining programs.
                if (info.mMin >= info.mMax || FXParamKind(type) == eFXParamKind::Raw)
                    bare << QStringLiteral("program %1 parameter %2 (type %3)").arg(program).arg(i).arg(type);
            }
        }
        // Flanger 12, bucket brigade 7, delay 15, dynamic EQ 7, the two
        // multiband compressors 13 and 11.
        QCOMPARE(counted, 65);
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1Char('\n'))));
    }

    // A control's label in words, with its side, and its band numbered as
    // the band buttons count them (from 1; the three-band compressor has no
    // second band of the four's, so its last band is its third).
    void labels_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::newRow("35/0 Delay Left") << 35 << 0 << "Delay left";
        QTest::newRow("35/1 Delay Right") << 35 << 1 << "Delay right";
        QTest::newRow("35/5 DelayInHPF") << 35 << 5 << "Input high-pass";
        QTest::newRow("35/8 DlyDampSlpe") << 35 << 8 << "Damping slope";
        QTest::newRow("35/9 DlyLink") << 35 << 9 << "Link";
        QTest::newRow("35/10 LockGlobal") << 35 << 10 << "Lock to global";
        QTest::newRow("35/12 Note Right") << 35 << 12 << "Note right";
        QTest::newRow("35/13 BPM/MS MODE") << 35 << 13 << "BPM mode";
        QTest::newRow("35/14 NoteMode") << 35 << 14 << "Note mode";
        QTest::newRow("34/4 DlyLink") << 34 << 4 << "Link";
        QTest::newRow("34/13 BPM/MS MODE") << 34 << 13 << "BPM mode";
        QTest::newRow("34/14 Note V1 Left") << 34 << 14 << "Note left";
        QTest::newRow("34/16 LockGlobal") << 34 << 16 << "Lock to global";
        QTest::newRow("7/2 ModLFOSpeed") << 7 << 2 << "LFO speed";
        QTest::newRow("7/11 ModPredelay") << 7 << 11 << "Pre-delay";
        // The table counts bands from 0 and the label from 1, so Band 0 at index 24 becomes "Band
        // 1 in".
        QTest::newRow("28/24 Band In DynEQ4 Band 0") << 28 << 24 << "Band 1 in";
        QTest::newRow("28/27 Band In DynEQ4 Band 3") << 28 << 27 << "Band 4 in";
        QTest::newRow("28/34 SideChain") << 28 << 34 << "Side chain";
        QTest::newRow("29/28 Attack MultiBC Band 0") << 29 << 28 << "Band 1 attack";
        QTest::newRow("29/31 Attack MultiBC Band 3") << 29 << 31 << "Band 4 attack";
        QTest::newRow("29/35 Release MultiBC Band 3") << 29 << 35 << "Band 4 release";
        QTest::newRow("30/29 Attack MultiBC Band 1") << 30 << 29 << "Band 2 attack";
        QTest::newRow("30/30 Attack MultiBC Band 3") << 30 << 30 << "Band 3 attack";
        QTest::newRow("30/34 Release MultiBC Band 3") << 30 << 34 << "Band 3 release";
        QTest::newRow("29/36 Link State") << 29 << 36 << "Link";
        // The test parameters are numbered by index - 23: index 24 is Test 1 and index 47 is Test
        // 24.
        QTest::newRow("18/24 TestParamLG") << 18 << 24 << "Test 1";
        QTest::newRow("18/47 TestParamLG") << 18 << 47 << "Test 24";
        // An unused index, a program without a list and an index or program outside the table all
        // give the same empty text.
        QTest::newRow("35/15 nothing") << 35 << 15 << "";
        QTest::newRow("3/0 Hall lists nothing") << 3 << 0 << "";
        QTest::newRow("35/48 outside") << 35 << 48 << "";
        QTest::newRow("200/0 outside the table") << 200 << 0 << "";
    }
    void labels()
    {
        QFETCH(int, program);
        QFETCH(int, index);
        QFETCH(QString, label);
        QCOMPARE(FXParamLabel(program, index), label);
    }

    // Every parameter a program lists has a label in words.
    void everyProgramParameterHasWords()
    {
        // Program 18 is not skipped here: its test parameters have labels although they have no
        // unit.
        QStringList bare;
        for (int program = 0; program < IFX_PROG_TYPE_COUNT; ++program)
            for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
                if (GetFXProgParamEntry(program, i).mParamType != 0 && FXParamLabel(program, i).isEmpty())
                    bare << QStringLiteral("program %1 parameter %2").arg(program).arg(i);
        QVERIFY2(bare.isEmpty(), qPrintable(bare.join(QLatin1Char('\n'))));
    }
};

// The functions under test only return strings and numbers, so an application object without a GUI
// is enough.
QTEST_GUILESS_MAIN(tst_fxparamtext)
#include "tst_fxparamtext.moc"
