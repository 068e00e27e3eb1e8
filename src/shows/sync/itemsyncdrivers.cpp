/*
 * Supplies the items the sync loop moves: each driver prepares its message once in the
 * constructor, and the loop then asks it for requests and has it judge the replies. Pushes copy
 * images out of the local state into the message, and a failed push goes through PushRefused so
 * that it cannot pass as done. Pulls send a short request and load the image that comes back; a
 * corrupt one is reported through invalidFile and the run goes on. Scene and library pulls first
 * mark their slots not valid, so that old content does not pass for pulled content.
 */
#include "shows/sync/itemsyncdrivers.h"

#include <cstring>

#include "mirror/live/livesystem.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/library.h"
#include "mirror/state/scene.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"
#include "shows/sync/syncparams.h"

namespace
{
constexpr ULONG kImageMessageLength = kSyncPayloadOffset + ULONG(NV_IMAGE_SIZE);      // 131079
constexpr ULONG kLibraryMessageLength = kSyncPayloadOffset + ULONG(NV_LIBRARY_SIZE);  // 519
constexpr ULONG kLastScene = kNumSceneSlots - 1;                                      // 299
constexpr ULONG kLastLibrary = cLibraryManagerRecipient::kUserSlots - 1;              // 511

// A name field of at most 16 Latin-1 characters, not always terminated.
QString FieldName(const char* name)
{
    size_t n = 0;
    // The bound is tested before the character, so a name that fills all 16 bytes is not read past
    // its end.
    while (n < 16 && name[n] != '\0')
        ++n;
    return QString::fromLatin1(name, qsizetype(n));
}
}  // namespace

// --- the current state ------------------------------------------------------

cNVPushSyncDriver::cNVPushSyncDriver() : cQtFileSyncDriver(PARAM_SHOWMANAGER_NV_PUSH_REPLY)
{
    emit progressChanged(0.0f);
    PrepareRequest(PARAM_SHOWMANAGER_NV_PUSH, kImageMessageLength, true);
    cFileSyncDriver::SetRange(0, 1);
}

// The arguments are ignored: whatever range a caller gives, the run covers the one item at index
// 0.
void cNVPushSyncDriver::SetRange(ULONG, ULONG)
{
    cFileSyncDriver::SetRange(0, 1);
    emit progressChanged(0.0f);
}

void cNVPushSyncDriver::Start()
{
    cFileSyncDriver::Start();
    ResetCount(1);
    Announce(QString());
}

// The image is written from the live state block as it is now (the tick
// holds the global lock), not the copy kept since the last rebuild.
int cNVPushSyncDriver::Request(ULONG, cCMNetMessage& msg)
{
    // The image goes straight into the payload of the message. WriteIndex is not needed, as the
    // index bytes are still zero from PrepareRequest.
    cCMNetLiveSystem* live = LiveSystem();
    if (!live || !cScene::WriteImage(live->NVData().Data(), msg.GetData() + kSyncPayloadOffset, NV_IMAGE_SIZE))
    {
        LOG_ERROR("%s No live state to push", "Request");
        return MSG_RESULT_OUT_OF_RANGE;
    }
    emit progressChanged(1.0f);
    return 0;
}

int cNVPushSyncDriver::Reply(bool ok, ULONG, cCMNetMessage& msg)
{
    // Busy comes back from PushRefused as a retry, and Request then writes the image afresh, so a
    // resend carries the state of that moment.
    return ok ? MSG_RESULT_OK : PushRefused(msg, QStringLiteral("current state"));
}

cNVPullSyncDriver::cNVPullSyncDriver() : cQtFileSyncDriver(PARAM_SHOWMANAGER_NV_PULL_REPLY)
{
    emit progressChanged(0.0f);
    // Request is not overridden: the base version answers 0 without touching the message, so what
    // is prepared here goes out as it stands.
    PrepareRequest(PARAM_SHOWMANAGER_NV_PULL, kParamMessageLength, false);
    cFileSyncDriver::SetRange(0, 1);
}

void cNVPullSyncDriver::SetRange(ULONG, ULONG)
{
    cFileSyncDriver::SetRange(0, 1);
    emit progressChanged(0.0f);
}

