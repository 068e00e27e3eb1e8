// cParamDriverBase: one console parameter (destination, parameter, channel,
// mix) bound to the state mirror and to the console.  It caches the 16-bit
// value, follows every change that reaches the parameter's recipient from
// elsewhere, re-reads it on every broadcast that may have changed it, and on
// its scan sends the cached value when the mirror holds another one.
//
// Threads: construction, Retarget and destruction under the global lock (or
// on the dispatch thread); messages, refreshes and ActionTick on the dispatch
// thread; SetValue, GetValue and RequestScan also from the GUI thread (the
// value is one atomic word, RequestScan takes only the tick-list mutex).
#pragma once

#include <atomic>

#include "drivers/core/commondriverbase.h"

class cRecipientBase;

class cParamDriverBase : public cCommonDriverBase
{
public:
    // The value byte offsets of the parameter message.
    static constexpr UBYTE kValueOffset = 5;         // ordinary parameter
    static constexpr UBYTE kLowDataValueOffset = 3;  // 32-bit parameter, no channel or mix

    // A 32-bit (LowData) parameter has no channel and no mix: the two flags
    // are then logged and cleared.  Registered and enabled at once.
    cParamDriverBase(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel,
                     bool filterMix, eCMNetObjectScanStyle style);
    ~cParamDriverBase() override;

    // Scan: sends the cached value when the mirror's value differs (never
    // for style 0 or while disabled).
    void ActionTick() override;
    const char* GetName() const override { return "cParamDriverBase"; }
    // SetValue(the mirror's value, force).
    void UpdateFromNV(bool force) override;
    // The driver's own destination and parameter: the value at the value
    // offset (another mix is consumed unchanged with the mix filter).
    bool HandleParamMessage(UBYTE* data) override;

    // Points the driver at another channel.  Disabled (enable false) it joins
    // no list but the system broadcasts and asks for no scan; enabled it
    // registers anew and re-reads.  The low byte of informIndex is kept.
    virtual void Retarget(UBYTE ch, UBYTE mix, UWORD informIndex, bool enable);
    // The low and the high half of the recipient's range; where the
    // recipient gives none (or there is no recipient), the driver's own range
    // (0 and 0 until SetOwnRange).
    virtual int min() const;
    virtual int max() const;
    // The range a control uses where the recipient gives none (the gate's
    // controls, for one).  Kept across Retarget.
    void SetOwnRange(int min, int max);
    // Stores value; true when it differed or force is set.
    virtual bool SetValue(UWORD value, bool force);
    virtual UWORD GetValue() const;

    // Registrations and the prebuilt message from the current fields.
    void Attach();
    // One ActionTick at the next tick A when enabled and of style 4.
    void RequestScan();
    // Writes value into the prebuilt message and sends it, without comparing.
    void SendValue(UWORD value);

    UBYTE GetParam() const { return mParam; }
    eRegistryDest GetDest() const { return mDest; }
    UBYTE GetChannel() const { return mChannel; }
    UBYTE GetMix() const { return mMix; }
    UBYTE GetInformIndex() const { return mInformIndex; }
    bool IsPerChannel() const { return mPerChannel; }
    bool IsMixFiltered() const { return mFilterMix; }
    bool IsEnabled() const { return mEnabled.load(std::memory_order_relaxed); }
    bool IsLowData() const { return mValueOffset == kLowDataValueOffset; }
    UBYTE GetValueOffset() const { return mValueOffset; }
    cRecipientBase* GetRecipient() const { return mRecipient; }
    // The prebuilt parameter message.
    const cCMNetMessage& GetMessage() const { return mMessage; }

protected:
    // The mirror's value, 0 without a recipient.
    ULONG ReadNV() const;
    // The prebuilt message from the current fields.
    void BuildMessage();
    bool RecipientGivesRange() const;

    UBYTE mParam;
    eRegistryDest mDest;
    UBYTE mChannel;
    UBYTE mMix;
    UBYTE mInformIndex;
    std::atomic<UWORD> mValue{0};
    bool mPerChannel;
    bool mFilterMix;
    std::atomic<bool> mEnabled{true};
    UBYTE mValueOffset = kValueOffset;
    cRecipientBase* mRecipient = nullptr;
    std::atomic<int> mOwnMin{0};
    std::atomic<int> mOwnMax{0};
};
