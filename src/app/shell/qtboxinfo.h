// cQtBoxInfo: the console identity record with Qt signals.  Its two change
// notices are the signals themselves: when the record calls BoxInfoChanged
// or PendingBoxInfoChanged, the signal of that name is emitted.  One
// instance is made at start-up, without parent, and handed to the console
// family's hub, which owns it.
#pragma once

#include <QObject>

#include "mirror/sockets/boxinfo.h"

class cQtBoxInfo : public QObject, public cBoxInfo
{
    Q_OBJECT
public:
    explicit cQtBoxInfo(QObject* parent = nullptr) : QObject(parent) {}

signals:
    // Override the notices of cBoxInfo.
    void BoxInfoChanged() override;
    void PendingBoxInfoChanged() override;
};
