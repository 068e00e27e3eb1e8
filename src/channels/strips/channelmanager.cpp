/*
 * Builds the full set of strips at the largest model's counts, then publishes subsets of them as
 * the configured lists. The constructor makes the routing drivers first, then the strips, the
 * first configuration and the send and source makers, and last the selection manager, as each step
 * uses what the earlier ones left. Later reports from the configuration driver clear and refill
 * the same list objects, so pointers to strips and lists stay good while validity, stereo state
 * and rows change. Look-ups turn a global index into a type and a position in that type's list.
 * Teardown empties the lists before their strips die.
 */
#include "channels/strips/channelmanager.h"

#include <algorithm>
#include <cmath>

#include "channels/config/channelconfigdriver.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/controlchannels.h"
#include "channels/strips/selectionmanager.h"
#include "channels/strips/softchannels.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/routing/routingtypedriver.h"
#include "drivers/strips/channelcolorpalette.h"
#include "mirror/sockets/boxinfo.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace
{
// The global channel index puts all audio strips in one number space: inputs from 0, FX returns
// from 64, groups from 72, auxes from 88, Main LR at 104, FX sends from 107 and matrices from 115.
// The blocks have gaps, since 12 groups end at 83 while auxes start at 88, so a position must be
// checked against the list size after the base is subtracted.
constexpr int kInputs = 48;
constexpr int kAuxes = 12;
constexpr int kGroups = 12;
constexpr int kFirstFxReturn = 64;
constexpr int kFirstGroup = 72;
constexpr int kFirstAux = 88;
constexpr int kMainLR = 104;
constexpr int kFirstFxSend = 107;
constexpr int kFirstMatrix = 115;
constexpr int kStripsPerSpacerRow = 12;
constexpr UBYTE kSinkChannelSource = 32;  // FX returns: a channel's source
constexpr UBYTE kSinkFxUnitInput = 43;    // FX sends: an FX unit's input
constexpr UBYTE kSourceMixerMix = 21;     // routing type of a mixer mix

// The largest counts of all console models (the RO-7's record).
const sBoxModelInfo& MaxModel() { return *cBoxInfo::GetModelInfoForModel(3); }

// The static_cast to cAudioChannel used throughout has no run-time check of its own, so a strip of
// unknown type must pass this test first.
bool IsAudio(const cChannel* channel) { return channel != nullptr && channel->isAudioChannel(); }

// Appends the spacer until the row count is a multiple of 12.
void PadWithSpacers(QList<cChannel*>& rows, cChannel* spacer)
{
    // Rows that already fill whole lines, or no rows at all, get nothing. 40 rows get 8 spacers
    // and become 48. The same spacer object is appended each time, so one pointer can fill several
    // rows.
    while (rows.size() % kStripsPerSpacerRow != 0)
        rows.append(spacer);
}
}  // namespace

QColor cChannelManager::stdColor(eChannelColorIndex colorIndex, bool dark)
{
    // The cast to unsigned lets one comparison catch negative values too, since -1 becomes a very
    // large number. The bad index is replaced before the table look-up below.
    if (unsigned(colorIndex) >= unsigned(NUMBER_OF_CHANNEL_COLORS))
    {
        LOG_ERROR("%s Unknown color! %u", "stdColor", unsigned(colorIndex));
        colorIndex = CHANNEL_COLOR_GREEN;
    }
    UBYTE red = 0;
    UBYTE green = 0;
    UBYTE blue = 0;
    cNameAndColorHelper::GetChannelRGB(int(colorIndex), red, green, blue, dark);
    return QColor(red, green, blue);
}

// ---------------------------------------------------------------------------

cQtMuteAssertBitField::cQtMuteAssertBitField(const QList<cChannel*>& channels, QObject* parent) : QObject(parent)
{
    // Each member gets exactly one entry in mDrivers, null included, so that the list position,
    // the bit number and the index captured for the signal stay the same number.
    for (int i = 0; i < channels.size(); ++i)
    {
        // The cast goes from the strip to a separate interface, so a strip without a mute yields
        // null here and its bit stays 0.
        auto* member = dynamic_cast<iMuteDriver*>(channels.at(i));
        cParamDriver* driver = member != nullptr ? member->muteDriver() : nullptr;
        mDrivers.append(driver);
        if (driver == nullptr)
            continue;
        SetBit(i, driver->value() != 0);
        emit bfChanged();
        // The index is captured by value because the signal does not say which member sent it.
        // Passing this as context ends the connection when the bit field is destroyed.
        connect(driver, &cParamDriver::valueChanged, this, [this, i] { UpdateMuteAssertBitField(i); });
    }
}

void cQtMuteAssertBitField::UpdateMuteAssertBitField(int Index)
{
    if (Index < 0 || Index >= mDrivers.size())
        return;
    // The driver is read afresh rather than taking the value from the signal. A null entry,
    // meaning a member without a mute, casts to null and leaves the bits alone.
    auto* driver = qobject_cast<cParamDriver*>(mDrivers.at(Index));
    if (driver == nullptr)
        return;
    SetBit(Index, driver->value() != 0);
    emit bfChanged();
}

