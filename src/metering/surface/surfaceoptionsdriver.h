// cQtSurfaceOptionsDriver: one option of the console's control surface (a
// brightness or a balance) set from a QML slider.  A value 0..1 becomes the
// 32-bit parameter value 0..65535 of DEST_SURF_OPTS; the driver only sends,
// it never reads the option back: `set` says whether `value` is one written
// in this session (before that it is 0, not what the console holds).
//
// Threads: `value` is written on the GUI thread, which queues the message
// and asks for one scan; the dispatch thread's tick sends every queued
// message in order.  The queue has its own mutex.
#pragma once

#include <QObject>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

class cQtSurfaceOptionsDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(float value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool set READ isSet NOTIFY valueChanged)

public:
    // Parameters of the surface-options holder's drivers.
    static constexpr UBYTE kTouchBrightness = 12;
    static constexpr UBYTE kLedBrightness = 13;
    static constexpr UBYTE kStripBrightness = 14;
    static constexpr UBYTE kBarBrightness = 15;
    static constexpr UBYTE kBarBalance = 16;

    explicit cQtSurfaceOptionsDriver(UBYTE param, QObject* parent = nullptr);

    float value() const { return mValue; }
    bool isSet() const { return mSet; }
    // Every write sends and signals, also the same value again.  The value
    // is clamped to 0..1 and kept so; not a number sends and keeps 0.
    void setValue(float x);

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage&) override {}
    const char* GetName() const override { return "cQtSurfaceOptionsDriver"; }

    // The parameter value sent for x.
    static ULONG WireValue(float x);

signals:
    void valueChanged();

private:
    UBYTE mMessage[7] = {};
    cDeferredMessageQueue mQueue;
    float mValue = 0;
    bool mSet = false;
};
