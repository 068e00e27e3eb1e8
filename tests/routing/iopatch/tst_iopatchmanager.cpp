// The I/O patch manager on an offline RO-7: the models after the first
// whole-state update, the socket look-ups, taps on the three grids (frames
// at tick A, toggling, refusals), live route updates, the port cards, a
// change of console model, a channel output row from out-of-range state,
// and rebuilds on the dispatch thread while the GUI thread taps.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "mirror/sockets/routingtype.h"
#include "patchfixture.h"
#include "routing/iopatch/iopatchmanager.h"
#include "support/logcapture.h"

using tDriver = cQtIOPatchDriver;

// Drives the patch manager as the pages would, with taps at grid coordinates, and as the console
// would, with routes and whole-state updates. A tap changes the model at once but its frame leaves
// only at the next tick, so the tests check the cells first, then tick, then compare the exact
// frames. Grid positions and socket numbers differ where a console lacks some sockets, and the
// look-ups translate between them. Each test starts from a manager that has had one whole-state
// update, with the frames of the first tick thrown away.
class tst_iopatchmanager : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Owns the channel manager and the hub's box information, to which the patch manager is given
    // pointers.
    std::unique_ptr<PatchBench> mBench;
    std::unique_ptr<cIOPatchManager> mManager;

    static QStringList Texts(const cIOPatchModel* model)
    {
        QStringList out;
        for (int i = 0; i < model->Count(); ++i)
            out << model->Element(i)->text();
        return out;
    }
    // Flattens a cell's source to index, driver index, socket type, channel type. Index -1 means
    // no source; the driver index is the socket or channel number that the cell itself stands for.
    // A socket feeding the cell sets the socket type and leaves the channel type 0, and a channel
    // does the reverse.
    static QList<int> Source(const cIOPatchModelElement* e)
    {
        const sQtSrcInfo s = e->source();
        return {s.index(), s.driverIndex(), s.socketType(), s.channelType()};
    }
    void Tick() const { mBench->hub->TickA(); }

