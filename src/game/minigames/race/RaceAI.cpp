// The AI racers: the frame of one racer with its out-of-sight catch-up warp
// and lane choice, shortcuts and jumps, the speed factor and the smoothed
// point to steer at.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/PedFindStuff.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/minigames/race/Race.h"
#include "game/minigames/race/RaceHelpers.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr int kAiGoKartArea = 42;  // "TGOKart"
constexpr int kAiGoKartClass = 7;
// JumpIfRequired stamps m_nJumpTime when it starts a charge, and UpdateRacer releases the jump
// once more than this has passed.
constexpr uint32_t kAiJumpChargeMs = 200;
constexpr int kAiSightFlags = CWorld::QUERY_BUILDINGS;
constexpr int kAiSurfaceTarmac = 1, kAiSurfacePavement = 6;

// The right perpendicular of a direction.
CVector AiRightOf(const CVector& d) { return CVector(d.y, -d.x, d.z); }

// Null stands for a null ped as well as one on foot, so callers need only one test.
CVehicle* AiVehicleOf(const CPed* ped) {
    return ped != nullptr && ped->IsInVehicle() ? ped->m_pMyVehicle.Get() : nullptr;
}

// A square of 5 by 5 units, edges included. Height is ignored, so a racer directly above or below
// the node also occupies it.
bool AiInSquare(const CVector& p, const CVector& centre) {
    return std::fabs(p.x - centre.x) <= 2.5f && std::fabs(p.y - centre.y) <= 2.5f;
}

}  // namespace

// Moves the racer from the main path onto a route that leaves from its current node. True means
// m_Node has been replaced; each refusal leaves it as it was.
bool CRacerInfo::TakeShortCut() {
    CPed* ped = m_pPed.Get();
    if (m_pRace == nullptr || ped == nullptr || m_Node.m_pRoute != nullptr) return false;
    CVehicle* own = AiVehicleOf(ped);
    // The limit is a squared speed: a vehicle faster than about 0.39 stays on the main path. A
    // racer on foot skips this test.
    if (own != nullptr && own->m_vecMoveSpeed.MagnitudeSqr() > 0.15f) return false;
    if (CEntity* near = PedFindStuff::FindCloseVehicle(ped, 3.0f, kAnyVehicleType, false, true)) {
        const CPed* player = FindPlayerPed();
        const CEntity* players = player != nullptr ? player->m_pMyVehicle.Get() : nullptr;
        // Only the player's vehicle and the racer's own may be this close. If the player has none,
        // players is null and matches nothing.
        if (near != players && near != ped->m_pMyVehicle.Get()) return false;
    }
    const CVector prev = GetPrevNodePos();
    const CVector forward = ped->GetForwardVector();
    const auto consider = [&](const std::deque<CAlternativeRoute>& routes, float t) {
        for (const CAlternativeRoute& route : routes) {
            if (route.m_nFromNode != m_Node.m_nNode) continue;
            // Each matching route gets its own roll, and a failed one moves on to the next route.
            // A chance of 0 refuses them all.
            if (base::Random(0, 100) >= m_nShortcutChance) continue;
            CRacerNodeInfo entry;
            // The racer keeps the address of the route, so the route must stay in place while
            // m_Node refers to it. A deque doesn't move its elements when others are added at
            // either end.
            entry.m_pRoute = &route;
            const CVector s = m_pRace->NodePosition(entry);
            const CVector u = racehelp::Unit(s - prev), v = racehelp::Unit(s - ped->GetPosition());
            // Both cosines must pass: the first holds the racer near the line from the previous
            // node to the entry, the second makes it face along that line. 0.8 allows about 37
            // degrees, 0.85 about 32.
            if (DotProduct(u, v) > t && DotProduct(forward, u) > t) {
                MARROWFEN_TRACE("CRace::TakeShortCut", route.m_nFromNode, route.m_nToNode);
                m_Node = entry;
                return true;
            }
        }
        return false;
    };
    // Jumps are tried only when no shortcut was taken, and under the tighter angle.
    return consider(m_pRace->m_Shortcuts, 0.8f) || consider(m_pRace->m_Jumps, 0.85f);
}

