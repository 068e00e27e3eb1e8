// Helpers of the processing, FX, AMM and mixer configuration recipient
// tests: a live state with the hub around it, a recording listener and
// message builders.
#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// A live state block over an all-zero scene (both are large: heap only).
struct ProcState
{
    std::unique_ptr<cScene> scene = std::make_unique<cScene>();
    std::unique_ptr<cNVData> nv = std::make_unique<cNVData>(*scene);
    sNVData& data() { return nv->Data(); }
    QByteArray snapshot() const
    {
        const sNVData& d = nv->Data();
        return QByteArray(reinterpret_cast<const char*>(&d), int(sizeof d));
    }
};

// Keeps every message it is told.
class Recorder : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        got.append(QByteArray(reinterpret_cast<const char*>(msg.GetData()), int(msg.GetLength())));
    }
    const char* GetName() const override { return "Recorder"; }
    QList<QByteArray> got;
};

// A 7-byte parameter message with a 16-bit value.
inline cCMNetMessage PMsg(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
{
    cCMNetMessage m(7, TD_MT_PARAM);
    m[0] = dest;
    m[1] = dest;
    m[2] = param;
    m[3] = channel;
    m[4] = mix;
    WriteLE16(m.GetData() + 5, value);
    return m;
}

// A 7-byte parameter message with a 32-bit value in bytes 3-6.
inline cCMNetMessage PMsgLong(UBYTE dest, UBYTE param, ULONG value)
{
    cCMNetMessage m(7, TD_MT_PARAM);
    m[0] = dest;
    m[1] = dest;
    m[2] = param;
    WriteLE32(m.GetData() + 3, value);
    return m;
}

// A base-parameter broadcast as the hub builds it (type 0).
inline cCMNetMessage BaseMsg(UBYTE param, ULONG value)
{
    cCMNetMessage m(7, 0);
    m[2] = param;
    WriteLE32(m.GetData() + 3, value);
    return m;
}

inline QByteArray Bytes7(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
{
    cCMNetMessage m = PMsg(dest, param, channel, mix, value);
    return QByteArray(reinterpret_cast<const char*>(m.GetData()), 7);
}
