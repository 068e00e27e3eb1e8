// cQtShowManagerDriver: the show manager's console driver.  It is registered
// on the scene manager's show-recall notice (DEST_SCENEMANAGER, parameter 2,
// channel 0) and flushes its deferred queue on its tick, but handles no
// message: no console event raises its notifications yet.  The show manager
// connects each started notification to its busy indication and each done
// notification to the reset.
//
// Construct and delete it with the global lock held.
#pragma once

#include <QObject>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"

class cQtShowManagerDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
public:
    cQtShowManagerDriver();
    ~cQtShowManagerDriver() override;

    const char* GetName() const override { return "cQtShowManagerDriver"; }
    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;

signals:
    void ShowStoreNewStarted();
    void ShowStoreNewDone();
    void ShowOverwriteStarted();
    void ShowOverwriteDone();
    void ShowRecallStartedSignal();
    void ShowRecallDoneSignal();
    void ShowRenameStarted();
    void ShowRenameDone();

private:
    cDeferredMessageQueue mQueue;
};
