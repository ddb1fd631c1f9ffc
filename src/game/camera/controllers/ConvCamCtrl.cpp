/*
 * Computes the view of a conversation from two participants and a weighted shot record, then hands
 * position, target, field of view and near clip to the camera layer. SetConvShot works out and
 * checks a framing, may request a camera type change, and stores the shot as a cut or as a blend
 * from m_Previous to m_Current. On later frames Update refreshes the participants, and CalcShot,
 * CalcDesiredPositions and CalcActualPositions turn the shot into base points, an ideal view and a
 * collision-corrected view. m_vecCamera and m_vecTarget carry the last result into the next
 * frame's tests and smoothing.
 */
#include "game/camera/controllers/ConvCamCtrl.h"

#include <algorithm>
#include <cmath>

#include "base/Maths.h"
#include "base/Trace.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/camera/controllers/ShotBlend.h"
#include "game/collision/ColModel.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/world/CollisionQuery.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

ConvCamCtrl* g_pConvCam = nullptr;

namespace {

constexpr float kConvPi = 3.14159265f;
// Buildings, vehicles and objects; with dummies for the frame's own tests.
constexpr int kConvCheckFlags = 11;
constexpr int kConvPushFlags = 27;
constexpr int kConvMaxContacts = 32;
constexpr int kConvMaxShotsTried = 10;
constexpr int kConvGroupSlots = 10;

// Falls back to the default record while no cinematic tuning is loaded, so callers can use the
// reference without a check.
const CinematicButes& ConvTuning() {
    if (CinematicButes::s_pCinematicButes != nullptr) return *CinematicButes::s_pCinematicButes;
    return DefaultShot<CinematicButes>();
}

// A zero vector comes back unchanged instead of being divided by its zero length, so pushes built
// from it simply add nothing.
CVector ConvNormal(const CVector& v) {
    CVector n = v;
    if (n.Magnitude() > 0.0f) n.Normalize();
    return n;
}

// a blended towards b by h in x and y and by v in z.
CVector ConvFollow(const CVector& a, const CVector& b, float h, float v) {
    return CVector(a.x + (b.x - a.x) * h, a.y + (b.y - a.y) * h, a.z + (b.z - a.z) * v);
}

// f is not clamped: 0 gives a, 1 gives b, and a value outside that range goes past the end points.
CVector ConvMix(const CVector& a, const CVector& b, float f) { return a * (1.0f - f) + b * f; }

// Blending the record with both weights 0 clears its numeric fields, whatever Reset put there. The
// drift offset needs this, because it is added on top of a shot and must start out adding nothing.
std::unique_ptr<CinematicShotButes> ConvZeroShot() {
    auto shot = std::make_unique<CinematicShotButes>();
    shot->Reset();
    ConvCamCtrl::BlendShots(*shot, *shot, *shot, 0.0f, 0.0f);
    return shot;
}

// The participants take no part in the frame's world tests while it lives.
class ConvParticipantsOutOfTests {
public:
    ConvParticipantsOutOfTests(CEntity* first, CEntity* second) {
        CEntity* const entities[2] = {first, second};
        for (int i = 0; i < 2; ++i) {
            CEntity* e = entities[i];
            // If both participants are the same entity it must be handled once. A second pass
            // would save the flag already turned off here, and the destructor would then leave the
            // entity without collision.
            if (e == nullptr || (i == 1 && e == first)) continue;
            m_pEntity[i] = e;
            m_bUsed[i] = e->GetFlag(EF_USES_COLLISION);
            e->SetFlag(EF_USES_COLLISION, false);
        }
    }
    ~ConvParticipantsOutOfTests() {
        for (int i = 0; i < 2; ++i)
            if (m_pEntity[i] != nullptr) m_pEntity[i]->SetFlag(EF_USES_COLLISION, m_bUsed[i]);
    }
    ConvParticipantsOutOfTests(const ConvParticipantsOutOfTests&) = delete;
    ConvParticipantsOutOfTests& operator=(const ConvParticipantsOutOfTests&) = delete;

private:
    CEntity* m_pEntity[2] = {nullptr, nullptr};
    bool m_bUsed[2] = {false, false};
};

}  // namespace

