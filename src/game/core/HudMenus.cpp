/*
 * Hands out the installed menus object, which is not owned here, or a default.
 */
#include "game/core/HudMenus.h"

namespace {

IHudMenus sNoHudMenus;
IHudMenus* sHudMenus = &sNoHudMenus;

}  // namespace

void SetHudMenus(IHudMenus* menus) { sHudMenus = menus != nullptr ? menus : &sNoHudMenus; }
IHudMenus& HudMenus() { return *sHudMenus; }
