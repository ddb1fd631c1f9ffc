// The ped's render and animation hooks: the animation groups it keeps
// resident, its motion blur, the steps around its animation and its draw.
#include <algorithm>
#include <cmath>

#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/ClumpMotionBlur.h"
#include "engine/render/scenegraph/NrBase.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/anim/motion/MotionTrack.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/RenderVisibility.h"
#include "game/core/StreamingFocus.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/GameTime.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/weapons/Weapon.h"
#include "game/peds/Accessory.h"
#include "game/peds/AccessoryContainer.h"
#include "game/world/World.h"

namespace {

// Riding wobble: how far each group of bones may be scaled per unit of the
// vehicle's forward speed.
constexpr float fBikeNeckWobble = 0.2f;
constexpr float fBikeBodyWobble = 0.1f;
constexpr float fBikeUpperArmWobble = 0.2f;
// One set of joints that wobbles together. Only the first count entries of bones are used; the
// zeros after them are padding and must not be read as joint 0.
struct PedWobbleGroup {
    float k;
    int bones[3];
    int count;
};
constexpr PedWobbleGroup kPedWobbleGroups[] = {
    {fBikeNeckWobble, {13, 0, 0}, 1},
    {fBikeBodyWobble, {19, 27, 10}, 3},
    {fBikeUpperArmWobble, {20, 28, 0}, 2},
};

// The hierarchy the ped's render object plays; null without one.
AM_Hierarchy* PedRenderHierarchy(const CPed& ped) {
    // The const is cast away because callers add and drop group references on the hierarchy, which
    // they reach here through a const ped.
    const AM_RenObj* object = ped.m_pAnimInstance;
    if (object == nullptr || object->m_pModel == nullptr) return nullptr;
    return const_cast<AM_Hierarchy*>(object->m_pModel->m_pHierarchy);
}

// Null both without a container and when the container returns none, so callers need a single
// test.
CAccessory* PedRenderAccessory(const CPed& ped, int i) {
    return ped.m_pAccessoryContainer != nullptr ? ped.m_pAccessoryContainer->GetAccessory(i) : nullptr;
}

// Gives -1 without a weapon. Callers test for a non-negative index before comparing it with a
// model constant, so that "no weapon" never equals a constant that is negative too.
int PedRenderWeaponModel(const CPed& ped) { return ped.m_pWeapon != nullptr ? ped.m_pWeapon->GetModelIndex() : -1; }

// A uniform draw in [1 - spread, 1 + spread].
float PedRenderWobbleScale(float spread) { return 1.0f + spread * (2.0f * base::RandomReal() - 1.0f); }

// The squared ped level-of-detail distance as a factor of the default.
void PedRenderSetLodSquared(float squared) {
    // The standard is the square of 60 times the multiplier. With a multiplier of 1, a squared
    // distance of 5625 (75 by 75) gives 5625 / 3600, a factor of 1.5625. A multiplier of 0 leaves
    // the scale alone instead of dividing by zero.
    const float s = StreamingFocus().LodDistanceMultiplier();
    const float standard = 60.0f * s * 60.0f * s;
    if (standard > 0.0f) RenderVisibility().ScalePedLodDistance(squared / standard);
}

}  // namespace

// ----- Animation groups kept resident.

void CPed::AddAnimGroupReference(int group) {
    // A group of -1 marks a free slot, so a negative group must not get as far as the searches
    // below.
    if (group < 0) return;
    // A group already held is not added twice, which keeps one reference per slot. Its remaining
    // time is left as it was, not restarted.
    for (const AnimGroupRef& ref : m_aAnimGroupRefs) {
        if (ref.group == group) return;
    }
    // Takes the first free slot. When all slots are in use the request is dropped without a
    // reference being added.
    for (AnimGroupRef& ref : m_aAnimGroupRefs) {
        if (ref.group != -1) continue;
        // A reference the manager did not add is not held, so that it is
        // never dropped for someone else.
        AM_Hierarchy* hierarchy = PedRenderHierarchy(*this);
        if (hierarchy == nullptr || RV_AnimationManager::gAnimationManager.AddRefToAnimGroup(
                                            hierarchy, static_cast<unsigned int>(group)) != 0) {
            return;
        }
        ref.group = group;
        ref.secondsLeft = kAnimGroupRefSeconds;
        return;
    }
}

