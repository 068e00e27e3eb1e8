// The mixer configuration recipient: group count, input links, the mix
// stereo mask both ways, the table rebuild on updates and the reset of the
// mixes a new group count removes.
#include <QtTest>

#include <cstring>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/processing/mixerconfigrecipient.h"
#include "processingtestsupport.h"
#include "support/logcapture.h"

namespace
{
// One recorded hook call. For a mix, a is the role, b the slot and c the type, with d unused. For
// a send, a is the source, b the slot, c the type and d the clear flag; the role of a send is not
// kept.
struct sCall
{
    int kind;  // 0 mix, 1 send
    int a, b, c, d;
};
// The hooks are plain functions and cannot carry a test object, so they reach the running test's
// list through this pointer. They do not check it for null, so it must be set for as long as they
// are installed.
QList<sCall>* gCalls = nullptr;

void SetDefaultMixHook(sNVData&, UBYTE role, UBYTE slot, UBYTE type) { gCalls->append({0, role, slot, type, 0}); }
void SetDefaultSendHook(sNVData&, UBYTE role, UBYTE source, UBYTE slot, UBYTE type, bool clear)
{
    gCalls->append({1, source, slot, type, clear ? 1 : 0});
}

// Entry 1 is the group count (4) and entry 5 the aux count (8), which together make the twelve
// mixes that the tests below count on.
void KXDefaults(sNVMixerConfig& c)
{
    const UBYTE cfg[10] = {0, 4, 4, 0, 0, 8, 0, 3, 1, 1};
    std::memcpy(c.config, cfg, sizeof(cfg));
}
}  // namespace

// Configuration changes take effect in two steps, and the tests follow both. EntrypointMessage
// only alters the stored configuration and mix data; the shared channel table, and the reset of
// removed mixes, wait for the update message sent by update(). Resets show up partly in the live
// strips and partly as calls recorded by the two hooks. The hub owns the live data, while the
// channel table, the hooks and gCMNetSystem are global and must be put back after each test.
class tst_mixerconfigrecipient : public QObject
{
    Q_OBJECT

    std::unique_ptr<cCMNetLiveSystem> mHub;
    // Works on the hub's data through a pointer, so cleanup releases it before the hub.
    std::unique_ptr<cMixerConfigRecipient> mCfg;
    QList<sCall> mCalls;

    sNVData& data() { return mHub->NVData().Data(); }
    QByteArray snapshot() { return QByteArray(reinterpret_cast<const char*>(&data()), int(sizeof(sNVData))); }
    // Sends the message that makes the recipient act on earlier changes. With
    // NV_UPDATE_MIXERCONFIG it resets removed mixes as well as rebuilding the table; with
    // NV_UPDATE_SCENE it only rebuilds.
    void update(ULONG type)
    {
        cCMNetMessage m = BaseParam(1, type);
        mCfg->EntrypointBaseParamMessage(m);
    }

private slots:
    void init()
    {
        // The initial scene is the source of a reset strip.
        auto initial = std::make_unique<cScene>();
        KXDefaults(initial->Data().mixerConfig);
        initial->Data().channels[94].trim = 0x2222;
        // Index 7 and type 1 are here to prove that a reset does not copy them: the strip ends
        // with index 0 and type 0, and takes only the flags 0x40 from this source.
        initial->Data().channels[94].inputSource = {7, 1, 0x40};
        mHub = std::make_unique<cCMNetLiveSystem>(*initial, nullptr);
        gCMNetSystem = mHub.get();
        RebuildChannelTable(data());
        mCfg = std::make_unique<cMixerConfigRecipient>(&mHub->NVData());
        // Gives the recipient its starting group count of 4. A later update compares against that
        // count to find which mixes have gone.
        cCMNetMessage initMsg = BaseParam(PARAM_BASE_INIT, 0);
        mCfg->EntrypointBaseParamMessage(initMsg);
        mCalls.clear();
        gCalls = &mCalls;
        // Installed last, so nothing done during set-up is recorded as a reset.
        MixResetHooks() = {&SetDefaultMixHook, &SetDefaultSendHook};
    }
    void cleanup()
    {
        // The hooks go before gCalls is cleared, because they use that pointer unchecked.
        MixResetHooks() = {};
        gCalls = nullptr;
        mCfg.reset();
        gCMNetSystem = nullptr;
        mHub.reset();
        ResetChannelTable();
    }

    // A sender marks the change as coming from the application, and the recipient then also
    // adjusts the auxes to keep twelve mixes: 12 - 6 = 6. Without a sender only the group count
    // changes and the auxes stay at 8.
    void groupCount_data()
    {
        QTest::addColumn<bool>("fromApplication");
        QTest::addColumn<int>("auxes");
        QTest::newRow("from the application") << true << 6;
        QTest::newRow("from the console") << false << 8;
    }

