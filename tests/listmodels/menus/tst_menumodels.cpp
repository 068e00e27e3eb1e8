/*
 * Checks that a menu model's rows and its current index stay in step while rows are added,
 * inserted and removed, and covers its lookups and bulk edits. Fill gives rows one-letter texts
 * and values 10, 20, 30, so an expected text or value names the row it came from. Each test has
 * its own model, and items made by hand for it take model.items() as parent. LogCapture counts the
 * lines logged for indexes out of range.
 */
#include "support/logcapture.h"
#include "support/testchannel.h"

#include "listmodels/menus/menumodel.h"

#include <QSignalSpy>
#include <QTest>

namespace
{

// "a", "b", "c" ... with values 10, 20, 30 ...
void Fill(cMenuModel& model, int n)
{
    for (int i = 0; i < n; ++i)
        model.AddItem(QString(QChar('a' + i)), 0, 10 * (i + 1));
}

// Joins the button texts in row order without a separator, so one compare checks both the rows and
// their order.
QString Texts(const cMenuItemInterfaceModel& model)
{
    QString texts;
    for (iQtMenuItemInterface* item : model.items()->items())
        texts += item->buttonText();
    return texts;
}

}  // namespace

class tst_menumodels : public QObject
{
    Q_OBJECT

private slots:
    void newModelIsEmpty()
    {
        // The owner is declared first so that the model is destroyed first and leaves its parent;
        // the other way round the owner would delete a model on the stack.
        QObject owner;
        cMenuModel model("Empty", &owner);
        QCOMPARE(model.parent(), &owner);
        QCOMPARE(model.currentIndex(), -1);
        QCOMPARE(model.itemAtCurrentIndex(), nullptr);
        QCOMPARE(model.items()->count(), 0);
        QCOMPARE(model.items()->parent(), &model);
        QCOMPARE(model.modelName(), QStringLiteral("Empty"));
        QCOMPARE(model.CurrentMenuItem(), nullptr);
        QCOMPARE(model.CurrentValue(), 0);
        QCOMPARE(model.items()->roleNames().value(259), QByteArray("selectedImageSource"));
    }

    // The index is stored as given, even past the last row, and setCurrentIndex returns whether it
    // changed.
    void currentIndexPastTheEnd()
    {
        cMenuModel model("TestModel");
        Fill(model, 3);
        QSignalSpy changed(&model, &cMenuItemInterfaceModel::currentIndexChanged);
        QVERIFY(model.setCurrentIndex(5));
        QCOMPARE(model.currentIndex(), 5);
        QCOMPARE(changed.size(), 1);
        LogCapture log;
        QCOMPARE(model.itemAtCurrentIndex(), nullptr);
        QCOMPARE(log.lines().size(), 0);
        QCOMPARE(model.CurrentMenuItem(), nullptr);
        QCOMPARE(model.CurrentValue(), 0);
        // CurrentMenuItem and CurrentValue log one line each for the bad index, while
        // itemAtCurrentIndex returned null without logging.
        QCOMPARE(log.count("ERROR: TestModel mCurrentIndex out of range (5)"), 2);
        QVERIFY(!model.setCurrentIndex(5));
        QCOMPARE(changed.size(), 1);
        QVERIFY(model.setProperty("currentIndex", 1));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(model.CurrentValue(), 20);
        QCOMPARE(model.property("itemAtCurrentIndex").value<iQtMenuItemInterface*>(), model.ItemAt(1));
    }

    // Searches return the first match from the top, and -1 or null when nothing fits: value 10 is
    // on rows 0 and 2, and row 0 is the answer.
    void lookups()
    {
        cMenuModel model("Lookups");
        model.AddItem("a", "x", 1, 10);
        model.AddItem("b", "y", 2, 20);
        model.AddItem("c", "Y", 2, 10);
        QCOMPARE(model.indexForValue(10), 0);
        QCOMPARE(model.indexForValue(30), -1);
        QCOMPARE(model.indexForType(2), 1);
        QCOMPARE(model.indexForType(3), -1);
        QCOMPARE(model.IndexForValueAndType(10, 2), 2);
        // Both must match on one row: 20 is on row 1 and type 1 on row 0, so the pair is not
        // found.
        QCOMPARE(model.IndexForValueAndType(20, 1), -1);
        QCOMPARE(model.IndexForSubtext("Y"), 2);
        QCOMPARE(model.IndexForButtonText("B"), -1);
        QCOMPARE(model.ItemForValue(20), model.ItemAt(1));
        QCOMPARE(model.ItemForValue(5), nullptr);
        QCOMPARE(model.ItemAt(3), nullptr);
        QCOMPARE(model.ItemAt(-1), nullptr);
        int result = -1;
        // Called by name through the meta-object, which works only while the method stays
        // invokable with an int argument.
        QVERIFY(QMetaObject::invokeMethod(&model, "indexForValue", Q_RETURN_ARG(int, result), Q_ARG(int, 20)));
        QCOMPARE(result, 1);
    }

