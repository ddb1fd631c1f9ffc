// How hits wear a car down: the frame's strongest hit broken into parts
// (bonnet, boot, doors, bumpers, wings with their lights, windscreen) with
// particles, effects and sounds, the loss of health, the parts' damaged
// look, and the arcade car's blowing up and coming back.
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameAudio.h"
#include "game/core/ModelIndices.h"
#include "game/effects/EffectManager.h"
#include "game/effects/GlobalEffects.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/visuals/Particle.h"
#include "game/weapons/Explosion.h"
#include "game/world/World.h"

namespace car_damage {

constexpr int kPanelWindscreen = 4, kPanelFrontBumper = 5, kPanelRearBumper = 6;
// Panel status at which a bumper counts as torn off and the windscreen as gone.
constexpr unsigned kShattered = 3;
// Handling flag: the boot comes off.
constexpr uint32_t kHfBootComesOff = 0x400;
constexpr uint32_t kBlowUpGapMs = 5000;
constexpr int kParticleSpark = 0, kParticleSmoke = 2, kParticlePaint = 3;

// One row of the piece table: the node, the damage component, the door or
// panel it shows, and its light (-1 none).
struct PieceRow {
    int node;
    int component;
    int door;   // -1 when the part is a panel
    int panel;  // -1 when the part is a door
    int light;
};

// Piece numbers 1 to 12 pick rows by position, so the order of the table is part of its meaning:
// piece 9 is the left front wing, with component 11, panel 0 and light 0. Piece 17 is the
// windscreen; other numbers give null, which callers must check.
const PieceRow* RowOf(unsigned piece) {
    using C = CAutomobile;
    static const PieceRow kRows[] = {
        {C::CAR_BONNET, 5, 0, -1, -1},       {C::CAR_BOOT, 6, 1, -1, -1},
        {C::CAR_BUMP_FRONT, 16, -1, 5, -1},  {C::CAR_BUMP_REAR, 17, -1, 6, -1},
        {C::CAR_DOOR_LF, 7, 2, -1, -1},      {C::CAR_DOOR_RF, 8, 3, -1, -1},
        {C::CAR_DOOR_LR, 9, 4, -1, -1},      {C::CAR_DOOR_RR, 10, 5, -1, -1},
        {C::CAR_WING_LF, 11, -1, 0, 0},      {C::CAR_WING_RF, 12, -1, 1, 1},
        {C::CAR_WING_LR, 13, -1, 2, 2},      {C::CAR_WING_RR, 14, -1, 3, 3},
    };
    static const PieceRow kWindscreen = {C::CAR_WINDSCREEN, 15, -1, kPanelWindscreen, -1};
    if (piece >= 1 && piece <= 12) return &kRows[piece - 1];
    if (piece == 17) return &kWindscreen;
    return nullptr;
}

CAtomic* ShowStateCB(CAtomic* atomic, void* state) {
    return CAutomobile::SetVehicleAtomicVisibilityCB(atomic, state);
}

CAtomic* SetOpenFlagCB(CAtomic* atomic, void*) {
    atomic->m_nUser |= CAutomobile::kAtomicOpenFlag;
    return atomic;
}

void ShowDamaged(CFrame* node) {
    // The state travels inside the pointer argument as a number, not an address.
    // SetVehicleAtomicVisibilityCB casts it back.
    uintptr_t state = 2;
    node->ForAllObjects(ShowStateCB, reinterpret_cast<void*>(state));
}

// The player's vehicle, null when he walks.
CEntity* PlayerVehicle() {
    CEntity* player = GetPedAsEntity(FindPlayerPed());
    return player != nullptr ? player->GetMyVehicle() : nullptr;
}

}  // namespace car_damage

