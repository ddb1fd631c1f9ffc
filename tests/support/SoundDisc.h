#pragma once
// A disc of sound for one test: banks built from their sources (as the
// disc builder builds them) into "audio/WII", stream containers into
// "audio/PLAYLIST", and the bank list, in a scratch folder mounted as the
// disc while the object lives; and the stream manager stood up over it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "formats/StreamContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/ReverbManager.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/StreamManager.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "writers/formats/SoundBankWriter.h"

class SoundDisc {
public:
    SoundDisc() : m_before(platform::DiscRoot()) {}
    ~SoundDisc() { platform::DiscMount(m_before); }

    // A bank's ".sea" from its source, under its file name (without
    // extension).
    void Bank(const std::string& name, const std::string& source) {
        formats::SoundBankSource bank;
        std::string error;
        ASSERT_TRUE(formats::ReadSoundBankSource(source, name.c_str(), bank, error)) << error;
        const std::vector<uint8_t> bytes = formats::BuildSoundBank(bank);
        File("audio/WII/" + name + ".sea", std::string(bytes.begin(), bytes.end()));
    }
    void File(const std::string& path, const std::string& bytes) { m_dir.Write(path, bytes); }
    // A stream container's index and samples, as the disc builder writes them.
    void Container(const std::string& name, const std::vector<formats::StreamItem>& items) {
        std::vector<uint8_t> index, samples;
        std::string why;
        ASSERT_TRUE(formats::BuildStreamContainer(items, index, samples, why)) << why;
        File(formats::StreamIndexPath(name), std::string(index.begin(), index.end()));
        File(formats::StreamSamplePath(name), std::string(samples.begin(), samples.end()));
    }
    // The bank list, then the disc mounted.
    void Mount(const std::string& bankList) {
        File("audio/config/bankinfo.txt", bankList);
        ASSERT_TRUE(platform::DiscMount(m_dir.Path().string()));
        CFileMgr::Initialise();
    }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    std::string m_before;
};

// A mono item at 32 kHz holding one level throughout.
inline formats::StreamItem SteadyItem(const std::string& name, uint32_t frames, int16_t level, bool looped = true) {
    formats::StreamItem item;
    item.name = name;
    item.looped = looped;
    item.sound.rate = 32000;
    item.sound.channels = 1;
    item.sound.samples.assign(frames, level);
    return item;
}

// The stream manager and the two music players over the mounted disc, the
// clocks at 100 s, with the test's own game time and façade; Down stops
// the slots and gives back the façade, the area and the reverb regions the
// test found.
class StreamStage {
public:
    void Up(IGameTime* clock, cSfxAudioManager* screamer) {
        CTimer::m_snTimeInMilliseconds = 100000;
        CTimer::m_snTimeInMillisecondsPauseMode = 100000;
        SetGameTime(clock);
        m_keepArea = CGameState::currArea;
        m_keepScreamer = gpScreamer;
        gpScreamer = screamer;
        StreamManager::Init();
        MusicPlayer::InitPlayers();
    }
    void Down() {
        StreamManager::StopAllStreams();
        StreamManager::Shutdown();
        SetGameTime(nullptr);
        gpScreamer = m_keepScreamer;
        CGameState::currArea = m_keepArea;
        ReverbManager::ClearReverbInfoList();
    }
    // Frames of the audio service: the clocks on 33 ms, the test's own
    // services, then the slots, the kit and the disc's completions.
    template <typename Services>
    static void Frames(int n, Services services) {
        for (int i = 0; i < n; ++i) {
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::m_snTimeInMillisecondsPauseMode += 33;
            services();
            StreamManager::Service();
            AudioWii::sm_System->Update();
            platform::DiscPump();
        }
    }

private:
    int m_keepArea = 0;
    cSfxAudioManager* m_keepScreamer = nullptr;
};

// The sound engine as it starts: the kit up, no bank, cue or music held,
// no hook left by another test, no problem said yet.
inline void FreshSoundEngine() {
    ScreamScriptMgrType::getInstance()->Reset();
    cSfxBankManager::Reset();
    InteractiveMusic::Kill();
    StreamManager::ms_Hooks = StreamManagerHooks();
    // A new kit, so no channel an earlier test left playing is heard in
    // this one's mix.
    AudioWii::Quit();
    AudioWii::InitHardware();
    ForgetSoundProblems();
}

// Enough frames of the bank manager, the disc and the scripts for the loads
// asked for to end.
inline void SettleSound() {
    for (int i = 0; i < 50; ++i) {
        cSfxBankManager::Service();
        platform::DiscPump();
        ScreamScriptMgrType::getInstance()->Process();
        AudioWii::UpdateAudioDevice();
    }
}
