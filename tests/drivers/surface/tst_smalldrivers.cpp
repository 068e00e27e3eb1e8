// Follow selection, gang index, notify and clock drivers against the family
// hub, ticks by hand.
#include <QtTest>

#include <QSignalSpy>
#include <memory>

#include "drivers/surface/followseldriver.h"
#include "drivers/surface/gangindexdriver.h"
#include "drivers/surface/notifydriver.h"
#include "drivers/surface/utcdriver.h"
#include "mirror/channels/channeltable.h"
#include "mirror/sockets/boxinfo.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"
#include "surfacefixture.h"

namespace
{
// Keeps every hook call.
class cGangProbe : public cChannelGangIndexDriver
{
public:
    using cChannelGangIndexDriver::cChannelGangIndexDriver;
    // Does not call the base, so a probe collects the values but leaves GangIndex() as it was.
    void GangIndexChanged(UBYTE gangIndex) override { calls.append(gangIndex); }
    QList<int> calls;
};

// Stands in for the local responders: counts what reaches them.
class cResponderProbe : public iEntryPointInterface
{
public:
    // The hub owns the probe once it is installed; the test keeps a raw pointer to read the count.
    void EntrypointMessage(cCMNetMessage&, cCMNetObject*) override { ++count; }
    int count = 0;
};

// The second byte is the mix number for parameter 15 and the strip for parameter 12; type and
// index matter for the latter.
cCMNetMessage Selection(UBYTE param, UBYTE strip, UBYTE type = 0, UBYTE index = 0)
{
    return ParamMessage(DEST_LAYER, {param, strip, 0, type, index});
}

// A gang definition: gang, selection word, member list.
cCMNetMessage GangDefinition(UBYTE gang, std::initializer_list<UBYTE> members)
{
    // The member count sits at byte 11 and the members follow from byte 12. Gang 1 with members 3
    // and 4 is 14 bytes long: byte 11 is 2, bytes 12 and 13 are 3 and 4.
    cCMNetMessage m = ParamMessage(DEST_GANG_MANAGER, {12, gang}, ULONG(12 + members.size()));
    m[11] = UBYTE(members.size());
    ULONG i = 12;
    for (UBYTE c : members)
        m[i++] = c;
    return m;
}
}  // namespace

class tst_smalldrivers : public QObject
{
    Q_OBJECT

    std::unique_ptr<cSurfaceFixture> f;

private slots:
    void init() { f = std::make_unique<cSurfaceFixture>(); }
    // The tests hold their drivers as locals, so these are already deleted when the fixture goes.
    void cleanup() { f.reset(); }

    // --- follow selection --------------------------------------------------

    void mixNumbersToChannels()
    {
        // With 8 auxes and 4 groups, numbers 0 to 7 map to 88 onwards, 8 to 11 to 72 onwards, 12
        // to 104, and 13 onwards to 107 and up. Number 21 therefore gives 107 + 8 = 115.
        f->Live().mixerConfig.config[MIXCFG_AUXES] = 8;
        f->Live().mixerConfig.config[MIXCFG_GROUPS] = 4;
        auto sel = MakeDriver<cQtFollowSelDriver>();
        QSignalSpy mix(sel.get(), &cQtFollowSelDriver::SelMixSignal);
        const int numbers[] = {0, 7, 8, 11, 12, 13, 21};
        const int channels[] = {88, 95, 72, 75, 104, 107, 115};
        for (int i = 0; i < 7; ++i)
        {
            f->FromConsole(Selection(15, UBYTE(numbers[i])));
            // The signal arrives within the call, so no event loop is needed before the check.
            QCOMPARE(mix.size(), i + 1);
            QCOMPARE(int(mix.last()[0].value<UBYTE>()), channels[i]);
        }
        // A number past the last matrix is refused.
        LogCapture logs;
        f->FromConsole(Selection(15, 40));
        QCOMPARE(mix.size(), 7);
        QCOMPARE(logs.count("Mix number out of range 40"), 1);
    }

