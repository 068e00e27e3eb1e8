// The responder hub: the destination-parameter table, the creation sequence,
// what reaches the responders, gang forwarding, and the online rule.
#include <QtTest>

#include <cstring>
#include <set>
#include <utility>

#include "drivers/responders/libraryresponder.h"
#include "drivers/responders/processingresponders.h"
#include "drivers/responders/sceneresponder.h"
#include "mirror/fx/fxtables.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/recipients/processing/fxrecipient.h"
#include "mirror/state/scene.h"
#include "protocol/wire/nvupdate.h"
#include "responderfixture.h"
#include "support/logcapture.h"

namespace
{
using tIs = bool (*)(cDestinationResponder*);
// Has the shape of tIs, so a table row can carry the expected responder class as a plain function
// pointer and creation() can check all rows in one loop.
template <class T>
bool Is(cDestinationResponder* r)
{
    // A pointer dynamic_cast yields null on a wrong dynamic type and also on a null r, so Is
    // returns false in both cases instead of failing.
    return dynamic_cast<T*>(r) != nullptr;
}

// The Delay program's "LockGlobal" parameter and its locked value.
UBYTE LockIndex() { return cFXRecipient::GetParameterIndexFromProgType(IFX_PROG_DELAY, IFX_PARAM_LOCKGLOBAL); }
// Takes the high 16 bits of the first range entry. An entry of 0x00010000, for example, would give
// 1.
UWORD LockedValue() { return UWORD(MakeFXParamRangeList(IFX_PARAM_LOCKGLOBAL).first() >> 16); }

// Everything an online request could change: the live state, the scene
// slots' flags, names and images, the user library slots.
QByteArray Digest(ResponderFixture& f)
{
    // Zero-filled to the full image size first, since WriteImage writes into the buffer it is
    // given and does not grow it.
    QByteArray d(NV_IMAGE_SIZE, 0);
    cScene::WriteImage(f.live(), reinterpret_cast<UBYTE*>(d.data()), NV_IMAGE_SIZE);
    // A slot whose scene object was never made reads as the object made
    // from it would (an image of zeros), without making 300 scenes of 128 KB
    // a row.
    for (UWORD i = 0; i < kNumSceneSlots; ++i)
    {
        // Flags and name come from the scene info and not from the scene object, so this part
        // works for slots that have no object yet.
        const sSceneInfo info = f.scenes()->GetSceneInfo(i);
        d += char(info.stored);
        d += char(info.hasFilter);
        d += QByteArray::fromStdString(info.name);
        const cScene* s = f.scenes()->FindScene(i);
        // Only the first 64 bytes of each image go in, and an absent scene adds 64 zeros. Both
        // cases therefore add the same length, and making an all-zero scene between two digests
        // does not count as a change.
        d += s ? Raw(s->Image(), 64) : QByteArray(64, 0);
    }
    for (size_t i = 0; i < cLibraryManagerRecipient::kUserSlots; ++i)
    {
        const cLibrary& l = f.libraries()->mSlots[i];
        d += char(l.IsValid());
        // Compares the library as raw bytes, so a change in its data shows up even when the valid
        // flag added just before stays the same.
        d += Raw(&l.Data(), sizeof(sLibrary));
    }
    return d;
}
}  // namespace

// Drives the responder hub through a ResponderFixture and checks three kinds of outcome: what goes
// out on the network, what the registered listeners are told, and what the recipients or live
// state hold afterwards. The fixture starts offline, where responders answer requests that have a
// sender and the gang responder copies changes to the other channels of a gang. The later tests
// switch it online to show that this stops. Some tests call the hub or a responder directly under
// cCMNetLocker, to pass a message type or sender of their own choosing.
class tst_responderhub : public QObject
{
    Q_OBJECT

    std::unique_ptr<ResponderFixture> f;

private slots:
    // Qt Test runs init and cleanup around each test function and each data row, so no gang,
    // stored scene or listener carries over from one to the next.
    void init() { f = std::make_unique<ResponderFixture>(); }
    void cleanup() { f.reset(); }

