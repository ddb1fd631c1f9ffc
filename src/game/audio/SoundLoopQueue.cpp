#include "game/audio/SoundLoopQueue.h"

#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"

namespace {

struct LoopItem {
    const CEntity* entity = nullptr;
    const CPropAnim* prop = nullptr;
    uint32_t id = 0;
    bool used = false;
};

LoopItem s_Loops[SoundLoopQueue::kMaxLoops];
std::atomic<bool> s_SaidSilent{false};

}  // namespace

bool SoundLoopQueue::Add(const CEntity* entity, const CPropAnim* prop, uint32_t id) {
    if (IsPlaying(entity, prop, id)) return false;
    for (LoopItem& item : s_Loops) {
        if (item.used) continue;
        item = LoopItem{entity, prop, id, true};
        SayOnce(s_SaidSilent, "sound loops: kept with what they belong to, but not heard yet");
        MARROWFEN_TRACE("SoundLoopQueue::Add", id);
        return true;
    }
    return false;
}

bool SoundLoopQueue::AddSoundLoopItem(uint32_t id, const CVector*, int, CPed*) { return Add(nullptr, nullptr, id); }

bool SoundLoopQueue::AddSoundLoopItemPed(CEntity* entity, uint32_t id, int, CPed*) { return Add(entity, nullptr, id); }

bool SoundLoopQueue::AddSoundLoopItemProp(CPropAnim* prop, uint32_t id, int, CPed*) { return Add(nullptr, prop, id); }

void SoundLoopQueue::RemoveSoundLoopItem(const CEntity* entity, const CPropAnim* prop, uint32_t id) {
    for (LoopItem& item : s_Loops) {
        if (item.used && item.entity == entity && item.prop == prop && item.id == id) {
            item = LoopItem{};
            MARROWFEN_TRACE("SoundLoopQueue::Remove", id);
        }
    }
}

bool SoundLoopQueue::IsPlaying(const CEntity* entity, const CPropAnim* prop, uint32_t id) {
    for (const LoopItem& item : s_Loops)
        if (item.used && item.entity == entity && item.prop == prop && item.id == id) return true;
    return false;
}

int SoundLoopQueue::Count() {
    int n = 0;
    for (const LoopItem& item : s_Loops) n += item.used ? 1 : 0;
    return n;
}

void SoundLoopQueue::RemoveInterruptedSoundLoopItems(CPed*, bool all) {
    MARROWFEN_TRACE("SoundLoopQueue::RemoveInterruptedSoundLoopItems", all);
}

void SoundLoopQueue::Clear() {
    for (LoopItem& item : s_Loops) item = LoopItem{};
}
