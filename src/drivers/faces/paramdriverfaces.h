// The QML faces of the parameter drivers: a QObject side (property, change
// signal, invokables) joined to a driver side that owns the cached value,
// the registrations and the outgoing message.
//
//   cParamDriver            one 16-bit parameter as `value`
//   cCCDriver               a parameter as a position over a fixed linear range
//   cNonLinearCCDriver      a parameter as a position along a lookup table
//   cQtParamOnlyDriver      a trigger that sends a fixed message and a watcher
//                           that signals every message of its parameter
//   cQtScanOnlyParamDriver  a send-only parameter (PAFL buttons)
//   cQtWideValueDriver      one 32-bit parameter as `value`
//
// Built, retargeted and deleted on the GUI thread with the global lock held;
// the faces with a constructor ending in UpdateFromNV(true) emit their change
// signal once before anyone can connect.  Every stored change of the driver
// side reaches QML as exactly one change signal, emitted on the thread that
// made it (queued to receivers on the GUI thread).  QML writes take no global
// lock: the values are atomics (the wide value sits under the standard
// driver's mutex) and a scan request takes only the tick-list mutex.
#pragma once

#include <QObject>

#include "drivers/core/kodriverbase.h"
#include "drivers/core/paramdriverbase.h"
#include "drivers/core/stddriver.h"
#include "drivers/faces/ccdriverbase.h"
#include "drivers/faces/valueinterfaces.h"

class cParamDriver : public iQtValueDriverInterface, public cParamDriverBase
{
    Q_OBJECT

public:
    cParamDriver(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel,
                 bool filterMix, eCMNetObjectScanStyle style);
    // Channel 0, mix 0, inform index 255, neither per channel nor mix filtered.
    cParamDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style);

    UWORD value() const override { return GetValue(); }
    // Stores v; on a change valueChanged, then one scan (style 4).
    void setValue(UWORD value) override;

    const char* GetName() const override { return "cParamDriver"; }
    Q_INVOKABLE int min() const override { return cParamDriverBase::min(); }
    Q_INVOKABLE int max() const override { return cParamDriverBase::max(); }
    // The base's SetValue, then valueChanged when it reported a change.
    bool SetValue(UWORD value, bool force) override;
};

class cCCDriver : public QObject, public cCCDriverBase
{
    Q_OBJECT
    Q_PROPERTY(float floatValue READ floatValue WRITE setFloatValue NOTIFY floatValueChanged)
    // The value as the console holds it, also where it lies past the range
    // the position covers (the position stops at the range's end).
    Q_PROPERTY(int unclampedValue READ unclampedValue NOTIFY floatValueChanged)

public:
    cCCDriver(UWORD min, UWORD max, UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex,
              bool perChannel, bool filterMix, eCMNetObjectScanStyle style);

    float floatValue() const { return GetPosition(); }
    int unclampedValue() const { return GetValue(); }
    // Keeps x exactly as written; the value becomes the step of x, and only
    // when that changed the value: one scan, then floatValueChanged.
    Q_INVOKABLE void setFloatValue(float Value);

    const char* GetName() const override { return "cCCDriver"; }
    bool SetValue(UWORD value, bool force) override;
    Q_INVOKABLE int min() const override { return cCCDriverBase::min(); }
    Q_INVOKABLE int max() const override { return cCCDriverBase::max(); }

signals:
    void floatValueChanged();
};

class cNonLinearCCDriver : public QObject, public cNonLinearCCDriverBase
{
    Q_OBJECT
    Q_PROPERTY(float floatValue READ floatValue WRITE setFloatValue NOTIFY floatValueChanged)

public:
    cNonLinearCCDriver(const cNonLinearLookup* lookup, UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix,
                       UBYTE informIndex, bool perChannel, bool filterMix, eCMNetObjectScanStyle style);

    float floatValue() const { return GetPosition(); }
    // As cCCDriver::setFloatValue, with the table entry of x as the value.
    void setFloatValue(float Value);

    // The position of a gain in 1/256 dB (its segment over the window's
    // range); nothing is stored.
    Q_INVOKABLE float getFloatValueForDBValue(int DBValue) const;
    // The table entry of a position; nothing is stored or sent.
    Q_INVOKABLE UWORD getUWORDValueForFloatValue(float floatValue) const;

    const char* GetName() const override { return "cNonLinearCCDriver"; }
    bool SetValue(UWORD value, bool force) override;

signals:
    void floatValueChanged();
};

class cQtParamOnlyDriver : public iQtValueDriverInterface, public cKoDriverBase
{
    Q_OBJECT

public:
    // Watches (dest, param) on channel 0.  Any style but 0 builds the fixed
    // message [dest, dest, param, 0, 0, 0, 0]; styles 1 to 3 send it on
    // every tick and are logged.
    cQtParamOnlyDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style);

    UWORD value() const override { return 0; }
    // The value is ignored: one scan (style 4, enabled), then valueChanged.
    void setValue(UWORD value) override;

    // valueChanged for every type-8 message of its destination and parameter.
    void EntrypointMessage(cCMNetMessage& msg) override;
    // Sends the fixed message.
    void ActionTick() override;
    const char* GetName() const override { return "cQtParamOnlyDriver"; }

    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

private:
    UBYTE mParam;
    eRegistryDest mDest;
    std::atomic<bool> mEnabled{true};
};

class cQtScanOnlyParamDriver : public iQtValueDriverInterface, public cParamDriverBase
{
    Q_OBJECT

public:
    // Per channel, inform index 255; does not read the mirror (value 0).
    cQtScanOnlyParamDriver(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, bool fixedValue, UWORD value,
                           eCMNetObjectScanStyle style);

    UWORD value() const override { return GetValue(); }
    // Stores the fixed value (when fixed) or v, forced when fixed; on a change
    // one scan, then valueChanged.
    void setValue(UWORD value) override;

    const char* GetName() const override { return "cQtScanOnlyParamDriver"; }
    // Channel, mix and enable; the third argument becomes the fixed value.
    // Registrations and the cached value stay as they are.
    void Retarget(UBYTE ch, UBYTE mix, UWORD fixedValue, bool enable) override;
    // Console messages, refreshes and recalls change nothing.
    bool SetValue(UWORD value, bool force) override;

    bool HasFixedValue() const { return mFixedValueFlag; }
    UWORD FixedValue() const { return mFixedValue; }

private:
    void BuildFixedMessage();

    bool mFixedValueFlag;
    UWORD mFixedValue;
};

class cQtWideValueDriver : public iQtWideValueInterface, public cStdDriver
{
    Q_OBJECT

public:
    // Channel 0, mix 0, inform index 0.
    cQtWideValueDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style);

    ULONG value() const override { return GetValue(); }
    // Stores v; on a change one scan, then valueChanged.
    void setValue(ULONG value) override;

    const char* GetName() const override { return "cQtWideValueDriver"; }
    Q_INVOKABLE int min() const override { return cStdDriver::min(); }
    Q_INVOKABLE int max() const override { return cStdDriver::max(); }
    bool SetValue(ULONG value, bool force) override;
};
