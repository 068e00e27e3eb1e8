// The automatic mic mixers: the layout of the two lists, what assigning and
// clearing send, AMM channels following their inputs, refused positions.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "../channelfixture.h"
#include "channels/mixsetup/ammmanager.h"
#include "drivers/strips/ammassigndriver.h"
#include "support/logcapture.h"

// Exercises cQtAmmManager against a DriverFixture and compares the frames it sends, as hex text,
// with expected ones. MakeManager puts the AMM count into the live data, builds the manager over
// mInputs and has it lay out its two channel lists. A test then changes assignments through the
// manager and calls TickA, after which Sent shows what reached the fixture's network. init and
// cleanup give every test a new hub, 48 new inputs and no assignments.
class tst_ammmanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> mHub;
    // Parent of the channels in mInputs; the list holds plain pointers, and resetting this object
    // deletes them.
    std::unique_ptr<QObject> mOwner;
    QList<cInputChannel*> mInputs;

    // The count goes into the live data before the manager exists, and AssignResetSlot then gets
    // the same number, so mirror and lists agree from the start.
    std::unique_ptr<cQtAmmManager> MakeManager(int ammCount)
    {
        {
            // The inner block releases the lock before the manager is constructed.
            cCMNetLocker lock;
            mHub->Live().amm.count = UBYTE(ammCount);
        }
        // The lookup reads mInputs at the time of the call and gives null outside 0 to 47, so the
        // manager must not outlive the inputs. Being local to a test, it is gone before cleanup
        // runs.
        auto manager = std::make_unique<cQtAmmManager>(
            [this](int index) -> cChannel* { return index >= 0 && index < mInputs.size() ? mInputs[index] : nullptr; });
        manager->AssignResetSlot(ammCount);
        return manager;
    }
    // Returns everything the network holds, oldest first, not just what came since the last call.
    // A test interested in later frames clears the network first.
    QStringList Sent()
    {
        QStringList frames;
        for (const cCMNetMessage& m : mHub->network.messages())
            frames << strips::Hex(QByteArray(reinterpret_cast<const char*>(m.GetData()), int(m.GetLength())));
        return frames;
    }