    void bitmap()
    {
        cDestParamBitmap b;
        QVERIFY(!b.IsSet(0, 0));
        QVERIFY(!b.IsSet(255, 255));
        b.Set(19, 42);
        QVERIFY(b.IsSet(19, 42));
        // The neighbouring parameter and the neighbouring destination must stay clear, which
        // catches an index that mixes up the two coordinates or is off by one bit.
        QVERIFY(!b.IsSet(19, 41));
        QVERIFY(!b.IsSet(18, 42));
        b.Clear(19, 42);
        QVERIFY(!b.IsSet(19, 42));
        b.SetDestination(200);
        QVERIFY(b.IsSet(200, 0));
        // Parameters 0 and 255 are the ends of destination 200's block. The two checks after this
        // one look at the bits directly before and after it, (199, 255) and (201, 0).
        QVERIFY(b.IsSet(200, 255));
        QVERIFY(!b.IsSet(199, 255));
        QVERIFY(!b.IsSet(201, 0));
        b.ClearDestination(200);
        QVERIFY(!b.IsSet(200, 31));
        b.SetAll();
        QVERIFY(b.IsSet(7, 200));
        b.ClearAll();
        QVERIFY(!b.IsSet(7, 200));
        // One bit for each of 256 destinations times 256 parameters is 65536 bits, or 8192 bytes
        // with nothing else stored in the object.
        QCOMPARE(sizeof(cDestParamBitmap), size_t(8192));
    }

    // The whole-state update notice: a short-form 7-byte message whatever
    // the message held before.
    void nvUpdateMessage()
    {
        // Starts from a long message of another type, filled with 0xAB and with its framing flag
        // set, so any length, byte, type or flag left over from before shows in the comparisons.
        cCMNetMessage m(395, 3);
        std::memset(m.GetData(), 0xAB, 395);
        m.SetFramingFlag(1);
        MakeNVUpdateMessage(m, NV_UPDATE_MIXERCONFIG);
        QCOMPARE(Bytes(m), Bytes({0, 0, 19, 3, 0, 0, 0}));
        QCOMPARE(int(m.GetType()), int(TD_MT_PARAM));
        QCOMPARE(int(m.GetFramingFlag()), 0);
        MakeNVUpdateMessage(m, 0x01020304);
        // The kind goes into bytes 3-6 with the lowest byte first, so 0x01020304 reads 4, 3, 2, 1
        // on the wire.
        QCOMPARE(Bytes(m), Bytes({0, 0, 19, 4, 3, 2, 1}));
    }

    // The gang responder's table holds exactly the gangable parameters.
    void gangTable()
    {
        std::set<std::pair<int, int>> expected;
        auto range = [&](int dest, int first, int last)
        {
            for (int p = first; p <= last; ++p)
                expected.insert({dest, p});
        };
        // Each call gives a destination and an inclusive parameter range. Gaps matter as much as
        // ranges: destination 19 skips parameter 42, the compressor side-chain source, and
        // destination 15 skips 19.
        range(7, 12, 16);
        range(7, 25, 25);
        range(12, 15, 15);
        range(14, 12, 17);
        range(15, 12, 18);
        range(15, 20, 22);
        range(17, 12, 26);
        range(18, 12, 14);
        range(19, 12, 41);
        range(19, 43, 48);
        range(20, 12, 13);
        // The gang responder is the sole filtered responder, which is why gangOnlineAndOwnMessages
        // can take entry 0 without searching for it.
        QCOMPARE(f->responders->FilteredResponders().size(), size_t(1));
        auto* gang = dynamic_cast<cGangManagerFilteredResponder*>(f->responders->FilteredResponders()[0]);
        QVERIFY(gang);
        QVERIFY(gang->IsOfflineOnly());
        // Walks all 65536 pairs, so a bit set by mistake fails just as a missing one does. The
        // message names the pair, since the loop itself would not show where it stopped.
        for (int d = 0; d < 256; ++d)
            for (int p = 0; p < 256; ++p)
                QVERIFY2(gang->Bitmap().IsSet(UBYTE(d), UBYTE(p)) == (expected.count({d, p}) == 1),
                         qPrintable(QStringLiteral("dest %1 param %2").arg(d).arg(p)));
    }

