// The strip assignments of the six surface layers (banks 0-5 of the state's
// layer table).
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;
struct sNVLayerStrip;

constexpr ULONG kNumLayers = 6;
constexpr ULONG kNumLayerStrips = 32;

class cLayerRecipient : public cCMNetRecipient
{
public:
    // Parameters 12-15 are informed and never stored.
    static constexpr UBYTE PARAM_LAYER_STRIP_ASSIGN = 33;  // byte 3 strip, 4 layer, 5 type, 6 index
    enum eStripType : ULONG
    {
        LAYER_STRIP_EMPTY = 0,
        LAYER_STRIP_CHANNEL = 1,  // index = global channel index
        LAYER_STRIP_DCA = 2,      // index 0-7
        LAYER_STRIP_MIDI = 3,     // index = MIDI strip number
    };

    explicit cLayerRecipient(cNVData* data);
    ~cLayerRecipient() override;

    void EntrypointMessage(cCMNetMessage& message, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cLayerRecipient"; }
    // Every strip of the six layers becomes empty (type 0, index 0).
    void SetNVDefaults() override;
    // Parameter 33, channel = strip, mix = layer: raw receives the strip entry.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

    // The entry of strip `strip` on layer `layer`, or null outside 0-31 / 0-5.
    sNVLayerStrip* LayerStrip(UWORD strip, UWORD layer) const;
};
