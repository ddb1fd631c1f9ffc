// 24 townsfolk raising ambient speech every frame (greetings, bumps,
// chatter and taunts) through the speech manager, its handlers, the filter
// and the library's choice of a line, beside a plain loop that picks a line
// for the same requests from a flat table. The manager is meant to cost at
// most three times the plain loop. Each frame ends with the queue emptied,
// as the channels would take the lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/SpeechManager.h"
#include "game/core/SpeechServices.h"
#include "support/SpeechTestDatabase.h"

namespace {

constexpr int kFolk = 24;
constexpr int kLinesPerVoice = 6;
constexpr int kFirstModel = 60;
const int kEvents[] = {kSpeechGreet, kSpeechBumped, kSpeechChatter, kSpeechTaunt};
const int kSpoken[] = {kSpeechGreet, kSpeechBumpRude, kSpeechBumpFriendly, kSpeechChatter, kSpeechTaunt};

// The square: townsfolk in a ring around the player and the camera, each
// facing the next. Its answer reads a ped's record by its slot, as the
// game's reads the ped's own fields.
class Square final : public ISpeechServices {
public:
    Square() : m_before(SpeechServices()) {
        SetSpeechServices(this);
        SpeechPed& hero = m_peds[kFolk];
        hero.player = true;
        hero.model = 0;
        hero.pedType = 13;
        player = Entity(kFolk);
        for (int i = 0; i < kFolk; ++i) {
            SpeechPed& p = m_peds[i];
            p.model = kFirstModel + i;
            p.pedType = 6 + i % 4;
            p.female = i % 3 == 0;
            p.position = CVector{static_cast<float>(i % 6) * 1.5f, static_cast<float>(i / 6) * 1.5f, 0.0f};
            folk[i] = Entity(i);
        }
        for (int i = 0; i < kFolk; ++i) m_peds[i].target = i % 4 == 0 ? player : folk[(i + 1) % kFolk];
        std::vector<int> voices;
        for (int m = 0; m < kFolk; ++m) voices.push_back(kFirstModel + m);
        const std::vector<uint8_t> bytes =
            SpeechTestDatabase(voices, std::vector<int>(std::begin(kSpoken), std::end(kSpoken)), kLinesPerVoice);
        SpeechLib& lib = GetSpeechLib();
        lib.SetRandom([](int a, int b) { return base::Random(a, b + 1); });
        lib.SetTimer([] { return CTimer::m_snTimeInMilliseconds; });
        lib.SetRemoved(SpeechManager::QueueItemRemoved);
        lib.LoadDataBytes("SpeechDB.bin", bytes.data(), bytes.size());
        lib.InitPackages();
        SpeechManager::Reset();
    }
    ~Square() override {
        GetSpeechLib().RemoveAllEvents();
        SpeechManager::Reset();
        SetSpeechServices(&m_before);
    }
    Square(const Square&) = delete;
    Square& operator=(const Square&) = delete;

    bool Ped(const CEntity* entity, SpeechPed* out) const override {
        const auto slot = static_cast<size_t>(reinterpret_cast<const char*>(entity) - m_bytes);
        if (entity == nullptr || slot > kFolk) return false;
        *out = m_peds[slot];
        return true;
    }
    CEntity* Player() const override { return player; }

    CEntity* player = nullptr;
    CEntity* folk[kFolk] = {};

private:
    CEntity* Entity(int slot) { return reinterpret_cast<CEntity*>(m_bytes + slot); }

    ISpeechServices& m_before;
    SpeechPed m_peds[kFolk + 1];
    // Their addresses stand for the peds' entities.
    char m_bytes[kFolk + 1] = {};
};

void BM_SpeechManagerFrame(benchmark::State& state) {
    Square square;
    uint32_t frame = 0;
    int queued = 0;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds = 1000 + frame * 33;
        for (int i = 0; i < kFolk; ++i) {
            const int event = kEvents[(i + frame) % 4];
            CEntity* speaker = square.folk[i];
            if (event == kSpeechBumped) {
                SpeechManager::AssembleEvent(speaker, reinterpret_cast<CPedGroup*>(square.player), nullptr, event,
                                             nullptr, nullptr, false, false, -1, nullptr);
            } else {
                SpeechManager::AssembleEvent(speaker, event, -1, nullptr, nullptr, false, false, false, -1, nullptr);
            }
            queued += SpeechManager::LastResult() == 0 ? 1 : 0;
        }
        GetSpeechLib().RemoveAllEvents();
        ++frame;
    }
    benchmark::DoNotOptimize(queued);
    state.counters["queued/frame"] = static_cast<double>(queued) / static_cast<double>(frame);
}
BENCHMARK(BM_SpeechManagerFrame);

// The counterpart: each request picks an unused line of the speaker from a
// flat table by event and voice, marking it used, and starting over when
// all are used.
void BM_PlainLineTable(benchmark::State& state) {
    struct Voice {
        uint16_t samples[kLinesPerVoice];
        uint8_t used = 0;
    };
    std::vector<Voice> table(static_cast<size_t>(NUM_SPEECH_EVENTS) * kFolk);
    uint16_t sample = 1;
    for (int e = 0; e < NUM_SPEECH_EVENTS; ++e) {
        for (int m = 0; m < kFolk; ++m) {
            for (int l = 0; l < kLinesPerVoice; ++l) table[size_t(e * kFolk + m)].samples[l] = sample++;
        }
    }
    uint32_t frame = 0;
    uint64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFolk; ++i) {
            int event = kEvents[(i + frame) % 4];
            if (event == kSpeechBumped) event = kSpeechBumpRude;
            Voice& v = table[size_t(event * kFolk + i)];
            if (v.used == (1u << kLinesPerVoice) - 1u) v.used = 0;
            int pick = base::Random(0, kLinesPerVoice);
            while ((v.used & (1u << pick)) != 0) pick = (pick + 1) % kLinesPerVoice;
            v.used = static_cast<uint8_t>(v.used | (1u << pick));
            sum += v.samples[pick];
        }
        ++frame;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PlainLineTable);

}  // namespace
