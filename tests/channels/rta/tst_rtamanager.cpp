// The analysers' core drivers and managers over the family hub with the
// channel manager's strips: the messages each action sends (on the recording
// network hook at the next tick), how the console's status and recalls come
// back, the follow right, and the two menus.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "channels/rta/rtamanager.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/selectionmanager.h"
#include "services/connection/connectionmanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/users/userpermissionmanager.h"
#include "services/users/usersfixture.h"
#include "support/logcapture.h"

namespace
{

// Button texts in row order, so a comparison checks the order of the rows as well as their
// wording.
QStringList Texts(const cMenuModel* menu)
{
    QStringList out;
    for (const iQtMenuItemInterface* item : menu->items()->items())
        out << item->buttonText();
    return out;
}

// Row values in row order. A row number and its value differ in these menus: in RTA 0's mode menu,
// row 1 carries value 2.
QList<int> Values(const cMenuModel* menu)
{
    QList<int> out;
    for (const iQtMenuItemInterface* item : menu->items()->items())
        out << item->value();
    return out;
}

}  // namespace

// Each test builds one or two managers over a fresh hub, acts on them through the core driver, the
// menus or a console message, then compares what Sent() returns. The hub, channel manager, user
// permissions and connection are rebuilt around every test, while the follow setting lives in a
// process-wide instance and has to be put back by hand. Managers borrow the fixture's objects, so
// a test releases them through Delete() before cleanup() runs.
class tst_rtamanager : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<cUsersFixture> mHub;
    std::unique_ptr<cChannelManager> mChannels;
    std::unique_ptr<cQtUserPermissionManager> mUsers;
    std::unique_ptr<cConnectionManager> mConnection;

    cSelectionManager* Selection() { return mChannels->selected(); }
    void Select(int globalIndex) { Selection()->setChannel(mChannels->GetAudioChannelByIndex(globalIndex)); }
    // The manager gets raw pointers to the connection, channels and users, so it must be gone
    // before cleanup() resets them.
    std::unique_ptr<cRTAManager> Manager(UBYTE index)
    {
        return std::make_unique<cRTAManager>(index, mConnection.get(), mChannels.get(), mUsers.get());
    }
    // Taken by reference so that the destructor runs here, while the net lock is held, and the
    // caller's pointer is left null.
    void Delete(std::unique_ptr<cRTAManager>& m)
    {
        cCMNetLocker lock;
        m.reset();
    }
    // The payloads sent to the console since the last call, after one tick.
    QStringList Sent()
    {
        // The tick comes first because messages reach the recording hook at a tick. Clearing the
        // hook afterwards means that the next call reports just what was sent in between; calling
        // Sent() and ignoring its result therefore drains the hook before the step under test.
        mHub->TickA();
        QStringList out;
        for (const cCMNetMessage& m : mHub->network.messages())
            out << QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(m.GetData()), int(m.GetLength())).toHex(' ').toUpper());
        mHub->network.clear();
        return out;
    }
    void FromConsole(const cCMNetMessage& m)
    {
        mHub->FromConsole(m);
        // Runs the events the message posted, so a test can check the driver and menus as soon as
        // this returns.
        QCoreApplication::processEvents();
    }
    // One shared instance serves every test, so a value left by one test would be seen by the
    // next; init() sets it to false.
    static cPersistentSettingBool* FollowSetting() { return cPersistentLocalSettings::Instance()->rtaFollowMe(); }

