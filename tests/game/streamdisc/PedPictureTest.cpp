// A ped of the sample humanoid drawn in the town's main street: standing in
// its idle cycle, then after walking a few metres on its walk cycle and
// standing again on the ground it reached; and the same ped playing the
// player's locomotion node, standing, walking, running and turning as a
// scripted stick on pad 0 says. Each picture must be the stored
// one (tests/data/pictures); with MARROWFEN_UPDATE_PICTURES=1 the pictures
// drawn are stored instead (scripts/update-pictures.sh runs it so).
//
// Every frame is the world's frame step: the ped's control, its animation
// (whose root motion it walks by), its movement and its collision, which
// keeps it on the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Hash.h"
#include "base/General.h"
#include "base/Quaternion.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/Catalogues.h"
#include "engine/render/DefinedState.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/AnimFiles.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/collision/ColModel.h"
#include "game/areas/DATManager.h"
#include "game/core/CameraService.h"
#include "support/ServiceDoubles.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/StoreServices.h"
#include "game/flow/GameStoreServices.h"
#include "game/flow/RenderGame.h"
#include "game/flow/UserInputHandlers.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/hud/Hud.h"
#include "engine/render/device/RenderStates.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/peds/clothing/ModelBuilder.h"
#include "game/placement/IplStore.h"
#include "game/progress/Shop.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/ColStore.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "engine/input/Pads.h"
#include "host/gx/TexCodec.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/RenderTestSupport.h"
#include "support/StandIns.h"
#include "support/TownStreet.h"
#include "writers/formats/SampleClothing.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/TownModels.h"
#include "SampleDiscSetup.h"
#include "SampleTreesSetup.h"
#include "StreetView.h"

namespace {

// Where the ped stands on the main street, beside the townsperson, and
// where the camera looks at it from.
const CVector kPedStand(-58.5f, -395.0f, 3.0f);
const CVector kPedEye(kPedStand.x + 1.5f, kPedStand.y + 6.5f, 1.6f);
// Inside the tailor's shop (area 34): where the player stands before the
// counter, and the camera by the door looking back at him.
constexpr int kTailorsArea = 34;
const CVector kShopStand(398.3f, -369.2f, 1.0f);
const CVector kShopEye(399.4f, -365.9f, 1.55f);
const CVector kShopLook(397.9f, -369.3f, 1.0f);  // just beside him, so he stands clear of the panel
constexpr float kShopHeading = 3.1416f;


// A description's new clump is its animation model's too.
class ClumpFollowingRegistry : public AnimModelRegistryDouble {
protected:
    void SetClump(AM_Model* model, CClump* clump) override { RV_AnimationManager::gAnimationManager.SetDFF(model, clump); }
};

class PedPicture : public StreetView {
protected:
    void SetUp() override {
        // As start-up does: the animation manager and the model lists of
        // the props and the peds, before the level names its models.
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        // As start-up does: where each collision slot lies, so that the
        // town's ground streams in around the ped.
        CColStore::GenerateAllBoundingBoxes();
        Look(kPedEye, kPedStand);
        // Frames at 30 a second, whatever the last test left: the screens'
        // flashes age by the unclipped step.
        m_savedUnclippedStep = CTimer::ms_fTimeStepNonClipped;
        CTimer::ms_fTimeStepNonClipped = 50.0f / 30.0f;
    }
    void TearDown() override {
        CTimer::ms_fTimeStepNonClipped = m_savedUnclippedStep;
        if (m_ped != nullptr) {
            if (CWorld::Player.m_pPed == m_ped) CWorld::Player.m_pPed = nullptr;
            CWorld::Remove(m_ped);
            delete m_ped;
        }
        m_registry.reset();
        m_figure.Release();
        townstreet::LetGo();
        StreetView::TearDown();
    }

    // A ped model described as the humanoid of the ped model list, whose
    // clump is the townsfolk's figure, and a ped of it in the world.
    void MakePed() {
        ASSERT_NO_FATAL_FAILURE(m_figure.Describe());
        ASSERT_NO_FATAL_FAILURE(PlacePed(m_figure.Index()));
    }

    // The townsperson made the player, dressed as the player is: its
    // description keeps the figure as the clump the clothes go on, and a
    // dictionary of its own that the composed textures replace.
    void MakeDressablePlayer() {
        ASSERT_NO_FATAL_FAILURE(MakePed());
        CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(m_ped->m_nModelIndex);
        ASSERT_NE(info, nullptr);
        const int slot = MadeDictionary("dressed_folk");
        ASSERT_GE(slot, 0);
        info->m_txdSlot = slot;
        // As the game installs it: a description's new clump is its
        // animation model's too.
        m_registry.emplace();
        info->SetClump(m_figure.TakeClump(), true);  // the description's now
        CWorld::Player.m_pPed = m_ped;
    }

