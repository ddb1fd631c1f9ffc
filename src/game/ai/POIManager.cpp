/*
 * Runs the points of interest: loads and unloads their lists, picks points for peds and scripts,
 * and ages the dynamic ones. One instance, made on demand, holds the switches, the wrappers of
 * dynamic points and a private copy of a static point used for the ambient scenario. Static points
 * and their lists live in DATManager's pools and are reached by slot. Update runs per frame: it
 * first expires dynamic points, then switches off scripted static points that are due, then tends
 * the scenario copy. Peds hold bare pointers to points, so removing lists is followed by a sweep
 * that clears the dead ones.
 */
#include "game/ai/POIManager.h"

#include <cmath>
#include <type_traits>

#include "base/Archive.h"
#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/WorldData.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIList.h"
#include "game/ai/POIPositions.h"
#include "game/ai/POISurroundings.h"
#include "game/areas/DATManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/GameTime.h"
#include "game/core/PlayerProgress.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"

namespace {

float CullDistance() { return CPopulation::GetRange(CPopulation::RANGE_HIDDEN_CULL); }
float InnerSpawnRange() { return CPopulation::GetRange(CPopulation::RANGE_VISIBLE_SPAWN_MIN); }
float OuterSpawnRange() { return CPopulation::GetRange(CPopulation::RANGE_HIDDEN_SPAWN_MAX); }
float InteriorHeightLimit() { return CPopulation::ms_fVerticalTolerance; }

int CurrentPeriod() { return GameTime().ClassPeriod(); }

// What the deactivation test reads besides the point, as it stands now.
POISurroundings Surroundings(const CVector& player, int period) {
    POISurroundings around;
    around.player = player;
    around.period = period;
    around.inInterior = CGameState::currArea != 0;
    around.heightLimit = InteriorHeightLimit();
    around.cull = CullDistance();
    around.radiusMargin = POIManager::kRadiusMargin;
    return around;
}

// A random start in [0, n).
int RandomStart(int n) { return n > 0 ? static_cast<int>((base::Random() & 0x7FFFFFFF) % n) : 0; }

// A slot of the pool that is in use: a freed slot still lies inside the
// pool, so its place alone does not make it live.
template <typename Pool>
bool InUse(const Pool* pool, const void* poi) {
    // The test goes by address and the pool's free flags and never reads the object, so it can be
    // asked about a point that has been destroyed.
    if (poi == nullptr || pool == nullptr) return false;
    using Item = std::remove_pointer_t<decltype(pool->GetSlot(0))>;
    return !pool->GetIsFree(pool->GetIndexFromPool(static_cast<const Item*>(poi)));
}

bool IsLiveStaticPOI(const void* poi) { return InUse(DATManager::ms_pStaticPOIPool, poi); }
bool IsLiveDynamicPOI(const void* poi) { return InUse(DATManager::ms_pDynamicPOIPool, poi); }

}  // namespace

void POIManager::CreateInstance() {
    Instance();
    m_spInstance->m_bSystemEnabled = true;
}

POIManager& POIManager::Instance() {
    // Made once and kept across restarts.
    if (m_spInstance == nullptr) m_spInstance = new POIManager();
    return *m_spInstance;
}

void POIManager::Initialise() {
    MARROWFEN_TRACE("POIManager::Initialise");
    CreateInstance();
}

// Besides dropping the dynamic points and the scenario copy's peds and group, this turns the
// system back on if SetSystemEnabled had switched it off.
void POIManager::ReInitialise() {
    CreateInstance();
    ReleaseAll();
}