// The low two bits of m_nUser say which look an atomic belongs to. Matching atomics are shown and
// the others hidden, so one pass over a node swaps its whole look. The other render flags are
// preserved.
CAtomic* CAutomobile::SetVehicleAtomicVisibilityCB(CAtomic* atomic, void* state) {
    const auto wanted = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(state));
    if ((atomic->m_nUser & 3u) == wanted) {
        atomic->SetFlags(atomic->GetFlags() | ATOMIC_RENDER);
    } else {
        atomic->SetFlags(atomic->GetFlags() & ~static_cast<uint32_t>(ATOMIC_RENDER));
    }
    return atomic;
}

CVector CAutomobile::LightPosition(int light) const {
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(m_nModelIndex);
    // Lights 0 and 1 share the first dummy, 2 and 3 the second. The mirroring below expects that
    // dummy on the car's left: x of -0.8 is moved 1.6 to the right and lands at +0.8. Without
    // model info the result is the car's own origin.
    const CVector local = mi != nullptr ? mi->m_dummyPos[light < 2 ? 0 : 1] : CVector(0.0f, 0.0f, 0.0f);
    const CMatrix m = Transform();
    CVector at = Multiply4x3(m, local);
    // The right-hand light mirrors the left across the car's middle.
    if ((light & 1) != 0) at += m.GetRight() * std::fabs(2.0f * local.x);
    return at;
}

void CAutomobile::dmgDrawCarCollidingParticles(const CVector& at, float strength) {
    using namespace car_damage;
    if (!GetIsOnScreen()) return;
    // The whole-number strength sets all three counts: 100 gives 25 sparks, 12 puffs of smoke and
    // 5 flakes of paint. Below 4 nothing appears.
    const int n = static_cast<int>(strength);
    if (n <= 0) return;
    // A hard hit gives at most 31 sparks rather than wrapping to few.
    const int sparks = std::min(n / 4, 31);
    for (int i = 0; i < sparks; ++i) {
        const CVector speed(base::RandomReal() * 0.2f - 0.1f, base::RandomReal() * 0.2f - 0.1f, 0.006f);
        CParticle::AddParticle(kParticleSpark, at, speed, 0.0f, 0u, 0, 0);
    }
    for (int i = 0; i < n / 8; ++i) {
        const CVector start = at + CVector(base::RandomReal() * 2.4f - 1.2f, base::RandomReal() * 2.4f - 1.2f, 0.0f);
        CParticle::AddParticle(kParticleSmoke, start, CVector(0.0f, 0.0f, 0.0f), 0.5f, 0u, 0, 0);
    }
    const CRGBA& paint = CVehicleModelInfo::ms_vehicleColourTable[m_primaryColour];
    // Each channel is widened to 32 unsigned bits before shifting, as red moved up by 24 could
    // overflow a signed int.
    const uint32_t rgba = (uint32_t{paint.red} << 24) | (uint32_t{paint.green} << 16) |
                          (uint32_t{paint.blue} << 8) | paint.alpha;
    for (int i = 0; i < n / 20; ++i) {
        const CVector speed(base::RandomReal() * 0.5f - 0.25f, base::RandomReal() * 0.5f - 0.25f,
                            0.1f + base::RandomReal() * 0.15f);
        const float size = 0.02f + base::RandomReal() * 0.06f;
        // The product needs 64 bits. Dividing by 2^31 scales a random number below that to 0..159,
        // so the spin runs from -40 to 119; the shade below gets 0..7 the same way.
        const int spin = static_cast<int>(static_cast<int64_t>(base::Random()) * 160 / 0x80000000LL) - 40;
        const int shade = static_cast<int>(static_cast<int64_t>(base::Random()) * 8 / 0x80000000LL);
        CParticle::AddParticle(kParticlePaint, at, speed, size, rgba, spin, shade);
    }
}

