/*
 * Holds the fixed tables of the effect programs and the lookups over them. The tables are built at
 * compile time from short lists, so whatever a list does not name stays zero, and nothing changes
 * them at run time. A lookup goes from program type and slot to an entry, and the entry's
 * parameter type then selects the row with the name, range and unit code. The first slots of a
 * program sit in its own row, the later ones in a separate extension table. Numbers outside a
 * table get a fallback answer instead of a read past its end.
 */
#include "mirror/fx/fxtables.h"

#include "protocol/wire/log.h"

#include <array>
#include <initializer_list>

namespace
{

// ---- Parameter types -------------------------------------------------------

constexpr const char* kParamTypeNames[IFX_PARAM_TYPE_COUNT] = {
    /*   0 */ "Null",
    /*   1 */ "Predelay",
    /*   2 */ "Decay Time",
    /*   3 */ "HF Decay",
    /*   4 */ "HF Cut",
    /*   5 */ "LF Cut",
    /*   6 */ "Diffusion",
    /*   7 */ "Size",
    /*   8 */ "Shape",
    /*   9 */ "Ref Detail",
    /*  10 */ "Diffusion",
    /*  11 */ "Level",
    /*  12 */ "Echo Time",
    /*  13 */ "LF Decay",
    /*  14 */ "Colour",
    /*  15 */ "LF XOver",
    /*  16 */ "HF Slope",
    /*  17 */ "Colour Freq",
    /*  18 */ "Mod Depth",
    /*  19 */ "Mod Speed",
    /*  20 */ "Decay Delay",
    /*  21 */ "Decay Time",
    /*  22 */ "InputAlias",
    /*  23 */ "Delay Left",
    /*  24 */ "Delay Right",
    /*  25 */ "Delay Mode",
    /*  26 */ "Delay Regen",
    /*  27 */ "Delay Width",
    /*  28 */ "DelayInHPF",
    /*  29 */ "DelayInLPF",
    /*  30 */ "DlyDampFreq",
    /*  31 */ "DlyDampSlpe",
    /*  32 */ "DlyLink",
    /*  33 */ "ModLFOSpeed",
    /*  34 */ "ModLFOSelct",
    /*  35 */ "ModLFOPhase",
    /*  36 */ "ModPanSpeed",
    /*  37 */ "ModPanDepth",
    /*  38 */ "ModMltVoice",
    /*  39 */ "Mod Depth",
    /*  40 */ "ModPredelay",
    /*  41 */ "Mod Width",
    /*  42 */ "Mod Regen",
    /*  43 */ "Mod Mode",
    /*  44 */ "Mod Type",
    /*  45 */ "Delay Left",
    /*  46 */ "Delay Right",
    /*  47 */ "Manual LFO",
    /*  48 */ "IP Bell  G",
    /*  49 */ "Harmonic F",
    /*  50 */ "SubHarmLev",
    /*  51 */ "SubHarmPh",
    /*  52 */ "GVPredelay",
    /*  53 */ "GV Ref Patt",
    /*  54 */ "GV Attack",
    /*  55 */ "GV Hold",
    /*  56 */ "GV Release",
    /*  57 */ "GV Width",
    /*  58 */ "GV Diffn",
    /*  59 */ "GV HF Cut",
    /*  60 */ "GV LF Cut",
    /*  61 */ "GR Freq",
    /*  62 */ "PhaserFltrs",
    /*  63 */ "PhaserDepth",
    /*  64 */ "PhasrOffSet",
    /*  65 */ "HPF Freq",
    /*  66 */ "LPF Freq",
    /*  67 */ "DistortGain",
    /*  68 */ "PhasrLFOSel",
    /*  69 */ "SpkMatInput",
    /*  70 */ "SpkrMatCoef",
    /*  71 */ "HPFFreqLR",
    /*  72 */ "HPFFreqSub",
    /*  73 */ "LPF Freq",
    /*  74 */ "SpkMatDly",
    /*  75 */ "SpkMatMutes",
    /*  76 */ "SpkMatXover",
    /*  77 */ "SpkMXoLRHig",
    /*  78 */ "SpkMXoSuHig",
    /*  79 */ "SpkMXoSuLow",
    /*  80 */ "Cents",
    /*  81 */ "Semitones",
    /*  82 */ "Octave",
    /*  83 */ "Delay",
    /*  84 */ "Level",
    /*  85 */ "Width",
    /*  86 */ "LFO Speed",
    /*  87 */ "LFO Depth",
    /*  88 */ "Link",
    /*  89 */ "Mod On",
    /*  90 */ "TestParamLG",
    /*  91 */ "Delay Left ",
    /*  92 */ "Delay Right",
    /*  93 */ "Reduction ",
    /*  94 */ "LPF Freq",
    /*  95 */ "Response",
    /*  96 */ "Link",
    /*  97 */ "Null",
    /*  98 */ "Speed",
    /*  99 */ "Mains Freq",
    /* 100 */ "Mains Depth",
    /* 101 */ "Balance",
    /* 102 */ "Back Panel",
    /* 103 */ "Width",
    /* 104 */ "Deflectors",
    /* 105 */ "Microphones",
    /* 106 */ "Mic. Sep",
    /* 107 */ "Motor STOP",
    /* 108 */ "Drive",
    /* 109 */ "Drive By",
    /* 110 */ "Width",
    /* 111 */ "Frequency",
    /* 112 */ "Cut/Boost",
    /* 113 */ "Threshold",
    /* 114 */ "Above/Below",
    /* 115 */ "Release",
    /* 116 */ "Band In",
    /* 117 */ "Bypass",
    /* 118 */ "Null",
    /* 119 */ "Dyn EQ Trim",
    /* 120 */ "SideChain",
    /* 121 */ "Threshold",
    /* 122 */ "Attack",
    /* 123 */ "Release",
    /* 124 */ "Gain",
    /* 125 */ "Ratio",
    /* 126 */ "Freq 0",
    /* 127 */ "Freq 1",
    /* 128 */ "Freq 2",
    /* 129 */ "Slope",
    /* 130 */ "Null",
    /* 131 */ "Type",
    /* 132 */ "Soft Knee",
    /* 133 */ "Bypass",
    /* 134 */ "Band In",
    /* 135 */ "Trim",
    /* 136 */ "Pre Gain",
    /* 137 */ "Attack",
    /* 138 */ "Sustain",
    /* 139 */ "Output Gain",
    /* 140 */ "In",
    /* 141 */ "Tran/Cont",
    /* 142 */ "Stereo Link",
    /* 143 */ "LPF Freq",
    /* 144 */ "Threshold",
    /* 145 */ "Mode",
    /* 146 */ "Asym",
    /* 147 */ "Em.Freq",
    /* 148 */ "Em.Gain",
    /* 149 */ "Makeup",
    /* 150 */ "Distort",
    /* 151 */ "Shelf Freq",
    /* 152 */ "Shelf Att.",
    /* 153 */ "Drive",
    /* 154 */ "Bias",
    /* 155 */ "Asym",
    /* 156 */ "Bypass",
    /* 157 */ "Freq",
    /* 158 */ "Gain",
    /* 159 */ "Freq",
    /* 160 */ "Gain",
    /* 161 */ "HF Thresh",
    /* 162 */ "HF Freq",
    /* 163 */ "Excite D",
    /* 164 */ "Excite F",
    /* 165 */ "Quant",
    /* 166 */ "Sag",
    /* 167 */ "Angel Freq",
    /* 168 */ "Stage1 Driv",
    /* 169 */ "Stage1 Freq",
    /* 170 */ "Stage2 Driv",
    /* 171 */ "Stage2 Freq",
    /* 172 */ "Stage3 Driv",
    /* 173 */ "Stage3 Freq",
    /* 174 */ "S1 Boost",
    /* 175 */ "S1 Recover",
    /* 176 */ "S2 Boost",
    /* 177 */ "S2 Recover",
    /* 178 */ "S3 Boost",
    /* 179 */ "S3 Recover",
    /* 180 */ "LockGlobal",
    /* 181 */ "Input Gain",
    /* 182 */ "Delay V1",
    /* 183 */ "Delay V2",
    /* 184 */ "Delay V3",
    /* 185 */ "Ramp Speed",
    /* 186 */ "Tap Mode",
    /* 187 */ "Delay Regen",
    /* 188 */ "Delay Mode",
    /* 189 */ "Delay Width",
    /* 190 */ "DlyLink",
    /* 191 */ "DelayInHPF",
    /* 192 */ "DelayInLPF",
    /* 193 */ "HF DampFreq",
    /* 194 */ "HF DampSlpe",
    /* 195 */ "LF DampFreq",
    /* 196 */ "LF DampSlpe",
    /* 197 */ "WOW",
    /* 198 */ "Note V1",
    /* 199 */ "Note V2",
    /* 200 */ "Note V3",
    /* 201 */ "BPM/MS MODE",
    /* 202 */ "Delay V1",
    /* 203 */ "Delay Regen",
    /* 204 */ "Delay Width",
    /* 205 */ "DlyLink",
    /* 206 */ "DelayInHPF",
    /* 207 */ "DelayInLPF",
    /* 208 */ "HF DampFreq",
    /* 209 */ "LF DampFreq",
    /* 210 */ "Note V1",
    /* 211 */ "BPM/MS MODE",
    /* 212 */ "DistMode",
    /* 213 */ "EQ Mode",
    /* 214 */ "NoteMode",
    /* 215 */ "Delay",
    /* 216 */ "Delay Mode",
    /* 217 */ "Delay Regen",
    /* 218 */ "Delay Width",
    /* 219 */ "DelayInHPF",
    /* 220 */ "DelayInLPF",
    /* 221 */ "DlyDampFreq",
    /* 222 */ "DlyDampSlpe",
    /* 223 */ "DlyLink",
    /* 224 */ "Note",
    /* 225 */ "BPM/MS MODE",
    /* 226 */ "NoteMode",
    /* 227 */ "Input Gain",
    /* 228 */ "Repeat Rate",
    /* 229 */ "Mode Select",
    /* 230 */ "Intensity",
    /* 231 */ "Bass",
    /* 232 */ "Treble",
    /* 233 */ "Echo Volume",
    /* 234 */ "Noise",
    /* 235 */ "Mode",
    /* 236 */ "Ins/SdRtn",
    /* 237 */ "Link State",
    /* 238 */ "DeEsser Type",
};

// One row of the sparse range list, which BuildParamTypes spreads over the full parameter type
// table.
struct sParamRange
{
    // Used directly as an index into the full table. The table is constexpr, so a number outside
    // it stops the build.
    int mType;
    // Lowest raw value, in the parameter's own coding. A percentage row runs from 0x8000 to
    // 0x8640, a distance of 1600; at 16 a step that makes 100 steps, for 0 to 100 %.
    UWORD mMin;
    // Highest raw value, itself allowed. Frequency codes count 4608 a doubling above 4 Hz: 41314 /
    // 4608 is about 8.966 doublings, and 4 Hz doubled that often is 2 kHz.
    UWORD mMax;
    ULONG mCode;
};

// Ranges and unit codes known for the parameter types; every other row has
// no range and unit code 0.
constexpr sParamRange kParamRanges[] = {
    {IFX_PARAM_PREDELAY, 0x8000, 0x8aa0, 6},
    {IFX_PARAM_DECAY_TIME_2, 0x745e, 0xa2e9, 12},
    {IFX_PARAM_LF_CUT, 0x29aa, 0x7797, 17},
    {IFX_PARAM_LEVEL_11, 0x5800, 0x8000, 21},
    {IFX_PARAM_LF_XOVER, 0x29cb, 0x8f63, 15},
    {IFX_PARAM_DELAY_LEFT_23, 32848, 43648, 6},
    {IFX_PARAM_DELAY_RIGHT_24, 32848, 43648, 6},
    {IFX_PARAM_DLYLINK_32, 32768, 32784, 4},
    {IFX_PARAM_DELAY_LEFT_45, 22038, 36543, 13},
    {IFX_PARAM_DELAY_RIGHT_46, 22038, 36543, 13},
    {IFX_PARAM_DELAY_LEFT_91, 22038, 38317, 13},
    {IFX_PARAM_DELAY_RIGHT_92, 22038, 38317, 13},
    {IFX_PARAM_GAIN_124, 0x7f40, 0x8240, 9},
    {IFX_PARAM_LOCKGLOBAL, 32768, 32784, 4},
    {IFX_PARAM_DELAY_V1_202, 5, 2700, 3},
    {IFX_PARAM_DLYLINK_205, 32768, 32784, 4},
    {IFX_PARAM_NOTE_V1_210, 32768, 32992, 4},
    {IFX_PARAM_BPM_MS_MODE_211, 32768, 32784, 4},
    {IFX_PARAM_DELAY_215, 5, 2700, 2},
    {IFX_PARAM_DLYLINK_223, 32768, 32784, 4},
    {IFX_PARAM_NOTE, 32768, 32992, 4},
    {IFX_PARAM_BPM_MS_MODE_225, 32768, 32784, 4},
    // The dynamic-EQ and multiband programs' own parameters (slots 24 on),
    // which the console's table leaves without a range: the switches as
    // switches (index 0 or 1), trims -12 to +12 dB in half-dB steps, attack
    // and release as the steps 0 to 32 of the program.
    {IFX_PARAM_BAND_IN_116, 32768, 32784, 4},
    {IFX_PARAM_BYPASS_117, 32768, 32784, 4},
    {IFX_PARAM_SIDECHAIN, 32768, 32784, 4},
    {IFX_PARAM_TYPE, 32768, 32784, 4},
    {IFX_PARAM_SOFT_KNEE, 32768, 32784, 4},
    {IFX_PARAM_BYPASS_133, 32768, 32784, 4},
    {IFX_PARAM_LINK_STATE, 32768, 32784, 4},
    {IFX_PARAM_DYN_EQ_TRIM, 0x7e80, 0x8180, 9},
    {IFX_PARAM_TRIM, 0x7e80, 0x8180, 9},
    {IFX_PARAM_ATTACK_122, 0x8000, 0x8200, 0},
    {IFX_PARAM_RELEASE_123, 0x8000, 0x8200, 0},
    // The flanger's and the delay's own settings.  Their ranges are this
    // system's own choice; their unit codes follow the kinds of the rows
    // above (6 a pre-delay, 15 a frequency, 4 steps from 0x8000), and a step
    // is one FX index, 16: speeds from 0.05 Hz in steps of 0.05 Hz, the
    // phase in degrees, depth, width, regeneration and the manual LFO in %,
    // the pre-delay in ms, a choice from its first setting (index 0) to its
    // last, and the delay's filters as frequency codes (high-pass 20 Hz to
    // 2 kHz, low-pass and damping 1 kHz to 20 kHz).
    {IFX_PARAM_MODLFOSPEED, 0x8000, 0x8c70, 4},  // 0.05 to 10 Hz
    {IFX_PARAM_MODLFOSELCT, 32768, 32784, 4},    // a choice of two
    {IFX_PARAM_MODLFOPHASE, 0x8000, 0x8b40, 4},  // 0 to 180 degrees
    {IFX_PARAM_MODPANSPEED, 0x8000, 0x8c70, 4},
    {IFX_PARAM_MODPANDEPTH, 0x8000, 0x8640, 4},  // 0 to 100 %
    {IFX_PARAM_MOD_DEPTH_39, 0x8000, 0x8640, 4},
    {IFX_PARAM_MODPREDELAY, 0x8000, 0x8140, 6},  // 0 to 20 ms
    {IFX_PARAM_MOD_WIDTH, 0x8000, 0x8640, 4},
    {IFX_PARAM_MOD_REGEN, 0x8000, 0x8640, 4},
    {IFX_PARAM_MOD_MODE, 32768, 32784, 4},
    {IFX_PARAM_MOD_TYPE, 32768, 32784, 4},
    {IFX_PARAM_MANUAL_LFO, 0x8000, 0x8640, 4},
    {IFX_PARAM_DELAY_MODE_216, 0x8000, 0x8020, 4},  // a choice of three
    {IFX_PARAM_DELAY_REGEN_217, 0x8000, 0x8640, 4},
    {IFX_PARAM_DELAY_WIDTH_218, 0x8000, 0x8640, 4},
    {IFX_PARAM_DELAYINHPF_219, 10699, 41314, 15},
    {IFX_PARAM_DELAYINLPF_220, 36707, 56622, 15},
    {IFX_PARAM_DLYDAMPFREQ_221, 36707, 56622, 15},
    {IFX_PARAM_DLYDAMPSLPE_222, 32768, 32784, 4},
    {IFX_PARAM_NOTEMODE_226, 0x8000, 0x8020, 4},
};

// A function cannot return a plain array, so the rows are wrapped in a struct that BuildParamTypes
// can return by value.
struct sParamTypeTable
{
    sFXParamTypeInfo mRows[IFX_PARAM_TYPE_COUNT];
};

// Gives every row its number and name first, then lays the known ranges over them. The
// IFX_PARAM_DELAY_215 row, for example, ends up with 5, 2700 and unit code 2. Were a type listed
// twice in kParamRanges, the later row would win.
constexpr sParamTypeTable BuildParamTypes()
{
    // The empty braces zero the table. Types without a range row rely on this, and so do short
    // names, which end at the first zero.
    sParamTypeTable table{};
    sFXParamTypeInfo* rows = table.mRows;
    for (int t = 0; t < IFX_PARAM_TYPE_COUNT; ++t)
    {
        rows[t].mType = ULONG(t);
        const char* name = kParamTypeNames[t];
        // May fill the whole field, in which case the name has no closing zero; FXParamTypeName
        // bounds its count for that reason. Longer names are cut.
        for (int i = 0; i < FX_PARAM_TYPE_NAME_SIZE && name[i]; ++i)
            rows[t].mName[i] = name[i];
    }
    for (const sParamRange& r : kParamRanges)
    {
        rows[r.mType].mMin = r.mMin;
        rows[r.mType].mMax = r.mMax;
        rows[r.mType].mCode = r.mCode;
    }
    return table;
}

constexpr sParamTypeTable kParamTypeTable = BuildParamTypes();
// Names the array inside the struct, so that the lookups can index it directly and its length
// stays part of the type.
constexpr const sFXParamTypeInfo (&kParamTypes)[IFX_PARAM_TYPE_COUNT] = kParamTypeTable.mRows;

// ---- Programs --------------------------------------------------------------

struct sSlot
{
    // The slot number within the whole rack. In a Program list it must be below
    // FX_PROG_PARAM_COUNT, in an Extension list at or above it.
    int mIndex;
    sFXProgParamEntry mEntry;
};

// Builds one program row. Slots that are not listed keep an all-zero entry, which means parameter
// type 0, the one named Null. An index outside the row stops the build, because kPrograms is
// constexpr.
constexpr sFXProgramInfo Program(ULONG number, const char* name, std::initializer_list<sSlot> entries = {})
{
    sFXProgramInfo row{};
    // Stored as given and not tied to the row's position: the unused positions all carry number 0,
    // and so does the Mute row at position 40. Find a program by its position, not by this field.
    row.mProgram = number;
    // Copies at most FX_PROG_NAME_SIZE - 1 characters, so that a program name keeps a closing
    // zero, which a parameter type name need not have.
    for (int i = 0; i < FX_PROG_NAME_SIZE - 1 && name[i]; ++i)
        row.mName[i] = name[i];
    for (const sSlot& s : entries)
        row.mParams[s.mIndex] = s.mEntry;
    return row;
}

// Short form for a slot entry. The enums are stored as plain ULONG, which is why the searches
// below cast before they compare. With only a type given, the entry has no sub-parameter, code 0
// and value 0.
constexpr sFXProgParamEntry E(eIFXDSPParamType type, eIFXDSPParamSubType sub = IFX_SUB_NULL_SUBPARAM, ULONG code = 0,
                              ULONG value = 0)
{
    return {ULONG(type), ULONG(sub), code, value};
}

// Indexed by program type, so a row must not move. Only the flanger (7), Bucket Brigade (34) and
// Delay (35) rows list slots; elsewhere each slot in the row is a null entry. Gaps in a list, such
// as slot 7 of the flanger, are null entries too. Where one type fills two slots, the
// sub-parameter tells left from right.
constexpr sFXProgramInfo kPrograms[IFX_PROG_TYPE_COUNT] = {
    /*  0 */ Program(0, "Empty Rack"),
    /*  1 */ Program(1, "Bypass"),
    /*  2 */ Program(2, "Classic"),
    /*  3 */ Program(3, "Hall"),
    /*  4 */ Program(4, "EMT"),
    /*  5 */ Program(5, "Room"),
    /*  6 */ Program(0, "Empty Rack"),
    /*  7 */
    Program(7, "Flanger",
            {
                {0, E(IFX_PARAM_MODLFOSELCT, IFX_SUB_NULL_SUBPARAM, 0, 0x8000)},
                {1, E(IFX_PARAM_MODLFOPHASE, IFX_SUB_NULL_SUBPARAM, 0, 0x8000)},
                {2, E(IFX_PARAM_MODLFOSPEED, IFX_SUB_FLANGER_SPEED, 0, 0x8040)},
                {3, E(IFX_PARAM_MOD_DEPTH_39, IFX_SUB_FLANGER_DEPTH, 0, 0x8060)},
                {4, E(IFX_PARAM_MOD_WIDTH, IFX_SUB_FLANGER_WIDTH, 0, 0x8000)},
                {5, E(IFX_PARAM_MOD_REGEN, IFX_SUB_NULL_SUBPARAM, 0, 0x8100)},
                {6, E(IFX_PARAM_MOD_TYPE, IFX_SUB_NULL_SUBPARAM, 1, 0x8010)},
                {8, E(IFX_PARAM_MODPANSPEED, IFX_SUB_NULL_SUBPARAM, 1, 0x8010)},
                {9, E(IFX_PARAM_MODPANDEPTH, IFX_SUB_NULL_SUBPARAM, 1, 0x8000)},
                {10, E(IFX_PARAM_MOD_MODE, IFX_SUB_NULL_SUBPARAM, 1, 0x8000)},
                {11, E(IFX_PARAM_MODPREDELAY, IFX_SUB_FLANGER_PREDELAY, 0, 0x8010)},
                {12, E(IFX_PARAM_MANUAL_LFO)},
            }),
    /*  8 */ Program(8, "Chorus"),
    /*  9 */ Program(9, "Doubler"),
    /* 10 */ Program(0, "Empty Rack"),
    /* 11 */ Program(0, "Empty Rack"),
    /* 12 */ Program(12, "Chorus"),
    /* 13 */ Program(13, "Sub Harmonic Synth"),
    /* 14 */ Program(14, "GatedVerb"),
    /* 15 */ Program(0, "Empty Rack"),
    /* 16 */ Program(16, "Phaser"),
    /* 17 */ Program(0, "Empty Rack"),
    /* 18 */ Program(0, "Empty Rack"),
    /* 19 */ Program(19, "5DRT"),
    /* 20 */ Program(0, "Empty Rack"),
    /* 21 */ Program(21, "Deesser"),
    /* 22 */ Program(0, "Empty Rack"),
    /* 23 */ Program(0, "Empty Rack"),
    /* 24 */ Program(24, "SDRAM Test V4"),
    /* 25 */ Program(0, "Empty Rack"),
    /* 26 */ Program(0, "Empty Rack"),
    /* 27 */ Program(0, "Empty Rack"),
    /* 28 */ Program(28, "Dynamic EQ 4"),
    /* 29 */ Program(29, "MultiBC Four"),
    /* 30 */ Program(30, "MultiBCThree"),
    /* 31 */ Program(0, "Empty Rack"),
    /* 32 */ Program(0, "Empty Rack"),
    /* 33 */ Program(0, "Empty Rack"),
    /* 34 */
    Program(34, "Bucket Brigade",
            {
                {0, E(IFX_PARAM_DELAY_V1_202, IFX_SUB_LEFT_87)},
                {1, E(IFX_PARAM_DELAY_V1_202, IFX_SUB_RIGHT_88)},
                {4, E(IFX_PARAM_DLYLINK_205)},
                {13, E(IFX_PARAM_BPM_MS_MODE_211)},
                {14, E(IFX_PARAM_NOTE_V1_210, IFX_SUB_LEFT_87)},
                {15, E(IFX_PARAM_NOTE_V1_210, IFX_SUB_RIGHT_88)},
                {16, E(IFX_PARAM_LOCKGLOBAL)},
            }),
    /* 35 */
    Program(35, "Delay",
            {
                {0, E(IFX_PARAM_DELAY_215, IFX_SUB_LEFT_89)},
                {1, E(IFX_PARAM_DELAY_215, IFX_SUB_RIGHT_90)},
                {2, E(IFX_PARAM_DELAY_MODE_216)},
                {3, E(IFX_PARAM_DELAY_REGEN_217)},
                {4, E(IFX_PARAM_DELAY_WIDTH_218)},
                {5, E(IFX_PARAM_DELAYINHPF_219)},
                {6, E(IFX_PARAM_DELAYINLPF_220)},
                {7, E(IFX_PARAM_DLYDAMPFREQ_221)},
                {8, E(IFX_PARAM_DLYDAMPSLPE_222)},
                {9, E(IFX_PARAM_DLYLINK_223)},
                {10, E(IFX_PARAM_LOCKGLOBAL)},
                {11, E(IFX_PARAM_NOTE, IFX_SUB_LEFT_89)},
                {12, E(IFX_PARAM_NOTE, IFX_SUB_RIGHT_90)},
                {13, E(IFX_PARAM_BPM_MS_MODE_225)},
                {14, E(IFX_PARAM_NOTEMODE_226)},
            }),
    /* 36 */ Program(36, "Echo"),
    /* 37 */ Program(0, "Empty Rack"),
    /* 38 */ Program(0, "Empty Rack"),
    /* 39 */ Program(0, "Empty Rack"),
    /* 40 */ Program(0, "Mute"),
};

// ---- Extension tables (slots 24-47) ----------------------------------------

using tExtension = std::array<sFXProgParamEntry, FX_PROG_PARAM_COUNT>;

// Takes rack slot numbers and shifts them down by FX_PROG_PARAM_COUNT, which is 24: slot 24
// becomes element 0 and slot 36 becomes element 12. A slot outside 24 to 47 stops the build, since
// the tables made from it are constexpr.
constexpr tExtension Extension(std::initializer_list<sSlot> entries)
{
    tExtension table{};
    for (const sSlot& s : entries)
        table[s.mIndex - FX_PROG_PARAM_COUNT] = s.mEntry;
    return table;
}

// Gives all 24 slots the same type without a sub-parameter, so a search for that type in program
// 18 stops at the first of them, slot 24.
constexpr tExtension BuildTestExtension()
{
    tExtension table{};
    for (sFXProgParamEntry& e : table)
        e = E(IFX_PARAM_TESTPARAMLG);
    return table;
}

// Shared by the program types that have no table of their own, so that ExtensionFor can return a
// readable table for each of them.
constexpr tExtension kExtensionZero{};
constexpr tExtension kExtension18 = BuildTestExtension();
// The four band switches share one parameter type and differ only in the sub-parameter, so finding
// a band takes both: IFX_PARAM_BAND_IN_116 with band 2 is slot 26. Slots 28 to 31 are null
// entries.
constexpr tExtension kExtension28 = Extension({
    {24, E(IFX_PARAM_BAND_IN_116, IFX_SUB_DYNEQ4_BAND_0)},
    {25, E(IFX_PARAM_BAND_IN_116, IFX_SUB_DYNEQ4_BAND_1)},
    {26, E(IFX_PARAM_BAND_IN_116, IFX_SUB_DYNEQ4_BAND_2)},
    {27, E(IFX_PARAM_BAND_IN_116, IFX_SUB_DYNEQ4_BAND_3)},
    {32, E(IFX_PARAM_BYPASS_117)},
    {33, E(IFX_PARAM_DYN_EQ_TRIM)},
    {34, E(IFX_PARAM_SIDECHAIN)},
});
// Attack and release are laid out in band order, so the release of a band is four slots above its
// attack: band 1 has slots 29 and 33.
constexpr tExtension kExtension29 = Extension({
    {24, E(IFX_PARAM_TRIM)},
    {25, E(IFX_PARAM_TYPE)},
    {26, E(IFX_PARAM_SOFT_KNEE)},
    {27, E(IFX_PARAM_BYPASS_133)},
    {28, E(IFX_PARAM_ATTACK_122, IFX_SUB_MULTIBC_BAND_0)},
    {29, E(IFX_PARAM_ATTACK_122, IFX_SUB_MULTIBC_BAND_1)},
    {30, E(IFX_PARAM_ATTACK_122, IFX_SUB_MULTIBC_BAND_2)},
    {31, E(IFX_PARAM_ATTACK_122, IFX_SUB_MULTIBC_BAND_3)},
    {32, E(IFX_PARAM_RELEASE_123, IFX_SUB_MULTIBC_BAND_0)},
    {33, E(IFX_PARAM_RELEASE_123, IFX_SUB_MULTIBC_BAND_1)},
    {34, E(IFX_PARAM_RELEASE_123, IFX_SUB_MULTIBC_BAND_2)},
    {35, E(IFX_PARAM_RELEASE_123, IFX_SUB_MULTIBC_BAND_3)},
    {36, E(IFX_PARAM_LINK_STATE)},
});
// The three-band compressor has no band 2.
constexpr tExtension kExtension30 = Extension({
    {24, E(IFX_PARAM_TRIM)},
    {25, E(IFX_PARAM_TYPE)},
    {26, E(IFX_PARAM_SOFT_KNEE)},
    {27, E(IFX_PARAM_BYPASS_133)},
    {28, E(IFX_PARAM_ATTACK_122, IFX_SUB_MULTIBC_BAND_0)},
    {29, E(IFX_PARAM_ATTACK_122, IFX_SUB_MULTIBC_BAND_1)},
    {30, E(IFX_PARAM_ATTACK_122, IFX_SUB_MULTIBC_BAND_3)},
    {32, E(IFX_PARAM_RELEASE_123, IFX_SUB_MULTIBC_BAND_0)},
    {33, E(IFX_PARAM_RELEASE_123, IFX_SUB_MULTIBC_BAND_1)},
    {34, E(IFX_PARAM_RELEASE_123, IFX_SUB_MULTIBC_BAND_3)},
    {36, E(IFX_PARAM_LINK_STATE)},
});
// Holds the same zeros as kExtensionZero but is a separate array, as is the table for 38, so the
// pointers handed out for these two programs differ from the shared one.
constexpr tExtension kExtension32{};
constexpr tExtension kExtension38{};

// Gives the first of the FX_PROG_PARAM_COUNT entries of a program's extension. It does not refuse
// a bad program type, which would simply get the zero table, so callers test with ValidProgType
// first. A new extension table needs a case here to be found.
const sFXProgParamEntry* ExtensionFor(int progType)
{
    switch (progType)
    {
        case 18: return kExtension18.data();
        case 28: return kExtension28.data();
        case 29: return kExtension29.data();
        case 30: return kExtension30.data();
        case 32: return kExtension32.data();
        case 38: return kExtension38.data();
        default: return kExtensionZero.data();
    }
}

// ---- Sub-parameters and categories -----------------------------------------

constexpr const char* kSubParamNames[IFX_PARAM_SUBTYPE_COUNT] = {
    /*  0 */ "Null SubParam",
    /*  1 */ "Ref Level",
    /*  2 */ "Echo 1 Level",
    /*  3 */ "Echo 2 Level",
    /*  4 */ "Decay Level",
    /*  5 */ "Echo 1",
    /*  6 */ "Echo 2",
    /*  7 */ "Body Diffusion",
    /*  8 */ "Tail Diffusion",
    /*  9 */ "Predelay",
    /* 10 */ "Size",
    /* 11 */ "Predelay",
    /* 12 */ "Size",
    /* 13 */ "Predelay",
    /* 14 */ "Predelay",
    /* 15 */ "Size",
    /* 16 */ "Flanger Depth",
    /* 17 */ "Chorus Depth",
    /* 18 */ "Doubler Depth",
    /* 19 */ "Flanger Speed",
    /* 20 */ "Chorus Speed",
    /* 21 */ "Doubler Speed",
    /* 22 */ "Flanger Predelay",
    /* 23 */ "Chorus Predelay",
    /* 24 */ "Doubler Predelay",
    /* 25 */ "Flanger Width",
    /* 26 */ "Chorus Width",
    /* 27 */ "Doubler Width",
    /* 28 */ "Symphonic Predly",
    /* 29 */ "Symphonic Speed",
    /* 30 */ "Symphonic Depth",
    /* 31 */ "SubHarm InfraLev",
    /* 32 */ "SubHarm SubLev",
    /* 33 */ "Phaser Regen",
    /* 34 */ "Phaser Filters A",
    /* 35 */ "Phaser Filters B",
    /* 36 */ "Positive",
    /* 37 */ "Negative",
    /* 38 */ "Phaser Speed",
    /* 39 */ "SpkrMtrx Ch1 Dly",
    /* 40 */ "SpkrMtrx Ch2 Dly",
    /* 41 */ "SpkrMtrx Ch3 Dly",
    /* 42 */ "SpkrMtrx Ch4 Dly",
    /* 43 */ "SpkrMtrx Ch5 Dly",
    /* 44 */ "SpkrMtrx Ch6 Dly",
    /* 45 */ "SpkrMtrx Ch7 Dly",
    /* 46 */ "SpkrMtrx Ch8 Dly",
    /* 47 */ "SpkrMtrx Ch1 Mut",
    /* 48 */ "SpkrMtrx Ch2 Mut",
    /* 49 */ "SpkrMtrx Ch3 Mut",
    /* 50 */ "SpkrMtrx Ch4 Mut",
    /* 51 */ "SpkrMtrx Ch5 Mut",
    /* 52 */ "SpkrMtrx Ch6 Mut",
    /* 53 */ "SpkrMtrx Ch7 Mut",
    /* 54 */ "SpkrMtrx Ch8 Mut",
    /* 55 */ "PitchShiftLeft",
    /* 56 */ "PitchShifRight",
    /* 57 */ "Deesser Ch1",
    /* 58 */ "Deesser Ch2",
    /* 59 */ "DynEQ4 Band 0",
    /* 60 */ "DynEQ4 Band 1",
    /* 61 */ "DynEQ4 Band 2",
    /* 62 */ "DynEQ4 Band 3",
    /* 63 */ "MultiBC Band 0",
    /* 64 */ "MultiBC Band 1",
    /* 65 */ "MultiBC Band 2",
    /* 66 */ "MultiBC Band 3",
    /* 67 */ "Chan 1",
    /* 68 */ "Chan 2",
    /* 69 */ "Unhandled SubParam",
    /* 70 */ "Unhandled SubParam",
    /* 71 */ "Unhandled SubParam",
    /* 72 */ "Unhandled SubParam",
    /* 73 */ "Unhandled SubParam",
    /* 74 */ "Unhandled SubParam",
    /* 75 */ "Unhandled SubParam",
    /* 76 */ "Unhandled SubParam",
    /* 77 */ "Unhandled SubParam",
    /* 78 */ "Unhandled SubParam",
    /* 79 */ "Unhandled SubParam",
    /* 80 */ "Unhandled SubParam",
    /* 81 */ "Unhandled SubParam",
    /* 82 */ "Unhandled SubParam",
    /* 83 */ "Unhandled SubParam",
    /* 84 */ "Unhandled SubParam",
    /* 85 */ "Unhandled SubParam",
    /* 86 */ "Unhandled SubParam",
    /* 87 */ "Left",
    /* 88 */ "Right",
    /* 89 */ "Left",
    /* 90 */ "Right",
    /* 91 */ "Unhandled SubParam",
    /* 92 */ "Invalid SubParam",
};

// The same text as the unused rows of kSubParamNames, so a number outside the table reads like an
// unused one inside it.
constexpr const char* kUnhandledSubParam = "Unhandled SubParam";

// Maps each program type to an index into kCategoryNames: 28 gives 6, Dynamic EQ, and 35 gives 1,
// Delays. The category does not show whether a program exists: positions 6, 10, 20, 38 and 39 are
// Empty Rack in kPrograms and still have a category other than 9.
constexpr UBYTE kCategoryOfProgram[IFX_PROG_TYPE_COUNT] = {
    9, 9, 0, 0, 0, 0, 1, 2, 2, 2,  //  0- 9
    1, 9, 2, 4, 3, 9, 2, 9, 9, 9,  // 10-19
    1, 5, 9, 9, 9, 9, 9, 9, 6, 7,  // 20-29
    8, 9, 9, 9, 1, 1, 1, 9, 1, 2,  // 30-39
    9,                             // 40
};

// The order is fixed by the numbers in kCategoryOfProgram; moving a name means changing those
// numbers as well.
constexpr const char* kCategoryNames[FX_CATEGORY_COUNT] = {
    "Reverbs",  "Delays",     "Modulators",        "Gated Verb",        "Sub Harmonics",
    "De-Esser", "Dynamic EQ", "Multi Band Comp 4", "Multi Band Comp 3", "Empty Rack",
};

// Pairs a program with a name that is separate from the program's own name in kPrograms.
constexpr sFXDefaultRack kDefaultRacks[FX_DEFAULT_RACK_COUNT] = {
    {IFX_PROG_EMT, "EMT 250"},           {IFX_PROG_DELAY, "Stereo Tap Kraft"},
    {IFX_PROG_FLANGER, "Flange Jangle"}, {IFX_PROG_DOUBLER, "ADT Classic"},
    {IFX_PROG_PHASER, "Phaser Classic"}, {IFX_PROG_GATED_VERB, "Gated Big Pan"},
    {IFX_PROG_CHORUS, "Chorus Bright"},  {IFX_PROG_SYMPHONIC_CHORUS, "SymphonicVox"},
};

// Checks at compile time that each row sits at the index equal to its number. The lookups index by
// type without searching, so a shifted row would give the wrong name and range.
constexpr bool ParamTypesNumbered()
{
    for (int t = 0; t < IFX_PARAM_TYPE_COUNT; ++t)
        if (kParamTypes[t].mType != ULONG(t))
            return false;
    return true;
}
static_assert(ParamTypesNumbered());

// Takes a signed number, so that a negative program type is caught as well as one that is too
// high.
bool ValidProgType(int progType) { return progType >= 0 && progType < IFX_PROG_TYPE_COUNT; }

}  // namespace