    // A second argument of 0 or less adds nothing and signals nothing. Three rows give three count
    // signals, unlike the batch append, which gives one for the whole range.
    void addNumberItems()
    {
        cMenuModel model("Numbers");
        QSignalSpy count(model.items(), &QQmlObjectListModelBase::countChanged);
        model.AddNumberItems(1, 0);
        model.AddNumberItems(1, -2);
        QCOMPARE(count.size(), 0);
        model.AddNumberItems(1, 3);
        QCOMPARE(count.size(), 3);
        QCOMPARE(Texts(model), QStringLiteral("123"));
        for (int row = 0; row < 3; ++row)
        {
            QCOMPARE(model.ItemAt(row)->value(), row + 1);
            QCOMPARE(model.ItemAt(row)->type(), 0);
            QCOMPARE(model.ItemAt(row)->subtext(), QString());
            QCOMPARE(model.ItemAt(row)->parent(), model.items());
        }
    }

    void listConstructorsFillOneRange()
    {
        // The constructor fills the list before anyone can listen: its rows
        // and order are checked here, its batch append below.
        const QList<sMenuEntry> entries{{"Stereo", 1, 0}, {"Multitrack", 1, 1}, {"Off", 2, 9}};
        cMenuModel model("AudioModeModel", entries);
        QCOMPARE(Texts(model), QStringLiteral("StereoMultitrackOff"));
        QCOMPARE(model.ItemAt(2)->type(), 2);
        QCOMPARE(model.ItemAt(2)->value(), 9);
        QCOMPARE(model.ItemAt(0)->subtext(), QString());
        QCOMPARE(model.items()->count(), 3);

        cMenuModel withSub("Sub", QList<sMenuSubtextEntry>{{"96 kHz", "high", 0, 96}, {"48 kHz", "low", 0, 48}});
        QCOMPARE(withSub.ItemAt(1)->subtext(), QStringLiteral("low"));
        QCOMPARE(withSub.indexForValue(48), 1);

        // The batch append behind it: one insert range, one count change.
        cMenuModel batch("Batch");
        QSignalSpy inserted(batch.items(), &QAbstractItemModel::rowsInserted);
        QSignalSpy count(batch.items(), &QQmlObjectListModelBase::countChanged);
        batch.AppendItems({new cMenuItem("a", 1, batch.items()), new cMenuItem("b", 2, batch.items()),
                           new cMenuItem("c", 3, batch.items())});
        QCOMPARE(inserted.size(), 1);
        // The third argument of rowsInserted is the last row: 2 for three items put in an empty
        // list.
        QCOMPARE(inserted.at(0).at(2).toInt(), 2);
        QCOMPARE(count.size(), 1);
    }

