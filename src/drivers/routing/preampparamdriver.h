// A preamp parameter of the socket patched to a channel, read straight from
// the channel's input patch in the mirror (no routing driver).  It follows
// every route message naming the channel, whatever the sink type.
// cQtPreampParamDriver is its QML face (value, sourceIndex, sourceType).  No
// component of the application creates one; both are complete for those that
// will.
#pragma once

#include <QObject>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "protocol/wire/destinations.h"

class cRecipientBase;

class cPreampParamDriver : public cKoDriverBase
{
public:
    cPreampParamDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE informIndex, eCMNetObjectScanStyle style);
    ~cPreampParamDriver() override;

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cPreampParamDriver"; }
    virtual bool SetValue(UWORD value, bool force);
    virtual UWORD GetValue();
    virtual void SourceChanged(UBYTE sourceIndex, UBYTE sourceType) = 0;

    // Moves the driver to another channel.
    void Retarget(UBYTE channel, UBYTE informIndex);
    // Re-reads the channel's input patch (moving the registration) and the
    // source's value.
    void UpdateFromNV(bool force);

    UBYTE GetChannel() const { return mChannel; }
    UBYTE GetSourceIndex() const { return mSourceIndex; }
    UBYTE GetSourceType() const { return mSourceType; }

protected:
    void Attach();
    // The channel's input patch: the route of sink (channel, 32).
    void ReadInputPatch(UBYTE* index, UBYTE* type) const;
    ULONG MirrorValue() const;

    UBYTE mParam;
    eRegistryDest mDest;
    UBYTE mChannel;
    UBYTE mInformIndex;
    UWORD mValue = 0;  // the faces guard it with their own mutex
    cRecipientBase* mRecipient;
    UBYTE mSourceIndex = 0;
    UBYTE mSourceType = 0;
};

class cQtPreampParamDriver : public QObject, public cPreampParamDriver
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(UBYTE sourceIndex READ sourceIndex NOTIFY sourceIndexChanged)
    Q_PROPERTY(UBYTE sourceType READ sourceType NOTIFY sourceTypeChanged)

public:
    cQtPreampParamDriver(UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE informIndex,
                         eCMNetObjectScanStyle style);

    const char* GetName() const override { return "cQtPreampParamDriver"; }
    // Store under the mutex; every signal is emitted after releasing it.
    bool SetValue(UWORD value, bool force) override;
    UWORD GetValue() override;
    void SourceChanged(UBYTE sourceIndex, UBYTE sourceType) override;

    UWORD value();
    // GUI thread: stores a new value, then one scan and valueChanged.
    void setValue(UWORD value);
    UBYTE sourceIndex() const;
    UBYTE sourceType() const;

signals:
    void valueChanged();
    void sourceIndexChanged();
    void sourceTypeChanged();

private:
    UBYTE mShownIndex = 0;
    UBYTE mShownType = 0;
    mutable cDriverMutex mMutex;
};
