/*
 * Edits soft rotary assignments in a working copy and writes each stored assignment as text on its
 * strip. The driver's records fill the buffer, the cache starts as a copy of it, and the change
 * methods write cache bytes, move the shown pickers and recompute the modified flags. applyCache
 * sends the differences and puts the cache back, so an edit reaches the buffer only when the
 * driver reports it. Byte 0 of a record selects its pickers through PickersOfType, for the editor
 * and the legends alike. The pickers must exist before the first buffer update, which refills them
 * and reads legend texts from them.
 */
#include "channels/softrotary/softrotarymanager.h"

#include <cstring>

#include "channels/softrotary/channelmenuitems.h"
#include "channels/strips/channelmanager.h"
#include "channels/strips/softchannels.h"
#include "channels/strips/stringcontainer.h"
#include "mirror/recipients/surface/softrotaryrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace
{
enum eSoftRotaryType
{
    TYPE_UNASSIGNED = 0,
    TYPE_MAIN_LEVEL_FADER = 1,
    TYPE_DCA_LEVEL_FADER = 2,
    TYPE_SEND_LEVEL_FADER = 3,
    TYPE_PAN = 4,
    TYPE_GATE = 5,
    TYPE_COMPRESSOR = 6,
    TYPE_PREAMP = 7,
    TYPE_HPF_FREQUENCY = 8,
    TYPE_PEQ_BAND = 9,
    TYPE_AMM_PRIORITY = 10,
    TYPE_PREAMP_MODEL = 11,
    TYPE_MIDI_CC_ABSOLUTE = 12,
    TYPE_MIDI_CC_RELATIVE = 13,
    TYPE_FX_PARAM = 14,
    TYPE_MIDI_PROGRAM_CHANGE = 15,
    TYPE_PAFL_LISTEN_LEVEL = 16,
};

// Bytes of the assignment.
constexpr int kType = 0;

// Main LR's global channel index; the first aux mix's mix number.
constexpr UBYTE kMainLRIndex = 104;
constexpr UBYTE kFirstAuxMix = 16;

// The type picker's order of type numbers.
constexpr int kTypeMenuOrder[cSoftRotaryManager::kNumTypes] = {0,  10, 6,  2, 14, 5,  8, 1, 12,
                                                               13, 15, 16, 4, 9,  11, 7, 3};

// Controllers the MIDI controller picker leaves out (data entry and the
// (N)RPN numbers).
bool IsSkippedController(int k) { return k == 6 || k == 38 || (k >= 96 && k <= 99); }

// Note 60 becomes "C4 (60)": 60 % 12 = 0 picks C, and 60 / 12 - 1 = 4 is the octave. The range
// ends are "C-1 (0)" and "G9 (127)". n must not be negative, as it indexes the name table.
QString NoteName(int n)
{
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return QString::asprintf("%s%d (%u)", kNames[n % 12], n / 12 - 1, unsigned(n));
}

UBYTE& Byte(sNVSoftRotary& record, int i) { return record.assignment[i]; }
UBYTE Byte(const sNVSoftRotary& record, int i) { return record.assignment[i]; }
}  // namespace

// Compares the whole assignment array byte for byte, not just the type and its three parameters.
// Both the modified flags and the choice of records to send rest on this test.
bool cSoftRotaryManager::SameAssignment(const sNVSoftRotary& a, const sNVSoftRotary& b)
{
    return std::memcmp(a.assignment, b.assignment, sizeof a.assignment) == 0;
}

cSoftRotaryManager::cSoftRotaryManager(cChannelManager* channelManager, QObject* sceneManager, QObject* parent)
    : QObject(parent), mChannelManager(channelManager)
{
    Q_UNUSED(sceneManager);
    {
        cCMNetLocker lock;
        mDriver = new cQtSoftRotaryDriver(CMNET_OBJ_SCAN_ON_DEMAND);
    }
    connect(mDriver, &cQtSoftRotaryDriver::SoftRotaryBufferChangedSignal, this,
            &cSoftRotaryManager::UpdateSoftRotaryBufferSlot);
    connect(mDriver, &cQtSoftRotaryDriver::SoftRotaryChangedSignal, this,
            &cSoftRotaryManager::UpdateSoftRotaryValueSlot);

    // The fixed pickers come first because Pickers() returns them in creation order. Both sets
    // must exist before UpdateSoftRotaryBufferSlot, which refills the channel pickers through
    // their pointers.
    BuildFixedPickers();
    CreateChannelPickers();

    UpdateSoftRotaryBufferSlot();
    mCacheModified = false;
}

