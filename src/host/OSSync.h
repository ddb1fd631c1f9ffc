#pragma once
// OS mutexes and semaphores.
// A mutex is recursive for the thread holding it: it may lock it again and
// must unlock it as many times. An unlock by a thread that does not hold it
// is ignored, as on the console.
// Both are plain records over host primitives that are never destroyed:
// threads may still wait on a global mutex or semaphore while the program
// exits, and destroying a condition with waiters could hang the exit.
#include <pthread.h>

#include <cstdint>

struct OSMutex {
    pthread_mutex_t guard = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t freed = PTHREAD_COND_INITIALIZER;
    pthread_t owner{};
    int32_t count = 0;
};

// Prepares a mutex; a mutex that is not held is made free. (Globals are
// usable before this, but the game calls it and it costs nothing.)
void OSInitMutex(OSMutex* mutex);
// Waits until the mutex is free or held by the caller, then holds it.
void OSLockMutex(OSMutex* mutex);
// Releases one hold of the caller.
void OSUnlockMutex(OSMutex* mutex);
// Holds the mutex if that needs no waiting; true on success.
bool OSTryLockMutex(OSMutex* mutex);

// Holding thread's hold count (0 when free): for diagnostics and tests.
int32_t OSGetMutexHoldCount(OSMutex* mutex);

struct OSSemaphore {
    pthread_mutex_t guard = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t signalled = PTHREAD_COND_INITIALIZER;
    int32_t count = 0;
};

void OSInitSemaphore(OSSemaphore* sem, int32_t count);
// Waits until the count is positive, then lowers it. Returns the count
// before lowering.
int32_t OSWaitSemaphore(OSSemaphore* sem);
// Lowers the count if it is positive; returns the count before the call.
int32_t OSTryWaitSemaphore(OSSemaphore* sem);
// Raises the count and wakes one waiter; returns the count before the call.
int32_t OSSignalSemaphore(OSSemaphore* sem);
int32_t OSGetSemaphoreCount(OSSemaphore* sem);
