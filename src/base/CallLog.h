#pragma once
// A record of the calls made into services that are not built yet, so that
// tests can check the order in which the game stages call them. Off by
// default; nothing is recorded until a test turns it on.
#include <string>
#include <type_traits>
#include <vector>

namespace calllog {

void Enable(bool on);
bool Enabled();
// Appends name (thread-safe) while recording is on.
void Record(const char* name);
void Record(const std::string& name);
// The calls recorded since the last Take or Clear, in order; clears them.
std::vector<std::string> Take();
void Clear();

// Records name, followed by the arguments in brackets: numbers, flags and
// texts as they are, anything else as "_". Costs nothing while off.
template <typename T>
void AppendArg(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_convertible_v<T, const char*>) {
        const char* text = value;
        out += text ? text : "null";
    } else if constexpr (std::is_arithmetic_v<T>) {
        out += std::to_string(value);
    } else {
        out += "_";
    }
}

template <typename... Args>
void Call(const char* name, const Args&... args) {
    if (!Enabled()) return;
    std::string entry(name);
    if constexpr (sizeof...(args) > 0) {
        entry += '(';
        bool first = true;
        ((entry += first ? "" : ", ", first = false, AppendArg(entry, args)), ...);
        entry += ')';
    }
    Record(entry);
}

}  // namespace calllog
