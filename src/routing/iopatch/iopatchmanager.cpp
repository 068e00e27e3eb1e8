/*
 * Keeps the rows of the patch grids in step with the router and turns taps on them into queued
 * route edits. A sceneSync leads to a rebuild: the public patch array is copied, the channel
 * models and their channel-to-row tables are filled, and the output sockets are then resolved
 * through those tables. Between rebuilds, the driver's three patch signals each rewrite the source
 * of one row. A tap changes the row at once and queues the edit. Rows are numbered by grid
 * position, the router by socket or channel number, and the look-ups convert between the two.
 */
#include "routing/iopatch/iopatchmanager.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "mirror/channels/channeltable.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
using tDriver = cQtIOPatchDriver;

constexpr UBYTE kParamGain = 12;
constexpr UBYTE kParamPhantom = 13;
constexpr UBYTE kParamPad = 14;
constexpr UBYTE kParamPolarity = 21;
constexpr UBYTE kLocalSourceMix = 1;
// Socket number, not grid position, of the local source that PopulateFromSocketModel bars from
// stereo.
constexpr int kTalkSocket = 58;
// Local source sockets below this number are their own grid row; from here on the row has to be
// searched for in the source list.
constexpr int kFirstLocalSourceBeyondMics = 48;
// The same limit for local output sockets: 31 is row 31, while 32 is looked up.
constexpr int kFirstLocalSinkBeyondOutputs = 32;
// The LU grid shows sockets 20 to 59 as rows 0 to 39.
constexpr int kFirstLuSocket = 20;
constexpr int kLastLuSocket = 59;
// Routing type put in the sink word of an input patch, where the sink is a channel's source
// selector and not a socket.
constexpr int kChannelSourceSink = 32;
// Marks a channel without a row in the row tables, and also serves as the index of an unassigned
// source in sQtSrcInfo.
constexpr int kNoRow = -1;

// Null while no system object exists, so each caller tests the result before using it.
const cSocketMapperObject* SocketMaps() { return gCMNetSystem != nullptr ? gCMNetSystem->mSocketMapper : nullptr; }

const char* SocketTypeName(int type)
{
    // The order must follow eIOPatchSocketType, because the type is used directly as the index.
    static const char* const names[] = {"UNASSIGNED", "LOCAL", "TOVEL", "LU", "USB", "IOPORT"};
    return type >= 0 && type <= tDriver::IOPORT ? names[type] : "UNKNOWN";
}

// UNASSIGNED fails the test, since no output model stands for it.
bool ValidSocketType(int type) { return type >= tDriver::LOCAL && type <= tDriver::IOPORT; }

// Bit i sits in word i / 32 at position i % 32, so socket 37 is bit 5 of word 1. An index outside
// 0 to 127 reads as clear, which leaves such a row disabled.
bool MaskBit(const ULONG mask[4], int i) { return i >= 0 && i < 128 && ((mask[i / 32] >> (i % 32)) & 1u) != 0; }

// The polarity drivers of `count` output sockets of one sink type.
void FillPolarityDrivers(QQmlObjectListModel<cParamDriver>* list, int count, UBYTE sinkType)
{
    QList<cParamDriver*> drivers;
    drivers.reserve(count);
    for (int i = 0; i < count; ++i)
        drivers.append(
            new cParamDriver(kParamPolarity, DEST_ROUTER, UBYTE(i), sinkType, 0, true, true, CMNET_OBJ_SCAN_ON_DEMAND));
    // The drivers are gathered first so that the list model takes them in one append instead of
    // `count` separate ones.
    list->append(drivers);
}
}  // namespace

