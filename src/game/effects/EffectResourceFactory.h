#pragma once
// Effect resources: every object of a running effect comes from one of 24
// fixed pools made at start-up, linked through the link word at its start
// into its pool's free list or into the one list that owns it. An object's
// type is known from its address.
#include <cstdint>

#include "game/effects/FXLinkedList.h"

class EffectResource : public FXNode {
public:
    uint8_t GetEffectResourceType() const;
};

enum EffectResourceType : uint8_t {
    kResInterpolator = 0,
    kResSpawnedInfoContainer,
    kResParticleSystem,
    kResEmitterDummy,
    kResAngleEmitter,
    kResColorAndSize,
    kResRectangle2d,
    kResRotation,
    kResAttractor,
    kResFriction,
    kResJitter,
    kResGravity,
    kResEffectContainer,
    kResUV,
    kResPointEmitter,
    kResLight,
    kResSourceEmitter,
    kResViewLimiter,
    kResSpawnEffect,
    kResHeatHaze,
    kResMotionBlur,
    kResPlaySound,
    kResEffectFX,
    kResPlaceHolder,
    kResTypeCount,
    kResNone = 255
};

class EffectResourceFactory {
public:
    // (Re)makes every pool, each object on its free list in index order, so
    // that the first handed out is the last of its array.
    static void FillPools();
    // Pops a free object; null when the pool is empty (or not made).
    static EffectResource* CreateEffectResource(uint8_t type);
    template <class T>
    static T* Create(uint8_t type) {
        return static_cast<T*>(CreateEffectResource(type));
    }
    // Pushes the object back on its pool's free list; an address outside
    // every pool is left alone.
    static void ReleaseEffectResource(EffectResource* resource);
    static uint8_t GetEffectResourceType(const EffectResource* resource);
    static bool IsResourceOfType(const EffectResource* resource, uint8_t type) {
        return GetEffectResourceType(resource) == type;
    }
    static int GetIndexOfResource(const EffectResource* resource, uint8_t type);
    static EffectResource* GetNthEffectResourceOfType(int n, uint8_t type);
    static int GetPoolSize(uint8_t type);
    static int GetFreeCount(uint8_t type);
};
