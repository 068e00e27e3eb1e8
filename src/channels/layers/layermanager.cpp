/*
 * Builds the strip lists the user interface picks from, keeps the layers in step with the console
 * and saves the custom strips in the preferences. Console changes arrive as driver signals and
 * rebuild layer lists. User edits change a list first and then pass through Commit, which stores
 * that list in the preferences or in the console's layer record. The banks are single objects
 * shared by several lists. The routing overview shows either a standard bank's own list or a copy
 * of another list, ended by the selected mix if there is one.
 */
#include "channels/layers/layermanager.h"

#include "channels/strips/channelmanager.h"
#include "channels/strips/selectionmanager.h"
#include "drivers/surface/layerconfigdriver.h"
#include "mirror/sockets/boxinfo.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"
#include "services/settings/persistentlocalsettings.h"

#include <algorithm>

namespace
{

// Indexed by eBank. The sources array in the constructor follows the same order, so a new bank
// needs the same place in all three.
const char* const kBankNames[] = {"Inputs", "Mix", "FX", "DCAs", "MIDI", "Mute Groups", "Soft Keys"};
enum eBank
{
    BANK_INPUTS,
    BANK_MIX,
    BANK_FX,
    BANK_DCAS,
    BANK_MIDI,
    BANK_MUTE_GROUPS,
    BANK_SOFT_KEYS,
    NUM_BANKS
};

// Does no range check; callers bound the row first.
cCustomStripType* At(const QQmlObjectListModel<cCustomStripType>* list, int row) { return list->items().at(row); }

// A null source gives an empty list, so the manager can be built without a channel manager.
QList<cChannel*> Rows(const QQmlObjectListModel<cChannel>* list) { return list ? list->items() : QList<cChannel*>(); }

}  // namespace

// ---------------------------------------------------------------------------
// cLayerManagerBase

cLayerManagerBase::cLayerManagerBase(cChannelManager* channelManager, cBoxInfo* boxInfo, QObject* parent)
    : QObject(parent), mChannelManager(channelManager), mBoxInfo(boxInfo)
{
    if (mChannelManager)
        connect(mChannelManager, &cChannelManager::mixerConfigChanged, this, &cLayerManagerBase::MixerConfigSlot);
}

int cLayerManagerBase::layerCount() const
{
    LOG_ERROR("%s Override me!", "layerCount");
    return 0;
}

void cLayerManagerBase::MixerConfigSlot() { LOG_ERROR("%s Override me!", "MixerConfigSlot"); }

bool cLayerManagerBase::AllowChannelInCustomStrip(cChannel* channel) { return channel != nullptr; }

// Stores channels as pairs of type and index, because pointers mean nothing in the next session.
// For a bank shown in a custom strip's place only the name and type are stored, with no pairs.
void cLayerManagerBase::SaveCustomStrip(int index, cCustomStripType* strip)
{
    if (strip == nullptr)
        return;
    QList<QPair<short, short>> pairs;
    if (strip->typeId() == cCustomStripType::CUSTOM_STRIP)
    {
        for (const cChannel* channel : strip->channelList()->items())
            pairs.append({short(channel->uiChannelType()), short(channel->channelIndex())});
    }
    // A strip the store could not save (the user is told there) is kept
    // for this session.
    if (!cPersistentLocalSettings::Instance()->storeCustomStrip(short(index), strip->buttonText(),
                                                                short(strip->typeId()), pairs))
        LOG_ERROR("%s Custom strip %d applies until the application quits", "SaveCustomStrip", index);
}

