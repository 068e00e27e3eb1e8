// The offline library-manager responder: store, overwrite, rename, delete and
// recall on the library-manager recipient's user slots.
#include <QtTest>

#include <cstring>

#include "drivers/responders/libraryresponder.h"
#include "mirror/state/library.h"
#include "responderfixture.h"
#include "support/logcapture.h"

namespace
{
// The length counts the terminating zero, so "Vox" gives four bytes. The zero is part of a valid
// request: storeRefused sends a name without it and expects a refusal.
QByteArray Text(const char* s) { return QByteArray(s, int(std::strlen(s)) + 1); }

// A library request: byte 3 the channel, 4 the library type, 5-6 the index.
cCMNetMessage LibraryRequest(UBYTE param, UBYTE channel, UBYTE type, UWORD index,
                             const QByteArray& extra = QByteArray())
{
    return Param7(DEST_LIBRARYMANAGER, param, channel, type, index, extra);
}

// Serialises the channel, so that comparisons run on stored bytes and not on struct padding. Bytes
// that SerialiseChannel leaves alone keep the 0xFF fill; with another fill they would differ from
// the record in storeTakesFirstFreeSlot.
QByteArray ChannelImage(const sNVChannel& c)
{
    QByteArray out(NV_CHANNEL_IMAGE_SIZE, char(0xFF));  // as in a record
    SerialiseChannel(c, reinterpret_cast<UBYTE*>(out.data()), NV_CHANNEL_IMAGE_SIZE);
    return out;
}
// The PEQ lies in two places of the image: 24 bytes at NV_CH_OFS_PEQ and two more at 172. A
// comparison without the second part would miss those two bytes.
QByteArray PEQ(const sNVChannel& c) { return ChannelImage(c).mid(NV_CH_OFS_PEQ, 24) + ChannelImage(c).mid(172, 2); }
QByteArray HPF(const sNVChannel& c) { return ChannelImage(c).mid(NV_CH_OFS_HPF, 4); }
}  // namespace

class tst_libraryresponder : public QObject
{
    Q_OBJECT

    std::unique_ptr<ResponderFixture> f;

    // A reference into the recipient's own array, so tests set up and inspect slots without
    // sending messages. The index is not checked.
    cLibrary& Slot(int i) { return f->libraries()->mSlots[size_t(i)]; }
    // Marks first to last, both included, as occupied without giving them content. With last below
    // first, as in Take(0, -1), nothing happens.
    void Take(int first, int last)
    {
        for (int i = first; i <= last; ++i)
            Slot(i).SetValid(true);
    }
    // Stores a library of channel's settings offline and returns its slot.
    int Store(UBYTE channel, UBYTE type, const char* name)
    {
        // The index goes out as 0 because the responder picks the slot itself.
        f->send(LibraryRequest(25, channel, type, 0, Text(name)));
        // The newest reply belongs to this store even if earlier ones are still logged. It relies
        // on the "stored" listener that init registers.
        const QByteArray reply = f->told("stored").last();
        // Byte 4 is the success flag and bytes 5-6 the slot, low byte first: 4 4 31 1 1 3 0 gives
        // slot 3. A refused store gives -1.
        return reply[4] == 1 ? ReadLE16(reinterpret_cast<const UBYTE*>(reply.constData()) + 5) : -1;
    }
    // Recall requests the library sent to the mirror.
    QList<cCMNetMessage> Recalls()
    {
        // Collects everything captured since the network was last cleared, so a test that counts
        // recalls after earlier traffic clears it first.
        QList<cCMNetMessage> out;
        for (const cCMNetMessage& m : f->network.messages())
            if (m[1] == DEST_REGISTRY && m[2] == PARAM_BASE_LIB_RECALL)
                out.append(m);
        return out;
    }

private slots:
    void init()
    {
        f = std::make_unique<ResponderFixture>();
        // Parameter 31 answers store, overwrite and rename alike; 30 answers a delete.
        f->listen(DEST_LIBRARYMANAGER, 31, "stored");
        f->listen(DEST_LIBRARYMANAGER, 30, "cleared");
    }
    // Destroys the fixture before init builds the next one. Without this, the assignment in init
    // would construct the new fixture while the old one still existed.
    void cleanup() { f.reset(); }

