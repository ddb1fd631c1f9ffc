/*
 * Keeps looping sounds alive in a fixed table of slots, each tied to an entity, a prop or a fixed
 * point. The add calls refuse a duplicate, take a free slot and start the sound through
 * gpScreamer. From then on two paths act on it: the sound's own update callback moves it with its
 * host and sets pan and volume, while the service call frees slots whose sound is gone and drops
 * hosted loops that are interrupted or too far away. An optional owner lets a ped's loops be
 * stopped together. The table and the free-slot hint are file-wide state shared by all these
 * calls.
 */
#include "game/audio/SoundLoopQueue.h"

#include "base/Trace.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/CameraService.h"
#include "game/core/RefPtr.h"
#include "game/core/SFXItem.h"
#include "game/core/SoundServices.h"
#include "game/world/Entity.h"

namespace {

struct LoopItem {
    SFXItemPtr sound;
    CEntityPtr entity;
    CEntityPtr prop;
    CEntityPtr owner;
    // What the owner held when the loop started, compared later with what they hold then.
    CEntityPtr held;
    uint32_t id = 0;
    // The only in-use mark: -1 is free. Cleanup leaves id and position stale, so test this before
    // trusting them.
    int slot = -1;
    CVector position;
};

LoopItem s_Loops[SoundLoopQueue::kMaxLoops];
// Slot last freed by RemoveSoundLoopItem, or -1. With 2 and 5 free and 5 just removed, the next
// add gets 5 and the one after scans from 0 and gets 2.
int s_nHint = -1;

const uint32_t kChemElevator = cSfxAudioManager::ConvertFromString("ChemElevator");
const uint32_t kGhost = cSfxAudioManager::ConvertFromString("Ghost");

bool InUse(const LoopItem& l) { return l.slot >= 0; }

// Falls back to the prop's own position when the service has no loop point for it. The prop must
// not be null.
CVector PropPosition(CEntity* prop, bool socket) {
    CVector at;
    if (!SoundServices().PropLoopPosition(prop, socket, &at)) at = prop->GetPosition();
    return at;
}

// Works on an empty slot too, which Clear relies on; only a slot in use is traced.
void Cleanup(LoopItem& l) {
    if (l.slot >= 0) MARROWFEN_TRACE("SoundLoopQueue::Remove", l.id);
    l.entity = nullptr;
    l.prop = nullptr;
    if (SFXItem* item = l.sound.Get()) item->Stop();
    l.sound.Set(nullptr);
    l.owner = nullptr;
    l.held = nullptr;
    l.slot = -1;
}

// Takes the slot and starts the loop on the entity, the prop or the point.
bool Init(int slot, CEntity* entity, CEntity* prop, const CVector* position, uint32_t id, int curve,
          CEntity* owner) {
    if (slot < 0) return false;
    LoopItem& l = s_Loops[slot];
    l.slot = slot;
    l.id = id;
    l.entity.AssignEntity(entity);
    l.prop.AssignEntity(prop);
    l.owner.AssignEntity(owner);
    if (owner != nullptr) {
        SoundServices().MarkPedSoundLoop(owner, true);
        l.held.AssignEntity(SoundServices().PedHolds(owner));
    }
    s_nHint = -1;
    MARROWFEN_TRACE("SoundLoopQueue::Add", id);
    // True means the slot is taken, not that a sound plays. With no player, or when PlaySound
    // gives null, the slot holds no sound and the next service frees it.
    if (gpScreamer == nullptr) return true;
    SFXItem* item = nullptr;
    if (entity != nullptr) {
        const CVector at = entity->GetPosition();
        // The item keeps its own copy of the place, which the callback moves
        // with the host each frame: a pointer into the host would outlive it.
        item = gpScreamer->PlaySound(id, &at, curve, nullptr, 0, 0, 0, 0, &SoundLoopQueue::PedLoopUpdateProc, entity,
                                     6, true, 1.0f, 0, 0);
        if (item != nullptr && id == kChemElevator) {
            item->UsingOcclusion(false);
            item->UseZVolCut(false);
        }
    } else if (prop != nullptr) {
        l.position = PropPosition(prop, true);
        item = gpScreamer->PlaySound(id, &l.position, curve, nullptr, 0, 0, 0, 0, &SoundLoopQueue::PropLoopUpdateProc,
                                     prop, 6, true, 1.0f, 0, 0);
        if (item != nullptr && id == kGhost) item->UsingOcclusion(false);
    } else if (position != nullptr) {
        // A point loop has no callback and no host, so nothing here moves it or drops it for
        // distance.
        l.position = *position;
        item = gpScreamer->PlaySound(id, position, 1, nullptr, 0, 120, 0, 0, nullptr, nullptr, 6, true, 1.0f, 0, 0);
    }
    l.sound.Set(item);
    return true;
}

// A hosted loop matches only its own host, but one with no host left matches any query for the
// same id.
bool Matches(const LoopItem& l, const CEntity* entity, const CEntity* prop, uint32_t id) {
    if (!InUse(l) || l.id != id) return false;
    if (l.entity.GetEntity() != nullptr) return l.entity.GetEntity() == entity;
    if (l.prop.GetEntity() != nullptr) return l.prop.GetEntity() == prop;
    return true;
}

void Update(LoopItem& l, const CVector& focus) {
    CEntity* host = l.entity.GetEntity() != nullptr ? l.entity.GetEntity() : l.prop.GetEntity();
    if (host == nullptr) return;
    const float d = (host->GetPosition() - focus).Magnitude();
    if (l.entity.GetEntity() != nullptr && SoundServices().LoopHostInterrupted(l.entity.GetEntity())) {
        SoundLoopQueue::RemoveSoundLoopItem(l.entity.GetEntity(), nullptr, l.id);
        // The slot is already cleared here. Going on to the distance test could ask for a removal
        // with two null hosts, which would hit an unrelated point loop of the same id.
        return;
    }
    if (d > SoundLoopQueue::kDropDistance) {
        SoundLoopQueue::RemoveSoundLoopItem(l.entity.GetEntity(), l.prop.GetEntity(), l.id);
    }
}

}  // namespace

