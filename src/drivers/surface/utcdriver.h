// Answers the console's time request (message type 25) with the computer's
// clock: UTC seconds and the local zone's offset from UTC (daylight saving
// included).  The answer goes straight to the console link.
#pragma once

#include <QTimeZone>
#include <functional>

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

class cQtUTCDriver : public cKoDriverBase
{
public:
    static constexpr UBYTE kTimeRequestType = 25;
    static constexpr UBYTE kTimeAnswerType = 26;
    static constexpr ULONG kAnswerLength = 8;
    static constexpr UBYTE kRegistryRow = 28;

    // Seconds since 1970-01-01 00:00:00 UTC.
    using tClock = std::function<qint64()>;
    // Offset from UTC in seconds (east positive) at the given UTC second.
    using tOffsetSource = std::function<int(qint64 utcSeconds)>;

    // The system clock and the system time zone (looked up at every request,
    // so a change of zone is followed).  Caller holds the global lock.
    cQtUTCDriver();

    void EntrypointMessage(cCMNetMessage& msg) override;

    // Replace the clock or the zone (tests; a machine without zone data).
    // Before any message can arrive, or under the global lock.
    void SetClock(tClock clock) { mClock = std::move(clock); }
    void SetOffsetSource(tOffsetSource source) { mOffset = std::move(source); }
    // The offset of `zone` (a fixed offset needs no zone data).
    static tOffsetSource OffsetOfZone(const QTimeZone& zone);

    // The 8-byte answer for a time and an offset.
    static void BuildAnswer(cCMNetMessage& out, qint64 utcSeconds, int offsetSeconds);

private:
    tClock mClock;
    tOffsetSource mOffset;
};
