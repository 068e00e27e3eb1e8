// Whether the application works connected to a console online: the question
// the subsystems below the composition root ask before they write a local
// file of console data (online the console keeps it).  The composition root
// implements it and installs itself while it lives; with none installed the
// answer is "not online".
#pragma once

class iOnlineSession
{
public:
    virtual ~iOnlineSession() = default;

    // The normal connection is Connected and not offline.
    virtual bool IsOnlineConnected() const = 0;

    // GUI thread only.  Install(nullptr) removes it.
    static void Install(const iOnlineSession* session);
    static const iOnlineSession* Installed();
    // The installed session's answer; false with none.
    static bool IsOnline();
};