    void groupCount()
    {
        QFETCH(bool, fromApplication);
        QFETCH(int, auxes);
        MessageRecorder listener, sender;
        mCfg->AddToAllChannelInformList(&listener, PARAM_MIXER_CONFIG_GROUPS);
        cCMNetMessage m = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_GROUPS, 6);
        mCfg->EntrypointMessage(m, fromApplication ? &sender : nullptr);
        QCOMPARE(int(data().mixerConfig.config[1]), 6);
        QCOMPARE(int(data().mixerConfig.config[5]), auxes);
        QCOMPARE(int(mCfg->GetNVValueForParam(0, 0, PARAM_MIXER_CONFIG_GROUPS, nullptr)), 6);
        // A group count change is stored without informing the listeners registered for it.
        QVERIFY(listener.got.isEmpty());
    }

    void groupCountAboveTheMixesIsRefused()
    {
        const QByteArray before = snapshot();
        LogCapture log;
        MessageRecorder sender;
        // Thirteen groups would leave 12 - 13 = -1 auxes, so the whole message is refused and not
        // clipped.
        cCMNetMessage m = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_GROUPS, 13);
        mCfg->EntrypointMessage(m, &sender);
        QCOMPARE(snapshot(), before);
        QVERIFY(log.contains("Group count out of range:13"));
    }

    void inputLinks()
    {
        // Each bit links one pair of inputs. 0x00100000 is bit 20, so it links inputs 40 and 41.
        cCMNetMessage m = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_INPUT_STEREO, 0x00100000);
        mCfg->EntrypointMessage(m, nullptr);
        QCOMPARE(data().mixerConfig.stereo[0], ULONG(0x00100000));
        update(NV_UPDATE_MIXERCONFIG);
        QVERIFY(ChannelIsStereo(40));
        // The second input of a linked pair loses its own entry in the table; the pair is reached
        // through input 40.
        QCOMPARE(ChannelType(41), CH_TYPE_INVALID);
    }

    void moreGroupsResetsAuxes()
    {
        MessageRecorder sender;
        // These live values differ from those in the initial scene, so the checks can tell a strip
        // that was reset from one left alone.
        data().channels[94].inputSource = {5, 1, 0x80};
        data().channels[94].routingSwitch14 = 3;
        data().channels[94].trim = 0x1111;
        cCMNetMessage m = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_GROUPS, 6);
        mCfg->EntrypointMessage(m, &sender);
        update(NV_UPDATE_MIXERCONFIG);

        // Auxes 94 and 95 no longer exist and are reset.
        QCOMPARE(int(data().channels[94].trim), 0x2222);
        QCOMPARE(int(data().channels[94].inputSource.index), 0);
        QCOMPARE(int(data().channels[94].inputSource.type), 0);
        QCOMPARE(int(data().channels[94].inputSource.flags), 0x40);
        QCOMPARE(int(data().channels[94].routingSwitch14), 0);
        QList<int> mixes;
        for (const sCall& c : mCalls)
            if (c.kind == 0)
                mixes << c.b;
        // Hooks take slots counted from channel 72, so auxes 94 and 95 arrive as 22 and 23, in
        // rising order.
        QCOMPARE(mixes, (QList<int>{94 - 72, 95 - 72}));
        for (const sCall& c : mCalls)
        {
            // Only mix calls are really checked here. For a send the expression yields CH_TYPE_AUX
            // itself, and its type is checked in the block below.
            QCOMPARE(c.kind == 0 ? c.c : CH_TYPE_AUX, int(CH_TYPE_AUX));
            if (c.kind == 1)
            {
                // An aux feeds the matrices and the PAFL bus.
                const eChannelType t = eChannelType(c.c);
                QVERIFY(t == CH_TYPE_MATRIX || t == CH_TYPE_PAFL);
                QCOMPARE(c.d, 1);
            }
        }
        // Channel 76 was unused with four groups and becomes the fifth of six, while aux 94 drops
        // out of the table.
        QCOMPARE(ChannelType(76), CH_TYPE_GROUP);
        QCOMPARE(ChannelType(94), CH_TYPE_INVALID);
    }

    void fewerGroupsResetsGroups()
    {
        MessageRecorder sender;
        cCMNetMessage six = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_GROUPS, 6);
        mCfg->EntrypointMessage(six, &sender);
        update(NV_UPDATE_MIXERCONFIG);
        // Makes the present six groups the count to compare with, so that the step down to four
        // below is seen as a loss of two groups.
        cCMNetMessage show = BaseParam(PARAM_BASE_SHOW_RECALL, NV_UPDATE_MIXERCONFIG);
        mCfg->EntrypointBaseParamMessage(show);
        mCalls.clear();

        cCMNetMessage four = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_GROUPS, 4);
        mCfg->EntrypointMessage(four, &sender);
        update(NV_UPDATE_MIXERCONFIG);
        QList<int> mixes;
        for (const sCall& c : mCalls)
            if (c.kind == 0)
            {
                mixes << c.b;
                QCOMPARE(c.c, int(CH_TYPE_GROUP));
            }
        // Going from six groups to four removes channels 76 and 77, which are slots 4 and 5.
        QCOMPARE(mixes, (QList<int>{76 - 72, 77 - 72}));
        // Equal counts reset nothing.
        mCalls.clear();
        mCfg->EntrypointBaseParamMessage(show);
        update(NV_UPDATE_MIXERCONFIG);
        QVERIFY(mCalls.isEmpty());
    }

    void otherUpdatesOnlyRebuild()
    {
        MessageRecorder sender;
        cCMNetMessage six = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_GROUPS, 6);
        mCfg->EntrypointMessage(six, &sender);
        // The group count has changed here too, but a scene update must not reset any mix; it only
        // brings the table into line.
        update(NV_UPDATE_SCENE);
        QVERIFY(mCalls.isEmpty());
        QCOMPARE(ChannelType(77), CH_TYPE_GROUP);
    }

    void monoAuxCentresItsSends()
    {
        // Aux 88 is the fifth valid mix (groups 72-75 first) and stereo.
        SetStateMixStereo(&data().mixerConfig.stereo[4], 88, true);
        SetStateMixStereo(&data().mixerConfig.stereo[4], 72, true);
        RebuildChannelTable(data());
        // A pan of 10 differs from the 37 expected later, so the loop below shows exactly which
        // sends were rewritten.
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        {
            data().sends[c][88 - 72].pan = 10;
            data().sends[c][72 - 72].pan = 10;
        }
        MessageRecorder listener;
        mCfg->AddToAllChannelInformList(&listener, PARAM_MIXER_CONFIG_MIX_STEREO);
        const ULONG mask = mCfg->MixStereoMask();
        // Bits count valid mixes, not channels. Groups 72 to 75 take bits 0 to 3 and aux 88 takes
        // bit 4, so 72 and 88 together give 0x01 + 0x10 = 0x11.
        QCOMPARE(mask, ULONG(0x11));
        cCMNetMessage m = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_MIX_STEREO, mask & ~0x11u);
        mCfg->EntrypointMessage(m, nullptr);
        // Two mixes changed, but the listener hears once per message, not once per mix.
        QCOMPARE(listener.got.size(), 1);
        QVERIFY(!StateMixIsStereo(&data().mixerConfig.stereo[4], 88));
        QVERIFY(!StateMixIsStereo(&data().mixerConfig.stereo[4], 72));
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        {
            QCOMPARE(int(data().sends[c][88 - 72].pan), 37);
            QCOMPARE(int(data().sends[c][0].pan), 10);  // a group changes only the bit
        }
        // The read follows the state bits; the table follows at the next rebuild.
        QCOMPARE(mCfg->MixStereoMask(), ULONG(0));
        QVERIFY(ChannelIsStereo(88));
        update(NV_UPDATE_SCENE);
        QVERIFY(!ChannelIsStereo(88));

        // Setting a bit makes the mix stereo.
        cCMNetMessage s = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_MIX_STEREO, 0x2);
        mCfg->EntrypointMessage(s, nullptr);
        QVERIFY(StateMixIsStereo(&data().mixerConfig.stereo[4], 73));
    }

    void thirteenthMixOverflows()
    {
        // Five groups and eight auxes: thirteen valid mixes.
        data().mixerConfig.config[1] = 5;
        RebuildChannelTable(data());
        SetStateMixStereo(&data().mixerConfig.stereo[4], 95, true);
        LogCapture log;
        cCMNetMessage m = ParamLong(DEST_MIXER_CONFIG, PARAM_MIXER_CONFIG_MIX_STEREO, 0);
        mCfg->EntrypointMessage(m, nullptr);
        // The mask covers positions 0 to 11. Groups 72 to 76 take 0 to 4 and auxes 88 to 95 take 5
        // to 12, so aux 95 falls one past the end and is logged and skipped.
        QCOMPARE(log.count("SetupMixStereo: Too many Valid Mix Group/Auxes/Matrix 12"), 1);
        QVERIFY(StateMixIsStereo(&data().mixerConfig.stereo[4], 95));  // kept its bit
    }

    void unknownParametersAreIgnored()
    {
        const QByteArray before = snapshot();
        MessageRecorder listener;
        mCfg->AddToAllChannelInformList(&listener, 11);
        cCMNetMessage m = ParamLong(DEST_MIXER_CONFIG, 11, 5);
        mCfg->EntrypointMessage(m, nullptr);
        QCOMPARE(snapshot(), before);
        QVERIFY(listener.got.isEmpty());
        // An unknown parameter reads as 0 here, whereas the graphic EQ and delay recipients answer
        // 0xFFFFFFFF.
        QCOMPARE(mCfg->GetNVValueForParam(0, 0, 11, nullptr), ULONG(0));
    }
};

QTEST_MAIN(tst_mixerconfigrecipient)
#include "tst_mixerconfigrecipient.moc"
