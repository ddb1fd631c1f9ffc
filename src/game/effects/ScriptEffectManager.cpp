/*
 * Starts, moves and ends effects by find number, using shared static tables. A number below 500
 * indexes ms_aRegistrations and is searched for among the area proxies in use; higher ones are
 * searched for among the script proxies. CreateAreaEffects ends the old area's effects and starts
 * those registered for the new one, unless that area is already running. Update then compares the
 * clock with ms_bNight and, when they differ, starts or kills the night-only ones.
 */
#include "game/effects/ScriptEffectManager.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "game/core/GameTime.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/LeavesFallingManager.h"
#include "game/visuals/WindowGlowManager.h"

namespace {

// A null name gives 0xFFFF, the value an empty registration holds.
uint16_t EffectIdOf(const char* name) {
    return name != nullptr ? EffectDefinitionManager::GetEffectIdentifierFromCharString(name) : uint16_t{0xFFFF};
}

// The clock's night: before six in the morning or after the hour of six in
// the evening.
bool IsNightNow() {
    // Hour 18 still counts as day: 18:59 is day, 19:00 is night, and night lasts through 5:59.
    const int hours = GameTime().ClockHours();
    return hours < 6 || hours > 18;
}

}  // namespace

int ScriptEffectManager::CreateScriptEffect(const char* name, const CVector& position) {
    for (ProxyInfo& info : ms_aScriptProxies) {
        // A slot is free once its effect is gone, whatever number it still carries. Taking it
        // overwrites that number, so the old one then finds nothing.
        if (info.proxy.GetEffectContainerPtr() != nullptr) continue;
        info.proxy.KillEffect();
        EffectManager::CreateEffect(EffectIdOf(name), &info.proxy, false);
        info.proxy.SetLocation(position, false);
        info.find = ms_nNextScriptFind++;
        MARROWFEN_TRACE("ScriptEffectManager::CreateScriptEffect", name != nullptr ? name : "", info.find);
        return info.find;
    }
    return -1;
}

// The caller sets info.find first. Position and direction come from the registration, so an effect
// started again shows changes made while it was stopped.
void ScriptEffectManager::StartAreaProxy(ProxyInfo& info, const AreaEffectSetupInfo& setup) {
    MARROWFEN_TRACE("ScriptEffectManager::StartAreaEffect", info.find);
    EffectManager::CreateEffect(setup.effect, &info.proxy, false);
    info.proxy.SetLocation(setup.position, false);
    info.proxy.SetPointAt(Vector3(setup.direction.x, setup.direction.y, setup.direction.z));
}

int ScriptEffectManager::RegisterAreaEffect(const char* name, const CVector& position, int area) {
    MARROWFEN_TRACE("ScriptEffectManager::RegisterAreaEffect", name != nullptr ? name : "", area);
    // The area shares a byte with the flags and must fit its low six bits: 64 would be 0x40, the
    // night-only bit.
    if (area < 0 || area >= kNumAreas) {
        static std::atomic<bool> said{false};
        SayOnce(said, "ScriptEffectManager: an area effect for an area outside 0-63 is refused");
        return -1;
    }
    int inArea = 0;
    // Limiting registrations to the size of the proxy table lets CreateAreaEffects start all of an
    // area's effects.
    for (const AreaEffectSetupInfo& r : ms_aRegistrations) inArea += r.Registered() && r.Area() == area ? 1 : 0;
    if (inArea >= kNumAreaProxies) {
        static std::atomic<bool> said{false};
        SayOnce(said, "ScriptEffectManager: an area holds at most 150 area effects; more are refused");
        return -1;
    }
    for (int i = 0; i < kNumRegistrations; ++i) {
        AreaEffectSetupInfo& r = ms_aRegistrations[i];
        if (r.Registered()) continue;
        r.flags = static_cast<uint8_t>(AreaEffectSetupInfo::kRegistered | area);
        r.effect = EffectIdOf(name);
        r.position = position;
        r.direction = CVector(0.0f, 0.0f, 1.0f);
        // An effect for the current area starts now; others wait for CreateAreaEffects. The count
        // is of slots in use, and unregistering doesn't lower it, so the table can be full with
        // fewer than 150 registrations; the effect then waits for the next rebuild.
        if (area == ms_nCurrentArea && ms_nAreaEffectsRunning < kNumAreaProxies) {
            ProxyInfo& info = ms_aAreaProxies[ms_nAreaEffectsRunning++];
            info.find = i;
            StartAreaProxy(info, r);
        }
        return i;
    }
    return -1;
}

