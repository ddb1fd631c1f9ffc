/*
 * Draws flat health rings in the world around characters and props. Draw leaves early when rings
 * are suppressed, then walks the sectors near the player, picks peds through WantsRing and props
 * by their flag, and finishes with the player's target. HelperDrawEntityHealthBar does the drawing
 * for them: Anchor gives the place, Ratio the fill, and a refusal from either skips the ring. The
 * radii, colours and segment count are shared by the rings and come from the layout data.
 */
#include "game/hud/HUDEntityHealth.h"

#include <algorithm>
#include <cmath>

#include "base/Matrix.h"
#include "base/Rect.h"
#include "engine/render/device/RenderStates.h"
#include "game/anim/AnimRenObj.h"
#include "game/camera/CameraManager.h"
#include "game/core/EntityTypes.h"
#include "game/core/HudMenus.h"
#include "game/core/MinigameService.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMeterStyle.h"
#include "game/hud/HUDWeapons.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/vehicles/Bike.h"
#include "game/visuals/Sprite.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropFlags.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

namespace {

// Indices into a sector's lists. They must match the order in which the world files its entities,
// since Draw casts what it finds and skips what does not fit.
constexpr int kRingPedList = 3, kRingObjectList = 1;

bool IsPlayerPedType(int type) { return type == PedTypeEnum::PLAYER1 || type == PedTypeEnum::PLAYER2; }

// A bike wheel on the ground by its contact of the last physics step.
bool BikeWheelDown(const CBike& bike, int wheel) {
    // A smaller ratio counts as contact. At 0.9 a wheel is down in liquid, where the limit is 1.0,
    // but off the ground elsewhere, where it is 0.8.
    const float limit = (bike.m_nPhysicsFlagsA & CPhysical::kPfaInLiquid) != 0 ? 1.0f : 0.8f;
    return bike.m_wheelRatioPrev[wheel] < limit;
}

}  // namespace

HUDEntityHealth& HUDEntityHealth::Get() {
    static HUDEntityHealth s_Rings;
    return s_Rings;
}

void HUDEntityHealth::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const float outer = r.F32(), inner = r.F32();
    // Read and dropped to keep the cursor in step with the fields that follow.
    r.F32();
    const float border = r.F32(), height = r.F32();
    const CRGBA full(r.U32()), empty(r.U32());
    const int16_t segments = r.S16();
    // The values wait in locals until the whole block has been read, so a short block leaves the
    // old layout in place.
    if (!r.Ok()) return;
    m_fOuterRadius = outer;
    m_fInnerRadius = inner;
    m_fBorderWidth = border;
    m_fHeightOffset = height;
    m_FullColour = full;
    m_EmptyColour = empty;
    m_nSegments = segments;
}

void HUDEntityHealth::Reset() {
    HUDComponent::Reset();
    SetVisibility(true);
}

bool HUDEntityHealth::Suppressed() {
    if (!HudMenus().HudSwitchedOn() || g_CameraManager.m_bBorderMode) return true;
    // The cast gives null for an empty slot or another type, and the first-person test is then
    // passed over.
    const auto* weapons = dynamic_cast<const HUDWeapons*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::WEAPONS]);
    if (weapons != nullptr && weapons->m_nFirstPersonMode == 2) return true;
    return MinigameService().MinigameActive();
}

bool HUDEntityHealth::WantsRing(const CPed& ped, const CPed* player) {
    if (IsPlayerPedType(ped.GetPedType()) || ped.m_PedFlags.Get(kNoRingFlag)) return false;
    // A marked ped is accepted before the player is looked at, so this answer holds with a null
    // player as well.
    if (ped.m_PedFlags.Get(kPedFlagHealthRing)) return true;
    if (player == nullptr) return false;
    if (ped.IsInCombat() && ped.GetTarget() == static_cast<const CEntity*>(player)) return true;
    return ped.GetGrappleTarget() == player;
}

bool HUDEntityHealth::Anchor(CEntity* entity, CVector& out) {
    // The entity's own position is the default. It stands for props, and for peds that neither
    // ride a bike nor blend towards a joint.
    out = entity->GetPosition();
    CPed* ped = GetEntityAsPed(entity);
    if (ped == nullptr) return true;
    CVehicle* vehicle = ped->GetMyVehicle();
    if (vehicle != nullptr && vehicle->m_vehicleType == VEHICLE_TYPE_BIKE) {
        const auto* bike = static_cast<const CBike*>(vehicle);
        // One wheel on the ground is enough to keep the ring. It then lies at the rear wheel's
        // lowest point instead of at the rider.
        if (!BikeWheelDown(*bike, 0) && !BikeWheelDown(*bike, 1)) return false;
        CVector front, rear;
        bike->GetWheelsBottomLocations(&front, &rear);
        out = rear;
        return true;
    }
    const float b = std::clamp(ped->m_fBlendValue, 0.0f, 1.0f);
    if (b > 0.0f) {
        const AM_RenObj* object = ped->GetMotionObject();
        const CMatrix* body = object != nullptr ? object->GetJointMatrix(2) : nullptr;
        if (body != nullptr) {
            // Height stays that of the entity and the joint supplies x and y. With a blend of
            // 0.25, x values of 10 and 14 give 11, so the ring slides over to the body without a
            // jump.
            const CVector point(body->pos.x, body->pos.y, out.z);
            out = out * (1.0f - b) + point * b;
        }
    }
    return true;
}