// True only when the strip was filled from the store. On false RestoreCustomStrips empties the
// strip, so a new failure path here must not rely on the old rows staying.
bool cLayerManagerBase::LoadCustomStrip(int index, cCustomStripType* strip)
{
    if (strip == nullptr)
        return false;
    QString name;
    short typeId = -1;
    QList<QPair<short, short>> pairs;
    if (!cPersistentLocalSettings::Instance()->retrieveCustomStrip(short(index), name, typeId, pairs))
        return false;
    if (typeId != cCustomStripType::CUSTOM_STRIP)
    {
        // A bank stored in a custom strip's place does not come back.
        if (strip->typeId() == cCustomStripType::CUSTOM_STRIP)
            strip->channelList()->clear();
        return false;
    }
    // A stored empty name leaves the caption the strip already has.
    if (!name.isEmpty())
        strip->setButtonText(name);
    QList<cChannel*> channels;
    for (const auto& [type, channelIndex] : pairs)
    {
        // The preferences file is outside input: a type no strip has is skipped.
        if (type < 0 || type >= cChannel::NUMBER_OF_UI_CHANNEL_TYPES)
        {
            LOG_ERROR("Custom strip %d: channel type %d refused", index, int(type));
            continue;
        }
        cChannel* channel = nullptr;
        if (mChannelManager)
            channel = mChannelManager->GetChannel(channelIndex, cChannel::eUIChannelType(type));
        // The base test refuses null, so a stored channel that is not found leaves no gap: of
        // three pairs with the second not found, two rows remain.
        if (AllowChannelInCustomStrip(channel))
            channels.append(channel);
    }
    strip->setChannels(channels);
    return true;
}

// ---------------------------------------------------------------------------
// cQtLayerManager

cQtLayerManager::cQtLayerManager(cChannelManager* channelManager, cBoxInfo* boxInfo, QObject* parent)
    : cLayerManagerBase(channelManager, boxInfo, parent), mRoutingChannelList(new tChannelList(this))
{
    // Banks, each with a copy of its source's rows.
    cChannelManager* cm = channelManager;
    const tChannelList* sources[NUM_BANKS] = {
        cm ? cm->configuredInputChannels() : nullptr,
        cm ? cm->configuredMixChannels() : nullptr,
        cm ? cm->fxChannels() : nullptr,
        cm ? cm->dcaChannels() : nullptr,
        cm ? cm->midiChannels() : nullptr,
        cm ? cm->muteGroupChannels() : nullptr,
        cm ? cm->configuredSoftKeyChannels() : nullptr,
    };
    cCustomStripType* banks[NUM_BANKS];
    mChannelBankTypeList = new tStripTypeList(this);
    for (int b = 0; b < NUM_BANKS; ++b)
    {
        // The rows are copied only for now: MixerConfigSlot later gives the input, mix and soft
        // key banks the channel manager's own lists.
        banks[b] = new cCustomStripType(this, cCustomStripType::CHANNEL_BANK, b, QString::fromLatin1(kBankNames[b]),
                                        Rows(sources[b]));
        mChannelBankTypeList->append(banks[b]);
    }
    // This list and the standard and meter lists below hold the same bank objects, not copies, so
    // a list set on a bank shows through each of them.
    mOfflineChannelBankTypeList = new tStripTypeList(this);
    mOfflineChannelBankTypeList->append(QList<cCustomStripType*>{banks[BANK_INPUTS], banks[BANK_MIX], banks[BANK_FX],
                                                                 banks[BANK_DCAS], banks[BANK_MIDI]});
    mCustomStripTypeList = new tStripTypeList(this);
    for (int i = 0; i < kNumCustomStrips; ++i)
        mCustomStripTypeList->append(
            new cCustomStripType(this, cCustomStripType::CUSTOM_STRIP, i, QStringLiteral("Custom %1").arg(i + 1)));
    mLayerStripTypeList = new tStripTypeList(this);
    // Layers carry the type CUSTOM_STRIP as well, so typeId() cannot tell a layer from a custom
    // strip. Captions count in letters: i = 2 gives "Layer C".
    for (int i = 0; i < kNumLayers; ++i)
        mLayerStripTypeList->append(new cCustomStripType(this, cCustomStripType::CUSTOM_STRIP, i,
                                                         QStringLiteral("Layer %1").arg(QChar('A' + i))));
    mStdBankTypeList = new tStripTypeList(this);
    mStdBankTypeList->append(QList<cCustomStripType*>{banks[BANK_INPUTS], banks[BANK_MIX], banks[BANK_FX],
                                                      banks[BANK_DCAS], banks[BANK_MUTE_GROUPS],
                                                      banks[BANK_SOFT_KEYS]});
    mMeterBankTypeList = new tStripTypeList(this);
    mMeterBankTypeList->append(QList<cCustomStripType*>{banks[BANK_INPUTS], banks[BANK_MIX], banks[BANK_FX],
                                                        banks[BANK_DCAS], banks[BANK_MUTE_GROUPS]});

    {
        cCMNetLocker lock;
        mDriver = new cQtLayerConfigDriver(this, CMNET_OBJ_SCAN_NONE);
    }
    // Called directly because the driver's signals are connected only at the end of the
    // constructor.
    ConfigureLayers();

    if (cm && cm->selected())
        connect(cm->selected(), &cSelectionManager::mixChanged, this,
                &cQtLayerManager::RoutingModelSelectedMixUpdateSlot);
    connect(cPersistentLocalSettings::Instance(), &cPersistentLocalSettings::settingsReset, this,
            &cQtLayerManager::PersistentSettingsChangedSlot);

    RestoreCustomStrips();

    connect(mDriver, &cQtLayerConfigDriver::ConfigChanged, this, &cQtLayerManager::ConfigureLayers);
    connect(mDriver, &cQtLayerConfigDriver::LayerChanged, this, &cQtLayerManager::ConfigureLayer);
    connect(mDriver, &cQtLayerConfigDriver::RenameLayer, this, &cQtLayerManager::RenameLayer);
}

