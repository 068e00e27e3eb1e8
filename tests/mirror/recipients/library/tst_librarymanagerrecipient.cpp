/*
 * Exercises the library recipient by building raw network messages byte by byte, feeding them to
 * EntrypointMessage and then checking its slots, its caches, the live data and the number of times
 * a listener was informed. The slots form one array: user slots 0 to 511, factory FX from 512 and
 * factory presets from 622. Cache replies fill a separate cache and reach the slots only while the
 * connection mode allows it, whereas a stored reply writes its slot directly and may also rename
 * an FX unit in the live data. The helpers at the top build the wire layouts and map a cache
 * parameter to its size, first slot and array. The recipient is rebuilt over zeroed live data for
 * each test row, so rows do not depend on one another.
 */
#include <QtTest>

#include <cstring>
#include <memory>

#include "librarytestsupport.h"
#include "mirror/recipients/library/libraryfactorytables.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "support/logcapture.h"

namespace
{
using R = cLibraryManagerRecipient;

// A well-formed 512-byte record of the given type and name.
std::unique_ptr<cLibrary> MakeRecord(eLibraryType type, const char* name, UBYTE program = 0)
{
    // The tests send the bytes of Image() but the fields are filled in through Data(), so
    // UpdateImage() has to come last. A field set after it would be missing from the bytes that
    // are sent.
    auto lib = std::make_unique<cLibrary>();
    sLibrary& d = lib->Data();
    d.major = 1;
    d.minor = 6;
    d.patch = 1;
    d.fourth = 1;
    d.format = 4;
    d.type = type;
    // The program sits in the type-specific part of the record, so it is written for FX records
    // alone; for other types the argument is ignored.
    if (type == LIB_TYPE_FX)
        d.data.fx.progType = program;
    // strncpy pads a shorter name with zeros but adds no terminator when the name fills all 16
    // bytes, as "0123456789ABCDEF" does further down. The byte after the name then keeps whatever
    // a new cLibrary holds there.
    std::strncpy(d.name, name, 16);
    lib->UpdateImage();
    return lib;
}

// A stored reply (parameter 31) carrying the first `recordBytes` of record.
cCMNetMessage StoredReply(const cLibrary& record, size_t recordBytes, UBYTE unit, UWORD index, bool success = true)
{
    // Seven bytes come before the record: three of header, then unit, success flag and a 16-bit
    // index with the low byte first. A whole record therefore makes a message of 7 + 512 = 519
    // bytes. recordBytes must not exceed the size of the record's image, because it is copied
    // without a check.
    cCMNetMessage m = Message(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_STORED, ULONG(7 + recordBytes));
    m[3] = unit;
    m[4] = success ? 1 : 0;
    WriteLE16(m.GetData() + 5, index);
    std::memcpy(m.GetData() + 7, record.Image(), recordBytes);
    return m;
}

// A cache reply of `entries` wire entries (entry k: present when k is even,
// type 8, program k % 41, name "Lib<k>"), `length` bytes long.
cCMNetMessage CacheReply(UBYTE param, size_t entries, ULONG length)
{
    // An entry is written only if it fits completely. With 512 entries and a length of 10246, one
    // byte short, entry 511 would end at 10247 and is left out, while entries 0 to 510 are
    // complete.
    cCMNetMessage m = Message(DEST_LIBRARYMANAGER, param, length);
    for (size_t k = 0; k < entries && 7 + 20 * (k + 1) <= length; ++k)
    {
        UBYTE* e = m.GetData() + 7 + 20 * k;
        // Bits 3 to 7 are set on purpose so that a parser which forgets to mask them is caught: an
        // even entry sends 0xF7 and must be stored as 0x07, an odd one sends 0xF6.
        e[0] = UBYTE((k % 2 == 0 ? 0x01 : 0x00) | 0x06 | 0xF0);
        e[1] = LIB_TYPE_FX;
        e[2] = UBYTE(k % 41);
        std::memset(e + 3, 'x', 16);  // 16 characters: no terminator on the wire
        // The digits overwrite the start of the run of x, so the name still fills its 16 bytes.
        // Entry 1 becomes "Lib1" followed by twelve x.
        const QByteArray name = QByteArray("Lib") + QByteArray::number(qulonglong(k));
        std::memcpy(e + 3, name.constData(), size_t(name.size()));
        // The last of the 20 bytes follows directly after the name. A non-zero value here shows up
        // if the parser reads a 17th character instead of ending the name itself.
        e[19] = 0xEE;
    }
    return m;
}

// Number of entries in the cache that a reply parameter fills. A parameter that is neither the
// user nor the preset cache falls through to the factory FX size, so callers must pass a cache
// reply parameter.
size_t CacheSize(UBYTE param)
{
    return param == PARAM_LIBRARYMANAGER_USER_CACHE ? 512 : param == PARAM_LIBRARYMANAGER_PRESET_CACHE ? 74 : 110;
}

// Slot that entry 0 of the cache is copied to; entry k belongs to this slot plus k. It uses the
// same fall-through to factory FX as CacheSize, and the two must stay in step.
size_t FirstSlot(UBYTE param)
{
    return param == PARAM_LIBRARYMANAGER_USER_CACHE     ? 0
           : param == PARAM_LIBRARYMANAGER_PRESET_CACHE ? R::kFirstFactoryPresetSlot
                                                        : R::kFirstFactoryFXSlot;
}

// Returns a reference into the recipient's own array, so it shows later changes and must not
// outlive the recipient. k has to be below CacheSize for the same parameter.
const sLibraryCacheEntry& CacheEntry(const R& r, UBYTE param, size_t k)
{
    return param == PARAM_LIBRARYMANAGER_USER_CACHE     ? r.mUserCache[k]
           : param == PARAM_LIBRARYMANAGER_PRESET_CACHE ? r.mFactoryPresetCache[k]
                                                        : r.mFactoryFXCache[k];
}
}  // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which supplies its rows. Renaming one of a pair without the other breaks the link.
class tst_librarymanagerrecipient : public QObject
{
    Q_OBJECT

private:
    // Declared before the recipient, which is built on a raw pointer into it, so that it is also
    // destroyed after the recipient.
    LiveFixture live;
    std::unique_ptr<R> rec;

private slots:
    // Qt Test calls this before every test function and again for every data row. The live data is
    // zeroed before the recipient is constructed, so nothing left by an earlier row can be seen by
    // the constructor.
    void init()
    {
        live.data() = sNVData{};
        rec = std::make_unique<R>(live.nv.get());
    }
    // Ends the recipient's life while the live data it points to still exists.
    void cleanup() { rec.reset(); }

