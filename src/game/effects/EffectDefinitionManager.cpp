/*
 * Builds the game's effects from a parsed effects file and finds them again by id, name or name
 * hash. FileLoadUniqueEffects parses the file and passes the records to LoadEffects, which takes
 * an effect record for each and lets a Builder fill its list with pooled definitions. Curves are
 * not copied: they refer by index to keys and values in the shared value store. The definition
 * pools and that store must therefore be filled before effects are loaded. A definition that
 * cannot be built is reported and skipped, while its effect stays. An effect's id is its place in
 * the table.
 */
#include "game/effects/EffectDefinitionManager.h"

#include <cctype>
#include <cstdio>
#include <algorithm>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/TextFileArchive.h"
#include "base/Trace.h"
#include "game/effects/DefinitionManager.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectTextureManager.h"
#include "game/effects/InterpolatorElementStore.h"

namespace {

using formats::FxCurve;
using formats::FxDefinition;

// Turns read records into pooled definitions, naming what it skips.
struct Builder {
    const char* file;
    // The place in the file that messages name, lengthened on the way into a nested list and put
    // back on the way out.
    std::string where;

    void Skip(const std::string& what) { std::fprintf(stderr, "%s: %s: %s; definition skipped\n", file, where.c_str(), what.c_str()); }

    // False (with the reason) when the curve's keys lie outside the store
    // or no interpolator definition is left.
    bool Curve(const FxCurve& c, ValueOverTimeDefinition& out, std::string& why) {
        // The number of floats one value takes. A constant of 3 dimensions at index 10 needs a
        // store of at least 13 values.
        const int dims = out.GetDimentionCount();
        const int nTs = static_cast<int>(InterpolatorElementStore::m_ArrayOfTs.size());
        const int nValues = static_cast<int>(InterpolatorElementStore::m_ArrayOfValues.size());
        if (!c.interpolated) {
            // The index shares its place in the curve's reference with an interpolator index, so
            // both are held to 0x1FFF (8191).
            if (c.indexValues < 0 || c.indexValues > 0x1FFF || c.indexValues + dims > nValues) {
                why = "a value's index lies outside the value store";
                return false;
            }
            out.Set(false, c.indexValues);
            return true;
        }
        const int keys = static_cast<int>(c.times.size());
        const bool loops = c.loopCount > 0 || c.loopForever;
        // Keys take one time and dims values each, in two separate runs of the store. A loop must
        // end before the last key: with 5 keys, start 1 and count 3 pass (4 < 5), while start 1
        // and count 4 do not. The limit of 127 lets both loop numbers be doubled below and still
        // fit a byte.
        if (c.indexTs < 0 || c.indexTs + keys > nTs || c.indexTs > 0xFFFF || c.indexValues < 0 ||
            c.indexValues + keys * dims > nValues || c.indexValues > 0xFFFF ||
            (loops && (c.startLoopIndexOffset < 0 || c.loopingIndexCount < 1 || c.startLoopIndexOffset > 127 ||
                       c.loopingIndexCount > 127 || c.startLoopIndexOffset + c.loopingIndexCount >= keys))) {
            why = "a curve's keys lie outside the value store";
            return false;
        }
        // The ranges are checked before this point because a record once drawn is not given back
        // to the pool.
        auto* d = static_cast<InterpolatorDefinition*>(DefinitionManager::CreateDefinition(formats::kFxInterpolator));
        // A null definition gives index -1 here, so the failure is sorted out by the test that
        // follows.
        const int index = DefinitionManager::GetIndexOfDefinition(d);
        if (d == nullptr || index > 0x1FFF) {
            why = "no curve definition is left (the counts are too small)";
            return false;
        }
        // Bits 2 to 4 hold the dimensions and the top three bits the loop and key-time switches. A
        // 3-dimensional curve that loops forever gets 0x0C + 0x20 + 0x40 = 0x6C.
        d->m_nFlags = static_cast<uint8_t>((dims & 7) << 2 | (c.loopForever ? 0x20 : 0) | (loops ? 0x40 : 0) |
                                           (c.keyTimesOnly ? 0x80 : 0));
        // The loop start and count sit one bit up, leaving bit 0 clear: a start of 3 is stored as
        // 6.
        d->m_nStartLoop = static_cast<uint8_t>(c.startLoopIndexOffset << 1);
        d->m_nLoopingCount = static_cast<uint8_t>(c.loopingIndexCount << 1);
        d->m_nKeyCount = static_cast<uint8_t>(keys);
        d->m_nLoopCount = static_cast<uint8_t>(c.loopCount);
        d->m_nFirstT = static_cast<uint16_t>(c.indexTs);
        d->m_nFirstValue = static_cast<uint16_t>(c.indexValues);
        // The reference keeps the definition's index in its pool, not a pointer.
        out.Set(true, index);
        return true;
    }

