// The sample disc's "main.lua": its first frame creates the player at the
// town's start on the main street and dresses him, which builds his model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/Hash.h"
#include "base/Trace.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/world/World.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

std::string SourceFile(const char* path) {
    std::ifstream file(std::string(MARROWFEN_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SampleMainScript, CreatesAndDressesThePlayerAtTownStart) {
    test_world::StartPoolsAndWorld();
    testing::internal::CaptureStderr();
    CClothingManager::Init();
    testing::internal::GetCapturedStderr();
    // The disc's catalogue, already loaded so that the commands keep it.
    const std::string catalogue = SourceFile("data/disc/Config/Dat/Cloths.dat");
    auto* impl = new ClothingManagerImpl();
    CClothingManager::SetImpl(impl);
    impl->LoadAllClothing(catalogue.data(), catalogue.size(), "Cloths.dat");
    CWorld::Player.m_pPed = nullptr;

    trace::Clear();
    trace::Enable(true);
    {
        ScriptTestRuntime runtime({{"main.lua", SourceFile("data/scripts/main.lua")}});
        NextScriptFrame();
    }
    trace::Enable(false);
    const std::vector<std::string> seen = trace::Take();

    CPed* player = CWorld::Player.m_pPed;
    ASSERT_NE(player, nullptr);
    // The point "MainStreet" of the list "TownStart" in the town's plan.
    EXPECT_FLOAT_EQ(player->GetPosition().x, -62.5f);
    EXPECT_FLOAT_EQ(player->GetPosition().y, -387.5f);
    CClothingManager* wardrobe = CClothingManager::getInstance();
    EXPECT_EQ(wardrobe->currentItems[1].nameHash, HashUCstring("MF_Tee_Plain"));
    EXPECT_EQ(wardrobe->currentItems[5].nameHash, HashUCstring("MF_Sneakers_Wht"));
    EXPECT_EQ(wardrobe->hair.nameHash, HashUCstring("MF_Hair_Crop"));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ClothingManagerImpl::BuildPlayer"), seen.end())
        << "the model builder ran";

    CWorld::Remove(player);
    delete player;
    CWorld::Player.m_pPed = nullptr;
    CClothingManager::UnloadClothingOverlay();
}

}  // namespace