void cQtMuteAssertBitField::SetBit(int index, bool on)
{
    // The 1 is widened to ULONG before the shift, and index must stay below that type's bit width.
    // With mBf at 0x03, switching on index 5 gives bit 0x20 and mBf 0x23; switching it off again
    // gives 0x03.
    const ULONG bit = ULONG(1) << index;
    mBf = on ? (mBf | bit) : (mBf & ~bit);
}

// ---------------------------------------------------------------------------

cChannelManager::cChannelManager(cBoxInfo* boxInfo, QObject* parent, sChannelHolderMakers makers)
    : QObject(parent), mBoxInfo(boxInfo)
{
    // This copy must come before makers is moved into the selection manager at the end. The
    // lambdas left on the strips read mMakers long after the constructor has returned.
    mMakers = makers;
    mColourPalette = new cQtChannelColorPalette(this);
    const UWORD fxReturns = MaxModel().mFxReturns;
    {
        // The lock covers only the making of the two drivers and is released at the end of this
        // block; CreateChannels takes it again for its own work.
        cCMNetLocker lock;
        mFxRtnRoutingDriver = new cQtRoutingTypeDriver(kFirstFxReturn, fxReturns, kSinkChannelSource);
        mFxSndRoutingDriver = new cQtRoutingTypeDriver(0, fxReturns, kSinkFxUnitInput);
    }
    connect(mFxRtnRoutingDriver, &cQtRoutingTypeDriver::sourceUpdateFinishedSignal, this,
            &cChannelManager::routingTypeSinkChDAttenFinished);
    connect(mFxSndRoutingDriver, &cQtRoutingTypeDriver::sourceUpdateFinishedSignal, this,
            &cChannelManager::routingTypeSinkFxLeftFinished);
    CreateChannels();
    // The visibility slots index m_fxReturns and m_fxSends without a null test, so they are
    // connected only once CreateChannels has built those lists.
    connect(mFxRtnRoutingDriver, &cQtRoutingTypeDriver::updateSourceForDstSignal, this,
            &cChannelManager::UpdateFxRtnStripVisible);
    connect(mFxSndRoutingDriver, &cQtRoutingTypeDriver::updateSourceForDstSignal, this,
            &cChannelManager::UpdateFxSndStripVisible);
    // The first configuration is run by hand, before the driver's signals are connected, so the
    // configured lists exist before the selection manager is made.
    ConfigureChannels(NV_UPDATE_SHOW);
    CreateSendsAndSources();
    connect(mConfigDriver, &cChannelConfigDriver::ConfigChanged, this, &cChannelManager::ConfigureChannels);
    connect(mConfigDriver, &cChannelConfigDriver::NoConfigChange, this, &cChannelManager::NoConfigChangeSlot);
    mSelectionManager = new cSelectionManager(this, this, std::move(makers));
    mSelectionManager->SelectMainLR();
}

cChannelManager::~cChannelManager()
{
    // The selection manager was given this manager, so it goes first, while all strips and lists
    // still exist, and before the lock is taken for the rest of the teardown.
    delete mSelectionManager;
    mSelectionManager = nullptr;

    cCMNetLocker lock;
    // With the configuration driver gone, no further report can start ConfigureChannels and refill
    // the lists being emptied below.
    delete mConfigDriver;
    mConfigDriver = nullptr;
    // The lists that only refer to strips let them go first.
    for (tChannelList* list :
         {m_configuredInputChannels, m_configuredMixChannels, m_configuredAuxChannels, m_configuredGroupChannels,
          m_configuredGroupAuxChannels, m_mixButtonChannels, m_configuredSoftKeyChannels,
          m_configuredSoftRotaryChannels, m_configuredAllSoftKeyChannels, m_muteGroupOrDCAEligibleChannels,
          m_configuredMatrixChannels, m_fxSends, m_fxReturns, m_allMuteGroupChannels, m_allSoftKeyChannels})
        list->clear();
    // Arrays before their members.
    for (tChannelList* list : {m_inputChannels, m_mixChannels, m_groupChannels, m_matrixChannels, m_fxChannels,
                               m_muteGroupArrayChannels, m_softKeyArrayChannels, m_muteGroupChannels, m_dcaChannels,
                               m_softKeyChannels, m_softRotaryChannels, m_mainLRChannels})
    {
        // The items are copied out because clear() empties the list's own storage. Clearing before
        // deleting means that no model still holds a row for a strip that is being destroyed.
        // m_fxChannels holds both returns and sends, which is why those two lists are merely
        // cleared above; naming them here as well would delete the strips twice.
        const QList<cChannel*> members = list->items();
        list->clear();
        qDeleteAll(members);
    }
    // Main LR was already deleted as the single member of m_mainLRChannels, so only the pointer is
    // reset here.
    mMainLRChannel = nullptr;
    emit mainLRChannelChanged();
    // The member is nulled and the change announced before the object is deleted, so a binding
    // that reads the property again gets null instead of a dying object. Both bit fields follow
    // the same order.
    cSpacerChannel* spacer = mSpacerChannel;
    mSpacerChannel = nullptr;
    emit spacerChannelChanged();
    delete spacer;
    cQtMuteAssertBitField* field = mMuteGroupAssertBitField;
    mMuteGroupAssertBitField = nullptr;
    emit muteGroupAssertBitFieldChanged();
    delete field;
    field = mDcaGroupAssertBitField;
    mDcaGroupAssertBitField = nullptr;
    emit dcaGroupAssertBitFieldChanged();
    delete field;
    delete mUnusedChannel;
    mUnusedChannel = nullptr;
    // The routing drivers outlive the FX strips. An update arriving in between does no harm,
    // because the cleared lists have a count of 0 and the slots return at their range check.
    delete mFxRtnRoutingDriver;
    mFxRtnRoutingDriver = nullptr;
    delete mFxSndRoutingDriver;
    mFxSndRoutingDriver = nullptr;
}

