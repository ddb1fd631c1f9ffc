/*
 * Backs a set of Lua commands that let mission scripts change the game world, its peds and the
 * mission manager. A command reads its arguments by position through LuaParam, calls the manager
 * that owns the state, pushes any result and returns the number of values pushed. The helpers at
 * the top turn arguments into checked ids, so a bad fire, projectile or animation group reaches
 * the commands as -1 and is skipped. Little state is kept here: the restart flag and a short list
 * of refused ped models. Holds on animation groups are recorded in the running script, so loading
 * and unloading must happen from the same script.
 */
#include "game/script/commands/MissionSupportCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/render/device/Gu.h"
#include "engine/script/LuaParam.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/Pools.h"
#include "game/core/RestartPoints.h"
#include "game/effects/FireManager.h"
#include "game/placement/PropFromTrigger.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedManager.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PedType.h"
#include "game/peds/Population.h"
#include "game/physics/Projectile.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Pickups.h"
#include "game/progress/SeasonManager.h"
#include "game/script/LuaFuncRef.h"
#include "game/weapons/PropAnim.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEntities.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/CommandNames.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

bool g_GameRestart = false;

namespace {

// Wraps the running day count into a school week: day 7 becomes 7 % 5 = 2, and day 5 becomes 0.
constexpr int kDaysInSchoolWeek = 5;
constexpr int kAnimGroupRequestFlags = 4;
// Stands in when a script gives CreateProjectile no eighth argument.
constexpr float kDefaultProjectileDamage = 0.01f;
// Scripts give fire damage as a whole number of thousandths, so 250 reaches the fire manager as
// 0.25.
constexpr float kFireDamageScale = 0.001f;

// Reads three arguments in a row starting at i, so the caller's next free argument is i + 3.
// CreateProjectile relies on this: position at 1 to 3, velocity at 4 to 6, damage at 7.
CVector SupportPointArg(lua_State* L, int i) {
    return CVector(LuaParam::GetFloat(L, i), LuaParam::GetFloat(L, i + 1), LuaParam::GetFloat(L, i + 2));
}

// The projectile id of argument i, or -1 outside the table.
int ProjectileArg(lua_State* L, int i) {
    // The default of -1 fails the same range test as a bad id, so callers need one check, id >= 0,
    // before they touch the table.
    const int id = LuaParam::GetInt(L, i, -1);
    return id >= 0 && id < CProjectileInfo::kNumProjectiles ? id : -1;
}

// The fire id of argument i, or -1 outside the table.
int FireArg(lua_State* L, int i) {
    // Works as ProjectileArg does, with the fire table's size as the upper bound; the last valid
    // id is kNumFires - 1.
    const int id = LuaParam::GetInt(L, i, -1);
    return id >= 0 && id < CFireManager::kNumFires ? id : -1;
}

int AnimGroupArg(lua_State* L) {
    // An argument that is no string, or an empty string, gives -1 without a streaming lookup.
    // Callers treat any negative index as no group and do nothing.
    const char* name = LuaParam::IsString(L, 0) ? LuaParam::GetString(L, 0) : nullptr;
    return name != nullptr && name[0] != '\0' ? CStreaming::GetIndexFromAGRName(name) : -1;
}

// The level-of-detail distance lives on simple descriptions; any other kind
// (or none) has none.
CSimpleModelInfo* LodModelArg(lua_State* L) { return CModelInfo::GetSimpleModelInfo(LuaParam::GetInt(L, 0, -1)); }

// The question's answer as the commands give it: 1 may start, -1 may not,
// 0 no answer yet.
int StartResponse(int answer) {
    // The manager's numbers differ from the script's: its 1 becomes -1, its 2 becomes 1, and
    // everything else reads as 0. Scripts test these values, so the mapping must stay as it is.
    switch (answer) {
        case 1: return -1;
        case 2: return 1;
        default: return 0;
    }
}

// A name a ped description passes to the archives: refused with one message
// when it is not a plain name (an optional one may be empty).
bool PedObjectName(const char* name, bool optional) {
    // The optional case comes first, so that an absent name passes without a message. A required
    // name that is null or empty goes on to the archive-name test.
    if (optional && (name == nullptr || name[0] == '\0')) return true;
    if (IsArchiveEntryName(name)) return true;
    // The precision cuts an over-long name at the command name limit, and a null name prints as an
    // empty string, so the message stays short whatever the script passed.
    std::printf("Scripts: SetupPedObject refuses \"%.*s\": not a name inside the game's archives\n",
                static_cast<int>(kMaxCommandNameLength), name != nullptr ? name : "");
    return false;
}

// A tree path ("/Global/...") is no archive name, but it is width-limited.
bool PedTreePath(const char* path) {
    // A missing path is accepted, and so is one of exactly kMaxCommandNameLength characters; one
    // character more is refused.
    if (path == nullptr || std::strlen(path) <= kMaxCommandNameLength) return true;
    std::printf("Scripts: SetupPedObject refuses a tree path longer than %d characters\n",
                static_cast<int>(kMaxCommandNameLength));
    return false;
}

// Model indices refused for holding another kind of description, each
// reported once.
bool FirstRefusalOf(int model) {
    // Returns true when the caller should print its message. The list lives for the whole run and
    // holds sixteen indices; when it is full a new index is not stored, and the call still returns
    // true.
    static int s_aRefused[16];
    static int s_nRefused = 0;
    for (int i = 0; i < s_nRefused; ++i)
        if (s_aRefused[i] == model) return false;
    if (s_nRefused < 16) s_aRefused[s_nRefused++] = model;
    return true;
}

// Shared by the arrest and knock-out commands, which take the same arguments: the point at 0 to 2,
// the heading at 3 and the area at 4. Without a restart-point object the call does nothing.
void OverrideRestart(lua_State* L, bool knockOut) {
    IRestartPoints* points = RestartPoints();
    if (points == nullptr) return;
    const CVector at = SupportPointArg(L, 0);
    const float heading = LuaParam::GetFloat(L, 3);
    const int area = LuaParam::GetInt(L, 4);
    if (knockOut)
        points->SetOverrideKOPoint(at, heading, area);
    else
        points->SetOverrideArrestPoint(at, heading, area);
}

}  // namespace

