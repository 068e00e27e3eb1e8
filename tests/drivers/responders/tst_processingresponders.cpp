// The offline responders of processing and mixer destinations: side chains,
// inserts, names, mixer configuration, all sends of a mix, tap tempo, RTA
// status and copy/paste/reset.
#include <QtTest>

#include <cstring>

#include "mirror/fx/fxtables.h"
#include "mirror/recipients/processing/fxrecipient.h"
#include "mirror/state/scene.h"
#include "responderfixture.h"
#include "support/logcapture.h"

namespace
{
// Looks up where the global lock control sits among the delay program's parameters, so the tests
// do not depend on a fixed position.
UBYTE LockIndex() { return cFXRecipient::GetParameterIndexFromProgType(IFX_PROG_DELAY, IFX_PARAM_LOCKGLOBAL); }
// The value is in the high 16 bits of a range entry, and the first entry is taken as "locked".
// tapTempo uses this value minus one as a setting that does not lock.
UWORD LockedValue() { return UWORD(MakeFXParamRangeList(IFX_PARAM_LOCKGLOBAL).first() >> 16); }
QByteArray Text(const char* s) { return QByteArray(s, int(std::strlen(s)) + 1); }
}  // namespace

// Each test puts the live state into a known condition, registers listeners under a label, sends a
// request and then checks both what the listeners were told and what the state holds. Labels are
// logged in order of arrival, which lets a test check the sequence too.
class tst_processingresponders : public QObject
{
    Q_OBJECT

    std::unique_ptr<ResponderFixture> f;

private slots:
    void init() { f = std::make_unique<ResponderFixture>(); }
    // Releases the old fixture before init constructs the next, so two never exist at once.
    void cleanup() { f.reset(); }

