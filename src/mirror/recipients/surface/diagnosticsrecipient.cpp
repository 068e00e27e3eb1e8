/*
 * Passes diagnostics parameter messages on to listeners after length checks, and separately turns
 * the raw block into an sDiagnostics. The two halves share no state, so a listener that wants the
 * readings calls DeserialiseDiagnostics itself on the bytes after the seven-byte header.
 * Parameters other than the block go through SetNVValueForParam, whose true result lets them be
 * forwarded too.
 */
#include "mirror/recipients/surface/diagnosticsrecipient.h"

#include <cstring>

#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 15;
constexpr ULONG kRecipientChannels = 256;

float ReadFloatLE(const UBYTE* p)
{
    // Copying the bit pattern avoids aliasing trouble: bytes 00 00 80 3F read as 0x3F800000, which
    // is 1.0f.
    const ULONG bits = ReadLE32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

UBYTE Flag(UBYTE b) { return b != 0 ? 1 : 0; }
}  // namespace

bool DeserialiseDiagnostics(const UBYTE* wire, ULONG length, sDiagnostics& out)
{
    // The last read below ends at byte 139, so this one check covers them all.
    if (wire == nullptr || length < kDiagnosticsBlockSize)
    {
        LOG_ERROR("%s Diagnostics block too short:%u", "DeserialiseDiagnostics", unsigned(length));
        return false;
    }
    // Read field by field, not copied whole: the struct omits two wire gaps, and its padding need
    // not match the wire.
    sDiagnostics d;
    std::memcpy(d.leading, wire + 0, 4);
    d.cpuTemperature = ReadFloatLE(wire + 4);
    d.cpuTemperatureMin = ReadFloatLE(wire + 8);
    d.cpuTemperatureMax = ReadFloatLE(wire + 12);
    d.cpuVoltage = ReadFloatLE(wire + 16);
    d.cpuVoltageMin = ReadFloatLE(wire + 20);
    d.cpuVoltageMax = ReadFloatLE(wire + 24);
    for (int i = 0; i < 6; ++i)
        d.furtherReadings[i] = ReadLE32(wire + 28 + 4 * i);
    // 52..55 not read
    std::memcpy(d.macAddress1, wire + 56, 8);
    std::memcpy(d.macAddress2, wire + 64, 8);
    std::memcpy(d.carried72, wire + 72, 8);
    std::memcpy(d.hostIpAddress, wire + 80, 4);
    // 84..87 not read
    d.deviceDna = ReadLE64(wire + 88);
    d.carried96 = ReadLE32(wire + 96);
    d.fan1Rpm = ReadLE32(wire + 100);
    d.fan2Rpm = ReadLE32(wire + 104);
    d.fan1Drive = ReadFloatLE(wire + 108);
    d.fan2Drive = ReadFloatLE(wire + 112);
    d.flag116 = Flag(wire[116]);
    d.flag117 = Flag(wire[117]);
    std::memcpy(d.carried118, wire + 118, 17);
    d.flag135 = Flag(wire[135]);
    d.flag136 = Flag(wire[136]);
    d.deviceDnaValid = Flag(wire[137]);
    std::memcpy(d.carried138, wire + 138, 2);
    out = d;
    return true;
}

cDiagnosticsRecipient::cDiagnosticsRecipient(cNVData* data)
    : cCMNetRecipient(data, kRecipientParams, kRecipientChannels)
{
}

cDiagnosticsRecipient::~cDiagnosticsRecipient() = default;

void cDiagnosticsRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    const ULONG length = message.GetLength();
    const UBYTE* m = message.GetData();
    // Bytes 2 to 6 (parameter, channel, mix, 16-bit value) are read below.
    if (length < 7)
    {
        LOG_ERROR("cDiagnosticsRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }
    const UBYTE param = m[2];
    if (param == PARAM_DIAGNOSTICS_BLOCK)
    {
        // Listeners decode the whole block: a short one never reaches them.
        if (length < kDiagnosticsMessageLength)
        {
            LOG_ERROR("cDiagnosticsRecipient::%s Diagnostics message too short:%u", "EntrypointMessage",
                      unsigned(length));
            return;
        }
        Inform(message, sender);
        return;
    }
    // A message of exactly seven bytes has nothing after the header, so raw is null instead of
    // pointing past the end.
    if (SetNVValueForParam(ReadLE16(m + 5), m[3], m[4], param, length > 7 ? m + 7 : nullptr))
        Inform(message, sender);
}

// Returning true without storing is what makes EntrypointMessage inform listeners.
bool cDiagnosticsRecipient::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE, const void*) { return true; }

ULONG cDiagnosticsRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE, const void**) const { return 0; }