    template <class T>
    T* Create(int type, std::string& why) {
        // T must be the record type that AssignMemory allocated for this type number, since the
        // cast is not checked. The reason is written on failure and otherwise left alone.
        auto* d = static_cast<T*>(DefinitionManager::CreateDefinition(static_cast<unsigned char>(type)));
        if (d == nullptr) why = std::string("the pool of \"") + formats::FxTypeName(type) + "\" definitions is full";
        return d;
    }

    // A name into a fixed field; the reader has refused longer ones.
    template <size_t N>
    static void CopyName(char (&to)[N], const std::string& from) {
        // A field of N bytes keeps at most N - 1 characters, so the terminator has room.
        const size_t n = std::min(from.size(), N - 1);
        from.copy(to, n);
        to[n] = '\0';
    }

    bool Texture(const std::string& textureName, EffectTexture& out, std::string& why) {
        // Names are cut to 32 characters and lowered before hashing, so spellings that differ in
        // letter case share one texture.
        std::string name = textureName.substr(0, 32);
        // The cast to unsigned char matters: tolower is undefined for a negative char other than
        // EOF.
        for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The limit applies to new names alone; a texture already registered can still be used
        // when the table is full.
        if (!EffectTextureManager::TextureHashNameExists(HashUCstring(name.c_str())) &&
            EffectTextureManager::GetNumTextures() >= EffectTextureManager::kMaxTextures) {
            why = "more than " + std::to_string(EffectTextureManager::kMaxTextures) + " effect textures";
            return false;
        }
        EffectTextureManager::RegisterTexture(name.c_str());
        out.SetUpIndex(HashUCstring(name.c_str()));
        return true;
    }

    // Builds one movement definition, or returns null with the reason. The chained tests stop at
    // the first failure, so the reason belongs to that one. A record whose curve is refused is
    // linked nowhere but stays used in its pool, which is how the other builders below behave too.
    DefinitionBase* MovementInfo(const FxDefinition& f, std::string& why) {
        switch (f.type) {
            case formats::kFxAttractor: {
                auto* d = Create<AttractorMovementInfoDefinition>(f.type, why);
                if (d == nullptr || !Curve(f.point, d->m_Point, why) || !Curve(f.strength, d->m_Strength, why))
                    return nullptr;
                return d;
            }
            case formats::kFxFriction: {
                auto* d = Create<FrictionMovementInfoDefinition>(f.type, why);
                // Friction, jitter and gravity all take their single curve from the parsed
                // strength field; here it fills the multiplier.
                return d != nullptr && Curve(f.strength, d->m_Multiply, why) ? d : nullptr;
            }
            case formats::kFxJitter: {
                auto* d = Create<JitterMovementInfoDefinition>(f.type, why);
                return d != nullptr && Curve(f.strength, d->m_Strength, why) ? d : nullptr;
            }
            case formats::kFxGravity: {
                auto* d = Create<GravityMovementInfoDefinition>(f.type, why);
                return d != nullptr && Curve(f.strength, d->m_Strength, why) ? d : nullptr;
            }
            default: why = "not a movement info"; return nullptr;
        }
    }

    static void Head(const FxDefinition& f, EffectPrimitiveDefinition& d) {
        // GetTotalDuration adds these two up to find when the primitive ends.
        d.m_fStartTime = f.startTime;
        d.m_fDuration = f.duration;
    }

