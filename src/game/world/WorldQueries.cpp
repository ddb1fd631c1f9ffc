// The world's spatial queries: lines, vertical probes, swept spheres,
// spheres and ranges over the sectors a shape can touch.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/Matrix.h"
#include "base/Rect.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/world/CollisionQuery.h"
#include "game/world/Entity.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "game/world/WorldWalk.h"

namespace {

using world_walk::ForEachSelectedList;
using world_walk::ForEachSectorOfSquare;

// Hits are measured as a fraction of the line, 0 at the start and 1 at the end. Starting the best
// at 1 and asking for less means a touch exactly at the far end does not count.
constexpr float kLineSight = 1.0f;

CMatrix TransformOf(const CEntity* e) {
    CMatrix m;
    e->GetTransform(&m);
    return m;
}

// Lets a line query hit a rider whose own collision is switched off, when bikers are included.
bool RidesBike(const CPed* ped) {
    return ped->m_pMyVehicle != nullptr && ped->m_pMyVehicle->m_vehicleType == 1;
}

// The ped-specific body model applies to peds on screen that are neither
// rats nor dogs.
bool UsesSpecificModel(const CPed* ped) {
    return !ped->GetFlag(EF_OFF_SCREEN) && ped->m_nModelIndex != MI_RATPED && !ped->IsDog();
}

// The state one line-of-sight query carries through its sector walk.
struct LineQuery {
    CColLine line;
    // This and the entity pointer below refer to the caller's outputs, so hits are written
    // straight through to them.
    CColPoint* point;
    CEntity** entity;
    int flags;
    bool pedSpecific;
    bool ignoreInvisible;
    bool includeDeadPeds;
    bool includeBikers;
    // One scan serves the whole walk, so an entity that spans several sectors is tested against
    // the line once.
    CWorldScan scan;
};

// Keeps the nearest hit of one list. The best fraction comes in from the lists and sectors already
// searched and is lowered on each nearer hit, so distant entities cannot replace a closer one.
void ProcessLineOfSightSectorList(CPtrList& list, LineQuery& q, float& best, bool pedsList) {
    // The ped options are switched off for other lists, where entities without collision can then
    // be dropped early.
    const bool includeDead = pedsList && q.includeDeadPeds;
    const bool includeBikers = pedsList && q.includeBikers;
    const bool pedSpecific = pedsList && q.pedSpecific;
    for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        CEntity* e = n->GetEntity();
        if (e == nullptr || q.scan.Seen(e) || e == CWorld::pIgnoreEntity || CWorld::IgnoreModelIndex(e)) continue;
        const bool usesCollision = e->GetUsesCollision();
        if (!usesCollision && !(includeDead || includeBikers)) continue;
        // Marked before the remaining filters, since their answer for this entity would be the
        // same in the next sector.
        q.scan.Mark(e);
        if (CWorld::bIgnoreProjectiles && e->GetFlag(EF_PROJECTILE)) continue;
        if ((q.flags & CWorld::QUERY_CAMERA) && CWorld::CameraToIgnoreThisObject(e)) continue;
        CColModel* model = e->GetColModel();
        if (CPed* ped = GetEntityAsPed(e)) {
            // A ped with collision off still counts if it is dead and dead peds are wanted, or if
            // it rides a bike and bikers are wanted.
            if (!usesCollision && !((ped->m_bIsDead && includeDead) || (RidesBike(ped) && includeBikers))) continue;
            if (pedSpecific && UsesSpecificModel(ped)) {
                // The specific model is a single shared one, so it has to be set up for this ped
                // immediately before the test that uses it.
                CTempColModels::SetupSpecificPedCollision(ped);
                model = &CTempColModels::ms_colModelPed1_specific;
            }
        } else if (!usesCollision) {
            continue;
        }
        if (model == nullptr) continue;
        // A working copy, so the test cannot disturb the best value unless its result is accepted.
        float fraction = best;
        if (CCollision::ProcessLineOfSight(q.line, TransformOf(e), *model, *q.point, fraction, q.flags,
                                           q.ignoreInvisible) &&
            fraction < best) {
            best = fraction;
            *q.entity = e;
        }
    }
}

