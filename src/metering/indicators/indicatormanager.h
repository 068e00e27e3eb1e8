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
// The analyser meter drivers and the LED driver are created at the marked
// places by the work that brings their classes; until then the LED driver's
// property reads null.
#pragma once

#include <QObject>

#include "app/update/globalflashtimer.h"
#include "metering/drivers/meteringdriver.h"

class cIndicatorManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cQtGlobalFlashTimer* globalFlashTimer READ globalFlashTimer CONSTANT)
    Q_PROPERTY(cMeteringDriver* leftPAFLMeterDriver READ leftPAFLMeterDriver NOTIFY leftPAFLMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* rightPAFLMeterDriver READ rightPAFLMeterDriver NOTIFY rightPAFLMeterDriverChanged)
    Q_PROPERTY(QObject* paflSoftKeyLedDriver READ paflSoftKeyLedDriver NOTIFY paflSoftKeyLedDriverChanged)

public:
    // The PAFL meters: the PAFL source (meter type 8), index 0, metering
    // point 12, left and right side.
    static constexpr int kPaflMeterIndex = 0;
    static constexpr int kPaflMeteringPoint = 12;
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
    cMeteringDriver* leftPAFLMeterDriver() const { return mLeftPAFLMeter; }
    cMeteringDriver* rightPAFLMeterDriver() const { return mRightPAFLMeter; }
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
    cMeteringDriver* mLeftPAFLMeter = nullptr;
    cMeteringDriver* mRightPAFLMeter = nullptr;
};