// Builds the drivers, then the models, then the connections. Rows that depend on the console model
// or on the configured channels stay empty until the first ConfigChannelsSlot.
cIOPatchManager::cIOPatchManager(cChannelManager* channels, cBoxInfo* boxInfo, QObject* parent)
    : QObject(parent), mChannels(channels), mBoxInfo(boxInfo)
{
    // Zero is a valid row, so the tables have to start at kNoRow; otherwise each channel not yet
    // placed would point at the first row.
    mOutputRows.fill(kNoRow);
    mInputRows.fill(kNoRow);
    mGainDrivers = new tDrivers(this);
    mPhantomDrivers = new tDrivers(this);
    mPadDrivers = new tDrivers(this);
    mLocalInvertDrivers = new tDrivers(this);
    mTovelInvertDrivers = new tDrivers(this);
    mPortInvertDrivers = new tDrivers(this);
    {
        // The scope limits the global lock to creating the drivers; the models below belong to the
        // GUI alone and are made after it is released.
        cCMNetLocker lock;
        mDriver = new cQtIOPatchDriver();
        // Socket by socket: phantom power, pad, gain.
        QList<cParamDriver*> phantom;
        QList<cParamDriver*> pad;
        QList<cParamDriver*> gain;
        // Position i in each of the three lists stands for the same socket i, so a view can use
        // one index for all of them.
        for (int i = 0; i < kPreampSockets; ++i)
        {
            const UBYTE s = UBYTE(i);
            phantom.append(new cParamDriver(kParamPhantom, DEST_PREAMP, s, kLocalSourceMix, s, true, false,
                                            CMNET_OBJ_SCAN_ON_DEMAND));
            pad.append(
                new cParamDriver(kParamPad, DEST_PREAMP, s, kLocalSourceMix, s, true, false, CMNET_OBJ_SCAN_ON_DEMAND));
            gain.append(new cParamDriver(kParamGain, DEST_PREAMP, s, kLocalSourceMix, s, true, false,
                                         CMNET_OBJ_SCAN_ON_DEMAND));
        }
        mPhantomDrivers->append(phantom);
        mPadDrivers->append(pad);
        mGainDrivers->append(gain);
        FillPolarityDrivers(mLocalInvertDrivers, kLocalOutputSockets, ROUTING_TYPE_SINK_LOCAL);
        FillPolarityDrivers(mTovelInvertDrivers, kPortOutputSockets, ROUTING_TYPE_SINK_TOVEL);
        FillPolarityDrivers(mPortInvertDrivers, kPortOutputSockets, ROUTING_TYPE_SINK_IOPORT);
    }

    // The last argument tells a source model (0) from a destination model (1). The local models
    // get no rows here, because their list comes from the socket mapper at the rebuild.
    mInputSrcLocal = NewModel(QStringLiteral("Local"), tDriver::LOCAL, tDriver::NONE, 0);
    mInputSrcTovel = NewModel(QStringLiteral("Tovel"), tDriver::TOVEL, tDriver::NONE, 0);
    mInputSrcTovel->AddNumberedRows(QString(), 128);
    mInputSrcUSB = NewModel(QStringLiteral("USB"), tDriver::USB, tDriver::NONE, 0);
    mInputSrcUSB->AddNumberedRows(QString(), 32);
    mInputSrcIOPort = NewModel(QStringLiteral("I/O Port"), tDriver::IOPORT, tDriver::NONE, 0);
    mInputSrcIOPort->AddNumberedRows(QString(), 128);
    mInputDstInput = NewModel(QStringLiteral("Input Channel"), tDriver::UNASSIGNED, tDriver::INPUT, 1);
    mInputDstMix = NewModel(QStringLiteral("Mix Ext In"), tDriver::UNASSIGNED, tDriver::MIX, 1);
    mOutputSrcInput = NewModel(QStringLiteral("IP Direct\nOutputs"), tDriver::UNASSIGNED, tDriver::INPUT, 0);
    mOutputSrcMix = NewModel(QStringLiteral("Mix Out"), tDriver::UNASSIGNED, tDriver::MIX, 0);
    mOutputSrcFx = NewModel(QStringLiteral("Rack FX"), tDriver::UNASSIGNED, tDriver::FX, 0);
    mOutputSrcMonitor = NewModel(QStringLiteral("Monitor Out"), tDriver::UNASSIGNED, tDriver::MONITOR, 0);
    mOutputDstLocal = NewModel(QStringLiteral("Local"), tDriver::LOCAL, tDriver::NONE, 1);
    mOutputDstTovel = NewModel(QStringLiteral("Tovel"), tDriver::TOVEL, tDriver::NONE, 1);
    mOutputDstTovel->AddNumberedRows(QString(), 128);
    mOutputDstLu = NewModel(QStringLiteral("LU"), tDriver::LU, tDriver::NONE, 1);
    // Forty rows match the span of sockets 20 to 59 that DstSocketReverseLookUp maps. The rebuild
    // replaces them only if the mapper's LU list has another length.
    mOutputDstLu->AddNumberedRows(QString(), 40);
    mOutputDstLu->SetSubscriptLeft(QStringLiteral("Tovel"));
    mOutputDstLu->SetSubscriptRight(QStringLiteral("I/O Port"));
    mOutputDstUSB = NewModel(QStringLiteral("USB"), tDriver::USB, tDriver::NONE, 1);
    mOutputDstUSB->AddNumberedRows(QString(), 32);
    mOutputDstIOPort = NewModel(QStringLiteral("I/O Port"), tDriver::IOPORT, tDriver::NONE, 1);
    mOutputDstIOPort->AddNumberedRows(QString(), 128);
    mTieSrcLocal = NewModel(QStringLiteral("Local"), tDriver::LOCAL, tDriver::NONE, 0);
    mTieSrcTovel = NewModel(QStringLiteral("Tovel"), tDriver::TOVEL, tDriver::NONE, 0);
    // The tie-line sources are models of their own, with the socket type in each row label,
    // although they stand for the same sockets as the input sources.
    mTieSrcTovel->AddNumberedRows(QStringLiteral("Tovel "), 128);
    mTieSrcUSB = NewModel(QStringLiteral("USB"), tDriver::USB, tDriver::NONE, 0);
    mTieSrcUSB->AddNumberedRows(QStringLiteral("USB "), 32);
    mTieSrcIOPort = NewModel(QStringLiteral("I/O Port"), tDriver::IOPORT, tDriver::NONE, 0);
    mTieSrcIOPort->AddNumberedRows(QStringLiteral("IO Port "), 128);

    // Connected last, when the models the slots write to exist. With Qt's automatic connection
    // type, a signal emitted on another thread is queued to this object's thread, so the slots run
    // there and not under the emitter's locks.
    connect(mDriver, &cQtIOPatchDriver::inputSocketPatched, this, &cIOPatchManager::InputSocketPatchedSlot);
    connect(mDriver, &cQtIOPatchDriver::outputSocketPatched, this, &cIOPatchManager::OutputSocketPatchedSlot);
    connect(mDriver, &cQtIOPatchDriver::tieLinePatched, this, &cIOPatchManager::TieLinePatchedSlot);
    connect(mDriver, &cQtIOPatchDriver::AmbrexChanged, this, &cIOPatchManager::AmbrexChangedSlot);
    connect(mDriver, &cQtIOPatchDriver::RizeZEzedChanged, this, &cIOPatchManager::RizeZEzedChangedSlot);
    connect(mDriver, &cQtIOPatchDriver::sceneSync, this, &cIOPatchManager::ConfigChannelsSlot);
}

// The driver lists are children of this object and are destroyed by the QObject base, after the
// lock taken here has been released. Their items are therefore dealt with in this body, while the
// lock is held.
cIOPatchManager::~cIOPatchManager()
{
    cCMNetLocker lock;
    // The driver has no QObject parent, so it has to be deleted by hand.
    delete mDriver;
    mDriver = nullptr;
    for (tDrivers* list :
         {mPadDrivers, mPhantomDrivers, mGainDrivers, mLocalInvertDrivers, mTovelInvertDrivers, mPortInvertDrivers})
        DeleteModelItems(list);
}

cIOPatchModel* cIOPatchManager::NewModel(const QString& name, eSocket socketType, eChannelType channelType,
                                         int destination)
{
    // The manager is the parent and thus the owner, which is why the destructor doesn't delete the
    // models.
    return new cIOPatchModel(name, socketType, channelType, destination, this);
}

void cIOPatchManager::setHasLib(bool hasLib)
{
    // Setting the same value emits nothing, so a binding that writes the value back doesn't set
    // off another round.
    if (mHasLib == hasLib)
        return;
    mHasLib = hasLib;
    emit hasLibChanged();
}

// --- models by type ----------------------------------------------------------

