/*
 * Answers yes-or-no questions about a whole mix from the live mirror, carries out the matching
 * commands, and keeps the monitor fader mode and the mix reset request. Requests made by callers
 * are not carried out at once: they ask for a scan, and ActionTick does the work later. In the
 * other direction, EntrypointMessage takes a parameter or refresh message as a cue to read the
 * mirror again, and compares the result with the cached value. Signals go out only on a change and
 * after the driver's mutex is released, so a connected slot may call back into the driver.
 */
#include "routing/sends/mixswitches.h"

#include "drivers/core/paramhelpers.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"
#include "services/connection/connectionmanager.h"
#include "services/settings/persistentlocalsettings.h"

namespace
{
constexpr UBYTE kParamSendAssign = 13;
constexpr UBYTE kParamSendPre = 15;

// The live state of the hub; null without one.
sNVData* LiveState()
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return nullptr;
    return &gCMNetSystem->mNVData->Data();
}

// IsRefresh must accept exactly these three pairs. One registered here but missing there would
// arrive and be ignored, leaving a stale value after a recall.
void RegisterRefreshes(cKoDriverBase& driver)
{
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    driver.Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}

// A recall or whole-state update: the value is read again.
bool IsRefresh(UBYTE dest, UBYTE param)
{
    return (dest == DEST_SCENEMANAGER && (param == PARAM_BASE_SCENE_RECALL || param == PARAM_BASE_SHOW_RECALL)) ||
           (dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE);
}

// The FX return of the FX unit whose send is mix number `mix`.
constexpr unsigned kFxReturnOfSendOffset = 29;
}  // namespace

// ---------------------------------------------------------------------------

cQtAllOnOffDriver::cQtAllOnOffDriver(UBYTE mix, bool on)
    : cQtAllOnOffDriver(mix, kCommandAllOnOff, kParamSendAssign, on)
{
}

// Evaluate comes last because it needs the mix, the polarity and the watched parameter. During
// this constructor the virtual Read resolves to this class, even when a derived driver is being
// made.
cQtAllOnOffDriver::cQtAllOnOffDriver(UBYTE mix, UBYTE command, UBYTE watched, bool polarity)
    : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND), mMix(mix), mCommand(command), mWatched(watched), mPolarity(polarity)
{
    BuildParamMessage(mMessage, DEST_MIXER, command, 0, mix);
    RegisterAllChannels(DEST_MIXER, watched);
    RegisterRefreshes(*this);
    Evaluate();
}

// The mix number is byte 4 of the prepared command, so it has to change together with mMix;
// otherwise the value would describe one mix and the command switch another.
void cQtAllOnOffDriver::Retarget(UBYTE mix)
{
    mMix = mix;
    mMessage[4] = mix;
    Evaluate();
}

UWORD cQtAllOnOffDriver::value() const
{
    cDriverMutexLocker lock(mMutex);
    return mValue ? 1 : 0;
}

// The cached value is not touched here. It follows once the mirror has changed and a watched
// parameter or a refresh leads to Evaluate.
void cQtAllOnOffDriver::setValue(UWORD) { CMNetRequestScan(this); }

void cQtAllOnOffDriver::ActionTick()
{
    // All on and all pre are the commands' "0" and "1" respectively.
    const bool one = mCommand == kCommandAllOnOff ? !mPolarity : mPolarity;
    // All on (command 31, polarity true) gives 0 and all off gives 1; all pre (command 32,
    // polarity true) gives 1 and all post gives 0.
    mMessage[5] = one ? 1 : 0;
    mMessage[6] = 0;
    Send(mMessage);
}

