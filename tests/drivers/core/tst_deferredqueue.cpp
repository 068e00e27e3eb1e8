// The deferred message queue: push order and senders kept, one flush per
// batch, pushes made during delivery left for the next flush, nothing sent
// after destruction, the network-only flush, and the GUI thread pushing
// while the dispatch thread flushes.
#include <QtTest>

#include <functional>
#include <thread>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"
#include "support/driverfixture.h"

namespace
{
// Records every message with its sender; may call back on each.
class cSenderRecorder : public cRecipientBase
{
public:
    cSenderRecorder() : cRecipientBase(nullptr, 64, 4) {}
    // Takes the two-argument form because the sender is part of what is tested. Both lists are
    // filled before the callback runs, so a callback that pushes again already finds this message
    // recorded.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override
    {
        got.append(Bytes(msg));
        senders.append(sender);
        if (onMessage)
            onMessage(msg);
    }
    // Runs parallel to senders: entry i of both lists belongs to the same delivery.
    QList<QByteArray> got;
    QList<cCMNetObject*> senders;
    std::function<void(cCMNetMessage&)> onMessage;
};

// A queue owner that flushes in its scan, as the owners do.
class cQueueOwner : public cKoDriverBase
{
public:
    cQueueOwner() : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND) {}
    void ActionTick() override { queue.Flush(); }
    // The message goes in before the scan is requested. The other way round, the dispatch thread
    // could flush a still empty queue, and the message would wait for some later request.
    void Push(const cCMNetMessage& m)
    {
        queue.PushMessage(m, this);
        CMNetRequestScan(this);
    }
    cDeferredMessageQueue queue;
};

// A fixture with a recorder installed at a destination nobody else uses. The hub takes ownership
// of the recorder, so rec is only a borrowed pointer and must not be used once the hub is deleted.
struct Bench
{
    DriverFixture f;
    UBYTE dest = 0;
    cSenderRecorder* rec = nullptr;
    Bench()
    {
        // Goes up from 40 and stops at the first destination whose recipient is not valid, so no
        // working recipient is replaced. dest and rec are set together, and a set rec ends the
        // loop.
        for (int d = 40; d < kRegistryDestCount && !rec; ++d)
            if (!f.Hub().mRecipients[d]->IsValid())
            {
                dest = UBYTE(d);
                rec = f.Hub().InstallRecipient(d, std::make_unique<cSenderRecorder>());
            }
    }
    // Channel and mix are always 0, so tests vary only parameter and value. Msg(13, 2) is the
    // bytes dest, dest, 13, 0, 0, 2, 0, with the value low byte first.
    cCMNetMessage Msg(UBYTE param, UWORD value) { return Param7(dest, param, 0, 0, value); }
};

// Sender pointers with no object behind them, good only for comparing. The factor 64 keeps them
// distinct and aligned: Fake(1) is address 64, Fake(2) is 128.
cCMNetObject* Fake(uintptr_t n) { return reinterpret_cast<cCMNetObject*>(n * 64); }
}  // namespace

class tst_deferredqueue : public QObject
{
    Q_OBJECT

private slots:
    void deliveredInPushOrderWithTheirSenders()
    {
        Bench b;
        cKoDriverBase s1(CMNET_OBJ_SCAN_NONE), s2(CMNET_OBJ_SCAN_NONE), s3(CMNET_OBJ_SCAN_NONE);
        cDeferredMessageQueue q;
        q.PushMessage(b.Msg(12, 1), &s1);
        // The same bytes that Msg(13, 2) would build, so the raw push can be checked against a
        // built message below.
        const UBYTE raw[7] = {b.dest, b.dest, 13, 0, 0, 2, 0};
        q.PushData(raw, 7, TD_MT_PARAM, &s2);
        q.PushMessage(b.Msg(14, 3), &s3);
        // Pushing alone delivers nothing; all three entries wait for the flush.
        QCOMPARE(b.rec->got.size(), 0);
        QCOMPARE(int(q.Size()), 3);
        q.Flush();
        QCOMPARE(b.rec->got, (QList<QByteArray>{Bytes(b.Msg(12, 1)), Bytes(b.Msg(13, 2)), Bytes(b.Msg(14, 3))}));
        QCOMPARE(b.rec->senders, (QList<cCMNetObject*>{&s1, &s2, &s3}));
        // A flush also reaches the network: one frame per message, 0xF7 followed by the seven
        // message bytes, in the same order as the recipient saw them.
        QCOMPARE(b.f.network.frames(), (QList<QByteArray>{Bytes({0xF7, b.dest, b.dest, 12, 0, 0, 1, 0}),
                                                          Bytes({0xF7, b.dest, b.dest, 13, 0, 0, 2, 0}),
                                                          Bytes({0xF7, b.dest, b.dest, 14, 0, 0, 3, 0})}));
        QCOMPARE(int(q.Size()), 0);
        // The queue is empty by now, so a second flush must leave the count at 3 and not deliver
        // the batch again.
        q.Flush();
        QCOMPARE(b.rec->got.size(), 3);
    }

