// The gang editor: settings and members edited as one pending definition,
// what Apply sends, switching gangs, console reports and refused input.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "../channelfixture.h"
#include "channels/mixsetup/gangmanager.h"
#include "support/logcapture.h"

// Exercises cQtGangManager, which edits one gang at a time as a pending definition of settings and
// members. MakeManager hands it the test's channels through callbacks. Edits show up in three
// places that have to agree: the member rows, the settings menu and the in-use marks of the source
// channels. Rows turns the member list into one comparable string, and LastSent gives the newest
// frame once apply and TickA have run.
class tst_gangmanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> mHub;
    // Parent of the spacer, the inputs and the aux, which are held elsewhere as plain pointers.
    std::unique_ptr<QObject> mOwner;
    // Stands in the member rows that have no channel.
    cChannel* mSpacer = nullptr;
    QList<cChannel*> mInputs;
    // Found by the lookup at index 60 but not an input, so a test can reach the refusal of a wrong
    // channel type rather than that of an unknown index.
    cChannel* mAux = nullptr;

    // The callbacks capture the test object and read its members when called, so the channels must
    // stay alive as long as the manager does.
    std::unique_ptr<cQtGangManager> MakeManager()
    {
        sGangChannelSource source;
        source.spacerChannel = [this] { return mSpacer; };
        source.audioChannelByIndex = [this](int index) -> cChannel*
        {
            if (index >= 0 && index < mInputs.size())
                return mInputs[index];
            return index == 60 ? mAux : nullptr;
        };
        source.configuredInputChannels = [this] { return mInputs; };
        return std::make_unique<cQtGangManager>(source, CMNET_OBJ_SCAN_ON_DEMAND);
    }
    // Inputs print as their channel index and any other channel type as a dash. A gang of inputs 6
    // and 8 reads "6,8" followed by ten dashes, so one comparison covers order, length and
    // padding.
    static QString Rows(cQtGangManager& manager)
    {
        QStringList rows;
        for (cChannel* channel : manager.gangMemberModel()->items())
            rows << (channel->uiChannelType() == cChannel::INPUT ? QString::number(channel->channelIndex())
                                                                 : QStringLiteral("-"));
        return rows.join(',');
    }
    // Gives an empty string when nothing was sent, which makes the prefix check in the apply test
    // fail instead of reading a missing message.
    QString LastSent()
    {
        const QList<cCMNetMessage> sent = mHub->network.messages();
        if (sent.isEmpty())
            return QString();
        return strips::Hex(
            QByteArray(reinterpret_cast<const char*>(sent.last().GetData()), int(sent.last().GetLength())));
    }

