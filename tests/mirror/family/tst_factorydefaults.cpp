// Factory default state of the four console models in both roles, the
// default-mix and default-send rules, and their installation for the mixer
// configuration.
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "mirror/channels/channeltable.h"
#include "mirror/defaults/factorydefaults.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/library/libraryfactorytables.h"
#include "mirror/recipients/processing/mixerconfigrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "support/logcapture.h"

namespace
{
// Local sockets a box type's own maps mark valid, ascending.
std::vector<int> ValidLocalSockets(UBYTE box)
{
    // A separate mapper with nothing but the box type set, so the expected sockets do not depend
    // on the hub or on the state being built.
    cSocketMapperObject maps;
    maps.SetBoxId(box);
    std::vector<int> out;
    // The ascending order matters: routingTakesTheBuiltModelsSockets expects output k to take
    // entry k of this list.
    for (int s = 0; s <= 58; ++s)
        if (maps.SourceSocketIsValid(ROUTING_TYPE_SOURCE_LOCAL, UWORD(s)))
            out.push_back(s);
    return out;
}

// A name may fill its field without a terminator, so the length search stops after 13 bytes.
std::string Name(const char* field) { return std::string(field, strnlen(field, 13)); }
}  // namespace

// One hub serves the whole run, and its live state is the workspace: SetDefaults overwrites it in
// place. Most tests go through DefaultsOf, which starts from the template and hands back a copy.
// Those that need a prepared state first, such as preamps and layerBanks, fill Live() themselves
// and call SetDefaults directly. The two rule tests work on a state of their own through the
// hooks.
class tst_factorydefaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<cScene> mInitial;
    // Declared after mInitial, from which it is constructed, so that it is destroyed first.
    std::unique_ptr<cKXCMNet2System> mHub;

    // A reference to the hub's own state, not a copy: the next assignment or SetDefaults changes
    // what it shows. A test that compares two results needs the copies from DefaultsOf.
    sNVData& Live() { return mHub->NVData().Data(); }

    // Builds the defaults for one role and model. The live state is put back to the template
    // first, so a result does not depend on the rows that ran before it.
    std::unique_ptr<sNVData> DefaultsOf(UBYTE role, UBYTE box)
    {
        Live() = mInitial->Data();
        // The table is global and derived from the configuration, so it has to follow the state
        // just assigned before SetDefaults runs.
        RebuildChannelTable(Live());
        // QVERIFY expands to a plain return, which a function with a return value cannot contain;
        // the lambda gives it a void scope. On failure only the lambda ends: the test is marked as
        // failed and the copy is still returned.
        [&] { QVERIFY(mHub->SetDefaults(role, box)); }();
        return std::make_unique<sNVData>(Live());
    }

