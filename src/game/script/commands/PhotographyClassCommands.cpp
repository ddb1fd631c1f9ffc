/*
 * Lets Lua scripts read and steer the photography lesson while it is the current minigame. Each
 * command fetches the lesson through one shared lookup, acts on it when it is there and gives a
 * fallback when it is not, so a null lesson is never dereferenced. Arguments are read by position
 * from 0, and the int each command returns tells Lua how many values it pushed.
 */
#include "game/script/commands/PhotographyClassCommands.h"

#include <cstdio>

#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassPhotography2P.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/commands/ClassLessonCommand.h"

namespace {

ClassPhotography2P* PhLesson() { return CurrentLesson<ClassPhotography2P>("photography lesson"); }

int PhPushBool(lua_State* L, bool value) {
    LuaParam::PushBool(L, value);
    return 1;
}

int PhPushInt(lua_State* L, int value) {
    LuaParam::PushInt(L, value);
    return 1;
}

}  // namespace

int cmdClassPhotography2PValidOperation(lua_State* L) {
    auto* game = PhLesson();
    return PhPushBool(L, game != nullptr && game->ValidOperation());
}

int cmdClassPhotography2PInvalidOperation(lua_State* L) {
    auto* game = PhLesson();
    return PhPushBool(L, game != nullptr && game->InvalidOperation());
}

int cmdClassPhotography2PSetTimer(lua_State* L) {
    if (auto* game = PhLesson()) game->SetTimer(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f));
    return 0;
}

int cmdClassPhotography2PSetWarnTime(lua_State* L) {
    if (auto* game = PhLesson()) game->m_fWarningTime = LuaParam::GetFloat(L, 0, 0.0f);
    return 0;
}

int cmdClassPhotography2PSetTrigFunc(lua_State* L) {
    if (auto* game = PhLesson()) {
        // The tick is stored whatever argument 1 holds. Without a function there, the trigger set
        // earlier stays in place and only its time changes.
        game->m_fNextTick = LuaParam::GetFloat(L, 0, 0.0f);
        if (LuaParam::IsFunction(L, 1)) LuaParam::GetFunction(L, 1, game->m_TrigFunc);
    }
    return 0;
}

int cmdClassPhotography2PSubtractTime(lua_State* L) {
    if (auto* game = PhLesson()) game->SubtractTime(LuaParam::GetFloat(L, 0, 0.0f));
    return 0;
}

int cmdClassPhotography2PGetScorePercentage(lua_State* L) {
    const auto* game = PhLesson();
    // The ratio is scaled to 0 to 100: a score of 3 out of 4 gives 75. This is worked out from the
    // score itself, not from the m_fScorePercentage that the next command stores.
    LuaParam::PushFloat(L, game != nullptr ? 100.0f * game->GetScore() / float(game->GetMaxScore()) : 0.0f);
    return 1;
}

int cmdClassPhotography2PSetScorePercentage(lua_State* L) {
    if (auto* game = PhLesson()) game->m_fScorePercentage = float(LuaParam::GetInt(L, 0, 0));
    return 0;
}

int cmdClassPhotography2PSetScoreMsg(lua_State* L) {
    if (auto* game = PhLesson()) {
        game->SetScoreMessage(float(LuaParam::GetInt(L, 0, 0)), LuaParam::GetString(L, 1, nullptr));
    }
    return 0;
}

int cmdClassPhotography2PSetLevel(lua_State* L) {
    // Scripts count levels from 1 and the lesson from 0, so level 3 is passed on as 2. A missing
    // argument reads as 1 and becomes level 0.
    if (auto* game = PhLesson()) game->SetLevel(LuaParam::GetInt(L, 0, 1) - 1);
    return 0;
}

int cmdClassPhotography2PSuccess(lua_State* L) {
    (void)L;
    if (auto* game = PhLesson()) game->SetSuccess();
    return 0;
}

int cmdClassPhotography2PGetAngle(lua_State* L) {
    const auto* game = PhLesson();
    return PhPushInt(L, game != nullptr ? game->ViewNumber() : 0);
}

int cmdClassPhotography2PSetLocation(lua_State* L) {
    auto* game = PhLesson();
    if (game == nullptr) return PhPushInt(L, 0);
    const int location = LuaParam::GetInt(L, 0, 0);
    // Script locations 1 to 3 go in as 0 to 2. A missing argument reads as 0, goes in as -1 and is
    // refused.
    if (!game->SetLocation(location - 1)) {
        static bool s_Said = false;
        if (!s_Said) {
            std::fprintf(stderr,
                         "ClassPhotography2PSetLocation: a location outside 1 to 3, or one set after the start, "
                         "is refused; the location is kept\n");
        }
        s_Said = true;
    }
    // The location now in force, numbered as the lesson numbers it.
    return PhPushInt(L, game->Location());
}

int cmdClassPhotography2PGetLocation(lua_State* L) {
    const auto* game = PhLesson();
    return PhPushInt(L, game != nullptr ? game->Location() + 1 : 0);
}
