/*
 * Creates, finds and deletes peds for scripts and requests or releases their models. Creation runs
 * from LoadPedModel, which gets the model in, to MakePed, which places the ped in the world; the
 * command then records the id with the current script and pushes it. An id of -1 stands for no ped
 * and passes through these steps harmlessly. What a script has recorded is taken off again when
 * the ped is deleted or made ambient, or when the model is no longer needed. The searches walk the
 * ped pool slot by slot and skip empty slots.
 */
#include "game/script/commands/PedCreationCommands.h"

#include <cmath>

#include "base/General.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/script/LuaParam.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/POI.h"
#include "game/ai/POIManager.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedPlacement.h"
#include "game/peds/Population.h"
#include "game/progress/GiftRequirements.h"
#include "game/progress/SeasonManager.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/script/commands/PedCommandShared.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/World.h"

namespace {

constexpr float kCreationPi = 3.14159265358979f;
// Who a ped belongs to. MakePed starts its peds as mission peds, PedMakeAmbient turns them to
// ambient and cmdPedMakeMissionChar turns them back.
constexpr uint8_t kCreatedByMission = 2;
constexpr uint8_t kCreatedByAmbient = 1;
constexpr int kOwnedRequest = 0x16;  // mission-required, owned by the script
constexpr int kKeptRequest = 0x15;   // kept, not owned
// SetStealthMissionPed clears all of these kinds for the ped before it sets the one below.
constexpr int kStealthBlipKinds[] = {6, 2, 13};
constexpr int kStealthBlipKind = 2;
constexpr int kFreeSlotsForPOIPed = 4;
// Given for x, y and z alike when no spawn position was found.
constexpr float kNoSpawnPosition = 9999.0f;

CPool<CPed, CPlayerPed>* PedPool() { return CPools::ms_pPedPool; }

LuaScript* CurrentScript() { return ScriptManager::GetCurrentScriptNoAssert(); }

// An index without a record gives 0 instead of an error, so a caller that must tell a bad index
// apart has to check the range itself, as RequestModelCommand does.
int ModelState(int model) {
    if (model < 0 || model >= CStreaming::kNumRecords || CStreaming::ms_aStreamingInfo == nullptr) return 0;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info != nullptr ? info->m_status : 0;
}

bool ModelIsMissionRequired(int model) {
    if (model < 0 || model >= CStreaming::kNumRecords || CStreaming::ms_aStreamingInfo == nullptr) return false;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info != nullptr && (info->m_flags & STREAMFLAGS_MISSION_REQUIRED) != 0;
}

// Requests a model that is not loaded and loads it at once; the current
// script keeps it when ownLoaded or when it had to be requested.
bool LoadPedModel(int model, bool ownLoaded) {
    if (model < 0 || model >= CStreaming::kNumRecords || CModelInfo::GetModelInfo(model) == nullptr) return false;
    if (ModelState(model) != STREAMSTATE_LOADED) {
        CStreaming::RequestModel(model, kOwnedRequest);
        // The model is requested and recorded with the script before the load, so the ped
        // constructed afterwards finds its model already asked for and owned.
        if (LuaScript* script = CurrentScript()) script->AddModel(model);
        CStreaming::LoadAllRequestedModels(false);
    } else if (ownLoaded && ModelIsMissionRequired(model)) {
        if (LuaScript* script = CurrentScript()) script->AddModel(model);
    }
    return true;
}

// Without a pool there are no free slots, so callers that test the count need no null check of
// their own. A pool of 24 with 21 in use gives 3.
int FreePedSlots() {
    const CPool<CPed, CPlayerPed>* pool = PedPool();
    return pool != nullptr ? pool->GetSize() - pool->GetNoOfUsedSpaces() : 0;
}

// The new ped, placed and added to the world; -1 when the pool is full.
int MakePed(int model, float x, float y, float z, float heading, bool groundFromAbove) {
    if (PedPool() == nullptr || model < 0) return -1;
    auto* ped = new CCivilianPed(static_cast<unsigned int>(model), kCreatedByMission, false);
    if (ped == nullptr) return -1;
    bool found = false;
    // The search starts 1.0 above the given height so that a point slightly below the surface
    // still finds it. For z 10 and ground at 9.8 the ped stands at 9.81; with no ground found it
    // stays at 10.
    const float ground = groundFromAbove ? CWorld::FindGroundZForPed(x, y, z + 1.0f, &found, 1)
                                         : CWorld::FindGroundZFor3DCoord(x, y, z + 1.0f, &found, 1);
    if (found) z = ground + 0.01f;
    ped->SetPosition(x, y, z);
    // A heading of exactly 0 resets all three angles rather than turning the ped.
    if (heading == 0.0f)
        ped->SetOrientation(0.0f, 0.0f, 0.0f);
    else
        ped->SetPedHeading(heading);
    // Position and heading are set first, so the world receives the ped where it is meant to
    // stand.
    CWorld::Add(ped);
    return static_cast<int>(ped->GetUniqueId());
}

// Ignores -1, which lets commands pass on the result of a creation without checking it.
void AddToScript(int id) {
    if (id == -1) return;
    if (LuaScript* script = CurrentScript()) script->AddPed(static_cast<unsigned>(id));
}

void RemoveFromScript(unsigned handle) {
    if (LuaScript* script = CurrentScript()) script->RemovePed(handle);
}

int PushPedOrNone(lua_State* L, int id) {
    LuaParam::PushInt(L, id);
    return 1;
}

// The point a point-placing command names: its list (argument 1) and the
// point number (argument 2) when exactly three arguments are passed.
WorldPoint* CommandPoint(lua_State* L) {
    PointList* list = ScriptPointList(LuaParam::GetInt(L, 1, -1));
    // With any count other than three the first point is used, so a fourth argument makes the
    // point number go unread.
    const int n = LuaParam::GetParamCount(L) == 3 ? LuaParam::GetInt(L, 2, 1) : 1;
    return SelectPoint(list, n);
}

// The result is the state before this call's own request: a model asked for just now reads false,
// and a script calls again until it reads true. With keep true the model is not recorded with the
// script.
int RequestModelCommand(lua_State* L, int model) {
    const bool keep = LuaParam::GetBool(L, 1, false);
    const int state = ModelState(model);
    const bool valid = model >= 0 && model < CStreaming::kNumRecords && CStreaming::ms_aStreamingInfo != nullptr;
    // Only a request that is already pending or loading is left alone; a loaded model is requested
    // again, with the flags of this call.
    if (valid && state != STREAMSTATE_REQUESTED && !CStreaming::IsModelLoading(model)) {
        CStreaming::RequestModel(model, keep ? kKeptRequest : kOwnedRequest);
        if (!keep) {
            if (LuaScript* script = CurrentScript()) script->AddModel(model);
        }
    }
    LuaParam::PushBool(L, state == STREAMSTATE_LOADED);
    return 1;
}

}  // namespace

