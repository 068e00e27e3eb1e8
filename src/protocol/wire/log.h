// Program-wide log.  Every line goes to Qt's debug output as one message.
//
// Outside text (host names, show names, console names) must always travel as
// an argument ("%s"), never as the format.
#pragma once

void LogError(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void LogTrace(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void LogTodo(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void LogInfo(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Convenience forms that fill in the caller's file, line and function.
#define LOG_ERROR(...) LogError(__FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__)
#define LOG_TRACE(...) LogTrace(__FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__)
#define LOG_TODO(...) LogTodo(__FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__)
#define LOG_INFO(...) LogInfo(__FILE__, __LINE__, __PRETTY_FUNCTION__, __VA_ARGS__)