cIOPatchModel* cIOPatchManager::InputSrcModel(int socketType) const
{
    // LU has no case because it exists as a sink only. Null tells the caller that the type can't
    // feed an input.
    switch (socketType)
    {
        case tDriver::LOCAL: return mInputSrcLocal;
        case tDriver::TOVEL: return mInputSrcTovel;
        case tDriver::USB: return mInputSrcUSB;
        case tDriver::IOPORT: return mInputSrcIOPort;
        default: return nullptr;
    }
}

cIOPatchModel* cIOPatchManager::OutputDstModel(int socketType) const
{
    // The five sink types each have a model. UNASSIGNED gives null, which the callers take as a
    // reason to stop.
    switch (socketType)
    {
        case tDriver::LOCAL: return mOutputDstLocal;
        case tDriver::TOVEL: return mOutputDstTovel;
        case tDriver::LU: return mOutputDstLu;
        case tDriver::USB: return mOutputDstUSB;
        case tDriver::IOPORT: return mOutputDstIOPort;
        default: return nullptr;
    }
}

cIOPatchModel* cIOPatchManager::OutputSrcModel(int channelType) const
{
    // Takes a channel type, not a socket type; the two enums share the same small numbers, so
    // mixing them up would silently pick a wrong model.
    switch (channelType)
    {
        case tDriver::INPUT: return mOutputSrcInput;
        case tDriver::MIX: return mOutputSrcMix;
        case tDriver::FX: return mOutputSrcFx;
        case tDriver::MONITOR: return mOutputSrcMonitor;
        default: return nullptr;
    }
}

cIOPatchModel* cIOPatchManager::TieLineSrcModel(int socketType) const
{
    // The same set of types as InputSrcModel, but these are the models with the type in their row
    // labels.
    switch (socketType)
    {
        case tDriver::LOCAL: return mTieSrcLocal;
        case tDriver::TOVEL: return mTieSrcTovel;
        case tDriver::USB: return mTieSrcUSB;
        case tDriver::IOPORT: return mTieSrcIOPort;
        default: return nullptr;
    }
}

// Gives the mapper's list for the models whose grid order differs from the socket numbers: local
// sources, local sinks and LU sinks. Null means that position and number are the same, or that
// there is no mapper yet. The list stays the mapper's property.
const std::vector<sSocketModelElement>* cIOPatchManager::DisplayModel(const cIOPatchModel* model) const
{
    const cSocketMapperObject* maps = SocketMaps();
    if (maps == nullptr)
        return nullptr;
    if (model->socketType() == tDriver::LOCAL)
        return model->Destination() ? maps->SinkModelLocal() : maps->SourceModelLocal();
    if (model->socketType() == tDriver::LU && model->Destination())
        return &maps->SocketModel(cSocketMapperObject::MODEL_SINK_LU);
    return nullptr;
}

// --- look-ups ----------------------------------------------------------------

int cIOPatchManager::LocalMicInputs() const
{
    // The strips-per-layer figure serves as the number of microphone rows at the head of the local
    // source list. Without model information it is 0, and the reverse look-up then searches the
    // list from its start.
    const sBoxModelInfo* info = mBoxInfo != nullptr ? mBoxInfo->GetModelInfo() : nullptr;
    return info != nullptr ? info->mStripsPerLayer : 0;
}

int cIOPatchManager::LocalOutputs() const
{
    // Number of plain output rows at the head of the local sink list; 0 without model information,
    // with the same effect on the sink search.
    const sBoxModelInfo* info = mBoxInfo != nullptr ? mBoxInfo->GetModelInfo() : nullptr;
    return info != nullptr ? info->mLocalOutputs : 0;
}

// Turns a grid position into the socket number for the router. Only local sources need it; for
// other types the position is already the number.
int cIOPatchManager::SrcSocketLookUp(int socketType, int gridIndex) const
{
    if (socketType != tDriver::LOCAL)
        return gridIndex;
    const cSocketMapperObject* maps = SocketMaps();
    const std::vector<sSocketModelElement>* list = maps != nullptr ? maps->SourceModelLocal() : nullptr;
    const int size = list != nullptr ? int(list->size()) : 0;
    // A position outside the list, or any position when there is no list, is logged and handed
    // back unchanged.
    if (gridIndex < 0 || gridIndex >= size)
    {
        LOG_ERROR("%s Socket:%d too large, SourceModel->size() == %d", "SrcSocketLookUp", gridIndex, size);
        return gridIndex;
    }
    return int((*list)[size_t(gridIndex)].mIndex);
}

// The sink counterpart of SrcSocketLookUp. LU is converted too, because its rows begin at socket
// 20 and not at 0.
int cIOPatchManager::DstSocketLookUp(int socketType, int gridIndex) const
{
    if (socketType != tDriver::LOCAL && socketType != tDriver::LU)
        return gridIndex;
    const cSocketMapperObject* maps = SocketMaps();
    const std::vector<sSocketModelElement>* list = nullptr;
    if (maps != nullptr)
        list = socketType == tDriver::LOCAL ? maps->SinkModelLocal()
                                            : &maps->SocketModel(cSocketMapperObject::MODEL_SINK_LU);
    const int size = list != nullptr ? int(list->size()) : 0;
    if (gridIndex < 0 || gridIndex >= size)
    {
        LOG_ERROR("%s SocketType:%d Socket:%d too large, SinkModel->size() == %d", "DstSocketLookUp", socketType,
                  gridIndex, size);
        return gridIndex;
    }
    return int((*list)[size_t(gridIndex)].mIndex);
}

// Turns a socket number from the router into a grid position, the inverse of SrcSocketLookUp.
int cIOPatchManager::SrcSocketReverseLookUp(int socketType, int socket) const
{
    if (socketType != tDriver::LOCAL || socket < kFirstLocalSourceBeyondMics)
        return socket;
    const cSocketMapperObject* maps = SocketMaps();
    const std::vector<sSocketModelElement>* list = maps != nullptr ? maps->SourceModelLocal() : nullptr;
    if (list != nullptr)
        for (size_t i = size_t(LocalMicInputs()); i < list->size(); ++i)
            if (int((*list)[i].mIndex) == socket)
                return int(i);
    // With no match the socket number itself is returned, so a caller that uses the result as a
    // row must still cope with one that doesn't exist.
    LOG_ERROR("%s Socket:%d not found!", "SrcSocketReverseLookUp", socket);
    return socket;
}