// The manager is the parent of each list, so Qt destroys the list objects after the destructor
// body, which therefore just empties them.
cChannelManager::tChannelList* cChannelManager::NewList() { return new tChannelList(this); }

const sBoxModelInfo* cChannelManager::ModelInfo() const
{
    // Without box information or a known model the largest model stands in, so callers get a
    // usable record and need no null check.
    const sBoxModelInfo* info = mBoxInfo != nullptr ? mBoxInfo->GetModelInfo() : nullptr;
    return info != nullptr ? info : &MaxModel();
}

void cChannelManager::CreateChannels()
{
    const sBoxModelInfo& max = MaxModel();
    mEmptyList = NewList();
    cCMNetLocker lock;
    mConfigDriver = new cChannelConfigDriver(nullptr);

    m_inputChannels = NewList();
    for (int i = 0; i < kInputs; ++i)
        m_inputChannels->append(new cInputChannel(this, i));
    m_mixChannels = NewList();
    for (int i = 0; i < kAuxes; ++i)
        m_mixChannels->append(new cMixChannel(this, i));
    m_groupChannels = NewList();
    for (int i = 0; i < kGroups; ++i)
        m_groupChannels->append(new cGroupChannel(this, i));

    // Main LR is kept twice, as a typed pointer for direct calls and as a one-row list, which lets
    // it be handed out and deleted like the other types.
    mMainLRChannel = new cMainLRChannel(this);
    m_mainLRChannels = NewList();
    m_mainLRChannels->append(mMainLRChannel);

    m_matrixChannels = NewList();
    for (int i = 0; i < max.mMatrixSlots; ++i)
        m_matrixChannels->append(new cMatrixChannel(this, i));
    m_fxSends = NewList();
    for (int i = 0; i < max.mFxSends; ++i)
        m_fxSends->append(new cFXSendChannel(this, i));
    m_fxReturns = NewList();
    for (int i = 0; i < max.mFxReturns; ++i)
        m_fxReturns->append(new cFXReturnChannel(this, i));
    // This list takes the strips of the two lists above and so must be filled after them. Returns
    // come before sends, and the row order of the eligible list follows from that.
    m_fxChannels = NewList();
    m_fxChannels->append(m_fxReturns->items());
    m_fxChannels->append(m_fxSends->items());

    m_dcaChannels = NewList();
    for (int i = 0; i < max.mDcas; ++i)
        m_dcaChannels->append(new cDCAChannel(this, i));
    m_muteGroupChannels = NewList();
    for (int i = 0; i < max.mMuteGroups; ++i)
        m_muteGroupChannels->append(new cMuteGroupChannel(this, i));

    m_softKeyChannels = NewList();
    for (int i = 0; i < max.mSoftKeys; ++i)
        m_softKeyChannels->append(new cSoftKeyChannel(this, i));
    m_softRotaryChannels = NewList();
    for (int i = 0; i < max.mSoftRotaries; ++i)
        m_softRotaryChannels->append(new cSoftRotaryChannel(this, i));
    m_midiChannels = NewList();
    for (int i = 0; i < max.mMidiStrips; ++i)
        m_midiChannels->append(new cMidiChannel(this, i));

    // Runs of four shown as one strip; a run of fewer than two ends them.
    auto buildArrays =
        [this](tChannelList* members, cChannel::eUIChannelType type, const QString& name, const QString& prefix)
    {
        tChannelList* arrays = NewList();
        const int count = members->count();
        // The count is rounded up so that a short last run is looked at too. Ten members give runs
        // of 4, 4 and 2 and thus three arrays; nine give 4, 4 and 1, and the last run is dropped,
        // which leaves two.
        for (int g = 0; g < (count + 3) / 4; ++g)
        {
            QList<cChannel*> run;
            for (int i = 4 * g; i < 4 * g + 4 && i < count; ++i)
                run.append(members->items().at(i));
            if (run.size() < 2)
                break;
            arrays->append(new cArrayChannel(this, g, run, type, name, prefix, QColor(Qt::red), QColor(Qt::darkRed)));
        }
        return arrays;
    };
    m_muteGroupArrayChannels =
        buildArrays(m_muteGroupChannels, cChannel::MUTEGROUP_ARRAY, QStringLiteral("Mute Grps"), QStringLiteral("MGs"));
    m_softKeyArrayChannels =
        buildArrays(m_softKeyChannels, cChannel::SOFTKEY_ARRAY, QStringLiteral("Soft Keys"), QStringLiteral("SKs"));

    // The combined lists copy the pointers present now, singles first and arrays after, so both
    // parts must be complete by this point.
    m_allMuteGroupChannels = NewList();
    m_allMuteGroupChannels->append(m_muteGroupChannels->items());
    m_allMuteGroupChannels->append(m_muteGroupArrayChannels->items());
    m_allSoftKeyChannels = NewList();
    m_allSoftKeyChannels->append(m_softKeyChannels->items());
    m_allSoftKeyChannels->append(m_softKeyArrayChannels->items());

    // The bit fields connect to the mute drivers of the members they are given and never look at
    // the list again. Bit numbers therefore match strip positions only because these lists keep
    // their content until teardown.
    mMuteGroupAssertBitField = new cQtMuteAssertBitField(m_muteGroupChannels->items(), this);
    mDcaGroupAssertBitField = new cQtMuteAssertBitField(m_dcaChannels->items(), this);
    mSpacerChannel = new cSpacerChannel(this);
    mUnusedChannel = new cUnselectedChannel(this);
}

