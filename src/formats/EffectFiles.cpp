/*
 * Turns archives of effect blocks into FxEffect trees and writes such trees back as three texts:
 * the effects, the counts and a store of curve times and values. On reading, a Reader walks an
 * effect's list; a particle system holds further lists, so List and Body call each other down the
 * tree. Problems go to a shared fault list: a bad entry is dropped alone, while a lost position
 * ends the read. On writing, LayOutEffectStore must come first, because it gives the curves the
 * store indices that WriteCurve puts in the file. Surface step effects have a separate, flat
 * reader and writer.
 */
#include "formats/EffectFiles.h"

#include <cstring>

#include "base/Archive.h"
#include "base/GameString.h"
#include "base/TextFileArchive.h"
#include "formats/ArchiveWriters.h"

namespace formats {

namespace {

// Indexed by type number, so the order must match the type constants. The files carry these
// spellings and FxTypeFromName compares them exactly: after a change here, entries saved under the
// old spelling no longer find their type.
constexpr const char* kTypeNames[kFxTypeCount] = {"Effect",
                                                  "Interpolator",
                                                  "ParticleSystem",
                                                  "Emitter",
                                                  "Angle_Emitter",
                                                  "ColorSize",
                                                  "Rectangle2d",
                                                  "Rotation",
                                                  "Attractor",
                                                  "Friction",
                                                  "Jitter",
                                                  "Gravity",
                                                  "UV",
                                                  "Light",
                                                  "ParticleSystemSourceEmitter",
                                                  "SpawnEffectPrimitive",
                                                  "HeatHazePrimitive",
                                                  "MotionBlurPrimitive",
                                                  "PlaySoundPrimitive"};

// Far beyond any effect data, small enough that a corrupt count cannot ask
// for gigabytes.
constexpr int kMostStoreEntries = 1 << 20;
// Limit for each per-type count in ReadEffectCounts: 65535, the largest number that fits in 16
// bits.
constexpr int kMostPoolEntries = 0xFFFF;
// Most keys one curve may have. The fault text in Reader::Interpolator spells out "0 to 255", so
// both have to change together.
constexpr int kMostKeys = 255;

// For numbers an entry can do without: Read's result is dropped and v starts at 0, so an absent
// label is not reported. Where absence matters, the callers test Read themselves or use
// NeededFloat.
int ReadInt(Archive& a, const char* label) {
    int v = 0;
    a.Read(&v, label);
    return v;
}
float ReadFloat(Archive& a, const char* label) {
    float v = 0.0f;
    a.Read(&v, label);
    return v;
}
bool ReadBool(Archive& a, const char* label) {
    bool v = false;
    a.Read(&v, label);
    return v;
}
// Unlike ReadInt, tells an absent number from a stored 0, for settings whose default is not 0.
// PlaySound's distance curve, for example, becomes 1 when it is absent but stays 0 when the file
// says 0.
int ReadIntOr(Archive& a, const char* label, int missing) {
    int v = 0;
    return a.Read(&v, label) ? v : missing;
}
// The same for a flag whose default may be true: the emitter's centre bias is on unless the file
// turns it off.
bool ReadBoolOr(Archive& a, const char* label, bool missing) {
    bool v = false;
    return a.Read(&v, label) ? v : missing;
}
// N is the number of characters; the size handed to Read is one more, for the closing zero. An
// absent text raises no fault here.
template <int N>
std::string ReadText(Archive& a, const char* label) {
    GameStringT<N> s;
    a.Read(&s, N + 1, label);
    return s.c_str();
}

// Reading context: where the reader is, for the faults it names.
struct Reader {
    // Both references are borrowed from the caller of ReadEffects, so a Reader must not outlive
    // that call.
    Archive& a;
    FxFaults& faults;
    // Path to the entry being read, put before each fault, such as "effect 2 (X), entry 1,
    // movement infos, entry 3". Whoever extends it saves the old text first and puts it back
    // afterwards.
    std::string where;
    // Set when the position in the archive can no longer be relied on, for instance after an
    // impossible count. The list loops stop on it, and ReadEffects then drops the current effect
    // and the rest of the file. Compare skipEntry, which costs just one definition.
    bool outOfStep = false;
    bool skipEntry = false;  // the entry being read is unusable

    void Fault(const std::string& what) { faults.push_back(where + ": " + what); }

    // Reads a curve of dims numbers per value. A fixed curve holds its dims values directly, while
    // an interpolated one has a nested block read by Interpolator. The curve is reset first, so on
    // an absent block the caller is left with empty values and times, which NeededCurve takes as
    // the sign of a missing curve.
    void Curve(FxCurve& c, int dims, const char* label) {
        c = FxCurve();
        c.dims = dims;
        if (!a.ReadT_Begin(label)) return;  // missing: a fixed value at 0
        c.interpolated = ReadBool(a, fx::kUsingInterpolator);
        // When the flag is set but the nested block is absent, the curve stays interpolated
        // without a key. That is accepted for an optional curve and reported by NeededCurve for a
        // needed one.
        if (c.interpolated) {
            if (a.ReadT_Begin(fx::kDefinition)) {
                Interpolator(c, label);
                a.ReadT_End();
            }
        } else {
            c.indexValues = ReadInt(a, fx::kIndexValues);
            for (int i = 0; i < dims; ++i) c.values.push_back(ReadFloat(a, fx::kFloatValue));
        }
        a.ReadT_End();
    }

    // Reports the first missing item of an entry and marks the entry for dropping. Later gaps in
    // the same entry stay silent, so one broken definition does not fill the fault list. Reading
    // goes on regardless; List discards the result at the end.
    void Missing(const std::string& what) {
        if (!skipEntry) Fault("no \"" + what + "\"; definition skipped");
        skipEntry = true;
    }

