/*
 * Drives the hub (cCMNetSystem) from outside and checks what it reaches, in which order, and what
 * it refuses. A message sent by a listener goes through the recipient, the informed listeners, the
 * network and the responders; a posted one waits in the ring until DrainMessageBuffer. Most tests
 * make an sHubFixture first, which publishes the hub and empties the shared Events() log, then
 * compare that log as a whole, so an extra or misplaced call fails. Objects declared after the
 * fixture are destroyed before it, while the hub still exists. Further tests cover the registry's
 * row mapping, the message pools, the tick lists and the ownership of recipients.
 */
#include <QtTest>
#include <memory>

#include "coretesthelpers.h"
#include "support/logcapture.h"
#include "support/recordingnetwork.h"

namespace
{
// Puts each network send into the shared log. Without it a test can count frames but not see where
// the send falls between the recipient and the responders.
void LogNetwork(const cCMNetMessage&) { Events().append("network"); }

// A hub that records what reaches the live-state hook for type-4 images.
class cImageHub : public cCMNetSystem
{
protected:
    // Does not call the base, so the image is only logged and its content, which the test never
    // fills in, does not matter.
    void DeliverStateImage(cCMNetMessage&) override { Events().append("image"); }
};
}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table whose rows are
// fed to the slot of the same name.
class tst_core_hub : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The log is a process-wide static, so entries would
    // otherwise carry over into tests that do not use the fixture.
    void init() { Events().clear(); }

    void paramWithSenderReachesRecipientNetworkResponders();
    void paramWithoutSenderStaysLocal();
    void destinationOutOfRangeStillReachesNetwork();
    void editorSyncLinkCarriesOnlyTheSyncSequence();
    void shortParamMessageIsDropped_data();
    void shortParamMessageIsDropped();
    void deliverToDestinationRefusesShortMessages_data();
    void deliverToDestinationRefusesShortMessages();
    void refusedValueStillGoesToNetwork();
    void registryRowsByType_data();
    void registryRowsByType();
    void registryParamKeys_data();
    void registryParamKeys();
    void stateImageInformsBeforeMirror();
    void heartbeatDroppedUnhandledLogged();
    void registryEntrypointBaseParams();
    void registryFXUnitRead();
    void ringIsFirstInFirstOut();
    void smallPoolFullDropsAndLogsOnce();
    void ringFullNeverOverwrites();
    void messageCountFollowsRing();
    void tickListAThenOneShot();
    void scanRequestDuringListAServedSameTick();
    void scanRequestDuringOneShotWaitsForNextTickA();
    void twoRequestsGiveOneCall();
    void requestScanWorksForEveryStyle();
    void removalDuringWalkIsSafe_data();
    void removalDuringWalkIsSafe();
    void destructorLeavesBothOneShotLists();
    void styleThreeStandsOnBothLists();
    void onDemandDestroyedBeforeTickNeverTicks();
    void broadcastBaseParam();
    void notifyConnectionMode();
    void recordingHookFramesMessages();
    void hubDestructorDeletesEachRecipientOnce();
};

void tst_core_hub::paramWithSenderReachesRecipientNetworkResponders()
{
    sHubFixture f;
    cRecordingNetworkHook net;
    net.setOnSend(&LogNetwork);
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    f.hub->mResponderHub = std::make_unique<cResponderLog>();
    CountingListener sender("sender", &Events()), other("other", &Events());
    // Both listeners stand on the same row and channel. The sender is listed on purpose: its
    // absence from the expected events shows that Inform skips the object the change came from.
    mixer->AddToInformList(&sender, 12, 5);
    mixer->AddToInformList(&other, 12, 5);
    cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 5, 0, 300);
    sender.Send(m);
    QCOMPARE(Events(), QStringList({"mixer", "other", "network", "responders"}));
    QCOMPARE(net.count(), 1);
    // One header byte f7, then the seven message bytes: destination 7 twice, parameter 12 (0c),
    // channel 5, mix 0, and 300 = 0x012c with its low byte first (2c 01).
    QCOMPARE(net.frames().at(0), QByteArray::fromHex("f707070c05002c01"));
}

// A posted message has no sender. It is delivered only by the drain, stored and passed to the
// listeners, but goes neither to the network nor to the responders.
void tst_core_hub::paramWithoutSenderStaysLocal()
{
    sHubFixture f;
    cRecordingNetworkHook net;
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    f.hub->mResponderHub = std::make_unique<cResponderLog>();
    CountingListener l("l", &Events());
    mixer->AddToInformList(&l, 12, 5);
    cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 5, 0, 300);
    QVERIFY(PostMessageToSystem(m));
    f.hub->DrainMessageBuffer();
    QCOMPARE(Events(), QStringList({"mixer", "l"}));
    QCOMPARE(net.count(), 0);
    QCOMPARE(mixer->GetNVValueForParam(5, 0, 12, nullptr), ULONG(300));
}

