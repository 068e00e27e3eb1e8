// Turns SIGHUP, SIGINT, SIGQUIT and SIGTERM into an orderly quit of the Qt
// application: the signal handler only writes the signal number into a local
// socket pair, and the manager, living on the event loop's thread, reads it
// there and asks the application to quit.  SIGUSR1 is caught and ignored.
//
// Construct the manager first, then call SetUpUnixHandler.
#pragma once

#include <QObject>

class QSocketNotifier;

class cUnixSignalManager : public QObject
{
    Q_OBJECT
public:
    explicit cUnixSignalManager(QObject* parent = nullptr);
    ~cUnixSignalManager() override;

    // Installs the process-wide handler for SIGHUP, SIGINT, SIGQUIT, SIGTERM
    // and SIGUSR1, in this order.  0 on success; 1 (logged) when an
    // installation fails, the signals before it staying installed.
    static int SetUpUnixHandler();

    // False when the socket pair could not be created: this manager then
    // receives no signals.
    bool IsWatching() const { return mNotifier != nullptr; }

public slots:
    void HandleSigInt();

private:
    QSocketNotifier* mNotifier = nullptr;
};