// Returns a reference to the whole array and not a pointer, so the caller keeps its length and can
// loop over it directly. The same holds for the program and default rack tables below.
const sFXParamTypeInfo (&FXParamTypeTable())[IFX_PARAM_TYPE_COUNT] { return kParamTypes; }

const sFXProgramInfo (&FXProgramTable())[IFX_PROG_TYPE_COUNT] { return kPrograms; }

// Element 0 of the result is slot 24. Null is returned only for an invalid program type; a valid
// one without its own extension gets a table of null entries.
const sFXProgParamEntry* FXProgExtensionTable(int progType)
{
    return ValidProgType(progType) ? ExtensionFor(progType) : nullptr;
}

const sFXDefaultRack (&FXDefaultRacks())[FX_DEFAULT_RACK_COUNT] { return kDefaultRacks; }

// The count is limited by the field size because a full-length name has no closing zero. For the
// same reason the view must not be used as a C string. It points into info and must not outlive
// it.
std::string_view FXParamTypeName(const sFXParamTypeInfo& info)
{
    size_t n = 0;
    while (n < sizeof info.mName && info.mName[n])
        ++n;
    return std::string_view(info.mName, n);
}

// The view points into the static table and stays valid for the whole run. An invalid program type
// gives an empty view, whose data pointer is null.
std::string_view FXProgramName(int progType)
{
    if (!ValidProgType(progType))
        return {};
    const sFXProgramInfo& row = kPrograms[progType];
    size_t n = 0;
    while (n < sizeof row.mName && row.mName[n])
        ++n;
    return std::string_view(row.mName, n);
}

