/*
 * Drives entities along paths and turns them about the vertical axis, one slot to an entity. The
 * manager finds the entity's slot or a free one and hands the request on; the slot owns its path
 * wrapper and remembers the pitch and heading the entity had when taken. An update takes the
 * entity out of the world, advances path and rotation, builds a matrix from the remembered
 * orientation and puts the entity back. A slot counts as free once its entity pointer reads null,
 * whether it was cleared or the entity went away.
 */
#include "game/ai/EntityPathWrappers.h"

#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/ai/Path.h"
#include "game/ai/PathWrapper.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

constexpr float kRotationPi = 3.14159265358979f;

bool HasMovingPath(const PathWrapper* wrapper) {
    return wrapper != nullptr && wrapper->GetPath() != nullptr && wrapper->GetPath()->Size() >= 2;
}

}  // namespace

EntityPathWrapper::~EntityPathWrapper() { delete m_pPathWrapper; }

// An empty slot records the entity's pitch and heading as the base for later turns. A slot in use
// first puts its entity back to the recorded base, so giving the same entity a second path does
// not make a half-turned pose the new base. A running rotation, a pending clear and the loop all
// end here.
void EntityPathWrapper::Take(CEntity* entity) {
    if (m_pEntity.Get() == nullptr) {
        m_fSavedPitch = CGeneral::GetPitch(entity->GetForwardVector());
        const float heading = entity->GetHeading();
        // A NaN heading would spread into the matrices built from it, so zero stands in.
        m_fSavedHeading = std::isnan(heading) ? 0.0f : heading;
    } else {
        m_pEntity->SetOrientation(m_fSavedPitch, 0.0f, m_fSavedHeading);
    }
    m_fRotationTime = m_fRotation = m_fRotationTarget = m_fRotationRate = 0.0f;
    CEntity* previous = m_pEntity.Get();
    if (previous != nullptr && previous != entity) previous->m_bFollowsPath = false;
    m_pEntity = entity;
    entity->m_bFollowsPath = true;
    m_bClearWhenDoneRotating = false;
    StopLoopingSound();
}

// Removes by the stored raw pointer, because m_pEntity may already read null when the entity has
// gone.
void EntityPathWrapper::StopLoopingSound() {
    if (m_nLoopingSound != 0) SoundLoopQueue::RemoveSoundLoopItem(m_pLoopingSoundEntity, nullptr, m_nLoopingSound);
    m_nLoopingSound = 0;
    m_pLoopingSoundEntity = nullptr;
}

void EntityPathWrapper::SetLoopingSound(const char* name) {
    StopLoopingSound();
    CEntity* entity = m_pEntity.Get();
    const uint32_t sound = cSfxAudioManager::ConvertFromString(name);
    if (entity == nullptr || sound == 0) return;
    // Volume table 9: the one the moving scenery's loops are heard by.
    if (SoundLoopQueue::AddSoundLoopItemPed(entity, sound, 9, nullptr)) {
        // Noted only once the queue has accepted the loop, so a refused one is not removed later.
        m_nLoopingSound = sound;
        m_pLoopingSoundEntity = entity;
    }
}

// The entity must be set and out of the world on entry; it is added back only after its matrix is
// in place.
void EntityPathWrapper::Place(const CMatrix& matrix) {
    CEntity* entity = m_pEntity.Get();
    entity->SetMatrix(matrix, true);
    entity->UpdateQvlMatrix();
    CWorld::Add(entity);
}

void EntityPathWrapper::SetPathWrapper(CEntity* entity, PathWrapper* wrapper, bool usePathRotation) {
    delete m_pPathWrapper;
    m_pPathWrapper = nullptr;
    if (entity == nullptr) {
        delete wrapper;
        return;
    }
    Take(entity);
    CWorld::Remove(entity);
    m_pPathWrapper = wrapper;
    m_bUsePathRotation = usePathRotation;
    Place(GetPathTransform());
}

// Converts to radians and starts again from zero: 90 degrees at 45 per second gives a target of
// 1.571 and a rate of 0.785, reached in about two seconds. A turn the other way takes both values
// negative.
void EntityPathWrapper::SetRotation(float degrees, float degreesPerSecond) {
    m_fRotationTime = 0.0f;
    m_fRotation = 0.0f;
    m_fRotationTarget = kRotationPi * degrees / 180.0f;
    m_fRotationRate = kRotationPi * degreesPerSecond / 180.0f;
}

