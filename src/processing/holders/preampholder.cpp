/*
 * Binds the input section to the selected channel in one pass: first the routed source, then the
 * channel's own parameter drivers, last the meters. Parameter drivers are created once and
 * retargeted afterwards, so a notify signal marks a new object and not a channel change. Meters
 * cannot follow that pattern, as ReplaceMeter builds new ones each time. The socket's gain, pad
 * and phantom power are left to the child source holder, which only needs to be told the sink to
 * follow.
 */
#include "processing/holders/preampholder.h"

#include "channels/strips/audiochannel.h"
#include "mirror/sockets/routingtype.h"
#include "processing/holders/holderparts.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

using namespace holders;

cPreampDriverHolder::cPreampDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this)),
      mPreampControls(new cChannelSourceDriverHolder(this))
{
    // The child source holder and the cleaner already exist here, as UpdateDrivers uses both.
    UpdateDrivers(channel);
}

cPreampDriverHolder::~cPreampDriverHolder()
{
    // Every driver in declaration order, each nulled and announced before it
    // goes; the source holder follows as a child.
    cCMNetLocker lock;
    mCleaner->Clean();
}

void cPreampDriverHolder::UpdateDrivers(cChannel* channel)
{
    cAudioChannel* audio = ProcessingChannel(channel);
    if (audio == nullptr || !audio->hasPreamp())
        return;
    // The narrowing to UBYTE requires a channel index below 256.
    const UBYTE ch = UBYTE(audio->channelIndex());
    // The channel's own source: the sink of type "channel source" with the
    // channel's index.
    mPreampControls->SetMonoSource(RoutingOf(ch, ROUTING_TYPE_SINK_CH_SOURCE), audio);

    NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mDelayDriver, kParamDelay, DEST_DELAY, ch),
             &cPreampDriverHolder::delayDriverChanged);
    NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mDelayInDriver, kParamDelayIn, DEST_DELAY, ch),
             &cPreampDriverHolder::delayInDriverChanged);
    NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mPolDriver, kParamPolarity, DEST_PREAMP, ch),
             &cPreampDriverHolder::polDriverChanged);
    NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mTrimDriver, kParamTrim, DEST_PREAMP, ch),
             &cPreampDriverHolder::trimDriverChanged);
    // The stereo mode belongs to an input pair and lives on its left (even)
    // input; other channels leave it on the last pair.
    if (audio->uiChannelType() == cChannel::INPUT && (ch & 1) == 0)
    {
        // With input 6 selected and then input 7, both drivers stay on 6. If the first channel
        // bound is odd or not an input, they remain null until an even input arrives.
        NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mStereoModeDriver, kParamStereoMode, DEST_PREAMP, ch),
                 &cPreampDriverHolder::stereoModeDriverChanged);
        NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mStereoWidthDriver, kParamStereoWidth, DEST_PREAMP, ch),
                 &cPreampDriverHolder::stereoWidthDriverChanged);
    }
    UpdateMeterDrivers(audio);
}

void cPreampDriverHolder::UpdateMeterDrivers(cAudioChannel* channel)
{
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    // When the channel cannot name its meter source, the three present meters are kept as they
    // are.
    if (channel == nullptr || !channel->GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Unable to get meter source parameters");
        return;
    }
    const bool stereo = channel->isStereo();
    ReplaceMeter(this, *mCleaner, &mPreampLMeterDriver, &cPreampDriverHolder::preampLMeterDriverChanged, true, source,
                 index, kMeterPoint, cMeteringDriverBase::SIDE_LEFT);
    // Going from a stereo to a mono channel passes false here, which deletes the right meter and
    // announces the null property.
    ReplaceMeter(this, *mCleaner, &mPreampRMeterDriver, &cPreampDriverHolder::preampRMeterDriverChanged, stereo, source,
                 index, kMeterPoint, cMeteringDriverBase::SIDE_RIGHT);
    // This meter exists for mono channels too, reading the left side, so a page can bind to it
    // whatever the channel's width.
    ReplaceMeter(this, *mCleaner, &mPreampHighestMeterDriver, &cPreampDriverHolder::preampHighestMeterDriverChanged,
                 true, source, index, kMeterPoint,
                 stereo ? cMeteringDriverBase::SIDE_HIGHEST : cMeteringDriverBase::SIDE_LEFT);
}
