/*
 * Edits soft key assignments through two arrays: the buffer holds what the driver last reported,
 * the cache holds the user's pending choices. Edits change only the cache, and a key counts as
 * modified while its two records differ. applyCache sends the differing records to the driver; the
 * buffer changes only when the driver reports back through the two update slots, which also
 * refresh the legends and drop pending edits. The pickers map rows to stored numbers, so they must
 * be filled before a legend is looked up or a row is selected.
 */
#include "channels/softkeys/softkeymanager.h"

#include "channels/layers/layermanager.h"
#include "channels/softrotary/channelmenuitems.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/softchannels.h"
#include "channels/strips/stringcontainer.h"
#include "mirror/recipients/surface/softkeyrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace
{
// The type picker's order of type numbers.
constexpr UBYTE kTypeMenuOrder[cSoftKeyManager::kNumTypes] = {0, 22, 21, 1, 10, 27, 17, 3,  11, 25, 23, 24, 19, 16,
                                                              2, 12, 5,  8, 9,  7,  6,  26, 15, 13, 14, 18, 4,  20};

// What a change to a type writes: its default subtype and value.
struct sDefaults
{
    UBYTE subtype;
    UWORD value;
};
// A number means something different under each type, so a type change cannot keep the old subtype
// and value. Changing to TYPE_MIX_SELECT, for example, gives subtype 0 and value 72.
sDefaults DefaultsForType(UBYTE type)
{
    switch (type)
    {
        case cSoftKeyManager::TYPE_TAP_TEMPO: return {3, 0};
        case 13:
        case 14:
        case 15: return {0, 1};                                 // Stop
        case cSoftKeyManager::TYPE_MIX_SELECT: return {0, 72};  // the first group
        default: return {0, 0};
    }
}

bool Equal(const sNVSoftKey& a, const sNVSoftKey& b) { return SoftKeyEquals(a, b); }

QString TypeName(UBYTE type) { return QString::fromLatin1(cSoftKeyRecipient::SoftKeyTypeStringFromType(type)); }

// Text and stored value come from the same number, so a list with gaps still works: {1, 3, 5}
// gives three rows, and row 1 holds 3.
QList<sMenuEntry> Named(const char* (*name)(int), std::initializer_list<int> values)
{
    QList<sMenuEntry> out;
    for (int value : values)
        out.append(sMenuEntry(QString::fromLatin1(name(value)), 0, value));
    return out;
}

}  // namespace

cSoftKeyManager::cSoftKeyManager(QObject* parent, cChannelManager* channelManager, QObject* sceneManager,
                                 cQtLayerManager* layerManager)
    : QObject(parent), mChannelManager(channelManager), mSceneManager(sceneManager), mLayerManager(layerManager)
{
    {
        cCMNetLocker lock;
        mDriver = new cQtSoftKeyDriver(CMNET_OBJ_SCAN_ON_DEMAND);
    }
    // Queued, so the slots run from the event loop on this object's thread and not inside the
    // driver's emit.
    connect(mDriver, &cQtSoftKeyDriver::SoftKeyBufferChangedSignal, this, &cSoftKeyManager::UpdateSoftKeyBufferSlot,
            Qt::QueuedConnection);
    connect(mDriver, &cQtSoftKeyDriver::SoftKeyChangedSignal, this, &cSoftKeyManager::UpdateSoftKeyValueSlot,
            Qt::QueuedConnection);
    // The scene manager is known here only as a QObject, so its signals are connected by name; a
    // misspelt name fails at run time, not when compiling.
    if (sceneManager)
        connect(sceneManager, SIGNAL(sceneMenuModelChanged()), this, SLOT(PopulateValidSceneModelSlot()));

    BuildMenuModels();

    // These start empty. They must all exist before the UpdateSoftKeyBufferSlot call below, which
    // fills them and then reads them for the legends.
    mChannelsModel = NewModel("ChannelsModel");
    mMuteGroupModel = NewModel("MuteGroupModel");
    mDCAModel = NewModel("DCAModel");
    mDCASpillModel = NewModel("DCASpillModel");
    mFXRetModel = NewModel("FXRetModel");
    mMixSelectModel = NewModel("MixSelectModel");
    mAMMModel = NewModel("AMMModel");
    mAMMInputModel = NewModel("AMMInputModel");
    mSelectLayerModel = NewModel("SelectLayerModel");
    mSelectStripModel = NewModel("SelectStripModel");
    mStoredSceneValueModel = NewModel("ScenesModel");

    if (sceneManager)
        connect(sceneManager, SIGNAL(sceneManagerWillDestruct()), this, SLOT(SceneModelDestructionSlot()));

    UpdateSoftKeyBufferSlot();
    mCacheModified = false;
}

