#pragma once
// Work of a test that has brought the game's memory manager up in its own
// process (a level started in process, to save a game): the heaps serve
// only the game's threads and are as small as the console's, and a level
// holds half of them, so a run's capture and the disc's stream image read
// back for checking cannot fit beside it. On a thread of its own the work's
// blocks come from the system allocator.
#include <thread>
#include <utility>

template <typename Work>
void OffTheGameHeaps(Work&& work) {
    std::thread thread(std::forward<Work>(work));
    thread.join();
}
