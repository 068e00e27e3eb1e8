/*
 * Carries one console parameter between QML and the driver side in two directions. A QML write
 * enters through a lower-case setter, is stored by a base SetValue and asks for a scan when that
 * reports a change. A value from the driver side enters through the virtual SetValue, which stores
 * and signals but asks for no scan, so it is not sent back. Setters that name the base's SetValue
 * step around their own override and must emit the signal themselves.
 */
#include "paramdriverfaces.h"

#include "drivers/core/dummyparent.h"
#include "drivers/core/paramhelpers.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

// --- cParamDriver ------------------------------------------------------------

cParamDriver::cParamDriver(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel,
                           bool filterMix, eCMNetObjectScanStyle style)
    : iQtValueDriverInterface(&gQtParamDummyParent),
      cParamDriverBase(param, dest, ch, mix, informIndex, perChannel, filterMix, style)
{
    // Run here and not in a base constructor, since a virtual call made while a base is being
    // built would not reach this class's SetValue.
    UpdateFromNV(true);
}

cParamDriver::cParamDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style)
    : cParamDriver(param, dest, 0, 0, kNoInformIndex, false, false, style)
{
}

void cParamDriver::setValue(UWORD value)
{
    // This is the class's own SetValue, which has already emitted valueChanged; emitting here too
    // would signal one write twice.
    if (SetValue(value, false))
        RequestScan();
}

bool cParamDriver::SetValue(UWORD value, bool force)
{
    // The base stores first, so a slot that reads value() during the signal sees the new value.
    const bool changed = cParamDriverBase::SetValue(value, force);
    if (changed)
        emit valueChanged();
    return changed;
}

// --- cCCDriver ---------------------------------------------------------------

cCCDriver::cCCDriver(UWORD min, UWORD max, UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex,
                     bool perChannel, bool filterMix, eCMNetObjectScanStyle style)
    : QObject(&gQtCCDummyParent),
      cCCDriverBase(min, max, param, dest, ch, mix, informIndex, perChannel, filterMix, style)
{
    UpdateFromNV(true);
}

void cCCDriver::setFloatValue(float Value)
{
    // The position moves even when the value does not. Over a range of 10 steps, 0.52 and 0.54
    // both give step 5, so going from one to the other keeps the new float but sends and signals
    // nothing.
    mPosition.store(Value, std::memory_order_relaxed);
    // Stored past the position driver's SetValue, so the float stays as written.
    if (cParamDriverBase::SetValue(GetValueForFloat(Value), false))
    {
        RequestScan();
        emit floatValueChanged();
    }
}

bool cCCDriver::SetValue(UWORD value, bool force)
{
    // The base sets value and position before the signal. When it reports no change, a float
    // written by setFloatValue stays and is not snapped to its step.
    const bool changed = cCCDriverBase::SetValue(value, force);
    if (changed)
        emit floatValueChanged();
    return changed;
}

// --- cNonLinearCCDriver ------------------------------------------------------

cNonLinearCCDriver::cNonLinearCCDriver(const cNonLinearLookup* lookup, UBYTE param, eRegistryDest dest, UBYTE ch,
                                       UBYTE mix, UBYTE informIndex, bool perChannel, bool filterMix,
                                       eCMNetObjectScanStyle style)
    : QObject(&gQtNonLinearCCDummyParent),
      cNonLinearCCDriverBase(lookup, param, dest, ch, mix, informIndex, perChannel, filterMix, style)
{
    UpdateFromNV(true);
}

void cNonLinearCCDriver::setFloatValue(float Value)
{
    mPosition.store(Value, std::memory_order_relaxed);
    // Only table entries are stored, so positions that fall on the same entry cause a single scan.
    if (cParamDriverBase::SetValue(EntryForFloat(Value), false))
    {
        RequestScan();
        emit floatValueChanged();
    }
}

// Flipping bit 15 and keeping 16 bits adds 0x8000, which keeps the order of signed values: -256
// (-1 dB) becomes 0x7F00, 0 becomes 0x8000 and 256 becomes 0x8100.
float cNonLinearCCDriver::getFloatValueForDBValue(int DBValue) const
{
    // A signed 1/256 dB value as a gain code: 0 dB is 0x8000.
    const UWORD code = UWORD(DBValue ^ 0x8000);
    // Without this test a window of a single index would divide by zero and hand QML an infinity
    // or NaN.
    if (mRange == 0)
        return 0.0f;
    return float(mLookup->FindSegment(code)) / float(mRange);
}

UWORD cNonLinearCCDriver::getUWORDValueForFloatValue(float floatValue) const { return EntryForFloat(floatValue); }

