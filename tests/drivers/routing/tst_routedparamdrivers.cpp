// Routed-parameter and preamp drivers: the preamp parameters of the socket
// patched to a channel, following re-patches, driving both sockets of a
// stereo pair.
#include <QSignalSpy>
#include <QtTest>

#include "drivers/routing/preampparamdriver.h"
#include "drivers/routing/routedparamdriver.h"
#include "mirror/recipients/processing/preamprecipient.h"
#include "routingtestsupport.h"
#include "support/logcapture.h"

namespace
{
constexpr UBYTE kGain = PARAM_PREAMP_GAIN;  // 12
constexpr UBYTE kLocal = ROUTING_TYPE_SOURCE_LOCAL;
constexpr UBYTE kChannelSource = ROUTING_TYPE_SINK_CH_SOURCE;
constexpr UBYTE kMonoLocalSocket = 58;  // the RO-7 maps mark it mono
}  // namespace

// The tests write routes and gains straight into the mirror, build a driver on them, and compare
// its value, signals, hub lists and sent frames. In a frame such as F7 0C 0C 0C 02 01 34 12, the
// bytes after F7 are the destination twice, parameter 12, socket 2, socket type 1 and the value
// 0x1234, low byte first.
class tst_routedparamdrivers : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoutingFixture> f;

    // Returns a reference into the mirror. Writing through it sends no message, so a driver that
    // already exists does not hear of it.
    UWORD& gain(int socket) { return f->gain(socket); }

