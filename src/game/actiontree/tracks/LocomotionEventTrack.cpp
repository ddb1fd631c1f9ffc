/*
 * Turns the foot-down events of an animation cycle into footstep sounds, particles and prints.
 * Update takes the right and left events from the cycle info, clears them and calls Step for each.
 * Step first runs CreateFootStepEffect, which handles the step either as one in liquid or by the
 * surface underfoot, and then describes the walker to the audio. The last surface that leaves
 * prints is remembered on the ped, so it outlasts a single track, while the prints of all peds
 * share one ring of effect handles.
 */
#include "game/actiontree/tracks/LocomotionEventTrack.h"

#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "formats/SurfaceTables.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/areas/LiquidManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/GameEffectMatchManager.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Bike.h"
#include "game/world/SurfaceTable.h"
#include "game/world/World.h"

namespace {

const StoredField kEventFields[] = {
    AT_STORED_FIELD(LocomotionEventTrack, m_RightSound, 24, String),
    AT_STORED_FIELD(LocomotionEventTrack, m_fRightUnused, 28, F32),
    AT_STORED_FIELD(LocomotionEventTrack, m_RightVolumeTable, 32, S32),
    AT_STORED_FIELD(LocomotionEventTrack, m_LeftSound, 36, String),
    AT_STORED_FIELD(LocomotionEventTrack, m_fLeftUnused, 40, F32),
    AT_STORED_FIELD(LocomotionEventTrack, m_LeftVolumeTable, 44, S32),
};

constexpr int32_t kSurfaceMud = formats::kSurface_MUD;
constexpr int32_t kSurfacePuddle = formats::kSurface_PUDDLE;
// A step this far below the recorded ground is under the liquid, not in it.
constexpr float kTreadReach = -1.2f;

// The placed effects of prints: a print keeps its handle until the ring
// comes round to it.
constexpr int kFootprintProxies = 16;
// With 16 slots, the seventeenth print takes slot 0 again and ends the first one, whichever ped
// made it.
EffectProxySetLocation s_FootprintProxies[kFootprintProxies];
int s_NextFootprintProxy = 0;

// A foot socket of the ped's own model, where it is now.
bool FootSocketPosition(CVector* out, const CPed* ped, const char* name) {
    const AM_RenObj* body = ped->m_pAnimInstance;
    if (body == nullptr || body->m_pModel == nullptr) return false;
    unsigned int index = 0;
    if (body->m_pModel->GetSocket(HashUCstring(name), &index) == nullptr) return false;
    // GetCurSocketPos returns zero when it succeeds, so the result is turned into true here.
    return RV_AnimationManager::gAnimationManager.GetCurSocketPos(body, static_cast<int>(index), out, nullptr) == 0;
}

void StartTreadEffect(const char* name, const CVector& at) {
    IGameEffects& effects = GameEffects();
    effects.CreateEffectAt(effects.EffectId(name), at);
}

}  // namespace

AT_TRACK_LAYOUT(LocomotionEventTrack, kEventFields);
ActionTreeName LocomotionEventTrack::m_MembersClassName("LocomotionEventTrack");

void CreateFootPrint(int effectId, const CVector& position, CVector direction) {
    // The id is narrowed to 16 bits below. Without the upper limit, 70000 would wrap to 4464 and
    // start another effect.
    if (effectId < 0 || effectId >= 0xFFFF) return;
    // Laid on the ground: up is the world's, forward the flattened
    // direction, a little above the surface so that it is not buried.
    direction.z = 0.0f;
    // A vertical direction is empty once flattened and cannot be normalized, so world +Y takes its
    // place.
    if (direction.MagnitudeSqr() == 0.0f) direction = CVector(0.0f, 1.0f, 0.0f);
    direction.Normalize();
    CMatrix matrix;
    matrix.forward = direction;
    matrix.up = CVector(0.0f, 0.0f, 1.0f);
    // For a forward of (0, 1, 0) this gives a right of (1, 0, 0).
    matrix.right = CrossProduct(direction, matrix.up);
    matrix.pos = position + CVector(0.0f, 0.0f, 0.05f);
    EffectProxySetLocation& proxy = s_FootprintProxies[s_NextFootprintProxy];
    s_NextFootprintProxy = (s_NextFootprintProxy + 1) % kFootprintProxies;
    // The old effect is ended before its handle is reused, since the slot is the ring's only hold
    // on it.
    proxy.KillEffect();
    const uint16_t id = static_cast<uint16_t>(effectId);
    EffectManager::CreateEffect(id, &proxy, true);
    proxy.SetMatrix(matrix, true);
}

