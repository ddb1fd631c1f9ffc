#pragma once
// Trace points: the calls whose order the game's stages promise (start-up,
// level initialisation, the frame, restarts) name themselves on entry, so
// that tests can check that order. A trace point belongs to the call, not
// to its body: when real code replaces a stand-in's body, the trace point
// stays at its entry. Tests read trace points for order only; what a call
// did they check in the state it left, not in its formatted arguments.
//
// Compiled in where MARROWFEN_TRACE_POINTS is defined (builds that carry the
// tests); there a trace point costs one relaxed load while tracing is off,
// which it is until a test turns it on. Elsewhere MARROWFEN_TRACE is
// nothing.
#include <atomic>
#include <string>
#include <type_traits>
#include <vector>

namespace trace {

void Enable(bool on);
// Appends entry (thread-safe) while tracing is on.
void Record(const std::string& entry);
// The entries recorded since the last Take or Clear, in order; clears them.
std::vector<std::string> Take();
void Clear();

namespace detail {
inline std::atomic<bool> g_on{false};

// Numbers, flags and texts as they are, anything else as "_".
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
}  // namespace detail

// Whether a trace is being taken, for points whose arguments cost work.
inline bool On() { return detail::g_on.load(std::memory_order_relaxed); }

// Records name, followed by the arguments in brackets.
template <typename... Args>
void Point(const char* name, const Args&... args) {
    if (!detail::g_on.load(std::memory_order_relaxed)) return;
    std::string entry(name);
    if constexpr (sizeof...(args) > 0) {
        entry += '(';
        bool first = true;
        ((entry += first ? "" : ", ", first = false, detail::AppendArg(entry, args)), ...);
        entry += ')';
    }
    Record(entry);
}

// The compiled-out form: uses its arguments and does nothing.
template <typename... Args>
constexpr void Ignore(const Args&...) {}

}  // namespace trace

#if defined(MARROWFEN_TRACE_POINTS)
#define MARROWFEN_TRACE(...) ::trace::Point(__VA_ARGS__)
#else
#define MARROWFEN_TRACE(...) ::trace::Ignore(__VA_ARGS__)
#endif
