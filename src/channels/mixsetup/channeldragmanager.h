// The base of the managers that accept channels dragged onto a list row:
// the page calls addChannel / removeChannel with or without a bank.
#pragma once

#include <QObject>

#include "protocol/wire/types.h"

class cChannelDragManagerInterface : public QObject
{
    Q_OBJECT

public:
    explicit cChannelDragManagerInterface(QObject* parent = nullptr) : QObject(parent) {}

    // ListIndex: the row dropped on; ChannelIndex: the dragged channel's
    // global index; BankIndex: the list's bank where it has one.
    Q_INVOKABLE virtual void addChannel(UBYTE ListIndex, UBYTE ChannelIndex, UBYTE BankIndex) = 0;
    Q_INVOKABLE virtual void removeChannel(UBYTE ListIndex, UBYTE BankIndex) = 0;
    Q_INVOKABLE void addChannel(UBYTE ListIndex, UBYTE ChannelIndex) { addChannel(ListIndex, ChannelIndex, 0); }
    Q_INVOKABLE void removeChannel(UBYTE ListIndex) { removeChannel(ListIndex, 0); }
};
