#pragma once
// The effect files, text archives of labelled values: the effect records
// ("Config/Effects.bft"), the definition counts that size the game's pools
// ("Config/FxDefCnt.ct"), the store of every curve's key times and values
// ("Config/FxStore.st") and the step effects of the surfaces
// ("Config/Dat/ColStpEf.dat"). The readers here are the game's; the writers
// build the files from readable sources, computing the store and the counts.
#include <cstdint>
#include <string>
#include <vector>

class Archive;
class FileArchive;

namespace formats {

constexpr const char* kEffectsFile = "Config/Effects.bft";
constexpr const char* kEffectCountsFile = "Config/FxDefCnt.ct";
constexpr const char* kEffectStoreFile = "Config/FxStore.st";
constexpr const char* kStepEffectsFile = "Config/Dat/ColStpEf.dat";
constexpr const char* kEffectTexturesFile = "TXD/Effects.TXD";

// Definition types, numbered as the files and pools number them.
enum FxType : int {
    kFxEffect = 0,
    kFxInterpolator,
    kFxParticleSystem,
    kFxEmitter,
    kFxAngleEmitter,
    kFxColorSize,
    kFxRectangle2d,
    kFxRotation,
    kFxAttractor,
    kFxFriction,
    kFxJitter,
    kFxGravity,
    kFxUV,
    kFxLight,
    kFxSourceEmitter,
    kFxSpawnEffect,
    kFxHeatHaze,
    kFxMotionBlur,
    kFxPlaySound,
    kFxTypeCount
};

// The type's name in the files; null outside 0..18.
const char* FxTypeName(int type);
// The type of a name (exact, case-sensitive), -1 for none.
int FxTypeFromName(const char* name);
// Whether the type may stand in a definition list.
bool FxTypeMayStandInList(int type);
bool FxTypeIsRenderInfo(int type);
bool FxTypeIsMovementInfo(int type);

// The labels, shared by the readers and the writers (misspellings are the
// files' own).
namespace fx {
inline constexpr const char* kEffect = "Effect";
inline constexpr const char* kEffectName = "EffectName";
inline constexpr const char* kListCount = "LIST_COUNT";
inline constexpr const char* kStartTime = "StartTime";
inline constexpr const char* kDuration = "Duration";
inline constexpr const char* kUseWorldCoordinates = "UseWorldCoordinates";
inline constexpr const char* kPseudoBillboard = "PseudoBillboard";
inline constexpr const char* kInitialParticleCount = "InitialParticleCount";
inline constexpr const char* kExpirationTime = "ExpirationTime";
inline constexpr const char* kDefinitionTypeName = "DefinitionTypeName";
inline constexpr const char* kDefinition = "Definition";
inline constexpr const char* kTextureName = "TextureName";
inline constexpr const char* kUsingInterpolator = "UsingInterpolator";
inline constexpr const char* kFloatValue = "FloatValue";
inline constexpr const char* kFloatT = "FloatT";
inline constexpr const char* kKeyCount = "KeyCount";
inline constexpr const char* kLoopCount = "LoopCount";
inline constexpr const char* kLoopForever = "LoopForever";
inline constexpr const char* kStartLoopIndexOffset = "StartLoopIndexOffset";
inline constexpr const char* kLoopingIndexCount = "LoopingIndexCount";
inline constexpr const char* kUseValuesAtKeyTsOnly = "UseValuesAtKeyTsOnly";
inline constexpr const char* kTarget = "Target";
inline constexpr const char* kMaxAngle = "MaxAngle";
inline constexpr const char* kMinAngle = "MinAngle";
inline constexpr const char* kVelocity = "Velocity";
inline constexpr const char* kVelocityInaccuracy = "VelocityInaccuracy";
inline constexpr const char* kPositionInaccuracy = "PositionInaccuracy";
inline constexpr const char* kColor = "Color";
inline constexpr const char* kAlpha = "Alpha";
inline constexpr const char* kSize = "Size";
inline constexpr const char* kTopLeft = "TopLeft";
inline constexpr const char* kBottomLeft = "BottomLeft";
inline constexpr const char* kBottomRight = "BottomRight";
inline constexpr const char* kTopRight = "TopRight";
inline constexpr const char* kBlendMode = "BlendMode";
inline constexpr const char* kRotationAngleDelta = "RotationAngleDelta";
inline constexpr const char* kPrimitiveDescription = "PrimitiveDescription";
inline constexpr const char* kIgnoreInMirrors = "IgnoreInMirrors";
inline constexpr const char* kLit = "Lit";
inline constexpr const char* kUpdateWhenFaded = "UpdateWhenFaded";
inline constexpr const char* kKillWhenFaded = "KillWhenFaded";
inline constexpr const char* kEffectImportance = "EffectImportance";
inline constexpr const char* kHighDetailDistance = "HightDetailDistance";
inline constexpr const char* kLowDetailDistance = "LowDetailDistance";
inline constexpr const char* kMaxRadius = "MaxRadius";
inline constexpr const char* kFadeDistance = "FadeDistance";
inline constexpr const char* kLowDetailParticleRateMultiply = "LowDetailParticleRateMultiply";
inline constexpr const char* kHighDetailSpawnCountDown = "HightDetailSpawnCountDown";
inline constexpr const char* kLowDetailSpawnCountDownDifference = "LowDetailSpawnCountDownDifference";
inline constexpr const char* kAnimationFrameCount = "AnimationFrameCount";
inline constexpr const char* kUVAnimationLoopingType = "UVAnimationLoopingType";
inline constexpr const char* kRotationRandomAngleStart = "RotationRandomAngleStart";
inline constexpr const char* kUpdatesAtStart = "UpdatesAtStart";
inline constexpr const char* kIndexSource = "IndexSource";
inline constexpr const char* kUseVelocities = "UseVelocitis";
inline constexpr const char* kUseParticleSourceEmitter = "UseParticleSourceEmitter";
inline constexpr const char* kPositionCenterBias = "POSITION_CENTER_BIAS";
inline constexpr const char* kDistanceSizeMultiply = "DistanceSizeMultiply";
inline constexpr const char* kInt = "Int";
inline constexpr const char* kBool = "Bool";
inline constexpr const char* kFaceEffect = "FaceEffect";
inline constexpr const char* kIndexValues = "IndexValues";
inline constexpr const char* kIndexTs = "IndexTs";
inline constexpr const char* kStore = "Store";
inline constexpr const char* kCounts = "DEFINITIONS_COUNTS";
inline constexpr const char* kSurfaceStepEffect = "SurfaceStepEffect";
inline constexpr const char* kSurfaceName = "SurfaceName";
inline constexpr const char* kStepEffectName = "StepEffectName";
inline constexpr const char* kSnowFootprintEffectName = "SnowFootprintEffectName";
inline constexpr const char* kLeavingFootprintEffectName = "LeavingFootprintEffectName";
inline constexpr const char* kSlowSpeedMultiply = "SlowSpeedMultiply";
inline constexpr const char* kAttractorPoint = "AttractorPoint";
inline constexpr const char* kAttractorStrength = "AttractorStrength";
inline constexpr const char* kFrictionMultiply = "FrictionMultiply";
inline constexpr const char* kJitterStrength = "JitterStrength";
inline constexpr const char* kGravityStrength = "GravityStrength";
inline constexpr const char* kSoundName = "SoundName";
inline constexpr const char* kSoundBank = "SoundBank";
}  // namespace fx

// Bounds of the primitives' fields.
constexpr int kFxMostTrailLength = 31;
constexpr int kFxTrailSampleBuffer = 128;
constexpr int kFxMostSoundName = 32;
constexpr int kFxMostBankName = 50;
constexpr int kFxMostEffectName = 32;

// A value over time: a fixed value of 1 to 3 components, or a key-framed
// curve. The keys are written out in the effects file as well as kept in
// the store; the game reads them from the store by the two indexes.
struct FxCurve {
    bool interpolated = false;
    int dims = 1;
    int indexTs = 0;
    int indexValues = 0;
    std::vector<float> times;   // one per key (curves only)
    std::vector<float> values;  // dims per key, or dims for a fixed value
    int loopCount = 0;
    bool loopForever = false;
    int startLoopIndexOffset = 0;
    int loopingIndexCount = 0;
    bool keyTimesOnly = false;

