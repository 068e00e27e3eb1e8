/*
 * Exercises how the router recipient accepts, refuses, clears and rewrites routes stored in the
 * mixer state. Tests write routes straight into the rig's state, then either deliver a message,
 * directly to the router or through the hub, or start a full walk with UpdateAllRoutes. They then
 * compare the stored routes, the log text and the number of messages a registered listener
 * received. A route reads as source index, source type and optional flags, and RouteMsg takes
 * parameter, source index, source type, sink index and sink type in that order. Seeding before
 * acting matters, because a refused request leaves the old route while a cleared one becomes 0, 0.
 */
#include <QtTest>

#include "routingtestsupport.h"
#include "support/logcapture.h"

// Qt Test runs the private slots in declaration order and uses a slot ending in _data as the row
// source for the slot of the same name. Every test builds its own RoutingRig, so no route carries
// over from one test to the next.
class tst_routerrecipient : public QObject
{
    Q_OBJECT

private slots:
    void stereoInputTakesSocketPair();
    void oddStoredSocketRefusesAndIsCleared();
    void fxReturnLockedToItsUnit();
    void fxUnitInputLockedToItsSend_data();
    void fxUnitInputLockedToItsSend();
    void fxUnitInputRuleOnFullWalk();
    void inputDirectFollowsStereoLink();
    void invalidConnectOfflineAndOnline_data();
    void invalidConnectOfflineAndOnline();
    void insertReturnRefusesOtherSourceTypes();
    void sideChainsKeepOnlySendSources();
    void mixExternalInput();
    void socketPolarity_data();
    void socketPolarity();
    void switchBytesRefuseStripsPastTheLast_data();
    void switchBytesRefuseStripsPastTheLast();
    void luPortCheck();
    void readsAndUnhandledParameters();
};

void tst_routerrecipient::stereoInputTakesSocketPair()
{
    RoutingRig rig(true);
    rig.LinkInputs(0, true);
    MessageRecorder l;
    // The recorder is registered for parameter 13, the connect message, so its count shows how
    // often listeners were told about a route change.
    rig.router->AddToAllChannelInformList(&l, 13);

    cCMNetMessage m = RouteMsg(13, 4, 1, 0, 32);
    rig.hub->SendLocalMessage(m, nullptr);

    // One request for strip 0 fills both halves of the linked pair: socket 4 goes to strip 0 and 4
    // + 1 = 5 to strip 1. Listeners still hear a single message.
    QCOMPARE(rig.strip(0).inputSource, R(4, 1));
    QCOMPARE(rig.strip(1).inputSource, R(5, 1));
    QCOMPARE(l.got.size(), 1);
}

void tst_routerrecipient::oddStoredSocketRefusesAndIsCleared()
{
    RoutingRig rig(true);
    rig.LinkInputs(2, true);
    // A linked pair needs an even socket on its left half. Socket 3 is odd, so this seeds a state
    // that a connect request could not have produced through the pair rule.
    rig.strip(2).inputSource = R(3, 1);
    rig.strip(3).inputSource = R(3, 1);
    MessageRecorder l;
    rig.router->AddToAllChannelInformList(&l, 13);

    cCMNetMessage m = RouteMsg(13, 4, 1, 2, 32);
    rig.router->EntrypointMessage(m, nullptr);
    // Socket 4 would be a valid choice, yet the odd route already stored makes the router refuse.
    // Nothing changes and no listener is told until the full walk has cleared the route.
    QCOMPARE(rig.strip(2).inputSource, R(3, 1));
    QCOMPARE(l.got.size(), 0);

    rig.router->UpdateAllRoutes(false);
    QCOMPARE(rig.strip(2).inputSource, R(0, 0));
}

