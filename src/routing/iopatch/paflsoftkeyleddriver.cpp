/*
 * Turns indicator-state reports into values on QML proxies. The report overrides compare new bits
 * with the stored ones and emit one signal per changed channel or DCA; the connected slots record
 * the state and write the proxies. Flashing channels are driven separately: each timer signal
 * walks the recorded states and copies the current flash phase to the channels waiting on that
 * rhythm. The slots find a proxy by its position in the model, so a model's order must stay equal
 * to its channel, DCA or key numbers.
 */
#include "routing/iopatch/paflsoftkeyleddriver.h"

#include "protocol/wire/log.h"
#include "services/update/globalflashtimer.h"

cQtPaflSoftKeyLedDriver::cQtPaflSoftKeyLedDriver(UBYTE firstPaflElement, UBYTE lastPaflElement,
                                                 cQtGlobalFlashTimer* flashTimer)
    : QObject(nullptr), cSoftKeyLedDriverBase(firstPaflElement, lastPaflElement), mFlashTimer(flashTimer),
      mPaflProxies(new QQmlObjectListModel<iQtValueDriverInterface>(this)),
      mDcaPaflProxies(new QQmlObjectListModel<iQtValueDriverInterface>(this)),
      mSoftKeyColorProxies(new QQmlObjectListModel<cQtColorProxy>(this))
{
    // Without a timer nothing calls the flash slots, which use mFlashTimer unchecked; flashing
    // channels then stay at 0.
    if (mFlashTimer != nullptr)
    {
        connect(mFlashTimer, &cQtGlobalFlashTimer::shortFlashOnChanged, this,
                &cQtPaflSoftKeyLedDriver::ShortFlashPaflSlot);
        connect(mFlashTimer, &cQtGlobalFlashTimer::longFlashOnChanged, this,
                &cQtPaflSoftKeyLedDriver::LongFlashPaflSlot);
    }
    QList<iQtValueDriverInterface*> pafl;
    // Proxies are appended in index order because UpdatePaflSlot and FlashChannelMatchingState
    // look them up with items().at(channel).
    for (int i = 0; i < kChannels; ++i)
        pafl.append(new cQtDriverProxy(UWORD(i), {}, this));
    mPaflProxies->append(pafl);
    QList<iQtValueDriverInterface*> dcas;
    for (int i = 0; i < kDcas; ++i)
        dcas.append(new cQtDriverProxy(UWORD(i), {}, this));
    mDcaPaflProxies->append(dcas);
    QList<cQtColorProxy*> keys;
    for (int i = 0; i < kKeys; ++i)
        keys.append(new cQtColorProxy(QColor(0, 0, 0, 0), i, {}, this));
    mSoftKeyColorProxies->append(keys);
    // Qt's default connection type queues the call when the emitting thread is not the one this
    // object lives in. That is what moves the work between threads, so these must not become
    // direct connections or plain calls.
    connect(this, &cQtPaflSoftKeyLedDriver::PaflChangedSignal, this, &cQtPaflSoftKeyLedDriver::UpdatePaflSlot);
    connect(this, &cQtPaflSoftKeyLedDriver::DcaPaflChangedSignal, this, &cQtPaflSoftKeyLedDriver::UpdateDcaPaflSlot);
    connect(this, &cQtPaflSoftKeyLedDriver::SoftKeyChangedSignal, this, &cQtPaflSoftKeyLedDriver::UpdateSoftKeySlot);
}

cQtPaflSoftKeyLedDriver::~cQtPaflSoftKeyLedDriver()
{
    DeleteModelItems(mPaflProxies);
    DeleteModelItems(mSoftKeyColorProxies);
}

QObject* cQtPaflSoftKeyLedDriver::Make(UBYTE firstPaflElement, UBYTE lastPaflElement, cQtGlobalFlashTimer* flashTimer)
{
    return new cQtPaflSoftKeyLedDriver(firstPaflElement, lastPaflElement, flashTimer);
}

// XOR leaves only the bits that differ. With mDcaPafl 0x05 and bits 0x06, changed is 0x03: DCA 0
// is reported off, DCA 1 on, and DCA 2 stays silent. Bits from 8 up are turned away by
// UpdateDcaPaflSlot.
void cQtPaflSoftKeyLedDriver::DcaPaflChanged(ULONG bits)
{
    const ULONG changed = bits ^ mDcaPafl;
    for (int i = 0; i < 32; ++i)
        if ((changed >> i) & 1u)
            emit DcaPaflChangedSignal(UBYTE(i), ((bits >> i) & 1u) != 0);
}

