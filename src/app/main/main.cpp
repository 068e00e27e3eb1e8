// The process entry of `norvik`.  The application has no command-line
// options of its own: the arguments go to the GUI application object.
#include <QGuiApplication>

#include "app/root/qmlregistration.h"
#include "app/shell/startup.h"
#include "protocol/util/unixsignalmanager.h"

int main(int argc, char** argv)
{
    PrepareProcessEnvironment();
    NoteStartTime();
    int result = 0;
    {
        QGuiApplication application(argc, argv);
        // SIGHUP, SIGINT, SIGQUIT and SIGTERM end the event loop, so the
        // normal tear-down runs; SIGUSR1 is ignored.
        cUnixSignalManager signalManager;
        cUnixSignalManager::SetUpUnixHandler();
        result = RunApplication(&RegisterQmlTypes);
    }
    return result;
}
