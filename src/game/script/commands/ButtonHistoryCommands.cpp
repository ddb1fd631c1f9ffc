/*
 * Forwards script calls to the one HUDButtonHistory object and keeps no state of its own. Sequence
 * times arrive in seconds and are passed on as whole milliseconds. Commands that take a list of
 * steps cut their arguments into equal groups and add one step per group, in argument order. The
 * three callbacks are bound in place through references that the history hands out.
 */
#include "game/script/commands/ButtonHistoryCommands.h"

#include "engine/script/LuaParam.h"
#include "game/hud/HUDButtonHistory.h"
#include "game/script/LuaFuncRef.h"

namespace {

// The time given to each step added by cmdButtonHistoryAddSequence, whose arguments carry none.
constexpr int kPlainStepWindowMs = 750;
// Fills both charge times of a step that has no charge.
constexpr int kNoCharge = -1;

HUDButtonHistory& History() { return HUDButtonHistory::Get(); }

// Seconds to whole milliseconds, truncated toward zero.
int SecondsToMs(float seconds) { return static_cast<int>(seconds * 1000.0f); }

// A function binds the callback, nil clears it; an absent argument (or any
// other value) leaves it.
void BindCallback(lua_State* L, ScriptFunction& callback) {
    // The reference is to the history's own callback, so a change here takes effect without a
    // further call.
    if (LuaParam::IsNil(L, 0))
        callback.Release();
    else if (LuaParam::IsFunction(L, 0))
        LuaParam::GetFunction(L, 0, callback);
}

// Calls add(first) for every group of size arguments whose first position is
// below the argument count; a short last group reads its missing values as 0.
template <typename Add>
void ForEachGroup(lua_State* L, int size, Add add) {
    // With size 3 and seven arguments, add gets 0, 3 and 6, and the last group holds only its
    // first value. With no arguments add is not called.
    const int count = LuaParam::GetParamCount(L);
    for (int first = 0; first < count; first += size) add(first);
}

}  // namespace

int cmdButtonHistorySetTimeDisplayed(lua_State* L) {
    // This time is handed over as given, without the conversion to milliseconds that sequence
    // times get.
    History().SetDisplayTime(LuaParam::GetInt(L, 0), LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdButtonHistorySetNumButtonsDisplayed(lua_State* L) {
    History().SetNumDisplayButtons(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1));
    return 0;
}

int cmdButtonHistoryClearLine(lua_State* L) {
    History().ClearLine(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdButtonHistoryAddButton(lua_State* L) {
    // The held flag is optional and false when left out.
    const bool held = LuaParam::GetParamCount(L) > 2 && LuaParam::GetBool(L, 2);
    History().AddButton(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), held);
    return 0;
}

int cmdButtonHistoryIgnoreController(lua_State* L) {
    History().IgnoreController(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdButtonHistoryGetFromHistory(lua_State* L) {
    // The script receives -1 and false unless GetButton writes something else.
    int button = -1;
    bool held = false;
    History().GetButton(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), button, held);
    LuaParam::PushInt(L, button);
    LuaParam::PushBool(L, held);
    return 2;
}

int cmdButtonHistorySetCallbackCorrectButton(lua_State* L) {
    BindCallback(L, History().GetCallbackSequeceCorrectButton());
    return 0;
}

int cmdButtonHistorySetCallbackPassed(lua_State* L) {
    BindCallback(L, History().GetCallbackSequencePassed());
    return 0;
}

int cmdButtonHistorySetCallbackFailed(lua_State* L) {
    BindCallback(L, History().GetCallbackSequenceFailed());
    return 0;
}

int cmdButtonHistorySetSequenceTime(lua_State* L) {
    // 1.5 seconds becomes 1500.
    History().SetButtonSequenceTime(SecondsToMs(LuaParam::GetFloat(L, 0)));
    return 0;
}

int cmdButtonHistoryAddSequenceTimeInterval(lua_State* L) {
    // Each step is a button, a flag and a time, so 4, true, 0.5 adds button 4 with 500 ms.
    ForEachGroup(L, 3, [L](int i) {
        History().AddButtonSequence(LuaParam::GetInt(L, i), LuaParam::GetBool(L, i + 1),
                                    SecondsToMs(LuaParam::GetFloat(L, i + 2)), kNoCharge, kNoCharge);
    });
    return 0;
}

int cmdButtonHistoryAddSequenceTimeIntervalCharge(lua_State* L) {
    // Each step is a button and three times; the flag is fixed to false. Times 0.25, 1 and 2
    // become 250, 1000 and 2000 ms.
    ForEachGroup(L, 4, [L](int i) {
        History().AddButtonSequence(LuaParam::GetInt(L, i), false, SecondsToMs(LuaParam::GetFloat(L, i + 1)),
                                    SecondsToMs(LuaParam::GetFloat(L, i + 2)),
                                    SecondsToMs(LuaParam::GetFloat(L, i + 3)));
    });
    return 0;
}

int cmdButtonHistoryIgnoreSequence(lua_State* L) {
    // With groups of one, every argument is its own number to ignore.
    ForEachGroup(L, 1, [L](int i) { History().IgnoreButtonSequence(LuaParam::GetInt(L, i)); });
    return 0;
}

int cmdButtonHistoryEnableActionTreeInput(lua_State* L) {
    History().EnableButtonSequenceActionTree(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdButtonHistoryAddSequence(lua_State* L) {
    // Steps come as pairs of button and flag.
    ForEachGroup(L, 2, [L](int i) {
        History().AddButtonSequence(LuaParam::GetInt(L, i), LuaParam::GetBool(L, i + 1), kPlainStepWindowMs,
                                    kNoCharge, kNoCharge);
    });
    return 0;
}

int cmdButtonHistoryAddSequenceLocalText(lua_State* L) {
    History().AddButtonSequenceLocalText(LuaParam::GetString(L, 0));
    return 0;
}

int cmdButtonHistoryClearSequence(lua_State* L) {
    (void)L;
    History().ClearButtonSequence();
    return 0;
}

int cmdButtonHistoryAddChargeText(lua_State* L) {
    // Scripts count charge texts from 1.
    History().AddButtonSequenceChargeText(LuaParam::GetInt(L, 0) - 1);
    return 0;
}