// Begins the jump only. The release comes from UpdateRacer, which watches the time stamped here.
void CRacerInfo::JumpIfRequired() {
    CPed* ped = m_pPed.Get();
    if (m_pRace == nullptr || ped == nullptr) return;
    // The path id is part of the key, so a node number on a route isn't mistaken for the same
    // number on the main path.
    const CJumpNode here{m_Node.GetPathId(*m_pRace), m_Node.m_nNode};
    const std::vector<CJumpNode>& jumps = m_pRace->m_JumpNodes;
    if (std::find(jumps.begin(), jumps.end(), here) == jumps.end()) return;
    // A racer level with or behind the camera doesn't jump.
    if (DotProduct(ped->GetPosition() - g_CameraManager.GetPosition(), g_CameraManager.GetForward()) <= 0.0f) return;
    const CVector k = m_pRace->NodePosition(m_Node), n = m_pRace->NextNodePosition(m_Node);
    const CVector u = racehelp::Unit(n - k), v = racehelp::Unit(n - ped->GetPosition());
    // 0.93 is about 21.6 degrees: the racer must be near the line to the next node and also point
    // along it.
    if (DotProduct(u, v) <= 0.93f || DotProduct(ped->GetForwardVector(), u) <= 0.93f) return;
    // A nonzero stamp marks a pending release. It is set even if the ped has no action intention.
    m_nJumpTime = CTimer::m_snTimeInMilliseconds;
    if (ActionIntention* intention = ped->GetActionIntention())
        intention->SetActionRequest(ActionIntention::JUMP, ActionIntention::ActionRequestState::CHARGE, 0.0f);
}

// Moves a node record one step without touching the racer's position. With 20 nodes, forward from
// node 19 of lap 1 gives node 0 of lap 2, and back again reverses it. A record on a route goes to
// the main node at that end of the route, with its lap unchanged.
void CRace::WarpStep(CRacerNodeInfo& m, bool forward) const {
    const int n = NumNodes();
    if (m.m_pRoute != nullptr) {
        m.m_nNode = forward ? m.m_pRoute->m_nToNode : m.m_pRoute->m_nFromNode;
        m.m_pRoute = nullptr;
    } else if (forward) {
        if (++m.m_nNode >= n) {
            m.m_nNode = 0;
            ++m.m_nLap;
        }
    } else if (--m.m_nNode < 0) {
        m.m_nNode = n - 1;
        --m.m_nLap;
    }
}