// The slot is freed even when the hierarchy is gone; only the call to the manager is skipped then.
void CPed::RemoveAnimGroupReference(int group) {
    if (group < 0) return;
    for (AnimGroupRef& ref : m_aAnimGroupRefs) {
        if (ref.group != group) continue;
        if (AM_Hierarchy* hierarchy = PedRenderHierarchy(*this)) {
            RV_AnimationManager::gAnimationManager.RemoveRefFromAnimGroup(hierarchy, static_cast<unsigned int>(group),
                                                                          0);
        }
        ref = AnimGroupRef{};
    }
}

// Drops every held group at once, whatever time it has left. The hierarchy is looked up once and
// may be null, in which case the slots are just cleared.
void CPed::RemoveAnimReferences() {
    AM_Hierarchy* hierarchy = PedRenderHierarchy(*this);
    for (AnimGroupRef& ref : m_aAnimGroupRefs) {
        if (ref.group == -1) continue;
        if (hierarchy != nullptr) hierarchy->RemoveRefFromAnimGroup(static_cast<unsigned int>(ref.group), 0);
        ref = AnimGroupRef{};
    }
}

void CPed::UpdateAnimGroupReferences() {
    // The time step counts fiftieths of a second, so a step of 1 takes 0.02 seconds off each
    // reference.
    const float step = CTimer::ms_fTimeStep / 50.0f;
    for (AnimGroupRef& ref : m_aAnimGroupRefs) {
        // A reference whose time is not above zero is passed over, so it does not expire here.
        if (ref.group == -1 || !(ref.secondsLeft > 0.0f)) continue;
        // Clamping to exactly 0 is what makes the equality test on the next line reliable. The
        // removal resets the slot in place and does not move the others, so the loop can go on.
        ref.secondsLeft = std::max(ref.secondsLeft - step, 0.0f);
        if (ref.secondsLeft == 0.0f) RemoveAnimGroupReference(ref.group);
    }
}

// ----- Motion blur.

void CPed::AllocateMotionBlurMemory(int frames) {
    // Blur objects are made on first use and kept, so a later call only allocates their memory
    // again. The weapon's blur is made even without a weapon and is then given a null object.
    if (m_pBodyBlur == nullptr) m_pBodyBlur = new CClumpMotionBlur;
    if (m_pWeaponBlur == nullptr) m_pWeaponBlur = new CClumpMotionBlur;
    m_pBodyBlur->AllocateMemory(this, frames, CClumpMotionBlur::kMaxBlurredNodes);
    m_pWeaponBlur->AllocateMemory(m_pWeapon != nullptr ? m_pWeapon->GetObject() : nullptr, frames, 0);
    for (int i = 0; i < 2; ++i) {
        CAccessory* accessory = PedRenderAccessory(*this, i);
        // An accessory that is missing now gets no blur here; Render makes one if it turns up
        // while the body is blurred.
        if (accessory == nullptr) continue;
        if (m_apAccessoryBlur[i] == nullptr) m_apAccessoryBlur[i] = new CClumpMotionBlur;
        m_apAccessoryBlur[i]->AllocateMemory(accessory, frames, 0);
    }
}

void CPed::DeleteMotionBlurs() {
    delete m_pBodyBlur;
    delete m_pWeaponBlur;
    // The pointers are nulled because the other blur methods take a non-null pointer as a live
    // blur, and so that a second call deletes nothing twice.
    m_pBodyBlur = m_pWeaponBlur = nullptr;
    for (CClumpMotionBlur*& blur : m_apAccessoryBlur) {
        delete blur;
        blur = nullptr;
    }
}

