/*
 * Keeps one descriptor open on the mount table, passes the notifier's activation on as changed(),
 * and rereads the text through that descriptor on request. The parser is separate and turns such
 * text into a set of paths, so duplicates collapse.
 */
#include "platform/volumes/mounttable.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

cProcMountTable::cProcMountTable(const QString& path, QObject* parent) : iMountTableSource(parent)
{
    mFd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // Without a descriptor there is no notifier, and ReadTable returns an empty array.
    if (mFd < 0)
        return;
    mNotifier = new QSocketNotifier(mFd, QSocketNotifier::Exception, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &iMountTableSource::changed);
}

cProcMountTable::~cProcMountTable()
{
    // The notifier goes before its descriptor is closed, or it would watch a closed or reused
    // number.
    delete mNotifier;
    if (mFd >= 0)
        ::close(mFd);
}

QByteArray cProcMountTable::ReadTable()
{
    // Rewinding first makes each call return the table from its start.
    QByteArray table;
    if (mFd < 0 || ::lseek(mFd, 0, SEEK_SET) < 0)
        return table;
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = ::read(mFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        table.append(buffer, n);
    }
    return table;
}

namespace
{

// Undoes the kernel's "\ooo" escapes of space, tab, newline and backslash.
QString Unescape(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i)
    {
        const char c = field[i];
        // Three characters must follow the backslash: "\040" gives digits "040", octal for 32, a
        // space.
        if (c == '\\' && i + 3 < field.size())
        {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && value > 0 && value < 256)
            {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QFile::decodeName(out);
}

}  // namespace

QSet<QString> ParseMountPoints(const QByteArray& table)
{
    QSet<QString> points;
    for (const QByteArray& line : table.split('\n'))
    {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        // Unescaping after the split keeps "/mnt/a\040b" one field, which becomes "/mnt/a b".
        points.insert(Unescape(fields[4]));
    }
    return points;
}
