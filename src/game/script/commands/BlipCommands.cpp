/*
 * Reads Lua arguments and turns them into calls on the radar, with the running script as owner of
 * what gets added. A command that adds a blip first makes sure the script has room, then creates
 * the blip on the radar, and last hands it to OwnBlip, which scales it and enters it in the
 * script's list. The number pushed back to Lua is the one the later blip commands take as their
 * first argument. Blips at a plain position or list point also move the objective position, which
 * cmdBlipRemove clears again.
 */
#include "game/script/commands/BlipCommands.h"

#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/areas/PointList.h"
#include "game/core/Pools.h"
#include "game/hud/HUDComponent.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/progress/Pickups.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/script/commands/PropAnimCommands.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/3dMarkers.h"
#include "game/weapons/PropAnim.h"

namespace {

constexpr uint32_t kPositionColour = 0x007F00FF;
// Object blips use this colour too, so a change here reaches both kinds.
constexpr uint32_t kPedColour = 0x00000000;
constexpr uint32_t kEntityColour = 0x00000002;
constexpr int kNewBlipScale = 5;
constexpr int kPositionStyle = 1;
constexpr int kEntityStyle = 5;
constexpr int kSaveStyle = 1;
constexpr int kSaveIcon = 8;
// The icon that makes a ped's blip the objective kind.
constexpr int kObjectivePedIcon = 17;
// A ped's blip may be filed under more than one kind, so clearing a ped goes through this whole
// list. A kind that cmdAddBlipForChar can create has to be in it, or the old blip would survive
// its replacement.
constexpr int kPedBlipKinds[] = {BlipTypeEnum::AMBIENT_PED, BlipTypeEnum::PED, BlipTypeEnum::SCRIPT_PED};

// The 3D marker a script blip draws: none by default.
struct BlipMarker {
    // These three defaults are repeated as fallbacks in BlipMarkerArgs; keep the two in step.
    signed char colour = -1;
    float size1 = 0.0f;
    float size2 = 2.0f;
};

// The optional style and marker of the arguments from `at` on, read only
// where given.
int BlipStyleArg(lua_State* L, int at, int dflt) {
    // Positions count from 0, so with at = 4 the style is read only when five or more arguments
    // came.
    return LuaParam::GetParamCount(L) > at ? LuaParam::GetInt(L, at, dflt) : dflt;
}
// Each value is optional from the right: with at = 5 and six arguments only the colour is read,
// and the sizes stay 0 and 2.
BlipMarker BlipMarkerArgs(lua_State* L, int at) {
    const int count = LuaParam::GetParamCount(L);
    BlipMarker m;
    if (count > at) m.colour = static_cast<signed char>(LuaParam::GetInt(L, at, -1));
    if (count > at + 1) m.size1 = LuaParam::GetFloat(L, at + 1, 0.0f);
    if (count > at + 2) m.size2 = LuaParam::GetFloat(L, at + 2, 2.0f);
    return m;
}

// Whether the running script may own one more blip (none running: yes).
bool ScriptHasBlipRoom() {
    // Must be asked before the radar call, because OwnBlip adds to the list without checking it
    // again.
    const LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    return script == nullptr || !script->m_Blips.IsFull();
}

// A new blip at the scale every script blip starts at, owned by the
// running script.
int OwnBlip(int blip, const BlipMarker& marker = {}) {
    // A negative number means the radar made no blip; it goes back to the script as it is, neither
    // scaled nor owned.
    if (blip < 0) return blip;
    HUDRadar::ChangeBlipScale(blip, kNewBlipScale);
    // The marker is stored only with the script, so a blip made while none runs has no marker
    // values and no owner.
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert())
        script->AddBlip(blip, marker.colour, marker.size1, marker.size2);
    return blip;
}

// Returns 1 because Lua is told how many results were pushed.
int PushBlip(lua_State* L, int blip) {
    LuaParam::PushInt(L, blip);
    return 1;
}

// The meaning of handle depends on type: a pool slot for peds, vehicles and props, but the
// script's own number for pickups. A full list gives -1 before the radar is touched.
int ScriptEntityBlip(int type, int handle, uint32_t colour, int style, int icon, const BlipMarker& marker = {}) {
    if (!ScriptHasBlipRoom()) return -1;
    return OwnBlip(HUDRadar::SetEntityBlip(type, handle, CRGBA(colour), style, icon, false), marker);
}

// The objective's blip at a position: the objective system points at it.
int ScriptObjectiveBlip(const CVector& at, int icon, int style, const BlipMarker& marker) {
    // Tested before the objective position is set, so a refused blip leaves the current objective
    // where it was.
    if (!ScriptHasBlipRoom()) return -1;
    g_ObjectiveSystem.SetObjectivePosition(at);
    return OwnBlip(
        HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, at, CRGBA(kPositionColour), style, icon, false), marker);
}

CVector BlipPositionArgs(lua_State* L) {
    return CVector(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f));
}

