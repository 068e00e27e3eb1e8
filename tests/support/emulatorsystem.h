// The emulator tests' world: a console emulator on 127.0.0.1 and the whole
// console system beside it with the application's threads running, built in
// initTestCase and torn down in cleanupTestCase.  Header only: the test links
// the emulator, the application shell and the system it builds.
#pragma once

#include <QString>
#include <memory>

#include "app/shell/application.h"
#include "app/shell/cmnetsystemfactory.h"
#include "emulator/emulator.h"
#include "mirror/channels/channeltable.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/net/networkconnection.h"

// Starts the emulator, builds the system and starts the application's
// threads; false when the emulator or the system could not start.
inline bool StartEmulatorSystem(std::unique_ptr<cConsoleEmulator>& emulator, cCMNetSystem*& hub)
{
    qRegisterMetaType<UBYTE>("UBYTE");
    qRegisterMetaType<ULONG>("ULONG");
    emulator = std::make_unique<cConsoleEmulator>();
    if (!emulator->Start())
        return false;
    ResetChannelTable();
    hub = CreateCMNetSystem();
    if (hub == nullptr)
        return false;
    cApplication* app = cApplication::Instance();
    app->SetApplicationName(QStringLiteral("KX-Norvik V1.6.1 - Rev. 92418"));
    app->StartThreads();
    SetCMNetRunning(true);
    return true;
}

// The reverse, once the test's own objects on the system are gone.
inline void StopEmulatorSystem(std::unique_ptr<cConsoleEmulator>& emulator, cCMNetSystem*& hub)
{
    SetCMNetRunning(false);
    cApplication::Destroy();
    cNetworkConnection::DeleteInstance();
    CMNetSetNetworkFactory(nullptr);
    delete hub;
    hub = nullptr;
    CMNetSetSystem(nullptr);
    ResetChannelTable();
    emulator.reset();
}
