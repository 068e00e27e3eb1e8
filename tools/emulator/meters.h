// The emulator's input meters: what the console sends every 40 ms as its
// type-6 message, one 22-byte record per input channel (48 inputs, 1056
// bytes), each value a 16-bit little-endian gain code (0x8000 = 0 dB, 1/256 dB
// a step, 0 = no signal).
//
// Every input's level is a slow wave, the same for every run: between -20 and
// 0 dB, travelling along the inputs, repeating after 30 messages (1.2 s).  The
// gate and the compressor of each input act on it as the settings the
// emulator has received say: a hard gate that takes the depth off while the
// level is under the threshold, and a hard-knee compressor that takes
// (level - threshold) x (1 - 1/ratio) off while the level is over it.  Either
// reduces nothing while it is out.  The settings start as the model's
// power-on state holds them (the state the connect-time sync hands over) and
// follow the parameter messages the emulator receives; scene recalls, library
// recalls and pasted strips are not followed.
//
// With each input message go the compressor's meters that the console sends
// apart: a type-22 message (the VU models' level, key and gain reduction,
// points 18, 19 and 20) and a type-24 message (the peak level, key and gain
// reduction, points 23, 24 and 25), three values per input (288 bytes), the
// same levels and reduction as the input record's.
//
// Not thread-safe: the owner serialises the calls.
#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>

struct sEmulatorDynamics
{
    // The compressor (destination 19): in (12), type (13), threshold gain
    // code (14) and ratio index 0-40 (15).
    bool mCompIn = false;
    uint8_t mCompType = 1;
    uint16_t mCompThreshold = 0x7A00;  // -6 dB
    uint8_t mCompRatio = 20;           // 3 : 1
    // The gate (destination 15): in (12), threshold (14) and depth (15), gain
    // codes.
    bool mGateIn = false;
    uint16_t mGateThreshold = 0x6200;  // -30 dB
    uint16_t mGateDepth = 0x9400;      // 20 dB
};

class cEmulatorMeters
{
public:
    static constexpr int kInputs = 48;
    static constexpr int kRecordSize = 22;
    static constexpr int kPayloadSize = kInputs * kRecordSize;  // 1056
    static constexpr uint8_t kType = 6;
    static constexpr int kSteps = 30;
    static constexpr int kPeriodMs = 40;
    static constexpr int kRatios = 41;
    static constexpr uint8_t kTypeVU = 22;
    static constexpr uint8_t kTypePeak = 24;
    static constexpr int kCompRecordSize = 6;
    static constexpr int kCompPayloadSize = kInputs * kCompRecordSize;  // 288

    // Every input with the defaults above.
    cEmulatorMeters() = default;
    // Every input as the model's power-on state holds it (box id 1, 2, 3 or
    // 7; model 3 for any other, as the sync's state image); the defaults
    // above where the model's state cannot be read.
    explicit cEmulatorMeters(uint8_t boxId);

    // One parameter message (the seven bytes: destination twice, parameter,
    // channel, mix, 16-bit value); longer messages are read by their first
    // seven bytes.  Returns whether it addressed a setting kept here.
    bool Receive(const QByteArray& message);

    // The settings of one input; the defaults for an index out of range.
    sEmulatorDynamics Dynamics(int input) const;
    void SetDynamics(int input, const sEmulatorDynamics& dynamics);

    // The level of an input at a step (0-29) of the wave, in dB.
    static double LevelDb(int input, int step);
    // The compression ratio of a ratio index; 1 for an index out of range.
    static double Ratio(int index);
    // What the gate and the compressor of an input take off a level, in dB,
    // 0 or negative.
    double GateReductionDb(int input, double levelDb) const;
    double CompReductionDb(int input, double levelDb) const;
    // The gain code of a level in dB: truncated to 1/256 dB and limited to
    // the codes 2 to 0xFFFF (-127.99 to +127.99 dB; code 1 would read as no
    // signal).
    static uint16_t GainCode(double db);

    // The payload of the message of a step (taken modulo 30).
    QByteArray Payload(int step) const;
    // The payload of the type-22 (VU) or type-24 (peak) compressor meters of
    // a step: per input its level, key and gain reduction.
    QByteArray CompPayload(int step) const;
    // The typed frame of the next step: 7F 06, the length 1056 as 32-bit
    // little-endian, the payload; the step then advances.
    QByteArray NextFrame();
    // The three typed frames of the next step (types 6, 22 and 24); the step
    // then advances.
    QList<QByteArray> NextFrames();
    int Step() const { return mStep; }

private:
    std::array<sEmulatorDynamics, kInputs> mInputs{};
    int mStep = 0;
};
