// What the channel model tests share: the drivers' bench (the family hub
// over the KX7 template with a recording network hook) and the messages the
// console sends to strips.
#pragma once

#include "support/driverfixture.h"
#include "support/hubfixture.h"

namespace strips
{

// The colour message of a strip (type 0 audio, 1 DCA) as the console sends it.
inline cCMNetMessage ColourMessage(UBYTE type, UBYTE index, ULONG word, UBYTE flag)
{
    cCMNetMessage m = ParamMessage(DEST_NAMECOLOUR, {13, type, index}, 15, 1);
    WriteLE32(m.GetData() + 7, word);
    m[11] = flag;
    return m;
}

// "F7 07 07 0C 05 00 01 00" for a recorded frame.
inline QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

}  // namespace strips
