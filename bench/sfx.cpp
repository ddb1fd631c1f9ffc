// The audio façade's frame with 40 sound items following hosts that circle
// the listener in the sample town, half of them behind its buildings,
// against a plain loop that asks the same line-of-sight questions and looks
// up the same distance curve for the same 40 points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TownBuildingsBench.h"
#include "base/FileMgr.h"
#include "base/Timer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/VolumeTable.h"
#include "game/collision/ColModel.h"
#include "game/core/SoundServices.h"
#include "host/Disc.h"
#include "writers/formats/SoundBankWriter.h"

namespace {

constexpr int kItems = 40;
// The listener stands in the square in front of the hall; the hosts circle
// it between 12 and 40 metres out.
const CVector kListener(-90.5f, -392.0f, 1.0f);

class TownEars final : public ISoundServices {
public:
    bool PlayerPosition(CVector* p) const override {
        *p = kListener;
        return true;
    }
    bool SightBlocked(const CVector& from, const CVector& to) const override {
        CColPoint point;
        CEntity* hit = nullptr;
        return CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS | CWorld::QUERY_SKIP_SEE_THROUGH);
    }
};

CVector HostAt(int i, int frame) {
    const float a = 6.2831853f * float(i) / kItems + 0.01f * float(frame);
    const float r = 12.0f + float(i % 8) * 4.0f;
    return CVector(kListener.x + r * std::cos(a), kListener.y + r * std::sin(a), kListener.z);
}

struct Scene {
    Scene() {
        StartWorldWithTownBuildings();
        SetSoundServices(&ears);
        AudioWii::InitHardware();
        ScreamScriptMgrType::getInstance()->Reset();
        dir = std::filesystem::temp_directory_path() / "marrowfen_bench_sfx";
        std::filesystem::create_directories(dir / "audio/WII");
        std::filesystem::create_directories(dir / "audio/config");
        formats::SoundBankSource bank;
        std::string error;
        formats::ReadSoundBankSource("cue Hum\n LoopStart\n NULL delay=100\n LoopEnd\nend\n", "bench", bank, error);
        const std::vector<uint8_t> bytes = formats::BuildSoundBank(bank);
        std::ofstream(dir / "audio/WII/Bench.sea", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Banks 0 and 1 of the list are the front end's and never loaded by
        // hand, so the static bank the items play from comes third.
        std::ofstream(dir / "audio/config/bankinfo.txt")
            << "SND\\Front.bnk\tPLAIN\nSND\\Pause.bnk\tPLAIN\nSND\\Bench.bnk\tSTATIC\n";
        platform::DiscMount(dir.string());
        CFileMgr::Initialise();
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->Initialise();
        for (int i = 0; i < kItems; ++i) hosts[i] = HostAt(i, 0);
        for (int i = 0; i < kItems; ++i) {
            gpScreamer->PlaySound(cSfxAudioManager::ConvertFromString("Hum"), &hosts[i], vt_emitterlarge, &hosts[i]);
        }
    }
    ~Scene() {
        gpScreamer->m_pSfxQueue->InitQueue();
        SetSoundServices(nullptr);
        std::filesystem::remove_all(dir);
    }
    void Move(int frame) {
        for (int i = 0; i < kItems; ++i) hosts[i] = HostAt(i, frame);
    }

    TownEars ears;
    std::filesystem::path dir;
    CVector hosts[kItems];
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_FacadeService(benchmark::State& state) {
    Scene& scene = TheScene();
    if (gpScreamer->m_pSfxQueue->LiveCount() != kItems) {
        state.SkipWithError("the sound items did not start (is the bench's bank loaded?)");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        scene.Move(++frame);
        CTimer::m_FrameCounter = static_cast<uint32_t>(frame);
        gpScreamer->Service();
    }
    state.counters["items"] = gpScreamer->m_pSfxQueue->LiveCount();
}
BENCHMARK(BM_FacadeService);

// The same sight tests (one per item every 9 to 12 frames, so about a tenth
// of the points a frame) and curve look-ups.
void BM_PlainLoop(benchmark::State& state) {
    Scene& scene = TheScene();
    int frame = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        scene.Move(++frame);
        for (int i = 0; i < kItems; ++i) {
            const CVector d = scene.hosts[i] - kListener;
            const float distance = d.Magnitude();
            if ((i + frame) % 10 == 0) {
                CVector from = kListener;
                from.z += 0.9f;
                sum += scene.ears.SightBlocked(from, scene.hosts[i]) ? 0.5f : 1.0f;
            }
            sum += float(VolumeTable::GetVolume(distance, vt_emitterlarge));
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainLoop);

}  // namespace