cQtLayerManager::~cQtLayerManager()
{
    // The driver is deleted by hand so that its destructor runs under the global lock, as its
    // constructor did.
    cCMNetLocker lock;
    delete mDriver;
    mDriver = nullptr;
}

const sBoxModelInfo* cQtLayerManager::ModelInfo() const
{
    // Without box information, or for a model it does not know, the RO7 figures stand in, so the
    // callers can read the result without a test.
    const sBoxModelInfo* info = boxInfo() ? boxInfo()->GetModelInfo() : nullptr;
    return info ? info : cBoxInfo::GetModelInfoForModel(BOX_TYPE_RO7);
}

int cQtLayerManager::stripsPerLayer() const { return ModelInfo()->mStripsPerLayer; }

int cQtLayerManager::ModelLayerCount() const { return ModelInfo()->mLayers; }

QList<cChannel*> cQtLayerManager::LayerStripChannels(UBYTE layer) const
{
    QList<cChannel*> channels;
    if (channelManager() == nullptr)
        return channels;
    // Each used strip gives one row, so row s of a layer list stands for strip s of the surface.
    // WriteLayer relies on the same order when it writes the list back.
    const int used = mDriver->GetUsedStripCount(layer, UWORD(stripsPerLayer()));
    for (int s = 0; s < used; ++s)
    {
        const sNVLayerStrip strip = mDriver->GetStrip(layer, UBYTE(s));
        channels.append(channelManager()->GetChannelForLayerStrip(int(strip.type), strip.index));
    }
    return channels;
}

// Refills all the layer lists, including those of layers the current model does not have.
void cQtLayerManager::ConfigureLayers()
{
    for (int layer = 0; layer < kNumLayers; ++layer)
    {
        const QList<cChannel*> channels = LayerStripChannels(UBYTE(layer));
        tChannelList* list = At(mLayerStripTypeList, layer)->channelList();
        list->clear();
        list->append(channels);
    }
}

void cQtLayerManager::ConfigureLayer(UBYTE Layer)
{
    // On a model with four layers a signal for layer 4 is dropped here, although a list for it
    // exists.
    if (Layer >= ModelLayerCount() || Layer >= kNumLayers)
        return;
    tChannelList* list = At(mLayerStripTypeList, Layer)->channelList();
    list->clear();
    for (cChannel* channel : LayerStripChannels(Layer))
        list->append(channel);
}

void cQtLayerManager::ConfigureStrip(UBYTE Bank, UBYTE Strip, UBYTE Type, UBYTE Index)
{
    if (Bank >= ModelLayerCount())
    {
        LOG_ERROR("%s(%d,%d,%d,%d) Arg out of range! Expected Max Bank=%d Strip=%d", "ConfigureStrip", int(Bank),
                  int(Strip), int(Type), int(Index), ModelLayerCount(), stripsPerLayer());
        return;
    }
    // The whole layer is read again, because a change to one strip can alter the number of used
    // strips and so the length of the list. Type and Index serve only the log line above.
    ConfigureLayer(Bank);
}