    void creation()
    {
        // The hub owns the responders through mResponderHub, and the fixture's responders pointer
        // refers to that same object. The cast brings both sides to one pointer type for the
        // comparison.
        QCOMPARE(static_cast<iEntryPointInterface*>(f->responders), f->hub()->mResponderHub.get());
        const std::pair<int, tIs> table[] = {
            {DEST_COMP, Is<cCompResponder>},
            {DEST_GATE, Is<cGateResponder>},
            {DEST_NAMECOLOUR, Is<cNameAndColourResponder>},
            {DEST_COPYPASTERESET, Is<cCopyPasteResetResponder>},
            {DEST_MIXER_CONFIG, Is<cMixerConfigResponder>},
            {DEST_MIXER, Is<cMixerResponder>},
            {DEST_SCENEMANAGER, Is<cSceneManagerResponder>},
            {DEST_LIBRARYMANAGER, Is<cLibraryManagerResponder>},
            {DEST_FX, Is<cFXResponder>},
            {DEST_MONITOR, Is<cMonitorResponder>},
            {DEST_INSERT, Is<cInsertResponder>},
            {DEST_RTA, Is<cRTAResponder>},
        };
        // Counting the filled destinations catches a responder registered at a place the table
        // does not list, which the loop over the table would miss.
        int filled = 0;
        for (int d = 0; d < kRegistryDestCount; ++d)
            filled += f->responders->Responder(UBYTE(d)) ? 1 : 0;
        QCOMPARE(filled, 12);
        for (const auto& [dest, is] : table)
        {
            cDestinationResponder* r = f->responders->Responder(UBYTE(dest));
            QVERIFY2(r && is(r), qPrintable(QString::number(dest)));
            QCOMPARE(int(r->GetDestination()), dest);
            // Each responder must work on the recipient the hub holds for its destination. With a
            // different object its answers would come from state the hub does not use.
            QCOMPARE(static_cast<void*>(r->GetRecipient()), static_cast<void*>(f->hub()->mRecipients[dest]));
            QCOMPARE(r->GetScanStyle(), CMNET_OBJ_SCAN_NONE);
            QCOMPARE(QByteArray(r->GetName()), QByteArray("cCMNetObject"));
        }
        QVERIFY(!f->responders->Responder(DEST_PEQ));
        QVERIFY(!f->responders->Responder(200));

        // Removing hands the responder over; setting again replaces.
        cDestinationResponder* rta = f->responders->RemoveResponder(DEST_RTA);
        // After removal the caller holds the responder, and the pointer stays valid until
        // SetResponder takes it back two steps later.
        QVERIFY(rta);
        QVERIFY(!f->responders->Responder(DEST_RTA));
        f->responders->SetResponder(rta);
        QCOMPARE(f->responders->Responder(DEST_RTA), rta);
        // The new responder is built before SetResponder runs, while the old one still exists, so
        // the two addresses must differ. From here on rta may be compared but not dereferenced.
        f->responders->SetResponder(new cRTAResponder());
        QVERIFY(f->responders->Responder(DEST_RTA) != rta);  // the old one is deleted (ASan)

        // Only the process's hub gets responders.
        LogCapture log;
        // A second network system beside the fixture's hub. Creation must return false, leave
        // mResponderHub empty and log the reason.
        cCMNetSystem other;
        QVERIFY(!CreateLocalResponders(other));
        QVERIFY(!other.mResponderHub);
        QVERIFY(log.contains("CreateLocalResponders - The hub is not the process's hub"));
    }