    void emptyFlushDeliversNothing()
    {
        Bench b;
        cDeferredMessageQueue q;
        q.Flush();
        q.FlushToNetwork();
        QCOMPARE(b.rec->got.size(), 0);
        QCOMPARE(b.f.network.count(), 0);
    }

    // A pushed message keeps its framing flag, tag and type. Raw data gets the type passed with
    // it, and framing flag 0 and tag 0.
    void pushesKeepTheirForm()
    {
        Bench b;
        cDeferredMessageQueue q;
        cCMNetMessage typed = ParamMessage(b.dest, {20, 1, 2, 3, 4, 5, 6}, 12, 1);
        typed.SetTag(0xDEADBEEF);
        q.PushMessage(typed, Fake(1));
        const UBYTE raw[3] = {1, 2, 3};
        q.PushData(raw, 3, 17, Fake(2));
        // Empties the record after the pushes, so that the two messages counted below can only
        // come from the flush.
        b.f.network.clear();
        q.FlushToNetwork();
        // Message objects are read here instead of raw frames, because type, tag and framing flag
        // have to be compared as well as the bytes.
        const QList<cCMNetMessage> sent = b.f.network.messages();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(Bytes(sent[0]), Bytes(typed));
        QCOMPARE(int(sent[0].GetFramingFlag()), 1);
        QCOMPARE(sent[0].GetTag(), ULONG(0xDEADBEEF));
        QCOMPARE(int(sent[0].GetType()), int(TD_MT_PARAM));
        QCOMPARE(Bytes(sent[1]), Bytes({1, 2, 3}));
        QCOMPARE(int(sent[1].GetType()), 17);
        QCOMPARE(int(sent[1].GetFramingFlag()), 0);
        QCOMPARE(sent[1].GetTag(), ULONG(0));
        // Network only: no recipient saw them.
        QCOMPARE(b.rec->got.size(), 0);
    }

    void pushDuringDeliveryLeavesAtTheNextFlush()
    {
        Bench b;
        cDeferredMessageQueue q;
        int calls = 0;
        b.rec->onMessage = [&](cCMNetMessage&)
        {
            // Only the first delivery pushes. Message 20 queues message 30, then 21 arrives and
            // the flush ends with one entry left; the second flush delivers 30, and as calls is 2
            // by then, nothing new is queued.
            if (calls++ == 0)
                q.PushMessage(b.Msg(30, 9), Fake(3));
        };
        q.PushMessage(b.Msg(20, 1), Fake(1));
        q.PushMessage(b.Msg(21, 2), Fake(2));
        q.Flush();
        QCOMPARE(b.rec->got, (QList<QByteArray>{Bytes(b.Msg(20, 1)), Bytes(b.Msg(21, 2))}));
        QCOMPARE(int(q.Size()), 1);
        q.Flush();
        QCOMPARE(b.rec->got.size(), 3);
        QCOMPARE(b.rec->got.last(), Bytes(b.Msg(30, 9)));
        QCOMPARE(b.rec->senders.last(), Fake(3));
    }

