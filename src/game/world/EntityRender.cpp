// The visible side of an entity: its scene-graph object, animation steps,
// on-screen tests, drawing and the shore-foam waves.
#include <algorithm>

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/Quaternion.h"
#include "base/Timer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/CameraService.h"
#include "game/core/GameEffects.h"
#include "game/core/Navigation.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/ProjectileTable.h"
#include "game/core/ReflectionActivity.h"
#include "game/progress/Pickups.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/ColModel.h"
#include "game/world/Entity.h"
#include "game/core/ModelIndices.h"

// Manages an entity's scene-graph object from creation to release and carries its pose, animation
// and alpha through to the draw. Creation stores the object, copies the entity's transform into
// its frame and takes a reference on the model description; deletion or detaching gives that
// reference back. In between, the update and pre-render steps refresh the off-screen flag and
// advance the animation instance, and Render sets the device states, draws an atomic through a
// shared frame or a clump through its own, and puts the pass filters back. The wave arrays are
// shared state: the shore-foam step moves them and the texture-shift code reads their first wave
// while drawing.
float CEntity::m_rWaveVOfs[2] = {0.15f, 1.0f};
float CEntity::m_rWaveVDir[2] = {0.003f, -0.05f};
float CEntity::m_rWaveUOfs[2] = {0.0f, 0.0f};
float CEntity::m_rWavePrevUOfs[2] = {0.0f, 0.0f};
float CEntity::m_rWaveU[2] = {0.0f, 0.0f};
int CEntity::gBuildings = 0;
int CEntity::numEntitiesRendered = 0;
float CEntity::finalTimeElapsed = 0.0f;
bool CEntity::bRenderAdditiveEntities = true;
bool CEntity::bOnlyRenderAdditiveEntities = false;
bool CEntity::bDisableTwoPassRendering = false;
uint32_t CEntity::uOnlyRenderModelIndex = 0;
// Render loads this as the alpha reference before each draw it makes, so a change here affects
// atomics and clumps alike.
int CEntity::iAlphaReference = 10;

namespace {
// A projectile's shadow fades out over this distance from the camera.
constexpr float kProjectileShadowRange = 12.0f;
// The smallest sphere a shining flashlight is tested with.
constexpr float kFlashlightOnScreenRadius = 4.1509318f;
}  // namespace

// The projectile flag is tested first because it counts whatever the model index is. The negative
// check has to come before the cast: -1 turned into an unsigned int would be a huge index.
bool CEntity::HasPreRenderEffects() const {
    if (m_flags.Get(EF_PROJECTILE)) return true;
    if (m_nModelIndex < 0) return false;
    if (IsMILight(static_cast<unsigned int>(m_nModelIndex))) return true;
    if (m_nModelIndex == MI_QUARTER || m_nModelIndex == MI_DOLLAR) return true;
    return GetType() == ENTITY_TYPE_OBJECT && IsPickup();
}

namespace {

// The animation model of a description drawn as a clump; null for others
// and for a model no model list holds (the description draws it).
AM_Model* DescriptionAnimModel(CBaseModelInfo* mi) {
    if (mi == nullptr || mi->IsSimple()) return nullptr;
    // The cast rests on the test above: a description that is not simple is taken to be a clump
    // description.
    return static_cast<CClumpModelInfo*>(mi)->m_pAnimModel;
}

// The animation an entity's instance starts with; -1 without a hierarchy.
int StartAnimation(const CEntity& e, CBaseModelInfo* mi, const AM_Model& model) {
    // A model without a hierarchy has nothing to look a pose up in, so the -1 is passed on to the
    // instance creation as its starting animation.
    const AM_Hierarchy* h = model.m_pHierarchy;
    if (h == nullptr) return -1;
    if (e.GetType() == ENTITY_TYPE_PED) {
        // The rat has a base pose of its own; every other ped the main
        // ped's.
        const bool rat = e.m_nModelIndex >= 0 && e.m_nModelIndex == MI_RATPED;
        const unsigned hash = HashUCstring(rat ? "RAT_PED/BASE" : "C_PLAYER/BASE");
        int index = -1;
        RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, &hash, &index, 1, h, 0);
        return index;
    }
    if (e.GetType() == ENTITY_TYPE_PROPANIM && mi->m_type == MODELINFO_PANIM) {
        return static_cast<CPAnimModelInfo*>(mi)->GetAnimationIndex(DamageState::IDLE);
    }
    // The first animation already in memory (its group is loaded).
    int first = 0;
    // When no animation is loaded, or the list is empty, the result stays 0 rather than -1.
    for (unsigned int i = 0; i < h->m_numAnimations; ++i) {
        if (h->m_pAnimations[i].IsLoaded()) {
            first = static_cast<int>(i);
            break;
        }
    }
    // A scooter or a police bike starts in its class's own pose, when its
    // skeleton has it.
    if (const char* own = e.IsBike() ? e.GetOwnBaseAnimation() : nullptr) {
        const unsigned hash = HashUCstring(own);
        int index = -1;
        RV_AnimationManager::gAnimationManager.GetAnimIndex(nullptr, &hash, &index, 1, h, 0);
        // Index starts at -1 so that a pose the lookup does not fill in falls through to the
        // loaded animation found above.
        if (index >= 0) return index;
    }
    return first;
}

}  // namespace

