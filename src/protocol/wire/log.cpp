#include "protocol/wire/log.h"

#include <QString>
#include <QtGlobal>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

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
    const char* path = file ? file : "";
    char number[16];
    char* digits = number + sizeof number;
    unsigned long magnitude = line < 0 ? 0ul - static_cast<unsigned long>(line) : static_cast<unsigned long>(line);
    do {
        *--digits = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (line < 0)
        *--digits = '-';

    const std::string_view pieces[] = {prefix, text, "\t(file:///", path, ":",
                                       std::string_view(digits, size_t(number + sizeof number - digits)),
                                       ") \x1b[0m"};
    char buffer[1024];
    size_t used = 0;
    for (std::string_view piece : pieces) {
        if (used + piece.size() <= sizeof buffer)
            std::memcpy(buffer + used, piece.data(), piece.size());
        used += piece.size();
    }
    QString message;
    if (used <= sizeof buffer) {
        message = QString::fromUtf8(buffer, qsizetype(used));
    } else {
        for (std::string_view piece : pieces)
            message += QString::fromUtf8(piece.data(), qsizetype(piece.size()));
    }
    static const QMessageLogContext context(nullptr, 0, nullptr, "default");
    std::lock_guard<std::mutex> lock(LogMutex());
    qt_message_output(QtDebugMsg, context, message);
}

void Format(char (&buffer)[kLogBufferSize], const char* format, va_list args)
{
    // vsnprintf cuts the text at the buffer's end and always terminates it.
    int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    if (n < 0) {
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
