// The effect files: what the writer lays out reads back through the game's
// readers, and damaged files give faults, never a crash or a hang.
#include <gtest/gtest.h>

#include <memory>

#include "base/TextFileArchive.h"
#include "formats/EffectFiles.h"
#include "support/CacheDisc.h"

namespace {

using namespace formats;

// Lets unique_ptr give the archive back through TextFileArchive::Release instead of a plain
// delete. unique_ptr skips the closer when it holds null.
struct ArchiveCloser {
    void operator()(TextFileArchive* a) const { TextFileArchive::Release(a); }
};
using ArchivePtr = std::unique_ptr<TextFileArchive, ArchiveCloser>;

// The text as a file of a disc; the disc stays while the archive reads.
struct OpenText {
    // The text becomes the bytes of the disc's one file, and the archive then opens that file by
    // the same name. A test that reads several files at once builds one OpenText for each.
    explicit OpenText(const std::string& text, const char* name = "fx.bft")
        : disc({{name, std::vector<uint8_t>(text.begin(), text.end())}}),
          archive(TextFileArchive::Create(name, FileArchive::Mode::Read, false)) {}
    // Must stay declared before archive. Members are built in this order and destroyed in reverse,
    // so the disc is there when Create looks the name up and goes after the archive has been
    // released.
    CacheDisc disc;
    ArchivePtr archive;
};

// One particle system with a list of each kind filled: a colour to render, a UV for spawned
// particles and a gravity for movement. The count test depends on its curves: two are keyed with
// two keys each, and the velocity is fixed.
FxEffect Sparkle() {
    FxEffect e;
    e.name = "Sparkle";
    e.lit = true;
    e.importance = 5;
    e.highDetailDistance = 12.0f;
    FxDefinition ps;
    ps.type = kFxParticleSystem;
    ps.startTime = 0.5f;
    ps.duration = 2.0f;
    // One number per key: the rate is 40 at time 0 and 0 at time 1.
    ps.rate = FxCurve::Keys(1, {0.0f, 1.0f}, {40.0f, 0.0f});
    ps.velocity = FxCurve::Fixed({3.0f});
    ps.textureName = "dust";
    ps.blendMode = 1;
    FxDefinition colour;
    colour.type = kFxColorSize;
    // Three numbers per key in one flat list, key by key: (1, 0.5, 0) at time 0 and (0, 0, 1) at
    // time 0.5. The times and values must keep this ratio of one to dims.
    colour.color = FxCurve::Keys(3, {0.0f, 0.5f}, {1, 0.5f, 0, 0, 0, 1});
    FxDefinition uv;
    uv.type = kFxUV;
    uv.uvLoopingType = 1;
    uv.frameCount = 4;
    // The braces copy their definitions, so colour and uv must be complete here, and ps must have
    // its lists before it goes into the effect below.
    ps.renderInfos = {colour};
    ps.spawnedRenderInfos = {uv};
    FxDefinition gravity;
    gravity.type = kFxGravity;
    ps.movementInfos = {gravity};
    e.definitions = {ps};
    return e;
}

// The three archives are read in the order they depend on each other: the counts first, since the
// store reader takes them as input, then the store, whose arrays the curve indexes of the effects
// point into.
TEST(EffectFiles, WrittenArchivesReadBackWithStoreAndCounts) {
    FxEffect empty;
    empty.name = "Quiet";
    const EffectArchives files = WriteEffectArchives({Sparkle(), empty});

    FxFaults faults;
    OpenText counts(files.counts, "fx.ct");
    FxCounts c;
    ASSERT_TRUE(ReadEffectCounts(*counts.archive, c, faults));
    // The effect without definitions is counted too.
    EXPECT_EQ(c.pools[kFxEffect], 2);
    EXPECT_EQ(c.pools[kFxParticleSystem], 1);
    // Sparkle names no emitter, yet one is expected beside its one particle system.
    EXPECT_EQ(c.pools[kFxAngleEmitter], 1);
    EXPECT_EQ(c.pools[kFxInterpolator], 2);  // the rate and the colour
    EXPECT_EQ(c.pools[kFxGravity], 1);
    // Two keys of the rate and two of the colour. The fixed velocity has a value but no key time.
    EXPECT_EQ(c.keyTimes, 4);

    OpenText store(files.store, "fx.st");
    FxStore s;
    ASSERT_TRUE(ReadEffectStore(*store.archive, c, s, faults));
    ASSERT_EQ(s.values.size(), static_cast<size_t>(c.values));

    OpenText effects(files.effects);
    const std::vector<FxEffect> read = ReadEffects(*effects.archive, faults);
    // The same fault list went through all three readers, so this covers the counts and the store
    // as well. The message is built just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Sparkle");
    EXPECT_TRUE(read[0].lit);
    EXPECT_EQ(read[0].importance, 5);
    ASSERT_EQ(read[0].definitions.size(), 1u);
    const FxDefinition& ps = read[0].definitions[0];
    EXPECT_FLOAT_EQ(ps.startTime, 0.5f);
    EXPECT_EQ(ps.textureName, "dust");
    EXPECT_EQ(ps.blendMode, 1);
    ASSERT_TRUE(ps.rate.interpolated);
    // The curve's indexes find its keys in the store.
    EXPECT_FLOAT_EQ(s.times[static_cast<size_t>(ps.rate.indexTs) + 1], 1.0f);
    // indexValues is where the curve's first value lies, here the rate of 40 at time 0. Its second
    // key's time was found above at indexTs + 1.
    EXPECT_FLOAT_EQ(s.values[static_cast<size_t>(ps.rate.indexValues)], 40.0f);
    // A fixed curve keeps its value in the store as well and is found by index in the same way.
    EXPECT_FLOAT_EQ(s.values[static_cast<size_t>(ps.velocity.indexValues)], 3.0f);
    ASSERT_EQ(ps.renderInfos.size(), 1u);
    EXPECT_EQ(ps.renderInfos[0].color.dims, 3);
    // Index + 1 is the second component of the first key, the 0.5 in (1, 0.5, 0), so the flat
    // order of the values is kept.
    EXPECT_FLOAT_EQ(s.values[static_cast<size_t>(ps.renderInfos[0].color.indexValues) + 1], 0.5f);
    ASSERT_EQ(ps.spawnedRenderInfos.size(), 1u);
    EXPECT_EQ(ps.spawnedRenderInfos[0].frameCount, 4);
    ASSERT_EQ(ps.movementInfos.size(), 1u);
    EXPECT_EQ(ps.movementInfos[0].type, kFxGravity);
    EXPECT_TRUE(read[1].definitions.empty());
}

// Changes the first match alone, so in a text of two equal effects the second stays whole. If
// nothing matches, the text comes back as it was, and a case built on it then fails for want of
// its fault.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The damage falls in two groups. A type that is unknown or out of place leaves both effects
// standing, with a fault. A bad list length, a bad key count or a cut gives no effects at all, not
// even the intact second one.
TEST(EffectFiles, DamagedEffectFilesGiveFaultsAndStop) {
    const std::string good = WriteEffectArchives({Sparkle(), Sparkle()}).effects;
    struct Case {
        const char* what;
        std::string text;
        // How many effects still come back, of the two written.
        size_t effects;
        bool faulted;
    };
    // The cut keeps a third of the text, which ends before the first of two equal effects is
    // complete. A text that does not start as an effect file gives an empty result and no fault.
    const Case cases[] = {
        {"unknown type", Replace(good, "\"ColorSize\"", "\"Sprinkles\""), 2, true},
        {"type not for a list", Replace(good, "\"ParticleSystem\"", "\"Interpolator\""), 2, true},
        {"list longer than its entries", Replace(good, "LIST_COUNT 1", "LIST_COUNT 99999999"), 0, true},
        {"negative list", Replace(good, "LIST_COUNT 1", "LIST_COUNT -4"), 0, true},
        {"too many keys", Replace(good, "KeyCount 2", "KeyCount 4000"), 0, true},
        {"cut short", good.substr(0, good.size() / 3), 0, true},
        {"not an effect file", "Something 1\n", 0, false},
    };
    for (const Case& c : cases) {
        OpenText file(c.text);
        FxFaults faults;
        const std::vector<FxEffect> read = ReadEffects(*file.archive, faults);
        EXPECT_EQ(read.size(), c.effects) << c.what;
        EXPECT_EQ(!faults.empty(), c.faulted) << c.what;
    }
}

// Unlike the effects, which may come back in part, the counts and the store are refused as a
// whole: the reader returns false and leaves at least one fault.
TEST(EffectFiles, DamagedCountsAndStoreAreRefused) {
    const EffectArchives files = WriteEffectArchives({Sparkle()});
    const struct {
        const char* what;
        std::string counts;
    } countCases[] = {
        {"negative", Replace(files.counts, "Int 4", "Int -4")},
        {"huge", Replace(files.counts, "Int 4", "Int 2000000000")},
        {"short", files.counts.substr(0, files.counts.size() / 2)},
        {"empty", ""},
    };
    // The huge count of 2000000000 still fits a 32-bit int, so reading the number is not what
    // stops it. The empty text shows that a file without any counts is a fault as well.
    for (const auto& c : countCases) {
        OpenText file(c.counts, "fx.ct");
        FxFaults faults;
        FxCounts counts;
        EXPECT_FALSE(ReadEffectCounts(*file.archive, counts, faults)) << c.what;
        EXPECT_FALSE(faults.empty()) << c.what;
    }
    // Sound counts for the store check, read from the undamaged text. The inner block ends that
    // file and its disc before the store's own is set up.
    FxCounts counts;
    FxFaults faults;
    {
        OpenText file(files.counts, "fx.ct");
        ASSERT_TRUE(ReadEffectCounts(*file.archive, counts, faults));
    }
    // One value too many is the smallest mismatch, and the store itself is undamaged, so the
    // refusal comes from comparing the two files.
    counts.values += 1;  // more than the store holds
    OpenText store(files.store, "fx.st");
    FxStore s;
    EXPECT_FALSE(ReadEffectStore(*store.archive, counts, s, faults));
    ASSERT_FALSE(faults.empty());
}

// The second record has an empty surface. It is still returned, so the size is 2, but it leaves
// one fault.
TEST(EffectFiles, StepEffectsReadBack) {
    // The fields in order are surface, step, snow footprint, leaving footprint and slow speed
    // factor, as the checks below read them.
    const std::string text = WriteStepEffects({{"GRASS", "LawnGrass", "", "Prints", 0.5f}, {"", "Dust", "", "", 1.0f}});
    OpenText file(text, "step.dat");
    FxFaults faults;
    const std::vector<StepEffectRecord> read = ReadStepEffects(*file.archive, faults);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].surface, "GRASS");
    EXPECT_EQ(read[0].step, "LawnGrass");
    EXPECT_EQ(read[0].snowFootprint, "");
    EXPECT_EQ(read[0].leavingFootprint, "Prints");
    EXPECT_FLOAT_EQ(read[0].slowSpeedMultiply, 0.5f);
    EXPECT_EQ(faults.size(), 1u);  // the block naming no surface
}

}  // namespace

