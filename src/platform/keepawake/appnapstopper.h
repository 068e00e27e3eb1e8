// The keep-awake activity: held while a connection needs accurate heartbeat
// timers, so that the platform does not throttle them.
//
// This platform does not throttle the heartbeat timers of a background
// process, so there is no activity to begin or end: the layer keeps one
// process-wide flag, which makes the rule of when the activity is held
// observable and testable.  Any thread.
#pragma once

class cQtMacAppNapStopper
{
public:
    // The reason a platform activity would carry.
    static constexpr const char* kActivityReason = "Accurate heartbeat timer required to maintain connection";

    // true begins the activity (keeps its token), false ends it.
    static void SetActivityActive(bool active);
    // Whether the activity is held.
    static bool IsActivityActive();
};