private slots:
    void initTestCase() { RegisterChannelMetaTypeNames(); }
    void init()
    {
        mHub = std::make_unique<DriverFixture>();
        {
            cCMNetLocker lock;
            // 255 marks a position without an input. Zero would not do as the blank, because 0 is
            // itself an input index.
            for (UBYTE& c : mHub->Live().amm.channels)
                c = 255;
        }
        mOwner = std::make_unique<QObject>();
        mInputs.clear();
        // An input's list position equals its channel index; the lookup in MakeManager relies on
        // that.
        for (int c = 0; c < 48; ++c)
            mInputs << new cInputChannel(mOwner.get(), c);
    }
    void cleanup()
    {
        // The pointers are dropped before their owner deletes the channels, and the hub goes last,
        // after the objects built on top of it.
        mInputs.clear();
        mOwner.reset();
        mHub.reset();
    }

    void ammChannelLooks()
    {
        auto manager = MakeManager(1);
        cAmmChannel* amm = manager->getAmmChannel(5);
        QVERIFY(amm);
        QCOMPARE(int(amm->uiChannelType()), 16);
        QCOMPARE(amm->channelTypeName(), QStringLiteral("AMM"));
        QCOMPARE(amm->channelColor(), QColor(QStringLiteral("Grey")));
        QCOMPARE(amm->darkerChannelColor(), QColor(QStringLiteral("DarkSlateGrey")));
        // With no input assigned there is no name to take over, so it is empty.
        QCOMPARE(amm->channelName(), QString());
    }

    void assignWithOneAndTwoAmms_data()
    {
        QTest::addColumn<int>("ammCount");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("ammNumber");
        QTest::addColumn<int>("amm1Rows");
        QTest::addColumn<int>("amm2Rows");
        // Both rows aim at AMM channel 30. A single AMM lists all 48 channels, so row and channel
        // are the same; with two, row 6 of the second list is 24 + 6 = 30.
        QTest::newRow("one AMM") << 1 << 30 << 0 << 48 << 0;
        QTest::newRow("two AMMs") << 2 << 6 << 1 << 24 << 24;
    }
    void assignWithOneAndTwoAmms()
    {
        QFETCH(int, ammCount);
        QFETCH(int, row);
        QFETCH(int, ammNumber);
        QFETCH(int, amm1Rows);
        QFETCH(int, amm2Rows);
        auto manager = MakeManager(ammCount);
        QCOMPARE(manager->amm1ChannelModel()->count(), amm1Rows);
        QCOMPARE(manager->amm2ChannelModel()->count(), amm2Rows);
        manager->addChannel(UBYTE(row), 7, UBYTE(ammNumber));
        mHub->TickA();
        // The frame carries the channel across both AMMs, not the row: 1E is 30 and 07 is the
        // input. It is therefore the same for both data rows.
        QCOMPARE(Sent(), QStringList{QStringLiteral("16 16 0D 1E 00 07 00")});
        auto* model = ammNumber == 0 ? manager->amm1ChannelModel() : manager->amm2ChannelModel();
        auto* amm = static_cast<cAmmChannel*>(model->items()[row]);
        QCOMPARE(amm->channelIndex(), 30);
        // The link is checked from both ends: the AMM channel knows its input and the input knows
        // its AMM channel.
        QCOMPARE(amm->inputChannel(), mInputs[7]);
        QCOMPARE(mInputs[7]->ammIndex(), 30);
    }

    // Channel 30 is row 30 while one AMM holds the whole list. After the reset with two AMMs it is
    // row 30 - 24 = 6 of the second list and still has input 7, without being assigned again.
    void secondAmmTakesTheUpperChannelsAtTheNextReset()
    {
        auto manager = MakeManager(1);
        manager->addChannel(30, 7, 0);
        mHub->TickA();
        {
            cCMNetLocker lock;
            mHub->Live().amm.count = 2;
        }
        manager->AssignResetSlot(2);
        QCOMPARE(manager->amm1ChannelModel()->count(), 24);
        QCOMPARE(manager->amm2ChannelModel()->count(), 24);
        auto* amm = static_cast<cAmmChannel*>(manager->amm2ChannelModel()->items()[6]);
        QCOMPARE(amm->channelIndex(), 30);
        QCOMPARE(amm->inputChannel(), mInputs[7]);
    }

    void outOfRangeAmmChannel()
    {
        auto manager = MakeManager(2);
        LogCapture log;
        // Channels run from 0 to 47, so 48 is the first one refused.
        QCOMPARE(manager->getAmmChannel(48), nullptr);
        QVERIFY(log.contains(QStringLiteral("cQtAmmManager::getAmmChannel INVALID OR OUT OF RANGE AMM REQUESTED: 48")));
        // Position 24 + 24 = 48: refused, nothing queued.
        manager->addChannel(24, 3, 1);
        mHub->TickA();
        // The tick before this gives a queued frame its chance to go out; without it an empty list
        // would prove nothing.
        QCOMPARE(Sent(), QStringList());
        QCOMPARE(log.count(QStringLiteral("PushAssign")), 1);
    }

    void clearSendsOnlyForAssignedPositions()
    {
        auto manager = MakeManager(2);
        for (int p : {0, 3, 9, 17, 23})
            manager->addChannel(UBYTE(p), UBYTE(p), 1);
        mHub->TickA();
        // Drops the five assignment frames, leaving Sent with the clearing frames alone.
        mHub->network.clear();
        manager->clearAMMs(1);
        mHub->TickA();
        // Rows of the second AMM start at channel 24, so rows 0, 3, 9, 17 and 23 become 24, 27,
        // 33, 41 and 47, in hex 18, 1B, 21, 29 and 2F. The other nineteen rows were never assigned
        // and send nothing.
        QCOMPARE(Sent(), (QStringList{"16 16 0E 18 00 00 00", "16 16 0E 1B 00 00 00", "16 16 0E 21 00 00 00",
                                      "16 16 0E 29 00 00 00", "16 16 0E 2F 00 00 00"}));
    }

    void followsItsInput()
    {
        auto manager = MakeManager(1);
        manager->addChannel(2, 4, 0);
        mHub->TickA();
        cAmmChannel* amm = manager->getAmmChannel(2);
        QSignalSpy renamed(amm, &cChannel::channelNameChanged);
        mInputs[4]->setChannelName(QStringLiteral("Lectern"));
        QCOMPARE(amm->channelName(), QStringLiteral("Lectern"));
        // At least one signal is required; how often the name is announced is left open.
        QVERIFY(renamed.count() >= 1);
        manager->removeChannel(2, 0);
        mHub->TickA();
        QCOMPARE(amm->channelName(), QString());
        // Removing breaks the link at both ends: the AMM channel loses the name and the input goes
        // back to -1.
        QCOMPARE(mInputs[4]->ammIndex(), -1);
    }

    void priorityLevelIsSent()
    {
        auto manager = MakeManager(1);
        cAmmChannel* amm = manager->getAmmChannel(3);
        amm->setPriorityLevel(30000);
        mHub->TickA();
        QCOMPARE(Sent().size(), 1);
        // Only the start of the frame is compared, where 03 is the AMM channel; the bytes that
        // follow are left open.
        QVERIFY2(Sent().first().startsWith(QStringLiteral("16 16 11 03 00")), qPrintable(Sent().first()));
    }
};

QTEST_GUILESS_MAIN(tst_ammmanager)
#include "tst_ammmanager.moc"
