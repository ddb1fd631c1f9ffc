// The spray tags' frame: Tagging::Update and Render with 40 tag, TV and
// sign props near the camera and 16 tag pictures resident, beside a plain
// loop drawing the same textured quads through the immediate drawing.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Bench2dScreen.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/TexDictionary.h"
#include "game/actiontree/Catalogues.h"
#include "game/core/AnimModelRegistry.h"
#include "game/core/CameraService.h"
#include "game/core/ModelIndices.h"
#include "game/core/TagServices.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/Beams.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Tagging.h"
#include "support/ModelInfoTestSupport.h"
#include "support/TreeText.h"
#include "support/WorldTestSupport.h"

namespace {

// The three ids must stay consecutive and in this order: Stand registers kTagModel + i against
// entry i of its class name list, so 9742 gets the TV class and 9743 the sign class.
constexpr int kTagModel = 9741, kTvModel = 9742, kSignModel = 9743;
// The props are made in this order from one running index: 0 to 33 are tags, 34 to 37 TVs, 38 and
// 39 signs.
constexpr int kTags = 34, kTvs = 4, kSigns = 2;
constexpr int kPictures = 16;

class Sockets : public IAnimModelRegistry {
protected:
    // The same answer for every model and socket: joint 0, and a point one unit above the model's
    // origin. BM_PlainQuads adds the same offset by hand, so a change here must be made there too,
    // or the two benchmarks draw in different places.
    bool SocketPose(const AM_Model*, uint32_t, int* joint, CQuaternion* rotation, CVector* translation) override {
        *joint = 0;
        *rotation = CQuaternion();
        *translation = CVector(0.0f, 0.0f, 1.0f);
        return true;
    }
};

class BenchTagTrack : public ITagTrack {
public:
    int8_t GetTag() const override { return tag; }
    void SetTag(int8_t entry) override { tag = entry; }
    uint32_t GetActualTXDName() const override { return txd; }
    void SetActualTXDName(uint32_t hash) override { txd = hash; }
    CRGBA GetColor() const override { return CRGBA(200, 120, 60, 255); }
    int GetDrawStyle() const override { return 1; }
    // Stand fills in only txd, so a track begins at -1 here and moves on through SetTag.
    int8_t tag = -1;
    uint32_t txd = 0;
};

// FindTrack hands out pointers into this map. Map nodes keep their address when others are
// inserted, so a pointer stays good while Stand adds more props; a vector would not give that.
std::map<CPropAnim*, BenchTagTrack>& Tracks() {
    static std::map<CPropAnim*, BenchTagTrack> tracks;
    return tracks;
}
// Looks up without inserting. Only the tag props have a track, so a TV or a sign gets null and
// leaves no empty entry behind.
ITagTrack* FindTrack(CPropAnim* prop) {
    auto it = Tracks().find(prop);
    return it != Tracks().end() ? &it->second : nullptr;
}

// The textures of the 16 pictures.
std::vector<CTexture*> g_pictures;
// Filled once by Stand and shared by both benchmarks. The order matters to BM_PlainQuads, which
// picks each quad's picture by its place in the list.
std::vector<CPropAnim*> g_props;

// Both benchmarks call this, and the benchmark library may run each function several times while
// it settles on an iteration count. The screen is therefore opened on every call, while the world,
// tree, models and props are built on the first call only; a second build would register the same
// models and slots again.
void Stand() {
    static bool done = false;
    bool open = false;
    BenchOpen2dScreen(open);
    if (done) return;
    done = true;
    InstallActionTreeCatalogues();
    ActionTreeNamePath::InitStatic();
    ::Track::Init();
    Condition::Init();
    GlobalNameInit();
    test_world::StartPoolsAndWorld();
    CModelInfo::Initialise();
    CTxdStore::Initialise();
    // Static, because the registry is given its address and the frames that ask for sockets run
    // after Stand has returned.
    static Sockets sockets;
    SetAnimModelRegistry(&sockets);
    Tagging::SetTagTrackFinder(&FindTrack);
    // The root must carry the name Global and be set as m_Root before the props are made, since
    // their nodes are looked up by paths that begin with /Global/.
    static ActionNodeBank root;
    root.m_Name.SetString("Global");
    ActionNode::m_Root = &root;
    std::string error;
    static std::unique_ptr<ActionNodeBankWithCompressedData> tree = test_trees::CompileTreeText(
        "track hold Print s32 8 1 text 28 \"tag\"\nbank TagSpot {\n leaf Idle play hold\n leaf Tagged play hold\n"
        " leaf PlayShow play hold\n}\n",
        "TagSpot", &error);
    if (!tree) {
        std::fprintf(stderr, "bench_tagging: %s\n", error.c_str());
        std::abort();
    }
    // Links the compiled bank in both directions, down from the root and up to it, so that
    // /Global/TagSpot/Tagged leads to a leaf.
    root.AddChildActionNode(tree.get());
    tree->SetParent(&root);

    MI_TAGTV = kTvModel;
    MI_2DSIGN = kSignModel;
    // Static for the same reason as the sockets: each model info keeps a pointer to its entry.
    static PropButes butes[3];
    const ActionTreeName types[3] = {GlobalName::TagLocation, GlobalName::TVScreen, GlobalName::Sign2D};
    static int animModel = 0;
    for (int i = 0; i < 3; ++i) {
        AddTestModel(kTagModel + i, "tag_bench", MODELINFO_PANIM);
        CPAnimModelInfo* mi = CModelInfo::GetPAnimModelInfo(kTagModel + i);
        butes[i].m_nClassName = types[i];
        mi->m_pPropButes = &butes[i];
        mi->m_bProxy = 1;
        mi->m_pAnimModel = reinterpret_cast<AM_Model*>(&animModel);
    }
    // A 16x16 picture, its alpha rising across it as a sprayed tag's does.
    formats::TplPicture picture;
    picture.width = picture.height = 16;
    // Rows run outermost, so the pixels are appended row by row. The low byte is 16 per column
    // plus the row: x 3, y 5 gives 53, and the last pixel gives 255, so it never carries into the
    // colour bytes above it.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) picture.rgba.push_back(0xE0C0A000u | uint32_t(x * 16 + y));
    const std::vector<uint8_t> image = formats::WriteTplImage(picture);
    // Builds one named texture from the shared image. Copied is asked for because the image is a
    // local of Stand, while the textures are drawn long after it returns. Name, size and data are
    // set before InitTexObj, which comes last.
    const auto made = [&](const std::string& name) {
        auto* texture = new CTexture();
        texture->SetName(name.c_str());
        texture->SetPixelDataSize(uint32_t(image.size()));
        texture->SetPixelData(const_cast<uint8_t*>(image.data()), CTexture::PixelDataOwnership::Copied);
        InitTexObj(texture, nullptr);
        return texture;
    };
    std::vector<uint32_t> hashes;
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "BenchTag" + std::to_string(i);
        const int slot = CTxdStore::AddTxdSlot(name.c_str());
        CTexDictionary* dict = CTexDictionary::Create();
        CTexture* texture = made(name);
        dict->AddTexture(texture);
        CTxdStore::SetDictionary(slot, dict);
        g_pictures.push_back(texture);
        // Entry i belongs to picture i. A tag's track carries this hash as its txd, which is what
        // ties the prop to its picture.
        hashes.push_back(CTxdStore::GetHashName(slot));
    }
    // This texture is not put into g_pictures, so the plain loop never draws it.
    const int frames = CTxdStore::AddTxdSlot("TestC0");
    CTexDictionary* clip = CTexDictionary::Create();
    clip->AddTexture(made("TestC0_00"));
    CTxdStore::SetDictionary(frames, clip);

