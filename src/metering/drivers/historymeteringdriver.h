// cHistoryMeteringDriver: a meter driver that also keeps its last 1000
// values, for a graph of how a level moved (gate and compressor gain
// reduction).  The dispatch thread writes the ring and announces every sample
// with newData(); the GUI thread copies the ring in time order with History().
//
// Positions: x = 1 - (dB + 30) / 30, the distance below the top of a 30 dB
// scale: 0 at 0 dB and above, 1 at -30 dB and below.
#pragma once

#include <QList>
#include <array>

#include "drivers/core/drivermutex.h"
#include "metering/drivers/meteringdriver.h"

class cHistoryMeteringDriver : public cMeteringDriver
{
    Q_OBJECT

public:
    static constexpr int kSamples = 1000;

    cHistoryMeteringDriver(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side);

    // Dispatch thread: stores the sample, publishes like cMeteringDriver,
    // then emits newData().
    void SetGain(GAIN value) override;

    // GUI thread: the samples oldest first as positions clamped to 0..1
    // (none after construction, 1000 once the ring is full).
    QList<double> History() const;
    // The current gain as a position, not clamped.
    double CurrentPosition() const;

    // The position of a gain on the 30 dB scale, not clamped.
    static double Position(GAIN value);

    int WriteIndex() const;
    bool Wrapped() const;

signals:
    void newData();

private:
    mutable cDriverMutex mMutex;  // the ring, the write index and the wrapped flag
    int mWriteIndex = 0;
    bool mWrapped = false;
    std::array<GAIN, kSamples> mSamples{};
};
