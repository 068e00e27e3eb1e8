// Shared helpers of the surface, layer, name, monitor, user and diagnostics
// recipient tests: a live state, a counting listener and message builders.
#pragma once

#include <QByteArray>
#include <initializer_list>
#include <memory>

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// A live state block over an all-zero scene (both are large: heap only).
struct LiveFixture
{
    std::unique_ptr<cScene> scene = std::make_unique<cScene>();
    std::unique_ptr<cNVData> nv = std::make_unique<cNVData>(*scene);
    sNVData& data() { return nv->Data(); }
};

// The raw bytes of a state, to show that a refused message changed nothing.
inline QByteArray Snapshot(const sNVData& data)
{
    return QByteArray(reinterpret_cast<const char*>(&data), int(sizeof data));
}

// Counts the messages it is told and keeps the last one.
class Listener : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        ++count;
        last = QByteArray(reinterpret_cast<const char*>(msg.GetData()), int(msg.GetLength()));
    }
    const char* GetName() const override { return "Listener"; }
    int count = 0;
    QByteArray last;
};

// A type-8 message: bytes 0 and 1 the destination, then the given bytes from
// byte 2 on (parameter, channel, mix, value...).
inline cCMNetMessage ParamMessage(UBYTE dest, std::initializer_list<UBYTE> from2)
{
    cCMNetMessage m(ULONG(2 + from2.size()), TD_MT_PARAM);
    m[0] = dest;
    m[1] = dest;
    ULONG i = 2;
    for (UBYTE b : from2)
        m[i++] = b;
    return m;
}

// A 7-byte parameter message with a 16-bit value, then `extra` payload bytes.
inline cCMNetMessage Param7(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value,
                            const QByteArray& extra = QByteArray())
{
    cCMNetMessage m(ULONG(7 + extra.size()), TD_MT_PARAM);
    m[0] = dest;
    m[1] = dest;
    m[2] = param;
    m[3] = channel;
    m[4] = mix;
    WriteLE16(m.GetData() + 5, value);
    for (int i = 0; i < extra.size(); ++i)
        m[ULONG(7 + i)] = UBYTE(extra[i]);
    return m;
}

// A 7-byte parameter message with a 32-bit value in bytes 3-6.
inline cCMNetMessage ParamLong(UBYTE dest, UBYTE param, ULONG value)
{
    cCMNetMessage m(7, TD_MT_PARAM);
    m[0] = dest;
    m[1] = dest;
    m[2] = param;
    WriteLE32(m.GetData() + 3, value);
    return m;
}

// The hub's base-parameter broadcast form: type 0, byte 2 the parameter,
// bytes 3-6 the value.
inline cCMNetMessage BaseParamMessage(UBYTE param, ULONG value)
{
    cCMNetMessage m(7, 0);
    m[2] = param;
    WriteLE32(m.GetData() + 3, value);
    return m;
}