void cQtLayerManager::RenameLayer(UBYTE Layer, QByteArray sLayerName)
{
    if (Layer < mLayerStripTypeList->count())
        At(mLayerStripTypeList, Layer)->setButtonText(QString::fromUtf8(sLayerName));
}

void cQtLayerManager::MixerConfigSlot()
{
    cChannelManager* cm = channelManager();
    if (cm == nullptr)
        return;
    // Replaces the list object, not its rows: from here on these three banks show the channel
    // manager's own lists and follow them without copying. The other banks keep the rows copied in
    // the constructor.
    At(mChannelBankTypeList, BANK_INPUTS)->setChannelList(cm->configuredInputChannels());
    At(mChannelBankTypeList, BANK_MIX)->setChannelList(cm->configuredMixChannels());
    At(mChannelBankTypeList, BANK_SOFT_KEYS)->setChannelList(cm->configuredSoftKeyChannels());
}

// ---------------------------------------------------------------------------
// Edits

cQtLayerManager::tChannelList* cQtLayerManager::LayerChannels(int LayerIndex, bool bCustom) const
{
    // A quiet lookup: a bad index gives null without a log line. Edits go through EditableList,
    // which reports the reason.
    if (LayerIndex < 0 || LayerIndex >= kNumLayers)
        return nullptr;
    const tStripTypeList* strips = bCustom ? mCustomStripTypeList : mLayerStripTypeList;
    return LayerIndex < strips->count() ? At(strips, LayerIndex)->channelList() : nullptr;
}

// The gate for the edit methods: null means the reason is logged and the edit must stop. A bank in
// a custom strip's place is refused because its list can be the channel manager's own, and an edit
// would change it for the other users of that list.
cQtLayerManager::tChannelList* cQtLayerManager::EditableList(int LayerIndex, bool bCustom, const char* function) const
{
    if (LayerIndex < 0 || LayerIndex >= kNumLayers)
    {
        LOG_ERROR("LayerIndex out of range %d", LayerIndex);
        return nullptr;
    }
    if (bCustom && At(mCustomStripTypeList, LayerIndex)->typeId() != cCustomStripType::CUSTOM_STRIP)
    {
        LOG_ERROR("%s custom strip %d shows a bank and cannot be edited", function, LayerIndex);
        return nullptr;
    }
    return LayerChannels(LayerIndex, bCustom);
}

bool cQtLayerManager::RowInList(const tChannelList* list, int row, bool insertion, const char* function) const
{
    // An insertion may also name the place after the last row. With three rows it accepts 0 to 3
    // and other edits 0 to 2; in an empty list only an insertion at 0 passes.
    const int last = insertion ? list->count() : list->count() - 1;
    if (row >= 0 && row <= last)
        return true;
    LOG_ERROR("%s row %d outside the list of %d rows", function, row, list->count());
    return false;
}

// Called after the list has changed, since both branches store what the list holds at that moment.
void cQtLayerManager::Commit(int LayerIndex, bool bCustom)
{
    if (bCustom)
        SaveCustomStrip(LayerIndex, At(mCustomStripTypeList, LayerIndex));
    else
        WriteLayer(LayerIndex);
}

