/*
 * Opens, closes and swings door props, and keeps their collision, leaf pose and glow in step with
 * their state. OpenDoor and CloseDoor flip the kOpen flag and play the door tree's opening or
 * closing node. A ped walking into a door instead gives a push from 0 to 1, which StartParametric,
 * PushOpen and StepPushed apply in that order. The push lives in m_fParametricTime, and
 * m_fProgress is the speed at which HandleDoors runs it back to 0, frame by frame.
 */
#include "game/weapons/PropDoor.h"

#include <algorithm>
#include <cmath>

#include "base/Matrix.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "game/anim/AnimRenObj.h"
#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/ScriptEvents.h"
#include "game/effects/GlobalEffects.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/DoorLinks.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropMarkers.h"
#include "game/world/TempColModels.h"

namespace PropDoor {

namespace {

constexpr float kPi = 3.1415927f;
// A parked vehicle farther than this from a closing door is never in its way.
constexpr float kClearReach = 5.0f;
// Shrinks a vehicle's collision spheres a little, so that one barely grazing the door does not
// count: a 0.40 m sphere is tested as 0.38 m.
constexpr float kClearSphereScale = 0.95f;
constexpr float kDoorGlowSize = 0.93f;

const CPAnimModelInfo* Info(const CPropAnim& prop) { return CModelInfo::GetPAnimModelInfo(prop.m_nModelIndex); }

// Without a secondary collision model a door has no open shape, so OpenDoor, CloseDoor and
// HandleDoors switch its collision off while it is open; with one, they leave the flags alone.
bool HasSecondaryModel(const CPropAnim& door) {
    const CPAnimModelInfo* info = Info(door);
    return info != nullptr && info->GetSecondaryColModel() != nullptr;
}

bool IsPlaying(CPropAnim& door, const char* name) {
    door.PreActionTreeUsage();
    return door.m_ActionController.IsPlaying(name, true, true);
}

ActionNode* FindNode(const char* path) { return ActionNode::Find(path, nullptr); }

CVector Flat(CVector v) {
    v.z = 0.0f;
    const float length = v.Magnitude();
    return length > 0.0f ? v * (1.0f / length) : CVector();
}

float Dot(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Rounding can bring the dot product of two unit vectors just over 1, where acos gives NaN; the
// clamp makes that an angle of 0.
float SafeAcos(float c) { return std::acos(std::clamp(c, -1.0f, 1.0f)); }

// The hinge: the first bone of the door's skeleton, else its origin.
CVector Hinge(const CPropAnim& door) {
    const AM_RenObj* object = door.m_pAnimInstance;
    const CMatrix* bone = object != nullptr ? object->GetJointMatrix(1) : nullptr;
    return bone != nullptr ? CVector(bone->pos.x, bone->pos.y, bone->pos.z) : door.GetPosition();
}

// The leaf posed where its tree now holds it, joints and all: a pushed or
// swinging door skips the prop's own animation step.
void Pose(CPropAnim& door) {
    door.UpdateAnim();
    door.UpdateAnimPreRender();
}

}  // namespace

bool IsDoorOrGate(const CPropAnim& prop) {
    const CPAnimModelInfo* info = Info(prop);
    return info != nullptr && (info->IsDoor() || info->IsGate());
}

// Reads one flag for the pair: SetCollision writes both with the same value, so they agree as long
// as changes go through it.
bool GetCollision(const CPropAnim& door) { return door.GetFlag(EF_USES_COLLISION); }

void SetCollision(CPropAnim& door, bool on) {
    door.SetFlag(EF_USES_COLLISION, on);
    door.SetFlag(8, on);
}

float ParametricTime(const CPropAnim& door) { return door.m_fParametricTime; }

// Compares the hinge joint's right axis with the door's own, both flattened to the ground plane.
// The angle is unsigned, so a leaf swung 30 degrees either way reads 30.
float LeafAngle(const CPropAnim& door) {
    const AM_RenObj* object = door.m_pAnimInstance;
    const CMatrix* hinge = object != nullptr ? object->GetJointMatrix(1) : nullptr;
    if (hinge == nullptr) return 0.0f;
    CVector leaf(hinge->right.x, hinge->right.y, 0.0f), shut = door.GetRightVector();
    shut.z = 0.0f;
    leaf.Normalize();
    shut.Normalize();
    return SafeAcos(Dot(leaf, shut)) * 180.0f / kPi;
}

float GetDoorWidth(const CPropAnim& door) {
    const CPAnimModelInfo* info = Info(door);
    const CColModel* model = info != nullptr ? info->GetColModel() : nullptr;
    return model != nullptr ? model->m_boundingBox.m_max.x - model->m_boundingBox.m_min.x : 0.0f;
}

float CalculateParametricValue(CPropAnim& door, CEntity* ped) {
    if (ped == nullptr || door.m_pQvlObject == nullptr) return 0.0f;
    const CPAnimModelInfo* info = Info(door);
    CVector hinge = Hinge(door);
    const float width = GetDoorWidth(door);
    // A door with this shared secondary model counts as mirrored: its leaf runs the other way from
    // the hinge, so right is negated and the side offset changes sign.
    const bool mirrored = info != nullptr && info->GetSecondaryColModel() == &CTempColModels::ms_colModelSecondaryProp1;
    const CVector at = ped->GetPosition();
    if (at.z >= hinge.z + width) return 0.0f;
    hinge.z = at.z;
    CVector right = door.GetRightVector();
    if (mirrored) right = right * -1.0f;
    right.Normalize();
    const CVector centre = hinge + right * (0.5f * width);
    const float reach = (at - centre).Magnitude();
    const float pedRadius = CTempColModels::ms_PedSphereRadius;
    if (reach >= width + pedRadius) return 0.0f;
    CVector u = at - hinge;
    u.Normalize();
    CVector forward = door.GetForwardVector();
    forward.Normalize();
    // Perpendicular to the hinge-to-ped direction. An offset of the ped's radius plus 0.3 leans
    // the vector towards the open side, so the leaf clears the ped's body and not just its centre.
    CVector side = CrossProduct(u, CVector(0.0f, 0.0f, 1.0f));
    side.Normalize();
    side = side * (mirrored ? 0.3f + pedRadius : -(0.3f + pedRadius));
    CVector v = u * reach + side;
    v.Normalize();
    const float a = std::fabs(SafeAcos(Dot(v, right)));
    const float b = std::fabs(SafeAcos(Dot(v, forward)));
    if (b > kPushLimit) return 0.0f;
    const float value = std::min(a / kPushLimit, 1.0f);

    // The player walking into a door that leads elsewhere takes it.
    const IDoorLinks& links = DoorLinks();
    if (links.IsPlayer(ped) && door.GetPropFlag(PropFlag::kAreaTransition) && links.TakeTransition(&door) &&
        !links.PlaysPropAction(ped)) {
        links.UseDoor(ped, &door, "Outside", FindNode(kPedUseDoorPath));
    }
    return value;
}

// A null ped gives false; without a door, an objective or a target there is nothing to weigh and
// the answer is true. Otherwise both positions are projected on the door's forward axis, and
// matching signs refuse the door: target 0.8 and ped 0.5 share a side, while 0.8 and -0.5 have the
// door between them.
bool OpenDoorForObjective(const CPropAnim* door, const CEntity* ped) {
    if (door == nullptr || ped == nullptr) return ped != nullptr;
    CEntity* target = nullptr;
    if (!DoorLinks().CurrentObjective(ped, &target) || target == nullptr) return true;
    const CVector f = Flat(door->GetForwardVector());
    const float t = Dot(Flat(target->GetPosition() - door->GetPosition()), f);
    const float p = Dot(Flat(ped->GetPosition() - door->GetPosition()), f);
    return !((t > 0.0f && p > 0.0f) || (t < 0.0f && p < 0.0f));
}

bool IsFacingDoor(const CPropAnim& door, const CEntity& ped, const CVector& triggerAt, bool& facesTrigger) {
    const CVector f = Flat(ped.GetForwardVector());
    CVector centre = door.GetBoundCentre();
    centre.z = door.GetPosition().z;
    facesTrigger = Dot(f, Flat(triggerAt - ped.GetPosition())) >= 0.75f;
    return Dot(f, Flat(centre - ped.GetPosition())) >= 0.75f;
}

void StartParametric(CPropAnim& door) {
    if (IsPlaying(door, "OpenParametric")) return;
    if (!door.GetPropFlag(PropFlag::kOpen)) door.SetPropFlag(PropFlag::kPushOpened, true);
    door.PlayNode(kParametricPath);
}

void PushOpen(CPropAnim& door, float value) {
    // A weaker push leaves the swing alone, while an equal or stronger one also resets the closing
    // speed: with the leaf at 0.6, a push of 0.4 changes nothing and one of 0.6 holds it there.
    if (door.m_fParametricTime > value) return;
    door.m_fParametricTime = value;
    door.m_fProgress = 0.0f;
}

void StepPushed(CPropAnim& door, float seconds) {
    door.PreActionTreeUsage();
    door.m_ActionController.Update(seconds);
    Pose(door);
}

// False means the door was open already or the ped may not open it; a null ped skips that second
// check. The flags change before the script event goes out, so a listener reading the prop sees it
// open.
bool OpenDoor(CPropAnim& door, bool value, CEntity* ped, bool immediate) {
    if (door.GetPropFlag(PropFlag::kOpen)) return false;
    if (ped != nullptr && !Doors::PedMayOpen(ped, &door)) return false;
    if (IsPlaying(door, "Opening")) return true;
    ActionNode* node = FindNode(immediate ? kOpenImmediatePath : kOpenPath);
    if (node == nullptr) return true;
    if (immediate) door.m_fParametricTime = 1.0f;
    if (!HasSecondaryModel(door)) SetCollision(door, false);
    door.SetPropFlag(PropFlag::kDoorOpenedBy, value);
    door.SetPropFlag(PropFlag::kDoorOpenedBy2, value);
    door.SetPropFlag(PropFlag::kOpen, true);
    ScriptEvents().OnPropEvent(&door, IScriptEvents::PropEvent::DoorOpened);
    door.PlayNode(immediate ? kOpenImmediatePath : kOpenPath);
    if (immediate) door.UpdateAnim();
    return true;
}

// Which lock counts depends on who closes: kLocked stops the player, kLockedToPeds stops other
// peds, and a null ped passes both. A door that is not open gives false.
bool CloseDoor(CPropAnim& door, CEntity* ped) {
    if (!door.GetPropFlag(PropFlag::kOpen)) return false;
    if (ped != nullptr) {
        const bool player = DoorLinks().IsPlayer(ped);
        if (player && door.GetPropFlag(PropFlag::kLocked)) return false;
        if (!player && door.GetPropFlag(PropFlag::kLockedToPeds)) return false;
    }
    if (IsPlaying(door, "Closing")) return true;
    ActionNode* node = FindNode(kClosePath);
    if (node == nullptr) return true;
    if (!HasSecondaryModel(door)) {
        SetCollision(door, true);
        RemoveOffendingCollidingObjects(door);
    }
    door.SetPropFlag(PropFlag::kDoorOpenedBy, false);
    door.SetPropFlag(PropFlag::kDoorOpenedBy2, false);
    door.SetPropFlag(PropFlag::kOpen, false);
    ScriptEvents().OnPropEvent(&door, IScriptEvents::PropEvent::DoorClosed);
    door.PlayNode(kClosePath);
    return true;
}

void HandleDoors(CPropAnim& door) {
    if (!HasSecondaryModel(door)) SetCollision(door, !door.GetPropFlag(PropFlag::kOpen));
    if (IsPlaying(door, "OpenParametric")) {
        const float seconds = CTimer::ms_fTimeStep / 50.0f;
        // The speed is applied before it grows, so the first frame after a push moves nothing.
        // With a timestep of 1 (0.02 s) frame n takes off 0.0015 x (n - 1), and a fully pushed
        // door reaches 0 in the 38th frame, after about 0.76 s.
        door.m_fParametricTime -= door.m_fProgress * seconds;
        door.m_fProgress += kSwingShutGain;
        if (door.GetPropFlag(PropFlag::kLocked)) Doors::GetInstance().NeedsCollisionForPlayer(&door);
        // The last step usually overshoots, so the time is set to exactly 0, and posing right
        // after the node change shows the leaf shut in this same frame.
        if (door.m_fParametricTime <= 0.0f) {
            door.m_fParametricTime = 0.0f;
            if (door.GetPropFlag(PropFlag::kOpen)) GameAudio().PlaySoundAt("SCDOOR_Close", door.GetPosition());
            door.PlayNode(kCloseImmediatePath);
            Pose(door);
        } else {
            if (door.GetPropFlag(PropFlag::kAreaTransition)) {
                if (CEntity* player = DoorLinks().Player()) Doors::GetInstance().AddParaDoor(player, &door);
            }
            Doors::GetInstance().NeedsCollisionOffForPeds(&door);
            // A door nobody pushes this frame is stepped here, or its leaf
            // would hold where the last push left it and snap shut at the
            // end; a pushed one takes its step with the push.
            if (!Doors::GetInstance().IsPushed(&door)) StepPushed(door, seconds);
        }
    }
    HandleDoorEffects(door);
}

// m_nLeadsOutside caches the colour choice: -1 is not known yet, 0 is no and 1 is yes. While it is
// -1 the door glows in the ordinary colour.
void HandleDoorEffects(CPropAnim& door) {
    const IDoorLinks& links = DoorLinks();
    if (door.GetPropFlag(PropFlag::kLocked) || door.GetPropFlag(PropFlag::kOpen)) return;
    if (MI_HALLWIND >= 0 && door.m_nModelIndex == MI_HALLWIND) return;
    if (!PropMarkers::MarkerShows(door)) return;
    if (door.m_nLeadsOutside == -1) {
        // A door inside that leads out glows green; an unknown area is asked
        // again next time.
        if (links.IsDoorTransition(&door) && !CGameState::IsOutSide(CGameState::currArea)) {
            const int area = links.TransitionArea(&door);
            if (area != -1) door.m_nLeadsOutside = CGameState::IsOutSide(area) ? 1 : 0;
        } else {
            door.m_nLeadsOutside = 0;
        }
    }
    const CRGBA colour = door.m_nLeadsOutside == 1 ? kDoorColourOutside : kDoorColour;
    PropMarkers::AddSocketBeam(door, colour, kDoorGlowSize, 0.0f, PropMarkers::kDoorTexture, true);
}

// Works in the door's own space, where its bounds are an axis-aligned box, and carries the
// vehicle's spheres there. Distance and bounding sphere weed out vehicles before the single
// collision spheres are tried; a vehicle whose model has no such spheres stays.
void RemoveOffendingCollidingObjects(CPropAnim& door) {
    if (!IsDoorOrGate(door) || (MI_GARAGEDOOR >= 0 && door.m_nModelIndex == MI_GARAGEDOOR)) return;
    const CPAnimModelInfo* info = Info(door);
    const CColModel* doorModel = info != nullptr ? info->GetColModel() : nullptr;
    if (doorModel == nullptr) return;
    CMatrix doorMatrix;
    door.GetTransform(&doorMatrix);
    const CMatrix toDoor = Invert(doorMatrix);
    const CBox& box = doorModel->m_boundingBox;
    const IDoorLinks& links = DoorLinks();
    for (int slot = 0; slot < links.VehicleSlots(); ++slot) {
        CEntity* vehicle = links.ParkedVehicle(slot);
        if (vehicle == nullptr) continue;
        if ((vehicle->GetPosition() - door.GetPosition()).MagnitudeSqr() >= kClearReach * kClearReach) continue;
        const CColModel* model = vehicle->GetColModel();
        if (model == nullptr) continue;
        CMatrix vehicleMatrix;
        vehicle->GetTransform(&vehicleMatrix);
        const CMatrix inDoor = toDoor * vehicleMatrix;
        auto overlaps = [&](const CSphere& s, float scale) {
            CVector centre;
            centre.FastTransformPoint(&s.m_center, &inDoor);
            CSphere moved;
            moved.Set(s.GetRadius() * scale, centre);
            return CCollision::TestSphereBox(moved, box.m_min, box.m_max);
        };
        if (!overlaps(model->m_boundingSphere, 1.0f)) continue;
        const CColData* data = model->m_pColData;
        bool hit = false;
        for (int i = 0; data != nullptr && data->m_pSpheres != nullptr && i < data->m_numSpheres && !hit; ++i) {
            hit = overlaps(data->m_pSpheres[i], kClearSphereScale);
        }
        if (!hit) continue;
        // The effect takes its place from the vehicle, so it has to come before the removal.
        GameEffects().CreateEffectAt(GlobalEffects::CarLightSmash, vehicle->GetPosition());
        links.RemoveVehicle(vehicle);
    }
}

}  // namespace PropDoor
