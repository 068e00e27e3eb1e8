// Follows the channel and the mix that the console's surface selects, so
// that the application's selection can follow the console; after every
// recall and whole-state update it asks the console for its selection.
#pragma once

#include <QObject>

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

class cQtFollowSelDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr UBYTE kParamChannelSelected = 12;  // byte 3 strip, 5 strip type, 6 index
    static constexpr UBYTE kParamMixSelected = 15;      // byte 3 the console's mix number
    static constexpr UBYTE kParamSelectionRequest = 47;
    static constexpr UBYTE kHighestStrip = 32;

    // Caller holds the global lock.
    explicit cQtFollowSelDriver(QObject* parent = nullptr);

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;

    // The global channel index of the console's mix number m for A auxes and
    // G groups (auxes first, then groups, Main LR, FX sends and matrices).
    static int MixNumberToChannel(int m, int auxes, int groups);

signals:
    void SelChannelSignal(UBYTE Type, UBYTE Index, bool bSelOnMasterStrip);
    void SelMixSignal(UBYTE Index);

private:
    int mLastChannel = -1;
    int mLastMix = -1;
    int mLastMixNumber = -1;
};
