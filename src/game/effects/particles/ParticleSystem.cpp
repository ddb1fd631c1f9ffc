/*
 * Steps a particle system: particles move, infos change their velocities on every second step, and
 * new ones are emitted last. Particles come from one shared pool and are linked in birth order.
 * When the definition has spawned infos, batches are also kept oldest first, and each owns only a
 * count, so a batch's particles are found by counting along the list. That makes the order of both
 * lists and the exactness of the counts essential to expiry and to spawned movement. Without
 * spawned infos no batches exist and particles stay until Release.
 */
#include "game/effects/particles/ParticleSystem.h"

#include <algorithm>

#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/EffectUtility.h"
#include "game/effects/FxMaths.h"
#include "game/effects/particles/MovementInfos.h"
#include "game/effects/particles/ParticleViewLimiter.h"
#include "game/effects/particles/RenderInfos.h"

namespace {
// Marks a particle as unseen. It is compared for exact equality, and ParticleViewLimiter.cpp holds
// the same number, so the two must change together.
constexpr float kUnseen = 7654321.0f;

// A share of 0 to 1 in most steps; one that is not a number (a step
// table's bad multiply) is none, never cast as it stands.
uint8_t Fraction(float value, int most) {
    const float share = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    // The cast rounds down: 0.5 with a most of 15 gives 7.5, is kept as 7 and reads back as 7/15.
    return static_cast<uint8_t>(static_cast<float>(most) * share);
}
}  // namespace

ParticlePool::ParticlePool() { Reset(); }

// Takes no account of particles still in use: any that a system holds would be handed out a second
// time.
void ParticlePool::Reset() {
    for (int i = 0; i < kNumParticles; ++i) m_aParticles[i].next = i + 1 < kNumParticles ? &m_aParticles[i + 1] : nullptr;
    m_pFree = &m_aParticles[0];
    m_nUsed = 0;
}

// Returns null once all particles are out. A reused particle still carries its old position,
// velocity and link, which SetUpParticle has to replace.
Particle* ParticlePool::CreateParticle() {
    Particle* p = m_pFree;
    if (p == nullptr) return nullptr;
    m_pFree = p->next;
    ++m_nUsed;
    return p;
}

// Overwrites next with the free list's link, so a caller walking its own list must read next
// beforehand.
void ParticlePool::ReleaseParticle(Particle* particle) {
    --m_nUsed;
    particle->next = m_pFree;
    m_pFree = particle;
}

ParticlePool& ParticlePool::Get() {
    static ParticlePool pool;
    return pool;
}

bool SpawnedInfoContainer::BuildSpawned(const FXLinkedList& renderDefinitions, const FXLinkedList& movementDefinitions,
                                        float birthTime) {
    m_nCount = 0;
    m_fBirthTime = birthTime;
    m_RenderInfos.Clear();
    m_MovementInfos.Clear();
    const bool ok = EffectUtility::BuildRenderInfoListFromDefinitionList(&m_RenderInfos, renderDefinitions) &&
                    EffectUtility::BuildMovementInfoListFromDefinitionList(&m_MovementInfos, movementDefinitions);
    // A half-built batch gives its infos back here, which leaves the caller only the container to
    // return.
    if (!ok) Release();
    return ok;
}

void SpawnedInfoContainer::Update(float t, CMatrix* effectMatrix) {
    // Spawned curves run on the batch's own age: for a batch born at 2.0, a system time of 2.5
    // samples them at 0.5.
    const float age = t - m_fBirthTime;
    for (FXNode* n = m_RenderInfos.Head(); n != nullptr; n = n->m_pNext)
        static_cast<RenderInfo*>(static_cast<EffectResource*>(n))->Update(age);
    for (FXNode* n = m_MovementInfos.Head(); n != nullptr; n = n->m_pNext)
        static_cast<MovementInfo*>(static_cast<EffectResource*>(n))->Update(age, effectMatrix);
}