namespace {

// An effect of the primitives beside particle systems: a light, a heat
// haze, a trail, a sound and a spawned child.
FxEffect Brazier() {
    FxEffect e;
    e.name = "Brazier";
    FxDefinition light;
    light.type = kFxLight;
    light.color = FxCurve::Fixed({1.0f, 0.5f, 0.0f});
    // The damaged cases find this number as "FloatValue 6.000000", so a new radius needs a new
    // search text there.
    light.radius = 6.0f;
    light.minimumDetail = 0.5f;
    FxDefinition haze;
    haze.type = kFxHeatHaze;
    haze.alpha = FxCurve::Keys(1, {0.0f, 1.0f}, {0.0f, 0.8f});
    haze.radius = 2.0f;
    haze.flag = true;
    FxDefinition trail;
    trail.type = kFxMotionBlur;
    trail.position = FxCurve::Fixed({0.0f, 0.0f, 1.0f});
    trail.interpolatedSteps = 3;
    // The 3 above and the 7 here are what the damaged cases search for as "Int 3" and "Int 7".
    // Another field written earlier with either number would take the damage instead.
    trail.trailLength = 7;
    trail.sampleInterval = 0.05f;
    trail.textureName = "blur";
    FxDefinition sound;
    sound.type = kFxPlaySound;
    sound.soundName = "crackle";
    sound.soundBank = "CampBank";
    sound.interval = -1.0f;
    sound.distanceCurve = 2;
    FxDefinition spawn;
    spawn.type = kFxSpawnEffect;
    spawn.position = FxCurve::Fixed({0.0f, 0.0f, 0.5f});
    spawn.restartPause = 1.5f;
    spawn.effectName = "Embers";
    // The tests pick the primitives by position, 0 for the light up to 4 for the spawn, and the
    // over-long bank name is put into number 3.
    e.definitions = {light, haze, trail, sound, spawn};
    return e;
}

}  // namespace