// Shared operations.

int CreatePed(lua_State* L, int model, float x, float y, float z, float heading, bool makeRoom) {
    (void)L;
    // Room is made before the model is loaded and the ped constructed, since construction needs a
    // free pool slot.
    if (makeRoom) CPopulation::RemovePedsIfThePoolGetsFull();
    if (!LoadPedModel(model, true)) return -1;
    return MakePed(model, x, y, z, heading, true);
}

int CreatePedWithAdjustedHeading(lua_State* L, int model, float x, float y, float z, float heading) {
    (void)L;
    // One ped is removed only when no slot is free at all, where CreatePed leaves the decision to
    // the population.
    if (FreePedSlots() <= 0) CPopulation::RemoveFurthestPed(false);
    if (!LoadPedModel(model, false)) return -1;
    return MakePed(model, x, y, z, heading, false);
}

void DeletePed(unsigned int handle, EntityTypeEnum type) {
    if (type == kScriptPlayer) return;
    CPed* ped = GetPed(handle, kScriptPed);
    // The type test above trusts the caller's word, so the ped itself is asked as well; the player
    // is not deleted even when passed as an ordinary ped.
    if (ped == nullptr || ped->IsPlayer()) return;
    // A passenger leaves its own seat: emptying the driver's would throw out
    // the wrong ped and keep a pointer to a deleted one.
    if (CVehicle* vehicle = ped->m_pMyVehicle.Get(); vehicle != nullptr && vehicle->m_seatList.IsOccupant(ped))
        vehicle->m_seatList.RemoveOccupant(ped);
    // The world and whatever still refers to the ped must let go before the memory is freed, or
    // they would keep pointers to a deleted object.
    CWorld::Remove(ped);
    CWorld::RemoveReferencesToDeletedObject(ped);
    delete ped;
}