AM_RenObj* CEntity::NewAnimInstance() { return new AM_RenObj(); }

void CEntity::DeleteAnimInstance(AM_RenObj* instance) { delete instance; }

// Builds the entity's clump through the animation manager. True means the object is stored, placed
// and counted on its description; each false return comes before the reference is taken, so a
// failed attempt needs no RemoveRef.
bool CEntity::CreateAnimatedQvlObject(CBaseModelInfo* mi, AM_Model* model, bool b) {
    // A model whose clump is not in yet gets its object when asked again.
    if ((model->m_nFlags & AM_Model::kClumpLoaded) == 0) return false;
    if (GetType() == ENTITY_TYPE_PROPANIM && mi->m_type == MODELINFO_PANIM &&
        static_cast<CPAnimModelInfo*>(mi)->IsProxyProp()) {
        // A proxy prop has no object of its own; its tree is set up again.
        OnGeometryReload();
        return false;
    }
    // The manager reports success as 0, so any other value ends the attempt before the instance's
    // clump is read.
    if (RV_AnimationManager::gAnimationManager.CreateModelInstance(m_pAnimInstance, StartAnimation(*this, mi, *model),
                                                                   model, false, b) != 0) {
        return false;
    }
    // The clump is borrowed from the instance. DeleteQvlObject compares these same two pointers to
    // decide that the manager, not the clump code, must destroy it.
    m_pQvlObject = m_pAnimInstance->m_pClump;
    if (m_pQvlObject == nullptr) {
        RV_AnimationManager::gAnimationManager.DestroyModelInstance(m_pAnimInstance, false);
        return false;
    }
    UpdateQvlMatrix();
    mi->AddRef();
    if (GetType() == ENTITY_TYPE_PROPANIM) {
        // Its tree set up again on the object now there, so that the node it
        // holds (a locker standing open) plays its animation on it; then it
        // stands in that pose at once.
        OnGeometryReload();
        // The flag is raised for this single step and then put back, so the prop's own setting
        // survives. The step needs m_pQvlObject already set, because UpdateAnim returns at once
        // without it.
        const bool always = m_flags.Get(EF_ALWAYS_ANIMATE);
        m_flags.Set(EF_ALWAYS_ANIMATE, true);
        UpdateAnim();
        m_flags.Set(EF_ALWAYS_ANIMATE, always);
        RV_AnimationManager::gAnimationManager.PreRender(m_pAnimInstance, 0.0f, nullptr, true, false);
        if (HasObstacle() && m_flags.Get(EF_USES_COLLISION)) Navigation().DeferObstacleRegistration(this);
    }
    return true;
}

// Takes the animated path when the entity has an instance and its description an animation model;
// otherwise the description makes the object. The caller's registerObstacle choice applies only to
// the second path. The pointer is overwritten without releasing what it held, so the entity should
// have no object when this is called.
void CEntity::CreateQvlObject(bool registerObstacle, bool b) {
    CMemIdScope memId(34);
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex);
    if (mi == nullptr) return;
    if (AM_Model* model = m_pAnimInstance != nullptr ? DescriptionAnimModel(mi) : nullptr) {
        CreateAnimatedQvlObject(mi, model, b);
        return;
    }
    NrBase* object = mi->CreateInstance();
    if (object == nullptr) return;
    m_pQvlObject = object;
    // Only this path raises the count and only DeleteQvlObject lowers it. Attaching and detaching
    // leave it alone, so a building made here has to be released through DeleteQvlObject for the
    // count to balance.
    if (GetType() == ENTITY_TYPE_BUILDING) ++gBuildings;
    UpdateQvlMatrix();
    mi->AddRef();
    if (registerObstacle && HasObstacle() && m_flags.Get(EF_USES_COLLISION)) Navigation().DeferObstacleRegistration(this);
}

