/*
 * Follows the routes of a range of sinks and reports their sources, reading them from the router's
 * store rather than from the message. A route message for a sink in the range re-reads that sink,
 * a recall or other broadcast re-reads the whole range, and SourcesUpdated closes each pass. The
 * QML driver keeps one item per sink and updates the item before it emits the signal, so a slot
 * that looks the item up finds the new source.
 */
#include "drivers/routing/routingtypedriver.h"

#include "drivers/routing/routinghelpers.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr ULONG kSinkIndexLimit = 0x10000;  // sink indexes are 16 bits wide
}  // namespace

cRoutingTypeDriver::cRoutingTypeDriver(UWORD firstIndex, UWORD count, UBYTE sinkType)
    : cKoDriverBase(CMNET_OBJ_SCAN_NONE), mFirstIndex(firstIndex), mCount(count), mSinkType(sinkType),
      mRoutingRecipient(RoutingRecipient())
{
    RegisterNVRoutingMetaType();
    RegisterRouteInterests(*this);
}

cRoutingTypeDriver::~cRoutingTypeDriver() = default;

ULONG cRoutingTypeDriver::EndIndex() const
{
    // The sum is taken in ULONG because it can pass 16 bits: first index 65530 with count 10 gives
    // 65540, cut to 65536, so the last sink is 65535.
    const ULONG end = ULONG(mFirstIndex) + ULONG(mCount);
    return end < kSinkIndexLimit ? end : kSinkIndexLimit;
}

sNVRouting cRoutingTypeDriver::GetSourceForDst(sNVRouting sink)
{
    bool found = false;
    const sNVRouting source = StoredRoute(mRoutingRecipient, sink.index, sink.type, &found);
    if (!found)
        LOG_ERROR("mRoutingRecipient->GetRoute(%d,%d,0,0,&pNVRoute,&pNVRouteR) pNVRoute == nullptr", int(sink.index),
                  int(sink.type));
    return source;
}

void cRoutingTypeDriver::UpdateSources()
{
    // Counted wider than a sink index, so a range reaching the last index
    // ends there.
    const ULONG end = EndIndex();
    for (ULONG i = mFirstIndex; i < end; ++i)
    {
        const sNVRouting sink = RoutingOf(UWORD(i), UBYTE(mSinkType));
        SourceForDstChanged(GetSourceForDst(sink), sink);
    }
    SourcesUpdated();
}

void cRoutingTypeDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    switch (dest)
    {
        case DEST_ROUTER:
        {
            const ULONG sinkIndex = msg[5];
            if (msg[6] == mSinkType && sinkIndex >= mFirstIndex && sinkIndex < EndIndex() &&
                (param == PARAM_ROUTER_DISCONNECT || param == PARAM_ROUTER_CONNECT))
            {
                const sNVRouting sink = RoutingOf(UWORD(sinkIndex), UBYTE(mSinkType));
                SourceForDstChanged(GetSourceForDst(sink), sink);
                SourcesUpdated();
            }
            return;
        }
        case DEST_SCENEMANAGER:
        case DEST_REGISTRY:
            if (IsRouteRereadBroadcast(msg))
                UpdateSources();
            return;
        default: LOG_ERROR("Unexpected destination:%d", int(dest)); return;
    }
}

cQtNVRouting::cQtNVRouting(QObject* parent) : QObject(parent) {}

cQtNVRouting::cQtNVRouting(sNVRouting route, QObject* parent) : QObject(parent) { Update(route); }

void cQtNVRouting::Update(sNVRouting route)
{
    // Each field is stored before its signal, but a slot on indexChanged still reads the old type
    // and assigned.
    if (mIndex != route.index)
    {
        mIndex = route.index;
        emit indexChanged();
    }
    if (mType != route.type)
    {
        mType = route.type;
        emit typeChanged();
    }
    // The type alone decides: index 0 with a type other than 0 is an assigned source.
    const bool assigned = route.type != 0;
    if (mAssigned != assigned)
    {
        mAssigned = assigned;
        emit assignedChanged();
    }
}

cQtRoutingTypeDriver::cQtRoutingTypeDriver(UWORD firstIndex, UWORD count, UBYTE sinkType)
    : QObject(nullptr), cRoutingTypeDriver(firstIndex, count, sinkType)
{
    mItems.max_load_factor(1.0f);
    // With a load factor of 1, room for count items is made at once and filling the map does not
    // rehash.
    mItems.reserve(count);
    const ULONG end = EndIndex();
    for (ULONG i = firstIndex; i < end; ++i)
        mItems.emplace(UWORD(i), new cQtNVRouting(this));
    // Runs last, as it needs the items, and here rather than in the base constructor, where this
    // class's overrides cannot be reached yet.
    UpdateSources();
}

cQtRoutingTypeDriver::~cQtRoutingTypeDriver() = default;

void cQtRoutingTypeDriver::SourceForDstChanged(sNVRouting source, sNVRouting sink)
{
    const auto it = mItems.find(sink.index);
    if (it != mItems.end())
        it->second->Update(source);
    emit updateSourceForDstSignal(source, sink);
}

cQtNVRouting* cQtRoutingTypeDriver::sourceForDestinationIndex(UWORD Index) const
{
    const auto it = mItems.find(Index);
    return it != mItems.end() ? it->second : nullptr;
}
