// Text holders for legend lines: a small object that holds the current text
// of a line and announces every change, so that a legend can follow the name
// of the channel a soft key mutes or of the scene it recalls.  The shared
// empty holder stands for a line without text; it is never deleted.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class cChannel;
class iQtMenuItemInterface;

class cStringContainer : public QObject
{
    Q_OBJECT

public:
    explicit cStringContainer(const QString& text = QString(), QObject* parent = nullptr);

    // Invokable: QML reads a legend line through the holder it is handed.
    Q_INVOKABLE QString text() const { return mText; }
    // Stores a different text and emits textChanged with it.
    void setText(const QString& text);

    // The one shared empty holder (no parent, never deleted).
    static cStringContainer* Empty();

signals:
    void textChanged(QString TextValue);

private:
    QString mText;
};

// Follows a channel: its name, or its designator while the name is empty.
class cChannelStringContainer : public cStringContainer
{
    Q_OBJECT

public:
    explicit cChannelStringContainer(cChannel* channel, QObject* parent = nullptr);

private:
    void Refresh();

    QPointer<cChannel> mChannel;  // not owned
};

// Follows a menu item's button text.
class cMenuItemStringContainer : public cStringContainer
{
    Q_OBJECT

public:
    explicit cMenuItemStringContainer(iQtMenuItemInterface* item, QObject* parent = nullptr);

private:
    void Refresh();

    QPointer<iQtMenuItemInterface> mItem;  // not owned
};
