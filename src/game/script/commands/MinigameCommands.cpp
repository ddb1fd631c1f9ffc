/*
 * Gives scripts control of the current minigame and of the screens that report results. Commands
 * about a particular game reach it through the shared pointer Minigame::ms_pCurMinigame and skip
 * their work when it is null, so a script creates a game, starts it, ends it and then destroys it.
 * The completion and grade screens and the high-score tables go through Minigame's static members
 * and need no current game. An errand's completion also updates the player's errand counts and, on
 * a pass, a money stat.
 */
#include "game/script/commands/MinigameCommands.h"

#include <cstring>

#include "engine/script/LuaParam.h"
#include "game/hud/Font.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/minigames/CarnivalShooting2P.h"
#include "game/minigames/Minigame.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Stats.h"
#include "game/world/World.h"

namespace {

// The integer stat to which a passed errand's money is added.
constexpr int kErrandMoneyStat = 216;

// The script names of the games, in the order they are compared (exactly,
// case and all); the index plus one is the factory's number.
const char* const kGameNames[Minigame::LAST] = {
    "ENGLISH", "ENGLISH2P", "MATH",    "GEOGRAPHY", "BIOLOGY", "CHEM",   "ART",     "STRIKER",
    "BALLTOSS", "DARTS",    "LOCK",    "LAWNMOWING", "SOCCERP", "DUNKTANK", "RACE",  "ARCADE",
    "SHOOT",   "SHOOT2P",   "KEEPUPS", "PHOTOGRAPHY2P", "ART2P", "MUSIC"};

// Zero means no game, for a null or unknown name. "MATH" at index 2 gives 3, while "math" gives 0.
int GameNumber(const char* name) {
    if (name == nullptr) return 0;
    // Every slot must hold a name: if LAST grew without a new one, the null left at the end would
    // go into strcmp.
    for (int i = 0; i < Minigame::LAST; ++i) {
        if (std::strcmp(name, kGameNames[i]) == 0) return i + 1;
    }
    return 0;
}

// Read again at each use, since creating or destroying a game can change it. Null means there is
// no game.
Minigame* Current() { return Minigame::ms_pCurMinigame; }

int Count(lua_State* L) { return LuaParam::GetParamCount(L); }

// An argument the script left out gives null without GetString being asked for it.
const char* OptionalString(lua_State* L, int i) { return Count(L) > i ? LuaParam::GetString(L, i, nullptr) : nullptr; }

// Initials from a text key: formatted into four characters, cut after the
// third.
void InitialsFromKey(const char* key, uint16_t out[Minigame::kInitials]) {
    char16_t text[Minigame::kInitials] = {};
    // Cleared before the key is tested, because callers pass an array they have not initialised; a
    // null key then gives empty initials.
    out[0] = out[1] = out[2] = out[3] = 0;
    if (key == nullptr) return;
    CFont::FormatText(text, TextManager::Get(key), Minigame::kInitials);
    // A text "ABCD" leaves A, B, C and a closing zero; a shorter one is filled up with the zeros
    // text began with.
    for (int i = 0; i < 3; ++i) out[i] = uint16_t(text[i]);
    out[3] = 0;
}

}  // namespace

int cmdMinigameCreate(lua_State* L) {
    const int number = GameNumber(LuaParam::GetString(L, 0, nullptr));
    // An unknown name returns before Create, so the current game is left as it was.
    if (number == 0) return 0;
    Minigame::Create(number);
    // The game starts at once only when the second argument is true; otherwise the script has to
    // call cmdMinigameStart.
    if (LuaParam::GetBool(L, 1, false) && Current() != nullptr) Current()->Start();
    return 0;
}

int cmdMinigameDestroy(lua_State* L) {
    // A running game is ended first, so that its End still runs before it is destroyed.
    if (Minigame* game = Current(); game != nullptr && game->m_bRunning) game->End();
    // Called even without a current game. The flag is true unless the script passes its own.
    Minigame::Destroy(Count(L) >= 1 ? LuaParam::GetBool(L, 0, true) : true);
    return 0;
}

int cmdMinigameSetType(lua_State* L) {
    if (Minigame* game = Current()) game->m_nScriptType = LuaParam::GetInt(L, 0, 0);
    return 0;
}

int cmdMinigameStart(lua_State*) {
    // Starting a game that already runs does nothing, so Start is not run twice over.
    if (Minigame* game = Current(); game != nullptr && !game->m_bRunning) game->Start();
    return 0;
}

int cmdMinigameEnd(lua_State*) {
    if (Minigame* game = Current(); game != nullptr && game->m_bRunning) game->End();
    return 0;
}

// Ready means only that a game exists, not that it has been started.
int cmdMinigameIsReady(lua_State* L) {
    LuaParam::PushBool(L, Current() != nullptr);
    return 1;
}

