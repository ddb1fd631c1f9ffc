// The player model builder: which parts a wardrobe builds, the skin, tattoos
// and garment composed on the GPU (each result with pixels of its own, the
// frame buffer corner put back), and the bounded wait for the graphics lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "base/ColourTypes.h"
#include "base/Hash.h"
#include "engine/render/BlockedRendering.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/peds/clothing/ModelBuilder.h"
#include "game/streaming/TxdStore.h"
#include "host/gx/TexCodec.h"
#include "support/RenderTestSupport.h"
#include "game/world/WorldQueryFixture.h"

namespace {

// Test layers are filled and composed textures decoded at the builder's own size. The literal
// coordinates in the tests and the expected width of 256 assume that this size is 256.
constexpr int kN = ModelBuilder::kSize;

// Red goes in the top byte and alpha in the lowest, so Rgba(200, 150, 120, 255) is 0xC89678FF.
// Nothing is masked: an argument outside 0 to 255 would spill into its neighbours.
uint32_t Rgba(int r, int g, int b, int a) { return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a); }

// A heap texture of 256 x 256 whose texel at (x, y) is fn(x, y).
CTexture* MakeLayer(const char* name, const std::function<uint32_t(int, int)>& fn) {
    std::vector<uint32_t> px(size_t(kN) * kN);
    for (int y = 0; y < kN; ++y)
        for (int x = 0; x < kN; ++x) px[size_t(y) * kN + x] = fn(x, y);
    // The texels are laid out row by row here and have to be rearranged into the console's tiled
    // RGBA8 layout before a texture can use them.
    std::vector<uint8_t> image = rendertest::MakeTplRgba8(kN, kN, px);
    auto* tex = new CTexture();
    tex->SetPixelDataSize(uint32_t(image.size()));
    // The image is a local vector that dies on return, so the texture must not merely borrow the
    // pointer. SetPixelData gets no length, which is why the size is set on the line before.
    tex->SetPixelData(image.data(), CTexture::PixelDataOwnership::Copied);
    InitTexObj(tex, nullptr);
    tex->SetName(name);
    return tex;
}

// The texel of a composed texture (RGBA8, tiled) as 0xRRGGBBAA.
uint32_t Texel(const CTexture* tex, int x, int y) {
    // The whole image is decoded for one texel, because in tiled data the position (x, y) is not a
    // plain offset. The texture must be kN by kN and RGBA8; the tests check that only where it
    // matters to them.
    std::vector<uint32_t> out(size_t(kN) * kN);
    gx::DecodeLevel(tex->GetPixelData(), kN, kN, GX_TF_RGBA8, gx::Palette{}, out.data());
    const uint32_t w = out[size_t(y) * kN + x];  // bytes r, g, b, a in memory order
    // Read as a little-endian word, the bytes C8 96 78 FF give 0xFF7896C8, with red lowest.
    // Repacking turns that into 0xC89678FF, the order used by the expected colours.
    return Rgba(int(w & 0xFF), int(w >> 8 & 0xFF), int(w >> 16 & 0xFF), int(w >> 24));
}

// Compares red, green and blue with a tolerance of 3, which absorbs rounding in the blend: a
// wanted 190 accepts 187 to 193. The shift starts at 8, so alpha is not compared.
void ExpectNear(uint32_t got, uint32_t want, const char* what) {
    for (int shift = 8; shift < 32; shift += 8) {
        const int g = int(got >> shift & 0xFF), w = int(want >> shift & 0xFF);
        EXPECT_LE(std::abs(g - w), 3) << what << std::hex << ": got 0x" << got << ", want 0x" << want;
    }
}

// The layer colours differ from one another by far more than ExpectNear's tolerance in some
// channel, so one texel is enough to tell which layer ended on top.
const uint32_t kSkin = Rgba(200, 150, 120, 255);
const uint32_t kFern = Rgba(0, 160, 0, 255);
const uint32_t kHeron = Rgba(0, 0, 170, 255);
const uint32_t kCoat = Rgba(180, 0, 0, 255);

