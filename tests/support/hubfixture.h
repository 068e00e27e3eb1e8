// Shared helpers of the recipient tests and the mirror benchmark: a live
// state block, a mirror-side hub that is the process's hub while it lives,
// the raw bytes of a state, the shared listeners (listeners.h) and parameter
// message builders.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

#include "listeners.h"  // siblings: the benchmarks include this header by its path
#include "messagebytes.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/live/livesystem.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// The raw bytes of a state, to show that a refused message changed nothing.
inline QByteArray Snapshot(const sNVData& data) { return Raw(&data, sizeof data); }

// A live state block over an all-zero scene (both are large: heap only).
struct LiveFixture
{
    std::unique_ptr<cScene> scene = std::make_unique<cScene>();
    std::unique_ptr<cNVData> nv = std::make_unique<cNVData>(*scene);
    sNVData& data() { return nv->Data(); }
    QByteArray snapshot() const { return Snapshot(nv->Data()); }
};

// A mirror-side hub over a copy of `initial` (an all-zero scene when none is
// given), the process's hub while it lives.  Gone, it leaves no hub and the
// start channel table.  Heap only.
template <class Hub = cCMNetLiveSystem>
struct HubFixture
{
    std::unique_ptr<Hub> hub;

    HubFixture() : HubFixture(*std::make_unique<cScene>()) {}
    explicit HubFixture(const cScene& initial) : hub(std::make_unique<Hub>(initial, nullptr))
    {
        CMNetSetSystem(hub.get());
    }
    ~HubFixture()
    {
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    HubFixture(const HubFixture&) = delete;
    HubFixture& operator=(const HubFixture&) = delete;

    sNVData& live() { return hub->NVData().Data(); }

    // Builds a recipient on the live state and installs it in slot `dest`
    // (the hub owns it from then on).
    template <class R>
    R* Install(UBYTE dest)
    {
        return hub->InstallRecipient(dest, std::make_unique<R>(&hub->NVData()));
    }
};

// A parameter message: bytes 0 and 1 the destination, the given bytes from
// byte 2 on (parameter, channel, mix, value...), then zeros up to `length`
// (when longer).
inline cCMNetMessage ParamMessage(UBYTE dest, std::initializer_list<UBYTE> from2, ULONG length = 0, UBYTE framing = 0)
{
    cCMNetMessage m(std::max<ULONG>(ULONG(2 + from2.size()), length), TD_MT_PARAM);
    m[0] = dest;
    m[1] = dest;
    ULONG i = 2;
    for (UBYTE b : from2)
        m[i++] = b;
    m.SetFramingFlag(framing);
    return m;
}

// A 7-byte parameter message with a 16-bit value, then `extra` payload bytes.
inline cCMNetMessage Param7(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value,
                            const QByteArray& extra = QByteArray())
{
    cCMNetMessage m = ParamMessage(dest, {param, channel, mix}, ULONG(7 + extra.size()));
    WriteLE16(m.GetData() + 5, value);
    for (int i = 0; i < extra.size(); ++i)
        m[ULONG(7 + i)] = UBYTE(extra[i]);
    return m;
}

// A 7-byte parameter message with a 32-bit value in bytes 3-6.
inline cCMNetMessage ParamLong(UBYTE dest, UBYTE param, ULONG value)
{
    cCMNetMessage m = ParamMessage(dest, {param}, 7);
    WriteLE32(m.GetData() + 3, value);
    return m;
}

// The hub's base-parameter broadcast form: type 0, byte 2 the parameter,
// bytes 3-6 the value.
inline cCMNetMessage BaseParam(UBYTE param, ULONG value)
{
    cCMNetMessage m(7, 0);
    m[2] = param;
    WriteLE32(m.GetData() + 3, value);
    return m;
}
