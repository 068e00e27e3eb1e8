// One user's record of the console's users block as the user objects read it:
// the 124 rights, and the name, which is Latin-1.
#pragma once

#include <QString>

#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "protocol/wire/types.h"

// The rights of one user: 256 bits as eight 32-bit words; right n is bit
// n % 32 of word n / 32.  Rights 124 to 255 carry no meaning.
struct sUserRights
{
    ULONG words[UserBlock::kPermissionWords] = {};

    // The rights of the record starting at `record` (64 bytes).
    static sUserRights FromRecord(const UBYTE* record);

    // False for a right outside 0 to 123.
    bool Has(int right) const { return right >= 0 && TestPermissionBit(words, ULONG(right)); }
    // True when every right of `required` is held.
    bool Includes(const sUserRights& required) const { return PermissionsInclude(words, required.words); }
    // Sets one right; outside 0 to 123 nothing.
    void Set(int right);

    bool operator==(const sUserRights&) const = default;
};

// The 16-byte name field of a user record up to its first NUL, as Latin-1.
QString DecodeUserName(const UBYTE* name);
