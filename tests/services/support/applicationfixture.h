// The application object as start-up makes it (console system, threads), for
// tests of code that reports errors to the user; records every errorMessage.
// Deletes the preferences object, then takes everything down again.
#pragma once

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "mirror/channels/channeltable.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"
#include "services/settings/persistentlocalsettings.h"

#include <QSignalSpy>
#include <QStringList>

struct sApplicationFixture
{
    cCMNetSystem* hub = CreateCMNetSystem();
    cApplication* app = Started(cApplication::Instance());
    QSignalSpy errors{app, &cApplication::errorMessage};

    static cApplication* Started(cApplication* app)
    {
        app->StartThreads();
        return app;
    }

    // "title|text" of every error shown so far.
    QStringList Errors() const
    {
        QStringList list;
        for (const QList<QVariant>& args : errors)
            list.append(args.at(0).toString() + '|' + args.at(1).toString());
        return list;
    }

    ~sApplicationFixture()
    {
        delete cPersistentLocalSettings::Instance();
        cApplication::Destroy();
        cNetworkConnection::DeleteInstance();
        delete hub;
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
};