cSoftRotaryManager::~cSoftRotaryManager()
{
    // The gate and compressor channel picker lists items the send fader
    // channel picker owns; let go of them before either goes.
    mGateCompParam2Model->items()->clear();
    // The driver was given no parent, so it is deleted by hand. The pickers are children of this
    // object and go later, in the QObject destructor, after the locker has been released.
    cCMNetLocker lock;
    delete mDriver;
    mDriver = nullptr;
}

cMenuModel* cSoftRotaryManager::NewPicker(const QString& name)
{
    auto* picker = new cMenuModel(name, this);
    mPickers.append(picker);
    return picker;
}

cMenuModel* cSoftRotaryManager::NewPicker(const QString& name, const QList<sMenuEntry>& entries)
{
    auto* picker = new cMenuModel(name, entries, this);
    mPickers.append(picker);
    return picker;
}

QList<cMenuModel*> cSoftRotaryManager::Pickers() const { return mPickers; }

void cSoftRotaryManager::BuildFixedPickers()
{
    // Rows and type numbers differ here: row 1 holds type 10 and row 7 holds type 1.
    QList<sMenuEntry> types;
    for (int type : kTypeMenuOrder)
        types.append({QString::fromLatin1(cSoftRotaryRecipient::SoftRotaryTypeStringFromType(type)), 0, type});
    mSoftRotaryTypeModel = NewPicker(QStringLiteral("SoftRotaryTypeModel"), types);

    auto entries = [](std::initializer_list<std::pair<const char*, int>> list)
    {
        QList<sMenuEntry> out;
        for (const auto& [text, value] : list)
            out.append({QString::fromLatin1(text), 0, value});
        return out;
    };
    // The second number of a pair is what gets stored, whatever its row: Hold sits at row 3 with
    // value 4, Release at row 4 with value 3.
    mGateModel = NewPicker(QStringLiteral("GateMenuModel"),
                           entries({{"Threshold", 0}, {"Depth", 1}, {"Attack", 2}, {"Hold", 4}, {"Release", 3}}));
    mCompModel = NewPicker(QStringLiteral("CompMenuModel"),
                           entries({{"Threshold", 0}, {"Ratio", 1}, {"Gain", 2}, {"Attack", 3}, {"Release", 4}}));
    mPreampModel = NewPicker(QStringLiteral("PreampMenuModel"), entries({{"Gain", 0}, {"Trim", 1}}));
    mPEQBandModel = NewPicker(QStringLiteral("PEQBandModel"), entries({{"LF", 0}, {"LM", 1}, {"HM", 2}, {"HF", 3}}));
    mPreampModelParamModel = NewPicker(QStringLiteral("PEQBandModel"), entries({{"Fine Adj.", 0}, {"Level", 1}}));
    mFXParam1Model = NewPicker(QStringLiteral("FXParam1Model"), entries({{"Time", 0}, {"Amount", 1}}));
    QList<sMenuEntry> fxUnits;
    for (int u = 1; u <= 8; ++u)
        fxUnits.append({QString::asprintf("FX%u", unsigned(u)), 0, u - 1});
    mFXParam2Model = NewPicker(QStringLiteral("FXParam2Model"), fxUnits);
    mKeyFunctionMutePafl =
        NewPicker(QStringLiteral("KeyFunctionMutePafl"), entries({{"Unassigned", 0}, {"Mute", 1}, {"PAFL", 2}}));
    mKeyFunctionSendFader =
        NewPicker(QStringLiteral("KeyFunctionSendFader"), entries({{"Unassigned", 0}, {"Assign", 1}}));
    mKeyFunctionPan = NewPicker(QStringLiteral("KeyFunctionPan"), entries({{"Unassigned", 0}, {"Center", 1}}));
    mKeyFunctionGateComp = NewPicker(QStringLiteral("KeyFunctionGateComp"), entries({{"Unassigned", 0}, {"In", 1}}));
    mKeyFunctionPre = NewPicker(QStringLiteral("KeyFunctionPre"), entries({{"Unassigned", 0}, {"Pad", 1}, {"Pol", 2}}));
    mKeyFunctionFX = NewPicker(
        QStringLiteral("KeyFunctionFX"),
        entries({{"Unassigned", 0}, {"Tap Tempo", 1}, {"Mute Send", 2}, {"Mute Return", 3}, {"Insert In", 4}}));
    mKeyFunctionProg = NewPicker(QStringLiteral("KeyFunctionProg"), entries({{"Sends Midi", 0}}));
    mKeyFunctionAMM = NewPicker(QStringLiteral("KeyFunctionAMM"), entries({{"Unassigned", 0}, {"On", 1}}));
    // The extra first row moves every note down by one, so note 60 is at row 61. Its value 255
    // lies outside the notes' 0 to 127 and cannot clash with one.
    QList<sMenuEntry> notes{{QStringLiteral("Unassigned"), 0, 255}};
    for (int n = 0; n < 128; ++n)
        notes.append({NoteName(n), 0, n});
    mMIDINotesModel = NewPicker(QStringLiteral("MIDINotesModel"), notes);
    QList<sMenuEntry> controllers;
    // Leaving out controllers shifts the later rows: CC 7 is at row 6 and CC 39 at row 37. A row
    // must therefore go through ValueOfRow before it is stored.
    for (int k = 0; k < 128; ++k)
        if (!IsSkippedController(k))
            controllers.append({QString::asprintf("CC %u", unsigned(k)), 0, k});
    mMIDIParam2Model = NewPicker(QStringLiteral("MIDIParam2Model"), controllers);
}

