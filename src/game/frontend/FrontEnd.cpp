/*
 * Runs the pause, multiplayer pause, select and title menus and the screens opened from them. Each
 * frame, Update reads input, opens or closes menus, then moves within the active list; Draw paints
 * the background and the list or title, and also hands input to the open screen before drawing it.
 * Shared state ties them together: one flag per menu, the menu type that picks the list, the
 * current screen (-1 for none) and the sub-menu flag that says whether the list or the screen has
 * control. Opening a menu loads textures and pauses the clock, and closing undoes both. Game
 * queries go through hooks that may be unset.
 */
#include "game/frontend/FrontEnd.h"

#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/Sprite2d.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/FrontEndActivity.h"
#include "game/core/MinigameService.h"
#include "game/frontend/FEBackground.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FELayoutFile.h"
#include "game/frontend/FEList.h"
#include "game/frontend/FEMenuItem.h"
#include "game/frontend/FETextures.h"
#include "game/frontend/FETitle.h"
#include "game/frontend/FrontEndScreenFactory.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/minigames/DialogBoxType.h"
#include "game/progress/Clock.h"

namespace {

using FrontEndScreenEnum::Enum;

// The lists and the screens their items open.
constexpr int kStartItems = 11, kMPPauseItems = 4, kTitleItems = 2, kSelectItems = 3;
// These stay in static storage because the lists hand back pointers to items, which are cast to
// CStartMenuItem when one is chosen.
FRONTEND::CStartMenuItem s_aStartMenuItems[kStartItems] = {
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::MAP),         FRONTEND::CStartMenuItem(FrontEndScreenEnum::INVENTORY),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::STATS),       FRONTEND::CStartMenuItem(FrontEndScreenEnum::UPGRADES),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::CONTROLS),    FRONTEND::CStartMenuItem(FrontEndScreenEnum::OPTIONS),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::LOAD),        FRONTEND::CStartMenuItem(FrontEndScreenEnum::RESTART),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::EXIT_GAME_TO_MENU),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::PHOTO_ALBUM), FRONTEND::CStartMenuItem(FrontEndScreenEnum::YEARBOOK),
};
FRONTEND::CStartMenuItem s_aMPPauseMenuItems[kMPPauseItems] = {
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::FE_RESUME_MP_GAME),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::OPTIONS),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::FE_EXIT_MP_GAME),
    FRONTEND::CStartMenuItem(FrontEndScreenEnum::FE_EXIT_TOURNAMENT),
};
// The order here must match the order in which the lists are filled, since a selected index is
// looked up directly in these arrays.
constexpr int kGameTitleMenuScreens[kTitleItems] = {FrontEndScreenEnum::STORY, FrontEndScreenEnum::CONFIRM_PLAYERS};
constexpr int kSelectMenuScreens[kSelectItems] = {FrontEndScreenEnum::MAP, FrontEndScreenEnum::TASKS,
                                                  FrontEndScreenEnum::STATUS};

FEScrollingSelectionListWindowT<kStartItems> s_StartList;
FEScrollingSelectionListWindowT<kMPPauseItems> s_MPPauseList;
FESelectionListWindowT<kTitleItems> s_GameTitleList;
FESelectionListWindowT<kSelectItems> s_SelectList;

// Front-end sounds the manager plays itself.
constexpr int kSoundButtonUp = 0, kSoundNavUp = 12, kSoundNavDown = 13, kSoundRollOver = 30, kSoundSelect = 31;

const CRGBA kMenuPanel{30, 34, 44, 200};
const CRGBA kTitleInk{109, 15, 15, 210};

bool Pressed(UserInput::Type type) { return Platform_GetUserInputState_IsBeingPressed(type, 0); }

// An unset hook yields its return type's zero value: false, 0 or 0.0. So without hooks the photo
// album and yearbook are left out of the pause menu, and the controller error menu is not raised
// because systemReady reads false.
template <typename F, typename... A>
auto CallHook(F f, A... a) -> decltype(f(a...)) {
    using R = decltype(f(a...));
    if (f == nullptr) return R();
    return f(a...);
}

// Used to decide whether a menu may open; an open menu holds the user pause itself, so closing
// must not depend on this.
bool ClockFree() { return !CTimer::m_UserPause && !CTimer::m_CodePause; }

bool MinigameUp() {
    IMinigameService& m = MinigameService();
    return m.CurrentMinigameNumber() != 0 && m.CurrentMinigameRunning();
}

bool InputEnabledForMenus() {
    // An open dialog box lets the menus take input even during an area transition.
    return g_UserInputManager.IsInputEnabledFromAreaTransitions() || DialogBoxType::NumActiveBoxes > 0;
}

// Gives null for -1 and any other number outside the table, so callers can pass the current screen
// without checking it first.
FrontEndScreen* Screen(int screen) {
    return screen >= 0 && screen < FrontEndScreenEnum::COUNT ? FrontEnd::m_aFrontEndScreens[screen] : nullptr;
}

}  // namespace

// ---- life ------------------------------------------------------------------

