/*
 * A weapon is an entity with a model, its tuning values and possibly further weapons fixed to it.
 * Initialise takes a use of the model and builds it, SetAttachInfo and Attach hang it on a
 * parent's socket, and CleanupInternalState undoes this or moves on to the next damage level. The
 * attached weapons are owned through their slots, and drawing passes down to them. The static part
 * keeps the list of first-person render tracks, refreshes model tuning when it changes, and starts
 * and updates explosions and projectiles.
 */
#include "game/weapons/Weapon.h"

#include <algorithm>
#include <cstdio>

#include "base/Random.h"
#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/anim/AnimationManager.h"
#include "game/core/ModelIndices.h"
#include "game/core/PropEffects.h"
#include "game/physics/Projectile.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/WeaponModels.h"
#include "game/world/EntityLighting.h"

std::vector<WeaponCallbackTrack*> CWeapon::m_WeaponsCallback;

namespace {
// A uniform float in [low, high) from the effects' random generator.
float RandomBetween(float low, float high) { return low + (high - low) * PropEffects().EffectRandomFloat(); }
}  // namespace

// Records the random seed as it stands before the rest of the weapon is built. This has to be
// constructed ahead of anything that draws random numbers.
WeaponRandomSequenceKept::WeaponRandomSequenceKept() : m_nKeptRandomState(base::sRandomSeed) {}

CWeapon::CWeapon() {
    // Puts the recorded seed back, so that creating a weapon does not shift the random sequence
    // for the code that follows.
    base::sRandomSeed = m_nKeptRandomState;
    m_pAnimInstance = &m_animObject;
    // Its animation runs even while it is off screen (a weapon in a hand
    // the camera does not see still swings).
    m_flags.Set(EF_ALWAYS_ANIMATE, true);
    SetScale(CVector(1.0f, 1.0f, 1.0f));
}

CWeapon::~CWeapon() {
    // Shutdown gives back the model use and deletes the attached weapons. If it has already run,
    // the model index is -1 and it does no more than reset the ranges.
    Shutdown();
    DeleteQvlObject();
    // It points at m_animObject inside this weapon, so it is cleared before that object goes away.
    m_pAnimInstance = nullptr;
}

void CWeapon::Initialise(int model, unsigned hitCount) {
    if (model != -1) {
        if (RequestWeaponModel(model, 0)) {
            // False takes a use of the model and true gives one back; CleanupInternalState makes
            // the matching call.
            ModifyRefCountForWeapon(model, false);
        } else {
            // The request has queued what is missing; the weapon stays empty.
            model = -1;
        }
    }
    m_fChargeTime = 0.0f;
    // -1 means that no range has been set. SetInfo fills in these values and the ammo model, so it
    // has to be called after Initialise, which would overwrite them.
    m_maxRange = -1.0f;
    m_minRange = -1.0f;
    m_ammoModel = model;
    m_lifeStartTime = 0;
    m_weaponFlags.Clear();
    m_hitCount = hitCount;
    // An empty weapon falls back on the shared default butes.
    m_butes = model != -1 ? CModelInfo::Butes(model) : ObjectButes::s_pObjectButes;
    CreateModel(model);
    MARROWFEN_TRACE("CWeapon::Initialise", model, static_cast<int>(hitCount));
}

void CWeapon::Shutdown() {
    m_maxRange = -1.0f;
    m_minRange = -1.0f;
    if (m_nModelIndex == -1) return;
    MARROWFEN_TRACE("CWeapon::Shutdown", m_nModelIndex);
    CleanupInternalState(false);
}

