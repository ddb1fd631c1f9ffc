// The sample mission's pass as the town hears it: "TestRun.lua" asks the
// music player for the on-foot success stinger just before it passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/audio/MusicPlayer.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/core/ZipHashFile.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/script/ScriptManager.h"
#include "game/world/World.h"
#include "SampleMissionScripts.h"
#include "SampleTreesSetup.h"

namespace {

class TownMissionStinger : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartWithTrees(&m_stingerTextures));
        sample_disc::StartMissionScripts();
        MusicPlayer::InitPlayers();
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        MusicPlayer::InitPlayers();
        // The mission's ally and any other ped its script made go before the
        // trees they act by.
        for (int i = 0; CPools::ms_pPedPool != nullptr && i < CPools::ms_pPedPool->GetSize(); ++i) {
            CPed* ped = CPools::ms_pPedPool->GetSlot(i);
            if (ped == nullptr || ped->IsPlayer()) continue;
            CWorld::Remove(ped);
            CWorld::RemoveReferencesToDeletedObject(ped);
            delete ped;
        }
        sample_disc::EndMissionScripts();
        sample_disc::Unmount(m_stingerTextures);
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    // One game frame of 33 ms: the scripts, then the missions; fades end at once.
    static void StingerFrame() {
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 33.0f / 20.0f;
        ScriptManager::Update();
        g_MissionMgr.Update();
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
    }
    CTexDictionary* m_stingerTextures = nullptr;
};

TEST_F(TownMissionStinger, TheSuccessStingerIsAskedForAsTestRunPasses) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    const int mission = g_MissionMgr.FindMission("TestRun");
    ASSERT_GE(mission, 0);
    StingerFrame();
    const int passes = g_MissionMgr.State(mission).m_nSuccesses;
    trace::Enable(true);
    trace::Clear();
    g_MissionMgr.MissionStart(mission, false);
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    for (int frame = 0; frame < 200 && prim.GetState() != CMissionRunInst::kIdle; ++frame) StingerFrame();
    const std::vector<std::string> calls = trace::Take();
    trace::Enable(false);
    ASSERT_EQ(g_MissionMgr.State(mission).m_nSuccesses, passes + 1) << "the script passed it";

    // Asked of the music player (slot 0) at the mission-end priority, to play.
    const std::string stinger = "MusicPlayer::Pending(0, " +
                                std::to_string(zipHashFile::Hash("MS_OnFootVictory.vkx", true)) + ", " +
                                std::to_string(int(MUSIC_PRIORITY_MISSION_END)) + ", " +
                                std::to_string(int(MusicPlayerState::PLAYING)) + ")";
    EXPECT_NE(std::find(calls.begin(), calls.end(), stinger), calls.end()) << stinger;
}

}  // namespace
