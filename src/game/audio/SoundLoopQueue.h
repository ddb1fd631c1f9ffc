#pragma once
// Up to ten looping sounds that follow an entity (a ped, a vehicle, a gate),
// sit above an animated prop's socket, or stay at a fixed position. Action
// trees and scripts start and stop them; a ped's loops are dropped when its
// action is interrupted, when it loses control or the player grabs it, and
// any loop more than 30.3 m from the listener ends. Serviced every frame by
// the audio façade, also while paused.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class SFXItem;

class SoundLoopQueue {
public:
    static constexpr int kMaxLoops = 10;
    static constexpr float kDropDistance = 30.3f;

    // Each add does nothing (false) when the loop runs already or no slot is
    // free. A fixed-position loop plays on its own short curve; the owner is
    // the ped whose action started the loop (may be null).
    static bool AddSoundLoopItem(uint32_t id, const CVector* position, int curve, CEntity* owner);
    static bool AddSoundLoopItemPed(CEntity* entity, uint32_t id, int curve, CEntity* owner);
    static bool AddSoundLoopItemProp(CEntity* prop, uint32_t id, int curve, CEntity* owner);
    // The first loop of that entity (else that prop, else a fixed-position
    // loop) with that id.
    static void RemoveSoundLoopItem(const CEntity* entity, const CEntity* prop, uint32_t id);
    // Drops the loops a ped's action started; keepHeld keeps those started
    // while it held the ped it holds now.
    static void RemoveInterruptedSoundLoopItems(CEntity* owner, bool keepHeld);
    // A loop with that id runs on that entity, that prop, or (for a
    // fixed-position loop) anywhere.
    static bool SoundLoopExists(const CEntity* entity, const CEntity* prop, uint32_t id);
    static bool IsPlaying(const CEntity* entity, const CEntity* prop, uint32_t id) {
        return SoundLoopExists(entity, prop, id);
    }
    static int FindFreeSoundLoopSlot();
    static int Count();
    static void Clear();
    static void ServiceSoundLoopQueue();
    // The sound item of a slot (null when none plays).
    static SFXItem* LoopSound(int slot);

    static void PedLoopUpdateProc(float distance, float approach, CEntity* host, SFXItem* item);
    static void PropLoopUpdateProc(float distance, float approach, CEntity* host, SFXItem* item);
};
