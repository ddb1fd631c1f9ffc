/*
 * Keeps the effect answer that props draw on, with a silent default whenever none is installed.
 */
#include "game/core/PropEffects.h"

namespace {

IPropEffects sNoPropEffects;
IPropEffects* sPropEffects = &sNoPropEffects;

}  // namespace

void SetPropEffects(IPropEffects* effects) { sPropEffects = effects != nullptr ? effects : &sNoPropEffects; }
IPropEffects& PropEffects() { return *sPropEffects; }