    // A mix selection is signalled only when it changes, whereas a channel selection is signalled
    // each time, even when it repeats.
    void repeatedMixOnceRepeatedChannelTwice()
    {
        auto sel = MakeDriver<cQtFollowSelDriver>();
        QSignalSpy mix(sel.get(), &cQtFollowSelDriver::SelMixSignal);
        QSignalSpy channel(sel.get(), &cQtFollowSelDriver::SelChannelSignal);
        f->FromConsole(Selection(15, 2));
        f->FromConsole(Selection(15, 2));
        QCOMPARE(mix.size(), 1);
        f->FromConsole(Selection(12, 4, 1, 20));
        f->FromConsole(Selection(12, 4, 1, 20));
        QCOMPARE(channel.size(), 2);
        // The signal carries type, index and whether the strip is the master strip.
        QCOMPARE(int(channel[1][0].value<UBYTE>()), 1);
        QCOMPARE(int(channel[1][1].value<UBYTE>()), 20);
        QCOMPARE(channel[1][2].toBool(), false);
    }

    // The master strip is numbered right after the fader strips: 32 when there are 32 of them, 16
    // when there are 16. Strip 33 is dropped.
    void masterStripAndStripsBeyond()
    {
        auto sel = MakeDriver<cQtFollowSelDriver>();
        QSignalSpy channel(sel.get(), &cQtFollowSelDriver::SelChannelSignal);
        f->FromConsole(Selection(12, 33, 1, 5));
        QCOMPARE(channel.size(), 0);
        f->FromConsole(Selection(12, 32, 1, 104));  // RO-7: 32 fader strips
        QCOMPARE(channel.size(), 1);
        QCOMPARE(channel[0][2].toBool(), true);
        f->Hub().SetBoxInfo(BOX_TYPE_DI5, 1, 6, 1, 0, 0);  // 16 fader strips
        // With 16 fader strips, strip 32 is still reported, but no longer as the master. The
        // driver was built before the change, so it follows the new count.
        f->FromConsole(Selection(12, 32, 1, 104));
        f->FromConsole(Selection(12, 16, 1, 104));
        QCOMPARE(channel.size(), 3);
        QCOMPARE(channel[1][2].toBool(), false);
        QCOMPARE(channel[2][2].toBool(), true);
    }