void tst_routerrecipient::fxReturnLockedToItsUnit()
{
    RoutingRig rig(true);
    LogCapture log;
    // FX returns start at strip 64, so strip 66 is return 2 and matches unit 2 (source type 22).
    // The flag value 1 is there to show that clearing a route resets index and type but not the
    // flags.
    rig.strip(66).inputSource = R(2, 22, 1);

    // Asking for unit 3 on return 2 does more than fail: the valid route already stored is dropped
    // as well.
    cCMNetMessage wrong = RouteMsg(13, 3, 22, 66, 32);
    rig.router->EntrypointMessage(wrong, nullptr);
    QVERIFY(log.contains("FX Return 2 has invalid assignment. FX Returns are locked to their respective FX Units"));
    QCOMPARE(rig.strip(66).inputSource, R(0, 0, 1));  // flags kept

    cCMNetMessage right = RouteMsg(13, 2, 22, 66, 32);
    rig.router->EntrypointMessage(right, nullptr);
    QCOMPARE(rig.strip(66).inputSource, R(2, 22, 1));

    // The same wrong unit arriving in a stored state is cleared by the walk.
    log.clear();
    rig.strip(67).inputSource = R(5, 22);
    rig.router->UpdateAllRoutes(false);
    QVERIFY(log.contains("FX Return 3 and FX Unit 5 are invalid assignments. FX Returns are locked to their "
                         "respective FX Units. \r\n \r\n"));
    QCOMPARE(rig.strip(67).inputSource, R(0, 0));
    // The walk clears the mismatched return 3 and leaves the matching return 2 as it was.
    QCOMPARE(rig.strip(66).inputSource, R(2, 22, 1));
}

void tst_routerrecipient::fxUnitInputLockedToItsSend_data()
{
    QTest::addColumn<int>("fxSends");
    QTest::addColumn<int>("sendChannel");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("logText");
    // FX sends start at channel 107, so channel 108 is send 108 - 107 = 1 and may feed unit 1 but
    // not unit 0. In the eight-send row, 114 - 107 gives send 7.
    QTest::newRow("send 1 into unit 1") << 4 << 108 << 1 << true << QString();
    QTest::newRow("send 1 into unit 0") << 4 << 108 << 0 << false
                                        << "FX Send 1 and FX Unit 0 are invalid assignments. FX Sends are locked "
                                           "to their respective FX Units";
    // With eight FX sends the last one (channel 114) feeds the last unit.
    QTest::newRow("send 7 into unit 7") << 8 << 114 << 7 << true << QString();
}

void tst_routerrecipient::fxUnitInputLockedToItsSend()
{
    QFETCH(int, fxSends);
    QFETCH(int, sendChannel);
    QFETCH(int, unit);
    QFETCH(bool, stored);
    QFETCH(QString, logText);

    RoutingRig rig(true, false, fxSends);
    LogCapture log;
    QCOMPARE(ChannelType(sendChannel), CH_TYPE_FX_SEND);
    // The route stores the bus index from the channel table, not the channel number, so the test
    // has to translate the send channel first.
    const UBYTE bus = gChannelTable[sendChannel].busIndex;
    // Seeding a recognisable route separates the two failure results: a wrong send clears it to 0,
    // 0, while a bus without an FX send leaves 9, 1 in place.
    rig.state().fxInputs[unit].route = R(9, 1);

    cCMNetMessage m = RouteMsg(13, bus, 21, UBYTE(unit), 43);
    rig.router->EntrypointMessage(m, nullptr);
    QCOMPARE(rig.state().fxInputs[unit].route, stored ? R(bus, 21) : R(0, 0));
    if (!logText.isEmpty())
        QVERIFY(log.contains(logText));

    // A mix bus that belongs to no FX send is refused outright.
    const UBYTE groupBus = gChannelTable[72].busIndex;
    rig.state().fxInputs[unit].route = R(9, 1);
    cCMNetMessage group = RouteMsg(13, groupBus, 21, UBYTE(unit), 43);
    rig.router->EntrypointMessage(group, nullptr);
    QCOMPARE(rig.state().fxInputs[unit].route, R(9, 1));
}

void tst_routerrecipient::fxUnitInputRuleOnFullWalk()
{
    RoutingRig rig(true);
    LogCapture log;
    const UBYTE bus108 = gChannelTable[108].busIndex;
    // The same send bus is placed on units 0 and 1. Channel 108 is send 1, so the walk must clear
    // unit 0 and keep unit 1.
    rig.state().fxInputs[0].route = R(bus108, 21);
    rig.state().fxInputs[1].route = R(bus108, 21);
    rig.state().fxInputs[2].route = R(4, 15);  // input direct of input 4: kept
    rig.state().fxInputs[3].route = R(4, 1);   // a socket: not an FX unit source
    rig.state().fxInputs[9].route = R(4, 1);   // beyond the units walked
    rig.router->UpdateAllRoutes(false);
    QCOMPARE(rig.state().fxInputs[0].route, R(0, 0));
    QVERIFY(log.contains("FX Send 1 and FX Unit 0 are invalid assignments. FX Sends are locked to their respective "
                         "FX Units. \r\n \r\n"));
    QCOMPARE(rig.state().fxInputs[1].route, R(bus108, 21));
    QCOMPARE(rig.state().fxInputs[2].route, R(4, 15));
    QCOMPARE(rig.state().fxInputs[3].route, R(0, 0));
    QCOMPARE(rig.state().fxInputs[9].route, R(4, 1));
}

