// The users and permissions recipient, the default user block, the
// permission tests and the password scrambler.
#include <QCryptographicHash>
#include <QSet>
#include <QTest>

#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "support/hubfixture.h"
#include "support/logcapture.h"

using namespace UserBlock;

// Feeds parameter and block messages to the users recipient and compares its raw user block byte
// by byte with what each message should have changed. Tests that need a recipient build their own
// Users, which starts from a zero block and counts the calls to one listener, so no state passes
// from test to test. The helpers in the unnamed namespace build the messages and cut records or
// names out of a block. Slots ending in _data fill the rows that the slot of the same name
// fetches. The remaining tests call the default block, the permission tests and the password
// scrambler directly.
class tst_userpermissions : public QObject
{
    Q_OBJECT

private slots:
    void startsZeroAndDefaultsClear();
    void usersBlockCopiesUserFieldsOnly();
    void shortUsersBlockIsRefused();
    void nameForAdminIsIgnoredButInformed();
    void nameStopsAtTerminatorAndTakes16Characters();
    void userNumberChecks_data();
    void userNumberChecks();
    void sceneValues_data();
    void sceneValues();
    void shortMessagesAreRefused_data();
    void shortMessagesAreRefused();
    void unhandledParamsAndOtherTypes();
    void readsLog();
    void restrictedFilterMask();
    void unrestrictedFilterMask();
    void defaultBlock();
    void defaultUsersMessage();
    void permissionTests();
    void unknownUserHasNoRights();
    void libraryPermissionWords();
    void passwordValues();
    void passwordIsNeverLogged();
};

namespace
{
// Builds the long layout: destination twice, parameter, the user as a 32-bit little-endian number
// in bytes 3 to 6, payload from byte 7. A 16-byte name therefore makes 23 bytes, a 4-byte password
// value 11 and 32 permission bytes 39.
cCMNetMessage UserLong(UBYTE param, ULONG user, const QByteArray& payload)
{
    cCMNetMessage m(ULONG(7 + payload.size()), TD_MT_PARAM);
    m[0] = m[1] = DEST_USERS;
    m[2] = param;
    WriteLE32(m.GetData() + 3, user);
    for (int i = 0; i < payload.size(); ++i)
        m[ULONG(7 + i)] = UBYTE(payload[i]);
    return m;
}

// The short layout has one byte for the user, passed where other recipients take a channel, so
// numbers above 255 can only be sent with UserLong.
cCMNetMessage UserByte(UBYTE param, UBYTE user, UWORD value) { return Param7(DEST_USERS, param, user, 0, value); }

// Returns a deep copy, so a record taken before a message is not altered by it.
QByteArray Record(const UBYTE* block, ULONG user)
{
    return QByteArray(reinterpret_cast<const char*>(block + RecordOffset(user)), int(kRecordSize));
}

// Keeps all 16 bytes, zeros included, so results are compared with Padded text and leftovers
// behind a terminator would show.
QByteArray Name(const UBYTE* block, ULONG user)
{
    return QByteArray(reinterpret_cast<const char*>(block + RecordOffset(user) + kName), int(kNameLength));
}

// Expects at most kNameLength characters. "FOH" gets 13 zero bytes; a longer text would be
// returned at its full length, without padding.
QByteArray Padded(const char* text)
{
    QByteArray b(text);
    b.append(QByteArray(int(kNameLength) - b.size(), '\0'));
    return b;
}

// The order of the members matters: rec is constructed with a pointer from live, so live must be
// declared first and is destroyed last.
struct Users
{
    LiveFixture live;
    cUserPermissionsRecipient rec{live.nv.get()};
    CountingListener l;
    Users()
    {
        // One counter covers parameters 12 to 19. A test that sends several messages sees the
        // running total, and other parameters need a listener of their own.
        for (UBYTE p = 12; p <= 19; ++p)
            rec.AddToAllChannelInformList(&l, p);
    }
    const UBYTE* block() const { return rec.GetUserBlock(); }
    // Takes the same route as a received block instead of writing memory, so the recipient's own
    // copying rules apply. The pointer must give kSize readable bytes.
    void Load(const UBYTE* bytes)
    {
        cCMNetMessage m(bytes, kSize, TD_MT_USERS_SYNC_REPLY);
        rec.EntrypointMessage(m, nullptr);
    }
};
}  // namespace