// Clears the output first, so a false result always comes with an empty list. The sizes are
// measured from the centre: z 10 with halfZ 2 accepts heights from 8 to 12, both ends included.
bool FindPedsInArea(DynamicSizeVector<int>* out, float x, float y, float z, float halfX, float halfY, float halfZ) {
    out->Clear();
    const CPool<CPed, CPlayerPed>* pool = PedPool();
    if (pool == nullptr) return false;
    for (int i = 0; i < pool->GetSize(); ++i) {
        const CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped->m_flags.Get(EF_REMOVE) || ped->m_PedFlags.Get(kPedFlagFadingOut)) continue;
        const CVector& p = ped->GetPosition();
        if (!ped->IsWithinArea(x - halfX, y - halfY, x + halfX, y + halfY)) continue;
        if (p.z < z - halfZ || p.z > z + halfZ) continue;
        out->PushBack(static_cast<int>(GetPedID(ped)));
    }
    return out->GetSize() > 0;
}

void PedMakeAmbient(lua_State* L, unsigned int handle, bool releaseModel) {
    CPed* ped = GetPed(handle, kScriptPed);
    if (ped == nullptr) return;
    // Comes after the lookup, so a handle that no longer names a ped leaves the script's list as
    // it is.
    RemoveFromScript(handle);
    const bool giftRequirement = LuaParam::GetBool(L, 1, true);
    ped->SetCharCreatedBy(kCreatedByAmbient, releaseModel, giftRequirement);
    ped->SetEffectedByGravity(true, false);
    // Without a gift requirement the index is set to -1, which also wipes one from before.
    ped->SetGiftRequirementIndex(giftRequirement ? g_GiftRequirements.GetActiveGiftRequirementForPed(ped) : -1);
}

void SetStealthMissionPed(CPed* ped, bool on) {
    if (ped == nullptr || PedPool() == nullptr) return;
    ped->m_flags.Set(EF_ALWAYS_ANIMATE, true);
    ped->m_bStealthMissionPed = on;
    // Blips are keyed by the ped's pool slot, not by its script id.
    const int slot = PedPool()->GetIndex(ped);
    // Earlier blips go first, so the ped is not left with one of another kind beside the new one.
    for (int kind : kStealthBlipKinds) HUDRadar::ClearBlipForEntity(kind, slot);
    const int blip = HUDRadar::SetEntityBlip(kStealthBlipKind, slot, CRGBA{0, 0, 0, 0}, on ? 3 : 0, 2, false);
    HUDRadar::ChangeBlipScale(blip, 5);
}

// Walks with the list's own cursor, so it must not be called in the middle of another walk of the
// same list. It leaves the cursor on the returned point, which cmdPedAddCover relies on to reach
// the second one.
WorldPoint* SelectPoint(PointList* list, int n) {
    if (list == nullptr) return nullptr;
    WorldPoint* point = list->Begin();
    for (int count = 1; point != nullptr && count < n; ++count) {
        WorldPoint* next = list->Next();
        if (next == nullptr) break;
        point = next;
    }
    return point;
}

// Keeps the low 16 bits as a signed number: -1 stays -1, and 65537 becomes 1.
PointList* ScriptPointList(int id) { return g_PointListManager.GetPointList(static_cast<int16_t>(id & 0xFFFF)); }

