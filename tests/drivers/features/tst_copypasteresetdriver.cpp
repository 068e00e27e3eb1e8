// The copy, paste and reset driver against the offline family hub: requests
// at tick A, the local responder's replies offline, the console's replies
// online, validity through the driver's own record, refusals, stray replies
// and the lock order under the real threads.
#include <QMetaEnum>
#include <QtTest>
#include <memory>

#include "drivers/features/copypasteresetdriver.h"
#include "drivers/responders/responderhub.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{
// A reply as the console sends it: 37, 37, parameter, kind, result, index.
cCMNetMessage Reply(UBYTE param, UBYTE kind, UBYTE result, UWORD index)
{
    // By the values the tests pass, result 1 reports success and 0 a failure. Reply(19,
    // CPR_TYPE_GATE, 1, 2) thus says that the copy of gate 2 worked, while the same with 0 would
    // make the driver emit actionResponseFailed.
    return Param7(DEST_COPYPASTERESET, param, kind, result, index);
}
}  // namespace

// Each test gets its own hub, responders and driver from init(), so no request, record or sent
// frame carries over. A request is only noted by the driver; Tick() sends it. Offline the local
// responder answers within that same tick; online the request stays open until the test feeds a
// reply in through FromConsole(). Request parameters 15, 16 and 17 (copy, paste, reset) are
// answered by 19, 20 and 21, which is the request plus 4.
class tst_copypasteresetdriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    // Owned by the test, without a parent or smart pointer, because it has to be deleted under the
    // global lock and before the fixture. A test that deletes it early must set it back to null,
    // or cleanup() would delete it twice.
    cCopyPasteResetDriver* driver = nullptr;

    // The callers take a cCMNetLocker first and use the result without a null check. The cast
    // gives null if the hub holds another recipient type at this destination.
    cCopyPasteResetRecipient* Recipient()
    {
        return dynamic_cast<cCopyPasteResetRecipient*>(f->Recipient(DEST_COPYPASTERESET));
    }
    cSceneManagerRecipient* Scenes() { return dynamic_cast<cSceneManagerRecipient*>(f->Recipient(DEST_SCENEMANAGER)); }
    // Offline, the responders stand in for the console. Online, nobody answers by itself, which is
    // how the tests hold a request open. Set it before the tick that sends the request.
    void SetOffline(bool offline) { f->Hub().mOffline = offline; }
    void Tick()
    {
        // Held for the whole tick, sending and local reply included. When Tick() returns, an
        // offline request has been answered and its signal counted, so tests on this thread can
        // check at once without waiting.
        cCMNetLocker lock;
        f->TickA();
    }
    // Holds everything sent since init(), not just the last tick. Comparing with a list of one
    // frame therefore also proves that nothing else went out.
    QList<QByteArray> Frames() const { return f->network.frames(); }
    // Keeps asking (driver mutex, then the global lock) until the reply has
    // come; false after 5 s.
    bool AskUntilAnswered()
    {
        QDeadlineTimer deadline(5000);
        // The comma runs both questions in each pass, and the answers are thrown away: the point
        // is to take the locks again and again while the dispatch thread works on the reply.
        while (driver->IsPending() && !deadline.hasExpired())
            (void)driver->copyValid(CPR_TYPE_SCENE, 3), (void)driver->pasteValid(CPR_TYPE_PEQ, 5);
        // Reads the state afresh instead of testing the deadline, so a reply that comes just as
        // the time runs out still counts.
        return !driver->IsPending();
    }

