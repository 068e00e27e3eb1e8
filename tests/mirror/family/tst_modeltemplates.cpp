// The four built-in console-model templates: their fixed fields, checksum,
// reproducibility, and what each model makes differ.
#include <QtTest>

#include <QFile>

#include <cstring>
#include <memory>
#include <vector>

#include "mirror/channels/channeltable.h"
#include "mirror/family/modeltemplate.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"

namespace
{
// Reads a file from the Qt resources compiled into the test program. A failed open gives an empty
// array instead of an error, so a caller must check the size before it indexes into the result.
QByteArray Resource(const char* name)
{
    QFile f(QStringLiteral(":/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
// The pointer borrows the array's own storage, so the array must outlive it and stay unmodified
// while it is in use.
const UBYTE* Bytes(const QByteArray& a) { return reinterpret_cast<const UBYTE*>(a.constData()); }
}  // namespace

// The stored template files are the reference. The tests check them field by field and at literal
// offsets, then compare them byte for byte with what a load and rewrite gives and with what the
// builder generates. The last two tests cover differences between models and refused arguments.
// Private slots are the test functions, and a slot named with the suffix _data supplies the rows
// for the one without it.
class tst_modeltemplates : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, after the last test function has run.
    void cleanupTestCase() { ResetChannelTable(); }

    // Each row pairs a resource name with its box type number. The numbers are not contiguous: 1,
    // 2, 3, then 7. Two later tests call this function for their own rows, so a new row here
    // extends all three.
    void fixedFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("box");
        QTest::newRow("KX5") << "KX5.DAT" << 1;
        QTest::newRow("KX6") << "KX6.DAT" << 2;
        QTest::newRow("KX7") << "KX7.DAT" << 3;
        QTest::newRow("KXR") << "KXR.DAT" << 7;
    }
    void fixedFields()
    {
        QFETCH(QString, name);
        QFETCH(int, box);
        QCOMPARE(QString::fromLatin1(ModelTemplateFileName(UBYTE(box))), name);
        const QByteArray image = Resource(qPrintable(name));
        // This must come before the reads below, which use fixed offsets. A failed QCOMPARE
        // returns from the test function, so an image of the wrong size is never indexed.
        QCOMPARE(image.size(), qsizetype(NV_IMAGE_SIZE));
        const UBYTE* p = Bytes(image);
        QCOMPARE(int(p[0]), 0xB5);
        QCOMPARE(int(p[1]), 0);
        QCOMPARE(int(p[2]), 0xFE);
        QCOMPARE(ReadLE32(p + 8), ULONG(0xFFFFFFFF));
        QCOMPARE(int(p[12]), 1);
        QCOMPARE(int(p[13]), 6);
        QCOMPARE(int(p[14]), 0);
        QCOMPARE(int(p[15]), 0);
        QCOMPARE(ReadLE32(p + 16), ULONG(4));
        QCOMPARE(int(p[52]), 0xFF);
        // Sentinels are numbered from 1 but their offset table starts at 0, hence the n - 1 on one
        // side only.
        for (int n = 1; n <= NV_NUM_SENTINELS; ++n)
            QCOMPARE(ReadLE32(p + NV_SENTINEL_OFFSETS[n - 1]), NVSentinelValue(n));
        // The stored checksum is recomputed over a range that starts at byte 20, so the header
        // bytes compared above need their own checks.
        QCOMPARE(ReadLE32(p + NV_OFS_CHECKSUM), CalcCRCOfRange(p, 20, NV_OFS_CHECKSUM));
        QVERIFY(cScene::TestCheckSum(p, NV_IMAGE_SIZE));
        // A few template values of the format.
        QCOMPARE(int(p[NV_OFS_LAYERS]), 0xFF);         // bank flag
        QCOMPARE(int(p[NV_OFS_SENDS + 4]), 0xFC | 0);  // send 0/0 flags: group, unassigned
        QCOMPARE(int(p[NV_OFS_SENDS + 5]), 0xFF);
        QCOMPARE(int(ReadLE16(p + NV_OFS_LOCAL_PREAMPS)), 0x9C00);
        QCOMPARE(int(p[NV_OFS_CHANNELS + 24 + 3]), 0xFE);  // route flags
        // The gate's key filter: a high-pass at 20 Hz, not 4 Hz of no type.
        QCOMPARE(int(ReadLE16(p + NV_OFS_CHANNELS + 116)), 10699);
        QCOMPARE(int(p[NV_OFS_CHANNELS + 118]), 11);
        QCOMPARE(ReadLE32(p + NV_OFS_MONITOR_BLOCK), ULONG(0xFFFFFFFF));
        QCOMPARE(ReadLE32(p + NV_OFS_MONITOR_BLOCK + 4), ULONG(0xFFFFFFFF));
        QCOMPARE(int(ReadLE16(p + NV_OFS_MIXER_SWITCHES)), 0x1A05);
        QCOMPARE(int(p[NV_OFS_OPTION_FLAGS]), 1);
        QCOMPARE(int(p[NV_OFS_FX]), 2);
        QCOMPARE(int(p[NV_OFS_DIGITAL_SOCKETS]), 0);
        QCOMPARE(int(p[NV_OFS_DIGITAL_SOCKETS + 128]), 3);
        QCOMPARE(int(ReadLE16(p + NV_OFS_AMM_WORD)), 0x0604);
        QCOMPARE(int(ReadLE16(p + NV_OFS_WORD_BEFORE_CUES)), 0x9400);
        // Building the QByteArray from a char pointer stops at the first zero byte, so this checks
        // the text and its terminator but not what follows.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(p + NV_OFS_CONTROL_SETUP + 576)), QByteArray("Tab 1"));
        QCOMPARE(int(ReadLE16(p + NV_OFS_CUES + 2)), 1);  // cue 0 is number 1
        // Tail after the content is the 0xB5 kind's fill.
        QCOMPARE(int(p[NV_OFS_CONTENT_END]), 0xFF);
        // Together with the line above, this samples the first and last byte of the tail, not the
        // bytes between them.
        QCOMPARE(int(p[NV_OFS_CHECKSUM - 1]), 0xFF);
    }

    void loadsAndRewritesExactly_data() { fixedFields_data(); }
    void loadsAndRewritesExactly()
    {
        QFETCH(QString, name);
        QFETCH(int, box);
        const QByteArray image = Resource(qPrintable(name));
        auto scene = std::make_unique<cScene>();
        QVERIFY(LoadModelTemplate(UBYTE(box), *scene));
        QVERIFY(scene->IsValid());
        std::vector<UBYTE> again(NV_IMAGE_SIZE);
        // The image is written from the decoded scene data, not copied from the file. The
        // comparison covers the full image, so fill bytes and checksum must come back exactly too.
        QVERIFY(cScene::WriteImage(scene->Data(), again.data(), again.size()));
        QVERIFY(std::memcmp(again.data(), image.constData(), NV_IMAGE_SIZE) == 0);
    }

    void generatedByteIdentically_data() { fixedFields_data(); }
    void generatedByteIdentically()
    {
        QFETCH(QString, name);
        QFETCH(int, box);
        const QByteArray image = Resource(qPrintable(name));
        std::vector<UBYTE> built(NV_IMAGE_SIZE);
        // Unlike the test above, no scene is loaded here: the builder fills the buffer directly
        // from the box type.
        QVERIFY(BuildModelTemplateImage(UBYTE(box), built.data(), built.size()));
        QVERIFY(std::memcmp(built.data(), image.constData(), NV_IMAGE_SIZE) == 0);
    }

    // A few bytes of each model's template at known offsets, from the
    // standard-role layer banks and input patch of the factory defaults.
    // Layer bank b, strip k: type at 104 + 97b + 1 + 3k, index after it.
    // Channel c's input source: index (16-bit) at 884 + 336c + 24, type at
    // + 26.
    void literalBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        for (const char* file : {"KX5.DAT", "KXR.DAT"})  // DI-5 and KX-R: 16 strips a bank
        {
            const QString f = QString::fromLatin1(file);
            // Worked from the layout above: 104 + 97 * 1 + 1 + 3 * 0 = 202 is the type byte, and
            // 203 the low byte of the index.
            QTest::addRow("%s bank 1 strip 0 is input 16", file) << f << 202 << 1;
            QTest::addRow("%s bank 1 strip 0 index", file) << f << 203 << 16;
            // 104 + 97 * 2 + 1 + 3 * 9 = 326 is the type, so 327 is the index. It holds 42, not 2
            // * 16 + 9 = 41, so strips do not simply count on through the inputs.
            QTest::addRow("%s bank 2 strip 9 is input 42", file) << f << 327 << 42;
            QTest::addRow("%s bank 4 strip 8 is DCA 0", file) << f << 517 << 2;
            // 884 + 336 * 15 + 26 = 5950. Input 15 is the last patched one here, and the row for
            // input 16, 336 bytes further on, checks the other side of that limit.
            QTest::addRow("%s input 15 patched", file) << f << 5950 << 1;
            QTest::addRow("%s input 15 from socket 15", file) << f << 5948 << 15;
            QTest::addRow("%s input 16 unpatched", file) << f << 6286 << 0;
        }
        QTest::newRow("KX6 bank 0 strip 23 is input 23") << "KX6.DAT" << 175 << 23;
        QTest::newRow("KX6 bank 1 strip 0 is input 24") << "KX6.DAT" << 203 << 24;
        QTest::newRow("KX6 bank 3 strip 16 is DCA 0") << "KX6.DAT" << 444 << 2;
        QTest::newRow("KX6 input 23 patched") << "KX6.DAT" << 884 + 23 * 336 + 26 << 1;
        QTest::newRow("KX6 input 24 unpatched") << "KX6.DAT" << 884 + 24 * 336 + 26 << 0;
        QTest::newRow("KX7 bank 0 strip 31 is input 31") << "KX7.DAT" << 199 << 31;
        QTest::newRow("KX7 bank 1 strip 0 is input 32") << "KX7.DAT" << 203 << 32;
        QTest::newRow("KX7 bank 2 strip 24 is DCA 0") << "KX7.DAT" << 371 << 2;
        QTest::newRow("KX7 bank 3 empty") << "KX7.DAT" << 396 << 0;
        QTest::newRow("KX7 input 31 patched") << "KX7.DAT" << 884 + 31 * 336 + 26 << 1;
        for (const char* file : {"KX5.DAT", "KX6.DAT", "KX7.DAT", "KXR.DAT"})
        {
            const QString f = QString::fromLatin1(file);
            // The signal generator a muted 1 kHz sine at -30 dB, the listen
            // trims at 0 dB (mixer switch block at 83064).
            QTest::addRow("%s sig gen 1 kHz low", file) << f << 83064 + 2 << 0x62;
            // The two bytes form 0x8F62, or 36706. That fits 4608 steps per octave above 4 Hz:
            // 4608 * log2(1000 / 4) is about 36706. The gate filter's 10699 for 20 Hz fits the
            // same scale.
            QTest::addRow("%s sig gen 1 kHz high", file) << f << 83064 + 3 << 0x8F;
            QTest::addRow("%s sig gen -30 dB low", file) << f << 83064 + 4 << 0x00;
            // The two bytes form 0x6200, which is 0x1E00 or 30 * 256 below 0x8000. With 0x8000 as
            // 0 dB, that makes 256 steps per dB, and it agrees with the 0x80 high bytes of the
            // trims below.
            QTest::addRow("%s sig gen -30 dB high", file) << f << 83064 + 5 << 0x62;
            QTest::addRow("%s sig gen muted", file) << f << 83064 + 6 << 1;
            QTest::addRow("%s sig gen sine", file) << f << 83064 + 7 << 0;
            QTest::addRow("%s ext in trim 0 dB", file) << f << 83064 + 15 << 0x80;
            QTest::addRow("%s PAFL trim 0 dB", file) << f << 83064 + 19 << 0x80;
            QTest::addRow("%s input 40 from socket 48", file) << f << 884 + 40 * 336 + 24 << 48;
            QTest::addRow("%s input 46 from USB", file) << f << 884 + 46 * 336 + 26 << 3;
        }
    }
    void literalBytes()
    {
        QFETCH(QString, name);
        QFETCH(int, offset);
        QFETCH(int, value);
        const QByteArray image = Resource(qPrintable(name));
        QCOMPARE(image.size(), qsizetype(NV_IMAGE_SIZE));
        // The cast matters where char is signed: 0x8F would otherwise become -113 and not match
        // the expected 143.
        QCOMPARE(int(UBYTE(image[offset])), value);
    }