// Creates these pickers empty. RebuildValueModels fills them and keeps the same model objects at
// every refill, so pointers handed out by PickersOfType stay valid for the manager's lifetime.
void cSoftRotaryManager::CreateChannelPickers()
{
    mMainFaderChannelsModel = NewPicker(QStringLiteral("MainFaderChannelsModel"));
    mSendFaderChannelsModel = NewPicker(QStringLiteral("SendFaderChannelsModel"));
    mMidiChannelsModel = NewPicker(QStringLiteral("MidiChannelsModel"));
    mHPFChannelsModel = NewPicker(QStringLiteral("HPFChannelsModel"));
    mAMMPriorityParam1ChannelModel = NewPicker(QStringLiteral("AMMPriorityParam1ChannelModel"));
    mChDCAModel = NewPicker(QStringLiteral("ChDCAModel"));
    mSendLevelParam2Model = NewPicker(QStringLiteral("SendLevelParam2Model"));
    mGateCompParam2Model = NewPicker(QStringLiteral("GateCompParam2Model"));
    mParam2PanChModel = NewPicker(QStringLiteral("PanParam2Model"));
    mPreampParam2Model = NewPicker(QStringLiteral("PreampParam2Model"));
    mPEQBandParam2Model = NewPicker(QStringLiteral("PEQBandParam2Model"));
    mPreampModelParam2ChannelModel = NewPicker(QStringLiteral("PreampModelParam2ChannelModel"));
}

