/*
 * Holds the installed session unowned; IsOnline tests for null before asking it.
 */
#include "services/host/onlinesession.h"

namespace
{
const iOnlineSession* sSession = nullptr;
}

void iOnlineSession::Install(const iOnlineSession* session) { sSession = session; }

const iOnlineSession* iOnlineSession::Installed() { return sSession; }

bool iOnlineSession::IsOnline() { return sSession && sSession->IsOnlineConnected(); }