    // The wardrobe started as a new game starts it, the player in the
    // catalogue's initial clothing (hat, tee, jeans, shoes).
    static void StartWardrobeInInitialClothing() {
        testing::internal::CaptureStderr();
        CClothingManager::Init();
        testing::internal::GetCapturedStderr();
        CClothingManager::LoadClothingOverlay();
        for (const auto& [name, slot] : {std::pair{"MF_Beanie_H", ClothingEnum::HEAD},
                                         std::pair{"MF_Tee_Plain", ClothingEnum::TORSO},
                                         std::pair{"MF_Jeans_Blue", ClothingEnum::LEGS},
                                         std::pair{"MF_Sneakers_Wht", ClothingEnum::FEET}}) {
            Wear(name, slot);
        }
    }
    // The dressable player in the street in the initial clothing, the
    // catalogue loaded.
    void StartDressing(ClothingManagerImpl** catalogue) {
        ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kPedStand));
        ASSERT_NO_FATAL_FAILURE(MakeDressablePlayer());
        StartWardrobeInInitialClothing();
        *catalogue = CClothingManager::GetImpl();
        ASSERT_NE(*catalogue, nullptr);
    }
    // The catalogue's item given to the player and put on.
    static void Wear(const char* name, ClothingEnum::Enum slot) {
        CClothingItemKey key;
        key.Init(name, slot);
        CClothingManager::getInstance()->GiveClothing(key, false);
        CClothingManager::getInstance()->SetCurrentClothingItem(key);
    }
    // The game's own dictionary, made at start-up and held for the whole
    // game, that the clothing models name.
    static void HoldGameDictionary() {
        const int generic = MadeDictionary("generic");
        ASSERT_GE(generic, 0);
        CTxdStore::AddRef(generic);
    }

    // The slot of a dictionary of that name, made empty when it has none.
    static int MadeDictionary(const char* name) {
        int slot = CTxdStore::FindTxdSlot(name, false);
        if (slot < 0) slot = CTxdStore::AddTxdSlot(name);
        if (slot >= 0 && CTxdStore::GetDictionary(slot) == nullptr) CTxdStore::Create(slot);
        return slot;
    }

    // A ped of the model standing at its place in its idle cycle.
    void PlacePed(int index) {
        m_ped = new CPed(index);
        ASSERT_NE(m_ped, nullptr);
        ASSERT_NE(m_ped->m_pQvlObject, nullptr) << "a model instance of the humanoid";
        m_ped->SetPosition(m_stand);
        m_ped->SetPedHeading(0.0f);
        PutOnGround();
        // Walking, it never comes to rest: it stays on the moving list.
        m_ped->SetFlag(CPhysical::kEfRestSuspendPed, true);
        m_ped->SetIsStatic(false);
        CWorld::Add(m_ped);
        ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayAnimExclusive(
                          m_ped->m_pAnimInstance, formats::kHumanoidIdle, nullptr, 3, 1.0f, 0.0f),
                  0);
    }

    // The height of the ground under the ped.
    float GroundUnderPed() {
        CColPoint ground;
        CEntity* under = nullptr;
        const CVector from = m_ped->GetPosition() + CVector(0.0f, 0.0f, 2.0f);
        EXPECT_TRUE(CWorld::ProcessVerticalLine(from, from.z - 10.0f, ground, under, 0x1F, nullptr))
            << "the street's ground under the ped";
        return ground.m_point.z;
    }
    void PutOnGround() {
        CVector p = m_ped->GetPosition();
        p.z = GroundUnderPed();
        m_ped->SetPosition(p);
        m_ped->UpdateQvlMatrix();
    }

    // Frames of the world's step at 30 a second.
    static void Step(int frames) {
        const float step = CTimer::ms_fTimeStep;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        for (int f = 0; f < frames; ++f) {
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CWorld::Process();
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        }
        CTimer::ms_fTimeStep = step;
    }

    // The picture drawn against the stored one of that name (stored instead
    // when updating); the ped must show in it.
    void ExpectPicture(const char* name) { ExpectStoredPicture(name); }

    // How many pixels the ped covers: the picture with and without it.
    int PedPixels() { return PixelsOf({m_ped}); }

    // What a store test changes, put back however it ends: the screen
    // closed, the overlay unloaded, the area, the store's services and
    // screens, the remote, the texts and the fonts.
    struct StorePutBack {
        int area = CGameState::currArea;
        ~StorePutBack() {
            if (HUDClothing::Get().m_bVisible) HUDClothing::Get().OnClose();
            CClothingManager::UnloadClothingOverlay();
            CGameState::currArea = area;
            SetStoreServices(nullptr);
            SetStoreScreenFactory(nullptr);
            remote::ResetHost();
            TextManager::Unload();
            CFont::Shutdown();
        }
    };
    // The store screens and their services as the game installs them, and
    // the player built in the wardrobe's initial clothing with 20.00 to
    // spend, the screen faded in (the screens take no input during a fade).
    void ReadyForTheStore() {
        SetStoreScreenFactory(&TheStoreScreenFactory());
        SetStoreServices(&TheGameStoreServices());
        FrontEnd::ResetInputState();
        StartWardrobeInInitialClothing();
        ASSERT_NO_FATAL_FAILURE(HoldGameDictionary());
        DrawFrame(nullptr);
        ASSERT_TRUE(CClothingManager::GetImpl()->BuildPlayer(m_ped));
        CClothingManager::UnloadClothingOverlay();
        // The clothing store hides every ped but the players.
        m_ped->m_nPedType = PedTypeEnum::PLAYER1;
        m_ped->SetMoneyCarriedInCents(2000);
        CameraService().SetScreenFade(0.0f, 0);
        ASSERT_EQ(CameraService().ScreenFadeStatus(), 0);
    }
    // The remote's script connected on pad 0 from its start.
    static void StartRemote(remote::ScriptPlayer& script, const char* text) {
        remote::ResetHost();
        std::string error;
        ASSERT_TRUE(script.Load(text, &error)) << error;
        script.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }
    // The clothing store opened through its host (whose catalogue overlay
    // makes the screen) and stocked as the tailor's script stocks it.
    static HUDClothingImpl* OpenStockedStore() {
        HUDClothing& host = HUDClothing::Get();
        host.OnOpen();
        HUDClothingImpl* store = host.GetHUDClothingImpl();
        EXPECT_NE(store, nullptr);
        if (store == nullptr) return nullptr;
        EXPECT_TRUE(store->storeMode);
        for (const auto& [name, slot, price] : {std::tuple{"MF_Peakcap_H", ClothingEnum::HEAD, 600},
                                                std::tuple{"MF_Polo_Stripe", ClothingEnum::TORSO, 900},
                                                std::tuple{"MF_Sweater_Knit", ClothingEnum::TORSO, 1500}}) {
            CClothingItemKey key;
            key.Init(name, slot);
            EXPECT_TRUE(store->AddClothingToStore(key, price)) << name;
        }
        return store;
    }
    // The game's frames, 20 ms apart, up to the script's time untilMs: the
    // pads read, the front end's input updated, the player rebuilt when
    // asked, the world stepped and the screen drawn.
    static void StoreFrames(remote::ScriptPlayer& script, int64_t untilMs) {
        while (script.Now() < untilMs) {
            script.AdvanceBy(20);
            CTimer::m_snTimeInMillisecondsPauseMode += 20;
            HandlePadUserInput(*CPads::GetPad(0));
            FrontEnd::Update();
            CClothingManager::Update();
            Step(1);
            HUDClothing::Get().Draw();
        }
    }

    // Where PlacePed stands the ped.
    CVector m_stand = kPedStand;
    float m_savedUnclippedStep = 0.0f;
    std::optional<ClumpFollowingRegistry> m_registry;
    townstreet::FigureModel m_figure;
    CPed* m_ped = nullptr;
};