// Runs after the damage manager has raised the door's status: it corrects that status to what this
// car allows, then updates the look. A node missing from the model leaves the status as it is.
void CAutomobile::SetDoorDamage(int node, int door, bool) {
    using namespace car_damage;
    CFrame* frame = node >= 0 && node < kNumCarNodes ? m_aCarNodes[node] : nullptr;
    if (frame == nullptr) return;
    unsigned s = m_damageManager.GetDoorStatus(door);
    // On a car whose doors can't be damaged, side doors go no further than status 1. The local s
    // follows, so the damaged look is still shown.
    if (!CanDoorsBeDamaged() && s > 1 && door > 1) {
        m_damageManager.SetDoorStatus(door, 1);
        s = 1;
    }
    const uint32_t flags = m_pHandling != nullptr ? m_pHandling->m_flags : 0u;
    // With the handling flag set, the boot skips the sprung state 2 and goes straight to 3.
    if (door == 1 && s == 2 && (flags & kHfBootComesOff) != 0) {
        m_damageManager.SetDoorStatus(door, 3);
        s = 3;
    }
    // Side doors hang on; they never come off. The look stays the one the
    // call began with.
    if (door > 1 && s == 3) m_damageManager.SetDoorStatus(door, 2);
    if (s == 1) ShowDamaged(frame);
    if (s == 2) frame->ForAllObjects(SetOpenFlagCB, nullptr);
}

void CAutomobile::SetPanelDamage(int node, int panel, bool) {
    CFrame* frame = node >= 0 && node < kNumCarNodes ? m_aCarNodes[node] : nullptr;
    // Only status 1 switches the look here; at any other status the atomics stay as they were.
    if (frame != nullptr && m_damageManager.GetPanelStatus(panel) == 1) car_damage::ShowDamaged(frame);
}

void CAutomobile::SetBumperDamage(int node, int panel, bool flag) { SetPanelDamage(node, panel, flag); }

