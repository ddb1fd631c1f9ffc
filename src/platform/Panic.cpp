#include "platform/Panic.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void OSPanic(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "%s:%d: panic: ", file, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // exit() rather than abort(): static objects and open files are closed in order.
    std::exit(1);
}
