// The 512-byte library record: every type round-trips with a correct CRC,
// the checks and their texts, the include-preamp rule, unexpected types,
// applying processing blocks, and the refusal of short records.
#include "mirror/state/library.h"
#include "protocol/wire/codes.h"
#include "support/logcapture.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

// A fixed seed gives the same sequence on every run, so a failure can be repeated. The cast keeps
// the low 8 bits of each generated number.
std::vector<UBYTE> RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<UBYTE> v(n);
    for (auto& b : v)
        b = UBYTE(rng());
    return v;
}

// A library of the given type filled from random bytes through the readers,
// so every field holds what the record form can carry.
std::unique_ptr<cLibrary> MakeLibrary(ULONG type, bool includePreamp, unsigned seed)
{
    auto lib = std::make_unique<cLibrary>();
    sLibrary& d = lib->Data();
    // These header and version values are the ones dataPlacement expects byte by byte. Four
    // different bytes in long8 make the byte order visible: 0x01020304 must appear as 04 03 02 01.
    d.header.kind = 0xB5;
    d.header.byte2 = 0xFE;
    d.header.long8 = 0x01020304;
    d.major = 1;
    d.minor = 6;
    d.patch = 1;
    d.fourth = 1;
    d.format = 4;
    d.type = eLibraryType(type);
    // The text fills all 16 characters and memcpy does not copy its terminator, so the next line
    // sets the zero byte at place 16.
    std::memcpy(d.name, "Sixteen chars!!!", 16);
    d.name[16] = 0;
    auto bytes = RandomBytes(512, seed);
    switch (type)
    {
        case LIB_TYPE_FX: DeserialiseFX(bytes.data(), bytes.size(), d.data.fx); break;
        // Four little-endian bytes of the random data make each permission word.
        case LIB_TYPE_USER_PERMISSIONS:
            for (int i = 0; i < LIB_NUM_PERMISSION_WORDS; ++i)
                d.data.permissions[i] = ReadLE32(bytes.data() + 4 * i);
            break;
        case LIB_TYPE_INPUT_PATCH:
            for (int i = 0; i < LIB_NUM_PATCH_ROUTES; ++i)
                DeserialiseNVRouting(bytes.data() + 4 * i, 4, d.data.patch[i]);
            break;
        // Every other type, from the input channel to the compressor, is stored as a whole channel
        // strip with a preamp in front.
        default:
            // Replaces one random byte of the compressor block with a value from 0 to 9, and must
            // run before the reader takes the bytes. A seed of 217 gives 7.
            bytes[NV_CH_OFS_COMP + 57] = UBYTE(seed % 10);
            DeserialiseChannel(bytes.data(), bytes.size(), d.data.channel.channel);
            d.data.channel.preamp = {0x9C00, 1, 0};
            d.data.channel.includePreamp = includePreamp;
            break;
    }
    // The tests read the image, so it has to be rebuilt after the last field is set. This step
    // also stores the CRC.
    lib->UpdateImage();
    return lib;
}

}  // namespace