private slots:
    void initTestCase()
    {
        // QtTest runs this once, before the first test. The template is kept unchanged for the
        // whole run, because the tests copy it back into the live state as their starting point.
        mInitial = std::make_unique<cScene>();
        QVERIFY(LoadModelTemplate(BOX_TYPE_RO7, *mInitial));
        RebuildChannelTable(mInitial->Data());
        mHub = std::make_unique<cKXCMNet2System>(*mInitial, nullptr);
        // The hub mirrors a RO-7 whatever model the defaults are built for.
        mHub->SetBoxInfo(BOX_TYPE_RO7, 1, 6, 1, 0, 0);
    }
    void cleanupTestCase()
    {
        // The hub goes first, and then the global table returns to its start contents.
        mHub.reset();
        ResetChannelTable();
    }

    // The columns are the role (0 standard, 1 monitor), the box type and the number of inputs
    // patched to local sockets. The count depends on the model, not on the role.
    void inputPatch_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("patched");
        QTest::newRow("DI-5 standard") << 0 << 1 << 16;
        QTest::newRow("KX-R standard") << 0 << 7 << 16;
        QTest::newRow("ZE-6 standard") << 0 << 2 << 24;
        QTest::newRow("RO-7 standard") << 0 << 3 << 32;
        QTest::newRow("DI-5 monitor") << 1 << 1 << 16;
        QTest::newRow("ZE-6 monitor") << 1 << 2 << 24;
        QTest::newRow("RO-7 monitor") << 1 << 3 << 32;
    }
    void inputPatch()
    {
        QFETCH(int, role);
        QFETCH(int, box);
        QFETCH(int, patched);
        auto d = DefaultsOf(UBYTE(role), UBYTE(box));
        // The check ends at input 39, because in the standard role the last inputs have sources of
        // their own: monitorTalkbackInput finds index 53 on 45 and the USB source on 46.
        for (int i = 0; i < 40; ++i)
        {
            const sNVRouting& r = d->channels[i].inputSource;
            // Input i takes socket i up to the model's count. For a DI-5 these are 0 to 15, and
            // inputs 16 to 39 must have both type and index at 0.
            if (i < patched)
            {
                QCOMPARE(int(r.type), int(ROUTING_TYPE_SOURCE_LOCAL));
                QCOMPARE(int(r.index), i);
            }
            else
            {
                QCOMPARE(int(r.type), 0);
                QCOMPARE(int(r.index), 0);
            }
        }
        // FX returns 64-67 from FX units 0-3.
        for (int u = 0; u < 4; ++u)
        {
            QCOMPARE(int(d->channels[64 + u].inputSource.type), int(ROUTING_TYPE_SOURCE_FX_L));
            QCOMPARE(int(d->channels[64 + u].inputSource.index), u);
            // Slot 32 is the main bus, so the defaults let these FX returns reach the main at
            // level 0x8000 in both roles.
            QCOMPARE(int(d->sends[64 + u][32].level), 0x8000);
        }
    }

    // The last inputs differ by role. Monitor keeps 47 as a channel of its own, while standard
    // links 40/41 to 46/47, so the names checked there are those of left channels.
    void monitorTalkbackInput()
    {
        auto d = DefaultsOf(DEFAULTS_ROLE_MONITOR, BOX_TYPE_RO7);
        QCOMPARE(Name(d->channels[47].name), std::string("TTS"));
        QCOMPARE(d->channels[47].colour.colour, ULONG(0xFFFF00));
        QCOMPARE(int(d->channels[47].colour.flags), 1);
        auto s = DefaultsOf(DEFAULTS_ROLE_STANDARD, BOX_TYPE_RO7);
        QCOMPARE(Name(s->channels[40].name), std::string("ST1"));
        QCOMPARE(Name(s->channels[46].name), std::string("USB"));
        QCOMPARE(int(s->channels[46].inputSource.type), int(ROUTING_TYPE_SOURCE_USB));
        QCOMPARE(int(s->channels[45].inputSource.index), 53);
    }

    void fxSends_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("standard") << 0;
        QTest::newRow("monitor") << 1;
    }
    void fxSends()
    {
        QFETCH(int, role);
        auto d = DefaultsOf(UBYTE(role), BOX_TYPE_RO7);
        // Slots count the mix channels from 72, so 35 to 42 are the FX sends 107 to 114. Sources 0
        // to 87 are the channels below the auxes.
        for (int slot = 35; slot <= 42; ++slot)
            for (int src = 0; src <= 87; ++src)
            {
                const sNVSend& s = d->sends[src][slot];
                // FX return 64 goes with slot 35 and 71 with slot 42, hence the offset of 29. That
                // one send stays unassigned, because an effect fed with its own output would loop.
                const bool own = src >= 64 && src <= 71 && src - 29 == slot;
                QVERIFY2(((s.flags & NV_SEND_FLAG_ASSIGNED) != 0) == !own,
                         qPrintable(QStringLiteral("src %1 slot %2").arg(src).arg(slot)));
                QCOMPARE(int(s.level), 0);
                QCOMPARE(int(s.pan), 37);
                QCOMPARE(int(s.flags & NV_SEND_FLAG_PRE), 0);
            }
    }

    void di5AndKxrAreTheSame_data()
    {
        QTest::addColumn<int>("role");
        QTest::newRow("standard") << 0;
        QTest::newRow("monitor") << 1;
    }
    void di5AndKxrAreTheSame()
    {
        QFETCH(int, role);
        auto di5 = DefaultsOf(UBYTE(role), BOX_TYPE_DI5);
        auto kxr = DefaultsOf(UBYTE(role), BOX_TYPE_KXR);
        // The whole struct is compared byte for byte, so a single field that depended on the box
        // number would fail here.
        QVERIFY(std::memcmp(di5.get(), kxr.get(), sizeof(sNVData)) == 0);
        auto ro7 = DefaultsOf(UBYTE(role), BOX_TYPE_RO7);
        // The RO-7 must differ, or the comparison above would also pass with defaults that ignore
        // the box type.
        QVERIFY(std::memcmp(di5.get(), ro7.get(), sizeof(sNVData)) != 0);
    }

    void stereoLayout()
    {
        auto m = DefaultsOf(DEFAULTS_ROLE_MONITOR, BOX_TYPE_RO7);
        // Words 0 to 3 hold the input pairs. The monitor role links none, so 40 to 47 are eight
        // separate channels there.
        for (int w = 0; w < 4; ++w)
            QCOMPARE(m->mixerConfig.stereo[w], ULONG(0));
        // The auxes are mono from 88 up to a boundary that depends on the role: the first stereo
        // one is 94 in monitor and 92 in standard.
        for (int c = 88; c <= 93; ++c)
            QVERIFY(!StateMixIsStereo(m->mixerConfig.stereo + 4, unsigned(c)));
        QVERIFY(StateMixIsStereo(m->mixerConfig.stereo + 4, 94));

        auto s = DefaultsOf(DEFAULTS_ROLE_STANDARD, BOX_TYPE_RO7);
        QCOMPARE(s->mixerConfig.stereo[0], ULONG(0x00F00000));  // pairs 20-23: inputs 40/41 to 46/47
        for (int c = 88; c <= 91; ++c)
            QVERIFY(!StateMixIsStereo(s->mixerConfig.stereo + 4, unsigned(c)));
        QVERIFY(StateMixIsStereo(s->mixerConfig.stereo + 4, 92));
        QVERIFY(StateMixIsStereo(s->mixerConfig.stereo + 4, 104));
        QVERIFY(StateMixIsStereo(s->mixerConfig.stereo + 4, 106));   // slot 34
        QVERIFY(!StateMixIsStereo(s->mixerConfig.stereo + 4, 107));  // FX sends mono
    }

    void preamps_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::newRow("local 5") << 1 << 5;
        QTest::newRow("link port 7") << 2 << 7;
        QTest::newRow("I/O port 127") << 4 << 127;
        QTest::newRow("USB: no preamp") << 3 << 5;
    }
    // The socket routed in monitorBlock.routes[4] keeps its preamp settings through SetDefaults,
    // while the other preamps are reset. Each row routes a different kind of socket there.
    void preamps()
    {
        QFETCH(int, kind);
        QFETCH(int, index);
        // DefaultsOf would not do here: it reloads the template before building, which would wipe
        // the preamps and the route prepared below.
        Live() = mInitial->Data();
        sNVData& d = Live();
        // All three fields are made non-zero, so that a reset entry and a kept one cannot look
        // alike.
        for (sNVPreamp& p : d.localPreamps)
            p = sNVPreamp{0x1234, 1, 1};
        for (sNVPreamp& p : d.linkPreamps)
            p = sNVPreamp{0x1234, 1, 1};
        for (sNVPreamp& p : d.ioPreamps)
            p = sNVPreamp{0x1234, 1, 1};
        d.monitorBlock.routes[4] = sNVRouting{UWORD(index), UBYTE(kind), 0};
        QVERIFY(mHub->SetDefaults(0, BOX_TYPE_RO7));
        // Points into one of the three tables of the live state, or is null for a kind without
        // preamps, such as USB. With null no entry matches, so the whole of each table must be
        // reset.
        const sNVPreamp* kept = GetPreampForSocket(d, ULONG(kind), ULONG(index));
        int keptCount = 0;
        auto check = [&](const sNVPreamp* table, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                // Compared by address: all entries started with the same content, so the position
                // alone tells which one should have been kept.
                if (&table[i] == kept)
                {
                    ++keptCount;
                    QCOMPARE(int(table[i].gain), 0x1234);
                    QCOMPARE(int(table[i].phantom), 1);
                }
                else
                {
                    QCOMPARE(int(table[i].gain), 0x9C00);
                    QCOMPARE(int(table[i].phantom), 0);
                    QCOMPARE(int(table[i].pad), 0);
                }
            }
        };
        check(d.localPreamps, NV_NUM_LOCAL_PREAMPS);
        check(d.linkPreamps, NV_NUM_LINK_PREAMPS);
        check(d.ioPreamps, NV_NUM_IO_PREAMPS);
        // Confirms that the kept entry was met exactly once. Without the count, a pointer outside
        // the three tables would let the loops pass unnoticed.
        QCOMPARE(keptCount, kept ? 1 : 0);
    }

    void switchWordZero()
    {
        for (UBYTE role : {0, 1})
        {
            auto d = DefaultsOf(role, BOX_TYPE_ZE6);
            // The state is serialised and then read at its image offsets, which checks the place
            // and byte order of the switch words as well as their values.
            std::vector<UBYTE> image(NV_IMAGE_SIZE);
            QVERIFY(cScene::WriteImage(*d, image.data(), image.size()));
            QCOMPARE(int(ReadLE16(image.data() + NV_OFS_MIXER_SWITCHES)), 0x1A05);
            // 0xEC and 0xE4 differ in one bit, 0x08, which is set in the standard role and clear
            // in monitor.
            QCOMPARE(int(image[NV_OFS_MIXER_SWITCHES + 24]), role == 0 ? 0xEC : 0xE4);
            QCOMPARE(int(d->monitorWord), 500);
            QCOMPARE(QByteArray(d->fx[0].name), QByteArray("EMT 250"));
            QCOMPARE(int(d->fx[2].progType), role == 0 ? 35 : 4);
            QCOMPARE(int(d->fx[5].level150), 0x7C00);
        }
    }

    void otherBoxTypesRefused_data()
    {
        QTest::addColumn<int>("box");
        // The accepted box types are 1, 2, 3 and 7. The rows take the numbers between and next to
        // them, and the largest byte.
        for (int b : {0, 4, 5, 6, 8, 255})
            QTest::newRow(qPrintable(QString::number(b))) << b;
    }
    void otherBoxTypesRefused()
    {
        QFETCH(int, box);
        Live() = mInitial->Data();
        // Taken before the calls: a refusal must come before anything is written, so the state has
        // to stay identical in every byte.
        auto before = std::make_unique<sNVData>(Live());
        LogCapture log;
        QVERIFY(!mHub->SetDefaults(0, UBYTE(box)));
        QVERIFY(!mHub->SetDefaults(1, UBYTE(box)));
        QVERIFY(std::memcmp(before.get(), &Live(), sizeof(sNVData)) == 0);
        QVERIFY(log.contains(QStringLiteral("Unexpected box type")));
        // The routing builder is also called by itself, since it has to refuse the box type
        // without relying on SetDefaults.
        QVERIFY(!BuildDefaultRouting(0, UBYTE(box), Live()));
        QVERIFY(std::memcmp(before.get(), &Live(), sizeof(sNVData)) == 0);
    }

    // The outputs follow the sockets of the model being built, not those of
    // the console the hub mirrors (a RO-7 here).
    void routingTakesTheBuiltModelsSockets_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("DI-5") << 1;
        QTest::newRow("ZE-6") << 2;
        QTest::newRow("RO-7") << 3;
    }
    void routingTakesTheBuiltModelsSockets()
    {
        QFETCH(int, box);
        // A precondition for the DI-5 and ZE-6 rows: if the hub mirrored the model being built,
        // sockets taken from the wrong mapper would go unnoticed.
        QCOMPARE(int(mHub->SocketMapper().GetBoxId()), int(BOX_TYPE_RO7));
        auto d = DefaultsOf(0, UBYTE(box));
        const std::vector<int> sockets = ValidLocalSockets(UBYTE(box));
        // Outputs take the valid sockets in order until the list ends; from there on they have
        // type 0, that is, no source.
        for (size_t k = 0; k < NV_NUM_IO_SINKS; ++k)
        {
            const sNVRouting& r = d->ioSinks[k];
            if (k < sockets.size())
            {
                QCOMPARE(int(r.type), int(ROUTING_TYPE_SOURCE_LOCAL));
                QCOMPARE(int(r.index), sockets[k]);
            }
            else
            {
                QCOMPARE(int(r.type), 0);
            }
        }
        // Makes sure the row can tell the models apart. With equal lists, sockets taken from the
        // hub's own model would pass too.
        if (box != BOX_TYPE_RO7)
            QVERIFY(sockets != ValidLocalSockets(BOX_TYPE_RO7));
    }

    void sendRule_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("flags");  // the low two bits after the rule, starting from 0xFF
        // Bit 0 is the pre flag and bit 1 the assigned flag. Starting from 0xFF, a result of 0xFE
        // is assigned but not pre, 0xFC is neither, and 0xFF keeps both. The upper six bits must
        // survive in each case.
        QTest::newRow("group") << 0 << 3 << 5 << 2 << 0x8000 << 0xFC;
        QTest::newRow("aux standard") << 0 << 4 << 5 << 16 << 0 << 0xFF;
        QTest::newRow("aux monitor") << 1 << 4 << 5 << 16 << 0 << 0xFE;
        QTest::newRow("main standard") << 0 << 5 << 5 << 32 << 0 << 0xFE;
        QTest::newRow("main monitor") << 1 << 5 << 5 << 32 << 0x8000 << 0xFC;
        QTest::newRow("matrix") << 0 << 6 << 90 << 43 << 0 << 0xFE;
        QTest::newRow("FX send") << 0 << 7 << 5 << 35 << 0 << 0xFE;
        // Return 66 belongs to slot 66 - 29 = 37, so the assignment is withheld here and given for
        // slot 36 in the next row.
        QTest::newRow("FX return into own send") << 0 << 7 << 66 << 37 << 0 << 0xFC;
        QTest::newRow("FX return into other send") << 0 << 7 << 66 << 36 << 0 << 0xFE;
        QTest::newRow("other type") << 0 << 8 << 5 << 34 << 0 << 0xFC;
    }
    void sendRule()
    {
        QFETCH(int, role);
        QFETCH(int, type);
        QFETCH(int, source);
        QFETCH(int, slot);
        QFETCH(int, level);
        QFETCH(int, flags);
        auto d = std::make_unique<sNVData>();
        // No row expects this level or this pan, so the comparisons pass only if the rule has
        // written both fields.
        d->sends[source][slot] = sNVSend{0x1111, 0, 0xFF, 0};
        // Through the hook the mixer configuration uses.
        QVERIFY(MixResetHooks().setDefaultSend != nullptr);
        MixResetHooks().setDefaultSend(*d, UBYTE(role), UBYTE(source), UBYTE(slot), UBYTE(type), true);
        QCOMPARE(int(d->sends[source][slot].level), level);
        QCOMPARE(int(d->sends[source][slot].pan), 37);
        QCOMPARE(int(d->sends[source][slot].flags), flags);
    }

    // Layer banks as "type:first-last" runs per bank ('|' between banks);
    // "0:n" is n empty strips.
    void layerBanks_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("banks");
        // The standard role lists 42, 44 and 46 but not 41, 43, 45 or 47, because those are the
        // right halves of linked pairs and have no channel. The monitor rows list 32 to 47 in
        // full.
        QTest::newRow("DI-5 standard")
            << 0 << 1
            << "1:0-15|1:16-31|1:32-40,1:42,1:44,1:46,1:64-67|1:88-95,1:72-75,1:107-110|1:104,1:115-117,0:4,2:0-7|";
        QTest::newRow("DI-5 monitor") << 1 << 1 << "1:0-15|1:16-31|1:32-47|0:12,1:64-67|1:88-99,1:107-110|0:8,2:0-7";
        QTest::newRow("ZE-6 standard")
            << 0 << 2
            << "1:0-23|1:24-40,1:42,1:44,1:46,1:64-67|1:88-95,1:72-75,1:107-110,0:4,1:104,1:115-117|0:16,2:0-7||";
        QTest::newRow("ZE-6 monitor") << 1 << 2 << "1:0-23|1:24-47|1:88-99,1:107-110,0:4,1:64-67|0:16,2:0-7||";
        QTest::newRow("RO-7 standard")
            << 0 << 3 << "1:0-31|1:32-40,1:42,1:44,1:46,1:64-67|1:88-95,1:72-75,1:107-110,0:4,1:104,1:115-117,2:0-7|||";
        QTest::newRow("RO-7 monitor") << 1 << 3 << "1:0-31|1:32-47,1:64-67|1:88-99,1:107-110,0:8,2:0-7|||";
    }
    void layerBanks()
    {
        QFETCH(int, role);
        QFETCH(int, box);
        QFETCH(QString, banks);
        Live() = mInitial->Data();
        // The strips are filled with a flag of 7, which is never expected below. A strip that the
        // defaults fail to write is noticed this way, including one that should be empty.
        for (auto& bank : Live().layers)
        {
            bank.flag = 0x5A;
            for (auto& s : bank.strips)
                s = sNVLayerStrip{1, 9, 7};
        }
        RebuildChannelTable(Live());
        QVERIFY(mHub->SetDefaults(UBYTE(role), UBYTE(box)));
        const QStringList perBank = banks.split('|');
        // The notation describes six banks. Should there be more, the b < 6 condition below leaves
        // their expected strips empty.
        QCOMPARE(perBank.size(), 6);
        for (int b = 0; b < NV_NUM_LAYER_BANKS; ++b)
        {
            std::vector<std::pair<int, int>> expected;  // (type, index)
            if (b < 6 && !perBank[b].isEmpty())
                for (const QString& run : perBank[b].split(','))
                {
                    const int type = run.section(':', 0, 0).toInt();
                    const QString range = run.section(':', 1);
                    const int first = range.section('-', 0, 0).toInt();
                    // A run of one channel has no dash, so its last channel is its first: "1:42"
                    // gives just 42.
                    const int last = range.contains('-') ? range.section('-', 1).toInt() : first;
                    // For type 0 the number is a count and not a channel. In the ZE-6 standard
                    // row, 8 + 4 + 4 channels followed by "0:4" put channel 104 on strip 20.
                    if (type == 0)
                        expected.insert(expected.end(), size_t(first), {0, 0});
                    else
                        for (int i = first; i <= last; ++i)
                            expected.emplace_back(type, i);
                }
            // Checked before the resize, which would silently cut off an expected list that is too
            // long.
            QVERIFY(int(expected.size()) <= NV_NUM_LAYER_STRIPS);
            expected.resize(NV_NUM_LAYER_STRIPS, {0, 0});
            const sNVLayerBank& bank = Live().layers[b];
            QCOMPARE(int(bank.flag), 0x5A);  // the bank flag is not the template's
            for (int k = 0; k < NV_NUM_LAYER_STRIPS; ++k)
            {
                // The strip flag must have been cleared from the 7 set above, even where type and
                // index happen to match.
                QVERIFY2(int(bank.strips[k].type) == expected[size_t(k)].first &&
                             int(bank.strips[k].index) == expected[size_t(k)].second && bank.strips[k].flag == 0,
                         qPrintable(QStringLiteral("bank %1 strip %2: %3:%4")
                                        .arg(b)
                                        .arg(k)
                                        .arg(bank.strips[k].type)
                                        .arg(bank.strips[k].index)));
            }
        }
    }

    // FX units 0 to 3 take the first 150 bytes of the factory FX library of
    // the same name, and that library is of the unit's program.
    void fxPresetsFromFactoryLibraries_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("standard 0") << 0 << 0 << 4 << "EMT 250";
        QTest::newRow("standard 1") << 0 << 1 << 2 << "Hall 480";
        QTest::newRow("standard 2") << 0 << 2 << 35 << "Stereo Tap Vocal";
        QTest::newRow("standard 3") << 0 << 3 << 9 << "ADT Classic";
        QTest::newRow("monitor 1") << 1 << 1 << 4 << "EMT 250";
        QTest::newRow("monitor 3") << 1 << 3 << 4 << "EMT 250";
    }
    void fxPresetsFromFactoryLibraries()
    {
        QFETCH(int, role);
        QFETCH(int, unit);
        QFETCH(int, program);
        QFETCH(QString, name);
        auto d = DefaultsOf(UBYTE(role), BOX_TYPE_RO7);
        const sNVFX& fx = d->fx[unit];
        QCOMPARE(int(fx.progType), program);
        QCOMPARE(QString::fromLatin1(fx.name), name);
        QCOMPARE(int(fx.level150), 0x7C00);
        QCOMPARE(int(fx.level152), 0x7C00);
        const UBYTE* library = nullptr;
        // The search ends at the first library whose name matches. A library image holds its
        // program in byte 1 and its name from byte 2.
        for (int i = 0; i < GetFactoryLibraryCount() && !library; ++i)
            if (QString::fromLatin1(reinterpret_cast<const char*>(GetFactoryLibrary(i) + 2)) == name)
                library = GetFactoryLibrary(i);
        QVERIFY(library);
        QCOMPARE(int(library[1]), program);
        sNVFX expected{};
        // The raw library bytes are decoded into a struct of the same type as the unit, so that
        // the parameters can be compared directly. Name, program and levels are left out of the
        // comparison, as they have been checked above.
        QVERIFY(DeserialiseFX(library, NV_FX_IMAGE_SIZE, expected));
        QVERIFY(std::memcmp(fx.params, expected.params, sizeof fx.params) == 0);
    }

    void mixRuleHook()
    {
        QVERIFY(MixResetHooks().setDefaultMix != nullptr);
        auto d = std::make_unique<sNVData>();
        // Starts with the pre flag alone, so the result shows both changes: pre is cleared and
        // assigned is set.
        d->sends[0][17].flags = NV_SEND_FLAG_PRE;
        MixResetHooks().setDefaultMix(*d, 1, 17, 4);  // aux 89 in the monitor role
        // The rule by itself makes the aux stereo. This is the state right after the rule and not
        // what SetDefaults ends with: for a RO-7 in the monitor role, stereoLayout finds 88 to 93
        // mono.
        QVERIFY(StateMixIsStereo(d->mixerConfig.stereo + 4, 89));
        QCOMPARE(int(d->channels[89].sendSource), 3);
        QCOMPARE(int(d->sends[89][32].level), 0x8000);
        QCOMPARE(int(d->sends[0][17].flags), int(NV_SEND_FLAG_ASSIGNED));
        // Checks the upper end of the sources: 87 is still assigned to the aux, and 88, the first
        // aux, is not.
        QCOMPARE(int(d->sends[87][17].flags), int(NV_SEND_FLAG_ASSIGNED));
        QCOMPARE(int(d->sends[88][17].flags), 0);  // auxes do not feed auxes
    }
};

QTEST_MAIN(tst_factorydefaults)
#include "tst_factorydefaults.moc"