    void modelsDiffer()
    {
        const QByteArray kx5 = Resource("KX5.DAT");
        const QByteArray kxr = Resource("KXR.DAT");
        const QByteArray kx6 = Resource("KX6.DAT");
        const QByteArray kx7 = Resource("KX7.DAT");
        // DI-5 and KX-R share tables and sockets: nothing differs.
        QCOMPARE(kx5, kxr);
        // Offset 203 alone separates these models: it holds 16, 24 and 32 for KX5, KX6 and KX7.
        QVERIFY(kx5 != kx6);
        QVERIFY(kx6 != kx7);
        // RO-7: 32 inputs patched, DI-5: 16.
        auto ro7 = std::make_unique<cScene>();
        auto di5 = std::make_unique<cScene>();
        QVERIFY(LoadModelTemplate(BOX_TYPE_RO7, *ro7));
        QVERIFY(LoadModelTemplate(BOX_TYPE_DI5, *di5));
        // The same facts seen through the decoded scene. Channel 31 is the last of 32 patched
        // inputs on one model and lies beyond the 16 of the other.
        QCOMPARE(int(ro7->Data().channels[31].inputSource.type), int(ROUTING_TYPE_SOURCE_LOCAL));
        QCOMPARE(int(di5->Data().channels[31].inputSource.type), 0);
        QCOMPARE(int(di5->Data().channels[15].inputSource.index), 15);
        QCOMPARE(int(ro7->Data().layers[0].strips[31].index), 31);
        QCOMPARE(int(di5->Data().layers[4].strips[8].type), 2);
    }

    void otherBoxTypes()
    {
        QVERIFY(ModelTemplateFileName(4) == nullptr);
        // The 0x55 fill shows whether a refused build touched the buffer, since a real image
        // starts with 0xB5.
        std::vector<UBYTE> built(NV_IMAGE_SIZE, 0x55);
        QVERIFY(!BuildModelTemplateImage(4, built.data(), built.size()));
        // Box type 3 is valid, so only the buffer being one byte short can cause this refusal.
        QVERIFY(!BuildModelTemplateImage(3, built.data(), built.size() - 1));
        QCOMPARE(int(built[0]), 0x55);
        auto scene = std::make_unique<cScene>();
        QVERIFY(!LoadModelTemplate(0, *scene));
    }
};

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(tst_modeltemplates)
#include "tst_modeltemplates.moc"
