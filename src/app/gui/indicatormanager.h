// The indicators that belong to no single strip: the shared flash timer, the
// left and right PAFL meters and the driver of the PAFL and soft-key LEDs,
// and the three analyser (RTA) meter drivers, which it owns without showing
// them to QML.
//
// The drivers register with the message hub and are served by the dispatch
// thread, so they are created and deleted with the global lock held.  While
// the manager is destroyed each shown driver's property reads null before
// the driver is deleted, so no binding ever sees a deleted object.
//
// The meter and LED driver classes live in the metering and routing areas;
// they are created at the marked places below by the work that brings them.
// Until then those properties read null.
#pragma once

#include <QObject>

#include "app/update/globalflashtimer.h"

class cIndicatorManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cQtGlobalFlashTimer* globalFlashTimer READ globalFlashTimer CONSTANT)
    Q_PROPERTY(QObject* leftPAFLMeterDriver READ leftPAFLMeterDriver NOTIFY leftPAFLMeterDriverChanged)
    Q_PROPERTY(QObject* rightPAFLMeterDriver READ rightPAFLMeterDriver NOTIFY rightPAFLMeterDriverChanged)
    Q_PROPERTY(QObject* paflSoftKeyLedDriver READ paflSoftKeyLedDriver NOTIFY paflSoftKeyLedDriverChanged)

public:
    // The PAFL meters: meter type 8 (PAFL), index 0, metering point 12, side
    // 2 (left) and 3 (right).
    static constexpr int kPaflMeterType = 8;
    static constexpr int kPaflMeterIndex = 0;
    static constexpr int kPaflMeteringPoint = 12;
    static constexpr int kPaflLeftSide = 2;
    static constexpr int kPaflRightSide = 3;
    // The LED driver's PAFL element range.
    static constexpr int kFirstPaflElement = 0;
    static constexpr int kLastPaflElement = 122;

    // Starts the flash timer (it blinks at once), then, under the global
    // lock, creates the PEQ, GEQ and standard RTA meter drivers, the LED
    // driver and the left and right PAFL meters, in this order.
    explicit cIndicatorManager(QObject* parent);
    // Under the global lock: the LED driver, the left and the right PAFL
    // meter each taken out of its field, announced and deleted; then the
    // PEQ, standard and GEQ RTA drivers.  The flash timer goes with the
    // QObject children.
    ~cIndicatorManager() override;

    cQtGlobalFlashTimer* globalFlashTimer() const { return mFlashTimer; }
    QObject* leftPAFLMeterDriver() const { return mLeftPAFLMeter; }
    QObject* rightPAFLMeterDriver() const { return mRightPAFLMeter; }
    QObject* paflSoftKeyLedDriver() const { return mPaflSoftKeyLedDriver; }

signals:
    void leftPAFLMeterDriverChanged();
    void rightPAFLMeterDriverChanged();
    void paflSoftKeyLedDriverChanged();

private:
    cQtGlobalFlashTimer* mFlashTimer;
    QObject* mRtaPEQMeterDriver = nullptr;
    QObject* mRtaSTDMeterDriver = nullptr;
    QObject* mRtaGEQMeterDriver = nullptr;
    QObject* mPaflSoftKeyLedDriver = nullptr;
    QObject* mLeftPAFLMeter = nullptr;
    QObject* mRightPAFLMeter = nullptr;
};