void FrontEnd::Initialize() {
    MARROWFEN_TRACE("FrontEnd::Initialize");
    // The screens are created once and kept; a later call skips this and only resets the state and
    // loads the layout again.
    if (!m_bInitialized) {
        for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) m_aFrontEndScreens[i] = CreateFrontEndScreen(i);
        m_bInitialized = true;
    }
    FETitle::ms_pfnTexture = [](int slot) { return FETextures::GetFrontEndTexturePtr(slot); };
    Reinitialize();
    // The layout is read into the screen objects, so they must exist by now.
    FELoadFrontEndData(nullptr, m_aFrontEndScreens, FrontEndScreenEnum::COUNT);
}

// Returns the menus to their closed state. The current screen is forgotten without its OnExit
// being called, so a screen that has something to release must be left beforehand.
void FrontEnd::Reinitialize() {
    FETextures::UnLoadTextures(true);
    m_bInitialized = true;
    ms_bExitFrontEnd = false;
    m_bStartMenuActive = m_bSelectMenuActive = m_bGameTitleMenuActive = ms_bMPPauseMenuActive = false;
    m_bIsInSubMenu = false;
    m_bReturnFromMPGame = false;
    ms_bIsFirstFrame = false;
    FrontEndActivity::ms_bLastActiveWasSelect = false;
    FrontEndActivity::ms_dwLastTimeActive = 0;
    m_bStoryModeActive = false;
    m_eCurrentScreen = -1;
    m_eCurrentScreenType = -1;
    ResetInputState();
    ms_OptionDialogInfo.Reset();
    m_bFrontEndAndSelectScreensEnabled = true;
    FETitle::Reset();
    FETextures::ResetBackground();
}

// ---- screens ---------------------------------------------------------------

uint32_t FrontEnd::ScreenTitleHash(int screen) {
    const FrontEndScreen* s = Screen(screen);
    return s != nullptr ? s->GetTitleHash() : 0u;
}

uint32_t FrontEnd::GetCurrentScreenTitleHash() { return m_eCurrentScreen < 0 ? 0u : ScreenTitleHash(m_eCurrentScreen); }

// With -1 nothing is switched and the result tells whether a screen is open. Otherwise the old
// screen is exited and the new one entered even if they are the same, and the result is true only
// when the number changed.
bool FrontEnd::SwitchToScreen(int screen) {
    if (screen == -1) return m_eCurrentScreen != -1;
    const int before = m_eCurrentScreen;
    if (FrontEndScreen* s = Screen(m_eCurrentScreen)) s->OnExit();
    m_eCurrentScreen = screen;
    if (FrontEndScreen* s = Screen(screen)) s->OnEnter();
    return screen != before;
}

// Opens a screen from a list. It does not exit a previous screen, so it is for use when the list
// has control.
void FrontEnd::EnterScreen(int screen) {
    m_eCurrentScreen = screen;
    m_bIsInSubMenu = true;
    if (FrontEndScreen* s = Screen(screen)) s->OnEnter();
    // Draw skips the screen's input while this is set, so the press that opened the screen does
    // not also act inside it.
    ms_bIsFirstFrame = true;
    Platform_UpdatePads();
}

void FrontEnd::LeaveScreen() {
    // The screen's OnExit runs while it is still the current one; the number is cleared
    // afterwards. With no screen open this changes nothing.
    if (FrontEndScreen* s = Screen(m_eCurrentScreen)) s->OnExit();
    m_eCurrentScreen = -1;
}

void FrontEnd::BackgroundEnter() {
    if (FrontEndScreen* s = Screen(FrontEndScreenEnum::BACKGROUND)) s->OnEnter();
}

void FrontEnd::BackgroundExit() {
    if (FrontEndScreen* s = Screen(FrontEndScreenEnum::BACKGROUND)) s->OnExit();
}

void FrontEnd::PlayFrontEndSound(int sound) {
    // A sink replaces the audio manager and does not add to it, so a sound is played by one of
    // them at most.
    if (ms_pfnSoundSink != nullptr)
        ms_pfnSoundSink(sound);
    else if (gpScreamer != nullptr)
        gpScreamer->PlayFrontEndSound(sound, 1);
}

void FrontEnd::ExitCurrentScreen() {
    ExitSaveScreen();
    m_bGameTitleMenuActive = false;
}

// Undoes EnterSaveScreen. The screen and the background are exited before the textures are
// unloaded, and the timer is updated after the pause ends.
void FrontEnd::ExitSaveScreen() {
    m_bIsInSubMenu = false;
    m_bStartMenuActive = false;
    LeaveScreen();
    BackgroundExit();
    FETextures::UnLoadTextures(false);
    CTimer::EndUserPause();
    CTimer::Update();
}

bool FrontEnd::ShouldUpdateMemoryCard() {
    return m_eCurrentScreen == FrontEndScreenEnum::LOAD || m_eCurrentScreen == FrontEndScreenEnum::PHOTO_ALBUM ||
           m_eCurrentScreen == FrontEndScreenEnum::SAVE;
}