void ScriptEffectManager::UnregisterAreaEffect(int find) {
    MARROWFEN_TRACE("ScriptEffectManager::UnregisterAreaEffect", find);
    if (!IsAreaNumber(find)) return;
    if (ProxyInfo* info = GetProxyInfoWithFindNumber(find)) info->proxy.KillEffect();
    ms_aRegistrations[find] = AreaEffectSetupInfo();
}

void ScriptEffectManager::KillEffect(int find) {
    MARROWFEN_TRACE("ScriptEffectManager::KillEffect", find);
    // Lets 500 through, but no effect is given that number, so the lookup finds nothing.
    if (find < kFirstScriptNumber - 1) return;
    if (ProxyInfo* info = GetProxyInfoWithFindNumber(find)) info->proxy.KillEffect();
}

void ScriptEffectManager::SlowKillEffect(int find, float seconds, bool stopEmitting) {
    MARROWFEN_TRACE("ScriptEffectManager::SlowKillEffect", find, seconds, stopEmitting);
    if (find < kFirstScriptNumber - 1) return;
    ProxyInfo* info = GetProxyInfoWithFindNumber(find);
    if (info == nullptr) return;
    if (stopEmitting) info->proxy.SetParticleRateMultiply(0.0f);
    info->proxy.KillInTime(seconds);
}

bool ScriptEffectManager::SetAreaEffectNightOnly(int find, bool nightOnly) {
    if (!IsAreaNumber(find)) return false;
    AreaEffectSetupInfo& r = ms_aRegistrations[find];
    if (!r.Registered()) return false;
    r.flags = static_cast<uint8_t>(nightOnly ? r.flags | AreaEffectSetupInfo::kNightOnly
                                             : r.flags & ~AreaEffectSetupInfo::kNightOnly);
    ProxyInfo* info = GetProxyInfoWithFindNumber(find);
    const bool running = info != nullptr && info->proxy.GetEffectContainerPtr() != nullptr;
    // Update acts only when day and night change, so an effect made night-only by day has to be
    // stopped here. The result still tells whether it ran before that.
    if (running && nightOnly && !IsNightNow()) info->proxy.KillEffect();
    return running;
}

bool ScriptEffectManager::SetEffectPosition(int find, const CVector& position) {
    // The registration keeps the position even when nothing runs, so a false result doesn't mean
    // the call changed nothing.
    if (IsAreaNumber(find) && ms_aRegistrations[find].Registered()) ms_aRegistrations[find].position = position;
    ProxyInfo* info = GetProxyInfoWithFindNumber(find);
    if (info == nullptr || info->proxy.GetEffectContainerPtr() == nullptr) return false;
    info->proxy.SetLocation(position, false);
    return true;
}

bool ScriptEffectManager::SetEffectDirection(int find, const Vector3& direction) {
    if (IsAreaNumber(find) && ms_aRegistrations[find].Registered())
        ms_aRegistrations[find].direction = CVector(direction.x, direction.y, direction.z);
    ProxyInfo* info = GetProxyInfoWithFindNumber(find);
    if (info == nullptr || info->proxy.GetEffectContainerPtr() == nullptr) return false;
    info->proxy.SetPointAt(direction);
    return true;
}

bool ScriptEffectManager::EffectWithFindNumberIsRunning(int find) {
    const ProxyInfo* info = GetProxyInfoWithFindNumber(find);
    return info != nullptr && info->proxy.GetEffectContainerPtr() != nullptr;
}

// The last match matters when an index is unregistered and registered again in the current area:
// the emptied slot keeps the number, and the newer slot lies behind it.
int ScriptEffectManager::IndexInTables(int find) {
    int found = -1;
    if (find >= kNumRegistrations) {
        for (int i = 0; i < kNumScriptProxies; ++i)
            if (ms_aScriptProxies[i].find == find) found = i;
    } else {
        for (int i = 0; i < ms_nAreaEffectsRunning; ++i)
            if (ms_aAreaProxies[i].find == find) found = i;
    }
    return found;
}

