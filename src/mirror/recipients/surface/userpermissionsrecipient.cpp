/*
 * Holds the user block (names, password hashes, rights, scene limits) in mBlock rather than in the
 * shared state. A sync reply replaces the user fields as a whole, while parameter messages change
 * one field of one user and then go to Inform. A separate constant block describes the default
 * users and is sent out as a sync reply message, without touching mBlock. Free functions at the
 * end read and compare the permission words, and HashUserPassword produces the 32-bit value kept
 * for a password.
 */
#include "mirror/recipients/surface/userpermissionsrecipient.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <cstdio>

#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
using namespace UserBlock;

constexpr ULONG kRecipientParams = 20;
constexpr ULONG kRecipientChannels = 256;
// Where a user-permissions library record keeps the eight words.
constexpr ULONG kLibraryPermissionOffset = 24;

// One byte per right: the rights a user other than the administrator does not
// get by default (1 "User Permissions", 2 "Fader Calibration", 3 "Firmware
// Update").
constexpr UBYTE kDefaultRestrictions[kRights] = {0, 1, 1, 1};

// Wipes memory the compiler may not elide.
void SecureZero(void* p, size_t n)
{
    // Writes through a volatile pointer must be carried out, so the wipe stays even if the memory
    // is never read again.
    volatile UBYTE* b = static_cast<volatile UBYTE*>(p);
    while (n--)
        *b++ = 0;
}

// Rights are packed 32 to a little-endian word. Right 35 would be word 35 / 32 = 1, at byte offset
// 4, and bit 35 % 32 = 3, with mask 8.
void SetRight(UBYTE* record, ULONG right, bool on)
{
    UBYTE* word = record + kPermissions + 4 * (right / 32);
    ULONG w = ReadLE32(word);
    const ULONG bit = ULONG(1) << (right % 32);
    WriteLE32(word, on ? (w | bit) : (w & ~bit));
}

// Zeroing first removes the rest of a longer old name. A name that fills all kNameLength bytes has
// no terminator, so readers must stop at the field size.
void WriteName(UBYTE* record, const char* name)
{
    std::memset(record + kName, 0, kNameLength);
    for (ULONG i = 0; i < kNameLength && name[i] != '\0'; ++i)
        record[kName + i] = UBYTE(name[i]);
}

bool SceneValueAccepted(UWORD v) { return v < kSceneCount || v == kNoScene; }

ULONG EmptyPasswordValue()
{
    static const ULONG value = HashUserPassword("");
    return value;
}

struct sDefaultBlock
{
    UBYTE bytes[kSize];
    sDefaultBlock()
    {
        // Filling with 0xFF grants every right at once, so only the exceptions need clearing.
        // Clearing rights 1 to 3 turns the first word from 0xFFFFFFFF into 0xFFFFFFF1.
        std::memset(bytes, 0xFF, kSize);
        bytes[kTrailByte1] = 0;
        bytes[kTrailByte2] = 0;
        const ULONG emptyPassword = EmptyPasswordValue();
        for (ULONG u = 0; u < kUserCount; ++u)
        {
            UBYTE* rec = bytes + RecordOffset(u);
            for (ULONG r = 0; r < kRights; ++r)
                if (kDefaultRestrictions[r])
                    SetRight(rec, r, false);
            char name[kNameLength + 1];
            std::snprintf(name, sizeof name, "User %u", unsigned(u));
            WriteName(rec, name);
            WriteLE32(rec + kPassword, emptyPassword);
            WriteLE16(rec + kCurrentScene, kNoScene);
            WriteLE16(rec + kRangeFrom, 0);
            WriteLE16(rec + kRangeTo, kSceneCount - 1);
            rec[kActive] = 0;
        }
        // Record 0 went through the loop like the others, so its restricted rights, name and
        // active flag are put right here, after the loop.
        UBYTE* admin = bytes + RecordOffset(0);
        for (ULONG r = 0; r < kRights; ++r)
            if (kDefaultRestrictions[r])
                SetRight(admin, r, true);
        WriteName(admin, "Admin");
        admin[kActive] = 1;
    }
};
}  // namespace

cUserPermissionsRecipient::cUserPermissionsRecipient(cNVData* data)
    : cCMNetRecipient(data, kRecipientParams, kRecipientChannels)
{
    std::memset(mBlock, 0, sizeof mBlock);
}

// A plain memset just before the object ends could be removed as a dead store, hence SecureZero.
cUserPermissionsRecipient::~cUserPermissionsRecipient() { SecureZero(mBlock, sizeof mBlock); }