// 180 gives about 1.571. 90 gives exactly 0, which MakePed treats as its reset of the orientation.
float PointHeadingForPed(float degrees) { return (degrees - 90.0f) * kCreationPi / 180.0f; }

// Commands.

int cmdPedModelNotNeededAmbient(lua_State* L) {
    if (const CPed* ped = GetPed(L, 0, nullptr)) CStreaming::SetModelIsDeletable(ped->m_nModelIndex);
    return 0;
}

// The model info lookup also filters out a number that names no model. Weapons are released
// through their own function, other models directly in streaming.
int cmdModelNotNeededAmbient(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    if (info == nullptr) return 0;
    if (info->m_type == MODELINFO_WEAPON)
        SetAmbientDoesntRequireWeapon(model);
    else
        CStreaming::SetModelIsDeletable(model);
    return 0;
}

int cmdModelNotNeeded(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    if (model < 0 || model >= CStreaming::kNumRecords) return 0;
    // Drops both the streaming requirement and the script's own record of the model; clearing just
    // one would leave the two out of step.
    CStreaming::SetMissionDoesntRequireModel(model);
    if (LuaScript* script = CurrentScript()) script->RemoveModel(model);
    return 0;
}

int cmdPedCreateXYZ(lua_State* L) {
    const int id = CreatePed(L, LuaParam::GetInt(L, 0, -1), LuaParam::GetFloat(L, 1, 0.0f),
                             LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f), 0.0f, true);
    AddToScript(id);
    return PushPedOrNone(L, id);
}

int cmdRequestModel(lua_State* L) { return RequestModelCommand(L, LuaParam::GetInt(L, 0, -1)); }

int cmdWeaponRequestModel(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    // Both ends of the weapon range are allowed. Any other model answers false and nothing is
    // requested.
    if (model < MI_FIRSTWEAPON || model > MI_LASTWEAPON) {
        LuaParam::PushBool(L, false);
        return 1;
    }
    bool loaded = false;
    // A true second argument asks with 1 and leaves the script's list alone; otherwise the script
    // records the model and has it to release later.
    if (LuaParam::GetBool(L, 1, false)) {
        loaded = RequestWeaponModel(model, 1);
    } else {
        loaded = RequestWeaponModel(model, 2);
        if (LuaScript* script = CurrentScript()) script->AddModel(model);
    }
    LuaParam::PushBool(L, loaded);
    return 1;
}

int cmdWeaponGetType(lua_State* L) {
    // The kind comes from the two flags of the object's tuning record:
    // thrown and at a distance 1, at a distance only 2, anything else 0.
    const int model = LuaParam::GetInt(L, 0, -1);
    // A model without a record of its own reads the default record.
    const ObjectButes* butes = CModelInfo::Butes(model);
    int kind = 0;
    // The distance flag decides first: a record marked throwable but not distant still gives 0.
    if (butes != nullptr && butes->m_nIsDistance != 0) kind = butes->m_nThrowable != 0 ? 1 : 2;
    LuaParam::PushInt(L, kind);
    return 1;
}

int cmdPedRequestModel(lua_State* L) { return RequestModelCommand(L, LuaParam::GetInt(L, 0, -1)); }

// The script's record is removed even when the handle named no ped, so a stale handle is cleaned
// from its list too.
int cmdPedDelete(lua_State* L) {
    const auto handle = static_cast<unsigned>(LuaParam::GetInt(L, 0, -1));
    DeletePed(handle, kScriptPed);
    RemoveFromScript(handle);
    return 0;
}

namespace {

// Pushes the boolean and then each id as a separate result, so three peds make four results. The
// area is a cube with the radius as half its side, and peds in the corners are found up to about
// 1.73 times the radius away.
int PushFinds(lua_State* L, const CVector& centre, float radius) {
    DynamicSizeVector<int> found;
    const bool any = FindPedsInArea(&found, centre.x, centre.y, centre.z, radius, radius, radius);
    LuaParam::PushBool(L, any);
    for (uint32_t i = 0; i < found.GetSize(); ++i) LuaParam::PushInt(L, found[i]);
    return 1 + static_cast<int>(found.GetSize());
}

}  // namespace

