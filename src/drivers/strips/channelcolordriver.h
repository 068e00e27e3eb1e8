// The colour of one audio strip or DCA, bound to the state mirror and to the
// console, and its QML face whose value is the colour index.
#pragma once

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/faces/valueinterfaces.h"
#include "drivers/strips/nameandcolorhelper.h"

class cRecipientBase;
struct sNVColour;

class cChannelColorDriver : public cKoDriverBase
{
public:
    // channelType: 0 audio strip (channel = global channel index), 1 DCA.
    // Registers and builds the message; reads nothing from the mirror.
    cChannelColorDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE channelType, eCMNetObjectScanStyle style);
    ~cChannelColorDriver() override = default;

    // Dispatch thread: sends the cached colour when the mirror differs.
    void ActionTick() override;
    // Dispatch thread: re-reads the colour when the message concerns it.
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cChannelColorDriver"; }

    // Reads the strip's colour record; without one nothing happens,
    // otherwise the index is stored and ColourIndexChanged called, also when
    // it is unchanged.
    void UpdateFromNV();

    eChannelColorIndex GetColourIndex() const;
    UBYTE GetChannel() const { return mChannel; }
    UBYTE GetChannelType() const { return mChannelType; }

protected:
    // Told of every re-read of the mirror, changed or not.
    virtual void ColourIndexChanged(eChannelColorIndex index) {}
    // Stores a new index; false when it is the cached one.  Not above 8.
    bool StoreColourIndex(eChannelColorIndex index);

private:
    void Attach();
    // The strip's record in the mirror, or null.
    const sNVColour* ColourRecord() const;

    UBYTE mParam;
    eRegistryDest mDest;
    UBYTE mChannel;
    UBYTE mChannelType;
    eChannelColorIndex mColourIndex = CHANNEL_COLOR_BLACK;  // guarded by mMutex
    mutable cDriverMutex mMutex;
    cRecipientBase* mRecipient;
};

class cQtChannelColorDriver : public iQtValueDriverInterface, public cChannelColorDriver
{
    Q_OBJECT

public:
    cQtChannelColorDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE channelType,
                          eCMNetObjectScanStyle style, QObject* parent = nullptr);

    UWORD value() const override;
    // GUI thread: a new index is stored, scanned once and signalled; the held
    // index does nothing; an index above 8 is refused with a log.
    void setValue(UWORD index) override;
    const char* GetName() const override { return "cQtChannelColorDriver"; }

protected:
    void ColourIndexChanged(eChannelColorIndex index) override;
};
