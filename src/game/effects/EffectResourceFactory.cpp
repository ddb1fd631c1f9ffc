#include "game/effects/EffectResourceFactory.h"


#include "game/effects/EffectFX.h"
#include "game/effects/LightPrimitive.h"
#include "game/effects/MotionBlurPrimitive.h"
#include "game/effects/SoundAndSpawnPrimitives.h"
#include "game/effects/ValueOverTime.h"
#include "game/effects/particles/Emitter.h"
#include "game/effects/particles/MovementInfos.h"
#include "game/effects/particles/ParticleViewLimiter.h"
#include "game/effects/particles/ParticleSystem.h"
#include "game/effects/particles/RenderInfos.h"

namespace {

// The emitter base type is never made on its own (every emitter is an
// angle, point or source emitter); its pool keeps its place.
class UnbuiltEffectResource : public EffectResource {};

// The arrays are freed only when the pools are made again: proxies that
// outlive everything (statics) still find their containers at exit.
struct ResourcePool {
    void* storage = nullptr;
    void (*destroy)(void*) = nullptr;
    const char* start = nullptr;
    const char* end = nullptr;
    size_t size = 0;
    int count = 0;
    EffectResource* (*at)(const char*, int) = nullptr;
    FXLinkedList free;
    int freeCount = 0;
};

ResourcePool s_resourcePools[kResTypeCount];

template <class T>
void MakeResources(uint8_t type, int count) {
    ResourcePool& p = s_resourcePools[type];
    if (p.destroy != nullptr) p.destroy(p.storage);
    T* objects = new T[static_cast<size_t>(count)];
    p.storage = objects;
    p.destroy = [](void* a) { delete[] static_cast<T*>(a); };
    p.start = reinterpret_cast<const char*>(objects);
    p.size = sizeof(T);
    p.count = count;
    p.end = p.start + p.size * static_cast<size_t>(count);
    p.at = [](const char* start, int i) -> EffectResource* {
        return &reinterpret_cast<T*>(const_cast<char*>(start))[i];
    };
    p.free.Clear();
    for (int i = 0; i < count; ++i) p.free.PushFront(static_cast<EffectResource*>(&objects[i]));
    p.freeCount = count;
}

uint8_t TypeOf(const void* address) {
    const char* at = static_cast<const char*>(address);
    auto inside = [&](uint8_t t) { return s_resourcePools[t].start != nullptr && at >= s_resourcePools[t].start && at < s_resourcePools[t].end; };
    if (inside(kResColorAndSize)) return kResColorAndSize;
    for (uint8_t t = 0; t < kResTypeCount; ++t)
        if (inside(t)) return t;
    return kResNone;
}

}  // namespace

uint8_t EffectResource::GetEffectResourceType() const { return EffectResourceFactory::GetEffectResourceType(this); }

void EffectResourceFactory::FillPools() {
    MakeResources<Interpolator>(kResInterpolator, 600);
    MakeResources<SpawnedInfoContainer>(kResSpawnedInfoContainer, 250);
    MakeResources<ParticleSystem>(kResParticleSystem, 90);
    MakeResources<UnbuiltEffectResource>(kResEmitterDummy, 1);
    MakeResources<AngleEmitter>(kResAngleEmitter, 90);
    MakeResources<ColorAndSizeRenderInfo>(kResColorAndSize, 250);
    MakeResources<Rectangle2dRenderInfo>(kResRectangle2d, 140);
    MakeResources<RotationRenderInfo>(kResRotation, 190);
    MakeResources<AttractorMovementInfo>(kResAttractor, 50);
    MakeResources<FrictionMovementInfo>(kResFriction, 100);
    MakeResources<JitterMovementInfo>(kResJitter, 70);
    MakeResources<GravityMovementInfo>(kResGravity, 90);
    MakeResources<EffectContainer>(kResEffectContainer, 200);
    MakeResources<UVRenderInfo>(kResUV, 30);
    MakeResources<PointEmitter>(kResPointEmitter, 30);
    MakeResources<LightPrimitive>(kResLight, 20);
    MakeResources<ParticleSystemSourceEmitter>(kResSourceEmitter, 10);
    MakeResources<ParticleViewLimiter>(kResViewLimiter, 20);
    MakeResources<SpawnEffectPrimitive>(kResSpawnEffect, 20);
    MakeResources<HeatHazePrimitive>(kResHeatHaze, 30);
    MakeResources<MotionBlurPrimitive>(kResMotionBlur, 10);
    MakeResources<PlaySoundPrimitive>(kResPlaySound, 10);
    MakeResources<EffectFX>(kResEffectFX, 55);
    MakeResources<EffectPlaceHolder>(kResPlaceHolder, 150);
}

EffectResource* EffectResourceFactory::CreateEffectResource(uint8_t type) {
    if (type >= kResTypeCount) return nullptr;
    ResourcePool& p = s_resourcePools[type];
    auto* r = static_cast<EffectResource*>(p.free.PopFront());
    if (r != nullptr) --p.freeCount;
    return r;
}

void EffectResourceFactory::ReleaseEffectResource(EffectResource* resource) {
    if (resource == nullptr) return;
    const uint8_t type = TypeOf(resource);
    if (type == kResNone) return;
    s_resourcePools[type].free.PushFront(resource);
    ++s_resourcePools[type].freeCount;
}

uint8_t EffectResourceFactory::GetEffectResourceType(const EffectResource* resource) { return TypeOf(resource); }

int EffectResourceFactory::GetIndexOfResource(const EffectResource* resource, uint8_t type) {
    if (type >= kResTypeCount) return -1;
    const ResourcePool& p = s_resourcePools[type];
    const char* at = reinterpret_cast<const char*>(resource);
    if (p.start == nullptr || at < p.start || at >= p.end) return -1;
    return static_cast<int>(static_cast<size_t>(at - p.start) / p.size);
}

EffectResource* EffectResourceFactory::GetNthEffectResourceOfType(int n, uint8_t type) {
    if (type >= kResTypeCount) return nullptr;
    const ResourcePool& p = s_resourcePools[type];
    if (p.start == nullptr || n < 0 || n >= p.count) return nullptr;
    return p.at(p.start, n);
}

int EffectResourceFactory::GetPoolSize(uint8_t type) { return type < kResTypeCount ? s_resourcePools[type].count : 0; }
int EffectResourceFactory::GetFreeCount(uint8_t type) { return type < kResTypeCount ? s_resourcePools[type].freeCount : 0; }
