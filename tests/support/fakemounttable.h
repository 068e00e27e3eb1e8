// A mount table the tests write: lines in the form of /proc/self/mountinfo,
// with `changed()` raised when the test says so.
#pragma once

#include "platform/volumes/mounttable.h"

#include <QStringList>

class cFakeMountTable : public iMountTableSource
{
public:
    explicit cFakeMountTable(QStringList mountPoints = {QStringLiteral("/")}) : mMountPoints(std::move(mountPoints)) {}

    QByteArray ReadTable() override
    {
        QByteArray table;
        int id = 20;
        for (const QString& point : mMountPoints)
        {
            QByteArray escaped = point.toUtf8();
            escaped.replace("\\", "\\134").replace(" ", "\\040");
            table += QByteArray::number(id++) + " 1 8:1 / " + escaped + " rw,relatime shared:1 - vfat /dev/sdb1 rw\n";
        }
        return table;
    }

    // Replaces the table and tells the monitor.
    void Set(const QStringList& mountPoints)
    {
        mMountPoints = mountPoints;
        emit changed();
    }
    void Mount(const QString& point) { Set(mMountPoints + QStringList{point}); }
    void Unmount(const QString& point)
    {
        QStringList points = mMountPoints;
        points.removeAll(point);
        Set(points);
    }
    QStringList mountPoints() const { return mMountPoints; }

private:
    QStringList mMountPoints;
};
