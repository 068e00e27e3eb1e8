/*
 * Fills the hub's destination slots with the KX family's recipients and routes to them the
 * messages that the generic live system leaves open. The constructor puts the hub itself in the
 * registry slot, installs the default and recall rules, and then builds the recipients, which all
 * work on the one live state. Registry parameters are length-checked, applied to the live state or
 * handed to a recipient, told to listeners and then passed on to the base class. Socket-map,
 * MIDI-strip and user replies arrive by a path of their own, which checks their size before it
 * reads them.
 */
#include "mirror/family/kxcmnet2system.h"

#include "mirror/defaults/factorydefaults.h"
#include "mirror/recall/scenerecall.h"
#include "mirror/recipients/drive/kxdriverecipients.h"
#include "mirror/recipients/library/channelmetersmanagerrecipient.h"
#include "mirror/recipients/library/guirecipient.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/library/rtarecipient.h"
#include "mirror/recipients/mixer/copypastereset.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/recipients/mixer/mixerrecipient.h"
#include "mirror/recipients/processing/ammrecipient.h"
#include "mirror/recipients/processing/comprecipient.h"
#include "mirror/recipients/processing/delayrecipient.h"
#include "mirror/recipients/processing/fxrecipient.h"
#include "mirror/recipients/processing/gaterecipient.h"
#include "mirror/recipients/processing/geqrecipient.h"
#include "mirror/recipients/processing/highlowpassfilterrecipient.h"
#include "mirror/recipients/processing/mixerconfigrecipient.h"
#include "mirror/recipients/processing/peqrecipient.h"
#include "mirror/recipients/processing/preampmodelrecipient.h"
#include "mirror/recipients/processing/preamprecipient.h"
#include "mirror/recipients/routing/insertrecipient.h"
#include "mirror/recipients/routing/optionportrecipients.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/scenes/showmanagerrecipient.h"
#include "mirror/recipients/surface/diagnosticsrecipient.h"
#include "mirror/recipients/surface/kxcontrolrecipient.h"
#include "mirror/recipients/surface/layerrecipient.h"
#include "mirror/recipients/surface/midirecipient.h"
#include "mirror/recipients/surface/monitorrecipient.h"
#include "mirror/recipients/surface/nameandcolorrecipient.h"
#include "mirror/recipients/surface/softkeyrecipient.h"
#include "mirror/recipients/surface/softrotaryrecipient.h"
#include "mirror/recipients/surface/surfaceoptionsrecipient.h"
#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/library.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
// Registry parameters the family handles.
constexpr UBYTE kParamPasteReset = 5;
// Serves both as the registry parameter and as the key under which listeners are told. Reads and
// writes of it must end at the same recipient, so GetNVValueForParam and EntrypointMessage have to
// change together.
constexpr UBYTE kParamNameColour = 7;
constexpr UBYTE kParamGangCopy = 8;
// Router parameters of the option-port state after a socket-map report.
constexpr UBYTE kRouterParamAmbrex = 19;
// Carries four values, in bytes 3 to 6 of the message, where the Ambrex parameter carries two, in
// bytes 3 and 4.
constexpr UBYTE kRouterParamRizeZEzed = 20;

// The highest channel a library recall may name. The test is greater-than, so 0 to 121 pass and
// 122 is the first number refused.
constexpr ULONG kLastRecallChannel = 121;
constexpr ULONG kNumFXUnits = NV_NUM_FX_UNITS;
// A library recall reads the record up to its include-preamp byte.
constexpr ULONG kLibRecallLength = kParamMessageLength + LIB_OFS_INCLUDE_PREAMP + 1;

// Gives the recipient in a slot as its concrete type, or null when the slot holds an object of
// another type, so callers must test the result. The index is not range-checked: pass only a DEST_
// constant.
template <typename T>
T* Slot(cRecipientBase* const* table, int dest)
{
    return dynamic_cast<T*>(table[dest]);
}
}  // namespace