Particle* SpawnedInfoContainer::UpdateParticles(Particle* first, float t) {
    const float age = t - m_fBirthTime;
    // The batch's run ends where the next batch's begins, infos or none.
    Particle* after = first;
    for (int i = 0; i < m_nCount && after != nullptr; ++i) after = after->next;
    // Each info starts again from first, so their effects on the same particles add up in list
    // order.
    for (FXNode* n = m_MovementInfos.Head(); n != nullptr; n = n->m_pNext)
        static_cast<MovementInfo*>(static_cast<EffectResource*>(n))->UpdateParticles(first, m_nCount, age);
    return after;
}

void SpawnedInfoContainer::Release() {
    EffectUtility::ReleaseRenderInfoList(&m_RenderInfos);
    EffectUtility::ReleaseMovementInfoList(&m_MovementInfos);
    m_nCount = 0;
}

const ParticleSystemDefinition& ParticleSystem::Definition() const {
    return *static_cast<const ParticleSystemDefinition*>(m_pDefinition);
}

bool ParticleSystem::BuildFromDefinition(const DefinitionBase* definition) {
    m_pDefinition = static_cast<const EffectPrimitiveDefinition*>(definition);
    const ParticleSystemDefinition& d = Definition();
    m_nCount = 0;
    m_nUpdateState = 0;
    m_pHead = m_pTail = nullptr;
    m_pBatchTail = nullptr;
    m_pViewLimiter = nullptr;
    m_RenderInfos.Clear();
    m_MovementInfos.Clear();
    m_Batches.Clear();
    // Full marks in both fields stand for a multiply of 1: 63/63 for size, and 15/15 in each half
    // of the other byte.
    m_nSizeMultiply = 63;
    m_nMultiplies = 0xFF;
    m_ColourMultiply = CRGBA(255, 255, 255, 255);
    m_Rate = ValueOverTime();
    m_Emitter = Emitter();
    const bool ok = m_Emitter.BuildFromDefinition(&d.m_Emitter) && m_Rate.BuildFromDefinition(&d.m_Rate) &&
                    EffectUtility::BuildRenderInfoListFromDefinitionList(&m_RenderInfos, d.m_RenderInfos) &&
                    EffectUtility::BuildMovementInfoListFromDefinitionList(&m_MovementInfos, d.m_MovementInfos);
    // Runs even when a part could not be built; whatever was built stays held until Release.
    Start();
    return ok;
}

void ParticleSystem::Release() {
    SetDone();
    m_Rate.Release();
    m_Emitter.Release();
    if (m_pViewLimiter != nullptr) {
        m_pViewLimiter->Release();
        EffectResourceFactory::ReleaseEffectResource(m_pViewLimiter);
        m_pViewLimiter = nullptr;
    }
    EffectUtility::ReleaseRenderInfoList(&m_RenderInfos);
    EffectUtility::ReleaseMovementInfoList(&m_MovementInfos);
    EffectUtility::ReleaseSpawnInfoContainerList(&m_Batches);
    m_pBatchTail = nullptr;
    // Batches hold counts and not particles, so the particles are returned from the system's own
    // list.
    while (m_pHead != nullptr) {
        Particle* next = m_pHead->next;
        ParticlePool::Get().ReleaseParticle(m_pHead);
        m_pHead = next;
    }
    m_pTail = nullptr;
    m_nCount = 0;
}

void ParticleSystem::LimitParticlesToView(float halfWidth, float height, int) {
    if (m_pViewLimiter == nullptr) {
        m_pViewLimiter = EffectResourceFactory::Create<ParticleViewLimiter>(kResViewLimiter);
        if (m_pViewLimiter == nullptr) return;
        m_pViewLimiter->Release();
    }
    m_pViewLimiter->SetBox(halfWidth, height);
}

