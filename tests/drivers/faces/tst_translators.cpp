// The float translator, the value translator and the driver proxy; and the
// guarded driver pointers: a driver its owner deleted is never touched.
#include <QtTest>
#include <limits>

#include <QSignalSpy>
#include <thread>

#include "drivers/faces/translators.h"
#include "support/driverfixture.h"

namespace
{
constexpr UBYTE kParam = 20;

// A stub parameter (0..100 by default) with one face on it.
struct sFaceHub
{
    // The order of these members matters. The initialiser of the stub uses the hub and fills in
    // dest, so both must be declared before it; a dest declared later would be reset to 0
    // afterwards.
    DriverFixture f;
    UBYTE dest = 0;
    cStubRecipient* stub = cStubRecipient::Install(f.Hub(), dest);

    // The stub gets its value first, because the driver reads it while being constructed. The
    // caller owns the returned driver and must delete it before this struct goes, which the tests
    // do by declaring the hub first.
    cParamDriver* Face(UWORD initial, UBYTE channel = 1)
    {
        stub->Set(kParam, channel, 0, initial);
        return new cParamDriver(kParam, eRegistryDest(dest), channel, 0, 255, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
    }
};

// A value face that is no console driver.
class cPlainValue : public iQtValueDriverInterface
{
public:
    UWORD value() const override { return mValue; }
    void setValue(UWORD v) override
    {
        // Counts equal writes too, so a test can see that a write arrived even when it changed
        // nothing.
        ++writes;
        if (v == mValue)
            return;
        mValue = v;
        emit valueChanged();
    }
    int writes = 0;

private:
    UWORD mValue = 0;
};
}  // namespace

class tst_translators : public QObject
{
    Q_OBJECT

private slots:
    void floatTranslatorStartsEmpty()
    {
        cQmlFloatTranslator t;
        QCOMPARE(t.min(), 0);
        QCOMPARE(t.max(), 100);
        QCOMPARE(t.step(), 0);
        QCOMPARE(t.floatValue(), 0.0f);
        QVERIFY(!t.isCentered());
        QCOMPARE(t.driver(), nullptr);
        // Without a driver a write is only stored.
        t.setFloatValue(0.25f);
        QCOMPARE(t.floatValue(), 0.25f);
    }

