/*
 * Exercises how a recipient keeps its listener lists, picks the key a parameter message is
 * informed under, and refuses bad input. Tests mostly register CountingListener objects on a
 * cStoreRecipient, build a message with ParamMessage, pass it to Inform or EntrypointMessage, then
 * compare call counts, stored values or captured log lines. Byte 1 of a message is the
 * destination, byte 2 the parameter and byte 3 normally the channel; for a wide parameter the
 * value starts at byte 3 instead. The filter and forwarding tests go through a hub from
 * sHubFixture, since they involve several destinations.
 */
#include <QtTest>

#include "coretesthelpers.h"
#include "protocol/core/informlist.h"
#include "support/logcapture.h"

// QtTest runs the private slots in the order declared here. There is no init() slot, so names left
// in the shared Events() list carry over from one test to the next, and a test that compares the
// list must clear it first.
class tst_core_recipient : public QObject
{
    Q_OBJECT
private slots:
    void informListKeepsOrderDuplicatesAndRemovesFirst();
    void informListIsOnePointerAndEmptyAfterLastRemoval();
    // QtTest pairs this with the slot of the same name without _data and runs that slot once per
    // row.
    void informKeyByDestination_data();
    void informKeyByDestination();
    void senderSkippedKeyedBeforeAllChannel();
    void duplicateRegistrationInformsTwice();
    void listsOfOtherChannelsAndParametersStayEmpty();
    void outOfRangeParamAndKeyAreRefused_data();
    void outOfRangeParamAndKeyAreRefused();
    void nullObjectIsLogged();
    void shortMessageIsNotDecoded();
    void wideParameterDecodesValueFromByte3();
    void refusedValueInformsNobody();
    void tooManyParamsIsLogged();
    void receiveFilters();
    void ambrexParam12ForwardsToRouter();
    void baseGetterAndSetterAskForOverride();
};

void tst_core_recipient::informListKeepsOrderDuplicatesAndRemovesFirst()
{
    cInformList list;
    CountingListener a("a", &Events()), b("b", &Events());
    list.PushBack(&a);
    list.PushBack(&b);
    list.PushBack(&a);
    list.PushBack(&b);
    list.PushBack(&a);
    QCOMPARE(list.Size(), size_t(5));
    QVERIFY(list.RemoveFirst(&a));  // b a b a
    QCOMPARE(list.At(0), static_cast<cCMNetObject*>(&b));
    QCOMPARE(list.At(1), static_cast<cCMNetObject*>(&a));
    QCOMPARE(list.Count(&a), size_t(2));
    QVERIFY(list.RemoveFirst(&b));  // a b a
    QCOMPARE(list.At(0), static_cast<cCMNetObject*>(&a));
    QCOMPARE(list.At(1), static_cast<cCMNetObject*>(&b));
    QCOMPARE(list.At(2), static_cast<cCMNetObject*>(&a));
    // c was never added, so RemoveFirst must return false and leave the three entries alone.
    CountingListener c("c", &Events());
    QVERIFY(!list.RemoveFirst(&c));
    QCOMPARE(list.Size(), size_t(3));
}

void tst_core_recipient::informListIsOnePointerAndEmptyAfterLastRemoval()
{
    // Recipients hold lists per parameter and channel, so the size of an empty list matters; this
    // stops the build if the list grows beyond one pointer.
    static_assert(sizeof(cInformList) == sizeof(void*));
    cInformList list;
    CountingListener a("a", &Events());
    QVERIFY(list.Empty());
    QVERIFY(!list.RemoveFirst(&a));
    for (int i = 0; i < 100; ++i)
        list.PushBack(&a);
    for (int i = 0; i < 100; ++i)
        QVERIFY(list.RemoveFirst(&a));
    QVERIFY(list.Empty());
    QVERIFY(!list.RemoveFirst(&a));
}

void tst_core_recipient::informKeyByDestination_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("expectedKey");
    // byte 3 is 9 in every case
    for (int d : {12, 13, 14, 15, 16, 17, 18, 19, 23, 31, 32})
    {
        QTest::addRow("dest %d", d) << d << false << 9;
        QTest::addRow("dest %d wide", d) << d << true << 9;
    }
    // Here the key depends on the width: 9 from byte 3 for a normal parameter, but 0 for a wide
    // one, whose byte 3 belongs to the value.
    for (int d : {7, 11, 20, 21, 22, 48})
    {
        QTest::addRow("dest %d", d) << d << false << 9;
        QTest::addRow("dest %d wide", d) << d << true << 0;
    }
    // These destinations inform key 0 although byte 3 holds 9.
    for (int d : {1, 2, 3, 4, 5, 9, 24, 35, 37, 38, 45, 47, 49, 52, 54, 119})
        QTest::addRow("dest %d", d) << d << false << 0;
}

