/*
 * Turns lists of effect definitions into lists of pooled resources, and empties those lists again.
 * Each definition's type is mapped through a table to a resource type, the factory hands out an
 * object of that type, and the object is cast to its class and built from the definition. Release
 * takes the same path backwards: the type is read from the object itself, its class is released,
 * and the object then goes back to the factory. A build gives a complete list or an empty one. A
 * random direction helper sits beside these and draws on the effects' shared random number
 * generator.
 */
#include "game/effects/EffectUtility.h"

#include <cmath>

#include "base/Vector.h"
#include "formats/EffectFiles.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectFX.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/LightPrimitive.h"
#include "game/effects/MotionBlurPrimitive.h"
#include "game/effects/SoundAndSpawnPrimitives.h"
#include "game/effects/particles/MovementInfos.h"
#include "game/effects/particles/ParticleSystem.h"
#include "game/effects/particles/RenderInfos.h"

namespace {

// Indexed by definition type. The two numberings differ in order and have gaps, so a definition
// type must not be used as a resource type directly: definition type 0 becomes 12 and type 1
// becomes 0.
constexpr uint8_t kDefinitionTypeToResourceType[formats::kFxTypeCount] = {12, 0, 2, 3, 4, 5, 6, 7, 8, 9,
                                                                           10, 11, 13, 15, 16, 18, 19, 20, 21};

EffectResource* AsResource(FXNode* node) { return static_cast<EffectResource*>(node); }

// Builds a resource of the definition's type through build; false when the
// pool is empty or the type has no class here.
template <class Build>
bool BuildList(FXLinkedList* out, const FXLinkedList& definitions, Build build,
               void (*release)(FXLinkedList*)) {
    // A failure doesn't stop the loop: the remaining definitions are still tried, and the whole
    // list is given back once at the end.
    bool ok = true;
    for (FXNode* n = definitions.Head(); n != nullptr; n = n->m_pNext) {
        const auto* d = static_cast<const DefinitionBase*>(n);
        const int type = EffectUtility::GetResourceTypeFromDefinitionType(d->GetDefinitionType());
        EffectResource* r = type >= 0 ? EffectResourceFactory::CreateEffectResource(static_cast<uint8_t>(type)) : nullptr;
        if (r == nullptr) {
            ok = false;
            continue;
        }
        // The object goes on the list even when its build fails, since the release below reaches
        // only what is on the list. Definitions A, B, C come out as C, B, A.
        const bool built = build(r, type, d);
        out->PushFront(r);
        ok = ok && built;
    }
    // The release pops until the list is empty, so nodes that were in out before the call go back
    // to the factory too. Callers should pass an empty list.
    if (!ok) release(out);
    return ok;
}

// The cast has to follow the type the object was created with, because static_cast checks nothing
// at run time. A type that is no render info gives null, which fails a build and makes a release
// skip the class's own Release.
RenderInfo* AsRenderInfo(EffectResource* r, int type) {
    switch (type) {
        case kResColorAndSize: return static_cast<ColorAndSizeRenderInfo*>(r);
        case kResRectangle2d: return static_cast<Rectangle2dRenderInfo*>(r);
        case kResRotation: return static_cast<RotationRenderInfo*>(r);
        case kResUV: return static_cast<UVRenderInfo*>(r);
        default: return nullptr;
    }
}

// The movement counterpart of AsRenderInfo, with the same null result for a type outside its four.
MovementInfo* AsMovementInfo(EffectResource* r, int type) {
    switch (type) {
        case kResAttractor: return static_cast<AttractorMovementInfo*>(r);
        case kResFriction: return static_cast<FrictionMovementInfo*>(r);
        case kResJitter: return static_cast<JitterMovementInfo*>(r);
        case kResGravity: return static_cast<GravityMovementInfo*>(r);
        default: return nullptr;
    }
}

// A type that is no primitive returns false, which makes BuildList give back the whole list. A new
// primitive class needs a case here and one in ReleaseEffectPrimitive, or it would be built but
// not released.
bool BuildPrimitive(EffectResource* r, int type, const DefinitionBase* d) {
    switch (type) {
        case kResParticleSystem: return static_cast<ParticleSystem*>(r)->BuildFromDefinition(d);
        case kResLight: return static_cast<LightPrimitive*>(r)->BuildFromDefinition(d);
        case kResHeatHaze: return static_cast<HeatHazePrimitive*>(r)->BuildFromDefinition(d);
        case kResMotionBlur: return static_cast<MotionBlurPrimitive*>(r)->BuildFromDefinition(d);
        case kResPlaySound: return static_cast<PlaySoundPrimitive*>(r)->BuildFromDefinition(d);
        case kResSpawnEffect: return static_cast<SpawnEffectPrimitive*>(r)->BuildFromDefinition(d);
        default: return false;
    }
}

}  // namespace

