/*
 * Turns indicator state messages into change hooks for subclasses. Each message carries the full
 * state, which is compared with the copy kept from the previous one, so a hook runs only for a
 * value that differs. The DCA word is handled first, then the PAFL bytes in the chosen range, then
 * the key lamps.
 */
#include "drivers/surface/softkeyleddriverbase.h"

#include <algorithm>

#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr UBYTE kIndicatorStateType = 9;
}  // namespace

// Elements are packed eight to a byte, and the end is exclusive and rounded up. Elements 10 to 20
// give bytes 1 and 2 (10 / 8 = 1, 27 / 8 = 3), so neighbours sharing those bytes are reported too.
cSoftKeyLedDriverBase::cSoftKeyLedDriverBase(UBYTE firstElement, UBYTE endElement)
    : cKoDriverBase(CMNET_OBJ_SCAN_NONE), mFirstByte(std::min<int>(firstElement / 8, kPaflBytes)),
      mEndByte(std::min<int>((endElement + 7) / 8, kPaflBytes))
{
    Register(DEST_REGISTRY, kRegistryRow, 0);
}

void cSoftKeyLedDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != kIndicatorStateType)
        return;
    if (msg.GetLength() < kMessageLength)
    {
        LOG_ERROR("%s Indicator state too short: %u bytes", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE* m = msg.GetData();
    const ULONG dca = ReadLE32(m + kDcaWordOffset);
    if (dca != mDcaPafl)
    {
        // The hook runs before the stored copy is updated, here and in both loops.
        DcaPaflChanged(dca);
        mDcaPafl = dca;
    }
    for (int i = mFirstByte; i < mEndByte; ++i)
    {
        const UBYTE a = m[kFirstArrayOffset + i];
        const UBYTE b = m[kSecondArrayOffset + i];
        if (a != mFirst[i] || b != mSecond[i])
        {
            PaflElementChanged(UBYTE(i), a, b);
            mFirst[i] = a;
            mSecond[i] = b;
        }
    }
    for (ULONG k = 0; k < kNumKeys; ++k)
    {
        const UBYTE c = m[kLampOffset + k];
        if (c != mLamps[k])
        {
            SoftKeyChanged(UBYTE(k), c);
            mLamps[k] = c;
        }
    }
}

void cSoftKeyLedDriverBase::DcaPaflChanged(ULONG bits)
{
    LOG_ERROR("%s(0x%04X) Override Me!", "DcaPaflChanged", unsigned(bits));
}

void cSoftKeyLedDriverBase::PaflElementChanged(UBYTE byteIndex, UBYTE first, UBYTE second)
{
    LOG_ERROR("%s(0x%02X, 0x%02X, %d) Override Me!", "PaflElementChanged", first, second, byteIndex);
}

void cSoftKeyLedDriverBase::SoftKeyChanged(UBYTE key, UBYTE lampCode)
{
    LOG_ERROR("%s(0x%02X, %d) Override Me!", "SoftKeyChanged", lampCode, key);
}