bool cNonLinearCCDriver::SetValue(UWORD value, bool force)
{
    const bool changed = cNonLinearCCDriverBase::SetValue(value, force);
    if (changed)
        emit floatValueChanged();
    return changed;
}

// --- cQtParamOnlyDriver ------------------------------------------------------

cQtParamOnlyDriver::cQtParamOnlyDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mParam(param), mDest(dest)
{
    if (style == CMNET_OBJ_SCAN_ON_TICK || style == CMNET_OBJ_SCAN_ON_TICK_B || style == CMNET_OBJ_SCAN_ON_BOTH_TICKS)
        LOG_ERROR("%s %s %p: Driver will spam CMNet using CMNET_OBJ_SCAN_ON_TICK!", GetName(), "cQtParamOnlyDriver",
                  static_cast<void*>(this));
    Register(dest, param, 0);
    if (style != CMNET_OBJ_SCAN_NONE)
        BuildParamMessage(mMessage, dest, param, 0, 0);
}

void cQtParamOnlyDriver::setValue(UWORD)
{
    // The enabled flag holds back only this request; the signal goes out regardless, and neither
    // ActionTick nor EntrypointMessage looks at the flag.
    if (mEnabled && mScanStyle == CMNET_OBJ_SCAN_ON_DEMAND)
        CMNetRequestScan(this);
    emit valueChanged();
}

void cQtParamOnlyDriver::EntrypointMessage(cCMNetMessage& msg)
{
    // Bytes 1 and 2 are read below, so anything shorter than three bytes is dropped. Channel, mix
    // and value are not compared.
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    if (msg[1] == UBYTE(mDest) && msg[2] == mParam)
        emit valueChanged();
}

void cQtParamOnlyDriver::ActionTick()
{
    // The constructor builds no message for the style without scans, so the length is checked
    // before sending.
    if (mMessage.GetLength() == kParamMessageLength)
        Send(mMessage);
}

// --- cQtScanOnlyParamDriver --------------------------------------------------

cQtScanOnlyParamDriver::cQtScanOnlyParamDriver(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, bool fixedValue,
                                               UWORD value, eCMNetObjectScanStyle style)
    : cParamDriverBase(param, dest, ch, mix, kNoInformIndex, true, false, style), mFixedValueFlag(fixedValue),
      mFixedValue(value)
{
    BuildFixedMessage();
}

void cQtScanOnlyParamDriver::BuildFixedMessage()
{
    // The value bytes are written after BuildMessage so that they are what the message ends up
    // holding, low byte first: 0x0102 is stored as 02, 01. Without a fixed value they start as 0.
    BuildMessage();
    const UWORD v = mFixedValueFlag ? mFixedValue : UWORD(0);
    UBYTE* m = mMessage.GetData();
    m[mValueOffset] = UBYTE(v);
    m[mValueOffset + 1] = UBYTE(v >> 8);
}

void cQtScanOnlyParamDriver::setValue(UWORD value)
{
    const UWORD stored = mFixedValueFlag ? mFixedValue : value;
    // Forcing lets a button with a fixed value send on each press, although the stored value is
    // the same every time. The base is named because this class's own SetValue stores nothing.
    if (cParamDriverBase::SetValue(stored, mFixedValueFlag))
    {
        RequestScan();
        emit valueChanged();
    }
}

void cQtScanOnlyParamDriver::Retarget(UBYTE ch, UBYTE mix, UWORD fixedValue, bool enable)
{
    mEnabled.store(enable);
    mChannel = ch;
    mMix = mix;
    mFixedValue = fixedValue;
    // Comes last because it reads the fields set above. The fixed flag itself is not changed, so a
    // driver built without it gets 0 in the message whatever fixedValue says.
    BuildFixedMessage();
}

// The answer is true though nothing was stored, so a caller cannot take it as proof of a change.
bool cQtScanOnlyParamDriver::SetValue(UWORD, bool) { return true; }

// --- cQtWideValueDriver ------------------------------------------------------

cQtWideValueDriver::cQtWideValueDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style)
    : iQtWideValueInterface(&gQtWideValueDummyParent), cStdDriver(param, dest, 0, 0, 0, false, false, style)
{
    UpdateFromNV(true);
}

void cQtWideValueDriver::setValue(ULONG value)
{
    // Naming the base puts the scan request before the signal and keeps the override below from
    // emitting a second one.
    if (cStdDriver::SetValue(value, false))
    {
        RequestScan();
        emit valueChanged();
    }
}

bool cQtWideValueDriver::SetValue(ULONG value, bool force)
{
    const bool changed = cStdDriver::SetValue(value, force);
    if (changed)
        emit valueChanged();
    return changed;
}
