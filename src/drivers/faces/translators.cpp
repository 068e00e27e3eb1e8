#include "translators.h"

#include <cmath>

// --- cQmlFloatTranslator -------------------------------------------------------

cQmlFloatTranslator::cQmlFloatTranslator(QObject* parent) : QObject(parent) {}

void cQmlFloatTranslator::updateInternalFloatValue()
{
    cParamDriver* driver = mDriver.data();
    if (!driver || mMax == mMin)
        return;
    // Any int range is valid; the differences are taken in 64 bits so bounds
    // near the ends of int cannot overflow.
    const float f = float(qint64(driver->value()) - mMin) / float(Span());
    if (f != mFloatValue || std::isnan(f) || std::isnan(mFloatValue))
    {
        mFloatValue = f;
        emit floatValueChanged();
    }
}

void cQmlFloatTranslator::setFloatValue(float Value)
{
    // With a step the position goes up to the next step k / step, and writes
    // the value of step k, min + k (max - min) / step, worked out from k.  A
    // float holds k / step only nearly: taken at its word, a position on a
    // step could go up to the next one (7/13 read as a hair above it) and its
    // value fall a hair short of the step's (7/23 of 23 as 6.9999995, so 6).
    // A position within a 64th of a step above it counts as on it.
    constexpr double kOnTheStep = 1.0 / 64.0;
    const bool stepped = mStep != 0 && std::isfinite(Value);
    double stepIndex = 0.0;
    if (stepped)
    {
        stepIndex = std::ceil(double(Value) * mStep - kOnTheStep);
        Value = float(stepIndex / mStep);
    }
    if (Value == mFloatValue)
        return;
    mFloatValue = Value;
    if (cParamDriver* driver = mDriver.data())
    {
        const double raw = stepped ? std::trunc(stepIndex * double(Span()) / mStep + mMin)
                                   : double(std::trunc(Value * float(Span()) + float(mMin)));
        // A position far outside 0..1 (or not a number) must not make the
        // conversion undefined: outside the int range it writes nothing.
        if (raw >= -2147483648.0 && raw < 2147483648.0)
            driver->setValue(UWORD(int(raw)));
    }
    emit floatValueChanged();
}

void cQmlFloatTranslator::setDriver(cParamDriver* driver)
{
    if (driver == mDriver.data())
        return;
    if (cParamDriver* old = mDriver.data())
        disconnect(old, nullptr, this, nullptr);
    mDriver = driver;
    if (driver)
    {
        connect(driver, &iQtValueDriverInterface::valueChanged, this, &cQmlFloatTranslator::updateInternalFloatValue);
        connect(driver, &QObject::destroyed, this, &cQmlFloatTranslator::driverDestroyed);
        updateInternalFloatValue();
    }
    emit driverChanged();
}

void cQmlFloatTranslator::driverDestroyed()
{
    // The guarded pointer is null already; QML sees the driver go.
    emit driverChanged();
}

void cQmlFloatTranslator::setMin(int min)
{
    if (min == mMin)
        return;
    mMin = min;
    updateInternalFloatValue();
    emit minChanged();
}

void cQmlFloatTranslator::setMax(int max)
{
    if (max == mMax)
        return;
    mMax = max;
    updateInternalFloatValue();
    emit maxChanged();
}

void cQmlFloatTranslator::setStep(int step)
{
    if (step == mStep)
        return;
    mStep = step;
    updateInternalFloatValue();
    emit stepChanged();
}

bool cQmlFloatTranslator::isCentered() const
{
    const double f = mFloatValue;
    return f >= 0.495 && f <= 0.505;
}

// --- cQtDriverValueTranslator ----------------------------------------------

cQtDriverValueTranslator::cQtDriverValueTranslator(iQtValueDriverInterface* driver, UWORD driverValueA,
                                                   UWORD driverValueB, UWORD translatedValueA, UWORD translatedValueB)
    : QObject(nullptr), mDriver(driver), mDriverValueA(driverValueA), mDriverValueB(driverValueB),
      mTranslatedValueA(translatedValueA), mTranslatedValueB(translatedValueB)
{
    if (driver)
        connect(driver, &iQtValueDriverInterface::valueChanged, this, &cQtDriverValueTranslator::UpdateTranslatedValue);
}

void cQtDriverValueTranslator::UpdateTranslatedValue()
{
    iQtValueDriverInterface* driver = mDriver.data();
    if (!driver)
        return;
    const UWORD v = driver->value();
    UWORD candidate;
    if (v == mDriverValueA)
        candidate = mTranslatedValueA;
    else if (mDriverValueB != 0)
        candidate = mTranslatedValueB;
    else
        return;
    if (candidate != mValue)
    {
        mValue = candidate;
        emit valueChanged();
    }
}

void cQtDriverValueTranslator::setValue(UWORD value)
{
    if (value == mValue)
        return;
    mValue = value;
    emit valueChanged();
    iQtValueDriverInterface* driver = mDriver.data();
    if (!driver)
        return;
    if (value == mTranslatedValueA)
        driver->setValue(mDriverValueA);
    else if (mTranslatedValueB != 0)
        driver->setValue(mDriverValueB);
}

// --- cQtDriverProxy --------------------------------------------------------

cQtDriverProxy::cQtDriverProxy(int index, QObject* parent) : iQtValueDriverInterface(parent), mIndex(index) {}

cQtDriverProxy::cQtDriverProxy(UWORD index, tOwnerCallback ownerCallback, QObject* parent)
    : iQtValueDriverInterface(parent), mIndex(index), mOwnerCallback(std::move(ownerCallback))
{
}

void cQtDriverProxy::setValue(UWORD value) { UpdateValue(value); }

void cQtDriverProxy::UpdateValue(UWORD value)
{
    if (value == mValue)
        return;
    mValue = value;
    emit valueChanged();
}