int cIOPatchManager::DstSocketReverseLookUp(int socketType, int socket) const
{
    // LU needs no search: socket 20 gives row 0 and socket 59 gives row 39. A number outside that
    // span comes back unchanged.
    if (socketType == tDriver::LU)
        return socket >= kFirstLuSocket && socket <= kLastLuSocket ? socket - kFirstLuSocket : socket;
    if (socketType != tDriver::LOCAL || socket < kFirstLocalSinkBeyondOutputs)
        return socket;
    const cSocketMapperObject* maps = SocketMaps();
    const std::vector<sSocketModelElement>* list = maps != nullptr ? maps->SinkModelLocal() : nullptr;
    if (list != nullptr)
        for (size_t i = size_t(LocalOutputs()); i < list->size(); ++i)
            if (int((*list)[i].mIndex) == socket)
                return int(i);
    LOG_ERROR("%s Socket:%d not found!", "DstSocketReverseLookUp", socket);
    return socket;
}

int cIOPatchManager::Row(const tRowTable& rows, int channel)
{
    // A channel number outside the table is treated like a channel that isn't shown.
    return channel >= 0 && channel < kRowTableSize ? rows[size_t(channel)] : kNoRow;
}

int cIOPatchManager::OutputRowIndex(int channel, bool right) const
{
    const int row = Row(mOutputRows, channel);
    // Relies on AddChannelElements placing the right half directly below the left. If the table
    // holds 6 for a stereo channel, its left output is row 6 and its right output row 7. A missing
    // channel must stay kNoRow, as adding 1 to it would give row 0.
    return row == kNoRow ? kNoRow : row + (right ? 1 : 0);
}

// Translates an entry of the patch array into what a row displays. A socket source fills the
// socket type and leaves the channel type 0; a channel source does the opposite, and the tap
// handlers tell the two apart by this. An all-zero entry ends as kNoRow with both types 0.
sQtSrcInfo cIOPatchManager::SrcInfoFromPatchEntry(const cQtIOPatchDriver::sIOPatchEntry& entry, int driverIndex) const
{
    if (entry.bSocket != 0)
    {
        // For the numbered socket types the socket number is already the row in the source model.
        int index = entry.index;
        if (entry.type == tDriver::UNASSIGNED)
            index = kNoRow;
        else if (entry.type == tDriver::LOCAL)
            index = SrcSocketReverseLookUp(tDriver::LOCAL, entry.index);
        return sQtSrcInfo(index, driverIndex, entry.type, 0);
    }
    int index = kNoRow;
    switch (entry.type)
    {
        // These rows come from mOutputRows, so the output-source models must be filled before any
        // entry is translated.
        case tDriver::INPUT:
        case tDriver::MIX:
        case tDriver::FX: index = OutputRowIndex(entry.index, entry.bRight != 0); break;
        // The monitor model has a fixed order, and the index in the entry is the row.
        case tDriver::MONITOR: index = entry.index; break;
        default: break;
    }
    return sQtSrcInfo(index, driverIndex, 0, entry.type);
}

// --- rebuild -------------------------------------------------------------------

void cIOPatchManager::AddChannelElements(cIOPatchModel* model, tElementList& list, cChannel* channel, tRowTable& rows,
                                         const cQtIOPatchDriver::sIOPatchEntry* entry)
{
    // A null channel fails the cast as well, so a list may contain one without harm to the
    // rebuild.
    auto* audio = qobject_cast<cAudioChannel*>(channel);
    if (audio == nullptr || audio->uiChannelType() > cChannel::MAIN_LR)
        return;
    const int index = audio->channelIndex();
    // The caller appends `list` to an emptied model, so the current length is the row this channel
    // is about to take. For a stereo source it is the row of the left half.
    if (index >= 0 && index < kRowTableSize)
        rows[size_t(index)] = int(list.size());
    QObject* parent = model->elements();
    if (entry != nullptr)
    {
        // Destination rows: one per channel, stereo or not, showing the socket that feeds it. An
        // unassigned entry keeps kNoRow whatever number it carries.
        int socket = kNoRow;
        if (entry->type != tDriver::UNASSIGNED)
            socket = entry->type == tDriver::LOCAL ? SrcSocketReverseLookUp(tDriver::LOCAL, entry->index)
                                                   : int(entry->index);
        list.append(new cIOPatchModelAudioElement(1, audio, false, sQtSrcInfo(socket, index, entry->type, 0), parent));
        return;
    }
    // Source rows have nothing feeding them, so they carry only the channel index. The right half
    // has to follow at once, because OutputRowIndex finds it by adding 1.
    list.append(new cIOPatchModelAudioElement(0, audio, false, sQtSrcInfo(kNoRow, index, 0, 0), parent));
    if (audio->isStereo())
        list.append(new cIOPatchModelAudioElement(0, audio, true, sQtSrcInfo(), parent));
}

void cIOPatchManager::FillChannelModel(cIOPatchModel* model, const QList<cChannel*>& channels, tRowTable& rows,
                                       bool withEntries)
{
    // Emptied before the rows are counted, so that positions in the new list equal rows in the
    // model.
    model->elements()->clear();
    tElementList list;
    const cQtIOPatchDriver::sIOPatchTable& table = mPatch.tables[cQtIOPatchDriver::TABLE_CHANNELS];
    for (cChannel* channel : channels)
    {
        const cQtIOPatchDriver::sIOPatchEntry* entry = nullptr;
        if (withEntries && channel != nullptr)
        {
            const int index = channel->channelIndex();
            const bool main = channel->uiChannelType() == cChannel::MAIN_LR;
            // The main channel is accepted even if its index lies at or beyond the table's count;
            // with a count of 100, main at 110 still gets its entry, while another channel at 110
            // gets none. The limit of kEntries holds for both, as it is the size of the array.
            if (index >= 0 && index < cQtIOPatchDriver::kEntries && (index < table.count || main))
                entry = &table.entries[index];
        }
        AddChannelElements(model, list, channel, rows, entry);
    }
    model->elements()->append(list);
}

