// The world's prop pass over a full pool: 260 props, 60 of them in the
// sectors within 49 m of the camera, among those 10 doors that walking peds
// push open (each swings shut behind its ped) and 20 lockers; the rest of the
// near props stand on a tree of their own. Beside it, a plain loop that
// measures every prop's distance to the camera and advances the 60 near
// props' controllers. The world's pass (door pushes, the props' own steps,
// the swing shut and the lockers' markers) is meant to stay within twice the
// plain loop's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/render/scenegraph/NrBase.h"
#include "game/actiontree/Catalogues.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/Placeable.h"
#include "game/world/World.h"
#include "writers/actiontree/CatText.h"

namespace {

// Builds one Street, a small town kept in a function-local static, and times two loops over it.
// Construction starts the engine's systems, mounts three action trees under a root named Global,
// registers the models and places props and walkers; ready turns true only when that has gone
// through, and both benchmarks skip otherwise. WorldPropPass moves the walkers, then runs the
// world's process, while PlainPropLoop goes straight through the same prop list. Since they share
// the street, prop state left by one run carries into the next.
constexpr int kProps = 260;
constexpr int kNear = 60;
constexpr int kDoors = 10;
constexpr int kLockers = 20;
constexpr int kFrames = 300;
constexpr int kDoorModel = 9811;
constexpr int kLockerModel = 9812;
constexpr int kStandModel = 9813;
constexpr int kWalkerModel = 9814;

// One pair of corners sets the bounding box, the sphere and the single collision box. The sphere's
// radius is half the diagonal: the door's 1.2 by 0.1 by 2.5 m box has a diagonal of about 2.77 m,
// so the radius is about 1.39 m.
CColModel* Box(const CVector& lo, const CVector& hi) {
    auto* model = new CColModel();
    model->m_boundingBox.Set(lo, hi);
    model->m_boundingSphere.Set((hi - lo).Magnitude() * 0.5f, (lo + hi) * 0.5f);
    model->m_pColData = new CColData();
    CColData& d = *model->m_pColData;
    d.m_pBoxes = static_cast<CColBox*>(CColData::AllocArray(1, sizeof(CColBox)));
    d.m_pBoxes[0].Set(lo, hi, 12, 0);
    d.m_numBoxes = 1;
    model->m_hasVolumes = 1;
    return model;
}

std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The engine is handed the addresses of root, drawn and the two butes, so a Street must stay at
// one address while the engine runs. doors[i] and walkers[i] form a pair.
struct Street {
    ActionNodeBank root;
    std::vector<std::unique_ptr<ActionNodeBankWithCompressedData>> trees;
    PropButes doorButes, lockerButes;
    NrBase drawn;
    std::vector<CPropAnim*> props;  // the near ones first: doors, lockers, the others
    std::vector<CPropAnim*> doors;
    std::vector<CEntity*> walkers;
    bool ready = false;

    // Compiles the text to an image in memory, then expands that into a tree under root. If either
    // step fails, root and trees are left untouched. trees owns the node; root's plain pointer
    // survives the move because the node itself stays where it is on the heap.
    bool Mount(const char* source, const char* name) {
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(ReadText(source), &image, &error)) return false;
        std::unique_ptr<ActionNodeBankWithCompressedData> tree(
            CompressedActionTree::decompress(image.data(), image.size(), name, &error));
        if (!tree) return false;
        root.AddChildActionNode(tree.get());
        tree->SetParent(&root);
        trees.push_back(std::move(tree));
        return true;
    }

    // The tree is looked up by path, so its file must be mounted before this is called. props
    // grows in call order, which is what keeps the near ones in front.
    CPropAnim* Stand(int model, const CVector& at, const char* treeRoot, uint32_t hash) {
        auto* prop = new CPropAnim;
        if (prop == nullptr) return nullptr;
        prop->SetModelIndexNoCreate(model);
        prop->SetPosition(at);
        prop->m_nHashID = hash;
        prop->m_pQvlObject = &drawn;
        CWorld::Add(prop);
        prop->PostConstructor(model, nullptr);
        prop->SetActionTree(ActionNode::Find(treeRoot, nullptr), -1);
        props.push_back(prop);
        return prop;
    }