// Releases the object in a fixed order: the matrix link is cut, the object is destroyed, the
// pointer cleared, and only then are the reference, the building count and the obstacle given up.
void CEntity::DeleteQvlObject() {
    // The attached matrix lies inside the object's frame, so the link must go before that frame
    // does. It is cut even when there is no object.
    if (m_matrix != nullptr) m_matrix->m_pAttachMatrix = nullptr;
    if (m_pQvlObject == nullptr) return;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex);
    // As the casts show, 2 marks an atomic here and 1 a clump.
    if (m_pQvlObject->m_type == 2) {
        // A unique simple model's atomic belongs to its description.
        const CSimpleModelInfo* simple = CModelInfo::GetSimpleModelInfo(m_nModelIndex);
        const bool shared = simple != nullptr && simple->m_type == MODELINFO_SIMPLE && simple->IsUnique();
        if (!shared) CAtomic::Destroy(static_cast<CAtomic*>(m_pQvlObject));
    } else if (m_pQvlObject->m_type == 1) {
        RemoveQvlAttachments();
        // A clump that came from a live animation instance is destroyed with that instance. Any
        // other clump is destroyed directly; doing both would free the same clump twice.
        if (m_pAnimInstance != nullptr && (m_pAnimInstance->m_nFlags & AM_RenObj::kHasInstance) != 0 &&
            m_pAnimInstance->m_pClump == m_pQvlObject) {
            RV_AnimationManager::gAnimationManager.DestroyModelInstance(m_pAnimInstance, false);
        } else {
            CClump::Destroy(static_cast<CClump*>(m_pQvlObject));
        }
    }
    m_pQvlObject = nullptr;
    if (mi != nullptr) mi->RemoveRef();
    if (GetType() == ENTITY_TYPE_BUILDING) --gBuildings;
    if (HasObstacle()) Navigation().DeregisterObstacle(this);
    // A prop keeps what its tree must remember.
    OnQvlObjectDeleted();
}

// Adopts an object made elsewhere. Here the pose flows from the object to the entity, the reverse
// of CreateQvlObject. Passing null only clears the pointer: no reference is given back, so an
// entity that holds an object should go through DetachFromQvlObject first.
void CEntity::AttachToQvlObject(NrBase* object) {
    m_pQvlObject = object;
    if (object == nullptr) return;
    UpdateMatrix();
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex)) mi->AddRef();
    if (HasObstacle() && m_flags.Get(EF_USES_COLLISION)) Navigation().DeferObstacleRegistration(this);
}

// Lets go of the object without destroying it, so whoever supplied it still has to dispose of it.
// The reference is returned only if an object was held, which keeps a second call from dropping
// one too many.
void CEntity::DetachFromQvlObject() {
    if (m_pQvlObject != nullptr) {
        if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex)) mi->RemoveRef();
    }
    m_pQvlObject = nullptr;
    if (m_matrix != nullptr) m_matrix->m_pAttachMatrix = nullptr;
    if (HasObstacle()) Navigation().DeregisterObstacle(this);
}

namespace {
// The frame an entity's scene-graph object hangs on: an atomic's own, a
// clump's root; null for an object without one.
CFrame* QvlFrame(NrBase* object) {
    if (object == nullptr) return nullptr;
    if (object->m_type == NRTYPE_ATOMIC) return static_cast<CAtomic*>(object)->GetFrame();
    if (object->m_type == NRTYPE_CLUMP) return static_cast<CClump*>(object)->GetFrame();
    return nullptr;
}
}  // namespace

// The result points into the object's own frame, so it is valid only as long as that object lives.
CMatrix* CEntity::GetQvlMatrix() const {
    CFrame* frame = QvlFrame(m_pQvlObject);
    return frame != nullptr ? &frame->m_local : nullptr;
}

// Pushes the entity's pose into the frame. An entity with a full matrix gets it linked to the
// frame's matrix on first use and copies through that link; one without writes its compact
// transform straight into the frame.
void CEntity::UpdateQvlMatrix() {
    CMatrix* rw = GetQvlMatrix();
    if (rw == nullptr) return;
    if (m_matrix != nullptr) {
        if (m_matrix->m_pAttachMatrix == nullptr) m_matrix->m_pAttachMatrix = rw;
        m_matrix->UpdateQvl();
    } else {
        m_transform.UpdateQvlMatrix(rw);
    }
    // The frame's world matrices follow on their next read.
    QvlFrame(m_pQvlObject)->UpdateElements();
}

// The opposite direction to UpdateQvlMatrix: the frame's pose is read back into the entity.
// Without a full matrix only the position and a heading are taken over, so any tilt in the frame
// is not kept.
void CEntity::UpdateMatrix() {
    CMatrix* rw = GetQvlMatrix();
    if (rw == nullptr) return;
    if (m_matrix != nullptr) {
        if (m_matrix->m_pAttachMatrix == nullptr) m_matrix->m_pAttachMatrix = rw;
        m_matrix->UpdateMatrix(rw);
    } else {
        m_transform.m_translate = rw->pos;
        m_transform.SetHeading(*rw);
    }
}

bool CEntity::GetIsOnScreen() {
    if (m_flags.Get(EF_ALWAYS_ON_SCREEN)) return true;
    float radius = GetBoundRadius();
    if (GetType() == ENTITY_TYPE_PED) {
        if (HudService().IsPedInConversation(GetEntityAsPed(this))) return true;
        // The flashlight can only widen the test: a ped of radius 1 is tested with about 4.15,
        // while one already larger than that keeps its own radius.
        if (HoldsLitFlashlight()) radius = std::max(radius, kFlashlightOnScreenRadius);
    }
    return CameraService().IsSphereVisible(GetBoundCentre(), radius);
}

// A looser test than GetIsOnScreen, with half as much radius again and no special cases for peds:
// a bound of 2 is tested as 3, so an entity just outside the view still passes.
bool CEntity::GetIsOnScreenVisi() {
    if (m_flags.Get(EF_ALWAYS_ON_SCREEN)) return true;
    return CameraService().IsSphereVisible(GetBoundCentre(), 1.5f * GetBoundRadius());
}