// Takes up to three node steps in one call, moving the racer after each. True means it was
// teleported at least once.
bool CRace::CatchUpWarp(CRacerInfo& racer, CPed* ped) {
    CPed* player = FindPlayerPed();
    const CRacerInfo* mine = FindRacer(player);
    if (player == nullptr || mine == nullptr) return false;
    const int n = NumNodes();
    bool warped = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        CVehicle* vehicle = AiVehicleOf(ped);
        const CVector x = vehicle != nullptr ? vehicle->GetPosition() : ped->GetPosition();
        const CVector p = player->GetPosition();
        const float d = (x - p).MagnitudeSqr();
        // Only the first pass can be forced by distance, for a racer more than 150 behind. Later
        // passes go on just while no ground is found below the new place, which is why the
        // positions are read again each time.
        const bool missing = attempt == 0 && RacerInFrontOfOther(mine, &racer) && GetDistanceOfPedBehindPlayer(ped) > 150.0f
                                 ? true
                                 : !racehelp::GroundBelow(x, 20.0f, 120.0f);
        if (!missing) break;
        // The roster is kept in race order, so a higher index is further back. Such a racer steps
        // forward and one in the lead steps back, both towards the player.
        const bool behind = GetRacerId(ped) > GetRacerId(player);
        const CVector node = behind ? racer.GetNextNodePos() : racer.GetPrevNodePos();
        // Squared distances are compared: a racer 100 away has d = 10000, so a node at 90 (8100)
        // is accepted and one at 110 (12100) ends the warp.
        if ((node - p).MagnitudeSqr() >= d) break;
        bool taken = false;
        for (const CRacerInfo& other : m_Racers) {
            const CPed* o = other.m_pPed.Get();
            if (o == nullptr || o == ped) continue;
            const CVehicle* ov = AiVehicleOf(o);
            // Ped and vehicle are tested apart, and the player counts too, so a racer isn't
            // dropped onto somebody at the node.
            if (AiInSquare(o->GetPosition(), node) || (ov != nullptr && AiInSquare(ov->GetPosition(), node))) taken = true;
        }
        if (taken) break;
        WarpStep(racer.m_Node, behind);
        if (behind) {
            // Never closer than two nodes behind the player's marker.
            const int count = racer.m_Node.m_nNode + racer.m_Node.m_nLap * n;
            // Laps are folded into one count. With 20 nodes, node 5 of lap 2 is 45 for the player:
            // a racer at 43 may stay, while 44 gives 44 + 1 >= 45 and is stepped back without a
            // teleport.
            const int players = mine->m_Node.m_nNode + mine->m_Node.m_nLap * n;
            if (count + 1 >= players) {
                WarpStep(racer.m_Node, false);
                break;
            }
        }
        const CVector target = NodePosition(racer.m_Node) + CVector(0.0f, 0.0f, 3.0f);
        MARROWFEN_TRACE("CRace::CatchUpWarp", GetRacerId(ped), racer.m_Node.m_nNode);
        if (vehicle != nullptr &&
            (vehicle->m_vehicleType == VEHICLE_TYPE_BIKE || vehicle->m_vehicleType == VEHICLE_TYPE_CAR)) {
            vehicle->Teleport(target);
        } else {
            // On foot, or in another vehicle type, the ped itself is moved and then seated in its
            // last vehicle, provided nobody else is driving that.
            ped->Teleport(target);
            CVehicle* last = ped->m_pLastVehicle.Get();
            if (last != nullptr && last->DriverEntity() == nullptr) {
                last->Teleport(target);
                if (last->m_vehicleType == VEHICLE_TYPE_BIKE)
                    ped->WarpPedOnBike(last);
                else
                    ped->WarpPedIntoCar(last, true);
            }
        }
        warped = true;
    }
    return warped;
}

// Picks m_nLane from the nearest vehicle: -1 left, 0 centre, 1 right. GetSmoothedTarget turns it
// into a sideways shift. A racer on foot keeps its old lane.
void CRace::ChooseLane(CRacerInfo& racer, CPed* ped) {
    CVehicle* own = AiVehicleOf(ped);
    if (own == nullptr) return;
    CVehicle* nearest = nullptr;
    // The square of 15. Starting the search at this bound leaves out vehicles at 15 units or more.
    float best = 225.0f;
    if (CPools::ms_pVehiclePool != nullptr) {
        // Every racer asks each frame: one walk over the slots as they stand.
        const CBasePool::Slots slots = CPools::ms_pVehiclePool->GetSlots();
        const CVector mine = own->GetPosition();
        for (int i = 0; i < slots.size; ++i) {
            CVehicle* v = static_cast<CVehicle*>(slots.Get(i));
            if (v == nullptr || v == own) continue;
            const float d2 = (v->GetPosition() - mine).MagnitudeSqr();
            if (d2 < best) {
                best = d2;
                nearest = v;
            }
        }
    }
    CPed* driver = nearest != nullptr ? GetEntityAsPed(nearest->DriverEntity()) : nullptr;
    const CRacerInfo* other = driver != nullptr ? FindRacer(driver) : nullptr;
    if (nearest == nullptr) {
        racer.m_nLane = 0;
    } else if (driver != nullptr && driver == FindPlayerPed()) {
        // With the player on the right, a racer normally goes left (-1). A kart that is ahead of
        // the player goes right (1) instead, into the player's way.
        const bool kartAhead = own->GetVehicleClass() == kAiGoKartClass && RacerInFrontOfOther(&racer, other);
        const bool playerRight = DotProduct(own->GetRightVector(), nearest->GetPosition() - own->GetPosition()) > 0.0f;
        racer.m_nLane = playerRight ? (kartAhead ? 1 : -1) : (kartAhead ? -1 : 1);
    } else if (other != nullptr && RacerInFrontOfOther(other, &racer)) {
        // Only a shared lane needs a change. From a side lane the racer goes to the centre; from
        // the centre it goes to the side its home lane suggests. Homes 0 and 2 send the first
        // racer left, and equal homes send it right.
        if (other->m_nLane == racer.m_nLane)
            racer.m_nLane = racer.m_nLane != 0 ? 0 : (racer.m_nHomeLane < other->m_nHomeLane ? -1 : 1);
    } else {
        // The nearest vehicle has no driver, a driver outside the race, or a racer behind this
        // one.
        racer.m_nLane = 0;
    }
}