    // The selection follows the item, not the row number: a row inserted at or before it raises
    // the index by one, and a row after it leaves the index alone.
    void insertItemKeepsTheSelection_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("expected");
        QTest::newRow("before the selection") << 2 << 0 << 3;
        QTest::newRow("at the selection") << 2 << 2 << 3;
        QTest::newRow("after the selection") << 1 << 2 << 1;
        QTest::newRow("no selection") << -1 << 0 << -1;
        // Row 7 is out of range for three rows: the index stays and one line is logged.
        QTest::newRow("row outside") << 2 << 7 << 2;
    }
    void insertItemKeepsTheSelection()
    {
        QFETCH(int, current);
        QFETCH(int, row);
        QFETCH(int, expected);
        cMenuModel model("Insert");
        Fill(model, 3);
        model.setCurrentIndex(current);
        iQtMenuItemInterface* selected = model.itemAtCurrentIndex();
        QSignalSpy changed(&model, &cMenuItemInterfaceModel::currentIndexChanged);
        LogCapture log;
        auto* item = new cMenuItem("x", 99, model.items());
        QCOMPARE(model.InsertItem(row, item), item);
        QCOMPARE(model.currentIndex(), expected);
        QCOMPARE(changed.size(), expected == current ? 0 : 1);
        QCOMPARE(model.itemAtCurrentIndex(), selected);
        QCOMPARE(log.lines().size(), row > 3 ? 1 : 0);
    }

    // Removing a row before the selection lowers the index by one. Removing the selected row
    // selects the one before it, or the new first row if it was the first; an emptied list gives
    // -1.
    void removeItem_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("selected");  // text of the item selected afterwards
        QTest::newRow("the only item") << 1 << 0 << 0 << -1 << "";
        QTest::newRow("the only item, none selected") << 1 << -1 << 0 << -1 << "";
        QTest::newRow("selected, in the middle") << 4 << 2 << 2 << 1 << "b";
        QTest::newRow("selected, the last") << 4 << 3 << 3 << 2 << "c";
        // The index stays 0 but the item there changes from "a" to "b", so the change signal is
        // still due.
        QTest::newRow("selected, the first") << 4 << 0 << 0 << 0 << "b";
        QTest::newRow("before the selection") << 4 << 2 << 0 << 1 << "c";
        QTest::newRow("after the selection") << 4 << 1 << 3 << 1 << "b";
        QTest::newRow("none selected") << 4 << -1 << 1 << -1 << "";
    }
    void removeItem()
    {
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(int, expected);
        QFETCH(QString, selected);
        cMenuModel model("Users");
        Fill(model, rows);
        model.setCurrentIndex(current);
        // Each notification sees the list already without the row.
        QList<int> rowsSeen;
        // Connected after setCurrentIndex, so that call is not recorded. A signal sent before the
        // row was gone would note the old row count instead of rows - 1.
        connect(&model, &cMenuItemInterfaceModel::currentIndexChanged, this,
                [&] { rowsSeen.append(model.items()->rowCount()); });
        QPointer<iQtMenuItemInterface> item = model.ItemAt(removed);
        model.RemoveItem(item);
        QCOMPARE(model.currentIndex(), expected);
        QCOMPARE(model.items()->count(), rows - 1);
        const iQtMenuItemInterface* now = model.itemAtCurrentIndex();
        QCOMPARE(now ? now->buttonText() : QString(), selected);
        for (int seen : rowsSeen)
            QCOMPARE(seen, rows - 1);
        // The selected item changed whenever the selection moved or its item went.
        const bool itemChanged = current == removed || current > removed;
        QCOMPARE(rowsSeen.size(), current >= 0 && itemChanged ? 1 : 0);
        // The item may be deleted later through the event loop, which this macro runs while it
        // waits; the QPointer turns null once that has happened.
        QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), 2000);
    }

    // Null and items of no list are ignored, with the model empty or filled. The stranger lives on
    // the stack, so a model that deleted it would break the test.
    void removeItemNotListed()
    {
        cMenuModel model("Users");
        model.RemoveItem(nullptr);
        cMenuItem stranger("x", 1);
        model.RemoveItem(&stranger);
        Fill(model, 2);
        model.setCurrentIndex(1);
        QSignalSpy changed(&model, &cMenuItemInterfaceModel::currentIndexChanged);
        model.RemoveItem(&stranger);
        QCOMPARE(model.items()->count(), 2);
        QCOMPARE(changed.size(), 0);
    }

    void channelItems()
    {
        // The channels are declared before the model so that they outlive the items that point to
        // them.
        cChannel input("Input 1", "Kick");
        cChannel other("Input 2");
        cMenuModel model("Channels");
        model.AddItem("plain", 0, 1);
        model.AppendItem(new cSceneMenuItem("scene", 0, 1, 0, model.items()));
        model.AddChannelItem(&input, 0, 1);
        model.AddChannelItem(&other);
        QCOMPARE(model.IndexOfChannel(&input), 2);
        QCOMPARE(model.IndexOfChannel(&other), 3);
        // Rows 0 and 1 have no channel, yet a search for null must not find them.
        QCOMPARE(model.IndexOfChannel(nullptr), -1);
        for (int row : {0, 1})
        {
            model.setCurrentIndex(row);
            QCOMPARE(model.CurrentChannel(), nullptr);
        }
        model.setCurrentIndex(2);
        QCOMPARE(model.CurrentChannel(), &input);
        // Searches see the text a channel item shows now.
        QCOMPARE(model.IndexForButtonText("Kick"), 2);
        QCOMPARE(model.IndexForButtonText("Input 2"), 3);
        input.setName("Snare");
        // The item reads its text from the channel, so a rename is found without touching the
        // model.
        QCOMPARE(model.IndexForButtonText("Snare"), 2);
    }

    void bulkEdits()
    {
        cMenuModel model("Bulk");
        Fill(model, 3);
        QSignalSpy type(model.ItemAt(1), &iQtMenuItemInterface::typeChanged);
        // The result counts the items, not the changes: the second call returns 3 again though row
        // 1 signals only once.
        QCOMPARE(model.SetAllTypes(4), 3);
        QCOMPARE(model.SetAllTypes(4), 3);
        QCOMPARE(type.size(), 1);
        model.SetItemType(6, 1);
        // Rows outside the list, here 3 and -1, are passed over; the subtext and enabled setters
        // below get 5 and 9 for the same reason.
        model.SetItemType(6, 3);
        model.SetItemType(6, -1);
        QCOMPARE(model.indexForType(6), 1);
        model.SetItemSubtext("s", 2);
        model.SetItemSubtext("s", 5);
        QCOMPARE(model.IndexForSubtext("s"), 2);
        model.SetItemEnabled(false, 0);
        model.SetItemEnabled(false, 9);
        QVERIFY(!model.ItemAt(0)->enabled());
        model.setCurrentIndex(0);
        model.TriggerCurrentItem();
        model.NotifyItemsRebuilt();
        QCOMPARE(model.currentIndex(), 0);
    }

    void imageItems()
    {
        cMenuModel model("Images");
        iQtMenuItemInterface* on = model.AddItem("a", "b", "qrc:/on.png", 1, 2);
        // The last argument is the enabled state; left out, as in the call above, the item is
        // enabled.
        iQtMenuItemInterface* off = model.AddItem("c", "d", "qrc:/off.png", 1, 3, false);
        QVERIFY(on->enabled());
        QVERIFY(!off->enabled());
        QCOMPARE(off->imageSource(), QStringLiteral("qrc:/off.png"));
        QCOMPARE(model.items()->count(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_menumodels)
#include "tst_menumodels.moc"
