// The one way folders are copied, carried and compared.  A save that
// replaces a whole folder keeps every entry of the old folder that the new
// content does not replace: it comes through into the new folder before the
// swap (cFileIO::ReplaceDirectory), so that a user's notes, folders, hidden
// files and links beside the application's files stay where the user put
// them.  A copy (cFileIO::CopyDirectory) takes every entry the same way, its
// files' bytes copied.  Neither ever reads through a link or into another
// drive mounted inside the folder: such a drive fails the carry or the copy,
// naming where it is mounted.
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
// - a FIFO or the like by a hard link, else made anew;
// - an entry, a folder or a file, that is another drive mounted there
//   (another file system, or a bind mount) fails the carry, also one the
//   new content replaces: what is on a drive is neither carried nor, with
//   the old folder, removed.
// Each entry made anew keeps its mode wherever the file system keeps modes: a
// refused chmod there fails the carry (a read-only folder of the user's
// would otherwise come through writable).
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

// Copies every entry of the folder `from` into the folder `into` as
// CarryEntries carries it, but each file's bytes are copied (never a hard
// link: the copy is a file of its own) and nothing is left out: a name
// `into` holds already fails the copy (EEXIST).  Everything made is synced.
// false: LastFailure names the entry below `from` and the reason of the call
// that failed ("Photos/stage.jpg: No space left on device"; a drive mounted
// inside: where).
bool CopyEntries(const QString& from, const QString& into);

// Gives the folder `into` the mode (and group, where it may) of the folder
// `from`; when `from` is no folder, the mode a new folder takes (0777 less
// the umask, the set-group-ID bit it inherited kept).  A chmod the file
// system refuses though it keeps modes is a failure: LastFailure says why.
bool TakeFolderMode(const QString& from, const QString& into);

// What a comparison of two folders found.
enum class eCompared
{
    Same,       // the same entries all the way down
    Different,  // an entry that differs
    Failed,     // a call that failed: neither same nor known to differ
};

// Whether the folders `a` and `b` hold the same entries, all the way down:
// the same names (hidden ones too), each of the same kind, links with the
// same text (never followed), and with `contents` files with the same
// bytes.  `differing` receives the path below the folders of the first entry
// that differs, or of the entry a call failed on ("" for the folders
// themselves).  A call that fails (an open, a listing, a read: a disk error
// is no difference) gives Failed, LastFailure its reason (logged); an entry
// gone since it was listed differs.
eCompared CompareEntries(const QString& a, const QString& b, bool contents, QString* differing = nullptr);
// A comparison that failed in words: the entry it failed on and the
// call's reason ("SCENE001.DAT: Input/output error"; the reason alone for
// the folders themselves).
QString CompareFailure(const QString& differing);

// The first entry inside `folder` (at any depth, never through a link), a
// folder or a file, that is another drive mounted there, as its path; ""
// when there is none.
QString FindMountedDrive(const QString& folder);
