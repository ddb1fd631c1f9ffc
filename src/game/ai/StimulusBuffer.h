#pragma once
// The stimulus buffer: every live stimulus of the world (87 at most), the
// tuning record of each kind, and each ped's choice of the stimulus that
// matters most to it.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/ai/Stimulus.h"

class CEntity;
class CPed;
class CVector;
class StimulusButes;

class CStimulusBuffer {
public:
    static constexpr uint32_t kMaxStimuli = 87;

    // Creates the buffer once and reads the kinds' records.
    static void Initialise();
    // Flushes when the buffer exists.
    static void ReInitialise();
    // Deletes the buffer and its stimuli (tests and shutdown).
    static void Shutdown();
    static CStimulusBuffer* m_spInstance;

    // Reads the records below the tuning node "Stimuli" again.
    static void InitAttributes();
    static void ReloadButeCB(void*);

    // Raises a stimulus, or refreshes the equal one that lives. Kinds outside
    // 0 to 86 are ignored; a full buffer loses its oldest stimulus.
    static void AddStimulus(StimulusEnum kind, CEntity* subject, CEntity* object, const CVector* location,
                            float range, float authorityRange);
    // Updates every stimulus and deletes the obsolete ones.
    static void Update();
    // The ped's choice of current stimulus for this frame.
    static void UpdatePedStimulus(CPed* ped, CStimulus** current);
    static CStimulus* GetLoudestNewStimulus(CPed* ped, int windowMs);
    // The newest of the kind whose subject is the ped and, unless time is -1,
    // whose time is that time.
    static CStimulus* FindStimulus(CPed* subject, StimulusEnum kind, int time);
    static bool ClearStimuliInvolvingPed(CPed* ped);
    static bool ClearStimuliInvolvingPed(CPed* ped, StimulusEnum kind);
    static void Flush();
    // The kind's record; a kind without one has the record defaults; null
    // outside 0 to 86.
    static const StimulusButes* GetAttributes(StimulusEnum kind);
    static bool CompareStimuli(CStimulus* candidate, CStimulus* current, CPed* ped);

    static uint32_t GetNumStimuli();
    static CStimulus* GetStimulus(uint32_t i);

private:
    CStimulusBuffer();
    void LoadAttributes();
    // Deletes the stimulus at index i (the last takes its place), clearing it
    // from every ped that holds it.
    void DeleteAt(uint32_t i);
    bool ClearInvolving(CPed* ped, bool anyKind, StimulusEnum kind);

    FixedSizedVector<CStimulus*, kMaxStimuli> m_Stimuli;
    const StimulusButes* m_apAttributes[kNumStimulusKinds] = {};
};
