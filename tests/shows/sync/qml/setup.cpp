// The sync panel's bench: the application's QML registration, the offline
// family hub (as "hub"), the sync manager over it (as "theSyncManager") and
// "syncBench", which fills local slots and the console's caches and plays
// the console tick by tick (SyncBench).
#include <QQmlContext>
#include <QQmlEngine>

#include "shows/sync/syncfixture.h"
#include "shows/sync/syncmanager.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

class cSyncPanelBench : public QObject
{
    Q_OBJECT

public:
    cSyncPanelBench(DriverFixture& bench, QObject* parent) : QObject(parent), mBench(bench) {}

    Q_INVOKABLE void storeScene(int index, const QString& name)
    {
        mBench.StoreScene(UWORD(index), name.toLatin1().constData());
    }
    Q_INVOKABLE void cacheScenes(const QList<int>& stored) { mBench.CacheScenes(stored); }
    // The console's behaviour.
    Q_INVOKABLE void setReady(bool ready) { mBench.ready = ready; }
    Q_INVOKABLE void setAck(bool ack) { mBench.ack = ack; }
    Q_INVOKABLE void setCorrupt(const QList<int>& scenes, bool state)
    {
        mBench.corruptScenes = scenes;
        mBench.corruptState = state;
    }
    // The request param is answered with this result from now on.
    Q_INVOKABLE void setResult(int param, int result) { mResults[param] = result; }
    Q_INVOKABLE void clearResults() { mResults.clear(); }
    // Ticks without answering (the frames stay for hub.frames()).
    Q_INVOKABLE void tick(int n) { mBench.Tick(n); }
    // Ticks and answers as the console does; the parameters sent.
    Q_INVOKABLE QList<int> play(int ticks) { return playUntil(0, 0, ticks); }
    // The same, stopped (and left unanswered) at the count-th request of
    // param.
    Q_INVOKABLE QList<int> playUntil(int param, int count, int ticks = 200)
    {
        QList<int> sent;
        int seen = 0;
        for (int t = 0; t < ticks; ++t)
        {
            mBench.Tick();
            const QList<QByteArray> frames = mBench.bench.network.frames();
            mBench.bench.network.clear();
            for (const QByteArray& frame : frames)
            {
                const int p = SyncBench::ParamOf(frame);
                sent << p;
                if (p == param && ++seen == count)
                    return sent;
                if (mResults.contains(p))
                    mBench.Reply(UBYTE(p + 1), UBYTE(mResults.value(p)));
                else
                    mBench.Answer(frame);
            }
        }
        return sent;
    }

private:
    SyncBench mBench;
    QMap<int, int> mResults;
};

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikSyncTest", "tst_qml_syncpanel");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    auto* manager = new cSyncManager(nullptr, nullptr);
    engine.rootContext()->setContextProperty("theSyncManager", manager);
    engine.rootContext()->setContextProperty("syncBench", new cSyncPanelBench(hub->Fixture(), &engine));
    hub->AtTeardown([=] { delete manager; });
}

#include "setup.moc"
