// The user manager: the users and the login picker from the users block and
// its changes, the current user, rights and password checks, the login on
// the wire, and what QML may see of it.
#include <QtTest>

#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <memory>

#include "services/users/userpermissionmanager.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"
#include "usersfixture.h"

namespace
{
// The user ids in the picker, top row first. An item's value() is its user id, so the list shows
// the order as well as the membership.
QList<int> ListedIds(const cQtUserPermissionManager& manager)
{
    QList<int> ids;
    for (iQtMenuItemInterface* item : manager.userNameModel()->items()->items())
        ids.append(item->value());
    return ids;
}
}  // namespace

// Each test sends console messages through the fixture and looks at what the manager makes of
// them. The driver takes a message at once, but the manager's slots run only when the event loop
// turns, so a test that skips Settle() sees the manager's old state. Logins go the other way: they
// wait in a queue until TickA() puts them on the wire.
class tst_userpermissionmanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<cUsersFixture> f;
    std::unique_ptr<cQtUserPermissionManager> manager;

    void SendBlock(const sTestUsersBlock& block)
    {
        f->SendBlock(block);
        Settle();
    }
    void Send(cCMNetMessage m)
    {
        f->Send(std::move(m));
        Settle();
    }
    // Users 0, 3 and 7 active, named as the console names them by default.
    static sTestUsersBlock Block037()
    {
        // User 5 has a name but isn't active, so a test can activate that user between 3 and 7.
        sTestUsersBlock block;
        block.Active({0, 3, 7}).Name(0, "Admin").Name(3, "User 3").Name(5, "User 5").Name(7, "User 7");
        return block;
    }

