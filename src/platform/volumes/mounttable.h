// Where the volume monitor learns which file systems are mounted.
//
// iMountTableSource hands over the current mount table as text in the form of
// /proc/self/mountinfo and signals `changed()` whenever it may differ from the
// last read.  cProcMountTable is the real source: the kernel marks the open
// mountinfo file as having an exceptional condition (POLLPRI) after every
// mount, unmount or move, which the event loop turns into `changed()`.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

class QSocketNotifier;

class iMountTableSource : public QObject
{
    Q_OBJECT

public:
    explicit iMountTableSource(QObject* parent = nullptr) : QObject(parent) {}
    ~iMountTableSource() override = default;

    // The whole table as mountinfo text; empty when it cannot be read.
    virtual QByteArray ReadTable() = 0;

signals:
    void changed();
};

class cProcMountTable : public iMountTableSource
{
    Q_OBJECT

public:
    explicit cProcMountTable(const QString& path = QStringLiteral("/proc/self/mountinfo"), QObject* parent = nullptr);
    ~cProcMountTable() override;

    QByteArray ReadTable() override;

private:
    int mFd = -1;
    QSocketNotifier* mNotifier = nullptr;
};

// The mount points named by mountinfo text (field 5 of every line, with the
// kernel's octal escapes such as "\040" for a space undone).  Lines too short
// to hold the field are skipped.
QSet<QString> ParseMountPoints(const QByteArray& table);
