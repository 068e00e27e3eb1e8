// What the FX unit's holders share: the index an FX program parameter
// holds, the FX unit of a channel, and the meters of an FX unit (a list of
// four at consecutive metering points, or a single one), created on first
// use and moved to the new unit afterwards.  GUI thread, global lock held
// around the meter functions.
#pragma once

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
}  // namespace fxparts
