// The mixer configuration manager: the pending input and mix stereo links,
// what Apply sends, what a console change and a mixer configuration change
// do to a pending edit, and the mix list's groups, auxes and matrices.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "../channelfixture.h"
#include "channels/mixsetup/mixerconfigmanager.h"
#include "channels/strips/channel.h"
#include "listmodels/menus/menuitem.h"
#include "listmodels/menus/menumodel.h"

namespace
{
// Joins the button texts in menu order, so one comparison checks the number of entries, their
// order and their labels.
QString Texts(cMenuModel* model)
{
    QStringList texts;
    for (int i = 0; i < model->items()->count(); ++i)
        texts << model->ItemAt(i)->buttonText();
    return texts.join(',');
}
// The same for the entry types: 0 is an ordinary entry and -1 a disabled matrix.
QString Types(cMenuModel* model)
{
    QStringList types;
    for (int i = 0; i < model->items()->count(); ++i)
        types << QString::number(model->ItemAt(i)->type());
    return types.join(',');
}
}  // namespace

// Exercises cMixerConfigManager, which keeps one pending word for input links and one for mix
// links. Bit n belongs to menu entry n. The drivers hold the applied words, and each diff flag
// tells whether the pending word differs from its driver. Toggling changes just the pending word;
// applying hands it to the driver, and the next TickA sends it.
class tst_mixerconfigmanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> mHub;
    // Parent of the bus channels. A test that calls Buses twice keeps the first set alive until
    // cleanup, so a menu built from it never points at deleted channels.
    std::unique_ptr<QObject> mChannelOwner;
    sMixBusChannels mBuses;

    // Names count from 1 while indices count from 0: "Grp" with index 5 becomes "Grp 6".
    cChannel* Make(cChannel::eUIChannelType type, const QString& name, int index)
    {
        auto* channel = new cChannel(mChannelOwner.get(), index, index + 1, type, name, Qt::gray, Qt::darkGray);
        channel->setChannelName(QStringLiteral("%1 %2").arg(name).arg(index + 1));
        return channel;
    }
    // groups groups, 12 - groups auxes, six matrices (stereo as given).
    void Buses(int groups, QList<bool> stereoMatrices = {})
    {
        mBuses = {};
        for (int g = 0; g < groups; ++g)
            mBuses.groups << Make(cChannel::GROUP, QStringLiteral("Grp"), g);
        // Groups and auxes together make twelve whatever the split, so the first matrix is entry
        // 12.
        for (int a = 0; a < 12 - groups; ++a)
            mBuses.auxes << Make(cChannel::AUX, QStringLiteral("Aux"), a);
        // The list of flags may be shorter than six; matrices past its end are mono.
        for (int m = 0; m < 6; ++m)
            mBuses.matrices << sMixBusChannels::sMatrix{Make(cChannel::MATRIX, QStringLiteral("Mtx"), m),
                                                        m < stereoMatrices.size() && stereoMatrices[m]};
    }
    std::unique_ptr<cMixerConfigManager> MakeManager()
    {
        // The callback returns a copy of mBuses as it is at that moment. A later change of mBuses
        // reaches the manager when it asks again.
        return std::make_unique<cMixerConfigManager>([this] { return mBuses; });
    }
    QStringList Sent()
    {
        QStringList frames;
        for (const cCMNetMessage& m : mHub->network.messages())
            frames << strips::Hex(QByteArray(reinterpret_cast<const char*>(m.GetData()), int(m.GetLength())));
        return frames;
    }