void ParticleSystem::SetParticleRateMultiply(float rate) {
    // The rate sits in the high four bits and the initial velocity in the low four, so each setter
    // masks out its own half. A rate of 0.5 turns 0xFF into 0x7F.
    m_nMultiplies = static_cast<uint8_t>((m_nMultiplies & 0x0F) | (Fraction(rate, 15) << 4));
}
void ParticleSystem::SetParticleInitialVelocityMultiply(float velocity) {
    m_nMultiplies = static_cast<uint8_t>((m_nMultiplies & 0xF0) | Fraction(velocity, 15));
}
void ParticleSystem::SetParticleSizeMultiply(float size) { m_nSizeMultiply = Fraction(size, 63); }

int ParticleSystem::GetEffectBlendMode() const { return Definition().GetBlendMode(); }
const EffectTexture& ParticleSystem::GetEffectTexturePointer() const { return Definition().m_Texture; }
bool ParticleSystem::UsingSpawn() const {
    return !Definition().m_SpawnedRenderInfos.Empty() || !Definition().m_SpawnedMovementInfos.Empty();
}
float ParticleSystem::GetLocalTime() const { return m_Timer.GetTimeElapsed() - m_pDefinition->m_fStartTime; }
float ParticleSystem::DetailFactor() const { return m_pEffect != nullptr ? m_pEffect->m_fDetail : 1.0f; }

Particle* ParticleSystem::GetRandomParticle() const {
    if (m_nCount == 0) return nullptr;
    // A draw of 0.5 among 10 particles gives index 5, the sixth. The test of next in the walk
    // below keeps too large an index on the last particle.
    int index = static_cast<int>(g_EffectRandomNumberGenerator.GenerateFloat() * static_cast<float>(m_nCount));
    Particle* p = m_pHead;
    while (index-- > 0 && p->next != nullptr) p = p->next;
    return p;
}

void ParticleSystem::SetParticleUnseen(Particle* particle) {
    particle->position = CVector(kUnseen, kUnseen, kUnseen);
    // With no velocity the position step adds nothing to the mark, which must stay exact to be
    // found again.
    particle->velocity = CVector();
}

Particle* ParticleSystem::GetAnUnseenParticle() const {
    for (Particle* p = m_pHead; p != nullptr; p = p->next)
        if (p->position.z == kUnseen) return p;
    return nullptr;
}

void ParticleSystem::Update(CMatrix* effectMatrix) {
    UpdateOnce(effectMatrix);
    if (!HasRunFirstUpdate()) {
        // The first call runs extra steps so that the effect appears already under way. The timer
        // is moved on by hand, as these steps all fall within one call.
        for (int i = 0; i < Definition().m_nUpdatesAtStart; ++i) {
            m_Timer.Advance(fxmaths::kStep);
            UpdateOnce(effectMatrix);
        }
    }
    if (m_pViewLimiter != nullptr) m_pViewLimiter->LimitParticlesToView(this);
    // Set only after the extra steps, so NumberParticlesToCreate still treats each of them as part
    // of the first update.
    m_nUpdateState |= 1;
}

void ParticleSystem::UpdateOnce(CMatrix* effectMatrix) {
    // Has to be set before the infos run, because the attractor reads it to choose the frame of
    // its point.
    g_CurrentParticleSystemUsesWorldCoordinates = Definition().UsesWorldCoordinates();
    for (Particle* p = m_pHead; p != nullptr; p = p->next) {
        p->position.x += p->velocity.x;
        p->position.y += p->velocity.y;
        p->position.z += p->velocity.z;
    }
    // The phase alternates between 0 and 1, and the infos run at 0, so they run on the first step
    // and then on every second one. Masking with ~6 keeps the first-update bit and the batch
    // countdown.
    const int phase = (m_nUpdateState >> 1) & 3;
    if (phase == 0) {
        m_nUpdateState = static_cast<uint8_t>((m_nUpdateState & ~6) | (1 << 1));
        UpdateInfos(effectMatrix);
    } else {
        m_nUpdateState = static_cast<uint8_t>((m_nUpdateState & ~6) | ((phase - 1) << 1));
    }
    CreateNewParticles(effectMatrix);
}

