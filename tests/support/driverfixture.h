// The drivers' test bench: the console family hub over the compiled-in KX7
// state (the process's hub while it lives, channel table rebuilt), a
// recording network hook in place of the console link, ticks by hand, and
// messages "from the console" (posted to the hub's ring with no sender and
// drained).  StartThreads switches to the real dispatch and tick threads;
// then everything happens on them and tests wait with a bound.
//
// Link: drivers (or the driver library under test), mirror_templates.
#pragma once

#include <QDeadlineTimer>
#include <QThread>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "hubfixture.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/actiontick.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/syscallthread.h"
#include "protocol/core/system.h"
#include "recordingnetwork.h"

// One inform-list entry of an object, found by DriverFixture::Listings.
struct sListing
{
    int dest;
    int param;
    int channel;  // -1: the parameter's all-channel list
    auto operator<=>(const sListing&) const = default;
};

class DriverFixture
{
public:
    static constexpr UBYTE kBoxKX7 = 3;

    // The KX7 template, loaded once per process.
    static const cScene& Template()
    {
        static const std::unique_ptr<cScene> scene = []
        {
            auto s = std::make_unique<cScene>();
            if (!LoadModelTemplate(kBoxKX7, *s))
                qFatal("KX7 template did not load");
            return s;
        }();
        return *scene;
    }

    DriverFixture() : mHub(std::make_unique<cKXCMNet2System>(Template(), nullptr))
    {
        mPrevious = gCMNetSystem;
        CMNetSetSystem(mHub.get());
        RebuildChannelTable(Live());
    }
    ~DriverFixture()
    {
        StopThreads();
        mHub.reset();
        CMNetSetSystem(mPrevious);
        ResetChannelTable();
    }
    DriverFixture(const DriverFixture&) = delete;
    DriverFixture& operator=(const DriverFixture&) = delete;

    cKXCMNet2System& Hub() { return *mHub; }
    sNVData& Live() { return mHub->NVData().Data(); }
    cRecipientBase* Recipient(UBYTE dest) { return mHub->mRecipients[dest]; }
    // Deletes the hub now (drivers may outlive it); the destructor then only
    // restores the process state.
    void DeleteHub()
    {
        StopThreads();
        mHub.reset();
    }

    // The mirror's value, read under the global lock.
    ULONG Mirror(UBYTE dest, UWORD channel, UBYTE mix, UBYTE param)
    {
        cCMNetLocker lock;
        return mHub->mRecipients[dest]->GetNVValueForParam(channel, mix, param, nullptr);
    }

    // --- by hand ---------------------------------------------------------
    void TickA() { mHub->TickListA(); }
    void TickB() { mHub->TickListB(); }
    // Posted with no sender; drained here, or by the dispatch thread when the
    // threads run (then this waits, bounded, until it has been dispatched).
    bool FromConsole(const cCMNetMessage& msg)
    {
        if (!mHub->PostMessage(msg))
            return false;
        if (!mDispatch)
        {
            mHub->DrainMessageBuffer();
            return true;
        }
        return WaitIdle();
    }
    // A message delivered locally by another object (sender given) or by the
    // system (null sender), on this thread under the global lock.
    void Deliver(cCMNetMessage& msg, cCMNetObject* sender) { mHub->SendLocalMessage(msg, sender); }

    // --- the real threads -----------------------------------------------
    void StartThreads()
    {
        if (mDispatch)
            return;
        mDispatch = std::make_unique<cSyscallThread>();
        mDispatch->Start();
        mTicks = std::make_unique<cActionTickController>(nullptr);
        mTicks->Start();
        SetCMNetRunning(true);
    }
    void StopThreads()
    {
        if (!mDispatch)
            return;
        SetCMNetRunning(false);
        mTicks.reset();
        mDispatch->Stop();
        mDispatch.reset();
    }
    bool Threaded() const { return bool(mDispatch); }
    // Until the ring is empty and no dispatch is in progress (at most ms).
    bool WaitIdle(int ms = 5000)
    {
        QDeadlineTimer deadline(ms);
        while (!mHub->IsMessageBufferEmpty() || NumberOfMessagesInBuffer() != 0)
        {
            if (deadline.hasExpired())
                return false;
            QThread::yieldCurrentThread();
        }
        mHub->WaitForDispatch();
        return true;
    }