void FrontEnd::EnterSaveScreen() {
    MARROWFEN_TRACE("FrontEnd::EnterSaveScreen");
    PlayFrontEndSound(kSoundButtonUp);
    ms_bNewInputProduced = false;
    FETextures::LoadTextures();
    // The screen is set directly instead of through EnterScreen, so the first-frame flag is not
    // raised here.
    m_eCurrentScreen = FrontEndScreenEnum::SAVE;
    if (FrontEndScreen* s = Screen(FrontEndScreenEnum::SAVE)) s->OnEnter();
    BackgroundEnter();
    // This type has no case in ListInput, so no list moves behind the save screen.
    m_eCurrentScreenType = ScreenTypeEnum::OTHER_MENU;
    Platform_PadStopAllVibration();
    CTimer::StartUserPause();
    // Marking the start menu active is what makes AnyMenuUp true, so that Draw and Update serve
    // the save screen.
    m_bStartMenuActive = true;
    m_bIsInSubMenu = true;
}

// ---- the lists ---------------------------------------------------------------

int FrontEnd::StartMenuItemCount() { return s_StartList.Count(); }
// The index is a row of the list as built, not a place in the item table; the two differ once an
// item has been left out. A row that does not exist gives -1.
int FrontEnd::StartMenuItemScreen(int index) {
    const auto* item = static_cast<const FRONTEND::CStartMenuItem*>(s_StartList.GetItem(index));
    return item != nullptr ? item->m_eScreen : -1;
}
void FrontEnd::StepStartMenu(bool down) {
    if (down)
        s_StartList.SelectNextItem();
    else
        s_StartList.SelectPreviousItem();
}
int FrontEnd::StartMenuSelectedIndex() { return s_StartList.GetSelectedItemIndex(); }
int FrontEnd::TitleMenuSelectedIndex() { return s_GameTitleList.GetSelectedItemIndex(); }
int FrontEnd::SelectMenuSelectedIndex() { return s_SelectList.GetSelectedItemIndex(); }

void FrontEnd::SetupStartMenu() {
    s_StartList.Initialise();
    for (FRONTEND::CStartMenuItem& item : s_aStartMenuItems) {
        // Asked each time the menu is built, so these two items can appear or vanish between
        // openings.
        if (item.m_eScreen == FrontEndScreenEnum::PHOTO_ALBUM && !CallHook(ms_Hooks.photoAlbumAvailable)) continue;
        if (item.m_eScreen == FrontEndScreenEnum::YEARBOOK && !CallHook(ms_Hooks.yearBookAvailable)) continue;
        s_StartList.AddItem(item);
    }
    s_StartList.ResetWindow();
    m_eCurrentScreenType = ScreenTypeEnum::START_MENU;
    // The value is fetched once per opening and kept for display while the menu is up.
    ms_fCachedGameCompletionPct = CallHook(ms_Hooks.completionPct);
}

void FrontEnd::SetupSelectMenu() {
    s_SelectList.Initialise();
    for (int screen : kSelectMenuScreens) {
        if (screen == FrontEndScreenEnum::TASKS)
            s_SelectList.AddItem(CallHook(ms_Hooks.playerOnMission) ? "FE_CURR_TASK" : "FE_AVAIL_TASKS");
        else
            s_SelectList.AddItem(ScreenTitleHash(screen));
    }
    s_SelectList.ResetWindow();
    // The select menu has no state without a screen: its first screen becomes current at once.
    // This only sets the number, so the caller still has to call that screen's OnEnter.
    m_bIsInSubMenu = true;
    m_eCurrentScreen = kSelectMenuScreens[0];
    m_eCurrentScreenType = ScreenTypeEnum::SELECT_MENU;
    ms_fCachedGameCompletionPct = CallHook(ms_Hooks.completionPct);
}

void FrontEnd::SetupGameTitleMenu() {
    s_GameTitleList.Initialise();
    for (int screen : kGameTitleMenuScreens) s_GameTitleList.AddItem(ScreenTitleHash(screen));
    s_GameTitleList.ResetWindow();
    s_GameTitleList.m_titleFlag = true;
    s_GameTitleList.m_separatorType = 1;
    m_eCurrentScreenType = ScreenTypeEnum::GAME_TITLE_MENU;
    ms_fCachedGameCompletionPct = CallHook(ms_Hooks.completionPct);
}

void FrontEnd::SetupMPPauseMenu() {
    // Unlike the other setup functions this leaves the screen type alone; callers set
    // MP_PAUSE_MENU themselves, or ListInput and Draw would go on serving the previous menu.
    s_MPPauseList.Initialise();
    for (FRONTEND::CStartMenuItem& item : s_aMPPauseMenuItems) s_MPPauseList.AddItem(item);
    s_MPPauseList.ResetWindow();
}

// ---- opening and closing -------------------------------------------------------

bool FrontEnd::ControllerFine() {
    // All three must hold: no missing-controller message, no obsolete-controller message and a
    // stable pad state.
    return !Platform_PadGetDisplayMsgNoController() && !Platform_PadGetDisplayMsgObsoleteController() &&
           Platform_PadGetPadStateStable();
}

bool FrontEnd::AnyMenuUp() {
    return m_bStartMenuActive || m_bSelectMenuActive || m_bGameTitleMenuActive || ms_bMPPauseMenuActive;
}

