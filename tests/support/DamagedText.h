#pragma once
// The damages a text table meets on a bad disc, made from a good file: empty,
// cut at a quarter, a half and three quarters, and random bytes of the same
// length. Each names itself for the test's messages.
#include <cstdint>
#include <string>
#include <vector>

struct DamagedText {
    const char* damage;
    std::string text;
};

// Bytes that look like nothing, the same for every run.
inline std::string NoiseBytes(size_t size, uint32_t seed = 0x5EEDu) {
    std::string noise(size, '\0');
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return noise;
}

inline std::vector<DamagedText> DamagedVersions(const std::string& good) {
    return {
        {"empty", ""},
        {"cut at a quarter", good.substr(0, good.size() / 4)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut at three quarters", good.substr(0, good.size() * 3 / 4)},
        {"random bytes", NoiseBytes(good.size())},
    };
}

// The lines of text that mention name.
inline int LinesNaming(const std::string& text, const std::string& name) {
    int lines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(name) != std::string::npos) ++lines;
        start = end + 1;
    }
    return lines;
}
