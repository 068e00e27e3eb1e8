// The two listeners every test uses: MessageRecorder keeps every message it
// is told, CountingListener counts messages and ticks.  Link the test with
// protocol_core.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>
#include <utility>

#include "messagebytes.h"  // a sibling: the benchmarks include this header by its path
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"

// Keeps the bytes of every message it is told, in order.  May be told on the
// dispatch thread: read it there through `got`, from another thread through
// messages().  The registrations made through listen() and listenAll() go
// with it.
class MessageRecorder : public cCMNetObject
{
public:
    MessageRecorder() = default;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;
    ~MessageRecorder() override
    {
        for (const auto& r : mKeyed)
            std::get<0>(r)->RemoveFromInformList(this, std::get<1>(r), std::get<2>(r));
        for (const auto& r : mAll)
            r.first->RemoveFromAllChannelInformList(this, r.second);
    }
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        QMutexLocker lock(&mMutex);
        got.append(Bytes(msg));
    }
    const char* GetName() const override { return "MessageRecorder"; }

    // Registers for (param, key) of `recipient` until the recorder goes.
    void listen(cRecipientBase* recipient, UBYTE param, UWORD key)
    {
        recipient->AddToInformList(this, param, key);
        mKeyed.append({recipient, param, key});
    }
    // Registers for every channel of `param` of `recipient` until it goes.
    void listenAll(cRecipientBase* recipient, UBYTE param)
    {
        recipient->AddToAllChannelInformList(this, param);
        mAll.append({recipient, param});
    }

    QList<QByteArray> messages() const
    {
        QMutexLocker lock(&mMutex);
        return got;
    }
    int count() const
    {
        QMutexLocker lock(&mMutex);
        return int(got.size());
    }
    void clear()
    {
        QMutexLocker lock(&mMutex);
        got.clear();
    }

    QList<QByteArray> got;

private:
    mutable QMutex mMutex;
    QList<std::tuple<cRecipientBase*, UBYTE, UWORD>> mKeyed;
    QList<QPair<cRecipientBase*, UBYTE>> mAll;
};

// Counts the messages and ticks it gets and keeps the last message.  Given a
// shared event list, it appends its tag for every message and "<tag>:tick"
// for every tick, so that a test sees the order in which objects are reached.
class CountingListener : public cCMNetObject
{
public:
    explicit CountingListener(QString tag = QString(), QStringList* events = nullptr,
                              eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_NONE)
        : cCMNetObject(style), mTag(std::move(tag)), mEvents(events)
    {
    }
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        ++count;
        last = Bytes(msg);
        if (mEvents)
            mEvents->append(mTag);
    }
    void ActionTick() override
    {
        ++ticks;
        if (mEvents)
            mEvents->append(mTag + ":tick");
        if (onTick)
            onTick(this);
    }
    const char* GetName() const override { return "CountingListener"; }

    int count = 0;
    int ticks = 0;
    QByteArray last;
    std::function<void(CountingListener*)> onTick;  // run on every tick

private:
    QString mTag;
    QStringList* mEvents;
};