int BlipHandleArg(lua_State* L) { return LuaParam::GetInt(L, 0, -1); }

// Clears by pool slot, not by blip number, so the caller need not know which kind the ped has.
void ClearScriptPedBlips(int slot) {
    for (int kind : kPedBlipKinds) HUDRadar::ClearBlipForEntity(kind, slot);
}

// The radar names an entity by its pool slot.
template <typename T, typename U>
int RadarPoolSlot(const CPool<T, U>* pool, const T* entity) {
    // Gives -1 when the pool does not exist or there is no entity.
    return pool != nullptr && entity != nullptr ? pool->GetIndexFromPool(entity) : -1;
}

// An element that has not been created is skipped. The id indexes the array directly, so pass only
// HUDComponentEnum values.
void SetHudElementVisible(int id, bool visible) {
    if (HUDComponent* element = CHud::m_HUDComponentPtrArray[id]) element->SetVisibility(visible);
}

}  // namespace

// Arguments are x, y, z, icon, style, then the marker's colour and two sizes.
int cmdBlipAddXYZ(lua_State* L) {
    return PushBlip(L, ScriptObjectiveBlip(BlipPositionArgs(L), LuaParam::GetInt(L, 3, 0),
                                           BlipStyleArg(L, 4, kPositionStyle), BlipMarkerArgs(L, 5)));
}

// Goes to the radar directly instead of through ScriptObjectiveBlip, so a save point does not move
// the objective position. Style and icon are fixed.
int cmdBlipAddSave(lua_State* L) {
    if (!ScriptHasBlipRoom()) return PushBlip(L, -1);
    return PushBlip(L, OwnBlip(HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::SAVE_POINT, BlipPositionArgs(L),
                                                                CRGBA(kPositionColour), kSaveStyle, kSaveIcon, false)));
}

// Arguments are list, icon, point number, style and marker. Point numbers start at 1, which is
// also the default.
int cmdBlipAddPoint(lua_State* L) {
    const int count = LuaParam::GetParamCount(L);
    const WorldPoint* point =
        SelectPoint(ScriptPointList(LuaParam::GetInt(L, 0, -1)), count > 2 ? LuaParam::GetInt(L, 2, 1) : 1);
    // Leaving here keeps the objective position unchanged when the list or the point is not found.
    if (point == nullptr) return PushBlip(L, -1);
    return PushBlip(L, ScriptObjectiveBlip(point->m_vecPosition, LuaParam::GetInt(L, 1, 0),
                                           BlipStyleArg(L, 3, kPositionStyle), BlipMarkerArgs(L, 4)));
}

int cmdBlipRemove(lua_State* L) {
    // TypeAt counts from 1 where LuaParam counts from 0, so both look at the same argument.
    // Without a number nothing happens, and the objective position is kept too.
    if (ScriptVM::TypeAt(L, 1) != ScriptVM::Type::Number) return 0;
    // This happens for any numeric argument, whichever kind of blip it names.
    g_ObjectiveSystem.ClearObjectivePosition();
    HUDRadar::ClearBlip(BlipHandleArg(L));
    return 0;
}

// Unlike cmdBlipRemove, this leaves the objective position alone.
int cmdBlipRemoveFromChar(lua_State* L) {
    if (const CPed* ped = GetPed(L, 0, nullptr)) ClearScriptPedBlips(ped->GetPoolIndex());
    return 0;
}

// Markers stand for one frame: a script places the arrow every frame.
int cmdBlipAddArrow(lua_State* L) {
    // The arrow is a marker and not a blip: it takes no room in the script's list and pushes no
    // number.
    constexpr signed char kArrowMarker = 2;
    constexpr int kScriptBlipType = 5;
    CVector at = BlipPositionArgs(L);
    C3dMarkers::PlaceMarker(kArrowMarker, -1, false, at, LuaParam::GetFloat(L, 3, 0.0f),
                            CVector(0.0f, 0.0f, LuaParam::GetFloat(L, 4, 0.0f)), -1, 0, 114, 188, nullptr, true,
                            kScriptBlipType);
    return 0;
}

// An object handle that names an object is turned into the slot the radar
// follows; any other value is passed on as given.
int cmdBlipAddObject(lua_State* L) {
    // The icon is argument 2 and the style argument 3, one place later than for vehicles, props
    // and pickups.
    int handle = LuaParam::GetInt(L, 0, -1);
    if (const CObject* object = CPools::GetObject(handle)) handle = RadarPoolSlot(CPools::ms_pObjectPool, object);
    const int style = LuaParam::GetParamCount(L) >= 4 ? LuaParam::GetInt(L, 3, kEntityStyle) : kEntityStyle;
    return PushBlip(L, ScriptEntityBlip(BlipTypeEnum::OBJECT, handle, kPedColour, style, LuaParam::GetInt(L, 2, 0)));
}

