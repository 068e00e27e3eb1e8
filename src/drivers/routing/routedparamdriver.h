// A parameter of whatever source feeds a sink: the preamp gain, pad and
// phantom power of a channel belong to the socket patched to it.
//
// cRoutedParamDriver follows the sink's route like a cRoutingDriver and one
// 16-bit parameter of the routed source: its parameter messages carry the
// source socket in bytes 3 and 4 and the value in bytes 5 and 6.  When the
// route changes it moves its registration to the new source and re-reads the
// value.  A stereo input patched from a socket pair drives both sockets.
// cQtRoutedParamDriver is its QML face (value and source).
#pragma once

#include "drivers/faces/valueinterfaces.h"
#include "drivers/routing/routingdriver.h"
#include "protocol/wire/destinations.h"

class cRecipientBase;

class cRoutedParamDriver : public cRoutingDriver
{
public:
    cRoutedParamDriver(UBYTE param, eRegistryDest dest, sNVRouting sink, UBYTE informIndex,
                       eCMNetObjectScanStyle style);
    ~cRoutedParamDriver() override;

    // Sends the cached value to the routed source when the mirror differs;
    // a stereo input's second socket gets the same value.
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cRoutingDestination"; }
    // Re-reads the route (moving the registration) and the source's value.
    bool UpdateFromNV(bool force) override;
    bool ReadRoute(sNVRouting* old, sNVRouting* current) override;
    // Stores the value; true when it differed.  force is for the faces.
    virtual bool SetValue(UWORD value, bool force);

    UWORD GetValue() const;
    // Moves the driver to another sink (its registrations and its value
    // follow) and takes a new inform index.
    void Retarget(sNVRouting sink, UBYTE informIndex);
    void Retarget(UWORD sinkIndex, UBYTE sinkType, UBYTE informIndex);

    UBYTE GetParam() const { return mParam; }
    eRegistryDest GetDestination() const { return mDest; }
    UBYTE GetInformIndex() const { return mInformIndex; }

protected:
    // The route interests, then the source's parameter and the inform index;
    // builds the parameter message.
    void Attach();
    // The mirror's value of the parameter of a source.
    ULONG MirrorValue(const sNVRouting& source) const;
    // Whether a change goes to the second socket of a stereo pair too.
    bool SendsToPair(const sNVRouting& source) const;

    UBYTE mParam;
    eRegistryDest mDest;
    UBYTE mInformIndex;
    cRecipientBase* mRecipient;
    UWORD mValue = 0;
    cCMNetMessage mParamMessage;
    mutable cDriverMutex mValueMutex;
};

class cQtRoutedParamDriver : public iQtValueDriverInterface, public cRoutedParamDriver
{
    Q_OBJECT
    Q_PROPERTY(sNVRouting source READ source NOTIFY sourceChanged)

public:
    cQtRoutedParamDriver(UBYTE param, eRegistryDest dest, sNVRouting sink, UBYTE informIndex,
                         eCMNetObjectScanStyle style);
    cQtRoutedParamDriver(UBYTE param, eRegistryDest dest, UWORD sinkIndex, UBYTE sinkType, UBYTE informIndex,
                         eCMNetObjectScanStyle style);

    UWORD value() const override { return GetValue(); }
    // GUI thread: stores the value; when it changed, one scan and valueChanged.
    void setValue(UWORD value) override;
    const char* GetName() const override { return "cQtRoutedParamDriver"; }
    bool SetValue(UWORD value, bool force) override;
    void SourceChanged(sNVRouting source) override { emit sourceChanged(); }

    sNVRouting source() const { return GetSource(); }

signals:
    void sourceChanged();
};
