// The sources of a contiguous range of sinks of one sink type
// (cRoutingTypeDriver, read only, never ticked), its face with one QML item
// per sink (cQtRoutingTypeDriver) and the item (cQtNVRouting).
#pragma once

#include <QObject>
#include <unordered_map>

#include "drivers/core/kodriverbase.h"
#include "drivers/routing/nvroutingmeta.h"

class cRoutingRecipient;

class cRoutingTypeDriver : public cKoDriverBase
{
public:
    cRoutingTypeDriver(UWORD firstIndex, UWORD count, UBYTE sinkType);
    ~cRoutingTypeDriver() override;

    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cRoutingTypeDriver"; }
    // Reports the source of every sink of the range, then the end of the pass.
    virtual void UpdateSources();
    virtual void SourceForDstChanged(sNVRouting source, sNVRouting sink) = 0;
    virtual void SourcesUpdated() = 0;

    // The stored source of a sink; 0, logged, when the router keeps none.
    sNVRouting GetSourceForDst(sNVRouting sink);

    UWORD GetFirstIndex() const { return mFirstIndex; }
    UWORD GetCount() const { return mCount; }
    UBYTE GetSinkType() const { return UBYTE(mSinkType); }

protected:
    // One past the last sink index of the range, kept within the 16-bit
    // sink indexes.
    ULONG EndIndex() const;

    UWORD mFirstIndex;
    UWORD mCount;
    ULONG mSinkType;
    cRoutingRecipient* mRoutingRecipient;
};

// One route word as three read-only QML properties.
class cQtNVRouting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UWORD index READ index NOTIFY indexChanged)
    Q_PROPERTY(UBYTE type READ type NOTIFY typeChanged)
    Q_PROPERTY(bool assigned READ assigned NOTIFY assignedChanged)

public:
    explicit cQtNVRouting(QObject* parent = nullptr);
    cQtNVRouting(sNVRouting route, QObject* parent = nullptr);

    // Stores each field that differs and emits its signal: index, then type,
    // then assigned.
    void Update(sNVRouting route);

    UWORD index() const { return mIndex; }
    UBYTE type() const { return mType; }
    bool assigned() const { return mAssigned; }

signals:
    void indexChanged();
    void typeChanged();
    void assignedChanged();

private:
    UWORD mIndex = 0;
    UBYTE mType = 0;
    bool mAssigned = false;
};

class cQtRoutingTypeDriver : public QObject, public cRoutingTypeDriver
{
    Q_OBJECT

public:
    cQtRoutingTypeDriver(UWORD firstIndex, UWORD count, UBYTE sinkType);
    ~cQtRoutingTypeDriver() override;

    const char* GetName() const override { return "cQtRoutingTypeDriver"; }
    void SourceForDstChanged(sNVRouting source, sNVRouting sink) override;
    void SourcesUpdated() override { emit sourceUpdateFinishedSignal(); }

    // The item of a sink index, null outside the range.
    Q_INVOKABLE cQtNVRouting* sourceForDestinationIndex(UWORD Index) const;

signals:
    void sourceUpdateFinishedSignal();
    void updateSourceForDstSignal(sNVRouting Src, sNVRouting Dst);

private:
    std::unordered_map<UWORD, cQtNVRouting*> mItems;  // the items are children of the driver
};
