/*
 * Builds recursive mutexes and counting semaphores from a pthread mutex and a condition each. The
 * guard protects only the record's own fields and is not kept after a call returns, while the hold
 * on an OSMutex lives in owner and count. Waiters sleep on the condition, which releases the guard
 * so that an unlock or signal can get in.
 */
#include "host/OSSync.h"

#include "host/OSThread.h"
#include "host/Platform.h"

namespace {

class Guard {
public:
    explicit Guard(pthread_mutex_t* m) : m_mutex(m) { pthread_mutex_lock(m_mutex); }
    ~Guard() { pthread_mutex_unlock(m_mutex); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    pthread_mutex_t* m_mutex;
};

// Call with the guard held; owner means something only while count is above 0.
bool HeldBySelf(const OSMutex* mutex) { return mutex->count > 0 && pthread_equal(mutex->owner, pthread_self()); }

}  // namespace

void OSInitMutex(OSMutex* mutex) {
    Guard lock(&mutex->guard);
    if (mutex->count == 0) mutex->owner = pthread_t{};
}

void OSLockMutex(OSMutex* mutex) {
    Guard lock(&mutex->guard);
    while (mutex->count > 0 && !HeldBySelf(mutex)) pthread_cond_wait(&mutex->freed, &mutex->guard);
    mutex->owner = pthread_self();
    ++mutex->count;
}

void OSUnlockMutex(OSMutex* mutex) {
    Guard lock(&mutex->guard);
    if (!HeldBySelf(mutex)) return;
    // A thread that locked twice goes from 2 to 1 here and keeps the mutex; only its second unlock
    // wakes a waiter.
    if (--mutex->count == 0) {
        mutex->owner = pthread_t{};
        pthread_cond_signal(&mutex->freed);
    }
}

bool OSTryLockMutex(OSMutex* mutex) {
    Guard lock(&mutex->guard);
    if (mutex->count > 0 && !HeldBySelf(mutex)) return false;
    mutex->owner = pthread_self();
    ++mutex->count;
    return true;
}

int32_t OSGetMutexHoldCount(OSMutex* mutex) {
    Guard lock(&mutex->guard);
    return mutex->count;
}

void OSInitSemaphore(OSSemaphore* sem, int32_t count) {
    Guard lock(&sem->guard);
    sem->count = count;
}

int32_t OSWaitSemaphore(OSSemaphore* sem) {
    // Queued disc reads of this thread may be what signals the semaphore.
    platform::PollHost();
    // Runs before the guard is taken, as it may block or end this thread.
    platform::ThreadCheckPoint();
    Guard lock(&sem->guard);
    while (sem->count <= 0) pthread_cond_wait(&sem->signalled, &sem->guard);
    return sem->count--;
}

int32_t OSTryWaitSemaphore(OSSemaphore* sem) {
    Guard lock(&sem->guard);
    const int32_t before = sem->count;
    if (sem->count > 0) --sem->count;
    return before;
}

int32_t OSSignalSemaphore(OSSemaphore* sem) {
    Guard lock(&sem->guard);
    const int32_t before = sem->count++;
    pthread_cond_signal(&sem->signalled);
    return before;
}

int32_t OSGetSemaphoreCount(OSSemaphore* sem) {
    Guard lock(&sem->guard);
    return sem->count;
}
