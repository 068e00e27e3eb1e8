// What a kill in the middle of a save leaves beside the files the
// application writes: a staged save's temporary (".SCENE002.DAT-save-XTQvlU")
// when killed before its rename.  The file itself is always whole (old or
// new); these are removed when the show manager is built, by their exact
// form only, and nothing else is.  An export's staging archive is recorded
// and goes by its record (cZipHelper::RemoveStagingLeftovers).
#pragma once

#include <QString>

struct sSaveFolders
{
    QString currentShow;  // the working copy of the current show
    QString shows;        // "SHOWS": every show folder in it
    QString scenes;       // "SCENES"
    QString library;      // "LIBRARY"
    QString share;        // the private share folder of exports
    QString preferences;  // the preferences file (PreferenceStore)
};

// Whether `name`, in a show folder or the working copy, is such a leftover
// (a regular file of that name is; the caller looks at the kind).
bool IsSaveLeftover(const QString& name);

// Removes the leftovers of every folder given (an empty path is skipped);
// answers how many went.
int RemoveSaveLeftovers(const sSaveFolders& folders);
