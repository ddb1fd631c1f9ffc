/*
 * Moves mouths in time with speech. A block of amplitude samples is loaded into one of two slots;
 * starting a line finds its entry by key, takes a handle and binds it to the entity's mouth.
 * Update then samples each playing line by the game clock and smooths the result, which
 * GetSoundAmplitude returns. A line does not stop by itself: past its end it holds the last sample
 * until EndAmbientLipSync frees the handle, so each successful start needs an end.
 */
#include "game/hud/LipSyncData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Timer.h"
#include "base/Trace.h"

namespace {

// The mouth leads the sound: 20 ms on the clock and 150 ms in progress.
constexpr uint32_t kLipClockLeadMs = 20;
constexpr float kLipProgressLeadMs = 150.0f;
// Lengths this close to zero are treated as zero, to keep them out of the division in SampleAt.
constexpr float kLipTinyLength = 1.19209e-07f;

struct LipInstance {
    // Keeps the line's block alive while it plays, even when its slot is
    // emptied or refilled under it.
    std::shared_ptr<const formats::LipSyncBlock> block;
    // Both this pointer and samples point into block, so they are valid only as long as block is
    // held.
    const formats::LipSyncEntry* entry = nullptr;
    const uint8_t* samples = nullptr;
    uint32_t startMs = 0;
    float amplitude = 0.0f;
    float smoothed = 0.0f;
};

std::shared_ptr<const formats::LipSyncBlock> s_LipSlots[LipSyncData::kSlots];
LipInstance s_LipInstances[LipSyncData::kInstances];
// The serial of the handle using each instance; 0 marks the instance free.
uint16_t s_LipSerials[LipSyncData::kInstances] = {};
uint16_t s_LipNextSerial = 1;
LipSyncData::MouthBinder s_LipBindMouth = nullptr;

bool LipSlotValid(int slot) { return slot >= 0 && slot < LipSyncData::kSlots; }

// A handle has the serial in its upper 16 bits and the instance index in the lower 16: serial 2 on
// instance 3 is 0x00020003. The serial must match the current one, so a handle kept after its line
// ended gives -1 instead of reaching the next line on that instance.
int LipInstanceOf(uint32_t handle) {
    if (handle == 0) return -1;
    const uint32_t index = handle & 0xFFFFu;
    const uint32_t serial = handle >> 16;
    if (index >= uint32_t(LipSyncData::kInstances) || s_LipSerials[index] != serial) return -1;
    return static_cast<int>(index);
}

void LipBindMouth(CEntity* entity, uint32_t handle) {
    if (entity != nullptr && s_LipBindMouth != nullptr) s_LipBindMouth(entity, handle);
}

}  // namespace

void LipSyncData::SetMouthBinder(MouthBinder binder) { s_LipBindMouth = binder; }

bool LipSyncData::LoadAndCopy(int slot, const uint8_t* block, int size, bool duplicate) {
    if (!LipSlotValid(slot)) return false;
    auto read = std::make_shared<formats::LipSyncBlock>();
    std::string error = "no block";
    // With a null block or a negative size the reader is not run, and the message keeps its
    // initial "no block".
    if (block == nullptr || size < 0 || !formats::ReadLipSyncBlock(block, static_cast<size_t>(size), *read, error)) {
        std::fprintf(stderr, "LipSyncData: block refused for slot %d: %s\n", slot, error.c_str());
        // A refused block leaves this slot empty rather than with its old data; the other slot is
        // untouched even when a duplicate was asked for.
        UnDuplicate(slot);
        return false;
    }
    s_LipSlots[slot] = std::move(read);
    // Both slots share one block, not two copies; 1 - slot is the other slot, which holds only for
    // slots 0 and 1.
    if (duplicate) s_LipSlots[1 - slot] = s_LipSlots[slot];
    return true;
}