// Parameter p of a record belongs to the picker at index p - 1. Several types share a picker: send
// level and pan have the same subtype picker, and gate, compressor, HPF and preamp model the same
// key function picker. Types 0 and 16 and unknown numbers get three null pointers.
std::array<cMenuModel*, 3> cSoftRotaryManager::PickersOfType(int type) const
{
    switch (type)
    {
        case TYPE_MAIN_LEVEL_FADER: return {mMainFaderChannelsModel, nullptr, mKeyFunctionMutePafl};
        case TYPE_DCA_LEVEL_FADER: return {mChDCAModel, nullptr, mKeyFunctionMutePafl};
        case TYPE_SEND_LEVEL_FADER: return {mSendFaderChannelsModel, mSendLevelParam2Model, mKeyFunctionSendFader};
        case TYPE_PAN: return {mSendFaderChannelsModel, mParam2PanChModel, mKeyFunctionPan};
        case TYPE_GATE: return {mGateModel, mGateCompParam2Model, mKeyFunctionGateComp};
        case TYPE_COMPRESSOR: return {mCompModel, mGateCompParam2Model, mKeyFunctionGateComp};
        case TYPE_PREAMP: return {mPreampModel, mPreampParam2Model, mKeyFunctionPre};
        case TYPE_HPF_FREQUENCY: return {mHPFChannelsModel, nullptr, mKeyFunctionGateComp};
        case TYPE_PEQ_BAND: return {mPEQBandModel, mPEQBandParam2Model, nullptr};
        case TYPE_AMM_PRIORITY: return {mAMMPriorityParam1ChannelModel, nullptr, mKeyFunctionAMM};
        case TYPE_PREAMP_MODEL: return {mPreampModelParamModel, mPreampModelParam2ChannelModel, mKeyFunctionGateComp};
        case TYPE_MIDI_CC_ABSOLUTE:
        case TYPE_MIDI_CC_RELATIVE: return {mMidiChannelsModel, mMIDIParam2Model, mMIDINotesModel};
        case TYPE_FX_PARAM: return {mFXParam1Model, mFXParam2Model, mKeyFunctionFX};
        case TYPE_MIDI_PROGRAM_CHANGE: return {mMidiChannelsModel, nullptr, mKeyFunctionProg};
        default: return {nullptr, nullptr, nullptr};
    }
}

// --- buffer and cache ----------------------------------------------------

void cSoftRotaryManager::UpdateSoftRotaryBufferSlot()
{
    // The order matters. The cache is copied before cacheReset so that listeners find the new
    // records, and the pickers are refilled before the legends because the legend text comes from
    // picker rows. The refresh is forced since buffer and cache are equal by now and a comparison
    // would find no changed line.
    mDriver->GetSoftRotaries(mSoftRotaryBuffer);
    CopyBufferToCache();
    emit cacheReset();
    ClearModifiedFlags();
    SetCacheModified(false);
    RebuildValueModels();
    for (int i = 0; i < kNumSoftRotaries; ++i)
        UpdateSoftRotaryChannel(UBYTE(i), true);
}

void cSoftRotaryManager::UpdateSoftRotaryValueSlot(UBYTE Index, sNVSoftRotary SoftRotary)
{
    if (Index >= kNumSoftRotaries)
        return;
    mSoftRotaryBuffer[Index] = SoftRotary;
    // Runs before the copy: the legend refresh finds changed lines by comparing the stored record
    // with the cache, and after CopyBufferToCache the two would be equal.
    UpdateSoftRotaryChannel(Index, false);
    CopyBufferToCache();
    emit cacheReset();
    ClearModifiedFlags();
    SetCacheModified(false);
}

// Drops the pending edits. The legends need no refresh, since they describe the buffer, which does
// not change here.
void cSoftRotaryManager::resetCache()
{
    CopyBufferToCache();
    emit cacheReset();
    ClearModifiedFlags();
    SetCacheModified(false);
}

void cSoftRotaryManager::applyCache()
{
    QList<sSoftRotaryEdit> edits;
    for (int i = 0; i < kNumSoftRotaries; ++i)
    {
        if (SameAssignment(mSoftRotaryCache[i], mSoftRotaryBuffer[i]))
            continue;
        edits.append(sSoftRotaryEdit{mSoftRotaryCache[i], UBYTE(i)});
        // The edit carries the new record while the cache returns to the old one, so that
        // UpdateSoftRotaryChannel can see the difference when the driver reports the change. With
        // param1 stored as 104 and edited to 5, the cache goes back to 104, and a report with 5
        // rewrites that line.
        mSoftRotaryCache[i] = mSoftRotaryBuffer[i];
    }
    SetCacheModified(false);
    mDriver->PushSoftRotaryEdits(edits);
}

void cSoftRotaryManager::CopyBufferToCache()
{
    std::copy(std::begin(mSoftRotaryBuffer), std::end(mSoftRotaryBuffer), std::begin(mSoftRotaryCache));
}

void cSoftRotaryManager::ClearModifiedFlags()
{
    for (int i = 0; i < kNumSoftRotaries; ++i)
        if (cSoftRotaryChannel* channel = Channel(i))
            channel->setIsModified(false);
}