// The pointer leads into a static table whose slots are reused, so it shouldn't be kept for later.
ScriptEffectManager::ProxyInfo* ScriptEffectManager::GetProxyInfoWithFindNumber(int find) {
    if (find < 0) return nullptr;
    const int index = IndexInTables(find);
    if (index < 0) return nullptr;
    return find >= kNumRegistrations ? &ms_aScriptProxies[index] : &ms_aAreaProxies[index];
}

void ScriptEffectManager::CreateAreaEffects(int area) {
    MARROWFEN_TRACE("ScriptEffectManager::CreateAreaEffects", area);
    // Night-only effects are started below whatever the hour, so the state is recorded as night.
    // By day the next Update sees the difference and kills them.
    ms_bNight = true;
    LeavesFallingManager::getInstance().CreateAreaEffects(area);
    WindowGlowManager::getInstance().CreateAreaEffects(area);
    // Effects killed wholesale (a restart kills every effect) leave their
    // proxies empty: the area's effects then count as stopped.
    bool running = false;
    for (int i = 0; i < ms_nAreaEffectsRunning && !running; ++i)
        running = ms_aAreaProxies[i].proxy.GetEffectContainerPtr() != nullptr;
    if (area == ms_nCurrentArea && running) return;
    // Also sets the count back to 0, so the new area fills the table from its first slot.
    KillCurrentAreaEffects();
    ms_nCurrentArea = area;
    for (int i = 0; i < kNumRegistrations && ms_nAreaEffectsRunning < kNumAreaProxies; ++i) {
        const AreaEffectSetupInfo& r = ms_aRegistrations[i];
        if (!r.Registered() || r.Area() != area) continue;
        ProxyInfo& info = ms_aAreaProxies[ms_nAreaEffectsRunning++];
        info.find = i;
        StartAreaProxy(info, r);
    }
}

void ScriptEffectManager::KillCurrentAreaEffects() {
    for (int i = 0; i < ms_nAreaEffectsRunning; ++i) {
        ms_aAreaProxies[i].proxy.KillEffect();
        ms_aAreaProxies[i].find = -1;
    }
    ms_nAreaEffectsRunning = 0;
}

void ScriptEffectManager::TurnOnNightAreaEffects() {
    for (int i = 0; i < ms_nAreaEffectsRunning; ++i) {
        ProxyInfo& info = ms_aAreaProxies[i];
        if (!IsAreaNumber(info.find)) continue;
        const AreaEffectSetupInfo& r = ms_aRegistrations[info.find];
        if (r.Registered() && r.NightOnly() && info.proxy.GetEffectContainerPtr() == nullptr) StartAreaProxy(info, r);
    }
}

// The slots stay in use with their numbers, which lets TurnOnNightAreaEffects start the same
// effects again in the evening.
void ScriptEffectManager::TurnOffNightAreaEffects() {
    for (int i = 0; i < ms_nAreaEffectsRunning; ++i) {
        ProxyInfo& info = ms_aAreaProxies[i];
        if (IsAreaNumber(info.find) && ms_aRegistrations[info.find].NightOnly()) info.proxy.KillEffect();
    }
}

void ScriptEffectManager::Update() {
    MARROWFEN_TRACE("ScriptEffectManager::Update");
    const bool night = IsNightNow();
    if (night == ms_bNight) return;
    if (night) TurnOnNightAreaEffects();
    else TurnOffNightAreaEffects();
    ms_bNight = night;
}

// ms_nNextScriptFind isn't reset, so a number kept from before can't match a new script effect.
void ScriptEffectManager::Clear() {
    LeavesFallingManager::getInstance().Clear();
    for (AreaEffectSetupInfo& r : ms_aRegistrations) r = AreaEffectSetupInfo();
    KillCurrentAreaEffects();
    for (ProxyInfo& info : ms_aScriptProxies) {
        info.proxy.KillEffect();
        info.find = -1;
    }
    ms_bNight = true;
}
