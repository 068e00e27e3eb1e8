// A stand-in for the network connection: installed as the hub's network hook,
// it captures every message that would go to the console, as a copy and
// framed as the bytes the TCP link would carry.  Link the test with
// protocol_core (which brings protocol_wire).
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include "protocol/core/endpoint.h"
#include "protocol/wire/framing.h"

class cRecordingNetworkHook : public iCMNetNetworkHook
{
public:
    // Installs itself for its lifetime; the previous hook comes back after.
    cRecordingNetworkHook() { mPrevious = CMNetSetNetworkHook(this); }
    ~cRecordingNetworkHook() override { CMNetSetNetworkHook(mPrevious); }
    cRecordingNetworkHook(const cRecordingNetworkHook&) = delete;
    cRecordingNetworkHook& operator=(const cRecordingNetworkHook&) = delete;

    void SendToNetwork(cCMNetMessage& msg) override
    {
        QMutexLocker lock(&mMutex);
        mMessages.append(msg);
        const QByteArray frame = FrameMessage(msg);
        mFrames.append(frame);
        mBytes.append(frame);
        if (mOnSend)
            mOnSend(msg);
    }

    // Every message handed over, in order.
    QList<cCMNetMessage> messages() const
    {
        QMutexLocker lock(&mMutex);
        return mMessages;
    }
    // The frame of each message, in order.
    QList<QByteArray> frames() const
    {
        QMutexLocker lock(&mMutex);
        return mFrames;
    }
    // The whole byte stream the link would have written.
    QByteArray bytes() const
    {
        QMutexLocker lock(&mMutex);
        return mBytes;
    }
    int count() const
    {
        QMutexLocker lock(&mMutex);
        return int(mMessages.size());
    }
    void clear()
    {
        QMutexLocker lock(&mMutex);
        mMessages.clear();
        mFrames.clear();
        mBytes.clear();
    }
    // Called under the hook's mutex for every message (ordering tests).
    void setOnSend(void (*fn)(const cCMNetMessage&)) { mOnSend = fn; }

private:
    mutable QMutex mMutex;
    QList<cCMNetMessage> mMessages;
    QList<QByteArray> mFrames;
    QByteArray mBytes;
    iCMNetNetworkHook* mPrevious = nullptr;
    void (*mOnSend)(const cCMNetMessage&) = nullptr;
};
