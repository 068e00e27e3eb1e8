// The channel processing recipients: preamp (socket addressing and the
// stereo link rule), preamp model, high/low-pass filter repair, gate,
// parametric EQ band-type rules and repair, graphic EQ and delay.
#include <QtTest>

#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/processing/delayrecipient.h"
#include "mirror/recipients/processing/gaterecipient.h"
#include "mirror/recipients/processing/geqrecipient.h"
#include "mirror/recipients/processing/highlowpassfilterrecipient.h"
#include "mirror/recipients/processing/peqrecipient.h"
#include "mirror/recipients/processing/preampmodelrecipient.h"
#include "mirror/recipients/processing/preamprecipient.h"
#include "mirror/sockets/socketmapperobject.h"
#include "processingtestsupport.h"
#include "protocol/core/system.h"
#include "support/logcapture.h"

// Checks several recipients that work on the same live data, each created inside its own test from
// the fixture's nv pointer. A test changes a value by message, by a direct set call or by an
// update message, then reads the strip or socket fields through data(). Inform lists show which
// follow-up changes a recipient announces. The socket maps and the system object are set up for
// all tests and reached through the global gCMNetSystem, so their set-up and release order
// matters.
class tst_processingrecipients : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveFixture> mState;
    std::unique_ptr<cSocketMapperObject> mMaps;
    // Holds plain pointers to the fixture's data and to the socket maps, so it must be released
    // before both of them.
    std::unique_ptr<cCMNetSystem> mHub;

    sNVData& data() { return mState->data(); }

