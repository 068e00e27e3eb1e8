// The route word as a Qt type: property type of the routing faces and
// argument of their queued signals, registered under the name "sNVRouting".
// Also the conversions between the record and its 32-bit word form (source
// or sink index in bits 0-15, kind in bits 16-23, flags in bits 24-31).
#pragma once

#include <QMetaType>

#include "mirror/state/nvchannel.h"
#include "protocol/wire/types.h"

Q_DECLARE_METATYPE(sNVRouting)

inline ULONG RoutingWord(const sNVRouting& r) { return ULONG(r.index) | ULONG(r.type) << 16 | ULONG(r.flags) << 24; }

inline sNVRouting RoutingFromWord(ULONG word)
{
    return sNVRouting{UWORD(word & 0xFFFF), UBYTE((word >> 16) & 0xFF), UBYTE(word >> 24)};
}

// A sink (or source) without flags.
inline sNVRouting RoutingOf(UWORD index, UBYTE type) { return sNVRouting{index, type, 0}; }

// Registers the type with Qt's type system under "sNVRouting" (idempotent;
// also done before main).  Returns its type id.
int RegisterNVRoutingMetaType();
