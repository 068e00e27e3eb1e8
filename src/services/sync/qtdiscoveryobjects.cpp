/*
 * Connects the sync sequences to Qt signals, for a real console and for offline work. The online
 * object turns the callbacks of the state machine into signals; a failure code becomes a text that
 * passes through a queued signal to DiscoveryErrorSlot, which stores it and then announces it. The
 * offline object has its own short sequence, started by SetBoxId and advanced by ActionTick: it
 * publishes an identity, delivers default replies locally and recalls a show. Its step and model
 * are shared between threads and guarded by mMutex.
 */
#include "services/sync/qtdiscoveryobjects.h"

#include <mutex>

#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/surface/midirecipient.h"
#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/scene.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/nvupdate.h"
#include "services/host/appidentity.h"
#include "services/sync/syncmessages.h"

namespace
{
// How many normal connections a console accepts.
constexpr int kMaxConnections = 3;
// Set on each of the three default replies that DeliverLocalDefaults sends.
constexpr UBYTE kFramingTyped = 1;
}  // namespace

// ---------------------------------------------------------------------------

cQtCMNet2DiscoveryObject::cQtCMNet2DiscoveryObject(int connectionMode, QObject* parent)
    : cQtCMNet2DiscoveryInterface(parent), cCMNet2KoDiscoveryObjectBase(connectionMode),
      mApplicationName(QString::fromLatin1(kProductName))
{
    // Queued explicitly, so the slot runs in the event loop of the thread this object lives in,
    // even when the signal is emitted elsewhere. That keeps mErrorText to one thread.
    connect(this, &cQtCMNet2DiscoveryObject::DiscoveryErrorInternalSignal, this,
            &cQtCMNet2DiscoveryObject::DiscoveryErrorSlot, Qt::QueuedConnection);
}

// The qualified name is needed: this overload hides the base class's Start(), so a plain Start()
// would not compile.
void cQtCMNet2DiscoveryObject::Start(UBYTE) { cCMNet2KoDiscoveryObjectBase::Start(); }

// Arrives once Judge has accepted the console, before the users request is sent, so receivers must
// not expect synced data yet.
void cQtCMNet2DiscoveryObject::DiscoveryComplete(UBYTE boxId, ULONG hardwareVersion, UBYTE featureVersion,
                                                 UBYTE maintenanceVersion, ULONG svnRevision)
{
    emit DiscoveryCompleteSignal(boxId, hardwareVersion, featureVersion, maintenanceVersion, svnRevision);
}

void cQtCMNet2DiscoveryObject::SceneSyncComplete() { emit SceneSyncCompleteSignal(); }

// Builds the text on the calling thread and passes it along as the signal's argument; mErrorText
// is left to the slot.
void cQtCMNet2DiscoveryObject::DiscoveryError(UBYTE code)
{
    emit DiscoveryErrorInternalSignal(ErrorTextForCode(code, ConnectionMode(), mApplicationName));
}

void cQtCMNet2DiscoveryObject::DiscoveryErrorSlot(QString text)
{
    LOG_ERROR("%s", text.toLatin1().constData());
    // Stored before the signal, so a receiver that calls ErrorText in response gets this failure's
    // text and not the previous one.
    mErrorText = text;
    emit DiscoveryErrorSignal();
}

