/*
 * Registers for one console notice, drops whatever message arrives, and flushes its queue on each
 * tick.
 */
#include "shows/manager/showmanagerdriver.h"

#include "protocol/wire/destinations.h"

// Without a QObject parent, nothing deletes it automatically.
cQtShowManagerDriver::cQtShowManagerDriver() : QObject(nullptr), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
}

cQtShowManagerDriver::~cQtShowManagerDriver() = default;

void cQtShowManagerDriver::EntrypointMessage(cCMNetMessage& msg) { Q_UNUSED(msg); }

void cQtShowManagerDriver::ActionTick() { mQueue.Flush(); }
