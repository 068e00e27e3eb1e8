// cDummyMeterSourceDriver: plays the console's part for the input meters
// while the application works offline.  Every 40 ms it posts one of 30
// prepared type-6 messages into the hub's ring, so they travel the console's
// road (dispatch thread, registry row 20, every input meter driver) and
// nothing downstream knows the difference.
//
// The application object owns the one instance and switches it with
// SetDummyMetering when offline mode begins and ends.  The "OfflineMetering"
// preference is read at every step: switching it off stops the meters at
// once, though the timer keeps running.
//
// GUI thread.  The frames are only ever copied by the hub (under its ring
// lock), so they need no lock of their own.
#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <memory>

#include "protocol/wire/message.h"

class cDummyMeterSourceDriver : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFrames = 30;
    static constexpr int kChannels = 48;
    static constexpr int kRecordSize = 22;
    static constexpr int kPayloadSize = kChannels * kRecordSize;  // 1056
    static constexpr int kPeriodMs = 40;
    // Above this many messages waiting in the ring a step posts nothing.
    static constexpr int kMaxQueuedMessages = 203;

    // A source of noise values, called once per channel and frame while the
    // frames are built (the C library's rand() by default).
    using tNoise = std::function<int()>;

    explicit cDummyMeterSourceDriver(QObject* parent, const tNoise& noise = {});
    ~cDummyMeterSourceDriver() override;

    // On starts the 40 ms timer, off stops it.
    void SetEnabled(bool on);
    bool IsRunning() const { return mTimerId != -1; }

    // One timer step: posts the next frame when the message system runs, the
    // preference is on and the ring is not backed up.
    void Step();

    const cCMNetMessage& Frame(int frame) const { return *mFrames[size_t(frame)]; }
    // The process-wide counter of the next frame (0 to 29); it survives
    // switching off and on and outlives any one source.
    static int FrameCounter();

    // Builds frame `frame` (0 to 29) of the 48 input records into msg (type
    // 6, 1056 bytes), taking one noise value per channel.
    static void BuildFrame(int frame, cCMNetMessage& msg, const tNoise& noise);

protected:
    void timerEvent(QTimerEvent* event) override;
    // The "OfflineMetering" preference.
    virtual bool OfflineMeteringOn() const;

private:
    std::array<std::unique_ptr<cCMNetMessage>, kFrames> mFrames;
    int mTimerId = -1;
};
