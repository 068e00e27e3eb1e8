// The compressor holder of the selected channel over the drivers' bench:
// the 31 drivers of every model, the ratio texts, the meters following the
// model and the channel, the side chain and the parallel path.
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include "support/logcapture.h"
#include <memory>

#include "../holders/holderfixture.h"
#include "drivers/curves/compressorcurves.h"
#include "drivers/curves/faderlaw.h"
#include "drivers/responders/responderhub.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/nvupdate.h"

namespace
{
// Stands in for the scene page: its requests reach the offline responders.
class cSceneRequester : public cCMNetObject
{
public:
    const char* GetName() const override { return "cSceneRequester"; }
};
}  // namespace

// Tests play both ends of the link: FromConsole() brings in a parameter as the console would send
// it, and a write on a driver is checked by the frames that Sent() returns. Every test starts on a
// new bench with input 1 selected.
class tst_compholder : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Made in init() and dropped in cleanup(). It is declared after mStore, so it is also
    // destroyed before the directory that it was given.
    std::unique_ptr<HolderBench> mBench;

    // Counts from 1, while drivers and messages count channels from 0: Input(1) is channel 0 and
    // Input(3) is channel 2.
    cAudioChannel* Input(int n) const { return mBench->Audio(cChannel::INPUT, n); }
    cCompDriverHolder* Comp() const { return mBench->Holder()->compDriverHolder(); }
    // Reads the property by its name through the meta-object, as QML does. An unknown name gives a
    // null pointer.
    QObject* Property(const char* name) const { return Comp()->property(name).value<QObject*>(); }
    // Ticks the hub once, collects the frames and then empties the network, so a call returns only
    // what has been sent since the last clearing. Some tests call it just to drop frames that they
    // do not check.
    QStringList Sent() const
    {
        mBench->hub->TickA();
        const QStringList frames = mBench->Frames();
        mBench->hub->network.clear();
        return frames;
    }
    // Writes a meter as channel index/metering point/side, so "0/9/2" is channel 0, point 9, side
    // 2. A missing meter becomes "null", which makes a comparison fail with a readable text
    // instead of a crash.
    static QString Meter(const cMeteringDriver* meter)
    {
        return meter == nullptr ? QStringLiteral("null")
                                : QStringLiteral("%1/%2/%3")
                                      .arg(meter->ChannelIndex())
                                      .arg(meter->MeteringPoint())
                                      .arg(int(meter->Side()));
    }