// On an editor-sync link a local change (a driver's edit, a recall's
// broadcast) reaches the recipients and the responders but not the console;
// the connect sequence and the sync exchange go out.  Without the flag every
// change goes out as before.
void tst_core_hub::editorSyncLinkCarriesOnlyTheSyncSequence()
{
    sHubFixture f;
    cRecordingNetworkHook net;
    f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    f.hub->mResponderHub = std::make_unique<cResponderLog>();
    CountingListener sender("sender", &Events());
    f.hub->mEditorSync = true;
    cCMNetMessage edit = ParamMessage(DEST_MIXER, 12, 5, 0, 300);
    sender.Send(edit);
    QCOMPARE(Events(), QStringList({"mixer", "responders"}));
    // A direct call is held back too, so the flag acts in SendToNetwork itself and not only in the
    // path through Send.
    SendToNetwork(edit);
    QCOMPARE(net.count(), 0);
    cCMNetMessage sync = ParamMessage(DEST_SHOWMANAGER, 14, 0, 0, 0);
    SendSyncSequenceToNetwork(sync);
    QCOMPARE(net.frames(), QList<QByteArray>{QByteArray::fromHex("f705050e00000000")});
    // The user's login belongs to connecting.
    cCMNetMessage login = ParamMessage(DEST_USERS, 19, 0, 0, 0);
    // Goes through the same SendToNetwork that has just held back the edit, so the login is let
    // through by its destination and parameter and needs no separate call.
    SendToNetwork(login);
    QCOMPARE(net.count(), 2);
    f.hub->mEditorSync = false;
    sender.Send(edit);
    QCOMPARE(net.count(), 3);
    QCOMPARE(net.frames().at(2), QByteArray::fromHex("f707070c05002c01"));
}

void tst_core_hub::destinationOutOfRangeStillReachesNetwork()
{
    sHubFixture f;
    cRecordingNetworkHook net;
    LogCapture log;
    CountingListener sender("sender", &Events());
    cCMNetMessage m = ParamMessage(130, 12, 0, 0, 1);
    sender.Send(m);
    QVERIFY(log.contains("SendLocalMessage - Destination out of range 130"));
    QCOMPARE(net.count(), 1);
    log.clear();
    // Called directly, SendLocalMessage logs the bad destination again but the frame count stays
    // at 1: passing a message on to the network is the work of Send, not of the local delivery.
    f.hub->SendLocalMessage(m, nullptr);
    QVERIFY(log.contains("Destination out of range 130"));
    QCOMPARE(net.count(), 1);
}

void tst_core_hub::shortParamMessageIsDropped_data()
{
    QTest::addColumn<int>("length");
    // All lengths below the 7 bytes of a full parameter message; 6 is the boundary, where the
    // value's high byte is lacking. ParamMessage writes only the fields that fit.
    for (int n : {0, 1, 2, 6})
        QTest::addRow("%d bytes", n) << n;
}

// A short message is stopped before everything: no recipient, no responders, no network. This
// differs from an unknown destination or a refused value, which still go out.
void tst_core_hub::shortParamMessageIsDropped()
{
    QFETCH(int, length);
    sHubFixture f;
    cRecordingNetworkHook net;
    LogCapture log;
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    f.hub->mResponderHub = std::make_unique<cResponderLog>();
    CountingListener sender("sender", &Events());
    cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 5, 0, 300, ULONG(length));
    sender.Send(m);
    QVERIFY(log.contains(QString("SendLocalMessage Unexpected Length:%1").arg(length)));
    QCOMPARE(mixer->mEntries, 0);
    QCOMPARE(net.count(), 0);
    QVERIFY(Events().isEmpty());
}

void tst_core_hub::deliverToDestinationRefusesShortMessages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("delivered");
    // The least length depends on the type: type 0 needs its two destination bytes, so 1 is
    // refused and 2 delivered, while a parameter message needs 7, so 6 is still refused.
    for (int n : {0, 1})
        QTest::addRow("type 0, %d bytes", n) << 0 << n << false;
    QTest::newRow("type 0, 2 bytes") << 0 << 2 << true;
    for (int n : {2, 3, 6})
        QTest::addRow("parameter, %d bytes", n) << int(TD_MT_PARAM) << n << false;
    QTest::newRow("parameter, 7 bytes") << int(TD_MT_PARAM) << 7 << true;
}

void tst_core_hub::deliverToDestinationRefusesShortMessages()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(bool, delivered);
    sHubFixture f;
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 5, 0, 300, ULONG(length));
    // ParamMessage always builds a parameter message, so the row's type is put in afterwards.
    m.mType = UBYTE(type);
    LogCapture log;
    f.hub->DeliverToDestination(m);
    // The recipient counts an entry before it looks at the type, so type 0 messages are counted as
    // well, though it stores nothing for them.
    QCOMPARE(mixer->mEntries, delivered ? 1 : 0);
    QCOMPARE(log.contains(QString("DeliverToDestination Unexpected Length:%1").arg(length)), !delivered);
}

void tst_core_hub::refusedValueStillGoesToNetwork()
{
    sHubFixture f;
    cRecordingNetworkHook net;
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    f.hub->mResponderHub = std::make_unique<cResponderLog>();
    CountingListener sender("sender", &Events()), other("other", &Events());
    mixer->AddToInformList(&other, 12, 5);
    // 5000 is above the store's limit of 1000, so SetNVValueForParam returns false and Inform is
    // not reached: the other listener hears nothing, yet the network and the responders still get
    // the message.
    cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 5, 0, 5000);
    sender.Send(m);
    QCOMPARE(other.count, 0);
    QCOMPARE(net.count(), 1);
    QCOMPARE(Events(), QStringList({"mixer", "responders"}));
}

