/*
 * Keeps the colour index of one strip in step with its record in the mirror. A new index from
 * setValue is cached and a scan asked for; ActionTick then compares it with the record and sends
 * the colour message if they differ. In the other direction a message about the strip, a recall or
 * an update makes UpdateFromNV read the record, store its index and call ColourIndexChanged, which
 * the QML class turns into valueChanged. Both paths share the cached index, guarded by mMutex.
 */
#include "drivers/strips/channelcolordriver.h"

#include <mutex>

#include "mirror/state/nvchannel.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

namespace
{
// The typed colour message: destination twice, parameter, channel type,
// channel, two zeros, colour word, set flag, three zeros.
constexpr ULONG kColourMessageLength = 15;
// The word takes bytes 7 to 10, the flag byte 11 and the closing zeros bytes 12 to 14, which makes
// the 15.
constexpr ULONG kWordOffset = 7;
constexpr ULONG kFlagOffset = 11;
constexpr UBYTE kTypedForm = 1;

eChannelColorIndex IndexOfRecord(const sNVColour& record)
{
    // With flags 0 the strip has no colour, whatever the colour word holds.
    if (record.flags == 0)
        return CHANNEL_COLOR_NONE;
    return cNameAndColorHelper::ChannelColorIndexFromKXColor(record.colour);
}
}  // namespace

cChannelColorDriver::cChannelColorDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE channelType,
                                         eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mParam(param), mDest(dest), mChannel(channel), mChannelType(channelType),
      mRecipient(gCMNetSystem != nullptr ? gCMNetSystem->mRecipients[dest] : nullptr)
{
    Attach();
}

void cChannelColorDriver::Attach()
{
    Register(mDest, mParam, mChannel);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    Register(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, mChannel);

    mMessage.SetType(TD_MT_PARAM);
    mMessage.SetFramingFlag(kTypedForm);
    mMessage.SetLength(kColourMessageLength);
    mMessage.Clear();
    mMessage[0] = UBYTE(mDest);
    mMessage[1] = UBYTE(mDest);
    mMessage[2] = mParam;
    mMessage[3] = mChannelType;
    mMessage[4] = mChannel;
}

const sNVColour* cChannelColorDriver::ColourRecord() const
{
    if (mRecipient == nullptr)
        return nullptr;
    const void* raw = nullptr;
    mRecipient->GetNVValueForParam(mChannel, mChannelType, mParam, &raw);
    return static_cast<const sNVColour*>(raw);
}

eChannelColorIndex cChannelColorDriver::GetColourIndex() const
{
    std::lock_guard lock(mMutex);
    return mColourIndex;
}

bool cChannelColorDriver::StoreColourIndex(eChannelColorIndex index)
{
    // Comparing and storing under one lock lets the result say truly whether this call changed the
    // index.
    std::lock_guard lock(mMutex);
    if (index == mColourIndex)
        return false;
    mColourIndex = index;
    return true;
}

void cChannelColorDriver::ActionTick()
{
    const sNVColour* record = ColourRecord();
    if (record == nullptr)
        return;
    const eChannelColorIndex wanted = GetColourIndex();
    // Compared as indexes, so a stored word that maps to the wanted index is left as it is.
    if (IndexOfRecord(*record) == wanted)
        return;
    WriteLE32(mMessage.GetData() + kWordOffset, cNameAndColorHelper::KXColorFromChannelColorIndex(wanted));
    // IndexOfRecord reads flags of 0 as no colour, so the flag and not the word carries
    // CHANNEL_COLOR_NONE.
    mMessage[kFlagOffset] = wanted == CHANNEL_COLOR_NONE ? 0 : 1;
    Send(mMessage);
}

void cChannelColorDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 4)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == UBYTE(mDest))
    {
        // The registration picks the channel; the type tells a DCA from the
        // audio strip of the same index.
        if (msg[3] != mChannelType)
            return;
    }
    else if (dest == DEST_SCENEMANAGER)
    {
        if (param != PARAM_BASE_SHOW_RECALL && param != PARAM_BASE_SCENE_RECALL)
            return;
    }
    else if (dest == DEST_REGISTRY)
    {
        if (param != PARAM_BASE_NV_UPDATE && param != PARAM_BASE_LIB_RECALL)
            return;
    }
    else
    {
        LOG_ERROR("Unexpected destination:%d", int(dest));
        return;
    }
    UpdateFromNV();
}

void cChannelColorDriver::UpdateFromNV()
{
    const sNVColour* record = ColourRecord();
    if (record == nullptr)
        return;
    const eChannelColorIndex index = IndexOfRecord(*record);
    // Stored before the call, so a slot on valueChanged reads the new index through value().
    StoreColourIndex(index);
    ColourIndexChanged(index);
}

cQtChannelColorDriver::cQtChannelColorDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE channelType,
                                             eCMNetObjectScanStyle style, QObject* parent)
    : iQtValueDriverInterface(parent), cChannelColorDriver(param, dest, channel, channelType, style)
{
    // Not possible in the base constructor, where ColourIndexChanged would still be the empty base
    // version.
    UpdateFromNV();
}

UWORD cQtChannelColorDriver::value() const { return UWORD(GetColourIndex()); }

void cQtChannelColorDriver::setValue(UWORD index)
{
    if (index >= NUMBER_OF_CHANNEL_COLORS)
    {
        LOG_ERROR("%s::%s Channel:%d Type:%d - invalid colour index %d", "cQtChannelColorDriver", "setValue",
                  int(GetChannel()), int(GetChannelType()), int(index));
        return;
    }
    // Returning here for the held index also ends a loop between a two-way binding and
    // valueChanged.
    if (!StoreColourIndex(eChannelColorIndex(index)))
        return;
    CMNetRequestScan(this);
    emit valueChanged();
}

void cQtChannelColorDriver::ColourIndexChanged(eChannelColorIndex index) { emit valueChanged(); }
