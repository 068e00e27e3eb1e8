// The input section of the selected channel: the preamp holder's stereo
// pair drivers and the channels it leaves alone, the routed source with its
// gain, flags and digital bypass driver, the socket texts, patching a pair,
// and the preamp model holder with its valve texts and meter.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "drivers/routing/routedparamdriver.h"
#include "holderfixture.h"
#include "mirror/sockets/routingtype.h"
#include "protocol/core/endpoint.h"

// Follows the input section as selections and console patches move it. Each test selects a strip
// on a fresh bench, then reads the drivers' addresses or the texts derived from them. Patches
// arrive as router messages, and the source holder's signals are waited for with the event loop
// running. The text lookups and the pair routing use a source holder made on the spot, with no
// channel behind it.
class tst_inputsectionholders : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<HolderBench> mBench;

    // These accessors walk down from the selected-channel holder on each call. The source holder
    // belongs to the preamp holder, so it is reached through it.
    cPreampDriverHolder* Preamp() const { return mBench->Holder()->preampDriverHolder(); }
    cChannelSourceDriverHolder* Source() const { return Preamp()->preampControls(); }
    cPreampModelDriverHolder* Model() const { return mBench->Holder()->preampModelDriverHolder(); }

private slots:
    void init() { mBench = std::make_unique<HolderBench>(mStore, "tst_inputsectionholders"); }
    void cleanup() { mBench.reset(); }

    // Stereo mode and width belong to a pair of inputs and are addressed by the even, zero-based
    // channel of that pair. Input 3 is channel 2 and moves them there; input 4 is channel 3 and
    // leaves them; an aux leaves them too.
    void stereoModeStaysOnTheLastEvenInput()
    {
        mBench->Select(mBench->Audio(cChannel::INPUT, 3));
        // Both pointers are kept over the later selections, since the drivers are meant to stay
        // the same objects.
        cParamDriver* mode = Preamp()->stereoModeDriver();
        cParamDriver* width = Preamp()->stereoWidthDriver();
        QCOMPARE(mode->GetChannel(), UBYTE(2));
        QCOMPARE(mode->GetParam(), UBYTE(17));
        QCOMPARE(width->GetChannel(), UBYTE(2));
        QCOMPARE(width->GetParam(), UBYTE(18));
        mBench->Select(mBench->Audio(cChannel::INPUT, 4));
        // Delay is a per-channel parameter, so it moves to channel 3 while the pair drivers stay
        // on 2.
        QCOMPARE(Preamp()->delayDriver()->GetChannel(), UBYTE(3));
        QCOMPARE(mode->GetChannel(), UBYTE(2));
        mBench->Select(mBench->Audio(cChannel::AUX, 1));
        QCOMPARE(Preamp()->delayDriver()->GetChannel(), UBYTE(88));
        QCOMPARE(Preamp()->stereoModeDriver(), mode);
        QCOMPARE(mode->GetChannel(), UBYTE(2));
        QCOMPARE(width->GetChannel(), UBYTE(2));
    }

    // Input 1 is selected first to give every binding a known state, channel 0. Selecting the FX
    // return must then leave the preamp drivers, the meter object and the source's sink as they
    // were.
    void fxReturnLeavesEveryBinding()
    {
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        cMeteringDriver* meter = Preamp()->preampLMeterDriver();
        const auto sink = Source()->Sink();
        // Attached after input 1 is selected, so a count of 0 means the FX return caused no
        // re-read of the source.
        QSignalSpy source(Source(), &cChannelSourceDriverHolder::updateSourceSignal);
        mBench->Select(mBench->Audio(cChannel::FX_RETURN, 1));
        for (cParamDriver* d : {Preamp()->delayDriver(), Preamp()->delayInDriver(), Preamp()->polDriver(),
                                Preamp()->trimDriver(), Preamp()->stereoModeDriver()})
            QCOMPARE(d->GetChannel(), UBYTE(0));
        QCOMPARE(Preamp()->preampLMeterDriver(), meter);
        QCOMPARE(RoutingWord(Source()->Sink()), RoutingWord(sink));
        QCOMPARE(source.count(), 0);
        // The graphic EQ follows every audio channel.
        QCOMPARE(mBench->Holder()->geqDriverHolder()->typeDriver()->GetChannel(), UBYTE(64));
    }

    // Input 1 is patched from Local socket 0 in the template: a gain
    // control, whose driver edits DEST_PREAMP 12 of that socket.
    void localSocketShowsPreampControlsAndSendsItsGain()
    {
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        QCOMPARE(Source()->sourceType(), UBYTE(ROUTING_TYPE_SOURCE_LOCAL));
        QCOMPARE(Source()->sourceIndex(), UWORD(0));
        QVERIFY(Source()->showPreampControls());
        QVERIFY(!Source()->showSrcBypass());
        // Drops the frames recorded so far, so the list below holds the gain edit alone.
        mBench->hub->network.clear();
        Source()->gainDriver()->setValue(0x9000);
        // An edit is not sent at once: the frame appears only with the next tick.
        QCOMPARE(mBench->Frames(), QStringList());
        mBench->hub->TickA();
        // After destination and parameter 0C come socket index 00 and type 01, the local type, in
        // the channel and mix positions. The value 0x9000 follows low byte first.
        QCOMPARE(mBench->Frames(), QStringList({"F7 0C 0C 0C 00 01 00 90"}));
    }

    // Each property's signal fires only if its own value changed, while updateSourceSignal fires
    // for each patch of this channel.
    void consoleRepatchRereadsTheSource()
    {
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        cChannelSourceDriverHolder* source = Source();
        QSignalSpy update(source, &cChannelSourceDriverHolder::updateSourceSignal);
        QSignalSpy index(source, &cChannelSourceDriverHolder::sourceIndexChanged);
        QSignalSpy type(source, &cChannelSourceDriverHolder::sourceTypeChanged);
        QSignalSpy controls(source, &cChannelSourceDriverHolder::showPreampControlsChanged);

        // The index goes from 0 to 5 and the type stays local, so only the index signal is
        // expected beside the update.
        mBench->RouteFromConsole(5, ROUTING_TYPE_SOURCE_LOCAL, 0, ROUTING_TYPE_SINK_CH_SOURCE);
        // QTRY_COMPARE keeps the event loop running until the count is reached, so the checks
        // below see the new source.
        QTRY_COMPARE(update.count(), 1);
        QCOMPARE(index.count(), 1);
        QCOMPARE(type.count(), 0);
        QCOMPARE(source->sourceIndex(), UWORD(5));

        // From a USB socket: no gain control, not a digital socket either;
        // the page shows the trim.
        mBench->RouteFromConsole(5, ROUTING_TYPE_SOURCE_USB, 0, ROUTING_TYPE_SINK_CH_SOURCE);
        // Same index 5 with another type: the index count stays at 1 and the type count rises to
        // 1.
        QTRY_COMPARE(update.count(), 2);
        QCOMPARE(index.count(), 1);
        QCOMPARE(type.count(), 1);
        QCOMPARE(source->sourceType(), UBYTE(ROUTING_TYPE_SOURCE_USB));
        QVERIFY(!source->showPreampControls());
        QVERIFY(!source->showSrcBypass());
        QCOMPARE(controls.count(), 1);

        // Another input's patch is not this channel's.
        mBench->RouteFromConsole(7, ROUTING_TYPE_SOURCE_LOCAL, 1, ROUTING_TYPE_SINK_CH_SOURCE);
        QCOMPARE(update.count(), 2);
    }

    // The bypass is shared by two neighbouring sockets and addressed by the even one: index 5
    // gives channel 4. The socket type travels in the mix byte.
    void digitalSocketBindsTheBypassToItsPair()
    {
        mBench->Select(mBench->Audio(cChannel::INPUT, 2));
        // Sink index 1 is input 2, the selected strip; indexes are zero-based on both sides of a
        // patch.
        mBench->RouteFromConsole(5, ROUTING_TYPE_SOURCE_IOPORT, 1, ROUTING_TYPE_SINK_CH_SOURCE);
        QTRY_COMPARE(Source()->sourceIndex(), UWORD(5));
        cParamDriver* bypass = Source()->digitalSrcBypassDriver();
        QVERIFY(bypass != nullptr);
        QCOMPARE(bypass->GetParam(), UBYTE(14));
        QCOMPARE(bypass->GetChannel(), UBYTE(4));
        QCOMPARE(bypass->GetMix(), UBYTE(ROUTING_TYPE_SOURCE_IOPORT));
        QCOMPARE(int(bypass->GetDest()), int(DEST_DIGITALSOCKET));
    }

    // Socket indexes are zero-based and the texts count from 1: index 4 reads "5", and as a stereo
    // pair "5/6". An unassigned source, an FX unit and a local index past the range give an empty
    // text.
    void socketTexts_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<QString>("text");
        QTest::newRow("link-port pair") << 4 << 2 << true << "5/6";
        QTest::newRow("USB mono") << 4 << 3 << false << "5";
        QTest::newRow("I/O port") << 9 << 4 << false << "10";
        QTest::newRow("unassigned") << 4 << 0 << false << "";
        QTest::newRow("local") << 0 << 1 << false << "1";
        QTest::newRow("local out of range") << 300 << 1 << false << "";
        QTest::newRow("FX unit") << 2 << 24 << false << "";
    }
    // The lookup depends only on its arguments, so a holder without a channel is enough.
    void socketTexts()
    {
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(bool, stereo);
        QFETCH(QString, text);
        cChannelSourceDriverHolder source;
        QCOMPARE(source.stringFromSocketIndex(UWORD(index), UWORD(type), stereo), text);
    }

    // Type 0 has a text of its own and 1, 2, 5 and 6 share one. Other values, tried up to 255,
    // give an empty text, so callers need no range check.
    void typeTexts()
    {
        cChannelSourceDriverHolder source;
        QCOMPARE(source.stringFromUIChannelType(0), QStringLiteral("Input"));
        for (UBYTE t : {1, 2, 5, 6})
            QCOMPARE(source.stringFromUIChannelType(t), QStringLiteral("Mix Ext In"));
        for (UBYTE t : {3, 4, 7, 255})
            QCOMPARE(source.stringFromUIChannelType(t), QString());
        QCOMPARE(source.shortRoutingNameForRoutingType(1), QStringLiteral("Local"));
        QCOMPARE(source.shortRoutingNameForRoutingType(3), QStringLiteral("USB"));
        QVERIFY(source.indexVisibleForRoutingType(4));
        QVERIFY(!source.indexVisibleForRoutingType(0));
        QVERIFY(!source.indexVisibleForRoutingType(5));
    }

    // A stereo pair of sinks (the monitor block's routes 3 and 4): one new
    // source goes to both at one tick.
    void setRouteOnAPairSendsBothSinks()
    {
        // Made without a channel; the two sinks are given directly as index 0 of types 40 and 41.
        cChannelSourceDriverHolder source;
        source.SetStereoSource(RoutingOf(0, 40), RoutingOf(0, 41), nullptr);
        QVERIFY(source.gainDriver() != nullptr);
        mBench->hub->network.clear();
        // SetRoute returns true for a new source and false for one already set, even before the
        // first has been sent. The repeat adds no frames.
        QVERIFY(source.SetRoute(RoutingOf(4, ROUTING_TYPE_SOURCE_USB)));
        QVERIFY(!source.SetRoute(RoutingOf(4, ROUTING_TYPE_SOURCE_USB)));
        mBench->hub->TickA();
        // Each frame carries source index 04 and type 03, then sink index 00 and its type: hex 28
        // and 29 are 40 and 41.
        QCOMPARE(mBench->Frames(), QStringList({"F7 0B 0B 0D 04 03 00 28", "F7 0B 0B 0D 04 03 00 29"}));
    }

    // The model drivers are first made when an input is selected. Before that, the texts must cope
    // with missing drivers and return an empty string.
    void preampModelBindsOnlyWhereItCanRun()
    {
        cPreampModelDriverHolder* model = Model();
        QCOMPARE(model->modeDriver(), nullptr);  // Main LR
        mBench->Select(mBench->Audio(cChannel::AUX, 1));
        QCOMPARE(model->modeDriver(), nullptr);
        QCOMPARE(model->tubeStageTypeString(), QString());
        // Texts bound before the drivers exist hear of them when they come.
        QSignalSpy typeText(model, &cPreampModelDriverHolder::tubeStageTypeStringChanged);
        QSignalSpy fineText(model, &cPreampModelDriverHolder::fineAdjStringChanged);
        QSignalSpy valve(model, &cPreampModelDriverHolder::showTubeStageValveChanged);
        // The first input creates the drivers, and each text or flag that depends on them has to
        // notify once, or a page bound earlier would stay blank.
        mBench->Select(mBench->Audio(cChannel::INPUT, 4));
        QCOMPARE(typeText.count(), 1);
        QCOMPARE(fineText.count(), 1);
        QCOMPARE(valve.count(), 1);
        // The two arrays are matched by position, so an entry added to one needs its partner at
        // the same place in the other.
        const UBYTE params[] = {22, 20, 21, 12, 13};
        const QObject* drivers[] = {model->tubeStageValveDriveDriver(), model->tubeStageValveTrimDriver(),
                                    model->tubeStageValveTypeDriver(), model->tubeStageValveInDriver(),
                                    model->modeDriver()};
        for (int i = 0; i < 5; ++i)
        {
            // The drivers have different classes, so they are held as QObject and cast across to
            // the base that carries the address.
            const auto* d = dynamic_cast<const cParamDriverBase*>(drivers[i]);
            QVERIFY(d != nullptr);
            QCOMPARE(d->GetParam(), params[i]);
            QCOMPARE(d->GetChannel(), UBYTE(3));
            QCOMPARE(int(d->GetDest()), int(DEST_PREMODEL));
        }
        // Unlike the graphic EQ bands, this range is lopsided around 0x8000: 0x1800 below and
        // 0x0C00 above.
        QCOMPARE(model->tubeStageValveTrimDriver()->min(), 0x6800);
        QCOMPARE(model->tubeStageValveTrimDriver()->max(), 0x8C00);
        QCOMPARE(model->tubeStageValveDriveDriver()->max(), 255);
        // A group has no preamp model, so the drivers stay bound to input 4, channel 3, rather
        // than going back to null.
        mBench->Select(mBench->Audio(cChannel::GROUP, 1));
        QCOMPARE(model->modeDriver()->GetChannel(), UBYTE(3));
        QCOMPARE(model->tubeStageTypeStringCount(), 6);
    }

    // Valid types run from 0 to 5, matching the count of six; type 6 is the first one past the end
    // and must give empty texts.
    void valveTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fine");
        QTest::newRow("0") << 0 << "Pentode"
                           << "COMPRESSION";
        QTest::newRow("1") << 1 << "Triode"
                           << "THICK";
        QTest::newRow("3") << 3 << "Dual Pentode"
                           << "BIAS";
        QTest::newRow("5") << 5 << "High Drive"
                           << "DRIVE";
        QTest::newRow("6") << 6 << ""
                           << "";
    }
    // The type is set locally here, without a console message, and both texts must reflect it
    // straight away.
    void valveTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QString, fine);
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        cPreampModelDriverHolder* model = Model();
        model->tubeStageValveTypeDriver()->setValue(UWORD(type));
        QCOMPARE(model->tubeStageTypeString(), name);
        QCOMPARE(model->fineAdjString(), fine);
    }

    // The same texts as above, but driven from the console: one type message must notify both the
    // name and the fine adjustment label.
    void consoleValveTypeAndModeReachTheTexts()
    {
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        cPreampModelDriverHolder* model = Model();
        QSignalSpy typeText(model, &cPreampModelDriverHolder::tubeStageTypeStringChanged);
        QSignalSpy fineText(model, &cPreampModelDriverHolder::fineAdjStringChanged);
        QSignalSpy valve(model, &cPreampModelDriverHolder::showTubeStageValveChanged);
        mBench->FromConsole(DEST_PREMODEL, 21, 0, 0, 3);
        QTRY_COMPARE(typeText.count(), 1);
        QCOMPARE(fineText.count(), 1);
        QCOMPARE(model->tubeStageTypeString(), QStringLiteral("Dual Pentode"));
        QCOMPARE(model->fineAdjString(), QStringLiteral("BIAS"));
        // Only mode 2 shows the valve. Starting with 2 makes the step to 0 a real change from
        // shown to hidden.
        for (const auto& [mode, shown] : {std::pair{2, true}, std::pair{0, false}, std::pair{1, false}})
        {
            mBench->FromConsole(DEST_PREMODEL, 13, 0, 0, UWORD(mode));
            QCOMPARE(model->showTubeStageValve(), shown);
        }
        // A lower bound, because the exact number of notifies per mode message is not fixed here.
        QVERIFY(valve.count() >= 2);
    }

    // Meters follow the replace rule, not the retarget rule: each selection makes a new one, so
    // nobody may hold on to a meter pointer across selections.
    void reselectingReplacesTheModelMeter()
    {
        cAudioChannel* input = mBench->Audio(cChannel::INPUT, 1);
        mBench->Select(input);
        cPreampModelDriverHolder* model = Model();
        cMeteringDriver* first = model->meterDriver();
        QCOMPARE(first->MeteringPoint(), 14);
        QCOMPARE(first->ChannelIndex(), 0);
        QSignalSpy meter(model, &cPreampModelDriverHolder::meterDriverChanged);
        mBench->Select(mBench->Audio(cChannel::INPUT, 2));
        mBench->Select(input);
        QCOMPARE(meter.count(), 2);
        // Only the address of the old meter is compared; it must not be used as an object after
        // the replacement.
        QVERIFY(model->meterDriver() != first);
        QCOMPARE(model->meterDriver()->MeteringPoint(), 14);
    }
};

QTEST_GUILESS_MAIN(tst_inputsectionholders)
#include "tst_inputsectionholders.moc"