void CWeapon::CleanupInternalState(bool nextLevel) {
    // Both are read first because DestroyModel resets the index and Initialise replaces the butes.
    const int oldModel = m_nModelIndex;
    const ObjectButes* oldButes = m_butes;
    RemoveAllWeaponFX();
    RemoveAllWeaponAttachments();
    DestroyModel();
    if (oldModel == -1) return;
    // A name hash of 0 means there is no further damage level; the weapon then ends up empty.
    if (nextLevel && oldButes != nullptr && oldButes->m_nNextDamageLevel.GetValue() != 0) {
        const int next = CModelInfo::GetModelIndexGivenNameHash(oldButes->m_nNextDamageLevel.GetValue(),
                                                                MI_FIRSTWEAPON, MI_LASTWEAPON);
        // The new level's uses are taken before the old level's are given
        // back, so the shared models stay in.
        Initialise(next, 0);
    }
    // Pairs with the use taken in Initialise. It uses the saved index, since by now m_nModelIndex
    // is -1 or already names the next level.
    ModifyRefCountForWeapon(oldModel, true);
}

void CWeapon::CreateModel(int model) {
    if (m_pQvlObject != nullptr) DestroyModel();
    if (model == -1) {
        m_nModelIndex = -1;
        return;
    }
    SetModelIndex(static_cast<unsigned int>(model), true);
}

void CWeapon::DestroyModel() {
    // The attachment refers to this weapon's animation object or render frame, so it has to go
    // before the model does.
    Detach();
    if (m_pQvlObject != nullptr && m_nModelIndex != -1) SetModelIndex(static_cast<unsigned int>(-1), true);
    // A model whose object never came (not drawn here) is forgotten too.
    m_nModelIndex = -1;
}

bool CWeapon::HasNextDamageLevel() const { return m_butes != nullptr && m_butes->m_nNextDamageLevel.GetValue() != 0; }

void CWeapon::SetNextDamageLevel() { CleanupInternalState(true); }

// A threshold of 0 or less means the weapon never counts as damaged, and testing that first keeps
// a negative value out of the unsigned cast. With a threshold of 3, the third hit makes it
// damaged.
bool CWeapon::IsDamaged() const {
    return m_butes != nullptr && m_butes->m_nDamageThreshold > 0 &&
           m_hitCount >= static_cast<uint32_t>(m_butes->m_nDamageThreshold);
}

void CWeapon::SetInfo(float maxRange, float minRange, int ammoModel) {
    m_maxRange = maxRange;
    m_minRange = minRange;
    m_ammoModel = ammoModel;
}

bool CWeapon::IsRanged() const { return m_butes != nullptr && m_butes->m_nIsDistance != 0; }

bool CWeapon::DamagesWeaponOnlyObjects() const {
    return IsWeaponModel(m_nModelIndex);
}

float CWeapon::GetIsDistance() const {
    return m_butes != nullptr ? static_cast<float>(m_butes->m_nIsDistance) : 0.0f;
}

void CWeapon::SetAttachInfo(AM_RenObj* parent, int parentSocket, int weaponSocket) {
    // Must come before m_parent changes, because the old attachment can only be removed from the
    // old parent.
    Detach();
    m_parent = parent;
    m_parentSocket = parentSocket;
    m_weaponSocket = weaponSocket;
}

// Does nothing when already attached or when the object, the parent or the parent socket is
// missing, so it may be called again later, once the model has arrived.
void CWeapon::Attach() {
    if (m_attachment != nullptr || m_pQvlObject == nullptr || m_parentSocket == -1 || m_parent == nullptr) return;
    AM_Model* own = m_animObject.m_pModel;
    // A socket number past the end of the model gives null instead of reading beyond it: with 2
    // sockets, only 0 and 1 are looked up.
    const AM_Socket* ownSocket =
        m_weaponSocket != -1 && own != nullptr && own->m_numSockets > m_weaponSocket ? own->GetSocketAt(m_weaponSocket)
                                                                                      : nullptr;
    AM_Attachment* handle = nullptr;
    // A weapon with an animation model is joined through its animation object and may use a socket
    // of its own; one without is joined by its frame.
    if (own != nullptr) {
        RV_AnimationManager::gAnimationManager.AddAttachment(m_parent, static_cast<unsigned int>(m_parentSocket), nullptr,
                                                             &handle, ownSocket, &m_animObject, nullptr);
    } else if (m_pQvlObject->m_type == NRTYPE_CLUMP) {
        // A plain model: its render frame rides on the socket.
        RV_AnimationManager::gAnimationManager.AddAttachment(m_parent, static_cast<unsigned int>(m_parentSocket),
                                                             static_cast<CClump*>(m_pQvlObject)->GetFrame(), &handle,
                                                             nullptr, nullptr, nullptr);
    }
    // Stays null if neither route applied, which leaves a later Attach free to try again.
    m_attachment = handle;
}