cSoftKeyManager::~cSoftKeyManager()
{
    {
        cCMNetLocker lock;
        delete mDriver;
        mDriver = nullptr;
        // Its items are the DCA picker's.
        mDCASpillModel->items()->clear();
    }
    // Already null if the scene manager announced its end first, since SceneModelDestructionSlot
    // deletes the picker then.
    if (mStoredSceneValueModel)
    {
        mStoredSceneValueModel->items()->clear();  // the scene manager's items
        delete mStoredSceneValueModel;
        mStoredSceneValueModel = nullptr;
    }
}

// Makes an empty picker owned by this object and lists it in mModels, where ModelNamed looks.
cMenuModel* cSoftKeyManager::NewModel(const char* name)
{
    auto* model = new cMenuModel(QString::fromLatin1(name), this);
    mModels.append(model);
    return model;
}

// Builds the pickers whose rows never depend on the console, so they are filled once and left out
// of RebuildValueModels.
void cSoftKeyManager::BuildMenuModels()
{
    QList<sMenuEntry> types;
    // The row is the place in kTypeMenuOrder and the value is the type number, and the two differ:
    // row 1 holds type 22 and type 4 sits on row 26.
    for (UBYTE type : kTypeMenuOrder)
        types.append(sMenuEntry(TypeName(type), 0, type));
    mSoftKeyTypeModel = new cMenuModel(QStringLiteral("SoftKeyTypeModel"), types, this);
    mSoftKeyTypeModel->setCurrentIndex(0);

    auto fixed = [this](const char* name, const QList<sMenuEntry>& entries)
    {
        auto* model = new cMenuModel(QString::fromLatin1(name), entries, this);
        mModels.append(model);
        return model;
    };
    mModels.append(mSoftKeyTypeModel);
    mTapTempoSubtypeModel =
        fixed("TapTempoSubtypeModel", Named(&cSoftKeyRecipient::SoftKeySUBStringFromIndex, {1, 2, 3}));
    mSceneRecallSubtypeModel =
        fixed("SceneRecallSubtypeModel", Named(&cSoftKeyRecipient::SoftKeySUBStringFromIndex, {0, 4}));
    mStereoPlayModel =
        fixed("StereoDrivePlayValueModel", Named(&cSoftKeyRecipient::SoftKeyTransportStringFromType, {0, 1, 2, 4}));
    mStereoRecModel =
        fixed("StereoDriveRecValueModel", Named(&cSoftKeyRecipient::SoftKeyTransportStringFromType, {1, 3, 5}));
    mMultiTrackModel = fixed("StereoDriveMultiTrackValueModel",
                             Named(&cSoftKeyRecipient::SoftKeyTransportStringFromType, {0, 1, 2, 3, 4, 5}));
    mMMCModel = fixed("MMCValueModel", Named(&cSoftKeyRecipient::SoftKeyMMCStringFromIndex, {0, 1, 2, 3, 4, 5}));
    mDAWModel = fixed("DAWControlValueModel", Named(&cSoftKeyRecipient::SoftKeyDAWStringFromIndex, {0, 1}));

    QList<sMenuEntry> midiChannels, notes, programs;
    // Labels count from 1 and values from 0, so "MIDI Channel 1" stores 0.
    for (int c = 0; c < 16; ++c)
        midiChannels.append(sMenuEntry(QStringLiteral("MIDI Channel %1").arg(c + 1), 0, c));
    static const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int n = 0; n < 128; ++n)
    {
        // Octaves start at -1: note 0 reads "C-1 (0)". Note 60 gives 60 % 12 = 0 and 60 / 12 - 1 =
        // 4, so it reads "C4 (60)".
        notes.append(sMenuEntry(QString::asprintf("%s%d (%u)", kNoteNames[n % 12], n / 12 - 1, unsigned(n)), 0, n));
        programs.append(sMenuEntry(QString::number(n), 0, n));
    }
    mMIDIChannelsModel = fixed("MIDIChannelsModel", midiChannels);
    mMIDINotesModel = fixed("MIDINotesModel", notes);
    mMIDIProgramModel = fixed("MIDIProgramModel", programs);
}

