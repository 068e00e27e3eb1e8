// Offering one file to the user: the platform's share service.  On this
// platform the file is placed in the share folder (a folder of the
// temporary location private to the user) and that folder is opened with
// the desktop URL handler, so the user finds the file there.
#pragma once

#include <QObject>
#include <QString>

class QQuickItem;

class cMacFileSharer : public QObject
{
    Q_OBJECT
public:
    explicit cMacFileSharer(QObject* parent = nullptr) : QObject(parent) {}

    // What a share did.
    enum class eShareOutcome
    {
        NotShared,   // nothing offered (see ShareFile)
        NoLauncher,  // the file is in the share folder, but nothing could open that folder
        Opened,      // the share folder was opened with the file in it
    };

    // path: the file, UTF-8; anchor: the item the share was asked from, a
    // placement hint only (may be null).  A file already in the share folder
    // is offered as it is; any other is copied there first, atomically (a
    // copy of the same name is replaced only by a whole new one).  Nothing
    // is offered when the path is null, the file cannot be read, the share
    // folder cannot be had, or something that is not a regular file (a
    // symbolic link above all: the copy would be written where it points)
    // sits at the copy's name.
    static eShareOutcome ShareFile(const char* path, QQuickItem* anchor);
    // Opens the share folder with the desktop's handler; false when there
    // is none (no launcher) or no share folder.
    static bool OpenShareFolder();
    // Opens a folder of the user's (where an export was written) with the
    // desktop's handler; false when it is not a folder or nothing opens it.
    static bool OpenFolder(const QString& folder);

    // The share folder: the temporary location + "/" + the application name
    // + "/TandrelFileSharer", created when missing with mode 0700.  "" when
    // it is not a real folder (a symbolic link, a file) owned by this user,
    // or cannot be made; a folder of ours with wider rights is narrowed.
    static QString ShareFolder();
};
