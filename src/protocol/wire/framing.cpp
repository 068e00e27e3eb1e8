/*
 * Turns a received byte stream into messages, and messages into frames. A short frame is a start
 * byte and a payload of fixed length; a typed frame is a start byte, a type byte, a four-byte
 * little-endian length and the payload. DataReceived is a state machine whose state, counter and
 * expected length live in the object, so a frame may be split between calls at any byte;
 * HeaderComplete picks the state that follows a typed header, and accepted frames leave through
 * Deliver. Received bytes also pass through CheckPattern, which watches for one fixed sequence.
 * The framing functions write the same two layouts for sending.
 */
#include "protocol/wire/framing.h"

#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{

constexpr UBYTE kCrashPattern[8] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C};
constexpr unsigned kCrashPatternLength = sizeof kCrashPattern;

// One match position for the whole process.  Every link feeding it runs on
// the client-connection thread; the atomic only keeps an overlapping
// connection attempt from being a data race.
std::atomic<unsigned> sPatternPosition{0};

void ReportCrashPattern()
{
    // Up to two hex digits and a comma for each byte, plus the closing zero.
    char text[8 * 3 + 1];
    int used = 0;
    for (UBYTE b : kCrashPattern)
        used += std::snprintf(text + used, sizeof text - size_t(used), "%X,", unsigned(b));
    LOG_ERROR("%s Crash Pattern Found: %s", "CheckPattern", text);
}

}  // namespace

void CheckPattern(const UBYTE* bytes, size_t count)
{
    // The position outlives the call, so a pattern divided between two reads is still found. The
    // loop works on a local copy and touches the atomic only here and at the end.
    unsigned position = sPatternPosition.load(std::memory_order_relaxed);
    const UBYTE* p = bytes;
    const UBYTE* const end = bytes + count;
    while (p < end)
    {
        if (position == 0)
        {
            // Only the first pattern byte can start a match: jump to it.
            const void* hit = std::memchr(p, kCrashPattern[0], size_t(end - p));
            if (!hit)
                break;
            p = static_cast<const UBYTE*>(hit) + 1;
            position = 1;
            continue;
        }
        if (*p++ == kCrashPattern[position])
        {
            if (++position == kCrashPatternLength)
            {
                ReportCrashPattern();
                position = 0;
            }
        }
        else
        {
            position = 0;
        }
    }
    sPatternPosition.store(position, std::memory_order_relaxed);
}

void CheckPattern(UBYTE byte) { CheckPattern(&byte, 1); }

// ---------------------------------------------------------------------------

cCMNetConnectionBase::cCMNetConnectionBase() : mMessage(kMaxFramePayload, 0) {}

cCMNetConnectionBase::~cCMNetConnectionBase() = default;

// The state returns to idle before the callback runs. mMessage is the one buffer all frames share,
// and the next frame overwrites it.
void cCMNetConnectionBase::Deliver()
{
    mRxState = CMNET_NO_MESSAGE_BEING_RXED;
    MessageReceived(mMessage);
}

void cCMNetConnectionBase::HeaderComplete()
{
    const UBYTE type = mMessage.mType;
    if (type > kLastMessageType)
    {
        LOG_ERROR("Unknown MsgType:%d", int(type));
        // With no payload announced the frame is already over; the skipping state would eat into
        // the next frame.
        mRxState = mExpectedLength == 0 ? CMNET_NO_MESSAGE_BEING_RXED : CMNET_UNKNOWN_MESSAGE_BEING_RXED;
        return;
    }
    if (mExpectedLength > kMaxFramePayload)
    {
        // Larger than any pool node could take: the hub would drop it anyway.
        // Skip it exactly instead of allocating what the header announces.
        LOG_ERROR("Message too big, skipped Type:%d Length:%u", int(type), unsigned(mExpectedLength));
        mRxState = CMNET_OVERSIZED_MESSAGE_BEING_RXED;
        return;
    }
    mMessage.SetLength(mExpectedLength);  // within capacity: never allocates
    // No payload byte will follow to trigger the delivery, so an empty message is delivered
    // together with its last header byte.
    if (mExpectedLength == 0)
        Deliver();
    else
        mRxState = CMNET_MESSAGE_BEING_RXED;
}