// ---------------------------------------------------------------- ConvCamState

ConvCamState::ConvCamState() = default;
ConvCamState::~ConvCamState() = default;

// A null participant keeps its last stored positions. The head starts out equal to the root and is
// replaced only for a ped whose "Head" joint is found, so for anything else the head weights have
// no effect.
void ConvCamState::CalcEntityPositions() {
    for (int i = 0; i < 2; ++i) {
        CEntity* e = m_pEntity[i];
        if (e == nullptr) continue;
        m_vecRoot[i] = m_vecHead[i] = e->GetPosition();
        m_vecForward[i] = e->GetForwardVector();
        if (e->GetType() == ENTITY_TYPE_PED) {
            CVector head;
            if (camlink::NamedJointPosition(*e, "Head", &head)) m_vecHead[i] = head;
        }
    }
}

// Fixes the anchor that the follow factors measure from. It copies the stored positions, so
// CalcEntityPositions has to run first.
void ConvCamState::SaveOriginalEntityPositions() {
    for (int i = 0; i < 2; ++i) {
        m_vecOrigRoot[i] = m_vecRoot[i];
        m_vecOrigHead[i] = m_vecHead[i];
        m_vecOrigForward[i] = m_vecForward[i];
    }
}

void ConvCamState::TakeFraming(const ConvCamState& other) {
    for (int i = 0; i < 2; ++i) {
        m_pEntity[i] = other.m_pEntity[i];
        m_vecRoot[i] = other.m_vecRoot[i];
        m_vecHead[i] = other.m_vecHead[i];
        m_vecOrigRoot[i] = other.m_vecOrigRoot[i];
        m_vecOrigHead[i] = other.m_vecOrigHead[i];
        m_vecForward[i] = other.m_vecForward[i];
        m_vecOrigForward[i] = other.m_vecOrigForward[i];
    }
}

// Takes a copy, so a framing does not depend on a tuning record that a reload may remove. The shot
// is passed as both inputs, so fields taken whole from the second record also come from it.
void ConvCamState::SetShotCopy(const CinematicShotButes& shot) {
    if (m_pShot == nullptr) m_pShot = ConvZeroShot();
    ConvCamCtrl::BlendShots(*m_pShot, shot, shot, 1.0f, 0.0f);
}

// The point of participant i that the shot looks at: weight 0 is the root, 1 the head, and values
// between lie on the line joining them.
CVector ConvCamState::Focus(int i, const CinematicShotButes& shot) const {
    const float w = i == 0 ? shot.m_fHeadWeight0 : shot.m_fHeadWeight1;
    return ConvMix(m_vecRoot[i], m_vecHead[i], w);
}

CVector ConvCamState::OriginalFocus(int i, const CinematicShotButes& shot) const {
    const float w = i == 0 ? shot.m_fHeadWeight0 : shot.m_fHeadWeight1;
    return ConvMix(m_vecOrigRoot[i], m_vecOrigHead[i], w);
}

