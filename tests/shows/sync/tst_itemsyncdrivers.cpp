// The six item sync drivers, ticked by hand with the console's replies
// injected: the request frames, the results, retries, time-out, short
// replies, range checks and what a pull leaves in the local slots.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "shows/sync/itemsyncdrivers.h"
#include "support/logcapture.h"
#include "syncfixture.h"

namespace
{
// One item driver of each kind over the fixture's recipients, made and
// deleted under the global lock.
struct Drivers
{
    // Each test declares the fixture first and Drivers second, so the drivers are destroyed before
    // the scenes and libraries they were built over. Keep that order in new tests.
    explicit Drivers(SyncFixture& f)
    {
        cCMNetLocker lock;
        // Made in the body and not in an initialiser list, because members are initialised before
        // the body takes the lock.
        nvPush = std::make_unique<cNVPushSyncDriver>();
        nvPull = std::make_unique<cNVPullSyncDriver>();
        scenePush = std::make_unique<cScenePushSyncDriver>(f.scenes());
        scenePull = std::make_unique<cScenePullSyncDriver>(f.scenes());
        libPush = std::make_unique<cLibraryPushSyncDriver>(f.libraries());
        libPull = std::make_unique<cLibraryPullSyncDriver>(f.libraries());
    }
    ~Drivers()
    {
        cCMNetLocker lock;
        // Reset by hand: members are destroyed only after the destructor's body ends, when the
        // local lock has already been released.
        nvPush.reset();
        nvPull.reset();
        scenePush.reset();
        scenePull.reset();
        libPush.reset();
        libPull.reset();
    }
    // Lets the data rows pick a driver by text. The pointer is borrowed; Drivers keeps ownership.
    cQtFileSyncDriver* byName(const QString& name)
    {
        if (name == "nvPush")
            return nvPush.get();
        if (name == "nvPull")
            return nvPull.get();
        if (name == "scenePush")
            return scenePush.get();
        if (name == "scenePull")
            return scenePull.get();
        if (name == "libPush")
            return libPush.get();
        // Any name not matched above ends here, so a misspelt name in a data row would run the
        // library pull instead of failing.
        return libPull.get();
    }
    std::unique_ptr<cNVPushSyncDriver> nvPush;
    std::unique_ptr<cNVPullSyncDriver> nvPull;
    std::unique_ptr<cScenePushSyncDriver> scenePush;
    std::unique_ptr<cScenePullSyncDriver> scenePull;
    std::unique_ptr<cLibraryPushSyncDriver> libPush;
    std::unique_ptr<cLibraryPullSyncDriver> libPull;
};

// The range runs from first to first + count - 1, so 0 and 302 cover indexes 0 to 301. Nothing is
// sent here: the first request goes out at the next tick. A pull already marks local slots not
// valid at this point, as scenePullOnlyListed and libraryPull check before their first tick.
void Run(cFileSyncDriver& driver, ULONG first, ULONG count)
{
    driver.SetRange(first, count);
    driver.Start();
}

// A whole image from a console message (a scene pull reply's payload).
QByteArray Template()
{
    // This constructor copies the bytes, so a caller may damage its image, as statePullCorrupt
    // does, without touching the shared template.
    return QByteArray(reinterpret_cast<const char*>(DriverFixture::Template().Image()), int(NV_IMAGE_SIZE));
}
}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test builds its own fixture and drivers, so no state passes from one to the
// next. The usual turn is Run, a tick that sends the request, an injected reply, then ticks that
// handle it.
class tst_itemsyncdrivers : public QObject
{
    Q_OBJECT

private slots:
    // The request frames: pushes typed with the whole item, pulls short.
    void requestFrames()
    {
        SyncFixture f;
        Drivers d(f);
        f.StoreScene(3, "Three");
        f.StoreLibrary(5, "Five");

        Run(*d.scenePush, 0, 300);
        f.Tick();
        // The frame text shows just the first 13 bytes: six of framing, whose last four hold the
        // message length with the low byte first (07 00 02 00 is 131079), then seven of message
        // ending in the index, here 3. Slots 0 to 2 are empty and are passed over without a frame.
        QCOMPARE(f.TakeFrames(), QStringList{"7F 08 07 00 02 00 05 05 15 03 00 00 00"});
        // TakeFrames empties the recording, which is why the push below is run a second time to
        // get at the whole frame.
        QCOMPARE(f.bench.network.frames().size(), 0);
        // The first push is still without its reply; starting again begins the range anew.
        Run(*d.scenePush, 0, 300);
        f.Tick();
        const QByteArray scene = f.LastFrame();
        // The length field counts the message alone: seven bytes before the payload and the
        // 131072-byte image make 131079, and the six framing bytes come on top.
        QCOMPARE(scene.size(), 6 + 131079);
        QCOMPARE(scene.mid(13), f.SceneImage(3));

        Run(*d.libPush, 0, 512);
        f.Tick();
        const QByteArray library = f.LastFrame();
        QCOMPARE(library.left(13).toHex(' ').toUpper(), QByteArray("7F 08 07 02 00 00 05 05 17 05 00 00 00"));
        // Same layout as a scene with a smaller payload: 7 + 512 = 519, which is 07 02 00 00 in
        // the length field.
        QCOMPARE(library.size(), 6 + 519);
        QCOMPARE(library.mid(13), SyncFixture::RecordBytes(SyncFixture::Record("Five")));

        // Drops the two push frames still recorded, so that the next comparison sees the pull's
        // request alone.
        f.TakeFrames();
        f.CacheScenes({3});
        Run(*d.scenePull, 0, 300);
        f.Tick();
        // A pull request has a single byte ahead of the same seven message bytes, with no length
        // field. The reply's parameter is the request's plus one: 1B is 27, and the scene pull is
        // answered with 28.
        QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 1B 03 00 00 00"});
        Run(*d.nvPull, 0, 1);
        f.Tick();
        QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 19 00 00 00 00"});
        f.CacheLibraries({9});
        Run(*d.libPull, 0, 512);
        f.Tick();
        QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 1D 09 00 00 00"});
    }