void FrontEnd::SwitchToScreenFromPauseMenu() {
    PlayFrontEndSound(kSoundButtonUp);
    ms_bNewInputProduced = false;
    // One function both opens and closes: the flag is flipped first and the branch follows its new
    // value.
    m_bStartMenuActive = !m_bStartMenuActive;
    if (!m_bStartMenuActive) {
        PlayFeedbackSound();
        // The screen and background leave before their textures go, and the clock resumes last.
        // The pads are read again at the end, so the press that closed the menu is less likely to
        // reach the game.
        LeaveScreen();
        m_bIsInSubMenu = false;
        BackgroundExit();
        CallHook(ms_Hooks.clearPlayerActions);
        FETextures::UnLoadTextures(true);
        CTimer::EndUserPause();
        CTimer::Update();
        Platform_UpdatePads();
    } else {
        // Textures are loaded before the list is built and the background entered.
        FETextures::LoadTextures();
        SetupStartMenu();
        BackgroundEnter();
        Platform_PadStopAllVibration();
        CTimer::StartUserPause();
    }
}

void FrontEnd::SwitchToScreenFromMPPauseMenu() {
    PlayFrontEndSound(kSoundButtonUp);
    ms_bNewInputProduced = false;
    // The same toggle as the pause menu, with the minigame information flag following the menu's
    // state.
    ms_bMPPauseMenuActive = !ms_bMPPauseMenuActive;
    if (!ms_bMPPauseMenuActive) {
        PlayFeedbackSound();
        LeaveScreen();
        m_bIsInSubMenu = false;
        BackgroundExit();
        ms_bMiniGameInfoActive = false;
        FETextures::UnLoadTextures(false);
        CTimer::EndUserPause();
        CTimer::Update();
        Platform_UpdatePads();
    } else {
        ms_bMiniGameInfoActive = true;
        FETextures::LoadTextures();
        SetupMPPauseMenu();
        m_eCurrentScreenType = ScreenTypeEnum::MP_PAUSE_MENU;
        BackgroundEnter();
        Platform_PadStopAllVibration();
        CTimer::StartUserPause();
    }
}

void FrontEnd::SwitchToScreenFromSelectMenu() {
    PlayFrontEndSound(kSoundButtonUp);
    m_bSelectMenuActive = !m_bSelectMenuActive;
    if (!m_bSelectMenuActive) {
        PlayFeedbackSound();
        m_bIsInSubMenu = false;
        LeaveScreen();
        BackgroundExit();
        CallHook(ms_Hooks.clearPlayerActions);
        FETextures::UnLoadTextures(false);
        CTimer::EndUserPause();
        CTimer::Update();
        Platform_UpdatePads();
    } else {
        FETextures::LoadTextures();
        // Sets the first screen as current; its OnEnter follows below, after the background has
        // been entered.
        SetupSelectMenu();
        BackgroundEnter();
        if (FrontEndScreen* s = Screen(m_eCurrentScreen)) s->OnEnter();
        Platform_PadStopAllVibration();
        CTimer::StartUserPause();
    }
}

// The menu key swaps the pause and select menus; neither swap touches the
// textures or the clock, since a menu stays up.
void FrontEnd::SwapPauseAndSelect() {
    PlayFrontEndSound(kSoundButtonUp);
    ms_bNewInputProduced = false;
    // The direction is decided by which menu is up. The select menu always has a screen open, so
    // that one is left first.
    if (m_bSelectMenuActive) {
        m_bSelectMenuActive = false;
        LeaveScreen();
        m_bIsInSubMenu = false;
        SetupStartMenu();
        m_bStartMenuActive = true;
        m_eCurrentScreen = FrontEndScreenEnum::MAP;
    } else {
        m_bStartMenuActive = false;
        // From the pause menu a screen is left only if one was open; from the bare list there is
        // nothing to exit.
        if (m_bIsInSubMenu) LeaveScreen();
        SetupSelectMenu();
        m_bSelectMenuActive = true;
        // SetupSelectMenu has only named the map as current, so it is entered here.
        if (FrontEndScreen* s = Screen(m_eCurrentScreen)) s->OnEnter();
    }
}

// Returns true when the title menu opens on its list and false when it goes straight into a
// tournament screen. The caller ends its frame's menu handling on true only.
bool FrontEnd::SwitchToGameTitleMenu() {
    MARROWFEN_TRACE("FrontEnd::SwitchToGameTitleMenu");
    // The request is used up here, so the menu opens once per request.
    m_bTitleScreenFlag = false;
    m_eCurrentScreenType = ScreenTypeEnum::GAME_TITLE_MENU;
    ms_bMiniGameInfoActive = false;
    CallHook(ms_Hooks.prepareTitle);
    Clock::ForcePauseThroughFrontEnd(true);
    FETitle::Reset();
    FETextures::ResetBackground();
    if (m_bStoryModeActive) FETextures::UnLoadTextures(false);
    m_bGameTitleMenuActive = true;
    FETextures::LoadTextures();
    SetupGameTitleMenu();
    if (m_bReturnFromMPGame && (ms_eMPStatus == 3 || ms_eMPStatus == 1)) {
        // Back from a tournament game: straight onto the game choice (the
        // game was quit) or the tournament's status.
        m_bIsInSubMenu = true;
        ms_bIsFirstFrame = true;
        m_bReturnFromMPGame = false;
        // Status 3 leads to the game choice and status 1 to the tournament's status screen; the
        // status is cleared after being read.
        m_eCurrentScreen = ms_eMPStatus == 3 ? FrontEndScreenEnum::GAME_TYPE : FrontEndScreenEnum::FE_STATUS_SCREEN;
        if (FrontEndScreen* s = Screen(m_eCurrentScreen)) s->OnEnter();
        ms_eMPStatus = 0;
        Platform_UpdatePads();
        SetActionPerformed();
        return false;
    }
    // A tournament status not handled above is dropped, so the next story game is not taken for a
    // two-player one.
    ms_eMPStatus = 0;
    if (m_bStartMenuActive) {
        ms_bIsFirstFrame = true;
        m_bStartMenuActive = false;
    }
    if (!m_bStoryModeActive) {
        m_eCurrentScreen = kGameTitleMenuScreens[0];
        BackgroundEnter();
    }
    Platform_PadStopAllVibration();
    CTimer::StartUserPause();
    return true;
}