private slots:
    void init()
    {
        mBench = std::make_unique<HolderBench>(mStore, "tst_compholder");
        mBench->Select(Input(1));
        // Drops what the setup and the selection have put on the network, so that a test's first
        // Sent() does not return it.
        mBench->hub->network.clear();
    }
    void cleanup() { mBench.reset(); }

    void everyDriver_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("param");
        QTest::addColumn<QString>("className");
        QTest::addColumn<const void*>("table");
        // Property, parameter number and, for the drivers that go through a curve, the lookup
        // table. Parameters 33 and 34 are listed twice because a linear and a curved driver both
        // work on them.
        const QList<std::tuple<const char*, int, const void*>> rows = {
            {"typeDriver", 13, nullptr},
            {"thresholdDriver", 14, nullptr},
            {"ratioDriver", 15, nullptr},
            {"makeUpGainDriver", 16, nullptr},
            {"attackDriver", 17, nullptr},
            {"releaseDriver", 18, nullptr},
            {"softKneeDriver", 19, nullptr},
            {"optoAttackStateDriver", 20, nullptr},
            {"optoRecoveryStateDriver", 21, nullptr},
            {"optoBurnDriver", 22, nullptr},
            {"optoTransientDriver", 23, nullptr},
            {"signedGainDriver", 35, nullptr},
            {"duckerAttackDriver", 24, nullptr},
            {"duckerReleaseDriver", 25, nullptr},
            {"duckerThresholdDriver", 26, nullptr},
            {"duckerDepthDriver", 27, nullptr},
            {"duckerHoldDriver", 28, nullptr},
            {"a76RatioStateDriver", 29, nullptr},
            {"a76ABStateDriver", 32, nullptr},
            {"levelAmpPeakDriver", 41, nullptr},
            {"levelAmpLimitDriver", 40, nullptr},
            {"r37Driver", 39, nullptr},
            {"nonLinearA76AttackDriver", 30, &gCompA76AttackLookup},
            {"nonLinearA76ReleaseDriver", 31, &gCompA76ReleaseLookup},
            {"nonLinearInGainDriver", 33, &gCompInGainAcceptedLookup},
            {"nonLinearOutGainDriver", 34, &gCompOutGainAcceptedLookup},
            {"inGainDriver", 33, nullptr},
            {"outGainDriver", 34, nullptr},
            {"dynaDetectorDriver", 36, nullptr},
            {"nonLinearDynaThreshDriver", 37, &gCompDynaThresholdLookup},
            {"nonLinearDynaReleaseDriver", 38, &gCompDynaReleaseLookup},
        };
        QCOMPARE(rows.size(), 31);
        // The make-up's driver also tells whether the value was given.
        const QString makeUp = QStringLiteral("makeUpGainDriver");
        for (const auto& [name, param, table] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << param
                                << QString::fromLatin1(table            ? "cNonLinearCCDriver"
                                                       : name == makeUp ? "cMakeUpGainDriver"
                                                                        : "cParamDriver")
                                << table;
    }
    void everyDriver()
    {
        QFETCH(QString, property);
        QFETCH(int, param);
        QFETCH(QString, className);
        QFETCH(const void*, table);
        QObject* object = Property(property.toLatin1().constData());
        QVERIFY(object != nullptr);
        // The meta-object names the object's own class, so this tells cMakeUpGainDriver from
        // cParamDriver, where a cast to cParamDriver would accept both. It also has to come before
        // the casts below: a wrong class ends the test here, before a null result could be used.
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
        const cParamDriverBase* driver = table
                                             ? static_cast<cParamDriverBase*>(qobject_cast<cNonLinearCCDriver*>(object))
                                             : static_cast<cParamDriverBase*>(qobject_cast<cParamDriver*>(object));
        QCOMPARE(int(driver->GetDest()), int(DEST_COMP));
        QCOMPARE(int(driver->GetParam()), param);
        QCOMPARE(int(driver->GetChannel()), 0);
        if (table)
            QCOMPARE(static_cast<const void*>(qobject_cast<cNonLinearCCDriver*>(object)->GetLookup()), table);
        // The next selection moves the same object.
        mBench->Select(Input(3));
        // The object must stay the same one across selections, since whoever holds the pointer
        // would otherwise keep a driver of the old strip. Only its channel moves, from 0 to 2 for
        // input 3.
        QCOMPARE(Property(property.toLatin1().constData()), object);
        QCOMPARE(int(driver->GetChannel()), 2);
    }

    // A field the strip's model does not keep reads 0 without a log line,
    // and the bus and level-amplifier models give their own steps as ranges.
    void modelsReadQuietlyWithTheirRanges_data()
    {
        // The ranges are raw parameter values, and the same property changes its range with the
        // model: the threshold runs from 0x5200 to 0x9200 on model 1 but from 0 to 120 on model 9.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::newRow("manual RMS threshold") << 1 << "thresholdDriver" << 0x5200 << 0x9200;
        QTest::newRow("bus threshold") << 9 << "thresholdDriver" << 0 << 120;
        QTest::newRow("bus attack") << 9 << "attackDriver" << 0 << 5;
        QTest::newRow("bus release") << 9 << "releaseDriver" << 0 << 4;
        QTest::newRow("level amp make-up") << 8 << "makeUpGainDriver" << 0 << 100;
        QTest::newRow("level amp limit") << 8 << "levelAmpLimitDriver" << 0 << 100;
        QTest::newRow("level amp R37") << 8 << "r37Driver" << 0 << 100;
        QTest::newRow("opto gain") << 2 << "signedGainDriver" << 0x6e00 << 0x9200;
    }
    void modelsReadQuietlyWithTheirRanges()
    {
        QFETCH(int, model);
        QFETCH(QString, property);
        QFETCH(int, min);
        QFETCH(int, max);
        // Starts capturing before the model arrives, so that lines logged by the change itself
        // count as well as those from the selections.
        LogCapture log;
        mBench->FromConsole(DEST_COMP, 13, 0, 0, UWORD(model));
        // Only input 1 gets the model under test. Walking over inputs 2 and 3 and back makes the
        // drivers read strips of different models in turn, and the range read at the end has to be
        // input 1's again.
        for (int i = 1; i <= 3; ++i)
            mBench->Select(Input(i));
        mBench->Select(Input(1));
        auto* driver = qobject_cast<cParamDriver*>(Property(property.toLatin1().constData()));
        QCOMPARE(driver->min(), min);
        QCOMPARE(driver->max(), max);
        QCOMPARE(log.count(QStringLiteral("not valid for this type")), 0);
    }

    // The Amplifier 76's input and output knobs travel over what the
    // console keeps of parameters 33 and 34 (0x8000 to 0x9200): each end of
    // the knob writes an end of that range.
    void a76GainKnobsTravelTheAcceptedRange_data()
    {
        // The fourth byte of a frame is the parameter (0x21 is 33, 0x22 is 34) and the last two
        // are the value, low byte first: "00 92" is 0x9200 and "00 80" is 0x8000.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("bottom");
        QTest::newRow("input") << "nonLinearInGainDriver"
                               << "F7 13 13 21 00 00 00 92"
                               << "F7 13 13 21 00 00 00 80";
        QTest::newRow("output") << "nonLinearOutGainDriver"
                                << "F7 13 13 22 00 00 00 92"
                                << "F7 13 13 22 00 00 00 80";
    }
    void a76GainKnobsTravelTheAcceptedRange()
    {
        QFETCH(QString, property);
        QFETCH(QString, top);
        QFETCH(QString, bottom);
        mBench->FromConsole(DEST_COMP, 13, 0, 0, 6);
        auto* knob = qobject_cast<cNonLinearCCDriver*>(Property(property.toLatin1().constData()));
        QVERIFY(knob != nullptr);
        // The knob starts at the bottom of its range, so the test goes to the top first. Both
        // writes are then real changes, and each gives exactly one frame.
        QCOMPARE(knob->GetValue(), UWORD(0x8000));
        QCOMPARE(knob->floatValue(), 0.0f);
        knob->setFloatValue(1.0f);
        QCOMPARE(Sent(), QStringList{top});
        knob->setFloatValue(0.0f);
        QCOMPARE(Sent(), QStringList{bottom});
        QCOMPARE(knob->GetValue(), UWORD(0x8000));
    }

    // A property's notify signal tells QML that there is a new object to bind to. The holder must
    // therefore emit it when the first update makes the driver, and stay silent when later updates
    // only point the same driver at another channel.
    void notifiesOnlyWhenMade()
    {
        std::unique_ptr<cCompDriverHolder> holder;
        {
            // The holder is made, updated and destroyed under this lock. The inner blocks release
            // it before the signals are counted.
            cCMNetLocker lock;
            holder = std::make_unique<cCompDriverHolder>(nullptr, mBench->channels.get(), nullptr);
        }
        const QMetaObject* meta = holder->metaObject();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        // Starting at propertyOffset() leaves out inherited properties such as objectName. The
        // spies are stored in property order, and counts() relies on that: spy n belongs to
        // property propertyOffset() + n.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            spies.push_back(std::make_unique<QSignalSpy>(holder.get(), meta->property(i).notifySignal()));
        const auto counts = [&]
        {
            QStringList out;
            for (size_t n = 0; n < spies.size(); ++n)
                out << QStringLiteral("%1=%2")
                           .arg(meta->property(meta->propertyOffset() + int(n)).name())
                           .arg(spies[n]->count());
            return out;
        };
        {
            cCMNetLocker lock;
            holder->UpdateDrivers(Input(2));
        }
        QStringList once;
        // Expects one signal per property and none for the four exceptions. The list is built from
        // the meta-object, so a property added to the holder is expected to notify once until it
        // is named here.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        {
            const QString name = QString::fromLatin1(meta->property(i).name());
            // Mono input: no right meter; not an opto model: no VU reduction meter.
            const bool none = name == "ratioStrings" || name == "ratioCount" || name == "compRMeterDriver" ||
                              name == "compGRVUMeterDriver";
            once << QStringLiteral("%1=%2").arg(name).arg(none ? 0 : 1);
        }
        QCOMPARE(counts(), once);
        for (auto& spy : spies)
            spy->clear();
        {
            // An input and then an AUX: changing the kind of channel must not make new drivers
            // either.
            cCMNetLocker lock;
            holder->UpdateDrivers(Input(4));
            holder->UpdateDrivers(mBench->Audio(cChannel::AUX, 1));
        }
        for (const QString& entry : counts())
            QVERIFY2(entry.endsWith(QStringLiteral("=0")), qPrintable(entry));
        cCMNetLocker lock;
        // Must be explicit. Locals are destroyed in reverse order, so without the reset the lock
        // would be released first and the holder destroyed without it.
        holder.reset();
    }

    // The texts are for display and do not give the ratio back: index 17 reads 2.3 for 2.25, and
    // index 40 reads Infinity for 60.0. Calculations need the ratio field. The two spaces in "1  :
    // 1" are part of the text.
    void ratioTexts()
    {
        const QStringList texts = Comp()->ratioStrings();
        QCOMPARE(Comp()->ratioCount(), 41);
        QCOMPARE(texts.size(), 41);
        QCOMPARE(texts.at(0), QStringLiteral("1  : 1"));
        QCOMPARE(texts.at(1), QStringLiteral("1.03 : 1"));
        QCOMPARE(texts.at(16), QStringLiteral("2 : 1"));
        QCOMPARE(texts.at(17), QStringLiteral("2.3 : 1"));
        QCOMPARE(texts.at(39), QStringLiteral("40 : 1"));
        QCOMPARE(texts.at(40), QStringLiteral("Infinity"));
        QCOMPARE(QString::fromLatin1(gCompRatios[0].shortText), QStringLiteral("1   :1"));
        QCOMPARE(QString::fromLatin1(gCompRatios[40].shortText), QStringLiteral("Infnty"));
        QCOMPARE(gCompRatios[17].ratio, 2.25);
        QCOMPARE(gCompRatios[40].ratio, 60.0);
    }

    void metersFollowTheModel()
    {
        cCompDriverHolder* comp = Comp();
        // On a mono input both peak meters read the same source, 0/23/0, and the highest meter
        // equals the left one.
        QCOMPARE(Meter(comp->compSCMeterDriver()), QStringLiteral("0/8/2"));
        QCOMPARE(Meter(comp->compLMeterDriver()), QStringLiteral("0/9/2"));
        QCOMPARE(Meter(comp->compHighestMeterDriver()), QStringLiteral("0/9/2"));
        QCOMPARE(Meter(comp->compPeakLMeterDriver()), QStringLiteral("0/23/0"));
        QCOMPARE(Meter(comp->compPeakRMeterDriver()), QStringLiteral("0/23/0"));
        QCOMPARE(Meter(comp->compPeakSCMeterDriver()), QStringLiteral("0/24/2"));
        QCOMPARE(Meter(comp->compPeakGRMeterDriver()), QStringLiteral("0/25/2"));
        QCOMPARE(comp->compGRVUMeterDriver(), nullptr);

        // From the console (RMS, then opto), without a selection change.
        QSignalSpy grvu(comp, &cCompDriverHolder::compGRVUMeterDriverChanged);
        mBench->FromConsole(DEST_COMP, 13, 0, 0, 1);
        QCOMPARE(Meter(comp->compSCMeterDriver()), QStringLiteral("0/8/2"));
        mBench->FromConsole(DEST_COMP, 13, 0, 0, 2);
        // The holder follows a model sent by the console through the event loop, so the first
        // check has to wait. Once it matches, the meters below have moved too and are compared
        // directly.
        QTRY_COMPARE(Meter(comp->compSCMeterDriver()), QStringLiteral("0/19/2"));
        QCOMPARE(Meter(comp->compLMeterDriver()), QStringLiteral("0/18/2"));
        QCOMPARE(Meter(comp->compGRVUMeterDriver()), QStringLiteral("0/20/2"));
        // One signal, for the meter made when the opto model first needed it.
        QCOMPARE(grvu.count(), 1);

        // From QML back to RMS: the VU meter stays on point 20.
        comp->typeDriver()->setValue(1);
        QCOMPARE(Meter(comp->compSCMeterDriver()), QStringLiteral("0/8/2"));
        QCOMPARE(Meter(comp->compLMeterDriver()), QStringLiteral("0/9/2"));
        QCOMPARE(Meter(comp->compGRVUMeterDriver()), QStringLiteral("0/20/2"));
        // Only the write from QML goes out, as parameter 0x0D (13) with value 1. The two models
        // that came from the console are not echoed.
        QCOMPARE(Sent(), QStringList({"F7 13 13 0D 00 00 01 00"}));
    }

    void metersFollowTheChannel()
    {
        cCompDriverHolder* comp = Comp();
        cAudioChannel* main = mBench->channels->mainLRChannel();
        QVERIFY(main->isStereo());
        mBench->Select(main);
        cMeteringDriverBase::eMeterSource source;
        int index = 0;
        // The meter index is asked from the channel, because for Main LR it need not be the
        // channel number. The call fills in source as well, but only index is used.
        QVERIFY(main->GetMeterSourceParameters(source, index));
        const QString i = QString::number(index);
        // A stereo strip has left on side 2 and right on side 3. The highest meter moves to side 0
        // here, where a mono input has it on side 2.
        QCOMPARE(Meter(comp->compRMeterDriver()), i + "/9/3");
        QCOMPARE(Meter(comp->compPeakLMeterDriver()), i + "/23/2");
        QCOMPARE(Meter(comp->compPeakRMeterDriver()), i + "/23/3");
        QCOMPARE(Meter(comp->compHighestMeterDriver()), i + "/9/0");
        // The opto model on a stereo strip: VU reduction on the lower side.
        mBench->FromConsole(DEST_COMP, 13, 104, 0, 2);
        QTRY_COMPARE(Meter(comp->compGRVUMeterDriver()), i + "/20/1");

        // A mono input after it: the right meter stays on Main LR.
        mBench->Select(Input(1));
        // Point 18 instead of the 9 seen above, because the opto model has moved Main LR's meters
        // in the meantime. The left meter is back on input 1, which still has its own model and so
        // point 9.
        QCOMPARE(Meter(comp->compRMeterDriver()), i + "/18/3");
        QCOMPARE(Meter(comp->compLMeterDriver()), QStringLiteral("0/9/2"));

        // An FX return has no compressor: drivers move, meters stay.
        cAudioChannel* fx = mBench->Audio(cChannel::FX_RETURN, 1);
        // The checks below depend on this: with a compressor on the channel the meters would
        // follow it.
        QVERIFY(!fx->hasComp());
        mBench->Select(fx);
        QCOMPARE(int(comp->thresholdDriver()->GetChannel()), fx->channelIndex());
        QCOMPARE(int(comp->compParallelPathDriverPackage()->wetDriver()->GetChannel()), fx->channelIndex());
        QCOMPARE(Meter(comp->compLMeterDriver()), QStringLiteral("0/9/2"));
    }

    // A new model's record switches the compressor out: the strip's In
    // reads it again, whichever strip the console changed.
    void aModelChangeReadsTheStripsInAgain_data()
    {
        QTest::addColumn<int>("input");  // from 1; input 1 is selected
        QTest::addColumn<int>("model");
        QTest::newRow("selected, 16 VU") << 1 << 4;
        QTest::newRow("not selected, 16 VU") << 5 << 4;
        QTest::newRow("not selected, Bus") << 5 << 9;
        QTest::newRow("not selected, Level Amp") << 7 << 8;
    }
    void aModelChangeReadsTheStripsInAgain()
    {
        QFETCH(int, input);
        QFETCH(int, model);
        const UBYTE ch = UBYTE(input - 1);
        // Taken from the strip and not from the holder, so it can be watched whether or not the
        // strip is selected.
        cParamDriver* in = Input(input)->compInDriver();
        // The model has to come before the In: a model message switches the compressor out, so in
        // the other order the In would be 0 again before the test begins.
        mBench->FromConsole(DEST_COMP, 13, ch, 0, 1);
        mBench->FromConsole(DEST_COMP, 12, ch, 0, 1);
        QCOMPARE(int(in->value()), 1);
        QSignalSpy changed(in, &iQtValueDriverInterface::valueChanged);
        mBench->FromConsole(DEST_COMP, 13, ch, 0, UWORD(model));
        QCOMPARE(int(in->value()), 0);
        QCOMPARE(changed.count(), 1);
        // Nothing is sent back: the console holds what the mirror holds.
        QCOMPARE(Sent(), QStringList());
    }

    // Offline no file keeps a Bus make-up (a state image carries the Bus
    // record's first six bytes only): after a restart, which reads the show
    // and the scenes from their images, the strip and its scene hold the
    // make-up's start value, 0 dB, not the blank the image leaves.  In the
    // same run the stored scene gives back what it was stored with.
    void busMakeUpAfterARestart()
    {
        // Scene requests are answered by these responders, as there is no console here to store or
        // recall a scene.
        QVERIFY(CreateLocalResponders(mBench->hub->Hub()));
        cSceneRequester pages;
        const auto request = [&](UBYTE param, UWORD scene)
        {
            // The scene number is split into two bytes, low byte first, so scene 1 goes as 1, 0.
            cCMNetMessage msg = Param7(DEST_SCENEMANAGER, param, UBYTE(scene), UBYTE(scene >> 8), 0);
            mBench->hub->Deliver(msg, &pages);
        };
        constexpr UBYTE kStore = 12, kRecall = 19;
        Comp()->typeDriver()->setValue(9);
        Sent();
        cParamDriver* makeUp = Comp()->makeUpGainDriver();
        // 0x8000 is 0 dB and a dB is 256 steps, so the 0x8400 written next is 1024 steps or 4 dB
        // above it.
        QCOMPARE(int(makeUp->value()), 0x8000);
        makeUp->setValue(0x8400);  // +4 dB
        QCOMPARE(Sent(), QStringList{"F7 13 13 10 00 00 00 84"});
        request(kStore, 1);
        // Moves the value away from the stored one, so that 0x8400 after the recall can only come
        // from the scene.
        makeUp->setValue(0x8600);
        Sent();
        request(kRecall, 1);
        QCOMPARE(int(makeUp->value()), 0x8400);

        // What the files hold: the state and the scene, as images.
        auto* scenes = dynamic_cast<cSceneManagerRecipient*>(mBench->hub->Recipient(DEST_SCENEMANAGER));
        QVERIFY(scenes != nullptr && scenes->GetScene(1)->IsValid());
        // Copies the image's bytes, since the scene that owns them goes away with the bench
        // further down.
        const QByteArray sceneFile(reinterpret_cast<const char*>(scenes->GetScene(1)->Image()), NV_IMAGE_SIZE);
        QByteArray stateFile(NV_IMAGE_SIZE, '\0');
        {
            cCMNetLocker lock;
            QVERIFY(cScene::WriteImage(mBench->hub->Live(), reinterpret_cast<UBYTE*>(stateFile.data()),
                                       size_t(stateFile.size())));
        }

        // The restart: every object made again, the show and the scene read
        // from their files, the show recalled as the offline start does.
        mBench.reset();
        mBench = std::make_unique<HolderBench>(mStore, "tst_compholder");
        QVERIFY(CreateLocalResponders(mBench->hub->Hub()));
        // Fetched again because the old pointer led into the destroyed hub. The make-up driver is
        // fetched again below for the same reason.
        scenes = dynamic_cast<cSceneManagerRecipient*>(mBench->hub->Recipient(DEST_SCENEMANAGER));
        {
            cCMNetLocker lock;
            QVERIFY(scenes->GetScene(1)->LoadImage(reinterpret_cast<const UBYTE*>(sceneFile.constData()),
                                                   size_t(sceneFile.size()), true));
        }
        const auto show =
            std::make_unique<cScene>(reinterpret_cast<const UBYTE*>(stateFile.constData()), size_t(stateFile.size()));
        QVERIFY(mBench->hub->Hub().RecallShow(*show, true));
        mBench->Select(Input(1));
        QCOMPARE(int(Comp()->typeDriver()->value()), 9);
        makeUp = Comp()->makeUpGainDriver();
        QCOMPARE(int(makeUp->value()), 0x8000);
        // The mirror is checked besides the driver, so the start value is what the program holds
        // and not only what the driver shows.
        QCOMPARE(mBench->hub->Mirror(DEST_COMP, 0, 0, 16), ULONG(0x8000));
        makeUp->setValue(0x8600);
        Sent();
        request(kRecall, 1);
        QCOMPARE(int(Comp()->typeDriver()->value()), 9);
        // The recalled scene now gives 0x8000 and not the 0x8400 it was stored with, because the
        // scene was loaded from its image. The 0x8600 written before shows that the recall did set
        // the value.
        QCOMPARE(int(makeUp->value()), 0x8000);
        QCOMPARE(mBench->hub->Mirror(DEST_COMP, 0, 0, 16), ULONG(0x8000));
    }

    // Online the Bus make-up is known once one is given after the last
    // state image: from the console, whatever its value (a 0, which the
    // mirror keeps as 0 dB, reads 0 dB), or set here.
    void busMakeUpGivenAfterAStateImage()
    {
        mBench->FromConsole(DEST_COMP, 13, 0, 0, 9);
        auto* makeUp = qobject_cast<cMakeUpGainDriver*>(Comp()->makeUpGainDriver());
        QVERIFY(makeUp != nullptr);
        QSignalSpy given(makeUp, &cMakeUpGainDriver::givenChanged);
        // Sends the live state back as the console's own. The value is lost by passing through the
        // image, so a make-up known before the call is no longer given after it.
        const auto stateImage = [&]
        {
            std::vector<UBYTE> image(NV_IMAGE_SIZE);
            {
                // Held only while the live state is copied and released before the messages are
                // delivered.
                cCMNetLocker lock;
                QVERIFY(cScene::WriteImage(mBench->hub->Live(), image.data(), image.size()));
            }
            // As a connect brings it: the sync reply, then the whole-state update.
            cCMNetMessage reply(image.data(), ULONG(image.size()), UBYTE(TD_MT_SYNC_REPLY));
            mBench->hub->Deliver(reply, nullptr);
            cCMNetMessage update;
            MakeNVUpdateMessage(update, NV_UPDATE_SHOW);
            mBench->hub->Deliver(update, nullptr);
        };
        mBench->FromConsole(DEST_COMP, 16, 0, 0, 0x8400);
        QVERIFY(makeUp->given());
        QCOMPARE(int(makeUp->value()), 0x8400);
        stateImage();
        QVERIFY(!makeUp->given());
        QCOMPARE(int(makeUp->value()), 0x8000);
        // The driver reads 0x8000 both before and after this message, so only given() can tell a
        // make-up that the console really sent from one that the image left blank.
        mBench->FromConsole(DEST_COMP, 16, 0, 0, 0);
        QVERIFY(makeUp->given());
        QCOMPARE(int(makeUp->value()), 0x8000);
        stateImage();
        QVERIFY(!makeUp->given());
        Sent();  // the selection's request to the console
        makeUp->setValue(0x8100);
        QCOMPARE(Sent(), QStringList{"F7 13 13 10 00 00 00 81"});
        QVERIFY(makeUp->given());
        // The four changes are the first image, the console's 0, the second image and the write
        // above. The 0x8400 at the start adds none, as the make-up already counted as given.
        QCOMPARE(given.count(), 4);
        // Another strip's make-up is its own.
        mBench->Select(Input(2));
        QVERIFY(makeUp->given());  // strip 2's RMS record came whole with the image
        mBench->FromConsole(DEST_COMP, 13, 1, 0, 9);
        stateImage();
        QVERIFY(!makeUp->given());
        mBench->Select(Input(1));
        // Input 1 had been given 0x8100, but the image sent while input 2 was selected covers all
        // strips and has cleared that as well.
        QVERIFY(!makeUp->given());
    }

    void sideChainAndParallelPath()
    {
        cSideChainDriverPackage* sc = Comp()->compSideChainDriverPackage();
        QCOMPARE(int(sc->scFilterType()->GetParam()), 44);
        QCOMPARE(int(sc->scFilterFreq()->GetParam()), 43);
        QCOMPARE(int(sc->scFilterIn()->GetParam()), 45);
        QCOMPARE(int(sc->scFilterIn()->GetDest()), int(DEST_COMP));
        // The routing is set by its row in the model, so the value 73 is first turned into an
        // index. The frame carries the value itself: 0x49 is 73, on parameter 0x2A (42).
        sc->setRoutingIndex(sc->scRoutingModel()->indexForValue(73));
        QCOMPARE(Sent(), QStringList({"F7 13 13 2A 00 00 49 00"}));
        mBench->RouteFromConsole(73, 13, 0, 36);
        QCOMPARE(sc->scRoutingModel()->CurrentValue(), 73);

        cParallelPathDriverPackage* pp = Comp()->compParallelPathDriverPackage();
        QCOMPARE(int(pp->parallelPathDriver()->GetParam()), 46);
        QCOMPARE(int(pp->dryDriver()->GetParam()), 47);
        QCOMPARE(int(pp->wetDriver()->GetParam()), 48);
        // Dry and wet have two drivers each on the same parameter, 47 and 48. The CC ones turn a
        // knob position from 0 to 1 into a level through a lookup table.
        QCOMPARE(int(pp->dryCCDriver()->GetParam()), 47);
        QCOMPARE(int(pp->wetCCDriver()->GetParam()), 48);
        QCOMPARE(pp->wetCCDriver()->GetLookup(), &gFaderLawLookupTo0dB);
        mBench->FromConsole(DEST_COMP, 48, 0, 0, 0x8000);
        // The top of the knob is 0x8000 in both directions: the console's 0x8000 on wet reads as
        // 1.0, and 1.0 on dry is sent as "00 80" on parameter 0x2F (47).
        QCOMPARE(pp->wetCCDriver()->floatValue(), 1.0f);
        pp->dryCCDriver()->setFloatValue(1.0f);
        QCOMPARE(Sent(), QStringList({"F7 13 13 2F 00 00 00 80"}));
    }
};

QTEST_GUILESS_MAIN(tst_compholder)
#include "tst_compholder.moc"
