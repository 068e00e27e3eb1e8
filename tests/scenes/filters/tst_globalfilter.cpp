// The global filter: each item sent at once, the console's item message
// moving only its driver, the whole-state update re-read by every driver;
// and the holders' property table, their empty form for an unknown type and
// their teardown.
#include <QSignalSpy>
#include <QTest>

#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "protocol/wire/nvupdate.h"
#include "scenes/filters/scenefilterdispatch.h"
#include "scenes/filters/scenefilterholder.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{
// Empties the record as it reads it, so each call returns only the frames sent since the previous
// one.
QStringList Frames(DriverFixture& f)
{
    QStringList out;
    for (const QByteArray& frame : f.network.frames())
        out << QString::fromLatin1(frame.toHex(' ').toUpper());
    f.network.clear();
    return out;
}

}  // namespace

// Every test starts from a fresh fixture with an empty global filter. Console messages enter
// through fromConsole(), page edits through setValue() on a driver, and TickA() is what hands an
// edit to the network record.
class tst_globalfilter : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    // Declared after f, so that it is destroyed first even without cleanup().
    std::unique_ptr<cQtSceneFilterManager> manager;

    cSceneFilterDriverHolder* global() const { return manager->globalFilterDrivers(); }
    // Takes a property index, not an item number. The two agree up to 18 and then drift apart,
    // because items 18 and 58 each have two properties: property 81 is item 79.
    cQtSceneFilterDriverBase* item(int property) const { return global()->Driver(property); }

    // Takes the console's item number, unlike item(), and delivers the message through the fixture
    // as if the console had sent it.
    void fromConsole(UBYTE itemNumber, UBYTE on)
    {
        cCMNetMessage msg = ParamMessage(DEST_SCENEFILTER, {PARAM_SCENEFILTER_GLOBAL_ITEM, 0, 0, itemNumber, on});
        QVERIFY(f->FromConsole(msg));
    }

