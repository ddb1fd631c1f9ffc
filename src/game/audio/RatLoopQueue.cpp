/*
 * Gives each rat a looping squeak that follows it, using a fixed table of slots that pair the rat
 * with its sound. AddRatLoopItem claims a slot and starts the sound, whose callback RatUpdateProc
 * then sets its place, pan and volume from the rat. ServiceRatQueue frees slots whose rat or sound
 * has gone, and HandleDeath swaps the loop for a single death sound. A slot number of -1 marks an
 * entry as free, and the table and its hint are shared by all the methods.
 */
#include "game/audio/RatLoopQueue.h"

#include <cmath>

#include "base/Random.h"
#include "base/Trace.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/RefPtr.h"
#include "game/core/SFXItem.h"
#include "game/world/Entity.h"

namespace {

struct RatItem {
    CEntityPtr rat;
    SFXItemPtr sound;
    int slot = -1;
};

RatItem s_Rats[RatLoopQueue::kMaxRats];
// The slot freed last, tried first by the next search; -1 when there is none.
int s_nRatHint = -1;

void CleanupRat(RatItem& r) {
    // The sound is stopped while the entry still refers to it, as clearing the reference alone
    // makes no Stop call.
    if (SFXItem* item = r.sound.Get()) item->Stop();
    r.sound.Set(nullptr);
    r.rat = nullptr;
    r.slot = -1;
}

void InitRat(RatItem& r, CEntity* rat, int slot) {
    if (rat == nullptr || slot < 0) return;
    static const char* const kSqueaks[4] = {"Rat1", "Rat2", "Rat3", "Rat4"};
    // The slot is claimed before the sound is tried. If no sound results, the entry stays in use
    // until ServiceRatQueue finds it silent and frees it.
    r.slot = slot;
    r.rat.AssignEntity(rat);
    const char* name = kSqueaks[base::Random(0, 4)];
    MARROWFEN_TRACE("RatLoopQueue::AddRatLoopItem", name);
    if (gpScreamer == nullptr) return;
    const CVector at = rat->GetPosition();
    // The item keeps its own copy of the place, which the callback moves with
    // the rat: a pointer into the rat would outlive it.
    r.sound.Set(gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString(name), &at, 0, nullptr, 0, 125, 126, 127,
                                      &RatLoopQueue::RatUpdateProc, rat, 6, true, 1.0f, 0, 0));
}

}  // namespace

void RatLoopQueue::AddRatLoopItem(CEntity* rat) {
    if (rat == nullptr || RatLoopExists(rat)) return;
    const int slot = FindFreeRatLoopSlot();
    if (slot < 0) return;
    InitRat(s_Rats[slot], rat, slot);
    s_nRatHint = -1;
}

void RatLoopQueue::RemoveRatLoopItem(const CEntity* rat) {
    if (rat == nullptr) return;
    for (int i = 0; i < kMaxRats; ++i) {
        if (s_Rats[i].slot < 0 || s_Rats[i].rat.GetEntity() != rat) continue;
        MARROWFEN_TRACE("RatLoopQueue::RemoveRatLoopItem", i);
        CleanupRat(s_Rats[i]);
        s_nRatHint = i;
        // One match is enough, since AddRatLoopItem refuses a rat that already has an entry.
        return;
    }
}

bool RatLoopQueue::RatLoopExists(const CEntity* rat) {
    for (const RatItem& r : s_Rats)
        if (r.slot >= 0 && r.rat.GetEntity() == rat) return true;
    return false;
}

int RatLoopQueue::FindFreeRatLoopSlot() {
    // Both tests are needed: an entry whose rat was deleted has no entity but may still hold a
    // sound, and its slot number keeps it from being reused before cleanup.
    if (s_nRatHint >= 0 && s_nRatHint < kMaxRats && s_Rats[s_nRatHint].rat.GetEntity() == nullptr &&
        s_Rats[s_nRatHint].slot < 0)
        return s_nRatHint;
    for (int i = 0; i < kMaxRats; ++i)
        if (s_Rats[i].rat.GetEntity() == nullptr && s_Rats[i].slot < 0) return i;
    return -1;
}

int RatLoopQueue::Count() {
    int n = 0;
    for (const RatItem& r : s_Rats) n += r.slot >= 0 ? 1 : 0;
    return n;
}

void RatLoopQueue::Clear() {
    for (RatItem& r : s_Rats)
        if (r.slot >= 0) CleanupRat(r);
    s_nRatHint = -1;
}

void RatLoopQueue::ServiceRatQueue() {
    for (RatItem& r : s_Rats) {
        CEntity* rat = r.rat.GetEntity();
        if (rat == nullptr) {
            // Its rat was deleted.
            if (r.slot >= 0) CleanupRat(r);
            continue;
        }
        // A sound that has ended frees the slot even though the rat lives on, so the rat can be
        // added again.
        if (r.sound.Get() == nullptr || GetEntityAsPed(rat) == nullptr) CleanupRat(r);
    }
}

SFXItem* RatLoopQueue::RatSound(const CEntity* rat) {
    for (const RatItem& r : s_Rats)
        if (r.slot >= 0 && r.rat.GetEntity() == rat) return r.sound.Get();
    return nullptr;
}

void RatLoopQueue::RatUpdateProc(float distance, float, CEntity* host, SFXItem* item) {
    if (item == nullptr || host == nullptr || GetEntityAsPed(host) == nullptr) return;
    item->InitialPos(host->GetPosition());
    int target = 0;
    // The distance loses its fraction first, so a rat less than one unit past kReach still counts
    // as in reach.
    if (static_cast<int>(distance) > kReach) {
        item->Stop();
    } else {
        // Four fifths of full volume: 819.2, cut to 819.
        target = static_cast<int>(1024.0f * 0.8f);
    }
    const CVector speed = host->GetMoveSpeed();
    // A rat that stands still is silent; only horizontal speed counts, so one that moves straight
    // up or down is silent too.
    if (std::sqrt(speed.x * speed.x + speed.y * speed.y) == 0.0f) target = 0;
    target = static_cast<int>(VolumeType::GetTotalVolume(static_cast<float>(target), 4));
    int32_t volume = static_cast<int32_t>(item->Volume());
    // The item's volume is written only when ComputeSlew returns true, and the factor below is
    // read back from the item: 819 gives about 0.8.
    if (SFXItem::ComputeSlew(volume, target, 32)) item->Volume(volume);
    item->m_fPan = static_cast<float>(item->GetHostAzimuth());
    item->m_fVolumeFactor = static_cast<float>(item->Volume()) / 1024.0f;
    item->m_fPitchA = 1.0f;
    item->m_fPitchB = 1.0f;
}

void RatLoopQueue::HandleDeath(CEntity* rat, bool) {
    if (rat == nullptr) return;
    MARROWFEN_TRACE("RatLoopQueue::HandleDeath");
    if (gpScreamer != nullptr) {
        const CVector at = rat->GetPosition();
        // Played with no callback and no host, from a copied position, so the sound does not
        // depend on the rat or on the loop removed below. It plays even for a rat that had no
        // loop.
        gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString("RatDie"), &at, 0, nullptr, 0, 0, 0, 0, nullptr,
                              nullptr, 6, true, 1.0f, 0, 0);
    }
    RemoveRatLoopItem(rat);
}