// A ped has one script blip: a new one replaces any it had.
int cmdAddBlipForChar(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    // Room is checked before the old blips are cleared, so a script with a full list keeps the
    // blip its ped already has.
    if (ped == nullptr || !ScriptHasBlipRoom()) return PushBlip(L, -1);
    const int slot = ped->GetPoolIndex();
    ClearScriptPedBlips(slot);
    const int icon = LuaParam::GetInt(L, 2, 0);
    // Icon 17 files the blip as SCRIPT_PED and any other icon, 16 say, as PED. Both are in
    // kPedBlipKinds, so the next call can replace either.
    const int type = icon == kObjectivePedIcon ? BlipTypeEnum::SCRIPT_PED : BlipTypeEnum::PED;
    return PushBlip(L, ScriptEntityBlip(type, slot, kPedColour, BlipStyleArg(L, 3, kEntityStyle), icon, BlipMarkerArgs(L, 4)));
}

int cmdAddBlipForCar(lua_State* L) {
    const CVehicle* vehicle = LuaParam::GetVehicle(L, 0);
    if (vehicle == nullptr) return PushBlip(L, -1);
    return PushBlip(L, ScriptEntityBlip(BlipTypeEnum::VEHICLE, RadarPoolSlot(CPools::ms_pVehiclePool, vehicle), kEntityColour,
                              BlipStyleArg(L, 2, kEntityStyle), LuaParam::GetInt(L, 1, 0)));
}

// A trigger without a prop answers false, not -1.
int cmdAddBlipForProp(lua_State* L) {
    const CPropAnim* prop = TriggerPropArg(L, 0);
    // In Lua -1 counts as true, so this false is the one failure here that a plain truth test
    // catches.
    if (prop == nullptr) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    return PushBlip(L, ScriptEntityBlip(BlipTypeEnum::PROP, RadarPoolSlot(CPools::ms_pPropAnimPool, prop), kEntityColour,
                              BlipStyleArg(L, 2, kEntityStyle), LuaParam::GetInt(L, 1, 0)));
}

int cmdAddBlipForPickup(lua_State* L) {
    const int pickup = LuaParam::GetInt(L, 0, -1);
    // The lookup only checks that the pickup exists; the radar is given the script's number, not
    // the index found.
    if (CPickups::GetActualPickupIndex(pickup) == -1) return PushBlip(L, -1);
    return PushBlip(L, ScriptEntityBlip(BlipTypeEnum::PICKUP, pickup, kEntityColour, BlipStyleArg(L, 2, kEntityStyle),
                              LuaParam::GetInt(L, 1, 0)));
}

int cmdBlipSetVisionConeAlwaysOn(lua_State* L) {
    HUDRadar::SetVisionConeAlwaysOn(BlipHandleArg(L), LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdBlipSetVisionConeCanSee(lua_State* L) {
    HUDRadar::SetCanSee(BlipHandleArg(L), LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdBlipSetSize(lua_State* L) {
    // Without a size the blip returns to 5, the scale it was created with.
    HUDRadar::SetBlipScale(BlipHandleArg(L), LuaParam::GetInt(L, 1, kNewBlipScale));
    return 0;
}

int cmdBlipSetMarkerSize(lua_State* L) {
    HUDRadar::SetArrowScale(BlipHandleArg(L), LuaParam::GetFloat(L, 1, 0.5f));
    return 0;
}

int cmdRadarSetVisibility(lua_State* L) {
    // Defaults to shown, unlike the other switches here, which default to false. The two elements
    // are switched together.
    const bool visible = LuaParam::GetBool(L, 0, true);
    SetHudElementVisible(HUDComponentEnum::TIME_CYCLE, visible);
    SetHudElementVisible(HUDComponentEnum::RADAR, visible);
    return 0;
}

int cmdBlipSetShortRanged(lua_State* L) {
    HUDRadar::SetBlipRange(BlipHandleArg(L), LuaParam::GetBool(L, 1, false));
    return 0;
}

int cmdBlipChangeIcon(lua_State* L) {
    HUDRadar::SetBlipIcon(BlipHandleArg(L), LuaParam::GetInt(L, 1, 0));
    return 0;
}

int cmdRadarSetMinMax(lua_State* L) {
    HUDRadar::SetMinMaxRadarRange(LuaParam::GetInt(L, 0, 0), LuaParam::GetInt(L, 1, 0), LuaParam::GetInt(L, 2, 0));
    return 0;
}

int cmdRadarRestoreMinMax(lua_State*) {
    HUDRadar::RestoreDefaultRadarRange();
    return 0;
}

int cmdRadarSetIndoorRange(lua_State* L) {
    HUDRadar::SetIndoorRange(LuaParam::GetInt(L, 0, 0));
    return 0;
}

int cmdBlipSetFlashing(lua_State* L) {
    // Only the blip is read; there is no argument to turn flashing off.
    HUDRadar::SetBlipFlashing(BlipHandleArg(L));
    return 0;
}

int cmdRadarBusBlipSetVisible(lua_State* L) {
    HUDRadar::ShowBusStops(LuaParam::GetBool(L, 0, false));
    return 0;
}
