/*
 * Keeps the gang editor and the input strips in step with the gang data in the mirror, and carries
 * edits back to the console. An edit is parked under mMutex and leaves at the next tick; recalls,
 * state updates and gang definitions lead to a re-read of the mirror and fresh signals. Code that
 * needs both locks takes the global lock first and mMutex second. The per-input driver passes its
 * index through a signal to its own slot, which alone changes the value QML reads.
 */
#include "channels/gang/gangsettingsdriver.h"

#include <QMetaType>
#include <mutex>

#include "drivers/surface/surfacemessages.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
// Byte places of the gang message.
constexpr ULONG kGangOffset = 3;
constexpr ULONG kSelectionOffset = 7;
// The selection fills bytes 7 to 10, so the count follows at 11 and the twelve members take bytes
// 12 to 23.
constexpr ULONG kCountOffset = 11;
constexpr ULONG kMembersOffset = 12;
constexpr UBYTE kTypedForm = 1;
constexpr ULONG kSettingsMask = 0xFFF;  // the twelve control blocks of this application
}  // namespace

void RegisterChannelMetaTypeNames()
{
    // A static local runs its initialiser once even when several threads arrive together. Queued
    // connections need these names to copy their arguments.
    static const bool done = []
    {
        qRegisterMetaType<UWORD>("UWORD");
        qRegisterMetaType<UBYTE>("UBYTE");
        qRegisterMetaType<ULONG>("ULONG");
        qRegisterMetaType<u64>("u64");
        return true;
    }();
    (void)done;
}

cQtGangSettingsDriver::cQtGangSettingsDriver(QObject* parent, eCMNetObjectScanStyle style)
    : QObject(parent), cKoDriverBase(style)
{
    RegisterChannelMetaTypeNames();
    PrepareParamMessage(mMessage, DEST_GANG_MANAGER, PARAM_GANG_MANAGER_DEFINITION, kMessageLength, kTypedForm);
    RegisterRecallAndStateUpdate(*this);
    Register(DEST_GANG_MANAGER, PARAM_GANG_MANAGER_DEFINITION, 0);
    mRecipient = gCMNetSystem ? gCMNetSystem->mRecipients[DEST_GANG_MANAGER] : nullptr;
    ReadGang();
    UpdateAssignedInputs();
    emit inputModelInvalid();
}

// Takes no lock itself, so ReadGang can call it with mMutex held. If inputs 0 and 5 are in gang 2,
// the mask for gang 2 is 0x21.
u64 cQtGangSettingsDriver::InputMask(UBYTE gang)
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return 0;
    const sNVData& state = gCMNetSystem->mNVData->Data();
    u64 mask = 0;
    for (unsigned c = 0; c <= kLastGangableInput; ++c)
    {
        if (ChannelType(c) != CH_TYPE_INPUT)
            continue;
        const UBYTE index = state.channels[c].gangIndex;
        // kNoGang as the argument turns the test round: instead of matching 255 it accepts an
        // index other than 255.
        if (gang == kNoGang ? index != kNoGang : index == gang)
            mask |= u64(1) << c;
    }
    return mask;
}

void cQtGangSettingsDriver::ReadGang()
{
    UBYTE gang;
    ULONG selection = 0;
    u64 members;
    {
        cDriverMutexLocker lock(mMutex);
        gang = mGangIndex;
        const void* raw = nullptr;
        if (mRecipient != nullptr)
            mRecipient->GetNVValueForParam(gang, 0, PARAM_GANG_MANAGER_DEFINITION, &raw);
        // Without a recipient or a stored value raw stays null and the selection is reported as 0.
        if (raw != nullptr)
            selection = static_cast<const uControlSelection*>(raw)->value;
        members = InputMask(gang);
        mMembers = members;
    }
    // Emitted from local copies after mMutex is released, so a directly connected receiver can
    // call the getters.
    emit gangSettingsInvalid(gang, selection & kSettingsMask, members);
}

bool cQtGangSettingsDriver::UpdateAssignedInputs()
{
    const u64 assigned = InputMask(kNoGang);
    cDriverMutexLocker lock(mMutex);
    if (assigned == mAssignedInputs)
        return false;
    mAssignedInputs = assigned;
    return true;
}

