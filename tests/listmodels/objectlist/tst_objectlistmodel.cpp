/*
 * Checks a list model that holds pointers to QObject items and turns their properties into roles
 * and their notify signals into dataChanged. The slots build their own models and items and watch
 * the row, count and data signals with spies. Attaching a dataChanged spy also changes the model,
 * since the first receiver makes it connect to its items, so a spy has to be in place before the
 * change it should see. Items usually hang on an `owner` declared ahead of the model, so the model
 * goes first while its items still live. Ownership, null rows and signals queued from another
 * thread have slots of their own.
 */
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "support/logcapture.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <thread>

// Properties: objectName (0), name (1), value (2), plain (3, no notify).
class cItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int plain MEMBER mPlain)

public:
    explicit cItem(const QString& name = QString(), QObject* parent = nullptr) : QObject(parent), mName(name) {}
    QString name() const { return mName; }
    int value() const { return mValue; }
    void setName(const QString& name)
    {
        // Setting the same name again emits nothing, so the signal counts in the tests stand for
        // real changes.
        if (name == mName)
            return;
        mName = name;
        emit nameChanged();
    }
    void setValue(int value)
    {
        if (value == mValue)
            return;
        mValue = value;
        emit valueChanged();
    }
    // receivers() is protected in QObject, so the item has to publish the count itself. The tests
    // read from it whether a model is connected.
    int nameReceivers() const { return receivers(SIGNAL(nameChanged())); }
    int valueReceivers() const { return receivers(SIGNAL(valueChanged())); }

signals:
    void nameChanged();
    void valueChanged();

private:
    QString mName;
    int mValue = 0;
    int mPlain = 0;
};

// A subclass adds a property that the list of cItem does not know.
class cDerivedItem : public cItem
{
    Q_OBJECT
    Q_PROPERTY(int extra READ extra CONSTANT)

public:
    using cItem::cItem;
    int extra() const { return 7; }
};

// "model" at property index 3.
class cReservedItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int a MEMBER mA)
    Q_PROPERTY(int b MEMBER mB)
    Q_PROPERTY(int model MEMBER mModel)
    Q_PROPERTY(int c MEMBER mC)

private:
    // Property indexes run objectName 0, a 1, b 2, model 3, c 4, so the role numbers would be 257
    // to 261.
    int mA = 0, mB = 0, mModel = 0, mC = 0;
};

using tItems = QQmlObjectListModel<cItem>;

namespace
{

// Compared as a whole message, by LogCapture and by ignoreMessage, so it must match the model's
// debug output to the letter.
const char* const kOwnership = "WARNING - QQmlObjectListModel taking ownership!";

// A list of parented items named a, b, c ... owned by `owner`.
QList<cItem*> MakeItems(QObject* owner, int n)
{
    // Names start again at "a" on each call, so two batches in one model would hold equal names.
    QList<cItem*> items;
    for (int i = 0; i < n; ++i)
        items.append(new cItem(QString(QChar('a' + i)), owner));
    return items;
}

// Joins the names in row order, with "-" for a null row. With one-letter names the position in the
// string is the row number.
QString Names(const tItems& model)
{
    QString names;
    for (cItem* item : model.items())
        names += item ? item->name() : QStringLiteral("-");
    return names;
}

}  // namespace

class tst_objectlistmodel : public QObject
{
    Q_OBJECT

private slots:
    // A property's role is 257 plus its property index, and 256 is the item itself: "value" has
    // index 2, so its role is 259. An unknown name gives -1.
    void rolesFromProperties()
    {
        tItems model;
        const QHash<int, QByteArray> expected{
            {256, "qtObject"}, {257, "objectName"}, {258, "name"}, {259, "value"}, {260, "plain"}};
        QCOMPARE(model.roleNames(), expected);
        QCOMPARE(model.roleForName("value"), 259);
        QCOMPARE(model.roleForName("extra"), -1);

        // The second argument names the property that also answers to Qt::DisplayRole (0), which
        // adds a sixth role to the five above.
        tItems withDisplay(nullptr, "name");
        QCOMPARE(withDisplay.roleNames().value(0), QByteArray("display"));
        QCOMPARE(withDisplay.roleNames().size(), 6);
    }