// Uses only its arguments, so it can be called from any thread. The mode and application name
// matter for DISCOVERY_ERROR_MODE_REFUSED alone; a code without a case, such as 19, gives "Unknown
// Error".
QString cQtCMNet2DiscoveryObject::ErrorTextForCode(UBYTE code, int connectionMode, const QString& applicationName)
{
    switch (code)
    {
        case DISCOVERY_ERROR_BOX_ID: return QStringLiteral("Unknown unit ID");
        case DISCOVERY_ERROR_VERSION:
            return QStringLiteral("This app version does not match the KX firmware you are running");
        case DISCOVERY_ERROR_BUSY: return QStringLiteral("The unit is currently busy and cannot accept connections");
        case DISCOVERY_ERROR_MODE_REFUSED:
            // A refused editor sync is told about other connected apps. For a normal connection
            // with the name "App" the text begins "A maximum of 3 App connections".
            if (connectionMode == kConnectionModeEditorSync)
                return QStringLiteral("Cannot sync while other apps are connected to KX");
            return QStringLiteral("A maximum of ") + QString::number(kMaxConnections) + QStringLiteral(" ") +
                   applicationName + QStringLiteral(" connections, or a single editor sync session are allowed.");
        case DISCOVERY_ERROR_DISCOVERY_TIMEOUT: return QStringLiteral("Unit discovery timed out");
        case DISCOVERY_ERROR_USERS_TIMEOUT: return QStringLiteral("Connection timed out");
        case DISCOVERY_ERROR_FEATURE_TIMEOUT: return QStringLiteral("Feature request timed out");
        case DISCOVERY_ERROR_SOCKETS_TIMEOUT: return QStringLiteral("Socket sync timed out");
        case DISCOVERY_ERROR_MIDI_TIMEOUT: return QStringLiteral("MIDI sync timed out");
        case DISCOVERY_ERROR_SCENE_CACHE_TIMEOUT: return QStringLiteral("Scene cache pull timed out");
        case DISCOVERY_ERROR_LIBRARY_CACHE_TIMEOUT: return QStringLiteral("Library cache pull timed out");
        case DISCOVERY_ERROR_PROC_LIBRARY_TIMEOUT: return QStringLiteral("Processing library cache pull timed out");
        case DISCOVERY_ERROR_FX_LIBRARY_TIMEOUT: return QStringLiteral("Fx library cache pull timed out");
        case DISCOVERY_ERROR_STEREO_LIST_TIMEOUT: return QStringLiteral("Stereo Record list pull timed out");
        case DISCOVERY_ERROR_MULTI_LIST_TIMEOUT: return QStringLiteral("Multi Record list pull timed out");
        case DISCOVERY_ERROR_DRIVE_INFO_TIMEOUT: return QStringLiteral("KXDriveInfo pull timed out");
        case DISCOVERY_ERROR_USB_HOST_TIMEOUT: return QStringLiteral("USB Host Sync timed out");
        case DISCOVERY_ERROR_STATUS_TIMEOUT: return QStringLiteral("Scene Manager status pull timed out");
        case DISCOVERY_ERROR_STATE_TIMEOUT: return QStringLiteral("Scene sync timed out");
        default: return QStringLiteral("Unknown Error");
    }
}

// ---------------------------------------------------------------------------

cQtCMNet2OfflineDiscoveryObject::cQtCMNet2OfflineDiscoveryObject(QObject* parent)
    : cQtCMNet2DiscoveryInterface(parent), cKoDriverBase(CMNET_OBJ_SCAN_ON_BOTH_TICKS)
{
}

void cQtCMNet2OfflineDiscoveryObject::Start(UBYTE boxId) { SetBoxId(boxId); }

// Stores model and step under one lock, so ActionTick cannot see the new step with the old model.
// It works from any step, including STEP_IDLE, which is how the sequence is run again.
void cQtCMNet2OfflineDiscoveryObject::SetBoxId(int boxId)
{
    std::lock_guard<cDriverMutex> lock(mMutex);
    mBoxId = boxId;
    mStep = STEP_IDENTITY;
}

int cQtCMNet2OfflineDiscoveryObject::Step() const
{
    std::lock_guard<cDriverMutex> lock(mMutex);
    return mStep;
}

int cQtCMNet2OfflineDiscoveryObject::BoxId() const
{
    std::lock_guard<cDriverMutex> lock(mMutex);
    return mBoxId;
}

// Moves on only if the step is still the expected one. When SetBoxId has put it back to
// STEP_IDENTITY during step 2 or 3, this returns false and the restart is kept.
bool cQtCMNet2OfflineDiscoveryObject::Advance(int from, int to)
{
    std::lock_guard<cDriverMutex> lock(mMutex);
    if (mStep != from)
        return false;
    mStep = to;
    return true;
}

