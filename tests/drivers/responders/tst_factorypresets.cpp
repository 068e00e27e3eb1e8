// Every factory preset and factory FX library the program supplies, recalled
// offline: each value lands in the range of the control that edits it, and
// nothing is logged as an error.
#include <QRegularExpression>
#include <QtTest>

#include <cstring>

#include "mirror/fx/fxtables.h"
#include "mirror/recipients/library/libraryfactorytables.h"
#include "mirror/state/library.h"
#include "responderfixture.h"
#include "support/logcapture.h"

namespace
{

// A recall request: byte 3 the channel (or FX unit), bytes 5-6 the index.
cCMNetMessage Recall(UBYTE param, UBYTE channel, UWORD index)
{
    return Param7(DEST_LIBRARYMANAGER, param, channel, 0, index);
}

// Both bounds are inclusive, since Check reports only values below min or above max. A yes/no
// condition is passed as 1 or 0 with the range 1..1, and a value that has to be zero is given the
// range 0..0.
struct sRange
{
    const char* what;
    int value;
    int min;
    int max;
};

// Failures as "preset: what value (min..max)".
void Check(QStringList& bad, const char* preset, std::initializer_list<sRange> ranges)
{
    // Failures are collected rather than asserted, so one run lists every preset that is out of
    // range. Values and bounds print in decimal: a threshold of 0x5100 against 0x5200..0x9200
    // reads "threshold 20736 (20992..37376)".
    for (const sRange& r : ranges)
        if (r.value < r.min || r.value > r.max)
            bad << QStringLiteral("%1: %2 %3 (%4..%5)")
                       .arg(QString::fromLatin1(preset), QString::fromLatin1(r.what))
                       .arg(r.value)
                       .arg(r.min)
                       .arg(r.max);
}

// The side-chain filter's band per filter type (high-pass, band-pass,
// low-pass).
void CheckSideChain(QStringList& bad, const char* preset, UBYTE type, UWORD freq)
{
    // Type 11 alone starts at 0x29cb (10699, the same bottom as the PEQ and high-pass
    // frequencies), and each type has its own top: 0xb92e for 11, 0xcb2e for 8, 0xdd2e for the
    // rest. A type outside 8, 10 and 11 is tested against the last band and is also reported by
    // the type row.
    const int lo = type == 11 ? 0x29cb : 0x5853;
    const int hi = type == 11 ? 0xb92e : type == 8 ? 0xcb2e : 0xdd2e;
    Check(bad, preset,
          {{"side-chain type", type == 8 || type == 10 || type == 11 ? 1 : 0, 1, 1},
           {"side-chain frequency", freq, lo, hi}});
}

// The FX index of a value 0x8000 + 16 n.
int Index(UWORD v) { return (int(v) - 0x8000) / 16; }
// The value of FX index n.
constexpr int Code(int n) { return 0x8000 + 16 * n; }

// A value a recall set, with the bottom code of the control that edits it.
struct sSetting
{
    // This text is the key that the patterns of kMeantMinimum match, including endings such as "
    // switch" and " choice". Rewording a name here can lose its excuse in the table or gain it
    // one.
    QString what;
    int value;
    // There is no upper bound here: these settings are tested only for resting on their bottom
    // code, while the full ranges are tested with sRange.
    int min;
};

// Where a value at the bottom of its range is what the preset means: the
// setting and the preset's name (regular expressions), and why.  Any other
// value at (or below) its bottom code is one the preset forgot to set.
struct sMeantMinimum
{
    // Matching finds the pattern anywhere in the setting's name, so a row has to anchor itself
    // with ^ and $ to mean the whole name. A pattern anchored only at the end, such as " switch$",
    // covers a whole class of settings.
    const char* what;
    // An empty pattern matches every preset name, which makes the row hold for all presets.
    const char* preset;
    // The test code does not read this; it records the reason for whoever edits the table.
    const char* why;
};

// A setting is excused as soon as one row matches both its name and the preset's, so the order of
// rows does not matter. The pattern "^(?!Tube Stage$)" accepts every preset except "Tube Stage",
// and the plus sign in "DI Box +48v" is escaped because it would otherwise be a repeat operator.
const sMeantMinimum kMeantMinimum[] = {
    {"^(Deesser|Dynamic EQ 4|MultiBC Four|MultiBCThree) dry$", "", "dynamics pass their processed signal alone"},
    {" switch$", "", "off is a setting of a switch"},
    {" choice$", "", "the first choice is a setting"},
    {"^(Delay (Delay Mode|DlyDampSlpe|NoteMode)|Flanger (ModLFOSelct|Mod Mode|Mod Type)|MultiBC( Four|Three) Type)$",
     "", "the first choice is a setting"},
    {"^(MultiBC Four|MultiBCThree) band [1-4] ratio$", "^Multi[34]Flat$", "a flat preset does not compress"},
    {"^MultiBCThree band 4 ratio$", "", "the three-band program has no fourth band"},
    {"^valve (mode|drive|trim)$", "^(?!Tube Stage$)", "the valve stage is out, at the console's power-on settings"},
    {"^compressor dry$", "", "the compressor's parallel dry path is off"},
    {"^compressor make-up$", "^(Pk - Limit|Manual Peak|Manual RMS|Bus)$",
     "a limiter, and a model as it starts, add no gain"},
    {"^compressor (input|output)$", "^PeakLimiter76$", "the model as it starts: its drive is the threshold's"},
    {"^compressor make-up$", "^(Drum HiHat|DI Box \\+48v|Line Level Input|Microphone Input)$",
     "an input without compression keeps the compressor out as a fresh strip has it"},
    {"^delay time$", "", "the channel delay is out: no delay"},
    {"^permission word$", "^Block All$", "a user without any right"},
};

// "preset: what at its bottom code value" for every setting at its bottom
// that no row of kMeantMinimum explains.
void CheckNotAtMinimum(QStringList& bad, const char* preset, const QList<sSetting>& settings)
{
    const QString name = QString::fromLatin1(preset);
    for (const sSetting& s : settings)
    {
        // A value below the bottom is treated like one exactly on it. A matching row therefore
        // excuses both, and it is Check that catches a value outside its range.
        if (s.value > s.min)
            continue;
        bool meant = false;
        // Once a row has matched, the || skips the expressions of the remaining rows.
        for (const sMeantMinimum& row : kMeantMinimum)
            meant = meant || (QRegularExpression(QString::fromLatin1(row.what)).match(s.what).hasMatch() &&
                              QRegularExpression(QString::fromLatin1(row.preset)).match(name).hasMatch());
        if (!meant)
            bad << QStringLiteral("%1: %2 at its bottom code %3").arg(name, s.what).arg(s.value);
    }
}

// What an FX record's recall set: both levels and every parameter the
// program has, the dynamic EQ's and multiband compressors' band settings at
// the bottom codes of their controls.
QList<sSetting> FXSettings(const sNVFX& fx)
{
    const int program = fx.progType;
    // The name comes as a pointer and a length, so the length is passed on explicitly instead of
    // relying on a terminating zero.
    const QString prog = QString::fromLatin1(FXProgramName(program).data(), qsizetype(FXProgramName(program).size()));
    // The program name is put in front of every setting so that table rows can single out
    // programs: "Deesser dry" at 0x2600 is excused, whereas no row excuses "Deesser wet" there.
    QList<sSetting> out{{prog + QStringLiteral(" dry"), fx.level152, 0x2600},
                        {prog + QStringLiteral(" wet"), fx.level150, 0x2600}};
    const UWORD* p = fx.params;
    // The band settings lie in groups of four words, one word for each band. Band 2 (b = 1) of
    // program 28 has its width in word 1, frequency in 5, ratio in 9, threshold in 13 and above
    // switch in 17.
    for (int b = 0; b < 4; ++b)
    {
        const QString band = QStringLiteral("%1 band %2 ").arg(prog).arg(b + 1);
        // The lowest threshold, Code(-62), is 0x8000 - 992 = 0x7c20. Frequencies are not index
        // codes, so their bottom is given as the plain value 10699.
        if (program == 28)
            out << sSetting{band + QStringLiteral("width"), p[b], Code(0)}
                << sSetting{band + QStringLiteral("frequency"), p[4 + b], 10699}
                << sSetting{band + QStringLiteral("ratio"), p[8 + b], Code(0)}
                << sSetting{band + QStringLiteral("threshold"), p[12 + b], Code(-62)}
                << sSetting{band + QStringLiteral("above switch"), p[16 + b], Code(0)};
        // Programs 29 and 30 use the same words differently: the threshold comes first, and words
        // 12 to 15 hold the ratio. The bottoms work out as Code(-42) = 0x7d60 and Code(-12) =
        // 0x7f40, so a make-up of 0x8000 is twelve steps above its bottom.
        if (program == 29 || program == 30)
            out << sSetting{band + QStringLiteral("threshold"), p[b], Code(-42)}
                << sSetting{band + QStringLiteral("in switch"), p[4 + b], Code(0)}
                << sSetting{band + QStringLiteral("make-up"), p[8 + b], Code(-12)}
                << sSetting{band + QStringLiteral("ratio"), p[12 + b], Code(0)};
    }
    if (program == 29 || program == 30)
    {
        // The four bands are parted by three crossovers, in words 20 to 22, with the slope that
        // follows in word 23. No table row excuses any of them at its bottom.
        for (int x = 0; x < 3; ++x)
            out << sSetting{QStringLiteral("%1 crossover %2").arg(prog).arg(x + 1), p[20 + x], 10699};
        out << sSetting{prog + QStringLiteral(" slope"), p[23], Code(0)};
    }
    for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
    {
        const sFXProgParamEntry& entry = GetFXProgParamEntry(program, i);
        const sFXParamTypeInfo& type = GetFXParamTypeInfo(int(entry.mParamType));
        // A word the tables do not describe still reaches the console's
        // program: it holds a value there too, never the bare 0 ("Empty
        // Rack" runs no program and has nothing to hold).
        const bool byMeaning =
            (program == 28 && i < 20) || ((program == 29 || program == 30) && (i < 16 || (i >= 20 && i < 24)));
        // The words listed in byMeaning were already added above with their real bottoms, so they
        // are left out here. Words 16 to 19 of programs 29 and 30 are not among them, so an
        // untyped one there is still held against 0.
        if (entry.mParamType == 0 && program != 0 && !byMeaning)
            out << sSetting{QStringLiteral("%1 word %2").arg(prog).arg(i), p[i], 0};
        // A type whose minimum is not below its maximum describes no range, so there is no bottom
        // to hold the value against.
        if (entry.mParamType == 0 || type.mMin >= type.mMax)
            continue;
        const std::string_view typeName = FXParamTypeName(type);
        QString what = prog + QLatin1Char(' ') + QString::fromLatin1(typeName.data(), qsizetype(typeName.size()));
        // The sub-type keeps apart several parameters of one type within a program, both in the
        // failure text and for the table's patterns.
        if (entry.mSubType != 0)
            what += QLatin1Char(' ') + QString::fromLatin1(FXSubParamName(int(entry.mSubType)));
        // A range of 0x8000 to 0x8010 has just two steps and is taken for an on/off switch, which
        // the " switch$" row excuses when off. The five types excepted here also may have two
        // steps but stand for a choice; they keep their plain names, so only a row that names them
        // can excuse them.
        if (type.mMin == 0x8000 && type.mMax == 0x8010 && entry.mParamType != IFX_PARAM_MODLFOSELCT &&
            entry.mParamType != IFX_PARAM_MOD_MODE && entry.mParamType != IFX_PARAM_MOD_TYPE &&
            entry.mParamType != IFX_PARAM_DLYDAMPSLPE_222 && entry.mParamType != IFX_PARAM_TYPE)
            what += QStringLiteral(" switch");
        out << sSetting{what, p[i], type.mMin};
    }
    return out;
}

}  // namespace

