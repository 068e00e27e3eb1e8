/*
 * Turns the parameter types and raw values of the FX programs into what a page shows: a label, a
 * value with its unit, and the step its control moves by. A type is first reduced to an
 * eFXParamKind, from the choice table, then the table of kinds, then the type's table code. The
 * step and the value text both switch on that kind, so a new kind needs a case in each, or it gets
 * step 0 and a plain number. Labels take their own path, from program and index to the type's
 * words and then a side, band or number. The tables are constant and no state is kept between
 * calls.
 */
#include "processing/fx/fxparamtext.h"

#include <cmath>

#include "mirror/fx/fxtables.h"
#include "processing/fx/fxparts.h"
#include "protocol/wire/codes.h"

namespace
{

// Sizes the name array of every row; a setting with more names needs this raised.
constexpr int kMaxChoices = 3;

// A row with two names leaves the third pointer null, so `count` has to match the names given: it
// is what keeps the lookup off the null.
struct sChoices
{
    int type;
    int count;
    const char* names[kMaxChoices];
};

// The named settings, one per step from 0x8000.
constexpr sChoices kChoices[] = {
    {IFX_PARAM_MODLFOSELCT, 2, {"Sine", "Triangle"}},
    {IFX_PARAM_MOD_MODE, 2, {"Mono", "Stereo"}},
    {IFX_PARAM_MOD_TYPE, 2, {"Positive", "Negative"}},
    {IFX_PARAM_DELAY_MODE_216, 3, {"Stereo", "Ping-Pong", "Cross"}},
    {IFX_PARAM_DLYDAMPSLPE_222, 2, {"6 dB/oct", "12 dB/oct"}},
    {IFX_PARAM_NOTEMODE_226, 3, {"Both", "Left", "Right"}},
    {IFX_PARAM_TYPE, 2, {"Peak", "RMS"}},  // the multiband compressors' detector
};

// Serves twice: FXParamKind only asks whether a row exists, FXParamText reads the names from it.
// The pointer is into a constant table, so it stays valid.
const sChoices* ChoicesOf(int type)
{
    for (const sChoices& c : kChoices)
        if (c.type == type)
            return &c;
    return nullptr;
}

// Gives a type its kind directly; FXParamKind looks here before it considers the table code, so a
// row overrides the code.
struct sKindOf
{
    int type;
    eFXParamKind kind;
};

// Types whose unit their table code does not tell.
constexpr sKindOf kKinds[] = {
    {IFX_PARAM_MODLFOSPEED, eFXParamKind::Speed},       {IFX_PARAM_MODPANSPEED, eFXParamKind::Speed},
    {IFX_PARAM_MODLFOPHASE, eFXParamKind::Degrees},     {IFX_PARAM_MODPANDEPTH, eFXParamKind::Percent},
    {IFX_PARAM_MOD_DEPTH_39, eFXParamKind::Percent},    {IFX_PARAM_MOD_WIDTH, eFXParamKind::Percent},
    {IFX_PARAM_MOD_REGEN, eFXParamKind::Percent},       {IFX_PARAM_MANUAL_LFO, eFXParamKind::Percent},
    {IFX_PARAM_DELAY_REGEN_217, eFXParamKind::Percent}, {IFX_PARAM_DELAY_WIDTH_218, eFXParamKind::Percent},
    {IFX_PARAM_NOTE_V1_210, eFXParamKind::Note},        {IFX_PARAM_NOTE, eFXParamKind::Note},
    {IFX_PARAM_ATTACK_122, eFXParamKind::Multiplier},   {IFX_PARAM_RELEASE_123, eFXParamKind::Multiplier},
};

// The note values of a tempo delay, sixteenth triplet to dotted whole, as
// the beats (quarter notes) they last.
constexpr const char* kNoteBeats[] = {
    "1/6 beat",  "1/4 beat",  "1/3 beat", "3/8 beat",  "1/2 beat", "2/3 beat", "3/4 beat", "1 beat",
    "4/3 beats", "3/2 beats", "2 beats",  "8/3 beats", "3 beats",  "4 beats",  "6 beats",
};
constexpr int kNoteCount = int(sizeof kNoteBeats / sizeof kNoteBeats[0]);

// Holds the bare words only. FXParamLabel appends the side or number, and for a band puts the
// words after the band number with their first letter lowered.
struct sLabel
{
    int type;
    const char* words;
};

// The words of the parameter types the programs list.
constexpr sLabel kLabels[] = {
    // The flanger.
    {IFX_PARAM_MODLFOSELCT, "LFO shape"},
    {IFX_PARAM_MODLFOPHASE, "LFO phase"},
    {IFX_PARAM_MODLFOSPEED, "LFO speed"},
    {IFX_PARAM_MOD_DEPTH_39, "Depth"},
    {IFX_PARAM_MOD_WIDTH, "Width"},
    {IFX_PARAM_MOD_REGEN, "Regeneration"},
    {IFX_PARAM_MOD_TYPE, "Polarity"},
    {IFX_PARAM_MODPANSPEED, "Pan speed"},
    {IFX_PARAM_MODPANDEPTH, "Pan depth"},
    {IFX_PARAM_MOD_MODE, "Mode"},
    {IFX_PARAM_MODPREDELAY, "Pre-delay"},
    {IFX_PARAM_MANUAL_LFO, "Manual LFO"},
    // The dynamic EQ.
    {IFX_PARAM_BAND_IN_116, "In"},
    {IFX_PARAM_BYPASS_117, "Bypass"},
    {IFX_PARAM_DYN_EQ_TRIM, "Trim"},
    {IFX_PARAM_SIDECHAIN, "Side chain"},
    // The multiband compressors.
    {IFX_PARAM_TRIM, "Trim"},
    {IFX_PARAM_TYPE, "Detector"},
    {IFX_PARAM_SOFT_KNEE, "Soft knee"},
    {IFX_PARAM_BYPASS_133, "Bypass"},
    {IFX_PARAM_ATTACK_122, "Attack"},
    {IFX_PARAM_RELEASE_123, "Release"},
    {IFX_PARAM_LINK_STATE, "Link"},
    // The bucket brigade.
    {IFX_PARAM_DELAY_V1_202, "Delay"},
    {IFX_PARAM_DLYLINK_205, "Link"},
    {IFX_PARAM_BPM_MS_MODE_211, "BPM mode"},
    {IFX_PARAM_NOTE_V1_210, "Note"},
    {IFX_PARAM_LOCKGLOBAL, "Lock to global"},
    // The delay.
    {IFX_PARAM_DELAY_215, "Delay"},
    {IFX_PARAM_DELAY_MODE_216, "Delay mode"},
    {IFX_PARAM_DELAY_REGEN_217, "Regeneration"},
    {IFX_PARAM_DELAY_WIDTH_218, "Width"},
    {IFX_PARAM_DELAYINHPF_219, "Input high-pass"},
    {IFX_PARAM_DELAYINLPF_220, "Input low-pass"},
    {IFX_PARAM_DLYDAMPFREQ_221, "Damping"},
    {IFX_PARAM_DLYDAMPSLPE_222, "Damping slope"},
    {IFX_PARAM_DLYLINK_223, "Link"},
    {IFX_PARAM_NOTE, "Note"},
    {IFX_PARAM_BPM_MS_MODE_225, "BPM mode"},
    {IFX_PARAM_NOTEMODE_226, "Note mode"},
    // The console's test values, numbered.
    {IFX_PARAM_TESTPARAMLG, "Test"},
};

// Null means the type has no words, which FXParamLabel passes on as an empty label.
const char* WordsOf(int type)
{
    for (const sLabel& l : kLabels)
        if (l.type == type)
            return l.words;
    return nullptr;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The limits are tested on the rounded value, so the text never shows a rounded-up figure in the
// lower format: 99.4 reads "99.4 Hz", but 99.6 reads "100 Hz", and 999.6 reads "1.00 kHz".
QString FrequencyText(int code)
{
    const double hz = FreqCodeToHz(code);
    // As every other page reads a frequency: one decimal under 100 Hz.
    if (std::lround(hz) < 100)
        return QStringLiteral("%1 Hz").arg(hz, 0, 'f', 1);
    if (std::lround(hz) < 1000)
        return QStringLiteral("%1 Hz").arg(std::lround(hz));
    // From 9995 Hz the value reads as 10 kHz to two decimals: one, as 10 kHz.
    return QStringLiteral("%1 kHz").arg(hz / 1000.0, 0, 'f', std::lround(hz / 10.0) >= 1000 ? 1 : 2);
}

QString TimeCodeText(int code)
{
    // Catches negative codes too, before the cast to ULONG would wrap them into huge ones.
    if (code <= 0)
        return QStringLiteral("0 ms");
    const double us = TimeCodeToSeconds(ULONG(code)) * 1e6;
    if (us < 1000.0)
        return QStringLiteral("%1 \u00b5s").arg(std::lround(us));
    const double ms = us / 1000.0;
    if (ms < 10.0)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 2);
    if (ms < 100.0)
        return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
    if (ms < 1000.0)
        return QStringLiteral("%1 ms").arg(std::lround(ms));
    return QStringLiteral("%1 s").arg(ms / 1000.0, 0, 'f', 2);
}

// With `sign`, a positive level gets a plus; a minus comes from the number itself, and zero stays
// unsigned.
QString DbText(double dB, bool sign)
{
    const QString number = QString::number(dB, 'f', 1);
    return (sign && dB > 0.0 ? QStringLiteral("+") : QString()) + number + QStringLiteral(" dB");
}

}  // namespace