// For each participant a point is placed between where it stood at the request and where it is
// now: follow 0 stays put, 1 tracks fully, with height handled separately. The balances then pick
// a place between the two participants. With full follow, participants at x = 0 and x = 4 and a
// camera balance of 0.25, the base camera lies at x = 1.
void ConvCamState::CalcBaseCamTar(CVector& camera, CVector& target, const CinematicShotButes& s) const {
    CVector c[2], t[2], f[2], o[2];
    for (int i = 0; i < 2; ++i) {
        f[i] = Focus(i, s);
        o[i] = OriginalFocus(i, s);
        c[i] = ConvFollow(o[i], f[i], s.m_fCameraHorizontalFollow, s.m_fCameraVerticalFollow);
        t[i] = ConvFollow(o[i], f[i], s.m_fTargetHorizontalFollow, s.m_fTargetVerticalFollow);
    }
    camera = ConvMix(c[0], c[1], s.m_fCameraBalance);
    target = ConvMix(t[0], t[1], s.m_fTargetBalance);
    if (s.m_fFrontWeight == 0.0f) return;
    CVector x[2], y[2];
    // The front point lies 0.5 units ahead of each focus along its forward vector. It uses the
    // target's balance and follow factors, yet only the camera is drawn towards it; the target is
    // already final.
    for (int i = 0; i < 2; ++i) {
        x[i] = f[i] + m_vecForward[i] * 0.5f;
        y[i] = o[i] + m_vecOrigForward[i] * 0.5f;
    }
    const CVector front = ConvFollow(ConvMix(y[0], y[1], s.m_fTargetBalance), ConvMix(x[0], x[1], s.m_fTargetBalance),
                                     s.m_fTargetHorizontalFollow, s.m_fTargetVerticalFollow);
    camera = ConvMix(camera, front, s.m_fFrontWeight);
}

// ---------------------------------------------------------------- ConvCamCtrl

ConvCamCtrl::ConvCamCtrl() : m_pDriftOffset(ConvZeroShot()), m_pWorkingShot(ConvZeroShot()) {
    g_pConvCam = this;
    GlobalButes::RegisterCB(&ConvCamCtrl::ReloadButeCB, this);
}

ConvCamCtrl::~ConvCamCtrl() {
    // Must match the registration in the constructor, both function and data pointer; otherwise a
    // later reload would write through a pointer to a destroyed object.
    GlobalButes::UnRegisterCB(&ConvCamCtrl::ReloadButeCB, this);
    // The global is cleared only if it still refers to this object, so destroying an older
    // controller does not unhook a newer one.
    if (g_pConvCam == this) g_pConvCam = nullptr;
}

void ConvCamCtrl::ReloadButeCB(void* data) {
    auto* self = static_cast<ConvCamCtrl*>(data);
    self->m_pDriftRate = nullptr;
    self->m_pShotGroup = nullptr;
    self->m_pCurrentShot = nullptr;
}

void ConvCamCtrl::BlendShots(CinematicShotButes& out, const CinematicShotButes& a, const CinematicShotButes& b,
                             float wa, float wb) {
    BlendShotRecords(out, a, b, wa, wb, WholeFieldsFrom::Second);
}

const CinematicShotGroupButes* ConvCamCtrl::HelperGetShotGroup(const char* name) {
    if (name == nullptr) return nullptr;
    ActionTreeName path[3] = {ActionTreeName("Cinematic"), ActionTreeName("ShotGroups"), ActionTreeName(name)};
    return static_cast<const CinematicShotGroupButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), CinematicShotGroupButes::m_MembersClassName));
}

// An empty name counts as no shot. ValidateWithGroup relies on this, since an unfilled group slot
// then ends its search.
const CinematicShotButes* ConvCamCtrl::HelperGetShot(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    ActionTreeName path[3] = {ActionTreeName("Cinematic"), ActionTreeName("Shots"), ActionTreeName(name)};
    return static_cast<const CinematicShotButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, path), CinematicShotButes::m_MembersClassName));
}

const CinematicShotButes* ConvCamCtrl::HelperGetShotFromGroup(const CinematicShotGroupButes* group, int i) {
    if (group == nullptr || i < 0 || i >= kConvGroupSlots) return nullptr;
    return HelperGetShot(group->m_sShots[i].GetString());
}

bool ConvCamCtrl::IsActive() const {
    if (camlink::CurrentType() == CAMERA_CONVERSATION) return true;
    return camlink::Blending() && camlink::BlendSideType(1) == CAMERA_CONVERSATION;
}

// Starts from the view now in use, so the first sight tests and push smoothing in
// CalcActualPositions work from there and not from positions left by an earlier conversation.
void ConvCamCtrl::Switch() {
    m_vecCamera = camlink::Position();
    m_vecTarget = camlink::LookAtPoint();
    m_bCheckCollision = true;
}

