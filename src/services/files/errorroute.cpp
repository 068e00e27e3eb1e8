/*
 * Reports errors through one process-wide atomic handler pointer, falling back to the log while it
 * is null.
 */
#include "services/files/errorroute.h"

#include "protocol/wire/log.h"

#include <atomic>

namespace
{
std::atomic<ErrorRoute::tHandler> gHandler{nullptr};
}

ErrorRoute::tHandler ErrorRoute::SetHandler(tHandler handler) { return gHandler.exchange(handler); }

void ErrorRoute::Report(const QString& title, const QString& text)
{
    // Loaded once, so the pointer tested is the one called, even if SetHandler swaps it meanwhile.
    if (tHandler handler = gHandler.load())
    {
        handler(title, text);
        return;
    }
    LOG_ERROR("%s(%s,%s)", "ErrorMessage", title.toLatin1().constData(), text.toLatin1().constData());
}
