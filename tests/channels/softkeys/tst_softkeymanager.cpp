// The soft key editor: the type and fixed pickers, the pickers that follow
// the console, type changes, the edit cache against the wire, the legends of
// the soft key strips and the scene manager's comings and goings.
#include "softkeyfixture.h"

using namespace softkeys;

namespace
{
using List = QList<int>;

// Texts that count upwards: Numbered("FX ", 1, 8) gives "FX 1" to "FX 8". The last argument is a
// count, not the final number.
QStringList Numbered(const QString& prefix, int first, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << prefix + QString::number(first + i);
    return out;
}

// Consecutive values starting at first; Range(0, 6) is 0 to 5. It matches pickers whose values
// equal their rows.
List Range(int first, int count)
{
    List out;
    for (int i = 0; i < count; ++i)
        out << first + i;
    return out;
}

// Channel indices of a list of the channel manager, as the pickers list them.
List Indices(const QQmlObjectListModel<cChannel>* list)
{
    List out;
    for (const cChannel* c : list->items())
        out << c->channelIndex();
    return out;
}
}  // namespace

// Each test fills the key records in the mirror, builds the editor over them and then acts as the
// user, the console or the scene manager. The editor keeps two records per key: the stored one,
// which follows the console, and the cached one, which takes the edits until applyCache() sends
// them or resetCache() drops them. Driver reports reach the editor as posted events, so a test
// calls Flush() before it checks their effect on the strips.
class tst_softkeymanager : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;

