#pragma once
// Fires: up to ten burning spots, each with a health that grows to its most
// over five seconds, shown by an effect, heard as a burning loop near the
// listener, hurting what stands near at an interval, riding on a prop until
// the prop breaks (then falling to the ground and dying down), and put out
// by water or an extinguisher's spray.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/RefPtr.h"
#include "game/core/SFXItem.h"
#include "game/effects/EffectProxy.h"

class CEntity;
class Trigger;

class CFire {
public:
    // Flag bits.
    static constexpr uint8_t kOnProp = 0x40;
    static constexpr uint8_t kDyingDown = 0x20;
    static constexpr uint8_t kOwnEffectName = 0x10;
    static constexpr uint8_t kHoldMask = 0x0F;
    static constexpr uint8_t kCreated = 0x80;
    // Frames a water hit holds the fire's health where it is.
    static constexpr uint8_t kHoldFrames = 15;
    // The spray's reach round a fire's centre, which stands this high above
    // its position.
    static constexpr float kHitRadius = 1.3f;
    static constexpr float kCentreHeight = 0.4f;

    bool IsAlive() const { return m_fHealth > 0.0f; }
    // Clamped to 0..the most; at 0 the fire goes out. A burning fire's
    // flames scale with its share of its most health.
    void SetHealth(float health);
    bool IsHit(const CVector& from, const CVector& direction, float range) const;
    void Extinguish(const CVector& from, const CVector& direction, float range, float strength);
    void UpdatePosition();
    void ProcessFire();
    void Destroy();

    Trigger* m_pTrigger = nullptr;
    float m_fDamageInterval = 1.0f;
    float m_fDamage = 10.0f;
    float m_fDamageRadius = 2.0f;
    float m_fHealth = 0.0f;
    float m_fMaxHealth = 100.0f;
    float m_fLastDamageTime = 0.0f;
    float m_fScale = 1.0f;
    uint8_t m_nFlags = 0;
    CVector m_vecPosition;
    RefPtr<CEntity> m_pEntity;
    RefPtr<CEntity> m_pProp;
    EffectProxySetLocation m_Proxy;
    SFXItemPtr m_BurningSound;
    // The effect it shows (0xFFFF: none loaded): started again when the
    // effects are cleared under a fire that still burns (an area change).
    uint16_t m_nEffectId = 0xFFFF;

private:
    void RestartEffect();
    // The spray's depth along its line to the centre, or a negative value
    // when the centre lies off its line or beyond its reach.
    float SprayDepth(const CVector& from, const CVector& direction, float range) const;
};

class CFireManager {
public:
    static constexpr int kNumFires = 10;
    // The burning loop is heard this near the listener.
    static constexpr float kSoundRange = 50.0f;

    // A fire in the first free slot: its index, -1 when all ten burn. The
    // name selects the effect ("BarrelFire" for none); a fire with a name of
    // its own also plays the burning loop. A prop the trigger placed (the
    // caller looks it up) carries the fire until it breaks.
    static int CreateFire(const CVector& position, Trigger* trigger, CEntity* entity, const char* effectName,
                          CEntity* triggerProp = nullptr);
    static void DestroyFire(int id);
    static void SetHealth(int id, float health, float maxHealth);
    // 0 for an index outside the table.
    static float GetHealth(int id);
    static void SetDamageInfo(int id, float interval, float damage);
    static void SetScale(int id, float scale);
    static void SetDamageRadius(int id, float radius);
    static void Update();
    static bool IsEntityOnFire(const CEntity* entity);
    // The first burning fire the spray reaches, or null.
    static CFire* FindFire(const CVector& from, const CVector& direction, float range);
    static void ExtinguishFire(const CVector& from, const CVector& direction, float range, float strength);
    static CFire* GetNextFreeFire();
    // Every fire out (a new game).
    static void RemoveAllFires();
    // The fire at an index, burning or not; null outside the table.
    static CFire* GetFire(int id) { return id >= 0 && id < kNumFires ? &ms_aFires[id] : nullptr; }

private:
    static inline CFire ms_aFires[kNumFires];
};
