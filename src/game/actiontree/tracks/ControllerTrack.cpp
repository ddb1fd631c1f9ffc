/*
 * Turns one pad's left stick into the owning ped's movement intention: a heading vector, a
 * throttle and the four move requests. Begin puts the ped in the pad's global and End clears it;
 * for pads 0 and 1, Update gives up while that global is null. Update reads the stick, runs the
 * latch tests against the previous frame's stick and heading, picks a base angle (camera, ladder,
 * vehicle, latch or board) and adds the stick's angle to it. The latch lets a ped running under a
 * turning follow camera steer from its own heading instead of the camera's. The last stick
 * position sent as a move request lives in statics, so it is shared between tracks.
 */
#include "game/actiontree/tracks/ControllerTrack.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Maths.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/camera/CameraManager.h"
#include "game/core/MinigameService.h"
#include "game/peds/Ped.h"
#include "game/tuning/PedButes.h"
#include "game/world/World.h"

namespace {

// Just these two fields come from stored data; the latch and previous-frame values are run-time
// state.
const StoredField kControllerFields[] = {
    AT_STORED_FIELD(ControllerTrack, m_Pad, 24, S32),
    AT_STORED_FIELD(ControllerTrack, m_bRegister, 28, S32),
};

constexpr float kControllerPi = 3.14159265f;
// 11.25 degrees to either side of straight ahead.
constexpr float kStraightAheadLimit = kControllerPi / 16.0f;

// Any pad but 0 maps to the second global, so callers check for 0 or 1 first.
CPed*& ControllerGlobalOf(int pad) { return pad == 0 ? g_Controller0Ped : g_Controller1Ped; }

// -1 below 0, else +1.
float SignOrPlus(float v) { return v < 0.0f ? -1.0f : 1.0f; }

bool FollowCameraActive() { return g_CameraManager.m_CurrentCameraType == CAMERA_FOLLOW; }

// The world angle that stick forward means, as used with cos and sin in Update: a camera heading
// of 0 gives pi/2, the direction (0, 1).
float CameraBaseAngle() {
    return -CGeneral::LimitRadianAngle(g_CameraManager.GetHeadingForMovement() - kControllerPi / 2.0f);
}

}  // namespace

AT_TRACK_LAYOUT(ControllerTrack, kControllerFields);
ActionTreeName ControllerTrack::m_MembersClassName("ControllerTrack");
float ControllerTrack::s_fStickXLast[3] = {};
float ControllerTrack::s_fStickYLast[3] = {};
const float s_PedHeadingOffsetOnLadded = kControllerPi / 2.0f;

float ShapeStraightAhead(float a) {
    if (!(-kStraightAheadLimit < a && a < kStraightAheadLimit)) return a;
    const float k = a / (kControllerPi / (8.0f + 8.0f * std::fabs(a / kStraightAheadLimit)));
    return a * k * k;
}

void ControllerTrack::Reset() {
    m_bKeepNodeAlive = 1;
    m_Pad = 0;
    m_bRegister = 1;
}

CPed* ControllerTrack::OwnerPed() const { return conditionpeds::Ped(m_pContext); }

float ControllerTrack::ReadInput(UserInput::Type type) { return Platform_GetUserInputState(type, m_Pad); }

bool ControllerTrack::InputEnabled() { return g_UserInputManager.IsInputEnabled(); }

// The script's button lock holds the stick too, unless it is excepted.
float ControllerTrack::getStickValue(bool x) {
    if (!InputEnabled()) return 0.0f;
    const UserInput::Type type = x ? UserInput::INPUT_STICK_X : UserInput::INPUT_STICK_Y;
    if (CWorld::Player.IsButtonLocked(type)) return 0.0f;
    const float v = ReadInput(type);
    return x ? -v : v;
}

// Unlike the left stick, this one ignores the script's button lock.
float ControllerTrack::getRightStickValue(bool x) {
    if (!InputEnabled()) return 0.0f;
    const float v = ReadInput(x ? UserInput::INPUT_STICK2_X : UserInput::INPUT_STICK2_Y);
    return x ? -v : v;
}

