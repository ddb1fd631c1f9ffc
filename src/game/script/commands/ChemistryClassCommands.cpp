/*
 * Connects Lua scripts with the chemistry lesson in both directions. Scripts add and reset
 * actions, start sequences and read the result through commands that first fetch the lesson with
 * ChChem. The other way, ChCallFeedback turns a report into a call of a script function. That path
 * has two parts, both set by the feedback command: the static pointer to ChCallFeedback and the
 * script function held in the lesson's m_Feedback.
 */
#include "game/script/commands/ChemistryClassCommands.h"

#include "engine/script/LuaParam.h"
#include "game/minigames/classes/ClassChem.h"
#include "game/script/LuaFuncRef.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/ClassLessonCommand.h"

namespace {

constexpr const char* kChTwoPlayerScript = "2Player/MGChem2P.lua";

ClassChem* ChChem() { return CurrentLesson<ClassChem>("chemistry lesson"); }

// The flags reach the script as booleans. The two-player script is made
// current for the call only when it is loaded; otherwise the current script
// stays.
void ChCallFeedback(ScriptFunction& function, int player, int kind, bool success, int number, bool sabotage,
                  bool asTwoPlayerScript) {
    NLuaFuncReferences::CLuaFuncRef* ref = function.Get();
    // The checks come before the script is switched or anything is pushed, so an early return has
    // nothing to undo.
    if (ref == nullptr || !function.IsValid()) return;
    lua_State* state = ref->GetLuaState();
    if (state == nullptr) return;
    LuaScript* previous = ScriptManager::GetCurrentScriptNoAssert();
    LuaScript* twoPlayer = asTwoPlayerScript ? ScriptManager::GetScriptByName(kChTwoPlayerScript) : nullptr;
    if (twoPlayer != nullptr) ScriptManager::SetCurrentScript(twoPlayer);
    // The order is fixed: error handler, function, then its arguments from first to last. The 5
    // passed to CallFunction must match the number of arguments pushed, and the 0 means no results
    // are wanted.
    LuaParam::PushCallFunctionErrorHandler(state);
    LuaParam::PushFunction(state, *ref);
    LuaParam::PushInt(state, player);
    LuaParam::PushInt(state, kind);
    LuaParam::PushBool(state, success);
    LuaParam::PushInt(state, number);
    LuaParam::PushBool(state, sabotage);
    LuaParam::CallFunction(state, 5, 0);
    // The test mirrors the one before the call, so the earlier script is put back only if it was
    // replaced.
    if (twoPlayer != nullptr) ScriptManager::SetCurrentScript(previous);
}

}  // namespace

int cmdClassChemAddAction(lua_State* L) {
    if (auto* game = ChChem()) {
        game->AddAction(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, ClassChem::kPause),
                        LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f), LuaParam::GetBool(L, 4, false));
    }
    return 0;
}

int cmdClassChemResetAction(lua_State* L) {
    if (auto* game = ChChem()) {
        game->ResetActions(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1), LuaParam::GetFloat(L, 2, 0.0f),
                           LuaParam::GetFloat(L, 3, 0.0f));
    }
    return 0;
}

int cmdClassChemStartSeq(lua_State* L) {
    auto* game = ChChem();
    // Nothing would make an inactive game active while the command waited.
    if (game == nullptr || !game->m_bRunning) return 0;
    // Scripts count sequences from 1 and the lesson from 0, so 1 becomes 0. A missing argument
    // reads as 1 and starts the first sequence.
    game->StartSeq(LuaParam::GetInt(L, 0, 1) - 1);
    return 0;
}

int cmdClassChemFeedbackCallback(lua_State* L) {
    auto* game = ChChem();
    if (game == nullptr) return 0;
    ClassChem::ms_pfnFeedback = &ChCallFeedback;
    // Here anything but a function, a missing argument included, releases the stored one.
    if (LuaParam::IsFunction(L, 0)) {
        LuaParam::GetFunction(L, 0, game->m_Feedback);
    } else {
        game->m_Feedback.Release();
    }
    return 0;
}

int cmdClassChemSetGameType(lua_State* L) {
    if (auto* game = ChChem()) game->SetGameType(LuaParam::GetString(L, 0, ""));
    return 0;
}

int cmdClassChemSetSabotaged(lua_State* L) {
    if (auto* game = ChChem()) {
        game->SetSabotaged(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1), LuaParam::GetFloat(L, 2, 0.0f));
    }
    return 0;
}

int cmdClassChemGetWinner(lua_State* L) {
    const auto* game = ChChem();
    const int winner = game != nullptr ? game->GetWinner() : 0;
    LuaParam::PushInt(L, winner);
    // The score belongs to the winner just pushed. Without the lesson both results are 0, so the
    // script still receives two.
    LuaParam::PushInt(L, game != nullptr ? game->GetScore(winner) : 0);
    return 2;
}

int cmdClassChemSetPlayers(lua_State* L) {
    if (auto* game = ChChem()) {
        if (!game->SetPlayers(LuaParam::GetInt(L, 0, 0))) {
            // The flag outlives the call, so a script that repeats the mistake is refused each
            // time but told once.
            static bool s_Said = false;
            if (!s_Said) std::fprintf(stderr, "ClassChemSetPlayers: only 0 (one player) or 1 (two) is taken\n");
            s_Said = true;
        }
    }
    return 0;
}
