/*
 * Binds one stored text to the mirror and the console. The text and the flag marking a user's edit
 * as unsent share one mutex, because edits, incoming messages and ticks all touch them. An edit
 * sets the flag and waits for a tick, which clears it and sends the text if the mirror's differs.
 * Messages lead to ReadFromNV, where the flag decides whether the mirror may replace the text. The
 * hooks and Send run after the mutex is released.
 */
#include "drivers/strips/stringdriverbase.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "protocol/core/system.h"
#include "protocol/wire/log.h"

namespace
{
// Seven bytes come before the name and one terminating zero follows it. With a maximum of 6 the
// message is 14 bytes long: the name in bytes 7 to 12 and the zero in byte 13.
constexpr ULONG kNameOffset = 7;
constexpr ULONG kHeaderAndTerminator = 8;
constexpr ULONG kLongestNameField = 13;  // the mirror's name fields
constexpr UBYTE kTypedForm = 1;

// The three broadcasts every name follows, outside the registration set.
struct sSystemListener
{
    UBYTE dest;
    UBYTE param;
};
constexpr sSystemListener kSystemListeners[] = {
    {DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL},
    {DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL},
    {DEST_REGISTRY, PARAM_BASE_NV_UPDATE},
};
}  // namespace

cStringDriverBase::cStringDriverBase(UBYTE param, eRegistryDest dest, UWORD index, UBYTE channelType, UBYTE maxLength,
                                     eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mMaxLength(maxLength), mParam(param), mDest(dest), mIndex(index), mChannelType(channelType),
      mRecipient(gCMNetSystem != nullptr ? gCMNetSystem->mRecipients[dest] : nullptr)
{
    // These entries are added directly to the system's lists, so the destructor must remove
    // exactly the same ones.
    if (gCMNetSystem != nullptr)
        for (const sSystemListener& l : kSystemListeners)
            gCMNetSystem->AddToInformList(this, l.dest, l.param, 0);
}

cStringDriverBase::~cStringDriverBase()
{
    if (gCMNetSystem != nullptr)
        for (const sSystemListener& l : kSystemListeners)
            gCMNetSystem->RemoveFromInformList(this, l.dest, l.param, 0);
}

void cStringDriverBase::Attach()
{
    // Virtual, which is why a subclass calls Attach from its own constructor: called from the base
    // constructor, it would register the base's interests instead of the subclass's.
    RegisterInterests();
    BuildMessage();
}

void cStringDriverBase::RegisterInterests() { Register(mDest, mParam, mIndex); }

void cStringDriverBase::BuildMessage()
{
    mMessage.SetType(TD_MT_PARAM);
    mMessage.SetFramingFlag(kTypedForm);
    mMessage.SetLength(ULONG(mMaxLength) + kHeaderAndTerminator);
    mMessage.Clear();
    mMessage[0] = UBYTE(mDest);
    mMessage[1] = UBYTE(mDest);
    mMessage[2] = mParam;
    mMessage[3] = mChannelType;
    mMessage[4] = UBYTE(mIndex);
}

bool cStringDriverBase::IsOwnMessage(const UBYTE* data) const { return data[1] == UBYTE(mDest) && data[2] == mParam; }

int cStringDriverBase::SetString(const std::string& text, bool notify)
{
    int replaced = 0;
    {
        std::lock_guard lock(mMutex);
        mText = text;
        replaced = Sanitise(mText);
    }
    // The hook gets the text as passed in, while GetString returns the sanitised copy.
    if (notify)
        ValueChanged(text);
    return replaced;
}

int cStringDriverBase::SetWantedString(const std::string& text)
{
    std::lock_guard lock(mMutex);
    mText = text;
    // A driver that never scans must not set the flag: its tick returns before clearing it, and
    // later stored-name messages would then be ignored.
    mUnsent = GetScanStyle() != CMNET_OBJ_SCAN_NONE;
    return Sanitise(mText);
}

std::string cStringDriverBase::GetString() const
{
    std::lock_guard lock(mMutex);
    return mText;
}

bool cStringDriverBase::ReadMirror(std::string& out) const
{
    if (mRecipient == nullptr)
        return false;
    const void* raw = nullptr;
    const ULONG size = mRecipient->GetNVValueForParam(mIndex, mChannelType, mParam, &raw);
    if (raw == nullptr)
        return false;
    const char* text = static_cast<const char*>(raw);
    // The length stops at the first zero byte, or at the field's end when the name fills it
    // without a terminator.
    out.assign(text, strnlen(text, std::min<ULONG>(size, kLongestNameField)));
    return true;
}

void cStringDriverBase::UpdateFromNV() { ReadFromNV(false); }

void cStringDriverBase::ReadFromNV(bool dropUnsent)
{
    std::string text;
    if (!ReadMirror(text))
        return;
    {
        std::lock_guard lock(mMutex);
        // Must come before the test below, so that a recall gets past an unsent edit while an
        // ordinary answer stops there.
        if (dropUnsent)
            mUnsent = false;
        if (mUnsent)
            return;
        mText = text;
        Sanitise(mText);
    }
    ValueChanged(text);
}

void cStringDriverBase::RequestScan()
{
    if (GetScanStyle() == CMNET_OBJ_SCAN_ON_DEMAND)
        CMNetRequestScan(this);
}

void cStringDriverBase::ActionTick()
{
    if (GetScanStyle() == CMNET_OBJ_SCAN_NONE)
        return;
    std::string mirror;
    const bool hasMirror = ReadMirror(mirror);
    {
        std::lock_guard lock(mMutex);
        // Cleared even when nothing is sent: with the text equal to the mirror's, or no mirror to
        // compare with, the edit no longer holds back later reads.
        mUnsent = false;
        if (!hasMirror || std::strcmp(mirror.c_str(), mText.c_str()) == 0)
            return;
        UBYTE* name = mMessage.GetData() + kNameOffset;
        const size_t n = std::min<size_t>(mMaxLength, strnlen(mText.c_str(), mText.size()));
        // Zeroes the whole field and its terminator first, so that "Kick" sent after "Vocals" does
        // not end in the old "ls".
        std::memset(name, 0, size_t(mMaxLength) + 1);
        std::memcpy(name, mText.data(), n);
    }
    Send(mMessage);
}

void cStringDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    // IsOwnMessage is promised five bytes, and overrides read as far as the channel type in byte
    // 3.
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 5)
        return;
    const UBYTE* data = msg.GetData();
    if (IsOwnMessage(data))
    {
        // Keeps an unsent edit, since this may be the answer to an earlier rename.
        UpdateFromNV();
        return;
    }
    const UBYTE dest = data[1];
    const UBYTE param = data[2];
    // A recall or a whole-state update replaces the name: a rename still
    // waiting for the tick is dropped, so the next tick finds the driver equal
    // to the mirror and sends nothing.
    if (dest == DEST_SCENEMANAGER)
    {
        if (param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL)
            ReadFromNV(true);
        return;
    }
    if (dest == DEST_REGISTRY)
    {
        if (param == PARAM_BASE_LIB_RECALL || param == PARAM_BASE_NV_UPDATE)
            ReadFromNV(true);
        return;
    }
    LOG_ERROR("Unexpected destination:%d", int(dest));
}
