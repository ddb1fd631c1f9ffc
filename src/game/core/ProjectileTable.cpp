/*
 * Holds the current projectile table.
 */
#include "game/core/ProjectileTable.h"

namespace {

// The interface is pure virtual, so the fallback needs this concrete empty class.
NoProjectileTable sNoTable;
IProjectileTable* sTable = &sNoTable;

}  // namespace

void SetProjectileTable(IProjectileTable* table) { sTable = table != nullptr ? table : &sNoTable; }
IProjectileTable& ProjectileTable() { return *sTable; }
