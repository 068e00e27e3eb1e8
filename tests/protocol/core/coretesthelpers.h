// Small fixtures shared by the core tests.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "support/listeners.h"

// One process-wide event log, so that tests can see the order in which
// recipients, listeners (CountingListener with &Events()), the network and
// the responders are reached.
inline QStringList& Events()
{
    static QStringList events;
    return events;
}

// A recipient that stores 16-bit values per (param, channel), accepts
// values up to 1000 and logs its entry.
class cStoreRecipient : public cCMNetRecipient
{
public:
    cStoreRecipient(QString name, size_t params = 30, size_t channels = 256)
        : cCMNetRecipient(nullptr, params, channels), mName(std::move(name)), mValues(params * channels)
    {
    }
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override
    {
        Events().append(mName);
        ++mEntries;
        sParamChMixVal v;
        if (msg.mType != TD_MT_PARAM || !DeserialiseParamChMixVal(v, msg))
            return;
        if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
            Inform(msg, sender);
    }
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE, UBYTE param, const void*) override
    {
        if (value > 1000 || param >= NumParams() || channel >= NumChannels())
            return false;
        mValues[param * NumChannels() + channel] = value;
        return true;
    }
    ULONG GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void**) const override
    {
        return mValues[param * NumChannels() + channel];
    }
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override
    {
        Events().append(QString("%1:base%2=%3").arg(mName).arg(msg[2]).arg(ReadLE32(msg.GetData() + 3)));
    }
    void ConnectionModeChanged(bool offline, bool editorSync) override
    {
        Events().append(QString("%1:mode%2%3").arg(mName).arg(offline).arg(editorSync));
    }
    bool IsLongValueParam(UBYTE param) const override { return param == mLongParam; }
    QString mName;
    std::vector<ULONG> mValues;
    int mEntries = 0;
    int mLongParam = -1;
};

// A responder hub that logs what it gets.
class cResponderLog : public iEntryPointInterface
{
public:
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override { Events().append("responders"); }
};

// Builds a parameter message.
inline cCMNetMessage ParamMessage(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value, ULONG length = 7)
{
    cCMNetMessage m(length, TD_MT_PARAM);
    m.Clear();
    if (length > 0)
        m[0] = dest;
    if (length > 1)
        m[1] = dest;
    if (length > 2)
        m[2] = param;
    if (length > 3)
        m[3] = channel;
    if (length > 4)
        m[4] = mix;
    if (length > 6)
        WriteLE16(m.GetData() + 5, value);
    return m;
}

// A bare hub published as gCMNetSystem, with itself in slot 0.
struct sHubFixture
{
    sHubFixture()
    {
        hub = new cCMNetSystem();
        hub->mRecipients[DEST_REGISTRY] = hub;
        CMNetSetSystem(hub);
        Events().clear();
    }
    ~sHubFixture()
    {
        delete hub;  // clears gCMNetSystem
    }
    cCMNetSystem* hub;
};