    // A curve the entry cannot do without, named when missing.
    bool NeededCurve(FxCurve& c, int dims, const char* label, const char* what) {
        // Curve may already have named a more exact fault, such as a key count out of range.
        // Comparing the size of the fault list before and after keeps the same curve from being
        // reported a second time as missing.
        const size_t before = faults.size();
        Curve(c, dims, label);
        // An interpolated curve with 0 keys has neither values nor times, so it counts as missing
        // here even though its block is present.
        const bool found = !(c.values.empty() && c.times.empty());
        if (!found && faults.size() == before) Missing(what);
        return found;
    }

    // Returns 0 when the number is absent, but the entry is then marked for dropping, so that 0
    // does not reach the effect list.
    float NeededFloat(const char* label, const char* what) {
        float v = 0.0f;
        if (!a.Read(&v, label)) Missing(what);
        return v;
    }

    // A name of at most most characters; a longer one is a fault, never cut
    // short into another name.
    std::string Name(const char* label, int most, const char* what) {
        // Read with far more room than the limit in most, so that an overlong name is seen at its
        // real length. Reading straight into a string of the permitted size could not tell a name
        // that is too long from one that just fits.
        GameStringT<255> s;
        if (!a.Read(&s, 256, label)) {
            Missing(what);
            return {};
        }
        std::string text = s.c_str();
        if (static_cast<int>(text.size()) > most) {
            if (!skipEntry)
                Fault(std::string("the ") + what + " \"" + text + "\" is longer than " + std::to_string(most) +
                      " characters; definition skipped");
            // Set even when no fault was added, as the entry was then marked already. The overlong
            // text is still returned; the mark is what keeps it out of the effects.
            skipEntry = true;
        }
        return text;
    }

    // Reads the key count, the two store indices, the keys and then the looping settings. Each key
    // is a time followed by dims values, appended flat: with dims 3 and 2 keys, times gets 2
    // numbers and values 6, and component i of key k lies at k * 3 + i.
    void Interpolator(FxCurve& c, const char* label) {
        const int keys = ReadInt(a, fx::kKeyCount);
        c.indexTs = ReadInt(a, fx::kIndexTs);
        c.indexValues = ReadInt(a, fx::kIndexValues);
        // Checked before the loop so that a corrupt count does not drive it. Without a usable
        // count there is no telling where the keys end, hence outOfStep instead of skipping one
        // entry.
        if (keys < 0 || keys > kMostKeys) {
            Fault(std::string("curve \"") + label + "\" has " + std::to_string(keys) + " keys (0 to 255 allowed)");
            outOfStep = true;
            return;
        }
        for (int k = 0; k < keys; ++k) {
            float t = 0.0f;
            // The time is the part of a key whose presence is tested. An absent value after it is
            // taken as 0 by ReadFloat without a fault.
            if (!a.Read(&t, fx::kFloatT)) {
                Fault(std::string("curve \"") + label + "\" has fewer keys than its count");
                outOfStep = true;
                return;
            }
            c.times.push_back(t);
            for (int i = 0; i < c.dims; ++i) c.values.push_back(ReadFloat(a, fx::kFloatValue));
        }
        c.loopCount = ReadInt(a, fx::kLoopCount);
        c.loopForever = ReadBool(a, fx::kLoopForever);
        c.startLoopIndexOffset = ReadInt(a, fx::kStartLoopIndexOffset);
        c.loopingIndexCount = ReadInt(a, fx::kLoopingIndexCount);
        c.keyTimesOnly = ReadBool(a, fx::kUseValuesAtKeyTsOnly);
    }

    // The start of the definitions that have a time span of their own: particle system, light,
    // heat haze, trail, sound and spawned effect. WriteHead writes the same three items in the
    // same order.
    void Head(FxDefinition& d) {
        d.startTime = ReadFloat(a, fx::kStartTime);
        d.duration = ReadFloat(a, fx::kDuration);
        d.description = ReadText<64>(a, fx::kPrimitiveDescription);
    }

    // Called with the emitter's outer "Definition" block already open; the angle emitter sits in a
    // second block of the same label inside it. The source emitter's block follows beside the
    // inner one, and is read when its flag is set.
    void Emitter(FxDefinition& d) {
        if (a.ReadT_Begin(fx::kDefinition)) {
            Curve(d.target, 3, fx::kTarget);
            Curve(d.maxAngle, 1, fx::kMaxAngle);
            Curve(d.minAngle, 1, fx::kMinAngle);
            Curve(d.velocity, 1, fx::kVelocity);
            Curve(d.velocityInaccuracy, 1, fx::kVelocityInaccuracy);
            Curve(d.positionInaccuracy, 1, fx::kPositionInaccuracy);
            // This flag is on by default, so ReadBool, which gives false for an absent label,
            // would change emitters that do not store it.
            d.centreBias = ReadBoolOr(a, fx::kPositionCenterBias, true);
            a.ReadT_End();
        }
        d.useSourceEmitter = ReadBool(a, fx::kUseParticleSourceEmitter);
        if (d.useSourceEmitter && a.ReadT_Begin(fx::kDefinition)) {
            // Keeps the low 3 bits, so the result lies between 0 and 7 whatever the file holds: 9
            // becomes 1. The other masks in this reader work the same way and fold an oversized
            // number instead of reporting it.
            d.sourceIndex = ReadInt(a, fx::kIndexSource) & 7;
            d.sourceUsesVelocities = ReadBool(a, fx::kUseVelocities);
            a.ReadT_End();
        }
    }

