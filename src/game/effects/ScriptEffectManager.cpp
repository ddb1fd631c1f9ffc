#include "game/effects/ScriptEffectManager.h"

#include "base/Hash.h"
#include "base/Trace.h"

void ScriptEffectManager::Update() {
    MARROWFEN_TRACE("ScriptEffectManager::Update");
}

void ScriptEffectManager::Clear() {
    for (InterimScriptEffect& e : ms_aInterimScript) e = InterimScriptEffect();
    for (InterimScriptEffect& e : ms_aInterimArea) e = InterimScriptEffect();
    ms_InterimLastSlowKill = InterimSlowKill();
}

void ScriptEffectManager::CreateAreaEffects(int area) { MARROWFEN_TRACE("ScriptEffectManager::CreateAreaEffects", area); }

InterimScriptEffect* ScriptEffectManager::Find(int number) {
    InterimScriptEffect* e = nullptr;
    if (number >= 0 && number < kNumAreaEffects) e = &ms_aInterimArea[number];
    const int slot = number - kFirstScriptNumber;
    if (slot >= 0 && slot < kNumScriptEffects) e = &ms_aInterimScript[slot];
    return e != nullptr && e->used ? e : nullptr;
}

int ScriptEffectManager::RegisterAreaEffect(const char* effect, const CVector& at, int area) {
    MARROWFEN_TRACE("ScriptEffectManager::RegisterAreaEffect", effect, area);
    for (int i = 0; i < kNumAreaEffects; ++i) {
        InterimScriptEffect& e = ms_aInterimArea[i];
        if (e.used) continue;
        e = InterimScriptEffect();
        e.used = true;
        e.nameHash = effect != nullptr ? HashUCstring(effect) : 0;
        e.position = at;
        e.area = area;
        return i;
    }
    return -1;
}

void ScriptEffectManager::UnregisterAreaEffect(int number) {
    MARROWFEN_TRACE("ScriptEffectManager::UnregisterAreaEffect", number);
    if (number >= 0 && number < kNumAreaEffects) ms_aInterimArea[number] = InterimScriptEffect();
}

int ScriptEffectManager::CreateScriptEffect(const char* effect, const CVector& at) {
    MARROWFEN_TRACE("ScriptEffectManager::CreateScriptEffect", effect);
    for (int i = 0; i < kNumScriptEffects; ++i) {
        InterimScriptEffect& e = ms_aInterimScript[i];
        if (e.used) continue;
        e = InterimScriptEffect();
        e.used = true;
        e.nameHash = effect != nullptr ? HashUCstring(effect) : 0;
        e.position = at;
        return kFirstScriptNumber + i;
    }
    return -1;
}

void ScriptEffectManager::KillEffect(int number) {
    MARROWFEN_TRACE("ScriptEffectManager::KillEffect", number);
    const int slot = number - kFirstScriptNumber;
    if (slot >= 0 && slot < kNumScriptEffects) ms_aInterimScript[slot] = InterimScriptEffect();
}

void ScriptEffectManager::SlowKillEffect(int number, float time, bool flag) {
    MARROWFEN_TRACE("ScriptEffectManager::SlowKillEffect", number, time, flag);
    ms_InterimLastSlowKill = {number, time, flag};
    KillEffect(number);
}

bool ScriptEffectManager::EffectWithFindNumberIsRunning(int number) { return Find(number) != nullptr; }

bool ScriptEffectManager::SetEffectPosition(int number, const CVector& at) {
    InterimScriptEffect* e = Find(number);
    if (e != nullptr) e->position = at;
    return e != nullptr;
}

bool ScriptEffectManager::SetEffectDirection(int number, const CVector& direction) {
    InterimScriptEffect* e = Find(number);
    if (e != nullptr) e->direction = direction;
    return e != nullptr;
}

bool ScriptEffectManager::SetAreaEffectNightOnly(int number, bool on) {
    if (number < 0 || number >= kNumAreaEffects || !ms_aInterimArea[number].used) return false;
    ms_aInterimArea[number].nightOnly = on;
    return true;
}