// The recipient's own defaults are an all-zero block, not the block that GetDefaultUserBlock
// returns.
void tst_userpermissions::startsZeroAndDefaultsClear()
{
    Users u;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(u.block()), kSize), QByteArray(kSize, '\0'));
    // Fills the block first; otherwise the zero check after SetNVDefaults would pass even if that
    // call did nothing.
    u.Load(cUserPermissionsRecipient::GetDefaultUserBlock());
    QVERIFY(QByteArray(reinterpret_cast<const char*>(u.block()), kSize) != QByteArray(kSize, '\0'));
    u.rec.SetNVDefaults();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(u.block()), kSize), QByteArray(kSize, '\0'));
}

// A type-21 block replaces the user fields and the three trailing fields;
// the unused bytes keep their memory value and nobody is informed.
void tst_userpermissions::usersBlockCopiesUserFieldsOnly()
{
    Users u;
    QByteArray bytes(int(kSize), '\0');
    // The pattern is non-zero at every unused position, so a zero found there later proves that
    // the byte was not copied. Byte 59, the first unused one of user 0, is 59 * 7 + 1 = 414,
    // stored as 158.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 1);
    u.Load(reinterpret_cast<const UBYTE*>(bytes.constData()));
    QCOMPARE(u.l.count, 0);
    for (ULONG user = 0; user < kUserCount; ++user)
    {
        // The record splits into 59 user bytes, which must match the message, and 5 unused bytes,
        // which must still hold the zeros the recipient started with.
        const QByteArray rec = Record(u.block(), user);
        QCOMPARE(rec.left(int(kUserFieldsSize)), bytes.mid(int(RecordOffset(user)), int(kUserFieldsSize)));
        QCOMPARE(rec.mid(int(kUserFieldsSize)), QByteArray(int(kRecordSize - kUserFieldsSize), '\0'));
    }
    const QByteArray all(reinterpret_cast<const char*>(u.block()), kSize);
    // Eleven records of 64 bytes end at 704. The trailing word and two single bytes fill 704 to
    // 709, and the last ten bytes are unused.
    QCOMPARE(all.mid(704, 6), bytes.mid(704, 6));
    QCOMPARE(all.mid(710), QByteArray(10, '\0'));
}

// One missing byte refuses the whole block: there is one log line, and not even the complete
// records at the front are copied.
void tst_userpermissions::shortUsersBlockIsRefused()
{
    Users u;
    QByteArray bytes(int(kSize) - 1, '\x11');
    LogCapture log;
    cCMNetMessage m(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_USERS_SYNC_REPLY);
    u.rec.EntrypointMessage(m, nullptr);
    QCOMPARE(log.lines().size(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(u.block()), kSize), QByteArray(kSize, '\0'));
}

// User 0 keeps its name whatever is sent, yet the listener still hears of the message. The default
// block is loaded first so that there is a name to keep.
void tst_userpermissions::nameForAdminIsIgnoredButInformed()
{
    Users u;
    u.Load(cUserPermissionsRecipient::GetDefaultUserBlock());
    cCMNetMessage admin = UserLong(12, 0, Padded("Boss"));
    u.rec.EntrypointMessage(admin, nullptr);
    QCOMPARE(Name(u.block(), 0), Padded("Admin"));
    QCOMPARE(u.l.count, 1);

    // The same message for user 1 is stored, which shows that the refusal above depends on the
    // user number. The count rises to 2 because it adds up over both messages.
    cCMNetMessage one = UserLong(12, 1, Padded("FOH"));
    u.rec.EntrypointMessage(one, nullptr);
    QCOMPARE(Name(u.block(), 1), Padded("FOH"));
    QCOMPARE(u.l.count, 2);
}

