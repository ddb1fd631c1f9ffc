// The world's step of the frame: the passes over the moving list, cutscene
// entities, the animated props near the camera and the periodic clean-ups.
#include "base/Rect.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/CameraService.h"
#include "game/core/AiPaths.h"
#include "game/core/Pools.h"
#include "game/core/ProjectileTable.h"
#include "game/core/StepStages.h"
#include "game/core/WorldWeapons.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/Vehicle.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/References.h"
#include "game/world/World.h"

namespace {

// Entities with this flag get a second ProcessControl in the same frame, from the second
// ControlPass.
constexpr int kEfSecondControl = EF_CONTROLLED9;
// A ped with this flag keeps the previous position it already has instead of taking a new one at
// the start of the frame.
constexpr int kEfKeepsPreviousPosition = 35;
// Takes away the rescue a parked vehicle gets for being parked. The player's vehicle is rescued
// regardless.
constexpr int kEfVehicleRescueOff = 13;
constexpr int kPedStateInTransport1 = 13;
constexpr int kPedStateInTransport2 = 14;
constexpr int kPedCreatedAmbient = 1;
constexpr int kVehicleCreatedAmbient = 1;
constexpr int kVehicleCreatedParked = 2;
constexpr int kVehicleCreatedTemporary = 3;
// Half the side of the square searched for props, which is therefore 98 units across and centred
// on the camera.
constexpr float kPropRange = 49.0f;

bool InTransport(const CPed* ped) {
    return ped->m_nPedState == kPedStateInTransport1 || ped->m_nPedState == kPedStateInTransport2;
}

// Walks the moving list through ms_pProcessControlNextNode, advanced before
// each entity's step, so that an entity may leave the list (or another be
// taken out) during the step without spoiling the walk.
template <typename Step>
void WalkMovingList(Step step) {
    // The cursor is one shared static, so these walks must not be nested: an inner walk leaves it
    // null, and the outer one would then stop early.
    CWorld::ms_pProcessControlNextNode = CWorld::ms_listMovingEntityPtrs.GetFirst();
    while (CPtrNode* node = CWorld::ms_pProcessControlNextNode) {
        CWorld::ms_pProcessControlNextNode = node->GetNextPtr();
        if (CEntity* e = node->GetEntity()) step(e);
    }
    CWorld::ms_pProcessControlNextNode = nullptr;
}

// The visitor may delete the item it receives, which the fallen ped and car sweeps below rely on.
template <typename T, typename U, typename Visit>
void EachFromLast(CPool<T, U>* pool, Visit visit) {
    if (pool == nullptr) return;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        if (T* item = pool->GetSlot(i)) visit(item);
    }
}

void WriteMatrix(CEntity* e) { e->UpdateQvlMatrix(); }

void ControlPass(bool onlySecondControl) {
    WalkMovingList([onlySecondControl](CEntity* e) {
        // On the second pass an unflagged entity is left before the removal test as well, so it is
        // neither processed nor removed there.
        if (onlySecondControl && !e->GetFlag(kEfSecondControl)) return;
        if (e->GetFlag(EF_REMOVE)) {
            CWorld::RemoveEntityInsteadOfProcessingIt(e);
            // The entity may have been freed by the call above, so nothing may touch it after this
            // point.
            return;
        }
        e->ProcessControl();
        // An entity that has come to rest leaves the list here, so the later passes of this frame
        // no longer meet it. The cursor already points past it.
        if (e->GetFlag(EF_STATIC) || e->GetFlag(EF_FIXED)) e->RemoveFromMovingList();
    });
}

void ProcessCutscene(float step) {
    for (CCutsceneObject* object : CCutsceneMgr::ms_pCutsceneObjects) {
        if (object == nullptr || !object->IsInWorld()) continue;
        // Animation runs before control, and the matrix is written last so that it reflects both.
        object->UpdateAnim();
        object->ProcessControl();
        WriteMatrix(object);
    }
    const int props = CCutsceneMgr::GetNumberOfPropAnimsToUpdate();
    for (int i = 0; i < props; ++i) {
        CEntity* prop = CPools::GetPropAnimEntity(CCutsceneMgr::GetNthPropAnimToUpdate(i));
        if (prop == nullptr) continue;
        prop->UpdateInCutscene(step);
        WriteMatrix(prop);
    }
}