// The parent and the socket numbers are kept, so Attach can join the two again without a new
// SetAttachInfo.
void CWeapon::Detach() {
    if (m_parent == nullptr || m_attachment == nullptr) return;
    RV_AnimationManager::gAnimationManager.RemoveAttachment(m_parent, m_attachment);
    m_attachment = nullptr;
}

CWeapon* CWeapon::GetAttachedWeapon(int i) {
    if (i < 0 || i >= kMaxAttachedWeapons) return nullptr;
    // Asking for a slot also creates it: with an empty list, i = 2 makes three null slots.
    // WeaponAttach relies on this, since it does not grow the list itself.
    if (static_cast<int>(m_attachedWeapons.size()) <= i) m_attachedWeapons.resize(static_cast<size_t>(i) + 1, nullptr);
    return m_attachedWeapons[static_cast<size_t>(i)];
}

void CWeapon::WeaponAttach(CWeapon* weapon, int i, int parentSocket, int weaponSocket) {
    // The caller makes the slot with GetAttachedWeapon first; past the end
    // there is nowhere to keep it.
    if (i < 0 || i >= static_cast<int>(m_attachedWeapons.size()) || weapon == nullptr) return;
    // From here on the slot owns the weapon, and RemoveAllWeaponAttachments deletes it unless
    // WeaponDetach has taken it out first.
    m_attachedWeapons[static_cast<size_t>(i)] = weapon;
    weapon->SetAttachInfo(&m_animObject, parentSocket, weaponSocket);
    weapon->Attach();
}

// Empties the slot and hands the weapon back, so the caller becomes responsible for deleting it.
// An empty slot or an index out of range gives null.
CWeapon* CWeapon::WeaponDetach(int i) {
    if (i < 0 || i >= static_cast<int>(m_attachedWeapons.size())) return nullptr;
    CWeapon* weapon = m_attachedWeapons[static_cast<size_t>(i)];
    if (weapon != nullptr) weapon->Detach();
    m_attachedWeapons[static_cast<size_t>(i)] = nullptr;
    return weapon;
}

void CWeapon::RemoveAllWeaponAttachments() {
    for (CWeapon*& weapon : m_attachedWeapons) {
        if (weapon == nullptr) continue;
        // Runs while the weapon is still whole; through CleanupInternalState it also clears
        // whatever is attached to that weapon in turn.
        weapon->Shutdown();
        delete weapon;
        weapon = nullptr;
    }
    // Swapping with an empty vector releases the storage too, which clear() need not do.
    std::vector<CWeapon*>().swap(m_attachedWeapons);
}

void CWeapon::SetAllAttachedAlpha(int alpha) {
    for (CWeapon* weapon : m_attachedWeapons) {
        if (weapon != nullptr) weapon->SetQvlObjectAlpha(alpha);
    }
}

void CWeapon::SetScale(const CVector& scale) {
    m_scale = scale;
    // At exactly 1 on each axis the callback is removed, so an unscaled weapon spares the pass
    // over its joints after each animation. Otherwise the callback receives this weapon and reads
    // m_scale when it runs.
    if (scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f) {
        m_animObject.m_pPostAnimCallback = nullptr;
        m_animObject.m_pUserData = nullptr;
    } else {
        m_animObject.m_pPostAnimCallback = &ScaleStackCB;
        m_animObject.m_pUserData = this;
    }
}