int cmdMinigameIsActive(lua_State* L) {
    LuaParam::PushBool(L, Minigame::IsActive());
    return 1;
}

// Without a current game this reads the same as a failure.
int cmdMinigameIsSuccess(lua_State* L) {
    LuaParam::PushBool(L, Current() != nullptr && Current()->m_bSuccess);
    return 1;
}

int cmdGetNextShootingGalleryID(lua_State* L) {
    LuaParam::PushInt(L, CarnivalShooting2P::GetShootingGalleryID());
    return 1;
}

int cmdMinigameEnableHUD(lua_State* L) {
    if (Minigame* game = Current()) game->m_bHUD = LuaParam::GetBool(L, 0, false);
    return 0;
}

int cmdMinigameSetElapsedGameTime(lua_State* L) {
    // Each value keeps its low 8 bits: 300 becomes 44 and -1 becomes 255.
    Minigame::SetElapsedGameTime(static_cast<unsigned char>(LuaParam::GetInt(L, 0, 0) & 0xFF),
                                 static_cast<unsigned char>(LuaParam::GetInt(L, 1, 0) & 0xFF));
    return 0;
}

int cmdMinigameSetGrades(lua_State* L) {
    Minigame::SetGrades(LuaParam::GetInt(L, 0, 0), LuaParam::GetInt(L, 1, 0), OptionalString(L, 2));
    return 0;
}

int cmdMinigameIsShowingGrades(lua_State* L) {
    LuaParam::PushBool(L, Minigame::ms_bShowingGrades);
    return 1;
}

int cmdMinigameSetAnnouncement(lua_State* L) {
    const CRGBA colour(166, 147, 63, 210);
    // The colour is a local passed by address, so the pointer holds only for the length of this
    // call.
    Minigame::SetCompletion(LuaParam::GetString(L, 0, nullptr), LuaParam::GetBool(L, 1, false), 0.0f, nullptr, &colour,
                            0);
    return 0;
}

// Arguments: two texts, the pass flag, then optional money and message. Money is read as a whole
// number and defaults to 0.
int cmdMinigameSetChapterCompletion(lua_State* L) {
    const float money = Count(L) >= 4 ? float(LuaParam::GetInt(L, 3, 0)) : 0.0f;
    const char* message = Count(L) >= 5 ? LuaParam::GetString(L, 4, nullptr) : nullptr;
    Minigame::SetCompletion(LuaParam::GetString(L, 0, nullptr), LuaParam::GetString(L, 1, nullptr),
                            LuaParam::GetBool(L, 2, false), money, message, nullptr, 0);
    Minigame::LoadCrest();
    return 0;
}

// With one text instead of two, the pass flag, money and message each sit one place earlier than
// in the chapter command.
int cmdMinigameSetCompletion(lua_State* L) {
    const float money = Count(L) >= 3 ? float(LuaParam::GetInt(L, 2, 0)) : 0.0f;
    Minigame::SetCompletion(LuaParam::GetString(L, 0, nullptr), LuaParam::GetBool(L, 1, false), money,
                            OptionalString(L, 3), nullptr, 0);
    return 0;
}

int cmdMinigameAddCompletionMsg(lua_State* L) {
    Minigame::AddCompletionMsg(LuaParam::GetString(L, 0, nullptr), Count(L) >= 2 ? LuaParam::GetInt(L, 1, 0) : 0);
    return 0;
}

// Arguments: the errand, a text, the pass flag, then optional money, message and a further number.
// The screen is raised for any errand number; the counts change only for a known one.
int cmdMinigameSetErrandCompletion(lua_State* L) {
    const int count = Count(L);
    const int errand = LuaParam::GetInt(L, 0, -1);
    const bool pass = LuaParam::GetBool(L, 2, false);
    const int money = count >= 4 ? LuaParam::GetInt(L, 3, 0) : 0;
    const char* message = count >= 5 ? LuaParam::GetString(L, 4, nullptr) : nullptr;
    const int value = count >= 6 ? LuaParam::GetInt(L, 5, 0) : 0;
    // A failed errand adds nothing to the stat, though its money is still handed to the screen.
    // The errand number is not tested yet, so a pass with an unknown one adds its money too.
    if (pass) CStats::AddToInt(kErrandMoneyStat, money);
    CRGBA colour(255, 255, 255, 255);
    HUDComponent* errandLine = CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL_ERRANDS];
    // The cast gives null for an empty slot or another kind of component, and the colour then
    // stays white.
    if (auto* errands = dynamic_cast<HUDSocialErrands*>(errandLine)) {
        colour = errands->m_TextColour;
    }
    Minigame::SetCompletion(LuaParam::GetString(L, 1, nullptr), pass, float(money), message, &colour, value);
    if (errand >= 0 && errand < CPlayerInfo::kNumErrandTypes) {
        CPlayerInfo& player = CWorld::Player;
        // Attempts go up on every result, completions only on a pass: 4 attempts and 2 completions
        // become 5 and 2 after a failure, 5 and 3 after a pass.
        player.SetErrandAttempts(errand, player.GetErrandAttempts(errand) + 1);
        if (pass) player.SetErrandCompletions(errand, player.GetErrandCompletions(errand) + 1);
        Minigame::ms_bCompletionIsErrand = true;
    }
    return 0;
}

