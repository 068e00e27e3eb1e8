// The QML faces of the parameter drivers: what a QML write stores, signals,
// asks and sends; what console changes do to each face; the send-only PAFL
// face, the trigger and watcher, and the wide value.
#include <QtTest>

#include <QSignalSpy>

#include "drivers/core/dummyparent.h"
#include "drivers/curves/faderlaw.h"
#include "drivers/faces/paramdriverfaces.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{
// These numbers mean something only together with a destination: each console parameter is
// addressed by destination, parameter, channel and mix, in the frames as well as in the drivers.
constexpr UBYTE kMute = 12;   // DEST_MIXER
constexpr UBYTE kFader = 14;  // DEST_MIXER
constexpr UBYTE kMain = 32;
// The same number as kMute, but under DEST_MONITOR. The frames tell them apart by bytes two and
// three: 0x15 0x15 here, 0x07 0x07 for the mixer.
constexpr UBYTE kPaflChannel = 12;  // DEST_MONITOR PAFL select

// Takes ints so that bytes above 0x7F, such as 0xF7, and UBYTE variables can stand in one braced
// list without casts.
QByteArray Frame(std::initializer_list<int> bytes) { return Bytes(bytes); }

// The destination comes first here, while the driver constructors take the parameter first.
// Swapping the two still compiles, since both are small integers.
cCMNetMessage ParamMsg(UBYTE dest, UBYTE param, UBYTE ch, UBYTE mix, UWORD value)
{
    return Param7(dest, param, ch, mix, value);
}

// A sender that is neither the console nor the driver under test, so that a message can be
// delivered as coming from another object in the program.
class cLocalSender : public cCMNetObject
{
public:
    const char* GetName() const override { return "cLocalSender"; }
};
}  // namespace

class tst_faces : public QObject
{
    Q_OBJECT

private slots:
    void paramDriverReadsTheMirrorAtConstruction()
    {
        DriverFixture f;
        // Read before the driver exists, so the expected value comes from the mirror alone and not
        // from anything the constructor may have done.
        const ULONG mirror = f.Mirror(DEST_MIXER, 5, kMain, kFader);
        cParamDriver d(kFader, DEST_MIXER, 5, kMain, 5, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(ULONG(d.value()), mirror);
        QCOMPARE(d.parent(), &gQtParamDummyParent);
        QCOMPARE(QString(d.GetName()), QStringLiteral("cParamDriver"));
        // The scale has 256 counts to the dB with 0 dB at 0x8000: 0x2600 is 0x8000 - 90 * 256, or
        // -90 dB, and 0x8A00 is 0x8000 + 10 * 256, or +10 dB.
        QCOMPARE(d.min(), 0x2600);
        QCOMPARE(d.max(), 0x8A00);
        // The short form: channel 0, mix 0, no inform index, not per channel.
        cParamDriver s(kMute, DEST_MIXER, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(int(s.GetChannel()), 0);
        QCOMPARE(int(s.GetInformIndex()), 255);
        QVERIFY(!s.IsPerChannel());
    }

    // A write has two halves: the value is stored and signalled inside setValue, while the frame
    // waits for tick A. The network is therefore checked only after a tick.
    void paramDriverWrites()
    {
        DriverFixture f;
        cParamDriver d(kFader, DEST_MIXER, 5, kMain, 5, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy changed(&d, &iQtValueDriverInterface::valueChanged);
        // The current value: nothing at all.
        d.setValue(d.value());
        QCOMPARE(changed.count(), 0);
        QVERIFY(!f.Hub().IsOnScanOnceList(&d));
        f.TickA();
        QCOMPARE(f.network.count(), 0);
        // A new value: one signal, one scan, one frame.
        QVERIFY(f.Mirror(DEST_MIXER, 5, kMain, kFader) != 0x7F00);
        d.setValue(0x7F00);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(d.value(), UWORD(0x7F00));
        QVERIFY(f.Hub().IsOnScanOnceList(&d));
        f.TickA();
        // After the 0xF7 come the destination twice, parameter 14, channel 5, mix 32 and the value
        // with its low byte first, so 0x7F00 travels as 00 7F.
        QCOMPARE(f.network.frames(), QList<QByteArray>{Frame({0xF7, 0x07, 0x07, 0x0E, 0x05, 0x20, 0x00, 0x7F})});
        // A new value the mirror already holds by the tick goes nowhere.
        d.setValue(0x6000);
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kFader, 5, kMain, 0x6000)));
        QCOMPARE(changed.count(), 2);  // the console's equal value signals nothing
        // The tick compares the driver's value with the mirror. The console message has just set
        // the mirror to 0x6000 too, so there is no difference left to send and the count stays at
        // 1.
        f.TickA();
        QCOMPARE(f.network.count(), 1);
    }

