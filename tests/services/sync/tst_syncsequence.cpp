// The connect-time sync driven tick by tick on the test thread: ticks and
// replies by hand, requests captured by the recording network hook in place
// of the console link.
#include <QtTest>

#include <memory>

#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "protocol/wire/framing.h"
#include "services/sync/discoveryobject.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{
// The sync with its three reports recorded.
class cRecordingSync : public cCMNet2KoDiscoveryObjectBase
{
public:
    // The list is borrowed and must outlive the sync. Tests compare it as a whole, so a missing,
    // extra or misplaced report fails them.
    explicit cRecordingSync(int mode, QStringList* events) : cCMNet2KoDiscoveryObjectBase(mode), mEvents(events) {}
    void DiscoveryComplete(UBYTE box, ULONG hw, UBYTE feature, UBYTE maintenance, ULONG svn) override
    {
        // The revision is written in decimal: the default reply's 0x12345678 appears as 305419896.
        mEvents->append(
            QStringLiteral("complete %1 %2 %3 %4 %5").arg(box).arg(hw).arg(feature).arg(maintenance).arg(svn));
    }
    void SceneSyncComplete() override { mEvents->append(QStringLiteral("scene sync")); }
    void DiscoveryError(UBYTE code) override { mEvents->append(QStringLiteral("error %1").arg(code)); }

private:
    QStringList* mEvents;
};

// Told of the whole-state update; notes what the mirror held then.
class cUpdateListener : public cCMNetObject
{
public:
    cUpdateListener(DriverFixture& f, QStringList* events) : mFixture(f), mEvents(events) {}
    // Writes to the same list as the sync's reports, which lets a test check the order between the
    // notice and "scene sync". The mirror's name is read during the call, so it shows what was
    // loaded at that moment.
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        mEvents->append(QStringLiteral("update %1 mirror %2")
                            .arg(QString::fromLatin1(Bytes(msg).toHex(' ')))
                            .arg(QString::fromLatin1(mFixture.Live().name)));
    }

private:
    DriverFixture& mFixture;
    QStringList* mEvents;
};

// For replies that carry their own message type; replies of type 8, addressed by destination and
// parameter, come from Pull().
cCMNetMessage Typed(UBYTE type, const QByteArray& payload)
{
    cCMNetMessage m(reinterpret_cast<const UBYTE*>(payload.constData()), ULONG(payload.size()), type, 1);
    return m;
}

// The defaults describe a console that the sync accepts: box 7, hardware 1, feature 6, not busy.
// Tests override single fields to provoke a refusal or to tell stored values apart.
cCMNetMessage DiscoveryReply(UBYTE box = 7, UBYTE hw = 1, UBYTE feature = 6, UBYTE maintenance = 3,
                             ULONG svn = 0x12345678, UBYTE busy = 0, UBYTE extra = 0x5A)
{
    // Ten bytes is the least the sync takes; shortDiscoveryReply() covers fewer.
    QByteArray p(10, '\0');
    p[0] = char(box);
    p[1] = char(hw);
    p[2] = char(feature);
    p[3] = char(maintenance);
    // The revision lies little-endian in bytes 4 to 7, so 0x12345678 becomes 78 56 34 12.
    WriteLE32(reinterpret_cast<UBYTE*>(p.data()) + 4, svn);
    p[8] = char(busy);
    p[9] = char(extra);
    return Typed(TD_MT_DISCOVERY_REPLY, p);
}

// The reply's parameter is usually the request's plus one, such as 0x25 (37) answered by 38. Two
// pairs differ: destination 26 answers 0x20 with 28, and destination 29 answers 0x20 with 36. New
// rows must not assume the pattern.
cCMNetMessage Pull(UBYTE dest, UBYTE param) { return ParamMessage(dest, {param, 0, 0, 0, 0}); }

// One request of the sequence: the first bytes of its frame, and the reply
// that ends its wait (none for the filter).
struct sRequest
{
    // Compared with startsWith(), so for the 8198-byte filter frame only its six header bytes are
    // checked here. The size is compared separately.
    QByteArray prefix;
    int frameSize;
    // A factory instead of a stored message, so that each use gets a freshly built reply. It is
    // empty for the filter, and callers test it before calling.
    std::function<cCMNetMessage()> reply;
    // The value DiscoveryError() must receive when the wait runs out.
    int timeoutCode;  // -1: none awaited
    // The time-out fires on exactly this tick after the request; one tick earlier a reply is still
    // accepted.
    int waitTicks;
};