void cIOPatchManager::PopulateFromSocketModel(cIOPatchModel* model, const QString& prefix)
{
    const std::vector<sSocketModelElement>* display = DisplayModel(model);
    // An equal row count is taken to mean the list is already in place, so the elements, and what
    // a view has bound to them, survive a scene change.
    if (display == nullptr || model->Count() == int(display->size()))
        return;
    model->elements()->clear();
    tElementList list;
    const bool localSource = model->socketType() == tDriver::LOCAL && !model->Destination();
    for (const sSocketModelElement& e : *display)
    {
        // The row position can differ from the socket number, so the number is kept in the element
        // as its driver index, the value a view needs to reach the socket's parameters.
        auto* element = new cIOPatchModelElement(model->Destination(), prefix + QString::fromLatin1(e.mName), false,
                                                 false, sQtSrcInfo(kNoRow, int(e.mIndex), 0, 0), model->elements());
        if (localSource && int(e.mIndex) == kTalkSocket)
            element->setCannotBeStereo(true);
        list.append(element);
    }
    model->elements()->append(list);
}

void cIOPatchManager::PopulateMappedDstSocketModel(cIOPatchModel* model, const cQtIOPatchDriver::sIOPatchTable& table)
{
    const std::vector<sSocketModelElement>* display = DisplayModel(model);
    if (display == nullptr)
        return;
    // The table is read by socket number and not by row: an element with mIndex 20 takes
    // entries[20] wherever it stands in the grid. A socket outside the table gets the empty entry
    // and shows as unassigned.
    const auto sourceOf = [&](const sSocketModelElement& e)
    {
        const int socket = int(e.mIndex);
        const cQtIOPatchDriver::sIOPatchEntry none{};
        const bool inTable = socket >= 0 && socket < table.count && socket < cQtIOPatchDriver::kEntries;
        return SrcInfoFromPatchEntry(inTable ? table.entries[socket] : none, socket);
    };
    // With the rows already in place only their sources change, which spares the views from
    // recreating every row.
    if (model->Count() == int(display->size()))
    {
        for (int i = 0; i < model->Count(); ++i)
            model->Element(i)->SetSource(sourceOf((*display)[size_t(i)]));
        return;
    }
    model->elements()->clear();
    tElementList list;
    for (const sSocketModelElement& e : *display)
        list.append(
            new cIOPatchModelElement(1, QString::fromLatin1(e.mName), false, false, sourceOf(e), model->elements()));
    model->elements()->append(list);
}

// For the types whose row equals the socket number. Rows are never added or removed here, and
// table entries beyond the last row are not shown; USB has 32 rows for the 48 entries of its
// table.
void cIOPatchManager::PopulateDstSocketModel(cIOPatchModel* model, const cQtIOPatchDriver::sIOPatchTable& table)
{
    // A short table is logged and the update goes on; the loop is bounded by the size of the
    // array, not by the count.
    if (table.count < model->Count())
        LOG_ERROR("DstModel->count too large: %d Expected max:%d", model->Count(), int(table.count));
    for (int i = 0; i < model->Count() && i < cQtIOPatchDriver::kEntries; ++i)
        model->Element(i)->SetSource(SrcInfoFromPatchEntry(table.entries[i], i));
}

// Full rebuild from a new snapshot. The order matters: the row tables are cleared, the channel
// models refill them, the output sockets are resolved through them, and the port cards then set
// the enabled state of the finished rows.
void cIOPatchManager::ConfigChannelsSlot()
{
    // Works on a private copy, so the driver may publish another array meanwhile without this
    // rebuild mixing two states.
    mPatch = mDriver->PatchArray();
    // Without the reset, a channel that has dropped out of the configuration would keep its old
    // row, which may now belong to another channel.
    mOutputRows.fill(kNoRow);
    mInputRows.fill(kNoRow);
    const auto configured = [this](cChannel::eUIChannelType type)
    {
        const cChannelManager::tChannelList* list = mChannels->ConfiguredChannelsForUIChannelType(type);
        return list != nullptr ? list->items() : QList<cChannel*>();
    };
    const auto all = [this](cChannel::eUIChannelType type)
    {
        const cChannelManager::tChannelList* list = mChannels->GetChannelList(type);
        return list != nullptr ? list->items() : QList<cChannel*>();
    };
    const QList<cChannel*> inputs = configured(cChannel::INPUT);
    const QList<cChannel*> groups = configured(cChannel::GROUP);
    const QList<cChannel*> auxes = configured(cChannel::AUX);
    const QList<cChannel*> main{mChannels->mainLRChannel()};

    PopulateFromSocketModel(mInputSrcLocal, QString());
    // Inputs and mixes share mInputRows. That works because the table is indexed by channel, and
    // the channel's type later tells which of the two models the row belongs to.
    FillChannelModel(mInputDstInput, inputs, mInputRows, true);
    // All matrix channels are listed here, but only the configured ones under "Mix Out". The same
    // channel can thus have a different row on each side, which is why inputs and outputs keep
    // separate tables.
    FillChannelModel(mInputDstMix, groups + auxes + main + all(cChannel::MATRIX), mInputRows, true);
    FillChannelModel(mOutputSrcInput, inputs, mOutputRows, false);
    FillChannelModel(mOutputSrcMix, groups + auxes + main + configured(cChannel::MATRIX), mOutputRows, false);
    FillChannelModel(mOutputSrcFx, all(cChannel::FX_RETURN), mOutputRows, false);
    mOutputSrcMonitor->elements()->clear();
    tElementList monitor;
    // The order is fixed by the router's numbering: OutputPatch sends the row itself as the source
    // index, so moving a label would route a different signal.
    for (const char* text : {"PAFL L", "PAFL R", "Listen L", "Listen R", "Listen M", "Talkback"})
        monitor.append(new cIOPatchModelElement(0, QString::fromLatin1(text), false, false, sQtSrcInfo(),
                                                mOutputSrcMonitor->elements()));
    mOutputSrcMonitor->elements()->append(monitor);

    // From here on the sockets are resolved through mOutputRows; before the fills above, each
    // channel source would come out as unassigned.
    PopulateMappedDstSocketModel(mOutputDstLocal, mPatch.tables[cQtIOPatchDriver::TABLE_LOCAL]);
    PopulateMappedDstSocketModel(mOutputDstLu, mPatch.tables[cQtIOPatchDriver::TABLE_LU]);
    PopulateDstSocketModel(mOutputDstTovel, mPatch.tables[cQtIOPatchDriver::TABLE_TOVEL]);
    PopulateDstSocketModel(mOutputDstUSB, mPatch.tables[cQtIOPatchDriver::TABLE_USB]);
    PopulateDstSocketModel(mOutputDstIOPort, mPatch.tables[cQtIOPatchDriver::TABLE_IOPORT]);
    PopulateFromSocketModel(mTieSrcLocal, QStringLiteral("Local "));
    // Runs after the models are filled, because it sets a state on the elements and new ones would
    // otherwise miss it.
    RefreshPortCards();
    emit configChannelsSignal();
}

