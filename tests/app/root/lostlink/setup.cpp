// The main document against the console emulator on 127.0.0.1, with the
// whole application behind the test's engine and a heartbeat of 200 ms, so
// that a silent console is given up after about 1.2 s.  "emulator" in QML
// plays the console's part; "links" counts the network connection's links.
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

#include "app/root/mainworld.h"
#include "emulator/emulator.h"

namespace
{
constexpr int kHeartbeatMs = 200;

class cConsoleProbe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The emulator's own console: box 7, versions 1.6.1.
    Q_INVOKABLE bool start() { return mEmulator.Start(); }
    Q_INVOKABLE void stop() { mEmulator.Stop(); }
    Q_INVOKABLE void setSilent(bool silent) { mEmulator.SetSilent(silent); }
    Q_INVOKABLE void closeLink() { mEmulator.CloseConnections(); }
    // Off: the sync's requests go unanswered, so a connection stays at its
    // sync (heartbeats still come).
    Q_INVOKABLE void answerSync(bool on)
    {
        sEmulatorSync sync = mEmulator.Sync();
        sync.mAnswer = on;
        mEmulator.SetSync(sync);
    }
    Q_INVOKABLE int clients() const { return mEmulator.ClientCount(); }
    Q_INVOKABLE int links() const { return int(cNetworkConnection::Instance()->NumberOfConnections()); }
    // The normal connection's machine runs (it starts from the event loop).
    Q_INVOKABLE bool machineRunning() const
    {
        const cConnectionInterface* root = cConnectionInterface::Instance();
        return root && root->connectionManager()->normalConnection()->StateMachine()->isRunning();
    }

private:
    cConsoleEmulator mEmulator;
};

}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    InstallMainWorld(engine, kHeartbeatMs);
    engine.rootContext()->setContextProperty(QStringLiteral("emulator"), new cConsoleProbe(&engine));
}

#include "setup.moc"