// Runs one racer's frame in a fixed order: hazards and boosts, warp, node progress, jump release,
// then lane. The lane comes last because it depends on the race order that node progress can
// change. False is returned only for an index below the finished count.
bool CRace::UpdateRacer(CPed* ped) {
    const int id = GetRacerId(ped);
    if (id < m_nNumFinished) return false;
    if (!m_bStarted) return true;
    ProcessBarriers(ped);
    ProcessWreck(ped);
    // Neither of those changes the roster or its order.
    CRacerInfo* racer = &m_Racers[static_cast<size_t>(id)];
    ProcessBoostPoints(ped, racer);

    CPed* player = FindPlayerPed();
    // 6400 is 80 squared. The player is never warped, and neither is anyone in the arcade race or
    // the go-kart area.
    if (ped != player && player != nullptr && CGameState::currArea != kAiGoKartArea && !m_bArcade &&
        (ped->GetPosition() - player->GetPosition()).MagnitudeSqr() > 6400.0f)
        CatchUpWarp(*racer, ped);
    if (UpdateRacerNode(racer)) {
        // Passing a node sorts the racers: find this one's record again.
        racer = GetRacerInfo(ped);
        if (racer == nullptr) return true;
    }
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Unsigned subtraction keeps the age right when the clock wraps. A charge begun at 1000 is
    // released in the first frame at 1201 or later.
    if (racer->m_nJumpTime != 0 && now - racer->m_nJumpTime > kAiJumpChargeMs) {
        if (ActionIntention* intention = ped->GetActionIntention())
            intention->SetActionRequest(ActionIntention::JUMP, ActionIntention::ActionRequestState::RELEASE, 0.0f);
        racer->m_nJumpTime = 0;
    }
    ChooseLane(*racer, ped);
    return true;
}

