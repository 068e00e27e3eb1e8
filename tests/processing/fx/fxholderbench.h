// The FX unit holders over the drivers' bench (HolderBench, offline RO-7):
// a holder of type H built for FX return n, as the FX unit holder builds
// it, and retargeted to another FX channel as a selection would.
#pragma once

#include <memory>

#include "../holders/holderfixture.h"
#include "protocol/core/endpoint.h"

template <class H>
class FxHolderBench
{
public:
    FxHolderBench(const QTemporaryDir& store, const char* name, int fxReturn) : bench(store, name)
    {
        cCMNetLocker lock;
        holder = std::make_unique<H>(Return(fxReturn), bench.channels.get(), nullptr);
    }
    ~FxHolderBench() { holder.reset(); }

    cAudioChannel* Return(int n) const { return bench.Audio(cChannel::FX_RETURN, n); }
    cAudioChannel* Send(int n) const { return bench.Audio(cChannel::FX_SEND, n); }
    void Retarget(cChannel* channel)
    {
        cCMNetLocker lock;
        holder->UpdateDrivers(channel);
    }
    // A program parameter of a unit from the console.
    void FromConsole(int unit, int index, UWORD value) const
    {
        bench.FromConsole(DEST_FX, 12, UBYTE(unit), UBYTE(index), value);
    }
    // The frames sent at the next tick A, then forgotten.
    QStringList Sent() const
    {
        bench.hub->TickA();
        const QStringList frames = bench.Frames();
        bench.hub->network.clear();
        return frames;
    }

    HolderBench bench;
    std::unique_ptr<H> holder;
};