const char* FXSubParamName(int subType)
{
    // A number outside the table is answered quietly, whereas GetFXParamTypeInfo logs one.
    if (subType < 0 || subType >= IFX_PARAM_SUBTYPE_COUNT)
        return kUnhandledSubParam;
    return kSubParamNames[subType];
}

// Finds a rack slot in the program's own row or in its extension. For program 29, slot 33 lies
// past the row, and 33 - 24 = 9 is the extension element with the release of band 1.
const sFXProgParamEntry& GetFXProgParamEntry(int progType, int index)
{
    // A bad program type or slot gives the first entry of program 0. That is a null entry, so
    // callers always get a valid reference, and following it leads to parameter type 0.
    if (!ValidProgType(progType) || index < 0 || index >= FX_RACK_PARAM_COUNT)
        return kPrograms[0].mParams[0];
    if (index < FX_PROG_PARAM_COUNT)
        return kPrograms[progType].mParams[index];
    return ExtensionFor(progType)[index - FX_PROG_PARAM_COUNT];
}

// Row 0, named Null and without a range, stands in for a type outside the table, so the returned
// reference can always be read.
const sFXParamTypeInfo& GetFXParamTypeInfo(int paramType)
{
    if (paramType < 0 || paramType >= IFX_PARAM_TYPE_COUNT)
    {
        LOG_ERROR("FX parameter type %d out of range", paramType);
        return kParamTypes[0];
    }
    return kParamTypes[paramType];
}

