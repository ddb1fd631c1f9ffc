/*
 * Runs each created OSThread on a detached host thread and controls it through a ThreadState
 * shared by both sides. Creation starts the thread with a suspend count of 1, so it blocks in
 * WaitWhileSuspended until OSResumeThread brings the count to 0. Suspending or cancelling another
 * thread only changes fields under the state's mutex; the target acts on them when it reaches
 * ThreadCheckPoint or suspends itself. Whether the function returns or pthread_exit unwinds it,
 * FinishGuard marks the state finished, which OSJoinThread waits for and which lets the OSThread
 * be used again.
 */
#include "host/OSThread.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/Platform.h"

namespace platform {

// mutex guards the count, flags and result that change while the thread runs; hostThread and
// thread are set before other threads use the state.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable changed;
    int32_t suspendCount = 0;
    bool cancelled = false;
    bool finished = false;
    bool hostThread = false;  // created through OSCreateThread
    void* result = nullptr;
    OSThread* thread = nullptr;
};

}  // namespace platform

using platform::ThreadState;

namespace {

thread_local OSThread* tCurrent = nullptr;
// constinit rules out lazy initialisation, so reading the flag never runs code that could
// allocate.
constinit thread_local bool tCreatedByOS = false;

// Marks the state finished and wakes joiners; runs however the thread ends.
struct FinishGuard {
    ThreadState* state;
    ~FinishGuard() {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->changed.notify_all();
    }
};

// Blocks while suspended; ends the thread when cancelled.
void WaitWhileSuspended(ThreadState& s) {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&] { return s.suspendCount <= 0 || s.cancelled; });
    if (s.cancelled && s.hostThread) {
        lock.unlock();
        // pthread_exit unwinds the thread's stack, so destructors still run.
        pthread_exit(nullptr);
    }
}

// state is held by value so that it outlives guard, whose destructor still locks its mutex.
void ThreadMain(std::shared_ptr<ThreadState> state, OSThreadFunc func, void* param) {
    ThreadState* s = state.get();
    FinishGuard guard{s};
    tCreatedByOS = true;   // before anything here allocates
    tCurrent = s->thread;
    WaitWhileSuspended(*s);
    void* result = func(param);
    // Destroyed before guard, so the mutex is free again when FinishGuard locks it.
    std::lock_guard<std::mutex> lock(s->mutex);
    s->result = result;
}

}  // namespace

bool OSCreateThread(OSThread* thread, OSThreadFunc func, void* param, void* /*stack*/, uint32_t /*stackSize*/,
                    OSPriority priority, uint16_t /*attr*/) {
    if (!thread || !func) return false;
    if (thread->state) {
        // The lock ends with this block, before the assignment below may destroy the old state and
        // its mutex.
        std::lock_guard<std::mutex> lock(thread->state->mutex);
        if (!thread->state->finished) return false;
    }
    auto state = std::make_shared<ThreadState>();
    state->suspendCount = 1;
    state->hostThread = true;
    state->thread = thread;
    thread->state = state;
    thread->priority = priority;
    // Detached: OSJoinThread waits on the state, and a thread cancelled while
    // suspended may outlive its OSThread record at program exit.
    std::thread(ThreadMain, state, func, param).detach();
    return true;
}

int32_t OSResumeThread(OSThread* thread) {
    if (!thread || !thread->state) return 0;
    ThreadState& s = *thread->state;
    std::lock_guard<std::mutex> lock(s.mutex);
    const int32_t before = s.suspendCount;
    // A new thread's count goes from 1 to 0, which wakes it and returns 1; a count already at 0
    // stays there.
    if (s.suspendCount > 0 && --s.suspendCount == 0) s.changed.notify_all();
    return before;
}

int32_t OSSuspendThread(OSThread* thread) {
    if (!thread || !thread->state) return 0;
    ThreadState& s = *thread->state;
    int32_t before;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.finished) return 0;
        before = s.suspendCount++;
    }
    // Outside the lock, because WaitWhileSuspended takes the same non-recursive mutex.
    if (thread == OSGetCurrentThread()) WaitWhileSuspended(s);
    return before;
}

void OSCancelThread(OSThread* thread) {
    if (!thread || !thread->state) return;
    ThreadState& s = *thread->state;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.finished || !s.hostThread) return;
        s.cancelled = true;
        s.changed.notify_all();
    }
    if (thread == OSGetCurrentThread()) pthread_exit(nullptr);
}

void OSExitThread(void* result) {
    OSThread* self = OSGetCurrentThread();
    if (self->state->hostThread) {
        std::lock_guard<std::mutex> lock(self->state->mutex);
        self->state->result = result;
    }
    // The lock above is released by now; on a created thread the unwinding runs FinishGuard, which
    // needs it.
    pthread_exit(nullptr);
}

bool OSJoinThread(OSThread* thread, void** result) {
    if (!thread || !thread->state || !thread->state->hostThread) return false;
    ThreadState& s = *thread->state;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.changed.wait(lock, [&] { return s.finished; });
    if (result) *result = s.result;
    return true;
}

OSThread* OSGetCurrentThread() {
    if (!tCurrent) {
        // The main thread or a thread started outside the OS calls: give it a
        // record of its own, kept for the life of the thread.
        thread_local OSThread own;
        // The suspend count starts at 0 and hostThread stays false, so OSCancelThread and
        // OSJoinThread turn this record away.
        own.state = std::make_shared<ThreadState>();
        own.state->thread = &own;
        tCurrent = &own;
    }
    return tCurrent;
}

bool OSIsThreadSuspended(OSThread* thread) {
    if (!thread || !thread->state) return false;
    std::lock_guard<std::mutex> lock(thread->state->mutex);
    return thread->state->suspendCount > 0 && !thread->state->finished;
}

bool OSIsThreadTerminated(OSThread* thread) {
    if (!thread || !thread->state) return true;
    std::lock_guard<std::mutex> lock(thread->state->mutex);
    return thread->state->finished;
}

OSPriority OSGetThreadPriority(OSThread* thread) { return thread ? thread->priority : 0; }

bool OSSetThreadPriority(OSThread* thread, OSPriority priority) {
    if (!thread || priority < OS_PRIORITY_MIN || priority > OS_PRIORITY_MAX) return false;
    thread->priority = priority;
    return true;
}

bool platform::IsOSCreatedThread() { return tCreatedByOS; }

void platform::ThreadCheckPoint() {
    // Reads tCurrent directly: a thread with no record yet cannot have been suspended, so none is
    // made for it.
    if (OSThread* self = tCurrent) WaitWhileSuspended(*self->state);
}

void OSYieldThread() {
    platform::PollHost();
    platform::ThreadCheckPoint();
    std::this_thread::yield();
}

void OSSleepTicks(OSTime ticks) {
    platform::PollHost();
    platform::ThreadCheckPoint();
    if (ticks > 0) std::this_thread::sleep_for(std::chrono::microseconds(OSTicksToMicroseconds(ticks)));
    // Catches a suspension or cancellation that arrived during the sleep, before the caller's code
    // goes on.
    platform::ThreadCheckPoint();
}
