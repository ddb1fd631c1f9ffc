/*
 * Keeps up to kLoops looping sounds alive for as long as callers keep asking for them. A Play call
 * starts a loop in a free slot of LoopList or finds the slot of the one its reference already
 * holds, pushes new parameters to the cue and marks the slot touched. Update then clears each
 * mark, or stops a loop that has none, so it has to run once per frame after the Play calls. The
 * caller's SFXItemPtr and the slot refer to the same item, and a reference whose item has no slot
 * is let go.
 */
#include "game/audio/LoopSoundMgr.h"

#include <algorithm>

#include "game/audio/AudioMath.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptInstance.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"

void LoopSoundMgrDummyUpdateProc(float, float, CEntity*, SFXItem*) {}

void LoopSoundMgr::Init() {
    // Only the references are dropped here; Stop is not called on an item still held.
    for (Entry& e : LoopList) e = Entry{SFXItemPtr(), false};
}

void LoopSoundMgr::Update() {
    for (Entry& e : LoopList) {
        SFXItem* item = e.item.Get();
        if (item == nullptr) continue;
        // The mark buys one Update: a loop played in frame 1 survives that frame's Update with the
        // mark cleared, and is stopped in frame 2 unless played again.
        if (e.touched) {
            e.touched = false;
        } else {
            item->Stop();
            e.item.Set(nullptr);
        }
    }
}

int LoopSoundMgr::LiveCount() {
    return static_cast<int>(std::count_if(std::begin(LoopList), std::end(LoopList),
                                          [](const Entry& e) { return e.item.Get() != nullptr; }));
}

int LoopSoundMgr::Find(const SFXItem* item) {
    if (item == nullptr) return -1;
    // The item's remembered slot spares the search, but it counts only if that slot still holds
    // this very item; otherwise the whole table is searched.
    if (const int hint = item->m_nLoopSlot; hint >= 0 && hint < kLoops && LoopList[hint].item.Get() == item)
        return hint;
    for (int i = 0; i < kLoops; ++i) {
        if (item != nullptr && LoopList[i].item.Get() == item) return i;
    }
    return -1;
}

void LoopSoundMgr::Refresh(SFXItem* item, int volume, int pitch, float azimuth, int curve) {
    ScreamScriptInstance* cue = item->Instance();
    if (cue == nullptr) return;
    // Works on a copy of the cue's parameters, so the fields not set below keep their present
    // values.
    tagSFXParameter p = cue->m_Parameters;
    // Maps 0 to 1024 onto 0 to 1: 512 gives 0.5, 2048 is cut to 1024 and gives 1.0, and a negative
    // volume gives 0.
    p.m_fVolume = std::clamp(static_cast<float>(std::min(volume, 1024)) / 1024.0f, 0.0f, 1.0f);
    p.m_vPosition = item->GetPosition();
    p.m_vVelocity = CVector();
    p.m_fFalloff = VolumeTable::FalloffOf(curve);
    p.m_fPan = azimuth;
    p.m_nRollOff = static_cast<uint8_t>(curve);
    p.m_fPitchA = pitch != 0 ? AudioMath::ConvertPitch(pitch) : 1.0f;
    p.m_fPitchB = 1.0f;
    p.m_nVolumeType = 6;
    cue->UpdateCues(p, false);
}

namespace {

SFXQueue* Queue() { return gpScreamer != nullptr ? gpScreamer->m_pSfxQueue : nullptr; }

}  // namespace

SFXItem* LoopSoundMgr::Held(SFXItemPtr* ref, uint32_t id) {
    // Once the reference is emptied here, the calling Play takes its start path and begins the new
    // sound in the same call.
    if (SFXItem* held = ref->Get(); held != nullptr && held->SfxID() != id) {
        held->Stop();
        ref->Set(nullptr);
    }
    return ref->Get();
}

