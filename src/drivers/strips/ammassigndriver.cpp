/*
 * Keeps a table of the input on each AMM channel and carries edits between the GUI and the
 * console. PushAssign and PushUnassign queue an edit and ask for a scan; ActionTick takes the
 * queue, drops edits the mirror already matches, sends the others and reads the result back into
 * the table. Incoming assign and unassign messages change single entries, while count changes and
 * broadcasts reload the table from the mirror and may end in ResetSignal. The table and the count
 * rely on the global lock, the queue on mMutex.
 */
#include "drivers/strips/ammassigndriver.h"

#include <algorithm>
#include <mutex>

#include "mirror/live/livestate.h"
#include "mirror/recipients/processing/ammrecipient.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

cQtAmmAssignDriver::cQtAmmAssignDriver() : QObject(nullptr), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    for (int n = 0; n < kAmmChannels; ++n)
    {
        Register(DEST_AMM, PARAM_AUTO_MIC_MIXER_ASSIGN, UWORD(n));
        Register(DEST_AMM, PARAM_AUTO_MIC_MIXER_UNASSIGN, UWORD(n));
    }
    Register(DEST_AMM, PARAM_AUTO_MIC_MIXER_COUNT, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);

    mMessage.SetType(TD_MT_PARAM);
    mMessage.SetLength(kParamMessageLength);
    mMessage.Clear();
    mMessage[0] = DEST_AMM;
    mMessage[1] = DEST_AMM;

    // mTable has no initialiser, so it has to be filled here before anyone can read it.
    for (int n = 0; n < kAmmChannels; ++n)
        mTable[n] = MirrorAssignment(n);
    mAmmCount = MirrorCount();
}

UBYTE cQtAmmAssignDriver::MirrorAssignment(int ammChannel)
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return kNoInput;
    const sNVAMM& amm = gCMNetSystem->mNVData->Data().amm;
    // An entry of channels counts only while its mask bit is set: for channel 5, a mask of 0x20
    // shifted right by 5 leaves 1, so channels[5] is returned.
    if ((amm.masks[AMM_MASK_ASSIGNED] >> ammChannel) & 1u)
        return amm.channels[ammChannel];
    return kNoInput;
}

UBYTE cQtAmmAssignDriver::MirrorCount()
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return 0;
    return gCMNetSystem->mNVData->Data().amm.count;
}

bool cQtAmmAssignDriver::Refresh()
{
    // There is no early exit at the first difference: the whole table and the count must be
    // current before ResetSignal goes out.
    bool changed = false;
    for (int n = 0; n < kAmmChannels; ++n)
    {
        const UBYTE input = MirrorAssignment(n);
        if (mTable[n] != input)
        {
            mTable[n] = input;
            changed = true;
        }
    }
    const UBYTE count = MirrorCount();
    if (mAmmCount != count)
    {
        mAmmCount = count;
        changed = true;
    }
    return changed;
}

void cQtAmmAssignDriver::GetAssignments(UBYTE out[kAmmChannels])
{
    cCMNetLocker lock;
    std::copy(mTable, mTable + kAmmChannels, out);
}

void cQtAmmAssignDriver::Push(UBYTE ammChannel, UBYTE input, const char* function)
{
    if (ammChannel >= kAmmChannels)
    {
        LOG_ERROR("cQtAmmAssignDriver::%s AMM channel out of range (%d)", function, int(ammChannel));
        return;
    }
    {
        std::lock_guard lock(mMutex);
        mPending.push_back({ammChannel, input});
    }
    CMNetRequestScan(this);
}

void cQtAmmAssignDriver::PushAssign(UBYTE ammChannel, UBYTE inputChannel)
{
    Push(ammChannel, inputChannel, "PushAssign");
}

void cQtAmmAssignDriver::PushUnassign(UBYTE ammChannel) { Push(ammChannel, kNoInput, "PushUnassign"); }

void cQtAmmAssignDriver::ActionTick()
{
    std::vector<sPendingEdit> edits;
    {
        // The swap empties the queue and frees the mutex before anything is sent; edits pushed
        // meanwhile wait for the next tick.
        std::lock_guard lock(mMutex);
        edits.swap(mPending);
    }
    for (const sPendingEdit& e : edits)
    {
        // Checked per edit, not once for the batch, because an earlier edit may have changed the
        // mirror: input 7 pushed twice for channel 3 is sent once if the first was applied.
        if (MirrorAssignment(e.ammChannel) == e.input)
            continue;
        mMessage[3] = e.ammChannel;
        mMessage[4] = 0;
        mMessage[6] = 0;
        // The input value alone tells the two edits apart, so PushAssign with input 255 also ends
        // up here as an un-assignment.
        if (e.input == kNoInput)
        {
            mMessage[2] = PARAM_AUTO_MIC_MIXER_UNASSIGN;
            mMessage[5] = 0;
            Send(mMessage);
            emit UnassignSignal(e.ammChannel);
        }
        else
        {
            mMessage[2] = PARAM_AUTO_MIC_MIXER_ASSIGN;
            mMessage[5] = e.input;
            Send(mMessage);
            emit AssignSignal(e.ammChannel, e.input);
        }
        // The local recipient has applied or refused it by now.
        mTable[e.ammChannel] = MirrorAssignment(e.ammChannel);
    }
}

void cQtAmmAssignDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE* data = msg.GetData();
    if (data[1] != DEST_AMM)
    {
        OtherCMNetMessage(data[1], data);
        return;
    }
    const UBYTE ammChannel = data[3];
    switch (data[2])
    {
        case PARAM_AUTO_MIC_MIXER_ASSIGN:
            if (ammChannel >= kAmmChannels)
                return;
            mTable[ammChannel] = data[5];
            emit AssignSignal(ammChannel, ReadLE16(data + 5));
            return;
        case PARAM_AUTO_MIC_MIXER_UNASSIGN:
            if (ammChannel >= kAmmChannels)
                return;
            mTable[ammChannel] = kNoInput;
            emit UnassignSignal(ammChannel);
            return;
        case PARAM_AUTO_MIC_MIXER_COUNT:
            // The count is taken from the mirror, not from the message, and a message that changes
            // nothing gives no signal.
            if (Refresh())
                emit ResetSignal(mAmmCount);
            return;
        default: return;
    }
}

void cQtAmmAssignDriver::OtherCMNetMessage(UBYTE dest, const UBYTE* data)
{
    const UBYTE param = data[2];
    if (dest == DEST_SCENEMANAGER)
    {
        if ((param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL) && Refresh())
            emit ResetSignal(mAmmCount);
        return;
    }
    if (dest == DEST_REGISTRY)
    {
        if (param == PARAM_BASE_NV_UPDATE)
        {
            // Unlike after a recall, the signal goes out even when nothing changed.
            Refresh();
            emit ResetSignal(mAmmCount);
        }
        return;
    }
    LOG_ERROR("Unexpected destination:%d", int(dest));
}
