/*
 * Adapts the channel manager's lists to the function types the setup managers take. Each source is
 * a lambda that holds a reference to the manager and reads its lists when called, so a later call
 * sees the configuration of that moment. MixBusChannelsOf does this reading for the mixer
 * configuration and fills a new struct on each call.
 */
#include "channels/mixsetup/channelmanagersources.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"

sMixBusChannels MixBusChannelsOf(const cChannelManager& channels)
{
    sMixBusChannels buses;
    buses.groups = channels.configuredGroupChannels()->items();
    buses.auxes = channels.configuredAuxChannels()->items();
    for (cChannel* matrix : channels.matrixChannels()->items())
    {
        // A matrix that is not a cAudioChannel is still listed, with its stereo flag false.
        const cAudioChannel* audio = qobject_cast<const cAudioChannel*>(matrix);
        buses.matrices << sMixBusChannels::sMatrix{matrix, audio != nullptr && audio->isStereo()};
    }
    return buses;
}

cMixerConfigManager::tMixChannelSource MixChannelSourceOf(const cChannelManager& channels)
{
    return [&channels] { return MixBusChannelsOf(channels); };
}

cQtAmmManager::tAudioChannelByIndex AudioChannelSourceOf(const cChannelManager& channels)
{
    return [&channels](int index) -> cChannel* { return channels.GetAudioChannelByIndex(index); };
}

sGangChannelSource GangChannelSourceOf(const cChannelManager& channels)
{
    sGangChannelSource source;
    source.spacerChannel = [&channels] { return channels.spacerChannel(); };
    source.audioChannelByIndex = [&channels](int index) -> cChannel* { return channels.GetAudioChannelByIndex(index); };
    source.configuredInputChannels = [&channels] { return channels.configuredInputChannels()->items(); };
    return source;
}
