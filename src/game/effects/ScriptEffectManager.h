#pragma once
// Script and area effects. A script effect starts at once and runs until
// its script kills it (its find number 501 on, never reused); an area
// effect is registered for an area (0-63) and runs whenever that area is
// the visible one, optionally only at night (its find number the index of
// its registration, 0-499).
#include <cstdint>

#include "base/Vector.h"
#include "game/effects/EffectProxy.h"

// A running script or area effect and its find number.
struct ScriptEffectProxyInfo {
    int find = -1;
    EffectProxySetLocation proxy;
};
// An area effect's registration.
struct AreaEffectSetupInfo {
    static constexpr uint8_t kRegistered = 0x80;
    static constexpr uint8_t kNightOnly = 0x40;
    static constexpr uint8_t kAreaMask = 0x3F;
    uint8_t flags = 0;
    uint16_t effect = 0xFFFF;
    CVector position;
    CVector direction{0.0f, 0.0f, 1.0f};
    bool Registered() const { return (flags & kRegistered) != 0; }
    bool NightOnly() const { return (flags & kNightOnly) != 0; }
    int Area() const { return flags & kAreaMask; }
};

class ScriptEffectManager {
public:
    using ProxyInfo = ScriptEffectProxyInfo;
    static constexpr int kNumRegistrations = 500;
    static constexpr int kNumAreaProxies = 150;
    static constexpr int kNumScriptProxies = 200;
    static constexpr int kFirstScriptNumber = 501;
    static constexpr int kNumAreas = 64;

    // The find number of the new effect; -1 when all 200 slots hold effects.
    static int CreateScriptEffect(const char* name, const CVector& position);
    // The registration's index (its find number); -1 when all are taken, the
    // area lies outside 0-63, or the area already has 150 (each said once).
    static int RegisterAreaEffect(const char* name, const CVector& position, int area);
    // An area number only: a script number is left alone.
    static void UnregisterAreaEffect(int find);
    // Script numbers only.
    static void KillEffect(int find);
    static void SlowKillEffect(int find, float seconds, bool stopEmitting);
    // Area numbers only; true when the effect was running.
    static bool SetAreaEffectNightOnly(int find, bool nightOnly);
    // True when the effect was running.
    static bool SetEffectPosition(int find, const CVector& position);
    static bool SetEffectDirection(int find, const Vector3& direction);
    static bool EffectWithFindNumberIsRunning(int find);
    static ProxyInfo* GetProxyInfoWithFindNumber(int find);
    // The slot of a find number among the script proxies (500 on) or the
    // running area proxies; the last match, -1 for none.
    static int IndexInTables(int find);
    static void CreateAreaEffects(int area);
    static void KillCurrentAreaEffects();
    static void TurnOnNightAreaEffects();
    static void TurnOffNightAreaEffects();
    static void Update();
    static void Clear();
    static int GetCurrentArea() { return ms_nCurrentArea; }

private:
    static void StartAreaProxy(ProxyInfo& info, const AreaEffectSetupInfo& setup);
    static bool IsAreaNumber(int find) { return find >= 0 && find < kNumRegistrations; }

    static inline bool ms_bNight = true;
    static inline int ms_nNextScriptFind = kFirstScriptNumber;
    static inline int ms_nCurrentArea = -1;
    static inline AreaEffectSetupInfo ms_aRegistrations[kNumRegistrations];
    static inline int ms_nAreaEffectsRunning = 0;
    static inline ProxyInfo ms_aAreaProxies[kNumAreaProxies];
    static inline ProxyInfo ms_aScriptProxies[kNumScriptProxies];
};