    // Reads the fields in the order WriteDefinition writes them. The labels alone do not tell them
    // apart, since the rate curve and the emitter both use "Definition", so the order must be kept
    // in both places.
    void ParticleSystem(FxDefinition& d) {
        Head(d);
        d.lowDetailRateMultiply = ReadFloat(a, fx::kLowDetailParticleRateMultiply);
        d.highDetailSpawnCountDown = ReadInt(a, fx::kHighDetailSpawnCountDown) & 15;
        d.lowDetailSpawnCountDownDifference = ReadInt(a, fx::kLowDetailSpawnCountDownDifference) & 15;
        d.useWorldCoordinates = ReadBool(a, fx::kUseWorldCoordinates);
        d.pseudoBillboard = ReadBool(a, fx::kPseudoBillboard);
        d.faceEffect = ReadBool(a, fx::kFaceEffect);
        d.interpolateNew = ReadBool(a, fx::kBool);
        d.initialParticleCount = ReadInt(a, fx::kInitialParticleCount) & 0xFF;
        Curve(d.rate, 1, fx::kDefinition);
        d.expirationTime = ReadFloat(a, fx::kExpirationTime);
        if (a.ReadT_Begin(fx::kDefinition)) {
            Emitter(d);
            a.ReadT_End();
        }
        // List extends where with its own entry numbers, so the list's name has to be put on the
        // particle system's path afresh each time round. The saved text is put back below, so
        // later faults name the particle system again.
        const std::string outer = where;
        const char* lists[4] = {"render infos", "spawned render infos", "movement infos", "spawned movement infos"};
        std::vector<FxDefinition>* targets[4] = {&d.renderInfos, &d.spawnedRenderInfos, &d.movementInfos,
                                                 &d.spawnedMovementInfos};
        for (int i = 0; i < 4 && !outOfStep; ++i) {
            where = outer + ", " + lists[i];
            // The first two lists accept render infos, the last two movement infos. A child that
            // is dropped leaves skipEntry false again when List returns, so a bad child does not
            // take its particle system with it.
            List(*targets[i], i < 2 ? FxTypeIsRenderInfo : FxTypeIsMovementInfo);
        }
        where = outer;
        d.textureName = ReadText<32>(a, fx::kTextureName);
        d.blendMode = ReadInt(a, fx::kBlendMode) & 15;
        d.updatesAtStart = ReadInt(a, fx::kUpdatesAtStart) & 0xFFFF;
        d.distanceSizeMultiply = ReadFloat(a, fx::kDistanceSizeMultiply);
    }

    // Reads what a definition of d.type holds, with the "Definition" block opened and closed by
    // List. A new type needs a case here, in WriteDefinition and, if it has curves, in
    // LayDefinition. The Needed readers and Name mark the entry for dropping when something is
    // absent; the plain ones fall back to a default.
    void Body(FxDefinition& d) {
        switch (d.type) {
            case kFxParticleSystem: ParticleSystem(d); break;
            case kFxColorSize:
                Curve(d.color, 3, fx::kColor);
                Curve(d.alpha, 1, fx::kAlpha);
                Curve(d.size, 1, fx::kSize);
                d.variationMinimum = ReadFloat(a, fx::kFloatValue);
                break;
            case kFxRectangle2d:
                Curve(d.topLeft, 2, fx::kTopLeft);
                Curve(d.bottomRight, 2, fx::kBottomRight);
                d.variationMinimum = ReadFloat(a, fx::kFloatValue);
                break;
            case kFxRotation:
                Curve(d.angleDelta, 1, fx::kRotationAngleDelta);
                d.randomStartAngle = ReadBool(a, fx::kRotationRandomAngleStart);
                break;
            case kFxUV:
                d.uvLoopingType = ReadInt(a, fx::kUVAnimationLoopingType) & 7;
                // Looping type 0 stores the four corners as curves; any other type stores a frame
                // count from 0 to 15 in their place. WriteDefinition and LayDefinition make the
                // same choice, and a difference would put the next reads on the wrong labels.
                if (d.uvLoopingType == 0) {
                    Curve(d.topLeft, 2, fx::kTopLeft);
                    Curve(d.bottomLeft, 2, fx::kBottomLeft);
                    Curve(d.bottomRight, 2, fx::kBottomRight);
                    Curve(d.topRight, 2, fx::kTopRight);
                } else {
                    d.frameCount = ReadInt(a, fx::kAnimationFrameCount) & 15;
                }
                break;
            case kFxAttractor:
                NeededCurve(d.point, 3, fx::kAttractorPoint, fx::kAttractorPoint);
                NeededCurve(d.strength, 1, fx::kAttractorStrength, fx::kAttractorStrength);
                break;
            case kFxFriction: NeededCurve(d.strength, 1, fx::kFrictionMultiply, fx::kFrictionMultiply); break;
            case kFxJitter: NeededCurve(d.strength, 1, fx::kJitterStrength, fx::kJitterStrength); break;
            case kFxGravity: NeededCurve(d.strength, 1, fx::kGravityStrength, fx::kGravityStrength); break;
            case kFxLight:
            case kFxHeatHaze:
                Head(d);
                // Light and heat haze share one layout. A light's curve is its colour with 3
                // components, a heat haze's its alpha with 1, and the number after it goes to
                // radius for both. The texts passed here just make the fault name the right thing.
                NeededCurve(d.type == kFxLight ? d.color : d.alpha, d.type == kFxLight ? 3 : 1, fx::kDefinition,
                       d.type == kFxLight ? "colour" : "intensity");
                d.radius = NeededFloat(fx::kFloatValue, d.type == kFxLight ? "radius" : "size");
                d.minimumDetail = NeededFloat(fx::kFloatValue, "minimum detail");
                d.flag = ReadBool(a, fx::kBool);
                break;
            case kFxMotionBlur: Trail(d); break;
            case kFxPlaySound:
                Head(d);
                d.soundName = Name(fx::kSoundName, kFxMostSoundName, "sound name");
                d.soundBank = Name(fx::kSoundBank, kFxMostBankName, "sound bank name");
                d.interval = NeededFloat(fx::kFloatValue, "interval");
                d.distanceCurve = ReadIntOr(a, fx::kInt, 1);
                break;
            case kFxSpawnEffect:
                Head(d);
                NeededCurve(d.position, 3, fx::kDefinition, "position");
                NeededCurve(d.direction, 3, fx::kDefinition, "direction");
                d.restartPause = NeededFloat(fx::kFloatValue, "restart pause");
                d.effectName = Name(fx::kEffectName, kFxMostEffectName, "effect name");
                break;
            default: a.ReadT_SkipData(); break;
        }
    }

