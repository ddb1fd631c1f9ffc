/*
 * Keeps a fixed set of effect slots for one entity, starting effects on sockets of its model and
 * finding or stopping them later. A slot is free when its proxy holds no effect container, so an
 * effect that has ended frees its slot with no bookkeeping here. Running effects are recognised by
 * their definition and, where a socket matters, by the socket of their attachment. The owner's
 * animation instance and model are looked up afresh on each call, and an owner without them has no
 * sockets to search.
 */
#include "game/effects/EntityEffectKeeper.h"

#include "game/anim/AnimationManager.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/world/Entity.h"

namespace {

AM_RenObj* InstanceOf(const CEntity* owner) { return owner != nullptr ? owner->m_pAnimInstance : nullptr; }

const AM_Model* ModelOf(const CEntity* owner) {
    const AM_RenObj* instance = InstanceOf(owner);
    return instance != nullptr ? instance->m_pModel : nullptr;
}

}  // namespace

// With all seven slots taken the request is dropped without notice; no running effect is replaced.
void EntityEffectKeeper::AttachEffect(int effectId, int socketIndex) {
    EffectProxyAttach* slot = nullptr;
    for (EffectProxyAttach& s : m_aSlots) {
        if (s.GetEffectContainerPtr() == nullptr) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) return;
    // Effect ids are 16 bits wide. IsMadeFrom narrows its id the same way, so an effect can be
    // found again with the value it was started with.
    const uint16_t id = static_cast<uint16_t>(effectId);
    EffectManager::CreateEffect(id, slot, false);
    // The slot itself tells whether the effect was created: if it still has no container there is
    // nothing to attach.
    if (slot->GetEffectContainerPtr() == nullptr) return;
    AM_RenObj* instance = InstanceOf(m_pOwner);
    AM_Attachment* handle = nullptr;
    if (RV_AnimationManager::gAnimationManager.AddAttachment(instance, static_cast<unsigned int>(socketIndex), nullptr,
                                                             &handle, nullptr, nullptr, slot->GetMatrix()) != 0) {
        slot->DisAttachParent();
        slot->KillEffect();
    }
    slot->SetAttachParent(instance, handle);
}

void EntityEffectKeeper::AttachEffectPickClosestSocketLocation(int effectId, const CVector& location) {
    const int socket = FindClosestSocketIndexToLocation(location);
    if (socket != -1) AttachEffect(effectId, socket);
}

int EntityEffectKeeper::FindClosestSocketIndexToLocation(const CVector& location) const {
    const AM_Model* model = ModelOf(m_pOwner);
    if (model == nullptr) return -1;
    int best = -1;
    // A socket must be nearer than this to be chosen, so -1 also comes back when every socket is
    // farther away or gives no position.
    float bestDistance = 10000000.0f;
    for (int i = 0; i < model->m_numSockets; ++i) {
        CVector at;
        if (RV_AnimationManager::gAnimationManager.GetCurSocketPos(InstanceOf(m_pOwner), i, &at,
                                                                   model->GetSocketAt(i)) != 0)
            continue;
        // The strict comparison keeps the earlier socket on a tie: distances 3, 1, 1 choose index
        // 1.
        const float d = (at - location).Magnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Definitions are compared by address, so this holds only for an effect started from the very
// definition the manager now returns for the id.
bool EntityEffectKeeper::IsMadeFrom(EffectProxyAttach& slot, int effectId) const {
    const EffectContainer* running = slot.GetEffectContainerPtr();
    return running != nullptr &&
           running->m_pDefinition == EffectDefinitionManager::GetEffectDefinition(static_cast<uint16_t>(effectId));
}

// An effect that runs but has no attachment is passed over, even when its definition matches.
EffectProxy* EntityEffectKeeper::GetEffect(int effectId, const AM_Socket* socket) {
    for (EffectProxyAttach& s : m_aSlots) {
        const AM_Attachment* a = s.GetAttachment();
        if (IsMadeFrom(s, effectId) && a != nullptr && a->m_pSocket == socket) return &s;
    }
    return nullptr;
}

void EntityEffectKeeper::DetachAndKillEffect(int effectId, int socketHash) {
    const AM_Model* model = ModelOf(m_pOwner);
    if (model == nullptr) return;
    const AM_Socket* socket = model->GetSocket(static_cast<uint32_t>(socketHash));
    // The loop goes on after a match, so the same effect started several times on one socket is
    // stopped in all its slots.
    for (EffectProxyAttach& s : m_aSlots) {
        const AM_Attachment* a = s.GetAttachment();
        if (!IsMadeFrom(s, effectId) || a == nullptr || a->m_pSocket != socket) continue;
        s.KillEffect();
        s.DisAttachParent();
    }
}

// Runs over free slots as well, whatever they hold. The destructor stops nothing, so this is the
// call to make before a keeper with running effects is deleted.
void EntityEffectKeeper::KillAllEffectsInstant() {
    for (EffectProxyAttach& s : m_aSlots) {
        s.DisAttachParent();
        s.KillEffect();
    }
}
