/*
 * Lets a script run the biology lesson: it sets the timer, the animal, the number of players and
 * the score, and asks how the last operation went. Each command first looks up the current
 * minigame as a ClassBiology; if it is another one, setters do nothing and queries push false or
 * 0. The bad-move and gross-out flags are read and cleared by separate commands, so a script tests
 * a flag and then resets it.
 */
#include "game/script/commands/BiologyClassCommands.h"

#include <cstdio>

#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassBiology.h"
#include "game/script/commands/ClassLessonCommand.h"

namespace {

ClassBiology* BiBiology() { return CurrentLesson<ClassBiology>("biology lesson"); }

}  // namespace

int cmdClassBiologyValidOperation(lua_State* L) {
    ClassBiology* game = BiBiology();
    LuaParam::PushBool(L, game != nullptr && game->ValidOperation());
    return 1;
}

int cmdClassBiologyInvalidOperation(lua_State* L) {
    ClassBiology* game = BiBiology();
    LuaParam::PushBool(L, game != nullptr && game->InvalidOperation());
    return 1;
}

int cmdClassBiologySetTimer(lua_State* L) {
    if (auto* game = BiBiology()) game->SetTimer(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f));
    return 0;
}

int cmdClassBiologySetWarnTime(lua_State* L) {
    if (auto* game = BiBiology()) game->m_fWarningTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdClassBiologySetTrigFunc(lua_State* L) {
    if (auto* game = BiBiology()) {
        // The tick time is stored even when the second argument is not a function; in that case
        // the callback already held stays in place.
        game->m_fNextTick = LuaParam::GetFloat(L, 0, 0.0f);
        if (LuaParam::IsFunction(L, 1)) LuaParam::GetFunction(L, 1, game->m_TrigFunc);
    }
    return 0;
}

int cmdClassBiologySubtractTime(lua_State* L) {
    if (auto* game = BiBiology()) game->SubtractTime(LuaParam::GetFloat(L, 0, 0.0f));
    return 0;
}

int cmdClassBiologyGetScorePercentage(lua_State* L) {
    ClassBiology* game = BiBiology();
    // Uses the score at index 0. Both numbers become floats before the division, so the fraction
    // survives: 30 of 40 gives 75.
    const float percent = game != nullptr ? 100.0f * float(game->GetScore(0)) / float(game->GetMaxScore()) : 0.0f;
    LuaParam::PushFloat(L, percent);
    return 1;
}

int cmdClassBiologySetScorePercentage(lua_State* L) {
    // Takes whole percent and stores a fraction, so 75 becomes 0.75. The getter above works from
    // the score and does not read this field.
    if (auto* game = BiBiology()) game->m_scorePercentage = float(LuaParam::GetInt(L, 0, 0)) * 0.01f;
    return 0;
}

int cmdClassBiologySetAnimal(lua_State* L) {
    if (auto* game = BiBiology()) game->SetAnimal(LuaParam::GetInt(L, 0, 0));
    return 0;
}

int cmdClassBiologySuccess(lua_State*) {
    if (auto* game = BiBiology()) game->SetSuccess();
    return 0;
}

int cmdClassBiologySetGameType(lua_State* L) {
    ClassBiology* game = BiBiology();
    // Scripts count players from 1 and the lesson from 0, so 1 and 2 become 0 and 1. An absent
    // argument becomes -1.
    if (game != nullptr && !game->SetGameType(LuaParam::GetInt(L, 0, 0) - 1)) {
        // Being static, the flag outlives the lesson, so the message is printed once per run of
        // the program.
        static bool s_Said = false;
        if (!s_Said) std::fprintf(stderr, "ClassBiologySetGameType takes 1 or 2 players; another is refused\n");
        s_Said = true;
    }
    return 0;
}

int cmdClassBiologyIsBadMove(lua_State* L) {
    ClassBiology* game = BiBiology();
    // Any nonzero value counts as true, and reading leaves the flag set.
    LuaParam::PushBool(L, game != nullptr && game->m_badMove != 0);
    return 1;
}

int cmdClassBiologyIsGrossOut(lua_State* L) {
    ClassBiology* game = BiBiology();
    LuaParam::PushBool(L, game != nullptr && game->m_grossOut != 0);
    return 1;
}

int cmdClassBiologyResetBadMove(lua_State*) {
    if (auto* game = BiBiology()) game->m_badMove = 0;
    return 0;
}

int cmdClassBiologyResetGrossOut(lua_State*) {
    if (auto* game = BiBiology()) game->m_grossOut = 0;
    return 0;
}
