#include "services/settings/preferencestore.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

#include "protocol/wire/log.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"

namespace
{
thread_local QString tLastFailure;

// A change the file does not hold yet (or not durably): the preference the
// user knows it by, the keys it sets and removes, what a key the file lacks
// reads as, what names the preference across its names, and why its last
// write failed.
struct sPending
{
    QString mPreference;
    QVariantMap mSet;
    QStringList mRemove;
    QVariantMap mDefaults;
    QString mId;
    QString mReason;
};

// The changes no write has carried yet, oldest first: every later write
// carries them all before its own, so the first that works saves them.
// While there are any (or discarded ones to take back), gSaved holds the
// store as the file held it when last saved whole: as it was read before
// the first write that failed (a write that renamed the file but could not
// sync its folder changed the file, not what is durable).
QMutex gPendingMutex;
QList<sPending> gPending;
std::optional<QVariantMap> gSaved;
// What the next write puts back for the keys of discarded changes: the
// values last saved whole, and the keys that were absent then.
QVariantMap gRevertSet;
QStringList gRevertRemove;
std::function<void()> gListener;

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
    cFileIO::ClearLastFailure();
    if (!cFileIO::MakeFolders(folder))
    {
        // The reason of the mkdir that failed.
        tLastFailure = cFileIO::LastFailure();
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

void Apply(QVariantMap& all, const QVariantMap& set, const QStringList& remove)
{
    for (const QString& key : remove)
        Remove(all, key);
    for (auto it = set.cbegin(); it != set.cend(); ++it)
    {
        Remove(all, it.key());
        all.insert(it.key(), it.value());
    }
}

// Whether a write has more to carry than the file holds.
bool HasPending()
{
    QMutexLocker lock(&gPendingMutex);
    return !gPending.isEmpty() || !gRevertSet.isEmpty() || !gRevertRemove.isEmpty();
}

// `all` with the discarded changes taken back and every change not saved yet.
QVariantMap WithPending(QVariantMap all)
{
    QMutexLocker lock(&gPendingMutex);
    Apply(all, gRevertSet, gRevertRemove);
    for (const sPending& change : gPending)
        Apply(all, change.mSet, change.mRemove);
    return all;
}

// The store as the file holds it with every change not saved yet.
QVariantMap ReadWithPending() { return WithPending(ReadAll()); }

// After a failed write of `file` (as read before it) with its changes: the
// first failure keeps what was last saved whole.
void KeepSaved(const QVariantMap& file)
{
    QMutexLocker lock(&gPendingMutex);
    if (!gSaved)
        gSaved = file;
}

// Tells the listener (outside the lock) that the unsaved changes changed.
void Notify()
{
    std::function<void()> listener;
    {
        QMutexLocker lock(&gPendingMutex);
        listener = gListener;
    }
    if (listener)
        listener();
}

// After a write of every pending change: a write that worked leaves none,
// one that failed gives them all its reason.
void Settle(bool written)
{
    bool had = false;
    {
        QMutexLocker lock(&gPendingMutex);
        had = !gPending.isEmpty();
        if (written)
        {
            gPending.clear();
            gSaved.reset();
            gRevertSet.clear();
            gRevertRemove.clear();
        }
        else
            for (sPending& change : gPending)
                change.mReason = tLastFailure;
    }
    if (had)
        Notify();
}

// The text a value has in the file, to tell an unchanged value from one the
// file lacks whatever its type in memory.
QByteArray FileText(const QVariant& value)
{
    QByteArray text;
    EscapeVariant(value, text);
    return text;
}

// The keys of `all` that are `key` or lie below it.
QStringList KeysAt(const QVariantMap& all, const QString& key)
{
    QStringList keys;
    if (all.contains(key))
        keys << key;
    const QString below = key + QLatin1Char('/');
    for (auto it = all.lowerBound(below); it != all.end() && it.key().startsWith(below); ++it)
        keys << it.key();
    return keys;
}
}  // namespace

QString PreferenceStore::FilePath() { return QSettings().fileName(); }

QVariant PreferenceStore::Value(const QString& key, const QVariant& fallback)
{
    if (!HasPending())
        return QSettings().value(key, fallback);
    return ReadWithPending().value(key, fallback);
}

bool PreferenceStore::Contains(const QString& key)
{
    if (!HasPending())
        return QSettings().contains(key);
    return ReadWithPending().contains(key);
}

bool PreferenceStore::Save(const sChange& change)
{
    const QVariantMap file = ReadAll();
    QVariantMap all = WithPending(file);
    Apply(all, change.mSet, change.mRemove);
    const bool written = Write(all);
    if (!written)
    {
        LOG_ERROR("%s Cannot save %s: %s", "PreferenceStore", change.mPreference.toUtf8().constData(),
                  tLastFailure.toUtf8().constData());
        KeepSaved(file);
        QMutexLocker lock(&gPendingMutex);
        gPending.append({change.mPreference, change.mSet, change.mRemove, change.mDefaults,
                         change.mId.isEmpty() ? change.mPreference : change.mId, tLastFailure});
    }
    Settle(written);
    return written;
}

bool PreferenceStore::SaveAtExit(const QString& key, const QVariant& value)
{
    const QVariantMap file = ReadAll();
    QVariantMap all = WithPending(file);
    Apply(all, {{key, value}}, {});
    const bool written = Write(all);
    if (!written)
        KeepSaved(file);
    if (!written)
        LOG_ERROR("%s Cannot save %s: %s", "PreferenceStore", key.toLatin1().constData(),
                  tLastFailure.toLatin1().constData());
    Settle(written);
    return written;
}

bool PreferenceStore::Replace(const QVariantMap& all, const QString& failure)
{
    // The whole store is replaced: changes not saved before are given up
    // once it is.
    const bool written = Write(all);
    if (!written)
    {
        LOG_ERROR("%s Cannot save %s: %s", "PreferenceStore", "the preferences", tLastFailure.toUtf8().constData());
        ErrorRoute::Report(QStringLiteral("Preferences"), failure + QStringLiteral(": ") + tLastFailure + '.');
        return false;
    }
    Settle(true);
    return true;
}

bool PreferenceStore::SaveUnsaved()
{
    if (!HasPending())
        return true;
    const QVariantMap file = ReadAll();
    const bool written = Write(WithPending(file));
    if (!written)
    {
        LOG_ERROR("%s Cannot save %s: %s", "PreferenceStore", "the unsaved preferences",
                  tLastFailure.toUtf8().constData());
        KeepSaved(file);
    }
    Settle(written);
    return written;
}

void PreferenceStore::DiscardUnsaved()
{
    const QVariantMap file = ReadAll();
    {
        QMutexLocker lock(&gPendingMutex);
        if (gPending.isEmpty())
            return;
        // Every key a discarded change touched goes back to the file as
        // last saved whole: its value then, or absent as it was.
        const QVariantMap saved = gSaved ? *gSaved : file;
        for (const sPending& change : std::as_const(gPending))
        {
            QStringList keys = change.mSet.keys();
            keys << change.mRemove;
            for (const QString& key : std::as_const(keys))
            {
                gRevertRemove << key;
                gRevertSet.remove(key);
                for (const QString& at : KeysAt(saved, key))
                    gRevertSet.insert(at, saved.value(at));
            }
        }
        gPending.clear();
    }
    Notify();
}

QList<PreferenceStore::sUnsaved> PreferenceStore::Unsaved()
{
    QList<sPending> pending;
    std::optional<QVariantMap> kept;
    {
        QMutexLocker lock(&gPendingMutex);
        pending = gPending;
        kept = gSaved;
    }
    if (pending.isEmpty())
        return {};
    const QVariantMap saved = kept ? *kept : ReadAll();
    // What the user chose: the file as last saved whole with every change
    // since, in order.  A key either lacks reads as its default.
    QVariantMap chosen = saved;
    QVariantMap defaults;
    for (const sPending& change : std::as_const(pending))
    {
        Apply(chosen, change.mSet, change.mRemove);
        defaults.insert(change.mDefaults);
    }
    const auto reads = [&defaults](const QVariantMap& all, const QString& key) -> std::optional<QByteArray>
    {
        if (all.contains(key))
            return FileText(all.value(key));
        if (defaults.contains(key))
            return FileText(defaults.value(key));
        return std::nullopt;
    };
    QList<sUnsaved> unsaved;
    QStringList ids;
    for (const sPending& change : std::as_const(pending))
    {
        QStringList keys = change.mSet.keys();
        for (const QString& key : change.mRemove)
            keys << key << KeysAt(saved, key) << KeysAt(chosen, key);
        const bool differs = std::any_of(keys.cbegin(), keys.cend(),
                                         [&](const QString& key) { return reads(saved, key) != reads(chosen, key); });
        if (!differs)
            continue;
        // Each preference once, under the name and reason of its latest
        // change.
        const qsizetype at = ids.indexOf(change.mId);
        if (at >= 0)
            unsaved[at] = {change.mPreference, change.mReason};
        else
        {
            ids << change.mId;
            unsaved.append({change.mPreference, change.mReason});
        }
    }
    return unsaved;
}

void PreferenceStore::SetUnsavedListener(std::function<void()> listener)
{
    QMutexLocker lock(&gPendingMutex);
    gListener = std::move(listener);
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