void cQtLayerManager::WriteLayer(int layer)
{
    sNVLayer* record = mDriver->GetLayer(UBYTE(layer));
    if (record == nullptr)
        return;
    const tChannelList* list = At(mLayerStripTypeList, layer)->channelList();
    // Bounded by the strips of the model and by the size of the record's array, so the loop cannot
    // run past the array.
    const int count = std::min<int>(stripsPerLayer(), kNumSurfaceLayerStrips);
    for (int i = 0; i < count; ++i)
    {
        sNVLayerStrip& strip = record->strips[i];
        // With five rows in the list, strips 0 to 4 take their channels and strips 5 to count - 1
        // become empty. Without the second part a shortened layer would keep its old strips at the
        // end.
        if (i < list->count())
        {
            const cChannel* channel = list->items().at(i);
            // The record holds strip kinds, not the user interface's channel types, so the type is
            // translated; GetChannelForLayerStrip goes the other way when the layer is read.
            strip.type = ULONG(cChannelManager::LayerStripKindForType(channel->uiChannelType()));
            strip.index = UBYTE(channel->channelIndex());
        }
        else
        {
            strip.type = CH_STRIP_TYPE_EMPTY;  // the index byte stays as it was
        }
    }
    mDriver->SetLayerConfig(UBYTE(layer), UBYTE(count), *record);
}

bool cQtLayerManager::replaceChannelInLayer(int LayerIndex, int Index, cChannel* Channel, bool bCustom)
{
    tChannelList* list = EditableList(LayerIndex, bCustom, "replaceChannelInLayer");
    if (list == nullptr || !RowInList(list, Index, false, "replaceChannelInLayer"))
        return false;
    if (Channel == nullptr)
    {
        LOG_ERROR("%s no channel", "replaceChannelInLayer");
        return false;
    }
    // Removal comes first, so Index is still a valid place to insert even for the last row: in a
    // list of three, row 2 goes and the new channel is inserted at 2, the end of the two that
    // remain.
    list->remove(Index);
    list->insert(Index, Channel);
    Commit(LayerIndex, bCustom);
    return false;
}

bool cQtLayerManager::insertChannelIntoLayer(int LayerIndex, int Index, cChannel* Channel, bool bCustom)
{
    tChannelList* list = EditableList(LayerIndex, bCustom, "insertChannelIntoLayer");
    if (list == nullptr || !RowInList(list, Index, true, "insertChannelIntoLayer"))
        return false;
    if (Channel == nullptr)
    {
        LOG_ERROR("%s no channel", "insertChannelIntoLayer");
        return false;
    }
    list->insert(Index, Channel);
    Commit(LayerIndex, bCustom);
    return false;
}

bool cQtLayerManager::moveChannelInLayer(int LayerIndex, int FromIndex, int ToIndex, bool bCustom)
{
    tChannelList* list = EditableList(LayerIndex, bCustom, "moveChannelInLayer");
    if (list == nullptr || !RowInList(list, FromIndex, false, "moveChannelInLayer") ||
        !RowInList(list, ToIndex, true, "moveChannelInLayer"))
        return false;
    // ToIndex names a gap between rows, counted before the move, which is why the list's count is
    // allowed. For row 2 the gaps 2 and 3 lie directly before and after it, so neither moves
    // anything and nothing is stored.
    if (ToIndex == FromIndex || ToIndex == FromIndex + 1)
        return false;
    list->move(FromIndex, ToIndex);
    Commit(LayerIndex, bCustom);
    return false;
}

bool cQtLayerManager::removeChannelFromLayer(int LayerIndex, int Index, bool bCustom)
{
    tChannelList* list = EditableList(LayerIndex, bCustom, "removeChannelFromLayer");
    if (list == nullptr || !RowInList(list, Index, false, "removeChannelFromLayer"))
        return false;
    list->remove(Index);
    Commit(LayerIndex, bCustom);
    return false;
}

bool cQtLayerManager::clearLayer(int LayerIndex, bool bCustom)
{
    tChannelList* list = EditableList(LayerIndex, bCustom, "clearLayer");
    if (list == nullptr)
        return false;
    // The commit that follows stores a custom strip with no pairs, or writes a layer with its
    // strips set to empty.
    list->clear();
    Commit(LayerIndex, bCustom);
    return false;
}

bool cQtLayerManager::layerIsFull(int LayerIndex, bool bCustom)
{
    if (LayerIndex < 0 || LayerIndex >= kNumLayers)
    {
        LOG_ERROR("LayerIndex out of range %d", LayerIndex);
        // A bad index counts as full, so a caller that asks before inserting sees no room.
        return true;
    }
    const tChannelList* list = LayerChannels(LayerIndex, bCustom);
    // Custom strips have a fixed limit of their own; for layers the limit is the strip count of
    // the console model.
    return list->count() >= (bCustom ? kMaxCustomStripChannels : stripsPerLayer());
}

