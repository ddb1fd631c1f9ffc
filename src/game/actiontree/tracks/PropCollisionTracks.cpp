/*
 * Lets a prop strike what a moving part of it sweeps through, and turns a proxy prop to suit the
 * ped using it. PropCollisionTrack follows one socket: Begin notes where it is, and Update
 * measures how far it has moved, has the base class's tests fill the hit records and hands the
 * fresh ones to ProcessSlot. m_PrevPosition carries the socket's place from one update to the
 * next. PropRotateProxyTrack works in Begin, either from the ped's direction and an offset or, for
 * the player, by asking HeadingForPlayer, whose looks use global CWorld settings that must be
 * undone afterwards.
 */
#include "game/actiontree/tracks/PropCollisionTracks.h"

#include <cmath>

#include "base/General.h"
#include "base/Matrix.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/conditions/ConditionPeds.h"
#include "game/actiontree/tracks/PropAnimationTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/CollisionQuery.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"

namespace {

const StoredField kPropCollisionFields[] = {
    AT_STORED_FIELD(PropCollisionTrack, m_Socket, 600, Name),
    AT_STORED_FIELD(PropCollisionTrack, m_bPushAlongFacing, 604, S32),
    AT_STORED_FIELD(PropCollisionTrack, m_Unused608, 608, S32),
    AT_STORED_FIELD(PropCollisionTrack, m_ReactionFlag, 612, S32),
};
const StoredField kPropRotateProxyFields[] = {
    AT_STORED_FIELD(PropRotateProxyTrack, m_fHeadingOffset, 24, F32),
    AT_STORED_FIELD(PropRotateProxyTrack, m_bCameraAware, 28, S32),
};

constexpr float kProxyPi = 3.1415927f;
constexpr float kProxyTenDegrees = 10.0f * kProxyPi / 180.0f;
constexpr float kProxyHeading170 = 2.9670596f;
constexpr float kProxyHeading190 = 3.3161259f;
// How far from the prop the room beside and behind it is looked for, the
// height of the look and the size of what must fit.
constexpr float kProxyReach = 0.85f;
constexpr float kProxyEyeHeight = 1.2f;
constexpr float kProxyRoomRadius = 0.25f;
constexpr int kProxyQueryMask = 27;
// A camera this close (squared, horizontally) stands on the prop.
constexpr float kProxyCameraOnPropSq = 0.0025f;
constexpr int kProxyMaxContacts = 16;

CVector ProxyTurned(const CVector& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return CVector(v.x * c - v.y * s, v.x * s + v.y * c, 0.0f);
}

// Takes the prop out of the world while its heading changes, so its sector
// entries follow its new bounds.
void ProxySetHeading(CPropAnim* prop, float heading) {
    CWorld::Remove(prop);
    prop->SetHeading(heading);
    CWorld::Add(prop);
}

// The garbage props the player's room tests see through.
void ProxyIgnoreGarbage() {
    // The list is global, so it is emptied before the seven models go in, and the caller must
    // empty it again. A model whose index is negative is left out.
    CWorld::ClearModelIndex();
    for (int model : {MI_GARBSTUFFB, MI_GARBSTUFFC, MI_GARBSTUFFD, MI_GARBSTUFFE, MI_GARBSTUFFF, MI_GARBSTUFFG,
                      MI_GARBSTUFFDRM})
        if (model >= 0) CWorld::AddModelIndexToIgnore(model);
}

}  // namespace

AT_DERIVED_TRACK_LAYOUT(PropCollisionTrack, BaseCollisionTrack, kPropCollisionFields);
AT_TRACK_LAYOUT(PropRotateProxyTrack, kPropRotateProxyFields);
ActionTreeName PropCollisionTrack::m_MembersClassName("PropCollisionTrack");
ActionTreeName PropRotateProxyTrack::m_MembersClassName("PropRotateProxyTrack");

bool IsPositionClearForPlayer(const CVector& position, float radius, int, CEntity**, int mask) {
    CColPoint contacts[kProxyMaxContacts];
    SphereCollisionQuery query(position, radius, mask, contacts, kProxyMaxContacts);
    return query.Process() == 0;
}

