/*
 * Keeps a copy of the console's channel configuration and tells listeners when it changes. A
 * recall or registry message leads to Check, which compares the live data with the copy under
 * mMutex, and the outcome goes to ChannelConfigChanged whether or not anything differed. The Qt
 * class turns that into signals and, on a change, takes a snapshot into mGui, from which the
 * channel queries answer without a lock.
 */
#include "channels/config/channelconfigdriver.h"

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
// The configuration bytes whose change is a change of configuration: the
// group count, the FX send layout, the aux count and the matrix layout.
constexpr int kSignificantBytes[] = {1, 2, 5, 7};
// Inputs have one link bit per pair, so 256 channels fill the 128 bits of four words; mixes have
// one bit each, hence 127.
constexpr int kHighestChannel = 255;
constexpr int kHighestMix = 127;

// Bit 37, for example, is bit 5 of word 1. The caller checks the range.
bool LinkBit(const std::array<ULONG, 4>& words, int bit) { return ((words[size_t(bit / 32)] >> (bit % 32)) & 1u) != 0; }
}  // namespace

cChannelConfigDriverBase::cChannelConfigDriverBase() : cKoDriverBase(CMNET_OBJ_SCAN_NONE)
{
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}

bool cChannelConfigDriverBase::UpdateFromMirror()
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return false;
    const sNVMixerConfig& live = gCMNetSystem->mNVData->Data().mixerConfig;
    bool changed = false;
    std::lock_guard lock(mMutex);
    // One differing significant byte copies the whole block. A change in other bytes alone is
    // neither copied nor reported.
    for (int byte : kSignificantBytes)
    {
        if (live.config[byte] != mCopy.config[size_t(byte)])
        {
            std::copy(std::begin(live.config), std::end(live.config), mCopy.config.begin());
            changed = true;
            break;
        }
    }
    // Words 0 to 3 of the live array are input links and 4 to 7 mix links: w = 1 compares words 1
    // and 5.
    for (size_t w = 0; w < 4; ++w)
    {
        if (live.stereo[w] != mCopy.inputLinks[w])
        {
            mCopy.inputLinks[w] = live.stereo[w];
            changed = true;
        }
        if (live.stereo[4 + w] != mCopy.mixLinks[w])
        {
            mCopy.mixLinks[w] = live.stereo[4 + w];
            changed = true;
        }
    }
    return changed;
}

bool cChannelConfigDriverBase::Check()
{
    // Takes and releases mMutex itself, so it must be called before the lock below.
    bool changed = UpdateFromMirror();
    const UBYTE box = gCMNetSystem != nullptr ? gCMNetSystem->GetBoxId() : 0;
    std::lock_guard lock(mMutex);
    // Another console model counts as a change even when the configuration bytes are equal.
    if (box != mBoxId)
    {
        mBoxId = box;
        changed = true;
    }
    return changed;
}

sChannelConfig cChannelConfigDriverBase::Snapshot() const
{
    std::lock_guard lock(mMutex);
    return mCopy;
}

void cChannelConfigDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    // Three bytes cover type, destination and parameter; a registry update needs a fourth, its
    // update type.
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == DEST_SCENEMANAGER)
    {
        if (param == PARAM_BASE_SHOW_RECALL)
            ChannelConfigChanged(Check(), NV_UPDATE_SHOW);
        else if (param == PARAM_BASE_SCENE_RECALL)
            ChannelConfigChanged(Check(), NV_UPDATE_SCENE);
    }
    else if (dest == DEST_REGISTRY)
    {
        if (param == PARAM_BASE_NV_UPDATE && msg.GetLength() >= 4)
            ChannelConfigChanged(Check(), msg[3]);
    }
    else
    {
        LOG_ERROR("Unexpected destination:%d", int(dest));
    }
}

// ---------------------------------------------------------------------------

cChannelConfigDriver::cChannelConfigDriver(QObject* parent) : QObject(parent)
{
    connect(this, &cChannelConfigDriver::DrvConfigChanged, this, &cChannelConfigDriver::UpdateConfig);
    // The result is not needed, since the next line reports a change regardless. The signal
    // reaches UpdateConfig directly in this thread, so mGui is filled before the constructor
    // returns.
    Check();
    ChannelConfigChanged(true, NV_UPDATE_POWERON);
}

void cChannelConfigDriver::ChannelConfigChanged(bool changed, UBYTE updateType)
{
    if (changed)
        emit DrvConfigChanged(updateType);
    else
        emit NoConfigChange(updateType);
}

void cChannelConfigDriver::UpdateConfig(UBYTE updateType)
{
    // Refreshed before ConfigChanged, so that its receivers query the new state.
    mGui = Snapshot();
    emit ConfigChanged(updateType);
}

bool cChannelConfigDriver::IsInputChannelShown(int channel) const
{
    if (channel < 0 || channel > kHighestChannel)
        return true;
    // Hides the odd channel of a linked pair: channels 4 and 5 share bit 2, and when it is set 4
    // is shown and 5 is not. Channels out of range count as shown.
    return !(LinkBit(mGui.inputLinks, channel / 2) && (channel & 1) != 0);
}

bool cChannelConfigDriver::IsInputChannelStereo(int channel) const
{
    if (channel < 0 || channel > kHighestChannel)
        return false;
    return LinkBit(mGui.inputLinks, channel / 2);
}

bool cChannelConfigDriver::IsMixChannelStereo(int m) const
{
    if (m < 0 || m > kHighestMix)
        return false;
    // Indexed by the mix itself, not by pair: mix 40 is bit 8 of word 1.
    return LinkBit(mGui.mixLinks, m);
}