void CDodgeballGame_CleanupObjects() {
    CPickups::RemoveAllPickups();
    CProjectileInfo::RemoveAllProjectiles();
}

CVector G_GetGlobalPoint(const char* name) {
    // A step that fails hands a null or -1 to the next, so a null name, an unknown list and an
    // empty list all end at the origin. A caller can't tell that result from a real point placed
    // at the origin.
    const int index = name != nullptr ? g_PointListManager.GetPointListIndex(name) : -1;
    PointList* list = index >= 0 ? g_PointListManager.GetPointList(index) : nullptr;
    const WorldPoint* first = list != nullptr ? list->Begin() : nullptr;
    return first != nullptr ? first->m_vecPosition : CVector(0.0f, 0.0f, 0.0f);
}

int cmdAllowAreaTransitions(lua_State* L) {
    // The script's boolean is passed on as given, so a script that turns transitions off has to
    // turn them on again itself.
    theAreaTransitionManager().SetTransitionsEnabled(LuaParam::GetBool(L, 0));
    return 0;
}

// With every entry in use the table gives up its oldest projectile; when
// none can be made (a model without a description, no pool) nothing is
// added and the result is -1.
int cmdCreateProjectile(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    const CVector at = SupportPointArg(L, 1);
    const CVector velocity = SupportPointArg(L, 4);
    const float damage = LuaParam::GetFloat(L, 7, kDefaultProjectileDamage);
    // The model is looked up before the table is touched, so an unknown model does not cost an
    // older projectile its entry. The projectile starts with no owner and an upward direction; the
    // script's velocity is applied afterwards.
    CProjectile* projectile =
        CModelInfo::GetModelInfo(model) == nullptr
            ? nullptr
            : CProjectileInfo::AddProjectile(nullptr, model, at, CVector(0.0f, 0.0f, 1.0f), nullptr, damage, 0.0f,
                                             nullptr, 0, 0, CVector(0.0f, 0.0f, 0.0f), CVector(0.0f, 0.0f, 0.0f),
                                             nullptr, false);
    if (projectile == nullptr) {
        LuaParam::PushInt(L, -1);
        return 1;
    }
    // The projectile is taken out of the world before it is moved and put back once its position,
    // speeds and matrix agree. Moving it while it is still listed would leave the world's records
    // at the old place. The script's velocity replaces whatever speed AddProjectile gave it, and
    // the spin is cleared.
    projectile->Remove();
    projectile->SetPosition(at);
    projectile->m_vecMoveSpeed = velocity;
    projectile->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
    projectile->UpdateQvlMatrix();
    projectile->Add();
    // The index is the id the script later hands to DestroyProjectile.
    LuaParam::PushInt(L, projectile->GetProjectileInfoIndex());
    return 1;
}

