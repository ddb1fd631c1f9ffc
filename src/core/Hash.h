#pragma once
// The program-wide name hash: names of models, archive members, triggers,
// texts and action-tree nodes are stored and compared by this key.
#include <cstddef>
#include <cstdint>

// h = h * 131 + (signed) byte over the text as given, top bit cleared.
uint32_t HashStringJS(const char* text);

// The key of a name without regard to letter case (only a-z are folded).
// Names must be shorter than kMaxHashNameLength; a longer name is refused
// with key 0 (the "no name" key) instead of being cut or overrun.
uint32_t HashUCstring(const char* name);

// The same key for the first length characters of name (no terminator
// looked for), four characters to a step.
uint32_t HashUCstring(const char* name, size_t length);

// One character of HashUCstring's key (before the top bit is cleared), for
// loops that hash a name while copying or scanning it.
constexpr uint32_t HashUCstep(uint32_t h, char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

constexpr int kMaxHashNameLength = 1024;
