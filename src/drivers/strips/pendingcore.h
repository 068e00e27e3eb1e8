// TEMPORARY stand-ins for the driver core and the QML value faces until
// those branches are merged; removed then.
#pragma once

#include <QObject>
#include <mutex>
#include <set>
#include <tuple>

#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

class cKoDriverBase : public cCMNetObject
{
public:
    explicit cKoDriverBase(eCMNetObjectScanStyle style) : cCMNetObject(style) {}
    ~cKoDriverBase() override { UnregisterAll(); }
    const char* GetName() const override { return "cKoDriverBase"; }

    void Register(eRegistryDest dest, UBYTE param, UWORD channel)
    {
        if (mSet.insert({0, int(dest), param, channel}).second && gCMNetSystem)
            gCMNetSystem->AddToInformList(this, UBYTE(dest), param, channel);
    }
    void Unregister(eRegistryDest dest, UBYTE param, UWORD channel)
    {
        if (mSet.erase({0, int(dest), param, channel}) && gCMNetSystem)
            gCMNetSystem->RemoveFromInformList(this, UBYTE(dest), param, channel);
    }
    void UnregisterAll()
    {
        if (gCMNetSystem)
            for (const auto& [kind, dest, param, channel] : mSet)
                gCMNetSystem->RemoveFromInformList(this, UBYTE(dest), UBYTE(param), UWORD(channel));
        mSet.clear();
    }

private:
    std::set<std::tuple<int, int, int, int>> mSet;
};

using cDriverMutex = std::mutex;

class iQtValueDriverInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit iQtValueDriverInterface(QObject* parent = nullptr) : QObject(parent) {}
    virtual UWORD value() = 0;
    virtual void setValue(UWORD value) = 0;
signals:
    void valueChanged();
};

inline QObject* ChannelNameDummyParentStandIn() { return nullptr; }
