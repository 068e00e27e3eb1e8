// The channel object tree: every class's identity, designators and
// capabilities, the colour rules, the array and spacer strips and the drag
// wrapper.
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

#include "channelfixture.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/controlchannels.h"
#include "listmodels/menus/menuitem.h"
#include "support/logcapture.h"

using tFactory = std::function<cChannel*(QObject*)>;
// Lets a factory be stored as a column of the everyClass table and fetched again by type. The
// macro specialises a template, so it has to stay at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(tFactory)

namespace
{
// The constant type flags, one bit each.
enum : int
{
    // The bit positions must follow the order of the array in FlagsOf(): a flag inserted here
    // without the matching entry there shifts the meaning of those after it.
    F_INPUTGROUP = 1 << 0,
    F_AUDIO = 1 << 1,
    F_MIX = 1 << 2,
    F_MIXNOTGROUP = 1 << 3,
    F_FX = 1 << 4,
    F_ARRAY = 1 << 5,
    F_GATE = 1 << 6,
    F_COMP = 1 << 7,
    F_GEQ = 1 << 8,
    F_PEQ = 1 << 9,
    F_HPF = 1 << 10,
    F_INSERT = 1 << 11,
    F_FADER = 1 << 12,
};

// Packs the strip's yes/no type queries into one int, so a table row can state them as a single
// or-ed value and one comparison covers them all.
int FlagsOf(const cChannel& c)
{
    // The position in the array is the bit number. isInputGroupChannel() stands at 0 and gives 1;
    // hasFader() stands at 12 and gives 4096, which is F_FADER. A DCA answers true to that last
    // query alone, so its result is exactly 4096.
    const bool bits[] = {c.isInputGroupChannel(),
                         c.isAudioChannel(),
                         c.isMixChannel(),
                         c.isMixNotGroupChannel(),
                         c.isFXChannel(),
                         c.isArray(),
                         c.hasGate(),
                         c.hasComp(),
                         c.hasGEQ(),
                         c.hasPEQ(),
                         c.hasHPF(),
                         c.hasInsert(),
                         c.hasFader()};
    int flags = 0;
    for (int i = 0; i < int(std::size(bits)); ++i)
        flags |= bits[i] ? 1 << i : 0;
    return flags;
}
}  // namespace

// Drives strips against a simulated console. Each test, and each row of a table, gets a fresh hub
// from init(). Tests change strips through their setters, through console messages, or by editing
// the hub's live data and announcing an update, and then look at values, signals and outgoing
// frames. Strips are either children of mOwner or locals of the test, so they are gone before
// cleanup() drops the hub.
class tst_channeltree : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> mHub;
    // Parent of the strips that are created with new. Declared after mHub, so it is also destroyed
    // first if the members are torn down without cleanup().
    std::unique_ptr<QObject> mOwner;

