/*
 * Tests the insert recipient, which turns an insert assignment into strip settings and, offline,
 * into router and preamp messages as well. Tests that work on state fill a RoutingRig by hand,
 * drive the recipient with a message or a broadcast, and compare the strips, the sink tables, the
 * spies' record and the listeners' counts. The rig's first argument picks the path: online the
 * settings are stored and the routing is left to the console, offline the recipient carries out
 * the routing itself. The two rule tests at the end need no rig, because they pass bare route
 * types to plain functions.
 */
#include <QtTest>

#include "routingtestsupport.h"
#include "support/logcapture.h"
#include "support/recordingnetwork.h"

namespace
{
// Router disconnect and connect, and a preamp preset, as the insert
// recipient builds them.
QByteArray Disconnect(int sinkIndex, int sinkType) { return Bytes({16, 11, 12, 0, 0, sinkIndex, sinkType}); }
// Source before sink, as in RouteMsg, but the first byte is 16, the insert recipient's slot, so
// comparing whole messages also checks who built them. A disconnect leaves its source at {0,0}:
// the sink alone names the route to drop.
QByteArray Connect(int srcIndex, int srcType, int sinkIndex, int sinkType)
{
    return Bytes({16, 11, 13, srcIndex, srcType, sinkIndex, sinkType});
}
// The 16-bit value travels low byte first: a gain of 0x9400 becomes the bytes 0x00, 0x94.
QByteArray Preset(int param, int socket, int kind, int value)
{
    return Bytes({16, 12, param, socket, kind, value & 0xFF, value >> 8});
}
}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data is not a test but supplies the
// rows for the slot it is named after.
class tst_insertrecipient : public QObject
{
    Q_OBJECT

private slots:
    void onlineAssignmentIsStoredOnly();
    void offlineAssignmentPlaysTheConsole();
    void takingAnotherInsertsSink();
    void fxUnitReturnTakesTheFXReturnsSource();
    void nvUpdateBypassesBrokenInserts();
    void assignmentWithSenderIsIgnored();
    void shortAssignmentIsRefused_data();
    void shortAssignmentIsRefused();
    void sinkChangedMessages_data();
    void sinkChangedMessages();
    void bypassParameter();
    void insertRules_data();
    void insertRules();
    void stereoInsertRules_data();
    void stereoInsertRules();
};

// Online, both sends, the bypass and the level are taken from the message, while the return and
// the sink table keep their old values.
void tst_insertrecipient::onlineAssignmentIsStoredOnly()
{
    RoutingRig rig(false, true);
    cRecordingNetworkHook net;
    MessageRecorder l;
    rig.insert->AddToInformList(&l, 13, 3);
    // The old send is really patched at sink 9, so any routing done by the recipient would show up
    // as a cleared entry.
    rig.state().localSinks[9] = R(3, 5);
    rig.strip(3).insertSendLeft = R(9, 26);

    // The left send carries flag 1, and the comparison of routes includes the flags, so dropping
    // them would fail. The level 5 is expected in insertSetting2.
    cCMNetMessage m = InsertAssignment(3, R(7, 26, 1), R(0, 0), R(7, 1), 0, 0, 5);
    rig.hub->SendLocalMessage(m, nullptr);

    QCOMPARE(rig.strip(3).insertSendLeft, R(7, 26, 1));
    QCOMPARE(rig.strip(3).insertSendRight, R(0, 0));
    QCOMPARE(rig.strip(3).insertIn, UBYTE(0));
    QCOMPARE(rig.strip(3).insertSetting2, ULONG(5));
    // The console makes and reports the routes itself.
    QCOMPARE(rig.strip(3).insertReturn, R(0, 0));
    QCOMPARE(rig.state().localSinks[9], R(3, 5));
    QCOMPARE(rig.state().localSinks[7], R(0, 0));
    QVERIFY(rig.record.isEmpty());
    QCOMPARE(net.count(), 0);
    QCOMPARE(l.got.size(), 1);
}

