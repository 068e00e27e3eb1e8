// The AMM recipient: assignments checked against the channel table, the
// change of the number of mixers, the frequency bands and the bypass reads.
#include <QtTest>

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/processing/ammrecipient.h"
#include "processingtestsupport.h"
#include "support/logcapture.h"

// Feeds messages straight into the AMM recipient's entry point, without a hub, and checks the AMM
// part of the live state, the listeners and the log. The helpers send() and sendLong() report
// whether a listener was told, because many messages here are passed on even when they change
// nothing. Whether an input may be assigned depends on a channel table shared by the whole
// process, so init() builds it with one linked pair before each test and cleanup() puts it back.
class tst_ammrecipient : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveFixture> mState;
    // Uses the state's nv object through a plain pointer, so it is declared after mState and
    // released before it.
    std::unique_ptr<cAMMRecipient> mAMM;

    sNVAMM& amm() { return mState->data().amm; }
    // Returns true when this message made the listener's list grow. Without a listener the result
    // is false, which then says nothing about acceptance.
    bool send(UBYTE param, UBYTE channel, UWORD value, MessageRecorder* listener = nullptr)
    {
        const int before = listener ? int(listener->got.size()) : 0;
        cCMNetMessage m = Param7(DEST_AMM, param, channel, 0, value);
        mAMM->EntrypointMessage(m, nullptr);
        return listener && listener->got.size() > before;
    }
    // For the parameters that take one 32-bit value and no channel, such as the mixer count and
    // the band frequencies.
    bool sendLong(UBYTE param, ULONG value, MessageRecorder* listener = nullptr)
    {
        const int before = listener ? int(listener->got.size()) : 0;
        cCMNetMessage m = ParamLong(DEST_AMM, param, value);
        mAMM->EntrypointMessage(m, nullptr);
        return listener && listener->got.size() > before;
    }
    void assignAll()
    {
        for (int n = 0; n < 48; ++n)
        {
            // The 64-bit type is needed because there are 48 channels: shifting a 32-bit one by 32
            // or more is undefined.
            amm().masks[0] |= u64(1) << n;
            amm().masks[1] |= u64(1) << n;
            // Deliberately not 0x8000, the value a cleared channel gets, so that a reset can be
            // seen.
            amm().gains[n] = 0x9000;
            amm().channels[n] = UBYTE(n);
        }
    }

