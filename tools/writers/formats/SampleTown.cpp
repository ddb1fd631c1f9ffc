/*
 * Holds the one town plan of the process and turns it into the files the disc needs.
 * SampleTownPlan reads the default plan on first use unless UseSampleTownPlan named another, and
 * Built makes the models from it once. The other functions derive archive members, model info,
 * slot records, collision, trigger files and counts from these two. Models and plan entries are
 * matched by position, so the list of built models must be dropped whenever the plan is replaced.
 */
#include "writers/formats/SampleTown.h"
#include "writers/formats/SampleTownPaths.h"

#include <algorithm>
#include <cstdio>

#include "formats/ColModelFile.h"
#include "formats/PlacementFile.h"
#include "writers/formats/SampleSky.h"
#include "writers/formats/SampleTownPOIs.h"
#include "writers/formats/SampleTownPickups.h"
#include "writers/formats/TownTextures.h"
#include "writers/formats/TownPropRigs.h"
#include "writers/formats/TownWalkable.h"

namespace formats {

namespace {

struct LoadedTown {
    // Set once a plan has been taken or the default one tried, even if that failed.
    bool read = false;
    TownPlan plan;
    std::vector<TownModel> built;  // in plan order, made on first use
};

// A function-local static is made on first call, so the state is ready whichever function asks
// first.
LoadedTown& SampleTownState() {
    static LoadedTown town;
    return town;
}

const std::vector<TownModel>& Built() {
    LoadedTown& town = SampleTownState();
    const TownPlan& plan = SampleTownPlan();
    // The count is the only sign that the models are current. A new plan with as many models would
    // pass the test, which is why UseSampleTownPlan clears the list.
    if (town.built.size() != plan.models.size()) {
        town.built.clear();
        // Each entry adds one model whichever branch made it, so built[i] belongs to
        // plan.models[i]. A building index decides first, then the names; what no name claims is
        // made as a prop.
        for (const TownModelEntry& e : plan.models) {
            TownModel model;
            if (e.building >= 0) {
                model = BuildTownBuilding(plan.buildings[static_cast<size_t>(e.building)]);
            } else if (e.name.rfind("town_tile_", 0) == 0) {
                for (TownTileKind k : {TownTileKind::Road, TownTileKind::Crossing, TownTileKind::Paving,
                                       TownTileKind::Grass, TownTileKind::Pond})
                    if (e.name == TownTileModel(k)) model = BuildTownTile(k);
            } else if (e.name == kTownWalk || e.name == kTownWalkNorthEast) {
                model = BuildTownWalkModel(plan, e.name);
            } else if (e.name == kTownHallWalk) {
                model = BuildTownHallWalkModel();
            } else if (e.name == kTownCourtWalk) {
                model = BuildTownCourtWalkModel(plan);
            } else {
                model = BuildTownProp(e.name);
            }
            town.built.push_back(std::move(model));
        }
    }
    return town.built;
}

}  // namespace

bool UseSampleTownPlan(const std::string& path, std::string& error) {
    // Read into a local, so a refused file leaves the present town as it was. After a success,
    // pointers from FindTownModel and references to built models are no longer valid.
    TownPlan plan;
    if (!ReadTownPlanFile(path, plan, error)) return false;
    LoadedTown& town = SampleTownState();
    town.plan = std::move(plan);
    town.built.clear();
    town.read = true;
    return true;
}

void DropSampleTownPopulation() {
    LoadedTown& town = SampleTownState();
    // Called for its effect: it loads the default plan if none is there yet. Otherwise the first
    // later use would read the plan and bring the population back.
    SampleTownPlan();
    for (TownDatSource& f : town.plan.datFiles)
        for (DatTriggerGroup& group : f.dat.groups)
            for (DatTrigger& trigger : group.triggers) {
                trigger.population = false;
                trigger.populationPeriods = {};
            }
}

const TownPlan& SampleTownPlan() {
    LoadedTown& town = SampleTownState();
    if (!town.read) {
        // The tests and tools that name no plan use the source tree's; a
        // refused one leaves the town empty, said once.
        town.read = true;
        std::string error;
        if (!ReadTownPlanFile(MARROWFEN_TOWN_PLAN, town.plan, error)) std::fprintf(stderr, "%s\n", error.c_str());
    }
    return town.plan;
}

// The pointer leads into the shared plan and is null for an unknown name.
const TownModelEntry* FindTownModel(const std::string& name) {
    for (const TownModelEntry& e : SampleTownPlan().models)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<NamedBytes> SampleTownArchiveMembers() {
    const TownPlan& plan = SampleTownPlan();
    const std::vector<TownModel>& built = Built();
    std::vector<NamedBytes> members;
    // Each dictionary, then the models that use it.
    std::vector<std::string> txds;
    // Dictionaries are listed in the order of first use. For models A, B, C with dictionaries t1,
    // t2, t1 the members are t1.txd, A.dff, C.dff, t2.txd, B.dff.
    for (const TownModelEntry& e : plan.models)
        if (std::find(txds.begin(), txds.end(), e.txd) == txds.end()) txds.push_back(e.txd);
    for (const std::string& txd : txds) {
        // The dictionary holds what its models use, no more.
        std::vector<std::string> textures;
        for (size_t i = 0; i < plan.models.size(); ++i) {
            if (plan.models[i].txd != txd) continue;
            for (const std::string& t : TownModelTextures(built[i]))
                if (std::find(textures.begin(), textures.end(), t) == textures.end()) textures.push_back(t);
        }
        members.push_back({txd + ".txd", TownDictionary(textures)});
        for (size_t i = 0; i < plan.models.size(); ++i)
            if (plan.models[i].txd == txd) members.push_back({plan.models[i].name + ".dff", WriteModel({built[i].clump})});
    }
    for (auto& [name, bytes] : SampleTownCollisionFiles()) members.push_back({name + ".col", std::move(bytes)});
    // Every slot gives one ".ipb" member in plan order, even when nothing is placed in it.
    // Instances, rails, camera paths and occluders all pick their slot by its index in
    // `plan.slots`.
    for (size_t s = 0; s < plan.slots.size(); ++s) {
        std::vector<PlacedObject> placed;
        for (const TownInstance& in : plan.instances) {
            if (in.slot != static_cast<int>(s)) continue;
            PlacedObject o;
            o.model = in.model;
            o.area = static_cast<float>(plan.slots[s].area);
            for (int k = 0; k < 3; ++k) o.pos[k] = in.pos[static_cast<size_t>(k)];
            for (int k = 0; k < 4; ++k) o.rotation[k] = in.rotation[static_cast<size_t>(k)];
            placed.push_back(o);
        }
        PlacementBuilder b;
        // The instance and occlusion sections are added only when the slot has something for them.
        if (!placed.empty()) b.Instances(placed);
        for (const TownRail& rail : plan.rails)
            if (rail.slot == static_cast<int>(s)) b.Rails(rail.name, static_cast<uint32_t>(plan.slots[s].area), rail.xyz);
        for (const TownRail& path : plan.cameraPaths)
            if (path.slot == static_cast<int>(s)) b.Paths(path.name, path.xyz);
        std::vector<std::vector<float>> volumes;
        for (const TownOccluder& o : plan.occluders)
            if (o.slot == static_cast<int>(s))
                volumes.push_back({o.pos[0], o.pos[1], o.pos[2], o.width, o.length, o.height, o.heading});
        if (!volumes.empty()) b.Occlusion(volumes);
        members.push_back({plan.slots[s].name + ".ipb", b.Build()});
    }
    return members;
}

std::vector<uint8_t> SampleTownModelInfo() {
    const int32_t noUv[3] = {0, 0, 0};
    std::vector<Fields> objects, props;
    // -1 means none seen yet. The ends come from plan order, not from comparing numbers: objects
    // 10 and 12 around an animated 11 give the ranges 10 to 12 and 11 to 11.
    int32_t first = -1, last = -1, firstProp = -1, lastProp = -1, lampModel = -1;
    for (const TownModelEntry& e : SampleTownPlan().models) {
        // Looked up before the animated branch leaves the loop pass, so the lamp is found in
        // either group. Without a lamp the -1 goes on to AppendTownLampLights.
        if (e.name == "town_lamp") lampModel = e.index;
        if (e.animated) {
            props.push_back(PAnimEntry(e.index, e.name, e.txd, TownPropAnimDirectory(e.name), "null", 0, 0, 1));
            if (firstProp < 0) firstProp = e.index;
            lastProp = e.index;
            continue;
        }
        objects.push_back(ObjectEntry(1, e.index, e.name, e.txd, e.drawDistance, 0x2 | 0x80, 255, noUv));
        if (first < 0) first = e.index;
        last = e.index;
    }
    ModelInfoMember member;
    member.Record(formats::modelinfo::kObjects, objects, first, last);
    AppendTownLampLights(member, lampModel);
    if (!props.empty()) member.Record(formats::modelinfo::kPropAnims, props, firstProp, lastProp);
    // Rails and beams are props of the one invisible rail model.
    if (!SampleTownPlan().rails.empty())
        member.Record(formats::modelinfo::kPropAnims,
                      {PAnimEntry(kTownRailModel, "town_rail", "town_common", "null", "null", 0, 0, 0)}, kTownRailModel,
                      kTownRailModel);
    return member.Build();
}

std::vector<IplSlotRecord> SampleTownIplRecords() {
    std::vector<IplSlotRecord> records;
    for (const TownSlot& s : SampleTownPlan().slots) {
        IplSlotRecord r;
        r.name = s.name;
        for (size_t k = 0; k < 4; ++k) r.bounds[k] = s.bounds[k];
        r.area = s.area;
        records.push_back(r);
    }
    return records;
}

int SampleTownBuildingsInSlot(int slot) {
    // Models without an object-data record and not animated are placed
    // as buildings.
    const TownPlan& plan = SampleTownPlan();
    int n = 0;
    for (const TownInstance& in : plan.instances) {
        if (in.slot != slot) continue;
        // Model numbers run on from `firstModel` in plan order: with 5000 as the first, 5003 is
        // entry 3. An instance must therefore name one of the plan's own models.
        const TownModelEntry& e = plan.models[static_cast<size_t>(in.model - plan.firstModel)];
        if (!e.object && !e.animated) ++n;
    }
    return n;
}

// One file per collision slot, its models in plan order. The names carry no extension;
// SampleTownArchiveMembers adds ".col".
std::vector<std::pair<std::string, std::vector<uint8_t>>> SampleTownCollisionFiles() {
    const TownPlan& plan = SampleTownPlan();
    const std::vector<TownModel>& built = Built();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const TownColSlot& slot : plan.colSlots) {
        ColFileBuilder file;
        for (size_t i = 0; i < plan.models.size(); ++i)
            if (plan.models[i].colSlot == slot.name) file.Add(built[i].collision, {ColTag::Col3, 4, 1});
        files.emplace_back(slot.name, file.Build());
    }
    return files;
}

// Gives the file as the plan holds it, without the paths, points and pickups that
// SampleTownDatFiles adds; empty if the plan has no "town.dat".
DatFile SampleTownDat() {
    for (const TownDatSource& f : SampleTownPlan().datFiles)
        if (f.name == "town.dat") return f.dat;
    return {};
}

std::vector<std::pair<std::string, std::string>> SampleTownDatFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    for (const TownDatSource& f : SampleTownPlan().datFiles) {
        // The additions go into a separate DatFile, so the plan stays as read and a second call
        // does not add them twice.
        DatFile dat = WithSampleTownPaths(f.name, f.dat);
        AddSampleTownPOIs(f.name, dat);
        AddSampleTownPickups(f.name, dat);
        files.emplace_back(f.name, BuildDatText(dat));
    }
    return files;
}

std::vector<std::string> SampleTownObjectModels() {
    std::vector<std::string> models;
    for (const TownModelEntry& e : SampleTownPlan().models)
        if (e.object) models.push_back(e.name);
    return models;
}

TownStats SampleTownStats() {
    const TownPlan& plan = SampleTownPlan();
    const std::vector<TownModel>& built = Built();
    TownStats s;
    s.instances = plan.instances.size();
    s.buildings = plan.buildings.size();
    s.models = plan.models.size();
    // Counted per placed instance: a model of 12 triangles placed three times adds 36.
    for (const TownInstance& in : plan.instances) s.triangles += built[size_t(in.model - plan.firstModel)].triangles;
    return s;
}

}  // namespace formats
