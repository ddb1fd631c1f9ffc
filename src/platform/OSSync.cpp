/*
 * Builds recursive mutexes and counting semaphores from a short-lived guard, a condition variable
 * and a count. The guard is held only while fields are read or changed, so ownership of an OSMutex
 * lives in owner and count. Unlocking and signalling wake one waiter, which tests its condition
 * again under the guard.
 */
#include "platform/OSSync.h"

#include "platform/OSThread.h"
#include "platform/Platform.h"

void OSInitMutex(OSMutex* mutex) {
    std::lock_guard<std::mutex> lock(mutex->guard);
    // A mutex still held keeps its owner and count, so a second init does not take it from its
    // holder.
    if (mutex->count == 0) mutex->owner = std::thread::id();
}

void OSLockMutex(OSMutex* mutex) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex->guard);
    // The owner passes without waiting: after two locks count is 2, and the first unlock leaves it
    // held at 1.
    mutex->freed.wait(lock, [&] { return mutex->count == 0 || mutex->owner == self; });
    mutex->owner = self;
    ++mutex->count;
}

void OSUnlockMutex(OSMutex* mutex) {
    std::lock_guard<std::mutex> lock(mutex->guard);
    // An unlock by a thread that is not the owner changes nothing.
    if (mutex->count == 0 || mutex->owner != std::this_thread::get_id()) return;
    if (--mutex->count == 0) {
        mutex->owner = std::thread::id();
        mutex->freed.notify_one();
    }
}

bool OSTryLockMutex(OSMutex* mutex) {
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(mutex->guard);
    if (mutex->count != 0 && mutex->owner != self) return false;
    mutex->owner = self;
    ++mutex->count;
    return true;
}

int32_t OSGetMutexHoldCount(OSMutex* mutex) {
    std::lock_guard<std::mutex> lock(mutex->guard);
    return mutex->count;
}

void OSInitSemaphore(OSSemaphore* sem, int32_t count) {
    std::lock_guard<std::mutex> lock(sem->guard);
    sem->count = count;
}

int32_t OSWaitSemaphore(OSSemaphore* sem) {
    // Queued disc reads of this thread may be what signals the semaphore.
    platform::PollHost();
    platform::ThreadCheckPoint();
    std::unique_lock<std::mutex> lock(sem->guard);
    sem->signalled.wait(lock, [&] { return sem->count > 0; });
    // Returns the count before the decrement: 2 is returned and 1 remains.
    return sem->count--;
}

int32_t OSTryWaitSemaphore(OSSemaphore* sem) {
    std::lock_guard<std::mutex> lock(sem->guard);
    // A result of 0 or less means nothing was taken.
    const int32_t before = sem->count;
    if (sem->count > 0) --sem->count;
    return before;
}

int32_t OSSignalSemaphore(OSSemaphore* sem) {
    std::lock_guard<std::mutex> lock(sem->guard);
    const int32_t before = sem->count++;
    sem->signalled.notify_one();
    return before;
}

int32_t OSGetSemaphoreCount(OSSemaphore* sem) {
    std::lock_guard<std::mutex> lock(sem->guard);
    return sem->count;
}