private slots:
    void init()
    {
        f = std::make_unique<DriverFixture>();
        {
            // The model template's global filter holds items: start empty.
            cCMNetLocker lock;
            f->Live().globalFilter = sNVSceneFilter{};
        }
        // Built after the filter is emptied, so the drivers start over an empty filter.
        manager = std::make_unique<cQtSceneFilterManager>(nullptr);
    }
    void cleanup()
    {
        // The manager's drivers work on the fixture's hub, so they have to go while it still
        // exists.
        manager.reset();
        f.reset();
    }

    // Rows sit on both sides of each place where the numbering shifts. Property 19 is item 18 (one
    // behind), and from property 60, which is item 58, the item is two behind, as in 81 - 2 = 79.
    void holderPropertiesInOrder_data()
    {
        QTest::addColumn<int>("property");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("item");
        QTest::newRow("first") << 0 << "ipPatchDriver" << 0;
        QTest::newRow("fx sends") << 17 << "fxSendsDriver" << 17;
        QTest::newRow("first mix index") << 18 << "firstMixIndexDriver" << 18;
        QTest::newRow("group patch") << 19 << "grpPatchDriver" << 18;
        QTest::newRow("matrix sends") << 58 << "mtxSendsDriver" << 57;
        QTest::newRow("first other index") << 59 << "firstOtherIndexDriver" << 58;
        QTest::newRow("dca names") << 60 << "dcaNamesColoursDriver" << 58;
        QTest::newRow("dca assign") << 63 << "dcaAssignDriver" << 61;
        QTest::newRow("mute group names") << 64 << "mutegrpNamesColoursDriver" << 62;
        QTest::newRow("ganging") << 76 << "gangingDriver" << 74;
        QTest::newRow("all") << 81 << "allDriver" << 79;
    }
    void holderPropertiesInOrder()
    {
        QFETCH(int, property);
        QFETCH(QString, name);
        QFETCH(int, item);
        const QMetaObject& meta = cSceneFilterDriverHolder::staticMetaObject;
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 83);
        // propertyOffset() skips the properties inherited from the base classes, so index 0 is the
        // holder's own first property.
        const QMetaProperty p = meta.property(meta.propertyOffset() + property);
        QCOMPARE(QString(p.name()), name);
        QVERIFY(!p.isWritable());
        QCOMPARE(QString(p.notifySignal().name()), name + "Changed");
        for (cSceneFilterDriverHolder* h : {manager->sceneFilterDrivers(), global()})
        {
            QVERIFY(h->Driver(property));
            QCOMPARE(h->Driver(property)->Item(), UWORD(item));
            QCOMPARE(p.read(h).value<cQtSceneFilterDriverBase*>(), h->Driver(property));
        }
    }

    // The lock is declared before the holder, so it is held during both the construction and the
    // destruction of the holder.
    void unknownHolderTypeLeavesThePropertiesEmpty()
    {
        LogCapture log;
        cCMNetLocker lock;
        cSceneFilterDriverHolder holder(2);
        QVERIFY(log.contains("cSceneFilterDriverHolder::UpdateDriver Invalid Driver Type"));
        for (int p = 0; p < cSceneFilterDriverHolder::kNumProperties; ++p)
            QCOMPARE(holder.Driver(p), nullptr);
    }

    // An edit waits for the next tick: the record is still empty straight after setValue() and
    // holds one frame after TickA(). No commit is needed, unlike the filter of a stored scene.
    void itemIsSentAtOnce()
    {
        QCOMPARE(item(81)->value(), UWORD(0));
        item(81)->setValue(1);
        QVERIFY(Frames(*f).isEmpty());
        f->TickA();
        // The last two bytes are the item and its value: property 81 is item 79, which is 4F in
        // hex.
        QCOMPARE(Frames(*f), QStringList{"F7 03 03 0D 00 00 4F 01"});
        QCOMPARE(f->Mirror(DEST_SCENEFILTER, 3, 0, PARAM_SCENEFILTER_GLOBAL_ITEM), ULONG(1));
        // Writing the same value again sends nothing.
        item(81)->setValue(1);
        f->TickA();
        QVERIFY(Frames(*f).isEmpty());
        // "all" reads 1 while any item is on, at once.
        fromConsole(SCENEFILTER_ALL, 0);
        QCOMPARE(item(81)->value(), UWORD(0));
        fromConsole(SCENEFILTER_IP_MUTES, 1);
        QCOMPARE(item(81)->value(), UWORD(1));
        cCMNetMessage update;
        MakeNVUpdateMessage(update, 0);
        {
            cCMNetLocker lock;
            f->Deliver(update, nullptr);
        }
        // "all" has to survive the re-read too, since input mutes is still on in the mirror.
        QCOMPARE(item(81)->value(), UWORD(1));
    }

    // A change to one item, from the console or the page, moves that item
    // and "all" at once; "all" switched moves every item.  Nothing else
    // moves, and nothing goes back to the console.
    void everyDriverFollowsEveryChange_data()
    {
        QTest::addColumn<bool>("fromPage");
        // Holds the console's item number in the console rows but a property index in the page
        // rows. Input mutes is 9 in both, while "all" is SCENEFILTER_ALL from the console and 81
        // from the page.
        QTest::addColumn<int>("itemNumber");
        QTest::addColumn<int>("on");
        QTest::addColumn<QList<int>>("moved");    // properties that signalled
        QTest::addColumn<QList<int>>("onAfter");  // properties reading 1 after
        QList<int> everything;
        for (int p = 0; p < 82; ++p)
            everything << p;
        QTest::newRow("console: input mutes on")
            << false << int(SCENEFILTER_IP_MUTES) << 1 << QList<int>{9, 81} << QList<int>{9, 81};
        QTest::newRow("page: input mutes on") << true << 9 << 1 << QList<int>{9, 81} << QList<int>{9, 81};
        QTest::newRow("console: all on") << false << int(SCENEFILTER_ALL) << 1 << everything << everything;
        QTest::newRow("page: all on") << true << 81 << 1 << everything << everything;
    }
    void everyDriverFollowsEveryChange()
    {
        QFETCH(bool, fromPage);
        QFETCH(int, itemNumber);
        QFETCH(int, on);
        QFETCH(QList<int>, moved);
        QFETCH(QList<int>, onAfter);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        // The spies have to be in place before the change, as they count only signals emitted
        // after they are created.
        for (int p = 0; p < cSceneFilterDriverHolder::kNumProperties; ++p)
            spies.push_back(std::make_unique<QSignalSpy>(item(p), &iQtValueDriverInterface::valueChanged));
        if (fromPage)
        {
            item(itemNumber)->setValue(UWORD(on));  // here itemNumber is the property
            f->TickA();
            // Switching "all" from the page also costs a single frame, not one for each item it
            // moves.
            QCOMPARE(Frames(*f).size(), 1);
        }
        else
        {
            fromConsole(UBYTE(itemNumber), UBYTE(on));
            QVERIFY(Frames(*f).isEmpty());
        }
        for (int p = 0; p < cSceneFilterDriverHolder::kNumProperties; ++p)
        {
            // Exactly one signal for each driver that moves: a driver reached both by its own item
            // and through "all" must not signal twice.
            QCOMPARE(spies[size_t(p)]->count(), moved.contains(p) ? 1 : 0);
            QCOMPARE(item(p)->value(), UWORD(onAfter.contains(p) ? 1 : 0));
        }
        QVERIFY(Frames(*f).isEmpty());
    }

    // The filter is written straight into the mirror, and the update message then makes the
    // drivers read it again.
    void wholeStateIsReadByEveryDriver()
    {
        {
            cCMNetLocker lock;
            sSceneFilterSummary items;
            items.w0 = 1u << 5;  // ipProcOtherDriver
            // The bits of w2 start at item 58, so bit 1 is item 59, the second of the two items
            // expected below.
            items.w2 = 1u << 1;  // dcaFaderDriver
            cSceneFilterRecipient::SetChannelFilters(f->Live().globalFilter, items);
        }
        cCMNetMessage update;
        MakeNVUpdateMessage(update, 0);
        {
            cCMNetLocker lock;
            f->Deliver(update, nullptr);
        }
        for (int p = 0; p < cSceneFilterDriverHolder::kNumProperties; ++p)
        {
            const UWORD itemNumber = cSceneFilterDriverHolder::ItemOfProperty(p);
            // "all" is expected on although its own bit was not set, because it reads 1 while any
            // item is on.
            const bool on = itemNumber == 5 || itemNumber == 59 || itemNumber == SCENEFILTER_ALL;
            QCOMPARE(item(p)->value(), UWORD(on ? 1 : 0));
        }
    }

    // The global holder has no scene to pull: choosing an index and committing send nothing and
    // leave it ready. The scene holder starts out not ready.
    void globalHolderIsAlwaysReady()
    {
        QVERIFY(global()->sceneFilterReady());
        global()->setSceneIndex(5);
        global()->commitChanges();
        f->TickA();
        QVERIFY(Frames(*f).isEmpty());
        QVERIFY(global()->sceneFilterReady());
        QVERIFY(!manager->sceneFilterDrivers()->sceneFilterReady());
    }
};

QTEST_GUILESS_MAIN(tst_globalfilter)
#include "tst_globalfilter.moc"