void POIManager::ReleaseAll() {
    if (m_spInstance == nullptr) return;
    for (DynamicPOIWrapper& wrapper : m_spInstance->m_aDynamicPOIs) {
        if (wrapper.poi == nullptr) continue;
        // Peds leave first, then the group goes, then the point, so no ped is still held when its
        // group and point are destroyed.
        wrapper.poi->RemoveAll();
        wrapper.poi->DeletePOIGroup();
        delete wrapper.poi;
    }
    // The wrappers still hold pointers to the points just deleted, so the array is emptied
    // straight after the loop.
    m_spInstance->m_aDynamicPOIs.Clear();
    // The copy is a member of the manager rather than a pool object, so it is emptied and switched
    // off but not deleted.
    CStaticPOI& copy = m_spInstance->m_ScenarioPOI;
    copy.ReleaseAllPeds();
    copy.DeletePOIGroup();
    copy.m_bActivated = false;
}

void POIManager::SetScenarioScript(uint32_t hash) {
    Instance();
    m_spInstance->m_nScenarioScript = hash;
}

void POIManager::SetSystemEnabled(bool on) {
    Instance();
    m_spInstance->m_bSystemEnabled = on;
}

CVector POIManager::PlayerPosition() {
    CPed* player = FindPlayerPed();
    // With no player ped the world origin stands in, and distance tests are then measured from
    // there.
    return player != nullptr ? player->GetPosition() : CVector(0.0f, 0.0f, 0.0f);
}

int POIManager::GetNPOILists() { return DATManager::ms_pPOIListPool != nullptr ? DATManager::ms_pPOIListPool->GetSize() : 0; }

POIList* POIManager::GetPOIList(int slot) {
    return DATManager::ms_pPOIListPool != nullptr ? DATManager::ms_pPOIListPool->GetSlot(slot) : nullptr;
}

CStaticPOI* POIManager::GetStaticPOI(int index) {
    // The scenario copy has no slot in the static pool, so a reserved index stands for it.
    // GetScriptedPOIToActivateId hands out the same index.
    if (index == kScenarioIndex) return m_spInstance != nullptr ? &m_spInstance->m_ScenarioPOI : nullptr;
    return DATManager::ms_pStaticPOIPool != nullptr ? DATManager::ms_pStaticPOIPool->GetSlot(index) : nullptr;
}

void POIManager::LoadDAT(Archive& archive, int count, const char*) {
    Instance();
    const int owner = DATManager::CurrentOwner();
    for (int i = 0; i < count; ++i) {
        // The owner is stamped on the list so that an unforced UnloadDAT removes just the lists of
        // the current owner.
        auto* list = new POIList(owner);
        if (list == nullptr) {
            // The block is passed over so the rest of the file still reads.
            archive.Read(static_cast<IArchivable*>(nullptr), formats::dat::kPoiBlock);
            continue;
        }
        const bool read = archive.Read(list, formats::dat::kPoiBlock);
        // A list that ended up with no points gives its pool slot back at once. The read result
        // was saved beforehand, so the loop can still stop on a failed block.
        if (list->Empty()) delete list;
        if (!read) break;
    }
}

void POIManager::DestroyList(POIList* list) {
    // The destructor empties the list as well, and finds nothing left to do after this call.
    list->RemoveAllPoints();
    delete list;
}

void POIManager::UnloadDAT(int datId, bool force) {
    if (DATManager::ms_pPOIListPool == nullptr) return;
    const int owner = DATManager::CurrentOwner();
    for (int i = 0; i < GetNPOILists(); ++i) {
        POIList* list = GetPOIList(i);
        if (list == nullptr || list->m_nDatId != static_cast<int8_t>(datId)) continue;
        // With force set, a list with the matching id goes whoever owns it.
        if (!force && list->m_nOwner != owner) continue;
        DestroyList(list);
    }
    // One sweep after the loop covers the lists removed above, instead of walking the ped pool for
    // each of them.
    TellPedsOfRemoval();
}

void POIManager::Remove(int8_t slot) {
    if (DATManager::ms_pPOIListPool == nullptr) return;
    for (int i = 0; i < GetNPOILists(); ++i) {
        POIList* list = GetPOIList(i);
        // The test for 255 has to come first: cast to int8_t it becomes -1, so a list with no
        // placement slot would otherwise match a slot of -1.
        if (list != nullptr && list->m_nPlacementSlot != 255 && static_cast<int8_t>(list->m_nPlacementSlot) == slot)
            DestroyList(list);
    }
    TellPedsOfRemoval();
}