TEST_F(PedPicture, StandsInTheStreetThenWalksAFewMetresAndStandsOnTheGround) {
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kPedStand));
    ASSERT_NO_FATAL_FAILURE(MakePed());
    Step(20);
    EXPECT_GT(PedPixels(), 2000) << "the ped shows";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("ped-standing"));

    // Four seconds of its walk along the street, then its idle again.
    const CVector start = m_ped->GetPosition();
    const float startAbove = start.z - GroundUnderPed();
    m_ped->SetPedHeading(1.5707964f);  // facing -x
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayAnimExclusive(m_ped->m_pAnimInstance, formats::kHumanoidWalk,
                                                                       nullptr, 3, 1.0f, 0.0f),
              0);
    float lowest = startAbove, highest = startAbove;
    for (int f = 0; f < 120; ++f) {
        Step(1);
        lowest = std::min(lowest, m_ped->GetPosition().z - GroundUnderPed());
        highest = std::max(highest, m_ped->GetPosition().z - GroundUnderPed());
    }
    EXPECT_GT(start.x - m_ped->GetPosition().x, 2.0f) << "it walked ahead by its root motion";
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayAnimExclusive(m_ped->m_pAnimInstance, formats::kHumanoidIdle,
                                                                       nullptr, 3, 1.0f, 0.2f),
              0);
    Step(15);
    const CVector end = m_ped->GetPosition();
    EXPECT_GT(start.x - end.x, 2.0f) << "it walked ahead";
    EXPECT_LT(std::fabs(end.y - start.y), 0.3f) << "straight";
    // On the ground all the way: never sunk into it nor lifted off it.
    EXPECT_NEAR(lowest, startAbove, 0.05f);
    EXPECT_NEAR(highest, startAbove, 0.05f);
    EXPECT_TRUE(m_ped->m_PedFlags.Get(kPedFlagOnGround));
    EXPECT_FALSE(m_ped->m_PedFlags.Get(kPedFlagInAir));
    EXPECT_NE(m_ped->m_pStandingOnEntity, nullptr);
    Look(kPedEye + (end - start) * 0.5f, end);
    EXPECT_GT(PedPixels(), 1500) << "the ped shows where it stopped (in profile)";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("ped-walked"));
}

// The colour (0xRRGGBBAA) of a composed 256 x 256 texture at (x, y).
uint32_t ComposedTexel(const CTexture* texture, int x, int y) {
    std::vector<uint32_t> texels(256u * 256u);
    gx::DecodeLevel(texture->GetPixelData(), 256, 256, GX_TF_RGBA8, gx::Palette{}, texels.data());
    const uint32_t w = texels[size_t(y) * 256 + size_t(x)];  // bytes r, g, b, a in memory order
    return (w & 0xFFu) << 24 | (w >> 8 & 0xFFu) << 16 | (w >> 16 & 0xFFu) << 8 | (w >> 24);
}

void ExpectColour(uint32_t got, uint32_t want, const char* what) {
    for (int shift = 8; shift < 32; shift += 8) {
        EXPECT_LE(std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)), 3)
            << what << std::hex << ": got 0x" << got << ", want 0x" << want;
    }
}

