/*
 * Tracks which input sits at which automatic mic mixer position and hands edits of that to the
 * assign driver. An edit from the page does not touch the rows; they change when the driver's
 * signals reach AssignSlot, UnassignSlot or AssignResetSlot, which set the input of a cAmmChannel.
 * Positions run 0-47 across both mixers, and AtPosition turns one into a row of the two lists.
 * Both lists are empty until the first AssignResetSlot, so a single assignment arriving before it
 * changes nothing. The drivers are created and deleted with the global lock held.
 */
#include "ammmanager.h"

#include <QColor>

#include "drivers/strips/ammassigndriver.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kBypassParam = 12;
constexpr UBYTE kAmmCountParam = 15;
constexpr UBYTE kActiveParam = 16;
constexpr UBYTE kPriorityLevelParam = 17;
constexpr UBYTE kFollowFaderParam = 20;
}  // namespace

cAmmChannel::cAmmChannel(int index, QObject* parent)
    : cChannel(parent, index, index + 1, AMM, QStringLiteral("AMM"), QColor(QStringLiteral("Grey")),
               QColor(QStringLiteral("DarkSlateGrey")))
{
    {
        cCMNetLocker lock;
        mActiveDriver =
            new cParamDriver(kActiveParam, DEST_AMM, UBYTE(index), 0, 0, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        mPriorityLevelDriver =
            new cParamDriver(kPriorityLevelParam, DEST_AMM, UBYTE(index), 0, 0, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
    }
    connect(mPriorityLevelDriver, &iQtValueDriverInterface::valueChanged, this, &cAmmChannel::UpdatePriorityLevel);
    // The connection reports only later changes, so the value the driver already holds is fetched
    // once here.
    UpdatePriorityLevel();
}

cAmmChannel::~cAmmChannel()
{
    cCMNetLocker lock;
    delete mActiveDriver;
    delete mPriorityLevelDriver;
}

QString cAmmChannel::channelName() const { return mInputChannel ? mInputChannel->channelName() : QString(); }
QString cAmmChannel::designator() const { return mInputChannel ? mInputChannel->designator() : QString(); }
QString cAmmChannel::designatorTwoLine() const
{
    return mInputChannel ? mInputChannel->designatorTwoLine() : QString();
}

void cAmmChannel::UpdatePriorityLevel()
{
    const UWORD level = mPriorityLevelDriver->value();
    if (level == mPriorityLevel)
        return;
    mPriorityLevel = level;
    emit priorityLevelChanged();
}

void cAmmChannel::setPriorityLevel(int level)
{
    if (UWORD(level) == mPriorityLevel)
        return;
    // Stored before the driver is written, so a valueChanged that brings back the same level finds
    // nothing new in UpdatePriorityLevel and the signal is not emitted twice.
    mPriorityLevel = UWORD(level);
    mPriorityLevelDriver->setValue(mPriorityLevel);
    emit priorityLevelChanged();
}

void cAmmChannel::setInputChannel(cInputChannel* input)
{
    // Leaving early for the same input also keeps the rename connection below from being made a
    // second time.
    if (input == mInputChannel)
        return;
    if (mInputChannel)
    {
        disconnect(mInputChannel, &cChannel::channelNameChanged, this, &cChannel::channelNameChanged);
        mInputChannel->setAmmIndex(-1);
    }
    mInputChannel = input;
    if (mInputChannel)
    {
        connect(mInputChannel, &cChannel::channelNameChanged, this, &cChannel::channelNameChanged);
        mInputChannel->setAmmIndex(channelIndex());
    }
    // Name and designators are read through from the input, so they all change with it; the
    // signals come after the pointer is set, so a handler reads the new input's values.
    emit inputChannelChanged();
    emit channelNameChanged();
    emit designatorChanged();
    emit designatorTwoLineChanged();
}

cQtAmmManager::cQtAmmManager(tAudioChannelByIndex channels, QObject* parent)
    : cChannelDragManagerInterface(parent), mChannels(std::move(channels))
{
    // Each channel takes the lock in its own constructor, so they are made before the block that
    // holds it.
    for (int i = 0; i < kAmmChannels; ++i)
        mAmmChannels.append(new cAmmChannel(i, this));
    mAmm1ChannelModel = new QQmlObjectListModel<cChannel>(this);
    mAmm2ChannelModel = new QQmlObjectListModel<cChannel>(this);
    {
        cCMNetLocker lock;
        mAssignDriver = new cQtAmmAssignDriver();
        mAmmCountDriver = new cParamDriver(kAmmCountParam, DEST_AMM, CMNET_OBJ_SCAN_ON_DEMAND);
        mAmm1BypassDriver = new cParamDriver(kBypassParam, DEST_AMM, 0, 0, 0, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        mAmm2BypassDriver = new cParamDriver(kBypassParam, DEST_AMM, 1, 0, 1, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        mAmmFollowFaderDriver = new cParamDriver(kFollowFaderParam, DEST_AMM, CMNET_OBJ_SCAN_ON_DEMAND);
    }
    connect(mAssignDriver, &cQtAmmAssignDriver::AssignSignal, this, &cQtAmmManager::AssignSlot);
    connect(mAssignDriver, &cQtAmmAssignDriver::UnassignSignal, this, &cQtAmmManager::UnassignSlot);
    connect(mAssignDriver, &cQtAmmAssignDriver::ResetSignal, this, &cQtAmmManager::AssignResetSlot);
    connect(mAmmCountDriver, &iQtValueDriverInterface::valueChanged, this, &cQtAmmManager::ammCountChanged);
}

cQtAmmManager::~cQtAmmManager()
{
    cCMNetLocker lock;
    delete mAssignDriver;
    mAssignDriver = nullptr;
    delete mAmmCountDriver;
    mAmmCountDriver = nullptr;
    for (auto [slot, changed] : {std::pair{&mAmm1BypassDriver, &cQtAmmManager::amm1BypassDriverChanged},
                                 std::pair{&mAmm2BypassDriver, &cQtAmmManager::amm2BypassDriverChanged},
                                 std::pair{&mAmmFollowFaderDriver, &cQtAmmManager::ammFollowFaderDriverChanged}})
    {
        // The member is null before the signal goes out and the driver is deleted last, so a
        // binding that re-reads the property gets null instead of a pointer about to dangle.
        cParamDriver* driver = *slot;
        *slot = nullptr;
        emit(this->*changed)();
        delete driver;
    }
}

int cQtAmmManager::ammCount() const { return mAmmCountDriver ? mAmmCountDriver->value() : 0; }

void cQtAmmManager::setAmmCount(int count)
{
    if (mAmmCountDriver && UWORD(count) != mAmmCountDriver->value())
        mAmmCountDriver->setValue(UWORD(count));
}

cAmmChannel* cQtAmmManager::getAmmChannel(int AmmChannel) const
{
    if (AmmChannel < 0 || AmmChannel >= kAmmChannels)
    {
        LOG_ERROR("cQtAmmManager::%s INVALID OR OUT OF RANGE AMM REQUESTED: %d", "getAmmChannel", AmmChannel);
        return nullptr;
    }
    return mAmmChannels[AmmChannel];
}

cInputChannel* cQtAmmManager::InputByIndex(int index) const
{
    cChannel* channel = mChannels ? mChannels(index) : nullptr;
    if (channel == nullptr || channel->uiChannelType() != cChannel::INPUT)
        return nullptr;
    return qobject_cast<cInputChannel*>(channel);
}

cAmmChannel* cQtAmmManager::AtPosition(int position) const
{
    // With one AMM the first list has 48 rows and position 30 is its row 30; with two it has 24,
    // so position 30 falls through to row 6 of the second. The casts hold because AssignResetSlot
    // fills both lists with cAmmChannel objects.
    if (position >= 0 && position < mAmm1ChannelModel->count())
        return static_cast<cAmmChannel*>(mAmm1ChannelModel->items()[position]);
    if (position >= kAmm2First && position - kAmm2First < mAmm2ChannelModel->count())
        return static_cast<cAmmChannel*>(mAmm2ChannelModel->items()[position - kAmm2First]);
    return nullptr;
}

void cQtAmmManager::addChannel(UBYTE AmmChannel, UBYTE ChannelIndex, UBYTE AmmNumber)
{
    // Row 3 of AMM 2 becomes position 27; a nonzero AmmNumber means the second mixer.
    const UBYTE position = UBYTE(AmmChannel + (AmmNumber != 0 ? kAmm2First : 0));
    mAssignDriver->PushAssign(position, ChannelIndex);
}

void cQtAmmManager::removeChannel(UBYTE AmmChannel, UBYTE AmmNumber)
{
    const UBYTE position = UBYTE(AmmChannel + (AmmNumber != 0 ? kAmm2First : 0));
    mAssignDriver->PushUnassign(position);
}

void cQtAmmManager::clearAMMs(int AmmNumber)
{
    // Unassigning empties a row's input but keeps the row, so the count holds for the whole loop.
    const int rows = (AmmNumber == 0 ? mAmm1ChannelModel : mAmm2ChannelModel)->count();
    for (int i = 0; i < rows; ++i)
        removeChannel(UBYTE(i), UBYTE(AmmNumber != 0));
}

void cQtAmmManager::AssignSlot(int AmmChannel, int InputChannel)
{
    cInputChannel* input = InputByIndex(InputChannel);
    // An index that gives no input channel leaves the row's present input in place, unlike
    // AssignResetSlot, which clears it.
    if (input == nullptr)
        return;
    if (cAmmChannel* amm = AtPosition(AmmChannel))
        amm->setInputChannel(input);
}

void cQtAmmManager::UnassignSlot(int AmmChannel)
{
    if (cAmmChannel* amm = AtPosition(AmmChannel))
        amm->setInputChannel(nullptr);
}

void cQtAmmManager::AssignResetSlot(int AmmCount)
{
    mAmm1ChannelModel->clear();
    mAmm2ChannelModel->clear();
    UBYTE assignments[cQtAmmAssignDriver::kAmmChannels];
    mAssignDriver->GetAssignments(assignments);
    auto fill = [&](QQmlObjectListModel<cChannel>* model, int first, int last)
    {
        QList<cChannel*> rows;
        for (int i = first; i <= last; ++i)
        {
            mAmmChannels[i]->setInputChannel(InputByIndex(assignments[i]));
            rows.append(mAmmChannels[i]);
        }
        model->append(rows);
    };
    // A count of 0 or 1 puts all 48 channels in the first list and leaves the second empty; 2
    // splits them into 0-23 and 24-47.
    fill(mAmm1ChannelModel, 0, AmmCount < 2 ? kAmmChannels - 1 : kAmm2First - 1);
    if (AmmCount > 1)
        fill(mAmm2ChannelModel, kAmm2First, kAmmChannels - 1);
}