void cSoftRotaryManager::SetCacheModified(bool modified)
{
    if (modified == mCacheModified)
        return;
    mCacheModified = modified;
    emit cacheModifiedChanged();
}

// Compares instead of just setting the flags, so an edit that returns a byte to its stored value
// clears the mark again. The loop is needed for the shared flag because other rotaries may still
// differ; it stops at the first difference.
void cSoftRotaryManager::UpdateModifiedFlags(UBYTE softRotary)
{
    if (cSoftRotaryChannel* channel = Channel(softRotary))
        channel->setIsModified(!SameAssignment(mSoftRotaryCache[softRotary], mSoftRotaryBuffer[softRotary]));
    bool any = false;
    for (int i = 0; i < kNumSoftRotaries && !any; ++i)
        any = !SameAssignment(mSoftRotaryCache[i], mSoftRotaryBuffer[i]);
    SetCacheModified(any);
}

// Null when there is no channel manager, no soft rotary list, or the entry is not a
// cSoftRotaryChannel; callers test for it.
cSoftRotaryChannel* cSoftRotaryManager::Channel(int index) const
{
    if (mChannelManager == nullptr || mChannelManager->softRotaryChannels() == nullptr)
        return nullptr;
    return qobject_cast<cSoftRotaryChannel*>(mChannelManager->softRotaryChannels()->get(index));
}

// --- editing ---------------------------------------------------------------

sNVSoftRotary cSoftRotaryManager::UpdateDefaults(UBYTE type) const
{
    // Every byte not set below stays 0, including the type byte, which changeType writes itself.
    sNVSoftRotary defaults{};
    if (type == TYPE_MAIN_LEVEL_FADER)
        Byte(defaults, 1) = kMainLRIndex;
    else if (type == TYPE_SEND_LEVEL_FADER)
        Byte(defaults, 2) = kFirstAuxMix;
    else if (type == TYPE_PEQ_BAND)
        Byte(defaults, 2) = UBYTE(kCurrentSelection);
    else if (type == TYPE_PAN)
    {
        // Row 0 is the Current Mix item, so row 1 is the first stereo mix listed, with aux mixes
        // ahead of main LR. With fewer than two rows param2 stays 0.
        if (mParam2PanChModel->items()->count() >= 2)
            Byte(defaults, 2) = UBYTE(mParam2PanChModel->ItemAt(1)->value());
        else
            LOG_ERROR("Invalid state to UpdateDefaults for mParam2PanChModel");
    }
    return defaults;
}

void cSoftRotaryManager::changeTypeByMenuIndex(UBYTE softRotaryChannel, UBYTE row)
{
    UBYTE type = 0;
    if (softRotaryChannel >= kNumSoftRotaries || !ValueOfRow(mSoftRotaryTypeModel, row, type))
        return;
    changeType(softRotaryChannel, type);
}

void cSoftRotaryManager::changeType(UBYTE softRotaryChannel, UBYTE softRotaryType)
{
    if (softRotaryChannel >= kNumSoftRotaries)
        return;
    // Choosing the current type again returns early and keeps its parameters. A new type replaces
    // all three, since a byte means something else under another type: param2 is a channel for a
    // gate but a controller number for a MIDI CC.
    sNVSoftRotary& cached = mSoftRotaryCache[softRotaryChannel];
    if (Byte(cached, kType) == softRotaryType)
        return;
    const sNVSoftRotary defaults = UpdateDefaults(softRotaryType);
    Byte(cached, kType) = softRotaryType;
    for (int p = 1; p <= 3; ++p)
        Byte(cached, p) = Byte(defaults, p);
    ShowPickers(softRotaryChannel);
    UpdateModifiedFlags(softRotaryChannel);
}

void cSoftRotaryManager::changeSubTypeByMenuIndex(UBYTE softRotaryChannel, UBYTE row)
{
    if (softRotaryChannel >= kNumSoftRotaries)
        return;
    // The picker is null until ShowPickers has run, and for types without a subtype, such as
    // unassigned.
    if (mSoftRotarySubtypeModel == nullptr)
    {
        LOG_ERROR("cSoftRotaryManager::changeSubtypeByMenuIndex() - mSoftRotarySubtypeModel IS NULL");
        return;
    }
    UBYTE value = 0;
    if (ValueOfRow(mSoftRotarySubtypeModel, row, value))
        changeSubtype(softRotaryChannel, value);
}