    void paramDriverFollowsTheConsole()
    {
        DriverFixture f;
        cParamDriver d(kFader, DEST_MIXER, 5, kMain, 5, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy changed(&d, &iQtValueDriverInterface::valueChanged);
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kFader, 5, kMain, 0x7F00)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(d.value(), UWORD(0x7F00));
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kFader, 5, kMain, 0x7F00)));
        QCOMPARE(changed.count(), 1);
        f.TickA();
        // A value that came from the console is not sent back to it.
        QCOMPARE(f.network.count(), 0);
        // Retargeting to a channel holding the same value signals nothing.
        {
            // The live state is shared with the hub's threads, so it is changed under the lock.
            // The inner scope releases the lock before Retarget runs.
            cCMNetLocker lock;
            f.Live().sends[6][kMain].level = 0x7F00;
        }
        d.Retarget(6, kMain, 6, true);
        QCOMPARE(changed.count(), 1);
        d.Retarget(7, kMain, 7, true);
        // The expected count depends on what the fixture holds for channel 7: a level of 0x7F00
        // would be no change and leave the count at 1, any other level makes it 2.
        QCOMPARE(changed.count(), f.Mirror(DEST_MIXER, 7, kMain, kFader) == 0x7F00 ? 1 : 2);
    }

    void ccDriverPositions()
    {
        DriverFixture f;
        UBYTE dest = 0;
        cStubRecipient* stub = cStubRecipient::Install(f.Hub(), dest);
        // The stub has to hold 128 before the driver is built, because the constructor takes its
        // starting value from there.
        stub->Set(20, 1, 0, 128);
        // The range comes first, then parameter 20, destination, channel 1, mix 0 and an inform
        // index of 255, which stands for none.
        cCCDriver d(0, 255, 20, eRegistryDest(dest), 1, 0, 255, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(d.parent(), &gQtCCDummyParent);
        QCOMPARE(QString(d.GetName()), QStringLiteral("cCCDriver"));
        QCOMPARE(d.GetValue(), UWORD(128));
        QCOMPARE(d.floatValue(), 128.0f / 255.0f);
        QCOMPARE(d.min(), 0);
        QCOMPARE(d.max(), 255);
        QSignalSpy changed(&d, &cCCDriver::floatValueChanged);

        // 255 x 0.5004 rounds to the value held: the float as written, no signal, no scan.
        d.setFloatValue(0.5004f);
        QCOMPARE(d.GetValue(), UWORD(128));
        QCOMPARE(d.floatValue(), 0.5004f);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!f.Hub().IsOnScanOnceList(&d));

        // Beyond the end: the float stays 1.5, the value is the maximum.
        d.setFloatValue(1.5f);
        QCOMPARE(d.floatValue(), 1.5f);
        QCOMPARE(d.GetValue(), UWORD(255));
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.Hub().IsOnScanOnceList(&d));
        f.TickA();
        QCOMPARE(f.network.frames(), QList<QByteArray>{Frame({0xF7, dest, dest, 20, 1, 0, 0xFF, 0x00})});

        // A console change puts the float back into 0..1.
        QVERIFY(f.FromConsole(ParamMsg(dest, 20, 1, 0, 51)));
        // 51 / 255 is 0.2. The 1.5 left from the write is replaced, because a console change
        // derives the float from the value again.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(d.floatValue(), 0.2f);
    }

    // With min equal to max the position would be a division by zero. A write then gives the only
    // value in the range, 100, and a console change gives position 0, even for 300, which lies
    // outside the range.
    void ccDriverEmptyRange()
    {
        DriverFixture f;
        UBYTE dest = 0;
        cStubRecipient::Install(f.Hub(), dest);
        cCCDriver d(100, 100, 20, eRegistryDest(dest), 1, 0, 255, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        d.setFloatValue(0.8f);
        QCOMPARE(d.GetValue(), UWORD(100));
        QVERIFY(f.FromConsole(ParamMsg(dest, 20, 1, 0, 300)));
        QCOMPARE(d.floatValue(), 0.0f);
    }

    void faderFace()
    {
        DriverFixture f;
        // The position goes through the fader table instead of a straight line between min and
        // max, so no range is passed.
        cNonLinearCCDriver d(&gFaderLawLookup, kFader, DEST_MIXER, 5, kMain, 5, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(d.parent(), &gQtNonLinearCCDummyParent);
        QCOMPARE(QString(d.GetName()), QStringLiteral("cNonLinearCCDriver"));
        QSignalSpy changed(&d, &cNonLinearCCDriver::floatValueChanged);
        // Kept to prove below that the converters are pure: they must leave the value, the
        // position and the signal count as they were.
        const UWORD value = d.GetValue();
        const float position = d.floatValue();

        // The converters touch nothing.
        QCOMPARE(d.getFloatValueForDBValue(0), 0.7686275f);
        QCOMPARE(d.getFloatValueForDBValue(-32768), 0.0f);
        QCOMPARE(d.getFloatValueForDBValue(10 * 256), 1.0f);
        QCOMPARE(d.getUWORDValueForFloatValue(0.7686275f), UWORD(0x8000));
        QCOMPARE(d.getUWORDValueForFloatValue(0.0f), UWORD(0));
        QCOMPARE(d.GetValue(), value);
        QCOMPARE(d.floatValue(), position);
        QCOMPARE(changed.count(), 0);

        // 0 dB from QML: the float as written, the table's 0x8000 at tick A.
        QVERIFY(value != 0x8000);
        d.setFloatValue(0.7686275f);
        QCOMPARE(d.floatValue(), 0.7686275f);
        QCOMPARE(d.GetValue(), UWORD(0x8000));
        QCOMPARE(changed.count(), 1);
        f.TickA();
        QCOMPARE(f.network.frames(), QList<QByteArray>{Frame({0xF7, 0x07, 0x07, 0x0E, 0x05, 0x20, 0x00, 0x80})});

        // From the console: the segment's position.
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kFader, 5, kMain, 0x7F00)));
        QCOMPARE(changed.count(), 2);
        // 0x7F00 is 256 counts, or 1 dB, below 0x8000. The table puts it at 189 / 255, seven
        // 255ths below the 0 dB position.
        QCOMPARE(d.floatValue(), 189.0f / 255.0f);
        f.TickA();
        QCOMPARE(f.network.count(), 1);
    }

    void paflFace()
    {
        DriverFixture f;
        const UBYTE channel = 5;
        // The flag true selects the fixed value, here 0. What QML writes then serves only as a
        // trigger: the number is dropped and 0 is sent.
        cQtScanOnlyParamDriver d(kPaflChannel, DEST_MONITOR, channel, 0, true, 0, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(d.parent(), nullptr);
        QCOMPARE(QString(d.GetName()), QStringLiteral("cQtScanOnlyParamDriver"));
        QCOMPARE(d.value(), UWORD(0));
        QSignalSpy changed(&d, &iQtValueDriverInterface::valueChanged);
        // Taken before any retargeting, to be compared with the registrations afterwards.
        const std::vector<sListing> listings = f.Listings(&d);

        // Every write signals and sends the fixed value at the next tick A.
        for (int i = 1; i <= 2; ++i)
        {
            d.setValue(1);
            QCOMPARE(d.value(), UWORD(0));
            QCOMPARE(changed.count(), i);
            QVERIFY(f.Hub().IsOnScanOnceList(&d));
            f.TickA();
            QCOMPARE(f.network.count(), i);
            QCOMPARE(f.network.frames().last(), Frame({0xF7, 0x15, 0x15, 0x0C, channel, 0x00, 0x00, 0x00}));
        }
        // The tick used up the scan request, so another tick without a new write sends nothing.
        f.TickA();
        QCOMPARE(f.network.count(), 2);

        // The console changes nothing here.
        QVERIFY(f.FromConsole(ParamMsg(DEST_MONITOR, kPaflChannel, channel, 0, 1)));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(d.value(), UWORD(0));

        // Retarget: the third argument is the new fixed value; registrations stay.
        d.Retarget(9, 0, 0x0107, true);
        QCOMPARE(d.FixedValue(), UWORD(0x0107));
        QCOMPARE(f.Listings(&d), listings);
        d.setValue(1);
        // The written 1 is replaced by the new fixed value, which goes out low byte first, as 07
        // 01.
        QCOMPARE(d.value(), UWORD(0x0107));
        f.TickA();
        QCOMPARE(f.network.frames().last(), Frame({0xF7, 0x15, 0x15, 0x0C, 9, 0x00, 0x07, 0x01}));
        // Disabled: writes still store and signal but ask for no scan.
        d.Retarget(9, 0, 0, false);
        d.setValue(1);
        // Two writes in the loop, one after the first Retarget and this one make 4, so neither
        // Retarget signalled by itself.
        QCOMPARE(changed.count(), 4);
        QVERIFY(!f.Hub().IsOnScanOnceList(&d));
    }

    void scanOnlyWithoutFixedValue()
    {
        DriverFixture f;
        // With the flag false the 0x55 plays no part: the driver stores and sends what is written.
        // An equal write is then dropped again, unlike with a fixed value.
        cQtScanOnlyParamDriver d(kPaflChannel, DEST_MONITOR, 3, 0, false, 0x55, CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy changed(&d, &iQtValueDriverInterface::valueChanged);
        d.setValue(0x0201);
        QCOMPARE(d.value(), UWORD(0x0201));
        QCOMPARE(changed.count(), 1);
        d.setValue(0x0201);
        QCOMPARE(changed.count(), 1);
        f.TickA();
        QCOMPARE(f.network.frames(), QList<QByteArray>{Frame({0xF7, 0x15, 0x15, 0x0C, 3, 0x00, 0x01, 0x02})});
    }

    void paramOnlyDriverWatches()
    {
        DriverFixture f;
        cQtParamOnlyDriver d(kMute, DEST_MIXER, CMNET_OBJ_SCAN_NONE);
        QCOMPARE(d.parent(), nullptr);
        QCOMPARE(QString(d.GetName()), QStringLiteral("cQtParamOnlyDriver"));
        QSignalSpy changed(&d, &iQtValueDriverInterface::valueChanged);
        // The driver keeps no value: both writes signal although they are equal, and value() stays
        // 0 throughout.
        d.setValue(7);
        d.setValue(7);
        QCOMPARE(d.value(), UWORD(0));
        QCOMPARE(changed.count(), 2);
        // Messages of its parameter on channel 0, from the console or from another object.
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kMute, 0, 0, 1)));
        QCOMPARE(changed.count(), 3);
        cLocalSender other;
        cCMNetMessage local = ParamMsg(DEST_MIXER, kMute, 0, 0, 0);
        {
            cCMNetLocker lock;
            // Sent in the name of the other object and with the lock held. The driver must see
            // changes made inside the program as well as those from the console.
            f.Deliver(local, &other);
        }
        QCOMPARE(changed.count(), 4);
        // Other channels and parameters pass it by.
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kMute, 4, 0, 1)));
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kFader, 0, kMain, 0x1000)));
        QCOMPARE(changed.count(), 4);
        // Style 0: it never sends (the other object's message went out).
        QCOMPARE(f.network.count(), 1);
        // Removes the other object's frame, so the count after the tick shows only what this
        // driver would have sent.
        f.network.clear();
        f.TickA();
        QCOMPARE(f.network.count(), 0);
    }

    // The written 3 does not reach the wire: the frame carries parameter 12 with channel, mix and
    // value all 0. After SetEnabled(false) a write adds no frame.
    void paramOnlyTrigger()
    {
        DriverFixture f;
        cQtParamOnlyDriver d(kMute, DEST_MIXER, CMNET_OBJ_SCAN_ON_DEMAND);
        d.setValue(3);
        f.TickA();
        QCOMPARE(f.network.frames(), QList<QByteArray>{Frame({0xF7, 0x07, 0x07, 0x0C, 0, 0, 0, 0})});
        d.SetEnabled(false);
        d.setValue(3);
        f.TickA();
        QCOMPARE(f.network.count(), 1);
    }

    void paramOnlySpamWarning_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("lines");
        // The warning is for styles that scan on a tick, whichever tick it is. A driver that never
        // scans or scans only on demand stays quiet.
        QTest::newRow("none") << int(CMNET_OBJ_SCAN_NONE) << 0;
        QTest::newRow("tick A") << int(CMNET_OBJ_SCAN_ON_TICK) << 1;
        QTest::newRow("tick B") << int(CMNET_OBJ_SCAN_ON_TICK_B) << 1;
        QTest::newRow("both") << int(CMNET_OBJ_SCAN_ON_BOTH_TICKS) << 1;
        QTest::newRow("on demand") << int(CMNET_OBJ_SCAN_ON_DEMAND) << 0;
    }
    void paramOnlySpamWarning()
    {
        QFETCH(int, style);
        QFETCH(int, lines);
        DriverFixture f;
        // Must exist before the driver, because the warning is written during construction.
        LogCapture log;
        cQtParamOnlyDriver d(kMute, DEST_MIXER, eCMNetObjectScanStyle(style));
        const QString text = QStringLiteral("cQtParamOnlyDriver cQtParamOnlyDriver 0x%1: Driver will spam CMNet using "
                                            "CMNET_OBJ_SCAN_ON_TICK!")
                                 .arg(quintptr(static_cast<void*>(&d)), 0, 16);
        // Counts a fragment first, so the quiet rows fail on a warning in any wording around it.
        // The full text, with the object's address in hex, is checked only where a line is
        // expected.
        QCOMPARE(log.count(QStringLiteral("Driver will spam CMNet")), lines);
        if (lines)
            QCOMPARE(log.count(text), 1);
    }

    void wideValueFace()
    {
        DriverFixture f;
        UBYTE dest = 0;
        cStubRecipient* stub = cStubRecipient::Install(f.Hub(), dest, {21});
        // Set before the driver is built, which reads it at construction. Four different bytes
        // would show up any wrong byte order or a cut to 16 bits.
        stub->Set(21, 0, 0, 0x01020304);
        cQtWideValueDriver d(21, eRegistryDest(dest), CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(d.parent(), &gQtWideValueDummyParent);
        QCOMPARE(QString(d.GetName()), QStringLiteral("cQtWideValueDriver"));
        QCOMPARE(d.value(), ULONG(0x01020304));
        QSignalSpy changed(&d, &iQtWideValueInterface::valueChanged);
        d.setValue(0x01020304);
        QCOMPARE(changed.count(), 0);
        d.setValue(0x12345678);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(d.value(), ULONG(0x12345678));
        f.TickA();
        // The four bytes that hold channel, mix and a 16-bit value in the other frames carry the
        // whole 32-bit value here, low byte first.
        QCOMPARE(f.network.frames(), QList<QByteArray>{Frame({0xF7, dest, dest, 21, 0x78, 0x56, 0x34, 0x12})});
        QVERIFY(f.FromConsole(ParamLong(dest, 21, 0xCAFEF00D)));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(d.value(), ULONG(0xCAFEF00D));
    }

    void consoleChangeSignalsOnTheDispatchThread()
    {
        // The face signals on the thread that changed the value; a receiver
        // on the GUI thread gets it queued.
        DriverFixture f;
        cParamDriver d(kFader, DEST_MIXER, 5, kMain, 5, true, true, CMNET_OBJ_SCAN_ON_DEMAND);
        QThread* emitter = nullptr;
        UWORD seen = 0;
        // Lives on the test thread. The default connection type queues the call when the signal
        // comes from another thread, so the lambda runs only once this thread processes events.
        QObject receiver;
        QObject::connect(&d, &iQtValueDriverInterface::valueChanged, &receiver,
                         [&]
                         {
                             emitter = QThread::currentThread();
                             seen = d.value();
                         });
        // Atomic because the dispatch thread writes it and this thread reads it. The two plain
        // variables above are touched on this thread only.
        std::atomic<QThread*> direct{nullptr};
        QObject::connect(
            &d, &iQtValueDriverInterface::valueChanged, &d, [&] { direct = QThread::currentThread(); },
            Qt::DirectConnection);
        // Started after both connections are made, so the change cannot arrive before there is
        // anyone to receive it.
        f.StartThreads();
        QVERIFY(f.FromConsole(ParamMsg(DEST_MIXER, kFader, 5, kMain, 0x7123)));
        // Checked without waiting: by the time FromConsole returns, the dispatch thread has made
        // the change and run the direct connection.
        QVERIFY(direct.load() != nullptr);
        QVERIFY(direct.load() != QThread::currentThread());
        // The waiting macro runs the event loop, and that is what delivers the queued call.
        QTRY_COMPARE_WITH_TIMEOUT(seen, UWORD(0x7123), 2000);
        QCOMPARE(emitter, QThread::currentThread());
        // The dispatch thread is stopped before the driver and the receiver go out of scope, so it
        // cannot signal through a destroyed object.
        f.StopThreads();
    }
};

// No GUI is needed, but the queued signal needs the event loop of the core application that this
// macro creates.
QTEST_GUILESS_MAIN(tst_faces)
#include "tst_faces.moc"
