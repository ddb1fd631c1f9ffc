#include "game/effects/FireManager.h"

#include <cstring>

#include "base/Trace.h"

void CFireManager::Update() {
    MARROWFEN_TRACE("CFireManager::Update");
}

bool CFireManager::FindFire(const CVector& origin, const CVector&, float range) {
    MARROWFEN_TRACE("CFireManager::FindFire", origin.x, range);
    return false;
}

void CFireManager::ExtinguishFire(const CVector& nozzle, const CVector&, float range, float) {
    MARROWFEN_TRACE("CFireManager::ExtinguishFire", nozzle.x, range);
}

InterimFire* CFireManager::Fire(int id) {
    return id >= 0 && id < kNumFires && ms_aInterimFires[id].burning ? &ms_aInterimFires[id] : nullptr;
}

int CFireManager::CreateFire(const CVector& at, CEntity*, const char* name) {
    const char* effect = name != nullptr && name[0] != '\0' ? name : "BarrelFire";
    MARROWFEN_TRACE("CFireManager::CreateFire", effect);
    for (int id = 0; id < kNumFires; ++id) {
        InterimFire& fire = ms_aInterimFires[id];
        if (fire.burning) continue;
        fire = InterimFire();
        fire.burning = true;
        fire.position = at;
        std::strncpy(fire.name, effect, sizeof(fire.name) - 1);
        return id;
    }
    return -1;
}

void CFireManager::DestroyFire(int id) {
    if (id >= 0 && id < kNumFires) ms_aInterimFires[id] = InterimFire();
}

bool CFireManager::IsBurning(int id) { return Fire(id) != nullptr; }

void CFireManager::SetDamageInfo(int id, float damage, float damage2) {
    if (InterimFire* fire = Fire(id)) {
        fire->damage = damage;
        fire->damage2 = damage2;
    }
}

void CFireManager::SetHealth(int id, float health, float maxHealth) {
    if (InterimFire* fire = Fire(id)) {
        fire->health = health;
        fire->maxHealth = maxHealth;
    }
}

float CFireManager::GetHealth(int id) {
    const InterimFire* fire = Fire(id);
    return fire != nullptr ? fire->health : 0.0f;
}

void CFireManager::SetDamageRadius(int id, float radius) {
    if (InterimFire* fire = Fire(id)) fire->radius = radius;
}

void CFireManager::SetScale(int id, float scale) {
    if (InterimFire* fire = Fire(id)) fire->scale = scale;
}

void CFireManager::RemoveAllFires() {
    for (InterimFire& fire : ms_aInterimFires) fire = InterimFire();
}
