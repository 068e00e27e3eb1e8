// The migration steps that bring the mic mixer block and the multiband
// compressors' link state of older states up to date.
#include <QtTest>

#include <cstring>
#include <memory>

#include "mirror/migration/nvmigrationsteps.h"
#include "mirror/state/nvdata.h"

// Checks two version predicates and the two migration steps that go with them. The predicates are
// driven by a table of state versions. Each step is run directly on a state filled with a known
// byte pattern, once with a null filter and once with a scene filter that can shield part of the
// state. Every test builds its own state, so the tests share nothing and can run in any order.
class tst_migrationsteps : public QObject
{
    Q_OBJECT

private slots:
    void whenStepsApply_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<bool>("amm");
        QTest::addColumn<bool>("link");
        // The rows sit on both sides of each cut-off: amm flips between 1.1.5 and 1.2.0, link
        // between 1.4.1 and 1.4.2.
        QTest::newRow("1.0.0") << 1 << 0 << 0 << true << true;
        QTest::newRow("1.1.5") << 1 << 1 << 5 << true << true;
        QTest::newRow("1.2.0") << 1 << 2 << 0 << false << true;
        QTest::newRow("1.4.1") << 1 << 4 << 1 << false << true;
        QTest::newRow("1.4.2") << 1 << 4 << 2 << false << false;
        QTest::newRow("1.5.0") << 1 << 5 << 0 << false << false;
        QTest::newRow("1.6.1") << 1 << 6 << 1 << false << false;
        // Major version 0 needs neither step, so a plain "older than 1.2.0" comparison would fail
        // this row.
        QTest::newRow("0.1.0") << 0 << 1 << 0 << false << false;
    }

    void whenStepsApply()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(bool, amm);
        QFETCH(bool, link);
        QCOMPARE(MigrationNeedsAMMDefaults(UBYTE(major), UBYTE(minor), UBYTE(patch)), amm);
        QCOMPARE(MigrationNeedsMultiBandLinkState(UBYTE(major), UBYTE(minor), UBYTE(patch)), link);
    }

    void ammDefaults()
    {
        auto s = std::make_unique<sNVData>();
        // Filling with 0xEE instead of zero means a field the step forgets to write fails its
        // check, even where the expected default is 0.
        std::memset(s.get(), 0xEE, sizeof(sNVData));
        MigrateAMMDefaults(*s, nullptr);
        const sNVAMM& a = s->amm;
        QCOMPARE(a.masks[0], u64(0));
        QCOMPARE(a.masks[1], u64(0));
        for (int n = 0; n < NV_NUM_AMM_CHANNELS; ++n)
        {
            QCOMPARE(a.gains[n], UWORD(0x8000));
            QCOMPARE(int(a.channels[n]), 0);
        }
        QCOMPARE(a.freqs[0], UWORD(0x6b62));
        QCOMPARE(a.freqs[1], UWORD(0xb92e));
        QCOMPARE(int(a.count), 2);
        QCOMPARE(int(a.switches[0]), 0);
        QCOMPARE(int(a.switches[1]), 0);
        QCOMPARE(int(a.switches[2]), 1);
        QCOMPARE(a.carried, ULONG(0));
        // Without a filter the step also sets these two values, which lie outside the amm block.
        QCOMPARE(int(s->ammWord[0]), 0x04);
        QCOMPARE(int(s->ammWord[1]), 0x06);
    }

    void ammDefaultsThroughAFilter()
    {
        auto s = std::make_unique<sNVData>();
        auto f = std::make_unique<sNVSceneFilter>();
        std::memset(s.get(), 0xEE, sizeof(sNVData));
        std::memset(f.get(), 0, sizeof(sNVSceneFilter));

        // With a filter the word after the block is left alone.
        MigrateAMMDefaults(*s, f.get());
        QCOMPARE(int(s->amm.count), 2);
        QCOMPARE(int(s->ammWord[0]), 0xEE);

        // The mic mixer protected by the filter: nothing changes.
        std::memset(&s->amm, 0xEE, sizeof(s->amm));
        // Bit 2 of recallBits shields the mic mixer. The block was just refilled, so a count still
        // at 0xEE shows that the second call did not write it.
        f->recallBits = 1u << 2;
        MigrateAMMDefaults(*s, f.get());
        QCOMPARE(int(s->amm.count), 0xEE);
    }

    void linkState()
    {
        auto s = std::make_unique<sNVData>();
        std::memset(s.get(), 0, sizeof(sNVData));
        s->fx[0].progType = 29;
        s->fx[1].progType = 30;
        // Types 29 and 30 get the link value; 35 stands for a type that must stay untouched.
        s->fx[2].progType = 35;
        s->fx[9].progType = 29;  // only units 0-7 are brought up to date
        MigrateMultiBandLinkState(*s, nullptr);
        QCOMPARE(s->fx[0].params[36], UWORD(0x8000));
        QCOMPARE(s->fx[1].params[36], UWORD(0x8000));
        // The state started as all zeros, so any stray write to units 2 or 9, or to unit 0 outside
        // parameter 36, shows up as a non-zero value.
        for (int i = 0; i < NV_NUM_FX_PARAMS; ++i)
        {
            QCOMPARE(s->fx[2].params[i], UWORD(0));
            QCOMPARE(s->fx[9].params[i], UWORD(0));
            if (i != 36)
                QCOMPARE(s->fx[0].params[i], UWORD(0));
        }
    }

    void linkStateThroughAFilter()
    {
        auto s = std::make_unique<sNVData>();
        auto f = std::make_unique<sNVSceneFilter>();
        std::memset(s.get(), 0, sizeof(sNVData));
        std::memset(f.get(), 0, sizeof(sNVSceneFilter));
        s->fx[0].progType = 29;
        s->fx[1].progType = 29;
        // The filter works per unit: units 0 and 1 have the same type, but only unit 1 is
        // shielded, so its parameter 36 stays 0 while unit 0 gets 0x8000.
        f->fxUnitBits[1] = 1;
        MigrateMultiBandLinkState(*s, f.get());
        QCOMPARE(s->fx[0].params[36], UWORD(0x8000));
        QCOMPARE(s->fx[1].params[36], UWORD(0));
    }
};

QTEST_MAIN(tst_migrationsteps)
#include "tst_migrationsteps.moc"
