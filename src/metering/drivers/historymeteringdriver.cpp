/*
 * Keeps the latest gains in a fixed ring beside the published gain. SetGain() fills the ring and
 * History() unrolls it into positions; samples, write index and wrapped flag change together under
 * mMutex, so History() copies a matching set.
 */
#include "metering/drivers/historymeteringdriver.h"

#include <algorithm>

cHistoryMeteringDriver::cHistoryMeteringDriver(eMeterSource source, int channelIndex, int meteringPoint,
                                               eMeterSide side)
    : cMeteringDriver(source, channelIndex, meteringPoint, side)
{
}

void cHistoryMeteringDriver::SetGain(GAIN value)
{
    {
        // The lock ends before newData(), so a directly connected slot can call History().
        cDriverMutexLocker lock(mMutex);
        mSamples[size_t(mWriteIndex)] = value;
        mWriteIndex = (mWriteIndex + 1) % kSamples;
        if (mWriteIndex == 0)
            mWrapped = true;
    }
    cMeteringDriver::SetGain(value);
    emit newData();
}

QList<double> cHistoryMeteringDriver::History() const
{
    std::array<GAIN, kSamples> copy;
    int count = 0;
    {
        cDriverMutexLocker lock(mMutex);
        if (mWrapped)
        {
            // Once wrapped, the oldest sample is at the write index: at index 3, slots 3 to 999
            // are copied first, then 0 to 2.
            const auto start = mSamples.begin() + mWriteIndex;
            count = std::copy(mSamples.begin(), start, std::copy(start, mSamples.end(), copy.begin())) - copy.begin();
        }
        else
        {
            count = std::copy(mSamples.begin(), mSamples.begin() + mWriteIndex, copy.begin()) - copy.begin();
        }
    }
    QList<double> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(std::clamp(Position(copy[size_t(i)]), 0.0, 1.0));
    return out;
}

double cHistoryMeteringDriver::CurrentPosition() const { return Position(GAIN(gain())); }

// Gains count 1/256 dB: -3840 is -15 dB and gives 0.5.
double cHistoryMeteringDriver::Position(GAIN value) { return 1.0 - (double(value) / 256.0 + 30.0) / 30.0; }

int cHistoryMeteringDriver::WriteIndex() const
{
    cDriverMutexLocker lock(mMutex);
    return mWriteIndex;
}

bool cHistoryMeteringDriver::Wrapped() const
{
    cDriverMutexLocker lock(mMutex);
    return mWrapped;
}
