/*
 * Follows the source routed to a channel's input and keeps the preamp drivers and the facts about
 * that source up to date for QML. SetMonoSource and SetStereoSource choose the sink and retarget
 * the drivers through SetSource. From then on a new source on the gain driver, or a change of
 * either port map, runs SourceChangedSlot, which rereads the source, decides which controls apply
 * and signals the differences. SetRoute works the other way, writing a source to the followed
 * sinks, and needs a sink set first.
 */
#include "processing/holders/channelsourceholder.h"

#include "channels/strips/audiochannel.h"
#include "drivers/routing/routedparamdriver.h"
#include "drivers/routing/routingdriver.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kParamGain = 12;
constexpr UBYTE kParamPhantom = 13;
constexpr UBYTE kParamPad = 14;
// Shares the number 14 with kParamPad without a clash, as a parameter number counts only within
// its destination.
constexpr UBYTE kParamSrcBypass = 14;  // DEST_DIGITALSOCKET
constexpr UBYTE kParamPortMap = 12;    // DEST_AMBREXMANAGER, DEST_RIZEZEZED

// Null while there is no system, so callers test the result before asking about a socket.
const cSocketMapperObject* SocketMaps() { return gCMNetSystem != nullptr ? gCMNetSystem->mSocketMapper : nullptr; }

// Local, link-port and I/O-port sockets: the ones whose map tells gain and
// digital.
bool HasSocketFlags(UBYTE type)
{
    return type == ROUTING_TYPE_SOURCE_LOCAL || type == ROUTING_TYPE_SOURCE_TOVEL || type == ROUTING_TYPE_SOURCE_IOPORT;
}
}  // namespace

cChannelSourceDriverHolder::cChannelSourceDriverHolder(QObject* parent)
    : QObject(parent), mCleaner(new cDriverCleaner(this))
{
    cCMNetLocker lock;
    mAmbrexWatcher = new cQtParamOnlyDriver(kParamPortMap, DEST_AMBREXMANAGER, CMNET_OBJ_SCAN_NONE);
    mCleaner->Register(&mAmbrexWatcher);
    mRizeZEzedWatcher = new cQtParamOnlyDriver(kParamPortMap, DEST_RIZEZEZED, CMNET_OBJ_SCAN_NONE);
    mCleaner->Register(&mRizeZEzedWatcher);
    // Both watchers rerun the slot so that the answers taken from the socket maps are read again
    // even when the route itself stays the same. As long as there is no gain driver the slot
    // returns at once.
    connect(mAmbrexWatcher, &cQtParamOnlyDriver::valueChanged, this, &cChannelSourceDriverHolder::SourceChangedSlot);
    connect(mRizeZEzedWatcher, &cQtParamOnlyDriver::valueChanged, this, &cChannelSourceDriverHolder::SourceChangedSlot);
}

cChannelSourceDriverHolder::~cChannelSourceDriverHolder()
{
    cCMNetLocker lock;
    // FollowSink makes the routing drivers with plain new and does not register them with
    // mCleaner, so they are deleted here; the registered drivers go with Clean.
    delete mLeftRouting;
    mLeftRouting = nullptr;
    delete mRightRouting;
    mRightRouting = nullptr;
    mCleaner->Clean();
}

iQtValueDriverInterface* cChannelSourceDriverHolder::gainDriver() const { return mGainDriver; }

iQtValueDriverInterface* cChannelSourceDriverHolder::phantomPwrDriver() const { return mPhantomPwrDriver; }

iQtValueDriverInterface* cChannelSourceDriverHolder::padDriver() const { return mPadDriver; }

void cChannelSourceDriverHolder::SetMonoSource(sNVRouting sink, cAudioChannel* channel)
{
    SetSource(sink, nullptr, channel);
}

void cChannelSourceDriverHolder::SetStereoSource(sNVRouting left, sNVRouting right, cAudioChannel* channel)
{
    SetSource(left, &right, channel);
}

