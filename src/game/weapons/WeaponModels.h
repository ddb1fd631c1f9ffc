#pragma once
// A weapon in use needs its whole group of models: itself, the models it
// breaks into (its damage chain) and its ammunition. These functions ask
// for the group, count its uses and hand it back to streaming.
#include <vector>

// A model between the first and the last weapon models (none before the
// model list sets them).
bool IsWeaponModel(int model);

// The damage chain of a weapon model, in order, not counting the model
// itself. The walk stops at a model met before (a chain that loops) and at
// a next level no weapon model answers.
std::vector<int> WeaponDamageChain(int model);

// False at once outside the weapon models; otherwise requests every model
// of the group not loaded (flags with 0x10 added) and is true only when all
// of them were loaded already.
bool RequestWeaponModel(int model, int flags);
// True when streaming index is loaded (with flag 2 it becomes
// mission-required); otherwise requested unless already on its way.
bool CheckLoadedOtherwiseRequest(int index, int flags);
// One use more (release false) or less of the weapon, its ammunition model
// and its damage chain.
void ModifyRefCountForWeapon(int model, bool release);
// One use more, or less when there is a use to give back.
void AddReleaseModel(int index, bool release);
// Streaming may remove the group again, or it is no longer a mission's.
void SetAmbientDoesntRequireWeapon(int model);
void SetMissionDoesntRequireWeapon(int model);