// Each call advances the boost timer and may brake a bike, so it isn't a plain query: calling it
// twice in a frame would shorten boosts and cooldowns.
float CRace::GetRacerSpeed(CPed* ped) {
    CRacerInfo* racer = GetRacerInfo(ped);
    if (racer == nullptr) return 1.0f;
    const float behind = GetDistanceOfRacerBehindRacer(racer, FindRacer(FindPlayerPed()));
    // How well the racer faces along its segment, when a speed change asks.
    const auto alignment = [&] {
        const NodeFrame* frame = FrameOf(racer->m_Node);
        const CVector along = frame != nullptr ? frame->fromPrev
                                               : racehelp::Unit(NodePosition(racer->m_Node) - racer->GetPrevNodePos());
        return DotProduct(along, ped->GetForwardVector());
    };
    float speed = racer->m_fNormalSpeed;
    // One timer serves both states: it climbs from minus the cooldown to 0 between boosts, and
    // from 0 to the duration during one. A time step of 1 adds 0.02.
    racer->m_fBoostTimer += CTimer::ms_fTimeStep / 50.0f;

    CVehicle* vehicle = AiVehicleOf(ped);
    // Brakes bikes only, with a force against their motion in proportion to mass. The limit
    // multiplies the handling's top speed and is held against forward speed, so sideways sliding
    // doesn't count.
    const auto overSpeedBrake = [&](float limit) {
        if (vehicle == nullptr || vehicle->m_vehicleType != VEHICLE_TYPE_BIKE || vehicle->m_pHandling == nullptr) return;
        const float forward = DotProduct(vehicle->m_vecMoveSpeed, vehicle->GetForwardVector());
        if (forward <= limit * vehicle->m_pHandling->m_transmission.m_maxVelocity) return;
        vehicle->ApplyMoveForce(vehicle->m_vecMoveSpeed * (-BikeButes::Current().m_fFallenDrag * vehicle->m_fMass));
    };

    if (behind > 0.0f) {
        if (racer->m_bBoosting) {
            // With a duration of 3 and a cooldown of 5, passing 3 sets the timer to -5. This call
            // still returns the boost speed.
            if (racer->m_fBoostTimer > static_cast<float>(racer->m_nBoostDuration)) {
                racer->m_fBoostTimer = -static_cast<float>(racer->m_nBoostCooldown);
                racer->m_bBoosting = false;
            }
            return racer->m_fBoostSpeed;
        }
        if (behind > racer->m_fCatchUpDistance) {
            const float a = alignment();
            // The gain is full 5 units past the catch-up distance. With speeds 1.0 and 1.4,
            // distance 20 and behind 22, the ramp is 0.4 and the result 1.16 when facing straight
            // along. An alignment of 0.5 leaves a quarter of the gain.
            speed = racer->m_fNormalSpeed + a * a * (racer->m_fCatchUpSpeed - racer->m_fNormalSpeed) *
                                                std::clamp(0.2f * (behind - racer->m_fCatchUpDistance), 0.0f, 1.0f);
        } else {
            overSpeedBrake(1.5f);
        }
        if (racer->m_fBoostTimer > 0.0f) {
            // One roll at the end of each cooldown; losing it starts another. A win shows from the
            // next call, as this one has already settled its speed.
            if (base::RandomReal() * 100.0f < static_cast<float>(racer->m_nBoostChance)) {
                racer->m_fBoostTimer = 0.0f;
                racer->m_bBoosting = true;
            } else {
                racer->m_fBoostTimer = -static_cast<float>(racer->m_nBoostCooldown);
            }
        }
        return speed;
    }
    // Drawing level or ahead ends a boost at once. The timer keeps its value and runs on.
    racer->m_bBoosting = false;
    const float ahead = -behind;
    if (ahead > racer->m_fSlowDownDistance) {
        const float a = alignment();
        // The slowing is full 2.5 units past its distance. With speeds 1.0 and 0.8, distance 10
        // and ahead 11, the ramp is 0.4 and the result 0.92 when aligned.
        speed = racer->m_fNormalSpeed - a * a * (racer->m_fNormalSpeed - racer->m_fSlowSpeed) *
                                            std::clamp(0.4f * (ahead - racer->m_fSlowDownDistance), 0.0f, 1.0f);
    }
    overSpeedBrake(1.1f);
    return speed;
}

