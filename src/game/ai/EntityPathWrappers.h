#pragma once
// World entities (above all animated props: platforms, lifts, rails)
// moved along authored paths by path wrappers and turned about their
// vertical axis, with a script function told at each point passed. At most
// 32 entities at once; the world's step moves them.
#include <cstdint>

#include "base/Matrix.h"
#include "game/core/ScriptFunction.h"
#include "game/world/References.h"

class CEntity;
class PathWrapper;

class EntityPathWrapper {
public:
    EntityPathWrapper() = default;
    ~EntityPathWrapper();
    EntityPathWrapper(const EntityPathWrapper&) = delete;
    EntityPathWrapper& operator=(const EntityPathWrapper&) = delete;

    // Takes entity and wrapper (owned; the old one is destroyed).
    void SetPathWrapper(CEntity* entity, PathWrapper* wrapper, bool usePathRotation);
    void SetRotation(float degrees, float degreesPerSecond);
    // Frees the slot; with restore the entity gets back the orientation it
    // had when taken. The callback stays.
    void ClearPathWrapper(bool restore);
    // Stops the loop the entity carries and starts the named one with it;
    // null only stops.
    void SetLoopingSound(const char* name);
    // The entity's place and turn from its path and extra rotation.
    CMatrix GetPathTransform() const;
    void Update();

    CEntity* GetEntity() const { return m_pEntity.Get(); }
    PathWrapper* GetWrapper() const { return m_pPathWrapper; }
    float GetRotation() const { return m_fRotation; }

    CEntityPtr m_pEntity;
    PathWrapper* m_pPathWrapper = nullptr;
    bool m_bUsePathRotation = false;
    bool m_bClearWhenDoneRotating = false;
    ScriptFunction m_Callback;
    float m_fSavedHeading = 0.0f;
    float m_fSavedPitch = 0.0f;
    float m_fRotationTime = 0.0f;
    float m_fRotation = 0.0f;
    float m_fRotationTarget = 0.0f;
    float m_fRotationRate = 0.0f;
    // The loop playing with the entity (0 none) and the entity it was
    // started on, so that it is found again after the entity has gone.
    uint32_t m_nLoopingSound = 0;
    const CEntity* m_pLoopingSoundEntity = nullptr;

private:
    void Take(CEntity* entity);
    void StopLoopingSound();
    void Place(const CMatrix& matrix);
};

class EntityPathWrappers {
public:
    static constexpr int kMaxSlots = 32;

    void SetPathWrapper(CEntity* entity, PathWrapper* wrapper, bool usePathRotation);
    void SetRotation(CEntity* entity, float degrees, float degreesPerSecond);
    // Nothing for an entity without a slot.
    void SetLoopingSound(CEntity* entity, const char* name);
    void SetClearWrapperWhenDoneRotation(CEntity* entity, bool on);
    void SetPathWrapperVelocity(CEntity* entity, float velocity);
    float GetPathWrapperVelocity(CEntity* entity) const;
    void GetPositionWithPathOffset(CEntity* entity, CVector& out) const;
    void ResetPathWrapper(CEntity* entity);
    void ClearPathWrapper(CEntity* entity);
    bool HasPathWrapper(CEntity* entity) const;
    // The slot's callback; null without a slot.
    ScriptFunction* GetLuaFuncRef(CEntity* entity);
    // Once a frame from the world's step.
    void Update();
    // Every slot freed (orientations restored) and its callback dropped.
    void Clear();

    EntityPathWrapper* GetEntityPathWrapper(const CEntity* entity) const;
    EntityPathWrapper* GetFreePathWrapper();
    int GetCount() const { return m_nCount; }

private:
    mutable EntityPathWrapper m_aSlots[kMaxSlots];
    int m_nCount = 0;
};

inline EntityPathWrappers g_EntityPathWrappers;