void CreateFootStepEffect(CPed* ped, float* depth, LiquidEnum::Type* liquid) {
    // This return comes before the outputs are cleared, so callers must set their own starting
    // values, as Step does.
    if (ped == nullptr || ped->IsDog() || ped->m_bIsRat) return;
    if (liquid != nullptr) *liquid = LiquidEnum::NONE;
    if (depth != nullptr) *depth = 0.0f;

    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const CVector position = ped->GetPosition();
    float level = 0.0f;
    int32_t kind = -1;
    if (LiquidManager::IsPointInLiquid(&level, &kind, position) && kind >= 0) {
        if (liquid != nullptr) *liquid = static_cast<LiquidEnum::Type>(kind);
        // Negative below the surface: at height 4.6 with a liquid level of 5.0 the result is -0.4.
        if (depth != nullptr) *depth = position.z - level;
        const CVector at(position.x, position.y, level);
        // With the last ground at 10.0, a ped at 9.0 is 1.0 below it and still splashes, while one
        // at 8.5 does not.
        if (position.z - ped->m_fLastGroundHeight > kTreadReach) {
            if (kind == LiquidEnum::WATER) {
                StartTreadEffect("TreadWater", at);
                // Water and mud are remembered as if they were the matching ground surface, so
                // steps taken soon afterwards on dry ground can leave their prints. Acid leaves
                // this memory alone.
                ped->m_nFootprintSurface = kSurfacePuddle;
                ped->m_nFootprintTime = now;
            } else if (kind == LiquidEnum::ACID) {
                StartTreadEffect("TreadAcid", at);
            } else if (kind == LiquidEnum::MUD) {
                StartTreadEffect("TreadMud", at);
                ped->m_nFootprintSurface = kSurfaceMud;
                ped->m_nFootprintTime = now;
            }
        }
        ped->m_nLiquidKind = kind;
        // A step in liquid ends here, without the surface's own prints or particles.
        return;
    }

    const int current = ped->m_nSurfaceTypeStandingOn;
    const GameEffectMatchManager::StepEffects here = GameEffectMatchManager::GetStepEffects(current);
    // This is a reference, so assigning to it below changes the ped's memory.
    int& remembered = ped->m_nFootprintSurface;
    const GameEffectMatchManager::StepEffects before =
        remembered >= 0 ? GameEffectMatchManager::GetStepEffects(remembered) : GameEffectMatchManager::StepEffects();
    const int leaving = before.leavingFootprint;
    bool leavePrint = false;
    if (current == remembered && leaving >= 0) ped->m_nFootprintTime = now;
    // On a different surface, prints of the remembered one go on until kFootprintMemoryMs has
    // passed since the last refresh; after that the memory is cleared.
    if (current != remembered) {
        if (leaving >= 0 && now - ped->m_nFootprintTime < LocomotionEventTrack::kFootprintMemoryMs)
            leavePrint = true;
        else if (now - ped->m_nFootprintTime >= LocomotionEventTrack::kFootprintMemoryMs)
            remembered = -1;
    }
    // Done after the choice above, so stepping from one marking surface to another still leaves
    // the old surface's print and only then remembers the new one.
    if (here.leavingFootprint >= 0) {
        ped->m_nFootprintTime = now;
        remembered = current;
    }

    const bool snow = CSurfaceTable::IsWinterOutside();
    // The memory is already up to date at this point, so a surface without an effect for the
    // season can skip the rest.
    if ((snow && here.snowFootprint < 0) || (!snow && here.step < 0)) {
        ped->m_nLiquidKind = kind;
        return;
    }

    const CVector forward = ped->GetForwardVector();
    // Used when neither foot socket can be read: slightly above the ped's position and a little
    // ahead of it.
    CVector point = position + CVector(0.0f, 0.0f, 0.1f) + forward * 0.2f;
    CVector left, right;
    const bool hasLeft = FootSocketPosition(&left, ped, "LeftFoot");
    const bool hasRight = FootSocketPosition(&right, ped, "RightFoot");
    // The lower foot is taken as the one on the ground: with the left at 1.02 and the right at
    // 1.15, the effect goes to the left.
    if (hasLeft && hasRight)
        point = left.z < right.z ? left : right;
    else if (hasLeft)
        point = left;
    else if (hasRight)
        point = right;

    if (snow) {
        CreateFootPrint(here.snowFootprint, point, forward);
    } else {
        // Prints carried over from another surface appear only outside winter; in snow the
        // surface's snow print is used instead.
        if (leavePrint) CreateFootPrint(leaving, point, forward);
        // Slow steps raise less: the rate and the speed follow the walking
        // speed, down to the surface's share at a stand.
        const float m = here.slowMultiplier;
        // Speed 0.03 or less gives 0, and 0.109 or more gives 1. At 0.0695 k is 0.5, so a
        // multiplier of 0.4 yields a share of 0.7.
        const float k = std::clamp((ped->m_vecMoveSpeed.Magnitude() - 0.03f) / 0.079f, 0.0f, 1.0f);
        const float share = m + (1.0f - m) * k;
        EffectProxySetLocation step;
        EffectManager::CreateEffect(static_cast<uint16_t>(here.step), &step, false);
        step.SetLocation(point, false);
        step.SetParticleRateMultiply(share);
        // The velocity is held between 0.25 and 1: a share of 0.1 cuts the rate to 0.1 but the
        // velocity only to 0.25.
        step.SetParticleInitialVelocityMultiply(std::max(0.25f, std::min(1.0f, share)));
    }
    ped->m_nLiquidKind = kind;
}