void cSoftRotaryManager::changeSubtype(UBYTE softRotaryChannel, UBYTE softRotarySubtype)
{
    ChangeParam(softRotaryChannel, 1, softRotarySubtype, mSoftRotarySubtypeModel);
}

void cSoftRotaryManager::changeValueByMenuIndex(UBYTE softRotaryChannel, UBYTE row)
{
    if (softRotaryChannel >= kNumSoftRotaries)
        return;
    if (mSoftRotaryValueModel == nullptr)
    {
        LOG_ERROR("cSoftRotaryManager::changeValueByMenuIndex() - mSoftRotaryValueModel IS NULL");
        return;
    }
    UBYTE value = 0;
    if (ValueOfRow(mSoftRotaryValueModel, row, value))
        changeValue(softRotaryChannel, value);
}

void cSoftRotaryManager::changeValue(UBYTE softRotaryChannel, UBYTE value)
{
    ChangeParam(softRotaryChannel, 2, value, mSoftRotaryValueModel);
}

void cSoftRotaryManager::changeKeyFuncByMenuIndex(UBYTE softRotaryChannel, UBYTE row)
{
    if (softRotaryChannel >= kNumSoftRotaries)
        return;
    if (mSoftRotaryKeyFunctionModel == nullptr)
    {
        LOG_ERROR("cSoftRotaryManager::changeKeyFuncByMenuIndex() - mSoftRotaryKeyFunctionModel IS NULL");
        return;
    }
    UBYTE value = 0;
    if (ValueOfRow(mSoftRotaryKeyFunctionModel, row, value))
        changeKeyFunc(softRotaryChannel, value);
}

void cSoftRotaryManager::changeKeyFunc(UBYTE softRotaryChannel, UBYTE softRotaryKeyFunc)
{
    ChangeParam(softRotaryChannel, 3, softRotaryKeyFunc, mSoftRotaryKeyFunctionModel);
}

// The picker passed in is the one on show, which ShowPickers chose for the rotary it last handled.
// softRotary should name that same rotary, or the picker's row and the cached record describe
// different slots.
void cSoftRotaryManager::ChangeParam(UBYTE softRotary, int param, UBYTE value, cMenuModel* picker)
{
    if (softRotary >= kNumSoftRotaries)
        return;
    Byte(mSoftRotaryCache[softRotary], param) = value;
    if (picker != nullptr)
        picker->setCurrentIndex(picker->indexForValue(value));
    UpdateModifiedFlags(softRotary);
}

// Leaves value untouched when it returns false. The item's int is cut to a byte, so picker values
// must lie in 0 to 255; kCurrentSelection is the top of that range.
bool cSoftRotaryManager::ValueOfRow(const cMenuModel* picker, int row, UBYTE& value)
{
    if (picker == nullptr || row < 0 || row >= picker->items()->count())
        return false;
    value = UBYTE(picker->ItemAt(row)->value());
    return true;
}

void cSoftRotaryManager::selectSoftRotary(UBYTE softRotary)
{
    if (softRotary >= kNumSoftRotaries)
        return;
    ShowPickers(softRotary);
}

// Stores the pointer before emitting, so the property getter already returns the new picker when a
// listener reads it. An unchanged picker emits nothing: going from send level to pan keeps the
// subtype picker and signals only the value and key function.
void cSoftRotaryManager::SetCurrentPicker(cMenuModel*& field, cMenuModel* picker, void (cSoftRotaryManager::*notify)())
{
    if (field == picker)
        return;
    field = picker;
    (this->*notify)();
}