// Reports whether this sector improved on what was known, not whether it contains a hit. With a
// best of 0.6 from before, a hit at 0.4 returns true and one at 0.7 returns false.
bool ProcessLineOfSightSector(CSector& sector, LineQuery& q, float& best) {
    float sectorBest = best;
    ForEachSelectedList(sector, q.flags, [&](CPtrList& list, int index) {
        ProcessLineOfSightSectorList(list, q, sectorBest, index == world_walk::kPeds);
    });
    if (sectorBest < best) {
        best = sectorBest;
        return true;
    }
    return false;
}

// State for the yes-or-no query. It has no outputs for a point or entity, because the first
// blocker settles the answer.
struct ClearQuery {
    CColLine line;
    int flags;
    bool ignoreInvisible;
    CWorldScan scan;
};

// True when an entity of the list blocks the line.
bool SectorListBlocks(CPtrList& list, ClearQuery& q, bool cameraIgnore) {
    // The skip bit is taken out for the collision test only; the unchanged flags still choose the
    // lists.
    const int testFlags = q.flags & ~CWorld::QUERY_SKIP_SHOOT_THROUGH;
    for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
        CEntity* e = n->GetEntity();
        if (e == nullptr || !e->GetUsesCollision() || e == CWorld::pIgnoreEntity) continue;
        if (CWorld::bIgnoreProjectiles && e->GetFlag(EF_PROJECTILE)) continue;
        if (cameraIgnore && CWorld::CameraToIgnoreThisObject(e)) continue;
        // Visited after the cheaper filters, so only entities that pass them are marked.
        if (!q.scan.Visit(e)) continue;
        CColModel* model = e->GetColModel();
        if (model == nullptr) continue;
        CMatrix m = TransformOf(e);
        // A ped standing on the bot stands taller than its position says.
        if (const CPed* ped = GetEntityAsPed(e)) {
            if ((ped->m_nPedState == 13 || ped->m_nPedState == 14) && m.pos.z > 13.0f &&
                ped->IsActionPlaying("ON_BOT")) {
                // Only the local copy of the matrix is raised; the ped does not move. One at
                // height 14 is tested as if at 16.
                m.pos.z += 2.0f;
            }
        }
        if (CCollision::TestLineOfSight(q.line, m, *model, testFlags, q.ignoreInvisible)) return true;
    }
    return false;
}

bool SectorBlocks(CSector& sector, ClearQuery& q) {
    bool blocked = false;
    ForEachSelectedList(sector, q.flags, [&](CPtrList& list, int index) {
        // The list walk cannot be stopped from inside this callback, so once something blocks, the
        // remaining lists are passed over here.
        if (!blocked) {
            // The camera's exemptions apply only to the object list, and only when the query is
            // made for the camera.
            blocked = SectorListBlocks(list, q, index == world_walk::kObjects && (q.flags & CWorld::QUERY_CAMERA));
        }
    });
    return blocked;
}

// Shared by the vertical probes. It keeps the hit nearest the starting height and gives it back
// through the point and entity.
bool ProcessVerticalLineInSector(const CVector& from, float toZ, CColPoint& point, CEntity*& entity, int flags,
                                 CStoredCollPoly* poly) {
    const CWorldScan scan;
    entity = nullptr;
    const CColLine line(from, CVector(from.x, from.y, toZ));
    // x and y do not change along the line, so a single sector covers it.
    CSector* sector = CWorld::GetSector(CWorld::GetSectorIndexRaw(from.x), CWorld::GetSectorIndexRaw(from.y));
    float best = kLineSight;
    ForEachSelectedList(*sector, flags, [&](CPtrList& list, int) {
        for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
            CEntity* e = n->GetEntity();
            if (e == nullptr || !e->GetUsesCollision() || !scan.Visit(e)) continue;
            CColModel* model = e->GetColModel();
            if (model == nullptr) continue;
            float fraction = best;
            if (CCollision::ProcessVerticalLine(line, TransformOf(e), *model, point, fraction,
                                                flags & ~CWorld::QUERY_SKIP_SHOOT_THROUGH, 0xF, poly) &&
                fraction < best) {
                best = fraction;
                // The depth is filled with the fraction along the line, not a distance. On a line
                // from 100 to -100, a value of 0.25 means height 50.
                point.m_depth = fraction;
                point.m_pEntity = e;
                entity = e;
            }
        }
    });
    // Still 1 if nothing was hit, in which case the entity is null.
    return best < kLineSight;
}

}  // namespace

