// The console's health on the utility diagnostics page: core temperature
// and voltage with their extremes, fan speeds and drive, the two MAC
// addresses, the IP address and the device DNA with its validity, from the
// block the console sends on its own (DEST_DIAGNOSTICS parameter 12).  The
// driver only listens; offline every property keeps its initial value, and
// `measured` stays false until the first block arrives, so that a page shows
// no reading where none was made.
//
// Threads: the block is decoded on the dispatch thread and goes out whole,
// with the previous block (which lives only there), in one internal signal
// queued to the GUI thread, where the property values live.  There every
// value of the block is taken before any notify signal goes out, so a
// binding never sees half of one block.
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
    // A block has arrived: the values above are the console's readings.
    Q_PROPERTY(bool measured READ measured NOTIFY measuredChanged)

public:
    // Listens to (DEST_DIAGNOSTICS, 12, channel 0); scanned never.
    explicit cQtDiagnosticsDriver(QObject* parent = nullptr);
    ~cQtDiagnosticsDriver() override;

    // A type-8 message of DEST_DIAGNOSTICS carrying the whole block goes to
    // UpdateDiagnostics; a shorter one, like any other message, is ignored.
    void EntrypointMessage(cCMNetMessage& msg) override;
    // Decodes the block at message byte 7 and hands it, with the previous
    // block it then replaces, to the driver's thread, which signals what
    // differs.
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
    bool measured() const { return mMeasured; }

signals:
    void BlockInternal(const sDiagnostics& block, const sDiagnostics& previous);
    void cpuTempChanged();
    void cpuVoltsChanged();
    void fxTempChanged();
    void macAddress1Changed();
    void macAddress2Changed();
    void hostIPAddressChanged();
    void fanRPM1Changed();
    void fanRPM2Changed();
    void fanPWM1Changed();
    void fanPWM2Changed();
    void tftPWMChanged();
    void dnaChanged();
    void dnaValidChanged();
    void measuredChanged();

protected slots:
    void BlockInternalSlot(const sDiagnostics& block, const sDiagnostics& previous);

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
    bool mMeasured = false;
};