// Also runs for a slot whose entity is gone, which may still have a wrapper to delete and a loop
// to stop.
void EntityPathWrapper::ClearPathWrapper(bool restore) {
    delete m_pPathWrapper;
    m_pPathWrapper = nullptr;
    if (CEntity* entity = m_pEntity.Get(); entity != nullptr) {
        if (restore) entity->SetOrientation(m_fSavedPitch, 0.0f, m_fSavedHeading);
        entity->m_bFollowsPath = false;
    }
    m_pEntity = nullptr;
    m_fSavedHeading = m_fSavedPitch = 0.0f;
    m_fRotationTime = m_fRotation = m_fRotationTarget = m_fRotationRate = 0.0f;
    m_bClearWhenDoneRotating = false;
    StopLoopingSound();
}

CMatrix EntityPathWrapper::GetPathTransform() const {
    CMatrix m;
    m.SetUnity();
    const CEntity* entity = m_pEntity.Get();
    if (entity == nullptr) return m;
    // Starts from the saved orientation, not the present one, since m_fRotation is the whole angle
    // turned so far; building on the current pose would add it again at each update.
    m.SetRotate(CVector(m_fSavedPitch, 0.0f, m_fSavedHeading));
    if (m_fRotation != 0.0f) m.RotateZ(m_fRotation);
    if (HasMovingPath(m_pPathWrapper)) {
        if (m_bUsePathRotation) {
            CVector turn;
            m_pPathWrapper->GetRotationFromPath(turn);
            m.Rotate(turn);
        }
        CVector at;
        m_pPathWrapper->GetTranslationFromPath(at);
        m.SetPos(at);
    } else {
        m.SetPos(entity->GetPosition());
    }
    return m;
}

void EntityPathWrapper::Update() {
    CEntity* entity = m_pEntity.Get();
    if (entity == nullptr) return;
    CWorld::Remove(entity);
    // A time step of 50 makes one second, so a time step of 1 gives 0.02.
    const float step = CTimer::ms_fTimeStep / 50.0f;
    bool passed = false;
    if (m_pPathWrapper != nullptr) m_pPathWrapper->Update(step, passed);
    // Once the rotation has reached its target it stays there; a step that
    // lands on or crosses the target stops at it.
    if (m_fRotationRate != 0.0f && m_fRotation != m_fRotationTarget) {
        m_fRotationTime += step;
        const float before = m_fRotation;
        m_fRotation += m_fRotationRate * step;
        const float target = std::fabs(m_fRotationTarget);
        // Compares magnitudes so that negative turns stop too: with a target of 1.571, a step from
        // 1.565 to 1.581 is cut back to 1.571.
        if (std::fabs(before) < target && target <= std::fabs(m_fRotation)) m_fRotation = m_fRotationTarget;
    }
    CMatrix matrix = GetPathTransform();
    // A lift carries what stands on it; anything else pushes what is in its
    // way, a prop only when its attributes say so.
    if (entity->m_nModelIndex != MI_ELEVATOR) {
        // Read before Place overwrites it: the push needs both the start and the end of the move.
        CMatrix old;
        entity->GetTransform(&old);
        bool push = true;
        if (entity->GetType() == ENTITY_TYPE_PROPANIM) {
            static_cast<CPropAnim*>(entity)->SetPropFlag(10, false);
            // The prop attributes' push setting is not among the named
            // fields of the prop record yet: a prop pushes nothing.
            push = false;
        }
        if (push) CWorld::PushDynamicObjectsWhileMoving(entity, old, matrix);
    }
    Place(matrix);
    if (passed && m_Callback.IsValid()) {
        int trigger = -1;
        if (entity->GetType() == ENTITY_TYPE_PROPANIM) {
            const Trigger* t = static_cast<CPropAnim*>(entity)->m_pTrigger;
            trigger = t != nullptr ? g_TriggerManager.GetTriggerIndexFromHash(t->m_nNameHash) : -1;
        }
        const int args[3] = {trigger, m_pPathWrapper != nullptr ? m_pPathWrapper->GetPathID() : -1,
                             m_pPathWrapper != nullptr ? m_pPathWrapper->GetCurrentNode() : -1};
        m_Callback.Call(args, 3, true);
    }
    // Comes last because it empties the slot. The pose reached is kept, not restored. With no
    // rotation set both angles are zero, so the flag frees the slot at the next update.
    if (m_bClearWhenDoneRotating && m_fRotation == m_fRotationTarget) ClearPathWrapper(false);
}

// Empty slots hold null, so a null entity must be turned away or it would match one.
EntityPathWrapper* EntityPathWrappers::GetEntityPathWrapper(const CEntity* entity) const {
    if (entity == nullptr) return nullptr;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_aSlots[i].GetEntity() == entity) return &m_aSlots[i];
    }
    return nullptr;
}

