#include "emulator/meters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"

namespace
{

constexpr uint8_t kDestGate = 15;
constexpr uint8_t kDestComp = 19;

// The compressor's ratios by ratio index.
constexpr std::array<double, cEmulatorMeters::kRatios> kRatioTable = {
    1.0, 1.025, 1.05, 1.075, 1.1, 1.15, 1.2, 1.25, 1.3,  1.35, 1.4,  1.5,  1.6, 1.7,
    1.8, 1.9,   2.0,  2.25,  2.5, 2.75, 3.0, 3.25, 3.5,  3.75, 4.0,  4.25, 4.5, 4.75,
    5.0, 5.25,  5.5,  5.75,  6.0, 7.0,  8.0, 10.0, 12.0, 16.0, 20.0, 40.0, 60.0};

// What a change to compressor types 0 to 4 sets: threshold and ratio index.
constexpr std::array<uint16_t, 5> kTypeThreshold = {0x7A00, 0x7A00, 0x7200, 0x7280, 0x6EC0};
constexpr std::array<uint8_t, 5> kTypeRatio = {20, 20, 30, 20, 24};
// The threshold band of types 0 to 4 (-46 dB to +18 dB).
constexpr uint16_t kThresholdLow = 0x5200;
constexpr uint16_t kThresholdHigh = 0x9200;

// Types 0 to 4 keep their threshold and ratio index where these parameters
// address them.
bool HasThresholdAndRatio(uint8_t type) { return type <= 4; }

double Db(uint16_t code) { return (int(code) - 0x8000) / 256.0; }

// An input's level at a step (taken modulo the wave's steps), what its gate
// takes off it and what the compressor, which follows the gate, takes off
// the rest, in dB.
struct sChain
{
    double mLevel;
    double mGate;
    double mComp;
};
sChain Chain(const cEmulatorMeters& meters, int input, int step)
{
    const int a = ((step % cEmulatorMeters::kSteps) + cEmulatorMeters::kSteps) % cEmulatorMeters::kSteps;
    const double level = cEmulatorMeters::LevelDb(input, a);
    const double gate = meters.GateReductionDb(input, level);
    return {level, gate, meters.CompReductionDb(input, level + gate)};
}

void WriteLe16(char* p, uint16_t value)
{
    p[0] = char(value & 0xFF);
    p[1] = char(value >> 8);
}

}  // namespace

cEmulatorMeters::cEmulatorMeters(uint8_t boxId)
{
    // The sync hands over model 3's state for a model it does not know.
    if (boxId != 1 && boxId != 2 && boxId != 3 && boxId != 7)
        boxId = 3;
    // Read once per model and process.
    static std::mutex mutex;
    static std::map<uint8_t, std::array<sEmulatorDynamics, kInputs>> models;
    std::lock_guard<std::mutex> lock(mutex);
    const auto known = models.find(boxId);
    if (known != models.end())
    {
        mInputs = known->second;
        return;
    }
    auto scene = std::make_unique<cScene>();
    if (LoadModelTemplate(boxId, *scene))
    {
        const sNVData& data = scene->Data();
        for (int i = 0; i < kInputs; ++i)
        {
            const sNVChannel& channel = data.channels[i];
            sEmulatorDynamics& d = mInputs[size_t(i)];
            d.mCompIn = channel.comp.in != 0;
            d.mCompType = channel.comp.type;
            if (HasThresholdAndRatio(d.mCompType))
            {
                d.mCompThreshold = channel.comp.u.area.W3;
                if (channel.comp.u.area.B2 < kRatios)
                    d.mCompRatio = channel.comp.u.area.B2;
            }
            d.mGateIn = channel.gate.in != 0;
            d.mGateThreshold = channel.gate.threshold;
            d.mGateDepth = channel.gate.depth;
        }
    }
    models[boxId] = mInputs;
}

bool cEmulatorMeters::Receive(const QByteArray& message)
{
    if (message.size() < 7)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(message.constData());
    const uint8_t dest = b[1];
    const uint8_t param = b[2];
    const int channel = b[3];
    const uint16_t value = uint16_t(b[5] | (b[6] << 8));
    if (channel >= kInputs || (dest != kDestComp && dest != kDestGate))
        return false;
    sEmulatorDynamics& d = mInputs[size_t(channel)];
    if (dest == kDestGate)
    {
        switch (param)
        {
            case 12: d.mGateIn = (value & 0xFF) != 0; return true;
            case 14: d.mGateThreshold = value; return true;
            case 15: d.mGateDepth = value; return true;
            default: return false;
        }
    }
    switch (param)
    {
        case 12: d.mCompIn = value != 0; return true;
        case 13:
        {
            // A change between the two manual types keeps every setting;
            // any other change to a type the console has defaults for takes
            // those defaults, which switch the compressor out.
            const uint8_t old = d.mCompType;
            d.mCompType = uint8_t(value & 0xFF);
            if ((old <= 1 && d.mCompType <= 1) || d.mCompType > 7)
                return true;
            d.mCompIn = false;
            if (HasThresholdAndRatio(d.mCompType))
            {
                d.mCompThreshold = kTypeThreshold[d.mCompType];
                d.mCompRatio = kTypeRatio[d.mCompType];
            }
            return true;
        }
        case 14:
            if (HasThresholdAndRatio(d.mCompType))
                d.mCompThreshold = std::clamp(value, kThresholdLow, kThresholdHigh);
            return true;
        case 15:
            if (HasThresholdAndRatio(d.mCompType) && value < kRatios)
                d.mCompRatio = uint8_t(value);
            return true;
        default: return false;
    }
}