private slots:
    void initTestCase()
    {
        // Points the settings at the temporary directory before anything here asks for the
        // settings instance, which keeps the user's own configuration out of the tests.
        qputenv("XDG_CONFIG_HOME", mStore.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikRtaTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_rtamanager"));
    }
    void init()
    {
        mHub = std::make_unique<cUsersFixture>();
        mChannels = std::make_unique<cChannelManager>(&mHub->Hub().BoxInfo());
        mUsers = std::make_unique<cQtUserPermissionManager>();
        // The real connection manager, offline as it starts.
        mConnection = std::make_unique<cConnectionManager>(nullptr, nullptr);
        QVERIFY(mConnection->offlineMode());
        // Set before the managers exist, so each test starts from "not following" whatever the
        // test before it left behind.
        FollowSetting()->setValue(false);
        // Channel 0 is the known starting selection. Sent() then throws away whatever the setup
        // and this selection queued, so the first comparison in a test sees its own messages.
        Select(0);
        Sent();
    }
    void cleanup()
    {
        // Declared first and therefore released last: the whole teardown, the hub included,
        // happens under the lock. The hub goes last because the channel manager was built on its
        // BoxInfo.
        cCMNetLocker lock;
        mUsers.reset();
        mChannels.reset();
        mConnection.reset();
        mHub.reset();
    }

    void startState()
    {
        // Selected before the managers are built, so RTA 1, which starts in mode 1, has to pick up
        // channel 4 from the existing selection and not from a change signal. RTA 0 starts in mode
        // 0 with Main LR as its source.
        Select(4);
        auto rta0 = Manager(0);
        auto rta1 = Manager(1);
        QCOMPARE(int(rta0->rtaCoreDriver()->FollowMode()), 0);
        QCOMPARE(int(rta1->rtaCoreDriver()->FollowMode()), 1);
        QCOMPARE(int(rta1->rtaCoreDriver()->RtaChannel()), 4);
        QCOMPARE(rta1->rtaCoreDriver()->selectedIsCurrent(), true);
        QCOMPARE(rta0->rtaSourceChannel(), static_cast<cChannel*>(mChannels->mainLRChannel()));
        // Building the managers must not send anything to the console.
        QCOMPARE(Sent(), QStringList());
        // The first three entries are the update and recall messages that recalls() feeds in. The
        // two on 52 carry index 1, so this driver listens to its own analyser's messages and not
        // to those of RTA 0.
        QCOMPARE(mHub->Listings(rta1->rtaCoreDriver()),
                 (std::vector<sListing>{{0, 19, 0}, {2, 2, 0}, {2, 3, 0}, {52, 12, 1}, {52, 18, 1}}));
        Delete(rta0);
        Delete(rta1);
    }

    // The first row depends on the analyser: mode 0 for RTA 0, mode 1 for RTA 1. "Fixed Ch" is
    // mode 2 for both, at row 1.
    void modeMenus()
    {
        auto rta0 = Manager(0);
        auto rta1 = Manager(1);
        QCOMPARE(rta0->rtaModeModel()->modelName(), QStringLiteral("RTAModeModel"));
        QCOMPARE(Texts(rta0->rtaModeModel()), (QStringList{"PAFL", "Fixed Ch"}));
        QCOMPARE(Values(rta0->rtaModeModel()), (QList<int>{0, 2}));
        QCOMPARE(Texts(rta1->rtaModeModel()), (QStringList{"Selected Ch", "Fixed Ch"}));
        QCOMPARE(Values(rta1->rtaModeModel()), (QList<int>{1, 2}));
        QCOMPARE(rta1->rtaModeModel()->currentIndex(), 0);
        Delete(rta0);
        Delete(rta1);
    }

    // "None", then configured inputs, groups, auxes, Main LR and configured
    // matrices, each valued by its global index.
    void channelMenu()
    {
        auto rta = Manager(0);
        const cMenuModel* menu = rta->rtaChannelModel();
        QCOMPARE(menu->modelName(), QStringLiteral("RTAChannelModel"));
        // 255 stands for "no channel" and belongs to the "None" row, ahead of the real channels.
        QList<int> expected{255};
        for (auto* list : {mChannels->configuredInputChannels(), mChannels->configuredGroupChannels(),
                           mChannels->configuredAuxChannels()})
            for (const cChannel* c : list->items())
                expected << c->channelIndex();
        expected << mChannels->mainLRChannel()->channelIndex();
        for (const cChannel* c : mChannels->configuredMatrixChannels()->items())
            expected << c->channelIndex();
        QCOMPARE(Values(menu), expected);
        QCOMPARE(Texts(menu).first(), QStringLiteral("None"));
        // The expected list comes from the same channel manager as the menu, so empty lists on
        // both sides would still compare equal. These fixed indices rule that out.
        QVERIFY(expected.contains(0));
        QVERIFY(expected.contains(104));  // Main LR
        // Main LR is the source at start: its row is current.
        QCOMPARE(menu->CurrentValue(), 104);
        Delete(rta);
    }

    void settingDrivers_data()
    {
        QTest::addColumn<int>("rta");
        QTest::newRow("RTA 0") << 0;
        QTest::newRow("RTA 1") << 1;
    }
    void settingDrivers()
    {
        QFETCH(int, rta);
        auto m = Manager(UBYTE(rta));
        const QList<cParamDriver*> drivers{m->rtaBiasDriver(),       m->rtaAvgDriver(),     m->rtaMaxDriver(),
                                           m->rtaOpacityDriver(),    m->rtaBarLineDriver(), m->rtaFreqWeightDriver(),
                                           m->rtaStereoModeDriver(), m->rtaPeakModeDriver()};
        // Paired with the drivers by position: the bias driver is parameter 22, the average driver
        // 19, and so on to the peak mode driver at 26. All share destination 52, and both the
        // channel and the inform index are the analyser's number.
        const QList<int> params{22, 19, 20, 21, 25, 24, 13, 26};
        for (int i = 0; i < drivers.size(); ++i)
        {
            QCOMPARE(int(drivers[i]->GetParam()), params[i]);
            QCOMPARE(int(drivers[i]->GetDest()), 52);
            QCOMPARE(int(drivers[i]->GetChannel()), rta);
            QCOMPARE(int(drivers[i]->GetInformIndex()), rta);
        }
        Delete(m);
    }

    void modeAndChannelMessages()
    {
        auto rta1 = Manager(1);
        Select(3);
        Sent();
        // Offline: mode 1 sends only the mode and channel.
        rta1->rtaCoreDriver()->SetFollowMode(1, 255);
        // Passing 255 makes the driver use the selection, here channel 3. After the leading 34 34
        // come 12 for the mode and channel message, 01 for the analyser, 03 for the channel and 01
        // for the mode.
        QCOMPARE(Sent(), QStringList{"34 34 12 01 03 01 00"});
        QCOMPARE(FollowSetting()->value(), false);
        // Mode 2 takes the channel it is given. The source becomes 9 while 3 stays selected, so
        // selectedIsCurrent turns false.
        rta1->rtaCoreDriver()->SetFollowMode(2, 9);
        QCOMPARE(Sent(), QStringList{"34 34 12 01 09 02 00"});
        QCOMPARE(rta1->rtaCoreDriver()->selectedIsCurrent(), false);
        QCOMPARE(rta1->rtaChannelModel()->CurrentValue(), 9);
        // Changing just the channel uses message 11, which leaves the mode byte at 00. Channel 3
        // is also the selected one, so selectedIsCurrent is true again.
        rta1->rtaCoreDriver()->SetFixedChannel(3);
        QCOMPARE(Sent(), QStringList{"34 34 11 01 03 00 00"});
        QCOMPARE(rta1->rtaCoreDriver()->selectedIsCurrent(), true);
        Delete(rta1);
    }

    // A user holding the follow right chooses "Selected Ch": online,
    // "RTAFollowMe" is set and the follow request goes before the mode and
    // channel; offline only the mode and channel go.
    void followRequestWithTheRight_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("offline") << false << QStringList{"34 34 12 01 06 01 00"};
        QTest::newRow("online") << true << QStringList{"34 34 0E 01 06 01 00", "34 34 12 01 06 01 00"};
    }
    void followRequestWithTheRight()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, sent);
        mConnection->normalConnection()->setIsOffline(!online);
        QCOMPARE(mConnection->offlineMode(), !online);
        sTestUsersBlock block;
        block.Active({0}).Right(0, cQtUserPermissionManager::USER_PERMISSION_RTA_FOLLOW);
        mHub->SendBlock(block);
        Settle();
        // Confirms that the right has arrived before the test relies on it; otherwise a missing
        // follow request could come from the user block and not from the manager.
        QVERIFY(mUsers->isAllowed(0, {cQtUserPermissionManager::USER_PERMISSION_RTA_FOLLOW}));
        auto rta1 = Manager(1);
        QSignalSpy following(rta1->rtaCoreDriver(), &cRTACoreDriver::rtaFollowingMeChanged);
        Select(6);
        Sent();
        // setFollowMode() takes a menu row, not a mode. For RTA 1 the value FOLLOW_SELECTED sits
        // at row 0, so the mode has to be looked up first.
        rta1->setFollowMode(rta1->rtaModeModel()->indexForValue(cRTACoreDriver::FOLLOW_SELECTED));
        QCOMPARE(FollowSetting()->value(), online);
        QCOMPARE(rta1->rtaCoreDriver()->rtaFollowingMe(), online);
        QCOMPARE(following.count(), online ? 1 : 0);
        QCOMPARE(Sent(), sent);
        Delete(rta1);
    }

    void followRequestWithoutTheRight()
    {
        // Online, so the missing right is the one thing that holds the follow request back. The
        // message carries channel 00 because init() selected channel 0.
        mConnection->normalConnection()->setIsOffline(false);
        sTestUsersBlock block;
        block.Active({0});
        mHub->SendBlock(block);
        Settle();
        auto rta1 = Manager(1);
        rta1->rtaCoreDriver()->SetFollowMode(1, 255);
        QCOMPARE(Sent(), QStringList{"34 34 12 01 00 01 00"});
        QCOMPARE(FollowSetting()->value(), false);
        Delete(rta1);
    }

    void writingFollowingMe()
    {
        auto rta0 = Manager(0);
        Select(8);
        Sent();
        // Writing the property sends the follow request directly, even though the connection is
        // offline here and no right was granted; those two conditions belong to choosing the mode.
        // Switching it off again sends nothing.
        rta0->rtaCoreDriver()->setRtaFollowingMe(true);
        QCOMPARE(FollowSetting()->value(), true);
        QCOMPARE(Sent(), QStringList{"34 34 0E 00 08 01 00"});
        rta0->rtaCoreDriver()->setRtaFollowingMe(false);
        QCOMPARE(Sent(), QStringList());
        // The setting changed elsewhere reaches the driver.
        QSignalSpy following(rta0->rtaCoreDriver(), &cRTACoreDriver::rtaFollowingMeChanged);
        FollowSetting()->setValue(true);
        QCOMPARE(rta0->rtaCoreDriver()->rtaFollowingMe(), true);
        // One signal shows that the driver had gone back to false before the setting was changed
        // from outside.
        QCOMPARE(following.count(), 1);
        Delete(rta0);
    }

    // RTA 1 following the selection: every selection sends its channel.
    void followingTheSelection()
    {
        FollowSetting()->setValue(true);
        auto rta1 = Manager(1);
        QSignalSpy current(rta1->rtaCoreDriver(), &cRTACoreDriver::selectedIsCurrentChanged);
        Select(5);
        // This message carries the channel in its last byte: 01 is the analyser and the closing 05
        // the new selection.
        QCOMPARE(Sent(), QStringList{"34 34 10 01 00 01 05"});
        QCOMPARE(rta1->rtaCoreDriver()->selectedIsCurrent(), true);
        // The source moves together with the selection, so the flag is true before and after and
        // no change is reported.
        QCOMPARE(current.count(), 0);
        QCOMPARE(int(rta1->rtaCoreDriver()->RtaChannel()), 5);
        QCOMPARE(rta1->rtaChannelModel()->CurrentValue(), 5);
        QCOMPARE(rta1->rtaSourceChannel(), static_cast<cChannel*>(mChannels->GetAudioChannelByIndex(5)));
        Delete(rta1);
    }

    // RTA 0 fixed on input 3: another selection flips selectedIsCurrent and
    // sends nothing.
    void fixedIgnoresTheSelection()
    {
        // The follow setting is on to show that a fixed analyser ignores it. Selecting 3 first
        // makes the fixed and selected channels equal, so the later move to 7 is a real change
        // from true to false.
        FollowSetting()->setValue(true);
        auto rta0 = Manager(0);
        rta0->rtaCoreDriver()->SetFollowMode(2, 3);
        Select(3);
        Sent();
        QCOMPARE(rta0->rtaCoreDriver()->selectedIsCurrent(), true);
        QSignalSpy current(rta0->rtaCoreDriver(), &cRTACoreDriver::selectedIsCurrentChanged);
        Select(7);
        QCOMPARE(Sent(), QStringList());
        QCOMPARE(rta0->rtaCoreDriver()->selectedIsCurrent(), false);
        QCOMPARE(current.count(), 1);
        Delete(rta0);
    }

    void statusFromTheConsole()
    {
        auto rta0 = Manager(0);
        // The third argument is the analyser. This status is for index 1, so RTA 0 must keep mode
        // 0; the same values addressed to index 0 are then taken over.
        FromConsole(Param7(DEST_RTA, 12, 1, 9, 2));  // the other analyser
        QCOMPARE(int(rta0->rtaCoreDriver()->FollowMode()), 0);
        FromConsole(Param7(DEST_RTA, 12, 0, 9, 2));  // byte 4 channel 9, byte 5 mode 2
        QCOMPARE(int(rta0->rtaCoreDriver()->FollowMode()), 2);
        QCOMPARE(int(rta0->rtaCoreDriver()->RtaChannel()), 9);
        QCOMPARE(rta0->rtaModeModel()->CurrentValue(), 2);
        QCOMPARE(rta0->rtaChannelModel()->CurrentValue(), 9);
        Delete(rta0);
    }

    // All four messages rebuild the channel menu, but just two of them also make the driver ask
    // the console for its status. For destination 0, parameter 19, the value decides: 1 asks, 2
    // does not.
    void recalls_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<unsigned>("value");
        QTest::addColumn<bool>("asks");
        QTest::newRow("show-type update") << 0 << 19 << 1u << true;
        QTest::newRow("other update") << 0 << 19 << 2u << false;
        QTest::newRow("show recall") << 2 << 2 << 0u << true;
        QTest::newRow("scene recall") << 2 << 3 << 0u << false;
    }
    void recalls()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(unsigned, value);
        QFETCH(bool, asks);
        auto rta1 = Manager(1);
        QSignalSpy rebuilt(rta1.get(), &cRTAManager::rtaChannelModelChanged);
        {
            // The message is handed to the driver under the net lock. The braces release it before
            // the wait below, which keeps the event loop running until the rebuild is reported.
            cCMNetLocker lock;
            cCMNetMessage m = ParamLong(UBYTE(dest), UBYTE(param), value);
            rta1->rtaCoreDriver()->EntrypointMessage(m);
        }
        QTRY_COMPARE_WITH_TIMEOUT(rebuilt.count(), 1, 1000);
        QCOMPARE(Sent(), asks ? QStringList{"34 34 1B 01 00 00 00"} : QStringList());
        Delete(rta1);
    }

    void invalidModeLogged()
    {
        auto rta1 = Manager(1);
        LogCapture log;
        // Mode 0 is not in RTA 1's menu, whose values are 1 and 2. The call is logged, the mode
        // row stays where it was, and channel 255 selects "None", which leaves no source channel.
        rta1->UpdateModelsSlot(0, 255);
        QVERIFY(log.contains(QStringLiteral("cRTAManager::UpdateModelsSlot() Invalid Mode Selected: 0")));
        QCOMPARE(rta1->rtaModeModel()->currentIndex(), 0);
        QCOMPARE(rta1->rtaChannelModel()->currentIndex(), 0);  // "None"
        QCOMPARE(rta1->rtaSourceChannel(), nullptr);
        Delete(rta1);
    }

    void menuInvokables()
    {
        auto rta0 = Manager(0);
        // The mode menu has rows 0 and 1, so -1 and 2 lie just outside it and must send nothing.
        rta0->setFollowMode(-1);
        rta0->setFollowMode(2);
        QCOMPARE(Sent(), QStringList());
        // The channel menu has to be set first, because choosing "Fixed Ch" reads the channel from
        // its current row. Global index 2 is turned into a row here and comes back as the channel
        // byte 02, followed by mode 02.
        rta0->rtaChannelModel()->setCurrentIndex(rta0->rtaChannelModel()->indexForValue(2));
        rta0->setFollowMode(1);  // "Fixed Ch" with the menu's channel
        QCOMPARE(Sent(), QStringList{"34 34 12 00 02 02 00"});
        rta0->rtaChannelModel()->setCurrentIndex(rta0->rtaChannelModel()->indexForValue(10));
        // The argument does not reach the wire: the message carries 0A, channel 10, taken from the
        // channel menu's current row.
        rta0->setFixedChannel(-7);
        QCOMPARE(Sent(), QStringList{"34 34 11 00 0A 00 00"});
        QCOMPARE(rta0->rtaSourceChannel(), static_cast<cChannel*>(mChannels->GetAudioChannelByIndex(10)));
        Delete(rta0);
    }
};

// A core application is enough, since the tests need an event loop but no window.
QTEST_GUILESS_MAIN(tst_rtamanager)
#include "tst_rtamanager.moc"