// The player on the sample disc dressed from its catalogue: the initial
// clothes (a hat, a short-sleeved tee, jeans, shoes) with the two tattoos on
// his bare forearms, then a long-sleeved sweater that covers them, as the
// store's preview has him try it on. Each build gives him a model of the
// four worn parts and a top composed over the tattooed skin.
TEST_F(PedPicture, ThePlayerIsDressedInTheSampleClothesAndTriesOnASweater) {
    ClothingManagerImpl* catalogue = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartDressing(&catalogue));
    CClothingManager* wardrobe = CClothingManager::getInstance();
    for (const auto& [tattoo, arm] : {std::pair{"TT_Fernleaf", TattooArmEnum::CLT_L_ARM},
                                      std::pair{"TT_Heronwing", TattooArmEnum::CLT_R_ARM}}) {
        CTattoo held;
        held.Init(tattoo, arm, 0);
        wardrobe->GiveTattoo(held);
    }
    ASSERT_NO_FATAL_FAILURE(HoldGameDictionary());

    CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(m_ped->m_nModelIndex);
    CClump* before = info->GetClump();
    // The game has drawn frames before anyone dresses; the builder draws
    // its layers in the state a frame leaves.
    DrawFrame(nullptr);
    catalogue->BuildPlayer(m_ped);
    CClump* dressed = info->GetClump();
    ASSERT_NE(dressed, before) << "the player wears a new model";
    EXPECT_EQ(dressed->CountAtomics(), 4) << "hat, top, trousers and shoes";
    EXPECT_EQ(m_ped->m_pQvlObject, m_ped->m_pAnimInstance->m_pClump) << "an animated instance of it";
    CTexDictionary* textures = CTxdStore::GetDictionary(info->m_txdSlot);
    ASSERT_NE(textures, nullptr);
    for (const char* copied : {"MF_Beanie_H", "MF_Jeans_Blue", "MF_Sneakers_Wht"})
        EXPECT_NE(textures->FindNamedTexture(copied), nullptr) << copied;
    const CTexture* tee = textures->FindNamedTexture("MF_Tee_Plain");
    ASSERT_NE(tee, nullptr);
    // Bands from the top: cloth, forearms, skin; the fern on the left half,
    // the heron on the right.
    ExpectColour(ComposedTexel(tee, 128, 42), formats::SampleClothColour("MF_Tee_Plain"), "the tee's cloth");
    ExpectColour(ComposedTexel(tee, 32, 128), formats::kSampleFernleafInk, "a bare forearm's fern");
    ExpectColour(ComposedTexel(tee, 224, 128), formats::kSampleHeronwingInk, "a bare forearm's heron");
    ExpectColour(ComposedTexel(tee, 128, 213), formats::kSampleSkinTone, "the skin");
    Step(5);
    EXPECT_GT(PedPixels(), 2000) << "the dressed player shows";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("player-dressed-tee"));

    Wear("MF_Sweater_Knit", ClothingEnum::TORSO);
    catalogue->BuildPlayer(m_ped);
    ASSERT_NE(info->GetClump(), nullptr);
    EXPECT_EQ(info->GetClump()->CountAtomics(), 4);
    textures = CTxdStore::GetDictionary(info->m_txdSlot);
    ASSERT_NE(textures, nullptr);
    EXPECT_EQ(textures->FindNamedTexture("MF_Tee_Plain"), nullptr) << "the tee's texture went with it";
    const CTexture* sweater = textures->FindNamedTexture("MF_Sweater_Knit");
    ASSERT_NE(sweater, nullptr);
    const uint32_t knit = formats::SampleClothColour("MF_Sweater_Knit");
    ExpectColour(ComposedTexel(sweater, 128, 42), knit, "the sweater's cloth");
    ExpectColour(ComposedTexel(sweater, 32, 128), knit, "a sleeve over the fern");
    ExpectColour(ComposedTexel(sweater, 224, 128), knit, "a sleeve over the heron");
    ExpectColour(ComposedTexel(sweater, 128, 213), formats::kSampleSkinTone, "the skin");
    Step(5);
    EXPECT_GT(PedPixels(), 2000) << "the player shows in the sweater";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("player-dressed-sweater"));
    CClothingManager::UnloadClothingOverlay();
}

// The sample catalogue's hair styles and wrist bands on the disc: bare-headed
// in a hair style, a short-sleeved tee with a band on each wrist, the player
// wears six parts (hair, top, both wrists, trousers, shoes), each its own
// colour; under a long sleeve the wrists go.
TEST_F(PedPicture, ThePlayerWearsASampleHairStyleAndWristBands) {
    ClothingManagerImpl* catalogue = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartDressing(&catalogue));
    CClothingManager* wardrobe = CClothingManager::getInstance();
    CClothingItemKey bareHead;
    bareHead.Init(CClothingItem::ms_iHairHash, ClothingEnum::HEAD);
    wardrobe->SetCurrentClothingItem(bareHead);
    wardrobe->SetHair(HashUCstring("MF_Hair_Quiff"));
    Wear("MF_Watch_Brass_L", ClothingEnum::LEFT_WRIST);
    Wear("MF_Cuff_Rope_R", ClothingEnum::RIGHT_WRIST);
    ASSERT_NO_FATAL_FAILURE(HoldGameDictionary());

    CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(m_ped->m_nModelIndex);
    DrawFrame(nullptr);
    ASSERT_TRUE(catalogue->BuildPlayer(m_ped));
    EXPECT_EQ(info->GetClump()->CountAtomics(), 6) << "hair, top, both wrists, trousers and shoes";
    CTexDictionary* textures = CTxdStore::GetDictionary(info->m_txdSlot);
    ASSERT_NE(textures, nullptr);
    for (const char* part : {"MF_Hair_Quiff", "MF_Watch_Brass_L", "MF_Cuff_Rope_R"})
        EXPECT_NE(textures->FindNamedTexture(part), nullptr) << part;
    Step(5);
    EXPECT_GT(PedPixels(), 2000) << "the player shows";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("player-hair-wristbands"));

    Wear("MF_Sweater_Knit", ClothingEnum::TORSO);
    ASSERT_TRUE(catalogue->BuildPlayer(m_ped));
    EXPECT_EQ(info->GetClump()->CountAtomics(), 4) << "the wrists under the sleeves";
    CClothingManager::UnloadClothingOverlay();
}

