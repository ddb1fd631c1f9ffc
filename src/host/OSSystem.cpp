#include "host/OSSystem.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host/OSThread.h"
#include "host/OSTime.h"
#include "host/Platform.h"

namespace {

std::atomic<OSResetCallback> gResetCallback{nullptr};
std::atomic<OSPowerCallback> gPowerCallback{nullptr};
std::atomic<OSErrorHandler> gFpeHandler{nullptr};

// Posted requests, taken by DispatchHostRequests (lock-free atomics are safe
// in a signal handler).
std::atomic<int> gPostedPowerOff{0};
std::atomic<int> gPostedReset{0};
std::atomic<int> gSignalCount{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnTerminateSignal(int) {
    // A second signal means the game did not stop: end it now.
    if (gSignalCount.fetch_add(1) > 0) _exit(128 + SIGTERM);
    gPostedPowerOff.store(1);
}

}  // namespace

void OSInit() {
    (void)OSGetTime();
    (void)OSGetCurrentThread();
}

void OSReport(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}

OSResetCallback OSSetResetCallback(OSResetCallback callback) { return gResetCallback.exchange(callback); }

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) { return gPowerCallback.exchange(callback); }

void OSRestart(uint32_t /*resetCode*/) {
    platform::Shutdown(true);
    platform::RestartProgram();
}

void OSReturnToMenu() {
    platform::Shutdown();
    std::exit(platform::ExitStatus());
}

void OSShutdownSystem() {
    platform::Shutdown();
    std::exit(platform::ExitStatus());
}

OSErrorHandler OSSetErrorHandler(OSError error, OSErrorHandler handler) {
    if (error != OS_ERROR_FPE) return nullptr;
    return gFpeHandler.exchange(handler);
}

namespace platform {

void RaiseReset() {
    if (OSResetCallback cb = gResetCallback.load()) {
        cb();
    } else {
        OSRestart(0);
    }
}

void RaisePowerOff() {
    if (OSPowerCallback cb = gPowerCallback.load()) {
        cb();
    } else {
        OSShutdownSystem();
    }
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A signal sent while the program was starting waits, blocked, until the
    // handlers are in place (threads created later inherit this mask).
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void PostReset() { gPostedReset.store(1); }

void PostPowerOff() { gPostedPowerOff.store(1); }

void DispatchHostRequests() {
    if (gPostedReset.exchange(0)) RaiseReset();
    if (gPostedPowerOff.exchange(0)) RaisePowerOff();
}

}  // namespace platform