    void reservedNameKeepsNumbering()
    {
        // Must come before the constructor, which prints the warning. The test fails if the
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg,
                             R"(Can't have "model" as a role name in QQmlObjectListModel< "cReservedItem" >)");
        QQmlObjectListModel<cReservedItem> model;
        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(roles.value(259), QByteArray("b"));
        // The refused name leaves a gap at 260. Closing it would shift "c" to 260 and break the
        // link between role number and property index.
        QVERIFY(!roles.contains(260));
        QCOMPARE(roles.value(261), QByteArray("c"));
        QCOMPARE(roles.size(), 5);  // qtObject, objectName, a, b, c
    }

    // Roles come from the template's item type, not from the object put in. A subclass item is
    // accepted and read through its inherited properties, but its own "extra" gets no role.
    void onlyTheListTypeCounts()
    {
        QObject owner;
        tItems model;
        auto* derived = new cDerivedItem("d", &owner);
        model.append(derived);
        QCOMPARE(model.roleForName("extra"), -1);
        QCOMPARE(model.data(model.index(0), 258).toString(), QStringLiteral("d"));
    }

    void dataAndSetData()
    {
        QObject owner;
        tItems model;
        cItem* item = MakeItems(&owner, 1).first();
        model.append(item);
        const QModelIndex row = model.index(0);
        QCOMPARE(model.data(row, 256).value<QObject*>(), static_cast<QObject*>(item));
        // The object role is read-only: the call returns false and the row keeps its item.
        QVERIFY(!model.setData(row, QVariant::fromValue<QObject*>(nullptr), 256));
        QCOMPARE(model.data(row, 256).value<QObject*>(), static_cast<QObject*>(item));

        // The write goes through to the item's property. The name, read two lines down, shows that
        // no other role was touched.
        QVERIFY(model.setData(row, 5, 259));
        QCOMPARE(item->value(), 5);
        QCOMPARE(model.data(row, 258).toString(), QStringLiteral("a"));
        // Outside the list, unknown role, display role without a display name.
        QVERIFY(!model.data(model.index(1), 258).isValid());
        QVERIFY(!model.data(row, 999).isValid());
        QVERIFY(!model.data(row, Qt::DisplayRole).isValid());
        QVERIFY(!model.setData(model.index(1), 1, 259));
        QVERIFY(!model.setData(row, 1, 999));
    }

    void notifyGivesDataChanged()
    {
        QObject owner;
        tItems model;
        model.append(MakeItems(&owner, 2));
        // The second item is used so that a handler reporting row 0 for everything would fail.
        cItem* second = model.items().at(1);
        // The spy has to exist before setValue, because it is the receiver that makes the model
        // connect to the items.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        second->setValue(3);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(1));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(1));
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{259});

        // A property without a notify signal has a role but never signals.
        QVERIFY(model.setData(model.index(1), 9, 260));
        // The value did change, yet the count stays at 1: setData sends no dataChanged of its own
        // here, so a view is not told about this role.
        QCOMPARE(second->property("plain").toInt(), 9);
        QCOMPARE(changed.size(), 1);
    }

    // A change of the display property reports its own role and then role 0, in one signal. The
    // order counts, as the lists are compared element by element. Another property reports its own
    // role alone.
    void displayRoleFollowsItsProperty()
    {
        QObject owner;
        tItems model(nullptr, "name");
        model.append(MakeItems(&owner, 1));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), QStringLiteral("a"));
        model.items().at(0)->setName("x");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), (QList<int>{258, 0}));
        model.items().at(0)->setValue(1);
        QCOMPARE(changed.at(1).at(2).value<QList<int>>(), QList<int>{259});
    }

    // An unwatched list connects nothing but the uid role's notify signal;
    // the first receiver of dataChanged connects every item, held or added.
    void notifiesConnectOnceWatched()
    {
        QObject owner;
        tItems plain;
        // The third argument names the uid property, by which get() finds an item. The empty
        // second argument means no display property.
        tItems byName(nullptr, QByteArray(), "name");
        plain.append(MakeItems(&owner, 1));
        byName.append(MakeItems(&owner, 1));
        cItem* a = plain.items().at(0);
        cItem* b = byName.items().at(0);
        QCOMPARE(a->nameReceivers(), 0);
        QCOMPARE(a->valueReceivers(), 0);
        // The uid index has to follow renames even when nobody watches the list, hence this one
        // early connection.
        QCOMPARE(b->nameReceivers(), 1);
        QCOMPARE(b->valueReceivers(), 0);

        QSignalSpy plainChanged(&plain, &QAbstractItemModel::dataChanged);
        QSignalSpy byNameChanged(&byName, &QAbstractItemModel::dataChanged);
        QCOMPARE(a->nameReceivers(), 1);
        QCOMPARE(a->valueReceivers(), 1);
        // Still 1 and not 2: the early uid connection is not doubled when the rest are made, so
        // one rename does not run two handlers.
        QCOMPARE(b->nameReceivers(), 1);
        QCOMPARE(b->valueReceivers(), 1);
        b->setValue(4);
        QCOMPARE(byNameChanged.size(), 1);
        QCOMPARE(byNameChanged.at(0).at(2).value<QList<int>>(), QList<int>{259});

        // Added after the spy, so this item must be connected as it enters the list and not by the
        // first-receiver step.
        plain.append(new cItem("c", &owner));
        cItem* c = plain.items().at(1);
        QCOMPARE(c->valueReceivers(), 1);
        c->setValue(2);
        QCOMPARE(plainChanged.size(), 1);
        QCOMPARE(plainChanged.at(0).at(0).toModelIndex(), plain.index(1));
    }

    void uidIndexFollowsTheItem()
    {
        QObject owner;
        tItems model(nullptr, QByteArray(), "name");
        model.append(MakeItems(&owner, 2));
        cItem* a = model.items().at(0);
        QCOMPARE(model.get(QStringLiteral("a")), a);
        // The rename must both drop the old key and add the new one. A stale "a" would keep
        // finding an item that no longer has that name.
        a->setName("z");
        QCOMPARE(model.get(QStringLiteral("a")), nullptr);
        QCOMPARE(model.get(QStringLiteral("z")), a);
        model.remove(0);
        QCOMPARE(model.get(QStringLiteral("z")), nullptr);
        // "b" has moved from row 1 to row 0, and the uid lookup still finds it.
        QCOMPARE(model.get(QStringLiteral("b")), model.items().at(0));
    }

    void parentlessItemIsOwnedAndDeletedLater()
    {
        LogCapture log;
        tItems model;
        // The QPointer turns null when the item is destroyed, so the test can see the moment of
        // deletion without touching freed memory.
        QPointer<cItem> item = new cItem("a");
        model.append(item.data());
        QCOMPARE(log.count(kOwnership), 1);
        // An item without a parent becomes a child of the model on append, and this is logged
        // once.
        QCOMPARE(item->parent(), &model);

        model.remove(0);
        QVERIFY(!item.isNull());  // deleted on the next turn of the event loop, not at once
        // Keeps the event loop turning until the deferred deletion has run, for two seconds at
        // most.
        QTRY_VERIFY_WITH_TIMEOUT(item.isNull(), 2000);
        QCOMPARE(log.count(kOwnership), 1);
    }

    void parentedItemIsLeftAlone()
    {
        LogCapture log;
        QObject owner;
        QPointer<cItem> item = new cItem("a", &owner);
        {
            tItems model;
            // Without this receiver the model would not connect to the item, and the counts below
            // would be 0 from the start.
            QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
            model.append(item.data());
            QCOMPARE(log.count(kOwnership), 0);
            QCOMPARE(item->nameReceivers(), 1);
            model.remove(0);
            QCOMPARE(item->nameReceivers(), 0);
            // Runs a deferred deletion if one is pending. The item must outlive this, since it
            // belongs to `owner` and not to the model.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!item.isNull());
            // Put back so that the model is destroyed while it still holds the item, the second
            // way a connection has to end.
            model.append(item.data());
        }
        // The model is gone: the item survives, connected to nothing.
        QVERIFY(!item.isNull());
        QCOMPARE(item->parent(), &owner);
        QCOMPARE(item->nameReceivers(), 0);
        // A connection left behind would call into the destroyed model here.
        item->setName("b");
    }

    void destructionDeletesOwnedItemsAtOnce()
    {
        QTest::ignoreMessage(QtDebugMsg, kOwnership);
        auto* model = new tItems;
        QPointer<cItem> owned = new cItem("a");
        model->append(owned.data());
        delete model;
        // Checked with no event loop turn in between: unlike remove(), destroying the model takes
        // its own items along immediately.
        QVERIFY(owned.isNull());
    }

    void clearSignalsOnce()
    {
        QObject owner;
        tItems model;
        model.append(MakeItems(&owner, 3));
        QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy count(&model, &QQmlObjectListModelBase::countChanged);
        // Three rows leave as one range, first 0 and last 2, with a single count change. Argument
        // 0 of rowsRemoved is the parent index, so the rows are arguments 1 and 2.
        model.clear();
        QCOMPARE(aboutToRemove.size(), 1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 2);
        QCOMPARE(count.size(), 1);
        QCOMPARE(model.count(), 0);

        // Clearing an empty list has to stay silent, as there is no valid row range to announce.
        model.clear();
        QCOMPARE(aboutToRemove.size(), 1);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(count.size(), 1);
    }

    // `pos` is the row in front of which the item lands, counted before the move. Moving 2 to 4
    // puts "c" in front of "e" and gives "abdce", while 2 to 3 puts it in front of "d", where it
    // already is, so no rows move.
    void move_data()
    {
        QTest::addColumn<int>("idx");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("moves");
        QTest::newRow("before the next row") << 2 << 3 << "abcde" << 0;
        QTest::newRow("onto itself") << 2 << 2 << "abcde" << 0;
        QTest::newRow("down one") << 2 << 4 << "abdce" << 1;
        QTest::newRow("to the top") << 3 << 0 << "dabce" << 1;
        QTest::newRow("to the end") << 0 << 5 << "bcdea" << 1;
        QTest::newRow("row past the end") << 5 << 0 << "abcde" << 0;
        QTest::newRow("negative row") << -1 << 0 << "abcde" << 0;
        QTest::newRow("position past the end") << 0 << 6 << "abcde" << 0;
    }
    void move()
    {
        QFETCH(int, idx);
        QFETCH(int, pos);
        QFETCH(QString, expected);
        QFETCH(int, moves);
        QObject owner;
        tItems model;
        model.append(MakeItems(&owner, 5));
        QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy count(&model, &QQmlObjectListModelBase::countChanged);
        LogCapture log;
        model.move(idx, pos);
        QCOMPARE(Names(model), expected);
        QCOMPARE(moved.size(), moves);
        QCOMPARE(count.size(), 0);
        // `pos` may be 5, which means behind the last row, but `idx` has to name an existing row
        // and stops at 4. Moves that change nothing are valid and are not logged.
        const bool outside = idx < 0 || idx >= 5 || pos < 0 || pos > 5;
        QCOMPARE(log.count(QStringLiteral("ERROR: move(%1, %2) outside the list of 5 rows").arg(idx).arg(pos)),
                 outside ? 1 : 0);
    }

    void insertOutsideIsLogged()
    {
        QObject owner;
        tItems model;
        model.append(MakeItems(&owner, 3));
        auto* item = new cItem("x", &owner);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        LogCapture log;
        // Both calls are refused with a log line, and the same item can still be inserted properly
        // further down.
        model.insert(4, item);
        model.insert(-1, item);
        QCOMPARE(log.count("ERROR: insert at row 4 outside the list of 3 rows"), 1);
        QCOMPARE(log.count("ERROR: insert at row -1 outside the list of 3 rows"), 1);
        QCOMPARE(inserted.size(), 0);
        // The row equal to the size, here 3, is allowed and appends.
        model.insert(3, item);
        model.prepend(new cItem("y", &owner));
        QCOMPARE(Names(model), QStringLiteral("yabcx"));
        QCOMPARE(inserted.size(), 2);
    }

    void batchAppendKeepsNullRows()
    {
        QObject owner;
        tItems model;
        cItem* a = new cItem("a", &owner);
        cItem* b = new cItem("b", &owner);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy count(&model, &QQmlObjectListModelBase::countChanged);
        // A batch keeps its null entries as rows, so row numbers match the list passed in: one
        // insertion of rows 0 to 2 and one count change. A null passed on its own is ignored
        // instead.
        model.append(QList<cItem*>{a, nullptr, b});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 2);
        QCOMPARE(count.size(), 1);
        QCOMPARE(model.count(), 3);
        for (int role : {256, 257, 258, 259, 260})
            QVERIFY(!model.data(model.index(1), role).isValid());
        QCOMPARE(model.get(1), nullptr);

        // Connecting the held items now has to step over the null in row 1.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        b->setValue(1);
        QCOMPARE(changed.size(), 1);
        // Row 2, because the null row counts when the sender's row is looked up.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 2);
        model.remove(1);  // the null row leaves like any other
        QCOMPARE(Names(model), QStringLiteral("ab"));
    }

    void nullAndForeignObjectsChangeNothing()
    {
        QObject owner;
        tItems model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QObject notAnItem;
        // The cast picks the overload for a single item, as a bare nullptr would not say which one
        // is meant.
        model.append(static_cast<cItem*>(nullptr));
        model.append(&notAnItem);
        model.prepend(&notAnItem);
        model.insert(0, static_cast<cItem*>(nullptr));
        model.append(QList<cItem*>());
        QCOMPARE(inserted.size(), 0);
        // One real row, so that the removals below have something they could wrongly take: row 1
        // is just past the end, and the last item has the right type but was not added.
        model.append(MakeItems(&owner, 1));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.remove(&notAnItem);
        model.remove(static_cast<QObject*>(nullptr));
        model.remove(1);
        model.remove(-1);
        model.remove(new cItem("x", &owner));
        QCOMPARE(removed.size(), 0);
        QCOMPARE(model.get(1), nullptr);
        QCOMPARE(model.get(-1), nullptr);
        QCOMPARE(model.get(QStringLiteral("a")), nullptr);  // no uid role
        tItems empty;
        // The first and last item of an empty list are null, so callers have to check.
        QCOMPARE(empty.getFirst(), nullptr);
        QCOMPARE(empty.getLast(), nullptr);
    }

    void queries()
    {
        QObject owner;
        tItems model;
        QList<cItem*> items = MakeItems(&owner, 3);
        model.append(items);
        // The same item may hold several rows. indexOf gives the first (0), lastIndexOf the last
        // (3), and size() counts both.
        model.append(items.at(0));  // a second row for "a"
        QCOMPARE(model.indexOf(items.at(0)), 0);
        QCOMPARE(model.lastIndexOf(items.at(0)), 3);
        QVERIFY(model.contains(items.at(2)));
        QCOMPARE(model.getFirst(), items.at(0));
        QCOMPARE(model.getLast(), items.at(0));
        const QVariantList array = model.toVarArray();
        QCOMPARE(array.size(), 4);
        QCOMPARE(array.at(1).value<cItem*>(), items.at(1));
        // The variants carry cItem* and not QObject*, which is what a reader asking for the exact
        // type depends on.
        QCOMPARE(array.at(1).metaType(), QMetaType::fromType<cItem*>());
        QCOMPARE(model.size(), 4);
        QVERIFY(!model.isEmpty());
    }

    // size() and count() lag behind rowCount() until the count update.
    void countFollowsTheRowSignals()
    {
        QObject owner;
        tItems model;
        QStringList order;
        int countInHandler = -1;
        int rowsInHandler = -1;
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [&]
                {
                    order << "rowsInserted";
                    countInHandler = model.count();
                    rowsInHandler = model.rowCount();
                });
        connect(&model, &QQmlObjectListModelBase::countChanged, this, [&] { order << "countChanged"; });
        model.append(MakeItems(&owner, 1).first());
        // A rowsInserted handler still sees the old count of 0 while rowCount() is already 1, so
        // code run from a row signal has to use rowCount().
        QCOMPARE(countInHandler, 0);
        QCOMPARE(rowsInHandler, 1);
        QCOMPARE(order, (QStringList{"rowsInserted", "countChanged"}));
    }

    void queuedNotifyReachesTheRow()
    {
        QObject owner;
        tItems model;
        model.append(MakeItems(&owner, 2));
        cItem* b = model.items().at(1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Emitted off the model's thread, the signal is queued for it. The join makes sure it has
        // been posted before the next check.
        std::thread([b] { emit b->valueChanged(); }).join();
        QCOMPARE(changed.size(), 0);  // queued to this thread
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        // The row and role are still right although the handler ran after the emit had returned.
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{259});
    }

    // An item signals from another thread, and is gone before the queued
    // handler runs: the handler must not touch it (ASan watches).
    void queuedNotifyOfADeletedItem_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("removed and deleted") << true;
        QTest::newRow("removed, still alive") << false;
    }
    void queuedNotifyOfADeletedItem()
    {
        QFETCH(bool, deleted);
        QObject owner;
        tItems model;
        // A null row as well: a handler that looked the sender up after a
        // cast would find the null row for a vanished item.
        const QList<cItem*> items = MakeItems(&owner, 3);
        // Rows are a 0, null 1, b 2, c 3, so remove(2) below takes out b.
        model.append(QList<cItem*>{items.at(0), nullptr, items.at(1), items.at(2)});
        cItem* b = items.at(1);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        std::thread(
            [b]
            {
                emit b->valueChanged();
                emit b->nameChanged();
            })
            .join();
        model.remove(2);
        if (deleted)
            delete b;
        // A later signal of a listed item proves the queue has been drained.
        model.items().at(0)->setValue(4);
        // Delivers the two queued signals of b. Neither may add a dataChanged, which leaves the
        // one for row 0.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    }

    void deleteModelItems()
    {
        QObject owner;
        tItems model;
        QTest::ignoreMessage(QtDebugMsg, kOwnership);
        QPointer<cItem> owned = new cItem("a");
        QPointer<cItem> foreign = new cItem("b", &owner);
        // One item without a parent and listed twice, one null row and one item with another
        // parent. The repeated item must be deleted only once.
        model.append(QList<cItem*>{owned.data(), nullptr, foreign.data(), owned.data()});
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Unlike remove() and clear(), this destroys items of other owners too, and at once. The
        // rows still go in a single removal.
        DeleteModelItems(&model);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(owned.isNull());
        QVERIFY(foreign.isNull());
        QVERIFY(owner.children().isEmpty());
        // Runs any deletion still pending. After that an empty model and a null one must both be
        // accepted; the null needs the type spelled out, since nullptr gives the template nothing
        // to deduce it from.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DeleteModelItems(&model);
        DeleteModelItems<cItem>(nullptr);
    }
};

// A core application without a GUI is enough here; the deferred deletions and queued signals need
// its event handling.
QTEST_GUILESS_MAIN(tst_objectlistmodel)
#include "tst_objectlistmodel.moc"