// Another ped of the player's model, made while he wore the tee, still wears
// the tee's model when the player is rebuilt in the sweater: its textures stay
// until that ped has gone, and the next rebuild lets them go.
TEST_F(PedPicture, ARebuildKeepsTheTexturesAnotherPedOfTheModelStillWears) {
    ClothingManagerImpl* catalogue = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartDressing(&catalogue));
    ASSERT_NO_FATAL_FAILURE(HoldGameDictionary());
    DrawFrame(nullptr);
    ASSERT_TRUE(catalogue->BuildPlayer(m_ped));
    ModelBuilder* builder = ModelBuilder::getInstance();
    builder->ReleaseUnusedTextures();
    const int keptBefore = builder->keptDictionaries();

    auto* twin = new CPed(m_ped->m_nModelIndex);
    twin->SetPosition(kPedStand + CVector(1.2f, 0.0f, 0.0f));
    twin->SetPedHeading(0.0f);
    CWorld::Add(twin);
    struct Gone {
        CPed* ped;
        void operator()() {
            if (ped == nullptr) return;
            CWorld::Remove(ped);
            delete ped;
            ped = nullptr;
        }
        ~Gone() { (*this)(); }
    } twinGone{twin};

    Wear("MF_Sweater_Knit", ClothingEnum::TORSO);
    ASSERT_TRUE(catalogue->BuildPlayer(m_ped));
    EXPECT_EQ(builder->keptDictionaries(), keptBefore + 1) << "the tee's textures, for the twin";
    // Both drawn: the twin's materials still point at the tee's textures.
    Step(2);
    EXPECT_GT(PedPixels(), 2000);
    CClump* twinClump = twin->m_pAnimInstance != nullptr ? twin->m_pAnimInstance->m_pClump : nullptr;
    ASSERT_NE(twinClump, nullptr);
    bool wearsTee = false;
    twinClump->ForAllAtomics(
        [](CAtomic* atomic, void* found) {
            const CMaterialList& list = atomic->m_pGeometry->m_materials;
            for (uint32_t i = 0; i < list.m_numMaterials; ++i) {
                const CTexture* texture = list.m_pMaterials[i].GetTexture();
                if (texture != nullptr && std::string(texture->GetName()) == "MF_Tee_Plain") *static_cast<bool*>(found) = true;
            }
            return atomic;
        },
        &wearsTee);
    EXPECT_TRUE(wearsTee) << "the twin keeps the look it was made with";

    twinGone();
    Wear("MF_Tee_Plain", ClothingEnum::TORSO);
    ASSERT_TRUE(catalogue->BuildPlayer(m_ped));
    builder->ReleaseUnusedTextures();
    EXPECT_EQ(builder->keptDictionaries(), keptBefore) << "the tee's and the sweater's both let go";
    CClothingManager::UnloadClothingOverlay();
}

// The clothing store on the sample disc as the game runs it: opened through
// its HUD host (whose catalogue overlay makes the screen), stocked as its
// script stocks it, browsed with the remote through the front end's menu
// input (down from the hats to the tops, right past the polo to the
// sweater), the sweater shown on the player 1,200 ms after the last press,
// bought with the A button (a second press refused as owned), and left: the
// player rebuilt in what he owns.
TEST_F(PedPicture, TheClothingStoreSellsTheSweaterThePlayerTriesOn) {
    StorePutBack putBack;
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kPedStand));
    ASSERT_NO_FATAL_FAILURE(MakeDressablePlayer());
    ASSERT_NO_FATAL_FAILURE(ReadyForTheStore());
    CClothingManager* wardrobe = CClothingManager::getInstance();
    CGameState::currArea = 34;  // a clothing store

    // The remote: down once, right twice, then A once the preview shows and
    // again; each press held for one frame (held on, a direction repeats).
    remote::ScriptPlayer remoteScript;
    ASSERT_NO_FATAL_FAILURE(StartRemote(remoteScript, "0 0 connect\n"
                                                      "100 0 press DOWN\n110 0 release DOWN\n"
                                                      "200 0 press RIGHT\n210 0 release RIGHT\n"
                                                      "300 0 press RIGHT\n310 0 release RIGHT\n"
                                                      "1800 0 press A\n1810 0 release A\n"
                                                      "1900 0 press A\n1910 0 release A\n"));
    HUDClothing& host = HUDClothing::Get();
    HUDClothingImpl* store = OpenStockedStore();
    ASSERT_NE(store, nullptr);
    // The screen keeps the mode it opened in; this test shows the player in
    // the street, the town's area.
    CGameState::currArea = putBack.area;
    const CClothingItemKey sweater = [] {
        CClothingItemKey key;
        key.Init("MF_Sweater_Knit", ClothingEnum::TORSO);
        return key;
    }();
    auto frames = [&](int64_t untilMs) { StoreFrames(remoteScript, untilMs); };
    frames(160);
    EXPECT_EQ(store->currentRow, ClothingEnum::TORSO) << "down from the hats";
    frames(1000);
    EXPECT_EQ(store->selectedIndex[ClothingEnum::TORSO], 2) << "right past the polo to the sweater";
    EXPECT_EQ(wardrobe->currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("MF_Tee_Plain"))
        << "nothing shown while browsing";
    frames(1700);
    ASSERT_EQ(wardrobe->currentItems[ClothingEnum::TORSO].nameHash, sweater.nameHash) << "the preview";
    CClumpModelInfo* info = CModelInfo::GetClumpModelInfo(m_ped->m_nModelIndex);
    CTexDictionary* textures = CTxdStore::GetDictionary(info->m_txdSlot);
    ASSERT_NE(textures, nullptr);
    EXPECT_NE(textures->FindNamedTexture("MF_Sweater_Knit"), nullptr) << "the player rebuilt in it";
    EXPECT_GT(PedPixels(), 2000) << "the player shows in the sweater";
    ASSERT_NO_FATAL_FAILURE(ExpectPicture("store-preview-sweater"));
    EXPECT_EQ(m_ped->m_nMoneyCents, 2000u) << "not bought yet";

    frames(1860);
    EXPECT_EQ(m_ped->m_nMoneyCents, 500u) << "bought";
    EXPECT_EQ(cShop::ms_eFlashTypeEnum, 0);
    frames(1960);
    EXPECT_EQ(cShop::ms_eFlashTypeEnum, HUDStoreScreen::kRefuseOwned) << "a second press: the shop's refusal";
    EXPECT_EQ(m_ped->m_nMoneyCents, 500u);
    host.OnClose();
    EXPECT_TRUE(wardrobe->IsOwned(sweater));
    EXPECT_EQ(wardrobe->currentItems[ClothingEnum::TORSO].nameHash, sweater.nameHash);
    EXPECT_EQ(wardrobe->rebuildRequested, 0) << "rebuilt on leaving";
    EXPECT_EQ(CClothingManager::GetImpl(), nullptr) << "the overlay unloaded";
    EXPECT_EQ(host.GetHUDClothingImpl(), nullptr);
}