// Rebuilds the configured lists from the configuration driver's present state: empty the lists,
// set validity and stereo on the strips while collecting the shown ones, fill the lists, then
// announce. The strips come from the lists of all channels, so a strip hidden by one report can
// return with the next.
void cChannelManager::ConfigureChannels(UBYTE NVUpdateType)
{
    const sBoxModelInfo* rec = ModelInfo();
    // The order here must match createdSignals further down, as the same position links a list,
    // its created flag and its signal.
    tChannelList** lists[] = {&m_configuredInputChannels,  &m_configuredAuxChannels,
                              &m_configuredGroupChannels,  &m_mixButtonChannels,
                              &m_configuredMixChannels,    &m_muteGroupOrDCAEligibleChannels,
                              &m_configuredMatrixChannels, &m_configuredGroupAuxChannels};
    // Remembers which lists are new in this call, so that their change signals can wait until the
    // lists are filled. Later calls leave all flags false, since the list pointers no longer
    // change.
    bool created[std::size(lists)] = {};
    for (size_t l = 0; l < std::size(lists); ++l)
    {
        if (*lists[l] == nullptr)
        {
            *lists[l] = NewList();
            created[l] = true;
        }
        else
        {
            (*lists[l])->clear();
        }
    }

    const cChannelConfigDriver& config = *mConfigDriver;
    QList<cChannel*> inputs;
    for (cChannel* channel : m_inputChannels->items())
    {
        // The unchecked cast holds because CreateChannels puts nothing but input strips in this
        // list. The same reasoning covers the casts on the mix, group and matrix lists below.
        auto* input = static_cast<cAudioChannel*>(channel);
        const int index = input->channelIndex();
        if (config.IsInputChannelShown(index))
        {
            input->setIsValid(true);
            input->SetStereo(config.IsInputChannelStereo(index));
            inputs.append(input);
        }
        else
        {
            input->SetStereo(false);
            input->setIsValid(false);
        }
    }

    const int auxCount = config.AuxCount();
    const int groupCount = config.GroupCount();
    QList<cChannel*> auxes;
    for (int j = 0; j < m_mixChannels->count(); ++j)
    {
        auto* aux = static_cast<cAudioChannel*>(m_mixChannels->items().at(j));
        if (j < auxCount)
        {
            aux->setIsValid(true);
            // The configuration counts mixes from the first group, so 72 is subtracted from the
            // global index: group 72 is mix 0, aux 88 is mix 16 and matrix 115 is mix 43.
            aux->SetStereo(config.IsMixChannelStereo(aux->channelIndex() - kFirstGroup));
            auxes.append(aux);
        }
        else
        {
            aux->setIsValid(false);
        }
    }
    QList<cChannel*> groups;
    for (int j = 0; j < m_groupChannels->count(); ++j)
    {
        auto* group = static_cast<cAudioChannel*>(m_groupChannels->items().at(j));
        if (j < groupCount)
        {
            group->setIsValid(true);
            group->SetStereo(config.IsMixChannelStereo(group->channelIndex() - kFirstGroup));
            groups.append(group);
        }
        else
        {
            group->setIsValid(false);
            group->SetStereo(config.IsMixChannelStereo(group->channelIndex() - kFirstGroup));
        }
    }

    // A stereo matrix takes two of the model's matrix slots; only the first
    // three matrices can be stereo.
    QList<cChannel*> matrices;
    const int matrixSlots = rec->mMatrixSlots;
    // Counts the slots taken so far, which can run ahead of j. With 8 slots and the first two
    // matrices stereo it goes 2, 4, 5, 6, 7, 8, so six matrices are shown and the last two become
    // invalid.
    int used = 0;
    for (int j = 0; j < matrixSlots && j < m_matrixChannels->count(); ++j)
    {
        auto* matrix = static_cast<cAudioChannel*>(m_matrixChannels->items().at(j));
        if (used < matrixSlots)
        {
            const bool stereo = j < 3 && config.IsMixChannelStereo(matrix->channelIndex() - kFirstGroup);
            matrix->SetStereo(stereo);
            matrix->setIsValid(true);
            matrices.append(matrix);
        }
        else
        {
            matrix->setIsValid(false);
        }
        // This reads the stereo state just set above, so the step has to follow SetStereo.
        used += matrix->isStereo() ? 2 : 1;
    }

    QList<cChannel*> mixes = groups + auxes;
    mixes.append(mMainLRChannel);
    mixes.append(matrices);
    // QList copies share data until one is changed, so the padding below leaves inputs itself
    // without spacers.
    QList<cChannel*> eligible = inputs;
    // Each section starts on a fresh row of 12. With 40 inputs and 8 FX strips, the inputs are
    // padded to 48, the FX strips fill 48 to 55, padding runs to 59 and the mixes start at 60.
    PadWithSpacers(eligible, mSpacerChannel);
    eligible.append(m_fxChannels->items());
    PadWithSpacers(eligible, mSpacerChannel);
    eligible.append(mixes);

    m_configuredInputChannels->append(inputs);
    m_configuredAuxChannels->append(auxes);
    m_configuredGroupChannels->append(groups);
    // The mix buttons list auxes before groups, while configuredGroupAuxChannels below holds the
    // same strips with groups first. Code that uses row numbers can't swap one list for the other.
    m_mixButtonChannels->append(auxes + groups);
    m_configuredMixChannels->append(mixes);
    m_muteGroupOrDCAEligibleChannels->append(eligible);
    m_configuredMatrixChannels->append(matrices);
    m_configuredGroupAuxChannels->append(groups + auxes);

    void (cChannelManager::*createdSignals[])() = {
        &cChannelManager::configuredInputChannelsChanged,  &cChannelManager::configuredAuxChannelsChanged,
        &cChannelManager::configuredGroupChannelsChanged,  &cChannelManager::mixButtonChannelsChanged,
        &cChannelManager::configuredMixChannelsChanged,    &cChannelManager::muteGroupOrDCAEligibleChannelsChanged,
        &cChannelManager::configuredMatrixChannelsChanged, &cChannelManager::configuredGroupAuxChannelsChanged};
    for (size_t l = 0; l < std::size(lists); ++l)
        if (created[l])
            (this->*createdSignals[l])();  // the list's change signal
    // The soft lists are brought up to date before the two signals below, so listeners find every
    // configured list already in its new state.
    ConfigureSoftKeys();
    ConfigureSoftRotaries();
    emit mixerConfigChanged();
    emit recalledSignal(NVUpdateType);
}