TEST(EffectFiles, PrimitivesReadBackFieldByField) {
    const EffectArchives files = WriteEffectArchives({Brazier()});
    OpenText effects(files.effects);
    FxFaults faults;
    const std::vector<FxEffect> read = ReadEffects(*effects.archive, faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].definitions.size(), 5u);
    const FxDefinition& light = read[0].definitions[0];
    EXPECT_EQ(light.type, kFxLight);
    EXPECT_EQ(light.color.values, (std::vector<float>{1.0f, 0.5f, 0.0f}));
    EXPECT_FLOAT_EQ(light.radius, 6.0f);
    EXPECT_FLOAT_EQ(light.minimumDetail, 0.5f);
    // Brazier sets the flag for the haze alone, so the light must read false and its neighbour
    // true.
    EXPECT_FALSE(light.flag);
    const FxDefinition& haze = read[0].definitions[1];
    EXPECT_TRUE(haze.alpha.interpolated);
    EXPECT_TRUE(haze.flag);
    const FxDefinition& trail = read[0].definitions[2];
    EXPECT_EQ(trail.interpolatedSteps, 3);
    EXPECT_EQ(trail.trailLength, 7);
    EXPECT_FLOAT_EQ(trail.sampleInterval, 0.05f);
    EXPECT_EQ(trail.textureName, "blur");
    const FxDefinition& sound = read[0].definitions[3];
    EXPECT_EQ(sound.soundName, "crackle");
    EXPECT_EQ(sound.soundBank, "CampBank");
    EXPECT_FLOAT_EQ(sound.interval, -1.0f);
    EXPECT_EQ(sound.distanceCurve, 2);
    const FxDefinition& spawn = read[0].definitions[4];
    EXPECT_EQ(spawn.effectName, "Embers");
    EXPECT_FLOAT_EQ(spawn.restartPause, 1.5f);
    EXPECT_FLOAT_EQ(spawn.position.values[2], 0.5f);
}