// Offline nobody else makes the routes, so the recipient has to free the old send, patch the new
// one and the return, and preset the preamp of the returning socket.
void tst_insertrecipient::offlineAssignmentPlaysTheConsole()
{
    RoutingRig rig(true, true);
    cRecordingNetworkHook net;
    MessageRecorder bypass;
    rig.insert->AddToInformList(&bypass, 12, 3);
    // Input 3 sends to local output 9 today.
    rig.state().localSinks[9] = R(3, 5);
    rig.strip(3).insertSendLeft = R(9, 26);
    // Starts bypassed, so that the assignment's bypass byte of 0 is a real change and the listener
    // has something to hear.
    rig.strip(3).insertIn = 1;

    cCMNetMessage m = InsertAssignment(3, R(7, 26), R(0, 0), R(7, 1), 0, 0, 2);
    rig.hub->SendLocalMessage(m, nullptr);

    // The order counts: the old sink 9 is released before the channel's left send (type 5) goes to
    // sink 7 and input 7 goes to the channel's insert return (type 33). The presets follow as
    // gain, pad, phantom, which are parameters 12, 14 and 13.
    const QList<QByteArray> expected = {
        Disconnect(9, 26),        Connect(3, 5, 7, 26), Connect(7, 1, 3, 33),
        Preset(12, 7, 1, 0x9400), Preset(14, 7, 1, 1),  Preset(13, 7, 1, 0),
    };
    QCOMPARE(rig.record, expected);
    QCOMPARE(net.count(), 0);

    // The spies pass messages on to the real recipients, so the state below is the result of the
    // recorded messages and not just of the assignment.
    QCOMPARE(rig.state().localSinks[9], R(0, 0));
    QCOMPARE(rig.state().localSinks[7], R(3, 5));
    QCOMPARE(rig.strip(3).insertReturn, R(7, 1));
    QCOMPARE(rig.strip(3).insertSendLeft, R(7, 26));
    QCOMPARE(rig.state().localPreamps[7].gain, UWORD(0x9400));
    QCOMPARE(rig.state().localPreamps[7].pad, UBYTE(1));
    QCOMPARE(rig.state().localPreamps[7].phantom, UBYTE(0));
    QCOMPARE(rig.strip(3).insertIn, UBYTE(0));
    QCOMPARE(rig.strip(3).insertSetting2, ULONG(2));
    // The bypass went from on to off: its listeners heard of it.
    QCOMPARE(bypass.got.size(), 1);
    QCOMPARE(bypass.got.last(), Bytes({16, 16, 12, 3, 0, 0, 0}));
}

// A sink holds one source, so giving output 7 to channel 5 must also dismantle the insert of
// channel 3, or that strip would still claim a send it has lost.
void tst_insertrecipient::takingAnotherInsertsSink()
{
    RoutingRig rig(true, true);
    MessageRecorder sinkLost;
    rig.insert->AddToInformList(&sinkLost, 14, 3);
    // Input 3: send to local output 7, return from local input 7, insert in.
    rig.state().localSinks[7] = R(3, 5);
    rig.strip(3).insertSendLeft = R(7, 26);
    rig.strip(3).insertReturn = R(7, 1);
    rig.strip(3).insertIn = 0;
    rig.strip(3).insertSetting2 = 9;

    cCMNetMessage m = InsertAssignment(5, R(7, 26), R(0, 0), R(8, 1), 0, 0, 0);
    rig.hub->SendLocalMessage(m, nullptr);

    // Only the first two messages matter here: the sink is freed from channel 3 and then connected
    // to channel 5.
    QCOMPARE(rig.record.mid(0, 2), (QList<QByteArray>{Disconnect(7, 26), Connect(5, 5, 7, 26)}));
    QCOMPARE(rig.state().localSinks[7], R(5, 5));
    QCOMPARE(rig.strip(3).insertSendLeft, R(0, 0));
    // The robbed strip is bypassed (1) and its level goes from 9 to 0, since an insert without its
    // send cannot pass signal.
    QCOMPARE(rig.strip(3).insertIn, UBYTE(1));
    QCOMPARE(rig.strip(3).insertSetting2, ULONG(0));
    QCOMPARE(rig.strip(3).insertReturn, R(7, 1));  // the return stays its own
    QCOMPARE(rig.strip(5).insertSendLeft, R(7, 26));
    // Parameter 14 tells listeners of the losing channel, 3, and not those of channel 5, which
    // sent the assignment.
    QCOMPARE(sinkLost.got.size(), 1);
}