private slots:
    void init()
    {
        mHub = std::make_unique<DriverFixture>();
        mChannelOwner = std::make_unique<QObject>();
        // Held to the end of init, so clearing the stereo words and rebuilding the channel table
        // happen under one lock.
        cCMNetLocker lock;
        // No links at the start: the drivers read 0, the value the tests expect of an untouched
        // pending word.
        for (ULONG& word : mHub->Live().mixerConfig.stereo)
            word = 0;
        RebuildChannelTable(mHub->Live());
    }
    void cleanup()
    {
        // Lets go of the channel pointers before their owner deletes the channels.
        mBuses = {};
        mChannelOwner.reset();
        mHub.reset();
    }

    void inputPairsListed()
    {
        auto manager = MakeManager();
        cMenuModel* model = manager->inputMenuModel();
        QCOMPARE(model->modelName(), QStringLiteral("InputStereoModel"));
        QCOMPARE(model->items()->count(), 24);
        QCOMPARE(model->ItemAt(0)->buttonText(), QStringLiteral("1/2"));
        // Entry n names inputs 2n + 1 and 2n + 2, so entry 2 is 5/6 and the last, 23, is 47/48.
        QCOMPARE(model->ItemAt(2)->buttonText(), QStringLiteral("5/6"));
        QCOMPARE(model->ItemAt(23)->buttonText(), QStringLiteral("47/48"));
        QCOMPARE(manager->mixMenuModel()->modelName(), QStringLiteral("MixStereoModel"));
    }

    void togglingTwiceIsCleanAndSendsNothing()
    {
        auto manager = MakeManager();
        QSignalSpy diff(manager.get(), &cMixerConfigManager::ipStConfigDiffChanged);
        manager->toggleInputStereo(2);  // "5/6"
        // Entry 2 is bit 2, which has the value 4.
        QCOMPARE(manager->pendingInputLinks(), uint64_t(4));
        QCOMPARE(manager->inputMenuModel()->ItemAt(2)->value(), 1);
        QVERIFY(manager->ipStConfigDiff());
        manager->toggleInputStereo(2);
        QVERIFY(!manager->ipStConfigDiff());
        QCOMPARE(manager->inputMenuModel()->ItemAt(2)->value(), 0);
        // One signal when the flag rises and one when it falls.
        QCOMPARE(diff.count(), 2);
        mHub->TickA();
        // Shows that toggling by itself queues nothing; the tick would have sent it.
        QCOMPARE(Sent(), QStringList());
    }

    void applySendsTheInputLinks()
    {
        auto manager = MakeManager();
        manager->toggleInputStereo(0);
        manager->toggleInputStereo(1);
        manager->applyInputStereo();
        QVERIFY(!manager->ipStConfigDiff());
        mHub->TickA();
        // Pairs 0 and 1 are bits 0 and 1, together 3, sent as four bytes with the lowest first.
        QCOMPARE(Sent(), QStringList{QStringLiteral("01 01 0D 03 00 00 00")});
    }

    // A negative or past-the-end index flips nothing; the flag is still
    // re-evaluated against the driver.
    void outOfRangeIndexFlipsNothing_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        // Many processors take a 64-bit shift count modulo 64. Without a range check, -64 could
        // then flip bit 0 and 65 bit 1, which is why values this far out are tried beside the near
        // misses.
        QTest::newRow("-64") << -64;
        QTest::newRow("count") << 24;
        QTest::newRow("65") << 65;
    }
    void outOfRangeIndexFlipsNothing()
    {
        QFETCH(int, index);
        auto manager = MakeManager();
        manager->toggleInputStereo(index);
        QCOMPARE(manager->pendingInputLinks(), uint64_t(0));
        QVERIFY(!manager->ipStConfigDiff());
        // Buses was not called, so the mix list has no buses behind it and each of these indices
        // is out of range here too.
        manager->toggleMixStereo(index);
        QCOMPARE(manager->pendingMixLinks(), uint64_t(0));
        QVERIFY(!manager->mixStConfigDiff());
    }

    void outOfRangeMixIndexReevaluatesTheFlag()
    {
        Buses(4);
        auto manager = MakeManager();
        const int count = manager->mixMenuModel()->items()->count();
        manager->toggleMixStereo(0);
        // The pending word is 1 and the driver still holds 0.
        QVERIFY(manager->mixStConfigDiff());
        // The console takes the same word: the pending bits now equal it.
        manager->mixStereoDriver()->setValue(1);
        QVERIFY(!manager->mixStConfigDiff());
        manager->toggleMixStereo(0);
        // Toggling back gives 0, which now differs because the driver has moved to 1.
        QVERIFY(manager->mixStConfigDiff());
        {
            const QSignalSpy flag(manager.get(), &cMixerConfigManager::mixStConfigDiffChanged);
            manager->toggleMixStereo(count);
            QCOMPARE(manager->pendingMixLinks(), uint64_t(0));
            // The flag is worked out again but stays true, and an unchanged flag is not announced.
            QCOMPARE(flag.count(), 0);
        }
    }

    void mixListOfGroupsAuxesAndMatrices_data()
    {
        QTest::addColumn<QList<bool>>("stereo");
        QTest::addColumn<QString>("matrices");
        QTest::addColumn<QString>("matrixTypes");
        QTest::newRow("mono") << QList<bool>{} << "Mtx 1,Mtx 2,Mtx 3,Mtx 4,Mtx 5,Mtx 6"
                              << "0,0,0,-1,-1,-1";
        // The matrices share six slots, and a stereo one among the first three takes two. One
        // stereo matrix leaves four slots for four more, five in all; three stereo ones use up all
        // six.
        QTest::newRow("matrix 1 stereo") << QList<bool>{true} << "Mtx 1,Mtx 2,Mtx 3,Mtx 4,Mtx 5"
                                         << "0,0,0,-1,-1";
        QTest::newRow("first three stereo") << QList<bool>{true, true, true} << "Mtx 1,Mtx 2,Mtx 3"
                                            << "0,0,0";
        // A disabled matrix takes one slot whatever its flag.
        QTest::newRow("matrix 4 stereo") << QList<bool>{false, false, false, true}
                                         << "Mtx 1,Mtx 2,Mtx 3,Mtx 4,Mtx 5,Mtx 6"
                                         << "0,0,0,-1,-1,-1";
    }
    void mixListOfGroupsAuxesAndMatrices()
    {
        QFETCH(QList<bool>, stereo);
        QFETCH(QString, matrices);
        QFETCH(QString, matrixTypes);
        Buses(4, stereo);
        auto manager = MakeManager();
        cMenuModel* model = manager->mixMenuModel();
        // Four groups and eight auxes come first in every case; just the matrix part depends on
        // the flags.
        QCOMPARE(Texts(model),
                 QStringLiteral("Grp 1,Grp 2,Grp 3,Grp 4,Aux 1,Aux 2,Aux 3,Aux 4,Aux 5,Aux 6,Aux 7,Aux 8,") + matrices);
        QCOMPARE(Types(model), QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,") + matrixTypes);
    }

    void bit12IsMatrix1()
    {
        Buses(4);
        auto manager = MakeManager();
        QCOMPARE(manager->mixMenuModel()->items()->count(), 18);
        manager->toggleMixStereo(12);
        QCOMPARE(manager->mixMenuModel()->ItemAt(12)->buttonText(), QStringLiteral("Mtx 1"));
        manager->applyMixStereo();
        mHub->TickA();
        // Entry 12 follows four groups and eight auxes. Its bit is 0x1000, which puts 10 in the
        // second byte.
        QCOMPARE(Sent(), QStringList{QStringLiteral("01 01 0E 00 10 00 00")});
    }

    // The mirror informs no parameter-13 listener: the driver sees the
    // console's word when it re-reads the mirror, and the pending edit goes.
    void consoleChangeReplacesThePendingEdit()
    {
        auto manager = MakeManager();
        manager->toggleInputStereo(2);
        QVERIFY(manager->ipStConfigDiff());
        // 0x21 sets bits 0 and 5 and leaves out bit 2, the pair being edited, so a merge of the
        // two words would be noticed.
        QVERIFY(mHub->FromConsole(ParamLong(DEST_MIXER_CONFIG, 13, 0x21)));
        {
            cCMNetLocker lock;
            // The cast reaches UpdateFromNV, which the test calls itself, under the global lock,
            // to make the driver re-read the mirror.
            static_cast<cQtWideValueDriver*>(manager->inputStereoDriver())->UpdateFromNV(false);
        }
        QCOMPARE(manager->pendingInputLinks(), uint64_t(0x21));
        QVERIFY(!manager->ipStConfigDiff());
        QCOMPARE(manager->inputMenuModel()->ItemAt(0)->value(), 1);
        QCOMPARE(manager->inputMenuModel()->ItemAt(2)->value(), 0);
        QCOMPARE(manager->inputMenuModel()->ItemAt(5)->value(), 1);
    }

    void cancelDiscardsThePendingEdit()
    {
        auto manager = MakeManager();
        manager->toggleInputStereo(7);
        // This call serves as cancel: it takes the pending word back to the driver's value, here
        // 0.
        manager->refreshInputStereoStatus();
        QCOMPARE(manager->pendingInputLinks(), uint64_t(0));
        QVERIFY(!manager->ipStConfigDiff());
        QCOMPARE(manager->inputMenuModel()->ItemAt(7)->value(), 0);
    }

    void configurationChangeRebuildsTheMixListClean()
    {
        Buses(4);
        auto manager = MakeManager();
        manager->toggleMixStereo(3);
        QVERIFY(manager->mixStConfigDiff());
        Buses(6);
        // Buses(6) alone changes nothing in the manager; the menu and the pending word follow with
        // this call.
        manager->BuildMixStereoModel();
        QVERIFY(!manager->mixStConfigDiff());
        // The pending bit is dropped, not carried over, since after a new split the same bit can
        // stand for another bus.
        QCOMPARE(manager->pendingMixLinks(), uint64_t(0));
        QCOMPARE(manager->mixMenuModel()->items()->count(), 18);
        // The total stays at 18, so the count cannot show the change. Entry 5 can: it was Aux 2
        // with four groups and is Grp 6 with six.
        QCOMPARE(manager->mixMenuModel()->ItemAt(5)->buttonText(), QStringLiteral("Grp 6"));
        QCOMPARE(manager->mixMenuModel()->ItemAt(3)->value(), 0);
    }

    void groupCountDriver()
    {
        auto manager = MakeManager();
        // The mirror must not hold 7 already, so that setting 7 is a real change with a frame to
        // send.
        QVERIFY(mHub->Mirror(DEST_MIXER_CONFIG, 0, 0, 12) != 7);
        manager->mixerConfigDriver()->setValue(7);
        mHub->TickA();
        // 0C is parameter 12, the one read from the mirror above, and 07 is the new value.
        QCOMPARE(Sent(), QStringList{QStringLiteral("01 01 0C 07 00 00 00")});
    }
};

// The menus and channels are used as plain objects without a window, so no GUI application is
// started.
QTEST_GUILESS_MAIN(tst_mixerconfigmanager)
#include "tst_mixerconfigmanager.moc"