void LipSyncData::Destroy(int slot) {
    if (!LipSlotValid(slot)) return;
    // A duplicate goes along with its original, but a different block in the other slot stays. The
    // comparison has to come before this slot is reset.
    if (s_LipSlots[slot] != nullptr && s_LipSlots[1 - slot] == s_LipSlots[slot]) s_LipSlots[1 - slot].reset();
    s_LipSlots[slot].reset();
}

// Shares the other slot's block into this one; if the other is empty, this one becomes empty too.
void LipSyncData::Duplicate(int slot) {
    if (LipSlotValid(slot)) s_LipSlots[slot] = s_LipSlots[1 - slot];
}

// Empties this slot alone, where Destroy also empties a duplicate.
void LipSyncData::UnDuplicate(int slot) {
    if (LipSlotValid(slot)) s_LipSlots[slot].reset();
}

void LipSyncData::SwapLipSyncSlots() { s_LipSlots[0].swap(s_LipSlots[1]); }

void LipSyncData::Clear() {
    for (auto& s : s_LipSlots) s.reset();
    for (int i = 0; i < kInstances; ++i) {
        s_LipInstances[i] = LipInstance();
        s_LipSerials[i] = 0;
    }
    s_LipNextSerial = 1;
}

const formats::LipSyncEntry* LipSyncData::IndexSearch(int slot, unsigned key, int first, int last) {
    if (!LipSlotValid(slot) || s_LipSlots[slot] == nullptr) return nullptr;
    const auto& entries = s_LipSlots[slot]->entries;
    if (entries.empty()) return nullptr;
    const int end = static_cast<int>(entries.size()) - 1;
    // One negative bound is enough to search the whole block. Otherwise both ends are inclusive,
    // last is cut to the final entry, and a first beyond it finds nothing.
    if (first < 0 || last < 0) {
        first = 0;
        last = end;
    }
    if (last > end) last = end;
    // A linear search, so no sorting is assumed and the first of several equal keys wins.
    for (int i = first; i <= last; ++i)
        if (entries[static_cast<size_t>(i)].key == key) return &entries[static_cast<size_t>(i)];
    return nullptr;
}

// The three outputs are written only on success; on false the caller's values are unchanged.
bool LipSyncData::LocateStream(int slot, unsigned key, unsigned& a, unsigned& offset, unsigned& size) {
    const formats::LipSyncEntry* e = IndexSearch(slot, key, -1, -1);
    if (e == nullptr) return false;
    a = 0;
    offset = e->streamOffset;
    size = e->streamSize;
    return true;
}

uint32_t LipSyncData::AllocHandle() {
    for (int i = 0; i < kInstances; ++i) {
        if (s_LipSerials[i] != 0) continue;
        s_LipSerials[i] = s_LipNextSerial;
        // Wraps from 0xFFFF to 1, skipping 0, which would mark the instance free and could make
        // the handle 0, the value for failure.
        s_LipNextSerial = s_LipNextSerial == 0xFFFFu ? 1 : static_cast<uint16_t>(s_LipNextSerial + 1);
        return (uint32_t(s_LipSerials[i]) << 16) | uint32_t(i);
    }
    return 0;
}

void LipSyncData::FreeHandle(uint32_t handle) {
    const int i = LipInstanceOf(handle);
    if (i < 0) return;
    s_LipSerials[i] = 0;
    // Resetting the instance also drops its hold on the block, which is freed if no slot or other
    // line still uses it.
    s_LipInstances[i] = LipInstance();
}

int LipSyncData::GetHandleData(uint32_t handle) { return LipInstanceOf(handle); }

