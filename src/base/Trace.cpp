/*
 * Collects trace entries in memory until Take or Clear empties the list or, once StreamTo has
 * opened a file, writes them there as lines. Record checks the switch without a lock, then takes
 * the one mutex that guards both destinations. A later StreamTo replaces the stream, but nothing
 * leads back to memory.
 */
#include "base/Trace.h"

#include <cstdio>
#include <mutex>

#include "base/TraceFile.h"

namespace trace {

namespace {
std::mutex g_guard;
std::vector<std::string>& Entries() {
    // Never deleted, so a Record made during static destruction still finds the list.
    static std::vector<std::string>* entries = new std::vector<std::string>;
    return *entries;
}

struct Stream {
    std::FILE* file = nullptr;
    std::vector<std::string> prefixes;
    size_t written = 0;
    size_t maxBytes = 0;
};
Stream g_stream;

bool Wanted(const std::string& entry) {
    if (g_stream.prefixes.empty()) return true;
    for (const std::string& p : g_stream.prefixes)
        if (entry.compare(0, p.size(), p) == 0) return true;
    return false;
}

void WriteLine(const std::string& entry) {
    if (g_stream.written >= g_stream.maxBytes) return;
    // The 1 is the newline: with maxBytes 10 and 5 written, a four-letter entry fits, while a
    // five-letter one brings the notice.
    if (g_stream.written + entry.size() + 1 > g_stream.maxBytes) {
        std::fputs("trace: cut off here\n", g_stream.file);
        // Spends the budget, so the notice appears once.
        g_stream.written = g_stream.maxBytes;
    } else {
        std::fwrite(entry.data(), 1, entry.size(), g_stream.file);
        std::fputc('\n', g_stream.file);
        g_stream.written += entry.size() + 1;
    }
    // The run may end by a power-off that skips the C library's clean-up.
    std::fflush(g_stream.file);
}
}  // namespace

bool StreamTo(const std::string& path, std::vector<std::string> prefixes, size_t maxBytes) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    {
        std::lock_guard<std::mutex> lock(g_guard);
        if (g_stream.file != nullptr) std::fclose(g_stream.file);
        g_stream = Stream{file, std::move(prefixes), 0, maxBytes};
    }
    // Comes after the stream is in place, so that newly enabled entries don't land in memory.
    Enable(true);
    return true;
}

void Enable(bool on) { detail::g_on.store(on, std::memory_order_relaxed); }

void Record(const std::string& entry) {
    if (!detail::g_on.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(g_guard);
    if (g_stream.file == nullptr) {
        Entries().push_back(entry);
    } else if (Wanted(entry)) {
        WriteLine(entry);
    }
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
