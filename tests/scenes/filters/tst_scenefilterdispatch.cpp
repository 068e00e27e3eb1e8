// The filter of one stored scene: the pull request and the ready flag (by
// hand and on the real dispatch thread), the stored filter shown by the item
// drivers, the commit's one SceneFilterUpdate, the reports that pull again
// or clear the selection, the failures, the second drivers of items 18 and
// 58, and the offline road of a commit to the scene's file.
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "mirror/state/scene.h"
#include "scenes/filters/scenefilterdispatch.h"
#include "scenes/filters/scenefilterholder.h"
#include "scenes/manager/scenefixture.h"
#include "support/logcapture.h"

namespace
{
// Scene 5's stored filter: items 0 and 3 (w0 bits 0, 3) and item 20 (w1 bit 2).
const char* const kStoredUpdate = "03 03 0E 05 00 00 00 09 00 00 00 00 00 00 00 04 00 00 00 00 00 00 00"
                                  " 00 00 00 00 00 00 00 00";

// Gives the index that Driver() expects, counted from the holder's own first property. A misspelt
// name gives a negative index, because indexOfProperty() returns -1.
int Property(const char* name)
{
    const QMetaObject& meta = cSceneFilterDriverHolder::staticMetaObject;
    return meta.indexOfProperty(name) - meta.propertyOffset();
}
}  // namespace

// Selecting a scene queues a pull, the tick sends it, the local responder answers, and
// processEvents() runs the slots that raise the ready flag. Edits then stay in the drivers until
// commitChanges() and the next tick send them as one update.
class tst_scenefilterdispatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneFixture> f;
    // Has to be destroyed before the fixture, whose hub its drivers use; the declaration order and
    // cleanup() both see to that.
    std::unique_ptr<cQtSceneFilterManager> manager;

    cSceneFilterDriverHolder* holder() const { return manager->sceneFilterDrivers(); }
    // The cast is unchecked and relies on the scene holder's dispatch being of this type.
    cQtSceneFilterDriverDispatch* dispatch() const
    {
        return static_cast<cQtSceneFilterDriverDispatch*>(holder()->Dispatch());
    }
    cQtSceneFilterDriverBase* driver(const char* name) const { return holder()->Driver(Property(name)); }

    // Stores scene 5 offline with its filter, selects it and lets the pull's
    // answer arrive.
    void selectStoredScene5()
    {
        // The order matters: the scene is stored before its filter is written, and both are done
        // before the selection, so that the pull finds them. The frames of this preparation are
        // dropped at the end, leaving the tests only their own.
        f->storeOffline(5);
        f->fromConsole(kStoredUpdate, true);
        holder()->setSceneIndex(5);
        f->hub.TickA();
        QCoreApplication::processEvents();
        QVERIFY(holder()->sceneFilterReady());
        f->takeFrames();
    }

    // Builds the reply to a pull by hand: the destination twice, the parameter, the scene number
    // in bytes 3 and 4 with the low byte first, and the filter from byte 7. For a scene that is
    // not stored the filter bytes stay as Clear() left them.
    cCMNetMessage filterReply(UWORD scene)
    {
        cCMNetMessage msg(kSceneFilterReplyLength, TD_MT_PARAM);
        msg.Clear();
        msg.SetFramingFlag(1);
        msg[0] = msg[1] = DEST_SCENEMANAGER;
        msg[2] = PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY;
        WriteLE16(msg.GetData() + 3, scene);
        cCMNetLocker lock;
        cScene* stored = f->scenes()->GetScene(scene);
        if (stored && stored->IsValid())
            SerialiseSceneFilter(stored->Data().sceneFilter, msg.GetData() + 7, NV_SCENE_FILTER_SIZE);
        return msg;
    }