// Starts each blur that exists with the same timing and fades. The joint list belongs to the body,
// so the weapon and accessories get a count of 0 and null. This does not turn blurred drawing on;
// SetUseMotionBlur does.
void CPed::SetMotionBlur(float spacing, float second, int frames, float startFade, float endFade, int count,
                         int* joints) {
    // Without its memory there is nothing to start (the track allocates
    // it first).
    if (m_pBodyBlur != nullptr) m_pBodyBlur->StartMotionBlur(spacing, second, frames, startFade, endFade, count, joints);
    if (m_pWeaponBlur != nullptr) m_pWeaponBlur->StartMotionBlur(spacing, second, frames, startFade, endFade, 0, nullptr);
    for (CClumpMotionBlur* blur : m_apAccessoryBlur) {
        if (blur != nullptr) blur->StartMotionBlur(spacing, second, frames, startFade, endFade, 0, nullptr);
    }
}

// Turning blur off does not clear m_bUseMotionBlur. It only stops the blurs, and Render clears the
// flag once the body's blur returns zero or less, so the blurred path may run on after this call.
void CPed::SetUseMotionBlur(bool on) {
    if (on) {
        m_bUseMotionBlur = true;
        return;
    }
    if (m_pBodyBlur != nullptr) m_pBodyBlur->StopMotionBlur();
    if (m_pWeaponBlur != nullptr) m_pWeaponBlur->StopMotionBlur();
    for (int i = 0; i < 2; ++i) {
        if (m_apAccessoryBlur[i] != nullptr && PedRenderAccessory(*this, i) != nullptr) m_apAccessoryBlur[i]->StopMotionBlur();
    }
}

// ----- Animation steps.

// The ped's projected shadow hangs from its skeleton's third joint, raised
// with a weapon in hand; it reaches twice its bound radius (more with the
// weapon).
namespace {
ShadowCaster PedShadowCaster(const CPed& ped) {
    ShadowCaster c;
    const CMatrix* joint = ped.m_pAnimInstance != nullptr ? ped.m_pAnimInstance->GetJointMatrix(2) : nullptr;
    // Falls back to the ped's own position when there is no render object or no such joint.
    c.position = joint != nullptr ? joint->pos : ped.GetPosition();
    // A bound radius of 1 gives a reach of 2, or 2.6 with a weapon equipped.
    c.radius = 2.0f * ped.GetBoundRadius();
    if (ped.HasWeaponEquiped()) {
        c.position.z += 0.3f;
        c.radius += 0.6f;
        c.weapon = ped.m_pWeapon != nullptr ? ped.m_pWeapon->GetObject() : nullptr;
    }
    return c;
}
}  // namespace

// Any one of these reasons is enough. PreRender asks again when it decides whether a pose is
// stale, so a reason added here also affects which peds cast a shadow.
bool CPed::ShouldUpdateAnim() {
    if (CEntity::ShouldUpdateAnim()) return true;
    if (m_pGrappleTarget != nullptr) return true;
    // A prop in use plays with the ped's own animation.
    if (m_PedMemory.m_pUsedProp.Get() != nullptr) return true;
    // A ped out of view is not kept animating for its shadow: the full
    // step moves and turns it otherwise than the off-screen one, so a
    // shadow coming into view would change where it walks. Its pose is
    // then stale and it casts no projected shadow (see PreRender).
    // The player's first-person view shows his own body.
    return IsPlayer() && CameraService().Mode() == kCameraModeFirstPerson;
}

void CPed::UpdateAnim() {
    // Each layer's master locomotion track keeps its cycle time before the
    // step, so its followers stay in phase with it.
    if (m_pAnimInstance != nullptr) {
        for (int layer = 0; layer < AM_RenObj::kLayers; ++layer) {
            if (AM_MotionTrack* master = AM_MotionTrack::GetMasterLoco(m_pAnimInstance, layer)) {
                master->SetCurrentCycleTime();
            }
        }
    }
    CEntity::UpdateAnim();
}

