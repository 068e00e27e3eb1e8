// Frames on the console links: the incremental frame reader every link owns,
// the framing of outgoing messages and the crash-pattern watch.
//
// Two frame forms follow one another directly, without checksum, terminator
// or escaping:
//   short: F7, then the seven bytes of a parameter message (type 8);
//   typed: 7F, type, payload length (32-bit little-endian), payload.
#pragma once

#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

#include <QByteArray>
#include <cstddef>

constexpr UBYTE kShortFrameStart = 0xF7;
constexpr UBYTE kTypedFrameStart = 0x7F;
constexpr ULONG kShortFramePayload = 7;  // a parameter message
constexpr ULONG kTypedFrameHeader = 6;   // 7F, type, 4 length bytes
// Skipped bytes of a frame of unknown type that are logged one by one; the
// rest of the frame is skipped without a line each.
constexpr ULONG kUnknownBytesLogged = 16;
// The largest payload the reader collects: the capacity of the largest pool
// tier.  Longer frames of a known type are skipped, never allocated.
constexpr ULONG kMaxFramePayload = cCMNetMessagePool::kLargeSize;

enum eCMNetRxState : uint32_t
{
    CMNET_NO_MESSAGE_BEING_RXED = 0,        // waiting for F7 or 7F
    CMNET_HEADER_BEING_RXED = 1,            // type and length of a typed frame
    CMNET_MESSAGE_BEING_RXED = 2,           // collecting a payload
    CMNET_UNKNOWN_MESSAGE_BEING_RXED = 3,   // skipping a frame of a type above 26
    CMNET_OVERSIZED_MESSAGE_BEING_RXED = 4  // skipping a frame too long for the pools
};

// The frame reader of one link.  Used only on the thread that owns the link;
// takes no lock.  A derived link implements SendMessage (frame and queue one
// message) and MessageReceived (one complete message has arrived).
class cCMNetConnectionBase
{
public:
    cCMNetConnectionBase();
    virtual ~cCMNetConnectionBase();
    cCMNetConnectionBase(const cCMNetConnectionBase&) = delete;
    cCMNetConnectionBase& operator=(const cCMNetConnectionBase&) = delete;

    virtual void SendMessage(const cCMNetMessage& message) = 0;
    // Called for every complete message before the next byte is looked at.
    // The message is the reader's own and is overwritten by the next frame:
    // copy what you keep (the hub's PostMessage copies it into a pool node).
    virtual void MessageReceived(const cCMNetMessage& message) = 0;

    // Feeds received bytes, in order, through the reader.  A read or a
    // datagram may end anywhere inside a frame; the state carries over.
    // Never allocates: the message under construction is created at the
    // capacity of the largest pool tier and longer frames are skipped.
    void DataReceived(const UBYTE* data, ULONG count);

    eCMNetRxState GetRxState() const { return mRxState; }
    // The message under construction (diagnostics and tests).
    const cCMNetMessage& GetRxMessage() const { return mMessage; }

    bool IsClosed() const { return mClosed; }

protected:
    // Sets the closed flag; true only for the first call, so that a link's
    // Close runs once.
    bool MarkClosed()
    {
        const bool first = !mClosed;
        mClosed = true;
        return first;
    }

    // Drops a partly received frame and waits for the next frame start; the
    // message buffer is kept.  For a derived class that reuses its reader.
    void ResetReader()
    {
        mRxState = CMNET_NO_MESSAGE_BEING_RXED;
        mExpectedLength = 0;
        mCounter = 0;
    }

private:
    void HeaderComplete();
    void Deliver();

    eCMNetRxState mRxState = CMNET_NO_MESSAGE_BEING_RXED;
    ULONG mExpectedLength = 0;
    // Header position in CMNET_HEADER_BEING_RXED, payload bytes taken so far
    // in the other states.
    ULONG mCounter = 0;
    cCMNetMessage mMessage;
    bool mClosed = false;
};

// The process-wide watch for the byte run 02 00 00 00 00 00 00 0C, fed every
// received byte before it is interpreted; it logs each complete run and has
// no effect on parsing.  A mismatching byte resets the match and is not
// tested again as a first byte.
void CheckPattern(UBYTE byte);
// The same for a run of bytes (equivalent to CheckPattern on each in order).
void CheckPattern(const UBYTE* bytes, size_t count);

// True when the message goes out in the short form: only a type-8 message of
// exactly seven bytes whose framing flag is 0.  Everything else goes out
// typed, so a peer is never desynchronised.
bool UsesShortFrame(const cCMNetMessage& message);
// Bytes FrameMessageInto writes for the message.
size_t FramedSize(const cCMNetMessage& message);
// Frames the message into out, which must hold FramedSize bytes; returns the
// number of bytes written.  The tag never reaches the wire.
size_t FrameMessageInto(const cCMNetMessage& message, UBYTE* out);
QByteArray FrameMessage(const cCMNetMessage& message);

// Raw framing of n bytes whose first is the type: 7F, bytes[0], n - 1 as
// 32-bit little-endian, bytes[1..n-1]; n + 5 bytes.  n must be at least 1
// (0 logs and gives 0 bytes / an empty array).
size_t FramedRawSize(ULONG count);
size_t FrameRawInto(const UBYTE* bytes, ULONG count, UBYTE* out);
QByteArray FrameRaw(const UBYTE* bytes, ULONG count);