    // Only type-8 messages with a sender reach the responders; an unknown
    // destination reaches only the filtered responders, which have no bits
    // there.
    void whatReachesTheResponders()
    {
        f->listen(DEST_ROUTER, 13, "router");
        f->listen(DEST_ROUTER, 12, "router");
        // A side-chain source from the console: no local answer.
        f->deliver(Param7(DEST_COMP, 42, 5, 0, 9));
        QCOMPARE(f->told("router").size(), 0);
        // The same bytes handed to the hub with another type: ignored.
        cCMNetMessage typed = Param7(DEST_COMP, 42, 5, 0, 9);
        typed.SetType(TD_MT_SYNC);
        cSender sender;
        {
            // This call goes straight to the responders and bypasses the fixture's send, so the
            // test takes the network lock itself.
            cCMNetLocker lock;
            f->responders->EntrypointMessage(typed, &sender);
        }
        QCOMPARE(f->told("router").size(), 0);
        // Destination 200, offline, with a sender: no responder, no copy.
        f->makeGang(0, {3, 4}, 0xFFFFF);
        // The gang setup is cleared from the network log, so the count below covers the one
        // request. A count of 1 is the request itself, and a forwarded copy for channel 4 would
        // make it 2.
        f->network.clear();
        {
            LogCapture log;
            f->send(sender, ParamMessage(200, {20, 3, 0, 1, 0}));
        }
        QCOMPARE(f->network.count(), 1);
        QVERIFY(f->log.isEmpty());
        // With a sender it is answered.
        f->send(sender, Param7(DEST_COMP, 42, 5, 0, 9));
        QCOMPARE(f->told("router").size(), 1);
    }

    // Forwarding while offline: a change on one gang member goes out again for the others,
    // provided the parameter is gangable and the gang's selection covers it.
    void gangOffline()
    {
        // Channels 3, 4 and 5 share a gang whose selection contains the compressor alone. The
        // request names channel 3, so copies are due for 4 and 5.
        f->makeGang(1, {3, 4, 5}, ControlSelect(CONTROL_SELECT_COMPRESSOR));
        for (int c : {3, 4, 5})
            f->live().channels[c].comp.type = COMP_TYPE_OPTO;  // parameter 20 is the opto attack
        cSender driver;
        f->listenOn(DEST_COMP, 20, 3, "ch3");
        f->listenOn(DEST_COMP, 20, 4, "ch4");
        f->listenOn(DEST_COMP, 20, 5, "ch5");
        f->listen(DEST_COMP, 42, "side chain");
        f->network.clear();
        const UWORD value = 2;  // opto attack 0-2
        f->send(driver, Param7(DEST_COMP, 20, 3, 0, value));

        const QList<cCMNetMessage> out = f->network.messages();
        // The original comes first and the copies follow in channel order. They differ in byte 3,
        // the channel, while the value in bytes 5-6 stays 2.
        QCOMPARE(out.size(), 3);
        QCOMPARE(Bytes(out[0]), Bytes({19, 19, 20, 3, 0, 2, 0}));
        QCOMPARE(Bytes(out[1]), Bytes({19, 19, 20, 4, 0, 2, 0}));
        QCOMPARE(Bytes(out[2]), Bytes({19, 19, 20, 5, 0, 2, 0}));
        QCOMPARE(f->told("ch3").size(), 1);
        QCOMPARE(f->told("ch4").size(), 1);
        QCOMPARE(f->told("ch5").size(), 1);
        cRecipientBase* comp = f->hub()->mRecipients[DEST_COMP];
        // The copies must reach the recipient as well as the network, so channels 4 and 5 read
        // back the value that was sent for channel 3.
        QCOMPARE(comp->GetNVValueForParam(4, 0, 20, nullptr), ULONG(value));
        QCOMPARE(comp->GetNVValueForParam(5, 0, 20, nullptr), ULONG(value));

        // The side-chain source is never forwarded.
        f->network.clear();
        // Parameter 42 is the gap in the gang table, so the sole network message is the request
        // for channel 3, and its listener is told once.
        f->send(driver, Param7(DEST_COMP, 42, 3, 0, 7));
        QCOMPARE(f->network.count(), 1);
        QCOMPARE(f->told("side chain").size(), 1);

        // A selection without the compressor forwards nothing.
        f->makeGang(1, {3, 4, 5}, ControlSelect(CONTROL_SELECT_PEQ));
        f->network.clear();
        // Sends 1 where channel 4 still holds 2 from the first part, so an unwanted copy would
        // show in the value as well as in the network count.
        f->send(driver, Param7(DEST_COMP, 20, 3, 0, 1));
        QCOMPARE(f->network.count(), 1);
        QCOMPARE(comp->GetNVValueForParam(4, 0, 20, nullptr), ULONG(value));
    }