// A damaged primitive is skipped with a fault naming it; the effect and its
// other primitives stay.
TEST(EffectFiles, DamagedPrimitivesAreSkippedAndNamed) {
    const std::string good = WriteEffectArchives({Brazier()}).effects;
    // This damage goes in before writing rather than into the text: 51 characters, one more than
    // the reader's limit of 50. The writer lets it through, so the fault comes from reading.
    FxEffect longBank = Brazier();
    longBank.definitions[3].soundBank = std::string(51, 'b');
    struct Case {
        const char* what;
        std::string text;
        const char* fault;  // a part of the fault
    };
    // In the steps case 3 becomes 9 before 7 becomes 31, because "Int 31" also begins with "Int 3"
    // and could be hit by the other search. Its fault speaks of points and not of samples, so the
    // two limits are told apart. The last three cases spoil a label, which leaves the value in the
    // file but not under the name looked for.
    const Case cases[] = {
        {"a trail past its ring", Replace(good, "Int 7", "Int 40"), "40 samples"},
        {"no trail at all", Replace(good, "Int 7", "Int 0"), "0 samples"},
        {"steps beyond the drawn points", Replace(Replace(good, "Int 3", "Int 9"), "Int 7", "Int 31"), "128 points"},
        {"an over-long bank name", WriteEffectArchives({longBank}).effects, "longer than 50"},
        {"no sound name", Replace(good, "SoundName", "SoundNom"), "sound name"},
        {"no child name", Replace(good, "EffectName \"Embers\"", "Effect \"Embers\""), "effect name"},
        {"no light radius", Replace(good, "FloatValue 6.000000", "Float 6.000000"), "radius"},
    };
    for (const Case& c : cases) {
        OpenText file(c.text);
        FxFaults faults;
        const std::vector<FxEffect> read = ReadEffects(*file.archive, faults);
        ASSERT_EQ(read.size(), 1u) << c.what;
        // Four of the five primitives remain, and the single fault below shows that the reader
        // finds its place again after the bad one.
        EXPECT_EQ(read[0].definitions.size(), 4u) << c.what;
        ASSERT_EQ(faults.size(), 1u) << c.what;
        EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.what << ": " << faults[0];
        EXPECT_NE(faults[0].find("Brazier"), std::string::npos) << c.what;
    }
}
