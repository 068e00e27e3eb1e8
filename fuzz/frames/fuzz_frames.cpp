// Fuzzes the frame reader: arbitrary bytes cut into arbitrary reads.  Checks
// that whole frames come out unchanged however the stream is cut, that no
// message exceeds the largest pool size, and that framing a received message
// and reading it again gives it back.
#include "protocol/wire/framing.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void QuietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

struct sSeen
{
    UBYTE type;
    UBYTE flag;
    std::vector<UBYTE> payload;
    bool operator==(const sSeen&) const = default;
};

class cCollector : public cCMNetConnectionBase
{
public:
    void SendMessage(const cCMNetMessage&) override {}
    void MessageReceived(const cCMNetMessage& m) override
    {
        if (m.GetLength() > kMaxFramePayload || GetRxMessage().GetCapacity() != kMaxFramePayload)
            std::abort();
        mSeen.push_back({m.mType, m.GetFramingFlag(), std::vector<UBYTE>(m.GetData(), m.GetData() + m.GetLength())});
    }
    void Reset()
    {
        ResetReader();
        mSeen.clear();
    }
    std::vector<sSeen> mSeen;
};

// Built once: a reader's buffer is the size of the largest pool tier.
cCollector* sWhole;
cCollector* sPieces;
cCollector* sAgain;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(&QuietHandler);
    sWhole = new cCollector;
    sPieces = new cCollector;
    sAgain = new cCollector;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the read size; the rest is the stream.
    const size_t step = size_t(data[0] % 32) + 1;
    const UBYTE* stream = data + 1;
    const size_t length = size - 1;

    cCollector& whole = *sWhole;
    cCollector& pieces = *sPieces;
    cCollector& again = *sAgain;
    whole.Reset();
    pieces.Reset();
    whole.DataReceived(stream, ULONG(length));
    for (size_t at = 0; at < length; at += step)
        pieces.DataReceived(stream + at, ULONG(std::min(step, length - at)));

    if (!(whole.mSeen == pieces.mSeen) || whole.GetRxState() != pieces.GetRxState())
        std::abort();
    if (whole.GetRxMessage().GetCapacity() != kMaxFramePayload)
        std::abort();

    // Every message received frames back into a stream that reads the same.
    std::vector<UBYTE> frame;
    for (const sSeen& s : whole.mSeen)
    {
        cCMNetMessage m(s.payload.data(), ULONG(s.payload.size()), s.type, s.flag);
        frame.resize(FramedSize(m));
        if (FrameMessageInto(m, frame.data()) != frame.size())
            std::abort();
        again.Reset();
        again.DataReceived(frame.data(), ULONG(frame.size()));
        if (again.mSeen.size() != 1 || !(again.mSeen[0] == s) || again.GetRxState() != CMNET_NO_MESSAGE_BEING_RXED)
            std::abort();
    }
    return 0;
}