int cmdPedFindInAreaXYZ(lua_State* L) {
    const CVector centre(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f));
    return PushFinds(L, centre, LuaParam::GetFloat(L, 3, 0.0f));
}

// The ped at the centre is not filtered out, so a script has to expect its own ped among the ids.
int cmdPedFindInAreaObject(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    return PushFinds(L, ped->GetPosition(), LuaParam::GetFloat(L, 1, 0.0f));
}

// The integer test answers false for nil or another type before any lookup is made.
int cmdPedIsValid(lua_State* L) {
    LuaParam::PushBool(L, LuaParam::IsInt(L, 0) && GetPed(L, 0, nullptr) != nullptr);
    return 1;
}

int cmdPedSwapModel(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    const char* name = LuaParam::GetString(L, 1, nullptr);
    if (ped == nullptr || name == nullptr) return 0;
    int index = -1;
    // The index counts only if the lookup succeeded, whatever it may have written there.
    if (CModelInfo::GetModelInfo(name, &index) == nullptr) index = -1;
    // An unknown name leaves the ped as it is: a ped with no model cannot
    // be drawn or animated.
    if (index < 0) return 0;
    ped->SetModelIndex(static_cast<unsigned int>(index), false);
    ped->m_PedFlags.Set(kPedFlagFightSpheres, false);
    return 0;
}

int cmdPedGetRandomModelId(lua_State* L) {
    const int type = LuaParam::GetInt(L, 0, -1);
    int gender = LuaParam::GetInt(L, 1, 0);
    int size = LuaParam::GetInt(L, 2, 5);
    // -1 means the default, just as a missing argument does: gender 0 and size 5.
    if (gender == -1) gender = 0;
    if (size == -1) size = 5;
    LuaParam::PushInt(L, CPopulation::GetRandomModelId(type, gender, size));
    return 1;
}

int cmdPedDontCleanup(lua_State* L) {
    (void)GetPed(L, 0, nullptr);
    return 0;
}

int cmdPedMakeAmbient(lua_State* L) {
    PedMakeAmbient(L, static_cast<unsigned>(LuaParam::GetInt(L, 0, -1)), true);
    return 0;
}

// Differs from cmdPedMakeAmbient only in that the model stays mission-required.
int cmdPedMakeAmbientKeepResources(lua_State* L) {
    PedMakeAmbient(L, static_cast<unsigned>(LuaParam::GetInt(L, 0, -1)), false);
    return 0;
}

int cmdPedCreatePoint(lua_State* L) {
    const WorldPoint* point = CommandPoint(L);
    if (point == nullptr) return PushPedOrNone(L, -1);
    const CVector& p = point->m_vecPosition;
    bool found = false;
    // Finds the ground here and CreatePed searches again from the result: ground at 5.0 gives
    // 5.01, the second search starts at 6.01, finds 5.0 again and ends on the same 5.01.
    float z = CWorld::FindGroundZForPed(p.x, p.y, p.z + 1.0f, &found, 1);
    if (!found) z = p.z;
    z += 0.01f;
    const int id = CreatePed(L, LuaParam::GetInt(L, 0, -1), p.x, p.y, z, PointHeadingForPed(point->m_fYaw), true);
    AddToScript(id);
    return PushPedOrNone(L, id);
}

