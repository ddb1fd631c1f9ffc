/*
 * Turns text plans into the members of the cutscene archive and copies the camera flights to the
 * disc. ReadCutscenePlan parses a plan, GenerateSampleCutscenes adds the camera path found beside
 * it, and BuildCutsceneMembers makes the models, hierarchy, animations and descriptions. The
 * members of all readable plans are gathered in one list and written as one archive. The flights
 * take a separate path: each file is parsed as a check and then written unchanged.
 */
#include "writers/formats/CutsceneWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "formats/AnimFiles.h"
#include "formats/AnimGroup.h"
#include "formats/ArchiveDirectory.h"
#include "formats/CameraKeyFrameFile.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleHumanoid.h"

namespace formats {

namespace {

// The cycle repeated `times` times over one animation.
AnimClip RepeatedCycle(int cycle, int times) {
    AnimClip one = BuildHumanoidCycle(cycle);
    // One repeat or fewer needs no change to the clip.
    if (times <= 1) return one;
    AnimClip out = one;
    out.duration = one.duration * static_cast<float>(times);
    for (size_t j = 0; j < one.joints.size(); ++j) {
        std::vector<AnimKey>& keys = out.joints[j];
        keys.clear();
        for (int r = 0; r < times; ++r) {
            for (const AnimKey& k : one.joints[j]) {
                // Each repeat's first key meets the last one's end.
                if (r > 0 && k.time == 0.0f) continue;
                AnimKey copy = k;
                // Key times are fractions of the whole clip, so they shrink as repeats are added:
                // with four repeats, the key at 0.5 of the third (r = 2) lands at 2.5 / 4 = 0.625.
                copy.time = (static_cast<float>(r) + k.time) / static_cast<float>(times);
                keys.push_back(copy);
            }
        }
    }
    return out;
}

std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<NamedBytes> BuildCutsceneMembers(const CutscenePlan& plan) {
    const SampleHumanoid humanoid = BuildSampleHumanoid();
    // The cutscene's own copy of the humanoid's hierarchy: its animations are
    // the figures', in one group named after the cutscene.
    HxdHierarchy h = humanoid.hierarchy;
    // The sample's animations and groups are dropped, while its joints stay, since the clips added
    // below are built for those joints.
    h.animations.clear();
    h.groups.clear();
    h.weightSets.push_back({"Facial", 0.3f, std::vector<float>(h.joints.size(), 0.0f)});
    // The set starts with a zero for each joint, so the jaw and the head are the two that carry
    // weight.
    h.weightSets.back().weights[kHjJaw] = h.weightSets.back().weights[kHjHead] = 1.0f;
    std::vector<uint8_t> group;
    uint32_t groupSize = 0;
    auto addAnimation = [&](const std::string& name, int cycle, float seconds, const float* at) {
        const float once = BuildHumanoidCycle(cycle).duration;
        // Rounds to the nearest whole number of cycles, at least one: 4 seconds of a 1.5 second
        // cycle give 3 repeats, a clip of 4.5 seconds. A cycle of zero length is played once,
        // which also avoids the division.
        const int times = once > 0.0f ? std::max(1, static_cast<int>(seconds / once + 0.5f)) : 1;
        AnimClip clip = RepeatedCycle(cycle, times);
        // A cutscene's animations are in the scene's own space: the pelvis
        // carries the figure to its place, in full floats (the packed
        // schemes reach only some metres).
        clip.scheme = agr::kSchemeNoT;
        // The offset is added to each pelvis key, so the movement of the cycle itself is kept
        // around the new place.
        for (AnimKey& k : clip.joints[kHjPelvis]) {
            for (int c = 0; c < 3; ++c) k.t[c] += at[c];
        }
        const EncodedAnim e = EncodeAnim(clip);
        HxdAnimation a;
        a.name = name;
        a.length = once * static_cast<float>(times);
        a.blendTime = 0.0f;
        a.flags = e.flags;
        // Rounds up to a multiple of four: 10 becomes 12, and 12 stays 12.
        a.dataSize = (e.dataSize + 3u) & ~3u;
        a.transFirst = e.transFirst;
        a.transSecond = e.transSecond;
        a.rootLastKey = e.rootLastKey;
        a.otherLastKey = e.otherLastKey;
        groupSize += a.dataSize;
        h.animations.push_back(a);
        // Blocks are appended in the order of the entries in h.animations; adding to one without
        // the other would break that match.
        group.insert(group.end(), e.block.begin(), e.block.end());
    };
    for (const CutscenePlanObject& o : plan.objects) {
        addAnimation(plan.name + "/" + o.name, o.cycle, o.seconds, o.at);
        // The face plays the idle cycle at the same place. Its repeats are counted from the idle
        // cycle's length, so it can end at a different time from the body.
        if (o.facial) addAnimation(plan.name + "/F_" + o.name, kHumanoidIdle, o.seconds, o.at);
    }
    // Has to follow the loop, because groupSize is the sum over all the animations added there.
    h.groups.push_back({plan.name, groupSize, 0.0f});
    const std::string hierarchyBase = "MAINPED";
    const std::string ownHierarchy = plan.name + "_" + hierarchyBase + ".hxd";

    std::vector<NamedBytes> members;
    std::vector<CutFileContents::Chunk> models;
    for (const CutscenePlanObject& o : plan.objects) {
        MxdModel m = humanoid.model;
        m.name = "Cuts/Models/" + o.name;
        const std::vector<uint8_t> mxd = WriteMxd(m);
        members.push_back({o.name + ".mxd", mxd});
        // The same bytes serve twice: as a loose member and, for a binary plan, as a chunk inside
        // the ".CUT".
        models.push_back({o.name, mxd});
        if (o.winter) {
            // The winter model differs from the normal one in its name alone, and it is not added
            // to the ".CUT" chunks.
            m.name += "_W";
            members.push_back({o.name + "_W.mxd", WriteMxd(m)});
        }
    }
    std::vector<std::string> names;
    for (const CutscenePlanObject& o : plan.objects) {
        names.push_back(o.name);
        // The facial name comes straight after its figure's, the same order in which the
        // animations were added.
        if (o.facial) names.push_back("f_" + o.name);
    }
    // The binary form packs names, subtitles, hierarchy, models and camera path into one member;
    // the text form gives each its own. The hierarchy is serialised here, after its animations and
    // group are complete.
    if (plan.binary) {
        CutFileContents c;
        c.objects = names;
        if (!plan.subtitles.empty()) c.subtitles = WriteSubtitles(plan.subtitles);
        c.hierarchies = {{plan.name + "_" + hierarchyBase, WriteHxd(h)}};
        c.models = models;
        c.cameraPath = plan.cameraPath;
        std::string error;
        members.push_back({plan.name + ".CUT", WriteCutFile(c, &error)});
        if (!error.empty()) std::fprintf(stderr, "%s.CUT: %s\n", plan.name.c_str(), error.c_str());
    } else {
        members.push_back({ownHierarchy, WriteHxd(h)});
        members.push_back({plan.name + ".INF", TextBytes(WriteInfFile(names))});
        // Without subtitles or a camera path the member is left out, not written empty.
        if (!plan.subtitles.empty()) members.push_back({plan.name + ".SUB", TextBytes(WriteSubtitles(plan.subtitles))});
        if (!plan.cameraPath.empty()) members.push_back({plan.name + ".DAT", TextBytes(plan.cameraPath)});
    }
    // Both forms keep the animation data in a member of its own, named after the cutscene like the
    // group that describes it.
    members.push_back({plan.name + ".AGR", group});
    return members;
}

bool ReadCutscenePlan(const std::string& text, const char* file, CutscenePlan& plan, std::string& error) {
    // Clears what the caller passed in. After a failure the plan holds what was read up to the bad
    // line.
    plan = {};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Returns false so that a caller can set the message and leave in one statement.
    auto fail = [&](const char* why) {
        error = std::string(file) + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string word;
        // Blank lines and those whose first word starts with '#' are skipped, but they are counted
        // above, so messages give the true line number.
        if (!(words >> word) || word[0] == '#') continue;
        if (word == "cutscene") {
            if (!(words >> plan.name) || plan.name.size() > 16) return fail("a cutscene name of at most 16 characters");
        } else if (word == "object") {
            CutscenePlanObject o;
            std::string cycle;
            // The three fields are required and come in this order; the optional marks follow
            // them.
            if (!(words >> o.name >> cycle >> o.seconds) || o.name.size() > kMaxObjectName || o.seconds <= 0.0f) {
                return fail("object: name, cycle, seconds");
            }
            // Stays -1 when no cycle has the given name, which the test after the loop reports.
            o.cycle = -1;
            for (int c = 0; c < kHumanoidCycles; ++c) {
                if (cycle == HumanoidCycleName(c)) o.cycle = c;
            }
            if (o.cycle < 0) return fail("object: no such cycle");
            // Marks may come in any order, and "at" takes the three numbers after it: "at 1 0 2.5
            // winter" sets the place and the winter model.
            while (words >> word) {
                if (word == "facial") {
                    o.facial = true;
                } else if (word == "winter") {
                    o.winter = true;
                } else if (word == "at") {
                    if (!(words >> o.at[0] >> o.at[1] >> o.at[2])) return fail("object: at x y z");
                } else {
                    return fail("object: a mark other than facial, winter or at");
                }
            }
            plan.objects.push_back(o);
        } else if (word == "subtitle") {
            CutSubtitle s;
            std::string key;
            if (!(words >> s.start >> s.end >> key) || key.size() > kSubtitleKeyMax) {
                return fail("subtitle: start, end, key of at most 23 characters");
            }
            // Copies into the fixed array and always ends it with a zero.
            std::snprintf(s.key, sizeof s.key, "%s", key.c_str());
            plan.subtitles.push_back(s);
        } else if (word == "binary") {
            plan.binary = true;
        } else {
            return fail("unknown line");
        }
    }
    // The name is needed because it goes into the names of the members and of the group; the line
    // number reported is the last one read.
    if (plan.name.empty()) return fail("no cutscene line");
    return true;
}

}  // namespace formats

namespace tools {

bool GenerateSampleCutscenes(DiscBuild& build) {
    namespace fs = std::filesystem;
    const fs::path folder = build.Src().parent_path() / "cuts";
    std::vector<fs::path> plans;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".plan") plans.push_back(entry.path());
    }
    // Directory order is not stable; the archive must be.
    std::sort(plans.begin(), plans.end());
    std::vector<formats::NamedBytes> members;
    bool ok = true;
    for (const fs::path& p : plans) {
        std::ifstream in(p, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        formats::CutscenePlan plan;
        std::string error;
        if (!formats::ReadCutscenePlan(text, p.string().c_str(), plan, error)) {
            // A bad plan is reported and left out, and the others are still read, so one run shows
            // the faults of all plans.
            build.Error(error);
            ok = false;
            continue;
        }
        // The camera file is looked up by the name inside the plan, not by the plan's file name.
        // It is optional: without it the path stays empty.
        std::ifstream camera(folder / (plan.name + ".DAT"), std::ios::binary);
        if (camera) plan.cameraPath.assign(std::istreambuf_iterator<char>(camera), std::istreambuf_iterator<char>());
        for (formats::NamedBytes& m : formats::BuildCutsceneMembers(plan)) members.push_back(std::move(m));
    }
    // The write stands before "&& ok" so that the archive is written even when a plan failed; the
    // result is still false then.
    return build.WriteArchive(formats::kCutsDirectoryName, formats::kCutsImageName, formats::BuildDirImage(members)) &&
           ok;
}

bool GenerateSampleCameraFlights(DiscBuild& build) {
    namespace fs = std::filesystem;
    const fs::path folder = build.Src().parent_path() / "cuts" / "flights";
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".DAT") files.push_back(entry.path());
    // Sorted so that files are written and errors reported in the same order on each run.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const fs::path& p : files) {
        std::ifstream in(p, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        formats::CameraKeyFrameSet keys;
        std::string error;
        // Serves both as the name in the reader's messages and as the path on the disc.
        const std::string name = "Cuts/" + p.filename().string();
        // The parsed keys are not used further; the call is there to reject a file the reader
        // cannot take.
        if (!formats::ReadCameraKeyFrames(formats::SplitCameraKeyLines(text.data(), text.size()), name.c_str(), keys,
                                          &error)) {
            build.Error(p.string() + ": " + error);
            ok = false;
            continue;
        }
        // WriteFile comes first in the expression, so an earlier failure does not keep later files
        // from being written.
        ok = build.WriteFile(name, std::vector<uint8_t>(text.begin(), text.end())) && ok;
    }
    return ok;
}

}  // namespace tools