void tst_core_hub::registryRowsByType_data()
{
    // The row is that of the registry's inform table and is not the type number in general: type 2
    // informs row 14 and type 25 row 28, while types 22 to 24 keep their own number.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("row");
    QTest::newRow("discovery reply") << 2 << 14;
    QTest::newRow("input meters") << 6 << 20;
    QTest::newRow("mix meters") << 7 << 21;
    QTest::newRow("indicators") << 9 << 25;
    QTest::newRow("connection mode reply") << 12 << 15;
    QTest::newRow("meters 22") << 22 << 22;
    QTest::newRow("meters 23") << 23 << 23;
    QTest::newRow("meters 24") << 24 << 24;
    QTest::newRow("time request") << 25 << 28;
}

void tst_core_hub::registryRowsByType()
{
    QFETCH(int, type);
    QFETCH(int, row);
    sHubFixture f;
    CountingListener l("l", &Events()), row0("row0", &Events());
    f.hub->AddToInformList(&l, DEST_REGISTRY, UBYTE(row));
    // Row 0 is where a type without a mapping ends up, so a silent row 0 shows that the tested
    // type was really mapped.
    f.hub->AddToInformList(&row0, DEST_REGISTRY, 0);
    cCMNetMessage m(10, UBYTE(type));
    m.Clear();
    QVERIFY(PostMessageToSystem(m));
    f.hub->DrainMessageBuffer();
    QCOMPARE(l.count, 1);
    QCOMPARE(row0.count, 0);
    // The registry's own Inform maps types 14, 16, 21 and the rest as well.
    CountingListener r16("r16", &Events()), r18("r18", &Events()), r27("r27", &Events());
    f.hub->AddToInformList(&r16, DEST_REGISTRY, 16);
    f.hub->AddToInformList(&r18, DEST_REGISTRY, 18);
    f.hub->AddToInformList(&r27, DEST_REGISTRY, 27);
    for (UBYTE t : {UBYTE(14), UBYTE(16), UBYTE(21), UBYTE(19)})
    {
        cCMNetMessage o(4, t);
        f.hub->Inform(o, nullptr);
    }
    // Only the sum is checked: types 14, 16 and 21 give three calls on these rows together, and
    // type 19 gives none.
    QCOMPARE(r16.count + r18.count + r27.count, 3);
    QCOMPARE(row0.count, 1);  // type 19: row 0
}

void tst_core_hub::registryParamKeys_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("byte3");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("key");  // -1: refused
    // Parameters 4 and 8 are keyed by byte 3, so 33 and 7 become the keys directly.
    QTest::newRow("lib recall") << 4 << 33 << 0 << 33;
    QTest::newRow("gang") << 8 << 7 << 0 << 7;
    // Parameter 5 is keyed by the value, except when byte 3 is 14: then 72 is taken off first. So
    // 121 gives 49, 72 gives 0, and 71 would fall below zero and is refused. Without that offset
    // keys run up to 299; 300 is the first one refused.
    QTest::newRow("paste channel") << 5 << 1 << 120 << 120;
    QTest::newRow("paste mix sends") << 5 << 14 << 121 << 49;
    QTest::newRow("paste mix sends 72") << 5 << 14 << 72 << 0;
    QTest::newRow("paste mix sends below 72") << 5 << 14 << 71 << -1;
    QTest::newRow("paste key 299") << 5 << 2 << 299 << 299;
    QTest::newRow("paste key 300") << 5 << 2 << 300 << -1;
    QTest::newRow("paste key 65535") << 5 << 2 << 65535 << -1;
    // Byte 3 is 9 here but the key is 0: these rows are not split by channel.
    QTest::newRow("nv update") << 19 << 9 << 0 << 0;
    QTest::newRow("row 28") << 28 << 9 << 0 << 0;
    QTest::newRow("row 29 outside the table") << 29 << 0 << 0 << -1;
}

void tst_core_hub::registryParamKeys()
{
    QFETCH(int, param);
    QFETCH(int, byte3);
    QFETCH(int, value);
    QFETCH(int, key);
    sHubFixture f;
    LogCapture log;
    CountingListener keyed("keyed", &Events()), all("all", &Events());
    if (key >= 0)
        f.hub->AddToInformList(&keyed, DEST_REGISTRY, UBYTE(param), UWORD(key));
    // The table ends at row 28, so for parameter 29 there is no row to register on and this
    // listener stays off every list.
    if (param < 29)
        f.hub->AddToAllChannelInformList(&all, DEST_REGISTRY, UBYTE(param));
    cCMNetMessage m = ParamMessage(DEST_REGISTRY, UBYTE(param), UBYTE(byte3), 0, UWORD(value));
    f.hub->Inform(m, nullptr);
    if (key >= 0)
    {
        QCOMPARE(keyed.count, 1);
        QCOMPARE(all.count, 1);
    }
    else
    {
        // A refused key must reach nobody, not even the listener registered for all channels of
        // the row.
        QVERIFY(log.contains("out of range"));
        QCOMPARE(all.count, 0);
    }
}