void tst_core_recipient::informKeyByDestination()
{
    QFETCH(int, dest);
    QFETCH(bool, wide);
    QFETCH(int, expectedKey);
    cStoreRecipient r("r");
    // The message below always carries parameter 14, so setting mLongParam to 14 is what makes it
    // wide.
    if (wide)
        r.mLongParam = 14;
    CountingListener onKey("key", &Events()), onOther("other", &Events());
    r.AddToInformList(&onKey, 14, UWORD(expectedKey));
    // The second listener takes the opposite key: 0 when 9 is expected, 9 when 0 is expected. A
    // wrong key, or informing both, therefore shows up in the counts.
    r.AddToInformList(&onOther, 14, UWORD(expectedKey == 9 ? 0 : 9));
    cCMNetMessage m = ParamMessage(UBYTE(dest), 14, 9, 0, 5);
    r.Inform(m, nullptr);
    QCOMPARE(onKey.count, 1);
    QCOMPARE(onOther.count, 0);
}

void tst_core_recipient::senderSkippedKeyedBeforeAllChannel()
{
    cStoreRecipient r("r");
    CountingListener sender("sender", &Events()), all("all", &Events()), keyed("keyed", &Events());
    // The all-channel listener is registered before the keyed one, so the order "keyed", "all" can
    // only come from Inform and not from the order of registration.
    r.AddToAllChannelInformList(&all, 12);
    r.AddToInformList(&sender, 12, 3);
    r.AddToInformList(&keyed, 12, 3);
    // The sender is now on both kinds of list, and its count of 0 shows that it is skipped on
    // each.
    r.AddToAllChannelInformList(&sender, 12);
    Events().clear();
    cCMNetMessage m = ParamMessage(16, 12, 3, 0, 7);
    r.Inform(m, &sender);
    QCOMPARE(Events(), QStringList({"keyed", "all"}));
    QCOMPARE(sender.count, 0);
}

void tst_core_recipient::duplicateRegistrationInformsTwice()
{
    cStoreRecipient r("r");
    CountingListener l("l", &Events());
    r.AddToInformList(&l, 12, 0);
    r.AddToInformList(&l, 12, 0);
    r.AddToAllChannelInformList(&l, 12);
    // Destination 1 informs key 0, so one Inform makes three calls: two from the keyed duplicates
    // and one from the all-channel list.
    cCMNetMessage m = ParamMessage(1, 12, 0, 0, 7);
    r.Inform(m, nullptr);
    QCOMPARE(l.count, 3);
    // Removal takes out one duplicate, leaving one keyed and one all-channel entry: 3 + 2 = 5
    // calls.
    r.RemoveFromInformList(&l, 12, 0);
    r.Inform(m, nullptr);
    QCOMPARE(l.count, 5);
    r.RemoveFromAllChannelInformList(&l, 12);
    r.RemoveFromInformList(&l, 12, 0);
    r.Inform(m, nullptr);
    QCOMPARE(l.count, 5);
}

void tst_core_recipient::listsOfOtherChannelsAndParametersStayEmpty()
{
    cStoreRecipient r("r");
    CountingListener l("l", &Events());
    LogCapture log;
    r.RemoveFromInformList(&l, 12, 3);  // nothing ever heard parameter 12: quiet
    r.AddToInformList(&l, 12, 3);
    QCOMPARE(r.InformList(12, 3).Size(), size_t(1));
    QVERIFY(r.InformList(12, 2).Empty());
    QVERIFY(r.InformList(13, 3).Empty());
    // Parameter 12 has a listener, but on channel 3, so channel 2 must stay silent; the next
    // message uses a parameter without listeners.
    cCMNetMessage other = ParamMessage(16, 12, 2, 0, 7);
    r.Inform(other, nullptr);
    cCMNetMessage unheard = ParamMessage(16, 13, 3, 0, 7);
    r.Inform(unheard, nullptr);
    QCOMPARE(l.count, 0);
    r.RemoveFromInformList(&l, 12, 3);
    QVERIFY(r.InformList(12, 3).Empty());
    QCOMPARE(log.lines().size(), 0);
}

void tst_core_recipient::outOfRangeParamAndKeyAreRefused_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("channel");
    // The recipient is built with 30 parameters and 40 channels, so 30 and 40 are the first values
    // past the last valid indexes, 29 and 39.
    QTest::newRow("param at table size") << 30 << 0;
    QTest::newRow("param 255") << 255 << 0;
    QTest::newRow("channel at table size") << 12 << 40;
    QTest::newRow("channel 255") << 12 << 255;
}