private slots:
    // The channel table is global and may still hold entries from an earlier test, so it is
    // cleared first. The system object gets its socket mapper before gCMNetSystem makes it visible
    // to the recipients.
    void init()
    {
        ResetChannelTable();
        mState = std::make_unique<LiveFixture>();
        mMaps = std::make_unique<cSocketMapperObject>();  // RO-7 maps
        mHub = std::make_unique<cCMNetSystem>(mState->nv.get());
        mHub->mSocketMapper = mMaps.get();
        gCMNetSystem = mHub.get();
    }
    // Runs in the reverse order of init: the global pointer is cleared first, so it never points
    // at a destroyed system.
    void cleanup()
    {
        gCMNetSystem = nullptr;
        mHub.reset();
        mMaps.reset();
        mState.reset();
    }

    // --- preamp -----------------------------------------------------------

    void preampSocketAddressing_data()
    {
        // For gain, phantom and pad the mix field of the message selects the kind of socket: 1 is
        // local and accepted, 3 is USB and refused, 9 matches no kind.
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("mix");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("gain local") << 12 << 1 << 0x9400 << true;
        QTest::newRow("gain USB refused") << 12 << 3 << 0x9400 << false;
        QTest::newRow("gain no such kind") << 12 << 9 << 0x9400 << false;
        // Phantom is a switch, so the value 5 must be stored as 1.
        QTest::newRow("phantom local") << 13 << 1 << 5 << true;
        QTest::newRow("pad local") << 14 << 1 << 1 << true;
        QTest::newRow("pad USB refused") << 14 << 3 << 1 << false;
    }

    void preampSocketAddressing()
    {
        QFETCH(int, param);
        QFETCH(int, mix);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        cPreampRecipient preamp(mState->nv.get());
        // Patches strip 3 to socket 9. The 3 in the message is a socket number, so the write must
        // reach socket 3 and must not follow this patch; the last check of the test makes sure
        // that socket 9 kept its gain.
        data().channels[3].inputSource = {9, 1, 0};  // whatever strip 3 is patched to
        MessageRecorder listener, other;
        preamp.AddToInformList(&listener, UBYTE(param), 3);
        const QByteArray before = mState->snapshot();
        LogCapture log;
        cCMNetMessage m = Param7(DEST_PREAMP, UBYTE(param), 3, UBYTE(mix), UWORD(value));
        preamp.EntrypointMessage(m, &other);
        QCOMPARE(listener.got.size(), accepted ? 1 : 0);
        if (!accepted)
        {
            QCOMPARE(mState->snapshot(), before);
            // Addressing a socket without a preamp is refused quietly, unlike the range errors
            // elsewhere, which are logged.
            QVERIFY(log.lines().isEmpty());
            return;
        }
        const sNVPreamp& p = data().localPreamps[3];
        if (param == 12)
            QCOMPARE(int(p.gain), value);
        else if (param == 13)
            QCOMPARE(int(p.phantom), 1);
        else
            QCOMPARE(int(p.pad), 1);
        QCOMPARE(int(preamp.GetNVValueForParam(3, UBYTE(mix), UBYTE(param), nullptr)), param == 12 ? value : 1);
        QCOMPARE(int(data().localPreamps[9].gain), 0);
    }

    void preampStripParameters()
    {
        cPreampRecipient preamp(mState->nv.get());
        // Polarity is bit 0 of the flags. Starting from 0x06, switching it on gives 0x07 and off
        // gives 0x06 again, so the other bits must survive both writes.
        data().channels[7].flags = 0x06;
        QVERIFY(preamp.SetNVValueForParam(1, 7, 0, PARAM_PREAMP_POLARITY, nullptr));
        QCOMPARE(int(data().channels[7].flags), 0x07);
        QVERIFY(preamp.SetNVValueForParam(0, 7, 0, PARAM_PREAMP_POLARITY, nullptr));
        QCOMPARE(int(data().channels[7].flags), 0x06);
        // Widths above 100 are clipped and still count as accepted.
        QVERIFY(preamp.SetNVValueForParam(150, 7, 0, PARAM_PREAMP_STEREO_WIDTH, nullptr));
        QCOMPARE(int(data().channels[7].stereoWidth), 100);
        QVERIFY(preamp.SetNVValueForParam(0x1234, 7, 0, PARAM_PREAMP_TRIM, nullptr));
        QCOMPARE(int(preamp.GetNVValueForParam(7, 0, PARAM_PREAMP_TRIM, nullptr)), 0x1234);

        // Strip 122 is out of range, so the call returns false.
        QVERIFY(!preamp.SetNVValueForParam(1, 122, 0, PARAM_PREAMP_TRIM, nullptr));
    }

    // Linking inputs 4 and 5 while input 4 is fed from local socket 6.
    void preampStereoLink()
    {
        cPreampRecipient preamp(mState->nv.get());
        data().channels[4].inputSource = {6, 1, 0};
        data().channels[4].stereoWidth = 40;
        data().channels[4].stereoMode = 2;
        // Fields are gain, phantom and pad. Sockets 6 and 7 form the pair to be linked; socket 8
        // is there to show that the copy stops after the partner.
        data().localPreamps[6] = {0x9000, 1, 1};
        data().localPreamps[7] = {0x8000, 1, 0};
        data().localPreamps[8] = {0x7000, 1, 0};

        // Records which links exist now. It has to be sent before the stereo bits change, because
        // the rule is applied to links that are new since then.
        cCMNetMessage init = BaseParam(PARAM_BASE_INIT, 0);
        preamp.EntrypointBaseParamMessage(init);
        data().mixerConfig.stereo[0] = 1u << 2;  // pair 2: inputs 4/5
        cCMNetMessage update = BaseParam(1, NV_UPDATE_MIXERCONFIG);
        preamp.EntrypointBaseParamMessage(update);

        // Socket 7 takes gain and pad from socket 6, the source of the first strip of the pair.
        QCOMPARE(int(data().localPreamps[7].gain), 0x9000);
        QCOMPARE(int(data().localPreamps[7].pad), 1);
        QCOMPARE(int(data().localPreamps[6].phantom), 1);
        QCOMPARE(int(data().localPreamps[7].phantom), 1);
        QCOMPARE(int(data().localPreamps[8].gain), 0x7000);
        // Linking also puts the strip back to full width and stereo mode 0, from the 40 and 2 set
        // above.
        QCOMPARE(int(data().channels[4].stereoWidth), 100);
        QCOMPARE(int(data().channels[4].stereoMode), 0);

        // Phantom power stays on only where both had it.
        data().localPreamps[7].phantom = 0;
        // The link is removed and the init message sent again so that setting the bit below counts
        // as a new link; otherwise the rule would not run a second time.
        data().mixerConfig.stereo[0] = 0;
        preamp.EntrypointBaseParamMessage(init);
        data().mixerConfig.stereo[0] = 1u << 2;
        preamp.EntrypointBaseParamMessage(update);
        QCOMPARE(int(data().localPreamps[6].phantom), 0);
        QCOMPARE(int(data().localPreamps[7].phantom), 0);

        // Other update types leave the preamps alone.
        data().localPreamps[7].gain = 0x1111;
        data().mixerConfig.stereo[0] = 0;
        preamp.EntrypointBaseParamMessage(init);
        data().mixerConfig.stereo[0] = 1u << 2;
        cCMNetMessage show = BaseParam(1, NV_UPDATE_SHOW);
        preamp.EntrypointBaseParamMessage(show);
        QCOMPARE(int(data().localPreamps[7].gain), 0x1111);
    }

    // --- preamp model -----------------------------------------------------

    void preampModelDefaults()
    {
        cPreampModelRecipient model(mState->nv.get());
        // Mode 9 is a marker that no default uses, so a strip still holding it afterwards was
        // skipped by SetNVDefaults.
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
            data().channels[c].preampModel.mode = 9;
        model.SetNVDefaults();
        // The default mode depends on the strip: 14 starts with mode 2, while its neighbour 13
        // starts with 0.
        QCOMPARE(int(data().channels[14].preampModel.mode), 2);
        QCOMPARE(int(data().channels[13].preampModel.mode), 0);
        QCOMPARE(int(data().channels[0].preampModel.trim), 0x6800);
        QCOMPARE(int(data().channels[47].preampModel.mode), 0);
        // FX returns have no preamp model.
        QCOMPARE(int(data().channels[64].preampModel.mode), 9);
        QVERIFY(!model.SetNVValueForParam(1, 64, 0, PARAM_PREMODEL_IN, nullptr));
        QVERIFY(!model.SetNVValueForParam(1, 200, 0, PARAM_PREMODEL_IN, nullptr));
    }

    // --- high/low-pass ----------------------------------------------------

    void filterRepair()
    {
        cHighLowPassFilterRecipient filters(mState->nv.get());
        // Every strip starts with filter types that pass the check, 2 for the high-pass and 1 for
        // the low-pass. The lines after the loop then break chosen filters only.
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
        {
            data().channels[c].hpf = {0x1234, 2, 1};
            data().channels[c].lpf = {0x4321, 1, 1};
        }
        data().channels[0].hpf = {0x1234, 0, 1};
        data().channels[71].hpf = {0x1234, 4, 1};
        // Type 2 passes for a high-pass filter but not for a low-pass filter, so the two need
        // separate checks.
        data().channels[71].lpf = {0x4321, 2, 1};
        data().channels[72].hpf = {0x1234, 0, 1};
        cCMNetMessage update = BaseParam(1, NV_UPDATE_SCENE);
        filters.EntrypointBaseParamMessage(update);
        // Repair replaces the whole filter, frequency and switch included, not just the bad type.
        // It works per filter, so the good low-pass of the same strip keeps its 0x4321.
        QCOMPARE(int(data().channels[0].hpf.freq), 0x5396);
        QCOMPARE(int(data().channels[0].hpf.type), 1);
        QCOMPARE(int(data().channels[0].hpf.in), 0);
        QCOMPARE(int(data().channels[0].lpf.freq), 0x4321);
        QCOMPARE(int(data().channels[71].hpf.type), 1);
        QCOMPARE(int(data().channels[71].lpf.freq), 0xb92e);
        QCOMPARE(int(data().channels[1].hpf.freq), 0x1234);
        QCOMPARE(int(data().channels[72].hpf.type), 0);  // a group is not repaired
    }

    // --- gate -------------------------------------------------------------

    void gateSideChainFilter()
    {
        cGateRecipient gate(mState->nv.get());
        data().channels[9].gate.scFreq = 0x4000;
        MessageRecorder freqListener, other;
        gate.AddToInformList(&freqListener, PARAM_GATE_SC_FILTER_FREQ, 9);
        cCMNetMessage m = Param7(DEST_GATE, PARAM_GATE_SC_FILTER_TYPE, 9, 0, 10);
        gate.EntrypointMessage(m, &other);
        // Choosing type 10 also sets the side-chain frequency, and listeners of the frequency are
        // told although the message only carried the type.
        QCOMPARE(int(data().channels[9].gate.scFreq), 0x5853);
        QCOMPARE(freqListener.got.size(), 1);
        QCOMPARE(freqListener.got[0], Bytes7(DEST_GATE, PARAM_GATE_SC_FILTER_FREQ, 9, 0, 0x5853));

        // A type whose whole value is not 8, 10 or 11 leaves the frequency.
        data().channels[9].gate.scFreq = 0x4000;
        // The low byte of 0x10A is 10, so a comparison cut down to one byte would wrongly take
        // this for type 10 and change the frequency.
        cCMNetMessage m2 = Param7(DEST_GATE, PARAM_GATE_SC_FILTER_TYPE, 9, 0, 0x10A);
        gate.EntrypointMessage(m2, &other);
        QCOMPARE(int(data().channels[9].gate.scFreq), 0x4000);

        gate.SetNVDefaults();
        QCOMPARE(int(data().channels[121].gate.threshold), 0x6200);
        QCOMPARE(int(data().channels[121].gate.depth), 0x9400);
        QVERIFY(gate.SetNVValueForParam(5, 9, 0, PARAM_GATE_13, nullptr));
    }

    // --- parametric EQ ----------------------------------------------------

    void peqFixedGainTypes_data()
    {
        // The fixed-gain type differs by band: 11 for band 1 and 10 for band 4. The row with type
        // 11 on band 4 guards against using one list for both.
        QTest::addColumn<int>("typeParam");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("gainParam");
        QTest::addColumn<bool>("informs");
        QTest::newRow("band 1 type 11") << 15 << 11 << 12 << true;
        QTest::newRow("band 1 type 6") << 15 << 6 << 12 << false;
        QTest::newRow("band 4 type 10") << 25 << 10 << 22 << true;
        QTest::newRow("band 4 type 11") << 25 << 11 << 22 << false;
    }

    void peqFixedGainTypes()
    {
        QFETCH(int, typeParam);
        QFETCH(int, type);
        QFETCH(int, gainParam);
        QFETCH(bool, informs);
        cPEQRecipient peq(mState->nv.get());
        data().channels[2].peq.bands[0].gain = 0x7000;
        data().channels[2].peq.bands[3].gain = 0x7000;
        MessageRecorder gainListener, other;
        peq.AddToInformList(&gainListener, UBYTE(gainParam), 2);
        cCMNetMessage m = Param7(DEST_PEQ, UBYTE(typeParam), 2, 0, UWORD(type));
        peq.EntrypointMessage(m, &other);
        QCOMPARE(int(peq.GetNVValueForParam(2, 0, UBYTE(typeParam), nullptr)), type);
        // The stored gain is left at 0x7000 while listeners are told 0x8000. The user's gain is
        // thus still there after the type change, and a reader of the stored value sees something
        // else than a listener does.
        QCOMPARE(int(peq.GetNVValueForParam(2, 0, UBYTE(gainParam), nullptr)), 0x7000);
        QCOMPARE(gainListener.got.size(), informs ? 1 : 0);
        if (informs)
            QCOMPARE(gainListener.got[0], Bytes7(DEST_PEQ, UBYTE(gainParam), 2, 0, 0x8000));
    }

    void peqRepair()
    {
        cPEQRecipient peq(mState->nv.get());
        // Defaults leave the EQ switched off (in is 0). A repaired EQ ends with in set to 1, and
        // that is how the checks tell repaired strips from untouched ones.
        peq.SetNVDefaults();
        QCOMPARE(int(data().channels[0].peq.bands[2].freq), 0xa72e);
        QCOMPARE(int(data().channels[0].peq.in), 0);
        data().channels[3].peq.bands[1].type = 3;  // band 2 has no type
        // Band 1 of this strip is valid apart from its odd gain. It must still return to 0x8000,
        // because one bad band resets the complete EQ.
        data().channels[3].peq.bands[0].gain = 0x1234;
        // Strip 4 is the counterexample: types 6 and 7 are allowed on the outer bands, so nothing
        // in it may change.
        data().channels[4].peq.bands[0].type = 6;
        data().channels[4].peq.bands[3].type = 7;
        // A set carried flag is enough for a repair even when all band types are valid, and the
        // repair clears the flag.
        data().channels[5].peq.carried = 1;
        // Type 11 is valid on band 1 but not on band 4.
        data().channels[6].peq.bands[3].type = 11;
        cCMNetMessage update = BaseParam(1, NV_UPDATE_SHOW);
        peq.EntrypointBaseParamMessage(update);
        for (int c : {3, 5, 6})
        {
            const sNVPEQ& eq = data().channels[c].peq;
            QCOMPARE(int(eq.in), 1);
            QCOMPARE(int(eq.carried), 0);
            QCOMPARE(int(eq.bands[0].gain), 0x8000);
            QCOMPARE(int(eq.bands[1].type), 0);
            QCOMPARE(int(eq.bands[3].freq), 0xcb30);
            QCOMPARE(int(eq.bands[3].type), 0);
        }
        QCOMPARE(int(data().channels[4].peq.in), 0);
        QCOMPARE(int(data().channels[4].peq.bands[0].type), 6);
    }

    // --- graphic EQ and delay ---------------------------------------------

    void geqBands()
    {
        cGEQRecipient geq(mState->nv.get());
        // Bands run from 0 to 30, so 30 is the last one accepted and 31 is refused with a log line
        // and no change to the state.
        QVERIFY(geq.SetNVValueForParam(0x9000, 8, 30, PARAM_GEQ_BAND_GAIN, nullptr));
        QCOMPARE(int(data().channels[8].geq.gains[30]), 0x9000);
        const QByteArray before = mState->snapshot();
        LogCapture log;
        QVERIFY(!geq.SetNVValueForParam(0x9000, 8, 31, PARAM_GEQ_BAND_GAIN, nullptr));
        QCOMPARE(mState->snapshot(), before);
        QVERIFY(log.contains("Band out of range:31"));
        // All bits set is the answer for a parameter this recipient does not know; 20 is a
        // parameter number here, not a band.
        QCOMPARE(geq.GetNVValueForParam(8, 0, 20, nullptr), ULONG(0xFFFFFFFFu));
        geq.SetNVDefaults();
        QCOMPARE(int(data().channels[8].geq.gains[30]), 0x8000);
    }

    void delay()
    {
        cDelayRecipient delay(mState->nv.get());
        MessageRecorder listener, other;
        delay.AddToInformList(&listener, PARAM_DELAY_PAFL_TIME, 0);
        // The message carries a long value but the field keeps 16 bits, so 0x12345 is stored as
        // 0x2345 with the upper part cut off and not clipped to the maximum.
        cCMNetMessage m = ParamLong(DEST_DELAY, PARAM_DELAY_PAFL_TIME, 0x12345);
        delay.EntrypointMessage(m, &other);
        QCOMPARE(int(data().mixerSwitches.paflDelay), 0x2345);
        QCOMPARE(int(delay.GetNVValueForParam(0, 0, PARAM_DELAY_PAFL_TIME, nullptr)), 0x2345);
        QCOMPARE(listener.got.size(), 1);

        // The delay time of a strip has no upper limit below the 16-bit range: 0xFFFF is stored as
        // it is.
        cCMNetMessage t = Param7(DEST_DELAY, PARAM_DELAY_TIME, 12, 0, 0xFFFF);
        delay.EntrypointMessage(t, &other);
        QCOMPARE(int(data().channels[12].delay.time), 0xFFFF);
        QCOMPARE(delay.GetNVValueForParam(12, 0, 11, nullptr), ULONG(0xFFFFFFFFu));
    }
};

QTEST_MAIN(tst_processingrecipients)
#include "tst_processingrecipients.moc"
