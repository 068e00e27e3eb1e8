// The soft rotary editor: the type picker and the fixed pickers, the pickers
// that list channels and mixes on two mixer configurations, the defaults of
// a type change, the pickers shown for a rotary, the edit cache against the
// driver and the wire, bad arguments, and the legends of the strips.
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "../channelfixture.h"
#include "channels/softrotary/channelmenuitems.h"
#include "channels/softrotary/softrotarymanager.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/softchannels.h"
#include "channels/strips/stringcontainer.h"
#include "listmodels/menus/menuitem.h"
#include "support/logcapture.h"

namespace
{
// "value=text" of every row, joined by "|".
QString Items(const cMenuItemInterfaceModel* picker)
{
    // A missing picker reads as "null" and an empty one as "", so a failed comparison shows which
    // of the two it was instead of crashing.
    if (picker == nullptr)
        return QStringLiteral("null");
    QStringList rows;
    for (int r = 0; r < picker->items()->count(); ++r)
    {
        // The value is the byte the row puts into a record, and it often differs from the row
        // number: row 1 of MIDINotesModel reads "0=C-1 (0)".
        const iQtMenuItemInterface* item = picker->ItemAt(r);
        rows << QStringLiteral("%1=%2").arg(item->value()).arg(item->buttonText());
    }
    return rows.join(QLatin1Char('|'));
}

// Finds the nth picker of that name in construction order, or null. nth counts down on a name
// match alone, because the && stops before the decrement otherwise. The count is needed since two
// pickers share the name PEQBandModel: 0 gives the PEQ bands, 1 the preamp model.
cMenuModel* Picker(const cSoftRotaryManager& m, const QString& name, int nth = 0)
{
    for (cMenuModel* p : m.Pickers())
        if (p->modelName() == name && nth-- == 0)
            return p;
    return nullptr;
}

// The four bytes of a record in decimal, in the order type, param1, param2, param3. "3 0 16 1" is
// a send level fader on Ip1 to Aux1 with the key set to Assign.
QString Bytes(const sNVSoftRotary& r)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(r.assignment[0])
        .arg(r.assignment[1])
        .arg(r.assignment[2])
        .arg(r.assignment[3]);
}

// "first=prefix1|first+1=prefix2|..." for `count` rows numbered from 1.
QString Run(const char* prefix, int first, int count, const char* suffix = "")
{
    QStringList rows;
    // The value starts at `first` while the number in the text starts at 1, so Run("FX", 107, 4, "
    // Send") runs from "107=FX1 Send" to "110=FX4 Send".
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("%1=%2%3%4")
                    .arg(first + i)
                    .arg(QLatin1String(prefix))
                    .arg(i + 1)
                    .arg(QLatin1String(suffix));
    return rows.join(QLatin1Char('|'));
}

// The RO-7 template's inputs 5 to 48 (names of the template from input 41).
QString InputsFrom5()
{
    QStringList rows;
    // Values count inputs from 0 and texts from 1, so the loop runs from "4=Ip5" to "39=Ip40"; the
    // rows with template names are appended by hand.
    for (int i = 4; i < 40; ++i)
        rows << QStringLiteral("%1=Ip%2").arg(i).arg(i + 1);
    return rows.join(QLatin1Char('|')) + "|40=ST1|41=Ip42|42=ST2|43=Ip44|44=ST3|45=Ip46|46=USB|47=Ip48";
}

// The console's record of rotary i.
cCMNetMessage RotaryMessage(UBYTE i, UBYTE type, UBYTE p1, UBYTE p2, UBYTE p3)
{
    // 14 is the parameter number and reappears as 0E in the frames the tests read back, followed
    // by the index, the type and the three parameters in this same order.
    return ParamMessage(DEST_SOFTROTARY, {14, i, type, p1, p2, p3}, 8, 1);
}
}  // namespace

// Each test sets up the hub's live data, calls Build(), then drives the editor through its menu
// calls or the hub through console messages. The hub is shared by the whole run, while the channel
// manager and the editor last for one test. The smart pointers are declared in order of
// dependence, so destruction in reverse order removes the editor before the channels and the hub
// it works on.
class tst_softrotary : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Created by the first init() and kept until cleanupTestCase(), which is why init() has to put
    // its state back before each test.
    std::unique_ptr<DriverFixture> mHub;
    std::unique_ptr<cChannelManager> mChannels;
    // Holds a raw pointer to the channel manager, so it has to be reset before mChannels.
    std::unique_ptr<cSoftRotaryManager> mEditor;
    size_t mOwnListeners = 0;  // the hub's own, before any driver

    // A reference into the hub's live data: writing through it changes the state at once but
    // notifies no listener.
    sNVMixerConfig& Config() { return mHub->Live().mixerConfig; }
    // Groups, auxes, input pair links (word 0) and mix links (word 0 of the
    // mix words: bit m is the mix at global index 72 + m).
    void SetConfig(int groups, int auxes, ULONG inputLinks = 0, ULONG mixLinks = 0)
    {
        // Both arrays are cleared first, so groups and auxes are the only counts set and no link
        // survives from an earlier call. Since nobody is notified, the tests call this before they
        // build the channel manager.
        sNVMixerConfig& c = Config();
        std::fill(std::begin(c.config), std::end(c.config), UBYTE(0));
        std::fill(std::begin(c.stereo), std::end(c.stereo), ULONG(0));
        c.config[1] = UBYTE(groups);
        c.config[5] = UBYTE(auxes);
        // One bit stands for a pair of inputs: 0x3 sets bits 0 and 1 and links 1/2 and 3/4.
        c.stereo[0] = inputLinks;
        // Bit 16 is the mix at index 72 + 16 = 88, which is aux 1; bit 18 is index 90, aux 3.
        c.stereo[4] = mixLinks;
    }
    // Tells the listeners of a parameter that it has changed, without any console message passing
    // through the hub. The tests use it with a scene recall to bring about a buffer update.
    void Announce(UBYTE dest, UBYTE param, UBYTE value = 0)
    {
        // Held to the end of the function, so the listeners run under the lock.
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(dest, param, value, 0, 0);
        mHub->Recipient(dest)->InformListeners(param, 0, msg, nullptr);
    }
    // Creates the objects under test from the hub's present state, so configuration and console
    // records that should be there from the start have to be put in place before this call.
    void Build(bool withChannels = true)
    {
        if (withChannels)
            mChannels = std::make_unique<cChannelManager>(&mHub->Hub().BoxInfo());
        // With withChannels false the pointer handed over is null, because cleanup() has emptied
        // mChannels, and the editor has to cope without any channels. The second argument is null
        // throughout these tests.
        mEditor = std::make_unique<cSoftRotaryManager>(mChannels.get(), nullptr);
    }
    cSoftRotaryChannel* Strip(int i)
    {
        // Needs Build() with channels, since mChannels is used unchecked. The cast gives null for
        // an item of another class, and the callers don't test for that.
        return qobject_cast<cSoftRotaryChannel*>(mChannels->softRotaryChannels()->get(i));
    }
    QString Legend(int i)
    {
        cSoftRotaryChannel* s = Strip(i);
        // An empty line still leaves its slash, so a rotary with a type and no parameters reads
        // "Unassigned///".
        return QStringList{s->typeString(), s->param1String()->text(), s->param2String()->text(),
                           s->param3String()->text()}
            .join(QLatin1Char('/'));
    }