private slots:
    // Runs before every test function and every data row. The hub has to exist before a strip is
    // constructed, and the colour flags are cleared before then too, so that everyClass() sees
    // default colours.
    void init()
    {
        mHub = std::make_unique<DriverFixture>();
        // No strip colour in the mirror: every strip starts in its default.
        sNVData& live = mHub->Live();
        for (auto& channel : live.channels)
            channel.colour.flags = 0;
        for (auto& dca : live.dcas)
            dca.colour.flags = 0;
        mOwner = std::make_unique<QObject>();
    }
    // The strips go first, while the hub they were created under still exists. Keep this order.
    void cleanup()
    {
        mOwner.reset();
        mHub.reset();
    }

    // One row per strip class. The factory's number counts from zero, while channelNumber and the
    // designators count from one. channelIndex is unique only together with the type: input 1, DCA
    // 1 and mute group 1 all have index 0.
    void everyClass_data()
    {
        QTest::addColumn<tFactory>("make");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("colorIndex");  // -1: no colour index
        QTest::addColumn<QString>("shortDesignator");
        QTest::addColumn<QString>("designator");
        QTest::addColumn<QString>("twoLine");
        QTest::addColumn<QString>("numberString");
        // Five digits, 1 for yes and 0 for no, in the order named here. "01110" means no preamp,
        // allowed in a layer, can be named, can be coloured, no preamp model.
        QTest::addColumn<QString>("caps");  // hasPreamp, allowedInLayer, canName, canColor, canPreampModel
        QTest::addColumn<float>("delayMax");
        QTest::addColumn<int>("flags");

        // The set shared by aux, group, matrix and Main LR. Gate and HPF are left out, as only the
        // input has them. Each row adds the flag that tells a group from the other mixes.
        constexpr int kAudioMix = F_AUDIO | F_MIX | F_COMP | F_GEQ | F_PEQ | F_INSERT | F_FADER;
        // The only row with all five capabilities, canPreampModel included, and with half the
        // maximum delay of the mix strips.
        QTest::newRow("input 1") << tFactory([](QObject* p) { return new cInputChannel(p, 0); }) << 0 << "Ip" << 0 << 1
                                 << 2 << "Ip1"
                                 << "Ip1"
                                 << "Ip\n1"
                                 << "1"
                                 << "11111" << 0.3413f
                                 << (F_INPUTGROUP | F_AUDIO | F_GATE | F_COMP | F_PEQ | F_HPF | F_INSERT | F_FADER);
        // Argument 2 yields number 3 and channelIndex 90: the index runs across the console's
        // channels, not within the aux strips.
        QTest::newRow("aux 3") << tFactory([](QObject* p) { return new cMixChannel(p, 2); }) << 1 << "Aux" << 90 << 3
                               << 4 << "Aux3"
                               << "Aux3"
                               << "Aux\n3"
                               << "3"
                               << "11110" << 0.6826f << (kAudioMix | F_MIXNOTGROUP);
        // A group counts as a mix and also as an input-group channel, so it takes F_INPUTGROUP
        // where the other mixes take F_MIXNOTGROUP.
        QTest::newRow("group 1") << tFactory([](QObject* p) { return new cGroupChannel(p, 0); }) << 2 << "Grp" << 72
                                 << 1 << 3 << "Grp1"
                                 << "Grp1"
                                 << "Grp\n1"
                                 << "1"
                                 << "11110" << 0.6826f << (kAudioMix | F_INPUTGROUP);
        // The number goes inside the name here: type "FX Return" with number 2 reads "FX2 Return",
        // and "FX2Rtn" in the short form.
        QTest::newRow("FX return 2") << tFactory([](QObject* p) { return new cFXReturnChannel(p, 1); }) << 3
                                     << "FX Return" << 65 << 2 << 2 << "FX2Rtn"
                                     << "FX2 Return"
                                     << "FX2\nReturn"
                                     << "2"
                                     << "01110" << 0.0f << (F_AUDIO | F_FX | F_PEQ | F_FADER);
        QTest::newRow("FX send 1") << tFactory([](QObject* p) { return new cFXSendChannel(p, 0); }) << 4 << "FX Send"
                                   << 107 << 1 << 4 << "FX1Snd"
                                   << "FX1 Send"
                                   << "FX1\nSend"
                                   << "1"
                                   << "01110" << 0.0f << (F_AUDIO | F_FX | F_FADER);
        QTest::newRow("matrix 2") << tFactory([](QObject* p) { return new cMatrixChannel(p, 1); }) << 5 << "MTX" << 116
                                  << 2 << 6 << "MTX2"
                                  << "MTX2"
                                  << "MTX\n2"
                                  << "2"
                                  << "11110" << 0.6826f << (kAudioMix | F_MIXNOTGROUP);
        // There is a single Main LR, so its number is 1 but its number string is empty and no
        // digit shows up in the designators.
        QTest::newRow("Main LR") << tFactory([](QObject* p) { return new cMainLRChannel(p); }) << 6 << "MainLR" << 104
                                 << 1 << 5 << "MainLR"
                                 << "MainLR"
                                 << "Main\nLR"
                                 << ""
                                 << "11110" << 0.6826f << (kAudioMix | F_MIXNOTGROUP);
        QTest::newRow("DCA 1") << tFactory([](QObject* p) { return new cDCAChannel(p, 0); }) << 7 << "DCA" << 0 << 1
                               << 1 << "DCA1"
                               << "DCA1"
                               << "DCA\n1"
                               << "1"
                               << "01110" << 0.0f << int(F_FADER);
        // Colour index -1 marks a class that is not a cKXuChannel. Despite its name, the two-line
        // text can have more than two lines: each space in the type name becomes a break, and the
        // number follows on its own line.
        QTest::newRow("mute group 1") << tFactory([](QObject* p) { return new cMuteGroupChannel(p, 0); }) << 8
                                      << "Mute Grp" << 0 << 1 << -1 << "MG 1"
                                      << "Mute Grp1"
                                      << "Mute\nGrp\n1"
                                      << "1"
                                      << "00100" << 0.0f << 0;
        // The array is built from four real members. The indexes 4 to 7 count from zero, so the
        // range reads "5:8", while the array's own channelNumber stays 0.
        QTest::newRow("mute groups 5-8") << tFactory(
                                                [](QObject* p)
                                                {
                                                    QList<cChannel*> members;
                                                    // The members get the same parent as the array, so
                                                    // they are deleted along with the rest of mOwner's
                                                    // children.
                                                    for (int i = 4; i < 8; ++i)
                                                        members.append(new cMuteGroupChannel(p, i));
                                                    return new cArrayChannel(
                                                        p, 1, members, cChannel::MUTEGROUP_ARRAY, "Mute Grps", "MGs",
                                                        cMuteGroupChannel::kColor, cMuteGroupChannel::kDarkerColor);
                                                })
                                         << 9 << "Mute Grps" << 1 << 0 << -1 << "MGs5:8"
                                         << "Mute Grps5:8"
                                         << "Mute\nGrps\n5:8"
                                         << "5:8"
                                         << "00000" << 0.0f << int(F_ARRAY);
        QTest::newRow("MIDI 7") << tFactory([](QObject* p) { return new cMidiChannel(p, 6); }) << 13 << "MIDI" << 6 << 7
                                << 7 << "MIDI7"
                                << "MIDI7"
                                << "MIDI\n7"
                                << "7"
                                << "01000" << 0.0f << int(F_FADER);
        // The designators are empty, yet the number string is "0": it is the plain channel number,
        // not a blank.
        QTest::newRow("spacer") << tFactory([](QObject* p) { return new cSpacerChannel(p); }) << 14 << "" << 0 << 0
                                << -1 << ""
                                << ""
                                << ""
                                << "0"
                                << "00000" << 0.0f << 0;
        // Stands for no choice at all. It reports the capabilities of a mix strip, but none of the
        // type flags, and uses colour index 8, one past the eight that textColour() goes through.
        QTest::newRow("No Selection") << tFactory([](QObject* p) { return new cUnselectedChannel(p); }) << 17
                                      << "Unassigned" << 63 << 0 << 8 << "No Selection"
                                      << "No Selection"
                                      << "No\nSelection"
                                      << "0"
                                      << "11110" << 0.0f << 0;
    }
    void everyClass()
    {
        QFETCH(tFactory, make);
        QFETCH(int, type);
        QFETCH(QString, typeName);
        QFETCH(int, index);
        QFETCH(int, number);
        QFETCH(int, colorIndex);
        QFETCH(QString, shortDesignator);
        QFETCH(QString, designator);
        QFETCH(QString, twoLine);
        QFETCH(QString, numberString);
        QFETCH(QString, caps);
        QFETCH(float, delayMax);
        QFETCH(int, flags);

        // The strip is a child of mOwner and must not be deleted here.
        cChannel* c = make(mOwner.get());
        QCOMPARE(int(c->uiChannelType()), type);
        QCOMPARE(c->channelTypeName(), typeName);
        QCOMPARE(c->channelIndex(), index);
        QCOMPARE(c->channelNumber(), number);
        // Only cKXuChannel has a colour index. Strips that fail the cast must carry -1 in the
        // table, so a class that gains or loses that base makes its row fail.
        if (auto* kx = qobject_cast<cKXuChannel*>(c))
        {
            QCOMPARE(int(kx->defaultColorIndex()), colorIndex);
            QCOMPARE(int(kx->colorIndex()), colorIndex == 8 ? 8 : colorIndex);
            // The index must lead to both shades, normal and darker, through the same lookup the
            // strips' colours are defined by.
            QCOMPARE(c->channelColor(), cChannelManager::stdColor(eChannelColorIndex(colorIndex), false));
            QCOMPARE(c->darkerChannelColor(), cChannelManager::stdColor(eChannelColorIndex(colorIndex), true));
        }
        else
        {
            QCOMPARE(colorIndex, -1);
        }
        QCOMPARE(c->shortDesignator(), shortDesignator);
        QCOMPARE(c->designator(), designator);
        QCOMPARE(c->designatorTwoLine(), twoLine);
        QCOMPARE(c->channelNumberString(), numberString);
        // With no name set, the display name falls back to the designator. It is read through the
        // property system, as QML would do.
        QCOMPARE(c->property("displayName").toString(), designator);
        const QString got = QString("%1%2%3%4%5")
                                .arg(int(c->hasPreamp()))
                                .arg(int(c->allowedInLayer()))
                                .arg(int(c->canName()))
                                .arg(int(c->canColor()))
                                .arg(int(c->canPreampModel()));
        QCOMPARE(got, caps);
        // QCOMPARE treats floats as equal within a small relative tolerance. Against 0.0f that
        // tolerance shrinks to nothing, so the rows without delay need an exact zero.
        QCOMPARE(c->delayMax(), delayMax);
        QCOMPARE(FlagsOf(*c), flags);
        // The last four comparisons hold for every class: a new strip is valid, belongs to no
        // monitor group (-1) and is selected in neither sense.
        QCOMPARE(c->isValid(), true);
        QCOMPARE(c->monitorGroup(), -1);
        QCOMPARE(c->selected(), false);
        QCOMPARE(c->mixSelected(), false);
    }

    // The QML side reads the same values.
    void propertiesMatch()
    {
        auto* input = new cInputChannel(mOwner.get(), 4);
        QCOMPARE(input->property("designator").toString(), QString("Ip5"));
        QCOMPARE(input->property("uiChannelType").toInt(), 0);
        QCOMPARE(input->property("hasFader").toBool(), true);
        QCOMPARE(input->property("delayMax").toFloat(), 0.3413f);
        auto* group = new cGroupChannel(mOwner.get(), 3);
        QCOMPARE(group->property("mixNumber").toInt(), 3);
        // Designators and colours are passed in, as in the everyClass row, but this array has a
        // single member, so its start index is 0 and its list counts 1.
        auto* array =
            new cArrayChannel(mOwner.get(), 0, {new cMuteGroupChannel(mOwner.get(), 0)}, cChannel::MUTEGROUP_ARRAY,
                              "Mute Grps", "MGs", cMuteGroupChannel::kColor, cMuteGroupChannel::kDarkerColor);
        QCOMPARE(array->property("startIndex").toInt(), 0);
        QCOMPARE(array->channels()->count(), 1);
        auto* fxSend = new cFXSendChannel(mOwner.get(), 2);
        // A send knows its return by channelIndex: the third send points at 66, one after the
        // second return, which has 65 in the table above.
        QCOMPARE(fxSend->property("returnIndex").toInt(), 66);
        QCOMPARE(fxSend->property("mixNumber").toInt(), 37);
    }

    // The pair "3/4" needs both conditions, stereo and valid. Turning stereo on must announce all
    // three designators exactly once; dropping validity alone brings the number string back to "3"
    // and withdraws the preamp model.
    void inputPairOnlyWhileStereoAndValid()
    {
        cInputChannel input(nullptr, 2);
        QSignalSpy designator(&input, &cChannel::designatorChanged);
        QSignalSpy shortDesignator(&input, &cChannel::shortDesignatorChanged);
        QSignalSpy twoLine(&input, &cChannel::designatorTwoLineChanged);
        QCOMPARE(input.designator(), QString("Ip3"));
        input.SetStereo(true);
        QCOMPARE(input.designator(), QString("Ip3/4"));
        QCOMPARE(input.shortDesignator(), QString("Ip3/4"));
        QCOMPARE(input.designatorTwoLine(), QString("Ip\n3/4"));
        QCOMPARE(designator.count(), 1);
        QCOMPARE(shortDesignator.count(), 1);
        QCOMPARE(twoLine.count(), 1);
        input.setIsValid(false);
        QCOMPARE(input.channelNumberString(), QString("3"));
        QCOMPARE(input.canPreampModel(), false);
        input.setIsValid(true);
        input.SetStereo(false);
        QCOMPARE(input.designator(), QString("Ip3"));
        // One signal came from turning stereo on. The three setter calls since then added just one
        // more, so they do not each announce a designator.
        QCOMPARE(designator.count(), 2);
    }

    void displayNameFollowsTheName()
    {
        cFXReturnChannel fx(nullptr, 1);
        QSignalSpy names(&fx, &cChannel::channelNameChanged);
        QCOMPARE(fx.displayName(), QString("FX2 Return"));
        // Entry 65 is the channelIndex of the second FX return. Changing the live data alone
        // announces nothing; the message on the next line does.
        std::strncpy(mHub->Live().channels[65].name, "Verb", 6);
        mHub->FromConsole(Param7(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0, 0, 0));
        // The new name is not expected at once. The macro keeps the event loop running and retries
        // for up to two seconds.
        QTRY_COMPARE_WITH_TIMEOUT(fx.displayName(), QString("Verb"), 2000);
        QVERIFY(names.count() >= 1);
    }

    // A strip in a picker: the item shows the designator until a name is set.
    void menuItemFollowsTheName()
    {
        cDCAChannel dca(nullptr, 4);
        // Declared after the strip it points to, so the item is destroyed first.
        cChannelMenuItem item(&dca, 0, 4);
        QCOMPARE(item.channel(), static_cast<cChannel*>(&dca));
        QCOMPARE(item.buttonText(), QString("DCA5"));
        QSignalSpy text(&item, &iQtMenuItemInterface::buttonTextChanged);
        // DCAs have their own array in the live data, so the strip's zero-based number is used
        // directly: entry 4 is DCA5.
        std::strncpy(mHub->Live().dcas[4].name, "Vox", 6);
        mHub->FromConsole(Param7(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(item.buttonText(), QString("Vox"), 2000);
        QVERIFY(text.count() >= 1);
    }

    void consoleColourNoneShowsTheDefault()
    {
        cInputChannel input(nullptr, 5);
        // The last argument is the colour flag, 1 for a colour that is set. The strip takes it
        // during the call, so the checks follow without waiting.
        mHub->FromConsole(strips::ColourMessage(0, 5, cNameAndColorHelper::KXColorFromChannelColorIndex(1), 1));
        QCOMPARE(int(input.colorIndex()), 1);
        QCOMPARE(input.channelColor(), cChannelManager::stdColor(CHANNEL_COLOR_RED, false));
        QCOMPARE(input.txtColor(), QColor("White"));

        QStringList order;
        // The slots are connected in another order than the one expected below, so the list shows
        // the order in which the strip emits.
        connect(&input, &cKXuChannel::colorIndexChanged, this, [&order] { order << "colorIndex"; });
        connect(&input, &cKXuChannel::txtColorChanged, this, [&order] { order << "txtColor"; });
        connect(&input, &cChannel::channelColorChanged, this, [&order] { order << "channelColor"; });
        connect(&input, &cChannel::darkerChannelColorChanged, this, [&order] { order << "darkerChannelColor"; });
        // With flag 0 the colour value that comes along is ignored, and the input returns to its
        // default index 2, green.
        mHub->FromConsole(strips::ColourMessage(0, 5, 0x42424242, 0));
        // The index comes first and the colours derived from it follow. The exact list also proves
        // that each signal is emitted once.
        QCOMPARE(order, QStringList({"colorIndex", "channelColor", "darkerChannelColor", "txtColor"}));
        QCOMPARE(int(input.colorIndex()), 2);
        QCOMPARE(input.channelColor(), cChannelManager::stdColor(CHANNEL_COLOR_GREEN, false));
        QCOMPARE(input.darkerChannelColor(), cChannelManager::stdColor(CHANNEL_COLOR_GREEN, true));
        QCOMPARE(input.txtColor(), QColor("Black"));
    }

    void textColour_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // Indexed by colour: white text goes with 0, 1 and 3, black with the other five.
        const char* expected[] = {"White", "White", "Black", "White", "Black", "Black", "Black", "Black"};
        for (int i = 0; i < 8; ++i)
            QTest::addRow("colour %d", i) << i << expected[i];
    }
    void textColour()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        cDCAChannel dca(nullptr, 2);
        // The first argument is 1 for a DCA and 0 for an input, followed by the strip's zero-based
        // number.
        mHub->FromConsole(strips::ColourMessage(1, 2, cNameAndColorHelper::KXColorFromChannelColorIndex(index), 1));
        QCOMPARE(int(dca.colorIndex()), index);
        QCOMPARE(dca.txtColor(), QColor(text));
    }

    void writingAColourSendsItAtTheNextTick()
    {
        cDCAChannel dca(nullptr, 3);
        dca.setProperty("colorIndex", 6);
        // The write by itself sends nothing. The frame leaves with the tick, and there is exactly
        // one.
        QCOMPARE(mHub->network.frames().size(), 0);
        mHub->TickA();
        QCOMPARE(mHub->network.frames().size(), 1);
        QCOMPARE(int(dca.colorIndex()), 6);
    }

    void midiColourCannotBeWritten()
    {
        cMidiChannel midi(nullptr, 0);
        QSignalSpy spy(&midi, &cKXuChannel::colorIndexChanged);
        midi.setProperty("colorIndex", 3);
        // The tick gives a wrongly queued write the chance to go out; without it the empty frame
        // list would prove little.
        mHub->TickA();
        QCOMPARE(int(midi.colorIndex()), 7);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(mHub->network.frames().size(), 0);
    }

    // Unlike the setters tested below, this one signals on every write: -1 repeats the initial
    // value and 2 is written twice, which makes three signals for one real change.
    void monitorGroupAlwaysSignals()
    {
        cSpacerChannel spacer(nullptr);
        QSignalSpy spy(&spacer, &cChannel::monitorGroupChanged);
        spacer.setProperty("monitorGroup", -1);
        spacer.setProperty("monitorGroup", 2);
        spacer.setProperty("monitorGroup", 2);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spacer.monitorGroup(), 2);
        QCOMPARE(spacer.channelColor(), QColor("grey"));
        QCOMPARE(spacer.darkerChannelColor(), QColor("darkgrey"));
    }

    void settersSignalOnChangeOnly()
    {
        cSpacerChannel c(nullptr);
        QSignalSpy selected(&c, &cChannel::selectedChanged);
        QSignalSpy mix(&c, &cChannel::mixSelectedChanged);
        QSignalSpy valid(&c, &cChannel::isValidChanged);
        QSignalSpy typeName(&c, &cChannel::channelTypeNameChanged);
        c.setSelected(false);
        c.setSelected(true);
        c.setMixSelected(true);
        c.setMixSelected(true);
        c.setIsValid(true);
        c.setIsValid(false);
        // The spacer's type name is already empty, so this call changes nothing and still counts
        // as one of the two signals expected.
        c.setChannelTypeName(QString());
        c.setChannelTypeName("Gap");
        QCOMPARE(selected.count(), 1);
        QCOMPARE(mix.count(), 1);
        QCOMPARE(valid.count(), 1);
        QCOMPARE(typeName.count(), 2);  // also when equal
        QCOMPARE(c.channelTypeName(), QString("Gap"));
    }

    void muteGroupColours()
    {
        cMuteGroupChannel mg(nullptr, 0);
        QCOMPARE(mg.channelColor(), QColor(255, 0, 0));
        QCOMPARE(mg.darkerChannelColor(), QColor(101, 12, 40));
        // The driver reached through the iMuteDriver interface must be the very one the strip
        // returns itself, not a second instance.
        iMuteDriver* mute = &mg;
        QCOMPARE(mute->muteDriver(), mg.muteDriver());
        QCOMPARE(int(mg.muteDriver()->GetParam()), 26);
    }

    void stdColorOutOfRange()
    {
        // Has to exist before the lookup, or the message is not caught.
        LogCapture log;
        // 9 lies beyond the indexes used by the strips. The lookup must log it and fall back to an
        // opaque green instead of failing.
        const QColor c = cChannelManager::stdColor(eChannelColorIndex(9), false);
        QCOMPARE(c, cChannelManager::stdColor(CHANNEL_COLOR_GREEN, false));
        QVERIFY(log.contains("stdColor Unknown color! 9"));
        QCOMPARE(c.alpha(), 255);
    }

    void dragWrapper()
    {
        // Declared before the wrappers, so it outlives the one that points to it.
        cSpacerChannel spacer(nullptr);
        cChannelDragWrapper empty;
        QCOMPARE(empty.channel(), nullptr);
        QCOMPARE(empty.inUse(), false);
        cChannelDragWrapper w(&spacer, true);
        QSignalSpy channel(&w, &cChannelDragWrapper::channelChanged);
        QSignalSpy inUse(&w, &cChannelDragWrapper::inUseChanged);
        // Both values equal those given to the constructor, so neither call may signal. The
        // changes below, to null and to false, must signal once each.
        w.setChannel(&spacer);
        w.setInUse(true);
        QCOMPARE(channel.count(), 0);
        QCOMPARE(inUse.count(), 0);
        w.setChannel(nullptr);
        w.setProperty("inUse", false);
        QCOMPARE(channel.count(), 1);
        QCOMPARE(inUse.count(), 1);
    }
};

QTEST_MAIN(tst_channeltree)
#include "tst_channeltree.moc"