// Returns 0, with no mouth bound, when the key is not in the slot or every instance is busy.
uint32_t LipSyncData::StartAmbientLipSync(int slot, unsigned key, CEntity* entity) {
    const formats::LipSyncEntry* entry = IndexSearch(slot, key, -1, -1);
    if (entry == nullptr) return 0;
    const uint32_t handle = AllocHandle();
    if (handle == 0) return 0;
    LipInstance& inst = s_LipInstances[handle & 0xFFFFu];
    inst = LipInstance();
    // Taken from the same slot the entry was found in, so entry and samples stay valid if the slot
    // is refilled later.
    inst.block = s_LipSlots[slot];
    inst.entry = entry;
    inst.samples = inst.block->samples.data() + entry->sampleOffset;
    inst.startMs = CTimer::m_snTimeInMilliseconds;
    LipBindMouth(entity, handle);
    MARROWFEN_TRACE("LipSyncData::StartAmbientLipSync", slot, key, handle);
    return handle;
}

int LipSyncData::EndAmbientLipSync(uint32_t handle, CEntity* entity) {
    const int i = LipInstanceOf(handle);
    if (i < 0) return -1;
    s_LipInstances[i].amplitude = 0.0f;
    // The mouth is set to handle 0 before the handle is freed, so it does not keep one that no
    // longer names a line.
    LipBindMouth(entity, 0);
    FreeHandle(handle);
    return 0;
}

float LipSyncData::GetSoundAmplitude(uint32_t handle) {
    const int i = LipInstanceOf(handle);
    return i < 0 ? 0.0f : s_LipInstances[i].amplitude;
}

// Turns elapsed time into a fractional sample position and blends the two neighbours. For a length
// of 2 seconds and 11 samples, 900 ms gives (920 + 150) / 2000 = 0.535, position 5.35, so 0.65 of
// sample 5 plus 0.35 of sample 6, divided by 3.
float LipSyncData::SampleAt(const formats::LipSyncEntry& entry, const uint8_t* samples, uint32_t ms) {
    const unsigned count = entry.sampleCount;
    if (count == 0 || samples == nullptr) return 0.0f;
    const float t = static_cast<float>(ms + kLipClockLeadMs);
    float p = std::fabs(entry.length) <= kLipTinyLength ? 1.0f : (t + kLipProgressLeadMs) / (1000.0f * entry.length);
    p = std::clamp(p, 0.0f, 1.0f);
    const float position = p * static_cast<float>(count - 1);
    const unsigned i = std::min(static_cast<unsigned>(position), count - 1);
    // At the last sample there is no next one, so it is blended with itself instead of reading
    // past the end.
    const unsigned j = i + 1 < count ? i + 1 : i;
    const float f = position - static_cast<float>(i);
    const float a = static_cast<float>(formats::LipSyncSample(samples, i));
    const float b = static_cast<float>(formats::LipSyncSample(samples, j));
    return (a * (1.0f - f) + b * f) / 3.0f;
}

void LipSyncData::Update() {
    MARROWFEN_TRACE("LipSyncData::Update");
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (int i = 0; i < kInstances; ++i) {
        if (s_LipSerials[i] == 0) continue;
        LipInstance& inst = s_LipInstances[i];
        if (inst.entry == nullptr) continue;
        // The unsigned subtraction stays correct when the millisecond clock wraps around.
        const float target = SampleAt(*inst.entry, inst.samples, now - inst.startMs);
        const float d = std::fabs(inst.smoothed - target);
        // Big jumps move at full speed, small ones slow down as they close.
        float step = d < 0.5f ? 0.2f * d / 0.5f : 0.2f;
        // The floor lets the value arrive instead of creeping for ever. From 0 towards 1,
        // successive calls give 0.2, 0.4, 0.6 and 0.76. Steps are per call, not per millisecond,
        // so the speed depends on how often Update runs.
        step = std::max(step, 0.01f);
        if (inst.smoothed < target)
            inst.smoothed = std::min(inst.smoothed + step, target);
        else if (inst.smoothed > target)
            inst.smoothed = std::max(inst.smoothed - step, target);
        inst.amplitude = inst.smoothed;
    }
}

int LipSyncData::Count(int slot) {
    return LipSlotValid(slot) && s_LipSlots[slot] != nullptr ? static_cast<int>(s_LipSlots[slot]->entries.size()) : 0;
}