    g_Tagging.Init();
    g_Tagging.m_TVsOn = 1;
    const CVector camera = CameraService().Position();
    for (int i = 0; i < kTags + kTvs + kSigns; ++i) {
        const int model = i < kTags ? kTagModel : i < kTags + kTvs ? kTvModel : kSignModel;
        auto* prop = new CPropAnim(model, nullptr);
        prop->SetModelIndexNoCreate(model);
        // A grid eight wide, set out from the camera: x runs from -4 to 3 and y from 8 to 12. Prop
        // 19 falls in column 3 of row 2, at x -1 and y 10.
        prop->SetPosition(camera + CVector(float(i % 8) - 4.0f, 8.0f + float(i / 8), 0.0f));
        prop->SetActionTree(ActionNode::Find("/Global/TagSpot/", nullptr), -1);
        if (model == kTagModel) {
            prop->PlayNode("/Global/TagSpot/Tagged");
            // Steps through 0, 0.25, 0.5, 0.75 and 1, so the frame holds tags at five stages of
            // progress.
            prop->m_fProgress = float(i % 5) / 4.0f;
            // The subscript creates the track on first use. With 34 tags over 16 pictures, tag 16
            // shares picture 0 with tag 0; pictures 0 and 1 serve three tags each, the others two.
            Tracks()[prop].txd = hashes[size_t(i % kPictures)];
        }
        g_props.push_back(prop);
    }
    // Two frames: every picture has its entry and its texture.
    for (int i = 0; i < 3; ++i) {
        for (CPropAnim* p : g_props) g_Tagging.TagNeedsRendering(p);
        Tagging::Render(false);
        Tagging::Update();
    }
}

