#include "services/settings/preferencestore.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#include "protocol/wire/log.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"

namespace
{
// A failed write is told once, until a write works again: a full disk would
// otherwise raise an alert for every preference the user touches.
std::atomic<bool> sFailing{false};
thread_local QString tLastFailure;

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A key or section name: letters, digits, "_", "-" and "." as they are, "/"
// as "\", everything else as %XX or %UXXXX.
void EscapeKey(const QString& key, QByteArray& out)
{
    for (const QChar ch : key)
    {
        const char16_t c = ch.unicode();
        if (c == u'/')
            out += '\\';
        else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                 c == u'-' || c == u'.')
            out += char(c);
        else if (c <= 0xFF)
            out += '%' + QByteArray::number(uint(c), 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(uint(c), 16).toUpper().rightJustified(4, '0');
    }
}

// A value's text: control characters escaped, quotes around a text holding
// ";", "," or "=" or starting or ending with a space.  Outside a byte array
// the text is UTF-8; inside one every character from 0x7F is escaped.
void EscapeValue(const QString& text, QByteArray& out)
{
    const bool raw = text.startsWith(QLatin1String("@ByteArray(")) || text.startsWith(QLatin1String("@Variant("));
    const qsizetype start = out.size();
    bool quotes = false;
    bool escapeHexDigit = false;  // after \0 or \xNN, which read on through hex digits
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        const QChar ch = text.at(i);
        const char16_t c = ch.unicode();
        if (c == u';' || c == u',' || c == u'=')
            quotes = true;
        if (escapeHexDigit && IsHexDigit(c))
        {
            out += "\\x" + QByteArray::number(uint(c), 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c)
        {
            case u'\0':
                out += "\\0";
                escapeHexDigit = true;
                break;
            case u'\a': out += "\\a"; break;
            case u'\b': out += "\\b"; break;
            case u'\f': out += "\\f"; break;
            case u'\n': out += "\\n"; break;
            case u'\r': out += "\\r"; break;
            case u'\t': out += "\\t"; break;
            case u'\v': out += "\\v"; break;
            case u'"':
            case u'\\':
                out += '\\';
                out += char(c);
                break;
            default:
                if (c <= 0x1F || (c >= 0x7F && raw))
                {
                    out += "\\x" + QByteArray::number(uint(c), 16);
                    escapeHexDigit = true;
                }
                else if (raw)
                    out += char(c);
                else if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                {
                    out += text.mid(i, 2).toUtf8();
                    ++i;
                }
                else
                    out += QString(ch).toUtf8();
        }
    }
    if (quotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' ')))
    {
        out.insert(start, '"');
        out += '"';
    }
}

QString ValueText(const QVariant& value)
{
    switch (value.typeId())
    {
        case QMetaType::UnknownType: return QStringLiteral("@Invalid()");
        case QMetaType::QByteArray:
        {
            const QByteArray bytes = value.toByteArray();
            return QStringLiteral("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
        }
        case QMetaType::QString:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
        case QMetaType::Float:
        case QMetaType::Double:
        {
            QString text = value.toString();
            if (text.contains(QChar(0)))
                return QStringLiteral("@String(") + text + QLatin1Char(')');
            if (text.startsWith(QLatin1Char('@')))
                text.prepend(QLatin1Char('@'));
            return text;
        }
        case QMetaType::QRect:
        {
            const QRect r = value.toRect();
            return QString::asprintf("@Rect(%d %d %d %d)", r.x(), r.y(), r.width(), r.height());
        }
        case QMetaType::QSize:
        {
            const QSize s = value.toSize();
            return QString::asprintf("@Size(%d %d)", s.width(), s.height());
        }
        case QMetaType::QPoint:
        {
            const QPoint p = value.toPoint();
            return QString::asprintf("@Point(%d %d)", p.x(), p.y());
        }
        default:
        {
            QByteArray bytes;
            {
                QDataStream stream(&bytes, QIODevice::WriteOnly);
                stream.setVersion(QDataStream::Qt_4_0);
                stream << value;
            }
            return QStringLiteral("@Variant(") + QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
        }
    }
}

void EscapeVariant(const QVariant& value, QByteArray& out)
{
    const bool list = value.typeId() == QMetaType::QStringList ||
                      (value.typeId() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!list)
    {
        EscapeValue(ValueText(value), out);
        return;
    }
    const QVariantList items = value.toList();
    if (items.isEmpty())
    {
        out += "@Invalid()";
        return;
    }
    for (qsizetype i = 0; i < items.size(); ++i)
    {
        if (i != 0)
            out += ", ";
        EscapeValue(ValueText(items[i]), out);
    }
}

QVariantMap ReadAll()
{
    QSettings store;
    QVariantMap all;
    for (const QString& key : store.allKeys())
        all.insert(key, store.value(key));
    return all;
}

void Remove(QVariantMap& all, const QString& key)
{
    all.remove(key);
    const QString below = key + QLatin1Char('/');
    for (auto it = all.lowerBound(below); it != all.end() && it.key().startsWith(below);)
        it = all.erase(it);
}

// The file's modification time in nanoseconds; -1 when it has none.
qint64 ModifiedNs(const QByteArray& path)
{
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0)
        return -1;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool Write(const QVariantMap& all)
{
    tLastFailure.clear();
    const QString path = PreferenceStore::FilePath();
    if (path.isEmpty())
    {
        tLastFailure = QStringLiteral("No settings file");
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
    {
        tLastFailure = cFileIO::WhyNotWritable(folder);
        if (tLastFailure.isEmpty())
            tLastFailure = QStringLiteral("The folder of the settings file cannot be made");
        return false;
    }
    const QByteArray encoded = QFile::encodeName(path);
    const qint64 before = ModifiedNs(encoded);
    QByteArray text = PreferenceStore::Serialize(all);
    cFileIO::ClearLastFailure();
    if (cFileIO::SaveToFile(text, path) != 0)
    {
        tLastFailure = cFileIO::LastFailure();
        return false;
    }
    // Readers of the file (QSettings in this process too) tell a changed
    // file by its size and its time in milliseconds: a new content of the
    // same size within the same millisecond must not look unchanged.
    constexpr qint64 kMs = 1000000;
    const qint64 after = ModifiedNs(encoded);
    if (before >= 0 && after >= 0 && after / kMs <= before / kMs)
    {
        const qint64 bumped = (before / kMs + 1) * kMs;
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(bumped / 1000000000), long(bumped % 1000000000)}};
        ::utimensat(AT_FDCWD, encoded.constData(), times, 0);
    }
    return true;
}