    // The state push carries the live state as it is now, changes since the
    // last rebuild of its image included.
    void statePushIsRebuilt()
    {
        SyncFixture f;
        Drivers d(f);
        {
            // The block releases the lock before the driver is started and ticked.
            cCMNetLocker lock;
            // Written straight into the live state, so the text can reach the frame only if the
            // push builds its image afresh.
            std::strcpy(f.bench.Live().name, "Changed");
        }
        Run(*d.nvPush, 7, 9);  // the state is always index 0 alone
        f.Tick();
        const QByteArray frame = f.LastFrame();
        QCOMPARE(frame.left(13).toHex(' ').toUpper(), QByteArray("7F 08 07 00 02 00 05 05 13 00 00 00 00"));
        QCOMPARE(frame.size(), 6 + 131079);
        // The name lies 20 bytes into the image, and the image begins at byte 13 of the frame. The
        // closing zero is compared too, so leftovers of a longer name would show.
        QCOMPARE(frame.mid(13 + 20, 8), QByteArray("Changed\0", 8));
        // The checksum must match the rebuilt image; a changed name under an old checksum would
        // fail here.
        QVERIFY(cScene::TestCheckSum(reinterpret_cast<const UBYTE*>(frame.constData()) + 13, NV_IMAGE_SIZE));
        f.Reply(20, 0);
        // Attached after the reply was injected, so this also shows that completion is signalled
        // from the tick.
        QSignalSpy complete(d.nvPush.get(), &cQtFileSyncDriver::completeSignal);
        f.Tick();
        QCOMPARE(complete.count(), 1);
        // LastFrame leaves the recording as it is, so this one frame is the push itself and the
        // success reply caused no second one.
        QCOMPARE(f.bench.network.frames().size(), 1);
    }

