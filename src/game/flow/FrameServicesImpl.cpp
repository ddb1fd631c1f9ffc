/*
 * Forwards the scripts' questions and requests about the frame, the front end, the credits and the
 * splash screens to the statics and singletons that own them. The adapter has no fields, so what a
 * script sets here is seen at once by other readers of those statics. Several calls only raise a
 * flag or a request, and the work follows when the main loop acts on it.
 */
#include "game/flow/FrameServicesImpl.h"

#include "game/flow/Credits.h"
#include "game/flow/Game.h"
#include "game/flow/GameLogic.h"
#include "game/flow/InputIgnoredDisplay.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/SplashScreen.h"
#include "game/frontend/FEGameType.h"
#include "game/frontend/FrontEnd.h"
#include "game/progress/Stats.h"

namespace {

class FlowFrameServices final : public IFrameServices {
public:
    bool ShouldMovePlayer() const override { return CGame::ShouldMovePlayer(); }
    int PlayerPositioningMechanism() const override { return CGame::m_sPlayerPositioningMechanism; }
    void ResetShouldMovePlayer() override { CGame::ResetShouldMovePlayer(); }
    // The mechanism is chosen before the move is asked for, so whoever finds the move pending also
    // finds how to place the player.
    void PlaceSavedPlayer() override {
        CGame::m_sPlayerPositioningMechanism = 1;
        CGame::SetShouldMovePlayer();
    }
    bool RestartMissionRequested() const override { return CGame::m_sbRestartMission; }
    bool SystemReady() const override { return CGame::ms_bSystemReady; }
    bool InTitleMenu() const override { return FrontEnd::m_bGameTitleMenuActive || FrontEnd::m_bTitleScreenFlag; }
    bool StoryModeActive() const override { return FrontEnd::m_bStoryModeActive; }
    void BustedAreaTransitionHandled() override { GameLogic::getInstance()->m_bBustedAreaTransitionHandled = true; }
    void EnableFrontEndAndSelectScreens(bool on) override { FrontEnd::m_bFrontEndAndSelectScreensEnabled = on; }
    // The restart is only requested here, but the statistics are emptied at once, by a shutdown
    // and a fresh start in that order.
    void ReturnToMain() override {
        FrontEnd::m_bRestartRequested = true;
        CStats::Shutdown();
        CStats::Initialise();
    }
    // Players count from 1; any other number does nothing.
    void SetPlayerWonMatch(int player) override {
        if (player == 1) FrontEnd::SetPlayer1WonMatch();
        if (player == 2) FrontEnd::SetPlayer2WonMatch();
    }
    int RequestedSubMPGame() const override {
        // The cast gives null for an empty slot as well as for a screen of another type, and both
        // are answered with 0.
        const auto* screen = dynamic_cast<const FEGameType*>(FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::GAME_TYPE]);
        return screen != nullptr ? screen->RequestedSubGame() : 0;
    }

    void CreditPrint(float x, float y, const char* key, bool flag) override { Credits::Print(x, y, key, flag); }
    void CreditSetup(const CRGBA& colour, float scale, int justification) override {
        Credits::SetupCreditFont(colour, scale, static_cast<JustificationEnum::Enum>(justification));
    }
    void CreditSetClipRange(int top, int bottom) override { Credits::SetClipRange(top, bottom); }
    void CreditResetLines() override { Credits::m_numPrintsToDraw = 0; }
    bool CreditFindText(const char* key) const override { return Credits::FindText(key); }
    bool CreditFindInteger(const char* key, int& value) const override { return Credits::FindInteger(key, value); }

    void ShowSplashScreen(const char* dictionary, const char* texture) override {
        CSplashScreen::SetTexture(dictionary, texture);
    }
    void HideSplashScreen() override { CSplashScreen::Destroy(); }
    void LoadFadeSplash(const char* name) override { LoadSplash(name); }
    void DestroyFadeSplash() override { DestroySplashScreen(); }
    void EnableInputIgnoredDisplay(bool on) override { InputIgnoredDisplay::SetEnableInputIgnoredDisplay(on); }
};

}  // namespace

// Built on the first call and kept to the program's end, so the reference may be held.
IFrameServices& TheFrameServices() {
    static FlowFrameServices s_Services;
    return s_Services;
}
