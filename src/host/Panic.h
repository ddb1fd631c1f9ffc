#pragma once
// The OS panic call: fatal conditions stop the program with a message naming
// the source file and line.

[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define OS_PANIC(...) OSPanic(__FILE__, __LINE__, __VA_ARGS__)