sEmulatorDynamics cEmulatorMeters::Dynamics(int input) const
{
    if (input < 0 || input >= kInputs)
        return {};
    return mInputs[size_t(input)];
}

void cEmulatorMeters::SetDynamics(int input, const sEmulatorDynamics& dynamics)
{
    if (input >= 0 && input < kInputs)
        mInputs[size_t(input)] = dynamics;
}

double cEmulatorMeters::LevelDb(int input, int step)
{
    // A half sine over the 30 steps, a quarter step later on each input.
    return double(float(-10.0 * (std::sin(-3.1415927 * (input * 0.25 + step) / 29.0) + 1.0)));
}

double cEmulatorMeters::Ratio(int index)
{
    if (index < 0 || index >= kRatios)
        return 1.0;
    return kRatioTable[size_t(index)];
}

double cEmulatorMeters::GateReductionDb(int input, double levelDb) const
{
    const sEmulatorDynamics d = Dynamics(input);
    if (!d.mGateIn || levelDb >= Db(d.mGateThreshold))
        return 0.0;
    return -std::max(0.0, Db(d.mGateDepth));
}

double cEmulatorMeters::CompReductionDb(int input, double levelDb) const
{
    const sEmulatorDynamics d = Dynamics(input);
    const double over = levelDb - Db(d.mCompThreshold);
    if (!d.mCompIn || over <= 0.0)
        return 0.0;
    return -over * (1.0 - 1.0 / Ratio(d.mCompRatio));
}

uint16_t cEmulatorMeters::GainCode(double db)
{
    const double steps = std::trunc(256.0 * db);
    const double limited = std::clamp(steps, -32766.0, 32767.0);
    return uint16_t(int(limited) + 0x8000);
}

QByteArray cEmulatorMeters::Payload(int step) const
{
    QByteArray payload(kPayloadSize, '\0');
    for (int i = 0; i < kInputs; ++i)
    {
        const auto [level, gate, comp] = Chain(*this, i, step);
        const uint16_t in = GainCode(level);
        const uint16_t out = GainCode(level + gate + comp);
        char* record = payload.data() + kRecordSize * i;
        WriteLe16(record + 0, in);               // point 2: preamp
        WriteLe16(record + 2, in);               // point 14: preamp model
        WriteLe16(record + 4, in);               // point 4: gate
        WriteLe16(record + 6, in);               // point 6: PEQ
        WriteLe16(record + 8, out);              // point 9: compressor
        WriteLe16(record + 10, out);             // point 1: strip
        WriteLe16(record + 12, in);              // point 3: gate side chain
        WriteLe16(record + 14, in);              // point 8: compressor side chain
        WriteLe16(record + 16, GainCode(gate));  // point 5: gate gain reduction
        WriteLe16(record + 18, GainCode(comp));  // point 10: compressor gain reduction
        WriteLe16(record + 20, 0);               // point 16: AMM send, no signal
    }
    return payload;
}

QByteArray cEmulatorMeters::CompPayload(int step) const
{
    QByteArray payload(kCompPayloadSize, '\0');
    for (int i = 0; i < kInputs; ++i)
    {
        const auto [level, gate, comp] = Chain(*this, i, step);
        char* record = payload.data() + kCompRecordSize * i;
        WriteLe16(record + 0, GainCode(level + gate + comp));  // point 18 or 23: level
        WriteLe16(record + 2, GainCode(level));                // point 19 or 24: key
        WriteLe16(record + 4, GainCode(comp));                 // point 20 or 25: gain reduction
    }
    return payload;
}

static QByteArray TypedFrame(uint8_t type, const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(6 + payload.size());
    frame.append(char(0x7F));
    frame.append(char(type));
    const uint32_t n = uint32_t(payload.size());
    for (int shift = 0; shift < 32; shift += 8)
        frame.append(char((n >> shift) & 0xFF));
    frame.append(payload);
    return frame;
}

QByteArray cEmulatorMeters::NextFrame()
{
    const QByteArray payload = Payload(mStep);
    mStep = (mStep + 1) % kSteps;
    return TypedFrame(kType, payload);
}

QList<QByteArray> cEmulatorMeters::NextFrames()
{
    // The VU and the peak meters carry the same values here.
    const QByteArray comp = CompPayload(mStep);
    QList<QByteArray> frames{NextFrame()};
    frames << TypedFrame(kTypeVU, comp) << TypedFrame(kTypePeak, comp);
    return frames;
}