    // Reads a motion blur trail. Its curves all carry the label "Definition" and its numbers
    // repeat labels too, so position in the file is what gives each its meaning; reordering these
    // lines would swap fields without a fault.
    void Trail(FxDefinition& d) {
        Head(d);
        NeededCurve(d.position, 3, fx::kDefinition, "position");
        NeededCurve(d.width, 1, fx::kDefinition, "width");
        NeededCurve(d.slideSpeed, 1, fx::kDefinition, "slide speed");
        NeededCurve(d.color, 3, fx::kDefinition, "colour");
        NeededCurve(d.alpha, 1, fx::kDefinition, "alpha");
        d.widthPersistence = NeededFloat(fx::kFloatValue, "width persistence");
        d.sampleInterval = NeededFloat(fx::kFloatValue, "sample interval");
        d.interpolatedSteps = ReadInt(a, fx::kInt) & 0xFF;
        d.trailLength = ReadInt(a, fx::kInt) & 0xFF;
        d.keyShape = ReadBool(a, fx::kBool);
        d.textureName = Name(fx::kTextureName, 32, "texture name");
        // Something was missing or too long and has been reported already, so the limits are not
        // checked on top of it.
        if (skipEntry) return;
        // A trail keeps at most 31 samples, and draws at most 128 points
        // once its steps are filled in.
        if (d.trailLength < 1 || d.trailLength > kFxMostTrailLength) {
            Fault("a trail of " + std::to_string(d.trailLength) + " samples (1 to " +
                  std::to_string(kFxMostTrailLength) + " allowed); definition skipped");
            skipEntry = true;
        } else if (d.interpolatedSteps > 0 &&
                   d.interpolatedSteps * (d.trailLength - 1) + 1 > kFxTrailSampleBuffer) {
            Fault("a trail of " + std::to_string(d.trailLength) + " samples in " +
                  std::to_string(d.interpolatedSteps) + " steps draws more than " +
                  std::to_string(kFxTrailSampleBuffer) + " points; definition skipped");
            skipEntry = true;
        }
    }

    // LIST_COUNT, then pairs of a type name and its "Definition" block.
    // Entries of a type that may not stand in the list are read past and
    // named.
    void List(std::vector<FxDefinition>& out, bool (*allowed)(int)) {
        const int count = ReadInt(a, fx::kListCount);
        // A count of 0 is a normal empty list. A large count needs no upper limit, because the
        // loop ends at the first entry whose type name is not found.
        if (count < 0) {
            Fault("a negative list count");
            outOfStep = true;
            return;
        }
        const std::string outer = where;
        for (int i = 0; i < count && !outOfStep; ++i) {
            where = outer + ", entry " + std::to_string(i + 1);
            FxDefinition d;
            GameStringT<64> name;
            if (!a.Read(&name, 65, fx::kDefinitionTypeName)) {
                Fault("the list holds fewer entries than its count");
                outOfStep = true;
                break;
            }
            d.typeName = name.c_str();
            d.type = FxTypeFromName(name.c_str());
            // The sign is tested first because an unknown name gives -1, which must not reach the
            // predicate as if it were a type.
            const bool fits = d.type >= 0 && allowed(d.type);
            if (!a.ReadT_Begin(fx::kDefinition)) {
                Fault("no \"Definition\" block after the type name");
                outOfStep = true;
                break;
            }
            // Cleared for each entry, so that a mark left by an earlier one does not drop this
            // one.
            skipEntry = false;
            if (fits) {
                Body(d);
            } else {
                a.ReadT_SkipData();
            }
            // The block is closed before deciding whether to keep the entry. Dropped entries need
            // it just as much, or the next type name would be looked for inside this block.
            a.ReadT_End();
            if (!fits) {
                Fault("\"" + d.typeName + "\" cannot stand here; definition skipped");
                continue;
            }
            if (skipEntry) {
                skipEntry = false;
                continue;
            }
            // Also reached when outOfStep was set inside Body. The half-read definition does no
            // harm in the list, because ReadEffects then discards the effect as a whole.
            out.push_back(std::move(d));
        }
        where = outer;
    }
};

// The predicate for an effect's top-level list, where particle systems and stand-alone primitives
// may appear beside render and movement infos.
bool AnyListEntry(int type) { return FxTypeMayStandInList(type); }

}  // namespace

// Makes a constant curve whose dims is the number of values: {1, 0.5, 0} gives dims 3. The size is
// taken before the move, which may leave the argument empty.
FxCurve FxCurve::Fixed(std::vector<float> values) {
    FxCurve c;
    c.dims = static_cast<int>(values.size());
    c.values = std::move(values);
    return c;
}

// Makes a curve with keys. values must hold dims numbers per time, key after key, so 2 times with
// dims 3 need 6 values. This is not checked here; WriteCurve fills what is lacking with 0.
FxCurve FxCurve::Keys(int dims, std::vector<float> times, std::vector<float> values) {
    FxCurve c;
    c.interpolated = true;
    c.dims = dims;
    c.times = std::move(times);
    c.values = std::move(values);
    return c;
}

// Gives a null pointer for a number outside the table, so callers have to test the result, as
// WriteList does.
const char* FxTypeName(int type) { return type >= 0 && type < kFxTypeCount ? kTypeNames[type] : nullptr; }

// A linear search with an exact, case-sensitive comparison. A null or unknown name gives -1, which
// List treats as a type that does not fit.
int FxTypeFromName(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < kFxTypeCount; ++i) {
        if (std::strcmp(name, kTypeNames[i]) == 0) return i;
    }
    return -1;
}

// These comparisons rest on the order of the type numbers: the range takes in the types from
// ColorSize to Light, and the last test everything from SpawnEffect on. A type inserted among
// them, or added at the end, is accepted here without further change.
bool FxTypeMayStandInList(int type) {
    return type == kFxParticleSystem || (type >= kFxColorSize && type <= kFxLight) || type >= kFxSpawnEffect;
}
bool FxTypeIsRenderInfo(int type) {
    return type == kFxColorSize || type == kFxRectangle2d || type == kFxRotation || type == kFxUV;
}
// The range covers Attractor, Friction, Jitter and Gravity, which have to stay next to each other
// in the numbering.
bool FxTypeIsMovementInfo(int type) { return type >= kFxAttractor && type <= kFxGravity; }

