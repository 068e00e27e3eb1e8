// The QML types for 32-bit unsigned values: bit operations right above
// 2^31, and refused arguments logged without effect.
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>

#include "services/gui/uint32.h"
#include "support/logcapture.h"

// A refusal shows in two forms here: the calculator hands back 0, false or an empty string, while
// the holder keeps the value it had. Two tests also count the log lines, one for each refused
// call.
class tst_uint32 : public QObject
{
    Q_OBJECT

private slots:
    void calculator_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("result");
        QTest::newRow("or above 2^31") << "or" << 2147483648.0 << 1.0 << 2147483649.0;
        // 4026531840 is 0xF0000000, so the mask keeps the four highest bits of 0xFFFFFFFF.
        QTest::newRow("and of the top bits") << "and" << 4294967295.0 << 4026531840.0 << 4026531840.0;
        QTest::newRow("xor") << "xor" << 4294967295.0 << 1.0 << 4294967294.0;
        QTest::newRow("not 0") << "not" << 0.0 << 0.0 << 4294967295.0;
        QTest::newRow("left into the top bit") << "left" << 1.0 << 31.0 << 2147483648.0;
        QTest::newRow("left out of the word") << "left" << 2147483648.0 << 1.0 << 0.0;
        QTest::newRow("right without the sign") << "right" << 4294967295.0 << 28.0 << 15.0;
        // In C++ a 32-bit value shifted by 32 is undefined, so the calculator has to give this 0
        // by a rule of its own.
        QTest::newRow("right by 32") << "right" << 4294967295.0 << 32.0 << 0.0;
        QTest::newRow("set the top bit") << "set" << 0.0 << 31.0 << 2147483648.0;
        // From here on the arguments are refused and the result is 0, which a valid call can also
        // return, as when a bit is shifted out of the word.
        QTest::newRow("negative refused") << "or" << -1.0 << 1.0 << 0.0;
        QTest::newRow("2^32 refused") << "and" << 4294967296.0 << 1.0 << 0.0;
        QTest::newRow("fraction refused") << "xor" << 1.5 << 1.0 << 0.0;
        QTest::newRow("NaN refused") << "not" << std::nan("") << 0.0 << 0.0;
        QTest::newRow("bit 32 refused") << "set" << 1.0 << 32.0 << 0.0;
    }
    void calculator()
    {
        QFETCH(QString, operation);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, result);
        const cUInt32Calculator calc;
        // The cap comes before the conversion because a double beyond the range of int, such as
        // 4026531840, has no defined int value. 64 is still past the last bit, so a count that is
        // too large stays too large.
        const int n = int(std::min(b, 64.0));  // the bit count of the shifts and setBit
        // No 32-bit unsigned result is -1, so a row whose operation matches no branch fails at the
        // comparison.
        double got = -1.0;
        if (operation == "or")
            got = calc.bitOr(a, b);
        else if (operation == "and")
            got = calc.bitAnd(a, b);
        else if (operation == "xor")
            got = calc.bitXor(a, b);
        else if (operation == "not")
            got = calc.bitNot(a);
        else if (operation == "left")
            got = calc.shiftLeft(a, n);
        else if (operation == "right")
            got = calc.shiftRight(a, n);
        else if (operation == "set")
            got = calc.setBit(a, n, true);
        QCOMPARE(got, result);
    }

    void calculatorTestsAndWritesBits()
    {
        const cUInt32Calculator calc;
        QVERIFY(calc.testBit(2147483648.0, 31));
        QVERIFY(!calc.testBit(2147483647.0, 31));
        QCOMPARE(calc.setBit(4294967295.0, 0, false), 4294967294.0);
        QCOMPARE(calc.toHex(2882400018.0), QStringLiteral("0xABCDEF12"));
        // Capture starts after the accepted calls, so the two lines counted belong to the two
        // refusals.
        LogCapture log;
        QVERIFY(!calc.testBit(1.0, -1));
        QCOMPARE(calc.toHex(-2.0), QString());
        QCOMPARE(log.lines().size(), 2);
    }

    void holderKeepsItsValueOnARefusal()
    {
        cUInt32 word;
        QSignalSpy changed(&word, &cUInt32::valueChanged);
        word.setValue(4294967295.0);
        QCOMPARE(word.value(), 4294967295.0);
        QCOMPARE(word.hex(), QStringLiteral("0xFFFFFFFF"));
        // Setting the same value again emits nothing, hence still one signal.
        word.setValue(4294967295.0);
        QCOMPARE(changed.count(), 1);
        LogCapture log;
        word.setValue(-1.0);
        word.setValue(std::numeric_limits<double>::infinity());
        word.setBit(40, true);
        QCOMPARE(log.lines().size(), 3);
        QCOMPARE(word.value(), 4294967295.0);
        QCOMPARE(changed.count(), 1);
        // Clearing bit 31 of 0xFFFFFFFF leaves 0x7FFFFFFF, which is 2147483647, and announces the
        // change just as setValue does.
        word.setBit(31, false);
        QCOMPARE(word.value(), 2147483647.0);
        QVERIFY(!word.testBit(31));
        QVERIFY(word.testBit(30));
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_uint32)
#include "tst_uint32.moc"