    // A primitive other than a particle system.
    DefinitionBase* Primitive(const FxDefinition& f, std::string& why) {
        switch (f.type) {
            case formats::kFxLight: {
                auto* d = Create<LightPrimitiveDefinition>(f.type, why);
                if (d == nullptr || !Curve(f.color, d->m_Colour, why)) return nullptr;
                Head(f, *d);
                d->m_fRadius = f.radius;
                d->m_fMinimumDetail = f.minimumDetail;
                // The parsed record has one general flag whose meaning depends on the type: no
                // light here, use of the effect's orientation for heat haze.
                d->m_bNoLight = f.flag;
                return d;
            }
            case formats::kFxHeatHaze: {
                auto* d = Create<HeatHazePrimitiveDefinition>(f.type, why);
                if (d == nullptr || !Curve(f.alpha, d->m_Intensity, why)) return nullptr;
                Head(f, *d);
                // The parsed radius serves as the size of a heat haze, and the parsed alpha curve
                // as its intensity.
                d->m_fSize = f.radius;
                d->m_fMinimumDetail = f.minimumDetail;
                d->m_nUseEffectOrientation = f.flag ? 1 : 0;
                return d;
            }
            case formats::kFxMotionBlur: {
                auto* d = Create<MotionBlurPrimitiveDefinition>(f.type, why);
                // The texture comes last, so a motion blur with a refused curve does not register
                // one.
                if (d == nullptr || !Curve(f.position, d->m_Position, why) || !Curve(f.width, d->m_Width, why) ||
                    !Curve(f.slideSpeed, d->m_SlideSpeed, why) || !Curve(f.color, d->m_Colour, why) ||
                    !Curve(f.alpha, d->m_Alpha, why) || !Texture(f.textureName, d->m_Texture, why))
                    return nullptr;
                Head(f, *d);
                d->m_fWidthPersistence = f.widthPersistence;
                d->m_fSampleInterval = f.sampleInterval;
                d->m_nInterpolatedSteps = static_cast<uint8_t>(f.interpolatedSteps);
                d->m_nLength = static_cast<uint8_t>(f.trailLength);
                d->m_bKeyShape = f.keyShape;
                return d;
            }
            case formats::kFxPlaySound: {
                auto* d = Create<PlaySoundPrimitiveDefinition>(f.type, why);
                if (d == nullptr) return nullptr;
                Head(f, *d);
                // The names are copied into the definition because the parsed records go away once
                // loading ends.
                CopyName(d->m_SoundName, f.soundName);
                CopyName(d->m_SoundBank, f.soundBank);
                d->m_fInterval = f.interval;
                d->m_nDistanceCurve = f.distanceCurve;
                return d;
            }
            case formats::kFxSpawnEffect: {
                auto* d = Create<SpawnEffectPrimitiveDefinition>(f.type, why);
                if (d == nullptr || !Curve(f.position, d->m_Position, why) || !Curve(f.direction, d->m_Direction, why))
                    return nullptr;
                Head(f, *d);
                d->m_fRestartPause = f.restartPause;
                CopyName(d->m_EffectName, f.effectName);
                return d;
            }
            default: why = "not a primitive"; return nullptr;
        }
    }

    // Builds one render definition, or returns null with the reason. A type that is no render info
    // is refused here, including unknown types that InfoList passes on.
    DefinitionBase* RenderInfo(const FxDefinition& f, std::string& why) {
        switch (f.type) {
            case formats::kFxColorSize: {
                auto* d = Create<ColorAndSizeRenderInfoDefinition>(f.type, why);
                if (d == nullptr || !Curve(f.color, d->m_Color, why) || !Curve(f.alpha, d->m_Alpha, why) ||
                    !Curve(f.size, d->m_Size, why))
                    return nullptr;
                d->m_fVariationMinimum = f.variationMinimum;
                return d;
            }
            case formats::kFxRectangle2d: {
                auto* d = Create<Rectangle2dRenderInfoDefinition>(f.type, why);
                if (d == nullptr || !Curve(f.topLeft, d->m_TopLeft, why) || !Curve(f.bottomRight, d->m_BottomRight, why))
                    return nullptr;
                d->m_fVariationMinimum = f.variationMinimum;
                return d;
            }
            case formats::kFxRotation: {
                auto* d = Create<RotationRenderInfoDefinition>(f.type, why);
                if (d == nullptr || !Curve(f.angleDelta, d->m_AngleDelta, why)) return nullptr;
                d->m_bRandomStart = f.randomStartAngle;
                return d;
            }
            case formats::kFxUV: {
                auto* d = Create<UVRenderInfoDefinition>(f.type, why);
                if (d == nullptr) return nullptr;
                // The masks keep 3 bits of the looping type and 4 of the frame count, so the
                // values stay within 0 to 7 and 0 to 15.
                d->m_nLoopingType = static_cast<uint8_t>(f.uvLoopingType & 7);
                d->m_nFrameCount = static_cast<uint8_t>(f.frameCount & 15);
                // Corner curves are read for looping type 0 alone; other types leave the corners
                // as the record was constructed. The order is top left, bottom left, bottom right,
                // top right.
                if (d->m_nLoopingType == 0) {
                    const FxCurve* corners[4] = {&f.topLeft, &f.bottomLeft, &f.bottomRight, &f.topRight};
                    for (int i = 0; i < 4; ++i)
                        if (!Curve(*corners[i], d->m_Corners[i], why)) return nullptr;
                }
                return d;
            }
            default: why = "not a render info"; return nullptr;
        }
    }

