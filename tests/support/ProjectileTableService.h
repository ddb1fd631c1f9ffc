#pragma once
// The weapons' projectile table the projectile entities read, installed as
// the stages install it; null puts the empty table back.
#include "game/core/ProjectileTable.h"
#include "game/weapons/ProjectileInfo.h"

inline void InstallProjectileTable() { SetProjectileTable(&TheProjectileTable()); }
inline void RemoveProjectileTable() { SetProjectileTable(nullptr); }