// Each entity stores a single scan code, which a query begun later may overwrite. A matching code
// settles it at once; otherwise the scan looks through its own record, so an outer query still
// recognises what it visited before an inner one ran.
bool CWorldScan::Seen(const CEntity* e) const {
    if (e->m_nScanCode == m_code) return true;
    // No query began since this one: its mark is the only record.
    if (CWorld::ms_nCurrentScanCode == m_code) return false;
    // The count covers both stores and can exceed the inline array, so it is capped before being
    // used as a length.
    const int inlineCount = std::min(m_numMarked, kInline);
    if (std::find(m_inline, m_inline + inlineCount, e) != m_inline + inlineCount) return true;
    return std::find(m_more.begin(), m_more.end(), e) != m_more.end();
}

// Writes the code for the quick check and also records the pointer, because a later query may
// overwrite the code. The first kInline entities go in the array and the rest in the growing list,
// so the count must rise on both paths.
void CWorldScan::Mark(CEntity* e) const {
    e->m_nScanCode = m_code;
    if (m_numMarked < kInline) {
        m_inline[m_numMarked] = e;
    } else {
        m_more.push_back(e);
    }
    ++m_numMarked;
}

// Finds the nearest hit between two points. The dead-ped and biker settings are copied at the
// start, and the result is true only if some sector gave a hit before the end of the line.
bool CWorld::ProcessLineOfSight(const CVector& start, const CVector& end, CColPoint& point, CEntity*& entity,
                                int flags, bool pedSpecific, bool ignoreInvisible) {
    LineQuery q{CColLine(start, end), &point, &entity, flags, pedSpecific, ignoreInvisible, bIncludeDeadPeds,
                bIncludeBikers, CWorldScan()};
    // Cleared before the range check, so the caller gets null on that early exit too.
    entity = nullptr;
    if (!IsPointInWorld(start.x, start.y) || !IsPointInWorld(end.x, end.y)) return false;
    // The world-wide setting is replaced for the length of the walk and put back afterwards. There
    // must be no return between the two.
    const bool savedInvisible = bIgnoreInvisibleSurfaceType;
    bIgnoreInvisibleSurfaceType = ignoreInvisible;
    float best = kLineSight;
    bool hit = false;
    world_walk::ForEachSectorOnLine(start, end, [&](CSector& sector) {
        hit |= ProcessLineOfSightSector(sector, q, best);
        // The walk goes on after a hit, since a later sector may hold a nearer one. For example, a
        // large entity may be listed in the first sector but be struck further along.
        return true;
    });
    bIgnoreInvisibleSurfaceType = savedInvisible;
    return hit;
}

// Answers only whether something blocks the line, so it can stop at the first blocker instead of
// seeking the nearest.
bool CWorld::GetIsLineOfSightClear(const CVector& start, const CVector& end, int flags) {
    ClearQuery q{CColLine(start, end), flags, bIgnoreInvisibleSurfaceType, CWorldScan()};
    // An optional shortcut: the player's ped is tested directly, and if it blocks the line no
    // sector is walked. This test does not consult the ignored entity.
    if (flags & QUERY_PLAYER_FIRST) {
        CPed* player = FindPlayerPed();
        CColModel* model = player != nullptr ? player->GetColModel() : nullptr;
        if (model != nullptr && CCollision::TestLineOfSight(q.line, TransformOf(player), *model,
                                                            flags & ~QUERY_SKIP_SHOOT_THROUGH, q.ignoreInvisible)) {
            return false;
        }
    }
    bool clear = true;
    world_walk::ForEachSectorOnLine(start, end, [&](CSector& sector) {
        if (SectorBlocks(sector, q)) clear = false;
        // Returning false ends the sector walk.
        return clear;
    });
    return clear;
}

