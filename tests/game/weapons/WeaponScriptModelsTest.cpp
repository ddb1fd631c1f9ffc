// A loaded model asked for on a mission's behalf goes on the current
// script's list (so the script gives it back when it ends) and is kept
// through mission clean-ups; asked for otherwise, no script hears of it.
#include <gtest/gtest.h>

#include "game/ai/ObjectiveTestSupport.h"
#include "game/core/ScriptEvents.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/WeaponModels.h"
#include "support/StreamingRecords.h"

namespace {

TEST(WeaponScriptModels, AMissionsLoadedModelGoesOnTheCurrentScriptsList) {
    StartStreamingRecords();
    constexpr int kSatchel = 700, kKite = 701;
    CStreaming::GetStreamingInfo(kSatchel)->m_status = STREAMSTATE_LOADED;
    CStreaming::GetStreamingInfo(kKite)->m_status = STREAMSTATE_LOADED;
    objective_test::RecordingScripts scripts;
    SetScriptEvents(&scripts);
    EXPECT_TRUE(CheckLoadedOtherwiseRequest(kSatchel, 2));
    EXPECT_TRUE(CheckLoadedOtherwiseRequest(kKite, 0));
    SetScriptEvents(nullptr);
    EXPECT_EQ(scripts.modelsKept_, std::vector<int>{kSatchel});
    CStreaming::ResetIndex();
}

}  // namespace