void CPed::UpdateAnimPreRender() {
    CEntity::UpdateAnimPreRender();
    if (m_pAnimInstance == nullptr) return;
    if (!m_bMotionControllerAdjusting || !m_bDrivenLocomotion || m_pPedActionTree == nullptr) return;
    AnimationCycleInfo& cycle = m_pPedActionTree->m_CycleInfo;
    // Points from the push target to the ped. The height is dropped, so a difference in z alone
    // counts as no movement.
    CVector d = GetPosition() - m_vecPushTarget;
    d.z = 0.0f;
    const float length = d.Magnitude();
    // Within 0.02 units the ped counts as standing still. Returning here also keeps a length near
    // zero out of the division below; the last direction is left as it was.
    if (!(length > 0.02f)) {
        cycle.m_fCycleValue4 = 0.0f;
        return;
    }
    const float step = CTimer::ms_fTimeStep;
    // Turns the distance covered in this step into units per second: 0.1 units in a step of 1
    // gives 0.1 * 50 / 1 = 5. A step of zero gives 0 instead of a division by zero.
    cycle.m_fCycleValue4 = step > 0.0f ? length * 50.0f / step : 0.0f;
    cycle.m_Direction = d * (1.0f / length);
    m_pPedActionTree->m_IntentionVectors[0] = cycle.m_Direction;
}

bool CPed::CollidePostAnimUpdate() { return m_PedFlags.Get(kPedFlagAnchoredToVehicle); }

void CPed::PostAnimProcessTracking() {
    MARROWFEN_TRACE("CPed::PostAnimProcessTracking", m_nModelIndex);
    // The spine turns the pose the animation evaluated this frame; a ped
    // whose pose was not evaluated (off screen) would have last frame's
    // turned joints turned again.
    if (m_pAnimInstance == nullptr || (m_pAnimInstance->m_nFlags & AM_RenObj::kPreRendered) == 0) return;
    m_SpineControl.Update(this);
}

// ----- Drawing.

bool CPed::IsNeverOffScreen() const { return G_PedNeverOffScreen(const_cast<CPed*>(this)); }

bool CPed::HoldsLitFlashlight() const {
    const int weaponModel = PedRenderWeaponModel(*this);
    return weaponModel >= 0 && weaponModel == MI_WEAPON_FLASHLIGHT && m_PedFlags.Get(kPedFlagFlashlightOn);
}

// Fades the weapon faster than the ped by taking off a quarter of what the ped lacks. A ped at 200
// gives 200 - 55 / 4 = 187 in whole numbers; at 51 the result is already 0, and lower values are
// clamped there.
int CPed::WeaponAlphaFor(int pedAlpha) {
    if (pedAlpha >= 255) return pedAlpha;
    return std::max(pedAlpha - (255 - pedAlpha) / 4, 0);
}

void CPed::PreRender() {
    CEntity* weapon = m_pWeapon != nullptr ? m_pWeapon->GetObject() : nullptr;
    if (IsPlayer() && weapon != nullptr && weapon->m_pQvlObject != nullptr && weapon->m_pQvlObject->m_type == 2) {
        weapon->SetQvlObjectAlpha(WeaponAlphaFor(m_nAlpha));
    }
    // Only a pose evaluated this frame casts: one stepped for its motion
    // alone still shows where the ped last stood.
    const bool poseIsStale = m_pAnimInstance != nullptr &&
                             (m_pAnimInstance->m_nFlags & AM_RenObj::kMotionOnlyDone) != 0 && !ShouldUpdateAnim();
    // Without a render object the pose is not called stale, and the shadow is then placed at the
    // ped's position.
    if (!poseIsStale) CProjectedShadows::addEntity(this, PedShadowCaster(*this));

    CVehicle* vehicle = m_pMyVehicle;
    if (vehicle != nullptr && s_bRidingWobble && m_pAnimInstance != nullptr) {
        // Only speed along the vehicle's forward axis counts. In reverse the value is negative,
        // which merely mirrors the range of the random draw.
        const float f = DotProduct(vehicle->m_vecMoveSpeed, vehicle->GetForwardVector());
        for (const PedWobbleGroup& group : kPedWobbleGroups) {
            // At a forward speed of 0.5 the neck's spread is 0.2 * 0.5 = 0.1, so each axis is
            // scaled by 0.9 to 1.1.
            const float spread = group.k * f;
            // Drawn once per group, outside the bone loop, so the joints of a group change shape
            // together. A missing joint does not alter how many random numbers are used.
            const float sx = PedRenderWobbleScale(spread), sy = PedRenderWobbleScale(spread), sz = PedRenderWobbleScale(spread);
            for (int b = 0; b < group.count; ++b) {
                CMatrix* m = m_pAnimInstance->EditJointMatrix(group.bones[b]);
                if (m == nullptr) continue;
                m->right *= sx;
                m->forward *= sy;
                m->up *= sz;
            }
        }
    }

    if (weapon != nullptr) weapon->PreRender();
    if (m_pAccessoryContainer != nullptr) m_pAccessoryContainer->PreRenderAll();
    if (m_pWeaponAccessoryContainer != nullptr) m_pWeaponAccessoryContainer->PreRenderAll();

    const int weaponModel = PedRenderWeaponModel(*this);
    // Either the flag or a skateboard as the current weapon counts as riding; the effect also
    // needs winter and an outdoor area.
    const bool riding = m_PedFlags.Get(kPedFlagSkateboarding) || (weaponModel >= 0 && weaponModel == MI_WEAPON_SKATEBOARD);
    if (riding && GameTime().CurrentSeason() == kSeasonWinter && CGameState::IsOutSide(CGameState::currArea)) {
        DoSkateBoardEffect();
    }
}


