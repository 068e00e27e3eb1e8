// Custom strips: what a fresh store gives, how a strip is stored under
// "CustomStrip/<n>" and restored (also by a new settings object), damaged
// and foreign entries, a preferences reset, banks put into a custom strip's
// place, copying a layer and renaming.
#include "layerfixture.h"

using namespace layers;

namespace
{
// Notation of Row(), so "4:107" is type 4, index 107. The list has three rows of type 0 and one
// each of nine other types, so a mix-up of type and index or a changed order shows.
const QStringList kTwelve{"0:0",   "0:5",   "0:47",  "1:90", "2:72", "3:64",
                          "4:107", "5:115", "6:104", "7:2",  "8:1",  "13:3"};

// Parses each "type:index" row back into a channel and appends it through the layer manager, the
// same path that stores the strip. The spacer's "-" has no colon, so it can't be given here.
void Fill(Bench& b, int strip, const QStringList& rows)
{
    for (const QString& row : rows)
    {
        const QStringList parts = row.split(':');
        cChannel* c = b.Channel(cChannel::eUIChannelType(parts[0].toInt()), parts[1].toInt());
        // The null check comes before the insert. On failure the macro returns from this helper
        // only, and the calling test runs on.
        QVERIFY2(c, qPrintable(row));
        // The count is read again for each row, so every channel lands behind the one before. The
        // final true picks the custom strips rather than the layers.
        b.layers->insertChannelIntoLayer(strip, b.Custom(strip)->count(), c, true);
    }
}

// Writes "CustomStrip/<n>" by hand: name, type id, size and the entries
// (an entry of one number lacks its ChannelIndex).
void Store(int n, const QVariant& name, int typeId, int size, const QList<QList<int>>& entries)
{
    QSettings s;
    s.beginGroup(QStringLiteral("CustomStrip/%1").arg(n));
    // An invalid QVariant leaves the Name key out altogether, while an empty string is valid and
    // gets written. The two cases load differently.
    if (name.isValid())
        s.setValue("Name", name);
    s.setValue("TypeId", typeId);
    // Written apart from the array's own size, so that the two can disagree: size 3 with two
    // entries gives Size 3 and Channels/size 2.
    s.setValue("Size", size);
    s.beginWriteArray("Channels", int(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
    {
        // Counts from 0 here, but QSettings names the array's groups from 1: entry 0 ends up under
        // "Channels/1".
        s.setArrayIndex(i);
        s.setValue("UIChannelType", entries[i].value(0));
        if (entries[i].size() > 1)
            s.setValue("ChannelIndex", entries[i][1]);
    }
    s.endArray();
}
}  // namespace

// The tests share one preferences store on disk, and each builds its own Bench over it. What a
// strip shows after Build() therefore depends on the keys present at that moment, so stored
// entries have to be written first.
class tst_customstrips : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;

private slots:
    void initTestCase() { UseTemporaryStore(mStore, "tst_customstrips"); }
    // Runs before each test function and each data row, so that strips stored by one case are not
    // loaded by the next.
    void init() { QSettings().remove("CustomStrip"); }

    void neverStoredIsEmptyWithItsName()
    {
        Bench b;
        b.Build();
        QCOMPARE(b.layers->customStripTypeList()->count(), 6);
        for (int i = 0; i < 6; ++i)
        {
            // Keys and list positions count from 0, the shown names from 1: strip 0 is "Custom 1".
            QCOMPARE(b.CustomStrip(i)->buttonText(), QStringLiteral("Custom %1").arg(i + 1));
            QCOMPARE(b.CustomStrip(i)->typeId(), 0);
            QCOMPARE(b.Custom(i)->count(), 0);
        }
    }

    void twelveChannelsStoredAndRestoredInOrder()
    {
        {
            // The inner scope destroys the channel and layer managers before the store is
            // examined, so the checks below rest on the saved keys alone.
            Bench b;
            b.Build();
            Fill(b, 2, kTwelve);
            QCOMPARE(Rows(b.Custom(2)), kTwelve);
        }
        QSettings s;
        QCOMPARE(s.value("CustomStrip/2/Name").toString(), QStringLiteral("Custom 3"));
        QCOMPARE(s.value("CustomStrip/2/TypeId").toInt(), 0);
        QCOMPARE(s.value("CustomStrip/2/Size").toInt(), 12);
        QCOMPARE(s.value("CustomStrip/2/Version").toString(), QStringLiteral("V1.6.1 - Rev. 92418"));
        QCOMPARE(s.value("CustomStrip/2/Channels/size").toInt(), 12);
        // Array groups count from 1, so "Channels/4" is kTwelve[3], "1:90": type 1, index 90.
        // Likewise "Channels/12" is the last row, "13:3".
        QCOMPARE(s.value("CustomStrip/2/Channels/4/UIChannelType").toInt(), 1);
        QCOMPARE(s.value("CustomStrip/2/Channels/4/ChannelIndex").toInt(), 90);
        QCOMPARE(s.value("CustomStrip/2/Channels/12/UIChannelType").toInt(), 13);
        QCOMPARE(s.value("CustomStrip/2/Channels/12/ChannelIndex").toInt(), 3);
        // Only the edited strip is written; neither building the manager nor filling strip 2
        // stores strip 0.
        QVERIFY(!s.contains("CustomStrip/0/Name"));

        // A new settings object and a new manager read it back.
        delete cPersistentLocalSettings::Instance();
        Bench b;
        b.Build();
        QCOMPARE(Rows(b.Custom(2)), kTwelve);
        QCOMPARE(b.Custom(1)->count(), 0);
    }

    // Each row is stored as strip 1, whose own name is "Custom 2". That name in shownName means
    // the stored one was not taken over; "Band" means it was.
    void storedEntries_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<QList<int>>>("entries");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QStringList>("rows");
        // A size mismatch discards the whole entry: the name "Band" and both readable channels are
        // dropped too.
        QTest::newRow("size 3, two entries") << QVariant("Band") << 0 << 3 << QList<QList<int>>{{0, 1}, {0, 2}}
                                             << "Archive Corrupt - Size != ArraySize (3 != 2)"
                                             << "Custom 2" << QStringList();
        // The index in the message counts from 0, so the second entry, {0}, is reported as index
        // 1. The intact first entry is not kept either.
        QTest::newRow("entry without a key")
            << QVariant("Band") << 0 << 2 << QList<QList<int>>{{0, 1}, {0}} << "Archive Corrupt at index:1"
            << "Custom 2" << QStringList();
        // Without a Name key the strip counts as never stored: its channel is ignored.
        QTest::newRow("no name") << QVariant() << 0 << 1 << QList<QList<int>>{{0, 1}} << ""
                                 << "Custom 2" << QStringList();
        // Type id 1 marks a bank, which is not brought back on loading: the place becomes an empty
        // custom strip with its own name.
        QTest::newRow("a bank") << QVariant("FX") << 1 << 0 << QList<QList<int>>{} << ""
                                << "Custom 2" << QStringList();
        QTest::newRow("empty name keeps the name") << QVariant("") << 0 << 2 << QList<QList<int>>{{0, 1}, {7, 3}} << ""
                                                   << "Custom 2" << QStringList{"0:1", "7:3"};
        QTest::newRow("named, no channels") << QVariant("Band") << 0 << 0 << QList<QList<int>>{} << ""
                                            << "Band" << QStringList();
        // Size and array agree at 6, so the entry is accepted and its pairs are looked up one by
        // one. The four without a channel are skipped, and the remaining two close up in their
        // order.
        QTest::newRow("pairs that no longer resolve")
            << QVariant("Band") << 0 << 6 << QList<QList<int>>{{0, 5}, {0, 64}, {-1, 3}, {7, 99}, {13, 40}, {1, 91}}
            << ""
            << "Band" << QStringList{"0:5", "1:91"};
        // Types 100 and 18 both give no row, yet "0:5" between them survives. The expected message
        // covers type 100 only.
        QTest::newRow("a channel type no strip has")
            << QVariant("Band") << 0 << 3 << QList<QList<int>>{{100, 1}, {0, 5}, {18, 0}}
            << "Custom strip 1: channel type 100 refused"
            << "Band" << QStringList{"0:5"};
    }

