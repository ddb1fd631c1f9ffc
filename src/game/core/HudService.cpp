/*
 * Callers need no null check, since a resting object fills the gap.
 */
#include "game/core/HudService.h"

namespace {


NoHudService sNoHud;
IHudService* sHud = &sNoHud;

}  // namespace

void SetHudService(IHudService* hud) { sHud = hud != nullptr ? hud : &sNoHud; }
IHudService& HudService() { return *sHud; }
