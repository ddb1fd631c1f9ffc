#pragma once
// Broadcast stimuli: kinds that scripts make every non-player ped emit, for
// a time or until removed, so that the peds around each one perceive them.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/ai/Stimulus.h"

class CBroadcastStimulusManager {
public:
    struct CBroadcastStimulus {
        StimulusEnum m_nKind = kStimulusNone;
        bool m_bTimed = false;
        float m_fTimeLeft = 0.0f;  // seconds
    };

    virtual ~CBroadcastStimulusManager() = default;

    // A positive duration makes the kind's entry timed; 0 or less lasts
    // until removed. A kind already broadcast only changes its timing.
    static void AddStimulus(StimulusEnum kind, float duration);
    static void RemoveStimulus(StimulusEnum kind);
    // Ages the timed entries, then every non-player ped raises each kind.
    static void Update();
    static void Clear() { m_sBroadcastStimulusManager.m_Stimuli.Clear(); }

    static CBroadcastStimulusManager m_sBroadcastStimulusManager;
    FixedSizedVector<CBroadcastStimulus, kNumStimulusKinds> m_Stimuli;
};
