/*
 * Reports a fault to the system log once per file name, using a set of the names already reported.
 * One mutex guards that set for both public functions, and clearing the set lets each file be
 * reported again.
 */
#include "game/anim/detail/AnimFileFaults.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "host/OSSystem.h"

namespace {

std::mutex& FaultsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<std::string>& SaidFiles() {
    static std::set<std::string> files;
    return files;
}

}  // namespace

void SayAnimFileFault(const char* file, const char* format, ...) {
    {
        // The lock covers only the set; formatting and printing happen after it is released.
        std::lock_guard<std::mutex> lock(FaultsMutex());
        if (!SaidFiles().insert(file != nullptr ? file : "").second) return;
    }
    // Longer messages are cut to 511 characters.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    OSReport("%s\n", message);
}

void ForgetAnimFileFaults() {
    std::lock_guard<std::mutex> lock(FaultsMutex());
    SaidFiles().clear();
}
