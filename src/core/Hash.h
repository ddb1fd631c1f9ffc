#pragma once
// The program-wide name hash: names of models, archive members, triggers,
// texts and action-tree nodes are stored and compared by this key.
#include <cstdint>

// h = h * 131 + (signed) byte over the text as given, top bit cleared.
uint32_t HashStringJS(const char* text);

// The key of a name without regard to letter case (only a-z are folded).
// Names must be shorter than kMaxHashNameLength; a longer name is refused
// with key 0 (the "no name" key) instead of being cut or overrun.
uint32_t HashUCstring(const char* name);

constexpr int kMaxHashNameLength = 1024;