// A zero impulse means the collision stored for this frame, at full weight; an impulse passed in
// by the caller counts for a third. The share scales particles and health loss, but not the damage
// to parts. The checks for exempt hits come first, then the parts, then health, then the sounds.
void CAutomobile::VehicleDamage(float impulse, unsigned short piece) {
    using namespace car_damage;
    float share = 0.333f;
    CEntity* damager = m_pDamageEntity.Get();
    if (impulse == 0.0f) {
        impulse = m_fDamageImpulse;
        piece = m_nDamagedPiece;
        share = 1.0f;
    }
    // Impulses up to 5 do nothing, and the health formula below subtracts the same 5, so loss
    // starts from zero at the threshold. A stored impulse of zero also ends here.
    if (!CanBeDamaged() || impulse <= 5.0f || GetStatus() == VEHSTATUS_WRECKED) return;
    CEntity* playerVehicle = PlayerVehicle();
    // Such a car is hurt only by the player himself or the vehicle he is in. The null test on the
    // damager matters because playerVehicle is null while he walks, and two nulls would otherwise
    // match.
    if (GetStatus() != VEHSTATUS_PLAYER && GetFlag(kEfOnlyPlayerDamages) &&
        damager != GetPedAsEntity(FindPlayerPed()) && (damager == nullptr || damager != playerVehicle)) {
        return;
    }
    if (GetFlag(kEfNoDamageKind5)) return;
    // The 0.6 accepts a surface whose normal lies within about 53 degrees of the car's own up, so
    // a car landing on its wheels is spared while one hitting a wall is not.
    if (damager != nullptr) {
        // Landing on the ground is no crash; nor is a spray can's paint.
        if (damager->GetType() == ENTITY_TYPE_BUILDING && DotProduct(m_vecDamageNormal, GetUpVector()) > 0.6f) return;
        if (damager->GetType() == ENTITY_TYPE_PED && MI_SPRAYCAN >= 0 &&
            TrafficPeds().HeldWeaponModel(damager) == MI_SPRAYCAN) {
            return;
        }
    }

    unsigned lightsBefore[4];
    // Kept so that the sound code at the end can tell newly broken lights from those already
    // broken.
    for (int i = 0; i < 4; ++i) lightsBefore[i] = m_damageManager.GetLightStatus(i);
    const float multiplier = m_pHandling != nullptr ? m_pHandling->m_collisionDamageMultiplier : 1.0f;
    bool bodyHit = false, windowSound = false, lightSound = false;

    // A car lying still on its roof breaks no more parts.
    if (GetUpVector().z > 0.0f || m_vecMoveSpeed.MagnitudeSqr() > 0.1f) {
        // A std::function rather than a plain auto lambda, because the body calls itself by name.
        // The recursion is one level deep: a bumper leads to the bonnet or boot, whose rows have
        // no panel and go no further.
        const std::function<void(unsigned)> breakPiece = [&](unsigned p) {
            const PieceRow* row = RowOf(p);
            if (row == nullptr) return;
            CVector at(0.0f, 0.0f, 0.0f);
            if (row->light >= 0) {
                at = LightPosition(row->light);
            } else {
                // The car's position is the fallback, since GetComponentWorldPosition leaves its
                // argument alone when the model lacks the node.
                at = GetPosition();
                GetComponentWorldPosition(row->node, at);
            }
            const bool windscreen = row->panel == kPanelWindscreen;
            if (!windscreen) dmgDrawCarCollidingParticles(at, impulse * share);
            const unsigned doorBefore = row->door >= 0 ? m_damageManager.GetDoorStatus(row->door) : 0u;
            const unsigned panelBefore = windscreen ? m_damageManager.GetPanelStatus(kPanelWindscreen) : 0u;
            // Parts get four times the impulse, without the share. The functions below read the
            // status this call has just written, so they must come after it.
            if (m_damageManager.ApplyDamage(row->component, impulse * 4.0f, multiplier)) {
                if (row->door >= 0) {
                    SetDoorDamage(row->node, row->door);
                } else if (row->panel == kPanelFrontBumper || row->panel == kPanelRearBumper) {
                    SetBumperDamage(row->node, row->panel);
                } else {
                    SetPanelDamage(row->node, row->panel);
                }
                if (!windscreen) bodyHit = true;
                // A bumper torn off takes the bonnet or boot along.
                if (row->panel == kPanelFrontBumper && m_aCarNodes[CAR_BONNET] != nullptr &&
                    m_damageManager.GetPanelStatus(kPanelFrontBumper) == kShattered) {
                    breakPiece(1);
                }
                if (row->panel == kPanelRearBumper && m_aCarNodes[CAR_BOOT] != nullptr &&
                    m_damageManager.GetPanelStatus(kPanelRearBumper) == kShattered) {
                    breakPiece(2);
                }
            }
            // The bonnet, door 0, has no glass. The comparison uses the status after
            // SetDoorDamage: a side door pushed from 2 to 3 is put back to 2, counts as unchanged
            // and stays silent.
            if (row->door >= 1 && m_damageManager.GetDoorStatus(row->door) != doorBefore) windowSound = true;
            // A wing hit smashes its light whether or not the wing gave.
            if (row->light >= 0 && m_damageManager.GetLightStatus(row->light) == 0) {
                // Going from 0 to 1 happens once per light, so later hits on the same wing give no
                // second burst of glass.
                m_damageManager.SetLightStatus(row->light, 1);
                EffectManager::CreateEffectAt(GlobalEffects::CarLightSmash, at);
                lightSound = true;
            }
            if (windscreen && m_damageManager.GetPanelStatus(kPanelWindscreen) != panelBefore) {
                CVector glass = GetPosition();
                GetComponentWorldPosition(CAR_WINDSCREEN, glass);
                // Only a change of status gets this far; reaching 3 shatters the glass, while a
                // lesser step gives small breakage and the lighter sound.
                if (m_damageManager.GetPanelStatus(kPanelWindscreen) == kShattered) {
                    EffectManager::CreateEffectAt(GlobalEffects::GlassShatter, glass);
                    windowSound = true;
                } else {
                    EffectManager::CreateEffectAt(GlobalEffects::BreakageSmall, glass);
                    lightSound = true;
                }
            }
        };
        // Skipped for a car upside down at a speed below about 0.32, though its health still drops
        // below.
        breakPiece(piece);
    }

    // With a multiplier of 1, an impulse of 25 gives 12 for a stored collision and about 4 for one
    // passed in.
    const float d = (impulse - 5.0f) * multiplier * 0.6f * share;
    if (d > 0.0f) {
        // The health before the hit decides whether the floor of 1 applies: a car already below
        // one whole point isn't lifted back up.
        const float h0 = m_health;
        // The player's own car takes half, a car he rams two thirds and others a quarter: a d of
        // 12 costs 6, 8 or 3 points.
        if (this == playerVehicle) {
            m_health -= 0.5f * d;
        } else if (damager != nullptr && damager == playerVehicle) {
            m_health -= d / 1.5f;
        } else {
            m_health -= 0.25f * d;
        }
        if (gpScreamer != nullptr) gpScreamer->HandleBump(this, d, nullptr, false);
        // A collision never takes the last point of health.
        if (m_health <= 0.0f && static_cast<int>(h0) >= 1) m_health = 1.0f;
    }

    IGameAudio& audio = GameAudio();
    for (int i = 0; i < 4; ++i) {
        // One sound is enough however many lights broke, so the loop stops at the first.
        if (lightsBefore[i] != 1 && m_damageManager.GetLightStatus(i) == 1) {
            audio.PlaySoundAt("HeadliteSmash", GetPosition());
            break;
        }
    }
    if (bodyHit) audio.PlaySoundAt("CarBodyHit", GetPosition());
    if (windowSound) audio.PlaySoundAt("CarWindowSmash", GetPosition());
    if (lightSound) audio.PlaySoundAt("HeadliteSmash", GetPosition());
}