// Reads effect blocks until no further one opens. Effects completed before a lost position are
// returned, so a result together with faults is normal; the caller has to look at faults to learn
// whether everything was read.
std::vector<FxEffect> ReadEffects(FileArchive& archive, FxFaults& faults) {
    std::vector<FxEffect> effects;
    Reader r{archive, faults, {}};
    for (int block = 1; !r.outOfStep && archive.ReadT_Begin(fx::kEffect); ++block) {
        FxEffect e;
        e.name = ReadText<32>(archive, fx::kEffectName);
        r.where = "effect " + std::to_string(block) + " (" + e.name + ")";
        e.lit = ReadBool(archive, fx::kLit);
        e.ignoreInMirrors = ReadBool(archive, fx::kIgnoreInMirrors);
        e.updateWhenFaded = ReadBool(archive, fx::kUpdateWhenFaded);
        e.killWhenFaded = ReadBool(archive, fx::kKillWhenFaded);
        // Importance is kept in 3 bits, from 0 to 7.
        e.importance = ReadInt(archive, fx::kEffectImportance) & 7;
        e.highDetailDistance = ReadFloat(archive, fx::kHighDetailDistance);
        e.lowDetailDistance = ReadFloat(archive, fx::kLowDetailDistance);
        e.maxRadius = ReadFloat(archive, fx::kMaxRadius);
        e.fadeDistance = ReadFloat(archive, fx::kFadeDistance);
        r.List(e.definitions, AnyListEntry);
        archive.ReadT_End();
        // A file cut off inside an effect can look like one with absent optional fields, since
        // those readers raise no fault. This check is what separates the two, and it comes before
        // the effect is stored.
        if (!r.outOfStep && archive.EndedInBlock()) {
            r.Fault("the file ends inside it");
            r.outOfStep = true;
        }
        if (r.outOfStep) {
            // Added after the exact fault, so the list first says what went wrong and then that
            // reading stopped there. The current effect is not pushed.
            faults.push_back(r.where + ": the rest of the file is not read");
            break;
        }
        effects.push_back(std::move(e));
    }
    return effects;
}

// The block holds 21 unnamed numbers: key times, values, then one count per type in type order.
// They are collected in a local array first, so on failure counts stays at its defaults instead of
// being half filled.
bool ReadEffectCounts(Archive& archive, FxCounts& counts, FxFaults& faults) {
    counts = FxCounts();
    if (!archive.ReadT_Begin(fx::kCounts)) {
        faults.push_back(std::string("no \"") + fx::kCounts + "\" block");
        return false;
    }
    int numbers[2 + kFxTypeCount] = {};
    bool ok = true;
    for (int i = 0; i < 2 + kFxTypeCount; ++i) {
        if (!archive.Read(&numbers[i], fx::kInt)) {
            faults.push_back("only " + std::to_string(i) + " of the 21 counts");
            ok = false;
            break;
        }
        // The first two numbers size the store and may go up to 1048576; the per-type ones end at
        // 65535.
        const int most = i < 2 ? kMostStoreEntries : kMostPoolEntries;
        if (numbers[i] < 0 || numbers[i] > most) {
            faults.push_back("count " + std::to_string(i + 1) + " is " + std::to_string(numbers[i]) + " (0 to " +
                             std::to_string(most) + " allowed)");
            ok = false;
            break;
        }
    }
    // Closed on failure too, so that the archive is not left inside the block.
    archive.ReadT_End();
    if (!ok) return false;
    counts.keyTimes = numbers[0];
    counts.values = numbers[1];
    for (int i = 0; i < kFxTypeCount; ++i) counts.pools[i] = numbers[2 + i];
    return true;
}

// Needs counts that passed ReadEffectCounts: a negative number would turn into a huge size in
// reserve. On failure store keeps what was read up to that point, and the fault says how many
// entries that is.
bool ReadEffectStore(Archive& archive, const FxCounts& counts, FxStore& store, FxFaults& faults) {
    store = FxStore();
    if (!archive.ReadT_Begin(fx::kStore)) {
        faults.push_back(std::string("no \"") + fx::kStore + "\" block");
        return false;
    }
    bool ok = true;
    // The stored list length is read to get past it and then ignored; the loop below goes by
    // counts. A store that holds less than counts promises is found by the failing read.
    ReadInt(archive, fx::kListCount);
    store.times.reserve(static_cast<size_t>(counts.keyTimes));
    for (int i = 0; i < counts.keyTimes && ok; ++i) {
        float t = 0.0f;
        ok = archive.Read(&t, fx::kFloatT);
        if (ok) store.times.push_back(t);
    }
    if (!ok) faults.push_back("holds " + std::to_string(store.times.size()) + " of the " +
                              std::to_string(counts.keyTimes) + " key times the counts give");
    if (ok) {
        ReadInt(archive, fx::kListCount);
        store.values.reserve(static_cast<size_t>(counts.values));
        for (int i = 0; i < counts.values && ok; ++i) {
            float v = 0.0f;
            ok = archive.Read(&v, fx::kFloatValue);
            if (ok) store.values.push_back(v);
        }
        if (!ok) faults.push_back("holds " + std::to_string(store.values.size()) + " of the " +
                                  std::to_string(counts.values) + " values the counts give");
    }
    archive.ReadT_End();
    return ok;
}