// Keeps an existing driver object and only moves its sink, so pointers to it stay valid. The
// reference parameter lets a new driver land in the caller's member. SetSource calls this with the
// global lock held.
void cChannelSourceDriverHolder::FollowSink(cRoutingDriver*& driver, sNVRouting sink)
{
    if (driver != nullptr)
        driver->SetSink(sink);
    else
        driver = new cRoutingDriver(sink, CMNET_OBJ_SCAN_ON_DEMAND);
}

void cChannelSourceDriverHolder::SetSource(sNVRouting left, const sNVRouting* right, cAudioChannel* channel)
{
    // 255 stands for no channel.
    const UBYTE inform = channel != nullptr ? UBYTE(channel->channelIndex()) : UBYTE(255);
    // A change from stereo to mono leaves mRightRouting alive on its former sink; this flag is
    // what keeps SetRoute from writing to it.
    mStereo = right != nullptr;
    mSink = left;
    {
        cCMNetLocker lock;
        FollowSink(mLeftRouting, left);
        if (right != nullptr)
            FollowSink(mRightRouting, *right);
        // The preamp drivers follow the left sink only, in stereo too.
        const auto routed = [&](cQtRoutedParamDriver** slot, UBYTE param)
        {
            return mCleaner->CreateOrRetargetRoutedParamDriver(slot, param, DEST_PREAMP, left, inform,
                                                               CMNET_OBJ_SCAN_ON_DEMAND);
        };
        if (routed(&mPhantomPwrDriver, kParamPhantom))
            emit phantomPwrDriverChanged();
        if (routed(&mPadDriver, kParamPad))
            emit padDriverChanged();
        if (routed(&mGainDriver, kParamGain))
        {
            // One connection serves all three preamp drivers, since they are routed through the
            // same sink. It is made only when routed returns true, so that a kept driver is not
            // connected twice.
            connect(mGainDriver, &cQtRoutedParamDriver::sourceChanged, this,
                    &cChannelSourceDriverHolder::SourceChangedSlot);
            emit gainDriverChanged();
        }
    }
    // Called directly, so the state fits the new sink on return whether or not sourceChanged
    // fires. The lock has been released by then; the slot takes it again only around the bypass
    // driver.
    SourceChangedSlot();
}

bool cChannelSourceDriverHolder::SetRoute(sNVRouting source)
{
    if (mLeftRouting == nullptr)
    {
        LOG_ERROR("No sink followed");
        return false;
    }
    bool changed = mLeftRouting->SetSource(source);
    if (mStereo && mRightRouting != nullptr)
        changed = mRightRouting->SetSource(source);
    return changed;
}

