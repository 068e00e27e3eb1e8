/*
 * Checks the numeric conversions of the wire code: CRC-32, the 16-bit codes for frequency, time
 * and gain, and byte to boolean. Most checks are table driven: Qt Test runs a slot once for each
 * row its _data slot adds, and QFETCH finds a value by the column name, so both names must match.
 * Encoding is checked for clamping and truncation and decoding at neighbouring codes, which
 * together fix both the scale and the rounding. The tests share no state and can run in any order.
 */
#include "protocol/wire/codes.h"
#include "support/logcapture.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <vector>

class tst_codes : public QObject
{
    Q_OBJECT
private slots:
    void crc()
    {
        const char* s = "123456789";
        // This is the well-known CRC-32 check value for these nine digits, so it fixes the
        // polynomial, the bit order and the final inversion at once.
        QCOMPARE(Crc32(reinterpret_cast<const UBYTE*>(s), 9), 0xCBF43926u);
        QCOMPARE(Crc32(nullptr, 0), 0u);
        // The running value starts at 0 and ends as the finished CRC, so any inversion happens
        // inside the step and the caller adds none.
        ULONG v = 0;
        for (int i = 0; i < 9; ++i)
            v = Crc32UpdateByte(v, UBYTE(s[i]));
        QCOMPARE(v, 0xCBF43926u);
    }

    // The bulk CRC (zlib) and the per-byte step agree however the bytes are
    // split, so images checked either way give the same checksum.
    void crcAgreement()
    {
        std::vector<UBYTE> bytes(131072);
        uint32_t x = 12345;
        for (auto& b : bytes)
        {
            // A fixed seed gives the same bytes on each run. Bits 16 to 23 are used because the
            // low bits of such a generator repeat after short periods.
            x = x * 1103515245u + 12345u;
            b = UBYTE(x >> 16);
        }
        ULONG perByte = 0;
        for (UBYTE b : bytes)
            perByte = Crc32UpdateByte(perByte, b);
        QCOMPARE(Crc32(bytes.data(), bytes.size()), perByte);
        // One running value passes through both routines: 20 and 1000 bytes in bulk, 980 bytes
        // singly, then the remaining 129072 in bulk.
        ULONG split = Crc32Update(0, bytes.data(), 20);
        split = Crc32Update(split, bytes.data() + 20, 1000);
        for (size_t i = 1020; i < 2000; ++i)
            split = Crc32UpdateByte(split, bytes[i]);
        split = Crc32Update(split, bytes.data() + 2000, bytes.size() - 2000);
        QCOMPARE(split, perByte);
        // Zero bytes must keep the running value. zlib's crc32 returns its start value for a null
        // buffer, so this case can't simply be passed on to it.
        QCOMPARE(Crc32Update(perByte, nullptr, 0), perByte);
    }

    void freq_data()
    {
        QTest::addColumn<double>("hz");
        QTest::addColumn<int>("code");
        QTest::newRow("20 Hz") << 20.0 << 10699;
        QTest::newRow("1 kHz") << 1000.0 << 36706;
        // 20000 Hz lies between code 56621 (19997.66 Hz) and 56622 (20000.67 Hz), nearer the upper
        // one, so 56621 shows that the code is truncated.
        QTest::newRow("20 kHz") << 20000.0 << 56621;
        QTest::newRow("4 Hz") << 4.0 << 0;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -5.0 << 0;
        QTest::newRow("below scale") << 1.0 << 0;
        // NaN fails every ordered comparison, so range checks written as "less than" let it
        // through to the integer conversion.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
        QTest::newRow("above scale") << 1e9 << 65535;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 65535;
    }
    void freq()
    {
        QFETCH(double, hz);
        QFETCH(int, code);
        QCOMPARE(int(HzToFreqCode(hz)), code);
    }