private slots:
    void init()
    {
        f = std::make_unique<cUsersFixture>();
        manager = std::make_unique<cQtUserPermissionManager>();
    }
    void cleanup()
    {
        manager.reset();
        f.reset();
    }

    void startsEmptyOnUserZero()
    {
        QCOMPARE(manager->userNameModel()->modelName(), QStringLiteral("UserNameModel"));
        QCOMPARE(manager->userNameModel()->items()->count(), 0);
        QCOMPARE(manager->userNameModel()->currentIndex(), -1);
        QVERIFY(manager->currentUser());
        QCOMPARE(manager->currentUser()->userId(), 0);
        QVERIFY(manager->driver());
        // The eleven user objects exist before any block has come, without a name or rights; ids
        // outside 0 to 10 give null.
        for (int id = 0; id <= 10; ++id)
        {
            QCOMPARE(manager->User(id)->userId(), id);
            QCOMPARE(manager->User(id)->name(), QString());
            QVERIFY(!manager->isActiveUser(id));
            QVERIFY(!manager->isAllowed(id, {0}));
        }
        QVERIFY(!manager->User(11));
        QVERIFY(!manager->User(-1));
    }

    void blockListsActiveUsersInOrder()
    {
        QSignalSpy complete(manager.get(), &cQtUserPermissionManager::syncCompleteSignal);
        SendBlock(Block037());
        QCOMPARE(complete.count(), 1);
        QCOMPARE(ListedIds(*manager), QList<int>({0, 3, 7}));
        QCOMPARE(manager->userNameModel()->currentIndex(), 0);
        // Row 1 is user 3: rows count the listed users only, so a row number is not a user id.
        QCOMPARE(manager->userNameModel()->items()->get(1)->property("buttonText").toString(),
                 QStringLiteral("User 3"));
        QVERIFY(manager->isActiveUser(3));
        QVERIFY(!manager->isActiveUser(5));
    }

    void activatingInsertsInIdOrder()
    {
        SendBlock(Block037());
        // Parameter 13 is the active flag. User 5 has to land between 3 and 7, while 10 goes to
        // the end.
        Send(users::ValueMessage(13, 5, 1));
        QCOMPARE(ListedIds(*manager), QList<int>({0, 3, 5, 7}));
        Send(users::ValueMessage(13, 10, 1));
        QCOMPARE(ListedIds(*manager), QList<int>({0, 3, 5, 7, 10}));
        Send(users::ValueMessage(13, 5, 1));  // already listed
        QCOMPARE(ListedIds(*manager), QList<int>({0, 3, 5, 7, 10}));
        // The picker holds the manager's own user object, not a copy, so a change of the user
        // shows in the list.
        QCOMPARE(manager->userNameModel()->items()->get(2), static_cast<QObject*>(manager->User(5)));
    }

    void deactivatingRemovesByTheMenuRule_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("expected");
        // Listed [0, 3, 5, 7]; user 3 (row 1) goes.
        QTest::newRow("selection below moves up") << 3 << 2;
        QTest::newRow("selection on the row moves to the row before") << 1 << 0;
        QTest::newRow("selection above stays") << 0 << 0;
    }
    void deactivatingRemovesByTheMenuRule()
    {
        QFETCH(int, selected);
        QFETCH(int, expected);
        SendBlock(Block037().Active({5}));
        manager->userNameModel()->setCurrentIndex(selected);
        Send(users::ValueMessage(13, 3, 0));
        // User 3 sat in row 1. A selection on row 3, user 7, becomes row 2 and still means user 7;
        // one on row 1 falls back to row 0.
        QCOMPARE(ListedIds(*manager), QList<int>({0, 5, 7}));
        QCOMPARE(manager->userNameModel()->currentIndex(), expected);
        QVERIFY(!manager->isActiveUser(3));
        // The user object stays with the manager.
        QCOMPARE(manager->User(3)->parent(), static_cast<QObject*>(manager.get()));
    }

    void refreshedBlockKeepsCurrentUserSelected()
    {
        SendBlock(Block037());
        manager->setCurrentUserId(7);
        // Each new block puts the selection on the current user's row: user 7 is row 2 of [0, 3,
        // 7] and row 4 of [0, 1, 2, 3, 7].
        SendBlock(Block037());
        QCOMPARE(manager->userNameModel()->currentIndex(), 2);
        SendBlock(Block037().Active({1, 2}));
        QCOMPARE(ListedIds(*manager), QList<int>({0, 1, 2, 3, 7}));
        QCOMPARE(manager->userNameModel()->currentIndex(), 4);
        QCOMPARE(manager->currentUser()->userId(), 7);
        // The current user no longer listed: the first row.
        sTestUsersBlock without = Block037();
        // Cleared in the record directly, since Active(...) as used here only adds users. The
        // picker then falls back to row 0 while the current user stays 7, so the selected row and
        // the current user can differ.
        without.Record(7)[UserBlock::kActive] = 0;
        SendBlock(without);
        QCOMPARE(manager->userNameModel()->currentIndex(), 0);
        QCOMPARE(manager->currentUser()->userId(), 7);
    }

    void isAllowed_data()
    {
        QTest::addColumn<bool>("hold110");
        QTest::addColumn<bool>("hold5");
        QTest::addColumn<int>("user");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("110 held") << true << false << 2 << QList<int>{110} << true;
        QTest::newRow("110 missing") << false << true << 2 << QList<int>{110} << false;
        QTest::newRow("one of two missing") << true << false << 2 << QList<int>{110, 5} << false;
        QTest::newRow("both held") << true << true << 2 << QList<int>{5, 110} << true;
        // A list is allowed when no right in it is missing, so an empty one passes for a known
        // user.
        QTest::newRow("empty list") << false << false << 2 << QList<int>{} << true;
        QTest::newRow("unknown user") << true << true << 11 << QList<int>{0} << false;
        // The user is checked apart from the list: even an empty list is refused for an unknown
        // id.
        QTest::newRow("negative user") << true << true << -1 << QList<int>{} << false;
        // Rights above 123 are left out of the decision. In {5, 200} only 5 counts, and {124} is
        // treated like an empty list.
        QTest::newRow("right 200 skipped, 5 held") << false << true << 2 << QList<int>{5, 200} << true;
        QTest::newRow("right 200 skipped, 5 missing") << true << false << 2 << QList<int>{5, 200} << false;
        QTest::newRow("only out of range") << false << false << 2 << QList<int>{124} << true;
    }
    void isAllowed()
    {
        QFETCH(bool, hold110);
        QFETCH(bool, hold5);
        QFETCH(int, user);
        QFETCH(QList<int>, rights);
        QFETCH(bool, allowed);
        sTestUsersBlock block;
        // Right 111 of user 2 and right 110 of user 0 are set in every row. They are neighbours by
        // bit and by user, so a lookup in the wrong place would turn the missing rows true.
        block.Active({0, 2}).Right(2, 110, hold110).Right(2, 5, hold5).Right(2, 111).Right(0, 110);
        SendBlock(block);
        LogCapture log;
        QCOMPARE(manager->isAllowed(user, rights), allowed);
        // Each right out of range is logged once. That holds for {5, 200} with 5 missing as well,
        // so the check may not stop at the first missing right before it has seen 200.
        for (int r : rights)
            if (r > 123)
                QCOMPARE(log.count(QStringLiteral("Permission out of range:%1 max:123").arg(r)), 1);
    }

    void isAllowedForCurrentUserFollowsTheLogin()
    {
        sTestUsersBlock block;
        block.Active({0, 2}).Right(2, 110);
        SendBlock(block);
        // User 0 is still current and holds no rights in this block; only user 2 has 110.
        QVERIFY(!manager->isAllowedForCurrentUser({110}));
        manager->setCurrentUserId(2);
        QVERIFY(manager->isAllowedForCurrentUser({110}));
    }

    void passwordMatches()
    {
        // The default block gives user 0 an empty password, which a null and an empty string must
        // both match.
        f->SendDefaultBlock();
        Settle();
        QVERIFY(manager->passwordMatches(0, QString()));
        QVERIFY(manager->passwordMatches(0, QStringLiteral("")));
        QVERIFY(!manager->passwordMatches(0, QStringLiteral("x")));

        LogCapture log;
        QVERIFY(!manager->passwordMatches(11, QStringLiteral("x")));
        QVERIFY(log.contains("passwordMatches UserId:11 invalid"));
        QVERIFY(!manager->passwordMatches(-1, QString()));

        // The text's Latin-1 bytes are hashed.
        Send(users::PasswordMessage(0, HashUserPassword("caf\xE9")));
        // The é has to be hashed as the single byte E9; as UTF-8 it would be the two bytes C3 A9,
        // and the hash would be taken over other input.
        QVERIFY(manager->passwordMatches(0, QStringLiteral(u"caf\u00e9")));
        QVERIFY(!manager->passwordMatches(0, QStringLiteral("caf")));
        QVERIFY(!manager->passwordMatches(0, QString()));
        // Neither the password nor the hash is logged.
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QStringLiteral("caf")), qPrintable(line));
    }

    void passwordOfInactiveUserWaitsForTheNextBlock()
    {
        sTestUsersBlock block;
        block.Active({0});
        SendBlock(block);
        // User 6 is inactive, so the driver caches this hash without a signal and the manager
        // doesn't learn of it; the block below brings it.
        Send(users::PasswordMessage(6, HashUserPassword("six")));
        QVERIFY(!manager->passwordMatches(6, QStringLiteral("six")));
        Send(users::ValueMessage(13, 6, 1));
        f->SendBlock(block.Active({6}).Password(6, HashUserPassword("six")));
        Settle();
        QVERIFY(manager->passwordMatches(6, QStringLiteral("six")));
    }

    void setCurrentUserRetargetsTheMirror()
    {
        // User 4 differs from user 0 in id, name and range but not in the active flag, which
        // decides which of the spies below may count.
        SendBlock(Block037().Active({4}).Name(4, "Monitors").Range(4, 5, 9));
        // The mirror object stays the same across a login and only shows another user, so this
        // pointer and the spies on it remain valid.
        cQtUser* current = manager->currentUser();
        QSignalSpy currentRights(manager.get(), &cQtUserPermissionManager::currentUserPermissionChangeSignal);
        QSignalSpy userRights(manager.get(), &cQtUserPermissionManager::userPermissionChangeSignal);
        QSignalSpy id(current, &cQtUser::userIdChanged);
        QSignalSpy value(current, &iQtMenuItemInterface::valueChanged);
        QSignalSpy name(current, &cQtUser::nameChanged);
        QSignalSpy active(current, &cQtUser::activeChanged);
        QSignalSpy from(current, &cQtUser::sceneRangeFromChanged);
        QSignalSpy to(current, &cQtUser::sceneRangeToChanged);

        manager->setCurrentUserId(4);
        QCOMPARE(currentRights.count(), 0);  // 4 was not the current user yet
        QCOMPARE(userRights.count(), 1);
        QCOMPARE(userRights[0][0].toInt(), 4);
        QCOMPARE(current->userId(), 4);
        QCOMPARE(current->name(), QStringLiteral("Monitors"));
        QCOMPARE(current->sceneRangeFrom(), 5);
        QCOMPARE(current->sceneRangeTo(), 9);
        QCOMPARE(id.count(), 1);
        QCOMPARE(value.count(), 1);
        QCOMPARE(name.count(), 1);
        QCOMPARE(active.count(), 0);  // both active
        QCOMPARE(from.count(), 1);
        QCOMPARE(to.count(), 1);
        QCOMPARE(manager->currentUser(), current);  // the same mirror object

        // Later renames of user 4 reach the mirror; the former target's don't.
        Send(users::NameMessage(4, "Stage"));
        QCOMPARE(name.count(), 2);
        QCOMPARE(current->name(), QStringLiteral("Stage"));
        QCOMPARE(current->buttonText(), QStringLiteral("Stage"));
        Send(users::NameMessage(3, "Other"));
        QCOMPARE(name.count(), 2);
        Send(users::ValueMessage(15, 4, 6));
        QCOMPARE(from.count(), 2);
        QCOMPARE(current->sceneRangeFrom(), 6);

        // Again 4: now the current user's rights signal too, and the mirror
        // shows nothing new.
        manager->setCurrentUserId(4);
        QCOMPARE(currentRights.count(), 1);
        QCOMPARE(userRights.count(), 2);
        QCOMPARE(id.count(), 1);
        QCOMPARE(name.count(), 2);
    }

    void retargetSignalsAnEmptyNameToo()
    {
        sTestUsersBlock block = Block037();
        block.Name(3, "");
        SendBlock(block);
        // The mirror goes from Admin to an empty name. That is a change like any other and has to
        // be signalled.
        QSignalSpy name(manager->currentUser(), &cQtUser::nameChanged);
        manager->setCurrentUserId(3);
        QCOMPARE(manager->currentUser()->name(), QString());
        QCOMPARE(name.count(), 1);
    }

    void setCurrentUserReloadsRights()
    {
        SendBlock(Block037());
        sTestUsersBlock words;
        words.Right(0, 110);
        // The rights reach the driver; the manager takes them at the login
        // even before its own slot has run.
        f->Send(users::RightsMessage(3, words.Record(0)));
        // There was no Settle() after the send, so the manager still answers from its own older
        // copy of the rights.
        QVERIFY(!manager->isAllowed(3, {110}));
        manager->setCurrentUserId(3);
        QVERIFY(manager->isAllowed(3, {110}));
        QVERIFY(manager->isAllowedForCurrentUser({110}));
        Settle();
    }

    void rightsChangeOfCurrentUserIsAnnounced()
    {
        SendBlock(Block037());
        manager->setCurrentUserId(7);
        QSignalSpy currentRights(manager.get(), &cQtUserPermissionManager::currentUserPermissionChangeSignal);
        QSignalSpy userRights(manager.get(), &cQtUserPermissionManager::userPermissionChangeSignal);
        sTestUsersBlock words;
        words.Right(0, 44);
        Send(users::RightsMessage(3, words.Record(0)));
        QCOMPARE(currentRights.count(), 0);
        QCOMPARE(userRights.count(), 1);
        Send(users::PermissionsLibraryRecall(7, words.Record(0)));
        QCOMPARE(currentRights.count(), 1);
        QCOMPARE(userRights.count(), 2);
        QCOMPARE(userRights[1][0].toInt(), 7);
        QVERIFY(manager->isAllowedForCurrentUser({44}));
    }

    void loginOnTheWire()
    {
        // No block has come, so user 4 isn't active; the login goes out all the same. The message
        // is seven bytes with the user in the fourth, and the frame is that message behind an F7.
        manager->setCurrentUserId(4);
        QCOMPARE(f->network.count(), 0);
        f->TickA();
        QCOMPARE(f->network.count(), 1);
        QCOMPARE(Bytes(f->network.messages()[0]), Bytes({0x23, 0x23, 0x13, 0x04, 0x00, 0x00, 0x00}));
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x23, 0x23, 0x13, 0x04, 0x00, 0x00, 0x00})}));
    }

    void twoLoginsBeforeATickLeaveInCallOrder()
    {
        manager->setCurrentUserId(4);
        manager->setCurrentUserId(2);
        f->TickA();
        // A second login doesn't replace the first one in the queue. Both frames leave on one
        // tick, 4 and then 2, so the last one sent agrees with the mirror.
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x23, 0x23, 0x13, 0x04, 0x00, 0x00, 0x00}),
                                                         Bytes({0xF7, 0x23, 0x23, 0x13, 0x02, 0x00, 0x00, 0x00})}));
        QCOMPARE(manager->currentUser()->userId(), 2);
    }

    void unknownUserIsNotLoggedIn()
    {
        QSignalSpy userRights(manager.get(), &cQtUserPermissionManager::userPermissionChangeSignal);
        // An id outside 0 to 10 must leave no trace: nothing queued, no rights signal, and the
        // mirror still on user 0.
        manager->setCurrentUserId(11);
        manager->setCurrentUserId(-1);
        f->TickA();
        QCOMPARE(f->network.count(), 0);
        QCOMPARE(userRights.count(), 0);
        QCOMPARE(manager->currentUser()->userId(), 0);
    }

    void sceneRangeOfAdministratorReachesTheUser()
    {
        f->SendDefaultBlock();
        Settle();
        QCOMPARE(manager->User(0)->sceneRangeTo(), 299);
        // The driver doesn't cache a range change of user 0, so the 150 can reach the manager only
        // by the signal's own value.
        Send(users::ValueMessage(16, 0, 150));
        QCOMPARE(manager->User(0)->sceneRangeTo(), 150);
        Send(users::ValueMessage(15, 12, 3));  // ignored
    }

    // Names are Latin-1 on both roads: a full sync and a rename.
    void namesAreLatin1()
    {
        SendBlock(Block037().Name(3, "Andr\xE9"));
        QCOMPARE(manager->User(3)->name(), QStringLiteral(u"Andr\u00e9"));
        QCOMPARE(manager->User(3)->Latin1Name(), QByteArray("Andr\xE9"));
        Send(users::NameMessage(3, "Ren\xE9"
                                   "e"));
        QCOMPARE(manager->User(3)->name(), QStringLiteral(u"Ren\u00e9e"));
        QCOMPARE(manager->User(3)->Latin1Name(), QByteArray("Ren\xE9"
                                                            "e"));
    }

    void permissionStrings_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("0") << 0 << "None"
                           << "USER_PERMISSION_NONE";
        // The key has three Ts because the enum spells it so. keyToValue gives -1 for a key it
        // doesn't know, so the spelling must match in both places.
        QTest::newRow("50") << 50 << "Network Settings"
                            << "USER_PERMISSION_NETWORK_SETTTINGS";
        // The mix keys run from MIX_01 at right 52 to MIX_50 at 101, so the key number is the
        // right minus 51: 68 gives 17 and 84 gives 33. The layer keys follow, from BANK_SEL_1 at
        // 102 to BANK_SEL_8 at 109.
        QTest::newRow("52") << 52 << "Group 1"
                            << "USER_PERMISSION_MIX_01";
        QTest::newRow("68") << 68 << "Aux 1"
                            << "USER_PERMISSION_MIX_17";
        QTest::newRow("84") << 84 << "Main"
                            << "USER_PERMISSION_MIX_33";
        QTest::newRow("85") << 85 << "Main R"
                            << "USER_PERMISSION_MIX_34";
        QTest::newRow("86") << 86 << "PAFL"
                            << "USER_PERMISSION_MIX_35";
        QTest::newRow("94") << 94 << "FX Send 8"
                            << "USER_PERMISSION_MIX_43";
        QTest::newRow("101") << 101 << "Matrix 7"
                             << "USER_PERMISSION_MIX_50";
        QTest::newRow("102") << 102 << "Layer A"
                             << "USER_PERMISSION_BANK_SEL_1";
        QTest::newRow("109") << 109 << "Layer H"
                             << "USER_PERMISSION_BANK_SEL_8";
        QTest::newRow("110") << 110 << "Norvik"
                             << "USER_PERMISSION_APP_NORVIK";
        QTest::newRow("113") << 113 << "Sync Pull"
                             << "USER_PERMISSION_DATASYNC_PULL";
        QTest::newRow("123") << 123 << "Faders Screen"
                             << "USER_PERMISSION_SCREEN_ACCESS_FADERS";
    }
    void permissionStrings()
    {
        QFETCH(int, right);
        QFETCH(QString, text);
        QFETCH(QString, key);
        // One text for each right from 0 to 123. The list index is the right itself, so a text
        // inserted or dropped in the middle shifts all later ones.
        QCOMPARE(manager->permissionStrings().size(), 124);
        QCOMPARE(manager->permissionStrings()[right], text);
        QCOMPARE(manager->property("permissionStrings").toStringList()[right], text);
        const QMetaEnum rights = QMetaEnum::fromType<cQtUserPermissionManager::eQmlUserPermissions>();
        QCOMPARE(rights.keyToValue(key.toLatin1().constData()), right);
    }

    void rightsEnumeration()
    {
        const QMetaEnum rights = QMetaEnum::fromType<cQtUserPermissionManager::eQmlUserPermissions>();
        // The 124 rights plus the closing NUMBER_OF_USER_PERMISSIONS. The loop below shows that
        // the rights stand in order without a gap, which the text list depends on, since it is
        // indexed by right.
        QCOMPARE(rights.keyCount(), 125);
        for (int i = 0; i < 124; ++i)
            QCOMPARE(rights.value(i), i);
        QCOMPARE(rights.keyToValue("NUMBER_OF_USER_PERMISSIONS"), 124);
        QCOMPARE(manager->appPermission(), 110);
        QCOMPARE(manager->property("appPermission").toInt(), 110);
    }

    void userAsMenuItem()
    {
        SendBlock(Block037().Name(4, "Monitors"));
        cQtUser* user = manager->User(4);
        QCOMPARE(user->buttonText(), QStringLiteral("Monitors"));
        QCOMPARE(user->value(), 4);
        QCOMPARE(user->enabled(), false);
        QCOMPARE(user->toString(), QStringLiteral("id:4 name:Monitors active:0"));
        QCOMPARE(user->type(), 0);
        QCOMPARE(user->itemKind(), 0);
        QCOMPARE(user->subtext(), QString());
        QCOMPARE(user->imageSource(), QString());
        QVERIFY(!user->childObject());

        QSignalSpy text(user, &iQtMenuItemInterface::buttonTextChanged);
        QSignalSpy enabled(user, &iQtMenuItemInterface::enabledChanged);
        Send(users::ValueMessage(13, 4, 1));
        QCOMPARE(enabled.count(), 1);
        Send(users::NameMessage(4, "Stage"));
        QCOMPARE(text.count(), 1);
        QCOMPARE(user->toString(), QStringLiteral("id:4 name:Stage active:1"));

        // The item interface changes nothing.
        user->setButtonText(QStringLiteral("x"));
        user->setValue(9);
        user->setEnabled(false);
        user->setType(3);
        user->setSubtext(QStringLiteral("s"));
        user->SwapTexts();
        QCOMPARE(user->buttonText(), QStringLiteral("Stage"));
        QCOMPARE(user->value(), 4);
        QCOMPARE(user->enabled(), true);
        QCOMPARE(user->type(), 0);
        QCOMPARE(user->subtext(), QString());
    }

    // Nothing QML can read or hear carries a password or its hash.
    void passwordHashNeverReachesQml()
    {
        SendBlock(Block037().Password(3, 0xDEADBEEF));
        // These are the four types whose meta-objects are searched by name and by type. The counts
        // used below include inherited members, so the base classes are covered too.
        const QList<const QMetaObject*> types = {&cQtUser::staticMetaObject, &cQtCurrentUser::staticMetaObject,
                                                 &cQtUserPermissionManager::staticMetaObject,
                                                 &cQtUserPermissionDriver::staticMetaObject};
        auto wide = [](const QByteArray& t) { return t == "ULONG" || t == "ulong" || t.contains("unsigned"); };
        for (const QMetaObject* type : types)
        {
            for (int i = 0; i < type->propertyCount(); ++i)
            {
                const QString name = QString::fromLatin1(type->property(i).name()).toLower();
                QVERIFY2(!name.contains(QStringLiteral("hash")) && !name.contains(QStringLiteral("password")),
                         type->property(i).name());
                QVERIFY2(!wide(type->property(i).typeName()), type->property(i).name());
            }
            for (int i = 0; i < type->methodCount(); ++i)
            {
                const QMetaMethod m = type->method(i);
                // moc marks signals as public, so they stay in the check along with public slots
                // and invokable methods.
                if (m.access() != QMetaMethod::Public)
                    continue;
                // Only answers and user ids: no hash-like value leaves.
                QVERIFY2(!QString::fromLatin1(m.name()).toLower().contains(QStringLiteral("hash")),
                         m.methodSignature().constData());
                QVERIFY2(!wide(m.typeName()), m.methodSignature().constData());
                for (const QByteArray& t : m.parameterTypes())
                    QVERIFY2(!wide(t), m.methodSignature().constData());
            }
        }
        // Nor does any role of the picker.
        const QHash<int, QByteArray> roles = manager->userNameModel()->items()->roleNames();
        for (const QByteArray& role : roles)
            QVERIFY2(!role.toLower().contains("hash") && !role.toLower().contains("password"), role.constData());
        // Row 1 is user 3, the one whose hash was set to 0xDEADBEEF above, so each role is asked
        // for the very value that must not appear.
        const QModelIndex row = manager->userNameModel()->items()->index(1);
        for (int role : roles.keys())
        {
            const QVariant v = manager->userNameModel()->items()->data(row, role);
            // The conversion also catches the hash if it came as another number type, such as
            // qint64, or as decimal text.
            QVERIFY(!(v.canConvert<qulonglong>() && v.toULongLong() == 0xDEADBEEF));
        }
    }

    // Offline: the default users block, as the offline sync delivers it.
    void offlineDefaultBlock()
    {
        f->SendDefaultBlock();
        Settle();
        QCOMPARE(ListedIds(*manager), QList<int>({0}));
        QCOMPARE(manager->userNameModel()->items()->get(0)->property("buttonText").toString(), QStringLiteral("Admin"));
        QCOMPARE(manager->userNameModel()->currentIndex(), 0);
        QVERIFY(manager->isActiveUser(0));
        QVERIFY(manager->passwordMatches(0, QString()));
        QVERIFY(manager->isAllowed(0, {manager->appPermission()}));
        QVERIFY(!manager->isActiveUser(1));
        // The default block names users it leaves inactive, so the name alone says nothing about
        // being listed.
        QCOMPARE(manager->User(1)->name(), QStringLiteral("User 1"));
    }

    // The console's block through the ring, with the real dispatch and tick
    // threads; the login leaves on the tick thread's tick A.
    void threaded()
    {
        f->StartThreads();
        sTestUsersBlock block = Block037();
        QVERIFY(f->FromConsole(users::BlockMessage(block.bytes)));
        // The block crosses the dispatch thread and then the event loop, so the result is polled
        // for rather than checked once.
        QTRY_COMPARE_WITH_TIMEOUT(ListedIds(*manager), QList<int>({0, 3, 7}), 5000);
        QVERIFY(f->FromConsole(users::ValueMessage(13, 5, 1)));
        QTRY_COMPARE_WITH_TIMEOUT(ListedIds(*manager), QList<int>({0, 3, 5, 7}), 5000);
        manager->setCurrentUserId(5);
        QTRY_COMPARE_WITH_TIMEOUT(f->network.count(), 1, 5000);
        QCOMPARE(f->network.frames()[0], Bytes({0xF7, 0x23, 0x23, 0x13, 0x05, 0x00, 0x00, 0x00}));
        manager.reset();  // under the global lock, while the dispatch thread runs
        f->StopThreads();
    }

    // The dispatch thread changes users while the GUI thread reads the
    // driver's cache and logs in: every change arrives, nothing blocks.
    void changesWhileTheGuiReads()
    {
        f->StartThreads();
        sTestUsersBlock block = Block037();
        QVERIFY(f->FromConsole(users::BlockMessage(block.bytes)));
        sTestUsersBlock words;
        words.Right(0, 110);
        constexpr int kRounds = 300;
        for (int i = 0; i < kRounds; ++i)
        {
            // Round 0 is user 1, round 9 is user 10, then it starts over. Since ten is even, a
            // user sees only odd or only even rounds: user 2 is set active each time, user 1
            // inactive each time, and the end state doesn't depend on the thread timing.
            const UBYTE user = UBYTE(1 + i % 10);
            QVERIFY(PostMessageToSystem(users::ValueMessage(13, user, UWORD(i & 1))));
            QVERIFY(PostMessageToSystem(users::RightsMessage(user, words.Record(0))));
            QVERIFY(PostMessageToSystem(users::NameMessage(user, (i & 1) ? "Odd" : "Even")));
            (void)manager->driver()->UserRights(user);
            (void)manager->driver()->CachedUserNameForId(user);
            // Rounds 0, 50, 100, 150, 200 and 250, each with user 1. Logging in the same user
            // again still sends a message, so six must arrive.
            if (i % 50 == 0)
                manager->setCurrentUserId(user);
            QCoreApplication::processEvents();
        }
        // Even once the dispatch is idle, the manager's slots may still be pending in this
        // thread's event loop, hence the polling below.
        QVERIFY(f->WaitIdle());
        // The last round of each user: odd rounds (users 2, 4 ... 10)
        // activate, even ones deactivate; every user got the rights.
        QTRY_COMPARE_WITH_TIMEOUT(ListedIds(*manager), QList<int>({0, 2, 4, 6, 8, 10}), 5000);
        for (int user = 1; user <= 10; ++user)
            QVERIFY(manager->isAllowed(user, {110}));
        QTRY_COMPARE_WITH_TIMEOUT(f->network.count(), kRounds / 50, 5000);
        manager.reset();
        f->StopThreads();
    }

    void destructionClearsMirrorThenDriver()
    {
        QStringList events;
        // A raw pointer for the slots below: unique_ptr::reset clears its own pointer before it
        // deletes the object, so manager.get() would be null by the time the signals come.
        cQtUserPermissionManager* m = manager.get();
        // Taken now because m->driver() is null already when driverChanged comes; after the reset
        // it is only a key for Listings and must not be dereferenced.
        const cQtUserPermissionDriver* driver = m->driver();
        connect(m, &cQtUserPermissionManager::currentUserChanged, this,
                [&] { events << QStringLiteral("currentUser:%1").arg(m->currentUser() ? "set" : "null"); });
        connect(m, &cQtUserPermissionManager::driverChanged, this,
                [&] {
                    // Runs inside the manager's destructor. The 18 entries are the driver's full
                    // set of registrations, so none has been dropped at that moment.
                    events << QStringLiteral("driver:%1 listed:%2")
                                  .arg(m->driver() ? "set" : "null")
                                  .arg(f->Listings(driver).size());
                });
        manager.reset();
        // The driver is still registered when its change signal leaves, and
        // gone from every list after.
        QCOMPARE(events, QStringList({"currentUser:null", "driver:null listed:18"}));
        QVERIFY(f->Listings(driver).empty());
    }
};

QTEST_GUILESS_MAIN(tst_userpermissionmanager)
#include "tst_userpermissionmanager.moc"
