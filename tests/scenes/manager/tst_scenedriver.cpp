// The scene driver: every request's frame at the next tick A, the order of
// requests made before one tick, the notices as signals, the show-recall
// cache pull and the refresh online and offline, and the real dispatch
// thread's signals arriving queued on the GUI thread.
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "scenefixture.h"
#include "support/logcapture.h"

namespace
{
// The frame of a typed message: 7F, type 8, the length, the payload.
QString Typed(int length, const QString& payload)
{
    // The length is printed as two hex digits padded with a zero, so 15 gives 0F and 24 gives 18.
    // It must fit one byte, since the three bytes after it are fixed at 00. The payload is joined
    // after toUpper(), so it has to be written in upper case already.
    return QStringLiteral("7F 08 %1 00 00 00 ").arg(length, 2, 16, QLatin1Char('0')).toUpper() + payload;
}
}  // namespace

// Tests of the driver against a simulated hub. A request is called on the driver, TickA() moves it
// out, and takeFrames() hands over the frames sent and empties the list. The other way,
// fromConsole() feeds a message in and signal spies record what the driver emits. No state passes
// from one test to the next, as the fixture is rebuilt around each.
class tst_scenedriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneFixture> f;

private slots:
    // Runs once, ahead of the first init(), so the folders are settled before a fixture exists.
    void initTestCase() { SceneFixture::UsePrivateFolders(); }
    void init()
    {
        f = std::make_unique<SceneFixture>();
        // Drops frames left over from building the fixture; the tests compare the whole list and
        // would otherwise see them.
        f->takeFrames();
    }
    void cleanup() { f.reset(); }

    void requestLeavesAtTheNextTick_data()
    {
        // Indexes and values travel low byte first, and flag bits share the index's high byte.
        // Scene 299 is 0x12B: deleting it sends 2B 21, which is 0x01 with 0x20 added, and renaming
        // it sends 2B 41, with 0x40 added.
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("frame");
        QTest::newRow("store 5") << "store"
                                 << "F7 02 02 0C 05 20 00 00";
        QTest::newRow("recall specific 7") << "specific"
                                           << "F7 02 02 10 07 20 00 00";
        QTest::newRow("recall 256 auto increment") << "recall"
                                                   << "F7 02 02 13 00 31 00 00";
        QTest::newRow("delete 299") << "delete"
                                    << "F7 02 02 17 2B 21 00 00";
        // The payload is 24 bytes: seven ahead of the name, then 17 for the name. The 20 letters
        // are cut to 16, A to P (41 to 50), and a closing zero follows.
        QTest::newRow("rename 299, 20 characters")
            << "rename" << Typed(24, "02 02 18 2B 41 00 00 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 00");
        // A short name is padded with zeros to the same 17 bytes, and the accented letter leaves
        // as the single byte E8, not as its two UTF-8 bytes.
        QTest::newRow("rename 1, Latin-1") << "rename latin1"
                                           << Typed(24, "02 02 18 01 40 00 00 "
                                                        "53 E8 6E 65 00 00 00 00 00 00 00 00 00 00 00 00 00");
        QTest::newRow("cue list active") << "cuelist"
                                         << "F7 02 02 26 01 00 00 00";
        QTest::newRow("insert cue") << "insert"
                                    << "F7 02 02 27 03 00 09 00";
        QTest::newRow("add cue, none") << "add"
                                       << "F7 02 02 28 FF FF 00 00";
        QTest::newRow("remove cue 4") << "remove"
                                      << "F7 02 02 2A 04 00 00 00";
        QTest::newRow("remove all cues") << "remove all"
                                         << "F7 02 02 2B 00 00 00 00";
        QTest::newRow("move cue up") << "up"
                                     << "F7 02 02 2C 02 00 00 00";
        QTest::newRow("move cue down") << "down"
                                       << "F7 02 02 2D 02 00 00 00";
        // Fifteen bytes: three of header, 0 and 3 as two bytes each, then 0x00010000 and
        // 0x00000500 as four bytes each, low byte first (00 00 01 00 and 00 05 00 00).
        QTest::newRow("renumber") << "renumber" << Typed(15, "02 02 2F 00 00 03 00 00 00 01 00 00 05 00 00");
        QTest::newRow("crossfade 257") << "crossfade"
                                       << "F7 02 02 31 01 41 34 12";
        QTest::newRow("auto increment") << "auto"
                                        << "F7 02 02 32 01 00 00 00";
        QTest::newRow("next scene 12") << "next"
                                       << "F7 02 02 1B 0C 00 00 00";
    }
    void requestLeavesAtTheNextTick()
    {
        QFETCH(QString, request);
        QFETCH(QString, frame);
        cQtSceneDriver* d = f->driver();
        // The request column picks the call. A new row needs a branch here: text that matches none
        // sends nothing, and the row then fails on the missing frame.
        if (request == "store")
            d->StoreScene(5);
        else if (request == "specific")
            d->RecallSpecificScene(7);
        else if (request == "recall")
            d->RecallScene(256, true);
        else if (request == "delete")
            d->DeleteScene(299);
        else if (request == "rename")
            d->RenameScene(299, "ABCDEFGHIJKLMNOPQRST");
        else if (request == "rename latin1")
            d->RenameScene(1, QString::fromUtf8("S\xC3\xA8ne"));
        else if (request == "cuelist")
            d->SendCueListActive(1);
        else if (request == "insert")
            d->InsertCue(3, 9);
        else if (request == "add")
            d->AddCue(0xFFFF);
        else if (request == "remove")
            d->RemoveCue(4);
        else if (request == "remove all")
            d->RemoveAllCues();
        else if (request == "up")
            d->MoveCueUp(2);
        else if (request == "down")
            d->MoveCueDown(2);
        else if (request == "renumber")
            d->RenumberCues(0, 3, 0x00010000, 0x00000500);
        else if (request == "crossfade")
            d->SendCrossFade(257, 0x1234);
        else if (request == "auto")
            d->SendAutoIncrement(1);
        else if (request == "next")
            d->SetNextScene(12);
        // The call alone sends nothing; the frame waits for the tick.
        QVERIFY(f->takeFrames().isEmpty());
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{frame});
    }

    void requestsBeforeOneTickLeaveInIt_inOrder()
    {
        f->driver()->StoreScene(1);
        f->driver()->DeleteScene(2);
        f->driver()->RecallSpecificScene(3);
        f->hub.TickA();
        QCOMPARE(f->takeFrames(),
                 (QStringList{"F7 02 02 0C 01 20 00 00", "F7 02 02 17 02 20 00 00", "F7 02 02 10 03 20 00 00"}));
        // A second tick sends nothing, so the first one emptied the queue.
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
    }

    void nextSceneAndCueFollowTheUserAndTheConsole()
    {
        cQtSceneDriver* d = f->driver();
        QSignalSpy scene(d, &cQtSceneDriver::NextSceneIndexChanged);
        QSignalSpy cue(d, &cQtSceneDriver::NextCueIndexChanged);
        d->SetNextScene(0);  // the value it holds: nothing
        d->SetNextCue(0);
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
        QCOMPARE(scene.count() + cue.count(), 0);
        // The signal comes from the call itself, before a tick, while the frame waits for TickA().
        // That frame carries both values, so the unchanged scene 0 goes along with cue 7.
        d->SetNextCue(7);
        QCOMPARE(cue.count(), 1);
        QCOMPARE(cue.at(0).at(0).value<UWORD>(), UWORD(7));
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{"F7 02 02 1B 00 00 07 00"});
        // The console's next scene (27): scene 9, cue 2.
        f->fromConsole("02 02 1B 09 00 02 00");
        // Lets work queued on this thread run before the values are read.
        QCoreApplication::processEvents();
        QCOMPARE(d->NextScene(), UWORD(9));
        QCOMPARE(d->NextCue(), UWORD(2));
        // The user's part of the test changed the cue alone, so this one scene signal is the
        // console's change from 0 to 9.
        QCOMPARE(scene.count(), 1);
    }

    void storedNoticeFlags_data()
    {
        QTest::addColumn<QString>("notice");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("rename");
        // The two bytes after the code 19 hold index and flags: 2B 21 is scene 299 with 0x20 set,
        // 05 60 is scene 5 with 0x20 and 0x40. Success follows 0x20 and rename follows 0x40,
        // independently of each other.
        QTest::newRow("0x60: success and rename") << "02 02 19 05 60 00 00" << 5 << true << true;
        QTest::newRow("0x20: success") << "02 02 19 2B 21 00 00" << 299 << true << false;
        QTest::newRow("0x40: failed rename") << "02 02 19 03 40 00 00" << 3 << false << true;
    }
    void storedNoticeFlags()
    {
        QFETCH(QString, notice);
        QFETCH(int, index);
        QFETCH(bool, success);
        QFETCH(bool, rename);
        QSignalSpy done(f->driver(), &cQtSceneDriver::SceneStoreDoneSignal);
        f->fromConsole(notice);
        // The spy is filled during fromConsole(): there is no tick and no event loop in between.
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).value<UWORD>(), UWORD(index));
        QCOMPARE(done.at(0).at(1).toBool(), success);
        QCOMPARE(done.at(0).at(2).toBool(), rename);
    }

    void noticesBecomeSignals()
    {
        cQtSceneDriver* d = f->driver();
        QSignalSpy cleared(d, &cQtSceneDriver::SceneStoreClearSignal);
        QSignalSpy crossfade(d, &cQtSceneDriver::CrossFadeSignal);
        QSignalSpy removed(d, &cQtSceneDriver::CueListRemovedSignal);
        QSignalSpy added(d, &cQtSceneDriver::CueListAddedSignal);
        QSignalSpy cueData(d, &cQtSceneDriver::CueDataUpdated);
        QSignalSpy active(d, &cQtSceneDriver::CueListActiveSignal);
        QSignalSpy changed(d, &cQtSceneDriver::SceneChanged);
        f->fromConsole("02 02 1A 0C 20 00 00");
        f->fromConsole("02 02 31 01 21 E8 03");
        f->fromConsole("02 02 2A 04 00 00 00");
        // The second argument is true for the two messages whose payload is 11 bytes; the others
        // here have seven.
        f->fromConsole("02 02 29 07 00 02 00 00 05 02 00", true);
        f->fromConsole("02 02 2E 02 00 00 00 00 05 03 00", true);
        f->fromConsole("02 02 26 01 00 00 00");
        f->fromConsole("00 00 05 0F 00 2A 00");  // a scene pasted into slot 42
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(cleared.at(0).at(0).value<UWORD>(), UWORD(12));
        QCOMPARE(cleared.at(0).at(1).toBool(), true);
        // 01 21 is index 257 with flag 0x20 taken off the high byte, and E8 03 is 0x03E8, or 1000.
        QCOMPARE(crossfade.at(0).at(0).toInt(), 257);
        QCOMPARE(crossfade.at(0).at(1).value<UWORD>(), UWORD(1000));
        QCOMPARE(removed.at(0).at(0).value<UWORD>(), UWORD(4));
        // The signal gives the pair in the opposite order to the message: 07 00 02 00 arrives as
        // 2, then 7.
        QCOMPARE(added.at(0).at(0).value<UWORD>(), UWORD(2));
        QCOMPARE(added.at(0).at(1).value<UWORD>(), UWORD(7));
        QCOMPARE(cueData.at(0).at(0).toInt(), 2);
        // Takes the latest signal, so an earlier one would not matter.
        QCOMPARE(active.last().at(0).value<UBYTE>(), UBYTE(1));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 42);
    }

    void showRecallPullsTheCacheOnlyOnline_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("offline") << false << QStringList{};
        QTest::newRow("online") << true << QStringList{"F7 02 02 20 00 00 00 00"};
    }
    void showRecallPullsTheCacheOnlyOnline()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, frames);
        // The state is set before the notice, since the same notice leads to a pull in one state
        // and to none in the other.
        f->goOnline(online);
        {
            LogCapture log;  // the live state refuses a recall without an image
            f->fromConsole("02 02 02 01 00 00 00");
        }
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), frames);
    }

    void refreshPullsTheStatusOnlyOffline_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("frames");
        QTest::newRow("offline") << false << QStringList{"F7 02 02 24 00 00 00 00"};
        QTest::newRow("online") << true << QStringList{};
    }
    void refreshPullsTheStatusOnlyOffline()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, frames);
        f->goOnline(online);
        f->driver()->RequestRefresh();
        // Two requests before one tick still give a single frame offline, and the second tick
        // below shows that the pull is not repeated.
        f->driver()->RequestRefresh();
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), frames);
        f->hub.TickA();
        QVERIFY(f->takeFrames().isEmpty());
    }

    // The dispatch thread emits; a receiver on the GUI thread runs there.
    void realDispatchThreadSignalsArriveQueued()
    {
        QThread* gui = QThread::currentThread();
        QThread* ranOn = nullptr;
        UWORD index = 0;
        QObject receiver;
        // The receiver belongs to this thread, so a signal emitted on the dispatch thread is
        // queued to it. It is declared after the captured locals and so destroyed before them,
        // which ends the connection while they still exist.
        connect(f->driver(), &cQtSceneDriver::SceneStoreDoneSignal, &receiver,
                [&](UWORD i, bool, bool, bool, QString)
                {
                    ranOn = QThread::currentThread();
                    index = i;
                });
        f->hub.StartThreads();
        f->fromConsole("02 02 19 05 60 00 00");
        // Runs the event loop while it waits; without that the queued call could not be delivered.
        QTRY_COMPARE(index, UWORD(5));
        QCOMPARE(ranOn, gui);
        f->hub.StopThreads();
    }
};

// This main makes a QCoreApplication, so the test needs no display, and the GUI thread of the last
// test is simply the main thread.
QTEST_GUILESS_MAIN(tst_scenedriver)
#include "tst_scenedriver.moc"