void ConvCamCtrl::CalcDesiredPositions(CVector& camera, CVector& target, const CVector& baseCamera,
                                       const CVector& baseTarget, const CinematicShotButes& shot) {
    // The base camera supplies only a direction and a distance; the final camera is set back from
    // the offset target. With base points 3 apart, an extra distance of 1, d = (0, 1, 0), no
    // offsets and the target at (0, 3, 0), the camera lands at (0, -1, 0). The 0.001 minimum keeps
    // a large negative extra distance from putting the camera on or beyond the target.
    const CVector between = baseTarget - baseCamera;
    const float distance = std::max(between.Magnitude() + shot.m_fExtraDistance, 0.001f);
    const CVector along = between.Magnitude() > 0.0f ? ConvNormal(between) : CVector(0.0f, 1.0f, 0.0f);
    const CVector d = G_CalcDir(along, -shot.m_fYaw * kConvPi / 180.0f, -shot.m_fPitch * kConvPi / 180.0f);
    CVector right = CrossProduct(d, CVector(0.0f, 0.0f, 1.0f));
    // Straight up or down has no side of its own.
    right = right.Magnitude() > 0.0001f ? ConvNormal(right) : CVector(1.0f, 0.0f, 0.0f);
    const CVector up = ConvNormal(CrossProduct(right, d));
    target = baseTarget + right * shot.m_fTargetSideOffset + up * shot.m_fTargetUpOffset;
    camera = target - d * distance;
}

bool ConvCamCtrl::IsCameraPositionOK(const CVector& cameraIn, const CVector& targetIn) {
    const float r = ConvTuning().m_fClearanceRadius;
    const CVector d = ConvNormal(targetIn - cameraIn);
    const CVector s = CrossProduct(d, CVector(0.0f, 0.0f, 1.0f));
    const CVector u = CrossProduct(s, d);
    // Both ends are moved outwards by the clearance radius, then the centre line and four lines
    // shifted up, down and sideways are tested in both directions. The final sphere test is
    // therefore centred on the moved-back camera, not on cameraIn.
    const CVector camera = cameraIn - d * r;
    const CVector target = targetIn + d * r;
    const CVector shifts[5] = {CVector(), u * r, u * -r, s * r, s * -r};
    for (const CVector& shift : shifts) {
        if (!CWorld::GetIsLineOfSightClear(camera + shift, target + shift, kConvCheckFlags)) return false;
        if (!CWorld::GetIsLineOfSightClear(target + shift, camera + shift, kConvCheckFlags)) return false;
    }
    return CWorld::TestSphereAgainstWorld(camera, r, nullptr, kConvCheckFlags) == nullptr;
}

const CinematicShotButes* ConvCamCtrl::ValidateShot(ConvCamState& state, const CinematicShotButes* shot,
                                                    bool failIfBlocked) const {
    return ValidateWithGroup(state, shot, m_pShotGroup, failIfBlocked);
}

const CinematicShotButes* ConvCamCtrl::ValidateWithGroup(ConvCamState& state, const CinematicShotButes* shot,
                                                         const CinematicShotGroupButes* group,
                                                         bool failIfBlocked) const {
    if (shot == nullptr) return nullptr;
    // Each candidate is measured with its own weights, follow factors and offsets against the same
    // participant positions, so state must already hold valid positions. The test does not change
    // it.
    auto passes = [&state](const CinematicShotButes& candidate) {
        CVector baseCamera, baseTarget, camera, target;
        state.CalcBaseCamTar(baseCamera, baseTarget, candidate);
        CalcDesiredPositions(camera, target, baseCamera, baseTarget, candidate);
        return IsCameraPositionOK(camera, target);
    };
    if (passes(*shot)) return shot;
    // The requested shot counts as the first try, so at most nine group slots are tested after it.
    int tried = 1;
    for (int slot = 0; slot < kConvGroupSlots && tried < kConvMaxShotsTried; ++slot) {
        const CinematicShotButes* other = HelperGetShotFromGroup(group, slot);
        // The first slot without a usable shot ends the search, so shots placed after a gap are
        // not considered.
        if (other == nullptr) break;
        ++tried;
        if (passes(*other)) return other;
    }
    return failIfBlocked ? nullptr : shot;
}