private slots:
    void init()
    {
        sNVMixerConfig c{};
        c.stereo[0] = 1u << 3;  // inputs 6/7 linked
        // Has to run before any assignment, since the recipient looks up the input's type and
        // stereo state in this table.
        RebuildChannelTable(c);
        mState = std::make_unique<LiveFixture>();
        mAMM = std::make_unique<cAMMRecipient>(mState->nv.get());
        amm().count = 2;
    }
    void cleanup()
    {
        // The recipient goes first, as it points into the state.
        mAMM.reset();
        mState.reset();
        ResetChannelTable();
    }

    void assign_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<bool>("assigned");
        QTest::addColumn<QString>("logText");
        QTest::newRow("mono input") << 10 << true << QString();
        // The 6/7 pair linked in init() gives two different refusals: 6 reports a stereo input,
        // while 7, the absorbed right side, reports type 0.
        QTest::newRow("stereo input") << 6 << false
                                      << QString("PARAM_AUTO_MIC_MIXER_ASSIGN Fail ChannelIndex:6 Type:1 Stereo:1");
        QTest::newRow("right of a pair") << 7 << false
                                         << QString("PARAM_AUTO_MIC_MIXER_ASSIGN Fail ChannelIndex:7 Type:0 Stereo:0");
        QTest::newRow("FX return") << 70 << false
                                   << QString("PARAM_AUTO_MIC_MIXER_ASSIGN Fail ChannelIndex:70 Type:2 Stereo:1");
    }

    // The channel field names the AMM channel, 3 here, and the value names the mixer input to put
    // there. A successful assignment sets the channel's bit in both masks and stores the input
    // number; a failed one leaves all three at zero.
    void assign()
    {
        QFETCH(int, input);
        QFETCH(bool, assigned);
        QFETCH(QString, logText);
        MessageRecorder listener;
        mAMM->AddToInformList(&listener, PARAM_AUTO_MIC_MIXER_ASSIGN, 3);
        LogCapture log;
        // True even for the inputs that fail, because listeners are told either way.
        QVERIFY(send(PARAM_AUTO_MIC_MIXER_ASSIGN, 3, UWORD(input), &listener));  // always accepted
        QCOMPARE(bool(amm().masks[0] & (1u << 3)), assigned);
        QCOMPARE(bool(amm().masks[1] & (1u << 3)), assigned);
        QCOMPARE(int(amm().channels[3]), assigned ? input : 0);
        if (!logText.isEmpty())
            QVERIFY2(log.contains(logText), qPrintable(log.lines().join('\n')));
    }

    // 48 is the first channel past the end. The snapshot spans both messages, so neither may leave
    // a trace.
    void assignOutOfRange()
    {
        const QByteArray before = mState->snapshot();
        LogCapture log;
        send(PARAM_AUTO_MIC_MIXER_ASSIGN, 48, 10);
        QVERIFY(log.contains("PARAM_AUTO_MIC_MIXER_ASSIGN AMMChannel out of range (48)"));
        send(PARAM_AUTO_MIC_MIXER_UNASSIGN, 200, 0);
        QVERIFY(log.contains("PARAM_AUTO_MIC_MIXER_UNASSIGN AMMChannel out of range (200)"));
        QCOMPARE(mState->snapshot(), before);
    }

    void mixerCount_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("changes");
        // A change to one mixer sets the second bypass to 1 and a change to two sets it to 0; 0x55
        // is a marker showing that nothing was touched.
        QTest::addColumn<int>("bypass1");
        QTest::newRow("2 -> 1") << 2 << 1 << true << 1;
        QTest::newRow("1 -> 2") << 1 << 2 << true << 0;
        QTest::newRow("2 -> 3") << 2 << 3 << false << 0x55;
        QTest::newRow("2 -> 0") << 2 << 0 << false << 0x55;
        QTest::newRow("2 -> 2") << 2 << 2 << false << 0x55;
        // The stored count is outside 1 to 2, yet a valid new count is still taken.
        QTest::newRow("stored 7 -> 1") << 7 << 1 << true << 1;
    }

    void mixerCount()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, changes);
        QFETCH(int, bypass1);
        // Fills every channel first, so that the clearing can be told apart from channels that
        // were empty all along.
        assignAll();
        amm().count = UBYTE(from);
        amm().switches[1] = 0x55;
        amm().switches[0] = 0x33;
        MessageRecorder listener;
        mAMM->AddToInformList(&listener, PARAM_AUTO_MIC_MIXER_COUNT, 0);
        QVERIFY(sendLong(PARAM_AUTO_MIC_MIXER_COUNT, ULONG(to), &listener));
        QCOMPARE(int(amm().count), changes ? to : from);
        QCOMPARE(int(amm().switches[1]), bypass1);
        QCOMPARE(int(amm().switches[0]), 0x33);
        for (int n = 0; n < 48; ++n)
        {
            // A real change of count clears channels 24 to 47 in both directions, from 1 to 2 as
            // well as from 2 to 1, and leaves 0 to 23 alone.
            const bool cleared = changes && n >= 24;
            QCOMPARE(bool(amm().masks[0] & (u64(1) << n)), !cleared);
            QCOMPARE(bool(amm().masks[1] & (u64(1) << n)), !cleared);
            QCOMPARE(int(amm().gains[n]), cleared ? 0x8000 : 0x9000);
            QCOMPARE(int(amm().channels[n]), cleared ? 0 : n);
        }
    }

    void frequencies_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("stored");
        // The pairs of rows sit on either side of a limit: 0x29cb and 0xb92e are the lowest and
        // highest values stored for parameter 18, and 0x5853 is the lowest for 19. Values outside
        // are dropped, not clamped.
        QTest::newRow("hpf 0x29ca") << 18 << 0x29ca << false;
        QTest::newRow("hpf 0x29cb") << 18 << 0x29cb << true;
        QTest::newRow("hpf 0xb92e") << 18 << 0xb92e << true;
        QTest::newRow("hpf 0xb92f") << 18 << 0xb92f << false;
        // The low 16 bits are 0x29cb, a valid value, so the check has to look at the full 32 bits
        // before narrowing.
        QTest::newRow("hpf wide") << 18 << 0x129cb << false;
        QTest::newRow("lpf 0x5852") << 19 << 0x5852 << false;
        QTest::newRow("lpf 0x5853") << 19 << 0x5853 << true;
        QTest::newRow("lpf 0xdd2f") << 19 << 0xdd2f << false;
    }

    void frequencies()
    {
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(bool, stored);
        amm().freqs[0] = 0x6b62;
        amm().freqs[1] = 0xb92e;
        MessageRecorder listener;
        mAMM->AddToAllChannelInformList(&listener, UBYTE(param));
        QVERIFY(sendLong(UBYTE(param), ULONG(value), &listener));
        // A refused value must read back as the one put in above, from freqs[0] for parameter 18
        // and freqs[1] for 19.
        const int expected = stored ? value : (param == 18 ? 0x6b62 : 0xb92e);
        QCOMPARE(int(mAMM->GetNVValueForParam(0, 0, UBYTE(param), nullptr)), expected);
    }

    void priorityAndActive()
    {
        // Sent before any assignment: the priority is not stored, and the read gives 0x8000 for an
        // unassigned channel although the stored gain is 0.
        send(PARAM_AUTO_MIC_MIXER_PRIORITY, 5, 0x9000);
        QCOMPARE(int(amm().gains[5]), 0);
        QCOMPARE(int(mAMM->GetNVValueForParam(5, 0, PARAM_AUTO_MIC_MIXER_PRIORITY, nullptr)), 0x8000);
        send(PARAM_AUTO_MIC_MIXER_ASSIGN, 5, 10);
        // The same message takes effect now that the channel is assigned, so the order of these
        // two calls matters.
        send(PARAM_AUTO_MIC_MIXER_PRIORITY, 5, 0x9000);
        QCOMPARE(int(mAMM->GetNVValueForParam(5, 0, PARAM_AUTO_MIC_MIXER_PRIORITY, nullptr)), 0x9000);
        send(PARAM_AUTO_MIC_MIXER_ACTIVE, 5, 0);
        QCOMPARE(int(mAMM->GetNVValueForParam(5, 0, PARAM_AUTO_MIC_MIXER_ACTIVE, nullptr)), 0);
        send(PARAM_AUTO_MIC_MIXER_UNASSIGN, 5, 0);
        // Unassigning puts the gain back to 0x8000, so the 0x9000 does not return with a later
        // assignment.
        QCOMPARE(int(amm().gains[5]), 0x8000);
        QCOMPARE(int(amm().channels[5]), 10);  // the stored input stays
        QCOMPARE(amm().masks[0], u64(0));
    }

    void bypass()
    {
        amm().count = 1;
        amm().switches[1] = 0;
        // The index is inside the bypass bytes, but with a count of 1 the second mixer does not
        // exist and its byte stays 0.
        send(PARAM_AUTO_MIC_MIXER_BYPASS, 1, 1);
        QCOMPARE(int(amm().switches[1]), 0);  // only one mixer
        send(PARAM_AUTO_MIC_MIXER_BYPASS, 0, 7);
        // Any non-zero value is stored as 1.
        QCOMPARE(int(amm().switches[0]), 1);
        LogCapture log;
        MessageRecorder listener;
        mAMM->AddToInformList(&listener, PARAM_AUTO_MIC_MIXER_BYPASS, 2);
        // Listeners are told although mixer 2 is out of range and the write is only logged.
        QVERIFY(send(PARAM_AUTO_MIC_MIXER_BYPASS, 2, 1, &listener));
        QVERIFY(log.contains("PARAM_AUTO_MIC_MIXER_BYPASS AMMNumber out of range (2)"));

        // Reads of mixers 2 and above stay inside the bypass bytes.
        amm().switches[2] = 1;  // follow fader, the byte after the bypasses
        QCOMPARE(mAMM->GetNVValueForParam(2, 0, PARAM_AUTO_MIC_MIXER_BYPASS, nullptr), ULONG(0));
        QCOMPARE(mAMM->GetNVValueForParam(255, 0, PARAM_AUTO_MIC_MIXER_BYPASS, nullptr), ULONG(0));
        QCOMPARE(mAMM->GetNVValueForParam(0, 0, PARAM_AUTO_MIC_MIXER_BYPASS, nullptr), ULONG(1));
    }

    // The arguments are value, channel, mix and parameter, so this sets parameter 27 to 1; the
    // test covers the return value alone.
    void parameter27IsAccepted() { QVERIFY(mAMM->SetNVValueForParam(1, 0, 0, 27, nullptr)); }
};

QTEST_MAIN(tst_ammrecipient)
#include "tst_ammrecipient.moc"