void cSoftRotaryManager::ShowPickers(UBYTE softRotary)
{
    const sNVSoftRotary& cached = mSoftRotaryCache[softRotary];
    mSoftRotaryTypeModel->setCurrentIndex(mSoftRotaryTypeModel->indexForValue(Byte(cached, kType)));
    const std::array<cMenuModel*, 3> pickers = PickersOfType(Byte(cached, kType));
    SetCurrentPicker(mSoftRotarySubtypeModel, pickers[0], &cSoftRotaryManager::softRotarySubtypeModelChanged);
    SetCurrentPicker(mSoftRotaryValueModel, pickers[1], &cSoftRotaryManager::softRotaryValueModelChanged);
    SetCurrentPicker(mSoftRotaryKeyFunctionModel, pickers[2], &cSoftRotaryManager::softRotaryKeyFuncModelChanged);
    // Value, subtype, key function.
    for (int p : {2, 1, 3})
        if (cMenuModel* picker = pickers[p - 1])
            picker->setCurrentIndex(picker->indexForValue(Byte(cached, p)));
}

// --- channel pickers and legends -----------------------------------------

void cSoftRotaryManager::RebuildValueModels()
{
    const cChannelManager* cm = mChannelManager;
    auto refill = [](cMenuModel* picker, const QList<iQtMenuItemInterface*>& items)
    {
        picker->items()->clear();
        picker->AppendItems(items);
    };
    // This item is put first in the lists that have it, so row 0 has value 255 and the channels
    // start at row 1.
    auto current = [](const QString& text, QObject* parent) -> iQtMenuItemInterface*
    { return new cMenuItem(text, QString(), 0, kCurrentSelection, parent); };
    const QString sel = QStringLiteral("Current Sel");
    const QString mix = QStringLiteral("Current Mix");

    // 1. Main fader channels.
    {
        QObject* parent = mMainFaderChannelsModel->items();
        QList<iQtMenuItemInterface*> items{current(sel, parent)};
        for (auto type : {cChannel::INPUT, cChannel::FX_RETURN, cChannel::GROUP, cChannel::AUX, cChannel::MAIN_LR,
                          cChannel::FX_SEND, cChannel::MATRIX})
            AppendChannelMenuItems(cm, items, parent, type, CHANNEL_MENU_CHANNEL_INDEX);
        refill(mMainFaderChannelsModel, items);
    }
    // 2. The gate and compressor picker lets go of the send fader items
    // before they are replaced; 3. both get the new ones.
    mGateCompParam2Model->items()->clear();
    {
        QObject* parent = mSendFaderChannelsModel->items();
        QList<iQtMenuItemInterface*> items{current(sel, parent)};
        for (auto type : {cChannel::INPUT, cChannel::FX_RETURN, cChannel::GROUP, cChannel::AUX, cChannel::MAIN_LR})
            AppendChannelMenuItems(cm, items, parent, type, CHANNEL_MENU_CHANNEL_INDEX);
        refill(mSendFaderChannelsModel, items);
        // Gate and compressor get the same item objects in a picker of their own, which can have
        // its own current row. The send fader list is the parent of these items, so the second
        // picker must be emptied before that list is refilled.
        mGateCompParam2Model->AppendItems(items);
    }
    // 4. Send mixes.
    {
        // Values here are mix numbers: an aux with channel index 90 is stored as 18, while the
        // main fader picker stores 90 for it.
        QObject* parent = mSendLevelParam2Model->items();
        QList<iQtMenuItemInterface*> items{current(mix, parent)};
        for (auto type : {cChannel::AUX, cChannel::MAIN_LR, cChannel::FX_SEND})
            AppendChannelMenuItems(cm, items, parent, type, CHANNEL_MENU_MIX_NUMBER);
        refill(mSendLevelParam2Model, items);
    }
    // 5. Pan mixes.
    {
        // Mono mixes are left out. UpdateDefaults takes row 1 of this picker as the pan default,
        // so the Current Mix item must stay first.
        QObject* parent = mParam2PanChModel->items();
        QList<iQtMenuItemInterface*> items{current(mix, parent)};
        for (auto type : {cChannel::AUX, cChannel::MAIN_LR})
            AppendStereoChannelMenuItems(cm, items, parent, type, CHANNEL_MENU_MIX_NUMBER);
        refill(mParam2PanChModel, items);
    }
    // 6. to 8. Preamp, preamp model and PEQ channels.
    auto channels = [&](cMenuModel* picker, std::initializer_list<cChannel::eUIChannelType> types)
    {
        QObject* parent = picker->items();
        QList<iQtMenuItemInterface*> items{current(sel, parent)};
        for (auto type : types)
            AppendChannelMenuItems(cm, items, parent, type, CHANNEL_MENU_CHANNEL_INDEX);
        refill(picker, items);
    };
    channels(mPreampParam2Model,
             {cChannel::INPUT, cChannel::GROUP, cChannel::AUX, cChannel::MAIN_LR, cChannel::MATRIX});
    channels(mPreampModelParam2ChannelModel, {cChannel::INPUT});
    channels(mPEQBandParam2Model, {cChannel::INPUT, cChannel::FX_RETURN, cChannel::GROUP, cChannel::AUX,
                                   cChannel::MAIN_LR, cChannel::MATRIX});
    // 9. AMM priority channels.
    {
        QObject* parent = mAMMPriorityParam1ChannelModel->items();
        QList<iQtMenuItemInterface*> items{current(sel, parent)};
        AppendMonoChannelMenuItems(cm, items, parent, cChannel::INPUT, CHANNEL_MENU_CHANNEL_INDEX);
        refill(mAMMPriorityParam1ChannelModel, items);
    }
    // 10. MIDI channels.
    {
        QObject* parent = mMidiChannelsModel->items();
        QList<iQtMenuItemInterface*> items;
        // The label counts from 1 and the value from 0, so MIDI Channel 10 is stored as 9. With no
        // Current Sel item, row and value agree.
        for (int c = 0; c < 16; ++c)
            items.append(
                new cMenuItem(QStringLiteral("MIDI Channel ") + QString::number(c + 1), QString(), 0, c, parent));
        refill(mMidiChannelsModel, items);
    }
    // 11. HPF channels.
    channels(mHPFChannelsModel, {cChannel::INPUT});
    // 12. DCAs.
    {
        QObject* parent = mChDCAModel->items();
        QList<iQtMenuItemInterface*> items;
        // DCAs are stored by list position rather than channel index, so the first one is 0, which
        // is also the default that UpdateDefaults leaves in param1.
        AppendChannelMenuItems(cm, items, parent, cChannel::DCA, CHANNEL_MENU_LIST_POSITION);
        refill(mChDCAModel, items);
    }
}