// Registers one texture slot per test layer and lets a test run the composing step alone through
// Compose, without a ped or a clump. A new layer needs only another Add in SetUp.
class ModelBuilderCompose : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        rendertest::RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        CTxdStore::Initialise();
        // No test passes this name to the builder, so it has to be the one the builder looks up by
        // itself for the bare skin.
        Add("skinbase", MakeLayer("skin", [](int, int) { return kSkin; }));
        // The fern covers rows 0 to 63 and the heron rows 32 to 95. They overlap in rows 32 to 63,
        // which is where the order of the tattoos shows; outside its band a tattoo has alpha 0.
        Add("TT_Fernleaf", MakeLayer("fern", [](int, int y) { return y < 64 ? kFern : 0u; }));
        Add("TT_Heronwing", MakeLayer("heron", [](int, int y) { return y >= 32 && y < 96 ? kHeron : 0u; }));
        // Transparent at the left, half see-through in the middle, opaque
        // at the right.
        Add("Moss_Coat", MakeLayer("moss_coat", [](int x, int) {
                // The middle band keeps the coat's colour and swaps only the alpha byte:
                // 0xB40000FF becomes 0xB4000080.
                return x < 64 ? 0u : x < 128 ? (kCoat & 0xFFFFFF00u) | 128u : kCoat;
            }));
        Add("Mud_Slacks", MakeLayer("mud_slacks", [](int, int) { return Rgba(90, 60, 30, 255); }));
    }
    void TearDown() override {
        // The slots live in a global store, so what this test added is removed before the next one
        // registers the same names again.
        for (int slot : m_slots) CTxdStore::RemoveTxdSlot(slot);
        // The wait is a static that the lock test shortens to 5, so it goes back to its usual
        // value here for the tests that follow.
        ModelBuilder::ms_lockWaitMs = 2000;
    }
    // Wraps the texture in a dictionary of its own and hands that to a new slot. The slot is found
    // by name, while the texture inside keeps the name MakeLayer gave it: Moss_Coat holds
    // moss_coat. A failed assertion leaves only this helper, not SetUp.
    void Add(const char* name, CTexture* tex) {
        const int slot = CTxdStore::AddTxdSlot(name);
        ASSERT_GE(slot, 0);
        CTexDictionary* dict = CTexDictionary::Create();
        ASSERT_TRUE(dict->AddTexture(tex));
        CTxdStore::SetDictionary(slot, dict);
        m_slots.push_back(slot);
    }
    // The textures composed for a wardrobe wearing torso (and legs).
    CTexDictionary* Compose(const char* torso, const std::vector<const char*>& tattoos, const char* legs = nullptr) {
        // Hash 0 stands for an empty slot, so slots that are not named, and a null torso or legs,
        // add no garment.
        unsigned int parts[ClothingEnum::kCount] = {};
        parts[ClothingEnum::TORSO] = torso != nullptr ? HashUCstring(torso) : 0;
        parts[ClothingEnum::LEGS] = legs != nullptr ? HashUCstring(legs) : 0;
        std::vector<unsigned int> hashes;
        for (const char* t : tattoos) hashes.push_back(HashUCstring(t));
        // The builder fills a dictionary made here, and it passes to the caller, who must destroy
        // it. The hashes are needed only during the call; without tattoos the count is 0 and the
        // pointer is not to be read.
        CTexDictionary* dict = CTexDictionary::Create();
        ModelBuilder::getInstance()->ConstructTextures(dict, parts, ClothingEnum::kCount, hashes.data(),
                                                       int(hashes.size()));
        return dict;
    }

    // Slots made by Add, kept so that TearDown removes these and no others.
    std::vector<int> m_slots;
};