namespace {

// Whether a ped of the model may go to the point of interest now.
bool POIPedAllowed(const CStaticPOI* poi, int model) {
    // A point with a limit of its own is judged by that limit; a limit of 0, or no point, falls
    // back to the general room for ambient peds.
    if (poi != nullptr && poi->m_nMaxPeds != 0) {
        if (CPopulation::GetPedTypeTotal() > poi->m_nMaxPeds) return false;
    } else if (!CPopulation::RoomForAnotherAmbientPed()) {
        return false;
    }
    // Four free slots are enough. Without a pool the count is 0, so the loop below is not reached
    // with a null pool.
    if (FreePedSlots() < kFreeSlotsForPOIPed) return false;
    const CPool<CPed, CPlayerPed>* pool = PedPool();
    for (int i = 0; i < pool->GetSize(); ++i) {
        const CPed* ped = pool->GetSlot(i);
        // One living ped of the model anywhere in the pool is enough to refuse another, except for
        // dog models, which may repeat.
        if (ped != nullptr && ped->m_nModelIndex == model && !ped->m_bIsDead && !IsDogModel(model)) return false;
    }
    return true;
}

}  // namespace

// Arguments 2 to 4 are an offset from the point's position. The ped is created only if the limits,
// the point's own validity and the spot all allow it, and is then added to both the script and the
// point.
int cmdPedCreatePOIPoint(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    const int poiIndex = LuaParam::GetInt(L, 1, -1);
    CStaticPOI* poi = POIManager::GetStaticPOI(poiIndex);
    int id = -1;
    if (PedPool() != nullptr && POIPedAllowed(poi, model) && poi != nullptr) {
        const CVector offset(LuaParam::GetFloat(L, 2, 0.0f), LuaParam::GetFloat(L, 3, 0.0f),
                             LuaParam::GetFloat(L, 4, 0.0f));
        const CVector spawn = poi->GetPosition() + offset;
        const CPed* player = CWorld::Player.m_pPed;
        const CVector playerAt = player != nullptr ? player->GetPosition() : CVector(0.0f, 0.0f, 0.0f);
        CColPoint hit;
        CEntity* entity = nullptr;
        // The point is judged against the player's position, or the origin without a player. The
        // vertical line looks for peds only, so a spot with a ped in that column is refused.
        const bool valid = POIManager::IsStaticPOIValid(poi, playerAt) &&
                           !CWorld::ProcessVerticalLine(spawn, -100.0f, hit, entity, CWorld::QUERY_PEDS, nullptr);
        if (valid) {
            // Asks for no room to be made, because POIPedAllowed has already required free slots.
            id = CreatePed(L, model, spawn.x, spawn.y, spawn.z,
                           CGeneral::GetHeadingFromWorldEditorHeading(poi->m_fHeading), false);
            if (id != -1) {
                AddToScript(id);
                poi->AddPed(GetScriptPed(static_cast<unsigned>(id)), true);
            }
        } else if (poi->Scripted()) {
            // A scripted point that fails the test just made is switched off. A refusal by
            // POIPedAllowed does not come here and leaves it active.
            poi->SetActivated(false);
        }
    }
    // Runs on each path, whether a ped was made or refused.
    if (model >= 0 && model < CStreaming::kNumRecords) CStreaming::SetModelIsDeletable(model);
    return PushPedOrNone(L, id);
}

int cmdPedSetIsStealthMissionPed(lua_State* L) {
    if (CPed* ped = GetPed(L, 0, nullptr)) SetStealthMissionPed(ped, LuaParam::GetBool(L, 1, true));
    return 0;
}

int cmdPedCreatePointWithAdjustedHeading(lua_State* L) {
    const WorldPoint* point = CommandPoint(L);
    if (point == nullptr) return PushPedOrNone(L, -1);
    const CVector& p = point->m_vecPosition;
    const int id =
        CreatePedWithAdjustedHeading(L, LuaParam::GetInt(L, 0, -1), p.x, p.y, p.z, PointHeadingForPed(point->m_fYaw));
    AddToScript(id);
    return PushPedOrNone(L, id);
}

// The status is stored as a signed 16-bit number, so 65535 reads back as -1 and 70000 is cut to
// 4464.
int cmdPedSetUniqueModelStatus(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    if (model == -1) return 0;
    if (CPedModelInfo* info = CModelInfo::GetPedModelInfo(model))
        info->m_uniqueness = static_cast<int16_t>(LuaParam::GetInt(L, 1, 0) & 0xFFFF);
    return 0;
}