    void centred_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<float>("position");
        QTest::addColumn<bool>("centred");
        // Only the exact middle counts as centred: 50 of 0..100 is, while 49 and 51, one count to
        // either side, are not.
        QTest::newRow("50") << 50 << 0.5f << true;
        QTest::newRow("49") << 49 << 0.49f << false;
        QTest::newRow("51") << 51 << 0.51f << false;
        QTest::newRow("0") << 0 << 0.0f << false;
    }
    void centred()
    {
        QFETCH(int, value);
        QFETCH(float, position);
        QFETCH(bool, centred);
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(UWORD(value)));
        cQmlFloatTranslator t;
        QSignalSpy driverChanged(&t, &cQmlFloatTranslator::driverChanged);
        // Binding reads the driver at once, so the position is right without any event being
        // processed.
        t.setDriver(d.get());
        QCOMPARE(driverChanged.count(), 1);
        QCOMPARE(t.floatValue(), position);
        QCOMPARE(t.isCentered(), centred);
    }

    void writeGoesToTheDriverAndComesBack()
    {
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(0));
        cQmlFloatTranslator t;
        t.setDriver(d.get());
        QSignalSpy changed(&t, &cQmlFloatTranslator::floatValueChanged);
        // 0.333 * 100 is 33.3, so the driver stores 33. Its signal comes back on the same thread
        // and sets the position to 33 / 100, replacing the 0.333 that was written.
        t.setFloatValue(0.333f);
        QCOMPARE(d->value(), UWORD(33));
        QCOMPARE(t.floatValue(), 0.33f);
        QCOMPARE(changed.count(), 2);  // the driver's position, then the write's own
        // The same position again: nothing.
        t.setFloatValue(0.33f);
        QCOMPARE(changed.count(), 2);
        h.f.TickA();
        // The write reaches the console through the driver alone: the ordinary frame of its
        // parameter with the value 33, low byte first.
        QCOMPARE(h.f.network.frames(), QList<QByteArray>{Bytes({0xF7, h.dest, h.dest, kParam, 1, 0, 33, 0})});
    }

    void steps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<float>("written");
        QTest::addColumn<float>("stored");
        // A position is moved up to the next step, not to the nearest. 0.5 * 3 is 1.5 and becomes
        // step 2, or 2/3.
        QTest::newRow("thirds: a half goes up") << 3 << 0.5f << 2.0f / 3.0f;
        // 0.26 * 4 is 1.04. The nearest step would be 1, but it goes up to 2, or 0.5; 0.25 is
        // exactly step 1 and stays there.
        QTest::newRow("quarters: 0.26 goes up") << 4 << 0.26f << 0.5f;
        QTest::newRow("quarters: 0.25 stays") << 4 << 0.25f << 0.25f;
        QTest::newRow("no step") << 0 << 0.26f << 0.26f;
    }
    void steps()
    {
        QFETCH(int, step);
        QFETCH(float, written);
        QFETCH(float, stored);
        cQmlFloatTranslator t;
        QSignalSpy stepChanged(&t, &cQmlFloatTranslator::stepChanged);
        t.setStep(step);
        // The step starts at 0, so setting 0 is no change and gives no signal.
        QCOMPARE(stepChanged.count(), step != 0 ? 1 : 0);
        t.setFloatValue(written);
        // No driver is bound, so the stored float shows the step rounding alone, without the
        // rounding to whole driver values.
        QCOMPARE(t.floatValue(), stored);
    }

    // A position on step k of `step` (the float nearest k / step) stays on
    // it and writes step k's value, min + k (max - min) / step.
    void stepsWriteTheirValue_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("value");
        // The step counts intervals, not positions: 3 gives the four positions 0, 1/3, 2/3 and 1,
        // and with a maximum of 3 these write 0 to 3.
        QTest::newRow("four modes: the second") << 3 << 3 << 1 << 1;
        QTest::newRow("four modes: the third") << 3 << 3 << 2 << 2;
        // The float nearest 7/13 is slightly above it, so times 13 it comes out just over 7.
        // Rounding up without a tolerance would move it to step 8.
        QTest::newRow("13 steps: the 7th stays") << 13 << 13 << 7 << 7;
        // Here the nearest float is slightly below 7/23. Times 23 it falls just short of 7, and
        // cutting off the fraction would write 6.
        QTest::newRow("23 steps: the 7th writes 7") << 23 << 23 << 7 << 7;
        // Each step is worth 208 / 13 = 16, so step 7 writes 112. An error of one step would show
        // as 16 counts.
        QTest::newRow("13 steps of 16: the 7th writes 112") << 13 << 208 << 7 << 112;
    }
    void stepsWriteTheirValue()
    {
        QFETCH(int, step);
        QFETCH(int, max);
        QFETCH(int, k);
        QFETCH(int, value);
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(0));
        cQmlFloatTranslator t;
        t.setDriver(d.get());
        t.setMax(max);
        t.setStep(step);
        // Divided in double and narrowed once, which gives the float that a position on step k
        // really has.
        t.setFloatValue(float(double(k) / step));
        QCOMPARE(int(d->value()), value);
    }

    void emptyRangeKeepsTheFloat()
    {
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(40));
        cQmlFloatTranslator t;
        t.setDriver(d.get());
        QCOMPARE(t.floatValue(), 0.4f);
        QSignalSpy maxChanged(&t, &cQmlFloatTranslator::maxChanged);
        t.setMin(30);
        // (40 - 30) / (100 - 30) is 1/7. The driver still holds 40; only the position is seen
        // against the new range.
        QCOMPARE(t.floatValue(), 1.0f / 7.0f);
        t.setMax(30);
        QCOMPARE(maxChanged.count(), 1);
        // From 30 to 30 there is no position to compute, so the last one stays instead of a
        // division by zero.
        QCOMPARE(t.floatValue(), 1.0f / 7.0f);
        t.setFloatValue(0.9f);
        // Every position in an empty range means its one value, 30. The driver's change from 40 to
        // 30 cannot be turned into a position either, so the float remains as written.
        QCOMPARE(d->value(), UWORD(30));
        QCOMPARE(t.floatValue(), 0.9f);
    }

    void rangeChangesRecomputeThePosition()
    {
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(50));
        cQmlFloatTranslator t;
        t.setDriver(d.get());
        QSignalSpy changed(&t, &cQmlFloatTranslator::floatValueChanged);
        QSignalSpy minChanged(&t, &cQmlFloatTranslator::minChanged);
        t.setMax(200);
        QCOMPARE(t.floatValue(), 0.25f);
        t.setMin(100);
        // (50 - 100) / (200 - 100) is -0.5. A driver value outside the range gives a position
        // outside 0..1; it is not clamped.
        QCOMPARE(t.floatValue(), -0.5f);
        t.setMin(100);
        QCOMPARE(minChanged.count(), 1);
        // One signal for each range change that moved the position. The repeated setMin(100) adds
        // none.
        QCOMPARE(changed.count(), 2);
    }

    // Bounds at the ends of int are a valid range: the position is computed
    // without overflow, and a write that lands outside int writes nothing.
    void extremeRange_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<float>("position");
        // The width of this range does not fit in an int, so max - min must be taken in a wider
        // type. 50 lies so near the middle that its position rounds to 0.5 as a float.
        QTest::newRow("INT_MIN ... INT_MAX")
            << std::numeric_limits<int>::min() << std::numeric_limits<int>::max() << 0.5f;
        QTest::newRow("INT_MIN ... 50") << std::numeric_limits<int>::min() << 50 << 1.0f;
        // A reversed range is allowed: numerator and denominator are both negative, and the
        // position again rounds to 0.5.
        QTest::newRow("INT_MAX ... INT_MIN")
            << std::numeric_limits<int>::max() << std::numeric_limits<int>::min() << 0.5f;
    }
    void extremeRange()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(50));
        cQmlFloatTranslator t;
        t.setDriver(d.get());
        // The old maximum of 100 still applies at this point, so the last row also passes through
        // the range from INT_MAX down to 100.
        t.setMin(min);
        t.setMax(max);
        QTEST(t.floatValue(), "position");
        // The result is far outside int, where converting a floating-point number is undefined in
        // C++. It has to be caught before the conversion, and the driver keeps 50.
        t.setFloatValue(1e30f);
        QCOMPARE(d->value(), UWORD(50));
    }

    void sameDriverAndNull()
    {
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(25));
        cQmlFloatTranslator t;
        t.setDriver(d.get());
        QSignalSpy driverChanged(&t, &cQmlFloatTranslator::driverChanged);
        QSignalSpy changed(&t, &cQmlFloatTranslator::floatValueChanged);
        t.setDriver(d.get());
        QCOMPARE(driverChanged.count(), 0);
        t.setDriver(nullptr);
        QCOMPARE(driverChanged.count(), 1);
        // Unbinding leaves the last position standing; it does not fall back to 0.
        QCOMPARE(t.floatValue(), 0.25f);
        // Unbound: the driver's changes and the translator's writes part ways.
        d->setValue(90);
        QCOMPARE(t.floatValue(), 0.25f);
        t.setFloatValue(0.5f);
        QCOMPARE(d->value(), UWORD(90));
        // The one signal comes from the translator's own write of 0.5. Neither the unbinding nor
        // the driver's change to 90 caused one.
        QCOMPARE(changed.count(), 1);
    }

    void consoleChangeArrivesQueued()
    {
        sFaceHub h;
        std::unique_ptr<cParamDriver> d(h.Face(10));
        cQmlFloatTranslator t;
        t.setDriver(d.get());
        h.f.StartThreads();
        QVERIFY(h.f.FromConsole(Param7(h.dest, kParam, 1, 0, 70)));
        // The driver changes on the dispatch thread, before FromConsole returns. The translator
        // follows only when this thread runs its event loop, so for a moment the two differ.
        QCOMPARE(d->value(), UWORD(70));
        QCOMPARE(t.floatValue(), 0.1f);  // not yet: queued to this thread
        QTRY_COMPARE_WITH_TIMEOUT(t.floatValue(), 0.7f, 2000);
        h.f.StopThreads();
    }

    void deletedDriverIsNeverTouched()
    {
        sFaceHub h;
        cParamDriver* d = h.Face(20);
        cQmlFloatTranslator t;
        t.setDriver(d);
        QSignalSpy driverChanged(&t, &cQmlFloatTranslator::driverChanged);
        // A change signalled from another thread is still queued when the
        // owner deletes the driver.
        std::thread([d] { emit d->valueChanged(); }).join();
        {
            cCMNetLocker lock;
            delete d;
        }
        QCOMPARE(t.driver(), nullptr);
        // The deletion clears the pointer and is signalled like any other change of driver, so a
        // QML binding sees the null.
        QCOMPARE(driverChanged.count(), 1);
        QCoreApplication::processEvents();  // the queued call finds no driver
        t.setFloatValue(0.8f);              // and a write goes nowhere
        QCOMPARE(t.floatValue(), 0.8f);
        // With no driver there is no value to place in the new range, so the position stays as it
        // was.
        t.setMax(50);
        QCOMPARE(t.floatValue(), 0.8f);
    }

    void valueTranslator()
    {
        cPlainValue driver;
        // Driver values come first, then the translated ones: 1 pairs with 5 and 0 with 7. The
        // driver already shows 0, yet the translator starts at 0, not 7: construction translates
        // nothing.
        cQtDriverValueTranslator t(&driver, 1, 0, 5, 7);
        QCOMPARE(t.parent(), nullptr);
        QCOMPARE(t.value(), UWORD(0));
        QSignalSpy changed(&t, &cQtDriverValueTranslator::valueChanged);
        driver.setValue(1);
        QCOMPARE(t.value(), UWORD(5));
        QCOMPARE(changed.count(), 1);
        driver.setValue(2);  // no second pair
        QCOMPARE(t.value(), UWORD(5));
        QCOMPARE(changed.count(), 1);
        // The way back does use the second pair: 7 writes its driver value 0. The driver's own
        // signal during that write leaves the 7 in place, so only one signal is added.
        t.setValue(7);
        QCOMPARE(t.value(), UWORD(7));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(driver.value(), UWORD(0));
        t.setValue(7);
        QCOMPARE(changed.count(), 2);
        t.setValue(5);
        QCOMPARE(driver.value(), UWORD(1));
    }

    void valueTranslatorPairs_data()
    {
        QTest::addColumn<int>("driverB");
        QTest::addColumn<int>("translatedB");
        QTest::addColumn<int>("fromDriver2");  // translated value after the driver shows 2
        QTest::addColumn<int>("writes");       // driver writes after QML writes 9
        // With a driver value B set, anything other than A shows the translated B: 2 is neither 1
        // nor 3 and still gives 9.
        QTest::newRow("both pairs") << 3 << 9 << 9 << 1;
        // A driver value B of 0 means no pair when reading, so 2 changes nothing. Writing 9 still
        // reaches the driver, with the value 0.
        QTest::newRow("no driver B") << 0 << 9 << 0 << 1;
        // With a translated B of 0 the written 9 matches neither side, so the driver gets no write
        // at all.
        QTest::newRow("no translated B") << 3 << 0 << 0 << 0;
    }
    void valueTranslatorPairs()
    {
        QFETCH(int, driverB);
        QFETCH(int, translatedB);
        QFETCH(int, fromDriver2);
        QFETCH(int, writes);
        cPlainValue driver;
        cQtDriverValueTranslator t(&driver, 1, UWORD(driverB), 5, UWORD(translatedB));
        driver.setValue(2);
        QCOMPARE(int(t.value()), fromDriver2);
        // A second driver for the write direction, since the first has already counted the
        // setValue(2) above.
        cPlainValue other;
        cQtDriverValueTranslator fresh(&other, 1, UWORD(driverB), 5, UWORD(translatedB));
        fresh.setValue(9);
        QCOMPARE(other.writes, writes);
        if (writes)
            QCOMPARE(int(other.value()), driverB);
    }

    void valueTranslatorOutlivesItsDriver()
    {
        auto* driver = new cPlainValue;
        cQtDriverValueTranslator t(driver, 1, 0, 5, 7);
        // As with the float translator, the call is left waiting in the queue while its sender is
        // deleted. It must then find a null driver and change nothing.
        std::thread([driver] { emit driver->valueChanged(); }).join();
        delete driver;
        QCoreApplication::processEvents();
        QCOMPARE(t.value(), UWORD(0));
        t.setValue(5);
        QCOMPARE(t.value(), UWORD(5));
        QCOMPARE(t.driver(), nullptr);
    }

    void proxy()
    {
        QObject owner;
        cQtDriverProxy p(3, &owner);
        QCOMPARE(p.parent(), &owner);
        QCOMPARE(p.Index(), 3);
        QCOMPARE(p.value(), UWORD(0));
        QSignalSpy changed(&p, &iQtValueDriverInterface::valueChanged);
        // The proxy starts at 0, so this is an equal write and gives no signal.
        p.setValue(0);
        QCOMPARE(changed.count(), 0);
        p.UpdateValue(2);
        QCOMPARE(changed.count(), 1);
        p.UpdateValue(2);
        // UpdateValue and setValue share one stored value and one rule: only a change signals,
        // whichever of the two brings it.
        p.setValue(2);
        QCOMPARE(changed.count(), 1);
        p.setValue(4);
        QCOMPARE(p.value(), UWORD(4));
        QCOMPARE(changed.count(), 2);
        // The owner-callback form; its users pass none and nothing calls it.
        int calls = 0;
        cQtDriverProxy q(
            UWORD(7), [&](cQtDriverProxy*, UWORD) { ++calls; }, &owner);
        q.setValue(1);
        q.UpdateValue(2);
        QCOMPARE(calls, 0);
        // The first argument is the index in this form too, not a starting value.
        QCOMPARE(q.Index(), 7);
    }
};

// The core application made here provides the event queue that the tests with other threads depend
// on.
QTEST_GUILESS_MAIN(tst_translators)
#include "tst_translators.moc"