// The single table behind the sequence and time-out tests. List position is the order of sending,
// and tests address entries by index, for example 3 for the filter and 15 for the state request,
// so inserting a row shifts those. The codes don't follow the order: the two requests to
// destination 26 have 15 and 16 but come before 13 and 14.
QList<sRequest> Requests(int mode)
{
    const QByteArray zero4(4, '\0');
    // Frame sizes follow from the form: six header bytes plus the payload for 0x7F, always eight
    // for 0xF7. The filter's length bytes 0x00, 0x20 are 0x2000 = 8192.
    QList<sRequest> normal = {
        {Bytes({0x7F, 0x01, 0, 0, 0, 0}), 6, [] { return DiscoveryReply(); }, 4, 250},
        {Bytes({0x7F, 0x14, 0, 0, 0, 0}), 6, [] { return Typed(21, QByteArray(720, '\0')); }, 5, 250},
        {Bytes({0x7F, 0x0B, 2, 0, 0, 0, UBYTE(mode), 0}), 8,
         [] {
             return Typed(12, Bytes({1, 0}));
         },
         6, 250},
        {Bytes({0x7F, 0x0A, 0x00, 0x20, 0, 0}), 6 + 8192, nullptr, -1, 0},
        {Bytes({0x7F, 0x0D, 0, 0, 0, 0}), 6, [] { return Typed(14, QByteArray(8200, '\0')); }, 7, 500},
        {Bytes({0x7F, 0x0F, 0, 0, 0, 0}), 6, [] { return Typed(16, QByteArray(928, '\0')); }, 8, 250},
        {Bytes({0xF7, 2, 2, 0x20}) + zero4, 8, [] { return Pull(2, 33); }, 9, 500},
        {Bytes({0xF7, 4, 4, 0x25}) + zero4, 8, [] { return Pull(4, 38); }, 10, 500},
        {Bytes({0xF7, 4, 4, 0x27}) + zero4, 8, [] { return Pull(4, 40); }, 11, 500},
        {Bytes({0xF7, 4, 4, 0x29}) + zero4, 8, [] { return Pull(4, 42); }, 12, 500},
        {Bytes({0xF7, 0x1A, 0x1A, 0x26}) + zero4, 8, [] { return Pull(26, 39); }, 15, 500},
        {Bytes({0xF7, 0x1A, 0x1A, 0x20}) + zero4, 8, [] { return Pull(26, 28); }, 16, 500},
        {Bytes({0xF7, 0x1D, 0x1D, 0x20}) + zero4, 8, [] { return Pull(29, 36); }, 13, 500},
        {Bytes({0xF7, 0x1E, 0x1E, 0x20}) + zero4, 8, [] { return Pull(30, 33); }, 14, 500},
        {Bytes({0xF7, 2, 2, 0x24}) + zero4, 8, [] { return Pull(2, 37); }, 17, 250},
        {Bytes({0x7F, 0x03, 0, 0, 0, 0}), 6, [] { return Typed(4, QByteArray(16, '\0')); }, 18, 500},
    };
    if (mode == 2)
        return normal;
    // Editor sync: identity, users, mode, restricted filter, then the caches.
    return {normal[0], normal[1], normal[2], normal[3], normal[6], normal[7], normal[8], normal[9]};
}

// Ticks until the hook holds `count` requests; returns the ticks it took
// (at most `limit`).
int TickUntil(cCMNet2KoDiscoveryObjectBase& sync, cRecordingNetworkHook& net, int count, int limit = 5)
{
    // Ticks before it looks at the count, so the result is at least 1 even if the request is
    // already there. The count is a total since the bench was made, not the number of new
    // requests. -1 means that the limit passed without it.
    for (int t = 1; t <= limit; ++t)
    {
        sync.ActionTick();
        if (net.count() >= count)
            return t;
    }
    return -1;
}

}  // namespace

// Every test makes its own bench, so no state, captured request or event passes from one test or
// data row to the next. The state numbers compared below are those of DiscoveryState(): 0 is idle
// or timed out, 1 follows a refusal, and a reply moves a waiting state on by one.
class tst_syncsequence : public QObject
{
    Q_OBJECT

