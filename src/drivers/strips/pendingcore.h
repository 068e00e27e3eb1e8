// TEMPORARY stand-in for the QML value interface until that branch is
// merged; removed then.
#pragma once

#include <QObject>

#include "protocol/wire/types.h"

class iQtValueDriverInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit iQtValueDriverInterface(QObject* parent = nullptr) : QObject(parent) {}
    virtual UWORD value() const = 0;
    virtual void setValue(UWORD value) = 0;
signals:
    void valueChanged();
};
