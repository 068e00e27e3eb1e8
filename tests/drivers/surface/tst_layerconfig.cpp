// The layer configuration driver: strips sent at the tick only where the
// requested table differs, strip changes from the console, recalls, the GUI
// copy and its signals.
#include <QtTest>

#include <QSignalSpy>
#include <memory>
#include <thread>

#include "drivers/surface/layerconfigdriver.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"
#include "surfacefixture.h"

namespace
{
// Leaves the flag at 0; a test that needs the flag sets it by hand.
sNVLayerStrip Strip(ULONG type, UBYTE index) { return sNVLayerStrip{type, index, 0}; }

// Keeps every LayerConfigChanged call.
class cLayerProbe : public cQtLayerConfigDriver
{
public:
    cLayerProbe() : cQtLayerConfigDriver(nullptr) {}
    // Records the argument, then runs the base hook so that the driver still behaves as it does
    // without the probe.
    void LayerConfigChanged(bool changed) override
    {
        calls.append(changed);
        cQtLayerConfigDriver::LayerConfigChanged(changed);
    }
    QList<bool> calls;
};

// On the wire the strip comes before the layer, the reverse of GetStrip(layer, strip). Parameter
// 33 is the 0x21 in the expected frames.
cCMNetMessage StripMessage(UBYTE strip, UBYTE layer, UBYTE type, UBYTE index)
{
    return ParamMessage(DEST_LAYER, {33, strip, layer, type, index});
}
}  // namespace

class tst_layerconfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<cSurfaceFixture> f;
    // Declared after the fixture and reset before it, since the driver has to be deleted while the
    // hub still exists.
    tDriverPtr<cQtLayerConfigDriver> layers;

    // Empties every layer of the mirror, then builds the driver over it.
    void Build()
    {
        for (sNVLayerBank& bank : f->Live().layers)
            for (sNVLayerStrip& s : bank.strips)
                s = Strip(0, 0);
        // Built after the clearing because the driver takes its starting tables from the mirror.
        layers = MakeDriver<cQtLayerConfigDriver>(nullptr);
    }

