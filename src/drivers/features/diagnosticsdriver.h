// The console's health on the utility diagnostics page: core temperature
// and voltage with their extremes, fan speeds and drive, the two MAC
// addresses, the IP address and the device DNA with its validity, from the
// block the console sends on its own (DEST_DIAGNOSTICS parameter 12).  The
// driver only listens; offline every property keeps its initial value.
//
// Threads: the block is decoded and compared with the previous one on the
// dispatch thread (the previous block lives only there); each change goes
// out as an internal signal, queued to its slot on the GUI thread, where
// the property values live.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/surface/diagnosticsrecipient.h"

class cQtDiagnosticsDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(float currentCPUTemp READ currentCPUTemp NOTIFY cpuTempChanged)
    Q_PROPERTY(float minCPUTemp READ minCPUTemp NOTIFY cpuTempChanged)
    Q_PROPERTY(float maxCPUTemp READ maxCPUTemp NOTIFY cpuTempChanged)
    Q_PROPERTY(float currentCPUVolts READ currentCPUVolts NOTIFY cpuVoltsChanged)
    Q_PROPERTY(float minCPUVolts READ minCPUVolts NOTIFY cpuVoltsChanged)
    Q_PROPERTY(float maxCPUVolts READ maxCPUVolts NOTIFY cpuVoltsChanged)
    Q_PROPERTY(float currentFXTemp READ currentFXTemp NOTIFY fxTempChanged)
    Q_PROPERTY(float minFXTemp READ minFXTemp NOTIFY fxTempChanged)
    Q_PROPERTY(float maxFXTemp READ maxFXTemp NOTIFY fxTempChanged)
    Q_PROPERTY(QString macAddress1 READ macAddress1 NOTIFY macAddress1Changed)
    Q_PROPERTY(QString macAddress2 READ macAddress2 NOTIFY macAddress2Changed)
    Q_PROPERTY(QString hostIPAddress READ hostIPAddress NOTIFY hostIPAddressChanged)
    Q_PROPERTY(int fanRPM1 READ fanRPM1 NOTIFY fanRPM1Changed)
    Q_PROPERTY(int fanRPM2 READ fanRPM2 NOTIFY fanRPM2Changed)
    Q_PROPERTY(float fanPWM1 READ fanPWM1 NOTIFY fanPWM1Changed)
    Q_PROPERTY(float fanPWM2 READ fanPWM2 NOTIFY fanPWM2Changed)
    Q_PROPERTY(float tftPWM READ tftPWM NOTIFY tftPWMChanged)
    Q_PROPERTY(QString dna READ dna NOTIFY dnaChanged)
    Q_PROPERTY(bool dnaValid READ dnaValid NOTIFY dnaValidChanged)

public:
    // Listens to (DEST_DIAGNOSTICS, 12, channel 0); scanned never.
    explicit cQtDiagnosticsDriver(QObject* parent = nullptr);
    ~cQtDiagnosticsDriver() override;

    // A type-8 message of DEST_DIAGNOSTICS carrying the whole block goes to
    // UpdateDiagnostics; a shorter one, like any other message, is ignored.
    void EntrypointMessage(cCMNetMessage& msg) override;
    // Decodes the block at message byte 7 and signals what differs from the
    // previous block, which it then replaces.
    void UpdateDiagnostics(const cCMNetMessage& msg);

    // Relative equality to one part in 100000 (0 equals only 0).
    static bool FloatEquals(float a, float b);

    float currentCPUTemp() const { return mCurrentCPUTemp; }
    float minCPUTemp() const { return mMinCPUTemp; }
    float maxCPUTemp() const { return mMaxCPUTemp; }
    float currentCPUVolts() const { return mCurrentCPUVolts; }
    float minCPUVolts() const { return mMinCPUVolts; }
    float maxCPUVolts() const { return mMaxCPUVolts; }
    float currentFXTemp() const { return mCurrentFXTemp; }
    float minFXTemp() const { return mMinFXTemp; }
    float maxFXTemp() const { return mMaxFXTemp; }
    QString macAddress1() const { return mMacAddress1; }
    QString macAddress2() const { return mMacAddress2; }
    QString hostIPAddress() const { return mHostIPAddress; }
    int fanRPM1() const { return mFanRPM1; }
    int fanRPM2() const { return mFanRPM2; }
    float fanPWM1() const { return mFanPWM1; }
    float fanPWM2() const { return mFanPWM2; }
    float tftPWM() const { return mTftPWM; }
    QString dna() const { return mDna; }
    bool dnaValid() const { return mDnaValid; }

signals:
    void CpuTempChangedInternal(float current, float min, float max);
    void cpuTempChanged();
    void CpuVoltsChangedInternal(float current, float min, float max);
    void cpuVoltsChanged();
    void FXTempChangedInternal(float current, float min, float max);
    void fxTempChanged();
    void MacAddress1ChangedInternal(QString address);
    void macAddress1Changed();
    void MacAddress2ChangedInternal(QString address);
    void macAddress2Changed();
    void HostIPAddressChangedIntenal(QString address);
    void hostIPAddressChanged();
    void FanRPM1ChangedInternal(int rpm);
    void fanRPM1Changed();
    void FanRPM2ChangedInternal(int rpm);
    void fanRPM2Changed();
    void FanPWM1ChangedInternal(float percent);
    void fanPWM1Changed();
    void FanPWM2ChangedInternal(float percent);
    void fanPWM2Changed();
    void TftPWMChangedInternal(float percent);
    void tftPWMChanged();
    void DnaChangedInternal(QString dna);
    void dnaChanged();
    void DnaValidChangedInternal(bool valid);
    void dnaValidChanged();

protected slots:
    void CPUTempChangedInternalSlot(float current, float min, float max);
    void CPUVoltsChangedInternalSlot(float current, float min, float max);
    void FXTempChangedInternalSlot(float current, float min, float max);
    void MacAddress1ChangedInternalSlot(QString address);
    void MacAddress2ChangedInternalSlot(QString address);
    void HostIPAddressChangedIntenalSlot(QString address);
    void FanRPM1ChangedInternalSlot(int rpm);
    void FanRPM2ChangedInternalSlot(int rpm);
    void FanPWM1ChangedInternalSlot(float percent);
    void FanPWM2ChangedInternalSlot(float percent);
    void TftPWMChangedInternalSlot(float percent);
    void DnaChangedInternalSlot(QString dna);
    void DnaValidChangedInternalSlot(bool valid);

private:
    sDiagnostics mPrevious;  // dispatch thread only
    float mCurrentCPUTemp = 0.f;
    float mMinCPUTemp = 0.f;
    float mMaxCPUTemp = 0.f;
    float mCurrentCPUVolts = 0.f;
    float mMinCPUVolts = 0.f;
    float mMaxCPUVolts = 0.f;
    float mCurrentFXTemp = 0.f;
    float mMinFXTemp = 0.f;
    float mMaxFXTemp = 0.f;
    QString mMacAddress1;
    QString mMacAddress2;
    QString mHostIPAddress;
    int mFanRPM1 = 0;
    int mFanRPM2 = 0;
    float mFanPWM1 = 0.f;
    float mFanPWM2 = 0.f;
    float mTftPWM = 0.f;
    QString mDna;
    bool mDnaValid = false;
};
