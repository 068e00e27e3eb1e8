// The console's indicator lamps as QML objects: one value proxy per audio
// channel and per DCA (PAFL on or off, flashing in step with the global
// flash timer) and one colour proxy per soft key.
//
// The base decodes the indicator-state messages on the dispatch thread and
// reports what changed; the reports only emit signals, and every state
// change and proxy update happens in the slots, on the GUI thread.
#pragma once

#include <QObject>

#include "drivers/faces/translators.h"
#include "drivers/strips/colorproxy.h"
#include "drivers/surface/softkeyleddriverbase.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"

class cQtGlobalFlashTimer;

class cQtPaflSoftKeyLedDriver : public QObject, public cSoftKeyLedDriverBase
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModel<iQtValueDriverInterface>* paflProxies READ paflProxies CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<iQtValueDriverInterface>* dcaPaflProxies READ dcaPaflProxies CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cQtColorProxy>* softKeyColorProxies READ softKeyColorProxies CONSTANT)

public:
    static constexpr int kChannels = 122;
    static constexpr int kDcas = 8;
    static constexpr int kKeys = 32;
    static constexpr int kGroups = 32;

    // Caller holds the global lock.
    cQtPaflSoftKeyLedDriver(UBYTE firstPaflElement, UBYTE lastPaflElement, cQtGlobalFlashTimer* flashTimer);
    ~cQtPaflSoftKeyLedDriver() override;

    // The indicator manager's maker: (first, last, flash timer) -> driver.
    static QObject* Make(UBYTE firstPaflElement, UBYTE lastPaflElement, cQtGlobalFlashTimer* flashTimer);

    QQmlObjectListModel<iQtValueDriverInterface>* paflProxies() const { return mPaflProxies; }
    QQmlObjectListModel<iQtValueDriverInterface>* dcaPaflProxies() const { return mDcaPaflProxies; }
    QQmlObjectListModel<cQtColorProxy>* softKeyColorProxies() const { return mSoftKeyColorProxies; }
    const char* GetName() const override { return "cQtPaflSoftKeyLedDriver"; }

    // Dispatch thread, from the base: emit what changed.
    void DcaPaflChanged(ULONG bits) override;
    void PaflElementChanged(UBYTE byteIndex, UBYTE first, UBYTE second) override;
    void SoftKeyChanged(UBYTE key, UBYTE led) override;

signals:
    void PaflChangedSignal(UBYTE channel, UBYTE state, UBYTE group, UBYTE flashByte);
    void DcaPaflChangedSignal(UBYTE dca, bool on);
    void SoftKeyChangedSignal(UBYTE key, UBYTE led);

public slots:
    void ShortFlashPaflSlot();
    void LongFlashPaflSlot();
    void UpdatePaflSlot(UBYTE channel, UBYTE state, UBYTE group, UBYTE flashByte);
    void UpdateDcaPaflSlot(UBYTE dca, bool on);
    void UpdateSoftKeySlot(UBYTE key, UBYTE led);

private:
    // Every element of a flashing group in `state` follows `phase`.
    void FlashChannelMatchingState(UBYTE state, bool phase);

    cQtGlobalFlashTimer* mFlashTimer;
    int mPaflState[kChannels] = {};
    UBYTE mFlashBytes[kGroups] = {};
    UBYTE mSoftKeyLeds[kKeys] = {};
    QQmlObjectListModel<iQtValueDriverInterface>* mPaflProxies;
    QQmlObjectListModel<iQtValueDriverInterface>* mDcaPaflProxies;
    QQmlObjectListModel<cQtColorProxy>* mSoftKeyColorProxies;
};