void ParticleSystem::UpdateInfos(CMatrix* effectMatrix) {
    const float t = GetLocalTime();
    for (FXNode* n = m_RenderInfos.Head(); n != nullptr; n = n->m_pNext)
        static_cast<RenderInfo*>(static_cast<EffectResource*>(n))->Update(t);
    for (FXNode* n = m_MovementInfos.Head(); n != nullptr; n = n->m_pNext) {
        auto* info = static_cast<MovementInfo*>(static_cast<EffectResource*>(n));
        info->Update(t, effectMatrix);
        info->UpdateParticles(m_pHead, m_nCount, t);
    }
    if (!UsingSpawn()) return;
    // Expired batches go first, so that the head of the particle list is the first particle of the
    // oldest batch left when the cursor starts there.
    RemoveDoneSpawnInfoContainersAndParticles();
    const bool moves = !Definition().m_SpawnedMovementInfos.Empty();
    Particle* cursor = m_pHead;
    for (FXNode* n = m_Batches.Head(); n != nullptr; n = n->m_pNext) {
        auto* batch = static_cast<SpawnedInfoContainer*>(static_cast<EffectResource*>(n));
        batch->Update(t, effectMatrix);
        // Each batch returns the start of the next one's run. This holds only while the counts
        // match the particles really linked.
        if (moves) cursor = batch->UpdateParticles(cursor, t);
    }
}

void ParticleSystem::RemoveDoneSpawnInfoContainersAndParticles() {
    const float t = GetLocalTime();
    int n = 0;
    while (auto* batch = static_cast<SpawnedInfoContainer*>(static_cast<EffectResource*>(m_Batches.Head()))) {
        // Batches are in birth order, so the first one young enough ends the search. The test is
        // strict: an age equal to the expiration time stays.
        if (!(Definition().m_fExpirationTime < t - batch->m_fBirthTime)) break;
        // Read before Release, which sets the count to 0.
        n += batch->m_nCount;
        batch->Release();
        m_Batches.PopFront();
        EffectResourceFactory::ReleaseEffectResource(batch);
    }
    if (m_Batches.Empty()) m_pBatchTail = nullptr;
    // The expired batches were the oldest, so their particles are the first n of the list.
    for (; n > 0 && m_pHead != nullptr; --n) {
        Particle* next = m_pHead->next;
        ParticlePool::Get().ReleaseParticle(m_pHead);
        m_pHead = next;
        --m_nCount;
    }
    if (m_pHead == nullptr) m_pTail = nullptr;
}

int ParticleSystem::NumberParticlesToCreate() {
    const ParticleSystemDefinition& d = Definition();
    const float low = d.m_fLowDetailRateMultiply;
    // Runs from low at no detail to 1 at full detail: with low 0.5 and detail 0.5 it is 0.75.
    float s = low + (1.0f - low) * DetailFactor();
    if ((m_nMultiplies >> 4) != 15) s = s * static_cast<float>(m_nMultiplies >> 4) / 15.0f;
    const float rate = m_Rate.Get1(GetLocalTime());
    const float x = fxmaths::kStep * rate * s;
    int n = static_cast<int>(x);
    const float u = g_EffectRandomNumberGenerator.GenerateFloat();
    // The fraction left over becomes a chance of one more particle. For x = 1.2 there is one, and
    // a second when the draw is at most 0.2, so slow rates still emit.
    if (u <= x - static_cast<float>(n)) ++n;
    if (!HasRunFirstUpdate()) {
        int k = static_cast<int>(s * static_cast<float>(d.m_nInitialParticleCount));
        // Scaling never removes the initial burst entirely: 5 particles at a share of 0.1 round
        // down to 0 and become 1.
        if (k < 1 && d.m_nInitialParticleCount != 0) k = 1;
        n += k;
    }
    return n;
}

int ParticleSystem::GetSpawnCountDownSetting() const {
    const ParticleSystemDefinition& d = Definition();
    // A high-detail setting of 4 with a difference of 6 gives 7 at detail 0.5.
    return d.GetHighDetailSpawnCountDown() +
           static_cast<int>(static_cast<float>(d.GetLowDetailSpawnCountDownDifference()) * (1.0f - DetailFactor()));
}

