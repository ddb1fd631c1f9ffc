/*
 * Allocates one array of records per definition type and hands the records out front to back.
 * Counts come from a file or directly through SetCounts, which empties the pools, sets the
 * capacities, sizes the value store and then allocates. Each pool hides its record type behind a
 * byte address, a stride and a delete function, so creation and index lookups share the same
 * arithmetic for all types. The counts must be set before definitions are created, and setting
 * them again frees the records already handed out.
 */
#include "game/effects/DefinitionManager.h"

#include <cstdio>

#include "base/FileMgr.h"
#include "base/TextFileArchive.h"
#include "base/Trace.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/InterpolatorElementStore.h"

namespace {

// Freed only when the pools are emptied or made again, never at exit:
// effects still running then keep their definitions.
struct DefinitionPool {
    void* storage = nullptr;
    // Deletes the storage as the type it was allocated with, which the void pointer no longer
    // tells.
    void (*destroy)(void*) = nullptr;
    char* start = nullptr;
    // Bytes from one record to the next.
    size_t size = 0;
    int capacity = 0;
    // Records handed out so far, which is also the index of the next one.
    int used = 0;
};

DefinitionPool s_definitionPools[formats::kFxTypeCount];

template <class T>
void MakeDefinitions(DefinitionPool& p) {
    if (p.destroy != nullptr) p.destroy(p.storage);
    T* records = new T[static_cast<size_t>(p.capacity)];
    p.storage = records;
    p.destroy = [](void* a) { delete[] static_cast<T*>(a); };
    // CreateDefinition later reads this address as a DefinitionBase, so that base must sit at the
    // very start of T.
    p.start = reinterpret_cast<char*>(records);
    p.size = sizeof(T);
    p.used = 0;
}

}  // namespace

void DefinitionManager::ResetDefinitionDataBuildTotalCounts() {
    // The arrays stay allocated, but with no capacity CreateDefinition and the index lookups
    // refuse every request.
    for (DefinitionPool& p : s_definitionPools) p.capacity = 0;
}

void DefinitionManager::Clear() {
    for (DefinitionPool& p : s_definitionPools) {
        // Pointers to this pool's records dangle from here on, including those in the effect table
        // and the effects' lists.
        if (p.destroy != nullptr) p.destroy(p.storage);
        p = DefinitionPool();
    }
}

void DefinitionManager::SetCounts(const formats::FxCounts& counts) {
    // Clearing comes first because it also zeroes the capacities that the loop then fills in.
    Clear();
    for (int t = 0; t < formats::kFxTypeCount; ++t) s_definitionPools[t].capacity = counts.pools[t];
    // The effects reader takes one more effect record than the file holds.
    ++s_definitionPools[formats::kFxEffect].capacity;
    InterpolatorElementStore::SetCounts(counts.keyTimes, counts.values);
    AssignMemory();
}

void DefinitionManager::LoadDefinitionCountFile(const char* path) {
    MARROWFEN_TRACE("DefinitionManager::LoadDefinitionCountFile", path);
    // Emptied before the file is opened, so each early return below leaves no pools and a value
    // store set to zero counts.
    Clear();
    InterpolatorElementStore::SetCounts(0, 0);
    const char* file = path != nullptr ? path : "(null)";
    FileArchive* archive = path != nullptr ? FileArchive::Create(path, FileArchive::Mode::Read, false) : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "%s: %s; no effect definitions are kept\n", file,
                     path != nullptr ? CFileMgr::OpenFailure(path).c_str() : "no file named");
        return;
    }
    formats::FxCounts counts;
    formats::FxFaults faults;
    const bool ok = formats::ReadEffectCounts(*archive, counts, faults);
    FileArchive::Release(archive);
    // Faults are printed even when the counts can be used; the result of the read alone decides
    // whether the pools are made.
    for (const std::string& f : faults) std::fprintf(stderr, "%s: %s\n", file, f.c_str());
    if (!ok) {
        std::fprintf(stderr, "%s: no effect definitions are kept\n", file);
        return;
    }
    SetCounts(counts);
}