void cNVPullSyncDriver::Start()
{
    cFileSyncDriver::Start();
    ResetCount(1);
    Announce(QString());
}

// A reply shorter than a whole image is asked for again, as for scenes.
int cNVPullSyncDriver::Reply(bool ok, ULONG index, cCMNetMessage& msg)
{
    if (ok)
    {
        if (msg.GetLength() < kImageMessageLength)
        {
            LOG_ERROR("%s::%s Unexpected Message size %d at index:%d", GetName(), "Reply", int(msg.GetLength()),
                      int(index));
            return MSG_RESULT_RETRY;
        }
        // An image that cannot be recalled is reported but not asked for again; the item still
        // counts as answered.
        if (!gCMNetSystem ||
            !gCMNetSystem->RecallShow(msg.GetData() + kSyncPayloadOffset, msg.GetLength() - kSyncPayloadOffset, false))
            emit invalidFile(QStringLiteral("Current state corrupt"));
    }
    emit progressChanged(1.0f);
    return 0;
}

// --- scenes -------------------------------------------------------------------

cScenePushSyncDriver::cScenePushSyncDriver(cSceneManagerRecipient* scenes)
    : cQtFileSyncDriver(PARAM_SHOWMANAGER_SCENE_PUSH_REPLY), mScenes(scenes)
{
    emit progressChanged(0.0f);
    // No range is set here, so it stays empty until the caller gives one with SetRange.
    PrepareRequest(PARAM_SHOWMANAGER_SCENE_PUSH, kImageMessageLength, true);
}

void cScenePushSyncDriver::Start()
{
    cFileSyncDriver::Start();
    UWORD total = 0;
    // The total counts the valid scenes of all slots, not just those in the range, so progress
    // stays below 1 when some lie outside it. Without a recipient the total is 0.
    for (UWORD i = 0; mScenes && i < kNumSceneSlots; ++i)
        total += mScenes->IsSceneValid(i) ? 1 : 0;
    ResetCount(total);
    Announce(QString());
}

int cScenePushSyncDriver::Request(ULONG index, cCMNetMessage& msg)
{
    // Checked before the index is narrowed to UWORD, so that a large value cannot wrap round to a
    // real slot.
    if (index > kLastScene)
    {
        LOG_ERROR("%s(%d,&Message) out of range!", "Request", int(index));
        return MSG_RESULT_OUT_OF_RANGE;
    }
    if (!mScenes || !mScenes->IsSceneValid(UWORD(index)))
    {
        EmitProgress();
        return 1;
    }
    const cScene* scene = mScenes->GetScene(UWORD(index));
    WriteIndex(msg, index);
    scene->GetImage(msg.GetData() + kSyncPayloadOffset, NV_IMAGE_SIZE);
    // Counted before the progress is emitted, so the value includes the item being sent: the
    // second of four valid scenes gives 0.5. A resend leaves the count as it is.
    CountItem(index);
    EmitProgress();
    Announce(QString::fromLatin1(scene->GetName().c_str()));
    return 0;
}

int cScenePushSyncDriver::Reply(bool ok, ULONG index, cCMNetMessage& msg)
{
    if (!ok)
    {
        const cScene* scene = mScenes && index <= kLastScene ? mScenes->GetScene(UWORD(index)) : nullptr;
        // The text numbers scenes from 1 and pads to three digits: index 2 named Intro reads scene
        // 003 "Intro".
        return PushRefused(msg, QStringLiteral("scene %1 \"%2\"")
                                    .arg(index + 1, 3, 10, QLatin1Char('0'))
                                    .arg(scene ? QString::fromLatin1(scene->GetName().c_str()) : QString()));
    }
    EmitProgress();
    return 0;
}

cScenePullSyncDriver::cScenePullSyncDriver(cSceneManagerRecipient* scenes)
    : cQtFileSyncDriver(PARAM_SHOWMANAGER_SCENE_PULL_REPLY), mScenes(scenes)
{
    emit progressChanged(0.0f);
    PrepareRequest(PARAM_SHOWMANAGER_SCENE_PULL, kParamMessageLength, false);
}