// Using an FX unit as an insert takes its output away from the strip that was fed by it.
void tst_insertrecipient::fxUnitReturnTakesTheFXReturnsSource()
{
    RoutingRig rig(true, true);
    // Strip 66 listens to index 2 as type 22, while the insert returns from index 2 as type 24;
    // the assignment must clear the strip although the types differ.
    rig.strip(66).inputSource = R(2, 22);

    cCMNetMessage m = InsertAssignment(3, R(2, 43), R(0, 0), R(2, 24), 0, 0, 0);
    rig.hub->SendLocalMessage(m, nullptr);

    QCOMPARE(rig.strip(66).inputSource, R(0, 0));
    QCOMPARE(rig.state().fxInputs[2].route, R(3, 5));
    QCOMPARE(rig.strip(3).insertReturn, R(2, 24));
    // Type 32 is the input source of a strip, so this disconnect is what empties strip 66.
    QVERIFY(rig.record.contains(Disconnect(66, 32)));
    // An FX unit has no preamp to preset.
    for (const QByteArray& b : rig.record)
        QVERIFY(UBYTE(b[1]) != DEST_PREAMP);
    // Send type 43 and return type 24 both belong to FX units, so the insert counts as whole and
    // may be bypassed.
    QVERIFY(!IsInsertBroken(rig.strip(3).insertSendLeft.type, rig.strip(3).insertReturn.type));
    QVERIFY(ChannelInsertBypassEnabled(3));
}

// After a scene update the stored sends are checked against the sink table; a send whose sink no
// longer carries the channel is cleared, bypassed and its level zeroed.
void tst_insertrecipient::nvUpdateBypassesBrokenInserts()
{
    RoutingRig rig(false);
    rig.state().localSinks[7] = R(3, 5);
    rig.strip(3).insertSendLeft = R(7, 26);
    rig.strip(3).insertReturn = R(7, 1);
    rig.strip(3).insertIn = 0;
    rig.strip(3).insertSetting2 = 4;

    // Sink 7 still holds {3,5}, the left send of channel 3, so the first update must leave
    // everything alone.
    rig.hub->BroadcastBaseParam(1, NV_UPDATE_SCENE);
    QCOMPARE(rig.strip(3).insertSendLeft, R(7, 26));
    QCOMPARE(rig.strip(3).insertIn, UBYTE(0));
    QCOMPARE(rig.strip(3).insertSetting2, ULONG(4));

    // Socket 7 is re-patched to another source.
    rig.state().localSinks[7] = R(1, 1);
    rig.hub->BroadcastBaseParam(1, NV_UPDATE_SCENE);
    QCOMPARE(rig.strip(3).insertSendLeft, R(0, 0));
    QCOMPARE(rig.strip(3).insertIn, UBYTE(1));
    QCOMPARE(rig.strip(3).insertSetting2, ULONG(0));
}

void tst_insertrecipient::assignmentWithSenderIsIgnored()
{
    RoutingRig rig(true, true);
    MessageRecorder l;
    MessageRecorder driver;
    rig.insert->AddToInformList(&l, 13, 3);
    const QByteArray before = rig.snapshot();
    cCMNetMessage m = InsertAssignment(3, R(7, 26), R(0, 0), R(7, 1), 0, 0, 0);
    // A non-null sender makes the recipient drop the assignment before it stores, routes or
    // reports anything.
    rig.insert->EntrypointMessage(m, &driver);
    QCOMPARE(rig.snapshot(), before);
    QVERIFY(rig.record.isEmpty());
    QCOMPARE(l.got.size(), 0);

    // A channel without an insert stores nothing but is still told.
    cCMNetMessage fxReturn = InsertAssignment(66, R(7, 26), R(0, 0), R(7, 1), 0, 0, 0);
    MessageRecorder l66;
    rig.insert->AddToInformList(&l66, 13, 66);
    // The state is compared with the same snapshot as above, so neither message may have left a
    // trace.
    rig.insert->EntrypointMessage(fxReturn, nullptr);
    QCOMPARE(rig.snapshot(), before);
    QCOMPARE(l66.got.size(), 1);
}

