// A weapon's effects: three slots of effects riding on sockets of its
// model, handed over to the projectile when it is fired, and the one-shot
// effect of the weapon breaking.
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimationManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectManager.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"

namespace {

// An added effect counts as in use for this long (game milliseconds).
constexpr int32_t kFxInUseFor = 10000000;

// Detaches first, because the attachment on the model was made with a pointer to the effect's own
// matrix.
void DetachAndKill(CWeaponFxAttachment& slot) {
    slot.DisAttachParent();
    slot.KillEffect();
}

}  // namespace

// Starts an effect on a model socket and returns its slot, or -1. The slot number isn't a lasting
// handle: a later call may give the same slot to another effect.
int CWeapon::AddWeaponFx(unsigned short effectId, int socket, bool firstPersonPass, bool handToProjectile) {
    if (socket == -1 || m_animObject.m_pModel == nullptr) return -1;
    int chosen = 0;
    if (m_fxSlots == nullptr) {
        m_fxSlots = new CWeaponFxAttachment[kNumFxSlots];
    } else {
        chosen = -1;
        // An effect already in a slot is restarted there, so the same id doesn't run twice on one
        // weapon.
        for (int i = 0; i < kNumFxSlots && chosen == -1; ++i) {
            if (m_fxSlots[i].m_effectId == effectId) chosen = i;
        }
        if (chosen == -1) {
            // The slot added longest ago gives way.
            chosen = 0;
            if (m_fxSlots[1].m_expiryTime < m_fxSlots[0].m_expiryTime) {
                chosen = 1;
            } else if (m_fxSlots[2].m_expiryTime < m_fxSlots[0].m_expiryTime) {
                chosen = 2;
            }
        }
    }
    CWeaponFxAttachment& slot = m_fxSlots[chosen];
    // The old effect ends before the new one is created, so a failure further down doesn't bring
    // it back.
    if (slot.IsActive()) DetachAndKill(slot);
    const uint16_t id = effectId;
    EffectManager::CreateEffect(id, &slot, false);
    if (!slot.IsActive()) return -1;
    CMatrix* matrix = slot.GetLiveEffect() != nullptr ? slot.GetMatrix() : nullptr;
    if (matrix == nullptr) return -1;
    AM_Attachment* handle = nullptr;
    if (RV_AnimationManager::gAnimationManager.AddAttachment(&m_animObject, static_cast<unsigned int>(socket), nullptr,
                                                             &handle, nullptr, nullptr, matrix) != 0) {
        // With no attachment the effect would have no socket to follow.
        DetachAndKill(slot);
        return -1;
    }
    slot.SetAttachParent(&m_animObject, handle);
    slot.m_firstPersonPass = firstPersonPass;
    // Added at 5000 ms, the slot is stamped 10005000. The stamps are compared with each other when
    // a slot has to give way, so an effect added later carries a larger one.
    slot.m_expiryTime = static_cast<int32_t>(CTimer::m_snTimeInMilliseconds) + kFxInUseFor;
    slot.m_effectId = effectId;
    slot.m_handToProjectile = handToProjectile;
    MARROWFEN_TRACE("CWeapon::AddWeaponFx", static_cast<int>(effectId), chosen);
    return chosen;
}

// Softer than RemoveWeaponFx: the particle rate drops to zero, the effect lets go of the model,
// and it is killed only after a further 0.5.
void CWeapon::FadeOutWeaponFx(int slot) {
    if (m_fxSlots == nullptr || slot < 0 || slot >= kNumFxSlots || !m_fxSlots[slot].IsActive()) return;
    CWeaponFxAttachment& s = m_fxSlots[slot];
    s.SetParticleRateMultiply(0.0f);
    s.DisAttachParent();
    s.KillInTime(0.5f);
}

void CWeapon::RemoveWeaponFx(int slot) {
    if (m_fxSlots == nullptr || slot < 0 || slot >= kNumFxSlots || !m_fxSlots[slot].IsActive()) return;
    DetachAndKill(m_fxSlots[slot]);
}

// The slots are freed as well, so a pointer got from RemoveWeaponFxForProjectile must not be used
// after this. The next AddWeaponFx allocates new ones.
void CWeapon::RemoveAllWeaponFX() {
    if (m_fxSlots == nullptr) return;
    for (int i = 0; i < kNumFxSlots; ++i) {
        if (m_fxSlots[i].IsActive()) DetachAndKill(m_fxSlots[i]);
    }
    delete[] m_fxSlots;
    m_fxSlots = nullptr;
}

// Pass 1 needs both a first-person view and an effect that asked for it; every other active effect
// goes to pass 0.
void CWeapon::UpdateWeaponFxRenderPassState(bool firstPerson) {
    if (m_fxSlots == nullptr) return;
    for (int i = 0; i < kNumFxSlots; ++i) {
        CWeaponFxAttachment& s = m_fxSlots[i];
        if (s.IsActive()) s.SetRenderPass(firstPerson && s.m_firstPersonPass ? 1 : 0);
    }
}

// Hands over one effect, the first in slot order that was marked for it and is still active. The
// result points into the weapon's own array, so the caller must not delete it.
CWeaponFxAttachment* CWeapon::RemoveWeaponFxForProjectile() {
    if (m_fxSlots == nullptr) return nullptr;
    for (int i = 0; i < kNumFxSlots; ++i) {
        CWeaponFxAttachment& s = m_fxSlots[i];
        if (!s.m_handToProjectile || s.m_effectId == CWeaponFxAttachment::kNoEffect || !s.IsActive()) continue;
        // The effect keeps burning; the projectile takes it over.
        s.DisAttachParent();
        // Below every time stamp, so the slot counts as older than any with a running effect.
        s.m_expiryTime = -1;
        return &s;
    }
    return nullptr;
}

void CWeapon::SpawnDamageEffect() {
    if (m_butes == nullptr) return;
    const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromHash(m_butes->m_nDamageEffect.GetValue());
    if (id == 0xFFFF) return;
    // Only one damage effect is kept, so an earlier one is cut short.
    if (m_damageEffect.GetEffectContainerPtr() != nullptr) m_damageEffect.KillEffect();
    // Without a model or a "damageFx" socket the effect appears at the weapon's own position,
    // pointing up.
    CVector position = GetWorldPosition();
    CVector direction(0.0f, 0.0f, 1.0f);
    unsigned int socket = 0;
    const AM_Model* model = m_animObject.m_pModel;
    if (model != nullptr && model->GetSocket(HashUCstring("damageFx"), &socket) != nullptr) {
        RV_AnimationManager::gAnimationManager.GetCurSocketPos(&m_animObject, static_cast<int>(socket), &position,
                                                               nullptr);
        RV_AnimationManager::gAnimationManager.GetCurSocketDir(&m_animObject, static_cast<int>(socket), &direction,
                                                               nullptr);
    }
    EffectManager::CreateEffect(id, &m_damageEffect, false);
    if (m_damageEffect.GetEffectContainerPtr() == nullptr) return;
    m_damageEffect.SetLocation(position, false);
    m_damageEffect.SetPointAt(direction);
    const EffectDefinition* definition = EffectDefinitionManager::GetEffectDefinition(id);
    // A definition lasting 2.0 is killed after 2.5; without a definition, after 0.5.
    m_damageEffect.KillInTime((definition != nullptr ? definition->GetTotalDuration() : 0.0f) + 0.5f);
}