// Clears the current and previous point of peds where these no longer name a live point. It has to
// run after the lists are destroyed, because until then their points still count as live.
void POIManager::TellPedsOfRemoval() {
    auto* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return;
    // A point is judged by its pool slot alone: one that went is never read.
    auto gone = [](const void* poi) { return poi != nullptr && !IsLivePOI(poi); };
    for (int i = 0; i < pool->GetSize(); ++i) {
        CPed* ped = pool->GetSlot(i);
        if (ped == nullptr) continue;
        bool forgot = false;
        if (gone(ped->m_pCurrentPOI)) {
            ped->m_pCurrentPOI = nullptr;
            forgot = true;
        }
        if (gone(ped->m_pPreviousPOI)) {
            ped->m_pPreviousPOI = nullptr;
            forgot = true;
        }
        // Called once per ped even when both pointers were cleared.
        if (forgot) CStreaming::SetModelIsDeletable(ped->m_nModelIndex);
    }
}

bool POIManager::IsLivePOI(const void* poi) {
    if (poi == nullptr) return false;
    // The scenario copy lies outside both pools, so it is recognised by its address and counts as
    // live for as long as the manager exists.
    if (m_spInstance != nullptr && poi == &m_spInstance->m_ScenarioPOI) return true;
    return IsLiveStaticPOI(poi) || IsLiveDynamicPOI(poi);
}

int POIManager::GetPOIIndex(const char* name) {
    if (name == nullptr || DATManager::ms_pStaticPOIPool == nullptr) return -1;
    const uint32_t hash = HashUCstring(name);
    // Lists are searched from the highest slot down, so when a name occurs twice the list in the
    // higher slot wins.
    for (int i = GetNPOILists() - 1; i >= 0; --i) {
        POIList* list = GetPOIList(i);
        if (list == nullptr || list->Empty()) continue;
        // A list's own name is tried before the names of its points, and a match yields the list's
        // first point.
        if (list->m_nName == hash) return DATManager::ms_pStaticPOIPool->GetIndexFromPool(list->PointAt(0));
        const int n = list->Size();
        for (int k = 0; k < n; ++k) {
            CStaticPOI* poi = list->PointAt(k);
            if (poi != nullptr && poi->m_nName == hash) return DATManager::ms_pStaticPOIPool->GetIndexFromPool(poi);
        }
    }
    return -1;
}

// Returns the first point that passes the test, or null. Both the list and the point within it
// start at random, so callers do not keep getting the same one. With five points and a start of 3
// the order is 3, 4, 0, 1, 2. PointAt leaves the list's cursor alone, so a walk made with Begin
// and Next is not disturbed.
template <typename Test>
CStaticPOI* POIManager::RandomWalk(Test test) {
    const int lists = GetNPOILists();
    const int firstList = RandomStart(lists);
    for (int l = 0; l < lists; ++l) {
        POIList* list = GetPOIList((firstList + l) % lists);
        if (list == nullptr) continue;
        const int n = list->Size();
        if (n == 0) continue;
        // Every point once, from a random one, wrapping round.
        const int start = RandomStart(n);
        for (int k = 0; k < n; ++k) {
            CStaticPOI* poi = list->PointAt((start + k) % n);
            if (poi != nullptr && test(poi)) return poi;
        }
    }
    return nullptr;
}