private slots:
    void init() { f = std::make_unique<RoutingFixture>(); }
    // The driver under test is a local of the test function and so is gone before the hub is torn
    // down.
    void cleanup() { f.reset(); }

    void gainGoesToTheRoutedSockets_data()
    {
        QTest::addColumn<int>("socket");
        QTest::addColumn<bool>("stereo");
        // 32 is the channel source sink, 33 the insert return; both name channel 40 in the test.
        QTest::addColumn<int>("sinkType");
        QTest::addColumn<QStringList>("frames");
        // A stereo input starts on an even socket (the mirror refuses a pair
        // on an odd one); its right-hand side is the next socket.
        QTest::newRow("stereo input, socket pair")
            << 2 << true << 32 << QStringList{"F7 0C 0C 0C 02 01 34 12", "F7 0C 0C 0C 03 01 34 12"};
        // Socket 58 (3A) has no right-hand partner, so a stereo input yields one frame here.
        QTest::newRow("stereo input, mono socket")
            << int(kMonoLocalSocket) << true << 32 << QStringList{"F7 0C 0C 0C 3A 01 34 12"};
        QTest::newRow("mono input") << 3 << false << 32 << QStringList{"F7 0C 0C 0C 03 01 34 12"};
        // The channel and its sockets are a pair here as in the first row, but a driver on the
        // insert return addresses just its own socket.
        QTest::newRow("insert return of a stereo input") << 2 << true << 33 << QStringList{"F7 0C 0C 0C 02 01 34 12"};
    }
    void gainGoesToTheRoutedSockets()
    {
        QFETCH(int, socket);
        QFETCH(bool, stereo);
        QFETCH(int, sinkType);
        QFETCH(QStringList, frames);
        cCMNetLocker lock;
        f->linkInputPair(40, stereo);
        QCOMPARE(ChannelIsStereo(40), stereo);
        f->patch(40, socket, kLocal);
        // The insert return gets the same socket as the input source, so the row with sink type 33
        // starts from the same gain.
        f->live().channels[40].insertReturn = sNVRouting{UWORD(socket), kLocal, 0};
        gain(socket) = 0x0100;
        // Gives the right-hand socket the same start value. For socket 58 the next one would be
        // 59, beyond the last, so 58 is written again.
        gain(socket + 1 <= 58 ? socket + 1 : socket) = 0x0100;

        cQtRoutedParamDriver driver(kGain, DEST_PREAMP, 40, UBYTE(sinkType), 40, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(driver.value(), UWORD(0x0100));
        QSignalSpy changed(&driver, &iQtValueDriverInterface::valueChanged);
        driver.setValue(0x1234);
        // The signal comes from setValue itself; the frames and the mirror are checked after the
        // tick.
        QCOMPARE(changed.count(), 1);
        f->tickA();
        QCOMPARE(f->frames(), frames);
        QCOMPARE(gain(socket), UWORD(0x1234));
        f->tickA();
        // frames() returns everything sent so far, so an unchanged list means that the second tick
        // sent nothing.
        QCOMPARE(f->frames(), frames);
    }

    void rePatchMovesTheRegistration_data()
    {
        QTest::addColumn<int>("gain7");
        // Socket 3 holds 0x1000. A value signal is due only if socket 7 holds something else,
        // while the source signal is due in both rows.
        QTest::addColumn<int>("valueSignals");
        QTest::newRow("socket 7 differs") << 0x2000 << 1;
        QTest::newRow("socket 7 holds the same value") << 0x1000 << 0;
    }
    void rePatchMovesTheRegistration()
    {
        QFETCH(int, gain7);
        QFETCH(int, valueSignals);
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        gain(3) = 0x1000;
        gain(7) = UWORD(gain7);
        cQtRoutedParamDriver driver(kGain, DEST_PREAMP, RoutingOf(10, kChannelSource), 10, CMNET_OBJ_SCAN_ON_DEMAND);
        QVERIFY(f->listed(&driver, DEST_PREAMP, kGain, 3));
        QVERIFY(driver.IsRegistered(Entry(DEST_PREAMP, kGain, 3)));
        QSignalSpy source(&driver, &cQtRoutedParamDriver::sourceChanged);
        QSignalSpy value(&driver, &iQtValueDriverInterface::valueChanged);

        // The new route must be in the mirror before the console's message arrives, as that
        // message is the driver's cue to look at its route again.
        f->patch(10, 7, kLocal);
        f->consoleRoute(7, kLocal, 10, kChannelSource);
        QCOMPARE(source.count(), 1);
        QCOMPARE(value.count(), valueSignals);
        // The mask drops the top byte of the route word; what is left is type 01 and socket 0007.
        QCOMPARE(RoutingWord(driver.source()) & 0xFFFFFF, ULONG(0x00010007));
        QCOMPARE(driver.value(), UWORD(gain7));
        // The old listing must go as well as the new one appear, or socket 3's gain would still
        // reach this driver.
        QVERIFY(!f->listed(&driver, DEST_PREAMP, kGain, 3));
        QVERIFY(f->listed(&driver, DEST_PREAMP, kGain, 7));
        QVERIFY(!driver.IsRegistered(Entry(DEST_PREAMP, kGain, 3)));

        // The console's gain of socket 7 reaches it, socket 3's no longer.
        f->console("0C 0C 0C 03 01 00 50");
        // The message carries 0x5000 for socket 3, so the driver must keep the gain it read from
        // socket 7.
        QCOMPARE(driver.value(), UWORD(gain7));
        f->console("0C 0C 0C 07 01 00 51");
        QCOMPARE(driver.value(), UWORD(0x5100));
        // Sends go to socket 7.
        driver.setValue(0x4000);
        f->tickA();
        QCOMPARE(f->frames(), QStringList{"F7 0C 0C 0C 07 01 00 40"});
    }

    void otherSocketTypeIsIgnored()
    {
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        gain(3) = 0x1000;
        cQtRoutedParamDriver driver(kGain, DEST_PREAMP, RoutingOf(10, kChannelSource), 10, CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy value(&driver, &iQtValueDriverInterface::valueChanged);
        LogCapture log;
        // Same socket number 3, but type 2 in byte 4. The lists are keyed by parameter and number
        // without the type, so a driver has to sort such messages out itself.
        cCMNetMessage linkPort = Msg("0C 0C 0C 03 02 00 50");
        // Handed straight to the driver, past the hub, so the driver's own check is what is
        // tested.
        driver.EntrypointMessage(linkPort);
        QCOMPARE(driver.value(), UWORD(0x1000));
        QCOMPARE(value.count(), 0);
        QVERIFY(log.lines().isEmpty());
        cCMNetMessage local = Msg("0C 0C 0C 03 01 00 50");
        driver.EntrypointMessage(local);
        QCOMPARE(driver.value(), UWORD(0x5000));
        QCOMPARE(value.count(), 1);
    }

    void writesAskForScansOnlyOnChange()
    {
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        gain(3) = 0x1000;
        cQtRoutedParamDriver driver(kGain, DEST_PREAMP, RoutingOf(10, kChannelSource), 10, CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy value(&driver, &iQtValueDriverInterface::valueChanged);
        // Equal to the value read from socket 3 at construction, so neither a signal nor a scan
        // may follow.
        driver.setValue(0x1000);
        QCOMPARE(value.count(), 0);
        QVERIFY(!f->hub().IsOnScanOnceList(&driver));

        // A change the mirror holds by the next tick is not sent.
        driver.setValue(0x2000);
        QCOMPARE(value.count(), 1);
        QVERIFY(f->hub().IsOnScanOnceList(&driver));
        // Stands for a change that arrives from elsewhere between the write and the tick. The scan
        // compares the driver's value with the mirror, finds 0x2000 in both and sends nothing.
        gain(3) = 0x2000;
        f->tickA();
        QCOMPARE(f->frames(), QStringList());
    }

    void informIndexInterests()
    {
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        cQtRoutedParamDriver with(kGain, DEST_PREAMP, RoutingOf(10, kChannelSource), 10, CMNET_OBJ_SCAN_ON_DEMAND);
        // 255 as the inform index means none: this driver has no registry entries for parameters 4
        // and 5.
        cQtRoutedParamDriver without(kGain, DEST_PREAMP, RoutingOf(10, kChannelSource), 255, CMNET_OBJ_SCAN_ON_DEMAND);
        QVERIFY(with.IsRegistered(Entry(DEST_REGISTRY, 5, 10)));
        QVERIFY(with.IsRegistered(Entry(DEST_REGISTRY, 4, 10)));
        for (const sDriverRegistration& r : without.Registrations())
            QVERIFY(!(r.destination == DEST_REGISTRY && (r.parameter == 4 || r.parameter == 5)));
        QCOMPARE(int(without.Registrations().size()), 6);  // five route interests and the source

        // An input channel library recalled into channel 10 re-reads the
        // one with the inform index.
        f->patch(10, 7, kLocal);
        QSignalSpy withSource(&with, &cQtRoutedParamDriver::sourceChanged);
        QSignalSpy withoutSource(&without, &cQtRoutedParamDriver::sourceChanged);
        // The patch above gave no notice, so both drivers still hold socket 3 as their source. The
        // recall reaches the one listed under inform index 10, which then finds socket 7; the
        // other stays as it was.
        f->libraryRecalled(10, 1);
        QCOMPARE(withSource.count(), 1);
        QCOMPARE(withoutSource.count(), 0);
    }

    void sinkWithoutRoute()
    {
        cCMNetLocker lock;
        LogCapture log;
        // A sink type with no stored route. The source word is then 0 and the value 1, and the
        // driver is still listed, under socket 0.
        cQtRoutedParamDriver driver(kGain, DEST_PREAMP, RoutingOf(0, ROUTING_TYPE_SINK_UNUSED_38), 255,
                                    CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(RoutingWord(driver.source()), ULONG(0));
        QCOMPARE(driver.value(), UWORD(1));
        QVERIFY(f->listed(&driver, DEST_PREAMP, kGain, 0));
        // The qualified call bypasses the override in the derived class and asks for the base
        // class's name.
        QCOMPARE(QByteArray(static_cast<cRoutedParamDriver&>(driver).cRoutedParamDriver::GetName()),
                 QByteArray("cRoutingDestination"));
        QVERIFY(log.lines().isEmpty());
    }

    void constructionSignalsOnce()
    {
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        // The signals of construction come before anyone can connect; what
        // counts is that a forced read reports both once.
        cQtRoutedParamDriver driver(kGain, DEST_PREAMP, RoutingOf(10, kChannelSource), 10, CMNET_OBJ_SCAN_ON_DEMAND);
        QSignalSpy source(&driver, &cQtRoutedParamDriver::sourceChanged);
        QSignalSpy value(&driver, &iQtValueDriverInterface::valueChanged);
        // Forced, so both signals are due although route and gain are unchanged; the unforced call
        // after it finds no difference and stays silent.
        driver.cRoutedParamDriver::UpdateFromNV(true);
        QCOMPARE(source.count(), 1);
        QCOMPARE(value.count(), 1);
        driver.cRoutedParamDriver::UpdateFromNV(false);
        QCOMPARE(source.count(), 1);
        QCOMPARE(value.count(), 1);
    }

    // --- preamp driver ----------------------------------------------------

    void preampFollowsRouteMessagesNamingItsChannel_data()
    {
        // The sink type of the route message. Each of the three must make the driver look again,
        // provided the message names its channel.
        QTest::addColumn<int>("sinkType");
        QTest::newRow("channel source") << 32;
        QTest::newRow("insert return") << 33;
        QTest::newRow("gate side chain") << 34;
    }
    void preampFollowsRouteMessagesNamingItsChannel()
    {
        QFETCH(int, sinkType);
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        gain(3) = 0x1000;
        gain(7) = 0x2000;
        cQtPreampParamDriver driver(kGain, DEST_PREAMP, 10, 10, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(int(driver.sourceIndex()), 3);
        QCOMPARE(int(driver.sourceType()), 1);
        QCOMPARE(driver.value(), UWORD(0x1000));
        QVERIFY(f->listed(&driver, DEST_PREAMP, kGain, 3));

        // Writes the channel's input source whatever the row's sink type is, so the driver must
        // re-read that route and not take the source from the sink the message names.
        f->patch(10, 7, kLocal);
        f->consoleRoute(7, kLocal, 10, sinkType);
        QCOMPARE(int(driver.sourceIndex()), 7);
        QCOMPARE(driver.value(), UWORD(0x2000));
        QVERIFY(!f->listed(&driver, DEST_PREAMP, kGain, 3));
        QVERIFY(f->listed(&driver, DEST_PREAMP, kGain, 7));
    }

    void preampSignalsTypeBeforeIndex()
    {
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        cQtPreampParamDriver driver(kGain, DEST_PREAMP, 10, 10, CMNET_OBJ_SCAN_ON_DEMAND);
        QStringList order;
        connect(&driver, &cQtPreampParamDriver::sourceTypeChanged, this, [&] { order << "type"; });
        connect(&driver, &cQtPreampParamDriver::sourceIndexChanged, this, [&] { order << "index"; });
        // Changes type (1 to 3) and index (3 to 5) together, so that one recall has to raise both
        // signals and their order can be seen.
        f->patch(10, 5, ROUTING_TYPE_SOURCE_USB);
        f->recall();
        QCOMPARE(order, (QStringList{"type", "index"}));
        QCOMPARE(int(driver.sourceType()), 3);
        QCOMPARE(int(driver.sourceIndex()), 5);
        // A recall that leaves the route as it is must raise neither signal again.
        f->recall();
        QCOMPARE(order.size(), 2);
    }

    void preampLogsUnexpectedDestinations()
    {
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        cQtPreampParamDriver driver(kGain, DEST_PREAMP, 10, 10, CMNET_OBJ_SCAN_ON_DEMAND);
        LogCapture log;
        // Byte 0 is the destination, here 7, which this driver does not expect; that number
        // appears in the log line.
        cCMNetMessage mixer = Msg("07 07 0E 05 20 00 80");
        driver.EntrypointMessage(mixer);
        QCOMPARE(log.count("Unexpected destination:7"), 1);
        // Ignored quietly: other registry parameters, another socket type.
        for (const char* hex : {"00 00 06 00 00 00 00", "0C 0C 0C 03 02 00 50", "0B 0B 0D 01 01 0B 20"})
        {
            cCMNetMessage msg = Msg(QString::fromLatin1(hex));
            // The third message is a route to channel 11 (0B), not to this driver's channel 10,
            // and must pass without a log line too.
            driver.EntrypointMessage(msg);
        }
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(int(driver.sourceIndex()), 3);
    }

    void preampValueReadableFromADirectReceiver()
    {
        cCMNetLocker lock;
        f->patch(10, 3, kLocal);
        gain(3) = 0x1000;
        cQtPreampParamDriver driver(kGain, DEST_PREAMP, 10, 10, CMNET_OBJ_SCAN_ON_DEMAND);
        QList<UWORD> seen;
        // A direct connection runs the lambda inside the signal, so it sees the new value only if
        // the driver stores it before emitting. Both ways in are tried: a console message and a
        // write from QML.
        connect(
            &driver, &cQtPreampParamDriver::valueChanged, this, [&] { seen << driver.value(); }, Qt::DirectConnection);
        f->console("0C 0C 0C 03 01 00 30");  // from the console: SetValue
        driver.setValue(0x3100);             // from QML: setValue
        QCOMPARE(seen, (QList<UWORD>{0x3000, 0x3100}));
        // The value is already 0x3100, so the receiver must not be called a third time.
        driver.setValue(0x3100);
        QCOMPARE(seen.size(), 2);
    }

    void preampStereoPairAndRetarget()
    {
        cCMNetLocker lock;
        f->linkInputPair(40);
        // Splits channels 12 and 13, so the driver goes from a stereo channel to a mono one. The
        // bit is found as 12 / 2 = 6 in word 0, as 20 was for channel 40.
        f->linkInputPair(12, false);
        f->patch(40, 2, kLocal);
        f->patch(12, 9, kLocal);
        gain(2) = 0x1000;
        gain(9) = 0x1100;
        cQtPreampParamDriver driver(kGain, DEST_PREAMP, 40, 40, CMNET_OBJ_SCAN_ON_DEMAND);
        driver.setValue(0x1234);
        f->tickA();
        QCOMPARE(f->frames(), (QStringList{"F7 0C 0C 0C 02 01 34 12", "F7 0C 0C 0C 03 01 34 12"}));

        // Drops the pair's two frames, which would otherwise head the list checked at the end.
        f->clearFrames();
        QSignalSpy index(&driver, &cQtPreampParamDriver::sourceIndexChanged);
        // Moves channel and inform index together. Source, value, registry entries and preamp
        // listing must all follow without a route message.
        driver.Retarget(12, 12);
        QCOMPARE(int(driver.sourceIndex()), 9);
        QCOMPARE(driver.value(), UWORD(0x1100));
        QCOMPARE(index.count(), 1);
        QVERIFY(driver.IsRegistered(Entry(DEST_REGISTRY, 8, 12)));
        QVERIFY(!driver.IsRegistered(Entry(DEST_REGISTRY, 8, 40)));
        QVERIFY(driver.IsRegistered(Entry(DEST_REGISTRY, 5, 12)));
        QVERIFY(f->listed(&driver, DEST_PREAMP, kGain, 9));
        QVERIFY(!f->listed(&driver, DEST_PREAMP, kGain, 2));
        driver.setValue(0x2222);
        f->tickA();
        // One frame for socket 9 alone: the stereo state is that of the new channel, not one kept
        // from channel 40.
        QCOMPARE(f->frames(), QStringList{"F7 0C 0C 0C 09 01 22 22"});
    }
};

QTEST_MAIN(tst_routedparamdrivers)
#include "tst_routedparamdrivers.moc"