// The tailor's store screen as the player meets it in the shop: the shop's
// room (area 34) streamed in around him, the screen open with the disc's
// texts in the disc's font (the shop's title, the rows, the chosen item's
// name and price, the help line and his money on the dark right-hand
// panel) and the peaked cap he browsed to shown on him.
TEST_F(PedPicture, TheTailorsStoreScreenShowsItsTextsOverThePreviewInTheShop) {
    StorePutBack putBack;
    CGameState::currArea = kTailorsArea;
    m_stand = kShopStand;
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kShopStand));
    ASSERT_NO_FATAL_FAILURE(MakeDressablePlayer());
    m_ped->m_nAreaCode = kTailorsArea;  // inside, as the shop's door puts him
    m_ped->SetPedHeading(kShopHeading);  // towards the door
    // The view from the shop's door from the start: the player's detail
    // follows the camera's distance.
    Look(kShopEye, kShopLook);
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    EXPECT_EQ(std::u16string(TextManager::Get("CLT_POORCLOTH_TITLE")), u"Whittle's Tailoring");
    EXPECT_EQ(std::u16string(TextManager::Get("NO_SUCH_KEY")), u"  ") << "a missing text is two spaces";
    EXPECT_EQ(std::u16string(TextManager::Get(0u)), u"  ");
    ASSERT_NO_FATAL_FAILURE(ReadyForTheStore());
    CClothingManager* wardrobe = CClothingManager::getInstance();

    // Right once on the hats' row, to the peaked cap.
    remote::ScriptPlayer remoteScript;
    ASSERT_NO_FATAL_FAILURE(StartRemote(remoteScript, "0 0 connect\n100 0 press RIGHT\n110 0 release RIGHT\n"));
    HUDClothing& host = HUDClothing::Get();
    ASSERT_NE(OpenStockedStore(), nullptr);
    StoreFrames(remoteScript, 1500);
    ASSERT_EQ(wardrobe->currentItems[ClothingEnum::HEAD].nameHash, HashUCstring("MF_Peakcap_H")) << "the preview";

    // The shop's room and the player in it, the screen over them.
    EXPECT_GT(PedPixels(), 2000) << "the player shows in the shop";
    DrawFrame("store_screen_tailor");
    CFont::InitPerFrame();
    host.Draw();
    ExpectPicture("store_screen_tailor");

    // The same screen with the language set to German: the German table's
    // words in the same typeface.
    struct BritishAgain {
        ~BritishAgain() {
            TextManager::SetLanguage(0);
            TextManager::Reload();
            CFont::ReLoadFontData();
        }
    } britishAgain;
    TextManager::SetLanguage(2);
    ASSERT_TRUE(TextManager::Reload());
    CFont::ReLoadFontData();
    EXPECT_NE(std::u16string(TextManager::Get("CLT_POORCLOTH_TITLE")), u"Whittle's Tailoring");
    DrawFrame("store_screen_tailor_de");
    CFont::InitPerFrame();
    host.Draw();
    ExpectPicture("store_screen_tailor_de");
}

// Buying the peaked cap at the tailor's: once the screen has closed, the
// money display counts the player's money down from 20.00 to 14.00 over
// its display time, the red line of the 6.00 spent beneath it.
TEST_F(PedPicture, BuyingAtTheTailorsCountsTheMoneyDownWithItsRedLine) {
    StorePutBack putBack;
    CGameState::currArea = kTailorsArea;
    m_stand = kShopStand;
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kShopStand));
    ASSERT_NO_FATAL_FAILURE(MakeDressablePlayer());
    m_ped->m_nAreaCode = kTailorsArea;
    m_ped->SetPedHeading(kShopHeading);
    Look(kShopEye, kShopLook);
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    ASSERT_NO_FATAL_FAILURE(ReadyForTheStore());
    CHud::Initialize();
    auto* money = dynamic_cast<HUDMoney*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::MONEY]);
    ASSERT_NE(money, nullptr);
    const StreetView::SavedTimer clock;
    money->Reset();
    EXPECT_FLOAT_EQ(money->m_fShownMoney, 2000.0f);

    // Right to the peaked cap, A once its preview shows: bought.
    remote::ScriptPlayer remoteScript;
    ASSERT_NO_FATAL_FAILURE(StartRemote(remoteScript, "0 0 connect\n100 0 press RIGHT\n110 0 release RIGHT\n"
                                                      "1600 0 press A\n1610 0 release A\n"));
    HUDClothing& host = HUDClothing::Get();
    ASSERT_NE(OpenStockedStore(), nullptr);
    StoreFrames(remoteScript, 1700);
    EXPECT_EQ(m_ped->m_nMoneyCents, 1400u) << "the cap's 6.00 paid";
    host.OnClose();
    Step(3);
    EXPECT_GT(PedPixels(), 2000) << "the player in the shop, in his new cap";

    // The HUD's first frame after the screen notices the change; a second
    // on, the figure is half way down with the change in red beneath.
    CTimer::m_snTimeInMilliseconds = 50000;
    CFont::InitPerFrame();
    money->Draw();
    EXPECT_FLOAT_EQ(money->m_fChange, -600.0f);
    EXPECT_TRUE(money->GetVisibility()) << "shown while it counts";
    CTimer::m_snTimeInMilliseconds += 1000;
    DrawFrame("tailor_money_counting");
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    CFont::InitPerFrame();
    money->DrawIfVisible();
    EXPECT_NEAR(money->m_fShownMoney, 1700.0f, 1.0f) << "half way down";
    EXPECT_LT(money->m_fChange, 0.0f) << "the red line of the change";
    ExpectPicture("town-hud-money-tailor");

    // Two seconds from the purchase it stands at 14.00, the line gone.
    CTimer::m_snTimeInMilliseconds += 1000;
    money->AdjustMoney();
    EXPECT_FLOAT_EQ(money->m_fShownMoney, 1400.0f);
    EXPECT_FLOAT_EQ(money->m_fChange, 0.0f);
    clock.Restore();
}

