// The player's torso texture composed by the model builder on the software
// GPU (the skin, two tattoos and a garment with see-through parts, each a
// 256 x 256 layer drawn into the frame buffer corner and copied out, the
// corner saved and put back), against a plain per-pixel alpha blend of the
// same layers on the CPU; and a whole rebuild of the player on the sample
// disc.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/Clump.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/flow/StreamingServices.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/placement/IplStore.h"
#include "game/progress/ProgressImpl.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/FileLoader.h"
#include "game/world/Placeable.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "writers/formats/SampleKinds.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/peds/clothing/ModelBuilder.h"
#include "game/streaming/TxdStore.h"
#include "host/gx/GX.h"
#include "host/gx/TexCodec.h"

#include "Bench2dScreen.h"
#include "BenchSampleDisc.h"

namespace {

constexpr int kN = ModelBuilder::kSize;

struct Layer {
    const char* dictionary;
    std::vector<uint32_t> rgba;  // 0xRRGGBBAA, rows top to bottom
};

// Skin, two tattoos (bands of the picture) and a garment opaque at the
// right, half see-through in the middle, open at the left.
std::vector<Layer> MakeLayers() {
    std::vector<Layer> layers(4);
    layers[0].dictionary = "skinbase";
    layers[1].dictionary = "TT_Fernleaf";
    layers[2].dictionary = "TT_Heronwing";
    layers[3].dictionary = "Moss_Coat";
    for (Layer& l : layers) l.rgba.resize(size_t(kN) * kN);
    for (int y = 0; y < kN; ++y) {
        for (int x = 0; x < kN; ++x) {
            const size_t i = size_t(y) * kN + x;
            layers[0].rgba[i] = 0xC89678FFu;
            layers[1].rgba[i] = y < 64 ? 0x00A000FFu : 0u;
            layers[2].rgba[i] = y >= 32 && y < 96 ? 0x0000AAFFu : 0u;
            layers[3].rgba[i] = x < 64 ? 0u : x < 128 ? 0xB4000080u : 0xB40000FFu;
        }
    }
    return layers;
}

// A heap texture over the layer encoded as tiled RGBA8.
CTexture* MakeTexture(const Layer& layer) {
    std::vector<uint32_t> words(layer.rgba.size());
    // The codec takes the bytes r, g, b, a in memory order.
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t c = layer.rgba[i];
        words[i] = (c >> 24) | (c >> 8 & 0xFF00u) | (c << 8 & 0xFF0000u) | (c << 24);
    }
    const uint32_t size = GXGetTexBufferSize(kN, kN, GX_TF_RGBA8, GX_FALSE, 0);
    auto* pixels = new uint8_t[size];
    gx::EncodeLevel(words.data(), kN, kN, GX_TF_RGBA8, pixels);
    auto* tex = new CTexture();
    GXInitTexObj(tex->GetTexObj(0), pixels, kN, kN, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(tex->GetTexObj(0), GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    tex->SetPixelDataSize(size);
    tex->SetPixelData(pixels, CTexture::PixelDataOwnership::Adopted);
    tex->SetName(layer.dictionary);
    tex->SetWidth(kN);
    tex->SetHeight(kN);
    tex->SetDepth(1);
    tex->SetFormat(GX_TF_RGBA8);
    return tex;
}

bool g_open = false;

void SetUp() {
    if (g_open) return;
    bool device = false;
    BenchOpen2dScreen(device);
    CTxdStore::Initialise();
    for (const Layer& layer : MakeLayers()) {
        const int slot = CTxdStore::AddTxdSlot(layer.dictionary);
        CTexDictionary* dict = CTexDictionary::Create();
        dict->AddTexture(MakeTexture(layer));
        CTxdStore::SetDictionary(slot, dict);
    }
    g_open = true;
}

const unsigned int kTattoos[2] = {HashUCstring("TT_Fernleaf"), HashUCstring("TT_Heronwing")};

void BM_TorsoOnGpu(benchmark::State& state) {
    SetUp();
    unsigned int parts[6] = {0, HashUCstring("Moss_Coat"), 0, 0, 0, 0};
    ModelBuilder* builder = ModelBuilder::getInstance();
    for (auto _ : state) {
        CTexDictionary* dict = CTexDictionary::Create();
        builder->ConstructTextures(dict, parts, 6, kTattoos, 2);
        benchmark::DoNotOptimize(dict->GetNumTextures());
        CTexDictionary::Destroy(dict);
    }
}
BENCHMARK(BM_TorsoOnGpu)->Unit(benchmark::kMicrosecond);

// The same layers blended one over the next, per pixel and channel.
void BM_TorsoOnCpu(benchmark::State& state) {
    const std::vector<Layer> layers = MakeLayers();
    std::vector<uint32_t> out(size_t(kN) * kN);
    for (auto _ : state) {
        out = layers[0].rgba;
        for (size_t l = 1; l < layers.size(); ++l) {
            const std::vector<uint32_t>& top = layers[l].rgba;
            for (size_t i = 0; i < out.size(); ++i) {
                const uint32_t s = top[i], d = out[i];
                const uint32_t a = s & 0xFF;
                uint32_t result = 0xFF;
                for (int shift = 8; shift < 32; shift += 8) {
                    const uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
                    result |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
                }
                out[i] = result;
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TorsoOnCpu)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

[[noreturn]] void DressingRoomFails(const char* what) {
    std::fprintf(stderr, "bench_clothing: %s\n", what);
    std::exit(1);
}

// The sample disc's level with the player's model streamed in, a ped of it
// as the player, and the disc's catalogue worn: a hat, a top, trousers and
// shoes with two tattoos.
struct DressingRoom {
    CPed* player = nullptr;

    DressingRoom() {
        SetUp();  // the screen the builder composes on
        BenchStartSampleDisc("bench_clothing");
        // The game's own dictionary, which the clothing models name.
        const int generic = CTxdStore::AddTxdSlot("generic");
        CTxdStore::Create(generic);
        CTxdStore::AddRef(generic);
        DATManager::Init();
        CGameState::currArea = 0;
        CWorld::Initialise();
        CIplStore::Initialise();
        if (!CFileLoader::LoadLevel("Config/Dat/default.dat") || !CFileLoader::LoadLevel("Config/world.dat")) {
            DressingRoomFails("the level does not load");
        }
        if (!CdStreamInit(2)) DressingRoomFails("the disc reader does not start");
        CdStreamSetReader(CdStreamDefaultReader());
        CStreaming::Init();
        CStreaming::RequestModel(formats::kSamplePlayerIndex, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
        const CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(formats::kSamplePlayerIndex);
        if (info == nullptr || info->GetClump() == nullptr) DressingRoomFails("the player's model did not stream in");
        player = new CPed(formats::kSamplePlayerIndex);
        CWorld::Player.m_pPed = player;

        CClothingManager::Init();
        CClothingManager::LoadClothingOverlay();
        CClothingManager* wardrobe = CClothingManager::getInstance();
        const std::pair<const char*, ClothingEnum::Enum> worn[] = {{"MF_Peakcap_H", ClothingEnum::HEAD},
                                                                   {"MF_Polo_Stripe", ClothingEnum::TORSO},
                                                                   {"MF_Slacks_Grey", ClothingEnum::LEGS},
                                                                   {"MF_Boots_Buckle", ClothingEnum::FEET}};
        for (const auto& [name, slot] : worn) {
            CClothingItemKey key;
            key.Init(name, slot);
            wardrobe->GiveClothing(key, false);
            wardrobe->SetCurrentClothingItem(key);
        }
        for (const char* name : {"TT_Fernleaf", "TT_Heronwing"}) {
            CTattoo tattoo;
            tattoo.Init(name, TattooArmEnum::CLT_L_ARM, 0);
            wardrobe->GiveTattoo(tattoo);
        }
    }
};

// A whole rebuild of the player from the disc: four parts and three
// dictionaries streamed in and out, the top composed over the tattooed
// skin, the new clump installed on the ped.
void BM_BuildPlayerOnSampleDisc(benchmark::State& state) {
    static DressingRoom room;
    ClothingManagerImpl* catalogue = CClothingManager::GetImpl();
    if (catalogue == nullptr) DressingRoomFails("the disc's catalogue did not load");
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalogue->BuildPlayer(room.player));
    }
    const CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(formats::kSamplePlayerIndex);
    if (info->GetClump() == nullptr || info->GetClump()->CountAtomics() != 4) DressingRoomFails("the player is not dressed");
}
BENCHMARK(BM_BuildPlayerOnSampleDisc)->Unit(benchmark::kMillisecond);

}  // namespace