    void entriesLeftAtDestructionAreDropped()
    {
        Bench b;
        {
            // The inner scope destroys a queue that still holds two entries. Had its destructor
            // flushed them, the counts at the end would not be 0.
            cDeferredMessageQueue q;
            q.PushMessage(b.Msg(20, 1), Fake(1));
            q.PushMessage(b.Msg(21, 1), Fake(1));
        }
        cDeferredMessageQueue q;
        q.PushMessage(b.Msg(22, 1), Fake(1));
        // The second way to lose entries: after Clear the flush finds nothing to send.
        q.Clear();
        q.Flush();
        QCOMPARE(b.rec->got.size(), 0);
        QCOMPARE(b.f.network.count(), 0);
    }

    void capacitySurvivesFlushes()
    {
        Bench b;
        cDeferredMessageQueue q;
        for (int i = 0; i < 100; ++i)
            q.PushMessage(b.Msg(20, UWORD(i)), Fake(1));
        // Read once 100 entries are in, so later rounds of the same size need no more room. From
        // here on the capacity has to stay at this number after pushes, flushes and Clear alike.
        const size_t capacity = q.Capacity();
        q.Flush();
        QVERIFY(q.Capacity() >= capacity);
        for (int round = 0; round < 3; ++round)
        {
            for (int i = 0; i < 100; ++i)
                q.PushMessage(b.Msg(20, UWORD(i)), Fake(1));
            QCOMPARE(q.Capacity(), capacity);
            q.Flush();
            QCOMPARE(q.Capacity(), capacity);
        }
        q.PushMessage(b.Msg(20, 1), Fake(1));
        q.Clear();
        QCOMPARE(q.Capacity(), capacity);
        // 100 from the first flush and 3 times 100 from the rounds; the single entry removed by
        // Clear is not among them.
        QCOMPARE(b.rec->got.size(), 400);
    }

    void noHubNoDelivery()
    {
        Bench b;
        cDeferredMessageQueue q;
        q.PushMessage(b.Msg(20, 1), Fake(1));
        // The hub goes while an entry is still queued. The flush must then empty the queue without
        // delivering, and since the recorder belonged to the hub, only the queue and the network
        // are looked at afterwards.
        b.f.DeleteHub();
        q.Flush();
        QCOMPARE(int(q.Size()), 0);
        QCOMPARE(b.f.network.count(), 0);
    }

    // The GUI thread pushes while the dispatch thread flushes at its ticks:
    // everything arrives once, in push order.
    void pushedFromAnotherThreadWhileTicking()
    {
        Bench b;
        std::unique_ptr<cQueueOwner> owner;
        {
            // The owner is built under the global lock, and the scope releases the lock again
            // before the threads start.
            cCMNetLocker lock;
            owner = std::make_unique<cQueueOwner>();
        }
        b.f.StartThreads();
        constexpr int kCount = 2000;
        std::thread gui(
            [&]
            {
                // Each message carries its index as value, which lets frame i be checked for both
                // loss and order.
                for (int i = 0; i < kCount; ++i)
                    owner->Push(b.Msg(20, UWORD(i)));
            });
        gui.join();
        // The join only proves that all pushes are done; the last ones may still wait for a tick,
        // hence the timed wait.
        QTRY_COMPARE_WITH_TIMEOUT(b.f.network.count(), kCount, 10000);
        // The threads stop before the frames and the recorder's lists are read, because until then
        // the dispatch thread may still write to them.
        b.f.StopThreads();
        const QList<QByteArray> frames = b.f.network.frames();
        // The index is split low byte first: 300 is expected as 0x2C, 0x01, and the last one,
        // 1999, as 0xCF, 0x07.
        for (int i = 0; i < kCount; ++i)
            QCOMPARE(frames[i], Bytes({0xF7, b.dest, b.dest, 20, 0, 0, i & 0xFF, i >> 8}));
        QCOMPARE(b.rec->got.size(), kCount);
        for (cCMNetObject* s : b.rec->senders)
            QCOMPARE(s, static_cast<cCMNetObject*>(owner.get()));
        // Destruction takes the driver out of the hub, so it runs under the same lock as the
        // construction did.
        cCMNetLocker lock;
        owner.reset();
    }
};

QTEST_GUILESS_MAIN(tst_deferredqueue)
#include "tst_deferredqueue.moc"