    // Builds each record of a parsed list and appends the results in file order. A failed record
    // costs only itself: it is reported under its position counted from 1, as in "effect 3
    // (smoke), entry 2, render info 1", and the loop goes on.
    void InfoList(const std::vector<FxDefinition>& from, FXLinkedList& to, const std::string& list) {
        const std::string outer = where;
        for (size_t i = 0; i < from.size(); ++i) {
            where = outer + ", " + list + " " + std::to_string(i + 1);
            std::string why;
            // The record's own type picks the builder, not the list it came from.
            DefinitionBase* d = formats::FxTypeIsMovementInfo(from[i].type) ? MovementInfo(from[i], why)
                                                                             : RenderInfo(from[i], why);
            if (d != nullptr) {
                to.PushBack_Cost(d);
            } else {
                Skip(why);
            }
        }
        where = outer;
    }

    // Builds a particle system with its emitter parts and its four info lists. The rate, the angle
    // emitter and the texture are required and their failure drops the whole system; a failed item
    // in a list does not.
    DefinitionBase* ParticleSystem(const FxDefinition& f, std::string& why) {
        auto* d = Create<ParticleSystemDefinition>(f.type, why);
        if (d == nullptr) return nullptr;
        d->m_fStartTime = f.startTime;
        d->m_fDuration = f.duration;
        d->m_fLowDetailRateMultiply = f.lowDetailRateMultiply;
        d->m_fDistanceSizeMultiply = f.distanceSizeMultiply;
        d->m_fExpirationTime = f.expirationTime;
        // Four switches fill the top bits, then come two 4-bit countdown numbers and the 4-bit
        // blend mode. World coordinates with a high-detail countdown of 2, a low-detail difference
        // of 1 and blend mode 5 give 0x8000 + 0x200 + 0x10 + 5 = 0x8215.
        d->m_nFlags = static_cast<uint16_t>((f.useWorldCoordinates ? 0x8000 : 0) | (f.pseudoBillboard ? 0x4000 : 0) |
                                            (f.faceEffect ? 0x2000 : 0) | (f.interpolateNew ? 0x1000 : 0) |
                                            (f.highDetailSpawnCountDown & 15) << 8 |
                                            (f.lowDetailSpawnCountDownDifference & 15) << 4 | (f.blendMode & 15));
        d->m_nInitialParticleCount = static_cast<uint8_t>(f.initialParticleCount);
        d->m_nUpdatesAtStart = static_cast<uint16_t>(f.updatesAtStart);
        if (!Curve(f.rate, d->m_Rate, why)) return nullptr;
        // The emitter itself is a member of the particle system, but its angle and source parts
        // come from pools of their own. Each particle system therefore uses one angle record, plus
        // a source record when the file asks for one.
        auto* angle = Create<AngleEmitterDefinition>(formats::kFxAngleEmitter, why);
        if (angle == nullptr || !Curve(f.target, angle->m_Target, why) || !Curve(f.maxAngle, angle->m_MaxAngle, why) ||
            !Curve(f.minAngle, angle->m_MinAngle, why) || !Curve(f.velocity, angle->m_Velocity, why) ||
            !Curve(f.velocityInaccuracy, angle->m_VelocityInaccuracy, why) ||
            !Curve(f.positionInaccuracy, angle->m_PositionInaccuracy, why))
            return nullptr;
        angle->m_bCentreBias = f.centreBias;
        d->m_Emitter.m_pAngle = angle;
        if (f.useSourceEmitter) {
            auto* source = Create<ParticleSystemSourceEmitterDefinition>(formats::kFxSourceEmitter, why);
            if (source == nullptr) return nullptr;
            source->m_nSourceIndex = static_cast<uint8_t>(f.sourceIndex & 7);
            source->m_bUseVelocities = f.sourceUsesVelocities;
            d->m_Emitter.m_pSource = source;
        }
        InfoList(f.renderInfos, d->m_RenderInfos, "render info");
        InfoList(f.spawnedRenderInfos, d->m_SpawnedRenderInfos, "spawned render info");
        InfoList(f.movementInfos, d->m_MovementInfos, "movement info");
        InfoList(f.spawnedMovementInfos, d->m_SpawnedMovementInfos, "spawned movement info");
        // The list items are already built by now, so a refused texture leaves their records used
        // although the system is dropped.
        if (!Texture(f.textureName, d->m_Texture, why)) return nullptr;
        return d;
    }
};

}  // namespace

