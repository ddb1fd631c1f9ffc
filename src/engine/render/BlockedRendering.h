#pragma once
// The graphics lock and the loading-screen thread.
//
// One recursive OS mutex brackets all GPU work; the holder is recorded
// (thread, file, line) so that a thread that cannot get the lock can say who
// has it. holdGraphics itself never waits: it fails at once when another
// thread holds the lock. cGu::WaitUntilHeld retries it until it succeeds.
//
// While rendering is blocked (the main thread is busy loading), the
// loading-screen thread draws through the render callback every 20 ms and
// answers reset, power and disc-error requests. Blocking nests: the thread
// runs from the first setBlocked(true) to the matching last
// setBlocked(false).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/OSSync.h"
#include "host/OSThread.h"

class BlockedRendering {
public:
    using RenderCallback = void (*)();

    // The instance; the first call builds it and creates the thread,
    // suspended.
    static BlockedRendering& getInstance();

    bool holdGraphics(const char* file, unsigned long line) { return holdGraphicsOwner(false, file, line); }
    // Takes the lock without waiting; on success counts one more hold and
    // records the caller, file and line. The bool is not used.
    bool holdGraphicsOwner(bool owner, const char* file, unsigned long line);
    // Releases one hold of the calling thread: 1. A thread that holds
    // nothing changes nothing and gets 0.
    int releaseGraphics();
    // Some thread holds the lock.
    bool isHeld() const { return m_nHoldCount.load() != 0; }

    // The holder record, for reports. File is null while nobody holds the
    // lock.
    struct Owner {
        std::thread::id thread;
        OSThread* osThread = nullptr;
        const char* file = nullptr;
        unsigned long line = 0;
        int holds = 0;
    };
    Owner getOwner() const;
    bool isHeldByCurrentThread() const;

    bool setBlocked(bool block, const char* file, unsigned long line);
    bool setBlocked(bool block) { return setBlocked(block, "BlockedRendering.cpp", 94); }
    // Ends every outstanding block.
    bool clearBlocked(const char* file, unsigned long line);
    int getBlockCount() const { return m_nBlockCount.load(); }
    // The file and line of the setBlocked(true) that started the thread.
    const char* getBlockFile() const { return m_pBlockFile; }
    unsigned long getBlockLine() const { return m_nBlockLine; }

    void setRenderCallback(RenderCallback callback) { m_pRenderCallback = callback; }
    RenderCallback getRenderCallback() const { return m_pRenderCallback.load(); }
    bool setRunState(bool run);

    // The thread is meant to run.
    static std::atomic<bool> sm_bRunning;
    // Set once the program exits: the thread parks for good and a disc-error
    // loop it runs ends, so that nothing it touches is destroyed under it.
    static std::atomic<bool> sm_bQuit;
    static bool quitRequested() { return sm_bQuit.load(); }
    // Asks the thread to park for good and waits (briefly) until it has.
    void stopForExit();

    // Test hooks: the thread's passes done, and whether it is suspended.
    uint32_t getPassCount() const { return m_nPasses.load(); }
    bool isThreadSuspended();

private:
    BlockedRendering();
    static void* render(void*);
    void renderPass();

    // Changed by the main thread, read by the loading-screen thread.
    std::atomic<int32_t> m_nBlockCount{0};
    std::atomic<RenderCallback> m_pRenderCallback{nullptr};
    std::atomic<int32_t> m_nHoldCount{0};
    OSMutex m_oGraphicsMutex;
    // Guards the holder record for readers on other threads.
    mutable std::mutex m_record;
    Owner m_owner;
    const char* m_pBlockFile = nullptr;
    unsigned long m_nBlockLine = 0;

    // Serialises the run switch with the thread's own suspension, so that a
    // resume cannot be lost while the thread is on its way to suspend itself.
    std::mutex m_runGuard;
    bool m_bThreadParked = true;
    std::atomic<uint32_t> m_nPasses{0};
};

extern OSThread g_oBlockedRenderingThread;
