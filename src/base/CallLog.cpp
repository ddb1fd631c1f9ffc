/*
 * Keeps one process-wide list of call names: Record appends while the flag is on, and Take or
 * Clear empties it, each under the same mutex.
 */
#include "base/CallLog.h"

#include <atomic>
#include <mutex>

namespace calllog {

namespace {
std::atomic<bool> g_enabled{false};
std::mutex g_guard;
std::vector<std::string>& Calls() {
    // Never deleted, so calls made while static objects are destroyed still find the list.
    static std::vector<std::string>* calls = new std::vector<std::string>;
    return *calls;
}
}  // namespace

void Enable(bool on) { g_enabled = on; }
bool Enabled() { return g_enabled; }

void Record(const char* name) {
    if (!g_enabled) return;
    std::lock_guard<std::mutex> lock(g_guard);
    Calls().emplace_back(name);
}

void Record(const std::string& name) { Record(name.c_str()); }

std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(g_guard);
    std::vector<std::string> out;
    out.swap(Calls());
    return out;
}

void Clear() {
    std::lock_guard<std::mutex> lock(g_guard);
    Calls().clear();
}

}  // namespace calllog
