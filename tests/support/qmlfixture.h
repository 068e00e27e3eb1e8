// The hub fixture of QML tests and screenshots: the drivers' test bench
// (DriverFixture: the console family hub, offline, over the KX7 template,
// with a recording network hook) and, on demand, the real dispatch thread
// alone or with the tick thread.  QML reaches it as a context object:
//
//   C++ setup:  auto* hub = cQmlHubFixture::Install(engine);   // "hub" in QML
//               ... build drivers under hub->Lock(), hand them to QML,
//               hub->AtTeardown([=] { delete driver; });
//   QML:        hub.tickA(); compare(hub.frames(), ["F7 07 07 0E 05 20 00 80"])
//               hub.startDispatch(); hub.post("07 07 0E 05 20 00 7F")
//
// Messages are written as hex bytes ("07 07 0E 05 20 00 80": destination
// twice, parameter, channel, mix, value low and high byte).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "protocol/wire/message.h"
#include "support/driverfixture.h"

class QQmlEngine;

class cQmlHubFixture : public QObject
{
    Q_OBJECT

public:
    explicit cQmlHubFixture(QObject* parent = nullptr);
    // Stops the threads, runs the teardown steps (last first) under the
    // global lock, then deletes the hub.
    ~cQmlHubFixture() override;

    // A new fixture, parented to the engine, in its root context as `name`.
    static cQmlHubFixture* Install(QQmlEngine& engine, const QString& name = QStringLiteral("hub"));

    DriverFixture& Fixture() { return mFixture; }
    cKXCMNet2System& Hub() { return mFixture.Hub(); }
    cRecordingNetworkHook& Hook() { return mFixture.network; }
    // Run under the global lock before the hub goes (delete drivers here).
    void AtTeardown(std::function<void()> step) { mTeardown.push_back(std::move(step)); }

    // The message of a hex string ("07 07 0E 05 20 00 80") with a type.
    static cCMNetMessage Message(const QString& hex, int type = 8);
    // "F7 07 07 ..." for the bytes.
    static QString Hex(const QByteArray& bytes);

    // Tick list A (or B) once, as the tick thread would.
    Q_INVOKABLE void tickA();
    Q_INVOKABLE void tickB();
    // Every frame handed to the network hook, as hex, in order.
    Q_INVOKABLE QStringList frames() const;
    Q_INVOKABLE int frameCount() const;
    Q_INVOKABLE void clearFrames();
    // Starts the real dispatch thread (once); ticks stay by hand.
    Q_INVOKABLE void startDispatch();
    // The real dispatch and tick threads (ticks every 20 ms).
    Q_INVOKABLE void startThreads();
    // A console message (no sender) posted into the hub's ring from another
    // thread; the dispatch thread delivers it.  False when refused.
    Q_INVOKABLE bool post(const QString& hex, int type = 8);
    // A console message (no sender) delivered at once on this thread.
    Q_INVOKABLE void deliver(const QString& hex, int type = 8);
    // What a connect brings: the mirror's state written as the console's
    // image, delivered as its sync reply, then the whole-state update.
    Q_INVOKABLE void deliverStateImage();
    // A message sent by a local object (the fixture's sender): it goes to
    // the network hook and the responders, as a driver's would.
    Q_INVOKABLE void send(const QString& hex, int type = 8);
    // True once the ring is empty and no dispatch is running (bounded).
    Q_INVOKABLE bool waitDispatched(int ms = 2000);
    // The mirror's value of a parameter, as the destination's recipient
    // reads it.
    Q_INVOKABLE double nvValue(int dest, int param, int channel = 0, int mix = 0) const;

private:
    void StopDispatch();

    mutable DriverFixture mFixture;
    std::unique_ptr<cCMNetObject> mSender;
    std::unique_ptr<cSyscallThread> mDispatch;
    std::vector<std::function<void()>> mTeardown;
};
