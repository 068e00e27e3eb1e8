// The users tests' bench: the drivers' fixture with users blocks and
// DEST_USERS messages delivered as the hub delivers them (the users
// recipient stores each one before the driver is told).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstring>
#include <initializer_list>

#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "mirror/state/library.h"
#include "protocol/wire/destinations.h"
#include "support/driverfixture.h"

// A users block to deliver: starts all zero (no user active, no rights).
struct sTestUsersBlock
{
    UBYTE bytes[UserBlock::kSize] = {};

    UBYTE* Record(int user) { return bytes + UserBlock::RecordOffset(ULONG(user)); }
    sTestUsersBlock& Active(std::initializer_list<int> users)
    {
        for (int u : users)
            Record(u)[UserBlock::kActive] = 1;
        return *this;
    }
    sTestUsersBlock& Name(int user, const char* latin1)
    {
        std::memset(Record(user) + UserBlock::kName, 0, UserBlock::kNameLength);
        std::strncpy(reinterpret_cast<char*>(Record(user) + UserBlock::kName), latin1, UserBlock::kNameLength);
        return *this;
    }
    sTestUsersBlock& Right(int user, int right, bool on = true)
    {
        UBYTE* word = Record(user) + UserBlock::kPermissions + 4 * (right / 32);
        const ULONG bit = ULONG(1) << (right % 32);
        WriteLE32(word, on ? (ReadLE32(word) | bit) : (ReadLE32(word) & ~bit));
        return *this;
    }
    sTestUsersBlock& Password(int user, ULONG hash)
    {
        WriteLE32(Record(user) + UserBlock::kPassword, hash);
        return *this;
    }
    sTestUsersBlock& Range(int user, UWORD from, UWORD to)
    {
        WriteLE16(Record(user) + UserBlock::kRangeFrom, from);
        WriteLE16(Record(user) + UserBlock::kRangeTo, to);
        return *this;
    }
};

namespace users
{
// The type-21 message of a block.
inline cCMNetMessage BlockMessage(const UBYTE* block)
{
    cCMNetMessage m(block, UserBlock::kSize, TD_MT_USERS_SYNC_REPLY);
    m.SetFramingFlag(1);
    return m;
}

// A DEST_USERS parameter message of `length` bytes: parameter, the user
// (byte 3, with bytes 4 to 6 zero, so that the 32-bit user reads the same),
// then `payload` from byte 5 (7 for the longer forms).
inline cCMNetMessage UsersMessage(UBYTE param, UBYTE user, ULONG length)
{
    cCMNetMessage m(length, TD_MT_PARAM);
    m.Clear();
    m[0] = DEST_USERS;
    m[1] = DEST_USERS;
    m[2] = param;
    m[3] = user;
    m.SetFramingFlag(length > 7 ? 1 : 0);
    return m;
}
inline cCMNetMessage NameMessage(UBYTE user, const char* latin1)
{
    cCMNetMessage m = UsersMessage(12, user, 23);
    std::strncpy(reinterpret_cast<char*>(m.GetData() + 7), latin1, 16);
    return m;
}
inline cCMNetMessage ValueMessage(UBYTE param, UBYTE user, UWORD value)
{
    cCMNetMessage m = UsersMessage(param, user, 7);
    WriteLE16(m.GetData() + 5, value);
    return m;
}
inline cCMNetMessage PasswordMessage(UBYTE user, ULONG hash)
{
    cCMNetMessage m = UsersMessage(14, user, 11);
    WriteLE32(m.GetData() + 7, hash);
    return m;
}
// Rights message: the eight words of `rights` (a user record's first 32 bytes).
inline cCMNetMessage RightsMessage(UBYTE user, const UBYTE* rights)
{
    cCMNetMessage m = UsersMessage(18, user, 39);
    std::memcpy(m.GetData() + 7, rights, 32);
    return m;
}
// A User Permissions library recalled onto `channel`: DEST_REGISTRY
// parameter 4, byte 4 the library type 9, the record from byte 7 with the
// eight words 24 bytes into it.
inline cCMNetMessage PermissionsLibraryRecall(UBYTE channel, const UBYTE* rights)
{
    cCMNetMessage m(7 + LIB_RECALL_MESSAGE_BYTES, TD_MT_PARAM);
    m.Clear();
    m.SetFramingFlag(1);
    m[2] = PARAM_BASE_LIB_RECALL;
    m[3] = channel;
    m[4] = LIB_TYPE_USER_PERMISSIONS;
    std::memcpy(m.GetData() + 7 + 24, rights, 32);
    return m;
}
}  // namespace users

class cUsersFixture : public DriverFixture
{
public:
    // Delivered locally without a sender, as the hub hands on a message
    // read from the console (or the offline sync's own block).
    void Send(cCMNetMessage m) { Deliver(m, nullptr); }
    void SendBlock(const sTestUsersBlock& block) { Send(users::BlockMessage(block.bytes)); }
    void SendDefaultBlock()
    {
        cCMNetMessage m;
        cUserPermissionsRecipient::BuildDefaultUsersMessage(m);
        Send(m);
    }
    cUserPermissionsRecipient* Users() { return dynamic_cast<cUserPermissionsRecipient*>(Recipient(DEST_USERS)); }
};

// Lets queued signals of the driver reach the manager (same thread: posted
// events, delivered by one pass).
inline void Settle() { QCoreApplication::processEvents(); }