// Announces the recall without mixerConfigChanged and without touching the audio strip lists,
// which keep their rows.
void cChannelManager::NoConfigChangeSlot(UBYTE NVUpdateType)
{
    // The same configuration may come from another console model.
    ConfigureSoftKeys();
    ConfigureSoftRotaries();
    emit recalledSignal(NVUpdateType);
}

QObject* cChannelManager::colourPalette() const { return mColourPalette; }

namespace
{
// Fills a configured list with `channels`: a new list the first time (true),
// afterwards the same list refilled only when its strips differ.
bool Refill(cChannelManager::tChannelList*& list, const QList<cChannel*>& channels, QObject* parent)
{
    // The list is passed by reference so that the caller's member is set here. The caller must
    // emit the change signal on true, as this function has no access to it.
    if (list == nullptr)
    {
        list = new cChannelManager::tChannelList(parent);
        list->append(channels);
        return true;
    }
    // Compared element by element: QList's own comparison hands memcmp the
    // null data pointer of an empty list.
    const QList<cChannel*>& items = list->items();
    // The size test has to come first, because std::equal with three iterators would read past the
    // end of a shorter second list.
    if (items.size() != channels.size() || !std::equal(items.begin(), items.end(), channels.begin()))
    {
        list->clear();
        list->append(channels);
    }
    return false;
}
}  // namespace