    struct sBench
    {
        // The order of the members matters. The sync is built from the fixture's hub and the
        // address of the event list, so it is declared after both and goes away before them.
        DriverFixture f;
        QStringList events;
        std::unique_ptr<cRecordingSync> sync;
        explicit sBench(int mode)
        {
            // Construction puts the sync's listings into the hub, as registrations() shows, so it
            // happens under the lock, as do the AddToInformList calls below.
            cCMNetLocker lock;
            sync = std::make_unique<cRecordingSync>(mode, &events);
        }
        ~sBench()
        {
            // Members are destroyed only after this body has ended and released the lock. The
            // explicit reset makes the sync go while the lock is still held.
            cCMNetLocker lock;
            sync.reset();
        }
        // Answers every request up to (not including) request `upTo`.
        void RunTo(int upTo, int mode)
        {
            // Leaves the sync just after the reply to request number `upTo`, with the next request
            // not yet seen. RunTo(2, 2) answers discovery and users; the caller then ticks until
            // the third request is out. It needs a fresh bench, since it calls Start() and counts
            // requests from zero.
            const QList<sRequest> requests = Requests(mode);
            sync->Start();
            for (int i = 0; i < upTo; ++i)
            {
                QVERIFY(TickUntil(*sync, f.network, i + 1) > 0);
                if (requests[i].reply)
                {
                    cCMNetMessage reply = requests[i].reply();
                    // The reply goes straight to the sync, past the hub, so the mirror does not
                    // see it. Tests that need the mirror or the routing use FromConsole() instead.
                    sync->EntrypointMessage(reply);
                }
            }
        }
    };

private slots:
    void initTestCase()
    {
        // Makes the two alias names known to Qt's type system, which looks up argument types by
        // their written name, for instance in queued connections.
        qRegisterMetaType<UBYTE>("UBYTE");
        qRegisterMetaType<ULONG>("ULONG");
    }

    void registrations()
    {
        // The nine rows from {2, 33, 0} on are the destination and parameter pairs that Requests()
        // answers through Pull(). A reply added there needs a listing here as well. The vectors
        // are compared element by element, so the order counts too.
        sBench b(2);
        const std::vector<sListing> expected = {
            {0, 3, 0},  {0, 14, 0}, {0, 15, 0}, {0, 16, 0},  {0, 18, 0},  {0, 27, 0},  {2, 33, 0},  {2, 37, 0},
            {4, 38, 0}, {4, 40, 0}, {4, 42, 0}, {26, 28, 0}, {26, 39, 0}, {29, 36, 0}, {30, 33, 0},
        };
        QCOMPARE(b.f.Listings(b.sync.get()), expected);
        QCOMPARE(b.sync->DiscoveryState(), 0);
        QCOMPARE(b.sync->Countdown(), SWORD(250));
        // Idle until started.
        for (int i = 0; i < 5; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.f.network.count(), 0);
    }