int cmdDestroyProjectile(lua_State* L) {
    const int id = ProjectileArg(L, 0);
    if (id >= 0) CProjectileInfo::RemoveProjectile(id, false);
    return 0;
}

int cmdDumpMemoryHistory(lua_State*) { return 0; }

// The script keeps one hold per group: loading a group it holds already
// adds no second reference.
int cmdLoadAnimationGroup(lua_State* L) {
    const int index = AnimGroupArg(L);
    LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    if (index < 0 || script == nullptr) return 0;
    // Both tests come before the request. A full list must stop the load here, because a reference
    // that could not be recorded in the script could not be found again by its unload.
    if (script->m_Animations.Find(index) >= 0 || script->m_Animations.IsFull()) return 0;
    CStreaming::RequestModel(index, kAnimGroupRequestFlags);
    // The load is completed here, since the next step needs the group's hierarchy at once. If none
    // is found, no reference is taken and nothing is recorded.
    CStreaming::LoadAllRequestedModels(false);
    unsigned group = 0;
    auto* hierarchy = static_cast<AM_Hierarchy*>(CStreaming::GetHierarchyFromIndex(index, &group));
    if (hierarchy == nullptr) return 0;
    // The reference and the script's record belong together: one is taken for each index added to
    // the list.
    RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(hierarchy, group);
    script->AddAnimation(index);
    return 0;
}

int cmdUnLoadAnimationGroup(lua_State* L) {
    const int index = AnimGroupArg(L);
    LuaScript* script = ScriptManager::GetCurrentScriptNoAssert();
    // The index goes to the script rather than to the animation manager, because the script holds
    // the list that LoadAnimationGroup filled.
    if (index >= 0 && script != nullptr) script->RemoveAnimation(index);
    return 0;
}

// A trigger index that names no trigger, or a full fire table, gives -1.
int cmdFireCreate(lua_State* L) {
    Trigger* trigger = g_TriggerManager.GetTrigger(LuaParam::GetInt(L, 0, -1));
    // The name counts only when exactly six arguments are given and the last is a string; with
    // five or seven the fire is created without one.
    const char* name = LuaParam::GetParamCount(L) == 6 && LuaParam::IsString(L, 5) ? LuaParam::GetString(L, 5) : nullptr;
    const int id = trigger != nullptr ? CFireManager::CreateFire(trigger->m_vecPosition, trigger, nullptr, name,
                                                                 GetPropFromTrigger(trigger))
                                      : -1;
    // Damage and health are set after creation because they are stored by fire id. With damage
    // arguments 500 and 2 the calls receive 0.5 and 2.0; the health arguments are passed on
    // unscaled.
    if (id >= 0) {
        CFireManager::SetDamageInfo(id, float(LuaParam::GetInt(L, 1)) * kFireDamageScale, float(LuaParam::GetInt(L, 2)));
        CFireManager::SetHealth(id, float(LuaParam::GetInt(L, 3)), float(LuaParam::GetInt(L, 4)));
    }
    LuaParam::PushInt(L, id);
    return 1;
}

int cmdFireDestroy(lua_State* L) {
    const int id = FireArg(L, 0);
    if (id >= 0) CFireManager::DestroyFire(id);
    return 0;
}

int cmdFireGetHealth(lua_State* L) {
    const int id = FireArg(L, 0);
    // The fraction is cut off, so 99.9 reads as 99. An id outside the table gives 0, the same as a
    // fire with less than one point left.
    LuaParam::PushInt(L, id >= 0 ? static_cast<int>(CFireManager::GetHealth(id)) : 0);
    return 1;
}

