#include "drivers/features/diagnosticsdriver.h"

#include <cmath>
#include <cstring>

#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kBlockOffset = 7;

// "00:1a:2b:3c:4d:5e": the octets from the sixth down to the first.
QString MacText(const UBYTE (&field)[8])
{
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
    for (int shift = 48; shift >= 0; shift -= 8)
        text = text.arg(unsigned((dna >> shift) & 0xFF), 2, 16, QLatin1Char('0'));
    return text.toUpper();
}
}  // namespace

cQtDiagnosticsDriver::cQtDiagnosticsDriver(QObject* parent) : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_NONE)
{
    Register(DEST_DIAGNOSTICS, cDiagnosticsRecipient::PARAM_DIAGNOSTICS_BLOCK, 0);
    connect(this, &cQtDiagnosticsDriver::CpuTempChangedInternal, this,
            &cQtDiagnosticsDriver::CPUTempChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::CpuVoltsChangedInternal, this,
            &cQtDiagnosticsDriver::CPUVoltsChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::FXTempChangedInternal, this, &cQtDiagnosticsDriver::FXTempChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::MacAddress1ChangedInternal, this,
            &cQtDiagnosticsDriver::MacAddress1ChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::MacAddress2ChangedInternal, this,
            &cQtDiagnosticsDriver::MacAddress2ChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::HostIPAddressChangedIntenal, this,
            &cQtDiagnosticsDriver::HostIPAddressChangedIntenalSlot);
    connect(this, &cQtDiagnosticsDriver::FanRPM1ChangedInternal, this,
            &cQtDiagnosticsDriver::FanRPM1ChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::FanRPM2ChangedInternal, this,
            &cQtDiagnosticsDriver::FanRPM2ChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::FanPWM1ChangedInternal, this,
            &cQtDiagnosticsDriver::FanPWM1ChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::FanPWM2ChangedInternal, this,
            &cQtDiagnosticsDriver::FanPWM2ChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::TftPWMChangedInternal, this, &cQtDiagnosticsDriver::TftPWMChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::DnaChangedInternal, this, &cQtDiagnosticsDriver::DnaChangedInternalSlot);
    connect(this, &cQtDiagnosticsDriver::DnaValidChangedInternal, this,
            &cQtDiagnosticsDriver::DnaValidChangedInternalSlot);
}

cQtDiagnosticsDriver::~cQtDiagnosticsDriver() = default;

bool cQtDiagnosticsDriver::FloatEquals(float a, float b)
{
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
    if (msg.GetLength() < kDiagnosticsMessageLength ||
        !DeserialiseDiagnostics(msg.GetData() + kBlockOffset, msg.GetLength() - kBlockOffset, d))
        return;
    const sDiagnostics& p = mPrevious;

    if (!FloatEquals(d.cpuTemperature, p.cpuTemperature))
        emit CpuTempChangedInternal(d.cpuTemperature, d.cpuTemperatureMin, d.cpuTemperatureMax);
    if (!FloatEquals(d.cpuVoltage, p.cpuVoltage))
        emit CpuVoltsChangedInternal(d.cpuVoltage, d.cpuVoltageMin, d.cpuVoltageMax);
    if (d.fan1Rpm != p.fan1Rpm)
        emit FanRPM1ChangedInternal(int(d.fan1Rpm));
    if (d.fan2Rpm != p.fan2Rpm)
        emit FanRPM2ChangedInternal(int(d.fan2Rpm));
    if (!FloatEquals(d.fan1Drive, p.fan1Drive))
        emit FanPWM1ChangedInternal(d.fan1Drive * 100.0f);
    if (!FloatEquals(d.fan2Drive, p.fan2Drive))
        emit FanPWM2ChangedInternal(d.fan2Drive * 100.0f);
    if (std::memcmp(d.macAddress1, p.macAddress1, sizeof d.macAddress1) != 0)
        emit MacAddress1ChangedInternal(MacText(d.macAddress1));
    if (std::memcmp(d.macAddress2, p.macAddress2, sizeof d.macAddress2) != 0)
        emit MacAddress2ChangedInternal(MacText(d.macAddress2));
    if (std::memcmp(d.hostIpAddress, p.hostIpAddress, sizeof d.hostIpAddress) != 0)
        emit HostIPAddressChangedIntenal(IpText(d.hostIpAddress));
    if (d.deviceDna != p.deviceDna)
        emit DnaChangedInternal(DnaText(d.deviceDna));
    if (d.deviceDnaValid != p.deviceDnaValid)
        emit DnaValidChangedInternal(d.deviceDnaValid != 0);

    mPrevious = d;
}

void cQtDiagnosticsDriver::CPUTempChangedInternalSlot(float current, float min, float max)
{
    mCurrentCPUTemp = current;
    mMinCPUTemp = min;
    mMaxCPUTemp = max;
    emit cpuTempChanged();
}

void cQtDiagnosticsDriver::CPUVoltsChangedInternalSlot(float current, float min, float max)
{
    mCurrentCPUVolts = current;
    mMinCPUVolts = min;
    mMaxCPUVolts = max;
    emit cpuVoltsChanged();
}

void cQtDiagnosticsDriver::FXTempChangedInternalSlot(float current, float min, float max)
{
    mCurrentFXTemp = current;
    mMinFXTemp = min;
    mMaxFXTemp = max;
    emit fxTempChanged();
}

void cQtDiagnosticsDriver::MacAddress1ChangedInternalSlot(QString address)
{
    mMacAddress1 = address;
    emit macAddress1Changed();
}

void cQtDiagnosticsDriver::MacAddress2ChangedInternalSlot(QString address)
{
    mMacAddress2 = address;
    emit macAddress2Changed();
}

void cQtDiagnosticsDriver::HostIPAddressChangedIntenalSlot(QString address)
{
    mHostIPAddress = address;
    emit hostIPAddressChanged();
}

void cQtDiagnosticsDriver::FanRPM1ChangedInternalSlot(int rpm)
{
    mFanRPM1 = rpm;
    emit fanRPM1Changed();
}

void cQtDiagnosticsDriver::FanRPM2ChangedInternalSlot(int rpm)
{
    mFanRPM2 = rpm;
    emit fanRPM2Changed();
}

void cQtDiagnosticsDriver::FanPWM1ChangedInternalSlot(float percent)
{
    mFanPWM1 = percent;
    emit fanPWM1Changed();
}

void cQtDiagnosticsDriver::FanPWM2ChangedInternalSlot(float percent)
{
    mFanPWM2 = percent;
    emit fanPWM2Changed();
}

void cQtDiagnosticsDriver::TftPWMChangedInternalSlot(float percent)
{
    mTftPWM = percent;
    emit tftPWMChanged();
}

void cQtDiagnosticsDriver::DnaChangedInternalSlot(QString dna)
{
    mDna = dna;
    emit dnaChanged();
}

void cQtDiagnosticsDriver::DnaValidChangedInternalSlot(bool valid)
{
    mDnaValid = valid;
    emit dnaValidChanged();
}