eFXParamKind FXParamKind(int paramType)
{
    // Has to precede the table lookup, which takes the type as given.
    if (paramType <= 0 || paramType >= IFX_PARAM_TYPE_COUNT)
        return eFXParamKind::Raw;
    const sFXParamTypeInfo& info = GetFXParamTypeInfo(paramType);
    // A type without a real range has no unit to show. FXParamText relies on this too: whatever it
    // clamps has a minimum below its maximum.
    if (info.mMin >= info.mMax)
        return eFXParamKind::Raw;
    // Asked before the table code, so that a two-way setting with the range of a switch would
    // still read by its names and not as On or Off.
    if (ChoicesOf(paramType) != nullptr)
        return eFXParamKind::Choice;
    for (const sKindOf& k : kKinds)
        if (k.type == paramType)
            return k.kind;
    switch (info.mCode)
    {
        case 2:
        case 3: return eFXParamKind::Milliseconds;
        case 6: return eFXParamKind::MillisecondSteps;
        case 12:
        case 13: return eFXParamKind::TimeCode;
        case 15:
        case 17: return eFXParamKind::Frequency;
        case 21: return eFXParamKind::GainCode;
        case 9: return eFXParamKind::HalfDb;
        case 4:
            // Code 4 alone does not make a switch: the range must be exactly the two positions
            // 0x8000 and 0x8010.
            if (info.mMin == 0x8000 && info.mMax == 0x8010)
                return eFXParamKind::Switch;
            return eFXParamKind::Raw;
        default: return eFXParamKind::Raw;
    }
}