void tst_userpermissions::nameStopsAtTerminatorAndTakes16Characters()
{
    Users u;
    // Joined from pieces because a plain literal would end at its inner zero. 2 + 1 + 13
    // characters make exactly 16, so the length is valid and only the terminator can stop the
    // copy.
    QByteArray payload = QByteArray("Ab") + '\0' + QByteArray("hidden-bytes!");
    cCMNetMessage m = UserLong(12, 10, payload);
    u.rec.EntrypointMessage(m, nullptr);
    QCOMPARE(Name(u.block(), 10), Padded("Ab"));

    // The payload has 18 characters. A message longer than its layout is accepted, and the surplus
    // "GH" is dropped.
    cCMNetMessage full = UserLong(12, 10, QByteArray("0123456789ABCDEFGH"));
    u.rec.EntrypointMessage(full, nullptr);
    QCOMPARE(Name(u.block(), 10), QByteArray("0123456789ABCDEF"));  // no terminator at 16
    // The name field is now full without a terminator; this checks that the surplus did not run
    // into the password.
    QCOMPARE(int(u.block()[RecordOffset(10) + kPassword]), 0);
}

// User 0 is accepted for the password and the current scene, but refused for permissions, the
// active flag and the scene range. Users 1 to 10 are ordinary users and 11 is the first number
// past the end.
void tst_userpermissions::userNumberChecks_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<uint>("user");
    QTest::addColumn<bool>("stored");

    QTest::newRow("password user 0") << 14 << 0u << true;
    QTest::newRow("password user 10") << 14 << 10u << true;
    QTest::newRow("password user 11") << 14 << 11u << false;
    // Cut down to one byte, 0x100 would become user 0, whose password may be set. The row proves
    // that all 32 bits are checked.
    QTest::newRow("password user 0x100 (32-bit number)") << 14 << 0x100u << false;
    QTest::newRow("permissions user 0") << 18 << 0u << false;
    QTest::newRow("permissions user 1") << 18 << 1u << true;
    QTest::newRow("permissions user 11") << 18 << 11u << false;
    QTest::newRow("active user 0") << 13 << 0u << false;
    QTest::newRow("active user 10") << 13 << 10u << true;
    QTest::newRow("active user 11") << 13 << 11u << false;
    QTest::newRow("current scene user 0") << 17 << 0u << true;
    QTest::newRow("range from user 0") << 15 << 0u << false;
    QTest::newRow("range to user 11") << 16 << 11u << false;
    // User 3 exists, so the number is not the reason here: a login informs listeners but leaves
    // the block alone.
    QTest::newRow("login") << 19 << 3u << false;
}

// Bad user numbers change nothing but are still informed.
void tst_userpermissions::userNumberChecks()
{
    QFETCH(int, param);
    QFETCH(uint, user);
    QFETCH(bool, stored);

    Users u;
    const QByteArray before(reinterpret_cast<const char*>(u.block()), kSize);
    cCMNetMessage m;
    switch (param)
    {
        // The bytes 78 56 34 12 are little-endian for 0x12345678, the value read back below.
        case 14: m = UserLong(14, user, QByteArray::fromHex("78563412")); break;
        case 18: m = UserLong(18, user, QByteArray(32, '\x5A')); break;
        default:
            // The value 1 is valid for the active flag and for all scene fields, so a refusal can
            // only come from the user number.
            m = UserByte(UBYTE(param), UBYTE(user), 1);
            // The cast above has already cut the number to a byte, so a larger one in a new row
            // would quietly test another user.
            if (user > 255)
                QFAIL("byte-wide user numbers only");
            break;
    }
    u.rec.EntrypointMessage(m, nullptr);
    // Checked before the rows split, because stored and refused messages alike inform exactly
    // once.
    QCOMPARE(u.l.count, 1);
    const QByteArray after(reinterpret_cast<const char*>(u.block()), kSize);
    if (!stored)
    {
        QCOMPARE(after, before);
        return;
    }
    // The block started as zeros and every value sent is non-zero, so a stored value must show as
    // a difference.
    QVERIFY(after != before);
    switch (param)
    {
        case 14: QCOMPARE(ReadLE32(u.block() + RecordOffset(user) + kPassword), 0x12345678u); break;
        case 18: QCOMPARE(Record(u.block(), user).left(32), QByteArray(32, '\x5A')); break;
        case 13: QCOMPARE(int(u.block()[RecordOffset(user) + kActive]), 1); break;
        case 17: QCOMPARE(int(ReadLE16(u.block() + RecordOffset(user) + kCurrentScene)), 1); break;
    }
}