void ProcessPropsNearCamera(float step) {
    // Without a sector table there is nothing to search, and the player's rail collisions are not
    // reset either.
    if (CWorld::ms_aSectors == nullptr) return;
    const CVector camera = CameraService().Position();
    CRect square;
    square.left = camera.x - kPropRange;
    square.right = camera.x + kPropRange;
    square.bottom = camera.y - kPropRange;
    square.top = camera.y + kPropRange;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CWorld::GetSectorRange(square, x0, y0, x1, y1);
    // A prop can be listed in several sectors; the shared scan lets it be processed only once per
    // call.
    const CWorldScan scan;
    // Done once, before the first prop is stepped. The cast gives null when there is no player,
    // and the reset is then skipped.
    if (auto* player = dynamic_cast<CPlayerPed*>(FindPlayerPed())) player->ResetRailCollisions();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            CPtrNode* node = CWorld::GetSector(x, y)->m_lists[1].GetFirst();
            while (node != nullptr) {
                // Read before the prop's step, so the walk does not depend on this node
                // afterwards.
                CPtrNode* next = node->GetNextPtr();
                CEntity* prop = node->GetEntity();
                // The type is tested before the visit, so entities of other types are not marked
                // by this scan.
                if (prop != nullptr && prop->GetType() == ENTITY_TYPE_PROPANIM && scan.Visit(prop)) {
                    prop->ProcessNearCamera(camera, step);
                }
                node = next;
            }
        }
    }
}

// Handles the entities that the animation and shift passes of Process leave out. They are animated
// first, peds are then tracked, and only after that are the entities shifted and their matrices
// written.
void PostAnimationCollision() {
    WalkMovingList([](CEntity* e) {
        if (!e->CollidePostAnimUpdate()) return;
        e->UpdateAnim();
        e->UpdateAnimPreRender();
    });
    // Covers the whole ped pool, including peds that are not on the moving list.
    EachFromLast(CPools::ms_pPedPool, [](CPed* ped) { ped->PostAnimProcessTracking(); });
    WalkMovingList([](CEntity* e) {
        if (!e->CollidePostAnimUpdate()) return;
        e->ProcessShift(true);
        WriteMatrix(e);
    });
}

}  // namespace

// Runs the frame in a fixed order: cutscene, control, animation, shift, seated peds, pre-render,
// props, then post-animation collision and clean-up. Each later pass reads positions or poses left
// by the earlier ones.
void CWorld::Process() {
    MARROWFEN_TRACE("CWorld::Process");
    const float step = CTimer::ms_fTimeStep;
    // True on frames 0, 64, 128 and so on, which spreads the cost of pruning.
    if ((CTimer::m_FrameCounter & 63) == 0) CReferences::PruneAllReferencesInWorld();

    const bool cutsceneOnly = CCutsceneMgr::ms_running && bProcessCutsceneOnly;
    if (CCutsceneMgr::ms_running) {
        StepStages::Scope timing(StepStages::kCutscene);
        ProcessCutscene(step);
    }

    if (!cutsceneOnly) {
        // Taken before any control pass, so it holds where each ped stood before this frame's
        // movement.
        EachFromLast(CPools::ms_pPedPool, [](CPed* ped) {
            if (!ped->GetFlag(kEfKeepsPreviousPosition)) ped->m_vecPreviousPosition = ped->GetPosition();
        });

        bProcessingMovingList = true;
        ControlPass(false);
        // Raised only for the second pass, so ProcessControl can tell the two apart. It has to be
        // lowered again before the later passes.
        bForceProcessControl = true;
        ControlPass(true);
        ms_pProcessControlNextNode = nullptr;
        bForceProcessControl = false;
        bProcessingMovingList = false;

        {
            StepStages::Scope timing(StepStages::kAnimation);
            WalkMovingList([](CEntity* e) {
                // An entity flagged for removal during control is still on the list until the next
                // control pass, so it is passed over here.
                if (!e->CollidePostAnimUpdate() && !e->GetFlag(EF_REMOVE)) e->UpdateAnim();
            });
        }
        WalkMovingList([](CEntity* e) {
            if (e->CollidePostAnimUpdate() || e->GetFlag(EF_PROJECTILE)) return;
            e->ProcessShift(false);
            WriteMatrix(e);
        });
        // Comes after the shift pass, so vehicles have already moved when their occupants are
        // seated.
        WalkMovingList([](CEntity* e) {
            CPed* ped = GetEntityAsPed(e);
            if (ped == nullptr) return;
            // A ped without a vehicle still qualifies in either transport state, provided its link
            // is set.
            if (ped->m_pMyVehicle != nullptr || (InTransport(ped) && ped->m_pTransportLink != nullptr)) {
                ped->SetPedPositionInCar();
                WriteMatrix(ped);
            }
        });
        {
            StepStages::Scope timing(StepStages::kAnimation);
            // Waits until the seated peds have been placed.
            WalkMovingList([](CEntity* e) {
                if (!e->CollidePostAnimUpdate() && !e->GetFlag(EF_REMOVE)) e->UpdateAnimPreRender();
            });
        }
        WorldWeapons().DoorsAfterPeds();
    }

    // Outside the block above, so props are stepped in cutscene-only frames too.
    ProcessPropsNearCamera(step);

    // Ends the frame early: paths, post-animation collision, projectiles, the player's step and
    // the fallen sweeps do not run while the flag is set.
    if (bProcessCutsceneOnly) {
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        return;
    }

    WorldWeapons().DoorsAfterProps();
    AiPaths().UpdateEntityPaths();
    PostAnimationCollision();
    ProjectileTable().ProcessProjectileCollision();
    Player.Process();

    // Each sweep runs once in eight frames and never on the same frame as the other: peds on 1, 9,
    // 17, cars on 5, 13, 21.
    const uint32_t phase = CTimer::m_FrameCounter & 7;
    if (phase == 1) RemoveFallenPeds();
    if (phase == 5) RemoveFallenCars();
}

