// Every text the front end's foundation shows is in the sample disc's
// front-end table of each of the five languages: the screens' titles named
// by the layout's descriptions, the empty pages' lines and the save
// summary's pieces, and the pause screens' own texts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/frontend/FEUpgrades.h"
#include "game/frontend/YearBookPhotos.h"
#include "game/hud/TextManager.h"
#include "host/Disc.h"

namespace {

TEST(FETexts, EveryKeyReadsInEveryLanguage) {
    std::vector<std::string> keys = {"FE_NOT_READY", "FE_HELP_BACK", "FESL_TL", "FESL_TL5", "FESL_TR", "FESL_BL",
                                     "FESL_BR",      "TIME12",       "MMDDYYYY", "AM",      "PM",      "STAT_INT"};
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/frontend/Frontend.HDT", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find("Description \"");
        if (at == std::string::npos) continue;
        const size_t start = at + 13, end = line.find('"', start);
        keys.push_back(line.substr(start, end - start));
    }
    ASSERT_EQ(keys.size(), 12u + 28u);
    // The pause screens' own: the options, the quit question, the pages.
    for (const char* key : {"FEO_AUD", "VOLMSC", "DISPB", "DISPASP", "DISDEF", "FEM_ON", "FEM_OFF", "FEO_RESETDEF",
                            "FEO_CHGCTRL", "MEM_EXIT", "FEST_CONTROLS", "FEU_CONTROLS", "LOCKED", "UH_ENGLISH",
                            "FEI_SEL_CLCTBLS", "FEI_NO_MISOBJ", "FEI_ITEMINFO", "FEI_CTL_NCHS", "Desc_Tombstone",
                            "FEYB_PAGENUM", "N_Delphry_Short", "FE_MAPT", "FE_SELECT_Z", "FE_SELECT_C",
                            "FE_STATUST", "FEC_CONTROLS", "Label_Vehicle", "DISP_WS", "FEL_SPA", "FE_TASKTITLE",
                            "MISTATUS", "CN_MUS", "STATUS_DROPOUTS", "CHAPTER1", "CHAPTER7"})
        keys.push_back(key);
    // Every reward's name.
    for (int i = 0; i < UpgradesEnum::COUNT; ++i) keys.push_back(UpgradesEnum::GetName(i));
    // Every yearbook caption.
    for (int i = 0; i < YearBookPhotos::kCount; ++i) keys.push_back(YearBookPhotos::Name(i));

    const std::string savedRoot = platform::DiscRoot();
    const int savedLanguage = TextManager::GetLanguage();
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    for (int language = 0; language < 5; ++language) {
        TextManager::SetLanguage(language);
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load()) << language;
        ASSERT_TRUE(TextManager::LoadFrontendText("Frontend")) << language;
        for (const std::string& key : keys) {
            EXPECT_NE(TextManager::Get(key.c_str()), TextManager::INVALID_STRING)
                << key << " in " << TextManager::LanguageName();
        }
        TextManager::UnloadFrontend();
        TextManager::Unload();
    }
    TextManager::SetLanguage(savedLanguage);
    platform::DiscMount(savedRoot);
}

}  // namespace
