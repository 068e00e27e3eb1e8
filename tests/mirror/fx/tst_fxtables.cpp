/*
 * Checks the effect tables, meaning the parameter types, the programs with their slots, and the
 * names, ranges, unit codes and categories reached through the lookup functions. The tests pin
 * literal numbers, names and row addresses, so a row that moves or changes in a tested place
 * fails. A slot entry gives a type and sub-type, and the type in turn gives the range, the unit
 * code and the default name. Slots 0 to 23 sit in the program's row and slots 24 to 47 in its
 * extension table, and several tests turn on that border. Bad indexes must come back as row 0, a
 * zero entry or a fixed text. The tests share no state and can run in any order.
 */
#include "mirror/fx/fxtables.h"
#include "protocol/wire/codes.h"
#include "support/logcapture.h"

#include <QCryptographicHash>
#include <QTest>

#include <cstring>
#include <set>

namespace
{

// Copies exactly size bytes and does not stop at a NUL, so the padding takes part in a comparison
// and a name without a terminator is read correctly. The size must not exceed the field, here 12
// or 28.
QByteArray NameBytes(const char* name, int size) { return QByteArray(name, size); }

// The 12 bytes a parameter-type name must occupy.
QByteArray Padded(const QByteArray& name, int size)
{
    // Also used for the 28-byte program names. "Decay Time" has 10 characters, so a size of 12
    // adds two NULs. A name longer than size gets no padding and stays too long, which makes the
    // comparison fail.
    QByteArray b = name;
    b.append(QByteArray(size - name.size(), '\0'));
    return b;
}

// An entry counts as empty when its four fields are zero; a zero type alone is not enough.
bool IsZero(const sFXProgParamEntry& e)
{
    return e.mParamType == 0 && e.mSubType == 0 && e.mCode == 0 && e.mValue == 0;
}

}  // namespace

Q_DECLARE_METATYPE(sFXProgParamEntry)

class tst_fxtables : public QObject
{
    Q_OBJECT
private slots:
    // The expected sizes are written as plain numbers instead of comparing a table with its
    // constant, so a change that alters both together is still noticed.
    void counts()
    {
        QCOMPARE(int(std::size(FXParamTypeTable())), 239);
        QCOMPARE(int(std::size(FXProgramTable())), 41);
        QCOMPARE(IFX_PARAM_TYPE_COUNT, 239);
        QCOMPARE(IFX_PROG_TYPE_COUNT, 41);
        QCOMPARE(IFX_PARAM_SUBTYPE_COUNT, 93);
        // The highest index is one below the count: 238 for 239 types, 92 for 93 sub-types and 40
        // for 41 programs.
        QCOMPARE(int(IFX_PARAM_DEESSER_TYPE), 238);
        QCOMPARE(int(IFX_SUB_INVALID_SUBPARAM), 92);
        QCOMPARE(int(IFX_PROG_MUTE), 40);
        // The byte-exact name tests below read 12 and 28 bytes straight from these fields, so they
        // depend on these two sizes.
        QCOMPARE(int(sizeof(sFXParamTypeInfo::mName)), 12);
        QCOMPARE(int(sizeof(sFXProgramInfo::mName)), 28);
    }

    // A type number is used directly as a row index. That works while row t carries type t, so
    // inserting or removing a row in the middle shows up here.
    void everyParamTypeRowIsWellFormed()
    {
        for (int t = 0; t < IFX_PARAM_TYPE_COUNT; ++t)
        {
            const sFXParamTypeInfo& row = FXParamTypeTable()[t];
            QCOMPARE(row.mType, ULONG(t));
            // Compares addresses: the lookup must hand out the table row itself and not a copy of
            // it.
            QCOMPARE(&GetFXParamTypeInfo(t), &row);
            const std::string_view name = FXParamTypeName(row);
            // The loop is not data driven, so the row number is passed as the failure message.
            QVERIFY2(!name.empty(), qPrintable(QString::number(t)));
            // NUL padding after the name, nothing else.
            for (size_t i = name.size(); i < sizeof row.mName; ++i)
                QCOMPARE(row.mName[i], '\0');
            // Equal bounds are allowed, as in the Null rows, which run from 0 to 0.
            QVERIFY(row.mMin <= row.mMax);
        }
    }