// Scene fields take 0 to 299 and the single special value 0xFFFF. The row with 0xFFFE shows that
// nothing else near the top of the range is let through.
void tst_userpermissions::sceneValues_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("range to 299") << 16 << 299 << true;
    QTest::newRow("range to 300") << 16 << 300 << false;
    QTest::newRow("range to 0xFFFE") << 16 << 0xFFFE << false;
    QTest::newRow("range to 0xFFFF") << 16 << 0xFFFF << true;
    QTest::newRow("range from 0") << 15 << 0 << true;
    QTest::newRow("range from 300") << 15 << 300 << false;
    QTest::newRow("current 0xFFFF") << 17 << 0xFFFF << true;
    QTest::newRow("current 1000") << 17 << 1000 << false;
}

void tst_userpermissions::sceneValues()
{
    QFETCH(int, param);
    QFETCH(int, value);
    QFETCH(bool, stored);
    Users u;
    // Gives user 4 known old values: range 0 to 299 and current scene 0xFFFF. After a refused 300,
    // for example, the end of the range must still read 299.
    u.Load(cUserPermissionsRecipient::GetDefaultUserBlock());
    const ULONG offset = param == 15 ? kRangeFrom : param == 16 ? kRangeTo : kCurrentScene;
    const UWORD old = ReadLE16(u.block() + RecordOffset(4) + offset);
    cCMNetMessage m = UserByte(UBYTE(param), 4, UWORD(value));
    u.rec.EntrypointMessage(m, nullptr);
    // A value out of range is dropped, but the listener is told all the same.
    QCOMPARE(u.l.count, 1);
    QCOMPARE(int(ReadLE16(u.block() + RecordOffset(4) + offset)), stored ? value : int(old));
}

// Each length is one byte below the layout it tests: 23 for a name, 11 for a password, 39 for
// permissions and 7 for the active flag.
void tst_userpermissions::shortMessagesAreRefused_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("length");
    QTest::newRow("name 22") << 12 << 22;
    QTest::newRow("password 10") << 14 << 10;
    QTest::newRow("permissions 38") << 18 << 38;
    QTest::newRow("active 6") << 13 << 6;
}

// A message shorter than its layout is logged and neither stored nor told.
void tst_userpermissions::shortMessagesAreRefused()
{
    QFETCH(int, param);
    QFETCH(int, length);
    Users u;
    UBYTE bytes[64];
    // Filler that is not zero, so that anything stored by mistake would stand out in the zero
    // block.
    std::memset(bytes, 0x41, sizeof bytes);
    bytes[0] = bytes[1] = DEST_USERS;
    bytes[2] = UBYTE(param);
    WriteLE32(bytes + 3, 1);
    cCMNetMessage m(bytes, ULONG(length), TD_MT_PARAM);
    LogCapture log;
    u.rec.EntrypointMessage(m, nullptr);
    QCOMPARE(u.l.count, 0);
    QCOMPARE(log.lines().size(), 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(u.block()), kSize), QByteArray(kSize, '\0'));
}

void tst_userpermissions::unhandledParamsAndOtherTypes()
{
    Users u;
    CountingListener l20;
    // Parameters 11 and 0 lie outside the range the fixture listens to, so a second listener is
    // registered for them.
    u.rec.AddToAllChannelInformList(&l20, 11);
    u.rec.AddToAllChannelInformList(&l20, 0);
    LogCapture log;
    cCMNetMessage m = UserByte(11, 1, 1);
    u.rec.EntrypointMessage(m, nullptr);
    QCOMPARE(l20.count, 0);

    cCMNetMessage other = UserByte(13, 1, 1);
    // Parameter, user and value would be accepted in a parameter message; only the changed type
    // keeps them from being stored or told.
    other.SetType(TD_MT_SYNC_REPLY);
    u.rec.EntrypointMessage(other, nullptr);
    QCOMPARE(u.l.count, 0);
    QCOMPARE(int(u.block()[RecordOffset(1) + kActive]), 0);
}