// Types outside the table give -1, which BuildList counts as a failed definition without asking
// the factory.
int EffectUtility::GetResourceTypeFromDefinitionType(int definitionType) {
    return definitionType >= 0 && definitionType < formats::kFxTypeCount ? kDefinitionTypeToResourceType[definitionType]
                                                                         : -1;
}

bool EffectUtility::BuildEffectPrimitiveListFromDefinitionList(FXLinkedList* out, const FXLinkedList& definitions) {
    return BuildList(out, definitions, BuildPrimitive, ReleaseEffectPrimitiveList);
}

bool EffectUtility::BuildRenderInfoListFromDefinitionList(FXLinkedList* out, const FXLinkedList& definitions) {
    return BuildList(
        out, definitions,
        [](EffectResource* r, int type, const DefinitionBase* d) {
            RenderInfo* info = AsRenderInfo(r, type);
            return info != nullptr && info->BuildFromDefinition(d);
        },
        ReleaseRenderInfoList);
}

bool EffectUtility::BuildMovementInfoListFromDefinitionList(FXLinkedList* out, const FXLinkedList& definitions) {
    return BuildList(
        out, definitions,
        [](EffectResource* r, int type, const DefinitionBase* d) {
            MovementInfo* info = AsMovementInfo(r, type);
            return info != nullptr && info->BuildFromDefinition(d);
        },
        ReleaseMovementInfoList);
}

// The type comes from the factory, not from the caller, so this must run while the object is still
// handed out. Types without a case are left alone.
void EffectUtility::ReleaseEffectPrimitive(EffectResource* primitive) {
    switch (EffectResourceFactory::GetEffectResourceType(primitive)) {
        case kResParticleSystem: static_cast<ParticleSystem*>(primitive)->Release(); break;
        case kResLight: static_cast<LightPrimitive*>(primitive)->Release(); break;
        case kResHeatHaze: static_cast<HeatHazePrimitive*>(primitive)->Release(); break;
        case kResMotionBlur: static_cast<MotionBlurPrimitive*>(primitive)->Release(); break;
        case kResPlaySound: static_cast<PlaySoundPrimitive*>(primitive)->Release(); break;
        case kResSpawnEffect: static_cast<SpawnEffectPrimitive*>(primitive)->Release(); break;
        default: break;
    }
}

void EffectUtility::ReleaseEffectPrimitiveList(FXLinkedList* list) {
    // PopFront unlinks the node before it is released. That matters because the free list uses the
    // same link word, so following the link after the object is given back would walk the wrong
    // list.
    while (FXNode* n = list->PopFront()) {
        ReleaseEffectPrimitive(AsResource(n));
        EffectResourceFactory::ReleaseEffectResource(AsResource(n));
    }
}

void EffectUtility::ReleaseRenderInfoList(FXLinkedList* list) {
    while (FXNode* n = list->PopFront()) {
        EffectResource* r = AsResource(n);
        // An object of a foreign type, left by a failed build, has no render info to release but
        // still goes back to the factory below.
        if (RenderInfo* info = AsRenderInfo(r, EffectResourceFactory::GetEffectResourceType(r))) info->Release();
        EffectResourceFactory::ReleaseEffectResource(r);
    }
}

void EffectUtility::ReleaseMovementInfoList(FXLinkedList* list) {
    while (FXNode* n = list->PopFront()) {
        EffectResource* r = AsResource(n);
        if (MovementInfo* info = AsMovementInfo(r, EffectResourceFactory::GetEffectResourceType(r))) info->Release();
        EffectResourceFactory::ReleaseEffectResource(r);
    }
}

// The cast is made without looking at the type, so the list must hold nothing but
// SpawnedInfoContainer objects.
void EffectUtility::ReleaseSpawnInfoContainerList(FXLinkedList* list) {
    while (FXNode* n = list->PopFront()) {
        static_cast<SpawnedInfoContainer*>(AsResource(n))->Release();
        EffectResourceFactory::ReleaseEffectResource(AsResource(n));
    }
}

// Only the head is dropped: the definitions are neither released nor unlinked from one another, as
// the list doesn't own them.
void EffectUtility::ReleaseEffectDefinitionList(FXLinkedList* list) { list->Clear(); }

// Two angles are drawn, a first and then b, so each call takes two numbers from the generator. The
// result has length 1 without normalising, since cos²a(sin²b + cos²b) + sin²a = 1. With a = 0 and
// b = 0 it is (0, 1, 0).
void EffectUtility::BuildRandomUnitVector(CVector* out) {
    const float pi = 3.14159265f;
    const float a = -pi + 2.0f * pi * g_EffectRandomNumberGenerator.GenerateFloat();
    const float b = 2.0f * pi * g_EffectRandomNumberGenerator.GenerateFloat();
    *out = CVector(-std::cos(a) * std::sin(b), std::cos(a) * std::cos(b), std::sin(a));
}