void CAutomobile::BlowUpCar() {
    using namespace car_damage;
    MARROWFEN_TRACE("CAutomobile::BlowUpCar");
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Other classes don't blow up here. A blast at 10000 ms blocks the next until the clock has
    // passed 15000; a stored time of 0 means no blast yet.
    if (GetVehicleClass() != VEHCLASS_ARCADE_CAR || !CanBeDamaged()) return;
    // One blast per wreck: the first five seconds ignore another.
    if (m_timeBlownUp != 0 && !(m_timeBlownUp + kBlowUpGapMs < now)) return;
    m_vecMoveSpeed.z += 0.2f;
    // The kick upwards comes with a roll to a random side, so wrecks don't all tumble alike.
    m_vecTurnSpeed.y += (base::Random() & 1) != 0 ? 0.05f : -0.05f;
    ActionTreeName names[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"),
                               ActionTreeName("ArcadeRaceRocket")};
    // The blast uses the same tuning entry as the rockets from FireRocket.
    const auto* butes = static_cast<const ProjectileButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, names), ProjectileButes::m_MembersClassName));
    const int noSurface = 0;
    CExplosion::AddExplosion(MI_WEAPON_BROCKET, false, noSurface, nullptr, Driver(),
                             GetPosition() + CVector(0.0f, 0.0f, 2.0f), CVector(0.0f, 0.0f, 1.0f), butes);
    GameAudio().PlaySoundAt("Explosion", GetPosition());
    // The wrecked status makes VehicleDamage return early, so the wreck takes no more collision
    // damage until UnBlowUpCar changes it.
    SetStatus(VEHSTATUS_WRECKED);
    m_timeBlownUp = now;
}

// Restores the status alone, chosen by who sits at the wheel. The time of the blast is kept, so
// the five-second gap still counts from it.
void CAutomobile::UnBlowUpCar() {
    if (GetVehicleClass() != VEHCLASS_ARCADE_CAR) return;
    SetStatus(DriverIsPlayer() ? VEHSTATUS_PLAYER : VEHSTATUS_PHYSICS);
}