// Points are picked so that one layer decides each. At x = 10 the coat is transparent and the skin
// or a tattoo shows; at x = 200 it is opaque. At x = 100 its alpha is 128, so red is (180 * 128 +
// 200 * 127) / 255 = 190, green 150 * 127 / 255 = 75 and blue 120 * 127 / 255 = 60.
TEST_F(ModelBuilderCompose, GarmentOverTattooedSkinByItsAlpha) {
    struct Case {
        int x, y;
        uint32_t want;
        const char* what;
    } cases[] = {
        {10, 10, kFern, "the first tattoo on the skin"},
        {10, 40, kHeron, "the second tattoo over the first"},
        {10, 200, kSkin, "bare skin"},
        {200, 10, kCoat, "the opaque garment over the tattoo"},
        {100, 200, Rgba(190, 75, 60, 255), "the half see-through garment mixed with the skin"},
    };
    // A tattoo the disc has no dictionary for is left out.
    CTexDictionary* dict = Compose("Moss_Coat", {"TT_Fernleaf", "TT_Missing", "TT_Heronwing"});
    // Skin and tattoos are only inputs to the torso texture and leave no entries of their own.
    ASSERT_EQ(dict->GetNumTextures(), 1);
    const CTexture* coat = dict->FindNamedTexture("moss_coat");
    ASSERT_NE(coat, nullptr) << "named as the garment texture the material asks for";
    EXPECT_EQ(coat->GetWidth(), 256u);
    EXPECT_EQ(coat->GetFormat(), uint32_t(GX_TF_RGBA8));
    for (const Case& c : cases) ExpectNear(Texel(coat, c.x, c.y), c.want, c.what);
    CTexDictionary::Destroy(dict);
}

// Both dictionaries stay alive together, since a shared pixel buffer would show only after the
// second build. The coat is transparent at (10, 10), so the tattoo given to the second build alone
// makes the two results differ there.
TEST_F(ModelBuilderCompose, EachComposedTextureKeepsItsOwnPixels) {
    CTexDictionary* first = Compose("Moss_Coat", {});
    CTexDictionary* second = Compose("Moss_Coat", {"TT_Fernleaf"});
    const CTexture* a = first->FindNamedTexture("moss_coat");
    const CTexture* b = second->FindNamedTexture("moss_coat");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->GetPixelData(), b->GetPixelData());
    ExpectNear(Texel(a, 10, 10), kSkin, "the first build is not repainted by the second");
    ExpectNear(Texel(b, 10, 10), kFern, "the second build");
    CTexDictionary::Destroy(first);
    CTexDictionary::Destroy(second);
}

TEST_F(ModelBuilderCompose, OtherSlotsAreCopiedAndATankTopAddsNothing) {
    // The fixture has no slot called tanktop. The tattoo is passed as well, to show that it does
    // not bring a torso texture into the dictionary by itself.
    CTexDictionary* dict = Compose("tanktop", {"TT_Fernleaf"}, "Mud_Slacks");
    EXPECT_EQ(dict->GetNumTextures(), 1) << "the legs alone";
    const CTexture* slacks = dict->FindNamedTexture("mud_slacks");
    ASSERT_NE(slacks, nullptr);
    // Ownership is masked first because the value can carry other bits besides the ownership kind.
    // A copied texture does not depend on the pixels held by the streaming slot.
    EXPECT_EQ(slacks->GetOwnership() & CTexture::PixelDataOwnership::Mask, CTexture::PixelDataOwnership::Copied);
    CTexDictionary::Destroy(dict);
}

TEST_F(ModelBuilderCompose, TheFrameBufferCornerIsPutBack) {
    // With factors one and zero the quad replaces what was in the frame buffer, so the starting
    // colour does not depend on earlier drawing.
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    NrRenderer::DrawQuad2d(0.0f, 0.0f, 1.0f, 1.0f, 10, 20, 30, 255, nullptr, false, 0, 0);
    // The pixel is read back and not assumed to be 10, 20, 30, so any rounding by the frame buffer
    // affects both readings alike. The pixel (5, 5) lies inside the corner used for composing.
    const GXColor before = rendertest::EfbPixel(5, 5);
    CTexDictionary::Destroy(Compose("Moss_Coat", {"TT_Fernleaf"}));
    const GXColor after = rendertest::EfbPixel(5, 5);
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
}

