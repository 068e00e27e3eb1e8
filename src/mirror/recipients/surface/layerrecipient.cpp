/*
 * Keeps the strip assignments in the shared state in step with parameter messages, and resets or
 * looks up the same entries on request. Storing, resetting and reading all go through LayerStrip,
 * the one place where strip, layer and state pointer are checked. Listeners hear of an assignment
 * whether or not it could be stored; parameters that are neither inform-only nor the assignment
 * are ignored without a log.
 */
#include "mirror/recipients/surface/layerrecipient.h"

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr ULONG kRecipientParams = 52;
constexpr ULONG kRecipientChannels = 256;
constexpr UBYTE kFirstInformOnlyParam = 12;
constexpr UBYTE kLastInformOnlyParam = 15;
constexpr UBYTE kNumDCAsOnLayers = 8;

// Limits what a message may put into the layer table: a DCA with index 8 is refused, as is a type
// above 3. The index of the other types is not bounded here.
bool StripAssignmentStorable(UBYTE type, UBYTE index)
{
    switch (type)
    {
        case cLayerRecipient::LAYER_STRIP_EMPTY:
        case cLayerRecipient::LAYER_STRIP_CHANNEL:
        case cLayerRecipient::LAYER_STRIP_MIDI: return true;
        case cLayerRecipient::LAYER_STRIP_DCA: return index < kNumDCAsOnLayers;
        default: return false;
    }
}
}  // namespace

cLayerRecipient::cLayerRecipient(cNVData* data) : cCMNetRecipient(data, kRecipientParams, kRecipientChannels) {}

cLayerRecipient::~cLayerRecipient() = default;

// The strip comes first here but the table is indexed by layer first: strip 5 on layer 2 is
// layers[2].strips[5]. The pointer leads into the live state, so writing through it changes the
// state even though the method is const.
sNVLayerStrip* cLayerRecipient::LayerStrip(UWORD strip, UWORD layer) const
{
    if (mNVData == nullptr || strip >= kNumLayerStrips || layer >= kNumLayers)
        return nullptr;
    return &mNVData->Data().layers[layer].strips[strip];
}

void cLayerRecipient::EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender)
{
    if (message.GetType() != TD_MT_PARAM)
        return;
    const ULONG length = message.GetLength();
    const UBYTE* m = message.GetData();
    if (length < kParamMessageLength)
    {
        LOG_ERROR("cLayerRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(length));
        return;
    }
    const UBYTE param = m[2];
    if (param >= kFirstInformOnlyParam && param <= kLastInformOnlyParam)
    {
        Inform(message, sender);
        return;
    }
    if (param != PARAM_LAYER_STRIP_ASSIGN)
        return;
    const UBYTE type = m[5];
    const UBYTE index = m[6];
    sNVLayerStrip* entry = LayerStrip(m[3], m[4]);
    if (entry != nullptr && StripAssignmentStorable(type, index))
    {
        entry->type = type;
        entry->index = index;
    }
    Inform(message, sender);
}

void cLayerRecipient::SetNVDefaults()
{
    // Without a state each lookup returns null and the loops change nothing.
    for (UWORD layer = 0; layer < kNumLayers; ++layer)
        for (UWORD strip = 0; strip < kNumLayerStrips; ++strip)
            if (sNVLayerStrip* entry = LayerStrip(strip, layer))
            {
                entry->type = LAYER_STRIP_EMPTY;
                entry->index = 0;
            }
}

// The return value is 0 on success and on failure alike; the entry is delivered through raw, which
// stays untouched when the lookup fails.
ULONG cLayerRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (param != PARAM_LAYER_STRIP_ASSIGN)
    {
        LOG_ERROR("cLayerRecipient::GetNVValueForParam - Unhandled Param:%u", unsigned(param));
        return 0;
    }
    sNVLayerStrip* entry = LayerStrip(channel, mix);
    if (entry == nullptr)
    {
        LOG_ERROR("cLayerRecipient::GetNVValueForParam - PARAM_LAYER_STRIP_ASSIGN Invalid (Strip:%u, Bank:%u)",
                  unsigned(channel), unsigned(mix));
        return 0;
    }
    if (raw != nullptr)
        *raw = entry;
    return 0;
}
