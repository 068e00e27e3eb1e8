// A working folder's lock for this copy of the application: the lock file
// ".KX-Norvik.lock" in the folder, held while this copy uses the folder.
// Another copy (another user, another machine on a shared folder) that
// holds it keeps it: this copy then recovers, removes and puts back nothing
// there.  The file names the process and host ("PID\nPROGRAM\nHOST\n") and is
// closed once written, so that the drive holding the folder can still be
// ejected or made read-only.  A lock left by a copy killed on this host is
// taken over; a lock is never stale by its age alone.  Within the process
// the lock of a folder is one, shared by every holder (counted).  GUI thread
// only.
#pragma once

#include <QString>

class cFolderLock
{
public:
    cFolderLock() = default;
    ~cFolderLock() { Release(); }
    cFolderLock(const cFolderLock&) = delete;
    cFolderLock& operator=(const cFolderLock&) = delete;

    enum class eTake
    {
        Held,
        // Another live copy holds it: Holder says which.
        InUse,
        // The lock file cannot be made: Reason says why.
        Failed,
    };
    // Holds `folder`'s lock (what it held before goes first unless it is
    // the same folder's).
    eTake Take(const QString& folder);
    void Release();

    bool IsHeld() const { return !mHeld.isEmpty(); }
    // The folder whose lock is held ("" when none).
    const QString& Folder() const { return mHeld; }
    // After InUse: "process N on HOST".
    const QString& Holder() const { return mHolder; }
    // After Failed: the reason.
    const QString& Reason() const { return mReason; }

    // The lock file's name in the folder.
    static QString FileName();

private:
    QString mHeld;
    QString mHolder;
    QString mReason;
};
