/*
 * Creates the meter and LED drivers and deletes them again, publishing the live manager through a
 * file-level pointer. Drivers behind a QML property leave through TakeOut, which signals the
 * change; the RTA drivers have no such signal and leave through Delete. The pointer is set last in
 * the constructor and cleared first in the destructor, so Current() does not give out a manager
 * that is half built or being torn down.
 */
#include "metering/indicators/indicatormanager.h"

#include "protocol/core/endpoint.h"

namespace
{

// Clears the field first, announces the change, then deletes the driver.
template <class Driver, class Signal>
void TakeOut(cIndicatorManager* owner, Driver*& field, Signal changed)
{
    Driver* driver = field;
    field = nullptr;
    emit(owner->*changed)();
    delete driver;
}

cIndicatorManager* gCurrent = nullptr;

template <class Driver>
void Delete(Driver*& field)
{
    delete field;
    field = nullptr;
}

}  // namespace

cIndicatorManager::cIndicatorManager(QObject* parent, tLedDriverMaker ledDriverMaker)
    : QObject(parent), mFlashTimer(new cQtGlobalFlashTimer(this))
{
    cCMNetLocker lock;
    mRtaPEQMeterDriver = new cRtaPEQMeterDriver();
    mRtaGEQMeterDriver = new cRtaGEQMeterDriver();
    mRtaSTDMeterDriver = new cRtaSTDMeterDriver();
    // PAFL LED DRIVER: the PAFL and soft-key LED driver over the elements
    // kFirstPaflElement to kLastPaflElement, following mFlashTimer.
    if (ledDriverMaker)
        mPaflSoftKeyLedDriver = ledDriverMaker(kFirstPaflElement, kLastPaflElement, mFlashTimer);
    mLeftPAFLMeter = new cMeteringDriver(cMeteringDriverBase::SOURCE_PAFL, kPaflMeterIndex, kPaflMeteringPoint,
                                         cMeteringDriverBase::SIDE_LEFT);
    mRightPAFLMeter = new cMeteringDriver(cMeteringDriverBase::SOURCE_PAFL, kPaflMeterIndex, kPaflMeteringPoint,
                                          cMeteringDriverBase::SIDE_RIGHT);
    gCurrent = this;
}

cIndicatorManager* cIndicatorManager::Current() { return gCurrent; }

cIndicatorManager::~cIndicatorManager()
{
    // A manager made later has already replaced gCurrent with itself; the test keeps that newer
    // one published.
    if (gCurrent == this)
        gCurrent = nullptr;
    cCMNetLocker lock;
    // The LED driver was given mFlashTimer, which the QObject base deletes only after this body,
    // so the timer outlives it.
    TakeOut(this, mPaflSoftKeyLedDriver, &cIndicatorManager::paflSoftKeyLedDriverChanged);
    TakeOut(this, mLeftPAFLMeter, &cIndicatorManager::leftPAFLMeterDriverChanged);
    TakeOut(this, mRightPAFLMeter, &cIndicatorManager::rightPAFLMeterDriverChanged);
    Delete(mRtaPEQMeterDriver);
    Delete(mRtaSTDMeterDriver);
    Delete(mRtaGEQMeterDriver);
}