void cScenePullSyncDriver::Start()
{
    cFileSyncDriver::Start();
    UWORD total = 0;
    for (UWORD i = 0; mScenes && i < kNumSceneSlots; ++i)
    {
        // The total comes from the scene cache, since the scenes themselves are being marked not
        // valid. A scene that never arrives, or an aborted run, therefore leaves no old content
        // looking valid.
        total += (mScenes->SceneCache(i)->flags & sSceneCache::kStored) ? 1 : 0;
        mScenes->SetSceneValid(i, false);
    }
    ResetCount(total);
    Announce(QString());
}

int cScenePullSyncDriver::Request(ULONG index, cCMNetMessage& msg)
{
    if (index == FirstIndex())
        EmitProgress();
    // The range test guards both the narrowing cast and the cache lookup; a null cache is skipped
    // like a slot that is not stored.
    const sSceneCache* cache = mScenes && index <= kLastScene ? mScenes->SceneCache(UWORD(index)) : nullptr;
    if (!cache || !(cache->flags & sSceneCache::kStored))
        return 1;
    WriteIndex(msg, index);
    CountItem(index);
    Announce(FieldName(cache->name));
    return 0;
}

int cScenePullSyncDriver::Reply(bool ok, ULONG index, cCMNetMessage& msg)
{
    if (index > kLastScene || !mScenes)
        return MSG_RESULT_OUT_OF_RANGE;
    if (ok)
    {
        if (msg.GetLength() < kImageMessageLength)
        {
            LOG_ERROR("%s::%s Unexpected Message size %d at index:%d", GetName(), "Reply", int(msg.GetLength()),
                      int(index));
            return MSG_RESULT_RETRY;
        }
        cScene* scene = mScenes->GetScene(UWORD(index));
        // A scene can load and still not be valid, so both are tested. A bad one is reported and
        // the loop moves on.
        if (!scene->LoadImage(msg.GetData() + kSyncPayloadOffset, msg.GetLength() - kSyncPayloadOffset, true) ||
            !scene->IsValid())
        {
            scene->SetValid(false);
            emit invalidFile(QString::fromStdString(scene->ErrorText()));
        }
    }
    else
    {
        // Busy asks again. A file that could not be opened leaves the slot not valid and counts as
        // answered; anything else becomes an unknown error, which the loop logs and retries up to
        // its limit.
        const UBYTE result = ResultOf(msg);
        if (result == SM_RESULT_SM_BUSY)
            return MSG_RESULT_RETRY;
        if (result != SM_RESULT_FILE_OPEN_ERROR)
            return MSG_RESULT_UNKNOWN_ERROR;
        mScenes->SetSceneValid(UWORD(index), false);
    }
    EmitProgress();
    return 0;
}

// --- user libraries -----------------------------------------------------------

cLibraryPushSyncDriver::cLibraryPushSyncDriver(cLibraryManagerRecipient* libraries)
    : cQtFileSyncDriver(PARAM_SHOWMANAGER_LIB_PUSH_REPLY), mLibraries(libraries)
{
    emit progressChanged(0.0f);
    PrepareRequest(PARAM_SHOWMANAGER_LIB_PUSH, kLibraryMessageLength, true);
}

void cLibraryPushSyncDriver::Start()
{
    UWORD total = 0;
    for (size_t i = 0; mLibraries && i <= kLastLibrary; ++i)
        total += mLibraries->mSlots[i].IsValid() ? 1 : 0;
    // The order of these two calls is free, because the base Start does not touch the counters.
    ResetCount(total);
    cFileSyncDriver::Start();
}

int cLibraryPushSyncDriver::Request(ULONG index, cCMNetMessage& msg)
{
    // A slot that is not valid answers out of range too, but from Request that merely skips the
    // index; only from Reply does it end the run.
    if (index > kLastLibrary || !mLibraries || !mLibraries->mSlots[index].IsValid())
        return MSG_RESULT_OUT_OF_RANGE;
    const cLibrary& slot = mLibraries->mSlots[index];
    WriteIndex(msg, index);
    slot.GetImage(msg.GetData() + kSyncPayloadOffset, NV_LIBRARY_SIZE);
    CountItem(index);
    Announce(FieldName(slot.Data().name));
    return 0;
}

