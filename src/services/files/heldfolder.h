// A folder taken aside while a command works on it.  One rename moves it
// from its name to a hidden name of its own beside it
// (".NAME-held-XXXXXX", cFileIO::IsStagingName, kind "held"), so that what
// the command reads, writes or removes there is what that rename took,
// whatever another program renames or swaps in the folder meanwhile: the
// command looks at what it holds (a show's name in its header) before it
// acts, and acts on nothing else.  It gives the folder back to its name when
// done (PutBack, never over an entry that took the name meanwhile), or lets
// it go once it is gone (Release).
//
// A kill while a folder is held leaves the hidden name: the next start
// brings it back to its name (cFileIO::RecoverDirectory, kind "held"), or,
// when another entry took the name, hands it to its caller (a show goes to a
// free number), and never removes it; what a command left beside it (a save's staging, a
// removal under way) is resolved there as beside the folder itself
// (WithHeld).
//
// Any thread; file operations only.
#pragma once

#include <QString>

#include "services/files/fileio.h"

class cHeldFolder
{
public:
    // Takes the real folder at `path` aside by one rename.  A link, a file
    // or another drive mounted there is not taken (a rename of a link or a
    // file onto a folder fails, and a mount point cannot move): Error says
    // why.
    explicit cHeldFolder(const QString& path);
    // Gives the folder back to its name unless it was given back or
    // released (logged when it cannot).
    ~cHeldFolder();
    cHeldFolder(const cHeldFolder&) = delete;
    cHeldFolder& operator=(const cHeldFolder&) = delete;

    bool IsHeld() const { return mHeld; }
    // The errno of the call that failed to take it (ENOENT: nothing there);
    // 0 while held.
    int Error() const { return mError; }
    // Where the folder is while held (its hidden name); "" when not taken.
    const QString& Path() const { return mPath; }
    // Its own name's path, where it came from and goes back to.
    const QString& Origin() const { return mOrigin; }
    // Where the folder is now: its hidden path while held, else its own.
    const QString& Where() const { return mHeld ? mPath : mOrigin; }
    // Back to its name, its folder synced: 0, or the errno of the rename
    // (EEXIST: another entry took the name meanwhile; the folder stays
    // hidden and held, for its caller to give it another name).
    int PutBack();
    // What was held is gone (removed, or moved on by the command): nothing
    // goes back.
    void Release() { mHeld = false; }
    // The text of `text` with the hidden path replaced by the folder's own,
    // as the user knows it ("another drive is mounted at .../SHOW0001/Media").
    QString AsOrigin(const QString& text) const;

    // The kind of the hidden name ("held").
    static const QString& Kind();
    // A rule taking every name `isTarget` takes and the hidden name of a
    // held folder of such a name (".SHOW0001-held-Ab12Cd"): a start's
    // clean-up resolves what a command left beside a held folder as it does
    // beside the folder.
    static cFileIO::tNameRule WithHeld(const cFileIO::tNameRule& isTarget);

private:
    QString mOrigin;
    QString mPath;
    int mError = 0;
    bool mHeld = false;
};
