// The routing drivers: one sink's source followed and edited, the sources of
// a range of sinks of one type watched, and the route word as a Qt type.
#include <QSignalSpy>
#include <QtTest>

#include "drivers/routing/routingdriver.h"
#include "drivers/routing/routingtypedriver.h"
#include "routingtestsupport.h"
#include "support/logcapture.h"

namespace
{
// Records every SourceChanged as its 32-bit word.
class cRecordingRoutingDriver : public cRoutingDriver
{
public:
    using cRoutingDriver::cRoutingDriver;
    // The word packs flags in the top byte, type in the next and index in the low 16 bits, so a
    // comparison of words covers the flags as well.
    void SourceChanged(sNVRouting source) override { changes.append(RoutingWord(source)); }
    QList<ULONG> changes;
};

// Counts the passes of a bare type driver.
class cCountingTypeDriver : public cRoutingTypeDriver
{
public:
    using cRoutingTypeDriver::cRoutingTypeDriver;
    // Only the sink index is kept, in call order, which is enough to check which sinks a pass
    // visits and where it stops.
    void SourceForDstChanged(sNVRouting source, sNVRouting sink) override { sinks.append(sink.index); }
    // Counts completed passes, apart from how many sinks each one visited, so an empty or failing
    // range can still be told from no pass.
    void SourcesUpdated() override { ++passes; }
    QList<UWORD> sinks;
    int passes = 0;
};
}  // namespace

// Each test patches the mirror through the fixture, builds a driver, and then plays console
// messages, recalls or ticks against it. Tests take the lock before they build a driver, so the
// driver, declared later, is destroyed while the lock is still held.
class tst_routingdrivers : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoutingFixture> f;

