/*
 * Carries gains from the thread that stores them to the property's readers through two atomics,
 * the value and a published flag; the global update tick turns a cleared flag into a signal. A
 * second class listens to two such drivers and signals when the larger of their values changes.
 */
#include "metering/drivers/meteringdriver.h"

#include "drivers/core/dummyparent.h"
#include "services/update/globalupdate.h"

cMeteringDriver::cMeteringDriver(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side)
    : QObject(&gMeteringDriverDummyParent), cMeteringDriverBase(source, channelIndex, meteringPoint, side)
{
    mGain.store(kMeterNoSignal);
    mPublished.store(true);
    connect(cGlobalUpdate::Instance(), &cGlobalUpdate::Update, this, &cMeteringDriver::UpdateTimer);
}

cMeteringDriver::~cMeteringDriver() = default;

void cMeteringDriver::SetGain(GAIN value)
{
    if (mGain.exchange(value, std::memory_order_relaxed) != value)
        mPublished.store(false, std::memory_order_release);
}

void cMeteringDriver::UpdateTimer()
{
    // The flag is set before the signal goes out, so a change stored meanwhile clears it again and
    // is announced on the next tick; set afterwards, it would hide that change.
    if (!mPublished.exchange(true, std::memory_order_acq_rel))
        emit gainChanged();
}

cRtaHighestDriver::cRtaHighestDriver(QObject* parent, cMeteringDriver* driver1, cMeteringDriver* driver2)
    : QObject(parent), mDriver1(driver1), mDriver2(driver2)
{
    if (mDriver1)
    {
        connect(mDriver1, &cMeteringDriver::gainChanged, this, &cRtaHighestDriver::MeteringDriver1GainChanged);
        connect(mDriver1, &QObject::destroyed, this, &cRtaHighestDriver::MeteringDriver1Destroyed);
    }
    if (mDriver2)
    {
        connect(mDriver2, &cMeteringDriver::gainChanged, this, &cRtaHighestDriver::MeteringDriver2GainChanged);
        connect(mDriver2, &QObject::destroyed, this, &cRtaHighestDriver::MeteringDriver2Destroyed);
    }
}

void cRtaHighestDriver::MeteringDriver1GainChanged()
{
    // With values 100 and 300, driver 1 moving to 200 leaves the maximum at 300 and sends nothing.
    const int before = gain();
    mValue1 = mDriver1 ? mDriver1->gain() : kMeterNoSignal;
    if (gain() != before)
        emit gainChanged();
}

void cRtaHighestDriver::MeteringDriver2GainChanged()
{
    const int before = gain();
    mValue2 = mDriver2 ? mDriver2->gain() : kMeterNoSignal;
    if (gain() != before)
        emit gainChanged();
}

void cRtaHighestDriver::MeteringDriver1Destroyed() { mDriver1 = nullptr; }

void cRtaHighestDriver::MeteringDriver2Destroyed() { mDriver2 = nullptr; }