void tst_routerrecipient::inputDirectFollowsStereoLink()
{
    RoutingRig rig(true);
    rig.state().localSinks[10] = R(5, 15, 1);
    rig.state().usbSinks[3] = R(7, 15);  // pair 6/7 stays split: untouched

    // Linking 4 and 5 turns 5 into the right half of a pair, which makes a stored input direct of
    // 5 (type 15) invalid until it is rewritten.
    rig.LinkInputs(4, true);
    rig.hub->BroadcastBaseParam(2, NV_UPDATE_SHOW);    // a recall alone does not repair
    QCOMPARE(rig.state().localSinks[10], R(0, 0, 1));  // right half of a pair: no longer a valid source

    // The recall broadcast has just cleared this route, so it is stored again to give the
    // mixer-config broadcast something to repair.
    rig.state().localSinks[10] = R(5, 15, 1);
    rig.hub->BroadcastBaseParam(1, NV_UPDATE_MIXERCONFIG);
    // Index 5 with type 15 becomes index 4, the pair's left input, with type 16. The flag
    // survives, and unlinking reverses the mapping to 5, 15.
    QCOMPARE(rig.state().localSinks[10], R(4, 16, 1));
    QCOMPARE(rig.state().usbSinks[3], R(7, 15));

    rig.LinkInputs(4, false);
    rig.hub->BroadcastBaseParam(1, NV_UPDATE_MIXERCONFIG);
    QCOMPARE(rig.state().localSinks[10], R(5, 15, 1));
}

void tst_routerrecipient::invalidConnectOfflineAndOnline_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("informed");
    // The informed column is the number of messages a listener gets for the invalid request: none
    // offline, one online, although the state stays unchanged in both cases.
    QTest::newRow("offline") << true << 0;
    QTest::newRow("online") << false << 1;
}

void tst_routerrecipient::invalidConnectOfflineAndOnline()
{
    QFETCH(bool, offline);
    QFETCH(int, informed);
    RoutingRig rig(offline, true);
    rig.state().localSinks[3] = R(2, 1);
    MessageRecorder l;
    rig.router->AddToAllChannelInformList(&l, 13);
    // Comparing a snapshot of the state, rather than just sink 3, also catches a refused request
    // that writes somewhere else.
    const QByteArray before = rig.snapshot();

    // Local socket 40 does not exist on this model.
    cCMNetMessage m = RouteMsg(13, 40, 1, 3, 26);
    rig.hub->SendLocalMessage(m, nullptr);
    QCOMPARE(rig.snapshot(), before);
    QCOMPARE(l.got.size(), informed);

    // A valid one changes the route and is told in both modes.
    cCMNetMessage ok = RouteMsg(13, 6, 1, 3, 26);
    rig.hub->SendLocalMessage(ok, nullptr);
    QCOMPARE(rig.state().localSinks[3], R(6, 1));
    QCOMPARE(l.got.size(), informed + 1);
}

void tst_routerrecipient::insertReturnRefusesOtherSourceTypes()
{
    RoutingRig rig(true);
    LogCapture log;
    rig.strip(3).insertReturn = R(8, 1);
    cCMNetMessage m = RouteMsg(13, 0, 19, 3, 33);
    rig.router->EntrypointMessage(m, nullptr);
    QVERIFY(log.contains("Invalid routing source type 19 to insert return. \r\n"));
    // Unlike a wrong FX return request, a refused insert return keeps the route that was stored
    // before.
    QCOMPARE(rig.strip(3).insertReturn, R(8, 1));

    // FX units 0-7 may return an insert.
    cCMNetMessage fx = RouteMsg(13, 7, 24, 3, 33);
    rig.router->EntrypointMessage(fx, nullptr);
    QCOMPARE(rig.strip(3).insertReturn, R(7, 24));
    // Unit 8 is the first one past the accepted range 0-7, so the route to unit 7 set just before
    // must remain.
    cCMNetMessage fx8 = RouteMsg(13, 8, 24, 3, 33);
    rig.router->EntrypointMessage(fx8, nullptr);
    QCOMPARE(rig.strip(3).insertReturn, R(7, 24));

    // The same route arriving in a stored state is logged and cleared.
    log.clear();
    rig.strip(5).insertReturn = R(0, 19);
    rig.strip(73).insertReturn = R(40, 1);  // a socket the model lacks
    rig.router->UpdateAllRoutes(false);
    QVERIFY(log.contains("Invalid routing source type 19 to insert return. \r\n"));
    QCOMPARE(rig.strip(5).insertReturn, R(0, 0));
    QCOMPARE(rig.strip(73).insertReturn, R(0, 0));
    // The walk removes the two bad insert returns but keeps unit 7 on strip 3, so it applies the
    // same range as the connect request.
    QCOMPARE(rig.strip(3).insertReturn, R(7, 24));
}