    static FxCurve Fixed(std::vector<float> values);
    static FxCurve Keys(int dims, std::vector<float> times, std::vector<float> values);
};

// One entry of a definition list, or the particle system's parts. Only the
// fields of its type mean anything.
struct FxDefinition {
    int type = -1;
    std::string typeName;  // as the file names it (kept for unknown types)
    // The primitive head.
    float startTime = 0.0f;
    float duration = 0.0f;
    std::string description;
    // Particle system.
    float lowDetailRateMultiply = 0.2f;
    int highDetailSpawnCountDown = 7;
    int lowDetailSpawnCountDownDifference = 14;
    bool useWorldCoordinates = true;
    bool pseudoBillboard = false;
    bool faceEffect = false;
    bool interpolateNew = false;  // "Bool"
    int initialParticleCount = 0;
    FxCurve rate;
    float expirationTime = 0.0f;
    // Its emitter.
    FxCurve target = FxCurve::Fixed({0.0f, 0.0f, 1.0f});
    FxCurve maxAngle, minAngle, velocity, velocityInaccuracy, positionInaccuracy;
    bool centreBias = true;
    bool useSourceEmitter = false;
    int sourceIndex = 0;
    bool sourceUsesVelocities = false;
    std::vector<FxDefinition> renderInfos, spawnedRenderInfos, movementInfos, spawnedMovementInfos;
    std::string textureName;
    int blendMode = 0;
    int updatesAtStart = 0;
    float distanceSizeMultiply = 1.0f;
    // Render infos.
    FxCurve color = FxCurve::Fixed({1.0f, 1.0f, 1.0f});
    FxCurve alpha = FxCurve::Fixed({1.0f});
    FxCurve size = FxCurve::Fixed({1.0f});
    float variationMinimum = 1.0f;
    FxCurve topLeft = FxCurve::Fixed({1.0f, -1.0f});
    FxCurve bottomLeft = FxCurve::Fixed({0.0f, 0.0f});
    FxCurve bottomRight = FxCurve::Fixed({-1.0f, 1.0f});
    FxCurve topRight = FxCurve::Fixed({1.0f, 1.0f});
    FxCurve angleDelta = FxCurve::Fixed({0.0f});
    bool randomStartAngle = false;
    int uvLoopingType = 0;
    int frameCount = 0;
    // Movement infos: the attractor's point; the one strength of each (the
    // attractor's, friction's multiply, jitter's and gravity's).
    FxCurve point = FxCurve::Fixed({0.0f, 0.0f, 0.0f});
    FxCurve strength = FxCurve::Fixed({0.0f});
    // Light (colour in color) and heat haze (intensity in alpha): the light's
    // radius or the haze's size, the least detail, the no-light or the
    // use-effect-orientation flag.
    float radius = 1.0f;
    float minimumDetail = 0.0f;
    bool flag = false;
    // Trail: position, width, slide speed (colour and alpha in color and
    // alpha, texture in textureName). Spawn: position and direction.
    FxCurve position = FxCurve::Fixed({0.0f, 0.0f, 0.0f});
    FxCurve width = FxCurve::Fixed({0.1f});
    FxCurve slideSpeed = FxCurve::Fixed({0.0f});
    FxCurve direction = FxCurve::Fixed({0.0f, 0.0f, 1.0f});
    float widthPersistence = 1.0f;
    float sampleInterval = 0.03f;
    int interpolatedSteps = 0;
    int trailLength = 5;
    bool keyShape = false;
    // Sound: name, bank, interval (0 once, above 0 repeating, below 0 a
    // loop), distance curve. Spawn: the child's name and restart pause.
    std::string soundName;
    std::string soundBank;
    float interval = 0.0f;
    int distanceCurve = 1;
    std::string effectName;
    float restartPause = 0.0f;
};

struct FxEffect {
    std::string name;
    bool lit = false;
    bool ignoreInMirrors = false;
    bool updateWhenFaded = true;
    bool killWhenFaded = false;
    int importance = 2;
    float highDetailDistance = 10.0f;
    float lowDetailDistance = 100.0f;
    float maxRadius = 10.0f;
    float fadeDistance = 100.0f;
    std::vector<FxDefinition> definitions;
};

// The count file: key times, values, then the pool size of each type.
struct FxCounts {
    int keyTimes = 0;
    int values = 0;
    int pools[kFxTypeCount] = {};
};

struct FxStore {
    std::vector<float> times;
    std::vector<float> values;
};

// Faults of a reading, each naming the block ("effect 3 (Dust)") and what
// is wrong; the reader carries on where it can.
using FxFaults = std::vector<std::string>;

// Reads "Effect" blocks until the next block is not one. Keys written out
// in the file are kept in the curves. An effect whose list cannot be read
// in step ends the reading (the rest of the file cannot be trusted).
std::vector<FxEffect> ReadEffects(FileArchive& archive, FxFaults& faults);
// False (with the fault) when the block is missing or a count is negative
// or beyond what a disc could hold.
bool ReadEffectCounts(Archive& archive, FxCounts& counts, FxFaults& faults);
// Reads exactly the counts' key times and values; false when fewer are
// there.
bool ReadEffectStore(Archive& archive, const FxCounts& counts, FxStore& store, FxFaults& faults);

struct EffectArchives {
    std::string effects;  // "Config/Effects.bft"
    std::string counts;   // "Config/FxDefCnt.ct"
    std::string store;    // "Config/FxStore.st"
};
// Lays every curve's keys into the store in file order (giving each curve
// its indexes), counts the definitions of each type and writes the three
// files.
EffectArchives WriteEffectArchives(std::vector<FxEffect> effects);
// The counts and store the effects need (what WriteEffectArchives writes).
void LayOutEffectStore(std::vector<FxEffect>& effects, FxCounts& counts, FxStore& store);

struct StepEffectRecord {
    std::string surface;
    std::string step;
    std::string snowFootprint;
    std::string leavingFootprint;
    float slowSpeedMultiply = 1.0f;
};
std::vector<StepEffectRecord> ReadStepEffects(FileArchive& archive, FxFaults& faults);
std::string WriteStepEffects(const std::vector<StepEffectRecord>& records);

}  // namespace formats