// The base class is built first, so the live state already exists when CreateRecipients takes its
// address.
cKXCMNet2System::cKXCMNet2System(const cScene& initial, cBoxInfo* boxInfo)
    : QObject(nullptr), cCMNetLiveSystem(initial, boxInfo)
{
    // The registry slot holds a plain pointer to this object, unlike the slots below, which are
    // filled from a unique_ptr.
    mRecipients[DEST_REGISTRY] = this;
    // The default rules go in before the recipients are built, so a mixer configuration that looks
    // for them finds them from its first message on.
    InstallFactoryDefaultHooks();
    InstallSceneRecall();
    CreateRecipients();
}

cKXCMNet2System::~cKXCMNet2System() = default;

// Every recipient gets the same raw pointer to the live state, so none may use it after the hub is
// gone. A recipient that needs another one's slot while it is being built has to come after it in
// this list.
void cKXCMNet2System::CreateRecipients()
{
    // Fixed creation order; each recipient is in its slot before the next is
    // built.  Every other slot keeps the null recipient.
    cNVData* nv = &NVData();
    // Ownership moves in with the unique_ptr; the pointer kept here is borrowed and serves only
    // the scene lookup given to the copy and paste recipient below.
    auto* sm = InstallRecipient(DEST_SCENEMANAGER, std::make_unique<cSceneManagerRecipient>(nv));
    InstallRecipient(DEST_MIXER, std::make_unique<cMixerRecipient>(nv));
    InstallRecipient(DEST_PREAMP, std::make_unique<cPreampRecipient>(nv));
    InstallRecipient(DEST_PEQ, std::make_unique<cPEQRecipient>(nv));
    InstallRecipient(DEST_GATE, std::make_unique<cGateRecipient>(nv));
    InstallRecipient(DEST_COMP, std::make_unique<cCompRecipient>(nv));
    InstallRecipient(DEST_GEQ, std::make_unique<cGEQRecipient>(nv));
    InstallRecipient(DEST_HPF_LPF, std::make_unique<cHighLowPassFilterRecipient>(nv));
    InstallRecipient(DEST_NAMECOLOUR, std::make_unique<cNameAndColorRecipient>(nv));
    InstallRecipient(DEST_ROUTER, std::make_unique<cRoutingRecipient>(nv));
    InstallRecipient(DEST_MIXER_CONFIG, std::make_unique<cMixerConfigRecipient>(nv));
    // A scene copy takes the scene from the scene manager's slot; both live
    // as long as the hub.
    InstallRecipient(DEST_COPYPASTERESET, std::make_unique<cCopyPasteResetRecipient>(nv))
        ->SetSceneLookup([sm](UWORD i) -> const cScene* { return sm->GetScene(i); });
    InstallRecipient(DEST_USERS, std::make_unique<cUserPermissionsRecipient>(nv));
    InstallRecipient(DEST_SCENEFILTER, std::make_unique<cSceneFilterRecipient>(nv));
    InstallRecipient(DEST_GANG_MANAGER, std::make_unique<cGangManagerRecipient>(nv));
    InstallRecipient(DEST_DIAGNOSTICS, std::make_unique<cDiagnosticsRecipient>(nv));
    InstallRecipient(DEST_CHANNEL_METERS_MANAGER, std::make_unique<cChannelMetersManagerRecipient>(nv));
    InstallRecipient(DEST_GUI, std::make_unique<cGUIRecipient>(nv));
    InstallRecipient(DEST_LIBRARYMANAGER, std::make_unique<cLibraryManagerRecipient>(nv));
    InstallRecipient(DEST_KXDRIVE_STEREO, std::make_unique<cKXDriveStereoRecipient>(nv));
    InstallRecipient(DEST_KXDRIVE_MULTITRACK, std::make_unique<cKXDriveMultitrackRecipient>(nv));
    InstallRecipient(DEST_KXUDRIVE_HOST, std::make_unique<cKXDriveHost>(nv));
    InstallRecipient(DEST_MONITOR, std::make_unique<cMonitorRecipient>(nv));
    InstallRecipient(DEST_FX, std::make_unique<cFXRecipient>(nv));
    InstallRecipient(DEST_LAYER, std::make_unique<cLayerRecipient>(nv));
    InstallRecipient(DEST_DELAY, std::make_unique<cDelayRecipient>(nv));
    InstallRecipient(DEST_SOFTKEY, std::make_unique<cSoftKeyRecipient>(nv));
    InstallRecipient(DEST_MIDI, std::make_unique<cMidiRecipient>(nv));
    InstallRecipient(DEST_AMBREXMANAGER, std::make_unique<cAmbrexManagerRecipient>(nv));
    InstallRecipient(DEST_RIZEZEZED, std::make_unique<cRizeZEzedRecipient>(nv));
    InstallRecipient(DEST_PREMODEL, std::make_unique<cPreampModelRecipient>(nv));
    InstallRecipient(DEST_AMM, std::make_unique<cAMMRecipient>(nv));
    InstallRecipient(DEST_INSERT, std::make_unique<cInsertRecipient>(nv));
    InstallRecipient(DEST_KXUDRIVE_USB, std::make_unique<cKXDriveUSB>(nv));
    InstallRecipient(DEST_SHOWMANAGER, std::make_unique<cShowManagerRecipient>(nv));
    InstallRecipient(DEST_DIGITALSOCKET, std::make_unique<cDigitalSocketRecipient>(nv));
    InstallRecipient(DEST_SURF_OPTS, std::make_unique<cSurfaceOptionsRecipient>(nv));
    InstallRecipient(DEST_SOFTROTARY, std::make_unique<cSoftRotaryRecipient>(nv));
    InstallRecipient(DEST_RTA, std::make_unique<cRTARecipient>(nv));
    InstallRecipient(DEST_KXCONTROL_SETUP, std::make_unique<cKXControlRecipient>(nv));
}

