/*
 * Packs one channel's insert assignment into a message, each of its three routes taking four
 * bytes: index low byte first, type, flags.
 */
#include "routing/fx/insertmessage.h"

#include "protocol/wire/destinations.h"

namespace
{
void WriteRoute(UBYTE* out, const sNVRouting& route)
{
    WriteLE16(out, route.index);
    out[2] = route.type;
    out[3] = route.flags & 0x01;
}
}  // namespace

void BuildInsertMessage(cCMNetMessage& msg, UBYTE channel, const sNVRouting& sendLeft, const sNVRouting& sendRight,
                        const sNVRouting& ret, UBYTE insertIn, UBYTE level)
{
    msg.SetLength(kInsertMessageLength);
    msg.SetFramingFlag(1);
    // Bytes 4 to 6 and 22 are not written below, so their zeros come from here.
    msg.Clear();
    msg[0] = DEST_INSERT;
    msg[1] = DEST_INSERT;
    msg[2] = kParamInsertAssignment;
    msg[3] = channel;
    WriteRoute(msg.GetData() + 7, sendLeft);
    WriteRoute(msg.GetData() + 11, sendRight);
    WriteRoute(msg.GetData() + 15, ret);
    msg[19] = 0;
    msg[20] = insertIn;
    msg[21] = level;
}
