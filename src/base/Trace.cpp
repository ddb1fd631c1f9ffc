#include "base/Trace.h"

#include <mutex>

namespace trace {

namespace {
std::mutex g_guard;
std::vector<std::string>& Entries() {
    static std::vector<std::string>* entries = new std::vector<std::string>;
    return *entries;
}
}  // namespace

void Enable(bool on) { detail::g_on.store(on, std::memory_order_relaxed); }

void Record(const std::string& entry) {
    if (!detail::g_on.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(g_guard);
    Entries().push_back(entry);
}

std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(g_guard);
    std::vector<std::string> out;
    out.swap(Entries());
    return out;
}

void Clear() {
    std::lock_guard<std::mutex> lock(g_guard);
    Entries().clear();
}

}  // namespace trace