void cSoftRotaryManager::UpdateSoftRotaryChannel(UBYTE index, bool force)
{
    cSoftRotaryChannel* channel = index < kNumSoftRotaries ? Channel(index) : nullptr;
    if (channel == nullptr)
        return;
    const sNVSoftRotary& stored = mSoftRotaryBuffer[index];
    const sNVSoftRotary& cached = mSoftRotaryCache[index];
    const int type = Byte(stored, kType);
    bool changed[4] = {false, false, false, false};
    if (force || type != Byte(cached, kType))
    {
        channel->setTypeString(QString::fromLatin1(cSoftRotaryRecipient::SoftRotaryTypeStringFromType(type)));
        // Another type gives the same byte another meaning, so all three lines are rewritten even
        // where the bytes match.
        changed[1] = changed[2] = changed[3] = true;
    }
    else
    {
        for (int p = 1; p <= 3; ++p)
            changed[p] = Byte(stored, p) != Byte(cached, p);
    }

    const std::array<cMenuModel*, 3> pickers = PickersOfType(type);
    // Lines without text whatever their byte: the first for types 0 and 16, the third for 0, 9 and
    // 16 upwards. The second depends only on whether the type has a value picker.
    const bool noLine[4] = {false, type < 1 || type > 15, false,
                            type == TYPE_UNASSIGNED || type == TYPE_PEQ_BAND || type >= TYPE_PAFL_LISTEN_LEVEL};
    for (int p = 1; p <= 3; ++p)
    {
        if (!changed[p])
            continue;
        cMenuModel* picker = pickers[p - 1];
        if (noLine[p] || picker == nullptr)
        {
            channel->setParamString(p - 1, nullptr);
            continue;
        }
        const int row = picker->indexForValue(Byte(stored, p));
        if (row >= 0)
            channel->setParamString(p - 1, new cStringContainer(picker->ItemAt(row)->buttonText()));
    }
    // Buffer and cache already agree after a full update, and after a single report they are made
    // equal right after this call, so no edit is left to mark.
    channel->setIsModified(false);
}
