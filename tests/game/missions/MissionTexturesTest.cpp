/*
 * The primary mission instance pairs models with icon textures from its mission's dictionary, and
 * this checks which pairs it keeps and how they are looked up and released. The fixture narrows
 * the global object and weapon ranges to a few models, gives some of them an icon name, and builds
 * a dictionary of textures with matching names. The order matters: the mission starts, its
 * dictionary slot is set by hand, and only then are the models associated.
 */
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/ModelIndices.h"
#include "game/missions/MissionTestFixture.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/ObjectButes.h"
#include "support/ModelInfoTestSupport.h"

namespace {

// Objects 10-20 and weapons 30-35; the icons are named "icon<model>".
class MissionTextures : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        CTxdStore::Initialise();
        CModelInfo::Initialise();
        // TearDown reads these back by position, so both lists must keep the same order.
        m_Saved = {MI_FIRSTOBJECT, MI_LASTOBJECT, MI_FIRSTWEAPON, MI_LASTWEAPON};
        MI_FIRSTOBJECT = 10;
        MI_LASTOBJECT = 20;
        MI_FIRSTWEAPON = 30;
        MI_LASTWEAPON = 35;
        Use({{"Lantern", "m_nType 0", ""}});
        g_MissionMgr.UpdateActivations(true);
    }
    void TearDown() override {
        CMissionRunInst& prim = g_MissionMgr.PrimInst();
        // The textures go while the dictionary and the models still exist; the base TearDown comes
        // last because it drops the mission table.
        prim.RemoveTextures();
        prim.Init();
        // The model infos point at butes owned by this fixture, so they are taken out of the
        // registry before those are destroyed.
        for (int model : m_Models) CModelInfo::SetModelInfo(model, nullptr);
        MI_FIRSTOBJECT = m_Saved[0];
        MI_LASTOBJECT = m_Saved[1];
        MI_FIRSTWEAPON = m_Saved[2];
        MI_LASTWEAPON = m_Saved[3];
        MissionFixture::TearDown();
    }
    void AddModel(int model, bool withIcon) {
        const std::string name = "model" + std::to_string(model);
        CBaseModelInfo* info = AddTestModel(model, name.c_str(), MODELINFO_SIMPLE);
        ASSERT_NE(info, nullptr);
        m_Models.push_back(model);
        if (!withIcon) return;
        // The model info keeps a plain pointer to the butes. Holding each by unique_ptr keeps its
        // address when the vector grows.
        m_Butes.push_back(std::make_unique<ObjectButes>());
        m_Butes.back()->Reset();
        m_Names.push_back("icon" + std::to_string(model));
        m_Butes.back()->m_sIconTexture.SetString(m_Names.back().c_str());
        info->m_pButes = m_Butes.back().get();
    }
    // The mission's dictionary, holding an icon for each listed model.
    int AddDictionary(const std::vector<int>& models) {
        const int slot = CTxdStore::AddTxdSlot("Lantern");
        CTexDictionary* dict = CTexDictionary::Create();
        for (int model : models) {
            auto* texture = new CTexture();
            texture->SetName(("icon" + std::to_string(model)).c_str());
            dict->AddTexture(texture);
        }
        CTxdStore::SetDictionary(slot, dict);
        CTxdStore::AddRef(slot);
        return slot;
    }

    std::vector<int> m_Saved;
    std::vector<int> m_Models;
    std::vector<std::unique_ptr<ObjectButes>> m_Butes;
    std::deque<std::string> m_Names;  // stable addresses for the butes' texts
};

TEST_F(MissionTextures, TheFirstTenIconsInModelOrderAreKeptObjectsBeforeWeapons) {
    // Twelve models with icons: objects 11, 12, 14, 16, 18, 20, weapons 30-35;
    // object 13 names an icon the dictionary does not hold.
    for (int model = 10; model <= 20; ++model) AddModel(model, model == 11 || model % 2 == 0 || model == 13);
    for (int model = 30; model <= 35; ++model) AddModel(model, true);
    // Model 10 stands last here but first among the kept ones, which shows that model order
    // decides, not dictionary order. Model 13 is left out on purpose.
    const std::vector<int> icons = {11, 12, 14, 16, 18, 20, 30, 31, 32, 33, 34, 35, 10};
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    g_MissionMgr.MissionStart(0, false);
    prim.m_nTxdSlot = AddDictionary(icons);
    prim.AssociateModelIndiciesWithTextures();

    // Thirteen icons match but only ten fit: seven objects, then weapons 30 to 32. The check is
    // fatal because the loop below reads all ten entries.
    ASSERT_EQ(prim.m_nTextureCount, CMissionRunInst::kMaxTextures);
    const std::vector<int> kept = {10, 11, 12, 14, 16, 18, 20, 30, 31, 32};
    for (int i = 0; i < CMissionRunInst::kMaxTextures; ++i) {
        EXPECT_EQ(prim.m_aTextures[i].m_nModel, kept[size_t(i)]) << i;
        EXPECT_EQ(g_MissionMgr.GetTextureFromRunningMission(kept[size_t(i)]), prim.m_aTextures[i].m_pTexture);
    }
    EXPECT_EQ(g_MissionMgr.GetTextureFromRunningMission(13), nullptr) << "not in the dictionary";
    EXPECT_EQ(g_MissionMgr.GetTextureFromRunningMission(33), nullptr) << "past the tenth";
    // A lookup by name searches the dictionary itself, so icon35 is found although model 35 did
    // not fit among the ten.
    EXPECT_NE(g_MissionMgr.CreateTextureFromRunningMission("icon35", nullptr), nullptr);
    EXPECT_EQ(g_MissionMgr.CreateTextureFromRunningMission("icon99", nullptr), nullptr);

    CTexDictionary* before = CTexDictionary::m_current;
    prim.RemoveTextures();
    EXPECT_EQ(prim.m_nTxdSlot, -1);
    EXPECT_EQ(prim.m_nTextureCount, 0);
    EXPECT_EQ(g_MissionMgr.GetTextureFromRunningMission(10), nullptr);
    // With the slot back at -1 there is no dictionary left to search, so the name that was found
    // above now gives null.
    EXPECT_EQ(g_MissionMgr.CreateTextureFromRunningMission("icon35", nullptr), nullptr);
    EXPECT_EQ(CTexDictionary::m_current, before) << "the current dictionary is left as it was";
}

}  // namespace
