#include "platform/volumes/volumemonitor.h"

#include <QStringList>

#include <algorithm>

cMacVolumeMonitor::cMacVolumeMonitor(QObject* parent) : cMacVolumeMonitor(new cProcMountTable(), parent) {}

cMacVolumeMonitor::cMacVolumeMonitor(iMountTableSource* source, QObject* parent) : QObject(parent), mSource(source)
{
    mSource->setParent(this);
    mMountPoints = ParseMountPoints(mSource->ReadTable());
    connect(mSource, &iMountTableSource::changed, this, &cMacVolumeMonitor::Rescan);
}

void cMacVolumeMonitor::Rescan()
{
    // A mount table is never empty (the root is always there): an empty read
    // is a failed read, not every volume gone.
    const QByteArray table = mSource->ReadTable();
    if (table.isEmpty())
        return;
    const QSet<QString> now = ParseMountPoints(table);
    if (now == mMountPoints)
        return;
    // Sorted, so that one change reports its paths in a fixed order.
    QStringList gone = (mMountPoints - now).values();
    QStringList added = (now - mMountPoints).values();
    std::sort(gone.begin(), gone.end());
    std::sort(added.begin(), added.end());
    mMountPoints = now;
    for (const QString& path : gone)
        emit macVolumeChanged(path, false);
    for (const QString& path : added)
        emit macVolumeChanged(path, true);
}