class tst_library : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("includePreamp");
        // The place in the array is the type number. Types start at 1, so the empty text at 0 is
        // never used as a row name.
        const char* names[] = {
            "",   "Input Channel",    "Mix Channel",        "Preamp Model", "Gate", "PEQ", "GEQ", "Compressor",
            "FX", "User Permissions", "Input Channel Patch"};
        for (int t = 1; t <= 10; ++t)
            QTest::newRow(names[t]) << t << true;
        QTest::newRow("Input Channel without preamp") << 1 << false;
    }
    // Goes from fields to image, back to fields and to an image again. Both the bytes and the
    // fields have to survive, which catches a value that is dropped the same way in each
    // direction.
    void roundTrip()
    {
        QFETCH(int, type);
        QFETCH(bool, includePreamp);
        auto lib = MakeLibrary(ULONG(type), includePreamp, unsigned(type) * 31);
        const UBYTE* image = lib->Image();
        // The CRC covers 488 bytes, from 20 to 507, and is stored right after them at 508. The
        // header, version and format in the first 20 bytes are not covered.
        QCOMPARE(ReadLE32(image + 508), Crc32(image + 20, 488));
        QCOMPARE(image[20], UBYTE(type));
        // The type takes only byte 20. Bytes 21 to 23 keep the 0xFF filler, and the data starts at
        // 24.
        QCOMPARE(image[21], UBYTE(0xFF));
        QCOMPARE(image[22], UBYTE(0xFF));
        QCOMPARE(image[23], UBYTE(0xFF));
        QCOMPARE(image[0], UBYTE(0xB5));
        // The name takes bytes 368 to 384, its terminator included, so the filler checked next
        // starts at 385.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(image + 368), 17), QByteArray("Sixteen chars!!!\0", 17));
        for (size_t i = 385; i < 508; ++i)
            QCOMPARE(image[i], UBYTE(0xFF));

        auto back = std::make_unique<cLibrary>(image, NV_LIBRARY_SIZE, true);
        QVERIFY2(back->IsValid(), back->ErrorText().c_str());
        QVERIFY(back->ErrorText().empty());
        QCOMPARE(int(back->Data().type), type);
        QCOMPARE(QByteArray(back->Data().name), QByteArray("Sixteen chars!!!"));
        // Rebuilds the image from the parsed fields. Without this, the comparison could match
        // merely because loading keeps a copy of the bytes it was given.
        back->UpdateImage();
        QVERIFY(std::memcmp(back->Image(), image, NV_LIBRARY_SIZE) == 0);

        const uLibrary& a = lib->Data().data;
        const uLibrary& b = back->Data().data;
        // The data is a union, so only the member that belongs to the type may be compared.
        if (type == LIB_TYPE_FX)
            QVERIFY(std::memcmp(&a.fx, &b.fx, sizeof a.fx) == 0);
        else if (type == LIB_TYPE_USER_PERMISSIONS)
            QVERIFY(std::memcmp(a.permissions, b.permissions, sizeof a.permissions) == 0);
        else if (type == LIB_TYPE_INPUT_PATCH)
            QVERIFY(std::memcmp(a.patch, b.patch, sizeof a.patch) == 0);
        else
        {
            QVERIFY(std::memcmp(&a.channel.channel, &b.channel.channel, sizeof(sNVChannel)) == 0);
            QCOMPARE(b.channel.includePreamp, includePreamp);
            QCOMPARE(image[364], UBYTE(includePreamp ? 1 : 0));
            if (includePreamp)
            {
                QCOMPARE(b.channel.preamp.gain, UWORD(0x9C00));
                QCOMPARE(b.channel.preamp.phantom, UBYTE(1));
            }
            else
            {
                // Without the preamp, its four bytes stay filler instead of holding the values set
                // by MakeLibrary.
                for (size_t i = 24; i < 28; ++i)
                    QCOMPARE(image[i], UBYTE(0xFF));
            }
        }
    }

    // Each type's data sits at its record offsets, independent of the reader.
    void dataPlacement_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Input Channel") << int(LIB_TYPE_INPUT_CHANNEL);
        QTest::newRow("Compressor") << int(LIB_TYPE_COMPRESSOR);
        QTest::newRow("FX") << int(LIB_TYPE_FX);
        QTest::newRow("User Permissions") << int(LIB_TYPE_USER_PERMISSIONS);
        QTest::newRow("Input Channel Patch") << int(LIB_TYPE_INPUT_PATCH);
    }
    void dataPlacement()
    {
        QFETCH(int, type);
        auto lib = MakeLibrary(ULONG(type), true, 41);
        const UBYTE* image = lib->Image();
        const sLibrary& d = lib->Data();
        // Kind is at 0, byte2 at 2, long8 at 8 to 11 in little-endian order, and the four version
        // numbers at 12 to 15.
        const UBYTE header[16] = {0xB5, 0, 0xFE, 0, 0, 0, 0, 0, 0x04, 0x03, 0x02, 0x01, 1, 6, 1, 1};
        QVERIFY(std::memcmp(image, header, 16) == 0);
        QCOMPARE(ReadLE32(image + 16), 4u);
        // Becomes the offset just after this type's data, where the filler check at the end
        // begins.
        size_t end = 24;
        if (type == LIB_TYPE_FX)
        {
            // Starts from the same 0xFF filler as the image, so a byte that SerialiseFX does not
            // write still matches.
            std::vector<UBYTE> fx(NV_FX_IMAGE_SIZE, 0xFF);
            QVERIFY(SerialiseFX(d.data.fx, fx.data(), fx.size()));
            QVERIFY(std::memcmp(image + 24, fx.data(), fx.size()) == 0);
            end = 178;
        }
        else if (type == LIB_TYPE_USER_PERMISSIONS)
        {
            for (int i = 0; i < LIB_NUM_PERMISSION_WORDS; ++i)
                QCOMPARE(ReadLE32(image + 24 + 4 * i), d.data.permissions[i]);
            end = 56;
        }
        else if (type == LIB_TYPE_INPUT_PATCH)
        {
            for (int i = 0; i < LIB_NUM_PATCH_ROUTES; ++i)
            {
                // A route takes four bytes: a little-endian index, then type and flags. Route 1
                // starts at 28, and the end at 280 leaves room for 64 routes.
                const UBYTE* r = image + 24 + 4 * i;
                QCOMPARE(ReadLE16(r), d.data.patch[i].index);
                QCOMPARE(r[2], d.data.patch[i].type);
                QCOMPARE(r[3], d.data.patch[i].flags);
            }
            end = 280;
        }
        else
        {
            // Gain 0x9C00 in little-endian order, followed by phantom 1 and a zero. The strip
            // follows at 28 and the include flag at 364.
            const UBYTE preamp[4] = {0x00, 0x9C, 1, 0};
            QVERIFY(std::memcmp(image + 24, preamp, 4) == 0);
            std::vector<UBYTE> strip(NV_CHANNEL_IMAGE_SIZE, 0xFF);
            QVERIFY(SerialiseChannel(d.data.channel.channel, strip.data(), strip.size()));
            QVERIFY(std::memcmp(image + 28, strip.data(), strip.size()) == 0);
            QCOMPARE(image[364], UBYTE(1));
            end = 365;
        }
        // Nothing else is written between the data and the name.
        for (size_t i = end; i < 368; ++i)
            QCOMPARE(image[i], UBYTE(0xFF));
    }

    void checksumText()
    {
        auto lib = MakeLibrary(LIB_TYPE_GEQ, false, 4);
        std::vector<UBYTE> image(lib->Image(), lib->Image() + NV_LIBRARY_SIZE);
        // The message prints the stored value in lower-case hex without leading zeros, so
        // 0x0000ABCD reads 0xabcd.
        WriteLE32(image.data() + 508, 0x0000ABCD);
        auto back = std::make_unique<cLibrary>(image.data(), image.size(), false);
        QVERIFY(!back->IsValid());
        QCOMPARE(QString::fromStdString(back->ErrorText()), QString("Library contains invalid checksum: 0xabcd"));
    }

    void changedByteFailsChecksum_data()
    {
        // Offsets 20 and 507 are the first and last bytes the CRC covers.
        QTest::addColumn<int>("offset");
        QTest::newRow("type byte") << 20;
        QTest::newRow("data") << 200;
        QTest::newRow("name") << 370;
        QTest::newRow("unused tail") << 507;
    }
    void changedByteFailsChecksum()
    {
        QFETCH(int, offset);
        auto lib = MakeLibrary(LIB_TYPE_GATE, true, 3);
        std::vector<UBYTE> image(lib->Image(), lib->Image() + NV_LIBRARY_SIZE);
        // Flipping one bit guarantees a changed byte. At offset 20 it would add 16 and give a
        // number that is no type, so the next lines put in another valid type to keep the failure
        // a matter of the checksum alone.
        image[size_t(offset)] ^= 0x10;
        if (offset == 20)
            image[20] = LIB_TYPE_PEQ;  // still a valid type
        // The edit did not touch the stored CRC, and it is this value, not the computed one, that
        // the error text quotes.
        ULONG stored = ReadLE32(image.data() + 508);
        auto back = std::make_unique<cLibrary>();
        LogCapture log;
        QVERIFY(!back->Load(image.data(), image.size(), true));
        QCOMPARE(QString::fromStdString(back->ErrorText()),
                 QString::asprintf("Library contains invalid checksum: 0x%x", stored));
        QCOMPARE(log.count(QString("Deserialise Msg:Library contains invalid checksum: 0x")), 1);
        // After a checksum failure the object still holds the bytes it was given, unlike after a
        // short record, which leaves the old image in place.
        QVERIFY(std::memcmp(back->Image(), image.data(), NV_LIBRARY_SIZE) == 0);
        // The same object loads the same bytes once the last argument turns the check off, and the
        // earlier error text must be gone.
        QVERIFY(back->Load(image.data(), image.size(), false));
        QVERIFY(back->ErrorText().empty());
    }

    // The patch number does not matter and a lower minor number is accepted. A minor number above
    // 6 or a major number of 0 is refused.
    void version_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("patch");
        QTest::addColumn<QString>("error");
        QTest::newRow("1.6.9") << 1 << 6 << 9 << QString();
        QTest::newRow("1.0.0") << 1 << 0 << 0 << QString();
        QTest::newRow("1.7.0") << 1 << 7 << 0 << "Incompatible library version:1.7.0";
        QTest::newRow("0.6.0") << 0 << 6 << 0 << "Incompatible library version:0.6.0";
    }
    void version()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, patch);
        QFETCH(QString, error);
        auto lib = MakeLibrary(LIB_TYPE_USER_PERMISSIONS, false, 5);
        lib->Data().major = UBYTE(major);
        lib->Data().minor = UBYTE(minor);
        lib->Data().patch = UBYTE(patch);
        lib->UpdateImage();
        auto back = std::make_unique<cLibrary>(lib->Image(), NV_LIBRARY_SIZE, false);
        // An empty expected error also means that the library must be valid.
        QCOMPARE(back->IsValid(), error.isEmpty());
        QCOMPARE(QString::fromStdString(back->ErrorText()), error);
        // Fields read before the failure keep their values.
        QCOMPARE(back->Data().data.permissions[3], lib->Data().data.permissions[3]);
    }

    void unexpectedType()
    {
        auto lib = std::make_unique<cLibrary>();
        // Type 11 is the first number after the ten known types.
        lib->Data().type = eLibraryType(11);
        lib->Data().major = 1;
        LogCapture log;
        lib->UpdateImage();
        QCOMPARE(log.count("SerialiseData Unexpected LibType (11)"), 1);
        // The data area stays filler because nothing is written for an unknown type, although the
        // type byte itself is stored.
        for (size_t i = 24; i < 368; ++i)
            QCOMPARE(lib->Image()[i], UBYTE(0xFF));
        QCOMPARE(lib->Image()[20], UBYTE(11));
        log.clear();
        auto back = std::make_unique<cLibrary>();
        // Only the log message is checked here; the result of Load is not.
        back->Load(lib->Image(), NV_LIBRARY_SIZE, true);
        QCOMPARE(log.count("DeserialiseData Unexpected LibType (11)"), 1);
    }

    void applyProcessing()
    {
        auto lib = MakeLibrary(LIB_TYPE_PEQ, false, 7);
        // DeserialiseProcessing takes the channel strip alone, so the pointer skips the part of
        // the record in front of it.
        const UBYTE* channelImage = lib->Image() + LIB_OFS_CHANNEL;
        const sNVChannel& rec = lib->Data().data.channel.channel;

        auto live = std::make_unique<sNVChannel>();
        std::memset(live.get(), 0, sizeof *live);
        std::strcpy(live->name, "Vox");
        live->lpf = {0x1111, 2, 1};
        live->gate.depth = 0x2222;
        // Taken after the marker values are set, so it shows what a block that was not applied
        // must still contain.
        sNVChannel before = *live;
        // Applying PEQ brings in the high-pass filter as well, but leaves the low-pass filter,
        // gate and name of the live channel alone.
        QVERIFY(cLibrary::DeserialiseProcessing(channelImage, NV_CHANNEL_IMAGE_SIZE, *live, LIB_TYPE_PEQ));
        QVERIFY(std::memcmp(&live->hpf, &rec.hpf, sizeof rec.hpf) == 0);
        QVERIFY(std::memcmp(&live->peq, &rec.peq, sizeof rec.peq) == 0);
        QVERIFY(std::memcmp(&live->lpf, &before.lpf, sizeof before.lpf) == 0);
        QCOMPARE(live->gate.depth, UWORD(0x2222));
        QCOMPARE(QByteArray(live->name), QByteArray("Vox"));

        // Each of these types copies one block, described by its place in the struct. PEQ is
        // tested separately above because it copies two.
        const struct
        {
            ULONG type;
            size_t offset, size;
        } blocks[] = {
            {LIB_TYPE_PREAMP_MODEL, offsetof(sNVChannel, preampModel), sizeof(sNVPreampModel)},
            {LIB_TYPE_GATE, offsetof(sNVChannel, gate), sizeof(sNVGate)},
            {LIB_TYPE_GEQ, offsetof(sNVChannel, geq), sizeof(sNVGEQ)},
            {LIB_TYPE_COMPRESSOR, offsetof(sNVChannel, comp), sizeof(sNVComp)},
        };
        for (const auto& b : blocks)
        {
            // A fresh copy for each type keeps one block's result from hiding a mistake in the
            // next.
            sNVChannel target = before;
            QVERIFY(cLibrary::DeserialiseProcessing(channelImage, NV_CHANNEL_IMAGE_SIZE, target, b.type));
            const UBYTE* t = reinterpret_cast<const UBYTE*>(&target);
            const UBYTE* r = reinterpret_cast<const UBYTE*>(&rec);
            const UBYTE* o = reinterpret_cast<const UBYTE*>(&before);
            for (size_t i = 0; i < sizeof target; ++i)
            {
                bool inBlock = i >= b.offset && i < b.offset + b.size;
                if (inBlock && b.type == LIB_TYPE_COMPRESSOR)
                    continue;  // union bytes depend on the type; checked in the record tests
                QCOMPARE(t[i], inBlock ? r[i] : o[i]);
            }
        }
        LogCapture log;
        sNVChannel target = before;
        // A whole input channel is not a processing block, so it is refused and the target stays
        // as it was. The same holds below for a strip of only 100 bytes.
        QVERIFY(!cLibrary::DeserialiseProcessing(channelImage, NV_CHANNEL_IMAGE_SIZE, target, LIB_TYPE_INPUT_CHANNEL));
        QVERIFY(log.contains("Unexpected LibType (1)"));
        QVERIFY(std::memcmp(&target, &before, sizeof target) == 0);
        QVERIFY(!cLibrary::DeserialiseProcessing(channelImage, 100, target, LIB_TYPE_GATE));
        QVERIFY(std::memcmp(&target, &before, sizeof target) == 0);
    }

    void shortRecordRefused()
    {
        auto lib = MakeLibrary(LIB_TYPE_FX, false, 9);
        // A copy is needed because the calls below act on the library that owns the image.
        std::vector<UBYTE> good(lib->Image(), lib->Image() + NV_LIBRARY_SIZE);
        auto other = MakeLibrary(LIB_TYPE_GEQ, false, 10);
        std::vector<UBYTE> keep(good);
        LogCapture log;
        // One byte short is already refused. Deserialise also refuses 388 bytes, so the leading
        // part used for recall cannot be read as a full record.
        QVERIFY(!lib->Load(other->Image(), NV_LIBRARY_SIZE - 1, true));
        QVERIFY(!lib->Deserialise(other->Image(), 388, false));
        QVERIFY(!lib->Load(nullptr, NV_LIBRARY_SIZE, true));
        QVERIFY(log.contains("record too short"));
        // The type is still FX and not GEQ, so nothing was taken over from the refused records.
        QCOMPARE(int(lib->Data().type), int(LIB_TYPE_FX));
        QVERIFY(std::memcmp(lib->Image(), keep.data(), NV_LIBRARY_SIZE) == 0);

        auto small = std::make_unique<cLibrary>(good.data(), size_t(100), true);
        QVERIFY(!small->IsValid());
        QVERIFY(!small->ErrorText().empty());
        // 0xFFFFFFFF is the answer for a null buffer and for one that is too short, such as 300
        // bytes.
        QCOMPARE(cLibrary::CalcLibraryCRC(nullptr, NV_LIBRARY_SIZE), 0xFFFFFFFFu);
        QVERIFY(log.contains("CalcLibraryCRC: pBuf is nullptr"));
        QCOMPARE(cLibrary::CalcLibraryCRC(good.data(), 300), 0xFFFFFFFFu);
        QCOMPARE(cLibrary::CalcLibraryCRC(good.data(), good.size()), ReadLE32(good.data() + 508));
    }

    void serialiseIntoFilledBuffer()
    {
        // The recall message carries the first 388 bytes of a record.
        auto lib = MakeLibrary(LIB_TYPE_INPUT_CHANNEL, true, 12);
        std::vector<UBYTE> buf(NV_LIBRARY_SIZE, 0xFF);
        QVERIFY(cLibrary::Serialise(lib->Data(), buf.data(), buf.size()));
        QVERIFY(std::memcmp(buf.data(), lib->Image(), LIB_RECALL_MESSAGE_BYTES) == 0);
        // Serialise leaves the CRC bytes at their filler; UpdateImage is what fills them in.
        QCOMPARE(ReadLE32(buf.data() + 508), 0xFFFFFFFFu);  // no CRC written
    }
};

QTEST_MAIN(tst_library)
#include "tst_library.moc"
