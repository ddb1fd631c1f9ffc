/*
 * Keeps a single shared list of stimulus kinds, each at most once, and on Update raises each
 * listed kind at every non-player ped in the pool. Adding a listed kind only resets its timing.
 * Ageing comes before raising, so an entry that runs out in an update is not raised in that
 * update.
 */
#include "game/ai/BroadcastStimulusManager.h"

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Ped.h"

CBroadcastStimulusManager CBroadcastStimulusManager::m_sBroadcastStimulusManager;

void CBroadcastStimulusManager::AddStimulus(StimulusEnum kind, float duration) {
    auto& list = m_sBroadcastStimulusManager.m_Stimuli;
    for (CBroadcastStimulus& entry : list) {
        if (entry.m_nKind != kind) continue;
        entry.m_bTimed = duration > 0.0f;
        entry.m_fTimeLeft = duration > 0.0f ? duration : 0.0f;
        return;
    }
    list.PushBack({kind, duration > 0.0f, duration});
}

void CBroadcastStimulusManager::RemoveStimulus(StimulusEnum kind) {
    auto& list = m_sBroadcastStimulusManager.m_Stimuli;
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i].m_nKind == kind) {
            list.Erase(i);
            return;
        }
    }
}

void CBroadcastStimulusManager::Update() {
    MARROWFEN_TRACE("CBroadcastStimulusManager::Update");
    auto& list = m_sBroadcastStimulusManager.m_Stimuli;
    const float dt = CTimer::GetFrameDurationInSeconds();
    for (uint32_t i = 0; i < list.GetSize();) {
        CBroadcastStimulus& entry = list[i];
        if (entry.m_bTimed) {
            entry.m_fTimeLeft -= dt;
            if (entry.m_fTimeLeft <= 0.0f) {
                // The index stays put after an erase, so whichever entry moves into this slot is
                // aged as well; entry must not be used past this point.
                list.Erase(i);
                continue;
            }
        }
        ++i;
    }
    // Placed after the ageing, so timed entries run down even while there is no ped pool.
    if (list.IsEmpty() || CPools::ms_pPedPool == nullptr) return;
    for (int slot = 0; slot < CPools::ms_pPedPool->GetSize(); ++slot) {
        CPed* ped = CPools::ms_pPedPool->GetSlot(slot);
        if (ped == nullptr || ped->IsPlayer()) continue;
        for (const CBroadcastStimulus& entry : list)
            CStimulusBuffer::AddStimulus(entry.m_nKind, ped, nullptr, nullptr, -1.0f, -1.0f);
    }
}