// All tests work on the live state of one fixture, reading it directly after each recall. Within a
// test the recalls pile up on the same channel or unit, so a check must look only at what the
// latest recall sets.
class tst_factorypresets : public QObject
{
    Q_OBJECT

    std::unique_ptr<ResponderFixture> f;

    // The compressor's model-dependent values are read through its recipient by parameter number
    // instead of from the record. The first two arguments are fixed at 0, so the channel record
    // handed to CheckComp or ChannelSettings has to be channels[0], or the model and its values
    // would come from different places.
    ULONG Comp(UBYTE param) const { return f->hub()->mRecipients[DEST_COMP]->GetNVValueForParam(0, 0, param, nullptr); }

    // The compressor controls each model shows.
    void CheckComp(QStringList& bad, const char* preset, const sNVChannel& c)
    {
        const sNVComp& comp = c.comp;
        CheckSideChain(bad, preset, comp.scType, comp.scFreq);
        Check(bad, preset, {{"dry", comp.dryLevel, 0x2600, 0x8000}, {"wet", comp.wetLevel, 0x2600, 0x8000}});
        // The model decides which parameters count and how they are scaled. Parameter 14 is a
        // threshold from 0x5200 to 0x9200 in models 0 and 1 but runs from 0 to 120 in model 9, so
        // a value can only be judged together with comp.type.
        switch (comp.type)
        {
            case 0:
            case 1:
                Check(bad, preset,
                      {{"threshold", int(Comp(14)), 0x5200, 0x9200},
                       {"ratio", int(Comp(15)), 0, 40},
                       {"make-up", int(Comp(16)), 0x8000, 0x9200},
                       {"attack", int(Comp(17)), 0x2261, 0x7f79},
                       {"release", int(Comp(18)), 0x6d5c, 0x92a5},
                       {"knee", int(Comp(19)), 0, 1}});
                break;
            case 2:
                Check(bad, preset,
                      {{"opto attack", int(Comp(20)), 0, 2},
                       {"opto recovery", int(Comp(21)), 0, 2},
                       {"gain", int(Comp(35)), 0x6e00, 0x9200}});
                break;
            // Models 3 and 4 have only the gain to check; parameter 35 has the same range in
            // models 2 and 7.
            case 3:
            case 4: Check(bad, preset, {{"gain", int(Comp(35)), 0x6e00, 0x9200}}); break;
            case 5:
                Check(bad, preset,
                      {{"threshold", int(Comp(26)), 0x5200, 0x9200},
                       {"depth", int(Comp(27)), 0x8000, 0xbc00},
                       {"attack", int(Comp(24)), 0x2261, 0x7f79},
                       {"hold", int(Comp(28)), 0x5d18, 0x9be8},
                       {"release", int(Comp(25)), 0x6d5c, 0x92a5}});
                break;
            case 6:
                Check(bad, preset,
                      {{"ratio", int(Comp(29)), 0, 4},
                       {"attack", int(Comp(30)), 0xa9e9, 0xc481},
                       {"release", int(Comp(31)), 0x73dd, 0x94e4},
                       {"input", int(Comp(33)), 0x8000, 0x9200},
                       {"output", int(Comp(34)), 0x8000, 0x9200}});
                break;
            case 7:
                Check(bad, preset,
                      {{"threshold", int(Comp(37)), 0x5c00, 0x9200},
                       {"release", int(Comp(38)), 0x5616, 0x8f0a},
                       {"gain", int(Comp(35)), 0x6e00, 0x9200}});
                break;
            case 8:
                Check(bad, preset,
                      {{"peak", int(Comp(41)), 0, 100},
                       {"limit", int(Comp(40)), 0, 100},
                       {"R37", int(Comp(39)), 0, 100}});
                break;
            case 9:
                Check(bad, preset,
                      {{"threshold", int(Comp(14)), 0, 120},
                       {"ratio", int(Comp(15)), 0, 40},
                       {"attack", int(Comp(17)), 0, 5},
                       {"release", int(Comp(18)), 0, 4},
                       {"make-up", int(Comp(16)), 0x8000, 0x9200}});
                break;
            // An unknown model number is a failure in itself, since there are no ranges to hold
            // its values against.
            default: bad << QStringLiteral("%1: compressor type %2").arg(QString::fromLatin1(preset)).arg(comp.type);
        }
    }