void FrontEnd::SwitchToMenuFromErrorScreen() {
    MARROWFEN_TRACE("FrontEnd::SwitchToMenuFromErrorScreen");
    // Makes sure some menu is behind the controller message. An open pause menu goes back to its
    // list, except over the save screen, which is kept as it is.
    if (m_bStartMenuActive) {
        if (m_bIsInSubMenu && m_eCurrentScreen != FrontEndScreenEnum::SAVE) {
            SetupStartMenu();
            LeaveScreen();
            m_bIsInSubMenu = false;
        }
        return;
    }
    if (ms_bMPPauseMenuActive) {
        SetupMPPauseMenu();
        m_eCurrentScreenType = ScreenTypeEnum::MP_PAUSE_MENU;
        if (m_bIsInSubMenu) {
            LeaveScreen();
            m_bIsInSubMenu = false;
        }
        return;
    }
    if (m_bGameTitleMenuActive) {
        if (m_bIsInSubMenu) SetupGameTitleMenu();
        return;
    }
    if (m_bSelectMenuActive) {
        // The select menu is closed and replaced by one of the menus chosen below. Its textures
        // are already loaded, so only the other branch loads them.
        if (m_bIsInSubMenu) LeaveScreen();
        m_bIsInSubMenu = false;
        m_bSelectMenuActive = false;
    } else {
        FETextures::LoadTextures();
    }
    // With no menu left up, the mode picks one: multiplayer pause in two-player mode, the title
    // menu when it has been requested, otherwise the pause menu.
    if (ms_bIsIn2PMode && !m_bIsInSubMenu) {
        SetupMPPauseMenu();
        m_eCurrentScreenType = ScreenTypeEnum::MP_PAUSE_MENU;
        ms_bMPPauseMenuActive = true;
    } else if (!m_bTitleScreenFlag) {
        SetupStartMenu();
        m_bStartMenuActive = true;
    } else {
        SetupGameTitleMenu();
        m_bGameTitleMenuActive = true;
    }
    m_eCurrentScreen = m_bGameTitleMenuActive ? kGameTitleMenuScreens[0] : FrontEndScreenEnum::MAP;
    BackgroundEnter();
    Platform_PadStopAllVibration();
    CTimer::StartUserPause();
}

