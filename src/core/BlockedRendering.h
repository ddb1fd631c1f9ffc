#pragma once
// interim: the graphics lock ahead of the program skeleton's own version;
// only the hold/release pair and the owner record that the device needs.
//
// One recursive mutex brackets all GPU work. The holder is recorded (thread,
// file, line) so that a thread that cannot get the lock can say who has it.
#include <cstdint>
#include <mutex>
#include <thread>

class BlockedRendering {
public:
    static BlockedRendering& getInstance();

    // Tries to take the mutex without waiting. On success counts one more
    // hold, records the caller as owner and answers true; false when another
    // thread holds it.
    bool holdGraphics(const char* file, unsigned long line);

    // Releases one hold of the calling thread. Answers 1; a call from a thread
    // that holds nothing changes nothing and answers 0.
    int releaseGraphics();

    // The owner record, for reports. File is null while nobody holds the lock.
    struct Owner {
        std::thread::id thread;
        const char* file = nullptr;
        unsigned long line = 0;
        int holds = 0;
    };
    Owner getOwner() const;
    bool isHeldByCurrentThread() const;

private:
    BlockedRendering() = default;

    std::recursive_mutex m_graphics;
    mutable std::mutex m_record;  // guards the owner record for readers
    Owner m_owner;
};
