// The console's health report (temperatures, voltages, fans, network and
// device identity).  The recipient stores nothing: it hands every parameter
// message to its listeners, and the diagnostics driver decodes the block with
// DeserialiseDiagnostics.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

// The diagnostics block as it travels from byte 7 of a DEST_DIAGNOSTICS
// parameter-12 message: 140 bytes, little-endian.
constexpr ULONG kDiagnosticsBlockSize = 140;
constexpr ULONG kDiagnosticsMessageLength = 7 + kDiagnosticsBlockSize;  // 147

// The decoded block: the fields of the wire form in order; every flag is 0 or 1.
struct sDiagnostics
{
    UBYTE leading[4] = {};  // carried as they come
    float cpuTemperature = 0.f;
    float cpuTemperatureMin = 0.f;
    float cpuTemperatureMax = 0.f;
    float cpuVoltage = 0.f;
    float cpuVoltageMin = 0.f;
    float cpuVoltageMax = 0.f;
    ULONG furtherReadings[6] = {};  // carried
    UBYTE macAddress1[8] = {};      // six bytes used
    UBYTE macAddress2[8] = {};      // six bytes used
    UBYTE carried72[8] = {};
    UBYTE hostIpAddress[4] = {};
    u64 deviceDna = 0;
    ULONG carried96 = 0;
    ULONG fan1Rpm = 0;
    ULONG fan2Rpm = 0;
    float fan1Drive = 0.f;  // 0..1
    float fan2Drive = 0.f;  // 0..1
    UBYTE flag116 = 0;
    UBYTE flag117 = 0;
    UBYTE carried118[17] = {};
    UBYTE flag135 = 0;
    UBYTE flag136 = 0;
    UBYTE deviceDnaValid = 0;
    UBYTE carried138[2] = {};
};

// Decodes `length` bytes of a wire block into `out`.  A block shorter than
// 140 bytes is refused (logged, `out` unchanged, false).
bool DeserialiseDiagnostics(const UBYTE* wire, ULONG length, sDiagnostics& out);

class cDiagnosticsRecipient : public cCMNetRecipient
{
public:
    static constexpr UBYTE PARAM_DIAGNOSTICS_BLOCK = 12;

    explicit cDiagnosticsRecipient(cNVData* data);
    ~cDiagnosticsRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cDiagnosticsRecipient"; }
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
};