    // The blocks a preset of the type recalls (an input-channel preset all).
    void CheckStrip(QStringList& bad, const char* preset, const sNVChannel& c, eLibraryType type)
    {
        // A preset of a single type is judged on its own block alone. The other blocks still hold
        // what earlier recalls in the same test put there, and would be blamed on the wrong
        // preset.
        const bool all = type == LIB_TYPE_INPUT_CHANNEL;
        if (all || type == LIB_TYPE_PREAMP_MODEL)
        {
            const sNVPreampModel& m = c.preampModel;
            Check(bad, preset,
                  {{"valve in", m.in, 0, 1}, {"valve type", m.type, 0, 5}, {"valve trim", m.trim, 0x6800, 0x8C00}});
        }
        if (all)
            Check(bad, preset, {{"stereo width", c.stereoWidth, 0, 100}, {"trim", c.trim, 0x6800, 0x9800}});
        if (all || type == LIB_TYPE_GATE)
        {
            const sNVGate& g = c.gate;
            Check(bad, preset,
                  {{"gate threshold", g.threshold, 0x5200, 0x9200},
                   {"gate depth", g.depth, 0x8000, 0xbc00},
                   {"gate attack", g.attack, 0x2261, 0x7f79},
                   {"gate hold", g.hold, 0x5d18, 0x9be8},
                   {"gate release", g.release, 0x6d5c, 0x92a5}});
            CheckSideChain(bad, preset, g.scType, g.scFreq);
        }
        if (all || type == LIB_TYPE_PEQ)
        {
            // The high-pass filter is checked together with the PEQ because a PEQ recall brings it
            // along when that recall option is on, as channelPresets sets it.
            Check(bad, preset, {{"HPF frequency", c.hpf.freq, 10699, 41314}, {"HPF type", c.hpf.type, 1, 3}});
            for (int b = 0; b < 4; ++b)
            {
                // The gain limits lie 0x0F00 either side of 0x8000. At 256 steps per dB, the scale
                // used in kickDrumCutsMudAndLiftsAttack, that is -15 to +15 dB.
                const sNVPEQBand& band = c.peq.bands[b];
                Check(bad, preset,
                      {{"PEQ gain", band.gain, 0x7100, 0x8F00},
                       {"PEQ frequency", band.freq, 10699, 56622},
                       {"PEQ width", band.width, 1, 25}});
            }
            // Only the outer bands may have a type other than 0: the low band 6 or 11, the high
            // band 7 or 10. The two middle bands share one row, which wants the sum of their types
            // to be 0.
            const int low = c.peq.bands[0].type, high = c.peq.bands[3].type;
            Check(bad, preset,
                  {{"PEQ low type", low == 0 || low == 6 || low == 11 ? 1 : 0, 1, 1},
                   {"PEQ high type", high == 0 || high == 7 || high == 10 ? 1 : 0, 1, 1},
                   {"PEQ mid types", c.peq.bands[1].type + c.peq.bands[2].type, 0, 0}});
        }
        if (all || type == LIB_TYPE_GEQ)
        {
            for (UWORD gain : c.geq.gains)
                Check(bad, preset, {{"GEQ gain", gain, 0x7400, 0x8C00}});
            Check(bad, preset, {{"GEQ type", c.geq.type, 0, 3}});
        }
        if (all || type == LIB_TYPE_COMPRESSOR)
            CheckComp(bad, preset, c);
    }