// Tests the corners of an upright box instead of a sphere. A visible centre settles it at once;
// otherwise the eight corners are moved into camera space and counted against the near, far and
// two side planes.
bool CEntity::GetIsOnScreenComplex() {
    if (CameraService().IsSphereVisible(GetBoundCentre(), 0.0f)) return true;
    const CRect rect = GetBoundRect();
    const CColModel* col = GetColModel();
    const float z = GetPosition().z;
    // The heights are the collision box's z limits added to the entity's position, so rotation
    // does not alter them. Without a collision model both heights are equal and the box becomes a
    // flat rectangle.
    const float heights[2] = {z + (col != nullptr ? col->m_boundingBox.m_min.z : 0.0f),
                              z + (col != nullptr ? col->m_boundingBox.m_max.z : 0.0f)};
    const CMatrix toCamera = Invert(CameraService().Matrix());
    CVector corners[8];
    int n = 0;
    for (float h : heights) {
        corners[n++] = Multiply4x3(toCamera, CVector(rect.left, rect.bottom, h));
        corners[n++] = Multiply4x3(toCamera, CVector(rect.right, rect.bottom, h));
        corners[n++] = Multiply4x3(toCamera, CVector(rect.left, rect.top, h));
        corners[n++] = Multiply4x3(toCamera, CVector(rect.right, rect.top, h));
    }
    // Each slot counts the corners beyond one plane, and a corner may count against several. Eight
    // corners nearer than the near clip give 8 in the first slot and a false result; with seven
    // there and one beyond a side plane no slot reaches 8, so the box still passes. The test thus
    // leans towards visible.
    int outside[4] = {};
    for (const CVector& c : corners) {
        if (c.y < CameraService().NearClip()) ++outside[0];
        if (c.y > CameraService().FarClip()) ++outside[1];
        for (int side = 0; side < 2; ++side) {
            const CVector& normal = CameraService().SidePlaneNormal(side);
            if (normal.x * c.x + normal.y * c.y + normal.z * c.z > 0.0f) ++outside[2 + side];
        }
    }
    // Off screen only when one plane has every corner outside it.
    for (int count : outside) {
        if (count == 8) return false;
    }
    return true;
}

