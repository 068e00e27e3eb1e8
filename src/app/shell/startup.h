// Start-up and shutdown: the process environment, the optional console
// message handler, the application's names, and RunApplication, which brings
// the whole application up in its fixed order, runs the event loop and tears
// everything down in reverse.
#pragma once

#include <QString>
#include <QtGlobal>

#include "services/host/appidentity.h"

// Process steps before the GUI application exists: sets
// "QT_ANDROID_ENABLE_WORKAROUND_TO_DISABLE_PREDICTIVE_TEXT" to "1" and, when
// "QSG_RENDERER_DEBUG" is exactly "render", installs DebugMessageHandler.
// Returns whether it did.
bool PrepareProcessEnvironment();

// Writes every Qt message to standard output ("Debug: %s\n", "Warning: ...",
// "Critical: ...", "Info: ...", "Fatal: ..." then abort).
void DebugMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// The start time (milliseconds since the epoch), taken before the GUI
// application object exists; "Booted in: " counts from it.
void NoteStartTime();
qint64 StartTime();

// Start-up, event loop and tear-down, on the main thread of a running
// QGuiApplication; returns the event loop's exit code unchanged.  First of
// all it takes the user's data folder for this run (cSingleRun): where
// another copy runs, it hands over to it and returns 0 (1 when that copy
// cannot be reached), the line printed to standard error.
// registerQmlTypes registers every QML type the documents use (the
// composition root's RegisterQmlTypes), before the console system exists.
int RunApplication(void (*registerQmlTypes)());