// Enables the rows the fitted option cards really offer and shows the card names. Without a mapper
// the rows keep their present state.
void cIOPatchManager::RefreshPortCards()
{
    const cSocketMapperObject* maps = SocketMaps();
    if (maps == nullptr)
        return;
    const sOptionPortInfo ambrex = maps->GetAmbrexPortInfo();
    const sOptionPortInfo rize = maps->GetRizeZEzedInfo();
    const auto card =
        [](const sOptionPortInfo& info, cIOPatchModel* outputs, cIOPatchModel* inputs, cIOPatchModel* tieLines)
    {
        // A port may report no name, and the subscript is then empty.
        const QString name = QString::fromLatin1(info.mName != nullptr ? info.mName : "");
        for (cIOPatchModel* model : {outputs, inputs})
        {
            model->SetSubscriptCentre(name);
            model->SetSubscriptCentreOn(info.mPortType != 0);
        }
        // Row i is tested against bit i, as these models number their rows by socket. Outputs
        // follow the sink mask; inputs and tie-line sources follow the source mask.
        for (int i = 0; i < outputs->Count(); ++i)
            outputs->Element(i)->setEnabled(MaskBit(info.mSinkMask, i));
        for (cIOPatchModel* model : {inputs, tieLines})
            for (int i = 0; i < model->Count(); ++i)
                model->Element(i)->setEnabled(MaskBit(info.mSourceMask, i));
    };
    card(ambrex, mOutputDstTovel, mInputSrcTovel, mTieSrcTovel);
    card(rize, mOutputDstIOPort, mInputSrcIOPort, mTieSrcIOPort);
    // The LU rows are usable when either port has a card for personal mixing, and the two side
    // subscripts show which one it is.
    const bool lu = ambrex.mPersonalMixing || rize.mPersonalMixing;
    for (int i = 0; i < mOutputDstLu->Count(); ++i)
        mOutputDstLu->Element(i)->setEnabled(lu);
    mOutputDstLu->SetSubscriptLeftOn(ambrex.mPersonalMixing);
    mOutputDstLu->SetSubscriptRightOn(rize.mPersonalMixing);
}

// Either card change refreshes both ports, since the LU rows depend on the two together.
void cIOPatchManager::AmbrexChangedSlot() { RefreshPortCards(); }

void cIOPatchManager::RizeZEzedChangedSlot() { RefreshPortCards(); }

// --- live updates --------------------------------------------------------------

void cIOPatchManager::InputSocketPatchedSlot(UBYTE ChIdx, UBYTE Socket, UBYTE IOPatchSocketType)
{
    cAudioChannel* channel = mChannels->GetAudioChannelByIndex(ChIdx);
    if (channel == nullptr)
        return;
    cIOPatchModel* model = nullptr;
    switch (channel->uiChannelType())
    {
        // Effects channels have no row in either input grid, so their route changes are dropped
        // without a log entry.
        case cChannel::FX_RETURN:
        case cChannel::FX_SEND: return;
        case cChannel::INPUT: model = mInputDstInput; break;
        case cChannel::AUX:
        case cChannel::GROUP:
        case cChannel::MATRIX:
        case cChannel::MAIN_LR: model = mInputDstMix; break;
        default:
            LOG_ERROR("%s %s is an unhandled channel type (%d) ", "InputSocketPatchedSlot",
                      qPrintable(channel->designator()), int(channel->uiChannelType()));
            return;
    }
    const int row = Row(mInputRows, ChIdx);
    // Not an error: a channel that isn't configured has no row, and the next rebuild reads its
    // source from the snapshot.
    if (row == kNoRow)
        return;
    cIOPatchModelElement* element = model->Element(row);
    if (element == nullptr)
    {
        LOG_ERROR("%s GridIdxY out of range (%d)", "InputSocketPatchedSlot", row);
        return;
    }
    int index = kNoRow;
    // The row must show a grid position, so a local socket is converted, while TOVEL socket 5 is
    // simply 5. Unassigned always becomes kNoRow.
    if (IOPatchSocketType != tDriver::UNASSIGNED)
        index = IOPatchSocketType == tDriver::LOCAL ? SrcSocketReverseLookUp(tDriver::LOCAL, Socket) : int(Socket);
    element->SetSource(sQtSrcInfo(index, ChIdx, IOPatchSocketType, 0));
}

void cIOPatchManager::OutputSocketPatchedSlot(UBYTE ChIdx, UBYTE Socket, UBYTE SocketType, UBYTE ChannelType,
                                              bool bAssign, bool bRight)
{
    // Socket type 0 is a channel's insert return, which the Insert tab shows:
    // no output socket row stands for it.
    if (SocketType == tDriver::UNASSIGNED)
        return;
    const bool channelOutput =
        ChannelType == tDriver::INPUT || ChannelType == tDriver::MIX || ChannelType == tDriver::FX;
    // Only channel outputs are checked, because a monitor source has a row number and not a
    // channel index in ChIdx.
    if (channelOutput && mChannels->GetAudioChannelByIndex(ChIdx) == nullptr)
    {
        LOG_ERROR("%s %s - Ch:%d-%s -> Socket:%d", "OutputSocketPatchedSlot", SocketTypeName(SocketType), int(ChIdx),
                  bRight ? "R" : "L", int(Socket));
        return;
    }
    OutputSocketPatched(ChIdx, Socket, SocketType, ChannelType, bRight);
}