    void storeTakesFirstFreeSlot()
    {
        Take(0, 2);
        f->send(LibraryRequest(25, 1, LIB_TYPE_INPUT_CHANNEL, 0, Text("Vox")));
        const QList<QByteArray> told = f->told("stored");
        QCOMPARE(told.size(), 1);
        const QByteArray& reply = told[0];
        QCOMPARE(reply.size(), 395);
        // Channel 1, success 1, slot 3 as a low-first word. The 395 bytes are this 7-byte head and
        // a 388-byte library record.
        QCOMPARE(reply.left(7), Bytes({4, 4, 31, 1, 1, 3, 0}));
        const QByteArray record = reply.mid(7);
        QCOMPARE(record.mid(LIB_OFS_VERSION, 8), Bytes({1, 6, 1, 1, 4, 0, 0, 0}));
        QCOMPARE(int(record[LIB_OFS_TYPE]), 1);
        QCOMPARE(record.mid(LIB_OFS_NAME, 4), Text("Vox"));
        QCOMPARE(record.mid(LIB_OFS_CHANNEL, NV_CHANNEL_IMAGE_SIZE), ChannelImage(f->live().channels[1]));
        QCOMPARE(int(UBYTE(record[LIB_OFS_NAME_END + 2])), 0xFF);  // the serialiser's fill
        // The recipient holds it.
        QVERIFY(Slot(3).IsValid());
        QCOMPARE(QByteArray(Slot(3).Data().name), QByteArray("Vox"));
        // The record in the reply must be the slot's own image byte for byte, so listeners can
        // copy it instead of asking again.
        QCOMPARE(Raw(Slot(3).Image(), LIB_RECALL_MESSAGE_BYTES), record);
    }