bool ControllerTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = OwnerPed();
    if (m_bRegister != 0 && (m_Pad == 0 || m_Pad == 1)) ControllerGlobalOf(m_Pad) = ped;
    if (ped != nullptr) m_fPrevHeading = ped->GetHeading();
    return true;
}

bool ControllerTrack::End() {
    if (m_bRegister != 0 && (m_Pad == 0 || m_Pad == 1)) ControllerGlobalOf(m_Pad) = nullptr;
    return true;
}

// Latches when the camera is being turned with the right stick while the left stick is held still
// and already points the way the ped faces. It needs the stick and heading of the previous frame,
// so Update must call it before overwriting them.
void ControllerTrack::TestLatchEngage(CPed* ped, float x, float y) {
    const float c = CameraBaseAngle();
    const float m = std::sqrt(x * x + y * y);
    const float d = CGeneral::LimitRadianAngle(c + ShapeStraightAhead(-CMaths::ATan2(x, y)));
    const float heading = ped->GetHeading();
    const float p = CGeneral::LimitRadianAngle(heading + kControllerPi / 2.0f);
    // The direction must be within 0.15 radians (about 8.6 degrees) of the ped's facing, and the
    // ped itself must not be turning fast.
    const bool engage = FollowCameraActive() && ped->GetTarget() == nullptr && !ped->IsInVehicle() &&
                        !ped->m_PedFlags.Get(kPedFlagSkateboarding) && std::fabs(getRightStickValue(true)) > 0.01f &&
                        std::fabs(x - m_fPrevStickX) < 0.005f && std::fabs(y - m_fPrevStickY) < 0.005f &&
                        std::fabs(d - p) < 0.15f && m > 0.3f &&
                        std::fabs(CGeneral::LimitRadianAngle(heading - m_fPrevHeading)) < 0.14f;
    if (!engage) return;
    m_bLatched = 1;
    m_fLatchStickX = x;
    m_fLatchStickY = y;
    // The sideways part of the stick becomes a steady turn: x = 0.5 gives 0.0175 per time step
    // unit.
    m_fTurnRate = 0.035f * x;
    m_fTurnCorrection = 0.0f;
    // The negated shaped stick angle. Update adds the stick angle back to it, so the two cancel
    // and the ped's own heading remains as the base.
    m_fLatchOffset = c - d;
}

void ControllerTrack::TestLatchHold(CPed* ped, float x, float y) {
    // While the right stick moves, the left may wander; once it is let go, a left stick change
    // above 0.05 on either axis ends the latch.
    const bool steady = std::fabs(getRightStickValue(true)) >= 0.005f ||
                        (std::fabs(x - m_fPrevStickX) <= 0.05f && std::fabs(y - m_fPrevStickY) <= 0.05f);
    const bool small = std::fabs(x) < 0.005f && std::fabs(y) < 0.005f;
    const float prevLen = std::sqrt(m_fPrevStickX * m_fPrevStickX + m_fPrevStickY * m_fPrevStickY);
    const float len = std::sqrt(x * x + y * y);
    // Cosine between the previous and current stick; the 0.92 needed below allows about 23 degrees
    // of swing in a frame. A zero length gives 0, which also drops the latch.
    const float dot = prevLen > 0.0f && len > 0.0f ? (m_fPrevStickX * x + m_fPrevStickY * y) / (prevLen * len) : 0.0f;
    const bool hold = steady && !small && ped->GetTarget() == nullptr && !ped->IsInVehicle() &&
                      !ped->m_PedFlags.Get(kPedFlagSkateboarding) && FollowCameraActive() && dot >= 0.92f;
    if (!hold) {
        m_bLatched = 0;
        return;
    }
    // Measured from the stick as latched, not from the last frame, so slow drift adds up. The
    // correction reaches its 0.08 cap at one radian.
    const float drift = CGeneral::LimitRadianAngle(CMaths::ATan2(x, y) - CMaths::ATan2(m_fLatchStickX, m_fLatchStickY));
    m_fTurnCorrection = std::clamp(0.08f * drift, -0.08f, 0.08f);
    // A correction strong enough to reverse the turn ends the latch: rate 0.03 with correction
    // -0.06 sums to -0.03, so the signs differ.
    if (std::fabs(m_fTurnCorrection) > 0.05f && std::fabs(m_fTurnRate) > 0.02f &&
        SignOrPlus(m_fTurnRate + m_fTurnCorrection) != SignOrPlus(m_fTurnRate))
        m_bLatched = 0;
}

