// The strip drivers: every driver's arguments, one wire check per kind,
// what a strip shows for each selected mix and how its drivers follow, the
// meters of stereo and mono strips, the value strings, and the order in
// which an owner lets a held object go.
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

#include "channelfixture.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/controlchannels.h"
#include "mirror/recipients/surface/midirecipient.h"
#include "support/logcapture.h"

using tFactory = std::function<cChannel*(QObject*)>;
using tDriverOf = std::function<cParamDriverBase*(cChannel*)>;
// The test tables carry factories and getters as columns, and QTest moves column values through
// the meta type system. The declarations must stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(tFactory)
Q_DECLARE_METATYPE(tDriverOf)

namespace
{
tFactory Input(int i)
{
    // The index is captured by value, since the factory is stored in a table row and runs long
    // after this call has returned. The new strip belongs to the parent passed in.
    return [i](QObject* p) { return new cInputChannel(p, i); };
}

// A driver held in a property of the strip.
tDriverOf Prop(const char* name)
{
    // A property that is missing, null or holds something other than a parameter driver comes back
    // as nullptr, which Args prints as "none". The lambda keeps the bare pointer, so the name must
    // be a string literal or live as long.
    return [name](cChannel* c) { return dynamic_cast<cParamDriverBase*>(c->property(name).value<QObject*>()); };
}

// "param dest channel mix inform perChannel filterMix style".
QString Args(const cParamDriverBase* d)
{
    if (d == nullptr)
        return QStringLiteral("none");
    // Flags and enum values are printed as numbers. "12 7 5 0 5 1 0 4" is thus parameter 12 at
    // destination 7, channel 5, mix 0, inform index 5, per channel, not filtered by mix, scan
    // style 4.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(d->GetParam())
        .arg(int(d->GetDest()))
        .arg(d->GetChannel())
        .arg(d->GetMix())
        .arg(d->GetInformIndex())
        .arg(int(d->IsPerChannel()))
        .arg(int(d->IsMixFiltered()))
        .arg(int(d->GetScanStyle()));
}

// "faderMix/panMix" and the flags.
QString Describe(const cAudioChannel::sStripConfig& cfg)
{
    // The words follow in the fixed order assign, pan, pre, whatever the strip, so the expected
    // texts must keep it: "20/20 assign pan pre".
    QString s = QStringLiteral("%1/%2").arg(cfg.faderMix).arg(cfg.panMix);
    if (cfg.hasAssign)
        s += " assign";
    if (cfg.hasPan)
        s += " pan";
    if (cfg.hasPre)
        s += " pre";
    return s;
}

// "source index point side" of a meter.
QString Meter(const cMeteringDriver* m)
{
    if (m == nullptr)
        return QStringLiteral("none");
    // An example is "5 2 1 3": source 5, index 2, metering point 1, side 3.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(int(m->MeterSource()))
        .arg(m->ChannelIndex())
        .arg(m->MeteringPoint())
        .arg(int(m->Side()));
}

QStringList Frames(DriverFixture& hub)
{
    // Returns the frames sent since the last clear of the network, oldest first. An empty list
    // therefore means that nothing has left yet.
    QStringList out;
    for (const QByteArray& f : hub.network.frames())
        out << strips::Hex(f);
    return out;
}
}  // namespace

class tst_stripdrivers : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> mHub;
    // Parent of the strips the tests make, so a strip that is not deleted by its test goes with it
    // in cleanup. It is declared after mHub and so would also be destroyed before it.
    std::unique_ptr<QObject> mOwner;
    // The selectable mixes.
    cMixChannel* mAux3 = nullptr;
    // Made stereo in init. It is the selectable aux that gives an input a pan driver; aux 3 stays
    // mono.
    cMixChannel* mAux5 = nullptr;
    cGroupChannel* mGroup1 = nullptr;
    cFXSendChannel* mFXSend1 = nullptr;
    cMainLRChannel* mMain = nullptr;
    cFXReturnChannel* mFXReturn1 = nullptr;

    cAudioChannel* MixNamed(const QString& name)
    {
        // The names are those used in the data tables. A name not listed gives nullptr, which the
        // "none" column relies on to mean no mix selected; a misspelt name would do the same
        // without a message.
        if (name == "aux 3")
            return mAux3;
        if (name == "aux 5 stereo")
            return mAux5;
        if (name == "group 1")
            return mGroup1;
        if (name == "FX send 1")
            return mFXSend1;
        if (name == "Main LR")
            return mMain;
        if (name == "FX return 1")
            return mFXReturn1;
        return nullptr;
    }

