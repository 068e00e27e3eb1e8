// The insert assignment of one channel as DEST_INSERT parameter 13 sends it:
// 23 bytes in the typed framing, [3] the channel, [7..10] send left,
// [11..14] send right, [15..18] return ({UWORD index, UBYTE type, UBYTE
// flags} each), [19..21] the settings (0, insert in, level), [22] 0.
#pragma once

#include "mirror/state/nvchannel.h"
#include "protocol/wire/message.h"

constexpr UBYTE kParamInsertAssignment = 13;
constexpr ULONG kInsertMessageLength = 23;

// Writes every byte of the message (length, framing, header and payload).
void BuildInsertMessage(cCMNetMessage& msg, UBYTE channel, const sNVRouting& sendLeft, const sNVRouting& sendRight,
                        const sNVRouting& ret, UBYTE insertIn, UBYTE level);