// Reuses emptied slots before extending the count. The slot stays free until an entity is set in
// it, so two calls in a row can return the same one.
EntityPathWrapper* EntityPathWrappers::GetFreePathWrapper() {
    for (int i = 0; i < m_nCount; ++i) {
        if (m_aSlots[i].GetEntity() == nullptr) return &m_aSlots[i];
    }
    if (m_nCount < kMaxSlots) return &m_aSlots[m_nCount++];
    return nullptr;
}

void EntityPathWrappers::SetPathWrapper(CEntity* entity, PathWrapper* wrapper, bool usePathRotation) {
    EntityPathWrapper* slot = GetEntityPathWrapper(entity);
    if (slot == nullptr) slot = GetFreePathWrapper();
    if (slot == nullptr) {
        delete wrapper;  // all slots in use: nothing takes it
        return;
    }
    slot->SetPathWrapper(entity, wrapper, usePathRotation);
}

void EntityPathWrappers::SetRotation(CEntity* entity, float degrees, float degreesPerSecond) {
    EntityPathWrapper* slot = GetEntityPathWrapper(entity);
    if (slot == nullptr && entity != nullptr) {
        slot = GetFreePathWrapper();
        if (slot != nullptr) slot->SetPathWrapper(entity, nullptr, false);
    }
    if (slot != nullptr) slot->SetRotation(degrees, degreesPerSecond);
}

void EntityPathWrappers::SetLoopingSound(CEntity* entity, const char* name) {
    if (EntityPathWrapper* slot = GetEntityPathWrapper(entity)) slot->SetLoopingSound(name);
}

void EntityPathWrappers::SetClearWrapperWhenDoneRotation(CEntity* entity, bool on) {
    if (EntityPathWrapper* slot = GetEntityPathWrapper(entity)) slot->m_bClearWhenDoneRotating = on;
}

void EntityPathWrappers::SetPathWrapperVelocity(CEntity* entity, float velocity) {
    EntityPathWrapper* slot = GetEntityPathWrapper(entity);
    if (slot != nullptr && slot->m_pPathWrapper != nullptr) slot->m_pPathWrapper->SetVelocity(velocity);
}

float EntityPathWrappers::GetPathWrapperVelocity(CEntity* entity) const {
    const EntityPathWrapper* slot = GetEntityPathWrapper(entity);
    return slot != nullptr && slot->m_pPathWrapper != nullptr ? slot->m_pPathWrapper->GetVelocity() : 0.0f;
}

// Leaves out untouched for an entity without a slot.
void EntityPathWrappers::GetPositionWithPathOffset(CEntity* entity, CVector& out) const {
    const EntityPathWrapper* slot = GetEntityPathWrapper(entity);
    if (slot == nullptr) return;
    if (slot->m_pPathWrapper != nullptr) {
        slot->m_pPathWrapper->GetTranslationFromPath(out);
    } else {
        out = entity->GetPosition();
    }
}

void EntityPathWrappers::ResetPathWrapper(CEntity* entity) {
    EntityPathWrapper* slot = GetEntityPathWrapper(entity);
    if (slot != nullptr && slot->m_pPathWrapper != nullptr) slot->m_pPathWrapper->Reset();
}

void EntityPathWrappers::ClearPathWrapper(CEntity* entity) {
    if (EntityPathWrapper* slot = GetEntityPathWrapper(entity)) slot->ClearPathWrapper(true);
}

// Also true for an entity that is only rotating and has no path.
bool EntityPathWrappers::HasPathWrapper(CEntity* entity) const { return GetEntityPathWrapper(entity) != nullptr; }

ScriptFunction* EntityPathWrappers::GetLuaFuncRef(CEntity* entity) {
    EntityPathWrapper* slot = GetEntityPathWrapper(entity);
    return slot != nullptr ? &slot->m_Callback : nullptr;
}

void EntityPathWrappers::Update() {
    MARROWFEN_TRACE("EntityPathWrappers::Update");
    if (m_nCount == 0) return;
    bool any = false;
    for (int i = 0; i < m_nCount; ++i) {
        if (m_aSlots[i].GetEntity() == nullptr) continue;
        any = true;
        m_aSlots[i].Update();
    }
    // Emptied slots are swept only when no slot was in use this time; that deletes left-over
    // wrappers, stops their loops and brings the count back to zero.
    if (any) return;
    for (EntityPathWrapper& slot : m_aSlots) slot.ClearPathWrapper(true);
    m_nCount = 0;
}

void EntityPathWrappers::Clear() {
    for (EntityPathWrapper& slot : m_aSlots) {
        slot.ClearPathWrapper(true);
        slot.m_Callback.Release();
    }
    m_nCount = 0;
}