bool HUDEntityHealth::Ratio(CEntity* entity, float& ratio) {
    if (const CPed* ped = GetEntityAsPed(entity)) {
        if (ped->IsJumping()) return false;
        // A maximum of 0 would divide to infinity: such a ped shows none.
        ratio = ped->m_fMaxHealth > 0.0f ? ped->m_fHealth / ped->m_fMaxHealth : 0.0f;
    } else if (const CPropAnim* prop = GetEntityAsPropAnim(entity)) {
        ratio = prop->GetHealthRatio();
    } else {
        return false;
    }
    // Zero or negative health gives no ring, so a dead ped loses its ring here.
    return ratio > 0.0f;
}

bool HUDEntityHealth::HelperDrawEntityHealthBar(CEntity* entity, int alpha) {
    CVector anchor;
    float ratio = 0.0f;
    if (entity == nullptr || !Anchor(entity, anchor) || !Ratio(entity, ratio)) return false;
    anchor.z += m_fHeightOffset;

    const CVector d = anchor - g_CameraManager.GetPosition();
    const CVector up(0.0f, 0.0f, 1.0f);
    // The cross products build a level frame turned to the camera. For an entity straight ahead
    // along +y, side is +x and forward is +y. The ring lies flat while the start of its arc
    // follows the view.
    CVector side = CrossProduct(d, up);
    // Straight above or below the camera the frame has no side: any will do.
    if (side.MagnitudeSqr() < 1e-12f) side = CVector(0.0f, 1.0f, 0.0f);
    side.Normalize();
    CVector forward = CrossProduct(up, side);
    forward.Normalize();
    CMatrix frame;
    frame.right = forward;
    frame.forward = side;
    frame.up = up;
    frame.pos = anchor;

    // The span is capped at a full circle and cut to whole degrees: 0.5 gives 180 and 1.5 gives
    // 360. The colour below receives the uncapped ratio.
    const float span = float(int(360.0f * std::min(ratio, 1.0f)));
    CRGBA fill = hudmeter::StepColourRatio(ratio, m_FullColour, m_EmptyColour);
    // Full alpha stays full, but a fading ring's fill gets half of it: 200 becomes 100, while
    // border and background keep 200.
    const uint8_t a = uint8_t(alpha == 255 ? 255 : alpha / 2);
    fill.alpha = a;
    CRGBA border = kBorder, background = kBackground;
    border.alpha = background.alpha = uint8_t(alpha);

    // Rings are tested against the scene's depth but do not write their own. Writing is still off
    // and the test is off too when the function returns, so later drawing must set the states it
    // needs.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    Sprite::RenderDonut(&frame, border, m_fOuterRadius, m_fOuterRadius + m_fBorderWidth, 360.0f, m_nSegments, true);
    Sprite::RenderDonut(&frame, background, m_fInnerRadius, m_fOuterRadius, 360.0f, m_nSegments, true);
    // The fill covers the same band as the background, so it has to come second; what it leaves
    // open shows the lost health.
    Sprite::RenderDonut(&frame, fill, m_fInnerRadius, m_fOuterRadius, span, m_nSegments, true);
    Sprite::RenderDonut(&frame, border, m_fInnerRadius - m_fBorderWidth, m_fInnerRadius, 360.0f, m_nSegments, true);
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    ++m_nDrawn;
    return true;
}

void HUDEntityHealth::Draw() {
    // Cleared before the early return, so a suppressed frame reports no rings.
    m_nDrawn = 0;
    CPed* player = FindPlayerPed();
    if (player == nullptr || Suppressed() || CWorld::ms_aSectors == nullptr) return;
    const CRect bounds = player->GetBoundRect();
    auto sector = [](float v) { return CWorld::ClampSector(CWorld::GetSectorIndexRaw(v)); };
    // The minimum and maximum make the search work whichever edge of the rectangle is larger. The
    // margin of 5 units reaches neighbouring sectors, and ClampSector keeps the indices on the
    // map.
    const int x0 = sector(std::min(bounds.left, bounds.right) - 5.0f);
    const int x1 = sector(std::max(bounds.left, bounds.right) + 5.0f);
    const int y0 = sector(std::min(bounds.top, bounds.bottom) - 5.0f);
    const int y1 = sector(std::max(bounds.top, bounds.bottom) + 5.0f);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            CSector* s = CWorld::GetSector(x, y);
            for (CPtrNode* n = s->m_lists[kRingPedList].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
                CPed* ped = GetEntityAsPed(n->GetEntity());
                if (ped != nullptr && WantsRing(*ped, player)) HelperDrawEntityHealthBar(ped, 255);
            }
            for (CPtrNode* n = s->m_lists[kRingObjectList].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
                CPropAnim* prop = GetEntityAsPropAnim(n->GetEntity());
                if (prop != nullptr && prop->GetPropFlag(PropFlag::kHealthBar)) HelperDrawEntityHealthBar(prop, 255);
            }
        }
    }
    const TargetingSystem* targeting = player->GetTargetingSystem();
    CPed* target = targeting != nullptr ? GetEntityAsPed(targeting->GetTarget()) : nullptr;
    // The target may stand outside the sectors searched above. WantsRing is not asked here, so a
    // target needs no mark and no fight with the player.
    if (!m_bIgnoreTarget && target != nullptr && !target->m_PedFlags.Get(kNoRingFlag))
        HelperDrawEntityHealthBar(target, 255);
}
