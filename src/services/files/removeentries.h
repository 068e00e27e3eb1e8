// The one way folders are removed.  A removal the user asks for (a show's
// delete, the originals after their copy) takes the whole folder or hides
// nothing of it; a hidden folder of the application's own (a staging, a
// replaced folder, a removal a kill cut short) goes with as little left as
// possible.  Neither ever follows a link or reaches onto another drive
// mounted inside the folder.
//
// What it takes: the folder with everything in it, a folder, a file, a
// link (as a link), a FIFO or a device node.  The user's folders that their
// owner may not write (a read-only "Photos/", one closed to its owner,
// 0000) are opened for their owner first, never another user's.
//
// What it refuses up front, before anything is moved or removed (RemoveWhole:
// Kept, the reason naming the entry): another drive mounted at the folder or
// at anything in it (a folder or a file: every one is named); a folder this
// process cannot empty even once opened for its owner (another user's
// folder it may not write or read, a folder on a read-only file system, one
// it cannot list); an entry of a sticky folder ("1777") that neither this
// process nor the folder's owner owns; an immutable or append-only entry
// (read by statx, or where that is missing by the inode's flags); an entry
// whose flags or kind cannot be read, with the reason of the call.  A
// folder of the owner's that cannot be read (0000) is opened for the look,
// recorded first beside the folder looked into (".NAME-look-XXXXXX"), and
// given its mode back as soon as its entries are read; the next start gives
// back every mode a kill left opened (PutBackLookedModes).  Every mode the
// look or the removal changes is changed through a descriptor of the very
// folder listed, opened without following a link, and put back through it.
//
// What it puts back: a removal that fails gives every folder it opened for
// its owner its earlier mode again ("0555" stays "0555", "0500" "0500"),
// also when nothing was removed; what was not removed comes back to its
// place.  Only a call that fails part way (a disk error) leaves part of a
// folder, told with the entry and the call's reason.
//
// Any thread; file operations only.
#pragma once

#include "services/files/fileio.h"

#include <QString>
#include <functional>

// Whether a removal opens the owner's folders it may not write (the user
// asked for all of it to go, or the folder is the application's own) or
// fails at them.
enum class eReadOnly
{
    Fail,
    MakeWritable,
};

// Why the folder at `path` cannot be removed whole, in words ("Photos: Permission
// denied", "another drive is mounted at PATH", "Shared/take.wav: Operation not
// permitted"; the reason alone for the folder itself); "" when nothing is in
// the way.  Leaves nothing changed (a folder closed to its owner is opened
// for the look, recorded, and given its mode back; the record goes).
QString WhyNotRemovable(const QString& path);

// Removes the folder `target` whole or hides nothing of it
// (cFileIO::RemoveFolder): refused up front (Kept) as above; else moved aside
// under a hidden name (".NAME-delete-XXXXXX": a kill after it leaves a
// leftover the next start finishes), its folders opened for their owner,
// then emptied and removed.  A call that fails brings back every mode and
// what is left to its place: Kept when nothing was removed, Partly when
// part was, LeftAside when it could not come back.  LastFailure says why on
// every answer but Removed.
cFileIO::eRemoval RemoveWhole(const QString& target);

// Removes a hidden folder that is out of its place already (a leftover, a
// replaced folder), going on past a failure so that as little as possible
// stays.  false: what stays is logged, LastFailure says why, and it is
// noted for the start at work (cFileIO::cUnremovedLeftovers).
bool RemoveHiddenFolder(const QString& path, eReadOnly readOnly);

// At start: gives every folder that a look into a folder of `folder` (for
// a NAME that `isTarget` takes) recorded as opened and that a kill left so
// its mode before, the innermost first, and removes the record; a mode
// that cannot be put back is noted (cFileIO::cUnremovedLeftovers) and its
// record kept for the next start.  Only a folder proved to be the one
// opened: the folder looked into found by its name or, gone from it (a held
// folder given back, a show given another number), by its device and inode
// among those `isTarget` takes; each name below it opened in turn without
// following a link; the same device and inode; the mode the look left; and
// the mode put back that mode less the owner's read and search at most.
// Anything else is left as it is and logged once.  Answers how many modes
// were put back.
int PutBackLookedModes(const QString& folder, const cFileIO::tNameRule& isTarget);

// cFileIO::FinishRemovals (PutBackLookedModes first).
int FinishHiddenRemovals(const QString& folder, const cFileIO::tNameRule& isTarget);

// The steps of a look into a folder closed to its owner and of a removal's
// opening of its folders, between their calls ("listed": the entry read,
// "opened": its descriptor opened, "recorded": the record written,
// "changed": its mode changed, "read": its entries read, before the mode
// goes back), with the entry's path below the folder looked into: a test
// swaps the folder for a link at them as another program would.
using tLookStepHook = std::function<void(const char* step, const QString& entry)>;
void SetLookStepHook(tLookStepHook hook);

// Renames a whole folder to a name that is free, never over what may have
// taken the name meanwhile; 0, or the errno of the call that failed.
int RenameToFreeName(const QString& from, const QString& to);
