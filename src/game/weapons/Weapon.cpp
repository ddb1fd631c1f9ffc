#include "game/weapons/Weapon.h"

#include <algorithm>
#include <cstdio>

#include "base/Trace.h"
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

std::vector<WeaponCallbackTrack*> CWeapon::m_WeaponsCallback;

namespace {
// A uniform float in [low, high) from the effects' random generator.
float RandomBetween(float low, float high) { return low + (high - low) * PropEffects().EffectRandomFloat(); }
}  // namespace

CWeapon::CWeapon() { SetScale(CVector(1.0f, 1.0f, 1.0f)); }

CWeapon::~CWeapon() { Shutdown(); }

void CWeapon::Initialise(int model, unsigned hitCount) {
    if (model != -1) {
        if (RequestWeaponModel(model, 0)) {
            ModifyRefCountForWeapon(model, false);
        } else {
            // The request has queued what is missing; the weapon stays empty.
            model = -1;
        }
    }
    m_fChargeTime = 0.0f;
    m_maxRange = -1.0f;
    m_minRange = -1.0f;
    m_ammoModel = model;
    m_lifeStartTime = 0;
    m_flags.Clear();
    m_hitCount = hitCount;
    m_butes = model != -1 ? CModelInfo::Butes(model) : ObjectButes::s_pObjectButes;
    m_nModelIndex = model;
    MARROWFEN_TRACE("CWeapon::Initialise", model, static_cast<int>(hitCount));
}

void CWeapon::Shutdown() {
    m_maxRange = -1.0f;
    m_minRange = -1.0f;
    if (m_nModelIndex != -1) CleanupInternalState(false);
}

void CWeapon::CleanupInternalState(bool nextLevel) {
    const int oldModel = m_nModelIndex;
    const ObjectButes* oldButes = m_butes;
    RemoveAllWeaponAttachments();
    Detach();
    m_nModelIndex = -1;
    if (oldModel == -1) return;
    if (nextLevel && oldButes != nullptr && oldButes->m_nNextDamageLevel.GetValue() != 0) {
        const int next = CModelInfo::GetModelIndexGivenNameHash(oldButes->m_nNextDamageLevel.GetValue(),
                                                                MI_FIRSTWEAPON, MI_LASTWEAPON);
        // The new level's uses are taken before the old level's are given
        // back, so the shared models stay in.
        Initialise(next, 0);
    }
    ModifyRefCountForWeapon(oldModel, true);
}

bool CWeapon::HasNextDamageLevel() const { return m_butes != nullptr && m_butes->m_nNextDamageLevel.GetValue() != 0; }

void CWeapon::SetNextDamageLevel() { CleanupInternalState(true); }

bool CWeapon::IsDamaged() const {
    return m_butes != nullptr && m_butes->m_nDamageThreshold > 0 &&
           m_hitCount >= static_cast<uint32_t>(m_butes->m_nDamageThreshold);
}

void CWeapon::SetInfo(float maxRange, float minRange, int ammoModel) {
    m_maxRange = maxRange;
    m_minRange = minRange;
    m_ammoModel = ammoModel;
}

void CWeapon::SetAttachInfo(AM_RenObj* parent, int parentSocket, int weaponSocket) {
    Detach();
    m_parent = parent;
    m_parentSocket = parentSocket;
    m_weaponSocket = weaponSocket;
}

void CWeapon::Attach() {
    if (m_bAttached || m_nModelIndex == -1 || m_parentSocket == -1 || m_parent == nullptr) return;
    m_bAttached = true;
}

void CWeapon::Detach() {
    if (m_parent != nullptr && m_bAttached) m_bAttached = false;
}

CWeapon* CWeapon::GetAttachedWeapon(int i) {
    if (i < 0 || i >= kMaxAttachedWeapons) return nullptr;
    if (static_cast<int>(m_attachedWeapons.size()) <= i) m_attachedWeapons.resize(static_cast<size_t>(i) + 1, nullptr);
    return m_attachedWeapons[static_cast<size_t>(i)];
}

void CWeapon::WeaponAttach(CWeapon* weapon, int i, int parentSocket, int weaponSocket) {
    // The caller makes the slot with GetAttachedWeapon first; past the end
    // there is nowhere to keep it.
    if (i < 0 || i >= static_cast<int>(m_attachedWeapons.size()) || weapon == nullptr) return;
    m_attachedWeapons[static_cast<size_t>(i)] = weapon;
    weapon->SetAttachInfo(nullptr, parentSocket, weaponSocket);
    weapon->Attach();
}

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
        weapon->Shutdown();
        delete weapon;
        weapon = nullptr;
    }
    std::vector<CWeapon*>().swap(m_attachedWeapons);
}

void CWeapon::SetScale(const CVector& scale) { m_scale = scale; }

CEntity* CWeapon::NotifyDropFromEntity(bool spin) {
    CVector velocity;
    velocity.x = RandomBetween(-WEAPON_RANDOM_VEL_COMPONENT_MAX, WEAPON_RANDOM_VEL_COMPONENT_MAX);
    velocity.y = RandomBetween(-WEAPON_RANDOM_VEL_COMPONENT_MAX, WEAPON_RANDOM_VEL_COMPONENT_MAX);
    velocity.z = RandomBetween(0.0f, WEAPON_RANDOM_VEL_COMPONENT_MAX);
    if (velocity.x * velocity.x + velocity.y * velocity.y <
        WEAPON_MIN_HORIZONTAL_VELOCITY * WEAPON_MIN_HORIZONTAL_VELOCITY) {
        velocity.x = WEAPON_MIN_HORIZONTAL_VELOCITY;
        velocity.y = WEAPON_MIN_HORIZONTAL_VELOCITY;
    }
    const CVector rotation = spin ? CVector(1, 1, 1) : CVector(0, 0, 0);
    CEntity* dropped = CProjectileInfo::AddProjectile(nullptr, m_ammoModel, m_vecPosition, velocity, nullptr, 0.0f,
                                                      0.0f, nullptr, 0, 0, rotation, rotation, nullptr, false);
    Detach();
    MARROWFEN_TRACE("CWeapon::NotifyDropFromEntity", m_ammoModel, static_cast<int>(spin));
    return dropped;
}

bool CWeapon::CallbackAdd(WeaponCallbackTrack* track) {
    if (static_cast<int>(m_WeaponsCallback.size()) >= kMaxCallbacks) {
        static bool said = false;
        if (!said) {
            std::fprintf(stderr, "weapons: more than %d first-person render tracks; the rest are not drawn\n",
                         kMaxCallbacks);
            said = true;
        }
        return false;
    }
    m_WeaponsCallback.push_back(track);
    return true;
}

void CWeapon::CallbackRemove(WeaponCallbackTrack* track) {
    const auto at = std::find(m_WeaponsCallback.begin(), m_WeaponsCallback.end(), track);
    if (at != m_WeaponsCallback.end()) m_WeaponsCallback.erase(at);
}

void CWeapon::CallbackFPRender() {
    for (WeaponCallbackTrack* track : m_WeaponsCallback) track->FPRender();
}

void CWeapon::InitialiseWeapons() {
    MARROWFEN_TRACE("CWeapon::InitialiseWeapons");
    CExplosion::Initialise();
    CProjectileInfo::Initialise();
}

void CWeapon::ModelInfoCB(void*) {
    const auto refresh = [](int first, int last) {
        if (first < 0) return;
        for (int m = first; m <= last; ++m) {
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

void CWeapon::SetMissionDoesntRequireWeapon(int model) { ::SetMissionDoesntRequireWeapon(model); }