void tst_core_hub::stateImageInformsBeforeMirror()
{
    // The fixture makes a plain cCMNetSystem, so its steps are repeated here for the derived hub:
    // itself in slot 0, then published. PostMessageToSystem needs the published hub.
    auto* hub = new cImageHub;
    hub->mRecipients[DEST_REGISTRY] = hub;
    CMNetSetSystem(hub);
    CountingListener l("row3", &Events());
    hub->AddToInformList(&l, DEST_REGISTRY, 3);
    cCMNetMessage image(131072, TD_MT_SYNC_REPLY);
    QVERIFY(PostMessageToSystem(image));
    hub->DrainMessageBuffer();
    // Listeners on row 3 are told before the image is handed to the live-state hook. Swapping the
    // two steps in the hub would fail here.
    QCOMPARE(Events(), QStringList({"row3", "image"}));
    delete hub;
}

void tst_core_hub::heartbeatDroppedUnhandledLogged()
{
    sHubFixture f;
    LogCapture log;
    cCMNetMessage hb(0, TD_MT_HEARTBEAT);
    f.hub->SendLocalMessage(hb, nullptr);
    QVERIFY(log.lines().isEmpty());
    // Each of these types has no local handling and must leave a log line, whereas the heartbeat
    // above has to pass in silence.
    for (UBYTE t : {UBYTE(11), UBYTE(19), UBYTE(14), UBYTE(0)})
    {
        cCMNetMessage m(2, t);
        f.hub->SendLocalMessage(m, nullptr);
        QVERIFY(log.contains(QString("cCMNetSystem::SendLocalMessage Unhandled Message.mType:%1").arg(t)));
    }
}

void tst_core_hub::registryEntrypointBaseParams()
{
    sHubFixture f;
    LogCapture log;
    CountingListener row19("row19", &Events());
    f.hub->AddToInformList(&row19, DEST_REGISTRY, PARAM_BASE_NV_UPDATE);
    // The index is the parameter number; a null marks a parameter (1, 4 and 5) for which no such
    // line is expected.
    const char* texts[] = {"PARAM_BASE_INIT", nullptr, "PARAM_BASE_SHOW_RECALL", "PARAM_BASE_SCENE_RECALL",
                           nullptr,           nullptr, "PARAM_BASE_USER_LOGIN"};
    for (int p = 0; p < 7; ++p)
    {
        cCMNetMessage m = ParamMessage(DEST_REGISTRY, UBYTE(p), 0, 0, 0);
        f.hub->SendLocalMessage(m, nullptr);
        if (texts[p])
            QVERIFY(log.contains(QString("cCMNetSystem::EntrypointMessage - %1 Not implemented").arg(texts[p])));
    }
    // Four texts and no more: this is what proves that parameters 1, 4 and 5 logged nothing.
    QCOMPARE(log.lines().size(), 4);
    cCMNetMessage nv = ParamMessage(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0, 0, 0);
    // The update code is a 32-bit value in bytes 3 to 6, over the channel, mix and 16-bit value
    // written by ParamMessage. It ends exactly at the last of the 7 bytes.
    WriteLE32(nv.GetData() + 3, NV_UPDATE_SCENE);
    f.hub->SendLocalMessage(nv, nullptr);
    QCOMPARE(row19.count, 1);
}

void tst_core_hub::registryFXUnitRead()
{
    sHubFixture f;
    LogCapture log;
    // Parameter 26 is read per FX unit; unit 16 is out of range and gives 0 with a log line
    // instead of a read beyond the units.
    QCOMPARE(f.hub->GetNVValueForParam(16, 0, 26, nullptr), ULONG(0));
    QVERIFY(log.contains("FX unit out of range 16"));
    f.hub->GetNVValueForParam(1, 2, 7, nullptr);
    QVERIFY(log.contains("cGetNVValueForParam(1, 2, 7,void) - Unhandled"));
}

void tst_core_hub::ringIsFirstInFirstOut()
{
    sHubFixture f;
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer", 30, 256));
    CountingListener l("l", &Events());
    mixer->AddToAllChannelInformList(&l, 12);
    std::vector<int> seen;
    // Mixed sizes so that the three tiers interleave; twice round the ring.
    for (int round = 0; round < 2; ++round)
    {
        // Two rounds of 1500 are more than the 2057 slots of the ring, so the second round crosses
        // its end and also reuses nodes given back by the first.
        seen.clear();
        for (int i = 0; i < 1500; ++i)
        {
            // Every seventh message has 40 bytes and so comes from another tier than the 7-byte
            // ones. Channel and value stay within what the store accepts (values up to 999), since
            // a refused message would not be informed and the counts would fall short.
            cCMNetMessage m = ParamMessage(DEST_MIXER, 12, UBYTE(i % 256), 0, UWORD(i % 1000), i % 7 == 0 ? 40 : 7);
            // Values repeat after 1000 messages and channels after 256, so only the tag identifies
            // a message in the order check.
            m.SetTag(ULONG(i));
            QVERIFY(PostMessageToSystem(m));
        }
        l.onTick = nullptr;
        int before = l.count;
        struct cTagListener : cCMNetObject
        {
            std::vector<int>* out;
            void EntrypointMessage(cCMNetMessage& msg) override { out->push_back(int(msg.GetTag())); }
        } tags;
        tags.out = &seen;
        // Registered after the posting, which is early enough because delivery happens in the
        // drain. It must be taken off again before the next round, as this object lives for one
        // round only.
        mixer->AddToAllChannelInformList(&tags, 12);
        f.hub->DrainMessageBuffer();
        mixer->RemoveFromAllChannelInformList(&tags, 12);
        QCOMPARE(l.count - before, 1500);
        QCOMPARE(int(seen.size()), 1500);
        for (int i = 0; i < 1500; ++i)
            QCOMPARE(seen[size_t(i)], i);
        QCOMPARE(int(NumberOfMessagesInBuffer()), 0);
    }
}

