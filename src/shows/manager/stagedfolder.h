// A folder written whole or not at all: its files are written into a hidden
// staging folder beside the target ("." + target name + "-save-..."), in
// place and unsynced (cFileIO::cUnsyncedWrites while the object lives), every
// entry of the target the save does not replace is carried over (CarryRest),
// the whole is made durable together (every file synced, many at once, then the staging folder
// itself), and swapped in for the target in one step
// (cFileIO::ReplaceDirectory), after which the parent folder is synced.  A
// kill at any moment leaves the old folder or the new one; what it leaves
// beside them is hidden and goes at the next start
// (cFileIO::RecoverDirectory, or RecoverAll for a whole folder of targets).
// The folder replaced is removed on a thread of its own (a removal costs
// about as much as the save); WaitForDiscards waits for every such removal.
//
// GUI thread (file operations only, no locks; the removals touch only the
// hidden folders handed to them).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "services/files/carryentries.h"
#include "services/files/fileio.h"

class cStagedFolder
{
public:
    // Prepares a staging folder for `target` (its parent must exist), named
    // after `namedAs` when given (a folder held aside under a hidden name
    // (cHeldFolder) is staged as the folder of its own name: a start
    // resolves the staging there).
    explicit cStagedFolder(const QString& target, const QString& namedAs = QString());
    // Removes the staging folder unless it was committed.
    ~cStagedFolder();
    cStagedFolder(const cStagedFolder&) = delete;
    cStagedFolder& operator=(const cStagedFolder&) = delete;

    // The staging folder ("" when none could be made).
    const QString& Path() const { return mStaging; }
    bool IsValid() const { return !mStaging.isEmpty(); }

    // Hard-links the target's file `name` into the staging folder (an
    // unchanged file costs no copy; copied, synced, where the file system
    // has no hard links); a missing file is no failure.  Only a regular file
    // is taken.
    bool KeepFile(const QString& name);

    // Once the save has written its content: every other entry of the
    // target comes through into the staging folder (CarryEntries: files by
    // hard link, else copied; folders whole; links as links), but those
    // `replaced` claims for the content written (the entries of the names
    // the save writes, its own leftovers).  A folder the user keeps things
    // in keeps them.  false (LastFailure says why) when one cannot come
    // through: the target stays as it was, and the save is not committed.
    bool CarryRest(const tReplacedEntry& replaced);

    // Gives the staging folder the target's mode (a new folder's when there
    // is no target), syncs it and swaps it in for the target; false leaves
    // the target as it was (a target that is another drive mounted there is
    // refused, naming it).
    bool Commit();

    // Syncs a file or folder to disk (fsync); false when it cannot be
    // opened or synced.
    static bool Sync(const QString& path);
    // Syncs the data of every file of the folder but those skipped
    // (fdatasync), many at once; false when one cannot be opened or synced.
    static bool SyncFiles(const QString& folder, const QSet<QString>& skip);
    // Every hidden leftover of an interrupted save, copy or delete of a
    // target in `folder` (".NAME-KIND-XXXXXX" of OwnKinds, for a NAME that
    // `isTarget` takes: the folders made there) is resolved
    // (cFileIO::RecoverDirectory): a target moved aside whose replacement
    // never arrived comes back, everything else goes.  Every other hidden
    // entry, of any look, is the user's and stays.  A held folder whose
    // name another entry took goes to `elsewhere` (cFileIO::RecoverDirectory).
    static void RecoverAll(const QString& folder, const cFileIO::tNameRule& isTarget,
                           const cFileIO::tHeldElsewhere& elsewhere = {});
    // The kinds of hidden folder a save, a copy, a removal or a hold of a
    // folder makes beside it ("save", "old", "copy", "delete", "held").
    static QStringList OwnKinds();
    // Returns once every folder replaced so far is removed.
    static void WaitForDiscards();

private:
    QString mTarget;
    QString mStaging;
    std::unique_ptr<cFileIO::cUnsyncedWrites> mUnsynced;
    QSet<QString> mKept;  // from the target: on disk already, or synced by the carry
    bool mCommitted = false;
};