float ConvCamCtrl::CalcFactor() const {
    if (m_BlendMs <= 0) return 1.0f;
    // Subtracting as unsigned keeps the elapsed time right when the millisecond clock wraps. The
    // signed cast turns a start later than now into a negative value, which the clamp makes 0.
    const float elapsed = float(int32_t(camlink::Now() - uint32_t(m_BlendStart)));
    float f = std::clamp(elapsed / float(m_BlendMs), 0.0f, 1.0f);
    if (m_bSmooth) {
        // Eases in and out along half a sine wave: 0.25 becomes about 0.146, 0.5 stays 0.5 and
        // 0.75 becomes about 0.854. The snapping below gives exact end values, and CalcShot needs
        // a full 1 to end the blend.
        f = 0.5f * (1.0f + std::sin(kConvPi * (f - 0.5f)));
        if (f < 0.000001f) f = 0.0f;
        if (f >= 0.99999f) f = 1.0f;
    }
    return f;
}

void ConvCamCtrl::CalcShot(CVector& camera, CVector& target, CinematicShotButes& working) {
    const bool sidesReady = m_Previous.m_pShot != nullptr && m_Current.m_pShot != nullptr;
    if (m_BlendMs != 0 && sidesReady) {
        const float f = CalcFactor();
        if (f >= 1.0f) {
            // A finished blend clears its length and falls through to the plain path, so this
            // frame already shows the new shot alone.
            m_BlendMs = 0;
        } else {
            BlendShots(working, *m_Previous.m_pShot, *m_Current.m_pShot, 1.0f - f, f);
            BlendShots(working, working, *m_pDriftOffset, 1.0f, 1.0f);
            // Each side's base points come from its own shot and participants and are mixed
            // afterwards, which lets a blend run between different pairs. Update refreshes only
            // m_Current, so the previous side stays where it was when the blend was requested.
            CVector camera0, target0, camera1, target1;
            m_Previous.CalcBaseCamTar(camera0, target0, *m_Previous.m_pShot);
            m_Current.CalcBaseCamTar(camera1, target1, *m_Current.m_pShot);
            camera = ConvMix(camera0, camera1, f);
            target = ConvMix(target0, target1, f);
            return;
        }
    }
    if (m_Current.m_pShot != nullptr) BlendShots(working, *m_Current.m_pShot, *m_pDriftOffset, 1.0f, 1.0f);
    else BlendShots(working, *m_pDriftOffset, *m_pDriftOffset, 1.0f, 0.0f);
    m_Current.CalcBaseCamTar(camera, target, working);
}

void ConvCamCtrl::CalcActualPositions(const CVector& desiredCamera, const CVector& desiredTarget) {
    const CinematicButes& tuning = ConvTuning();
    // Held for the whole function, so the sight lines and the sphere query below do not hit the
    // two people being filmed. The destructor restores their flags on return.
    const ConvParticipantsOutOfTests guard(m_Current.m_pEntity[0], m_Current.m_pEntity[1]);
    CVector p = desiredCamera;
    CColPoint hit;
    CEntity* entity = nullptr;
    // m_vecTarget is still the previous frame's target here. On a hit the camera is placed 0.1
    // units from the obstacle on the target's side, which keeps the view in front of it.
    if (m_bCheckCollision && CWorld::ProcessLineOfSight(m_vecTarget, p, hit, entity, kConvPushFlags))
        p = hit.m_point + ConvNormal(m_vecTarget - p) * 0.1f;
    // The second test follows the camera's own path from its last position, so it cannot pass
    // through a wall between two frames.
    if (CWorld::ProcessLineOfSight(m_vecCamera, p, hit, entity, kConvPushFlags))
        p = hit.m_point + ConvNormal(m_vecCamera - p) * 0.0001f;

    CColPoint contacts[kConvMaxContacts];
    SphereCollisionQuery query(p, tuning.m_fClearanceRadius, kConvPushFlags, contacts, kConvMaxContacts);
    const int count = query.Process();
    for (int i = 0; i < count; ++i) {
        const CColPoint& c = contacts[i];
        // Written as a negated comparison so that a NaN depth is skipped along with negative ones.
        if (!(c.m_depth >= 0.0f)) continue;
        p += ConvNormal(p - c.m_point) * c.m_depth;
        // A ceiling pushes down only; anything else also lifts the camera.
        if (c.m_normal.z > -0.75f)
            p.z += c.m_depth * tuning.m_fLiftFactor + (desiredCamera.z - p.z) * tuning.m_fHeightPull;
    }
    // Only a frame with contacts is smoothed. With a smoothing value of 0.25 the camera goes a
    // quarter of the way from its last position to the pushed one, which damps jitter against
    // walls.
    if (count > 0) p = p * tuning.m_fPushSmoothing + m_vecCamera * (1.0f - tuning.m_fPushSmoothing);
    m_vecCamera = p;
    // Stored last because the first sight test above needs the old target. The target itself is
    // neither pushed nor smoothed.
    m_vecTarget = desiredTarget;
}

