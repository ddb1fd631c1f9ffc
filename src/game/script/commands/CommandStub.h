#pragma once
// The rows of the command tables whose bodies are not built yet: each answers
// as its row does for a handle naming nothing, without touching the game.
#include "engine/script/LuaParam.h"

// One result a stub pushes.
enum class StubResult : unsigned char { End, False, True, Zero, MinusOne, Two, MinusHundred, Nil };

enum class CommandPart : unsigned char;

// Says once per group that its commands only give their fallbacks.
void ReportCommandStub(CommandPart part);

template <CommandPart Part, StubResult... Results>
struct CommandStub {
    static constexpr StubResult kResults[] = {Results..., StubResult::End};

    static int Call(lua_State* L) {
        ReportCommandStub(Part);
        (void)L;
        (Push(L, Results), ...);
        return static_cast<int>(sizeof...(Results));
    }

private:
    static void Push(lua_State* L, StubResult result) {
        switch (result) {
            case StubResult::False: LuaParam::PushBool(L, false); break;
            case StubResult::True: LuaParam::PushBool(L, true); break;
            case StubResult::Zero: LuaParam::PushInt(L, 0); break;
            case StubResult::MinusOne: LuaParam::PushInt(L, -1); break;
            case StubResult::Two: LuaParam::PushInt(L, 2); break;
            case StubResult::MinusHundred: LuaParam::PushInt(L, -100); break;
            case StubResult::Nil:
            case StubResult::End: LuaParam::PushNil(L); break;
        }
    }
};

// The command groups whose stubs stand in the tables, one per group of rows
// built together.
enum class CommandPart : unsigned char {
    MissionSupport,
    MissionTimerObjectiveCounter,
    SystemEventHandlerDebug,
    Text,
    HUDElement,
    ButtonHistory,
    PedCreationDeletionLookup,
    PedObjectivesMovementFacing,
    PedCombatTargetingCover,
    PedTethersAlliesPoints,
    PedSocialBehaviourAttitudes,
    PedActionTreesConversations,
    PedHealthDamageHit,
    PedWeaponsMoneyStats,
    PedStateFlagsPosition,
    PlayerPlacementMovementVehicle,
    CutsceneScriptedCut,
    ClockWeatherSimulationPause,
    VehicleCreationPlacementQuery,
    VehicleDrivingTrafficAttribute,
    SoundEffectLoopEmitter,
    MusicStreamSpeech,
    Effect,
    Pickup,
    GarageTagging,
    ArtScript,
    PhotographyClass,
    MusicClass,
    Count  // the number of groups; their names' table is checked against it
};