    // The two cases in which a gangable change is not forwarded: the system is online, or the
    // sender is the gang responder itself.
    void gangOnlineAndOwnMessages()
    {
        f->makeGang(1, {3, 4, 5}, ControlSelect(CONTROL_SELECT_COMPRESSOR));
        for (int c : {3, 4, 5})
            f->live().channels[c].comp.type = COMP_TYPE_OPTO;
        cRecipientBase* comp = f->hub()->mRecipients[DEST_COMP];
        const ULONG before = comp->GetNVValueForParam(4, 0, 20, nullptr);
        f->setOffline(false);
        f->network.clear();
        // Adding 1 modulo 3 stays within the attack range 0-2 and differs from the old value. With
        // 2 before, 0 is sent, so a copy to channel 4 could not go unnoticed.
        f->send(Param7(DEST_COMP, 20, 3, 0, UWORD((before + 1) % 3)));
        QCOMPARE(f->network.count(), 1);
        QCOMPARE(comp->GetNVValueForParam(4, 0, 20, nullptr), before);

        // Offline, a message whose sender is the gang responder itself.
        f->setOffline(true);
        cFilteredResponder* gang = f->responders->FilteredResponders()[0];
        cCMNetMessage own = Param7(DEST_COMP, 20, 3, 0, UWORD((before + 2) % 3));
        {
            cCMNetLocker lock;
            // The gang responder sends its copies under its own name. If it forwarded those too,
            // each copy would set off further copies among the gang's channels.
            gang->FilterMessage(own, gang);
        }
        QCOMPARE(comp->GetNVValueForParam(4, 0, 20, nullptr), before);
        // From anyone else it is forwarded.
        {
            cCMNetLocker lock;
            cSender other;
            gang->FilterMessage(own, &other);
        }
        QCOMPARE(comp->GetNVValueForParam(4, 0, 20, nullptr), ULONG((before + 2) % 3));
    }