// Finds the point to steer at in stages. out is first the bare node, and early returns leave it
// there; a ped that isn't a racer leaves out untouched.
CVector& CRace::GetSmoothedTarget(CVector& out, CPed* ped, float blend) {
    CRacerInfo* racer = GetRacerInfo(ped);
    if (racer == nullptr) return out;
    const NodeFrame* frame = FrameOf(racer->m_Node);
    const CVector t0 = frame != nullptr ? frame->pos : NodePosition(racer->m_Node);
    out = t0;
    CVehicle* vehicle = AiVehicleOf(ped);
    // Below this speed the velocity gives no usable direction to blend from, and a reversing
    // vehicle aims straight at the node.
    if (vehicle == nullptr || vehicle->m_vecMoveSpeed.MagnitudeSqr() < 0.001f ||
        DotProduct(vehicle->m_vecMoveSpeed, vehicle->GetForwardVector()) < 0.0f)
        return out;

    CVector t = t0, p = frame != nullptr ? frame->prev : racer->GetPrevNodePos();
    const CVector at = vehicle->GetPosition();
    const bool isCar = vehicle->m_vehicleType == VEHICLE_TYPE_CAR;
    const bool laned = racer->m_nLane != 0;
    const bool kart = (laned || isCar) && vehicle->GetVehicleClass() == kAiGoKartClass;
    // The node after the target matters only to a lane or a kart's straight.
    CVector n, dn;
    if (laned || (kart && isCar)) {
        n = frame != nullptr ? frame->next : racer->GetNextNodePos();
        dn = frame != nullptr ? frame->toNext : racehelp::Unit(n - t);
    }
    if (laned) {
        const CVector rn = AiRightOf(dn);
        const float lane = static_cast<float>(racer->m_nLane);
        const CVector rc = AiRightOf(frame != nullptr ? frame->fromPrev : racehelp::Unit(t - p));
        const CVector up(0.0f, 0.0f, 1.0f);
        float k = 0.1f * lane;
        // The small shift of 0.1 stays in force at a bottleneck or when the wider line is blocked.
        // On a route -1 is passed, since its nodes aren't main path numbers.
        if (!IsBottleneck(racer->m_Node.m_pRoute == nullptr ? racer->m_Node.m_nNode : -1)) {
            // The sight test reaches further out than the shift itself, 3.3 against 2.5 for karts,
            // which leaves a margin beside walls.
            const float reach = kart ? 3.3f : 1.5f, offset = kart ? 2.5f : 1.25f;
            if (CWorld::GetIsLineOfSightClear(at, t + reach * lane * rc + up, kAiSightFlags)) k = offset * lane;
        }
        // Both ends of the segment move by the same vector, so its length and direction stay. The
        // next node moves along the right of its own segment.
        t += k * rc;
        p += k * rc;
        n += k * rn;
    }
    CVector vdir = racehelp::Unit(vehicle->m_vecMoveSpeed);
    const CVector tdir = racehelp::Unit(t - at);
    if (DotProduct(vdir, tdir) <= -0.01f) return out;

    bool straight = false;
    if (kart && isCar && CWorld::GetIsLineOfSightClear(at, n + CVector(0.0f, 0.0f, 1.0f), kAiSightFlags)) {
        straight = true;
        if (const auto* car = dynamic_cast<const CAutomobile*>(vehicle)) {
            // One wheel on any other surface is enough to give up the straight line.
            for (const CarSurfaceRecord& wheel : car->m_wheelSurface)
                if (wheel.m_current != kAiSurfaceTarmac && wheel.m_current != kAiSurfacePavement) straight = false;
        }
    }
    const CVector from = ped->GetPosition();
    const float dT = (t - from).Magnitude(), dP = (p - from).Magnitude();
    // True in the first part of a segment: nearer the previous node than the target, more than 1
    // from the one and 5 from the other.
    if (dP < dT && dP > 1.0f && dT > 5.0f) {
        if (straight) return out;
        // Off a lane the segment is the node's own; a lane moves both ends.
        const float segment = frame != nullptr && !laned ? frame->segment : (t - p).Magnitude();
        // The heading turns to the target over the first 40% of the segment. With a length of 50
        // and 10 covered, s is 10 / 20 = 0.5. A zero length goes straight to 1.
        const float s = segment > 0.0f ? std::clamp(dP / (0.4f * segment), 0.0f, 1.0f) : 1.0f;
        vdir = (1.0f - s) * vdir + s * tdir;
        // f is the weight of the current heading. A blend of 0.5 gives 0.5 on a bike but 0.2 in
        // other vehicles, which therefore turn to the target sooner.
        const float f = vehicle->m_vehicleType == VEHICLE_TYPE_BIKE ? blend : 0.4f * blend;
        out = at + 5.0f * racehelp::Unit(f * vdir + (1.0f - f) * tdir);
    } else if (straight) {
        // Past the middle the aim slides beyond the node along the next segment, cutting the
        // corner: with dP 30 and dT 10 it lies 20 past the node.
        out = t + (dP - dT) * dn;
    }
    return out;
}
