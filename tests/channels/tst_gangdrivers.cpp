// The gang drivers: the definition sent for one gang, the members a
// definition may hold, what recalls and console changes announce, and one
// input's gang index reaching the GUI thread.
#include <QMetaType>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "channelfixture.h"
#include "channels/gang/gangsettingsdriver.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "support/logcapture.h"

namespace
{
// Sets one bit per channel number, so Mask({3, 5, 9}) is 0x228. The one is widened to u64 before
// the shift because shifting a plain int by 32 or more is undefined. Channels must lie in 0 to 63;
// a duplicate changes nothing.
u64 Mask(std::initializer_list<int> channels)
{
    u64 mask = 0;
    for (int c : channels)
        mask |= u64(1) << c;
    return mask;
}

// A gang definition as the console sends it.
cCMNetMessage Definition(UBYTE gang, ULONG selection, std::initializer_list<UBYTE> members)
{
    // The payload is 27 bytes: 12 at byte 2, the gang at byte 3, the selection little endian in
    // bytes 7 to 10, the member count at byte 11 and the members from byte 12. That leaves room
    // for fifteen members, and nothing here checks the length of the list.
    cCMNetMessage m = ParamMessage(DEST_GANG_MANAGER, {12, gang}, 27, 1);
    WriteLE32(m.GetData() + 7, selection);
    m[11] = UBYTE(members.size());
    ULONG i = 12;
    for (UBYTE c : members)
        m[i++] = c;
    return m;
}
}  // namespace

class tst_gangdrivers : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> mHub;

    std::unique_ptr<cQtGangSettingsDriver> MakeSettings()
    {
        // The mirror lock is held until the driver is fully built, as for the other drivers
        // created in this test.
        cCMNetLocker lock;
        return std::make_unique<cQtGangSettingsDriver>(nullptr, CMNET_OBJ_SCAN_ON_DEMAND);
    }
    // Inputs c and c + 1 become a stereo pair (c even).
    void LinkInputs(int c)
    {
        // Bit c / 2 stands for the pair, so LinkInputs(6) sets bit 3 for inputs 6 and 7. The
        // channel table is rebuilt under the same lock, so that no holder of the lock sees the new
        // bit with the old table.
        cCMNetLocker lock;
        mHub->Live().mixerConfig.stereo[0] |= 1u << (c / 2);
        RebuildChannelTable(mHub->Live());
    }
    // Hex text of the newest message. With nothing sent it is an empty string, so a comparison
    // fails cleanly instead of reading the end of an empty list.
    QString SentPayload()
    {
        const QList<cCMNetMessage> sent = mHub->network.messages();
        if (sent.isEmpty())
            return QString();
        const cCMNetMessage& m = sent.last();
        return strips::Hex(QByteArray(reinterpret_cast<const char*>(m.GetData()), int(m.GetLength())));
    }

