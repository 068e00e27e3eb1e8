// What the parameter driver and the standard driver share: the prebuilt
// parameter message, the registrations of one parameter, the recipient of a
// destination and its range.
#pragma once

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/message.h"

class cRecipientBase;

// Type 8, short form, tag 0, 7 bytes: destination, destination, parameter,
// channel, mix, 0, 0.
void BuildParamMessage(cCMNetMessage& msg, eRegistryDest dest, UBYTE param, UBYTE ch, UBYTE mix);

// Per channel: (dest, param, ch), then (DEST_REGISTRY, 5, informIndex) and
// (DEST_REGISTRY, 4, informIndex) unless informIndex is kNoInformIndex;
// otherwise (dest, param, 0).
void RegisterParamInterests(cKoDriverBase& driver, eRegistryDest dest, UBYTE param, UBYTE ch, UBYTE informIndex,
                            bool perChannel);

// The hub's recipient of dest; null without a hub.
cRecipientBase* RecipientOfDest(eRegistryDest dest);

// The low (minimum) and high (maximum) half of the recipient's range; 0
// without a recipient.
int RangeMin(const cRecipientBase* recipient, UBYTE param, UBYTE mix, UBYTE ch);
int RangeMax(const cRecipientBase* recipient, UBYTE param, UBYTE mix, UBYTE ch);
