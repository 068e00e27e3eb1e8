// Helpers of the library, drive, meter, analyser and GUI recipient tests: a
// live state, a recording listener and message builders.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <memory>

#include "mirror/live/livestate.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// A live state block over an all-zero scene (large: heap only).
struct LiveFixture
{
    std::unique_ptr<cScene> scene = std::make_unique<cScene>();
    std::unique_ptr<cNVData> nv = std::make_unique<cNVData>(*scene);
    sNVData& data() { return nv->Data(); }
};

inline QByteArray Snapshot(const sNVData& data)
{
    return QByteArray(reinterpret_cast<const char*>(&data), int(sizeof data));
}

// Counts what it is told, keeps the last message and, when given a shared
// event list, appends its tag to it.
class Listener : public cCMNetObject
{
public:
    explicit Listener(QString tag = QString(), QStringList* events = nullptr) : mTag(std::move(tag)), mEvents(events) {}
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        ++count;
        last = QByteArray(reinterpret_cast<const char*>(msg.GetData()), int(msg.GetLength()));
        if (mEvents)
            mEvents->append(mTag);
    }
    const char* GetName() const override { return "Listener"; }
    int count = 0;
    QByteArray last;

private:
    QString mTag;
    QStringList* mEvents;
};

// A parameter message of `length` bytes (at least 3): bytes 0 and 1 the
// destination, byte 2 the parameter, the rest zero.
inline cCMNetMessage Message(UBYTE dest, UBYTE param, ULONG length = 7, bool typed = false)
{
    cCMNetMessage m(length, TD_MT_PARAM);
    m.Clear();
    if (length > 0) m[0] = dest;
    if (length > 1) m[1] = dest;
    if (length > 2) m[2] = param;
    m.SetFramingFlag(typed ? 1 : 0);
    return m;
}

// A 7-byte parameter message: channel, mix and a 16-bit value.
inline cCMNetMessage Param7(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
{
    cCMNetMessage m = Message(dest, param);
    m[3] = channel;
    m[4] = mix;
    WriteLE16(m.GetData() + 5, value);
    return m;
}
