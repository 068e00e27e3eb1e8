// The bulk meter driver: one metering point for every input, group and aux
// mix, handed to per-pair proxies.
#include <QSignalSpy>
#include <QTest>

#include "metering/drivers/meterfixture.h"
#include "metering/mapper/metermapperdriver.h"
#include "support/logcapture.h"

using meter::TwoCodes;

// init() gives each test a new fixture, but the mapper is built inside the test through Make(),
// since the metering point differs and some tests must prepare a layout or a log capture first.
class tst_metermapperdriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    cMeterMapperDriver* mapper = nullptr;

    // The lock is held just for the construction and is free again on return, before the test
    // sends any message.
    void Make(int point)
    {
        cCMNetLocker lock;
        mapper = new cMeterMapperDriver(point);
    }

private slots:
    void init() { f = std::make_unique<DriverFixture>(); }
    void cleanup()
    {
        {
            // The inner scope releases the lock before the fixture goes. The mapper must be
            // deleted first, as it is registered with the fixture's hub; for a test that never
            // called Make() the delete acts on null and does nothing.
            cCMNetLocker lock;
            delete mapper;
            mapper = nullptr;
        }
        f.reset();
    }

    void proxySignalsOnlyWhatChanged()
    {
        cMeterPropertyProxy stereo(true);
        QSignalSpy left(&stereo, &cMeterPropertyProxy::gainLeftChanged);
        QSignalSpy right(&stereo, &cMeterPropertyProxy::gainRightChanged);
        QSignalSpy highest(&stereo, &cMeterPropertyProxy::gainHighestChanged);
        stereo.SetGains(0, 0);
        QCOMPARE(left.count() + right.count() + highest.count(), 0);
        // Left moves from 0 to -256, but the higher of -256 and 0 is still 0, so only the left
        // signal is due.
        stereo.SetGains(-256, 0);
        QCOMPARE(left.count(), 1);
        QCOMPARE(right.count(), 0);
        QCOMPARE(highest.count(), 0);  // still 0
        stereo.SetGains(-256, 512);
        QCOMPARE(right.count(), 1);
        QCOMPARE(highest.count(), 1);
        QCOMPARE(stereo.gainHighest(), 512);
        QCOMPARE(stereo.property("gainLeft").toInt(), -256);

        // A mono proxy does not work out a highest value: it stays 0 even with 300 and 400 set.
        cMeterPropertyProxy mono(false);
        QSignalSpy monoHighest(&mono, &cMeterPropertyProxy::gainHighestChanged);
        mono.SetGains(300, 400);
        QCOMPARE(monoHighest.count(), 0);
        QCOMPARE(mono.gainHighest(), 0);
    }

    void proxiesByChannelIndex()
    {
        Make(1);
        // Inputs are paired even with odd, so 46 and 47 share a proxy while 45 belongs with 44.
        // From 72 on the proxies are mono, and 104 and 105 have one each.
        QCOMPARE(mapper->propertyProxyForChannelIndex(47), mapper->propertyProxyForChannelIndex(46));
        QVERIFY(mapper->propertyProxyForChannelIndex(47) != mapper->propertyProxyForChannelIndex(45));
        QVERIFY(mapper->propertyProxyForChannelIndex(0)->IsStereo());
        QVERIFY(mapper->propertyProxyForChannelIndex(72));
        QVERIFY(!mapper->propertyProxyForChannelIndex(72)->IsStereo());
        QVERIFY(mapper->propertyProxyForChannelIndex(105));
        QVERIFY(mapper->propertyProxyForChannelIndex(105) != mapper->propertyProxyForChannelIndex(104));
        // 48 and 71 are the ends of the gap between the two index ranges, and 106 is the first
        // index past the second.
        for (int idx : {-1, 48, 71, 106, 1000})
            QCOMPARE(mapper->propertyProxyForChannelIndex(idx), nullptr);
        // 24 entries are 16 places for groups followed by 8 for auxes, the layout groupsAndAuxes()
        // relies on.
        QCOMPARE(mapper->mixProxies()->count(), 24);
    }

    void registrations()
    {
        Make(1);
        const std::vector<sListing> expected = {
            {DEST_REGISTRY, 19, 0}, {DEST_REGISTRY, 20, 0}, {DEST_REGISTRY, 21, 0}, {DEST_SCENEMANAGER, 3, 0}};
        std::vector<sListing> listings = f->Listings(mapper);
        // Sorted, so the test does not depend on the order in which the mapper registers.
        std::sort(listings.begin(), listings.end());
        QCOMPARE(listings, expected);
    }

    void pointsAndOffsets_data()
    {
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("mix");
        // The number of log lines expected: one for each side, input or mix, that does not know
        // the point. That side's offset is then 0.
        QTest::addColumn<int>("logged");
        QTest::newRow("strip meter") << 1 << 10 << 12 << 0;
        QTest::newRow("compressor gain reduction") << 10 << 18 << 16 << 0;
        QTest::newRow("input only") << 5 << 16 << 0 << 1;
        QTest::newRow("mix only (GEQ)") << 7 << 0 << 6 << 1;
        QTest::newRow("neither") << 0 << 0 << 0 << 2;
        QTest::newRow("beyond") << 11 << 0 << 0 << 2;
    }
    void pointsAndOffsets()
    {
        QFETCH(int, point);
        QFETCH(int, input);
        QFETCH(int, mix);
        QFETCH(int, logged);
        // The capture has to exist before Make(), or lines logged during construction would be
        // missed.
        LogCapture log;
        Make(point);
        QCOMPARE(mapper->InputOffset(), input);
        QCOMPARE(mapper->MixOffset(), mix);
        QCOMPARE(log.count("Unknown input metering point") + log.count("Unknown mix metering point"), logged);
    }

    void inputPairs()
    {
        Make(1);
        cMeterPropertyProxy* pair23 = mapper->propertyProxyForChannelIndex(46);
        QSignalSpy highest(pair23, &cMeterPropertyProxy::gainHighestChanged);
        // Inputs 46 and 47 at 10 + 22 x 46 and 10 + 22 x 47.
        QVERIFY(f->FromConsole(TwoCodes(6, 10 + 22 * 46, 0x8100, 10 + 22 * 47, 0x7F00)));
        // A gain is the code less 0x8000: 0x8100 gives 256 and 0x7F00 gives -256.
        QCOMPARE(pair23->gainLeft(), 256);
        QCOMPARE(pair23->gainRight(), -256);
        QCOMPARE(pair23->gainHighest(), 256);
        // Every other input sends code 0: no signal.
        QCOMPARE(mapper->propertyProxyForChannelIndex(0)->gainLeft(), -32767);
        QCOMPARE(highest.count(), 1);
        QVERIFY(f->FromConsole(TwoCodes(6, 10 + 22 * 46, 0x8100, 10 + 22 * 47, 0x7F00)));
        // The same codes again leave the gains as they were, so the count stays at 1.
        QCOMPARE(highest.count(), 1);
    }

    void groupsAndAuxes()
    {
        meter::SetMixLayout(*f, 2);  // 2 groups, 10 auxes
        Make(1);
        // As a gain is the code less 0x8000, each gain checked below is simply the byte offset it
        // was read from.
        cCMNetMessage msg = meter::OffsetPayload(7);  // each word 0x8000 + its offset
        QVERIFY(f->FromConsole(msg));
        const auto entry = [&](int e) { return mapper->mixProxies()->items().at(e); };
        // Group k: left at 12 + 36k, right 18 further.
        QCOMPARE(entry(0)->gainLeft(), 12);
        QCOMPARE(entry(0)->gainRight(), 30);
        QCOMPARE(entry(1)->gainLeft(), 48);
        QCOMPARE(entry(1)->gainRight(), 66);
        QCOMPARE(entry(2)->gainLeft(), 0);  // no third group
        // Aux k after the groups, in entry 16 + k; aux 8 and 9 have none.
        QCOMPARE(entry(16)->gainLeft(), 12 + 36 * 2);
        QCOMPARE(entry(16)->gainRight(), 12 + 36 * 2 + 18);
        // Entry 23 is aux 7, the tenth mix after 2 groups and 7 auxes: left at 12 + 36 x 9 = 336,
        // right at 354.
        QCOMPARE(entry(23)->gainLeft(), 12 + 36 * 9);
        QCOMPARE(entry(23)->gainHighest(), 12 + 36 * 9 + 18);
    }

    void shortMessageIsLoggedAndNotRead()
    {
        Make(1);
        LogCapture log;
        // 4 records: inputs 0 to 3 read, the rest logged.
        cCMNetMessage msg = meter::OffsetPayload(6, 22 * 4);
        QVERIFY(f->FromConsole(msg));
        // 48 inputs less the 4 that fit leave 44 lines. The first one missed is input 4, whose
        // word would be at 10 + 22 x 4 = 98, past the 88 bytes.
        QCOMPARE(log.count("too large for 88 byte messsage"), 44);
        QCOMPARE(log.count("MsgOffset:98 too large for 88 byte messsage"), 1);
        QCOMPARE(mapper->propertyProxyForChannelIndex(2)->gainRight(), 10 + 22 * 3);
        // An input past the end of the message gets -32767, the value code 0 also gives, and not
        // the 0 of a proxy that was never set.
        QCOMPARE(mapper->propertyProxyForChannelIndex(4)->gainLeft(), -32767);
    }

    void otherMessages()
    {
        Make(1);
        LogCapture log;
        {
            // This message goes straight to the entry point instead of through the hub, so the
            // test takes the lock itself. The scope frees it before the next delivery.
            cCMNetMessage other = meter::OffsetPayload(22);
            cCMNetLocker lock;
            mapper->EntrypointMessage(other);
        }
        QCOMPARE(log.count("Unexpected message type 22"), 1);
        meter::SetMixLayout(*f, 4);
        // The mapper was built under another layout; after the scene recall it must place the
        // auxes behind four groups, so aux 0 moves to 12 + 36 x 4 = 156.
        QVERIFY(f->FromConsole(meter::Param(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL)));
        QVERIFY(f->FromConsole(meter::OffsetPayload(7)));
        // Four groups now: aux 0 after them.
        QCOMPARE(mapper->mixProxies()->items().at(16)->gainLeft(), 12 + 36 * 4);
        QCOMPARE(mapper->mixProxies()->items().at(3)->gainLeft(), 12 + 36 * 3);
    }

    void valuesCrossToTheGuiThread()
    {
        Make(1);
        cMeterPropertyProxy* pair0 = mapper->propertyProxyForChannelIndex(0);
        f->StartThreads();
        QVERIFY(f->FromConsole(TwoCodes(6, 10, 0x8200, 32, 0x8300)));
        // The value arrives from another thread, so the test polls with the event loop running.
        // 0x300 is the right channel, input 1 at 10 + 22 = 32; the left one came in the same
        // message and can then be read directly.
        QTRY_COMPARE_WITH_TIMEOUT(pair0->gainHighest(), 0x300, 5000);
        QCOMPARE(pair0->gainLeft(), 0x200);
        f->StopThreads();
    }
};

QTEST_GUILESS_MAIN(tst_metermapperdriver)
#include "tst_metermapperdriver.moc"
