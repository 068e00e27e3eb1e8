// The volume notifications a spy on macVolumeChanged / volumeChanged saw, as
// (path, mounted) pairs.
#pragma once

#include <QList>
#include <QPair>
#include <QSignalSpy>
#include <QString>

using Event = QPair<QString, bool>;

inline QList<Event> Events(const QSignalSpy& spy)
{
    QList<Event> events;
    for (const QList<QVariant>& args : spy)
        events.append({args.at(0).toString(), args.at(1).toBool()});
    return events;
}