// Copies only the leading kUserFieldsSize bytes of each record and the trailing fields; any other
// bytes of the target keep their old content. Both blocks must be kSize bytes long.
void cUserPermissionsRecipient::CopyUserFields(UBYTE* to, const UBYTE* from)
{
    for (ULONG u = 0; u < kUserCount; ++u)
        std::memcpy(to + RecordOffset(u), from + RecordOffset(u), kUserFieldsSize);
    std::memcpy(to + kTrailWord, from + kTrailWord, 4);
    to[kTrailByte1] = from[kTrailByte1];
    to[kTrailByte2] = from[kTrailByte2];
}

void cUserPermissionsRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    const UBYTE type = message.GetType();
    const ULONG length = message.GetLength();
    const UBYTE* m = message.GetData();

    // In a sync reply the block starts at byte 0, with no parameter header. Listeners are not
    // informed of it.
    if (type == TD_MT_USERS_SYNC_REPLY)
    {
        if (length < kSize)
        {
            LOG_ERROR("cUserPermissionsRecipient::%s Users block too short:%u", "EntrypointMessage", unsigned(length));
            return;
        }
        CopyUserFields(mBlock, m);
        return;
    }
    if (type != TD_MT_PARAM)
        return;
    if (length < kParamMessageLength)
    {
        LOG_ERROR("cUserPermissionsRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }

    const UBYTE param = m[2];
    // The length each parameter needs is settled before a field is read. The second switch relies
    // on this, so a case there that reads further must raise its value here.
    ULONG needed = kParamMessageLength;
    switch (param)
    {
        case PARAM_USER_NAME: needed = kNameMessageLength; break;
        case PARAM_USER_PASSWORD: needed = kPasswordMessageLength; break;
        case PARAM_USER_PERMISSIONS: needed = kPermissionMessageLength; break;
        case PARAM_USER_ACTIVE:
        case PARAM_USER_SCENE_RANGE_FROM:
        case PARAM_USER_SCENE_RANGE_TO:
        case PARAM_USER_CURRENT_SCENE:
        case PARAM_USER_LOGIN: break;
        default: LOG_ERROR("cUserPermissionsRecipient::%s Unhandled Param:%d", "EntrypointMessage", int(param)); return;
    }
    if (length < needed)
    {
        LOG_ERROR("cUserPermissionsRecipient::%s Param:%d Unexpected Length:%u", "EntrypointMessage", int(param),
                  unsigned(length));
        return;
    }

    // The byte-wide user number of parameters 13, 15, 16 and 17, and the
    // 32-bit one of 12, 14 and 18.
    const ULONG userByte = m[3];
    const ULONG userLong = ReadLE32(m + 3);
    const UWORD value16 = ReadLE16(m + 5);

    // User 0 is the administrator: its name, active flag, scene range and permissions cannot be
    // changed by message, but its password and current scene can. A user or scene number out of
    // range only skips the write; the message still reaches Inform.
    switch (param)
    {
        case PARAM_USER_NAME:
            if (userLong >= 1 && userLong < kUserCount)
            {
                UBYTE* rec = mBlock + RecordOffset(userLong);
                std::memset(rec + kName, 0, kNameLength);
                for (ULONG i = 0; i < kNameLength && m[7 + i] != 0; ++i)
                    rec[kName + i] = m[7 + i];
            }
            break;
        case PARAM_USER_ACTIVE:
            if (userByte >= 1 && userByte < kUserCount)
                mBlock[RecordOffset(userByte) + kActive] = m[5];
            break;
        case PARAM_USER_PASSWORD:
            if (userLong < kUserCount)
                std::memcpy(mBlock + RecordOffset(userLong) + kPassword, m + 7, 4);
            break;
        case PARAM_USER_SCENE_RANGE_FROM:
            if (userByte >= 1 && userByte < kUserCount && SceneValueAccepted(value16))
                WriteLE16(mBlock + RecordOffset(userByte) + kRangeFrom, value16);
            break;
        case PARAM_USER_SCENE_RANGE_TO:
            if (userByte >= 1 && userByte < kUserCount && SceneValueAccepted(value16))
                WriteLE16(mBlock + RecordOffset(userByte) + kRangeTo, value16);
            break;
        case PARAM_USER_CURRENT_SCENE:
            if (userByte < kUserCount && SceneValueAccepted(value16))
                WriteLE16(mBlock + RecordOffset(userByte) + kCurrentScene, value16);
            break;
        case PARAM_USER_PERMISSIONS:
            if (userLong >= 1 && userLong < kUserCount)
                std::memcpy(mBlock + RecordOffset(userLong) + kPermissions, m + 7, 4 * kPermissionWords);
            break;
        case PARAM_USER_LOGIN: break;
    }
    Inform(message, sender);
}

// Returns the block to its state after construction, not to the default users of
// GetDefaultUserBlock.
void cUserPermissionsRecipient::SetNVDefaults() { std::memset(mBlock, 0, sizeof mBlock); }

ULONG cUserPermissionsRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE param, const void**) const
{
    LOG_ERROR("cUserPermissionsRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
    return 0;
}

void cUserPermissionsRecipient::FillParamFilterMask(UBYTE* mask, ULONG length, bool restricted)
{
    if (!restricted)
    {
        cCMNetRecipient::FillParamFilterMask(mask, length, restricted);
        return;
    }
    if (mask == nullptr)
        return;
    // Bits are added to the mask and existing ones stay set. Parameter 12 sets bit 12 % 8 = 4 of
    // byte 12 / 8 = 1, that is 0x10. A parameter whose byte lies past the mask is skipped.
    for (UBYTE p : {PARAM_USER_NAME, PARAM_USER_ACTIVE, PARAM_USER_PASSWORD, PARAM_USER_PERMISSIONS})
        if (p / 8u < length)
            mask[p / 8] = UBYTE(mask[p / 8] | (1u << (p % 8)));
}

bool cUserPermissionsRecipient::SetUserPermissionWords(UBYTE* block, const UBYTE* record, ULONG recordLength,
                                                       ULONG user)
{
    if (block == nullptr || record == nullptr || user >= kUserCount)
        return false;
    // With eight words the record must have at least 24 + 4 * 8 = 56 bytes.
    if (recordLength < kLibraryPermissionOffset + 4 * kPermissionWords)
    {
        LOG_ERROR("cUserPermissionsRecipient::%s Record too short:%u", "SetUserPermissionWords",
                  unsigned(recordLength));
        return false;
    }
    std::memcpy(block + RecordOffset(user) + kPermissions, record + kLibraryPermissionOffset, 4 * kPermissionWords);
    return true;
}

// Changes the stored block directly and does not inform listeners.
bool cUserPermissionsRecipient::SetUserPermissionWords(const UBYTE* record, ULONG recordLength, ULONG user)
{
    return SetUserPermissionWords(mBlock, record, recordLength, user);
}

// Built on the first call and kept until the program ends; callers share it and must not free it.
const UBYTE* cUserPermissionsRecipient::GetDefaultUserBlock()
{
    static const sDefaultBlock block;
    return block.bytes;
}

void cUserPermissionsRecipient::BuildDefaultUsersMessage(cCMNetMessage& message)
{
    message.SetType(TD_MT_USERS_SYNC_REPLY);
    message.SetTag(1);
    message.SetLength(kSize);
    // Cleared before the copy because CopyUserFields does not promise to write every byte of the
    // message.
    message.Clear();
    CopyUserFields(message.GetData(), GetDefaultUserBlock());
}

bool GetUserPermissionWords(const UBYTE* block, ULONG user, ULONG words[kPermissionWords])
{
    // Zeroed before the checks, so a caller that ignores a false return sees no rights.
    for (ULONG i = 0; i < kPermissionWords; ++i)
        words[i] = 0;
    if (block == nullptr || user >= kUserCount)
        return false;
    for (ULONG i = 0; i < kPermissionWords; ++i)
        words[i] = ReadLE32(block + RecordOffset(user) + kPermissions + 4 * i);
    return true;
}

bool TestPermissionBit(const ULONG* words, ULONG right)
{
    if (words == nullptr || right >= kRights)
        return false;
    return (words[right / 32] >> (right % 32)) & 1u;
}

// Every required bit must be held; extra held bits do not matter. Held 6 includes required 2,
// since 6 & 2 = 2, but not required 8, since 6 & 8 = 0.
bool PermissionsInclude(const ULONG* held, const ULONG* required)
{
    if (held == nullptr || required == nullptr)
        return false;
    for (ULONG i = 0; i < kPermissionWords; ++i)
        if ((held[i] & required[i]) != required[i])
            return false;
    return true;
}

// The password is cut or zero-padded to kNameLength bytes, so the hash input has a fixed size, and
// characters beyond that do not count. The result is the first four bytes of the SHA-256 digest
// read as little-endian: 01 02 03 04 gives 0x04030201. Stored values depend on both steps, so
// changing either invalidates them.
ULONG HashUserPassword(const char* password)
{
    char padded[kNameLength];
    std::memset(padded, 0, sizeof padded);
    if (password != nullptr)
        for (ULONG i = 0; i < kNameLength && password[i] != '\0'; ++i)
            padded[i] = password[i];

    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(padded, sizeof padded));
    SecureZero(padded, sizeof padded);
    const QByteArray digest = hash.result();
    const ULONG value = ReadLE32(reinterpret_cast<const UBYTE*>(digest.constData()));
    // The digest object keeps the last input block; overwrite it with a full
    // block of zeros so the padded password does not linger on the heap.
    hash.reset();
    static const char kZeros[64] = {};
    hash.addData(QByteArrayView(kZeros, sizeof kZeros));
    return value;
}
