// The six layers of fader strips on the console's surface (DEST_LAYER
// parameter 33, one message per strip): the table as the console last
// reported it, the table the application asks for, and for the layer manager
// a copy on the GUI thread with signals for one changed layer or a whole new
// table.
#pragma once

#include <QByteArray>
#include <QObject>
#include <atomic>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/types.h"

using sNVLayer = sNVLayerBank;

// Strip type of a surface strip (layer table and the console's selection
// messages).
enum eChannelStripType : UBYTE
{
    CH_STRIP_TYPE_EMPTY = 0,
    CH_STRIP_TYPE_CHANNEL = 1,  // index = global channel index
    CH_STRIP_TYPE_DCA = 2,
    CH_STRIP_TYPE_MIDI = 3,
    NUMBER_OF_CH_STRIP_TYPES = 4,
};

constexpr UBYTE kNumSurfaceLayers = 6;
constexpr UBYTE kNumSurfaceLayerStrips = 32;

// Two entries are equal when both are empty (whatever index and flag), or
// when type, index and bit 0 of the flag agree.
bool LayerStripEquals(const sNVLayerStrip& a, const sNVLayerStrip& b);
// Copies into `to` the strips of `from` that are not equal, and the layer
// flag's bit 0 when it differs; true when anything was copied.
bool CopyLayer(sNVLayer& to, const sNVLayer& from);

class cLayerConfigDriverBase : public cKoDriverBase
{
public:
    static constexpr UBYTE kParamStripAssign = 33;

    // Caller holds the global lock.
    explicit cLayerConfigDriverBase(eCMNetObjectScanStyle style);

    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;

    // Lays layer 0-5 out as `record` in the requested table; at the next
    // tick A the strips below `stripCount` (at most 32) that differ from the
    // current table are sent.  GUI thread.
    void SetLayerConfig(UBYTE layer, UBYTE stripCount, const sNVLayer& record);
    // Layer names live with the layer manager; nothing changes here.
    void SetLayerName(UBYTE layer, const char* name) {}

    // Re-reads the current table from the mirror; true when anything changed.
    // Dispatch thread or under the global lock.
    bool UpdateFromNV();
    // UpdateFromNV, then LayerConfigChanged(anything changed, force, or a
    // new console model).
    void Refresh(bool force);

    bool CopyLayerTo(sNVLayer& out, UBYTE layer);
    bool CopyAllLayersTo(sNVLayer out[kNumSurfaceLayers]);

    // Dispatch thread: after every recall or whole-state update, and after
    // the console (or another object) changed one strip.
    virtual void LayerConfigChanged(bool changed) = 0;
    virtual void LayerStripChanged(UBYTE layer, UBYTE strip, UBYTE type, UBYTE index) = 0;

private:
    void ReadModelAndReport(bool changed);

    cDriverMutex mMutex;  // guards everything below
    sNVLayer mCurrent[kNumSurfaceLayers] = {};
    sNVLayer mRequested[kNumSurfaceLayers] = {};
    ULONG mPendingLayers = 0;
    int mStripCount = 0;
    UBYTE mModelCode = 0;
};

class cQtLayerConfigDriver : public QObject, public cLayerConfigDriverBase
{
    Q_OBJECT

public:
    // The layer manager builds it with itself as parent, under the global
    // lock; the GUI copy holds the mirror's table and ConfigChanged has been
    // emitted when the constructor returns.
    explicit cQtLayerConfigDriver(QObject* parent, eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_NONE);

    // GUI thread.  A layer above 5 gives null; the strip and the count read
    // as empty outside the table.
    sNVLayer* GetLayer(UBYTE layer);
    sNVLayerStrip GetStrip(UBYTE layer, UBYTE strip) const;
    int GetUsedStripCount(UBYTE layer, UWORD maxCount) const;

    void LayerConfigChanged(bool changed) override;
    void LayerStripChanged(UBYTE layer, UBYTE strip, UBYTE type, UBYTE index) override;

signals:
    void ConfigChanged();
    void DrvConfigChanged();
    void DrvLayerChanged(UBYTE Bank);
    void DrvStripChanged(UBYTE Bank, UBYTE Strip, UBYTE Type, UBYTE Index);
    void LayerChanged(UBYTE Bank);
    void RenameLayer(UBYTE Bank, QByteArray Name);

public slots:
    void UpdateConfig();
    void UpdateLayer(UBYTE Bank);
    void UpdateStrip(UBYTE Bank, UBYTE Strip, UBYTE Type, UBYTE Index);

private:
    sNVLayer mGui[kNumSurfaceLayers] = {};
    std::atomic<UWORD> mChangedLayers{0};
};
