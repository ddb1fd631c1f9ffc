// A frame of an eight-peds conversation on the sample humanoid: the two
// lip-sync instances sampled and smoothed, every talker's face updated (its
// mouth following its line's amplitude or held open, the jaw and eyes
// turned by it), the head's look times from its socket, and the playing
// line turning the first two to face each other. Beside it a plain loop
// interpolates the same mouth samples, moves the same mouths, multiplies
// the same joint matrices and turns the same two bodies. Both run in the
// same process, alternately; the counter gives the conversation's frame as
// a multiple of the plain one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "SampleTownBench.h"
#include "base/General.h"
#include "formats/LipSyncBlock.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/LipSyncData.h"
#include "game/peds/PedFacialAnimControl.h"
#include "game/tuning/PedButes.h"

namespace {

constexpr int kTalkers = 8;
constexpr int kSpeaking = 2;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Two spoken lines' mouth data: 4 s each, 80 samples of a talking mouth.
std::vector<uint8_t> MouthBlock() {
    formats::LipSyncBlock block;
    for (int line = 0; line < kSpeaking; ++line) {
        std::vector<uint8_t> values;
        for (int i = 0; i < 80; ++i) values.push_back(static_cast<uint8_t>((i * (3 + line) / 2) % 4));
        formats::LipSyncEntry e;
        e.key = static_cast<uint16_t>(line + 1);
        e.length = 4.0f;
        e.sampleCount = static_cast<uint16_t>(values.size());
        e.sampleOffset = static_cast<uint16_t>(block.samples.size());
        const std::vector<uint8_t> packed = formats::PackLipSyncSamples(values);
        block.samples.insert(block.samples.end(), packed.begin(), packed.end());
        block.entries.push_back(e);
    }
    return formats::WriteLipSyncBlock(block);
}

// The plain loop's state: what the engine keeps, as flat numbers.
struct PlainMouth {
    float value = 0.0f, speed = 0.0f, dest = 0.0f;
};
struct PlainLip {
    const formats::LipSyncEntry* entry = nullptr;
    const uint8_t* samples = nullptr;
    uint32_t start = 0;
    float smoothed = 0.0f;
};

float PlainSample(const PlainLip& lip, uint32_t ms) {
    const unsigned count = lip.entry->sampleCount;
    const float p = std::clamp((static_cast<float>(ms) + 170.0f) / (1000.0f * lip.entry->length), 0.0f, 1.0f);
    const float position = p * static_cast<float>(count - 1);
    const unsigned i = static_cast<unsigned>(position);
    const unsigned j = i + 1 < count ? i + 1 : i;
    const float f = position - static_cast<float>(i);
    return (static_cast<float>(formats::LipSyncSample(lip.samples, i)) * (1.0f - f) +
            static_cast<float>(formats::LipSyncSample(lip.samples, j)) * f) /
           3.0f;
}

void BM_ConversationFrameVersusPlainLoop(benchmark::State& state) {
    Town& town = TheTown();
    CTimer::ms_fTimeStep = 50.0f / 30.0f;
    CTimer::m_snTimeInMilliseconds = 10000;

    // The talkers in a ring, the first two face to face across it.
    std::vector<CPed*> peds;
    for (int i = 0; i < kTalkers; ++i) {
        CPed* ped = new CPed(town.pedModel);
        if (ped == nullptr || ped->m_pAnimInstance == nullptr) Fail("a talker has no model instance");
        const float a = 6.2831853f * static_cast<float>(i) / kTalkers;
        ped->SetPosition(kStreet + CVector(2.0f * std::cos(a), 2.0f * std::sin(a), 0.0f));
        RV_AnimationManager::gAnimationManager.PlayAnimExclusive(ped->m_pAnimInstance, formats::kHumanoidIdle,
                                                                 nullptr, 3, 1.0f, 0.0f);
        RV_AnimationManager::gAnimationManager.Update(ped->m_pAnimInstance, 0.1f * i, 1, nullptr);
        peds.push_back(ped);
    }
    RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    g_ConversationSystem.ResetPeds();
    for (CPed* ped : peds) g_ConversationSystem.AddPed(ped);
    g_ConversationSystem.SetMovePeds(false);
    g_ConversationSystem.Start("Act/dialog.act", "/Global/Dialog/None");
    if (!g_ConversationSystem.IsActive()) Fail("the conversation does not start");
    for (CPed* ped : peds)
        if (ped->GetFacialAnimControl() == nullptr) Fail("a talker has no face");

    // Two talkers speak their lines, the others hold their mouths open; the
    // faces read the amplitude as the game's hooks have them do.
    PedMouthControl::ms_pfnAmplitude = &LipSyncData::GetSoundAmplitude;
    const std::vector<uint8_t> block = MouthBlock();
    if (!LipSyncData::LoadAndCopy(0, block.data(), static_cast<int>(block.size()), false)) Fail("no mouth data");
    for (int i = 0; i < kTalkers; ++i) {
        PedMouthControl& mouth = peds[size_t(i)]->GetFacialAnimControl()->m_Mouth;
        if (i < kSpeaking) {
            const uint32_t handle = LipSyncData::StartAmbientLipSync(0, static_cast<unsigned>(i + 1), peds[size_t(i)]);
            if (handle == 0) Fail("a line's mouth does not start");
            mouth.SetLipSyncSound(handle);
        } else {
            mouth.SetState(PedMouthControl::kHeldOpen, 0);
            mouth.m_Mouth.SetDest(0.2f + 0.1f * static_cast<float>(i % 4), mouth.m_fSpeed);
        }
    }
    // The line being said: past its start, turning the first two to face.
    DialogLineTrack line;
    line.Reset();
    line.m_bPlaySpeech = 0;
    line.m_bStarted = true;
    line.m_nTimeStamp = CTimer::m_snTimeInMilliseconds + 600000;

    // The plain loop's copies: the same samples, mouths and joints.
    PlainLip lips[kSpeaking];
    for (int i = 0; i < kSpeaking; ++i) {
        lips[i].entry = LipSyncData::IndexSearch(0, static_cast<unsigned>(i + 1), -1, -1);
        lips[i].samples = block.data() + formats::kLipSyncHeaderBytes + kSpeaking * formats::kLipSyncEntryBytes +
                          lips[i].entry->sampleOffset;
        lips[i].start = CTimer::m_snTimeInMilliseconds;
    }
    PlainMouth mouths[kTalkers];
    for (int i = kSpeaking; i < kTalkers; ++i) {
        mouths[i].dest = 0.2f + 0.1f * static_cast<float>(i % 4);
        mouths[i].speed = 5.0f;
    }
    AM_RenObj* first = peds[0]->m_pAnimInstance;
    const int jaw = PedFacialAnimControl::GetJointIndex(first, "Jaw");
    const int eyes = PedFacialAnimControl::GetJointIndex(first, "Eyes");
    const int head = formats::kHjHead;
    if (jaw < 0 || eyes < 0) Fail("the humanoid has no jaw or eyes");
    const AM_Socket* socket = first->m_pModel->GetSocket(HashUCstring("HeadDir"));
    if (socket == nullptr) Fail("the humanoid has no HeadDir socket");
    CMatrix socketTurn;
    socketTurn.SetRotate(socket->GetRotation());
    const PlayerButes& butes = PlayerButes::Current();
    std::vector<CMatrix> joints(size_t(kTalkers) * 3);
    std::vector<CMatrix> posed(size_t(kTalkers) * 3);
    for (int i = 0; i < kTalkers; ++i) {
        AM_RenObj* body = peds[size_t(i)]->m_pAnimInstance;
        posed[size_t(i) * 3 + 0] = *body->GetJointMatrix(jaw);
        posed[size_t(i) * 3 + 1] = *body->GetJointMatrix(eyes);
        posed[size_t(i) * 3 + 2] = *body->GetJointMatrix(head);
    }
    float headings[kTalkers] = {};
    CMatrix facing[2];
    float times[kTalkers][2] = {};

    const uint32_t frameMs = 33;
    std::vector<double> engine, plain;
    float sink = 0.0f;
    for (auto _ : state) {
        CTimer::m_snTimeInMilliseconds += frameMs;
        // Each frame starts from the animated pose, as after the animation.
        for (int i = 0; i < kTalkers; ++i) {
            AM_RenObj* body = peds[size_t(i)]->m_pAnimInstance;
            *body->EditJointMatrix(jaw) = posed[size_t(i) * 3 + 0];
            *body->EditJointMatrix(eyes) = posed[size_t(i) * 3 + 1];
        }
        for (size_t k = 0; k < joints.size(); ++k) joints[k] = posed[k];

        auto t0 = Clock::now();
        LipSyncData::Update();
        for (CPed* ped : peds) {
            ped->GetFacialAnimControl()->Update();
            ped->CalcHeadParametricTimes();
        }
        line.Update(CTimer::ms_fTimeStep / 50.0f);
        auto t1 = Clock::now();

        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        const float dt = static_cast<float>(static_cast<int>(CTimer::ms_fTimeStep / 50.0f * 1000.0f));
        for (int i = 0; i < kSpeaking; ++i) {
            PlainLip& lip = lips[i];
            const float target = PlainSample(lip, now - lip.start);
            const float d = std::fabs(lip.smoothed - target);
            const float step = std::max(d < 0.5f ? 0.4f * d : 0.2f, 0.01f);
            lip.smoothed = lip.smoothed < target ? std::min(lip.smoothed + step, target)
                                                 : std::max(lip.smoothed - step, target);
            mouths[i].value = lip.smoothed;
        }
        for (int i = 0; i < kTalkers; ++i) {
            PlainMouth& m = mouths[i];
            if (i >= kSpeaking && m.speed != 0.0f) {
                m.value += m.speed * dt / 1000.0f;
                if (m.value >= m.dest) m.value = m.dest, m.speed = 0.0f;
            }
            const float turns[2] = {m.value * butes.m_fJawMaxAngle, m.value * butes.m_fSecondJawMaxAngle};
            for (int k = 0; k < 2; ++k) {
                if (turns[k] == 0.0f) continue;
                CMatrix r;
                r.SetRotateZ(turns[k] * kDegToRad);
                CMatrix out;
                CMatrix::Multiply(out, r, joints[size_t(i) * 3 + size_t(k)]);
                joints[size_t(i) * 3 + size_t(k)] = out;
            }
            CMatrix look;
            CMatrix::Multiply(look, socketTurn, joints[size_t(i) * 3 + 2]);
            const CVector axis = look.GetUp();
            const float yaw = CGeneral::LimitRadianAngle(CGeneral::GetHeading(axis) - headings[i]);
            const float pitch = std::numbers::pi_v<float> / 2.0f - std::acos(std::clamp(axis.z, -1.0f, 1.0f));
            times[i][0] = std::clamp((yaw - butes.m_fHeadTurnMin0 * kDegToRad) /
                                         ((butes.m_fHeadTurnMax0 - butes.m_fHeadTurnMin0) * kDegToRad),
                                     0.0f, 1.0f);
            times[i][1] = std::clamp((pitch - butes.m_fHeadTurnMin1 * kDegToRad) /
                                         ((butes.m_fHeadTurnMax1 - butes.m_fHeadTurnMin1) * kDegToRad),
                                     0.0f, 1.0f);
        }
        const CVector across = peds[1]->GetPosition() - peds[0]->GetPosition();
        headings[0] = CGeneral::GetHeading(CVector(across.x, across.y, 0.0f));
        headings[1] = CGeneral::GetHeading(CVector(-across.x, -across.y, 0.0f));
        for (int k = 0; k < 2; ++k) {
            facing[k].SetRotateZ(headings[k]);
            facing[k].pos = peds[size_t(k)]->GetPosition();
        }
        auto t2 = Clock::now();

        for (int i = 0; i < kTalkers; ++i) sink += times[i][0] + joints[size_t(i) * 3].pos.x;
        sink += facing[0].right.x + facing[1].right.y;
        engine.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    benchmark::DoNotOptimize(sink);
    const double e = Median(engine), p = Median(plain);
    state.counters["conversation_us"] = e * 1e6;
    state.counters["plain_us"] = p * 1e6;
    state.counters["conversation_x_plain"] = p > 0.0 ? e / p : 0.0;
    // That the frame did its work: the speakers' mouths open and the first
    // two face each other.
    state.counters["mouth0"] = peds[0]->GetFacialAnimControl()->m_Mouth.m_Mouth.m_fValue;
    state.counters["facing_error_rad"] =
        std::fabs(CGeneral::LimitRadianAngle(peds[0]->GetHeading() - headings[0]));
    state.counters["head_yaw_time0"] = peds[0]->m_afHeadTrackParametric[0];

    PedMouthControl::ms_pfnAmplitude = nullptr;
    g_ConversationSystem.End();
    g_ConversationSystem.ResetPeds();
    LipSyncData::Clear();
    for (CPed* ped : peds) delete ped;
}

}  // namespace

BENCHMARK(BM_ConversationFrameVersusPlainLoop)->Iterations(20000)->Unit(benchmark::kMicrosecond);
