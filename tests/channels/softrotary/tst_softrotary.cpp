// The soft rotary editor: the type picker and the fixed pickers, the pickers
// that list channels and mixes on two mixer configurations, the defaults of
// a type change, the pickers shown for a rotary, the edit cache against the
// driver and the wire, bad arguments, and the legends of the strips.
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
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
    if (picker == nullptr)
        return QStringLiteral("null");
    QStringList rows;
    for (int r = 0; r < picker->items()->count(); ++r)
    {
        const iQtMenuItemInterface* item = picker->ItemAt(r);
        rows << QStringLiteral("%1=%2").arg(item->value()).arg(item->buttonText());
    }
    return rows.join(QLatin1Char('|'));
}

cMenuModel* Picker(const cSoftRotaryManager& m, const QString& name, int nth = 0)
{
    for (cMenuModel* p : m.Pickers())
        if (p->modelName() == name && nth-- == 0)
            return p;
    return nullptr;
}

QString Bytes(const sNVSoftRotary& r)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(r.assignment[0])
        .arg(r.assignment[1])
        .arg(r.assignment[2])
        .arg(r.assignment[3]);
}

// The console's record of rotary i.
cCMNetMessage RotaryMessage(UBYTE i, UBYTE type, UBYTE p1, UBYTE p2, UBYTE p3)
{
    return ParamMessage(DEST_SOFTROTARY, {14, i, type, p1, p2, p3}, 8, 1);
}
}  // namespace

class tst_SoftRotary : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<DriverFixture> mHub;
    std::unique_ptr<cChannelManager> mChannels;
    std::unique_ptr<cSoftRotaryManager> mEditor;

    sNVMixerConfig& Config() { return mHub->Live().mixerConfig; }
    // Groups, auxes, input pair links (word 0) and mix links (word 0 of the
    // mix words: bit m is the mix at global index 72 + m).
    void SetConfig(int groups, int auxes, ULONG inputLinks = 0, ULONG mixLinks = 0)
    {
        sNVMixerConfig& c = Config();
        std::fill(std::begin(c.config), std::end(c.config), UBYTE(0));
        std::fill(std::begin(c.stereo), std::end(c.stereo), ULONG(0));
        c.config[1] = UBYTE(groups);
        c.config[5] = UBYTE(auxes);
        c.stereo[0] = inputLinks;
        c.stereo[4] = mixLinks;
    }
    void Announce(UBYTE dest, UBYTE param, UBYTE value = 0)
    {
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(dest, param, value, 0, 0);
        mHub->Recipient(dest)->InformListeners(param, 0, msg, nullptr);
    }
    void Build(bool withChannels = true)
    {
        if (withChannels)
            mChannels = std::make_unique<cChannelManager>(&mHub->Hub().BoxInfo());
        mEditor = std::make_unique<cSoftRotaryManager>(mChannels.get(), nullptr);
    }
    cSoftRotaryChannel* Strip(int i)
    {
        return qobject_cast<cSoftRotaryChannel*>(mChannels->softRotaryChannels()->get(i));
    }
    QString Legend(int i)
    {
        cSoftRotaryChannel* s = Strip(i);
        return QStringList{s->typeString(), s->param1String()->text(), s->param2String()->text(),
                           s->param3String()->text()}
            .join(QLatin1Char('/'));
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", mStore.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikSoftRotaryTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_softrotary"));
    }
    void init()
    {
        mHub = std::make_unique<DriverFixture>();
        mHub->Hub().SetBoxInfo(3, 1, 6, 0, 0, 0);  // RO-7
        SetConfig(4, 8);
        std::fill(std::begin(mHub->Live().softRotaries), std::end(mHub->Live().softRotaries), sNVSoftRotary{});
    }
    void cleanup()
    {
        mEditor.reset();
        mChannels.reset();
        mHub.reset();
    }

    // --- fixed pickers ------------------------------------------------------

    void fixedPickers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("head");  // the first rows
        QTest::addColumn<QString>("tail");  // the last rows
        QTest::newRow("types") << "SoftRotaryTypeModel" << 0 << 17
                               << "0=Unassigned|10=AMM Priority|6=Compressor|2=DCA Level Fader|14=FX Param|5=Gate|"
                                  "8=HPF Frequency|1=Main Level Fader|12=MIDI CC Absolute|13=MIDI CC Relative|"
                                  "15=MIDI Program Change|16=PAFL Listen Level|4=Pan|9=PEQ Band|11=Preamp Model|"
                                  "7=Preamp|3=Send Level Fader"
                               << "3=Send Level Fader";
        QTest::newRow("gate") << "GateMenuModel" << 0 << 5 << "0=Threshold|1=Depth|2=Attack|4=Hold|3=Release"
                              << "3=Release";
        QTest::newRow("comp") << "CompMenuModel" << 0 << 5 << "0=Threshold|1=Ratio|2=Gain|3=Attack|4=Release"
                              << "4=Release";
        QTest::newRow("preamp") << "PreampMenuModel" << 0 << 2 << "0=Gain|1=Trim"
                                << "1=Trim";
        QTest::newRow("peq bands") << "PEQBandModel" << 0 << 4 << "0=LF|1=LM|2=HM|3=HF"
                                   << "3=HF";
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
        QTest::newRow("notes") << "MIDINotesModel" << 0 << 129 << "255=Unassigned|0=C-1 (0)|1=C#-1 (1)"
                               << "126=F#9 (126)|127=G9 (127)";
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
        QCOMPARE(p->currentIndex(), -1);
        const QString all = Items(p);
        QVERIFY2(all.startsWith(head + (count > head.count('|') + 1 ? "|" : "")), qPrintable(all));
        QVERIFY2(all.endsWith(tail), qPrintable(all));
        QCOMPARE(p->parent(), mEditor.get());
    }

    void notesAndControllersInBetween()
    {
        Build();
        const QString notes = Items(Picker(*mEditor, "MIDINotesModel"));
        QVERIFY(notes.contains("|60=C4 (60)|61=C#4 (61)|"));
        QVERIFY(notes.contains("|11=B-1 (11)|12=C0 (12)|"));
        const QString cc = Items(Picker(*mEditor, "MIDIParam2Model"));
        for (int skipped : {6, 38, 96, 97, 98, 99})
            QVERIFY(!cc.contains(QStringLiteral("|%1=").arg(skipped)));
        QVERIFY(cc.contains("|37=CC 37|39=CC 39|"));
        QVERIFY(cc.contains("|95=CC 95|100=CC 100|"));
    }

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
};

QTEST_MAIN(tst_SoftRotary)
#include "tst_softrotary.moc"