// Messages can set parameter 13, but the direct calls refuse it: the read gives 0 and the set
// gives false.
void tst_userpermissions::readsLog()
{
    Users u;
    LogCapture log;
    QCOMPARE(u.rec.GetNVValueForParam(1, 0, 13, nullptr), 0u);
    QVERIFY(!u.rec.SetNVValueForParam(1, 1, 0, 13, nullptr));
}

void tst_userpermissions::restrictedFilterMask()
{
    Users u;
    UBYTE mask[32];
    std::memset(mask, 0, sizeof mask);
    // Bit p % 8 of byte p / 8 stands for parameter p, so this is parameter 0. It must survive,
    // since the call adds its bits to the mask it is given.
    mask[0] = 0x01;  // the caller's bits stay
    u.rec.FillParamFilterMask(mask, sizeof mask, true);
    QSet<int> set;
    for (int p = 0; p < 256; ++p)
        if (mask[p / 8] & (1 << (p % 8)))
            set.insert(p);
    // Apart from the caller's 0, the restricted mask adds names, active flags, passwords and
    // permissions. Parameters 15, 16, 17 and 19 stay out.
    QCOMPARE(set, (QSet<int>{0, 12, 13, 14, 18}));
}

// Without the restriction all 256 bits are set, including those of parameters this recipient does
// not handle.
void tst_userpermissions::unrestrictedFilterMask()
{
    Users u;
    UBYTE mask[32] = {};
    u.rec.FillParamFilterMask(mask, sizeof mask, false);
    for (UBYTE b : mask)
        QCOMPARE(int(b), 0xFF);
}

void tst_userpermissions::defaultBlock()
{
    const UBYTE* b = cUserPermissionsRecipient::GetDefaultUserBlock();
    // Callers get the same memory each time, so the pointer must be treated as read-only.
    QVERIFY(b == cUserPermissionsRecipient::GetDefaultUserBlock());  // built once, shared
    const ULONG emptyPassword = HashUserPassword("");

    QCOMPARE(Name(b, 7), Padded("User 7"));
    QCOMPARE(Name(b, 10), Padded("User 10"));
    QCOMPARE(Name(b, 0), Padded("Admin"));
    for (ULONG user = 0; user < kUserCount; ++user)
    {
        const UBYTE* r = b + RecordOffset(user);
        QCOMPARE(ReadLE32(r + kPassword), emptyPassword);
        QCOMPARE(int(ReadLE16(r + kCurrentScene)), 0xFFFF);
        QCOMPARE(int(ReadLE16(r + kRangeFrom)), 0);
        QCOMPARE(int(ReadLE16(r + kRangeTo)), 299);
        // Only the administrator starts active; the other ten users have names and values but are
        // switched off.
        QCOMPARE(int(r[kActive]), user == 0 ? 1 : 0);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(r + 59), 5), QByteArray(5, '\xFF'));
        ULONG words[kPermissionWords];
        QVERIFY(GetUserPermissionWords(b, user, words));
        for (ULONG right = 0; right < kRights; ++right)
        {
            // The administrator holds every right. The others lack rights 1, 2 and 3 and hold the
            // rest, right 0 included.
            const bool expected = user == 0 || right < 1 || right > 3;
            QCOMPARE(TestPermissionBit(words, right), expected);
        }
        // Bit 124 is bit 28 of word 3, as 3 * 32 + 28 = 124. Rights end at 123, so the test
        // function must answer no although the bit is set.
        QVERIFY((words[3] >> 28) & 1u);           // bit 124 is set in the block...
        QVERIFY(!TestPermissionBit(words, 124));  // ...but carries no right
        QCOMPARE(words[7], 0xFFFFFFFFu);
    }
    QCOMPARE(ReadLE32(b + kTrailWord), 0xFFFFFFFFu);
    QCOMPARE(int(b[kTrailByte1]), 0);
    QCOMPARE(int(b[kTrailByte2]), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(b + 710), 10), QByteArray(10, '\xFF'));
}

