/*
 * Prints a message once per flag; the atomic exchange lets only one of several racing callers
 * through.
 */
#include "base/SayOnce.h"

#include <cstdio>

void SayOnce(std::atomic<bool>& said, const char* message) {
    if (said.exchange(true, std::memory_order_relaxed)) return;
    std::fprintf(stderr, "%s\n", message);
}
