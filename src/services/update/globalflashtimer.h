// The shared blink phases of every flashing indicator, so that all flashing
// LEDs and buttons blink in step.  One cycle is 1000 ms: the short flash is
// on for its first 150 ms, the long flash for its first 750 ms.
#pragma once

#include <QObject>

class QTimer;

// 0: both on (150 ms), 1: short off (600 ms), 2: long off too (250 ms).
using eGlobalFlashState = int;

class cQtGlobalFlashTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shortFlashOn READ shortFlashOn NOTIFY shortFlashOnChanged)
    Q_PROPERTY(bool longFlashOn READ longFlashOn NOTIFY longFlashOnChanged)

public:
    static constexpr int kBothOnMs = 150;
    static constexpr int kShortOffMs = 600;
    static constexpr int kLongOffMs = 250;
    static constexpr int kInvalidStateMs = 1000;

    // Both flags on, both signals emitted, the first phase started.
    explicit cQtGlobalFlashTimer(QObject* parent = nullptr);

    bool shortFlashOn() const { return mShortFlashOn; }
    bool longFlashOn() const { return mLongFlashOn; }
    eGlobalFlashState FlashState() const { return mFlashState; }

    // Enters a phase: sets its flags, emits their signals (without comparing)
    // and restarts the timer for the phase's length.  Any other state is
    // logged, changes no flag and waits 1000 ms; the next expiry continues
    // with (state + 1) modulo 3.
    void SetFlashState(eGlobalFlashState state);

signals:
    void shortFlashOnChanged();
    void longFlashOnChanged();

private slots:
    void FlashTimerExpired();

private:
    QTimer* mTimer;
    eGlobalFlashState mFlashState = 0;
    bool mShortFlashOn = true;
    bool mLongFlashOn = true;
};
