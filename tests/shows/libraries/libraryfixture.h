// The library tests' bench: the drivers' test bench (family hub over the KX7
// state, recording network hook, ticks by hand) with the local responders, a
// working-folder manager over a fake mount table, and the library manager
// with its QML helper over them.  Helpers for records, files, frames as hex
// text, console messages and the errors reported to the user.
//
// Settings and data: call LibraryFixture::UsePrivateFolders() once, before
// the application object exists (the working copy then lies in a temporary
// folder of the test's own).
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "drivers/responders/responderhub.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/libraries/librarydriver.h"
#include "shows/libraries/librarymanager.h"
#include "shows/libraries/libraryqmlhelper.h"
#include "support/driverfixture.h"
#include "support/fakemounttable.h"

class LibraryFixture
{
public:
    static void UsePrivateFolders()
    {
        static QTemporaryDir folder;
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"})
        {
            const QString path = folder.path() + '/' + QString::fromLatin1(name);
            QDir().mkpath(path);
            qputenv(name, path.toUtf8());
        }
    }

    // A valid record: type, name and, for FX, the program.
    static cLibrary Record(eLibraryType type, const char* name, UBYTE fxProgram = 0)
    {
        cLibrary library;
        sLibrary& data = library.Data();
        data.major = 1;
        data.minor = 6;
        data.patch = 1;
        data.fourth = 1;
        data.format = NV_FORMAT_WORD;
        data.type = type;
        std::strncpy(data.name, name, 16);
        if (type == LIB_TYPE_FX)
        {
            data.data.fx.progType = fxProgram;
            std::strncpy(data.data.fx.name, name, 16);
        }
        library.UpdateImage();
        library.SetValid(true);
        return library;
    }
    static QByteArray File(const cLibrary& library)
    {
        return QByteArray(reinterpret_cast<const char*>(library.Image()), int(NV_LIBRARY_SIZE));
    }
    // The record's file with one byte of its data changed (CRC now wrong).
    static QByteArray Damaged(const cLibrary& library)
    {
        QByteArray bytes = File(library);
        bytes[100] = char(bytes[100] ^ 0x5A);
        return bytes;
    }
    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    LibraryFixture() : io(new cFakeMountTable(), nullptr), working(&io)
    {
        CreateLocalResponders(hub.Hub());
        manager = std::make_unique<cLibraryManager>(&working);
        helper = new cKXLibraryQmlHelper(manager.get());
        manager->SetQmlHelper(helper);
        mPreviousReport = ErrorRoute::SetHandler(&LibraryFixture::Collect);
        Reports().clear();
    }
    ~LibraryFixture()
    {
        ErrorRoute::SetHandler(mPreviousReport);
        manager.reset();
    }

    cLibraryManagerRecipient* libraries()
    {
        return dynamic_cast<cLibraryManagerRecipient*>(hub.Recipient(DEST_LIBRARYMANAGER));
    }
    cLibrary& slot(int index) { return libraries()->mSlots[size_t(index)]; }
    void place(int index, const cLibrary& library)
    {
        cCMNetLocker lock;
        slot(index) = library;
    }

    // Every frame handed to the network hook since the last call, as hex.
    QStringList takeFrames()
    {
        QStringList out;
        for (const QByteArray& frame : hub.network.frames())
            out << QString::fromLatin1(frame.toHex(' ').toUpper());
        hub.network.clear();
        return out;
    }
    void fromConsole(const QString& hex)
    {
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        cCMNetMessage msg(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM);
        hub.FromConsole(msg);
    }
    // Offline (the responders answer), online or in an editor sync.
    void setMode(bool offline, bool editorSync)
    {
        hub.Hub().mOffline = offline;
        hub.Hub().mEditorSync = editorSync;
        cCMNetLocker lock;
        hub.Hub().NotifyConnectionMode();
    }
    // One tick A, then the queued signals.
    void tick()
    {
        hub.TickA();
        QCoreApplication::processEvents();
    }

    // Every error reported to the user, as "title|text".
    static QStringList& Reports()
    {
        static QStringList reports;
        return reports;
    }

    DriverFixture hub;
    cFileIO io;
    cQtWorkingFSManager working;
    std::unique_ptr<cLibraryManager> manager;
    cKXLibraryQmlHelper* helper = nullptr;

private:
    static void Collect(const QString& title, const QString& text) { Reports().append(title + '|' + text); }
    ErrorRoute::tHandler mPreviousReport = nullptr;
};
