// Shared parts of the QML test runners (Qt Quick Test offscreen, screenshots
// in a real window): the per-binary setup hook and the watch that turns every
// QML warning into a failure.
#pragma once

class QQmlEngine;

// Defined by the setup source of each QML test binary (or the empty default,
// qmlnosetup.cpp).  Called for every new engine before any QML of it loads:
// register the types the QML binds, put fixtures into the root context.
// Objects parented to the engine are deleted with it.
void QmlTestSetup(QQmlEngine& engine);

namespace qmltest
{

// Before the application object: the application's drawing defaults, and a
// private runtime folder when XDG_RUNTIME_DIR is unset (Qt warns otherwise).
void PrepareEnvironment();
// Counts every warning of the QML logging categories ("qml", "js",
// "qt.qml...") and any warning naming a .qml file, then passes it on.
void InstallMessageHandler();
// Puts the project's qml/ folder on the engine's import path and counts the
// engine's own warnings (binding errors, type errors, binding loops...).
void WatchEngine(QQmlEngine& engine);
int WarningCount();
// The exit code: rc, or 1 when rc is 0 but a QML warning was seen (with a
// "QML warning" summary line, which also fails the test in CTest).
int Finish(int rc);

}  // namespace qmltest
