// What the application object and the services ask of the composition root
// about the session: whether it is offline work with no sync running, saving
// the live state or the whole show to the working copy of the current show,
// and a new offline console model.  The composition root implements it and
// installs itself while it lives; with none installed nobody is asked.
#pragma once

#include <QString>

class iApplicationSession
{
public:
    virtual ~iApplicationSession() = default;
    // The normal connection is Connected and offline, and the editor-sync
    // connection is Disconnected.
    virtual bool IsOfflineSessionWithoutSync() const = 0;
    // Saves the live state (with the libraries, not the scenes) to the
    // working copy of the current show.
    virtual void ArchiveCurrentState() = 0;
    // Saves the whole live show (state, scenes, libraries) to the working
    // copy before the offline work is left; "" when it was saved (or
    // nothing was to be saved), else why not, in the system's words ("No
    // space left on device").
    virtual QString ArchiveBeforeLeaving() = 0;
    // The offline console model (1, 2, 3 or 7): restarts offline mode for it
    // and persists it.
    virtual void SetOfflineBoxId(int boxId) = 0;

    // GUI thread only.  Install(nullptr) removes it.
    static void Install(iApplicationSession* session);
    static iApplicationSession* Installed();
};
