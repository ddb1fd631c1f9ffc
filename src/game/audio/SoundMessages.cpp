/*
 * Insertion into one process-wide set decides whether a message is new: a repeated key returns
 * early, and clearing the set re-arms them.
 */
#include "game/audio/SoundMessages.h"

#include <cstdio>
#include <set>

namespace {
std::set<std::string>& Said() {
    static std::set<std::string> said;
    return said;
}
}  // namespace

void SaySoundProblemOnce(const std::string& key, const std::string& message) {
    if (!Said().insert(key).second) return;
    std::fprintf(stderr, "marrowfen: %s\n", message.c_str());
}

void ForgetSoundProblems() { Said().clear(); }
