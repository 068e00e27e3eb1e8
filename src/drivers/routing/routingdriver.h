// Routing drivers: the source routed to one sink (cRoutingDriver, followed
// and edited) and its QML face (cQtRoutingDriver).
//
// A driver re-reads its sink's route from the router's store whenever a route
// message names the sink, on show and scene recall, on the whole-state update,
// on paste and reset data and on channel library recall.  Its owner sets a
// new source on the GUI thread with SetSource; the route message goes out at
// the next scan, one per change (scan style on demand), without comparing
// with the store.
#pragma once

#include <QObject>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/routing/nvroutingmeta.h"

class cRoutingRecipient;

class cRoutingDriver : public cKoDriverBase
{
public:
    cRoutingDriver(UWORD sinkIndex, UBYTE sinkType, eCMNetObjectScanStyle style);
    cRoutingDriver(sNVRouting sink, eCMNetObjectScanStyle style);
    ~cRoutingDriver() override;

    // Sends the cached source in the route message, every time it runs.
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cRoutingDriver"; }
    // Re-reads the route; SourceChanged when it changed or when forced.
    // True when it changed or was forced.
    virtual bool UpdateFromNV(bool force);
    // Told of every new source (and of every forced read).
    virtual void SourceChanged(sNVRouting source) {}
    // Reads the sink's stored route into the cache: old gets the cached word
    // before, current the new word when the route (index and type) changed,
    // else the old one.  True when it changed.
    virtual bool ReadRoute(sNVRouting* old, sNVRouting* current);

    // GUI thread: a new source for the sink.  True when it differs from the
    // cached one in index or type; it is then cached and one scan asked for.
    bool SetSource(sNVRouting source);
    // Moves the driver to another sink and re-reads; SourceChanged only when
    // the new sink's source differs from the cached one.
    void SetSink(sNVRouting sink);

    sNVRouting GetSource() const;
    sNVRouting GetSink() const { return RoutingOf(mSinkIndex, mSinkType); }
    UWORD GetSinkIndex() const { return mSinkIndex; }
    UBYTE GetSinkType() const { return mSinkType; }

protected:
    // Registers the route interests and builds the route message.
    void Attach();
    // The stored route of the sink, 0 when it has none.
    sNVRouting LookUpRoute() const;

    UWORD mSinkIndex;
    UBYTE mSinkType;
    sNVRouting mSource{};
    cRoutingRecipient* mRoutingRecipient;
    mutable cDriverMutex mSourceMutex;
};

// The QML face of one routed sink.  No component of the application creates
// one; it is complete for those that will.
class cQtRoutingDriver : public QObject, public cRoutingDriver
{
    Q_OBJECT
    Q_PROPERTY(sNVRouting source READ source NOTIFY sourceChanged)

public:
    cQtRoutingDriver(sNVRouting sink, eCMNetObjectScanStyle style);
    cQtRoutingDriver(UWORD sinkIndex, UBYTE sinkType, eCMNetObjectScanStyle style);

    const char* GetName() const override { return "cQtRoutingDriver"; }
    void SourceChanged(sNVRouting source) override { emit sourceChanged(); }

    sNVRouting source() const { return GetSource(); }

signals:
    void sourceChanged();
};
