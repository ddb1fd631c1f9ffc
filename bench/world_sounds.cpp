// One frame of the audio's vehicle check and the bike, car, emitter and
// sound loop queues' service with 15 vehicles round the listener (eight
// cars and trucks, six bicycles and a scooter, some beyond reach), 25
// emitter points and 10 loops on hosts, beside a plain loop that measures
// the same distances, picks the same nearest seven of each vehicle queue,
// tests the same emitters and loops against their reach and writes the
// same volumes. The queues are meant to cost at most twice the plain loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/BikeAudio.h"
#include "game/audio/CarAudio.h"
#include "game/audio/EmitterQueue.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/VolumeTable.h"
#include "game/audio/VolumeType.h"
#include "game/core/Pools.h"
#include "game/core/SoundServices.h"
#include "game/world/Entity.h"
#include "host/Disc.h"
#include "writers/formats/SoundBankWriter.h"

namespace {

// The game's real sound queues are run against a made-up street, and a second benchmark does
// similar distance and volume sums by hand. RoadScene writes small sound banks to a temporary
// folder, mounts it, starts the audio code and registers RoadEars, which answers the queues'
// questions from plain arrays. Place rewrites the vehicles in those arrays before each frame. Both
// benchmarks share one scene, built on first use, so its setup stays outside the timed loops.
constexpr int kVehicles = 15;
// Taken from the queue's own limit, as kLoops is below, so both queues are offered as many entries
// as they are sized for.
constexpr int kEmitterPoints = EmitterQueue::kEmitters;
constexpr int kLoops = SoundLoopQueue::kMaxLoops;

// Classes: eight cars and trucks, six bicycles, a scooter.
constexpr int kClasses[kVehicles] = {1, 1, 4, 1, 3, 1, 4, 1, 2, 2, 13, 2, 11, 2, 8};

// The listener is fixed at the origin, so an object's distance is simply the length of its
// position. The arrays are public because RoadScene and Place fill them directly.
class RoadEars final : public ISoundServices {
public:
    bool PlayerPosition(CVector* p) const override {
        *p = CVector(0, 0, 0);
        return true;
    }
    // Hands out the short form of each vehicle, never more than the caller has room for. The
    // distance is the one Place stored, not measured again here.
    int Vehicles(SoundVehicleNear* out, int max) const override {
        const int n = std::min(max, kVehicles);
        for (int i = 0; i < n; ++i) {
            const SoundVehicle& v = state[i];
            out[i] = {v.entity, v.distance, v.vehicleClass, v.engineOn, v.playerRides, v.ownerSet};
        }
        return n;
    }
    // Finds the full state by the entity's address. An unknown entity gives false and leaves out
    // untouched.
    bool VehicleSound(CEntity* vehicle, SoundVehicle* out) const override {
        for (int i = 0; i < kVehicles; ++i) {
            if (state[i].entity == vehicle) {
                *out = state[i];
                return true;
            }
        }
        return false;
    }
    int EmitterPoints(SoundEmitterPoint* out, int max) const override {
        const int n = std::min(max, kEmitterPoints);
        for (int i = 0; i < n; ++i) out[i] = points[i];
        return n;
    }
    SoundVehicle state[kVehicles];
    SoundEmitterPoint points[kEmitterPoints];
};

// Emitter points on a spiral from 4 to 76 metres (the nearest seven in
// reach of their curve); loop hosts from 3 to 25.5 metres.
CVector EmitterPlace(int i) {
    // Steps of 0.7 radians put about nine points on one turn, so neighbours in the list lie in
    // different directions as well as at different distances.
    const float a = 0.7f * float(i);
    const float r = 4.0f + 3.0f * float(i);
    return CVector(r * std::cos(a), r * std::sin(a), 0.0f);
}

CVector LoopPlace(int i) {
    const float a = 1.3f * float(i);
    const float r = 3.0f + 2.5f * float(i);
    return CVector(r * std::cos(a), r * std::sin(a), 0.0f);
}

// Vehicles on rings from 6 to 62 metres, turning slowly round the listener.
void Place(SoundVehicle* v, int frame) {
    for (int i = 0; i < kVehicles; ++i) {
        // Fifteen steps of 0.42 radians stay just under one full turn, so no two vehicles share a
        // bearing. The frame's part adds a full turn in about 1,571 frames.
        const float a = 0.42f * float(i) + 0.004f * float(frame);
        const float r = 6.0f + 4.0f * float(i);
        v[i].position = CVector(r * std::cos(a), r * std::sin(a), 0.0f);
        // The speed is at right angles to the line from the listener and 0.15 long. As the radius
        // never changes, the same vehicles stay within reach in every frame and the load remains
        // even.
        v[i].moveSpeed = CVector(-0.15f * std::sin(a), 0.15f * std::cos(a), 0.0f);
        v[i].distance = r;
    }
}

// Builds the source text of one cue. All cues get the same looped body with nothing but a delay in
// it, so no sample data has to be supplied; the id part is added only when one is given.
std::string BenchLoop(const std::string& name, const std::string& id = "") {
    return "cue " + name + (id.empty() ? "" : " id=" + id) + "\n LoopStart\n NULL delay=100\n LoopEnd\nend\n";
}

struct RoadScene {
    // The order matters: the bank files must exist before the folder is mounted, the audio code
    // must be up before gpScreamer is used, and the banks must be loaded before the emitters and
    // loops look up their sounds by name.
    RoadScene() {
        CPools::Initialise();
        // The address of a member is handed out, so the scene must stay where it is; the
        // destructor withdraws it before ears goes.
        SetSoundServices(&ears);
        AudioWii::InitHardware();
        ScreamScriptMgrType::getInstance()->Reset();
        dir = std::filesystem::temp_directory_path() / "marrowfen_bench_world_sounds";
        std::filesystem::create_directories(dir / "audio/WII");
        std::filesystem::create_directories(dir / "audio/config");
        std::string cues;
        for (const char* l : {"A", "B", "D", "0"}) {
            for (const char* d : {"1", "2", "3", "4"}) {
                // Four letters times four digits, each with an idle and a cruise cue, make 32
                // cues: A and 2 give Engine_Idle_A2, while 0 and 1 give PoCycle_Idle_01.
                const std::string kind = std::string(l) == "0" ? "PoCycle_" : "Engine_";
                cues += BenchLoop(kind + "Idle_" + l + d) + BenchLoop(kind + "Crz_" + l + d);
            }
        }
        for (const char* n : {"CoastSlow", "Brake", "CoastFast", "CrankReg", "CrankFast", "Engage", "Disengage",
                              "CoastAir", "ScootIdle", "ScootEngine", "ScootOff"})
            cues += BenchLoop(n);
        cues += BenchLoop("BikeRoll", "0x454B4942");
        cues += BenchLoop("Brook") + BenchLoop("Rattle");
        Write("Bench", cues);
        Write("Scooter", BenchLoop("ScooterPutt"));
        // The stream is a temporary that closes at the end of the statement, so the list is fully
        // written before the mount below. Tabs part each path from its kind.
        std::ofstream(dir / "audio/config/bankinfo.txt")
            << "SND\\Front.bnk\tPLAIN\nSND\\Pause.bnk\tPLAIN\nSND\\Bench.bnk\tSTATIC\nVEHICLES\\Scooter.bnk\tSTATIC\n";
        platform::DiscMount(dir.string());
        CFileMgr::Initialise();
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->Initialise();
        for (int i = 0; i < kVehicles; ++i) {
            SoundVehicle& v = ears.state[i];
            v.entity = &entities[i];
            v.vehicleClass = kClasses[i];
            // The condition groups as (class is 2 or above 10), which marks the six bicycles as
            // type 1. The scooter, class 8, gets 0, so the plain loop sorts it among the cars.
            v.vehicleType = kClasses[i] == 2 || kClasses[i] > 10 ? 1 : 0;
            v.engineOn = v.driverSeated = v.ownerSet = true;
            v.usesSiren = true;
            v.modelIndex = 9000 + i;
            v.driveSpeed = 0.15f;
            v.distanceMoved = 0.15f;
            v.wheelsOnGround = 2;
            v.pedalState = 3;
            v.cruiseSpeed = 10.0f;
            v.topSpeed = 0.5f;
        }
        // Fills in positions, speeds and distances, which the loop above leaves unset, before
        // anything asks for them.
        Place(ears.state, 0);
        const int brook = cSfxAudioManager::GetEmitterID(cSfxAudioManager::ConvertFromString("Brook"));
        for (int i = 0; i < kEmitterPoints; ++i) {
            SoundEmitterPoint& p = ears.points[i];
            p.position = EmitterPlace(i);
            // Consecutive numbers give each point its own id, though all share one sound.
            p.emitterId = 0x4D520000u + uint32_t(i);
            p.sfxIndex = static_cast<uint16_t>(brook);
            p.curve = vt_emittermed;
            p.weatherMask = 0x3F;
        }
        const uint32_t rattle = cSfxAudioManager::ConvertFromString("Rattle");
        for (int i = 0; i < kLoops; ++i) {
            loopHosts[i].SetPosition(LoopPlace(i));
            // The queue is given the hosts' addresses, so the destructor empties it before the
            // members are destroyed.
            SoundLoopQueue::AddSoundLoopItemPed(&loopHosts[i], rattle, vt_emittermed, nullptr);
        }
        EmitterQueue::SetEmittersOff(false);
    }
    // The queues are emptied while the entities and ears are still alive, as members go only after
    // this body has run. The services are then withdrawn and the folder deleted.
    ~RoadScene() {
        SoundLoopQueue::Clear();
        EmitterQueue::Clear();
        gpScreamer->BikeQueueOf()->Clear();
        gpScreamer->CarQueueOf()->Clear();
        gpScreamer->m_pSfxQueue->InitQueue();
        SetSoundServices(nullptr);
        std::filesystem::remove_all(dir);
    }
    // Turns cue text into a bank and saves it under the same name. The folders must already have
    // been made, since opening a stream does not create them.
    void Write(const char* name, const std::string& source) {
        formats::SoundBankSource bank;
        std::string error;
        formats::ReadSoundBankSource(source, name, bank, error);
        const std::vector<uint8_t> bytes = formats::BuildSoundBank(bank);
        std::ofstream(dir / "audio/WII" / (std::string(name) + ".sea"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    RoadEars ears;
    CEntity entities[kVehicles];
    CEntity loopHosts[kLoops];
    std::filesystem::path dir;
};

// A local static is built on the first call and destroyed at program exit, so either benchmark can
// run alone or after the other.
RoadScene& TheRoad() {
    static RoadScene scene;
    return scene;
}

void BM_VehicleQueues(benchmark::State& state) {
    RoadScene& scene = TheRoad();
    int frame = 0;
    for (auto _ : state) {
        Place(scene.ears.state, ++frame);
        // The game clock moves on 33 ms per pass, about 30 frames a second, so whatever goes by
        // time sees it advance rather than stand still.
        CTimer::m_snTimeInMilliseconds += 33;
        // As the façade's frame holds the listener through the queues.
        cSfxAudioManager::HoldListenerAxes(true);
        // The vehicle check comes before the two vehicle queues are serviced, so they work with
        // this frame's positions.
        gpScreamer->DoVehicleCheck();
        gpScreamer->BikeQueueOf()->ServiceBikeQueue();
        gpScreamer->CarQueueOf()->ServiceCarQueue();
        EmitterQueue::ServiceEmitterQueue();
        cSfxAudioManager::HoldListenerAxes(false);
        SoundLoopQueue::ServiceSoundLoopQueue();
        LoopSoundMgr::Update();
    }
    // Read once after the last pass, so these show the final state and not an average.
    state.counters["loops"] = LoopSoundMgr::LiveCount();
    state.counters["emitters"] = EmitterQueue::ActiveEmitters();
    state.counters["hosted"] = SoundLoopQueue::Count();
}
BENCHMARK(BM_VehicleQueues);

// Fifteen at most: an insertion sort.
void SortNearest(float* d, int n) {
    for (int i = 1; i < n; ++i) {
        const float v = d[i];
        int j = i;
        for (; j > 0 && d[j - 1] > v; --j) d[j] = d[j - 1];
        d[j] = v;
    }
}

// The same distances, the nearest seven of each kind in reach, an engine
// pair's or a bike's volumes written for each, and each emitter and loop
// tested against its reach.
void BM_PlainVehicleLoop(benchmark::State& state) {
    RoadScene& scene = TheRoad();
    int frame = 0;
    int volumes[kVehicles][2] = {};
    bool inReach[kEmitterPoints + kLoops] = {};
    const float reach = VolumeTable::Range(vt_emitterlarge);
    for (auto _ : state) {
        Place(scene.ears.state, ++frame);
        float cars[kVehicles], bikes[kVehicles];
        int nCars = 0, nBikes = 0;
        for (int i = 0; i < kVehicles; ++i) {
            const SoundVehicle& v = scene.ears.state[i];
            // Measured from the position although the distance is already stored, so that the loop
            // pays for the square root.
            const float d = (v.position - CVector(0, 0, 0)).Magnitude();
            if (d >= reach) continue;
            // The key adds a thousandth of the index to keep equal distances apart: vehicle 3 at
            // 18 metres is stored as 18.003.
            const bool bike = v.vehicleType == 1;
            (bike ? bikes[nBikes++] : cars[nCars++]) = d + float(i) * 1e-3f;
        }
        SortNearest(cars, nCars);
        SortNearest(bikes, nBikes);
        for (int i = 0; i < kVehicles; ++i) {
            const SoundVehicle& v = scene.ears.state[i];
            // Speed as a share of 0.2, held between 0 and 1: the vehicles' 0.15 gives 0.75.
            const float s = std::clamp(std::sqrt(v.moveSpeed.x * v.moveSpeed.x + v.moveSpeed.y * v.moveSpeed.y) / 0.2f,
                                       0.0f, 1.0f);
            const float d = (v.position - CVector(0, 0, 0)).Magnitude();
            // The two volumes share 1126.4 between them by speed. At s = 0.75 this one starts from
            // 281.6 and the next from 844.8, and both are then scaled by the volume for the
            // distance.
            volumes[i][0] = int(VolumeType::GetTotalVolume(1126.4f * (1.0f - s), 4) *
                                float(VolumeTable::GetVolume(d, vt_emittermed)) / 1024.0f);
            volumes[i][1] = int(VolumeType::GetTotalVolume(1126.4f * s, 4) *
                                float(VolumeTable::GetVolume(d, vt_emittermed)) / 1024.0f);
        }
        const float emitterReach = VolumeTable::Range(vt_emittermed);
        for (int i = 0; i < kEmitterPoints; ++i) {
            const float d = (scene.ears.points[i].position - CVector(0, 0, 0)).Magnitude();
            inReach[i] = d < emitterReach;
        }
        for (int i = 0; i < kLoops; ++i) {
            const float d = (scene.loopHosts[i].GetPosition() - CVector(0, 0, 0)).Magnitude();
            // Loops are stored behind the emitters in the same array, hence the offset. A loop
            // exactly at the drop distance still counts, unlike an emitter exactly at its reach.
            inReach[kEmitterPoints + i] = d <= SoundLoopQueue::kDropDistance;
        }
        // Nothing else reads these results, so without these calls the optimiser could drop the
        // work being timed.
        benchmark::DoNotOptimize(inReach);
        benchmark::DoNotOptimize(volumes);
        benchmark::DoNotOptimize(cars);
        benchmark::DoNotOptimize(bikes);
    }
}
BENCHMARK(BM_PlainVehicleLoop);

}  // namespace