int SoundLoopQueue::FindFreeSoundLoopSlot() {
    if (s_nHint >= 0 && s_nHint < kMaxLoops && !InUse(s_Loops[s_nHint])) return s_nHint;
    for (int i = 0; i < kMaxLoops; ++i)
        if (!InUse(s_Loops[i])) return i;
    return -1;
}

// Fails when a loop with this id and no host exists, or when the table is full: the search then
// gives -1, which Init refuses.
bool SoundLoopQueue::AddSoundLoopItem(uint32_t id, const CVector* position, int curve, CEntity* owner) {
    if (SoundLoopExists(nullptr, nullptr, id)) return false;
    return Init(FindFreeSoundLoopSlot(), nullptr, nullptr, position, id, curve, owner);
}

bool SoundLoopQueue::AddSoundLoopItemPed(CEntity* entity, uint32_t id, int curve, CEntity* owner) {
    if (entity == nullptr || SoundLoopExists(entity, nullptr, id)) return false;
    return Init(FindFreeSoundLoopSlot(), entity, nullptr, nullptr, id, curve, owner);
}

bool SoundLoopQueue::AddSoundLoopItemProp(CEntity* prop, uint32_t id, int curve, CEntity* owner) {
    if (prop == nullptr || SoundLoopExists(nullptr, prop, id)) return false;
    return Init(FindFreeSoundLoopSlot(), nullptr, prop, nullptr, id, curve, owner);
}

bool SoundLoopQueue::SoundLoopExists(const CEntity* entity, const CEntity* prop, uint32_t id) {
    for (const LoopItem& l : s_Loops)
        if (Matches(l, entity, prop, id)) return true;
    return false;
}

// Frees the first match only. The entity decides if given, else the prop; with both null only a
// loop without a host qualifies, so a hosted one is never taken by id alone.
void SoundLoopQueue::RemoveSoundLoopItem(const CEntity* entity, const CEntity* prop, uint32_t id) {
    for (int i = 0; i < kMaxLoops; ++i) {
        LoopItem& l = s_Loops[i];
        if (!InUse(l) || l.id != id) continue;
        bool match = false;
        if (entity != nullptr) {
            match = l.entity.GetEntity() == entity;
        } else if (prop != nullptr) {
            match = l.prop.GetEntity() == prop;
        } else {
            match = l.entity.GetEntity() == nullptr && l.prop.GetEntity() == nullptr;
        }
        if (!match) continue;
        Cleanup(l);
        s_nHint = i;
        return;
    }
}

