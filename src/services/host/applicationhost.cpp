/*
 * Keeps the installed host in one process-wide pointer, without owning it.
 */
#include "services/host/applicationhost.h"

namespace
{
iApplicationHost* sHost = nullptr;
}

void iApplicationHost::Install(iApplicationHost* host) { sHost = host; }

iApplicationHost* iApplicationHost::Installed() { return sHost; }