// A full assignment has 23 bytes. With 7 no route is left, with 19 the three routes survive but
// the settings are gone, and with 22 only the last byte is missing, which is still refused.
void tst_insertrecipient::shortAssignmentIsRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("applied");
    QTest::newRow("7 bytes") << 7 << false;
    QTest::newRow("19 bytes") << 19 << false;
    QTest::newRow("22 bytes") << 22 << false;
    QTest::newRow("23 bytes") << 23 << true;
}

void tst_insertrecipient::shortAssignmentIsRefused()
{
    QFETCH(int, length);
    QFETCH(bool, applied);
    RoutingRig rig(true, true);
    LogCapture log;
    MessageRecorder l;
    rig.insert->AddToInformList(&l, 13, 3);
    // Taken before the message, so that a partly applied short assignment would be noticed
    // anywhere in the state.
    const QByteArray before = rig.snapshot();

    cCMNetMessage m = InsertAssignment(3, R(7, 26), R(0, 0), R(7, 1), 0, 0, 0, ULONG(length));
    rig.insert->EntrypointMessage(m, nullptr);
    if (applied)
    {
        QCOMPARE(rig.strip(3).insertSendLeft, R(7, 26));
        QCOMPARE(l.got.size(), 1);
    }
    else
    {
        QCOMPARE(rig.snapshot(), before);
        QVERIFY(rig.record.isEmpty());
        QCOMPARE(l.got.size(), 0);
        QVERIFY(log.contains("Insert assignment too short"));
    }
}

// The old source's type decides: 5 is a channel's left insert send and 6 its right one. Other
// types, strips without an insert and channel numbers out of range must change nothing.
void tst_insertrecipient::sinkChangedMessages_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("oldType");
    QTest::addColumn<bool>("acted");
    QTest::newRow("left send of input 3") << 3 << 5 << true;
    QTest::newRow("right send of input 3") << 3 << 6 << true;
    QTest::newRow("a socket source") << 3 << 1 << false;
    QTest::newRow("a mix send") << 3 << 7 << false;
    QTest::newRow("FX return, no insert") << 66 << 5 << false;
    QTest::newRow("past the last strip") << 200 << 5 << false;
}

void tst_insertrecipient::sinkChangedMessages()
{
    QFETCH(int, channel);
    QFETCH(int, oldType);
    QFETCH(bool, acted);
    RoutingRig rig(false);
    MessageRecorder l;
    // Listens on all channels, so a notice sent for the wrong channel is caught too.
    rig.insert->AddToAllChannelInformList(&l, 14);
    rig.strip(3).insertSendLeft = R(7, 26);
    rig.strip(3).insertSendRight = R(8, 26);
    rig.strip(3).insertIn = 0;
    // Gives strip 66 a send that could be cleared by mistake; the snapshot comparison would reveal
    // it.
    rig.strip(66).insertSendLeft = R(7, 26);
    const QByteArray before = rig.snapshot();

    cCMNetMessage m = Msg({16, 16, 14, channel, oldType, 7, 26});
    rig.insert->EntrypointMessage(m, nullptr);
    if (!acted)
    {
        QCOMPARE(rig.snapshot(), before);
        QCOMPARE(l.got.size(), 0);
        return;
    }
    // Each message names sink {7,26}, yet type 6 clears the right send {8,26}: the side is chosen
    // by the old type, not by matching the sink.
    QCOMPARE(rig.strip(3).insertSendLeft, oldType == 5 ? R(0, 0) : R(7, 26));
    QCOMPARE(rig.strip(3).insertSendRight, oldType == 6 ? R(0, 0) : R(8, 26));
    QCOMPARE(rig.strip(3).insertIn, UBYTE(1));
    QCOMPARE(l.got.size(), 1);
}