ULONG cKXCMNet2System::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** value) const
{
    if (param == kParamNameColour)
        return mRecipients[DEST_NAMECOLOUR]->GetNVValueForParam(channel, mix, param, value);
    return cCMNetLiveSystem::GetNVValueForParam(channel, mix, param, value);
}

// True means that the message type belongs here, not that the message was accepted: a reply that
// is too short is logged, dropped and still answered with true. Only a type without a case gives
// false. A new case must test the length first, as the data is read at fixed offsets.
bool cKXCMNet2System::SendUnhandledLocalMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    const ULONG length = msg.GetLength();
    switch (msg.GetType())
    {
        case TD_MT_SOCKET_MAPPER_SYNC_REPLY:
        {
            // Covers every offset read below. A shorter reply leaves the maps and the router as
            // they were, and no listener hears of it.
            if (length < SOCKET_MAPPER_SYNC_REPLY_SIZE)
            {
                LOG_ERROR("cKXCMNet2System::%s Socket map reply too short:%u", "SendUnhandledLocalMessage", length);
                return true;
            }
            const UBYTE* p = msg.GetData();
            // Both maps first: a listener told of the report reads the new maps.
            mSocketMapper->SetAmbrexMaps(p + SYNC_REPLY_AMBREX_BLOCK, UWORD(SOCKET_MAP_BLOCK_SIZE),
                                         p[SYNC_REPLY_AMBREX_PORT_TYPE], p[SYNC_REPLY_AMBREX_LU_FLAG] != 0);
            // Flag bytes become bool through a test against 0, so any non-zero byte counts as set.
            // The card identifier and the port types pass unchanged.
            mSocketMapper->SetRizeZEzedMaps(p + SYNC_REPLY_RIZE_BLOCK, UWORD(SOCKET_MAP_BLOCK_SIZE),
                                            p[SYNC_REPLY_RIZE_CARD_PRESENT] != 0, p[SYNC_REPLY_RIZE_CARD_ID],
                                            p[SYNC_REPLY_RIZE_PORT_TYPE], p[SYNC_REPLY_RIZE_LU_FLAG] != 0);
            Inform(msg, nullptr);
            // The router learns the state of both ports; no sender, so nothing
            // of it reaches the console.
            cCMNetMessage router(kParamMessageLength, TD_MT_PARAM);
            // Destination in bytes 0 and 1, parameter in byte 2, values from byte 3 on.
            router[0] = DEST_ROUTER;
            router[1] = DEST_ROUTER;
            router[2] = kRouterParamAmbrex;
            router[3] = p[SYNC_REPLY_AMBREX_PORT_TYPE];
            router[4] = p[SYNC_REPLY_AMBREX_LU_FLAG] != 0 ? 1 : 0;
            mRecipients[DEST_ROUTER]->EntrypointMessage(router, nullptr);
            // The same message object is used again: bytes 0 and 1 stay, bytes 2 to 4 are
            // overwritten, and 5 and 6 are filled for the first time. Its length,
            // kParamMessageLength, must therefore be at least 7.
            router[2] = kRouterParamRizeZEzed;
            router[3] = p[SYNC_REPLY_RIZE_CARD_PRESENT] != 0 ? 1 : 0;
            router[4] = p[SYNC_REPLY_RIZE_CARD_ID];
            router[5] = p[SYNC_REPLY_RIZE_PORT_TYPE];
            router[6] = p[SYNC_REPLY_RIZE_LU_FLAG] != 0 ? 1 : 0;
            mRecipients[DEST_ROUTER]->EntrypointMessage(router, nullptr);
            return true;
        }
        case TD_MT_MIDI_STRIP_SYNC_REPLY:
            if (length < kMidiBlockSize)
            {
                LOG_ERROR("cKXCMNet2System::%s MIDI strips too short:%u", "SendUnhandledLocalMessage", length);
                return true;
            }
            // The recipient takes the block before the listeners are told, the same order as for
            // the socket maps.
            mRecipients[DEST_MIDI]->EntrypointMessage(msg, sender);
            Inform(msg, nullptr);
            return true;
        case TD_MT_USERS_SYNC_REPLY:
            if (length < UserBlock::kSize)
            {
                LOG_ERROR("cKXCMNet2System::%s User block too short:%u", "SendUnhandledLocalMessage", length);
                return true;
            }
            mRecipients[DEST_USERS]->EntrypointMessage(msg, sender);
            Inform(msg, nullptr);
            return true;
        default:
            LOG_ERROR("cKXCMNet2System::%s Unhandled Message.mType:%d", "SendUnhandledLocalMessage",
                      int(msg.GetType()));
            return false;
    }
}