int cLibraryPushSyncDriver::Reply(bool ok, ULONG index, cCMNetMessage& msg)
{
    if (!ok)
    {
        const QString name =
            mLibraries && index <= kLastLibrary ? FieldName(mLibraries->mSlots[index].Data().name) : QString();
        return PushRefused(msg, QStringLiteral("library \"%1\"").arg(name));
    }
    EmitProgress();
    return 0;
}

cLibraryPullSyncDriver::cLibraryPullSyncDriver(cLibraryManagerRecipient* libraries)
    : cQtFileSyncDriver(PARAM_SHOWMANAGER_LIB_PULL_REPLY), mLibraries(libraries)
{
    emit progressChanged(0.0f);
    PrepareRequest(PARAM_SHOWMANAGER_LIB_PULL, kParamMessageLength, false);
}

void cLibraryPullSyncDriver::Start()
{
    UWORD total = 0;
    for (size_t i = 0; mLibraries && i <= kLastLibrary; ++i)
    {
        mLibraries->mSlots[i].SetValid(false);
        // Bit 0 of the cache flags marks a library to pull; a slot without it stays not valid,
        // since Request passes over it.
        total += (mLibraries->mUserCache[i].flags & 0x01) ? 1 : 0;
    }
    ResetCount(total);
    cFileSyncDriver::Start();
}

int cLibraryPullSyncDriver::Request(ULONG index, cCMNetMessage& msg)
{
    // Writing the index before the test does no harm: after a skipped slot the next request
    // overwrites it, and nothing is sent in between.
    WriteIndex(msg, index);
    if (index == FirstIndex())
        EmitProgress();
    if (!mLibraries || index > kLastLibrary || !(mLibraries->mUserCache[index].flags & 0x01))
        return 1;
    CountItem(index);
    Announce(FieldName(mLibraries->mUserCache[index].name));
    return 0;
}

int cLibraryPullSyncDriver::Reply(bool ok, ULONG index, cCMNetMessage& msg)
{
    if (ok)
    {
        // The length must match exactly here, whereas a scene reply is only refused for being too
        // short.
        if (msg.GetLength() != kLibraryMessageLength)
        {
            LOG_ERROR("cLibraryPullSyncDriver::%s Unexpected Message Length: %d", "Reply", int(msg.GetLength()));
            return MSG_RESULT_RETRY;
        }
        const cLibrary* slot = mLibraries ? mLibraries->CopyAndReturnUserLibraryFromBuffer(
                                                msg.GetData() + kSyncPayloadOffset, NV_LIBRARY_SIZE, index, true)
                                          : nullptr;
        // A missing slot and one that fails its checks both end up as text in error; an empty text
        // lets the item pass without a report.
        const QString error = !slot              ? QStringLiteral("Library not found")
                              : !slot->IsValid() ? QString::fromStdString(slot->ErrorText())
                                                 : QString();
        if (!error.isEmpty())
        {
            LOG_ERROR("%s %s Index:%d", "Reply", qPrintable(error), int(index));
            emit invalidFile(error);
        }
    }
    else
    {
        const UBYTE result = ResultOf(msg);
        if (result == SM_RESULT_SM_BUSY)
        {
            LOG_ERROR("cLibraryPullSyncDriver::%s SM_RESULT_SM_BUSY -> MSG_RESULT_RETRY eShowManagerResult:%d", "Reply",
                      int(result));
            return MSG_RESULT_RETRY;
        }
        // A file that could not be opened needs no clearing here, because Start has already marked
        // the slot not valid.
        if (result != SM_RESULT_FILE_OPEN_ERROR)
        {
            LOG_ERROR("cLibraryPullSyncDriver::%s default -> MSG_RESULT_UNKNOWN_ERROR eShowManagerResult:%d", "Reply",
                      int(result));
            return MSG_RESULT_UNKNOWN_ERROR;
        }
    }
    EmitProgress();
    return 0;
}
