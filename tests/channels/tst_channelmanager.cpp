// The channel configuration driver, the channel manager and the selection:
// what a recall reports, which strips each model and mixer configuration
// offers, the look-ups, FX strip visibility, the mute bit fields, how the
// selection follows the user and the console, and the text holders and soft
// key and soft rotary strips.
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>

#include "channelfixture.h"
#include "channels/config/channelconfigdriver.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/controlchannels.h"
#include "channels/strips/selectionmanager.h"
#include "channels/strips/softchannels.h"
#include "channels/strips/stringcontainer.h"
#include "listmodels/menus/menuitem.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/logcapture.h"

namespace
{
// The designators of a list's rows, joined by spaces.
QString Rows(const QQmlObjectListModel<cChannel>* list)
{
    QStringList names;
    // A spacer row is written as "-", so a gap in a list still takes up a position in the joined
    // string and a misplaced spacer shows up in a comparison.
    for (const cChannel* c : list->items())
        names << (c->uiChannelType() == cChannel::SPACER ? QStringLiteral("-") : c->shortDesignator());
    return names.join(QLatin1Char(' '));
}

void SetSetting(cPersistentSettingBool* setting, bool on) { setting->setValue(on); }
}  // namespace

// Each test changes the mirrored console state through Config(), SetConfig() or Model() and then
// reports it with Announce(), or builds its driver or manager afterwards so that the constructor
// reads it. Qt Test calls init() before and cleanup() after every test slot, so no test sees the
// mirror left by another.
class tst_channelmanager : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Owns the simulated hub for one test. Managers and drivers are locals of the test slots, so
    // they are gone before cleanup() resets this pointer; a manager kept in a member would outlive
    // the box info it was given.
    std::unique_ptr<DriverFixture> mHub;

    // Gives direct write access to the live mirror. A write here informs nobody: drivers and
    // managers that already exist keep their old view until a report is announced.
    sNVMixerConfig& Config() { return mHub->Live().mixerConfig; }
    // Mixer configuration: groups, auxes, input pair links (word 0) and mix
    // links (words 0 and 1 of the mix words).
    void SetConfig(int groups, int auxes, ULONG inputLinks = 0, ULONG mixLinks0 = 0, ULONG mixLinks1 = 0)
    {
        sNVMixerConfig& c = Config();
        // Both arrays are cleared first, byte 0 of the configuration included, so a second call
        // within a test leaves no link bits from the first. Input link bit n ties the zero-based
        // inputs 2n and 2n+1; 1u << 4, for example, ties inputs 8 and 9.
        std::fill(std::begin(c.config), std::end(c.config), UBYTE(0));
        std::fill(std::begin(c.stereo), std::end(c.stereo), ULONG(0));
        c.config[1] = UBYTE(groups);
        c.config[5] = UBYTE(auxes);
        c.stereo[0] = inputLinks;
        c.stereo[4] = mixLinks0;
        c.stereo[5] = mixLinks1;
    }
    // A recall announced to the drivers registered for it, on this thread.
    void Announce(UBYTE dest, UBYTE param, UBYTE value = 0)
    {
        // The lock is held from building the message until the listeners have returned. A caller
        // on another thread therefore needs the test thread to have released its own locker first.
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(dest, param, value, 0, 0);
        mHub->Recipient(dest)->InformListeners(param, 0, msg, nullptr);
    }
    // Only the box number varies between calls; the other arguments stay fixed, so two models set
    // by the tests differ in nothing else.
    void Model(UBYTE box) { mHub->Hub().SetBoxInfo(box, 1, 6, 0, 0, 0); }
    std::unique_ptr<cChannelManager> Manager() { return std::make_unique<cChannelManager>(&mHub->Hub().BoxInfo()); }
    // The settings object is shared by the whole process and is not rebuilt with the hub, which is
    // why init() has to put both follow settings back to off.
    static cPersistentLocalSettings* Settings() { return cPersistentLocalSettings::Instance(); }