// PropCollisionTrack

void PropCollisionTrack::Reset() {
    BaseCollisionTrack::Reset();
    m_bKeepNodeAlive = 0;
    m_fRadius = 0.5f;
    m_Socket = ActionTreeName();
    m_bPushAlongFacing = 0;
    m_Unused608 = 0;
    m_ReactionFlag = 0;
}

CPropAnim* PropCollisionTrack::Prop() const { return m_pContext != nullptr ? m_pContext->m_PropAnim.Get() : nullptr; }

CVector PropCollisionTrack::SocketPosition(const CPropAnim* prop) const {
    // The sweep runs in the prop's own update, before its figure is posed
    // for the frame; a socket read from an unposed figure answers its root,
    // so the moving part would never move. Posed now from the pose it
    // holds (no time passes).
    AM_RenObj* figure = prop->m_pAnimInstance;
    if (figure != nullptr && (figure->m_nFlags & AM_RenObj::kPreRendered) == 0)
        RV_AnimationManager::gAnimationManager.PreRender(figure, 0.0f, nullptr, true, true);
    CMatrix matrix;
    if (G_GetSocketMat(prop, m_Socket.GetValue(), &matrix, false)) return matrix.pos;
    return prop->GetPosition();
}

bool PropCollisionTrack::Begin(ActionContext* context) {
    m_pContext = context;
    BaseCollisionTrack::Begin(context);
    CPropAnim* prop = Prop();
    if (prop == nullptr) return true;
    prop->SetFlag(EF_ALWAYS_ANIMATE, true);
    // Without this first place the first sweep would be measured from a position that has nothing
    // to do with the socket.
    m_PrevPosition = SocketPosition(prop);
    return true;
}

bool PropCollisionTrack::End() {
    if (CPropAnim* prop = Prop()) prop->SetFlag(EF_ALWAYS_ANIMATE, false);
    return true;
}

bool PropCollisionTrack::Update(float dt) {
    CPropAnim* prop = Prop();
    if (prop == nullptr || prop->m_pAnimInstance == nullptr) return false;
    if (HelperGetSocketIndex(prop, m_Socket.GetValue()) < 0) return false;
    const ActionController* controller = m_pContext->m_pController;
    const float t = controller != nullptr ? controller->m_fNodeTime : 0.0f;
    // Before the window opens the place is still kept up to date, so the first sweep covers one
    // update's movement only. With a window from 0.5 to 1.0, the updates at 0.3 and 0.4 test
    // nothing but move m_PrevPosition along.
    if (t < m_fWindowStart) {
        m_PrevPosition = SocketPosition(prop);
        return true;
    }
    // A window end of zero or less means the window stays open. Past a real end nothing is tested,
    // and the rehit times stand still too.
    if (t > m_fWindowEnd && m_fWindowEnd > 0.0f) return true;

    const CVector at = SocketPosition(prop);
    const float r = m_fRadius;
    // The temporary model is static and may hold another radius, so its bounding sphere, its first
    // sphere if it has one and its box are all set to this one before the tests run.
    CColModel& sphere = CTempColModels::ms_colModelProp;
    sphere.m_boundingSphere.Set(r, sphere.m_boundingSphere.m_center);
    if (sphere.m_pColData != nullptr && sphere.m_pColData->m_numSpheres > 0) {
        CSphere& one = sphere.m_pColData->m_pSpheres[0];
        one.Set(r, one.m_center);
    }
    sphere.m_boundingBox.Set(CVector(-r, -r, -r), CVector(r, r, r));

    // Only what this sweep records is struck: an entity already in the
    // records stays there until its rehit time has passed, and is not
    // struck again on every update meanwhile.
    bool wasFree[kMaxHits];
    for (int i = 0; i < kMaxHits; ++i) wasFree[i] = m_Hits[i].m_Entity.Get() == nullptr;
    // The distance moved plus the sphere's width: a socket that moved 0.3 with a radius of 0.5
    // gives 1.3.
    const float sweep = (at - m_PrevPosition).Magnitude() + 2.0f * r;
    const CWorldScan scan;
    // Points at a local, so it must be null again before the function returns.
    m_pScan = &scan;
    m_pAttacker = nullptr;
    // Both tests are run before their answers are joined; inside one || a struck ped would keep
    // the objects from being tested.
    const bool peds = TestPedCollisions(nullptr, nullptr, at, sweep, r);
    const bool objects = TestObjectCollisions(nullptr, at, sweep, r);
    m_pScan = nullptr;
    if (peds || objects) {
        for (int i = 0; i < kMaxHits; ++i) {
            CollisionHitRecord& slot = m_Hits[i];
            CEntity* entity = slot.m_Entity.Get();
            if (!wasFree[i] || entity == nullptr) continue;
            // The prop's own moving part lies inside its own shape.
            if (entity == prop) {
                slot.m_Entity = nullptr;
                continue;
            }
            if (!ProcessSlot(slot, prop, at)) break;
        }
    }
    advanceAllHitTimes(dt, m_fRehitTime);
    // Moved on last, because ProcessSlot takes the push direction from the step between the old
    // place and the new one.
    m_PrevPosition = at;
    return true;
}