namespace {

// a then b: the Hamilton product a x b.
CQuaternion QuatProduct(const CQuaternion& a, const CQuaternion& b) {
    return CQuaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

}  // namespace

// Moves and turns the entity by one animation step. The sideways and forward parts of d follow the
// entity's axes as they were before the turn, while z is added in world space: with forward along
// world x, a d of (0, 2, 1) moves it 2 along x and 1 up.
void CEntity::ApplyMotionDelta(const CQuaternion& q, const CVector& d) {
    CMatrix m;
    GetTransform(&m);
    CVector pos = m.pos + m.right * d.x + m.forward * d.y;
    pos.z += d.z;
    CQuaternion current;
    current.Set(m);
    CMatrix turned;
    // The order of the factors matters, since a quaternion product generally changes when they are
    // swapped.
    turned.SetRotate(QuatProduct(current, q));
    if (m_matrix != nullptr) {
        m_matrix->right = turned.right;
        m_matrix->forward = turned.forward;
        m_matrix->up = turned.up;
        m_matrix->Reorthogonalize();
    } else {
        m_transform.SetHeading(turned);
    }
    SetPosition(pos);
    // Comes last so that the frame receives the new rotation and the new position together.
    UpdateQvlMatrix();
}

bool CEntity::IsVisible() {
    if (m_pQvlObject == nullptr || !m_flags.Get(EF_VISIBLE)) return false;
    return GetIsOnScreen();
}

// The screen test runs only while the flag is clear, so here it can set the flag but not clear it.
// Once set, it is cleared in this method only by the exemptions: an entity that is never off
// screen, or a mirror in use, where -1 stands for no mirror.
void CEntity::RefreshOffScreen() {
    if (IsNeverOffScreen()) {
        m_flags.Set(EF_OFF_SCREEN, false);
    } else if (!m_flags.Get(EF_OFF_SCREEN)) {
        m_flags.Set(EF_OFF_SCREEN, !GetIsOnScreen());
    }
    // While a mirror shows, whatever it may reflect keeps animating.
    if (ReflectionActivity::ms_nCurrentMirror != -1 || m_flags.Get(EF_NEVER_OFF_SCREEN))
        m_flags.Set(EF_OFF_SCREEN, false);
}

// Shared body of both animation steps. In pre-render both function pointers name UpdatePreRender;
// otherwise objects and animated props go through Update and everything else through UpdateAnim.
void CEntity::StepAnim(bool preRender) {
    AM_RenObj* instance = m_pAnimInstance;
    RV_AnimationManager& manager = RV_AnimationManager::gAnimationManager;
    auto stepWith = preRender ? &RV_AnimationManager::UpdatePreRender : &RV_AnimationManager::Update;
    auto stepAnimWith = preRender ? &RV_AnimationManager::UpdatePreRender : &RV_AnimationManager::UpdateAnim;
    auto step = [&](AM_RenObj* object, float dt, int onScreen, const CVector* offset) {
        (manager.*stepWith)(object, dt, onScreen, offset);
    };
    auto stepAnim = [&](AM_RenObj* object, float dt, int onScreen, const CVector* offset) {
        (manager.*stepAnimWith)(object, dt, onScreen, offset);
    };
    const float frameStep = CTimer::ms_fTimeStep / 50.0f;
    switch (GetType()) {
    case ENTITY_TYPE_OBJECT: {
        // A cutscene's figures stand where the cutscene's clock puts them
        // rather than stepping on their own.
        float objectStep = CTimer::ms_fTimeStepNonClipped / 50.0f;
        if (CCutsceneMgr::ms_running && instance != nullptr &&
            GetObjectKind() == OBJECT_KIND_CUTSCENE) {
            const float seconds = static_cast<float>(CCutsceneMgr::GetCutsceneTimeInMilleseconds()) / 1000.0f;
            // Both layers are set to the cutscene's clock, 2500 milliseconds becoming 2.5 seconds.
            // The step is then zeroed, since a normal step on top would carry the figures past
            // that time.
            for (unsigned layer = 0; layer < 2; ++layer) {
                if (AM_AnimTrack* track = instance->GetAnimTrack(layer))
                    RV_AnimationManager::gAnimationManager.SetAnimTime(instance, track, 0, seconds, 0, 0);
            }
            finalTimeElapsed = seconds;
            objectStep = 0.0f;
        }
        step(instance, objectStep, 1, nullptr);
        return;
    }
    case ENTITY_TYPE_PROPANIM: {
        step(instance, frameStep, ShouldUpdateAnim() ? 1 : 0, nullptr);
        // These three models leave before the visibility sphere is updated, so theirs is not
        // touched here.
        if (m_nModelIndex == MI_COASTER || m_nModelIndex == MI_SQUID || m_nModelIndex == MI_FERRIS_WHEEL) return;
        float radius = GetBoundRadius();
        // Pre-render sizes the sphere from the description's collision model, and uses 0 when
        // there is none; the normal update uses the entity's own bound. Either is doubled below,
        // so a radius of 3 gives 6.
        if (preRender) {
            const CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex);
            const CColModel* col = mi != nullptr ? mi->GetColModel() : nullptr;
            radius = col != nullptr ? col->m_boundingSphere.GetRadius() : 0.0f;
        }
        RV_AnimationManager::gAnimationManager.UpdateVisSphere(instance, GetBoundCentre(), 2.0f * radius);
        return;
    }
    default: break;
    }
    // Bikes are always stepped as if on screen, and the offset shifts them along z by the negated
    // suspension offset.
    if (GetEntityAsBike(this) != nullptr) {
        const CVector offset(0.0f, 0.0f, -GetSuspensionOffset());
        stepAnim(instance, frameStep, 1, &offset);
        return;
    }
    stepAnim(instance, frameStep, ShouldUpdateAnim() ? 1 : 0, nullptr);
}

void CEntity::UpdateAnim() {
    if (m_pQvlObject == nullptr || m_pAnimInstance == nullptr) return;
    RefreshOffScreen();
    StepAnim(false);
}

void CEntity::UpdateAnimPreRender() {
    if (m_pQvlObject == nullptr || m_pAnimInstance == nullptr) return;
    RefreshOffScreen();
    StepAnim(true);
}

// Light effects run for any entity type whose description has them. What follows is only for
// objects flagged for pre-render: a pickup gets its effects and a matrix update, a projectile
// within the weapon model range a shadow.
void CEntity::PreRender() {
    if (m_nModelIndex == -1) return;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex);
    if (mi != nullptr && mi->Has2dEffects()) ProcessLightsForEntity();
    if (GetType() != ENTITY_TYPE_OBJECT || !m_flags.Get(EF_HAS_PRE_RENDER)) return;
    if (IsPickup()) {
        CPickups::DoPickUpEffects(this);
        // Objects carry no scene-graph frame of their own yet, so writing the
        // matrix is all the frame update there is.
        UpdateQvlMatrix();
        return;
    }
    if (!m_flags.Get(EF_PROJECTILE) || m_nModelIndex < MI_FIRSTWEAPON || m_nModelIndex > MI_LASTWEAPON) return;
    const ProjectileRecord* info = ProjectileTable().Record(GetProjectileInfoIndex());
    if (info == nullptr) return;
    const CProjectileWeaponData& data = info->m_weaponData;
    // Written as a negated comparison so that a strength of zero, a negative one and a NaN are all
    // turned away.
    if (!(data.m_fShadowStrength > 0.0f)) return;
    const CVector pos = GetPosition();
    const float distance = (CameraService().Position() - pos).Magnitude();
    if (!(distance < kProjectileShadowRange)) return;
    // Strength falls in a straight line with distance: at 3 units it is (12 - 3) / 12 = 0.75. The
    // check above keeps it greater than 0.
    GameEffects().AddProjectileShadow(pos, (kProjectileShadowRange - distance) / kProjectileShadowRange, data);
}