void cCMNetConnectionBase::DataReceived(const UBYTE* data, ULONG count)
{
    if (!data)
        return;
    const UBYTE* p = data;
    const UBYTE* const end = data + count;
    while (p < end)
    {
        switch (mRxState)
        {
            case CMNET_NO_MESSAGE_BEING_RXED:
            {
                const UBYTE b = *p++;
                CheckPattern(b);
                if (b == kShortFrameStart)
                {
                    // A short frame carries neither type nor length, so both are filled in here as
                    // if a header had been read.
                    mMessage.mType = TD_MT_PARAM;
                    mMessage.SetFramingFlag(0);
                    mMessage.SetLength(kShortFramePayload);
                    mExpectedLength = kShortFramePayload;
                    mCounter = 0;
                    mRxState = CMNET_MESSAGE_BEING_RXED;
                }
                else if (b == kTypedFrameStart)
                {
                    mMessage.SetFramingFlag(1);
                    // Must start at zero because the header state ORs the length bytes into it.
                    mExpectedLength = 0;
                    mCounter = 0;
                    mRxState = CMNET_HEADER_BEING_RXED;
                }
                else
                {
                    // The byte is dropped and the state stays idle, so reception resumes at the
                    // next byte that equals a start value.
                    LOG_ERROR("CMNET_NO_MESSAGE_BEING_RXED - Unexpected byte:0x%02X", unsigned(b));
                }
                break;
            }
            case CMNET_HEADER_BEING_RXED:
            {
                const UBYTE b = *p++;
                CheckPattern(b);
                if (mCounter == 0)
                {
                    mMessage.mType = b;
                    mCounter = 1;
                }
                else
                {
                    // mCounter runs from 1 to 4 here, giving shifts of 0, 8, 16 and 24. The bytes
                    // 2C 01 00 00 make 0x2C + 0x100 = 300.
                    mExpectedLength |= ULONG(b) << (8 * (mCounter - 1));
                    if (mCounter < 4)
                    {
                        ++mCounter;
                    }
                    else
                    {
                        // Reset before HeaderComplete, since the states it may enter count payload
                        // bytes from zero.
                        mCounter = 0;
                        HeaderComplete();
                    }
                }
                break;
            }
            case CMNET_MESSAGE_BEING_RXED:
            {
                // Take as much of the payload as this read holds in one copy.
                const ULONG take = ULONG(std::min<size_t>(size_t(end - p), mExpectedLength - mCounter));
                CheckPattern(p, take);
                // The length was set to mExpectedLength beforehand and take never exceeds what is
                // missing, so the copy stays inside the payload.
                std::memcpy(mMessage.GetData() + mCounter, p, take);
                p += take;
                mCounter += take;
                // With 300 bytes expected, a read of 200 leaves the counter at 200 and the state
                // unchanged. A following read of 150 gives up 100 of its bytes, the message is
                // delivered, and the other 50 are parsed as new frames.
                if (mCounter == mExpectedLength)
                    Deliver();
                break;
            }
            case CMNET_UNKNOWN_MESSAGE_BEING_RXED:
            {
                // The first bytes are logged one by one; the rest of a long
                // frame is skipped in bulk, so that it neither floods the log
                // nor holds up the link's thread (and its heartbeats).
                if (mCounter < kUnknownBytesLogged)
                {
                    const UBYTE b = *p++;
                    CheckPattern(b);
                    LOG_ERROR("CMNET_UNKNOWN_MESSAGE_BEING_RXED Type:%d", int(mMessage.mType));
                    ++mCounter;
                }
                else
                {
                    const ULONG take = ULONG(std::min<size_t>(size_t(end - p), mExpectedLength - mCounter));
                    CheckPattern(p, take);
                    p += take;
                    mCounter += take;
                }
                // Tested after both branches, because a short frame can end while its bytes are
                // still being logged singly.
                if (mCounter == mExpectedLength)
                {
                    LOG_ERROR("Unknown message %u bytes received", unsigned(mCounter));
                    mRxState = CMNET_NO_MESSAGE_BEING_RXED;
                }
                break;
            }
            case CMNET_OVERSIZED_MESSAGE_BEING_RXED:
            {
                const ULONG take = ULONG(std::min<size_t>(size_t(end - p), mExpectedLength - mCounter));
                CheckPattern(p, take);
                p += take;
                mCounter += take;
                if (mCounter == mExpectedLength)
                    mRxState = CMNET_NO_MESSAGE_BEING_RXED;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------

bool UsesShortFrame(const cCMNetMessage& message)
{
    // The receiver assumes this type and this length for a short frame, so a message that differs
    // in either has to go out typed.
    return message.GetFramingFlag() == 0 && message.mType == TD_MT_PARAM && message.GetLength() == kShortFramePayload;
}

size_t FramedSize(const cCMNetMessage& message)
{
    return (UsesShortFrame(message) ? 1 : kTypedFrameHeader) + size_t(message.GetLength());
}

// The buffer at out must hold at least FramedSize(message) bytes; the return value is the number
// actually written.
size_t FrameMessageInto(const cCMNetMessage& message, UBYTE* out)
{
    const ULONG length = message.GetData() ? message.GetLength() : 0;
    size_t header;
    if (UsesShortFrame(message))
    {
        out[0] = kShortFrameStart;
        header = 1;
    }
    else
    {
        out[0] = kTypedFrameStart;
        out[1] = message.mType;
        WriteLE32(out + 2, length);
        header = kTypedFrameHeader;
    }
    if (length > 0)
        std::memcpy(out + header, message.GetData(), length);
    return header + length;
}

QByteArray FrameMessage(const cCMNetMessage& message)
{
    QByteArray frame(qsizetype(FramedSize(message)), Qt::Uninitialized);
    // FramedSize goes by the message's length alone, while FrameMessageInto writes no payload when
    // there is no data. Cutting to the returned count removes the tail that was never initialised.
    frame.truncate(qsizetype(FrameMessageInto(message, reinterpret_cast<UBYTE*>(frame.data()))));
    return frame;
}

// count includes the type byte, so the start byte and the four length bytes add 5.
size_t FramedRawSize(ULONG count) { return count == 0 ? 0 : size_t(count) + 5; }

size_t FrameRawInto(const UBYTE* bytes, ULONG count, UBYTE* out)
{
    if (count == 0 || !bytes)
    {
        LOG_ERROR("Raw frame without a type byte");
        return 0;
    }
    out[0] = kTypedFrameStart;
    out[1] = bytes[0];
    // The length field leaves out the type byte: 4 raw bytes give a length of 3 and a frame of 9
    // bytes.
    WriteLE32(out + 2, count - 1);
    if (count > 1)
        std::memcpy(out + kTypedFrameHeader, bytes + 1, count - 1);
    return size_t(count) + 5;
}

QByteArray FrameRaw(const UBYTE* bytes, ULONG count)
{
    QByteArray frame(qsizetype(FramedRawSize(count)), Qt::Uninitialized);
    // A null pointer with a nonzero count makes FrameRawInto return 0, which cuts the reserved
    // bytes down to an empty array.
    frame.truncate(qsizetype(FrameRawInto(bytes, count, reinterpret_cast<UBYTE*>(frame.data()))));
    return frame;
}