bool PropCollisionTrack::ProcessSlot(CollisionHitRecord& slot, CPropAnim* prop, const CVector& at) {
    CEntity* entity = slot.m_Entity.Get();
    CPed* victim = GetEntityAsPed(entity);
    ActionNode* reaction = IsReceiverNodeResolved() ? m_ReceiverNode.GetActionNode(-1) : nullptr;
    // The node only filters peds: a ped whose context it does not match stops the processing,
    // while other entities, or a track without a resolved node, go on to the blow.
    if (reaction != nullptr && victim != nullptr && reaction->Match(victim->GetContext()) == nullptr) return false;
    slot.m_fTime = 0.0f;
    const int type = entity->GetType();
    const float damage = type == ENTITY_TYPE_PROPANIM || type == ENTITY_TYPE_OBJECT ? m_fObjectDamage : m_fDamage;
    CVector direction = at - m_PrevPosition;
    if (m_bPushAlongFacing != 0) {
        // Facing replaces movement as the push direction, turned about for what is behind. With
        // the prop facing (0, 1, 0) and the entity at (0, -2, 0) from the socket, the product is
        // -1 and the push becomes (0, -1, 0), away from the prop.
        direction = prop->GetForwardVector();
        CVector towards = entity->GetPosition() - at;
        towards.Normalize();
        // Beside the prop counts as behind it.
        if (DotProduct(towards, direction) <= 0.0f) direction = direction * -1.0f;
    }
    CVector position = slot.m_Position;
    entity->PlayHitReaction(damage, 0.0f, nullptr, -1, &position, &direction, reaction, m_ReactionFlag != 0,
                            m_ReactionName.GetString(), false, m_fReactionParamA, m_fReactionParamB,
                            m_ReactionFlagA != 0, true, false, 0, 0.0f, COLLISION_TYPE_NONE);
    // The reaction may have ended the entity; its slot then reads null.
    if (slot.m_Entity.Get() != entity) return true;
    AfterTakenHit(entity, victim, nullptr);
    return true;
}

// PropRotateProxyTrack

void PropRotateProxyTrack::Reset() {
    m_bKeepNodeAlive = 0;
    m_fHeadingOffset = kProxyPi;
    m_bCameraAware = 0;
}

