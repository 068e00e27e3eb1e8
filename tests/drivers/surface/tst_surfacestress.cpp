// Lock order under load: GUI-thread layer edits, soft key edits and button
// presses against the real dispatch and tick threads while console messages
// pour in from another thread.  A deadlock shows as a test that never ends.
#include <QtTest>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <atomic>
#include <memory>
#include <thread>

#include "drivers/surface/layerconfigdriver.h"
#include "drivers/surface/softkeydrivers.h"
#include "surfacefixture.h"

class tst_surfacestress : public QObject
{
    Q_OBJECT

private slots:
    void guiEditsAgainstRealThreads()
    {
        cSurfaceFixture f;
        auto layers = MakeDriver<cQtLayerConfigDriver>(nullptr);
        auto keys = MakeDriver<cQtSoftKeyDriver>(CMNET_OBJ_SCAN_ON_DEMAND);
        auto button = MakeDriver<cQtSoftKeyRecallDriver>(UBYTE(2), CMNET_OBJ_SCAN_ON_DEMAND);
        int layerUpdates = 0;
        connect(layers.get(), &cQtLayerConfigDriver::LayerChanged, this, [&] { ++layerUpdates; });
        f.StartThreads();

        std::atomic<bool> stop{false};
        std::atomic<int> posted{0};
        std::thread console(
            [&]
            {
                QRandomGenerator rng(7);
                while (!stop.load())
                {
                    // As fast as the console could, not faster than the hub drains.
                    if (NumberOfMessagesInBuffer() > 64)
                    {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                        continue;
                    }
                    const UBYTE strip = UBYTE(rng.bounded(32));
                    const UBYTE layer = UBYTE(rng.bounded(6));
                    if (PostMessageToSystem(ParamMessage(DEST_LAYER, {33, strip, layer, 1, UBYTE(rng.bounded(48))})))
                        ++posted;
                    if (PostMessageToSystem(Param7(DEST_SOFTKEY, 12, UBYTE(rng.bounded(32)), 1, 0x0100)))
                        ++posted;
                    std::this_thread::yield();
                }
            });

        // Besides the 20 ms tick thread, tick A as often as the hub allows,
        // so that ticks meet the GUI thread's edits many times a second.
        std::thread fastTicks(
            [&]
            {
                while (!stop.load())
                {
                    f.Hub().TickListA();
                    std::this_thread::yield();
                }
            });
        // A GUI thread that stops making progress is a deadlock: say so.
        std::atomic<int> progress{0};
        std::thread watchdog(
            [&]
            {
                int last = -1;
                while (!stop.load())
                {
                    for (int i = 0; i < 50 && !stop.load(); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (!stop.load() && progress.load() == last)
                        qFatal("Deadlock: the GUI thread made no progress for 5 s");
                    last = progress.load();
                }
            });

        QRandomGenerator rng(11);
        QElapsedTimer t;
        t.start();
        int rounds = 0;
        while (t.elapsed() < 3000)
        {
            ++progress;
            const UBYTE layer = UBYTE(rounds % 6);
            sNVLayer r = *layers->GetLayer(layer);
            r.strips[rng.bounded(32)] = sNVLayerStrip{1, UBYTE(rng.bounded(48)), 0};
            layers->SetLayerConfig(layer, 32, r);
            keys->PushSoftKeyEdit(sNVSoftKey{UWORD(rng.bounded(48)), 1, 0, 0}, UBYTE(rng.bounded(32)));
            button->setValue(UWORD(rounds & 1));
            sNVSoftKey all[32];
            keys->GetSoftKeys(all);
            if (rounds % 16 == 0)
                QCoreApplication::processEvents();
            ++rounds;
        }
        stop = true;
        console.join();
        fastTicks.join();
        watchdog.join();
        f.StopThreads();
        QCoreApplication::processEvents();
        qInfo("%d GUI rounds, %d console messages, %d frames sent, %d layer updates", rounds, posted.load(),
              f.network.count(), layerUpdates);
        QVERIFY(rounds > 100);
        QVERIFY(posted.load() > 100);
        QVERIFY(layerUpdates > 0);
        QVERIFY(f.network.count() > 0);
    }
};

QTEST_GUILESS_MAIN(tst_surfacestress)
#include "tst_surfacestress.moc"