    // Every setting a recall of a channel preset of the type sets on input
    // 1 (an input-channel preset all of its blocks), with the bottom code
    // of the control that edits it.
    QList<sSetting> ChannelSettings(const sNVChannel& c, eLibraryType type)
    {
        const bool all = type == LIB_TYPE_INPUT_CHANNEL;
        QList<sSetting> out;
        // Gate and compressor have the same key filter settings, told apart by the block name in
        // front. The frequency's bottom follows the filter type as in CheckSideChain; the type is
        // named a choice and the in flag a switch, so the general rows of the table excuse them at
        // their bottoms.
        auto keyFilter = [&out](const QString& block, UBYTE filterType, UWORD freq, UBYTE in)
        {
            out << sSetting{block + QStringLiteral(" key filter frequency"), freq, filterType == 11 ? 0x29cb : 0x5853}
                << sSetting{block + QStringLiteral(" key filter type choice"), filterType, 8}
                << sSetting{block + QStringLiteral(" key filter switch"), in, 0};
        };
        if (all || type == LIB_TYPE_PREAMP_MODEL)
        {
            const sNVPreampModel& m = c.preampModel;
            // Mode, drive and trim have no " switch" or " choice" ending on purpose: only the
            // valve row excuses them, and it leaves out "Tube Stage". A mode of 0 is therefore a
            // failure for that preset and accepted for the others.
            out << sSetting{QStringLiteral("valve switch"), m.in, 0}
                << sSetting{QStringLiteral("valve mode"), m.mode, 0}
                << sSetting{QStringLiteral("valve type choice"), m.type, 0}
                << sSetting{QStringLiteral("valve drive"), m.drive, 0}
                << sSetting{QStringLiteral("valve trim"), m.trim, 0x6800};
        }
        if (all)
        {
            // The low-pass filter and the delay are added only for an input-channel preset. A
            // delay time of 0 has its own row in the table, while a low-pass frequency left at
            // 10699 is reported.
            out << sSetting{QStringLiteral("stereo width"), c.stereoWidth, 0}
                << sSetting{QStringLiteral("stereo mode choice"), c.stereoMode, 0}
                << sSetting{QStringLiteral("trim"), c.trim, 0x6800}
                << sSetting{QStringLiteral("LPF frequency"), c.lpf.freq, 10699}
                << sSetting{QStringLiteral("LPF slope choice"), c.lpf.type, 1}
                << sSetting{QStringLiteral("LPF switch"), c.lpf.in, 0}
                << sSetting{QStringLiteral("delay time"), c.delay.time, 0}
                << sSetting{QStringLiteral("delay switch"), c.delay.in, 0};
        }
        if (all || type == LIB_TYPE_GATE)
        {
            const sNVGate& g = c.gate;
            // No row excuses the five gate values, so a gate preset has to set each one above its
            // bottom code. Only the switch may be off.
            out << sSetting{QStringLiteral("gate threshold"), g.threshold, 0x5200}
                << sSetting{QStringLiteral("gate depth"), g.depth, 0x8000}
                << sSetting{QStringLiteral("gate attack"), g.attack, 0x2261}
                << sSetting{QStringLiteral("gate hold"), g.hold, 0x5d18}
                << sSetting{QStringLiteral("gate release"), g.release, 0x6d5c}
                << sSetting{QStringLiteral("gate switch"), g.in, 0};
            keyFilter(QStringLiteral("gate"), g.scType, g.scFreq, g.scIn);
        }
        if (all || type == LIB_TYPE_PEQ)
        {
            out << sSetting{QStringLiteral("HPF frequency"), c.hpf.freq, 10699}
                << sSetting{QStringLiteral("HPF slope choice"), c.hpf.type, 1}
                << sSetting{QStringLiteral("HPF switch"), c.hpf.in, 0}
                << sSetting{QStringLiteral("PEQ switch"), c.peq.in, 0};
            // The bottom of a gain is full cut, not flat: a band at 0x8000 is well above 0x7100
            // and passes. All four bands use the same names, so a failure does not tell which band
            // it came from.
            for (const sNVPEQBand& band : c.peq.bands)
                out << sSetting{QStringLiteral("PEQ gain"), band.gain, 0x7100}
                    << sSetting{QStringLiteral("PEQ frequency"), band.freq, 10699}
                    << sSetting{QStringLiteral("PEQ width"), band.width, 1}
                    << sSetting{QStringLiteral("PEQ band type choice"), band.type, 0};
        }
        if (all || type == LIB_TYPE_GEQ)
        {
            for (UWORD gain : c.geq.gains)
                out << sSetting{QStringLiteral("GEQ gain"), gain, 0x7400};
            out << sSetting{QStringLiteral("GEQ type choice"), c.geq.type, 0}
                << sSetting{QStringLiteral("GEQ switch"), c.geq.in, 0};
        }
        if (all || type == LIB_TYPE_COMPRESSOR)
        {
            const sNVComp& comp = c.comp;
            // A dry level at 0x2600 is excused for every preset, but a wet level at 0x2600 is
            // reported, as it would leave the compressed signal at its lowest level.
            out << sSetting{QStringLiteral("compressor model choice"), comp.type, 0}
                << sSetting{QStringLiteral("compressor switch"), comp.in, 0}
                << sSetting{QStringLiteral("compressor dry"), comp.dryLevel, 0x2600}
                << sSetting{QStringLiteral("compressor wet"), comp.wetLevel, 0x2600}
                << sSetting{QStringLiteral("compressor parallel switch"), comp.parallelIn, 0};
            keyFilter(QStringLiteral("compressor"), comp.scType, comp.scFreq, comp.scIn);
            // The names given to this helper gain the prefix "compressor ", which is how the table
            // refers to them. add("make-up", 16, 0x8000) yields "compressor make-up", and a value
            // of 0x8000 then passes only for the presets listed in the make-up rows.
            auto add = [this, &out](const char* what, UBYTE param, int bottom) {
                out << sSetting{QStringLiteral("compressor ") + QLatin1String(what), int(Comp(param)), bottom};
            };
            switch (comp.type)
            {
                // The parameter numbers and bottoms from here on mirror those in CheckComp; a
                // change to a model's parameters has to be made in both switches.
                case 0:
                case 1:
                    add("threshold", 14, 0x5200);
                    add("ratio", 15, 0);
                    add("make-up", 16, 0x8000);
                    add("attack", 17, 0x2261);
                    add("release", 18, 0x6d5c);
                    add("knee switch", 19, 0);
                    break;
                case 2:
                    // Calling these a choice lets position 0 count as a real setting; the gain
                    // below has no such excuse and must lie above 0x6e00.
                    add("opto attack choice", 20, 0);
                    add("opto recovery choice", 21, 0);
                    add("gain", 35, 0x6e00);
                    break;
                case 3:
                case 4: add("gain", 35, 0x6e00); break;
                case 5:
                    add("threshold", 26, 0x5200);
                    add("depth", 27, 0x8000);
                    add("attack", 24, 0x2261);
                    add("hold", 28, 0x5d18);
                    add("release", 25, 0x6d5c);
                    break;
                case 6:
                    add("ratio choice", 29, 0);
                    add("attack", 30, 0xa9e9);
                    add("release", 31, 0x73dd);
                    // Input and output at 0x8000 are excused for the preset "PeakLimiter76" alone.
                    add("input", 33, 0x8000);
                    add("output", 34, 0x8000);
                    break;
                case 7:
                    add("threshold", 37, 0x5c00);
                    add("release", 38, 0x5616);
                    add("gain", 35, 0x6e00);
                    break;
                case 8:
                    // Here parameter 16 is a gain that starts at 0, unlike the make-up of models
                    // 0, 1 and 9, which starts at 0x8000.
                    add("gain", 16, 0);
                    add("peak reduction", 41, 0);
                    add("limit switch", 40, 0);
                    add("R37", 39, 0);
                    break;
                case 9:
                    add("threshold", 14, 0);
                    add("ratio", 15, 0);
                    add("attack choice", 17, 0);
                    add("release choice", 18, 0);
                    add("make-up", 16, 0x8000);
                    break;
                // An unknown model adds no settings here; CheckComp is where it is reported.
                default: break;
            }
        }
        return out;
    }

private slots:
    // QtTest calls init before and cleanup after every test function and every data row, so each
    // begins with a freshly built hub and no recall carries over from another test.
    void init() { f = std::make_unique<ResponderFixture>(); }
    void cleanup() { f.reset(); }