void CPed::UpdateFlashLight() {
    CMatrix socket;
    // Without the socket there is no place to shine from, so no light is added.
    if (!G_GetSocketMat(this, HashUCstring("FxNode"), &socket, false)) return;
    const CVector p = socket.pos;
    CVector d = socket.forward;
    // The direction must have unit length, because the ray below multiplies it by the range to
    // find its end point.
    d.Normalize();
    flLight light;
    light.position = p;
    light.direction = d;
    light.intensity = 1.0f;
    light.cone = RGBAReal(36 / 255.0f, 31 / 255.0f, 24 / 255.0f, 1.0f);
    light.halo = RGBAReal(24 / 255.0f, 17 / 255.0f, 6 / 255.0f, 1.0f);
    light.corona = RGBAReal(36 / 255.0f, 31 / 255.0f, 24 / 255.0f, 220 / 255.0f);
    light.radius = 1.0f;
    light.spread = 3.0f;
    light.length = kFlashLightRange;
    CColPoint point;
    CEntity* hit = nullptr;
    const int everything = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_PEDS |
                           CWorld::QUERY_OBJECTS | CWorld::QUERY_DUMMIES;
    if (CWorld::ProcessLineOfSight(p, p + d * kFlashLightRange, point, hit, everything)) {
        // Cuts the beam at the first thing hit, plus a tenth so that it reaches past the surface:
        // a hit at half the range gives 1.1 * 0.5 = 0.55. With no hit the light keeps its default
        // scale.
        light.lengthScale = 1.1f * (point.m_point - p).Magnitude() / kFlashLightRange;
    }
    g_FlashLights.AddLight(light);
}

namespace {

// Whether the player rides the back of a vehicle in the first-person view
// (his weapon and accessories are then not drawn).
bool PedRenderFirstPersonRider(const CPed& ped) {
    return ped.IsPlayer() && ped.m_pMyVehicle != nullptr && CameraService().Mode() == kCameraModeFirstPerson;
}

}  // namespace

