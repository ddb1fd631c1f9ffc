#pragma once
// The game's sound in a town scene: over the mounted sample disc's banks,
// bank list and bank sets, with the services the stages install, the audio
// façade serviced once a frame as the game's frame does, and its calls
// traced. The stage has its own façade, put in place while it runs: the
// scenes without sound find none when it ends.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "game/audio/AudioWii.h"
#include "game/audio/BikeAudio.h"
#include "game/audio/CarAudio.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXItem.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/StreamManager.h"
#include "game/core/SoundServices.h"
#include "game/flow/SoundServicesImpl.h"
#include "host/Disc.h"

class TownSoundStage {
public:
    TownSoundStage() = default;
    TownSoundStage(const TownSoundStage&) = delete;
    TownSoundStage& operator=(const TownSoundStage&) = delete;
    ~TownSoundStage() { Stop(); }

    void Start() {
        m_keepScreamer = gpScreamer;
        gpScreamer = StageScreamer();
        SetSoundServices(&TheSoundServices());
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        AudioWii::Quit();
        AudioWii::InitHardware();
        ForgetSoundProblems();
        gpScreamer->InitialiseBankManager();
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        cSfxBankManager::AreaTransition();
        EmitterQueue::SetEmittersOff(false);
        m_started = true;
        trace::Clear();
        trace::Enable(true);
    }
    // The façade's frame and the disc's reads it waits for; the calls it
    // made kept.
    void Frame() {
        gpScreamer->Service();
        platform::DiscPump();
        for (std::string& call : trace::Take()) m_calls.push_back(std::move(call));
    }
    void Stop() {
        if (!m_started) return;
        m_started = false;
        trace::Enable(false);
        trace::Clear();
        gpScreamer->BikeQueueOf()->Clear();
        gpScreamer->CarQueueOf()->Clear();
        SoundLoopQueue::Clear();
        EmitterQueue::Clear();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        StreamManager::StopAllStreams();
        StreamManager::Shutdown();
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        SetSoundServices(nullptr);
        gpScreamer = m_keepScreamer;
    }

    // A live item of the effects queue that plays the sound with a cue of
    // a loaded bank.
    static bool Heard(const char* sound) { return Heard(cSfxAudioManager::ConvertFromString(sound)); }
    static bool Heard(uint32_t id) {
        for (int i = 0; i < SFXQueue::kMaxItems; ++i) {
            SFXItem* item = gpScreamer->m_pSfxQueue->At(i);
            if (item != nullptr && item->SfxID() == id && item->Instance() != nullptr) return true;
        }
        return false;
    }
    // The calls so far that begin with text.
    std::vector<std::string> Calls(const std::string& text) const {
        std::vector<std::string> out;
        for (const std::string& c : m_calls)
            if (c.compare(0, text.size(), text) == 0) out.push_back(c);
        return out;
    }
    void ForgetCalls() { m_calls.clear(); }

private:
    static cSfxAudioManager* StageScreamer() {
        static cSfxAudioManager* screamer = new cSfxAudioManager();
        return screamer;
    }

    cSfxAudioManager* m_keepScreamer = nullptr;
    bool m_started = false;
    std::vector<std::string> m_calls;
};