    void storeRefused_data()
    {
        // The number of slots occupied from 0 upwards. With 3 there is plenty of room, so those
        // rows can fail only because of the request itself.
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("reply");
        // Byte 5 of a refusal tells the reason: 0 here, where all 512 user slots are occupied, and
        // 3 in the rows with a bad request.
        QTest::newRow("all taken") << 512 << 1 << 1 << Text("Vox") << Bytes({4, 4, 31, 1, 0, 0, 0});
        // One character too many: a name holds 16 characters and the terminating zero. Store
        // refuses the longer name, while rename cuts it.
        QTest::newRow("17 characters") << 3 << 1 << 1 << Text("ABCDEFGHIJKLMNOPQ") << Bytes({4, 4, 31, 1, 0, 3, 0});
        QTest::newRow("no terminator") << 3 << 1 << 1 << QByteArray("ABC") << Bytes({4, 4, 31, 1, 0, 3, 0});
        QTest::newRow("type 11") << 3 << 1 << 11 << Text("X") << Bytes({4, 4, 31, 1, 0, 3, 0});
        QTest::newRow("no channel") << 3 << 60 << 1 << Text("X") << Bytes({4, 4, 31, 60, 0, 3, 0});
        QTest::newRow("fx unit 8") << 3 << 8 << 8 << Text("Hall") << Bytes({4, 4, 31, 8, 0, 3, 0});
    }
    void storeRefused()
    {
        QFETCH(int, taken);
        QFETCH(int, channel);
        QFETCH(int, type);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, reply);
        Take(0, taken - 1);
        // A successful FX store also renames the live unit, as storeFX shows, so a refused one
        // must be seen to leave the units alone.
        const QByteArray fxNames = Raw(f->live().fx, sizeof f->live().fx);
        f->send(LibraryRequest(25, UBYTE(channel), UBYTE(type), 0, name));
        const QList<QByteArray> told = f->told("stored");
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].size(), 395);
        QCOMPARE(told[0].left(7), reply);
        // A refusal keeps the full length of 395 bytes, with zeros where the record would be.
        QCOMPARE(told[0].mid(7), QByteArray(388, 0));
        // Slot number "taken" is the lowest free one, where a store would have landed. At 512
        // there is no such user slot to look at.
        if (taken < 512)
            QVERIFY(!Slot(taken).IsValid());
        QVERIFY(Raw(f->live().fx, sizeof f->live().fx) == fxNames);
    }

    void storeFX()
    {
        // For an FX library the channel byte selects the FX unit, here unit 2. Its live name is
        // set as well as the copy inside the record.
        const int slot = Store(2, LIB_TYPE_FX, "Hall");
        QCOMPARE(slot, 0);
        QCOMPARE(QByteArray(f->live().fx[2].name), QByteArray("Hall"));
        QCOMPARE(QByteArray(Slot(0).Data().data.fx.name), QByteArray("Hall"));
        QCOMPARE(int(Slot(0).Data().type), int(LIB_TYPE_FX));
    }

    void overwriteAndRename()
    {
        LogCapture log;
        // An empty slot has type 0.
        f->send(LibraryRequest(27, 1, 0, 5));
        QCOMPARE(f->told("stored").last().left(7), Bytes({4, 4, 31, 1, 0, 5, 0}));
        QVERIFY(log.contains("Unhandled library type!"));

        const int slot = Store(1, LIB_TYPE_PEQ, "Old");
        // Changes channel 4, while the library was stored from channel 1. Finding 0x8777 in the
        // slot proves that overwrite reads the channel named in its own request.
        f->live().channels[4].peq.bands[1].gain = 0x8777;
        f->send(LibraryRequest(27, 4, 0, UWORD(slot)));
        QCOMPARE(f->told("stored").last().left(7), Bytes({4, 4, 31, 4, 1, UBYTE(slot), 0}));
        QCOMPARE(int(Slot(slot).Data().data.channel.channel.peq.bands[1].gain), 0x8777);
        // Overwrite replaces the settings only. Name and type come from the slot, which is why the
        // request can carry type 0.
        QCOMPARE(QByteArray(Slot(slot).Data().name), QByteArray("Old"));
        QCOMPARE(int(Slot(slot).Data().type), int(LIB_TYPE_PEQ));

        // The 19 characters are cut to 16, "Brand new name 1", and the terminating zero makes the
        // 17 bytes compared below.
        f->send(LibraryRequest(24, 0, 0, UWORD(slot), Text("Brand new name 1234")));
        const QByteArray renamed = f->told("stored").last();
        QCOMPARE(renamed.left(7), Bytes({4, 4, 31, 0, 1, UBYTE(slot), 0}));
        QCOMPARE(renamed.mid(7 + LIB_OFS_NAME, 17), Text("Brand new name 1"));
        QCOMPARE(QByteArray(Slot(slot).Data().name), QByteArray("Brand new name 1"));

        f->send(LibraryRequest(24, 0, 0, 9, Text("X")));
        QCOMPARE(f->told("stored").last().left(7), Bytes({4, 4, 31, 0, 0, 9, 0}));
        QVERIFY(log.contains(" - Invalid library"));
    }

    void remove()
    {
        Take(5, 5);
        f->send(LibraryRequest(29, 0, 0, 5));
        QCOMPARE(f->told("cleared"), QList<QByteArray>{Bytes({4, 4, 0x1E, 0, 1, 5, 0})});
        QVERIFY(!Slot(5).IsValid());
        // 600 is 0x0258, whose low byte is 88, and 600 - 512 is 88 too. An index cut to a byte or
        // wrapped at 512 would delete slot 88, so that slot is occupied and must survive.
        Take(88, 88);
        f->send(LibraryRequest(29, 0, 0, 600));
        QCOMPARE(f->told("cleared").last(), Bytes({4, 4, 0x1E, 0, 0, 0x58, 0x02}));
        QVERIFY(Slot(88).IsValid());
    }

    // A PEQ library recalls the PEQ; the high-pass filter follows only with
    // its option; gang members follow.
    void recallPEQ_data()
    {
        QTest::addColumn<bool>("hpfOption");
        QTest::newRow("high-pass option clear") << false;
        QTest::newRow("high-pass option set") << true;
    }
    void recallPEQ()
    {
        QFETCH(bool, hpfOption);
        sNVChannel* ch = f->live().channels;
        ch[1].peq.bands[0].gain = 0x8123;
        ch[1].hpf.freq = 20000;
        const int slot = Store(1, LIB_TYPE_PEQ, "Bright");
        // The expected bytes are taken from channel 1 now; channel 2 then gets different values so
        // that the recall has something to change.
        const QByteArray peq = PEQ(ch[1]);
        const QByteArray hpf1 = HPF(ch[1]);
        ch[2].peq.bands[0].gain = 0x7000;
        ch[2].hpf.freq = 15000;
        const QByteArray hpf2 = HPF(ch[2]);
        f->makeGang(0, {2, 6}, ControlSelect(CONTROL_SELECT_PEQ));
        f->live().optionFlags.libraryFlags = hpfOption ? 0x08 : 0;
        f->network.clear();
        f->send(LibraryRequest(13, 2, 0, UWORD(slot)));

        const QList<cCMNetMessage> recalls = Recalls();
        // One message for channel 2 only, although gang member 6 changes as well: the gang is
        // followed in the local state, not by a second recall.
        QCOMPARE(recalls.size(), 1);
        QCOMPARE(recalls[0].GetLength(), ULONG(395));
        QCOMPARE(Bytes(recalls[0]).left(7), Bytes({0, 0, 4, 2, LIB_TYPE_PEQ, 0, 0}));
        QCOMPARE(PEQ(ch[2]), peq);
        QCOMPARE(HPF(ch[2]), hpfOption ? hpf1 : hpf2);
        QCOMPARE(PEQ(ch[6]), peq);
    }

    // An input library with the preamp option on a stereo input sets both
    // preamps of the pair.
    void recallInputOnStereoPair()
    {
        sNVData& live = f->live();
        const sNVRouting source = live.channels[10].inputSource;
        sNVPreamp* own = GetPreampForSocket(live, source.type, source.index);
        QVERIFY(own);
        own->gain = 0x1234;
        const int slot = Store(10, LIB_TYPE_INPUT_CHANNEL, "Kick");
        QVERIFY(Slot(slot).Data().data.channel.includePreamp);

        live.mixerConfig.stereo[0] |= 1;  // inputs 0 and 1 a stereo pair
        // The stereo bit alone is not enough: the channel table has to be rebuilt before
        // ChannelIsStereo and the recall see the pair.
        RebuildChannelTable(live);
        QVERIFY(ChannelIsStereo(0));
        const sNVRouting pair = live.channels[0].inputSource;
        sNVPreamp* left = GetPreampForSocket(live, pair.type, pair.index);
        sNVPreamp* right = GetPreampForSocket(live, pair.type, pair.index + 1u);
        // The pair must use other sockets than channel 10, or the gain written there could not be
        // told from the recalled one.
        QVERIFY(left && right && left != own && right != own);
        left->gain = right->gain = 0x2222;
        live.optionFlags.libraryFlags = 0x01;
        f->send(LibraryRequest(16, 0, 0, UWORD(slot)));
        QCOMPARE(int(left->gain), 0x1234);
        QCOMPARE(int(right->gain), 0x1234);
        const QList<cCMNetMessage> recalls = Recalls();
        QCOMPARE(recalls.size(), 1);
        QCOMPARE(Bytes(recalls[0]).mid(7 + LIB_OFS_PREAMP, 4), Bytes({0x34, 0x12, 0, 0}));
        QCOMPARE(int(recalls[0][7 + LIB_OFS_INCLUDE_PREAMP]), 1);

        // Without the option the preamps stay and the record says so.
        left->gain = right->gain = 0x2222;
        live.optionFlags.libraryFlags = 0;
        // Drops the first recall, so that Recalls()[0] below is the second.
        f->network.clear();
        f->send(LibraryRequest(16, 0, 0, UWORD(slot)));
        QCOMPARE(int(left->gain), 0x2222);
        QCOMPARE(Bytes(Recalls()[0]).mid(7 + LIB_OFS_PREAMP, 4), Bytes({0, 0x9C, 0, 0}));
        QCOMPARE(int(Recalls()[0][7 + LIB_OFS_INCLUDE_PREAMP]), 0);
    }

    void recallOther()
    {
        LogCapture log;
        // Writes the type straight into the slot to reach the recall path for a kind it does not
        // handle.
        Slot(7).Data().type = LIB_TYPE_USER_PERMISSIONS;
        Slot(7).SetValid(true);
        f->network.clear();
        f->send(LibraryRequest(19, 1, 0, 7));
        QVERIFY(log.contains("LIB_USERPERMISSIONS Unhandled"));
        QVERIFY(Recalls().isEmpty());
        // A slot that never held a library sends nothing, invalid or not.
        f->send(LibraryRequest(22, 1, 0, 8));
        QVERIFY(log.contains("HandleRecallMessage Calling invalid library!"));
        QVERIFY(Recalls().isEmpty());
        // Indexes beyond the getters' ranges find nothing.
        for (UBYTE param : {12, 13, 15})
            f->send(LibraryRequest(param, 1, 0, 700));
        QVERIFY(Recalls().isEmpty());
        // A factory preset is recalled as it stands.
        f->send(LibraryRequest(12, 1, 0, 0));
        // Factory preset 0 is slot 622 of the same array. Whether it holds a library depends on
        // the loaded presets, so the expected count follows its type.
        QCOMPARE(Recalls().size(), Slot(622).Data().type != LIB_TYPE_NONE ? 1 : 0);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_libraryresponder)
#include "tst_libraryresponder.moc"