void tst_core_hub::smallPoolFullDropsAndLogsOnce()
{
    sHubFixture f;
    LogCapture log;
    // No recipient is installed at this destination; only the filling and emptying of the pool
    // matter.
    cCMNetMessage small = ParamMessage(DEST_AUDIOSYNC, 12, 0, 0, 0);
    for (int i = 0; i < 2048; ++i)
        QVERIFY(f.hub->AddMessageToMessageBuffer(small));
    QVERIFY(!f.hub->AddMessageToMessageBuffer(small));  // not promoted to the medium tier
    QVERIFY(!f.hub->AddMessageToMessageBuffer(small));
    QCOMPARE(log.count("Message Pools Full, Message->GetLength() = 7"), 1);
    QCOMPARE(int(NumberOfMessagesInBuffer()), 2048);
    // The medium tier has its own nodes, so it still accepts messages while the small one is
    // exhausted.
    cCMNetMessage medium(100, TD_MT_HEARTBEAT);
    QVERIFY(f.hub->AddMessageToMessageBuffer(medium));
    f.hub->DrainMessageBuffer();
    QCOMPARE(int(NumberOfMessagesInBuffer()), 0);
    QVERIFY(f.hub->AddMessageToMessageBuffer(small));
    // Larger than the biggest tier, so it is refused even with an empty ring. The 131072-byte
    // state image of the earlier test still fits.
    cCMNetMessage huge(131101, TD_MT_HEARTBEAT);
    QVERIFY(!f.hub->AddMessageToMessageBuffer(huge));
    QCOMPARE(log.count("Message Pools Full"), 1);  // once per run
}

void tst_core_hub::ringFullNeverOverwrites()
{
    sHubFixture f;
    LogCapture log;
    auto* mixer = f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    // 2048 small and 9 medium messages fill the 2057 usable slots.
    for (int i = 0; i < 2048; ++i)
    {
        cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 0, 0, UWORD(i % 1000));
        m.SetTag(ULONG(i));
        QVERIFY(f.hub->AddMessageToMessageBuffer(m));
    }
    // Nine of the medium tier's 1024 nodes are enough to fill the ring (2048 + 9 = 2057), so the
    // next refusal comes from the ring and not from a pool.
    for (int i = 0; i < 9; ++i)
    {
        cCMNetMessage m = ParamMessage(DEST_MIXER, 12, 0, 0, 0, 20);
        m.SetTag(ULONG(2048 + i));
        QVERIFY(f.hub->AddMessageToMessageBuffer(m));
    }
    // Despite its name this is the number of messages waiting, here 2057.
    const UWORD freeMedium = f.hub->MessageCount();
    QCOMPARE(int(freeMedium), 2057);
    cCMNetMessage extra = ParamMessage(DEST_MIXER, 12, 0, 0, 0, 20);
    QVERIFY(!f.hub->AddMessageToMessageBuffer(extra));
    QVERIFY(!f.hub->AddMessageToMessageBuffer(extra));
    QCOMPARE(log.count("Message Ring Full"), 1);
    QCOMPARE(int(NumberOfMessagesInBuffer()), 2057);
    f.hub->DrainMessageBuffer();
    QCOMPARE(mixer->mEntries, 2057);
    QCOMPARE(int(NumberOfMessagesInBuffer()), 0);
    // Every node came back: the medium tier can again take its 1024.
    for (int i = 0; i < 1024; ++i)
        QVERIFY(f.hub->AddMessageToMessageBuffer(extra));
    f.hub->DrainMessageBuffer();
}

void tst_core_hub::messageCountFollowsRing()
{
    sHubFixture f;
    QCOMPARE(int(NumberOfMessagesInBuffer()), 0);
    cCMNetMessage hb(0, TD_MT_HEARTBEAT);
    for (int i = 1; i <= 5; ++i)
    {
        QVERIFY(PostMessageToSystem(hb));
        QCOMPARE(int(NumberOfMessagesInBuffer()), i);
    }
    // Stopping the dispatch keeps the waiting messages: the drain returns without taking any, and
    // all five are delivered once it runs again.
    f.hub->SetDispatchRunning(false);
    f.hub->DrainMessageBuffer();  // stopped: nothing is taken
    QCOMPARE(int(NumberOfMessagesInBuffer()), 5);
    f.hub->SetDispatchRunning(true);
    f.hub->DrainMessageBuffer();
    QCOMPARE(int(NumberOfMessagesInBuffer()), 0);
}

