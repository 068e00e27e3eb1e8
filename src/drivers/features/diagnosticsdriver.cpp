/*
 * Turns each diagnostics block from the console into property values and change signals.
 * EntrypointMessage filters the message, UpdateDiagnostics decodes it and emits it together with
 * the previous block, and BlockInternalSlot compares the two and updates what differs. mPrevious
 * belongs to the decoding side, the displayed values to the slot's side, so neither needs a lock.
 */
#include "drivers/features/diagnosticsdriver.h"

#include <cmath>
#include <cstring>

#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

namespace
{
// The decoder gets the data pointer moved on by this much and the length reduced by the same
// amount; the two must change together.
constexpr ULONG kBlockOffset = 7;

// "00:1a:2b:3c:4d:5e": the octets from the sixth down to the first.
QString MacText(const UBYTE (&field)[8])
{
    // Each arg() call fills the lowest-numbered marker left, so field[5] lands in %1 and field[0]
    // in %6. Bytes 6 and 7 of the field are not shown.
    QString text = QStringLiteral("%1:%2:%3:%4:%5:%6");
    for (int i = 5; i >= 0; --i)
        text = text.arg(field[i], 2, 16, QLatin1Char('0'));
    return text;
}

// "10.0.0.7": the octets in order, in decimal.
QString IpText(const UBYTE (&field)[4])
{
    return QStringLiteral("%1.%2.%3.%4").arg(field[0]).arg(field[1]).arg(field[2]).arg(field[3]);
}

// "1234-5678-9ABC-DE": bits 55 down to 0 in two-digit groups (bits 56-63
// are not shown).
QString DnaText(u64 dna)
{
    QString text = QStringLiteral("%1%2-%3%4-%5%6-%7");
    // Shift 48 takes the top group and shift 0 the last; leading zeros stay, so 0x1234 gives
    // "0000-0000-0012-34".
    for (int shift = 48; shift >= 0; shift -= 8)
        text = text.arg(unsigned((dna >> shift) & 0xFF), 2, 16, QLatin1Char('0'));
    return text.toUpper();
}
}  // namespace

cQtDiagnosticsDriver::cQtDiagnosticsDriver(QObject* parent) : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_NONE)
{
    Register(DEST_DIAGNOSTICS, cDiagnosticsRecipient::PARAM_DIAGNOSTICS_BLOCK, 0);
    // The default connection type queues the call when the signal comes from a thread other than
    // this object's. Queuing copies both blocks, so Qt must know sDiagnostics as a meta-type.
    connect(this, &cQtDiagnosticsDriver::BlockInternal, this, &cQtDiagnosticsDriver::BlockInternalSlot);
}

cQtDiagnosticsDriver::~cQtDiagnosticsDriver() = default;

bool cQtDiagnosticsDriver::FloatEquals(float a, float b)
{
    // 50.0 and 50.0004 are equal (0.0004 * 100000 = 40, at most 50), 50.0 and 50.001 are not
    // (100). A NaN equals nothing, itself included, so it counts as a change in each block.
    return std::fabs(double(a) - double(b)) * 100000.0 <= std::fmin(std::fabs(double(a)), std::fabs(double(b)));
}

void cQtDiagnosticsDriver::EntrypointMessage(cCMNetMessage& msg)
{
    // The recipient hands on only whole blocks; a shorter message is still
    // never read past its end.
    if (msg.mType != TD_MT_PARAM || msg.GetLength() < kDiagnosticsMessageLength || msg[1] != DEST_DIAGNOSTICS)
        return;
    UpdateDiagnostics(msg);
}

void cQtDiagnosticsDriver::UpdateDiagnostics(const cCMNetMessage& msg)
{
    sDiagnostics d;
    // A failed decode returns before mPrevious is touched, so the next good block is compared with
    // the last good one.
    if (msg.GetLength() < kDiagnosticsMessageLength ||
        !DeserialiseDiagnostics(msg.GetData() + kBlockOffset, msg.GetLength() - kBlockOffset, d))
        return;
    // Emit before overwriting: the slot needs the old block as its second argument.
    emit BlockInternal(d, mPrevious);
    mPrevious = d;
}

void cQtDiagnosticsDriver::BlockInternalSlot(const sDiagnostics& d, const sDiagnostics& p)
{
    // Every value first, then the notifications: a binding that reads two
    // of them sees both from this block.
    const bool cpuTemp = !FloatEquals(d.cpuTemperature, p.cpuTemperature);
    const bool cpuVolts = !FloatEquals(d.cpuVoltage, p.cpuVoltage);
    const bool fan1Rpm = d.fan1Rpm != p.fan1Rpm;
    const bool fan2Rpm = d.fan2Rpm != p.fan2Rpm;
    const bool fan1Drive = !FloatEquals(d.fan1Drive, p.fan1Drive);
    const bool fan2Drive = !FloatEquals(d.fan2Drive, p.fan2Drive);
    const bool mac1 = std::memcmp(d.macAddress1, p.macAddress1, sizeof d.macAddress1) != 0;
    const bool mac2 = std::memcmp(d.macAddress2, p.macAddress2, sizeof d.macAddress2) != 0;
    const bool ip = std::memcmp(d.hostIpAddress, p.hostIpAddress, sizeof d.hostIpAddress) != 0;
    const bool dna = d.deviceDna != p.deviceDna;
    const bool dnaValid = d.deviceDnaValid != p.deviceDnaValid;
    if (cpuTemp)
    {
        mCurrentCPUTemp = d.cpuTemperature;
        mMinCPUTemp = d.cpuTemperatureMin;
        mMaxCPUTemp = d.cpuTemperatureMax;
    }
    if (cpuVolts)
    {
        mCurrentCPUVolts = d.cpuVoltage;
        mMinCPUVolts = d.cpuVoltageMin;
        mMaxCPUVolts = d.cpuVoltageMax;
    }
    if (fan1Rpm)
        mFanRPM1 = int(d.fan1Rpm);
    if (fan2Rpm)
        mFanRPM2 = int(d.fan2Rpm);
    // The block carries the drive as a fraction, the property as a percentage: 0.45 becomes 45.
    if (fan1Drive)
        mFanPWM1 = d.fan1Drive * 100.0f;
    if (fan2Drive)
        mFanPWM2 = d.fan2Drive * 100.0f;
    if (mac1)
        mMacAddress1 = MacText(d.macAddress1);
    if (mac2)
        mMacAddress2 = MacText(d.macAddress2);
    if (ip)
        mHostIPAddress = IpText(d.hostIpAddress);
    if (dna)
        mDna = DnaText(d.deviceDna);
    if (dnaValid)
        mDnaValid = d.deviceDnaValid != 0;
    // Read before mMeasured is set, so measuredChanged goes out once, for the first block, and
    // after the other signals.
    const bool firstBlock = !mMeasured;
    mMeasured = true;

    if (cpuTemp)
        emit cpuTempChanged();
    if (cpuVolts)
        emit cpuVoltsChanged();
    if (fan1Rpm)
        emit fanRPM1Changed();
    if (fan2Rpm)
        emit fanRPM2Changed();
    if (fan1Drive)
        emit fanPWM1Changed();
    if (fan2Drive)
        emit fanPWM2Changed();
    if (mac1)
        emit macAddress1Changed();
    if (mac2)
        emit macAddress2Changed();
    if (ip)
        emit hostIPAddressChanged();
    if (dna)
        emit dnaChanged();
    if (dnaValid)
        emit dnaValidChanged();
    if (firstBlock)
        emit measuredChanged();
}
