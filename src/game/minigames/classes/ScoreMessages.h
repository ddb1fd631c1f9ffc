#pragma once
// A lesson's score messages: thresholds, each with the text key of the
// message it names, appended while the list has room. A key longer than a
// message holds is refused rather than cut, for a cut key names another
// text (said once per command).
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace lessons {

constexpr int kScoreKeyChars = 63;

struct ScoreMessage {
    float threshold = 0.0f;  // percent
    char key[kScoreKeyChars + 1] = {};
};

// False when nothing was stored: the list full, no key, or a key over 63
// characters.
inline bool AppendScoreMessage(ScoreMessage* list, int& count, int capacity, float threshold, const char* key,
                               const char* command, bool& said) {
    if (count >= capacity || key == nullptr) return false;
    if (std::strlen(key) > size_t(kScoreKeyChars)) {
        if (!said) std::fprintf(stderr, "%s: a key over 63 characters is refused\n", command);
        said = true;
        return false;
    }
    ScoreMessage& m = list[count++];
    m.threshold = threshold;
    std::snprintf(m.key, sizeof m.key, "%s", key);
    return true;
}

}  // namespace lessons
