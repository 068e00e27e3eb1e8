// Volume notifications: which removable drives come and go.
//
// On this platform the monitor follows the kernel's mount table.  It reads the
// table once at construction (what is mounted then raises nothing) and again
// whenever its source reports a change, and emits `macVolumeChanged` for every
// mount point that went away (false) and then for every new one (true).  A
// volume that is relabelled or moved therefore arrives as its old path, false,
// followed by its new path, true.  The signal is emitted on the thread the
// monitor lives on (the GUI thread).
#pragma once

#include "platform/volumes/mounttable.h"

#include <QObject>
#include <QSet>
#include <QString>

class cMacVolumeMonitor : public QObject
{
    Q_OBJECT

public:
    // Follows /proc/self/mountinfo.
    explicit cMacVolumeMonitor(QObject* parent = nullptr);
    // Follows the given source and takes ownership of it (tests hand in their
    // own table).
    explicit cMacVolumeMonitor(iMountTableSource* source, QObject* parent = nullptr);

    // The mount points as last read.
    QSet<QString> MountPoints() const { return mMountPoints; }

public slots:
    // Reads the table again and reports the differences.
    void Rescan();

signals:
    void macVolumeChanged(QString DevicePath, bool bIsMounted);

private:
    iMountTableSource* mSource;
    QSet<QString> mMountPoints;
};