namespace {

// Appends the curve's numbers to the store and records where they start. If the store already
// holds 3 values, the next curve gets indexValues 3. Key times have an index of their own, and a
// fixed curve leaves both indexTs and the times alone. Each interpolated curve also adds one to
// the interpolator count.
void LayCurve(FxCurve& c, FxCounts& counts, FxStore& store) {
    c.indexValues = static_cast<int>(store.values.size());
    store.values.insert(store.values.end(), c.values.begin(), c.values.end());
    if (c.interpolated) {
        c.indexTs = static_cast<int>(store.times.size());
        store.times.insert(store.times.end(), c.times.begin(), c.times.end());
        ++counts.pools[kFxInterpolator];
    }
}

// Lays out the curves of one definition and of the definitions below it. The cases must name the
// same curves as WriteDefinition: one left out here would be written with an index that no layout
// has set. Children are laid out after their particle system's own curves.
void LayDefinition(FxDefinition& d, FxCounts& counts, FxStore& store) {
    if (d.type >= 0 && d.type < kFxTypeCount) ++counts.pools[d.type];
    switch (d.type) {
        case kFxParticleSystem:
            LayCurve(d.rate, counts, store);
            // A particle system brings along an angle emitter that has no list entry of its own,
            // so it is counted here; the source emitter below is counted when it is in use.
            ++counts.pools[kFxAngleEmitter];
            for (FxCurve* c : {&d.target, &d.maxAngle, &d.minAngle, &d.velocity, &d.velocityInaccuracy,
                               &d.positionInaccuracy})
                LayCurve(*c, counts, store);
            if (d.useSourceEmitter) ++counts.pools[kFxSourceEmitter];
            for (auto* list : {&d.renderInfos, &d.spawnedRenderInfos, &d.movementInfos, &d.spawnedMovementInfos})
                for (FxDefinition& child : *list) LayDefinition(child, counts, store);
            break;
        case kFxColorSize:
            for (FxCurve* c : {&d.color, &d.alpha, &d.size}) LayCurve(*c, counts, store);
            break;
        case kFxRectangle2d:
            for (FxCurve* c : {&d.topLeft, &d.bottomRight}) LayCurve(*c, counts, store);
            break;
        case kFxRotation: LayCurve(d.angleDelta, counts, store); break;
        case kFxUV:
            if (d.uvLoopingType == 0)
                for (FxCurve* c : {&d.topLeft, &d.bottomLeft, &d.bottomRight, &d.topRight}) LayCurve(*c, counts, store);
            break;
        case kFxAttractor: LayCurve(d.point, counts, store); LayCurve(d.strength, counts, store); break;
        case kFxFriction:
        case kFxJitter:
        case kFxGravity: LayCurve(d.strength, counts, store); break;
        case kFxLight: LayCurve(d.color, counts, store); break;
        case kFxHeatHaze: LayCurve(d.alpha, counts, store); break;
        case kFxMotionBlur:
            for (FxCurve* c : {&d.position, &d.width, &d.slideSpeed, &d.color, &d.alpha}) LayCurve(*c, counts, store);
            break;
        case kFxSpawnEffect: LayCurve(d.position, counts, store); LayCurve(d.direction, counts, store); break;
        default: break;
    }
}

// The mirror of Reader::Curve. indexTs and indexValues must have been set by LayCurve; the values
// are written beside them as well, so the effects text can be read without the store.
void WriteCurve(TextFileArchive& a, const FxCurve& c, const char* label) {
    a.WriteT_Begin(label);
    a.Write(c.interpolated, fx::kUsingInterpolator);
    if (c.interpolated) {
        a.WriteT_Begin(fx::kDefinition);
        const int keys = static_cast<int>(c.times.size());
        a.Write(keys, fx::kKeyCount);
        a.Write(c.indexTs, fx::kIndexTs);
        a.Write(c.indexValues, fx::kIndexValues);
        for (int k = 0; k < keys; ++k) {
            a.Write(c.times[static_cast<size_t>(k)], fx::kFloatT);
            for (int i = 0; i < c.dims; ++i) {
                const size_t at = static_cast<size_t>(k * c.dims + i);
                // The reader expects dims values after each time, so gaps in a short curve are
                // written as 0 instead of being left out. With dims 3, component 2 of key 1 is
                // taken from position 1 * 3 + 2 = 5.
                a.Write(at < c.values.size() ? c.values[at] : 0.0f, fx::kFloatValue);
            }
        }
        a.Write(c.loopCount, fx::kLoopCount);
        a.Write(c.loopForever, fx::kLoopForever);
        a.Write(c.startLoopIndexOffset, fx::kStartLoopIndexOffset);
        a.Write(c.loopingIndexCount, fx::kLoopingIndexCount);
        a.Write(c.keyTimesOnly, fx::kUseValuesAtKeyTsOnly);
        a.WriteT_End();
    } else {
        a.Write(c.indexValues, fx::kIndexValues);
        for (int i = 0; i < c.dims; ++i) {
            a.Write(static_cast<size_t>(i) < c.values.size() ? c.values[static_cast<size_t>(i)] : 0.0f,
                    fx::kFloatValue);
        }
    }
    a.WriteT_End();
}

// Declared ahead because WriteDefinition and WriteList call each other for the lists inside a
// particle system.
void WriteList(TextFileArchive& a, const std::vector<FxDefinition>& list);

void WriteHead(TextFileArchive& a, const FxDefinition& d) {
    a.Write(d.startTime, fx::kStartTime);
    a.Write(d.duration, fx::kDuration);
    a.Write(GameStringT<64>(d.description.c_str()), fx::kPrimitiveDescription);
}

// Writes the contents of a definition block, which WriteList opens and closes. Order and labels
// must match Reader::Body case by case, as repeated labels are told apart by their order.
void WriteDefinition(TextFileArchive& a, const FxDefinition& d) {
    switch (d.type) {
        case kFxParticleSystem: {
            a.Write(d.startTime, fx::kStartTime);
            a.Write(d.duration, fx::kDuration);
            a.Write(GameStringT<64>(d.description.c_str()), fx::kPrimitiveDescription);
            a.Write(d.lowDetailRateMultiply, fx::kLowDetailParticleRateMultiply);
            a.Write(d.highDetailSpawnCountDown, fx::kHighDetailSpawnCountDown);
            a.Write(d.lowDetailSpawnCountDownDifference, fx::kLowDetailSpawnCountDownDifference);
            a.Write(d.useWorldCoordinates, fx::kUseWorldCoordinates);
            a.Write(d.pseudoBillboard, fx::kPseudoBillboard);
            a.Write(d.faceEffect, fx::kFaceEffect);
            a.Write(d.interpolateNew, fx::kBool);
            a.Write(d.initialParticleCount, fx::kInitialParticleCount);
            WriteCurve(a, d.rate, fx::kDefinition);
            a.Write(d.expirationTime, fx::kExpirationTime);
            // Two blocks of the same label on purpose: the outer one is opened by
            // Reader::ParticleSystem and the inner one by Reader::Emitter. The inner closes after
            // the centre bias, the outer after the optional source emitter.
            a.WriteT_Begin(fx::kDefinition);
            a.WriteT_Begin(fx::kDefinition);
            WriteCurve(a, d.target, fx::kTarget);
            WriteCurve(a, d.maxAngle, fx::kMaxAngle);
            WriteCurve(a, d.minAngle, fx::kMinAngle);
            WriteCurve(a, d.velocity, fx::kVelocity);
            WriteCurve(a, d.velocityInaccuracy, fx::kVelocityInaccuracy);
            WriteCurve(a, d.positionInaccuracy, fx::kPositionInaccuracy);
            a.Write(d.centreBias, fx::kPositionCenterBias);
            a.WriteT_End();
            a.Write(d.useSourceEmitter, fx::kUseParticleSourceEmitter);
            if (d.useSourceEmitter) {
                a.WriteT_Begin(fx::kDefinition);
                a.Write(d.sourceIndex, fx::kIndexSource);
                a.Write(d.sourceUsesVelocities, fx::kUseVelocities);
                a.WriteT_End();
            }
            a.WriteT_End();
            WriteList(a, d.renderInfos);
            WriteList(a, d.spawnedRenderInfos);
            WriteList(a, d.movementInfos);
            WriteList(a, d.spawnedMovementInfos);
            a.Write(GameStringT<32>(d.textureName.c_str()), fx::kTextureName);
            a.Write(d.blendMode, fx::kBlendMode);
            a.Write(d.updatesAtStart, fx::kUpdatesAtStart);
            a.Write(d.distanceSizeMultiply, fx::kDistanceSizeMultiply);
            break;
        }
        case kFxColorSize:
            WriteCurve(a, d.color, fx::kColor);
            WriteCurve(a, d.alpha, fx::kAlpha);
            WriteCurve(a, d.size, fx::kSize);
            a.Write(d.variationMinimum, fx::kFloatValue);
            break;
        case kFxRectangle2d:
            WriteCurve(a, d.topLeft, fx::kTopLeft);
            WriteCurve(a, d.bottomRight, fx::kBottomRight);
            a.Write(d.variationMinimum, fx::kFloatValue);
            break;
        case kFxRotation:
            WriteCurve(a, d.angleDelta, fx::kRotationAngleDelta);
            a.Write(d.randomStartAngle, fx::kRotationRandomAngleStart);
            break;
        case kFxUV:
            a.Write(d.uvLoopingType, fx::kUVAnimationLoopingType);
            if (d.uvLoopingType == 0) {
                WriteCurve(a, d.topLeft, fx::kTopLeft);
                WriteCurve(a, d.bottomLeft, fx::kBottomLeft);
                WriteCurve(a, d.bottomRight, fx::kBottomRight);
                WriteCurve(a, d.topRight, fx::kTopRight);
            } else {
                a.Write(d.frameCount, fx::kAnimationFrameCount);
            }
            break;
        case kFxAttractor:
            WriteCurve(a, d.point, fx::kAttractorPoint);
            WriteCurve(a, d.strength, fx::kAttractorStrength);
            break;
        case kFxFriction: WriteCurve(a, d.strength, fx::kFrictionMultiply); break;
        case kFxJitter: WriteCurve(a, d.strength, fx::kJitterStrength); break;
        case kFxGravity: WriteCurve(a, d.strength, fx::kGravityStrength); break;
        case kFxLight:
        case kFxHeatHaze:
            WriteHead(a, d);
            WriteCurve(a, d.type == kFxLight ? d.color : d.alpha, fx::kDefinition);
            a.Write(d.radius, fx::kFloatValue);
            a.Write(d.minimumDetail, fx::kFloatValue);
            a.Write(d.flag, fx::kBool);
            break;
        case kFxMotionBlur:
            WriteHead(a, d);
            for (const FxCurve* c : {&d.position, &d.width, &d.slideSpeed, &d.color, &d.alpha})
                WriteCurve(a, *c, fx::kDefinition);
            a.Write(d.widthPersistence, fx::kFloatValue);
            a.Write(d.sampleInterval, fx::kFloatValue);
            a.Write(d.interpolatedSteps, fx::kInt);
            a.Write(d.trailLength, fx::kInt);
            a.Write(d.keyShape, fx::kBool);
            // Uses the same 255-character string type that Reader::Name reads with, not the
            // 32-character one of the particle system's texture. The limit of 32 is checked on
            // reading, where an overlong name is reported.
            a.Write(GameStringT<255>(d.textureName.c_str()), fx::kTextureName);
            break;
        case kFxPlaySound:
            WriteHead(a, d);
            a.Write(GameStringT<255>(d.soundName.c_str()), fx::kSoundName);
            a.Write(GameStringT<255>(d.soundBank.c_str()), fx::kSoundBank);
            a.Write(d.interval, fx::kFloatValue);
            a.Write(d.distanceCurve, fx::kInt);
            break;
        case kFxSpawnEffect:
            WriteHead(a, d);
            WriteCurve(a, d.position, fx::kDefinition);
            WriteCurve(a, d.direction, fx::kDefinition);
            a.Write(d.restartPause, fx::kFloatValue);
            a.Write(GameStringT<255>(d.effectName.c_str()), fx::kEffectName);
            break;
        default: break;
    }
}

// The count is that of the entries that follow, which Reader::List relies on. A definition whose
// number is not in the type table is written under its typeName with an empty block.
void WriteList(TextFileArchive& a, const std::vector<FxDefinition>& list) {
    a.Write(static_cast<int>(list.size()), fx::kListCount);
    for (const FxDefinition& d : list) {
        const char* name = FxTypeName(d.type);
        a.Write(GameStringT<64>(name != nullptr ? name : d.typeName.c_str()), fx::kDefinitionTypeName);
        a.WriteT_Begin(fx::kDefinition);
        WriteDefinition(a, d);
        a.WriteT_End();
    }
}

}  // namespace