void tst_insertrecipient::bypassParameter()
{
    RoutingRig rig(false);
    LogCapture log;
    MessageRecorder l;
    rig.insert->AddToInformList(&l, 12, 3);
    // The value 2 sits in byte 5 and is stored as 1, so any non-zero value means bypassed.
    cCMNetMessage m = Msg({16, 16, 12, 3, 0, 2, 0});
    rig.insert->EntrypointMessage(m, nullptr);
    QCOMPARE(rig.strip(3).insertIn, UBYTE(1));
    QCOMPARE(rig.insert->GetNVValueForParam(3, 0, 12, nullptr), ULONG(1));
    QCOMPARE(l.got.size(), 1);

    // Any strip may be bypassed, even one without an insert; none past the last.
    QVERIFY(rig.insert->SetNVValueForParam(0, 66, 0, 12, nullptr));
    QVERIFY(!rig.insert->SetNVValueForParam(1, 122, 0, 12, nullptr));

    // Parameter 15 is not one the recipient handles; it is logged and otherwise left alone.
    cCMNetMessage other = Msg({16, 16, 15, 3, 0, 0, 0});
    rig.insert->EntrypointMessage(other, nullptr);
    QVERIFY(log.contains("EntrypointMessage unhandled param:15"));
}

// A mono insert is whole when send and return are both sockets or both FX units. An empty one is
// not broken, but has nothing to bypass either, so the second column is not simply the opposite of
// the first.
void tst_insertrecipient::insertRules_data()
{
    QTest::addColumn<int>("send");
    QTest::addColumn<int>("ret");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("bypassEnabled");
    QTest::newRow("FX unit in, FX unit out") << 43 << 24 << false << true;
    QTest::newRow("FX unit in, socket out") << 43 << 1 << true << false;
    QTest::newRow("socket in, FX unit out") << 26 << 24 << true << false;
    QTest::newRow("socket in, socket out") << 26 << 1 << false << true;
    QTest::newRow("nothing") << 0 << 0 << false << false;
    QTest::newRow("send only") << 26 << 0 << true << false;
    QTest::newRow("return only") << 0 << 1 << true << false;
}

void tst_insertrecipient::insertRules()
{
    QFETCH(int, send);
    QFETCH(int, ret);
    QFETCH(bool, broken);
    QFETCH(bool, bypassEnabled);
    QCOMPARE(IsInsertBroken(UBYTE(send), UBYTE(ret)), broken);
    QCOMPARE(IsInsertBypassEnabled(UBYTE(send), UBYTE(ret)), bypassEnabled);
}

// An FX unit needs no right send, whereas sockets need both.
void tst_insertrecipient::stereoInsertRules_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("ret");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("bypassEnabled");
    QTest::newRow("FX unit") << 43 << 0 << 24 << false << true;
    QTest::newRow("sockets") << 26 << 26 << 1 << false << true;
    QTest::newRow("right send missing") << 26 << 0 << 1 << true << false;
    // Here both answers are true: the mismatched right send breaks the insert but does not disable
    // the bypass, so callers cannot derive one result from the other.
    QTest::newRow("right send into FX unit") << 26 << 44 << 1 << true << true;
    QTest::newRow("nothing") << 0 << 0 << 0 << false << false;
    QTest::newRow("right send only") << 0 << 26 << 0 << true << false;
}

void tst_insertrecipient::stereoInsertRules()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, ret);
    QFETCH(bool, broken);
    QFETCH(bool, bypassEnabled);
    QCOMPARE(IsStereoInsertBroken(UBYTE(left), UBYTE(right), UBYTE(ret)), broken);
    QCOMPARE(IsStereoInsertBypassEnabled(UBYTE(left), UBYTE(right), UBYTE(ret)), bypassEnabled);
}

// The test class is declared in a .cpp file, so the moc output has to be included below it.
QTEST_MAIN(tst_insertrecipient)
#include "tst_insertrecipient.moc"
