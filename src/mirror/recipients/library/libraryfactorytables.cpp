/*
 * Turns two compact row tables into full library records, one set for channel presets and one for
 * FX libraries. A row holds little more than a type or program number and a name; the builders add
 * the content, partly here (permissions, input patches, record layout) and partly through the
 * FillFactory functions, which choose settings by name. The public look-ups check the index, then
 * reach the records through Presets or FXLibraries, which build their own set on the first valid
 * request. Callers get pointers into these shared records, so they must neither free nor change
 * them.
 */
#include "mirror/recipients/library/libraryfactorytables.h"

#include <array>
#include <cstring>
#include <memory>

#include "mirror/fx/fxtables.h"
#include "mirror/recipients/library/factorypresetcontent.h"
#include "mirror/sockets/routingtype.h"

namespace
{

// The name is more than a label: BuildPresets also uses it to choose the content. An input patch
// row renamed from "USB" to something unknown, for instance, would be built with local sockets. A
// row's position matters as well, because it is the index callers ask for.
struct sPresetRow
{
    eLibraryType type;
    const char* name;
    bool versioned;  // carries version 1.2.0.0 and format word 4
};

// In table order; the preset index is the row number.
constexpr sPresetRow kPresetRows[kFactoryPresetCount] = {
    {LIB_TYPE_PREAMP_MODEL, "No Model", false},
    {LIB_TYPE_PREAMP_MODEL, "Tube Stage", false},

    {LIB_TYPE_GATE, "Slow", true},
    {LIB_TYPE_GATE, "Fast", true},
    {LIB_TYPE_GATE, "Noise", true},
    {LIB_TYPE_GATE, "Drum", true},

    {LIB_TYPE_PEQ, "Kick Drum 1", true},
    {LIB_TYPE_PEQ, "Kick Drum 2", true},
    {LIB_TYPE_PEQ, "Snare Drum 1", true},
    {LIB_TYPE_PEQ, "Snare Drum 2", true},
    {LIB_TYPE_PEQ, "Bass Acoustic", true},
    {LIB_TYPE_PEQ, "Bass Electric 1", true},
    {LIB_TYPE_PEQ, "Bass Electric 2", true},
    {LIB_TYPE_PEQ, "Guitar Aco 1", true},
    {LIB_TYPE_PEQ, "Guitar Aco 2", true},
    {LIB_TYPE_PEQ, "Guitar Elec 1", true},
    {LIB_TYPE_PEQ, "Guitar Elec 2", true},
    {LIB_TYPE_PEQ, "Keyboard 1", true},
    {LIB_TYPE_PEQ, "Keyboard 2", true},
    {LIB_TYPE_PEQ, "Horn", true},
    {LIB_TYPE_PEQ, "String 1", true},
    {LIB_TYPE_PEQ, "String 2", true},
    {LIB_TYPE_PEQ, "Stomp", true},
    {LIB_TYPE_PEQ, "Vocal", true},
    {LIB_TYPE_PEQ, "Vocal Male", true},
    {LIB_TYPE_PEQ, "Vocal Female", true},
    {LIB_TYPE_PEQ, "Vocal Choir", true},
    {LIB_TYPE_PEQ, "Vocal Speech", true},

    {LIB_TYPE_GEQ, "Constant-Q", false},
    {LIB_TYPE_GEQ, "Proportional-Q", false},
    {LIB_TYPE_GEQ, "Digi-GEQ", false},
    {LIB_TYPE_GEQ, "Hybrid", false},

    {LIB_TYPE_COMPRESSOR, "Manual Peak", false},
    {LIB_TYPE_COMPRESSOR, "Manual RMS", false},
    {LIB_TYPE_COMPRESSOR, "Ducker Mode", false},
    {LIB_TYPE_COMPRESSOR, "Opto", false},
    {LIB_TYPE_COMPRESSOR, "16T", false},
    {LIB_TYPE_COMPRESSOR, "16VU", false},
    {LIB_TYPE_COMPRESSOR, "PeakLimiter76", false},
    {LIB_TYPE_COMPRESSOR, "Mighty", false},
    {LIB_TYPE_COMPRESSOR, "OptTronik", false},
    {LIB_TYPE_COMPRESSOR, "Bus", false},
    {LIB_TYPE_COMPRESSOR, "Pk - Gentle", true},
    {LIB_TYPE_COMPRESSOR, "Pk - Heavy", true},
    {LIB_TYPE_COMPRESSOR, "Pk - Limit", true},
    {LIB_TYPE_COMPRESSOR, "Pk - Bass Guitar", true},
    {LIB_TYPE_COMPRESSOR, "RMS - Vocal", true},

    {LIB_TYPE_INPUT_CHANNEL, "Vocal Speech", true},
    {LIB_TYPE_INPUT_CHANNEL, "Vocal Choir", true},
    {LIB_TYPE_INPUT_CHANNEL, "Vocal", true},
    {LIB_TYPE_INPUT_CHANNEL, "String", true},
    {LIB_TYPE_INPUT_CHANNEL, "Keys", true},
    {LIB_TYPE_INPUT_CHANNEL, "Horn", true},
    {LIB_TYPE_INPUT_CHANNEL, "Electric Guitar", true},
    {LIB_TYPE_INPUT_CHANNEL, "Acoustic Guitar", true},
    {LIB_TYPE_INPUT_CHANNEL, "Drum Tom", true},
    {LIB_TYPE_INPUT_CHANNEL, "Drum Snare", true},
    {LIB_TYPE_INPUT_CHANNEL, "Drum OverHead", true},
    {LIB_TYPE_INPUT_CHANNEL, "Drum Kick", true},
    {LIB_TYPE_INPUT_CHANNEL, "Drum HiHat", true},
    {LIB_TYPE_INPUT_CHANNEL, "Electric Bass", true},
    {LIB_TYPE_INPUT_CHANNEL, "Acoustic Bass", true},
    {LIB_TYPE_INPUT_CHANNEL, "DI Box +48v", true},
    {LIB_TYPE_INPUT_CHANNEL, "Line Level Input", true},
    {LIB_TYPE_INPUT_CHANNEL, "Microphone Input", true},

    {LIB_TYPE_USER_PERMISSIONS, "Allow All", false},
    {LIB_TYPE_USER_PERMISSIONS, "Block All", false},
    {LIB_TYPE_USER_PERMISSIONS, "Standard", false},
    {LIB_TYPE_USER_PERMISSIONS, "Basic", false},
    {LIB_TYPE_USER_PERMISSIONS, "Pellow", false},

    {LIB_TYPE_INPUT_PATCH, "Local", false},
    {LIB_TYPE_INPUT_PATCH, "Tovel", false},
    {LIB_TYPE_INPUT_PATCH, "USB", false},
    {LIB_TYPE_INPUT_PATCH, "I/O Port", false},
};

// The program number goes into the record and, for levels and parameters, also decides the
// content. FillFactoryFXParams looks at the name too, so changing a name can change the sound
// settings of that library.
struct sFXRow
{
    int program;
    const char* name;  // at most 18 characters
};

// Ordered by name.
constexpr sFXRow kFXRows[kFactoryFXLibraryCount] = {
    {9, "ADT 2Trk Vox"},
    {9, "ADT Choral Dly"},
    {9, "ADT Classic"},
    {9, "ADT EkoChorus"},
    {3, "Arena 1"},
    {3, "Arena 2"},
    {28, "Bass fix"},
    {34, "BBD Lofi Stutter"},
    {34, "BBD Long Delay"},
    {34, "BBD Thick Guitar"},
    {34, "BBD Vocal"},
    {13, "BEWARE Infra"},
    {3, "Chamber Large"},
    {3, "Chamber Mid"},
    {3, "Chamber Small"},
    {8, "Chorus Bright"},
    {8, "Chorus Classic"},
    {8, "Chorus Deep"},
    {21, "DeEsser Female"},
    {21, "DeEsser Hard"},
    {21, "DeEsser Male"},
    {21, "DeEsser Medium"},
    {28, "DynEQ flat"},
    {36, "Echo Evolving"},
    {36, "Echo Slapback"},
    {36, "Echo Wall"},
    {0, "Empty Rack"},
    {4, "EMT + Echo"},
    {4, "EMT 250"},
    {4, "EMT HF Vocal"},
    {4, "EMT Large"},
    {4, "EMT Live"},
    {7, "Flange Classic"},
    {7, "Flange Hard"},
    {7, "Flange Jangle"},
    {7, "Flange Space"},
    {14, "Gate Echo"},
    {14, "Gate RevPan"},
    {14, "Gate Short"},
    {14, "Gated Big Pan"},
    {14, "Gated Drum Big"},
    {14, "Gated Drums Sml"},
    {14, "Gated Kick"},
    {14, "Gated Rev"},
    {14, "Gated Snare"},
    {14, "Gated Vocal"},
    {30, "Guitar Cntrl"},
    {28, "Guitar fix"},
    {2, "Hall 480"},
    {3, "Hall 481 Live"},
    {3, "Hall 482 Live"},
    {3, "Hall Brass"},
    {3, "Hall Bright"},
    {3, "Hall Choral HF"},
    {3, "Hall Drums"},
    {3, "Hall Echo"},
    {3, "Hall Large"},
    {3, "Hall Massive"},
    {3, "Hall Medium"},
    {3, "Hall Natural Small"},
    {3, "Hall Small Vocal"},
    {3, "Hall Small/Stage"},
    {3, "Hall Strings"},
    {3, "Hall Wide Large"},
    {3, "Hall Wide Small"},
    {30, "Honky Bass"},
    {29, "IEM Glue"},
    {30, "IEM Help"},
    {29, "Keys Helper"},
    {28, "Kick help"},
    {29, "Kit Destress"},
    {13, "Lost Fundamental"},
    {30, "Mix Tighten"},
    {30, "Multi3Flat"},
    {29, "Multi4Flat"},
    {28, "Off Mic Boost"},
    {2, "Overheads"},
    {16, "Phaser Classic"},
    {16, "Phaser Manual"},
    {16, "Phaser Spatial"},
    {2, "Plate Big Echo"},
    {2, "Plate Bright"},
    {2, "Plate Gold Dly'd"},
    {2, "Plate Gold US"},
    {2, "Plate Medium"},
    {2, "Plate Perc"},
    {2, "Plate Small Space"},
    {2, "Plate Snare"},
    {2, "Plate Vocal"},
    {2, "Plate Vocal F"},
    {5, "Room KickBox"},
    {5, "Room Large"},
    {5, "Room Live Drums"},
    {5, "Room PianoBar"},
    {5, "Room Small"},
    {2, "Room Speech"},
    {2, "Slap Reverse"},
    {2, "Slap Verb"},
    {35, "Stereo Tap Basic"},
    {35, "Stereo Tap Kraft"},
    {35, "Stereo Tap Long"},
    {35, "Stereo Tap Shimmer"},
    {35, "Stereo Tap Slap"},
    {35, "Stereo Tap Vocal"},
    {35, "Stereo Tap Wide"},
    {12, "SymphonicStrings"},
    {12, "SymphonicVox"},
    {29, "Voc Fix it"},
    {29, "Vocal"},
    {28, "Vocal fix"},
};

// The FX unit setting byte of every factory FX record.
constexpr UBYTE kFactoryFXUnitSetting = 1;
// Name field of an FX record: bytes 2-20.
constexpr size_t kFXNameOffset = 2;
// The copy takes at most 18 characters, into bytes 2-19, so byte 20 keeps its zero as the
// terminator.
constexpr size_t kFXNameField = 19;
// The 48 parameter words take 96 bytes from here, bytes 22-117. Nothing writes bytes 118-149,
// which stay zero up to the wet level.
constexpr size_t kFXParamsOffset = 22;
// The two levels at the record's end.
constexpr size_t kFXWetOffset = 150;
// Two bytes from here end exactly at the 154-byte record size, so no field can be added behind
// this one without changing that size.
constexpr size_t kFXDryOffset = 152;

// Builds the records on the heap and passes ownership to the caller. Row i becomes record i, so
// the row table must have a real entry for every index below kFactoryPresetCount: a missing row
// would be zero-filled by the language and bring a null name into the string calls below.
std::unique_ptr<std::array<sLibrary, kFactoryPresetCount>> BuildPresets()
{
    auto presets = std::make_unique<std::array<sLibrary, kFactoryPresetCount>>();
    for (int i = 0; i < kFactoryPresetCount; ++i)
    {
        const sPresetRow& row = kPresetRows[i];
        sLibrary& lib = (*presets)[size_t(i)];
        // The clear gives every field that no branch below sets a defined value of zero. It also
        // supplies the end of the name, because strncpy adds no terminator when it fills its whole
        // limit.
        std::memset(&lib, 0, sizeof lib);
        // Rows without the flag keep version and format at the zeros of the clear.
        if (row.versioned)
        {
            lib.major = 1;
            lib.minor = 2;
            lib.format = 4;
        }
        lib.type = row.type;
        std::strncpy(lib.name, row.name, sizeof lib.name - 1);
        switch (row.type)
        {
            case LIB_TYPE_USER_PERMISSIONS:
                // "Block All" grants nothing; every other preset starts from all
                // rights so that applying one never locks a user out.
                for (ULONG& w : lib.data.permissions)
                    w = std::strcmp(row.name, "Block All") == 0 ? 0u : 0xFFFFFFFFu;
                break;
            case LIB_TYPE_INPUT_PATCH:
            {
                // Input i from socket i of the preset's socket kind.
                UBYTE kind = ROUTING_TYPE_SOURCE_LOCAL;
                // "Local" has no test of its own: a name that matches none of these keeps the
                // local kind set above.
                if (std::strcmp(row.name, "Tovel") == 0)
                    kind = ROUTING_TYPE_SOURCE_TOVEL;
                else if (std::strcmp(row.name, "USB") == 0)
                    kind = ROUTING_TYPE_SOURCE_USB;
                else if (std::strcmp(row.name, "I/O Port") == 0)
                    kind = ROUTING_TYPE_SOURCE_IOPORT;
                // The route number doubles as the socket number, counted from 0. In the "USB"
                // preset, route 5 becomes socket 5 of the USB kind, with the last field 0.
                for (int r = 0; r < LIB_NUM_PATCH_ROUTES; ++r)
                    lib.data.patch[r] = sNVRouting{UWORD(r), kind, 0};
                break;
            }
            // Preamp model, gate, PEQ, GEQ, compressor and input channel rows all come here. So
            // would a row of a newly added type, which therefore needs a case of its own unless
            // its data is a channel strip.
            default: FillFactoryChannelPreset(row.type, row.name, lib.data.channel); break;
        }
    }
    return presets;
}

using tFXRecord = std::array<UBYTE, kFactoryFXRecordSize>;

// Writes each record as raw bytes at fixed offsets instead of filling a struct, so the result has
// the same layout on every platform. The recipient later parses these bytes with DeserialiseFX,
// and the offsets used here must stay in step with that parser.
std::unique_ptr<std::array<tFXRecord, kFactoryFXLibraryCount>> BuildFXLibraries()
{
    auto records = std::make_unique<std::array<tFXRecord, kFactoryFXLibraryCount>>();
    for (int i = 0; i < kFactoryFXLibraryCount; ++i)
    {
        const sFXRow& row = kFXRows[i];
        UBYTE* r = (*records)[size_t(i)].data();
        // Bytes that no step below writes, such as byte 21 and the tail of a short name, depend on
        // this clear for their zero.
        std::memset(r, 0, kFactoryFXRecordSize);
        r[0] = kFactoryFXUnitSetting;
        // The program numbers in the table run from 0 to 36, so the narrowing to one byte loses
        // nothing.
        r[1] = UBYTE(row.program);
        std::strncpy(reinterpret_cast<char*>(r + kFXNameOffset), row.name, kFXNameField - 1);
        UWORD wet = 0, dry = 0;
        FactoryFXLevels(row.program, wet, dry);
        // Multi-byte values are stored low byte first whatever the host's byte order: a word
        // 0x8000 becomes the bytes 00 80.
        WriteLE16(r + kFXWetOffset, wet);
        WriteLE16(r + kFXDryOffset, dry);
        // The flanger, delay, dynamic-EQ and multiband libraries have
        // settings of their own; every other word holds its program's
        // neutral value.
        UWORD params[FX_RACK_PARAM_COUNT];
        // The array is not initialised here, so the loop below relies on this call filling all 48
        // words. The result only tells whether the name has settings of its own; the neutral words
        // are written either way, which is why it can be ignored.
        FillFactoryFXParams(row.program, row.name, params);
        // Word p goes to byte 22 + 2p: word 0 to bytes 22-23, word 47 to bytes 116-117.
        for (int p = 0; p < FX_RACK_PARAM_COUNT; ++p)
            WriteLE16(r + kFXParamsOffset + 2 * size_t(p), params[p]);
    }
    return records;
}

// The language initialises a function-local static once and makes other threads wait meanwhile, so
// two simultaneous first calls still build one set. After that the records are only read, which
// needs no lock.
const std::array<sLibrary, kFactoryPresetCount>& Presets()
{
    static const auto presets = BuildPresets();
    return *presets;
}

// Has its own static, so asking for a preset does not build the FX records, nor the other way
// round.
const std::array<tFXRecord, kFactoryFXLibraryCount>& FXLibraries()
{
    static const auto records = BuildFXLibraries();
    return *records;
}

}  // namespace

// The range test must stay ahead of the cast: a negative index turned into size_t would become a
// huge one. It also lets a bad index return without building the table.
const sLibrary* LibPreset_GetFactoryPreset(int index)
{
    if (index < 0 || index >= kFactoryPresetCount)
        return nullptr;
    return &Presets()[size_t(index)];
}

int LibPreset_GetFactoryPresetCount() { return kFactoryPresetCount; }

// The pointer carries no length; a reader has to know that kFactoryFXRecordSize bytes are behind
// it.
const UBYTE* GetFactoryLibrary(int index)
{
    if (index < 0 || index >= kFactoryFXLibraryCount)
        return nullptr;
    return FXLibraries()[size_t(index)].data();
}

int GetFactoryLibraryCount() { return kFactoryFXLibraryCount; }