void tst_userpermissions::defaultUsersMessage()
{
    // Starts with the wrong length, type and content, so the builder has to set up the message
    // completely.
    cCMNetMessage m(3, TD_MT_PARAM);
    m[0] = 0x55;
    cUserPermissionsRecipient::BuildDefaultUsersMessage(m);
    QCOMPARE(int(m.GetType()), int(TD_MT_USERS_SYNC_REPLY));
    QCOMPARE(m.GetTag(), 1u);
    QCOMPARE(m.GetLength(), kSize);
    const UBYTE* b = cUserPermissionsRecipient::GetDefaultUserBlock();
    for (ULONG user = 0; user < kUserCount; ++user)
    {
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.GetData() + RecordOffset(user)), kUserFieldsSize),
                 Record(b, user).left(int(kUserFieldsSize)));
        // These five bytes are 0xFF in the default block but zero in the message, so the message
        // is not a plain copy of the block.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.GetData() + RecordOffset(user) + kUserFieldsSize), 5),
                 QByteArray(5, '\0'));
    }
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m.GetData() + 704), 6),
             QByteArray(reinterpret_cast<const char*>(b + 704), 6));

    // Loaded offline, it gives the default users.
    Users u;
    u.rec.EntrypointMessage(m, nullptr);
    QCOMPARE(Name(u.block(), 0), Padded("Admin"));
}

void tst_userpermissions::permissionTests()
{
    // Holds bits 0 to 123, since word 3 has its low 28 bits set, and everything in word 7 except
    // its top bit.
    ULONG held[8] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x0FFFFFFF, 0, 0, 0, 0x7FFFFFFF};
    // The bit in word 3 is number 3 * 32 + 27 = 123, the last one that carries a right.
    ULONG required[8] = {0x1, 0, 0, 0x08000000, 0, 0, 0, 0};
    QVERIFY(PermissionsInclude(held, required));
    // This is bit 255, far beyond the last right. PermissionsInclude still counts it, so it
    // compares whole words and does not stop at 123 as TestPermissionBit does.
    required[7] = 0x80000000;  // a bit in the last word that the held set lacks
    QVERIFY(!PermissionsInclude(held, required));
    ULONG none[8] = {};
    // An empty requirement is met by any set, while an empty set meets only an empty requirement.
    QVERIFY(PermissionsInclude(held, none));
    QVERIFY(!PermissionsInclude(none, held));

    QVERIFY(TestPermissionBit(held, 0));
    QVERIFY(TestPermissionBit(held, 123));
    QVERIFY(!TestPermissionBit(held, 124));
    QVERIFY(!TestPermissionBit(held, 255));
    // The largest possible index must be turned down by the range check before it is used to pick
    // a word.
    QVERIFY(!TestPermissionBit(held, 0xFFFFFFFFu));
}

void tst_userpermissions::unknownUserHasNoRights()
{
    const UBYTE* b = cUserPermissionsRecipient::GetDefaultUserBlock();
    ULONG words[kPermissionWords];
    // Non-zero filler proves that the failed call clears the words itself. A caller that ignores
    // the result then finds no rights instead of stale ones.
    std::memset(words, 0xAB, sizeof words);
    QVERIFY(!GetUserPermissionWords(b, 11, words));
    for (ULONG w : words)
        QCOMPARE(w, 0u);
    QVERIFY(!TestPermissionBit(words, 0));
    QVERIFY(!GetUserPermissionWords(b, 0xFFFFFFFFu, words));
}

