// What the services ask of the application object: the synthetic meter
// switch, the terminate hand-shake and the suspend notice.  The application
// object implements it; the composition root installs it while it lives.
// With none installed the calls do nothing.
#pragma once

#include <QMetaObject>
#include <functional>

class QObject;

class iApplicationHost
{
public:
    virtual ~iApplicationHost() = default;

    // Switches the synthetic meter source.
    virtual void SetDummyMetering(bool on) = 0;
    // The main document's event loop runs: the application may terminate.
    virtual void AppMayTerminate() = 0;
    // Calls `slot` in `context`'s thread whenever the application is about
    // to be suspended, until `context` is deleted.
    virtual QMetaObject::Connection OnWillSuspend(QObject* context, std::function<void()> slot) = 0;

    // GUI thread only.
    static void Install(iApplicationHost* host);
    static iApplicationHost* Installed();
};