    void sideChains_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("source");
        QTest::addColumn<QByteArray>("routed");
        // Strip 5 keyed from itself is announced with router parameter 12 and source type 0. From
        // strip 9 it is parameter 13 with index 9 and type 13. The last two bytes name the target:
        // strip 5, then 36 for the compressor or 34 for the gate.
        QTest::newRow("comp own") << 19 << 42 << 5 << Bytes({11, 11, 12, 5, 0, 5, 36});
        QTest::newRow("comp other") << 19 << 42 << 9 << Bytes({11, 11, 13, 9, 13, 5, 36});
        QTest::newRow("gate own") << 15 << 19 << 5 << Bytes({11, 11, 12, 5, 0, 5, 34});
        QTest::newRow("gate other") << 15 << 19 << 9 << Bytes({11, 11, 13, 9, 13, 5, 34});
    }
    void sideChains()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, source);
        QFETCH(QByteArray, routed);
        // Both router parameters share one label, so an extra notice of the other kind would break
        // the exact comparison below.
        f->listen(DEST_ROUTER, 12, "router");
        f->listen(DEST_ROUTER, 13, "router");
        f->send(Param7(UBYTE(dest), UBYTE(param), 5, 0, UWORD(source)));
        QCOMPARE(f->told("router"), QList<QByteArray>{routed});
        const sNVRouting& route =
            dest == DEST_COMP ? f->live().channels[5].compSideChain : f->live().channels[5].gateSideChain;
        // For the strip's own signal the type 0 decides and the index is left unchecked.
        if (source != 5)
            QCOMPARE(int(route.index), source);
        QCOMPARE(int(route.type), source == 5 ? 0 : 13);
    }

    // Offline, a change to the level amplifier (8) or the bus compressor
    // (9), whose record the console gives no values, sets each of the
    // model's controls to its start value, in the model's own places of the
    // record: level amp make-up, peak, limit and R37 in the low bytes of W1
    // to W4 and A/B in the high byte of W3; bus ratio and threshold in the
    // low and high byte of W2, attack and release in those of W3, make-up
    // in W4.  The first model comes from the console; online the record
    // keeps what the console holds.
    void compStartValues_data()
    {
        QTest::addColumn<QList<int>>("models");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QList<int>>("words");  // W1 to W4 afterwards
        // The compressor is switched in on the first model; every other
        // model switches it out, Bus and Level Amp as well.
        QTest::addColumn<QList<QByteArray>>("in");  // what listeners of the In hear
        const QList<QByteArray> out{Bytes({19, 19, 12, 5, 0, 0, 0})};
        // Compare with the online row, which shows the record before the start values: W2 goes
        // from 0x7a8e to 0x3c18, threshold 0x3c (60) and ratio 0x18, and W3 from 0x7a00 to 0x0202.
        // W1 has no bus control and stays 0x553f.
        QTest::newRow("RMS to bus") << QList<int>{1, 9} << true << QList<int>{0x553f, 0x3c18, 0x0202, 0x8000} << out;
        // Only the model's own bytes change: W1 goes from 0x553f to 0x5532 and W2 from 0x7a8e to
        // 0x7a32, both keeping their high byte. W3 is cleared in both bytes, limit and A/B.
        QTest::newRow("RMS to level amp")
            << QList<int>{1, 8} << true << QList<int>{0x5532, 0x7a32, 0x0000, 0x8032} << out;
        QTest::newRow("16 VU to level amp")
            << QList<int>{4, 8} << true << QList<int>{0x0032, 0x0032, 0x0000, 0x8032} << out;
        QTest::newRow("opto to bus") << QList<int>{2, 9} << true << QList<int>{0x0000, 0x3c18, 0x0202, 0x8000} << out;
        // W1 keeps the 0x32 that the level amplifier wrote, since the bus model does not touch
        // that word. Two model changes give two In notices.
        QTest::newRow("level amp to bus")
            << QList<int>{1, 8, 9} << true << QList<int>{0x5532, 0x3c18, 0x0202, 0x8000} << (out + out);
        // The other order leaves the bus threshold 0x3c in the high byte of W2, because the level
        // amplifier writes only the low one.
        QTest::newRow("bus to level amp")
            << QList<int>{1, 9, 8} << true << QList<int>{0x5532, 0x3c32, 0x0000, 0x8032} << (out + out);
        QTest::newRow("online: RMS to bus")
            << QList<int>{1, 9} << false << QList<int>{0x553f, 0x7a8e, 0x7a00, 0x8000} << QList<QByteArray>{};
        QTest::newRow("online: 16 VU to level amp")
            << QList<int>{4, 8} << false << QList<int>{0x0000, 0x0000, 0x6ec0, 0x8000} << QList<QByteArray>{};
    }
    void compStartValues()
    {
        QFETCH(QList<int>, models);
        QFETCH(bool, offline);
        QFETCH(QList<int>, words);
        QFETCH(QList<QByteArray>, in);
        // The mode is set before anything is delivered, since the responders act on it.
        f->setOffline(offline);
        f->listenOn(DEST_COMP, 14, 5, "threshold");
        f->listenOn(DEST_COMP, 12, 5, "in");
        // A copy, not a reference, so that it still shows channel 6 as it was when the two are
        // compared at the end.
        const sNVComp other = f->live().channels[6].comp;
        f->deliver(Param7(DEST_COMP, 13, 5, 0, UWORD(models.first())));
        // Switched in first; otherwise the later check that the new model switches it out would
        // prove nothing.
        f->deliver(Param7(DEST_COMP, 12, 5, 0, 1));
        QCOMPARE(int(f->live().channels[5].comp.in), 1);
        // Drops the notices of the two deliveries, so only those of the model changes are counted.
        f->log.clear();
        // Starts at 1 because model 0 of the list was delivered above. The rest go out as
        // requests, one after the other.
        for (int i = 1; i < models.size(); ++i)
            f->send(Param7(DEST_COMP, 13, 5, 0, UWORD(models[i])));
        const sNVComp& comp = f->live().channels[5].comp;
        QCOMPARE(int(comp.type), models.last());
        const QList<int> held{comp.u.area.W1, comp.u.area.W2, comp.u.area.W3, comp.u.area.W4};
        QCOMPARE(held, words);
        // Switched out, online too (the console's record of a new model
        // has it out); offline the start values announce it.
        QCOMPARE(int(comp.in), 0);
        QCOMPARE(f->told("in"), in);
        // The bus threshold is announced as the console would: no sender,
        // the new value.
        if (offline && models.last() == 9)
            QCOMPARE(f->told("threshold").last(), Bytes({19, 19, 14, 5, 0, 60, 0}));
        // Channel 6 is untouched.
        QCOMPARE(std::memcmp(&f->live().channels[6].comp, &other, sizeof other), 0);
    }

    // Delivered again without a sender: the insert recipient applies that
    // copy (it leaves the one with a sender to the console) and tells every
    // listener, the requester included, once.
    void insert_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("offline") << true;
        QTest::newRow("online") << false;
    }
    void insert()
    {
        QFETCH(bool, offline);
        f->setOffline(offline);
        // The requester listens to the very parameter it sends, so the test can see whether it
        // gets its own change back, and whether only once.
        cProbe* requester = f->listenOn(DEST_INSERT, 13, 2, "requester");
        f->listenOn(DEST_INSERT, 13, 2, "other");
        QByteArray assignment(16, 0);
        assignment[12] = 5;  // insert setting
        assignment[13] = 1;  // insert in
        assignment[14] = 2;  // second setting
        // Cleared first, so that the values 1 and 5 can only come from the request.
        f->live().channels[2].insertIn = 0;
        f->live().channels[2].insertSetting = 0;
        cCMNetMessage m = Param7(DEST_INSERT, 13, 2, 0, 0, assignment);
        {
            // The request is sent directly from the probe, to make it the sender, and the lock is
            // taken here around that call.
            cCMNetLocker lock;
            requester->Send(m);
        }
        QCOMPARE(f->told("requester").size(), offline ? 1 : 0);
        QCOMPARE(f->told("other").size(), offline ? 1 : 0);
        // Online the state stays at 0 until the console answers, and nobody is told.
        QCOMPARE(int(f->live().channels[2].insertIn), offline ? 1 : 0);
        QCOMPARE(int(f->live().channels[2].insertSetting), offline ? 5 : 0);
    }

    void name()
    {
        f->listen(DEST_REGISTRY, 7, "name");
        f->send(Param7(DEST_NAMECOLOUR, 12, 0, 3, 0, Text("KICK")));
        // The name is announced through the registry, with strip 3 in byte 4 as in the request and
        // the text including its terminating zero.
        QCOMPARE(f->told("name"), QList<QByteArray>{Bytes({24, 0, 7, 0, 3, 0, 0, 'K', 'I', 'C', 'K', 0})});
        QCOMPARE(QByteArray(f->live().channels[3].name), QByteArray("KICK"));
    }

    void mixerConfig()
    {
        f->listen(DEST_REGISTRY, 19, "nv");
        const UBYTE groups = f->live().mixerConfig.config[MIXCFG_GROUPS];
        // Sends the group count that is already set. The notices are still expected, so an
        // unchanged value must not be skipped.
        f->send(ParamLong(DEST_MIXER_CONFIG, 12, groups));
        // The order matters as well as the number: the two base notices come first and the "nv"
        // one last.
        QCOMPARE(f->order(), (QStringList{"base1", "base2", "nv"}));
        QCOMPARE(f->log[0].bytes.mid(2, 5), Bytes({1, 3, 0, 0, 0}));
        QCOMPARE(f->log[1].bytes.mid(2, 5), Bytes({2, 3, 0, 0, 0}));
        QCOMPARE(f->log[2].bytes, Bytes({0, 0, 19, 3, 0, 0, 0}));
    }

    // All sends on for an FX-send mix: every capable send but the FX unit's
    // own return, each announced; online as well.
    void allSendsOn_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::newRow("offline") << true;
        QTest::newRow("online") << false;
    }
    void allSendsOn()
    {
        QFETCH(bool, offline);
        f->setOffline(offline);
        // Mix numbers count from channel 72: mix 0 is channel 72, mix 16 is channel 88 and mix 35
        // is channel 107.
        const UBYTE mix = 35;  // channel 107, the first FX send
        QCOMPARE(ChannelType(107), CH_TYPE_FX_SEND);
        QCOMPARE(ChannelType(64), CH_TYPE_FX_RET);
        // Both sends start in the opposite state: the unit's own return is assigned and must end
        // up off, channel 0 is unassigned and must end up on.
        f->live().sends[64][mix].flags |= NV_SEND_FLAG_ASSIGNED;
        f->live().sends[0][mix].flags &= UBYTE(~NV_SEND_FLAG_ASSIGNED);
        f->listen(DEST_MIXER, 13, "send");
        f->send(Param7(DEST_MIXER, 31, 0, mix, 0));

        // The expected number is counted from the compatibility table, by source type against FX
        // send, so it follows the table if that changes.
        int capable = 0;
        for (int i = 0; i < NV_NUM_CHANNELS; ++i)
            capable += (gSendCompatibility[ChannelType(unsigned(i))][CH_TYPE_FX_SEND] & SEND_HAS_ASSIGN) ? 1 : 0;
        const QList<QByteArray> told = f->told("send");
        // Guards against a table with hardly any capable sends, with which the comparison of
        // counts would pass but show little.
        QVERIFY(capable > 48);
        QCOMPARE(told.size(), capable);
        QVERIFY(told.contains(Bytes({7, 7, 13, 0, mix, 1, 0})));
        QVERIFY(told.contains(Bytes({7, 7, 13, 64, mix, 0, 0})));
        for (const QByteArray& m : told)
        {
            // Converted through UBYTE because char may be signed; a channel of 128 or more would
            // otherwise become a negative index.
            const int i = UBYTE(m[3]);
            QCOMPARE(m, Bytes({7, 7, 13, i, mix, i == 64 ? 0 : 1, 0}));
            QCOMPARE(bool(f->live().sends[i][mix].flags & NV_SEND_FLAG_ASSIGNED), i != 64);
        }
    }

    void allSendsPreOnGroupDoesNothing()
    {
        QCOMPARE(ChannelType(72), CH_TYPE_GROUP);
        f->listen(DEST_MIXER, 15, "pre");
        const QByteArray before = Snapshot(f->live());
        // Mix 0 is a group. The request must leave the whole live state as it was, not just stay
        // silent, hence the snapshot.
        f->send(Param7(DEST_MIXER, 32, 0, 0, 1));
        QVERIFY(f->told("pre").isEmpty());
        QVERIFY(Snapshot(f->live()) == before);
        // An aux takes it.
        QCOMPARE(ChannelType(88), CH_TYPE_AUX);
        f->send(Param7(DEST_MIXER, 32, 0, 16, 1));
        QVERIFY(!f->told("pre").isEmpty());
        QCOMPARE(f->told("pre").first().mid(0, 3), Bytes({7, 7, 15}));
        QCOMPARE(int(f->live().sends[0][16].flags & NV_SEND_FLAG_PRE), 1);
    }

    void tapTempo()
    {
        const UBYTE k = LockIndex();
        const UWORD locked = LockedValue();
        sNVFX* fx = f->live().fx;
        // Three units differ in one condition each: unit 2 runs program 35 and is locked, unit 3
        // runs it unlocked, and unit 4 has the locked value in the same place but runs another
        // program. Only unit 2 may take the tempo.
        fx[2].progType = 35;
        fx[2].params[k] = locked;
        fx[3].progType = 35;
        fx[3].params[k] = UWORD(locked - 1);
        fx[4].progType = 1;
        fx[4].params[k] = locked;
        // 11 marks the values as untouched; it differs from the 500 that is sent.
        for (int u : {2, 3, 4})
            fx[u].params[0] = fx[u].params[1] = 11;
        // 0x01F4 is 500. The 3 in the upper half must not reach the units, as the exact comparison
        // shows.
        f->send(ParamLong(DEST_MONITOR, 34, 0x000301F4));  // tempo 500 in the low 16 bits
        QCOMPARE(int(fx[2].params[0]), 500);
        QCOMPARE(int(fx[2].params[1]), 500);
        for (int u : {3, 4})
        {
            QCOMPARE(int(fx[u].params[0]), 11);
            QCOMPARE(int(fx[u].params[1]), 11);
        }

        // Locking unit 5 copies the global tempo in.
        fx[5].progType = 35;
        fx[5].params[k] = 0;
        fx[5].params[0] = fx[5].params[1] = 7;
        // Differs from the 500 tapped before and from the unit's own 7, so 640 can only have come
        // from the monitor word.
        f->live().monitorWord = 640;
        f->send(Param7(DEST_FX, 12, 5, k, locked));
        QCOMPARE(int(fx[5].params[0]), 640);
        QCOMPARE(int(fx[5].params[1]), 640);

        LogCapture log;
        // Unit 16 does not exist; the responder logs the index instead of using it.
        f->send(Param7(DEST_FX, 12, 16, k, locked));
        QVERIFY(log.contains("cFXResponder::EntrypointMessage - FX Index(Channel:16)  out of bounds"));
    }

    void rtaStatus()
    {
        // Delivered before the listener is registered, so that the log holds only answers to the
        // status request.
        f->deliver(Param7(DEST_RTA, 12, 1, 7, 2));  // follow mode 2, channel 7
        f->listen(DEST_RTA, 12, "rta");
        f->send(Param7(DEST_RTA, 27, 1, 0, 0));
        // The status comes back as an ordinary parameter 12 message, with the index, channel and
        // mode in the places where they were delivered.
        QCOMPARE(f->told("rta"), QList<QByteArray>{Bytes({52, 52, 12, 1, 7, 2, 0})});
        LogCapture log;
        f->send(Param7(DEST_RTA, 27, 2, 0, 0));
        // Still the one notice from before: an index out of range gets no answer, only a log line.
        QCOMPARE(f->told("rta").size(), 1);
        QVERIFY(log.contains("cRTARecipient::GetRTAStatus() - Out of range: RTAIndex:2 "));
    }

    void copyOnlineFillsTheBuffer()
    {
        f->setOffline(false);
        f->listen(DEST_COPYPASTERESET, 19, "reply");
        f->send(Param7(DEST_COPYPASTERESET, 15, CPR_TYPE_PEQ, 0, 1));
        // Online the copy is still remembered locally, by type and index, but the reply is left to
        // the console.
        QCOMPARE(f->copyPasteReset()->CopiedType(), ULONG(CPR_TYPE_PEQ));
        QCOMPARE(int(f->copyPasteReset()->CopiedIndex()), 1);
        QVERIFY(f->told("reply").isEmpty());
    }

    void pastePEQ()
    {
        f->live().channels[1].peq.bands[0].gain = 0x8123;
        f->live().channels[1].peq.bands[2].freq = 30000;
        // Checks that the two channels differ beforehand; if they were equal, the comparison at
        // the end would pass without any paste.
        QVERIFY(Raw(&f->live().channels[1].peq, sizeof(sNVPEQ)) != Raw(&f->live().channels[2].peq, sizeof(sNVPEQ)));
        f->listen(DEST_REGISTRY, 5, "data");
        f->listen(DEST_COPYPASTERESET, 19, "reply");
        f->listen(DEST_COPYPASTERESET, 20, "reply");
        f->send(Param7(DEST_COPYPASTERESET, 15, CPR_TYPE_PEQ, 0, 1));
        // Replies use the request's parameter plus 4: copy 15 gives 19, paste 16 gives 20 and
        // reset 17 gives 21. Then follow the type, the success flag and the index.
        QCOMPARE(f->told("reply"), QList<QByteArray>{Bytes({37, 37, 19, 1, 1, 1, 0})});
        f->log.clear();
        f->send(Param7(DEST_COPYPASTERESET, 16, CPR_TYPE_PEQ, 0, 2));
        // The data must arrive before the reply, so a listener that acts on the reply already has
        // the new settings.
        QCOMPARE(f->order(), (QStringList{"data", "reply"}));
        // The 7-byte head and a 336-byte data block.
        QCOMPARE(f->log[0].bytes.size(), 343);
        QCOMPARE(f->log[0].bytes.left(7), Bytes({0, 0, 5, 1, 0, 2, 0}));
        QCOMPARE(f->log[1].bytes, Bytes({37, 37, 20, 1, 1, 2, 0}));
        QCOMPARE(Raw(&f->live().channels[2].peq, sizeof(sNVPEQ)), Raw(&f->live().channels[1].peq, sizeof(sNVPEQ)));
    }

    void resetScene()
    {
        cScene* seven = f->scenes()->GetScene(7);
        *seven = f->Template();
        // Renamed and made valid so that the reset has visible work to do: the image must change
        // and the valid mark must go.
        seven->Rename("Old");
        seven->SetValid(true);
        f->listen(DEST_REGISTRY, 5, "data");
        f->listen(DEST_COPYPASTERESET, 21, "reply");
        f->send(Param7(DEST_COPYPASTERESET, 17, CPR_TYPE_SCENE, 0, 7));
        QCOMPARE(f->order(), (QStringList{"data", "reply"}));
        // Unlike the PEQ, a scene is announced by the head alone, without its data.
        QCOMPARE(f->log[0].bytes, Bytes({0, 0, 5, 15, 0, 7, 0}));
        QCOMPARE(f->log[1].bytes, Bytes({37, 37, 21, 15, 1, 7, 0}));
        // A reset scene counts as empty, although its image is filled with the defaults for the
        // box type.
        QVERIFY(!seven->IsValid());
        const cScene* defaults = f->scenes()->DefaultSceneForBox(BOX_TYPE_RO7);
        QVERIFY(Raw(seven->Image(), NV_IMAGE_SIZE) == Raw(defaults->Image(), NV_IMAGE_SIZE));
    }

    void pasteScene()
    {
        cScene* seven = f->scenes()->GetScene(7);
        *seven = f->Template();
        seven->Rename("Chorus");
        seven->SetValid(true);
        f->send(Param7(DEST_COPYPASTERESET, 15, CPR_TYPE_SCENE, 0, 7));
        f->listen(DEST_REGISTRY, 5, "data");
        f->listen(DEST_COPYPASTERESET, 20, "reply");
        f->send(Param7(DEST_COPYPASTERESET, 16, CPR_TYPE_SCENE, 0, 8));
        QCOMPARE(f->order(), (QStringList{"data", "reply"}));
        QCOMPARE(f->log[0].bytes, Bytes({0, 0, 5, 15, 0, 8, 0}));
        QCOMPARE(f->log[1].bytes, Bytes({37, 37, 20, 15, 1, 8, 0}));
        const cScene* eight = f->scenes()->GetScene(8);
        QVERIFY(eight->IsValid());
        QCOMPARE(eight->GetName(), std::string("Chorus"));
        // The paste copies the whole image, name included, and makes the target valid; scene 8 was
        // not prepared beforehand.
        QVERIFY(Raw(eight->Image(), NV_IMAGE_SIZE) == Raw(seven->Image(), NV_IMAGE_SIZE));
    }

    // A scene number without a scene (above 299) fails: reply 0, no data.
    // Kinds without a data block are refused with a reply.
    void refused_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("logged");
        // 300 is 0x012C, so the reply must carry 0x2C and 0x01; a number cut to one byte would
        // show up as 44.
        QTest::newRow("reset scene 300") << 17 << 15 << 300 << "EntrypointMessage, Scene Index out of range: 300";
        QTest::newRow("paste scene 300") << 16 << 15 << 300 << QString();
        QTest::newRow("paste preamp") << 16 << 10 << 2 << QString();
        QTest::newRow("reset preamp") << 17 << 10 << 2 << QString();
        QTest::newRow("paste scene filter") << 16 << 16 << 2 << QString();
        QTest::newRow("reset scene filter") << 17 << 16 << 2 << QString();
        // The kind can be pasted, but there is no channel 200, so here it is the target that is
        // refused.
        QTest::newRow("paste peq onto channel 200") << 16 << 1 << 200 << QString();
    }
    void refused()
    {
        QFETCH(int, param);
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(QString, logged);
        cScene* seven = f->scenes()->GetScene(7);
        *seven = f->Template();
        seven->SetValid(true);
        // A scene is copied first and then the row's own kind, so a paste is not refused merely
        // because nothing was ever copied.
        f->send(Param7(DEST_COPYPASTERESET, 15, CPR_TYPE_SCENE, 0, 7));
        f->send(Param7(DEST_COPYPASTERESET, 15, UBYTE(type), 0, type == CPR_TYPE_SCENE ? 7 : 1));
        f->listen(DEST_REGISTRY, 5, "data");
        f->listen(DEST_COPYPASTERESET, UBYTE(param + 4), "reply");
        LogCapture log;
        // Taken after the copies, so only the request under test can account for a difference.
        const QByteArray before = Snapshot(f->live());
        f->send(Param7(DEST_COPYPASTERESET, UBYTE(param), UBYTE(type), 0, UWORD(index)));
        QCOMPARE(f->told("reply"), QList<QByteArray>{Bytes({37, 37, param + 4, type, 0, index & 0xFF, index >> 8})});
        // A refusal gives a reply with flag 0 and nothing else: no data notice and no change in
        // the live state.
        QVERIFY(f->told("data").isEmpty());
        QVERIFY(Snapshot(f->live()) == before);
        if (!logged.isEmpty())
            QVERIFY(log.contains(logged));
    }
};

QTEST_GUILESS_MAIN(tst_processingresponders)
#include "tst_processingresponders.moc"