void cIOPatchManager::OutputSocketPatched(UBYTE chIdx, UBYTE socket, UBYTE socketType, UBYTE channelType, bool right)
{
    cIOPatchModel* model = OutputDstModel(socketType);
    if (model == nullptr)
    {
        LOG_ERROR("%s unimplemented socket type:%d", "OutputSocketPatched", int(socketType));
        return;
    }
    // The router names a socket, the model wants a row: LU socket 25 is row 5.
    cIOPatchModelElement* element = model->Element(DstSocketReverseLookUp(socketType, socket));
    if (element == nullptr)
    {
        LOG_ERROR("%s socket %d out of range for type:%d", "OutputSocketPatched", int(socket), int(socketType));
        return;
    }
    // Stays kNoRow for a channel type of NONE and for a channel that has no source row, and the
    // socket then shows as unpatched.
    int index = kNoRow;
    if (channelType == tDriver::INPUT || channelType == tDriver::MIX || channelType == tDriver::FX)
        index = OutputRowIndex(chIdx, right);
    else if (channelType == tDriver::MONITOR)
        index = chIdx;
    // The driver index is carried over, since it names the socket of this row and a change of
    // source must not alter it.
    element->SetSource(sQtSrcInfo(index, element->source().driverIndex(), 0, channelType));
}

void cIOPatchManager::TieLinePatchedSlot(UBYTE SrcIndex, UBYTE SrcSocketType, UBYTE DstIndex, UBYTE DstSocketType, bool)
{
    // A socket feeding a channel's insert return (socket type 0) is no tie
    // line: the Insert tab shows it.
    if (DstSocketType == tDriver::UNASSIGNED)
        return;
    cIOPatchModel* model = OutputDstModel(DstSocketType);
    if (model == nullptr)
    {
        LOG_ERROR("%s unimplemented SocketType DstSocketType:%d", "TieLinePatchedSlot", int(DstSocketType));
        return;
    }
    const int position = DstSocketReverseLookUp(DstSocketType, DstIndex);
    cIOPatchModelElement* element = model->Element(position);
    if (element == nullptr)
    {
        LOG_ERROR("%s GuiDstIndex %d out of range for DstSocketType:%d", "TieLinePatchedSlot", position,
                  int(DstSocketType));
        return;
    }
    // The source type alone decides whether the row is empty; the unnamed flag is not consulted.
    int index = kNoRow;
    if (SrcSocketType != tDriver::UNASSIGNED)
        index = SrcSocketType == tDriver::LOCAL ? SrcSocketReverseLookUp(tDriver::LOCAL, SrcIndex) : int(SrcIndex);
    element->SetSource(sQtSrcInfo(index, element->source().driverIndex(), SrcSocketType, 0));
}

// --- taps ----------------------------------------------------------------------

void cIOPatchManager::setInputPatch(int x, int y, cQtIOPatchDriver::eIOPatchSocketType SocketType,
                                    cQtIOPatchDriver::eIOPatchChannelType ChannelType, bool ForceAssign)
{
    InputPatch(x, y, SocketType, ChannelType, ForceAssign);
}

// Takes plain ints where setInputPatch takes the enums. Both end in InputPatch, which rejects
// types it has no model for.
void cIOPatchManager::setInputPatchQml(int x, int y, int SocketType, int ChannelType, bool ForceAssign)
{
    InputPatch(x, y, SocketType, ChannelType, ForceAssign);
}

void cIOPatchManager::setOutputPatch(int x, int y, cQtIOPatchDriver::eIOPatchSocketType SocketType,
                                     cQtIOPatchDriver::eIOPatchChannelType ChannelType, bool ForceAssign)
{
    OutputPatch(x, y, SocketType, ChannelType, ForceAssign);
}

void cIOPatchManager::setOutputPatchQml(int x, int y, int SocketType, int ChannelType, bool ForceAssign)
{
    OutputPatch(x, y, SocketType, ChannelType, ForceAssign);
}

void cIOPatchManager::setTieLine(int x, int y, cQtIOPatchDriver::eIOPatchSocketType DstSocketType,
                                 cQtIOPatchDriver::eIOPatchSocketType SrcSocketType, bool ForceAssign)
{
    TieLine(x, y, DstSocketType, SrcSocketType, ForceAssign);
}

// The third argument is the destination socket type and the fourth the source socket type, despite
// the name ChannelType.
void cIOPatchManager::setTieLineQml(int x, int y, int SocketType, int ChannelType, bool ForceAssign)
{
    TieLine(x, y, SocketType, ChannelType, ForceAssign);
}

// x: the socket's grid index in the input-socket model of the socket type;
// y: the row in "Input Channel" or "Mix Ext In".  A stereo channel takes the
// even socket of the pair; the router fills the right half.
void cIOPatchManager::InputPatch(int x, int y, int socketType, int channelType, bool force)
{
    if (x < 0 || y < 0)
    {
        LOG_ERROR("%s x:y can't be negative! %d:%d", "setInputPatch", x, y);
        return;
    }
    cIOPatchModel* channels = nullptr;
    if (channelType == tDriver::INPUT)
        channels = mInputDstInput;
    else if (channelType == tDriver::MIX)
        channels = mInputDstMix;
    else
    {
        LOG_ERROR("%s Unsupported ChannelType:%d", "setInputPatch", channelType);
        return;
    }
    cIOPatchModel* sockets = InputSrcModel(socketType);
    if (sockets == nullptr)
    {
        LOG_ERROR("%s unhandled SocketType: %d", "setInputPatch", socketType);
        return;
    }
    // Also turns away taps made before the first rebuild, when the channel models are still empty.
    if (x >= sockets->Count() || y >= channels->Count())
    {
        LOG_ERROR("%s %d:%d Coordinate out of range Max = %d:%d", "setInputPatch", x, y, sockets->Count() - 1,
                  channels->Count() - 1);
        return;
    }
    auto* element = qobject_cast<cIOPatchModelAudioElement*>(channels->Element(y));
    if (element == nullptr)
        return;
    // Clearing the lowest bit moves a tap on grid position 7 to 6, so both sockets of a pair mean
    // the same patch.
    if (element->isStereo())
        x &= ~1;
    const sQtSrcInfo current = element->source();
    // A tap on the patch already shown removes it, unless `force` is set. If a stereo channel
    // shows local position 6, a tap on 7 becomes 6, matches and disconnects; a tap on 8 assigns.
    const bool assign = current.index() == kNoRow || current.index() != x ||
                        (current.socketType() != 0 && current.socketType() != socketType) || force;
    const int channel = element->Channel()->channelIndex();
    // The row changes before the router has answered, so the tap is visible at once; the driver's
    // signal later writes the row again through InputSocketPatchedSlot.
    element->SetSource(sQtSrcInfo(assign ? x : kNoRow, channel, socketType, 0));
    const ULONG type = assign ? cQtIOPatchDriver::SocketRoutingTypeFromPatchSocketType(false, eSocket(socketType)) : 0;
    // Type in the upper half, number in the lower. The cast to UWORD keeps a number from spilling
    // into the type. The sink of channel 5 is 32 << 16 | 5, or 0x200005.
    mDriver->QueuePatch(type << 16 | ULONG(UWORD(SrcSocketLookUp(socketType, x))),
                        ULONG(kChannelSourceSink) << 16 | ULONG(UWORD(channel)));
}