int cmdPedGetUniqueModelStatus(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    const CPedModelInfo* info = model != -1 ? CModelInfo::GetPedModelInfo(model) : nullptr;
    // -2 marks a model with no ped record, since -1 is a status the setter can store.
    LuaParam::PushInt(L, info != nullptr ? static_cast<int16_t>(info->GetUniqueness()) : -2);
    return 1;
}

int cmdPedMakeMissionChar(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    ped->SetCharCreatedBy(kCreatedByMission, true, true);
    // The ped now belongs to the mission, so the current script takes it on its list, the reverse
    // of PedMakeAmbient.
    AddToScript(static_cast<int>(GetPedID(ped)));
    return 0;
}

int cmdPedSetSeasonalModels(lua_State* L) {
    g_SeasonManager.SetSeasonalPedModels(LuaParam::GetInt(L, 0, 0));
    return 0;
}

// Counts living peds across the whole pool, whoever created them; the player is not left out if
// the model matches.
int cmdPedGetPedCountWithModel(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    int count = 0;
    if (const CPool<CPed, CPlayerPed>* pool = PedPool()) {
        for (int i = 0; i < pool->GetSize(); ++i) {
            const CPed* ped = pool->GetSlot(i);
            if (ped != nullptr && ped->m_nModelIndex == model && !ped->m_bIsDead) ++count;
        }
    }
    LuaParam::PushInt(L, count);
    return 1;
}

int cmdPedFindRandomPed(lua_State* L) {
    const CPed* found = CPopulation::FindRandomPed(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, -1),
                                                   LuaParam::GetInt(L, 2, -1), CWorld::Player.m_pPed,
                                                   LuaParam::GetFloat(L, 3, 50.0f), false);
    return PushPedOrNone(L, found != nullptr ? static_cast<int>(GetPedID(found)) : -1);
}

int cmdPedGetNameHashID(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CBaseModelInfo* info = ped != nullptr ? CModelInfo::GetModelInfo(ped->m_nModelIndex) : nullptr;
    LuaParam::PushInt(L, info != nullptr ? static_cast<int>(info->m_nameHash) : -1);
    return 1;
}

int cmdPedGetName(lua_State* L) {
    const CPed* ped = GetPed(L, 0, nullptr);
    const CPedModelInfo* info = ped != nullptr ? CModelInfo::GetPedModelInfo(ped->m_nModelIndex) : nullptr;
    // No result is pushed without a name, so the script reads nil, whereas cmdPedGetNameHashID
    // answers -1.
    if (info == nullptr) return 0;
    LuaParam::PushString(L, info->m_pedName);
    return 1;
}

// Needs both a spawn position and a model and gives -1 when either is missing. The ped belongs to
// the ambient world and, unlike those of cmdPedCreateXYZ, is not recorded with the script.
int cmdPedSpawnRandomPed(lua_State* L) {
    const CVector centre(LuaParam::GetFloat(L, 3, 0.0f), LuaParam::GetFloat(L, 4, 0.0f), LuaParam::GetFloat(L, 5, 0.0f));
    CVector position;
    CPathNode* node = nullptr;
    if (!CPopulation::GenerateRandomSpawnPosition(centre, position, true, &node, 0, 0)) return PushPedOrNone(L, -1);
    const int model =
        CPopulation::GetRandomModelId(LuaParam::GetInt(L, 0, -1), LuaParam::GetInt(L, 1, 0), LuaParam::GetInt(L, 2, 1));
    if (model == -1) return PushPedOrNone(L, -1);
    const CPed* ped = CPopulation::AddPed(model, position, kCreatedByAmbient, node);
    return PushPedOrNone(L, ped != nullptr ? static_cast<int>(GetPedID(ped)) : -1);
}