private slots:
    // The directory belongs to the test object, so it outlasts every Editor built by the tests.
    void initTestCase() { layers::UseTemporaryStore(mStore, "tst_softkeymanager"); }

    // ---- fixed pickers ----------------------------------------------------

    void typeModel()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        cMenuModel* types = m->softKeyTypeModel();
        QCOMPARE(types->modelName(), QStringLiteral("SoftKeyTypeModel"));
        // This is menu order, not numeric order, so a row must not be taken for a type: row 16 is
        // type 5 and row 26 is type 4. Tests that choose by row depend on this order.
        QCOMPARE(Values(types), (List{0, 22, 21, 1, 10, 27, 17, 3,  11, 25, 23, 24, 19, 16,
                                      2, 12, 5,  8, 9,  7,  6,  26, 15, 13, 14, 18, 4,  20}));
        const QStringList texts = Texts(types);
        QCOMPARE(texts.first(), QStringLiteral("Unassigned"));
        QCOMPARE(texts.at(1), QStringLiteral("Amm Channel On/Off"));
        QCOMPARE(texts.at(12), QStringLiteral("Mix select"));
        QCOMPARE(texts.at(26), QStringLiteral("Tap Tempo"));
        QCOMPARE(texts.last(), QStringLiteral("Global Tap Tempo"));
        // Editor clears every key record, so the key shown at start has type 0, which sits at row
        // 0 and has neither a subtype nor a value picker.
        QCOMPARE(types->currentIndex(), 0);
        QCOMPARE(m->softKeySubtypeModel(), nullptr);
        QCOMPARE(m->softKeyValueModel(), nullptr);
        QVERIFY(!m->cacheModified());
    }

    // The values are what a key record stores, and they need not match the rows. "Auto Increment"
    // is row 1 but value 4. The two stereo pickers use the same numbers as the multitrack picker
    // and leave some out: Stop is 1 and Record is 3 wherever they appear.
    void fixedPickers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<List>("values");
        QTest::newRow("tap tempo") << "TapTempoSubtypeModel" << QStringList{"Left", "Right", "Left & Right"}
                                   << List{1, 2, 3};
        QTest::newRow("scene recall") << "SceneRecallSubtypeModel" << QStringList{"None", "Auto Increment"}
                                      << List{0, 4};
        QTest::newRow("stereo play") << "StereoDrivePlayValueModel"
                                     << QStringList{"Previous", "Stop", "Play / Pause", "Next"} << List{0, 1, 2, 4};
        QTest::newRow("stereo rec") << "StereoDriveRecValueModel" << QStringList{"Stop", "Record", "Rec / Stop"}
                                    << List{1, 3, 5};
        QTest::newRow("multitrack") << "StereoDriveMultiTrackValueModel"
                                    << QStringList{"Previous", "Stop", "Play / Pause", "Record", "Next", "Rec / Stop"}
                                    << List{0, 1, 2, 3, 4, 5};
        QTest::newRow("mmc") << "MMCValueModel" << QStringList{"Rewind", "Play", "Pause", "Stop", "FFwd", "Record"}
                             << List{0, 1, 2, 3, 4, 5};
        QTest::newRow("daw") << "DAWControlValueModel" << QStringList{"Bank Up", "Bank Down"} << List{0, 1};
        // Channels are shown from 1 but stored from 0, so "MIDI Channel 1" carries 0. Programs are
        // shown with the number that is stored.
        QTest::newRow("midi channels") << "MIDIChannelsModel" << Numbered("MIDI Channel ", 1, 16) << Range(0, 16);
        QTest::newRow("midi programs") << "MIDIProgramModel" << Numbered("", 0, 128) << Range(0, 128);
    }
    void fixedPickers()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        QFETCH(List, values);
        Editor e;
        e.Build();
        cMenuModel* model = e.keys->ModelNamed(name);
        QVERIFY(model);
        QCOMPARE(Texts(model), texts);
        QCOMPARE(Values(model), values);
        for (const iQtMenuItemInterface* item : model->items()->items())
        {
            QCOMPARE(item->type(), 0);
            QCOMPARE(item->subtext(), QString());
        }
    }

    // The name comes from the note number: the octave is number / 12 - 1 and the remainder picks
    // the note. 60 gives octave 4, remainder 0, hence C4; 127 gives octave 9, remainder 7, hence
    // G9.
    void midiNotes()
    {
        Editor e;
        e.Build();
        const QStringList texts = Texts(e.Model("MIDINotesModel"));
        QCOMPARE(texts.size(), 128);
        QCOMPARE(texts.at(0), QStringLiteral("C-1 (0)"));
        QCOMPARE(texts.at(1), QStringLiteral("C#-1 (1)"));
        QCOMPARE(texts.at(60), QStringLiteral("C4 (60)"));
        QCOMPARE(texts.at(127), QStringLiteral("G9 (127)"));
        QCOMPARE(Values(e.Model("MIDINotesModel")), Range(0, 128));
    }

    // ---- pickers that follow the console ----------------------------------

    void valuePickers_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("strips");
        QTest::newRow("DI-5") << int(BOX_TYPE_DI5) << 16;
        QTest::newRow("RO-7") << int(BOX_TYPE_RO7) << 32;
    }
    // The expected values are worked out from the channel manager's configured lists, so the test
    // holds for both boxes. A few fixed numbers, such as 0 for input 1 and 72 for group 1, make
    // sure that the lists were not simply empty on both sides.
    void valuePickers()
    {
        QFETCH(int, box);
        QFETCH(int, strips);
        Editor e{UBYTE(box)};
        cSoftKeyManager* m = e.Build();
        cChannelManager* cm = e.bench.channels.get();
        auto configured = [cm](cChannel::eUIChannelType t) { return cm->ConfiguredChannelsForUIChannelType(t); };

        // Channels by global index, in the picker's order of lists.
        List channels;
        // The order of types is part of what is checked: the picker joins the lists in this
        // sequence, and the comparison fails if two of them are swapped.
        for (auto t : {cChannel::INPUT, cChannel::FX_RETURN, cChannel::GROUP, cChannel::AUX, cChannel::MAIN_LR,
                       cChannel::FX_SEND, cChannel::MATRIX})
            channels << Indices(configured(t));
        QCOMPARE(Values(e.Model("ChannelsModel")), channels);
        QCOMPARE(Values(e.Model("ChannelsModel")).first(), 0);   // input 1
        QVERIFY(Values(e.Model("ChannelsModel")).contains(72));  // group 1
        for (const iQtMenuItemInterface* item : e.Model("ChannelsModel")->items()->items())
            QVERIFY(qobject_cast<const cChannelMenuItem*>(item));

        // Mute groups and DCAs by position.
        QCOMPARE(Values(e.Model("MuteGroupModel")), Range(0, configured(cChannel::MUTEGROUP)->count()));
        const int dcas = configured(cChannel::DCA)->count();
        // Needed before the first DCA is read below, and it keeps the comparisons from passing on
        // an empty picker.
        QVERIFY(dcas > 0);
        QCOMPARE(Values(e.Model("DCAModel")), Range(0, dcas));
        QCOMPARE(e.Model("DCAModel")->ItemAt(0)->buttonText(), configured(cChannel::DCA)->items().at(0)->displayName());

        // Spill: "Spill on Sel" 255, then the DCA picker's own items.
        cMenuModel* spill = e.Model("DCASpillModel");
        QCOMPARE(spill->items()->count(), dcas + 1);
        QCOMPARE(spill->ItemAt(0)->buttonText(), QStringLiteral("Spill on Sel"));
        // 255 lies outside the DCA positions, so a stored value tells "Spill on Sel" from a
        // particular DCA.
        QCOMPARE(spill->ItemAt(0)->value(), 255);
        // Compares pointers, not texts: the spill picker borrows the DCA picker's items, shifted
        // down by one row. The order of a rebuild matters because of this sharing.
        for (int i = 0; i < dcas; ++i)
            QCOMPARE(spill->ItemAt(i + 1), e.Model("DCAModel")->ItemAt(i));

        List mixes;
        for (auto t : {cChannel::GROUP, cChannel::AUX, cChannel::MAIN_LR, cChannel::FX_SEND})
            mixes << Indices(configured(t));
        QCOMPARE(Values(e.Model("MixSelectModel")), mixes);
        QCOMPARE(Values(e.Model("MixSelectModel")).first(), 72);

        QCOMPARE(Texts(e.Model("SelectLayerModel")),
                 (QStringList{"Layer A", "Layer B", "Layer C", "Layer D", "Layer E", "Layer F"}));
        QCOMPARE(Values(e.Model("SelectLayerModel")), Range(0, 6));

        // "Master" follows the last strip and takes the next value, so it depends on the box: 16
        // with 16 strips, 32 with 32.
        QCOMPARE(Texts(e.Model("SelectStripModel")), Numbered("Strip ", 1, strips) << QStringLiteral("Master"));
        QCOMPARE(Values(e.Model("SelectStripModel")), Range(0, strips + 1));

        QCOMPARE(Texts(e.Model("AMMModel")), (QStringList{"AMM1", "AMM2"}));
        QCOMPARE(Values(e.Model("AMMModel")), (List{0, 1}));
        QCOMPARE(Texts(e.Model("FXRetModel")), Numbered("FX ", 1, 8));
        QCOMPARE(Values(e.Model("FXRetModel")), Range(0, 8));
        QCOMPARE(Texts(e.Model("AMMInputModel")), Numbered("Ip Channel ", 1, 48));
        QCOMPARE(Values(e.Model("AMMInputModel")), Range(0, 48));

        // Value pickers are the soft key types' pickers.
        QCOMPARE(m->ValueModelForType(1), e.Model("ChannelsModel"));
        QCOMPARE(m->ValueModelForType(25), spill);
        QCOMPARE(m->SubtypeModelForType(26), e.Model("SelectLayerModel"));
    }

    void storedScenes()
    {
        Editor e;
        e.scenes->Store(3, "Intro");
        e.scenes->Store(260, "Finale");
        cSoftKeyManager* m = e.Build();
        QCOMPARE(Texts(m->storedSceneValueModel()), (QStringList{"Intro", "Finale"}));
        // Empty slots are left out, so the row is not the scene number: scene 260 is at row 1. The
        // value carries the number.
        QCOMPARE(Values(m->storedSceneValueModel()), (List{3, 260}));
        // The scene manager's own items.
        QCOMPARE(m->storedSceneValueModel()->ItemAt(1), e.scenes->Scene(260));
        e.scenes->Store(7, "Verse");
        // Store() changes the scene without a signal, so the picker learns of it here. Scene 7
        // then lands between 3 and 260, since the picker keeps slot order and not the order of
        // storing.
        e.scenes->Announce();
        QCOMPARE(Values(m->storedSceneValueModel()), (List{3, 7, 260}));
    }

    // Rebuilding empties the DCA picker, which deletes its items; the spill
    // picker listed them and must let go first.
    void rebuildTwiceKeepsEveryPickerWhole()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        cMenuModel* spill = e.Model("DCASpillModel");
        // When the DCA picker lets its items go, the spill picker holds none.
        QList<int> spillRowsAtDcaEmptying;
        // Connected to the signal sent before the rows go, because afterwards it would be too late
        // to see whether the spill picker still held the items.
        connect(e.Model("DCAModel")->items(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [&] { spillRowsAtDcaEmptying << spill->items()->count(); });
        e.bench.Reload();
        Editor::Flush();
        // Deferred deletions are run explicitly, as the test never returns to an event loop
        // between the two rebuilds. Items that are due to go are then really gone when the second
        // rebuild starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m->RebuildValueModels();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One entry per rebuild, and the spill picker was empty both times.
        QCOMPARE(spillRowsAtDcaEmptying, (QList<int>{0, 0}));
        const int dcas = e.Model("DCAModel")->items()->count();
        QCOMPARE(spill->items()->count(), dcas + 1);
        // Reading every text touches each item, so a pointer left over from before the rebuild
        // would show up here.
        for (const iQtMenuItemInterface* item : spill->items()->items())
            QVERIFY(!item->buttonText().isEmpty());
        // Each layer once.
        QCOMPARE(e.Model("SelectLayerModel")->items()->count(), 6);
        QCOMPARE(e.Model("FXRetModel")->items()->count(), 8);
    }

    // ---- type changes -----------------------------------------------------

    void changeTypeToCachedTypeKeepsSubtypeAndValue()
    {
        Editor e;
        e.Store(2, Key(23, 4, 60));
        cSoftKeyManager* m = e.Build();
        m->selectSoftKey(2);
        m->changeValue(2, 61);
        // The cached type is already 23, so this must not load the type's defaults. The subtype 4
        // from the record and the edited value 61 both stay.
        m->changeType(2, 23);
        QCOMPARE(int(m->CachedSoftKey(2).subtype), 4);
        QCOMPARE(int(m->CachedSoftKey(2).index), 61);
    }

    // A new type brings its own start values: 3 is "Left & Right" for Tap Tempo, 72 is group 1 for
    // Mix select, and 1 is Stop for the three transport types.
    void typeDefaults_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("value");
        QTest::newRow("Tap Tempo") << 4 << 3 << 0;
        QTest::newRow("Mix select") << 19 << 0 << 72;
        QTest::newRow("Stereo Play") << 13 << 0 << 1;
        QTest::newRow("Stereo Rec") << 14 << 0 << 1;
        QTest::newRow("Multitrack") << 15 << 0 << 1;
        QTest::newRow("Talk") << 18 << 0 << 0;
    }
    void typeDefaults()
    {
        QFETCH(int, type);
        QFETCH(int, subtype);
        QFETCH(int, value);
        Editor e;
        // Starts from a subtype and value that none of the rows expects, so anything carried over
        // from the old type would be noticed.
        e.Store(1, Key(24, 9, 17));
        cSoftKeyManager* m = e.Build();
        m->selectSoftKey(1);
        m->changeTypeByMenuIndex(1, UBYTE(m->softKeyTypeModel()->indexForValue(type)));
        QCOMPARE(int(m->CachedSoftKey(1).type), type);
        QCOMPARE(int(m->CachedSoftKey(1).subtype), subtype);
        QCOMPARE(int(m->CachedSoftKey(1).index), value);
        QCOMPARE(m->softKeyTypeModel()->currentIndex(), m->softKeyTypeModel()->indexForValue(type));
    }

    void tapTempoShowsItsPickers()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        // The pickers belong to the selected key, so the key is selected before its type changes.
        // The defaults of type 4, subtype 3 and value 0, then appear as the current rows "Left &
        // Right" and "FX 1".
        m->selectSoftKey(3);
        m->changeType(3, 4);
        QCOMPARE(m->softKeySubtypeModel(), e.Model("TapTempoSubtypeModel"));
        QCOMPARE(m->softKeyValueModel(), e.Model("FXRetModel"));
        QCOMPARE(m->softKeySubtypeModel()->itemAtCurrentIndex()->buttonText(), QStringLiteral("Left & Right"));
        QCOMPARE(m->softKeyValueModel()->itemAtCurrentIndex()->buttonText(), QStringLiteral("FX 1"));
    }

    // The spies add up over the whole test. Type 1 has a value picker alone, type 8 has none and
    // type 23 has both, so each step should raise just the counters of the pickers that it
    // changes.
    void sceneNextDropsBothPickers()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        QSignalSpy subtypes(m, &cSoftKeyManager::softKeySubtypeModelChanged);
        QSignalSpy values(m, &cSoftKeyManager::softKeyValueModelChanged);
        // Only a value picker set before: only its signal.
        m->changeType(0, 1);
        QCOMPARE(subtypes.size(), 0);
        QCOMPARE(values.size(), 1);
        m->changeType(0, 8);
        QCOMPARE(m->softKeySubtypeModel(), nullptr);
        QCOMPARE(m->softKeyValueModel(), nullptr);
        QCOMPARE(subtypes.size(), 0);
        QCOMPARE(values.size(), 2);
        // Both set before: both signals.
        m->changeType(0, 23);
        m->changeType(0, 8);
        QCOMPARE(subtypes.size(), 2);
        QCOMPARE(values.size(), 4);
    }

    // ---- the edit cache ---------------------------------------------------

    void consoleChangeDiscardsEveryEdit()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        QSignalSpy reset(m, &cSoftKeyManager::cacheReset);
        QSignalSpy modified(m, &cSoftKeyManager::cacheModifiedChanged);
        // The edit is on key 3 and the console later changes key 7. The edit is lost all the same,
        // because any reported key discards the whole cache.
        m->changeType(3, 18);
        QVERIFY(m->cacheModified());
        QVERIFY(e.Channel(3)->isModified());
        // The value sits in the high byte of the word here, so 0x0200 is stored as index 2, the
        // third DCA.
        e.ConsoleKey(7, 3, 0x0200);  // key 7: DCA mute, DCA 3
        QCOMPARE(reset.size(), 1);
        QVERIFY(!m->cacheModified());
        QVERIFY(!e.Channel(3)->isModified());
        // One signal when the edit made the cache differ and one when the console change cleared
        // it.
        QCOMPARE(modified.size(), 2);
        QCOMPARE(int(m->CachedSoftKey(3).type), 0);
        QCOMPARE(int(m->StoredSoftKey(7).type), 3);
        QCOMPARE(int(m->StoredSoftKey(7).index), 2);
    }

    void editingBackClearsTheFlags()
    {
        Editor e;
        e.Store(2, Key(1, 0, 5));
        cSoftKeyManager* m = e.Build();
        m->changeValue(2, 6);
        m->changeType(4, 18);
        QVERIFY(e.Channel(2)->isModified());
        // The flags come from comparing the cached record with the stored one, not from
        // remembering that an edit took place. Going back to 5 makes key 2 equal again, while the
        // edit on key 4 keeps the overall flag up.
        m->changeValue(2, 5);
        QVERIFY(!e.Channel(2)->isModified());
        QVERIFY(m->cacheModified());  // key 4 still differs
        m->changeType(4, 0);
        QVERIFY(!m->cacheModified());
    }

    void applyWithNothingChangedSendsNothing()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        QSignalSpy modified(m, &cSoftKeyManager::cacheModifiedChanged);
        m->applyCache();
        QCOMPARE(m->softKeyDriver()->PendingEdits(), 0);
        QCOMPARE(e.bench.SentAtTick(), QStringList());
        QVERIFY(!m->cacheModified());
        // An apply without edits must not report a change of state either.
        QCOMPARE(modified.size(), 0);
    }

    void applyGoesOutOnTheWire()
    {
        Editor e;
        e.scenes->Store(260, "Finale");
        cSoftKeyManager* m = e.Build();
        m->selectSoftKey(3);
        m->changeType(3, 4);
        // These are rows, not stored values: row 2 of the subtype picker is value 3, and row 1 of
        // the value picker is value 1.
        m->changeSubtypeByMenuIndex(3, 2);  // "Left & Right"
        m->changeValueByMenuIndex(3, 1);    // "FX 2"
        m->selectSoftKey(4);
        m->changeTypeByMenuIndex(4, 16);  // Recall Scene
        QCOMPARE(m->softKeyValueModel(), m->storedSceneValueModel());
        // Scene 260 is the one stored scene and so has row 0, although its number is 260.
        m->changeValueByMenuIndex(4, 0);  // scene 260
        m->changeType(20, 18);            // a slot without a strip
        QVERIFY(m->cacheModified());

        m->applyCache();
        QVERIFY(!m->cacheModified());
        // Applying makes the stored record equal to the cached one at once. The strips lag behind:
        // they keep their modified flag until the driver's report is flushed below.
        for (UBYTE k : {3, 4, 20})
            QVERIFY(SoftKeyEquals(m->CachedSoftKey(k), m->StoredSoftKey(k)));
        QVERIFY(e.Channel(3)->isModified());  // until the driver reports it
        QVERIFY(e.Channel(4)->isModified());
        // The fourth byte is followed by key and type. Key 3 then sends subtype 03 and value 01.
        // Key 4 uses both remaining bytes for the scene, low byte first: 260 is 0x0104, so 04 01.
        // Key 20 is 14 in hex and its type 18 is 12.
        QCOMPARE(e.bench.SentAtTick(),
                 (QStringList{"F7 20 20 0C 03 04 03 01", "F7 20 20 0C 04 05 04 01", "F7 20 20 0C 14 12 00 00"}));
        Editor::Flush();
        QVERIFY(!e.Channel(3)->isModified());
        QVERIFY(!e.Channel(4)->isModified());
        QCOMPARE(e.Channel(3)->typeString(), QStringLiteral("Tap Tempo"));
        QCOMPARE(e.Channel(3)->subtypeString(), QStringLiteral("Left & Right"));
        QCOMPARE(e.Channel(3)->valueString(), QStringLiteral("FX 2"));
        QCOMPARE(e.Channel(4)->valueString(), QStringLiteral("Finale"));
        QCOMPARE(int(m->StoredSoftKey(20).type), 18);
    }

    void resetDiscards()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        QSignalSpy reset(m, &cSoftKeyManager::cacheReset);
        m->changeType(5, 18);
        // Unlike a change on the console, this takes effect within the call, so no flush is needed
        // before the checks.
        m->resetCache();
        QCOMPARE(reset.size(), 1);
        QVERIFY(!m->cacheModified());
        QVERIFY(!e.Channel(5)->isModified());
        QCOMPARE(int(m->CachedSoftKey(5).type), 0);
    }

    void badInputIsIgnored()
    {
        Editor e;
        cSoftKeyManager* m = e.Build();
        LogCapture log;
        // Key 0 is unassigned and has no pickers, so there is no row to look up. Both calls log
        // that and leave the record alone.
        m->changeSubtypeByMenuIndex(0, 0);
        m->changeValueByMenuIndex(0, 0);
        QCOMPARE(log.count("cSoftKeyManager::changeSubtypeByMenuIndex() - mSoftKeySubtypeModel IS NULL"), 1);
        QCOMPARE(log.count("cSoftKeyManager::changeValueByMenuIndex() - mSoftKeyValueModel IS NULL"), 1);
        m->changeType(32, 18);
        // The type picker has 28 rows, so row 28 is one past the end. The value row passed below,
        // equal to the item count, is past the end in the same way.
        m->changeTypeByMenuIndex(0, 28);
        m->changeType(0, 1);
        m->changeValueByMenuIndex(0, UWORD(e.Model("ChannelsModel")->items()->count()));
        m->changeValue(200, 3);
        m->selectSoftKey(40);
        // changeType(0, 1) is the one valid edit in the group above, so key 0 must hold type 1
        // with its value still 0.
        QCOMPARE(int(m->CachedSoftKey(0).type), 1);
        QCOMPARE(int(m->CachedSoftKey(0).index), 0);
        // A value no row carries is still cached.
        m->changeValue(0, 999);
        QCOMPARE(int(m->CachedSoftKey(0).index), 999);
        // No row matches 999, so the picker shows no current row instead of keeping the previous
        // one.
        QCOMPARE(m->softKeyValueModel()->currentIndex(), -1);
    }

    // ---- legends ----------------------------------------------------------

    void mixSelectFollowsTheGroup()
    {
        Editor e;
        e.Store(0, Key(19, 0, 72));
        cChannel* group = e.bench.Channel(cChannel::GROUP, 72);
        QCOMPARE(group->channelIndex(), 72);
        // The name is cleared before Build() so that the legend falls back to the channel's
        // designator when it is first written.
        group->setChannelName(QString());
        e.Build();
        QCOMPARE(e.Channel(0)->typeString(), QStringLiteral("Mix select"));
        QCOMPARE(e.Channel(0)->valueString(), group->designator());
        QSignalSpy changed(e.Channel(0), &cSoftKeyChannel::valueStringChanged);
        // Renaming the group must reach the strip by itself: there is no rebuild, console message
        // or flush between this and the check.
        group->setChannelName(QStringLiteral("Drums"));
        QCOMPARE(e.Channel(0)->valueString(), QStringLiteral("Drums"));
        QVERIFY(changed.size() >= 1);
    }

    void legendTexts()
    {
        Editor e;
        e.Store(1, Key(25, 0, 255));
        e.Store(2, Key(5, 0, 17));  // scene 17 is not stored
        e.Store(3, Key(18, 0, 0));
        e.Store(4, Key(23, 2, 60));
        // Capture starts before Build(), because the legends are written while the editor is
        // built.
        LogCapture log;
        e.Build();
        QCOMPARE(e.Channel(1)->valueString(), QStringLiteral("Spill on Sel"));
        QCOMPARE(e.Channel(2)->typeString(), QStringLiteral("Recall Scene"));
        QCOMPARE(e.Channel(2)->valueStringContainer(), cStringContainer::Empty());
        // A recall of a scene that is not stored is an expected state: the legend is emptied
        // without the lookup failure that unknownValueKeepsTheOldText() looks for.
        QVERIFY(!log.contains("Failed to get index"));
        QCOMPARE(e.Channel(3)->typeString(), QStringLiteral("Talk"));
        QCOMPARE(e.Channel(3)->subtypeString(), QString());
        QCOMPARE(e.Channel(3)->valueStringContainer(), cStringContainer::Empty());
        // Subtype 2 is the third row, since MIDI channels are stored from 0 and shown from 1.
        QCOMPARE(e.Channel(4)->subtypeString(), QStringLiteral("MIDI Channel 3"));
        QCOMPARE(e.Channel(4)->valueString(), QStringLiteral("C4 (60)"));
        QCOMPARE(e.Channel(5)->typeString(), QStringLiteral("Unassigned"));
    }

    void unknownValueKeepsTheOldText()
    {
        Editor e;
        e.Store(6, Key(4, 3, 2));
        e.Build();
        QCOMPARE(e.Channel(6)->valueString(), QStringLiteral("FX 3"));
        LogCapture log;
        // The high byte is the value 9 and the low byte the subtype 3. The FX picker ends at value
        // 7, so the lookup fails, the failure is logged with the 9, and the strip keeps the text
        // it had.
        e.ConsoleKey(6, 4, 0x0903);  // FX unit 10: no such row
        QCOMPARE(e.Channel(6)->valueString(), QStringLiteral("FX 3"));
        QCOMPARE(log.count("UpdateSoftKeyChannel(6, 0) Failed to get index for type : 9 "), 1);
    }

    void sceneListChangeRevertsCachedSceneRecalls()
    {
        Editor e;
        e.scenes->Store(3, "Intro");
        cSoftKeyManager* m = e.Build();
        m->changeType(4, 5);
        m->changeValue(4, 3);
        m->changeType(5, 18);
        QVERIFY(e.Channel(4)->isModified());
        // An empty name clears the slot, so the cached recall on key 4 now points at a scene that
        // is no longer there. It appears in the picker's absence once the change is announced.
        e.scenes->Store(3, QString());
        e.scenes->Announce();
        // The recall goes back to the stored record, type 0. The edit on key 5 does not involve a
        // scene, so it survives and keeps the cache modified.
        QCOMPARE(int(m->CachedSoftKey(4).type), 0);
        QVERIFY(!e.Channel(4)->isModified());
        QCOMPARE(int(m->CachedSoftKey(5).type), 18);
        QVERIFY(e.Channel(5)->isModified());
        QVERIFY(m->cacheModified());
        QCOMPARE(Values(m->storedSceneValueModel()), List{});
    }

    void storedSceneFollowsTheSelectedKey()
    {
        Editor e;
        e.scenes->Store(3, "Intro");
        e.scenes->Store(9, "Chorus");
        e.Store(2, Key(5, 0, 9));
        cSoftKeyManager* m = e.Build();
        m->selectSoftKey(2);
        QCOMPARE(m->softKeyValueModel()->currentIndex(), 1);
        // The announcement fills the picker again, which must not lose the current row: scene 9 is
        // still row 1, after scene 3.
        e.scenes->Announce();
        QCOMPARE(m->storedSceneValueModel()->currentIndex(), 1);
        // No announcement follows the rename, so the legend has to follow the text of the scene
        // item itself.
        e.scenes->Scene(9)->setButtonText(QStringLiteral("Bridge"));
        QCOMPARE(e.Channel(2)->valueString(), QStringLiteral("Bridge"));
    }

    // ---- the scene manager ------------------------------------------------

    void withoutSceneManager()
    {
        // The second argument leaves the scene manager null, so the editor is built without one.
        // It logs this and keeps an empty scene picker instead of a null one.
        Editor e(BOX_TYPE_RO7, false);
        LogCapture log;
        cSoftKeyManager* m = e.Build();
        QVERIFY(log.contains("PopulateValidSceneModelSlot Scene Manager is dead!"));
        QCOMPARE(m->storedSceneValueModel()->items()->count(), 0);
    }

    void sceneManagerGoes()
    {
        Editor e;
        e.scenes->Store(3, "Intro");
        e.Store(2, Key(5, 0, 3));
        cSoftKeyManager* m = e.Build();
        m->selectSoftKey(2);
        QVERIFY(m->softKeyValueModel());
        QSignalSpy values(m, &cSoftKeyManager::softKeyValueModelChanged);
        // Kept so that the item can be read after the picker is gone.
        cSceneMenuItem* intro = e.scenes->Scene(3);
        emit e.scenes->sceneManagerWillDestruct();
        QCOMPARE(m->storedSceneValueModel(), nullptr);
        QCOMPARE(m->softKeyValueModel(), nullptr);
        QCOMPARE(values.size(), 1);
        // Runs the pending deletions first. If the picker had owned its items, the scene would be
        // destroyed before the next line reads it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(intro->buttonText(), QStringLiteral("Intro"));  // still the scene manager's
        QCOMPARE(m->ValueModelForType(5), nullptr);
        LogCapture log;
        // A late announcement still arrives after the picker has gone; it is logged and changes
        // nothing else.
        e.scenes->Announce();
        QVERIFY(log.contains("PopulateValidSceneModelSlot mStoredSceneValueModel is dead!"));
        // Refreshes the legends with no scene picker to look in. Key 2 still recalls scene 3, and
        // its value text becomes the empty one.
        e.bench.Reload();
        Editor::Flush();
        QCOMPARE(e.Channel(2)->valueStringContainer(), cStringContainer::Empty());
        // Selecting the key again must not bring back a picker that no longer exists.
        m->selectSoftKey(2);
        QCOMPARE(m->softKeyValueModel(), nullptr);
    }
};

QTEST_MAIN(tst_softkeymanager)
#include "tst_softkeymanager.moc"
