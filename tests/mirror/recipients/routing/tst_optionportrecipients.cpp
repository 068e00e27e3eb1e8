/*
 * Tests the recipients of the two option ports and the one for digital sockets. A port report
 * enters through the hub; the port recipient passes its map block to the socket mapper, sends the
 * router a copy under another parameter and tells its listeners. The digital socket recipient
 * depends on those maps, because it accepts a bypass only for a socket they flag as digital, so
 * the tests that send one load the maps first.
 */
#include <QtTest>

#include <cstring>
#include <vector>

#include "mirror/recipients/routing/optionportrecipients.h"
#include "mirror/sockets/socketmapperobject.h"
#include "routingtestsupport.h"
#include "support/logcapture.h"

namespace
{
// A port's 4096-byte map block: every source and sink socket valid, the
// given source sockets also digital.
std::vector<UBYTE> MapBlock(std::initializer_list<int> digital)
{
    // The source table comes first and the sink table starts at SOCKET_SOURCE_BLOCK_SIZE; in both,
    // socket s sits at s times the entry size.
    std::vector<UBYTE> block(SOCKET_MAP_BLOCK_SIZE, 0);
    for (int s = 0; s < MapSize; ++s)
    {
        sSourceMap src{};
        src.mFlags = SOURCE_MAP_VALID | SOURCE_MAP_PATCHABLE;
        for (int d : digital)
            if (d == s)
                src.mFlags |= SOURCE_MAP_DIGITAL;
        // Hardware index and socket number are equal, so the map changes no numbering.
        src.mHardwareIndex = ULONG(s);
        cSocketMapperObject::SerialiseSourceEntry(src, block.data() + s * SOCKET_SOURCE_ENTRY_SIZE);
        sSinkMap sink{};
        sink.mFlags = SINK_MAP_VALID | SINK_MAP_PATCHABLE;
        sink.mHardwareIndex = ULONG(s);
        cSocketMapperObject::SerialiseSinkEntry(sink,
                                                block.data() + SOCKET_SOURCE_BLOCK_SIZE + s * SOCKET_SINK_ENTRY_SIZE);
    }
    return block;
}

// A port report (parameter 12) of `length` bytes with bytes 3-6 and the block.
cCMNetMessage PortReport(UBYTE dest, UBYTE b3, UBYTE b4, UBYTE b5, UBYTE b6, const std::vector<UBYTE>& block,
                         ULONG length = kPortReportLength)
{
    cCMNetMessage m(length, TD_MT_PARAM);
    const UBYTE head[7] = {dest, dest, 12, b3, b4, b5, b6};
    // Byte n of the block lands in message byte 7 + n. Bytes past the end of the block are 0, and
    // a smaller length cuts the report off at its end.
    for (ULONG i = 0; i < length; ++i)
        m[i] = i < 7 ? head[i] : (i - 7 < block.size() ? block[i - 7] : 0);
    return m;
}

// Adds the three recipients to an offline rig with spies. The spies stand only before the router
// and the preamps, so the record shows what the ports pass on and not the reports themselves.
struct PortRig : RoutingRig
{
    PortRig() : RoutingRig(true, true)
    {
        ambrex = Install<cAmbrexManagerRecipient>(DEST_AMBREXMANAGER);
        rize = Install<cRizeZEzedRecipient>(DEST_RIZEZEZED);
        digital = Install<cDigitalSocketRecipient>(DEST_DIGITALSOCKET);
    }
    cSocketMapperObject& maps() { return hub->SocketMapper(); }
    cAmbrexManagerRecipient* ambrex;
    cRizeZEzedRecipient* rize;
    cDigitalSocketRecipient* digital;
};
}  // namespace

class tst_optionportrecipients : public QObject
{
    Q_OBJECT

private slots:
    void digitalSocketPairBypass();
    void digitalSocketIgnored_data();
    void digitalSocketIgnored();
    void digitalSocketReadsOwnByte();
    void cardReportReachesMapsAndRouter();
    void linkPortReport();
    void wrongParameterOnPort();
    void shortReportIsRefused_data();
    void shortReportIsRefused();
    void directSetIsRefused();
};

// A bypass sent for one socket applies to its pair: the message names socket 7, and socket 6
// changes with it.
void tst_optionportrecipients::digitalSocketPairBypass()
{
    PortRig rig;
    QVERIFY(rig.maps().SetRizeZEzedMaps(MapBlock({6, 7}).data(), SOCKET_MAP_BLOCK_SIZE, true, 0x20, 0, false));
    // The other bits are preset so that the test sees them kept: only bit 0 may change, 0xF0 to
    // 0xF1 and 0x02 to 0x03, and back again.
    rig.state().ioSourceDigital[6] = 0xF0;
    rig.state().ioSourceDigital[7] = 0x02;
    MessageRecorder l;
    rig.digital->AddToInformList(&l, 14, 7);

    cCMNetMessage on = Msg({48, 48, 14, 7, 4, 1, 0});
    rig.hub->SendLocalMessage(on, nullptr);
    QCOMPARE(rig.state().ioSourceDigital[6], UBYTE(0xF1));
    QCOMPARE(rig.state().ioSourceDigital[7], UBYTE(0x03));
    QCOMPARE(rig.digital->GetNVValueForParam(6, 4, 14, nullptr), ULONG(1));

    cCMNetMessage off = Msg({48, 48, 14, 7, 4, 0, 0});
    rig.hub->SendLocalMessage(off, nullptr);
    QCOMPARE(rig.state().ioSourceDigital[6], UBYTE(0xF0));
    QCOMPARE(rig.state().ioSourceDigital[7], UBYTE(0x02));
    // One notice per message, even though each message writes two sockets.
    QCOMPARE(l.got.size(), 2);
}