bool CWorld::ProcessVerticalLine(const CVector& from, float toZ, CColPoint& point, CEntity*& entity, int flags,
                                 CStoredCollPoly* poly) {
    return ProcessVerticalLineInSector(from, toZ, point, entity, flags, poly);
}

bool CWorld::ProcessVerticalLineForPed(const CVector& from, float toZ, CColPoint& point, CEntity*& entity,
                                       int flags, CStoredCollPoly* poly) {
    if (!ProcessVerticalLineInSector(from, toZ, point, entity, flags, poly)) return false;
    // Lifts the contact by an amount that depends on the slope, taken from the normal's z. This
    // happens only after a hit, so on a miss the point is not adjusted.
    point.m_point.z += CPed::AdjustCollisionLineUpwardAsSphere(point.m_normal.z);
    return true;
}

// Probes from height 100 down to -100 and takes the first surface from the top, so a roof wins
// over the floor beneath it. A miss gives 20 with no sign that it was a fallback;
// FindGroundZFor3DCoord does report it.
float CWorld::FindGroundZForCoord(float x, float y, unsigned flags) {
    CColPoint point;
    CEntity* entity = nullptr;
    if (ProcessVerticalLine(CVector(x, y, 100.0f), -100.0f, point, entity, static_cast<int>(flags), nullptr)) {
        return point.m_point.z;
    }
    return 20.0f;
}

// Searches downward from z over 100 units, so z 30 covers 30 to -70 and surfaces above z are not
// found. A miss returns 0, which is also a possible ground height, so callers that care must read
// found.
float CWorld::FindGroundZFor3DCoord(float x, float y, float z, bool* found, unsigned flags) {
    CColPoint point;
    CEntity* entity = nullptr;
    const bool hit = ProcessVerticalLine(CVector(x, y, z), z - 100.0f, point, entity, static_cast<int>(flags), nullptr);
    if (found != nullptr) *found = hit;
    return hit ? point.m_point.z : 0.0f;
}

// The same search as FindGroundZFor3DCoord, with the slope adjustment for peds added to a hit. The
// fallback of 0 is not adjusted.
float CWorld::FindGroundZForPed(float x, float y, float z, bool* found, unsigned flags) {
    CColPoint point;
    CEntity* entity = nullptr;
    const bool hit = ProcessVerticalLine(CVector(x, y, z), z - 100.0f, point, entity, static_cast<int>(flags), nullptr);
    if (found != nullptr) *found = hit;
    return hit ? point.m_point.z + CPed::AdjustCollisionLineUpwardAsSphere(point.m_normal.z) : 0.0f;
}

bool CWorld::TestForWaterCollision(CVector p) {
    // Starts 50 above the point and ends at a fixed -50: a point at height 10 is tested from 60
    // down. Water above the point therefore counts as well.
    const CColLine line(CVector(p.x, p.y, p.z + 50.0f), CVector(p.x, p.y, -50.0f));
    for (int model : {MI_WATER_COLLISION01, MI_WATER_COLLISION02, MI_WATER_COLLISION03, MI_WATER_COLLISION04}) {
        const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
        CColModel* col = info != nullptr ? info->GetColModel() : nullptr;
        // A water model takes part only while it has both collision data and an owner, since the
        // owner supplies its place in the world.
        if (col == nullptr || col->m_pColData == nullptr || col->m_pOwner == nullptr) continue;
        CColPoint point;
        float fraction = 1.0f;
        const CMatrix owner = TransformOf(GetOwnerEntity(col->m_pOwner));
        // Any contact will do, so the fraction and point are not used further.
        if (CCollision::ProcessVerticalLine(line, owner, *col, point, fraction, QUERY_BUILDINGS,
                                            0xF, nullptr)) {
            return true;
        }
    }
    return false;
}