void ControllerTrack::IssueMoveRequests(ActionIntention& intention, float x, float y, float magnitude) {
    using AI = ActionIntention;
    const int slot = StickMemorySlot(m_Pad);
    if (magnitude > 0.5f) {
        // A stick still within 0.05 of the last one sent leaves the standing requests alone.
        if (FloatEqual(x, s_fStickXLast[slot], 0.05f) && FloatEqual(y, s_fStickYLast[slot], 0.05f)) return;
        s_fStickXLast[slot] = x;
        s_fStickYLast[slot] = y;
        AI::ActionRequest dominant;
        // On an exact diagonal the forward or backward request wins.
        if (std::fabs(y) >= std::fabs(x))
            dominant = y >= 0.0f ? AI::MOVE_FORWARD : AI::MOVE_BACKWARD;
        else
            dominant = x >= 0.0f ? AI::MOVE_RIGHT : AI::MOVE_LEFT;
        // Relies on the four move requests being consecutive, from MOVE_FORWARD to MOVE_LEFT.
        for (int r = AI::MOVE_FORWARD; r <= AI::MOVE_LEFT; ++r) {
            const auto request = static_cast<AI::ActionRequest>(r);
            if (request == dominant) {
                const AI::ActionRequestState* state = intention.GetActionRequestState(request);
                // A request already made or held is not charged again.
                if ((state->m_Flags & (AI::kRequestedNow | AI::kHeld)) == 0)
                    intention.SetActionRequest(request, AI::ActionRequestState::CHARGE, 0.0f);
            } else {
                intention.SetActionRequest(request, AI::ActionRequestState::RELEASE, 0.0f);
            }
        }
        return;
    }
    for (int r = AI::MOVE_FORWARD; r <= AI::MOVE_LEFT; ++r)
        intention.SetActionRequest(static_cast<AI::ActionRequest>(r), AI::ActionRequestState::RELEASE, 0.0f);
}

