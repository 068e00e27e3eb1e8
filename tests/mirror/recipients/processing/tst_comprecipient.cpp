// The compressor recipient: every parameter by compressor type (stored,
// clamped, accepted without change, refused), the type changes with their
// defaults, the side-chain filter rules and the ranges given to drivers.
#include <QtTest>

#include <cstring>

#include "mirror/recipients/processing/comprecipient.h"
#include "processingtestsupport.h"
#include "support/compdefaults.h"
#include "support/logcapture.h"

namespace
{
// The strip under test; its neighbour kCh + 1 serves where a message must not reach another
// channel.
constexpr UBYTE kCh = 5;

// The result a row of parameters_data() expects. UNCHANGED and REFUSED both leave the record
// alone; the difference is whether listeners are told.
enum eOutcome
{
    STORED,     // accepted; reads back `read`
    UNCHANGED,  // accepted; the record is byte for byte as before
    REFUSED,    // refused; nobody told, record unchanged
};
}  // namespace

// Tests the compressor recipient on one strip's record. Tests first bring the record to a given
// type with setType(), then either send a message through the entry point, which also shows what
// listeners get, or call SetNVValueForParam() directly when only the stored result matters. The
// same words of the record are used differently by each type, so many checks look at raw words or
// compare a snapshot of the whole state. Expected defaults come from a separate table, not from
// the recipient.
class tst_comprecipient : public QObject
{
    Q_OBJECT

    LiveFixture* mState = nullptr;
    // Points into mState, so cleanup() deletes it first.
    cCompRecipient* mComp = nullptr;

    sNVComp& comp() { return mState->data().channels[kCh].comp; }

    // A record of the type with its defaults (types 8 and 9 have none: a
    // cleared record with the type set).
    void setType(UBYTE type)
    {
        // For types 8 and 9 this loads the defaults of type 0, and the next line changes nothing
        // but the type. Their rows therefore start from type 0's words, for example 0x8000 in the
        // make-up word.
        cCompRecipient::DefaultNVComp(type <= 7 ? type : 0, comp());
        comp().type = type;
    }

private slots:
    void init()
    {
        mState = new LiveFixture;
        mComp = new cCompRecipient(mState->nv.get());
    }
    void cleanup()
    {
        delete mComp;
        delete mState;
    }

    void parameters_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("read");