bool Done(bool written, const QString& logName, const QString& message)
{
    if (written)
    {
        sFailing = false;
        return true;
    }
    LOG_ERROR("%s Cannot save %s: %s", "PreferenceStore", logName.toLatin1().constData(),
              tLastFailure.toLatin1().constData());
    if (!sFailing.exchange(true))
        ErrorRoute::Report(QStringLiteral("Preferences"), message);
    return false;
}
}  // namespace

QString PreferenceStore::FilePath() { return QSettings().fileName(); }

QVariant PreferenceStore::Value(const QString& key, const QVariant& fallback)
{
    return QSettings().value(key, fallback);
}

bool PreferenceStore::Contains(const QString& key) { return QSettings().contains(key); }

bool PreferenceStore::Save(const QString& preference, const QVariantMap& set, const QStringList& remove)
{
    QVariantMap all = ReadAll();
    for (const QString& key : remove)
        Remove(all, key);
    for (auto it = set.cbegin(); it != set.cend(); ++it)
    {
        Remove(all, it.key());
        all.insert(it.key(), it.value());
    }
    const bool written = Write(all);
    return Done(written, preference,
                QStringLiteral("The preference \"") + preference + QStringLiteral("\" was not saved: ") + tLastFailure +
                    QStringLiteral(". It applies until the application quits."));
}

bool PreferenceStore::SaveAtExit(const QString& key, const QVariant& value)
{
    QVariantMap all = ReadAll();
    Remove(all, key);
    all.insert(key, value);
    if (Write(all))
        return true;
    LOG_ERROR("%s Cannot save %s: %s", "PreferenceStore", key.toLatin1().constData(),
              tLastFailure.toLatin1().constData());
    return false;
}

bool PreferenceStore::Replace(const QVariantMap& all, const QString& failure)
{
    const bool written = Write(all);
    return Done(written, QStringLiteral("the preferences"), failure + QStringLiteral(": ") + tLastFailure + '.');
}

QString PreferenceStore::LastFailure() { return tLastFailure; }

QByteArray PreferenceStore::Serialize(const QVariantMap& all)
{
    // Sections by the first part of the key (the keys without one in
    // "General"), in the order of the keys; the rest of a key names it in
    // its section.
    QMap<QString, QList<QPair<QString, QVariant>>> sections;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
    {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        sections[section].append({slash < 0 ? it.key() : it.key().mid(slash + 1), it.value()});
    }
    QByteArray out;
    bool first = true;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section)
    {
        if (!first)
            out += '\n';
        first = false;
        QByteArray name;
        EscapeKey(section.key(), name);
        if (name.isEmpty())
            name = "General";
        else if (name.compare("general", Qt::CaseInsensitive) == 0)
            name = "%General";
        out += '[' + name + "]\n";
        for (const auto& entry : section.value())
        {
            EscapeKey(entry.first, out);
            out += '=';
            EscapeVariant(entry.second, out);
            out += '\n';
        }
    }
    return out;
}