    // Each channel preset onto input 1, with every recall option on (preamp,
    // name, colour and the high-pass filter with the PEQ).
    void channelPresets()
    {
        // Has to exist before the first recall, because the ERROR count at the end is taken from
        // what it captured.
        LogCapture log;
        f->live().optionFlags.libraryFlags = 0x0F;
        QStringList bad;
        int recalled = 0;
        for (int i = 0; i < LibPreset_GetFactoryPresetCount(); ++i)
        {
            const sLibrary& lib = *LibPreset_GetFactoryPreset(i);
            // These two kinds have no block in a channel strip, so there is nothing to recall or
            // check here; noValueLeftAtItsBottom looks at their records directly.
            if (lib.type == LIB_TYPE_USER_PERMISSIONS || lib.type == LIB_TYPE_INPUT_PATCH)
                continue;
            // The check that follows reads the live channel at once, so it relies on the recall
            // being finished when send returns.
            f->send(Recall(12, 0, UWORD(i)));
            ++recalled;
            CheckStrip(bad, lib.name, f->live().channels[0], lib.type);
        }
        // Without this count the test would also pass if the loop found no presets. Changing the
        // number of factory channel presets means changing it.
        QCOMPARE(recalled, 65);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        QCOMPARE(log.count(QStringLiteral("ERROR")), 0);
    }