bool POIManager::CheckPOI(CStaticPOI* poi, const CVector& player) {
    if (poi == nullptr || CPopulation::GetStopPedProduction()) return false;
    // A point with no period set fails here whatever the time of day.
    if (!poi->InPeriod(CurrentPeriod())) return false;
    const CVector& at = poi->GetPosition();
    // Inside an area other than 0, points too far above or below the player are refused. A point
    // with its own radius skips this test.
    if (CGameState::currArea != 0 && !poi->m_bUseRadius && std::fabs(at.z - player.z) > InteriorHeightLimit())
        return false;
    const float d = POIHorizontalDistance(at, player);
    // The point's radius takes the place of the outer range, and the view test below is skipped as
    // well.
    if (poi->m_bUseRadius) return d < poi->m_fRadius;
    if (!(d < OuterSpawnRange())) return false;
    // Peds are not made to appear in plain view close by.
    if (CameraService().ScreenFadeStatus() == 0 && d < InnerSpawnRange() && CameraService().IsSphereVisible(at, 0.25f))
        return false;
    return true;
}

bool POIManager::IsStaticPOIValid(CStaticPOI* poi, const CVector& player) { return IsOn() && CheckPOI(poi, player); }

bool POIManager::CanActivateStaticPOI(CStaticPOI* poi, const CVector& player) {
    if (!IsOn() || poi == nullptr) return false;
    // An active point is normally refused. Type 3 is let through while no scenario script is set,
    // because GetScriptedPOIToActivateId then tries to copy the point for the scenario before it
    // would activate the point itself.
    if (poi->m_bActivated && !(poi->m_nType == 3 && GetScenarioScript() == 0)) return false;
    return CheckPOI(poi, player);
}

bool POIManager::CanDeactivateStaticPOI(CStaticPOI* poi, const CVector& player) {
    // While the system is off the answer is true, even for a null point, so scripted points can be
    // wound down.
    if (!IsOn()) return true;
    return poi != nullptr && POIDeactivationDue(*poi, poi->GetPosition(), Surroundings(player, CurrentPeriod()));
}

void POIManager::Update() {
    MARROWFEN_TRACE("POIManager::Update");
    Instance();
    POIManager& self = *m_spInstance;
    self.m_bAllowed = !PlayerProgress().PlayerMovingTooFast();

    // A time step of 50 counts as one second, so a step of 1 ages the points by 0.02.
    const float seconds = CTimer::ms_fTimeStep / 50.0f;
    // The index is advanced inside the body, because erasing a wrapper must leave it where it is.
    for (uint32_t i = 0; i < self.m_aDynamicPOIs.GetSize();) {
        DynamicPOIWrapper& wrapper = self.m_aDynamicPOIs[i];
        // Expired wrappers are left in the array, where CreateDynamicPOI looks for one to reuse.
        if (wrapper.expired || wrapper.poi == nullptr) {
            ++i;
            continue;
        }
        CDynamicPOI* poi = wrapper.poi;
        poi->Update(seconds);
        // A point lasts until its lifetime falls below zero; exactly zero still survives this
        // frame.
        if (poi->m_fLifetime >= 0.0f) {
            ++i;
            continue;
        }
        // The next wrapper moves into this place and is updated next.
        poi->m_fLifetime = 0.0f;
        // The peds and the group go before the point, and the wrapper is erased last since it
        // holds the pointer.
        poi->RemoveAll();
        poi->DeletePOIGroup();
        delete poi;
        self.m_aDynamicPOIs.Erase(i);
    }

    // The switches, the period, the ranges and the pools' slots are the
    // frame's, taken once: switching a point off makes and frees no point
    // or list and moves no range.
    if (DATManager::ms_pPOIListPool != nullptr && DATManager::ms_pStaticPOIPool != nullptr) {
        const CBasePool::Slots lists = DATManager::ms_pPOIListPool->GetSlots();
        const CBasePool::Slots points = DATManager::ms_pStaticPOIPool->GetSlots();
        // Covering every slot now, no point made on the way moves the array.
        POIPositions::Cover(points.size);
        // Taken after Cover, since growing the array could move it and leave this pointer stale.
        const CVector* positions = POIPositions::Data();
        const POISurroundings around = Surroundings(PlayerPosition(), CurrentPeriod());
        const bool on = IsOn();
        for (int l = 0; l < lists.size; ++l) {
            const auto* list = static_cast<const POIList*>(lists.Get(l));
            if (list == nullptr) continue;
            list->ForEachPoint(points, [&](CStaticPOI* poi, int slot) {
                // Points of types 3 to 15 are the ones considered here. If the system is off they
                // are switched off without the distance or period being looked at.
                if (poi->Scripted() && (!on || POIDeactivationDue(*poi, positions[slot], around)))
                    poi->SetActivated(false);
            });
        }
    }

    if (self.m_nScenarioScript != 0) {
        CStaticPOI& copy = self.m_ScenarioPOI;
        const int peds = copy.GetCurrentPedCount();
        if (copy.m_bActivated && peds == 0) {
            // Passing null starts nothing: it releases the copy's peds and deletes its group, if
            // it has one.
            InitAmbientScenario(nullptr);
        } else if (!copy.m_bActivated && peds > 0) {
            // The copy is switched on once the first ped has joined, not when the scenario is set
            // up.
            copy.SetActivated(true);
        }
    }
}

