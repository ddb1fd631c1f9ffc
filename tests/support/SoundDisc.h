#pragma once
// A disc of sound banks for one test: banks built from their sources (as
// the disc builder builds them) into "audio/WII", and the bank list, in a
// scratch folder mounted as the disc while the object lives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/FileMgr.h"
#include "game/audio/AudioWii.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/StreamManager.h"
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
