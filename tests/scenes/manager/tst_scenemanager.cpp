// The scene manager: the checks before a request, the names it sends, the
// user's scene range, the cue list ordered by cue number (unsigned), the
// next scene or cue, the cue commands and the stored and cleared notices on
// the scene and cue elements.
#include <QSignalSpy>
#include <QTest>

#include "listmodels/menus/menuitem.h"
#include "scenefixture.h"
#include "support/logcapture.h"

namespace
{
QStringList Texts(const cMenuModel* model)
{
    QStringList out;
    for (iQtMenuItemInterface* item : model->items()->items())
        out << item->buttonText();
    return out;
}

// The cast is unchecked, so pass only a model whose items are all cSceneMenuItem, as the cue
// model's are here.
QStringList CueNumbers(const cMenuModel* model)
{
    QStringList out;
    for (iQtMenuItemInterface* item : model->items()->items())
        out << static_cast<cSceneMenuItem*>(item)->cueNum();
    return out;
}
}  // namespace

// Each test calls the manager, lets hub.TickA() carry the pending requests out, and compares the
// hex frames that takeFrames() returns. takeFrames() also empties the record, so a second call
// sees only what was sent since the first. Notices in the other direction go in through
// fromConsole().
class tst_scenemanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneFixture> f;

    // The pointer belongs to the fixture and is valid only between init() and cleanup(), so fetch
    // it anew in each test.
    cSceneManager* m() { return f->manager.get(); }
    // Cue entry `cue` names `scene` with number major.tenths hundredths
    // (the console's added notice, typed form).
    void AddCue(int cue, int scene, int major, int tenths, int hundredths)
    {
        // Scene and cue fill one byte each with a fixed 00 after them, so both must stay below
        // 256. The number follows lowest part first, with major split into low and high byte:
        // 32768 becomes 00 80.
        f->fromConsole(QStringLiteral("02 02 29 %1 00 %2 00 %3 %4 %5 %6")
                           .arg(scene, 2, 16, QLatin1Char('0'))
                           .arg(cue, 2, 16, QLatin1Char('0'))
                           .arg(hundredths, 2, 16, QLatin1Char('0'))
                           .arg(tenths, 2, 16, QLatin1Char('0'))
                           .arg(major & 0xFF, 2, 16, QLatin1Char('0'))
                           .arg(major >> 8, 2, 16, QLatin1Char('0')),
                       true);
    }