bool ControllerTrack::Update(float) {
    CPed* ped = OwnerPed();
    if (ped == nullptr) return false;
    if ((m_Pad == 0 && g_Controller0Ped == nullptr) || (m_Pad == 1 && g_Controller1Ped == nullptr)) return false;
    // With input off the track carries on and leaves the intention as it was.
    if (!InputEnabled()) return true;
    ActionIntention* intention = ped->GetActionIntention();
    if (intention == nullptr) return true;

    float x = getStickValue(true);
    float y = getStickValue(false);
    const float heading = ped->GetHeading();
    // Starts from the stored heading, so a released stick drops the throttle to 0 but keeps the
    // direction.
    CVector direction = intention->m_IntentionVectors[0];
    float throttle = 0.0f;

    // A centred stick forgets the latch and the remembered position, so the next push is sent
    // afresh.
    if (x == 0.0f && y == 0.0f) {
        for (int r = ActionIntention::MOVE_FORWARD; r <= ActionIntention::MOVE_LEFT; ++r)
            intention->SetActionRequest(static_cast<ActionIntention::ActionRequest>(r),
                                        ActionIntention::ActionRequestState::RELEASE, 0.0f);
        const int slot = StickMemorySlot(m_Pad);
        s_fStickXLast[slot] = 0.0f;
        s_fStickYLast[slot] = 0.0f;
        m_bLatched = 0;
        m_fPrevStickX = m_fPrevStickY = 0.0f;
        m_fPrevHeading = heading;
        m_fTurnRate = m_fTurnCorrection = 0.0f;
    } else {
        if (m_bLatched == 0)
            TestLatchEngage(ped, x, y);
        else
            TestLatchHold(ped, x, y);

        m_fPrevStickX = x;
        m_fPrevStickY = y;
        if (m_bLatched != 0) {
            const float m = std::sqrt(x * x + y * y);
            const float latchedLen = std::sqrt(m_fLatchStickX * m_fLatchStickX + m_fLatchStickY * m_fLatchStickY);
            if (latchedLen > 0.0f) {
                // Keeps the latched direction with the current length: latched (0, 1) and now
                // (0.6, 0.8) gives (0, 1), at half that push (0, 0.5).
                x = m_fLatchStickX / latchedLen * m;
                y = m_fLatchStickY / latchedLen * m;
            }
        }

        m_fPrevHeading = heading;
        float b = CameraBaseAngle();
        if (ped->m_nLadderState != 0 && ped->m_nLadderWord == 0) b = heading + s_PedHeadingOffsetOnLadded;
        // A vehicle outranks the latch, which outranks the skateboard; the ladder angle stands
        // when none of them applies.
        if (CVehicle* vehicle = ped->m_pMyVehicle.Get())
            b = vehicle->GetHeading() + kControllerPi / 2.0f;
        else if (m_bLatched != 0)
            b = CGeneral::LimitRadianAngle(heading + kControllerPi / 2.0f + m_fLatchOffset -
                                           (m_fTurnRate + m_fTurnCorrection) * CTimer::ms_fTimeStep);
        else if (ped->m_PedFlags.Get(kPedFlagSkateboarding) || ped->m_nBoardWord != 0)
            b = CGeneral::LimitRadianAngle(heading + kControllerPi / 2.0f);

        float s = -CMaths::ATan2(x, y);
        // Looking back, the view faces the ped: the stick steers mirrored,
        // scaled and held within the player tuning's limit.
        if (g_CameraManager.IsLookingBack() && !ped->IsInVehicle() && m_bLatched == 0) {
            const PlayerButes& butes = PlayerButes::Current();
            const float limit = kControllerPi * butes.m_fLookBackLimit / 180.0f;
            const float a = CGeneral::LimitRadianAngle(
                std::clamp(CGeneral::AngleDiff(0.0f, s) * butes.m_fLookBackScale, -limit, limit));
            s = -a;
            const float m = std::sqrt(x * x + y * y);
            x = m * std::cos(s);
            y = m * std::sin(s);
        }
        // The same shaping as in TestLatchEngage, without which the latch offset would not cancel.
        // Vehicles get the raw angle.
        if (!ped->IsInVehicle()) s = ShapeStraightAhead(s);
        const float w = CGeneral::LimitRadianAngle(s + b);
        direction = CVector(std::cos(w), std::sin(w), 0.0f);

        const float m = std::sqrt(x * x + y * y);
        IssueMoveRequests(*intention, x, y, m);

        float low = 0.1f, high = 0.5f;
        if (MinigameService().MinigameActive() || ped->IsInVehicle()) {
            low = 0.0f;
            high = 1.0f;
        }
        // Pulls both ends in by 0.01, so a full push gives 0.49 on foot and 0.99 in a vehicle or
        // minigame; half a push on foot gives 0.30.
        low += 0.01f;
        high -= 0.01f;
        throttle = low + m * (high - low);
    }

    // For unit vectors this ignores heading changes below about 2.6 degrees, which keeps stick
    // jitter out of the intention.
    if (DotProduct(intention->m_IntentionVectors[0], direction) < 0.999f) intention->m_IntentionVectors[0] = direction;
    intention->m_fThrottle = throttle;
    intention->m_IntentionVectors[1] = CVector(0.0f, 0.0f, 0.0f);
    return true;
}