void cChannelManager::ConfigureSoftKeys()
{
    // The soft keys of every model stay valid; the configured lists hold the
    // model's own.  This used to run only at construction, before any
    // console model was known, so a DI-5 showed an RO-7's sixteen keys.
    const int maxKeys = MaxModel().mSoftKeys;
    const int keys = ModelInfo()->mSoftKeys;
    for (cChannel* key : m_softKeyChannels->items())
        key->setIsValid(key->channelIndex() < maxKeys);
    // An array is judged by its first key, at four times its index: array 3 starts at key 12 and
    // is valid if the maximum is above 12.
    for (cChannel* array : m_softKeyArrayChannels->items())
        array->setIsValid(4 * array->channelIndex() < maxKeys);
    const QList<cChannel*> configured = m_softKeyChannels->items().mid(0, keys);
    if (Refill(m_configuredSoftKeyChannels, configured, this))
        emit configuredSoftKeyChannelsChanged();
    // Integer division keeps whole runs of four: ten keys give ten single rows followed by two
    // arrays. Singles and arrays share one list, so a change in either refills both.
    if (Refill(m_configuredAllSoftKeyChannels, configured + m_softKeyArrayChannels->items().mid(0, keys / 4), this))
        emit configuredAllSoftKeyChannelsChanged();
}

void cChannelManager::ConfigureSoftRotaries()
{
    const int maxRotaries = MaxModel().mSoftRotaries;
    for (cChannel* rotary : m_softRotaryChannels->items())
        rotary->setIsValid(rotary->channelIndex() < maxRotaries);
    if (Refill(m_configuredSoftRotaryChannels, m_softRotaryChannels->items().mid(0, ModelInfo()->mSoftRotaries), this))
        emit configuredSoftRotaryChannelsChanged();
}

void cChannelManager::CreateSendsAndSources()
{
    // The send holders of inputs, aux mixes, groups, FX returns and Main LR
    // and the source holders of the matrices, through the makers, each when
    // its channel's `sends` or `sources` is first read; without a maker they
    // stay null.
    if (mMakers.sends)
    {
        // The inner lambda captures the strip pointer by value and runs only when the strip asks
        // for its holder. The captured manager is still alive then, since it deletes these strips
        // in its own destructor.
        const auto leaveMaker = [this](cAudioChannel* channel)
        { channel->SetSendsMaker([this, channel] { return mMakers.sends(channel, this); }); };
        for (tChannelList* list : {m_inputChannels, m_mixChannels, m_groupChannels, m_fxReturns})
            for (cChannel* channel : list->items())
                leaveMaker(static_cast<cAudioChannel*>(channel));
        // Main LR is in none of the lists walked above and has to be given its maker separately.
        leaveMaker(mMainLRChannel);
    }
    if (mMakers.sources)
        for (cChannel* channel : m_matrixChannels->items())
        {
            auto* matrix = static_cast<cMatrixChannel*>(channel);
            matrix->SetSourcesMaker([this, matrix] { return mMakers.sources(matrix, this); });
        }
}

void cChannelManager::UpdateFxRtnStripVisible(sNVRouting Src, sNVRouting Dst)
{
    Q_UNUSED(Src);
    // The subtraction wraps in 16 bits, so one comparison rejects indexes on both sides: 66 gives
    // position 2, while 63 gives 65535 and is dropped.
    const UWORD p = UWORD(Dst.index - kFirstFxReturn);
    if (p >= m_fxReturns->count())
        return;
    // Visibility follows the route the driver now holds for this destination, not the Src
    // argument. The driver is asked with the global index, whereas the strip list needs the
    // position.
    cQtNVRouting* route = mFxRtnRoutingDriver->sourceForDestinationIndex(Dst.index);
    if (route == nullptr)
        return;
    static_cast<cFXChannel*>(m_fxReturns->items().at(p))->setStripIsVisible(route->assigned());
}

void cChannelManager::UpdateFxSndStripVisible(sNVRouting Src, sNVRouting Dst)
{
    // The send driver was created with destinations from 0, so the index is already the list
    // position and needs no base subtracted.
    const UWORD p = Dst.index;
    if (p >= m_fxSends->count())
        return;
    // A send strip shows only while a mixer mix feeds the FX unit; any other source type hides it.
    static_cast<cFXChannel*>(m_fxSends->items().at(p))->setStripIsVisible(Src.type == kSourceMixerMix);
}

void cChannelManager::UpdateSelectedMix(cChannel* mix)
{
    // A null or non-audio mix becomes null and is still passed on, so every strip drops its former
    // mix rather than keeping an old one.
    cAudioChannel* m = IsAudio(mix) ? static_cast<cAudioChannel*>(mix) : nullptr;
    // The helper called in the loop takes the lock again while it is held here, so cCMNetLocker
    // has to allow nesting on one thread. Holding it across the loop keeps the change of all
    // strips in one piece.
    cCMNetLocker lock;
    for (tChannelList* list : {m_inputChannels, m_mixChannels, m_groupChannels, m_matrixChannels, m_fxChannels})
        UpdateSelectedMixForListModel(m, list);
    mMainLRChannel->SetSelectedMix(m);
}

void cChannelManager::UpdateSelectedMixForListModel(cChannel* mix, tChannelList* list)
{
    if (list == nullptr)
        return;
    // The check is repeated because this method is public and can be called with any strip.
    cAudioChannel* m = IsAudio(mix) ? static_cast<cAudioChannel*>(mix) : nullptr;
    cCMNetLocker lock;
    const QList<cChannel*>& items = list->items();
    for (int i = 0; i < items.size(); ++i)
    {
        cChannel* element = items.at(i);
        if (IsAudio(element))
            static_cast<cAudioChannel*>(element)->SetSelectedMix(m);
        else
            LOG_ERROR("Element:%d (%p) is not a cAudioChannel in ListModel %p", i, static_cast<void*>(element),
                      static_cast<void*>(list));
    }
}

