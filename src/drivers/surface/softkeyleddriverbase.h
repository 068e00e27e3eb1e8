// The console's indicator state (message type 9): the PAFL lamps of the DCAs
// and of every audio channel, and the lamp colour of each soft key.  The
// decoder compares every message with the last one and reports only what
// differs; the indicator face overrides the three reports.
#pragma once

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

// Lamp of one PAFL element: bit 0 from the first array, bit 1 from the second.
enum ePaflState : UBYTE
{
    PAFL_STATE_OFF = 0,
    PAFL_STATE_ON = 1,
    PAFL_STATE_FLASH_SHORT = 2,
    PAFL_STATE_FLASH_LONG = 3,
};

// Soft key lamp codes; a code above 7 leaves the lamp as it was.
enum eSoftKeyLampCode : UBYTE
{
    SOFTKEY_LAMP_WHITE = 0,
    SOFTKEY_LAMP_CYAN = 1,
    SOFTKEY_LAMP_MAGENTA = 2,
    SOFTKEY_LAMP_BLUE = 3,
    SOFTKEY_LAMP_YELLOW = 4,
    SOFTKEY_LAMP_GREEN = 5,
    SOFTKEY_LAMP_RED = 6,
    SOFTKEY_LAMP_OFF = 7,
};

class cSoftKeyLedDriverBase : public cKoDriverBase
{
public:
    // Layout of the 100-byte payload.
    static constexpr ULONG kMessageLength = 100;
    static constexpr ULONG kDcaWordOffset = 0;
    static constexpr ULONG kPaflBytes = 32;
    static constexpr ULONG kFirstArrayOffset = 4;
    static constexpr ULONG kSecondArrayOffset = 36;
    static constexpr ULONG kNumKeys = 32;
    static constexpr ULONG kLampOffset = 68;
    // The registry row under which every indicator-state message is handed on.
    static constexpr UBYTE kRegistryRow = 25;

    // Compares the PAFL bytes of elements first to end - 1 (whole bytes:
    // first / 8 up to end / 8 rounded up).  Caller holds the global lock.
    cSoftKeyLedDriverBase(UBYTE firstElement, UBYTE endElement);

    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cSoftKeyLedDriverBase"; }

    // The reports; each comes before the copy below is updated, so an
    // override can compare with it.  The base versions log.
    virtual void DcaPaflChanged(ULONG bits);
    virtual void PaflElementChanged(UBYTE byteIndex, UBYTE first, UBYTE second);
    virtual void SoftKeyChanged(UBYTE key, UBYTE lampCode);

    // The state of element 8 * byteIndex + bit from two PAFL bytes.
    static ePaflState PaflState(UBYTE first, UBYTE second, int bit)
    {
        return ePaflState((((second >> bit) & 1) << 1) | ((first >> bit) & 1));
    }

protected:
    // The last indicator state (dispatch thread only).
    ULONG mDcaPafl = 0;
    UBYTE mFirst[kPaflBytes] = {};
    UBYTE mSecond[kPaflBytes] = {};
    UBYTE mLamps[kNumKeys] = {};

private:
    int mFirstByte;
    int mEndByte;
};