// Stores the new source and both show flags before the first signal goes out, so a listener to any
// of them reads a consistent state. The previous values are kept to signal only what differs.
void cChannelSourceDriverHolder::SourceChangedSlot()
{
    if (mGainDriver == nullptr)
        return;
    const sNVRouting source = mGainDriver->GetSource();
    const UWORD previousIndex = mSourceIndex;
    const UBYTE previousType = mSourceType;
    const bool previousControls = mShowPreampControls;
    const bool previousBypass = mShowSrcBypass;
    mSourceIndex = source.index;
    mSourceType = source.type;
    mSourceFlags = source.flags;

    // Both flags start false, so a source of another type, or one met while no maps exist, shows
    // neither control.
    mShowPreampControls = false;
    mShowSrcBypass = false;
    const cSocketMapperObject* maps = SocketMaps();
    if (maps != nullptr && HasSocketFlags(mSourceType))
    {
        const auto type = eRoutingType(mSourceType);
        mShowPreampControls = maps->SourceHasGain(type, mSourceIndex);
        // Asked only when the socket has no gain, so the two flags are never true together.
        if (!mShowPreampControls)
            mShowSrcBypass = maps->SourceIsDigital(type, mSourceIndex);
    }

    // The bypass is set per socket pair: the pair's first socket, the
    // socket type as mix.  A channel byte cannot name a socket above 255.
    if (mSourceIndex <= 0xFF)
    {
        // Clearing the lowest bit gives the pair's first socket: indexes 6 and 7 both give 6.
        // Moving within a pair of the same type therefore needs no retarget.
        const UBYTE ch = UBYTE(mSourceIndex & ~1u);
        if (mDigitalSrcBypassDriver == nullptr)
        {
            {
                cCMNetLocker lock;
                // Created at the first source whose index fits a byte and registered with
                // mCleaner, which disposes of it in the destructor.
                mDigitalSrcBypassDriver = new cParamDriver(kParamSrcBypass, DEST_DIGITALSOCKET, ch, mSourceType, ch,
                                                           true, true, CMNET_OBJ_SCAN_ON_DEMAND);
                mCleaner->Register(&mDigitalSrcBypassDriver);
            }
            emit digitalSrcBypassDriverChanged();
        }
        else if (mDigitalSrcBypassDriver->GetChannel() != ch || mDigitalSrcBypassDriver->GetMix() != mSourceType)
        {
            cCMNetLocker lock;
            mDigitalSrcBypassDriver->Retarget(ch, mSourceType, ch, true);
        }
    }
    else
    {
        LOG_ERROR("Source socket %u out of range", unsigned(mSourceIndex));
    }

    if (mShowPreampControls != previousControls)
        emit showPreampControlsChanged();
    if (mShowSrcBypass != previousBypass)
        emit showSrcBypassChanged();
    // Sent on every run, even when nothing differs; a change in mSourceFlags alone has no signal
    // of its own here.
    emit updateSourceSignal();
    if (mSourceIndex != previousIndex)
        emit sourceIndexChanged();
    if (mSourceType != previousType)
        emit sourceTypeChanged();
}

QString cChannelSourceDriverHolder::shortRoutingNameForRoutingType(UBYTE RoutingType) const
{
    return QString::fromLatin1(RoutingTypeShortName(eRoutingType(RoutingType)));
}

bool cChannelSourceDriverHolder::indexVisibleForRoutingType(UBYTE RoutingType) const
{
    // Relies on the enum order: the types from local to I/O port must stay adjacent.
    return RoutingType >= ROUTING_TYPE_SOURCE_LOCAL && RoutingType <= ROUTING_TYPE_SOURCE_IOPORT;
}

QString cChannelSourceDriverHolder::stringFromUIChannelType(UBYTE Type) const
{
    switch (Type)
    {
        // Inputs have their own text, the four bus types share one, and other types give a null
        // string.
        case cChannel::INPUT: return QStringLiteral("Input");
        case cChannel::AUX:
        case cChannel::GROUP:
        case cChannel::MATRIX:
        case cChannel::MAIN_LR: return QStringLiteral("Mix Ext In");
        default: return QString();
    }
}

QString cChannelSourceDriverHolder::stringFromSocketIndex(UWORD SrcIndex, UWORD SrcType, bool bIsStereo) const
{
    if (SrcType >= ROUTING_TYPE_SOURCE_TOVEL && SrcType <= ROUTING_TYPE_SOURCE_IOPORT)
    {
        // Socket indexes count from 0 and labels from 1: index 4 reads "5" in mono and "5/6" in
        // stereo.
        const int first = SrcIndex + 1;
        return bIsStereo ? QStringLiteral("%1/%2").arg(first).arg(first + 1) : QString::number(first);
    }
    if (SrcType == ROUTING_TYPE_SOURCE_LOCAL)
    {
        const cSocketMapperObject* maps = SocketMaps();
        // The map takes a byte, so a larger index gives an empty text instead of wrapping: 256
        // would otherwise be looked up as socket 0.
        if (maps == nullptr || SrcIndex > 0xFF)
            return QString();
        return QString::fromLatin1(maps->SourceNameLocal(UBYTE(SrcIndex), bIsStereo ? 1 : 0));
    }
    return QString();
}