private slots:
    void initTestCase() { RegisterChannelMetaTypeNames(); }
    // 255 marks an input that is in no gang. Setting it on every channel before a driver exists
    // makes the masks read back hold just the members a test puts there.
    void init()
    {
        mHub = std::make_unique<DriverFixture>();
        for (auto& channel : mHub->Live().channels)
            channel.gangIndex = 255;
    }
    void cleanup() { mHub.reset(); }

    void metatypeNames()
    {
        for (const char* name : {"UBYTE", "UWORD", "ULONG", "u64"})
            QVERIFY2(QMetaType::fromName(name).isValid(), name);
    }

    void sendsTheDefinitionAtTheNextTick()
    {
        auto driver = MakeSettings();
        // The third argument is the member to lead the list. Input 5 comes out first and the rest
        // follow in ascending order: 05 03 09, after the count 03. The selection 0x180 becomes 80
        // 01 00 00.
        driver->SetGangSettings(0x180, Mask({3, 5, 9}), 5);
        // The request is held until the tick, so nothing may be on the network yet.
        QCOMPARE(mHub->network.messages().size(), 0);
        mHub->TickA();
        QCOMPARE(mHub->network.messages().size(), 1);
        const cCMNetMessage m = mHub->network.messages().first();
        QCOMPARE(int(m.GetType()), 8);
        QCOMPARE(int(m.GetFramingFlag()), 1);
        QCOMPARE(SentPayload(), QString("2F 2F 0C 00 00 00 00 80 01 00 00 03 05 03 09 00 00 00 00 00 00 00 00 00 00 "
                                        "00 00"));
        // The local recipient took it: the members now read gang 0.
        QCOMPARE(driver->GetAssignedInputs(), Mask({3, 5, 9}));
        QCOMPARE(int(mHub->Live().channels[9].gangIndex), 0);
        mHub->TickA();
        QCOMPARE(mHub->network.messages().size(), 1);  // once per request
    }

    void theGangShownGoesIntoByteThree()
    {
        auto driver = MakeSettings();
        QSignalSpy invalid(driver.get(), &cQtGangSettingsDriver::gangSettingsInvalid);
        // No change of definition is needed for the signal: choosing another gang announces it at
        // once, with the new index as first argument. The index also decides byte 3 of what is
        // sent next. A new driver starts at gang 0, as the other payloads show.
        driver->SetGangIndex(6);
        QCOMPARE(invalid.count(), 1);
        QCOMPARE(int(invalid.last().at(0).value<UBYTE>()), 6);
        // 255 names no leading member, so the list is simply the mask in ascending order.
        driver->SetGangSettings(0x1, Mask({1}), 255);
        mHub->TickA();
        QVERIFY(SentPayload().startsWith("2F 2F 0C 06 00 00 00 01 00 00 00 01 01 00"));
    }

    void secondChannelOfAPairIsLeftOut()
    {
        LinkInputs(6);
        auto driver = MakeSettings();
        // Inputs 6 and 7 are a pair, so 7 is dropped and the count is 2, not 3: 02 02 06.
        driver->SetGangSettings(0x80, Mask({2, 6, 7}), 255);
        mHub->TickA();
        QVERIFY(SentPayload().startsWith("2F 2F 0C 00 00 00 00 80 00 00 00 02 02 06 00"));
    }

    void twelveMembersAndNoMore()
    {
        auto driver = MakeSettings();
        // The leading input 20 is not in the mask and still counts as a member. Eleven bits plus
        // the lead make twelve, 0C, with 14 (20 in hex) in front.
        driver->SetGangSettings(0x1, Mask({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 20);
        mHub->TickA();
        QVERIFY(SentPayload().startsWith("2F 2F 0C 00 00 00 00 01 00 00 00 0C 14 00 01 02 03 04 05 06 07 08 09 0A 00"));
        mHub->network.clear();

        LogCapture log;
        // One more bit makes thirteen. The whole request is refused with a log line rather than
        // cut down, so the next tick sends nothing.
        driver->SetGangSettings(0x1, Mask({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), 20);
        mHub->TickA();
        QCOMPARE(mHub->network.messages().size(), 0);
        QCOMPARE(log.count("cQtGangSettingsDriver::SetGangSettings MemberCount > MAX_NUMBER_OF_GANG_MEMBERS"), 1);
    }

    void readsTheGangFromTheMirror()
    {
        // The upper four bits are set on purpose: 0xF123 must be announced as 0x123. Input 12 sits
        // in gang 1, so it appears among the assigned inputs but not among the members of gang 2.
        mHub->Live().controlSelections[2].value = 0xF123;
        mHub->Live().channels[4].gangIndex = 2;
        mHub->Live().channels[11].gangIndex = 2;
        mHub->Live().channels[12].gangIndex = 1;
        auto driver = MakeSettings();
        QSignalSpy invalid(driver.get(), &cQtGangSettingsDriver::gangSettingsInvalid);
        driver->SetGangIndex(2);
        QCOMPARE(invalid.count(), 1);
        QCOMPARE(invalid.last().at(1).value<ULONG>(), ULONG(0x123));  // this application's twelve blocks
        QCOMPARE(invalid.last().at(2).value<u64>(), Mask({4, 11}));
        QCOMPARE(driver->GetMembers(), Mask({4, 11}));
        QCOMPARE(driver->GetAssignedInputs(), Mask({4, 11, 12}));

        LogCapture log;
        // An index out of range leaves the driver on gang 2 and emits nothing; the log line is its
        // one effect.
        driver->SetGangIndex(8);
        QCOMPARE(invalid.count(), 1);
        QCOMPARE(int(driver->GangIndex()), 2);
        QCOMPARE(log.count("Invalid gang index"), 1);
    }

    void recallAnnouncesEvenWithoutChange_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::newRow("scene recall") << int(DEST_SCENEMANAGER) << int(PARAM_BASE_SCENE_RECALL);
        QTest::newRow("show recall") << int(DEST_SCENEMANAGER) << int(PARAM_BASE_SHOW_RECALL);
        QTest::newRow("whole state") << int(DEST_REGISTRY) << int(PARAM_BASE_NV_UPDATE);
    }
    void recallAnnouncesEvenWithoutChange()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        auto driver = MakeSettings();
        QSignalSpy invalid(driver.get(), &cQtGangSettingsDriver::gangSettingsInvalid);
        QSignalSpy model(driver.get(), &cQtGangSettingsDriver::inputModelInvalid);
        {
            cCMNetLocker lock;
            cCMNetMessage msg = Param7(UBYTE(dest), UBYTE(param), 0, 0, 0);
            // The listeners are informed directly and the mirror stays as it was, so the signals
            // cannot come from a changed value. No event loop runs before the counts are read, so
            // both must be emitted within this call.
            mHub->Recipient(UBYTE(dest))->InformListeners(UBYTE(param), 0, msg, nullptr);
        }
        QCOMPARE(invalid.count(), 1);
        QCOMPARE(model.count(), 1);
    }

    void consoleDefinitionReachesTheGuiQueued()
    {
        auto driver = MakeSettings();
        QObject receiver;
        QList<QVariantList> got;
        connect(driver.get(), &cQtGangSettingsDriver::gangSettingsInvalid, &receiver,
                [&](UBYTE gang, ULONG settings, u64 members)
                {
                    // QCOMPARE returns from the lambda alone. If the thread were wrong, nothing
                    // would be appended and the wait below would time out too.
                    QCOMPARE(QThread::currentThread(), qApp->thread());
                    got.append({int(gang), qulonglong(settings), qulonglong(members)});
                });
        mHub->StartThreads();
        QVERIFY(mHub->FromConsole(Definition(0, 0x300, {7, 8})));
        QTRY_COMPARE_WITH_TIMEOUT(got.size(), 1, 2000);
        // The driver shows gang 0 from its creation, so a definition for that gang arrives without
        // a SetGangIndex.
        QCOMPARE(got.first(), QVariantList({0, qulonglong(0x300), qulonglong(Mask({7, 8}))}));
        mHub->StopThreads();
    }

    void gangIndexReachesTheGuiThread()
    {
        mHub->Live().channels[5].gangIndex = 255;
        std::unique_ptr<cQtChannelGangIndexDriver> index;
        {
            cCMNetLocker lock;
            index = std::make_unique<cQtChannelGangIndexDriver>(5);
        }
        QCOMPARE(int(index->value()), 255);
        QCOMPARE(index->property("value").toInt(), 255);
        QSignalSpy changed(index.get(), &cQtChannelGangIndexDriver::valueChanged);
        mHub->StartThreads();
        QVERIFY(mHub->FromConsole(Definition(3, 0x80, {5, 6})));
        // The value arrives through the event loop, which QTRY keeps running while it waits.
        QTRY_COMPARE_WITH_TIMEOUT(int(index->value()), 3, 2000);
        QCOMPARE(changed.count(), 1);
        QVERIFY(mHub->FromConsole(Definition(3, 0x80, {5, 6})));  // unchanged: no signal
        mHub->StopThreads();
        // A signal for the repeated definition could still be queued when the threads stop. It is
        // delivered here, so that the count below would show it.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        // The driver goes under the lock, as it was made. Leaving it to the end of the function
        // would not do: the lock is declared later and would be released first.
        cCMNetLocker lock;
        index.reset();
    }

    void gangIndexStartsFromTheMirror()
    {
        mHub->Live().channels[8].gangIndex = 4;
        // Declared before the driver, the lock outlives it and covers both its construction and
        // its destruction.
        cCMNetLocker lock;
        cQtChannelGangIndexDriver index(8);
        QCOMPARE(int(index.value()), 4);
    }
};

QTEST_MAIN(tst_gangdrivers)
#include "tst_gangdrivers.moc"
