// The soft rotary editor.  The console has 32 soft rotary slots, each
// assigned a type and three parameter bytes (param1 shown as the subtype,
// param2 as the value, param3 as the key function).  The editor keeps the
// stored assignments as last read from the soft rotary driver beside an edit
// cache: the pickers change the cache only, Apply hands every differing
// record to the driver in one list, Cancel and every change the driver
// reports copy the stored records over the cache again.
//
// Pickers store item values, never rows: an invokable ending in "ByMenuIndex"
// takes a row of the picker shown and uses that row's value.  The pickers
// that list channels and mixes follow the channel manager's configured lists
// and are refilled at every buffer update; the legend of each soft rotary
// strip describes the stored record, not the cache.
//
// GUI thread only.  The driver is created and deleted with the global lock
// held; its signals arrive queued from the dispatch thread.
#pragma once

#include <QObject>
#include <array>

#include "drivers/surface/softkeydrivers.h"
#include "listmodels/menus/menumodel.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/types.h"

class cChannelManager;
class cSoftRotaryChannel;

class cSoftRotaryManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* softRotaryTypeModel READ softRotaryTypeModel CONSTANT)
    Q_PROPERTY(cMenuModel* softRotarySubtypeModel READ softRotarySubtypeModel NOTIFY softRotarySubtypeModelChanged)
    Q_PROPERTY(cMenuModel* softRotaryValueModel READ softRotaryValueModel NOTIFY softRotaryValueModelChanged)
    Q_PROPERTY(cMenuModel* softRotaryKeyFuncModel READ softRotaryKeyFuncModel NOTIFY softRotaryKeyFuncModelChanged)
    Q_PROPERTY(bool cacheModified READ cacheModified NOTIFY cacheModifiedChanged)

public:
    static constexpr int kNumSoftRotaries = 32;
    static constexpr int kNumTypes = 17;
    // The byte of a picker item that stands for the selected channel or mix.
    static constexpr int kCurrentSelection = 255;

    // The scene manager is accepted (may be null) and not used.
    cSoftRotaryManager(cChannelManager* channelManager, QObject* sceneManager, QObject* parent = nullptr);
    ~cSoftRotaryManager() override;

    cMenuModel* softRotaryTypeModel() const { return mSoftRotaryTypeModel; }
    cMenuModel* softRotarySubtypeModel() const { return mSoftRotarySubtypeModel; }
    cMenuModel* softRotaryValueModel() const { return mSoftRotaryValueModel; }
    cMenuModel* softRotaryKeyFuncModel() const { return mSoftRotaryKeyFunctionModel; }
    bool cacheModified() const { return mCacheModified; }

    Q_INVOKABLE void selectSoftRotary(UBYTE softRotary);
    Q_INVOKABLE void changeTypeByMenuIndex(UBYTE softRotaryChannel, UBYTE row);
    Q_INVOKABLE void changeType(UBYTE softRotaryChannel, UBYTE softRotaryType);
    Q_INVOKABLE void changeSubTypeByMenuIndex(UBYTE softRotaryChannel, UBYTE row);
    Q_INVOKABLE void changeSubtype(UBYTE softRotaryChannel, UBYTE softRotarySubtype);
    Q_INVOKABLE void changeValueByMenuIndex(UBYTE softRotaryChannel, UBYTE row);
    Q_INVOKABLE void changeValue(UBYTE softRotaryChannel, UBYTE value);
    Q_INVOKABLE void changeKeyFuncByMenuIndex(UBYTE softRotaryChannel, UBYTE row);
    Q_INVOKABLE void changeKeyFunc(UBYTE softRotaryChannel, UBYTE softRotaryKeyFunc);
    Q_INVOKABLE void applyCache();
    Q_INVOKABLE void resetCache();

    // The default param1 to param3 a change to `type` writes.
    sNVSoftRotary UpdateDefaults(UBYTE type) const;
    // Refills every picker that lists channels or mixes.
    void RebuildValueModels();
    // Refreshes the legend of rotary `index` from its stored record; a forced
    // refresh rewrites every line, else only the lines whose byte differs
    // from the cache.
    void UpdateSoftRotaryChannel(UBYTE index, bool force);

    // The three pickers of a type (subtype, value, key function), null where
    // the type has none.
    std::array<cMenuModel*, 3> PickersOfType(int type) const;
    // For tests and the page: the records as the editor holds them.
    const sNVSoftRotary& StoredRecord(int index) const { return mSoftRotaryBuffer[index]; }
    const sNVSoftRotary& CachedRecord(int index) const { return mSoftRotaryCache[index]; }
    cQtSoftRotaryDriver* driver() const { return mDriver; }
    // Every picker, in the order of construction (fixed, then channel lists).
    QList<cMenuModel*> Pickers() const;
    cMenuModel* panMixesPicker() const { return mParam2PanChModel; }

    // Bytes of a record: 0 type, 1 param1, 2 param2, 3 param3.
    static bool SameAssignment(const sNVSoftRotary& a, const sNVSoftRotary& b);

