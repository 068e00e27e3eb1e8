/*
 * Keeps one destination's tables of interested endpoints and calls them when a message arrives. A
 * registration passes the range checks and joins either a (parameter, channel) list or a
 * parameter's all-channel list. Inform takes the parameter and key from the message bytes, and
 * InformListeners then calls the entries of both lists except the sender. The console variant can
 * also copy a message on to linked destinations through the global hub. The lists hold bare
 * pointers and take no lock, so an endpoint must be removed before it dies and callers must keep
 * registration and informing apart.
 */
#include "protocol/core/recipient.h"

#include <cstdio>
#include <cstring>

#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

cRecipientBase::cRecipientBase(cNVData* nvData, size_t numParams, size_t numChannels)
    : mNVData(nvData), mNumParams(numParams), mNumChannels(numChannels)
{
    // A UBYTE parameter reaches rows 0 to 255 only. The excess is just logged; the tables still
    // get the requested size.
    if (numParams > 256)
        LOG_ERROR("Too many params %d", int(numParams));
    // With either count at zero the row table stays null. CheckKey then refuses each key, and
    // InformList tests the pointer itself.
    if (numParams * numChannels > 0)
        mInformRows.reset(new std::unique_ptr<cInformList[]>[numParams]);
    if (numParams > 0)
        mAllChannelInformList.reset(new cInformList[numParams]);
}

cRecipientBase::~cRecipientBase() = default;

const cInformList& cRecipientBase::InformList(UBYTE param, UWORD channel) const
{
    static const cInformList kNone;
    const cInformList* row = mInformRows ? mInformRows[param].get() : nullptr;
    return row != nullptr ? row[channel] : kNone;
}

bool cRecipientBase::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE, const void*)
{
    LOG_ERROR("Subclass needs to override cRecipientBase::%s", "SetNVValueForParam");
    return false;
}

ULONG cRecipientBase::GetNVValueForParam(UWORD, UBYTE, UBYTE, const void**) const
{
    LOG_ERROR("Subclass needs to override cRecipientBase::%s", "GetNVValueForParam");
    // raw is left unwritten, so a caller must not use the pointer behind it after this.
    return 0;
}

void cRecipientBase::Inform(cCMNetMessage& msg, cCMNetObject* sender)
{
    UBYTE param = 0;
    if (msg.mType == TD_MT_PARAM)
    {
        if (msg.GetLength() < 3)
        {
            LOG_ERROR("%s Unexpected Length:%u", "Inform", msg.GetLength());
            return;
        }
        param = msg[2];
    }
    InformListeners(param, 0, msg, sender);
}

void cRecipientBase::FillParamFilterMask(UBYTE* block, ULONG length, bool)
{
    // With length 32 this sets 32 * 8 = 256 bits, one for each possible UBYTE parameter.
    if (block)
        std::memset(block, 0xFF, length);
}

bool cRecipientBase::CheckParam(UBYTE param, const char* function) const
{
    if (param < mNumParams)
        return true;
    LOG_ERROR("%s(%s) Param out of range %d", GetClassName(), function, int(param));
    return false;
}

bool cRecipientBase::CheckKey(UBYTE param, UWORD key, const char* function) const
{
    // The parameter goes first so that a bad one is logged once, as a parameter error. Passing
    // both tests also proves that mInformRows exists, since neither count can then be zero.
    if (!CheckParam(param, function))
        return false;
    if (key < mNumChannels)
        return true;
    LOG_ERROR("%s(%s) Channel out of range %d (param %d)", GetClassName(), function, int(key), int(param));
    return false;
}

void cRecipientBase::AddToInformList(cCMNetObject* object, UBYTE param, UWORD channel)
{
    if (!object)
    {
        LOG_ERROR("Null object");
        return;
    }
    if (!CheckKey(param, channel, "AddToInformList"))
        return;
    std::unique_ptr<cInformList[]>& row = mInformRows[param];
    if (!row)
        row.reset(new cInformList[mNumChannels]);
    // No search for duplicates: an object added twice is called twice and has to be removed twice.
    row[channel].PushBack(object);
}

void cRecipientBase::RemoveFromInformList(cCMNetObject* object, UBYTE param, UWORD channel)
{
    if (!object)
    {
        LOG_ERROR("Null object");
        return;
    }
    // A missing row means nothing was registered for the parameter, so removal does not create
    // one. An object that is not in the list is ignored without a log.
    if (CheckKey(param, channel, "RemoveFromInformList") && mInformRows[param])
        mInformRows[param][channel].RemoveFirst(object);
}

void cRecipientBase::AddToAllChannelInformList(cCMNetObject* object, UBYTE param)
{
    if (!object)
    {
        LOG_ERROR("Null object");
        return;
    }
    if (CheckParam(param, "AddToAllChannelInformList"))
        mAllChannelInformList[param].PushBack(object);
}

void cRecipientBase::RemoveFromAllChannelInformList(cCMNetObject* object, UBYTE param)
{
    if (!object)
    {
        LOG_ERROR("Null object");
        return;
    }
    if (CheckParam(param, "RemoveFromAllChannelInformList"))
        mAllChannelInformList[param].RemoveFirst(object);
}