bool ParticleSystem::CreateSpawned() {
    auto* batch = EffectResourceFactory::Create<SpawnedInfoContainer>(kResSpawnedInfoContainer);
    if (batch == nullptr) return false;
    const ParticleSystemDefinition& d = Definition();
    if (!batch->BuildSpawned(d.m_SpawnedRenderInfos, d.m_SpawnedMovementInfos, GetLocalTime())) {
        EffectResourceFactory::ReleaseEffectResource(batch);
        return false;
    }
    batch->m_pNext = nullptr;
    if (m_pBatchTail != nullptr) {
        // Appended at the tail to keep the oldest batch first. Linking waits until the build has
        // succeeded, so a failure leaves the list as it was.
        m_pBatchTail->m_pNext = batch;
    } else {
        m_Batches.PushFront(batch);
    }
    m_pBatchTail = batch;
    return true;
}

// Appends at the tail, which keeps birth order and so the batches' runs. The count is one byte,
// and the caller must keep it within kMaxParticles.
void ParticleSystem::SetUpParticle(Particle* particle, CMatrix*) {
    ++m_nCount;
    particle->next = nullptr;
    if (m_pTail != nullptr) {
        m_pTail->next = particle;
    } else {
        m_pHead = particle;
    }
    m_pTail = particle;
    m_Emitter.SetParticlePositionVelocity(particle, this);
}

void ParticleSystem::CreateNewParticles(CMatrix* effectMatrix) {
    int n = NumberParticlesToCreate();
    // With 250 particles alive and 10 wanted, only 5 are made. The pool may still run out sooner,
    // in which case the loops below skip the missing ones.
    if (m_nCount + n > kMaxParticles) n = kMaxParticles - m_nCount;
    ParticlePool& pool = ParticlePool::Get();
    if (!UsingSpawn()) {
        for (int i = 0; i < n; ++i)
            if (Particle* p = pool.CreateParticle()) SetUpParticle(p, effectMatrix);
        return;
    }
    int countdown = GetBatchCountdown();
    if (countdown != 0) --countdown;
    // The countdown has five bits, so only 0 to 31 are kept unchanged; the mask 7 preserves the
    // flags below it.
    auto setCountdown = [&](int c) { m_nUpdateState = static_cast<uint8_t>((m_nUpdateState & 7) | ((c & 31) << 3)); };
    setCountdown(countdown);
    if (n <= 0) return;
    // While the countdown runs, newborns join the latest batch and share its age. A setting of 4
    // is followed by steps at 3, 2 and 1 that join, and the step that reaches 0 opens the next
    // batch. If every batch has expired, one is opened at once.
    if (countdown != 0 && m_pBatchTail != nullptr) {
        for (int i = 0; i < n; ++i) {
            if (Particle* p = pool.CreateParticle()) {
                SetUpParticle(p, effectMatrix);
                m_pBatchTail->IncrementParticleCount(1);
            }
        }
        return;
    }
    // Remembered because CreateSpawned moves the tail, and an empty batch has to be unlinked again
    // below.
    SpawnedInfoContainer* previous = m_pBatchTail;
    if (!CreateSpawned()) {
        // No particles are born in this step; a countdown of 0 lets the next step try again.
        setCountdown(0);
        return;
    }
    setCountdown(GetSpawnCountDownSetting());
    SpawnedInfoContainer* batch = m_pBatchTail;
    for (int i = 0; i < n; ++i) {
        if (Particle* p = pool.CreateParticle()) {
            SetUpParticle(p, effectMatrix);
            batch->IncrementParticleCount(1);
        }
    }
    // The pool gave nothing, so the new batch is taken off the end and the tail goes back to the
    // one before.
    if (batch->m_nCount == 0) {
        batch->Release();
        if (previous != nullptr) {
            previous->m_pNext = nullptr;
        } else {
            m_Batches.Clear();
        }
        m_pBatchTail = previous;
        EffectResourceFactory::ReleaseEffectResource(batch);
    }
}