cMenuModel* cSoftKeyManager::ModelNamed(const QString& name) const
{
    for (cMenuModel* model : mModels)
        if (model && model->modelName() == name)
            return model;
    return nullptr;
}

// Types 23 and 24 keep the MIDI channel in the subtype and the note or program in the value; type
// 26 keeps the layer in the subtype and the strip in the value.
cMenuModel* cSoftKeyManager::SubtypeModelForType(UBYTE type) const
{
    switch (type)
    {
        case 4: return mTapTempoSubtypeModel;
        case 7: return mSceneRecallSubtypeModel;
        case 23:
        case 24: return mMIDIChannelsModel;
        case 26: return mSelectLayerModel;
        default: return nullptr;
    }
}

// Null has two causes: the type takes no value, such as 0 or 7, or it is type 5 and the scene
// picker has been deleted. Callers have to test the result.
cMenuModel* cSoftKeyManager::ValueModelForType(UBYTE type) const
{
    switch (type)
    {
        case 1:
        case 10: return mChannelsModel;
        case 2: return mMuteGroupModel;
        case 3:
        case 11: return mDCAModel;
        case 4: return mFXRetModel;
        case 5: return mStoredSceneValueModel;
        case 13: return mStereoPlayModel;
        case 14: return mStereoRecModel;
        case 15: return mMultiTrackModel;
        case 16: return mMMCModel;
        case 17: return mDAWModel;
        case 19: return mMixSelectModel;
        case 21: return mAMMModel;
        case 22: return mAMMInputModel;
        case 23: return mMIDINotesModel;
        case 24: return mMIDIProgramModel;
        case 25: return mDCASpillModel;
        case 26: return mSelectStripModel;
        default: return nullptr;
    }
}

// Null without a channel manager or a soft key list, or when the entry is not a cSoftKeyChannel.
// Editing still works then; only the strip's marks and legend are skipped.
cSoftKeyChannel* cSoftKeyManager::Channel(UBYTE key) const
{
    if (mChannelManager == nullptr || mChannelManager->softKeyChannels() == nullptr)
        return nullptr;
    return qobject_cast<cSoftKeyChannel*>(mChannelManager->softKeyChannels()->get(key));
}

// ---- the edit cache ----

void cSoftKeyManager::selectSoftKey(UBYTE softKey)
{
    if (softKey >= kNumSurfaceSoftKeys)
        return;
    ShowPickers(softKey);
    // PopulateValidSceneModelSlot uses this to choose which key's scene to select after a refill.
    mSelectedKey = softKey;
}

// Points the three pickers at one key's cached record. The caller checks the range of key, since
// it indexes the cache directly.
void cSoftKeyManager::ShowPickers(UBYTE key)
{
    const sNVSoftKey& cached = mSoftKeyCache[key];
    mSoftKeyTypeModel->setCurrentIndex(mSoftKeyTypeModel->indexForValue(cached.type));
    cMenuModel* subtype = SubtypeModelForType(cached.type);
    cMenuModel* value = ValueModelForType(cached.type);
    // The change signal goes out only when the picker object differs; two keys of the same type
    // share one picker.
    if (subtype != mSoftKeySubtypeModel)
    {
        mSoftKeySubtypeModel = subtype;
        emit softKeySubtypeModelChanged();
    }
    if (value != mSoftKeyValueModel)
    {
        mSoftKeyValueModel = value;
        emit softKeyValueModelChanged();
    }
    // Needed even when the picker object stayed the same, because its row still belongs to the key
    // shown before.
    if (value)
        value->setCurrentIndex(value->indexForValue(cached.index));
    if (subtype)
        subtype->setCurrentIndex(subtype->indexForValue(cached.subtype));
}

void cSoftKeyManager::changeTypeByMenuIndex(UBYTE softKeyChannel, UBYTE softKeyTypeMenuIndex)
{
    // The menu passes a row, which is translated to a type number here: row 1 becomes type 22.
    const iQtMenuItemInterface* item = mSoftKeyTypeModel->ItemAt(softKeyTypeMenuIndex);
    if (softKeyChannel >= kNumSurfaceSoftKeys || item == nullptr)
        return;
    changeType(softKeyChannel, UBYTE(item->value()));
}