    // What the names promise: a kick EQ cuts the mud and lifts the attack.
    void kickDrumCutsMudAndLiftsAttack()
    {
        f->live().optionFlags.libraryFlags = 0x08;
        // Presets are addressed by their position in the factory table, so inserting one before
        // "Kick Drum 1" makes this recall a different preset.
        f->send(Recall(12, 0, 6));  // "Kick Drum 1"
        const sNVPEQ& peq = f->live().channels[0].peq;
        QCOMPARE(int(peq.in), 1);
        // A gain is 0x8000 plus 256 per dB, so -6 dB is 32768 - 1536 = 31232, and the +5 dB below
        // is 32768 + 1280 = 34048.
        QCOMPARE(int(peq.bands[1].gain), 0x8000 - 6 * 256);  // -6 dB
        QCOMPARE(int(peq.bands[1].freq), 29727);             // 350 Hz
        QCOMPARE(int(peq.bands[2].gain), 0x8000 + 5 * 256);  // +5 dB
        QCOMPARE(int(peq.bands[2].freq), 45922);             // 4 kHz
    }

    // "Tube Stage" runs the valve stage: its mode is 2, the stage is in.
    void tubeStageRunsTheValve()
    {
        f->send(Recall(12, 0, 1));  // "Tube Stage"
        const sNVPreampModel& m = f->live().channels[0].preampModel;
        QCOMPARE(int(m.mode), 2);
        QCOMPARE(int(m.in), 1);
    }

