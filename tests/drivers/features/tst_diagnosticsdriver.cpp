// The diagnostics driver: a block from the console decoded into its display
// texts and readings, only what changed signalled, short blocks ignored; and
// the road from the dispatch thread to the GUI thread's properties.
#include <QtTest>
#include <cstring>
#include <memory>

#include "drivers/features/diagnosticsdriver.h"
#include "support/driverfixture.h"
#include "support/messagebytes.h"

namespace
{
// A DEST_DIAGNOSTICS parameter-12 message of `length` bytes (147 when whole)
// whose block starts at byte 7.
class Block
{
public:
    // Zero-fills the message and then writes bytes 0 to 2, so a length below 3 is not allowed. At
    // the default 147 bytes the block covers offsets 0 to 139, and any field not set later reads
    // as zero.
    explicit Block(ULONG length = kDiagnosticsMessageLength) : mBytes(int(length), '\0')
    {
        mBytes[0] = char(DEST_DIAGNOSTICS);
        mBytes[1] = char(DEST_DIAGNOSTICS);
        mBytes[2] = 12;
    }
    // Offsets in this and the other setters count from the start of the block, so offset 4 lands
    // on message bytes 11 to 14. Nothing checks the range: the caller keeps offset plus size
    // within the buffer. Returning the object lets Sample() chain its fields.
    Block& Float(int offset, float v)
    {
        std::memcpy(mBytes.data() + 7 + offset, &v, 4);
        return *this;
    }
    Block& Long(int offset, ULONG v)
    {
        // Written low byte first whatever the host's order; onlyWhatChangedIsSignalled depends on
        // this when it patches just the low bytes of a fan speed.
        WriteLE32(reinterpret_cast<UBYTE*>(mBytes.data()) + 7 + offset, v);
        return *this;
    }
    Block& Byte(int offset, int v)
    {
        mBytes[7 + offset] = char(v);
        return *this;
    }
    Block& Bytes(int offset, std::initializer_list<int> values)
    {
        // The offset advances with each value, so the list reads in rising block order; a text the
        // driver builds from the top down appears reversed here.
        for (int v : values)
            Byte(offset++, v);
        return *this;
    }
    cCMNetMessage Message() const
    {
        // The type must be TD_MT_PARAM, because the driver ignores a block that comes under
        // another type, as otherMessagesAreIgnored checks.
        cCMNetMessage m(reinterpret_cast<const UBYTE*>(mBytes.constData()), ULONG(mBytes.size()), TD_MT_PARAM);
        m.SetFramingFlag(1);
        return m;
    }

private:
    QByteArray mBytes;
};

// The block of the page's example: every field the driver shows set.
Block Sample()
{
    // The values are picked so that a misplaced byte shows: each octet of an address differs, and
    // 0xAA, 0xBB and the final 0xFF fill bytes that are compared but do not appear in any text.
    Block b;
    b.Float(4, 41.0f).Float(8, 30.5f).Float(12, 55.25f);            // core temperature
    b.Float(16, 1.2f).Float(20, 1.1f).Float(24, 1.3f);              // core voltage
    b.Bytes(56, {0x5e, 0x4d, 0x3c, 0x2b, 0x1a, 0x00, 0xAA, 0xBB});  // MAC 1, shown from 61 down
    b.Bytes(64, {0x06, 0x05, 0x04, 0x03, 0x02, 0x01});              // MAC 2
    b.Bytes(80, {10, 0, 0, 7});                                     // IP
    b.Bytes(88, {0xde, 0xbc, 0x9a, 0x78, 0x56, 0x34, 0x12, 0xFF});  // DNA, bits 0-7 first
    b.Long(100, 2400).Long(104, 1800);                              // fans
    b.Float(108, 0.5f).Float(112, 0.25f);                           // fan drive
    b.Byte(137, 1);                                                 // DNA valid
    return b;
}

// Emitted() pairs these names with the spies by index, so init() must create the spies in this
// order. A signal missing from the list would go unnoticed by the tests.
QStringList kNotifies = {"cpuTempChanged",     "cpuVoltsChanged",      "fxTempChanged",  "macAddress1Changed",
                         "macAddress2Changed", "hostIPAddressChanged", "fanRPM1Changed", "fanRPM2Changed",
                         "fanPWM1Changed",     "fanPWM2Changed",       "tftPWMChanged",  "dnaChanged",
                         "dnaValidChanged"};
}  // namespace

