#include "engine/render/BlockedRendering.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/render/RenderHooks.h"
#include "host/OSTime.h"
#include "host/gx/GX.h"
#include "engine/render/homemenu/HomeButtonMenu.h"

OSThread g_oBlockedRenderingThread;
alignas(32) static uint8_t g_byBlockedStack[8192];
std::atomic<bool> BlockedRendering::sm_bRunning{false};
std::atomic<bool> BlockedRendering::sm_bQuit{false};

// Never destroyed: the thread may still be in a pass while the program
// exits, and must not find the instance gone.
BlockedRendering& BlockedRendering::getInstance() {
    static BlockedRendering* instance = new BlockedRendering;
    return *instance;
}

BlockedRendering::BlockedRendering() {
    OSInitMutex(&m_oGraphicsMutex);
    OSCreateThread(&g_oBlockedRenderingThread, render, nullptr, g_byBlockedStack + sizeof g_byBlockedStack,
                   sizeof g_byBlockedStack, 16, 0);
    sm_bRunning = false;
    // exit() destroys what a pass may be drawing with; the thread is parked
    // first, whichever way the program ends.
    std::atexit([] { getInstance().stopForExit(); });
}

namespace {
thread_local bool tl_bIsLoadingThread = false;
}

// Runs from exit(): the calling thread's own OS record may be gone already,
// so this waits with the host's sleep rather than the OS calls.
void BlockedRendering::stopForExit() {
    sm_bQuit = true;
    if (tl_bIsLoadingThread) return;
    for (int i = 0; i < 2000 && !OSIsThreadSuspended(&g_oBlockedRenderingThread); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool BlockedRendering::holdGraphicsOwner(bool, const char* file, unsigned long line) {
    if (!OSTryLockMutex(&m_oGraphicsMutex)) return false;
    std::lock_guard<std::mutex> guard(m_record);
    ++m_nHoldCount;
    m_owner.thread = std::this_thread::get_id();
    m_owner.osThread = OSGetCurrentThread();
    m_owner.file = file;
    m_owner.line = line;
    m_owner.holds = m_nHoldCount;
    return true;
}

int BlockedRendering::releaseGraphics() {
    {
        std::lock_guard<std::mutex> guard(m_record);
        // Only the holder may release; another thread's release would
        // corrupt the count of a lock it does not have.
        if (m_owner.holds == 0 || m_owner.thread != std::this_thread::get_id()) return 0;
        if (m_nHoldCount == 1) m_owner = Owner{};
        else m_owner.holds = m_nHoldCount - 1;
        --m_nHoldCount;
    }
    OSUnlockMutex(&m_oGraphicsMutex);
    return 1;
}

BlockedRendering::Owner BlockedRendering::getOwner() const {
    std::lock_guard<std::mutex> guard(m_record);
    return m_owner;
}

bool BlockedRendering::isHeldByCurrentThread() const {
    std::lock_guard<std::mutex> guard(m_record);
    return m_owner.holds > 0 && m_owner.thread == std::this_thread::get_id();
}

bool BlockedRendering::setBlocked(bool block, const char* file, unsigned long line) {
    const int32_t count = m_nBlockCount;
    if ((block && count > 0) || (!block && count == 0)) {
        const int32_t next = count + (block ? 1 : -1);
        m_nBlockCount = next < 0 ? 0 : next;
        return true;
    }
    m_nBlockCount = count + (block ? 1 : -1);
    if (block && m_nBlockCount == 1) {
        CHomeButtonMenu::EnableHomeButtonMenu(false);
        setRunState(true);
        m_pBlockFile = file;
        m_nBlockLine = line;
    } else if (m_nBlockCount == 0) {
        CHomeButtonMenu::EnableHomeButtonMenu(true);
        m_pRenderCallback = nullptr;
        setRunState(false);
        m_pBlockFile = nullptr;
        m_nBlockLine = 0;
    }
    return true;
}

bool BlockedRendering::clearBlocked(const char* file, unsigned long line) {
    for (int32_t n = m_nBlockCount; n > 0; --n) setBlocked(false, file, line);
    return true;
}

bool BlockedRendering::setRunState(bool run) {
    std::lock_guard<std::mutex> guard(m_runGuard);
    if (sm_bRunning == run) return true;
    sm_bRunning = run;
    if (run && m_bThreadParked) {
        // The thread decided to suspend itself; wait until it has, so the
        // resume is not lost.
        while (!OSIsThreadSuspended(&g_oBlockedRenderingThread)) std::this_thread::yield();
        m_bThreadParked = false;
        OSResumeThread(&g_oBlockedRenderingThread);
    }
    return true;
}

bool BlockedRendering::isThreadSuspended() { return OSIsThreadSuspended(&g_oBlockedRenderingThread); }

void BlockedRendering::renderPass() {
    // On the fixed clock a load takes no time and shows nothing: a picture
    // drawn here would move the clock, the frame pacing and the buffer
    // order by as many passes as the load took in real time.
    if (m_nBlockCount != 0 && !OSIsFixedClock()) {
        RenderCallback callback = m_pRenderCallback;
        if (callback != nullptr && holdGraphicsOwner(true, "BlockedRendering.cpp", 253)) {
            callback();
            GXDrawDone();
            releaseGraphics();
        }
    }
    const RenderHooks& hooks = GetRenderHooks();
    if (hooks.handleResets) hooks.handleResets();
    if (hooks.handleDiscErrors) hooks.handleDiscErrors();
    ++m_nPasses;
}

void* BlockedRendering::render(void*) {
    tl_bIsLoadingThread = true;
    BlockedRendering& self = getInstance();
    for (;;) {
        if (sm_bQuit) {
            OSSuspendThread(&g_oBlockedRenderingThread);
            continue;
        }
        self.renderPass();
        bool park = false;
        {
            std::lock_guard<std::mutex> guard(self.m_runGuard);
            if (!sm_bRunning) park = self.m_bThreadParked = true;
        }
        if (park) OSSuspendThread(&g_oBlockedRenderingThread);
        OSSleepTicks(OSMillisecondsToTicks(20));
    }
    return nullptr;
}
