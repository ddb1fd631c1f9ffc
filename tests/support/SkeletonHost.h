#pragma once
// The host the skeleton tests share: the sample disc mounted, the console's
// ways out recorded instead of ending the test program, and the start-up
// stages run once (the render engine, the scene camera and the
// loading-screen thread exist from then on).
#include <atomic>
#include <string>
#include <vector>

struct RecordedExits {
    std::atomic<int> restarts{0};
    std::atomic<int> menus{0};
    std::atomic<int> shutdowns{0};
};

RecordedExits& Exits();
// Idempotent, but for the remote: a later call connects it again when a
// test has reset the remote host. Leaves rendering unblocked and the
// recorded exits cleared.
void PrepareSkeletonHost();
// The calls recorded while the start-up stages ran.
const std::vector<std::string>& StartupCalls();
// Clears the console requests and the flags the game flow reads.
void ClearRequests();
// Drops the model requests a test left and brings the streaming channels
// back to idle, with no disc error (done after every test as well).
void IdleStreaming();
// True when needle ('*' stands for any text) appears in calls after position from; moves from past it.
bool FindInOrder(const std::vector<std::string>& calls, const std::string& needle, size_t* from);
