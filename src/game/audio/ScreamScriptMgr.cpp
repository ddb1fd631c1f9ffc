/*
 * Owns the pools of banks, cue instances and voices and moves them on together in Process. Play
 * finds a cue in a ready bank and takes an instance for it; from then on Process runs top-level
 * instances directly, while children are run by their parents. Slots are reused by flag, not
 * allocated, so an instance or bank has to be stopped and killed before its place is taken again.
 * UnloadSoundBank only asks for the unload, and the bank's memory goes during a later Process.
 */
#include "game/audio/ScreamScriptMgr.h"

#include "base/Timer.h"
#include "game/audio/ScreamCueScript.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/SoundServices.h"

uint32_t ScreamScriptClock(bool pausedInstance) {
    if (pausedInstance) return CTimer::m_snTimeInMilliseconds;
    // Any one of these three pauses is enough to switch to the pause-mode clock.
    const bool frontEndPause = SoundServices().FrontEndPause() || CTimer::m_UserPause.load() ||
                               (gpScreamer != nullptr && gpScreamer->m_bScriptPaused);
    return frontEndPause ? CTimer::m_snTimeInMillisecondsPauseMode : CTimer::m_snTimeInMilliseconds;
}

ScreamScriptMgrType* ScreamScriptMgrType::getInstance() {
    static ScreamScriptMgrType* instance = new ScreamScriptMgrType();
    return instance;
}

ScreamSoundBank* ScreamScriptMgrType::LoadSoundBank(int bankIndex, bool async) {
    for (ScreamSoundBank& bank : m_aBanks) {
        if (bank.m_bInUse || bank.m_pFMODBank != nullptr) continue;
        // Only the first free slot is tried. A synchronous load is ready on return; an
        // asynchronous one is merely requested and can still fail later.
        return bank.Init(bankIndex, async) ? &bank : nullptr;
    }
    return nullptr;
}

void ScreamScriptMgrType::UnloadSoundBank(ScreamSoundBank* bank) {
    const int slot = GetSoundBankIndex(bank);
    if (slot < 0) return;
    for (ScreamScriptInstance& instance : m_aInstances) {
        if (!instance.m_bInUse || instance.m_nBankSlot != slot) continue;
        instance.Stop(false);
        // Killed at once, without waiting for a stop section, because the grains it would run
        // belong to the bank being unloaded.
        instance.Kill();
    }
    bank->SetState(ScreamSoundBank::kUnloadRequested);
}

int ScreamScriptMgrType::GetSoundBankIndex(const ScreamSoundBank* bank) const {
    if (bank == nullptr || bank < m_aBanks || bank >= m_aBanks + kBankSlots) return -1;
    return static_cast<int>(bank - m_aBanks);
}

ScreamSoundBank* ScreamScriptMgrType::GetSoundBank(int index) {
    if (index < 0 || index >= kBankSlots || !m_aBanks[index].m_bInUse) return nullptr;
    return &m_aBanks[index];
}

ScreamScriptInstance* ScreamScriptMgrType::Play(uint32_t cueId, const tagSFXParameter* parameters, bool autoKill) {
    for (ScreamSoundBank& bank : m_aBanks) {
        if (!bank.IsReady()) continue;
        const int cue = bank.GetCueIndex(cueId);
        if (cue < 0) continue;
        // Only the first bank that holds the cue is tried.
        ScreamScriptInstance* instance = bank.Play(cue, parameters);
        // Marks the instance without stopping it: the script plays to its end, and Process kills
        // it after that.
        if (instance != nullptr && autoKill) instance->m_bStopping = 1;
        return instance;
    }
    return nullptr;
}

void ScreamScriptMgrType::Process() {
    // Banks go first, so a bank that becomes ready or is freed in this pass is settled before any
    // script looks up a cue. Voices go last and so see what the scripts changed in the same pass.
    for (ScreamSoundBank& bank : m_aBanks) bank.UpdateState();
    for (ScreamScriptInstance& instance : m_aInstances) {
        if (!instance.m_bInUse) continue;
        if (instance.m_bStopping && instance.IsDone()) {
            instance.Kill();
        } else if (instance.m_pParent == nullptr) {
            instance.Process();
        }
    }
    for (DeviceSoundType& voice : m_aVoices) voice.UpdateCue();
}

void ScreamScriptMgrType::SetPaused(bool paused) {
    m_bPaused = paused;
    for (DeviceSoundType& voice : m_aVoices) {
        if (!voice.m_Channel.IsNull()) voice.m_Channel.SetPaused(paused);
    }
    for (ScreamScriptInstance& instance : m_aInstances) {
        if (instance.m_bInUse) instance.SetPaused(paused);
    }
}

int ScreamScriptMgrType::GetFreeCueSlot() const {
    for (int i = 0; i < kVoices; ++i) {
        if (m_aVoices[i].m_Channel.IsNull()) return i;
    }
    return -1;
}

ScreamScriptInstance* ScreamScriptMgrType::CreateScriptInstance(int bankSlot, int cueIndex, ScreamScriptInstance* parent) {
    for (ScreamScriptInstance& instance : m_aInstances) {
        if (instance.m_bInUse) continue;
        return instance.Init(bankSlot, cueIndex, parent) ? &instance : nullptr;
    }
    return nullptr;
}

ScreamSoundBank* ScreamScriptMgrType::SlotOfFile(const DVDFileInfo* file) {
    for (ScreamSoundBank& bank : m_aBanks) {
        if (bank.FileInfo() == file) return &bank;
    }
    return nullptr;
}

void ScreamScriptMgrType::Reset() {
    // Instances go first, since Kill still needs their cues; then the voices, including those left
    // releasing; the banks whose samples they play come last.
    for (ScreamScriptInstance& instance : m_aInstances) {
        if (!instance.m_bInUse) continue;
        instance.Stop(false);
        instance.Kill();
    }
    for (DeviceSoundType& voice : m_aVoices) voice.StopNow();
    for (ScreamSoundBank& bank : m_aBanks) {
        if (bank.m_bInUse) bank.Kill();
    }
    for (int8_t& r : m_aGlobalRegisters) r = 0;
    m_bPaused = false;
}
