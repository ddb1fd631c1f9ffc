/*
 * Builds the message that tells whoever edits the data which tuning record is absent and what
 * plays instead. The record kind, cast to an index, picks both a row of the text table and a said
 * flag. The flag is read before any formatting, then handed with the finished text to SayOnce; a
 * separate call clears the flags.
 */
#include "game/minigames/dodgeball/DodgeballTuning.h"

#include <array>
#include <atomic>
#include <cstdio>

#include "base/SayOnce.h"

namespace {

constexpr int kKinds = static_cast<int>(DodgeballRecord::Count);

std::array<std::atomic<bool>, kKinds> gSaid{};

struct RecordKind {
    const char* className;
    const char* path;   // where a record asked for by name is looked up
    const char* plays;  // what plays in its place
};

// Rows stand in the order of DodgeballRecord, whose value is the index. A row left off the end
// still compiles, with null strings in it.
constexpr std::array<RecordKind, kKinds> kRecords{{
    {"DodgeballGameButes", "", "the built-in values play"},
    {"DodgeballCamButes", "", "the built-in values play"},
    {"DodgeballPhysicsButes", "", "the built-in values play"},
    {"DodgeballPhysicsButes", "DodgeballPhysics/", "the default physics plays"},
    {"DodgeballAIButes", "DodgeballAI/PersonalityProfiles/", "the built-in values play"},
    {"DodgeballAIRampButes", "DodgeballAI/DifficultyProfiles/", "the court players keep their own stats"},
}};

}  // namespace

void SayDodgeballRecordMissing(DodgeballRecord kind, const char* name) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kKinds) return;
    // Asked every frame while the record is absent: format nothing once said.
    if (gSaid[static_cast<size_t>(k)].load(std::memory_order_relaxed)) return;
    const RecordKind& r = kRecords[static_cast<size_t>(k)];
    char message[224];
    if (name != nullptr && name[0] != '\0') {
        // A Personality asked for as "x" reads DodgeballAI/PersonalityProfiles/x; the name is cut
        // at 64 characters.
        std::snprintf(message, sizeof(message), "dodgeball: no %s record \"%s%.64s\" in the tuning tree; %s",
                      r.className, r.path, name, r.plays);
    } else {
        std::snprintf(message, sizeof(message), "dodgeball: no %s record in the tuning tree; %s", r.className,
                      r.plays);
    }
    SayOnce(gSaid[static_cast<size_t>(k)], message);
}

void ForgetSaidDodgeballRecords() {
    for (std::atomic<bool>& said : gSaid) said.store(false, std::memory_order_relaxed);
}