void CWeapon::ScaleStackCB(AM_RenObj* object, void* user) {
    const auto* weapon = static_cast<const CWeapon*>(user);
    if (object == nullptr || weapon == nullptr) return;
    const CVector& s = weapon->m_scale;
    const int joints = object->GetNumJoints();
    CMatrix* root = object->EditJointMatrix(0);
    if (root == nullptr) return;
    const CVector p0 = root->pos;
    for (int j = 0; j < joints; ++j) {
        CMatrix* m = object->EditJointMatrix(j);
        if (m == nullptr) continue;
        // The axes are scaled for each joint, the root included, so the parts themselves grow and
        // not just the gaps between them.
        m->right *= s.x;
        m->forward *= s.y;
        m->up *= s.z;
        // The skeleton stretches about its root joint.
        if (j > 0) {
            // With a scale of (2, 1, 1), a root at (10, 0, 0) and a joint at (11, 0, 0), the
            // offset of 1 becomes 2 and the joint moves to (12, 0, 0).
            const CVector d = m->pos - p0;
            m->pos = p0 + CVector(d.x * s.x, d.y * s.y, d.z * s.z);
        }
    }
}

// Prefers the root joint of the animated skeleton, then the frame of a plain model, and uses the
// entity's own position when there is neither.
CVector CWeapon::GetWorldPosition() const {
    if (const CMatrix* joint = m_animObject.GetJointMatrix(0)) return joint->pos;
    if (m_pQvlObject != nullptr && m_pQvlObject->m_type == NRTYPE_CLUMP) {
        if (CFrame* frame = static_cast<CClump*>(m_pQvlObject)->GetFrame()) return frame->GetLTM().pos;
    }
    return GetPosition();
}

void CWeapon::PreRender() {
    if (m_pQvlObject == nullptr) return;
    CEntity::PreRender();
    for (CWeapon* weapon : m_attachedWeapons) {
        if (weapon != nullptr) weapon->PreRender();
    }
}

void CWeapon::Render() {
    if (m_pQvlObject == nullptr) return;
    CQvlLights::LightsUpload(7);
    CEntity::Render();
    for (CWeapon* weapon : m_attachedWeapons) {
        if (weapon != nullptr) weapon->Render();
    }
}

void CWeapon::SetupLighting() {
    const CVector at = GetWorldPosition();
    EntityLighting::AsProp(&at);
}

void CWeapon::RenderFirstPerson() {
    if (m_pQvlObject == nullptr) return;
    // The attached weapons are drawn before the render states are saved and changed, so they do
    // not get the first-person settings.
    for (CWeapon* weapon : m_attachedWeapons) {
        if (weapon != nullptr) weapon->Render();
    }
    CQvlLights::LightsUpload(7);
    // The loops below save and restore exactly these six states. A state newly set in this method
    // has to be added here, with the array size and both loop counts raised to match, or it leaks
    // into whatever is drawn next.
    const QvlRenderState states[] = {QVLRS_ZWRITE, QVLRS_ZTEST, QVLRS_ALPHAUPDATE,
                                     QVLRS_SRCBLEND, QVLRS_DESTBLEND, QVLRS_FOGENABLE};
    intptr_t saved[6];
    for (int i = 0; i < 6; ++i) saved[i] = QvlRenderStateValue(states[i]);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 1);
    QvlRenderStateSetValue(QVLRS_ZTEST, 1);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 0);
    QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
    QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
    QvlRenderStateSetValue(QVLRS_FOGENABLE, 0);
    // No passenger ride is seen from the first person here, so the weapon
    // is always drawn.
    CEntity::Render();
    for (int i = 0; i < 6; ++i) QvlRenderStateSetValue(states[i], saved[i]);
}

