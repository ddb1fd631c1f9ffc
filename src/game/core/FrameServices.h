#pragma once
// What the scripts reach of the game's frame and front end (game/flow):
// what start-up decided, a few system switches, the credits roll, the
// splash screen and the ignored-input display. game/flow answers and
// installs the answer once at start-up. Until then the game is not ready,
// nothing asks to move the player, no credit text exists and every switch
// is dropped.
#include "base/ColourTypes.h"

class IFrameServices {
public:
    virtual ~IFrameServices() = default;
    // The answer after loading: move the player to the saved position, and
    // by which mechanism.
    virtual bool ShouldMovePlayer() const { return false; }
    virtual int PlayerPositioningMechanism() const { return 0; }
    virtual void ResetShouldMovePlayer() {}
    // A loaded game puts the player at the saved place (CGameState's).
    virtual void PlaceSavedPlayer() {}
    // The saved game asks for its mission to be restarted.
    virtual bool RestartMissionRequested() const { return false; }
    virtual bool SystemReady() const { return false; }
    // The title menu or the title screen is up.
    virtual bool InTitleMenu() const { return false; }
    virtual bool StoryModeActive() const { return false; }
    virtual void BustedAreaTransitionHandled() {}
    virtual void EnableFrontEndAndSelectScreens(bool on) { (void)on; }
    // A restart of the game with the statistics started afresh.
    virtual void ReturnToMain() {}
    // The two-player match's winner, 1 or 2.
    virtual void SetPlayerWonMatch(int player) { (void)player; }
    // The sub-game of the item chosen on the two-player game screen.
    virtual int RequestedSubMPGame() const { return 0; }

    // The credits roll: a line with the text of a key, the look of the next
    // line, the lines to draw forgotten, and what the credit texts hold.
    virtual void CreditPrint(float x, float y, const char* key, bool flag) {
        (void)x, (void)y, (void)key, (void)flag;
    }
    virtual void CreditSetup(const CRGBA& colour, float scale, int justification) {
        (void)colour, (void)scale, (void)justification;
    }
    virtual void CreditSetClipRange(int top, int bottom) { (void)top, (void)bottom; }
    virtual void CreditResetLines() {}
    virtual bool CreditFindText(const char* key) const {
        (void)key;
        return false;
    }
    // False when the key is missing (value untouched).
    virtual bool CreditFindInteger(const char* key, int& value) const {
        (void)key, (void)value;
        return false;
    }

    // The full-screen picture (dictionary and texture names, already
    // checked) and its removal.
    virtual void ShowSplashScreen(const char* dictionary, const char* texture) { (void)dictionary, (void)texture; }
    virtual void HideSplashScreen() {}
    // The loading screens' picture of that name (a fixed name) held to show
    // under the screen fade, and its removal.
    virtual void LoadFadeSplash(const char* name) { (void)name; }
    virtual void DestroyFadeSplash() {}
    virtual void EnableInputIgnoredDisplay(bool on) { (void)on; }
};

// Null puts the resting answer back.
void SetFrameServices(IFrameServices* services);
IFrameServices& FrameServices();
