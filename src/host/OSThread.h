#pragma once
// OS threads over host threads. As on the console, a thread is created
// suspended and runs once resumed; a suspend count decides whether it runs.
// Host differences: priorities are recorded but the host scheduler decides;
// the stack given to OSCreateThread is not used (the host thread has its
// own). A thread can only be stopped where it calls into the OS: suspending
// or cancelling another thread takes effect the next time that thread
// sleeps, yields, waits on a semaphore or suspends itself.
#include <cstdint>
#include <memory>

#include "host/OSTime.h"

namespace platform {
struct ThreadState;
}

using OSPriority = int32_t;
using OSThreadFunc = void* (*)(void* param);

constexpr uint16_t OS_THREAD_ATTR_DETACH = 0x0001;
constexpr OSPriority OS_PRIORITY_MIN = 0;   // highest
constexpr OSPriority OS_PRIORITY_MAX = 31;  // lowest

// A thread. Declare it anywhere (globals included); OSCreateThread fills it.
struct OSThread {
    std::shared_ptr<platform::ThreadState> state;
    OSPriority priority = 16;
};

// Creates a thread that will run func(param), suspended (suspend count 1).
// stack and stackSize are accepted for the console's sake and not used.
// False when thread already holds a live thread or func is null.
bool OSCreateThread(OSThread* thread, OSThreadFunc func, void* param, void* stack, uint32_t stackSize,
                    OSPriority priority, uint16_t attr);
// Lowers the suspend count; the thread runs when it reaches 0. Returns the
// count before the call.
int32_t OSResumeThread(OSThread* thread);
// Raises the suspend count; a thread suspending itself blocks here until it
// is resumed. Returns the count before the call.
int32_t OSSuspendThread(OSThread* thread);
// Ends the thread: at once when it is the caller, otherwise at its next OS
// call (it never returns from that call). Its function's result is null.
void OSCancelThread(OSThread* thread);
// Ends the calling thread with a result for OSJoinThread.
[[noreturn]] void OSExitThread(void* result);
// Waits until the thread has ended and gives its result. False for a thread
// never created.
bool OSJoinThread(OSThread* thread, void** result);

// The calling thread (the main thread and threads not created through
// OSCreateThread have one too).
OSThread* OSGetCurrentThread();
bool OSIsThreadSuspended(OSThread* thread);
bool OSIsThreadTerminated(OSThread* thread);
OSPriority OSGetThreadPriority(OSThread* thread);
bool OSSetThreadPriority(OSThread* thread, OSPriority priority);

// Lets other threads run.
void OSYieldThread();
// Sleeps for the given time-base ticks.
void OSSleepTicks(OSTime ticks);
inline void OSSleepMilliseconds(int64_t ms) { OSSleepTicks(OSMillisecondsToTicks(ms)); }

namespace platform {
// True on a thread started by OSCreateThread. Allocates nothing, so the
// memory manager may ask from inside operator new.
bool IsOSCreatedThread();
// A point where the calling thread honours a suspension or cancellation by
// another thread; the OS calls above run it.
void ThreadCheckPoint();
}  // namespace platform