void cQtGangSettingsDriver::SetGangIndex(UBYTE gang)
{
    if (gang >= kGangs)
    {
        LOG_ERROR("cQtGangSettingsDriver::%s(%d) Invalid gang index", "SetGangIndex", int(gang));
        return;
    }
    cCMNetLocker lock;
    {
        cDriverMutexLocker mutex(mMutex);
        mGangIndex = gang;
    }
    // ReadGang locks mMutex itself, so it runs after the inner block but still under the global
    // lock.
    ReadGang();
}

void cQtGangSettingsDriver::SetGangSettings(ULONG settings, u64 members, UBYTE first)
{
    // The channel table is read under the global lock, taken before the
    // driver's mutex.
    cCMNetLocker lock;
    {
        cDriverMutexLocker mutex(mMutex);
        UBYTE list[kMaxMembers] = {};
        int n = 0;
        if (first != kNoGangMember)
            list[n++] = first;
        // With first 5 and members 0x23 (inputs 0, 1 and 5, all of input type) the list becomes 5,
        // 0, 1: first leads and is skipped here so that it is not listed twice.
        for (unsigned c = 0; c <= kLastGangableInput; ++c)
        {
            if (c == first || ChannelType(c) != CH_TYPE_INPUT || (members & (u64(1) << c)) == 0)
                continue;
            // A thirteenth member returns before any pending field is written, so an earlier
            // unsent definition stays as it was.
            if (n == kMaxMembers)
            {
                LOG_ERROR("cQtGangSettingsDriver::%s MemberCount > MAX_NUMBER_OF_GANG_MEMBERS", "SetGangSettings");
                return;
            }
            list[n++] = UBYTE(c);
        }
        mPendingSelection = settings;
        mPendingCount = UBYTE(n);
        std::copy(std::begin(list), std::end(list), std::begin(mPendingMembers));
        mPending = true;
    }
    CMNetRequestScan(this);
}

void cQtGangSettingsDriver::ActionTick()
{
    {
        cDriverMutexLocker lock(mMutex);
        if (!mPending)
            return;
        mPending = false;
        mMessage[kGangOffset] = mGangIndex;
        WriteLE32(mMessage.GetData() + kSelectionOffset, mPendingSelection);
        mMessage[kCountOffset] = mPendingCount;
        // The message is reused for each send, so unused places are zeroed; otherwise they would
        // keep members of a longer list sent before.
        for (int i = 0; i < kMaxMembers; ++i)
            mMessage[kMembersOffset + ULONG(i)] = i < mPendingCount ? mPendingMembers[i] : 0;
    }
    Send(mMessage);
    if (UpdateAssignedInputs())
        emit inputModelInvalid();
}

void cQtGangSettingsDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (!IsRecallOrStateUpdate(dest, param) && !(dest == DEST_GANG_MANAGER && param == PARAM_GANG_MANAGER_DEFINITION))
        return;
    ReadGang();
    UpdateAssignedInputs();
    // Emitted even when the assigned mask is the same: an input moved from gang 1 to gang 2
    // changes its strip but not the mask.
    emit inputModelInvalid();
}

UBYTE cQtGangSettingsDriver::GangIndex() const
{
    cDriverMutexLocker lock(mMutex);
    return mGangIndex;
}

u64 cQtGangSettingsDriver::GetMembers() const
{
    cDriverMutexLocker lock(mMutex);
    return mMembers;
}

u64 cQtGangSettingsDriver::GetAssignedInputs() const
{
    cDriverMutexLocker lock(mMutex);
    return mAssignedInputs;
}

cQtChannelGangIndexDriver::cQtChannelGangIndexDriver(UBYTE inputChannel, QObject* parent)
    : QObject(parent), cChannelGangIndexDriver(inputChannel)
{
    RegisterChannelMetaTypeNames();
    // Connected before UpdateFromNV so that the first index reaches the slot.
    connect(this, &cQtChannelGangIndexDriver::GangIndexInternalChangedSignal, this,
            &cQtChannelGangIndexDriver::UpdateGangIndexSlot);
    UpdateFromNV();
}

void cQtChannelGangIndexDriver::GangIndexChanged(UBYTE gangIndex) { emit GangIndexInternalChangedSignal(gangIndex); }

void cQtChannelGangIndexDriver::UpdateGangIndexSlot(UBYTE gangIndex)
{
    if (gangIndex == mValue)
        return;
    mValue = gangIndex;
    emit valueChanged();
}