void tst_routerrecipient::sideChainsKeepOnlySendSources()
{
    RoutingRig rig(true);
    // A gate side-chain only exists on inputs.
    cCMNetMessage onMix = RouteMsg(13, 2, 15, 72, 34);
    rig.router->EntrypointMessage(onMix, nullptr);
    QCOMPARE(rig.strip(72).gateSideChain, R(0, 0));

    cCMNetMessage onInput = RouteMsg(13, 2, 15, 9, 34);
    rig.router->EntrypointMessage(onInput, nullptr);
    QCOMPARE(rig.strip(9).gateSideChain, R(2, 15));

    rig.strip(10).gateSideChain = R(4, 1);   // a socket: cleared
    rig.strip(10).compSideChain = R(89, 7);  // mix send of aux 89: kept
    rig.strip(72).compSideChain = R(60, 7);  // channel 60 does not exist: cleared
    rig.router->UpdateAllRoutes(false);
    QCOMPARE(rig.strip(9).gateSideChain, R(2, 15));
    QCOMPARE(rig.strip(10).gateSideChain, R(0, 0));
    QCOMPARE(rig.strip(10).compSideChain, R(89, 7));
    QCOMPARE(rig.strip(72).compSideChain, R(0, 0));

    const void* raw = nullptr;
    // For a route parameter the return value is 0 and the result comes through the pointer, which
    // refers to the live field rather than a copy. Here 10 is the strip and 36 the compressor
    // side-chain sink type.
    QCOMPARE(rig.router->GetNVValueForParam(10, 36, 13, &raw), ULONG(0));
    QCOMPARE(raw, static_cast<const void*>(&rig.strip(10).compSideChain));
}

void tst_routerrecipient::mixExternalInput()
{
    RoutingRig rig(true);
    LogCapture log;
    // Strips 72 and 73 hold the same invalid socket and differ in routingSwitch14, so the
    // different outcomes come from the switch alone.
    rig.strip(72).inputSource = R(40, 1);  // mono group, switch off, invalid socket
    rig.strip(73).inputSource = R(40, 1);
    rig.strip(73).routingSwitch14 = 1;    // switch on: not checked
    rig.strip(74).inputSource = R(5, 1);  // stereo group on an odd socket
    rig.router->UpdateAllRoutes(false);
    QVERIFY(log.contains("Invalid mix external in source in NVData, route will be muted. Channel 72, ChType 3, "
                         "SrcType 1, SrcIndex 40"));
    QCOMPARE(rig.strip(72).inputSource, R(0, 0));
    QCOMPARE(rig.strip(73).inputSource, R(40, 1));
    // Socket 5 exists, but a stereo group needs a pair starting on an even socket, so the route is
    // cleared.
    QCOMPARE(rig.strip(74).inputSource, R(0, 0));

    // Offline, switching the external input off checks the route without muting it.
    log.clear();
    rig.strip(73).inputSource = R(40, 1);
    // Byte 2 is the parameter, byte 3 the strip and byte 5 the new switch value, here 0 for off.
    cCMNetMessage off = Msg({DEST_ROUTER, DEST_ROUTER, 14, 73, 0, 0, 0});
    rig.router->EntrypointMessage(off, nullptr);
    QCOMPARE(rig.strip(73).routingSwitch14, UBYTE(0));
    QVERIFY(log.contains("Channel 73, ChType 3"));
    QCOMPARE(rig.strip(73).inputSource, R(40, 1));
}

void tst_routerrecipient::socketPolarity_data()
{
    QTest::addColumn<int>("sinkType");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("stored");
    QTest::newRow("local 5") << 26 << 5 << true;
    QTest::newRow("local 43") << 26 << 43 << true;
    QTest::newRow("local 50") << 26 << 50 << false;
    QTest::newRow("link 127") << 28 << 127 << true;
    QTest::newRow("io 100") << 30 << 100 << true;
    QTest::newRow("usb 5") << 29 << 5 << false;
}