private slots:
    void init()
    {
        mBench = std::make_unique<PatchBench>(mStore, "tst_iopatchmanager");
        mManager = std::make_unique<cIOPatchManager>(mBench->channels.get(), &mBench->hub->Hub().BoxInfo());
        // The models that depend on the console stay empty until this update, so it comes before
        // any test looks at them.
        mBench->WholeStateUpdate();
        // The channel manager's own first scan.
        Tick();
        // Drops whatever the first tick sent, so that later comparisons see only the frames the
        // test itself causes.
        mBench->TakeFrames();
    }
    void cleanup()
    {
        // The manager goes first, while the channel manager and box information it was given still
        // exist.
        mManager.reset();
        mBench.reset();
    }

    void numberedModelsBeforeTheFirstUpdate()
    {
        // A second manager beside the prepared one, which has had no update. Local models are
        // empty because their rows depend on the console, while the Tovel, USB and I/O port models
        // have their numbered rows from the start.
        cIOPatchManager fresh(mBench->channels.get(), &mBench->hub->Hub().BoxInfo());
        QCOMPARE(fresh.inputPatchSrcModelLocal()->Count(), 0);
        QCOMPARE(fresh.outputPatchDstSocketModelLocal()->Count(), 0);
        QCOMPARE(fresh.inputPatchSrcModelTovel()->Count(), 128);
        QCOMPARE(fresh.inputPatchSrcModelUSB()->Count(), 32);
        QCOMPARE(fresh.tieLineSrcSocketModelIOPort()->Element(0)->text(), QString("IO Port 1"));
        QCOMPARE(fresh.tieLineSrcSocketModelTovel()->Element(127)->text(), QString("Tovel 128"));
        QCOMPARE(fresh.outputPatchDstSocketModelLu()->subscriptLeft(), QString("Tovel"));
        QCOMPARE(fresh.outputPatchDstSocketModelLu()->subscriptRight(), QString("I/O Port"));
        // Before the first update even the driver index is -1, unlike an unpatched cell later on,
        // which keeps its own number.
        QCOMPARE(Source(fresh.outputPatchDstSocketModelUSB()->Element(3)), (QList<int>{-1, -1, 0, 0}));
        QCOMPARE(fresh.defaultPatchPage(), 1);
        // Gains cover sockets 0 to 58, enough to reach the Talk input at socket 58. The inversion
        // lists of 44 and 128 match the sizes of the driver's Local and I/O port output tables.
        QCOMPARE(fresh.ioGainDrivers()->count(), 59);
        QCOMPARE(fresh.ioInvertDrivers()->count(), 44);
        QCOMPARE(fresh.ioPortInvertDrivers()->count(), 128);
        // The list position is the driver's channel: item 7 controls channel 7.
        cParamDriver* gain = fresh.ioGainDrivers()->items().at(7);
        QCOMPARE(int(gain->GetParam()), 12);
        QCOMPARE(int(gain->GetChannel()), 7);
        QCOMPARE(int(gain->GetMix()), 1);
        cParamDriver* polarity = fresh.ioTovelInvertDrivers()->items().at(5);
        QCOMPARE(int(polarity->GetParam()), 21);
        QCOMPARE(int(polarity->GetChannel()), 5);
        // The mix field here equals the routing type of a Tovel output, 28, so it tells apart
        // sockets that share a channel number.
        QCOMPARE(int(polarity->GetMix()), 28);
    }

    void modelsOfAnRo7()
    {
        const QStringList local = Texts(mManager->inputPatchSrcModelLocal());
        // The 39 rows are 32 numbered inputs, three stereo pairs and Talk.
        QCOMPARE(local.size(), 39);
        QCOMPARE(local.first(), QString("1"));
        QCOMPARE(local.at(31), QString("32"));
        QCOMPARE(local.mid(32), (QStringList{"ST1L", "ST1R", "ST2L", "ST2R", "ST3L", "ST3R", "Talk"}));
        // Talk is a single socket with no partner, while the row before it, ST3R, belongs to a
        // pair.
        QVERIFY(mManager->inputPatchSrcModelLocal()->Element(38)->cannotBeStereo());
        QVERIFY(!mManager->inputPatchSrcModelLocal()->Element(37)->cannotBeStereo());
        QVERIFY(mManager->tieLineSrcSocketModelLocal()->Element(38)->cannotBeStereo());
        QCOMPARE(mManager->tieLineSrcSocketModelLocal()->Element(38)->text(), QString("Local Talk"));

        const cIOPatchModel* outputs = mManager->outputPatchDstSocketModelLocal();
        QCOMPARE(outputs->Count(), 20);
        QCOMPARE(outputs->Element(16)->text(), QString("A"));
        QCOMPARE(outputs->Element(19)->text(), QString("AES R"));
        // The grid closes the gaps in the socket numbers: output "A" is the 17th row (grid 16) but
        // socket 32. Each look-up is checked together with its reverse.
        QCOMPARE(mManager->DstSocketLookUp(tDriver::LOCAL, 16), 32);
        QCOMPARE(mManager->DstSocketReverseLookUp(tDriver::LOCAL, 32), 16);
        QCOMPARE(outputs->Element(16)->source().driverIndex(), 32);
        QCOMPARE(mManager->SrcSocketLookUp(tDriver::LOCAL, 38), 58);
        QCOMPARE(mManager->SrcSocketReverseLookUp(tDriver::LOCAL, 58), 38);
        // LU rows start at socket 20, so the 40 rows end at grid 39, which is socket 59.
        QCOMPARE(mManager->DstSocketLookUp(tDriver::LU, 0), 20);
        QCOMPARE(mManager->DstSocketReverseLookUp(tDriver::LU, 59), 39);

        QCOMPARE(mManager->outputPatchDstSocketModelLu()->Count(), 40);
        QCOMPARE(Texts(mManager->outputPatchSrcMonitorModel()),
                 (QStringList{"PAFL L", "PAFL R", "Listen L", "Listen R", "Listen M", "Talkback"}));
        QCOMPARE(mManager->inputPatchDstInputModel()->Count(), 44);
        // Left and right have a row each, left first, so an FX row is twice the unit number plus
        // the side.
        QCOMPARE(mManager->outputPatchSrcFxModel()->Count(), 16);  // eight stereo FX returns
        QCOMPARE(mManager->outputPatchSrcFxModel()->Element(1)->text().right(2), QString(" R"));
        // Input 1 is fed from Local socket 1 in the template.
        QCOMPARE(Source(mManager->inputPatchDstInputModel()->Element(0)), (QList<int>{0, 0, 1, 0}));
        QCOMPARE(mManager->inputPatchDstInputModel()->Element(0)->text(), QString("Ip1"));
    }

    void lookUpsPastTheListsFallBack_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("log");
        // A look-up that finds nothing logs and gives back its argument unchanged. The grid rows
        // use the first position past the end, 39 and 20; the reverse rows use socket numbers that
        // have no row on this console.
        QTest::newRow("source grid") << "src" << 39 << 39
                                     << "SrcSocketLookUp Socket:39 too large, SourceModel->size() == 39";
        QTest::newRow("sink grid") << "dst" << 20 << 20
                                   << "DstSocketLookUp SocketType:1 Socket:20 too large, SinkModel->size() == 20";
        QTest::newRow("source socket") << "srcrev" << 55 << 55 << "SrcSocketReverseLookUp Socket:55 not found!";
        QTest::newRow("sink socket") << "dstrev" << 36 << 36 << "DstSocketReverseLookUp Socket:36 not found!";
    }
    void lookUpsPastTheListsFallBack()
    {
        QFETCH(QString, call);
        QFETCH(int, argument);
        QFETCH(int, result);
        QFETCH(QString, log);
        LogCapture logs;
        int got = 0;
        if (call == "src")
            got = mManager->SrcSocketLookUp(tDriver::LOCAL, argument);
        else if (call == "dst")
            got = mManager->DstSocketLookUp(tDriver::LOCAL, argument);
        else if (call == "srcrev")
            got = mManager->SrcSocketReverseLookUp(tDriver::LOCAL, argument);
        else
            got = mManager->DstSocketReverseLookUp(tDriver::LOCAL, argument);
        QCOMPARE(got, result);
        QCOMPARE(logs.count(log), 1);
    }

    // A tap on input 1's USB 5 cell connects; the same tap clears it (the
    // disconnect still names the socket); with ForceAssign it connects again.
    void inputTapToggles()
    {
        // Input 1 has to be mono here, since a stereo input would move an odd source socket to the
        // even one below it.
        cIOPatchModelElement* input1 = mManager->inputPatchDstInputModel()->Element(0);
        QVERIFY(!input1->isStereo());
        QSignalSpy changed(input1, &cIOPatchModelElement::sourceChanged);
        mManager->setInputPatch(4, 0, tDriver::USB, tDriver::INPUT);
        // The cell changes within the call, while the frame list stays empty until the tick.
        QCOMPARE(Source(input1), (QList<int>{4, 0, 4, 0}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(mBench->TakeFrames(), QStringList());
        Tick();
        QCOMPARE(mBench->TakeFrames(), QStringList{"F7 0B 0B 0D 04 03 00 20"});
        // The fifth argument turns toggling off, so a tap on a cell that is already connected
        // sends the same connect frame again.
        mManager->setInputPatch(4, 0, tDriver::USB, tDriver::INPUT, true);
        Tick();
        QCOMPARE(mBench->TakeFrames(), QStringList{"F7 0B 0B 0D 04 03 00 20"});
        mManager->setInputPatchQml(4, 0, tDriver::USB, tDriver::INPUT);
        // Clearing sets only the index to -1; the socket type stays at 4 (USB).
        QCOMPARE(Source(input1), (QList<int>{-1, 0, 4, 0}));
        Tick();
        // The disconnect is parameter 0C with source type 0, while the sink is still channel 0 of
        // type 32.
        QCOMPARE(mBench->TakeFrames(), QStringList{"F7 0B 0B 0C 04 00 00 20"});
    }

    void stereoInputTakesTheEvenSocket()
    {
        // Linking the channels is not enough on its own: the whole-state update makes the model
        // take up the stereo flag, and the tick and clearing remove the frames this causes.
        mBench->Input(1)->SetStereo(true);
        mBench->WholeStateUpdate();
        Tick();
        mBench->TakeFrames();
        QVERIFY(mManager->inputPatchDstInputModel()->Element(0)->isStereo());
        // Socket 7 is the right half of the pair 6 and 7, so the patch moves to 6. Only one frame
        // is sent, for the left channel.
        mManager->setInputPatch(7, 0, tDriver::LOCAL, tDriver::INPUT);
        QCOMPARE(mManager->inputPatchDstInputModel()->Element(0)->source().index(), 6);
        Tick();
        QCOMPARE(mBench->TakeFrames(), QStringList{"F7 0B 0B 0D 06 01 00 20"});
    }

    void outputAndTieLineTaps()
    {
        // Local output "A" (grid 16, socket 32) from the monitor's "Listen M".
        mManager->setOutputPatch(16, 4, tDriver::LOCAL, tDriver::MONITOR);
        // USB output 3 from input 2's direct output.
        mManager->setOutputPatchQml(2, 1, tDriver::USB, tDriver::INPUT);
        // I/O port output 0 from the right side of FX unit 2.
        mManager->setOutputPatch(0, 3, tDriver::IOPORT, tDriver::FX);
        // Local output 5 from the Local input "Talk" (grid 38, socket 58).
        mManager->setTieLine(5, 38, tDriver::LOCAL, tDriver::LOCAL);
        // The same cell again clears the tie line.
        mManager->setTieLineQml(5, 38, tDriver::LOCAL, tDriver::LOCAL);
        // The index is the row in the source model, here "Listen M" at 4, while the driver index
        // is the socket number 32 and not the grid row 16.
        QCOMPARE(Source(mManager->outputPatchDstSocketModelLocal()->Element(16)), (QList<int>{4, 32, 0, 4}));
        QCOMPARE(Source(mManager->outputPatchDstSocketModelUSB()->Element(2)), (QList<int>{1, 2, 0, 1}));
        // The cell keeps FX row 3, while its frame carries unit 1 and source type 17 hex (23,
        // right side): row 3 is unit 1 times 2, plus 1.
        QCOMPARE(Source(mManager->outputPatchDstSocketModelIOPort()->Element(0)), (QList<int>{3, 0, 0, 3}));
        QCOMPARE(Source(mManager->outputPatchDstSocketModelLocal()->Element(5)), (QList<int>{-1, 5, 1, 0}));
        Tick();
        // All five edits leave at one tick in the order they were made; the connect and the clear
        // of the same tie line are not merged. Talk goes out as its socket number, 3A hex for 58,
        // and a cleared tie line names no source at all.
        QCOMPARE(mBench->TakeFrames(),
                 (QStringList{"F7 0B 0B 0D 04 11 20 1A", "F7 0B 0B 0D 01 0F 02 1D", "F7 0B 0B 0D 01 17 00 1E",
                              "F7 0B 0B 0D 3A 01 05 1A", "F7 0B 0B 0C 00 00 05 1A"}));
    }

    void refusedTapsLogAndSendNothing_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QList<int>>("args");  // x, y, type, type
        QTest::addColumn<QString>("log");
        // The first value is the column: a source for the input grid, a destination socket for the
        // other two. For tie lines the destination type comes before the source type, so type 3 in
        // "tie LU source" is the source.
        QTest::newRow("input negative") << "input" << QList<int>{-1, 0, 1, 1}
                                        << "setInputPatch x:y can't be negative! -1:0";
        QTest::newRow("input LU") << "input" << QList<int>{0, 0, 3, 1} << "setInputPatch unhandled SocketType: 3";
        QTest::newRow("input FX") << "input" << QList<int>{0, 0, 1, 3} << "setInputPatch Unsupported ChannelType:3";
        QTest::newRow("input range") << "input" << QList<int>{39, 0, 1, 1}
                                     << "setInputPatch 39:0 Coordinate out of range Max = 38:43";
        QTest::newRow("output negative") << "output" << QList<int>{0, -2, 1, 1}
                                         << "setOutputPatch x:y can't be negative! 0:-2";
        // An empty log means the tap is refused silently, as happens when the destination socket
        // cannot be found.
        QTest::newRow("output socket type") << "output" << QList<int>{0, 0, 9, 1} << "";
        QTest::newRow("output past sockets") << "output" << QList<int>{20, 0, 1, 1} << "";
        QTest::newRow("output channel type") << "output" << QList<int>{0, 0, 1, 7}
                                             << "setOutputPatch No IOPatchModelElement found at index:0 ChannelType:7";
        // The monitor model has six rows, so row 6 is the first one past its end.
        QTest::newRow("output past rows") << "output" << QList<int>{0, 6, 1, 4}
                                          << "setOutputPatch No IOPatchModelElement found at index:6 ChannelType:4";
        QTest::newRow("tie negative") << "tie" << QList<int>{-3, 0, 1, 1} << "setTieLine x:y can't be negative! -3:0";
        QTest::newRow("tie LU source") << "tie" << QList<int>{0, 0, 1, 3}
                                       << "setTieLine No IOPatchModelElement found at index:0";
        QTest::newRow("tie past rows") << "tie" << QList<int>{0, 32, 1, 4}
                                       << "setTieLine No IOPatchModelElement found at index:32";
        QTest::newRow("tie destination type") << "tie" << QList<int>{0, 0, 0, 1} << "";
    }
    void refusedTapsLogAndSendNothing()
    {
        QFETCH(QString, grid);
        QFETCH(QList<int>, args);
        QFETCH(QString, log);
        LogCapture logs;
        QSignalSpy rebuilt(mManager.get(), &cIOPatchManager::configChannelsSignal);
        if (grid == "input")
            mManager->setInputPatchQml(args[0], args[1], args[2], args[3]);
        else if (grid == "output")
            mManager->setOutputPatchQml(args[0], args[1], args[2], args[3]);
        else
            mManager->setTieLineQml(args[0], args[1], args[2], args[3]);
        // The tick is needed for the check to mean anything, since an edit that was wrongly queued
        // would not show as a frame before it.
        Tick();
        QCOMPARE(mBench->TakeFrames(), QStringList());
        QCOMPARE(logs.lines().size(), log.isEmpty() ? 0 : 1);
        QCOMPARE(logs.count(log), log.isEmpty() ? 0 : 1);
    }

    void consoleRoutesMoveTheCells()
    {
        // A monitor route keeps the console's index as the row, so index 4 with the left type
        // lands on "Listen M".
        mBench->RouteFromConsole(4, ROUTING_TYPE_SOURCE_PAFL_L, 3, ROUTING_TYPE_SINK_LOCAL);
        // The cell may follow only once the event loop has run, so the comparison is retried while
        // events are processed. Taps need no such wait.
        QTRY_COMPARE(Source(mManager->outputPatchDstSocketModelLocal()->Element(3)), (QList<int>{4, 3, 0, 4}));
        QCOMPARE(mManager->outputPatchSrcMonitorModel()->Element(4)->text(), QString("Listen M"));
        mBench->RouteFromConsole(2, ROUTING_TYPE_SOURCE_USB, 59, ROUTING_TYPE_SINK_LU);
        // The console names socket 59, which has to be turned into LU row 39; the driver index
        // keeps the 59.
        QTRY_COMPARE(Source(mManager->outputPatchDstSocketModelLu()->Element(39)), (QList<int>{2, 59, 4, 0}));
        mBench->RouteFromConsole(9, ROUTING_TYPE_SOURCE_USB, 1, ROUTING_TYPE_SINK_CH_SOURCE);
        // For a channel source the sink index is the channel counted from 0, so sink 1 moves the
        // second input's row.
        QTRY_COMPARE(Source(mManager->inputPatchDstInputModel()->Element(1)), (QList<int>{9, 1, 4, 0}));
        // Local output "A" keeps its driver index whatever feeds it.
        mBench->RouteFromConsole(1, ROUTING_TYPE_SOURCE_INPUT_DIRECT_L, 32, ROUTING_TYPE_SINK_LOCAL);
        QTRY_COMPARE(Source(mManager->outputPatchDstSocketModelLocal()->Element(16)), (QList<int>{1, 32, 0, 1}));
    }

    void liveUpdatesForUnknownRowsAreRefused()
    {
        LogCapture logs;
        // The slots are called directly, with values past the rows of the models. Channel 60 is
        // beyond the 44 input rows, so the route is logged, with R for the right side.
        mManager->OutputSocketPatchedSlot(60, 3, tDriver::LOCAL, tDriver::INPUT, true, true);
        QCOMPARE(logs.count("OutputSocketPatchedSlot LOCAL - Ch:60-R -> Socket:3"), 1);
        mManager->OutputSocketPatchedSlot(4, 90, tDriver::LOCAL, tDriver::MONITOR, true, false);
        QCOMPARE(logs.count("OutputSocketPatched socket 90 out of range for type:1"), 1);
        // Socket type 0 is a channel's insert return: no row, nothing logged.
        mManager->OutputSocketPatchedSlot(4, 1, 0, tDriver::MONITOR, true, false);
        mManager->TieLinePatchedSlot(4, tDriver::LOCAL, 2, 0, true);
        // Checked before type 9 is tried, because that type does log as unimplemented; only type 0
        // is passed over silently.
        QCOMPARE(logs.count("unimplemented"), 0);
        mManager->OutputSocketPatchedSlot(4, 1, 9, tDriver::MONITOR, true, false);
        QCOMPARE(logs.count("OutputSocketPatched unimplemented socket type:9"), 1);
        mManager->TieLinePatchedSlot(4, tDriver::LOCAL, 2, 9, true);
        QCOMPARE(logs.count("TieLinePatchedSlot unimplemented SocketType DstSocketType:9"), 1);
        mManager->TieLinePatchedSlot(4, tDriver::LOCAL, 200, tDriver::USB, true);
        QCOMPARE(logs.count("TieLinePatchedSlot GuiDstIndex 200 out of range for DstSocketType:4"), 1);
        // An FX return has no input patch; channel 200 has no strip.
        const QList<int> before = Source(mManager->inputPatchDstInputModel()->Element(0));
        mManager->InputSocketPatchedSlot(64, 3, tDriver::USB);
        mManager->InputSocketPatchedSlot(200, 3, tDriver::USB);
        QCOMPARE(Source(mManager->inputPatchDstInputModel()->Element(0)), before);
    }

    // A channel-output route whose channel lies beyond the row table (from
    // console or scene data) shows no source rather than a stray row.
    void outputRowOutOfRangeGivesNoSource()
    {
        {
            cCMNetLocker lock;
            // Written into the state because a console route carries only a byte for the index.
            // Cut to a byte, 300 would be 44, and 250 raised by the FX offset of 64 would be 58,
            // so both could pass for ordinary channels.
            mBench->hub->Live().localSinks[2] = {300, ROUTING_TYPE_SOURCE_INPUT_DIRECT_L, 0};
            mBench->hub->Live().localSinks[3] = {250, ROUTING_TYPE_SOURCE_FX_R, 0};
        }
        mBench->WholeStateUpdate();
        // The index becomes -1 while the channel type is kept: a direct output from 300 counts as
        // a mix (2), and the FX source below stays FX (3).
        QCOMPARE(Source(mManager->outputPatchDstSocketModelLocal()->Element(2)), (QList<int>{-1, 2, 0, 2}));
        QCOMPARE(Source(mManager->outputPatchDstSocketModelLocal()->Element(3)), (QList<int>{-1, 3, 0, 3}));
    }

    void portCards()
    {
        // The default maps: no multi-purpose card, neither port carrying LU.
        QVERIFY(!mManager->outputPatchDstSocketModelTovel()->subscriptCentreOn());
        QVERIFY(!mManager->inputPatchSrcModelTovel()->subscriptCentreOn());
        QCOMPARE(mManager->outputPatchDstSocketModelTovel()->subscriptCentre(), QString("Not Connected"));
        const cIOPatchModel* lu = mManager->outputPatchDstSocketModelLu();
        // LU rows are still listed when no port carries LU, but they are disabled and neither port
        // caption is lit.
        for (int i = 0; i < lu->Count(); ++i)
            QVERIFY(!lu->Element(i)->enabled());
        QVERIFY(!lu->subscriptLeftOn());
        QVERIFY(!lu->subscriptRightOn());
        // A card on the multi-purpose port that carries LU.
        QSignalSpy on(mManager->outputPatchDstSocketModelTovel(), &cIOPatchModel::subscriptCentreOnChanged);
        {
            cCMNetLocker lock;
            // One block holds both maps, the source map first and the sink map right after it, so
            // the second call starts at SOCKET_SOURCE_BLOCK_SIZE.
            std::vector<UBYTE> block(SOCKET_MAP_BLOCK_SIZE, 0);
            cSocketMapperObject::SerialiseDefaultSourceMap(block.data(), SOCKET_SOURCE_BLOCK_SIZE);
            cSocketMapperObject::SerialiseDefaultSinkMap(block.data() + SOCKET_SOURCE_BLOCK_SIZE,
                                                         SOCKET_SINK_BLOCK_SIZE);
            mBench->hub->Hub().mSocketMapper->SetAmbrexMaps(block.data(), UWORD(block.size()), 2, true);
        }
        // Called directly in place of the driver's signal, after the lock is released; the models
        // are up to date when it returns.
        mManager->AmbrexChangedSlot();
        QCOMPARE(on.count(), 1);
        QCOMPARE(mManager->outputPatchDstSocketModelTovel()->subscriptCentre(), QString("VY"));
        QVERIFY(lu->Element(0)->enabled());
        // The left caption is Tovel and the right one I/O Port, so only the side that now carries
        // LU lights up.
        QVERIFY(lu->subscriptLeftOn());
        QVERIFY(!lu->subscriptRightOn());
    }

    void anotherConsoleModelRemakesTheLocalModels()
    {
        QSignalSpy rebuilt(mManager.get(), &cIOPatchManager::configChannelsSignal);
        // The new box information shows in the models only after the whole-state update that
        // follows.
        mBench->hub->Hub().SetBoxInfo(1, 1, 6, 0, 0, 0);
        mBench->WholeStateUpdate();
        QCOMPARE(rebuilt.count(), 1);
        const QStringList inputs = Texts(mManager->inputPatchSrcModelLocal());
        // This console has 16 numbered inputs, three stereo pairs and Talk, which makes 23 rows.
        QCOMPARE(inputs.size(), 23);
        QCOMPARE(inputs.at(15), QString("16"));
        QCOMPARE(inputs.at(16), QString("ST1L"));
        const QStringList outputs = Texts(mManager->outputPatchDstSocketModelLocal());
        QCOMPARE(outputs.size(), 16);
        QCOMPARE(outputs.mid(12), (QStringList{"A", "B", "AES L", "AES R"}));
        // "A" is still socket 32 but has moved from grid 16 to grid 12, so a grid position must
        // not be kept across a change of console.
        QCOMPARE(mManager->outputPatchDstSocketModelLocal()->Element(12)->source().driverIndex(), 32);
        QCOMPARE(mManager->DstSocketReverseLookUp(tDriver::LOCAL, 32), 12);
        QCOMPARE(Texts(mManager->tieLineSrcSocketModelLocal()).size(), 23);
    }

    void hasLibSignalsOnChange()
    {
        QSignalSpy changed(mManager.get(), &cIOPatchManager::hasLibChanged);
        mManager->setHasLib(true);
        mManager->setHasLib(true);
        mManager->setHasLib(false);
        // Three calls but two changes: the second call sets the value already held and sends
        // nothing.
        QCOMPARE(changed.count(), 2);
    }

    // Scene recalls on the dispatch thread while the GUI thread taps and a
    // rebuild handler takes the global lock: no deadlock, no lock-rule stop.
    void recallsWhileTapping()
    {
        // A plain integer is enough: with this object as the context, the handler runs on the
        // test's own thread even if the signal comes from another.
        int rebuilt = 0;
        connect(mManager.get(), &cIOPatchManager::configChannelsSignal, this,
                [&]
                {
                    cCMNetLocker lock;
                    ++rebuilt;
                });
        mBench->hub->StartThreads();
        QElapsedTimer clock;
        clock.start();
        // Starting at -10 makes the first recall due at once; after that one is posted about every
        // 10 ms for two seconds.
        qint64 lastRecall = -10;
        int taps = 0;
        while (clock.elapsed() < 2000)
        {
            if (clock.elapsed() - lastRecall >= 10)
            {
                lastRecall = clock.elapsed();
                mBench->hub->Hub().PostMessage(Param7(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0, 0, 0));
            }
            // The eight sources spread over four inputs, so each input is tapped from two
            // different sockets in turn: input 1 from sockets 0 and 4.
            mManager->setInputPatch(taps % 8, taps % 4, tDriver::USB, tDriver::INPUT);
            ++taps;
            // Lets signals queued from the other threads reach the manager and the handler between
            // taps, so that rebuilds and taps really alternate.
            QCoreApplication::processEvents();
        }
        // The hub must have worked off the posted recalls before the count is judged; the retry
        // below then delivers what is still queued for this thread.
        QVERIFY(mBench->hub->WaitIdle());
        QTRY_VERIFY(rebuilt > 10);
        // The threads are stopped before cleanup destroys the manager and the bench they work on.
        mBench->hub->StopThreads();
        QVERIFY(taps > 10);
    }
};

QTEST_MAIN(tst_iopatchmanager)
#include "tst_iopatchmanager.moc"
