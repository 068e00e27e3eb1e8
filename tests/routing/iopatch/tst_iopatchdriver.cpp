// The I/O patch driver: the socket type mapping, route messages turned into
// the three typed signals, the rebuilds of the patch array (and which
// messages make one), the array's entries, and the edit queue on the tick.
#include <QSignalSpy>
#include <QtTest>
#include <future>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/sockets/routingtype.h"
#include "patchfixture.h"
#include "routing/iopatch/iopatchdriver.h"
#include "support/logcapture.h"

using tDriver = cQtIOPatchDriver;

// Checks a driver that stands between route messages and the patch grids, against a hub that is
// offline and ticked by hand. Messages go in either straight to the driver's entry point or
// through the hub's recipients, and come out as typed signals or as a rebuilt array that the tests
// read as a copy. Edits go the other way: they are queued, and become frames at the next tick. A
// new bench and driver serve each test function, while the settings directory is shared by the
// whole class. Calls into the driver's message and tick entry points are made with the global lock
// held.
class tst_iopatchdriver : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<PatchBench> mBench;
    // Listens through the bench's hub, so it is made after the bench and destroyed before it.
    std::unique_ptr<tDriver> mDriver;

    // A route message delivered to the driver as the router hands it on.
    void Route(UBYTE param, UBYTE srcIndex, UBYTE srcType, UBYTE sinkIndex, UBYTE sinkType)
    {
        // The lock covers both building the message and delivering it, since the entry point is
        // called directly here and not by the hub. The signals fire inside that call, so a caller
        // can count them as soon as this returns.
        cCMNetLocker lock;
        // The byte order is parameter, source index, source type, sink index, sink type, the same
        // order as in a route frame on the wire.
        cCMNetMessage msg = ParamMessage(DEST_ROUTER, {param, srcIndex, srcType, sinkIndex, sinkType});
        mDriver->EntrypointMessage(msg);
    }

