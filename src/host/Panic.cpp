#include "host/Panic.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host/Platform.h"

namespace {

[[noreturn]] void EndRun(const char* format, va_list args, int status) {
    std::vfprintf(stderr, format, args);
    // Messages often end with their own line feed; end the report with one.
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // Close the window and the drive, then exit() rather than abort(): static
    // objects and open files are closed in order.
    platform::Shutdown();
    std::exit(status);
}

}  // namespace

void OSPanic(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "%s:%d: panic: ", file, line);
    va_list args;
    va_start(args, format);
    EndRun(format, args, 1);
}

void OSStartupError(const char* format, ...) {
    std::fputs("marrowfen: ", stderr);
    va_list args;
    va_start(args, format);
    EndRun(format, args, 2);
}
