// Peds touching without fighting: the player's bumps into others and the
// side a ped dives to out of a vehicle's way.
#include <algorithm>
#include <cmath>

#include "game/audio/SpeechManager.h"
#include "base/Trace.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "engine/actiontree/ActionController.h"
#include "game/core/GameAudio.h"
#include "game/core/MinigameService.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedCategories.h"
#include "game/peds/PedFlags.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/Skidmarks.h"

namespace {

// The links are read from both sides, so it is enough that one ped names the other as leader or
// follower.
bool PedsAllied(const CPed* a, const CPed* b) {
    return a->m_PedAlly.m_pAllyLeader.Get() == b || a->m_PedAlly.m_pAllyFollower.Get() == b ||
           b->m_PedAlly.m_pAllyLeader.Get() == a || b->m_PedAlly.m_pAllyFollower.Get() == a;
}

bool AllyOfThePlayer(const CPed* ped) {
    const CPed* leader = ped->m_PedAlly.m_pAllyLeader.Get();
    const CPed* follower = ped->m_PedAlly.m_pAllyFollower.Get();
    return (leader != nullptr && leader->IsPlayer()) || (follower != nullptr && follower->IsPlayer());
}

// Whether a ped can take part in an ordinary bump at all.
bool TakesPartInBumps(const CPed* ped) {
    // BumpIntoThisPed asks this of both peds, so a single ped with reactions off makes the whole
    // bump a non-ordinary one.
    if (!ped->m_PedFlags.Get(kPedFlagBumpReactionsEnabled) || ped->m_PedFlags.Get(kPedFlagInteractionsDisabled)) {
        return false;
    }
    if (ped->m_bIsRat || ped->IsDog() || ped->IsScenarioPed()) return false;
    // The sign is tested first, so a ped with a negative model index cannot match a punchbag index
    // that is negative too.
    if (ped->m_nModelIndex >= 0 && ped->m_nModelIndex == MI_PUNCHBAG) return false;
    return ped->IsPlayer() || ped->m_nCreatedBy != 2;
}

float SpeedIn2D(const CVector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// The order decides: an alliance or a running minigame outranks skating, so a skating player who
// meets an ally gets the ally limits.
CPed::BumpThresholds CPed::GetBumpThresholds(const CPed* bumper, const CPed* victim) {
    if (PedsAllied(bumper, victim) || MinigameService().MinigameActive()) return kBumpAllyOrMinigame;
    if (bumper->m_PedFlags.Get(kPedFlagSkateLocomotion)) return kBumpSkating;
    return kBumpDefault;
}

// Judges one direction of the contact and returns at once unless the bumper is the player, so the
// caller can simply try both directions. A slight bump writes at most female, a shove also raises
// sound and speech, and nothing here sets those two back to false.
void CPed::TestBump(CPed* bumper, CPed* victim, bool& sound, bool& speech, bool& female) {
    if (!bumper->IsPlayer()) return;
    const BumpThresholds limits = GetBumpThresholds(bumper, victim);
    const CVector forward = bumper->GetForwardVector();
    const CVector toVictim = victim->GetPosition() - bumper->GetPosition();
    // The sign of the dot product tells front from back: a victim behind the bumper, or exactly
    // beside him, is not bumped.
    if (forward.x * toVictim.x + forward.y * toVictim.y + forward.z * toVictim.z <= 0.0f) return;
    if (ActionController* controller = victim->GetActionController()) {
        // A victim already in a hit reaction or an attack is left to it and gets no bump reaction
        // on top.
        if (controller->IsPlaying("HitTree", true, false) || controller->IsPlaying("Offense", true, false)) return;
    }
    const bool skating = bumper->m_PedFlags.Get(kPedFlagSkateLocomotion);
    // Height is left out, so a fast fall alone does not make a bump.
    const float speed = SpeedIn2D(skating ? bumper->m_vecMoveSpeed : bumper->m_vecNewVelocity);
    MARROWFEN_TRACE("CPed::TestBump", victim->m_nModelIndex, speed, limits.slight, limits.shove);
    if (speed < limits.slight) return;

    // Without a ped description female keeps the caller's value, which BumpIntoThisPed starts as
    // false.
    if (const CPedModelInfo* info = pedcategory::PedModelInfoOf(victim->m_nModelIndex)) female = info->IsFemale();
    const float distance = toVictim.Magnitude();
    // The push runs to the victim from a point moved forward from the bumper by a share of their
    // distance. That takes away from the forward part only, so a victim off to one side keeps his
    // whole sideways push and is turned aside more than driven on.
    CVector push = victim->GetPosition() - (bumper->GetPosition() + forward * (kBumpPushOffset * distance));
    const bool shove = speed >= limits.shove;
    // A generic reaction with the push and the bump's name: no attacker, so
    // the player is not taken to have aggressed and allies do react.
    victim->PlayHitReaction(0.0f, 0.0f, nullptr, -1, nullptr, &push, nullptr, false, shove ? "BUMPSHOVE" : "SLIGHTBUMP",
                            false, 0.0f, 0.0f, false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
    if (!shove) return;
    bumper->m_PedSocial.PlayerBumpedIntoPed(victim);
    sound = true;
    speech = true;
}

// ProcessEntityCollision calls this for a ped contact. It filters the pair, leaves a stimulus,
// lets TestBump judge both directions and then plays what the flags ask for.
void CPed::BumpIntoThisPed(CPed* other) {
    if (other == nullptr || other == this) return;
    const bool bothHoldHands = m_PedFlags.Get(kPedFlagHoldingHands) && other->m_PedFlags.Get(kPedFlagHoldingHands);
    const bool ordinary = !bothHoldHands && TakesPartInBumps(this) && TakesPartInBumps(other) &&
                          !other->m_PedSocial.ReadyToBeKissed() && !other->WillAcceptGift();
    // A pair that fails the ordinary test still counts when the other ped is the player's ally or
    // a minigame runs. Holding hands shuts out the ally case but not the minigame.
    if (!ordinary && !((!bothHoldHands && AllyOfThePlayer(other)) || MinigameService().MinigameActive())) return;

    MARROWFEN_TRACE("CPed::BumpIntoThisPed", other->m_nModelIndex);
    // One bump stimulus at a time from the bumper.
    if (CStimulusBuffer::FindStimulus(this, kStimulusBump, -1) == nullptr) {
        CStimulusBuffer::AddStimulus(kStimulusBump, this, other, nullptr, -1.0f, -1.0f);
    }
    bool sound = false, speech = false, female = false;
    TestBump(this, other, sound, speech, female);
    TestBump(other, this, sound, speech, female);
    // A raised flag means that one of the two is the player, so this picks the bumped ped as the
    // voice.
    CPed* speaker = other->IsPlayer() ? this : other;
    if (speech) {
        MARROWFEN_TRACE("Speech::Bumped", speaker->m_nModelIndex);
        // The bump's handler takes the bumped ped in the group's place.
        CEntity* bumped = speaker == this ? other : this;
        SpeechManager::AssembleEvent(speaker, reinterpret_cast<CPedGroup*>(bumped), nullptr, kSpeechBumped, nullptr,
                                     nullptr, false, false, -1, nullptr);
    }
    if (sound) GameAudio().PlaySoundAt(female ? "FemaleHitVox" : "MaleHitVox", speaker->GetPosition());
}

// A negative dive state refuses the dive. Otherwise the vehicle is kept for GetDiveType, which
// reads the side from it.
void CPed::SetEvasiveDive(CVehicle* vehicle) {
    if (m_nDiveState < 0) return;
    m_nDiveState = 2;
    m_pDiveVehicle = vehicle;
}

// Answers 0 or 1, and 0 also when the vehicle is gone. A clear steering angle decides first; below
// the threshold the ped's own place beside the vehicle does.
int CPed::GetDiveType() const {
    const CVehicle* vehicle = m_pDiveVehicle.Get();
    if (vehicle == nullptr) return 0;
    const float steer = vehicle->m_steerAngle;
    if (std::fabs(steer) >= kDiveSteerThreshold) return steer < 0.0f ? 1 : 0;
    // The ped's side in the vehicle's own frame: across its right axis.
    const CVector offset = GetPosition() - vehicle->GetPosition();
    const CVector right = vehicle->GetRightVector();
    // With a right axis of (1, 0, 0), a ped at offset (-2, 5, 0) gives -2 and so 1; one at (2, 5,
    // 0), or exactly on the centre line, gives 0.
    return offset.x * right.x + offset.y * right.y + offset.z * right.z < 0.0f ? 1 : 0;
}

// push is read for its length and written back with a new direction, even when the sweep then
// finds no contact and the answer is false.
bool CPed::CollideWithPedAndPush(CEntity* other, CColModel* otherModel, CMatrix& otherMatrix, CVector& push,
                                 float radius) {
    MARROWFEN_TRACE("CPed::CollideWithPedAndPush", push.x, push.y, push.z, radius);
    if (other == nullptr || otherModel == nullptr || !GetIsTouchingMoving(otherMatrix.pos, radius)) return false;
    const CColModel* own = GetColModel();
    if (own == nullptr) return false;

    // Twice the ped's width is the cap: with a width of 0.4, a push of 1.5 becomes 0.8.
    const float length = std::min(push.Magnitude(), 2.0f * GetWidth());
    CVector away = GetPosition() - other->GetPosition();
    away.Normalize();
    push = away * length;
    CMatrix from;
    GetTransform(&from);
    CMatrix to = from;
    to.pos = from.pos + push;

    const CVehicle* car = other->IsCar() ? static_cast<const CVehicle*>(other) : nullptr;
    // A car's body only (boxes and triangles) for a ped on foot; every
    // volume kind otherwise.
    const int volumes = car != nullptr && !IsInVehicle() ? 10 : 15;
    CColPoint contact;
    // The other entity gets the same matrix for start and end, so it stands still while the ped's
    // model sweeps to the pushed place.
    if (!CCollision::ProcessColModelsNew(from, to, *own, otherMatrix, otherMatrix, *otherModel, &contact, false, false,
                                         false, false, false, volumes, nullptr, false)) {
        return false;
    }
    // Mowers and karts only nudge.
    if (car != nullptr && (car->GetVehicleClass() == 6 || car->GetVehicleClass() == 7)) return true;

    // The target lies one unit from the contact, on the side away from the other entity, at the
    // height the push would give.
    m_vecPushTarget = contact.m_point + away;
    m_vecPushTarget.z = to.pos.z;
    // Forced, so that a ped in a vehicle is handled too, and without a move, so that his own speed
    // is not added here.
    ProcessPedCollision(true, false);
    // A ped walking into a bike: the bike weighs the hit on him.
    if (auto* bike = other->IsBike() ? dynamic_cast<CBike*>(other) : nullptr; bike != nullptr) {
        // The bike judges the hit from its own side, so the contact has to name the ped as the
        // entity struck.
        contact.m_pEntity = this;
        bike->EvaluateCollisionHitReaction(bike->m_vecMoveSpeed, &contact, false);
    }
    return true;
}

bool CPed::LeavesSkateTrailOn(int surface) {
    switch (surface) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 9: case 19: case 27: case 28: case 29:
    case 31: case 43: case 45: case 54: case 55: case 57: case 58: case 59: case 61:
        return true;
    default:
        return false;
    }
}

void CPed::DoSkateBoardEffect() {
    MARROWFEN_TRACE("CPed::DoSkateBoardEffect", m_nModelIndex);
    // The ground contact is the one ProcessPedCollision stored when it last found footing.
    if (!m_PedFlags.Get(kPedFlagSkateLocomotion) || m_GroundColPoint.m_pEntity.Get() == nullptr) return;
    if (!LeavesSkateTrailOn(m_GroundColPoint.m_surfaceB)) return;
    const CVector forward = GetForwardVector();
    // The ped's address serves as the trail's number, so two peds skating at once do not share
    // one.
    Skidmarks::RegisterOne(reinterpret_cast<uintptr_t>(this), m_GroundColPoint.m_point, forward.x, forward.y, 3, 2,
                           1);
}