    // Mode 2: the 16 requests in order, each after one idle tick following
    // the previous reply; the update notice goes out locally with the state
    // image already in the mirror, then the scene sync completes.
    void normalSequence()
    {
        sBench b(2);
        // The listener is a local that the hub refers to, so it is taken off the list again before
        // this scope ends.
        cUpdateListener update(b.f, &b.events);
        {
            cCMNetLocker lock;
            b.f.Hub().AddToInformList(&update, DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
        }
        // Both flags start as the opposite of what mode 2 must leave behind, so the checks after
        // the first request can't pass by chance.
        b.f.Hub().mOffline = true;
        b.f.Hub().mEditorSync = true;
        auto* scenes = dynamic_cast<cSceneManagerRecipient*>(b.f.Recipient(DEST_SCENEMANAGER));
        QVERIFY(scenes);

        const QList<sRequest> requests = Requests(2);
        // Ticks from the previous reply to each request: one idle tick, then
        // the request (the judging tick after the discovery reply is taken
        // below; the filter follows the mode reply at once and needs none).
        const QList<int> ticks = {1, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
        b.sync->Start();
        // Start() only arms the sync; the first request goes out on the next tick.
        QCOMPARE(b.sync->DiscoveryState(), 3);
        for (int i = 0; i < requests.size(); ++i)
        {
            // The exact tick count together with the exact request count rules out two requests in
            // one tick as well as a late one.
            QCOMPARE(TickUntil(*b.sync, b.f.network, i + 1), ticks[i]);
            QCOMPARE(b.f.network.count(), i + 1);
            const QByteArray frame = b.f.network.frames().last();
            // Only twelve bytes go into the failure text, because the filter frame is over 8000
            // bytes long.
            QVERIFY2(frame.startsWith(requests[i].prefix), frame.left(12).toHex(' ').constData());
            QCOMPARE(frame.size(), requests[i].frameSize);
            if (i == 0)
            {
                // Start cleared the offline flag and set the editor-sync flag
                // to false, and told every recipient.
                QCOMPARE(b.f.Hub().mOffline.load(), false);
                QCOMPARE(b.f.Hub().mEditorSync.load(), false);
                QVERIFY(scenes->OnlineIgnore());
            }
            if (i == 15)
            {
                // The state image arrives through the hub: the mirror takes
                // it in the same dispatch in which the sync moves on.
                auto image = std::make_unique<cScene>();
                QVERIFY(LoadModelTemplate(7, *image));
                // A name found nowhere else in the test. When the listener reports it, the mirror
                // must already have held this image, not the fixture's earlier content.
                image->Rename("FROM CONSOLE");
                cCMNetMessage state(image->Image(), NV_IMAGE_SIZE, TD_MT_SYNC_REPLY, 1);
                QVERIFY(b.f.FromConsole(state));
                QCOMPARE(b.sync->DiscoveryState(), 47);
            }
            else if (requests[i].reply)
            {
                cCMNetMessage reply = requests[i].reply();
                b.sync->EntrypointMessage(reply);
            }
            if (i == 0)
            {
                // The reply alone reports nothing; it is stored, and the next tick judges it. That
                // extra tick is why the users request then needs only one more.
                QVERIFY(b.events.isEmpty());
                b.sync->ActionTick();  // judged
                QCOMPARE(b.events, QStringList{"complete 7 1 6 3 305419896"});
                QCOMPARE(b.f.Hub().GetBoxId(), UBYTE(7));
                QCOMPARE(b.f.Hub().BoxInfo().GetPatch(), UBYTE(3));
            }
        }
        // None of the later replies may report anything, so the discovery report is still the only
        // event after all 16 requests.
        QCOMPARE(b.events.size(), 1);
        b.sync->ActionTick();  // 47: the idle tick
        QCOMPARE(b.events.size(), 1);
        b.sync->ActionTick();  // complete
        // The seven bytes are the payload MakeNVUpdateMessage() builds for the value 1. The list
        // also fixes the order: the notice comes first, then the completion.
        QCOMPARE(b.events, (QStringList{"complete 7 1 6 3 305419896", "update 00 00 13 01 00 00 00 mirror FROM CONSOLE",
                                        "scene sync"}));
        QCOMPARE(b.sync->DiscoveryState(), 0);
        QCOMPARE(b.f.network.count(), 16);  // the notice stayed local
        // A finished sync must stay idle: further ticks neither send nor report again.
        for (int i = 0; i < 10; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.events.size(), 3);
        QCOMPARE(b.f.network.count(), 16);
        // Declared last, so it is released before the listener and the bench are destroyed;
        // ~sBench() takes the lock itself.
        cCMNetLocker lock;
        b.f.Hub().RemoveFromInformList(&update, DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    }

    // Both starting values are run because the flag must keep whatever it had; with one value a
    // sync that always sets it could pass.
    void editorSequence_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("offline before") << true;
        QTest::newRow("online before") << false;
    }
    // Mode 3: 8 requests, the restricted filter, no socket maps, MIDI strips,
    // USB lists, status or state; no update notice; the offline flag stays.
    void editorSequence()
    {
        QFETCH(bool, offline);
        sBench b(3);
        // Listens only to prove absence: an update notice would add a line to the events compared
        // at the end.
        cUpdateListener update(b.f, &b.events);
        {
            cCMNetLocker lock;
            b.f.Hub().AddToInformList(&update, DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
        }
        b.f.Hub().mOffline = offline;
        // Starts false so that the change to true after the first request is visible.
        b.f.Hub().mEditorSync = false;
        const QList<sRequest> requests = Requests(3);
        b.sync->Start();
        for (int i = 0; i < requests.size(); ++i)
        {
            QVERIFY(TickUntil(*b.sync, b.f.network, i + 1) > 0);
            const QByteArray frame = b.f.network.frames().last();
            QVERIFY2(frame.startsWith(requests[i].prefix), frame.left(12).toHex(' ').constData());
            // The prefix check covers just the frame header, so the filter's contents are scanned
            // here. Entry 3 is the filter in both modes.
            if (i == 3)
            {
                QCOMPARE(frame.size(), 6 + 8192);
                for (int p = 6; p < frame.size(); ++p)
                {
                    // Takes off the six header bytes: frame byte 70 is filter byte 64, the start
                    // of destination 2. Only the bytes outside the blocks are checked here;
                    // restrictedFilter() checks that the blocks themselves hold bits.
                    const int at = p - 6;
                    const bool inBlock = (at >= 64 && at < 96) || (at >= 128 && at < 192) || (at >= 1120 && at < 1152);
                    if (!inBlock && frame[p] != 0)
                        QFAIL(qPrintable(QStringLiteral("filter byte %1 set").arg(at)));
                }
            }
            if (i == 0)
            {
                QCOMPARE(b.f.Hub().mEditorSync.load(), true);
                QCOMPARE(b.f.Hub().mOffline.load(), offline);
                auto* scenes = dynamic_cast<cSceneManagerRecipient*>(b.f.Recipient(DEST_SCENEMANAGER));
                QVERIFY(!scenes->OnlineIgnore());
            }
            if (requests[i].reply)
            {
                cCMNetMessage reply = requests[i].reply();
                b.sync->EntrypointMessage(reply);
            }
        }
        b.sync->ActionTick();  // 29
        b.sync->ActionTick();  // complete
        QCOMPARE(b.events, (QStringList{"complete 7 1 6 3 305419896", "scene sync"}));
        // 600 ticks outlast the longest wait of 500, so a countdown left running would show up as
        // an extra event.
        for (int i = 0; i < 600; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.f.network.count(), 8);
        QCOMPARE(b.f.Hub().mOffline.load(), offline);
        QCOMPARE(b.events.size(), 2);
        cCMNetLocker lock;
        b.f.Hub().RemoveFromInformList(&update, DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    }

    // The busy rows show that a busy console is reported as such even when box and versions are
    // wrong as well. The other rows change one field at a time: boxes 1, 2, 3 and 7 pass, 0 and 4
    // do not, hardware must be 1 and feature 6, while maintenance and revision are free.
    void judging_data()
    {
        QTest::addColumn<int>("busy");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("feature");
        QTest::addColumn<int>("maintenance");
        // Unsigned, because 0xFEDCBA98 does not fit a signed 32-bit integer.
        QTest::addColumn<uint>("svn");
        QTest::addColumn<int>("code");  // -1: accepted
        QTest::addColumn<QString>("log");
        QTest::newRow("busy, versions match") << 1 << 7 << 1 << 6 << 1 << 1u << 2 << "Show Manager Busy";
        QTest::newRow("busy and wrong box") << 5 << 4 << 2 << 5 << 1 << 1u << 2 << "Show Manager Busy";
        QTest::newRow("box 4") << 0 << 4 << 1 << 6 << 1 << 1u << 0 << "Invalid Box Id";
        QTest::newRow("box 0") << 0 << 0 << 1 << 6 << 1 << 1u << 0 << "Invalid Box Id";
        QTest::newRow("hardware 2") << 0 << 7 << 2 << 6 << 1 << 1u << 1 << "Version mixmatch";
        QTest::newRow("feature 5") << 0 << 7 << 1 << 5 << 1 << 1u << 1 << "Version mixmatch";
        QTest::newRow("box 7, any maintenance and revision") << 0 << 7 << 1 << 6 << 200 << 0xFEDCBA98u << -1 << "";
        QTest::newRow("box 1") << 0 << 1 << 1 << 6 << 0 << 0u << -1 << "";
        QTest::newRow("box 2") << 0 << 2 << 1 << 6 << 9 << 7u << -1 << "";
        QTest::newRow("box 3") << 0 << 3 << 1 << 6 << 1 << 92418u << -1 << "";
    }
    void judging()
    {
        QFETCH(int, busy);
        QFETCH(int, box);
        QFETCH(int, hw);
        QFETCH(int, feature);
        QFETCH(int, maintenance);
        QFETCH(uint, svn);
        QFETCH(int, code);
        QFETCH(QString, log);
        LogCapture logs;
        sBench b(2);
        // Kept for the refused rows: a refusal must leave the hub's box as it was.
        const UBYTE boxBefore = b.f.Hub().GetBoxId();
        b.sync->Start();
        b.sync->ActionTick();
        cCMNetMessage reply =
            DiscoveryReply(UBYTE(box), UBYTE(hw), UBYTE(feature), UBYTE(maintenance), svn, UBYTE(busy), 0x21);
        b.sync->EntrypointMessage(reply);
        // Holds for refused rows too: the fields are stored when the reply arrives, before the
        // tick that judges it.
        QCOMPARE(b.sync->SvnRevision(), ULONG(svn));
        b.sync->ActionTick();
        if (code >= 0)
        {
            QCOMPARE(b.events, QStringList{QStringLiteral("error %1").arg(code)});
            QCOMPARE(logs.count(log), 1);
            QCOMPARE(b.sync->DiscoveryState(), 1);
            QCOMPARE(b.f.Hub().GetBoxId(), boxBefore);
            // 300 ticks go past the 250 of the discovery wait. After a refusal no time-out may
            // follow, and the discovery request remains the only one sent.
            for (int i = 0; i < 300; ++i)
                b.sync->ActionTick();
            QCOMPARE(b.events.size(), 1);
            QCOMPARE(b.f.network.count(), 1);
            return;
        }
        // Hardware 1 and feature 6 are written out because no other pair is accepted.
        QCOMPARE(b.events, QStringList{QStringLiteral("complete %1 1 6 %2 %3").arg(box).arg(maintenance).arg(svn)});
        cBoxInfo& info = b.f.Hub().BoxInfo();
        // Where each reply field ends up: box as model index, hardware as major, feature as minor,
        // maintenance as patch, revision as build number, and the tenth byte, here 0x21, as flag.
        QCOMPARE(info.GetModelIndex(), UBYTE(box));
        QCOMPARE(info.GetMajor(), ULONG(1));
        QCOMPARE(info.GetMinor(), UBYTE(6));
        QCOMPARE(info.GetPatch(), UBYTE(maintenance));
        QCOMPARE(info.GetBuildNumber(), ULONG(svn));
        QCOMPARE(info.GetFlag(), UBYTE(0x21));
        // State 6 is the step before the users request, which the next tick sends.
        QCOMPARE(b.sync->DiscoveryState(), 6);
    }

    // In the second row only the first byte is 0 and the next is 1, so the first byte decides. The
    // accepted reply in Requests() is the reverse, {1, 0}.
    void modeRefused_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("first byte 0") << Bytes({0, 1});
    }
    // A refusal ends the sequence at once, without a tick.
    void modeRefused()
    {
        QFETCH(QByteArray, payload);
        sBench b(2);
        b.RunTo(2, 2);
        QVERIFY(TickUntil(*b.sync, b.f.network, 3) > 0);
        QCOMPARE(b.sync->DiscoveryState(), 10);
        // Drops the discovery report, so that the list holds only what the refusal causes.
        b.events.clear();
        cCMNetMessage reply = Typed(TD_MT_FEATURE_SET_REPLY, payload);
        b.sync->EntrypointMessage(reply);
        QCOMPARE(b.events, QStringList{"error 3"});
        QCOMPARE(b.sync->DiscoveryState(), 1);
        for (int i = 0; i < 600; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.events.size(), 1);
        QCOMPARE(b.f.network.count(), 3);
    }

    // The filter is skipped because nothing is awaited after it. That leaves 15 waits in mode 2
    // and 7 in mode 3, each run twice, 44 rows in all. The row name counts requests from 1, the
    // data from 0.
    void timeouts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("request");
        QTest::addColumn<bool>("replyAt249");
        for (int mode : {2, 3})
        {
            const QList<sRequest> requests = Requests(mode);
            for (int i = 0; i < requests.size(); ++i)
            {
                if (!requests[i].reply)
                    continue;
                for (bool late : {false, true})
                    QTest::addRow("mode %d, request %d, %s", mode, i + 1, late ? "reply after 249 ticks" : "time-out")
                        << mode << i << late;
            }
        }
    }
    // Every wait times out on its 250th (or 500th) tick with its own code;
    // a reply handled after 249 ticks is accepted.
    void timeouts()
    {
        QFETCH(int, mode);
        QFETCH(int, request);
        QFETCH(bool, replyAt249);
        const sRequest r = Requests(mode)[request];
        sBench b(mode);
        b.RunTo(request, mode);
        QVERIFY(TickUntil(*b.sync, b.f.network, request + 1) > 0);
        b.events.clear();
        const int waitState = b.sync->DiscoveryState();
        // Stops one tick short of the limit: 249 ticks for a wait of 250, 499 for one of 500. The
        // countdown then stands at 250 - 249 = 1, or 500 - 499 = 1.
        for (int t = 1; t < r.waitTicks; ++t)
            b.sync->ActionTick();
        QCOMPARE(b.events, QStringList());
        QCOMPARE(b.sync->DiscoveryState(), waitState);
        QCOMPARE(b.sync->Countdown(), SWORD(1));
        if (replyAt249)
        {
            cCMNetMessage reply = r.reply();
            b.sync->EntrypointMessage(reply);
            QCOMPARE(b.sync->DiscoveryState(), waitState + 1);
            // Three ticks cover the idle tick and the next step, so an old countdown would have
            // fired by now. Only this wait's own code is looked for, since a good discovery reply
            // rightly adds its own report.
            for (int i = 0; i < 3; ++i)
                b.sync->ActionTick();
            QVERIFY(!b.events.contains(QStringLiteral("error %1").arg(r.timeoutCode)));
            return;
        }
        b.sync->ActionTick();
        QCOMPARE(b.events, QStringList{QStringLiteral("error %1").arg(r.timeoutCode)});
        // A time-out ends in state 0, unlike a refusal, which ends in 1.
        QCOMPARE(b.sync->DiscoveryState(), 0);
        const int sent = b.f.network.count();
        for (int i = 0; i < 600; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.events.size(), 1);
        QCOMPARE(b.f.network.count(), sent);
    }

    // A late discovery reply is logged with state 0; its fields still land.
    void lateDiscoveryReply()
    {
        LogCapture logs;
        sBench b(2);
        b.sync->Start();
        // One tick sends the request and 250 more use up its wait.
        for (int i = 0; i < 251; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.events, QStringList{"error 4"});
        cCMNetMessage reply = DiscoveryReply(3, 1, 6, 9, 77);
        b.sync->EntrypointMessage(reply);
        // The log line holds the sync's address, so the expected text is built at run time with
        // the same %p format.
        const QString expected = QStringLiteral("Unexpected TD_MT_DISCOVERY_REPLY this:%1 DiscoveryState():0")
                                     .arg(QString::asprintf("%p", static_cast<void*>(b.sync.get())));
        QCOMPARE(logs.count(expected), 1);
        QCOMPARE(b.sync->BoxId(), UBYTE(3));
        QCOMPARE(b.sync->MaintenanceVersion(), UBYTE(9));
        QCOMPARE(b.sync->SvnRevision(), ULONG(77));
        // The fields were stored, but in state 0 no tick judges them, so no "complete" follows.
        for (int i = 0; i < 5; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.events, QStringList{"error 4"});
    }

    // Replies out of their state are logged with the state and change nothing.
    void unexpectedReplies_data()
    {
        // Type 8 rows use destination and parameter to build a Pull() reply. The other rows go by
        // type alone, and their zeros there are not used.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<QString>("log");
        QTest::newRow("state image") << 4 << 0 << 0 << "Unexpected TD_MT_SYNC_REPLY DiscoveryState():7";
        QTest::newRow("feature set") << 12 << 0 << 0 << "Unexpected TD_MT_FEATURE_SET_REPLY mCurrentState:7";
        QTest::newRow("socket maps") << 14 << 0 << 0 << "Unexpected TD_MT_SOCKET_MAPPER_SYNC_REPLY DiscoveryState():7";
        QTest::newRow("midi") << 16 << 0 << 0 << "Unexpected TD_MT_MIDI_STRIP_SYNC_REPLY DiscoveryState():7";
        QTest::newRow("status") << 8 << 2 << 37 << "Unexpected PARAM_SCENEMANAGER_STATUS_PULL_REPLY DiscoveryState():7";
        QTest::newRow("scene cache") << 8 << 2 << 33
                                     << "Unexpected PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY DiscoveryState():7";
        QTest::newRow("fx lib") << 8 << 4 << 42
                                << "Unexpected PARAM_LIBRARYMANAGER_FACTORYLIB_FX_PULL_REPLY DiscoveryState():7";
        QTest::newRow("proc lib") << 8 << 4 << 40
                                  << "Unexpected PARAM_LIBRARYMANAGER_FACTORYLIB_PROC_PULL_REPLY DiscoveryState():7";
        QTest::newRow("lib cache") << 8 << 4 << 38
                                   << "Unexpected PARAM_LIBRARYMANAGER_LIBCACHE_PULL_REPLY DiscoveryState():7";
        QTest::newRow("drive info") << 8 << 26 << 39
                                    << "Unexpected STATE_WAITING_KXDRIVEINFO_PULL_REPLY DiscoveryState():7";
        QTest::newRow("usb host") << 8 << 26 << 28
                                  << "Unexpected STATE_WAITING_KXDRIVEINFO_PULL_REPLY DiscoveryState():7";
        QTest::newRow("stereo") << 8 << 29 << 36
                                << "Unexpected PARAM_KXD_HOST_STEREO_REC_REMOTE_PULL_REPLY DiscoveryState():7";
        QTest::newRow("multi") << 8 << 30 << 33
                               << "Unexpected PARAM_KXD_HOST_MULTI_REMOTE_PULL_REPLY DiscoveryState():7";
    }
    void unexpectedReplies()
    {
        QFETCH(int, type);
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(QString, log);
        sBench b(2);
        b.RunTo(1, 2);
        // The second request is out, so the sync waits in state 7 for the users reply, and each
        // reply in the table is the wrong one.
        QVERIFY(TickUntil(*b.sync, b.f.network, 2) > 0);
        QCOMPARE(b.sync->DiscoveryState(), 7);
        // Capturing starts only here, so the count covers just the reply under test.
        LogCapture logs;
        // The first payload byte is 1, which the feature-set wait would accept. The reply is thus
        // turned away for its state, not for its content.
        cCMNetMessage reply = type == 8 ? Pull(UBYTE(dest), UBYTE(param)) : Typed(UBYTE(type), Bytes({1, 1}));
        b.sync->EntrypointMessage(reply);
        QCOMPARE(logs.count(log), 1);
        QCOMPARE(b.sync->DiscoveryState(), 7);
    }

    // A discovery reply shorter than its ten bytes is logged and ignored:
    // nothing stored, no step; the wait then times out with code 4.
    void shortDiscoveryReply_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        QTest::newRow("1 byte") << 1;
        QTest::newRow("9 bytes") << 9;
    }
    void shortDiscoveryReply()
    {
        QFETCH(int, length);
        LogCapture logs;
        sBench b(2);
        b.sync->Start();
        b.sync->ActionTick();
        // The bytes that are present would pass the judging (box 7, hardware 1, feature 6), so the
        // length is the only ground for ignoring the reply. left() cuts the nine bytes down to the
        // row's length.
        cCMNetMessage reply = Typed(TD_MT_DISCOVERY_REPLY, Bytes({7, 1, 6, 1, 0x10, 0, 0, 0, 0}).left(length));
        b.sync->EntrypointMessage(reply);
        QCOMPARE(logs.count(QStringLiteral("Short TD_MT_DISCOVERY_REPLY Length:%1").arg(length)), 1);
        QCOMPARE(b.sync->BoxId(), UBYTE(0));
        QCOMPARE(b.sync->SvnRevision(), ULONG(0));
        QCOMPARE(b.sync->DiscoveryState(), 4);
        // The short reply must not restart the wait: 249 ticks stay quiet and the 250th reports
        // the time-out, counted from the request.
        for (int i = 1; i < 250; ++i)
            b.sync->ActionTick();
        QCOMPARE(b.events, QStringList());
        b.sync->ActionTick();
        QCOMPARE(b.events, QStringList{"error 4"});
    }

    // Through the hub: each reply reaches the sync by its registry row or
    // its recipient, not by hand.
    void repliesThroughTheHub()
    {
        sBench b(2);
        b.sync->Start();
        b.sync->ActionTick();
        // FromConsole() hands the message to the hub, so this also exercises the listings that
        // registrations() only reads.
        QVERIFY(b.f.FromConsole(DiscoveryReply(3)));
        QCOMPARE(b.sync->DiscoveryState(), 5);
        // The first tick judges the reply, the second sends the users request and leaves the sync
        // waiting in state 7.
        b.sync->ActionTick();
        b.sync->ActionTick();
        QCOMPARE(b.sync->DiscoveryState(), 7);
        cCMNetMessage users(UserBlock::kSize, TD_MT_USERS_SYNC_REPLY);
        // Built from a size and a type, so the typed form is set by hand, as Dirty() does in the
        // message tests.
        users.SetFramingFlag(1);
        QVERIFY(b.f.FromConsole(users));
        QCOMPARE(b.sync->DiscoveryState(), 8);
    }
};

// Needs no display and no event loop of its own, as the tests call ActionTick() themselves.
QTEST_GUILESS_MAIN(tst_syncsequence)
#include "tst_syncsequence.moc"