void cQtLayerManager::setCustomLayerToBank(int LayerIndex, cCustomStripType* CustomStripType)
{
    if (LayerIndex < 0 || LayerIndex >= mCustomStripTypeList->count())
    {
        LOG_ERROR("LayerIndex out of range %d", LayerIndex);
        return;
    }
    // Only a bank: a layer or another custom strip in this place would show
    // one list in two places and store it under two indexes.
    if (CustomStripType == nullptr || CustomStripType->typeId() != cCustomStripType::CHANNEL_BANK)
    {
        LOG_ERROR("%s not a bank", "setCustomLayerToBank");
        return;
    }
    if (At(mCustomStripTypeList, LayerIndex) == CustomStripType)
        return;
    // The bank goes in behind the old entry, which is then removed, so the bank ends in the right
    // place: for place 2 it enters at 3 and moves up to 2 when the old row goes.
    mCustomStripTypeList->insert(LayerIndex + 1, CustomStripType);
    mCustomStripTypeList->remove(LayerIndex);
    // Stored under the place in the custom list, not the bank's own index: bank 3 shown in place 1
    // is saved as strip 1.
    SaveCustomStrip(LayerIndex, CustomStripType);
}

// The type test alone would let a layer through, as layers have the same type id. Comparing the
// object with the custom list's entry at its index rejects it, and also rejects a custom strip
// whose place a bank has taken.
void cQtLayerManager::copyLayerToCustom(int LayerIndex, cCustomStripType* CustomStripType)
{
    if (LayerIndex < 0 || LayerIndex >= mLayerStripTypeList->count())
    {
        LOG_ERROR("LayerIndex out of range %d", LayerIndex);
        return;
    }
    // Only a custom strip in its own place: a bank's or a layer's list is not
    // the user's to overwrite.
    if (CustomStripType == nullptr || CustomStripType->typeId() != cCustomStripType::CUSTOM_STRIP ||
        mCustomStripTypeList->get(CustomStripType->index()) != CustomStripType)
    {
        LOG_ERROR("%s not a custom strip", "copyLayerToCustom");
        return;
    }
    // setChannels drops null rows, so the copy can be shorter than the layer.
    CustomStripType->setChannels(At(mLayerStripTypeList, LayerIndex)->channelList()->items());
    SaveCustomStrip(CustomStripType->index(), CustomStripType);
}

void cQtLayerManager::renameCustomStrip(int StripIndex, const QString& StripName)
{
    if (StripIndex < 0 || StripIndex >= mCustomStripTypeList->count())
    {
        LOG_ERROR("Custom Strip index out of range %d", StripIndex);
        return;
    }
    cCustomStripType* strip = At(mCustomStripTypeList, StripIndex);
    if (strip->typeId() != cCustomStripType::CUSTOM_STRIP)
    {
        LOG_ERROR("%s custom strip %d shows a bank and cannot be renamed", "renameCustomStrip", StripIndex);
        return;
    }
    // The caption is set first because SaveCustomStrip reads the name from the strip.
    strip->setButtonText(StripName);
    SaveCustomStrip(StripIndex, strip);
}

// Only hands the name to the driver. The button text is not touched here; RenameLayer sets it when
// the driver signals a name.
void cQtLayerManager::renameLayer(int LayerIndex, const QString& layerName)
{
    mDriver->SetLayerName(UBYTE(LayerIndex), layerName.toLatin1().constData());
}

// ---------------------------------------------------------------------------
// Custom strips from the preferences

void cQtLayerManager::RestoreCustomStrips()
{
    // Goes by place in the list, the index under which SaveCustomStrip stored each strip.
    for (int i = 0; i < mCustomStripTypeList->count(); ++i)
    {
        cCustomStripType* strip = At(mCustomStripTypeList, i);
        // A bank in a custom strip's place keeps the channel manager's list.
        if (strip->typeId() != cCustomStripType::CUSTOM_STRIP)
            continue;
        if (!LoadCustomStrip(i, strip))
            strip->channelList()->clear();
    }
}