// Moves a sphere from one point to the other and keeps the earliest contact as a fraction of the
// path, as the line queries do. The ignore settings of the world are read directly during the
// walk.
bool CWorld::ProcessSweptSphere(const CVector& from, const CVector& to, float radius, CColPoint& point,
                                CEntity*& entity, int flags, int volumeMask, bool useTestNormal) {
    // Starts at the largest value, so the point does not hold an old depth when nothing is hit.
    point.m_depth = FLT_MAX;
    entity = nullptr;
    const CWorldScan scan;
    // Bounds the whole sweep by a sphere around the start: radius 0.5 moving 3 units gives 3.5.
    // Entities outside it are rejected before the costlier test.
    const float reach = radius + (to - from).Magnitude();
    CSector* sector = GetSector(GetSectorIndexRaw(from.x), GetSectorIndexRaw(from.y));
    float best = kLineSight;
    const int testFlags = flags & ~QUERY_SKIP_SHOOT_THROUGH;
    ForEachSelectedList(*sector, flags, [&](CPtrList& list, int) {
        for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
            CEntity* e = n->GetEntity();
            if (e == nullptr || e == pIgnoreEntity) continue;
            if (flags & QUERY_OBJECTS) {
                if (bIgnoreProjectiles && e->GetFlag(EF_PROJECTILE)) continue;
                if (e->GetType() == ENTITY_TYPE_PROPANIM) {
                    // Animated props can be left out altogether, or only those that cannot be
                    // climbed. Both settings matter only when objects are asked for.
                    if (bIgnoreAnimProps) continue;
                    if (bIgnoreNonClimbableAnimProps && !e->IsClimbable()) continue;
                }
            }
            if (flags & QUERY_PEDS) {
                const CPed* ped = GetEntityAsPed(e);
                // Dead peds are passed over unless the world's setting includes them.
                if (ped != nullptr && ped->m_bIsDead && !bIncludeDeadPeds) continue;
            }
            if (!e->GetUsesCollision() || !scan.Visit(e) || !e->GetIsTouching(from, reach)) continue;
            CColModel* model = e->GetColModel();
            if (model == nullptr) continue;
            float fraction = best;
            if (CCollision::ProcessSweptSphere(from, to, radius, TransformOf(e), *model, point, fraction, testFlags,
                                               volumeMask, useTestNormal) &&
                fraction < best) {
                best = fraction;
                entity = e;
            }
        }
    });
    return best < kLineSight;
}

// Returns the first entity found touching the sphere, which need not be the nearest, or null if
// there is none.
CEntity* CWorld::TestSphereAgainstWorld(CVector centre, float radius, CEntity* ignore, int flags) {
    const CWorldScan scan;
    // The sphere is wrapped as a collision model, so it can be tested against entities by the
    // model-to-model routine.
    CQuerySphereModel sphere(radius);
    CMatrix sphereMatrix;
    sphereMatrix.SetTranslate(centre);
    CEntity* found = nullptr;
    // The contacts of this query alone, not the world's shared ones.
    CColPoint points[kNumTempColPoints];
    ForEachSectorOfSquare(centre, radius, [&](CSector& sector) {
        ForEachSelectedList(sector, flags, [&](CPtrList& list, int index) {
            const bool cameraIgnore = index == world_walk::kObjects && (flags & QUERY_CAMERA);
            for (CPtrNode* n = list.GetFirst(); n != nullptr && found == nullptr; n = n->GetNextPtr()) {
                CEntity* e = n->GetEntity();
                if (e == nullptr || !e->GetUsesCollision() || !scan.Visit(e) || e == ignore) continue;
                if (cameraIgnore && CameraToIgnoreThisObject(e)) continue;
                float distance = 0.0f;
                // A cheap bounds test comes first. It also fills in the distance, which the car
                // test below needs.
                if (!e->GetIsTouching(Vector3(centre.x, centre.y, centre.z), radius, &distance)) continue;
                CColModel* model = e->GetColModel();
                if (model == nullptr) continue;
                int numPoints = 0;
                // A car counts even without contact points if it is close enough to its half
                // width. With radius 0.5 and a box reaching 1.0 in x, a car at distance 1.2 is a
                // hit.
                if (CCollision::ProcessColModels(sphereMatrix, sphere.Model(), TransformOf(e), *model, points,
                                                 nullptr, nullptr, numPoints, kNumTempColPoints) > 0 ||
                    (e->IsCar() && distance < radius + model->m_boundingBox.m_max.x)) {
                    found = e;
                }
            }
        });
        // Stops the sector walk as soon as something is found.
        return found == nullptr;
    });
    return found;
}

