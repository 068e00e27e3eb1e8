#include "app/gui/indicatormanager.h"

#include "app/update/globalflashtimer.h"
#include "protocol/core/endpoint.h"

namespace
{

// Clears the field first, announces the change, then deletes the driver.
template <class Signal>
void TakeOut(cIndicatorManager* owner, QObject*& field, Signal changed)
{
    QObject* driver = field;
    field = nullptr;
    emit(owner->*changed)();
    delete driver;
}

void Delete(QObject*& field)
{
    delete field;
    field = nullptr;
}

}  // namespace

cIndicatorManager::cIndicatorManager(QObject* parent) : QObject(parent), mFlashTimer(new cQtGlobalFlashTimer(this))
{
    cCMNetLocker lock;
    // RTA METER DRIVERS: the PEQ, GEQ and standard analyser meter drivers
    // (default constructors), in this order.
    // PAFL LED DRIVER: the PAFL and soft-key LED driver over the elements
    // kFirstPaflElement to kLastPaflElement, following mFlashTimer.
    // PAFL METERS: the left, then the right metering driver (kPaflMeterType,
    // kPaflMeterIndex, kPaflMeteringPoint, kPaflLeftSide / kPaflRightSide).
}

cIndicatorManager::~cIndicatorManager()
{
    cCMNetLocker lock;
    TakeOut(this, mPaflSoftKeyLedDriver, &cIndicatorManager::paflSoftKeyLedDriverChanged);
    TakeOut(this, mLeftPAFLMeter, &cIndicatorManager::leftPAFLMeterDriverChanged);
    TakeOut(this, mRightPAFLMeter, &cIndicatorManager::rightPAFLMeterDriverChanged);
    Delete(mRtaPEQMeterDriver);
    Delete(mRtaSTDMeterDriver);
    Delete(mRtaGEQMeterDriver);
}