    void storedEntries()
    {
        QFETCH(QVariant, name);
        QFETCH(int, typeId);
        QFETCH(int, size);
        QFETCH(QList<QList<int>>, entries);
        QFETCH(QString, log);
        QFETCH(QString, shownName);
        QFETCH(QStringList, rows);
        Store(1, name, typeId, size, entries);
        Bench b;
        // Has to stand before Build(), since the strips are loaded, and damaged entries logged,
        // while the layer manager is being built.
        LogCapture logs;
        b.Build();
        // An empty log column means that messages are not checked, not that there must be none.
        if (!log.isEmpty())
            QCOMPARE(logs.count(log), 1);
        QCOMPARE(b.CustomStrip(1)->buttonText(), shownName);
        QCOMPARE(b.CustomStrip(1)->typeId(), 0);
        QCOMPARE(Rows(b.Custom(1)), rows);
    }

    void resetEmptiesEveryStripAndKeepsNames()
    {
        Bench b;
        b.Build();
        Fill(b, 0, {"0:1", "0:2"});
        Fill(b, 5, {"7:0"});
        b.layers->renameCustomStrip(5, "Drums");
        // Acts on the running layer manager as well as on the store: the lists below are empty
        // without a rebuild, while a name given earlier, "Drums", stays in memory.
        cPersistentLocalSettings::Instance()->resetSettings(true);
        QVERIFY(!QSettings().contains("CustomStrip/0/Name"));
        QCOMPARE(b.Custom(0)->count(), 0);
        QCOMPARE(b.Custom(5)->count(), 0);
        QCOMPARE(b.CustomStrip(0)->buttonText(), QStringLiteral("Custom 1"));
        QCOMPARE(b.CustomStrip(5)->buttonText(), QStringLiteral("Drums"));
    }