// Applies one library record. Byte 3 of the message is the channel, byte 4 the library type, and
// the record starts right after the parameter header. The caller has already made sure that the
// header is complete. All checks come before the first write, so a refused record changes nothing
// and informs nobody.
void cKXCMNet2System::LibraryRecall(cCMNetMessage& msg, cCMNetObject* sender)
{
    const UBYTE channel = msg[3];
    const UBYTE type = msg[4];
    // There are 16 FX units: an FX record names one of them.
    const bool fxOutOfRange = type == LIB_TYPE_FX && channel >= kNumFXUnits;
    // For an FX record the channel is a unit number: 16 is refused there, although the other types
    // accept it as a channel.
    if (channel > kLastRecallChannel || type > LIB_TYPE_INPUT_PATCH || fxOutOfRange)
    {
        LOG_ERROR("PARAM_BASE_LIB_RECALL - Invalid Lib Params Ch:%d LibType:%d", int(channel), int(type));
        return;
    }
    if (msg.GetLength() < kLibRecallLength)
    {
        LOG_ERROR("PARAM_BASE_LIB_RECALL - Library record too short:%u", msg.GetLength());
        return;
    }
    // The record is passed on without the header. In the shortest message accepted, recordLength
    // is LIB_OFS_INCLUDE_PREAMP + 1, which makes the include-preamp byte the last one of the
    // record.
    const UBYTE* record = msg.GetData() + kParamMessageLength;
    const ULONG recordLength = msg.GetLength() - kParamMessageLength;
    // User permissions go to the users recipient; the other library types are decoded straight
    // into the live state.
    if (type == LIB_TYPE_USER_PERMISSIONS)
    {
        if (auto* users = Slot<cUserPermissionsRecipient>(mRecipients, DEST_USERS))
            users->SetUserPermissionWords(record, recordLength, channel);
    }
    else
    {
        NVData().DeserialiseLibrary(record, recordLength, channel, type);
    }
    Inform(msg, sender);
}

