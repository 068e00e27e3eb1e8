// The user permission driver: its registrations, the cached users block and
// every change of one user, each signal after the cache's mutex is released.
#include <QtTest>

#include <QSignalSpy>
#include <memory>

#include "services/users/userpermissiondriver.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"
#include "usersfixture.h"

namespace
{
// Drivers are built and deleted under the global lock, as the manager does.
struct sLockedDelete
{
    // unique_ptr calls this only for a non-null pointer, so resetting an empty tDriverPtr takes no
    // lock. The locker is declared first and therefore covers the whole destructor.
    void operator()(cQtUserPermissionDriver* driver) const
    {
        cCMNetLocker lock;
        delete driver;
    }
};
using tDriverPtr = std::unique_ptr<cQtUserPermissionDriver, sLockedDelete>;

// Copies the whole cached block out and cuts the one record from the copy. The user isn't checked,
// so pass 0 to 10 only.
QByteArray CachedRecord(const cQtUserPermissionDriver& driver, int user)
{
    UBYTE block[UserBlock::kSize];
    driver.CopyUserBlock(block);
    return Raw(block + UserBlock::RecordOffset(ULONG(user)), UserBlock::kRecordSize);
}

QByteArray CachedBlock(const cQtUserPermissionDriver& driver)
{
    UBYTE block[UserBlock::kSize];
    driver.CopyUserBlock(block);
    return Raw(block, UserBlock::kSize);
}
}  // namespace

// Each test gets a fresh fixture and a fresh driver, whose cache starts as zeros: no user active,
// no rights. Messages go in through the fixture, and the tests then compare both what was
// signalled and what was cached, since some changes do only one of the two.
class tst_userpermissiondriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<cUsersFixture> f;
    tDriverPtr driver;

    // Expects an empty driver pointer: resetting a filled one would run sLockedDelete and ask for
    // the global lock a second time while it is held here.
    void Build()
    {
        cCMNetLocker lock;
        driver.reset(new cQtUserPermissionDriver);
    }

