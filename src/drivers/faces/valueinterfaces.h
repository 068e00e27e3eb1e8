// The two QObject interfaces through which QML reads and writes one console
// value: `value` with `valueChanged`, 16 or 32 bits wide.  Value faces,
// proxies and the translators reach values through them.
//
// `valueChanged` is emitted on the thread that changed the value: the GUI
// thread for writes from QML, the dispatch thread for changes from the
// console or the mirror; receivers on the GUI thread get it queued.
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

class iQtWideValueInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ULONG value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit iQtWideValueInterface(QObject* parent = nullptr) : QObject(parent) {}

    virtual ULONG value() const = 0;
    virtual void setValue(ULONG value) = 0;

signals:
    void valueChanged();
};
