#include "metering/offline/dummymetersource.h"

#include <QTimerEvent>
#include <cmath>
#include <cstdlib>

#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"
#include "services/settings/persistentlocalsettings.h"

namespace
{

// GUI thread only.
int sFrameCounter = 0;

// The gain code of a GAIN in 1/256 dB: 0 for no signal (-32767), else the
// value plus 0x8000.
UWORD GainCode(int value)
{
    if (value < -32768)
        value = -32768;
    if (value > 32767)
        value = 32767;
    if (value == -32767)
        return 0;
    return UWORD(value + 0x8000);
}

}  // namespace

cDummyMeterSourceDriver::cDummyMeterSourceDriver(QObject* parent, const tNoise& noise) : QObject(parent)
{
    const tNoise source = noise ? noise : tNoise([] { return std::rand(); });
    for (int a = 0; a < kFrames; ++a)
    {
        mFrames[size_t(a)] = std::make_unique<cCMNetMessage>(ULONG(kPayloadSize), UBYTE(6));
        BuildFrame(a, *mFrames[size_t(a)], source);
    }
}

cDummyMeterSourceDriver::~cDummyMeterSourceDriver() = default;

void cDummyMeterSourceDriver::BuildFrame(int a, cCMNetMessage& msg, const tNoise& noise)
{
    msg.SetType(6);
    msg.SetLength(kPayloadSize);
    UBYTE* payload = msg.GetData();
    for (int i = 0; i < kChannels; ++i)
    {
        // A level between -20 and 0 dB travelling along the channels as a
        // wave, noise of -2 to +1.96 dB on top, and a pull-down of the
        // compressor-side values that is -10 dB for channel 0 in frame 0 and
        // none for the last channel and the last frame.
        const float s = float(-10.0 * (std::sin(-3.1415927 * (i * 0.25 + a) / 29.0) + 1.0));
        const double d = double((noise() % 100) / 25.0) - 2.0 + double(s);
        const double c = 10.0 * (1.0 - i / 47.0) * (a / 29.0 - 1.0);
        const UWORD codeD = GainCode(int(std::trunc(256.0 * d)));
        const UWORD codeE = GainCode(int(std::trunc(256.0 * (d + c))));
        const UWORD codeC = GainCode(int(std::trunc(256.0 * c)));

        UBYTE* record = payload + kRecordSize * i;
        WriteLE16(record + 0, codeD);    // point 2
        WriteLE16(record + 2, codeD);    // point 14
        WriteLE16(record + 4, codeD);    // point 4
        WriteLE16(record + 6, codeD);    // point 6
        WriteLE16(record + 8, codeE);    // point 9
        WriteLE16(record + 10, codeE);   // point 1
        WriteLE16(record + 12, codeD);   // point 3
        WriteLE16(record + 14, codeD);   // point 8
        WriteLE16(record + 16, 0x8000);  // point 5: 0 dB
        WriteLE16(record + 18, codeC);   // point 10
        WriteLE16(record + 20, 0);       // point 16: no signal
    }
}

void cDummyMeterSourceDriver::SetEnabled(bool on)
{
    if (on)
    {
        if (mTimerId == -1)
            mTimerId = startTimer(kPeriodMs, Qt::PreciseTimer);
        return;
    }
    if (mTimerId != -1)
    {
        killTimer(mTimerId);
        mTimerId = -1;
    }
}

void cDummyMeterSourceDriver::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == mTimerId)
        Step();
    else
        QObject::timerEvent(event);
}

bool cDummyMeterSourceDriver::OfflineMeteringOn() const
{
    return cPersistentLocalSettings::Instance()->offlineMetering()->value();
}

void cDummyMeterSourceDriver::Step()
{
    if (!IsCMNetRunning())
        return;
    if (!OfflineMeteringOn())
        return;
    const int queued = NumberOfMessagesInBuffer();
    if (queued > kMaxQueuedMessages)
    {
        LOG_ERROR("NumberOfMessagesInBuffer exceeds max! (%d)", queued);
        return;
    }
    PostMessageToSystem(*mFrames[size_t(sFrameCounter)]);
    sFrameCounter = (sFrameCounter + 1) % kFrames;
}

int cDummyMeterSourceDriver::FrameCounter() { return sFrameCounter; }
