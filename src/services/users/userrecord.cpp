/*
 * Decodes the rights words and the name from a user's raw record bytes.
 */
#include "services/users/userrecord.h"

sUserRights sUserRights::FromRecord(const UBYTE* record)
{
    sUserRights rights;
    for (ULONG i = 0; i < UserBlock::kPermissionWords; ++i)
        rights.words[i] = ReadLE32(record + UserBlock::kPermissions + 4 * i);
    return rights;
}

void sUserRights::Set(int right)
{
    if (right < 0 || ULONG(right) >= UserBlock::kRights)
        return;
    // Right 37 goes to word 37 / 32 = 1, bit 37 % 32 = 5.
    words[right / 32] |= ULONG(1) << (right % 32);
}

QString DecodeUserName(const UBYTE* name)
{
    qsizetype length = 0;
    // The length is tested first, so a name without a NUL is not read past its field.
    while (length < qsizetype(UserBlock::kNameLength) && name[length] != 0)
        ++length;
    return QString::fromLatin1(reinterpret_cast<const char*>(name), length);
}