void FrontEnd::SwitchMenuOnAndOff() {
    if (!m_bFrontEndAndSelectScreensEnabled) return;
    // Buttons and conditions are sampled once, and the toggles are worked out from the state at
    // the start of the frame. Acting on one toggle therefore does not change how the others were
    // decided.
    const bool b = Pressed(UserInput::INPUT_B);
    const bool one = Pressed(UserInput::INPUT_ONE);
    const bool menuKey = Pressed(UserInput::INPUT_SPARE);
    const bool padBad = !ControllerFine();
    const bool loadIcon = CallHook(ms_Hooks.loadingIconShown);
    const bool inputOn = InputEnabledForMenus();
    const bool radarMap = CallHook(ms_Hooks.radarFullMap);
    const bool border = g_CameraManager.RenderWideScreen();

    const bool errorTrigger = CallHook(ms_Hooks.systemReady) && padBad && inputOn && !loadIcon;

    // A tournament's game pauses to the multiplayer menu, minigame or not:
    // a game that is a mission of its own has none, and the story's pause
    // menu would offer its saves and quits in the middle of a tournament.
    const bool twoPlayerGame = ms_eMPStatus != 0 && (MinigameUp() || ms_bIsIn2PGame);
    bool pauseToggle = false;
    // Widescreen borders keep the menu from opening but not from closing.
    if (!border || m_bStartMenuActive) {
        const int minigame = MinigameUp() ? MinigameService().CurrentMinigameNumber() : 0;
        // INPUT_ONE opens or closes the pause menu, during a minigame only for numbers 15 and 12;
        // B closes it, and only from the list, since inside a screen B belongs to the screen. The
        // clock must be free to open but not to close, because the menu itself pauses it.
        pauseToggle = ((one && !twoPlayerGame && (minigame == 0 || minigame == 15 || minigame == 12)) ||
                       (b && m_bStartMenuActive && !m_bIsInSubMenu)) &&
                      !m_bSelectMenuActive && (m_bStartMenuActive || ClockFree()) && !m_bGameTitleMenuActive;
    }
    // A requested restart closes the open pause menu without any button.
    if (m_bRestartRequested && m_bStartMenuActive) pauseToggle = true;

    // The multiplayer counterpart: INPUT_ONE works only in a two-player game, so one press cannot
    // toggle both menus through that button.
    bool mpToggle = ((one && twoPlayerGame) || (b && ms_bMPPauseMenuActive && !m_bIsInSubMenu)) &&
                    !m_bGameTitleMenuActive && (ms_bMPPauseMenuActive || ClockFree());
    if (m_bRestartRequested && ms_bMPPauseMenuActive) mpToggle = true;

    bool selectToggle = false;
    if (!border || m_bSelectMenuActive)
        selectToggle = b && m_bSelectMenuActive && !radarMap && !m_bStartMenuActive && (m_bSelectMenuActive || ClockFree());

    // Handled ahead of the input and fade checks below, so a requested exit still happens while
    // input is off.
    if (ms_bExitFrontEnd && (m_bGameTitleMenuActive || ms_bMPPauseMenuActive)) {
        // Remembered before the flags are cleared, since only leaving the title menu calls its
        // hook.
        const bool title = m_bGameTitleMenuActive;
        FETextures::UnLoadTextures(false);
        if (title) CallHook(ms_Hooks.leaveTitle);
        ms_bExitFrontEnd = false;
        ms_bMPPauseMenuActive = false;
        m_bGameTitleMenuActive = false;
        LeaveScreen();
        m_bIsInSubMenu = false;
        BackgroundExit();
        CTimer::EndUserPause();
        CTimer::Update();
        Platform_UpdatePads();
        if (m_bStoryModeActive) Clock::ForcePauseThroughFrontEnd(false);
    }

    // Nothing below opens or closes a menu during a fade, a load or an area transition without a
    // dialog box.
    if (!inputOn || g_CameraManager.GetScreenFadeStatus() != 0 || loadIcon) return;

    if (errorTrigger) {
        SwitchToMenuFromErrorScreen();
        return;
    }
    if (m_bTitleScreenFlag && SwitchToGameTitleMenu()) return;
    // The save screen is closed through its own exit functions, so buttons cannot toggle the menu
    // under it.
    if (m_bStartMenuActive && m_eCurrentScreen == FrontEndScreenEnum::SAVE) return;

    if (pauseToggle) SwitchToScreenFromPauseMenu();
    if (mpToggle) SwitchToScreenFromMPPauseMenu();
    if (selectToggle) SwitchToScreenFromSelectMenu();

    // The menu key: from play it opens the select menu; over the pause or
    // select menu it swaps the two, once a press.
    if (menuKey && !m_bGameTitleMenuActive && !ms_bMPPauseMenuActive) {
        if (m_bStartMenuActive || m_bSelectMenuActive) {
            if (!(m_bStartMenuActive && m_eCurrentScreen == FrontEndScreenEnum::SAVE)) SwapPauseAndSelect();
        } else if (!pauseToggle && ClockFree() && (!border) && !MinigameUp()) {
            // The select toggle does not clear this itself, as the other two do, so it is cleared
            // before the call. The test on pauseToggle keeps a frame that just closed the pause
            // menu from opening this one.
            ms_bNewInputProduced = false;
            SwitchToScreenFromSelectMenu();
        }
    }
}

// ---- the frame -------------------------------------------------------------------