// Goes from slot to entry to parameter type to range. Program 35, slot 5 is
// IFX_PARAM_DELAYINHPF_219 and gives 10699 and 41314. Both results are always written, and both
// are 0 when the type has no range or the slot is invalid, so 0 and 0 means no range is known.
void GetFXProgParamRange(int progType, int index, UWORD& min, UWORD& max)
{
    const sFXParamTypeInfo& info = GetFXParamTypeInfo(int(GetFXProgParamEntry(progType, index).mParamType));
    min = info.mMin;
    max = info.mMax;
}

// Programs with similar parameters can differ in unit code: slot 0 has the range 5 to 2700 in both
// programs 34 and 35, but code 3 in the first and code 2 in the second.
ULONG GetFXProgParamUnitCode(int progType, int index)
{
    return GetFXParamTypeInfo(int(GetFXProgParamEntry(progType, index).mParamType)).mCode;
}

// Searches all slots of the rack, the extension included, for a type and sub-parameter.
// IFX_PARAM_NOTE with IFX_SUB_RIGHT_90 in program 35 gives 12. The result 0 stands both for a
// match in slot 0 and for no match, and nothing is logged; a caller that must know has to look at
// the entry of slot 0.
UBYTE GetFXProgParamIndex(int progType, eIFXDSPParamType paramType, eIFXDSPParamSubType subType)
{
    if (!ValidProgType(progType))
        return 0;
    for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
    {
        const sFXProgParamEntry& e = GetFXProgParamEntry(progType, i);
        // Both fields have to match, because left and right or the bands of a compressor share one
        // parameter type.
        if (e.mParamType == ULONG(paramType) && e.mSubType == ULONG(subType))
            return UBYTE(i);
    }
    return 0;
}

