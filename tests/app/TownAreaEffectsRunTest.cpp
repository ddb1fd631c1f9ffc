// The start area's own effects as the built game runs them: the game enters
// the town without an area transition, so the effects the town's scripts
// register for it (the hall's chimney smoke) must start as they are
// registered, at the first start and again after a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/MinigameRun.h"

namespace town_area_effects {

using gameprocess::kGame;

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The menus' run starts the game on the title menu, takes "Story", pauses
// and restarts from the pause list. The town's scripts register the hall's
// chimney smoke in their first step; the title and every restart into the
// story kill all effects after that, and the start area must start its
// effects again once they have.
TEST(TownAreaEffectsRun, TheChimneySmokeRunsAfterEachStartOfTheTown) {
    if (!fs::exists(kGame)) GTEST_SKIP() << "the game executable is not built";
    std::string text;
    ASSERT_TRUE(minigamerun::Run("townareaeffects", MARROWFEN_SOURCE_DIR "/data/input/town-menus.txt", 481, text, {},
                                 "ScriptEffectManager::CreateAreaEffects,ScriptEffectManager::RegisterAreaEffect,"
                                 "ScriptEffectManager::StartAreaEffect,EffectManager::KillAllEffects"));
    const std::vector<std::string> lines = Lines(text);

    // Each start of the scripts: the smoke registered, then (after any
    // kill) the area entered and its one effect started.
    int starts = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "ScriptEffectManager::RegisterAreaEffect(ChimneySmoke, 0)") continue;
        size_t entered = i + 1;
        while (entered < lines.size() && lines[entered] != "ScriptEffectManager::CreateAreaEffects(0)") ++entered;
        ASSERT_LT(entered + 1, lines.size()) << text;
        EXPECT_EQ(lines[entered + 1].rfind("ScriptEffectManager::StartAreaEffect(", 0), 0u)
            << "entering the town starts the smoke:\n" << text;
        ++starts;
    }
    // Each kill is followed by the smoke's start: after the title, too, and
    // the run ends in the town with the smoke going.
    int kills = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "EffectManager::KillAllEffects") continue;
        ++kills;
        size_t next = i + 1;
        while (next < lines.size() && lines[next].rfind("ScriptEffectManager::StartAreaEffect(", 0) != 0) ++next;
        EXPECT_LT(next, lines.size()) << "nothing started the smoke after a kill:\n" << text;
    }
    EXPECT_GE(kills, 2) << text;
    EXPECT_EQ(starts, 2) << "the first start and the restart each register the smoke:\n" << text;
}

}  // namespace town_area_effects