TEST_F(ModelBuilderCompose, ALockHeldElsewhereGivesUpInTimeAndChangesNothing) {
    // The two flags order the threads: held says that the lock is really taken before the builder
    // tries, and done keeps it taken until the builder has given up. Without them the builder
    // might find the lock free.
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        BlockedRendering::getInstance().holdGraphics("holder", 1);
        held = true;
        while (!done) std::this_thread::yield();
        BlockedRendering::getInstance().releaseGraphics();
    });
    while (!held) std::this_thread::yield();
    // A short wait keeps the test quick; the lock is not released before the call returns, so any
    // length would end in a refusal.
    ModelBuilder::ms_lockWaitMs = 5;
    CTexDictionary* dict = CTexDictionary::Create();
    // The builder gets the address of dict and may replace it, so the original pointer is
    // remembered for the comparison.
    CTexDictionary* const kept = dict;
    unsigned int parts[ClothingEnum::kCount] = {0, HashUCstring("Moss_Coat")};
    testing::internal::CaptureStderr();
    CClump* clump = ModelBuilder::getInstance()->CreateSkinnedClump(nullptr, &dict, parts, parts, nullptr,
                                                                   ClothingEnum::kCount, nullptr, 0, nullptr,
                                                                   CRGBA(255, 255, 255, 255));
    const std::string said = testing::internal::GetCapturedStderr();
    // The holder is released and joined before the checks, as destroying a std::thread that is
    // still joinable ends the program.
    done = true;
    holder.join();
    EXPECT_EQ(clump, nullptr);
    // A null clump is also the answer when no item has a model, so this flag is what tells a
    // refused lock from that case.
    EXPECT_TRUE(ModelBuilder::getInstance()->lockRefused());
    EXPECT_EQ(dict, kept) << "the old dictionary stays";
    EXPECT_NE(said.find("graphics lock"), std::string::npos) << said;
    CTexDictionary::Destroy(dict);
}

// The new clump is the template's frames wearing the item atomics, whose
// materials find the composed textures; the template keeps its own atomic.
// Without any item model the look is kept.
TEST_F(ModelBuilderCompose, TheNewClumpWearsTheItemsOnTheTemplatesFrames) {
    // A small template: a root frame with one child, and an atomic on the child. Having the atomic
    // below the root shows later whether the child frame outlives it in the copy.
    CClump* body = new CClump();
    auto* root = new CFrame();
    auto* chest = new CFrame();
    root->AddChild(chest);
    body->SetFrame(root);
    auto* skin = new CAtomic();
    skin->m_nRefCount = 1;
    body->AddAtomic(skin);
    skin->SetFrame(chest);

    CTexDictionary* dict = CTexDictionary::Create();
    CTexDictionary* const kept = dict;
    unsigned int textures[ClothingEnum::kCount] = {0, HashUCstring("Moss_Coat")};
    // The models are all zero while one texture is named, so a texture alone must not be enough to
    // build a clump.
    unsigned int models[ClothingEnum::kCount] = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ModelBuilder::getInstance()->CreateSkinnedClump(body, &dict, models, textures, nullptr,
                                                              ClothingEnum::kCount, nullptr, 0, nullptr,
                                                              CRGBA(255, 255, 255, 255)),
              nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(dict, kept) << "no item model: the look is kept";

    // The item's atomic hangs on the frame copy its model's clone gave it,
    // which must go when the atomic moves onto the new clump.
    struct GoneMark : NrBase {
        explicit GoneMark(int* gone) : m_gone(gone) {}
        // The counter lives outside the object and can still be read after the object is gone. A
        // final count of exactly 1 shows that the frame's attachment was destroyed, and only once.
        ~GoneMark() override { ++*m_gone; }
        int* m_gone;
    };
    int coatFrameGone = 0;
    auto* coat = new CAtomic();
    coat->m_nRefCount = 1;
    coat->SetFrame(new CFrame());
    coat->GetFrame()->m_pAttached = new GoneMark(&coatFrameGone);
    CAtomic* atomics[ClothingEnum::kCount] = {nullptr, coat};
    // Assembly is called directly with a ready atomic, so this half needs no streamed model. The
    // atomics array is also an output: an entry that the clump takes over is set to null, which
    // tells the caller not to free it.
    CClump* built = ModelBuilder::AssembleClump(body, atomics, ClothingEnum::kCount, dict);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(coatFrameGone, 1) << "the item's frame copy is not stranded";
    EXPECT_EQ(atomics[1], nullptr) << "taken by the clump";
    EXPECT_EQ(built->CountAtomics(), 1);
    EXPECT_EQ(built->GetFirstAtomic(), coat);
    ASSERT_NE(built->GetFrame(), nullptr);
    // The item sits on the root copy, while the child copy is still there but carries no atomic:
    // the copy of the template's skin has been taken off it.
    EXPECT_EQ(coat->GetFrame(), built->GetFrame());
    EXPECT_NE(built->GetFrame()->m_pChild, nullptr) << "the frame tree survives the template atomics' removal";
    EXPECT_EQ(built->GetFrame()->m_pChild->GetFirstAtomic(), nullptr);
    // The template must stay usable for the next build, so it still has its one atomic.
    EXPECT_EQ(body->CountAtomics(), 1);
    EXPECT_EQ(body->GetFirstAtomic(), skin);
    CClump::Destroy(built);
    CClump::Destroy(body);
    CTexDictionary::Destroy(dict);
}

