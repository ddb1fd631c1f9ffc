#pragma once
// interim(game/effects): script and area effects: numbers are handed out and
// kept, none is drawn or updated yet.
#include <cstdint>

#include "base/Vector.h"

// interim(game/effects): a kept effect.
struct InterimScriptEffect {
    bool used = false;
    uint32_t nameHash = 0;
    CVector position;
    CVector direction;
    int area = -1;
    bool nightOnly = false;
};

// interim(game/effects): the last slow kill asked for.
struct InterimSlowKill {
    int number = -1;
    float time = 0.0f;
    bool flag = false;
};

class ScriptEffectManager {
public:
    // Numbers below this name area registrations; from it on, script slots.
    static constexpr int kFirstScriptNumber = 500;
    static constexpr int kNumScriptEffects = 32;
    static constexpr int kNumAreaEffects = 64;

    static void Update();
    static void Clear();
    // interim(game/effects): no window glows, leaves or script effects are
    // kept per area; making an area's only names itself with the area.
    static void CreateAreaEffects(int area);

    // An effect that plays while the area is loaded; its number, -1 when
    // the registrations are full.
    static int RegisterAreaEffect(const char* effect, const CVector& at, int area);
    static void UnregisterAreaEffect(int number);
    // The number of a new script effect, -1 when every slot is in use.
    static int CreateScriptEffect(const char* effect, const CVector& at);
    static void KillEffect(int number);
    // interim(game/effects): the effect stops at once; the time and flag
    // of the fade are kept for the last call.
    static void SlowKillEffect(int number, float time, bool flag);
    static bool EffectWithFindNumberIsRunning(int number);
    // False for a number that names no effect.
    static bool SetEffectPosition(int number, const CVector& at);
    static bool SetEffectDirection(int number, const CVector& direction);
    static bool SetAreaEffectNightOnly(int number, bool on);

    static inline InterimScriptEffect ms_aInterimScript[kNumScriptEffects];
    static inline InterimScriptEffect ms_aInterimArea[kNumAreaEffects];
    static inline InterimSlowKill ms_InterimLastSlowKill;

private:
    static InterimScriptEffect* Find(int number);
};