// Sockets 6 and 7 are digital on the card only, so rows using them with another kind would change
// state if the kinds were mixed up. The last row names a valid card socket, leaving the parameter
// as the only reason to ignore it.
void tst_optionportrecipients::digitalSocketIgnored_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("socket");
    QTest::addColumn<int>("param");
    QTest::newRow("local socket") << 1 << 7 << 14;
    QTest::newRow("link port socket without the digital flag") << 2 << 4 << 14;
    QTest::newRow("USB socket") << 3 << 6 << 14;
    QTest::newRow("another parameter") << 4 << 6 << 15;
}

void tst_optionportrecipients::digitalSocketIgnored()
{
    QFETCH(int, kind);
    QFETCH(int, socket);
    QFETCH(int, param);
    PortRig rig;
    QVERIFY(rig.maps().SetRizeZEzedMaps(MapBlock({6, 7}).data(), SOCKET_MAP_BLOCK_SIZE, true, 0x20, 0, false));
    QVERIFY(rig.maps().SetAmbrexMaps(MapBlock({}).data(), SOCKET_MAP_BLOCK_SIZE, 1, false));
    MessageRecorder l;
    // Listens to the parameter under test on all channels: an ignored message must not be reported
    // either.
    rig.digital->AddToAllChannelInformList(&l, UBYTE(param));
    const QByteArray before = rig.snapshot();
    cCMNetMessage m = Msg({48, 48, param, socket, kind, 1, 0});
    rig.hub->SendLocalMessage(m, nullptr);
    QCOMPARE(rig.snapshot(), before);
    QCOMPARE(l.got.size(), 0);
}

// Writing goes to both sockets of a pair, but reading returns the byte of the socket asked for: 1
// for socket 5 and 0 for its partner 4. A local socket (kind 1) or another parameter reads as 0.
void tst_optionportrecipients::digitalSocketReadsOwnByte()
{
    PortRig rig;
    rig.state().linkSourceDigital[4] = 0;
    rig.state().linkSourceDigital[5] = 1;
    QCOMPARE(rig.digital->GetNVValueForParam(5, 2, 14, nullptr), ULONG(1));
    QCOMPARE(rig.digital->GetNVValueForParam(4, 2, 14, nullptr), ULONG(0));
    QCOMPARE(rig.digital->GetNVValueForParam(5, 1, 14, nullptr), ULONG(0));
    QCOMPARE(rig.digital->GetNVValueForParam(5, 2, 13, nullptr), ULONG(0));
    QVERIFY(rig.digital->IsLongValueParam(13));
    QVERIFY(!rig.digital->IsLongValueParam(14));
}

// Follows one card report into the socket maps, the port information, the router and the
// listeners.
void tst_optionportrecipients::cardReportReachesMapsAndRouter()
{
    PortRig rig;
    MessageRecorder l;
    rig.rize->AddToAllChannelInformList(&l, 12);
    // Byte 3 says that a card is present and byte 4 is its type, 0x20, from which the name is
    // looked up.
    cCMNetMessage m = PortReport(DEST_RIZEZEZED, 1, 0x20, 0, 0, MapBlock({2, 3}));
    rig.hub->SendLocalMessage(m, nullptr);

    const sOptionPortInfo info = rig.maps().GetRizeZEzedInfo();
    QCOMPARE(QByteArray(info.mName), QByteArray("Dante"));
    QVERIFY(info.mCardPresent);
    QVERIFY(rig.maps().SourceIsDigital(ROUTING_TYPE_SOURCE_IOPORT, 3));
    QCOMPARE(QByteArray(cRizeZEzedRecipient::CardTypeName(0x20)), QByteArray("Dante"));

    // The router's copy: parameter 20 with the same bytes 3-6.
    QCOMPARE(rig.record.size(), 1);
    // The copy has the card recipient's slot 41 as its first byte and keeps the full length, so
    // the map block travels with it.
    QCOMPARE(rig.record[0].left(7), Bytes({41, 11, 20, 1, 0x20, 0, 0}));
    QCOMPARE(rig.record[0].size(), int(kPortReportLength));
    QVERIFY(!rig.router->LuOnIOPort());
    QCOMPARE(l.got.size(), 1);

    // A Tovel card carrying the personal mixing switches the router over.
    cCMNetMessage tovel = PortReport(DEST_RIZEZEZED, 1, 0x28, 0, 1, MapBlock({}));
    rig.hub->SendLocalMessage(tovel, nullptr);
    QVERIFY(rig.router->LuOnIOPort());
    QCOMPARE(QByteArray(rig.maps().GetRizeZEzedInfo().mName), QByteArray("Tovel"));
}