// Every test starts from a fresh fixture, driver and set of spies, so the driver has no earlier
// block to compare with. A test sends blocks with FromConsole(), then reads the properties and the
// counts from Emitted(). Without StartThreads() the values are in place as soon as FromConsole()
// returns.
class tst_diagnosticsdriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    // Owned by hand, because its deletion in cleanup() has to happen under the lock.
    cQtDiagnosticsDriver* driver = nullptr;
    std::vector<std::unique_ptr<QSignalSpy>> spies;

    // Emission count of each notify signal since the last call.
    QMap<QString, int> Emitted()
    {
        QMap<QString, int> out;
        for (int i = 0; i < kNotifies.size(); ++i)
        {
            // Silent signals are left out of the map, so comparing with an expected map also
            // catches a signal that should not have come.
            if (spies[size_t(i)]->count() != 0)
                out[kNotifies[i]] = int(spies[size_t(i)]->count());
            // Clearing here makes each call count afresh; tests also call Emitted() just to
            // discard what the first block caused.
            spies[size_t(i)]->clear();
        }
        return out;
    }
    // A failed QVERIFY returns from this helper alone: the test is marked failed, but the calling
    // slot runs on.
    void FromConsole(const Block& b) { QVERIFY(f->FromConsole(b.Message())); }