private slots:
    void initTestCase()
    {
        // This runs before init() first asks for the settings, so settings stored below the XDG
        // configuration directory go to the temporary directory and leave the user's own files
        // alone.
        qputenv("XDG_CONFIG_HOME", mStore.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikChannelsTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_channelmanager"));
    }
    void init()
    {
        // The hub must exist before Model() and SetConfig(), as both write through it. The follow
        // settings are switched off afterwards because a test such as followChannelSelect() leaves
        // one on, and the next test would start with a selection that follows the console.
        mHub = std::make_unique<DriverFixture>();
        Model(3);
        SetConfig(4, 8);
        SetSetting(Settings()->followSelectChannel(), false);
        SetSetting(Settings()->followSelectMix(), false);
    }
    void cleanup() { mHub.reset(); }

    // --- configuration driver --------------------------------------------

    void constructorFillsTheGuiCopy()
    {
        // The constructor's report is a change: the GUI copy, written only
        // when ConfigChanged is emitted, holds the mirror at once.
        SetConfig(6, 6, 1u << 4);
        // Declared before the drivers, the locker is destroyed after them, so both their
        // construction and their destruction happen with the lock held.
        cCMNetLocker lock;
        cChannelConfigDriver driver;
        QCOMPARE(int(driver.GroupCount()), 6);
        QCOMPARE(int(driver.AuxCount()), 6);
        QVERIFY(driver.IsInputChannelStereo(9));
        // An all-zero mirror on a fresh driver is still read.
        SetConfig(0, 0);
        // SetConfig(0, 0) also cleared the link of inputs 8 and 9, so input 9 is no longer the
        // hidden half of a pair and is shown again.
        cChannelConfigDriver zero;
        QCOMPARE(int(zero.GroupCount()), 0);
        QVERIFY(zero.IsInputChannelShown(9));
    }

    void sameSceneOnSameModelIsNoChange()
    {
        std::unique_ptr<cChannelConfigDriver> driver;
        {
            // The inner scope ends the lock before Announce() is called, while the driver lives on
            // in the pointer declared outside it.
            cCMNetLocker lock;
            driver = std::make_unique<cChannelConfigDriver>();
        }
        QSignalSpy none(driver.get(), &cChannelConfigDriver::NoConfigChange);
        QSignalSpy changed(driver.get(), &cChannelConfigDriver::ConfigChanged);
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(none.count(), 1);
        // The signal's argument tells which kind of report was handled: 2 for a scene recall here,
        // 3 for the registry update below, and 1 for a show recall in
        // showLinkingInputs5And6ReachesTheGuiThread().
        QCOMPARE(none.first().first().value<UBYTE>(), UBYTE(2));
        QCOMPARE(changed.count(), 0);
        // Another console model counts as a change, records equal.
        Model(1);
        // The mixer records have not been touched since the driver was built; only the box number
        // went from 3 to 1, so the change reported here can come from the model alone.
        Announce(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_MIXERCONFIG);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<UBYTE>(), UBYTE(3));
        QCOMPARE(none.count(), 1);
        // The driver is reset by hand because it was declared before this locker. Left to the end
        // of the scope, the locker would go first and the driver would be destroyed without the
        // lock.
        cCMNetLocker lock;
        driver.reset();
    }

    void byteZeroAloneIsNoChangeAndNotCopied()
    {
        Config().config[0] = 7;
        std::unique_ptr<cChannelConfigDriver> driver;
        {
            cCMNetLocker lock;
            driver = std::make_unique<cChannelConfigDriver>();
        }
        QCOMPARE(int(driver->Config()[0]), 7);
        QSignalSpy none(driver.get(), &cChannelConfigDriver::NoConfigChange);
        // Byte 0 now differs from the 7 the driver copied when it was built. The comparison passes
        // over this byte, so NoConfigChange is emitted and, as the copy is written only on a
        // change, the driver goes on returning 7 and not 9.
        Config().config[0] = 9;
        Announce(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SHOW);
        QCOMPARE(none.count(), 1);
        QCOMPARE(int(driver->Config()[0]), 7);
        cCMNetLocker lock;
        driver.reset();
    }

    void showLinkingInputs5And6ReachesTheGuiThread()
    {
        std::unique_ptr<cChannelConfigDriver> driver;
        {
            // The lock has to be released before the worker thread starts, because Announce()
            // takes it there. Holding it across dispatch->wait() could stall the worker until the
            // wait times out.
            cCMNetLocker lock;
            driver = std::make_unique<cChannelConfigDriver>();
        }
        bool heldBit = false;
        QThread* thread = nullptr;
        QSignalSpy changed(driver.get(), &cChannelConfigDriver::ConfigChanged);
        // The lambda samples the driver inside the slot, not afterwards, which pins the order: the
        // GUI copy must already hold the new link when ConfigChanged arrives. With this object as
        // context, Qt runs the lambda on the test object's thread, whichever thread emits.
        connect(driver.get(), &cChannelConfigDriver::ConfigChanged, this,
                [&](UBYTE)
                {
                    thread = QThread::currentThread();
                    heldBit = driver->IsInputChannelStereo(4);
                });
        // Bit 2 ties the zero-based inputs 4 and 5, which are inputs 5 and 6 on the console.
        Config().stereo[0] = 1u << 2;
        std::unique_ptr<QThread> dispatch(
            QThread::create([this] { Announce(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL); }));
        dispatch->start();
        // Waiting for the thread does not process events, so whatever was posted to this thread is
        // delivered only in the polling loop of the next line.
        QVERIFY(dispatch->wait(2000));
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 2000);
        QCOMPARE(changed.first().first().value<UBYTE>(), UBYTE(1));
        QCOMPARE(thread, qApp->thread());
        QVERIFY(heldBit);
        // Of a linked pair the even index stays visible and stands for both, while the odd one is
        // hidden. The stereo query answers true for either half, so it cannot be used to tell
        // which strip to show.
        QVERIFY(driver->IsInputChannelShown(4));
        QVERIFY(!driver->IsInputChannelShown(5));
        QVERIFY(driver->IsInputChannelStereo(4));
        QVERIFY(driver->IsInputChannelStereo(5));
        cCMNetLocker lock;
        driver.reset();
    }

    void rangesAndNegativeArguments_data()
    {
        QTest::addColumn<int>("arg");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("inputStereo");
        QTest::addColumn<bool>("mixStereo");
        // Every link bit set: only the range decides.
        QTest::newRow("300 / 128") << 300 << true << false << false;
        // Negative numbers have to be turned away before any bit is looked up. They count as shown
        // and not stereo, just like a number beyond the range.
        QTest::newRow("-1") << -1 << true << false << false;
        QTest::newRow("-64") << -64 << true << false << false;
        // 255 is still within the input range, and as the odd half of a linked pair it is hidden.
        // For mixes it is out of range: 127 is the last one accepted, and 128, used by the first
        // row, is refused.
        QTest::newRow("255 / odd") << 255 << false << true << false;
        QTest::newRow("127") << 127 << false << true << true;
    }
    void rangesAndNegativeArguments()
    {
        QFETCH(int, arg);
        QFETCH(bool, shown);
        QFETCH(bool, inputStereo);
        QFETCH(bool, mixStereo);
        // The mask keeps each word at 32 set bits where ULONG is 64 bits wide, as on 64-bit Linux.
        std::fill(std::begin(Config().stereo), std::end(Config().stereo), ~ULONG(0) & 0xFFFFFFFFu);
        cCMNetLocker lock;
        cChannelConfigDriver driver;
        QCOMPARE(driver.IsInputChannelShown(arg), shown);
        QCOMPARE(driver.IsInputChannelStereo(arg), inputStereo);
        // The row for 300 asks for mix 128 in its place, so the mix side is tested at the first
        // number past its range and not far beyond it.
        QCOMPARE(driver.IsMixChannelStereo(arg == 300 ? 128 : arg), mixStereo);
    }

    void otherDestinationIsLogged()
    {
        LogCapture log;
        cCMNetLocker lock;
        cChannelConfigDriver driver;
        // The message is given straight to the driver's entry point without passing through a
        // recipient. The 9 expected in the log is the numeric value of DEST_LAYER.
        cCMNetMessage msg = Param7(DEST_LAYER, 12, 0, 0, 0);
        driver.EntrypointMessage(msg);
        QVERIFY(log.contains(QStringLiteral("Unexpected destination:9")));
    }

    // --- manager ------------------------------------------------------------

    void softKeysPerModel_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("keys");
        // The second list holds the single keys followed by one row for each block of four, so 8
        // keys give 8 + 2 = 10 rows and 16 keys give 16 + 4 = 20.
        // softKeysFollowAModelChange_data() relies on these totals.
        QTest::addColumn<QString>("allKeys");
        QTest::addColumn<int>("rotaries");
        QTest::newRow("DI-5") << 1 << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8"
                              << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8 SKs1:4 SKs5:8" << 0;
        QTest::newRow("KX-R") << 7 << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8"
                              << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8 SKs1:4 SKs5:8" << 0;
        QTest::newRow("ZE-6") << 2 << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8 SK9 SK10 SK11 SK12 SK13 SK14 SK15 SK16"
                              << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8 SK9 SK10 SK11 SK12 SK13 SK14 SK15 SK16 SKs1:4 "
                                 "SKs5:8 SKs9:12 SKs13:16"
                              << 4;
        QTest::newRow("RO-7") << 3 << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8 SK9 SK10 SK11 SK12 SK13 SK14 SK15 SK16"
                              << "SK1 SK2 SK3 SK4 SK5 SK6 SK7 SK8 SK9 SK10 SK11 SK12 SK13 SK14 SK15 SK16 SKs1:4 "
                                 "SKs5:8 SKs9:12 SKs13:16"
                              << 8;
    }
    void softKeysPerModel()
    {
        QFETCH(int, box);
        QFETCH(QString, keys);
        QFETCH(QString, allKeys);
        QFETCH(int, rotaries);
        Model(UBYTE(box));
        auto manager = Manager();
        QCOMPARE(Rows(manager->configuredSoftKeyChannels()), keys);
        QCOMPARE(Rows(manager->configuredAllSoftKeyChannels()), allKeys);
        QCOMPARE(manager->configuredSoftRotaryChannels()->count(), rotaries);
        // The complete list keeps 16 valid keys on every model, even where only 8 are configured.
        // The model decides what the configured lists offer, not which strips exist or are valid.
        QCOMPARE(manager->softKeyChannels()->count(), 16);
        for (cChannel* key : manager->softKeyChannels()->items())
            QVERIFY(key->isValid());
        // Every list is built at the largest counts.
        QCOMPARE(manager->inputChannels()->count(), 48);
        QCOMPARE(manager->fxChannels()->count(), 12);
        QCOMPARE(Rows(manager->allMuteGroupChannels()), "MG 1 MG 2 MG 3 MG 4 MG 5 MG 6 MG 7 MG 8 MGs1:4 MGs5:8");
        QCOMPARE(manager->midiChannels()->count(), 32);
        QCOMPARE(manager->softRotaryChannels()->count(), 8);
    }

    // The model changes after the manager is built (offline on another
    // model, a console of another model): the configured soft keys and
    // rotaries follow in the same lists, on a change report and on a report
    // of the same configuration alike.
    void softKeysFollowAModelChange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("allKeys");
        QTest::addColumn<int>("rotaries");
        QTest::newRow("RO-7 to DI-5, whole state") << 3 << 1 << int(PARAM_BASE_NV_UPDATE) << 8 << 10 << 0;
        QTest::newRow("RO-7 to KX-R, scene recall") << 3 << 7 << int(PARAM_BASE_SCENE_RECALL) << 8 << 10 << 0;
        QTest::newRow("DI-5 to ZE-6, whole state") << 1 << 2 << int(PARAM_BASE_NV_UPDATE) << 16 << 20 << 4;
        QTest::newRow("DI-5 to RO-7, show recall") << 1 << 3 << int(PARAM_BASE_SHOW_RECALL) << 16 << 20 << 8;
    }
    void softKeysFollowAModelChange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, param);
        QFETCH(int, keys);
        QFETCH(int, allKeys);
        QFETCH(int, rotaries);
        Model(UBYTE(from));
        auto manager = Manager();
        // The list pointers are taken before the model changes and compared afterwards, which
        // shows that the lists are refilled in place. Code that holds on to one of these models
        // keeps a valid pointer across a recall.
        QQmlObjectListModel<cChannel>* keyList = manager->configuredSoftKeyChannels();
        QQmlObjectListModel<cChannel>* allList = manager->configuredAllSoftKeyChannels();
        QQmlObjectListModel<cChannel>* rotaryList = manager->configuredSoftRotaryChannels();
        QSignalSpy recalled(manager.get(), &cChannelManager::recalledSignal);
        Model(UBYTE(to));
        // A registry update and a recall come from different recipients, so the destination has to
        // match the parameter or no listener registered for the pair would be reached.
        const UBYTE dest = param == PARAM_BASE_NV_UPDATE ? DEST_REGISTRY : DEST_SCENEMANAGER;
        Announce(dest, UBYTE(param), NV_UPDATE_MIXERCONFIG);
        // The check polls with the event loop running for up to two seconds, so a delivery that is
        // queued counts as well as an immediate one.
        QTRY_COMPARE_WITH_TIMEOUT(recalled.count(), 1, 2000);
        QCOMPARE(manager->configuredSoftKeyChannels(), keyList);
        QCOMPARE(manager->configuredAllSoftKeyChannels(), allList);
        QCOMPARE(manager->configuredSoftRotaryChannels(), rotaryList);
        QCOMPARE(keyList->count(), keys);
        QCOMPARE(allList->count(), allKeys);
        QCOMPARE(rotaryList->count(), rotaries);
        for (cChannel* key : manager->softKeyChannels()->items())
            QVERIFY(key->isValid());
    }

    void linkedInputs()
    {
        SetConfig(4, 8, 1u);
        auto manager = Manager();
        // Bit 0 ties inputs 1 and 2, so one of the 48 strips drops out of the configured list,
        // which leaves 47. The complete list keeps its size and positions, and that is why input 2
        // can still be fetched below.
        QCOMPARE(manager->configuredInputChannels()->count(), 47);
        auto* in1 = static_cast<cAudioChannel*>(manager->inputChannels()->items().at(0));
        auto* in2 = static_cast<cAudioChannel*>(manager->inputChannels()->items().at(1));
        QVERIFY(!in2->isValid());
        // The strip of the hidden half reports neither valid nor stereo, unlike the driver's
        // stereo query, which is true for both halves. The remaining strip takes over the pair and
        // names both inputs.
        QVERIFY(!in2->isStereo());
        QVERIFY(in1->isStereo());
        QCOMPARE(in1->shortDesignator(), QStringLiteral("Ip1/2"));
        // With one pair linked the list is laid out as inputs at 0 to 46, the spacer at 47, the 12
        // FX channels at 48 to 59 and the mixes from 60. Each further linked pair would move
        // everything after the inputs down by one.
        const QList<cChannel*>& eligible = manager->muteGroupOrDCAEligibleChannels()->items();
        QCOMPARE(eligible.mid(0, 47), manager->configuredInputChannels()->items());
        QCOMPARE(eligible.at(47), manager->spacerChannel());
        QCOMPARE(eligible.mid(48, 12), manager->fxChannels()->items());
        QCOMPARE(eligible.mid(60), manager->configuredMixChannels()->items());
    }

    void matrices_data()
    {
        QTest::addColumn<ULONG>("mixLinks1");
        QTest::addColumn<QString>("matrices");
        QTest::newRow("none stereo") << ULONG(0) << "Mtx1 Mtx2 Mtx3 Mtx4 Mtx5 Mtx6";
        // Bits 11, 12 and 13 of the second mix word mark matrices 1, 2 and 3 as stereo. Each set
        // bit takes one matrix off the end of the list, whichever matrix it belongs to: 4u << 11
        // sets only bit 13, and still it is Mtx6 that goes.
        QTest::newRow("1-3 stereo") << ULONG(7u << 11) << "Mtx1 Mtx2 Mtx3";
        QTest::newRow("1 stereo") << ULONG(1u << 11) << "Mtx1 Mtx2 Mtx3 Mtx4 Mtx5";
        QTest::newRow("3 stereo") << ULONG(4u << 11) << "Mtx1 Mtx2 Mtx3 Mtx4 Mtx5";
    }
    void matrices()
    {
        QFETCH(ULONG, mixLinks1);
        QFETCH(QString, matrices);
        SetConfig(4, 8, 0, 0, mixLinks1);
        auto manager = Manager();
        QString got;
        // The text is built from channel numbers, so the result does not depend on how a stereo
        // matrix writes its designator.
        for (cChannel* m : manager->configuredMatrixChannels()->items())
            got += (got.isEmpty() ? "" : " ") + QStringLiteral("Mtx%1").arg(m->channelNumber());
        QCOMPARE(got, matrices);
    }

    void mixesOfFourAuxesAndEightGroups()
    {
        SetConfig(8, 4);
        auto manager = Manager();
        // The expected names are read from the complete lists, so the test fixes order and
        // membership without repeating the designators. Configured mixes run groups, auxes, Main
        // LR, matrices, whereas the mix buttons put the auxes before the groups.
        QStringList expected;
        for (int i = 1; i <= 8; ++i)
            expected << manager->groupChannels()->items().at(i - 1)->shortDesignator();
        QStringList auxes;
        for (int i = 1; i <= 4; ++i)
            auxes << manager->mixChannels()->items().at(i - 1)->shortDesignator();
        QStringList matrices;
        for (cChannel* m : manager->matrixChannels()->items())
            matrices << m->shortDesignator();
        QCOMPARE(Rows(manager->configuredMixChannels()),
                 (expected + auxes + QStringList{"MainLR"} + matrices).join(' '));
        QCOMPARE(Rows(manager->mixButtonChannels()), (auxes + expected).join(' '));
        QCOMPARE(Rows(manager->configuredGroupAuxChannels()), (expected + auxes).join(' '));
        // Indices 4 and 8 are the first strips past the configured counts, the fifth aux and the
        // ninth group. They still exist in the complete lists but are no longer valid.
        QVERIFY(!manager->mixChannels()->items().at(4)->isValid());
        QVERIFY(!manager->groupChannels()->items().at(8)->isValid());
    }

    void reconfigurationKeepsListsAndSignals()
    {
        auto manager = Manager();
        QQmlObjectListModel<cChannel>* inputs = manager->configuredInputChannels();
        QSignalSpy listChanged(manager.get(), &cChannelManager::configuredInputChannelsChanged);
        QSignalSpy mixerConfig(manager.get(), &cChannelManager::mixerConfigChanged);
        QSignalSpy recalled(manager.get(), &cChannelManager::recalledSignal);
        // Watching for removed rows catches a list that is cleared and refilled with the same
        // strips, which comparing its contents would miss.
        QSignalSpy removed(inputs, &QAbstractItemModel::rowsRemoved);
        // A recall without change: only the recall signal.
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QTRY_COMPARE_WITH_TIMEOUT(recalled.count(), 1, 2000);
        QCOMPARE(mixerConfig.count(), 0);
        QCOMPARE(removed.count(), 0);
        // A change of links: the same list object, refilled.
        Config().stereo[0] = 1u << 3;
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL);
        // This is read without polling, so the report must have passed through the manager by the
        // time Announce() returns on this thread.
        QCOMPARE(recalled.count(), 2);
        QCOMPARE(recalled.last().first().value<UBYTE>(), UBYTE(1));
        QCOMPARE(mixerConfig.count(), 1);
        QCOMPARE(manager->configuredInputChannels(), inputs);
        QCOMPARE(inputs->count(), 47);
        // The changed signal belongs to the list pointer, which stays the same. A change of
        // contents is seen through the model's own row signals.
        QCOMPARE(listChanged.count(), 0);
    }

    void lookUps()
    {
        auto manager = Manager();
        QCOMPARE(manager->GetChannel(100, cChannel::AUX), nullptr);
        // Auxes are looked up by audio channel number, not by position: Aux 1 is 88, so the
        // twelfth is 88 + 11 = 99, and 100 finds nothing. For Main LR the number is ignored, as
        // the 5 in the next check shows.
        QCOMPARE(manager->GetChannel(99, cChannel::AUX), manager->mixChannels()->items().at(11));
        QCOMPARE(manager->GetChannel(5, cChannel::MAIN_LR), manager->mainLRChannel());
        QCOMPARE(manager->GetChannel(-1, cChannel::INPUT), nullptr);
        QCOMPARE(manager->GetChannel(0, cChannel::INVALID), nullptr);
        QCOMPARE(manager->GetAudioChannelByIndex(105), manager->mainLRChannel());
        // Audio channel numbers have gaps: 105 is Main LR and 115 the first matrix, yet 106
        // belongs to no strip. A caller that walks through the numbers has to expect null in
        // between.
        QCOMPARE(manager->GetAudioChannelByIndex(106), nullptr);
        QCOMPARE(manager->GetAudioChannelByIndex(115), manager->matrixChannels()->items().at(0));
        QCOMPARE(manager->GetAudioChannelByIndex(64), manager->fxReturns()->items().at(0));
        // The first argument is the strip kind, 1 for audio strips and 2 for DCAs, which are
        // counted from zero. A number out of range or an unknown kind yields the spacer here, not
        // null as in GetChannel().
        QCOMPARE(manager->GetChannelForLayerStrip(1, 130), manager->spacerChannel());
        QCOMPARE(manager->GetChannelForLayerStrip(2, 3), manager->dcaChannels()->items().at(3));
        QCOMPARE(manager->GetChannelForLayerStrip(4, 0), manager->spacerChannel());
        // Capture starts only now, so the failed look-ups above are not counted. The next three
        // calls each log one line, although two of them return null and the third returns a list
        // without rows.
        LogCapture log;
        QCOMPARE(manager->GetChannel(0, cChannel::PAFL), nullptr);
        QCOMPARE(manager->GetChannelList(cChannel::AMM), nullptr);
        QCOMPARE(manager->ConfiguredChannelsForUIChannelType(cChannel::UNUSED)->count(), 0);
        QCOMPARE(log.count(QStringLiteral("UIChannelType:15 unexpected type")), 1);
        QCOMPARE(log.count(QStringLiteral("UIChannelType:16 unexpected type")), 1);
        QCOMPARE(log.count(QStringLiteral("UIChannelType:17 unexpected type")), 1);
        cChannel* aux3 = manager->mixChannels()->items().at(2);
        // A strip code carries the channel number in its upper 16 bits and the strip kind in the
        // lower 16. Aux 3 is channel 88 + 2 = 90 of kind 1, so its code is 90 * 65536 + 1 =
        // 5898241. StripCodeToChannel() reverses this.
        QCOMPARE(cChannelManager::ChannelToStripCode(aux3), 90 << 16 | 1);
        QCOMPARE(cChannelManager::ChannelToStripCode(nullptr), 0xFFFF);
        QCOMPARE(manager->StripCodeToChannel(90 << 16 | 1), aux3);
        QCOMPARE(cChannelManager::LayerStripKindForType(cChannel::MAIN_LR), 1);
        QCOMPARE(cChannelManager::LayerStripKindForType(cChannel::DCA), 2);
        QCOMPARE(cChannelManager::LayerStripKindForType(cChannel::MIDI), 3);
        QCOMPARE(cChannelManager::LayerStripKindForType(14), 0);
        // Channel 90 is Aux 3, so its mix number is 18, the same number that
        // selectedMixReachesEveryStrip() reads back from a fader driver.
        QCOMPARE(manager->chToMix(90), UBYTE(18));
        QCOMPARE(manager->channelColorCount(), UWORD(9));
        QCOMPARE(manager->invalidChannel(), UBYTE(255));
    }

    void fxStripVisibility()
    {
        auto manager = Manager();
        auto* send2 = static_cast<cFXChannel*>(manager->fxSends()->items().at(1));
        QSignalSpy visible(send2, &cFXChannel::stripIsVisibleChanged);
        manager->UpdateFxSndStripVisible(sNVRouting{90, 21, 0}, sNVRouting{1, 43, 0});
        QVERIFY(send2->stripIsVisible());
        // The strip was visible before the call, so confirming that state emits nothing. The
        // second number of the sink is the zero-based unit: 1 addresses the second send.
        QCOMPARE(visible.count(), 0);
        manager->UpdateFxSndStripVisible(sNVRouting{3, 1, 0}, sNVRouting{1, 43, 0});
        QVERIFY(!send2->stripIsVisible());
        QCOMPARE(visible.count(), 1);
        manager->UpdateFxSndStripVisible(sNVRouting{3, 21, 0}, sNVRouting{9, 43, 0});  // no such unit
        QVERIFY(!send2->stripIsVisible());
    }

    void dcaMuteBitField()
    {
        auto manager = Manager();
        cQtMuteAssertBitField* field = manager->dcaGroupAssertBitField();
        QSignalSpy changed(field, &cQtMuteAssertBitField::bfChanged);
        auto* dca3 = static_cast<cDCAChannel*>(manager->dcaChannels()->items().at(2));
        dca3->muteDriver()->setValue(1);
        // Each DCA has the bit of its zero-based index, so DCA 3 sets bit 2, the value 4. The mask
        // confines the check to the lowest eight bits, and the count below leaves open how many
        // times the field reports.
        QCOMPARE(field->bf() & 0xFF, ULONG(1u << 2));
        QVERIFY(changed.count() >= 1);
        dca3->muteDriver()->setValue(0);
        QCOMPARE(field->bf() & 0xFF, ULONG(0));
    }

    void colours()
    {
        LogCapture log;
        auto manager = Manager();
        // With nine colours the valid indices are 0 to 8, so 9 is the first one out of range. It
        // is logged and answered with colour 2.
        QCOMPARE(manager->stdColor(UWORD(9)), manager->stdColor(UWORD(2)));
        QVERIFY(log.contains(QStringLiteral("stdColor Unknown color! 9")));
    }

    // --- selection ------------------------------------------------------------

    void startsOnMainLR()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        QCOMPARE(sel->channel(), manager->mainLRChannel());
        QCOMPARE(sel->mix(), manager->mainLRChannel());
        QVERIFY(manager->mainLRChannel()->selected());
        QVERIFY(manager->mainLRChannel()->mixSelected());
    }

    void followChannelSelect()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        cChannel* input5 = manager->inputChannels()->items().at(4);
        sel->FollowSelChannelSlot(1, 4, false);
        QCOMPARE(sel->channel(), manager->mainLRChannel());
        // The console's selection is remembered while following is off. Switching the setting on
        // applies it at once, without another message from the console.
        SetSetting(Settings()->followSelectChannel(), true);
        QCOMPARE(sel->channel(), input5);
        QVERIFY(!sel->onMasterStrip());
        // Kind 0: "No Selection".
        sel->FollowSelChannelSlot(0, 0, true);
        QCOMPARE(sel->channel(), manager->unusedChannel());
        QCOMPARE(sel->channel()->designator(), QStringLiteral("No Selection"));
    }

    void followMixSelect()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        cChannel* aux2 = manager->mixChannels()->items().at(1);
        // Mixes are addressed by audio channel number here too: 89 is 88 + 1, the second aux.
        sel->FollowSelMixSlot(89);
        QCOMPARE(sel->mix(), manager->mainLRChannel());
        SetSetting(Settings()->followSelectMix(), true);
        QCOMPARE(sel->mix(), aux2);
        QVERIFY(aux2->mixSelected());
        QVERIFY(!manager->mainLRChannel()->mixSelected());
    }

    void masterStripFollowsTheMix()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        cChannel* aux1 = manager->mixChannels()->items().at(0);
        cChannel* aux2 = manager->mixChannels()->items().at(1);
        sel->setMix(aux1);  // Main LR was channel and mix on the master strip
        QCOMPARE(sel->channel(), aux1);
        sel->setMix(aux2);
        QCOMPARE(sel->channel(), aux2);
        sel->setMix(aux1);
        // Passing false records that the channel was not chosen on the master strip. From then on
        // a new mix leaves the channel alone, whereas the earlier calls moved both together.
        sel->setChannelWithStrip(aux1, false);
        sel->setMix(aux2);
        QCOMPARE(sel->channel(), aux1);
        QVERIFY(aux1->selected());
        QVERIFY(!aux2->selected());
    }

    void selectedMixReachesEveryStrip()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        auto* in1 = static_cast<cAudioChannel*>(manager->inputChannels()->items().at(0));
        // 32 is the mix number of Main LR, the mix a new manager starts on. Selecting another mix
        // has to retarget the drivers of strips that are not selected themselves.
        QCOMPARE(int(in1->faderDriver()->GetMix()), 32);
        sel->setMix(manager->mixChannels()->items().at(2));
        QVERIFY(in1->assignDriver() != nullptr);
        QCOMPARE(int(in1->faderDriver()->GetMix()), 18);
    }

    void configurationFallsBackToMainLR()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        cChannel* aux8 = manager->mixChannels()->items().at(7);
        sel->setMix(aux8);
        QCOMPARE(sel->channel(), aux8);
        LogCapture log;
        // Only four auxes remain, so Aux 8, which is both channel and mix at this point, loses its
        // place. Both fall back to Main LR, but the log line may appear only once.
        Config().config[5] = 4;
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(sel->mix(), manager->mainLRChannel());
        QCOMPARE(sel->channel(), manager->mainLRChannel());
        QCOMPARE(log.count(QStringLiteral("setMix(mChannelManager->mainLRChannel())")), 1);
        QCOMPARE(sel->notice(), QStringLiteral("Aux8 is no longer configured: Main LR selected"));
        // The next selection clears it; a channel still configured is kept.
        cChannel* aux2 = manager->mixChannels()->items().at(1);
        sel->setChannelWithStrip(aux2, false);
        QCOMPARE(sel->notice(), QString());
        // Three auxes still include Aux 2, so the selection survives the recall and no notice is
        // set.
        Config().config[5] = 3;
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(sel->channel(), aux2);
        QCOMPARE(sel->notice(), QString());
    }

    void invalidChannelFallsBackToMainLR()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        cChannel* input2 = manager->inputChannels()->items().at(1);
        sel->setChannelWithStrip(input2, false);
        // Linking inputs 1 and 2 turns the selected input 2 into the hidden half of a pair. The
        // notice still names it "Ip2", the designator it had on its own.
        Config().stereo[0] = 1u;
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(sel->channel(), manager->mainLRChannel());
        QCOMPARE(sel->mix(), manager->mainLRChannel());
        QCOMPARE(sel->notice(), QStringLiteral("Ip2 is no longer configured: Main LR selected"));
    }

    void hiddenFxSendFallsBackToMainLR()
    {
        auto manager = Manager();
        cSelectionManager* sel = manager->selected();
        cChannel* send1 = manager->fxSends()->items().at(0);
        // An input is selected off the master strip first, so the following setMix() moves only
        // the mix and the fallback concerns the FX send alone.
        sel->setChannelWithStrip(manager->inputChannels()->items().at(0), false);
        sel->setMix(send1);
        QCOMPARE(sel->mix(), send1);
        LogCapture log;
        manager->UpdateFxSndStripVisible(sNVRouting{3, 1, 0}, sNVRouting{0, 43, 0});
        // The test emits this signal itself to stand for the end of a routing report; after it the
        // selection is checked against the visibility just set, and the hidden send is dropped.
        emit manager->routingTypeSinkFxLeftFinished();
        QCOMPARE(sel->mix(), manager->mainLRChannel());
        QVERIFY(log.contains(QStringLiteral("setMix(mChannelManager->mainLRChannel())")));
    }

    // --- text holders and soft strips ----------------------------------------

    void channelHolderFollowsTheName()
    {
        auto manager = Manager();
        cChannel* input3 = manager->inputChannels()->items().at(2);
        // An empty name makes the holder show the designator instead, so a strip is never left
        // without a label.
        input3->setChannelName(QString());
        cChannelStringContainer holder(input3);
        QCOMPARE(holder.text(), input3->designator());
        QSignalSpy changed(&holder, &cStringContainer::textChanged);
        input3->setChannelName(QStringLiteral("Kick"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(holder.text(), QStringLiteral("Kick"));
        // Setting the name it already has must not make the holder report a change, so the count
        // stays at one.
        input3->setChannelName(QStringLiteral("Kick"));
        QCOMPARE(changed.count(), 1);
    }

    void menuItemHolderFollowsTheItem()
    {
        auto item = std::make_unique<cMenuItem>(QStringLiteral("Scene 1"), QString(), 1, 0);
        cMenuItemStringContainer holder(item.get());
        QCOMPARE(holder.text(), QStringLiteral("Scene 1"));
        QSignalSpy changed(&holder, &cStringContainer::textChanged);
        item->setButtonText(QStringLiteral("Verse"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(holder.text(), QStringLiteral("Verse"));
        // The holder keeps its own text and does not reach back to the item for it, so it can be
        // read after the item is deleted.
        item.reset();
        QCOMPARE(holder.text(), QStringLiteral("Verse"));
    }

    void holderKeepsTextAfterTheChannelGoes()
    {
        auto channel =
            std::make_unique<cChannel>(nullptr, 0, 1, cChannel::DCA, QStringLiteral("DCA"), Qt::red, Qt::red);
        channel->setChannelName(QStringLiteral("Vox"));
        cChannelStringContainer holder(channel.get());
        channel.reset();
        QCOMPARE(holder.text(), QStringLiteral("Vox"));
    }

    void softKeyStrip()
    {
        auto manager = Manager();
        auto* key = static_cast<cSoftKeyChannel*>(manager->softKeyChannels()->items().at(2));
        QCOMPARE(key->shortDesignator(), QStringLiteral("SK3"));
        QCOMPARE(key->channelNumber(), 3);
        QCOMPARE(key->channelTypeName(), QStringLiteral("Soft Key"));
        QCOMPARE(key->channelColor(), QColor(255, 0, 0));
        QCOMPARE(key->darkerChannelColor(), QColor(101, 12, 40));
        QCOMPARE(key->typeString(), QStringLiteral("Unassigned"));
        QCOMPARE(key->valueString(), QString());
        // The strip's channel number counts from 1 while the driver's key index counts from 0, so
        // SK3 drives key 2.
        QCOMPARE(int(key->recallDriver()->Key()), 2);
        QSignalSpy value(key, &cSoftKeyChannel::valueStringChanged);
        auto* first = new cStringContainer(QStringLiteral("Ip1"));
        QPointer<cStringContainer> watch(first);
        // The strip takes ownership of the holder and forwards its text changes as its own
        // valueStringChanged. The test must not delete it, and must not use the raw pointer once
        // it is replaced; the QPointer is there to observe that deletion.
        key->setValueString(first);
        QCOMPARE(value.count(), 1);
        QCOMPARE(key->valueString(), QStringLiteral("Ip1"));
        first->setText(QStringLiteral("Kick"));
        QCOMPARE(value.count(), 2);
        key->setValueString(nullptr);  // back to the shared empty holder; the old one goes
        QVERIFY(watch.isNull());
        QCOMPARE(key->valueString(), QString());
        QCOMPARE(value.count(), 3);
        QSignalSpy modified(key, &cSoftKeyChannel::isModifiedChanged);
        key->setIsModified(true);
        key->setIsModified(true);
        QCOMPARE(modified.count(), 1);
        QSignalSpy type(key, &cSoftKeyChannel::typeStringChanged);
        // Assigning the same type text still emits the signal, unlike setIsModified(), where
        // repeating a value stays silent.
        key->setTypeString(key->typeString());
        QCOMPARE(type.count(), 1);
    }

    void softRotaryStrip()
    {
        auto manager = Manager();
        auto* rotary = static_cast<cSoftRotaryChannel*>(manager->softRotaryChannels()->items().at(1));
        QCOMPARE(rotary->shortDesignator(), QStringLiteral("Soft Rotary2"));
        // The holders themselves are compared here, not their texts: an unassigned parameter
        // points to the one shared empty holder.
        QCOMPARE(rotary->param2String(), cStringContainer::Empty());
        QSignalSpy param2(rotary, &cSoftRotaryChannel::param2StringChanged);
        // The index counts from zero, so 1 addresses the second parameter and raises only that
        // parameter's signal in this check.
        rotary->setParamString(1, new cStringContainer(QStringLiteral("Aux 1")));
        QCOMPARE(param2.count(), 1);
        QCOMPARE(rotary->param2String()->text(), QStringLiteral("Aux 1"));
    }
};

// The macro supplies main() with the application object that the polling checks need. The moc
// output is included at the end because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(tst_channelmanager)
#include "tst_channelmanager.moc"
