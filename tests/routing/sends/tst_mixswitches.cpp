// The mixer-wide switches over the offline hub with its responders: the all
// on/off/pre/post values read from the mirror's sends, their one-message
// commands, the mix reset and the master fader's listen mode.
#include <QSignalSpy>
#include <QtTest>

#include "drivers/responders/responderhub.h"
#include "routing/sends/mixswitches.h"
#include "sendsfixture.h"
#include "services/connection/connectionmanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/logcapture.h"

class tst_mixswitches : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<SendsBench> mBench;

    // Sets the on bit of every send that can reach mix slot `mix`.
    void AllSendsOn(UBYTE mix, bool on)
    {
        cCMNetLocker lock;
        for (unsigned ch = 0; ch <= kLastStripChannel; ++ch)
        {
            UBYTE& flags = mBench->hub->Live().sends[ch][mix].flags;
            flags = UBYTE(on ? flags | NV_SEND_FLAG_ASSIGNED : flags & ~NV_SEND_FLAG_ASSIGNED);
        }
    }
    template <class D>
    std::unique_ptr<D> Make(UBYTE mix, bool polarity)
    {
        cCMNetLocker lock;
        return std::make_unique<D>(mix, polarity);
    }

private slots:
    void init()
    {
        mBench = std::make_unique<SendsBench>(mStore, "tst_mixswitches");
        CreateLocalResponders(mBench->hub->Hub());
        mBench->Sent();
    }
    void cleanup() { mBench.reset(); }

    void valuesFromTheMirror()
    {
        // Mix slot 30 is no configured mix: nothing can send to it.
        AllSendsOn(30, true);
        auto on = Make<cQtAllOnOffDriver>(30, true);
        auto off = Make<cQtAllOnOffDriver>(30, false);
        QCOMPARE(int(on->value()), 0);
        QCOMPARE(int(off->value()), 0);
        // FX send 1 (35): every send on but FX return 1's to its own unit.
        AllSendsOn(35, true);
        mBench->hub->Live().sends[64][35].flags = 0;
        on->Retarget(35);
        QCOMPARE(int(on->value()), 1);
        off->Retarget(35);
        QCOMPARE(int(off->value()), 0);
        // Another send off: no longer all on.
        mBench->hub->Live().sends[0][35].flags = 0;
        on->Evaluate();
        QCOMPARE(int(on->value()), 0);
        cCMNetLocker lock;
        on.reset();
        off.reset();
    }

    void commands_data()
    {
        QTest::addColumn<bool>("prePost");
        QTest::addColumn<bool>("polarity");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("frame");
        QTest::newRow("all off, 0 written") << false << false << 0 << "F7 07 07 1F 00 10 01 00";
        QTest::newRow("all off, 1 written") << false << false << 1 << "F7 07 07 1F 00 10 01 00";
        QTest::newRow("all on") << false << true << 0 << "F7 07 07 1F 00 10 00 00";
        QTest::newRow("all pre") << true << true << 0 << "F7 07 07 20 00 10 01 00";
        QTest::newRow("all post") << true << false << 1 << "F7 07 07 20 00 10 00 00";
    }
    void commands()
    {
        QFETCH(bool, prePost);
        QFETCH(bool, polarity);
        QFETCH(int, written);
        QFETCH(QString, frame);
        std::unique_ptr<cQtAllOnOffDriver> driver =
            prePost ? Make<cQtAllPrePostDriver>(16, polarity) : Make<cQtAllOnOffDriver>(16, polarity);
        driver->setValue(UWORD(written));
        mBench->hub->TickA();
        QCOMPARE(mBench->Sent(), QStringList{frame});
        cCMNetLocker lock;
        driver.reset();
    }

    void responderAnnouncementsReadAllOn()
    {
        AllSendsOn(16, false);
        auto on = Make<cQtAllOnOffDriver>(16, true);
        auto pre = Make<cQtAllPrePostDriver>(16, true);
        QCOMPARE(int(on->value()), 0);
        QSignalSpy changed(on.get(), &iQtValueDriverInterface::valueChanged);
        on->setValue(1);
        mBench->hub->TickA();
        mBench->hub->Hub().DrainMessageBuffer();
        QTRY_COMPARE(int(on->value()), 1);
        QVERIFY(changed.count() >= 1);
        pre->setValue(1);
        mBench->hub->TickA();
        mBench->hub->Hub().DrainMessageBuffer();
        QTRY_COMPARE(int(pre->value()), 1);
        cCMNetLocker lock;
        on.reset();
        pre.reset();
    }

    void reset()
    {
        std::unique_ptr<cQtResetMixSettingsDriver> driver;
        {
            cCMNetLocker lock;
            driver = std::make_unique<cQtResetMixSettingsDriver>();
        }
        {
            LogCapture log;
            driver->Reset(0, 5);
            mBench->hub->TickA();
            QVERIFY(log.contains("Reset(0,5) invalid box id:5"));
        }
        QCOMPARE(mBench->Sent(), QStringList());
        // The monitor role of model 7: no groups, twelve aux mixes.
        QCOMPARE(int(mBench->hub->Live().mixerConfig.config[MIXCFG_AUXES]), 8);
        driver->Reset(1, 7);
        mBench->hub->TickA();
        QCOMPARE(mBench->Sent(), QStringList{"F7 02 02 1D 01 00 00 00"});
        QTRY_COMPARE(int(mBench->hub->Live().mixerConfig.config[MIXCFG_AUXES]), 12);
        QCOMPARE(int(mBench->hub->Live().mixerConfig.config[MIXCFG_GROUPS]), 0);
        QCOMPARE(mBench->hub->Live().optionFlags.words.sceneManagerFlags & 0x30, 0x10);
        cCMNetLocker lock;
        driver.reset();
    }

    void monitorFaderModeOffline()
    {
        UWORD& word = mBench->hub->Live().optionFlags.words.sceneManagerFlags;
        word = UWORD(word & ~0x30u);
        std::unique_ptr<cQtMonitorFaderModeDriver> driver;
        {
            cCMNetLocker lock;
            driver = std::make_unique<cQtMonitorFaderModeDriver>(nullptr);
        }
        QCOMPARE(driver->modeIsListenLevel(), false);
        const UWORD before = word;
        QSignalSpy changed(driver.get(), &cQtMonitorFaderModeDriver::modeIsListenLevelChanged);
        driver->setModeIsListenLevel(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(word), int(before));  // written at the tick
        mBench->hub->TickA();
        QCOMPARE(int(word), before | 0x10);
        QCOMPARE(mBench->Sent(), QStringList());
        // A recalled state with bits 4-5 = 10 is not the listen level.
        word = UWORD((word & ~0x30u) | 0x20u);
        mBench->Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QTRY_COMPARE(driver->modeIsListenLevel(), false);
        cCMNetLocker lock;
        driver.reset();
    }

    // Online the mode is the local setting: a write stores it and neither
    // sends nor touches the mirror, a console state leaves it; going offline
    // reads the mirror again, and a recalled state then moves it.
    void monitorFaderModeOnline()
    {
        cPersistentSettingBool* setting = cPersistentLocalSettings::Instance()->masterFaderListenMode();
        setting->setValue(false);
        UWORD& word = mBench->hub->Live().optionFlags.words.sceneManagerFlags;
        word = UWORD(word & ~0x30u);
        cConnectionManager connections(nullptr, nullptr);
        connections.normalConnection()->setIsOffline(false);
        QVERIFY(!connections.offlineMode());
        std::unique_ptr<cQtMonitorFaderModeDriver> driver;
        {
            cCMNetLocker lock;
            driver = std::make_unique<cQtMonitorFaderModeDriver>(&connections);
        }
        QCOMPARE(driver->modeIsListenLevel(), false);
        QSignalSpy changed(driver.get(), &cQtMonitorFaderModeDriver::modeIsListenLevelChanged);
        const UWORD before = word;
        driver->setModeIsListenLevel(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(setting->value(), true);
        mBench->hub->TickA();
        QCOMPARE(int(word), int(before));
        QCOMPARE(mBench->Sent(), QStringList());
        // The console's whole state says Main LR: the setting still holds.
        mBench->Announce(DEST_REGISTRY, PARAM_BASE_NV_UPDATE);
        QCoreApplication::processEvents();
        QCOMPARE(driver->modeIsListenLevel(), true);
        // The setting changed elsewhere is followed.
        setting->setValue(false);
        QCOMPARE(driver->modeIsListenLevel(), false);
        setting->setValue(true);
        QCOMPARE(driver->modeIsListenLevel(), true);
        // Offline: the mirror's mode, then a recalled listen level.
        connections.normalConnection()->setIsOffline(true);
        QCOMPARE(driver->modeIsListenLevel(), false);
        word = UWORD(word | 0x10u);
        mBench->Announce(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL);
        QTRY_COMPARE(driver->modeIsListenLevel(), true);
        setting->setValue(false);
        cCMNetLocker lock;
        driver.reset();
    }
};

QTEST_GUILESS_MAIN(tst_mixswitches)
#include "tst_mixswitches.moc"