void tst_core_hub::tickListAThenOneShot()
{
    sHubFixture f;
    CountingListener a1("a1", &Events(), CMNET_OBJ_SCAN_ON_TICK), demand("demand", &Events(), CMNET_OBJ_SCAN_ON_DEMAND),
        a2("a2", &Events(), CMNET_OBJ_SCAN_ON_TICK), b("b", &Events(), CMNET_OBJ_SCAN_ON_TICK_B);
    CMNetRequestScan(&demand);
    f.hub->TickListA();
    // List A goes in the order of construction. The demand object was made second but comes last,
    // since the one-shot requests are served after the whole of list A.
    QCOMPARE(Events(), QStringList({"a1:tick", "a2:tick", "demand:tick"}));
    Events().clear();
    f.hub->TickListA();
    QCOMPARE(Events(), QStringList({"a1:tick", "a2:tick"}));
    Events().clear();
    f.hub->TickListB();
    QCOMPARE(Events(), QStringList({"b:tick"}));
    // The same through the ring, as the tick worker sends them.
    Events().clear();
    cCMNetMessage tickA = ParamMessage(DEST_REGISTRY, PARAM_BASE_TICK_A, 0, 0, 0, 8);
    cCMNetMessage tickB = ParamMessage(DEST_REGISTRY, PARAM_BASE_TICK_B, 0, 0, 0, 8);
    // B is posted before A, and the log follows the ring and not a fixed order of the lists.
    PostMessageToSystem(tickB);
    PostMessageToSystem(tickA);
    f.hub->DrainMessageBuffer();
    QCOMPARE(Events(), QStringList({"b:tick", "a1:tick", "a2:tick"}));
}

void tst_core_hub::scanRequestDuringListAServedSameTick()
{
    sHubFixture f;
    CountingListener demand("demand", &Events(), CMNET_OBJ_SCAN_ON_DEMAND);
    CountingListener a("a", &Events(), CMNET_OBJ_SCAN_ON_TICK);
    // The request arrives while list A is being walked; the one-shot phase has not begun, so it is
    // still served in this tick.
    a.onTick = [&](CountingListener*) { CMNetRequestScan(&demand); };
    f.hub->TickListA();
    QCOMPARE(Events(), QStringList({"a:tick", "demand:tick"}));
}

void tst_core_hub::scanRequestDuringOneShotWaitsForNextTickA()
{
    sHubFixture f;
    CountingListener later("later", &Events(), CMNET_OBJ_SCAN_ON_DEMAND);
    CountingListener first("first", &Events(), CMNET_OBJ_SCAN_ON_DEMAND);
    // Requests made during the one-shot phase go to a second list for the next tick A. Served at
    // once, an object that asks again for itself would keep the phase from ending.
    first.onTick = [&](CountingListener* self)
    {
        CMNetRequestScan(&later);
        CMNetRequestScan(self);  // asks again for itself
    };
    CMNetRequestScan(&first);
    f.hub->TickListA();
    QCOMPARE(Events(), QStringList({"first:tick"}));
    first.onTick = nullptr;
    Events().clear();
    // Tick B does not serve one-shot requests; the two stay waiting for the next tick A.
    f.hub->TickListB();
    QVERIFY(Events().isEmpty());
    f.hub->TickListA();
    // They run in the order in which they were requested, not constructed.
    QCOMPARE(Events(), QStringList({"later:tick", "first:tick"}));
    Events().clear();
    f.hub->TickListA();
    QVERIFY(Events().isEmpty());
}

void tst_core_hub::twoRequestsGiveOneCall()
{
    sHubFixture f;
    CountingListener d("d", &Events(), CMNET_OBJ_SCAN_ON_DEMAND);
    CMNetRequestScan(&d);
    // The object is already waiting, so the second request adds nothing, and the second tick finds
    // no request left.
    CMNetRequestScan(&d);
    f.hub->TickListA();
    f.hub->TickListA();
    QCOMPARE(d.ticks, 1);
}

void tst_core_hub::requestScanWorksForEveryStyle()
{
    sHubFixture f;
    CountingListener none("none", &Events(), CMNET_OBJ_SCAN_NONE), onA("onA", &Events(), CMNET_OBJ_SCAN_ON_TICK),
        onB("onB", &Events(), CMNET_OBJ_SCAN_ON_TICK_B), both("both", &Events(), CMNET_OBJ_SCAN_ON_BOTH_TICKS);
    for (CountingListener* l : {&none, &onA, &onB, &both})
        CMNetRequestScan(l);
    f.hub->TickListA();
    QCOMPARE(none.ticks, 1);
    QCOMPARE(onA.ticks, 2);  // list A and the one-shot phase
    // List B is not ticked in this test, so this one call comes from the request alone.
    QCOMPARE(onB.ticks, 1);
    QCOMPARE(both.ticks, 2);
}

