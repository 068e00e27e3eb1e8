// Shared fixture of the router, insert and option-port tests: a mirror-side
// hub over an all-zero state with a small bus layout, the router, insert and
// preamp recipients in their slots, spies that record in order what reaches
// the router and the preamps, and message builders.
#pragma once

#include <initializer_list>

#include "mirror/recipients/processing/preamprecipient.h"
#include "mirror/recipients/routing/insertrecipient.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "support/hubfixture.h"

// A type-8 message of the given bytes.
inline cCMNetMessage Msg(std::initializer_list<int> bytes)
{
    cCMNetMessage m(ULONG(bytes.size()), TD_MT_PARAM);
    ULONG i = 0;
    for (int v : bytes)
        m[i++] = UBYTE(v);
    return m;
}

// A router connect (13) or disconnect (12) as a driver would send it.
inline cCMNetMessage RouteMsg(UBYTE param, UBYTE srcIndex, UBYTE srcType, UBYTE sinkIndex, UBYTE sinkType)
{
    return Msg({DEST_ROUTER, DEST_ROUTER, param, srcIndex, srcType, sinkIndex, sinkType});
}

// A whole insert assignment (DEST_INSERT parameter 13) of `length` bytes.
inline cCMNetMessage InsertAssignment(UBYTE channel, sNVRouting left, sNVRouting right, sNVRouting ret, UBYTE setting0,
                                      UBYTE bypass, UBYTE level, ULONG length = 23)
{
    cCMNetMessage m(length, TD_MT_PARAM);
    UBYTE full[23] = {DEST_INSERT, DEST_INSERT, 13, channel};
    SerialiseNVRouting(left, full + 7, 4);
    SerialiseNVRouting(right, full + 11, 4);
    SerialiseNVRouting(ret, full + 15, 4);
    full[19] = setting0;
    full[20] = bypass;
    full[21] = level;
    for (ULONG i = 0; i < length && i < 23; ++i)
        m[i] = full[i];
    return m;
}

inline sNVRouting R(int index, int type, int flags = 0) { return sNVRouting{UWORD(index), UBYTE(type), UBYTE(flags)}; }

inline bool operator==(const sNVRouting& a, const sNVRouting& b)
{
    return a.index == b.index && a.type == b.type && a.flags == b.flags;
}

namespace QTest
{
template <>
inline char* toString(const sNVRouting& r)
{
    return qstrdup(QByteArray("{" + QByteArray::number(r.index) + "," + QByteArray::number(r.type) + "," +
                              QByteArray::number(r.flags) + "}")
                       .constData());
}
}  // namespace QTest

// Stands in a slot in front of a real recipient: records every message it
// is handed (in one list shared by all spies) and passes it on.
class cSpyRecipient : public cRecipientBase
{
public:
    cSpyRecipient(std::unique_ptr<cRecipientBase> inner, QList<QByteArray>* record)
        : cRecipientBase(nullptr, 0, 0), mInner(std::move(inner)), mRecord(record)
    {
    }
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override
    {
        mRecord->append(Bytes(msg));
        mInner->EntrypointMessage(msg, sender);
    }
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override { mInner->EntrypointBaseParamMessage(msg); }
    ULONG GetNVValueForParam(UWORD c, UBYTE m, UBYTE p, const void** raw) const override
    {
        return mInner->GetNVValueForParam(c, m, p, raw);
    }

private:
    std::unique_ptr<cRecipientBase> mInner;
    QList<QByteArray>* mRecord;
};

// The hub with the mirror, the three recipients and (on request) the spies.
// Bus layout: inputs 0-47 (pairs linked through the stereo words), mono
// groups 72-73 and stereo groups 74-75, mono auxes 88-91, `fxSends` mono FX
// sends from 107, Main LR 104, PAFL 106, mono matrices from 115.
struct RoutingRig : HubFixture<>
{
    explicit RoutingRig(bool offline, bool spies = false, int fxSends = 4) : HubFixture(*SmallLayout(fxSends))
    {
        hub->mOffline = offline;
        hub->mEditorSync = false;

        insert = Install<cInsertRecipient>(DEST_INSERT);
        if (spies)
        {
            auto spy = [this]<class R>(UBYTE dest, std::unique_ptr<R> inner)
            {
                R* r = inner.get();
                hub->InstallRecipient(dest, std::make_unique<cSpyRecipient>(std::move(inner), &record));
                return r;
            };
            router = spy(DEST_ROUTER, std::make_unique<cRoutingRecipient>(hub->mNVData));
            preamp = spy(DEST_PREAMP, std::make_unique<cPreampRecipient>(hub->mNVData));
        }
        else
        {
            router = Install<cRoutingRecipient>(DEST_ROUTER);
            preamp = Install<cPreampRecipient>(DEST_PREAMP);
        }
        Relayout();
    }

    static std::unique_ptr<cScene> SmallLayout(int fxSends)
    {
        auto scene = std::make_unique<cScene>();
        sNVMixerConfig& cfg = scene->Data().mixerConfig;
        cfg.config[MIXCFG_GROUPS_MONO] = 2;
        cfg.config[MIXCFG_GROUPS] = 2;
        cfg.config[MIXCFG_AUXES_MONO] = 4;
        cfg.config[MIXCFG_FXSENDS_MONO] = UBYTE(fxSends);
        cfg.config[MIXCFG_MAIN_LAYOUT] = 1;
        cfg.config[MIXCFG_PAFL] = 1;
        cfg.config[MIXCFG_MATRICES_MONO] = 2;
        SetStateMixStereo(cfg.stereo + 4, 74, true);
        SetStateMixStereo(cfg.stereo + 4, 75, true);
        return scene;
    }

    sNVData& state() { return live(); }
    sNVChannel& strip(int c) { return state().channels[c]; }
    void Relayout() { RebuildChannelTable(state()); }
    void LinkInputs(int left, bool linked)
    {
        const ULONG bit = ULONG(1) << (left / 2);
        ULONG& w = state().mixerConfig.stereo[0];
        w = linked ? (w | bit) : (w & ~bit);
        Relayout();
    }
    QByteArray snapshot() { return Snapshot(state()); }

    cRoutingRecipient* router = nullptr;
    cInsertRecipient* insert = nullptr;
    cPreampRecipient* preamp = nullptr;
    QList<QByteArray> record;  // what the spies saw, in order
};
