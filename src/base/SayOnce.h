#pragma once
// A service that refuses work, or answers for a part of the game that is
// not there yet, says so once on stderr: not on every call, and never
// silently.
#include <atomic>

// Prints "<message>\n" to stderr the first time `said` is seen clear, and
// sets it. Safe from any thread.
void SayOnce(std::atomic<bool>& said, const char* message);