    void bankInACustomPlaceIsStoredWithoutChannels()
    {
        cCustomStripType* fx = nullptr;
        {
            Bench b;
            b.Build();
            Fill(b, 1, {"0:1"});
            fx = b.layers->channelBankTypeList()->items().at(2);
            QCOMPARE(fx->buttonText(), QStringLiteral("FX"));
            // Remembered to show later that neither a reset nor a refused edit changes the bank's
            // own list.
            const int fxRows = fx->channelList()->count();
            QVERIFY(fxRows > 0);
            b.layers->setCustomLayerToBank(1, fx);
            // The bank replaces the strip in its place: there are still six entries, and strip 2
            // has not moved.
            QCOMPARE(b.layers->customStripTypeList()->count(), 6);
            QCOMPARE(b.CustomStrip(1), fx);
            QCOMPARE(b.CustomStrip(2)->buttonText(), QStringLiteral("Custom 3"));
            QSettings s;
            QCOMPARE(s.value("CustomStrip/1/Name").toString(), QStringLiteral("FX"));
            QCOMPARE(s.value("CustomStrip/1/TypeId").toInt(), 1);
            // A bank is stored by name and type id only, so Size is 0 although its list has rows.
            QCOMPARE(s.value("CustomStrip/1/Size").toInt(), 0);
            QCOMPARE(s.value("CustomStrip/1/Channels/size").toInt(), 0);
            // The same bank again: nothing happens, nothing is stored.
            s.remove("CustomStrip/1");
            // The keys were removed just before, so a second store would bring Name back and be
            // noticed.
            b.layers->setCustomLayerToBank(1, fx);
            QVERIFY(!QSettings().contains("CustomStrip/1/Name"));
            // Only a bank goes into a custom strip's place.
            LogCapture refused;
            // Three arguments that must be refused: a custom strip, a layer and null. Each logs
            // once and leaves strip 2 unstored.
            b.layers->setCustomLayerToBank(2, b.CustomStrip(3));
            b.layers->setCustomLayerToBank(2, b.layers->layerStripTypeList()->items().at(0));
            b.layers->setCustomLayerToBank(2, nullptr);
            QCOMPARE(refused.count("setCustomLayerToBank not a bank"), 3);
            QCOMPARE(b.CustomStrip(2)->buttonText(), QStringLiteral("Custom 3"));
            QVERIFY(!QSettings().contains("CustomStrip/2/Name"));

            // The bank's list is the channel model's: a reset does not clear
            // it, and a custom strip edit in its place is refused.
            LogCapture logs;
            cPersistentLocalSettings::Instance()->resetSettings(true);
            QCOMPARE(fx->channelList()->count(), fxRows);
            // Insert, clear and rename are each refused while the place shows a bank, which makes
            // the three messages counted below.
            b.layers->insertChannelIntoLayer(1, 0, b.Input(0), true);
            b.layers->clearLayer(1, true);
            b.layers->renameCustomStrip(1, "Mine");
            QCOMPARE(fx->channelList()->count(), fxRows);
            QCOMPARE(fx->buttonText(), QStringLiteral("FX"));
            QCOMPARE(logs.count("shows a bank"), 3);
            b.layers->SaveCustomStrip(1, fx);  // stored again after the reset
            QCOMPARE(QSettings().value("CustomStrip/1/TypeId").toInt(), 1);
        }
        // After a restart slot 1 is an empty custom strip again.
        Bench b;
        // The store now holds type id 1 for strip 1, the same case as the "a bank" row of
        // storedEntries.
        b.Build();
        QCOMPARE(b.CustomStrip(1)->typeId(), 0);
        QCOMPARE(b.CustomStrip(1)->buttonText(), QStringLiteral("Custom 2"));
        QCOMPARE(b.Custom(1)->count(), 0);
    }