// Kinds counted in steps from 0x8000 move by 16, the distance between a switch's 0x8000 and
// 0x8010. Plain milliseconds move by 1, since the value itself is the time. Frequencies, time
// codes, gain codes and raw values give 0.
int FXParamStep(int paramType)
{
    switch (FXParamKind(paramType))
    {
        case eFXParamKind::Switch:
        case eFXParamKind::Choice:
        case eFXParamKind::Percent:
        case eFXParamKind::Speed:
        case eFXParamKind::Degrees:
        case eFXParamKind::MillisecondSteps:
        case eFXParamKind::HalfDb:
        case eFXParamKind::Note:
        case eFXParamKind::Multiplier: return 16;
        case eFXParamKind::Milliseconds: return 1;
        default: return 0;
    }
}

QString FXParamLabel(int progType, int index)
{
    if (index < 0 || index >= FX_RACK_PARAM_COUNT)
        return QString();
    const sFXProgParamEntry& entry = GetFXProgParamEntry(progType, index);
    const char* words = WordsOf(int(entry.mParamType));
    if (words == nullptr)
        return QString();
    const QString label = QString::fromLatin1(words);
    const int sub = int(entry.mSubType);
    // A band's own control, after its number: "Band 2 attack".
    const auto band = [&label](int number)
    { return QStringLiteral("Band %1 ").arg(number) + label.left(1).toLower() + label.mid(1); };
    switch (sub)
    {
        case IFX_SUB_LEFT_87:
        case IFX_SUB_LEFT_89: return label + QStringLiteral(" left");
        case IFX_SUB_RIGHT_88:
        case IFX_SUB_RIGHT_90: return label + QStringLiteral(" right");
        // The band number comes from the distance to band 0, so the four sub-types must stay
        // consecutive: band 0 reads "Band 1", band 3 "Band 4".
        case IFX_SUB_DYNEQ4_BAND_0:
        case IFX_SUB_DYNEQ4_BAND_1:
        case IFX_SUB_DYNEQ4_BAND_2:
        case IFX_SUB_DYNEQ4_BAND_3: return band(sub - IFX_SUB_DYNEQ4_BAND_0 + 1);
        case IFX_SUB_MULTIBC_BAND_0:
        case IFX_SUB_MULTIBC_BAND_1:
        case IFX_SUB_MULTIBC_BAND_2:
        case IFX_SUB_MULTIBC_BAND_3:
        {
            // The three-band program has no band 2 of the four: its last
            // band is its third.
            int number = sub - IFX_SUB_MULTIBC_BAND_0 + 1;
            if (progType == IFX_PROG_MULTIBAND_COMP_3 && number == 4)
                number = 3;
            return band(number);
        }
        default: break;
    }
    // Numbering starts after the program's own parameters: index FX_PROG_PARAM_COUNT reads "Test
    // 1", the next one "Test 2".
    if (entry.mParamType == IFX_PARAM_TESTPARAMLG)
        return label + QStringLiteral(" %1").arg(index - FX_PROG_PARAM_COUNT + 1);
    return label;
}