    Street() {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        GlobalNameInit();
        CPools::Initialise();
        CPlaceable::InitMatrixArray();
        CWorld::Initialise();
        CModelInfo::Initialise();
        SetCameraService(&TheCameraService());
        Doors::Init();
        root.m_Name.SetString("Global");
        ActionNode::m_Root = &root;
        // Stops at the first tree that fails to mount, with ready still false and no prop placed.
        if (!Mount(MARROWFEN_SOURCE_DIR "/data/act/Door.txt", "Door.cat") ||
            !Mount(MARROWFEN_SOURCE_DIR "/data/act/Locker.txt", "Locker.cat") ||
            !Mount(MARROWFEN_SOURCE_DIR "/data/act/Letterbox.txt", "Letterbox.cat"))
            return;
        doorButes.m_nClassName = GlobalName::DOOR;
        lockerButes.m_nClassName = GlobalName::LOCKER;
        CModelInfo::AddPAnimModel(kDoorModel, "bench_door")->SetColModel(*Box({0, -0.05f, 0}, {1.2f, 0.05f, 2.5f}), true);
        CModelInfo::GetPAnimModelInfo(kDoorModel)->m_pPropButes = &doorButes;
        CModelInfo::AddPAnimModel(kLockerModel, "bench_locker")
            ->SetColModel(*Box({-0.25f, -0.25f, 0}, {0.25f, 0.25f, 1.8f}), true);
        CModelInfo::GetPAnimModelInfo(kLockerModel)->m_pPropButes = &lockerButes;
        CModelInfo::AddPAnimModel(kStandModel, "bench_stand")
            ->SetColModel(*Box({-0.3f, -0.3f, 0}, {0.3f, 0.3f, 1.5f}), true);
        CModelInfo::AddSimpleModel(kWalkerModel, "bench_walker")
            ->SetColModel(*Box({-0.3f, -0.3f, 0}, {0.3f, 0.3f, 1.8f}), true);
        // The camera stands at the origin: the near props on a street
        // round it, the others in a far quarter of the town.
        uint32_t hash = 0xB0000000u;
        // Doors run from x = -30 to 24 on y = 10, the farthest about 31.6 m from the origin. The
        // first hash is 0xB0000001, and the count carries on through the later loops, so no two
        // props share one.
        for (int i = 0; i < kDoors; ++i) {
            CPropAnim* door = Stand(kDoorModel, CVector(-30.0f + 6.0f * float(i), 10.0f, 0.0f), "/Global/Door/", ++hash);
            if (door == nullptr) return;
            doors.push_back(door);
            auto* walker = new CBuilding();
            walker->SetModelIndexNoCreate(kWalkerModel);
            walker->SetPosition(door->GetPosition() + CVector(0.6f, -3.0f, 0.0f));
            CWorld::Add(walker);
            walkers.push_back(walker);
        }
        for (int i = 0; i < kLockers; ++i)
            if (Stand(kLockerModel, CVector(-20.0f + 0.6f * float(i), -12.0f, 0.0f), "/Global/Locker/", ++hash) == nullptr)
                return;
        // Thirty stands from x = -35 to 31.7; the farthest is about 43 m away, inside the 49 m.
        for (int i = kDoors + kLockers; i < kNear; ++i)
            if (Stand(kStandModel, CVector(-35.0f + 2.3f * float(i - kDoors - kLockers), 25.0f, 0.0f),
                      "/Global/Letterbox/", ++hash) == nullptr)
                return;
        // Rows of 40, 3 m apart: i = 80 stands at (400, 406), the nearest of them at about 570 m.
        for (int i = kNear; i < kProps; ++i)
            if (Stand(kStandModel, CVector(400.0f + 3.0f * float(i % 40), 400.0f + 3.0f * float(i / 40), 0.0f),
                      "/Global/Letterbox/", ++hash) == nullptr)
                return;
        ready = true;
    }

    // Each walker crosses its door's line and back, 6 m every 90 frames, and
    // leans on the door while within reach, as a ped's path does.
    void Walk(int frame) {
        // phase climbs from 0 towards 2 over 180 frames and along folds it back: frame 45 gives
        // 0.5, on the door's line, frame 90 gives 1, and frame 135 gives 0.5 again.
        const float phase = float(frame % 180) / 90.0f;
        const float along = phase < 1.0f ? phase : 2.0f - phase;
        for (int i = 0; i < kDoors; ++i) {
            CEntity* walker = walkers[size_t(i)];
            walker->SetPosition(doors[size_t(i)]->GetPosition() + CVector(0.6f, -3.0f + 6.0f * along, 0.0f));
            // The walker keeps 0.6 m to the side, so a reach of 1.6 m covers about 1.48 m either
            // way along its path. At 1/15 m a frame, that is frames 23 to 67 of the first
            // crossing.
            if ((walker->GetPosition() - doors[size_t(i)]->GetPosition()).Magnitude() < 1.6f)
                Doors::GetInstance().AddParaDoor(walker, doors[size_t(i)]);
        }
    }
};

// Built on first use and not deleted, so pointers the engine holds into it stay valid through
// exit. A failed build is kept too, not retried.
Street& TheStreet() {
    static Street* s_Street = new Street;
    return *s_Street;
}

void WorldPropPass(benchmark::State& state) {
    Street& street = TheStreet();
    if (!street.ready) {
        state.SkipWithError("the street did not stand");
        return;
    }
    // Runs on across iterations: 300 is no multiple of 180, so the second iteration starts at
    // frame 120 of the walk.
    int frame = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f, ++frame) {
            street.Walk(frame);
            CWorld::Process();
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(WorldPropPass)->Unit(benchmark::kMillisecond);

void PlainPropLoop(benchmark::State& state) {
    Street& street = TheStreet();
    if (!street.ready) {
        state.SkipWithError("the street did not stand");
        return;
    }
    const CVector camera(0.0f, 0.0f, 0.0f);
    const float seconds = CTimer::ms_fTimeStep / 50.0f;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            int near = 0;
            for (CPropAnim* prop : street.props) {
                const CVector d = prop->GetPosition() - camera;
                // Horizontal distance; a prop exactly at the range is left out.
                if (std::sqrt(d.x * d.x + d.y * d.y) >= CPropAnim::kPropPassRange) continue;
                prop->PreActionTreeUsage();
                prop->m_ActionController.Update(seconds);
                ++near;
            }
            benchmark::DoNotOptimize(near);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(PlainPropLoop)->Unit(benchmark::kMillisecond);

}  // namespace