void tst_core_hub::removalDuringWalkIsSafe_data()
{
    QTest::addColumn<int>("victim");  // index of the object deleted by object 1's tick
    QTest::addColumn<bool>("oneShot");
    QTest::addColumn<QStringList>("expected");
    // Object 1 has already logged its tick when it deletes the victim. Only a later victim is
    // missing from the log: deleting 2 leaves out o2, while deleting 0 or 1 changes nothing in
    // this walk.
    QTest::newRow("itself") << 1 << false << QStringList({"o0:tick", "o1:tick", "o2:tick", "o3:tick"});
    QTest::newRow("the next") << 2 << false << QStringList({"o0:tick", "o1:tick", "o3:tick"});
    QTest::newRow("an earlier") << 0 << false << QStringList({"o0:tick", "o1:tick", "o2:tick", "o3:tick"});
    QTest::newRow("the last") << 3 << false << QStringList({"o0:tick", "o1:tick", "o2:tick"});
    QTest::newRow("one-shot itself") << 1 << true << QStringList({"o0:tick", "o1:tick", "o2:tick", "o3:tick"});
    QTest::newRow("one-shot the next") << 2 << true << QStringList({"o0:tick", "o1:tick", "o3:tick"});
    QTest::newRow("one-shot the last") << 3 << true << QStringList({"o0:tick", "o1:tick", "o2:tick"});
}

void tst_core_hub::removalDuringWalkIsSafe()
{
    QFETCH(int, victim);
    QFETCH(bool, oneShot);
    QFETCH(QStringList, expected);
    sHubFixture f;
    const eCMNetObjectScanStyle style = oneShot ? CMNET_OBJ_SCAN_ON_DEMAND : CMNET_OBJ_SCAN_ON_TICK;
    std::unique_ptr<CountingListener> objects[4];
    for (int i = 0; i < 4; ++i)
    {
        objects[i] = std::make_unique<CountingListener>(QString("o%1").arg(i), &Events(), style);
        if (oneShot)
            CMNetRequestScan(objects[i].get());
    }
    // On the second tick this runs again if object 1 still exists; the victim's pointer is then
    // empty and reset does nothing.
    objects[1]->onTick = [&](CountingListener*) { objects[victim].reset(); };
    f.hub->TickListA();
    QCOMPARE(Events(), expected);
    Events().clear();
    f.hub->TickListA();
    // One of the four is gone, so a second walk gives three ticks. One-shot objects are not asked
    // for again, so there is nothing to count for them.
    if (!oneShot)
        QCOMPARE(Events().size(), 3);
}

void tst_core_hub::destructorLeavesBothOneShotLists()
{
    sHubFixture f;
    auto* x = new CountingListener("x", &Events(), CMNET_OBJ_SCAN_ON_DEMAND);
    CountingListener z("z", &Events(), CMNET_OBJ_SCAN_ON_DEMAND);
    CMNetRequestScan(&z);
    CMNetRequestScan(x);
    // During the one-shot phase z puts x on the other list too, then deletes it.
    z.onTick = [&](CountingListener*)
    {
        CMNetRequestScan(x);
        delete x;
        x = nullptr;
    };
    f.hub->TickListA();
    QCOMPARE(Events(), QStringList({"z:tick"}));
    // The hook must go before the next tick, as x is null by now and would be passed to
    // CMNetRequestScan.
    z.onTick = nullptr;
    f.hub->TickListA();
    // The log was not cleared, so the unchanged single entry means that the second tick called
    // nobody.
    QCOMPARE(Events(), QStringList({"z:tick"}));
}

void tst_core_hub::styleThreeStandsOnBothLists()
{
    sHubFixture f;
    auto* both = new CountingListener("both", &Events(), CMNET_OBJ_SCAN_ON_BOTH_TICKS);
    QVERIFY(f.hub->IsOnTickListA(both));
    QVERIFY(f.hub->IsOnTickListB(both));
    f.hub->TickListA();
    f.hub->TickListB();
    QCOMPARE(both->ticks, 2);
    // Made before the other is deleted, so both lists still hold an object behind the removed one
    // and the walk has to go on to it.
    CountingListener witness("witness", &Events(), CMNET_OBJ_SCAN_ON_BOTH_TICKS);
    delete both;
    Events().clear();
    f.hub->TickListA();
    f.hub->TickListB();
    QCOMPARE(Events(), QStringList({"witness:tick", "witness:tick"}));
}

void tst_core_hub::onDemandDestroyedBeforeTickNeverTicks()
{
    sHubFixture f;
    auto* d = new CountingListener("d", &Events(), CMNET_OBJ_SCAN_ON_DEMAND);
    // An on-demand object stands on no list until it is requested; the request alone puts it
    // there, and its destructor must take it off again.
    QVERIFY(!f.hub->IsOnTickListA(d));
    QVERIFY(!f.hub->IsOnScanOnceList(d));
    CMNetRequestScan(d);
    QVERIFY(f.hub->IsOnScanOnceList(d));
    delete d;
    f.hub->TickListA();
    QVERIFY(Events().isEmpty());
}