void tst_routerrecipient::socketPolarity()
{
    QFETCH(int, sinkType);
    QFETCH(int, index);
    QFETCH(bool, stored);
    RoutingRig rig(false);
    for (sNVRouting& r : rig.state().localSinks)
        r.flags = 0x80;
    const QByteArray before = rig.snapshot();
    cCMNetMessage m = Msg({DEST_ROUTER, DEST_ROUTER, 21, index, sinkType, 1, 0});
    rig.router->EntrypointMessage(m, nullptr);
    if (!stored)
    {
        // A refused socket must leave the whole state untouched. The polarity read-back below
        // applies to accepted rows, hence the early return.
        QCOMPARE(rig.snapshot(), before);
        return;
    }
    QCOMPARE(rig.router->GetNVValueForParam(UWORD(index), UBYTE(sinkType), 21, nullptr), ULONG(1));
    if (sinkType == 26)
        QCOMPARE(rig.state().localSinks[index].flags, UBYTE(0x81));
    // Polarity is switched off with the value 2, not 0, after which the read returns 0.
    cCMNetMessage clear = Msg({DEST_ROUTER, DEST_ROUTER, 21, index, sinkType, 2, 0});
    rig.router->EntrypointMessage(clear, nullptr);
    QCOMPARE(rig.router->GetNVValueForParam(UWORD(index), UBYTE(sinkType), 21, nullptr), ULONG(0));
}

void tst_routerrecipient::switchBytesRefuseStripsPastTheLast_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("accepted");
    // Strip 121 is the last one, so 121 and 122 test both sides of the limit, and 255 the largest
    // value a byte can hold.
    QTest::newRow("14 on 121") << 14 << 121 << true;
    QTest::newRow("14 on 122") << 14 << 122 << false;
    QTest::newRow("14 on 255") << 14 << 255 << false;
    QTest::newRow("15 on 0") << 15 << 0 << true;
    QTest::newRow("15 on 122") << 15 << 122 << false;
    QTest::newRow("15 on 200") << 15 << 200 << false;
}

void tst_routerrecipient::switchBytesRefuseStripsPastTheLast()
{
    QFETCH(int, param);
    QFETCH(int, channel);
    QFETCH(bool, accepted);
    RoutingRig rig(false);
    LogCapture log;
    MessageRecorder l;
    rig.router->AddToAllChannelInformList(&l, UBYTE(param));
    const QByteArray before = rig.snapshot();

    cCMNetMessage m = Msg({DEST_ROUTER, DEST_ROUTER, param, channel, 0, 7, 0});
    rig.router->EntrypointMessage(m, nullptr);
    if (accepted)
    {
        const sNVChannel& s = rig.strip(channel);
        // Parameters 14 and 15 write separate bytes of the strip, so the check picks the field
        // that belongs to the row's parameter.
        QCOMPARE(param == 14 ? s.routingSwitch14 : s.routingSwitch15, UBYTE(7));
        QCOMPARE(l.got.size(), 1);
    }
    else
    {
        QCOMPARE(rig.snapshot(), before);
        QCOMPARE(l.got.size(), 0);
        QVERIFY(log.contains("Channel out of range"));
    }
}