void cSoftKeyManager::changeType(UBYTE softKeyChannel, UBYTE softKeyType)
{
    if (softKeyChannel >= kNumSurfaceSoftKeys || softKeyType >= kNumTypes)
        return;
    sNVSoftKey& cached = mSoftKeyCache[softKeyChannel];
    // Picking the type a key already has returns early, so its subtype and value are not reset to
    // defaults.
    if (cached.type == softKeyType)
        return;
    const sDefaults defaults = DefaultsForType(softKeyType);
    cached.type = softKeyType;
    cached.subtype = defaults.subtype;
    cached.index = defaults.value;
    // The new type may use other pickers, so they are switched here; later menu picks resolve
    // their rows against them.
    ShowPickers(softKeyChannel);
    UpdateModifiedFlags(softKeyChannel);
}

void cSoftKeyManager::changeSubtypeByMenuIndex(UBYTE softKeyChannel, UBYTE softKeySubtypeMenuIndex)
{
    if (mSoftKeySubtypeModel == nullptr)
    {
        LOG_ERROR("cSoftKeyManager::changeSubtypeByMenuIndex() - mSoftKeySubtypeModel IS NULL");
        return;
    }
    // The row is looked up in the picker now on show, so softKeyChannel should be the key whose
    // pickers were shown last. For another key the row could stand for a different number.
    const iQtMenuItemInterface* item = mSoftKeySubtypeModel->ItemAt(softKeySubtypeMenuIndex);
    if (item == nullptr)
        return;
    changeSubtype(softKeyChannel, UBYTE(item->value()));
}

void cSoftKeyManager::changeSubtype(UBYTE softKeyChannel, UBYTE softKeySubtype)
{
    if (softKeyChannel >= kNumSurfaceSoftKeys)
        return;
    // The number is stored as given, with no check that the picker offers it.
    mSoftKeyCache[softKeyChannel].subtype = softKeySubtype;
    if (mSoftKeySubtypeModel)
        mSoftKeySubtypeModel->setCurrentIndex(mSoftKeySubtypeModel->indexForValue(softKeySubtype));
    UpdateModifiedFlags(softKeyChannel);
}

void cSoftKeyManager::changeValueByMenuIndex(UBYTE softKeyChannel, UWORD softKeyValueMenuIndex)
{
    if (mSoftKeyValueModel == nullptr)
    {
        LOG_ERROR("cSoftKeyManager::changeValueByMenuIndex() - mSoftKeyValueModel IS NULL");
        return;
    }
    // Rows and values can be far apart: row 0 of the DCA spill picker stores kSpillOnSelValue,
    // 255. As with the subtype, the row belongs to the picker on show.
    const iQtMenuItemInterface* item = mSoftKeyValueModel->ItemAt(softKeyValueMenuIndex);
    if (item == nullptr)
        return;
    changeValue(softKeyChannel, UWORD(item->value()));
}

void cSoftKeyManager::changeValue(UBYTE softKeyChannel, UWORD softKeyValue)
{
    if (softKeyChannel >= kNumSurfaceSoftKeys)
        return;
    mSoftKeyCache[softKeyChannel].index = softKeyValue;
    if (mSoftKeyValueModel)
        mSoftKeyValueModel->setCurrentIndex(mSoftKeyValueModel->indexForValue(softKeyValue));
    UpdateModifiedFlags(softKeyChannel);
}

// Recomputes both the key's own mark and the flag for the whole cache. Setting a key back to its
// stored assignment by hand therefore clears both, provided no other key differs.
void cSoftKeyManager::UpdateModifiedFlags(UBYTE key)
{
    if (cSoftKeyChannel* channel = Channel(key))
        channel->setIsModified(!Equal(mSoftKeyCache[key], mSoftKeyBuffer[key]));
    bool any = false;
    for (UBYTE k = 0; k < kNumSurfaceSoftKeys && !any; ++k)
        any = !Equal(mSoftKeyCache[k], mSoftKeyBuffer[k]);
    SetCacheModified(any);
}