    void copyLayerStoresUnderTheStripsOwnIndex()
    {
        Bench b;
        // Set before Build(), so no Reload() is needed. Kinds 1, 2 and 3 become channel types 0, 7
        // and 13. Strip 2 is left empty on purpose.
        b.SetStrip(2, 0, 1, 4);
        b.SetStrip(2, 1, 2, 1);
        b.SetStrip(2, 3, 3, 0);
        b.Build();
        cCustomStripType* target = b.CustomStrip(4);
        b.layers->copyLayerToCustom(2, target);
        // The gap at strip 2 becomes a spacer, while the empty strips after the last used one are
        // not copied, hence four rows.
        QCOMPARE(Rows(b.Custom(4)), (QStringList{"0:4", "7:1", "-", "13:0"}));
        QSettings s;
        QCOMPARE(s.value("CustomStrip/4/Size").toInt(), 4);
        // The third entry, counted from 1, is the spacer, stored with type 14.
        QCOMPARE(s.value("CustomStrip/4/Channels/3/UIChannelType").toInt(), 14);
        // Layer 2 is the source and strip 4 the target; saving under the source's number would
        // create this key.
        QVERIFY(!s.contains("CustomStrip/2/Size"));

        // Only a custom strip in its own place takes a copy.
        LogCapture logs;
        b.layers->copyLayerToCustom(2, b.layers->layerStripTypeList()->items().at(0));
        b.layers->copyLayerToCustom(2, b.layers->channelBankTypeList()->items().at(0));
        b.layers->copyLayerToCustom(2, nullptr);
        QCOMPARE(logs.count("copyLayerToCustom not a custom strip"), 3);
        // Layer 0 was passed as a target above and is still empty.
        QCOMPARE(b.Layer(0)->count(), 0);
        b.layers->copyLayerToCustom(6, target);
        QCOMPARE(logs.count("LayerIndex out of range 6"), 1);
    }

    void rename()
    {
        Bench b;
        b.Build();
        QSignalSpy changed(b.CustomStrip(3), &cCustomStripType::buttonTextChanged);
        b.layers->renameCustomStrip(3, "Vox");
        // The same name again sends no signal, so the count stays at 1.
        b.layers->renameCustomStrip(3, "Vox");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(QSettings().value("CustomStrip/3/Name").toString(), QStringLiteral("Vox"));
        LogCapture logs;
        // Valid strips are 0 to 5, so 6 and -1 test just beyond both ends.
        b.layers->renameCustomStrip(6, "X");
        b.layers->renameCustomStrip(-1, "X");
        QCOMPARE(logs.count("Custom Strip index out of range 6"), 1);
        QCOMPARE(logs.count("Custom Strip index out of range -1"), 1);
    }

    void stripTypeObject()
    {
        Bench b;
        // The null in the middle is left out of the strip's list, so two rows remain and no gap
        // appears.
        QList<cChannel*> three{b.Input(0), nullptr, b.Input(2)};
        cCustomStripType strip(nullptr, cCustomStripType::CUSTOM_STRIP, 3, "Mine", three);
        QCOMPARE(Rows(strip.channelList()), (QStringList{"0:0", "0:2"}));
        QCOMPARE(strip.channelList()->parent(), &strip);
        QSignalSpy listChanged(&strip, &cCustomStripType::channelListChanged);
        QQmlObjectListModel<cChannel> other;
        strip.setChannelList(&other);
        // Setting the same list again still signals, unlike setButtonText below, which signals
        // only on a change.
        strip.setChannelList(&other);
        QCOMPARE(listChanged.count(), 2);
        QCOMPARE(strip.channelList(), &other);
        LogCapture logs;
        // Null is refused, and the list set before stays in use.
        strip.setChannelList(nullptr);
        QCOMPARE(strip.channelList(), &other);
        QCOMPARE(strip.property("typeId").toInt(), 0);
        QSignalSpy text(&strip, &cCustomStripType::buttonTextChanged);
        // Differs from "Mine" only in case, which counts as a change; the repeat does not.
        strip.setButtonText("mine");
        strip.setButtonText("mine");
        QCOMPARE(text.count(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_customstrips)
#include "tst_customstrips.moc"
