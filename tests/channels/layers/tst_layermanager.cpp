// The layer manager: the bank selections, layers read from the console, layer
// edits on the wire, limits and range checks, rows outside the list, and the
// routing overview's list.
#include "layerfixture.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/selectionmanager.h"

#include <QJSEngine>

using namespace layers;

namespace
{
// Keeps row order, so one comparison checks both which banks a list holds and where they stand.
QStringList Names(const QQmlObjectListModel<cCustomStripType>* list)
{
    QStringList out;
    for (const cCustomStripType* s : list->items())
        out << s->buttonText();
    return out;
}

// Fills a layer of the mirror with inputs 1, 2, ... from strip 0 on.
void Inputs(Bench& b, int layer, int count)
{
    // s is strip and channel index at once, so with kind 1 an untouched row s reads "0:s". Any
    // other number in a row or a frame then shows which input moved there.
    for (int s = 0; s < count; ++s)
        b.SetStrip(layer, s, 1, UBYTE(s));
}
}  // namespace

// Each test builds its own Bench: strips written with SetStrip before Build() are what the manager
// reads first, edits go through the manager, and SentAtTick() returns the frames those edits
// caused. Only the settings store outlives a test.
class tst_layermanager : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;

private slots:
    // mStore is a member because QTemporaryDir deletes its directory on destruction, and the store
    // has to last for all tests.
    void initTestCase() { UseTemporaryStore(mStore, "tst_layermanager"); }
    // Qt Test runs this before each test function and each data row. Removing the group drops all
    // keys below it, such as CustomStrip/3/Size, so custom strips saved by one test cannot turn up
    // in the next.
    void init() { QSettings().remove("CustomStrip"); }

    void banks()
    {
        Bench b;
        cQtLayerManager* m = b.Build();
        QCOMPARE(Names(m->channelBankTypeList()),
                 (QStringList{"Inputs", "Mix", "FX", "DCAs", "MIDI", "Mute Groups", "Soft Keys"}));
        QCOMPARE(Names(m->offlineChannelBankTypeList()), (QStringList{"Inputs", "Mix", "FX", "DCAs", "MIDI"}));
        QCOMPARE(Names(m->stdBankTypeList()), (QStringList{"Inputs", "Mix", "FX", "DCAs", "Mute Groups", "Soft Keys"}));
        QCOMPARE(Names(m->meterBankTypeList()), (QStringList{"Inputs", "Mix", "FX", "DCAs", "Mute Groups"}));
        QCOMPARE(Names(m->layerStripTypeList()),
                 (QStringList{"Layer A", "Layer B", "Layer C", "Layer D", "Layer E", "Layer F"}));
        const auto& all = m->channelBankTypeList()->items();
        for (int i = 0; i < 7; ++i)
        {
            // Type 1 marks a bank and type 0 a layer, as checked below. The index is the position
            // in the full list, which holds for the shorter selections too because they share
            // these objects.
            QCOMPARE(all[i]->typeId(), 1);
            QCOMPARE(all[i]->index(), i);
        }
        // One object per bank, shared by every selection.
        QCOMPARE(m->offlineChannelBankTypeList()->items().at(4), all[4]);
        // This selection leaves out MIDI, so from row 4 on it runs one behind the full list: row 4
        // is Mute Groups, 5 in the full list, and row 5 is Soft Keys, 6 there.
        QCOMPARE(m->stdBankTypeList()->items().at(4), all[5]);
        QCOMPARE(m->stdBankTypeList()->items().at(5), all[6]);
        QCOMPARE(m->meterBankTypeList()->items().at(0), all[0]);
        for (const cCustomStripType* layer : m->layerStripTypeList()->items())
            QCOMPARE(layer->typeId(), 0);
        QCOMPARE(m->layerCount(), 6);
        // Reads the same count by property name through the meta-object, the way QML gets at it.
        QCOMPARE(m->property("layerCount").toInt(), 6);
        // Copies of the sources at first.
        QCOMPARE(Rows(all[0]->channelList()), Rows(b.channels->configuredInputChannels()));
        // Compares pointers: the rows are equal but the list is a separate object. The same
        // comparison turns to equality after the configuration change below.
        QVERIFY(all[0]->channelList() != b.channels->configuredInputChannels());
        QCOMPARE(Rows(all[3]->channelList()), Rows(b.channels->dcaChannels()));

        // A mixer configuration change: Inputs, Mix and Soft Keys are the
        // configured lists themselves, each announced.
        QList<std::shared_ptr<QSignalSpy>> spies;
        // QSignalSpy cannot be copied, hence the shared pointers in the QList. The spies follow
        // the order of the banks, so spies[i] belongs to all[i], and they must be connected before
        // the change is announced.
        for (cCustomStripType* bank : all)
            spies << std::make_shared<QSignalSpy>(bank, &cCustomStripType::channelListChanged);
        // Bit n links inputs 2n+1 and 2n+2, so bit 3 gives 7 and 8. The state is written first and
        // announced afterwards, since the announcement is what makes the manager look at it.
        b.hub.Live().mixerConfig.stereo[0] = 1u << 3;  // inputs 7 and 8 linked
        b.Announce(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
        QCOMPARE(all[0]->channelList(), b.channels->configuredInputChannels());
        QCOMPARE(all[1]->channelList(), b.channels->configuredMixChannels());
        QCOMPARE(all[6]->channelList(), b.channels->configuredSoftKeyChannels());
        QCOMPARE(all[0]->channelList()->count(), b.channels->configuredInputChannels()->count());
        // Rows 0, 1 and 6 are Inputs, Mix and Soft Keys. The other four banks keep their lists and
        // must stay silent.
        const QList<int> expected{1, 1, 0, 0, 0, 0, 1};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(spies[i]->count(), expected[i]);
        QVERIFY(all[2]->channelList() != b.channels->fxChannels());
    }

    void layerFromTheConsole()
    {
        Bench b(BOX_TYPE_ZE6);
        b.SetStrip(1, 0, 1, 0);
        b.SetStrip(1, 1, 1, 1);
        b.SetStrip(1, 5, 2, 2);
        b.SetStrip(1, 26, 1, 9);  // beyond the ZE-6's 24 strips
        cQtLayerManager* m = b.Build();
        QCOMPARE(m->stripsPerLayer(), 24);
        // A row reads as channel type, colon, index: kind 2 with index 2 becomes "7:2". Strips 2
        // to 4 are empty but need spacers to hold strip 5 in place, while empty strips after the
        // last channel get no row.
        QCOMPARE(Rows(b.Layer(1)), (QStringList{"0:0", "0:1", "-", "-", "-", "7:2"}));
        QCOMPARE(b.Layer(0)->count(), 0);

        // A console change of one strip rebuilds that layer.
        QSignalSpy removed(b.Layer(1), &QAbstractItemModel::rowsRemoved);
        // The strip comes first here and the layer second, the reverse of SetStrip: strip 3 of
        // layer 1 gets input index 9.
        b.ConsoleStrip(3, 1, 1, 9);
        QCOMPARE(Rows(b.Layer(1)), (QStringList{"0:0", "0:1", "-", "0:9", "-", "7:2"}));
        // A single removal signal means the old rows went in one step, not one by one.
        QCOMPARE(removed.count(), 1);
        // Strip 7 of a layer that was empty so far, so seven spacers have to appear in front of
        // it.
        b.ConsoleStrip(7, 2, 3, 1);
        QCOMPARE(Rows(b.Layer(2)), (QStringList{"-", "-", "-", "-", "-", "-", "-", "13:1"}));
        // A whole-state update rebuilds every layer.
        b.SetStrip(4, 0, 1, 104);
        // SetStrip only writes the mirror; the manager's rows follow with the reload.
        b.Reload();
        QCOMPARE(Rows(b.Layer(4)), (QStringList{"6:104"}));
    }

    void entriesWithoutAChannelShowTheSpacer_data()
    {
        QTest::addColumn<uint>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("row");
        // Not a shift: << groups from the left, so the row receives 1u, then 106, then the text,
        // one value per column.
        QTest::newRow("channel 106") << 1u << 106 << "-";
        QTest::newRow("channel 123") << 1u << 123 << "-";
        QTest::newRow("channel 255") << 1u << 255 << "-";
        QTest::newRow("DCA beyond the list") << 2u << 16 << "-";
        QTest::newRow("MIDI beyond the list") << 3u << 200 << "-";
        QTest::newRow("unknown kind") << 7u << 1 << "-";
        // Kind 1 covers several channel types, told apart by index alone: 88 gives type 1, 107
        // type 4 and 115 type 5, while 106 just below belongs to none.
        QTest::newRow("FX send 107") << 1u << 107 << "4:107";
        QTest::newRow("matrix 115") << 1u << 115 << "5:115";
        QTest::newRow("aux 88") << 1u << 88 << "1:88";
    }

    void entriesWithoutAChannelShowTheSpacer()
    {
        QFETCH(uint, kind);
        QFETCH(int, index);
        QFETCH(QString, row);
        Bench b;
        b.SetStrip(0, 1, kind, UBYTE(index));
        // A channel behind the strip under test keeps that strip off the end of the list, where an
        // empty strip gets no row and the spacer could not be seen.
        b.SetStrip(0, 2, 1, 3);
        b.Build();
        QCOMPARE(Rows(b.Layer(0)), (QStringList{"-", row, "0:3"}));
    }

    void moves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("frames");
        const QStringList five{"0:0", "0:1", "0:2", "0:3", "0:4"};
        // The target is the row to insert before, counted while the channel is still in its old
        // place. Moving 3 to 4 therefore changes nothing, just like 3 to 3.
        QTest::newRow("3 to 4") << 3 << 4 << five << QStringList();
        QTest::newRow("3 to 3") << 3 << 3 << five << QStringList();
        // The last four bytes are strip, layer, kind and index. Only strips 0 to 3 change their
        // channel, so strip 4 sends no frame.
        QTest::newRow("3 to 0") << 3 << 0 << QStringList{"0:3", "0:0", "0:1", "0:2", "0:4"}
                                << QStringList{"F7 09 09 21 00 02 01 03", "F7 09 09 21 01 02 01 00",
                                               "F7 09 09 21 02 02 01 01", "F7 09 09 21 03 02 01 02"};
        // Row 0 lands before old row 3, which is row 2 once it has left its place. Strips 0 to 2
        // are sent.
        QTest::newRow("0 to 3") << 0 << 3 << QStringList{"0:1", "0:2", "0:0", "0:3", "0:4"}
                                << QStringList{"F7 09 09 21 00 02 01 01", "F7 09 09 21 01 02 01 02",
                                               "F7 09 09 21 02 02 01 00"};
        QTest::newRow("4 to 5") << 4 << 5 << five << QStringList();
        // A target equal to the row count, here 5, is valid and puts the channel last.
        QTest::newRow("4 to end") << 0 << 5 << QStringList{"0:1", "0:2", "0:3", "0:4", "0:0"}
                                  << QStringList{"F7 09 09 21 00 02 01 01", "F7 09 09 21 01 02 01 02",
                                                 "F7 09 09 21 02 02 01 03", "F7 09 09 21 03 02 01 04",
                                                 "F7 09 09 21 04 02 01 00"};
    }

    void moves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, frames);
        Bench b;
        Inputs(b, 2, 5);
        b.Build();
        QSignalSpy moved(b.Layer(2), &QAbstractItemModel::rowsMoved);
        // The result is false for moves that happen and for those that change nothing, so it
        // cannot be used to tell them apart.
        QCOMPARE(b.layers->moveChannelInLayer(2, from, to, false), false);
        QCOMPARE(Rows(b.Layer(2)), rows);
        // A real move is reported as one rowsMoved, so views can keep the row instead of seeing it
        // removed and inserted again.
        QCOMPARE(moved.count(), frames.isEmpty() ? 0 : 1);
        QCOMPARE(b.SentAtTick(), frames);
    }

    void removingTheLastChannelSendsKindZero()
    {
        Bench b;
        b.SetStrip(1, 0, 1, 0);
        b.SetStrip(1, 1, 2, 0);
        b.SetStrip(1, 2, 1, 90);
        b.SetStrip(1, 3, 1, 7);  // input 8
        b.Build();
        b.layers->removeChannelFromLayer(1, 3, false);
        QCOMPARE(Rows(b.Layer(1)), (QStringList{"0:0", "7:0", "1:90"}));
        // Kind 0 empties strip 3. The index byte still carries 07, the index of the channel that
        // was there.
        QCOMPARE(b.SentAtTick(), QStringList{"F7 09 09 21 03 01 00 07"});
        // The edit is sent once; the next tick has nothing left.
        QCOMPARE(b.SentAtTick(), QStringList());
        // The driver's copy holds the edit: a rebuild shows it.
        b.layers->ConfigureLayer(1);
        QCOMPARE(Rows(b.Layer(1)), (QStringList{"0:0", "7:0", "1:90"}));
    }

    void clearingARO7LayerOfTen()
    {
        Bench b;
        Inputs(b, 5, 10);
        b.Build();
        b.layers->clearLayer(5, false);
        QCOMPARE(b.Layer(5)->count(), 0);
        QStringList expected;
        // Only the ten strips that held a channel are sent. Both %1 are filled by the one arg()
        // call because strip and old index are equal: s = 3 gives "F7 09 09 21 03 05 00 03".
        for (int s = 0; s < 10; ++s)
            expected << QStringLiteral("F7 09 09 21 %1 05 00 %1").arg(s, 2, 16, QLatin1Char('0')).toUpper();
        QCOMPARE(b.SentAtTick(), expected);
    }

    void insertAndReplace()
    {
        Bench b;
        Inputs(b, 0, 2);
        b.Build();
        b.layers->insertChannelIntoLayer(0, 1, b.Channel(cChannel::DCA, 4), false);
        QCOMPARE(Rows(b.Layer(0)), (QStringList{"0:0", "7:4", "0:1"}));
        // Inserting at row 1 sends the new DCA and then input index 1, pushed from strip 1 to
        // strip 2. Strip 0 is unchanged and not sent.
        QCOMPARE(b.SentAtTick(), (QStringList{"F7 09 09 21 01 00 02 04", "F7 09 09 21 02 00 01 01"}));
        b.layers->replaceChannelInLayer(0, 0, b.Channel(cChannel::MIDI, 2), false);
        QCOMPARE(Rows(b.Layer(0)), (QStringList{"13:2", "7:4", "0:1"}));
        QCOMPARE(b.SentAtTick(), QStringList{"F7 09 09 21 00 00 03 02"});
        // A strip kind 0 (mute group) goes to the console as empty.
        b.layers->insertChannelIntoLayer(0, 3, b.Channel(cChannel::MUTEGROUP, 1), false);
        // Strip 3 was empty on the console already, so an empty entry there is no change to send.
        QCOMPARE(b.SentAtTick(), QStringList());
        b.layers->insertChannelIntoLayer(0, 4, b.Input(9), false);
        QCOMPARE(b.SentAtTick(), QStringList{"F7 09 09 21 04 00 01 09"});
        QCOMPARE(Rows(b.Layer(0)), (QStringList{"13:2", "7:4", "0:1", "8:1", "0:9"}));
        // Until now the list showed the mute group, "8:1". The rebuild reads the driver's copy,
        // which holds strip 3 as empty, and a spacer takes its place.
        b.layers->ConfigureLayer(0);
        QCOMPARE(Rows(b.Layer(0)), (QStringList{"13:2", "7:4", "0:1", "-", "0:9"}));
    }

    void insertIntoAFullLayer()
    {
        Bench b(BOX_TYPE_DI5);
        Inputs(b, 0, 16);
        cQtLayerManager* m = b.Build();
        QCOMPARE(m->stripsPerLayer(), 16);
        QVERIFY(m->layerIsFull(0, false));
        QVERIFY(!m->layerIsFull(1, false));
        m->insertChannelIntoLayer(0, 0, b.Input(20), false);
        // Inserting does not stop at a full layer; layerIsFull() is there for callers to ask
        // first. The list grows to 17 rows, with input index 15 pushed beyond the last strip.
        QCOMPARE(b.Layer(0)->count(), 17);
        QCOMPARE(Row(b.Layer(0)->items().last()), QStringLiteral("0:15"));
        const QStringList sent = b.SentAtTick();
        // Sixteen frames for 17 rows: strip 0 gets index 20 (hex 14) and strip 15 gets index 14
        // (hex 0E). The row beyond has no strip to go to and is gone after the rebuild.
        QCOMPARE(sent.size(), 16);
        QCOMPARE(sent.first(), QStringLiteral("F7 09 09 21 00 00 01 14"));
        QCOMPARE(sent.last(), QStringLiteral("F7 09 09 21 0F 00 01 0E"));
        m->ConfigureLayer(0);
        QCOMPARE(b.Layer(0)->count(), 16);
        QCOMPARE(Row(b.Layer(0)->items().first()), QStringLiteral("0:20"));
        QCOMPARE(Row(b.Layer(0)->items().last()), QStringLiteral("0:14"));
    }

    void customStripLimit()
    {
        Bench b;
        cQtLayerManager* m = b.Build();
        // The modulo stays within 40 inputs, so indexes 0 to 6 come up twice: a custom strip
        // accepts the same channel more than once. The 48th entry below is the one that fills it.
        for (int i = 0; i < 47; ++i)
            m->insertChannelIntoLayer(3, i, b.Input(i % 40), true);
        QVERIFY(!m->layerIsFull(3, true));
        m->insertChannelIntoLayer(3, 47, b.Input(1), true);
        QVERIFY(m->layerIsFull(3, true));
        QCOMPARE(QSettings().value("CustomStrip/3/Size").toInt(), 48);
    }

    void renameLayerKeepsNames()
    {
        Bench b;
        cQtLayerManager* m = b.Build();
        m->renameLayer(0, "Drums");
        // Neither a valid layer nor one out of range changes a name or sends anything.
        m->renameLayer(9, "X");
        QCOMPARE(Names(m->layerStripTypeList()),
                 (QStringList{"Layer A", "Layer B", "Layer C", "Layer D", "Layer E", "Layer F"}));
        QCOMPARE(b.SentAtTick(), QStringList());
    }

    void indexChecks()
    {
        Bench b;
        cQtLayerManager* m = b.Build();
        LogCapture logs;
        QVERIFY(m->getLayerChannels(-1, false) == nullptr);
        QVERIFY(m->getLayerChannels(6, true) == nullptr);
        QVERIFY(m->getLayerChannels(5, true) != nullptr);
        // The getter answers a bad index with null and logs nothing, unlike the calls that follow.
        QCOMPARE(logs.lines().size(), 0);
        // A layer that does not exist counts as full, so a caller that asks before inserting is
        // turned away.
        QVERIFY(m->layerIsFull(6, false));
        QCOMPARE(logs.count("LayerIndex out of range 6"), 1);
        m->insertChannelIntoLayer(-1, 0, b.Input(0), false);
        m->replaceChannelInLayer(6, 0, b.Input(0), true);
        m->moveChannelInLayer(7, 0, 1, false);
        m->removeChannelFromLayer(6, 0, false);
        m->clearLayer(-2, true);
        m->setCustomLayerToBank(6, m->channelBankTypeList()->items().at(0));
        // One line from layerIsFull() and one from each of the six edits above, for layer and
        // custom strip alike.
        QCOMPARE(logs.count("LayerIndex out of range"), 7);
        m->ConfigureStrip(6, 1, 2, 3);
        QCOMPARE(logs.count("ConfigureStrip(6,1,2,3) Arg out of range! Expected Max Bank=6 Strip=32"), 1);
        m->ConfigureLayer(6);
        QCOMPARE(b.SentAtTick(), QStringList());
        QVERIFY(!QSettings().contains("CustomStrip/0/Name"));
        // The base alone.
        cLayerManagerBase base(nullptr, nullptr);
        QCOMPARE(base.layerCount(), 0);
        base.MixerConfigSlot();
        QCOMPARE(logs.count("layerCount Override me!"), 1);
        QCOMPARE(logs.count("MixerConfigSlot Override me!"), 1);
        QVERIFY(base.AllowChannelInCustomStrip(b.Input(0)));
        QVERIFY(!base.AllowChannelInCustomStrip(nullptr));
    }

    void rowsOutsideTheListAreRefused_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        for (bool custom : {false, true})
        {
            const char* kind = custom ? "custom" : "layer";
            // The list has three rows. Inserting at 3 would append, so 4 is the first position
            // refused; the same goes for the move target below.
            QTest::addRow("%s insert past the count", kind) << custom << "insert" << 4 << 0;
            QTest::addRow("%s insert at -1", kind) << custom << "insert" << -1 << 0;
            QTest::addRow("%s insert no channel", kind) << custom << "insertNull" << 0 << 0;
            QTest::addRow("%s replace missing row", kind) << custom << "replace" << 3 << 0;
            QTest::addRow("%s remove missing row", kind) << custom << "remove" << 3 << 0;
            QTest::addRow("%s remove -1", kind) << custom << "remove" << -1 << 0;
            QTest::addRow("%s move from missing row", kind) << custom << "move" << 3 << 0;
            QTest::addRow("%s move past the end", kind) << custom << "move" << 0 << 4;
            QTest::addRow("%s move to -1", kind) << custom << "move" << 1 << -1;
        }
    }

    void rowsOutsideTheListAreRefused()
    {
        QFETCH(bool, custom);
        QFETCH(QString, edit);
        QFETCH(int, a);
        QFETCH(int, b);
        Bench bench;
        Inputs(bench, 0, 3);
        cQtLayerManager* m = bench.Build();
        if (custom)
        {
            m->copyLayerToCustom(0, bench.CustomStrip(0));
            // Filling the custom strip may leave settings behind. They are removed here so that a
            // key found at the end can only come from the edit under test.
            QSettings().remove("CustomStrip");
        }
        QQmlObjectListModel<cChannel>* list = m->LayerChannels(0, custom);
        const QStringList before = Rows(list);
        QCOMPARE(before, (QStringList{"0:0", "0:1", "0:2"}));
        // Starts after the setup, so the single line expected below is the refusal itself.
        LogCapture logs;
        if (edit == "insert")
            m->insertChannelIntoLayer(0, a, bench.Input(9), custom);
        else if (edit == "insertNull")
            m->insertChannelIntoLayer(0, a, nullptr, custom);
        else if (edit == "replace")
            m->replaceChannelInLayer(0, a, bench.Input(9), custom);
        else if (edit == "remove")
            m->removeChannelFromLayer(0, a, custom);
        else
            m->moveChannelInLayer(0, a, b, custom);
        QCOMPARE(logs.lines().size(), 1);
        QCOMPARE(Rows(list), before);
        QCOMPARE(bench.SentAtTick(), QStringList());
        QVERIFY(!QSettings().contains("CustomStrip/0/Name"));
    }

    void routingList()
    {
        Bench b;
        Inputs(b, 0, 3);
        cQtLayerManager* m = b.Build();
        cSelectionManager* sel = b.channels->selected();
        cChannel* aux3 = b.Channel(cChannel::AUX, 90);
        cChannel* aux4 = b.Channel(cChannel::AUX, 91);
        sel->setMix(aux3);
        QCOMPARE(sel->mix(), aux3);
        auto* routing = m->SetRoutingChannelList(b.Layer(0));
        QCOMPARE(routing, m->routingChannelList());
        // The selected mix is added as a last row behind the layer's own channels.
        QCOMPARE(Rows(routing), (QStringList{"0:0", "0:1", "0:2", "1:90"}));
        sel->setMix(aux4);
        QCOMPARE(Rows(routing), (QStringList{"0:0", "0:1", "0:2", "1:91"}));
        // The layer changes: the list follows.
        m->insertChannelIntoLayer(0, 3, b.Input(7), false);
        // The new channel goes in before the mix, which stays last.
        QCOMPARE(Rows(routing), (QStringList{"0:0", "0:1", "0:2", "0:7", "1:91"}));
        // The unused channel stands for no mix selected, so the extra row disappears.
        sel->setMix(b.channels->unusedChannelAudio());
        QCOMPARE(Rows(routing), (QStringList{"0:0", "0:1", "0:2", "0:7"}));
        sel->setMix(aux3);
        QCOMPARE(Rows(routing), (QStringList{"0:0", "0:1", "0:2", "0:7", "1:90"}));
        // A standard bank is shown as it is; the list stops following.
        cCustomStripType* inputs = m->stdBankTypeList()->items().at(0);
        QCOMPARE(m->SetRoutingChannelList(inputs->channelList()), inputs->channelList());
        sel->setMix(aux4);
        // The old routing list keeps its last rows, still with mix 90 although 91 is selected now.
        QCOMPARE(Rows(routing), (QStringList{"0:0", "0:1", "0:2", "0:7", "1:90"}));
        QCOMPARE(m->setRoutingChannelListModel(nullptr), routing);
        // A custom strip that already holds the mix still gets it appended.
        m->insertChannelIntoLayer(2, 0, aux4, true);
        // Both rows are the same channel: the first from the custom strip, the second the selected
        // mix, added without looking for duplicates.
        QCOMPARE(Rows(m->SetRoutingChannelList(b.Custom(2))), (QStringList{"1:91", "1:91"}));
        // The layer no longer followed changes nothing here.
        m->clearLayer(0, false);
        QCOMPARE(Rows(routing), (QStringList{"1:91", "1:91"}));
    }

    // QML reads the bank lists and cannot change their rows; the next recall
    // still finds every bank.
    void banksAreReadOnlyForQml_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("clear") << "clear()";
        QTest::newRow("remove") << "remove(0)";
        QTest::newRow("insert") << "insert(0, null)";
        QTest::newRow("move") << "move(0, 6)";
        QTest::newRow("append") << "append(layerManager)";
    }
    void banksAreReadOnlyForQml()
    {
        QFETCH(QString, call);
        Bench b;
        cQtLayerManager* m = b.Build();
        QJSEngine engine;
        // Without this, wrapping an object that has no parent hands it to the JavaScript engine,
        // which may delete it while the bench still uses it. It has to come before newQObject().
        QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
        engine.globalObject().setProperty("layerManager", engine.newQObject(m));
        const QJSValue result = engine.evaluate("layerManager.channelBankTypeList." + call);
        // Each call must raise a script error; one that was quietly ignored would fail here.
        QVERIFY(result.isError());
        QCOMPARE(Names(m->channelBankTypeList()),
                 (QStringList{"Inputs", "Mix", "FX", "DCAs", "MIDI", "Mute Groups", "Soft Keys"}));
        QCOMPARE(engine.evaluate("layerManager.channelBankTypeList.count").toInt(), 7);
        // A model change and a recall make the manager go through its banks again, which would go
        // wrong if a script had taken one out.
        b.Model(BOX_TYPE_ZE6);
        b.Announce(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
        QCOMPARE(m->channelBankTypeList()->items().at(0)->channelList(), b.channels->configuredInputChannels());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_layermanager)
#include "tst_layermanager.moc"