private slots:
    void initTestCase()
    {
        // Has to come before anything opens a settings file: where XDG_CONFIG_HOME is honoured,
        // settings then land in the temporary directory and not in the user's own configuration.
        qputenv("XDG_CONFIG_HOME", mStore.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikSoftRotaryTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_softrotary"));
    }
    // Entries in every inform list of the hub.
    size_t Listeners()
    {
        // Keeps the inform lists from changing while they are being counted.
        cCMNetLocker lock;
        size_t n = 0;
        for (int d = 0; d < kRegistryDestCount; ++d)
            if (const cRecipientBase* r = mHub->Recipient(UBYTE(d)))
                for (size_t p = 0; p < r->NumParams(); ++p)
                {
                    n += r->AllChannelInformList(UBYTE(p)).Size();
                    for (size_t c = 0; c < r->NumChannels(); ++c)
                        n += r->InformList(UBYTE(p), UWORD(c)).Size();
                }
        return n;
    }

    // One hub for every function: each starts from the template's state
    // again with nothing recorded, once the previous function's editor and
    // channels are gone and have left no listener behind.
    void init()
    {
        // The baseline is counted right after the hub is made and before any channel manager
        // exists, so it holds the hub's own entries alone. cleanup() compares against it after
        // every test.
        if (!mHub)
        {
            mHub = std::make_unique<DriverFixture>();
            mOwnListeners = Listeners();
        }
        mHub->Live() = DriverFixture::Template().Data();
        // Has to follow the assignment above, which has replaced the whole of the live data with
        // the template's.
        RebuildChannelTable(mHub->Live());
        // Frames are counted from zero in each test, so whatever an earlier one sent is dropped
        // here.
        mHub->network.clear();
        mHub->Hub().SetBoxInfo(3, 1, 6, 0, 0, 0);  // RO-7
        // The default mixer of the tests: 4 groups, 8 auxes and nothing linked. Tests that need
        // stereo channels call SetConfig() again before Build().
        SetConfig(4, 8);
        // Zeroed records have type 0, Unassigned, so a test reads "0 0 0 0" for a rotary nobody
        // has touched.
        std::fill(std::begin(mHub->Live().softRotaries), std::end(mHub->Live().softRotaries), sNVSoftRotary{});
    }
    void cleanup()
    {
        // The editor goes first because it was given a pointer to the channel manager; the other
        // order would leave it with a dangling one.
        mEditor.reset();
        mChannels.reset();
        // Checked after every test, so an editor or channel manager that fails to unregister is
        // reported against the test that used it.
        QCOMPARE(Listeners(), mOwnListeners);
    }
    // The last cleanup() has already dropped the editor and the channels, so nothing built on the
    // hub is left when it goes.
    void cleanupTestCase() { mHub.reset(); }

    // --- fixed pickers ------------------------------------------------------

    void fixedPickers_data()
    {
        QTest::addColumn<QString>("name");
        // Tells pickers of the same name apart; see Picker().
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("head");  // the first rows
        QTest::addColumn<QString>("tail");  // the last rows
        // The rows aren't ordered by type number. Row 16 carries type 3 and row 8 carries type 12,
        // which is why the menu index calls further down use other numbers than changeType().
        QTest::newRow("types") << "SoftRotaryTypeModel" << 0 << 17
                               << "0=Unassigned|10=AMM Priority|6=Compressor|2=DCA Level Fader|14=FX Param|5=Gate|"
                                  "8=HPF Frequency|1=Main Level Fader|12=MIDI CC Absolute|13=MIDI CC Relative|"
                                  "15=MIDI Program Change|16=PAFL Listen Level|4=Pan|9=PEQ Band|11=Preamp Model|"
                                  "7=Preamp|3=Send Level Fader"
                               << "3=Send Level Fader";
        // Hold has value 4 but stands before Release with value 3, so here too row and value
        // differ.
        QTest::newRow("gate") << "GateMenuModel" << 0 << 5 << "0=Threshold|1=Depth|2=Attack|4=Hold|3=Release"
                              << "3=Release";
        QTest::newRow("comp") << "CompMenuModel" << 0 << 5 << "0=Threshold|1=Ratio|2=Gain|3=Attack|4=Release"
                              << "4=Release";
        QTest::newRow("preamp") << "PreampMenuModel" << 0 << 2 << "0=Gain|1=Trim"
                                << "1=Trim";
        QTest::newRow("peq bands") << "PEQBandModel" << 0 << 4 << "0=LF|1=LM|2=HM|3=HF"
                                   << "3=HF";
        // The second picker named PEQBandModel, hence nth 1.
        QTest::newRow("preamp model") << "PEQBandModel" << 1 << 2 << "0=Fine Adj.|1=Level"
                                      << "1=Level";
        QTest::newRow("fx param") << "FXParam1Model" << 0 << 2 << "0=Time|1=Amount"
                                  << "1=Amount";
        QTest::newRow("fx units") << "FXParam2Model" << 0 << 8 << "0=FX1|1=FX2"
                                  << "6=FX7|7=FX8";
        QTest::newRow("mute pafl") << "KeyFunctionMutePafl" << 0 << 3 << "0=Unassigned|1=Mute|2=PAFL"
                                   << "2=PAFL";
        QTest::newRow("send fader") << "KeyFunctionSendFader" << 0 << 2 << "0=Unassigned|1=Assign"
                                    << "1=Assign";
        QTest::newRow("pan") << "KeyFunctionPan" << 0 << 2 << "0=Unassigned|1=Center"
                             << "1=Center";
        QTest::newRow("in") << "KeyFunctionGateComp" << 0 << 2 << "0=Unassigned|1=In"
                            << "1=In";
        QTest::newRow("pre") << "KeyFunctionPre" << 0 << 3 << "0=Unassigned|1=Pad|2=Pol"
                             << "2=Pol";
        QTest::newRow("fx keys") << "KeyFunctionFX" << 0 << 5
                                 << "0=Unassigned|1=Tap Tempo|2=Mute Send|3=Mute Return|4=Insert In"
                                 << "4=Insert In";
        QTest::newRow("prog") << "KeyFunctionProg" << 0 << 1 << "0=Sends Midi"
                              << "0=Sends Midi";
        QTest::newRow("amm") << "KeyFunctionAMM" << 0 << 2 << "0=Unassigned|1=On"
                             << "1=On";
        // 128 notes plus the Unassigned row make 129. Unassigned has to be 255 because 0 is a real
        // note, C-1.
        QTest::newRow("notes") << "MIDINotesModel" << 0 << 129 << "255=Unassigned|0=C-1 (0)|1=C#-1 (1)"
                               << "126=F#9 (126)|127=G9 (127)";
        // 128 controllers less the six left out (6, 38 and 96 to 99) make 122 rows.
        QTest::newRow("controllers") << "MIDIParam2Model" << 0 << 122
                                     << "0=CC 0|1=CC 1|2=CC 2|3=CC 3|4=CC 4|5=CC 5|7=CC 7"
                                     << "126=CC 126|127=CC 127";
        QTest::newRow("midi channels") << "MidiChannelsModel" << 0 << 16 << "0=MIDI Channel 1|1=MIDI Channel 2"
                                       << "15=MIDI Channel 16";
    }
    void fixedPickers()
    {
        QFETCH(QString, name);
        QFETCH(int, nth);
        QFETCH(int, count);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        Build();
        cMenuModel* p = Picker(*mEditor, name, nth);
        QVERIFY(p != nullptr);
        QCOMPARE(p->items()->count(), count);
        // No row is current until a rotary is selected or edited.
        QCOMPARE(p->currentIndex(), -1);
        const QString all = Items(p);
        // A bar is added when more rows follow, so the last row of head has to match to its end.
        // "fx units" has 2 rows in head and 8 in all, so "|" is added; "gate" lists its 5 rows in
        // full, so nothing may be required after them.
        QVERIFY2(all.startsWith(head + (count > head.count('|') + 1 ? "|" : "")), qPrintable(all));
        QVERIFY2(all.endsWith(tail), qPrintable(all));
        // The editor is the parent, so the pickers are deleted along with it.
        QCOMPARE(p->parent(), mEditor.get());
    }

    void notesAndControllersInBetween()
    {
        Build();
        const QString notes = Items(Picker(*mEditor, "MIDINotesModel"));
        // The octave is the note divided by 12, less 1: 60 / 12 - 1 gives C4, and 12 / 12 - 1
        // gives C0, with B-1 just below it.
        QVERIFY(notes.contains("|60=C4 (60)|61=C#4 (61)|"));
        QVERIFY(notes.contains("|11=B-1 (11)|12=C0 (12)|"));
        const QString cc = Items(Picker(*mEditor, "MIDIParam2Model"));
        // The leading bar ties the number to the start of a row; without it "6=" would also be
        // found in "16=CC 16".
        for (int skipped : {6, 38, 96, 97, 98, 99})
            QVERIFY(!cc.contains(QStringLiteral("|%1=").arg(skipped)));
        QVERIFY(cc.contains("|37=CC 37|39=CC 39|"));
        QVERIFY(cc.contains("|95=CC 95|100=CC 100|"));
    }

    // The order matters beyond looks: Picker() relies on it to tell the two pickers named
    // PEQBandModel apart.
    void pickersInOrderOfConstruction()
    {
        Build();
        QStringList names;
        for (cMenuModel* p : mEditor->Pickers())
            names << p->modelName();
        QCOMPARE(names.join(' '),
                 QString("SoftRotaryTypeModel GateMenuModel CompMenuModel PreampMenuModel PEQBandModel PEQBandModel "
                         "FXParam1Model FXParam2Model KeyFunctionMutePafl KeyFunctionSendFader KeyFunctionPan "
                         "KeyFunctionGateComp KeyFunctionPre KeyFunctionFX KeyFunctionProg KeyFunctionAMM "
                         "MIDINotesModel MIDIParam2Model MainFaderChannelsModel SendFaderChannelsModel "
                         "MidiChannelsModel HPFChannelsModel AMMPriorityParam1ChannelModel ChDCAModel "
                         "SendLevelParam2Model GateCompParam2Model PanParam2Model PreampParam2Model "
                         "PEQBandParam2Model PreampModelParam2ChannelModel"));
    }

    // --- channel pickers ------------------------------------------------------

    void channelPickers_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // "mono": 4 groups, 8 auxes, nothing linked.  "linked": 6 groups,
        // 6 auxes, inputs 1/2 and 3/4 linked, aux 1 and aux 3 stereo.
        const QString monoIn = "0=Ip1|1=Ip2|2=Ip3|3=Ip4|" + InputsFrom5();
        // A linked pair is one row with the index of its first input, so values 1 and 3 are
        // missing.
        const QString linkedIn = "0=Ip1/2|2=Ip3/4|" + InputsFrom5();
        // FX returns have channel indexes 64 to 71, FX sends 107 to 110 and matrices 115 to 120.
        const QString fxr = Run("FX", 64, 8, " Return");
        const QString fxs = Run("FX", 107, 4, " Send");
        const QString mtx = Run("MTX", 115, 6);
        // 255 stands for whatever channel is selected at the time, or whatever mix in the mix
        // pickers, so it is no channel index.
        const QString sel = "255=Current Sel|";
        const QString mix = "255=Current Mix|";
        // The texts that differ between the two mixers. Auxes appear under two numberings: the
        // channel index from 88 and the mix number from 16, which is the index less 72.
        struct sCfg
        {
            const char* tag;
            bool linked;
            QString in;
            QString grp;
            QString aux;
            QString auxMix;
            // Ends in a bar when it isn't empty, because it is put directly in front of the Main
            // LR row.
            QString pan;
            // The inputs that aren't linked; on the linked mixer they begin at input 5.
            QString monoIn;
        };
        const sCfg cfgs[] = {
            {"mono", false, monoIn, Run("Grp", 72, 4), Run("Aux", 88, 8), Run("Aux", 16, 8), "", monoIn},
            {"linked", true, linkedIn, Run("Grp", 72, 6), Run("Aux", 88, 6), Run("Aux", 16, 6), "16=Aux1|18=Aux3|",
             InputsFrom5()},
        };
        for (const sCfg& c : cfgs)
        {
            auto row = [&](const char* name, const QString& expected)
            { QTest::addRow("%s %s", c.tag, name) << c.linked << QString(name) << expected; };
            // This list serves three pickers and is the start of the main fader's, which adds the
            // FX sends and matrices.
            const QString sendFader = sel + c.in + "|" + fxr + "|" + c.grp + "|" + c.aux + "|104=MainLR";
            row("MainFaderChannelsModel", sendFader + "|" + fxs + "|" + mtx);
            row("SendFaderChannelsModel", sendFader);
            row("GateCompParam2Model", sendFader);
            // Mix numbers, not channel indexes: Main LR is 104 - 72 = 32 and the first FX send 107
            // - 72 = 35.
            row("SendLevelParam2Model", mix + c.auxMix + "|32=MainLR|" + Run("FX", 35, 4, " Send"));
            // Pan makes sense on stereo mixes, so the auxes listed are the linked ones; with none
            // linked Main LR is left alone after Current Mix.
            row("PanParam2Model", mix + c.pan + "32=MainLR");
            row("PreampParam2Model", sel + c.in + "|" + c.grp + "|" + c.aux + "|104=MainLR|" + mtx);
            row("PreampModelParam2ChannelModel", sel + c.in);
            row("PEQBandParam2Model", sel + c.in + "|" + fxr + "|" + c.grp + "|" + c.aux + "|104=MainLR|" + mtx);
            // Linked inputs are left out here altogether rather than merged into one row as in the
            // other pickers.
            row("AMMPriorityParam1ChannelModel", sel + c.monoIn);
            row("HPFChannelsModel", sel + c.in);
            row("ChDCAModel", "0=DCA1|1=DCA2|2=DCA3|3=DCA4|4=DCA5|5=DCA6|6=DCA7|7=DCA8");
            row("MidiChannelsModel", Run("MIDI Channel ", 0, 16).replace("=MIDI Channel 0", "=MIDI Channel 0"));
        }
    }
    void channelPickers()
    {
        QFETCH(bool, linked);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        if (linked)
            SetConfig(6, 6, 0x3, (1u << 16) | (1u << 18));
        Build();
        cMenuModel* p = Picker(*mEditor, name);
        QVERIFY(p != nullptr);
        QCOMPARE(Items(p), expected);
        // Current Sel / Current Mix are plain items; channels are channel items.
        for (int r = 0; r < p->items()->count(); ++r)
        {
            const iQtMenuItemInterface* item = p->ItemAt(r);
            QCOMPARE(item->type(), 0);
            // Kind 1 is a plain item and kind 2 a channel item. The condition covers both parts of
            // the ||, so the 255 rows and the MIDI channels are expected to be 1 and the DCAs, for
            // example, 2.
            QCOMPARE(item->itemKind(), item->value() == 255 || name == "MidiChannelsModel" ? 1 : 2);
        }
    }

    void gateCompListsTheSendFaderItems()
    {
        Build();
        cMenuModel* send = Picker(*mEditor, "SendFaderChannelsModel");
        cMenuModel* gate = Picker(*mEditor, "GateCompParam2Model");
        QCOMPARE(gate->items()->count(), send->items()->count());
        for (int r = 0; r < send->items()->count(); ++r)
        {
            // Compares pointers, not texts: the gate picker shows the very same items, which
            // belong to the send picker's list.
            QCOMPARE(gate->ItemAt(r), send->ItemAt(r));
            QCOMPARE(send->ItemAt(r)->parent(), send->items());
        }
        // A rebuild replaces both without leaving the gate picker dangling.
        QPointer<iQtMenuItemInterface> old = send->ItemAt(1);
        mEditor->RebuildValueModels();
        // Waits with the event loop running, since the old items may be deleted later than the
        // call. The gate picker must by then point at the new ones, which the next line checks.
        QTRY_VERIFY_WITH_TIMEOUT(old.isNull(), 2000);
        QCOMPARE(gate->ItemAt(1), send->ItemAt(1));
    }

    void builders_data()
    {
        // Selects which of the three append functions is called.
        QTest::addColumn<int>("form");  // 0 all, 1 stereo, 2 mono
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // Position counts the rows of the channel list, so the pair 3/4 gets 1 here, while by
        // index, in "stereo inputs" below, it gets 2.
        QTest::newRow("inputs by position") << 0 << int(cChannel::INPUT) << 0 << "0=Ip1/2|1=Ip3/4|2=Ip5";
        QTest::newRow("auxes by index") << 0 << int(cChannel::AUX) << 1 << "88=Aux1|89=Aux2|90=Aux3";
        QTest::newRow("auxes by mix") << 0 << int(cChannel::AUX) << 2 << "16=Aux1|17=Aux2|18=Aux3";
        QTest::newRow("stereo inputs") << 1 << int(cChannel::INPUT) << 1 << "0=Ip1/2|2=Ip3/4";
        // Aux 1 and aux 3 are stereo in this setup, so the mono ones start with mixes 17, 19 and
        // 20.
        QTest::newRow("mono auxes") << 2 << int(cChannel::AUX) << 2 << "17=Aux2|19=Aux4|20=Aux5";
        // Main LR counts as stereo though no link bit is set for it, so the mono builder gives an
        // empty list.
        QTest::newRow("stereo Main LR") << 1 << int(cChannel::MAIN_LR) << 2 << "32=MainLR";
        QTest::newRow("mono Main LR") << 2 << int(cChannel::MAIN_LR) << 2 << "";
        // DCAs are neither stereo nor mono, so both builders leave them out.
        QTest::newRow("stereo DCAs") << 1 << int(cChannel::DCA) << 0 << "";
        QTest::newRow("mono DCAs") << 2 << int(cChannel::DCA) << 0 << "";
    }
    void builders()
    {
        QFETCH(int, form);
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        SetConfig(6, 6, 0x3, (1u << 16) | (1u << 18));
        // The append functions need the channel manager alone, so no editor is built.
        mChannels = std::make_unique<cChannelManager>(&mHub->Hub().BoxInfo());
        cMenuModel picker("Builders");
        QList<iQtMenuItemInterface*> items;
        auto t = cChannel::eUIChannelType(type);
        auto k = eChannelMenuValueKind(kind);
        if (form == 0)
            AppendChannelMenuItems(mChannels.get(), items, picker.items(), t, k);
        else if (form == 1)
            AppendStereoChannelMenuItems(mChannels.get(), items, picker.items(), t, k);
        else
            AppendMonoChannelMenuItems(mChannels.get(), items, picker.items(), t, k);
        // Three rows are enough to recognise the list and keep the expected texts short. mid()
        // copes with shorter lists, so the builders that return nothing pass through here as well.
        picker.AppendItems(items.mid(0, 3));
        // Rows not handed to the picker are deleted here, and the loop below therefore looks at
        // the first three only.
        qDeleteAll(items.mid(3));
        QCOMPARE(Items(&picker), expected);
        for (const iQtMenuItemInterface* item : items.mid(0, 3))
            QCOMPARE(item->parent(), picker.items());
    }

    void panMixesFollowStereoAtTheNextBufferUpdate()
    {
        Build();
        cMenuModel* pan = Picker(*mEditor, "PanParam2Model");
        QCOMPARE(Items(pan), QString("255=Current Mix|32=MainLR"));
        // Position 1 is aux 2, mix 17. The picker must not change yet: its rows are rebuilt when
        // the scene recall is announced, together with the cache reset.
        static_cast<cAudioChannel*>(mChannels->mixChannels()->get(1))->SetStereo(true);
        QCOMPARE(Items(pan), QString("255=Current Mix|32=MainLR"));
        QSignalSpy reset(mEditor.get(), &cSoftRotaryManager::cacheReset);
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(Items(pan), QString("255=Current Mix|17=Aux2|32=MainLR"));
    }

    // --- type changes and the pickers shown ----------------------------------

    void defaults_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("cached");
        // A new main level fader starts on Main LR, index 104, and not on the first row.
        QTest::newRow("main level fader") << false << 1 << "1 104 0 0";
        QTest::newRow("dca level fader") << false << 2 << "2 0 0 0";
        // The default mix is 16, Aux1, and not the Current Mix row above it.
        QTest::newRow("send level fader") << false << 3 << "3 0 16 0";
        // Pan takes the row after Current Mix. With no stereo aux that is Main LR, 32; in the next
        // case aux 1 is stereo and comes first, giving 16.
        QTest::newRow("pan, Main LR only stereo mix") << false << 4 << "4 0 32 0";
        QTest::newRow("pan, aux 1 stereo") << true << 4 << "4 0 16 0";
        QTest::newRow("gate") << false << 5 << "5 0 0 0";
        // Differs from the gate, which starts on Ip1: a PEQ band starts on Current Sel, 255.
        QTest::newRow("peq band") << false << 9 << "9 0 255 0";
        QTest::newRow("midi cc") << false << 12 << "12 0 0 0";
        QTest::newRow("pafl listen level") << false << 16 << "16 0 0 0";
        // A type no row of the type picker carries is still cached, with zero parameters.
        QTest::newRow("beyond the table") << false << 40 << "40 0 0 0";
    }
    void defaults()
    {
        QFETCH(bool, linked);
        QFETCH(int, type);
        QFETCH(QString, cached);
        if (linked)
            SetConfig(6, 6, 0, 1u << 16);
        Build();
        // A previous edit's parameters are replaced.
        mEditor->changeType(7, 14);
        // Sets param3 to 3, so a key function carried over into the new type would show up in the
        // comparison below.
        mEditor->changeKeyFunc(7, 3);
        mEditor->changeType(7, UBYTE(type));
        QCOMPARE(Bytes(mEditor->CachedRecord(7)), cached);
        QVERIFY(mEditor->cacheModified());
        QVERIFY(Strip(7)->isModified());
    }

    void panWithOnlyCurrentMix()
    {
        LogCapture log;
        Build(false);
        // Without a channel manager there is no Main LR row either, so the row that a pan rotary
        // would take by default is missing.
        QCOMPARE(Items(mEditor->panMixesPicker()), QString("255=Current Mix"));
        mEditor->changeType(0, 4);
        // The missing row is logged once and param2 stays 0, but the type change itself is still
        // cached.
        QCOMPARE(log.count("Invalid state to UpdateDefaults for mParam2PanChModel"), 1);
        QCOMPARE(Bytes(mEditor->CachedRecord(0)), QString("4 0 0 0"));
        QVERIFY(mEditor->cacheModified());
    }

    void sameTypeDoesNothing()
    {
        Build();
        QSignalSpy modified(mEditor.get(), &cSoftRotaryManager::cacheModifiedChanged);
        // Type 0 is what the record already holds, so the call returns without touching the flag
        // or the type picker.
        mEditor->changeType(0, 0);
        QCOMPARE(modified.count(), 0);
        QCOMPARE(mEditor->softRotaryTypeModel()->currentIndex(), -1);
        mEditor->changeType(0, 3);
        // 17 is not the default mix, so it would fall back to 16 if the repeated type change below
        // applied the defaults again.
        mEditor->changeValue(0, 17);
        mEditor->changeType(0, 3);
        QCOMPARE(Bytes(mEditor->CachedRecord(0)), QString("3 0 17 0"));
        // The signal follows the flag from clean to modified; the further edit of a modified cache
        // adds none.
        QCOMPARE(modified.count(), 1);
    }

    void gateShowsFirstRows()
    {
        Build();
        // Row 5 happens to carry type 5, so row and type agree here.
        mEditor->changeTypeByMenuIndex(0, 5);
        QCOMPARE(Bytes(mEditor->CachedRecord(0)), QString("5 0 0 0"));
        QCOMPARE(mEditor->softRotaryTypeModel()->currentIndex(), 5);
        QCOMPARE(mEditor->softRotarySubtypeModel()->modelName(), QString("GateMenuModel"));
        QCOMPARE(mEditor->softRotarySubtypeModel()->CurrentMenuItem()->buttonText(), QString("Threshold"));
        QCOMPARE(mEditor->softRotaryValueModel()->modelName(), QString("GateCompParam2Model"));
        // Byte 0 is Ip1, which is row 1 because Current Sel occupies row 0. The row is looked up
        // by value and not taken from the byte.
        QCOMPARE(mEditor->softRotaryValueModel()->currentIndex(), 1);
        QCOMPARE(mEditor->softRotaryValueModel()->CurrentMenuItem()->buttonText(), QString("Ip1"));
        QCOMPARE(mEditor->softRotaryKeyFuncModel()->modelName(), QString("KeyFunctionGateComp"));
        QCOMPARE(mEditor->softRotaryKeyFuncModel()->CurrentMenuItem()->buttonText(), QString("Unassigned"));
    }

    void pickerSignalsOnlyOnChange()
    {
        Build();
        QSignalSpy sub(mEditor.get(), &cSoftRotaryManager::softRotarySubtypeModelChanged);
        QSignalSpy val(mEditor.get(), &cSoftRotaryManager::softRotaryValueModelChanged);
        QSignalSpy key(mEditor.get(), &cSoftRotaryManager::softRotaryKeyFuncModelChanged);
        mEditor->changeType(0, 3);
        QCOMPARE((QList<int>{int(sub.count()), int(val.count()), int(key.count())}), (QList<int>{1, 1, 1}));
        // Pan shares the send fader channel picker.
        mEditor->changeType(0, 4);
        // The channel picker is the same object for both types, so its signal stays at 1, while
        // the mix and key function pickers change.
        QCOMPARE((QList<int>{int(sub.count()), int(val.count()), int(key.count())}), (QList<int>{1, 2, 2}));
        mEditor->changeType(0, 16);
        // PAFL listen level has no parameters, so all three pickers become null, and that counts
        // as a change.
        QCOMPARE((QList<int>{int(sub.count()), int(val.count()), int(key.count())}), (QList<int>{2, 3, 3}));
        QVERIFY(mEditor->softRotarySubtypeModel() == nullptr);
        QVERIFY(mEditor->softRotaryValueModel() == nullptr);
        QVERIFY(mEditor->softRotaryKeyFuncModel() == nullptr);
        mEditor->changeType(0, 0);
        // Unassigned has no pickers either: null to null sends nothing.
        QCOMPARE((QList<int>{int(sub.count()), int(val.count()), int(key.count())}), (QList<int>{2, 3, 3}));
    }

    void selectShowsTheCachedType()
    {
        // Received before Build(), so the editor starts with it as the stored record: a compressor
        // on Gain, Ip1 and In.
        mHub->FromConsole(RotaryMessage(1, 6, 2, 0, 1));
        Build();
        mEditor->changeType(1, 12);
        mEditor->changeKeyFunc(1, 60);
        mEditor->selectSoftRotary(0);
        // Rotary 0 is unassigned, so selecting it must clear the pickers that the edit of rotary 1
        // had put up.
        QVERIFY(mEditor->softRotarySubtypeModel() == nullptr);
        QCOMPARE(mEditor->softRotaryTypeModel()->currentIndex(), 0);
        mEditor->selectSoftRotary(1);
        // Type 12 is in row 8 of the type picker. The rows come from the edited record in the
        // cache, not from the compressor still stored.
        QCOMPARE(mEditor->softRotaryTypeModel()->currentIndex(), 8);
        QCOMPARE(mEditor->softRotarySubtypeModel()->modelName(), QString("MidiChannelsModel"));
        QCOMPARE(mEditor->softRotaryValueModel()->modelName(), QString("MIDIParam2Model"));
        QCOMPARE(mEditor->softRotaryKeyFuncModel()->modelName(), QString("MIDINotesModel"));
        QCOMPARE(mEditor->softRotarySubtypeModel()->currentIndex(), 0);
        QCOMPARE(mEditor->softRotaryValueModel()->currentIndex(), 0);
        QCOMPARE(mEditor->softRotaryKeyFuncModel()->CurrentMenuItem()->buttonText(), QString("C4 (60)"));
        // After Cancel the stored compressor comes back.
        mEditor->resetCache();
        mEditor->selectSoftRotary(1);
        QCOMPARE(mEditor->softRotarySubtypeModel()->CurrentMenuItem()->buttonText(), QString("Gain"));
        QCOMPARE(mEditor->softRotaryValueModel()->CurrentMenuItem()->buttonText(), QString("Ip1"));
        QCOMPARE(mEditor->softRotaryKeyFuncModel()->CurrentMenuItem()->buttonText(), QString("In"));
    }

    // --- the cache ----------------------------------------------------------

    void consoleChangeDiscardsEveryEdit()
    {
        Build();
        mEditor->changeType(0, 3);
        mEditor->changeType(1, 5);
        QVERIFY(mEditor->cacheModified());
        QVERIFY(Strip(0)->isModified() && Strip(1)->isModified());
        QSignalSpy reset(mEditor.get(), &cSoftRotaryManager::cacheReset);
        QSignalSpy modified(mEditor.get(), &cSoftRotaryManager::cacheModifiedChanged);
        // The message is about rotary 5, yet the edits on 0 and 1 are lost as well: a console
        // change copies the stored records over the whole cache.
        mHub->FromConsole(RotaryMessage(5, 1, 104, 0, 2));
        QCOMPARE(reset.count(), 1);
        // One signal for the cache as a whole, however many rotaries had been edited.
        QCOMPARE(modified.count(), 1);
        QVERIFY(!mEditor->cacheModified());
        QVERIFY(!Strip(0)->isModified() && !Strip(1)->isModified());
        QCOMPARE(Bytes(mEditor->CachedRecord(0)), QString("0 0 0 0"));
        QCOMPARE(Bytes(mEditor->CachedRecord(1)), QString("0 0 0 0"));
        QCOMPARE(Bytes(mEditor->CachedRecord(5)), QString("1 104 0 2"));
        QCOMPARE(Bytes(mEditor->StoredRecord(5)), QString("1 104 0 2"));
    }

    void editAndApplyGoesOutAtTheNextTick()
    {
        Build();
        // Row 16 is type 3. In each of the three calls below row 1 is the first real choice: Ip1
        // with value 0, Aux1 with 16 and Assign with 1.
        mEditor->changeTypeByMenuIndex(2, 16);  // "Send Level Fader"
        mEditor->changeSubTypeByMenuIndex(2, 1);
        mEditor->changeValueByMenuIndex(2, 1);
        mEditor->changeKeyFuncByMenuIndex(2, 1);
        QCOMPARE(Bytes(mEditor->CachedRecord(2)), QString("3 0 16 1"));
        QCOMPARE(mEditor->softRotaryKeyFuncModel()->currentIndex(), 1);
        QSignalSpy modified(mEditor.get(), &cSoftRotaryManager::cacheModifiedChanged);
        mEditor->applyCache();
        QCOMPARE(modified.count(), 1);
        QVERIFY(!mEditor->cacheModified());
        // Applying hands the edits to the driver and sets the cache back to the stored records, so
        // until the tick the old values are seen again.
        QCOMPARE(Bytes(mEditor->CachedRecord(2)), QString("0 0 0 0"));
        QCOMPARE(mEditor->driver()->PendingEdits(), 1);
        // Nothing is sent by applyCache() itself; the edit waits in the driver for TickA().
        QCOMPARE(mHub->network.count(), 0);
        mHub->TickA();
        const QList<QByteArray> frames = mHub->network.frames();
        QCOMPARE(frames.size(), 1);
        // After the first six bytes, which are skipped, come the parameter 0E, rotary 02, type 03,
        // param1 00, param2 10 (hex for 16) and param3 01.
        QCOMPARE(strips::Hex(frames[0].mid(6)), QString("21 21 0E 02 03 00 10 01"));
        // The sent record comes back as the stored one, with its legend.
        QCOMPARE(Bytes(mEditor->StoredRecord(2)), QString("3 0 16 1"));
        QCOMPARE(Bytes(mEditor->CachedRecord(2)), QString("3 0 16 1"));
        QCOMPARE(Legend(2), QString("Send Level Fader/Ip1/Aux1/Assign"));
        QVERIFY(!Strip(2)->isModified());
    }

    void applyHandsEveryDifferenceInOneList()
    {
        Build();
        // Edited last to first on purpose of the check below: the frames come out by rotary
        // number, 00 before 1F, not in the order of the edits.
        mEditor->changeType(31, 2);
        mEditor->changeType(0, 8);
        mEditor->changeType(4, 9);
        mEditor->changeType(4, 0);  // back to the stored record: no edit
        mEditor->applyCache();
        // Rotary 4 is back at "0 0 0 0" and equals its stored record, so two differences remain
        // out of three edited rotaries.
        QCOMPARE(mEditor->driver()->PendingEdits(), 2);
        mHub->TickA();
        const QList<QByteArray> frames = mHub->network.frames();
        QCOMPARE(frames.size(), 2);
        QCOMPARE(strips::Hex(frames[0].mid(6)), QString("21 21 0E 00 08 00 00 00"));
        QCOMPARE(strips::Hex(frames[1].mid(6)), QString("21 21 0E 1F 02 00 00 00"));
        // Nothing to apply: nothing goes out, no signal.
        mHub->network.clear();
        QSignalSpy modified(mEditor.get(), &cSoftRotaryManager::cacheModifiedChanged);
        mEditor->applyCache();
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
        QCOMPARE(modified.count(), 0);
    }

    void resetCopiesTheStoredRecords()
    {
        mHub->FromConsole(RotaryMessage(3, 7, 1, 0, 2));
        Build();
        // Changes param2 from 0 to 9, so the record differs from the stored one until the reset.
        mEditor->changeValue(3, 9);
        QVERIFY(Strip(3)->isModified());
        QSignalSpy reset(mEditor.get(), &cSoftRotaryManager::cacheReset);
        mEditor->resetCache();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(Bytes(mEditor->CachedRecord(3)), QString("7 1 0 2"));
        QVERIFY(!mEditor->cacheModified());
        QVERIFY(!Strip(3)->isModified());
    }

    void badArgumentsAreIgnored()
    {
        Build();
        QSignalSpy modified(mEditor.get(), &cSoftRotaryManager::cacheModifiedChanged);
        // There are 32 rotaries, so 31 is the last valid number and 32 the first to be ignored.
        mEditor->changeType(32, 3);
        mEditor->changeTypeByMenuIndex(255, 1);
        // The type picker has 17 rows, so row 17 is one past the end.
        mEditor->changeTypeByMenuIndex(0, 17);
        mEditor->changeValue(40, 1);
        mEditor->selectSoftRotary(32);
        QCOMPARE(modified.count(), 0);
        QCOMPARE(mEditor->softRotaryTypeModel()->currentIndex(), -1);
        // A valid edit first, so that the value picker exists and the next call fails on its row
        // number rather than on a missing picker.
        mEditor->changeTypeByMenuIndex(0, 16);
        mEditor->changeValueByMenuIndex(0, 200);
        mEditor->changeSubTypeByMenuIndex(32, 1);
        QCOMPARE(Bytes(mEditor->CachedRecord(0)), QString("3 0 16 0"));
        // A byte no row carries: no row, cached and applied all the same.
        mEditor->changeValue(0, 99);
        QCOMPARE(mEditor->softRotaryValueModel()->currentIndex(), -1);
        QCOMPARE(Bytes(mEditor->CachedRecord(0)), QString("3 0 99 0"));
        mEditor->applyCache();
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 1);
        // 63 is hex for 99: the byte goes out as it was given although no row shows it.
        QCOMPARE(strips::Hex(mHub->network.frames()[0].mid(6)), QString("21 21 0E 00 03 00 63 00"));
    }

    void nullPickerLogs_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("subtype") << 1
                                 << "cSoftRotaryManager::changeSubtypeByMenuIndex() - mSoftRotarySubtypeModel IS NULL";
        QTest::newRow("value") << 2 << "cSoftRotaryManager::changeValueByMenuIndex() - mSoftRotaryValueModel IS NULL";
        QTest::newRow("key function")
            << 3 << "cSoftRotaryManager::changeKeyFuncByMenuIndex() - mSoftRotaryKeyFunctionModel IS NULL";
    }
    void nullPickerLogs()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        Build();
        // An unassigned rotary has none of the three pickers, so each call below meets a null one
        // although its rotary and row numbers are valid.
        mEditor->selectSoftRotary(0);
        // Starts after the selection, so the lines counted come from the one call under test.
        LogCapture log;
        if (which == 1)
            mEditor->changeSubTypeByMenuIndex(0, 0);
        else if (which == 2)
            mEditor->changeValueByMenuIndex(0, 0);
        else
            mEditor->changeKeyFuncByMenuIndex(0, 0);
        QCOMPARE(log.count(text), 1);
        QCOMPARE(Bytes(mEditor->CachedRecord(0)), QString("0 0 0 0"));
        QVERIFY(!mEditor->cacheModified());
    }

    // --- legends ------------------------------------------------------------

    void legends_data()
    {
        // The length is passed with each record because it may contain zero bytes, at which a
        // plain C string would end.
        QTest::addColumn<QByteArray>("record");  // type, param1, param2, param3
        QTest::addColumn<QString>("legend");
        // Digits 1 to 3 name the lines expected on the shared holder: "2" means param2 alone, ""
        // none of them.
        QTest::addColumn<QString>("empty");  // lines on the shared empty holder
        // The parameters are not zero, to show that the type alone decides whether a line has
        // text.
        QTest::newRow("unassigned") << QByteArray("\x00\x01\x02\x01", 4) << "Unassigned///"
                                    << "123";
        // 0x68 is 104, the index of Main LR.
        QTest::newRow("main level fader, PAFL") << QByteArray("\x01\x68\x00\x02", 4) << "Main Level Fader/MainLR//PAFL"
                                                << "2";
        QTest::newRow("send level fader") << QByteArray("\x03\x00\x10\x01", 4) << "Send Level Fader/Ip1/Aux1/Assign"
                                          << "";
        QTest::newRow("dca") << QByteArray("\x02\x03\x00\x01", 4) << "DCA Level Fader/DCA4//Mute"
                             << "2";
        QTest::newRow("gate hold") << QByteArray("\x05\x04\xFF\x01", 4) << "Gate/Hold/Current Sel/In"
                                   << "";
        // Param3 is 1, but the type has no key function, so the line stays empty.
        QTest::newRow("peq band: no key function") << QByteArray("\x09\x01\xFF\x01", 4) << "PEQ Band/LM/Current Sel/"
                                                   << "3";
        // Channel byte 2 reads "MIDI Channel 3", as the texts count from 1, and 0xFF is the
        // Unassigned note.
        QTest::newRow("midi cc") << QByteArray("\x0C\x02\x07\xFF", 4)
                                 << "MIDI CC Absolute/MIDI Channel 3/CC 7/Unassigned"
                                 << "";
        QTest::newRow("fx param") << QByteArray("\x0E\x01\x07\x01", 4) << "FX Param/Amount/FX8/Tap Tempo"
                                  << "";
        QTest::newRow("program change") << QByteArray("\x0F\x0F\x00\x00", 4)
                                        << "MIDI Program Change/MIDI Channel 16//Sends Midi"
                                        << "2";
        QTest::newRow("pafl listen level") << QByteArray("\x10\x01\x01\x01", 4) << "PAFL Listen Level///"
                                           << "123";
        // 0x14 is 20, a type without a row, so even the type text is empty.
        QTest::newRow("unknown type") << QByteArray("\x14\x01\x01\x01", 4) << "///"
                                      << "123";
    }
    void legends()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, legend);
        QFETCH(QString, empty);
        Build();
        // First something on every line, then the record under test.
        mHub->FromConsole(RotaryMessage(6, 14, 0, 0, 1));
        // Makes sure that each line has a text of its own, so lines that should become empty
        // really have to be cleared.
        QCOMPARE(Legend(6), QString("FX Param/Time/FX1/Tap Tempo"));
        // The casts matter where char is signed: 0xFF would otherwise be -1 instead of 255.
        mHub->FromConsole(RotaryMessage(6, UBYTE(record[0]), UBYTE(record[1]), UBYTE(record[2]), UBYTE(record[3])));
        QCOMPARE(Legend(6), legend);
        cSoftRotaryChannel* s = Strip(6);
        cStringContainer* lines[] = {s->param1String(), s->param2String(), s->param3String()};
        // Compares pointers and works in both directions: a listed line must use the shared
        // holder, and a line not listed must not, even if its text were empty.
        for (int l = 0; l < 3; ++l)
            QCOMPARE(lines[l] == cStringContainer::Empty(), empty.contains(QString::number(l + 1)));
    }

    void legendDoesNotFollowRenames()
    {
        mHub->FromConsole(RotaryMessage(0, 3, 0, 16, 1));
        Build();
        QCOMPARE(Legend(0), QString("Send Level Fader/Ip1/Aux1/Assign"));
        cChannel* aux1 = mChannels->mixChannels()->items().at(0);
        // Changes the name in the channel manager; the copy below into the live data, six bytes
        // with the closing zero, makes it outlast the recall.
        aux1->setChannelName("Drums");
        // The console stored it (a recall drops a rename it has not stored).
        std::strncpy(mHub->Live().channels[aux1->channelIndex()].name, "Drums", 6);
        QCOMPARE(Legend(0), QString("Send Level Fader/Ip1/Aux1/Assign"));
        // Only the next refresh: a forced one at the next buffer update.
        QSignalSpy changed(Strip(0), &cSoftRotaryChannel::param2StringChanged);
        Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(Legend(0), QString("Send Level Fader/Ip1/Drums/Assign"));
        // The text is renewed in one step, so listeners hear of it once.
        QCOMPARE(changed.count(), 1);
    }

    void onlyChangedLinesAreRefreshed()
    {
        // Aux 1 has to be stereo, or mix 16 would have no row in the pan picker and no text to
        // start from.
        SetConfig(4, 8, 0, 1u << 16);
        mHub->FromConsole(RotaryMessage(2, 4, 0, 16, 1));
        Build();
        QCOMPARE(Legend(2), QString("Pan/Ip1/Aux1/Center"));
        // The QPointers turn null when a holder is deleted, which tells a kept holder from a
        // replaced one.
        QPointer<cStringContainer> p1 = Strip(2)->param1String();
        QPointer<cStringContainer> p2 = Strip(2)->param2String();
        QSignalSpy typeChanged(Strip(2), &cSoftRotaryChannel::typeStringChanged);
        QSignalSpy line1(Strip(2), &cSoftRotaryChannel::param1StringChanged);
        // A mix no row carries (aux 5 is mono): the old text stays.
        mHub->FromConsole(RotaryMessage(2, 4, 0, 20, 1));
        // Mix 20 is aux 5, index 92. The record changes but no text is found for it, so the line
        // keeps "Aux1" along with its holder.
        QCOMPARE(Legend(2), QString("Pan/Ip1/Aux1/Center"));
        QCOMPARE(typeChanged.count(), 0);
        QCOMPARE(line1.count(), 0);
        QVERIFY(!p1.isNull() && !p2.isNull());
        // A changed param1 replaces its holder and deletes the old one.
        mHub->FromConsole(RotaryMessage(2, 4, 1, 20, 1));
        // Param1 moves to Ip2 while param2 still has no row and goes on showing the old text.
        QCOMPARE(Legend(2), QString("Pan/Ip2/Aux1/Center"));
        QVERIFY(p1.isNull());
        QCOMPARE(line1.count(), 1);
        // To the shared holder and back: the shared one is never deleted.
        mHub->FromConsole(RotaryMessage(2, 0, 0, 0, 0));
        QCOMPARE(Strip(2)->param1String(), cStringContainer::Empty());
        mHub->FromConsole(RotaryMessage(2, 16, 0, 0, 0));
        // Both types use the shared holder for this line, so going from one to the other must not
        // delete it as it would an ordinary holder.
        QCOMPARE(Strip(2)->param1String(), cStringContainer::Empty());
        QCOMPARE(cStringContainer::Empty()->text(), QString());
    }

    void sceneManagerMayBeNullAndEditorGoesCleanly()
    {
        Build();
        QPointer<cQtSoftRotaryDriver> driver = mEditor->driver();
        // Proves that the driver was registered with the hub, so the listener count in cleanup()
        // has something to find if it stays listed.
        QCOMPARE(mHub->Listings(driver.data()).empty(), false);
        mEditor.reset();
        // The driver belongs to the editor and goes with it.
        QVERIFY(driver.isNull());
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included below for it to link.
QTEST_MAIN(tst_softrotary)
#include "tst_softrotary.moc"
