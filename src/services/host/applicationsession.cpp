/*
 * Keeps the installed session in one process-wide pointer; its installer keeps ownership.
 */
#include "services/host/applicationsession.h"

namespace
{
iApplicationSession* sSession = nullptr;
}

void iApplicationSession::Install(iApplicationSession* session) { sSession = session; }

iApplicationSession* iApplicationSession::Installed() { return sSession; }