// True needs at least one strip that can be assigned to the mix and no strip that contradicts the
// polarity. With some sends on and some off, both the all-on and the all-off driver read false.
bool cQtAllOnOffDriver::Read() const
{
    const sNVData* state = LiveState();
    if (state == nullptr)
        return false;
    // Keeps mMix inside the second dimension of the sends table, which is indexed with it below.
    if (mMix >= kNumMixSlots)
        return false;
    const eChannelType mixKind = ChannelType(unsigned(kFirstMixChannel) + mMix);
    bool result = false;
    for (unsigned ch = 0; ch <= kLastStripChannel; ++ch)
    {
        if (!(gSendCompatibility[ChannelType(ch)][mixKind] & SEND_HAS_ASSIGN))
            continue;
        const bool on = state->sends[ch][mMix].flags & NV_SEND_FLAG_ASSIGNED;
        // The match is tested first, so an FX return's own send counts when it is on and is
        // forgiven only when it is off, and only for all on. For mix number m that return is
        // channel m + 29. The all-off driver makes no exception: any send that is on makes it
        // false.
        if (on == mPolarity)
            result = true;
        else if (mPolarity && mixKind == CH_TYPE_FX_SEND && ch == mMix + kFxReturnOfSendOffset)
            continue;  // an FX return's send to its own unit is left off
        else
            return false;
    }
    return result;
}

// The mirror is read before the mutex is taken, so the mutex covers just the compare and store.
void cQtAllOnOffDriver::Evaluate()
{
    const bool result = Read();
    {
        cDriverMutexLocker lock(mMutex);
        if (result == mValue)
            return;
        mValue = result;
    }
    emit valueChanged();
}

void cQtAllOnOffDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == DEST_MIXER)
    {
        // The message's channel and mix are not looked at: a change to any send walks the whole
        // column again.
        if (param == mWatched)
            Evaluate();
        return;
    }
    if (dest == DEST_SCENEMANAGER || dest == DEST_REGISTRY)
    {
        if (IsRefresh(dest, param))
            Evaluate();
        return;
    }
    LOG_ERROR("Unexpected destination:%d", dest);
}

cQtAllPrePostDriver::cQtAllPrePostDriver(UBYTE mix, bool pre)
    : cQtAllOnOffDriver(mix, kCommandAllPrePost, kParamSendPre, pre)
{
    // The base evaluated with its own Read; now with ours.
    Evaluate();
}

// Unlike the on/off version there is no exception for FX returns: one differing strip makes the
// result false, and a mix with no pre/post sends reads false for both polarities.
bool cQtAllPrePostDriver::Read() const
{
    const sNVData* state = LiveState();
    if (state == nullptr || mMix >= kNumMixSlots)
        return false;
    const eChannelType mixKind = ChannelType(unsigned(kFirstMixChannel) + mMix);
    bool result = false;
    for (unsigned ch = 0; ch <= kLastStripChannel; ++ch)
    {
        if (!(gSendCompatibility[ChannelType(ch)][mixKind] & SEND_HAS_PREPOST))
            continue;
        const bool pre = state->sends[ch][mMix].flags & NV_SEND_FLAG_PRE;
        if (pre != mPolarity)
            return false;
        result = true;
    }
    return result;
}

// ---------------------------------------------------------------------------

cQtMonitorFaderModeDriver::cQtMonitorFaderModeDriver(cConnectionManager* connections)
    : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND), mConnections(connections)
{
    RegisterRefreshes(*this);
    // Qt's automatic connection runs the slot in this object's own thread, so EntrypointMessage
    // can emit the signal from the dispatch thread without touching mModeIsListenLevel there.
    connect(this, &cQtMonitorFaderModeDriver::EvaluateModeSignal, this, &cQtMonitorFaderModeDriver::EvaluateModeSlot);
    if (connections != nullptr)
        connect(connections, &cConnectionManager::offlineModeChanged, this,
                &cQtMonitorFaderModeDriver::EvaluateModeSlot);
    connect(cPersistentLocalSettings::Instance()->masterFaderListenMode(), &cPersistentSettingBool::valueChanged, this,
            &cQtMonitorFaderModeDriver::EvaluateModeSlot);
    {
        cCMNetLocker lock;
        mMirrorMode = ReadMirror();
    }
    emit EvaluateModeSignal();
}

