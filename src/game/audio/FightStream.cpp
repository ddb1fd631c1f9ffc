/*
 * Counts the cheering peds near the player and keeps the result for WatcherCount(). Service() does
 * the storing; GetFightInfo() does the counting and may start speech on the way.
 */
#include "game/audio/FightStream.h"

#include <cstdint>

#include "base/Random.h"
#include "game/audio/SpeechManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/SpeechServices.h"

void FightStream::Service(bool soundPaused) {
    if (SpeechServices().CutsceneRunning() || CutsceneActivity::ms_bProcessing || soundPaused) return;
    ms_Info = GetFightInfo();
}

// Not a plain getter: each call rolls the dice again and can make peds speak. Use WatcherCount()
// to read the stored number.
FightInfoType FightStream::GetFightInfo() {
    FightInfoType info;
    const ISpeechServices& s = SpeechServices();
    // With nobody cheering there is nothing to count or call out.
    if (!s.AnyPedCheering()) return info;
    CEntity* peds[16] = {};
    const int n = s.PlayerNearbyPeds(peds, 16);
    for (int i = 0; i < n; ++i) {
        SpeechPed ped;
        if (peds[i] == nullptr || !s.Ped(peds[i], &ped) || !ped.cheering) continue;
        ++info.watchers;
        // Each cheap watcher has its own 2 % chance to call out.
        if (ped.cheap && ((static_cast<int64_t>(base::Random()) * 100) >> 31) <= 1) {
            // The 64-bit product keeps the multiplication by 100 from overflowing; draws from 0 to
            // 42949672 shift down to 0 or 1 and pass.
            SpeechManager::AssembleEvent(peds[i], kSpeechFightWatch, -1, nullptr, nullptr, false, false, false, -1,
                                         nullptr);
        }
    }
    return info;
}