    void failingResults_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("scene push 5") << "scenePush" << 22 << 5 << "Scene CRC failure";
        QTest::newRow("state push 3") << "nvPush" << 20 << 3 << "Current state CRC failure";
        QTest::newRow("library push 7") << "libPush" << 24 << 7 << "Library CRC failure";
        QTest::newRow("scene pull 4") << "scenePull" << 28 << 4 << "Version failure";
    }
    // Results 3, 4, 5 and 7 fail at once, not retried.
    void failingResults()
    {
        QFETCH(QString, driver);
        QFETCH(int, reply);
        QFETCH(int, result);
        QFETCH(QString, text);
        SyncFixture f;
        Drivers d(f);
        // Gives each driver in the rows something to ask for or send; the state push needs no
        // preparation. Without an item a driver would complete at once and ignore the reply.
        f.StoreScene(2, "Two");
        f.StoreLibrary(0, "Zero");
        f.CacheScenes({2});
        cQtFileSyncDriver* item = d.byName(driver);
        QSignalSpy failed(item, &cQtFileSyncDriver::failSignal);
        Run(*item, 0, 300);
        f.Tick();
        // Taking the request here lets the last check prove that no repeat went out.
        QCOMPARE(f.TakeFrames().size(), 1);
        f.Reply(UBYTE(reply), UBYTE(result));
        f.Tick(2);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed[0][0].toString(), text);
        QVERIFY(item->Failed());
        QVERIFY(!item->IsRunning());
        QCOMPARE(f.TakeFrames().size(), 0);
    }

    // A busy console is asked again up to ten times per item.
    void busyPullRetries_data()
    {
        QTest::addColumn<int>("busy");
        QTest::addColumn<bool>("arrives");
        // Ten busy replies use up the retries but not the item: the first request and ten repeats
        // make eleven, and the eleventh is answered with the image. One more busy reply is over
        // the limit.
        QTest::newRow("ten") << 10 << true;
        QTest::newRow("eleven") << 11 << false;
    }
    void busyPullRetries()
    {
        QFETCH(int, busy);
        QFETCH(bool, arrives);
        SyncFixture f;
        Drivers d(f);
        f.CacheScenes({4});
        QSignalSpy failed(d.scenePull.get(), &cQtFileSyncDriver::failSignal);
        QSignalSpy complete(d.scenePull.get(), &cQtFileSyncDriver::completeSignal);
        QSignalSpy progress(d.scenePull.get(), &iQtProgress::progressChanged);
        Run(*d.scenePull, 0, 300);
        for (int i = 0; i < busy; ++i)
        {
            f.Tick();
            // One tick after a busy reply is enough to bring the same request again, with the
            // index unchanged.
            QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 1B 04 00 00 00"});
            f.Reply(28, 1);
        }
        f.Tick();
        if (arrives)
        {
            QCOMPARE(f.TakeFrames(), QStringList{"F7 05 05 1B 04 00 00 00"});
            f.Reply(28, 0, Template());
            f.Tick(2);
            QCOMPARE(complete.count(), 1);
            QVERIFY(f.SceneValid(4));
            // One scene is listed, so its arrival is the whole progress. The ten busy replies must
            // not have counted as items done.
            QCOMPARE(progress.last()[0].toFloat(), 1.0f);  // counted once
        }
        else
        {
            // The failure is given a second tick to be signalled, as in the other failing cases.
            f.Tick();
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed[0][0].toString(), QStringLiteral("Error: Retry count exceeded"));
            QVERIFY(!f.SceneValid(4));
        }
    }

    // A push the console did not store never completes: busy (1) sends the
    // same item again, ten times at most; any other result other than
    // success ends the driver failed, naming the result and the item.
    void pushRefused_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("failure");  // "" when it completes
        // Only a busy result that stays within the limit ends in success, so this is the one row
        // without a failure text.
        QTest::newRow("library busy ten times") << "libPush" << 1 << 10 << "";
        QTest::newRow("library busy eleven times") << "libPush" << 1 << 11 << "Error: Retry count exceeded";
        QTest::newRow("library store error") << "libPush" << 16 << 1 << "Library store error: library \"One\"";
        QTest::newRow("library file create error") << "libPush" << 10 << 1 << "File create error: library \"One\"";
        // The text numbers scenes from one with three digits: the scene is stored at index 1 and
        // named 002. Libraries are given by name alone.
        QTest::newRow("scene store error") << "scenePush" << 17 << 1 << "Scene store error: scene 002 \"Intro\"";
        QTest::newRow("scene file open error") << "scenePush" << 12 << 1 << "File open error: scene 002 \"Intro\"";
        QTest::newRow("state unexpected") << "nvPush" << 40 << 1 << "Remote error: Unexpected result: current state";
        QTest::newRow("state key removed") << "nvPush" << 2 << 1 << "Remote key removed: current state";
    }
    void pushRefused()
    {
        QFETCH(QString, driver);
        QFETCH(int, result);
        QFETCH(int, times);
        QFETCH(QString, failure);
        SyncFixture f;
        Drivers d(f);
        f.StoreLibrary(1, "One");
        // A second library shows both outcomes: after a success the push must go on to it, and
        // after a failure it must not be sent.
        f.StoreLibrary(4, "Four");
        f.StoreScene(1, "Intro");
        cQtFileSyncDriver* push = d.byName(driver);
        // Asked of the driver, so the rows need no reply column.
        const UBYTE reply = push->ReplyParam();
        QSignalSpy complete(push, &cQtFileSyncDriver::completeSignal);
        QSignalSpy failed(push, &cQtFileSyncDriver::failSignal);
        Run(*push, 0, driver == "libPush" ? 512 : driver == "scenePush" ? 300 : 1);
        int sent = 0;
        for (int i = 0; i < times; ++i)
        {
            f.Tick();
            sent += int(f.TakeFrames().size());
            f.Reply(reply, UBYTE(result));
        }
        // After ten busy replies this tick sends the eleventh request; after a refusal it must
        // send nothing.
        f.Tick();
        if (failure.isEmpty())
        {
            sent += int(f.TakeFrames().size());
            f.Reply(reply, 0);
            f.Tick(3);  // the next library, then complete
            f.Reply(reply, 0);
            f.Tick(3);
            QCOMPARE(complete.count(), 1);
            QCOMPARE(failed.count(), 0);
            // Ten busy sends and the accepted one make 11. The frame of library 4 is not in the
            // sum, since it goes out after the last TakeFrames.
            QCOMPARE(sent, times + 1);
        }
        else
        {
            f.Tick();
            // No frames were taken since the loop, so this covers both ticks after the last reply.
            QCOMPARE(f.TakeFrames(), QStringList());  // nothing more goes
            QCOMPARE(complete.count(), 0);
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed[0][0].toString(), failure);
            QVERIFY(push->Failed());
            QCOMPARE(sent, times);
        }
    }

    // A scene pull asks exactly for the scenes the console lists; every
    // other local scene ends not valid; result 12 leaves the slot not valid
    // and counts as done.
    void scenePullOnlyListed()
    {
        SyncFixture f;
        Drivers d(f);
        f.StoreScene(5, "Local");
        f.StoreScene(7, "Seven");
        // Scene 7 is both local and listed, scene 3 is listed only and scene 5 is local only,
        // which gives the three cases checked below.
        f.CacheScenes({3, 7});
        QSignalSpy complete(d.scenePull.get(), &cQtFileSyncDriver::completeSignal);
        QSignalSpy names(d.scenePull.get(), &iQtProgress::currentFileChanged);
        Run(*d.scenePull, 0, 300);
        // Not valid from the start of the pull, before any tick or reply: a pull broken off later
        // does not bring the local scene back.
        QVERIFY(!f.SceneValid(5));
        f.Tick();
        f.Reply(28, 0, Template());
        f.Tick();
        // Scene 7 was valid locally, yet a reply without its image must not let the old content
        // pass for the console's.
        f.Reply(28, 12);
        f.Tick(2);
        QCOMPARE(f.TakeFrames(), (QStringList{"F7 05 05 1B 03 00 00 00", "F7 05 05 1B 07 00 00 00"}));
        QCOMPARE(complete.count(), 1);
        QVERIFY(f.SceneValid(3));
        QVERIFY(!f.SceneValid(5));
        QVERIFY(!f.SceneValid(7));
        QCOMPARE(names.count(), 3);
        // The announced name is the listed one, not "Local" or "Seven" from the local slots.
        QCOMPARE(names[1][0].toString(), QStringLiteral("Cached"));
    }

    void shortRepliesAskedAgain_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<int>("reply");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("frame");
        // Lengths are of the whole message, so a full image is 131079 and this is one byte short.
        QTest::newRow("scene 131078") << "scenePull" << 28 << 131078 << "F7 05 05 1B 02 00 00 00";
        QTest::newRow("state 131078") << "nvPull" << 26 << 131078 << "F7 05 05 19 00 00 00 00";
        QTest::newRow("library 518") << "libPull" << 30 << 518 << "F7 05 05 1D 02 00 00 00";
        // A full library message is 519 bytes; one too many is refused just like one too few, so
        // the length has to match exactly.
        QTest::newRow("library 520") << "libPull" << 30 << 520 << "F7 05 05 1D 02 00 00 00";
    }
    void shortRepliesAskedAgain()
    {
        QFETCH(QString, driver);
        QFETCH(int, reply);
        QFETCH(int, length);
        QFETCH(QString, frame);
        SyncFixture f;
        Drivers d(f);
        f.CacheScenes({2});
        f.CacheLibraries({2});
        cQtFileSyncDriver* item = d.byName(driver);
        QSignalSpy invalid(item, &cQtFileSyncDriver::invalidFile);
        Run(*item, 0, driver == "libPull" ? 512 : 300);
        f.Tick();
        // Seven bytes come before the payload: a length of 518 leaves 511 bytes of record.
        f.Reply(UBYTE(reply), 0, QByteArray(length - 7, '\0'));
        f.Tick();
        QCOMPARE(f.TakeFrames(), (QStringList{frame, frame}));
        // A wrong length is not a damaged item: it is asked for again and not reported as invalid.
        QCOMPARE(invalid.count(), 0);
        QVERIFY(item->IsRunning());
    }

    // No reply within 250 ticks: timed out, nothing more sent.
    void timeOut()
    {
        SyncFixture f;
        Drivers d(f);
        QSignalSpy failed(d.nvPull.get(), &cQtFileSyncDriver::failSignal);
        Run(*d.nvPull, 0, 1);
        f.Tick();
        // The tick above sent the request; after 249 more the driver must still be waiting, and
        // the 250th is the one that ends it.
        f.Tick(249);
        QCOMPARE(d.nvPull->State(), int(cFileSyncDriver::STATE_WAIT_REPLY));
        f.Tick();
        QCOMPARE(d.nvPull->State(), int(cFileSyncDriver::STATE_TIME_OUT));
        // The time-out state lasts until this tick, which sends the signal and brings the driver
        // back to state 0, while TimedOut keeps the outcome.
        f.Tick();
        QVERIFY(d.nvPull->TimedOut());
        QVERIFY(!d.nvPull->Failed());
        QCOMPARE(failed.count(), 1);
        // A time-out uses the same signal as a failure but with an empty text; TimedOut and Failed
        // tell the two apart.
        QCOMPARE(failed[0][0].toString(), QString());
        QCOMPARE(f.TakeFrames().size(), 1);
        LogCapture log;
        f.Reply(26, 0, Template());  // late: dropped
        QVERIFY(log.contains("Unexpected param:26 in state:0"));
    }

    // A state image that fails its checksum is reported and not recalled;
    // a reply without the state ends the pull without a recall.
    void statePullCorrupt_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("invalid");
        QTest::newRow("checksum") << 0 << 1;
        QTest::newRow("nothing held") << 12 << 0;
        // Unlike a scene pull, a busy answer is not asked again here: the state pull completes
        // without a recall.
        QTest::newRow("busy") << 1 << 0;
    }
    void statePullCorrupt()
    {
        QFETCH(int, result);
        QFETCH(int, invalid);
        SyncFixture f;
        Drivers d(f);
        // Taken before the pull, so that any recall, even a partial one, would show in the
        // comparison at the end.
        const QByteArray before = Snapshot(f.bench.Live());
        QSignalSpy reports(d.nvPull.get(), &cQtFileSyncDriver::invalidFile);
        QSignalSpy complete(d.nvPull.get(), &cQtFileSyncDriver::completeSignal);
        QSignalSpy progress(d.nvPull.get(), &iQtProgress::progressChanged);
        Run(*d.nvPull, 0, 1);
        f.Tick();
        QByteArray image = Template();
        // XOR with a value other than zero changes the byte whatever it holds, so the image surely
        // differs from the one its checksum was made for.
        image[100] = char(image[100] ^ 0x5A);
        f.Reply(26, UBYTE(result), result == 0 ? image : QByteArray());
        f.Tick(2);
        QCOMPARE(reports.count(), invalid);
        if (invalid)
            QCOMPARE(reports[0][0].toString(), QStringLiteral("Current state corrupt"));
        // All three rows complete with full progress, the damaged image included: it is reported,
        // but it is no failure of the driver.
        QCOMPARE(complete.count(), 1);
        QCOMPARE(progress.last()[0].toFloat(), 1.0f);
        QCOMPARE(Snapshot(f.bench.Live()), before);
    }

    // Indexes beyond the slots are skipped after the range check.
    void rangeChecks()
    {
        SyncFixture f;
        Drivers d(f);
        f.StoreScene(299, "Last");
        LogCapture log;
        QSignalSpy complete(d.scenePush.get(), &cQtFileSyncDriver::completeSignal);
        Run(*d.scenePush, 0, 302);
        f.Tick();
        // Index 299 is 12B in hex, sent with the low byte first as 2B 01.
        QCOMPARE(f.TakeFrames(), QStringList{"7F 08 07 00 02 00 05 05 15 2B 01 00 00"});
        f.Reply(22, 0);
        f.Tick(2);
        // The scan goes on past the last slot, so 300 and 301 are each logged once and skipped,
        // and the run still completes.
        QCOMPARE(log.count("Request(300,&Message) out of range!"), 1);
        QCOMPARE(log.count("Request(301,&Message) out of range!"), 1);
        QCOMPARE(complete.count(), 1);

        f.StoreLibrary(511, "Last");
        // Count is a number of items and not an end index: this range reaches 1011, far beyond the
        // last library at 511.
        Run(*d.libPush, 500, 512);
        f.Tick();
        f.Reply(24, 0);
        f.Tick(2);
        QCOMPARE(f.TakeFrames(), QStringList{"7F 08 07 02 00 00 05 05 17 FF 01 00 00"});
        QVERIFY(!d.libPush->IsRunning());
        QVERIFY(!d.libPush->Failed());
    }

    // Nothing to push: complete at the first tick, nothing sent, progress 0.
    void emptyLibraryPush()
    {
        SyncFixture f;
        Drivers d(f);
        QSignalSpy complete(d.libPush.get(), &cQtFileSyncDriver::completeSignal);
        QSignalSpy progress(d.libPush.get(), &iQtProgress::progressChanged);
        Run(*d.libPush, 0, 512);
        f.Tick(2);
        QCOMPARE(complete.count(), 1);
        // No progress signal comes at all, so a listener cannot rely on a final 1.0 to learn that
        // an empty push is over; completeSignal tells it.
        QCOMPARE(progress.count(), 0);
        QCOMPARE(f.TakeFrames(), QStringList());
    }

    // A pulled library that fails its checks is reported and the pull goes
    // on; only the console's libraries stay valid.
    void libraryPull()
    {
        SyncFixture f;
        Drivers d(f);
        f.StoreLibrary(8, "Local");
        f.CacheLibraries({2, 3});
        QSignalSpy reports(d.libPull.get(), &cQtFileSyncDriver::invalidFile);
        QSignalSpy complete(d.libPull.get(), &cQtFileSyncDriver::completeSignal);
        Run(*d.libPull, 0, 512);
        // As with scenes, the start of the pull already marks the local library not valid.
        QVERIFY(!f.LibraryValid(8));
        f.Tick();
        QByteArray damaged = SyncFixture::RecordBytes(SyncFixture::Record("Two"));
        // One changed byte at the right length gets past the length check and is caught by the
        // checks on the content.
        damaged[100] = char(damaged[100] ^ 0x5A);
        f.Reply(30, 0, damaged);
        f.Tick();
        f.Reply(30, 0, SyncFixture::RecordBytes(SyncFixture::Record("Three")));
        f.Tick(2);
        // The damaged library is asked for just once: it is reported and the next one follows,
        // whereas a wrong length brings a repeat.
        QCOMPARE(f.TakeFrames(), (QStringList{"F7 05 05 1D 02 00 00 00", "F7 05 05 1D 03 00 00 00"}));
        QCOMPARE(reports.count(), 1);
        // Only that some text is given is checked, so its wording may change without breaking this
        // test.
        QVERIFY(!reports[0][0].toString().isEmpty());
        QCOMPARE(complete.count(), 1);
        QVERIFY(!f.LibraryValid(2));
        QVERIFY(f.LibraryValid(3));
        QCOMPARE(QByteArray(f.libraries()->mSlots[3].Data().name), QByteArray("Three"));
    }

    // Replies outside a wait, or shorter than a parameter message, change
    // nothing.
    void refusedReplies()
    {
        SyncFixture f;
        Drivers d(f);
        LogCapture log;
        // No driver has been started, so none waits for this parameter and the reply is logged and
        // dropped.
        f.Reply(28, 0);
        QVERIFY(log.contains("Unexpected param:28 in state:0"));
        f.CacheScenes({1});
        Run(*d.scenePull, 0, 300);
        f.Tick();
        // The parameter is the one awaited, but the message is 5 bytes long where a parameter
        // message has 7, so the length alone must get it refused.
        cCMNetMessage tiny = ParamMessage(DEST_SHOWMANAGER, {28, 0, 0}, 5);
        f.bench.FromConsole(tiny);
        f.Tick();
        QCOMPARE(d.scenePull->State(), int(cFileSyncDriver::STATE_WAIT_REPLY));
        // The short message does not count as a reply, so it brings no repeated request either;
        // the driver goes on waiting.
        QCOMPARE(f.TakeFrames().size(), 1);
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc include that follows is needed
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_itemsyncdrivers)
#include "tst_itemsyncdrivers.moc"