        // The read value is left at 0 for UNCHANGED and REFUSED rows, where it is not looked at.
        auto row = [](const char* name, int type, int param, int value, eOutcome o, int read = 0)
        { QTest::newRow(name) << type << param << value << int(o) << read; };
        // Manual peak (0).
        row("0 in on", 0, 12, 5, STORED, 1);
        // The low byte is 0, so this passes only if the whole 16-bit value is tested for non-zero
        // before it is reduced to 1.
        row("0 in high byte only", 0, 12, 0x100, STORED, 1);
        row("0 in off", 0, 12, 0, STORED, 0);
        // Levels and times are pulled to the nearest limit: 0x1000 becomes 0x5200 and 0x9300
        // becomes 0x9200.
        row("0 threshold low clamp", 0, 14, 0x1000, STORED, 0x5200);
        row("0 threshold high clamp", 0, 14, 0x9300, STORED, 0x9200);
        row("0 threshold inside", 0, 14, 0x8000, STORED, 0x8000);
        row("0 ratio 40", 0, 15, 40, STORED, 40);
        // The ratio is treated differently from the levels: a value past 40 is dropped, not
        // clamped, but the message still counts as accepted.
        row("0 ratio 41 not stored", 0, 15, 41, UNCHANGED);
        row("0 makeup below", 0, 16, 0x7fff, STORED, 0x8000);
        row("0 makeup above", 0, 16, 0x9300, STORED, 0x9200);
        row("0 attack low", 0, 17, 0x1000, STORED, 0x2261);
        row("0 attack high", 0, 17, 0x9000, STORED, 0x7f79);
        row("0 release low", 0, 18, 0x6000, STORED, 0x6d5c);
        row("0 release high", 0, 18, 0xa000, STORED, 0x92a5);
        row("0 soft knee", 0, 19, 1, STORED, 1);
        // A gated parameter belongs to other types. It is accepted and passed on, but must not
        // write, because the same word means something else in this type.
        row("0 opto attack gated", 0, 20, 1, UNCHANGED);
        row("0 ducker attack gated", 0, 24, 0x5000, UNCHANGED);
        row("0 in gain gated", 0, 33, 0x8100, UNCHANGED);
        row("0 signed gain gated", 0, 35, 0x8100, UNCHANGED);
        row("0 dyna threshold gated", 0, 37, 0x8000, UNCHANGED);
        // One byte wide: 0x1234 is kept as 0x34.
        row("0 r37 low byte", 0, 39, 0x1234, STORED, 0x34);
        row("0 level-amp limit", 0, 40, 0xAB, STORED, 0xAB);
        row("0 level-amp peak", 0, 41, 0x64, STORED, 0x64);
        row("0 side-chain source", 0, 42, 3, UNCHANGED);
        row("0 sc frequency", 0, 43, 0x1234, STORED, 0x1234);
        row("0 sc in", 0, 45, 1, STORED, 1);
        row("0 parallel in", 0, 46, 1, STORED, 1);
        row("0 dry", 0, 47, 0x2600, STORED, 0x2600);
        row("0 wet", 0, 48, 0x7000, STORED, 0x7000);
        // 11 and 49 are the neighbours of the valid range 12 to 48, and are refused whatever the
        // type.
        row("0 param 11", 0, 11, 1, REFUSED);
        row("0 param 49", 0, 49, 1, REFUSED);
        // Opto (2).
        row("2 opto attack 2", 2, 20, 2, STORED, 2);
        row("2 opto attack 3 ignored", 2, 20, 3, UNCHANGED);
        row("2 opto recovery 2", 2, 21, 2, STORED, 2);
        row("2 opto recovery 0x103 ignored", 2, 21, 0x103, UNCHANGED);
        row("2 opto burn", 2, 22, 1, STORED, 1);
        row("2 opto transient", 2, 23, 1, STORED, 1);
        row("2 signed gain low", 2, 35, 0x6000, STORED, 0x6e00);
        row("2 soft knee gated", 2, 19, 1, UNCHANGED);
        row("2 attack gated", 2, 17, 0x5000, UNCHANGED);
        // 16T (3).
        row("3 soft knee", 3, 19, 0, STORED, 0);
        row("3 signed gain high", 3, 35, 0x9300, STORED, 0x9200);
        // Ducker (5).
        row("5 threshold ignored", 5, 14, 0x1000, UNCHANGED);
        row("5 ratio ignored", 5, 15, 10, UNCHANGED);
        row("5 ducker attack", 5, 24, 0x1000, STORED, 0x2261);
        row("5 ducker release", 5, 25, 0xFFFF, STORED, 0x92a5);
        row("5 ducker threshold", 5, 26, 0x1000, STORED, 0x5200);
        row("5 ducker depth low", 5, 27, 0x7fff, STORED, 0x8000);
        row("5 ducker depth high", 5, 27, 0xc000, STORED, 0xbc00);
        // Clamped from below: even a hold of 0 is stored as 0x5d18.
        row("5 ducker hold", 5, 28, 0, STORED, 0x5d18);
        row("5 attack gated", 5, 17, 0x3000, UNCHANGED);
        // 76 amplifier (6).
        row("6 ratio state 4", 6, 29, 4, STORED, 4);
        row("6 ratio state 5 ignored", 6, 29, 5, UNCHANGED);
        row("6 attack", 6, 30, 0, STORED, 0xa9e9);
        row("6 release", 6, 31, 0xFFFF, STORED, 0x94e4);
        row("6 A/B", 6, 32, 1, STORED, 1);
        row("6 in gain", 6, 33, 0x7000, STORED, 0x8000);
        row("6 out gain", 6, 34, 0x9300, STORED, 0x9200);
        // Dyna comp (7).
        row("7 detector", 7, 36, 1, STORED, 1);
        row("7 dyna threshold", 7, 37, 0x5000, STORED, 0x5c00);
        row("7 dyna release", 7, 38, 0x9000, STORED, 0x8f0a);
        row("7 signed gain", 7, 35, 0x7000, STORED, 0x7000);
        // Level amp (8).
        row("8 makeup low byte", 8, 16, 100, STORED, 100);
        row("8 A/B high byte of W3", 8, 32, 1, STORED, 1);
        row("8 threshold ignored", 8, 14, 0x8000, UNCHANGED);
        row("8 soft knee type not in 0,1,3", 8, 19, 1, UNCHANGED);
        row("8 signed gain ignored", 8, 35, 0x8000, UNCHANGED);
        // Bus (9).
        row("9 threshold 120", 9, 14, 120, STORED, 120);
        // One step past the limit is refused outright here, while a ratio of 41 two rows down is
        // accepted and ignored.
        row("9 threshold 121 refused", 9, 14, 121, REFUSED);
        row("9 ratio 40", 9, 15, 40, STORED, 40);
        row("9 ratio 41 ignored", 9, 15, 41, UNCHANGED);
        row("9 attack byte", 9, 17, 5, STORED, 5);
        row("9 release byte", 9, 18, 4, STORED, 4);
        row("9 A/B ignored", 9, 32, 1, UNCHANGED);
        row("9 signed gain ignored", 9, 35, 0x8000, UNCHANGED);
    }

    // Runs one row through the message entry point. A refused row ends early, since there is
    // neither a message nor a new value to check.
    void parameters()
    {
        QFETCH(int, type);
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(int, outcome);
        QFETCH(int, read);

        setType(UBYTE(type));
        MessageRecorder listener, other;
        // Parameter 49 is past the last one, so that row registers its listener under 0 instead.
        mComp->AddToInformList(&listener, UBYTE(param < 49 ? param : 0), kCh);
        const QByteArray before = mState->snapshot();

        cCMNetMessage m = Param7(DEST_COMP, UBYTE(param), kCh, 0, UWORD(value));
        LogCapture log;
        mComp->EntrypointMessage(m, &other);

        if (outcome == REFUSED)
        {
            QVERIFY(listener.got.isEmpty());
            QCOMPARE(mState->snapshot(), before);
            // A refusal must leave a log line; the wording is not compared.
            QVERIFY(!log.lines().isEmpty());
            return;
        }
        QCOMPARE(listener.got.size(), 1);
        // Listeners get the message as it was sent, not the stored result: a threshold of 0x1000
        // is passed on as 0x1000 although 0x5200 is stored.
        QCOMPARE(listener.got[0], Bytes7(DEST_COMP, UBYTE(param), kCh, 0, UWORD(value)));
        if (outcome == UNCHANGED)
            QCOMPARE(mState->snapshot(), before);
        else
            QCOMPARE(int(mComp->GetNVValueForParam(kCh, 0, UBYTE(param), nullptr)), read);
    }

    // The make-up word holds a value that was given once a make-up is
    // stored in it (whatever was sent: a 0 is kept as 0 dB) or a model's
    // defaults fill it; a Bus or Level Amp record a state image brought
    // has none.
    void makeUpGiven_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("given");
        // The expected word alone cannot tell the cases apart, as 0x8000 appears both with and
        // without a given make-up; that is why the flag is checked separately.
        QTest::addColumn<int>("word");  // W4 afterwards
        QTest::newRow("bus make-up") << 9 << 16 << 0x8400 << true << 0x8400;
        // The 0 is raised to the lower limit 0x8000, and the make-up counts as given all the same.
        QTest::newRow("bus make-up 0, kept as 0 dB") << 9 << 16 << 0 << true << 0x8000;
        QTest::newRow("bus signed gain ignored") << 9 << 35 << 0x8400 << false << 0x8000;
        QTest::newRow("bus to manual RMS, its defaults") << 9 << 13 << 1 << true << 0x8000;
        QTest::newRow("bus to level amp") << 9 << 13 << 8 << false << 0x8000;
        // Type 8 stores its make-up outside W4, so the word keeps 0x8000 and stays not given.
        QTest::newRow("level amp make-up, its own byte") << 8 << 16 << 50 << false << 0x8000;
    }
    void makeUpGiven()
    {
        QFETCH(int, type);
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(bool, given);
        QFETCH(int, word);
        setType(UBYTE(type));
        // Announces the record as part of a newly loaded state; the check below confirms that no
        // make-up counts as given at this point.
        mState->nv->WholeStateTakenIn();
        QVERIFY(!mComp->MakeUpGiven(kCh));
        QVERIFY(mComp->SetNVValueForParam(ULONG(value), kCh, 0, UBYTE(param), nullptr));
        QCOMPARE(mComp->MakeUpGiven(kCh), given);
        QCOMPARE(int(comp().u.area.W4), word);
    }

    void bytesShareWords()
    {
        // Byte-wide uses leave the other byte of the word alone.
        setType(9);
        // The patterns make both halves visible. A threshold of 100 (0x64) goes into the high byte
        // of W2, giving 0x64AA, and an attack of 3 into the low byte of W3, giving 0xBB03.
        comp().u.area.W2 = 0xAAAA;
        comp().u.area.W3 = 0xBBBB;
        QVERIFY(mComp->SetNVValueForParam(100, kCh, 0, PARAM_COMP_THRESHOLD, nullptr));
        QCOMPARE(comp().u.area.W2, UWORD(0x64AA));
        QVERIFY(mComp->SetNVValueForParam(3, kCh, 0, PARAM_COMP_ATTACK, nullptr));
        QCOMPARE(comp().u.area.W3, UWORD(0xBB03));
        QVERIFY(mComp->SetNVValueForParam(0x1234, kCh, 0, PARAM_COMP_R37, nullptr));
        QCOMPARE(int(comp().u.area.W4 & 0xFF), 0x34);
    }

    // Types 0 and 1 share their settings, so switching between them changes the type and nothing
    // else checked here: the strip even stays switched in.
    void typeChangeKeepsManualSettings()
    {
        setType(0);
        comp().in = 1;
        comp().u.area.W3 = 0x7000;
        comp().u.area.B2 = 7;
        QVERIFY(mComp->SetNVValueForParam(1, kCh, 0, PARAM_COMP_TYPE, nullptr));
        QCOMPARE(int(comp().type), 1);
        QCOMPARE(int(comp().in), 1);
        QCOMPARE(comp().u.area.W3, UWORD(0x7000));
        QCOMPARE(int(comp().u.area.B2), 7);
        // The default attack of type 1 is 0x553f, as powerOnDefaults() shows, so 0x4440 proves
        // that no defaults were loaded.
        QCOMPARE(comp().u.area.W1, UWORD(0x4440));  // type 0's attack kept
    }

    void typeChangeLoadsDefaults()
    {
        setType(1);
        comp().in = 1;
        // An edited value that must be gone after the change, since type 2 brings its own full set
        // of words.
        comp().u.area.W1 = 0x3000;
        QVERIFY(mComp->SetNVValueForParam(2, kCh, 0, PARAM_COMP_TYPE, nullptr));
        const sNVComp expected = CompDefaultsFromTable(2);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(comp().u.bytes), 48),
                 QByteArray(reinterpret_cast<const char*>(expected.u.bytes), 48));
        // Loading defaults also switches the compressor out, although it was in before.
        QCOMPARE(int(comp().in), 0);
        QCOMPARE(comp().u.area.W3, UWORD(0x7200));
        QCOMPARE(int(comp().scType), 11);
        QCOMPARE(comp().scFreq, UWORD(0x4197));
        QCOMPARE(comp().wetLevel, UWORD(0x8000));
    }

    // Types 8 and 9 have no defaults: the strip keeps the type that listeners
    // were told and the settings it had, switched out as with every other
    // model; 10 and above do not exist.
    void typeChangeToTypesWithoutDefaults_data()
    {
        QTest::addColumn<int>("newType");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("8") << 8 << true;
        QTest::newRow("9") << 9 << true;
        QTest::newRow("10") << 10 << false;
        QTest::newRow("255") << 255 << false;
    }

    void typeChangeToTypesWithoutDefaults()
    {
        // Starts from type 3, switched in and with 0x7123 as a marker in W3, so that kept settings
        // can be told from loaded ones.
        QFETCH(int, newType);
        QFETCH(bool, accepted);
        setType(3);
        comp().in = 1;
        comp().u.area.W3 = 0x7123;
        MessageRecorder listener, other;
        mComp->AddToInformList(&listener, PARAM_COMP_TYPE, kCh);
        LogCapture log;
        cCMNetMessage m = Param7(DEST_COMP, PARAM_COMP_TYPE, kCh, 0, UWORD(newType));
        mComp->EntrypointMessage(m, &other);
        QCOMPARE(listener.got.size(), accepted ? 1 : 0);
        QCOMPARE(int(comp().type), accepted ? newType : 3);
        // An accepted type switches the strip out; a refused one must not even do that.
        QCOMPARE(int(comp().in), accepted ? 0 : 1);
        QCOMPARE(comp().u.area.W3, UWORD(0x7123));
        QCOMPARE(int(mComp->GetNVValueForParam(kCh, 0, PARAM_COMP_TYPE, nullptr)), accepted ? newType : 3);
        // DefaultNVComp() logs this text for a type it has no defaults for, so a count of 0 shows
        // the type change does not ask it for them.
        QVERIFY(log.count("Unexpected CompType") == 0);
    }

    void defaultNVCompOfTypesWithoutDefaults()
    {
        LogCapture log;
        sNVComp c;
        // The fill makes sure that the zeros compared below were written by the call and were not
        // there by chance.
        std::memset(&c, 0x55, sizeof(c));
        cCompRecipient::DefaultNVComp(8, c);
        QVERIFY(log.contains("DefaultNVComp Unexpected CompType:8"));
        sNVComp zero;
        std::memset(&zero, 0, sizeof(zero));
        QVERIFY(std::memcmp(&c, &zero, sizeof(c)) == 0);
    }

    // Every field of every type's record, from the defaults table; the record
    // is filled with 0x55 first, so that a field left uncleared shows.
    void defaults_data()
    {
        QTest::addColumn<int>("type");
        for (int t = 0; t <= 7; ++t)
            QTest::addRow("type %d", t) << t;
    }

    // Compares the record field by field with the table. The 48 bytes of the union cover the words
    // whose meaning depends on the type; the side-chain, wet, dry and parallel fields lie outside
    // it and are checked one at a time.
    void defaults()
    {
        QFETCH(int, type);
        const sNVComp e = CompDefaultsFromTable(type);
        sNVComp c;
        std::memset(&c, 0x55, sizeof c);
        cCompRecipient::DefaultNVComp(UBYTE(type), c);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(c.u.bytes), 48),
                 QByteArray(reinterpret_cast<const char*>(e.u.bytes), 48));
        QCOMPARE(c.scFreq, e.scFreq);
        QCOMPARE(int(c.scType), int(e.scType));
        QCOMPARE(int(c.scIn), int(e.scIn));
        QCOMPARE(c.wetLevel, e.wetLevel);
        QCOMPARE(c.dryLevel, e.dryLevel);
        QCOMPARE(int(c.parallelIn), int(e.parallelIn));
        QCOMPARE(int(c.type), type);
        // Defaults always leave the compressor switched out, which is what a type change relies
        // on.
        QCOMPARE(int(c.in), 0);
    }

    void powerOnDefaults()
    {
        mComp->SetNVDefaults();
        // The first strip, one in between and the last, as 121 is the highest valid channel.
        for (int ch : {0, 71, 121})
        {
            const sNVComp& c = mState->data().channels[ch].comp;
            QCOMPARE(int(c.type), 1);
            QCOMPARE(c.u.area.W1, UWORD(0x553f));
            QCOMPARE(c.u.area.W5, UWORD(0x8000));
        }
        // Parameter 32 of a type-1 strip reads its in-gain word.
        QCOMPARE(mComp->GetNVValueForParam(0, 0, PARAM_COMP_AB_STATE, nullptr), ULONG(0x8000));
    }

    void sideChainFilterType_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("filterType");
        QTest::addColumn<int>("expected");
        // Each filter type has its own frequency limits. 0x4197 is below the 0x5853 that type 8
        // needs, so the frequency is raised; types 10 and 11 lower it to 0xdd2e and 0xb92e.
        QTest::newRow("11 -> 8 raises") << 0x4197 << 8 << 0x5853;
        QTest::newRow("-> 9 keeps") << 0x4197 << 9 << 0x4197;
        QTest::newRow("-> 10 lowers") << 0xFFFF << 10 << 0xdd2e;
        QTest::newRow("-> 11 lowers") << 0xc000 << 11 << 0xb92e;
        QTest::newRow("-> 8 inside") << 0x6000 << 8 << 0x6000;
    }

    // Changing the filter type can move the frequency, which is a second parameter with its own
    // listeners. They must hear of the correction, and only on this channel.
    void sideChainFilterType()
    {
        QFETCH(int, freq);
        QFETCH(int, filterType);
        QFETCH(int, expected);
        setType(0);
        comp().scFreq = UWORD(freq);
        MessageRecorder freqListener, typeListener, otherChannel, other;
        mComp->AddToInformList(&freqListener, PARAM_COMP_SC_FILTER_FREQ, kCh);
        mComp->AddToInformList(&otherChannel, PARAM_COMP_SC_FILTER_FREQ, kCh + 1);
        mComp->AddToInformList(&typeListener, PARAM_COMP_SC_FILTER_TYPE, kCh);
        cCMNetMessage m = Param7(DEST_COMP, PARAM_COMP_SC_FILTER_TYPE, kCh, 0, UWORD(filterType));
        mComp->EntrypointMessage(m, &other);
        QCOMPARE(int(comp().scFreq), expected);
        QCOMPARE(int(comp().scType), filterType);
        QCOMPARE(typeListener.got.size(), 1);
        QVERIFY(otherChannel.got.isEmpty());
        // No frequency message may go out when the frequency already fits the new filter type.
        if (expected == freq)
            QVERIFY(freqListener.got.isEmpty());
        else
        {
            QCOMPARE(freqListener.got.size(), 1);
            // Carries the corrected frequency, since nobody sent one: listeners could not learn
            // the new value in any other way.
            QCOMPARE(freqListener.got[0], Bytes7(DEST_COMP, PARAM_COMP_SC_FILTER_FREQ, kCh, 0, UWORD(expected)));
        }
    }

    // Reading a parameter that the strip's type does not have gives 0 and a log line, not the
    // word's content under another meaning. The ducker's own threshold is readable and still holds
    // its default.
    void reads()
    {
        setType(5);
        LogCapture log;
        QCOMPARE(mComp->GetNVValueForParam(kCh, 0, PARAM_COMP_THRESHOLD, nullptr), ULONG(0));
        QVERIFY(log.contains("cCompRecipient::GetNVValueForParam Param:14 not valid for this type: 5"));
        QCOMPARE(mComp->GetNVValueForParam(kCh, 0, PARAM_COMP_DUCKER_THRESHOLD, nullptr), ULONG(0x7900));
    }

    void stripsOutsideTheStateAreRefused()
    {
        const QByteArray before = mState->snapshot();
        MessageRecorder listener, other;
        // Registered for the very channel that is sent, so an empty list means that the message
        // was refused and not merely missed.
        mComp->AddToInformList(&listener, PARAM_COMP_IN, 122);
        LogCapture log;
        cCMNetMessage m = Param7(DEST_COMP, PARAM_COMP_IN, 122, 0, 1);
        mComp->EntrypointMessage(m, &other);
        QVERIFY(listener.got.isEmpty());
        QCOMPARE(mState->snapshot(), before);
        QVERIFY(log.contains("Channel out of range:122"));
        // Reads are guarded as well: strip 255 gives 0.
        QCOMPARE(mComp->GetNVValueForParam(255, 0, PARAM_COMP_IN, nullptr), ULONG(0));
    }

    void shortMessageIsDropped()
    {
        const QByteArray before = mState->snapshot();
        MessageRecorder listener, other;
        mComp->AddToAllChannelInformList(&listener, PARAM_COMP_IN);
        // One byte short of the 7 that a parameter message needs. Destination and parameter are
        // valid, so the length must be the reason for dropping it.
        cCMNetMessage m(6, TD_MT_PARAM);
        m[1] = DEST_COMP;
        m[2] = PARAM_COMP_IN;
        LogCapture log;
        mComp->EntrypointMessage(m, &other);
        QVERIFY(listener.got.isEmpty());
        QCOMPARE(mState->snapshot(), before);
        QVERIFY(log.contains("Unexpected Length:6"));
    }

    void ranges_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("mix");
        QTest::addColumn<qulonglong>("range");
        // Packs a range the way the recipient returns it, maximum in the upper 32 bits: r(0, 1) is
        // 1 << 32.
        auto r = [](ULONG lo, ULONG hi) { return qulonglong((u64(hi) << 32) | lo); };
        QTest::newRow("in") << 12 << 0 << r(0, 1);
        QTest::newRow("type") << 13 << 0 << qulonglong(0);
        QTest::newRow("threshold") << 14 << 0 << r(0x5200, 0x9200);
        QTest::newRow("makeup") << 16 << 0 << r(0x8000, 0x9200);
        // The mix argument selects the compressor type here: 8 gives the make-up range of type 8,
        // 0 to 100, and 9 below gives the small attack and release ranges of type 9.
        QTest::newRow("makeup mix 8") << 16 << 8 << r(0, 100);
        QTest::newRow("attack mix 9") << 17 << 9 << r(0, 5);
        QTest::newRow("release mix 9") << 18 << 9 << r(0, 4);
        QTest::newRow("ducker depth") << 27 << 0 << r(0x8000, 0xbc00);
        // No range is given for this parameter, even though type 6 clamps it when storing.
        QTest::newRow("in gain") << 33 << 0 << qulonglong(0);
        QTest::newRow("level-amp peak") << 41 << 0 << r(0, 100);
        QTest::newRow("dry") << 47 << 0 << r(0x2600, 0x8000);
        QTest::newRow("unknown") << 60 << 0 << qulonglong(0);
    }

    void ranges()
    {
        QFETCH(int, param);
        QFETCH(int, mix);
        QFETCH(qulonglong, range);
        // The channel is always 0, as the range depends on the parameter and the mix argument in
        // these rows and not on a strip's current type.
        QCOMPARE(qulonglong(mComp->GetNVValueRangeForParam(UBYTE(param), UBYTE(mix), 0)), range);
    }
};

QTEST_MAIN(tst_comprecipient)
#include "tst_comprecipient.moc"
