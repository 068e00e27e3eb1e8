// What the FX unit's holders share: the index an FX program parameter
// holds, the FX unit of a channel, and the meters of an FX unit (a list of
// four at consecutive metering points, or a single one), created on first
// use and moved to the new unit afterwards.  GUI thread, global lock held
// around the meter functions.
#pragma once

#include "drivers/ownership/propertycleaner.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/meteringdriver.h"
#include "protocol/wire/types.h"

class cChannel;

namespace fxparts
{
// FX program parameters hold an index n as 0x8000 + 16 n: the difference to
// 0x8000 as a signed 16-bit number, divided by 16 toward zero.
constexpr int FxParamIndex(UWORD value) { return int(SWORD(UWORD(value - 0x8000))) / 16; }

// The FX unit (rack) of an FX return or send, its channel number - 1; -1
// for any other channel and for null.
int FxUnit(const cChannel* channel);

// Creates (true) or retargets (false) the driver of a program parameter of
// the unit: DEST_FX parameter 12, mix = the parameter index, inform index =
// the unit, per channel, mix filtered, scanned on demand.
bool BindFxParam(cDriverCleaner& cleaner, cParamDriver** slot, int unit, UBYTE index);

// The meter source of the channel; false for a channel of a type above 6
// (silently) and for one without a source (logged "Unable to get meter
// source parameters").
bool MeterSource(cChannel* channel, cMeteringDriverBase::eMeterSource& source, int& index);

// Four meters at basePoint + i: created with side `createSide` into a new
// list (parent `parent`, true), or moved with side `moveSide` (false).
bool CreateOrMoveMeters(QQmlObjectListModel<cMeteringDriver>*& list, QObject* parent,
                        cMeteringDriverBase::eMeterSource source, int index, int basePoint,
                        cMeteringDriverBase::eMeterSide createSide, cMeteringDriverBase::eMeterSide moveSide);
// One meter, created (true) or moved (false).
bool CreateOrMoveMeter(cMeteringDriver*& meter, cMeteringDriverBase::eMeterSource source, int index, int point,
                       cMeteringDriverBase::eMeterSide createSide, cMeteringDriverBase::eMeterSide moveSide);

// A holder's meter list or meter released: the member nulled, its notify
// signal emitted, then the meters and the list deleted.  Global lock held.
template <class H>
void ReleaseMeters(H* holder, QQmlObjectListModel<cMeteringDriver>*& list, void (H::*notify)())
{
    QQmlObjectListModel<cMeteringDriver>* old = list;
    DeleteModelItems(old);
    list = nullptr;
    emit(holder->*notify)();
    delete old;
}
template <class H>
void ReleaseMeter(H* holder, cMeteringDriver*& meter, void (H::*notify)())
{
    cMeteringDriver* old = meter;
    meter = nullptr;
    emit(holder->*notify)();
    delete old;
}
}  // namespace fxparts