    // Recalls each factory FX library onto unit 0 and checks it twice: the dynamics programs by
    // the meaning of their words, then every parameter that has a range in the program tables.
    void fxLibraries()
    {
        LogCapture log;
        QStringList bad;
        for (int j = 0; j < GetFactoryLibraryCount(); ++j)
        {
            const UBYTE* record = GetFactoryLibrary(j);
            // In a library record, byte 1 holds the program number and the zero-terminated name
            // starts at byte 2.
            const int program = record[1];
            const char* name = reinterpret_cast<const char*>(record + 2);
            f->send(Recall(15, 0, UWORD(j)));
            const sNVFX& fx = f->live().fx[0];
            // QCOMPARE leaves the test on a mismatch, so the words below are never interpreted by
            // the layout of a program that was not loaded.
            QCOMPARE(int(fx.progType), program);
            const UWORD* p = fx.params;
            if (program == 28)
            {
                // Index turns a code back into steps from 0x8000, so the ranges read in the
                // control's own steps: a threshold word of 0x7c20 becomes -62, the lowest allowed.
                // The frequency words are compared as they are.
                for (int b = 0; b < 4; ++b)
                    Check(bad, name,
                          {{"width", Index(p[b]), 0, 32},
                           {"frequency", p[4 + b], 10699, 56622},
                           {"ratio", Index(p[8 + b]), 0, 48},
                           {"threshold", Index(p[12 + b]), -62, 18},
                           {"above", Index(p[16 + b]), 0, 1},
                           {"in", Index(p[24 + b]), 0, 1}});
                Check(bad, name, {{"bypass", Index(p[32]), 0, 1}});
            }
            else if (program == 29 || program == 30)
            {
                for (int b = 0; b < 4; ++b)
                    Check(bad, name,
                          {{"threshold", Index(p[b]), -42, 18},
                           {"in", Index(p[4 + b]), 0, 1},
                           {"make-up", Index(p[8 + b]), -12, 36},
                           {"ratio", Index(p[12 + b]), 0, 52}});
                for (int x = 0; x < 3; ++x)
                    Check(bad, name, {{"crossover", p[20 + x], 10699, 56622}});
                Check(bad, name, {{"slope", Index(p[23]), 0, 2}});
            }
            for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
            {
                // Both start at 0, so a parameter for which the call sets no range fails lo < hi
                // and is skipped.
                UWORD lo = 0, hi = 0;
                GetFXProgParamRange(program, i, lo, hi);
                if (lo < hi)
                    Check(bad, name, {{"parameter", p[i], lo, hi}});
            }
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        QCOMPARE(log.count(QStringLiteral("ERROR")), 0);
    }

    // No factory preset or FX library leaves a value at the bottom code of
    // its control unless it means it (the table above says where and why):
    // each recalled offline, channel presets onto input 1, FX libraries onto
    // unit 0.
    void noValueLeftAtItsBottom()
    {
        f->live().optionFlags.libraryFlags = 0x0F;
        QStringList bad;
        int entries = 0;
        for (int i = 0; i < LibPreset_GetFactoryPresetCount(); ++i)
        {
            const sLibrary& lib = *LibPreset_GetFactoryPreset(i);
            // Counted before the kinds are told apart, so the permission and patch presets that
            // are not recalled are included in the total.
            ++entries;
            if (lib.type == LIB_TYPE_USER_PERMISSIONS || lib.type == LIB_TYPE_INPUT_PATCH)
            {
                // Not recalled into a channel: the record itself.
                QList<sSetting> settings;
                // Each permission word is reduced to 1 or 0, since only "no right at all" matters
                // here; converted directly to int, a word with its top bit set could turn negative
                // and look like a value below the bottom. A patch source of kind 0 is excused by
                // no row.
                if (lib.type == LIB_TYPE_USER_PERMISSIONS)
                    for (ULONG w : lib.data.permissions)
                        settings << sSetting{QStringLiteral("permission word"), w != 0 ? 1 : 0, 0};
                else
                    for (const sNVRouting& r : lib.data.patch)
                        settings << sSetting{QStringLiteral("patch source kind"), r.type, 0};
                CheckNotAtMinimum(bad, lib.name, settings);
                continue;
            }
            f->send(Recall(12, 0, UWORD(i)));
            CheckNotAtMinimum(bad, lib.name, ChannelSettings(f->live().channels[0], lib.type));
        }
        for (int j = 0; j < GetFactoryLibraryCount(); ++j)
        {
            ++entries;
            f->send(Recall(15, 0, UWORD(j)));
            CheckNotAtMinimum(bad, reinterpret_cast<const char*>(GetFactoryLibrary(j) + 2),
                              FXSettings(f->live().fx[0]));
        }
        // The 74 are all channel-side presets, of which 65 are recalled in channelPresets and 9
        // are permission or patch records; the 110 are the FX libraries.
        QCOMPARE(entries, 74 + 110);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }

    // The tempo delays of the factory libraries within the ranges of their
    // parameters: the two times in ms (5 to 2700), the note values of the
    // two sides (0x8000 to 0x80e0, sixteenth triplet to dotted whole), and
    // the link, lock-to-tempo and ms/BPM switches (0x8000 off, 0x8010 on).
    void tempoDelaysWithinTheirRanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("program");
        QTest::addColumn<QList<int>>("notes");
        QTest::addColumn<QList<int>>("switches");
        // These are positions in the parameter words, and they differ between the programs: 35
        // keeps its note values in words 11 and 12, 34 in words 14 and 15. The two times are in
        // words 0 and 1 for both.
        const QList<int> delayNotes{11, 12}, delaySwitches{9, 10, 13};
        const QList<int> bbdNotes{14, 15}, bbdSwitches{4, 13, 16};
        // The row's name is also the name searched for among the factory libraries, so it has to
        // match the stored text exactly.
        for (const char* name : {"Stereo Tap Vocal", "Stereo Tap Kraft", "Stereo Tap Slap", "Stereo Tap Wide",
                                 "Stereo Tap Shimmer", "Stereo Tap Long", "Stereo Tap Basic"})
            QTest::newRow(name) << QString::fromLatin1(name) << 35 << delayNotes << delaySwitches;
        for (const char* name : {"BBD Lofi Stutter", "BBD Vocal", "BBD Long Delay", "BBD Thick Guitar"})
            QTest::newRow(name) << QString::fromLatin1(name) << 34 << bbdNotes << bbdSwitches;
    }
    void tempoDelaysWithinTheirRanges()
    {
        QFETCH(QString, name);
        QFETCH(int, program);
        QFETCH(QList<int>, notes);
        QFETCH(QList<int>, switches);
        int index = -1;
        for (int j = 0; j < GetFactoryLibraryCount() && index < 0; ++j)
            if (QString::fromLatin1(reinterpret_cast<const char*>(GetFactoryLibrary(j) + 2)) == name)
                index = j;
        // Must come before the recall: a name that was not found leaves -1, which would become
        // 65535 as a UWORD. If a name occurs twice, the first library with it is used.
        QVERIFY(index >= 0);
        // Uses unit 2 instead of 0, so the test also fails if the recall ignores the unit in the
        // message.
        f->send(Recall(15, 2, UWORD(index)));
        const sNVFX& fx = f->live().fx[2];
        QCOMPARE(int(fx.progType), program);
        QStringList bad;
        // The preset name is left empty because QtTest already prints the name of the data row.
        // The times are plain numbers, while note values step by 16: 0x80e0 is index 14, the last
        // of 15 values.
        Check(bad, "", {{"left time", fx.params[0], 5, 2700}, {"right time", fx.params[1], 5, 2700}});
        for (int i : notes)
            Check(bad, "", {{"note", fx.params[i], 0x8000, 0x80e0}});
        for (int i : switches)
            Check(bad, "", {{"switch", fx.params[i], 0x8000, 0x8010}});
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }

    // A vocal multiband compresses gently: ratios between 1.25 and 2 : 1,
    // thresholds no deeper than -24 dB, little make-up.
    void vocalMultibandIsGentle()
    {
        f->send(Recall(15, 0, 108));  // "Vocal"
        const sNVFX& fx = f->live().fx[0];
        QCOMPARE(int(fx.progType), 29);
        for (int b = 0; b < 4; ++b)
        {
            // Indices 9 and 22 are the codes 0x8090 and 0x8160, the ends of the 1.25 to 2 : 1
            // span.
            QVERIFY(Index(fx.params[12 + b]) >= 9 && Index(fx.params[12 + b]) <= 22);
            // The threshold in dB is the index less 18, so the lowest index allowed is -6, which
            // is -24 dB. On that scale the control's full range of -42 to 18 runs from -60 to 0
            // dB.
            QVERIFY(Index(fx.params[b]) - 18 >= -24);
            QVERIFY(Index(fx.params[8 + b]) <= 6);
            // All four bands have to be switched in, including the fourth.
            QCOMPARE(int(fx.params[4 + b]), 0x8010);
        }
    }
};

// Runs the tests with a core application only, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_factorypresets)
#include "tst_factorypresets.moc"
