/*
 * Runs copy, paste and reset requests to the console one at a time and matches each with its
 * reply. Request notes the expected reply under mMutex, then fills the message and asks for a
 * scan, on which ActionTick sends it. EntrypointMessage ends the wait and signals the outcome,
 * while the remembered copy source feeds the paste check. No method here takes the cCMNetLocker
 * lock while holding mMutex, and that order must be kept.
 */
#include "drivers/features/copypasteresetdriver.h"

#include "drivers/core/paramhelpers.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

// Kinds pass between the two enums as plain numbers. This stops the build when a type is added to
// only one of them, but it compares the counts, not the order.
static_assert(int(CopyPasteEnums::NUMBER_OF_CPR_TYPES) == int(::NUMBER_OF_CPR_TYPES));

namespace
{
constexpr ULONG kRequestLength = 7;

// Null when the destination's recipient is not an R, so callers must test the result.
template <class R>
R* HubRecipient(eRegistryDest dest)
{
    return dynamic_cast<R*>(RecipientOfDest(dest));
}
}  // namespace

cCopyPasteResetDriver::cCopyPasteResetDriver() : QObject(nullptr), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    // Built once; Request later overwrites byte 2 (action), byte 3 (kind) and bytes 5 and 6
    // (index), while byte 4 stays 0.
    BuildParamMessage(mMessage, DEST_COPYPASTERESET, 0, 0, 0);
    Register(DEST_COPYPASTERESET, PARAM_CPR_COPY_RESULT, 0);
    Register(DEST_COPYPASTERESET, PARAM_CPR_PASTE_RESULT, 0);
    Register(DEST_COPYPASTERESET, PARAM_CPR_RESET_RESULT, 0);
}

cCopyPasteResetDriver::~cCopyPasteResetDriver() = default;

void cCopyPasteResetDriver::copy(UBYTE CopyType, UWORD Index, const QString& Source)
{
    Request(PARAM_CPR_COPY, CopyType, Index, "copy called before response from host from previous action.", Source);
}

void cCopyPasteResetDriver::paste(UBYTE PasteType, UWORD Index)
{
    Request(PARAM_CPR_PASTE, PasteType, Index, "Paste called before response from host from previous action.");
}

void cCopyPasteResetDriver::reset(UBYTE ResetType, UWORD Index)
{
    Request(PARAM_CPR_RESET, ResetType, Index, "Reset called before response from host from previous action.");
}

void cCopyPasteResetDriver::Request(UBYTE action, UBYTE kind, UWORD index, const char* refusal, const QString& source)
{
    {
        cDriverMutexLocker lock(mMutex);
        // Tested and set under one lock, so two callers cannot both get through. A refused copy
        // leaves the earlier copy source as it was.
        if (mPending)
        {
            LOG_ERROR("%s", refusal);
            return;
        }
        if (action == PARAM_CPR_COPY)
        {
            // Noted at the request, before the console has agreed. ReadIdle keeps it from the
            // validity checks until the reply is in, and a failure reply clears it.
            mCopiedKind = kind;
            mCopiedIndex = index;
            mCopiedName = source;
        }
        // Set before the scan is requested, so that even a very quick reply finds the request
        // pending and is not logged as unsolicited.
        mPending = true;
        // Each reply parameter is its request's plus four.
        mExpectedReply = UBYTE(action + (PARAM_CPR_COPY_RESULT - PARAM_CPR_COPY));
    }
    // The bytes are complete before the scan is requested, since ActionTick sends the message as
    // it stands. Index 300 goes out as 0x2C, 0x01.
    cCMNetLocker lock;
    mMessage[2] = action;
    mMessage[3] = kind;
    WriteLE16(mMessage.GetData() + 5, index);
    CMNetRequestScan(this);
}

void cCopyPasteResetDriver::ActionTick() { Send(mMessage); }

// Kind and index are read under one lock, so they belong to the same copy. While a request is
// pending the outputs are left untouched and the answer is false.
bool cCopyPasteResetDriver::ReadIdle(UBYTE& copiedKind, UWORD& copiedIndex) const
{
    int expected = 0;
    {
        cDriverMutexLocker lock(mMutex);
        if (!mPending)
        {
            copiedKind = mCopiedKind;
            copiedIndex = mCopiedIndex;
            return true;
        }
        expected = mExpectedReply;
    }
    LOG_ERROR("Expected Response Not Yet Received. %d", expected);
    return false;
}