    void constructionState()
    {
        // User slots start out empty, whereas the factory slots are usable at once, without a
        // message from the console.
        for (size_t i = 0; i < R::kUserSlots; ++i)
            QVERIFY(!rec->mSlots[i].IsValid());
        for (size_t i = R::kFirstFactoryFXSlot; i < R::kSlotCount; ++i)
            QVERIFY2(rec->mSlots[i].IsValid(), qPrintable(QString::number(i)));
        for (const auto& e : rec->mUserCache)
            QVERIFY(e.flags == 0 && e.type == 0 && e.name[0] == 0);
        for (const auto& e : rec->mFactoryFXCache)
            QVERIFY(e.flags == 0 && e.type == 0);
        for (const auto& e : rec->mFactoryPresetCache)
            QVERIFY(e.flags == 0 && e.type == 0);
        // Cache replies do not touch the slots until a connection mode has been reported, which is
        // why the online tests call ConnectionModeChanged first.
        QVERIFY(!rec->ApplyCacheToSlots());
        // The count is one more than the highest parameter used here, 42.
        QCOMPARE(rec->NumParams(), size_t(43));
        QCOMPARE(rec->NumChannels(), size_t(256));
    }

    void factoryPresets_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("versioned");
        // Versioned presets carry version 1.2 and format 4; the others have zeros in those fields.
        // Compressor rows 41 and 42 show that the difference is per preset and not per type.
        QTest::newRow("first") << 0 << int(LIB_TYPE_PREAMP_MODEL) << "No Model" << false;
        QTest::newRow("gate") << 2 << int(LIB_TYPE_GATE) << "Slow" << true;
        QTest::newRow("last peq") << 27 << int(LIB_TYPE_PEQ) << "Vocal Speech" << true;
        QTest::newRow("geq") << 29 << int(LIB_TYPE_GEQ) << "Proportional-Q" << false;
        QTest::newRow("comp unversioned") << 41 << int(LIB_TYPE_COMPRESSOR) << "Bus" << false;
        QTest::newRow("comp versioned") << 42 << int(LIB_TYPE_COMPRESSOR) << "Pk - Gentle" << true;
        // This name takes up all 16 characters, so reading it back correctly depends on a
        // terminator in the byte behind them.
        QTest::newRow("16 characters") << 45 << int(LIB_TYPE_COMPRESSOR) << "Pk - Bass Guitar" << true;
        QTest::newRow("input") << 47 << int(LIB_TYPE_INPUT_CHANNEL) << "Vocal Speech" << true;
        QTest::newRow("input last") << 64 << int(LIB_TYPE_INPUT_CHANNEL) << "Microphone Input" << true;
        QTest::newRow("permissions") << 69 << int(LIB_TYPE_USER_PERMISSIONS) << "Pellow" << false;
        QTest::newRow("patch") << 73 << int(LIB_TYPE_INPUT_PATCH) << "I/O Port" << false;
    }
    void factoryPresets()
    {
        QFETCH(int, preset);
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(bool, versioned);
        // The preset number is relative to the first factory preset slot: preset 0 is slot 622 and
        // preset 73 is slot 695.
        const cLibrary& slot = rec->mSlots[R::kFirstFactoryPresetSlot + size_t(preset)];
        QVERIFY(slot.IsValid());
        QCOMPARE(int(slot.Data().type), type);
        QCOMPARE(QString::fromLatin1(slot.Data().name), name);
        QCOMPARE(slot.Data().major, UBYTE(versioned ? 1 : 0));
        QCOMPARE(slot.Data().minor, UBYTE(versioned ? 2 : 0));
        QCOMPARE(slot.Data().format, ULONG(versioned ? 4 : 0));
        QCOMPARE(LibPreset_GetFactoryPresetCount(), 74);
        // The table has 74 entries, so 74 is the first index past the end. Both it and a negative
        // index must give null instead of a pointer outside the table.
        QVERIFY(LibPreset_GetFactoryPreset(74) == nullptr);
        QVERIFY(LibPreset_GetFactoryPreset(-1) == nullptr);
    }

    void factoryPatchPresetsRouteEachInputToItsSocket()
    {
        // The patch is an identity mapping: route 0 has index 0, route 1 has index 1 and so on,
        // each with the same type value.
        const cLibrary& tovel = rec->mSlots[R::kFirstFactoryPresetSlot + 71];
        for (int i = 0; i < LIB_NUM_PATCH_ROUTES; ++i)
        {
            QCOMPARE(tovel.Data().data.patch[i].index, UWORD(i));
            QCOMPARE(tovel.Data().data.patch[i].type, UBYTE(2));
        }
    }

    void factoryFXLibraries_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << 9 << "ADT 2Trk Vox";
        QTest::newRow("empty rack") << 26 << 0 << "Empty Rack";
        // Eighteen characters is the longest name the record can hold, since its 19-byte field
        // needs one byte for the terminator. The name starts at byte 2, so the terminator lands on
        // byte 2 + 18 = 20.
        QTest::newRow("18 characters") << 59 << 3 << "Hall Natural Small";
        // the classic hall that FX unit 1 of the standard factory state loads
        QTest::newRow("classic hall") << 48 << 2 << "Hall 480";
        QTest::newRow("plate") << 86 << 2 << "Plate Small Space";
        QTest::newRow("delay") << 101 << 35 << "Stereo Tap Shimmer";
        QTest::newRow("last") << 109 << 28 << "Vocal fix";
    }
    void factoryFXLibraries()
    {
        QFETCH(int, index);
        QFETCH(int, program);
        QFETCH(QString, name);
        // The factory table keeps raw bytes: the program at offset 1 and the name from offset 2.
        // The slot is parsed from the same entry, so the test compares the table and the slot
        // separately.
        const UBYTE* record = GetFactoryLibrary(index);
        QVERIFY(record);
        QCOMPARE(int(record[1]), program);
        QVERIFY(record[0] >= 1 && record[0] <= 4);
        QCOMPARE(QString::fromLatin1(reinterpret_cast<const char*>(record + 2)), name);
        QCOMPARE(record[20], UBYTE(0));  // the 19-byte field keeps its terminator

        const cLibrary& slot = rec->mSlots[R::kFirstFactoryFXSlot + size_t(index)];
        QVERIFY(slot.IsValid());
        QCOMPARE(slot.Data().type, LIB_TYPE_FX);
        QCOMPARE(int(slot.Data().data.fx.progType), program);
        QCOMPARE(slot.Data().name[0], '\0');  // a factory FX slot's name is its FX record's own
        // The slot's FX data is serialised again to get at the name, which lies at offset 2 just
        // as in the table record.
        UBYTE image[154];
        QVERIFY(SerialiseFX(slot.Data().data.fx, image, sizeof image));
        QCOMPARE(QString::fromLatin1(reinterpret_cast<const char*>(image + 2)), name);
        QCOMPARE(GetFactoryLibraryCount(), 110);
        QVERIFY(GetFactoryLibrary(110) == nullptr);
    }

    void factoryFXTableIsOrderedByName()
    {
        for (int i = 1; i < GetFactoryLibraryCount(); ++i)
        {
            const QString a = QString::fromLatin1(reinterpret_cast<const char*>(GetFactoryLibrary(i - 1) + 2));
            const QString b = QString::fromLatin1(reinterpret_cast<const char*>(GetFactoryLibrary(i) + 2));
            // The comparison is strict, so two names that differ only in case fail as well as
            // names that are out of order.
            QVERIFY2(a.compare(b, Qt::CaseInsensitive) < 0, qPrintable(a + " / " + b));
        }
    }

    void cacheReplies_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("parsed");
        // Each cache is tried one byte below, exactly at and five bytes above its full length, and
        // with the header alone. Extra bytes are accepted; a missing byte rejects the whole reply.
        for (int p : {38, 40, 42})
        {
            const int full = 7 + 20 * int(CacheSize(UBYTE(p)));
            QTest::addRow("%d one short", p) << p << full - 1 << false;
            QTest::addRow("%d exact", p) << p << full << true;
            QTest::addRow("%d longer", p) << p << full + 5 << true;
            QTest::addRow("%d header only", p) << p << 7 << false;
        }
        // Pins the full lengths as plain numbers, 7 header bytes plus 20 for each entry, because
        // other tests pass 10247 directly.
        QCOMPARE(7 + 20 * 512, 10247);
        QCOMPARE(7 + 20 * 74, 1487);
        QCOMPARE(7 + 20 * 110, 2207);
    }
    void cacheReplies()
    {
        QFETCH(int, param);
        QFETCH(int, length);
        QFETCH(bool, parsed);
        CountingListener l;
        rec->AddToInformList(&l, UBYTE(param), 0);
        rec->ConnectionModeChanged(false, false);  // online: slots follow too
        // Copied before the reply is sent. Slot 1 starts out invalid in the user range and valid
        // in the factory ranges, so the rejected case has to compare against the earlier state and
        // not a fixed value.
        const cLibrary before = rec->mSlots[FirstSlot(UBYTE(param)) + 1];

        cCMNetMessage m = CacheReply(UBYTE(param), CacheSize(UBYTE(param)), ULONG(length));
        rec->EntrypointMessage(m, nullptr);

        // Listeners are informed even when the reply was too short to parse, so being informed
        // does not prove that the cache has changed.
        QCOMPARE(l.count, 1);  // informed in any case
        const size_t n = CacheSize(UBYTE(param));
        const sLibraryCacheEntry& e0 = CacheEntry(*rec, UBYTE(param), 0);
        const sLibraryCacheEntry& eLast = CacheEntry(*rec, UBYTE(param), n - 1);
        if (!parsed)
        {
            // In the row that is one byte short, entry 0 arrived complete and is still not stored:
            // the length is checked before any entry is taken over.
            QCOMPARE(e0.flags, UBYTE(0));
            QCOMPARE(eLast.type, ULONG(0));
            QCOMPARE(rec->mSlots[FirstSlot(UBYTE(param)) + 1].IsValid(), before.IsValid());
            return;
        }
        QCOMPARE(e0.flags, UBYTE(0x07));  // bits 3-7 dropped
        QCOMPARE(e0.type, ULONG(LIB_TYPE_FX));
        QCOMPARE(QByteArray(e0.name), QByteArray("Lib0xxxxxxxxxxxx"));
        QCOMPARE(e0.name[16], '\0');
        // The last entry proves that the loop reaches the end of the cache. For the user cache
        // that is entry 511, whose program is 511 % 41 = 19 and whose present bit is clear because
        // 511 is odd.
        QCOMPARE(eLast.fxProgram, UBYTE((n - 1) % 41));
        QCOMPARE(eLast.flags & 1, int((n - 1) % 2 == 0));
        // Slots follow: valid = bit 0, type, program, name.
        const cLibrary& s0 = rec->mSlots[FirstSlot(UBYTE(param))];
        // Entry 1 is marked absent, so its slot becomes invalid, yet type, program and name are
        // copied all the same. Code that reads a slot must check IsValid() and not whether the
        // name is empty.
        const cLibrary& s1 = rec->mSlots[FirstSlot(UBYTE(param)) + 1];
        QVERIFY(s0.IsValid());
        QVERIFY(!s1.IsValid());
        QCOMPARE(s1.Data().type, LIB_TYPE_FX);
        QCOMPARE(s1.Data().data.fx.progType, UBYTE(1));
        QCOMPARE(QByteArray(s1.Data().name), QByteArray("Lib1xxxxxxxxxxxx"));
    }

    void userCacheOfflineLeavesSlotsAlone_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("editorSync");
        QTest::newRow("offline") << true << false;
        QTest::newRow("editor sync") << false << true;
        QTest::newRow("both") << true << true;
    }
    void userCacheOfflineLeavesSlotsAlone()
    {
        QFETCH(bool, offline);
        QFETCH(bool, editorSync);
        auto record = MakeRecord(LIB_TYPE_GATE, "Kept");
        QVERIFY(rec->CopyUserLibraryToSlot(record->Image(), NV_LIBRARY_SIZE, 1, true));
        // Goes online first so that the second call really has to switch the copying off; it is
        // already off after construction.
        rec->ConnectionModeChanged(false, false);
        rec->ConnectionModeChanged(offline, editorSync);
        QVERIFY(!rec->ApplyCacheToSlots());

        cCMNetMessage m = CacheReply(PARAM_LIBRARYMANAGER_USER_CACHE, 512, 10247);
        rec->EntrypointMessage(m, nullptr);
        QCOMPARE(QByteArray(rec->mUserCache[1].name), QByteArray("Lib1xxxxxxxxxxxx"));
        QVERIFY(rec->mSlots[1].IsValid());  // the cache says absent, the slot keeps its record
        QCOMPARE(QByteArray(rec->mSlots[1].Data().name), QByteArray("Kept"));
        QCOMPARE(rec->mSlots[1].Data().type, LIB_TYPE_GATE);
        // Entry 0 is marked present in the reply, so this slot would have become valid if the
        // cache had been applied.
        QVERIFY(!rec->mSlots[0].IsValid());
    }

    void userCacheOnlineKeepsKeptImage()
    {
        auto record = MakeRecord(LIB_TYPE_GATE, "Old");
        QVERIFY(rec->CopyUserLibraryToSlot(record->Image(), NV_LIBRARY_SIZE, 0, true));
        // A deep copy of the bytes, taken before the reply, as the slot's own image is what the
        // test compares later.
        const QByteArray image(reinterpret_cast<const char*>(rec->mSlots[0].Image()), int(NV_LIBRARY_SIZE));
        rec->ConnectionModeChanged(false, false);
        cCMNetMessage m = CacheReply(PARAM_LIBRARYMANAGER_USER_CACHE, 512, 10247);
        rec->EntrypointMessage(m, nullptr);
        QCOMPARE(QByteArray(rec->mSlots[0].Data().name), QByteArray("Lib0xxxxxxxxxxxx"));
        QCOMPARE(rec->mSlots[0].Data().type, LIB_TYPE_FX);
        // Applying the cache changes the parsed fields but not the stored image, because an entry
        // holds far less than a full record. Until a new record arrives, Data() and Image() of
        // such a slot can describe different libraries.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(rec->mSlots[0].Image()), int(NV_LIBRARY_SIZE)), image);
    }

    void storedReply_data()
    {
        QTest::addColumn<int>("recordBytes");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("console, whole record") << 512 << true;
        QTest::newRow("offline responder, 388 bytes") << 388 << true;
        // The record must reach at least to byte 384, where the name ends, so the shortest
        // accepted message is 7 + 384 = 391 bytes. Anything after that is optional.
        QTest::newRow("up to the name's end") << 384 << true;
        QTest::newRow("one byte short") << 383 << false;
        QTest::newRow("no record") << 0 << false;
    }
    void storedReply()
    {
        QFETCH(int, recordBytes);
        QFETCH(bool, parsed);
        CountingListener l;
        rec->AddToInformList(&l, PARAM_LIBRARYMANAGER_STORED, 0);
        auto record = MakeRecord(LIB_TYPE_FX, "Big Hall Verb", 3);
        const QByteArray before = Snapshot(live.data());
        LogCapture log;
        cCMNetMessage m = StoredReply(*record, size_t(recordBytes), 3, 7);
        rec->EntrypointMessage(m, nullptr);
        QCOMPARE(l.count, 1);  // passed on either way
        const cLibrary& slot = rec->mSlots[7];
        if (!parsed)
        {
            QVERIFY(!slot.IsValid());
            QCOMPARE(slot.Data().name[0], '\0');
            // A rejected reply must also leave the FX unit's name alone, not just the slot.
            QCOMPARE(Snapshot(live.data()), before);
            QVERIFY(log.contains("Stored library too short"));
            return;
        }
        QVERIFY(slot.IsValid());
        QCOMPARE(QByteArray(slot.Data().name), QByteArray("Big Hall Verb"));
        QCOMPARE(slot.Data().data.fx.progType, UBYTE(3));
        // The kept image is rebuilt from the parsed record: its checksum holds.
        QCOMPARE(ReadLE32(slot.Image() + LIB_OFS_CRC), cLibrary::CalcLibraryCRC(slot.Image(), NV_LIBRARY_SIZE));
        // Unit 3 in the reply names the FX unit that holds the library, so its name in the live
        // data follows the record.
        QCOMPARE(QByteArray(live.data().fx[3].name), QByteArray("Big Hall Verb"));
    }

    void storedFXReplyNamesTheUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("renamed");
        QTest::newRow("unit 3") << 3 << int(LIB_TYPE_FX) << true;
        QTest::newRow("unit 15") << 15 << int(LIB_TYPE_FX) << true;
        // There are 16 units, numbered 0 to 15, so 16 is the first one out of range. The slot is
        // still stored; only the renaming is skipped.
        QTest::newRow("unit 16") << 16 << int(LIB_TYPE_FX) << false;
        QTest::newRow("not FX") << 3 << int(LIB_TYPE_GATE) << false;
    }
    void storedFXReplyNamesTheUnit()
    {
        QFETCH(int, unit);
        QFETCH(int, type);
        QFETCH(bool, renamed);
        for (sNVFX& fx : live.data().fx)
        {
            // Filling with a non-zero letter makes leftovers visible: with zeroed data a missing
            // terminator after the 16 characters would go unnoticed.
            std::memset(fx.name, 'q', sizeof fx.name);
            std::memset(fx.carried19, 'q', sizeof fx.carried19);
        }
        const QByteArray before = Snapshot(live.data());
        auto record = MakeRecord(eLibraryType(type), "0123456789ABCDEF", 5);
        cCMNetMessage m = StoredReply(*record, 512, UBYTE(unit), 500);
        rec->EntrypointMessage(m, nullptr);
        QVERIFY(rec->mSlots[500].IsValid());  // the slot is updated in any case
        if (!renamed)
        {
            QCOMPARE(Snapshot(live.data()), before);
            return;
        }
        const sNVFX& fx = live.data().fx[unit];
        QCOMPARE(QByteArray(fx.name, 16), QByteArray("0123456789ABCDEF"));
        QCOMPARE(fx.name[16], '\0');
        QCOMPARE(fx.carried19[0], UBYTE(0));
        QCOMPARE(fx.carried19[1], UBYTE(0));
        // A neighbouring unit is checked to show that only the addressed one was renamed: unit 4
        // when 3 was addressed, unit 3 otherwise.
        QCOMPARE(live.data().fx[unit == 3 ? 4 : 3].name[0], 'q');
    }

    void storedAndClearedIgnoreFailuresAndHighIndexes_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("changes");
        // Index 511 is sent as the bytes FF 01 and 512 as 00 02, so these rows also fail if just
        // one byte of the index is read.
        QTest::newRow("stored ok") << 31 << true << 511 << true;
        QTest::newRow("stored failed") << 31 << false << 5 << false;
        QTest::newRow("stored index 512") << 31 << true << 512 << false;
        QTest::newRow("cleared ok") << 30 << true << 511 << true;
        QTest::newRow("cleared failed") << 30 << false << 5 << false;
        QTest::newRow("cleared index 512") << 30 << true << 512 << false;
    }
    void storedAndClearedIgnoreFailuresAndHighIndexes()
    {
        QFETCH(int, param);
        QFETCH(bool, success);
        QFETCH(int, index);
        QFETCH(bool, changes);
        auto record = MakeRecord(LIB_TYPE_PEQ, "Loaded");
        // Clearing can only be seen on slots that hold something, so both indexes used by the
        // cleared rows are loaded first. For the stored rows the slots stay empty.
        if (param == 30)
        {
            for (size_t i : {size_t(5), size_t(511)})
                QVERIFY(rec->CopyUserLibraryToSlot(record->Image(), NV_LIBRARY_SIZE, i, true));
        }
        const bool factoryBefore = rec->mSlots[512].IsValid();
        CountingListener l;
        rec->AddToInformList(&l, UBYTE(param), 0);
        cCMNetMessage m = StoredReply(*record, 512, 0, UWORD(index), success);
        // A cleared reply has its success flag and index in the same places as a stored reply, so
        // the same message is reused with another parameter number.
        m[2] = UBYTE(param);
        rec->EntrypointMessage(m, nullptr);
        QCOMPARE(l.count, 1);
        // Slot 512 is the first factory FX slot, directly behind the user slots. An index of 512
        // must not reach it, although it exists in the same array.
        QCOMPARE(rec->mSlots[512].IsValid(), factoryBefore);
        // A stored reply makes the slot valid and a cleared one makes it invalid, so the expected
        // validity is reversed for parameter 30. A failed clear of slot 5, for example, has
        // changes false and the slot must still be valid.
        if (index < 512)
            QCOMPARE(rec->mSlots[size_t(index)].IsValid(), param == 31 ? changes : !changes);
    }

    void recallOptions_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("bit");
        // The four options use bits 0 to 3 in parameter order, but parameter 33 is not an option,
        // so the bit cannot be worked out by subtracting 32.
        QTest::newRow("preamp") << 32 << 0;
        QTest::newRow("name") << 34 << 1;
        QTest::newRow("colour") << 35 << 2;
        QTest::newRow("hpf") << 36 << 3;
    }
    void recallOptions()
    {
        QFETCH(int, param);
        QFETCH(int, bit);
        // The upper four bits start set to show that changing an option leaves the rest of the
        // byte alone. Switching on parameter 35 gives 0xF0 | 0x04 = 0xF4.
        live.data().optionFlags.libraryFlags = 0xF0;
        CountingListener l;
        rec->AddToInformList(&l, UBYTE(param), 0);
        cCMNetMessage on = Param7(DEST_LIBRARYMANAGER, UBYTE(param), 0x03, 0, 0);  // only bit 0 counts
        rec->EntrypointMessage(on, nullptr);
        QCOMPARE(int(live.data().optionFlags.libraryFlags), 0xF0 | (1 << bit));
        QCOMPARE(rec->GetNVValueForParam(0, 0, UBYTE(param), nullptr), ULONG(1));
        // The value 0x02 is non-zero but has bit 0 clear, so it must switch the option off.
        cCMNetMessage off = Param7(DEST_LIBRARYMANAGER, UBYTE(param), 0x02, 0, 0);
        rec->EntrypointMessage(off, nullptr);
        QCOMPARE(int(live.data().optionFlags.libraryFlags), 0xF0);
        QCOMPARE(rec->GetNVValueForParam(0, 0, UBYTE(param), nullptr), ULONG(0));
        QCOMPARE(l.count, 2);
    }

    void whoIsInformed_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("informed");
        for (int p : {24, 25, 26, 27, 28, 29, 33})
            QTest::addRow("request %d", p) << p << true;
        // The cache requests are the odd numbers directly before the replies 38, 40 and 42. The
        // requests are not passed on to listeners, whereas the replies are.
        for (int p : {37, 39, 41})
            QTest::addRow("cache request %d", p) << p << false;
        for (int p : {0, 12, 23})
            QTest::addRow("outside %d", p) << p << false;
    }
    void whoIsInformed()
    {
        QFETCH(int, param);
        QFETCH(bool, informed);
        CountingListener l;
        rec->AddToInformList(&l, UBYTE(param), 0);
        const QByteArray before = Snapshot(live.data());
        cCMNetMessage m = Param7(DEST_LIBRARYMANAGER, UBYTE(param), 1, 1, 1);
        rec->EntrypointMessage(m, nullptr);
        QCOMPARE(l.count, informed ? 1 : 0);
        // These parameters carry no state of their own, so even those passed on to a listener must
        // leave the live data as it was.
        QCOMPARE(Snapshot(live.data()), before);
    }

    void shortAndForeignMessagesAreDropped()
    {
        CountingListener l;
        rec->AddToInformList(&l, PARAM_LIBRARYMANAGER_OPTION_PREAMP, 0);
        LogCapture log;
        // Four bytes hold the header and one value byte. The option could be read from that, yet
        // the message is dropped because of its length, before the flag is changed or a listener
        // informed.
        cCMNetMessage shortMsg = Message(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_OPTION_PREAMP, 4);
        shortMsg[3] = 1;
        rec->EntrypointMessage(shortMsg, nullptr);
        QCOMPARE(l.count, 0);
        QCOMPARE(live.data().optionFlags.libraryFlags, UBYTE(0));
        QVERIFY(log.contains("Unexpected Length:4"));

        cCMNetMessage other = Param7(DEST_LIBRARYMANAGER, PARAM_LIBRARYMANAGER_OPTION_PREAMP, 1, 0, 0);
        // The content is valid this time; the message type alone causes it to be ignored.
        other.SetType(TD_MT_SYNC_REPLY);
        rec->EntrypointMessage(other, nullptr);
        QCOMPARE(l.count, 0);
    }

    void getValue()
    {
        LogCapture log;
        const void* raw = nullptr;
        QCOMPARE(rec->GetNVValueForParam(15, 0, 31, &raw), ULONG(1));
        // The pointer leads straight into the live data and is not a copy, so it is valid only as
        // long as that data exists and shows later changes to the name.
        QCOMPARE(raw, static_cast<const void*>(live.data().fx[15].name));
        raw = nullptr;
        QCOMPARE(rec->GetNVValueForParam(16, 0, 31, &raw), ULONG(0));
        QVERIFY(raw == nullptr);
        // Parameter 31 can return its value only through the raw pointer. Without one it is
        // treated as unhandled even for a valid unit, which together with unit 16 accounts for the
        // two log lines counted below.
        QCOMPARE(rec->GetNVValueForParam(0, 0, 31, nullptr), ULONG(0));
        QCOMPARE(rec->GetNVValueForParam(0, 0, 33, nullptr), ULONG(0));
        QCOMPARE(log.count("GetNVValueForParam Unhandled Param:31"), 2);
        QCOMPARE(log.count("GetNVValueForParam Unhandled Param:33"), 1);
    }

    void everyParameterIsWide()
    {
        // Covers every possible parameter byte, including those above the 43 parameters the
        // recipient reports.
        for (int p = 0; p < 256; ++p)
            QVERIFY(rec->IsLongValueParam(UBYTE(p)));
        sParamChMixVal v;
        cCMNetMessage m = Message(DEST_LIBRARYMANAGER, 32);
        // The value takes four bytes from offset 3, low byte first. A value with four different
        // bytes reveals a wrong order or a cut to fewer bytes.
        WriteLE32(m.GetData() + 3, 0x12345678);
        QVERIFY(rec->DeserialiseParamChMixVal(v, m));
        QCOMPARE(v.mValue, ULONG(0x12345678));
    }

    void filterMask()
    {
        UBYTE block[32];
        std::memset(block, 0x00, sizeof block);
        // The block has one bit for each of the 256 parameters. With false as the last argument
        // every bit is set, whatever was in the block before.
        rec->FillParamFilterMask(block, sizeof block, false);
        for (UBYTE b : block)
            QCOMPARE(b, UBYTE(0xFF));

        std::memset(block, 0, sizeof block);
        block[0] = 0x5A;  // what the caller prepared stays
        rec->FillParamFilterMask(block, sizeof block, true);
        QCOMPARE(block[0], UBYTE(0x5A));
        // Parameter p has bit p % 8 of byte p / 8. The three cache replies give 38 = 4 * 8 + 6,
        // hence 0x40 in byte 4, and 40 and 42 = 5 * 8 + 0 and + 2, hence 0x05 in byte 5.
        QCOMPARE(block[4], UBYTE(0x40));
        QCOMPARE(block[5], UBYTE(0x05));
        for (int i = 1; i < 32; ++i)
            if (i != 4 && i != 5)
                QCOMPARE(block[i], UBYTE(0));
    }

    void connectionMode_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("editorSync");
        QTest::addColumn<bool>("apply");
        QTest::newRow("online") << false << false << true;
        QTest::newRow("offline") << true << false << false;
        QTest::newRow("editor sync") << false << true << false;
        QTest::newRow("offline editor sync") << true << true << false;
    }
    void connectionMode()
    {
        QFETCH(bool, offline);
        QFETCH(bool, editorSync);
        QFETCH(bool, apply);
        // Puts the recipient into the opposite state first, so each row tests a real change and
        // cannot pass on a value left from before.
        rec->ConnectionModeChanged(!apply, false);
        rec->ConnectionModeChanged(offline, editorSync);
        QCOMPARE(rec->ApplyCacheToSlots(), apply);
    }

    void copyUserLibrary()
    {
        auto record = MakeRecord(LIB_TYPE_COMPRESSOR, "Squash");
        cLibrary* slot = rec->CopyAndReturnUserLibraryFromBuffer(record->Image(), NV_LIBRARY_SIZE, 511, true);
        // The result points to the slot itself and not to a copy; the recipient keeps ownership.
        QCOMPARE(slot, &rec->mSlots[511]);
        QVERIFY(slot->IsValid());
        QCOMPARE(QByteArray(slot->Data().name), QByteArray("Squash"));

        UBYTE broken[NV_LIBRARY_SIZE];
        std::memcpy(broken, record->Image(), sizeof broken);
        // Changing one byte after the image was built makes its contents disagree with the
        // checksum stored in it.
        broken[100] ^= 0xFF;
        slot = rec->CopyAndReturnUserLibraryFromBuffer(broken, sizeof broken, 2, true);
        // A damaged record still returns its slot, marked invalid and with an error text. Callers
        // must check IsValid() as well as null; CopyUserLibraryToSlot reports the same case as
        // false.
        QVERIFY(slot && !slot->IsValid());
        QVERIFY(QString::fromStdString(slot->ErrorText()).contains("checksum"));
        QVERIFY(!rec->CopyUserLibraryToSlot(broken, sizeof broken, 3, true));

        LogCapture log;
        // Null is returned only when there is no user slot for the index, as with 512, the first
        // index past the user range.
        QVERIFY(rec->CopyAndReturnUserLibraryFromBuffer(record->Image(), NV_LIBRARY_SIZE, 512, true) == nullptr);
        QVERIFY(log.contains("CopyAndReturnUserLibraryFromBuffer("));
        QVERIFY(log.contains("No library at index:512"));
        QVERIFY(!rec->CopyUserLibraryToSlot(record->Image(), NV_LIBRARY_SIZE, 600, true));
        QVERIFY(rec->mSlots[600].IsValid());  // a factory slot is never overwritten this way

        // A record cut short changes nothing.
        QVERIFY(!rec->CopyUserLibraryToSlot(record->Image(), 300, 4, false));
        QVERIFY(!rec->mSlots[4].IsValid());
    }

    void initFactoryPresetsRestoresFactorySlots()
    {
        // Slot 622 is factory preset 0 (512 + 110 factory FX slots) and slot 512 is factory FX
        // library 0. Damaging one of each shows that the call restores both ranges despite its
        // name.
        rec->mSlots[622].SetValid(false);
        std::strcpy(rec->mSlots[622].Data().name, "Changed");
        rec->mSlots[512].Data().data.fx.progType = 40;
        rec->InitOfflineFactoryPresets();
        QVERIFY(rec->mSlots[622].IsValid());
        QCOMPARE(QByteArray(rec->mSlots[622].Data().name), QByteArray("No Model"));
        QCOMPARE(rec->mSlots[512].Data().data.fx.progType, UBYTE(9));
    }
};

// The class is declared in a source file and uses Q_OBJECT, so the generated moc code has to be
// included here, after the class definition it refers to.
QTEST_MAIN(tst_librarymanagerrecipient)
#include "tst_librarymanagerrecipient.moc"