private slots:
    void initTestCase() { RegisterChannelMetaTypeNames(); }
    void init()
    {
        mHub = std::make_unique<DriverFixture>();
        {
            cCMNetLocker lock;
            // 255 leaves every channel outside the gangs. Zero is a real gang number, and the one
            // a new manager starts on.
            for (auto& channel : mHub->Live().channels)
                channel.gangIndex = 255;
        }
        mOwner = std::make_unique<QObject>();
        mSpacer = new cSpacerChannel(mOwner.get());
        mInputs.clear();
        // The channel index counts from 0 and the number after it from 1.
        for (int c = 0; c < 48; ++c)
            mInputs << new cChannel(mOwner.get(), c, c + 1, cChannel::INPUT, QStringLiteral("Ch"), Qt::gray,
                                    Qt::darkGray);
        mAux = new cChannel(mOwner.get(), 60, 1, cChannel::AUX, QStringLiteral("Aux"), Qt::gray, Qt::darkGray);
    }
    void cleanup()
    {
        mInputs.clear();
        mOwner.reset();
        mHub.reset();
    }

    void twelveSettings()
    {
        auto manager = MakeManager();
        cMenuModel* model = manager->gangSettingsModel();
        QStringList texts;
        for (int i = 0; i < model->items()->count(); ++i)
        {
            texts << model->ItemAt(i)->buttonText();
            // An entry's type is its position, which is also the number setGangSetting takes: 7 is
            // Fader and 1 is Filter.
            QCOMPARE(model->ItemAt(i)->type(), i);
        }
        QCOMPARE(texts.join(','),
                 QStringLiteral("Trim,Filter,Gate,PEQ,GEQ,Compressor,Delay,Fader,Mute,Pan,Routing,DirectOut"));
        QCOMPARE(Rows(*manager), QStringLiteral("-,-,-,-,-,-,-,-,-,-,-,-"));
        QCOMPARE(manager->sourceChannels()->count(), 48);
    }

    void twelfthMemberFillsTheGang()
    {
        auto manager = MakeManager();
        for (int c = 0; c < 11; ++c)
            manager->addChannel(0, UBYTE(c));
        // Eleven members are the last count that leaves room, so the limit is checked from both
        // sides.
        QVERIFY(!manager->isFull());
        manager->addChannel(0, 11);
        QVERIFY(manager->isFull());
        // A thirteenth channel pushes nobody out: the members stay as they were and the source
        // entry is not marked as in use.
        manager->addChannel(0, 20);
        QCOMPARE(manager->pendingMembers().size(), 12);
        QCOMPARE(Rows(*manager), QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11"));
        QVERIFY(!manager->sourceChannels()->items()[20]->inUse());
        QVERIFY(manager->sourceChannels()->items()[11]->inUse());
    }

    void applySendsTheFirstMemberFirstThenListsAscending()
    {
        auto manager = MakeManager();
        manager->setGangIndex(2);
        manager->setGangSetting(7, true);  // Fader
        // The largest index is added first so that order of adding and ascending order differ.
        for (UBYTE c : {9, 2, 5})
            manager->addChannel(0, c);
        QVERIFY(manager->isDirty());
        manager->apply();
        QVERIFY(!manager->isDirty());
        // apply re-sorts the rows, which stood in the order of adding until then.
        QCOMPARE(Rows(*manager), QStringLiteral("2,5,9,-,-,-,-,-,-,-,-,-"));
        mHub->TickA();
        const QString sent = LastSent();
        // 02 is the gang, 80 is bit 7 for Fader with the lowest byte first, and 03 is the member
        // count. Channel 9 leads the members because it was added first, although the rows now
        // show it last.
        QVERIFY2(sent.startsWith(QStringLiteral("2F 2F 0C 02 00 00 00 80 00 00 00 03 09 02 05")), qPrintable(sent));
    }

    void removingARowMovesTheOthersUp()
    {
        auto manager = MakeManager();
        for (UBYTE c : {4, 6, 8})
            manager->addChannel(0, c);
        // The argument is a row, not a channel index: row 0 holds channel 4.
        manager->removeChannel(0);
        QCOMPARE(Rows(*manager), QStringLiteral("6,8,-,-,-,-,-,-,-,-,-,-"));
        QVERIFY(!manager->sourceChannels()->items()[4]->inUse());
        manager->removeChannel(5);  // a spacer row: refused
        QCOMPARE(manager->pendingMembers().size(), 2);
    }

    void togglingASettingTwiceIsClean()
    {
        auto manager = MakeManager();
        manager->setGangSetting(7, true);
        QVERIFY(manager->isDirty());
        QCOMPARE(manager->gangSettingsModel()->ItemAt(7)->value(), 1);
        manager->setGangSetting(7, false);
        // Dirty means different from the applied definition, not touched since, so undoing a
        // change by hand is enough to become clean.
        QVERIFY(!manager->isDirty());
    }

    void cancelReturnsToTheAppliedDefinition()
    {
        auto manager = MakeManager();
        manager->addChannel(0, 3);
        manager->setGangSetting(1, true);
        manager->cancel();
        QVERIFY(!manager->isDirty());
        QCOMPARE(Rows(*manager), QStringLiteral("-,-,-,-,-,-,-,-,-,-,-,-"));
        QCOMPARE(manager->gangSettingsModel()->ItemAt(1)->value(), 0);
        // Cancelling also has to free the source channel, or it could not be picked again.
        QVERIFY(!manager->sourceChannels()->items()[3]->inUse());
    }

    // A console report for the gang being edited replaces the pending edit;
    // one for another gang changes nothing.
    void consoleReportReplacesThePendingEdit()
    {
        auto manager = MakeManager();
        manager->addChannel(0, 3);
        // The arguments are the gang, a bit set of settings and a bit set of members. 0x3 is Trim
        // and Filter; bits 7 and 1 are channels 7 and 1. The members need 64 bits because channels
        // go up to 47.
        manager->GangSettingsInvalidSlot(1, 0x3, (u64(1) << 7) | (u64(1) << 1));
        QCOMPARE(Rows(*manager), QStringLiteral("3,-,-,-,-,-,-,-,-,-,-,-"));
        manager->GangSettingsInvalidSlot(0, 0x3, (u64(1) << 7) | (u64(1) << 1));
        QVERIFY(!manager->isDirty());
        // Bits are read from the lowest up, giving 1 before 7, and the pending channel 3 is gone.
        QCOMPARE(Rows(*manager), QStringLiteral("1,7,-,-,-,-,-,-,-,-,-,-"));
        QCOMPARE(manager->gangSettingsModel()->ItemAt(0)->value(), 1);
        QCOMPARE(manager->gangSettingsModel()->ItemAt(1)->value(), 1);
    }

    void switchingGangsDiscardsThePendingEdit()
    {
        auto manager = MakeManager();
        manager->setGangIndex(2);
        manager->addChannel(0, 3);
        QVERIFY(manager->isDirty());
        // Created after the first switch, so it counts just the one from gang 2 to gang 4.
        QSignalSpy changed(manager.get(), &cQtGangManager::gangIndexChanged);
        manager->setGangIndex(4);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(manager->gangIndex(), 4);
        // Runs the event loop for up to two seconds, so the new gang's definition may arrive after
        // setGangIndex has returned.
        QTRY_VERIFY_WITH_TIMEOUT(!manager->isDirty(), 2000);
        QCOMPARE(Rows(*manager), QStringLiteral("-,-,-,-,-,-,-,-,-,-,-,-"));
    }

    void refusedInput_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("logged");
        QTest::newRow("gang 8") << 0 << "INVALID GANG REQUESTED: 8";
        QTest::newRow("setting 12") << 1 << "INVALID SETTING: 12";
        // 60 is the aux that MakeManager's lookup returns.
        QTest::newRow("not an input") << 2 << "NOT AN INPUT CHANNEL: 60";
    }
    void refusedInput()
    {
        QFETCH(int, what);
        QFETCH(QString, logged);
        auto manager = MakeManager();
        // Starts after the manager is built, so messages logged during construction cannot satisfy
        // the check.
        LogCapture log;
        switch (what)
        {
            case 0: manager->setGangIndex(8); break;
            case 1: manager->setGangSetting(12, true); break;
            default: manager->addChannel(0, 60); break;
        }
        QVERIFY2(log.contains(logged), qPrintable(logged));
        // A refusal must leave no trace: still gang 0, no dirty flag and no member.
        QCOMPARE(manager->gangIndex(), 0);
        QVERIFY(!manager->isDirty());
        QCOMPARE(manager->pendingMembers().size(), 0);
        QCOMPARE(Rows(*manager), QStringLiteral("-,-,-,-,-,-,-,-,-,-,-,-"));
    }
};

QTEST_GUILESS_MAIN(tst_gangmanager)
#include "tst_gangmanager.moc"