// Takes the first match from the end of the pool, not the nearest one, and frees it from what it
// was doing before returning its id. The ped stays ambient; a script that wants to own it has to
// call cmdPedMakeMissionChar.
int cmdPedFindAmbientPedOfModelID(lua_State* L) {
    const int model = LuaParam::GetInt(L, 0, -1);
    const float radius = LuaParam::GetFloat(L, 1, 50.0f);
    const CPool<CPed, CPlayerPed>* pool = PedPool();
    const CPed* player = CWorld::Player.m_pPed;
    if (pool == nullptr || player == nullptr) return PushPedOrNone(L, -1);
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CPed* ped = pool->GetSlot(i);
        if (ped == nullptr || ped->IsPlayer() || ped->m_pMyVehicle != nullptr) continue;
        if (ped->m_PedMemory.m_nConditionWord0 != 0) continue;
        const auto* poi = static_cast<const CPOI*>(ped->m_pCurrentPOI);
        // A ped at a scripted point is left there; one at an ordinary point may be taken and is
        // released from it below.
        if (poi != nullptr && poi->Scripted()) continue;
        if (static_cast<int>(ped->m_nModelIndex) != model) continue;
        // Peds walking hand in hand or following a leader are passed over, as taking one would
        // break up the group.
        if (ped->m_PedFlags.Get(kPedFlagWalksHandInHand) || ped->m_PedAlly.GetAllyMasterLeader() != nullptr) continue;
        const CVector d = ped->GetPosition() - player->GetPosition();
        // Height plays no part. An offset of 30 by 40 is a distance of 50, which the default
        // radius still accepts.
        if (std::sqrt(d.x * d.x + d.y * d.y) > radius) continue;
        ActionController* actions = ped->GetActionController();
        // Only a ped playing the default action qualifies, so one in the middle of something else
        // is not interrupted.
        if (actions == nullptr || !actions->IsPlaying(GlobalName::Default_KEY, true, true)) continue;
        if (ped->m_PedFlags.Get(70)) continue;
        // Tasks, objectives and the point of interest are all cleared, so that none of them goes
        // on steering the ped once the script has it.
        if (ActionController* tasks = ped->GetTaskController()) tasks->Stop();
        ped->m_ObjectiveQueue.ClearObjectives();
        if (ped->m_pCurrentPOI != nullptr) ped->ClearPOI(true);
        return PushPedOrNone(L, static_cast<int>(GetPedID(ped)));
    }
    return PushPedOrNone(L, -1);
}

// Searches around the player; the ped argument serves only the exclusion test. Without a valid
// spot all three results are 9999, which a script must check for before using them.
int cmdPedFindRandomSpawnPosition(lua_State* L) {
    CPed* ped = GetPed(L, 0, nullptr);
    if (ped == nullptr) return 0;
    CVector result(kNoSpawnPosition, kNoSpawnPosition, kNoSpawnPosition);
    const CPed* player = CWorld::Player.m_pPed;
    CVector position;
    CPathNode* node = nullptr;
    if (player != nullptr && CPopulation::GenerateRandomSpawnPosition(player->GetPosition(), position, true, &node, 0, 0)) {
        bool found = false;
        const float ground = CWorld::FindGroundZForPed(position.x, position.y, position.z + 1.0f, &found, 1);
        if (found) position.z = ground;
        if (CPopulation::IsSpawnPosValid(position, false, false, 10.0f) &&
            !gExclusionManager.IsPointExcluded(ped, position, true))
            result = position;
    }
    LuaParam::PushVector(L, result);
    return 3;
}

int cmdPedAreaClearOfPedsInXYZ(lua_State* L) {
    const CVector at(LuaParam::GetFloat(L, 0, 0.0f), LuaParam::GetFloat(L, 1, 0.0f), LuaParam::GetFloat(L, 2, 0.0f));
    // The origin is what three missing coordinates read as, so it answers false without a test.
    const bool zero = at.x == 0.0f && at.y == 0.0f && at.z == 0.0f;
    LuaParam::PushBool(L, !zero && CPedPlacement::IsPositionClearForPed(at, 0.2f, -1, nullptr));
    return 1;
}