void ConvCamCtrl::Update() {
    // Without both participants nothing is handed over. SetConvShot uses this by clearing them
    // when it leaves the conversation.
    if (!m_Current.HasBoth()) return;
    if (m_pDriftRate != nullptr)
        BlendShots(*m_pDriftOffset, *m_pDriftOffset, *m_pDriftRate, 1.0f, camlink::FrameStep() / 30.0f);
    // Has to come before CalcShot, which reads the stored positions rather than the entities.
    m_Current.CalcEntityPositions();
    CVector baseCamera, baseTarget, camera, target;
    CalcShot(baseCamera, baseTarget, *m_pWorkingShot);
    CalcDesiredPositions(camera, target, baseCamera, baseTarget, *m_pWorkingShot);
    CalcActualPositions(camera, target);
    camlink::Hand(m_vecCamera, m_vecTarget, CVector(), CVector());
    camlink::SetFOV(m_pWorkingShot->m_fFov);
    camlink::SetNearClip(0.25f);
}

bool ConvCamCtrl::SetConvShot(const ConvCamParams& p, bool switchCamera, bool resetOnLeave, bool failIfBlocked) {
    // A drift request changes only the rate, and a null shot stops further drift while keeping the
    // offset built up so far. Since a new shot clears both, a drift must be requested after its
    // shot.
    if (p.m_bDrift) {
        m_pDriftRate = p.m_pShot;
        return true;
    }
    // The framing the request asks for, worked out and checked before
    // anything changes: a blocked shot leaves the camera as it was.
    ConvCamState framing;
    framing.TakeFraming(m_Current);
    const CinematicShotButes* shot = p.m_pShot;
    CEntity* const given[2] = {p.m_pEntity0, p.m_pEntity1};
    for (int i = 0; i < 2; ++i) {
        if (given[i] != nullptr) framing.m_pEntity[i] = given[i];
        // A slot that neither the request nor the current framing fills falls back to the player.
        if (shot != nullptr && framing.m_pEntity[i] == nullptr) framing.m_pEntity[i] = camlink::Player();
    }
    // Which side of the two the shot is taken from: whether the player is
    // its first entity (a reverse shot swaps them).
    MARROWFEN_TRACE("ConvCamCtrl::SetConvShot", shot != nullptr,
                    framing.m_pEntity[0] != nullptr && framing.m_pEntity[0]->IsPlayerPed());
    if (shot != nullptr && framing.HasBoth()) {
        framing.CalcEntityPositions();
        framing.SaveOriginalEntityPositions();
    }
    const CinematicShotGroupButes* group = p.m_pGroup != nullptr ? p.m_pGroup : m_pShotGroup;
    if (group == nullptr) group = HelperGetShotGroup("Conv");
    if (shot != nullptr && p.m_bCheckCollision) {
        shot = ValidateWithGroup(framing, shot, group, failIfBlocked);
        if (shot == nullptr) return false;
    }

    int32_t blendMs = p.m_BlendMs;
    const bool active = IsActive();
    if (switchCamera) {
        if (!active && p.m_pShot != nullptr) {
            m_PreviousCameraType = camlink::CurrentType();
            if (blendMs == 0) {
                camlink::RequestCamera(CAMERA_CONVERSATION, 0, true, CameraManager::CHANGE_SCRIPTED);
            } else {
                // Emptying the participants makes the snapshot below incomplete, which turns the
                // shot's own blend into a cut. The camera change then does the blending alone. The
                // new participants are not lost, as framing already holds them.
                m_Current.m_pEntity[0] = m_Current.m_pEntity[1] = nullptr;
                camlink::RequestCamera(CAMERA_CONVERSATION, blendMs, true, CameraManager::CHANGE_SCRIPTED);
            }
        } else if (active && p.m_pShot == nullptr) {
            if (camlink::Blending() && blendMs != 0) {
                camlink::RequestCamera(camlink::CurrentType(), blendMs, true, CameraManager::CHANGE_SCRIPTED);
                blendMs = 0;
            } else {
                m_Current.m_pEntity[0] = m_Current.m_pEntity[1] = nullptr;
                camlink::StopBlend();
                camlink::RequestCamera(m_PreviousCameraType, 0, resetOnLeave, CameraManager::CHANGE_SCRIPTED);
                m_PreviousCameraType = CAMERA_FOLLOW;
            }
            m_pShotGroup = nullptr;
            m_pCurrentShot = HelperGetShot("LShoulder");
        }
    }

    ConvCamState snapshot;
    const bool snapped = p.m_pShot != nullptr && blendMs != 0;
    // Must be taken before m_Current receives the new framing, because it becomes the starting
    // side of the blend.
    if (snapped) snapshot.TakeFraming(m_Current);

    if (p.m_pShot != nullptr) {
        m_Current.TakeFraming(framing);
    } else {
        for (int i = 0; i < 2; ++i)
            if (given[i] != nullptr) m_Current.m_pEntity[i] = given[i];
    }
    if (p.m_pGroup != nullptr) m_pShotGroup = p.m_pGroup;
    if (m_pShotGroup == nullptr) m_pShotGroup = HelperGetShotGroup("Conv");

    m_pCurrentShot = p.m_pShot;
    // A request without a shot ends here and returns false, even though the camera switch,
    // participants and group above have been dealt with.
    if (shot == nullptr) return false;
    if (snapped && !snapshot.HasBoth()) blendMs = 0;

    if (blendMs == 0) {
        m_Current.SetShotCopy(*shot);
        CVector baseCamera, baseTarget;
        m_Current.CalcBaseCamTar(baseCamera, baseTarget, *m_Current.m_pShot);
        // A cut also moves the stored camera and target. Otherwise the next sight test would run
        // from the old view to the new one and could stop the camera at a wall between them.
        CalcDesiredPositions(m_vecCamera, m_vecTarget, baseCamera, baseTarget, *m_Current.m_pShot);
    } else {
        // From what is on screen now to the new shot.
        m_Previous.SetShotCopy(*m_pWorkingShot);
        m_Current.SetShotCopy(*shot);
        m_Previous.TakeFraming(snapshot);
        m_bSmooth = p.m_bSmooth;
    }
    // Weights of 0 clear the drift. In a blend the drift seen so far is not lost, since the
    // previous side was copied from the working shot, which includes it.
    BlendShots(*m_pDriftOffset, *m_pDriftOffset, *m_pDriftOffset, 0.0f, 0.0f);
    m_BlendStart = int32_t(camlink::Now());
    m_BlendMs = blendMs;
    m_pDriftRate = nullptr;
    m_bCheckCollision = p.m_bCheckCollision;
    // Runs at once so that the new shot is already in place this frame, without waiting for the
    // next regular update.
    if (IsActive()) Update();
    return true;
}
