#include "mirror/recipients/library/factorypresetcontent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mirror/fx/fxtables.h"
#include "mirror/recipients/processing/comprecipient.h"

namespace
{

// --- value codes ------------------------------------------------------------------

// Frequency code: 4608 steps per octave, code 0 at 4 Hz; limited to 20 Hz to
// 20 kHz.
UWORD Freq(double hz)
{
    const double code = std::round(4608.0 * std::log2(hz / 4.0));
    return UWORD(std::clamp(code, 10699.0, 56622.0));
}

// Gain code: 0x8000 is 0 dB, 256 steps per dB.
UWORD Gain(double dB) { return UWORD(0x8000 + std::lround(dB * 256.0)); }

// Time code: 10^((code - 1) * 11 / 65536) microseconds.
UWORD Time(double seconds) { return UWORD(1 + std::lround(std::log10(seconds * 1e6) * 65536.0 / 11.0)); }

// An FX program parameter that holds an index n: 0x8000 + 16 n.
UWORD Index(int n) { return UWORD(0x8000 + 16 * n); }

// --- channel blocks -------------------------------------------------------------------

// Console band types of the shelving bands.
constexpr UBYTE kBell = 0;
constexpr UBYTE kLowShelf = 6;
constexpr UBYTE kHighShelf = 7;

// Width indexes (octaves): 6 is 1, 8 is 0.9, 10 is 0.8, 12 is 0.7, 14 is 0.6.
struct sBand
{
    double dB;
    double hz;
    UBYTE width;
};

struct sEQ
{
    const char* name;
    UBYTE lowType;  // kBell or kLowShelf
    sBand bands[4];
    UBYTE highType;  // kBell or kHighShelf
    double hpfHz;    // the high-pass filter, switched in
};

// The PEQ presets, and the EQ of the input-channel presets that are not PEQ
// presets of their own.
constexpr sEQ kEQs[] = {
    {"Kick Drum 1", kBell, {{4, 60, 12}, {-6, 350, 14}, {5, 4000, 10}, {-3, 10000, 6}}, kHighShelf, 30},
    {"Kick Drum 2", kLowShelf, {{3, 80, 6}, {-5, 400, 14}, {4, 3200, 12}, {-2, 8000, 10}}, kBell, 35},
    {"Snare Drum 1", kBell, {{-2, 100, 8}, {3, 200, 10}, {-3, 900, 14}, {4, 5000, 6}}, kHighShelf, 80},
    {"Snare Drum 2", kBell, {{-3, 80, 8}, {-4, 500, 14}, {3, 2500, 10}, {3, 8000, 6}}, kHighShelf, 100},
    {"Bass Acoustic", kBell, {{3, 80, 8}, {-4, 250, 12}, {2, 1500, 10}, {-3, 6000, 6}}, kHighShelf, 40},
    {"Bass Electric 1", kLowShelf, {{3, 60, 6}, {-3, 300, 12}, {3, 800, 10}, {-2, 8000, 8}}, kBell, 35},
    {"Bass Electric 2", kBell, {{4, 100, 8}, {-4, 400, 12}, {2, 1200, 10}, {-4, 5000, 6}}, kHighShelf, 40},
    {"Guitar Aco 1", kBell, {{-3, 120, 8}, {-3, 250, 12}, {2, 3000, 8}, {3, 10000, 6}}, kHighShelf, 80},
    {"Guitar Aco 2", kLowShelf, {{-2, 150, 6}, {-4, 400, 14}, {3, 5000, 10}, {2, 12000, 6}}, kHighShelf, 100},
    {"Guitar Elec 1", kBell, {{-2, 100, 8}, {2, 400, 10}, {3, 2500, 10}, {-3, 8000, 6}}, kHighShelf, 90},
    {"Guitar Elec 2", kBell, {{-3, 200, 10}, {-2, 800, 12}, {4, 3500, 12}, {-4, 10000, 6}}, kHighShelf, 100},
    {"Keyboard 1", kBell, {{2, 100, 6}, {-2, 300, 10}, {2, 3000, 8}, {2, 10000, 6}}, kHighShelf, 40},
    {"Keyboard 2", kLowShelf, {{-2, 120, 6}, {-3, 500, 12}, {3, 2000, 8}, {3, 12000, 6}}, kHighShelf, 60},
    {"Horn", kBell, {{-3, 150, 8}, {-2, 600, 12}, {3, 2500, 10}, {-2, 8000, 6}}, kHighShelf, 100},
    {"String 1", kBell, {{-2, 180, 8}, {-2, 400, 12}, {2, 2000, 8}, {3, 10000, 6}}, kHighShelf, 80},
    {"String 2", kLowShelf, {{-3, 200, 6}, {2, 1000, 8}, {-3, 3500, 14}, {2, 12000, 6}}, kHighShelf, 120},
    {"Stomp", kBell, {{4, 60, 8}, {-5, 300, 12}, {2, 2000, 10}, {-6, 6000, 6}}, kHighShelf, 30},
    {"Vocal", kBell, {{-2, 120, 8}, {-3, 300, 12}, {3, 3000, 8}, {2, 10000, 6}}, kHighShelf, 100},
    {"Vocal Male", kBell, {{-2, 100, 8}, {-3, 250, 12}, {2, 3000, 8}, {3, 12000, 6}}, kHighShelf, 90},
    {"Vocal Female", kBell, {{-2, 180, 8}, {-2, 400, 12}, {2, 4000, 8}, {2, 12000, 6}}, kHighShelf, 120},
    {"Vocal Choir", kLowShelf, {{-3, 150, 6}, {-2, 350, 10}, {2, 3000, 6}, {2, 10000, 6}}, kHighShelf, 120},
    {"Vocal Speech", kLowShelf, {{-4, 150, 6}, {-2, 300, 10}, {3, 2500, 8}, {-2, 10000, 6}}, kHighShelf, 120},
    // Input-channel presets only.
    {"Drum Tom", kBell, {{3, 100, 8}, {-5, 450, 12}, {3, 4000, 10}, {-2, 10000, 6}}, kHighShelf, 60},
    {"Drum OverHead", kLowShelf, {{-3, 150, 6}, {-2, 400, 10}, {2, 5000, 8}, {2, 12000, 6}}, kHighShelf, 150},
    {"Drum HiHat", kLowShelf, {{-6, 300, 6}, {-3, 1000, 10}, {2, 6000, 8}, {2, 12000, 6}}, kHighShelf, 300},
};

const sEQ* FindEQ(const char* name)
{
    for (const sEQ& eq : kEQs)
        if (std::strcmp(eq.name, name) == 0)
            return &eq;
    return nullptr;
}

void SetEQ(sNVChannel& c, const sEQ& eq)
{
    for (int b = 0; b < 4; ++b)
    {
        sNVPEQBand& band = c.peq.bands[b];
        band.gain = Gain(eq.bands[b].dB);
        band.freq = Freq(eq.bands[b].hz);
        band.width = eq.bands[b].width;
        band.type = 0;
    }
    c.peq.bands[0].type = eq.lowType;
    c.peq.bands[3].type = eq.highType;
    c.peq.in = 1;
    c.hpf = sNVFilter{Freq(eq.hpfHz), 1, 1};  // 12 dB/octave
}

struct sGatePreset
{
    const char* name;
    double thresholdDb;
    double depthDb;
    double attack, hold, release;  // seconds
};

constexpr sGatePreset kGates[] = {
    {"Slow", -40, 30, 0.002, 0.2, 0.8},
    {"Fast", -35, 40, 0.00005, 0.02, 0.08},
    {"Noise", -45, 15, 0.001, 0.1, 0.4},
    {"Drum", -25, 40, 0.00005, 0.05, 0.15},
};

void SetGate(sNVChannel& c, const char* name)
{
    for (const sGatePreset& g : kGates)
    {
        if (std::strcmp(g.name, name) != 0)
            continue;
        c.gate.threshold = Gain(g.thresholdDb);
        c.gate.depth = Gain(g.depthDb);
        c.gate.attack = Time(g.attack);
        c.gate.hold = Time(g.hold);
        c.gate.release = Time(g.release);
        c.gate.in = 1;
    }
}

// Manual compressors (types 0 and 1) tuned for a source.
struct sCompPreset
{
    const char* name;
    UBYTE type;
    double thresholdDb;
    UBYTE ratio;             // index: 16 is 2:1, 20 3:1, 24 4:1, 32 6:1, 40 infinity
    double attack, release;  // seconds
    double makeUpDb;
    UBYTE softKnee;
};

constexpr sCompPreset kComps[] = {
    {"Pk - Gentle", COMP_TYPE_MANUAL_PEAK, -12, 16, 0.01, 0.2, 2, 1},
    {"Pk - Heavy", COMP_TYPE_MANUAL_PEAK, -20, 32, 0.001, 0.15, 6, 0},
    {"Pk - Limit", COMP_TYPE_MANUAL_PEAK, -6, 40, 0.0001, 0.1, 0, 0},
    {"Pk - Bass Guitar", COMP_TYPE_MANUAL_PEAK, -15, 24, 0.005, 0.25, 4, 1},
    {"RMS - Vocal", COMP_TYPE_MANUAL_RMS, -18, 20, 0.005, 0.15, 4, 1},
};

// The compressor block at the defaults of a type, with the common fields of
// a fresh strip (the parallel path's dry level at its floor, -90 dB).
void SetCompType(sNVComp& comp, UBYTE type)
{
    if (type <= COMP_TYPE_DYNA_COMP)
    {
        cCompRecipient::DefaultNVComp(type, comp);
    }
    else
    {
        // The level amplifier and the bus compressor have no console
        // defaults: gain and peak reduction at half, limit off; the bus at
        // 2:1 on its middle threshold step with its second attack and release.
        std::memset(&comp, 0, sizeof comp);
        sNVCompArea& a = comp.u.area;
        if (type == COMP_TYPE_LEVEL_AMP)
        {
            a.W1 = 50;  // gain
            a.W2 = 50;  // peak reduction
            a.W4 = 50;  // R37, the high-frequency emphasis of the detector
        }
        else
        {
            a.W2 = UWORD((60 << 8) | 16);  // threshold step 60, ratio 2:1
            a.W3 = UWORD((1 << 8) | 1);    // release 1, attack 1
            a.W4 = 0x8000;                 // make-up 0 dB
        }
        comp.scFreq = 0x4197;  // 50 Hz
        comp.scType = 11;
        comp.wetLevel = 0x8000;
        comp.type = type;
    }
    comp.dryLevel = 0x2600;
}

void SetComp(sNVChannel& c, const sCompPreset& p)
{
    SetCompType(c.comp, p.type);
    sNVCompArea& a = c.comp.u.area;
    a.W1 = Time(p.attack);
    a.W2 = Time(p.release);
    a.W3 = Gain(p.thresholdDb);
    a.W4 = Gain(p.makeUpDb);
    a.B2 = p.ratio;
    a.B7 = p.softKnee;
    c.comp.in = 1;
}

const sCompPreset* FindComp(const char* name)
{
    for (const sCompPreset& p : kComps)
        if (std::strcmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

// The compressor models in the order of their factory presets.
struct sCompModel
{
    const char* name;
    UBYTE type;
};
constexpr sCompModel kCompModels[] = {
    {"Manual Peak", COMP_TYPE_MANUAL_PEAK},
    {"Manual RMS", COMP_TYPE_MANUAL_RMS},
    {"Ducker Mode", COMP_TYPE_DUCKER},
    {"Opto", COMP_TYPE_OPTO},
    {"16T", COMP_TYPE_16T},
    {"16VU", COMP_TYPE_16_VU},
    {"PeakLimiter76", COMP_TYPE_AMPLIFIER_76},
    {"Mighty", COMP_TYPE_DYNA_COMP},
    {"OptTronik", COMP_TYPE_LEVEL_AMP},
    {"Bus", COMP_TYPE_BUS},
};

// Input-channel presets: the strip name (six characters), the EQ, gate and
// compressor presets they combine, and the source setting when they name one.
struct sInputPreset
{
    const char* name;
    const char* strip;
    const char* eq;
    const char* gate;  // null: gate out
    const char* comp;  // null: compressor out
    bool preamp;
    UBYTE phantom;
    UBYTE pad;
};

constexpr sInputPreset kInputs[] = {
    {"Vocal Speech", "Speech", "Vocal Speech", nullptr, "RMS - Vocal", false, 0, 0},
    {"Vocal Choir", "Choir", "Vocal Choir", nullptr, "Pk - Gentle", false, 0, 0},
    {"Vocal", "Vocal", "Vocal", nullptr, "RMS - Vocal", false, 0, 0},
    {"String", "String", "String 1", nullptr, "Pk - Gentle", false, 0, 0},
    {"Keys", "Keys", "Keyboard 1", nullptr, "Pk - Gentle", false, 0, 0},
    {"Horn", "Horn", "Horn", nullptr, "Pk - Gentle", false, 0, 0},
    {"Electric Guitar", "E.Gtr", "Guitar Elec 1", nullptr, "Pk - Gentle", false, 0, 0},
    {"Acoustic Guitar", "A.Gtr", "Guitar Aco 1", nullptr, "Pk - Gentle", false, 0, 0},
    {"Drum Tom", "Tom", "Drum Tom", "Drum", "Pk - Heavy", false, 0, 0},
    {"Drum Snare", "Snare", "Snare Drum 1", "Drum", "Pk - Heavy", false, 0, 0},
    {"Drum OverHead", "OH", "Drum OverHead", nullptr, "Pk - Gentle", false, 0, 0},
    {"Drum Kick", "Kick", "Kick Drum 1", "Drum", "Pk - Heavy", false, 0, 0},
    {"Drum HiHat", "HiHat", "Drum HiHat", nullptr, nullptr, false, 0, 0},
    {"Electric Bass", "E.Bass", "Bass Electric 1", nullptr, "Pk - Bass Guitar", false, 0, 0},
    {"Acoustic Bass", "A.Bass", "Bass Acoustic", nullptr, "Pk - Bass Guitar", false, 0, 0},
    {"DI Box +48v", "DI", nullptr, nullptr, nullptr, true, 1, 0},
    {"Line Level Input", "Line", nullptr, nullptr, nullptr, true, 0, 1},
    {"Microphone Input", "Mic", nullptr, nullptr, nullptr, true, 0, 0},
};

// The preamp model's mode that runs the valve (tube) stage.
constexpr UBYTE kPreampModeTubeStage = 2;

// The preamp gain of a fresh source socket.
constexpr UWORD kPreampGain = 0x9c00;

// --- FX programs -----------------------------------------------------------------------

constexpr int kProgFlanger = 7;
constexpr int kProgDeEsser = 21;
constexpr int kProgBBD = 34;
constexpr int kProgDelay = 35;
constexpr int kProgDynEQ = 28;
constexpr int kProgMBC4 = 29;
constexpr int kProgMBC3 = 30;

// One dynamic-EQ band: width index (0 shelf, else Q; 5 is Q 1), frequency,
// ratio index (24 is 1:1, above boosts, below cuts), threshold in dB (-80
// to 0), acting above the threshold, in.
struct sDynBand
{
    int width;
    double hz;
    int ratio;
    int thresholdDb;
    bool above;
    bool in;
};

struct sDynEQ
{
    const char* name;
    sDynBand bands[4];
};

constexpr sDynEQ kDynEQs[] = {
    {"DynEQ flat",
     {{5, 100, 24, 0, false, false},
      {5, 500, 24, 0, false, false},
      {5, 2000, 24, 0, false, false},
      {5, 8000, 24, 0, false, false}}},
    {"Bass fix",
     {{5, 60, 28, -40, false, true},
      {10, 250, 20, -30, true, true},
      {8, 800, 26, -35, false, true},
      {5, 5000, 24, 0, false, false}}},
    {"Guitar fix",
     {{5, 120, 20, -30, true, true},
      {10, 400, 20, -30, true, true},
      {10, 3000, 20, -25, true, true},
      {5, 8000, 24, 0, false, false}}},
    {"Kick help",
     {{5, 60, 30, -40, false, true},
      {10, 350, 20, -20, true, true},
      {10, 4000, 28, -30, false, true},
      {5, 10000, 24, 0, false, false}}},
    {"Off Mic Boost",
     {{5, 150, 24, 0, false, false},
      {8, 1000, 26, -45, false, true},
      {8, 3000, 28, -45, false, true},
      {5, 10000, 26, -45, false, true}}},
    {"Vocal fix",
     {{5, 150, 20, -30, true, true},
      {10, 350, 20, -30, true, true},
      {13, 3000, 21, -25, true, true},
      {13, 7000, 20, -30, true, true}}},
};

void FillDynEQ(const sDynEQ& p, UWORD (&params)[48])
{
    for (int b = 0; b < 4; ++b)
    {
        const sDynBand& band = p.bands[b];
        params[b] = Index(band.width);
        params[4 + b] = Freq(band.hz);
        params[8 + b] = Index(band.ratio);
        params[12 + b] = Index(band.thresholdDb + 18);
        params[16 + b] = Index(band.above ? 1 : 0);
        params[24 + b] = Index(band.in ? 1 : 0);
    }
    params[32] = Index(0);  // not bypassed
    params[33] = Index(0);  // trim 0 dB
    params[34] = Index(0);  // side chain: own input
}

// A multiband compressor: crossovers, and per band threshold (dB, -80 to 0),
// ratio index (0 is 1:1, 14 1.5:1, 18 1.7:1, 22 2:1, 27 2.5:1), make-up
// (index, half dB).  A three-band program leaves band 4 out and flat.
struct sMBC
{
    const char* name;
    int program;
    double crossovers[3];
    int thresholdDb[4];
    int ratio[4];
    int makeUp[4];
};

constexpr sMBC kMBCs[] = {
    {"IEM Glue", kProgMBC4, {150, 1000, 5000}, {-20, -20, -20, -20}, {18, 18, 18, 18}, {4, 4, 4, 4}},
    {"Keys Helper", kProgMBC4, {250, 2000, 8000}, {-16, -16, -16, -16}, {14, 14, 14, 14}, {2, 2, 2, 2}},
    {"Kit Destress", kProgMBC4, {100, 800, 5000}, {-20, -18, -18, -22}, {27, 22, 22, 22}, {2, 2, 2, 2}},
    {"Multi4Flat", kProgMBC4, {120, 1000, 6000}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"Voc Fix it", kProgMBC4, {250, 2500, 7000}, {-20, -16, -22, -24}, {22, 11, 27, 22}, {2, 2, 2, 2}},
    {"Vocal", kProgMBC4, {200, 1500, 6000}, {-18, -16, -14, -16}, {14, 14, 14, 14}, {2, 2, 2, 2}},
    {"Guitar Cntrl", kProgMBC3, {200, 2500, 8000}, {-18, -20, -22, 0}, {18, 22, 22, 0}, {2, 2, 2, 0}},
    {"Honky Bass", kProgMBC3, {100, 600, 8000}, {-16, -20, -16, 0}, {14, 27, 14, 0}, {2, 2, 2, 0}},
    {"IEM Help", kProgMBC3, {200, 3000, 8000}, {-20, -20, -20, 0}, {18, 18, 18, 0}, {4, 4, 4, 0}},
    {"Mix Tighten", kProgMBC3, {120, 4000, 8000}, {-16, -16, -16, 0}, {14, 14, 14, 0}, {2, 2, 2, 0}},
    {"Multi3Flat", kProgMBC3, {120, 4000, 8000}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

void FillMBC(const sMBC& p, UWORD (&params)[48])
{
    const int bands = p.program == kProgMBC4 ? 4 : 3;
    for (int b = 0; b < 4; ++b)
    {
        params[b] = Index(p.thresholdDb[b] + 18);
        params[4 + b] = Index(b < bands ? 1 : 0);
        params[8 + b] = Index(p.makeUp[b]);
        params[12 + b] = Index(p.ratio[b]);
    }
    for (int x = 0; x < 3; ++x)
        params[20 + x] = Freq(p.crossovers[x]);
    params[23] = Index(2);  // 24 dB/octave
    params[24] = Index(0);  // trim
    params[25] = Index(0);  // type
    params[26] = Index(1);  // soft knee
    params[27] = Index(0);  // not bypassed
    for (int b = 0; b < 4; ++b)
    {
        params[28 + b] = Index(8);   // attack
        params[32 + b] = Index(16);  // release
    }
    params[36] = Index(0);  // bands not linked
}

// The delay: the two times in ms, the mode (0 stereo, 1 ping-pong, 2
// cross), regeneration and width in %, the input filters and the damping in
// Hz, the damping slope (0 6 dB/oct, 1 12 dB/oct), and the note values
// (7 a quarter, 6 a dotted eighth, 4 an eighth) the times take when the
// tempo sets them.  Free times, unlinked, not on the global tempo.
struct sDelay
{
    const char* name;
    int leftMs, rightMs;
    int mode;
    int regen, width;
    double hpfHz, lpfHz, dampHz;
    int dampSlope;
    int leftNote, rightNote;
};

constexpr sDelay kDelays[] = {
    {"Stereo Tap Basic", 375, 500, 0, 25, 100, 100, 10000, 8000, 0, 6, 7},
    {"Stereo Tap Kraft", 240, 480, 1, 40, 100, 150, 8000, 6000, 1, 4, 7},
    {"Stereo Tap Long", 750, 1000, 0, 45, 100, 120, 7000, 5000, 1, 9, 10},
    {"Stereo Tap Shimmer", 330, 440, 2, 55, 100, 400, 16000, 12000, 0, 5, 7},
    {"Stereo Tap Slap", 95, 120, 0, 10, 60, 150, 6000, 5000, 1, 1, 3},
    {"Stereo Tap Vocal", 280, 420, 0, 20, 80, 200, 9000, 7000, 0, 4, 6},
    {"Stereo Tap Wide", 250, 375, 2, 30, 100, 150, 10000, 8000, 0, 4, 6},
};

void FillDelay(const sDelay& p, UWORD (&params)[48])
{
    params[0] = UWORD(p.leftMs);
    params[1] = UWORD(p.rightMs);
    params[2] = Index(p.mode);
    params[3] = Index(p.regen);
    params[4] = Index(p.width);
    params[5] = Freq(p.hpfHz);
    params[6] = Freq(p.lpfHz);
    params[7] = Freq(p.dampHz);
    params[8] = Index(p.dampSlope);
    params[9] = Index(0);   // sides not linked
    params[10] = Index(0);  // own tempo
    params[11] = Index(p.leftNote);
    params[12] = Index(p.rightNote);
    params[13] = Index(0);  // times in ms
    params[14] = Index(0);  // notes on both sides
}

// The bucket-brigade delay: its two times in ms and their note values.
struct sBBD
{
    const char* name;
    int leftMs, rightMs;
    int leftNote, rightNote;
};

constexpr sBBD kBBDs[] = {
    {"BBD Lofi Stutter", 90, 135, 1, 3},
    {"BBD Long Delay", 600, 900, 7, 9},
    {"BBD Thick Guitar", 25, 32, 4, 6},
    {"BBD Vocal", 220, 330, 4, 6},
};

void FillBBD(const sBBD& p, UWORD (&params)[48])
{
    params[0] = UWORD(p.leftMs);
    params[1] = UWORD(p.rightMs);
    params[4] = Index(0);   // sides not linked
    params[13] = Index(0);  // times in ms
    params[14] = Index(p.leftNote);
    params[15] = Index(p.rightNote);
    params[16] = Index(0);  // own tempo
}

// The flanger: LFO wave (0 sine, 1 triangle), phase between the sides in
// degrees, LFO speed in 0.05 Hz steps from 0.05 Hz, depth, width and
// regeneration in %, polarity (0 positive, 1 negative), pan speed (steps as
// the LFO's) and depth in %, mode (0 mono, 1 stereo), pre-delay in ms and
// the manual LFO position in %.
struct sFlanger
{
    const char* name;
    int wave, phase, speed, depth, width, regen, polarity, panSpeed, panDepth, mode, predelayMs, manual;
};

constexpr sFlanger kFlangers[] = {
    {"Flange Classic", 0, 90, 3, 60, 100, 40, 0, 1, 20, 1, 1, 50},
    {"Flange Hard", 1, 180, 9, 90, 100, 75, 1, 3, 30, 1, 2, 50},
    {"Flange Jangle", 0, 90, 15, 40, 80, 30, 0, 5, 25, 1, 1, 50},
    {"Flange Space", 0, 120, 1, 80, 100, 55, 1, 1, 50, 1, 4, 50},
};

void FillFlanger(const sFlanger& p, UWORD (&params)[48])
{
    params[0] = Index(p.wave);
    params[1] = Index(p.phase);
    params[2] = Index(p.speed);
    params[3] = Index(p.depth);
    params[4] = Index(p.width);
    params[5] = Index(p.regen);
    params[6] = Index(p.polarity);
    params[8] = Index(p.panSpeed);
    params[9] = Index(p.panDepth);
    params[10] = Index(p.mode);
    params[11] = Index(p.predelayMs);
    params[12] = Index(p.manual);
}

template <typename T, size_t N>
const T* FindByName(const T (&table)[N], const char* name)
{
    for (const T& p : table)
        if (std::strcmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

// The two multiband programs share one table; a name picks a preset of its
// own program only.
const sMBC* FindMBC(int program, const char* name)
{
    for (const sMBC& p : kMBCs)
        if (p.program == program && std::strcmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

// Writes a preset's settings over the program's neutral words; false
// without a preset.
template <typename T>
bool FillWith(const T* preset, void (*fill)(const T&, UWORD (&)[48]), UWORD (&params)[48])
{
    if (preset == nullptr)
        return false;
    fill(*preset, params);
    return true;
}

// The words of a program before a preset sets any: a listed parameter at
// the program's own starting value (or, without one, the zero point of an
// FX value kept inside the parameter's range); every other word of a
// program the console runs at the zero point of an FX value, index 0, so
// that no word reaches the console's program as the bare 0 below every
// range.  A rack without a program holds nothing.
void FillNeutralFXParams(int program, UWORD (&params)[48])
{
    constexpr UWORD kZeroPoint = 0x8000;
    std::fill(std::begin(params), std::end(params), UWORD(0));
    if (program < 0 || program >= IFX_PROG_TYPE_COUNT || FXProgramTable()[program].mProgram == 0)
        return;
    for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
    {
        const sFXProgParamEntry& entry = GetFXProgParamEntry(program, i);
        params[i] = kZeroPoint;
        if (entry.mParamType == 0)
            continue;
        const sFXParamTypeInfo& type = GetFXParamTypeInfo(int(entry.mParamType));
        if (entry.mValue != 0)
            params[i] = UWORD(entry.mValue);
        else if (type.mMin < type.mMax)
            params[i] = ClampValue(kZeroPoint, type.mMin, type.mMax);
    }
}

}  // namespace

void FillFreshStrip(sNVChannel& c)
{
    std::memset(&c, 0, sizeof c);
    c.gangIndex = 255;
    c.trim = 0x8000;
    c.stereoWidth = 100;
    c.preampModel.trim = 0x6800;
    c.hpf = sNVFilter{0x5396, 1, 0};  // 100 Hz, 12 dB/octave, out
    c.lpf = sNVFilter{0xb92e, 1, 0};  // 5 kHz, out
    sNVGate& g = c.gate;
    g.threshold = 0x6200;  // -30 dB
    g.depth = 0x9400;      // 20 dB
    g.attack = 0x32a6;
    g.release = 0x7b60;
    g.hold = 0x7878;
    g.scFreq = 0x4197;  // 50 Hz high-pass
    g.scType = 11;
    constexpr UWORD kPEQFreqs[4] = {0x4797, 0x6811, 0xa72e, 0xcb30};  // 63 Hz, 220 Hz, 2.5 kHz, 10 kHz
    for (int b = 0; b < 4; ++b)
        c.peq.bands[b] = sNVPEQBand{0x8000, kPEQFreqs[b], 16, 0};
    for (UWORD& gain : c.geq.gains)
        gain = 0x8000;
    SetCompType(c.comp, COMP_TYPE_MANUAL_RMS);
    c.comp.u.area.W5 = 0x8000;
}

void FillFactoryChannelPreset(eLibraryType type, const char* name, sLibraryChannel& data)
{
    std::memset(&data, 0, sizeof data);
    FillFreshStrip(data.channel);
    sNVChannel& c = data.channel;
    switch (type)
    {
        case LIB_TYPE_PREAMP_MODEL:
            if (std::strcmp(name, "Tube Stage") == 0)
            {
                c.preampModel.in = 1;
                c.preampModel.mode = kPreampModeTubeStage;
                c.preampModel.type = 0;
                c.preampModel.drive = 100;
                c.preampModel.trim = 0x7a00;  // -6 dB against the drive's gain
            }
            break;
        case LIB_TYPE_GATE: SetGate(c, name); break;
        case LIB_TYPE_PEQ:
            if (const sEQ* eq = FindEQ(name))
                SetEQ(c, *eq);
            break;
        case LIB_TYPE_GEQ:
        {
            // Flat, in, on the type the name gives.
            constexpr const char* kTypes[] = {"Constant-Q", "Proportional-Q", "Digi-GEQ", "Hybrid"};
            for (UBYTE t = 0; t < 4; ++t)
                if (std::strcmp(kTypes[t], name) == 0)
                    c.geq.type = t;
            c.geq.in = 1;
            break;
        }
        case LIB_TYPE_COMPRESSOR:
            if (const sCompPreset* p = FindComp(name))
            {
                SetComp(c, *p);
                break;
            }
            for (const sCompModel& m : kCompModels)
                if (std::strcmp(m.name, name) == 0)
                    SetCompType(c.comp, m.type);
            break;
        case LIB_TYPE_INPUT_CHANNEL:
            for (const sInputPreset& p : kInputs)
            {
                if (std::strcmp(p.name, name) != 0)
                    continue;
                std::strncpy(c.name, p.strip, 6);
                if (p.eq != nullptr)
                    if (const sEQ* eq = FindEQ(p.eq))
                        SetEQ(c, *eq);
                if (p.gate != nullptr)
                    SetGate(c, p.gate);
                if (p.comp != nullptr)
                    if (const sCompPreset* comp = FindComp(p.comp))
                        SetComp(c, *comp);
                if (p.preamp)
                {
                    data.includePreamp = true;
                    data.preamp = sNVPreamp{kPreampGain, p.phantom, p.pad};
                }
            }
            break;
        default: break;
    }
}

void FactoryFXLevels(int program, UWORD& wet, UWORD& dry)
{
    if (program == kProgDeEsser || program == kProgDynEQ || program == kProgMBC4 || program == kProgMBC3)
    {
        // Dynamics process the whole signal: no dry path beside them.
        wet = 0x8000;  // 0 dB
        dry = 0x2600;  // -90 dB, off
        return;
    }
    // The levels of a fresh unit.
    wet = 0x7C00;  // -4 dB
    dry = 0x7C00;
}

bool FillFactoryFXParams(int program, const char* name, UWORD (&params)[48])
{
    FillNeutralFXParams(program, params);
    switch (program)
    {
        case kProgDelay: return FillWith(FindByName(kDelays, name), FillDelay, params);
        case kProgBBD: return FillWith(FindByName(kBBDs, name), FillBBD, params);
        case kProgFlanger: return FillWith(FindByName(kFlangers, name), FillFlanger, params);
        case kProgDynEQ: return FillWith(FindByName(kDynEQs, name), FillDynEQ, params);
        case kProgMBC4:
        case kProgMBC3: return FillWith(FindMBC(program, name), FillMBC, params);
        default: return false;
    }
}
