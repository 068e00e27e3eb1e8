// The nine strip colours as QML draws them, straight from the colour table,
// for colour pickers and strip headers.
#pragma once

#include <QColor>
#include <QObject>

class cQtChannelColorPalette : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count CONSTANT)

public:
    explicit cQtChannelColorPalette(QObject* parent = nullptr) : QObject(parent) {}

    int count() const;
    // The normal (or dim) colour of an index; transparent, with a log, for
    // an index outside the table.
    Q_INVOKABLE QColor color(int index, bool dim = false) const;
};