private slots:
    void init()
    {
        // The hub must exist first, because the strips create their drivers in their constructors.
        // Indexes count from zero, so "aux 3" is index 2 and "aux 5" is index 4.
        mHub = std::make_unique<DriverFixture>();
        mOwner = std::make_unique<QObject>();
        mAux3 = new cMixChannel(mOwner.get(), 2);
        mAux5 = new cMixChannel(mOwner.get(), 4);
        mAux5->SetStereo(true);
        mGroup1 = new cGroupChannel(mOwner.get(), 0);
        mFXSend1 = new cFXSendChannel(mOwner.get(), 0);
        mMain = new cMainLRChannel(mOwner.get());
        mFXReturn1 = new cFXReturnChannel(mOwner.get(), 0);
    }
    void cleanup()
    {
        // The strips and the drivers they hold go while the hub they are registered with still
        // exists.
        mOwner.reset();
        mHub.reset();
    }

    void fixedDrivers_data()
    {
        // These drivers have arguments that do not depend on a selected mix. The channel argument
        // is the strip's place in the console's numbering, not its own index: aux index 2 is
        // channel 90, FX return index 1 is 65, matrix index 1 is 116 and FX send index 2 is 109.
        QTest::addColumn<tFactory>("make");
        QTest::addColumn<tDriverOf>("driver");
        QTest::addColumn<QString>("args");

        QTest::newRow("input mute") << Input(5) << Prop("muteDriver") << "12 7 5 0 5 1 0 4";
        QTest::newRow("input gate in") << Input(5) << Prop("gateInDriver") << "12 15 5 0 5 1 0 4";
        QTest::newRow("input comp in") << Input(5) << Prop("compInDriver") << "12 19 5 0 5 1 0 4";
        QTest::newRow("input PAFL") << Input(5) << Prop("paflDriver") << "12 21 5 0 255 1 0 4";
        // The inform index does not follow the channel here: it is 0 for channel 5, and also for
        // the matrix on channel 116 further down, while the mute row above has 5.
        QTest::newRow("input safe") << Input(5) << Prop("safeDriver") << "12 3 5 0 0 1 0 4";
        // The plain driver and the CC driver of the trim share one address, so their argument
        // strings are equal.
        QTest::newRow("input source trim") << Input(5) << Prop("sourceTrimDriver") << "25 7 5 0 5 1 0 4";
        QTest::newRow("input source trim CC") << Input(5) << Prop("sourceTrimCCDriver") << "25 7 5 0 5 1 0 4";
        // Fader and assign need a mix to aim at, so a strip that has never had one selected holds
        // neither.
        QTest::newRow("input fader before a mix") << Input(5) << Prop("faderDriver") << "none";
        QTest::newRow("input assign before a mix") << Input(5) << Prop("assignDriver") << "none";
        const tFactory aux = [](QObject* p) { return new cMixChannel(p, 2); };
        QTest::newRow("aux mute") << aux << Prop("muteDriver") << "12 7 90 0 90 1 0 4";
        QTest::newRow("aux comp in") << aux << Prop("compInDriver") << "12 19 90 0 90 1 0 4";
        QTest::newRow("aux gate in") << aux << Prop("gateInDriver") << "none";
        QTest::newRow("aux sig gen in") << aux << Prop("sigGenInDriver") << "14 11 90 0 255 1 0 4";
        QTest::newRow("aux output balance") << aux << Prop("outputBalanceDriver") << "17 7 90 0 90 1 0 4";
        QTest::newRow("aux PAFL") << aux << Prop("paflDriver") << "12 21 90 0 255 1 0 4";
        const tFactory main = [](QObject* p) { return new cMainLRChannel(p); };
        QTest::newRow("Main LR mute") << main << Prop("muteDriver") << "12 7 104 0 104 1 0 4";
        // The two monitor fader rows are the ones in this table with the per-channel flag at 0;
        // the address has no strip number in it.
        QTest::newRow("Main LR monitor fader") << main << Prop("monitorFaderDriver") << "24 21 0 0 0 0 0 4";
        QTest::newRow("Main LR monitor fader value")
            << main << tDriverOf([](cChannel* c) { return static_cast<cMainLRChannel*>(c)->monitorFaderValueDriver(); })
            << "24 21 0 0 0 0 0 4";
        const tFactory matrix = [](QObject* p) { return new cMatrixChannel(p, 1); };
        QTest::newRow("matrix safe") << matrix << Prop("safeDriver") << "12 3 116 0 0 1 0 4";
        const tFactory fxReturn = [](QObject* p) { return new cFXReturnChannel(p, 1); };
        QTest::newRow("FX return mute") << fxReturn << Prop("muteDriver") << "12 7 65 0 65 1 0 4";
        QTest::newRow("FX return comp in") << fxReturn << Prop("compInDriver") << "none";
        const tFactory fxSend = [](QObject* p) { return new cFXSendChannel(p, 2); };
        QTest::newRow("FX send mute") << fxSend << Prop("muteDriver") << "12 7 109 0 109 1 0 4";
        const tFactory unused = [](QObject* p) { return new cUnselectedChannel(p); };
        QTest::newRow("No Selection mute") << unused << Prop("muteDriver") << "12 7 63 0 63 1 0 4";
        QTest::newRow("No Selection PAFL") << unused << Prop("paflDriver") << "12 21 63 0 255 1 0 4";
        const tFactory dca = [](QObject* p) { return new cDCAChannel(p, 2); };
        QTest::newRow("DCA fader") << dca << Prop("faderDriver") << "30 7 2 0 255 1 0 4";
        QTest::newRow("DCA fader value") << dca << Prop("faderValueDriver") << "30 7 2 0 255 1 0 4";
        QTest::newRow("DCA mute") << dca << Prop("muteDriver") << "28 7 2 0 255 1 0 4";
        QTest::newRow("DCA PAFL") << dca << Prop("paflDriver") << "13 21 2 0 255 1 0 4";
        const tFactory midi = [](QObject* p) { return new cMidiChannel(p, 3); };
        QTest::newRow("MIDI fader") << midi << Prop("faderDriver") << "16 31 3 0 255 1 0 4";
        QTest::newRow("MIDI mute") << midi << Prop("muteDriver") << "21 31 3 0 255 1 0 4";
        QTest::newRow("MIDI mute LED") << midi << Prop("muteLedDriver") << "18 31 3 0 255 1 0 4";
        QTest::newRow("MIDI sel") << midi << Prop("selDriver") << "20 31 3 0 255 1 0 4";
        QTest::newRow("MIDI sel LED") << midi << Prop("selLedDriver") << "17 31 3 0 255 1 0 4";
        QTest::newRow("MIDI PAFL") << midi << Prop("paflDriver") << "22 31 3 0 255 1 0 4";
        QTest::newRow("MIDI PAFL LED") << midi << Prop("paflLedDriver") << "19 31 3 0 255 1 0 4";
        // Same address as the MIDI fader but scan style 0 instead of 4. The DCA fader value above
        // keeps style 4, so the two kinds of strip differ here.
        QTest::newRow("MIDI fader value")
            << midi << tDriverOf([](cChannel* c) { return static_cast<cMidiChannel*>(c)->faderValueDriver(); })
            << "16 31 3 0 255 1 0 0";
        const tFactory muteGroup = [](QObject* p) { return new cMuteGroupChannel(p, 1); };
        QTest::newRow("mute group mute") << muteGroup << Prop("muteDriver") << "26 7 1 0 255 1 0 4";
    }
    void fixedDrivers()
    {
        QFETCH(tFactory, make);
        QFETCH(tDriverOf, driver);
        QFETCH(QString, args);
        // No mix is selected between creation and the check, so the strings describe a strip as
        // its constructor leaves it.
        cChannel* strip = make(mOwner.get());
        QCOMPARE(Args(driver(strip)), args);
    }

    void mixDrivers_data()
    {
        QTest::addColumn<tFactory>("make");
        QTest::addColumn<QString>("mix");
        QTest::addColumn<QString>("assign");
        QTest::addColumn<QString>("pre");
        QTest::addColumn<QString>("fader");
        QTest::addColumn<QString>("pan");
        QTest::addColumn<QString>("panValue");

        // The mix argument is again the console's number: aux index 2 gives 18, aux index 4 gives
        // 20, FX send 1 gives 35, and Main LR gives 32. A mono aux has no pan driver, yet the pan
        // value driver still exists and follows the mix with scan style 0.
        QTest::newRow("input, mono aux 3") << Input(5) << "aux 3"
                                           << "13 7 5 18 18 1 1 4"
                                           << "15 7 5 18 18 1 1 4"
                                           << "14 7 5 18 18 1 1 4"
                                           << "none"
                                           << "16 7 5 18 18 1 1 0";
        QTest::newRow("input, stereo aux 5") << Input(5) << "aux 5 stereo"
                                             << "13 7 5 20 20 1 1 4"
                                             << "15 7 5 20 20 1 1 4"
                                             << "14 7 5 20 20 1 1 4"
                                             << "16 7 5 20 20 1 1 4"
                                             << "16 7 5 20 20 1 1 0";
        // With a group selected the drivers split up: assign goes to mix 0, while fader and pan
        // stay on 32. There is no pre driver, as for Main LR below.
        QTest::newRow("input, group 1") << Input(5) << "group 1"
                                        << "13 7 5 0 0 1 1 4"
                                        << "none"
                                        << "14 7 5 32 32 1 1 4"
                                        << "16 7 5 32 32 1 1 4"
                                        << "16 7 5 32 32 1 1 0";
        QTest::newRow("input, FX send 1") << Input(5) << "FX send 1"
                                          << "13 7 5 35 35 1 1 4"
                                          << "15 7 5 35 35 1 1 4"
                                          << "14 7 5 35 35 1 1 4"
                                          << "none"
                                          << "16 7 5 35 35 1 1 0";
        QTest::newRow("input, Main LR") << Input(5) << "Main LR"
                                        << "13 7 5 32 32 1 1 4"
                                        << "none"
                                        << "14 7 5 32 32 1 1 4"
                                        << "16 7 5 32 32 1 1 4"
                                        << "16 7 5 32 32 1 1 0";
        const tFactory group = [](QObject* p) { return new cGroupChannel(p, 2); };
        // A group strip has no assign for a group mix, and it shows its fader on channel 74 (index
        // 2) and mix 32.
        QTest::newRow("group, group 1") << group << "group 1"
                                        << "none"
                                        << "none"
                                        << "14 7 74 32 32 1 1 4"
                                        << "none"
                                        << "16 7 74 32 32 1 1 0";
        const tFactory aux = [](QObject* p) { return new cMixChannel(p, 7); };
        // An aux strip ignores which aux is selected: the fader stays on mix 32 of its own channel
        // 95, not on 18 as for an input.
        QTest::newRow("aux, aux 3") << aux << "aux 3"
                                    << "none"
                                    << "none"
                                    << "14 7 95 32 32 1 1 4"
                                    << "none"
                                    << "16 7 95 32 32 1 1 0";
        const tFactory unused = [](QObject* p) { return new cUnselectedChannel(p); };
        // This strip has nothing to show for a mix, so even the two value drivers are not created.
        QTest::newRow("No Selection, aux 3") << unused << "aux 3"
                                             << "none"
                                             << "none"
                                             << "none"
                                             << "none"
                                             << "none";
    }
    void mixDrivers()
    {
        QFETCH(tFactory, make);
        QFETCH(QString, mix);
        QFETCH(QString, assign);
        QFETCH(QString, pre);
        QFETCH(QString, fader);
        QFETCH(QString, pan);
        QFETCH(QString, panValue);
        // The factories of this table make audio strips, which the cast depends on.
        auto* strip = static_cast<cAudioChannel*>(make(mOwner.get()));
        strip->SetSelectedMix(MixNamed(mix));
        QCOMPARE(Args(strip->assignDriver()), assign);
        QCOMPARE(Args(strip->preDriver()), pre);
        QCOMPARE(Args(strip->faderDriver()), fader);
        // The fader and the driver behind its value text must agree in every argument, the scan
        // style included; hence one expected string for both.
        QCOMPARE(Args(strip->faderValueDriver()), fader);
        QCOMPARE(Args(strip->panDriver()), pan);
        QCOMPARE(Args(strip->panValueDriver()), panValue);
    }

    void wire_data()
    {
        QTest::addColumn<tFactory>("make");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("frames");

        // After F7 a frame holds the destination twice, the parameter, channel, mix and the value
        // with its low byte first. Here that is destination 7, parameter 0C (12), channel 5, mix 0
        // and value 1.
        QTest::newRow("input mute") << Input(5) << "mute 1" << QStringList{"F7 07 07 0C 05 00 01 00"};
        // The action sets 1, but the value bytes expected on the wire are 0.
        QTest::newRow("input PAFL") << Input(5) << "pafl" << QStringList{"F7 15 15 0C 05 00 00 00"};
        // Mix 20 is 32 in decimal, and 00 80 is 0x8000 = 32768, the fader value of 0 dB.
        QTest::newRow("input fader 0 dB") << Input(5) << "fader 0dB" << QStringList{"F7 07 07 0E 05 20 00 80"};
        // The centre of the pan range 0 to 74 is 37, which is 25 in hex.
        QTest::newRow("input pan centre") << Input(5) << "pan centre" << QStringList{"F7 07 07 10 05 20 25 00"};
        // Parameter 0D (13) on mix 12, which is 18 in decimal: the assign goes to aux 3.
        QTest::newRow("input assign aux 3") << Input(5) << "assign 1" << QStringList{"F7 07 07 0D 05 12 01 00"};
        QTest::newRow("input safe") << Input(5) << "safe 1" << QStringList{"F7 03 03 0C 05 00 01 00"};
        // For this parameter, 1D (29), the mix byte carries the DCA index, 1 for DCA 2.
        QTest::newRow("input DCA 2") << Input(5) << "dca 1" << QStringList{"F7 07 07 1D 05 01 01 00"};
        QTest::newRow("DCA mute") << tFactory([](QObject* p) { return new cDCAChannel(p, 2); }) << "mute 1"
                                  << QStringList{"F7 07 07 1C 02 00 01 00"};
        QTest::newRow("DCA fader 0 dB") << tFactory([](QObject* p) { return new cDCAChannel(p, 2); }) << "fader 0dB"
                                        << QStringList{"F7 07 07 1E 02 00 00 80"};
        QTest::newRow("MIDI fader top") << tFactory([](QObject* p) { return new cMidiChannel(p, 3); }) << "midi top"
                                        << QStringList{"F7 1F 1F 10 03 00 FF 00"};
        QTest::newRow("mute group mute") << tFactory([](QObject* p) { return new cMuteGroupChannel(p, 1); }) << "mute 1"
                                         << QStringList{"F7 07 07 1A 01 00 01 00"};
    }
    void wire()
    {
        QFETCH(tFactory, make);
        QFETCH(QString, action);
        QFETCH(QStringList, frames);
        cChannel* strip = make(mOwner.get());
        // DCA, MIDI and mute group strips are not audio strips and give nullptr. Rows with the
        // actions assign, safe, dca and pan must therefore use an input, since those branches use
        // the pointer unchecked.
        auto* audio = qobject_cast<cAudioChannel*>(strip);
        if (audio != nullptr)
        {
            audio->SetSelectedMix(mAux3);
            // Fader and pan rows are to run on Main LR, mix 32; the others stay on aux 3. "pafl"
            // does not begin with "pan" and so is not caught by the test.
            if (action.startsWith("fader") || action.startsWith("pan"))
                audio->SetSelectedMix(mMain);
        }
        // Start from values the actions change.
        mHub->FromConsole(Param7(DEST_MIXER, 14, 5, 32, 0));
        // With the mirror at 0 beforehand, the centre value 37 is a real change and has to be
        // sent. The lines around it do the same for the faders and the assign.
        mHub->FromConsole(Param7(DEST_MIXER, 16, 5, 32, 0));
        mHub->FromConsole(Param7(DEST_MIXER, 13, 5, 18, 0));
        mHub->FromConsole(Param7(DEST_MIXER, 30, 2, 0, 0));
        mHub->FromConsole(Param7(DEST_MIDI, 16, 3, 0, 0));
        // Whatever the preparation sent is dropped, so that the frames compared below come from
        // the action alone.
        mHub->network.clear();
        auto value = [&](const char* name) { return strip->property(name).value<QObject*>(); };
        if (action == "mute 1")
            static_cast<iQtValueDriverInterface*>(value("muteDriver"))->setValue(1);
        else if (action == "pafl")
            static_cast<iQtValueDriverInterface*>(value("paflDriver"))->setValue(1);
        else if (action == "assign 1")
            audio->assignDriver()->setValue(1);
        else if (action == "safe 1")
            audio->safeDriver()->setValue(1);
        else if (action == "dca 1")
            audio->dcaBfAssignDriver()->setAssignState(true, 1);
        else if (action == "fader 0dB")
        {
            auto* fader = static_cast<cNonLinearCCDriver*>(value("faderDriver"));
            // The driver itself converts the dB value to a position, and setFloatValue has to turn
            // it back into exactly 0x8000. The row thus checks that the two conversions fit
            // together.
            fader->setFloatValue(fader->getFloatValueForDBValue(0));
        }
        else if (action == "pan centre")
            audio->panDriver()->setFloatValue(0.5f);
        else if (action == "midi top")
            static_cast<cMidiChannel*>(strip)->faderDriver()->setFloatValue(1.0f);
        // A set value waits for the tick. This would fail if a driver began to send straight from
        // its setter.
        QCOMPARE(Frames(*mHub), QStringList());
        mHub->TickA();
        QCOMPARE(Frames(*mHub), frames);
    }

    void nameAndColourTravelForTheStrip()
    {
        auto* input = new cInputChannel(mOwner.get(), 5);
        // Creating the strip may already have sent something; this check is about the two setters.
        mHub->network.clear();
        input->setChannelName("Kick");
        input->setColorIndex(3);
        mHub->TickA();
        const QList<cCMNetMessage> sent = mHub->network.messages();
        // Name and colour travel as separate messages, in the order in which they were set.
        QCOMPARE(sent.size(), 2);
        // Name: destination 24 parameter 12, type 0 audio, channel 5.
        QCOMPARE(strips::Hex(QByteArray(reinterpret_cast<const char*>(sent[0].GetData()), 5)),
                 QString("18 18 0C 00 05"));
        // The colour differs from the name in the parameter, 0D instead of 0C. Five bytes are
        // enough to tell the address; the content behind them is not checked.
        QCOMPARE(strips::Hex(QByteArray(reinterpret_cast<const char*>(sent[1].GetData()), 5)),
                 QString("18 18 0D 00 05"));
    }

    void stripConfig_data()
    {
        QTest::addColumn<tFactory>("make");
        QTest::addColumn<QString>("mix");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("log");

        struct sRow
        {
            // One table entry becomes seven test rows. The order of the expected texts must match
            // that of the mixes array below, because the two are paired by position.
            const char* strip;
            tFactory make;
            const char* expected[7];  // aux 3, aux 5 stereo, group 1, FX send 1, Main LR, FX return 1, none
            const char* logText;
        };
        const char* mixes[] = {"aux 3", "aux 5 stereo", "group 1", "FX send 1", "Main LR", "FX return 1", "none"};
        // The configurations show three kinds of strip. Input, FX return and group depend on the
        // mix; aux and Main LR give 32/32 for any mix they handle; matrix, FX send and No
        // Selection give one answer whatever is selected, even with no mix at all.
        const sRow rows[] = {
            {"input",
             Input(0),
             {"18/18 assign pre", "20/20 assign pan pre", "32/32 assign pan", "35/35 assign pre", "32/32 assign pan",
              "255/255", "255/255"},
             "cInputChannel::StripConfig - Unhandled Mix Type:3"},
            {"FX return",
             [](QObject* p) { return new cFXReturnChannel(p, 3); },
             {"18/18 assign pre", "20/20 assign pan pre", "32/32 assign pan", "35/35 assign pre", "32/32 assign pan",
              "255/255", "255/255"},
             "cFXReturnChannel::StripConfig - Unhandled Mix Type:3"},
            {"group",
             [](QObject* p) { return new cGroupChannel(p, 3); },
             {"18/18 assign pre", "20/20 assign pan pre", "32/32", "35/35 assign pre", "32/32 assign pan", "255/255",
              "255/255"},
             "cGroupChannel::StripConfig - Unhandled Mix Type:3"},
            {"aux",
             [](QObject* p) { return new cMixChannel(p, 9); },
             {"32/32", "32/32", "32/32", "32/32", "32/32", "255/255", "255/255"},
             "cMixChannel::StripConfig - Unhandled Mix Type:3"},
            {"Main LR",
             [](QObject* p) { return new cMainLRChannel(p); },
             {"32/32", "32/32", "32/32", "32/32", "32/32", "255/255", "255/255"},
             "cMainLRChannel::StripConfig - Unhandled Mix Type:3"},
            {"matrix",
             [](QObject* p) { return new cMatrixChannel(p, 0); },
             {"32/32", "32/32", "32/32", "32/32", "32/32", "32/32", "32/32"},
             ""},
            {"FX send",
             [](QObject* p) { return new cFXSendChannel(p, 3); },
             {"32/32", "32/32", "32/32", "32/32", "32/32", "32/32", "32/32"},
             ""},
            {"No Selection",
             [](QObject* p) { return new cUnselectedChannel(p); },
             {"255/255", "255/255", "255/255", "255/255", "255/255", "255/255", "255/255"},
             ""},
        };
        // Eight strips times seven mixes make 56 rows. The log text applies at m == 5, the FX
        // return, which is no valid mix; having no mix gives 255/255 for the same strips but must
        // stay silent.
        for (const sRow& row : rows)
            for (int m = 0; m < 7; ++m)
                QTest::addRow("%s, %s", row.strip, mixes[m])
                    << row.make << QString(mixes[m]) << QString(row.expected[m])
                    << (m == 5 ? QString(row.logText) : QString());
    }
    void stripConfig()
    {
        QFETCH(tFactory, make);
        QFETCH(QString, mix);
        QFETCH(QString, config);
        QFETCH(QString, log);
        auto* strip = static_cast<cAudioChannel*>(make(mOwner.get()));
        // Started after the strip was created, so it sees the messages of the StripConfig call
        // alone.
        LogCapture capture;
        QCOMPARE(Describe(strip->StripConfig(MixNamed(mix))), config);
        // Without an expected text no line may mention StripConfig at all, which also catches an
        // unexpected warning from a mix that is handled.
        if (log.isEmpty())
            QCOMPARE(capture.count("StripConfig"), 0);
        else
            QCOMPARE(capture.count(log), 1);
    }

    void unhandledMixDisablesTheFader()
    {
        auto* input = new cInputChannel(mOwner.get(), 5);
        input->SetSelectedMix(mAux3);
        cNonLinearCCDriver* fader = input->faderDriver();
        // Both pointers are kept to show further down that the objects survive the change of mix.
        cParamDriver* faderValue = input->faderValueDriver();
        QVERIFY(fader->IsEnabled());
        LogCapture log;
        // An FX return cannot be a target mix, so the configuration comes back as 255/255.
        input->SetSelectedMix(mFXReturn1);
        QCOMPARE(log.count("cInputChannel::StripConfig - Unhandled Mix Type:3"), 1);
        QCOMPARE(input->faderDriver(), fader);
        QVERIFY(!fader->IsEnabled());
        // Disabling has to take the fader out of the console's updates too. Either it has no
        // registrations left, or at least the one for parameter 14 on channel 5 is gone.
        QVERIFY(fader->Registrations().empty() ||
                !fader->IsRegistered({sDriverRegistration::kOneChannel, DEST_MIXER, 14, 5}));
        QCOMPARE(input->faderValueDriver(), faderValue);
        // The value driver is treated differently from the fader: it stays enabled and keeps the
        // address of the last valid mix, 18.
        QVERIFY(faderValue->IsEnabled());
        QCOMPARE(int(faderValue->GetMix()), 18);
        QCOMPARE(input->assignDriver(), nullptr);
        QCOMPARE(input->preDriver(), nullptr);
        QCOMPARE(input->panDriver(), nullptr);
        // A later mix enables it again, the same object.
        QSignalSpy faderChanged(input, &cAudioChannel::faderDriverChanged);
        input->SetSelectedMix(mMain);
        QCOMPARE(input->faderDriver(), fader);
        QVERIFY(fader->IsEnabled());
        QCOMPARE(int(fader->GetMix()), 32);
        // The property still holds the same pointer, so a change signal would make QML rebind for
        // nothing.
        QCOMPARE(faderChanged.count(), 0);
    }

    // Mended: the replaced assign, pre and pan drivers used to go before
    // their change signals.  Now QML reads a cleared property while the
    // old driver still exists, and only then is it deleted.
    void replacedDriversLeaveAfterTheirSignal()
    {
        auto* input = new cInputChannel(mOwner.get(), 5);
        // The stereo aux is needed here because it is the kind of mix among the auxes that gives
        // the strip an assign, a pre and a pan driver at once.
        input->SetSelectedMix(mAux5);
        // A QPointer turns null at the moment the object is destroyed, which lets the slots below
        // tell whether the old driver still exists.
        QPointer<cParamDriver> oldAssign = input->assignDriver();
        QPointer<cParamDriver> oldPre = input->preDriver();
        QPointer<cCCDriver> oldPan = input->panDriver();
        QVERIFY(oldAssign && oldPre && oldPan);
        QStringList seen;
        QObject context;  // the connections end with the test
        connect(input, &cAudioChannel::assignDriverChanged, &context,
                [&] {
                    seen << QString("assign %1 %2")
                                .arg(input->assignDriver() ? "new" : "null", oldAssign ? "alive" : "gone");
                });
        connect(input, &cAudioChannel::preDriverChanged, &context,
                [&]
                { seen << QString("pre %1 %2").arg(input->preDriver() ? "new" : "null", oldPre ? "alive" : "gone"); });
        connect(input, &cAudioChannel::panDriverChanged, &context,
                [&]
                { seen << QString("pan %1 %2").arg(input->panDriver() ? "new" : "null", oldPan ? "alive" : "gone"); });
        input->SetSelectedMix(mAux3);
        // A replaced driver gives two signals: property null with the old driver alive, then the
        // new one with the old gone. Pan gives just the first, since the mono aux 3 has no pan
        // driver to follow. "gone" in the second signal also shows that the deletion is immediate
        // and not deferred to the event loop.
        QCOMPARE(seen, QStringList({"assign null alive", "assign new gone", "pre null alive", "pre new gone",
                                    "pan null alive"}));
        QVERIFY(!oldAssign && !oldPre && !oldPan);
        QVERIFY(input->assignDriver() != nullptr);
        QCOMPARE(input->panDriver(), nullptr);
    }

    void faderAndValueDriversAreRetargetedNotRebuilt()
    {
        auto* input = new cInputChannel(mOwner.get(), 5);
        QSignalSpy fader(input, &cAudioChannel::faderDriverChanged);
        QSignalSpy value(input, &cAudioChannel::faderValueDriverChanged);
        input->SetSelectedMix(mAux3);
        cNonLinearCCDriver* first = input->faderDriver();
        input->SetSelectedMix(mGroup1);
        input->SetSelectedMix(mFXSend1);
        QCOMPARE(input->faderDriver(), first);
        // The one signal comes from the first mix, when the drivers were created. The two later
        // mixes change the address of the same objects, ending at mix 35 of FX send 1.
        QCOMPARE(fader.count(), 1);
        QCOMPARE(value.count(), 1);
        QCOMPARE(int(first->GetMix()), 35);
    }

    void meterSources_data()
    {
        QTest::addColumn<tFactory>("make");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("meter");
        // The meter text is source, index, metering point and side. Side 0 belongs to strips that
        // start as stereo, such as the groups, and side 2 to mono ones.
        QTest::newRow("input 6") << Input(5) << true << 0 << 5 << "0 5 1 2";
        QTest::newRow("group 3") << tFactory([](QObject* p) { return new cGroupChannel(p, 2); }) << true << 1 << 2
                                 << "1 2 1 0";
        QTest::newRow("aux 3") << tFactory([](QObject* p) { return new cMixChannel(p, 2); }) << true << 2 << 2
                               << "2 2 1 2";
        QTest::newRow("Main LR") << tFactory([](QObject* p) { return new cMainLRChannel(p); }) << true << 3 << 0
                                 << "3 0 1 0";
        QTest::newRow("matrix 2") << tFactory([](QObject* p) { return new cMatrixChannel(p, 1); }) << true << 4 << 1
                                  << "4 1 1 2";
        // FX sends take metering point 17, while the other strips of this table use point 1.
        QTest::newRow("FX send 2") << tFactory([](QObject* p) { return new cFXSendChannel(p, 1); }) << true << 5 << 1
                                   << "5 1 17 2";
        QTest::newRow("FX return 2") << tFactory([](QObject* p) { return new cFXReturnChannel(p, 1); }) << true << 6
                                     << 1 << "6 1 1 0";
        // The placeholder strip has no meter of its own and shows that of input index 0.
        QTest::newRow("No Selection") << tFactory([](QObject* p) { return new cUnselectedChannel(p); }) << true << 0
                                      << 0 << "0 0 1 2";
        // A channel type without a meter source: the call returns false and must leave both output
        // arguments at the -1 they came in with.
        QTest::newRow("audio strip of type DCA")
            << tFactory([](QObject* p) { return new cAudioChannel(p, 0, 1, cChannel::DCA, "X", 1); }) << false << -1
            << -1 << "none";
    }
    void meterSources()
    {
        QFETCH(tFactory, make);
        QFETCH(bool, ok);
        QFETCH(int, source);
        QFETCH(int, index);
        QFETCH(QString, meter);
        LogCapture log;
        auto* strip = static_cast<cAudioChannel*>(make(mOwner.get()));
        // -1 is no real source. It makes visible whether the call wrote to its arguments.
        cMeteringDriverBase::eMeterSource s = cMeteringDriverBase::eMeterSource(-1);
        int i = -1;
        QCOMPARE(strip->GetMeterSourceParameters(s, i), ok);
        QCOMPARE(int(s), source);
        QCOMPARE(i, index);
        QCOMPARE(Meter(strip->meterDriver()), meter);
        // The capture starts before the strip is made, so the count covers creation as well as the
        // direct call above. A type without metering has to log twice in total, a supported one
        // not at all.
        QCOMPARE(log.count("Metering not done yet for channel type 7"), ok ? 0 : 2);
    }

    void gainReductionMeters()
    {
        auto* input = new cInputChannel(mOwner.get(), 3);
        // The gain reduction meters use the strip's source and index and differ in the metering
        // point: 5 for the gate, 10 for the compressor and 16 for the AMM send.
        QCOMPARE(Meter(input->gateGRMeterDriver()), QString("0 3 5 2"));
        QCOMPARE(Meter(input->compGRMeterDriver()), QString("0 3 10 2"));
        QCOMPARE(Meter(input->ammSendMeterDriver()), QString("0 3 16 2"));
        auto* group = new cGroupChannel(mOwner.get(), 1);
        // Groups have no gate. Their compressor meter has side 0, because a group starts as
        // stereo.
        QCOMPARE(group->gateGRMeterDriver(), nullptr);
        QCOMPARE(Meter(group->compGRMeterDriver()), QString("1 1 10 0"));
    }

    void fxSendsHaveLeftAndRightFromCreation()
    {
        auto* fx = new cFXSendChannel(mOwner.get(), 2);
        // The strip counts as mono and still has a left meter on side 2 and a right one on side 3.
        // Code must not take the presence of these two for a sign of a stereo strip.
        QCOMPARE(fx->isStereo(), false);
        QCOMPARE(Meter(fx->leftMeterDriver()), QString("5 2 1 2"));
        QCOMPARE(Meter(fx->rightMeterDriver()), QString("5 2 1 3"));
        LogCapture log;
        fx->SetStereo(true);
        fx->SetStereo(false);
        // Both changes find the pair already there, log it once each and keep the drivers.
        QCOMPARE(log.count("Left/right meter drivers not nullptr"), 2);
        QVERIFY(fx->leftMeterDriver() != nullptr);
    }

    void groupMonoAndStereoAgain()
    {
        auto* group = new cGroupChannel(mOwner.get(), 1);
        QCOMPARE(group->isStereo(), true);
        // Tracks the first pair of drivers. The pointers are not renewed later, so "gone" refers
        // to this pair throughout the test.
        QPointer<cMeteringDriver> left = group->leftMeterDriver();
        QPointer<cMeteringDriver> right = group->rightMeterDriver();
        QCOMPARE(Meter(left), QString("1 1 1 2"));
        QCOMPARE(Meter(right), QString("1 1 1 3"));
        QCOMPARE(int(group->meterDriver()->Side()), 0);

        QStringList seen;
        // The group lives until cleanup, longer than the locals the slots write to. As the context
        // of the connections this object ends them when the test returns.
        QObject context;
        connect(
            group, &cAudioChannel::leftMeterDriverChanged, &context,
            [&]
            { seen << QString("left %1 %2").arg(group->leftMeterDriver() ? "set" : "null", left ? "alive" : "gone"); });
        connect(group, &cAudioChannel::rightMeterDriverChanged, &context,
                [&] {
                    seen << QString("right %1 %2")
                                .arg(group->rightMeterDriver() ? "set" : "null", right ? "alive" : "gone");
                });
        QSignalSpy stereo(group, &cAudioChannel::isStereoChanged);
        group->SetStereo(false);
        // In mono the pair is cleared, signalled and then deleted: at the signal the property is
        // null and the driver still exists.
        QCOMPARE(seen, QStringList({"left null alive", "right null alive"}));
        QVERIFY(!left && !right);
        // The combined meter and the compressor meter are switched from side 0 to side 2, since a
        // mono strip has its signal there.
        QCOMPARE(int(group->meterDriver()->Side()), 2);
        QCOMPARE(int(group->compGRMeterDriver()->Side()), 2);
        seen.clear();
        group->SetStereo(true);
        // The properties are set again, but with new objects; the first pair stays gone.
        QCOMPARE(seen, QStringList({"left set gone", "right set gone"}));
        QCOMPARE(Meter(group->leftMeterDriver()), QString("1 1 1 2"));
        QCOMPARE(Meter(group->rightMeterDriver()), QString("1 1 1 3"));
        QCOMPARE(int(group->meterDriver()->Side()), 0);
        QCOMPARE(stereo.count(), 2);
        group->SetStereo(true);
        // Setting the state the strip already has gives no signal.
        QCOMPARE(stereo.count(), 2);

        LogCapture log;
        auto* aux = new cMixChannel(mOwner.get(), 0);
        aux->SetStereo(true);
        aux->SetStereo(false);
        // Unlike the FX send, an aux starts without the pair, so going to stereo and back has
        // nothing to complain about and leaves none behind.
        QCOMPARE(log.count("Left/right meter drivers"), 0);
        QCOMPARE(aux->leftMeterDriver(), nullptr);
    }

    void faderValueString_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("no signal") << 0 << "-Inf";
        // A fader value has 256 steps per dB with 0 dB at 32768. So 28672 lies 4096 below, -16 dB;
        // 35328 lies 2560 above, +10 dB; and 32640 lies 128 below, -0.5 dB. The value 0 is a case
        // of its own and reads "-Inf", not -128 dB.
        QTest::newRow("0 dB") << 32768 << "0.0dB";
        QTest::newRow("-16 dB") << 28672 << "-16.0dB";
        QTest::newRow("+10 dB") << 35328 << "10.0dB";
        QTest::newRow("-0.5 dB") << 32640 << "-0.5dB";
    }
    void faderValueString()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        auto* input = new cInputChannel(mOwner.get(), 5);
        // Without a mix there is no value driver, and the text is empty rather than "-Inf".
        QCOMPARE(input->faderValueString(), QString());
        input->SetSelectedMix(mMain);
        QSignalSpy changed(input, &cAudioChannel::faderValueStringChanged);
        // First a value that differs from the one under test, so that the next message is a change
        // and has to signal: 1 before 0, and 0 before the others.
        mHub->FromConsole(Param7(DEST_MIXER, 14, 5, 32, UWORD(value == 0 ? 1 : 0)));
        mHub->FromConsole(Param7(DEST_MIXER, 14, 5, 32, UWORD(value)));
        QCOMPARE(input->faderValueString(), text);
        QVERIFY(changed.count() >= 1);

        auto* dca = new cDCAChannel(mOwner.get(), 1);
        mHub->FromConsole(Param7(DEST_MIXER, 30, 1, 0, UWORD(value)));
        QCOMPARE(dca->faderValueString(), text);
        auto* main = mMain;
        QSignalSpy monitor(main, &cMainLRChannel::monitorFaderValueStringChanged);
        // The monitor fader has its own value driver, independent of a selected mix. The value is
        // set on it directly here instead of arriving from the console.
        main->monitorFaderValueDriver()->SetValue(UWORD(value), true);
        QCOMPARE(monitor.count(), 1);
        QCOMPARE(main->monitorFaderValueString(), text);
    }

    void consoleFaderMovesTheFader()
    {
        auto* input = new cInputChannel(mOwner.get(), 5);
        input->SetSelectedMix(mMain);
        // Puts the fader at the bottom before the spy exists, so the spy counts just the move to
        // -16 dB.
        mHub->FromConsole(Param7(DEST_MIXER, 14, 5, 32, 0));
        QSignalSpy position(input->faderDriver(), &cNonLinearCCDriver::floatValueChanged);
        mHub->FromConsole(Param7(DEST_MIXER, 14, 5, 32, 28672));
        // The threads are not started in this test, so the message has taken full effect when
        // FromConsole returns and no waiting is needed.
        QCOMPARE(position.count(), 1);
        // getFloatValueForDBValue takes 1/256 dB. -16 * 256 is -4096, the same distance as between
        // 28672 and the 0 dB value 32768.
        QCOMPARE(input->faderDriver()->floatValue(), input->faderDriver()->getFloatValueForDBValue(-16 * 256));
        QCOMPARE(input->faderValueString(), QString("-16.0dB"));
    }

    void panValueString_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // The text is the distance from the centre 37 with its side in front: 36 is one step to
        // the left, "L 1", and 74 is 37 steps to the right, "R 37". The centre itself has no
        // letter.
        QTest::newRow("36") << 36 << "L 1";
        QTest::newRow("38") << 38 << "R 1";
        QTest::newRow("centre") << 37 << "0";
        QTest::newRow("hard left") << 0 << "L 37";
        QTest::newRow("hard right") << 74 << "R 37";
    }
    void panValueString()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        auto* input = new cInputChannel(mOwner.get(), 7);
        // As with the fader text, there is nothing to show until a mix is selected.
        QCOMPARE(input->panValueString(), QString());
        input->SetSelectedMix(mMain);
        mHub->FromConsole(Param7(DEST_MIXER, 16, 7, 32, UWORD(value)));
        QCOMPARE(input->panValueString(), text);
    }

    void midiFaderValueString()
    {
        auto* midi = new cMidiChannel(mOwner.get(), 2);
        QSignalSpy changed(midi, &cMidiChannel::faderValueStringChanged);
        mHub->FromConsole(Param7(DEST_MIDI, 16, 2, 0, 255));
        // The console value 0 to 255 is shown on the MIDI scale 0 to 127, halved and rounded down:
        // 255 gives 127 and 101 gives 50.
        QCOMPARE(midi->faderValueString(), QString("127"));
        mHub->FromConsole(Param7(DEST_MIDI, 16, 2, 0, 101));
        QCOMPARE(midi->faderValueString(), QString("50"));
        QCOMPARE(changed.count(), 2);
    }

    void midiNameIsTrimmed()
    {
        auto* recipient = dynamic_cast<cMidiRecipient*>(mHub->Recipient(DEST_MIDI));
        QVERIFY(recipient != nullptr && recipient->GetStripName(0) != nullptr);
        // Seven bytes are six characters and the terminator. The name is written before the strip
        // exists, because this test relies on the strip reading it at creation.
        std::memcpy(recipient->GetStripName(0), " Pad  ", 7);
        auto* midi = new cMidiChannel(mOwner.get(), 0);
        QCOMPARE(midi->channelName(), QString("Pad"));
    }

    void sendsFollowTheClearSignalDeleteRule()
    {
        auto* input = new cInputChannel(mOwner.get(), 1);
        QCOMPARE(input->sends(), nullptr);
        // The objects have no parent on purpose. Once handed over they belong to the strip, and
        // nothing else in this test deletes them.
        QPointer<QObject> first = new QObject;
        QPointer<QObject> second = new QObject;
        QStringList seen;
        QObject context;  // the connections end with the test
        connect(input, &cAudioChannel::sendsChanged, &context,
                [&]
                {
                    QObject* held = input->sends();
                    // The test for null must come first. After the first object is gone its
                    // QPointer is null as well, and a cleared property would then be reported as
                    // "first".
                    seen << (held == nullptr ? "null"
                             : held == first ? "first"
                                             : "second") +
                                QString(first ? " first alive" : " first gone");
                });
        input->SetSends(first);
        input->SetSends(second);
        // The first set replaces nothing and signals once. The replacement signals twice, with the
        // property null while the old object still lives, and with the new one after the old is
        // gone.
        QCOMPARE(seen, QStringList({"first first alive", "null first alive", "second first gone"}));
        QVERIFY(!first);
        // Passing nullptr deletes the held object and leaves the property empty.
        input->SetSends(nullptr);
        QVERIFY(!second);
        QCOMPARE(input->sends(), nullptr);

        auto* matrix = new cMatrixChannel(mOwner.get(), 0);
        QPointer<QObject> sources = new QObject;
        QSignalSpy changed(matrix, &cMatrixChannel::sourcesChanged);
        matrix->SetSources(sources);
        QCOMPARE(matrix->sources(), sources.data());
        // Deleting the strip by hand is fine although mOwner is its parent: a QObject takes itself
        // off its parent's list when it is destroyed.
        delete matrix;
        QVERIFY(!sources);
        QCOMPARE(changed.count(), 2);  // set, and cleared before it went
    }

    // A maker left for the holder runs at the first read only, once, and the
    // holder appears without a change signal; SetSends drops the maker.
    void sendsAreMadeOnFirstRead()
    {
        auto* input = new cInputChannel(mOwner.get(), 1);
        QSignalSpy changed(input, &cAudioChannel::sendsChanged);
        int made = 0;
        QPointer<QObject> holder;
        input->SetSendsMaker(
            [&]
            {
                ++made;
                // The holder is a child of the strip here, so it cannot outlive it; the check
                // after the deletion confirms that.
                holder = new QObject(input);
                return holder.data();
            });
        QCOMPARE(made, 0);
        QVERIFY(input->sends() != nullptr);
        // The second read must return the object made by the first without running the maker
        // again.
        QCOMPARE(input->sends(), holder.data());
        QCOMPARE(made, 1);
        // The property never went from one value to another as seen by a reader, so there is
        // nothing to announce.
        QCOMPARE(changed.count(), 0);
        delete input;
        QVERIFY(!holder);

        auto* other = new cInputChannel(mOwner.get(), 2);
        other->SetSendsMaker(
            [&]
            {
                ++made;
                return new QObject;
            });
        // Setting the sends, even to nullptr, discards the maker. The read that follows gives
        // nullptr and the counter stays at 1, so the parentless object in the lambda is never
        // created.
        other->SetSends(nullptr);
        QCOMPARE(other->sends(), nullptr);
        QCOMPARE(made, 1);

        auto* matrix = new cMatrixChannel(mOwner.get(), 1);
        matrix->SetSourcesMaker(
            [&]
            {
                ++made;
                return new QObject(matrix);
            });
        QVERIFY(matrix->sources() != nullptr);
        QCOMPARE(matrix->sources(), matrix->sources());
        // The sources of a matrix follow the same rule: three reads, one more object made.
        QCOMPARE(made, 2);
    }

    void destructionClearsEveryPropertyFirst()
    {
        auto* input = new cInputChannel(mOwner.get(), 1);
        // The stereo aux gives the input a pan driver, which this test needs besides the mute
        // driver that exists from the start.
        input->SetSelectedMix(mAux5);
        QPointer<cParamDriver> mute = input->muteDriver();
        QPointer<cCCDriver> pan = input->panDriver();
        QStringList seen;
        QObject context;  // the connections end with the test
        connect(input, &cAudioChannel::muteDriverChanged, &context,
                [&]
                { seen << QString("mute %1 %2").arg(input->muteDriver() ? "set" : "null", mute ? "alive" : "gone"); });
        connect(input, &cAudioChannel::panDriverChanged, &context,
                [&] { seen << QString("pan %1 %2").arg(input->panDriver() ? "set" : "null", pan ? "alive" : "gone"); });
        delete input;
        // Even in the destructor the property is cleared and signalled before its driver is
        // deleted, so a slot reading it gets null and not a dangling pointer.
        QCOMPARE(seen, QStringList({"mute null alive", "pan null alive"}));
        QVERIFY(!mute && !pan);
    }

    void inputGangIndexFollowsTheConsole()
    {
        mHub->Live().channels[9].gangIndex = 255;
        auto* input = new cInputChannel(mOwner.get(), 9);
        QCOMPARE(input->gangIndex(), 255);
        QSignalSpy changed(input, &cInputChannel::gangIndexChanged);
        mHub->StartThreads();
        // A definition for gang 3 with two members, inputs 9 and 10. Byte 3 holds the gang, byte
        // 11 the count and the members start at byte 12.
        cCMNetMessage definition = ParamMessage(DEST_GANG_MANAGER, {12, 3}, 27, 1);
        definition[11] = 2;
        definition[12] = 9;
        definition[13] = 10;
        QVERIFY(mHub->FromConsole(definition));
        // With the hub's threads running, the new index reaches the strip through the event loop,
        // so the test has to wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(input->gangIndex(), 3, 2000);
        QCOMPARE(changed.count(), 1);
        // The threads are stopped before cleanup takes the strips and the hub apart.
        mHub->StopThreads();
    }

    void ammIndex()
    {
        auto* input = new cInputChannel(mOwner.get(), 1);
        QSignalSpy changed(input, &cInputChannel::ammIndexChanged);
        QCOMPARE(input->ammIndex(), -1);
        input->setAmmIndex(4);
        // The same index again must not signal; -1 is the value before any is set.
        input->setAmmIndex(4);
        QCOMPARE(changed.count(), 1);
    }

    void fxStripVisibility()
    {
        QSignalSpy visible(mFXReturn1, &cFXChannel::stripIsVisibleChanged);
        QCOMPARE(mFXReturn1->stripIsVisible(), true);
        // The return index is the console's channel number: FX return index 0 is channel 64, in
        // line with the mute driver of index 1 on channel 65.
        QCOMPARE(mFXReturn1->returnIndex(), 64);
        mFXReturn1->setStripIsVisible(false);
        mFXReturn1->setStripIsVisible(false);
        QCOMPARE(visible.count(), 1);
    }
};

QTEST_MAIN(tst_stripdrivers)
#include "tst_stripdrivers.moc"
