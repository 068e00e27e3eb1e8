// The system factory: builds the console system at start-up.
#pragma once

class cCMNetSystem;

// Once, on the main thread, before any thread runs: the channel table from
// the RO-7 template, the console identity (a cQtBoxInfo), the console
// family's hub over the RO-7 template with every recipient, the default
// state of each console model (7, 1, 2, 3), the global hub pointer with the
// network connection singleton, and the local responders.  Returns the hub;
// the caller deletes it at the very end of the run.
cCMNetSystem* CreateCMNetSystem();