namespace {

// A simple model's texture-coordinate shift for this draw; its offsets
// advance at most once per frame however many entities share the model.
void UpdateModelUV(CSimpleModelInfo& mi, int modelIndex) {
    mi.AdvanceUV(modelIndex);
    // A negative period ties the model to the first shore wave instead of its own offsets. The
    // steps act as scales, so 127 follows the wave in full, with V negated.
    if (mi.m_uvPeriod < 0) {
        gUVAnimOfs[0] = CEntity::m_rWaveU[0] * (mi.m_uvStep[0] / 127.0f);
        gUVAnimOfs[1] = -CEntity::m_rWaveVOfs[0] * (mi.m_uvStep[1] / 127.0f);
        return;
    }
    // Every entity of the model draws with the shift, not only the first
    // one drawn in the frame.
    gUVAnimOfs[0] = static_cast<float>(mi.m_uvOffset[0]) / 128.0f;
    gUVAnimOfs[1] = static_cast<float>(mi.m_uvOffset[1]) / 128.0f;
}

}  // namespace

// Draws with a temporary alpha written into the materials. The camera's factor multiplies the
// object's own alpha and rounds: 200 at a factor of 0.5 gives 100. Afterwards the materials are
// set to 255, not to a remembered value, so 255 is the resting state this code relies on.
void CEntity::DrawQvlObject(void (*draw)(NrBase*), int ownAlpha) {
    const bool cameraAlpha = m_flags.Get(EF_CAMERA_ALPHA);
    int alpha = std::clamp(ownAlpha, 0, 255);
    if (cameraAlpha) alpha = static_cast<int>(static_cast<float>(alpha) * CameraService().AlphaForEntity(this) + 0.5f);
    const bool faded = cameraAlpha || alpha < 255;
    if (faded) SetQvlObjectAlpha(alpha);
    draw(m_pQvlObject);
    if (faded) SetQvlObjectAlpha(255);
}