private slots:
    // QtTest calls this before every test function and every data row, so patches, frames and
    // listeners do not carry over from one to the next.
    void init() { f = std::make_unique<RoutingFixture>(); }
    // Runs after the test's locals are gone, so the drivers have been destroyed before the hub
    // they were registered with.
    void cleanup() { f.reset(); }

    // Covers the three uses of the route word as a Qt type: lookup by name, transport through a
    // queued signal, and reading as a property.
    void routeWordIsAQtType()
    {
        // Lookup by name finds registered types only, whereas fromType below works without
        // registration. Asking by name first keeps the check meaningful.
        const QMetaType byName = QMetaType::fromName("sNVRouting");
        QVERIFY(byName.isValid());
        QCOMPARE(byName, QMetaType::fromType<sNVRouting>());
        QCOMPARE(QByteArray(byName.name()), QByteArray("sNVRouting"));

        // A queued signal carries it whole.
        cCMNetLocker lock;
        cQtRoutingTypeDriver driver(64, 8, ROUTING_TYPE_SINK_CH_SOURCE);
        sNVRouting src{}, dst{};
        // A queued connection copies both arguments into an event, which needs their meta type.
        // The lambda writes to locals by reference, so it has to run before this function returns.
        connect(
            &driver, &cQtRoutingTypeDriver::updateSourceForDstSignal, this,
            [&](sNVRouting s, sNVRouting d)
            {
                src = s;
                dst = d;
            },
            Qt::QueuedConnection);
        // The sink {65, 32, 0} should arrive as 0x00200041: type 32 is 0x20 and index 65 is 0x41.
        emit driver.updateSourceForDstSignal(sNVRouting{0x1234, 2, 0x80}, sNVRouting{65, 32, 0});
        // Runs the event loop for up to two seconds until the slot has fired. The slot sets dst
        // last, so src is complete once dst matches.
        QTRY_COMPARE_WITH_TIMEOUT(RoutingWord(dst), ULONG(0x00200041), 2000);
        QCOMPARE(RoutingWord(src), ULONG(0x80021234));

        // A property of that type reads through QVariant.
        cQtRoutingDriver face(RoutingOf(3, ROUTING_TYPE_SINK_CH_SOURCE), CMNET_OBJ_SCAN_ON_DEMAND);
        const QVariant v = face.property("source");
        QCOMPARE(v.metaType(), QMetaType::fromType<sNVRouting>());
        QCOMPARE(RoutingWord(v.value<sNVRouting>()), RoutingWord(face.GetSource()));
    }

    // SetSource only queues the edit; the frame goes out at the next tick with whatever source is
    // then current.
    void setSourceSendsOnceAtTheNextTick()
    {
        cCMNetLocker lock;
        // The flags 0x10 make the first word 0x10010002, which gives the next step a source that
        // differs in its flags alone.
        f->patch(5, 2, ROUTING_TYPE_SOURCE_LOCAL, 0x10);
        cRecordingRoutingDriver driver(5, ROUTING_TYPE_SINK_CH_SOURCE, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(RoutingWord(driver.GetSource()), ULONG(0x10010002));

        // Only the flags differ: no change, nothing queued.
        QVERIFY(!driver.SetSource(sNVRouting{2, ROUTING_TYPE_SOURCE_LOCAL, 0x00}));
        // A refused edit must also leave the scan list alone, otherwise the tick below would send
        // a frame.
        QVERIFY(!f->hub().IsOnScanOnceList(&driver));
        f->tickA();
        QCOMPARE(f->frames(), QStringList());

        // Two changes before one tick: one frame, the last source.
        QVERIFY(driver.SetSource(sNVRouting{6, ROUTING_TYPE_SOURCE_LOCAL, 0}));
        QVERIFY(driver.SetSource(sNVRouting{9, ROUTING_TYPE_SOURCE_USB, 0}));
        f->tickA();
        QCOMPARE(f->frames(), QStringList{"F7 0B 0B 0D 09 03 05 20"});
        // A second tick sends nothing more, since the request was used up by the first.
        f->tickA();
        QCOMPARE(f->frames().size(), 1);
        // The mirror was not written by SetSource; the sent message did it.
        QCOMPARE(RoutingWord(f->live().channels[5].inputSource) & 0xFFFFFF, ULONG(0x00030009));
        QCOMPARE(driver.changes, QList<ULONG>());  // its own message does not come back
    }

    // Comparison happens in SetSource and not at the scan: a requested scan sends the current
    // source even if it was just sent, hence two identical frames.
    void everyScanSendsWithoutComparing()
    {
        cCMNetLocker lock;
        f->patch(5, 2, ROUTING_TYPE_SOURCE_LOCAL);
        cRoutingDriver driver(5, ROUTING_TYPE_SINK_CH_SOURCE, CMNET_OBJ_SCAN_ON_DEMAND);
        CMNetRequestScan(&driver);
        f->tickA();
        CMNetRequestScan(&driver);
        f->tickA();
        QCOMPARE(f->frames(), (QStringList{"F7 0B 0B 0D 02 01 05 20", "F7 0B 0B 0D 02 01 05 20"}));
    }

    // patch writes the mirror without telling the driver, so a change is noticed only when a
    // recall makes it read again.
    void recallReadsTheRouteAgain()
    {
        cCMNetLocker lock;
        f->patch(7, 4, ROUTING_TYPE_SOURCE_LOCAL);
        cRecordingRoutingDriver driver(7, ROUTING_TYPE_SINK_CH_SOURCE, CMNET_OBJ_SCAN_ON_DEMAND);

        f->recall();  // unchanged
        f->nvUpdate();
        QCOMPARE(driver.changes, QList<ULONG>());

        // Index 11 is 0x0B, type 1 and flags 0x01, which gives the expected 0x0101000B.
        f->patch(7, 11, ROUTING_TYPE_SOURCE_LOCAL, 0x01);
        f->recall();
        QCOMPARE(driver.changes, QList<ULONG>{0x0101000B});
        f->recall(2);  // show recall, nothing new
        QCOMPARE(driver.changes.size(), 1);

        // Only the flags byte changed: the cached flags stay, no call.
        f->patch(7, 11, ROUTING_TYPE_SOURCE_LOCAL, 0x00);
        // The mirror now holds flags 0x00, but the comparison leaves flags out, so the driver
        // keeps its old word, with 0x01 still in it.
        f->recall();
        QCOMPARE(driver.changes.size(), 1);
        QCOMPARE(RoutingWord(driver.GetSource()), ULONG(0x0101000B));
    }

    // Sink type 32 with parameter 13 or 12 is followed. Every other row changes one thing from the
    // first, so a failure points at the condition that broke.
    void routeMessagesOfTheSinkOnly_data()
    {
        QTest::addColumn<int>("sinkIndex");
        QTest::addColumn<int>("sinkType");
        QTest::addColumn<int>("msgSink");
        QTest::addColumn<int>("msgType");
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("reread");
        QTest::newRow("own sink, connect") << 5 << 32 << 5 << 32 << 13 << true;
        QTest::newRow("own sink, disconnect") << 5 << 32 << 5 << 32 << 12 << true;
        QTest::newRow("own index, other sink type") << 5 << 32 << 5 << 33 << 13 << false;
        QTest::newRow("other index") << 5 << 32 << 6 << 32 << 13 << false;
        QTest::newRow("other route parameter") << 5 << 32 << 5 << 32 << 14 << false;
        // 0x105 has the low byte 5, so a driver that cut its sink index down to a byte would
        // wrongly match this message.
        QTest::newRow("index above 255 never matches") << 0x105 << 32 << 5 << 32 << 13 << false;
    }
    void routeMessagesOfTheSinkOnly()
    {
        QFETCH(int, sinkIndex);
        QFETCH(int, sinkType);
        QFETCH(int, msgSink);
        QFETCH(int, msgType);
        QFETCH(int, param);
        QFETCH(bool, reread);
        cCMNetLocker lock;
        f->patch(5, 2, ROUTING_TYPE_SOURCE_LOCAL);
        cRecordingRoutingDriver driver(UWORD(sinkIndex), UBYTE(sinkType), CMNET_OBJ_SCAN_ON_DEMAND);
        // The value before the message: 0x00010002 for sink 5, and zero for sink 0x105, which has
        // no route.
        const ULONG before = RoutingWord(driver.GetSource());
        // The console patches sink 5 from Local 4 (the mirror holds it).
        f->patch(5, 4, ROUTING_TYPE_SOURCE_LOCAL);
        f->live().channels[5].insertReturn = sNVRouting{4, ROUTING_TYPE_SOURCE_LOCAL, 0};
        // The mirror already holds source 4 at this point. A driver on sink 5 that read it again
        // for the wrong message would therefore show a change.
        f->consoleRoute(4, ROUTING_TYPE_SOURCE_LOCAL, msgSink, msgType, param);
        // The matching rows expect exactly one call with type 1 and index 4; the others expect no
        // call and an untouched cached source.
        if (reread)
        {
            QCOMPARE(driver.changes, QList<ULONG>{0x00010004});
        }
        else
        {
            QCOMPARE(driver.changes, QList<ULONG>());
            QCOMPARE(RoutingWord(driver.GetSource()), before);
        }
    }

    // Sink 5 is patched on purpose: if 0x105 were truncated to 5, the driver would read 0x00010002
    // instead of zero.
    void sinkAbove255HasNoRoute()
    {
        cCMNetLocker lock;
        f->patch(5, 2, ROUTING_TYPE_SOURCE_LOCAL);
        cRoutingDriver driver(0x105, ROUTING_TYPE_SINK_CH_SOURCE, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(RoutingWord(driver.GetSource()), ULONG(0));
    }

    // Sinks 5 and 6 share source 2 while sink 8 has source 3, so the first move must be silent and
    // the second must report once.
    void setSinkMovesAndSignalsOnlyOnADifferentSource()
    {
        cCMNetLocker lock;
        f->patch(5, 2, ROUTING_TYPE_SOURCE_LOCAL);
        f->patch(6, 2, ROUTING_TYPE_SOURCE_LOCAL);
        f->patch(8, 3, ROUTING_TYPE_SOURCE_LOCAL);
        cRecordingRoutingDriver driver(5, ROUTING_TYPE_SINK_CH_SOURCE, CMNET_OBJ_SCAN_ON_DEMAND);

        driver.SetSink(RoutingOf(6, ROUTING_TYPE_SINK_CH_SOURCE));
        QCOMPARE(driver.changes, QList<ULONG>());
        driver.SetSink(RoutingOf(8, ROUTING_TYPE_SINK_CH_SOURCE));
        QCOMPARE(driver.changes, QList<ULONG>{0x00010003});

        // Registrations: the five route interests, nothing else.
        QCOMPARE(int(driver.Registrations().size()), 5);
        QVERIFY(f->listed(&driver, DEST_ROUTER, 13, 0));
        QVERIFY(f->listed(&driver, DEST_ROUTER, 12, 0));
        // After two moves the driver is listed once, so moving does not pile up registrations that
        // would deliver a message twice.
        QCOMPARE(f->hub().mRecipients[DEST_ROUTER]->InformList(13, 0).Count(&driver), size_t(1));

        // The route message now names sink 8.
        driver.SetSource(sNVRouting{1, ROUTING_TYPE_SOURCE_LOCAL, 0});
        f->tickA();
        QCOMPARE(f->frames(), QStringList{"F7 0B 0B 0D 01 01 08 20"});
        // And it follows sink 8 only.
        f->patch(5, 9, ROUTING_TYPE_SOURCE_LOCAL);
        // Sink 5 was the driver's first sink. Its message must no longer reach SourceChanged, so
        // the count stays at the one call from the move to sink 8.
        f->consoleRoute(9, ROUTING_TYPE_SOURCE_LOCAL, 5, 32);
        QCOMPARE(driver.changes.size(), 1);
    }

    // The spy is attached after construction, so the single signal counted here comes from the
    // console's route message and not from the constructor.
    void faceSignalsOnceAtConstruction()
    {
        cCMNetLocker lock;
        f->patch(5, 2, ROUTING_TYPE_SOURCE_LOCAL);
        cQtRoutingDriver face(5, ROUTING_TYPE_SINK_CH_SOURCE, CMNET_OBJ_SCAN_ON_DEMAND);
        // The face is built without naming a parent and still has one, recognised here by its
        // object name.
        QCOMPARE(face.parent()->objectName(), QStringLiteral("QtRoutingDriverDummyParent"));
        QSignalSpy spy(&face, &cQtRoutingDriver::sourceChanged);
        f->patch(5, 3, ROUTING_TYPE_SOURCE_LOCAL);
        f->consoleRoute(3, ROUTING_TYPE_SOURCE_LOCAL, 5, 32);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(RoutingWord(face.source()), ULONG(0x00010003));
    }

    // --- type driver ------------------------------------------------------

    void typeDriverFollowsItsRange_data()
    {
        QTest::addColumn<int>("msgSink");
        QTest::addColumn<int>("msgType");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("signals_");
        QTest::newRow("first") << 64 << 32 << 13 << 1;
        QTest::newRow("last") << 71 << 32 << 13 << 1;
        QTest::newRow("disconnect") << 66 << 32 << 12 << 1;
        QTest::newRow("below") << 63 << 32 << 13 << 0;
        QTest::newRow("past the end") << 72 << 32 << 13 << 0;
        QTest::newRow("other sink type") << 64 << 33 << 13 << 0;
        QTest::newRow("other parameter") << 64 << 32 << 14 << 0;
    }
    void typeDriverFollowsItsRange()
    {
        QFETCH(int, msgSink);
        QFETCH(int, msgType);
        QFETCH(int, param);
        QFETCH(int, signals_);
        cCMNetLocker lock;
        cQtRoutingTypeDriver driver(64, 8, ROUTING_TYPE_SINK_CH_SOURCE);
        QSignalSpy each(&driver, &cQtRoutingTypeDriver::updateSourceForDstSignal);
        QSignalSpy finished(&driver, &cQtRoutingTypeDriver::sourceUpdateFinishedSignal);
        f->consoleRoute(1, ROUTING_TYPE_SOURCE_LOCAL, msgSink, msgType, param);
        // A message for a sink in range gives one update and one finish; a message outside gives
        // neither, not even an empty finish.
        QCOMPARE(each.count(), signals_);
        QCOMPARE(finished.count(), signals_);
        // The guard is needed because at(0) on an empty spy is invalid. Argument 1 is the sink, so
        // a message for sink 64 gives 0x00200040.
        if (signals_)
            QCOMPARE(RoutingWord(each.at(0).at(1).value<sNVRouting>()), ULONG(0x200000 | msgSink));
    }

    void typeDriverItemsAndPasses()
    {
        cCMNetLocker lock;
        f->patch(65, 3, ROUTING_TYPE_SOURCE_LOCAL);
        cQtRoutingTypeDriver driver(64, 8, ROUTING_TYPE_SINK_CH_SOURCE);
        // Indexes just outside 64 to 71 return null, so callers have to check before they use the
        // item.
        QVERIFY(driver.sourceForDestinationIndex(63) == nullptr);
        QVERIFY(driver.sourceForDestinationIndex(72) == nullptr);
        cQtNVRouting* item = driver.sourceForDestinationIndex(65);
        QVERIFY(item != nullptr);
        // The items are children of the driver and are deleted with it; a pointer kept longer than
        // the driver would dangle.
        QCOMPARE(item->parent(), &driver);
        QCOMPARE(int(item->index()), 3);
        QCOMPARE(int(item->type()), 1);
        QVERIFY(item->assigned());

        QSignalSpy each(&driver, &cQtRoutingTypeDriver::updateSourceForDstSignal);
        QSignalSpy finished(&driver, &cQtRoutingTypeDriver::sourceUpdateFinishedSignal);
        // A recall signals all eight sinks although no source has changed, followed by a single
        // finish.
        f->recall();
        QCOMPARE(each.count(), 8);
        QCOMPARE(finished.count(), 1);
        f->nvUpdate();
        QCOMPARE(finished.count(), 2);
        // Registry broadcasts it is not registered for, handed over directly.
        for (const char* hex : {"00 00 05 0A 00 41 00",   // paste or reset data
                                "00 00 04 41 02 00 00",   // mix channel library
                                "00 00 04 41 01 00 00",   // input channel library
                                "00 00 04 41 05 00 00",   // PEQ library: no pass
                                "00 00 06 00 00 00 00"})  // user login: no pass
        {
            cCMNetMessage msg = Msg(QString::fromLatin1(hex));
            // The message goes straight to the entry point, past the registrations, so the
            // driver's own filter is what gets tested.
            driver.EntrypointMessage(msg);
        }
        // Two passes from the recall and the update, plus three from the paste and the two channel
        // libraries, make five.
        QCOMPARE(finished.count(), 5);
    }

    // A message for a destination the driver does not handle is logged once and starts no pass.
    void typeDriverLogsUnexpectedDestinations()
    {
        cCMNetLocker lock;
        cCountingTypeDriver driver(64, 8, ROUTING_TYPE_SINK_CH_SOURCE);
        LogCapture log;
        cCMNetMessage msg = Msg("07 07 0E 05 20 00 80");
        driver.EntrypointMessage(msg);
        QCOMPARE(log.count("Unexpected destination:7"), 1);
        QCOMPARE(driver.passes, 0);
        // Other types and short messages are ignored without a log.
        cCMNetMessage indicator = Msg("07 07 0E 05 20 00 80", 9);
        driver.EntrypointMessage(indicator);
        // Six bytes that name sink 0x40, the first of the range, but end before the sink type. The
        // length has to be checked before that byte is read.
        cCMNetMessage shortRoute = Msg("0B 0B 0D 01 01 40");
        driver.EntrypointMessage(shortRoute);
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(driver.passes, 0);
    }

    // With a count of zero there is nothing to visit, yet listeners waiting for the end of a pass
    // still get their signal.
    void emptyRangeStillFinishes()
    {
        cCMNetLocker lock;
        cQtRoutingTypeDriver driver(64, 0, ROUTING_TYPE_SINK_CH_SOURCE);
        QSignalSpy each(&driver, &cQtRoutingTypeDriver::updateSourceForDstSignal);
        QSignalSpy finished(&driver, &cQtRoutingTypeDriver::sourceUpdateFinishedSignal);
        driver.UpdateSources();
        f->recall();
        f->consoleRoute(1, ROUTING_TYPE_SOURCE_LOCAL, 64, 32);
        // One finish from UpdateSources and one from the recall. The route message for sink 64
        // adds none, because an empty range does not contain even its first index.
        QCOMPARE(finished.count(), 2);
        QCOMPARE(each.count(), 0);
        QVERIFY(driver.findChildren<cQtNVRouting*>().isEmpty());
        // Probes both sides of the start and the extremes, where a last index computed as start
        // plus count minus one could go wrong.
        for (int i : {0, 63, 64, 65, 255, 65535})
            QVERIFY(driver.sourceForDestinationIndex(UWORD(i)) == nullptr);
    }

    // Reading a sink type without a route gives a zero word and a log line, and does not stop the
    // pass.
    void sinkWithoutRouteLogsAndReadsZero()
    {
        cCMNetLocker lock;
        LogCapture log;
        cCountingTypeDriver driver(0, 2, ROUTING_TYPE_SINK_UNUSED_38);
        QCOMPARE(RoutingWord(driver.GetSourceForDst(RoutingOf(1, ROUTING_TYPE_SINK_UNUSED_38))), ULONG(0));
        QCOMPARE(log.count("mRoutingRecipient->GetRoute(1,38,0,0,&pNVRoute,&pNVRouteR) pNVRoute == nullptr"), 1);
        driver.UpdateSources();
        // Sink 0 has been logged once, by this pass, so construction did not read it. Sink 1 has
        // been logged twice, by the direct call and by the pass.
        QCOMPARE(log.count("GetRoute(0,38,0,0,"), 1);
        QCOMPARE(log.count("GetRoute(1,38,0,0,"), 2);
        QCOMPARE(driver.passes, 1);
    }

    // 65530 plus 10 is 65540, which wraps to 4 in 16 bits. A loop using a 16-bit end or counter
    // would stop at once or run on past the top.
    void rangeAtTheTopOfTheIndexesEnds()
    {
        cCMNetLocker lock;
        LogCapture log;
        // 65530 + 10 passes the last sink index: the pass stops at 65535.
        cCountingTypeDriver driver(65530, 10, ROUTING_TYPE_SINK_CH_SOURCE);
        driver.UpdateSources();
        QCOMPARE(driver.sinks, (QList<UWORD>{65530, 65531, 65532, 65533, 65534, 65535}));
        QCOMPARE(driver.passes, 1);

        cQtRoutingTypeDriver face(65530, 10, ROUTING_TYPE_SINK_CH_SOURCE);
        // The items follow the same limit: six are made, for 65530 to 65535, and the last is still
        // reachable.
        QCOMPARE(face.findChildren<cQtNVRouting*>().size(), 6);
        QVERIFY(face.sourceForDestinationIndex(65535) != nullptr);
    }

    // Whether an item is assigned depends on its type and not on its index, and each property
    // signals only when its own value changes.
    void itemUnassigned()
    {
        cQtNVRouting item(sNVRouting{3, ROUTING_TYPE_SOURCE_LOCAL, 0});
        QCOMPARE(int(item.index()), 3);
        QVERIFY(item.assigned());
        QSignalSpy index(&item, &cQtNVRouting::indexChanged);
        QSignalSpy type(&item, &cQtNVRouting::typeChanged);
        QSignalSpy assigned(&item, &cQtNVRouting::assignedChanged);
        // The type drops from 1 to 0, so type and assigned signal, while index 3 stays and is
        // silent.
        item.Update(sNVRouting{3, 0, 0});
        QCOMPARE(index.count(), 0);
        QCOMPARE(type.count(), 1);
        QCOMPARE(assigned.count(), 1);
        QCOMPARE(int(item.index()), 3);
        QVERIFY(!item.assigned());
        // Only the index changes now, from 3 to 0; the item was already unassigned, so the other
        // two counts stay at one.
        item.Update(sNVRouting{0, 0, 0});
        QCOMPARE(index.count(), 1);
        QCOMPARE(type.count(), 1);
        QCOMPARE(assigned.count(), 1);
        // Through the driver: the console unassigns FX return 66.
        cCMNetLocker lock;
        f->patch(66, 5, ROUTING_TYPE_SOURCE_LOCAL);
        cQtRoutingTypeDriver driver(64, 8, ROUTING_TYPE_SINK_CH_SOURCE);
        cQtNVRouting* fx = driver.sourceForDestinationIndex(66);
        QSignalSpy fxType(fx, &cQtNVRouting::typeChanged);
        QSignalSpy fxAssigned(fx, &cQtNVRouting::assignedChanged);
        QSignalSpy fxIndex(fx, &cQtNVRouting::indexChanged);
        // The mirror is changed before the message is played, because the message makes the driver
        // read the route from there. The index stays 5 while the type becomes 0.
        f->patch(66, 5, 0);
        f->consoleRoute(5, 0, 66, 32, 12);
        QCOMPARE(fxType.count(), 1);
        QCOMPARE(fxAssigned.count(), 1);
        QCOMPARE(fxIndex.count(), 0);
        QCOMPARE(int(fx->index()), 5);
    }
};

// The application object made here provides the event loop that the queued signal test waits on.
QTEST_MAIN(tst_routingdrivers)
#include "tst_routingdrivers.moc"