// Takes the same path as the start: a strip with nothing left in the store is emptied.
void cQtLayerManager::PersistentSettingsChangedSlot() { RestoreCustomStrips(); }

// ---------------------------------------------------------------------------
// Routing overview

cChannel* cQtLayerManager::SelectedMix() const
{
    cSelectionManager* selection = channelManager() ? channelManager()->selected() : nullptr;
    cChannel* mix = selection ? selection->mix() : nullptr;
    // A selected mix of type UNUSED counts as no selection, so it is not added to the routing
    // list.
    return mix && mix->uiChannelType() != cChannel::UNUSED ? mix : nullptr;
}

// Compares list pointers with the lists the banks show now, so the answer for a given list can
// change after MixerConfigSlot. The MIDI bank is not in the standard list, so its list is copied
// for routing like a layer's.
bool cQtLayerManager::IsStdBankList(const tChannelList* list) const
{
    for (const cCustomStripType* bank : mStdBankTypeList->items())
        if (bank->channelList() == list)
            return true;
    return false;
}

// Returns the list the routing view should show, which is not always the routing list: a standard
// bank's list comes back as it is. For null, or for the routing list itself, the current routing
// list is returned and nothing changes.
cQtLayerManager::tChannelList* cQtLayerManager::SetRoutingChannelList(tChannelList* ChannelList)
{
    if (ChannelList == nullptr || ChannelList == mRoutingChannelList)
        return mRoutingChannelList;
    if (IsStdBankList(ChannelList))
    {
        // The connection to the list followed before stays in place; with this flag off, both
        // update slots ignore what they hear.
        mRoutingFollowsStrip = false;
        return ChannelList;
    }
    const QList<cChannel*> rows = ChannelList->items();  // a copy: ChannelList may be the routing list
    mRoutingChannelList->clear();
    QList<cChannel*> shown = rows;
    cChannel* mix = SelectedMix();
    // Remembers whether the last row is the added mix, so that RoutingModelSelectedMixUpdateSlot
    // knows if there is a row to take away. Rows A and B with mix M selected give A, B, M.
    mRoutingEndsWithMix = mix != nullptr;
    if (mix)
        shown.append(mix);
    mRoutingChannelList->append(shown);
    mRoutingFollowsStrip = true;
    // The membership slot calls this method again with the same list. Without the disconnect each
    // change of the count would add one more connection, and the slot would run more often every
    // time.
    if (mFollowedList)
        disconnect(mFollowedList, &QQmlObjectListModelBase::countChanged, this,
                   &cQtLayerManager::RoutingModelMembershipUpdateSlot);
    mFollowedList = ChannelList;
    connect(ChannelList, &QQmlObjectListModelBase::countChanged, this,
            &cQtLayerManager::RoutingModelMembershipUpdateSlot);
    return mRoutingChannelList;
}

QQmlObjectListModelBase* cQtLayerManager::setRoutingChannelListModel(QQmlObjectListModelBase* ChannelList)
{
    return SetRoutingChannelList(dynamic_cast<tChannelList*>(ChannelList));
}

void cQtLayerManager::RoutingModelMembershipUpdateSlot()
{
    // A full refill from the followed list, which also puts the selected mix back at the end.
    if (mRoutingFollowsStrip && mFollowedList)
        SetRoutingChannelList(mFollowedList);
}

void cQtLayerManager::RoutingModelSelectedMixUpdateSlot()
{
    if (!mRoutingFollowsStrip)
        return;
    // Only the last row is exchanged, so the strips before it stay untouched: A, B, M becomes A,
    // B, N when mix N is selected. If no mix is selected the list ends as A, B with the flag off,
    // and the next selection removes nothing.
    if (mRoutingEndsWithMix && mRoutingChannelList->count() > 0)
        mRoutingChannelList->remove(mRoutingChannelList->count() - 1);
    cChannel* mix = SelectedMix();
    mRoutingEndsWithMix = mix != nullptr;
    if (mix)
        mRoutingChannelList->append(mix);
}