void cSoftKeyManager::SetCacheModified(bool modified)
{
    if (mCacheModified == modified)
        return;
    mCacheModified = modified;
    emit cacheModifiedChanged();
}

void cSoftKeyManager::DiscardEdits()
{
    // Copies every key, so edits to keys other than the one being updated are dropped too.
    std::copy(std::begin(mSoftKeyBuffer), std::end(mSoftKeyBuffer), std::begin(mSoftKeyCache));
    // Sent before the marks and cacheModified are cleared, so a directly connected handler already
    // sees the restored cache but may still read cacheModified as true.
    emit cacheReset();
    if (mChannelManager && mChannelManager->softKeyChannels())
        for (cChannel* channel : mChannelManager->softKeyChannels()->items())
            if (auto* key = qobject_cast<cSoftKeyChannel*>(channel))
                key->setIsModified(false);
    SetCacheModified(false);
}

void cSoftKeyManager::resetCache() { DiscardEdits(); }

void cSoftKeyManager::applyCache()
{
    QList<sSoftKeyEdit> edits;
    for (UBYTE k = 0; k < kNumSurfaceSoftKeys; ++k)
    {
        if (Equal(mSoftKeyCache[k], mSoftKeyBuffer[k]))
            continue;
        // Copy the edit before the next line overwrites it.
        edits.append(sSoftKeyEdit{mSoftKeyCache[k], k});
        // The cache returns to the old stored record on purpose. UpdateSoftKeyChannel finds
        // changed texts by comparing buffer and cache, so if the cache kept the edit, the driver's
        // report would match it and the legend would not be refreshed.
        mSoftKeyCache[k] = mSoftKeyBuffer[k];
    }
    SetCacheModified(false);
    // The buffer is left alone here; the new assignments reach it when the driver reports them.
    mDriver->PushSoftKeyEdits(edits);
}

void cSoftKeyManager::UpdateSoftKeyBufferSlot()
{
    // The order matters. Dropping the edits first leaves the scene refill nothing to revert, and
    // the pickers must be rebuilt before the legends look up their rows.
    mDriver->GetSoftKeys(mSoftKeyBuffer);
    DiscardEdits();
    RebuildValueModels();
    // Forced, because DiscardEdits has just made cache and buffer equal and no text would count as
    // changed.
    for (UBYTE k = 0; k < kNumSurfaceSoftKeys; ++k)
        UpdateSoftKeyChannel(k, true);
}

void cSoftKeyManager::UpdateSoftKeyValueSlot(UBYTE Index, sNVSoftKey SoftKey)
{
    if (Index >= kNumSurfaceSoftKeys)
        return;
    mSoftKeyBuffer[Index] = SoftKey;
    // Must come before DiscardEdits: the cache still holds the earlier record, and the comparison
    // with it decides which texts are rewritten.
    UpdateSoftKeyChannel(Index, false);
    DiscardEdits();
}

// ---- the pickers that follow the console ----

void cSoftKeyManager::FillNumbered(cMenuModel* model, const QString& prefix, int count)
{
    model->items()->clear();
    QList<iQtMenuItemInterface*> items;
    // Labels count from 1 and values from 0: with prefix "FX " and count 8 the rows run from "FX
    // 1", value 0, to "FX 8", value 7.
    for (int i = 0; i < count; ++i)
        items.append(new cMenuItem(prefix + QString::number(i + 1), QString(), 0, i, model->items()));
    model->AppendItems(items);
}