    // Online only the mixer responder answers, and a copy only fills the
    // local buffer: every other request changes exactly what it changes with
    // no responders at all.
    void onlineNothingAnswers_data()
    {
        QTest::addColumn<QByteArray>("request");
        // Each row keeps the wire bytes, not the message object. The message type is not among
        // those bytes, so the test passes TD_MT_PARAM again when it rebuilds the message.
        auto add = [](const char* name, const cCMNetMessage& m) { QTest::newRow(name) << Bytes(m); };
        add("comp side chain", Param7(DEST_COMP, 42, 5, 0, 9));
        add("gate side chain", Param7(DEST_GATE, 19, 5, 0, 9));
        add("insert", Param7(DEST_INSERT, 13, 2, 0, 0, QByteArray(16, 0)));
        QByteArray name("ONLINE");
        name.append('\0');
        add("name", Param7(DEST_NAMECOLOUR, 12, 0, 3, 0, name));
        add("mixer config", ParamLong(DEST_MIXER_CONFIG, 12, 4));
        add("tap tempo", ParamLong(DEST_MONITOR, 34, 500));
        add("fx lock", Param7(DEST_FX, 12, 2, LockIndex(), LockedValue()));
        add("rta status", Param7(DEST_RTA, 27, 1, 0, 0));
        add("paste", Param7(DEST_COPYPASTERESET, 16, CPR_TYPE_PEQ, 0, 2));
        add("reset", Param7(DEST_COPYPASTERESET, 17, CPR_TYPE_PEQ, 0, 2));
        add("reset scene", Param7(DEST_COPYPASTERESET, 17, CPR_TYPE_SCENE, 0, 7));
        add("scene store", Param7(DEST_SCENEMANAGER, 12, 4, 0, 0));
        add("scene recall", Param7(DEST_SCENEMANAGER, 19, 4, 0, 0));
        add("scene delete", Param7(DEST_SCENEMANAGER, 23, 4, 0, 0));
        QByteArray sceneName("Verse");
        sceneName.append('\0');
        add("scene rename", Param7(DEST_SCENEMANAGER, 24, 4, 0, 0, sceneName));
        add("mix reset", ParamLong(DEST_SCENEMANAGER, 29, 0));
        add("filter pull", ParamLong(DEST_SCENEMANAGER, 34, 4));
        add("status", Param7(DEST_SCENEMANAGER, 36, 0, 0, 0));
        QByteArray libName("Vox");
        libName.append('\0');
        add("library store", Param7(DEST_LIBRARYMANAGER, 25, 1, LIB_TYPE_INPUT_CHANNEL, 0, libName));
        add("library rename", Param7(DEST_LIBRARYMANAGER, 24, 0, 0, 0, libName));
        add("library overwrite", Param7(DEST_LIBRARYMANAGER, 27, 1, 0, 0));
        add("library delete", Param7(DEST_LIBRARYMANAGER, 29, 0, 0, 0));
        add("library recall", Param7(DEST_LIBRARYMANAGER, 22, 1, 0, 0));
        add("preset recall", Param7(DEST_LIBRARYMANAGER, 12, 1, 0, 0));
    }
    void onlineNothingAnswers()
    {
        QFETCH(QByteArray, request);
        // A stored scene and library give the requests something to act on.
        {
            // Scene 4, library slot 0 and the PEQ copy buffer are filled by direct calls, with the
            // network lock held because no message carries these changes.
            cCMNetLocker lock;
            cScene* s = f->scenes()->GetScene(4);
            *s = f->Template();
            s->SetValid(true);
            cLibrary& l = f->libraries()->mSlots[0];
            QVERIFY(cLibraryManagerResponder::StoreLibraryFromChannel(&l, LIB_TYPE_PEQ, 1, "Lib"));
            l.SetValid(true);
            f->copyPasteReset()->CopyToBuffer(CPR_TYPE_PEQ, 1);
        }
        f->live().fx[2].progType = 35;
        // The fx lock row sends this same value for this same program and parameter, so storing it
        // again leaves the parameter as it is.
        f->live().fx[2].params[LockIndex()] = LockedValue();
        f->setOffline(false);
        const UBYTE dest = UBYTE(request[1]);
        // Listeners go on after the setup, over the request's own destination and several others.
        // Where dest repeats one of the fixed numbers its listeners are added twice, but both runs
        // count them alike.
        for (int d : {0, int(dest), 11, 23, 52, 37, 7})
            for (size_t p = 0; p < f->hub()->mRecipients[d]->NumParams(); ++p)
                f->listen(UBYTE(d), UBYTE(p), QStringLiteral("any"));
        cCMNetMessage m(reinterpret_cast<const UBYTE*>(request.constData()), ULONG(request.size()), TD_MT_PARAM);

        // Without responders first, then the same request again with them.
        std::unique_ptr<iEntryPointInterface> responders = std::move(f->hub()->mResponderHub);
        // With mResponderHub moved out, this run shows what the recipients do on their own. The
        // local unique_ptr keeps the responders alive, so f->responders is still valid when they
        // are moved back.
        f->send(m);
        f->hub()->mResponderHub = std::move(responders);
        const QByteArray alone = Digest(*f);
        const qsizetype toldAlone = f->log.size();
        // Only the log is cleared between the runs. The state stays as the first run left it, so
        // the second run must repeat the same result and add nothing to it.
        f->log.clear();
        f->send(m);
        // An answer from a responder would add calls to the log even if it left the state alone,
        // so the count is checked as well as the digest.
        QCOMPARE(f->log.size(), toldAlone);
        QVERIFY(Digest(*f) == alone);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_responderhub)
#include "tst_responderhub.moc"
