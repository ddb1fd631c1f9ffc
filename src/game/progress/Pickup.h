#pragma once
// One slot of the pickup table: an item lying in the world that is taken by
// walking over it or by an action. The glow effect it shows rides on the
// effect handle it derives from; the manager (CPickups) owns every slot.
#include <cstdint>

#include "base/Vector.h"
#include "game/effects/EffectProxy.h"

class CEntity;
class CObject;
class CPed;
class ObjectButes;
class PickupButes;

// The classes a model's tuning gives its pickup; the names are the
// colour table's (formats::kPickupClassNames).
struct PickupClassEnum {
    enum Value : int {
        Weapon = 0,
        Ammo = 1,
        MissionItem = 2,
        Gift = 3,
        SpecialItem = 4,
        HealthUp = 5,
        SpecialUp = 6,  // nothing but its sound
        SpeedUp = 7,    // fills the special meter
        Count = 8,
    };
    // The class of a name, -1 for none.
    static int GetType(const char* name);
};

class CPickup : public EffectProxySetLocation {
public:
    enum Flag : uint8_t {
        kPlaced = 1u << 2,
        kCollectible = 1u << 3,
        kInUse = 1u << 4,
        kSettle = 1u << 5,
        kModelReferenced = 1u << 6,
        kRespawns = 1u << 7,
    };

    // Once a frame while in use (see CPickups::Update), with the player (may
    // be null) and where he stands.
    void Update(CPed* player, const CVector& playerPos);
    // Builds the world object; false while its model is not ready or no
    // object could be made (it is asked again next frame).
    bool UpdatePickupObject();
    // Drops the pickup onto what lies below it, a step a frame.
    void UpdatePosition();
    // Gives the pickup to a ped; false when refused (it stays).
    bool Pickup(CPed* taker, bool playSound);
    bool InRange(const CVector& point, float radius, bool checkHeight) const;
    // Releases its model references and object (deleting the object when
    // asked); with startRespawn a respawning pickup waits to reappear and
    // any other frees its slot.
    void GetRidOfObjects(bool deleteObject, bool startRespawn);
    // Frees the slot, first keeping a placed respawning pickup's timer.
    void Remove(bool deleteObject);

    bool Has(Flag f) const { return (m_nFlags & f) != 0; }
    void Set(Flag f, bool on) { m_nFlags = static_cast<uint8_t>(on ? (m_nFlags | f) : (m_nFlags & ~f)); }
    // The model's object tuning (its derived fields were filled when the
    // pickup was made); null when none.
    const ObjectButes* Butes() const;
    // A model's object tuning, its derived fields filled; null when none.
    static const ObjectButes* ButesOf(int model);
    // The squared distance of two points across the ground.
    static float DistanceSq2D(const CVector& a, const CVector& b) {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
    // The model shown: the one the tuning names, else the pickup's own.
    int DisplayModel() const;

    // What every frame's scans read first lies together.
    CVector m_vecPos;
    uint8_t m_nFlags = 0;
    uint8_t m_bPresent = 0;
    float m_fHeading = 0.0f;
    int m_nOwnerScript = -1;  // the script id that made it, -1 none
    CObject* m_pObject = nullptr;
    const PickupButes* m_pButes = nullptr;
    uint32_t m_nTimer = 0;  // present: when it expires; taken: when it returns
    float m_fGlowPhase = 0.5f;
    float m_fGlowStep = 0.05f;
    int m_nModel = -1;
    int m_nHandle = -1;
    // The hit count of a dropped weapon, handed back when it is taken.
    uint32_t m_nWeaponValue = 0;
    uint32_t m_nPlacementId = 0;
    uint16_t m_nUniqueCounter = 1;
    int16_t m_nCollectibleIndex = -1;
    uint8_t m_nPlacementSlot = 0;
};