private slots:
    void initTestCase() { SceneFixture::UsePrivateFolders(); }
    void init()
    {
        f = std::make_unique<SceneFixture>();
        manager = std::make_unique<cQtSceneFilterManager>(nullptr);
        // Drops whatever building the fixture and the manager has sent.
        f->takeFrames();
    }
    void cleanup()
    {
        manager.reset();
        f.reset();
    }

    // No tick runs before the replies, so the answers come only from filterReply() and the ready
    // flag can be followed step by step. A reply for scene 6 must leave it down, and only the one
    // for scene 5 raises it, with a single signal.
    void selectingPullsAndWaitsForTheScenesOwnReply()
    {
        f->storeOffline(5);
        f->fromConsole(kStoredUpdate, true);
        f->takeFrames();
        QSignalSpy ready(holder(), &cSceneFilterDriverHolder::sceneFilterReadyChanged);
        holder()->setSceneIndex(5);
        QVERIFY(!holder()->sceneFilterReady());
        QVERIFY(f->takeFrames().isEmpty());
        // The stored filter shows at once.
        QCOMPARE(driver("ipPatchDriver")->value(), UWORD(1));
        // Item 3 is bit 3 of w0, where the stored 09 sets bits 0 and 3. The next check is item 20:
        // w1 starts at item 18, and 04 is its bit 2.
        QCOMPARE(driver("ipProcEQDriver")->value(), UWORD(1));
        QCOMPARE(driver("grpProcInsertDriver")->value(), UWORD(1));
        QCOMPARE(driver("ipMutesDriver")->value(), UWORD(0));
        QVERIFY(f->hub.FromConsole(filterReply(6)));
        QVERIFY(!holder()->sceneFilterReady());
        QCOMPARE(ready.count(), 0);

        f->hub.network.clear();
        QVERIFY(f->hub.FromConsole(filterReply(5)));
        QVERIFY(holder()->sceneFilterReady());
        QCOMPARE(ready.count(), 1);
        f->hub.TickA();
        // The pull queued by the selection still goes out on the first tick, although the reply
        // has already been taken. value(0) gives an empty string if there is no frame, so the
        // comparison fails instead of reading past the end.
        QCOMPARE(f->takeFrames().value(0), QStringLiteral("F7 02 02 22 05 00 00 00"));
    }

    // No manual tick here, since the hub's own threads do the work. The QTRY macros keep this
    // thread's event loop running while they wait, without which the queued slots would not run.
    void realDispatchThreadRefreshesOnTheGuiThread()
    {
        f->storeOffline(5);
        f->fromConsole(kStoredUpdate, true);
        f->hub.StartThreads();
        holder()->setSceneIndex(5);
        // The tick thread sends the pull, the responder answers on the
        // dispatch thread, the slots run queued here.
        QTRY_VERIFY_WITH_TIMEOUT(holder()->sceneFilterReady(), 5000);
        QCOMPARE(driver("ipPatchDriver")->value(), UWORD(1));
        // A show recall drops the selection, so the drivers fall back to 0 and the dispatch
        // returns to kNoScene.
        QVERIFY(f->hub.FromConsole(ParamMessage(DEST_SCENEMANAGER, {PARAM_SCENEMANAGER_SHOW_RECALL, 1}, 7)));
        QTRY_COMPARE_WITH_TIMEOUT(driver("ipPatchDriver")->value(), UWORD(0), 5000);
        QCOMPARE(dispatch()->SelectedScene(), cQtSceneFilterDriverDispatch::kNoScene);
        f->hub.StopThreads();
    }

    void commitSendsTheWholeFilterOnceWhenChanged()
    {
        selectStoredScene5();
        driver("ipMutesDriver")->setValue(1);
        f->hub.TickA();
        // Unlike a global filter item, an edit alone sends nothing, even after a tick.
        QVERIFY(f->takeFrames().isEmpty());
        holder()->commitChanges();
        f->hub.TickA();
        // The whole filter is sent, not just the edited item. Input mutes is item 9, so w0 grows
        // from 0x0009 to 0x0209, written 09 02 with the low byte first; the 04 of w1 is carried
        // over unchanged.
        QCOMPARE(f->takeFrames(),
                 QStringList{"7F 08 1F 00 00 00 03 03 0E 05 00 00 00 09 02 00 00 00 00 00 00 04 00 00 00 00 00 00 "
                             "00 00 00 00 00 00 00 00 00"});
        // With no edit since the last commit there is nothing to send.
        holder()->commitChanges();
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
    }

    // The fourth byte of a stored or cleared report is the scene, and 20 in the fifth marks
    // success. Only a successful report about the selected scene counts; a show recall or a
    // whole-state update clears the selection whatever scene is chosen.
    void sceneReports_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("pulls");
        QTest::addColumn<bool>("clears");
        QTest::newRow("stored 5, success") << "02 02 19 05 20 00 00" << true << false;
        QTest::newRow("stored 5, no success") << "02 02 19 05 00 00 00" << false << false;
        QTest::newRow("stored 6, success") << "02 02 19 06 20 00 00" << false << false;
        QTest::newRow("cleared 5, success") << "02 02 1A 05 20 00 00" << false << true;
        QTest::newRow("cleared 6, success") << "02 02 1A 06 20 00 00" << false << false;
        QTest::newRow("show recall") << "02 02 02 01 00 00 00" << false << true;
        QTest::newRow("whole state") << "00 00 13 00 00 00 00" << false << true;
    }
    void sceneReports()
    {
        QFETCH(QString, report);
        QFETCH(bool, pulls);
        QFETCH(bool, clears);
        selectStoredScene5();
        // Checked again because a QVERIFY that fails inside selectStoredScene5() returns only from
        // that helper, not from this test.
        QVERIFY(holder()->sceneFilterReady());
        const QByteArray bytes = QByteArray::fromHex(report.toLatin1());
        cCMNetMessage msg(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM);
        {
            cCMNetLocker lock;
            // Handed straight to the dispatch under the lock. The lock is released before
            // processEvents() runs the queued slots.
            dispatch()->EntrypointMessage(msg);
        }
        QCoreApplication::processEvents();
        // Checked before the tick, because the tick sends the pull and the responder's answer
        // could raise the flag again. Clearing the selection does not lower it.
        QCOMPARE(holder()->sceneFilterReady(), !pulls);
        QCOMPARE(dispatch()->SelectedScene(), clears ? cQtSceneFilterDriverDispatch::kNoScene : UWORD(5));
        // While a new pull is pending the drivers go on showing the stored filter; only clearing
        // the selection resets them to 0.
        QCOMPARE(driver("ipPatchDriver")->value(), UWORD(clears ? 0 : 1));
        f->hub.TickA();
        const QStringList frames = f->takeFrames();
        QCOMPARE(frames.contains("F7 02 02 22 05 00 00 00"), pulls);
    }

    // Scene 7 was never stored, so selecting it signals indexOutOfRange once and every driver
    // drops the values it showed for scene 5.
    void sceneWithoutFilterShowsNothingAndFails()
    {
        selectStoredScene5();
        QSignalSpy outOfRange(holder(), &cSceneFilterDriverHolder::indexOutOfRange);
        holder()->setSceneIndex(7);
        QCOMPARE(outOfRange.count(), 1);
        for (int p = 0; p < cSceneFilterDriverHolder::kNumProperties; ++p)
            QCOMPARE(holder()->Driver(p)->value(), UWORD(0));

        LogCapture log;
        QSignalSpy failed(dispatch(), &cQtSceneFilterDriverDispatchBase::sendMessageFailed);
        holder()->commitChanges();
        f->hub.TickA();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(log.count("ActionTick SceneFilterUpdate msg not sent"), 1);
        // The pull for scene 7 still goes out in the tick in which the commit fails, and no filter
        // update follows it.
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 22 07 00 00 00"});
    }

    // Fails just as for a scene without a filter, but here even the pull is absent, as no scene
    // was ever selected.
    void commitWithNoSceneFails()
    {
        LogCapture log;
        QSignalSpy failed(dispatch(), &cQtSceneFilterDriverDispatchBase::sendMessageFailed);
        holder()->commitChanges();
        f->hub.TickA();
        QCOMPARE(failed.count(), 1);
        QCOMPARE(log.count("ActionTick SceneFilterUpdate msg not sent"), 1);
        QVERIFY(f->takeFrames().isEmpty());
    }

    // The dispatch table has one slot for each item, and in the slots of 18 and 58 it holds the
    // later of the two properties. The other drivers of these items therefore stay at 0 although
    // both bits are set.
    void secondDriversOfItems18And58StayPut()
    {
        f->storeOffline(5);
        // Items 18 (w1 bit 0) and 58 (w2 bit 0).
        f->fromConsole("03 03 0E 05 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00"
                       " 01 00 00 00 00 00 00 00",
                       true);
        holder()->setSceneIndex(5);
        QCOMPARE(driver("grpPatchDriver")->value(), UWORD(1));
        QCOMPARE(driver("dcaNamesColoursDriver")->value(), UWORD(1));
        QCOMPARE(driver("firstMixIndexDriver")->value(), UWORD(0));
        QCOMPARE(driver("firstOtherIndexDriver")->value(), UWORD(0));
        QCOMPARE(dispatch()->DriverTable()[18], driver("grpPatchDriver"));
        QCOMPARE(dispatch()->DriverTable()[58], driver("dcaNamesColoursDriver"));

        // A driver enters itself in the table of the dispatch it is given and leaves its slot
        // empty when deleted. Both happen under the lock.
        cQtSceneFilterDriverDispatch own;
        {
            cCMNetLocker lock;
            auto* item = new cQtSceneFilterDriver(12, own);
            QCOMPARE(own.DriverTable()[12], item);
            delete item;
        }
        QCOMPARE(own.DriverTable()[12], nullptr);
    }

    // Offline: the commit rebuilds the stored block and the image, marks the
    // row and rewrites the scene's file.
    void offlineCommitReachesTheSceneFile()
    {
        f->storeOffline(5);
        holder()->setSceneIndex(5);
        f->hub.TickA();
        QCoreApplication::processEvents();
        QVERIFY(holder()->sceneFilterReady());
        QCOMPARE(f->manager->fullSceneMenuModel()->ItemAt(5)->imageSource(), QString());
        const QString path = cSceneManager::LocalSceneFolder() + "SCENE005.DAT";
        // The file already exists from the storing, so its presence proves nothing about the
        // commit; only the contents read back below do.
        QVERIFY(QFile::exists(path));

        driver("ipMutesDriver")->setValue(1);
        driver("gangingDriver")->setValue(1);
        holder()->commitChanges();
        f->hub.TickA();
        QCoreApplication::processEvents();

        alignas(8) sNVSceneFilter expected{};
        sSceneFilterSummary items;
        // Bit 9 for input mutes, item 9. Ganging is item 74, and 74 - 58 = 16 gives bit 16 of w2,
        // which is 0x10000.
        items.w0 = 0x200;
        items.w2 = 0x10000;
        cSceneFilterRecipient::SetChannelFilters(expected, items);
        // Compared as raw bytes, so the whole stored block has to match, not only the two items
        // that were switched on.
        const QByteArray expectedBytes(reinterpret_cast<const char*>(&expected), NV_SCENE_FILTER_SIZE);
        {
            cCMNetLocker lock;
            const cScene* scene = f->scenes()->GetScene(5);
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(&scene->Data().sceneFilter), NV_SCENE_FILTER_SIZE),
                     expectedBytes);
        }
        QVERIFY(!f->manager->fullSceneMenuModel()->ItemAt(5)->imageSource().isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray image = file.readAll();
        const auto* bytes = reinterpret_cast<const UBYTE*>(image.constData());
        // The image read back must pass its checksum and load again before its filter is compared,
        // so the rewritten file is checked as a whole.
        QVERIFY(cScene::TestCheckSum(bytes, size_t(image.size())));
        auto loaded = std::make_unique<cScene>();
        QVERIFY(cScene::Deserialise(bytes, size_t(image.size()), loaded->Data()));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&loaded->Data().sceneFilter), NV_SCENE_FILTER_SIZE),
                 expectedBytes);
    }
};

QTEST_GUILESS_MAIN(tst_scenefilterdispatch)
#include "tst_scenefilterdispatch.moc"