    // A recall only marks the request as due. The next tick sends it once and the tick after that
    // sends nothing; a whole-state update marks it again.
    void recallAsksForTheSelection()
    {
        auto sel = MakeDriver<cQtFollowSelDriver>();
        f->RecallFromConsole();
        QCOMPARE(f->network.count(), 0);
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0xF7, 0x09, 0x09, 0x2F, 0x00, 0x00, 0x00, 0x00})}));
        f->TickA();
        QCOMPARE(f->network.count(), 1);
        f->FromConsole(ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SHOW));
        f->TickA();
        QCOMPARE(f->network.count(), 2);
        LogCapture logs;
        cCMNetMessage other = Param7(DEST_MIXER, 14, 0, 0, 0);
        sel->EntrypointMessage(other);
        QCOMPARE(logs.count("Unexpected destination:7"), 1);
    }

    // --- gang index ----------------------------------------------------------

    void gangIndexOfInputsOnly()
    {
        f->Live().channels[3].gangIndex = 255;
        auto fxReturn = MakeDriver<cGangProbe>(UBYTE(64));
        auto input = MakeDriver<cGangProbe>(UBYTE(3));
        // Confirms the premise of the test: channel 64 is not an input.
        QCOMPARE(int(ChannelType(64)), int(CH_TYPE_FX_RET));
        {
            // UpdateFromNV is called directly here, so the test takes the lock itself.
            cCMNetLocker lock;
            fxReturn->UpdateFromNV();
            input->UpdateFromNV();
        }
        QCOMPARE(input->calls, QList<int>({255}));
        f->FromConsole(GangDefinition(1, {3, 4}));
        QCOMPARE(input->calls, QList<int>({255, 1}));
        // Every re-read calls the hook, changed or not.
        f->FromConsole(ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SHOW));
        // Gang 2 does not contain channel 3, yet its definition triggers a re-read, which reports
        // the unchanged index 1 again.
        f->FromConsole(GangDefinition(2, {7}));
        QCOMPARE(input->calls, QList<int>({255, 1, 1, 1}));
        // Stays empty even though UpdateFromNV was called on it directly.
        QCOMPARE(fxReturn->calls, QList<int>());
    }

    // Uses the driver without a probe: the index reads 255 until a definition names the channel,
    // then the gang's number.
    void baseHookStoresTheIndex()
    {
        auto input = MakeDriver<cChannelGangIndexDriver>(UBYTE(3));
        QCOMPARE(int(input->GangIndex()), 255);
        f->FromConsole(GangDefinition(6, {3}));
        QCOMPARE(int(input->GangIndex()), 6);
    }

    // --- notify ----------------------------------------------------------

    void notifyOncePerMessage()
    {
        auto n = MakeDriver<cQtNotifyDriver>(UBYTE(28), DEST_KXUDRIVE_HOST, UBYTE(255), false);
        QCOMPARE(n->parent()->objectName(), QStringLiteral("QtNotifyDriver"));
        // Exactly one entry: a second one would raise the signal twice per message.
        QCOMPARE(f->Hub().mRecipients[DEST_KXUDRIVE_HOST]->InformList(28, 0).Count(n.get()), size_t(1));
        QSignalSpy notify(n.get(), &cQtNotifyDriver::notify);
        // The values differ but are not merged: three messages give three signals, without a tick
        // in between.
        for (int i = 0; i < 3; ++i)
            f->FromConsole(Param7(DEST_KXUDRIVE_HOST, 28, 0, 0, UWORD(i)));
        QCOMPARE(notify.size(), 3);
        f->RecallFromConsole();  // not watching recalls
        QCOMPARE(notify.size(), 3);
    }

    void notifyWatchingRecallsLeavesNoEntries()
    {
        cRecipientBase* scenes = f->Hub().mRecipients[DEST_SCENEMANAGER];
        cRecipientBase* registry = f->Hub().mRecipients[DEST_REGISTRY];
        auto n = MakeDriver<cQtNotifyDriver>(UBYTE(29), DEST_KXUDRIVE_HOST, UBYTE(255), true);
        // Kept to look for list entries after the driver is gone; the test does not dereference it
        // then.
        cCMNetObject* raw = n.get();
        QCOMPARE(scenes->InformList(PARAM_BASE_SCENE_RECALL, 0).Count(raw), size_t(1));
        QCOMPARE(scenes->InformList(PARAM_BASE_SHOW_RECALL, 0).Count(raw), size_t(1));
        QCOMPARE(registry->InformList(PARAM_BASE_NV_UPDATE, 0).Count(raw), size_t(1));
        QSignalSpy notify(n.get(), &cQtNotifyDriver::notify);
        f->RecallFromConsole();
        QCOMPARE(notify.size(), 1);
        // Deleting the driver has to take it out of its own list and the three recall and update
        // lists. An entry left behind would point to freed memory at the next message.
        n.reset();
        QCOMPARE(scenes->InformList(PARAM_BASE_SCENE_RECALL, 0).Count(raw), size_t(0));
        QCOMPARE(scenes->InformList(PARAM_BASE_SHOW_RECALL, 0).Count(raw), size_t(0));
        QCOMPARE(registry->InformList(PARAM_BASE_NV_UPDATE, 0).Count(raw), size_t(0));
        QCOMPARE(f->Hub().mRecipients[DEST_KXUDRIVE_HOST]->InformList(29, 0).Count(raw), size_t(0));
    }

    // --- clock -------------------------------------------------------------

    void clockAnswerOnTheLinkOnly()
    {
        auto clock = MakeDriver<cQtUTCDriver>();
        // Of 0x112345678 the answer carries 0x12345678, low byte first: 78 56 34 12.
        clock->SetClock([] { return qint64(0x112345678); });  // low 32 bits travel
        clock->SetOffsetSource(cQtUTCDriver::OffsetOfZone(QTimeZone(-5 * 3600)));
        MessageRecorder row28;
        f->Hub().AddToInformList(&row28, DEST_REGISTRY, 28, 0);
        auto owned = std::make_unique<cResponderProbe>();
        cResponderProbe* responders = owned.get();
        // The hub takes ownership, so the raw pointer stays valid until the responders are
        // replaced or the fixture is reset.
        f->Hub().mResponderHub = std::move(owned);

        cCMNetMessage request(0, 25);
        request.SetFramingFlag(1);
        f->FromConsole(request);
        // Type 0x1A is 26 and the length is 8. The offset of -18000 s is 0xFFFFB9B0 in two's
        // complement, sent as B0 B9 FF FF.
        QCOMPARE(f->network.frames(), QList<QByteArray>({Bytes({0x7F, 0x1A, 0x08, 0x00, 0x00, 0x00, 0x78, 0x56, 0x34,
                                                                0x12, 0xB0, 0xB9, 0xFF, 0xFF})}));
        QCOMPARE(row28.got.size(), 1);  // the request only
        QCOMPARE(responders->count, 0);
        // Other message types reaching it are not answered.
        cCMNetMessage other = Param7(DEST_REGISTRY, 28, 0, 0, 0);
        clock->EntrypointMessage(other);
        QCOMPARE(f->network.count(), 1);
        // The recorder is a local and the hub lives on until cleanup, so its entry has to go
        // first.
        f->Hub().RemoveFromInformList(&row28, DEST_REGISTRY, 28, 0);
    }

    void clockDefaultsToTheSystemClock()
    {
        auto clock = MakeDriver<cQtUTCDriver>();
        // Taken on both sides of the request, so a second that ticks over in between does not fail
        // the range check.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        f->FromConsole(cCMNetMessage(0, 25));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(f->network.count(), 1);
        const cCMNetMessage answer = f->network.messages()[0];
        QCOMPARE(int(answer.GetType()), 26);
        QCOMPARE(answer.GetLength(), ULONG(8));
        const ULONG seconds = ReadLE32(answer.GetData());
        QVERIFY(seconds >= ULONG(before) && seconds <= ULONG(after));
        // The cast to a signed type restores offsets west of UTC, which arrive as large unsigned
        // values.
        const int offset = SLONG(ReadLE32(answer.GetData() + 4));
        QCOMPARE(offset, QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromSecsSinceEpoch(before, Qt::UTC)));
    }

    void clockOffsetIncludesDaylightSaving()
    {
        const QTimeZone newYork("America/New_York");
        // The zone comes from the system's zone database; without it the test is skipped, not
        // failed.
        if (!newYork.isValid())
            QSKIP("no zone data on this machine");
        const cQtUTCDriver::tOffsetSource offset = cQtUTCDriver::OffsetOfZone(newYork);
        QCOMPARE(offset(1784000000), -4 * 3600);  // July 2026
        QCOMPARE(offset(1768000000), -5 * 3600);  // January 2026
        cCMNetMessage m;
        cQtUTCDriver::BuildAnswer(m, 1784000000, offset(1784000000));
        // Skips the four bytes of the time. The summer offset of -14400 s is 0xFFFFC7C0, sent low
        // byte first.
        QCOMPARE(Bytes(m).mid(4), Bytes({0xC0, 0xC7, 0xFF, 0xFF}));
    }
};

QTEST_GUILESS_MAIN(tst_smalldrivers)
#include "tst_smalldrivers.moc"