SFXItem* LoopSoundMgr::Start(SFXItemPtr* ref, uint32_t id, const SFXItemPrecalcType& record, int curve) {
    int free = -1;
    // The slot is found before anything is started, so a full table never leaves a loop playing
    // that Update could not stop.
    for (int i = 0; i < kLoops && free < 0; ++i) {
        if (LoopList[i].item.Get() == nullptr) free = i;
    }
    if (free < 0 || Queue() == nullptr) return nullptr;
    SFXRegisters registers;
    registers.r[1] = 0;
    SFXItem* item =
        Queue()->StartSFX(id, record, 0, 0, nullptr, registers, LoopSoundMgrDummyUpdateProc, nullptr, curve, 6, 0);
    if (item == nullptr) return nullptr;
    ref->Set(item);
    item->m_nLoopSlot = static_cast<int16_t>(free);
    LoopList[free].item.Set(item);
    // Marked at birth, or the Update of this same frame would stop the loop.
    LoopList[free].touched = true;
    return item;
}

int LoopSoundMgr::Kept(SFXItemPtr* ref, SFXItem* item) {
    const int at = Find(item);
    // With the reference cleared, the caller's next Play starts the loop afresh.
    if (at < 0) {
        item->Stop();
        ref->Set(nullptr);
    }
    return at;
}

void LoopSoundMgr::Play(SFXItemPtr* ref, uint32_t id, const CVector* position, int curve, int volume, int pitch,
                        bool occlusion, bool trackDistance) {
    if (ref == nullptr) return;
    SFXItem* item = Held(ref, id);
    if (item == nullptr) {
        SFXItemPrecalcType record;
        record.m_nVolume = volume;
        record.m_nAzimuth = cSfxAudioManager::GetAzimuth(position, nullptr);
        record.m_nOccluded = 0;
        record.m_nFlags = 0x15;
        if (position != nullptr) {
            record.m_vPosition = *position;
            // Differs from 0x15 by bit 0x02 alone, set just when the record carries a position.
            record.m_nFlags = 0x17;
        }
        item = Start(ref, id, record, curve);
        if (item == nullptr) return;
        item->UsingOcclusion(occlusion);
        if (trackDistance) item->Distance(item->GetHostDistance());
        // The starting call ends without Refresh, so the pitch first reaches the cue on the next
        // call.
        return;
    }
    const int at = Kept(ref, item);
    if (at < 0) return;
    if (position != nullptr) item->InitialPos(*position);
    if (trackDistance) item->Distance(item->GetHostDistance());
    // A positional loop is placed by its position: the cue takes no pan.
    Refresh(item, volume, pitch, 0.0f, curve);
    LoopList[at].touched = true;
}

void LoopSoundMgr::Play(SFXItemPtr* ref, uint32_t id, const CVector* position, int curve, int pitch, bool occlusion,
                        bool trackDistance) {
    if (position == nullptr || ref == nullptr) return;
    SFXItem* item = ref->Get();
    if (item == nullptr) {
        // No item exists yet to work out a volume from, so the loop begins at 1 of 1024 and gets
        // its distance volume from the next call on.
        Play(ref, id, position, curve, 1, pitch, occlusion, trackDistance);
        return;
    }
    if (Kept(ref, item) < 0) return;
    // The item is moved before its host distance is read for the volume.
    item->InitialPos(*position);
    const int volume = static_cast<int>(
        VolumeType::GetTotalVolume(static_cast<float>(item->GetRequestedVolume(item->GetHostDistance())), 4));
    Play(ref, id, position, curve, volume, pitch, occlusion, trackDistance);
}

void LoopSoundMgr::Play(SFXItemPtr* ref, uint32_t id, int azimuth, int curve, int volume, int pitch, bool unused) {
    (void)unused;
    if (ref == nullptr) return;
    SFXItem* item = Held(ref, id);
    if (item == nullptr) {
        SFXItemPrecalcType record;
        record.m_nVolume = volume;
        record.m_nAzimuth = azimuth;
        record.m_nFlags = 0x15;
        item = Start(ref, id, record, curve);
        // The sound has a direction but no place, so position updates are turned off and the
        // azimuth goes to the cue as its pan.
        if (item != nullptr) item->NoPositionUpdate(true);
        return;
    }
    const int at = Kept(ref, item);
    if (at < 0) return;
    Refresh(item, volume, pitch, static_cast<float>(azimuth), curve);
    LoopList[at].touched = true;
}
