// The user's working folder of shows, scenes and libraries.
//
// Keeps the chosen folder (path and URL), stores it in "WorkingShowDir",
// tells whether it is valid (writable "SHOWS", "SCENES" and "LIBRARY"
// sub-folders), watches the sub-folders through the cFileIO watcher and tells
// the show, scene and library managers when their lists must be rebuilt or,
// when the drive holding the folder goes away, cleared.  It also serves the
// folder dialog: check, create the layout, gather show folders into "SHOWS"
// and remove the originals that were copied.  GUI thread only.
#pragma once

#include "protocol/wire/types.h"
#include "services/workingfolder/folderlock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class cFileIO;

class cQtWorkingFSManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool workingDirIsValid READ workingDirIsValid NOTIFY workingDirIsValidChanged)
    Q_PROPERTY(QString workingDirString READ workingDirString NOTIFY workingDirStringChanged)
    Q_PROPERTY(QUrl workingDirUrl READ workingDirUrl WRITE setWorkingDirUrl NOTIFY workingDirUrlChanged)
    Q_PROPERTY(QStringList copiedShows READ copiedShows NOTIFY copiedShowsChanged)
    Q_PROPERTY(QStringList wholeShows READ wholeShows NOTIFY wholeShowsChanged)
    // Why the working folder cannot be used ("" while it is valid): none
    // chosen, the folder or sub-folder that cannot be written, and why, or
    // another copy of the application that uses it.
    Q_PROPERTY(QString workingDirProblem READ workingDirProblem NOTIFY workingDirProblemChanged)

public:
    // One listed show, scene or library file.
    struct sWorkingFSEntry
    {
        QString name;
        QString fileName;
        UBYTE type = 0;
        bool valid = false;
    };

    cQtWorkingFSManager(cFileIO* fileIO, QObject* parent = nullptr);

    bool workingDirIsValid() const { return mWorkingDirIsValid; }
    QString workingDirProblem() const { return mWorkingDirProblem; }
    QString workingDirString() const { return mWorkingDirString; }
    QUrl workingDirUrl() const { return mWorkingDirUrl; }
    void setWorkingDirUrl(const QUrl& url);

    // Whether this copy holds the working folder's lock (cFolderLock): only
    // then does a start recover or clean up anything there.  A folder is
    // valid only while its lock is held; the lock follows the folder chosen.
    bool holdsWorkingDir() const { return mLock.IsHeld(); }

    QString showsPath() const { return mShowsPath; }
    QString libraryPath() const { return mLibraryPath; }
    QString scenesPath() const { return mScenesPath; }
    // The show folders the last copyShowsToShowsDirectory copied and found
    // whole, by name.
    QStringList copiedShows() const { return mCopiedShows; }
    // The show folders of the folder the last copyShowsToShowsDirectory
    // took whose copy in SHOWS is the same all the way down, by name: those
    // it copied and those copied at an earlier choice.  The originals offered
    // for removal.
    QStringList wholeShows() const { return mWholeShows; }

    // Reads the folder's validity again; once valid after it was not (a
    // sub-folder made writable again), the three lists are rebuilt
    // (RebuildShowsAtPath, ...).
    Q_INVOKABLE bool evaluateWorkingDirIsValid();
    Q_INVOKABLE bool isValidWorkingDirectory(QUrl Path);
    // Makes the SHOWS, SCENES and LIBRARY folders of Path, all or none;
    // false (reported to the user with the reason) changes nothing.
    Q_INVOKABLE bool createValidWorkingDirectory(QUrl Path);
    // Copies (verified) every show folder of Path (IsShowFolderName) not in
    // Path/SHOWS yet into Path/SHOWS.  One whose folder in SHOWS is the same
    // all the way down (copied when the folder was chosen before) is passed
    // over; one whose folder there differs is not copied over, and both stay.
    // Every original is tried, whatever the others meet.  The number copied,
    // or -1 when any did not come in whole: the user is told which did not
    // and why (the reason of the call that failed, or where they differ),
    // and which were copied.  A copy in SHOWS whose second comparison meets
    // a failing call is told as copied but not compared, with the entry and
    // the reason, its original kept (not in copiedShows or wholeShows).
    // Every other folder stays where it is, uncopied.
    Q_INVOKABLE int copyShowsToShowsDirectory(QUrl Path);
    // Removes the show folders of Path whose copy in Path/SHOWS is the same
    // all the way down (CompareEntries); a differing one is kept, and the
    // user told which and where it differs, and so is one whose check met a
    // failing call (with the entry and the call's reason).  Each goes as the
    // show delete goes (cFileIO::RemoveFolder: whole, its read-only folders
    // too, or nothing of it hidden); those that stay, whole or in part, are
    // reported with the entry and the reason.  What a kill leaves hidden the
    // next start finishes (FinishRemovals with IsShowFolderName).  With
    // `names` (those the user was asked about) only those; nothing else of
    // Path is touched.
    Q_INVOKABLE void removeOriginalShows(QUrl Path, const QStringList& names = QStringList());

    // The decimal number in a name ("SCENE042.DAT" 42); 0 when none or too large.
    static int NumberFromName(QString name);
    // Whether a folder of that name is a show folder: "SHOW" and four
    // digits, the whole name, in upper case ("SHOW0042"; never "show0042",
    // "Showreel" or "SHOW0042" with anything after it).  The one rule of the
    // show list, of the originals copied into SHOWS and removed, and of the
    // start that finishes their removal.
    static bool IsShowFolderName(const QString& name);
    // The show folders of `folder` (links to folders too), by name.
    static QStringList ShowFolderNames(const QString& folder);

public slots:
    void WorkingDirModifiedSlot(QString Path);
    void DeviceVolumeChangedSlot(QString Volume, bool bIsMounted);
    void PersistentSettingsChangedSlot();

signals:
    void workingDirUrlChanged();
    void workingDirStringChanged();
    void workingDirIsValidChanged();
    void RebuildShowsAtPath(QString Path, bool ClearOnly);
    void RebuildScenesAtPath(QString Path, bool ClearOnly);
    void RebuildLibsAtPath(QString Path, bool ClearOnly);
    void copiedShowsChanged();
    void wholeShowsChanged();
    void workingDirProblemChanged();

private:
    void SetValid(bool valid);
    // Whether the folder is valid now, with the reason when it is not.
    bool ReadValidity();
    void SetProblem(const QString& problem);
    // The three lists rebuilt when the folder is valid again.
    void Relist();
    void WatchSubFolders();
    bool CheckFolders(const QString& source, const QString& shows);
    void SetCopiedShows(const QStringList& names);
    void SetWholeShows(const QStringList& names);

    bool mWorkingDirIsValid = false;
    QString mWorkingDirProblem;
    // Whether the three lists were built with the folder valid, and
    // whether a folder is being chosen (its rebuilds follow at the end).
    bool mListedValid = false;
    bool mChoosing = false;
    // Whether a drive's notice is being handled (its rebuilds follow it).
    bool mNoticing = false;
    QString mShowsPath;
    QString mLibraryPath;
    QString mScenesPath;
    QString mWorkingDirString;
    QUrl mWorkingDirUrl;
    cFileIO* mFileIO;
    cFolderLock mLock;
    QStringList mLibraryNames;
    QStringList mSceneNames;
    QStringList mShowNames;
    QStringList mCopiedShows;
    QStringList mWholeShows;
};
