// The arcade games' ten high-score tables of five entries each, their
// defaults and their record in the saved game.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/ByteReader.h"
#include "base/Trace.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/MinigameLinks.h"
#include "game/minigames/MinigameSaveData.h"

namespace {

// The text that holds the player's own initials.
constexpr const char* kPlayerInitialsKey = "MG_PLAYER_INITIALS";
// Keeps the arcade score tables sorted from best to worst and moves them in and out of a fixed
// byte record. SetHighScore is the one place that ranks a new score; it also raises the player's
// statistics and checks the objective for leading several tables. The lookups read the same two
// arrays, ms_ArcadeName and ms_ArcadeScore, in which matching indices belong together. The save
// functions copy both arrays whole, and a record that fails its check changes nothing.
constexpr int kTopScoreObjective = 0;

constexpr int kStatTable0 = 218, kStatTable1 = 221, kStatTable2 = 224;

// Compares the three letters and ignores the fourth element. Null matches nothing, not even
// another null.
bool SameInitials(const uint16_t* a, const uint16_t* b) {
    return a != nullptr && b != nullptr && a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

bool ValidTable(int table) { return table >= 0 && table < Minigame::kTables; }

// The statistic keeps the larger of its old value and the score, so a poor game never lowers it.
void RaiseStat(int stat, unsigned int score) {
    const float best = std::max(float(MinigameLinks().StatAsInt(stat)), float(score));
    MinigameLinks().SetStatAsInt(stat, int(best));
}

}  // namespace

#define MG_I(a, b, c) {uint16_t(a), uint16_t(b), uint16_t(c), 0}
// Each row pairs by index with the same row of ms_ArcadeScoreInit. The fourth element is a closing
// zero.
const uint16_t Minigame::ms_ArcadeNameInit[kTables][kEntries][kInitials] = {
    {MG_I('K', 'V', 'L'), MG_I('R', 'O', 'Z'), MG_I('T', 'E', 'M'), MG_I('P', 'A', 'X'), MG_I('U', 'B', 'I')},
    {MG_I('W', 'Y', 'N'), MG_I('D', 'O', 'L'), MG_I('F', 'E', 'R'), MG_I('J', 'I', 'B'), MG_I('S', 'A', 'Q')},
    {MG_I('M', 'O', 'V'), MG_I('H', 'A', 'Z'), MG_I('C', 'U', 'T'), MG_I('L', 'I', 'R'), MG_I('N', 'E', 'B')},
    {MG_I('Q', 'A', 'D'), MG_I('B', 'R', 'O'), MG_I('G', 'I', 'L'), MG_I('Z', 'U', 'M'), MG_I('O', 'T', 'E')},
    {MG_I('Y', 'E', 'K'), MG_I('V', 'O', 'S'), MG_I('A', 'R', 'N'), MG_I('I', 'D', 'U'), MG_I('E', 'L', 'F')},
    {MG_I('K', 'V', 'L'), MG_I('R', 'O', 'Z'), MG_I('T', 'E', 'M'), MG_I('P', 'A', 'X'), MG_I('U', 'B', 'I')},
    {MG_I('S', 'O', 'B'), MG_I('N', 'I', 'M'), MG_I('X', 'A', 'L'), MG_I('D', 'E', 'W'), MG_I('H', 'U', 'G')},
    {MG_I('S', 'O', 'B'), MG_I('N', 'I', 'M'), MG_I('X', 'A', 'L'), MG_I('D', 'E', 'W'), MG_I('H', 'U', 'G')},
    {MG_I('S', 'O', 'B'), MG_I('N', 'I', 'M'), MG_I('X', 'A', 'L'), MG_I('D', 'E', 'W'), MG_I('H', 'U', 'G')},
    {MG_I('S', 'O', 'B'), MG_I('N', 'I', 'M'), MG_I('X', 'A', 'L'), MG_I('D', 'E', 'W'), MG_I('H', 'U', 'G')},
};
#undef MG_I

// Every row must run from highest to lowest, because SetHighScore stops at the first entry that is
// not greater.
const unsigned int Minigame::ms_ArcadeScoreInit[kTables][kEntries] = {
    {1010, 875, 723, 641, 320}, {333, 224, 118, 85, 30}, {69900, 29800, 10600, 8500, 1000},
    {3, 2, 1, 0, 0},            {3, 2, 1, 0, 0},         {1010, 875, 723, 641, 320},
    {3, 2, 1, 0, 0},            {3, 2, 1, 0, 0},         {3, 2, 1, 0, 0},
    {3, 2, 1, 0, 0},
};

// The live tables start zeroed and are separate from the defaults, which show only once they have
// been copied in.
uint16_t Minigame::ms_ArcadeName[kTables][kEntries][kInitials] = {};
unsigned int Minigame::ms_ArcadeScore[kTables][kEntries] = {};

void Minigame::PlayerInitials(uint16_t out[kInitials]) {
    // Zeroed beforehand, so a text shorter than three letters leaves zeros and no stray values.
    char16_t text[kInitials + 1] = {};
    CFont::FormatText(text, TextManager::Get(kPlayerInitialsKey), kInitials + 1);
    for (int i = 0; i < 3; ++i) out[i] = uint16_t(text[i]);
    out[3] = 0;
}

// Returns the place taken, 0 being the best, or -1 if the score does not make the table. The
// initials must hold kInitials elements and must not point into the table itself, because the
// shift moves rows before they are copied.
int Minigame::SetHighScore(int table, unsigned int score, const uint16_t* initials) {
    if (!ValidTable(table) || initials == nullptr) return -1;
    uint16_t player[kInitials];
    PlayerInitials(player);
    const bool mine = SameInitials(initials, player);
    if (mine) {
        // Statistics are raised before ranking, so the player's score counts even if it misses the
        // table. Tables 0 and 5 share one statistic.
        if (table == 0 || table == 5) RaiseStat(kStatTable0, score);
        if (table == 1) RaiseStat(kStatTable1, score);
        if (table == 2) RaiseStat(kStatTable2, score);
    }
    // A tie goes above the older entry: 723 in the default table 0 takes place 2, moves the old
    // 723 to 3 and 641 to 4, and drops 320.
    int at = 0;
    while (at < kEntries && ms_ArcadeScore[table][at] > score) ++at;
    if (at == kEntries) return -1;
    // Works from the bottom up so that each row is copied before it is overwritten.
    for (int e = kEntries - 1; e > at; --e) {
        std::memcpy(ms_ArcadeName[table][e], ms_ArcadeName[table][e - 1], sizeof(ms_ArcadeName[table][e]));
        ms_ArcadeScore[table][e] = ms_ArcadeScore[table][e - 1];
    }
    std::memcpy(ms_ArcadeName[table][at], initials, sizeof(ms_ArcadeName[table][at]));
    ms_ArcadeScore[table][at] = score;
    // Tested after the insertion, so the new score can itself complete the set: first place in
    // tables 1 and 2 and in either 0 or 5.
    if (mine && !MinigameLinks().MiniObjectiveComplete(kTopScoreObjective) && HasTopScore(1, player) &&
        HasTopScore(2, player) && (HasTopScore(0, player) || HasTopScore(5, player))) {
        MinigameLinks().SetMiniObjectiveComplete(kTopScoreObjective);
    }
    return at;
}

// Accepts ties just as SetHighScore does, so true here means the score would be given a place.
// Nothing is changed.
bool Minigame::IsHighScore(int table, unsigned int score) {
    if (!ValidTable(table)) return false;
    for (unsigned int entry : ms_ArcadeScore[table]) {
        if (entry <= score) return true;
    }
    return false;
}

bool Minigame::HasTopScore(int table, const uint16_t* initials) {
    return ValidTable(table) && SameInitials(ms_ArcadeName[table][0], initials);
}

// Either output may be null. The initials returned point into the live table, so a later
// SetHighScore can change what they show; a bad table or entry gives 0 and null.
void Minigame::GetHighScore(int table, int entry, unsigned int* score, const uint16_t** initials) {
    if (!ValidTable(table) || entry < 0 || entry >= kEntries) {
        if (score != nullptr) *score = 0;
        if (initials != nullptr) *initials = nullptr;
        return;
    }
    if (score != nullptr) *score = ms_ArcadeScore[table][entry];
    if (initials != nullptr) *initials = ms_ArcadeName[table][entry];
}

void Minigame::SaveScoresToMemcard(NSaveDataStructures::SMinigameSaveData& record) {
    NSaveDataStructures::WriteMinigameSaveData(record);
}

bool Minigame::LoadScoresFromMemcard(const NSaveDataStructures::SMinigameSaveData& record) {
    return NSaveDataStructures::ReadMinigameSaveData(record);
}

namespace NSaveDataStructures {

void WriteMinigameSaveData(SMinigameSaveData& record) {
    using R = SMinigameSaveData;
    WriteSaveRecordWords(record.bytes, R::kHeader, R::kHeaderWords, R::kPadding, R::kPaddingWords);
    uint8_t* names = record.bytes + R::kInitials;
    uint8_t* scores = record.bytes + R::kScores;
    for (int t = 0; t < Minigame::kTables; ++t) {
        for (int e = 0; e < Minigame::kEntries; ++e) {
            for (int c = 0; c < Minigame::kInitials; ++c, names += 2) {
                // High byte first, whatever the machine's own order: 'K' is stored as 00 4B.
                // ReadMinigameSaveData must walk tables, entries and letters in this same order.
                names[0] = uint8_t(Minigame::ms_ArcadeName[t][e][c] >> 8);
                names[1] = uint8_t(Minigame::ms_ArcadeName[t][e][c]);
            }
            ByteReader::PutBE32(scores, Minigame::ms_ArcadeScore[t][e]);
            scores += 4;
        }
    }
}

bool ReadMinigameSaveData(const SMinigameSaveData& record) {
    using R = SMinigameSaveData;
    // The whole check comes before the first write to the tables, so a refused record cannot leave
    // them half loaded.
    if (!SaveRecordWordsValid(record.bytes, R::kSize, R::kHeader, R::kHeaderWords, R::kPadding, R::kPaddingWords)) {
        std::fprintf(stderr,
                     "%s: the saved high scores have another version, size or layout, or their padding is not zero; "
                     "the tables are left as they were\n",
                     R::kName);
        return false;
    }
    const uint8_t* names = record.bytes + R::kInitials;
    const uint8_t* scores = record.bytes + R::kScores;
    for (int t = 0; t < Minigame::kTables; ++t) {
        for (int e = 0; e < Minigame::kEntries; ++e) {
            for (int c = 0; c < Minigame::kInitials; ++c, names += 2) {
                Minigame::ms_ArcadeName[t][e][c] = uint16_t((names[0] << 8) | names[1]);
            }
            // Scores go back in their stored order and are not sorted again, so the record has to
            // keep the descending order SetHighScore needs.
            Minigame::ms_ArcadeScore[t][e] = ByteReader::BE32(scores);
            scores += 4;
        }
    }
    return true;
}

}  // namespace NSaveDataStructures
