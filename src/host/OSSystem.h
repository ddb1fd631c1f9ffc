#pragma once
// The console's system calls: start-up, reports, the reset and power
// requests, and leaving the game.
//
// Host equivalents: the power request is raised by SIGINT or SIGTERM, by
// closing the window and at the end of a run limited with --frames; the
// reset request by the reset key of the windowed build (F12 or Home). A
// second SIGINT/SIGTERM while a power-off is pending ends the program at
// once. Requests from signals and from the window are raised by the next
// thread that sleeps, yields, waits for a retrace or reads the drive status;
// the callbacks run on that thread and, like the console's interrupt
// callbacks, should only set flags.
#include <cstdint>

// Brings the OS layer up (the time base, the main thread's record); called
// by the game first of all. Safe to call more than once.
void OSInit();

// Prints a report on the standard output (the console's debug output).
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

using OSResetCallback = void (*)();
using OSPowerCallback = void (*)();

// Install the callback run for a reset (or power) request; return the one
// before. Without a callback a power request shuts down and a reset request
// restarts.
OSResetCallback OSSetResetCallback(OSResetCallback callback);
OSPowerCallback OSSetPowerCallback(OSPowerCallback callback);

// Restarts the game: the platform is closed in order and the program runs
// again with the same command line.
[[noreturn]] void OSRestart(uint32_t resetCode);
// There is no system menu on this host: the program ends in order, with
// platform::ExitStatus() (0, or 1 when the screenshot could not be written).
[[noreturn]] void OSReturnToMenu();
// Power-off: the program ends in order, with platform::ExitStatus().
[[noreturn]] void OSShutdownSystem();

// The console's error (exception) handlers. Recorded only: the host does not
// trap floating-point exceptions, so they are never called.
struct OSContext;
using OSError = uint16_t;
using OSErrorHandler = void (*)(OSError error, OSContext* context, uint32_t dsisr, uint32_t dar);
constexpr OSError OS_ERROR_FPE = 16;
OSErrorHandler OSSetErrorHandler(OSError error, OSErrorHandler handler);

// The data-cache calls made before the graphics processor reads memory the
// processor wrote. The host has no such split: they do nothing.
inline void DCFlushRange(void* /*address*/, uint32_t /*bytes*/) {}
inline void DCStoreRange(void* /*address*/, uint32_t /*bytes*/) {}
inline void DCInvalidateRange(void* /*address*/, uint32_t /*bytes*/) {}

namespace platform {

// Raise the console's requests (the frame limit, tests): the installed
// callback runs on the calling thread.
void RaiseReset();
void RaisePowerOff();
// Post a request from a thread that must not run game code (the window's
// thread) or from a signal handler: the next thread calling PollHost (any
// sleep, yield, retrace wait or drive-status read) raises it.
void PostReset();
void PostPowerOff();

// Installs the SIGINT/SIGTERM handlers that post power-off.
void InstallSignalHandlers();
// Raises the posted requests; called from PollHost.
void DispatchHostRequests();

}  // namespace platform