// The family's share of a registry parameter comes first, then the base class handles the same
// message. In the switch a return ends the message here, while a break leads on to the base class.
// Message types other than TD_MT_PARAM go straight there.
void cKXCMNet2System::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() == TD_MT_PARAM)
    {
        const ULONG length = msg.GetLength();
        // A message of two bytes or fewer has no parameter byte and counts as parameter 0. That
        // matches no case, so the base class gets the message.
        const UBYTE param = length > 2 ? msg[2] : 0;
        // Lists the parameters whose cases read the message at fixed offsets. PARAM_BASE_NV_UPDATE
        // is left out because its case reads nothing from the message. A new case that reads bytes
        // has to be added here too.
        const bool familyParam = param == PARAM_BASE_LIB_RECALL || param == kParamPasteReset ||
                                 param == kParamNameColour || param == kParamGangCopy;
        if (familyParam && length < kParamMessageLength)
        {
            LOG_ERROR("cKXCMNet2System::%s Unexpected Length:%u", "EntrypointMessage", length);
            return;
        }
        switch (param)
        {
            case PARAM_BASE_LIB_RECALL: LibraryRecall(msg, sender); break;
            case kParamPasteReset:
            {
                const UBYTE type = msg[3];
                // A scene paste carries on without a data check or a write at this point:
                // listeners are told and the base class gets the message. Every other type must
                // bring its full data after the header.
                if (type != CPR_TYPE_SCENE)
                {
                    const ULONG needed = kParamMessageLength + GetCPRDataSize(type);
                    if (length < needed)
                    {
                        LOG_ERROR("cKXCMNet2System::%s Paste data too short Type:%d Length:%u", "EntrypointMessage",
                                  int(type), length);
                        return;
                    }
                    // Written before Inform, so that a listener reading the state back finds the
                    // pasted values.
                    NVData().EntrypointMessage(msg);
                }
                Inform(msg, sender);
                break;
            }
            case kParamNameColour:
                mRecipients[DEST_NAMECOLOUR]->EntrypointMessage(msg, sender);
                // Listeners are told under this parameter and byte 4 of the message, not through
                // Inform as in the other cases.
                InformListeners(kParamNameColour, msg[4], msg, sender);
                break;
            case kParamGangCopy:
                // The common check covers only kParamMessageLength; a gang copy has a required
                // size of its own.
                if (length < kGangCopyMessageSize)
                {
                    LOG_ERROR("cKXCMNet2System::%s Gang copy too short:%u", "EntrypointMessage", length);
                    return;
                }
                mRecipients[DEST_GANG_MANAGER]->EntrypointMessage(msg, sender);
                Inform(msg, sender);
                break;
            // Cleans the channel list in the live state before the base class handles the update.
            case PARAM_BASE_NV_UPDATE: cNVData::CleanAMMChannelList(NVData().Data()); break;
            default: break;
        }
    }
    cCMNetLiveSystem::EntrypointMessage(msg, sender);
}

// Success emits nothing. The text is read as UTF-8, and a null text is sent as an empty string.
void cKXCMNet2System::ReportSceneRecall(bool ok, const char* text)
{
    if (!ok)
        emit sceneRecallFailedSignal(QString::fromUtf8(text ? text : ""));
}

bool cKXCMNet2System::SetDefaults(UBYTE role, UBYTE boxType)
{
    // The strips come from the initial scene, so they return to that state whatever the live
    // strips hold now. The result is false when the box type was refused.
    return SetNVDataDefaults(NVData(), InitialScene(), role, boxType);
}