void DefinitionManager::AssignMemory() {
    using namespace formats;
    for (int t = 0; t < kFxTypeCount; ++t) {
        DefinitionPool& p = s_definitionPools[t];
        // A type without records keeps a null start, which the lookups test for.
        if (p.capacity < 1) continue;
        switch (t) {
            case kFxEffect: MakeDefinitions<EffectDefinition>(p); break;
            case kFxInterpolator: MakeDefinitions<InterpolatorDefinition>(p); break;
            case kFxParticleSystem: MakeDefinitions<ParticleSystemDefinition>(p); break;
            case kFxAngleEmitter: MakeDefinitions<AngleEmitterDefinition>(p); break;
            case kFxColorSize: MakeDefinitions<ColorAndSizeRenderInfoDefinition>(p); break;
            case kFxRectangle2d: MakeDefinitions<Rectangle2dRenderInfoDefinition>(p); break;
            case kFxRotation: MakeDefinitions<RotationRenderInfoDefinition>(p); break;
            case kFxUV: MakeDefinitions<UVRenderInfoDefinition>(p); break;
            case kFxSourceEmitter: MakeDefinitions<ParticleSystemSourceEmitterDefinition>(p); break;
            case kFxAttractor: MakeDefinitions<AttractorMovementInfoDefinition>(p); break;
            case kFxFriction: MakeDefinitions<FrictionMovementInfoDefinition>(p); break;
            case kFxJitter: MakeDefinitions<JitterMovementInfoDefinition>(p); break;
            case kFxGravity: MakeDefinitions<GravityMovementInfoDefinition>(p); break;
            case kFxLight: MakeDefinitions<LightPrimitiveDefinition>(p); break;
            case kFxHeatHaze: MakeDefinitions<HeatHazePrimitiveDefinition>(p); break;
            case kFxMotionBlur: MakeDefinitions<MotionBlurPrimitiveDefinition>(p); break;
            case kFxPlaySound: MakeDefinitions<PlaySoundPrimitiveDefinition>(p); break;
            case kFxSpawnEffect: MakeDefinitions<SpawnEffectPrimitiveDefinition>(p); break;
            // The emitter lives inside its particle system.
            default: p.capacity = 0; break;
        }
    }
}

DefinitionBase* DefinitionManager::CreateDefinition(unsigned char type) {
    if (type >= formats::kFxTypeCount) return nullptr;
    DefinitionPool& p = s_definitionPools[type];
    if (p.start == nullptr || p.used >= p.capacity) return nullptr;
    // The index moves on after the address is taken: with 2 records used and a stride of 40 bytes,
    // the record at byte 80 is returned and used becomes 3.
    auto* d = reinterpret_cast<DefinitionBase*>(p.start + p.size * static_cast<size_t>(p.used++));
    d->m_nType = type;
    return d;
}

int DefinitionManager::GetIndexOfDefinition(const DefinitionBase* definition) {
    // The record's own type chooses the pool, so this works on records whose type CreateDefinition
    // has set.
    if (definition == nullptr || definition->m_nType >= formats::kFxTypeCount) return -1;
    const DefinitionPool& p = s_definitionPools[definition->m_nType];
    const char* at = reinterpret_cast<const char*>(definition);
    // An address outside the pool's bytes gives -1. Inside, the offset divided by the stride is
    // the index: byte 80 at a stride of 40 is record 2.
    if (p.start == nullptr || at < p.start || at >= p.start + p.size * static_cast<size_t>(p.capacity)) return -1;
    return static_cast<int>(static_cast<size_t>(at - p.start) / p.size);
}

DefinitionBase* DefinitionManager::GetNTHDefinitionDataOfType(int n, const unsigned char& type) {
    if (type >= formats::kFxTypeCount) return nullptr;
    const DefinitionPool& p = s_definitionPools[type];
    // The bound is the capacity, not the used count, so a record not handed out yet can be
    // returned.
    if (p.start == nullptr || n < 0 || n >= p.capacity) return nullptr;
    return reinterpret_cast<DefinitionBase*>(p.start + p.size * static_cast<size_t>(n));
}

int DefinitionManager::GetCapacity(int type) {
    return type >= 0 && type < formats::kFxTypeCount ? s_definitionPools[type].capacity : 0;
}
int DefinitionManager::GetUsed(int type) { return type >= 0 && type < formats::kFxTypeCount ? s_definitionPools[type].used : 0; }