void cQtPaflSoftKeyLedDriver::PaflElementChanged(UBYTE byteIndex, UBYTE first, UBYTE second)
{
    if (byteIndex >= kPaflBytes)
        return;
    // A channel's state is spread over one bit in each byte, so a change in either counts. Bit 3
    // of byte 2 is reported as channel 8 * 2 + 3 = 19.
    const UBYTE changed = UBYTE((mFirst[byteIndex] ^ first) | (mSecond[byteIndex] ^ second));
    for (int k = 0; k < 8; ++k)
        if ((changed >> k) & 1)
            emit PaflChangedSignal(UBYTE(8 * byteIndex + k), UBYTE(PaflState(first, second, k)), byteIndex, second);
}

void cQtPaflSoftKeyLedDriver::SoftKeyChanged(UBYTE key, UBYTE led) { emit SoftKeyChangedSignal(key, led); }

void cQtPaflSoftKeyLedDriver::UpdatePaflSlot(UBYTE channel, UBYTE state, UBYTE group, UBYTE flashByte)
{
    // Stored before the channel check, so the group's flash byte is kept even when the channel is
    // rejected.
    if (group < kGroups)
        mFlashBytes[group] = flashByte;
    if (channel >= kChannels)
    {
        LOG_ERROR("%s Channel too high! Ch:%d PaflState:%d)", "UpdatePaflSlot", int(channel), int(state));
        return;
    }
    mPaflState[channel] = state;
    // A flashing state writes 0 here; the lamp first lights at the next matching timer signal with
    // its phase on.
    static_cast<cQtDriverProxy*>(mPaflProxies->items().at(channel))->UpdateValue(state == PAFL_STATE_ON ? 1 : 0);
}

void cQtPaflSoftKeyLedDriver::UpdateDcaPaflSlot(UBYTE dca, bool on)
{
    if (dca >= kDcas)
    {
        LOG_ERROR("%s DcaChannel too high! Ch:%d PaflState:%d)", "UpdateDcaPaflSlot", int(dca), int(on));
        return;
    }
    static_cast<cQtDriverProxy*>(mDcaPaflProxies->items().at(dca))->UpdateValue(on ? 1 : 0);
}

void cQtPaflSoftKeyLedDriver::UpdateSoftKeySlot(UBYTE key, UBYTE led)
{
    if (key >= kKeys)
    {
        LOG_ERROR("%s Index too high! SoftKey:%d LedState:%d)", "UpdateSoftKeySlot", int(key), int(led));
        return;
    }
    mSoftKeyLeds[key] = led;
    static const char* const kNames[] = {"white", "cyan", "magenta", "blue", "yellow", "green", "red"};
    QColor color;
    // Codes 0 to 6 index kNames, so 3 gives blue. An unknown code leaves the previous colour
    // showing.
    if (led < 7)
        color = QColor(QString::fromLatin1(kNames[led]));
    else if (led == SOFTKEY_LAMP_OFF)
        color = QColor(0, 0, 0, 0);
    else
        return;
    mSoftKeyColorProxies->items().at(key)->UpdateColor(color);
}

void cQtPaflSoftKeyLedDriver::ShortFlashPaflSlot()
{
    FlashChannelMatchingState(PAFL_STATE_FLASH_SHORT, mFlashTimer->shortFlashOn());
}

void cQtPaflSoftKeyLedDriver::LongFlashPaflSlot()
{
    FlashChannelMatchingState(PAFL_STATE_FLASH_LONG, mFlashTimer->longFlashOn());
}

void cQtPaflSoftKeyLedDriver::FlashChannelMatchingState(UBYTE state, bool phase)
{
    for (int group = 0; group < kGroups; ++group)
    {
        // A group whose last flash byte was zero is skipped without looking at its eight channels.
        if (mFlashBytes[group] == 0)
            continue;
        for (int element = 8 * group; element < 8 * group + 8; ++element)
        {
            // The last group is only partly used: group 15 spans 120 to 127, but channels end at
            // 121.
            if (element >= kChannels)
            {
                LOG_ERROR("%s Offset too large! (%d)", "FlashChannelMatchingState", element);
                continue;
            }
            if (mPaflState[element] == state)
                static_cast<cQtDriverProxy*>(mPaflProxies->items().at(element))->UpdateValue(phase ? 1 : 0);
        }
    }
}