// --- look-ups ---------------------------------------------------------------

cChannel* cChannelManager::GetChannel(int index, cChannel::eUIChannelType type) const
{
    // Covers a missing list and positions on either side of the range, so callers may pass
    // unchecked indexes. Global index 90 asked for as an aux is position 2; asked for as a group
    // it is 18, beyond the 12 groups, and gives null.
    auto at = [](tChannelList* list, int position) -> cChannel*
    { return list != nullptr && position >= 0 && position < list->count() ? list->items().at(position) : nullptr; };
    switch (type)
    {
        case cChannel::INPUT: return at(m_inputChannels, index);
        case cChannel::AUX: return at(m_mixChannels, index - kFirstAux);
        case cChannel::GROUP: return at(m_groupChannels, index - kFirstGroup);
        case cChannel::FX_RETURN: return at(m_fxReturns, index - kFirstFxReturn);
        case cChannel::FX_SEND: return at(m_fxSends, index - kFirstFxSend);
        case cChannel::MATRIX: return at(m_matrixChannels, index - kFirstMatrix);
        // The index is ignored here, which lets 104 and 105 both lead to the one Main LR strip.
        case cChannel::MAIN_LR: return mMainLRChannel;
        case cChannel::DCA: return at(m_dcaChannels, index);
        case cChannel::MUTEGROUP: return at(m_muteGroupChannels, index);
        case cChannel::MUTEGROUP_ARRAY: return at(m_muteGroupArrayChannels, index);
        case cChannel::SOFTKEY: return at(m_softKeyChannels, index);
        case cChannel::SOFTKEY_ARRAY: return at(m_softKeyArrayChannels, index);
        case cChannel::SOFTROTARY: return at(m_softRotaryChannels, index);
        case cChannel::MIDI: return at(m_midiChannels, index);
        case cChannel::SPACER: return mSpacerChannel;
        case cChannel::UNUSED: return mUnusedChannel;
        // INVALID is an expected answer from UIChannelTypeForIndex, so it returns quietly, unlike
        // the unknown types that are logged below.
        case cChannel::INVALID: return nullptr;
        default: break;
    }
    LOG_ERROR("UIChannelType:%d unexpected type", int(type));
    return nullptr;
}

cChannel::eUIChannelType cChannelManager::UIChannelTypeForIndex(int globalIndex)
{
    if (globalIndex < 0)
        return cChannel::INVALID;
    // Each test relies on the ones before it, so the order must stay ascending. A result names a
    // block, not an existing strip: 50 counts as INPUT although inputs end at 47, and 106 counts
    // as FX_SEND although sends start at 107.
    if (globalIndex < kFirstFxReturn)
        return cChannel::INPUT;
    if (globalIndex < kFirstGroup)
        return cChannel::FX_RETURN;
    if (globalIndex < kFirstAux)
        return cChannel::GROUP;
    if (globalIndex < kMainLR)
        return cChannel::AUX;
    if (globalIndex <= kMainLR + 1)
        return cChannel::MAIN_LR;
    if (globalIndex < kFirstMatrix)
        return cChannel::FX_SEND;
    if (globalIndex <= 122)
        return cChannel::MATRIX;
    return cChannel::INVALID;
}

// Subtracts the base of the type without any range check, so a global index from another block can
// give a negative or too large position. Types with their own numbering pass through unchanged.
int cChannelManager::IndexInType(int globalIndex, cChannel::eUIChannelType type)
{
    switch (type)
    {
        case cChannel::INPUT:
        case cChannel::DCA:
        case cChannel::MUTEGROUP:
        case cChannel::MUTEGROUP_ARRAY:
        case cChannel::SOFTKEY:
        case cChannel::SOFTKEY_ARRAY:
        case cChannel::MIDI: return globalIndex;
        case cChannel::AUX: return globalIndex - kFirstAux;
        case cChannel::GROUP: return globalIndex - kFirstGroup;
        case cChannel::FX_RETURN: return globalIndex - kFirstFxReturn;
        case cChannel::FX_SEND: return globalIndex - kFirstFxSend;
        case cChannel::MATRIX: return globalIndex - kFirstMatrix;
        default: return 0;
    }
}

cAudioChannel* cChannelManager::GetAudioChannelByIndex(int globalIndex) const
{
    // The gaps between blocks are sorted out by the range check in GetChannel: 50 becomes input
    // position 50 of 48 and 106 becomes send position -1, and both end as null.
    cChannel* channel = GetChannel(globalIndex, UIChannelTypeForIndex(globalIndex));
    return IsAudio(channel) ? static_cast<cAudioChannel*>(channel) : nullptr;
}