// Copies step and model together, then works without the lock, so the work may call code that
// reads Step or BoxId.
void cQtCMNet2OfflineDiscoveryObject::ActionTick()
{
    int step = STEP_NOT_STARTED;
    int model = 0;
    {
        std::lock_guard<cDriverMutex> lock(mMutex);
        step = mStep;
        model = mBoxId;
    }
    // Leaves the step unchanged, so the same step is tried again on the next tick.
    if (!gCMNetSystem)
        return;
    switch (step)
    {
        case STEP_IDENTITY:
            // The step moves on before its work is done. A SetBoxId during the work therefore
            // stays in force, and the next tick begins again with the identity.
            if (Advance(step, STEP_LOCAL_DEFAULTS))
                Identity(model);
            break;
        case STEP_LOCAL_DEFAULTS:
            if (Advance(step, STEP_RECALL))
                DeliverLocalDefaults();
            break;
        case STEP_RECALL:
            if (Advance(step, STEP_IDLE))
                Recall(model);
            break;
        default: break;
    }
}

// Relies on ActionTick having checked gCMNetSystem. The flags are set before NotifyConnectionMode,
// and the box information is stored before the signal, so receivers find both in place.
void cQtCMNet2OfflineDiscoveryObject::Identity(int model)
{
    ULONG hardware = 0;
    UBYTE feature = 0;
    UBYTE maintenance = 0;
    GetAppVersion(hardware, feature, maintenance);
    gCMNetSystem->mOffline = true;
    gCMNetSystem->mEditorSync = false;
    gCMNetSystem->NotifyConnectionMode();
    gCMNetSystem->SetBoxInfo(UBYTE(model), hardware, feature, maintenance, kOfflineSvnRevision, 0);
    emit DiscoveryCompleteSignal(UBYTE(model), hardware, feature, maintenance, kOfflineSvnRevision);
}

// Reuses mMessage for all three replies, handing each to SendLocalMessage before building the
// next.
void cQtCMNet2OfflineDiscoveryObject::DeliverLocalDefaults()
{
    // What the console would answer to the socket-map, users and MIDI strip
    // requests, to the same receivers.
    mMessage.SetType(TD_MT_SOCKET_MAPPER_SYNC_REPLY);
    mMessage.SetFramingFlag(kFramingTyped);
    // Type and length are set by hand here because SerialiseDefaultSyncReply is given only the
    // data pointer; the other two replies come from builders that take the whole message.
    mMessage.SetLength(SOCKET_MAPPER_SYNC_REPLY_SIZE);
    mMessage.Clear();
    cSocketMapperObject::SerialiseDefaultSyncReply(mMessage.GetData(), false);
    SendLocalMessage(mMessage, nullptr);

    cUserPermissionsRecipient::BuildDefaultUsersMessage(mMessage);
    mMessage.SetFramingFlag(kFramingTyped);
    SendLocalMessage(mMessage, nullptr);

    cMidiRecipient::BuildDefaultMidiMessage(mMessage);
    mMessage.SetFramingFlag(kFramingTyped);
    SendLocalMessage(mMessage, nullptr);
}

void cQtCMNet2OfflineDiscoveryObject::Recall(int model)
{
    // The cast gives null if the entry is null or of another type; show then stays null and the
    // error branch below is taken.
    auto* scenes = dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
    const cScene* show = nullptr;
    if (scenes)
    {
        show = scenes->ShowScene();
        // The working show is preferred, and the model's default takes its place only when that
        // show is not valid.
        if (!show->IsValid())
            show = scenes->DefaultSceneForBox(model);
    }
    if (show)
        gCMNetSystem->RecallShow(*show, true);
    else
        LOG_ERROR("No show and no default scene for box %d", model);

    // Sent whether or not a show was found, so the sequence ends with SceneSyncCompleteSignal in
    // either case.
    MakeNVUpdateMessage(mMessage, NV_UPDATE_SHOW);
    SendLocalMessage(mMessage, nullptr);
    emit SceneSyncCompleteSignal();
}
