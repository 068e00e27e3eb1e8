/*
 * Keeps one set of graphic EQ drivers and points it at whichever channel is passed in. The first
 * usable channel creates the drivers; a later one retargets the same objects, so their properties
 * keep their values and no notify signal is emitted. The meters work differently and are replaced
 * on each update. The type, in and meter drivers are registered with the cleaner, while the band
 * drivers sit in a list model and have to be freed separately.
 */
#include "processing/holders/geqholder.h"

#include "channels/strips/audiochannel.h"
#include "processing/holders/holderparts.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

using namespace holders;

cGEQDriverHolder::cGEQDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this))
{
    // A null or non-processing channel leaves every driver null until a later call brings a usable
    // one.
    UpdateDrivers(channel);
}

cGEQDriverHolder::~cGEQDriverHolder()
{
    cCMNetLocker lock;
    Release(this, *mCleaner, &mTypeDriver, &cGEQDriverHolder::typeDriverChanged);
    Release(this, *mCleaner, &mInDriver, &cGEQDriverHolder::inDriverChanged);
    // The band drivers were never registered with the cleaner, so Clean below would miss them.
    DeleteModelItems(mBandGainDrivers);
    mCleaner->Clean();
}

void cGEQDriverHolder::UpdateDrivers(cChannel* channel)
{
    cAudioChannel* audio = ProcessingChannel(channel);
    if (audio == nullptr)
        return;
    const UBYTE ch = UBYTE(audio->channelIndex());
    NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mTypeDriver, kParamType, DEST_GEQ, ch),
             &cGEQDriverHolder::typeDriverChanged);
    NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mInDriver, kParamIn, DEST_GEQ, ch),
             &cGEQDriverHolder::inDriverChanged);
    if (mBandGainDrivers == nullptr)
    {
        mBandGainDrivers = new QQmlObjectListModel<cCCDriver>(this);
        for (int band = 0; band < kBandCount; ++band)
            mBandGainDrivers->append(new cCCDriver(kBandGainMin, kBandGainMax, kParamBandGain, DEST_GEQ, ch,
                                                   UBYTE(band), ch, true, true, CMNET_OBJ_SCAN_ON_DEMAND));
        // Emitted once the list holds all its bands; a rebind keeps the same list object, so it
        // has nothing to announce.
        emit bandGainDriversChanged();
    }
    else
    {
        for (int band = 0; band < mBandGainDrivers->count(); ++band)
            mBandGainDrivers->items().at(band)->Retarget(ch, UBYTE(band), ch, true);
    }
    UpdateMeterDrivers(audio);
}

void cGEQDriverHolder::UpdateMeterDrivers(cAudioChannel* channel)
{
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    // On failure the existing meters stay, and the return keeps the still unset source from being
    // read.
    if (channel == nullptr || !channel->GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Unable to get meter source parameters");
        return;
    }
    // A stereo channel gets three meters; a mono one gets no right meter, and its highest meter
    // reads the left side. Without a graphic EQ the old meters are still taken out and deleted.
    const bool geq = channel->hasGEQ();
    const bool stereo = channel->isStereo();
    ReplaceMeter(this, *mCleaner, &mGeqLMeterDriver, &cGEQDriverHolder::geqLMeterDriverChanged, geq, source, index,
                 kMeterPoint, cMeteringDriverBase::SIDE_LEFT);
    ReplaceMeter(this, *mCleaner, &mGeqRMeterDriver, &cGEQDriverHolder::geqRMeterDriverChanged, geq && stereo, source,
                 index, kMeterPoint, cMeteringDriverBase::SIDE_RIGHT);
    ReplaceMeter(this, *mCleaner, &mGeqHighestMeterDriver, &cGEQDriverHolder::geqHighestMeterDriverChanged, geq, source,
                 index, kMeterPoint, stereo ? cMeteringDriverBase::SIDE_HIGHEST : cMeteringDriverBase::SIDE_LEFT);
}

void cGEQDriverHolder::flatten()
{
    if (mBandGainDrivers == nullptr)
        return;
    // Halfway between 0x7400 and 0x8C00 is 0x8000, the 0 dB point.
    for (cCCDriver* band : mBandGainDrivers->items())
        band->setFloatValue(0.5f);
}