void CEntity::Render() {
    if (m_pQvlObject == nullptr || m_flags.Get(EF_NOT_DRAWN) || m_nModelIndex == MI_STOPSIGN) return;
    CBaseModelInfo* mi = m_nModelIndex >= 0 ? CModelInfo::GetModelInfo(m_nModelIndex) : nullptr;
    const int modelType = mi != nullptr ? mi->m_type : 0;
    const bool isAtomic = m_pQvlObject->m_type == 2;
    const bool isClump = m_pQvlObject->m_type == 1;
    const bool simpleOrTime = modelType == MODELINFO_SIMPLE || modelType == MODELINFO_TIME;
    CSimpleModelInfo* simple = simpleOrTime ? static_cast<CSimpleModelInfo*>(mi) : nullptr;
    const bool additive = isAtomic && simple != nullptr && (simple->m_flags & CSimpleModelInfo::FLAG_DRAW_ADDITIVE) != 0;

    const bool savedOpaque = Shader::m_bRenderOnlyOpaque;
    const bool savedAlphaOnly = Shader::m_bRenderOnlyAlpha;
    if (additive) {
        // Additive models sit out the opaque-only pass. In the alpha-only pass both filters are
        // lifted for this one draw, which is why every later exit must restore them; this return
        // comes before anything has changed.
        if (Shader::m_bRenderOnlyOpaque) return;
        if (Shader::m_bRenderOnlyAlpha) Shader::m_bRenderOnlyOpaque = Shader::m_bRenderOnlyAlpha = false;
    }
    auto restoreModes = [&] {
        Shader::m_bRenderOnlyOpaque = savedOpaque;
        Shader::m_bRenderOnlyAlpha = savedAlphaOnly;
    };
    auto* atomic = isAtomic ? static_cast<CAtomic*>(m_pQvlObject) : nullptr;
    if (atomic != nullptr && !atomic->isGoingToRender()) {
        restoreModes();
        return;
    }

    m_flags.Set(EF_BEING_DRAWN, true);
    ++numEntitiesRendered;
    const int savedZWrite = QvlRenderStateValue(QVLRS_ZWRITE);
    // Every exit after the being-drawn flag is raised has to run this, or the flag, the
    // depth-write state, the pass filters and the texture shift would carry over into later draws.
    auto finish = [&] {
        restoreModes();
        QvlRenderStateSetValue(QVLRS_ZWRITE, savedZWrite);
        gUVAnimOfs[0] = gUVAnimOfs[1] = 0.0f;
        Shader::m_bDualAlphaPass = false;
        m_flags.Set(EF_BEING_DRAWN, false);
    };
    if (uOnlyRenderModelIndex != 0 && static_cast<uint32_t>(m_nModelIndex) != uOnlyRenderModelIndex) {
        finish();
        return;
    }

    bool twoPass = false;
    int ownAlpha = 255;
    if (simpleOrTime) {
        if (additive ? !bRenderAdditiveEntities : bOnlyRenderAdditiveEntities) {
            finish();
            return;
        }
        // The extra alpha pass is asked for only when the model writes depth and the current pass
        // is not limited to opaque surfaces.
        if ((simple->m_flags & CSimpleModelInfo::FLAG_DUAL_ALPHA_PASS) != 0 &&
            (simple->m_flags & CSimpleModelInfo::FLAG_DONT_WRITE_ZBUFFER) == 0 && !Shader::m_bRenderOnlyOpaque) {
            Shader::m_bDualAlphaPass = true;
        }
    } else if (modelType == MODELINFO_VEHICLE && isClump) {
        const int alpha = static_cast<int>(static_cast<CClump*>(m_pQvlObject)->m_alpha);
        ownAlpha = alpha;
        if (alpha < 255) {
            if (bDisableTwoPassRendering) {
                finish();
                return;
            }
            twoPass = true;
            // Depth writing is dropped at 95 and below but kept at 96, and only for vehicles that
            // ask for it; finish puts the old value back.
            if (alpha < 96 && WritesNoDepthWhenFaint()) QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
        }
    } else if (isClump && GetType() == ENTITY_TYPE_PED) {
        // A ped fades as a vehicle does, in one pass.
        ownAlpha = static_cast<int>(static_cast<CClump*>(m_pQvlObject)->m_alpha);
    }

    // Depth write is missing from this list because finish already restores it.
    const QvlRenderState kAdditiveSaved[] = {QVLRS_ZTEST,      QVLRS_ALPHAUPDATE, QVLRS_SRCBLEND,
                                             QVLRS_DESTBLEND,  QVLRS_RESERVED7,   QVLRS_FOGENABLE};
    int additiveSaved[6] = {};
    if (additive) {
        for (int i = 0; i < 6; ++i) additiveSaved[i] = QvlRenderStateValue(kAdditiveSaved[i]);
        QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
        QvlRenderStateSetValue(QVLRS_ZTEST, 1);
        QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
        QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_ONE);
        QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_ONE);
        QvlRenderStateSetValue(QVLRS_RESERVED7, 2);
        QvlRenderStateSetValue(QVLRS_FOGENABLE, 0);
        QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
        iActualSeasonCPV = 0;
    }
    if (!Shader::m_bRenderOnlyOpaque) QvlRenderStateSetValue(QVLRS_ALPHATEST, 1);
    QvlRenderStateSetValue(QVLRS_ALPHACOMPARE0, 4);
    QvlRenderStateSetValue(QVLRS_ALPHAREF0, iAlphaReference);

    if (atomic != nullptr) {
        // The atomic draws through the shared frame, placed at the entity.
        CFrame& frame = SharedDrawFrame();
        GetTransform(&frame.m_local);
        frame.UpdateElements();
        CFrame* own = atomic->m_pFrame;
        atomic->m_pFrame = &frame;
        gUVAnimOfs[0] = gUVAnimOfs[1] = 0.0f;
        if (modelType == MODELINFO_SIMPLE) UpdateModelUV(*simple, m_nModelIndex);
        DrawQvlObject([](NrBase* o) { static_cast<CAtomic*>(o)->Render(true); });
        atomic->m_pFrame = own;
    } else if (isClump) {
        auto drawClump = [](NrBase* o) { static_cast<CClump*>(o)->Render(true, false); };
        if (twoPass) {
            // A translucent vehicle is drawn twice. With source zero and destination one, the
            // first pass leaves the colours as they were and can only lay down depth, if depth
            // writing is on. The second blends normally against that depth, so hidden inner
            // surfaces do not show through the nearer ones.
            const int saved[3] = {QvlRenderStateValue(QVLRS_ZTEST), QvlRenderStateValue(QVLRS_SRCBLEND), QvlRenderStateValue(QVLRS_DESTBLEND)};
            QvlRenderStateSetValue(QVLRS_ALPHACOMPARE0, 7);
            QvlRenderStateSetValue(QVLRS_ZTEST, 1);
            QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_ZERO);
            QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_ONE);
            DrawQvlObject(drawClump, ownAlpha);
            QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
            QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
            DrawQvlObject(drawClump, ownAlpha);
            QvlRenderStateSetValue(QVLRS_ALPHACOMPARE0, 6);
            QvlRenderStateSetValue(QVLRS_ZTEST, saved[0]);
            QvlRenderStateSetValue(QVLRS_SRCBLEND, saved[1]);
            QvlRenderStateSetValue(QVLRS_DESTBLEND, saved[2]);
        } else {
            DrawQvlObject(drawClump, ownAlpha);
        }
    }

    if (additive) {
        for (int i = 0; i < 6; ++i) QvlRenderStateSetValue(kAdditiveSaved[i], additiveSaved[i]);
        iActualSeasonCPV = gSeasonCPV;
    }
    finish();
}