// Sets up the scenario copy from a static point and gives it a fresh group. Returns false when a
// scenario script is set, when poi is null or when no group could be made. A null poi serves to
// clear the copy, and that part runs even with a script set.
bool POIManager::InitAmbientScenario(CStaticPOI* poi) {
    MARROWFEN_TRACE("POIManager::InitAmbientScenario", poi != nullptr);
    Instance();
    CStaticPOI& copy = m_spInstance->m_ScenarioPOI;
    if (poi == nullptr && copy.m_pGroup != nullptr) {
        copy.ReleaseAllPeds();
        copy.DeletePOIGroup();
    }
    if (m_spInstance->m_nScenarioScript != 0 || poi == nullptr) return false;
    // The old peds and group must go before the assignment, which would overwrite the fields that
    // lead to them.
    copy.ReleaseAllPeds();
    copy.DeletePOIGroup();
    copy = *poi;
    // The copy holds no peds of the point and no group of its own yet.
    copy.m_pGroup = nullptr;
    copy.m_bHasGroup = false;
    for (CPOI::Slot& slot : copy.m_aSlots) {
        slot.ped = nullptr;
        slot.ambientRelease = true;
    }
    // The ring has as many places as the copy can hold. A stored maximum of 0 gives ten, and with
    // a zero ring radius that makes a circle of 10 * 0.5 * 0.65 = 3.25.
    auto* group = new CPOIGroup(copy.GetPosition(), copy.m_fHeading, copy.Capacity(), copy.m_nPedType, copy.m_nGender,
                                0.0f);
    if (group == nullptr) return false;
    // The group must point at the manager's copy and not at the original, since its members read
    // the point's type and position through m_pPOI.
    group->m_pPOI = &copy;
    copy.PlugInPedGroup(group);
    return true;
}

int POIManager::GetScriptedPOIToActivateId(int type) {
    Instance();
    const CVector player = PlayerPosition();
    CStaticPOI* found = RandomWalk([&](CStaticPOI* poi) {
        // kNoType asks for any scripted type. Scripted still has to hold, so asking for type 1 or
        // 2 finds nothing.
        return (type == CPOI::kNoType || poi->m_nType == type) && poi->Scripted() && CanActivateStaticPOI(poi, player);
    });
    if (found == nullptr) return -1;
    // When the copy takes over, the original point is not activated. If the set-up fails, control
    // falls through and the original is activated after all.
    if (found->m_nType == 3 && GetScenarioScript() == 0 && InitAmbientScenario(found)) return kScenarioIndex;
    found->SetActivated(true);
    return DATManager::ms_pStaticPOIPool->GetIndexFromPool(found);
}

