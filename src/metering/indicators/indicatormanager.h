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
// The LED driver's class lies above this layer: the composition root hands
// in its maker; without one the property reads null.  The analyser items reach the
// RTA meter drivers through C++ accessors of the live manager (Current()),
// since the composition root that owns it sits above them.
#pragma once

#include <QObject>
#include <functional>

#include "metering/drivers/meteringdriver.h"
#include "metering/rta/rtameterdriver.h"
#include "services/update/globalflashtimer.h"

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

    // Makes the PAFL and soft-key LED driver (a higher layer's class) over
    // the element range, following the flash timer; called under the global
    // lock.
    using tLedDriverMaker = std::function<QObject*(UBYTE first, UBYTE last, cQtGlobalFlashTimer* flashTimer)>;

    // Starts the flash timer (it blinks at once), then, under the global
    // lock, creates the PEQ, GEQ and standard RTA meter drivers, the LED
    // driver (when a maker is given) and the left and right PAFL meters, in
    // this order.
    explicit cIndicatorManager(QObject* parent, tLedDriverMaker ledDriverMaker = {});
    // Under the global lock: the LED driver, the left and the right PAFL
    // meter each taken out of its field, announced and deleted; then the
    // PEQ, standard and GEQ RTA drivers.  The flash timer goes with the
    // QObject children.
    ~cIndicatorManager() override;

    cQtGlobalFlashTimer* globalFlashTimer() const { return mFlashTimer; }
    cMeteringDriver* leftPAFLMeterDriver() const { return mLeftPAFLMeter; }
    cMeteringDriver* rightPAFLMeterDriver() const { return mRightPAFLMeter; }
    QObject* paflSoftKeyLedDriver() const { return mPaflSoftKeyLedDriver; }

    // The analyser meter drivers (not shown to QML), GUI thread.
    cRtaSTDMeterDriver* rtaSTDMeterDriver() const { return mRtaSTDMeterDriver; }
    cRtaPEQMeterDriver* rtaPEQMeterDriver() const { return mRtaPEQMeterDriver; }
    cRtaGEQMeterDriver* rtaGEQMeterDriver() const { return mRtaGEQMeterDriver; }
    // The manager alive now (the composition root's `indicators`), null
    // when there is none; GUI thread.
    static cIndicatorManager* Current();

signals:
    void leftPAFLMeterDriverChanged();
    void rightPAFLMeterDriverChanged();
    void paflSoftKeyLedDriverChanged();

private:
    cQtGlobalFlashTimer* mFlashTimer;
    cRtaPEQMeterDriver* mRtaPEQMeterDriver = nullptr;
    cRtaSTDMeterDriver* mRtaSTDMeterDriver = nullptr;
    cRtaGEQMeterDriver* mRtaGEQMeterDriver = nullptr;
    QObject* mPaflSoftKeyLedDriver = nullptr;
    cMeteringDriver* mLeftPAFLMeter = nullptr;
    cMeteringDriver* mRightPAFLMeter = nullptr;
};
