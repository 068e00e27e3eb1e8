// The soft key editor: the 32 stored soft key assignments as the console
// holds them, an edit cache the soft key page changes through three pickers
// (type, subtype, value), apply and cancel, and the legend of every soft key
// strip (type, subtype and value texts of the stored assignment, following
// renames of the channel or scene a key points at).
//
// The scene manager is reached only through its `fullSceneMenuModel`
// property and its `sceneMenuModelChanged` and `sceneManagerWillDestruct`
// signals; it may be null.
//
// GUI thread.  The soft key driver is created and deleted with the global
// lock held; its signals arrive queued.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "drivers/surface/softkeydrivers.h"
#include "listmodels/menus/menumodel.h"

class cChannelManager;
class cQtLayerManager;
class cSoftKeyChannel;

class cSoftKeyManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* softKeyTypeModel READ softKeyTypeModel CONSTANT)
    Q_PROPERTY(cMenuModel* softKeySubtypeModel READ softKeySubtypeModel NOTIFY softKeySubtypeModelChanged)
    Q_PROPERTY(cMenuModel* softKeyValueModel READ softKeyValueModel NOTIFY softKeyValueModelChanged)
    Q_PROPERTY(bool cacheModified READ cacheModified NOTIFY cacheModifiedChanged)

public:
    // Soft key types with a rule of their own.
    enum eSoftKeyType : UBYTE
    {
        TYPE_UNASSIGNED = 0,
        TYPE_TAP_TEMPO = 4,
        TYPE_RECALL_SCENE = 5,
        TYPE_MIX_SELECT = 19,
        TYPE_DCA_SPILL = 25,
        TYPE_SELECT = 26,
    };
    static constexpr int kNumTypes = 28;
    static constexpr int kSpillOnSelValue = 255;

    cSoftKeyManager(QObject* parent, cChannelManager* channelManager, QObject* sceneManager,
                    cQtLayerManager* layerManager);
    // Deletes the driver under the global lock.
    ~cSoftKeyManager() override;

    cMenuModel* softKeyTypeModel() const { return mSoftKeyTypeModel; }
    cMenuModel* softKeySubtypeModel() const { return mSoftKeySubtypeModel; }
    cMenuModel* softKeyValueModel() const { return mSoftKeyValueModel; }
    bool cacheModified() const { return mCacheModified; }

    Q_INVOKABLE void selectSoftKey(UBYTE softKey);
    Q_INVOKABLE void changeTypeByMenuIndex(UBYTE softKeyChannel, UBYTE softKeyTypeMenuIndex);
    Q_INVOKABLE void changeType(UBYTE softKeyChannel, UBYTE softKeyType);
    Q_INVOKABLE void changeSubtypeByMenuIndex(UBYTE softKeyChannel, UBYTE softKeySubtypeMenuIndex);
    Q_INVOKABLE void changeSubtype(UBYTE softKeyChannel, UBYTE softKeySubtype);
    Q_INVOKABLE void changeValueByMenuIndex(UBYTE softKeyChannel, UWORD softKeyValueMenuIndex);
    Q_INVOKABLE void changeValue(UBYTE softKeyChannel, UWORD softKeyValue);
    Q_INVOKABLE void applyCache();
    Q_INVOKABLE void resetCache();

    // Refills every value picker that depends on the console.
    void RebuildValueModels();
    // Refreshes the legend of one key from its stored record.
    void UpdateSoftKeyChannel(UBYTE key, bool force);

    // For tests and the composition root.
    cQtSoftKeyDriver* softKeyDriver() const { return mDriver; }
    sNVSoftKey StoredSoftKey(UBYTE key) const { return mSoftKeyBuffer[key % kNumSurfaceSoftKeys]; }
    sNVSoftKey CachedSoftKey(UBYTE key) const { return mSoftKeyCache[key % kNumSurfaceSoftKeys]; }
    // The picker of the given model name, or null.
    cMenuModel* ModelNamed(const QString& name) const;
    cMenuModel* storedSceneValueModel() const { return mStoredSceneValueModel; }
    // The pickers of a type (null: none).
    cMenuModel* SubtypeModelForType(UBYTE type) const;
    cMenuModel* ValueModelForType(UBYTE type) const;

signals:
    void softKeySubtypeModelChanged();
    void softKeyValueModelChanged();
    void cacheModifiedChanged();
    void cacheReset();

public slots:
    void UpdateSoftKeyBufferSlot();
    void UpdateSoftKeyValueSlot(UBYTE Index, sNVSoftKey SoftKey);
    void PopulateValidSceneModelSlot();
    void SceneModelDestructionSlot();

private:
    void BuildMenuModels();
    void ShowPickers(UBYTE key);
    void UpdateModifiedFlags(UBYTE key);
    void SetCacheModified(bool modified);
    // Cache := buffer, cacheReset, every flag cleared.
    void DiscardEdits();
    cSoftKeyChannel* Channel(UBYTE key) const;
    void FillNumbered(cMenuModel* model, const QString& prefix, int count);
    cMenuModel* NewModel(const char* name);

    cQtSoftKeyDriver* mDriver = nullptr;
    cChannelManager* mChannelManager;  // not owned
    QPointer<QObject> mSceneManager;   // not owned
    cQtLayerManager* mLayerManager;    // not owned

    sNVSoftKey mSoftKeyBuffer[kNumSurfaceSoftKeys] = {};
    sNVSoftKey mSoftKeyCache[kNumSurfaceSoftKeys] = {};
    bool mCacheModified = false;
    UBYTE mSelectedKey = 0;

    cMenuModel* mSoftKeyTypeModel = nullptr;
    cMenuModel* mSoftKeySubtypeModel = nullptr;
    cMenuModel* mSoftKeyValueModel = nullptr;

    // Fixed pickers.
    cMenuModel* mTapTempoSubtypeModel = nullptr;
    cMenuModel* mSceneRecallSubtypeModel = nullptr;
    cMenuModel* mStereoPlayModel = nullptr;
    cMenuModel* mStereoRecModel = nullptr;
    cMenuModel* mMultiTrackModel = nullptr;
    cMenuModel* mMMCModel = nullptr;
    cMenuModel* mDAWModel = nullptr;
    cMenuModel* mMIDIChannelsModel = nullptr;
    cMenuModel* mMIDINotesModel = nullptr;
    cMenuModel* mMIDIProgramModel = nullptr;

    // Pickers that follow the console.
    cMenuModel* mChannelsModel = nullptr;
    cMenuModel* mMuteGroupModel = nullptr;
    cMenuModel* mDCAModel = nullptr;
    cMenuModel* mDCASpillModel = nullptr;
    cMenuModel* mFXRetModel = nullptr;
    cMenuModel* mMixSelectModel = nullptr;
    cMenuModel* mAMMModel = nullptr;
    cMenuModel* mAMMInputModel = nullptr;
    cMenuModel* mSelectLayerModel = nullptr;
    cMenuModel* mSelectStripModel = nullptr;
    cMenuModel* mStoredSceneValueModel = nullptr;

    QList<cMenuModel*> mModels;  // every picker, for ModelNamed
};