float PropRotateProxyTrack::HeadingForPlayer(const CPropAnim* prop) {
    CVector p = prop->GetPosition();
    const CVector camera = g_CameraManager.GetPosition();
    CVector view = p - camera;
    // Within 0.05 units of the prop, the square root of the limit, the difference gives no usable
    // direction, so the camera's own forward vector is taken.
    if (view.Magnitude2DSqr() < kProxyCameraOnPropSq) view = g_CameraManager.GetForward();
    view.z = 0.0f;
    view.Normalize();
    p.z += kProxyEyeHeight;

    CEntity* const savedIgnore = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = nullptr;
    ProxyIgnoreGarbage();
    CWorld::bIgnoreInvisibleSurfaceType = true;
    const CVector behind = p + view * kProxyReach;
    // The sphere checks the spot itself and the line the way to it. The sphere spans 0.6 to 1.1
    // units from the prop, so a thin wall at 0.3 is found only by the line.
    const bool clear = IsPositionClearForPlayer(behind, kProxyRoomRadius, 5, nullptr, kProxyQueryMask);
    CColPoint point;
    CEntity* blocker = nullptr;
    const bool blocked = CWorld::ProcessLineOfSight(p, behind, point, blocker, kProxyQueryMask, false, true);
    // The ignore list and the surface flag hold for the look behind only; the looks to the sides
    // below run without them.
    CWorld::ClearModelIndex();
    CWorld::bIgnoreInvisibleSurfaceType = false;

    float heading = 0.0f;
    if (clear && !blocked) {
        // Room behind the prop as the camera sees it: turned towards the
        // camera, a little aside where only one side has room.
        const float h = g_CameraManager.GetHeading();
        const bool first = IsPositionClearForPlayer(p + ProxyTurned(view, -kProxyTenDegrees) * kProxyReach,
                                                    kProxyRoomRadius, 5, nullptr, kProxyQueryMask);
        const bool second = IsPositionClearForPlayer(p + ProxyTurned(view, kProxyTenDegrees) * kProxyReach,
                                                     kProxyRoomRadius, 5, nullptr, kProxyQueryMask);
        // With both sides alike, free or blocked, no turn aside is added. For a camera heading of
        // 1.0 that gives about 2.14, while room on the first side alone gives 1.97 and on the
        // second alone 2.32.
        if (first == second)
            heading = kProxyPi - h;
        else
            heading = (first ? kProxyHeading170 : kProxyHeading190) - h;
    } else {
        const float h = prop->GetHeading();
        // These are 100 and 80 degrees back from the prop's heading, so the two spots lie 20
        // degrees apart. If only the first is free, ten degrees are taken off the heading; if only
        // the second is, or neither, ten degrees are added.
        const float a = h - 10.0f * kProxyTenDegrees;
        const float b = h - 8.0f * kProxyTenDegrees;
        const bool first = IsPositionClearForPlayer(p + CVector(std::cos(a), std::sin(a), 0.0f) * kProxyReach,
                                                    kProxyRoomRadius, 5, nullptr, kProxyQueryMask);
        const bool second = IsPositionClearForPlayer(p + CVector(std::cos(b), std::sin(b), 0.0f) * kProxyReach,
                                                     kProxyRoomRadius, 5, nullptr, kProxyQueryMask);
        if (first && second)
            heading = h;
        else
            heading = first ? h - kProxyTenDegrees : h + kProxyTenDegrees;
    }
    CWorld::pIgnoreEntity = savedIgnore;
    return heading;
}

bool PropRotateProxyTrack::Begin(ActionContext* context) {
    m_pContext = context;
    CPed* ped = conditionpeds::Ped(context);
    if (ped == nullptr) return false;
    CPropAnim* prop = context->m_PropAnim.Get();
    if (prop == nullptr) prop = GetPropFromContext(context);
    const CPAnimModelInfo* info = prop != nullptr ? prop->GetPAnimInfo() : nullptr;
    if (info == nullptr || !info->IsProxyProp()) return true;
    if (m_bCameraAware == 0) {
        CVector d = ped->GetPosition() - prop->GetPosition();
        d.z = 0.0f;
        d.Normalize();
        const float heading =
            CGeneral::LimitRadianAngle(CGeneral::GetRadianAngleBetweenPoints(d.x, d.y, 0.0f, 0.0f) + m_fHeadingOffset);
        // The heading from before the first turn is kept and later turns leave it alone, so this
        // must come before ProxySetHeading.
        if (prop->m_fInitialHeading == CPropAnim::kNoInitialHeading) prop->m_fInitialHeading = prop->GetHeading();
        ProxySetHeading(prop, heading);
    } else if (!ped->IsPlayer()) {
        // The heading stays as it is for a ped other than the player; the prop is only taken out
        // of the world and entered again.
        ProxySetHeading(prop, prop->GetHeading());
    } else {
        ProxySetHeading(prop, HeadingForPlayer(prop));
    }
    return true;
}
