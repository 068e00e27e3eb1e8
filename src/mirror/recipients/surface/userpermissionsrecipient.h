// The console's user list: the administrator and ten users with their names,
// password values, scene ranges and rights.  Users are not part of scenes or
// shows, so the block lives here and not in the state structure.
#pragma once

#include <cstddef>

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

// Layout of the 720-byte user block, the same in memory and in the type-21
// payload (little-endian).  User u's record starts at kUserRecordSize * u.
namespace UserBlock
{
constexpr ULONG kSize = 720;
constexpr ULONG kUserCount = 11;  // 0 = administrator, 1..10 = users
constexpr ULONG kRecordSize = 64;
constexpr ULONG kPermissionWords = 8;
constexpr ULONG kRights = 124;  // bits 124..255 carry no right
constexpr ULONG kNameLength = 16;

// Offsets inside one user record.
constexpr ULONG kPermissions = 0;      // 8 x UINT32
constexpr ULONG kName = 32;            // 16 bytes, NUL-padded
constexpr ULONG kPassword = 48;        // UINT32 password value
constexpr ULONG kCurrentScene = 52;    // UWORD, 0xFFFF = none
constexpr ULONG kRangeFrom = 54;       // UWORD
constexpr ULONG kRangeTo = 56;         // UWORD
constexpr ULONG kActive = 58;          // UBYTE 0/1
constexpr ULONG kUserFieldsSize = 59;  // bytes 59..63 are not used

// Fields after the eleven records, carried with the block.
constexpr ULONG kTrailWord = 704;  // UINT32
constexpr ULONG kTrailByte1 = 708;
constexpr ULONG kTrailByte2 = 709;

constexpr UWORD kNoScene = 0xFFFF;
constexpr UWORD kSceneCount = 300;

constexpr ULONG RecordOffset(ULONG user) { return kRecordSize * user; }
}  // namespace UserBlock

class cUserPermissionsRecipient : public cCMNetRecipient
{
public:
    // Type-8 parameters of DEST_USERS.
    enum eParam : UBYTE
    {
        PARAM_USER_NAME = 12,
        PARAM_USER_ACTIVE = 13,
        PARAM_USER_PASSWORD = 14,
        PARAM_USER_SCENE_RANGE_FROM = 15,
        PARAM_USER_SCENE_RANGE_TO = 16,
        PARAM_USER_CURRENT_SCENE = 17,
        PARAM_USER_PERMISSIONS = 18,
        PARAM_USER_LOGIN = 19,
    };

    // Shortest type-8 messages that carry each kind of value.
    static constexpr ULONG kNameMessageLength = 7 + UserBlock::kNameLength;  // 23
    static constexpr ULONG kPasswordMessageLength = 11;
    static constexpr ULONG kPermissionMessageLength = 7 + 4 * UserBlock::kPermissionWords;  // 39
    static constexpr ULONG kParamMessageLength = 7;

    explicit cUserPermissionsRecipient(cNVData* data);
    ~cUserPermissionsRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cUserPermissionsRecipient"; }
    void SetNVDefaults() override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    void FillParamFilterMask(UBYTE* mask, ULONG length, bool restricted) override;

    // The mirrored block (720 bytes).  Read under the global lock.
    const UBYTE* GetUserBlock() const { return mBlock; }

    // Copies the eight permission words of a user-permissions library record
    // (found 24 bytes into the record) into user `user` of `block`.  Users
    // above 10, or a record too short to hold the words, change nothing.
    static bool SetUserPermissionWords(UBYTE* block, const UBYTE* record, ULONG recordLength, ULONG user);
    // The same on this recipient's own block.
    bool SetUserPermissionWords(const UBYTE* record, ULONG recordLength, ULONG user);

    // The block the application offers when it works offline; built once on
    // first use and shared read-only afterwards.
    static const UBYTE* GetDefaultUserBlock();
    // The offline answer to the user-list request: type 21, tag 1, 720 bytes.
    static void BuildDefaultUsersMessage(cCMNetMessage& message);

private:
    static void CopyUserFields(UBYTE* to, const UBYTE* from);

    UBYTE mBlock[UserBlock::kSize];
};

// Reads user `user`'s eight permission words from a block; false (words all
// zero: no rights) for an unknown user.
bool GetUserPermissionWords(const UBYTE* block, ULONG user, ULONG words[UserBlock::kPermissionWords]);
// True when right `right` (0..123) is set in the eight words; false above 123.
bool TestPermissionBit(const ULONG* words, ULONG right);
// True when every bit of the eight required words is also held.
bool PermissionsInclude(const ULONG* held, const ULONG* required);

// Turns a password into the 32-bit password value the console stores and the
// user manager compares.  At most the first 16 bytes of the NUL-terminated
// text count; a shorter one is padded with zero bytes.  The value is the first
// four bytes (little-endian) of the SHA-256 digest of those 16 bytes.  The
// padded copy is wiped before returning.  Never log the password or its value.
ULONG HashUserPassword(const char* password);
