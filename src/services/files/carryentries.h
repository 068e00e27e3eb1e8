// What a save that replaces a whole folder keeps: every entry of the old
// folder that the new content does not replace comes through into the new
// folder before the swap (cFileIO::ReplaceDirectory), so that a user's
// notes, folders, hidden files and links beside the application's files
// stay where the user put them.
//
// Any thread; file operations only.
#pragma once

#include <QSet>
#include <QString>
#include <functional>

// What an entry is, never looking through a link.
enum class eEntryKind
{
    File,    // a regular file
    Folder,  // a real folder
    Link,    // a symbolic link, wherever it points
    Other,   // a FIFO, a socket, a device
};

// Claims an entry of the old folder for the new content (it goes with the
// old folder) by its whole name and kind; every entry it does not claim is
// carried.
using tReplacedEntry = std::function<bool(const QString& name, eEntryKind kind)>;

// Brings every entry of the folder `from` into the folder `into` (the new
// folder, not yet in from's place) but those whose name `into` holds
// already (the new content's) and those `replaced` claims:
// - a file by a hard link where the file system allows it, else as a copy
//   (its mode and modification time kept);
// - a folder made anew with everything in it carried the same way, its mode
//   and time set once it is full;
// - a link as a link, never followed: nothing outside `from` is read or
//   written;
// - a FIFO or the like by a hard link, else made anew.
// `from` is only read and stays whole.  Everything made is synced (each
// copy, each folder made, and `into` itself) before it returns.  A folder of
// `from` whose name `into` holds cannot come through and fails the carry
// (EISDIR).  true also when `from` does not exist or is not a folder
// (nothing to carry).  false at the first call that fails: LastFailure
// names its reason (logged with the call and the entry); what was carried
// so far stays in `into` for the caller to remove.  `carried`, when given,
// receives the names carried into `into` itself.
bool CarryEntries(const QString& from, const QString& into, const tReplacedEntry& replaced,
                  QSet<QString>* carried = nullptr);

// The one entry `name` of `from` into `into`, as CarryEntries carries it (the
// entry synced where it is made anew, not the folder `into`); a missing
// entry is no failure.  false: LastFailure says why.
bool CarryEntry(const QString& from, const QString& into, const QString& name);
