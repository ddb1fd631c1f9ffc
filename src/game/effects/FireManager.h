#pragma once
// interim(game/effects): fires: ten records are kept with their damage,
// health and scale; none burns, spreads, is drawn or is put out yet.
#include <cstdint>

#include "base/Vector.h"

class CEntity;

// interim(game/effects): a kept fire.
struct InterimFire {
    bool burning = false;
    CVector position;
    char name[32] = {};
    float damage = 0.0f;
    float damage2 = 0.0f;
    float radius = 0.0f;
    float health = 0.0f;
    float maxHealth = 0.0f;
    float scale = 1.0f;
};

class CFireManager {
public:
    static constexpr int kNumFires = 10;

    static void Update();
    // interim(game/effects): no fire burns, so none is found near a nozzle.
    static bool FindFire(const CVector& origin, const CVector& direction, float range);
    // interim(game/effects): no fire burns, so a spray puts none out.
    static void ExtinguishFire(const CVector& nozzle, const CVector& direction, float range, float angle);

    // A fire at the place (or on the entity); the name selects its effect,
    // "BarrelFire" for none. Its id, -1 when all ten burn.
    static int CreateFire(const CVector& at, CEntity* entity, const char* name);
    static void DestroyFire(int id);
    // False for an id outside the table or a fire not burning.
    static bool IsBurning(int id);
    static void SetDamageInfo(int id, float damage, float damage2);
    static void SetHealth(int id, float health, float maxHealth);
    static float GetHealth(int id);
    static void SetDamageRadius(int id, float radius);
    static void SetScale(int id, float scale);
    static void RemoveAllFires();

    static inline InterimFire ms_aInterimFires[kNumFires];

private:
    static InterimFire* Fire(int id);
};
