// Stand-in for the driver core until it lands on this branch: the driver
// base with its registration set and the driver mutex.  Replaced by the
// core's own headers at the merge.
#pragma once

#include <QMutex>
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
        if (mRegs.insert({0, int(dest), param, channel}).second && gCMNetSystem)
            gCMNetSystem->AddToInformList(this, UBYTE(dest), param, channel);
    }
    void Unregister(eRegistryDest dest, UBYTE param, UWORD channel)
    {
        if (mRegs.erase({0, int(dest), param, channel}) && gCMNetSystem)
            gCMNetSystem->RemoveFromInformList(this, UBYTE(dest), param, channel);
    }
    void UnregisterAll()
    {
        if (gCMNetSystem)
            for (const auto& [kind, dest, param, channel] : mRegs)
                gCMNetSystem->RemoveFromInformList(this, UBYTE(dest), param, channel);
        mRegs.clear();
    }

private:
    std::set<std::tuple<int, int, UBYTE, UWORD>> mRegs;
};

using cDriverMutex = QMutex;
using cDriverMutexLocker = QMutexLocker<QMutex>;

// The static parent of every notify driver.
#include <QObject>
inline QObject* NotifyDriverDummyParent()
{
    static QObject* parent = []
    {
        auto* p = new QObject;
        p->setObjectName(QStringLiteral("QtNotifyDriver"));
        return p;
    }();
    return parent;
}