void CPed::Render() {
    if (CCutsceneMgr::ms_running || m_flags.Get(EF_NOT_DRAWN)) return;
    const int weaponsState = HudService().WeaponsState();
    const bool weaponsShown = weaponsState == 1 || weaponsState == 2;
    if (weaponsShown) {
        const float s = StreamingFocus().LodDistanceMultiplier();
        // The 60 and the multiplier cancel out inside the helper, so the factor that results is
        // the zoom value itself.
        PedRenderSetLodSquared(60.0f * s * 60.0f * s * CameraService().ZoomPercent());
    }
    // The scale is shared render state, so each way out from here on has to call this, or the
    // zoomed distance would carry over to whatever is drawn next.
    auto restoreLod = [&] {
        if (weaponsShown) RenderVisibility().ScalePedLodDistance(1.0f);
    };
    CVehicle* vehicle = m_pMyVehicle;
    // Applies to peds other than the player in vehicles that are not bikes. Squared lengths are
    // compared, which saves a square root.
    if (!IsPlayer() && vehicle != nullptr && !vehicle->IsBike()) {
        const float range = kInCarDrawDistance * StreamingFocus().LodDistanceMultiplier();
        if ((GetPosition() - CameraService().Position()).MagnitudeSqr() > range * range) {
            restoreLod();
            return;
        }
    }
    // Comes after the distance test, so a ped skipped there adds no light, and before the split
    // below, so both ways of drawing get one.
    if (HoldsLitFlashlight()) UpdateFlashLight();

    CEntity* weapon = m_pWeapon != nullptr ? m_pWeapon->GetObject() : nullptr;
    if (!m_bUseMotionBlur) {
        if (!PedRenderFirstPersonRider(*this)) {
            // The attachment alpha is set just for this draw and put back to 255 after RenderAll,
            // so it does not stay on the accessories.
            if (m_pAccessoryContainer != nullptr) m_pAccessoryContainer->SetAllAlpha(m_nAttachmentAlpha);
            if (m_pWeaponAccessoryContainer != nullptr) m_pWeaponAccessoryContainer->SetAllAlpha(m_nAttachmentAlpha);
            if (weapon != nullptr && weapon->m_nModelIndex >= 0) {
                // The weapon is lit with the props' ambient colours. The peds' colours must be set
                // again afterwards, because the accessories and the body are drawn next.
                CQvlLights::SetPropsAmbientColors(1.0f);
                weapon->Render();
                CQvlLights::SetPedsAmbientColors(1.0f);
            }
            if (m_pAccessoryContainer != nullptr) m_pAccessoryContainer->RenderAll();
            if (m_pWeaponAccessoryContainer != nullptr) m_pWeaponAccessoryContainer->RenderAll();
            if (m_pAccessoryContainer != nullptr) m_pAccessoryContainer->SetAllAlpha(255);
            if (m_pWeaponAccessoryContainer != nullptr) m_pWeaponAccessoryContainer->SetAllAlpha(255);
        }
        // In a vehicle the body uses a fixed distance of 75 units, which the multiplier does not
        // stretch, in place of any zoom scale set above. The scale goes back to 1 right after the
        // body is drawn.
        if (vehicle != nullptr) PedRenderSetLodSquared(75.0f * 75.0f);
        CQvlLights::LightsUpload(7);
        CEntity::Render();
        if (vehicle != nullptr) RenderVisibility().ScalePedLodDistance(1.0f);
        restoreLod();
        return;
    }

    // Clearing the flag takes effect at the next Render; this call is already on the blurred path
    // and still goes through the weapon and accessories.
    if (m_pBodyBlur == nullptr || m_pBodyBlur->RenderClumpMotionBlur(this, true) <= 0) m_bUseMotionBlur = false;
    CQvlLights::LightsUpload(7);
    if (!PedRenderFirstPersonRider(*this) && weapon != nullptr && m_pWeaponBlur != nullptr) {
        m_pWeaponBlur->RenderClumpMotionBlur(weapon, true);
    }
    for (int i = 0; i < 2; ++i) {
        CAccessory* accessory = PedRenderAccessory(*this, i);
        // A reference to the array's pointer, so that the delete and the new below update the
        // ped's own slot.
        CClumpMotionBlur*& blur = m_apAccessoryBlur[i];
        if (blur != nullptr && accessory != nullptr) {
            blur->RenderClumpMotionBlur(accessory, true);
        } else if (blur != nullptr) {
            // The accessory has gone, so its blur goes with it; the null lets a later accessory
            // start afresh.
            delete blur;
            blur = nullptr;
        } else if (accessory != nullptr && m_pBodyBlur != nullptr) {
            // An accessory that appeared while the body was blurring gets a blur with the body's
            // settings. It is only started here and is first drawn by a later call.
            blur = new CClumpMotionBlur;
            blur->AllocateMemory(accessory, m_pBodyBlur->GetFrameCapacity(), 0);
            // The fades read from the body are multiplied by 100 to match the scale
            // StartMotionBlur takes, so a stored 0.5 is passed as 50.
            blur->StartMotionBlur(m_pBodyBlur->GetSpacing(), m_pBodyBlur->GetSecond(), m_pBodyBlur->GetMaxFrames(),
                                  100.0f * m_pBodyBlur->GetStartFade(), 100.0f * m_pBodyBlur->GetEndFade(), 0,
                                  nullptr);
        }
    }
    restoreLod();
}