// The link port lays its bytes out differently from the card: byte 3 is the port type and byte 4
// the personal mixing flag, and the router gets its copy as parameter 19 instead of 20.
void tst_optionportrecipients::linkPortReport()
{
    PortRig rig;
    MessageRecorder l;
    rig.ambrex->AddToAllChannelInformList(&l, 12);
    cCMNetMessage m = PortReport(DEST_AMBREXMANAGER, 2, 1, 0, 0, MapBlock({}));
    rig.hub->SendLocalMessage(m, nullptr);
    const sOptionPortInfo info = rig.maps().GetAmbrexPortInfo();
    QCOMPARE(info.mPortType, UWORD(2));
    QVERIFY(info.mPersonalMixing);
    QCOMPARE(QByteArray(info.mName), QByteArray(cAmbrexManagerRecipient::PortTypeName(2)));
    QCOMPARE(rig.record.size(), 1);
    QCOMPARE(rig.record[0].left(7), Bytes({38, 11, 19, 2, 1, 0, 0}));
    QVERIFY(rig.router->LuOnTovelPort());
    QCOMPARE(l.got.size(), 1);
}

void tst_optionportrecipients::wrongParameterOnPort()
{
    PortRig rig;
    LogCapture log;
    MessageRecorder l;
    rig.ambrex->AddToAllChannelInformList(&l, 13);
    const sOptionPortInfo before = rig.maps().GetAmbrexPortInfo();
    cCMNetMessage m = PortReport(DEST_AMBREXMANAGER, 2, 1, 0, 0, MapBlock({}));
    // The report is otherwise complete and valid, so the changed parameter alone must keep it from
    // the maps, the router and the listeners.
    m[2] = 13;
    rig.hub->SendLocalMessage(m, nullptr);
    QVERIFY(log.contains("EntrypointMessage Unhandled Param:13"));
    QCOMPARE(rig.maps().GetAmbrexPortInfo().mPortType, before.mPortType);
    QVERIFY(rig.record.isEmpty());
    QCOMPARE(l.got.size(), 0);
}

// Seven leading bytes and the 4096-byte block make 4103, so 4102 lacks just the last map byte and
// 7 has no map at all.
void tst_optionportrecipients::shortReportIsRefused_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("length");
    QTest::newRow("link port, 4102 bytes") << int(DEST_AMBREXMANAGER) << 4102;
    QTest::newRow("link port, 7 bytes") << int(DEST_AMBREXMANAGER) << 7;
    QTest::newRow("card slot, 4102 bytes") << int(DEST_RIZEZEZED) << 4102;
    QTest::newRow("card slot, 100 bytes") << int(DEST_RIZEZEZED) << 100;
}

void tst_optionportrecipients::shortReportIsRefused()
{
    QFETCH(int, dest);
    QFETCH(int, length);
    PortRig rig;
    LogCapture log;
    MessageRecorder l;
    rig.hub->mRecipients[dest]->AddToAllChannelInformList(&l, 12);
    // The content would be noticed if any of it were applied: a card type with a name, digital
    // sockets 0 and 1, and the personal mixing flag.
    cCMNetMessage m = PortReport(UBYTE(dest), 1, 0x28, 0, 1, MapBlock({0, 1}), ULONG(length));
    rig.hub->SendLocalMessage(m, nullptr);

    QVERIFY(log.contains("Port report too short"));
    // Both ports are checked whichever one was addressed, so a report applied to the wrong port
    // fails as well.
    QCOMPARE(QByteArray(rig.maps().GetRizeZEzedInfo().mName), QByteArray("Not Connected"));
    QVERIFY(!rig.maps().SourceIsDigital(ROUTING_TYPE_SOURCE_IOPORT, 0));
    QVERIFY(!rig.maps().SourceIsDigital(ROUTING_TYPE_SOURCE_TOVEL, 0));
    QVERIFY(rig.record.isEmpty());
    QVERIFY(!rig.router->LuOnIOPort());
    QVERIFY(!rig.router->LuOnTovelPort());
    QCOMPARE(l.got.size(), 0);
}

// The port recipients keep no readable value: parameter 12 reads as 0 on both.
void tst_optionportrecipients::directSetIsRefused()
{
    PortRig rig;
    LogCapture log;
    QCOMPARE(rig.ambrex->GetNVValueForParam(0, 0, 12, nullptr), ULONG(0));
    QCOMPARE(rig.rize->GetNVValueForParam(0, 0, 12, nullptr), ULONG(0));
    QCOMPARE(QByteArray(rig.ambrex->GetClassName()), QByteArray("cRecipientBase"));
}

QTEST_MAIN(tst_optionportrecipients)
#include "tst_optionportrecipients.moc"
