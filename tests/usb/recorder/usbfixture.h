// What the recorder tests share: the drivers' bench (family hub over the KX7
// template, recording network hook), the user's error texts, and the drive
// host's messages as the console sends them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>

#include "services/files/errorroute.h"
#include "support/driverfixture.h"

namespace usb
{

// Every error the user was shown while an instance lives, as "title|text".
class ReportedErrors
{
public:
    ReportedErrors()
    {
        List().clear();
        mPrevious = ErrorRoute::SetHandler([](const QString& title, const QString& text)
                                           { List() << title + QLatin1Char('|') + text; });
    }
    ~ReportedErrors() { ErrorRoute::SetHandler(mPrevious); }
    QStringList all() const { return List(); }

private:
    static QStringList& List()
    {
        static QStringList list;
        return list;
    }
    ErrorRoute::tHandler mPrevious = nullptr;
};

// Bytes from hex text ("F7 19 19 ...").
inline QByteArray Bytes(const char* hex) { return QByteArray::fromHex(hex); }

// A status report of host param 18, 19, 23 or 24: the state in byte 3, the
// 276-byte record from byte 7; `length` cuts the message short.
inline QByteArray StatusReport(UBYTE param, UBYTE state, ULONG file, ULONG total, ULONG current, UWORD errors,
                               bool full, const QByteArray& name, int length = 283)
{
    QByteArray m(283, '\0');
    UBYTE* p = reinterpret_cast<UBYTE*>(m.data());
    p[0] = p[1] = 26;
    p[2] = param;
    p[3] = state;
    WriteLE32(p + 11, file);
    WriteLE32(p + 15, total);
    WriteLE32(p + 19, current);
    WriteLE16(p + 23, errors);
    p[25] = full ? 1 : 0;
    std::memcpy(p + 27, name.constData(), size_t(qMin<qsizetype>(name.size(), 255)));
    m.truncate(length);
    return m;
}

// The statistics of host param 27: entries {value, valid}, six of them.
inline QByteArray Statistics(std::initializer_list<std::pair<ULONG, bool>> entries)
{
    QByteArray m(55, '\0');
    UBYTE* p = reinterpret_cast<UBYTE*>(m.data());
    p[0] = p[1] = 26;
    p[2] = 27;
    int i = 0;
    for (const auto& [value, valid] : entries)
    {
        WriteLE32(p + 7 + 8 * i, value);
        p[11 + 8 * i] = valid ? 1 : 0;
        ++i;
    }
    return m;
}

// The drive's status (host param 13) with that status byte.
inline QByteArray DriveStatus(UBYTE status) { return QByteArray::fromHex("1A1A0D") + char(status) + QByteArray(3, 0); }

class UsbFixture
{
public:
    // Settings and data in a folder of the process's own (before the
    // application object).
    static void UsePrivateFolders()
    {
        static QTemporaryDir folder;
        qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
    }

    // Every frame handed to the network since the last call, as
    // "F7 19 19 ..." text; the record is emptied.
    QStringList takeFrames()
    {
        QStringList out;
        for (const QByteArray& frame : hub.network.frames())
            out << QString::fromLatin1(frame.toHex(' ').toUpper());
        hub.network.clear();
        return out;
    }

    // A console message (raw bytes), typed form when `typed`; through the
    // ring with no sender.
    void fromConsole(const QByteArray& bytes, bool typed = false)
    {
        cCMNetMessage msg(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM,
                          typed ? 1 : 0);
        hub.FromConsole(msg);
    }
    void fromConsole(const char* hex) { fromConsole(QByteArray::fromHex(hex)); }

    DriverFixture hub;
};

}  // namespace usb
