#pragma once
// The street a sample mission is played on in-process: the peds' models
// and animations (so that the player is drawn), the mission scripts'
// runtime, a player standing at a mark and the game's cameras; and one game
// frame of the scripts and the missions, a button pressed in it if asked.
// Everything is given back at the end, pad 0 and the clock among it.
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "game/camera/CameraManager.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/Clock.h"
#include "game/script/ScriptManager.h"
#include "game/world/World.h"
#include "support/PadPress.h"
#include "support/TestSupport.h"
#include "SampleMissionScripts.h"
#include "StreetView.h"

class SampleMissionScene : public StreetView {
protected:
    // beforeLevel: what start-up loads before the level (the tuning tree for
    // a mission that hands out weapons).
    void StartScene(const CVector& at, void (*beforeLevel)() = &StreetView::StartAnimationModelLists) {
        ASSERT_NO_FATAL_FAILURE(StartStreet(beforeLevel));
        EnsureRegistries();
        ArchiveFileRecord::Init();
        ActionNode::Init();
        ActionContext::Init();
        sample_disc::StartMissionScripts();
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(at.x, at.y, at.z);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        m_hours = Clock::ms_nGameClockHours;
        m_minutes = Clock::ms_nGameClockMinutes;
    }
    void EndScene() {
        sample_disc::EndMissionScripts();
        g_CameraManager.ShutDown();
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        delete m_player;
        m_player = nullptr;
        // Pad 0 as the other tests find it: never opened on a channel, and
        // no pause for a controller missing once the remote went.
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CTimer::m_UserPause = false;
        Clock::ms_nGameClockHours = m_hours;
        Clock::ms_nGameClockMinutes = m_minutes;
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    // One game frame (33 ms, or `ms`): the pads (with `button` down in it),
    // the scripts, then the missions; fades end at once.
    void Frame(const char* button = nullptr, int ms = 33) {
        if (button != nullptr) {
            ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(m_pad, button));
        }
        CTimer::m_snTimeInMilliseconds += ms;
        CTimer::ms_fTimeStep = 33.0f / 20.0f;
        ScriptManager::Update();
        g_MissionMgr.Update();
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
        if (button != nullptr) padpress::ReleasePad0();
    }

    CPlayerPed* m_player = nullptr;
    remote::ScriptPlayer m_pad;

private:
    uint8_t m_hours = 0, m_minutes = 0;
};