void LocomotionEventTrack::Reset() {
    m_RightSound.SetString(nullptr);
    m_fRightUnused = 1.0f;
    m_RightVolumeTable = 1;
    m_LeftSound.SetString(nullptr);
    m_fLeftUnused = 1.0f;
    m_LeftVolumeTable = 1;
}

bool LocomotionEventTrack::Begin(ActionContext* context) {
    m_pContext = context;
    m_fLastFoot = 0.0f;
    return true;
}

void LocomotionEventTrack::Step(CPed* ped, const ActionTreeString& name, int volumeTable, const CVector& at) {
    float depth = 0.0f;
    LiquidEnum::Type liquid = LiquidEnum::NONE;
    // Has to run before the walker is filled in, because it supplies the liquid that the sound
    // depends on.
    CreateFootStepEffect(ped, &depth, &liquid);
    const char* text = name.GetString();
    // A track without a sound name falls back to the default footstep sound.
    const uint32_t sound = text != nullptr ? cSfxAudioManager::GetSfxID(text) : kDefaultFootstepSound;
    FootstepWalker walker;
    walker.position = at;
    walker.height = ped->GetPosition().z;
    walker.speed = ped->m_vecMoveSpeed.Magnitude();
    walker.surface = ped->m_nSurfaceTypeStandingOn;
    // A rider's steps sound of the ground under his bike's rear wheel.
    const CVehicle* vehicle = ped->m_pMyVehicle.Get();
    if (vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_BIKE)
        walker.surface = static_cast<const CBike*>(vehicle)->m_surfaceRecords[BIKE_WHEEL_REAR].m_current;
    walker.liquid = liquid;
    walker.dog = ped->IsDog();
    walker.player = ped == FindPlayerPed();
    walker.stealthMissionPed = ped->m_bStealthMissionPed;
    walker.dodgeballGame = CMiniGameSystem::IsActive();
    (void)depth;
    GameAudio().PlayFootStep(sound, walker, volumeTable);
}

bool LocomotionEventTrack::Update(float) {
    CPed* ped = conditionpeds::Ped(m_pContext);
    AnimationCycleInfo* info = m_pContext != nullptr ? m_pContext->m_pCycleInfo : nullptr;
    if (ped == nullptr || info == nullptr) return true;
    const CVector at = ped->GetPosition() + CVector(0.0f, 0.0f, 0.5f);
    // The event is cleared as it is taken, so one foot-down gives one step. If both feet are down
    // in the same update, the right is handled first and the left remains as the last foot.
    if (info->m_bRightFootDown) {
        info->SetRightFootDownEvent(false);
        // The last foot is -1 for right and 1 for left; 0, set in Begin, means no step yet.
        m_fLastFoot = -1.0f;
        Step(ped, m_RightSound, m_RightVolumeTable, at);
    }
    if (info->m_bLeftFootDown) {
        info->SetLeftFootDownEvent(false);
        m_fLastFoot = 1.0f;
        Step(ped, m_LeftSound, m_LeftVolumeTable, at);
    }
    return true;
}