private slots:
    void initTestCase() { SceneFixture::UsePrivateFolders(); }
    void init()
    {
        // Qt Test runs init() before every test and every data row, so no scene, cue or range
        // carries over. The frames from building the fixture are dropped, or the first comparison
        // in a test would include them.
        f = std::make_unique<SceneFixture>();
        f->takeFrames();
    }
    void cleanup() { f.reset(); }

    void startsEmptyOverTheWholeRange()
    {
        QCOMPARE(m()->fullSceneMenuModel()->items()->count(), 300);
        QCOMPARE(m()->filteredSceneMenuModel()->items()->count(), 300);
        QCOMPARE(m()->filteredCueMenuModel()->items()->count(), 0);
        QCOMPARE(m()->currentScene(), QString("No Scene"));
        QCOMPARE(m()->sceneFrom(), 0);
        QCOMPARE(m()->sceneTo(), 299);
        QCOMPARE(m()->maxNumberOfScenes(), 300);
    }

    void storeChecksTheSlot()
    {
        // Slots run from 0 to 299, so 300 is the first one past the end.
        QCOMPARE(m()->storeScene(300, "x"), int(cSceneManager::OUT_OF_RANGE));
        QCOMPARE(m()->storeScene(-1, "x"), int(cSceneManager::OUT_OF_RANGE));
        // Requests go out on the tick, so without it an empty frame list would not show that the
        // refused stores sent nothing.
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
        f->storeOffline(4, false);
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 0C 04 20 00 00"});
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(4)->type(), int(cSceneManager::STORED));
        QCOMPARE(m()->storeScene(4, "x"), int(cSceneManager::EXISTS));
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
        // The third argument lets the store replace an occupied slot. The frame is the same as for
        // the first store, so the EXISTS check happens entirely in the manager.
        QCOMPARE(m()->storeScene(4, "x", true), int(cSceneManager::SUCCESS));
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 0C 04 20 00 00"});
    }

    void renameWithoutANameSendsTheDefault()
    {
        // An empty name is replaced before sending. Default names count from one while slots count
        // from zero, so slot 4 gets the name of scene 5.
        m()->renameScene("", 4);
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{"7F 08 18 00 00 00 02 02 18 04 40 00 00 "
                                              "53 63 65 6E 65 20 35 00 00 00 00 00 00 00 00 00 00"});
        m()->renameScene("x", 300);
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
    }

    void recallOnlyAStoredScene()
    {
        // Slot 7 is still empty, so both kinds of recall must be dropped without a frame.
        m()->recallScene(7);
        m()->recallSpecificScene(7);
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
        f->storeOffline(7);
        f->takeFrames();
        // The tick and takeFrames() after this clear away whatever the setting sends, so the last
        // comparison holds the two recalls alone, in call order.
        m()->setAutoIncrement(true);
        f->hub.TickA();
        f->takeFrames();
        m()->recallScene(7);
        m()->recallSpecificScene(7);
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), (QStringList{"F7 02 02 13 07 30 00 00", "F7 02 02 10 07 20 00 00"}));
    }

    void storedNoticeNamesTheSceneAndItsCues()
    {
        f->storeOffline(2);
        AddCue(0, 2, 1, 0, 0);
        QCOMPARE(Texts(m()->filteredCueMenuModel()), QStringList{"Scene 3"});
        // The spy starts after the store and the cue, so the count of 1 below covers the rename
        // notice only.
        QSignalSpy changed(m(), &cSceneManager::sceneMenuModelChanged);
        // The console renamed scene 2 (rename flag, done).
        {
            // The name is changed directly in the scene data, under the lock and without telling
            // the manager. The lock is released at the end of the block, before the notice is
            // handled.
            cCMNetLocker lock;
            f->scenes()->GetScene(2)->SetName("Verse");
        }
        // The notice carries the slot but no text, so the manager has to read the new name from
        // the scene data, and both the scene element and the cue naming that scene must follow.
        f->fromConsole("02 02 19 02 60 00 00");
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(2)->buttonText(), QString("Verse"));
        QCOMPARE(Texts(m()->filteredCueMenuModel()), QStringList{"Verse"});
        QCOMPARE(changed.count(), 1);
        // Deleted: the element and the cue go.
        m()->deleteScene(2);
        f->hub.TickA();
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(2)->type(), int(cSceneManager::EMPTY));
        QCOMPARE(m()->filteredCueMenuModel()->items()->count(), 0);
    }

    void sceneRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("log");
        // Both ends count: 20 - 10 + 1 = 11 rows.
        QTest::newRow("10 to 20") << 10 << 20 << 11 << "";
        // A refused range falls back to the full list of 300 rows, yet sceneFrom() and sceneTo()
        // still return the values passed in and the change signal is still emitted.
        QTest::newRow("start after end") << 10 << 5 << 300 << "SceneRangeChangedSlot(10,5) Start > End not allowed";
        QTest::newRow("past the end") << 0 << 300 << 300 << "SceneRangeChangedSlot(0,300) Out of range";
        // 0xFFFF at both ends is a valid way to ask for an empty list, not an out-of-range error
        // that would show all 300.
        QTest::newRow("no range") << 0xFFFF << 0xFFFF << 0 << "";
    }
    void sceneRange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, count);
        QFETCH(QString, log);
        QSignalSpy range(m(), &cSceneManager::sceneRangeChanged);
        LogCapture capture;
        m()->SceneRangeChangedSlot(from, to);
        QCOMPARE(range.count(), 1);
        QCOMPARE(m()->sceneFrom(), from);
        QCOMPARE(m()->sceneTo(), to);
        QCOMPARE(m()->filteredSceneMenuModel()->items()->count(), count);
        // A filtered row keeps its real scene index: row 0 of the range 10 to 20 has value 10, not
        // 0.
        if (count == 11)
            QCOMPARE(m()->filteredSceneMenuModel()->ItemAt(0)->value(), 10);
        QCOMPARE(capture.count(log), log.isEmpty() ? capture.lines().size() : 1);
    }

    void cuesOrderByNumber()
    {
        for (int scene : {1, 2, 3, 4, 5})
            f->storeOffline(scene);
        AddCue(0, 1, 2, 0, 0);      // 2.00
        AddCue(1, 2, 3, 0, 0);      // 3.00
        AddCue(2, 3, 2, 5, 0);      // 2.50 between them
        AddCue(3, 4, 2, 5, 0);      // a second 2.50 before the first
        AddCue(4, 5, 32768, 0, 0);  // major 32768: after all, as unsigned
        QCOMPARE(CueNumbers(m()->filteredCueMenuModel()), (QStringList{"2.00", "2.50", "2.50", "3.00", "32768.00"}));
        // The names tell the two 2.50 cues apart: scene 4 ("Scene 5") was added after scene 3
        // ("Scene 4") and stands before it, so a new cue goes ahead of those with an equal number.
        // Read as signed 16 bits, 32768 would be negative and come first.
        QCOMPARE(Texts(m()->filteredCueMenuModel()),
                 (QStringList{"Scene 2", "Scene 5", "Scene 4", "Scene 3", "Scene 6"}));
        QCOMPARE(m()->cueEditorCueIndex(), 4);
        // A rebuild keeps the unsigned order.
        m()->RefreshCueMenuModelFromSceneArray();
        QCOMPARE(CueNumbers(m()->filteredCueMenuModel()).last(), QString("32768.00"));
        // A cue removed stays out of every later rebuild.
        f->takeFrames();
        m()->removeCue(0);
        f->hub.TickA();
        QCOMPARE(f->takeFrames().first(), QString("F7 02 02 2A 00 00 00 00"));
        // Changing the range rebuilds the lists, which would bring 2.00 back if removeCue() had
        // taken it only out of the model.
        m()->SceneRangeChangedSlot(0, 100);
        QCOMPARE(CueNumbers(m()->filteredCueMenuModel()), (QStringList{"2.50", "2.50", "3.00", "32768.00"}));
    }

    void cueCommandsUseTheRowsCue()
    {
        for (int scene : {1, 2, 3, 4})
            f->storeOffline(scene);
        // Entries 5 to 8 land on rows 0 to 3, so a command that sent the row instead of the cue
        // entry would show in the frames.
        AddCue(5, 1, 1, 0, 0);
        AddCue(6, 2, 2, 0, 0);
        AddCue(7, 3, 3, 0, 0);
        AddCue(8, 4, 4, 0, 0);
        f->takeFrames();
        // The start and step are in hundredths: 100 goes out as 1.00 and 50 as 0.50, in the byte
        // order AddCue uses. Rows 0 and 3 become entries 5 and 8.
        m()->renumberCueRange(0, 3, 100, 50);
        m()->moveCueUp(1);
        m()->moveCueDown(2);
        m()->addCue(9);
        // The scene of a row of the user's scenes (from 10): scene 13.
        m()->SceneRangeChangedSlot(10, 20);
        // Scene row 3 in a range from 10 is scene 13, sent as 0D, and cue row 0 is entry 5.
        m()->insertCue(3, 0);
        {
            LogCapture log;
            m()->moveCueUp(9);
            QVERIFY(log.contains("moveCueUp() - Index out of range:9"));
        }
        f->hub.TickA();
        // One tick sends all five requests in call order. addCue(9) names a row past the four cues
        // and sends FF FF as its position, while moveCueUp(9) is refused and adds no frame.
        QCOMPARE(f->takeFrames(), (QStringList{"7F 08 0F 00 00 00 02 02 2F 05 00 08 00 00 00 01 00 00 05 00 00",
                                               "F7 02 02 2C 06 00 00 00", "F7 02 02 2D 07 00 00 00",
                                               "F7 02 02 28 FF FF 00 00", "F7 02 02 27 0D 00 05 00"}));
    }

    void nextActiveIndexFollowsTheList()
    {
        m()->setCueListActive(true);
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 26 01 00 00 00"});
        m()->setCueListActive(true);  // unchanged, still sent
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 26 01 00 00 00"});
        QSignalSpy next(m(), &cSceneManager::nextActiveIndexChanged);
        // Unlike setCueListActive(), this setter drops an unchanged value: no frame and no signal.
        m()->setNextActiveIndex(0);  // the next cue already
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
        QCOMPARE(next.count(), 0);
        m()->setNextActiveIndex(3);
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 1B 00 00 03 00"});
        QCOMPARE(m()->nextActiveIndex(), 3);
        QVERIFY(next.count() >= 1);
    }

    void crossFadeOfAListRow()
    {
        f->storeOffline(0);
        f->takeFrames();
        m()->setCrossFade(0, 500);
        f->hub.TickA();
        // The time goes low byte first: 500 is 0x01F4, sent as F4 01. The row's own element must
        // hold the new value as well.
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 31 00 40 F4 01"});
        QCOMPARE(static_cast<cSceneMenuItem*>(m()->fullSceneMenuModel()->ItemAt(0))->crossFade(), 500);
        LogCapture log;
        m()->setCrossFade(-1, 5);
        QVERIFY(log.contains("setCrossFade(-1) - INVALID_SCENE for Crossfade"));
    }

    void offlineStatusNamesTheCurrentScene()
    {
        f->storeOffline(6);
        f->driver()->RequestRefresh();
        f->hub.TickA();
        QCOMPARE(m()->currentScene(), QString("Scene 7"));
    }

    // Offline, a store, a rename and a delete tell "Current" as the next
    // start reads it (before any recall, the first stored scene), without a
    // refresh asked for; "Next" stays where it was.
    void offlineCurrentSceneReadsAsAfterARestart()
    {
        QCOMPARE(m()->currentScene(), QString("No Scene"));
        f->storeOffline(2);
        QCOMPARE(m()->currentScene(), QString("Scene 3"));
        // Saved rather than written as a number, because the test only asks that the second store
        // leaves it alone.
        const int next = m()->nextActiveIndex();
        f->storeOffline(5);
        QCOMPARE(m()->currentScene(), QString("Scene 3"));
        QCOMPARE(m()->nextActiveIndex(), next);
        m()->renameScene("Intro", 2);
        f->hub.TickA();
        // Delivers events still queued after the tick, so that currentScene() is read once the
        // change has arrived.
        QCoreApplication::processEvents();
        QCOMPARE(m()->currentScene(), QString("Intro"));
        m()->deleteScene(2);
        f->hub.TickA();
        QCoreApplication::processEvents();
        // With slot 2 gone, slot 5 is the first stored scene, hence "Scene 6".
        QCOMPARE(m()->currentScene(), QString("Scene 6"));
        // As a restart reads it.
        f->driver()->RequestRefresh();
        f->hub.TickA();
        QCoreApplication::processEvents();
        QCOMPARE(m()->currentScene(), QString("Scene 6"));
    }

    // As after a restart (the scenes read back, nothing chosen yet): "Next"
    // is the stored scene after the current one, not the current one.
    void offlineStatusNamesTheSceneAfterTheCurrentOne()
    {
        // Three scenes are needed: with 2 as current, the next must be 5, the nearest stored one
        // after it, and not the last one, 8.
        f->storeOffline(2);
        f->storeOffline(5);
        f->storeOffline(8);
        f->driver()->RequestRefresh();
        f->hub.TickA();
        QCOMPARE(m()->currentScene(), QString("Scene 3"));
        QCOMPARE(m()->nextScene(), QString("Scene 6"));
        QCOMPARE(m()->nextActiveIndex(), 5);
    }
};

// The guiless main creates a QCoreApplication, which processEvents() needs, without a window
// system. The moc file is included below because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(tst_scenemanager)
#include "tst_scenemanager.moc"