    void paramTypeNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("0") << 0 << QByteArray("Null");
        QTest::newRow("1") << 1 << QByteArray("Predelay");
        QTest::newRow("2") << 2 << QByteArray("Decay Time");
        // Names are not unique: types 2 and 21 share one. A type therefore has to be identified by
        // its number and not by its name.
        QTest::newRow("21 repeats 2") << 21 << QByteArray("Decay Time");
        QTest::newRow("22") << 22 << QByteArray("InputAlias");
        QTest::newRow("31") << 31 << QByteArray("DlyDampSlpe");
        QTest::newRow("48 two blanks") << 48 << QByteArray("IP Bell  G");
        QTest::newRow("90") << 90 << QByteArray("TestParamLG");
        // The blank is part of the name. "Delay Left " and "Delay Right" both take 11 characters
        // and leave one NUL, and trimming the first would change its bytes.
        QTest::newRow("91 trailing blank") << 91 << QByteArray("Delay Left ");
        QTest::newRow("92 no trailing blank") << 92 << QByteArray("Delay Right");
        QTest::newRow("93 trailing blank") << 93 << QByteArray("Reduction ");
        QTest::newRow("97") << 97 << QByteArray("Null");
        QTest::newRow("106") << 106 << QByteArray("Mic. Sep");
        QTest::newRow("112") << 112 << QByteArray("Cut/Boost");
        QTest::newRow("119") << 119 << QByteArray("Dyn EQ Trim");
        QTest::newRow("147") << 147 << QByteArray("Em.Freq");
        QTest::newRow("152") << 152 << QByteArray("Shelf Att.");
        QTest::newRow("180") << 180 << QByteArray("LockGlobal");
        QTest::newRow("201") << 201 << QByteArray("BPM/MS MODE");
        QTest::newRow("224") << 224 << QByteArray("Note");
        QTest::newRow("236") << 236 << QByteArray("Ins/SdRtn");
        QTest::newRow("237") << 237 << QByteArray("Link State");
    }
    void paramTypeNames()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, name);
        // Compares the whole field, so a blank where a NUL belongs fails even though both look the
        // same on a display.
        QCOMPARE(NameBytes(GetFXParamTypeInfo(type).mName, 12), Padded(name, 12));
    }

    // Every one of the 239 twelve-byte name fields, padding included, as one
    // digest: any changed, moved or re-padded name changes it.
    void allParamTypeNamesByteExact()
    {
        QByteArray all;
        for (int t = 0; t < IFX_PARAM_TYPE_COUNT; ++t)
            all += NameBytes(GetFXParamTypeInfo(t).mName, 12);
        // 239 names of 12 bytes make 2868. This check comes first so that a wrong count is
        // reported as such and not as a digest mismatch.
        QCOMPARE(all.size(), 239 * 12);
        // A mismatch does not tell which name differs; paramTypeNames helps to narrow it down.
        // After an intended change of a name this digest has to be computed again.
        QCOMPARE(QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex(),
                 QByteArray("63632fa8e2ac0f55675b390ad5c3559289cde64d"));
    }

    // This name has 12 characters and leaves no room for a NUL. Code that treats mName as a C
    // string would read on into the bytes behind it, so the name has to be cut at the field size.
    void lastParamTypeNameFillsAllTwelveBytes()
    {
        const sFXParamTypeInfo& row = GetFXParamTypeInfo(238);
        QCOMPARE(NameBytes(row.mName, 12), QByteArray("DeEsser Type"));
        QCOMPARE(FXParamTypeName(row), std::string_view("DeEsser Type"));
        QCOMPARE(GetFXParamDisplayName(238, 0), QString("DeEsser Type"));
    }

    // The bounds are written partly in hex and partly in decimal: 32768 is 0x8000 and 32784 is
    // 0x8010. The last column is the unit code, which slotRangeAndUnit reads again by way of a
    // program slot.
    void paramTypeRanges_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("code");
        QTest::newRow("0 Null") << 0 << 0 << 0 << 0;
        QTest::newRow("1 Predelay") << 1 << 0x8000 << 0x8aa0 << 6;
        QTest::newRow("2 Decay Time") << 2 << 0x745e << 0xa2e9 << 12;
        QTest::newRow("5 LF Cut") << 5 << 0x29aa << 0x7797 << 17;
        QTest::newRow("11 Level") << 11 << 0x5800 << 0x8000 << 21;
        QTest::newRow("15 LF XOver") << 15 << 0x29cb << 0x8f63 << 15;
        QTest::newRow("124 Gain") << 124 << 0x7f40 << 0x8240 << 9;
        QTest::newRow("202 Delay V1") << 202 << 5 << 2700 << 3;
        QTest::newRow("215 Delay") << 215 << 5 << 2700 << 2;
        QTest::newRow("23 Delay Left") << 23 << 32848 << 43648 << 6;
        QTest::newRow("24 Delay Right") << 24 << 32848 << 43648 << 6;
        QTest::newRow("45 Delay Left") << 45 << 22038 << 36543 << 13;
        QTest::newRow("46 Delay Right") << 46 << 22038 << 36543 << 13;
        QTest::newRow("91 Delay Left") << 91 << 22038 << 38317 << 13;
        QTest::newRow("92 Delay Right") << 92 << 22038 << 38317 << 13;
        QTest::newRow("210 Note V1") << 210 << 32768 << 32992 << 4;
        QTest::newRow("224 Note") << 224 << 32768 << 32992 << 4;
        QTest::newRow("32 DlyLink") << 32 << 32768 << 32784 << 4;
        QTest::newRow("205 DlyLink") << 205 << 32768 << 32784 << 4;
        QTest::newRow("223 DlyLink") << 223 << 32768 << 32784 << 4;
        QTest::newRow("180 LockGlobal") << 180 << 32768 << 32784 << 4;
        QTest::newRow("211 BPM/MS MODE") << 211 << 32768 << 32784 << 4;
        QTest::newRow("225 BPM/MS MODE") << 225 << 32768 << 32784 << 4;
        QTest::newRow("116 Band In") << 116 << 32768 << 32784 << 4;
        QTest::newRow("133 Bypass") << 133 << 32768 << 32784 << 4;
        QTest::newRow("135 Trim") << 135 << 0x7e80 << 0x8180 << 9;
        QTest::newRow("122 Attack") << 122 << 0x8000 << 0x8200 << 0;
        QTest::newRow("97 Null") << 97 << 0 << 0 << 0;
        QTest::newRow("118 Null") << 118 << 0 << 0 << 0;
        QTest::newRow("130 Null") << 130 << 0 << 0 << 0;
    }
    void paramTypeRanges()
    {
        QFETCH(int, type);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, code);
        const sFXParamTypeInfo& row = GetFXParamTypeInfo(type);
        QCOMPARE(int(row.mMin), min);
        QCOMPARE(int(row.mMax), max);
        QCOMPARE(int(row.mCode), code);
        const QList<ULONG> range = MakeFXParamRangeList(type);
        QCOMPARE(range.size(), 1);
        // The minimum goes into the low 16 bits and the maximum into the high 16. Type 202 with 5
        // and 2700 (0x0A8C) gives 0x0A8C0005. The cast to ULONG comes before the shift because a
        // maximum such as 0xa2e9 would overflow a signed int.
        QCOMPARE(range.first(), ULONG(min) | (ULONG(max) << 16));
    }

    // 239 is the first number past the table, and -1 shows that the lower end is guarded too.
    void paramTypeOutOfRange_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("239") << 239;
        QTest::newRow("999") << 999;
        QTest::newRow("-1") << -1;
    }
    void paramTypeOutOfRange()
    {
        QFETCH(int, type);
        LogCapture log;
        // The fallback is row 0 itself, compared by address, so a caller still gets a usable row.
        QCOMPARE(&GetFXParamTypeInfo(type), &FXParamTypeTable()[0]);
        // Counted right after the single lookup, so whatever the two calls below may log does not
        // enter the count.
        QCOMPARE(log.count("out of range"), 1);
        // Row 0 has both bounds 0, and packing them gives one entry of value 0, not an empty list.
        QCOMPARE(MakeFXParamRangeList(type), QList<ULONG>{0});
        QCOMPARE(GetFXParamDisplayName(type, 0), QString("Null"));
    }

    void programRows_data()
    {
        QTest::addColumn<int>("prog");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("hasProgram");
        QTest::addColumn<bool>("hasParams");
        // The position in this list is the program number. "Empty Rack" fills many places, so
        // leaving one out would shift the names behind it.
        const char* names[41] = {"Empty Rack",
                                 "Bypass",
                                 "Classic",
                                 "Hall",
                                 "EMT",
                                 "Room",
                                 "Empty Rack",
                                 "Flanger",
                                 "Chorus",
                                 "Doubler",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "Chorus",
                                 "Sub Harmonic Synth",
                                 "GatedVerb",
                                 "Empty Rack",
                                 "Phaser",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "5DRT",
                                 "Empty Rack",
                                 "Deesser",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "SDRAM Test V4",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "Dynamic EQ 4",
                                 "MultiBC Four",
                                 "MultiBCThree",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "Bucket Brigade",
                                 "Delay",
                                 "Echo",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "Empty Rack",
                                 "Mute"};
        // Programs whose row holds 0 as its program number instead of its own index. Program 0 is
        // not listed because both cases expect 0 there.
        const std::set<int> noProgram = {6, 10, 11, 15, 17, 18, 20, 22, 23, 25, 26, 27, 31, 32, 33, 37, 38, 39, 40};
        // These are the programs of the set above plus 0, 1, 19 and 24, which have a name of their
        // own or number 0 but no parameters in their row.
        const std::set<int> noParams = {0,  1,  6,  10, 11, 15, 17, 18, 19, 20, 22, 23,
                                        24, 25, 26, 27, 31, 32, 33, 37, 38, 39, 40};
        for (int p = 0; p < 41; ++p)
            QTest::addRow("%d", p) << p << QByteArray(names[p]) << !noProgram.count(p) << !noParams.count(p);
    }
    void programRows()
    {
        QFETCH(int, prog);
        QFETCH(QByteArray, name);
        QFETCH(bool, hasProgram);
        QFETCH(bool, hasParams);
        const sFXProgramInfo& row = FXProgramTable()[prog];
        QCOMPARE(NameBytes(row.mName, 28), Padded(name, 28));
        // The accessor must drop the padding: a view with trailing NULs would be longer than the
        // expected text and would not compare equal.
        QCOMPARE(FXProgramName(prog), std::string_view(name.constData()));
        QCOMPARE(row.mProgram, hasProgram ? ULONG(prog) : ULONG(0));
        // Rows with parameters are not looked into here; flangerRow and delayRow compare two of
        // them slot by slot.
        if (!hasParams)
        {
            for (const sFXProgParamEntry& e : row.mParams)
                QVERIFY(IsZero(e));
        }
    }

    void flangerRow()
    {
        struct
        {
            // Thirteen entries are given and the language sets the other eleven to zero, so slots
            // 13 to 23 are required to be empty. The zero entry at slot 7 is a gap inside the used
            // range and must keep its place.
            int type, sub, code, value;
        } expected[24] = {
            {34, 0, 0, 0x8000}, {35, 0, 0, 0x8000},  {33, 19, 0, 0x8040}, {39, 16, 0, 0x8060}, {41, 25, 0, 0x8000},
            {42, 0, 0, 0x8100}, {44, 0, 1, 0x8010},  {0, 0, 0, 0},        {36, 0, 1, 0x8010},  {37, 0, 1, 0x8000},
            {43, 0, 1, 0x8000}, {40, 22, 0, 0x8010}, {47, 0, 0, 0},
        };
        for (int i = 0; i < 24; ++i)
        {
            const sFXProgParamEntry& e = GetFXProgParamEntry(IFX_PROG_FLANGER, i);
            QCOMPARE(int(e.mParamType), expected[i].type);
            QCOMPARE(int(e.mSubType), expected[i].sub);
            QCOMPARE(int(e.mCode), expected[i].code);
            QCOMPARE(int(e.mValue), expected[i].value);
        }
        // The slot holding type 33 carries sub-type 19, and a sub-type other than 0 supplies the
        // displayed name in place of the type's.
        QCOMPARE(GetFXParamDisplayName(33, 19), QString("Flanger Speed"));
    }

    void delayRow()
    {
        // Types 215 and 224 each occur twice and differ by their sub-type, 89 or 90. A search by
        // type alone therefore cannot reach the second of a pair.
        const int types[15] = {215, 215, 216, 217, 218, 219, 220, 221, 222, 223, 180, 224, 224, 225, 226};
        const int subs[15] = {89, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 89, 90, 0, 0};
        for (int i = 0; i < 24; ++i)
        {
            const sFXProgParamEntry& e = GetFXProgParamEntry(IFX_PROG_DELAY, i);
            // Slots from 15 on must be zero; the loop runs to 23, the last slot of the row.
            QCOMPARE(int(e.mParamType), i < 15 ? types[i] : 0);
            QCOMPARE(int(e.mSubType), i < 15 ? subs[i] : 0);
            QCOMPARE(e.mCode, ULONG(0));
            QCOMPARE(e.mValue, ULONG(0));
        }
    }

    // Delay type 202 fills slots 0 and 1 and note type 210 fills 14 and 15, so type and sub-type
    // are both needed to pick a slot. The numbers at the ends of the constants are the type
    // numbers.
    void bucketBrigadeTapSlots()
    {
        QCOMPARE(GetFXProgParamIndex(34, IFX_PARAM_DELAY_V1_202, IFX_SUB_LEFT_87), UBYTE(0));
        QCOMPARE(GetFXProgParamIndex(34, IFX_PARAM_DELAY_V1_202, IFX_SUB_RIGHT_88), UBYTE(1));
        QCOMPARE(GetFXProgParamIndex(34, IFX_PARAM_DLYLINK_205, IFX_SUB_NULL_SUBPARAM), UBYTE(4));
        QCOMPARE(GetFXProgParamIndex(34, IFX_PARAM_BPM_MS_MODE_211, IFX_SUB_NULL_SUBPARAM), UBYTE(13));
        QCOMPARE(GetFXProgParamIndex(34, IFX_PARAM_NOTE_V1_210, IFX_SUB_LEFT_87), UBYTE(14));
        QCOMPARE(GetFXProgParamIndex(34, IFX_PARAM_NOTE_V1_210, IFX_SUB_RIGHT_88), UBYTE(15));
        QCOMPARE(GetFXProgParamIndex(34, IFX_PARAM_LOCKGLOBAL, IFX_SUB_NULL_SUBPARAM), UBYTE(16));
    }

    // From index 24 on an entry comes from the extension table, at index minus 24: 29/36 is place
    // 12 of program 29's table. 18/23 and 18/24 lie on either side of that border.
    void entries_data()
    {
        QTest::addColumn<int>("prog");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sub");
        QTest::newRow("29/36 Link State") << 29 << 36 << 237 << 0;
        QTest::newRow("2/30 zero") << 2 << 30 << 0 << 0;
        QTest::newRow("18/24 test") << 18 << 24 << 90 << 0;
        QTest::newRow("18/47 test") << 18 << 47 << 90 << 0;
        QTest::newRow("18/23 row") << 18 << 23 << 0 << 0;
        // The sub-type names the band and the slot follows it: index 24 plus the band, sub-type 59
        // plus the band. Band 3 is thus at 27 with sub-type 62.
        QTest::newRow("28/24 band 0") << 28 << 24 << 116 << 59;
        QTest::newRow("28/27 band 3") << 28 << 27 << 116 << 62;
        QTest::newRow("28/28 gap") << 28 << 28 << 0 << 0;
        QTest::newRow("28/32 Bypass") << 28 << 32 << 117 << 0;
        QTest::newRow("28/33 Trim") << 28 << 33 << 119 << 0;
        QTest::newRow("28/34 SideChain") << 28 << 34 << 120 << 0;
        QTest::newRow("28/35 end") << 28 << 35 << 0 << 0;
        QTest::newRow("29/24 Trim") << 29 << 24 << 135 << 0;
        QTest::newRow("29/25 Type") << 29 << 25 << 131 << 0;
        QTest::newRow("29/26 Soft Knee") << 29 << 26 << 132 << 0;
        QTest::newRow("29/27 Bypass") << 29 << 27 << 133 << 0;
        // Program 29 keeps four attack slots from 28 and four release slots from 32, with
        // sub-types 63 to 66 for bands 0 to 3.
        QTest::newRow("29/28 Attack 0") << 29 << 28 << 122 << 63;
        QTest::newRow("29/31 Attack 3") << 29 << 31 << 122 << 66;
        QTest::newRow("29/32 Release 0") << 29 << 32 << 123 << 63;
        QTest::newRow("29/35 Release 3") << 29 << 35 << 123 << 66;
        QTest::newRow("29/37 end") << 29 << 37 << 0 << 0;
        QTest::newRow("30/24 Trim") << 30 << 24 << 135 << 0;
        QTest::newRow("30/27 Bypass") << 30 << 27 << 133 << 0;
        // Program 30 has no band 2. Band 3 moves up to index 30 and leaves 31 empty, so here the
        // sub-type, not the slot position, tells the band. Link State stays at 36 as in program
        // 29.
        QTest::newRow("30/30 Attack 3") << 30 << 30 << 122 << 66;
        QTest::newRow("30/31 no band 2") << 30 << 31 << 0 << 0;
        QTest::newRow("30/34 Release 3") << 30 << 34 << 123 << 66;
        QTest::newRow("30/35 no band 2") << 30 << 35 << 0 << 0;
        QTest::newRow("30/36 Link State") << 30 << 36 << 237 << 0;
        QTest::newRow("32/24 own zero") << 32 << 24 << 0 << 0;
        QTest::newRow("38/40 own zero") << 38 << 40 << 0 << 0;
        QTest::newRow("35/24 shared zero") << 35 << 24 << 0 << 0;
        QTest::newRow("35/47 shared zero") << 35 << 47 << 0 << 0;
    }
    void entries()
    {
        QFETCH(int, prog);
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(int, sub);
        const sFXProgParamEntry& e = GetFXProgParamEntry(prog, index);
        QCOMPARE(int(e.mParamType), type);
        QCOMPARE(int(e.mSubType), sub);
        QCOMPARE(e.mCode, ULONG(0));
        QCOMPARE(e.mValue, ULONG(0));
    }

    // 48 and 41 are the first values past the ends. The larger and the negative ones must end in
    // the same fallback.
    void entryOutsideTheTables_data()
    {
        QTest::addColumn<int>("prog");
        QTest::addColumn<int>("index");
        QTest::newRow("index 48") << 35 << 48;
        QTest::newRow("index 255") << 7 << 255;
        QTest::newRow("index -1") << 7 << -1;
        QTest::newRow("program 41") << 41 << 0;
        QTest::newRow("program 255") << 255 << 3;
        QTest::newRow("program -1") << -1 << 3;
    }
    void entryOutsideTheTables()
    {
        QFETCH(int, prog);
        QFETCH(int, index);
        const sFXProgParamEntry& e = GetFXProgParamEntry(prog, index);
        // The fallback is the first slot of program 0. It is compared by address, and its zero
        // content is what turns the range and the unit code below into 0.
        QCOMPARE(&e, &FXProgramTable()[0].mParams[0]);
        QVERIFY(IsZero(e));
        // Starting at 1 shows that the call really writes both results when the slot does not
        // exist.
        UWORD min = 1, max = 1;
        GetFXProgParamRange(prog, index, min, max);
        QCOMPARE(min, UWORD(0));
        QCOMPARE(max, UWORD(0));
        QCOMPARE(GetFXProgParamUnitCode(prog, index), ULONG(0));
    }

    void extensionTables()
    {
        QVERIFY(FXProgExtensionTable(41) == nullptr);
        QVERIFY(FXProgExtensionTable(-1) == nullptr);
        // Compares pointers: programs without extra parameters share one table, so writing to it
        // for one program would change the others.
        QCOMPARE(FXProgExtensionTable(2), FXProgExtensionTable(35));  // the shared zero table
        // These six have a table of their own. For 32 and 38 it may look the same as the shared
        // one, since the entries sampled above are zero, but the address must differ.
        for (int p : {18, 28, 29, 30, 32, 38})
            QVERIFY(FXProgExtensionTable(p) != FXProgExtensionTable(2));
        for (int p = 0; p < IFX_PROG_TYPE_COUNT; ++p)
        {
            // Ties the two ways of access together: index 24 is place 0 of the extension table and
            // index 47 is place 23. It also needs a table for every valid program, since a null
            // pointer would be read here.
            for (int i = 24; i < 48; ++i)
                QCOMPARE(&GetFXProgParamEntry(p, i), &FXProgExtensionTable(p)[i - 24]);
        }
    }

    // The slot leads to a type and the type to its limits. Slot 0 of program 35 holds type 215,
    // hence 5 to 2700 and unit 2; slot 10 holds type 180, hence 32768 to 32784.
    void slotRangeAndUnit()
    {
        UWORD min = 0, max = 0;
        GetFXProgParamRange(35, 0, min, max);
        QCOMPARE(min, UWORD(5));
        QCOMPARE(max, UWORD(2700));
        QCOMPARE(GetFXProgParamUnitCode(35, 0), ULONG(2));
        GetFXProgParamRange(35, 10, min, max);
        QCOMPARE(min, UWORD(32768));
        QCOMPARE(max, UWORD(32784));
        QCOMPARE(GetFXProgParamUnitCode(34, 1), ULONG(3));
        QCOMPARE(GetFXProgParamUnitCode(34, 14), ULONG(4));
    }

    // Index 0 has two meanings: found in slot 0, or not found. The log line is what separates
    // them, so the expected logging is part of each row.
    void parameterIndexFromProgType_data()
    {
        QTest::addColumn<int>("prog");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("logs");
        // Type 224 sits in slots 11 and 12, and the first one is returned.
        QTest::newRow("35 Note") << 35 << 224 << 11 << false;
        QTest::newRow("35 LockGlobal") << 35 << 180 << 10 << false;
        QTest::newRow("35 Delay is slot 0") << 35 << 215 << 0 << false;
        QTest::newRow("35 NoteMode") << 35 << 226 << 14 << false;
        QTest::newRow("34 LockGlobal") << 34 << 180 << 16 << false;
        QTest::newRow("7 Manual LFO") << 7 << 47 << 12 << false;
        QTest::newRow("35 type 999") << 35 << 999 << 0 << true;
        QTest::newRow("35 type -1") << 35 << -1 << 0 << true;
        QTest::newRow("35 type absent") << 35 << 33 << 0 << true;
        // Type 237 does exist in program 29, at index 36, but this lookup stops at the row's 24
        // slots. GetFXProgParamIndex does find it.
        QTest::newRow("29 extension not searched") << 29 << 237 << 0 << true;
        QTest::newRow("program 41") << 41 << 215 << 0 << true;
        QTest::newRow("program -1") << -1 << 215 << 0 << true;
    }
    void parameterIndexFromProgType()
    {
        QFETCH(int, prog);
        QFETCH(int, type);
        QFETCH(int, index);
        QFETCH(bool, logs);
        LogCapture log;
        QCOMPARE(int(GetParameterIndexFromProgType(prog, type)), index);
        const QString text = QString("Param %1 doesn't exist for ProgType %2").arg(type).arg(prog);
        QCOMPARE(log.count(text), logs ? 1 : 0);
        // The total is checked as well, so a second line with another text would fail.
        QCOMPARE(log.lines().size(), logs ? 1 : 0);
    }

    // Unlike the lookup by type alone, this one covers the extension table, compares the sub-type
    // and logs nothing when it fails. A caller cannot tell a miss from slot 0 by the result.
    void progParamIndexByTypes_data()
    {
        QTest::addColumn<int>("prog");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("index");
        QTest::newRow("29 Link State") << 29 << 237 << 0 << 36;
        QTest::newRow("30 Link State") << 30 << 237 << 0 << 36;
        QTest::newRow("35 right delay") << 35 << 215 << 90 << 1;
        QTest::newRow("35 left note") << 35 << 224 << 89 << 11;
        // Sub-type 88 is the right side used by program 34. Program 35 uses 89 and 90, so the pair
        // is not found and 0 comes back.
        QTest::newRow("35 wrong side set") << 35 << 215 << 88 << 0;
        QTest::newRow("30 attack band 3") << 30 << 122 << 66 << 30;
        QTest::newRow("30 attack band 2 absent") << 30 << 122 << 65 << 0;
        QTest::newRow("28 band in 2") << 28 << 116 << 61 << 26;
        QTest::newRow("program 41") << 41 << 237 << 0 << 0;
    }
    void progParamIndexByTypes()
    {
        QFETCH(int, prog);
        QFETCH(int, type);
        QFETCH(int, sub);
        QFETCH(int, index);
        LogCapture log;
        QCOMPARE(int(GetFXProgParamIndex(prog, eIFXDSPParamType(type), eIFXDSPParamSubType(sub))), index);
        QVERIFY(log.lines().isEmpty());
    }

    // The numbers have gaps, such as 69 to 86 and 91, which must give the fallback text. 92 is a
    // named value of its own, and 93 and -1 lie outside the range.
    void subParamNames_data()
    {
        QTest::addColumn<int>("sub");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Null SubParam";
        QTest::newRow("1") << 1 << "Ref Level";
        QTest::newRow("11") << 11 << "Predelay";
        QTest::newRow("28") << 28 << "Symphonic Predly";
        QTest::newRow("38") << 38 << "Phaser Speed";
        QTest::newRow("39") << 39 << "SpkrMtrx Ch1 Dly";
        QTest::newRow("46") << 46 << "SpkrMtrx Ch8 Dly";
        QTest::newRow("47") << 47 << "SpkrMtrx Ch1 Mut";
        QTest::newRow("54") << 54 << "SpkrMtrx Ch8 Mut";
        QTest::newRow("56") << 56 << "PitchShifRight";
        QTest::newRow("59") << 59 << "DynEQ4 Band 0";
        QTest::newRow("62") << 62 << "DynEQ4 Band 3";
        QTest::newRow("63") << 63 << "MultiBC Band 0";
        QTest::newRow("66") << 66 << "MultiBC Band 3";
        QTest::newRow("68") << 68 << "Chan 2";
        QTest::newRow("69") << 69 << "Unhandled SubParam";
        QTest::newRow("86") << 86 << "Unhandled SubParam";
        QTest::newRow("87") << 87 << "Left";
        QTest::newRow("90") << 90 << "Right";
        QTest::newRow("91") << 91 << "Unhandled SubParam";
        QTest::newRow("92") << 92 << "Invalid SubParam";
        QTest::newRow("93") << 93 << "Unhandled SubParam";
        QTest::newRow("255") << 255 << "Unhandled SubParam";
        QTest::newRow("-1") << -1 << "Unhandled SubParam";
    }
    void subParamNames()
    {
        QFETCH(int, sub);
        QFETCH(QString, name);
        QCOMPARE(QString::fromLatin1(FXSubParamName(sub)), name);
        // With sub-type 0 the display name is the type's name and not "Null SubParam", so that row
        // is left out here and tested below.
        if (sub != 0)
            QCOMPARE(GetFXParamDisplayName(215, sub), name);
    }

    // Blanks inside and at the end of a type name reach the display text, while the NUL padding
    // does not.
    void displayNameUsesTypeForSubZero()
    {
        QCOMPARE(GetFXParamDisplayName(215, 0), QString("Delay"));
        QCOMPARE(GetFXParamDisplayName(91, 0), QString("Delay Left "));
        QCOMPARE(GetFXParamDisplayName(48, 0), QString("IP Bell  G"));
    }

    void categories_data()
    {
        QTest::addColumn<int>("prog");
        QTest::addColumn<int>("category");
        // The position is the program number. Category 9 is "Empty Rack" in categoryNames, and it
        // is also the answer for a program outside the table.
        const int expected[41] = {9, 9, 0, 0, 0, 0, 1, 2, 2, 2, 1, 9, 2, 4, 3, 9, 2, 9, 9, 9, 1,
                                  5, 9, 9, 9, 9, 9, 9, 6, 7, 8, 9, 9, 9, 1, 1, 1, 9, 1, 2, 9};
        for (int p = 0; p < 41; ++p)
            QTest::addRow("%d", p) << p << expected[p];
        QTest::newRow("41") << 41 << 9;
        QTest::newRow("255") << 255 << 9;
        QTest::newRow("-1") << -1 << 9;
    }
    void categories()
    {
        QFETCH(int, prog);
        QFETCH(int, category);
        QCOMPARE(GetFXCategoryFromProgType(prog), category);
    }

    void categoryNames()
    {
        const char* names[10] = {"Reverbs",  "Delays",     "Modulators",        "Gated Verb",        "Sub Harmonics",
                                 "De-Esser", "Dynamic EQ", "Multi Band Comp 4", "Multi Band Comp 3", "Empty Rack"};
        for (int c = 0; c < 10; ++c)
            QCOMPARE(QByteArray(GetFXCategoryName(c)), QByteArray(names[c]));
        // A null pointer and an empty text both become an empty QByteArray and compare equal, so
        // this check accepts either from the function.
        QCOMPARE(QByteArray(GetFXCategoryName(10)), QByteArray());
        QCOMPARE(QByteArray(GetFXCategoryName(-1)), QByteArray());
    }

    void defaultRacks()
    {
        const struct
        {
            int prog;
            const char* name;
        } expected[8] = {{4, "EMT 250"},         {35, "Stereo Tap Kraft"}, {7, "Flange Jangle"}, {9, "ADT Classic"},
                         {16, "Phaser Classic"}, {14, "Gated Big Pan"},    {8, "Chorus Bright"}, {12, "SymphonicVox"}};
        for (int r = 0; r < 8; ++r)
        {
            QCOMPARE(int(FXDefaultRacks()[r].mProgType), expected[r].prog);
            QCOMPARE(QByteArray(FXDefaultRacks()[r].mName), QByteArray(expected[r].name));
            // "Stereo Tap Kraft" uses the full 16 characters, so the limit leaves nothing to
            // spare.
            QVERIFY(std::strlen(FXDefaultRacks()[r].mName) <= 16);
        }
    }

    void clampValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("result");
        QTest::newRow("inside") << 100 << 5 << 2700 << 100;
        QTest::newRow("at min") << 5 << 5 << 2700 << 5;
        QTest::newRow("below") << 4 << 5 << 2700 << 5;
        // The comparison has to come before the value is narrowed. Cut to 16 bits, -70000 would be
        // 61072 and would end at 2700 instead of 5.
        QTest::newRow("negative") << -70000 << 5 << 2700 << 5;
        QTest::newRow("at max") << 2700 << 5 << 2700 << 2700;
        QTest::newRow("above") << 2701 << 5 << 2700 << 2700;
        // The lower bound may be negative and is compared as a signed number: 1 lies between -10
        // and 0xffff and is returned unchanged.
        QTest::newRow("far above") << 1 << -10 << 0xffff << 1;
        QTest::newRow("full word") << 0x1ffff << 0 << 0xffff << 0xffff;
    }
    void clampValue()
    {
        QFETCH(int, value);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, result);
        QCOMPARE(int(ClampValue(value, min, max)), result);
    }

    // The result is the index of the first entry not below the key, so 11 gives 1, the place of
    // 20. A key above the last entry gives the last index, 3, and not the count, so the result can
    // be used as an index.
    void bisection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("index");
        QTest::newRow("below first") << 5 << 0;
        QTest::newRow("first") << 10 << 0;
        QTest::newRow("between") << 11 << 1;
        QTest::newRow("exact middle") << 30 << 2;
        QTest::newRow("just below last") << 39 << 3;
        QTest::newRow("last") << 40 << 3;
        QTest::newRow("above last") << 65535 << 3;
    }
    void bisection()
    {
        QFETCH(int, key);
        QFETCH(int, index);
        const UWORD table[4] = {10, 20, 30, 40};
        QCOMPARE(FindInAscendingTable(table, 4, UWORD(key)), index);
    }

    void bisectionEdges()
    {
        const UWORD one[1] = {100};
        QCOMPARE(FindInAscendingTable(one, 1, 0), 0);
        QCOMPARE(FindInAscendingTable(one, 1, 200), 0);
        // A length of 0 and a null table both give 0 without reading an entry. The caller must
        // know that the table is filled before using the index.
        QCOMPARE(FindInAscendingTable(one, 0, 5), 0);
        QCOMPARE(FindInAscendingTable(nullptr, 4, 5), 0);
        const UWORD repeated[5] = {1, 3, 3, 3, 9};
        QCOMPARE(FindInAscendingTable(repeated, 5, 3), 1);  // the first of equal entries
    }

    // The offset from 0x8000 is divided by 16, cut toward zero, and counted in steps of 0.5 dB.
    // 0x8018 is 24 above, giving 1 step and 0.5; 0x7fe0 is 32 below, giving -1.0; 0x7ff1 is 15
    // below, giving no step.
    void gainCodeToDb_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("db");
        QTest::newRow("0x8018") << 0x8018 << 0.5;
        QTest::newRow("0x7fe0") << 0x7fe0 << -1.0;
        QTest::newRow("0x8010") << 0x8010 << 0.5;
        QTest::newRow("0x7ff0") << 0x7ff0 << -0.5;
        QTest::newRow("0x7ff1 toward zero") << 0x7ff1 << 0.0;
        QTest::newRow("0x8000") << 0x8000 << 0.0;
    }
    void gainCodeToDb()
    {
        QFETCH(int, code);
        QFETCH(double, db);
        QCOMPARE(GainCodeToDb(UWORD(code)), db);
    }
};

// Runs with a core application object, so these tests need no display.
QTEST_GUILESS_MAIN(tst_fxtables)
#include "tst_fxtables.moc"