private slots:
    void init()
    {
        mBench = std::make_unique<PatchBench>(mStore, "tst_iopatchdriver");
        // Taken only after the bench is complete, and held while the driver is constructed.
        cCMNetLocker lock;
        mDriver = std::make_unique<tDriver>();
    }
    void cleanup()
    {
        {
            // The inner block releases the lock before the bench, and the hub with it, is torn
            // down.
            cCMNetLocker lock;
            mDriver.reset();
        }
        mBench.reset();
    }

    // Socket types run LOCAL 1, TOVEL 2, LU 3, USB 4, IOPORT 5, while the routing codes are 1 to 4
    // for sources and 26 to 30 for sinks. The two orders differ: on the sink side LU (27) comes
    // before TOVEL (28). LU has no input row because it has no source code.
    void socketTypeMapping_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("routing");
        QTest::newRow("LOCAL in") << false << int(tDriver::LOCAL) << 1;
        QTest::newRow("LOCAL out") << true << int(tDriver::LOCAL) << 26;
        QTest::newRow("TOVEL in") << false << int(tDriver::TOVEL) << 2;
        QTest::newRow("TOVEL out") << true << int(tDriver::TOVEL) << 28;
        QTest::newRow("LU out") << true << int(tDriver::LU) << 27;
        QTest::newRow("USB in") << false << int(tDriver::USB) << 3;
        QTest::newRow("USB out") << true << int(tDriver::USB) << 29;
        QTest::newRow("IOPORT in") << false << int(tDriver::IOPORT) << 4;
        QTest::newRow("IOPORT out") << true << int(tDriver::IOPORT) << 30;
    }
    void socketTypeMapping()
    {
        QFETCH(bool, output);
        QFETCH(int, type);
        QFETCH(int, routing);
        QCOMPARE(int(tDriver::SocketRoutingTypeFromPatchSocketType(output, tDriver::eIOPatchSocketType(type))),
                 routing);
        // The way back needs no direction flag, since source and sink codes do not overlap: 2 and
        // 28 both give TOVEL.
        QCOMPARE(int(tDriver::PatchSocketTypeFromRoutingType(UBYTE(routing))), type);
    }

    void luAsSourceAndUnknownTypesLog()
    {
        LogCapture logs;
        // A type with no routing code for the asked direction gives 0 and one log line, which
        // names the direction and the number of the type.
        QCOMPARE(int(tDriver::SocketRoutingTypeFromPatchSocketType(false, tDriver::LU)), 0);
        QCOMPARE(int(tDriver::SocketRoutingTypeFromPatchSocketType(true, tDriver::UNASSIGNED)), 0);
        QCOMPARE(logs.count("SocketRoutingTypeFromPatchSocketType Unhandled Input eIOPatchSocketType (3)"), 1);
        QCOMPARE(logs.count("SocketRoutingTypeFromPatchSocketType Unhandled Output eIOPatchSocketType (0)"), 1);
        // An FX source is a valid routing type but not a socket, so it maps to 0, the same value
        // as UNASSIGNED.
        QCOMPARE(int(tDriver::PatchSocketTypeFromRoutingType(ROUTING_TYPE_SOURCE_FX_L)), 0);
    }

    // Console route messages: which signal, with which arguments, or only a log.
    void routeMessages_data()
    {
        // Param 13 connects and 12 disconnects. The expected arguments are, for "output", source
        // channel, socket, socket type, channel type, connected, right; for "tie", source socket,
        // its type, destination socket, its type, connected; for "input", channel, source socket,
        // socket type.
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("srcIndex");
        QTest::addColumn<int>("srcType");
        QTest::addColumn<int>("sinkIndex");
        QTest::addColumn<int>("sinkType");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("log");
        using L = QVariantList;
        const QString none;
        // FX units are numbered from 0 and their channels start at 64, so unit 3 becomes channel
        // 67. Type 23 is the right side, and sink type 26 is the Local socket type 1.
        QTest::newRow("FX unit 3 right") << 13 << 3 << 23 << 9 << 26 << "output" << L{67, 9, 1, 3, true, true} << none;
        // With units 0 to 7 valid, 8 is the first index refused; it is logged and no signal is
        // sent.
        QTest::newRow("FX unit 8") << 13 << 8 << 22 << 9 << 26 << none << L{}
                                   << "SrcIndex 8 out of range for ROUTING_TYPE_SOURCE_FX...";
        // A disconnect reports source 0 with channel type 0, whatever source the message named;
        // only the socket and its type are kept.
        QTest::newRow("disconnect Local 5")
            << 12 << 7 << 15 << 5 << 26 << "output" << L{0, 5, 1, 0, false, false} << none;
        // Sink type 33 is an insert return, which is not a socket, so the tie line is reported
        // with destination type 0.
        QTest::newRow("insert return tie line") << 13 << 4 << 1 << 2 << 33 << "tie" << L{4, 1, 2, 0, true} << none;
        QTest::newRow("USB tie line") << 13 << 6 << 3 << 20 << 27 << "tie" << L{6, 4, 20, 3, true} << none;
        // An insert send still gives an output signal, with channel type 0, and a log line as
        // well.
        QTest::newRow("insert send L") << 13 << 2 << 5 << 1 << 29 << "output" << L{2, 1, 4, 0, true, false}
                                       << "Patch taken by insert - ROUTING_TYPE_SOURCE_CH_INSERTSEND_*";
        QTest::newRow("insert send R") << 13 << 2 << 6 << 1 << 30 << "output" << L{2, 1, 5, 0, true, false}
                                       << "Patch taken by insert - ROUTING_TYPE_SOURCE_CH_INSERTSEND_*";
        QTest::newRow("input direct R") << 13 << 10 << 16 << 3 << 28 << "output" << L{10, 3, 2, 1, true, true} << none;
        // Source type 15 serves inputs and mixes alike, and the index decides: 10 above is an
        // input (channel type 1), 90 is a mix (channel type 2).
        QTest::newRow("mix direct") << 13 << 90 << 15 << 3 << 28 << "output" << L{90, 3, 2, 2, true, false} << none;
        QTest::newRow("monitor") << 13 << 4 << 17 << 3 << 26 << "output" << L{4, 3, 1, 4, true, false} << none;
        QTest::newRow("monitor R") << 13 << 1 << 18 << 3 << 26 << "output" << L{1, 3, 1, 4, true, true} << none;
        QTest::newRow("channel source") << 13 << 7 << 1 << 2 << 32 << "input" << L{2, 7, 1} << none;
        // Clearing a channel's source sends socket 0 of type 0, so the listener needs no separate
        // connected flag.
        QTest::newRow("channel source cleared") << 12 << 7 << 1 << 2 << 32 << "input" << L{2, 0, 0} << none;
        // This row and the two after it are valid routes that do not concern the patch grids, so
        // they give neither a signal nor a log line.
        QTest::newRow("mix send source") << 13 << 7 << 8 << 2 << 26 << none << L{} << none;
        QTest::newRow("talkback source") << 13 << 0 << 20 << 2 << 26 << none << L{} << none;
        QTest::newRow("FX unit input sink") << 13 << 1 << 1 << 2 << 43 << none << L{} << none;
    }
    void routeMessages()
    {
        QFETCH(int, param);
        QFETCH(int, srcIndex);
        QFETCH(int, srcType);
        QFETCH(int, sinkIndex);
        QFETCH(int, sinkType);
        QFETCH(QString, signal);
        QFETCH(QVariantList, args);
        QFETCH(QString, log);
        LogCapture logs;
        QSignalSpy input(mDriver.get(), &tDriver::inputSocketPatched);
        QSignalSpy output(mDriver.get(), &tDriver::outputSocketPatched);
        QSignalSpy tie(mDriver.get(), &tDriver::tieLinePatched);
        Route(UBYTE(param), UBYTE(srcIndex), UBYTE(srcType), UBYTE(sinkIndex), UBYTE(sinkType));
        // All three counts are checked, so a route that also fired a second signal would fail.
        // They also make sure that the chosen spy holds an entry before it is read below.
        QCOMPARE(input.count(), signal == "input" ? 1 : 0);
        QCOMPARE(output.count(), signal == "output" ? 1 : 0);
        QCOMPARE(tie.count(), signal == "tie" ? 1 : 0);
        QSignalSpy* spy = signal == "input" ? &input : signal == "output" ? &output : signal == "tie" ? &tie : nullptr;
        if (spy != nullptr)
        {
            const QList<QVariant> got = spy->at(0);
            QCOMPARE(got.size(), args.size());
            // Comparing as integers lets one expected list cover indexes, types and flags; a true
            // flag compares as 1.
            for (int i = 0; i < got.size(); ++i)
                QCOMPARE(got[i].toInt(), args[i].toInt());
        }
        // The total number of lines is checked too, so an unexpected extra message fails the row.
        QCOMPARE(logs.lines().size(), log.isEmpty() ? 0 : 1);
        QCOMPARE(logs.count(log), log.isEmpty() ? 0 : 1);
    }

    void optionPortsAndOtherDestinations()
    {
        LogCapture logs;
        QSignalSpy ambrex(mDriver.get(), &tDriver::AmbrexChanged);
        QSignalSpy rize(mDriver.get(), &tDriver::RizeZEzedChanged);
        // Held to the end of the test, because the messages below go straight to the entry point
        // without the Route helper, which takes the lock itself.
        cCMNetLocker lock;
        for (UBYTE dest : {UBYTE(DEST_AMBREXMANAGER), UBYTE(DEST_RIZEZEZED), UBYTE(DEST_MIXER)})
        {
            cCMNetMessage msg = Param7(dest, 12, 0, 0, 0);
            mDriver->EntrypointMessage(msg);
        }
        QCOMPARE(ambrex.count(), 1);
        QCOMPARE(rize.count(), 1);
        QCOMPARE(logs.count("Unexpected destination:7"), 1);
        // Too short to read: refused and logged.
        cCMNetMessage shortMsg = ParamMessage(DEST_ROUTER, {13, 1, 1}, 5);
        QSignalSpy output(mDriver.get(), &tDriver::outputSocketPatched);
        mDriver->EntrypointMessage(shortMsg);
        QCOMPARE(output.count(), 0);
        QCOMPARE(logs.count("Unexpected Length:5"), 1);
    }

    // Show and scene recall, the whole-state update and the input-patch
    // library (type 10) rebuild the array; other libraries and parameters
    // do not.
    void rebuildingMessages_data()
    {
        // The library type travels in byte 4 of the message and counts only with registry
        // parameter 4: type 10 rebuilds there, but the same 10 with parameter 5 does not.
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("byte4");
        QTest::addColumn<bool>("rebuilds");
        QTest::newRow("show recall") << int(DEST_SCENEMANAGER) << 2 << 0 << true;
        QTest::newRow("scene recall") << int(DEST_SCENEMANAGER) << 3 << 0 << true;
        QTest::newRow("whole state") << int(DEST_REGISTRY) << 19 << 0 << true;
        QTest::newRow("patch library") << int(DEST_REGISTRY) << 4 << 10 << true;
        QTest::newRow("input library") << int(DEST_REGISTRY) << 4 << 1 << false;
        QTest::newRow("paste") << int(DEST_REGISTRY) << 5 << 10 << false;
        QTest::newRow("scene store") << int(DEST_SCENEMANAGER) << 12 << 0 << false;
    }
    void rebuildingMessages()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, byte4);
        QFETCH(bool, rebuilds);
        QSignalSpy config(mDriver.get(), &tDriver::DrvConfigChanged);
        QSignalSpy sync(mDriver.get(), &tDriver::sceneSync);
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(UBYTE(dest), UBYTE(param), 0, UBYTE(byte4), 0);
        mDriver->EntrypointMessage(msg);
        // A rebuild sends both signals once, within the delivering call, so no event loop is
        // needed before counting.
        QCOMPARE(config.count(), rebuilds ? 1 : 0);
        QCOMPARE(sync.count(), rebuilds ? 1 : 0);
    }

    // Output-socket entries from a route.
    void outputEntries_data()
    {
        // An entry keeps the source index, except that FX units are moved up by 64: unit 2 becomes
        // 66. bSocket is set only where the source is itself a socket, which makes the entry a tie
        // line.
        QTest::addColumn<int>("srcIndex");
        QTest::addColumn<int>("srcType");
        QTest::addColumn<QList<int>>("entry");  // index, type, bRight, bSocket
        QTest::newRow("Local socket") << 5 << 1 << QList<int>{5, 1, 0, 1};
        QTest::newRow("I/O port socket") << 9 << 4 << QList<int>{9, 5, 0, 1};
        QTest::newRow("input direct") << 3 << 15 << QList<int>{3, 1, 0, 0};
        QTest::newRow("mix direct right") << 90 << 16 << QList<int>{90, 2, 1, 0};
        QTest::newRow("monitor right") << 2 << 18 << QList<int>{2, 4, 1, 0};
        QTest::newRow("FX unit 2 left") << 2 << 22 << QList<int>{66, 3, 0, 0};
        QTest::newRow("FX unit 2 right") << 2 << 23 << QList<int>{66, 3, 1, 0};
        QTest::newRow("unassigned") << 0 << 0 << QList<int>{0, 0, 0, 0};
        // Source types without a channel type keep their index but get type 0. The right flag is
        // still set for 39, 41 and 44 and clear for 40, so it cannot be worked out from odd and
        // even numbers.
        QTest::newRow("type 39") << 7 << 39 << QList<int>{7, 0, 1, 0};
        QTest::newRow("type 41") << 7 << 41 << QList<int>{7, 0, 1, 0};
        QTest::newRow("type 44") << 7 << 44 << QList<int>{7, 0, 1, 0};
        QTest::newRow("type 40") << 7 << 40 << QList<int>{7, 0, 0, 0};
    }
    void outputEntries()
    {
        QFETCH(int, srcIndex);
        QFETCH(int, srcType);
        QFETCH(QList<int>, entry);
        const tDriver::sIOPatchEntry e = tDriver::EntryFromRoute(UWORD(srcIndex), UBYTE(srcType));
        QCOMPARE((QList<int>{e.index, e.type, e.bRight, e.bSocket}), entry);
    }

    // The built array: channel sources from the channel routes (the right
    // half of a linked pair absent), output sockets from the sink routes.
    void builtArrayFollowsTheState()
    {
        {
            // The live state is edited under the lock, in a block of its own that ends before the
            // whole-state update, which takes the lock itself.
            cCMNetLocker lock;
            sNVData& live = mBench->hub->Live();
            // One bit stands for a pair of inputs: bit 2 is the third pair, which is rows 4 and 5
            // counted from 0.
            live.mixerConfig.stereo[0] |= 1u << 2;  // inputs 5 and 6 linked
            live.channels[0].inputSource = {3, ROUTING_TYPE_SOURCE_USB, 0};
            live.localSinks[4] = {2, ROUTING_TYPE_SOURCE_FX_R, 0};
            live.pmSinks[1] = {7, ROUTING_TYPE_SOURCE_LOCAL, 0};
            // The channel table is derived from the state, so it is rebuilt after the link bit
            // changes and before the update makes the driver read it.
            RebuildChannelTable(live);
        }
        mBench->WholeStateUpdate();
        const tDriver::sIOPatchArray array = mDriver->PatchArray();
        const tDriver::sIOPatchTable& channels = array.tables[tDriver::TABLE_CHANNELS];
        QCOMPARE(int(channels.entries[0].index), 3);
        QCOMPARE(int(channels.entries[0].type), int(tDriver::USB));
        // Index 255 marks a row that is absent, such as the right half of a linked pair. It
        // differs from index 0, which the FX return at row 64 holds.
        QCOMPARE(int(channels.entries[5].index), 255);
        QCOMPARE(int(channels.entries[5].type), 0);
        QCOMPARE(int(channels.entries[50].index), 255);
        QCOMPARE(int(channels.entries[64].index), 0);  // FX returns take no source
        QVERIFY(channels.count > 104);
        // The tables are sized by socket number and not by what a console shows, so a table can be
        // longer than the grid drawn from it.
        QCOMPARE(int(array.tables[tDriver::TABLE_LOCAL].count), 44);
        QCOMPARE(int(array.tables[tDriver::TABLE_TOVEL].count), 128);
        QCOMPARE(int(array.tables[tDriver::TABLE_LU].count), 64);
        QCOMPARE(int(array.tables[tDriver::TABLE_USB].count), 48);
        QCOMPARE(int(array.tables[tDriver::TABLE_IOPORT].count), 128);
        // FX unit 2 right, written to Local sink 4, appears as channel 66 of type 3 with the right
        // flag set.
        const tDriver::sIOPatchEntry& fx = array.tables[tDriver::TABLE_LOCAL].entries[4];
        QCOMPARE((QList<int>{fx.index, fx.type, fx.bRight, fx.bSocket}), (QList<int>{66, 3, 1, 0}));
        // The sinks in pmSinks fill the LU table. Source socket Local 7 gives a tie line, so
        // bSocket is 1 and the type is a socket type.
        const tDriver::sIOPatchEntry& tie = array.tables[tDriver::TABLE_LU].entries[1];
        QCOMPARE((QList<int>{tie.index, tie.type, tie.bRight, tie.bSocket}), (QList<int>{7, 1, 0, 1}));
    }

    // sceneSync comes after the array mutex is released: a handler may
    // read the array again from another thread (the dispatch thread,
    // building, would otherwise wait for the GUI thread).
    void sceneSyncIsEmittedOutsideTheArrayMutex()
    {
        // Stays false if the signal never arrives, so the last check also catches a missing
        // emission.
        bool readElsewhere = false;
        connect(mDriver.get(), &tDriver::sceneSync, this,
                [&]
                {
                    // The handler runs while the broadcast still holds the global lock, so this
                    // read also shows that PatchArray can finish without that lock.
                    auto other = std::async(std::launch::async, [&] { return mDriver->PatchArray().tables[0].count; });
                    readElsewhere = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
                    // An ordinary test failure would not do here: the future from std::async waits
                    // for its thread when destroyed, and that thread could be stuck until this
                    // handler returns. Aborting breaks the wait.
                    if (!readElsewhere)
                        qFatal("sceneSync emitted with the array mutex held");
                });
        mBench->WholeStateUpdate();
        QVERIFY(readElsewhere);
    }

    void queuedEditsLeaveInOrderAtOneTick()
    {
        // Source and sink are each packed as type in the upper half and index in the lower half. A
        // source type of 0, as in the next call, asks for a disconnect.
        mDriver->QueuePatch(ULONG(ROUTING_TYPE_SOURCE_USB) << 16 | 4, ULONG(ROUTING_TYPE_SINK_CH_SOURCE) << 16 | 0);
        mDriver->QueuePatch(5, ULONG(ROUTING_TYPE_SINK_LOCAL) << 16 | 32);
        QCOMPARE(mBench->TakeFrames(), QStringList());
        mBench->hub->TickA();
        // After the two leading bytes come the router destination 0B, the parameter, source index,
        // source type, sink index and sink type. The first frame is 0D (connect), source 4 of type
        // 3, to sink 0 of type 32; the second is 0C (disconnect), sink 32 of type 26.
        QCOMPARE(mBench->TakeFrames(), (QStringList{"F7 0B 0B 0D 04 03 00 20", "F7 0B 0B 0C 05 00 20 1A"}));
        // A second tick sends nothing, so the queue was emptied by the first and edits are not
        // repeated.
        mBench->hub->TickA();
        QCOMPARE(mBench->TakeFrames(), QStringList());
        // A tick with nothing queued (the driver scanned all the same).
        {
            cCMNetLocker lock;
            mDriver->ActionTick();
        }
        QCOMPARE(mBench->TakeFrames(), QStringList());
    }
};

QTEST_MAIN(tst_iopatchdriver)
#include "tst_iopatchdriver.moc"