void BM_TaggingFrame(benchmark::State& state) {
    Stand();
    CTimer::ms_fTimeStep = 1.0f;
    // The batch count is a running total, so the value after Stand is taken as the start; this
    // leaves the warm-up frames out. 3,800 batches over 100 iterations would report 38 a frame.
    const uint32_t before = NrRenderer::ms_uBatchesSent;
    for (auto _ : state) {
        // Emptied each frame so that the signs' beams do not pile up over the iterations.
        Beams::beamCount = 0;
        // Every prop is announced afresh each frame, before Update and Render run.
        for (CPropAnim* p : g_props) g_Tagging.TagNeedsRendering(p);
        Tagging::Update();
        Tagging::Render(false);
    }
    GXFlush();
    state.counters["quads"] = double(NrRenderer::ms_uBatchesSent - before) / double(state.iterations());
}
BENCHMARK(BM_TaggingFrame);

// The same quads drawn directly: each tag's and each TV's textured quad at
// its socket and size, one colour each (the signs draw a beam, no quad).
void BM_PlainQuads(benchmark::State& state) {
    Stand();
    struct Quad {
        CVector at;
        float halfWidth, halfHeight;
    };
    std::vector<Quad> quads;
    for (CPropAnim* p : g_props) {
        // The socket offset is the one Sockets::SocketPose gives.
        const CVector socket = p->GetPosition() + CVector(0.0f, 0.0f, 1.0f);
        if (p->m_nModelIndex == kTagModel) quads.push_back({socket, 4.0f, 2.0f});
        if (p->m_nModelIndex == kTvModel) quads.push_back({socket + CVector(-0.025f, 0.185f, 0.8f), 0.425f, 0.4f});
    }
    // Fixed axes: every quad stands upright across the y direction, along which the props are set
    // out from the camera.
    const CVector right(1.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    for (auto _ : state) {
        // The tags come first in the list, so quad i takes the same picture as tag i's track. The
        // TVs run on from there and draw tag pictures too: quad 34 takes picture 2.
        for (size_t i = 0; i < quads.size(); ++i) {
            const CVector& p = quads[i].at;
            const CVector r = right * quads[i].halfWidth, u = up * quads[i].halfHeight;
            // The primitive type is shared renderer state. It is switched to quads for this one
            // draw and put back to triangles after it, so later drawing does not inherit it.
            NrRenderer::ms_im.m_ePrimType = QVLPRIM_QUADLIST;
            NrRenderer::DrawPrimitive3dBegin(g_pictures[i % g_pictures.size()], nullptr, 0);
            // The corners go round the edge, from upper +r through upper -r and lower -r to lower
            // +r. Any other order would cross the quad over itself.
            NrRenderer::DrawVertex3dSetAll(p + u + r, 0.0f, 0.0f, 0xC87838B2u);
            NrRenderer::DrawVertex3dSetAll(p + u - r, 1.0f, 0.0f, 0xC87838B2u);
            NrRenderer::DrawVertex3dSetAll(p - u - r, 1.0f, 1.0f, 0xC87838B2u);
            NrRenderer::DrawVertex3dSetAll(p - u + r, 0.0f, 1.0f, 0xC87838B2u);
            NrRenderer::DrawPrimitive3dEnd();
            NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
        }
    }
    GXFlush();
    // Already a count for one frame, so it is not divided by the iterations as in BM_TaggingFrame.
    state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_PlainQuads);

}  // namespace