int cmdFireSetDamageRadius(lua_State* L) {
    const int id = FireArg(L, 0);
    if (id >= 0) CFireManager::SetDamageRadius(id, LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdFireSetScale(lua_State* L) {
    const int id = FireArg(L, 0);
    if (id >= 0) CFireManager::SetScale(id, LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdChapterGet(lua_State* L) {
    LuaParam::PushInt(L, g_SeasonManager.GetChapter());
    return 1;
}

int cmdChapterSet(lua_State* L) {
    // The chapter is kept to one byte, so 256 becomes 0 and -1 becomes 255. It is set before the
    // radar is told of the change, and the radar is left alone while the HUD has no such
    // component.
    g_SeasonManager.SetChapter(static_cast<unsigned char>(LuaParam::GetInt(L, 0) & 0xFF));
    if (CHud::m_HUDComponentPtrArray[HUDComponentEnum::RADAR] != nullptr) HUDRadar::ChangeSeason();
    return 0;
}

int cmdGameRestarted(lua_State* L) {
    // The flag is pushed before it is cleared, so one restart is reported once: the first script
    // to ask gets true, and later calls get false until the flag is set again.
    LuaParam::PushBool(L, g_GameRestart);
    g_GameRestart = false;
    return 1;
}

int cmdE3DodgeballHackCleanObjects(lua_State*) {
    CDodgeballGame_CleanupObjects();
    return 0;
}

// type and owner are numbers truncated toward zero; owner -1 is none, 0 the
// player, anything else a ped handle.
int cmdDetonateProjectiles(lua_State* L) {
    const CVector at = SupportPointArg(L, 0);
    const float radius = LuaParam::GetFloat(L, 3);
    const int type = static_cast<int>(LuaParam::GetFloat(L, 4));
    // Truncation happens before the owner is compared, so -1.9 becomes -1 and means none, while
    // -0.5 becomes 0 and means the player.
    const int owner = static_cast<int>(LuaParam::GetFloat(L, 5));
    CEntity* entity = nullptr;
    if (owner == 0)
        entity = FindPlayerPed();
    else if (owner != -1)
        entity = GetPed(static_cast<unsigned>(owner), kScriptPed);
    CProjectileInfo::DetonateProjectiles(at, radius, type, entity);
    return 0;
}

int cmdDeleteAllMissionPeds(lua_State*) {
    // Works on the peds of the script that is running, and does nothing when no script is current.
    if (LuaScript* script = ScriptManager::GetCurrentScriptNoAssert()) script->PurgePeds();
    return 0;
}

int cmdGetWeaponLOD(lua_State* L) {
    const CSimpleModelInfo* model = LodModelArg(L);
    // A model without a level-of-detail distance answers 0, so the script always gets a number.
    LuaParam::PushFloat(L, model != nullptr ? model->m_lodDistance : 0.0f);
    return 1;
}

int cmdSetWeaponLOD(lua_State* L) {
    if (CSimpleModelInfo* model = LodModelArg(L)) model->SetLodDistances(LuaParam::GetFloat(L, 1));
    return 0;
}

int cmdGetCurrentDay(lua_State* L) {
    const int day = g_ClassSchedule.GetDay();
    // Without an argument, or with false, the script gets the running count; with true it gets the
    // day within the week.
    LuaParam::PushInt(L, LuaParam::GetBool(L, 0, false) ? day % kDaysInSchoolWeek : day);
    return 1;
}

int cmdSetCurrentDay(lua_State* L) {
    g_ClassSchedule.SetDay(LuaParam::GetInt(L, 0));
    return 0;
}

// A line of the level's ped table given by a script, without a season
// model. Names are checked before anything changes.
int cmdSetupPedObject(lua_State* L) {
    // All sixteen arguments are read before any check. Size, ped type and stats fall back to an
    // empty string, while the names and paths have no such default and are judged below.
    const char* name = LuaParam::GetString(L, 1);
    const char* textures = LuaParam::GetString(L, 2);
    const int flag = LuaParam::GetInt(L, 3);
    const char* size = LuaParam::GetString(L, 4, "");
    const char* pedType = LuaParam::GetString(L, 5, "");
    const char* stats = LuaParam::GetString(L, 6, "");
    const char* anims[4] = {LuaParam::GetString(L, 7), LuaParam::GetString(L, 8), LuaParam::GetString(L, 9),
                            LuaParam::GetString(L, 10)};
    const int value = LuaParam::GetInt(L, 11);
    const char* tree1 = LuaParam::GetString(L, 12);
    const char* tree2 = LuaParam::GetString(L, 13);
    const char* task1 = LuaParam::GetString(L, 14);
    const char* task2 = LuaParam::GetString(L, 15);
    const int index = LuaParam::GetInt(L, 0, -1);

    // The tests are chained so that the first bad name ends them and a single message is printed.
    // The first animation name is required; the other three may be empty.
    bool names = PedObjectName(name, false) && PedObjectName(textures, false);
    for (int i = 0; i < 4 && names; ++i) names = PedObjectName(anims[i], i > 0);
    // Each tree comes as a pair: tree1 and task1 are tree paths, limited in length alone, while
    // tree2 and task2 must be archive names when given.
    names = names && PedObjectName(tree2, true) && PedObjectName(task2, true) && PedTreePath(tree1) &&
            PedTreePath(task1);
    if (!names) return 0;

    const CBaseModelInfo* existing = CModelInfo::GetModelInfo(index);
    // An index that already holds a non-ped model must not be reused, since everything below
    // treats the description as a ped's. The refusal is silent after the first report.
    if (existing != nullptr && existing->m_type != MODELINFO_PED) {
        if (FirstRefusalOf(index))
            std::printf("Scripts: SetupPedObject leaves model %d alone: it holds another kind of description\n",
                        index);
        return 0;
    }
    // A ped description already at this index is reset under the new name; an empty index gets a
    // new one. Either way the fields below are then filled from the script's arguments.
    CPedModelInfo* mi =
        existing != nullptr ? CModelInfo::ResetPedModel(index, name, false) : CModelInfo::AddPedModel(index, name, false);
    if (mi == nullptr) return 0;  // an index out of range, reported by the registry
    // Keeps the low eight bits of the index, so model 300 stores 44. It can't be turned back into
    // the full index.
    mi->m_indexByte = static_cast<uint8_t>(index & 0xFF);
    mi->SetTexDictionary(textures, false);
    mi->SetAnimFile(anims[0]);
    mi->SetAnimFile2(anims[1]);
    mi->SetAnimFile3(anims[2]);
    mi->SetAnimFile4(anims[3]);
    mi->SetPedSize(CharacterSizeEnum::GetValue(size));
    mi->SetColModel(CTempColModels::ms_colModelPed1, false);
    mi->m_pedType = PedTypeEnum::GetType(pedType);
    mi->m_areaFlag = flag != 0 ? 1 : 0;
    mi->m_pStatsProfile = CPedStatsManager::GetPedStatsProfile(stats);
    // Both counters start from the same value, narrowed to sixteen bits, so values above 32767 do
    // not survive the cast.
    mi->m_uniqueness = mi->m_uniquenessLoaded = static_cast<int16_t>(value);
    mi->m_timeOfLastUse = 0;
    mi->LoadActionTree(tree1, tree2);
    mi->LoadTaskTree(task1, task2);
    return 0;
}

int cmdLockFPS30(lua_State* L) {
    g_IsLockFPS30 = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdModelInfoPrintStats(lua_State*) { return 0; }
int cmdModelInfoResetStats(lua_State*) { return 0; }

int cmdMissionSetAutoRestart(lua_State* L) {
    g_MissionMgr.SetMissionAutoRestart(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdMissionSurpressMissionNameText(lua_State*) {
    // The flag belongs to the running mission script's instance, so without one there is nothing
    // to mark.
    if (g_MissionMgr.HasScriptInst()) g_MissionMgr.ScriptInst().m_bTitleSuppressed = true;
    return 0;
}

int cmdWeaponSetRangeMultiplier(lua_State* L) {
    const int handle = LuaParam::GetInt(L, 0, -1);
    // Handle 0 means the player, as in DetonateProjectiles; other values are looked up as script
    // ped handles.
    CPed* ped = handle == 0 ? FindPlayerPed() : GetPed(static_cast<unsigned>(handle), kScriptPed);
    TargetingSystem* targeting = ped != nullptr ? ped->GetTargetingSystem() : nullptr;
    if (targeting == nullptr) return 0;
    // The targeting system has room for one weapon and its multiplier, so a second call for
    // another weapon replaces the first pair.
    targeting->m_rangeMultiplierWeapon = LuaParam::GetInt(L, 1, -1);
    targeting->m_rangeMultiplier = LuaParam::GetFloat(L, 2);
    return 0;
}

int cmdMissionAllowAmbientTransitions(lua_State* L) {
    CPedManager::ms_bAmbientTransitionsAllowed = LuaParam::GetBool(L, 0) ? 1 : 0;
    return 0;
}

int cmdMissionAllowConcurrentMissions(lua_State* L) {
    CMissionRunInst& primary = g_MissionMgr.PrimInst();
    // The switch is stored on the primary mission, so it is written only while a mission runs; a
    // call made before the start has no effect.
    if (primary.IsAnyMissionRunning()) primary.m_bConcurrentMissionsAllowed = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdMissionStartNextClass(lua_State* L) {
    const int mission = g_MissionMgr.FindNextClassMission();
    // A negative result means no class was found, and nothing is started. The optional argument is
    // handed on to MissionStart and counts as false when left out.
    if (mission >= 0) g_MissionMgr.MissionStart(mission, LuaParam::GetBool(L, 0, false));
    return 0;
}

int cmdMissionDisablePedType(lua_State* L) {
    CPopulation::DisablePedType(LuaParam::GetInt(L, 0), LuaParam::GetBool(L, 1));
    return 0;
}

int cmdMissionClearDisablePedTypes(lua_State*) {
    CPopulation::ClearDisablePedTypes();
    return 0;
}

int cmdMissionOverrideArrestPoint(lua_State* L) {
    OverrideRestart(L, false);
    return 0;
}

int cmdMissionOverrideKOPoint(lua_State* L) {
    OverrideRestart(L, true);
    return 0;
}

int cmdMissionResetRespawnOverrides(lua_State*) {
    if (IRestartPoints* points = RestartPoints()) points->ResetRespawnOverrides();
    return 0;
}

int cmdMissionInClass(lua_State* L) {
    LuaParam::PushBool(L, g_MissionMgr.IsOnClassMission());
    return 1;
}

int cmdSetFactionRespect(lua_State* L) {
    // The percentage is held between 0 and 100, so 130 is stored as 100 and -5 as 0. The faction
    // number is passed on unchecked.
    CWorld::Player.SetRespectPct(LuaParam::GetInt(L, 0), std::clamp(LuaParam::GetInt(L, 1), 0, 100));
    return 0;
}

int cmdGetFactionRespect(lua_State* L) {
    LuaParam::PushInt(L, CWorld::Player.GetRespectPct(LuaParam::GetInt(L, 0)));
    return 1;
}

int cmdMissionAskUserToStart(lua_State* L) {
    // Returns true while the question has no answer. This command passes true to the manager where
    // GetUserStartResponse passes false; a script asks here first and then polls the other for the
    // answer.
    LuaParam::PushBool(L, g_MissionMgr.CanSecondaryMissionPlay(true) == 0);
    return 1;
}

int cmdMissionGetUserStartResponse(lua_State* L) {
    LuaParam::PushInt(L, StartResponse(g_MissionMgr.CanSecondaryMissionPlay(false)));
    return 1;
}

int cmdMiniObjectiveSetIsComplete(lua_State* L) {
    // A call with the objective's number alone marks it complete; a second argument of false is
    // needed to undo that.
    const bool complete = LuaParam::GetParamCount(L) >= 2 ? LuaParam::GetBool(L, 1) : true;
    CWorld::Player.SetIsMiniObjectiveComplete(LuaParam::GetInt(L, 0), complete);
    return 0;
}

int cmdMiniObjectiveGetIsComplete(lua_State* L) {
    LuaParam::PushBool(L, CWorld::Player.GetIsMiniObjectiveComplete(LuaParam::GetInt(L, 0)));
    return 1;
}

// A function binds the callback, nil clears it; anything else leaves it.
int cmdMiniObjectiveOnCompletedCallback(lua_State* L) {
    if (LuaParam::IsNil(L, 0)) {
        // An empty ScriptFunction takes the place of the old callback, which is how a script
        // unbinds it.
        CWorld::Player.SetMiniObjectiveCallback(ScriptFunction());
    } else if (LuaParam::IsFunction(L, 0)) {
        ScriptFunction callback;
        LuaParam::GetFunction(L, 0, callback);
        // The cast makes the local an rvalue, so the player can take over its function reference
        // before the local goes out of scope.
        CWorld::Player.SetMiniObjectiveCallback(static_cast<ScriptFunction&&>(callback));
    }
    return 0;
}