// Checks shared by the output and tie-line taps; `function` names the caller in the log. Only
// negative coordinates are logged here; a wrong type or a position without a row just returns
// null, and the tap is dropped.
cIOPatchModelElement* cIOPatchManager::TappedOutputSocket(int x, int y, int socketType, const char* function) const
{
    if (x < 0 || y < 0)
    {
        LOG_ERROR("%s x:y can't be negative! %d:%d", function, x, y);
        return nullptr;
    }
    cIOPatchModel* sockets = ValidSocketType(socketType) ? OutputDstModel(socketType) : nullptr;
    return sockets != nullptr ? sockets->Element(x) : nullptr;
}

// x: the output socket's grid index; y: the row in the output-source model
// of the channel type.
void cIOPatchManager::OutputPatch(int x, int y, int socketType, int channelType, bool force)
{
    cIOPatchModelElement* socket = TappedOutputSocket(x, y, socketType, "setOutputPatch");
    if (socket == nullptr)
        return;
    cIOPatchModel* sources = OutputSrcModel(channelType);
    cIOPatchModelElement* row = sources != nullptr ? sources->Element(y) : nullptr;
    if (row == nullptr)
    {
        LOG_ERROR("%s No IOPatchModelElement found at index:%d ChannelType:%d", "setOutputPatch", y, channelType);
        return;
    }
    // These defaults are the monitor case: the row is the source index under one routing type for
    // all monitor signals.
    UWORD srcIndex = UWORD(y);
    UBYTE srcType = ROUTING_TYPE_SOURCE_PAFL_L;
    if (channelType != tDriver::MONITOR)
    {
        auto* audio = qobject_cast<cIOPatchModelAudioElement*>(row);
        if (audio == nullptr)
        {
            LOG_ERROR("%s No IOPatchModelAudioElement found at index:%d", "setOutputPatch", y);
            return;
        }
        const int channel = audio->Channel()->channelIndex();
        if (channelType == tDriver::FX)
        {
            // The router counts effects returns from 0, not by channel index, so the third one is
            // sent as 2.
            srcIndex = UWORD(channel - kFirstFXReturnChannel);
            srcType = audio->isRight() ? ROUTING_TYPE_SOURCE_FX_R : ROUTING_TYPE_SOURCE_FX_L;
        }
        else
        {
            srcIndex = UWORD(channel);
            // Input and mix channels use the same pair of routing types and differ only in the
            // channel index.
            srcType = audio->isRight() ? ROUTING_TYPE_SOURCE_INPUT_DIRECT_R : ROUTING_TYPE_SOURCE_INPUT_DIRECT_L;
        }
    }
    const sQtSrcInfo current = socket->source();
    // The same toggle as for inputs. Left and right are separate rows, so tapping the right half
    // while the left is patched assigns the right. A socket now fed by a tie line has a socket
    // type and is assigned anew.
    const bool assign = current.index() == kNoRow || current.index() != y || current.socketType() != 0 ||
                        current.channelType() != channelType || force;
    // On a disconnect the channel type remains but the index is kNoRow, which is enough for the
    // next tap to count as an assignment.
    socket->SetSource(sQtSrcInfo(assign ? y : kNoRow, current.driverIndex(), 0, channelType));
    const ULONG sinkType = cQtIOPatchDriver::SocketRoutingTypeFromPatchSocketType(true, eSocket(socketType));
    // Source type 0 is what disconnects; the index below it is still sent. The sink must be a
    // socket number, hence the look-up from the grid position.
    mDriver->QueuePatch(ULONG(assign ? srcType : 0) << 16 | srcIndex,
                        sinkType << 16 | ULONG(UWORD(DstSocketLookUp(socketType, x))));
}

// x: the output socket's grid index; y: the input socket's grid index in the
// tie-line source model of the source socket type.
void cIOPatchManager::TieLine(int x, int y, int dstSocketType, int srcSocketType, bool force)
{
    cIOPatchModelElement* socket = TappedOutputSocket(x, y, dstSocketType, "setTieLine");
    if (socket == nullptr)
        return;
    cIOPatchModel* sources = TieLineSrcModel(srcSocketType);
    if (sources == nullptr || sources->Element(y) == nullptr)
    {
        LOG_ERROR("%s No IOPatchModelElement found at index:%d", "setTieLine", y);
        return;
    }
    const sQtSrcInfo current = socket->source();
    // A nonzero channel type means a channel feeds the socket now. Its index counts rows of
    // another model, so an equal number must not pass for the same patch.
    const bool assign = current.index() == kNoRow || current.index() != y || current.channelType() != 0 ||
                        current.socketType() != srcSocketType || force;
    socket->SetSource(sQtSrcInfo(assign ? y : kNoRow, current.driverIndex(), srcSocketType, 0));
    // Stays all zero for a disconnect, which gives the routing type 0 that QueuePatch expects in
    // that case.
    ULONG source = 0;
    if (assign)
        source = ULONG(cQtIOPatchDriver::SocketRoutingTypeFromPatchSocketType(false, eSocket(srcSocketType))) << 16 |
                 ULONG(UWORD(SrcSocketLookUp(srcSocketType, y)));
    const ULONG sinkType = cQtIOPatchDriver::SocketRoutingTypeFromPatchSocketType(true, eSocket(dstSocketType));
    mDriver->QueuePatch(source, sinkType << 16 | ULONG(UWORD(DstSocketLookUp(dstSocketType, x))));
}