// The same screen on its last row, "Buy Outfit": the bill's box on the
// right-hand panel lists what the outfit would cost (the peaked cap he
// browsed to) and its total, and the row takes no arrows.
TEST_F(PedPicture, TheTailorsStoreScreenShowsTheOutfitsBill) {
    StorePutBack putBack;
    CGameState::currArea = kTailorsArea;
    m_stand = kShopStand;
    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kShopStand));
    ASSERT_NO_FATAL_FAILURE(MakeDressablePlayer());
    m_ped->m_nAreaCode = kTailorsArea;
    m_ped->SetPedHeading(kShopHeading);
    Look(kShopEye, kShopLook);
    CFont::Initialize();
    TextManager::Init();
    ASSERT_TRUE(TextManager::Load());
    ASSERT_NO_FATAL_FAILURE(ReadyForTheStore());

    // Right once to the peaked cap, then up from the top row round to the
    // last.
    const std::string presses = "0 0 connect\n100 0 press RIGHT\n110 0 release RIGHT\n"
                                "1600 0 press UP\n1610 0 release UP\n";
    remote::ScriptPlayer remoteScript;
    ASSERT_NO_FATAL_FAILURE(StartRemote(remoteScript, presses.c_str()));
    HUDClothing& host = HUDClothing::Get();
    HUDClothingImpl* store = OpenStockedStore();
    ASSERT_NE(store, nullptr);
    StoreFrames(remoteScript, 1800);
    ASSERT_EQ(store->currentRow, HUDClothingImpl::kOutfitRow) << "on the outfit's row";
    EXPECT_EQ(std::u16string(TextManager::Get("CLT_TOTCOST")), u"Total");

    DrawFrame("store_screen_tailor_bill");
    CFont::InitPerFrame();
    host.Draw();
    ExpectPicture("town-prompts-tailor-bill");
}