void CWorld::RemoveEntityInsteadOfProcessingIt(CEntity* entity) {
    if (entity == nullptr) return;
    Remove(entity);
    // The player's ped is taken out of the world but not freed.
    if (entity != FindPlayerPed()) delete entity;
}

void CWorld::RemoveFallenCars() {
    EachFromLast(CPools::ms_pVehiclePool, [](CVehicle* vehicle) {
        const CVector position = vehicle->GetPosition();
        if (!(position.z < ms_LowestGroundZ)) return;
        const CPed* player = FindPlayerPed();
        // A fallen vehicle is worth saving if it is parked and not opted out, if it is the
        // player's, or if the player sits in seat 0.
        const bool rescue = (vehicle->m_createdBy == kVehicleCreatedParked && !vehicle->GetFlag(kEfVehicleRescueOff)) ||
                            vehicle == FindPlayerVehicle(nullptr) ||
                            (player != nullptr && vehicle->m_seatList.GetOccupant(0) == player);
        if (rescue) {
            CPathNode* node =
                CPathFind::getInstance().FindNodeClosestToCoors(nullptr, position, 0, 999999.875f, false, false,
                                                                false, false);
            // With no node found the vehicle stays as it is, and a later sweep tries again.
            if (node == nullptr) return;
            // Set down 3 units above the node: a node at height 10 gives 13.
            vehicle->Teleport(node->GetCoors() + CVector(0.0f, 0.0f, 3.0f));
            // Clears the speed gained in the fall, which it would otherwise carry to the new
            // place.
            vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        } else if (vehicle->m_createdBy == kVehicleCreatedAmbient ||
                   vehicle->m_createdBy == kVehicleCreatedTemporary) {
            // Reached only by ambient and temporary vehicles. Those with another origin that do
            // not qualify for rescue are left alone.
            Remove(vehicle);
            delete vehicle;
        }
    });
}

void CWorld::RemoveFallenPeds() {
    EachFromLast(CPools::ms_pPedPool, [](CPed* ped) {
        const CVector position = ped->GetPosition();
        if (!(position.z < ms_LowestGroundZ)) return;
        // Only ambient peds outside transport are deleted. Others, including ambient peds in
        // transport, are moved to a path node.
        if (ped->m_nCreatedBy == kPedCreatedAmbient && !InTransport(ped)) {
            Remove(ped);
            delete ped;
            return;
        }
        CPathNode* node = CPathFind::getInstance().FindNodeClosestToCoors(nullptr, position, 1, 999999.875f, false,
                                                                          false, false, false);
        if (node == nullptr) return;
        ped->Teleport(node->GetCoors() + CVector(0.0f, 0.0f, 2.0f));
        ped->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
    });
}
