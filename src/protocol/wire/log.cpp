#include "protocol/wire/log.h"

#include <QDebug>
#include <QMessageLogger>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

constexpr int kLogBufferSize = 512;

std::mutex& LogMutex()
{
    static std::mutex m;
    return m;
}

void Emit(const char* prefix, const char* file, int line, const char* text)
{
    std::lock_guard<std::mutex> lock(LogMutex());
    QMessageLogger logger(nullptr, 0, nullptr, "default");
    QDebug stream = logger.debug();
    stream.noquote().nospace();
    stream << prefix << text << "\t(" << "file:///" << (file ? file : "") << ":" << line << ") \x1b[0m";
    // The stream hands the whole line to the message handler when it goes out
    // of scope, still under the mutex.
}

void Format(char (&buffer)[kLogBufferSize], const char* format, va_list args)
{
    // vsnprintf cuts the text at the buffer's end and always terminates it.
    int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    if (n < 0)
        buffer[0] = 0;
}

} // namespace

#define NORVIK_LOG_LEVEL(name, prefix)                                                        \
    void name(const char* file, int line, const char*, const char* format, ...)             \
    {                                                                                         \
        char buffer[kLogBufferSize];                                                          \
        va_list args;                                                                         \
        va_start(args, format);                                                               \
        Format(buffer, format, args);                                                         \
        va_end(args);                                                                         \
        Emit(prefix, file, line, buffer);                                                     \
    }

NORVIK_LOG_LEVEL(LogError, "\x1b[0;31mERROR: ")
NORVIK_LOG_LEVEL(LogTrace, "\x1b[0;32mTRACE: ")
NORVIK_LOG_LEVEL(LogTodo, "\x1b[1;33mTODO: ")

void LogInfo(const char*, int, const char*, const char* format, ...)
{
    char buffer[kLogBufferSize];
    va_list args;
    va_start(args, format);
    Format(buffer, format, args);
    va_end(args);
}