// Rebuilds counts and store from nothing and changes effects by setting the store indices in their
// curves. Calling it again on the same effects gives the same layout, since old indices are
// overwritten without being read.
void LayOutEffectStore(std::vector<FxEffect>& effects, FxCounts& counts, FxStore& store) {
    counts = FxCounts();
    store = FxStore();
    for (FxEffect& e : effects) {
        ++counts.pools[kFxEffect];
        for (FxDefinition& d : e.definitions) LayDefinition(d, counts, store);
    }
    // The totals are taken from the finished store, so they cannot differ from what is written
    // after them.
    counts.keyTimes = static_cast<int>(store.times.size());
    counts.values = static_cast<int>(store.values.size());
}

// Takes effects by value because the layout writes indices into them, which leaves the caller's
// own copy unchanged. The three texts belong together: the indices in the effects refer to this
// store, and its lengths are in the counts.
EffectArchives WriteEffectArchives(std::vector<FxEffect> effects) {
    FxCounts counts;
    FxStore store;
    LayOutEffectStore(effects, counts, store);
    EffectArchives out;
    {
        TextArchiveWriter w;
        TextFileArchive& a = w.Archive();
        for (const FxEffect& e : effects) {
            a.WriteT_Begin(fx::kEffect);
            a.Write(GameStringT<32>(e.name.c_str()), fx::kEffectName);
            a.Write(e.lit, fx::kLit);
            a.Write(e.ignoreInMirrors, fx::kIgnoreInMirrors);
            a.Write(e.updateWhenFaded, fx::kUpdateWhenFaded);
            a.Write(e.killWhenFaded, fx::kKillWhenFaded);
            a.Write(e.importance, fx::kEffectImportance);
            a.Write(e.highDetailDistance, fx::kHighDetailDistance);
            a.Write(e.lowDetailDistance, fx::kLowDetailDistance);
            a.Write(e.maxRadius, fx::kMaxRadius);
            a.Write(e.fadeDistance, fx::kFadeDistance);
            WriteList(a, e.definitions);
            a.WriteT_End();
        }
        out.effects = w.Text();
    }
    {
        TextArchiveWriter w;
        TextFileArchive& a = w.Archive();
        a.WriteT_Begin(fx::kCounts);
        a.Write(counts.keyTimes, fx::kInt);
        a.Write(counts.values, fx::kInt);
        // Follows the two store sizes in type order, the order in which ReadEffectCounts expects
        // them.
        for (int n : counts.pools) a.Write(n, fx::kInt);
        a.WriteT_End();
        out.counts = w.Text();
    }
    {
        TextArchiveWriter w;
        TextFileArchive& a = w.Archive();
        a.WriteT_Begin(fx::kStore);
        a.Write(counts.keyTimes, fx::kListCount);
        for (float t : store.times) a.Write(t, fx::kFloatT);
        a.Write(counts.values, fx::kListCount);
        for (float v : store.values) a.Write(v, fx::kFloatValue);
        a.WriteT_End();
        out.store = w.Text();
    }
    return out;
}

