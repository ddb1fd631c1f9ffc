#pragma once
// interim(game/audio): the speech queue, only what the speech conditions
// ask of it; no speech is spoken. The streams are the stream manager's.
#include <string>

#include "game/audio/StreamManager.h"

class CPed;

class SpeechManager {
public:
    static void ClearAllSpeech();
    // interim(game/audio): no speech plays or waits, so nothing is busy or
    // queued for any speaker (null: anyone).
    static bool IsBusyOrQueued(const CPed* speaker, int event, int line) {
        (void)speaker;
        (void)event;
        (void)line;
        return false;
    }
    // The state of the current (other false) or the other speech channel;
    // 0 idle. interim(game/audio): both channels are always idle.
    static int SpeechChannelState(bool other) {
        (void)other;
        return 0;
    }
    // Whether a speech channel has the line (-1 any) of the event loaded and
    // waiting for the speaker (null any). interim(game/audio): nothing is
    // ever preloaded.
    static bool IsPreloaded(bool other, int event, int line, const CPed* speaker);
    // interim(game/audio): no speech is queued, so there is none of a ped's
    // to cancel (the ped, the reason and the priority); the call names
    // itself.
    static void RemoveAllSpeechForPed(const CPed* ped, int reason, int priority);
    // interim(game/audio): no speech is spoken when a ped finds a weapon it
    // cannot carry; the call names itself.
    static void PlayPickupWeapon(const CPed* ped);
};
