// The user interface's copy of the console's mixer configuration: the ten
// configuration bytes (byte 1 the group count, byte 5 the aux count) and the
// stereo links of inputs (bit b of word w: inputs 64w + 2b and 64w + 2b + 1)
// and of mixes (bit m % 32 of word m / 32: the mix at global index 72 + m).
//
// After every show recall, scene recall and whole-state update the driver
// compares the mirror with its copy and reports a change (with a fresh GUI
// copy, ConfigChanged) or none (NoConfigChange), so that the strip lists are
// rebuilt only when needed.  A change of console model counts as a change.
//
// Threads: the driver copy is guarded by the driver mutex and refreshed on
// the dispatch thread (global lock held); the GUI copy is written only by
// UpdateConfig on the GUI thread and read there without a lock.  Created
// with the global lock held (the constructor reads the mirror).
#pragma once

#include <QObject>
#include <array>
#include <mutex>

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

struct sChannelConfig
{
    std::array<UBYTE, 10> config{};
    std::array<ULONG, 4> inputLinks{};
    std::array<ULONG, 4> mixLinks{};
};

class cChannelConfigDriverBase : public cKoDriverBase
{
public:
    cChannelConfigDriverBase();

    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cChannelConfigDriverBase"; }
    virtual void ChannelConfigChanged(bool changed, UBYTE updateType) = 0;

protected:
    // Refreshes the driver copy from the mirror (caller holds the global
    // lock); true when the configuration or the console model changed.
    bool Check();
    // The driver copy, read under the driver mutex.
    sChannelConfig Snapshot() const;

private:
    bool UpdateFromMirror();

    mutable std::mutex mMutex;
    UBYTE mBoxId = 0;
    sChannelConfig mCopy;
};

class cChannelConfigDriver : public QObject, public cChannelConfigDriverBase
{
    Q_OBJECT

public:
    // Caller holds the global lock; the first report is a change of type 0.
    explicit cChannelConfigDriver(QObject* parent = nullptr);

    const char* GetName() const override { return "cChannelConfigDriver"; }
    void ChannelConfigChanged(bool changed, UBYTE updateType) override;

    // GUI thread, on the GUI copy.  A negative channel is out of range.
    bool IsInputChannelShown(int channel) const;
    bool IsInputChannelStereo(int channel) const;
    // m: the mix's global index minus 72.
    bool IsMixChannelStereo(int m) const;
    // The GUI copy of the ten configuration bytes.
    const std::array<UBYTE, 10>& Config() const { return mGui.config; }
    UBYTE GroupCount() const { return mGui.config[1]; }
    UBYTE AuxCount() const { return mGui.config[5]; }

signals:
    void NoConfigChange(UBYTE updateType);
    void ConfigChanged(UBYTE updateType);
    void DrvConfigChanged(UBYTE updateType);

public slots:
    // Copies the driver copy into the GUI copy and emits ConfigChanged.
    void UpdateConfig(UBYTE updateType);

private:
    sChannelConfig mGui;
};