void cSoftKeyManager::RebuildValueModels()
{
    // The spill picker lists the DCA picker's items: release them before the
    // DCA picker deletes them.
    mDCASpillModel->items()->clear();

    // Refills one picker with the channels of the given types in the order listed, and returns the
    // new items so that another picker can show them as well. byPosition chooses what a row
    // stores, a position in the list or a channel index.
    auto fill = [&](cMenuModel* model, std::initializer_list<cChannel::eUIChannelType> types, bool byPosition)
    {
        model->items()->clear();
        QList<iQtMenuItemInterface*> items;
        for (cChannel::eUIChannelType type : types)
            AppendChannelMenuItems(mChannelManager, items, model->items(), type,
                                   byPosition ? CHANNEL_MENU_LIST_POSITION : CHANNEL_MENU_CHANNEL_INDEX);
        model->AppendItems(items);
        return items;
    };
    fill(mChannelsModel,
         {cChannel::INPUT, cChannel::FX_RETURN, cChannel::GROUP, cChannel::AUX, cChannel::MAIN_LR, cChannel::FX_SEND,
          cChannel::MATRIX},
         false);
    fill(mMuteGroupModel, {cChannel::MUTEGROUP}, true);
    // The spill picker shows the same item objects as the DCA picker, so both give a DCA the same
    // value. Only the extra first row belongs to the spill picker itself.
    QList<iQtMenuItemInterface*> spill = fill(mDCAModel, {cChannel::DCA}, true);
    spill.prepend(
        new cMenuItem(QStringLiteral("Spill on Sel"), QString(), 0, kSpillOnSelValue, mDCASpillModel->items()));
    mDCASpillModel->AppendItems(spill);
    fill(mMixSelectModel, {cChannel::GROUP, cChannel::AUX, cChannel::MAIN_LR, cChannel::FX_SEND}, false);

    mSelectLayerModel->items()->clear();
    QList<iQtMenuItemInterface*> layers;
    if (mLayerManager && mLayerManager->layerStripTypeList())
    {
        // A layer is stored as its position in the list, counting from 0.
        int position = 0;
        for (const cCustomStripType* layer : mLayerManager->layerStripTypeList()->items())
            layers.append(new cMenuItem(layer->buttonText(), QString(), 0, position++, mSelectLayerModel->items()));
    }
    mSelectLayerModel->AppendItems(layers);

    mSelectStripModel->items()->clear();
    QList<iQtMenuItemInterface*> strips;
    // Strips store 0 to n - 1 and "Master" stores n: with 24 strips "Strip 24" holds 23 and
    // "Master" holds 24. Without a layer manager n is 0 and "Master" is the only row, with value
    // 0.
    const int n = mLayerManager ? mLayerManager->stripsPerLayer() : 0;
    for (int s = 0; s < n; ++s)
        strips.append(
            new cMenuItem(QStringLiteral("Strip %1").arg(s + 1), QString(), 0, s, mSelectStripModel->items()));
    strips.append(new cMenuItem(QStringLiteral("Master"), QString(), 0, n, mSelectStripModel->items()));
    mSelectStripModel->AppendItems(strips);

    FillNumbered(mAMMModel, QStringLiteral("AMM"), 2);
    FillNumbered(mFXRetModel, QStringLiteral("FX "), 8);
    FillNumbered(mAMMInputModel, QStringLiteral("Ip Channel "), 48);

    // Scenes are refilled within the rebuild so that the legends updated after it can find them.
    PopulateValidSceneModelSlot();
}

void cSoftKeyManager::PopulateValidSceneModelSlot()
{
    // Null if the scene manager is absent or gone, or if the property holds another kind of
    // object. The picker then keeps the rows it has.
    auto* scenes =
        mSceneManager
            ? qobject_cast<cMenuItemInterfaceModel*>(mSceneManager->property("fullSceneMenuModel").value<QObject*>())
            : nullptr;
    if (scenes == nullptr)
    {
        LOG_ERROR("%s Scene Manager is dead!", "PopulateValidSceneModelSlot");
        return;
    }
    if (mStoredSceneValueModel == nullptr)
    {
        LOG_ERROR("%s mStoredSceneValueModel is dead!", "PopulateValidSceneModelSlot");
        return;
    }
    // Only keys cached as scene recall go back to their stored record; edits to other keys survive
    // a change of the scene list.
    if (mCacheModified)
    {
        // A cached scene choice may no longer exist.
        for (UBYTE k = 0; k < kNumSurfaceSoftKeys; ++k)
            if (mSoftKeyCache[k].type == TYPE_RECALL_SCENE)
                mSoftKeyCache[k] = mSoftKeyBuffer[k];
        bool any = false;
        // Runs through every key without stopping at the first difference, because each strip's
        // mark has to be set again.
        for (UBYTE k = 0; k < kNumSurfaceSoftKeys; ++k)
        {
            const bool differs = !Equal(mSoftKeyCache[k], mSoftKeyBuffer[k]);
            any = any || differs;
            if (cSoftKeyChannel* channel = Channel(k))
                channel->setIsModified(differs);
        }
        SetCacheModified(any);
    }
    // The row to select comes from the stored record of the selected key, not from its cache; -1
    // means that key does not recall a scene.
    int select = -1;
    if (mSelectedKey < kNumSurfaceSoftKeys && mSoftKeyBuffer[mSelectedKey].type == TYPE_RECALL_SCENE)
        select = mSoftKeyBuffer[mSelectedKey].index;

    mStoredSceneValueModel->items()->clear();
    QList<iQtMenuItemInterface*> stored;
    // Rows of type 0 are left out, so row numbers here can differ from those in the scene
    // manager's menu.
    for (iQtMenuItemInterface* item : scenes->items()->items())
        if (item && item->type() != 0)
            stored.append(item);
    mStoredSceneValueModel->AppendItems(stored);
    // The stored number is looked up by value because the filter above shifts the rows.
    mStoredSceneValueModel->setCurrentIndex(select < 0 ? -1 : mStoredSceneValueModel->indexForValue(select));
}

