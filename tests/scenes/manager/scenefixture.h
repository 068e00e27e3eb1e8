// The scene manager's bench: the drivers' test bench (offline family hub
// over the KX7 state, recording network hook, ticks by hand) with the local
// responders, a working-folder manager over a fake mount table, the users,
// and the scene manager over them.  Helpers for console notices, frames as
// hex text, the online switch and the errors reported to the user.
//
// Settings and data: call SceneFixture::UsePrivateFolders() once, before
// the application object exists (the working copy then lies in a temporary
// folder of the test's own).
#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "drivers/responders/responderhub.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "scenes/manager/scenedriver.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"
#include "services/host/onlinesession.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"
#include "support/driverfixture.h"
#include "support/fakemounttable.h"

// Stands in for the composition root's answer.
class FakeOnlineSession : public iOnlineSession
{
public:
    FakeOnlineSession() { Install(this); }
    ~FakeOnlineSession() override { Install(nullptr); }
    bool IsOnlineConnected() const override { return online; }
    bool online = false;
};

// Every error reported to the user while it lives, as "title|text".
class ReportedErrors
{
public:
    ReportedErrors()
    {
        List().clear();
        mPrevious = ErrorRoute::SetHandler([](const QString& title, const QString& text)
                                           { List().append(title + '|' + text); });
    }
    ~ReportedErrors() { ErrorRoute::SetHandler(mPrevious); }
    QStringList all() const { return List(); }
    void clear() { List().clear(); }

private:
    static QStringList& List()
    {
        static QStringList list;
        return list;
    }
    ErrorRoute::tHandler mPrevious = nullptr;
};

class SceneFixture
{
public:
    // XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR in a temporary folder of the
    // process's own (before QCoreApplication).
    static void UsePrivateFolders()
    {
        static QTemporaryDir folder;
        qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
        QDir().mkpath(folder.path() + "/tmp");
        qputenv("TMPDIR", (folder.path() + "/tmp").toUtf8());
    }

    SceneFixture() : io(new cFakeMountTable(), nullptr), working(&io)
    {
        CreateLocalResponders(hub.Hub());
        manager = std::make_unique<cSceneManager>(&working, &users);
    }
    ~SceneFixture() { manager.reset(); }

    cQtSceneDriver* driver() const { return manager->Driver(); }
    cSceneManagerRecipient* scenes() { return dynamic_cast<cSceneManagerRecipient*>(hub.Recipient(DEST_SCENEMANAGER)); }

    // Every frame handed to the network hook since the last call, as
    // "F7 02 02 ..." text; the record is emptied.
    QStringList takeFrames()
    {
        QStringList out;
        for (const QByteArray& frame : hub.network.frames())
            out << QString::fromLatin1(frame.toHex(' ').toUpper());
        hub.network.clear();
        return out;
    }

    // A console message from hex bytes ("02 02 19 05 60 00 00"), typed form
    // when `typed`; delivered through the ring with no sender.
    void fromConsole(const QString& hex, bool typed = false)
    {
        const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
        cCMNetMessage msg(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM,
                          typed ? 1 : 0);
        hub.FromConsole(msg);
    }

    // Switches the hub and the scene mirror between offline and a normal
    // online connection, as the connection's sync does.
    void goOnline(bool online)
    {
        session.online = online;
        hub.Hub().mOffline = !online;
        cCMNetLocker lock;
        hub.Hub().NotifyConnectionMode();
    }

    // Stores scene `index` offline through the responder and lets the
    // notice arrive.
    void storeOffline(int index, bool force = true)
    {
        manager->storeScene(index, QString(), force);
        hub.TickA();
        QCoreApplication::processEvents();
    }

    DriverFixture hub;
    FakeOnlineSession session;
    cFileIO io;
    cQtWorkingFSManager working;
    cQtUserPermissionManager users;
    std::unique_ptr<cSceneManager> manager;
};
