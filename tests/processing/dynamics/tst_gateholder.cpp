// The gate holder of the selected channel and its side-chain package over
// the drivers' bench: the gate's drivers and meters, the key-source menu,
// the source frames, the route read back (by hand and through the offline
// responder), recalls and mixer-configuration rebuilds.
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <memory>

#include "../holders/holderfixture.h"
#include "drivers/responders/responderhub.h"
#include "protocol/core/endpoint.h"
#include "support/logcapture.h"

// Checks that the gate holder and its side-chain package follow the selected channel and agree
// with the console about the key source. Each test gets a fresh bench with input 5 selected, whose
// channel index is 4. Choices go out through setRoutingIndex and are read as frames by Sent();
// routes come in through the bench and show as the menu's current row. The two directions are
// separate: a choice alone does not move the row, an arriving route does.
class tst_gateholder : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<HolderBench> mBench;

    cAudioChannel* Input(int n) const { return mBench->Audio(cChannel::INPUT, n); }
    cGateDriverHolder* Gate() const { return mBench->Holder()->gateDriverHolder(); }
    cSideChainDriverPackage* SideChain() const { return Gate()->gateSideChainDriverPackage(); }
    // Ticks the hub so that pending messages become frames, then empties the network, so each call
    // returns just what was sent since the last one. An empty list therefore means nothing went
    // out.
    QStringList Sent() const
    {
        mBench->hub->TickA();
        const QStringList frames = mBench->Frames();
        mBench->hub->network.clear();
        return frames;
    }
    QStringList MenuTexts() const
    {
        QStringList texts;
        for (iQtMenuItemInterface* item : SideChain()->scRoutingModel()->items()->items())
            texts << item->buttonText();
        return texts;
    }
    int CurrentValue() const { return SideChain()->scRoutingModel()->CurrentValue(); }