bool CWorld::IsPointClearOfVehiclesAndObjects(const CVector& point, float radius, int max, CEntity** found) {
    short count = 0;
    // Distance is measured flat, so height plays no part. The limit is clamped to fit a short;
    // with 0 or less nothing is gathered and the point is reported clear.
    FindObjectsKindaColliding(point, radius, true, &count, static_cast<short>(std::clamp(max, 0, 0x7FFF)), found,
                              QUERY_VEHICLES | QUERY_OBJECTS);
    return count == 0;
}

// Collects entities whose bounding sphere reaches the given one, in walk order and not by
// distance. The out array needs room for maxCount entries; it may be null when only the count is
// wanted.
void CWorld::FindObjectsKindaColliding(const CVector& centre, float radius, bool in2D, short* count, short maxCount,
                                       CEntity** out, int flags) {
    const CWorldScan scan;
    short n = 0;
    ForEachSectorOfSquare(centre, radius, [&](CSector& sector) {
        ForEachSelectedList(sector, flags, [&](CPtrList& list, int) {
            // The limit is tested before each entity, which keeps the write below within the
            // array.
            for (CPtrNode* node = list.GetFirst(); node != nullptr && n < maxCount; node = node->GetNextPtr()) {
                CEntity* e = node->GetEntity();
                if (e == nullptr || !scan.Visit(e)) continue;
                const CVector d = e->GetPosition() - centre;
                const float distance = in2D ? d.Magnitude2D() : d.Magnitude();
                // With radius 5 and a bound of 2, an entity 6.9 away is taken and one exactly 7
                // away is not.
                if (distance < radius + e->GetBoundRadius()) {
                    if (out != nullptr) out[n] = e;
                    ++n;
                }
            }
        });
        return n < maxCount;
    });
    if (count != nullptr) *count = n;
}

// No distance is compared: whatever lies in a sector touched by the square is returned, so results
// may be well outside the radius. Callers that need an exact range must measure for themselves.
void CWorld::FindObjectsLooselyInRange(int model, const CVector& centre, float radius, short* count, short maxCount,
                                       CEntity** out, int flags) {
    const CWorldScan scan;
    short n = 0;
    // The damageable filter works only together with model -1, which accepts any model. With a
    // specific model the flag does not filter here.
    const bool damageableOnly = model == -1 && (flags & QUERY_DAMAGEABLE);
    ForEachSectorOfSquare(centre, radius, [&](CSector& sector) {
        ForEachSelectedList(sector, flags, [&](CPtrList& list, int) {
            for (CPtrNode* node = list.GetFirst(); node != nullptr && n < maxCount; node = node->GetNextPtr()) {
                CEntity* e = node->GetEntity();
                if (e == nullptr || !scan.Visit(e)) continue;
                if (model != -1 && e->m_nModelIndex != model) continue;
                if (damageableOnly && !e->IsDamageable()) continue;
                if (out != nullptr) out[n] = e;
                ++n;
            }
        });
        return n < maxCount;
    });
    if (count != nullptr) *count = n;
}