// Reads flat blocks, one per surface, until no further block opens. Absent texts and an absent
// multiplier raise no fault. If the file ends inside a block, that block is dropped and the
// earlier ones are returned.
std::vector<StepEffectRecord> ReadStepEffects(FileArchive& archive, FxFaults& faults) {
    std::vector<StepEffectRecord> records;
    while (archive.ReadT_Begin(fx::kSurfaceStepEffect)) {
        StepEffectRecord r;
        r.surface = ReadText<100>(archive, fx::kSurfaceName);
        r.step = ReadText<100>(archive, fx::kStepEffectName);
        r.snowFootprint = ReadText<100>(archive, fx::kSnowFootprintEffectName);
        r.leavingFootprint = ReadText<100>(archive, fx::kLeavingFootprintEffectName);
        r.slowSpeedMultiply = ReadFloat(archive, fx::kSlowSpeedMultiply);
        archive.ReadT_End();
        if (archive.EndedInBlock()) {
            faults.push_back("block " + std::to_string(records.size() + 1) + ": the file ends inside it");
            break;
        }
        if (r.surface.empty()) {
            // Reported but still kept, so the caller has to expect records with an empty surface.
            // Keeping them also makes records.size() + 1 the right block number in later faults.
            faults.push_back("block " + std::to_string(records.size() + 1) + " names no surface");
        }
        records.push_back(std::move(r));
    }
    return records;
}

// Writes the labels in the order ReadStepEffects reads them, with the same 100-character limit on
// each text. An empty list of records writes no block, which reads back as an empty list.
std::string WriteStepEffects(const std::vector<StepEffectRecord>& records) {
    TextArchiveWriter w;
    TextFileArchive& a = w.Archive();
    for (const StepEffectRecord& r : records) {
        a.WriteT_Begin(fx::kSurfaceStepEffect);
        a.Write(GameStringT<100>(r.surface.c_str()), fx::kSurfaceName);
        a.Write(GameStringT<100>(r.step.c_str()), fx::kStepEffectName);
        a.Write(GameStringT<100>(r.snowFootprint.c_str()), fx::kSnowFootprintEffectName);
        a.Write(GameStringT<100>(r.leavingFootprint.c_str()), fx::kLeavingFootprintEffectName);
        a.Write(r.slowSpeedMultiply, fx::kSlowSpeedMultiply);
        a.WriteT_End();
    }
    return w.Text();
}

}  // namespace formats