bool cQtMonitorFaderModeDriver::ReadMirror()
{
    const sNVData* state = LiveState();
    return state != nullptr && (state->optionFlags.words.sceneManagerFlags & kModeMask) == kModeListenLevel;
}

// The source depends on the connection: the cached mirror mode when offline or without a
// connection manager, the local setting otherwise. Going online or offline can therefore change
// the value with no edit.
void cQtMonitorFaderModeDriver::EvaluateModeSlot()
{
    bool value = false;
    if (mConnections == nullptr || mConnections->offlineMode())
    {
        cDriverMutexLocker lock(mMutex);
        value = mMirrorMode;
    }
    else
    {
        value = cPersistentLocalSettings::Instance()->masterFaderListenMode()->value();
    }
    if (value == mModeIsListenLevel)
        return;
    mModeIsListenLevel = value;
    emit modeIsListenLevelChanged();
}

void cQtMonitorFaderModeDriver::setModeIsListenLevel(bool listen)
{
    if (listen == mModeIsListenLevel)
        return;
    // Stored before the setting is written, so that the slot run by the setting's valueChanged
    // finds the value equal and does not announce it again.
    mModeIsListenLevel = listen;
    const bool offline = mConnections == nullptr || mConnections->offlineMode();
    {
        cDriverMutexLocker lock(mMutex);
        mMirrorMode = listen;
        // An online choice also cancels a mirror write that is still waiting for its tick.
        mWriteMirror = offline;
    }
    if (offline)
        CMNetRequestScan(this);
    else
        cPersistentLocalSettings::Instance()->masterFaderListenMode()->setValue(listen);
    emit modeIsListenLevelChanged();
}

void cQtMonitorFaderModeDriver::ActionTick()
{
    bool mode = false;
    {
        cDriverMutexLocker lock(mMutex);
        if (!mWriteMirror)
            return;
        mWriteMirror = false;
        mode = mMirrorMode;
    }
    sNVData* state = LiveState();
    if (state == nullptr)
        return;
    UWORD& word = state->optionFlags.words.sceneManagerFlags;
    // Only bits 4-5 change: 0x0035 becomes 0x0015 for the listen level and 0x0005 otherwise.
    word = UWORD((word & ~kModeMask) | (mode ? kModeListenLevel : 0));
}

void cQtMonitorFaderModeDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    if (dest != DEST_SCENEMANAGER && dest != DEST_REGISTRY)
    {
        LOG_ERROR("Unexpected destination:%d", dest);
        return;
    }
    if (!IsRefresh(dest, msg[2]))
        return;
    const bool mode = ReadMirror();
    {
        cDriverMutexLocker lock(mMutex);
        if (mode == mMirrorMode)
            return;
        mMirrorMode = mode;
    }
    emit EvaluateModeSignal();
}

// ---------------------------------------------------------------------------

cQtResetMixSettingsDriver::cQtResetMixSettingsDriver() : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    BuildParamMessage(mMessage, DEST_SCENEMANAGER, kParamResetMix, 0, 0);
}

// Only the latest request is kept: a second call before the tick replaces the type and box id of
// the first, and one message goes out.
void cQtResetMixSettingsDriver::Reset(UBYTE type, UBYTE boxId)
{
    if (boxId != 1 && boxId != 2 && boxId != 3 && boxId != 7)
    {
        LOG_ERROR("%s(%d,%d) invalid box id:%d", "Reset", type, boxId, boxId);
        return;
    }
    {
        cDriverMutexLocker lock(mMutex);
        mType = type;
        mBoxId = boxId;
        mPending = true;
    }
    CMNetRequestScan(this);
}

void cQtResetMixSettingsDriver::ActionTick()
{
    {
        cDriverMutexLocker lock(mMutex);
        // A tick without a waiting request must send nothing, since the message would repeat the
        // previous reset.
        if (!mPending)
            return;
        mPending = false;
        mMessage.SetTag(mBoxId);
        mMessage[3] = mType;
    }
    mMessage[4] = 0;
    mMessage[5] = 0;
    mMessage[6] = 0;
    Send(mMessage);
}