bool cCopyPasteResetDriver::pasteValid(UBYTE PasteType, UWORD PasteIndex)
{
    UBYTE copiedKind = 0;
    UWORD copiedIndex = 0;
    if (!ReadIdle(copiedKind, copiedIndex))
        return false;
    cCMNetLocker lock;
    const auto* recipient = HubRecipient<cCopyPasteResetRecipient>(DEST_COPYPASTERESET);
    return recipient && recipient->IsPasteValid(copiedKind, PasteType, copiedIndex, PasteIndex);
}

bool cCopyPasteResetDriver::CopyOrResetValid(UBYTE kind, UWORD index) const
{
    UBYTE copiedKind = 0;
    UWORD copiedIndex = 0;
    if (!ReadIdle(copiedKind, copiedIndex))
        return false;
    // Other kinds pass with any index, but only while no request is pending.
    if (kind != CPR_TYPE_SCENE)
        return true;
    // Only a stored scene can be copied or reset.
    cCMNetLocker lock;
    const auto* scenes = HubRecipient<cSceneManagerRecipient>(DEST_SCENEMANAGER);
    return scenes && scenes->IsSceneValid(index);
}

bool cCopyPasteResetDriver::copyValid(UBYTE CopyType, UWORD CopyIndex) { return CopyOrResetValid(CopyType, CopyIndex); }

bool cCopyPasteResetDriver::resetValid(UBYTE ResetType, UWORD CopyIndex)
{
    return CopyOrResetValid(ResetType, CopyIndex);
}

// Drops a pending request without a signal; if its reply still arrives with nothing new pending,
// it is logged as unsolicited.
void cCopyPasteResetDriver::ClearState()
{
    cDriverMutexLocker lock(mMutex);
    mPending = false;
    mExpectedReply = 0;
    mCopiedKind = CPR_TYPE_NULL;
    mCopiedIndex = 0;
    mCopiedName.clear();
}

void cCopyPasteResetDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.mType != TD_MT_PARAM || msg.GetLength() < kRequestLength)
        return;
    const UBYTE reply = msg[2];
    if (msg[1] != DEST_COPYPASTERESET || reply < PARAM_CPR_COPY_RESULT || reply > PARAM_CPR_RESET_RESULT)
        return;

    // The outcome is settled under the lock and acted on after its release, because a directly
    // connected slot may call paste or copiedName, which take mMutex themselves.
    enum
    {
        Unsolicited,
        Unexpected,
        Success,
        Failure,
    } outcome;
    int expected = 0;
    {
        cDriverMutexLocker lock(mMutex);
        expected = mExpectedReply;
        if (!mPending)
            outcome = Unsolicited;
        else if (reply != mExpectedReply)
            outcome = Unexpected;
        else if (msg[4] != 0)
            outcome = Success;
        else
        {
            // Whatever failed, no paste is valid until the next copy.
            outcome = Failure;
            mCopiedKind = CPR_TYPE_NULL;
            mCopiedIndex = 0;
            mCopiedName.clear();
        }
        // Any result reply ends the wait, even one for another action. If a paste result arrives
        // while a copy is pending, it is logged, neither signal is emitted, the copy source is
        // kept and the next request may start.
        mPending = false;
    }
    switch (outcome)
    {
        case Unsolicited: LOG_ERROR("Received unsolicited response (%d) from desk", int(reply)); break;
        case Unexpected:
            LOG_ERROR("Unexpected response from desk got: %d, but expected %d", int(reply), expected);
            break;
        // Reached when byte 4 of the expected reply is not 0; a 0 there means failure.
        case Success: emit actionResponseSuccess(); break;
        case Failure: emit actionResponseFailed(); break;
    }
}

QString cCopyPasteResetDriver::copiedName() const
{
    cDriverMutexLocker lock(mMutex);
    // While a copy is still pending this already gives the new source's name.
    return mCopiedKind == CPR_TYPE_NULL ? QString() : mCopiedName;
}

int cCopyPasteResetDriver::copiedKind() const { return CopiedKind(); }

bool cCopyPasteResetDriver::IsPending() const
{
    cDriverMutexLocker lock(mMutex);
    return mPending;
}

UBYTE cCopyPasteResetDriver::ExpectedReply() const
{
    cDriverMutexLocker lock(mMutex);
    return mExpectedReply;
}

// Calling this and CopiedIndex takes the lock twice, so a copy between the two calls can mix old
// and new; ReadIdle reads both together.
UBYTE cCopyPasteResetDriver::CopiedKind() const
{
    cDriverMutexLocker lock(mMutex);
    return mCopiedKind;
}

UWORD cCopyPasteResetDriver::CopiedIndex() const
{
    cDriverMutexLocker lock(mMutex);
    return mCopiedIndex;
}