CEntity* CWorld::GetClosestEntity(int model, const CVector& centre, float radius, int flags) {
    // A buffer of this call's own, so a query inside a caller's loop over
    // the result does not overwrite it.
    CEntity* found[kMaxCloseEntities];
    short count = 0;
    // Only the first kMaxCloseEntities matches are compared. In a crowded area a nearer one beyond
    // that limit is not considered.
    FindObjectsLooselyInRange(model, centre, radius, &count, kMaxCloseEntities, found, flags);
    CEntity* nearest = nullptr;
    // The search above is loose, so this value and not the radius limits the distance of the
    // result. An empty search returns null.
    float best = 10000.0f;
    for (int i = 0; i < count; ++i) {
        const float d = (found[i]->GetPosition() - centre).Magnitude();
        if (d < best) {
            best = d;
            nearest = found[i];
        }
    }
    return nearest;
}

CEntity* CWorld::FindNearestModel(int model, float radius, const CVector& centre) {
    const CWorldScan scan;  // advanced as every query does; entities in two sectors are simply compared again
    CEntity* nearest = nullptr;
    // The real limit on distance. The radius only decides which sectors are looked at, so a match
    // must be closer than 4 units even with a radius of 50.
    float best = 4.0f;
    ForEachSectorOfSquare(centre, radius, [&](CSector& sector) {
        for (int list : {world_walk::kBuildings, world_walk::kObjects}) {
            for (CPtrNode* n = sector.m_lists[list].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
                CEntity* e = n->GetEntity();
                if (e == nullptr || e->m_nModelIndex != model) continue;
                const float d = (e->GetPosition() - centre).Magnitude();
                if (d < best) {
                    best = d;
                    nearest = e;
                }
            }
        }
        return true;
    });
    return nearest;
}

bool CWorld::CameraToIgnoreThisObject(const CEntity* entity) {
    if (entity == nullptr) return false;
    // A negative MI_PILLOW matches nothing, not even an entity whose own index is negative.
    if (MI_PILLOW >= 0 && entity->m_nModelIndex == MI_PILLOW) return true;
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(entity->m_nModelIndex);
    // The type is checked before the cast, because the flags are read from the simple model's own
    // class.
    return info != nullptr && info->m_type == MODELINFO_SIMPLE &&
           (static_cast<const CSimpleModelInfo*>(info)->m_flags & CSimpleModelInfo::FLAG_NO_CAM_COL) != 0;
}

// Pushes the peds around an entity that has moved from the old matrix to the new one. The push is
// given only the change of position, so turning on the spot yields a zero move.
void CWorld::PushDynamicObjectsWhileMoving(CEntity* mover, CMatrix& oldMatrix, CMatrix& newMatrix) {
    if (mover == nullptr) return;
    CVector move = newMatrix.pos - oldMatrix.pos;
    // Bound plus distance travelled, so a mover of bound 3 that moved 0.5 looks 3.5 units around
    // its new position.
    const float reach = mover->GetBoundRadius() + move.Magnitude();
    const CWorldScan scan;
    // The peds are gathered first and pushed afterwards: a push may run
    // queries of its own.
    CPed* peds[kMaxCloseEntities];
    int numPeds = 0;
    ForEachSectorOfSquare(newMatrix.pos, reach, [&](CSector& sector) {
        for (CPtrNode* n = sector.m_lists[world_walk::kVehicles].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
            if (CEntity* e = n->GetEntity()) scan.Visit(e);
        }
        for (CPtrNode* n = sector.m_lists[world_walk::kPeds].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
            CPed* ped = GetEntityAsPed(n->GetEntity());
            if (ped == nullptr || !ped->GetUsesCollision() || !scan.Visit(ped)) continue;
            // Peds past the buffer's capacity are not pushed in this call.
            if (numPeds < kMaxCloseEntities) peds[numPeds++] = ped;
        }
        return true;
    });
    for (int i = 0; i < numPeds; ++i) peds[i]->CollideWithPedAndPush(mover, mover->GetColModel(), newMatrix, move, reach);
}