namespace {

// Alpha is written into the geometry's materials, not the atomic, so anything else drawn from the
// same geometry sees it until it is set back.
void SetAtomicAlpha(CAtomic* atomic, uint8_t alpha) {
    if (atomic == nullptr || atomic->m_pGeometry == nullptr) return;
    const CMaterialList& list = atomic->m_pGeometry->m_materials;
    for (uint32_t i = 0; i < list.m_numMaterials; ++i) list.m_pMaterials[i].m_colour.alpha = alpha;
}

}  // namespace

void CEntity::SetQvlObjectAlpha(int alpha) {
    if (m_pQvlObject == nullptr) return;
    // Callers compute the value from fractions; it is held to a byte rather
    // than wrapped.
    const uint8_t a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    if (m_pQvlObject->m_type == 2) {
        SetAtomicAlpha(static_cast<CAtomic*>(m_pQvlObject), a);
    } else if (m_pQvlObject->m_type == 1) {
        auto* clump = static_cast<CClump*>(m_pQvlObject);
        uint8_t value = a;
        clump->ForAllAtomics(
            [](CAtomic* atomic, void* data) {
                SetAtomicAlpha(atomic, *static_cast<uint8_t*>(data));
                return atomic;
            },
            &value);
    }
}

// Only stores the value on the clump; Render reads it for vehicles and peds and applies it to the
// materials while drawing. Objects that are not clumps are left alone.
void CEntity::SetClumpAlpha(int alpha) {
    if (m_pQvlObject == nullptr || m_pQvlObject->m_type != NRTYPE_CLUMP) return;
    static_cast<CClump*>(m_pQvlObject)->m_alpha = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

// Moves both waves by one fixed step per call, without regard to elapsed time. V swings between 0
// and 1, speeding up towards 0.5 and slowing beyond it; the first call takes wave 0 from 0.15 to
// 0.153 and its step from 0.003 to 0.00306.
void CEntity::UpdateShoreFoam() {
    static constexpr float kUStep[2] = {0.02f, 0.04f};
    for (int i = 0; i < 2; ++i) {
        float& ofs = m_rWaveVOfs[i];
        float& dir = m_rWaveVDir[i];
        ofs += dir;
        if (dir > 0.0f) {
            dir *= ofs < 0.5f ? 1.02f : 0.98f;
            // The smallest step of 0.003 keeps the slowing wave moving, so that it does reach the
            // end and turn round.
            dir = std::max(dir, 0.003f);
        } else {
            dir *= ofs < 0.5f ? 0.98f : 1.02f;
            dir = std::min(dir, -0.003f);
        }
        if (ofs < 0.0f) {
            ofs = 0.0f;
            dir = -dir;
        } else if (ofs > 1.0f) {
            ofs = 1.0f;
            dir = -dir;
        }
        m_rWavePrevUOfs[i] = m_rWaveUOfs[i];
        m_rWaveUOfs[i] += kUStep[i];
        // U wraps by subtracting one: 0.98 plus 0.04 becomes 0.02. The difference added below is
        // then -0.96, so m_rWaveU wraps along with the offset instead of growing without limit.
        if (m_rWaveUOfs[i] > 1.0f) m_rWaveUOfs[i] -= 1.0f;
        m_rWaveU[i] += m_rWaveUOfs[i] - m_rWavePrevUOfs[i];
    }
}

bool G_GetSocketMat(const CEntity* entity, unsigned int socketHash, CMatrix* out, bool skipWhenOffScreen) {
    if (entity == nullptr || out == nullptr) return false;
    const AM_RenObj* instance = entity->m_pAnimInstance;
    if (instance != nullptr && instance->m_pModel != nullptr) {
        const AM_Socket* socket = instance->m_pModel->GetSocket(socketHash);
        if (socket != nullptr) {
            // Off-screen entities are refused only when the caller asks for it and the socket is
            // marked for updating; other sockets are still answered.
            if (skipWhenOffScreen && entity->GetFlag(EF_OFF_SCREEN) && socket->m_bUpdate) return false;
            return RV_AnimationManager::gAnimationManager.GetCurSocketOrientation(instance, -1, out, socket) == 0;
        }
    }
    // A proxy prop has no instance of its own: its description's animation
    // model places the socket on the prop's matrix.
    if ((instance == nullptr || instance->m_pModel == nullptr) && entity->GetType() == ENTITY_TYPE_PROPANIM) {
        const CPAnimModelInfo* prop = CModelInfo::GetPAnimModelInfo(entity->m_nModelIndex);
        if (prop != nullptr && prop->IsProxyProp()) {
            // A local copy goes in as the prop's matrix and comes back as the socket's, so the
            // caller's matrix is left untouched when the lookup fails.
            CMatrix m;
            entity->GetTransform(&m);
            if (!prop->GetProxySocketMat(socketHash, &m)) return false;
            *out = m;
            return true;
        }
    }
    return false;
}

// One frame serves every atomic draw and is built on the first call. It holds whatever the last
// draw left, so a user must set its matrix and update it first, and must not start another such
// draw before finishing its own.
CFrame& CEntity::SharedDrawFrame() {
    static CFrame frame;
    return frame;
}