void FrontEnd::ListInput() {
    const bool fine = ControllerFine();
    switch (m_eCurrentScreenType) {
        case ScreenTypeEnum::START_MENU:
        case ScreenTypeEnum::MP_PAUSE_MENU: {
            // Inside a screen the list stands still; the screen receives its input from Draw.
            if (m_bIsInSubMenu) break;
            auto& list = m_eCurrentScreenType == ScreenTypeEnum::START_MENU
                             ? static_cast<FEScrollingSelectionListWindow&>(s_StartList)
                             : static_cast<FEScrollingSelectionListWindow&>(s_MPPauseList);
            // Up is tested first, so holding both directions moves up.
            if (ms_bIsUpDown && IsInputReady()) {
                list.SelectPreviousItem();
                SetActionPerformedRepeatable();
            } else if (ms_bIsDownDown && IsInputReady()) {
                list.SelectNextItem();
                SetActionPerformedRepeatable();
            }
            const bool mp = m_eCurrentScreenType == ScreenTypeEnum::MP_PAUSE_MENU;
            // The multiplayer menu also needs a working controller and input produced since it
            // opened, because opening it clears that flag.
            if (Pressed(UserInput::INPUT_A) && (!mp || (ms_bNewInputProduced && fine))) {
                const auto* item = static_cast<const FRONTEND::CStartMenuItem*>(list.GetItem(list.GetSelectedItemIndex()));
                if (item != nullptr) {
                    EnterScreen(item->m_eScreen);
                    SetActionPerformed();
                }
            }
            break;
        }
        case ScreenTypeEnum::SELECT_MENU: {
            // While the full map is showing, left and right are not used to change screens.
            if (CallHook(ms_Hooks.radarFullMap)) break;
            bool moved = false;
            if (ms_bIsLeftDown && IsInputReady()) {
                s_SelectList.PreviousItem();
                moved = true;
            } else if (ms_bIsRightDown && IsInputReady()) {
                s_SelectList.NextItem();
                moved = true;
            }
            // The list and the open screen move together. If the selection ends on the screen
            // already open, the call returns false and no repeat delay is started.
            if (moved && SwitchToScreen(kSelectMenuScreens[s_SelectList.GetSelectedItemIndex()]))
                SetActionPerformedRepeatable();
            break;
        }
        case ScreenTypeEnum::GAME_TITLE_MENU: {
            if (m_bIsInSubMenu) break;
            CallHook(ms_Hooks.updateTitleEffects);
            const int hovered = FETitle::HoveredItem(s_GameTitleList);
            // Only a change of item plays the sound, so resting the pointer on one item stays
            // quiet. This comes before the controller check, so hovering works without a stable
            // controller.
            if (hovered >= 0 && hovered != s_GameTitleList.GetSelectedItemIndex()) {
                s_GameTitleList.SetSelectedItemIndex(static_cast<int8_t>(hovered));
                PlayFrontEndSound(kSoundRollOver);
            }
            if (!fine) break;
            if (ms_bIsLeftDown && IsInputReady()) {
                PlayFrontEndSound(kSoundNavDown);
                s_GameTitleList.PreviousItem();
                SetActionPerformedRepeatable();
            } else if (ms_bIsRightDown && IsInputReady()) {
                PlayFrontEndSound(kSoundNavUp);
                s_GameTitleList.NextItem();
                SetActionPerformedRepeatable();
            }
            if (Pressed(UserInput::INPUT_A)) {
                PlayFrontEndSound(kSoundSelect);
                // The item is read after the moves above, so a direction and A in the same frame
                // open the newly selected item.
                EnterScreen(kGameTitleMenuScreens[s_GameTitleList.GetSelectedItemIndex()]);
                SetActionPerformed();
            }
            break;
        }
        default: break;
    }
}

// A tournament game's mission has ended: the title menu opens again, on
// the tournament unless it was left.
void FrontEnd::ReturnFromTwoPlayerGame() {
    // Waits until a two-player game was started, a status is set and no menu is open. An unset
    // hook stops the return, because its default of false would read as a finished game.
    if (!ms_bIsIn2PGame || ms_eMPStatus == 0 || AnyMenuUp() || ms_Hooks.twoPlayerGameRunning == nullptr) return;
    if (ms_Hooks.twoPlayerGameRunning()) return;
    // These two statuses make the title menu continue into a tournament screen; with another
    // status it opens on its list.
    if (ms_eMPStatus == 1 || ms_eMPStatus == 3) m_bReturnFromMPGame = true;
    ms_bIsIn2PGame = false;
    // SwitchMenuOnAndOff runs next in the same Update and acts on this flag, once input and fades
    // allow.
    m_bTitleScreenFlag = true;
}

void FrontEnd::Update() {
    MARROWFEN_TRACE("FrontEnd::Update");
    // The order matters: input is read first, a finished two-player game raises its request before
    // the menus are switched, and the lists move only after that, on whichever menu is then up.
    UpdateInputState();
    ReturnFromTwoPlayerGame();
    SwitchMenuOnAndOff();
    if (AnyMenuUp()) {
        FrontEndActivity::ms_dwLastTimeActive = CTimer::m_snTimeInMilliseconds;
        FrontEndActivity::ms_bLastActiveWasSelect = m_bSelectMenuActive;
        ListInput();
    }
    // A screen that went back to its list is left here.
    if (!m_bIsInSubMenu && m_eCurrentScreen != -1) LeaveScreen();
    if (m_bGameTitleMenuActive) FETitle::UpdateCursors();
}

// ---- drawing ---------------------------------------------------------------------

void FrontEnd::DrawFrontEndTitle(uint32_t hash) {
    const char16_t* text = TextManager::Get(hash);
    // Cut to a whole number so the centred text starts from a full unit.
    const float x = static_cast<float>(static_cast<int>(SCREEN_WIDTH / 2));
    const float y = 50.0f;
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::LARGE);
    CFont::SetJustification(JustificationEnum::CENTRE);
    struct Copy {
        uint8_t grey, alpha;
        float dx, dy;
    };
    // Eight grey copies around the text give it a raised edge: light ones up and to the left, from
    // 235, and dark ones down and to the right, to 16. The ink goes over them last.
    static constexpr Copy kCopies[] = {{235, 89, -2, -2}, {192, 89, -2, 0},  {192, 89, 0, -2},
                                       {128, 134, -2, 2}, {128, 134, 2, -2}, {64, 134, 2, 0},
                                       {64, 134, 0, 2},   {16, 134, 2, 2}};
    for (const Copy& c : kCopies) {
        CFont::SetColor(CRGBA{c.grey, c.grey, c.grey, c.alpha});
        CFont::PrintString(x + c.dx, y + c.dy, text);
    }
    CFont::SetColor(kTitleInk);
    CFont::PrintString(x, y, text);
    CFont::DrawFonts();
}

