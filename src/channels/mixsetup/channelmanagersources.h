// The setup managers' channel sources over the channel manager's lists, as
// the composition root hands them over.  The channel manager must outlive
// the managers fed from it.
#pragma once

#include "channels/mixsetup/ammmanager.h"
#include "channels/mixsetup/gangmanager.h"
#include "channels/mixsetup/mixerconfigmanager.h"

class cChannelManager;

// The configured groups and auxes and every matrix with its stereo flag.
sMixBusChannels MixBusChannelsOf(const cChannelManager& channels);
cMixerConfigManager::tMixChannelSource MixChannelSourceOf(const cChannelManager& channels);
cQtAmmManager::tAudioChannelByIndex AudioChannelSourceOf(const cChannelManager& channels);
sGangChannelSource GangChannelSourceOf(const cChannelManager& channels);