void cRecipientBase::InformListeners(UBYTE param, UWORD key, cCMNetMessage& msg, cCMNetObject* sender)
{
    if (!CheckKey(param, key, "InformListeners"))
        return;
    // Indexed walk, re-reading the size: a listener must not change the list
    // being walked, but if one does, nothing is read out of bounds.
    const cInformList& keyed = InformList(param, key);
    for (size_t i = 0; i < keyed.Size(); ++i)
    {
        cCMNetObject* object = keyed.At(i);
        // Compared by address. A null sender matches no entry, because registration refuses null,
        // so then everyone in the list is called.
        if (object != sender)
            object->EntrypointMessage(msg);
    }
    const cInformList& all = mAllChannelInformList[param];
    for (size_t i = 0; i < all.Size(); ++i)
    {
        cCMNetObject* object = all.At(i);
        if (object != sender)
            object->EntrypointMessage(msg);
    }
}

bool cRecipientBase::DeserialiseParamChMixVal(sParamChMixVal& out, const cCMNetMessage& msg) const
{
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("%s Unexpected Length:%u", "DeserialiseParamChMixVal", msg.GetLength());
        return false;
    }
    const UBYTE* d = msg.GetData();
    out.mParam = d[2];
    if (IsLongValueParam(out.mParam))
    {
        // Cleared because bytes 3 and 4 belong to the value here, and a reused struct would
        // otherwise keep its old channel and mix.
        out.mChannel = 0;
        out.mMix = 0;
        out.mValue = ReadLE32(d + 3);
    }
    else
    {
        // Bytes 3-6 of 05 02 34 12 give channel 5, mix 2 and value 0x1234; read as a wide
        // parameter they would give 0x12340205.
        out.mChannel = d[3];
        out.mMix = d[4];
        out.mValue = ReadLE16(d + 5);
    }
    return true;
}

void cRecipientBase::DebugDump() const
{
    std::printf(" -- mInformList -- ");
    for (size_t p = 0; p < mNumParams; ++p)
    {
        for (size_t c = 0; c < mNumChannels; ++c)
        {
            // Read through InformList so that a parameter without a row prints nothing and gets no
            // row made.
            const cInformList& l = InformList(UBYTE(p), UWORD(c));
            for (size_t i = 0; i < l.Size(); ++i)
                std::printf("p:%d c:%d addr:%p name %s\n", int(p), int(c), static_cast<void*>(l.At(i)),
                            l.At(i)->GetName());
        }
    }
    std::printf("\n -- mAllChannelInformList -- ");
    for (size_t p = 0; p < mNumParams; ++p)
    {
        const cInformList& l = mAllChannelInformList[p];
        for (size_t i = 0; i < l.Size(); ++i)
            std::printf("p:%d addr:%p name %s\n", int(p), static_cast<void*>(l.At(i)), l.At(i)->GetName());
    }
}

// ---------------------------------------------------------------------------

cCMNetRecipient::cCMNetRecipient(cNVData* nvData, size_t numParams, size_t numChannels)
    : cRecipientBase(nvData, numParams, numChannels)
{
    mLinkedDestinations.max_load_factor(1.0f);
}

void cCMNetRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) { Inform(msg, sender); }

void cCMNetRecipient::Inform(cCMNetMessage& msg, cCMNetObject* sender)
{
    // Four bytes are needed because byte 3 may become the key. The message type is not tested, so
    // callers must pass only messages laid out like a parameter message.
    if (msg.GetLength() < 4)
    {
        LOG_ERROR("%s Unexpected Length:%u", "Inform", msg.GetLength());
        return;
    }
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    UWORD key = 0;
    switch (dest)
    {
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 23:
        case 31:
        case 32: key = msg[3]; break;
        case 7:
        case 11:
        case 20:
        case 21:
        case 22:
        // For a wide parameter byte 3 is the lowest byte of the value, not a channel, so its
        // listeners register under key 0.
        case 48: key = IsLongValueParam(param) ? 0 : msg[3]; break;
        // Listeners of these destinations must register on channel 0 or on the all-channel list to
        // be called.
        default: key = 0; break;
    }
    InformListeners(param, key, msg, sender);
}

void cCMNetRecipient::AddLinkedDestination(UBYTE param, UBYTE dest, UBYTE destParam)
{
    // dest is not checked here but when forwarding; adding the same link twice sends two copies.
    mLinkedDestinations[param].push_back(sLinkedDest{dest, destParam});
}

void cCMNetRecipient::ForwardToLinkedDestinations(UBYTE param, cCMNetMessage& msg, cCMNetObject* sender)
{
    // find, not operator[], so that asking about an unlinked parameter adds no empty entry.
    auto it = mLinkedDestinations.find(param);
    if (it == mLinkedDestinations.end())
        return;
    if (msg.GetLength() < 3)
    {
        LOG_ERROR("%s Unexpected Length:%u", "ForwardToLinkedDestinations", msg.GetLength());
        return;
    }
    if (!gCMNetSystem)
        return;
    for (const sLinkedDest& link : it->second)
    {
        if (link.mDest >= kRegistryDestCount)
        {
            LOG_ERROR("%s - Destination out of range %d", "ForwardToLinkedDestinations", int(link.mDest));
            continue;
        }
        // A fresh copy for each link keeps the caller's message intact and stops one recipient's
        // changes from reaching the next.
        cCMNetMessage copy(msg);
        copy[1] = link.mDest;
        copy[2] = link.mParam;
        // The target may forward in turn, so links must not form a circle.
        gCMNetSystem->mRecipients[link.mDest]->EntrypointMessage(copy, sender);
    }
}
