/*
 * Keeps a pointer to the current effects answer; null selects the built-in do-nothing object.
 */
#include "game/core/GameEffects.h"

namespace {


NoGameEffects sNoEffects;
IGameEffects* sEffects = &sNoEffects;

}  // namespace

void SetGameEffects(IGameEffects* effects) { sEffects = effects != nullptr ? effects : &sNoEffects; }
IGameEffects& GameEffects() { return *sEffects; }
