#pragma once
// A string built from pieces appended to one string. GCC 12 at -O3 misjudges
// the sizes in a chain of std::string's operator+ that starts with a literal
// (a copy "exceeding the maximum object size"); appending says the same
// without the chain.
#include <string>

template <typename... Pieces>
std::string JoinText(const Pieces&... pieces) {
    std::string text;
    (text.append(pieces), ...);
    return text;
}
