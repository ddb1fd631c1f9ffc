#pragma once
// The OS panic call: fatal conditions stop the program with a message naming
// the source file and line.

[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define OS_PANIC(...) OSPanic(__FILE__, __LINE__, __VA_ARGS__)

// A start-up that cannot go on because of what it was given (the disc folder
// or a file on it the game cannot run without): one line naming it, then the
// same orderly end as a panic, with exit status 2 as for a bad option.
[[noreturn]] void OSStartupError(const char* format, ...) __attribute__((format(printf, 1, 2)));