// Searches by type alone and only in the program's own row. A type that is used twice gives its
// first slot, so IFX_PARAM_DELAY_215 in program 35 gives 0, the left one, and never 1. Extension
// parameters are not found here; use GetFXProgParamIndex for those.
UBYTE GetParameterIndexFromProgType(int progType, int paramType)
{
    if (ValidProgType(progType))
    {
        const sFXProgramInfo& row = kPrograms[progType];
        // A negative type is kept out before the cast, which would turn it into a large unsigned
        // number.
        for (int i = 0; i < FX_PROG_PARAM_COUNT; ++i)
            if (paramType >= 0 && row.mParams[i].mParamType == ULONG(paramType))
                return UBYTE(i);
    }
    // Reached for an invalid program type as well as for a search without a match. The returned 0
    // looks like slot 0, so only the log line tells the two apart.
    LOG_ERROR("Param %d doesn't exist for ProgType %d", paramType, progType);
    return 0;
}

// Sub-parameter 0 means there is none, and the type's own name is used. Any other one replaces the
// type name instead of being added to it: sub-parameter 87 reads just Left.
QString GetFXParamDisplayName(int paramType, int subType)
{
    if (subType == 0)
    {
        const std::string_view name = FXParamTypeName(GetFXParamTypeInfo(paramType));
        // The length is passed along because the name may have no closing zero.
        return QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    return QString::fromLatin1(FXSubParamName(subType));
}

int GetFXCategoryFromProgType(int progType)
{
    // An unknown program counts as an empty rack, so the result can always go to
    // GetFXCategoryName.
    if (!ValidProgType(progType))
        return FX_CATEGORY_EMPTY_RACK;
    return kCategoryOfProgram[progType];
}

const char* GetFXCategoryName(int category)
{
    // A bad category gives an empty string and not null, and nothing is logged.
    if (category < 0 || category >= FX_CATEGORY_COUNT)
        return "";
    return kCategoryNames[category];
}

// Packs the range into the list's single number, the minimum in the low 16 bits and the maximum in
// the high 16. For 5 to 2700 (0x0A8C) that is 0x0A8C0005.
QList<ULONG> MakeFXParamRangeList(int paramType)
{
    const sFXParamTypeInfo& info = GetFXParamTypeInfo(paramType);
    // The cast to ULONG comes before the shift: a UWORD would be promoted to int, and a maximum of
    // 0x8000 or more would not fit there after shifting.
    return {ULONG(info.mMin) | (ULONG(info.mMax) << 16)};
}

// Limits the value while it is still an int and narrows it afterwards. With limits 0 and 65535, a
// value of 70000 gives 65535, where a plain cast would wrap to 4464. Both limits must fit a UWORD,
// and min must not exceed max.
UWORD ClampValue(int value, int min, int max)
{
    if (value < min)
        return UWORD(min);
    if (value > max)
        return UWORD(max);
    return UWORD(value);
}

// Gives the index of the first entry that is not below the key, or the last index when the key is
// beyond the table. In 10, 20, 30 the key 5 gives 0, both 15 and 20 give 1, and 99 gives 2. A key
// between two entries thus takes the higher one, not the nearest. The table must be in ascending
// order.
int FindInAscendingTable(const UWORD* table, int length, UWORD key)
{
    // Here 0 does not point at an entry, so a caller with a possibly empty table must check the
    // length before using the result.
    if (!table || length <= 0)
        return 0;
    // Deals with keys at or past the end and thereby sets up the rule that the search relies on,
    // that the entry at hi is above the key. If the last entries are equal, this gives the last of
    // them, while the search below gives the first of equal entries.
    if (key >= table[length - 1])
        return length - 1;
    int lo = 0;
    int hi = length - 1;  // table[hi] > key
    while (lo < hi)
    {
        // Adding half the distance avoids the overflow that lo + hi could have. Rounding down
        // keeps mid below hi, so each pass shrinks the range and the loop ends.
        const int mid = lo + (hi - lo) / 2;
        // For the key 15 in 10, 20, 30, mid is 1 and 20 is not below 15, so hi becomes 1. Then mid
        // is 0 and 10 is below 15, so lo becomes 1 and the search ends there.
        if (table[mid] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