private slots:
    void init()
    {
        f = std::make_unique<DriverFixture>();
        {
            // The lock is held in its own scope, for the driver's construction, and is released
            // before the spies connect.
            cCMNetLocker lock;
            driver = new cQtDiagnosticsDriver(nullptr);
        }
        spies.clear();
        for (const QString& name : kNotifies)
        {
            // The leading 2 is the code that Qt's SIGNAL() macro puts before a signature, and the
            // string form of QSignalSpy requires it: "2dnaChanged()" for dnaChanged.
            const QByteArray signal = "2" + name.toLatin1() + "()";
            spies.push_back(std::make_unique<QSignalSpy>(driver, signal.constData()));
        }
    }
    void cleanup()
    {
        // Teardown runs against the order of init(): the spies go while their driver still lives,
        // then the driver under the lock, and the fixture last.
        spies.clear();
        {
            cCMNetLocker lock;
            delete driver;
        }
        f.reset();
    }

    void registeredOnTheBlockOnly()
    {
        // The 12 is the parameter number that Block writes into byte 2. Comparing the whole list
        // makes a second registration fail too.
        const std::vector<sListing> expected = {{39, 12, 0}};
        QCOMPARE(f->Listings(driver), expected);
        QCOMPARE(driver->GetName(), "cKoDriverBase");
        QCOMPARE(driver->macAddress1(), QString());
        QCOMPARE(driver->dnaValid(), false);
    }

    void blockIsDecodedIntoTexts()
    {
        FromConsole(Sample());
        // Octets run from offset 61 down to 56: 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e.
        QCOMPARE(driver->macAddress1(), QStringLiteral("00:1a:2b:3c:4d:5e"));
        QCOMPARE(driver->macAddress2(), QStringLiteral("01:02:03:04:05:06"));
        QCOMPARE(driver->hostIPAddress(), QStringLiteral("10.0.0.7"));
        // Bytes 94 down to 88 give 12 34 56 78 9A BC DE, grouped in fours; byte 95, holding 0xFF,
        // is left out of the text.
        QCOMPARE(driver->dna(), QStringLiteral("1234-5678-9ABC-DE"));
        QCOMPARE(driver->dnaValid(), true);
        QCOMPARE(driver->currentCPUTemp(), 41.0f);
        QCOMPARE(driver->minCPUTemp(), 30.5f);
        QCOMPARE(driver->maxCPUTemp(), 55.25f);
        QCOMPARE(driver->currentCPUVolts(), 1.2f);
        QCOMPARE(driver->minCPUVolts(), 1.1f);
        QCOMPARE(driver->maxCPUVolts(), 1.3f);
        QCOMPARE(driver->fanRPM1(), 2400);
        QCOMPARE(driver->fanRPM2(), 1800);
        // The block carries the drive as a fraction and the property gives percent, so 0.5 becomes
        // 50.
        QCOMPARE(driver->fanPWM1(), 50.0f);
        QCOMPARE(driver->fanPWM2(), 25.0f);
        // Nothing feeds these.
        QCOMPARE(driver->currentFXTemp(), 0.0f);
        QCOMPARE(driver->maxFXTemp(), 0.0f);
        QCOMPARE(driver->tftPWM(), 0.0f);
        // Eleven of the thirteen signals are expected; fxTempChanged and tftPWMChanged stay out
        // because their values keep their initial 0.
        const QMap<QString, int> once = {
            {"cpuTempChanged", 1},       {"cpuVoltsChanged", 1}, {"macAddress1Changed", 1}, {"macAddress2Changed", 1},
            {"hostIPAddressChanged", 1}, {"fanRPM1Changed", 1},  {"fanRPM2Changed", 1},     {"fanPWM1Changed", 1},
            {"fanPWM2Changed", 1},       {"dnaChanged", 1},      {"dnaValidChanged", 1}};
        QCOMPARE(Emitted(), once);

        // The same block again: nothing.
        FromConsole(Sample());
        // The extra parentheses keep the comma inside the template arguments from splitting the
        // macro's arguments.
        QCOMPARE(Emitted(), (QMap<QString, int>{}));
    }

    void onlyWhatChangedIsSignalled_data()
    {
        // Each row overwrites a few bytes of Sample() at a block offset and names the one signal
        // that may follow.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("notify");  // empty: none
        auto f32 = [](float v) { return Raw(&v, 4); };
        // A difference of 0.0002 at 41 is within one part in 100000, about 0.0004, so
        // FloatEquals() takes the readings as equal.
        QTest::newRow("temperature 41.0002") << 4 << f32(41.0002f) << "";
        QTest::newRow("temperature 41.5") << 4 << f32(41.5f) << "cpuTempChanged";
        // The minimum and maximum share the signal of the current reading, and a change in them
        // alone does not raise it.
        QTest::newRow("temperature minimum only") << 8 << f32(20.0f) << "";
        QTest::newRow("voltage maximum only") << 24 << f32(2.0f) << "";
        QTest::newRow("voltage") << 16 << f32(1.25f) << "cpuVoltsChanged";
        // Offset 62 is outside the shown octets, so the text stays the same and the signal still
        // comes: the stored bytes are compared, not the text.
        QTest::newRow("MAC 1 hidden octets") << 62 << Bytes({0x11}) << "macAddress1Changed";
        QTest::newRow("MAC 2") << 69 << Bytes({0xFF}) << "macAddress2Changed";
        QTest::newRow("IP") << 83 << Bytes({8}) << "hostIPAddressChanged";
        QTest::newRow("DNA hidden bits") << 95 << Bytes({0x00}) << "dnaChanged";
        QTest::newRow("DNA valid") << 137 << Bytes({0}) << "dnaValidChanged";
        // Any nonzero byte counts as valid, so going from 1 to 2 is no change.
        QTest::newRow("DNA valid as 2") << 137 << Bytes({2}) << "";
        // Low byte first, 0x0961 is 2401 against the sample's 2400; the next row makes 0x0709,
        // 1801 against 1800. Whole numbers have no tolerance.
        QTest::newRow("fan 1") << 100 << Bytes({0x61, 0x09}) << "fanRPM1Changed";
        QTest::newRow("fan 2 by one") << 104 << Bytes({0x09, 0x07}) << "fanRPM2Changed";
        QTest::newRow("fan 2 drive") << 112 << f32(0.26f) << "fanPWM2Changed";
        QTest::newRow("not read: leading") << 0 << Bytes({1, 2, 3, 4}) << "";
        QTest::newRow("not read: further readings") << 28 << f32(70.0f) << "";
        QTest::newRow("not read: 52") << 52 << Bytes({9}) << "";
        QTest::newRow("not read: 72") << 72 << Bytes({9}) << "";
        QTest::newRow("not read: 84") << 84 << Bytes({9}) << "";
        QTest::newRow("not read: flags") << 116 << Bytes({1, 1}) << "";
        QTest::newRow("not read: tail") << 138 << Bytes({5, 5}) << "";
    }
    void onlyWhatChangedIsSignalled()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, notify);
        FromConsole(Sample());
        // Drops the signals of the first block, so that the final count belongs to the changed
        // one.
        Emitted();
        Block changed = Sample();
        for (int i = 0; i < bytes.size(); ++i)
            changed.Byte(offset + i, UBYTE(bytes[i]));
        FromConsole(changed);
        QMap<QString, int> expected;
        if (!notify.isEmpty())
            expected[notify] = 1;
        QCOMPARE(Emitted(), expected);
    }

    void firstZeroBlockEmitsNothing()
    {
        // A new driver compares with an all-zero block, so this one brings no change and the texts
        // stay empty instead of becoming 0.0.0.0.
        FromConsole(Block());
        QCOMPARE(Emitted(), (QMap<QString, int>{}));
        QCOMPARE(driver->hostIPAddress(), QString());
        QCOMPARE(driver->dna(), QString());
    }

    void zeroOctetsAreShortInTheIpAndPaddedElsewhere()
    {
        Block b;
        // Offset 56 holds the last octet of MAC 1, so a single 1 there ends the text.
        b.Bytes(80, {0, 0, 0, 1}).Bytes(56, {1});
        FromConsole(b);
        QCOMPARE(driver->hostIPAddress(), QStringLiteral("0.0.0.1"));
        QCOMPARE(driver->macAddress1(), QStringLiteral("00:00:00:00:00:01"));
        // Back to all zero is a change like any other.
        FromConsole(Block());
        QCOMPARE(driver->hostIPAddress(), QStringLiteral("0.0.0.0"));
    }

    void shortBlocksAreIgnored_data()
    {
        QTest::addColumn<int>("length");
        // One byte short of whole, the bare header before the block, and a message that ends right
        // after the parameter number.
        QTest::newRow("146") << 146;
        QTest::newRow("7") << 7;
        QTest::newRow("3") << 3;
    }
    void shortBlocksAreIgnored()
    {
        QFETCH(int, length);
        Block b = Sample();
        cCMNetMessage whole = b.Message();
        // The sample is built at full length and cut here, because its setters would write past
        // the end of a shorter buffer.
        cCMNetMessage msg(whole.GetData(), ULONG(length), TD_MT_PARAM);
        {
            cCMNetLocker lock;
            driver->EntrypointMessage(msg);  // straight in: the recipient would stop it first
        }
        QVERIFY(f->FromConsole(msg));
        QCOMPARE(Emitted(), (QMap<QString, int>{}));
        // The driver still compares with the all-zero block.
        FromConsole(Sample());
        // All eleven signals come, as for a first block. Had the cut block been stored, the fields
        // it shared with the sample would stay silent.
        QCOMPARE(Emitted().size(), 11);
    }

    void otherMessagesAreIgnored()
    {
        cCMNetMessage notParam = Sample().Message();
        notParam.SetType(9);
        cCMNetMessage otherDest = Sample().Message();
        // Byte 0 keeps DEST_DIAGNOSTICS, so a driver that looked at that byte alone would wrongly
        // accept this message.
        otherDest[1] = 40;
        {
            cCMNetLocker lock;
            driver->EntrypointMessage(notParam);
            driver->EntrypointMessage(otherDest);
        }
        QCOMPARE(Emitted(), (QMap<QString, int>{}));
    }

    void floatEquality_data()
    {
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("41 and 41.0002") << 41.0f << 41.0002f << true;
        QTest::newRow("41 and 41.5") << 41.0f << 41.5f << false;
        QTest::newRow("0 and 0") << 0.0f << 0.0f << true;
        // The tolerance scales with the values, so next to zero it shrinks to nothing and even
        // 1e-30 counts as different.
        QTest::newRow("0 and tiny") << 0.0f << 1e-30f << false;
        QTest::newRow("-0 and 0") << -0.0f << 0.0f << true;
        QTest::newRow("sign") << -41.0f << 41.0f << false;
        QTest::newRow("one part in 100000") << 100000.0f << 100001.0f << true;
        QTest::newRow("two parts in 100000") << 100000.0f << 100002.0f << false;
    }
    void floatEquality()
    {
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(bool, equal);
        QCOMPARE(cQtDiagnosticsDriver::FloatEquals(a, b), equal);
        // Swapping the arguments must not alter the answer, which matters most at the edge rows
        // near 100000.
        QCOMPARE(cQtDiagnosticsDriver::FloatEquals(b, a), equal);
    }

    void valuesCrossToTheGuiThreadQueued()
    {
        // From the dispatch thread the values reach the properties only
        // through the event loop of the driver's thread.
        f->StartThreads();
        QVERIFY(PostMessageToSystem(Sample().Message()));
        QVERIFY(f->WaitIdle());
        QCOMPARE(driver->hostIPAddress(), QString());  // not yet: queued
        // The QTRY macro runs this thread's event loop while it waits, and that delivers the
        // queued values.
        QTRY_COMPARE_WITH_TIMEOUT(driver->hostIPAddress(), QStringLiteral("10.0.0.7"), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(driver->dna(), QStringLiteral("1234-5678-9ABC-DE"), 2000);
        QCOMPARE(driver->fanPWM1(), 50.0f);
        f->StopThreads();
    }

    void aBlockArrivesWhole()
    {
        // The first notification of a block from the dispatch thread finds
        // every other value of it already in place: a panel bound to two
        // readings never shows one from the new block beside one from the
        // old.
        QStringList seen;
        connect(driver, &cQtDiagnosticsDriver::cpuTempChanged, this,
                [&]
                {
                    // Each emission appends five entries, so the size of 5 awaited below means one
                    // notification. The values come from fields spread over the block, up to the
                    // valid flag at 137.
                    seen << driver->macAddress1() << driver->macAddress2() << driver->dna()
                         << QString::number(driver->fanRPM2()) << (driver->dnaValid() ? "valid" : "not valid");
                });
        f->StartThreads();
        QVERIFY(PostMessageToSystem(Sample().Message()));
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 5, 5000);
        QCOMPARE(seen, (QStringList{"00:1a:2b:3c:4d:5e", "01:02:03:04:05:06", "1234-5678-9ABC-DE", "1800", "valid"}));
        f->StopThreads();
    }
};

// A QCoreApplication suffices, since the queued delivery needs an event loop but no window.
QTEST_GUILESS_MAIN(tst_diagnosticsdriver)
#include "tst_diagnosticsdriver.moc"