private slots:
    void init()
    {
        mBench = std::make_unique<HolderBench>(mStore, "tst_gateholder");
        mBench->Select(Input(5));
        mBench->hub->network.clear();
    }
    // Destroys the bench before the next init(): the assignment there builds the new bench first
    // and deletes the old one after, so without this two benches would share the store for a
    // while.
    void cleanup() { mBench.reset(); }

    void gateDriversMetersAndFilter()
    {
        cGateDriverHolder* gate = Gate();
        QVERIFY(gate != nullptr);
        const QList<QPair<cParamDriver*, int>> params = {
            {gate->thresholdDriver(), 14},     {gate->depthDriver(), 15},      {gate->attackDriver(), 16},
            {gate->holdDriver(), 18},          {gate->releaseDriver(), 17},    {SideChain()->scFilterType(), 21},
            {SideChain()->scFilterFreq(), 20}, {SideChain()->scFilterIn(), 22}};
        for (const auto& [driver, param] : params)
        {
            QVERIFY(driver != nullptr);
            QCOMPARE(int(driver->GetDest()), int(DEST_GATE));
            QCOMPARE(int(driver->GetParam()), param);
            QCOMPARE(int(driver->GetChannel()), 4);
        }
        // A mono input: key and gate meters, no right one.
        QVERIFY(!Input(5)->isStereo());
        QCOMPARE(gate->gateSCMeterDriver()->MeteringPoint(), 3);
        QCOMPARE(int(gate->gateSCMeterDriver()->Side()), 2);
        QCOMPARE(gate->gateLMeterDriver()->MeteringPoint(), 4);
        QCOMPARE(int(gate->gateLMeterDriver()->Side()), 2);
        QCOMPARE(gate->gateRMeterDriver(), nullptr);
        QCOMPARE(int(gate->gateHighestMeterDriver()->Side()), 2);

        // A strip without a gate: the drivers follow, the meters go.
        QSignalSpy threshold(gate, &cGateDriverHolder::thresholdDriverChanged);
        QSignalSpy key(gate, &cGateDriverHolder::gateSCMeterDriverChanged);
        cAudioChannel* fx = mBench->Audio(cChannel::FX_RETURN, 1);
        QVERIFY(!fx->hasGate());
        mBench->Select(fx);
        // No change signal: the same driver object is pointed at the new channel, so a pointer
        // taken earlier stays in use. The key meter does signal, as its pointer becomes null.
        QCOMPARE(threshold.count(), 0);
        QCOMPARE(key.count(), 1);
        QCOMPARE(int(gate->thresholdDriver()->GetChannel()), fx->channelIndex());
        QCOMPARE(gate->gateSCMeterDriver(), nullptr);
        QCOMPARE(gate->gateLMeterDriver(), nullptr);
        QCOMPARE(gate->gateRMeterDriver(), nullptr);
        QCOMPARE(gate->gateHighestMeterDriver(), nullptr);

        const QMetaEnum range = QMetaEnum::fromType<cSideChainDriverPackage::ePassFilterRange>();
        QStringList pairs;
        // Walks the keys by position because BPF_MIN and LPF_MIN share the value 22611; a lookup
        // from value to name would find just one of them.
        for (int i = 0; i < range.keyCount(); ++i)
            pairs << QStringLiteral("%1=%2").arg(QString::fromLatin1(range.key(i))).arg(range.value(i));
        QCOMPARE(pairs, QStringList({"HPF=11", "HPF_MIN=10699", "HPF_MAX=47406", "BPF=8", "BPF_MIN=22611",
                                     "BPF_MAX=52014", "LPF=10", "LPF_MIN=22611", "LPF_MAX=56622"}));
    }

    // The gate recipient gives no range: each knob's driver has its own,
    // the console ducker's, also after a retarget.
    void gateDriversHaveTheirOwnRanges()
    {
        // The pointers are fetched once, with input 5 selected. The second pass checks the same
        // objects after the selection has moved to input 2, so the ranges must survive a retarget.
        const QList<std::tuple<cParamDriver*, int, int>> rows = {
            {Gate()->thresholdDriver(), 0x5200, 0x9200}, {Gate()->depthDriver(), 0x8000, 0xbc00},
            {Gate()->attackDriver(), 0x2261, 0x7f79},    {Gate()->holdDriver(), 0x5d18, 0x9be8},
            {Gate()->releaseDriver(), 0x6d5c, 0x92a5},
        };
        for (int pass = 0; pass < 2; ++pass)
        {
            for (const auto& [driver, min, max] : rows)
            {
                QCOMPARE(driver->min(), min);
                QCOMPARE(driver->max(), max);
            }
            mBench->Select(Input(2));
        }
        // The side chain's drivers keep the recipient's (none).
        QCOMPARE(SideChain()->scFilterIn()->max(), 0);
    }

    void sourceMenuListsEveryKeyButTheChannelItself()
    {
        cMenuModel* menu = SideChain()->scRoutingModel();
        QCOMPARE(menu->modelName(), QStringLiteral("SCRoutingModel"));
        const QList<iQtMenuItemInterface*> items = menu->items()->items();
        QCOMPARE(items.at(0)->buttonText(), QStringLiteral("Self Keyed"));
        QCOMPARE(items.at(0)->type(), 0);
        QCOMPARE(items.at(0)->value(), 4);
        QStringList values;
        for (int row = 1; row <= 5; ++row)
            values << QString::number(items.at(row)->value());
        QCOMPARE(values, QStringList({"0", "1", "2", "3", "5"}));
        // Value 4 does exist in row 0, but with type 0. As a source of type 13 the channel must
        // not be offered as its own key.
        QCOMPARE(menu->IndexForValueAndType(4, 13), -1);
        const int main = menu->IndexForButtonText(QStringLiteral("Main"));
        QVERIFY(main > 0);
        QCOMPARE(items.at(main)->type(), 13);
        QCOMPARE(items.at(main)->value(), 104);
        // Groups (72 on) and auxes (88 on) before Main, matrices after.
        QVERIFY(menu->indexForValue(72) < menu->indexForValue(88));
        QVERIFY(menu->indexForValue(88) < main);
        const int matrices = mBench->channels->configuredMatrixChannels()->count();
        // Counts the rows after Main: with 10 rows and Main in row 6, 10 - 1 - 6 leaves the 3 rows
        // 7, 8 and 9.
        QCOMPARE(items.size() - 1 - main, matrices);

        // The compressor of Main LR lists no "Main".
        mBench->Select(mBench->channels->mainLRChannel());
        cMenuModel* comp = mBench->Holder()->compDriverHolder()->compSideChainDriverPackage()->scRoutingModel();
        QCOMPARE(comp->IndexForButtonText(QStringLiteral("Main")), -1);
        QCOMPARE(comp->items()->items().at(0)->value(), 104);
    }

    void choosingASourceSendsItAndTheRouteSelectsTheRow_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("frame");
        // The seventh byte is the source in hex: 73 is 49, 104 is 68.
        QTest::newRow("group 2") << 73 << "F7 0F 0F 13 04 00 49 00";
        QTest::newRow("input 1") << 0 << "F7 0F 0F 13 04 00 00 00";
        QTest::newRow("Main") << 104 << "F7 0F 0F 13 04 00 68 00";
    }
    void choosingASourceSendsItAndTheRouteSelectsTheRow()
    {
        QFETCH(int, value);
        QFETCH(QString, frame);
        cMenuModel* menu = SideChain()->scRoutingModel();
        const int before = menu->currentIndex();
        // setRoutingIndex takes a menu row, so the source number is looked up first; source 0 is
        // not row 0, which belongs to the channel itself.
        SideChain()->setRoutingIndex(menu->indexForValue(value));
        QCOMPARE(Sent(), QStringList({frame}));
        // Only the route message moves the row.
        QCOMPARE(menu->currentIndex(), before);
        mBench->RouteFromConsole(UBYTE(value), 13, 4, 34);
        QCOMPARE(CurrentValue(), value);

        // Back to the channel itself: its own index, and a route of source
        // type 0 selects "Self Keyed".
        SideChain()->setRoutingIndex(0);
        QCOMPARE(Sent(), QStringList({"F7 0F 0F 13 04 00 04 00"}));
        // Packs to 0x22040000: 34 in the top byte, channel 4 below it, and a low half of zero.
        // Source 0 with type 13 would be input 1, so the source number alone cannot pick the row.
        mBench->hub->FromConsole(ParamLong(DEST_ROUTER, 12, ULONG(0) | ULONG(4) << 16 | ULONG(34) << 24));
        QCOMPARE(menu->currentIndex(), 0);
    }

    void outOfRangeChoicesAndUnknownSourcesChangeNothing()
    {
        mBench->RouteFromConsole(73, 13, 4, 34);
        cMenuModel* menu = SideChain()->scRoutingModel();
        const int row = menu->currentIndex();
        // The middle index is the row count, one past the last row and so the first invalid one.
        for (int index : {-1, menu->items()->count(), 100000})
            SideChain()->setRoutingIndex(index);
        QCOMPARE(Sent(), QStringList());

        LogCapture log;
        // A source the router keeps but no row holds (as an unconfigured channel).
        emit SideChain()->RoutingDriver()->UpdateRoutingDataSignal(4, 200, 13);
        QCOMPARE(log.count(QStringLiteral("Invalid Channel Index 200 or Invalid MenuModel")), 1);
        QCOMPARE(menu->currentIndex(), row);
        // A route into another sink or another channel's side chain is not ours.
        mBench->RouteFromConsole(0, 13, 4, 36);
        mBench->RouteFromConsole(0, 13, 5, 34);
        QCOMPARE(menu->currentIndex(), row);
    }

    void offlineTheResponderBringsTheRowBack()
    {
        CreateLocalResponders(mBench->hub->Hub());
        cMenuModel* menu = SideChain()->scRoutingModel();
        SideChain()->setRoutingIndex(menu->indexForValue(73));
        // The tick sends the request to the responder, and draining the buffer delivers its
        // answer, which moves the row. In the other order the answer would not be there yet.
        mBench->hub->TickA();
        mBench->hub->Hub().DrainMessageBuffer();
        QCOMPARE(CurrentValue(), 73);
        SideChain()->setRoutingIndex(0);
        mBench->hub->TickA();
        mBench->hub->Hub().DrainMessageBuffer();
        QCOMPARE(menu->currentIndex(), 0);
    }

    void recallsRereadTheRoute_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::newRow("scene recall") << int(DEST_SCENEMANAGER) << 2;
        QTest::newRow("show recall") << int(DEST_SCENEMANAGER) << 3;
        QTest::newRow("whole state") << int(DEST_REGISTRY) << 19;
    }
    void recallsRereadTheRoute()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        mBench->RouteFromConsole(73, 13, 4, 34);
        QCOMPARE(CurrentValue(), 73);
        // The mirror changes without a route message (as a recall does)...
        {
            cCMNetLocker lock;
            mBench->hub->Live().channels[4].gateSideChain = sNVRouting{88, 13, 0};
        }
        // Still the old source: writing to the mirror does not notify the package, so the 88 below
        // can come only from the broadcast.
        QCOMPARE(CurrentValue(), 73);
        // ...and the broadcast makes the package read it.
        mBench->FromConsole(UBYTE(dest), UBYTE(param), 0, 0, 0);
        QCOMPARE(CurrentValue(), 88);
    }

    void mixerConfigurationRebuildsTheList()
    {
        mBench->RouteFromConsole(73, 13, 4, 34);
        cMenuModel* menu = SideChain()->scRoutingModel();
        QSignalSpy rebuilt(SideChain(), &cSideChainDriverPackage::scRoutingModelChanged);
        emit mBench->channels->mixerConfigChanged();
        QCOMPARE(rebuilt.count(), 2);
        // The rebuild drops the selection, and the row stays at -1 until the next route message.
        // The menu pointer taken before the rebuild is still the one in use.
        QCOMPARE(menu->currentIndex(), -1);
        QCOMPARE(menu->items()->items().at(0)->buttonText(), QStringLiteral("Self Keyed"));
        mBench->RouteFromConsole(73, 13, 4, 34);
        QCOMPARE(CurrentValue(), 73);
    }

    void theRouteFromTheDispatchThreadArrivesQueued()
    {
        cSideChainRoutingDriver* driver = SideChain()->RoutingDriver();
        QThread worker;
        worker.start();
        QObject context;
        context.moveToThread(&worker);
        {
            // Must be released before the call below: the lambda takes the same lock in the worker
            // while this thread blocks waiting for it, and the two would wait for each other for
            // ever.
            cCMNetLocker lock;
            mBench->hub->Live().channels[4].gateSideChain = sNVRouting{72, 13, 0};
        }
        QMetaObject::invokeMethod(
            &context,
            [driver]
            {
                cCMNetLocker lock;
                driver->ReadRoute();
            },
            Qt::BlockingQueuedConnection);
        // The worker has to be finished before the context and then the thread object leave scope;
        // Qt aborts when a running QThread is destroyed.
        worker.quit();
        worker.wait();
        QCOMPARE(CurrentValue(), 4);  // not yet: queued to the GUI thread
        // QTRY_COMPARE runs the event loop, which delivers the queued signal; the plain compare
        // above does not.
        QTRY_COMPARE(CurrentValue(), 72);
    }
};

QTEST_GUILESS_MAIN(tst_gateholder)
#include "tst_gateholder.moc"