void tst_core_recipient::outOfRangeParamAndKeyAreRefused()
{
    QFETCH(int, param);
    QFETCH(int, channel);
    LogCapture log;
    cStoreRecipient r("r", 30, 40);
    CountingListener l("l", &Events());
    r.AddToInformList(&l, UBYTE(param), UWORD(channel));
    QVERIFY(log.contains("out of range"));
    log.clear();
    r.RemoveFromInformList(&l, UBYTE(param), UWORD(channel));
    QVERIFY(log.contains("out of range"));
    // All-channel lists have no channel index, so only the rows with a bad parameter are refused
    // here.
    if (param >= 30)
    {
        log.clear();
        r.AddToAllChannelInformList(&l, UBYTE(param));
        QVERIFY(log.contains("out of range"));
    }
    // A message from outside with that parameter and channel informs nobody
    // and reads nothing outside the tables.
    r.AddToAllChannelInformList(&l, 12);
    // Clearing the log makes the check below see Inform's own line, not one from the registrations
    // above.
    log.clear();
    cCMNetMessage m = ParamMessage(16, UBYTE(param), UBYTE(channel), 0, 1);
    r.Inform(m, nullptr);
    QVERIFY(log.contains("out of range"));
    // In the channel rows the listener is on the all-channel list of parameter 12, which is valid,
    // so a count of 0 shows that a bad channel stops the whole message and not just its keyed
    // part.
    QCOMPARE(l.count, 0);
}

void tst_core_recipient::nullObjectIsLogged()
{
    LogCapture log;
    cStoreRecipient r("r");
    r.AddToInformList(nullptr, 12, 0);
    r.RemoveFromInformList(nullptr, 12, 0);
    r.AddToAllChannelInformList(nullptr, 12);
    r.RemoveFromAllChannelInformList(nullptr, 12);
    // One line per call, so none of the four accepts null silently.
    QCOMPARE(log.count("Null object"), 4);
    QVERIFY(r.InformList(12, 0).Empty());
    QVERIFY(r.AllChannelInformList(12).Empty());
}

void tst_core_recipient::shortMessageIsNotDecoded()
{
    LogCapture log;
    cStoreRecipient r("r");
    sParamChMixVal v;
    // A marker that differs from the message's parameter 12, to show that a refused decode leaves
    // the output untouched.
    v.mParam = 99;
    cCMNetMessage m = ParamMessage(7, 12, 1, 2, 3, 6);
    QVERIFY(!r.DeserialiseParamChMixVal(v, m));
    QVERIFY(log.contains("DeserialiseParamChMixVal Unexpected Length:6"));
    QCOMPARE(int(v.mParam), 99);
}

void tst_core_recipient::wideParameterDecodesValueFromByte3()
{
    cStoreRecipient r("r");
    r.mLongParam = 20;
    cCMNetMessage m = ParamMessage(7, 20, 0, 0, 0);
    // Overwrites bytes 3 to 6, low byte first, with 78 56 34 12. No channel remains in the
    // message, so it decodes as 0.
    WriteLE32(m.GetData() + 3, 0x12345678);
    sParamChMixVal v;
    QVERIFY(r.DeserialiseParamChMixVal(v, m));
    QCOMPARE(v.mValue, ULONG(0x12345678));
    QCOMPARE(int(v.mChannel), 0);
    // Destination 7 informs key 0 for it, although byte 3 is 0x78.
    CountingListener ch0("ch0", &Events());
    r.AddToInformList(&ch0, 20, 0);
    r.Inform(m, nullptr);
    QCOMPARE(ch0.count, 1);
}

void tst_core_recipient::refusedValueInformsNobody()
{
    cStoreRecipient r("r");
    CountingListener l("l", &Events());
    r.AddToInformList(&l, 12, 2);
    // 1001 is refused and 1000 accepted, which pins the limit; listeners are informed only after
    // the value has been taken.
    cCMNetMessage refused = ParamMessage(16, 12, 2, 0, 1001);
    r.EntrypointMessage(refused, nullptr);
    QCOMPARE(l.count, 0);
    cCMNetMessage accepted = ParamMessage(16, 12, 2, 0, 1000);
    r.EntrypointMessage(accepted, nullptr);
    QCOMPARE(l.count, 1);
    QCOMPARE(r.GetNVValueForParam(2, 0, 12, nullptr), ULONG(1000));
}

void tst_core_recipient::tooManyParamsIsLogged()
{
    LogCapture log;
    // A parameter number is one byte, so 256 is the most a message can address. The excess is
    // logged, yet the table still gets its 257 entries.
    cCMNetRecipient r(nullptr, 257, 1);
    QVERIFY(log.contains("Too many params 257"));
    QCOMPARE(r.NumParams(), size_t(257));
}