void SoundLoopQueue::RemoveInterruptedSoundLoopItems(CEntity* owner, bool keepHeld) {
    MARROWFEN_TRACE("SoundLoopQueue::RemoveInterruptedSoundLoopItems", keepHeld);
    if (owner == nullptr) return;
    CEntity* holds = SoundServices().PedHolds(owner);
    bool kept = false;
    for (LoopItem& l : s_Loops) {
        if (!InUse(l) || l.owner.GetEntity() != owner) continue;
        // The null test matters: a loop started empty-handed must not count as held just because
        // the owner holds nothing now.
        if (keepHeld && l.held.GetEntity() != nullptr && l.held.GetEntity() == holds) {
            kept = true;
            continue;
        }
        Cleanup(l);
    }
    // The ped stays marked while at least one of their loops was kept.
    if (!kept) SoundServices().MarkPedSoundLoop(owner, false);
}

int SoundLoopQueue::Count() {
    int n = 0;
    for (const LoopItem& l : s_Loops) n += InUse(l) ? 1 : 0;
    return n;
}

void SoundLoopQueue::Clear() {
    for (LoopItem& l : s_Loops) Cleanup(l);
    s_nHint = -1;
}

SFXItem* SoundLoopQueue::LoopSound(int slot) {
    return slot >= 0 && slot < kMaxLoops ? s_Loops[slot].sound.Get() : nullptr;
}

void SoundLoopQueue::ServiceSoundLoopQueue() {
    // The listener stands still through the service: found once, not per loop.
    const CVector focus = cSfxAudioManager::GetAudioFocusVector();
    for (LoopItem& l : s_Loops) {
        if (!InUse(l)) continue;
        // A loop whose host went, or whose sound did not start or has
        // ended, frees its slot.
        const bool hosted = l.entity.GetEntity() != nullptr || l.prop.GetEntity() != nullptr;
        // Checked before the host, so point loops are freed here as well.
        if (l.sound.Get() == nullptr) {
            Cleanup(l);
            continue;
        }
        if (hosted) Update(l, focus);
    }
}

// Runs for entity loops. Distance is taken from the camera, while the service's drop test uses the
// audio focus, and it is cut to a whole number: 12.9 counts as 12.
void SoundLoopQueue::PedLoopUpdateProc(float, float, CEntity* host, SFXItem* item) {
    if (item == nullptr) return;
    if (host == nullptr) {
        item->Stop();
        return;
    }
    item->InitialPos(host->GetPosition());
    const float d = (host->GetPosition() - CameraService().Position()).Magnitude();
    const int v = item->DistanceToVolume(static_cast<long>(d));
    // Out of earshot the loop is stopped, not muted; coming back in range does not restart it, it
    // has to be added again.
    if (v <= 0) {
        item->Stop();
        return;
    }
    item->m_fPan = static_cast<float>(item->GetHostAzimuth());
    item->m_fVolumeFactor = VolumeType::GetTotalVolume(1.0f, 4);
    item->m_fPitchA = 1.0f;
    item->m_fPitchB = 1.0f;
}

void SoundLoopQueue::PropLoopUpdateProc(float, float, CEntity* host, SFXItem* item) {
    if (item == nullptr) return;
    if (host == nullptr) {
        item->Stop();
        return;
    }
    // Placed before the distance is asked for, and without the socket option that Init uses for
    // the starting place.
    item->InitialPos(PropPosition(host, false));
    const int v = item->DistanceToVolume(static_cast<long>(item->GetHostDistance()));
    if (v <= 0) {
        item->m_fVolumeFactor = 0.0f;
        item->m_fPitchA = 1.0f;
        item->m_fPan = 0.0f;
        item->Stop();
        return;
    }
    item->m_fPan = static_cast<float>(item->GetHostAzimuth());
    item->m_fVolumeFactor = VolumeType::GetTotalVolume(1.0f, 4);
    item->m_fPitchA = 1.0f;
}