// Finds the latest end time among the primitives, not the sum of their lengths: one running 2
// seconds from 0.5 and another running 2.2 from 0 give 2.5. An effect without primitives lasts 0.
float EffectDefinition::GetTotalDuration() const {
    float longest = 0.0f;
    for (FXNode* n = m_List.Head(); n != nullptr; n = n->m_pNext) {
        const auto* d = static_cast<const DefinitionBase*>(n);
        const int type = d->GetDefinitionType();
        // The type is tested before the cast below, because these are the types read as primitives
        // with a start time and a duration.
        if (type != formats::kFxParticleSystem && type != formats::kFxLight && type != formats::kFxSpawnEffect &&
            type != formats::kFxHeatHaze && type != formats::kFxMotionBlur && type != formats::kFxPlaySound)
            continue;
        const auto* p = static_cast<const EffectPrimitiveDefinition*>(d);
        longest = std::max(longest, p->m_fStartTime + p->m_fDuration);
    }
    return longest;
}

// Counts from 0 over the whole list without looking at types. An n past the end gives null, and a
// negative n gives the first node.
DefinitionBase* EffectDefinition::GetNThEffectPrimitive(int n) const {
    FXNode* node = m_List.Head();
    while (node != nullptr && n-- > 0) node = node->m_pNext;
    return static_cast<DefinitionBase*>(node);
}

uint8_t DefinitionBase::GetEffectResourceType() const {
    // The resource numbers follow neither the order of the types nor an unbroken run (1, 14 and 17
    // do not occur), hence a table. A type out of range gives 0xFF.
    static constexpr uint8_t kMapping[formats::kFxTypeCount] = {12, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 18, 19, 20, 21};
    return m_nType < formats::kFxTypeCount ? kMapping[m_nType] : 0xFF;
}

// Forgets the effects without freeing them, as the records belong to the definition pools. When
// those pools are emptied this table must be cleared too, or it keeps pointers to freed records.
void EffectDefinitionManager::Clear() {
    for (EffectDefinition*& e : ms_apEffects) e = nullptr;
    ms_nEffects = 0;
}

uint16_t EffectDefinitionManager::CreateBlankEffect() {
    // The table is tested before the pool so that a full table does not use up an effect record.
    // Both failures give the same answer.
    if (ms_nEffects >= kMaxEffects) return kNoEffect;
    auto* e = static_cast<EffectDefinition*>(DefinitionManager::CreateDefinition(formats::kFxEffect));
    if (e == nullptr) return kNoEffect;
    ms_apEffects[ms_nEffects] = e;
    // The id is the slot just filled, and the count moves on after it is taken.
    return static_cast<uint16_t>(ms_nEffects++);
}

EffectDefinition* EffectDefinitionManager::GetEffectDefinition(uint16_t id) {
    // Ids are dense from 0, so comparing with the count is enough to refuse one not handed out.
    return id < ms_nEffects ? ms_apEffects[id] : nullptr;
}

uint16_t EffectDefinitionManager::GetEffectIdentifierFromHash(unsigned hash) {
    // A linear search in load order: when two effects share a name hash, the one loaded first is
    // found.
    for (int i = 0; i < ms_nEffects; ++i)
        if (ms_apEffects[i]->m_nNameHash == hash) return static_cast<uint16_t>(i);
    return kNoEffect;
}

uint16_t EffectDefinitionManager::GetEffectIdentifierFromName(const char* name) {
    // The whole name is hashed, while LoadEffects hashes at most 32 characters. Longer text has to
    // go through GetEffectIdentifierFromCharString, which cuts it the same way.
    return name != nullptr ? GetEffectIdentifierFromHash(HashUCstring(name)) : kNoEffect;
}