void tst_routerrecipient::luPortCheck()
{
    RoutingRig rig(false);
    sNVData& s = rig.state();
    // Socket 40 is invalid on this model. Placing it on several sinks shows which ones are checked
    // in each LU state, since a checked sink loses the route.
    s.pmSinks[25] = R(40, 1);  // invalid source on an LU output
    s.ioSinks[25] = R(40, 1);  // replaced by the LU route while LU is on the I/O port
    s.ioSinks[10] = R(40, 1);
    s.ioSinks[11] = R(3, 1);
    MessageRecorder l;
    rig.router->AddToAllChannelInformList(&l, 20);

    // A Dante card does not carry the LU.
    cCMNetMessage dante = Msg({DEST_ROUTER, DEST_ROUTER, 20, 1, 0x20, 0, 1});
    rig.router->EntrypointMessage(dante, nullptr);
    QVERIFY(!rig.router->LuOnIOPort());
    // With the LU off, I/O sink 25 is an ordinary output, so its invalid route is cleared.
    QCOMPARE(s.ioSinks[25], R(0, 0));
    QCOMPARE(s.pmSinks[25], R(40, 1));  // LU routes are left alone while LU is off

    // The Dante step cleared this route, so it is stored again to show that it is left alone once
    // the LU takes over the sink.
    s.ioSinks[25] = R(40, 1);
    cCMNetMessage lu = Msg({DEST_ROUTER, DEST_ROUTER, 20, 1, 40, 0, 1});
    rig.router->EntrypointMessage(lu, nullptr);
    QVERIFY(rig.router->LuOnIOPort());
    // With the LU now active its own routes are checked, so the invalid one on sink 25 is cleared.
    // The I/O route on the same index is skipped, while I/O sinks 10 and 11 are still checked as
    // usual.
    QCOMPARE(s.pmSinks[25], R(0, 0));
    QCOMPARE(s.ioSinks[25], R(40, 1));
    QCOMPARE(s.ioSinks[10], R(0, 0));
    QCOMPARE(s.ioSinks[11], R(3, 1));
    // Both card messages for parameter 20 reach the listener, whether or not the card carries the
    // LU.
    QCOMPARE(l.got.size(), 2);

    cCMNetMessage link = Msg({DEST_ROUTER, DEST_ROUTER, 19, 0, 1, 0, 0});
    rig.router->EntrypointMessage(link, nullptr);
    // Parameter 19 reports the LU on the other port through a separate query.
    QVERIFY(rig.router->LuOnTovelPort());
}

void tst_routerrecipient::readsAndUnhandledParameters()
{
    RoutingRig rig(false);
    LogCapture log;
    MessageRecorder l;
    rig.router->AddToAllChannelInformList(&l, 16);

    cCMNetMessage p16 = Msg({DEST_ROUTER, DEST_ROUTER, 16, 1, 2, 3, 4});
    rig.router->EntrypointMessage(p16, nullptr);
    // Parameter 16 is passed on to its listeners.
    QCOMPARE(l.got.size(), 1);

    const QByteArray before = rig.snapshot();
    cCMNetMessage p22 = Msg({DEST_ROUTER, DEST_ROUTER, 22, 1, 2, 3, 4});
    rig.router->EntrypointMessage(p22, nullptr);
    QVERIFY(log.contains("EntrypointMessage Unhandled param 22"));
    QCOMPARE(rig.snapshot(), before);

    // This connect message ends after its first two values, before any sink is named, so it must
    // be dropped without changing the state.
    cCMNetMessage shortMsg = Msg({DEST_ROUTER, DEST_ROUTER, 13, 4, 1});
    rig.router->EntrypointMessage(shortMsg, nullptr);
    QCOMPARE(rig.snapshot(), before);

    QCOMPARE(rig.router->GetNVValueForParam(0, 0, 17, nullptr), ULONG(0));
    QVERIFY(log.contains("GetNVValueForParam Unhandled param 17"));

    rig.router->SetNVDefaults();
    // By default a strip's input source is its own index with type 32, checked here on the first
    // and last strips.
    QCOMPARE(rig.strip(0).inputSource, R(0, 32));
    QCOMPARE(rig.strip(121).inputSource, R(121, 32));

    // Readers pass source 0, 0 and use the pointers.
    sNVRouting* route = nullptr;
    sNVRouting* right = nullptr;
    QVERIFY(rig.router->GetRoute(12, 29, 0, 0, &route, &right));
    QCOMPARE(route, &rig.state().usbSinks[12]);
    // A USB sink is a single route, so no right-hand partner is returned.
    QVERIFY(right == nullptr);
    QVERIFY(!rig.router->GetRoute(48, 29, 0, 0, &route, &right));
    // On failure GetRoute also resets the output pointer, so the route found by the previous call
    // does not linger.
    QVERIFY(route == nullptr);
    QVERIFY(cRoutingRecipient::IsSocketSinkType(ROUTING_TYPE_SINK_CH_INSERT_RETURN));
    QVERIFY(!cRoutingRecipient::IsSocketSinkType(ROUTING_TYPE_SINK_CH_SOURCE));
    QVERIFY(cRoutingRecipient::IsChSourceType(ROUTING_TYPE_SINK_CH_SOURCE));
}

// QTEST_MAIN supplies main(). The .moc include after it is needed because the Q_OBJECT class is
// declared in a .cpp file rather than a header.
QTEST_MAIN(tst_routerrecipient)
#include "tst_routerrecipient.moc"