private slots:
    void init() { f = std::make_unique<cSurfaceFixture>(); }
    void cleanup()
    {
        layers.reset();
        f.reset();
    }

    // Changes one strip of a copied layer and expects one frame at the tick: 0x21 is parameter 33,
    // then strip 3, layer 2, type 1 and index 0x28, which is 40.
    void oneDifferingStripIsOneMessage()
    {
        Build();
        sNVLayer r = *layers->GetLayer(2);
        r.strips[3] = Strip(1, 40);
        layers->SetLayerConfig(2, 16, r);
        // SetLayerConfig only stores the request; sending is left to the tick.
        QCOMPARE(f->network.count(), 0);
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x09, 0x09, 0x21, 0x03, 0x02, 0x01, 0x28})}));
        // Sending also updates the mirror, without an echo from the console.
        QCOMPARE(int(f->Live().layers[2].strips[3].type), 1);
        QCOMPARE(int(f->Live().layers[2].strips[3].index), 40);
        // Already sent: the same record again sends nothing.
        layers->SetLayerConfig(2, 16, r);
        f->TickA();
        QCOMPARE(f->network.count(), 1);
    }

    void emptiedStripKeepsItsIndexByte()
    {
        for (sNVLayerBank& bank : f->Live().layers)
            for (sNVLayerStrip& s : bank.strips)
                s = Strip(0, 0);
        // Has to be in the mirror before the driver is built, so that GetLayer(1) returns it with
        // index 7.
        f->Live().layers[1].strips[3] = Strip(1, 7);
        layers = MakeDriver<cQtLayerConfigDriver>(nullptr);
        sNVLayer r = *layers->GetLayer(1);
        // Only the type is cleared. The expected frame ends in 0x00, 0x07: type empty, old index
        // kept.
        r.strips[3].type = 0;
        layers->SetLayerConfig(1, 32, r);
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x09, 0x09, 0x21, 0x03, 0x01, 0x00, 0x07})}));
    }

    void emptyOverEmptySendsNothing()
    {
        Build();
        sNVLayer r = *layers->GetLayer(0);
        // The index differs from the mirror, 5 against 0, but both types are 0, so the two strips
        // count as equal.
        r.strips[7] = Strip(0, 5);
        r.strips[8].flag = 1;  // the flag of an empty strip does not count either
        layers->SetLayerConfig(0, 32, r);
        f->TickA();
        QCOMPARE(f->network.count(), 0);
    }

    // A count of 16 covers strips 0 to 15, so the change at 20 is held back. Raising the count to
    // 24 covers it, and the tick then sends strip 0x14.
    void stripAboveCountWaitsForLargerCount()
    {
        Build();
        sNVLayer r = *layers->GetLayer(1);
        r.strips[20] = Strip(2, 3);
        layers->SetLayerConfig(1, 16, r);
        f->TickA();
        QCOMPARE(f->network.count(), 0);
        layers->SetLayerConfig(1, 24, r);
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x09, 0x09, 0x21, 0x14, 0x01, 0x02, 0x03})}));
    }

    // Layer 4 is requested first and its strip 2 is set before strip 0, yet the frames come out by
    // ascending layer and then strip: layer 1 strip 5, layer 4 strip 0, layer 4 strip 2. Strip 20
    // of layer 1 lies outside the last count of 16.
    void twoLayersInOrderOverTheLaterCount()
    {
        Build();
        sNVLayer r4 = *layers->GetLayer(4);
        r4.strips[2] = Strip(3, 1);
        r4.strips[0] = Strip(1, 7);
        sNVLayer r1 = *layers->GetLayer(1);
        r1.strips[5] = Strip(1, 9);
        r1.strips[20] = Strip(1, 10);  // beyond the later count
        layers->SetLayerConfig(4, 32, r4);
        layers->SetLayerConfig(1, 16, r1);
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x09, 0x09, 0x21, 0x05, 0x01, 0x01, 0x09}),
                                                         Bytes({0xF7, 0x09, 0x09, 0x21, 0x00, 0x04, 0x01, 0x07}),
                                                         Bytes({0xF7, 0x09, 0x09, 0x21, 0x02, 0x04, 0x03, 0x01})}));
    }

    void invalidSetLayerConfigChangesNothing()
    {
        Build();
        LogCapture logs;
        sNVLayer r = *layers->GetLayer(0);
        r.strips[31] = Strip(1, 2);
        // Layers run from 0 to 5, so 6 is the first invalid one; it is logged and leaves nothing
        // for the tick to send.
        layers->SetLayerConfig(6, 32, r);
        f->TickA();
        QCOMPARE(f->network.count(), 0);
        QCOMPARE(logs.count("Invalid layer 6"), 1);
        layers->SetLayerConfig(0, 200, r);  // a count above 32 is 32
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x09, 0x09, 0x21, 0x1F, 0x00, 0x01, 0x02})}));
    }

    // Three strip changes in one layer raise three DrvStripChanged signals but a single
    // DrvLayerChanged, and the GUI thread gets a single LayerChanged once its events run.
    void consoleBurstGivesOneLayerUpdate()
    {
        Build();
        QSignalSpy drvLayer(layers.get(), &cQtLayerConfigDriver::DrvLayerChanged);
        QSignalSpy drvStrip(layers.get(), &cQtLayerConfigDriver::DrvStripChanged);
        QSignalSpy layer(layers.get(), &cQtLayerConfigDriver::LayerChanged);
        // The dispatch thread's part, away from the GUI thread.
        std::thread dispatch(
            [this]
            {
                f->FromConsole(StripMessage(0, 5, 1, 10));
                f->FromConsole(StripMessage(1, 5, 2, 3));
                f->FromConsole(StripMessage(2, 5, 3, 0));
            });
        // The join comes before the spies are read, because they are filled on the emitting
        // thread.
        dispatch.join();
        QCOMPARE(drvLayer.size(), 1);
        QCOMPARE(drvLayer[0][0].value<UBYTE>(), UBYTE(5));
        QCOMPARE(drvStrip.size(), 3);
        // Still 0 because no event has been processed on this thread since the burst; the retry
        // below runs the event loop.
        QCOMPARE(layer.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(layer.size(), 1, 2000);
        QCOMPARE(layer[0][0].value<UBYTE>(), UBYTE(5));
        QCOMPARE(int(layers->GetStrip(5, 0).type), 1);
        QCOMPARE(int(layers->GetStrip(5, 0).index), 10);
        QCOMPARE(int(layers->GetStrip(5, 1).type), 2);
        QCOMPARE(int(layers->GetStrip(5, 1).index), 3);
        QCOMPARE(int(layers->GetStrip(5, 2).type), 3);
        // One more round of events would deliver a second LayerChanged if the burst had queued
        // one.
        QCoreApplication::processEvents();
        QCOMPARE(layer.size(), 1);
    }

    // Layer 6 and strip 32 are each one past the end of the table.
    void consoleMessageOutsideTableChangesNothing()
    {
        Build();
        QSignalSpy drvStrip(layers.get(), &cQtLayerConfigDriver::DrvStripChanged);
        f->FromConsole(StripMessage(0, 6, 1, 10));
        f->FromConsole(StripMessage(32, 0, 1, 10));
        QCOMPARE(drvStrip.size(), 0);
        QCOMPARE(int(layers->GetStrip(0, 0).type), 0);
    }

    void recallReportsOnlyChanges()
    {
        auto probe = MakeDriver<cLayerProbe>();
        {
            cCMNetLocker lock;
            probe->Refresh(false);  // the constructor's own report was before the probe existed
        }
        QCOMPARE(probe->calls, QList<bool>({false}));
        QStringList order;
        // The direct connection appends on the emitting thread, while the next one is delivered
        // through this thread's event loop. The list thus shows which signal came first.
        connect(
            probe.get(), &cQtLayerConfigDriver::DrvConfigChanged, this, [&] { order << "drv"; }, Qt::DirectConnection);
        connect(probe.get(), &cQtLayerConfigDriver::ConfigChanged, this, [&] { order << "config"; });
        // The image matches what the driver already has, so the hook gets false and neither signal
        // is raised.
        f->RecallFromConsole();
        QCOMPARE(probe->calls, QList<bool>({false, false}));
        QCOMPARE(order, QStringList());

        // On the dispatch thread's side, as from the console: the GUI copy
        // follows on the GUI thread.
        f->Hub().SetBoxInfo(BOX_TYPE_DI5, 1, 6, 1, 0, 0);
        std::thread dispatch([this] { f->RecallFromConsole(); });
        dispatch.join();
        QCOMPARE(probe->calls, QList<bool>({false, false, true}));
        // Only the direct signal has arrived by now; "config" waits for the event loop in the next
        // check.
        QCOMPARE(order, QStringList({"drv"}));
        QTRY_COMPARE_WITH_TIMEOUT(order, QStringList({"drv", "config"}), 2000);
    }

    void recallCopiesMirrorIntoGuiCopy()
    {
        Build();
        QSignalSpy config(layers.get(), &cQtLayerConfigDriver::ConfigChanged);
        // Writing to the mirror tells the driver nothing; the update message below is what makes
        // it read the strip.
        f->Live().layers[3].strips[4] = Strip(1, 17);  // the mirror changed under a whole-state update
        f->FromConsole(ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SHOW));
        QCOMPARE(config.size(), 1);
        QCOMPARE(int(layers->GetStrip(3, 4).index), 17);
        // The requested table is untouched: the strip is not sent back.
        f->TickA();
        QCOMPARE(f->network.count(), 0);
    }

    // The result is the highest used strip plus one, within the count. Strips 0, 1 and 9 are used:
    // a count of 16 gives 10, a count of 8 sees only 0 and 1 and gives 2, and a count of 500 reads
    // no further than the table.
    void usedStripCount()
    {
        Build();
        layers->UpdateStrip(0, 0, 1, 1);
        layers->UpdateStrip(0, 1, 2, 0);
        layers->UpdateStrip(0, 9, 3, 0);
        QCOMPARE(layers->GetUsedStripCount(0, 16), 10);
        QCOMPARE(layers->GetUsedStripCount(0, 8), 2);
        QCOMPARE(layers->GetUsedStripCount(0, 500), 10);
        QCOMPARE(layers->GetUsedStripCount(1, 32), 0);
    }

    void guiCopyIndexesChecked()
    {
        Build();
        LogCapture logs;
        QCOMPARE(layers->GetLayer(6), nullptr);
        QVERIFY(layers->GetLayer(5) != nullptr);
        QCOMPARE(int(layers->GetStrip(6, 0).type), 0);
        // Strip 31 is filled first, so a read of strip 32 that fell back to the last strip would
        // show type 1 instead of 0.
        layers->UpdateStrip(0, 31, 1, 5);
        QCOMPARE(int(layers->GetStrip(0, 32).type), 0);
        QCOMPARE(int(layers->GetStrip(0, 31).type), 1);
        QCOMPARE(layers->GetUsedStripCount(6, 16), 0);
        QSignalSpy layer(layers.get(), &cQtLayerConfigDriver::LayerChanged);
        // Out-of-range writes are dropped without a LayerChanged signal.
        layers->UpdateStrip(6, 0, 1, 5);
        layers->UpdateStrip(0, 32, 1, 5);
        QCOMPARE(layer.size(), 0);
    }

    void otherDestinationLogged()
    {
        Build();
        LogCapture logs;
        cCMNetMessage m = Param7(DEST_MIXER, 14, 5, 32, 0x8000);
        // Called directly, since the hub would not be the one to route this destination here. The
        // 7 in the log is the message's destination number.
        layers->EntrypointMessage(m);
        QCOMPARE(logs.count("Unexpected destination:7"), 1);
        // Other parameters of its own destinations pass silently.
        cCMNetMessage select = Param7(DEST_LAYER, 12, 1, 0, 0);
        layers->EntrypointMessage(select);
        // Counts every captured line, so the second message added none.
        QCOMPARE(logs.lines().size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_layerconfig)
#include "tst_layerconfig.moc"