    // Every inform list of every recipient that holds object (each distinct
    // recipient once, under its first destination), in order.
    std::vector<sListing> Listings(const cCMNetObject* object)
    {
        cCMNetLocker lock;
        std::vector<sListing> out;
        std::set<const cRecipientBase*> seen;
        for (int d = 0; d < kRegistryDestCount; ++d)
        {
            const cRecipientBase* r = mHub->mRecipients[d];
            if (!r || !seen.insert(r).second)
                continue;
            for (size_t p = 0; p < r->NumParams(); ++p)
            {
                for (size_t c = 0; c < r->NumChannels(); ++c)
                    for (size_t n = r->InformList(UBYTE(p), UWORD(c)).Count(object); n > 0; --n)
                        out.push_back({d, int(p), int(c)});
                for (size_t n = r->AllChannelInformList(UBYTE(p)).Count(object); n > 0; --n)
                    out.push_back({d, int(p), -1});
            }
        }
        return out;
    }

    cRecordingNetworkHook network;

private:
    std::unique_ptr<cKXCMNet2System> mHub;
    cCMNetSystem* mPrevious = nullptr;
    std::unique_ptr<cSyscallThread> mDispatch;
    std::unique_ptr<cActionTickController> mTicks;
};

// A recipient of plain stored values for a free destination slot: 16-bit
// values per (parameter, channel, mix), 32-bit (LowData) ones for the
// parameters marked wide; informs under byte 3, or 0 for a wide parameter.
// The hub owns it once installed.
class cStubRecipient : public cRecipientBase
{
public:
    explicit cStubRecipient(std::set<UBYTE> wide = {}) : cRecipientBase(nullptr, 64, 256), mWide(std::move(wide)) {}

    // Puts a new stub into the first destination slot without a recipient
    // (at least 40) and returns it with that destination.
    static cStubRecipient* Install(cCMNetSystem& hub, UBYTE& dest, std::set<UBYTE> wide = {})
    {
        for (int d = 40; d < kRegistryDestCount; ++d)
            if (!hub.mRecipients[d]->IsValid())
            {
                dest = UBYTE(d);
                return hub.InstallRecipient(d, std::make_unique<cStubRecipient>(std::move(wide)));
            }
        return nullptr;
    }

    const char* GetClassName() const override { return "cStubRecipient"; }
    bool IsLongValueParam(UBYTE param) const override { return mWide.count(param) != 0; }
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void**) const override
    {
        auto it = mValues.find(Key(param, IsLongValueParam(param) ? 0 : channel, IsLongValueParam(param) ? 0 : mix));
        return it == mValues.end() ? 0 : it->second;
    }
    u64 GetNVValueRangeForParam(UBYTE, UBYTE, UWORD) const override { return u64(mMin) | (u64(mMax) << 32); }
    void Set(UBYTE param, UWORD channel, UBYTE mix, ULONG value) { mValues[Key(param, channel, mix)] = value; }
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override
    {
        if (msg.mType != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
            return;
        const UBYTE* m = msg.GetData();
        const bool wide = IsLongValueParam(m[2]);
        if (wide)
            Set(m[2], 0, 0, ReadLE32(m + 3));
        else
            Set(m[2], m[3], m[4], ReadLE16(m + 5));
        ++received;
        InformListeners(m[2], wide ? 0 : m[3], msg, sender);
    }

    ULONG mMin = 0;
    ULONG mMax = 0;
    int received = 0;

private:
    static ULONG Key(UBYTE param, UWORD channel, UBYTE mix) { return ULONG(param) << 24 | ULONG(channel) << 8 | mix; }
    std::set<UBYTE> mWide;
    std::map<ULONG, ULONG> mValues;
};
