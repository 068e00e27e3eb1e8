// Emits notify() whenever a chosen parameter of a chosen destination
// changes, and, when asked, after every recall and whole-state update.
#pragma once

#include <QObject>

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/types.h"

class cQtNotifyDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr UBYTE kAnyIndex = 255;  // registers on channel 0

    // Caller holds the global lock (also around the destructor).
    cQtNotifyDriver(UBYTE param, eRegistryDest dest, UBYTE index, bool watchRecalls);
    ~cQtNotifyDriver() override;

    void EntrypointMessage(cCMNetMessage& msg) override;

signals:
    void notify();

private:
    UBYTE mParam;
    eRegistryDest mDest;
    UBYTE mIndex;
    bool mWatchRecalls;
};
