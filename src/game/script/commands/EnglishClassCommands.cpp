/*
 * Connects scripts to the English lesson and its two-player form. Every command first asks for the
 * current lesson of its own kind; when there is none, setters do nothing and queries still push
 * one fallback value, so a script always gets the result it expects. Settings go straight into the
 * lesson object, and nothing is kept here. The small helpers at the top are shared so that both
 * forms answer word questions alike.
 */
#include "game/script/commands/EnglishClassCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassEnglish.h"
#include "game/minigames/classes/MGEnglish2P.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/commands/ClassLessonCommand.h"

using wordpuzzle::Verdict;

namespace {

// Each may return null, so every command tests the pointer before using it. They are asked anew on
// each call, and no lesson pointer is held between commands.
ClassEnglish* EnEnglish() { return CurrentLesson<ClassEnglish>("English lesson"); }
MGEnglish2P* EnEnglish2P() { return CurrentLesson<MGEnglish2P>("two-player English"); }

// A template, so one body serves both lesson classes. Without a lesson the answer is false, the
// same as for a verdict that does not apply.
template <class Game>
int EnPushVerdict(lua_State* L, Game* game, Verdict verdict) {
    LuaParam::PushBool(L, game != nullptr && game->TakeVerdict(verdict));
    return 1;
}

int EnPushWord(lua_State* L, const char* word) {
    // No lesson gives nil, which a script can tell apart from an empty word.
    if (word == nullptr) {
        LuaParam::PushNil(L);
    } else {
        LuaParam::PushString(L, word);
    }
    return 1;
}

int EnPushWordLength(lua_State* L, const char* word) {
    // Counts bytes up to the terminator: "cat" gives 3, while an empty word and a missing lesson
    // both give 0.
    int n = 0;
    while (word != nullptr && word[n] != 0) ++n;
    LuaParam::PushInt(L, n);
    return 1;
}

}  // namespace

int cmdClassEnglishSetTimer(lua_State* L) {
    if (auto* game = EnEnglish()) game->SetTimer(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f));
    return 0;
}