// Which part each slot builds, for another entity than the player (the
// variant names).
TEST(ModelBuilderParts, SleevesNoneAndHairDecideTheParts) {
    testing::internal::CaptureStderr();
    CClothingManager::Init();
    testing::internal::GetCapturedStderr();
    CClothingManager* w = CClothingManager::getInstance();
    auto wear = [&](ClothingEnum::Enum slot, const char* name, int flags) {
        // The second hash is the first plus one, so the two can be told apart in the result. The
        // table expects the plus-one values, which proves that the variant name was chosen.
        w->currentItems[slot].Init(HashUCstring(name), HashUCstring(name) + 1, slot,
                                   static_cast<ClothingStyleTypeEnum::Value>(0), 0, flags);
    };
    // A wanted 0 means that the slot builds nothing. The long-sleeved coat hides the wrist band, a
    // torso of "none" leaves it visible, and a head called "hair" is replaced by the separate hair
    // item, here Bun.
    struct Case {
        const char* torso;
        int torsoFlags;
        const char* head;
        unsigned int wantHead, wantTorso, wantWrist;
    } cases[] = {
        {"Pond_Tee", 0, "Reed_Hat", HashUCstring("Reed_Hat") + 1, HashUCstring("Pond_Tee") + 1,
         HashUCstring("Twig_Band") + 1},
        {"Moss_Coat", kClothLongSleeve, "Reed_Hat", HashUCstring("Reed_Hat") + 1, HashUCstring("Moss_Coat") + 1, 0},
        {"none", 0, "hair", HashUCstring("Bun") + 1, 0, HashUCstring("Twig_Band") + 1},
    };
    // The manager is a single shared instance, so each pass sets again every slot that it checks.
    for (const Case& c : cases) {
        wear(ClothingEnum::HEAD, c.head, 0);
        wear(ClothingEnum::TORSO, c.torso, c.torsoFlags);
        wear(ClothingEnum::LEFT_WRIST, "Twig_Band", 0);
        wear(ClothingEnum::RIGHT_WRIST, "none", 0);
        w->hair.Init(HashUCstring("Bun"), HashUCstring("Bun") + 1, ClothingEnum::HEAD,
                     static_cast<ClothingStyleTypeEnum::Value>(0), 0, 0);
        unsigned int parts[ClothingEnum::kCount] = {};
        unsigned int tattoos[CClothingManager::kTattooCapacity] = {};
        // Starting at -1 makes the later check for 0 prove that the call wrote the count.
        int tattooCount = -1;
        ClothingManagerImpl::GatherBuildHashes(nullptr, parts, tattoos, &tattooCount);
        EXPECT_EQ(parts[ClothingEnum::HEAD], c.wantHead) << c.torso << "/" << c.head;
        EXPECT_EQ(parts[ClothingEnum::TORSO], c.wantTorso) << c.torso;
        EXPECT_EQ(parts[ClothingEnum::LEFT_WRIST], c.wantWrist) << c.torso;
        EXPECT_EQ(parts[ClothingEnum::RIGHT_WRIST], 0u) << "\"none\" builds nothing";
        EXPECT_EQ(tattooCount, 0);
    }
    // Tattoos are given only after the loop, which expects none. Their order matters because
    // composing paints a later tattoo over an earlier one.
    CTattoo fern, heron;
    fern.Init("TT_Fernleaf", TattooArmEnum::Enum(0), TattooLocationEnum::Enum(0));
    heron.Init("TT_Heronwing", TattooArmEnum::Enum(1), TattooLocationEnum::Enum(0));
    w->GiveTattoo(fern);
    w->GiveTattoo(heron);
    unsigned int parts[ClothingEnum::kCount] = {};
    unsigned int tattoos[CClothingManager::kTattooCapacity] = {};
    int tattooCount = 0;
    ClothingManagerImpl::GatherBuildHashes(nullptr, parts, tattoos, &tattooCount);
    ASSERT_EQ(tattooCount, 2);
    EXPECT_EQ(tattoos[0], HashUCstring("TT_Fernleaf")) << "in the order held";
    EXPECT_EQ(tattoos[1], HashUCstring("TT_Heronwing"));
}