CEntity* CWeapon::NotifyDropFromEntity(bool spin) {
    CVector velocity;
    velocity.x = RandomBetween(-WEAPON_RANDOM_VEL_COMPONENT_MAX, WEAPON_RANDOM_VEL_COMPONENT_MAX);
    velocity.y = RandomBetween(-WEAPON_RANDOM_VEL_COMPONENT_MAX, WEAPON_RANDOM_VEL_COMPONENT_MAX);
    velocity.z = RandomBetween(0.0f, WEAPON_RANDOM_VEL_COMPONENT_MAX);
    // Comparing squares avoids a square root. A throw that is too slow gets the minimum on both
    // axes, so its horizontal speed becomes about 1.41 times the minimum, in a fixed diagonal
    // direction.
    if (velocity.x * velocity.x + velocity.y * velocity.y <
        WEAPON_MIN_HORIZONTAL_VELOCITY * WEAPON_MIN_HORIZONTAL_VELOCITY) {
        velocity.x = WEAPON_MIN_HORIZONTAL_VELOCITY;
        velocity.y = WEAPON_MIN_HORIZONTAL_VELOCITY;
    }
    const CVector rotation = spin ? CVector(1, 1, 1) : CVector(0, 0, 0);
    // What falls is a new projectile made from m_ammoModel, which is the weapon's own model unless
    // SetInfo changed it. The position is read before Detach, while the weapon still hangs on its
    // parent. The weapon object itself is not deleted here.
    CEntity* dropped = CProjectileInfo::AddProjectile(nullptr, m_ammoModel, GetWorldPosition(), velocity, nullptr, 0.0f,
                                                      0.0f, nullptr, 0, 0, rotation, rotation, nullptr, false);
    Detach();
    MARROWFEN_TRACE("CWeapon::NotifyDropFromEntity", m_ammoModel, static_cast<int>(spin));
    return dropped;
}

bool CWeapon::CallbackAdd(WeaponCallbackTrack* track) {
    // When the list is full the track is refused with false, and the message is printed just once
    // for the whole run.
    if (static_cast<int>(m_WeaponsCallback.size()) >= kMaxCallbacks) {
        static bool said = false;
        if (!said) {
            std::fprintf(stderr, "weapons: more than %d first-person render tracks; the rest are not drawn\n",
                         kMaxCallbacks);
            said = true;
        }
        return false;
    }
    // The list only borrows the pointer, so a track must be removed before it is deleted. A track
    // added twice is drawn twice and needs two removals.
    m_WeaponsCallback.push_back(track);
    return true;
}

void CWeapon::CallbackRemove(WeaponCallbackTrack* track) {
    const auto at = std::find(m_WeaponsCallback.begin(), m_WeaponsCallback.end(), track);
    if (at != m_WeaponsCallback.end()) m_WeaponsCallback.erase(at);
}

void CWeapon::CallbackFPRender() {
    // FPRender must not add or remove tracks, since changing the vector would break this loop.
    for (WeaponCallbackTrack* track : m_WeaponsCallback) track->FPRender();
}

void CWeapon::InitialiseWeapons() {
    MARROWFEN_TRACE("CWeapon::InitialiseWeapons");
    CExplosion::Initialise();
    CProjectileInfo::Initialise();
}

void CWeapon::ModelInfoCB(void*) {
    const auto refresh = [](int first, int last) {
        // A negative first index means the range was not found, and the loop would otherwise start
        // at -1.
        if (first < 0) return;
        for (int m = first; m <= last; ++m) {
            // Not each index in the range needs to have a model, so those without one are skipped.
            if (CBaseModelInfo* info = CModelInfo::GetModelInfo(m)) info->FindBute();
        }
    };
    refresh(MI_FIRSTWEAPON, MI_LASTWEAPON);
    refresh(MI_FIRSTOBJECT, MI_LASTOBJECT);
}

void CWeapon::RegisterCB() {
    MARROWFEN_TRACE("CWeapon::RegisterCB");
    // Once, however often the game starts.
    GlobalButes::UnRegisterCB(&ModelInfoCB, nullptr);
    GlobalButes::RegisterCB(&ModelInfoCB, nullptr);
}

void CWeapon::UpdateWeapons() {
    MARROWFEN_TRACE("CWeapon::UpdateWeapons");
    CExplosion::Update();
    CProjectileInfo::Update();
}

// The leading :: picks the global function; without it this method would call itself without end.
void CWeapon::SetMissionDoesntRequireWeapon(int model) { ::SetMissionDoesntRequireWeapon(model); }