void FrontEnd::RenderErrorMessage(const char* key, float y) {
    MARROWFEN_TRACE("FrontEnd::RenderErrorMessage", key, y);
    FEDraw::RenderErrorMessage(key, y);
    // A null key is recorded as the hash of an empty string.
    ms_uLastMessageKey = HashUCstring(key != nullptr ? key : "");
}

// Looking up by name gives no texture; textures are fetched by slot through FETextures.
CTexture* FrontEnd::GetFrontEndTexturePtr(const char*) { return nullptr; }

void FrontEnd::DrawMissingController() {
    const bool loadIcon = CallHook(ms_Hooks.loadingIconShown);
    // Uses the same conditions as the controller error in SwitchMenuOnAndOff except the
    // system-ready hook. The flag is reset on every quiet frame, so the title cursors return once
    // the controller is back.
    if (ControllerFine() || !InputEnabledForMenus() || loadIcon) {
        ms_bNoControllerMessage = false;
        return;
    }
    ms_bNoControllerMessage = true;
    FETitle::DestroyAllEffects();
    RenderErrorMessage("CONT_01_WII", 50.0f);
    CFont::DrawFonts();
}

void FrontEnd::Draw() {
    MARROWFEN_TRACE("FrontEnd::Draw");
    if (!AnyMenuUp()) return;
    const int type = m_eCurrentScreenType;
    if (type == ScreenTypeEnum::START_MENU || type == ScreenTypeEnum::SELECT_MENU ||
        type == ScreenTypeEnum::GAME_TITLE_MENU || type == ScreenTypeEnum::MP_PAUSE_MENU ||
        type == ScreenTypeEnum::OTHER_MENU) {
        // The last argument tells the background whether it is drawn for the title menu.
        FETextures::DrawBackground(static_cast<FEBackground*>(Screen(FrontEndScreenEnum::BACKGROUND)),
                                   type == ScreenTypeEnum::GAME_TITLE_MENU);
    }
    FEDraw::SetFrontEndRenderStates();
    // A full-screen map hides the lists and titles, while the open screen below is still updated.
    if (!CallHook(ms_Hooks.radarFullMap)) {
        if (type == ScreenTypeEnum::SELECT_MENU) {
            s_SelectList.Draw();
        } else if (type == ScreenTypeEnum::GAME_TITLE_MENU) {
            // The logo belongs to the bare title menu; once a screen is current it is left out.
            if (m_eCurrentScreen == -1) {
                FETitle::DrawLogo();
                FETitle::UpdateGlints();
            }
            if (!m_bIsInSubMenu) s_GameTitleList.Draw();
        } else if (type == ScreenTypeEnum::MP_PAUSE_MENU) {
            if (!m_bIsInSubMenu) {
                s_MPPauseList.Draw(0.0f, 0.0f);
            } else if (m_eCurrentScreen == FrontEndScreenEnum::OPTIONS ||
                       m_eCurrentScreen == FrontEndScreenEnum::FE_EXIT_TOURNAMENT) {
                DrawFrontEndTitle(GetCurrentScreenTitleHash());
            }
        } else if (!m_bIsInSubMenu) {
            // A panel 20 units wider than the list on each side, drawn first so the title and the
            // items lie on top.
            CSprite2d::DrawRect(CRect(s_StartList.m_x - 20.0f, s_StartList.m_y - 20.0f,
                                      s_StartList.m_x + s_StartList.m_width + 20.0f,
                                      s_StartList.m_y + s_StartList.m_height + 20.0f),
                                kMenuPanel);
            DrawFrontEndTitle(HashUCstring("FE_PAUSE_TITLE"));
            s_StartList.Draw(0.0f, 0.0f);
        } else if (m_eCurrentScreen != FrontEndScreenEnum::MAP) {
            DrawFrontEndTitle(GetCurrentScreenTitleHash());
        }
    }
    FrontEndScreen* current = Screen(m_eCurrentScreen);
    // The screen's input is run here, not in Update. It is skipped on the first frame and while
    // the controller is missing, and then the screen is not drawn either.
    if (m_bIsInSubMenu && !ms_bIsFirstFrame && ControllerFine() && current != nullptr) {
        current->OnInput();
        // A screen that switched to another in its input leaves the frame's
        // drawing to the one entered.
        if (m_bIsInSubMenu) {
            // The current screen is looked up again, since OnInput may have changed it and the
            // earlier pointer would be the old one.
            if (FrontEndScreen* now = Screen(m_eCurrentScreen)) now->OnUpdateActive();
        } else {
            FEDraw::DrawHelpTextWithBorder(m_eCurrentScreen != -1 ? "FE_PAUSE_C" : nullptr);
        }
    } else if (!m_bGameTitleMenuActive) {
        FEDraw::DrawHelpTextWithBorder("FE_PAUSE_C");
    }
    // Cleared after the test above, so a newly opened screen gets its first input on the next
    // Draw.
    ms_bIsFirstFrame = false;
    PlayFeedbackSound();
    DrawMissingController();
    // Comes after DrawMissingController, which sets the flag read here; the cursors are drawn
    // last, over everything else.
    if (m_bGameTitleMenuActive && !ms_bNoControllerMessage) FETitle::DrawCursors();
}