QString FXParamText(int paramType, int value)
{
    const eFXParamKind kind = FXParamKind(paramType);
    if (kind == eFXParamKind::Raw)
        return QString::number(value);
    // Read within the type's range, as its control shows it (a value the
    // console cannot hold reads as the nearest end).
    const sFXParamTypeInfo& info = GetFXParamTypeInfo(paramType);
    const bool on = value != info.mMin;
    // Must come before the step is taken, because the cast to UWORD would wrap a negative or too
    // large value.
    value = Clamp(value, info.mMin, info.mMax);
    const int step = fxparts::FxParamIndex(UWORD(value));
    switch (kind)
    {
        case eFXParamKind::Switch: return on ? QStringLiteral("On") : QStringLiteral("Off");
        case eFXParamKind::Choice:
        {
            // Not null here: FXParamKind answers Choice only for a type that has a row. The step
            // is clamped again to the names, as the type's range may be wider than the list.
            const sChoices* c = ChoicesOf(paramType);
            return QString::fromLatin1(c->names[Clamp(step, 0, c->count - 1)]);
        }
        case eFXParamKind::Percent: return QStringLiteral("%1 %").arg(step);
        // Speeds run in twentieths of a hertz starting at 0.05: step 0 reads "0.05 Hz", step 19
        // "1.00 Hz".
        case eFXParamKind::Speed: return QStringLiteral("%1 Hz").arg(0.05 * (step + 1), 0, 'f', 2);
        case eFXParamKind::Degrees: return QStringLiteral("%1\u00b0").arg(step);
        case eFXParamKind::Frequency: return FrequencyText(value);
        case eFXParamKind::Milliseconds: return QStringLiteral("%1 ms").arg(value);
        case eFXParamKind::MillisecondSteps: return QStringLiteral("%1 ms").arg(step);
        case eFXParamKind::TimeCode: return TimeCodeText(value);
        // 256 codes to the decibel around 0 dB at 0x8000, so 0x8180 reads "1.5 dB" and 0x7F00
        // "-1.0 dB".
        case eFXParamKind::GainCode: return DbText((value - 0x8000) / 256.0, false);
        case eFXParamKind::HalfDb: return DbText(GainCodeToDb(UWORD(value)), true);
        case eFXParamKind::Note: return QString::fromLatin1(kNoteBeats[Clamp(step, 0, kNoteCount - 1)]);
        case eFXParamKind::Multiplier:
        {
            // Step 16 is unity and every 8 steps double the factor: step 0 gives ×0.25, step 24
            // ×2.00 and step 44 ×11.3, with one decimal from 10 up.
            const double factor = std::pow(2.0, (step - 16) / 8.0);
            return QStringLiteral("\u00d7%1").arg(factor, 0, 'f', factor >= 10.0 ? 1 : 2);
        }
        case eFXParamKind::Raw: break;
    }
    return QString::number(value);
}