    void freqBack()
    {
        // The formula holds: 56621 is 19997.66 Hz, 56622 about 20000.7 Hz.
        QVERIFY(std::abs(FreqCodeToHz(56621) - 19997.66) < 0.01);
        // The scale is 4 Hz times about 1.00015 per code, which makes one step about 3 Hz wide
        // here.
        QVERIFY(std::abs(FreqCodeToHz(56622) - 20000.67) < 0.01);
        QVERIFY(std::abs(FreqCodeToHz(10699) - 20.0) < 0.01);
    }

    void time_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("code");
        // Truncated as well: code 35748 already decodes to 1.00004 s, so 1 s stays at 35747.
        QTest::newRow("1 s") << 1.0 << 35747;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -1.0 << 0;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
        QTest::newRow("above scale") << 1e9 << 65535;
    }
    void time()
    {
        QFETCH(double, seconds);
        QFETCH(int, code);
        QCOMPARE(int(SecondsToTimeCode(seconds)), code);
    }

    void timeBack()
    {
        // Code 0 means exactly zero seconds, while the scale itself starts at code 1 with one
        // microsecond.
        QCOMPARE(TimeCodeToSeconds(0), 0.0);
        QVERIFY(std::abs(TimeCodeToSeconds(1) - 1e-6) < 1e-15);
        QVERIFY(std::abs(TimeCodeToSeconds(35748) - 1.00004) < 1e-5);
    }

    void boolConversion()
    {
        LogCapture log;
        QCOMPARE(UBYTEToBool(0), false);
        QCOMPARE(UBYTEToBool(1), true);
        QCOMPARE(log.lines().size(), 0);
        QCOMPARE(UBYTEToBool(2), true);
        QCOMPARE(log.count("Bad conversion to boolean for UBYTE with value 0x2"), 1);
        QCOMPARE(UBYTEToBool(0xFF), true);
        // The second bad value is logged too, so the report is not limited to the first one.
        QCOMPARE(log.lines().size(), 2);
        QVERIFY(
            log.lines().last().startsWith("\x1b[0;31mERROR: Bad conversion to boolean for UBYTE with value 0xFF\t("));
    }

    void gainCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("db");
        QTest::newRow("0 dB") << 0x8000 << 0.0;
        // Sixteen code units around 0x8000 make one step of 0.5 dB.
        QTest::newRow("one step up") << 0x8010 << 0.5;
        QTest::newRow("one step down") << 0x7ff0 << -0.5;
        QTest::newRow("0x8018") << 0x8018 << 0.5;
        QTest::newRow("0x7fe0") << 0x7fe0 << -1.0;
        // Eight units below the centre are half a step. A right shift would round down to -0.5 dB,
        // so this row needs a division that drops the fraction.
        QTest::newRow("half a step down truncates toward zero") << 0x7ff8 << 0.0;
        QTest::newRow("bottom") << 0x0000 << -1024.0;
        // 32767 / 16 gives 2047 whole steps, or 1023.5 dB, one step less than the range below the
        // centre.
        QTest::newRow("top") << 0xffff << 1023.5;
    }
    void gainCode()
    {
        QFETCH(int, code);
        QFETCH(double, db);
        QCOMPARE(GainCodeToDb(UWORD(code)), db);
    }

    void timeCodeLimits()
    {
        // The lowest step of the scale must not be lost to truncation and fall to 0.
        QCOMPARE(int(SecondsToTimeCode(1e-6)), 1);
        QVERIFY(std::abs(TimeCodeToSeconds(65535) - 99.9e3) < 0.1e3);
        QCOMPARE(int(SecondsToTimeCode(std::numeric_limits<double>::infinity())), 65535);
        QCOMPARE(int(SecondsToTimeCode(-std::numeric_limits<double>::infinity())), 0);
        QCOMPARE(int(HzToFreqCode(-std::numeric_limits<double>::infinity())), 0);
        QVERIFY(std::abs(FreqCodeToHz(65535) - 76.4e3) < 0.1e3);
        QCOMPARE(FreqCodeToHz(0), 4.0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
QTEST_MAIN(tst_codes)
#include "tst_codes.moc"
