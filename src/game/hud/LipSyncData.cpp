#include "game/hud/LipSyncData.h"

#include <atomic>
#include <string>

#include "base/SayOnce.h"
#include "base/Trace.h"

namespace {

std::shared_ptr<const formats::LipSyncBlock> s_LipSyncSlots[LipSyncData::kSlots];

bool LipSyncSlotValid(int slot) { return slot >= 0 && slot < LipSyncData::kSlots; }

}  // namespace

bool LipSyncData::LoadAndCopy(int slot, const uint8_t* block, int size, bool duplicate) {
    if (!LipSyncSlotValid(slot) || block == nullptr || size < 0) return false;
    auto read = std::make_shared<formats::LipSyncBlock>();
    std::string error;
    if (!formats::ReadLipSyncBlock(block, static_cast<size_t>(size), *read, error)) {
        static std::atomic<bool> s_said{false};
        const std::string msg = "LipSyncData: " + error;
        SayOnce(s_said, msg.c_str());
        return false;
    }
    s_LipSyncSlots[slot] = std::move(read);
    if (duplicate) s_LipSyncSlots[1 - slot] = s_LipSyncSlots[slot];
    return true;
}

void LipSyncData::Destroy(int slot) {
    if (!LipSyncSlotValid(slot)) return;
    if (s_LipSyncSlots[slot] != nullptr && s_LipSyncSlots[1 - slot] == s_LipSyncSlots[slot]) s_LipSyncSlots[1 - slot].reset();
    s_LipSyncSlots[slot].reset();
}

void LipSyncData::Duplicate(int slot) {
    if (LipSyncSlotValid(slot)) s_LipSyncSlots[slot] = s_LipSyncSlots[1 - slot];
}

void LipSyncData::UnDuplicate(int slot) {
    if (LipSyncSlotValid(slot)) s_LipSyncSlots[slot].reset();
}

void LipSyncData::SwapLipSyncSlots() { s_LipSyncSlots[0].swap(s_LipSyncSlots[1]); }

void LipSyncData::Clear() {
    for (auto& s : s_LipSyncSlots) s.reset();
}

const formats::LipSyncEntry* LipSyncData::IndexSearch(int slot, unsigned key, int first, int last) {
    if (!LipSyncSlotValid(slot) || s_LipSyncSlots[slot] == nullptr) return nullptr;
    const auto& entries = s_LipSyncSlots[slot]->entries;
    if (entries.empty()) return nullptr;
    const int end = static_cast<int>(entries.size()) - 1;
    if (first < 0 || last < 0) {
        first = 0;
        last = end;
    }
    if (last > end) last = end;
    for (int i = first; i <= last; ++i)
        if (entries[static_cast<size_t>(i)].key == key) return &entries[static_cast<size_t>(i)];
    return nullptr;
}

bool LipSyncData::LocateStream(int slot, unsigned key, unsigned& a, unsigned& offset, unsigned& size) {
    const formats::LipSyncEntry* e = IndexSearch(slot, key, -1, -1);
    if (e == nullptr) return false;
    a = 0;
    offset = e->streamOffset;
    size = e->streamSize;
    return true;
}

uint32_t LipSyncData::StartAmbientLipSync(int slot, unsigned key, CEntity*) {
    MARROWFEN_TRACE("LipSyncData::StartAmbientLipSync", slot, key);
    return 0;
}

int LipSyncData::EndAmbientLipSync(uint32_t handle, CEntity*) { return handle == 0 ? -1 : 0; }

void LipSyncData::FreeHandle(uint32_t) {}

void LipSyncData::Update() { MARROWFEN_TRACE("LipSyncData::Update"); }

int LipSyncData::Count(int slot) {
    return LipSyncSlotValid(slot) && s_LipSyncSlots[slot] != nullptr ? static_cast<int>(s_LipSyncSlots[slot]->entries.size()) : 0;
}
