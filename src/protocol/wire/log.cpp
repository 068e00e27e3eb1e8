#include "protocol/wire/log.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{

constexpr int kLogBufferSize = 512;

std::mutex& LogMutex()
{
    static std::mutex m;
    return m;
}

void Emit(const char* prefix, const char* file, int line, const char* text)
{
    // The whole line as one debug message of category "default" without
    // file, line or function: what a Qt debug stream with automatic spaces
    // off hands to the message handler, built in one go.
    QByteArray bytes;
    bytes.reserve(600);
    bytes.append(prefix).append(text).append("\t(file:///").append(file ? file : "").append(':');
    bytes.append(QByteArray::number(line)).append(") \x1b[0m");
    const QString message = QString::fromUtf8(bytes);
    static const QMessageLogContext context(nullptr, 0, nullptr, "default");
    std::lock_guard<std::mutex> lock(LogMutex());
    qt_message_output(QtDebugMsg, context, message);
}

__attribute__((format(printf, 2, 0))) void Format(char (&buffer)[kLogBufferSize], const char* format, va_list args)
{
    // vsnprintf cuts the text at the buffer's end and always terminates it.
    if (!format)
    {
        buffer[0] = 0;
        return;
    }
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0)
    {
        buffer[0] = 0;
        return;
    }
    if (n < kLogBufferSize)
        return;
    // Cut: drop a UTF-8 character that lost its tail at the limit, so that the
    // line stays valid text.
    int end = kLogBufferSize - 1;
    int lead = end;
    while (lead > 0 && (static_cast<unsigned char>(buffer[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return;
    const unsigned char c = static_cast<unsigned char>(buffer[lead - 1]);
    const int size = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (end - (lead - 1) < size)
        buffer[lead - 1] = 0;
}

}  // namespace

#define NORVIK_LOG_LEVEL(name, prefix)                                          \
    void name(const char* file, int line, const char*, const char* format, ...) \
    {                                                                           \
        char buffer[kLogBufferSize];                                            \
        va_list args;                                                           \
        va_start(args, format);                                                 \
        Format(buffer, format, args);                                           \
        va_end(args);                                                           \
        Emit(prefix, file, line, buffer);                                       \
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
