// Small QObjects between QML and a value face, all on the GUI thread:
//
//   cQmlFloatTranslator       a cParamDriver's value as a position from 0 to 1
//                             over an integer range given in QML, optionally
//                             in steps (rotaries, dials, sliders); created in
//                             QML as "QmlFloatTranslator"
//   cQtDriverValueTranslator  a value mapped onto a second one by two pairs,
//                             both ways
//   cQtDriverProxy            a value its owner pushes and QML reads, bound to
//                             no console parameter
//
// The translators do not own their drivers, and the drivers' owners delete
// them when they like: the translators hold guarded pointers and never touch
// a deleted driver (a deleted driver reads as null).  A driver's valueChanged
// emitted on the dispatch thread reaches them queued.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/faces/valueinterfaces.h"

class cQmlFloatTranslator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float floatValue READ floatValue WRITE setFloatValue NOTIFY floatValueChanged)
    Q_PROPERTY(cParamDriver* driver READ driver WRITE setDriver NOTIFY driverChanged)
    Q_PROPERTY(int min READ min WRITE setMin NOTIFY minChanged)
    Q_PROPERTY(int max READ max WRITE setMax NOTIFY maxChanged)
    Q_PROPERTY(int step READ step WRITE setStep NOTIFY stepChanged)
    Q_PROPERTY(bool isCentered READ isCentered NOTIFY floatValueChanged)

public:
    explicit cQmlFloatTranslator(QObject* parent = nullptr);

    float floatValue() const { return mFloatValue; }
    // Quantised up to the step (when one is set: `step` positions k / step
    // over the range, a position within a 64th of a step above one staying
    // on it); a new position is stored, written to the driver as
    // min + x (max - min), truncated (on a step k, min + k (max - min) / step
    // truncated, from k itself), and signalled.
    // The driver's answer then replaces it with the position of what the
    // driver holds.
    Q_INVOKABLE void setFloatValue(float Value);

    cParamDriver* driver() const { return mDriver.data(); }
    // Follows the new driver (null: none; the float stays).
    void setDriver(cParamDriver* driver);

    int min() const { return mMin; }
    void setMin(int min);
    int max() const { return mMax; }
    void setMax(int max);
    int step() const { return mStep; }
    void setStep(int step);
    // The position, widened to double, within 0.495 to 0.505.
    bool isCentered() const;

signals:
    void floatValueChanged();
    void driverChanged();
    void minChanged();
    void maxChanged();
    void stepChanged();

private slots:
    // The position of the driver's value (when there is a range).
    void updateInternalFloatValue();
    void driverDestroyed();

private:
    qint64 Span() const { return qint64(mMax) - mMin; }

    QPointer<cParamDriver> mDriver;
    int mMin = 0;
    int mMax = 100;
    float mFloatValue = 0.0f;
    int mStep = 0;
};

class cQtDriverValueTranslator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value WRITE setValue NOTIFY valueChanged)

public:
    // Driver value A shows as translated value A, B as B; the B pair is used
    // in each direction only when its source side is not 0.
    cQtDriverValueTranslator(iQtValueDriverInterface* driver, UWORD driverValueA, UWORD driverValueB,
                             UWORD translatedValueA, UWORD translatedValueB);

    UWORD value() const { return mValue; }
    // Stores and signals t, then writes the driver value of t's pair.
    void setValue(UWORD value);
    iQtValueDriverInterface* driver() const { return mDriver.data(); }

signals:
    void valueChanged();

private slots:
    void UpdateTranslatedValue();

private:
    QPointer<iQtValueDriverInterface> mDriver;
    UWORD mValue = 0;
    UWORD mDriverValueA;
    UWORD mDriverValueB;
    UWORD mTranslatedValueA;
    UWORD mTranslatedValueB;
};

class cQtDriverProxy : public iQtValueDriverInterface
{
    Q_OBJECT

public:
    // Kept for the owners that want to hear of QML writes; nothing calls it.
    using tOwnerCallback = std::function<void(cQtDriverProxy*, UWORD)>;

    cQtDriverProxy(int index, QObject* parent);
    cQtDriverProxy(UWORD index, tOwnerCallback ownerCallback, QObject* parent);

    UWORD value() const override { return mValue; }
    // A QML write: stored and signalled on change, passed on to nobody.
    void setValue(UWORD value) override;
    // The owner's write: the same.
    void UpdateValue(UWORD value);
    int Index() const { return mIndex; }

private:
    int mIndex;
    UWORD mValue = 0;
    tOwnerCallback mOwnerCallback;
};
