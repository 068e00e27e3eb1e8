// The route by which code below the application object reports an error to
// the user.
//
// The application object installs its ErrorMessage (log, then `errorMessage`
// for the pages) as the handler at start-up; until a handler is installed the
// error is logged only.  Libraries that must not depend on the application
// object (files, preferences) report through here.
#pragma once

#include <QString>

namespace ErrorRoute
{

using tHandler = void (*)(const QString& title, const QString& text);

// Installs the handler (null restores the log-only default); returns the one
// it replaces.
tHandler SetHandler(tHandler handler);

// Hands title and text to the handler, or logs "ErrorMessage(title,text)".
void Report(const QString& title, const QString& text);

}  // namespace ErrorRoute