private slots:
    void init()
    {
        f = std::make_unique<DriverFixture>();
        // Must come before the first tick: without responders on this hub an offline request would
        // stay pending.
        QVERIFY(CreateLocalResponders(f->Hub()));
        // The constructor puts the driver on the hub's reply lists, hence the global lock.
        cCMNetLocker lock;
        driver = new cCopyPasteResetDriver;
    }
    void cleanup()
    {
        {
            // The inner block ends the lock before the fixture goes. The driver is deleted first,
            // while the hub whose lists it stands on still exists. After a test that deleted it
            // already, this deletes null, which does nothing.
            cCMNetLocker lock;
            delete driver;
            driver = nullptr;
        }
        f.reset();
    }

    void registeredOnTheThreeRepliesOnly()
    {
        // Destination 37 with the three reply parameters. The requests 15 to 17 are not listed, as
        // the driver sends those and does not receive them.
        const std::vector<sListing> expected = {{37, 19, 0}, {37, 20, 0}, {37, 21, 0}};
        QCOMPARE(f->Listings(driver), expected);
        QCOMPARE(driver->GetName(), "cKoDriverBase");
        // Without a parent no QObject tree deletes the driver; whoever created it must.
        QCOMPARE(driver->parent(), nullptr);
        // Keeps the bare address for the lookup below. The object is dead by then, so the pointer
        // may be compared but not followed.
        const cCMNetObject* gone = driver;
        {
            cCMNetLocker lock;
            delete driver;
            driver = nullptr;
        }
        // Gone, it stands on no list.
        QVERIFY(f->Listings(gone).empty());
    }

    void kindsReachQmlThroughTheDriversType()
    {
        // moc lists here the meta objects of other classes that this one refers to. The array may
        // be absent and ends with a null entry, so the loop checks both the pointer and what it
        // points at.
        const QMetaObject& mo = cCopyPasteResetDriver::staticMetaObject;
        bool related = false;
        for (auto r = mo.d.relatedMetaObjects; r && *r; ++r)
            related = related || *r == &CopyPasteEnums::staticMetaObject;
        QVERIFY(related);
        const QMetaEnum e = QMetaEnum::fromType<CopyPasteEnums::eCPRType>();
        // Seventeen kinds, 0 to 16, plus NUMBER_OF_CPR_TYPES itself make 18 keys. The values are
        // pinned because the kind travels as a plain byte in the messages; renumbering would
        // change what a request means.
        QCOMPARE(e.keyCount(), 18);
        QCOMPARE(e.keyToValue("CPR_TYPE_NULL"), 0);
        QCOMPARE(e.keyToValue("CPR_TYPE_PEQ"), 1);
        QCOMPARE(e.keyToValue("CPR_TYPE_PREAMP"), 10);
        QCOMPARE(e.keyToValue("CPR_TYPE_SCENE"), 15);
        QCOMPARE(e.keyToValue("CPR_TYPE_SCENEFILTER"), 16);
        QCOMPARE(e.keyToValue("NUMBER_OF_CPR_TYPES"), 17);
    }

    void copySendsAtTickAndTheResponderConfirmsOnce()
    {
        QSignalSpy success(driver, &cCopyPasteResetDriver::actionResponseSuccess);
        QSignalSpy failed(driver, &cCopyPasteResetDriver::actionResponseFailed);
        driver->copy(CPR_TYPE_PEQ, 3);
        QVERIFY(driver->IsPending());
        // copy() has only noted the request; nothing may leave before the tick.
        QCOMPARE(f->network.count(), 0);
        Tick();
        // After the leading 0xF7 come the destination twice, 15 for copy, kind 1 (PEQ), a zero,
        // then index 3 with its low byte first.
        QCOMPARE(Frames(), QList<QByteArray>{Bytes({0xF7, 37, 37, 15, 1, 0, 3, 0})});
        QCOMPARE(success.count(), 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(!driver->IsPending());
        QCOMPARE(int(driver->CopiedKind()), 1);
        QCOMPARE(int(driver->CopiedIndex()), 3);
        // Asked once, sent once.
        Tick();
        QCOMPARE(f->network.count(), 1);
    }

    void requestWhilePendingIsRefused_data()
    {
        // Holds the request parameter of the second action: 15 copy, 16 paste, 17 reset.
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("log");
        QTest::newRow("copy") << 15 << "copy called before response from host from previous action.";
        QTest::newRow("paste") << 16 << "Paste called before response from host from previous action.";
        QTest::newRow("reset") << 17 << "Reset called before response from host from previous action.";
    }
    void requestWhilePendingIsRefused()
    {
        QFETCH(int, second);
        QFETCH(QString, log);
        LogCapture logs;
        // No tick follows, so this request is still open when the second one comes.
        driver->copy(CPR_TYPE_PEQ, 3);
        switch (second)
        {
            // Another kind and index than the first copy, so an overwritten record or message
            // would show in the checks below.
            case 15: driver->copy(CPR_TYPE_GATE, 9); break;
            case 16: driver->paste(CPR_TYPE_PEQ, 5); break;
            default: driver->reset(CPR_TYPE_PEQ, 5); break;
        }
        QCOMPARE(logs.count(log), 1);
        // The refused request neither replaced the record nor the message.
        QCOMPARE(int(driver->CopiedIndex()), 3);
        // Still the reply to the first copy, 15 + 4. An accepted paste would have made it 20, an
        // accepted reset 21.
        QCOMPARE(int(driver->ExpectedReply()), 19);
        Tick();
        QCOMPARE(Frames(), QList<QByteArray>{Bytes({0xF7, 37, 37, 15, 1, 0, 3, 0})});
    }

    void requestMessagesOfEachAction_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("frame");
        // Scene 299 needs both index bytes: 299 = 1 * 256 + 43, sent low byte first as 0x2B, 0x01.
        QTest::newRow("paste scene 299") << 16 << 15 << 299 << Bytes({0xF7, 37, 37, 16, 15, 0, 0x2B, 0x01});
        QTest::newRow("reset gate 121") << 17 << 9 << 121 << Bytes({0xF7, 37, 37, 17, 9, 0, 121, 0});
    }
    void requestMessagesOfEachAction()
    {
        QFETCH(int, action);
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(QByteArray, frame);
        SetOffline(false);  // nobody answers: only the request matters
        if (action == 16)
            driver->paste(UBYTE(kind), UWORD(index));
        else
            driver->reset(UBYTE(kind), UWORD(index));
        // Paste expects 16 + 4 = 20, reset 17 + 4 = 21.
        QCOMPARE(int(driver->ExpectedReply()), action + 4);
        QCOMPARE(int(driver->CopiedKind()), 0);  // only a copy fills the record
        Tick();
        QCOMPARE(Frames(), QList<QByteArray>{frame});
    }

    void pasteValidAsksWithTheDriversOwnRecord()
    {
        driver->copy(CPR_TYPE_PEQ, 3);
        Tick();
        QVERIFY(!driver->IsPending());
        {
            cCMNetLocker lock;
            // The arguments are copied kind, target kind, copied index and target index: PEQ 3
            // onto PEQ 5 is allowed, onto GEQ (6) it is not.
            QVERIFY(Recipient()->IsPasteValid(1, 1, 3, 5));
            QVERIFY(!Recipient()->IsPasteValid(1, 6, 3, 5));
        }
        QVERIFY(driver->pasteValid(CPR_TYPE_PEQ, 5));
        QVERIFY(!driver->pasteValid(CPR_TYPE_GEQ, 5));
        QVERIFY(!driver->pasteValid(CPR_TYPE_PEQ, 122));

        // The recipient's buffer now holds another copy (say, from a copy
        // the console made for someone else): the driver still judges by
        // what it copied itself.
        {
            cCMNetLocker lock;
            // Replaces the PEQ in the shared buffer by gate 9. The form with two arguments judges
            // by that buffer and now refuses a PEQ.
            QVERIFY(Recipient()->CopyToBuffer(CPR_TYPE_GATE, 9));
            QVERIFY(!Recipient()->IsPasteValid(CPR_TYPE_PEQ, 5));
        }
        QVERIFY(driver->pasteValid(CPR_TYPE_PEQ, 5));
        QVERIFY(driver->pasteValid(CPR_TYPE_IPCHANNEL, 5));
        // Would be true if the driver asked about the buffer, which does hold a gate.
        QVERIFY(!driver->pasteValid(CPR_TYPE_GATE, 5));
    }

    void beforeAnyCopyNothingIsPasteable()
    {
        for (int kind = 0; kind < int(NUMBER_OF_CPR_TYPES); ++kind)
            QVERIFY2(!driver->pasteValid(UBYTE(kind), 5), qPrintable(QString::number(kind)));
    }

    void whilePendingEveryValidityIsFalse()
    {
        // Online, so the tick sends the copy but brings no reply.
        SetOffline(false);
        driver->copy(CPR_TYPE_GATE, 2);
        Tick();
        QVERIFY(driver->IsPending());
        LogCapture logs;
        QVERIFY(!driver->pasteValid(CPR_TYPE_GATE, 5));
        QVERIFY(!driver->copyValid(CPR_TYPE_GATE, 5));
        QVERIFY(!driver->resetValid(CPR_TYPE_GATE, 5));
        // One line from each of the three questions, naming the awaited reply 19. Without the open
        // request these answers would differ, as the checks after the reply show.
        QCOMPARE(logs.count("Expected Response Not Yet Received. 19"), 3);

        // The console's reply ends it.
        QSignalSpy success(driver, &cCopyPasteResetDriver::actionResponseSuccess);
        QVERIFY(f->FromConsole(Reply(19, CPR_TYPE_GATE, 1, 2)));
        QCOMPARE(success.count(), 1);
        QVERIFY(driver->copyValid(CPR_TYPE_GATE, 5));
        QVERIFY(driver->pasteValid(CPR_TYPE_GATE, 5));
    }

    void failedReplyForgetsTheCopy()
    {
        driver->copy(CPR_TYPE_PEQ, 3);
        Tick();
        QVERIFY(driver->pasteValid(CPR_TYPE_PEQ, 5));
        // Offline the preamp kind has nothing to paste: the responder refuses.
        QSignalSpy success(driver, &cCopyPasteResetDriver::actionResponseSuccess);
        QSignalSpy failed(driver, &cCopyPasteResetDriver::actionResponseFailed);
        // It is a paste that fails here, yet it wipes the record of the earlier, successful copy
        // as well.
        driver->paste(CPR_TYPE_PREAMP, 5);
        Tick();
        QCOMPARE(Frames().last(), Bytes({0xF7, 37, 37, 16, 10, 0, 5, 0}));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(success.count(), 0);
        QCOMPARE(int(driver->CopiedKind()), 0);
        QCOMPARE(int(driver->CopiedIndex()), 0);
        // Tries each kind from 0 to 16. Index 3 is the forgotten copy's own, and 0 is what the
        // cleared record holds, so neither a leftover nor the cleared state may pass for a copy.
        for (int kind = 0; kind < int(NUMBER_OF_CPR_TYPES); ++kind)
            for (int index : {0, 3, 5, 72})
                QVERIFY(!driver->pasteValid(UBYTE(kind), UWORD(index)));
        // Until the next copy.
        driver->copy(CPR_TYPE_PEQ, 3);
        Tick();
        QVERIFY(driver->pasteValid(CPR_TYPE_PEQ, 5));
    }

    // A copy carries the name of what it copied, for the notice of a later
    // paste; a paste or a reset keeps it, a failure or a new copy without a
    // name forgets it.
    void copyKeepsTheNameOfWhatItCopied()
    {
        QCOMPARE(driver->copiedName(), QString());
        driver->copy(CPR_TYPE_PEQ, 0, QStringLiteral("Kick"));
        Tick();
        QCOMPARE(driver->copiedName(), QStringLiteral("Kick"));
        // Pasting and resetting succeed here, and success of these two leaves the record and its
        // name alone.
        driver->paste(CPR_TYPE_PEQ, 4);
        Tick();
        driver->reset(CPR_TYPE_PEQ, 4);
        Tick();
        QCOMPARE(driver->copiedName(), QStringLiteral("Kick"));
        driver->paste(CPR_TYPE_PREAMP, 5);
        Tick();
        QCOMPARE(int(driver->CopiedKind()), 0);
        QCOMPARE(driver->copiedName(), QString());
        driver->copy(CPR_TYPE_PEQ, 1, QStringLiteral("Snare"));
        Tick();
        QCOMPARE(driver->copiedName(), QStringLiteral("Snare"));
        // Were the old name kept, a later paste of this GEQ would be announced as "Snare".
        driver->copy(CPR_TYPE_GEQ, 2);
        Tick();
        QCOMPARE(driver->copiedName(), QString());
        driver->copy(CPR_TYPE_PEQ, 1, QStringLiteral("Snare"));
        // Called without a tick, while the copy is still open: the name goes even if no reply ever
        // came.
        driver->ClearState();
        QCOMPARE(driver->copiedName(), QString());
    }

    void failedCopyFromTheConsole()
    {
        SetOffline(false);
        QSignalSpy failed(driver, &cCopyPasteResetDriver::actionResponseFailed);
        driver->copy(CPR_TYPE_COMP, 4);
        Tick();
        // Result 0 is a refusal. The copy had already filled the record when it was requested, so
        // the failure has to empty it again.
        QVERIFY(f->FromConsole(Reply(19, CPR_TYPE_COMP, 0, 4)));
        QCOMPARE(failed.count(), 1);
        QVERIFY(!driver->pasteValid(CPR_TYPE_COMP, 5));
    }

    void copyAndResetValidity_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("stored");  // make the scene slot stored first
        QTest::addColumn<bool>("valid");
        // The first index past the last scene, 299. The next row takes the largest value a UWORD
        // can hold.
        QTest::newRow("scene 300") << 15 << 300 << false << false;
        QTest::newRow("scene 65535") << 15 << 65535 << false << false;
        QTest::newRow("empty scene slot") << 15 << 6 << false << false;
        QTest::newRow("stored scene slot") << 15 << 6 << true << true;
        QTest::newRow("stored scene 299") << 15 << 299 << true << true;
        QTest::newRow("gate 0") << 9 << 0 << false << true;
        // Outside the scenes the index is not limited here: gate 4000 passes, as does the null
        // kind. Limits on channels show up only when pasting is judged.
        QTest::newRow("gate 4000") << 9 << 4000 << false << true;
        QTest::newRow("null kind") << 0 << 0 << false << true;
        QTest::newRow("scene filter 300") << 16 << 300 << false << true;
    }
    void copyAndResetValidity()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(bool, stored);
        QFETCH(bool, valid);
        if (stored)
        {
            cCMNetLocker lock;
            // Marks the slot as stored directly in the recipient, without a message, so only the
            // validity question is under test.
            Scenes()->GetScene(UWORD(index))->SetValid(true);
        }
        QCOMPARE(driver->copyValid(UBYTE(kind), UWORD(index)), valid);
        QCOMPARE(driver->resetValid(UBYTE(kind), UWORD(index)), valid);
    }

    void strayReplies_data()
    {
        // With 0 neither branch of the test makes a request, and its tick has nothing to send.
        QTest::addColumn<int>("pendingParam");  // 0: idle
        QTest::addColumn<int>("replyParam");
        QTest::addColumn<QString>("log");
        // The copy, 15, waits for 19 and gets 20. A wrong reply is logged with both numbers; an
        // idle driver logs only the one it got.
        QTest::newRow("paste reply to a copy") << 15 << 20 << "Unexpected response from desk got: 20, but expected 19";
        QTest::newRow("copy reply to a reset") << 17 << 19 << "Unexpected response from desk got: 19, but expected 21";
        QTest::newRow("while idle") << 0 << 19 << "Received unsolicited response (19) from desk";
        QTest::newRow("reset reply while idle") << 0 << 21 << "Received unsolicited response (21) from desk";
    }
    void strayReplies()
    {
        QFETCH(int, pendingParam);
        QFETCH(int, replyParam);
        QFETCH(QString, log);
        SetOffline(false);
        if (pendingParam == 15)
            driver->copy(CPR_TYPE_PEQ, 3);
        else if (pendingParam == 17)
            driver->reset(CPR_TYPE_PEQ, 3);
        Tick();
        QSignalSpy success(driver, &cCopyPasteResetDriver::actionResponseSuccess);
        QSignalSpy failed(driver, &cCopyPasteResetDriver::actionResponseFailed);
        LogCapture logs;
        // The hub accepts the message even though the driver has no use for it, so a true result
        // says nothing about the driver.
        QVERIFY(f->FromConsole(Reply(UBYTE(replyParam), CPR_TYPE_PEQ, 1, 3)));
        QCOMPARE(logs.count(log), 1);
        // Neither count can be negative, so a sum of zero means that neither signal came.
        QCOMPARE(success.count() + failed.count(), 0);
        // A reply to the wrong action also ends the open request, without reporting success or
        // failure.
        QVERIFY(!driver->IsPending());
        // Idle again: the next request goes out.
        driver->copy(CPR_TYPE_GATE, 1);
        Tick();
        QCOMPARE(Frames().last(), Bytes({0xF7, 37, 37, 15, 9, 0, 1, 0}));
    }

    void foreignMessagesLeaveTheRequestPending_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("type");
        // 18 and 22 lie just outside the replies 19 to 21. The other rows keep a valid reply
        // parameter but spoil one thing each: the second byte, the message type or the length,
        // which lacks the two index bytes.
        QTest::newRow("parameter 18") << Bytes({37, 37, 18, 1, 1, 3, 0}) << 8;
        QTest::newRow("parameter 22") << Bytes({37, 37, 22, 1, 1, 3, 0}) << 8;
        QTest::newRow("byte 1 not 37") << Bytes({37, 38, 19, 1, 1, 3, 0}) << 8;
        QTest::newRow("not a parameter message") << Bytes({37, 37, 19, 1, 1, 3, 0}) << 9;
        QTest::newRow("five bytes") << Bytes({37, 37, 19, 1, 1}) << 8;
    }
    void foreignMessagesLeaveTheRequestPending()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, type);
        SetOffline(false);
        driver->copy(CPR_TYPE_PEQ, 3);
        Tick();
        QSignalSpy success(driver, &cCopyPasteResetDriver::actionResponseSuccess);
        LogCapture logs;
        cCMNetMessage msg(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), UBYTE(type));
        {
            cCMNetLocker lock;
            // Handed straight to the driver, past the hub's routing, so that the driver's own
            // checks have to reject it.
            driver->EntrypointMessage(msg);
        }
        QVERIFY(driver->IsPending());
        QCOMPARE(success.count(), 0);
        // These messages are ignored silently, unlike a stray reply, which is logged and ends the
        // request.
        QVERIFY(logs.lines().isEmpty());
        // Through the hub as well, for the parameters its recipient takes.
        if (type == 8 && bytes.size() == 7 && bytes[1] == 37)
        {
            QVERIFY(f->FromConsole(msg));
            QVERIFY(driver->IsPending());
        }
    }

    void clearStateLetsTheNextRequestThrough()
    {
        SetOffline(false);
        driver->copy(CPR_TYPE_PEQ, 3);
        Tick();
        QVERIFY(driver->IsPending());  // the reply is lost
        driver->ClearState();
        QVERIFY(!driver->IsPending());
        QCOMPARE(int(driver->CopiedKind()), 0);
        QCOMPARE(int(driver->CopiedIndex()), 0);
        QVERIFY(!driver->pasteValid(CPR_TYPE_PEQ, 5));
        LogCapture logs;
        // Sent although pasteValid() has just said no: paste() refuses only while a request is
        // open and leaves the question of validity to its caller.
        driver->paste(CPR_TYPE_PEQ, 5);
        QVERIFY(logs.lines().isEmpty());
        Tick();
        // The copy whose reply was lost, and this paste.
        QCOMPARE(Frames().size(), 2);
        QCOMPARE(Frames().last(), Bytes({0xF7, 37, 37, 16, 1, 0, 5, 0}));
    }

    void signalsComeAfterTheMutexIsReleased()
    {
        // A receiver that asks the driver again from inside the signal: had
        // the signal come under the driver mutex, this would deadlock.
        int held = -1;
        bool answer = false;
        connect(
            driver, &cCopyPasteResetDriver::actionResponseSuccess, this,
            [&]
            {
                // Runs on the emitting thread, inside Tick(). The driver is asked only if no
                // driver mutex is held, so a wrong order fails the comparison below instead of
                // hanging the test. The lambda refers to local variables, so the signal must come
                // before this function returns.
                held = CMNetDriverMutexesHeld();
                if (held == 0)
                    answer = driver->pasteValid(CPR_TYPE_PEQ, 5);
            },
            Qt::DirectConnection);
        driver->copy(CPR_TYPE_PEQ, 3);
        Tick();
        QCOMPARE(held, 0);
        QVERIFY(answer);
    }

    void offlineRoundsOnTheRealThreads()
    {
        // Requests and validity questions from this (GUI) thread while the
        // dispatch thread ticks and answers: nothing stalls, every request
        // gets its one reply.
        f->StartThreads();
        QSignalSpy success(driver, &cCopyPasteResetDriver::actionResponseSuccess);
        constexpr int kRounds = 20;
        for (int i = 0; i < kRounds; ++i)
        {
            // With 20 rounds the sources are channels 0 to 19, never the paste target 39.
            driver->copy(CPR_TYPE_PEQ, UWORD(i % 39));
            QVERIFY(AskUntilAnswered());
            QVERIFY(driver->pasteValid(CPR_TYPE_PEQ, 39));
            driver->paste(CPR_TYPE_PEQ, 39);
            QVERIFY(AskUntilAnswered());
        }
        // Each round makes a copy and a paste, 40 successes in all. The signal follows the release
        // of the mutex, so IsPending() can turn false a moment before the last one is counted;
        // hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(success.count(), 2 * kRounds, 5000);
        // The dispatch thread has to end before cleanup() deletes the driver it works with.
        f->StopThreads();
    }

    void fourArgumentPasteValidity_data()
    {
        QTest::addColumn<int>("copied");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("copiedIndex");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        QTest::newRow("PEQ to PEQ") << 1 << 1 << 3 << 5 << true;
        QTest::newRow("PEQ to GEQ") << 1 << 6 << 3 << 5 << false;
        QTest::newRow("PEQ to input channel") << 1 << 11 << 3 << 5 << true;
        // 122 is out of range for a channel, as a target here and as a source in the next row.
        QTest::newRow("PEQ to channel 122") << 1 << 1 << 3 << 122 << false;
        QTest::newRow("PEQ from channel 122") << 1 << 1 << 122 << 5 << false;
        QTest::newRow("PEQ band LF to LM") << 2 << 3 << 3 << 5 << false;
        QTest::newRow("gate to gate") << 9 << 9 << 3 << 5 << true;
        QTest::newRow("DCA 0 to DCA 7") << 13 << 13 << 0 << 7 << true;
        // DCA targets end at 7, so 8 is the first one refused.
        QTest::newRow("DCA 0 to DCA 8") << 13 << 13 << 0 << 8 << false;
        QTest::newRow("sends to Main LR") << 14 << 14 << 72 << 104 << false;
        QTest::newRow("sends to an input") << 14 << 14 << 72 << 3 << false;
        QTest::newRow("sends from an input") << 14 << 14 << 3 << 73 << false;
        QTest::newRow("scene to scene") << 15 << 15 << 0 << 299 << true;
        // Copying a scene filter counts as valid in copyAndResetValidity, but pasting one does
        // not.
        QTest::newRow("scene filter") << 16 << 16 << 0 << 1 << false;
        QTest::newRow("null") << 0 << 0 << 0 << 0 << false;
        // 17 is the number of kinds, not a kind, and must be refused like null.
        QTest::newRow("kind 17") << 17 << 17 << 0 << 0 << false;
    }
    void fourArgumentPasteValidity()
    {
        QFETCH(int, copied);
        QFETCH(int, target);
        QFETCH(int, copiedIndex);
        QFETCH(int, index);
        QFETCH(bool, valid);
        cCMNetLocker lock;
        // Names its source in the arguments, so no copy has to be made first and the buffer plays
        // no part.
        QCOMPARE(Recipient()->IsPasteValid(ULONG(copied), ULONG(target), UWORD(copiedIndex), UWORD(index)), valid);
    }

    void fourArgumentFormAgreesWithTheBuffer()
    {
        // Copied now, the two forms judge every target alike.
        struct
        {
            ULONG kind;
            UWORD index;
        } const copies[] = {{CPR_TYPE_PEQ, 3},        {CPR_TYPE_PEQ_HF, 88},      {CPR_TYPE_GEQ, 72},
                            {CPR_TYPE_HPF, 0},        {CPR_TYPE_COMP, 115},       {CPR_TYPE_GATE, 40},
                            {CPR_TYPE_IPCHANNEL, 10}, {CPR_TYPE_MIXCHANNEL, 104}, {CPR_TYPE_DCA_ASSIGN, 2},
                            {CPR_TYPE_MIX_SENDS, 72}, {CPR_TYPE_MIX_SENDS, 90}};
        // Held through all the comparisons, so nothing else can change the buffer between filling
        // it and judging by it.
        cCMNetLocker lock;
        cCopyPasteResetRecipient* r = Recipient();
        int compared = 0;
        for (const auto& c : copies)
        {
            // Fills the buffer the shorter form reads. A source the recipient will not copy stops
            // the test here, naming its kind and index.
            QVERIFY2(r->CopyToBuffer(c.kind, c.index), qPrintable(QStringLiteral("%1/%2").arg(c.kind).arg(c.index)));
            for (ULONG target = 0; target < NUMBER_OF_CPR_TYPES; ++target)
                for (int index = 0; index < 130; ++index)
                {
                    // Both calls describe the same copy, once through the arguments and once
                    // through the buffer. Indices up to 129 run past the channel limit, so
                    // refusals are compared as well as permissions.
                    QCOMPARE(r->IsPasteValid(c.kind, target, c.index, UWORD(index)),
                             r->IsPasteValid(target, UWORD(index)));
                    ++compared;
                }
        }
        // 11 copies, 17 target kinds and 130 indices make 24310 comparisons. The count proves that
        // no loop was cut short or left empty.
        QCOMPARE(compared, 11 * 17 * 130);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_copypasteresetdriver)
#include "tst_copypasteresetdriver.moc"