int cmdClassEnglishSetWarnTime(lua_State* L) {
    if (auto* game = EnEnglish()) game->m_fWarningTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdClassEnglishSetTrigFunc(lua_State* L) {
    if (auto* game = EnEnglish()) {
        // The time is replaced on every call, but the function only when argument 1 is one;
        // otherwise the function set before stays in use.
        game->m_fNextTick = LuaParam::GetFloat(L, 0, 0.0f);
        if (LuaParam::IsFunction(L, 1)) LuaParam::GetFunction(L, 1, game->m_TrigFunc);
    }
    return 0;
}

int cmdClassEnglishSetPenaltyTime(lua_State* L) {
    if (auto* game = EnEnglish()) game->m_fPenaltyTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdClassEnglishSetMinScore(lua_State* L) {
    if (auto* game = EnEnglish()) game->SetMinScore(LuaParam::GetInt(L, 0, 0));
    return 0;
}

int cmdClassEnglishGetScorePercentage(lua_State* L) {
    const auto* game = EnEnglish();
    if (game == nullptr) {
        // Both branches push a number, so scripts can do arithmetic on the result with or without
        // a lesson.
        LuaParam::PushInt(L, 0);
    } else {
        LuaParam::PushFloat(L, game->GetScorePercentage());
    }
    return 1;
}

int cmdClassEnglishSetScorePercentage(lua_State* L) {
    // Scripts give whole percent and the lesson stores a fraction: 80 becomes 0.8, and a missing
    // argument 0.65.
    if (auto* game = EnEnglish()) game->m_fRequired = float(LuaParam::GetInt(L, 0, 65)) * 0.01f;
    return 0;
}

int cmdClassEnglishSetScoreMsg(lua_State* L) {
    if (auto* game = EnEnglish()) {
        // The score is read as a whole number and widened to float; a missing message is passed on
        // as null.
        game->SetScoreMessage(float(LuaParam::GetInt(L, 0, 0)), LuaParam::GetString(L, 1, nullptr));
    }
    return 0;
}

int cmdClassEnglishGetLastSubmittedWord(lua_State* L) {
    const auto* game = EnEnglish();
    return EnPushWord(L, game != nullptr ? game->m_szLastWord : nullptr);
}

int cmdClassEnglishGetLastSubmittedWordLength(lua_State* L) {
    const auto* game = EnEnglish();
    return EnPushWordLength(L, game != nullptr ? game->m_szLastWord : nullptr);
}

// A valid word is asked for as kNew, since a repeated one has its own verdict, kDuplicate.
int cmdClassEnglishWordWasValid(lua_State* L) { return EnPushVerdict(L, EnEnglish(), Verdict::kNew); }
int cmdClassEnglishWordWasNotValid(lua_State* L) { return EnPushVerdict(L, EnEnglish(), Verdict::kNotValid); }
int cmdClassEnglishWordWasDuplicate(lua_State* L) { return EnPushVerdict(L, EnEnglish(), Verdict::kDuplicate); }
int cmdClassEnglishWordWasNaughty(lua_State* L) { return EnPushVerdict(L, EnEnglish(), Verdict::kNaughty); }
int cmdClassEnglishWordWasTooShort(lua_State* L) { return EnPushVerdict(L, EnEnglish(), Verdict::kTooShort); }

int cmdClassEnglishSetLevel(lua_State* L) {
    // Scripts count levels from 1 and the lesson from 0: level 3 is passed as 2, and a missing
    // argument as 0.
    if (auto* game = EnEnglish()) game->SetLevel(LuaParam::GetInt(L, 0, 1) - 1);
    return 0;
}

int cmdMGEnglish2PSetTimer(lua_State* L) {
    if (auto* game = EnEnglish2P()) {
        // The two-player game has its two times written directly, where the single lesson goes
        // through SetTimer. Both are replaced together, so leaving out the second argument sets
        // the bonus time to 0.
        game->m_fTimeLeft = LuaParam::GetFloat(L, 0, 0.0f);
        game->m_fBonusTime = LuaParam::GetFloat(L, 1, 0.0f);
    }
    return 0;
}

int cmdMGEnglish2PSetWarnTime(lua_State* L) {
    if (auto* game = EnEnglish2P()) game->m_fWarningTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdMGEnglish2PSetTrigFunc(lua_State* L) {
    if (auto* game = EnEnglish2P()) {
        game->m_fNextTick = LuaParam::GetFloat(L, 0, 0.0f);
        // As in the single lesson, a call without a function changes the time alone.
        if (LuaParam::IsFunction(L, 1)) LuaParam::GetFunction(L, 1, game->m_TrigFunc);
    }
    return 0;
}

int cmdMGEnglish2PSetPenaltyTime(lua_State* L) {
    if (auto* game = EnEnglish2P()) game->m_fPenaltyTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdMGEnglish2PGetLastSubmittedWord(lua_State* L) {
    const auto* game = EnEnglish2P();
    return EnPushWord(L, game != nullptr ? game->m_szLastWord : nullptr);
}

int cmdMGEnglish2PGetLastSubmittedWordLength(lua_State* L) {
    const auto* game = EnEnglish2P();
    return EnPushWordLength(L, game != nullptr ? game->m_szLastWord : nullptr);
}

int cmdMGEnglish2PTieOccurred(lua_State* L) {
    auto* game = EnEnglish2P();
    // False also stands for no two-player game running.
    LuaParam::PushBool(L, game != nullptr && game->TieOccurred());
    return 1;
}

int cmdMGEnglish2PLoadWordSet(lua_State*) {
    if (auto* game = EnEnglish2P()) game->LoadWordSet();
    return 0;
}

int cmdMGEnglish2PWordWasValid(lua_State* L) { return EnPushVerdict(L, EnEnglish2P(), Verdict::kNew); }
int cmdMGEnglish2PWordWasNotValid(lua_State* L) { return EnPushVerdict(L, EnEnglish2P(), Verdict::kNotValid); }
int cmdMGEnglish2PWordWasDuplicate(lua_State* L) { return EnPushVerdict(L, EnEnglish2P(), Verdict::kDuplicate); }
int cmdMGEnglish2PWordWasNaughty(lua_State* L) { return EnPushVerdict(L, EnEnglish2P(), Verdict::kNaughty); }
int cmdMGEnglish2PWordWasTooShort(lua_State* L) { return EnPushVerdict(L, EnEnglish2P(), Verdict::kTooShort); }

int cmdMGEnglish2PSetWordSet(lua_State* L) {
    // Word sets are numbered from 1 in scripts, so set 1, also the default, is passed as 0.
    if (auto* game = EnEnglish2P()) game->SetWordSet(LuaParam::GetInt(L, 0, 1) - 1);
    return 0;
}