void tst_core_recipient::receiveFilters()
{
    sHubFixture f;
    f.hub->InstallRecipient(DEST_SCENEMANAGER, std::make_unique<cStoreRecipient>("scenes"));
    f.hub->InstallRecipient(DEST_MIXER, std::make_unique<cStoreRecipient>("mixer"));
    // The filter has 32 bytes per destination, one bit for each of 256 parameters. The 0x55 fill
    // is neither 0 nor 0xFF, so a block that was not written fails the comparisons.
    QByteArray filter(kParamFilterSize, char(0x55));
    f.hub->FillParamReceiveFilter(reinterpret_cast<UBYTE*>(filter.data()), kParamFilterSize, false);
    auto block = [&](int d) { return filter.mid(d * 32, 32); };
    QCOMPARE(block(DEST_REGISTRY), QByteArray(32, char(0xFF)));
    QCOMPARE(block(DEST_SCENEMANAGER), QByteArray(32, char(0xFF)));
    QCOMPARE(block(DEST_MIXER), QByteArray(32, char(0xFF)));
    QCOMPARE(block(DEST_AUDIOSYNC), QByteArray(32, char(0)));
    QCOMPARE(filter.mid(120 * 32), QByteArray((256 - 120) * 32, char(0)));

    filter.fill(char(0x55));
    // With the last argument true, only the scene manager's block is set; the final count of 32
    // bytes proves that no other block is.
    f.hub->FillParamReceiveFilter(reinterpret_cast<UBYTE*>(filter.data()), kParamFilterSize, true);
    QCOMPARE(block(DEST_SCENEMANAGER), QByteArray(32, char(0xFF)));
    QCOMPARE(block(DEST_REGISTRY), QByteArray(32, char(0)));
    QCOMPARE(block(DEST_MIXER), QByteArray(32, char(0)));
    QCOMPARE(filter.count(char(0xFF)), 32);
}

void tst_core_recipient::ambrexParam12ForwardsToRouter()
{
    sHubFixture f;
    auto* ambrex = f.hub->InstallRecipient(DEST_AMBREXMANAGER, std::make_unique<cStoreRecipient>("ambrex"));
    // Links parameter 12 here to parameter 19 of the router. The router is installed afterwards,
    // so the link must work without its target existing yet.
    ambrex->AddLinkedDestination(12, DEST_ROUTER, 19);
    auto* router = f.hub->InstallRecipient(DEST_ROUTER, std::make_unique<cStoreRecipient>("router"));
    CountingListener sender("sender", &Events());
    CountingListener routeListener("routeListener", &Events());
    router->AddToInformList(&routeListener, 19, 4);
    cCMNetMessage m = ParamMessage(DEST_AMBREXMANAGER, 12, 4, 1, 77);
    ambrex->ForwardToLinkedDestinations(12, m, &sender);
    // The forwarded copy has a new destination and parameter but keeps channel 4, mix 1 and value
    // 77, and it passes through the router's normal entry, storing the value and informing its
    // listener.
    QCOMPARE(router->mEntries, 1);
    QCOMPARE(router->GetNVValueForParam(4, 1, 19, nullptr), ULONG(77));
    QCOMPARE(routeListener.count, 1);
    QCOMPARE(int(routeListener.last[1]), int(DEST_ROUTER));
    QCOMPARE(int(routeListener.last[2]), 19);
    QCOMPARE(int(m[1]), int(DEST_AMBREXMANAGER));         // the original is untouched
    ambrex->ForwardToLinkedDestinations(13, m, &sender);  // no link: nothing
    QCOMPARE(router->mEntries, 1);
}

void tst_core_recipient::baseGetterAndSetterAskForOverride()
{
    LogCapture log;
    // The base class stores nothing: its setter returns false, its getter returns 0, and both log
    // that a subclass must override them.
    cRecipientBase r(nullptr, 1, 1);
    QVERIFY(!r.SetNVValueForParam(1, 0, 0, 0, nullptr));
    QCOMPARE(r.GetNVValueForParam(0, 0, 0, nullptr), ULONG(0));
    QVERIFY(log.contains("Subclass needs to override cRecipientBase::SetNVValueForParam"));
    QVERIFY(log.contains("Subclass needs to override cRecipientBase::GetNVValueForParam"));
    cNullRecipient n(nullptr);
    QVERIFY(!n.IsValid());
}

QTEST_MAIN(tst_core_recipient)
#include "tst_core_recipient.moc"
