// The FX recipient: rack defaults, parameter values and levels, range checks
// of rack and parameter index, and the program-table look-up it offers.
#include <QtTest>

#include "mirror/recipients/processing/fxrecipient.h"
#include "processingtestsupport.h"
#include "protocol/wire/codes.h"
#include "support/logcapture.h"

// Drives one cFXRecipient against live data that is built anew for each test. Changes go in as
// messages through EntrypointMessage or through SetNVDefaults, and the tests then read the fx
// entries directly, so a write to the wrong field cannot hide behind a matching getter. Refusals
// are told apart by a whole-state snapshot and by the captured log.
class tst_fxrecipient : public QObject
{
    Q_OBJECT

    std::unique_ptr<LiveFixture> mState;
    // Built on a pointer taken from mState, so it has to go before mState does.
    std::unique_ptr<cFXRecipient> mFX;

private slots:
    void init()
    {
        mState = std::make_unique<LiveFixture>();
        mFX = std::make_unique<cFXRecipient>(mState->nv.get());
    }
    void cleanup()
    {
        mFX.reset();
        mState.reset();
    }

    void defaults()
    {
        // The 0x5A pattern makes every later zero meaningful: a field that SetNVDefaults skipped
        // would still hold 0x5A. The name check also relies on the defaults writing a terminator.
        for (auto& fx : mState->data().fx)
            std::memset(&fx, 0x5A, sizeof(fx));
        mFX->SetNVDefaults();
        const sNVFX* fx = mState->data().fx;
        const int types[8] = {4, 35, 7, 9, 16, 14, 8, 12};
        const char* names[8] = {"EMT 250",        "Stereo Tap Kraft", "Flange Jangle", "ADT Classic",
                                "Phaser Classic", "Gated Big Pan",    "Chorus Bright", "SymphonicVox"};
        for (int r = 0; r < 8; ++r)
        {
            QCOMPARE(int(fx[r].progType), types[r]);
            QCOMPARE(QByteArray(fx[r].name), QByteArray(names[r]));
            QCOMPARE(int(fx[r].params[0]), 0);
            QCOMPARE(int(fx[r].level150), 0);
        }
        for (int r = 8; r < 16; ++r)
        {
            QCOMPARE(int(fx[r].progType), 0);
            QCOMPARE(QByteArray(fx[r].name), QByteArray());
        }
    }

    // The rows sit on both sides of each limit: index 47 passes and 48 fails, rack 15 passes and
    // 16 fails. A bad rack or index is logged, while an unknown parameter is dropped without a log
    // line.
    void messages_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("rack");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("logged");
        QTest::newRow("value rack 3 index 47") << 12 << 3 << 47 << true << false;
        QTest::newRow("value index 48") << 12 << 3 << 48 << false << true;
        QTest::newRow("value index 255") << 12 << 3 << 255 << false << true;
        QTest::newRow("value rack 15") << 12 << 15 << 0 << true << false;
        QTest::newRow("value rack 16") << 12 << 16 << 0 << false << true;
        QTest::newRow("dry") << 13 << 2 << 0 << true << false;
        QTest::newRow("wet") << 14 << 2 << 0 << true << false;
        QTest::newRow("wet rack 200") << 14 << 200 << 0 << false << true;
        QTest::newRow("param 15 dropped") << 15 << 2 << 0 << false << false;
        QTest::newRow("param 11 dropped") << 11 << 2 << 0 << false << false;
    }

    void messages()
    {
        QFETCH(int, param);
        QFETCH(int, rack);
        QFETCH(int, index);
        QFETCH(bool, accepted);
        QFETCH(bool, logged);
        MessageRecorder listener, other;
        mFX->AddToAllChannelInformList(&listener, UBYTE(param));
        const QByteArray before = mState->snapshot();
        LogCapture log;
        // 0x8123 has two different non-zero bytes and its top bit set, so swapped bytes, a lost
        // byte or a sign extension would show.
        cCMNetMessage m = Param7(DEST_FX, UBYTE(param), UBYTE(rack), UBYTE(index), 0x8123);
        mFX->EntrypointMessage(m, &other);
        QCOMPARE(listener.got.size(), accepted ? 1 : 0);
        QCOMPARE(!log.lines().isEmpty(), logged);
        // Refusal means that no byte of the state changes. The return also keeps a rack such as
        // 200 from being used as an array index below.
        if (!accepted)
        {
            QCOMPARE(mState->snapshot(), before);
            return;
        }
        const sNVFX& fx = mState->data().fx[rack];
        // Parameter 13 (dry) lands in level152 and 14 (wet) in level150, so the field numbers do
        // not follow the parameter order.
        const int stored = param == 12 ? fx.params[index] : (param == 13 ? fx.level152 : fx.level150);
        QCOMPARE(stored, 0x8123);
        QCOMPARE(int(mFX->GetNVValueForParam(UWORD(rack), UBYTE(index), UBYTE(param), nullptr)), 0x8123);
    }

    void shortMessage()
    {
        const QByteArray before = mState->snapshot();
        // Destination and parameter are valid, which leaves the length of 5 as the reason for the
        // refusal.
        cCMNetMessage m(5, TD_MT_PARAM);
        m[1] = DEST_FX;
        m[2] = PARAM_FX_PARAM_VALUE;
        LogCapture log;
        mFX->EntrypointMessage(m, nullptr);
        QCOMPARE(mState->snapshot(), before);
        QVERIFY(log.contains("Unexpected Length:5"));
    }

    void levelRange()
    {
        // Two values packed in one number: 0x8000 in the upper 32 bits, 0x2600 in the lower. The
        // cast must come before the shift, or the shift would overflow an int.
        const u64 r = (u64(0x8000) << 32) | 0x2600;
        QCOMPARE(mFX->GetNVValueRangeForParam(PARAM_FX_DRY_LEVEL, 0, 0), r);
        QCOMPARE(mFX->GetNVValueRangeForParam(PARAM_FX_WET_LEVEL, 0, 0), r);
        QCOMPARE(mFX->GetNVValueRangeForParam(PARAM_FX_PARAM_VALUE, 0, 0), u64(0));
    }

    void parameterIndexFromProgType()
    {
        QCOMPARE(int(cFXRecipient::GetParameterIndexFromProgType(35, eIFXDSPParamType(224))), 11);
        LogCapture log;
        // A failed look-up returns 0, which is also a possible index, so only the log line tells
        // the two apart.
        QCOMPARE(int(cFXRecipient::GetParameterIndexFromProgType(35, eIFXDSPParamType(999))), 0);
        QVERIFY(log.contains("Param 999 doesn't exist for ProgType 35"));
        log.clear();
        QCOMPARE(int(cFXRecipient::GetParameterIndexFromProgType(200, eIFXDSPParamType(224))), 0);
        QVERIFY(log.contains("doesn't exist for ProgType 200"));
    }

    void gainCodes()
    {
        // A decibel is 32 steps around 0x8000 and the result drops to half decibels: 0x8018 is 24
        // steps up, 0.75 dB, and reads as 0.5.
        QCOMPARE(GainCodeToDb(0x8018), 0.5);
        QCOMPARE(GainCodeToDb(0x7fe0), -1.0);
        QCOMPARE(GainCodeToDb(0x8010), 0.5);
        QCOMPARE(GainCodeToDb(0x7ff0), -0.5);
    }
};

QTEST_MAIN(tst_fxrecipient)
#include "tst_fxrecipient.moc"