cChannelManager::tChannelList* cChannelManager::GetChannelList(cChannel::eUIChannelType type) const
{
    switch (type)
    {
        case cChannel::INPUT: return m_inputChannels;
        case cChannel::AUX: return m_mixChannels;
        case cChannel::GROUP: return m_groupChannels;
        case cChannel::FX_RETURN: return m_fxReturns;
        case cChannel::FX_SEND: return m_fxSends;
        case cChannel::MATRIX: return m_matrixChannels;
        case cChannel::DCA: return m_dcaChannels;
        case cChannel::MUTEGROUP: return m_muteGroupChannels;
        case cChannel::MUTEGROUP_ARRAY: return m_muteGroupArrayChannels;
        case cChannel::SOFTKEY: return m_softKeyChannels;
        case cChannel::SOFTKEY_ARRAY: return m_softKeyArrayChannels;
        case cChannel::SOFTROTARY: return m_softRotaryChannels;
        case cChannel::MIDI: return m_midiChannels;
        case cChannel::MAIN_LR:
        // These two types have single strips and no list here, so null is a normal result and
        // callers must test for it.
        case cChannel::SPACER: return nullptr;
        default: break;
    }
    LOG_ERROR("UIChannelType:%d unexpected type", int(type));
    return nullptr;
}

cChannelManager::tChannelList* cChannelManager::ConfiguredChannelsForUIChannelType(cChannel::eUIChannelType type) const
{
    switch (type)
    {
        case cChannel::INPUT: return m_configuredInputChannels;
        case cChannel::AUX: return m_configuredAuxChannels;
        case cChannel::GROUP: return m_configuredGroupChannels;
        case cChannel::FX_RETURN: return m_fxReturns;
        case cChannel::FX_SEND: return m_fxSends;
        case cChannel::MATRIX: return m_configuredMatrixChannels;
        case cChannel::MAIN_LR: return m_mainLRChannels;
        case cChannel::DCA: return m_dcaChannels;
        case cChannel::MUTEGROUP: return m_muteGroupChannels;
        case cChannel::MUTEGROUP_ARRAY: return m_muteGroupArrayChannels;
        case cChannel::SOFTKEY: return m_configuredSoftKeyChannels;
        case cChannel::SOFTKEY_ARRAY: return m_softKeyArrayChannels;
        case cChannel::SOFTROTARY: return m_softRotaryChannels;
        case cChannel::MIDI: return m_midiChannels;
        case cChannel::SPACER:
        // Types without strips get a shared list that stays empty, so the caller can use it as a
        // model without a null test. Nothing may be appended to it, or the row would appear for
        // every such type.
        case cChannel::INVALID: return mEmptyList;
        default: break;
    }
    LOG_ERROR("UIChannelType:%d unexpected type", int(type));
    return mEmptyList;
}

int cChannelManager::ChannelToStripCode(const cChannel* channel)
{
    if (channel == nullptr)
        return 0xFFFF;
    // The shift binds tighter than the bitwise or, so the index fills the upper half and the type
    // the lower 16 bits. Index 3 gives 0x30000 plus the type.
    return channel->channelIndex() << 16 | int(channel->uiChannelType());
}

cChannel* cChannelManager::StripCodeToChannel(int code) const
{
    // The detour through SWORD restores the sign of a negative type: the code 0xFFFF is read as
    // index 0 with type -1, not 65535.
    return GetChannel(code >> 16, cChannel::eUIChannelType(SWORD(code & 0xFFFF)));
}

int cChannelManager::LayerStripKindForType(int type)
{
    // The range test depends on the enum keeping the audio types together between INPUT and
    // MAIN_LR; a type inserted there would count as audio.
    if (type >= cChannel::INPUT && type <= cChannel::MAIN_LR)
        return 1;
    if (type == cChannel::DCA)
        return 2;
    if (type == cChannel::MIDI)
        return 3;
    return 0;
}

// Reverses LayerStripKindForType. The index is global for kind 1 but a plain list position for DCA
// and MIDI, and kind 0 or an index without a strip falls through to the spacer.
cChannel* cChannelManager::GetChannelForLayerStrip(int kind, UBYTE index) const
{
    cChannel* channel = nullptr;
    if (kind == 3)
        channel = GetChannel(index, cChannel::MIDI);
    else if (kind == 2)
        channel = GetChannel(index, cChannel::DCA);
    else if (kind == 1)
        channel = GetAudioChannelByIndex(index);
    return channel != nullptr ? channel : mSpacerChannel;
}

bool cChannelManager::IsValidAux(const cChannel* channel)
{
    // The type alone is not enough, because auxes beyond the configured count still exist and are
    // merely marked invalid.
    return channel != nullptr && channel->uiChannelType() == cChannel::AUX && channel->isValid();
}

// Defined here because the header only forward-declares cSpacerChannel, and turning its pointer
// into a cChannel pointer needs the full class. The same goes for the accessor below.
cChannel* cChannelManager::spacerChannel() const { return mSpacerChannel; }

cAudioChannel* cChannelManager::unusedChannelAudio() const { return mUnusedChannel; }