int cmdMinigameGetErrandCompletion(lua_State* L) {
    const int errand = LuaParam::GetInt(L, 0, -1);
    // The range is tested before the player's counts are read; an unknown errand reads as 0.
    const bool known = errand >= 0 && errand < CPlayerInfo::kNumErrandTypes;
    LuaParam::PushInt(L, known ? CWorld::Player.GetErrandCompletions(errand) : 0);
    return 1;
}

// A completion up in the less garish form reads as not showing, so a script waiting on this does
// not wait for that one.
int cmdMinigameIsShowingCompletion(lua_State* L) {
    LuaParam::PushBool(L, Minigame::IsShowingCompletion() && !Minigame::ms_bLessGarish);
    return 1;
}

int cmdMinigameIsFadingCompletion(lua_State* L) {
    LuaParam::PushBool(L, Minigame::IsFadingCompletion());
    return 1;
}

// Only sets a flag. A script that holds the screen should pair this with
// cmdMinigameReleaseCompletion, which clears it.
int cmdMinigameHoldCompletion(lua_State*) {
    Minigame::ms_bHoldCompletion = true;
    return 0;
}

int cmdMinigameReleaseCompletion(lua_State*) {
    Minigame::ms_bHoldCompletion = false;
    return 0;
}

int cmdMinigameSetUberCompletion(lua_State*) {
    Minigame::ms_bUberCompletion = true;
    return 0;
}

int cmdMinigameIsHighScore(lua_State* L) {
    // Scores are compared unsigned, so they have to be 0 or more: -1 would turn into the largest
    // value there is.
    LuaParam::PushBool(L, Minigame::IsHighScore(LuaParam::GetInt(L, 0, -1), unsigned(LuaParam::GetInt(L, 1, 0))));
    return 1;
}

int cmdMinigameSetHighScoreFromID(lua_State* L) {
    uint16_t initials[Minigame::kInitials];
    InitialsFromKey(LuaParam::GetString(L, 2, nullptr), initials);
    LuaParam::PushInt(L, Minigame::SetHighScore(LuaParam::GetInt(L, 0, -1), unsigned(LuaParam::GetInt(L, 1, 0)),
                                                initials));
    return 1;
}

// Takes the characters themselves, where the command above looks up a text key.
int cmdMinigameSetHighScoreFromASCII(lua_State* L) {
    const char* text = LuaParam::GetString(L, 2, "");
    uint16_t initials[Minigame::kInitials] = {};
    // Stops at the end of the text or after three characters, so the last entry stays zero: "AB"
    // gives A, B, 0, 0.
    for (int i = 0; i < 3 && text != nullptr && text[i] != '\0'; ++i) {
        // Plain ASCII keeps its value, 'A' as 65. A byte above 127 is sign-extended, 0xE9 to
        // 0xFFE9.
        initials[i] = uint16_t(int16_t(static_cast<signed char>(text[i])));
    }
    LuaParam::PushInt(L, Minigame::SetHighScore(LuaParam::GetInt(L, 0, -1), unsigned(LuaParam::GetInt(L, 1, 0)),
                                                initials));
    return 1;
}

int cmdMinigameGetHighScore(lua_State* L) {
    // Starts at 0, so that is the result if the lookup writes no score. The null after it leaves
    // the initials unasked for.
    unsigned int score = 0;
    Minigame::GetHighScore(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1), &score, nullptr);
    LuaParam::PushInt(L, int(score));
    return 1;
}

int cmdMinigameHasTopScore(lua_State* L) {
    uint16_t initials[Minigame::kInitials];
    InitialsFromKey(LuaParam::GetString(L, 1, nullptr), initials);
    LuaParam::PushBool(L, Minigame::HasTopScore(LuaParam::GetInt(L, 0, -1), initials));
    return 1;
}

int cmdMinigame2POutro(lua_State* L) {
    if (Minigame* game = Current()) game->SetEndingStart(LuaParam::GetInt(L, 0, 0), LuaParam::GetBool(L, 1, false));
    return 0;
}

// Stored as the script gives it, with no shift to count from zero; 0 when missing.
int cmdMinigameSetPlayerNumber(lua_State* L) {
    if (Minigame* game = Current()) game->m_nPlayerNumber = LuaParam::GetInt(L, 0, 0);
    return 0;
}
