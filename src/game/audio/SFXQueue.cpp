/*
 * Holds the playing sound items in a fixed array of pointers, where a null entry is a free slot,
 * and owns each item from Admit until it is deleted. Both StartSFX forms reserve a slot, build an
 * item and hand it to Admit; UpdateQueue then drives the items, and RemoveSFX deletes one and
 * remembers its slot for the next start. StopAll runs the queue, the script manager and the audio
 * device itself, so that cues can wind down inside a single call.
 */
#include "game/audio/SFXQueue.h"

#include <algorithm>
#include <atomic>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"

// The clamp keeps each loop up to m_nCapacity inside m_apItems: a request for 100 gives 40 slots,
// a negative one gives none.
SFXQueue::SFXQueue(int capacity, int value) : m_nCapacity(std::clamp(capacity, 0, kMaxItems)), m_nValue(value) {}

SFXQueue::~SFXQueue() { InitQueue(); }

void SFXQueue::InitQueue() {
    for (int i = 0; i < m_nCapacity; ++i) {
        delete m_apItems[i];
        m_apItems[i] = nullptr;
    }
    m_nFreeHint = -1;
}

// The hint is good for one call: it is cleared before it is tested, so an outdated one costs a
// single look and the scan takes over. A result of -1 means the queue is full.
int SFXQueue::FindFreeSlot() {
    if (m_nFreeHint >= 0) {
        const int hint = m_nFreeHint;
        m_nFreeHint = -1;
        if (m_apItems[hint] == nullptr) return hint;
    }
    for (int i = 0; i < m_nCapacity; ++i) {
        if (m_apItems[i] == nullptr) return i;
    }
    return -1;
}

SFXItem* SFXQueue::Admit(SFXItem* item, int slot, uint8_t speaker, const SFXRegisters& registers) {
    if (item == nullptr) return nullptr;
    item->SetQueue(this);
    m_apItems[slot] = item;
    MARROWFEN_TRACE("SFXQueue::StartSFX", item->SfxID(), slot);
    // A one-shot meant for a remote also plays its "W_" variant there; only
    // speaker bytes 1 to 4 name a remote (5 to 9 name none, so add none).
    if (item->Instance() != nullptr && speaker >= 1 && speaker <= 4 && !item->Looping() && gpScreamer != nullptr) {
        const uint32_t remote = cSfxAudioManager::ConvertFromString(item->Name());
        gpScreamer->PlaySound(remote, nullptr, 1, nullptr, registers.r[0], registers.r[1], registers.r[2],
                              registers.r[3], nullptr, nullptr, VolumeType::VOLUME_EFFECTS, false, 1.0f, 0,
                              static_cast<uint8_t>(speaker + 10));
    }
    return item;
}

SFXItem* SFXQueue::StartSFX(uint32_t id, const SFXItemPrecalcType& precalc, int pitchA, int pitchB,
                            const CVector* host, const SFXRegisters& registers, SFXUpdateCallback callback,
                            CEntity* hostEntity, int curve, int category, uint8_t speaker) {
    // The slot is sought before the item is built, so a full queue creates nothing that would have
    // to be freed again.
    const int slot = FindFreeSlot();
    if (slot < 0) return nullptr;
    SFXItem* item =
        new SFXItem(id, precalc, pitchA, pitchB, host, registers, callback, hostEntity, curve, category, speaker);
    return Admit(item, slot, speaker, registers);
}

SFXItem* SFXQueue::StartSFX(uint32_t id, int32_t volume, int32_t azimuth, int pitch, int value, const CVector* host,
                            const SFXRegisters& registers, SFXUpdateCallback callback, CEntity* hostEntity, int curve,
                            int category, uint8_t speaker) {
    const int slot = FindFreeSlot();
    if (slot < 0) return nullptr;
    SFXItem* item =
        new SFXItem(id, volume, azimuth, pitch, value, host, registers, callback, hostEntity, curve, category, speaker);
    return Admit(item, slot, speaker, registers);
}

void SFXQueue::UpdateQueue() {
    for (int i = 0; i < m_nCapacity; ++i) {
        if (m_apItems[i] != nullptr) m_apItems[i]->Update();
    }
}

void SFXQueue::RemoveSFX(SFXItem* item) {
    for (int i = 0; i < m_nCapacity; ++i) {
        // A null argument matches the first empty slot, where the delete does nothing and the hint
        // still names a free slot.
        if (m_apItems[i] != item) continue;
        m_apItems[i] = nullptr;
        delete item;
        m_nFreeHint = i;
        return;
    }
}

int SFXQueue::LiveCount() const {
    int n = 0;
    for (int i = 0; i < m_nCapacity; ++i) n += m_apItems[i] != nullptr ? 1 : 0;
    return n;
}

void SFXQueue::StopAll() {
    MARROWFEN_TRACE("SFXQueue::StopAll");
    // Waits on the bank manager's current background load before any item is told to stop.
    cSfxBankManager::WaitForCurrentAsync(false, false, false);
    for (int i = 0; i < m_nCapacity; ++i) {
        if (m_apItems[i] != nullptr) m_apItems[i]->Stop();
    }
    // The first pass stops the cues, the next removes the items; an item
    // still there after the bounded passes is deleted outright.
    for (int pass = 0; pass < kStopPasses && LiveCount() > 0; ++pass) {
        UpdateQueue();
        ScreamScriptMgrType::getInstance()->Process();
        AudioWii::UpdateAudioDevice();
    }
    if (LiveCount() > 0) {
        static std::atomic<bool> said{false};
        SayOnce(said, "sound: items that would not stop were removed after the queue's wait");
        InitQueue();
    }
}
