/*
 * Hands out the graphics lock without waiting and records which thread holds it, from where and
 * how many times. m_graphics is held between hold and release, while m_record is locked just
 * briefly around the owner record, so other threads can query the owner meanwhile.
 */
#include "core/BlockedRendering.h"

BlockedRendering& BlockedRendering::getInstance() {
    static BlockedRendering instance;
    return instance;
}

bool BlockedRendering::holdGraphics(const char* file, unsigned long line) {
    if (!m_graphics.try_lock()) return false;
    std::lock_guard<std::mutex> guard(m_record);
    m_owner.thread = std::this_thread::get_id();
    m_owner.file = file;
    m_owner.line = line;
    ++m_owner.holds;
    return true;
}

int BlockedRendering::releaseGraphics() {
    {
        std::lock_guard<std::mutex> guard(m_record);
        // Unlocking a mutex this thread does not own is undefined; a caller
        // whose wait timed out may still call release.
        if (m_owner.holds == 0 || m_owner.thread != std::this_thread::get_id()) return 0;
        if (m_owner.holds == 1) m_owner = Owner{};
        else --m_owner.holds;
    }
    // The record is updated before unlocking; in the other order this release could wipe the entry
    // of the next holder.
    m_graphics.unlock();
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
