/*
 * Passes script calls on to the geography lesson when that is the current minigame. Every command
 * fetches the lesson anew through GeLesson and tests it for null, so a call outside the lesson
 * changes nothing, and queries answer false or 0. Scripts drive the rules from outside: they set
 * the clock, level and messages, then report operations as valid or invalid and declare success.
 */
#include "game/script/commands/GeographyClassCommands.h"

#include <cstdio>

#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassGeography.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/commands/ClassLessonCommand.h"

namespace {

ClassGeography* GeLesson() { return CurrentLesson<ClassGeography>("geography lesson"); }

}  // namespace

int cmdClassGeographyValidOperation(lua_State* L) {
    auto* game = GeLesson();
    // The verdict is carried out by the lesson, and its own result is what the script sees.
    LuaParam::PushBool(L, game != nullptr && game->ValidOperation());
    return 1;
}

int cmdClassGeographyInvalidOperation(lua_State* L) {
    auto* game = GeLesson();
    LuaParam::PushBool(L, game != nullptr && game->InvalidOperation());
    return 1;
}

int cmdClassGeographySetTimer(lua_State* L) {
    if (auto* game = GeLesson()) game->SetTimer(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f));
    return 0;
}

int cmdClassGeographySetWarnTime(lua_State* L) {
    if (auto* game = GeLesson()) game->m_fWarningTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdClassGeographySetTrigFunc(lua_State* L) {
    if (auto* game = GeLesson()) {
        game->m_fNextTick = LuaParam::GetFloat(L, 0, 0.0f);
        // The tick time is replaced on every call, but without a function the earlier one stays
        // bound.
        if (LuaParam::IsFunction(L, 1)) LuaParam::GetFunction(L, 1, game->m_TrigFunc);
    }
    return 0;
}

int cmdClassGeographySubtractTime(lua_State* L) {
    if (auto* game = GeLesson()) game->SubtractTime(LuaParam::GetFloat(L, 0, 0.0f));
    return 0;
}

// 100 times the score over its maximum of 1: a pin adds 625 and a complete
// 16-target map reads 10000, as the lesson scripts expect.
int cmdClassGeographyGetScorePercentage(lua_State* L) {
    const auto* game = GeLesson();
    LuaParam::PushFloat(L, game != nullptr ? 100.0f * game->GetScore() / float(game->GetMaxScore()) : 0.0f);
    return 1;
}

int cmdClassGeographySetScorePercentage(lua_State* L) {
    // The two factors cancel apart from rounding: 60 becomes 0.6 and then 60 again, so the field
    // holds a percentage, not a fraction.
    if (auto* game = GeLesson()) game->m_fRequestedPass = float(LuaParam::GetInt(L, 0, 0)) * 0.01f * 100.0f;
    return 0;
}

int cmdClassGeographySetScoreMsg(lua_State* L) {
    if (auto* game = GeLesson()) {
        // A missing or non-string message is passed as null, with the score threshold still given.
        game->SetScoreMessage(float(LuaParam::GetInt(L, 0, 0)), LuaParam::IsString(L, 1) ? LuaParam::GetString(L, 1) : nullptr);
    }
    return 0;
}

int cmdClassGeographySetLevel(lua_State* L) {
    if (auto* game = GeLesson()) {
        // Scripts count levels from 1 and the lesson from 0, so 9 becomes 8. A missing argument
        // reads as 0 and becomes -1, which is outside the accepted range.
        if (!game->SetLevel(LuaParam::GetInt(L, 0, 0) - 1)) {
            static bool s_Said = false;
            if (!s_Said) std::fprintf(stderr, "ClassGeographySetLevel: only levels 1 to 9 are taken; the level is kept\n");
            s_Said = true;
        }
    }
    return 0;
}

int cmdClassGeographySuccess(lua_State* L) {
    (void)L;
    if (auto* game = GeLesson()) game->SetSuccess();
    return 0;
}

int cmdClassGeographySet2Player(lua_State* L) {
    (void)L;
    if (auto* game = GeLesson()) game->SetTwoPlayers();
    return 0;
}