signals:
    void softRotarySubtypeModelChanged();
    void softRotaryValueModelChanged();
    void softRotaryKeyFuncModelChanged();
    void cacheModifiedChanged();
    void cacheReset();

public slots:
    void UpdateSoftRotaryBufferSlot();
    void UpdateSoftRotaryValueSlot(UBYTE Index, sNVSoftRotary SoftRotary);

private:
    void BuildFixedPickers();
    void CreateChannelPickers();
    void ShowPickers(UBYTE softRotary);
    void SetCurrentPicker(cMenuModel*& field, cMenuModel* picker, void (cSoftRotaryManager::*notify)());
    // Stores `value` as byte `param` (1 to 3) of the cached record and places
    // `picker` (may be null) on its row.
    void ChangeParam(UBYTE softRotary, int param, UBYTE value, cMenuModel* picker);
    // The value of `row` of `picker`; false for a row outside it.
    static bool ValueOfRow(const cMenuModel* picker, int row, UBYTE& value);
    void UpdateModifiedFlags(UBYTE softRotary);
    void CopyBufferToCache();
    void ClearModifiedFlags();
    void SetCacheModified(bool modified);
    cSoftRotaryChannel* Channel(int index) const;
    cMenuModel* NewPicker(const QString& name);
    cMenuModel* NewPicker(const QString& name, const QList<sMenuEntry>& entries);

    cQtSoftRotaryDriver* mDriver = nullptr;
    cChannelManager* mChannelManager;  // not owned
    sNVSoftRotary mSoftRotaryBuffer[kNumSoftRotaries]{};
    sNVSoftRotary mSoftRotaryCache[kNumSoftRotaries]{};
    bool mCacheModified = false;

    cMenuModel* mSoftRotarySubtypeModel = nullptr;
    cMenuModel* mSoftRotaryValueModel = nullptr;
    cMenuModel* mSoftRotaryKeyFunctionModel = nullptr;

    QList<cMenuModel*> mPickers;  // every picker, in order of creation

    // The type picker and the fixed pickers.
    cMenuModel* mSoftRotaryTypeModel = nullptr;
    cMenuModel* mGateModel = nullptr;
    cMenuModel* mCompModel = nullptr;
    cMenuModel* mPreampModel = nullptr;
    cMenuModel* mPEQBandModel = nullptr;
    cMenuModel* mPreampModelParamModel = nullptr;
    cMenuModel* mFXParam1Model = nullptr;
    cMenuModel* mFXParam2Model = nullptr;
    cMenuModel* mKeyFunctionMutePafl = nullptr;
    cMenuModel* mKeyFunctionSendFader = nullptr;
    cMenuModel* mKeyFunctionPan = nullptr;
    cMenuModel* mKeyFunctionGateComp = nullptr;
    cMenuModel* mKeyFunctionPre = nullptr;
    cMenuModel* mKeyFunctionFX = nullptr;
    cMenuModel* mKeyFunctionProg = nullptr;
    cMenuModel* mKeyFunctionAMM = nullptr;
    cMenuModel* mMIDINotesModel = nullptr;
    cMenuModel* mMIDIParam2Model = nullptr;

    // The pickers that list channels and mixes.
    cMenuModel* mMainFaderChannelsModel = nullptr;
    cMenuModel* mSendFaderChannelsModel = nullptr;
    cMenuModel* mMidiChannelsModel = nullptr;
    cMenuModel* mHPFChannelsModel = nullptr;
    cMenuModel* mAMMPriorityParam1ChannelModel = nullptr;
    cMenuModel* mChDCAModel = nullptr;
    cMenuModel* mSendLevelParam2Model = nullptr;
    cMenuModel* mGateCompParam2Model = nullptr;
    cMenuModel* mParam2PanChModel = nullptr;
    cMenuModel* mPreampParam2Model = nullptr;
    cMenuModel* mPEQBandParam2Model = nullptr;
    cMenuModel* mPreampModelParam2ChannelModel = nullptr;
};