// A ped on pad 0 playing the player's locomotion node, driven by a scripted
// stick: it stands while the stick is centred, walks at half a push, runs at
// a full one and turns at its capped rate when the stick swings to the side.
// Then, with A held through the input manager and the stick fully pushed,
// the player's tree picks its run node by the intention's speed and the
// sprint request, and its walk node again once A lets go. The camera that
// the stick is read against looks down the street (-x), so forward is -x and
// right is +y.
TEST_F(PedPicture, OnePadStandsWalksRunsAndTurnsAPedOnItsLocomotionNode) {
    sample_disc::StartTreeEngine();
    // The ped's node is stopped before its tree goes.
    struct TreesDown {
        CPed*& ped;
        ~TreesDown() {
            if (ped != nullptr) ped->GetActionController()->Stop();
            ActionNode::Shutdown();
            ActionContext::Init();
            remote::ResetHost();
            CPedStatsManager::Shutdown();
            g_UserInputManager.ShutDown();
            g_Controller0Ped = nullptr;
        }
    } treesDown{m_ped};
    // The pad's presses reach the ped's intention as in the game.
    UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
    g_UserInputManager.ShutDown();
    g_UserInputManager.StartUp();
    ActionNode* walk = ActionNode::Find("/Global/Player/Walk", nullptr);
    ASSERT_NE(walk, nullptr);

    ASSERT_NO_FATAL_FAILURE(townstreet::StreamAround(kPedStand));
    ASSERT_NO_FATAL_FAILURE(MakePed());
    // The townsfolk's stats, as the disc gives them: their pace (stat 20)
    // scales the time the tracks see.
    CPedStatsManager::Initialise();
    CPedStatProfile* townsfolk = CPedStatsManager::GetPedStatsProfile("STAT_MARSH_TOWNSFOLK");
    ASSERT_NE(townsfolk, nullptr);
    m_ped->InitFromStatsProfile(townsfolk, true);
    ASSERT_GT(m_ped->GetStat(20), 0);
    constexpr float kPi = 3.1415927f;
    m_ped->SetPedHeading(kPi / 2.0f);  // facing down the street
    Look(kPedStand + CVector(6.0f, 0.0f, 0.0f), kPedStand);
    g_CameraManager.UpdateHeading();

    // Times in ms; the stick's dead zone is 0.4 of its travel, so 0.6 is a
    // third of a push.
    remote::ResetHost();
    remote::ScriptPlayer script;
    std::string error;
    ASSERT_TRUE(script.Load("0 0 connect\n"
                            "2000 0 stick 0 0.6\n"
                            "4000 0 stick 0 1\n"
                            "6000 0 stick 1 0\n"
                            "7000 0 stick 0 0\n"
                            "9000 0 stick 0 1\n"
                            "9500 0 press A\n"
                            "12000 0 release A\n",
                            &error))
        << error;
    script.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    m_ped->GetActionController()->Play(walk);
    const AnimationCycleInfo* cycle = m_ped->GetContext()->m_pCycleInfo;
    ASSERT_NE(cycle, nullptr);

    // Frames at 30 a second, the pad read before each.
    constexpr int kFrameMs = 33;
    const float dt = static_cast<float>(m_ped->GetStat(20)) / 100.0f * (50.0f / 30.0f) / 50.0f;
    float widestTurn = 0.0f;
    auto runTo = [&](int64_t ms) {
        while (script.Now() + kFrameMs <= ms) {
            script.AdvanceBy(kFrameMs);
            HandlePadUserInput(*CPads::GetPad(0));
            const float before = m_ped->GetHeading();
            Step(1);
            widestTurn = std::max(widestTurn, std::fabs(CGeneral::LimitRadianAngle(m_ped->GetHeading() - before)));
        }
    };
    // Ground speed over the second before `ms`.
    auto speedUpTo = [&](int64_t ms) {
        runTo(ms - 1000);
        const CVector from = m_ped->GetPosition();
        runTo(ms);
        return (m_ped->GetPosition() - from).Magnitude2D() * 1000.0f / static_cast<float>(script.Now() - (ms - 1000));
    };
    auto picture = [&](const char* name) {
        const CVector at = m_ped->GetPosition();
        Look(CVector(at.x + 1.5f, at.y + 6.5f, 1.6f), at);
        EXPECT_GT(PedPixels(), 1500) << name;
        ExpectPicture(name);
    };

    // Standing: the stick centred, nothing moves.
    const CVector start = m_ped->GetPosition();
    EXPECT_NEAR(speedUpTo(2000), 0.0f, 0.05f);
    EXPECT_LT((m_ped->GetPosition() - start).Magnitude2D(), 0.05f);
    EXPECT_EQ(cycle->m_fCycleValue4, 0.0f);
    EXPECT_EQ(m_ped->GetActionController()->GetCurrentNode(), walk);
    ASSERT_NO_FATAL_FAILURE(picture("pad-ped-standing"));

    // A third of a push walks: 3.6 m/s over the whole push asks for 1.2,
    // between the walk band (from 0.8) and the run band (from 2.4), and the
    // cycles mixed there carry the ped at a walker's pace.
    const float walking = speedUpTo(3700);
    EXPECT_NEAR(cycle->m_fCycleValue4, 1.2f, 0.01f);
    EXPECT_GT(walking, 0.8f);
    EXPECT_LT(walking, 2.4f);
    ASSERT_NO_FATAL_FAILURE(picture("pad-ped-walking"));
    runTo(4000);

    // A full push runs, still straight down the street.
    const float running = speedUpTo(5700);
    EXPECT_NEAR(cycle->m_fCycleValue4, 3.6f, 0.01f);
    EXPECT_GT(running, 3.2f);
    EXPECT_LT(running, 4.0f);
    EXPECT_LT(m_ped->GetPosition().x, start.x - 5.0f);
    EXPECT_LT(std::fabs(m_ped->GetPosition().y - start.y), 0.3f);
    EXPECT_NEAR(CGeneral::LimitRadianAngle(m_ped->GetHeading() - kPi / 2.0f), 0.0f, 0.05f);
    ASSERT_NO_FATAL_FAILURE(picture("pad-ped-running"));
    runTo(6000);

    // The stick to the right: the ped swings round to +y no faster than its
    // turn rate allows, and runs on that way.
    const float turnedFrom = m_ped->GetHeading();
    runTo(6000 + 2 * kFrameMs);
    EXPECT_GT(std::fabs(CGeneral::LimitRadianAngle(m_ped->GetHeading() - turnedFrom)), 0.1f) << "turning";
    EXPECT_GT(std::fabs(CGeneral::LimitRadianAngle(m_ped->GetHeading())), 0.3f) << "not round yet";
    runTo(6900);
    EXPECT_LE(widestTurn, 2.0f * kPi * dt + 1e-3f);
    EXPECT_NEAR(CGeneral::LimitRadianAngle(m_ped->GetHeading()), 0.0f, 0.05f);
    EXPECT_GT(m_ped->GetForwardVector().y, 0.99f);
    ASSERT_NO_FATAL_FAILURE(picture("pad-ped-turned"));

    // Let go: it comes to a stand where it is.
    runTo(8000);
    EXPECT_EQ(cycle->m_fCycleValue4, 0.0f);
    const CVector stopped = m_ped->GetPosition();
    runTo(8500);
    EXPECT_LT((m_ped->GetPosition() - stopped).Magnitude2D(), 0.05f);
    EXPECT_TRUE(m_ped->m_PedFlags.Get(kPedFlagOnGround));

    // A full push runs on the walk node; A held as well: the run node, at a
    // sprint. The walk node has played far longer than its second, so the
    // run takes over as soon as A is down.
    ActionNode* run = ActionNode::Find("/Global/Player/Run", nullptr);
    ASSERT_NE(run, nullptr);
    runTo(9500);
    EXPECT_EQ(m_ped->GetActionController()->GetCurrentNode(), walk) << "a full push alone";
    runTo(9500 + 2 * kFrameMs);
    EXPECT_EQ(m_ped->GetActionController()->GetCurrentNode(), run) << "A held at a full push";
    const float sprinting = speedUpTo(11900);
    EXPECT_NEAR(m_ped->GetContext()->m_pCycleInfo->m_fCycleValue4, 5.4f, 0.01f);
    EXPECT_GT(sprinting, 4.6f);
    EXPECT_EQ(m_ped->GetActionController()->GetCurrentNode(), run);
    // A lets go: the walk node again, back at a run's pace.
    runTo(12000 + 2 * kFrameMs);
    EXPECT_EQ(m_ped->GetActionController()->GetCurrentNode(), walk) << "A let go";
    const float back = speedUpTo(13500);
    EXPECT_GT(back, 3.2f);
    EXPECT_LT(back, 4.0f);
}

}  // namespace
