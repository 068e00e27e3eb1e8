/*
 * Tracks which source feeds one sink and sends a connect message when that source is changed
 * locally. Route messages for the sink and reread broadcasts lead to UpdateFromNV, which compares
 * the mirror's route with mSource through ReadRoute and reports a difference to SourceChanged.
 * SetSource works the other way: it stores the source and requests a scan, and ActionTick sends
 * it. mSource is read and written under mSourceMutex.
 */
#include "drivers/routing/routingdriver.h"

#include "drivers/core/dummyparent.h"
#include "drivers/core/paramhelpers.h"
#include "drivers/routing/routinghelpers.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

cRoutingDriver::cRoutingDriver(UWORD sinkIndex, UBYTE sinkType, eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mSinkIndex(sinkIndex), mSinkType(sinkType), mRoutingRecipient(RoutingRecipient())
{
    // The route is stored directly instead of through UpdateFromNV, since a derived class's
    // SourceChanged cannot be reached during base construction.
    const sNVRouting stored = LookUpRoute();
    {
        cDriverMutexLocker lock(mSourceMutex);
        mSource = stored;
    }
    Attach();
}

cRoutingDriver::cRoutingDriver(sNVRouting sink, eCMNetObjectScanStyle style)
    : cRoutingDriver(sink.index, sink.type, style)
{
}

cRoutingDriver::~cRoutingDriver() = default;

void cRoutingDriver::Attach()
{
    RegisterRouteInterests(*this);

    BuildParamMessage(mMessage, DEST_ROUTER, PARAM_ROUTER_CONNECT, 0, 0);
    // The sink stays fixed in bytes 5 and 6 until the next Attach; ActionTick fills bytes 3 and 4
    // with the source.
    mMessage[5] = UBYTE(mSinkIndex);
    mMessage[6] = mSinkType;
}

sNVRouting cRoutingDriver::LookUpRoute() const { return StoredRoute(mRoutingRecipient, mSinkIndex, mSinkType); }

sNVRouting cRoutingDriver::GetSource() const
{
    cDriverMutexLocker lock(mSourceMutex);
    return mSource;
}

bool cRoutingDriver::ReadRoute(sNVRouting* old, sNVRouting* current)
{
    const sNVRouting now = LookUpRoute();
    sNVRouting before;
    bool changed;
    {
        // Comparing and replacing under one lock keeps another thread from changing mSource in
        // between; the mirror lookup is done before the lock is taken.
        cDriverMutexLocker lock(mSourceMutex);
        before = mSource;
        changed = !SameRoute(now, before);
        if (changed)
            mSource = now;
    }
    *old = before;
    *current = changed ? now : before;
    return changed;
}

bool cRoutingDriver::UpdateFromNV(bool force)
{
    sNVRouting old;
    sNVRouting current;
    const bool changed = ReadRoute(&old, &current);
    if (changed || force)
        SourceChanged(current);
    // Also true for a forced update whose route did not change.
    return changed || force;
}

bool cRoutingDriver::SetSource(sNVRouting source)
{
    bool changed;
    {
        cDriverMutexLocker lock(mSourceMutex);
        changed = !SameRoute(source, mSource);
        if (changed)
            mSource = source;
    }
    // SourceChanged is not called from here; a caller that needs a notification has to give it
    // itself.
    if (changed)
        CMNetRequestScan(this);
    return changed;
}

void cRoutingDriver::SetSink(sNVRouting sink)
{
    UnregisterAll();
    mSinkIndex = sink.index;
    mSinkType = sink.type;
    // Registers just the route interests. A derived class adds its own afterwards, as
    // cRoutedParamDriver::Retarget does, once the update below has read the new sink's source.
    cRoutingDriver::Attach();
    UpdateFromNV(false);
}

void cRoutingDriver::ActionTick()
{
    // Sends on each tick without comparing with the mirror, unlike the parameter drivers.
    const sNVRouting source = GetSource();
    mMessage[3] = UBYTE(source.index);
    mMessage[4] = source.type;
    Send(mMessage);
}

void cRoutingDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == DEST_ROUTER)
    {
        // Both index and type must match, because sinks of different types can share a number.
        if (UWORD(msg[5]) == mSinkIndex && msg[6] == mSinkType &&
            (param == PARAM_ROUTER_DISCONNECT || param == PARAM_ROUTER_CONNECT))
            UpdateFromNV(false);
        return;
    }
    if (IsRouteRereadBroadcast(msg))
        UpdateFromNV(false);
}

cQtRoutingDriver::cQtRoutingDriver(sNVRouting sink, eCMNetObjectScanStyle style)
    : QObject(&gQtRoutingDriverDummyParent), cRoutingDriver(sink, style)
{
    // The base constructor has already stored the route, so an unforced update would normally find
    // no difference; force makes SourceChanged run for the initial source.
    cRoutingDriver::UpdateFromNV(true);
}

cQtRoutingDriver::cQtRoutingDriver(UWORD sinkIndex, UBYTE sinkType, eCMNetObjectScanStyle style)
    : cQtRoutingDriver(RoutingOf(sinkIndex, sinkType), style)
{
}