void tst_core_hub::broadcastBaseParam()
{
    sHubFixture f;
    f.hub->InstallRecipient(DEST_ROUTER, std::make_unique<cStoreRecipient>("router"));
    f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    f.hub->BroadcastBaseParam(1, 3);
    f.hub->BroadcastBaseParam(12, 1);
    // The mixer comes first although the router was installed first, so the order is not that of
    // installing. Parameter 12 leaves no entry because it is not broadcast at all.
    QCOMPARE(Events(), QStringList({"mixer:base1=3", "router:base1=3"}));
    // A 7-byte type-0 message, the value as a little-endian ULONG in bytes 3-6;
    // parameter 11 is the last one broadcast.
    struct cRawBase : cCMNetRecipient
    {
        cRawBase() : cCMNetRecipient(nullptr, 1, 1) {}
        void EntrypointBaseParamMessage(cCMNetMessage& msg) override
        {
            mType = msg.mType;
            mBytes = QByteArray(reinterpret_cast<const char*>(msg.GetData()), int(msg.GetLength()));
        }
        int mType = -1;
        QByteArray mBytes;
    };
    auto* raw = f.hub->InstallRecipient(DEST_GUI, std::make_unique<cRawBase>());
    f.hub->BroadcastBaseParam(11, 0x89ABCDEFu);
    QCOMPARE(raw->mType, 0);
    // Two zero destination bytes, parameter 11 (0b), then 0x89ABCDEF with its lowest byte first:
    // ef cd ab 89.
    QCOMPARE(raw->mBytes, QByteArray::fromHex("00000befcdab89"));
}

void tst_core_hub::notifyConnectionMode()
{
    sHubFixture f;
    f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    f.hub->mOffline = false;
    f.hub->mEditorSync = true;
    f.hub->NotifyConnectionMode();
    // The digits are offline (0) and editor sync (1), as the store logs them.
    QCOMPARE(Events(), QStringList({"mixer:mode01"}));
    QVERIFY(f.hub->IsDestinationValid(DEST_MIXER));
    QVERIFY(f.hub->IsDestinationValid(DEST_REGISTRY));
    // A destination is valid only when its slot is filled, so a known one without a recipient is
    // refused like a negative number.
    QVERIFY(!f.hub->IsDestinationValid(DEST_AUDIOSYNC));
    QVERIFY(!f.hub->IsDestinationValid(120));
    QVERIFY(!f.hub->IsDestinationValid(-1));
}

void tst_core_hub::recordingHookFramesMessages()
{
    sHubFixture f;
    cRecordingNetworkHook net;
    CountingListener sender("sender", &Events());
    cCMNetMessage shortForm = ParamMessage(DEST_MIXER, 12, 1, 0, 0x0102);
    cCMNetMessage typed = ParamMessage(DEST_NAMECOLOUR, 12, 1, 0, 0, 9);
    sender.Send(shortForm);
    sender.Send(typed);
    QCOMPARE(net.count(), 2);
    QCOMPARE(net.frames().at(0), QByteArray::fromHex("f70707 0c0100 0201"));
    // A 9-byte message does not use the one-byte header of the 7-byte form: two header bytes are
    // followed by the length as four bytes, low byte first (09000000), and then the nine message
    // bytes.
    QCOMPARE(net.frames().at(1), QByteArray::fromHex("7f08 09000000 18180c0100 0000 0000"));
    QCOMPARE(net.bytes(), net.frames().at(0) + net.frames().at(1));
}

void tst_core_hub::hubDestructorDeletesEachRecipientOnce()
{
    struct cCounted : cStoreRecipient
    {
        cCounted(QString name, int* gone) : cStoreRecipient(std::move(name)), mGone(gone) {}
        ~cCounted() override { ++*mGone; }
        int* mGone;
    };
    int gone = 0;
    auto hub = std::make_unique<cCMNetSystem>();
    hub->mRecipients[DEST_REGISTRY] = hub.get();
    auto* shared = hub->InstallRecipient(DEST_MIXER, std::make_unique<cCounted>("shared", &gone));
    // The same recipient now stands in two slots, so deleting it whenever one slot is replaced
    // would leave the other dangling, and deleting slot by slot would free it twice.
    hub->mRecipients[DEST_ROUTER] = shared;
    // Replaced in one slot, still in the other: it stays.
    hub->InstallRecipient(DEST_MIXER, std::make_unique<cCounted>("mixer", &gone));
    QCOMPARE(gone, 0);
    QCOMPARE(hub->mRecipients[DEST_ROUTER], shared);
    // Replaced in its last slot: it goes.
    hub->InstallRecipient(DEST_ROUTER, std::make_unique<cCounted>("router", &gone));
    QCOMPARE(gone, 1);
    // Out of range: refused and deleted at once.
    QVERIFY(!hub->InstallRecipient(kRegistryDestCount, std::make_unique<cCounted>("far", &gone)));
    QCOMPARE(gone, 2);
    hub.reset();
    // The shared and the refused recipient went before; the hub's destructor adds the mixer and
    // the router. The hub also stands in its own slot 0 and must pass over itself there.
    QCOMPARE(gone, 4);
}

// Supplies main(). The moc file is included below because the Q_OBJECT class is declared in this
// source file; its meta-object code, which Qt Test uses to find the slots, has to be compiled
// here.
QTEST_MAIN(tst_core_hub)
#include "tst_core_hub.moc"