bool POIManager::AddPedToNearestStaticPOI(CPed* ped, float radius) {
    MARROWFEN_TRACE("POIManager::AddPedToNearestStaticPOI", ped != nullptr, radius);
    if (ped == nullptr) return false;
    const CVector at = ped->GetPosition();
    // Takes the first point in RandomWalk's order that lies within the radius and the height limit
    // and accepts the ped. Distance is a limit here and does not rank the candidates.
    CStaticPOI* found = RandomWalk([&](CStaticPOI* poi) {
        const CVector& p = poi->GetPosition();
        return POIHorizontalDistance(p, at) < radius && std::fabs(p.z - at.z) <= InteriorHeightLimit() &&
               poi->AvailableToPed(ped);
    });
    if (found == nullptr) return false;
    found->AddPed(ped, true);
    return true;
}

// Makes or reuses a point with a group for two peds and switches it on. Returns null when the
// wrapper list or the pool is full.
CDynamicPOI* POIManager::CreateDynamicPOI(float lifetime, const CVector& position, float heading) {
    Instance();
    auto& wrappers = m_spInstance->m_aDynamicPOIs;
    CDynamicPOI* poi = nullptr;
    for (uint32_t i = 0; i < wrappers.GetSize(); ++i) {
        // An expired wrapper that still has its point is taken over before a new one is made, so
        // reuse works even when the list is at its maximum.
        if (!wrappers[i].expired || wrappers[i].poi == nullptr) continue;
        wrappers[i].expired = false;
        poi = wrappers[i].poi;
        poi->m_fLifetime = lifetime;
        break;
    }
    if (poi == nullptr) {
        // A full pool or list refuses the point.
        if (wrappers.GetSize() >= static_cast<uint32_t>(kMaxDynamicPOIs)) return nullptr;
        poi = new CDynamicPOI(lifetime);
        if (poi == nullptr) return nullptr;
        wrappers.PushBack(DynamicPOIWrapper{false, poi});
    }
    poi->SetPosition(position);
    poi->SetPlacedHeading(heading);
    // Two places and a zero ring radius put each ped 2 * 0.5 * 0.65 = 0.65 from the centre, on
    // opposite sides.
    auto* group = new CPOIGroup(position, heading, 2, poi->m_nPedType, poi->m_nGender, 0.0f);
    // If the group pool is full the point is still returned, but without a new group.
    // FindDynamicPOIByPed passes over a point that has none.
    if (group != nullptr) {
        group->m_pPOI = poi;
        poi->PlugInPedGroup(group);
    }
    poi->SetActivated(true);
    return poi;
}

CDynamicPOI* POIManager::FindDynamicPOIByPed(const CPed* ped) {
    MARROWFEN_TRACE("POIManager::FindDynamicPOIByPed", ped != nullptr);
    if (ped == nullptr || m_spInstance == nullptr) return nullptr;
    for (const DynamicPOIWrapper& wrapper : m_spInstance->m_aDynamicPOIs) {
        if (wrapper.expired || wrapper.poi == nullptr || wrapper.poi->m_pGroup == nullptr) continue;
        // Membership is judged by the group and not by the point's own ped slots.
        if (wrapper.poi->m_pGroup->IsMember(ped)) return wrapper.poi;
    }
    return nullptr;
}

int POIManager::GetNumDynamicPOIs() {
    // Expired wrappers are counted too, as they keep their place in the array.
    return m_spInstance != nullptr ? static_cast<int>(m_spInstance->m_aDynamicPOIs.GetSize()) : 0;
}

int POIManager::GetPOIType(const void* poi) {
    if (poi == nullptr) return 0;
    // The pointer arrives untyped, so it must really be a CPOI or derived from it. It must also
    // still be live, because the cast below reads the object.
    const auto* point = static_cast<const CPOI*>(poi);
    // A dynamic point answers 2 through its virtual method, whatever its m_nType holds. Other
    // points answer with the stored type, and null gives 0.
    if (const auto* dynamic = dynamic_cast<const CDynamicPOI*>(point)) return dynamic->GetPOIType();
    return point->m_nType;
}

CVector POIManager::GetPOIPosition(const void* poi) {
    // Null gives a default vector, so a caller that has to tell the two apart must test the
    // pointer itself.
    return poi != nullptr ? static_cast<const CPOI*>(poi)->GetPosition() : CVector();
}
