// The meters QML tests and the meter window see: 48 input strip meters
// (point 1, each its own left value) on the offline family hub, a
// history meter of input 0's compressor gain reduction, and console input
// meter messages made to order.  In QML: `meters.inputs[i]`,
// `meters.deliverInput(channel, code)`, `meters.tick()`.
#pragma once

#include <QObject>
#include <QVariantList>

#include "protocol/wire/message.h"

class cQmlHubFixture;
class QQmlEngine;

class cMeterBench : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList inputs READ inputs CONSTANT)
    Q_PROPERTY(QObject* history READ history CONSTANT)

public:
    // Registers the meter types, installs the hub fixture as "hub" and this
    // bench as "meters" in the engine's root context.
    static cMeterBench* Install(QQmlEngine& engine);

    QVariantList inputs() const { return mInputs; }
    QObject* history() const { return mHistory; }
    cQmlHubFixture* Hub() const { return mHub; }

    // Every place of the channel's record holds code; the other channels
    // keep theirs.  Delivered at once through the hub (dispatch thread not
    // running), or posted to its ring when it runs.
    Q_INVOKABLE void deliverInput(int channel, int code);
    // The application's update tick, once.
    Q_INVOKABLE void tick();

private:
    cMeterBench(QObject* parent, cQmlHubFixture* hub);

    cQmlHubFixture* mHub;
    QVariantList mInputs;
    QObject* mHistory = nullptr;
    cCMNetMessage mPayload;
};