uint16_t EffectDefinitionManager::GetEffectIdentifierFromCharString(const char* text) {
    if (text == nullptr) return kNoEffect;
    // The extra zeroed byte ends the copy even when the text fills all 32 characters, so a fixed
    // field without a terminator can be passed in.
    char name[33] = {};
    for (int i = 0; i < 32 && text[i] != '\0'; ++i) name[i] = text[i];
    return GetEffectIdentifierFromName(name);
}

void EffectDefinitionManager::FileLoadUniqueEffects(const char* path) {
    MARROWFEN_TRACE("EffectDefinitionManager::FileLoadUniqueEffects", path);
    const char* file = path != nullptr ? path : "(null)";
    FileArchive* archive = path != nullptr ? FileArchive::Create(path, FileArchive::Mode::Read, false) : nullptr;
    if (archive == nullptr) {
        std::fprintf(stderr, "%s: %s; the game runs without effects\n", file,
                     path != nullptr ? CFileMgr::OpenFailure(path).c_str() : "no file named");
        return;
    }
    formats::FxFaults faults;
    const std::vector<formats::FxEffect> effects = formats::ReadEffects(*archive, faults);
    // The stop fault has to be asked for and copied into the list while the archive is still open.
    if (const char* fault = archive->StopFault(static_cast<int>(effects.size()), "effects")) faults.push_back(fault);
    FileArchive::Release(archive);
    for (const std::string& f : faults) std::fprintf(stderr, "%s: %s\n", file, f.c_str());
    // Faults do not stop the load: the effects that were read are still built. They are added
    // behind those already in the table, which is not cleared here.
    LoadEffects(effects, file);
}

void EffectDefinitionManager::LoadEffects(const std::vector<formats::FxEffect>& effects, const char* file) {
    for (size_t i = 0; i < effects.size(); ++i) {
        const formats::FxEffect& f = effects[i];
        Builder b{file, "effect " + std::to_string(i + 1) + " (" + f.name + ")"};
        // Tested ahead of CreateBlankEffect, whose failure would not tell a full table from an
        // empty pool. A full table ends the load with one message, while an exhausted pool is
        // reported for each effect.
        if (ms_nEffects >= kMaxEffects) {
            std::fprintf(stderr, "%s: more than %d effects; %s and the rest are left out\n", file, kMaxEffects, b.where.c_str());
            return;
        }
        const uint16_t id = CreateBlankEffect();
        if (id == kNoEffect) {
            std::fprintf(stderr, "%s: %s: the pool of effects is full (the counts are too small); effect left out\n", file,
                         b.where.c_str());
            continue;
        }
        EffectDefinition& e = *ms_apEffects[id];
        // Cut to 32 characters to match the lookup from a fixed character field.
        e.m_nNameHash = HashUCstring(f.name.substr(0, 32).c_str());
        // The importance takes bits 1 to 3, under four switches in the top bits: a lit effect of
        // importance 5 gets 0x80 + 0x0A = 0x8A.
        e.m_nFlags = static_cast<uint8_t>((f.lit ? 0x80 : 0) | (f.ignoreInMirrors ? 0x40 : 0) | (f.updateWhenFaded ? 0x20 : 0) |
                                          (f.killWhenFaded ? 0x10 : 0) | (f.importance & 7) << 1);
        e.m_fHighDetailDistance = f.highDetailDistance;
        e.m_fLowDetailDistance = f.lowDetailDistance;
        e.m_fMaxRadius = f.maxRadius;
        e.m_fFadeDistance = f.fadeDistance;
        e.m_List.Clear();
        const std::string outer = b.where;
        for (size_t k = 0; k < f.definitions.size(); ++k) {
            const FxDefinition& d = f.definitions[k];
            b.where = outer + ", entry " + std::to_string(k + 1);
            std::string why;
            // Particle systems have a builder of their own; any other type goes to Primitive,
            // which refuses what is no primitive.
            DefinitionBase* built = d.type == formats::kFxParticleSystem ? b.ParticleSystem(d, why) : b.Primitive(d, why);
            if (built != nullptr) {
                // The list keeps the file's order, which GetNThEffectPrimitive counts by. Skipped
                // entries leave no gap, so entry 3 becomes number 1 when entry 2 failed.
                e.m_List.PushBack_Cost(built);
            } else {
                b.Skip(why);
            }
            b.where = outer;
        }
    }
}
