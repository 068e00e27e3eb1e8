// cStdDriver: one console parameter bound like cParamDriverBase, but holding
// the whole value of a 32-bit (LowData) parameter, which travels in bytes 3
// to 6.  Its value is guarded by its own mutex; the system broadcasts are
// ordinary entries of its record, so a disabled driver follows nothing.
//
// Threads: construction, Retarget and destruction under the global lock (or
// on the dispatch thread); messages and ActionTick on the dispatch thread;
// SetValue, GetValue and RequestScan also from the GUI thread.  The value
// mutex is held only for one compare-and-store or one read.
#pragma once

#include <atomic>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"

class cRecipientBase;

class cStdDriver : public cKoDriverBase
{
public:
    static constexpr unsigned kValueOffset = 5;
    static constexpr unsigned kLowDataValueOffset = 3;

    cStdDriver(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel, bool filterMix,
               eCMNetObjectScanStyle style);
    // Channel 0, mix 0, inform index 0, both flags clear.
    cStdDriver(UBYTE param, eRegistryDest dest, eCMNetObjectScanStyle style);
    ~cStdDriver() override;

    // Sends the cached value when the mirror's differs (never while disabled).
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cStdDriver"; }
    // As cParamDriverBase::Retarget; disabled, the driver leaves every list,
    // the system broadcasts included.
    virtual void Retarget(UBYTE ch, UBYTE mix, UBYTE informIndex, bool enable);
    virtual int min() const;
    virtual int max() const;
    virtual void UpdateFromNV(bool force);
    // Under the value mutex: stores value; true when it differed or force.
    virtual bool SetValue(ULONG value, bool force);
    virtual ULONG GetValue() const;

    void Attach();
    void RequestScan();
    void OtherCMNetMessage(UBYTE dest, UBYTE* data);

    UBYTE GetParam() const { return mParam; }
    eRegistryDest GetDest() const { return mDest; }
    UBYTE GetChannel() const { return mChannel; }
    UBYTE GetMix() const { return mMix; }
    UBYTE GetInformIndex() const { return mInformIndex; }
    bool IsPerChannel() const { return mPerChannel; }
    bool IsMixFiltered() const { return mFilterMix; }
    bool IsEnabled() const { return mEnabled.load(std::memory_order_relaxed); }
    bool IsWide() const { return mWide; }
    cRecipientBase* GetRecipient() const { return mRecipient; }
    const cCMNetMessage& GetMessage() const { return mMessage; }

protected:
    ULONG ReadNV() const;
    // The prebuilt message from the current fields.
    void BuildMessage();

    UBYTE mParam;
    eRegistryDest mDest;
    UBYTE mChannel;
    UBYTE mMix;
    UBYTE mInformIndex;
    ULONG mValue = 0;  // guarded by mValueMutex
    bool mPerChannel;
    bool mFilterMix;
    std::atomic<bool> mEnabled{true};
    bool mWide = false;
    unsigned mValueOffset = kValueOffset;
    cRecipientBase* mRecipient = nullptr;
    mutable cDriverMutex mValueMutex;
};