private slots:
    void init()
    {
        f = std::make_unique<cUsersFixture>();
        Build();
    }
    void cleanup()
    {
        driver.reset();
        f.reset();
    }

    void registrations()
    {
        // Eleven channels of {0, 4}, one {0, 27} and six {35, param} make 18 entries. The vectors
        // are compared element by element, so the order matters as well as the set.
        std::vector<sListing> expected;
        for (int ch = 0; ch <= 10; ++ch)
            expected.push_back({0, 4, ch});
        expected.push_back({0, 27, 0});
        for (int param : {12, 13, 14, 15, 16, 18})
            expected.push_back({35, param, 0});
        QCOMPARE(f->Listings(driver.get()), expected);
        QCOMPARE(driver->GetScanStyle(), CMNET_OBJ_SCAN_NONE);

        // Kept as a search key only: after the reset it points to a deleted object and must not be
        // dereferenced.
        const cQtUserPermissionDriver* gone = driver.get();
        driver.reset();
        QVERIFY(f->Listings(gone).empty());
    }

    void blockIsCopiedThenSyncSignal()
    {
        QCOMPARE(CachedBlock(*driver), QByteArray(int(UserBlock::kSize), '\0'));
        QSignalSpy sync(driver.get(), &cQtUserPermissionDriver::SyncSignal);
        sTestUsersBlock block;
        block.Active({0, 3, 7}).Name(0, "Admin").Name(3, "FOH").Right(3, 110).Password(3, 0x12345678).Range(3, 10, 20);
        f->SendBlock(block);
        QCOMPARE(sync.count(), 1);
        // Compares the record only up to kUserFieldsSize; the bytes after that are left out of
        // this check.
        QCOMPARE(CachedRecord(*driver, 3).left(int(UserBlock::kUserFieldsSize)),
                 Raw(block.Record(3), UserBlock::kUserFieldsSize));
        QCOMPARE(driver->CachedUserNameForId(3), QStringLiteral("FOH"));
        QVERIFY(driver->UserRights(3).Has(110));
        // The neighbour of right 110, which a bit index off by one would report.
        QVERIFY(!driver->UserRights(3).Has(109));
        QCOMPARE(driver->CachedPasswordHash(3), ULONG(0x12345678));
    }

    void shortBlockIsRefusedAndChangesNothing()
    {
        QSignalSpy sync(driver.get(), &cQtUserPermissionDriver::SyncSignal);
        LogCapture log;
        sTestUsersBlock block;
        block.Active({0});
        // One byte short of a full block. It has to be refused whole: no signal, and no part of it
        // in the cache.
        cCMNetMessage m(block.bytes, UserBlock::kSize - 1, TD_MT_USERS_SYNC_REPLY);
        f->Send(m);
        QCOMPARE(sync.count(), 0);
        QCOMPARE(CachedBlock(*driver), QByteArray(int(UserBlock::kSize), '\0'));
        QVERIFY(log.contains("User block too short:719"));
    }

    // Names are Latin-1 on both roads: the whole block and a rename.
    void nameIsLatin1OnBothRoads()
    {
        sTestUsersBlock block;
        // A lone E9 byte is é in Latin-1 but no valid UTF-8, so decoding with the wrong codec
        // can't give the expected name.
        block.Active({0, 2}).Name(2, "Andr\xE9");
        f->SendBlock(block);
        QCOMPARE(driver->CachedUserNameForId(2), QStringLiteral(u"Andr\u00e9"));

        QSignalSpy names(driver.get(), &cQtUserPermissionDriver::NameChangeSignal);
        // The literal is split because a hex escape takes every hex digit that follows: \xE9e in
        // one piece would be a single escape.
        f->Send(users::NameMessage(2, "Ren\xE9"
                                      "e"));
        QCOMPARE(names.count(), 1);
        QCOMPARE(names[0][0].toInt(), 2);
        QCOMPARE(names[0][1].toString(), QStringLiteral(u"Ren\u00e9e"));
        QCOMPARE(driver->CachedUserNameForId(2), QStringLiteral(u"Ren\u00e9e"));
    }

    void sixteenCharacterNameHasNoTerminator()
    {
        sTestUsersBlock block;
        block.Active({0, 1});
        // Fills all sixteen bytes of the name field and leaves out the literal's terminator. The Z
        // set after it would show up at the end of the name if the read ran past the field.
        std::memcpy(block.Record(1) + UserBlock::kName, "ABCDEFGHIJKLMNOP", 16);
        block.Record(1)[UserBlock::kPassword] = 'Z';  // the byte after the name
        f->SendBlock(block);
        QCOMPARE(driver->CachedUserNameForId(1), QStringLiteral("ABCDEFGHIJKLMNOP"));
    }

    void renameOfInactiveUserIsCachedSilently()
    {
        sTestUsersBlock block;
        block.Active({0});
        f->SendBlock(block);
        QSignalSpy names(driver.get(), &cQtUserPermissionDriver::NameChangeSignal);
        f->Send(users::NameMessage(6, "Monitor"));
        QCOMPARE(names.count(), 0);
        QCOMPARE(driver->CachedUserNameForId(6), QStringLiteral("Monitor"));
    }

    void cachedNameOfUnknownUserIsLoggedAndEmpty()
    {
        LogCapture log;
        QCOMPARE(driver->CachedUserNameForId(11), QString());
        QVERIFY(log.contains("CachedUserNameForId User:11 too large!"));
    }

    void activeFlag()
    {
        QSignalSpy active(driver.get(), &cQtUserPermissionDriver::ActiveChangeSignal);
        f->Send(users::ValueMessage(13, 5, 1));
        QCOMPARE(active.count(), 1);
        QCOMPARE(active[0][0].toInt(), 5);
        QCOMPARE(active[0][1].toBool(), true);
        QCOMPARE(int(UBYTE(CachedRecord(*driver, 5)[int(UserBlock::kActive)])), 1);

        f->Send(users::ValueMessage(13, 5, 0));
        QCOMPARE(active.count(), 2);
        QCOMPARE(active[1][1].toBool(), false);
        QCOMPARE(int(UBYTE(CachedRecord(*driver, 5)[int(UserBlock::kActive)])), 0);
    }

    void messageForUser12ChangesNothing()
    {
        sTestUsersBlock block;
        // Users 0 to 10 are all active, so no signal can be missing merely because a user is
        // inactive. The messages clear the flag and set rights bits the block leaves off, so a
        // stray write would show in the comparison.
        block.Active({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        f->SendBlock(block);
        const QByteArray before = CachedBlock(*driver);
        QSignalSpy active(driver.get(), &cQtUserPermissionDriver::ActiveChangeSignal);
        QSignalSpy names(driver.get(), &cQtUserPermissionDriver::NameChangeSignal);
        QSignalSpy rights(driver.get(), &cQtUserPermissionDriver::PermissionChangeSignal);
        QSignalSpy from(driver.get(), &cQtUserPermissionDriver::SceneRangeFromChangeSignal);
        f->Send(users::ValueMessage(13, 12, 0));
        f->Send(users::NameMessage(12, "Nobody"));
        UBYTE all[32];
        std::memset(all, 0xFF, sizeof all);
        f->Send(users::RightsMessage(12, all));
        f->Send(users::ValueMessage(15, 11, 4));
        QCOMPARE(active.count() + names.count() + rights.count() + from.count(), 0);
        QCOMPARE(CachedBlock(*driver), before);
    }

    void passwordChange()
    {
        sTestUsersBlock block;
        block.Active({0, 4});
        f->SendBlock(block);
        QSignalSpy password(driver.get(), &cQtUserPermissionDriver::PasswordChangeSignal);
        f->Send(users::PasswordMessage(4, 0xCAFEF00D));
        QCOMPARE(password.count(), 1);
        QCOMPARE(password[0][0].toInt(), 4);
        QCOMPARE(password[0].size(), 1);  // the hash travels in no signal
        QCOMPARE(driver->CachedPasswordHash(4), ULONG(0xCAFEF00D));

        // An inactive user's hash is cached without a signal.
        f->Send(users::PasswordMessage(8, 0x01020304));
        QCOMPARE(password.count(), 1);
        QCOMPARE(driver->CachedPasswordHash(8), ULONG(0x01020304));
        QCOMPARE(driver->CachedPasswordHash(11), ULONG(0));
    }

    void sceneRange_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("cached");
        // A change of user 0's range is signalled but not written to the cache; for users 2 and 10
        // it is both. Parameter 15 is the start of the range and 16 the end.
        QTest::newRow("user 0 from") << 0 << 15 << false;
        QTest::newRow("user 0 to") << 0 << 16 << false;
        QTest::newRow("user 2 from") << 2 << 15 << true;
        QTest::newRow("user 10 to") << 10 << 16 << true;
    }
    void sceneRange()
    {
        QFETCH(int, user);
        QFETCH(int, param);
        QFETCH(bool, cached);
        sTestUsersBlock block;
        block.Active({0, 2, 10}).Range(0, 0, 299).Range(2, 0, 299).Range(10, 0, 299);
        f->SendBlock(block);
        QSignalSpy from(driver.get(), &cQtUserPermissionDriver::SceneRangeFromChangeSignal);
        QSignalSpy to(driver.get(), &cQtUserPermissionDriver::SceneRangeToChangeSignal);
        f->Send(users::ValueMessage(UBYTE(param), UBYTE(user), 42));

        QSignalSpy& told = param == 15 ? from : to;
        // One signal in total and one on the expected spy, so the other spy has none.
        QCOMPARE(from.count() + to.count(), 1);
        QCOMPARE(told.count(), 1);
        QCOMPARE(told[0][0].toInt(), user);
        QCOMPARE(told[0][1].toInt(), 42);
        const ULONG offset = param == 15 ? UserBlock::kRangeFrom : UserBlock::kRangeTo;
        // What the record should hold afterwards: 42 where the change is cached, else the value
        // from the block. For user 0 and parameter 16 the signal says 42 while the record still
        // reads 299.
        const UWORD expected = cached ? 42 : (param == 15 ? 0 : 299);
        const QByteArray record = CachedRecord(*driver, user);
        QCOMPARE(ReadLE16(reinterpret_cast<const UBYTE*>(record.constData()) + offset), expected);
    }

    void rightsMessage()
    {
        QSignalSpy rights(driver.get(), &cQtUserPermissionDriver::PermissionChangeSignal);
        sTestUsersBlock words;
        words.Right(0, 0).Right(0, 110).Right(0, 123);
        // Record 0 of words is only a buffer for the rights; the message names user 9. That user
        // isn't active, and the signal comes all the same, unlike for a rename or a new password.
        f->Send(users::RightsMessage(9, words.Record(0)));
        QCOMPARE(rights.count(), 1);
        QCOMPARE(rights[0][0].toInt(), 9);
        QVERIFY(driver->UserRights(9).Has(0));
        QVERIFY(driver->UserRights(9).Has(110));
        QVERIFY(driver->UserRights(9).Has(123));
        QVERIFY(!driver->UserRights(9).Has(111));
        QCOMPARE(CachedRecord(*driver, 9).left(32), Raw(words.Record(0), 32));
    }

    void userPermissionsLibraryRecall()
    {
        QSignalSpy rights(driver.get(), &cQtUserPermissionDriver::PermissionChangeSignal);
        sTestUsersBlock words;
        words.Right(0, 18).Right(0, 116);
        f->Send(users::PermissionsLibraryRecall(3, words.Record(0)));
        QCOMPARE(rights.count(), 1);
        QCOMPARE(rights[0][0].toInt(), 3);
        QVERIFY(driver->UserRights(3).Has(18));
        QVERIFY(driver->UserRights(3).Has(116));
        QCOMPARE(CachedRecord(*driver, 3).left(32), Raw(words.Record(0), 32));
        QCOMPARE(CachedRecord(*driver, 2), QByteArray(int(UserBlock::kRecordSize), '\0'));
    }

    void otherLibraryRecallIsIgnored()
    {
        QSignalSpy rights(driver.get(), &cQtUserPermissionDriver::PermissionChangeSignal);
        sTestUsersBlock words;
        words.Right(0, 18);
        cCMNetMessage m = users::PermissionsLibraryRecall(3, words.Record(0));
        // Byte 4 carries the library type. With another type the same rights must neither be
        // cached nor signalled.
        m[4] = LIB_TYPE_USER_PERMISSIONS - 1;
        f->Send(m);
        QCOMPARE(rights.count(), 0);
        QVERIFY(!driver->UserRights(3).Has(18));
    }

    void rightsOfUnknownUserAreTheDefaultFirstRecord()
    {
        const sUserRights admin = sUserRights::FromRecord(cUserPermissionsRecipient::GetDefaultUserBlock());
        QVERIFY(admin.Has(1));  // the administrator holds "User Permissions"
        QVERIFY(admin.Has(110));
        for (int id : {11, 255, -1})
            QVERIFY(driver->UserRights(id) == admin);
        // User 0 is a known id, so it is answered from the still empty cache and not from the
        // default record.
        QVERIFY(!driver->UserRights(0).Has(110));  // nothing has arrived yet
    }

    void shortParameterMessageIsRefused()
    {
        QSignalSpy active(driver.get(), &cQtUserPermissionDriver::ActiveChangeSignal);
        LogCapture log;
        cCMNetMessage m = users::ValueMessage(13, 5, 1);
        // Shortens a message that is otherwise valid, so the length alone is the reason to refuse
        // it.
        m.SetLength(6);
        {
            cCMNetLocker lock;
            driver->EntrypointMessage(m);
        }
        QCOMPARE(active.count(), 0);
        QCOMPARE(CachedBlock(*driver), QByteArray(int(UserBlock::kSize), '\0'));
        QVERIFY(log.contains("Unexpected Length:6"));
    }

    // Every signal leaves after the cache's mutex is released.
    void signalsLeaveWithoutTheMutex()
    {
        int told = 0;
        int heldWhileTold = 0;
        auto check = [&]
        {
            // Only counts here, because a failing QVERIFY would return from the lambda and not
            // from the test; the totals are compared at the end.
            ++told;
            heldWhileTold += CMNetDriverMutexesHeld();
        };
        cQtUserPermissionDriver* d = driver.get();
        // Direct connections run check inside the emit, which is the moment in question; a queued
        // one would run later and find the mutex free anyway.
        connect(d, &cQtUserPermissionDriver::SyncSignal, this, check, Qt::DirectConnection);
        connect(d, &cQtUserPermissionDriver::NameChangeSignal, this, check, Qt::DirectConnection);
        connect(d, &cQtUserPermissionDriver::ActiveChangeSignal, this, check, Qt::DirectConnection);
        connect(d, &cQtUserPermissionDriver::PasswordChangeSignal, this, check, Qt::DirectConnection);
        connect(d, &cQtUserPermissionDriver::PermissionChangeSignal, this, check, Qt::DirectConnection);
        connect(d, &cQtUserPermissionDriver::SceneRangeFromChangeSignal, this, check, Qt::DirectConnection);
        connect(d, &cQtUserPermissionDriver::SceneRangeToChangeSignal, this, check, Qt::DirectConnection);

        sTestUsersBlock block;
        block.Active({0, 1});
        f->SendBlock(block);
        f->Send(users::NameMessage(1, "A"));
        f->Send(users::ValueMessage(13, 1, 1));
        f->Send(users::PasswordMessage(1, 7));
        f->Send(users::ValueMessage(15, 1, 1));
        f->Send(users::ValueMessage(16, 1, 2));
        f->Send(users::RightsMessage(1, block.Record(0)));
        f->Send(users::PermissionsLibraryRecall(1, block.Record(0)));
        // One signal for each of the eight messages. The active one counts although user 1 was
        // active already, so the driver emits it without comparing.
        QCOMPARE(told, 8);
        QCOMPARE(heldWhileTold, 0);
    }

    void loginIsQueuedForTheNextTick()
    {
        QVERIFY(driver->SendLogin(10));
        QCOMPARE(f->network.count(), 0);
        f->TickA();
        // The fifth byte is the user, 0x0A for 10.
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x23, 0x23, 0x13, 0x0A, 0x00, 0x00, 0x00})}));
        // The queue was emptied by the first tick, so the login isn't sent twice.
        f->TickA();
        QCOMPARE(f->network.count(), 1);

        LogCapture log;
        // Just outside 0 to 10 on either side. Each is refused with false and a log line, and the
        // next tick has nothing to send.
        QVERIFY(!driver->SendLogin(11));
        QVERIFY(!driver->SendLogin(-1));
        f->TickA();
        QCOMPARE(f->network.count(), 1);
        QCOMPARE(log.count("Invalid user"), 2);
    }
};

QTEST_GUILESS_MAIN(tst_userpermissiondriver)
#include "tst_userpermissiondriver.moc"
