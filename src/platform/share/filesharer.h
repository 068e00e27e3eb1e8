// Offering one file to the user: the platform's share service.  On this
// platform the file is copied into the temporary folder and that folder is
// opened with the desktop URL handler, so the user finds the file there.
#pragma once

#include <QObject>

class QQuickItem;

class cMacFileSharer : public QObject
{
    Q_OBJECT
public:
    explicit cMacFileSharer(QObject* parent = nullptr) : QObject(parent) {}

    // path: the file, UTF-8; anchor: the item the share was asked from, a
    // placement hint only (may be null).  Nothing happens when the path is
    // null or the file cannot be read; a copy of the same name in the
    // temporary folder is replaced.
    static void ShareFile(const char* path, QQuickItem* anchor);
};