void tst_userpermissions::libraryPermissionWords()
{
    Users u;
    // The permission bytes sit at 24 to 55 of a library record, so 56 bytes is the shortest record
    // that can be used.
    QByteArray record(388, '\0');
    for (int i = 0; i < 32; ++i)
        record[24 + i] = char(0xA0 + i);
    UBYTE block[kSize] = {};
    QVERIFY(cUserPermissionsRecipient::SetUserPermissionWords(block, reinterpret_cast<const UBYTE*>(record.constData()),
                                                              ULONG(record.size()), 10));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(block + RecordOffset(10)), 32), record.mid(24, 32));
    // Only the first 32 bytes of the user's record are written; name, password and scene fields
    // stay as they were.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(block + RecordOffset(10) + 32), 32), QByteArray(32, '\0'));

    UBYTE copy[kSize];
    std::memcpy(copy, block, kSize);
    QVERIFY(!cUserPermissionsRecipient::SetUserPermissionWords(
        block, reinterpret_cast<const UBYTE*>(record.constData()), ULONG(record.size()), 11));
    // Starts after the call for user 11, so the single line counted below belongs to the record of
    // 55 bytes.
    LogCapture log;
    QVERIFY(!cUserPermissionsRecipient::SetUserPermissionWords(
        block, reinterpret_cast<const UBYTE*>(record.constData()), 55, 1));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(std::memcmp(copy, block, kSize) == 0);

    // This form writes into the recipient's own block. It takes exactly 56 bytes and accepts user
    // 0, whose permissions a parameter 18 message cannot change.
    QVERIFY(u.rec.SetUserPermissionWords(reinterpret_cast<const UBYTE*>(record.constData()), 56, 0));
    QCOMPARE(Record(u.block(), 0).left(32), record.mid(24, 32));
}

void tst_userpermissions::passwordValues()
{
    // The value is the first four bytes (little-endian) of SHA-256 over the
    // 16 zero-padded bytes.
    auto reference = [](const QByteArray& pw)
    {
        // Cutting comes before padding, so the hash input is always 16 bytes: "secret" is followed
        // by ten zeros.
        QByteArray padded = pw.left(16);
        padded.append(QByteArray(16 - padded.size(), '\0'));
        const QByteArray d = QCryptographicHash::hash(padded, QCryptographicHash::Sha256);
        return ReadLE32(reinterpret_cast<const UBYTE*>(d.constData()));
    };
    QCOMPARE(HashUserPassword(""), reference(""));
    QCOMPARE(HashUserPassword("secret"), reference("secret"));
    // A null pointer counts as the empty password.
    QCOMPARE(HashUserPassword(nullptr), HashUserPassword(""));
    // only the first 16 characters count
    QCOMPARE(HashUserPassword("0123456789abcdefXYZ"), HashUserPassword("0123456789abcdef"));
    // The pair differs only in the 16th character, which shows that the last position still
    // counts.
    QVERIFY(HashUserPassword("0123456789abcde") != HashUserPassword("0123456789abcdef"));
    // distinct passwords give distinct values (no collisions among these)
    QSet<ULONG> values;
    // Case and a trailing space matter: "a " is padded after its space and so differs from "a".
    for (const char* pw : {"", "a", "b", "A", "a ", "admin", "Admin", "1234", "12345", "password"})
        values.insert(HashUserPassword(pw));
    QCOMPARE(values.size(), 10);
    QCOMPARE(HashUserPassword("stable"), HashUserPassword("stable"));
}

void tst_userpermissions::passwordIsNeverLogged()
{
    Users u;
    LogCapture log;
    const ULONG value = HashUserPassword("Hunter2");
    cCMNetMessage m = UserLong(14, 3, QByteArray(reinterpret_cast<const char*>(&value), 4));
    u.rec.EntrypointMessage(m, nullptr);
    // Two payload bytes make a message of 9 where 11 are needed. It is refused, so the value
    // stored by the first message must survive.
    cCMNetMessage bad = UserLong(14, 3, QByteArray(2, 'x'));  // short: logged
    u.rec.EntrypointMessage(bad, nullptr);
    QCOMPARE(ReadLE32(u.block() + RecordOffset(3) + kPassword), value);
    // The scrambled value is kept out of the log as well as the plain text, so it is searched for
    // in hexadecimal and in decimal.
    const QString hex = QString::number(value, 16);
    for (const QString& line : log.lines())
    {
        QVERIFY(!line.contains("Hunter2"));
        QVERIFY(!line.contains(hex, Qt::CaseInsensitive));
        QVERIFY(!line.contains(QString::number(value)));
    }
}

// The class is declared in a .cpp file, so the moc output has to be included below; it holds the
// meta-object through which QTest finds the slots.
QTEST_MAIN(tst_userpermissions)
#include "tst_userpermissions.moc"