// The mascot head raises the maximum health by half once and tops the
// health up; taking it off puts the old maximum back once.
class ModelBuilderMascot : public query_fixture::QueryWorld {
protected:
    void TearDown() override {
        // The ped is a member so that it is freed even if an assertion ends the test early;
        // deleting null does nothing. It goes first, while the clothing and the world still exist.
        delete m_ped;
        CClothingManager::UnloadClothingOverlay();
        QueryWorld::TearDown();
    }
    CPed* m_ped = nullptr;
};

TEST_F(ModelBuilderMascot, TheHeadRaisesHealthOnceAndGivesItBack) {
    testing::internal::CaptureStderr();
    CClothingManager::Init();
    testing::internal::GetCapturedStderr();
    constexpr const char* kCatalogue = "mascot HEAD MASCOT 3\nReed_Hat HEAD NERD 2\n";
    auto* impl = new ClothingManagerImpl();
    CClothingManager::SetImpl(impl);
    impl->LoadAllClothing(kCatalogue, std::strlen(kCatalogue), "Cloths.dat");
    m_ped = new CPed(static_cast<unsigned int>(-1), 1);
    m_ped->m_fMaxHealth = 100.0f;
    m_ped->m_fHealth = 60.0f;
    CClothingManager* w = CClothingManager::getInstance();
    auto wearHead = [&](const char* name) {
        // Both heads get style 0 and no flags, so within the item only the name's hash tells the
        // mascot from the hat.
        w->currentItems[ClothingEnum::HEAD].Init(HashUCstring(name), HashUCstring(name), ClothingEnum::HEAD,
                                                 static_cast<ClothingStyleTypeEnum::Value>(0), 0, 0);
    };
    wearHead("mascot");
    ASSERT_TRUE(impl->BuildPlayer(m_ped));
    // The maximum goes from 100 to 100 * 1.5 = 150. Health is filled to the new maximum, not
    // scaled: 60 * 1.5 would be 90.
    EXPECT_FLOAT_EQ(m_ped->m_fMaxHealth, 150.0f);
    EXPECT_FLOAT_EQ(m_ped->m_fHealth, 150.0f);
    // Raising again from the current maximum would give 225, so the build has to remember that the
    // bonus is already in force.
    ASSERT_TRUE(impl->BuildPlayer(m_ped));
    EXPECT_FLOAT_EQ(m_ped->m_fMaxHealth, 150.0f) << "a second build with the head on raises nothing";
    wearHead("Reed_Hat");
    m_ped->m_fHealth = 120.0f;
    ASSERT_TRUE(impl->BuildPlayer(m_ped));
    EXPECT_FLOAT_EQ(m_ped->m_fMaxHealth, 100.0f);
    // A saved maximum of -1 means that nothing is waiting to be restored, which is why the next
    // build leaves the 100 alone.
    EXPECT_FLOAT_EQ(w->savedMaxHealth, -1.0f);
    ASSERT_TRUE(impl->BuildPlayer(m_ped));
    EXPECT_FLOAT_EQ(m_ped->m_fMaxHealth, 100.0f);
}

}  // namespace