void cSoftKeyManager::SceneModelDestructionSlot()
{
    if (mStoredSceneValueModel == nullptr)
        return;
    // Cleared before anything else, so that ValueModelForType already returns null while the
    // signal below is handled.
    cMenuModel* model = std::exchange(mStoredSceneValueModel, nullptr);
    // Otherwise ModelNamed would go on reading a deleted picker.
    mModels.removeAll(model);
    model->items()->clear();  // the scene manager's items
    if (mSoftKeyValueModel == model)
    {
        // Listeners are told to let go of the picker while it still exists; the delete comes last.
        mSoftKeyValueModel = nullptr;
        emit softKeyValueModelChanged();
    }
    delete model;
}

// ---- legends ----

void cSoftKeyManager::UpdateSoftKeyChannel(UBYTE key, bool force)
{
    // The range check comes first because key also indexes the buffer and the cache below.
    cSoftKeyChannel* channel = key < kNumSurfaceSoftKeys ? Channel(key) : nullptr;
    if (channel == nullptr)
        return;
    const sNVSoftKey& stored = mSoftKeyBuffer[key];
    const sNVSoftKey& cached = mSoftKeyCache[key];

    // A new type forces all three texts: subtype 1 or value 3 reads differently under another type
    // even when the number is unchanged.
    const bool typeChanged = force || stored.type != cached.type;
    if (typeChanged || stored.subtype != cached.subtype)
    {
        if (typeChanged)
            channel->setTypeString(TypeName(stored.type));
        if (cMenuModel* subtypes = SubtypeModelForType(stored.type))
        {
            // If the picker has no row for the stored number, the earlier subtype text stays.
            if (const iQtMenuItemInterface* item = subtypes->ItemForValue(stored.subtype))
                channel->setSubtypeString(item->buttonText());
        }
        else
        {
            // The type has no subtype, so the text left by a former type is cleared.
            channel->setSubtypeString(QString());
        }
    }

    if (typeChanged || stored.index != cached.index)
    {
        cMenuModel* values = ValueModelForType(stored.type);
        if (values == nullptr)
        {
            // The type has no value picker, so the strip gets no value text.
            channel->setValueString(nullptr);
        }
        else if (iQtMenuItemInterface* item = values->ItemForValue(stored.index))
        {
            // What is handed over depends on the item: a channel's text is built on the channel
            // and a scene's on its menu item, so the legend can follow a rename. Other values get
            // a plain copy of the button text.
            auto* channelItem = qobject_cast<cChannelMenuItem*>(item);
            if (channelItem && channelItem->channel())
                channel->setValueString(new cChannelStringContainer(channelItem->channel()));
            else if (stored.type == TYPE_RECALL_SCENE)
                channel->setValueString(new cMenuItemStringContainer(item));
            else
                channel->setValueString(new cStringContainer(item->buttonText()));
        }
        else if (stored.type != TYPE_RECALL_SCENE)
        {
            // Reached when the picker has no row for the stored value; the earlier value text
            // stays. A missing scene is passed over without this message.
            LOG_ERROR("UpdateSoftKeyChannel(%d, %d) Failed to get index for type : %d ", int(key), force ? 1 : 0,
                      int(stored.index));
        }
    }
    // Both update slots pair this method with DiscardEdits, so the cache equals the buffer once
    // they finish and the mark can go.
    channel->setIsModified(false);
}
